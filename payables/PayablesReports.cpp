/*
 * Builds the payables print layouts (the aging analysis, the monthly payments summary and the
 * reconciliation list) and the criteria forms that print them. Each form first writes the shared
 * print parameters PrintDateFrom/To and PrintRangeFrom/To (and FilterKind for aging), then builds
 * a layout and prints it. The two lists read their rows through PayableLinesTable, a WITH prefix
 * defining 成本單 and 核對單 that each list completes with its own SELECT. Aging rows come from a
 * private work table filled by receivables::FillAgingWorkRows. The layouts' heading events read
 * the same shared parameters again while formatting, so these must still hold the printed range
 * when the layout runs.
 */
#include "payables/PayablesReports.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "lookups/Lookups.h"
#include "lookups/PartyLookups.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "receivables/AgingForm.h"

using namespace platform;

namespace payables {

namespace {

// A parameter's text: trimmed, and the empty text (not Null) when empty, so that an empty range
// end compares as the empty text.
QString bound(const QString& text)
{
    // A box of spaces therefore binds as the empty text, not as the spaces.
    const QString t = text.trimmed();
    return platform::nonNull(t);
}

const QString kHeadingFont = QStringLiteral("標楷體");
const QString kDateMask = QStringLiteral("###/##/##");
const QString kAmount = QStringLiteral("#,##0");
// The right edge of every page-wide rule in these layouts.
constexpr int kRight = 10800;

// The payables' words for the aging work shared with receivables, given to FillAgingWorkRows:
// table and column names in AgingWords' member order.
const receivables::AgingWords kPayable{QStringLiteral("應付帳齡分析_暫存"), QStringLiteral("應付帳齡分析"),
                                       QStringLiteral("廠商代號"), QStringLiteral("付款日期"), QStringLiteral("應付金額"),
                                       QStringLiteral("已付金額"), QStringLiteral("未付金額"),
                                       QStringLiteral("應付帳齡分析_未付")};

// Maps FilterKind to a WHERE clause; any other value, 全部 included, falls to the last one. Each
// clause ends with a space because ORDER BY is appended directly after it.
QString agingCondition(const QString& kind)
{
    if (kind == QStringLiteral("已付款"))
        return QStringLiteral("WHERE val(未付總額) = 0 AND val(應付金額) <> 0 ");
    if (kind == QStringLiteral("未付款"))
        return QStringLiteral("WHERE val(未付總額) > 0 ");
    if (kind == QStringLiteral("折讓"))
        return QStringLiteral("WHERE val(折讓) > 0 ");
    return QStringLiteral("WHERE val(未付總額) <> 0 OR val(應付金額) <> 0 ");
}

// The page header and footer are zero high because each list puts its heading in a repeating group
// header instead.
void pageSetup(Report& r)
{
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().setMargins(400, 400, 200, 1000);
    r.setDefaultFont(QStringLiteral("新細明體"), 12);
    r.pageHeader().setHeight(0);
    r.pageFooter().setHeight(0);
}

// The heading of a list: company, title, the print date and page; the caller adds the rest.
ReportSection& heading(Report& r, ReportGroup& group, const QString& title, int height)
{
    // The group header repeats on every page, so it serves as the page heading.
    ReportSection& head = group.repeatHeader().header();
    head.setHeight(height);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10710, 540).font(kHeadingFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), title, 3870, 540, 3150, 450).font(kHeadingFont, 18).alignCenter();
    return head;
}

// Only places the controls; the caller's header event fills txt日期1, txt日期2 and txt印表日期.
void datesAndPage(ReportSection& head, const QString& caption)
{
    head.label(QStringLiteral("Label13"), QStringLiteral("頁　　次："), 8460, 1080, 1260, 270);
    head.field(QStringLiteral("txt頁次"), 9720, 1080, 1080, 270).pageNumber();
    head.label(QStringLiteral("Label14"), caption, 90, 1425, 1260, 270);
    head.field(QStringLiteral("txt日期1"), 1350, 1425, 990, 270).alignCenter();
    head.label(QStringLiteral("Label15"), QStringLiteral("～"), 2340, 1425, 360, 270);
    head.field(QStringLiteral("txt日期2"), 2700, 1425, 990, 270).alignCenter();
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 8460, 1425, 1260, 270);
    head.field(QStringLiteral("txt印表日期"), 9720, 1425, 1080, 270);
    head.hline(90, 1815, kRight, QStringLiteral("Line1"));
}

// Texts are UTF-8 literals, converted with fromUtf8 when the controls are made.
struct Column {
    const char* heading;
    const char* field;
    const char* column;
    int left, width;
    bool amount;
};

// For each column: a heading label lbl標題n at top, a rule 330 below it, and a detail field bound to
// the column. Amount columns are right-aligned on both and formatted #,##0. The detail height of
// 405 set here can be changed afterwards by the caller.
void addColumns(Report& r, ReportSection& head, std::initializer_list<Column> columns, int top = 1905)
{
    ReportSection& d = r.detail();
    d.setHeight(405);
    int n = 0;
    for (const Column& c : columns) {
        ++n;
        ReportControl& h = head.label(QStringLiteral("lbl標題%1").arg(n), QString::fromUtf8(c.heading), c.left, top,
                                      c.width, 270);
        head.hline(c.left, top + 330, c.left + c.width);
        ReportControl& f = d.field(QString::fromUtf8(c.field), c.left, 60, c.width, 285).bind(QString::fromUtf8(c.column));
        if (c.amount) {
            h.alignRight();
            f.alignRight().format(kAmount);
        }
    }
}

// The range as the two lists take it, trimmed.
QString payableLines(QVariantList& params)
{
    // All four bounds are trimmed, and empty ones are passed as the empty text.
    return PayableLinesTable(bound(PrintDateFrom), bound(PrintDateTo), bound(PrintRangeFrom), bound(PrintRangeTo), params);
}

} // namespace

// The view works out every order's cost documents of every year before a date can be applied, so
// here the orders are picked by their payment dates first (a cost line's own or the order's, both
// indexed), their documents worked out as the view does, and then taken when their date is in the
// range; the purchases are read by 帳款確認. The rows and their values are those of the view.
QString PayableLinesTable(const QVariant& from, const QVariant& to, const QVariant& first, const QVariant& last,
                          QVariantList& params)
{
    // Twelve values for the twelve placeholders in order: 成本單 takes the date range twice
    // (cost-line dates, then order dates); 核對單's purchases take dates then vendors, and its orders
    // take dates then vendors again.
    params << from << to << from << to << from << to << first << last << from << to << first << last;
    // 成本單 has one row per order and vendor: its payment date is the earliest non-blank cost-line
    // date, otherwise the order's own date. An order picked only through its order date is dropped
    // again in 核對單 when that earliest cost-line date falls outside the range. 主鍵 separates
    // documents; order A1 with vendors V1 and V2 gives 訂單|A1|V1 and 訂單|A1|V2. In 成本單's join
    // condition, the unary + on 訂單成本.廠商代號 is the SQLite idiom that keeps that term from driving an
    // index.
    return QStringLiteral(
        "WITH 成本單 AS ("
        "SELECT 成本.訂單單號 AS 訂單單號, 成本.廠商代號 AS 廠商代號, "
        "COALESCE(MIN(NULLIF(TRIM(IFNULL(成本.付款日期, '')), '')), 訂單.付款日期) AS 付款日期, "
        "IFNULL(dsum(成本.小計), 0) AS 合計, IFNULL(dsum(dpercent(成本.小計, 廠商.發票稅率)), 0) AS 稅額 "
        "FROM (訂單成本 AS 成本 INNER JOIN 訂單作業 AS 訂單 ON 訂單.訂單單號 = 成本.訂單單號) "
        "LEFT JOIN 廠商資料 AS 廠商 ON 廠商.廠商代號 = 成本.廠商代號 "
        "WHERE 成本.訂單單號 IN (SELECT 訂單單號 FROM 訂單成本 "
        "WHERE TRIM(IFNULL(付款日期, '')) BETWEEN ? AND ? AND TRIM(IFNULL(付款日期, '')) <> '' "
        "UNION SELECT 訂單單號 FROM 訂單作業 WHERE 付款日期 BETWEEN ? AND ?) "
        "GROUP BY 成本.訂單單號, 成本.廠商代號), "
        "核對單 AS ("
        "SELECT 採購資料.廠商代號 AS 廠商代號, 廠商資料.廠商簡稱 AS 廠商簡稱, 廠商資料.聯絡人 AS 聯絡人, "
        "廠商資料.電話1 AS 電話1, 廠商資料.發票稅率 AS 發票稅率, 採購資料.帳款確認 AS 付款日期, '採購' AS 來源, "
        "採購資料.採購日期 AS 日期, 採購資料.採購單號 AS 單號, 採購明細.序 AS 序, 採購明細.物料名稱 AS 物料名稱, "
        "採購明細.數量 AS 數量, 採購明細.單位 AS 單位, 採購明細.單價 AS 單價, 採購明細.小計 AS 小計, "
        "IFNULL(採購資料.合計, 0) AS 合計, IFNULL(採購資料.稅額, 0) AS 稅額, IFNULL(採購資料.總計, 0) AS 總計, "
        "'採購|' || 採購資料.採購單號 AS 主鍵 "
        "FROM (採購資料 INNER JOIN 採購明細 ON 採購明細.採購單號 = 採購資料.採購單號) "
        "LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 採購資料.廠商代號 "
        "WHERE TRIM(IFNULL(採購資料.帳款確認, '')) <> '' AND 採購資料.帳款確認 BETWEEN ? AND ? "
        "AND 採購資料.廠商代號 BETWEEN ? AND ? "
        "UNION ALL "
        "SELECT 訂單成本.廠商代號, 廠商資料.廠商簡稱, 廠商資料.聯絡人, 廠商資料.電話1, 廠商資料.發票稅率, "
        "成本單.付款日期, '訂單', 訂單作業.訂單日期, 訂單成本.訂單單號, 訂單成本.序, 訂單成本.製作項目, "
        "訂單成本.數量, 訂單成本.單位, 訂單成本.單價, 訂單成本.小計, 成本單.合計, 成本單.稅額, "
        "成本單.合計 + 成本單.稅額, '訂單|' || 訂單成本.訂單單號 || '|' || 訂單成本.廠商代號 "
        "FROM ((訂單成本 INNER JOIN 訂單作業 ON 訂單作業.訂單單號 = 訂單成本.訂單單號) "
        "INNER JOIN 成本單 ON 成本單.訂單單號 = 訂單成本.訂單單號 AND 成本單.廠商代號 = +訂單成本.廠商代號) "
        "LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 訂單成本.廠商代號 "
        "WHERE TRIM(IFNULL(訂單成本.廠商代號, '')) <> '' AND 成本單.付款日期 BETWEEN ? AND ? "
        "AND 訂單成本.廠商代號 BETWEEN ? AND ?) ");
}

// ---- 應付帳齡分析 ----

ReportRows PayableAgingRows()
{
    // The trimmed bounds are captured by reference; the lambda runs within PrivateWorkRows, while
    // they are still alive.
    const QString from = bound(PrintDateFrom);
    const QString to = bound(PrintDateTo);
    const QString c1 = bound(PrintRangeFrom);
    const QString c2 = bound(PrintRangeTo);
    return core::PrivateWorkRows(
        [&](Connection& c) {
            receivables::FillAgingWorkRows(c, kPayable, from, QStringLiteral("BETWEEN ? AND ?"), {from, to}, c1, c2);
        },
        QStringLiteral("SELECT * FROM 應付帳齡分析_前期未付 ") + agingCondition(FilterKind)
            + QStringLiteral("ORDER BY 廠商代號"));
}

std::unique_ptr<Report> makePayableAgingReport(ReportRows rows)
{
    // The rows are read before this is called, and are handed to the layout rather than queried by
    // it.
    auto r = std::make_unique<Report>(QStringLiteral("rpt應付帳齡分析"));
    r->setTitle(QStringLiteral("應付帳齡分析表"));
    r->setData(std::move(rows));
    pageSetup(*r);
    ReportGroup& all = r->addGroup();
    ReportSection& head = heading(*r, all, QStringLiteral("應付帳齡分析表"), 2280);
    // A field rather than a label, because the header event writes FilterKind into it on each
    // formatting.
    head.field(QStringLiteral("lbl付款"), 90, 1080, 1800, 270);
    datesAndPage(head, QStringLiteral("日　　期："));
    addColumns(*r, head,
               {{"廠　　商", "txt廠商代號", "廠商代號", 90, 1080, false},
                {"", "txt廠商簡稱", "廠商簡稱", 1215, 1440, false},
                {"前期未付", "txt前期未付", "前期未付", 2700, 1260, true},
                {"應付金額", "txt應付金額", "應付金額", 4005, 1260, true},
                {"已付金額", "txt已付金額", "已付金額", 5310, 1260, true},
                {"未付金額", "txt未付金額", "未付金額", 6615, 1260, true},
                {"折  讓", "txt折讓", "折讓", 7920, 1170, true},
                {"未付總計", "txt未付總額", "未付總額", 9135, 1665, true}});
    r->detail().hline(90, 390, kRight);
    ReportSection& foot = all.footer();
    foot.setHeight(495);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1080, 270);
    foot.field(QStringLiteral("txt筆數"), 1170, 90, 900, 270).count().alignRight();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 2115, 90, 360, 270);
    // Five footer totals, each named txt<column>合計, 1260 wide and placed at its column's left
    // edge; 未付金額 is not among them.
    const std::pair<const char*, int> sums[] = {{"前期未付", 2700}, {"應付金額", 4005}, {"已付金額", 5310},
                                                {"折讓", 7920}, {"未付總額", 9135}};
    for (const auto& [column, left] : sums)
        foot.field(QStringLiteral("txt%1合計").arg(QString::fromUtf8(column)), left, 90, 1260, 270)
            .sum(QString::fromUtf8(column))
            .format(kAmount)
            .alignRight();
    foot.hline(90, 480, kRight);
    // The events capture this raw pointer; they belong to sections of the same report, so they
    // cannot outlive it.
    Report* self = r.get();
    head.onFormat = [self] {
        self->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        self->control(QStringLiteral("lbl付款")).setText(FilterKind);
        self->control(QStringLiteral("txt印表日期")).setText(RocTodayText());
        self->control(QStringLiteral("txt日期1")).setText(formatText(PrintDateFrom, kDateMask));
        self->control(QStringLiteral("txt日期2")).setText(formatText(PrintDateTo, kDateMask));
    };
    return r;
}

PayableAgingForm::PayableAgingForm() : ReportCriteriaForm(QStringLiteral("frm應付帳齡分析"), QStringLiteral("應付帳齡分析"))
{
    m_dates = addDateRange({QStringLiteral("年月"), QStringLiteral("日　　期:"), QStringLiteral("「日期」輸入錯誤!")});
    m_vendors = addPartyRange(Party::Vendor, &lookups::showModal<lookups::VendorLookup>);
    // The fourth option is captioned 折讓表, and the default index 2 is 全部.
    addOptions(QStringLiteral("條件設定"), QStringLiteral("付款狀態:"),
               {QStringLiteral("已付款"), QStringLiteral("未付款"), QStringLiteral("全部"), QStringLiteral("折讓表")}, 2);
}

void PayableAgingForm::PrintPayableAging(bool preview)
{
    PrintDateFrom = m_dates.fromText();
    // The 'to' ends get 9999999 and ten 'z' as fallbacks; the list forms below give none.
    PrintDateTo = m_dates.toText(QStringLiteral("9999999"));
    PrintRangeFrom = m_vendors.fromText();
    PrintRangeTo = m_vendors.toText(QString(10, u'z'));
    static const QString kinds[] = {QStringLiteral("已付款"), QStringLiteral("未付款"), QStringLiteral("全部"),
                                    QStringLiteral("折讓")};
    // The option index picks from kinds, whose entries are the texts agingCondition compares.
    // Option 3, 折讓表, becomes 折讓 and selects WHERE val(折讓) > 0.
    FilterKind = kinds[chosenOption(QStringLiteral("條件設定"))];
    ReportRows rows;
    // A DbError while reading ends with a message, and nothing is printed.
    try {
        WaitCursor wait;
        doEvents();
        rows = PayableAgingRows();
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("處理資料錯誤"));
        return;
    }
    printLayout(makePayableAgingReport(std::move(rows)), preview);
}

// ---- the lists by payment date and vendor ----

VendorDateListForm::VendorDateListForm(const QString& name, const QString& caption) : ReportCriteriaForm(name, caption)
{
    m_dates = addDateRange({QStringLiteral("日期"), QStringLiteral("付款日期:"), QStringLiteral("「日期」輸入錯誤!")});
    m_vendors = addPartyRange(Party::Vendor, &lookups::showModal<lookups::VendorLookup>);
}

void VendorDateListForm::readCriteria()
{
    PrintDateFrom = m_dates.fromText();
    // No fallback ends here, unlike PrintPayableAging.
    PrintDateTo = m_dates.toText();
    PrintRangeFrom = m_vendors.fromText();
    PrintRangeTo = m_vendors.toText();
}

// ---- 每月付款總表 ----

std::unique_ptr<Report> makeMonthlyPaymentsReport()
{
    auto r = std::make_unique<Report>(QStringLiteral("rpt每月付款總表"));
    r->setTitle(QStringLiteral("每月付款總表"));
    // Per vendor the documents' totals, each document once (as the view 每月付款 takes them).
    QVariantList params;
    // 核對單 has one row per document line, and every line repeats its document's totals, so the
    // inner GROUP BY 主鍵 leaves one row per document before the outer sums per vendor. A purchase
    // of three lines with 合計 1000 adds 1000, not 3000. HAVING drops vendors whose 合計 comes to
    // zero.
    r->setQuery(payableLines(params)
                    + QStringLiteral("SELECT 廠商代號, 廠商簡稱, 聯絡人, 電話1, dsum(合計) AS 合計, dsum(稅額) AS 稅額, "
                                     "dsum(總計) AS 總計 FROM (SELECT 付款日期, 廠商代號, 廠商簡稱, 聯絡人, 電話1, 合計, 稅額, 總計 "
                                     "FROM 核對單 GROUP BY 主鍵) "
                                     "GROUP BY 廠商代號, 廠商簡稱, 聯絡人, 電話1 HAVING val(dsum(合計)) <> 0 "
                                     "ORDER BY 廠商代號"),
                params);
    pageSetup(*r);
    ReportGroup& all = r->addGroup();
    ReportSection& head = heading(*r, all, QStringLiteral("每月付款總表"), 2280);
    datesAndPage(head, QStringLiteral("付款日期："));
    addColumns(*r, head,
               {{"廠　商", "txt廠商代號", "廠商代號", 90, 1170, false},
                {"", "txt廠商簡稱", "廠商簡稱", 1260, 1530, false},
                {"聯  絡  電  話", "txt電話1", "電話1", 2835, 2250, false},
                {"聯  絡  人", "txt聯絡人", "聯絡人", 5130, 1755, false},
                {"合　計", "txt合計", "合計", 6930, 1260, true},
                {"稅　額", "txt稅額", "稅額", 8235, 1170, true},
                {"總　計", "txt總計", "總計", 9450, 1260, true}});
    // Replaces the 405 that addColumns set, to make room for the rule at 450.
    r->detail().setHeight(465);
    r->detail().hline(90, 450, kRight);
    ReportSection& foot = all.footer();
    foot.setHeight(585);
    // The 合計 and 稅額 totals use this wider mask, and the grand total keeps #,##0.
    const QString wide = QStringLiteral("###,###,##0");
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 270);
    foot.field(QStringLiteral("Field2"), 6930, 90, 1260, 270).sum(QStringLiteral("合計")).format(wide).alignRight();
    foot.field(QStringLiteral("Field1"), 8235, 90, 1170, 270).sum(QStringLiteral("稅額")).format(wide).alignRight();
    foot.field(QStringLiteral("txt總金額"), 9450, 90, 1260, 270).sum(QStringLiteral("總計")).format(kAmount).alignRight();
    Report* self = r.get();
    head.onFormat = [self] {
        self->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        self->control(QStringLiteral("txt印表日期")).setText(RocTodayText());
        self->control(QStringLiteral("txt日期1")).setText(formatText(PrintDateFrom, kDateMask));
        self->control(QStringLiteral("txt日期2")).setText(formatText(PrintDateTo, kDateMask));
    };
    return r;
}

MonthlyPaymentsForm::MonthlyPaymentsForm()
    : VendorDateListForm(QStringLiteral("frm每月付款總表"), QStringLiteral("每月付款總表"))
{
}

void MonthlyPaymentsForm::PrintMonthlyPayments(bool preview)
{
    readCriteria();
    printLayout(makeMonthlyPaymentsReport(), preview);
}

// ---- 應付帳款核對單 ----

std::unique_ptr<Report> makeReconciliationReport()
{
    auto r = std::make_unique<Report>(QStringLiteral("rpt應付帳款核對單"));
    r->setTitle(QStringLiteral("應付帳款核對單"));
    QVariantList params;
    // Lines of one document share the vendor, source, payment date, date and number, so this order
    // keeps them adjacent. The vendor group and the 主鍵 group, and the detail event's first-line
    // test, depend on that.
    r->setQuery(payableLines(params)
                    + QStringLiteral("SELECT * FROM 核對單 ORDER BY 廠商代號, 來源 DESC, 付款日期, 日期, 單號, 序"),
                params);
    pageSetup(*r);
    // One group per vendor; heading() makes its header repeat, so each page names the vendor.
    ReportGroup& vendor = r->addGroup().breakOn(QStringLiteral("廠商代號"));
    ReportSection& head = heading(*r, vendor, QStringLiteral("應付帳款核對單"), 2175);
    head.label(QStringLiteral("Label2"), QStringLiteral("廠商名稱："), 90, 1080, 1260, 270);
    head.field(QStringLiteral("txt廠商"), 1350, 1080, 4500, 270);
    head.label(QStringLiteral("Label3"), QStringLiteral("聯絡人："), 90, 1400, 1080, 270);
    head.field(QStringLiteral("txt聯絡人"), 1350, 1400, 2700, 270).bind(QStringLiteral("聯絡人"));
    head.label(QStringLiteral("Label4"), QStringLiteral("聯絡電話："), 5850, 1400, 1260, 270);
    head.field(QStringLiteral("txt電話1"), 7110, 1400, 2700, 270).bind(QStringLiteral("電話1"));
    head.hline(90, 1700, kRight, QStringLiteral("Line1"));
    // The column headings start at 1780, higher than the default 1905, under the vendor's name,
    // contact and phone.
    addColumns(*r, head,
               {{"來源", "txt來源", "來源", 90, 540, false},
                {"單　號", "txt單號", "單號", 675, 1080, false},
                {"付款日期", "txt付款日期", "付款日期", 1800, 900, false},
                {"內　　　　　　容", "txt物料名稱", "物料名稱", 2745, 4050, false},
                {"數  量", "txt數量", "數量", 6840, 810, true},
                {"單位", "txt單位", "單位", 7695, 540, false},
                {"單  價", "txt單價", "單價", 8280, 810, true},
                {"金   額", "txt小計", "小計", 9135, 900, true}},
               1780);
    // A 核對 heading with its rule, and no detail field under it.
    head.label(QStringLiteral("lbl核對"), QStringLiteral("核對"), 10080, 1780, 720, 270);
    head.hline(10080, 2110, kRight);
    ReportSection& d = r->detail();
    // The payment-date field made by addColumns gets the date mask afterwards, since addColumns
    // formats only amount columns.
    d.control(QStringLiteral("txt付款日期")).format(kDateMask);

    // An inner group per document: no header, and a 15-high footer that draws a rule after each
    // document's last line.
    ReportGroup& document = r->addGroup().breakOn(QStringLiteral("主鍵"));
    document.header().setHeight(0);
    document.footer().setHeight(15);
    document.footer().hline(90, 0, kRight);

    ReportSection& foot = vendor.footer();
    foot.setHeight(495);
    // Each vendor's list ends its page, so the next vendor starts on a new one.
    foot.setNewPageAfter(true);
    const char* totals[][2] = {{"合　　計：", "txt合計"}, {"稅　　額：", "txt稅額"}, {"總　　計：", "txt總計"}};
    for (int i = 0; i < 3; ++i) {
        // Three label and value pairs, 3600 apart: labels at 90, 3690 and 7290, values at 1350,
        // 4950 and 8550.
        foot.label(QStringLiteral("Label總%1").arg(i), QString::fromUtf8(totals[i][0]), 90 + i * 3600, 90, 1260, 270);
        foot.field(QString::fromUtf8(totals[i][1]), 1350 + i * 3600, 90, 1800, 270).format(kAmount).alignRight();
    }
    foot.hline(90, 480, kRight);

    struct Sums {
        Decimal total, tax, grand;
    };
    // Shared between the document-footer and vendor-footer events, both of which outlive this
    // function.
    auto sums = std::make_shared<Sums>();
    Report* self = r.get();
    head.onFormat = [self] {
        self->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        self->control(QStringLiteral("txt廠商"))
            .setText(self->text(QStringLiteral("廠商代號")) + QStringLiteral("　") + self->text(QStringLiteral("廠商簡稱")));
    };
    d.onFormat = [self] {
        const int row = self->rowIndex();
        // A line is its document's first when it is row 0 or its 主鍵 differs from the previous
        // row's; source, number and payment date appear only there.
        const bool first = row == 0 || self->text(QStringLiteral("主鍵"), row - 1) != self->text(QStringLiteral("主鍵"));
        for (const char* name : {"txt來源", "txt單號", "txt付款日期"})
            self->control(QString::fromUtf8(name)).setVisible(first);
        // Quantity and price are shown as FormatAmountText makes them from the raw column text.
        self->control(QStringLiteral("txt數量")).setText(FormatAmountText(self->text(QStringLiteral("數量"))));
        self->control(QStringLiteral("txt單價")).setText(FormatAmountText(self->text(QStringLiteral("單價"))));
    };
    // A document's totals count once, after its last line.
    document.footer().onFormat = [self, sums] {
        // When the document footer formats, text() still reads the document's last line, and that
        // line carries the document's totals. A three-line purchase with 合計 1000 and 稅額 50
        // therefore adds 1000 and 50 once.
        sums->total += Val(self->text(QStringLiteral("合計")));
        sums->tax += Val(self->text(QStringLiteral("稅額")));
        sums->grand += Val(self->text(QStringLiteral("總計")));
    };
    // Shows the vendor's accumulated totals, then zeroes them so the next vendor starts from
    // nothing.
    foot.onFormat = [self, sums] {
        self->control(QStringLiteral("txt合計")).setValue(sums->total.toString());
        self->control(QStringLiteral("txt稅額")).setValue(sums->tax.toString());
        self->control(QStringLiteral("txt總計")).setValue(sums->grand.toString());
        *sums = Sums();
    };
    return r;
}

ReconciliationForm::ReconciliationForm()
    : VendorDateListForm(QStringLiteral("frm應付帳款核對單"), QStringLiteral("應付帳款核對單"))
{
}

void ReconciliationForm::PrintPayablesReconciliation(bool preview)
{
    // The criteria must be in the shared parameters before the layout is built, because its query
    // is built from them at that point.
    readCriteria();
    printLayout(makeReconciliationReport(), preview);
}

} // namespace payables
