/*
 * Builds three receivables lists and the criteria forms that print them. Each form's print copies
 * its month and customer ranges, and for the statement its options, into the shared print
 * variables. Only then does it construct the report, because every report constructor calls its
 * SQL builder, which binds those variables at that moment. The reports lay out their sections in
 * twips and break into groups on the columns their queries order by. Page numbers, letterhead and
 * running totals are filled in onFormat handlers that keep their counters in the report's own
 * members.
 */
#include "receivables/BillingLists.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/DialogBase.h"
#include "lookups/PartyLookups.h"
#include "platform/Formats.h"

#include <QCheckBox>

using namespace platform;

namespace receivables {

namespace {

// Thousands-separated whole numbers, e.g. 1234567 prints as 1,234,567.
const QString kAmount = QStringLiteral("#,##0");
// Passed as the fallback upper end of the customer range: ten 'z' characters, so the BETWEEN
// reaches codes that sort at or below them.
const QString kWideCode = QString(10, u'z');

// The print variables as bound values: an unset one is the empty text, never a Null.
void bindTexts(QVariantList& params, std::initializer_list<const QString*> values)
{
    // Appends in the order given, which must match the ? placeholders of the statement. A null
    // text binds as "" and any other is trimmed, so " A01 " binds as "A01".
    for (const QString* v : values)
        params << (v->isNull() ? QStringLiteral("") : v->trimmed());
}

// One printed column: its heading, and the column name that becomes both the detail control
// txt<name> and its binding (nullptr for a heading with no single field). It also holds its left
// edge and width in twips, and its alignment.
struct Column {
    const char* heading;
    const char* name; // the control txt<name> and the column it shows
    int left;
    int width;
    TextAlign align;
};

} // namespace

QString monthlyBillingSql(QVariantList& params)
{
    // Four values for the four placeholders in order: months from and to, then customers from and
    // to.
    bindTexts(params, {&PrintDateFrom, &PrintDateTo, &PrintRangeFrom, &PrintRangeTo});
    // The month's index drives a period's lists ("+": never the customers' index over every year).
    return QStringLiteral("SELECT * FROM 每月請款 WHERE 請款年月 BETWEEN ? AND ? AND +客戶代號 BETWEEN ? AND ? "
                          "ORDER BY 請款年月, 客戶代號");
}

QString billingStatementSql(bool unpaidOnly, bool skipZero, QVariantList& params)
{
    bindTexts(params, {&PrintDateFrom, &PrintDateTo, &PrintRangeFrom, &PrintRangeTo});
    // The ORDER BY customer, month, order keeps the rows of each customer, statement and order
    // contiguous, as the report's three nested breakOn groups need.
    QString sql = QStringLiteral("SELECT * FROM 請款明細 WHERE 請款年月 BETWEEN ? AND ? AND +客戶代號 BETWEEN ? AND ? ");
    // Unpaid means 已收款 is '0', empty or NULL; any other value counts as paid and is left out.
    if (unpaidOnly)
        sql += QStringLiteral("AND (已收款 = '0' OR 已收款 = '' OR 已收款 IS NULL) ");
    // Compares the amount as a number through val() rather than as text.
    if (skipZero)
        sql += QStringLiteral("AND val(金額) <> 0 ");
    return sql + QStringLiteral("ORDER BY 客戶代號, 請款年月, 訂單日期, 訂單單號, 序");
}

QString unbilledOrdersSql(QVariantList& params)
{
    // Only the customer range is bound; this query has no month placeholders.
    bindTexts(params, {&PrintRangeFrom, &PrintRangeTo});
    // The view's own 序 is the line number of 明細作業: the first line stands for its order.
    return QStringLiteral("SELECT * FROM 請款明細 WHERE TRIM(COALESCE(請款年月, '')) = '' "
                          "AND 客戶代號 BETWEEN ? AND ? AND 序 = 1 ORDER BY 客戶代號, 訂單日期, 訂單單號");
}

QString billingMonthText(const QString& month, bool spaced)
{
    // The first three characters are the year and the next two the month, each through toInt so
    // leading zeros drop: "10512" gives "105年12月", or "105 年 12 月" when spaced. A text too short
    // yields 0 for the missing part.
    const QString year = QString::number(month.left(3).toInt());
    const QString mm = QString::number(month.mid(3, 2).toInt());
    return spaced ? year + QStringLiteral(" 年 ") + mm + QStringLiteral(" 月")
                  : year + QStringLiteral("年") + mm + QStringLiteral("月");
}

// ---- rpt每月請款總表 ----

MonthlyBillingReport::MonthlyBillingReport() : Report(QStringLiteral("rpt每月請款總表"))
{
    setTitle(QStringLiteral("每月請款總表"));
    // The SQL builder binds the print variables now, so the form must have set them before
    // constructing this report.
    QVariantList params;
    const QString sql = monthlyBillingSql(params);
    setQuery(sql, params);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 1000);
    setDefaultFont(QStringLiteral("新細明體"), 11);
    // Page header and footer are unused; the month group's header, repeated on every page, carries
    // the letterhead instead.
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // A group per billing month. repeatHeader prints its header at the top of each page of the
    // month, and the footer's new-page-after starts the next month on a fresh page.
    ReportGroup& month = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"))
                             .breakOn(QStringLiteral("請款年月"))
                             .repeatHeader();
    ReportSection& head = month.header();
    head.setHeight(2280);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10620, 450).font(QStringLiteral("標楷體"), 18, true).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("每月請款總表"), 3780, 540, 3240, 450)
        .font(QStringLiteral("標楷體"), 16, true).alignCenter();
    head.label(QStringLiteral("Label2"), QStringLiteral("請款年月："), 90, 1170, 1170, 300);
    head.field(QStringLiteral("fld請款年月"), 1260, 1170, 1800, 300);
    head.field(QStringLiteral("txt請款年月"), 3150, 1170, 900, 300).bind(QStringLiteral("請款年月")).hidden();
    head.label(QStringLiteral("Label3"), QStringLiteral("頁　　次："), 8460, 810, 1170, 300);
    head.field(QStringLiteral("txt頁次"), 9630, 810, 900, 300);
    head.label(QStringLiteral("Label4"), QStringLiteral("印表日期："), 8460, 1170, 1170, 300);
    head.field(QStringLiteral("txt印表日期"), 9630, 1170, 1170, 300);
    head.hline(90, 1560, 10710, QStringLiteral("Line1"));
    head.hline(90, 2220, 10710, QStringLiteral("Line2"));

    const Column columns[] = {
        {"客　戶", nullptr, 90, 2700, TextAlign::Left},
        {"聯  絡  電  話", "電話1", 2835, 2250, TextAlign::Left},
        {"聯  絡  人", "聯絡人", 5130, 1755, TextAlign::Left},
        {"合　計", "合計", 6930, 1260, TextAlign::Right},
        {"稅　額", "稅額", 8235, 1170, TextAlign::Right},
        {"總　計", "總計", 9450, 1260, TextAlign::Right},
    };
    // Heading labels continue after Label1..Label4, so the six columns get Label5..Label10.
    int n = 5;
    for (const Column& c : columns) {
        // Right-aligned columns keep right-aligned headings; the others get centred headings.
        head.label(QStringLiteral("Label") + QString::number(n++), QString::fromUtf8(c.heading), c.left, 1740, c.width, 300)
            .align(c.align == TextAlign::Right ? TextAlign::Right : TextAlign::Center);
        // The 客戶 column has no single field: its code and short name are placed separately below,
        // both inside its span of 90..2790 twips.
        if (!c.name)
            continue;
        const QString column = QString::fromUtf8(c.name);
        detail().field(QStringLiteral("txt") + column, c.left, 60, c.width, 300).bind(column).align(c.align);
    }
    detail().field(QStringLiteral("txt客戶代號"), 90, 60, 1170, 300).bind(QStringLiteral("客戶代號"));
    detail().field(QStringLiteral("txt客戶簡稱"), 1260, 60, 1530, 300).bind(QStringLiteral("客戶簡稱"));
    // Formats the three amount controls the loop created, so this must come after the loop.
    for (const char* name : {"txt合計", "txt稅額", "txt總計"})
        control(QString::fromUtf8(name)).format(kAmount);
    detail().setHeight(465);
    detail().hline(90, 420, 10710, QStringLiteral("Line3"));

    ReportSection& foot = month.footer();
    foot.setHeight(585);
    foot.setNewPageAfter(true);
    foot.label(QStringLiteral("Label20"), QStringLiteral("合　　計："), 90, 120, 1170, 300);
    foot.field(QStringLiteral("Field2"), 6930, 120, 1260, 300).sum(QStringLiteral("合計")).format(QStringLiteral("###,###,##0")).alignRight();
    foot.field(QStringLiteral("Field1"), 8235, 120, 1170, 300).sum(QStringLiteral("稅額")).format(QStringLiteral("###,###,##0")).alignRight();
    foot.field(QStringLiteral("txt總金額"), 9450, 120, 1260, 300).sum(QStringLiteral("總計")).format(kAmount).alignRight();

    // Seeds m_month with the first row's month (row 0) and the counter with 0. The first header
    // therefore sees an unchanged month and counts page 1.
    onReportStart = [this] {
        m_month = text(QStringLiteral("請款年月"), 0);
        m_page = 0;
    };
    // Runs once per page: a change of month resets the page to 1, otherwise the page counts on.
    // E.g. 10503 over two pages then 10504 gives pages 1, 2, 1.
    head.onFormat = [this] {
        const QString month = text(QStringLiteral("請款年月"));
        if (month != m_month) {
            m_month = month;
            m_page = 1;
        } else {
            ++m_page;
        }
        control(QStringLiteral("fld請款年月")).setText(billingMonthText(month, true));
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
        control(QStringLiteral("txt頁次")).setText(QString::number(m_page));
    };
}

// ---- rpt請款明細表 ----

BillingStatementReport::BillingStatementReport(bool unpaidOnly, bool skipZero) : Report(QStringLiteral("rpt請款明細表"))
{
    setTitle(QStringLiteral("請款明細表"));
    QVariantList params;
    const QString sql = billingStatementSql(unpaidOnly, skipZero, params);
    setQuery(sql, params);
    pageSetup().orientation = Orientation::Portrait;
    // ContinuousPaper is read here at construction, so the form sets it before building the
    // report.
    if (ContinuousPaper) {
        // "中一刀": the width of Letter paper and half its height.
        pageSetup().setCustomPaper(12240, 7920);
        pageSetup().setMargins(400, 400, 200, 500);
    } else {
        pageSetup().setMargins(400, 400, 200, 1000);
    }
    setDefaultFont(QStringLiteral("新細明體"), 11);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // Three nested groups in the query's sort order: customer, then statement month, then order.
    // The customer group and the order header print nothing and exist only to break.
    ReportGroup& customer = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1")).breakOn(QStringLiteral("客戶代號"));
    ReportGroup& statement = addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"))
                                 .breakOn(QStringLiteral("請款年月"))
                                 .repeatHeader();
    ReportGroup& order = addGroup(QStringLiteral("GroupHeader3"), QStringLiteral("GroupFooter3")).breakOn(QStringLiteral("訂單單號"));
    customer.header().setHeight(0);
    customer.footer().setHeight(0);
    order.header().setHeight(0);

    // Statement header: letterhead, the customer, the month, the page and the column headings. Every
    // statement after the first begins a new page.
    ReportSection& head = statement.header();
    head.setHeight(2760);
    head.setNewPageBefore(true);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 11000, 450).font(QStringLiteral("標楷體"), 18, true).alignCenter();
    head.field(QStringLiteral("txt地址"), 90, 450, 11000, 300).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("請款明細表"), 4000, 780, 3000, 400)
        .font(QStringLiteral("標楷體"), 16, true).alignCenter();
    // A header caption: the label text (nullptr for a field with no label), the field's control
    // name, and the column it binds (nullptr when onFormat sets its text). It also holds its
    // position in twips.
    struct Caption {
        const char* label;
        const char* field;
        const char* column; // nullptr: set when formatted
        int left, top, width;
    };
    const Caption captions[] = {
        {"客戶名稱：", "txt客戶全銜", "客戶全銜", 90, 1230, 4140},
        {nullptr, "txt客戶代號", "客戶代號", 5490, 1230, 1200},
        {"通訊地址：", "txt通訊地址", "通訊地址", 90, 1530, 7050},
        {"聯絡電話：", "txt電話1", "電話1", 90, 1830, 2300},
        {"傳真號碼：", "txt傳真號碼", "傳真號碼", 3600, 1830, 2090},
        {"聯  絡  人：", "txt聯絡人", "聯絡人", 90, 2130, 2300},
        {"請款年月：", "fld請款年月", nullptr, 8400, 1230, 1500},
        {"頁　　次：", "txt頁次", nullptr, 8400, 1530, 1500},
        {"印表日期：", "txt印表日期", nullptr, 8400, 1830, 1500},
    };
    // Labels are numbered from Label2, after the title's Label1; unlabelled captions take no
    // number.
    int n = 2;
    for (const Caption& c : captions) {
        // With a label, the field starts 1170 twips to its right, the label's width; e.g. 客戶名稱 at
        // 90 puts its field at 1260. The unlabelled 客戶代號 sits at its own left.
        const int fieldLeft = c.label ? c.left + 1170 : c.left;
        if (c.label)
            head.label(QStringLiteral("Label") + QString::number(n++), QString::fromUtf8(c.label), c.left, c.top, 1170, 300);
        ReportControl& f = head.field(QString::fromUtf8(c.field), fieldLeft, c.top, c.width, 300);
        if (c.column)
            f.bind(QString::fromUtf8(c.column));
    }
    head.field(QStringLiteral("txt請款年月"), 9900, 2130, 900, 300).bind(QStringLiteral("請款年月")).hidden();
    head.hline(90, 2430, 11025, QStringLiteral("Line1"));
    head.hline(90, 2730, 11025, QStringLiteral("Line2"));

    const Column columns[] = {
        // Columns a little apart, room for the longest quantity and price beside 品名.
        {"訂單日期", "訂單日期", 90, 1000, TextAlign::Left},
        {"訂單單號", "訂單單號", 1125, 1035, TextAlign::Left},
        {"項　　目", "規格", 2250, 1755, TextAlign::Left},
        {"品　　　　　　　名", "品名", 4095, 2655, TextAlign::Left},
        {"數  量", "數量", 6840, 1125, TextAlign::Right},
        {"單位", "單位", 8055, 495, TextAlign::Left},
        {"單  價", "單價", 8595, 1170, TextAlign::Right},
        {"金　額", "金額", 9855, 1170, TextAlign::Right},
    };
    for (const Column& c : columns) {
        const QString column = QString::fromUtf8(c.name);
        head.label(QStringLiteral("lbl") + column, QString::fromUtf8(c.heading), c.left, 2460, c.width, 270).align(c.align);
        // The unit column's control is named Field1 rather than txt單位; every other column uses
        // txt<column>, and lookups by name must follow that.
        const QString name = column == QStringLiteral("單位") ? QStringLiteral("Field1") : QStringLiteral("txt") + column;
        detail().field(name, c.left, 30, c.width, 270).bind(column).align(c.align);
    }
    // Order dates print through the mask, e.g. 0940315 as 094/03/15.
    control(QStringLiteral("txt訂單日期")).format(QStringLiteral("###/##/##"));
    control(QStringLiteral("txt金額")).format(kAmount);
    detail().setHeight(300);

    // Order footer: the order's own totals.
    ReportSection& orderFoot = order.footer();
    orderFoot.setHeight(360);
    // Order totals are bound to the row's 合計, 稅額 and 總計 columns, not summed over the order's
    // lines.
    orderFoot.field(QStringLiteral("txt單號合計"), 6030, 30, 1200, 270).bind(QStringLiteral("合計")).format(kAmount).alignRight();
    orderFoot.field(QStringLiteral("txt單號稅額"), 7290, 30, 1200, 270).bind(QStringLiteral("稅額")).format(kAmount).alignRight();
    orderFoot.field(QStringLiteral("txt單號總計"), 9825, 30, 1200, 270).bind(QStringLiteral("總計")).format(kAmount).alignRight();
    orderFoot.hline(90, 330, 11025, QStringLiteral("Line3"));

    // Statement footer: the sums of the order totals, the customer's terms and the billing note.
    ReportSection& foot = statement.footer();
    foot.setHeight(1320);
    foot.label(QStringLiteral("Label20"), QStringLiteral("合　　計："), 90, 60, 1170, 300);
    foot.field(QStringLiteral("txt合計"), 1260, 60, 1500, 300).format(kAmount).alignRight();
    foot.label(QStringLiteral("Label21"), QStringLiteral("稅　　額："), 3600, 60, 1170, 300);
    foot.field(QStringLiteral("txt稅額"), 4770, 60, 1500, 300).format(kAmount).alignRight();
    foot.label(QStringLiteral("Label22"), QStringLiteral("總　　計："), 7200, 60, 1170, 300);
    foot.field(QStringLiteral("txt總計"), 8370, 60, 1500, 300).format(kAmount).alignRight();
    foot.label(QStringLiteral("Label23"), QStringLiteral("統一編號："), 90, 390, 1170, 300);
    foot.field(QStringLiteral("txt統一編號"), 1260, 390, 1500, 300).bind(QStringLiteral("統一編號"));
    foot.field(QStringLiteral("txt發票稅率"), 3600, 390, 1500, 300).bind(QStringLiteral("發票稅率"));
    foot.label(QStringLiteral("Label24"), QStringLiteral("付款方式："), 7200, 390, 1170, 300);
    foot.field(QStringLiteral("fld收款方式"), 8370, 390, 2655, 300).bind(QStringLiteral("收款方式"));
    foot.label(QStringLiteral("Label25"), QStringLiteral("備　　註："), 90, 720, 1170, 300);
    foot.field(QStringLiteral("txt請款備註"), 1260, 720, 9765, 300).bind(QStringLiteral("請款備註"));
    foot.label(QStringLiteral("lbl系統設定"), QString(), 90, 1020, 10935, 300);

    // Clears counters and sums at the start of every run, and builds the address line and print
    // date once for the whole run.
    onReportStart = [this] {
        m_customer.clear();
        m_month.clear();
        m_page = 0;
        m_total = m_tax = m_grand = Decimal();
        m_letterhead = CompanyAddress + QStringLiteral("　TEL：") + CompanyPhone + QStringLiteral("　FAX：") + CompanyFax;
        m_printed = RocTodayText();
    };
    head.onFormat = [this] {
        // Pages are counted within one customer's month.
        const QString customer = text(QStringLiteral("客戶代號"));
        const QString month = text(QStringLiteral("請款年月"));
        // A new customer or month restarts page numbering; the month text is rebuilt only on the
        // first header or when the month changes. E.g. customer A in 10503 on two pages, then B in
        // 10503, gives pages 1, 2, 1 with the month text reused.
        if (m_page == 0 || customer != m_customer || month != m_month) {
            if (m_page == 0 || month != m_month)
                m_monthText = billingMonthText(month, false);
            m_customer = customer;
            m_month = month;
            m_page = 0;
        }
        ++m_page;
        control(QStringLiteral("fld請款年月")).setText(m_monthText);
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt地址")).setText(m_letterhead);
        control(QStringLiteral("txt印表日期")).setText(m_printed);
        control(QStringLiteral("txt頁次")).setText(QString::number(m_page));
    };
    detail().onFormat = [this] {
        // The number and date show only where sameAsRowBefore reports a change of order number, so
        // an order's later lines leave them blank.
        const bool first = !sameAsRowBefore(QStringLiteral("訂單單號"));
        control(QStringLiteral("txt訂單單號")).setVisible(first);
        control(QStringLiteral("txt訂單日期")).setVisible(first);
        control(QStringLiteral("txt數量")).setText(FormatAmountOrText(text(QStringLiteral("數量"))));
        control(QStringLiteral("txt單價")).setText(FormatAmountOrText(text(QStringLiteral("單價"))));
    };
    orderFoot.onFormat = [this] {
        // Runs once per order, so each order's totals are added once however many lines the order
        // has.
        m_total += Val(text(QStringLiteral("合計")));
        m_tax += Val(text(QStringLiteral("稅額")));
        m_grand += Val(text(QStringLiteral("總計")));
    };
    foot.onFormat = [this] {
        control(QStringLiteral("txt合計")).setValue(m_total.toString());
        control(QStringLiteral("txt稅額")).setValue(m_tax.toString());
        control(QStringLiteral("txt總計")).setValue(m_grand.toString());
        control(QStringLiteral("lbl系統設定")).setText(BillingSetting);
        // After writing the statement's sums, clears them so the next customer month starts from
        // zero.
        m_total = m_tax = m_grand = Decimal();
    };
}

// ---- rpt未請款明細表 ----

UnbilledOrdersReport::UnbilledOrdersReport() : Report(QStringLiteral("rpt未請款明細表"))
{
    setTitle(QStringLiteral("未請款明細表"));
    QVariantList params;
    const QString sql = unbilledOrdersSql(params);
    setQuery(sql, params);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 1000);
    setDefaultFont(QStringLiteral("新細明體"), 11);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // A single group with no break column covers every row. repeatHeader gives each page the
    // letterhead and headings, and the footer totals the whole list.
    ReportGroup& all = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1")).repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(1980);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10620, 450).font(QStringLiteral("標楷體"), 18, true).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("未請款明細表"), 3780, 540, 3240, 450)
        .font(QStringLiteral("標楷體"), 16, true).alignCenter();
    head.label(QStringLiteral("Label2"), QStringLiteral("頁　　次："), 8460, 810, 1170, 300);
    head.field(QStringLiteral("txt頁次"), 9630, 810, 900, 300);
    head.label(QStringLiteral("Label3"), QStringLiteral("印表日期："), 8460, 1170, 1170, 300);
    head.field(QStringLiteral("txt印表日期"), 9630, 1170, 1170, 300);
    head.hline(90, 1530, 10710, QStringLiteral("Line1"));
    head.hline(90, 1920, 10710, QStringLiteral("Line2"));

    const Column columns[] = {
        {"客　戶", "客戶簡稱", 90, 1350, TextAlign::Left},
        {"日期", "訂單日期", 1485, 720, TextAlign::Left},
        {"訂單單號", "訂單單號", 2250, 1080, TextAlign::Left},
        {"品　　　　　名", "品名", 3375, 3420, TextAlign::Left},
        {"合　計", "合計", 6840, 1260, TextAlign::Right},
        {"稅　額", "稅額", 8145, 1170, TextAlign::Right},
        {"總　計", "總計", 9360, 1350, TextAlign::Right},
    };
    for (const Column& c : columns) {
        const QString column = QString::fromUtf8(c.name);
        head.label(QStringLiteral("lbl") + column, QString::fromUtf8(c.heading), c.left, 1590, c.width, 300).align(c.align);
        detail().field(QStringLiteral("txt") + column, c.left, 45, c.width, 300).bind(column).align(c.align);
    }
    for (const char* name : {"txt合計", "txt稅額", "txt總計"})
        control(QString::fromUtf8(name)).format(kAmount);
    detail().setHeight(390);
    detail().hline(90, 360, 10710, QStringLiteral("Line3"));

    ReportSection& foot = all.footer();
    foot.setHeight(480);
    foot.label(QStringLiteral("Label4"), QStringLiteral("合　　計："), 90, 90, 1170, 300);
    foot.field(QStringLiteral("Field1"), 6840, 90, 1260, 300).sum(QStringLiteral("合計")).format(kAmount).alignRight();
    foot.field(QStringLiteral("Field2"), 8145, 90, 1170, 300).sum(QStringLiteral("稅額")).format(kAmount).alignRight();
    foot.field(QStringLiteral("Field3"), 9360, 90, 1350, 300).sum(QStringLiteral("總計")).format(kAmount).alignRight();

    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
        // The page number comes from the report's own pageNumber(), since there is only one group.
        control(QStringLiteral("txt頁次")).setText(QString::number(pageNumber()));
    };
    // Month and day only (03/15).
    detail().onFormat = [this] {
        // E.g. 0940315 masks to 094/03/15, of which the last five characters, 03/15, are kept.
        control(QStringLiteral("txt訂單日期")).setText(formatText(text(QStringLiteral("訂單日期")), QStringLiteral("###/##/##")).right(5));
    };
}

// ---- the criteria forms ----

namespace {

// Shared by the summary and statement forms: a month range keyed 年月, with its caption and error
// text.
const core::ReportCriteriaForm::DateRangeSetup kMonths{QStringLiteral("年月"), QStringLiteral("請款年月:"),
    QStringLiteral("「請款年月」日期輸入錯誤!"), core::ReportCriteriaForm::DateKind::Month};

} // namespace

MonthlyBillingForm::MonthlyBillingForm() : ReportCriteriaForm(QStringLiteral("frm每月請款總表"), QStringLiteral("每月請款總表"))
{
    m_months = addDateRange(kMonths);
    m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
}

void MonthlyBillingForm::print(bool preview)
{
    // The shared variables are set first because the report's constructor binds them; an empty
    // upper customer falls back to kWideCode.
    PrintDateFrom = m_months.fromText();
    PrintDateTo = m_months.toText();
    PrintRangeFrom = m_customers.fromText();
    PrintRangeTo = m_customers.toText(kWideCode);
    printLayout(std::make_unique<MonthlyBillingReport>(), preview);
}

BillingStatementForm::BillingStatementForm() : ReportCriteriaForm(QStringLiteral("frm請款明細表"), QStringLiteral("請款明細表"))
{
    m_months = addDateRange(kMonths);
    m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
    addOptions(QStringLiteral("收款別"), QStringLiteral("收  款  別:"),
               {QStringLiteral("未收款"), QStringLiteral("全部(含已收款)")}, 0);
    addOptions(QStringLiteral("紙張大小"), QStringLiteral("紙張大小:"), {QStringLiteral("中一刀"), QStringLiteral("A4")}, 0);
    addCheck(QStringLiteral("金額"), QStringLiteral("金額 = 0 不列印"));
}

void BillingStatementForm::print(bool preview)
{
    PrintDateFrom = m_months.fromText();
    PrintDateTo = m_months.toText();
    PrintRangeFrom = m_customers.fromText();
    PrintRangeTo = m_customers.toText(kWideCode);
    // Option 0 of 紙張大小 is 中一刀, the continuous paper; option 0 of 收款別 is 未收款.
    ContinuousPaper = chosenOption(QStringLiteral("紙張大小")) == 0;
    const bool unpaidOnly = chosenOption(QStringLiteral("收款別")) == 0;
    // The check box added under 金額 is found by the object name schk金額.
    const bool skipZero = findChild<QCheckBox*>(QStringLiteral("schk金額"))->isChecked();
    printLayout(std::make_unique<BillingStatementReport>(unpaidOnly, skipZero), preview);
}

UnbilledOrdersForm::UnbilledOrdersForm() : ReportCriteriaForm(QStringLiteral("frm未請款明細表"), QStringLiteral("未請款明細表"))
{
    m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
}

// An empty upper customer is not widened: the range then holds no customer.
void UnbilledOrdersForm::print(bool preview)
{
    // Only the customer range is set: the unbilled query binds no dates, so PrintDateFrom and
    // PrintDateTo keep whatever an earlier print left.
    PrintRangeFrom = m_customers.fromText();
    PrintRangeTo = m_customers.toText();
    printLayout(std::make_unique<UnbilledOrdersReport>(), preview);
}

} // namespace receivables
