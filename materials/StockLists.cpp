/*
 * Defines the two stock kinds and builds the detail and summary stock lists over each kind's view.
 * stockIn and stockOut hold the words a document kind uses and the sign of its movement.
 * stockListSql turns the shared print parameters into a bound WHERE over the kind's view, sorted
 * by document for the detail list or grouped by material for the summary. Each list constructor
 * hands that statement to prepare, lays out the repeating heading block with its column headings,
 * then its detail section and a count footer. The detail list keeps the last document number
 * between rows, so a document's number and date print only on its first line.
 */
#include "materials/StockLists.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Database.h"
#include "platform/Formats.h"

#include <stdexcept>

using namespace platform;

namespace materials {

// Built once on first call as a function-local static, so every caller gets the same object and
// the reference it returns stays valid; sign +1 makes a saved stock-in line add its quantity to
// 庫存.
const StockKind& stockIn()
{
    static const StockKind k{QStringLiteral("入庫"),
                             QStringLiteral("frm物料入庫作業"),
                             QStringLiteral("物料入庫作業"),
                             QStringLiteral("物料入庫資料"),
                             QStringLiteral("物料入庫明細"),
                             QStringLiteral("物料入庫明細表"),
                             QStringLiteral("入庫單號"),
                             QStringLiteral("入庫日期"),
                             QStringLiteral("rpt物料入庫明細表"),
                             QStringLiteral("rpt物料入庫彙總表"),
                             QStringLiteral("物料入庫明細表"),
                             QStringLiteral("物料入庫彙總表"),
                             +1};
    return k;
}

// Same field order as stockIn; only the words and the sign -1 differ, so a saved stock-out line
// takes its quantity off 庫存.
const StockKind& stockOut()
{
    static const StockKind k{QStringLiteral("出庫"),
                             QStringLiteral("frm物料出庫作業"),
                             QStringLiteral("物料出庫作業"),
                             QStringLiteral("物料出庫資料"),
                             QStringLiteral("物料出庫明細"),
                             QStringLiteral("物料出庫明細表"),
                             QStringLiteral("出庫單號"),
                             QStringLiteral("出庫日期"),
                             QStringLiteral("rpt物料出庫明細表"),
                             QStringLiteral("rpt物料出庫彙總表"),
                             QStringLiteral("物料出庫明細表"),
                             QStringLiteral("物料出庫彙總表"),
                             -1};
    return k;
}

namespace {

QString br(const QString& name)
{
    // Wraps a name in square brackets so it goes into the statement as an identifier, e.g. 入庫日期
    // becomes [入庫日期].
    return u'[' + name + u']';
}

// A bound text is never Null: an empty box is the empty text.
QString bound(const QString& s)
{
    return platform::nonNull(s);
}

QString whereOf(const StockKind& kind, QVariantList& params)
{
    // The five values are appended in the order of the placeholders below (date from and to, code
    // from and to, then the name pattern), so the statement and this list must change together.
    params << bound(PrintDateFrom) << bound(PrintDateTo) << bound(PrintRangeFrom) << bound(PrintRangeTo)
           << containing(PrintRange2From.trimmed());
    // IFNULL turns a missing date or code into '', so such a row passes only when the lower bound
    // is also empty; e.g. dates 1120101 to 1121231 leave out every line without a date.
    return QStringLiteral(" WHERE IFNULL(") + br(kind.date) + QStringLiteral(", '') BETWEEN ? AND ?"
           " AND IFNULL([物料代號], '') BETWEEN ? AND ? AND [物料名稱] LIKE ?");
}

// An amount as the lists print it: thousands separators and its own decimals.
QString amountText(const QString& stored)
{
    // When FormatAmountText throws std::invalid_argument, the stored text prints as it is instead
    // of the error ending the report.
    try {
        return FormatAmountText(stored);
    } catch (const std::invalid_argument&) {
        return stored;
    }
}

// Where the heading block stands: the company name across [left, left + width), the title, and the
// page number and print date from pageLeft.
struct HeadingPlaces {
    int left;
    int width;
    int titleLeft;
    int titleWidth;
    int pageLeft;
};

// The heading block at the top of every page: company, title, page, period, print date.
ReportSection& headingBlock(Report& r, const QString& title, const QString& periodCaption, const HeadingPlaces& at)
{
    const int left = at.left;
    const int pageLeft = at.pageLeft;
    const QString font = QStringLiteral("標楷體");
    // The heading sits in a group header marked to repeat, so it prints at the top of every page;
    // both lists call this before adding any other group.
    ReportSection& head = r.addGroup().repeatHeader().header();
    // 1800 holds the four heading rows at tops 0, 540, 1080 and 1350; columnHeadings later raises
    // it to 2040 for the column captions.
    head.setHeight(1800);
    head.field(QStringLiteral("txt公司名稱"), left, 0, at.width, 540).font(font, 20).alignCenter();
    head.label(QStringLiteral("Label1"), title, at.titleLeft, 540, at.titleWidth, 540).font(font, 18).alignCenter();
    head.label(QStringLiteral("Label14"), QStringLiteral("頁　　次："), pageLeft, 1080, 1260, 270);
    head.field(QStringLiteral("txt頁次"), pageLeft + 1260, 1080, 720, 270).pageNumber();
    head.label(QStringLiteral("Label17"), periodCaption, left, 1350, 1260, 270);
    // The period runs left to right from left: caption, from date at +1260, tilde at +2340, to
    // date at +2700; with the detail list's left of 90 the dates start at 1350 and 2790.
    head.field(QStringLiteral("txt日期1"), left + 1260, 1350, 1080, 270).format(QStringLiteral("###/##/##"));
    head.label(QStringLiteral("Label18"), QStringLiteral("～"), left + 2340, 1350, 360, 270).alignCenter();
    head.field(QStringLiteral("txt日期2"), left + 2700, 1350, 1080, 270).format(QStringLiteral("###/##/##"));
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), pageLeft, 1350, 1260, 270);
    head.field(QStringLiteral("txt印表日期"), pageLeft + 1260, 1350, 1080, 270);
    // The handler is stored inside r and captures r by reference, so it cannot outlive r; the
    // texts are read when the heading formats, so each print shows the current company name and
    // period.
    head.onFormat = [&r] {
        r.control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        // The period's dates through the fields' mask (a text set as such would print unmasked).
        r.control(QStringLiteral("txt日期1")).setValue(PrintDateFrom);
        r.control(QStringLiteral("txt日期2")).setValue(PrintDateTo);
        r.control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
    return head;
}

struct Column {
    QString caption;
    QString column;
    int left;
    int width;
    bool right;
};

void columnHeadings(ReportSection& head, const std::vector<Column>& columns)
{
    // Each column gets a rule at 1650 and one at 1980 across its own width with its caption
    // centred between, so the rules break where columns leave gaps.
    for (const Column& c : columns) {
        head.hline(c.left, 1650, c.left + c.width);
        // The label is named lbl plus the column, so column names within one list must be
        // distinct.
        head.label(QStringLiteral("lbl") + c.column, c.caption, c.left, 1680, c.width, 270).alignCenter();
        head.hline(c.left, 1980, c.left + c.width);
    }
    head.setHeight(2040);
}

void prepare(Report& r, const QString& title, const QString& sql, const QVariantList& params)
{
    r.setTitle(title);
    // params must already be filled by stockListSql, since the query takes them with the
    // statement.
    r.setQuery(sql, params);
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().setMargins(400, 400, 200, 1000);
    r.setDefaultFont(QStringLiteral("新細明體"), 11);
}

} // namespace

QString stockListSql(const StockKind& kind, bool summary, QVariantList& params)
{
    // The WHERE is built first because it appends the parameters both statements bind.
    const QString where = whereOf(kind, params);
    if (!summary)
        return QStringLiteral("SELECT * FROM ") + br(kind.view) + where + QStringLiteral(" ORDER BY ")
               + br(kind.number) + QStringLiteral(", [序]");
    // Grouping by code and name gives one row per pair, so one code saved under two names prints
    // twice; HAVING drops a material whose quantities cancel, e.g. lines of 5 and -5.
    return QStringLiteral("SELECT [物料代號], [物料名稱], dsum([數量]) AS [數量] FROM ") + br(kind.view) + where
           + QStringLiteral(" GROUP BY [物料代號], [物料名稱] HAVING dsum([數量]) <> 0 ORDER BY [物料代號]");
}

StockDetailList::StockDetailList(const StockKind& kind) : Report(kind.detailReport)
{
    QVariantList params;
    const QString sql = stockListSql(kind, false, params);
    prepare(*this, kind.detailTitle, sql, params);

    ReportSection& head = headingBlock(*this, kind.detailTitle, kind.date + QStringLiteral("："),
                                       {.left = 90, .width = 10620, .titleLeft = 3870, .titleWidth = 3060, .pageLeft = 8370});
    const std::vector<Column> columns = {
        {kind.number, kind.number, 90, 1170, false},
        {QStringLiteral("日  期"), kind.date, 1305, 990, false},
        {QStringLiteral("物  料  代  號"), QStringLiteral("物料代號"), 2340, 1890, false},
        {QStringLiteral("物　　　料　　　名　　　稱"), QStringLiteral("物料名稱"), 4275, 4590, false},
        {QStringLiteral("數　量"), QStringLiteral("數量"), 8910, 1170, true},
        {QStringLiteral("單位"), QStringLiteral("單位"), 10125, 585, false},
    };
    columnHeadings(head, columns);

    // A group per document: its number and date on its first line only, a rule under its lines.
    ReportGroup& document = addGroup().breakOn(kind.number);
    document.header().setHeight(0);
    ReportSection& detail = this->detail();
    detail.setHeight(360);
    for (const Column& c : columns) {
        ReportControl& f = detail.field(QStringLiteral("txt") + c.column, c.left, 45, c.width, 270);
        // The quantity stays unbound so the detail's format can fill it through amountText,
        // keeping each amount's own decimals instead of one fixed mask.
        if (c.right)
            f.alignRight(); // set in the detail's format
        else
            f.bind(c.column);
    }
    // The date field is found again by the name the loop above gave it, txt plus kind.date.
    control(QStringLiteral("txt") + kind.date).format(QStringLiteral("###/##/##"));
    document.footer().setHeight(60);
    document.footer().hline(90, 30, 10710, QStringLiteral("Line2"));

    const QString numberField = QStringLiteral("txt") + kind.number;
    const QString dateField = QStringLiteral("txt") + kind.date;
    const QString number = kind.number;
    // m_lastNumber is a member because this runs once per row; for rows numbered A, A, B the
    // number and date show, hide, then show, and row 0 always shows them even if a previous run
    // ended on the same number.
    detail.onFormat = [this, numberField, dateField, number] {
        const QString current = text(number);
        const bool first = rowIndex() == 0 || current != m_lastNumber;
        m_lastNumber = current;
        control(numberField).setVisible(first);
        control(dateField).setVisible(first);
        control(QStringLiteral("txt數量")).setText(amountText(text(QStringLiteral("數量"))));
    };

    // The heading group's footer prints once after all rows, counting the lines listed.
    ReportSection& foot = group(0).footer();
    foot.setHeight(420);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 60, 1260, 270);
    foot.field(QStringLiteral("txt筆數"), 1350, 60, 630, 270).count().alignCenter();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 1980, 60, 360, 270);
    foot.hline(90, 390, 10710, QStringLiteral("Line5"));
}

StockSummaryList::StockSummaryList(const StockKind& kind) : Report(kind.summaryReport)
{
    QVariantList params;
    const QString sql = stockListSql(kind, true, params);
    prepare(*this, kind.summaryTitle, sql, params);

    ReportSection& head = headingBlock(*this, kind.summaryTitle, kind.date + QStringLiteral("："),
                                       {.left = 540, .width = 9720, .titleLeft = 3960, .titleWidth = 2970, .pageLeft = 7920});
    const std::vector<Column> columns = {
        {QStringLiteral("物  料  代  號"), QStringLiteral("物料代號"), 540, 1890, false},
        {QStringLiteral("物　　　料　　　名　　　稱"), QStringLiteral("物料名稱"), 2520, 6300, false},
        {QStringLiteral("數　量"), QStringLiteral("數量"), 8910, 1350, true},
    };
    columnHeadings(head, columns);

    ReportSection& detail = this->detail();
    detail.setHeight(390);
    for (const Column& c : columns) {
        ReportControl& f = detail.field(QStringLiteral("txt") + c.column, c.left, 45, c.width, 270).bind(c.column);
        if (c.right)
            f.alignRight().format(QStringLiteral("#,##0")); // the sum, whole like the total under it
    }
    detail.hline(540, 375, 10260, QStringLiteral("Line2"));

    ReportSection& foot = group(0).footer();
    foot.setHeight(420);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 540, 60, 1260, 270);
    foot.field(QStringLiteral("txt筆數"), 1800, 60, 630, 270).count().alignCenter();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 2430, 60, 360, 270);
    // Sums 數量 over every summary row, which already excludes materials netting to zero.
    foot.field(QStringLiteral("Field1"), 7470, 60, 2790, 270).sum(QStringLiteral("數量")).format(QStringLiteral("#,##0")).alignRight();
    foot.hline(540, 390, 10260, QStringLiteral("Line5"));
}

} // namespace materials
