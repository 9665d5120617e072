/*
 * Builds the printed quotation sheet and prints chosen quotations on it. QuotationPrintRows writes
 * each chosen quotation's lines into a work table, renumbered and padded with empty rows to a
 * multiple of 15, and reads them back through the view 報價單. PrintQuotation hands those rows to a
 * QuotationSheet and to the shared print routine. The sheet's detail handler depends on that
 * padding: it treats every fifteenth row of the whole run as a page end and grows that row's band
 * to hold the totals block. It numbers each quotation's pages from m_quotationStart, which is
 * reset at report start.
 */
#include "quotations/QuotationSheet.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/Forms.h"

using namespace platform;

namespace quotations {

namespace {

// Must match the padding in QuotationPrintRows. The format handler finds page ends by counting
// rows across the whole run, and those line up with each quotation's pages only because every
// quotation fills a whole multiple of this count.
constexpr int kRowsPerPage = 15;
constexpr int kRowHeight = 420;    // lbl_D
// Band height for a page's last row, tall enough for the totals block the detail band draws from
// 435 down to the signature row ending at 4680; every other row gets kRowHeight, the height of one
// line.
constexpr int kTotalsHeight = 4770; // lbl_PF
const QString kHeadingFont = QStringLiteral("標楷體");

// Positions of the view 報價單.
enum Position {
    pNo = 0, pDate = 1, pCustomer = 3, pItem = 4, pSize = 5, pOrdered = 6, pDealPrice = 7, pPhone = 9, pFax = 10,
    pContent = 13, pDimensions = 14, pQuantity = 15, pUnit = 16, pPrice = 17, pAmount = 18, pRemark = 19,
    pSum = 20, pTax = 21, pTotal = 22,
};

// Rounds to a whole number before grouping: "12345.6" prints "12,346".
QString wholeAmount(const QString& text)
{
    return formatNumber(Val(text).rounded(0), QStringLiteral("###,###,##0"));
}

} // namespace

QuotationSheet::QuotationSheet()
    : Report(QStringLiteral("rpt報價單"))
{
    setTitle(QStringLiteral("報價單"));
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 0, 400, 400);
    setPrintWidth(10800);
    setDefaultFont(QStringLiteral("新細明體"), 12);

    ReportSection& head = pageHeader();
    head.setHeight(3885);
    head.field(QStringLiteral("fld公司名稱"), 90, 0, 10710, 540).font(kHeadingFont, 22).alignCenter();
    head.field(QStringLiteral("fld公司地址"), 90, 540, 10710, 270).fontSize(10).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("報  價  單"), 4140, 900, 2610, 540).font(kHeadingFont, 18).alignCenter();
    head.label(QStringLiteral("Label2"), QStringLiteral("頁　　次："), 8280, 1305, 1260, 360);
    head.field(QStringLiteral("fld頁數"), 9540, 1305, 1260, 360);
    head.label(QStringLiteral("Label3"), QStringLiteral("客戶："), 90, 1665, 1080, 360).fontSize(14);
    // The customer's name ends short of "報價日期：".
    head.field(QStringLiteral("fld客戶名稱"), 990, 1620, 7200, 360).fontSize(16).bind(pCustomer);
    head.label(QStringLiteral("Label4"), QStringLiteral("報價日期："), 8280, 1665, 1260, 360);
    head.field(QStringLiteral("fld報價日期"), 9540, 1665, 1260, 360).bind(pDate).format(QStringLiteral("###/##/##"));
    struct Pair {
        const char* caption;
        const char* field;
        int left, top, position;
    };
    const Pair pairs[] = {
        {"印件名稱", "fld印件名稱", 90, 2130, pItem},   {"訂購數量", "fld訂購數量", 6930, 2130, pOrdered},
        {"成品規格", "fld成品規格", 90, 2565, pSize},   {"報價單號", "fld報價單號", 6930, 2565, pNo},
        {"聯絡電話", "fld聯絡電話", 90, 3015, pPhone},  {"傳真電話", "fld傳真電話", 6930, 3015, pFax},
    };
    // Label1 to Label4 are already taken, so the pair captions continue as Label5 to Label10 and
    // the column headings as Label11 to Label16.
    int n = 5;
    for (const Pair& p : pairs) {
        const bool left = p.left == 90;
        // Captions and values keep clear of the box's rules.
        head.label(QStringLiteral("Label%1").arg(n++), QString::fromUtf8(p.caption), p.left + 45, p.top, 1215, 345).fontSize(14);
        // Left values run from 1440 to 6885, just short of the right caption at 6930; right values
        // run from 8280 to 10755, inside the box edge at 10800.
        head.field(QString::fromUtf8(p.field), left ? 1440 : 8280, p.top, left ? 5445 : 2475, 345).fontSize(14).bind(p.position);
    }
    // The rules at 2520 and 2970 split the box into three rows, and the uprights at 1350, 6930 and
    // 8190 give each value a caption cell. Captions at p.left + 45 with width 1215 fill 135–1350
    // and 6975–8190.
    head.box(90, 2070, 10710, 1350);
    head.hline(90, 2520, 10800);
    head.hline(90, 2970, 10800);
    for (int x : {1350, 6930, 8190})
        head.vline(x, 2070, 3420);
    head.vline(90, 3420, 4050);
    head.vline(10800, 3420, 4050);
    struct Heading {
        const char* text;
        int left, width;
    };
    const Heading headings[] = {{"內　　　　　　　　　容", 90, 4230}, {"項　　　目", 4365, 1800}, {"數　量", 6210, 1260},
                                {"單位", 7515, 630},                 {"單　價", 8190, 1260},    {"金　額", 9495, 1305}};
    for (const Heading& h : headings) {
        head.label(QStringLiteral("Label%1").arg(n++), QString::fromUtf8(h.text), h.left, 3510, h.width, 360).alignCenter();
        head.hline(h.left, 3870, h.left + h.width);
    }

    ReportSection& d = detail();
    d.setHeight(kRowHeight);
    // Each cell ends short of the next one.
    d.field(QStringLiteral("fld內容"), 180, 45, 4095, 270).bind(pContent);
    d.field(QStringLiteral("fld規格"), 4365, 45, 1755, 270).bind(pDimensions);
    // Quantity, unit price and amount are left unbound; the format handler fills them through
    // FormatAmountText.
    d.field(QStringLiteral("fld數量"), 6210, 45, 1260, 270).alignRight();
    d.field(QStringLiteral("fld單位"), 7515, 45, 630, 270).bind(pUnit).alignCenter();
    d.field(QStringLiteral("fld單價"), 8190, 45, 1230, 270).alignRight();
    d.field(QStringLiteral("fld金額"), 9495, 45, 1260, 270).alignRight();
    d.vline(90, 0, 450);
    d.vline(10800, 0, 450);
    // The row's own under-rule is named so the format handler can hide it on a page's last row,
    // where the totals block's rule at 435 follows instead.
    d.hline(90, 375, 10800, QStringLiteral("line"));
    // The totals block, printed under the fifteenth row of a page.
    d.hline(90, 435, 10800);
    d.vline(90, 450, 3870);
    d.vline(10800, 450, 3870);
    d.label(QStringLiteral("lbl備註"), QStringLiteral("備        註："), 180, 540, 1260, 360);
    d.field(QStringLiteral("fld備註"), 1440, 540, 9315, 2340).bind(pRemark).multiLine();
    d.hline(90, 2970, 10800);
    d.label(QStringLiteral("lbl總金額"), QStringLiteral("總金額："), 180, 3255, 1200, 360).fontSize(14);
    // The largest total ends short of "單價："; the deal price follows the caption on its line, in
    // its size, clear of it and of the 金額 box: a calculated price of three decimals prints whole.
    d.field(QStringLiteral("fld總計"), 1346, 3189, 4190, 425).fontSize(18);
    d.label(QStringLiteral("lbl單價"), QStringLiteral("單價："), 5700, 3255, 720, 360);
    d.field(QStringLiteral("fld成交單價"), 6480, 3255, 1480, 360).bind(pDealPrice);
    d.vline(8010, 2970, 3870);
    d.vline(8730, 2970, 3870);
    d.hline(8010, 3420, 10800);
    d.label(QStringLiteral("lbl金額"), QStringLiteral("金額"), 8010, 3060, 720, 270).alignCenter();
    d.label(QStringLiteral("lblNT1"), QStringLiteral("NT$"), 8775, 3060, 495, 270);
    d.field(QStringLiteral("fld合計"), 9315, 3030, 1440, 360).fontSize(14).alignRight();
    d.label(QStringLiteral("lbl稅額"), QStringLiteral("稅額"), 8010, 3495, 720, 270).alignCenter();
    d.label(QStringLiteral("lblNT2"), QStringLiteral("NT$"), 8775, 3495, 495, 270);
    d.field(QStringLiteral("fld稅額"), 9315, 3465, 1440, 375).fontSize(14).alignRight();
    d.hline(90, 3870, 10800);
    d.hline(90, 4140, 10800);
    d.hline(90, 4680, 10800);
    // The signature row has six cells: each captioned cell (主管, 審核, 業務) is followed by an empty
    // one.
    for (int x : {90, 1260, 3690, 4860, 7290, 8460, 10800})
        d.vline(x, 4140, 4680);
    d.label(QStringLiteral("lbl主管"), QStringLiteral("主     管"), 90, 4230, 1170, 360).alignCenter();
    d.label(QStringLiteral("lbl審核"), QStringLiteral("審     核"), 3690, 4230, 1170, 360).alignCenter();
    d.label(QStringLiteral("lbl業務"), QStringLiteral("業     務"), 7290, 4230, 1170, 360).alignCenter();

    // Reset on each run, so a second run of the same sheet does not number pages from the last
    // quotation's start.
    onReportStart = [this] { m_quotationStart = 0; };
    d.onFormat = [this] {
        const int r = rowIndex();
        const int k = r + 1;
        const QString number = text(pNo);
        // The first row of the data, or any row whose number differs from the row before it,
        // starts a quotation.
        if (r == 0 || text(pNo, r - 1) != number)
            m_quotationStart = r;
        // Uses the 1-based index over the whole run. Because every quotation is padded to whole
        // pages, k = 15, 30, 45 ... are exactly the quotations' page ends.
        const bool pageEnd = k % kRowsPerPage == 0;
        ReportSection& band = detail();
        // The height is chosen per row, so only page-end rows have room for the totals block laid
        // out under the line.
        band.setHeight(pageEnd ? kTotalsHeight : kRowHeight);
        control(QStringLiteral("fld公司名稱")).setText(CompanyName);
        control(QStringLiteral("fld公司地址")).setText(CompanyAddress + QStringLiteral("　TEL：") + CompanyPhone
                                                       + QStringLiteral("　FAX：") + CompanyFax);
        // Example: a quotation of 20 lines fills rows 0–29 and the next starts at row 30. Row 15
        // prints (15 − 0) / 15 + 1 = 2, and row 44 prints (44 − 30) / 15 + 1 = 1.
        control(QStringLiteral("fld頁數")).setText(QString::number((r - m_quotationStart) / kRowsPerPage + 1));
        control(QStringLiteral("fld數量")).setText(FormatAmountText(text(pQuantity)));
        control(QStringLiteral("fld單價")).setText(FormatAmountText(text(pPrice)));
        control(QStringLiteral("fld金額")).setText(FormatAmountText(text(pAmount)));
        // A page end carries the real totals only on the quotation's last page. The next row is
        // read only when one exists, and it must carry another number.
        const bool continues = pageEnd && !endOfData() && text(pNo, r + 1) == number;
        if (continues) {
            control(QStringLiteral("fld合計")).setText(QStringLiteral("***********"));
            control(QStringLiteral("fld稅額")).setText(QStringLiteral("***********"));
            control(QStringLiteral("fld總計")).setText(QStringLiteral("接  下  頁"));
        } else {
            // The totals are set on every row but appear only on page ends; they come from the
            // view's sum, tax and total columns, rounded to whole numbers.
            control(QStringLiteral("fld合計")).setText(wholeAmount(text(pSum)));
            control(QStringLiteral("fld稅額")).setText(wholeAmount(text(pTax)));
            control(QStringLiteral("fld總計")).setText(QStringLiteral("NT$ ") + wholeAmount(text(pTotal)) + QStringLiteral(" 元整"));
        }
        control(QStringLiteral("line")).setVisible(!pageEnd);
        // Every page end except the run's last breaks the page, so each quotation also begins on a
        // fresh page.
        if (pageEnd && !endOfData())
            band.breakPageAfterThis();
    };
}

ReportRows QuotationPrintRows(const QuotationSelection& selection)
{
    // The work steps and the final read share this clause and the same parameters: one value for a
    // single number, two for a range.
    const QString where = selection.range ? QStringLiteral(" WHERE 報價單號 BETWEEN ? AND ?") : QStringLiteral(" WHERE 報價單號 = ?");
    QVariantList params{selection.from};
    if (selection.range)
        params << selection.to;
    return core::PrivateWorkRows(
        [&](Connection& c) {
            // Rows another program may have left of these quotations are not this print's.
            c.execute(QStringLiteral("DELETE FROM 報價明細報表") + where, params);
            // Only numbers found in 報價作業 get work rows, taken in number order.
            const Rows chosen
                = c.select(QStringLiteral("SELECT 報價單號 FROM 報價作業") + where + QStringLiteral(" ORDER BY 報價單號"), params);
            for (int q = 0; q < chosen.recordCount(); ++q) {
                const QString number = chosen.text(0, q);
                const Rows lines = c.select(QStringLiteral("SELECT 代號, 內容, 規格, 數量, 單位, 單價, 金額 FROM 報價明細 "
                                                           "WHERE 報價單號 = ? ORDER BY 序"),
                                            {number});
                // 序 is renumbered 1, 2, 3 ... in stored 序 order, so the filler rows can continue
                // the count without a clash.
                int n = 0;
                for (int l = 0; l < lines.recordCount(); ++l) {
                    QVariantList values{number, ++n};
                    // The seven selected columns are copied as text, in the order of the INSERT's
                    // columns after 報價單號 and 序.
                    for (int col = 0; col < 7; ++col)
                        values << lines.text(col, l);
                    c.execute(QStringLiteral("INSERT INTO 報價明細報表 (報價單號, 序, 代號, 內容, 規格, 數量, 單位, 單價, 金額) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              values);
                }
                // Empty rows up to whole pages (one page for a quotation without lines).
                const int filler = n == 0 ? kRowsPerPage : (kRowsPerPage - n % kRowsPerPage) % kRowsPerPage;
                // Example: n = 20 gives (15 − 5) % 15 = 10 filler rows, 30 in all; n = 15 gives
                // none; n = 0 gives 15. Filler rows carry only the number and the next 序.
                for (int i = 0; i < filler; ++i)
                    c.execute(QStringLiteral("INSERT INTO 報價明細報表 (報價單號, 序) VALUES (?, ?)"), {number, ++n});
            }
        },
        QStringLiteral("SELECT * FROM 報價單") + where + QStringLiteral(" ORDER BY 報價單號, 序"), params);
}

PrintResult PrintQuotation(const QuotationSelection& selection, bool preview, QWidget* parent)
{
    ReportRows rows;
    try {
        // The wait cursor lives inside the try block, so it is gone before any error box appears.
        WaitCursor wait;
        rows = QuotationPrintRows(selection);
    } catch (const DbError& e) {
        // A failure while building the rows is reported here, and no sheet is made or printed.
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("印表錯誤"));
        return PrintResult::Failed;
    }
    auto sheet = std::make_unique<QuotationSheet>();
    sheet->setData(std::move(rows));
    PrintOptions options = core::DocumentPrintOptions();
    options.errorIcon = MsgIcon::Information;
    // Runs on its own connection when the print is about to run. If 公司基本資料 has no row, it throws a
    // DbError carrying the message.
    options.beforeRun = [] {
        Connection c;
        if (c.count(QStringLiteral("SELECT * FROM 公司基本資料")) == 0)
            throw DbError(QStringLiteral("公司基本資料沒有任何資料!"));
    };
    // A preview when asked; otherwise the printer dialog comes first.
    return core::printReport(std::move(sheet), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, options,
                             parent);
}

} // namespace quotations
