#include "staff_banks_phrases/Rosters.h"

#include "core/DataEntryForm.h"
#include "core/General.h"
#include "core/SharedState.h"
#include "platform/report/Output.h"

using namespace platform;

namespace staff_banks_phrases {

namespace {

const QString kHeadingFont = QStringLiteral("標楷體");

// The statement of a roster over a table by its key, from the shared print parameters.
void queryFromPrintRange(Report& r, const QString& table, const QString& key)
{
    QVariantList params;
    const QString sql = core::DataEntryForm::rangeRosterSql(table, key, PrintRangeFrom, PrintRangeTo, params);
    r.setQuery(sql, params);
}

// Portrait; 400 twips on three edges and 1000 at the bottom.
void rosterPage(Report& r)
{
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().setMargins(400, 400, 400, 1000);
}

// The heading block's company name and title, centred over the 10710-twip wide layout.
void titleLines(ReportSection& s, const QString& title)
{
    s.field(QStringLiteral("txt公司名稱"), 90, 0, 10620, 540).font(kHeadingFont, 20).alignCenter();
    s.label(QStringLiteral("Label1"), title, 3870, 540, 3060, 540).font(kHeadingFont, 18).alignCenter();
}

struct Column {
    const char* heading;   // heading label's name
    QString caption;       // heading text
    const char* field;     // detail field's name
    QString column;        // bound column
    int left;
    int width;
};

// Headings with a rule of their own width under each, and the detail fields under them.
void columns(ReportSection& header, ReportSection& detail, const std::vector<Column>& cols, int headingTop,
             int ruleTop, int fieldTop, int height, bool centredHeadings)
{
    for (const Column& c : cols) {
        ReportControl& h = header.label(QString::fromUtf8(c.heading), c.caption, c.left, headingTop, c.width, height);
        if (centredHeadings)
            h.alignCenter();
        header.hline(c.left, ruleTop, c.left + c.width);
        detail.field(QString::fromUtf8(c.field), c.left, fieldTop, c.width, height).bind(c.column);
    }
}

} // namespace

StaffRoster::StaffRoster() : Report(QStringLiteral("rpt業務名冊資料表"))
{
    setTitle(QStringLiteral("員工名冊資料表"));
    queryFromPrintRange(*this, QStringLiteral("業務資料"), QStringLiteral("業務員代號"));
    rosterPage(*this);
    setDefaultFont(QStringLiteral("新細明體"), 10);

    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2085);
    titleLines(head, QStringLiteral("員工名冊資料表"));
    head.label(QStringLiteral("Label9"), QStringLiteral("列表日期："), 90, 1410, 1080, 270);
    head.field(QStringLiteral("txt列表日期"), 1170, 1410, 990, 270);
    head.label(QStringLiteral("Label12"), QStringLiteral("頁　　次："), 8910, 1410, 1080, 270);
    head.field(QStringLiteral("txt頁次"), 9990, 1410, 720, 270).pageNumber();
    head.hline(90, 1710, 10710, QStringLiteral("Line3"));
    detail().setHeight(375);
    columns(head, detail(),
            {
                {"Label2", QStringLiteral("員工代號"), "txt業務員代號", QStringLiteral("業務員代號"), 90, 900},
                {"Label3", QStringLiteral("員工姓名"), "txt業務員名稱", QStringLiteral("業務員名稱"), 1035, 1080},
                {"Label5", QStringLiteral("身份證字號"), "txt身份證字號", QStringLiteral("身份證字號"), 2160, 1170},
                {"Label4", QStringLiteral("聯  絡  電  話"), "txt電話1", QStringLiteral("電話1"), 3375, 1440},
                {"Label7", QStringLiteral("行 動 電 話"), "txt行動電話", QStringLiteral("行動電話"), 4860, 1215},
                {"Label8", QStringLiteral("通　　　　訊　　　　地　　　　址"), "txt通訊地址", QStringLiteral("通訊地址"),
                 6120, 4590},
            },
            1785, 2070, 45, 270, true);
    detail().hline(90, 360, 10710, QStringLiteral("Line2"));
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt列表日期")).setText(RocTodayText());
    };

    ReportSection& foot = all.footer();
    foot.setHeight(495);
    foot.label(QStringLiteral("Label10"), QStringLiteral("合　　計："), 90, 90, 1080, 270);
    foot.field(QStringLiteral("txt筆數"), 1170, 90, 540, 270).count().alignCenter();
    foot.label(QStringLiteral("Label11"), QStringLiteral("件"), 1710, 90, 360, 270);
    foot.hline(90, 450, 10710, QStringLiteral("Line12"));
}

BankRoster::BankRoster() : Report(QStringLiteral("rpt銀行名冊資料表"))
{
    setTitle(QStringLiteral("銀行名冊資料表"));
    queryFromPrintRange(*this, QStringLiteral("銀行資料"), QStringLiteral("銀行代號"));
    rosterPage(*this);
    setDefaultFont(QStringLiteral("新細明體"), 12);

    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2280);
    titleLines(head, QStringLiteral("銀行名冊資料表"));
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 90, 1425, 1260, 300);
    head.field(QStringLiteral("txt印表日期"), 1350, 1425, 1350, 300);
    head.hline(90, 1815, 10710, QStringLiteral("Line1"));
    detail().setHeight(465);
    columns(head, detail(),
            {
                {"Label2", QStringLiteral("銀行代號"), "txt銀行代號", QStringLiteral("銀行代號"), 90, 1125},
                {"Label3", QStringLiteral("銀　行　名　稱"), "txt銀行名稱", QStringLiteral("銀行名稱"), 1260, 2745},
                {"Label4", QStringLiteral("戶　　　名"), "txt戶名", QStringLiteral("戶名"), 4050, 2565},
                {"Label5", QStringLiteral("帳　　　號"), "txt帳號", QStringLiteral("帳號"), 6660, 2295},
                {"Label7", QStringLiteral("聯  絡  電  話"), "txt聯絡電話", QStringLiteral("聯絡電話"), 9000, 1710},
            },
            1905, 2265, 75, 330, true);
    detail().hline(90, 450, 10710, QStringLiteral("Line2"));
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };

    // The count is the number of banks printed.
    ReportSection& foot = all.footer();
    foot.setHeight(585);
    foot.label(QStringLiteral("Label8"), QStringLiteral("合　　計："), 90, 90, 1260, 300);
    foot.field(QStringLiteral("txt筆數"), 1350, 90, 630, 300).count().alignCenter();
    foot.label(QStringLiteral("Label9"), QStringLiteral("件"), 1980, 90, 360, 300);
    foot.hline(90, 540, 10710, QStringLiteral("Line12"));
}

PhraseRoster::PhraseRoster() : Report(QStringLiteral("rpt片語名冊資料表"))
{
    setTitle(QStringLiteral("片語名冊資料表"));
    queryFromPrintRange(*this, QStringLiteral("片語資料"), QStringLiteral("代號"));
    rosterPage(*this);
    setDefaultFont(QStringLiteral("新細明體"), 12);

    ReportGroup& all = addGroup().repeatHeader();
    ReportSection& head = all.header();
    head.setHeight(2280);
    titleLines(head, QStringLiteral("片語名冊資料表"));
    head.label(QStringLiteral("Label6"), QStringLiteral("印表日期："), 90, 1425, 1260, 300);
    head.field(QStringLiteral("txt印表日期"), 1350, 1425, 1170, 300);
    head.label(QStringLiteral("Label10"), QStringLiteral("頁　　次："), 8640, 1425, 1260, 300);
    head.field(QStringLiteral("txt頁次"), 9900, 1425, 810, 300).pageNumber();
    head.hline(90, 1815, 10710, QStringLiteral("Line1"));
    detail().setHeight(465);
    columns(head, detail(),
            {
                {"Label9", QStringLiteral("類　　別"), "txt類別", QStringLiteral("類別"), 90, 1755},
                {"Label2", QStringLiteral("代　號"), "txt代號", QStringLiteral("代號"), 1890, 1440},
                {"Label3", QStringLiteral("內　　　　　　　　容"), "txt內容", QStringLiteral("內容"), 3375, 4680},
                {"Label5", QStringLiteral("備　　　　註"), "txt備註", QStringLiteral("備註"), 8100, 2610},
            },
            1905, 2265, 75, 360, true);
    detail().hline(90, 450, 10710, QStringLiteral("Line2"));
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };

    ReportSection& foot = all.footer();
    foot.setHeight(600);
    foot.label(QStringLiteral("Label7"), QStringLiteral("合　　計："), 90, 90, 1260, 300);
    foot.field(QStringLiteral("txt筆數"), 1350, 90, 630, 300).count().alignCenter();
    foot.label(QStringLiteral("Label8"), QStringLiteral("件"), 1980, 90, 360, 300);
    foot.hline(90, 540, 10710, QStringLiteral("Line12"));
}

void runRoster(std::unique_ptr<Report> layout, bool preview, QWidget* parent)
{
    runReport(std::move(layout), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, parent);
}

} // namespace staff_banks_phrases
