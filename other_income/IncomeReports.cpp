/*
 * Builds the two register reports in code. Each constructor takes its statement from
 * incomeDetailSql or incomeTotalsSql, which bind PrintDateFrom and PrintDateTo at that moment, so
 * those must be set before a report is created. startLayout then sets the page and one group whose
 * header repeats on every page, and heading places the title, company and date rows in that
 * header. Format handlers fill the heading's texts, pass each amount through amountText, and
 * rewrite the footer's summed 金額 the same way.
 */
#include "other_income/IncomeReports.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Formats.h"

using namespace platform;

namespace other_income {

namespace {

const QString kTitleFont = QStringLiteral("標楷體");
// The mask has seven digit places, split 3/2/2 by slashes.
const QString kDateMask = QStringLiteral("###/##/##");

// Both statements have exactly one BETWEEN ? AND ?, so the start date is bound first and the end
// date second.
void bindRange(QVariantList& params)
{
    params << PrintDateFrom << PrintDateTo;
}

// The page, the font and the one group over all rows whose header is the heading of every page.
ReportGroup& startLayout(Report& r, const QString& title, int printWidth, const QString& sql, const QVariantList& params)
{
    r.setTitle(title);
    r.setQuery(sql, params);
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().setMargins(400, 400, 200, 1000);
    r.setPrintWidth(printWidth);
    r.setDefaultFont(QStringLiteral("新細明體"), 12);
    // The page header and footer have no height. The heading lives in the group header, which
    // repeatHeader prints again on each page.
    r.pageHeader().setHeight(0);
    r.pageFooter().setHeight(0);
    ReportGroup& all = r.addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1")).repeatHeader();
    // A height of 2280 leaves room for the column captions at top 1905 and their underlines at
    // 2265.
    all.header().setHeight(2280);
    r.detail().setHeight(465);
    return all;
}

// The framed title, the company name, the date range and the print date; `left` is where the
// date range starts, `printDateLeft` where the print date's caption stands.
void heading(Report& r, ReportSection& s, const QString& title, int titleWidth, int companyLeft, int companyWidth,
             int left, int printDateLeft)
{
    s.label(QStringLiteral("Label1"), title, 3960, 540, titleWidth, 540).font(kTitleFont, 18).alignCenter();
    s.box(3960, 540, titleWidth, 540, QStringLiteral("Label1框"));
    s.field(QStringLiteral("txt公司名稱"), companyLeft, 0, companyWidth, 540).font(kTitleFont, 20).alignCenter();
    // Positions run from `left`: a 1260-wide caption, the start date at left+1260, the tilde at
    // left+2340 and the end date at left+2700, spanning 3780. For example, left 90 ends at 3870.
    s.label(QStringLiteral("Label12"), QStringLiteral("日　　期："), left, 1425, 1260, 360).alignCenter();
    s.field(QStringLiteral("txt日期_起"), left + 1260, 1425, 1080, 360).alignCenter();
    s.label(QStringLiteral("Label13"), QStringLiteral("～"), left + 2340, 1425, 360, 360).alignCenter();
    s.field(QStringLiteral("txt日期_末"), left + 2700, 1425, 1080, 360);
    s.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), printDateLeft, 1425, 1260, 360).alignCenter();
    s.field(QStringLiteral("txt印表日期"), printDateLeft + 1260, 1425, 1080, 360);
    // The handler captures the report by reference and refills these four texts each time the
    // header is formatted.
    s.onFormat = [&r] {
        r.control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        r.control(QStringLiteral("txt日期_起")).setText(formatText(PrintDateFrom, kDateMask));
        r.control(QStringLiteral("txt日期_末")).setText(formatText(PrintDateTo, kDateMask));
        r.control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
}

// An amount as the reports print it: thousands separators and its own decimals (up to four).
QString amountText(const QString& text)
{
    // FormatAmountText throws invalid_argument for text it cannot format, and that text is then
    // printed unchanged.
    try {
        return FormatAmountText(text);
    } catch (const std::invalid_argument&) {
        return text;
    }
}

// The summary field of the amounts over all rows, rewritten as amountText once it holds the total.
void total(ReportSection& foot, int left, int top, int width)
{
    // The field sums the 金額 column itself, and showTotal only reformats the number the field ends
    // up holding.
    foot.field(QStringLiteral("txt總金額"), left, top, width, 360).sum(QStringLiteral("金額")).fontSize(14).alignRight();
}

void showTotal(Report& r)
{
    ReportControl& t = r.control(QStringLiteral("txt總金額"));
    t.setText(amountText(t.value().toString()));
}

} // namespace

QString incomeDetailSql(QVariantList& params)
{
    bindRange(params);
    // IFNULL turns a missing date into ''. Such a record falls inside the range only when
    // PrintDateFrom is itself empty, since '' is below any other start.
    return QStringLiteral("SELECT * FROM [其他收支資料] WHERE IFNULL([日期], '') BETWEEN ? AND ? ORDER BY [單號]");
}

QString incomeTotalsSql(QVariantList& params)
{
    bindRange(params);
    // GROUP BY 1 and ORDER BY 1 refer to the first selected column, so records without content are
    // summed together under ''.
    return QStringLiteral("SELECT IFNULL([內容], '') AS [內容], dsum([金額]) AS [金額] FROM [其他收支資料] "
                          "WHERE IFNULL([日期], '') BETWEEN ? AND ? GROUP BY 1 ORDER BY 1");
}

IncomeDetailReport::IncomeDetailReport() : Report(QStringLiteral("rpt其他收支明細表"))
{
    QVariantList params;
    const QString sql = incomeDetailSql(params);
    // The statement and its bound dates are fixed here. Constructing the report again is what
    // picks up a new date range.
    ReportGroup& all = startLayout(*this, QStringLiteral("其他收支明細表"), 10830, sql, params);

    ReportSection& head = all.header();
    heading(*this, head, QStringLiteral("其他收支明細表"), 2970, 90, 10710, 90, 8460);
    // The page number sits at right, on the row above the date range, whose print-date caption
    // shares left 8460.
    head.label(QStringLiteral("Label9"), QStringLiteral("頁　　次："), 8460, 1080, 1275, 360).alignCenter();
    head.field(QStringLiteral("txt頁次"), 9735, 1080, 705, 360).pageNumber();
    head.hline(90, 1815, 10800, QStringLiteral("Line1"));
    // Each entry yields both the caption with its underline and the bound detail field
    // txt<column>. That is why txt日期 and txt金額 exist for the mask and the detail handler below.
    struct Column {
        QString label;
        QString caption;
        QString column;
        int left;
        int width;
        TextAlign align;
    };
    const std::vector<Column> columns = {
        {QStringLiteral("Label2"), QStringLiteral("單　　號"), QStringLiteral("單號"), 90, 1440, TextAlign::Center},
        {QStringLiteral("Label11"), QStringLiteral("日　期"), QStringLiteral("日期"), 1620, 1080, TextAlign::Center},
        {QStringLiteral("Label3"), QStringLiteral("內　　　　　　　　容"), QStringLiteral("內容"), 2790, 4140, TextAlign::Left},
        {QStringLiteral("Label10"), QStringLiteral("收支金額"), QStringLiteral("金額"), 7020, 1440, TextAlign::Right},
        {QStringLiteral("Label5"), QStringLiteral("備　　　註"), QStringLiteral("備註"), 8550, 2250, TextAlign::Left},
    };
    for (const Column& c : columns) {
        head.label(c.label, c.caption, c.left, 1905, c.width, 360).alignCenter();
        head.hline(c.left, 2265, c.left + c.width);
        detail().field(QStringLiteral("txt") + c.column, c.left, 75, c.width, 360).bind(c.column).align(c.align);
    }
    control(QStringLiteral("txt日期")).format(kDateMask);
    detail().hline(90, 450, 10800, QStringLiteral("Line2"));

    ReportSection& foot = all.footer();
    foot.setHeight(570);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 360);
    foot.field(QStringLiteral("txt筆數"), 1350, 90, 630, 360).alignCenter();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 1980, 90, 360, 360);
    total(foot, 7020, 90, 1440);
    foot.hline(90, 540, 10800, QStringLiteral("Line3"));

    // The count restarts at each report start. The detail handler adds one per formatted row, and
    // the footer prints that count beside the total.
    onReportStart = [this] { m_rows = 0; };
    detail().onFormat = [this] {
        ++m_rows;
        control(QStringLiteral("txt金額")).setText(amountText(text(QStringLiteral("金額"))));
    };
    foot.onFormat = [this] {
        control(QStringLiteral("txt筆數")).setText(QString::number(m_rows));
        showTotal(*this);
    };
}

IncomeTotalsReport::IncomeTotalsReport() : Report(QStringLiteral("rpt其他收支明細表_總表"))
{
    QVariantList params;
    const QString sql = incomeTotalsSql(params);
    // This layout is 10065 wide, against 10830 for the detail report. Its heading and lines start
    // at 990 instead of 90.
    ReportGroup& all = startLayout(*this, QStringLiteral("其他收支彙總表"), 10065, sql, params);

    ReportSection& head = all.header();
    heading(*this, head, QStringLiteral("其他收支彙總表"), 3060, 990, 9000, 990, 7650);
    head.hline(990, 1815, 9990, QStringLiteral("Line1"));
    head.label(QStringLiteral("Label3"), QStringLiteral("內　　　　　　　　　　　　　　　容"), 990, 1905, 5760, 360).alignCenter();
    head.hline(990, 2265, 6750);
    head.label(QStringLiteral("Label10"), QStringLiteral("金　　　　　　　額"), 6840, 1905, 3150, 360).alignCenter();
    head.hline(6840, 2265, 9990);

    detail().field(QStringLiteral("txt內容"), 990, 75, 5760, 360).bind(QStringLiteral("內容"));
    detail().field(QStringLiteral("txt金額"), 6840, 75, 3150, 360).bind(QStringLiteral("金額")).alignRight();
    detail().hline(990, 450, 9990, QStringLiteral("Line2"));
    // Each group's summed amount is reformatted as the line is formatted, just as the detail
    // report reformats each record's amount.
    detail().onFormat = [this] {
        control(QStringLiteral("txt金額")).setText(amountText(text(QStringLiteral("金額"))));
    };

    ReportSection& foot = all.footer();
    foot.setHeight(525);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 990, 60, 1260, 360);
    total(foot, 6840, 60, 3150);
    foot.hline(990, 450, 9990, QStringLiteral("Line3"));
    foot.onFormat = [this] { showTotal(*this); };
}

} // namespace other_income
