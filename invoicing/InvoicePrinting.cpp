/*
 * Prints uniform invoices on pre-printed stock and keeps their print settings.
 * ReadInvoicePrintSettings and SaveInvoicePrintSettings handle the single row of 發票設定.
 * InvoiceMarginProblem checks the margins against the form's size. InvoiceLayoutName and
 * InvoiceCompanyNameFor pick one of four layouts and shape the company name for it, and
 * MakeInvoiceLayout builds that layout. PrintInvoices ties these together: it fills work rows in a
 * transaction it rolls back, loads the settings into the shared variables the layout reads, hands
 * the layout to preview or printer, and finally marks as printed the invoices whose pages reached
 * the printer.
 */
#include "invoicing/InvoicePrinting.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/Forms.h"

#include <QStringList>
#include <numeric>
#include <stdexcept>

using namespace platform;

namespace invoicing {

namespace {

// The four layout names double as keys: InvoiceCompanyNameFor and MakeInvoiceLayout compare
// against them to tell the two-line and _xp variants apart.
const QString kBase = QStringLiteral("rpt發票列印作業");
const QString kTwoLine = QStringLiteral("rpt發票列印作業1");
const QString kXp = QStringLiteral("rpt發票列印作業_xp");
const QString kTwoLineXp = QStringLiteral("rpt發票列印作業1_xp");
// A company name longer than this many characters takes the two-line layout and is split after
// this many characters.
constexpr int kNameCharacters = 19;

// The leading whole number of a margin text (Val), 0 for none; beyond the int range as too large.
long long marginOf(const QString& text)
{
    // Val takes the leading number and truncation drops the fraction, so "450.7cm" gives 450.
    // Clamping to ±1000000 keeps the conversion below within range, and the range check in
    // InvoiceMarginProblem still rejects such values.
    const Decimal v = Val(text).truncated(0);
    if (v.compare(Decimal(1000000)) > 0)
        return 1000000;
    if (v.compare(Decimal(-1000000)) < 0)
        return -1000000;
    return static_cast<long long>(v.toDouble());
}

// Quantities, prices and amounts go through FormatAmountText; a text it rejects is printed
// unchanged rather than stopping the print run.
QString amountText(const QString& text)
{
    try {
        return FormatAmountText(text);
    } catch (const std::invalid_argument&) {
        return text; // not a number: printed as stored
    }
}

} // namespace

InvoicePrintSettings ReadInvoicePrintSettings(Connection& c, bool* found)
{
    InvoicePrintSettings s;
    // Only the first stored row counts; SaveInvoicePrintSettings keeps the table at exactly one
    // row.
    const Rows rows = c.select(QStringLiteral("SELECT 上邊界, 左邊界, 作業系統, 不印時間 FROM 發票設定 ORDER BY rowid LIMIT 1"));
    if (found)
        *found = !rows.isEmpty();
    // With no row, the struct's defaults (450 / 200 / 1 / 0) are returned unchanged.
    if (!rows.isEmpty()) {
        s.top = rows.text(0, 0);
        s.left = rows.text(1, 0);
        s.style = rows.text(2, 0);
        s.noTime = rows.text(3, 0);
    }
    return s;
}

void SaveInvoicePrintSettings(Connection& c, const InvoicePrintSettings& s)
{
    // Deleting first and then inserting leaves exactly one row whatever was there before; both
    // statements belong to the caller's transaction.
    c.execute(QStringLiteral("DELETE FROM 發票設定"));
    c.execute(QStringLiteral("INSERT INTO 發票設定 (上邊界, 左邊界, 作業系統, 不印時間) VALUES (?, ?, ?, ?)"),
        {s.top.trimmed(), s.left.trimmed(), s.style, s.noTime});
}

QString InvoiceMarginProblem(const QString& top, const QString& left)
{
    const long long t = marginOf(top);
    const long long l = marginOf(left);
    // The top margin must leave room for the header, three ordinary lines and the taller last
    // line: 7920 − 2180 − 3×630 − 2250 = 1600 twips.
    const int maxTop = kInvoicePaperHeight - kInvoiceHeaderHeight - 3 * kInvoiceLineHeight - kInvoiceLastLineHeight;
    // The left margin must leave the 3690-twip form block on the 12240-twip paper, so it may be at
    // most 8550.
    const int maxLeft = kInvoicePaperWidth - kInvoiceBlockWidth;
    // The top margin is checked first, so when both margins are out of range only the top one's
    // message is returned.
    if (t < 0 || t > maxTop)
        return QStringLiteral("上邊界須介於 0 與 %1 之間!").arg(maxTop);
    if (l < 0 || l > maxLeft)
        return QStringLiteral("左邊界須介於 0 與 %1 之間!").arg(maxLeft);
    return QString();
}

QString InvoiceLayoutName(const QString& style, const QString& companyName)
{
    // A 20-character name is longer than 19, so it gets the two-line layout; a 19-character name
    // stays on one line.
    const bool twoLines = companyName.size() > kNameCharacters;
    // Only style "2" selects the _xp pair; any other style, including blank, gets the base pair.
    if (style.trimmed() == u"2")
        return twoLines ? kTwoLineXp : kXp;
    return twoLines ? kTwoLine : kBase;
}

QString InvoiceCompanyNameFor(const QString& layoutName, const QString& companyName)
{
    if (layoutName != kTwoLine && layoutName != kTwoLineXp)
        return companyName;
    // A 25-character name prints as its first 19 characters, a blank, then the last 6; the blank
    // is where the multi-line company field can wrap.
    return companyName.left(kNameCharacters) + u' ' + companyName.mid(kNameCharacters);
}

std::unique_ptr<Report> MakeInvoiceLayout(const QString& name)
{
    const bool twoLines = name == kTwoLine || name == kTwoLineXp;
    const bool xp = name == kXp || name == kTwoLineXp;
    auto report = std::make_unique<Report>(name);
    Report& r = *report;
    r.setTitle(QStringLiteral("發票列印作業"));
    r.setDefaultFont(QStringLiteral("新細明體"), 9);
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().setCustomPaper(kInvoicePaperWidth, kInvoicePaperHeight);
    // These left 200 / top 450 margins equal the defaults of InvoicePrintSettings; onReportStart
    // replaces them with the margins in force.
    r.pageSetup().setMargins(200, 450, 0, 0);
    r.pageFooter().setHeight(0);

    ReportSection& h = r.pageHeader();
    h.setHeight(kInvoiceHeaderHeight);
    const QString taxIdLabel = xp ? QStringLiteral("Label1") : QStringLiteral("lbl公司統編");
    const QString telLabel = xp ? QStringLiteral("Label2") : QStringLiteral("Label11");
    const QString customerIdLabel = xp ? QStringLiteral("Label3") : QStringLiteral("Label13");
    const int companyRow = twoLines ? 915 : xp ? 750 : 735;
    const int dateRow = twoLines ? 1365 : 1170;
    const int customerRow = twoLines ? 1365 : xp ? 1375 : 1360;
    // In the two-line layouts the company field is taller, multi-line and in a smaller font, so
    // the split name fits in two rows.
    h.field(QStringLiteral("fld公司名稱"), 90, 495, 3600, twoLines ? 435 : 255)
        .fontSize(twoLines ? 9 : 11).alignCenter().multiLine(twoLines);
    h.label(taxIdLabel, QStringLiteral("統編:"), 630, companyRow, 720, 225);
    h.field(QStringLiteral("fld統一編號"), 1080, companyRow, 900, 225);
    // "TEL:" and the phone stand clear of the company's tax number before them.
    h.label(telLabel, QStringLiteral("TEL:"), 1905, companyRow, 630, 225);
    h.field(QStringLiteral("fld電話"), 2340, companyRow, 1350, 225);
    h.field(QStringLiteral("fld公司地址"), 90, twoLines ? 1140 : 960, 3600, 255).alignCenter();
    h.field(QStringLiteral("fld建檔日期"), 630, dateRow, 855, 225);
    h.field(QStringLiteral("fld建檔時間"), 1440, dateRow, 480, 225);
    // The buyer's tax number keeps apart from the time before it and the tax kind after it: on the
    // one-line layouts it has room for 14 characters, on the two-line ones what does not fit is cut.
    if (twoLines)
        h.label(customerIdLabel, QStringLiteral("統號:"), 1935, customerRow, 450, 225);
    else
        h.label(customerIdLabel, QStringLiteral("統一編號:"), 630, customerRow, 810, 225);
    h.field(QStringLiteral("fld客戶統一編號"), twoLines ? 2385 : 1440, customerRow, twoLines ? 720 : 1395, 225);
    h.field(QStringLiteral("fld課稅別"), twoLines ? 3150 : 2880, customerRow, 540, 225);
    // A full name too long for one line takes a second one.
    h.field(QStringLiteral("fld客戶全銜"), 630, 1575, 3060, 405);

    ReportSection& d = r.detail();
    d.setHeight(kInvoiceLineHeight);
    // The default font changes to size 10 here, so the detail controls added after this line use
    // it while the header controls above keep size 9.
    r.setDefaultFont(QStringLiteral("新細明體"), 10);
    const TextAlign yuan = xp ? TextAlign::Left : TextAlign::Center;
    // lbl_D and lbl_PF are blank and only carry heights: onFormat sizes each detail row from one
    // of them.
    d.label(QStringLiteral("lbl_D"), QString(), 90, 0, 90, kInvoiceLineHeight);
    d.label(QStringLiteral("lbl_PF"), QString(), 0, 0, 90, kInvoiceLastLineHeight);
    d.field(QStringLiteral("fld發票品名"), 180, 0, 3330, 225);
    d.label(QStringLiteral("lbl數量"), QStringLiteral("數量:"), 180, 210, 630, 225);
    d.field(QStringLiteral("fld數量"), 720, 210, 900, 225).alignRight();
    d.label(QStringLiteral("lbl單價"), QStringLiteral("單價:"), 1710, 210, 645, 225);
    // The price and the amount keep clear of their captions and of "元"; the amount with its "$ "
    // in a size that holds the largest one.
    d.field(QStringLiteral("fld單價"), 2205, 210, 990, 225).alignRight();
    if (xp)
        d.label(QStringLiteral("lblTXTZ"), QStringLiteral("元"), 3240, 210, 270, 225).align(yuan);
    d.label(QStringLiteral("lbl金額"), QStringLiteral("金額:"), 1710, 420, 645, 225);
    d.field(QStringLiteral("fld金額"), 2205, 420, 990, 225).fontSize(9).alignRight();
    d.label(QStringLiteral("lbl元"), QStringLiteral("元"), 3240, 420, 270, 225).alignCenter();
    d.label(QStringLiteral("Label8"), QStringLiteral("備註:"), 180, 810, 630, 225);
    d.field(QStringLiteral("fld備註1"), 720, 810, 2790, 225);
    d.field(QStringLiteral("fld備註2"), 720, 1020, 2790, 225);
    d.field(QStringLiteral("fld備註3"), 720, 1230, 2790, 225);
    // Each layout pair uses its own control names for the three 元 labels beside the totals.
    const QStringList totalYuan = xp ? QStringList{"Label9", "Label10", "Label11"} : QStringList{"Label5", "Label6", "Label7"};
    const char* totals[] = {"fld合計", "fld稅額", "fld總計"};
    for (int i = 0; i < 3; ++i) {
        d.field(QString::fromUtf8(totals[i]), 1710, 1575 + 210 * i, 1485, 225).fontSize(11).alignRight();
        d.label(totalYuan[i], QStringLiteral("元"), 3240, 1575 + 210 * i, 270, 225).fontSize(11).align(yuan);
    }

    // Margins are read from InvoiceLeftMargin and InvoiceTopMargin when the report starts, not
    // when it is built, so PrintInvoices must set them before the report runs.
    r.onReportStart = [&r] {
        r.pageSetup().setCustomPaper(kInvoicePaperWidth, kInvoicePaperHeight);
        r.pageSetup().setMargins(static_cast<int>(marginOf(InvoiceLeftMargin)), static_cast<int>(marginOf(InvoiceTopMargin)), 0, 0);
    };
    // The handlers capture the report and its sections by reference; these belong to the report
    // object itself.
    d.onFormat = [&r, &d, &h, xp] {
        const int row = r.rowIndex();
        // Every fourth row ends a form: row indexes 3, 7, 11 take the tall lbl_PF height that
        // holds the remark and totals area, and the others take the ordinary line height.
        const bool last = (row + 1) % 4 == 0;
        d.setHeight(last ? d.control(QStringLiteral("lbl_PF")).height() : d.control(QStringLiteral("lbl_D")).height());
        h.control(QStringLiteral("fld建檔時間")).setVisible(!InvoiceNoTime);
        // Header fields are refilled on every detail row from the row's own columns, so each form
        // shows its invoice's date, buyer and tax kind. Columns are read by position in 發票列印作業查詢.
        h.control(QStringLiteral("fld公司名稱")).setText(CompanyName);
        h.control(QStringLiteral("fld公司地址")).setText(CompanyAddress);
        h.control(QStringLiteral("fld電話")).setText(CompanyPhone);
        h.control(QStringLiteral("fld統一編號")).setText(CompanyTaxId);
        h.control(QStringLiteral("fld建檔日期")).setText(r.text(1));
        h.control(QStringLiteral("fld建檔時間")).setText(r.text(2));
        h.control(QStringLiteral("fld客戶全銜")).setText(r.text(4));
        h.control(QStringLiteral("fld客戶統一編號")).setText(r.text(5));
        h.control(QStringLiteral("fld課稅別")).setText(r.text(6));
        const QString item = r.text(7);
        d.control(QStringLiteral("fld發票品名")).setText(item);
        d.control(QStringLiteral("fld數量")).setText(amountText(r.text(8)));
        d.control(QStringLiteral("fld單價")).setText(amountText(r.text(9)));
        d.control(QStringLiteral("fld金額")).setText(QStringLiteral("$ ") + amountText(r.text(10)));
        for (int i = 0; i < 3; ++i)
            d.control(QStringLiteral("fld備註%1").arg(i + 1)).setText(r.text(11 + i));
        // Padding rows that PrintInvoices added have no item name; their captions, amount and 元
        // are hidden, so only the real lines show.
        const bool hasItem = !item.isEmpty();
        for (const char* n : {"lbl數量", "lbl單價", "lbl金額", "lbl元", "fld金額"})
            d.control(QString::fromUtf8(n)).setVisible(hasItem);
        if (xp)
            d.control(QStringLiteral("lblTXTZ")).setText(hasItem ? QStringLiteral("元") : QString());
        d.control(QStringLiteral("fld合計")).setText(QStringLiteral("$ ") + amountText(r.text(14)));
        d.control(QStringLiteral("fld稅額")).setText(QStringLiteral("$ ") + amountText(r.text(15)));
        d.control(QStringLiteral("fld總計")).setText(QStringLiteral("$ ") + amountText(r.text(16)));
        // A page break follows each completed form except the last, so each invoice starts on its
        // own page and no blank page trails.
        if (last && !r.endOfData())
            d.breakPageAfterThis();
    };
    return report;
}

PrintResult PrintInvoices(const InvoiceSelection& selection, bool preview, QWidget* parent)
{
    QString failure;
    try {
        std::unique_ptr<Report> layout;
        QStringList numbers;
        // forms[i] belongs to numbers[i]; afterRun depends on both lists keeping the same order.
        QList<int> forms; // how many forms (pages) each invoice fills, in the order printed
        {
            // No connection is kept while the preview or the printer dialog is open: the file may
            // be restored from a backup meanwhile.
            Connection c;
            WaitCursor wait;
            // Voided invoices (作廢 = 'Y') are never printed.
            QString where = QStringLiteral("作廢 = 'N'");
            QVariantList params;
            if (!selection.all) {
                where += QStringLiteral(" AND 發票號碼 BETWEEN ? AND ?");
                params << selection.from.trimmed() << selection.to.trimmed();
            }
            ReportRows rows;
            {
                // The work rows live only inside this transaction: filled, read, rolled back.
                Transaction t(c);
                const Rows chosen = c.select(
                    QStringLiteral("SELECT 發票號碼 FROM 發票列印作業 WHERE ") + where + QStringLiteral(" ORDER BY 發票號碼"), params);
                for (int i = 0; i < chosen.recordCount(); ++i)
                    numbers << chosen.text(0, i);
                if (numbers.isEmpty()) {
                    // When nothing matches, the transaction ends without touching the work table.
                    t.rollback();
                } else {
                    c.execute(QStringLiteral("DELETE FROM 發票明細報表")); // rows left by an older program
                    const QString insert = QStringLiteral(
                        "INSERT INTO 發票明細報表 (發票號碼, 序, 品名代號, 發票品名, 數量, 單價, 金額) VALUES (?, ?, ?, ?, ?, ?, ?)");
                    for (const QString& no : numbers) {
                        const Rows lines = c.select(QStringLiteral(
                            "SELECT 品名代號, 發票品名, 數量, 單價, 金額 FROM 發票明細 WHERE 發票號碼 = ? ORDER BY 序"), {no});
                        int n = 0;
                        for (int l = 0; l < lines.recordCount(); ++l) {
                            // Line numbers restart at 1 for each invoice, whatever 序 the stored
                            // lines had.
                            QVariantList v{no, ++n};
                            for (int f = 0; f < 5; ++f)
                                v << textOf(lines.value(f, l));
                            c.execute(insert, v);
                        }
                        // The lines are padded up to whole forms of four. Five lines become 8 rows
                        // and 2 forms; no lines still give one blank form of 4 rows.
                        const int filled = n == 0 ? 4 : (n + 3) / 4 * 4;
                        forms << filled / 4;
                        while (n < filled)
                            c.execute(insert, {no, ++n, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
                    }
                    // The view is read before the rollback, while the work rows still exist;
                    // afterwards only the copy held in rows remains.
                    rows = ReportRows::select(c, QStringLiteral("SELECT * FROM 發票列印作業查詢 ORDER BY 發票號碼, 序"));
                    t.rollback();
                }
            }
            // Selected invoices whose view returns no rows leave layout empty, which produces the
            // "no matching data" message below.
            if (!numbers.isEmpty() && !rows.isEmpty()) {
                // Company data and settings are loaded into the shared variables here because the
                // layout reads them at start and in onFormat, not from the rows.
                core::LoadCompanyVariables();
                const InvoicePrintSettings s = ReadInvoicePrintSettings(c);
                const QString problem = InvoiceMarginProblem(s.top, s.left);
                // A bad margin stops the run with a ReportError; it is shown under 印表錯誤 and
                // nothing is marked.
                if (!problem.isEmpty())
                    throw ReportError(problem + QStringLiteral(" 請先於「設定」修改發票邊界。"));
                // The stored margin texts are normalised to their whole numbers, e.g. "450.7"
                // becomes "450".
                InvoiceTopMargin = QString::number(marginOf(s.top));
                InvoiceLeftMargin = QString::number(marginOf(s.left));
                InvoicePrintStyle = s.style;
                InvoiceNoTime = s.noTime == u"1";
                const QString name = InvoiceLayoutName(InvoicePrintStyle, CompanyName);
                // The shared CompanyName receives the name as the chosen layout prints it, since
                // onFormat copies CompanyName into the header.
                CompanyName = InvoiceCompanyNameFor(name, CompanyName);
                layout = MakeInvoiceLayout(name);
                layout->setData(std::move(rows));
            }
        }
        if (numbers.isEmpty()) {
            msgBox(QStringLiteral("查無任何資料!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
            return PrintResult::Empty;
        }
        if (!layout) {
            msgBox(QStringLiteral("資料庫中沒有符合條件的資料!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
            return PrintResult::Empty;
        }
        PrintOptions options;
        options.errorIcon = MsgIcon::Information;
        // An invoice is printed once any of its forms went to the printer (the printer dialog may
        // have chosen only some pages).
        QStringList printed;
        options.afterRun = [&](const PageModel& pages) {
            // Forms not matching the pages (never expected): any printed page counts for every invoice.
            const bool matched = std::accumulate(forms.begin(), forms.end(), 0) == pages.pageCount();
            bool anyPage = false;
            for (int p = 0; p < pages.pageCount(); ++p)
                anyPage = anyPage || pages.wasPrinted(p);
            int page = 0;
            for (qsizetype i = 0; i < numbers.size(); ++i) {
                // When the counts disagree, pages cannot be mapped to invoices, so any printed
                // page marks every invoice.
                bool any = !matched && anyPage;
                for (int f = 0; f < forms[i]; ++f)
                    any = pages.wasPrinted(page++) || any;
                if (any)
                    printed << numbers[i];
            }
        };
        const PrintResult result = platform::printReport(
            std::move(layout), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, options, parent);
        // A preview closed without printing, a cancelled dialog, or a run in which no page went
        // out leaves every invoice unmarked.
        if (result != PrintResult::Printed || printed.isEmpty())
            return result;
        // Their pages reached the printer: these invoices are printed from now on, in the file
        // there is now.
        Connection c;
        // All marks are written together in one transaction on a fresh connection.
        Transaction t(c);
        for (const QString& no : printed)
            c.execute(QStringLiteral("UPDATE 發票列印作業 SET 列印 = 'Y' WHERE 發票號碼 = ?"), {no});
        t.commit();
        return result;
    } catch (const DbError& e) {
        // Database and report failures share one message path and give Failed.
        failure = e.description();
    } catch (const ReportError& e) {
        failure = e.description();
    }
    msgBox(failure, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("印表錯誤"));
    return PrintResult::Failed;
}

} // namespace invoicing
