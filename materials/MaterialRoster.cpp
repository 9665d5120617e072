/*
 * Builds the material roster. rosterSql turns the shared print parameters and the two stock flags
 * into one statement with bound values, and the MaterialRoster constructor passes it to setQuery
 * before laying out a repeated heading, one detail line per row and a count in the footer. Cost
 * and stock are the only columns not bound directly; on each row, the detail's format handler
 * fills them through amountText.
 */
#include "materials/MaterialRoster.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Database.h"

#include <stdexcept>

using namespace platform;

namespace materials {

QString rosterSql(const RosterFilter& filter, QVariantList& params)
{
    // "LIKE +?": no index serves these patterns, and a plain "LIKE ?" has the engine prepare the
    // statement again for the values bound, every time it runs.
    QString sql = QStringLiteral("SELECT * FROM [物料資料] WHERE [物料代號] BETWEEN ? AND ? "
                                 "AND IFNULL([物料名稱], '') LIKE +? "
                                 "AND (IFNULL([廠商代號], '') LIKE +? OR IFNULL([廠商簡稱], '') LIKE +?)");
    // There are five values in placeholder order: the two code bounds, the name pattern, and the
    // vendor pattern twice, once for the code and once for the short name.
    params << PrintRangeFrom << PrintRangeTo << containing(PrintDateFrom) << containing(PrintDateTo)
           << containing(PrintDateTo);
    // val() compares the stored texts as numbers, since 庫存 and 安全存量 are kept as number texts.
    if (filter.positiveStock)
        sql += QStringLiteral(" AND val([庫存]) > 0");
    if (filter.belowSafety)
        sql += QStringLiteral(" AND val([庫存]) < val([安全存量])");
    // ORDER BY goes on last so that the optional conditions stay in the WHERE clause; with both
    // flags set the tail reads "... AND val([庫存]) > 0 AND val([庫存]) < val([安全存量]) ORDER BY
    // [物料代號]".
    return sql + QStringLiteral(" ORDER BY [物料代號]");
}

namespace {

// An amount as the roster prints it: thousands separators and its own decimals; a text that is no
// number as it stands.
QString amountText(const QString& stored)
{
    // Only std::invalid_argument is caught; any other exception from FormatAmountText passes on to
    // the caller.
    try {
        return FormatAmountText(stored);
    } catch (const std::invalid_argument&) {
        return stored;
    }
}

} // namespace

MaterialRoster::MaterialRoster(const RosterFilter& filter) : Report(QStringLiteral("rpt物料名冊資料表"))
{
    setTitle(QStringLiteral("物料名冊資料表"));
    QVariantList params;
    // The parameters are read here, at construction, so PrintRangeFrom and the other shared values
    // must already hold the panel's choices.
    const QString sql = rosterSql(filter, params);
    setQuery(sql, params);
    pageSetup().orientation = Orientation::Portrait;
    pageSetup().setMargins(400, 400, 200, 1000);
    setDefaultFont(QStringLiteral("新細明體"), 11);
    const QString headingFont = QStringLiteral("標楷體");

    // The heading block at the top of every page.
    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2085);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10620, 540).font(headingFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("物料名冊資料表"), 3870, 540, 3060, 540).font(headingFont, 18).alignCenter();
    head.label(QStringLiteral("Label29"), QStringLiteral("頁　　次："), 8640, 1125, 1170, 270);
    head.field(QStringLiteral("txt頁次"), 9720, 1125, 990, 270).pageNumber();
    head.label(QStringLiteral("Label3"), QStringLiteral("物料代號起迄："), 90, 1395, 1620, 270);
    head.field(QStringLiteral("txt代號1"), 1620, 1395, 1530, 270).alignCenter();
    head.label(QStringLiteral("Label17"), QStringLiteral("～"), 3150, 1395, 270, 270).alignCenter();
    head.field(QStringLiteral("txt代號2"), 3420, 1395, 3330, 270);
    head.label(QStringLiteral("Label21"), QStringLiteral("印表日期："), 8640, 1395, 1170, 270);
    head.field(QStringLiteral("txt列表日期"), 9720, 1395, 990, 270);
    head.hline(90, 1710, 10710, QStringLiteral("Line3"));

    struct Column {
        QString caption;
        QString column;
        int left;
        int width;
        bool right;
    };
    const Column columns[] = {
        {QStringLiteral("物  料  代  號"), QStringLiteral("物料代號"), 90, 1620, false},
        {QStringLiteral("物　　料　　名　　稱"), QStringLiteral("物料名稱"), 1755, 4050, false},
        {QStringLiteral("成   本"), QStringLiteral("成本"), 5850, 900, true},
        {QStringLiteral("庫   存"), QStringLiteral("庫存"), 6795, 900, true},
        {QStringLiteral("單位"), QStringLiteral("單位"), 7740, 540, false},
        {QStringLiteral("規       格"), QStringLiteral("規格"), 8325, 1440, false},
        {QStringLiteral("廠　商"), QStringLiteral("廠商簡稱"), 9810, 900, false},
    };
    ReportSection& detail = this->detail();
    detail.setHeight(420);
    for (const Column& c : columns) {
        head.label(QStringLiteral("lbl") + c.column, c.caption, c.left, 1770, c.width, 270).alignCenter();
        head.hline(c.left, 2070, c.left + c.width);
        ReportControl& f = detail.field(QStringLiteral("txt") + c.column, c.left, 75, c.width, 270);
        // Cost and stock are left unbound because the detail's format handler writes their
        // formatted text.
        if (c.right)
            f.alignRight(); // set in the detail's format
        else
            f.bind(c.column);
    }
    detail.hline(90, 405, 10710, QStringLiteral("Line2"));

    // This runs each time the heading is formatted, using the same shared range values that
    // bounded the query.
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt列表日期")).setText(RocTodayText());
        control(QStringLiteral("txt代號1")).setText(PrintRangeFrom);
        control(QStringLiteral("txt代號2")).setText(PrintRangeTo);
    };
    detail.onFormat = [this] {
        control(QStringLiteral("txt成本")).setText(amountText(text(QStringLiteral("成本"))));
        control(QStringLiteral("txt庫存")).setText(amountText(text(QStringLiteral("庫存"))));
    };

    ReportSection& foot = all.footer();
    foot.setHeight(480);
    foot.label(QStringLiteral("Label10"), QStringLiteral("合　　計："), 90, 90, 1260, 270);
    // count() gives the number of detail rows printed, which is the number of materials listed.
    foot.field(QStringLiteral("txt筆數"), 1170, 90, 720, 270).count().alignCenter();
    foot.label(QStringLiteral("Label11"), QStringLiteral("件"), 1890, 90, 540, 270);
    foot.hline(90, 450, 10710, QStringLiteral("Line11"));
}

} // namespace materials
