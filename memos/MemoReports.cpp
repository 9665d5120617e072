/*
 * Builds the memo book's two printed layouts on the report platform. Each constructor first calls
 * startLayout, which sets the title, the memo query and the page, and then adds its own page
 * header and detail controls. The header's onFormat handler fills in the texts that no column
 * supplies: the print date, and for the list also the company name. summaryLines places the eleven
 * bound summary fields that both details share.
 */
#include "memos/MemoReports.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "core/frame/DataEntryForm.h"

using namespace platform;

namespace memos {

namespace {

const QString kTitleFont = QStringLiteral("標楷體");

// The summary columns in line order: 摘要, 摘要2 .. 摘要11.
QString summaryColumn(int line)
{
    return line == 1 ? QStringLiteral("摘要") : QStringLiteral("摘要%1").arg(line);
}

// The statement and its parameters come from PrintRangeFrom and PrintRangeTo as they stand when
// the report is constructed, so those values must be set before construction, and a later change
// to them is not seen.
void startLayout(Report& r, const QString& title, int printWidth, int headerHeight, int detailHeight)
{
    r.setTitle(title);
    QVariantList params;
    const QString sql = core::DataEntryForm::rangeRosterSql(QStringLiteral("備忘錄"), QStringLiteral("代號"),
                                                            PrintRangeFrom, PrintRangeTo, params);
    r.setQuery(sql, params);
    r.pageSetup().orientation = Orientation::Portrait;
    r.pageSetup().setMargins(300, 400, 200, 300);
    r.setPrintWidth(printWidth);
    r.setDefaultFont(QStringLiteral("新細明體"), 12);
    r.pageHeader().setHeight(headerHeight);
    r.detail().setHeight(detailHeight);
    r.pageFooter().setHeight(0);
}

// The summary lines, one under the other from `top`, 450 twips apart.
void summaryLines(ReportSection& d, int top, int width, double points)
{
    for (int line = 1; line <= 11; ++line)
        d.field(QStringLiteral("txt摘要%1").arg(line), 1890, top + (line - 1) * 450, width, 360)
            .bind(summaryColumn(line))
            .fontSize(points);
}

} // namespace

MemoListReport::MemoListReport() : Report(QStringLiteral("rpt備忘錄資料表"))
{
    startLayout(*this, QStringLiteral("備忘錄資料表"), 10575, 1800, 12330);
    ReportSection& head = pageHeader();
    head.field(QStringLiteral("txt公司名稱"), 450, 0, 10080, 540).font(kTitleFont, 20).alignCenter();
    head.label(QStringLiteral("Label1"), QStringLiteral("備忘錄資料表"), 4050, 540, 2880, 540).font(kTitleFont, 18).alignCenter();
    head.box(4050, 540, 2880, 540, QStringLiteral("Label1框"));
    head.label(QStringLiteral("Label21"), QStringLiteral("印表日期："), 630, 1440, 1260, 360);
    head.field(QStringLiteral("txt列表日期"), 1890, 1440, 1350, 360);
    head.label(QStringLiteral("Label28"), QStringLiteral("頁　　次："), 8280, 1440, 1260, 360);
    head.field(QStringLiteral("txt頁次"), 9540, 1440, 720, 360).pageNumber();
    // Runs each time the header is formatted, so every page carries the current company name and
    // date text.
    head.onFormat = [this] {
        control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        control(QStringLiteral("txt列表日期")).setText(RocTodayText());
    };

    ReportSection& d = detail();
    d.hline(450, 0, 10530, QStringLiteral("Line3"));
    d.label(QStringLiteral("Label2"), QStringLiteral("代　　號："), 630, 270, 1260, 360);
    d.field(QStringLiteral("txt代號"), 1890, 270, 3690, 360).bind(QStringLiteral("代號"));
    d.label(QStringLiteral("Label3"), QStringLiteral("日　　期："), 630, 990, 1260, 360);
    d.field(QStringLiteral("txt日期"), 1890, 990, 3690, 360).bind(QStringLiteral("日期")).format(QStringLiteral("###/##/##"));
    d.label(QStringLiteral("Label4"), QStringLiteral("對　　象："), 630, 1710, 1260, 360);
    d.field(QStringLiteral("txt對象"), 1890, 1710, 8280, 360).bind(QStringLiteral("對象"));
    d.label(QStringLiteral("Label20"), QStringLiteral("摘　　要："), 630, 2430, 1260, 360);
    // The first summary line shares the top of its 摘要 caption; the rest follow 450 twips apart.
    summaryLines(d, 2430, 8280, 12);
    d.hline(450, 12240, 10530, QStringLiteral("Line2"));
}

NoticeReport::NoticeReport() : Report(QStringLiteral("rpt公告"))
{
    startLayout(*this, QStringLiteral("公告"), 10695, 1890, 12585);
    ReportSection& head = pageHeader();
    head.label(QStringLiteral("Label1"), QStringLiteral("公　告"), 3960, 270, 2880, 900).font(kTitleFont, 36, true).alignCenter();
    head.doubleRule(3960, 1140, 6840, QStringLiteral("Label1底線"));
    head.label(QStringLiteral("Label28"), QStringLiteral("頁　　次："), 7740, 720, 1260, 360);
    head.field(QStringLiteral("Field2"), 9000, 720, 720, 360).pageNumber();
    head.label(QStringLiteral("Label21"), QStringLiteral("印表日期："), 630, 1530, 1260, 360);
    head.field(QStringLiteral("txt列表日期"), 8550, 1440, 1710, 450).fontSize(18).bold();
    head.onFormat = [this] { control(QStringLiteral("txt列表日期")).setText(RocTodayText()); };

    ReportSection& d = detail();
    d.hline(450, 0, 10530, QStringLiteral("Line3"));
    d.label(QStringLiteral("Label20"), QStringLiteral("摘　要："), 630, 375, 1260, 360).fontSize(14);
    // The summary lines start at 360 and use 16 points, larger than the list report's 12.
    summaryLines(d, 360, 8640, 16);
    d.hline(450, 5580, 10530, QStringLiteral("Line4"));
    d.label(QStringLiteral("Label4"), QStringLiteral("對　象："), 630, 5940, 1260, 360).fontSize(14);
    d.field(QStringLiteral("txt對象"), 1890, 5910, 8640, 360).bind(QStringLiteral("對象")).fontSize(16);
}

} // namespace memos
