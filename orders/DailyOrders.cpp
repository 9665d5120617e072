/*
 * Prints the daily order list. dailyOrdersSql turns the shared print ranges into a bound statement
 * over 請款明細. DailyOrdersReport lays out its lines under a heading that repeats on every page, with
 * a rule after each order, and DailyOrdersForm fills those shared ranges from its inputs. The form
 * must set PrintDateFrom and the other range variables before the report is made, because the
 * report's constructor reads them into its query and its heading reads them again when it is
 * formatted. The report counts orders itself in m_orders and sums 金額 in its last footer.
 */
#include "orders/DailyOrders.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/PartyLookups.h"
#include "lookups/DialogBase.h"
#include "platform/Formats.h"

using namespace platform;

namespace orders {

namespace {

// Used for the dates of the range and of each line. A detail line keeps only the last five
// characters of the masked text, the "##/##" part of the mask.
const QString kDateMask = QStringLiteral("###/##/##");

} // namespace

// The values are appended in the order of the placeholders: two dates, then two order numbers,
// then two customer codes. Reordering either side would pair a bound with the wrong column.
QString dailyOrdersSql(QVariantList& params)
{
    // An empty lower end is the empty text (bounding nothing), never a Null.
    for (const QString* v : {&PrintDateFrom, &PrintDateTo, &PrintRange2From, &PrintRange2To, &PrintRangeFrom, &PrintRangeTo})
        params << platform::nonNull(*v);
    // The orders are found by their dates (the list's own range; the number and customer ranges,
    // wide unless typed, are tested on the orders found: "+" keeps them from choosing an index).
    return QStringLiteral("SELECT * FROM 請款明細 WHERE 訂單日期 BETWEEN ? AND ? AND +訂單單號 BETWEEN ? AND ? "
                          "AND +客戶代號 BETWEEN ? AND ? ORDER BY 訂單日期, 訂單單號, 序");
}

DailyOrdersReport::DailyOrdersReport() : Report(QStringLiteral("rpt每日訂單明細表"))
{
    setTitle(QStringLiteral("每日訂單明細表"));
    QVariantList params;
    const QString sql = dailyOrdersSql(params);
    // The query is fixed here from the shared ranges as they stand now, so the variables must
    // already hold this print's range.
    setQuery(sql, params);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 1000);
    setPrintWidth(10800);
    setDefaultFont(QStringLiteral("新細明體"), 11);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // This group has no break field, so it spans the whole data. Its header, repeated on every
    // page, takes the place of the zero-height page header, and its footer prints once at the end.
    ReportGroup& all = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1")).repeatHeader();
    // Breaking on 訂單單號 relies on the statement's ORDER BY keeping each order's lines together.
    ReportGroup& order = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2")).breakOn(QStringLiteral("訂單單號"));

    ReportSection& head = all.header();
    head.setHeight(1980);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10710, 450).font(QStringLiteral("標楷體"), 18, true).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("每日訂單明細表"), 3780, 480, 3240, 450)
        .font(QStringLiteral("標楷體"), 16, true).alignCenter();
    head.label(QStringLiteral("Label9"), QStringLiteral("頁　　次："), 8460, 720, 1170, 300);
    head.field(QStringLiteral("txt頁次"), 9630, 720, 900, 300);
    head.label(QStringLiteral("Label12"), QStringLiteral("訂單日期："), 90, 1080, 1170, 300);
    head.field(QStringLiteral("txt日期_起"), 1260, 1080, 1080, 300);
    head.label(QStringLiteral("Label13"), QStringLiteral("～"), 2340, 1080, 360, 300).alignCenter();
    head.field(QStringLiteral("txt日期_末"), 2700, 1080, 1080, 300);
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 8460, 1080, 1170, 300);
    head.field(QStringLiteral("txt印表日期"), 9630, 1080, 1170, 300);
    head.hline(90, 1440, 10800, QStringLiteral("Line1"));
    struct Column {
        const char* heading;
        const char* column;
        int left;
        int width;
        TextAlign align;
    };
    const Column columns[] = {
        {"訂單單號", "訂單單號", 90, 1170, TextAlign::Left},
        {"日期", "訂單日期", 1305, 630, TextAlign::Left},
        {"客　戶", "客戶簡稱", 1980, 1170, TextAlign::Left},
        {"品　　　　　　　　　名", "品名", 3195, 3780, TextAlign::Left},
        {"數  量", "數量", 7020, 990, TextAlign::Right},
        {"單位", "單位", 8055, 540, TextAlign::Left},
        {"單  價", "單價", 8640, 990, TextAlign::Right},
        {"金  額", "金額", 9675, 1125, TextAlign::Right},
    };
    // Each column gives a heading label at 1530, a rule under it at 1860, and a detail field named
    // "txt" plus the column and bound to that column. "txt金額" and the other controls used below
    // are made here.
    for (const Column& c : columns) {
        const QString column = QString::fromUtf8(c.column);
        head.label(QStringLiteral("lbl") + column, QString::fromUtf8(c.heading), c.left, 1530, c.width, 300).align(c.align);
        head.hline(c.left, 1860, c.left + c.width);
        detail().field(QStringLiteral("txt") + column, c.left, 45, c.width, 300).bind(column).align(c.align);
    }
    detail().setHeight(360);
    control(QStringLiteral("txt金額")).format(QStringLiteral("#,##0"));

    order.header().setHeight(0);
    order.footer().setHeight(60);
    order.footer().hline(90, 30, 10800, QStringLiteral("Line2"));

    ReportSection& foot = all.footer();
    foot.setHeight(480);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 60, 1170, 300);
    foot.field(QStringLiteral("txt筆數"), 1260, 60, 720, 300).alignRight();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 2025, 60, 360, 300);
    foot.field(QStringLiteral("Field5"), 8010, 60, 2790, 300).sum(QStringLiteral("金額")).format(QStringLiteral("#,##0")).alignRight();
    foot.hline(90, 420, 10800, QStringLiteral("Line3"));

    // Reset at each start, so a second run of the same report, such as a print after a preview,
    // counts from zero.
    onReportStart = [this] { m_orders = 0; };
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt日期_起")).setText(formatText(PrintDateFrom, kDateMask));
        control(QStringLiteral("txt日期_末")).setText(formatText(PrintDateTo, kDateMask));
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
        control(QStringLiteral("txt頁次")).setText(QString::number(pageNumber()));
    };
    // The order header has no height but is still formatted once per order, which makes m_orders
    // the count printed in txt筆數.
    order.header().onFormat = [this] { ++m_orders; };
    detail().onFormat = [this] {
        // The order's number, date and customer on its first line only.
        const bool first = !sameAsRowBefore(QStringLiteral("訂單單號"));
        for (const QString& name : {QStringLiteral("txt訂單單號"), QStringLiteral("txt訂單日期"), QStringLiteral("txt客戶簡稱")})
            control(name).setVisible(first);
        control(QStringLiteral("txt訂單日期")).setText(formatText(text(QStringLiteral("訂單日期")), kDateMask).right(5));
        // The bound 數量 and 單價 values are replaced by the formatted text, while 金額 keeps its bound
        // value with the #,##0 format.
        control(QStringLiteral("txt數量")).setText(FormatAmountOrText(text(QStringLiteral("數量"))));
        control(QStringLiteral("txt單價")).setText(FormatAmountOrText(text(QStringLiteral("單價"))));
    };
    foot.onFormat = [this] { control(QStringLiteral("txt筆數")).setText(QString::number(m_orders)); };
}

DailyOrdersForm::DailyOrdersForm() : ReportCriteriaForm(QStringLiteral("frm每日訂單明細表"), QStringLiteral("每日訂單明細表"))
{
    m_dates = addDateRange({QStringLiteral("日期"), QStringLiteral("訂單日期:"), QStringLiteral("「訂單日期」日期輸入錯誤!")});
    m_numbers = addCodeRange({QStringLiteral("單號"), QStringLiteral("訂單單號:"), 9, 9});
    m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
}

void DailyOrdersForm::print(bool preview)
{
    PrintDateFrom = m_dates.fromText();
    // The arguments are the upper ends used when none is typed: seven 9s for the dates and ten z's
    // for the codes, which keep those ranges wide.
    PrintDateTo = m_dates.toText(QString(7, u'9'));
    PrintRange2From = m_numbers.fromText();
    PrintRange2To = m_numbers.toText(QString(10, u'z'));
    PrintRangeFrom = m_customers.fromText();
    PrintRangeTo = m_customers.toText(QString(10, u'z'));
    // The report is made only after all six variables are set, since its constructor reads them.
    printLayout(std::make_unique<DailyOrdersReport>(), preview);
}

} // namespace orders
