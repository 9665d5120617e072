/*
 * Builds the printed customer or vendor price list. priceListSql selects the items within the
 * print parameters, and the PriceListReport constructor lays out three parts: a group header
 * repeated as each page's heading, one detail line per item, and a footer with the item count.
 * Format handlers fill the heading from the shared print state each time it prints, format each
 * unit price, and count the detail lines into m_items, which onReportStart resets.
 */
#include "price_lists/PriceListReport.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Database.h"

#include <stdexcept>

using namespace platform;

namespace price_lists {

QString priceListSql(PriceListKind kind, QVariantList& params)
{
    const PriceListWords& w = wordsOf(kind);
    // The five parameters follow the placeholders in order: the two ends of the code range, the
    // name text, then the party text twice, once for the party code column and once for the
    // short-name column.
    params << PrintRangeFrom << PrintRangeTo << containing(PrintRange2From) << containing(PrintRange2To)
           << containing(PrintRange2To);
    return QStringLiteral("SELECT * FROM [%1] WHERE [品名代號] BETWEEN ? AND ? AND IFNULL([品名], '') LIKE ? "
                          "AND (IFNULL([%2], '') LIKE ? OR IFNULL([%3], '') LIKE ?) ORDER BY [品名代號]")
        .arg(w.table(), w.codeColumn(), w.shortColumn());
}

namespace {

const QString kHeadingFont = QStringLiteral("標楷體");
constexpr int kLeft = 90;
constexpr int kRight = 10800;

// A stored unit price as the list prints it: with separators and its own decimals; a text that is
// no number is printed as it stands.
QString priceText(const QString& stored)
{
    // FormatAmountText signals a text that is no number with std::invalid_argument; only that
    // exception is caught, so any other one passes on to the caller.
    try {
        return FormatAmountText(stored);
    } catch (const std::invalid_argument&) {
        return stored;
    }
}

} // namespace

PriceListReport::PriceListReport(PriceListKind kind) : Report(wordsOf(kind).layoutName())
{
    const PriceListWords& w = wordsOf(kind);
    setTitle(w.listTitle());
    QVariantList params;
    const QString sql = priceListSql(kind, params);
    setQuery(sql, params);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 1000);
    setPrintWidth(10815);
    setDefaultFont(QStringLiteral("新細明體"), 12);
    pageHeader().setHeight(0);
    pageFooter().setHeight(0);

    // One group over the whole list: its header is the heading of every page.
    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2280);
    head.field(QStringLiteral("txt公司名稱"), kLeft, 0, 10710, 540).font(kHeadingFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), w.listTitle(), 3960, 540, 2970, 540).font(kHeadingFont, 18).alignCenter();
    head.label(QStringLiteral("lbl頁次"), QStringLiteral("頁　　次："), 8460, 1080, 1260, 270);
    head.field(QStringLiteral("txt頁次"), 9720, 1080, 1080, 270).pageNumber();
    // Example: the customer label is 1260 twips wide, so the first code field starts at 1350, the
    // 360-wide ～ at 3330 and the second field at 3690, ending at 5670; the vendor's 810 moves all
    // of them 450 twips to the left.
    const int from = kLeft + w.rangeLabelWidth; // the range fields follow the label
    head.label(QStringLiteral("lbl代號"), w.rangeLabel, kLeft, 1425, w.rangeLabelWidth, 270);
    head.field(QStringLiteral("txt代號1"), from, 1425, 1980, 270);
    head.label(QStringLiteral("lbl至"), QStringLiteral("～"), from + 1980, 1425, 360, 270);
    head.field(QStringLiteral("txt代號2"), from + 2340, 1425, 1980, 270);
    head.label(QStringLiteral("lbl印表日期"), QStringLiteral("印表日期："), 8460, 1425, 1260, 270);
    head.field(QStringLiteral("txt印表日期"), 9720, 1425, 1080, 270);
    head.hline(kLeft, 1815, kRight, QStringLiteral("Line1"));

    struct Column {
        QString heading;
        QString control; // the detail field
        QString column;  // its stored column ("" when it is set in the detail's format)
        int left;
        int width;
    };
    // Each column gives a heading label, an underline beneath it and a detail field, all at the
    // same left and width, so headings and values line up.
    const std::vector<Column> columns = {
        {w.codeHeading, QStringLiteral("txt品名代號"), QStringLiteral("品名代號"), 90, 1890},
        {w.nameHeading, QStringLiteral("txt品名"), QStringLiteral("品名"), 2025, 3600},
        {QStringLiteral("單　價"), QStringLiteral("txt單價"), QString(), 5670, 1080},
        {QStringLiteral("單位"), QStringLiteral("txt單位"), QStringLiteral("單位"), 6795, 630},
        {w.partyHeading, QStringLiteral("txt") + w.shortColumn(), w.shortColumn(), 7470, 1170},
        {QStringLiteral("說　　明"), QStringLiteral("txt說明"), QStringLiteral("說明"), 8685, 2115},
    };
    detail().setHeight(465);
    int n = 0;
    for (const Column& c : columns) {
        ++n;
        head.label(QStringLiteral("lbl標題%1").arg(n), c.heading, c.left, 1905, c.width, 270).alignCenter();
        head.hline(c.left, 2265, c.left + c.width);
        ReportControl& f = detail().field(c.control, c.left, 75, c.width, 270);
        // The unit price has no bound column: it is right-aligned and set by the detail's onFormat
        // from the stored 單價 through priceText.
        if (c.column.isEmpty())
            f.alignRight();
        else
            f.bind(c.column);
    }
    detail().hline(kLeft, 450, kRight, QStringLiteral("Line2"));

    // Runs each time the heading is formatted, so it shows the company name, code range and
    // today's date as the shared state holds them at that moment.
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt代號1")).setText(PrintRangeFrom);
        control(QStringLiteral("txt代號2")).setText(PrintRangeTo);
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
    // The count restarts with each run of the report, so a second run starts again from zero.
    onReportStart = [this] { m_items = 0; };
    detail().onFormat = [this] {
        control(QStringLiteral("txt單價")).setText(priceText(text(QStringLiteral("單價"))));
        ++m_items;
    };

    ReportSection& foot = all.footer();
    foot.setHeight(570);
    foot.label(QStringLiteral("lbl合計"), QStringLiteral("合　　計："), kLeft, 90, 1260, 270);
    foot.field(QStringLiteral("txt筆數"), 1350, 90, 630, 270);
    foot.label(QStringLiteral("lbl件"), QStringLiteral("件"), 1980, 90, 360, 270);
    foot.hline(kLeft, 540, kRight, QStringLiteral("Line3"));
    foot.onFormat = [this] { control(QStringLiteral("txt筆數")).setText(QString::number(m_items)); };
}

} // namespace price_lists
