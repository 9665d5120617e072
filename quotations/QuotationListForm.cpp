/*
 * Provides the criteria form and the report for the two quotation lists, closed and open. Both
 * list forms differ only in the kind text they pass to the shared constructor. checkCriteria
 * rejects a typed customer that is not in the party list. print copies the date range, the
 * customer range and the kind into shared values, then has printLayout run a QuotationList, whose
 * constructor reads those values. Because of this, print must set them before the report object is
 * created. The kind picks both the title and the deal filter.
 */
#include "quotations/QuotationListForm.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/Lookups.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

#include <QLineEdit>

using namespace platform;

namespace quotations {

namespace {
const QString kClosed = QStringLiteral("已成交明細表");
}

QuotationListForm::QuotationListForm(const QString& kind)
    : ReportCriteriaForm(QStringLiteral("frm報價明細表"), kind),
      m_kind(kind)
{
    m_dates = addDateRange({QStringLiteral("報價日期"), QStringLiteral("報價日期:"), QStringLiteral("「報價日期」日期輸入錯誤!")});
    m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
}

bool QuotationListForm::checkCriteria()
{
    const struct {
        QLineEdit* box;
        const char* message;
    } boxes[] = {{m_customers.from, "起始「客戶」無此客戶資料!"}, {m_customers.to, "結束「客戶」無此客戶資料!"}};
    const Rows& parties = partyList();
    for (const auto& b : boxes) {
        const QString typed = b.box->text().trimmed();
        if (typed.isEmpty())
            continue;
        bool found = false;
        for (int r = 0; r < parties.recordCount() && !found; ++r)
            found = textIs(parties.record(r)[0], typed) || textIs(parties.record(r)[1], typed);
        if (!found) {
            // The first unknown customer stops the check, and its box gets focus with its text
            // selected for retyping.
            msgBox(QString::fromUtf8(b.message), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
            b.box->setFocus();
            b.box->selectAll();
            return false;
        }
    }
    return true;
}

void QuotationListForm::print(bool preview)
{
    PrintDateFrom = m_dates.fromText();
    // The upper ends are seven 9s for the date, the width of the yyyMMdd dates the report prints
    // as ###/##/##, and ten z's for the customer code.
    PrintDateTo = m_dates.toText(QString(7, u'9'));
    PrintRangeFrom = m_customers.fromText();
    PrintRangeTo = m_customers.toText(QString(10, u'z'));
    // QuotationList's constructor reads QuotationListKind and the four ranges, so they are set
    // before printLayout creates it.
    QuotationListKind = m_kind;
    printLayout(std::make_unique<QuotationList>(), preview);
}

ClosedQuotationListForm::ClosedQuotationListForm()
    : QuotationListForm(kClosed)
{
}

OpenQuotationListForm::OpenQuotationListForm()
    : QuotationListForm(QStringLiteral("未成交明細表"))
{
}

QuotationList::QuotationList()
    : Report(QStringLiteral("rpt報價明細表"))
{
    // The kind is read once. It becomes the title and the header label, and it chooses the deal
    // filter in the query.
    const QString kind = QuotationListKind;
    setTitle(kind);
    // The parameters follow the placeholders: dates first, then the customer range. The inner join
    // leaves out any quotation whose customer has no 客戶資料 row. The open list counts a blank or
    // NULL deal flag as not closed.
    setQuery(QStringLiteral("SELECT 報價作業.報價單號, 報價作業.報價日期, 報價作業.客戶代號, 客戶資料.客戶簡稱, "
                            "報價作業.印件名稱, 報價作業.數量, 報價作業.成交單價, 報價作業.成交總價, 報價作業.聯絡電話 "
                            "FROM 客戶資料 INNER JOIN 報價作業 ON 客戶資料.客戶代號 = 報價作業.客戶代號 "
                            // Found by date; the customer range ("+": no index of its own) tested on them.
                            "WHERE 報價作業.報價日期 BETWEEN ? AND ? AND +報價作業.客戶代號 BETWEEN ? AND ? AND ")
                 + (kind == kClosed ? QStringLiteral("報價作業.成交 = 'Y' ")
                                    : QStringLiteral("(報價作業.成交 = 'N' OR 報價作業.成交 = '' OR 報價作業.成交 IS NULL) "))
                 + QStringLiteral("ORDER BY 報價作業.報價單號"),
             {PrintDateFrom, PrintDateTo, PrintRangeFrom, PrintRangeTo});
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 400, 1000);
    setDefaultFont(QStringLiteral("新細明體"), 10);

    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2130);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10710, 540).font(QStringLiteral("標楷體"), 20).alignCenter();
    head.label(QStringLiteral("lbl報表"), kind, 3510, 540, 3870, 540).font(QStringLiteral("標楷體"), 18).alignCenter();
    head.label(QStringLiteral("Label2"), QStringLiteral("頁　　次："), 8640, 1080, 1170, 300);
    head.field(QStringLiteral("txt頁次"), 9810, 1080, 990, 300).pageNumber();
    head.label(QStringLiteral("Label3"), QStringLiteral("報價日期："), 90, 1395, 1080, 300);
    head.field(QStringLiteral("txt報價日期_起"), 1170, 1395, 990, 300);
    head.label(QStringLiteral("Label4"), QStringLiteral("～"), 2160, 1395, 270, 300);
    head.field(QStringLiteral("txt報價日期_末"), 2430, 1395, 990, 300);
    head.label(QStringLiteral("Label5"), QStringLiteral("印表日期："), 8640, 1395, 1170, 300);
    head.field(QStringLiteral("txt印表日期"), 9810, 1395, 990, 300);
    head.hline(90, 1740, 10800);
    struct Column {
        const char* heading;
        const char* column;
        int left, width;
        bool right;
    };
    // Three columns are right aligned: quantity, deal price and deal total.
    const Column columns[] = {{"報價單號", "報價單號", 90, 1080, false},
                              {"日期", "報價日期", 1215, 630, false},
                              {"客　戶", "客戶簡稱", 1890, 1080, false},
                              {"印　　 件　　 名　　 稱", "印件名稱", 3015, 3420, false},
                              {"訂購數量", "數量", 6480, 900, true},
                              {"成交單價", "成交單價", 7425, 900, true},
                              {"成交總價", "成交總價", 8370, 900, true},
                              {"聯 絡 電 話", "聯絡電話", 9315, 1485, false}};
    ReportSection& d = detail();
    d.setHeight(360);
    // Headings are named Label6 onward, after the header labels Label2 .. Label5.
    int n = 6;
    for (const Column& c : columns) {
        const QString column = QString::fromUtf8(c.column);
        head.label(QStringLiteral("Label%1").arg(n++), QString::fromUtf8(c.heading), c.left, 1800, c.width, 270).alignCenter();
        head.hline(c.left, 2100, c.left + c.width);
        ReportControl& f = d.field(QStringLiteral("txt") + column, c.left, 45, c.width, 270).bind(column);
        if (c.right)
            f.alignRight();
    }
    // Quantity and deal total get thousands separators here. The deal price is formatted in
    // d.onFormat instead.
    d.control(QStringLiteral("txt數量")).format(QStringLiteral("#,##0"));
    d.control(QStringLiteral("txt成交總價")).format(QStringLiteral("#,##0"));
    d.hline(90, 345, 10800);
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt報價日期_起")).setText(formatText(PrintDateFrom, QStringLiteral("###/##/##")));
        control(QStringLiteral("txt報價日期_末")).setText(formatText(PrintDateTo, QStringLiteral("###/##/##")));
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
    d.onFormat = [this] {
        // The date is shown as month and day only. 1130215 formats to 113/02/15, and its last five
        // characters are 02/15.
        control(QStringLiteral("txt報價日期")).setText(formatText(text(QStringLiteral("報價日期")), QStringLiteral("###/##/##")).right(5));
        control(QStringLiteral("txt成交單價")).setText(FormatAmountText(text(QStringLiteral("成交單價"))));
    };

    ReportSection& foot = all.footer();
    foot.setHeight(480);
    foot.label(QStringLiteral("Label20"), QStringLiteral("合　　計："), 90, 90, 1080, 300);
    foot.field(QStringLiteral("txt筆數"), 1170, 90, 630, 300).count().alignCenter();
    foot.label(QStringLiteral("Label21"), QStringLiteral("件"), 1800, 90, 360, 300);
    // Adds 成交總價 over the printed rows and shows the sum under the deal-total column, next to the
    // row count.
    foot.field(QStringLiteral("Field1"), 7380, 90, 1890, 300).sum(QStringLiteral("成交總價")).format(QStringLiteral("#,##0")).alignRight();
    foot.hline(90, 435, 10800);
}

} // namespace quotations
