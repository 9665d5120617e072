/*
 * Builds, in its constructor, the list layout for a customer or a vendor invoice register. The
 * title comes from the register's words and the rows from registerListSql(). The page is portrait
 * and has no page header or footer of its own. A single group spans every row, and its repeating
 * header is filled from shared state each time it is formatted. One column table lays out both the
 * headings and the bound detail fields. The group footer counts the rows and sums the three amount
 * columns.
 */
#include "invoice_registers/RegisterList.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Formats.h"

using namespace platform;

namespace invoice_registers {

namespace {

const QString kHeadingFont = QStringLiteral("標楷體");
const QString kDateFormat = QStringLiteral("###/##/##");
const QString kAmountFormat = QStringLiteral("#,##0");
constexpr int kRight = 10710; // where the rules across the page end

// One column of the list. The heading and the detail field share left and width. The field is
// named txt plus the column name and binds to that column. right aligns both the heading and the
// field.
struct Column {
    QString heading;
    QString column;
    int left;
    int width;
    QString format;
    bool right;
};

} // namespace

RegisterList::RegisterList(RegisterKind kind) : Report(wordsOf(kind).listLayout())
{
    const RegisterWords& w = wordsOf(kind);
    setTitle(w.listTitle());
    QVariantList params;
    const QString sql = registerListSql(kind, params);
    setQuery(sql, params);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 400, 1000);
    setDefaultFont(QStringLiteral("新細明體"), 12);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // One group over the whole list: its header is the heading of every page.
    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2280);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10620, 540).font(kHeadingFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), w.listTitle(), w.titleLeft, 540, w.titleWidth, 450)
        .font(kHeadingFont, 18)
        .alignCenter();
    head.box(w.titleLeft, 540, w.titleWidth, 450, QStringLiteral("Shape1"));
    head.label(QStringLiteral("Label13"), QStringLiteral("頁　　次："), 8370, 1080, 1260, 270);
    head.field(QStringLiteral("txt頁次"), 9630, 1080, 1080, 270).pageNumber();
    head.label(QStringLiteral("Label14"), QStringLiteral("發票日期："), 90, 1425, 1260, 270);
    head.field(QStringLiteral("txt日期1"), 1350, 1425, 1080, 270);
    head.label(QStringLiteral("Label15"), QStringLiteral("～"), 2430, 1425, 360, 270);
    head.field(QStringLiteral("txt日期2"), 2790, 1425, 1080, 270);
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 8370, 1425, 1260, 270);
    head.field(QStringLiteral("txt印表日期"), 9630, 1425, 1080, 270);
    head.hline(90, 1815, kRight, QStringLiteral("Line1"));
    // Runs each time the heading is formatted, so every page shows the company name and the print
    // parameters as they stand then. The dates go through kDateFormat, so a seven-digit value such
    // as 1130105 prints as 113/01/05.
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt日期1")).setText(formatText(PrintDateFrom, kDateFormat));
        control(QStringLiteral("txt日期2")).setText(formatText(PrintDateTo, kDateFormat));
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };

    const std::vector<Column> columns = {
        {QStringLiteral("發 票 號 碼"), QStringLiteral("發票號碼"), 90, 1620, QString(), false},
        {QStringLiteral("發票日期"), QStringLiteral("發票日期"), 1755, 1080, kDateFormat, false},
        {w.party.left(1) + QStringLiteral("　　") + w.party.mid(1), w.shortColumn(), 2880, 1530, QString(), false},
        {QStringLiteral("金　額"), QStringLiteral("金額"), 4455, 1260, kAmountFormat, true},
        {QStringLiteral("發票稅額"), QStringLiteral("發票稅額"), 5760, 1170, kAmountFormat, true},
        {QStringLiteral("發票總額"), QStringLiteral("發票總額"), 6975, 1260, kAmountFormat, true},
        {QStringLiteral("說　　　　明"), QStringLiteral("說明"), 8280, 2430, QString(), false},
    };
    ReportSection& d = detail();
    d.setHeight(465);
    // n numbers the heading labels lbl標題1 to lbl標題7 in table order.
    int n = 0;
    for (const Column& c : columns) {
        ++n;
        ReportControl& h = head.label(QStringLiteral("lbl標題%1").arg(n), c.heading, c.left, 1905, c.width, 270);
        if (c.right)
            h.alignRight();
        // Each heading gets its own underline at y 2265, as wide as its column, under the
        // full-width rule at 1815.
        head.hline(c.left, 2265, c.left + c.width);
        ReportControl& f = d.field(QStringLiteral("txt") + c.column, c.left, 90, c.width, 270).bind(c.column);
        // Only the date and amount columns carry a format. The text columns show as stored.
        if (!c.format.isEmpty())
            f.format(c.format);
        if (c.right)
            f.alignRight();
    }
    d.hline(90, 450, kRight, QStringLiteral("Line2"));

    ReportSection& foot = all.footer();
    foot.setHeight(585);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 270);
    foot.field(QStringLiteral("txt筆數"), 1350, 90, 720, 270).count().alignRight();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 2160, 90, 360, 270);
    // Field2 to Field4 pair with columns[3], [4] and [5] (金額, 發票稅額, 發票總額). Reordering the column
    // table would move these sums under other columns.
    const QStringList sums = {QStringLiteral("Field2"), QStringLiteral("Field3"), QStringLiteral("Field4")};
    for (int i = 0; i < sums.size(); ++i) {
        const Column& c = columns[3 + i];
        foot.field(sums[i], c.left, 90, c.width, 270).sum(c.column).format(kAmountFormat).alignRight();
    }
    foot.hline(90, 570, kRight, QStringLiteral("Line3"));
}

} // namespace invoice_registers
