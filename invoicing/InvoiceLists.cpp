/*
 * Turns the criteria of the two invoice-list forms into the shared print parameters and builds the
 * list layout that reads them. checkCriteria rewrites both date boxes into the stored dashed form
 * before print runs. print then copies those dates into PrintDateFrom and PrintDateTo and the
 * customer or number ends into PrintRangeFrom and PrintRangeTo, filling an empty upper end with a
 * high sentinel. InvoiceList's constructor passes those four globals as its query parameters, so
 * both print methods set them before the report is made. The two kinds differ only in filtering,
 * ordering, column order and the void-mark hook.
 */
#include "invoicing/InvoiceLists.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "invoicing/InvoiceNumbers.h"
#include "lookups/Lookups.h"
#include "platform/Dialogs.h"

#include <QLineEdit>
#include <QRegularExpression>

using namespace platform;

namespace invoicing {

// Normalizes in steps: trim, split on '-' or '/', pad each part to 3, 2 and 2 digits, then require
// a real calendar day through IsInvoiceDate. Empty input gives a non-null empty string, which
// checkCriteria accepts as no date given. Every refusal gives a null QString().
QString NormalInvoiceDate(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return QStringLiteral("");
    QStringList parts = t.split(QRegularExpression(QStringLiteral("[-/]")));
    // An unsplit text must be six or seven digits, and padding to seven makes the year three
    // digits, e.g. "990315" -> "0990315" -> "099", "03", "15".
    if (parts.size() == 1) {
        static const QRegularExpression digits(QStringLiteral("^\\d{6,7}$"));
        if (!digits.match(t).hasMatch())
            return QString();
        const QString seven = t.rightJustified(7, u'0');
        parts = {seven.left(3), seven.mid(3, 2), seven.mid(5, 2)};
    }
    // Two or four parts, such as "99-03", are refused here.
    if (parts.size() != 3)
        return QString();
    const int widths[] = {3, 2, 2};
    for (int i = 0; i < 3; ++i) {
        static const QRegularExpression digits(QStringLiteral("^\\d+$"));
        // A part longer than its width is refused rather than cut, e.g. "099-003-15". A shorter
        // one is zero-padded, so "99-3-15" becomes "099-03-15".
        if (parts[i].size() > widths[i] || !digits.match(parts[i]).hasMatch())
            return QString();
        parts[i] = parts[i].rightJustified(widths[i], u'0');
    }
    const QString dashed = parts.join(u'-');
    // Shape alone is not enough: "099-02-30" survives the padding but IsInvoiceDate rejects it as
    // no real day.
    return IsInvoiceDate(dashed) ? dashed : QString();
}

InvoiceListForm::InvoiceListForm(const QString& name, const QString& caption)
    : ReportCriteriaForm(name, caption)
{
    setCloseCaptions(QStringLiteral("回前畫面"), QStringLiteral("離　　開"));
    m_dates = addDateRange({QStringLiteral("建檔日期"), QStringLiteral("建檔日期:"), QStringLiteral("「建檔日期」日期輸入錯誤!"),
                            DateKind::DashedDay});
}

// Checks the from box before the to box and stops at the first that fails, leaving focus and
// selection on it. Boxes that pass are rewritten in place, so the print step reads stored-form
// dates. An empty box passes, because its normal form is a non-null empty string.
bool InvoiceListForm::checkCriteria()
{
    for (QLineEdit* box : {m_dates.from, m_dates.to}) {
        const QString normal = NormalInvoiceDate(box->text());
        if (normal.isNull()) {
            msgBox(QStringLiteral("「建檔日期」日期輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
            box->setFocus();
            box->selectAll();
            return false;
        }
        box->setText(normal);
    }
    return true;
}

InvoiceListByCustomerForm::InvoiceListByCustomerForm()
    : InvoiceListForm(QStringLiteral("frm依客戶排發票明細"), QStringLiteral("依客戶排發票明細"))
{
    m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
}

void InvoiceListByCustomerForm::print(bool preview)
{
    // The globals are set before InvoiceList is constructed because its constructor hands them to
    // setQuery as parameters. Ten '9' and ten 'z' serve as high upper ends when a box is left
    // empty.
    PrintDateFrom = m_dates.fromText();
    PrintDateTo = m_dates.toText(QString(10, u'9'));
    PrintRangeFrom = m_customers.fromText();
    PrintRangeTo = m_customers.toText(QString(10, u'z'));
    printLayout(std::make_unique<InvoiceList>(InvoiceList::Kind::ByCustomer), preview);
}

InvoiceListByNumberForm::InvoiceListByNumberForm()
    : InvoiceListForm(QStringLiteral("frm依單號排發票明細"), QStringLiteral("依單號排發票明細"))
{
    m_numbers = addCodeRange({QStringLiteral("發票號碼"), QStringLiteral("發票號碼:"), 10, 10});
}

void InvoiceListByNumberForm::print(bool preview)
{
    // Same parameters as by customer, except that the range here compares invoice numbers.
    PrintDateFrom = m_dates.fromText();
    PrintDateTo = m_dates.toText(QString(10, u'9'));
    PrintRangeFrom = m_numbers.fromText();
    PrintRangeTo = m_numbers.toText(QString(10, u'z'));
    printLayout(std::make_unique<InvoiceList>(InvoiceList::Kind::ByNumber), preview);
}

InvoiceList::InvoiceList(Kind kind)
    : Report(kind == Kind::ByCustomer ? QStringLiteral("rpt依客戶排發票明細") : QStringLiteral("rpt依單號排發票明細"))
{
    const bool byCustomer = kind == Kind::ByCustomer;
    const QString title = byCustomer ? QStringLiteral("依客戶排發票明細表") : QStringLiteral("依單號排發票明細表");
    setTitle(title);
    // Both kinds select the same columns. By customer keeps only live invoices (作廢 = 'N') and
    // sorts by customer first. By number keeps voided ones too, so its footer sums depend on the
    // 計入 columns. The inner join drops invoices whose customer row is missing.
    setQuery(QStringLiteral("SELECT 發票列印作業.發票號碼, 發票列印作業.建檔日期, 發票列印作業.發票月份, 客戶資料.客戶簡稱, "
                            "發票列印作業.合計, 發票列印作業.稅額, 發票列印作業.總計, 發票列印作業.課稅別, 發票列印作業.作廢, "
                            // The sums are sales: a voided invoice is listed, marked, and left out of them.
                            "CASE WHEN 發票列印作業.作廢 = 'N' THEN 發票列印作業.合計 ELSE 0 END AS 計入合計, "
                            "CASE WHEN 發票列印作業.作廢 = 'N' THEN 發票列印作業.稅額 ELSE 0 END AS 計入稅額, "
                            "CASE WHEN 發票列印作業.作廢 = 'N' THEN 發票列印作業.總計 ELSE 0 END AS 計入總計 "
                            "FROM 發票列印作業 INNER JOIN 客戶資料 ON 發票列印作業.客戶代號 = 客戶資料.客戶代號 WHERE ")
                 // Found by date; the customer or number range ("+": no index of its own) tested on them.
                 + (byCustomer ? QStringLiteral("發票列印作業.作廢 = 'N' AND 發票列印作業.建檔日期 BETWEEN ? AND ? "
                                                "AND +發票列印作業.客戶代號 BETWEEN ? AND ? ORDER BY 發票列印作業.客戶代號, "
                                                "發票列印作業.發票月份, 發票列印作業.建檔日期, 發票列印作業.發票號碼")
                               : QStringLiteral("發票列印作業.建檔日期 BETWEEN ? AND ? AND +發票列印作業.發票號碼 BETWEEN ? AND ? "
                                                "ORDER BY 發票列印作業.發票月份, 發票列印作業.建檔日期, 發票列印作業.發票號碼")),
             {PrintDateFrom, PrintDateTo, PrintRangeFrom, PrintRangeTo});
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 1000);
    setPrintWidth(10815);
    setDefaultFont(QStringLiteral("新細明體"), 12);

    // One group spans the whole list, and repeatHeader prints the title block and column captions
    // again on each page.
    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2280);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10710, 540).font(QStringLiteral("標楷體"), 20).alignCenter();
    head.label(QStringLiteral("Label1"), title, 3600, 540, 3690, 540).font(QStringLiteral("標楷體"), 18).alignCenter();
    head.label(QStringLiteral("Label9"), QStringLiteral("頁　　次："), 8460, 1065, 1260, 360);
    head.field(QStringLiteral("txt頁次"), 9720, 1065, 810, 360).pageNumber();
    head.label(QStringLiteral("Label16"), QStringLiteral("建檔日期："), 90, 1425, 1260, 360).alignCenter();
    head.field(QStringLiteral("txt日期1"), 1350, 1425, 1080, 360).alignCenter();
    head.label(QStringLiteral("Label17"), QStringLiteral("～"), 2430, 1425, 360, 360).alignCenter();
    head.field(QStringLiteral("txt日期2"), 2790, 1425, 1080, 360).alignCenter();
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 8460, 1425, 1260, 360);
    head.field(QStringLiteral("txt印表日期"), 9720, 1425, 1080, 360);
    head.hline(90, 1815, 10800, QStringLiteral("Line4"));

    // Each entry gives a heading caption, the bound query column, a left edge, a width and an
    // alignment. The heading label, its underline and the detail field are all built from the same
    // entry, so they stay aligned.
    struct Column {
        const char* caption;
        const char* column;
        int left, width;
        TextAlign align;
    };
    const Column customer = {"客　戶", "客戶簡稱", 90, 1530, TextAlign::Left};
    const Column number = {"發票號碼", "發票號碼", 1665, 1530, TextAlign::Left};
    const Column date = {"建檔日期", "建檔日期", 3240, 1080, TextAlign::Center};
    const Column period = {"發票月份", "發票月份", 4365, 1080, TextAlign::Center};
    // The by-number layout puts number, date and period first and the customer fourth, at shifted
    // left edges. The five amount and flag columns pushed after them are common to both kinds.
    std::vector<Column> columns = byCustomer
        ? std::vector<Column>{customer, number, date, period}
        : std::vector<Column>{{"發票號碼", "發票號碼", 90, 1530, TextAlign::Left},
                              {"建檔日期", "建檔日期", 1665, 1080, TextAlign::Center},
                              {"發票月份", "發票月份", 2790, 1080, TextAlign::Center},
                              {"客　戶", "客戶簡稱", 3915, 1530, TextAlign::Left}};
    columns.push_back({"合　計", "合計", 5490, 1260, TextAlign::Right});
    columns.push_back({"稅　額", "稅額", 6795, 1170, TextAlign::Right});
    columns.push_back({"總　計", "總計", 8010, 1260, TextAlign::Right});
    columns.push_back({"課稅別", "課稅別", 9315, 810, TextAlign::Center});
    columns.push_back({"作廢", "作廢", 10170, 630, TextAlign::Center});

    ReportSection& d = detail();
    d.setHeight(465);
    // Heading labels are numbered from Label20 upward, apart from the fixed labels named above.
    int n = 20;
    for (const Column& c : columns) {
        const QString column = QString::fromUtf8(c.column);
        head.label(QStringLiteral("Label%1").arg(n++), QString::fromUtf8(c.caption), c.left, 1905, c.width, 360).alignCenter();
        head.hline(c.left, 2265, c.left + c.width);
        // Only the invoice-number field of the by-number layout sits at 90; every other detail
        // field sits at 75.
        const int top = (!byCustomer && column == u"發票號碼") ? 90 : 75;
        ReportControl& f = d.field(QStringLiteral("txt") + column, c.left, top, c.width, 360).bind(column).align(c.align);
        // The right-aligned columns are the three amounts, shown with thousands separators.
        if (c.align == TextAlign::Right)
            f.format(QStringLiteral("#,##0"));
    }
    d.hline(90, 450, 10800);
    // At format time the page header takes the company name, the shared date range and
    // RocTodayText().
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt日期1")).setText(PrintDateFrom);
        control(QStringLiteral("txt日期2")).setText(PrintDateTo);
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
    // Only the by-number query can return voided rows, so only it gets this hook. The hook blanks
    // the 作廢 field for a live invoice ("N") and binds it to the column again for any other value.
    if (!byCustomer)
        d.onFormat = [this] {
            ReportControl& voided = control(QStringLiteral("txt作廢"));
            if (text(QStringLiteral("作廢")) == u"N")
                voided.setText(QString());
            else
                voided.bind(QStringLiteral("作廢"));
        };

    ReportSection& foot = all.footer();
    foot.setHeight(615);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 360);
    // The count covers every listed row, voided ones included. The sums below read the 計入 columns,
    // where a voided invoice contributes 0.
    foot.field(QStringLiteral("txt筆數"), 1350, 90, 810, 360).count().alignCenter();
    foot.label(QStringLiteral("Label18"), QStringLiteral("件"), 2160, 90, 360, 360).alignCenter();
    const struct {
        const char* name;
        const char* column;
        int left, width;
    } sums[] = {{"Field1", "計入合計", 5490, 1260}, {"Field2", "計入稅額", 6795, 1170}, {"Field3", "計入總計", 8010, 1260}};
    for (const auto& s : sums)
        foot.field(QString::fromUtf8(s.name), s.left, 75, s.width, 360)
            .sum(QString::fromUtf8(s.column))
            .format(QStringLiteral("#,##0"))
            .fontSize(14)
            .alignRight();
    foot.hline(90, 540, 10800);
}

} // namespace invoicing
