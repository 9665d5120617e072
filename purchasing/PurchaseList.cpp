/*
 * Builds the purchase list in three steps. purchaseListSql turns the shared print parameters into
 * a bound statement over the view 採購明細表. PurchaseListReport lays out its rows as a heading
 * repeated on every page, one line per purchase line with a rule after each order, and a count at
 * the end. PurchaseListForm copies its criteria into those shared parameters before it builds the
 * report, because the report's constructor and its heading read them.
 */
#include "purchasing/PurchaseList.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/Lookups.h"
#include "platform/Formats.h"

#include <QLineEdit>

using namespace platform;

namespace purchasing {

namespace {

const QString kHeadingFont = QStringLiteral("標楷體");
const QString kDateMask = QStringLiteral("###/##/##");
constexpr int kRight = 10710;

} // namespace

QString purchaseListSql(bool byVendor, QVariantList& params)
{
    // Each text passes through containing and is bound twice, once for the code and once for the
    // name. The six values then match the six placeholders in order: date from, date to, vendor
    // twice, buyer twice.
    const QString vendor = containing(PrintRange2From.trimmed());
    const QString buyer = containing(PrintRange2To.trimmed());
    params << PrintDateFrom.trimmed() << PrintDateTo.trimmed() << vendor << vendor << buyer << buyer;
    // Sorting by vendor first still keeps each order's lines together in 序 order, so the order
    // break below sees whole orders either way.
    return QStringLiteral("SELECT * FROM 採購明細表 WHERE 採購日期 BETWEEN ? AND ? "
                          "AND (廠商代號 LIKE ? OR 廠商簡稱 LIKE ?) AND (採購人員代號 LIKE ? OR 採購人員 LIKE ?) ")
           + (byVendor ? QStringLiteral("ORDER BY 廠商代號, 採購日期, 採購單號, 序")
                       : QStringLiteral("ORDER BY 採購日期, 採購單號, 序"));
}

PurchaseListReport::PurchaseListReport(bool byVendor) : Report(QStringLiteral("rpt採購明細表"))
{
    setTitle(QStringLiteral("採購明細表"));
    QVariantList params;
    const QString sql = purchaseListSql(byVendor, params);
    setQuery(sql, params);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 1000);
    setDefaultFont(QStringLiteral("新細明體"), 11);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // One group over the whole list: its header is the heading of every page.
    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2085);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10620, 540).font(kHeadingFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("採購明細表"), 4050, 540, 2700, 450).font(kHeadingFont, 18).alignCenter();
    head.label(QStringLiteral("Label13"), QStringLiteral("頁　　次："), 8370, 1035, 1260, 270);
    head.field(QStringLiteral("txt頁次"), 9630, 1035, 1080, 270).pageNumber();
    head.label(QStringLiteral("Label14"), QStringLiteral("採購日期："), 90, 1350, 1260, 270);
    head.field(QStringLiteral("txt日期_起"), 1350, 1350, 1080, 270);
    head.label(QStringLiteral("Label15"), QStringLiteral("～"), 2430, 1350, 360, 270);
    head.field(QStringLiteral("txt日期_末"), 2790, 1350, 1080, 270);
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 8370, 1350, 1260, 270);
    head.field(QStringLiteral("txt印表日期"), 9630, 1350, 1080, 270);
    head.hline(90, 1665, kRight, QStringLiteral("Line1"));
    // Runs as each page heading formats, so the company name, the masked date range and today's
    // date come from the shared values at print time.
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt日期_起")).setText(formatText(PrintDateFrom, kDateMask));
        control(QStringLiteral("txt日期_末")).setText(formatText(PrintDateTo, kDateMask));
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };

    // One printed column: its heading text, the detail control's name, the bound view column, its
    // place and width, and whether heading and value align right (only 數量 does).
    struct Column {
        const char* heading;
        const char* field;
        const char* column;
        int left, width;
        bool right;
    };
    const Column columns[] = {
        {"採購單號", "txt採購單號", "採購單號", 90, 1080, false},
        {"日期", "txt採購日期", "採購日期", 1215, 540, false},
        {"廠　商", "txt廠商簡稱", "廠商簡稱", 1800, 1125, false},
        {"物 料 代 號", "txt物料代號", "物料代號", 2970, 1440, false},
        {"物　　　料　　　名　　　稱", "txt物料名稱", "物料名稱", 4455, 3870, false},
        {"數  量", "txt數量", "數量", 8370, 810, true},
        {"單位", "txt單位", "單位", 9225, 540, false},
        {"採購人員", "txt採購人員", "採購人員", 9810, 900, false},
    };
    ReportSection& d = detail();
    d.setHeight(405);
    int n = 0;
    // n numbers the headings lbl標題1 to lbl標題8. Each column gets its heading at 1755 with a rule
    // under it at 2055 spanning its own width, plus a detail field bound to its view column.
    for (const Column& c : columns) {
        ++n;
        ReportControl& h = head.label(QStringLiteral("lbl標題%1").arg(n), QString::fromUtf8(c.heading), c.left, 1755,
                                      c.width, 270);
        if (c.right)
            h.alignRight();
        head.hline(c.left, 2055, c.left + c.width);
        ReportControl& f = d.field(QString::fromUtf8(c.field), c.left, 60, c.width, 285).bind(QString::fromUtf8(c.column));
        if (c.right)
            f.alignRight();
    }
    // A rule after each order.
    ReportGroup& order = addGroup().breakOn(QStringLiteral("採購單號"));
    // The zero-height header leaves only the 15-high footer, whose rule prints once after the last
    // line of each 採購單號.
    order.header().setHeight(0);
    order.footer().setHeight(15);
    order.footer().hline(90, 0, kRight);

    ReportSection& foot = all.footer();
    foot.setHeight(495);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 270);
    // Sums the view's 筆數 column over the whole list.
    foot.field(QStringLiteral("txt筆數"), 1350, 90, 720, 270).sum(QStringLiteral("筆數")).alignRight();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 2160, 90, 360, 270);
    foot.hline(90, 480, kRight);

    // The order's number, date, vendor and buyer on its first line only; the date as MM/DD.
    d.onFormat = [this] {
        const int row = rowIndex();
        // Row 0 always starts an order; a later row starts one when the previous row's 採購單號
        // differs, which works because the statement keeps each order's lines together.
        const bool first = row == 0 || text(QStringLiteral("採購單號"), row - 1) != text(QStringLiteral("採購單號"));
        for (const QString& name : {QStringLiteral("txt採購單號"), QStringLiteral("txt採購日期"),
                                    QStringLiteral("txt廠商簡稱"), QStringLiteral("txt採購人員")})
            control(name).setVisible(first);
        // The masked date keeps its last five characters: 1130215 becomes 113/02/15 and then
        // 02/15.
        control(QStringLiteral("txt採購日期")).setText(formatText(text(QStringLiteral("採購日期")), kDateMask).right(5));
        control(QStringLiteral("txt數量")).setText(FormatAmountText(text(QStringLiteral("數量"))));
    };
}

PurchaseListForm::PurchaseListForm() : ReportCriteriaForm(QStringLiteral("frm採購明細表"), QStringLiteral("採購明細表"))
{
    m_dates = addDateRange({QStringLiteral("日期"), QStringLiteral("採購日期:"), QStringLiteral("「採購日期」輸入錯誤!")});
    m_vendor = addLookupText({QStringLiteral("廠商代號"), QStringLiteral("廠商名稱:"), 20,
                              &lookups::showModal<lookups::VendorLookup>, 1, true, QStringLiteral("廠商視窗")});
    m_buyer = addLookupText({QStringLiteral("員工"), QStringLiteral("採購人員:"), 20,
                             &lookups::showModal<lookups::StaffLookup>, 1, true, QStringLiteral("員工視窗")});
    addOptions(QStringLiteral("排序"), QStringLiteral("排　　序:"), {QStringLiteral("日期"), QStringLiteral("廠商")}, 0);
}

void PurchaseListForm::PrintPurchaseList(bool preview)
{
    // purchaseListSql and the report heading both read these shared values, so they are set before
    // the report is made.
    PrintDateFrom = m_dates.fromText();
    PrintDateTo = m_dates.toText(QString(7, u'9'));
    PrintRange2From = m_vendor->text().trimmed();
    PrintRange2To = m_buyer->text().trimmed();
    // Index 1 of the 排序 options is 廠商, so it chooses the vendor sort.
    printLayout(std::make_unique<PurchaseListReport>(chosenOption(QStringLiteral("排序")) == 1), preview, true);
}

} // namespace purchasing
