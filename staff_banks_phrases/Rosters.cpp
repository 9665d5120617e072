#include "staff_banks_phrases/Rosters.h"

#include "core/frame/DataEntryForm.h"
#include "core/General.h"
#include "core/SharedState.h"
#include "platform/report/Output.h"

#include <vector>

using namespace platform;

namespace staff_banks_phrases {

namespace {

const QString kHeadingFont = QStringLiteral("標楷體");

// A label or field of the layout: its name, its text (labels) and where it stands across the page.
struct Place {
    QString name;
    QString text;
    int left = 0;
    int width = 0;
};

// A column of the roster: its heading (underlined over the column's width) and the detail field
// bound to the table's column of that name, both at the heading's left edge and width.
struct Column {
    QString heading; // the heading label's name
    QString caption;
    QString field;   // the detail field's name
    QString column;
    int left = 0;
    int width = 0;
};

// Everything in which the three rosters differ; the sections are built alike from it. Positions
// and sizes in twips.
struct RosterLayout {
    QString title;  // Label1, centred under the company name
    QString table;  // the rows: from the shared print range over the table's key
    QString key;
    int fontSize = 12;   // 新細明體, every text but the company name and the title
    int textHeight = 300;
    // The heading block, printed at the top of every page.
    int headerHeight = 2280;
    int infoTop = 1425;  // the line of the print date (and the page number)
    Place dateLabel;
    Place dateField;
    Place pageLabel;     // no name: the roster has no page number
    Place pageField;
    int ruleTop = 1815;
    QString ruleName;
    std::vector<Column> columns;
    int headingTop = 1905;
    int headingRuleTop = 2265;
    // One detail per row, a rule under each.
    int detailHeight = 465;
    int fieldTop = 75;
    int fieldHeight = 360;
    int detailRuleTop = 450;
    // After the last row: the count of the rows printed.
    int footerHeight = 600;
    Place totalLabel;    // "合　　計："
    Place count;
    Place unitLabel;     // "件"
    int footerRuleTop = 540;
};

void buildRoster(Report& r, const RosterLayout& l)
{
    r.setTitle(l.title);
    QVariantList params;
    const QString sql = core::DataEntryForm::rangeRosterSql(l.table, l.key, PrintRangeFrom, PrintRangeTo, params);
    r.setQuery(sql, params);
    // Portrait; 400 twips on three edges and 1000 at the bottom.
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().setMargins(400, 400, 400, 1000);
    r.setDefaultFont(QStringLiteral("新細明體"), l.fontSize);

    // One group over the whole roster: its header is the heading of every page.
    ReportGroup& all = r.addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(l.headerHeight);
    head.field(QStringLiteral("txt公司名稱"), 90, 0, 10620, 540).font(kHeadingFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), l.title, 3870, 540, 3060, 540).font(kHeadingFont, 18).alignCenter();
    head.label(l.dateLabel.name, l.dateLabel.text, l.dateLabel.left, l.infoTop, l.dateLabel.width, l.textHeight);
    head.field(l.dateField.name, l.dateField.left, l.infoTop, l.dateField.width, l.textHeight);
    if (!l.pageLabel.name.isEmpty()) {
        head.label(l.pageLabel.name, l.pageLabel.text, l.pageLabel.left, l.infoTop, l.pageLabel.width, l.textHeight);
        head.field(l.pageField.name, l.pageField.left, l.infoTop, l.pageField.width, l.textHeight).pageNumber();
    }
    head.hline(90, l.ruleTop, 10710, l.ruleName);

    ReportSection& detail = r.detail();
    detail.setHeight(l.detailHeight);
    for (const Column& c : l.columns) {
        head.label(c.heading, c.caption, c.left, l.headingTop, c.width, l.textHeight).alignCenter();
        head.hline(c.left, l.headingRuleTop, c.left + c.width);
        detail.field(c.field, c.left, l.fieldTop, c.width, l.fieldHeight).bind(c.column);
    }
    detail.hline(90, l.detailRuleTop, 10710, QStringLiteral("Line2"));

    const QString dateField = l.dateField.name;
    head.onFormat = [&r, dateField] {
        r.control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        r.control(dateField).setText(RocTodayText());
    };

    ReportSection& foot = all.footer();
    foot.setHeight(l.footerHeight);
    foot.label(l.totalLabel.name, QStringLiteral("合　　計："), l.totalLabel.left, 90, l.totalLabel.width, l.textHeight);
    foot.field(l.count.name, l.count.left, 90, l.count.width, l.textHeight).count().alignCenter();
    foot.label(l.unitLabel.name, QStringLiteral("件"), l.unitLabel.left, 90, l.unitLabel.width, l.textHeight);
    foot.hline(90, l.footerRuleTop, 10710, QStringLiteral("Line12"));
}

RosterLayout staffLayout()
{
    RosterLayout l;
    l.title = QStringLiteral("員工名冊資料表");
    l.table = QStringLiteral("業務資料");
    l.key = QStringLiteral("業務員代號");
    l.fontSize = 10;
    l.textHeight = 270;
    l.headerHeight = 2085;
    l.infoTop = 1410;
    l.dateLabel = {QStringLiteral("Label9"), QStringLiteral("列表日期："), 90, 1080};
    l.dateField = {QStringLiteral("txt列表日期"), {}, 1170, 990};
    l.pageLabel = {QStringLiteral("Label12"), QStringLiteral("頁　　次："), 8910, 1080};
    l.pageField = {QStringLiteral("txt頁次"), {}, 9990, 720};
    l.ruleTop = 1710;
    l.ruleName = QStringLiteral("Line3");
    l.columns = {
        {QStringLiteral("Label2"), QStringLiteral("員工代號"), QStringLiteral("txt業務員代號"), QStringLiteral("業務員代號"), 90, 900},
        {QStringLiteral("Label3"), QStringLiteral("員工姓名"), QStringLiteral("txt業務員名稱"), QStringLiteral("業務員名稱"), 1035, 1080},
        {QStringLiteral("Label5"), QStringLiteral("身份證字號"), QStringLiteral("txt身份證字號"), QStringLiteral("身份證字號"), 2160, 1170},
        {QStringLiteral("Label4"), QStringLiteral("聯  絡  電  話"), QStringLiteral("txt電話1"), QStringLiteral("電話1"), 3375, 1440},
        {QStringLiteral("Label7"), QStringLiteral("行 動 電 話"), QStringLiteral("txt行動電話"), QStringLiteral("行動電話"), 4860, 1215},
        {QStringLiteral("Label8"), QStringLiteral("通　　　　訊　　　　地　　　　址"), QStringLiteral("txt通訊地址"),
         QStringLiteral("通訊地址"), 6120, 4590},
    };
    l.headingTop = 1785;
    l.headingRuleTop = 2070;
    l.detailHeight = 375;
    l.fieldTop = 45;
    l.fieldHeight = 270;
    l.detailRuleTop = 360;
    l.footerHeight = 495;
    l.totalLabel = {QStringLiteral("Label10"), {}, 90, 1080};
    l.count = {QStringLiteral("txt筆數"), {}, 1170, 540};
    l.unitLabel = {QStringLiteral("Label11"), {}, 1710, 360};
    l.footerRuleTop = 450;
    return l;
}

RosterLayout bankLayout()
{
    RosterLayout l;
    l.title = QStringLiteral("銀行名冊資料表");
    l.table = QStringLiteral("銀行資料");
    l.key = QStringLiteral("銀行代號");
    l.dateLabel = {QStringLiteral("Label6"), QStringLiteral("印表日期："), 90, 1260};
    l.dateField = {QStringLiteral("txt印表日期"), {}, 1350, 1350};
    l.ruleName = QStringLiteral("Line1");
    l.columns = {
        {QStringLiteral("Label2"), QStringLiteral("銀行代號"), QStringLiteral("txt銀行代號"), QStringLiteral("銀行代號"), 90, 1125},
        {QStringLiteral("Label3"), QStringLiteral("銀　行　名　稱"), QStringLiteral("txt銀行名稱"), QStringLiteral("銀行名稱"), 1260, 2745},
        {QStringLiteral("Label4"), QStringLiteral("戶　　　名"), QStringLiteral("txt戶名"), QStringLiteral("戶名"), 4050, 2565},
        {QStringLiteral("Label5"), QStringLiteral("帳　　　號"), QStringLiteral("txt帳號"), QStringLiteral("帳號"), 6660, 2295},
        {QStringLiteral("Label7"), QStringLiteral("聯  絡  電  話"), QStringLiteral("txt聯絡電話"), QStringLiteral("聯絡電話"), 9000, 1710},
    };
    l.fieldHeight = 330;
    l.footerHeight = 585;
    l.totalLabel = {QStringLiteral("Label8"), {}, 90, 1260};
    l.count = {QStringLiteral("txt筆數"), {}, 1350, 630};
    l.unitLabel = {QStringLiteral("Label9"), {}, 1980, 360};
    return l;
}

RosterLayout phraseLayout()
{
    RosterLayout l;
    l.title = QStringLiteral("片語名冊資料表");
    l.table = QStringLiteral("片語資料");
    l.key = QStringLiteral("代號");
    l.dateLabel = {QStringLiteral("Label6"), QStringLiteral("印表日期："), 90, 1260};
    l.dateField = {QStringLiteral("txt印表日期"), {}, 1350, 1170};
    l.pageLabel = {QStringLiteral("Label10"), QStringLiteral("頁　　次："), 8640, 1260};
    l.pageField = {QStringLiteral("txt頁次"), {}, 9900, 810};
    l.ruleName = QStringLiteral("Line1");
    l.columns = {
        {QStringLiteral("Label9"), QStringLiteral("類　　別"), QStringLiteral("txt類別"), QStringLiteral("類別"), 90, 1755},
        {QStringLiteral("Label2"), QStringLiteral("代　號"), QStringLiteral("txt代號"), QStringLiteral("代號"), 1890, 1440},
        {QStringLiteral("Label3"), QStringLiteral("內　　　　　　　　容"), QStringLiteral("txt內容"), QStringLiteral("內容"), 3375, 4680},
        {QStringLiteral("Label5"), QStringLiteral("備　　　　註"), QStringLiteral("txt備註"), QStringLiteral("備註"), 8100, 2610},
    };
    l.totalLabel = {QStringLiteral("Label7"), {}, 90, 1260};
    l.count = {QStringLiteral("txt筆數"), {}, 1350, 630};
    l.unitLabel = {QStringLiteral("Label8"), {}, 1980, 360};
    return l;
}

} // namespace

StaffRoster::StaffRoster() : Report(QStringLiteral("rpt業務名冊資料表"))
{
    buildRoster(*this, staffLayout());
}

BankRoster::BankRoster() : Report(QStringLiteral("rpt銀行名冊資料表"))
{
    buildRoster(*this, bankLayout());
}

PhraseRoster::PhraseRoster() : Report(QStringLiteral("rpt片語名冊資料表"))
{
    buildRoster(*this, phraseLayout());
}

void runRoster(std::unique_ptr<Report> layout, bool preview, QWidget* parent)
{
    runReport(std::move(layout), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, parent);
}

} // namespace staff_banks_phrases
