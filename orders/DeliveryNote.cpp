/*
 * Prints delivery notes. DeliveryNoteRows copies the chosen orders' lines into 明細作業報表, renumbered
 * from 1 and padded with blank rows to whole notes of seven, then reads them back through 送貨單 with
 * the same order filter. DeliveryNoteReport lays out each row; on every seventh row of an order it
 * grows the row to carry the totals block and breaks the page. PrintDeliveryNotes ties these
 * together: it sets ContinuousPaper and SecondReportLayout, which the report reads when it starts,
 * builds the rows, and shows a DbError in a message box instead of printing.
 */
#include "orders/DeliveryNote.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/Forms.h"

using namespace platform;

namespace orders {

namespace {

// A note holds seven lines. DeliveryNoteRows pads each order to a multiple of this, and the detail
// ends a note on each 序 that is a multiple of it, so both depend on the same value.
constexpr int kLinesPerNote = 7;
// The seventh row of a note carries the totals block and the two-line remark under it.
constexpr int kLastRowHeight = 2070;
// The column rules of the lines: room for the longest quantity, price and amount beside 品名.
constexpr int kQuantityRule = 7245, kPriceRule = 8580, kAmountRule = 9690;

// Positions of the rows of 送貨單.
enum Pos {
    // Indices into a row of 送貨單, read with text(). They must follow that result's column order,
    // from 訂單單號 at 0 to kNote at 20, which fills lbl說明.
    kNo = 0, kDate, kName, kName2, kTaxId, kPhone, kAddress, kCustomerRef, kInvoice, kItem, kProduct, kQuantity,
    kUnit, kPrice, kAmount, kSeq, kRemark, kSum, kTax, kTotal, kNote
};

// A quantity, price or amount as the note prints it; a text that comes out as "0" is empty.
QString amountCell(const QString& text, const QString& after = QString())
{
    QString shown;
    try {
        // A text that FormatAmountText rejects with std::invalid_argument is printed unchanged.
        shown = FormatAmountText(text);
    } catch (const std::invalid_argument&) {
        shown = text;
    }
    shown += after;
    // The test is made on the result with the suffix already appended.
    return shown == u"0" ? QString() : shown;
}

} // namespace

DeliveryNoteReport::DeliveryNoteReport() : Report(QStringLiteral("rpt送貨單_xp"))
{
    setTitle(QStringLiteral("送貨明細表"));
    setDefaultFont(QStringLiteral("新細明體"), 11);
    setPrintWidth(10800);

    ReportSection& head = pageHeader();
    head.setHeight(3330);
    head.field(QStringLiteral("fld公司名稱"), 90, 0, 10710, 540).font(QStringLiteral("標楷體"), 20, true).alignCenter();
    head.field(QStringLiteral("fld公司地址"), 90, 540, 10710, 270).alignCenter();
    head.label(QStringLiteral("報價單"), QStringLiteral("送貨明細表"), 4320, 900, 2250, 450)
        .font(QStringLiteral("標楷體"), 16, true).alignCenter();
    struct Pair {
        const char* label;
        const char* caption;
        int labelLeft;
        int top;
        const char* field;
        int fieldLeft;
        int fieldTop;
        int width;
        int height;
    };
    const Pair pairs[] = {
        {"Label39", "送貨單號：", 180, 1620, "fld訂單單號", 1260, 1575, 2250, 315},
        {"Label13", "送貨日期：", 4230, 1620, "fld訂單日期", 5310, 1620, 1545, 270},
        {"Label50", "頁　　次：", 7830, 1620, "fld頁次", 8910, 1620, 1170, 270},
        {"Label18", "客戶名稱：", 180, 2025, "fld客戶全銜", 1260, 1995, 6480, 315},
        {"Label35", "統一編號：", 7830, 2025, "fld統一編號", 8910, 2025, 1845, 270},
        {"Label20", "送貨地址：", 180, 2295, "fld送貨地址", 1260, 2295, 6480, 270},
        {"Label16", "聯絡電話：", 7830, 2295, "fld聯絡電話", 8910, 2295, 1845, 270},
        {"Label14", "客戶單號：", 180, 2575, "fld客戶單號", 1260, 2575, 3060, 270},
        {"Label17", "發票號碼：", 7830, 2575, "fld發票號碼", 8910, 2575, 1845, 270},
    };
    for (const Pair& p : pairs) {
        head.label(QString::fromUtf8(p.label), QString::fromUtf8(p.caption), p.labelLeft, p.top, 1170, 270);
        head.field(QString::fromUtf8(p.field), p.fieldLeft, p.fieldTop, p.width, p.height);
    }
    // Twenty characters of invoice numbers fit inside the frame in a smaller size.
    head.control(QStringLiteral("fld發票號碼")).fontSize(10);
    const struct {
        const char* name;
        const char* caption;
        int left;
        int width;
    } headings[] = {{"Field2", "項　目", 90, 1260},             {"Field1", "品　　　　　　　　名", 1350, kQuantityRule - 1350},
                    {"Field3", "數　量", kQuantityRule, kPriceRule - kQuantityRule},
                    {"Field5", "單　價", kPriceRule, kAmountRule - kPriceRule},
                    {"Field6", "金　額", kAmountRule, 10800 - kAmountRule}};
    for (const auto& h : headings)
        head.label(QString::fromUtf8(h.name), QString::fromUtf8(h.caption), h.left, 2970, h.width, 270).alignCenter();
    // Frames the customer block. The rules at 2880 and 3240 bound the column heading row, and the
    // vertical rules through it stand at the same x as the detail's column rules.
    head.box(90, 1890, 10710, 1440);
    head.hline(90, 2880, 10800);
    head.hline(90, 3240, 10800);
    for (int x : {1350, kQuantityRule, kPriceRule, kAmountRule})
        head.vline(x, 2880, 3330);
    pageFooter().setHeight(0);

    ReportSection& d = detail();
    d.setHeight(315);
    // Every cell keeps clear of the rules on both sides.
    d.field(QStringLiteral("fld規格"), 135, 45, 1170, 270);
    // Each cell starts 45 right of its left rule and is 90 narrower than the gap, leaving 45 on
    // each side. For example, fld數量 runs from 7290 to 8535, 45 short of the rule at 8580.
    d.field(QStringLiteral("fld品名"), 1395, 45, kQuantityRule - 45 - 1395, 270);
    d.field(QStringLiteral("fld數量"), kQuantityRule + 45, 45, kPriceRule - kQuantityRule - 90, 270).alignRight();
    d.field(QStringLiteral("fld單價"), kPriceRule + 45, 45, kAmountRule - kPriceRule - 90, 270).alignRight();
    d.field(QStringLiteral("fld金額"), kAmountRule + 45, 45, 10800 - kAmountRule - 90, 270).alignRight();
    // The rules reach 360, past the 315 of an ordinary row, so on a note's seventh row they meet
    // the top of the totals box at 360.
    for (int x : {90, 1350, kQuantityRule, kPriceRule, kAmountRule, 10800})
        d.vline(x, 0, 360);
    // The totals block of a note's seventh row.
    d.box(90, 360, 10710, 1080);
    d.hline(7560, 720, 10800);
    d.hline(7560, 1080, 10800);
    for (int x : {450, 4860, 5220, 7560, 8820})
        d.vline(x, 360, 1440);
    d.label(QStringLiteral("Label43"), QStringLiteral("備"), 90, 495, 360, 270).alignCenter();
    d.label(QStringLiteral("Label44"), QStringLiteral("註"), 90, 1125, 360, 270).alignCenter();
    d.field(QStringLiteral("fld備註"), 540, 450, 4275, 990).multiLine();
    const char* sign[] = {"Label47", "Label51", "Label48", "Label52"};
    const char* signText[] = {"客", "戶", "簽", "章"};
    for (int i = 0; i < 4; ++i)
        d.label(QString::fromUtf8(sign[i]), QString::fromUtf8(signText[i]), 4860, 390 + 270 * i, 360, 270).alignCenter();
    const char* totalLabels[] = {"Label24", "Label25", "Label42"};
    const char* totalTexts[] = {"合　　計", "營  業  稅", "總　　計"};
    const char* currency[] = {"Label53", "Label54", "Label55"};
    const char* totals[] = {"fld合計", "fld稅額", "fld總計"};
    const int labelTops[] = {450, 810, 1180};
    const int fieldTops[] = {440, 800, 1160};
    for (int i = 0; i < 3; ++i) {
        d.label(QString::fromUtf8(totalLabels[i]), QString::fromUtf8(totalTexts[i]), 7560, labelTops[i], 1260, 270)
            .alignCenter();
        d.label(QString::fromUtf8(currency[i]), QStringLiteral("NT$"), 8865, labelTops[i], 585, 270);
        // The value starts where its "NT$" ends, so that a long total never runs under it.
        d.field(QString::fromUtf8(totals[i]), 9450, fieldTops[i], 1305, 315).alignRight();
    }
    // The delivery-note remark: two lines (the rest cut with a mark).
    d.label(QStringLiteral("lbl說明"),
            QStringLiteral("第一聯：公司（白）　　　第二聯：客戶留存（紅）　　　第三聯：會計（黃）"), 90, 1530, 10710, 540)
        .multiLine();

    // The paper and the amount columns are set at report start from ContinuousPaper and
    // SecondReportLayout, which PrintDeliveryNotes assigns before it builds the report.
    onReportStart = [this] {
        PageSetup& page = pageSetup();
        page.orientation = Orientation::Portrait;
        if (ContinuousPaper)
            page.setCustomPaper(12240, 7920);
        else
            page.setPaperSize(PaperPrinterDefault);
        page.setMargins(400, 400, 200, 0);
        // With SecondReportLayout set, prices, amounts and the three totals are hidden, while
        // quantities still print.
        const bool amounts = !SecondReportLayout;
        for (const char* name : {"fld單價", "fld金額", "fld合計", "fld稅額", "fld總計"})
            control(QString::fromUtf8(name)).setVisible(amounts);
    };

    d.onFormat = [this] {
        ReportSection& d = detail();
        const int r = rowIndex();
        // Row r is the n-th of its order (序); every seventh ends a note, with its totals block.
        const int seq = static_cast<int>(Val(text(kSeq)).toLongLong());
        const int inOrder = seq > 0 ? seq : r + 1;
        // 序 7 and 序 14 end notes. 序 9 gives page (9 - 1) / 7 + 1 = 2 on the page number line
        // below.
        const bool lastOfNote = inOrder % kLinesPerNote == 0;
        d.setHeight(lastOfNote ? kLastRowHeight : 315);

        control(QStringLiteral("fld公司名稱")).setText(CompanyName);
        control(QStringLiteral("fld公司地址"))
            .setText(CompanyAddress + QStringLiteral("　TEL：") + CompanyPhone + QStringLiteral("　FAX：") + CompanyFax);
        control(QStringLiteral("fld訂單單號")).setText(text(kNo));
        control(QStringLiteral("fld訂單日期")).setText(formatText(text(kDate), QStringLiteral("###/##/##")));
        control(QStringLiteral("fld客戶全銜")).setText(text(kName) + QStringLiteral("  ") + text(kName2));
        control(QStringLiteral("fld統一編號")).setText(text(kTaxId));
        control(QStringLiteral("fld聯絡電話")).setText(text(kPhone));
        control(QStringLiteral("fld送貨地址")).setText(text(kAddress));
        control(QStringLiteral("fld客戶單號")).setText(text(kCustomerRef));
        control(QStringLiteral("fld發票號碼")).setText(text(kInvoice));
        control(QStringLiteral("fld頁次")).setText(QString::number((inOrder - 1) / kLinesPerNote + 1));

        control(QStringLiteral("fld規格")).setText(text(kItem));
        control(QStringLiteral("fld品名")).setText(text(kProduct));
        control(QStringLiteral("fld數量")).setText(amountCell(text(kQuantity), text(kUnit)));
        control(QStringLiteral("fld單價")).setText(amountCell(text(kPrice)));
        control(QStringLiteral("fld金額")).setText(amountCell(text(kAmount)));
        control(QStringLiteral("fld備註")).setText(text(kRemark));
        control(QStringLiteral("lbl說明")).setText(text(kNote));

        // A note's last row continues when the next row belongs to the same order, and row r + 1
        // is read only while endOfData() is false. For an order of 10 lines padded to 14, the row
        // with 序 7 shows asterisks and 接 下 頁, and the row with 序 14 shows the totals.
        const bool continues = lastOfNote && !endOfData() && text(kNo, r + 1) == text(kNo);
        const QString totalsPattern = QStringLiteral("###,###,##0");
        control(QStringLiteral("fld合計")).setText(continues ? QStringLiteral("*********") : formatText(text(kSum), totalsPattern));
        control(QStringLiteral("fld稅額")).setText(continues ? QStringLiteral("*********") : formatText(text(kTax), totalsPattern));
        control(QStringLiteral("fld總計")).setText(continues ? QStringLiteral("接 下 頁") : formatText(text(kTotal), totalsPattern));
        // Each note is a page of its own; the last one ends the report.
        if (lastOfNote && !endOfData())
            d.breakPageAfterThis();
    };
}

ReportRows DeliveryNoteRows(const DeliveryNoteChoice& choice)
{
    // A single choice matches one trimmed number; otherwise from and to bound an inclusive
    // BETWEEN. The same where and params serve both the order read and the final 送貨單 read.
    const QString where = choice.single ? QStringLiteral("WHERE 訂單單號 = ?") : QStringLiteral("WHERE 訂單單號 BETWEEN ? AND ?");
    QVariantList params;
    if (choice.single)
        params << choice.number.trimmed();
    else
        params << choice.from.trimmed() << choice.to.trimmed();
    // Handed to core::PrivateWorkRows together with its select. It empties 明細作業報表 first, so only
    // the chosen orders' rows are there when the select reads it.
    auto fill = [&](Connection& c) {
        c.execute(QStringLiteral("DELETE FROM 明細作業報表"));
        const Rows orders = c.select(QStringLiteral("SELECT 訂單單號 FROM 訂單作業 ") + where + QStringLiteral(" ORDER BY 訂單單號"), params);
        const QString insert = QStringLiteral("INSERT INTO 明細作業報表 (訂單單號, 序, 規格, 品名, 數量, 單位, 單價, 金額, 備註) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int o = 0; o < orders.recordCount(); ++o) {
            const QString number = orders.text(0, o);
            const Rows lines = c.select(QStringLiteral("SELECT 規格, 品名, 數量, 單位, 單價, 金額, 備註 FROM 明細作業 "
                                                       "WHERE 訂單單號 = ? ORDER BY 序"),
                                        {orders.value(0, o)});
            int n = 0;
            for (int l = 0; l < lines.recordCount(); ++l) {
                // 序 is renumbered 1, 2, ... in the stored 序 order, so gaps in the stored numbering
                // do not shift where notes end.
                QVariantList values{number, ++n};
                // The seven texts follow the select's column order, which matches the insert's
                // columns after 訂單單號 and 序.
                for (int f = 0; f < 7; ++f)
                    values << lines.text(f, l);
                c.execute(insert, values);
            }
            // Whole notes: empty rows up to the next multiple of seven (seven for an order without lines).
            const int filled = n == 0 ? kLinesPerNote : (n + kLinesPerNote - 1) / kLinesPerNote * kLinesPerNote;
            while (n < filled)
                c.execute(QStringLiteral("INSERT INTO 明細作業報表 (訂單單號, 序) VALUES (?, ?)"), {number, ++n});
        }
    };
    // Rows come back from 送貨單 under the same filter, ordered by number and 序. The detail's
    // seventh-row and next-row tests rely on that order.
    return core::PrivateWorkRows(fill, QStringLiteral("SELECT * FROM 送貨單 ") + where + QStringLiteral(" ORDER BY 訂單單號, 序"),
                                 params);
}

PrintResult PrintDeliveryNotes(const DeliveryNoteChoice& choice, bool preview, QWidget* parent)
{
    // Both are set before the rows and the layout exist, because the layout reads them when it
    // starts.
    ContinuousPaper = choice.continuousPaper;
    SecondReportLayout = choice.withoutAmounts;
    PrintOptions options = core::DocumentPrintOptions();
    options.errorIcon = MsgIcon::Information;
    // The notes carry the company's heading: without its row nothing is printed.
    options.beforeRun = [] {
        Connection c;
        if (c.count(QStringLiteral("SELECT * FROM 公司基本資料")) == 0)
            throw DbError(QStringLiteral("公司基本資料沒有任何資料!"));
    };
    ReportRows rows;
    try {
        // The wait cursor lasts only while the rows are built. A DbError from DeliveryNoteRows is
        // shown with the icon and title used for print errors, and nothing is printed.
        WaitCursor wait;
        rows = DeliveryNoteRows(choice);
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, options.errorIcon, options.errorTitle);
        return PrintResult::Failed;
    }
    auto layout = std::make_unique<DeliveryNoteReport>();
    layout->setData(std::move(rows));
    // A preview goes to the screen; otherwise the print dialog is shown first.
    return core::printReport(std::move(layout), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog,
                             options, parent);
}

} // namespace orders
