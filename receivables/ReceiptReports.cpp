/*
 * Builds the two receipt lists on one shared layout: the full write-off list and the list of
 * receipts with an unapplied remainder. layOut sets the query and page, a group over all rows and
 * a customer group, and creates header labels and bound detail fields from a column table. Each
 * report then adds its own footer sums and format handlers. The query reads PrintRangeFrom,
 * PrintDateFrom and PrintDateTo when a report is constructed, so these must be set first. Detail
 * rows hide the customer name after a customer's first row, which depends on the query ordering by
 * customer.
 */
#include "receivables/ReceiptReports.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Formats.h"

using namespace platform;

namespace receivables {

namespace {

const QString kTitleFont = QStringLiteral("標楷體");
const QString kDateMask = QStringLiteral("###/##/##");
const QString kAmount = QStringLiteral("#,##0");

// One list column: its heading, the bound query column (also the suffix of the lbl/txt control
// names), its position and width in twips, its alignment and an optional display format.
struct Column {
    QString heading;
    QString column;
    int left;
    int width;
    TextAlign align;
    QString format;
};

// The page, the heading group over all rows, the customer group and the columns of one list.
// `left` is the layout's left edge (the two lists stand 90 twips apart).
ReportGroup& layOut(Report& r, const QString& title, bool unappliedOnly, int left, const std::vector<Column>& columns)
{
    QVariantList params;
    const QString sql = receiptListSql(unappliedOnly, params);
    r.setTitle(title);
    r.setQuery(sql, params);
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().setMargins(400, 400, 400, 1000);
    r.setDefaultFont(QStringLiteral("新細明體"), 11);
    r.pageHeader().setHeight(0);
    r.pageFooter().setHeight(0);
    // Group 0 spans all rows and repeats its header on every page. Group 1 breaks on 客戶代號 and
    // shows only a 15-twip footer line between customers.
    ReportGroup& all = r.addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1")).repeatHeader();
    ReportGroup& customer = r.addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2")).breakOn(QStringLiteral("客戶代號"));
    customer.header().setHeight(0);
    customer.footer().setHeight(15);
    customer.footer().hline(left, 0, left + 10620);
    r.detail().setHeight(405);

    ReportSection& head = all.header();
    head.setHeight(2085);
    head.field(QStringLiteral("txt公司名稱"), left, 0, 10620, 540).font(kTitleFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), title, left + 3780, 540, 3060, 480).font(kTitleFont, 18).alignCenter();
    head.label(QStringLiteral("Label9"), QStringLiteral("頁　　次："), left + 8550, 1125, 1080, 270);
    head.field(QStringLiteral("txt頁次"), left + 9630, 1125, 900, 270);
    head.label(QStringLiteral("Label12"), QStringLiteral("日期起迄："), left, 1395, 1080, 270);
    // The two dates keep apart from the "～" between them.
    head.field(QStringLiteral("txt日期1"), left + 1035, 1395, 900, 270).alignCenter();
    head.label(QStringLiteral("Label13"), QStringLiteral("～"), left + 1980, 1395, 270, 270).alignCenter();
    head.field(QStringLiteral("txt日期2"), left + 2295, 1395, 900, 270).alignCenter();
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), left + 8550, 1395, 1080, 270);
    head.field(QStringLiteral("txt印表日期"), left + 9630, 1395, 900, 270);
    head.hline(left, 1710, left + 10620, QStringLiteral("Line1"));
    // Each column gets a heading, an underline at 2070 and a detail field named txt plus the
    // column. Later code looks these fields up by that name, e.g. txt現金 and txt客戶簡稱.
    for (const Column& c : columns) {
        head.label(QStringLiteral("lbl") + c.column, c.heading, c.left, 1785, c.width, 270).alignCenter();
        head.hline(c.left, 2070, c.left + c.width);
        ReportControl& f = r.detail().field(QStringLiteral("txt") + c.column, c.left, 60, c.width, 300).bind(c.column).align(c.align);
        if (!c.format.isEmpty())
            f.format(c.format);
    }
    // Runs at each header format, so the company name, date range and print date show the current
    // shared values.
    head.onFormat = [&r] {
        r.control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        r.control(QStringLiteral("txt日期1")).setText(formatText(PrintDateFrom, kDateMask));
        r.control(QStringLiteral("txt日期2")).setText(formatText(PrintDateTo, kDateMask));
        r.control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
    r.control(QStringLiteral("txt頁次")).pageNumber();

    ReportSection& foot = all.footer();
    foot.setHeight(495);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), left, 60, 1080, 300);
    foot.hline(left, 450, left + 10620, QStringLiteral("Line3"));
    return all;
}

// The short name on the first line of each customer only.
void nameOnFirstLine(Report& r, QString& previous)
{
    // Compares trimmed codes. previous must be cleared at report start, or a first customer equal
    // to the last run's final customer would lose its name.
    const QString code = r.text(QStringLiteral("客戶代號")).trimmed();
    r.control(QStringLiteral("txt客戶簡稱")).setVisible(code != previous);
    previous = code;
}

// Names the sum field txt + column + 1, e.g. txt合計1, at the column's left edge and width in the
// group 0 footer.
void sumUnder(Report& r, const QString& column, int left, int width)
{
    r.group(0).footer().field(QStringLiteral("txt") + column + QStringLiteral("1"), left, 60, width, 300)
        .sum(column).format(kAmount).alignRight();
}

} // namespace

QString receiptListSql(bool unappliedOnly, QVariantList& params)
{
    // The customer pattern goes into both LIKEs, so the text may match either the code or the
    // short name. Params follow placeholder order: start date, end date, pattern, pattern.
    const QString pattern = containing(PrintRangeFrom.trimmed());
    params << PrintDateFrom.trimmed() << PrintDateTo.trimmed() << pattern << pattern;
    return QStringLiteral("SELECT * FROM [收款銷帳明細表] WHERE IFNULL([日期], '') BETWEEN ? AND ? "
                          "AND (IFNULL([客戶代號], '') LIKE ? OR IFNULL([客戶簡稱], '') LIKE ?) ")
           + (unappliedOnly ? QStringLiteral("AND val([收款未銷]) <> 0 ") : QString())
           + QStringLiteral("ORDER BY [客戶代號], [日期], [銷帳單號]");
}

ReceiptListReport::ReceiptListReport() : Report(QStringLiteral("rpt收款銷帳明細表"))
{
    const TextAlign L = TextAlign::Left, C = TextAlign::Center, R = TextAlign::Right;
    layOut(*this, QStringLiteral("收款銷帳明細表"), false, 90,
           // A full receipt number, a date or a cheque number ends short of the column after it.
           {{QStringLiteral("銷帳單號"), QStringLiteral("銷帳單號"), 90, 1035, C, {}},
            {QStringLiteral("客   戶"), QStringLiteral("客戶簡稱"), 1215, 1080, L, {}},
            {QStringLiteral("收款日期"), QStringLiteral("日期"), 2340, 855, C, kDateMask},
            {QStringLiteral("支 票 號 碼"), QStringLiteral("支票號碼"), 3285, 1215, L, {}},
            {QStringLiteral("支票金額"), QStringLiteral("支票金額"), 4590, 990, R, kAmount},
            {QStringLiteral("現    金"), QStringLiteral("現金"), 5625, 1080, R, kAmount},
            {QStringLiteral("到期日"), QStringLiteral("到期日"), 6750, 855, C, kDateMask},
            {QStringLiteral("入   帳   銀   行"), QStringLiteral("入帳銀行"), 7695, 1980, L, {}},
            {QStringLiteral("合    計"), QStringLiteral("合計"), 9720, 990, R, kAmount}});
    // The remittance mark at the left of the cash column, the cash amount after it.
    detail().field(QStringLiteral("txt匯款"), 5625, 60, 225, 300).alignCenter();
    // The 225-twip mark covers 5625 to 5850. The cash field starts at 5895 with width 810, so it
    // ends at 6705, the same right edge as 5625 + 1080.
    control(QStringLiteral("txt現金")).setLeft(5895);
    control(QStringLiteral("txt現金")).setWidth(810);
    // Sums keep the full column widths, so they line up with the headings rather than with the
    // narrowed cash field.
    sumUnder(*this, QStringLiteral("支票金額"), 4590, 990);
    sumUnder(*this, QStringLiteral("現金"), 5625, 1080);
    sumUnder(*this, QStringLiteral("合計"), 9720, 990);
    // The grand total prints one point larger than the default 11.
    control(QStringLiteral("txt合計1")).fontSize(12);
    onReportStart = [this] { m_previous.clear(); };
    detail().onFormat = [this] {
        nameOnFirstLine(*this, m_previous);
        // A remittance flag of "1" prints V; any other value leaves the mark empty.
        control(QStringLiteral("txt匯款")).setText(text(QStringLiteral("匯款")).trimmed() == u"1" ? QStringLiteral("V") : QString());
    };
}

UnappliedReceiptReport::UnappliedReceiptReport() : Report(QStringLiteral("rpt收款未銷明細表"))
{
    const TextAlign L = TextAlign::Left, C = TextAlign::Center, R = TextAlign::Right;
    layOut(*this, QStringLiteral("收款未銷明細表"), true, 180,
           {{QStringLiteral("銷帳單號"), QStringLiteral("銷帳單號"), 180, 1080, C, {}},
            {QStringLiteral("客　　戶"), QStringLiteral("客戶簡稱"), 1350, 1350, L, {}},
            {QStringLiteral("收款日"), QStringLiteral("日期"), 2790, 900, C, kDateMask},
            {QStringLiteral("支票金額"), QStringLiteral("支票金額"), 3780, 1080, R, kAmount},
            {QStringLiteral("現    金"), QStringLiteral("現金"), 4950, 1080, R, kAmount},
            {QStringLiteral("收款未銷"), QStringLiteral("收款未銷"), 6120, 1080, R, kAmount},
            {QStringLiteral("備　　　　　　註"), QStringLiteral("備註"), 7290, 3510, L, {}}});
    // The count and its 件 label sit in the same footer as the sums, left of the cheque column.
    ReportSection& foot = group(0).footer();
    foot.field(QStringLiteral("txt件數"), 1260, 60, 630, 300).alignRight();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 1890, 60, 270, 300);
    sumUnder(*this, QStringLiteral("支票金額"), 3780, 1080);
    sumUnder(*this, QStringLiteral("現金"), 4950, 1080);
    sumUnder(*this, QStringLiteral("收款未銷"), 6120, 1080);
    onReportStart = [this] {
        // Both are reset at every run, so printing the report again starts from zero.
        m_count = 0;
        m_previous.clear();
    };
    detail().onFormat = [this] {
        nameOnFirstLine(*this, m_previous);
        // Counts each detail row formatted.
        ++m_count;
    };
    // Set when the footer formats, after all detail rows, so it holds the full count.
    foot.onFormat = [this] { control(QStringLiteral("txt件數")).setText(QString::number(m_count)); };
}

} // namespace receivables
