/*
 * Prints purchase orders five lines to a page. PurchasePrintRows copies the lines of the chosen
 * orders into the work table 採購明細報表, pads each order with blank rows to a multiple of five, and
 * returns the view 採購單 for those orders. PurchaseOrderReport prints those rows and gives every
 * fifth row the tall bottom block of remark, totals and signatures, followed by a page break.
 * Because each order fills whole pages, every page holds a single order. The header fields, set
 * from the current row, are therefore right for the page.
 */
#include "purchasing/PurchaseOrderReport.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "platform/Formats.h"

using namespace platform;

namespace purchasing {

namespace {

const QString kHeadingFont = QStringLiteral("標楷體");
const QString kDateMask = QStringLiteral("###/##/##");
constexpr int kRight = 10710;
constexpr int kLineHeight = 360;
// The height of every fifth row: its line plus the bottom block drawn from 450 down.
constexpr int kPageEndHeight = 2430;
// The column rules of the lines: 物料名稱 leaves room for the longest quantity, price and amount.
constexpr int kQuantityRule = 4680, kUnitRule = 5625, kPriceRule = 6210, kAmountRule = 7245, kRemarkRule = 8280;
constexpr int kClear = 45; // a cell keeps this clear of the rules on both sides

// Positions of the view 採購單.
enum Column {
    cNumber = 0, cDate = 1, cVendor = 3, cPhone = 4, cFax = 5, cInvoice = 6, cPaid = 7, cLineNo = 8,
    cName = 10, cQuantity = 11, cUnit = 12, cPrice = 13, cAmount = 14, cLineRemark = 15, cRemark = 16,
    cRequester = 17, cBuyer = 18, cSum = 19, cTax = 20, cTotal = 21, cContact = 22,
};

// A seven-digit ROC date through the mask (the year's leading zero dropped); empty stays empty.
QString maskedDate(const QString& date)
{
    return formatText(date, kDateMask);
}

// An amount of a line: thousands separators and only the decimals it needs; 0 prints empty.
QString lineAmount(const QString& text)
{
    const QString shown = FormatAmountText(text);
    return shown == u"0" ? QString() : shown;
}

} // namespace

ReportRows PurchasePrintRows(const QString& from, const QString& to)
{
    QString where;
    QVariantList params;
    // from also selects the mode. -8 prints the one order numbered to, -9 prints every order with
    // no WHERE, and any other value is the range from to to. The same where and params later
    // filter the view that is read back.
    if (from == u"-8") {
        where = QStringLiteral(" WHERE 採購單號 = ?");
        params << platform::nonNull(to);
    } else if (from != u"-9") {
        where = QStringLiteral(" WHERE 採購單號 BETWEEN ? AND ?");
        params << platform::nonNull(from) << platform::nonNull(to);
    }
    auto fill = [&](Connection& c) {
        // Rows left in the table by earlier prints are out of this one (and stay: rolled back).
        c.execute(QStringLiteral("DELETE FROM 採購明細報表"));
        const Rows orders
            = c.select(QStringLiteral("SELECT 採購單號 FROM 採購資料") + where + QStringLiteral(" ORDER BY 採購單號"), params);
        for (int o = 0; o < orders.recordCount(); ++o) {
            const QString number = orders.text(0, o);
            const Rows lines = c.select(QStringLiteral("SELECT 物料代號, 物料名稱, 數量, 單位, 單價, 小計, 備註 FROM 採購明細 "
                                                       "WHERE 採購單號 = ? ORDER BY 序"),
                                        {number});
            const int n = lines.recordCount();
            for (int r = 0; r < n; ++r) {
                QVariantList values;
                // Null columns are stored as empty strings. 序 and 採購單號 follow as the eighth and
                // ninth values, with 序 counting from 1 in the order's own 序 order.
                for (int col = 0; col < 7; ++col) {
                    const QVariant v = lines.value(col, r);
                    values << (v.isNull() ? QVariant(QStringLiteral("")) : v);
                }
                values << r + 1 << number;
                c.execute(QStringLiteral("INSERT INTO 採購明細報表 (物料代號, 物料名稱, 數量, 單位, 單價, 小計, 備註, 序, "
                                         "採購單號) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values);
            }
            // Rounds the line count up to a multiple of five, with at least five. 0 lines give 5,
            // 5 give 5, and 7 give (7+4)/5*5 = 10, so three blank rows follow. This keeps each
            // order's page breaks on its own fifth rows.
            const int padded = n == 0 ? 5 : (n + 4) / 5 * 5;
            // Padding rows carry only 序 and 採購單號, and their 序 continues the numbering, so they
            // sort after the real lines.
            for (int r = n; r < padded; ++r)
                c.execute(QStringLiteral("INSERT INTO 採購明細報表 (序, 採購單號) VALUES (?, ?)"), {r + 1, number});
        }
    };
    // Read back with the same filter and params as the fill, ordered by number and 序, so each
    // order's lines come together in print order.
    return core::PrivateWorkRows(fill, QStringLiteral("SELECT * FROM 採購單") + where + QStringLiteral(" ORDER BY 採購單號, 序"),
                                 params);
}

PurchaseOrderReport::PurchaseOrderReport() : Report(QStringLiteral("rpt採購單_xp"))
{
    setTitle(QStringLiteral("採購單"));
    setPrintWidth(10785);
    setDefaultFont(QStringLiteral("新細明體"), 12);
    pageFooter().setHeight(0);

    ReportSection& head = pageHeader();
    head.setHeight(3255);
    head.field(QStringLiteral("fld公司名稱"), 90, 0, 10620, 540).font(kHeadingFont, 20).alignCenter();
    head.field(QStringLiteral("fld公司地址"), 90, 495, 10620, 270).fontSize(10).alignCenter();
    head.label(QStringLiteral("送貨單"), QStringLiteral("採 購 單"), 4410, 855, 1980, 495).font(kHeadingFont, 18).alignCenter();
    struct HeadField {
        const char* label;
        const char* caption;
        int labelLeft, labelTop;
        const char* field;
        int left, top, width;
        double size;
    };
    const HeadField fields[] = {
        {"Label8", "廠商名稱:", 270, 1605, "fld廠商名稱", 1440, 1575, 3510, 14},
        {"Label7", "採購單號:", 7560, 1605, "fld採購單號", 8730, 1575, 1980, 14},
        {"Label12", "聯絡電話:", 270, 2025, "fld聯絡電話", 1440, 2025, 2880, 12},
        {"Label41", "聯  絡  人:", 4320, 2025, "fld聯絡人", 5490, 2025, 1980, 12},
        {"Label5", "採購日期:", 7560, 2025, "fld採購日期", 8730, 1995, 1980, 14},
        {"Label35", "傳真號碼:", 270, 2430, "fld傳真號碼", 1440, 2430, 2880, 12},
        {"Label13", "發票號碼:", 4320, 2430, "fld發票號碼", 5490, 2430, 1980, 10},
        {"Label37", "付款日期:", 7560, 2430, "fld帳款確認", 8730, 2400, 1980, 14},
    };
    // Each header field gets a caption label 1170 wide and a value field, both 360 high; the
    // value's font size is set per field.
    for (const HeadField& f : fields) {
        head.label(QString::fromUtf8(f.label), QString::fromUtf8(f.caption), f.labelLeft, f.labelTop, 1170, 360);
        head.field(QString::fromUtf8(f.field), f.left, f.top, f.width, 360).fontSize(f.size);
    }
    struct Heading {
        const char* name;
        const char* text;
        int left, width;
    };
    const Heading headings[] = {
        {"Label14", "序", 90, 450},
        {"Label19", "物           料           名           稱", 540, kQuantityRule - 540},
        {"Label20", "數   量", kQuantityRule, kUnitRule - kQuantityRule},
        {"Label21", "單位", kUnitRule, kPriceRule - kUnitRule},
        {"Label22", "單  價", kPriceRule, kAmountRule - kPriceRule},
        {"Label23", "金   額", kAmountRule, kRemarkRule - kAmountRule},
        {"Label34", "備                  註", kRemarkRule, kRight - kRemarkRule},
    };
    for (const Heading& h : headings)
        head.label(QString::fromUtf8(h.name), QString::fromUtf8(h.text), h.left, 2925, h.width, 315).alignCenter();
    for (int y : {1905, 2790, 3240})
        head.hline(90, y, kRight);
    for (int x : {90, kRight})
        head.vline(x, 1905, 3255);
    for (int x : {540, kQuantityRule, kUnitRule, kPriceRule, kAmountRule, kRemarkRule})
        head.vline(x, 2790, 3255);

    ReportSection& d = detail();
    d.setHeight(kLineHeight);
    // The numbers in a smaller size, so that the largest ones fit their columns legibly.
    auto cell = [&d](const char* name, int leftRule, int rightRule) -> ReportControl& {
        // Each cell sits kClear inside its rules. Between 90 and 540, for example, the 序號 cell
        // starts at 135 and is 360 wide.
        return d.field(QString::fromUtf8(name), leftRule + kClear, 45, rightRule - leftRule - 2 * kClear, 315);
    };
    cell("fld序號", 90, 540).alignRight();
    cell("fld產品名稱", 540, kQuantityRule);
    cell("fld數量", kQuantityRule, kUnitRule).fontSize(10).alignRight();
    cell("fld單位", kUnitRule, kPriceRule).alignCenter();
    cell("fld單價", kPriceRule, kAmountRule).fontSize(10).alignRight();
    cell("fld金額", kAmountRule, kRemarkRule).fontSize(10).alignRight();
    cell("fld明細備註", kRemarkRule, kRight);
    // These rules run to 450, past the 360 line height, so on a fifth row they join the box of the
    // bottom block.
    for (int x : {90, 540, kQuantityRule, kUnitRule, kPriceRule, kAmountRule, kRemarkRule, kRight})
        d.vline(x, 0, 450);
    // The bottom block of the fifth line of a page.
    d.box(90, 450, kRight - 90, 1350);
    // Inside the box, 540 separates the 備/註 captions from the remark. 8280 and 9270 bound the
    // total captions and values, whose rows are split at 900 and 1350.
    for (int x : {540, 8280, 9270})
        d.vline(x, 450, 1800);
    for (int y : {900, 1350})
        d.hline(8280, y, kRight);
    d.label(QStringLiteral("Label32"), QStringLiteral("備"), 90, 595, 450, 360).alignCenter();
    d.label(QStringLiteral("Label33"), QStringLiteral("註"), 90, 1350, 450, 360).alignCenter();
    d.field(QStringLiteral("fld備註"), 630, 540, 8280 - kClear - 630, 1260).multiLine();
    d.label(QStringLiteral("Label26"), QStringLiteral("合    計"), 8280, 595, 990, 360).alignCenter();
    d.label(QStringLiteral("Label27"), QStringLiteral("營業稅"), 8280, 1035, 990, 360).alignCenter();
    d.label(QStringLiteral("Label28"), QStringLiteral("總    計"), 8280, 1485, 990, 360).alignCenter();
    // The totals clear of the rules, in a size that holds the largest of them.
    for (const auto& [name, top] : {std::pair{"fld合計", 525}, std::pair{"fld稅額", 975}, std::pair{"fld總計", 1425}})
        d.field(QString::fromUtf8(name), 9270 + kClear, top, kRight - 9270 - 2 * kClear, 360).fontSize(12).alignRight();
    d.label(QStringLiteral("Label36"), QStringLiteral("主管："), 540, 2025, 900, 315);
    d.doubleRule(540, 2340, 3150);
    d.label(QStringLiteral("Label40"), QStringLiteral("申購："), 4050, 2025, 900, 315);
    d.field(QStringLiteral("fld申購人員"), 4770, 2025, 1530, 315).alignCenter();
    d.doubleRule(4050, 2340, 6660);
    d.label(QStringLiteral("Label39"), QStringLiteral("採購："), 7560, 2025, 900, 315);
    d.field(QStringLiteral("fld採購人員"), 8280, 2025, 1530, 315).alignCenter();
    d.doubleRule(7560, 2340, 10170);

    // Paper is set as the report starts, so ContinuousPaper is read at print time; when it is set,
    // the custom size replaces the default page.
    onReportStart = [this] {
        pageSetup().orientation = Orientation::Portrait;
        if (ContinuousPaper)
            pageSetup().setCustomPaper(12240, 7920);
        pageSetup().setMargins(400, 400, 200, 0);
    };

    d.onFormat = [this, &d] {
        const int row = rowIndex();
        // Rows 4, 9, 14 and so on end a page, matching the padding to multiples of five.
        const bool pageEnd = (row + 1) % 5 == 0;
        // The height is set per row, so only a page-end row is tall enough for the bottom block.
        d.setHeight(pageEnd ? kPageEndHeight : kLineHeight);
        for (const char* name : {"fld單價", "fld金額", "fld合計", "fld稅額", "fld總計"})
            control(QString::fromUtf8(name)).setVisible(!SecondReportLayout);

        // The header's fields are refilled on every row from that row's order; one order per page
        // keeps them consistent.
        auto set = [this](const char* name, const QString& value) { control(QString::fromUtf8(name)).setText(value); };
        set("fld公司名稱", CompanyName);
        set("fld公司地址", CompanyAddress.trimmed() + QStringLiteral("　電話：") + CompanyPhone.trimmed()
                               + QStringLiteral("　傳真：") + CompanyFax.trimmed());
        set("fld採購單號", text(cNumber));
        set("fld採購日期", maskedDate(text(cDate)));
        set("fld廠商名稱", text(cVendor));
        set("fld聯絡電話", text(cPhone));
        set("fld傳真號碼", text(cFax));
        set("fld聯絡人", text(cContact));
        set("fld發票號碼", text(cInvoice));
        set("fld帳款確認", maskedDate(text(cPaid)));
        bool blank = true;
        // A padding row has every line column from 物料名稱 to 明細備註 empty, so its 序 prints blank while
        // real lines show theirs.
        for (int c = cName; c <= cLineRemark; ++c)
            blank = blank && text(c).isEmpty();
        set("fld序號", blank ? QString() : text(cLineNo));
        set("fld產品名稱", text(cName));
        set("fld數量", lineAmount(text(cQuantity)));
        set("fld單位", text(cUnit));
        set("fld單價", lineAmount(text(cPrice)));
        set("fld金額", lineAmount(text(cAmount)));
        set("fld明細備註", text(cLineRemark));
        set("fld備註", text(cRemark));
        set("fld申購人員", text(cRequester));
        set("fld採購人員", text(cBuyer));
        const QString wholeFormat = QStringLiteral("###,###,##0");
        set("fld合計", formatNumber(Val(text(cSum)), wholeFormat));
        set("fld稅額", formatNumber(Val(text(cTax)), wholeFormat));
        set("fld總計", formatNumber(Val(text(cTotal)), wholeFormat));
        // The order goes on over the page: no totals yet.
        const bool continues = pageEnd && row + 1 < rowCount() && text(cNumber, row + 1) == text(cNumber);
        // Take an order of 7 lines padded to 10. Row 4 ends page one and row 5 has the same
        // number, so page one shows the stars and 接 下 頁. Row 9 ends the order and shows its
        // totals.
        if (continues) {
            set("fld合計", QStringLiteral("********"));
            set("fld稅額", QStringLiteral("********"));
            set("fld總計", QStringLiteral("接 下 頁"));
        }
        // A page break follows every fifth row except the very last row, so no empty page trails.
        if (pageEnd && row + 1 < rowCount())
            d.breakPageAfterThis();
    };
}

} // namespace purchasing
