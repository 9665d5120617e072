/*
 * Produces the register of invoices for one period, printed number by number across the period's
 * rolls. BuildInvoiceRegister fills work tables with one row for every number of every roll,
 * adding a blank filler row wherever no invoice exists. It also collects the period's invoices
 * that lie outside all rolls, and tallies per-roll counts and amounts into the shared
 * InvoiceListArrays. PeriodRegisterForm::print runs the build, reports an empty period and the
 * outsiders, then passes the rows to PrintPeriodRegister, which loads the company fields first.
 * PeriodRegisterReport lays out the tax-office form, where every 25th row grows a summary block
 * showing the sheet's running totals beside the whole roll's totals.
 */
#include "invoicing/PeriodRegister.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "invoicing/InvoiceNumbers.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

#include <QLabel>
#include <QLineEdit>

using namespace platform;

namespace invoicing {

// Remark printed beside an issued number whose invoice belongs to a different period.
const QString kOtherPeriodRemark = QStringLiteral("他期發票");

namespace {

// Stored as 建檔日期 for a number with no invoice; KindOfRegisterRow tests it before anything else.
const QString kBlankDate = QStringLiteral("9999999");
// Rows per printed sheet; with rolls of 250 numbers this gives the ten sheets the footer names.
constexpr int kSheetRows = 25;
const QString kAmountFormat = QStringLiteral("###,###,###,##0");

// The indexes must follow the column order of the report query in BuildInvoiceRegister; for
// example fSales is column 6, 合計, and fTotal is column 7, 總計.
enum Field { fNumber, fPeriod, fBuyer, fVoid, fTaxKind, fTax, fSales, fTotal, fDate };

// Amounts are parsed from the row's text and rounded to whole units before they are summed or
// printed.
Decimal amountOf(const ReportRows& rows, int field, int row)
{
    return Decimal::fromText(rows.text(field, row)).rounded(0);
}

} // namespace

// The tests run in a fixed order, so a voided invoice of another period is OtherPeriod, not Void.
// The void flag must be exactly "Y" or "N", and the tax kind one of the three constants. Anything
// else is Uncounted, which is tallied nowhere and prints no mark.
RegisterRowKind KindOfRegisterRow(const ReportRows& rows, int row, const QString& period)
{
    if (rows.text(fDate, row) == kBlankDate)
        return RegisterRowKind::Blank;
    if (rows.text(fPeriod, row) != period)
        return RegisterRowKind::OtherPeriod;
    const QString voided = rows.text(fVoid, row);
    if (voided == u"Y")
        return RegisterRowKind::Void;
    if (voided != u"N")
        return RegisterRowKind::Uncounted;
    const QString kind = rows.text(fTaxKind, row);
    if (kind == kTaxable)
        return RegisterRowKind::Taxable;
    if (kind == kZeroRated)
        return RegisterRowKind::ZeroRated;
    if (kind == kExempt)
        return RegisterRowKind::Exempt;
    return RegisterRowKind::Uncounted;
}

// Keeps the two-character prefix and adds one to the rest, zero-padded to at least eight digits:
// "AB00000099" gives "AB00000100". An unreadable or negative tail restarts at "00000001", and
// "AB99999999" gives a nine-digit tail.
QString RollNumberAfter(const QString& number)
{
    bool ok = false;
    const long long n = number.mid(2).toLongLong(&ok);
    return number.left(2) + QStringLiteral("%1").arg(ok && n >= 0 ? n + 1 : 1, 8, 10, QLatin1Char('0'));
}

// Returns 1 when the period has no rolls and 0 otherwise. rows receives the result of the final
// join over the filled work table, and outside lists the period's invoices found in no roll.
int BuildInvoiceRegister(const QString& period, ReportRows& rows, QStringList& outside)
{
    int rolls = 0;
    rows = core::PrivateWorkRows(
        [&](Connection& c) {
            c.execute(QStringLiteral("DELETE FROM 發票明細表"));
            // A period such as "1130102" stores 年 "113" and 月份 "01-02", so the text must be seven
            // characters.
            c.execute(QStringLiteral("INSERT INTO 發票明細表 (年, 月份) VALUES (?, ?)"),
                      {period.left(3), period.mid(3, 2) + u'-' + period.right(2)});
            c.execute(QStringLiteral("DELETE FROM 發票列印作業報表"));
            // Rolls are taken in ascending order of their first number, which fixes roll index j
            // both here and in the report.
            const Rows firsts = c.select(
                QStringLiteral("SELECT 發票號碼 FROM 發票月份資料 WHERE 發票月份 = ? ORDER BY 發票號碼"), {period});
            rolls = firsts.recordCount();
            int seq = 0;
            for (int r = 0; r < rolls; ++r) {
                QString n = firsts.text(0, r);
                // Each roll is expanded to kRollSize consecutive numbers, with one lookup per
                // number.
                for (int i = 0; i < kRollSize; ++i, n = RollNumberAfter(n)) {
                    const Rows inv = c.select(QStringLiteral("SELECT 建檔日期, 建檔時間, 發票月份, 客戶代號, 作廢, 課稅別, 合計, 稅額, 總計 "
                                                             "FROM 發票列印作業 WHERE 發票號碼 = ?"),
                                              {n});
                    // 序 keeps counting across rolls, so ORDER BY w.序 reproduces roll order and row
                    // r falls in roll r / kRollSize.
                    QVariantList values{++seq, n};
                    if (inv.isEmpty()) {
                        // A missing invoice gets kBlankDate and this very period, so it is classed
                        // Blank rather than OtherPeriod.
                        values << kBlankDate << QVariant() << period << QVariant() << QVariant() << QVariant() << QVariant()
                               << QVariant() << QVariant();
                    } else {
                        // The first six columns go in as text; the three amounts are normalised
                        // through Decimal and cast to NUMERIC by the insert.
                        for (int f = 0; f < 6; ++f)
                            values << inv.text(f, 0);
                        for (int f = 6; f < 9; ++f)
                            values << Decimal::fromText(inv.text(f, 0)).toString();
                    }
                    c.execute(QStringLiteral("INSERT INTO 發票列印作業報表 (序, 發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 作廢, "
                                             "課稅別, 合計, 稅額, 總計) VALUES (?, ?, ?, ?, ?, ?, ?, ?, CAST(? AS NUMERIC), "
                                             "CAST(? AS NUMERIC), CAST(? AS NUMERIC))"),
                              values);
                }
            }
            // Invoices dated to this period whose numbers fall in none of its rolls; they are only
            // reported, not printed.
            const Rows missing = c.select(QStringLiteral("SELECT 發票號碼 FROM 發票列印作業 WHERE 發票月份 = ? AND 發票號碼 NOT IN "
                                                         "(SELECT 發票號碼 FROM 發票列印作業報表) ORDER BY 發票號碼"),
                                          {period});
            outside.clear();
            for (int r = 0; r < missing.recordCount(); ++r)
                outside << missing.text(0, r);
        },
        QStringLiteral("SELECT w.發票號碼, w.發票月份, 客戶資料.統一編號, w.作廢, w.課稅別, w.稅額, w.合計, w.總計, w.建檔日期 "
                       "FROM 發票列印作業報表 AS w LEFT JOIN 客戶資料 ON w.客戶代號 = 客戶資料.客戶代號 ORDER BY w.序"));

    // The shared arrays are reset to this run's roll count before the empty check, and the report
    // reads them later by roll index.
    InvoiceRegisterArrays& a = InvoiceListArrays;
    a.resetRolls(rolls);
    if (rolls == 0)
        return 1;
    const int count = rows.recordCount();
    // These totals feed the report's 本月 rows. With 250-number rolls, row 260 adds to roll 1, and
    // OtherPeriod and Uncounted rows add to nothing.
    for (int r = 0; r < count; ++r) {
        const size_t j = r / kRollSize;
        switch (KindOfRegisterRow(rows, r, period)) {
        case RegisterRowKind::Blank: ++a.RollBlankCount[j]; break;
        case RegisterRowKind::Void: ++a.RollVoidCount[j]; break;
        case RegisterRowKind::Taxable:
            ++a.RollTaxableCount[j];
            a.RollInvoiceTotal[j] += amountOf(rows, fTotal, r);
            a.RollSalesTotal[j] += amountOf(rows, fSales, r);
            a.RollTaxTotal[j] += amountOf(rows, fTax, r);
            break;
        case RegisterRowKind::ZeroRated:
            ++a.RollZeroRateCount[j];
            a.RollZeroRateSales[j] += amountOf(rows, fSales, r);
            break;
        case RegisterRowKind::Exempt:
            ++a.RollTaxFreeCount[j];
            a.RollTaxFreeSales[j] += amountOf(rows, fSales, r);
            break;
        case RegisterRowKind::OtherPeriod:
        case RegisterRowKind::Uncounted: break;
        }
    }
    return 0;
}

PrintResult PrintPeriodRegister(const QString& period, ReportRows rows, bool preview, QWidget* parent)
{
    PrintOptions options;
    options.emptyText = QStringLiteral("查無任何符合資料!");
    options.emptyTitle = QStringLiteral("注意");
    options.emptyIcon = MsgIcon::None;
    options.errorTitle = QStringLiteral("錯誤");
    // The callback fills five lists in the column order of the company query, each with at least
    // one entry, an empty string when no company row exists. This lets the page header read index
    // 0 unconditionally.
    options.beforeRun = [] {
        Connection c;
        const Rows company = c.select(QStringLiteral("SELECT 公司名稱, 公司地址, 統一編號, 電話, 稅籍編號 FROM 公司基本資料"));
        auto& fields = InvoiceListArrays.RegisterCompanyRows;
        fields.assign(5, std::vector<QVariant>());
        for (int f = 0; f < 5; ++f) {
            for (int r = 0; r < company.recordCount(); ++r)
                fields[f].push_back(company.value(f, r));
            if (fields[f].empty())
                fields[f].push_back(QString());
        }
    };
    auto layout = std::make_unique<PeriodRegisterReport>(period);
    layout->setData(std::move(rows));
    return core::printReport(std::move(layout), preview ? ReportOutput::Preview : ReportOutput::Print, options, parent);
}

PeriodRegisterForm::PeriodRegisterForm()
    : ReportCriteriaForm(QStringLiteral("frm統一發票明細"), QStringLiteral("統一發票明細"))
{
    // Only the first box of the range is kept; hiding the separator and the second box leaves a
    // single period entry.
    const Range r = addCodeRange({QStringLiteral("發票月份"), QStringLiteral("發票月份:"), 7, 0});
    m_period = r.from;
    m_period->setObjectName(QStringLiteral("txt發票月份"));
    r.between->hide();
    r.to->hide();
    SetDigitFilter(m_period, 1);
}

void PeriodRegisterForm::fillDefaults()
{
    // The period entry starts at CurrentInvoicePeriod.
    m_period->setText(CurrentInvoicePeriod());
}

void PeriodRegisterForm::print(bool preview)
{
    // A six-character entry is padded to the seven the build expects, using PadFieldZeros on the
    // box itself.
    if (m_period->text().trimmed().size() == 6)
        PadFieldZeros(m_period, 7);
    const QString period = m_period->text().trimmed();
    ReportRows rows;
    QStringList outside;
    // The initial value is always overwritten by the build, or the method returns from the catch
    // before reading it.
    int built = 9;
    try {
        WaitCursor wait;
        built = BuildInvoiceRegister(period, rows, outside);
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("查詢錯誤"));
        return;
    }
    // 1 from the build means no rolls exist for the period, so nothing is printed.
    if (built == 1) {
        msgBox(QStringLiteral("查無任何符合資料!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
        return;
    }
    // The outsiders are shown as a warning, and printing still goes ahead.
    if (!outside.isEmpty())
        msgBox(QStringLiteral("下列本期發票不在本期的發票號碼內, 未列入明細表:\n") + outside.join(QStringLiteral(", ")),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("注意"));
    PrintPeriodRegister(period, std::move(rows), preview, this);
}

PeriodRegisterReport::PeriodRegisterReport(const QString& period)
    : Report(QStringLiteral("rpt統一發票明細")),
      m_period(period)
{
    setTitle(QStringLiteral("統一發票明細"));
    // Coordinates below share one unit with these margins; the detail rules run from 90 to 10620.
    pageSetup().setPaperSize(PaperA4);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(500, 400, 200, 400);
    setDefaultFont(QStringLiteral("新細明體"), 10);

    ReportSection& head = pageHeader();
    head.setHeight(3240);
    head.label(QStringLiteral("lbl標題"), QStringLiteral("營業人使用收銀機專用統一發票明細表"), 2520, 0, 5850, 450)
        .font(QStringLiteral("標楷體"), 16)
        .alignCenter();
    head.label(QStringLiteral("lbl中華民國"), QStringLiteral("中  華  民  國"), 2700, 540, 1500, 300);
    head.field(QStringLiteral("fld年"), 4200, 540, 600, 300).bold().alignCenter();
    head.label(QStringLiteral("lbl年"), QStringLiteral("年"), 4800, 540, 300, 300);
    head.field(QStringLiteral("fld月份"), 5100, 540, 900, 300).bold().alignCenter();
    head.label(QStringLiteral("lbl月份"), QStringLiteral("月份"), 6000, 540, 600, 300);
    // Wide enough for a company name of 25 characters.
    head.box(90, 990, 6570, 1080);
    const struct {
        const char* caption;
        const char* field;
    } company[] = {{"統 一 編 號", "fld統一編號"}, {"營業人名稱", "fld營業人名稱"}, {"稅 籍 編 號", "fld稅籍編號"}};
    for (int i = 0; i < 3; ++i) {
        head.label(QStringLiteral("lblCompany%1").arg(i), QString::fromUtf8(company[i].caption), 180, 1035 + i * 360, 1260, 300);
        head.field(QString::fromUtf8(company[i].field), 1530, 1035 + i * 360, 5040, 300);
    }
    head.label(QStringLiteral("lbl印表日期"), QStringLiteral("印表日期:"), 8100, 1710, 900, 300);
    head.field(QStringLiteral("fld印表日期"), 9000, 1710, 1800, 300);
    head.box(90, 2160, 10530, 1080);
    const struct {
        const char* caption;
        int left, width;
    } headings[] = {{"發票號碼", 270, 1350},          {"買受人統一編號\n(二聯式免填)", 1890, 1620},
                    {"銷售額", 3780, 1620},           {"應\n稅", 5670, 360},
                    {"零\n稅\n率", 6210, 360},        {"免\n稅", 6750, 360},
                    {"稅額", 7380, 1350},             {"備註", 9270, 1350}};
    int n = 0;
    for (const auto& h : headings)
        head.label(QStringLiteral("lbl欄%1").arg(n++), QString::fromUtf8(h.caption), h.left, 2250, h.width, 900)
            .multiLine()
            .alignCenter();

    ReportSection& d = detail();
    d.setHeight(360);
    d.field(QStringLiteral("fld發票號碼"), 270, 90, 1350, 270).alignCenter();
    d.field(QStringLiteral("fld買受人"), 1890, 90, 1620, 270).alignCenter();
    d.field(QStringLiteral("fld銷售額"), 3780, 90, 1620, 270).alignRight();
    d.field(QStringLiteral("fld應稅"), 5670, 90, 360, 270).alignCenter();
    d.field(QStringLiteral("fld零稅率"), 6210, 90, 360, 270).alignCenter();
    d.field(QStringLiteral("fld免稅"), 6750, 90, 360, 270).alignCenter();
    d.field(QStringLiteral("fld稅額"), 7380, 90, 1350, 270).alignRight();
    d.field(QStringLiteral("fld備註"), 9270, 90, 1350, 270);
    // Column rules at the edges of the eight fields, each drawn the full 360 height of a row.
    for (int x : {90, 1710, 3600, 5490, 6030, 6570, 7110, 8820, 10620})
        d.vline(x, 0, 360);
    d.hline(90, 360, 10620);
    // The summary block of a sheet's last row, ruled as the tax office's form: the filer's stamp at
    // the left; the row headings (本表合計, 本月總計); the usage counts; the sales and tax figures,
    // each column wide enough for a roll's total of the largest invoices.
    constexpr int kBlockTop = 360, kGroupRow = 810, kCaptionRow = 1260, kValueRow = 1890, kMonthRow = 2430,
                  kBlockBottom = 2790;
    // Five count cells of 450 follow kCountsLeft, and five amount cells of 1242 follow
    // kAmountsLeft, ending at 10620.
    constexpr int kHeadingLeft = 1350, kCountsLeft = 2160, kCountWidth = 450, kAmountsLeft = 4410, kAmountWidth = 1242;
    constexpr int kInset = 45; // every text keeps this clear of the rules around it
    auto cell = [&d](const QString& name, const QString& text, int left, int top, int width, int height) -> ReportControl& {
        return d.label(name, text, left + kInset, top, width - 2 * kInset, height).multiLine().alignCenter();
    };
    d.label(QStringLiteral("lbl申報單位"), QStringLiteral("申\n報\n單\n位"), 90 + kInset, 450, 360 - 2 * kInset, 900)
        .multiLine()
        .alignCenter();
    d.label(QStringLiteral("lbl專用章"), QStringLiteral("(請蓋統一發票專用章)"), 90 + kInset, kValueRow + 45,
            kHeadingLeft - 90 - 2 * kInset, 450)
        .multiLine()
        .alignCenter();
    d.label(QStringLiteral("lbl申報日期"), QStringLiteral("申報日期:   年   月   日"), 90 + kInset, kMonthRow - 20,
            kHeadingLeft - 90 - 2 * kInset, 360)
        .multiLine()
        .fontSize(9);
    cell(QStringLiteral("lbl區分項目"), QStringLiteral("區\n分\n項\n目"), kHeadingLeft, kBlockTop + 225,
         kCountsLeft - kHeadingLeft, 1080);
    cell(QStringLiteral("lbl使用情形"), QStringLiteral("發  票  使  用  情  形"), kCountsLeft, kBlockTop + 135,
         5 * kCountWidth, 270)
        .fontSize(9);
    cell(QStringLiteral("lbl稅額計算"), QStringLiteral("銷  售  額  及  稅  額  計  算"), kAmountsLeft, kBlockTop + 135,
         5 * kAmountWidth, 270);
    cell(QStringLiteral("lbl使用分數"), QStringLiteral("使 用 分 數"), kCountsLeft, kGroupRow + 135, 3 * kCountWidth, 270);
    cell(QStringLiteral("lbl應稅售與"), QStringLiteral("應                    稅\n售與營業人"), kAmountsLeft, kGroupRow + 45,
         3 * kAmountWidth, 360)
        .fontSize(9);
    const char* captions[] = {"應稅", "零稅率", "免稅", "作廢", "空白", "發票總金額", "銷售額", "稅額", "零稅率\n銷售額", "免    稅\n銷售額"};
    const char* formulas[] = {"(1)", "(2)=(1)100/105", "(3)=(2)5%"};
    int lefts[10];
    int widths[10];
    for (int i = 0; i < 10; ++i) {
        lefts[i] = i < 5 ? kCountsLeft + i * kCountWidth : kAmountsLeft + (i - 5) * kAmountWidth;
        widths[i] = i < 5 ? kCountWidth : kAmountWidth;
        // 作廢, 空白 and the last two amounts have no group caption above them, so their captions
        // start at the group row.
        const bool tall = i == 3 || i == 4 || i >= 8; // spans the group row too
        const int top = tall ? kGroupRow : kCaptionRow;
        // The three 應稅 amounts get a caption and a formula line under the shared 應稅售與營業人 heading.
        if (i >= 5 && i < 8) {
            cell(QStringLiteral("lbl項%1").arg(i), QString::fromUtf8(captions[i]), lefts[i], kCaptionRow + 45, widths[i], 270);
            cell(QStringLiteral("lbl算式%1").arg(i - 4), QString::fromUtf8(formulas[i - 5]), lefts[i], kCaptionRow + 315,
                 widths[i], 270)
                .fontSize(9);
        } else {
            cell(QStringLiteral("lbl項%1").arg(i), QString::fromUtf8(captions[i]), lefts[i], top + 45, widths[i],
                 kValueRow - top - 90);
        }
    }
    cell(QStringLiteral("lbl本表"), QStringLiteral("本表合計"), kHeadingLeft, kValueRow + 90, kCountsLeft - kHeadingLeft, 270)
        .fontSize(9);
    cell(QStringLiteral("lbl本月"), QStringLiteral("本月總計"), kHeadingLeft, kMonthRow + 90, kCountsLeft - kHeadingLeft, 270)
        .fontSize(9);
    const char* names[] = {"應稅", "零稅率", "免稅", "作廢", "空白", "發票總金額", "銷售額", "稅額", "零稅率銷售額", "免稅銷售額"};
    for (int i = 0; i < 10; ++i)
        for (const auto& [suffix, top] : {std::pair{QStringLiteral("_本表"), 1980}, std::pair{QStringLiteral("_本月"), 2520}}) {
            ReportControl& f = d.field(QStringLiteral("fld") + QString::fromUtf8(names[i]) + suffix, lefts[i] + kInset, top,
                                       widths[i] - 2 * kInset, 270);
            if (i < 5)
                f.alignCenter();
            else
                f.alignRight().fontSize(9);
        }
    // The rules of the block.
    for (int x : {90, kHeadingLeft, kCountsLeft, kAmountsLeft, 10620})
        d.vline(x, kBlockTop, kBlockBottom);
    d.vline(450, kBlockTop, kValueRow);
    d.hline(90, kValueRow, 10620);
    d.hline(kHeadingLeft, kMonthRow, 10620);
    d.hline(kCountsLeft, kGroupRow, 10620);
    d.hline(kCountsLeft, kCaptionRow, kCountsLeft + 3 * kCountWidth);
    d.hline(kAmountsLeft, kCaptionRow, kAmountsLeft + 3 * kAmountWidth);
    for (int i = 1; i < 10; ++i) {
        if (i == 5)
            continue;
        // Cells 1, 2, 6 and 7 sit under a shared group caption, so their left rules begin at the
        // caption row; cell 5 is skipped because the kAmountsLeft rule is already drawn.
        const int top = (i == 1 || i == 2 || i == 6 || i == 7) ? kCaptionRow : kGroupRow;
        d.vline(lefts[i], top, kBlockBottom);
    }
    d.hline(90, kBlockBottom, 10620);
    d.label(QStringLiteral("lbl頁次"), QStringLiteral("籍徵機關編號頁次:"), 90, 2880, 1800, 270);
    d.label(QStringLiteral("lbl本表為"), QStringLiteral("本表為本期(月) 3 聯式發票明細表共 10 張之第"), 4200, 2880, 4200, 270);
    d.field(QStringLiteral("fld頁數"), 8400, 2880, 450, 270).alignCenter();
    d.label(QStringLiteral("lbl張"), QStringLiteral("張"), 8850, 2880, 300, 270);

    // The sheet tallies restart with each page header, and each sheet ends with a page break, so
    // they hold one sheet's totals.
    head.onFormat = [this] {
        for (long long& c : m_counts)
            c = 0;
        for (Decimal& s : m_sums)
            s = Decimal();
        // The year is printed through toInt, so "099" shows as "99".
        control(QStringLiteral("fld年")).setText(QString::number(m_period.left(3).toInt()));
        control(QStringLiteral("fld月份")).setText(m_period.mid(3, 2) + u'-' + m_period.right(2));
        const auto& company = InvoiceListArrays.RegisterCompanyRows;
        auto companyText = [&company](int field) {
            return field < int(company.size()) && !company[field].empty() ? textOf(company[field][0]).trimmed() : QString();
        };
        // Indexes follow the company query: 2 is 統一編號, 0 is 公司名稱, 4 is 稅籍編號.
        control(QStringLiteral("fld統一編號")).setText(companyText(2));
        control(QStringLiteral("fld營業人名稱")).setText(companyText(0));
        control(QStringLiteral("fld稅籍編號")).setText(companyText(4));
        control(QStringLiteral("fld印表日期")).setText(RocLongDateText(RocToday()));
    };
    d.onFormat = [this, &d] {
        const int r = rowIndex();
        // Rows 24, 49, 74 and so on close a sheet and are made tall enough to hold the summary
        // block.
        const bool sheetEnd = (r + 1) % kSheetRows == 0;
        d.setHeight(sheetEnd ? 3240 : 360);
        const ReportRows& all = rows();
        auto set = [this](const char* name, const QString& text) { control(QString::fromUtf8(name)).setText(text); };
        set("fld發票號碼", all.text(fNumber, r));
        set("fld買受人", all.text(fBuyer, r));
        set("fld銷售額", formatValue(amountOf(all, fSales, r).toString(), kAmountFormat));
        set("fld稅額", formatValue(amountOf(all, fTax, r).toString(), kAmountFormat));
        // The marks and remark are cleared first so each row shows only its own.
        for (const char* name : {"fld應稅", "fld零稅率", "fld免稅", "fld備註"})
            set(name, QString());
        const RegisterRowKind kind = KindOfRegisterRow(all, r, m_period);
        // Blank, void and other-period rows print only the number and a remark.
        auto noAmounts = [&](const QString& remark) {
            set("fld備註", remark);
            for (const char* name : {"fld買受人", "fld銷售額", "fld稅額"})
                set(name, QString());
        };
        switch (kind) {
        case RegisterRowKind::Blank: noAmounts(QStringLiteral("空白")); ++m_counts[4]; break;
        case RegisterRowKind::Void: noAmounts(QStringLiteral("作廢")); ++m_counts[3]; break;
        case RegisterRowKind::OtherPeriod: noAmounts(kOtherPeriodRemark); break;
        case RegisterRowKind::Taxable:
            set("fld應稅", QStringLiteral("V"));
            ++m_counts[0];
            m_sums[0] += amountOf(all, fTotal, r);
            m_sums[1] += amountOf(all, fSales, r);
            m_sums[2] += amountOf(all, fTax, r);
            break;
        case RegisterRowKind::ZeroRated:
            set("fld零稅率", QStringLiteral("V"));
            ++m_counts[1];
            m_sums[3] += amountOf(all, fSales, r);
            break;
        case RegisterRowKind::Exempt:
            set("fld免稅", QStringLiteral("V"));
            ++m_counts[2];
            m_sums[4] += amountOf(all, fSales, r);
            break;
        case RegisterRowKind::Uncounted: break;
        }
        const char* names[] = {"應稅", "零稅率", "免稅", "作廢", "空白", "發票總金額", "銷售額", "稅額", "零稅率銷售額", "免稅銷售額"};
        const InvoiceRegisterArrays& a = InvoiceListArrays;
        // The _本月 values come from BuildInvoiceRegister's totals for this row's roll; a roll index
        // past an array's size prints empty.
        const size_t roll = r / kRollSize;
        // Both pointer lists follow the order of names: counts 應稅, 零稅率, 免稅, 作廢, 空白, then sums
        // 發票總金額, 銷售額, 稅額, 零稅率銷售額, 免稅銷售額. This matches the m_counts and m_sums indexes.
        const std::vector<long long>* rollCounts[] = {&a.RollTaxableCount, &a.RollZeroRateCount, &a.RollTaxFreeCount,
                                                      &a.RollVoidCount, &a.RollBlankCount};
        const std::vector<Decimal>* rollSums[] = {&a.RollInvoiceTotal, &a.RollSalesTotal, &a.RollTaxTotal,
                                                  &a.RollZeroRateSales, &a.RollTaxFreeSales};
        for (int i = 0; i < 5; ++i) {
            const QString name = QString::fromUtf8(names[i]);
            control(QStringLiteral("fld") + name + QStringLiteral("_本表")).setText(QString::number(m_counts[i]));
            control(QStringLiteral("fld") + name + QStringLiteral("_本月"))
                .setText(roll < rollCounts[i]->size() ? QString::number((*rollCounts[i])[roll]) : QString());
            const QString sumName = QString::fromUtf8(names[i + 5]);
            control(QStringLiteral("fld") + sumName + QStringLiteral("_本表")).setText(formatValue(m_sums[i].toString(), kAmountFormat));
            control(QStringLiteral("fld") + sumName + QStringLiteral("_本月"))
                .setText(roll < rollSums[i]->size() ? formatValue((*rollSums[i])[roll].toString(), kAmountFormat) : QString());
        }
        // This is the sheet number within the roll: with 250-number rolls, row 299 is (49 / 25) +
        // 1, sheet 2.
        control(QStringLiteral("fld頁數")).setText(QString::number((r % kRollSize) / kSheetRows + 1));
        // The break is skipped after the last row so no empty page follows.
        if (sheetEnd && !endOfData())
            d.breakPageAfterThis();
    };
}

} // namespace invoicing
