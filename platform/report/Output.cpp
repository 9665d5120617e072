#include "platform/report/Output.h"

#include "platform/Database.h"
#include "platform/Formats.h"
#include "platform/Forms.h"
#include "platform/report/Preview.h"
#include "platform/report/Renderer.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <optional>

namespace platform {

namespace {

// The paper as it is fed, with the orientation that turns it into the printed page.
QPageLayout pageLayoutOf(const PageModel& m, bool forPrinter)
{
    const bool landscape = m.orientation == Orientation::Landscape;
    const int paperW = landscape ? m.pageHeight : m.pageWidth;
    const int paperH = landscape ? m.pageWidth : m.pageHeight;
    QPageSize size;
    if (m.paperCode != PaperPrinterDefault || !forPrinter)
        size = PageSetup::qtPageSize(m.paperCode, paperW, paperH);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

namespace {

// Lays out what remains; a report whose layout failed is refused rather than printed in part.
void requireWhole(const PageModel& m)
{
    m.finishLayout();
    if (m.hasFailed())
        throw ReportError(QStringLiteral("報表產生時發生錯誤, 內容不完整, 無法列印。"));
}

} // namespace

bool printPages(const std::shared_ptr<const PageModel>& pages, bool withDialog, QWidget* parent)
{
    requireWhole(*pages);
    if (DialogScript* script = DialogScript::current()) {
        if (withDialog && !script->takePrintAnswer())
            return false;
        pages->finishLayout();
        script->reports.append({pages->reportName, withDialog ? ReportOutput::PrintWithDialog : ReportOutput::Print,
            pages, PrintResult::Printed});
        return true;
    }
    const PageModel& m = *pages;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(m.title);
    const QPageLayout layout = pageLayoutOf(m, true);
    if (layout.pageSize().isValid())
        printer.setPageLayout(layout);
    else
        printer.setPageOrientation(layout.orientation());
    if (withDialog) {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, std::max(1, m.pageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (execModal(&dialog) != QDialog::Accepted)
            return false;
    }
    if (!printer.isValid())
        throw ReportError(QStringLiteral("找不到可用的印表機!"));
    int from = 1;
    int to = m.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage();
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    WaitCursor wait;
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("無法開始列印，請檢查印表機!"));
    const double scale = printer.resolution() / double(kTwipsPerInch);
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        drawReportPage(painter, m, page - 1);
        painter.restore();
    }
    painter.end();
    return true;
}

void exportPdf(const PageModel& m, const QString& path)
{
    requireWhole(m);
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw ReportError(QStringLiteral("無法寫入 PDF 檔案：%1").arg(path));
    }
    QPdfWriter writer(path);
    writer.setResolution(kTwipsPerInch);
    writer.setCreator(kProgramName);
    writer.setTitle(m.title);
    writer.setPageLayout(pageLayoutOf(m, false));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("無法寫入 PDF 檔案：%1").arg(path));
    for (int page = 0; page < m.pageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        drawReportPage(painter, m, page);
    }
    painter.end();
}

namespace {

// Gives up the pages not laid out when a run ends early, before its layout goes away.
struct StopLayout {
    std::shared_ptr<PageModel> pages;
    ~StopLayout()
    {
        if (pages)
            pages->stopLayout();
    }
};

} // namespace

PrintResult runReport(Report& report, ReportOutput output, QWidget* parent)
{
    StopLayout guard;
    {
        WaitCursor wait;
        guard.pages = report.start();
        guard.pages->ensurePage(0);
    }
    const std::shared_ptr<const PageModel> pages = guard.pages;
    DialogScript* script = DialogScript::current();
    qsizetype entry = -1;
    if (script) {
        script->reports.append({report.name(), output, pages, PrintResult::Previewed});
        entry = script->reports.size() - 1;
    }
    PrintResult result = PrintResult::Printed;
    if (script && (output != ReportOutput::Preview || !script->showReportPreviews)) {
        // Nothing reaches a screen or a printer; the printer dialog is answered by the script.
        if (output == ReportOutput::Preview)
            result = PrintResult::Previewed;
        else if (output == ReportOutput::PrintWithDialog && !script->takePrintAnswer())
            result = PrintResult::Cancelled;
    } else {
        switch (output) {
        case ReportOutput::Preview: {
            ReportPreview preview(pages, parent);
            showForm(&preview, true);
            result = preview.printed() ? PrintResult::Printed : PrintResult::Previewed;
            break;
        }
        case ReportOutput::Print:
            printPages(pages, false, parent);
            break;
        case ReportOutput::PrintWithDialog:
            if (!printPages(pages, true, parent))
                result = PrintResult::Cancelled;
            break;
        }
    }
    if (script) {
        // A test reads every page after the run.
        guard.pages->finishLayout();
        if (DialogScript::current() == script && entry < script->reports.size())
            script->reports[entry].result = result;
    }
    return result;
}

PrintResult runReport(std::unique_ptr<Report> report, ReportOutput output, QWidget* parent)
{
    const PrintResult result = runReport(*report, output, parent);
    report.reset();
    return result;
}

PrintResult printReport(
    std::unique_ptr<Report> layout, ReportOutput output, const PrintOptions& options, QWidget* parent)
{
    QString failure;
    try {
        std::optional<WaitCursor> wait(std::in_place);
        layout->initialize();
        // The query is run once: the layout prints the rows found here, read as it goes.
        if (layout->hasQuery())
            layout->setData(ReportRows::open(layout->query(), layout->queryParameters()));
        if (layout->isArrayFed() && layout->rows().isEmpty()) {
            wait.reset();
            layout.reset(); // nothing of the query stays open behind the message
            msgBox(options.emptyText, MsgButtons::Ok, options.emptyIcon, options.emptyTitle);
            return PrintResult::Empty;
        }
        if (options.beforeRun)
            options.beforeRun();
        wait.reset();
        return runReport(std::move(layout), output, parent);
    } catch (const DbError& e) {
        failure = e.description();
    } catch (const ReportError& e) {
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The layout's open statement would hold a read lock on the shared file while the message
    // waits, and no other workstation could finish a save.
    layout.reset();
    msgBox(failure, MsgButtons::Ok, options.errorIcon, options.errorTitle);
    return PrintResult::Failed;
}

} // namespace platform
