#include "platform/report/Output.h"

#include "platform/Database.h"
#include "platform/Formats.h"
#include "platform/Forms.h"
#include "platform/report/Preview.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/Renderer.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <limits>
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

namespace {

// Where Qt's print engine for the print system keeps the job options chosen in the printer dialog
// (page ranges, odd or even pages, pages per sheet, the printer's own options): name, value, ...
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Whether a list of page ranges ("1-3,5,8-") holds the page number.
bool inPageRanges(const QString& ranges, int number)
{
    for (const QString& part : ranges.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = part.trimmed().split(u'-');
        bool ok = true;
        const int first = ends[0].trimmed().isEmpty() ? 1 : ends[0].trimmed().toInt(&ok);
        if (!ok)
            continue;
        int last = first;
        if (ends.size() > 1)
            last = ends[1].trimmed().isEmpty() ? std::numeric_limits<int>::max() : ends[1].trimmed().toInt(&ok);
        if (ok && number >= first && number <= last)
            return true;
    }
    return false;
}

// The pages (0-based) the printer dialog chose: its own page range, then the print system's page
// ranges and odd or even pages, which count the pages of the job as it goes out.
QList<int> chosenPages(const QPrinter& printer, const QStringList& cupsOptions, int count)
{
    QList<int> pages;
    const QPageRanges ranges = printer.pageRanges();
    for (int page = 0; page < count; ++page) {
        if (printer.printRange() != QPrinter::PageRange || ranges.isEmpty() || ranges.contains(page + 1))
            pages << page;
    }
    QString pageRanges;
    QString pageSet;
    for (qsizetype i = 0; i + 1 < cupsOptions.size(); i += 2) {
        if (cupsOptions[i] == u"page-ranges")
            pageRanges = cupsOptions[i + 1];
        else if (cupsOptions[i] == u"page-set")
            pageSet = cupsOptions[i + 1];
    }
    QList<int> chosen;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const int number = int(i) + 1;
        if (!pageRanges.isEmpty() && !inPageRanges(pageRanges, number))
            continue;
        if ((pageSet == u"odd" && number % 2 == 0) || (pageSet == u"even" && number % 2 == 1))
            continue;
        chosen << pages[i];
    }
    return chosen;
}

// The job's options as the print system takes them: the paper, copies, sides, orientation and the
// dialog's own choices except the choice of pages, which the job already holds.
QList<PrintJobOption> jobOptions(const QPrinter& printer, const QStringList& cupsOptions)
{
    QList<PrintJobOption> options;
    const QPageLayout layout = printer.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toUtf8());
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            options.emplace_back("Collate", "True");
    }
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (landscape)
        options.emplace_back("landscape", "");
    for (qsizetype i = 0; i + 1 < cupsOptions.size(); i += 2) {
        if (cupsOptions[i] != u"page-ranges" && cupsOptions[i] != u"page-set")
            options.emplace_back(cupsOptions[i].toUtf8(), cupsOptions[i + 1].toUtf8());
    }
    return options;
}

} // namespace

bool printPages(const std::shared_ptr<const PageModel>& pages, bool withDialog, QWidget* parent)
{
    requireWhole(*pages);
    DialogScript* script = DialogScript::current();
    if (script && !script->printToPrinters) {
        if (withDialog && !script->takePrintAnswer())
            return false;
        pages->finishLayout();
        for (int page = 0; page < pages->pageCount(); ++page)
            pages->notePrinted(page);
        script->reports.append({pages->reportName, withDialog ? ReportOutput::PrintWithDialog : ReportOutput::Print,
            pages, PrintResult::Printed});
        return true;
    }
    const PageModel& m = *pages;
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        throw ReportError(QStringLiteral("找不到可用的印表機!"));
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
        // Choosing a printer gives it its usual paper: a layout's own paper (pre-printed stock)
        // stays whatever printer was chosen.
        if (layout.pageSize().isValid())
            printer.setPageLayout(layout);
    }
    if (!printer.isValid())
        throw ReportError(QStringLiteral("找不到可用的印表機!"));
    const QStringList cupsOptions = printer.printEngine()->property(kCupsOptions).toStringList();
    const QList<int> chosen = chosenPages(printer, cupsOptions, m.pageCount());
    if (chosen.isEmpty())
        return false;
    // To a print queue, the job is written into a file of its own and handed over here, so that
    // a queue that does not take it is known (Qt's own hand-over does not tell).
    const bool toQueue = printer.outputFormat() == QPrinter::NativeFormat;
    const QString queue = printer.printerName();
    QTemporaryFile spool(QDir(QDir::tempPath()).filePath(QStringLiteral("kesta-print-XXXXXX.job")));
    QList<PrintJobOption> options;
    if (toQueue) {
        requireQueueReady(queue);
        options = jobOptions(printer, cupsOptions);
        if (!spool.open())
            throw ReportError(QStringLiteral("無法建立列印暫存檔: %1").arg(spool.errorString()));
        spool.close();
        printer.setOutputFileName(spool.fileName());
    }
    WaitCursor wait;
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("無法開始列印，請檢查印表機!"));
    const double scale = printer.resolution() / double(kTwipsPerInch);
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        if (i > 0)
            printer.newPage();
        painter.save();
        painter.scale(scale, scale);
        drawReportPage(painter, m, chosen[i]);
        painter.restore();
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("無法完成列印，請檢查印表機!"));
    if (toQueue)
        submitPrintJob(queue, spool.fileName(), m.title, options);
    for (int page : chosen)
        m.notePrinted(page);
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

PrintResult runReport(Report& report, ReportOutput output, QWidget* parent, const AfterRun& afterRun)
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
    if (script && (output == ReportOutput::Preview ? !script->showReportPreviews : !script->printToPrinters)) {
        // Nothing reaches a screen or a printer; the printer dialog is answered by the script.
        if (output == ReportOutput::Preview)
            result = PrintResult::Previewed;
        else if (output == ReportOutput::PrintWithDialog && !script->takePrintAnswer())
            result = PrintResult::Cancelled;
        if (result == PrintResult::Printed) {
            guard.pages->finishLayout();
            for (int page = 0; page < pages->pageCount(); ++page)
                pages->notePrinted(page);
        }
    } else {
        switch (output) {
        case ReportOutput::Preview: {
            ReportPreview preview(pages, parent);
            showForm(&preview, true);
            result = preview.printed() ? PrintResult::Printed : PrintResult::Previewed;
            break;
        }
        case ReportOutput::Print:
            if (!printPages(pages, false, parent))
                result = PrintResult::Cancelled;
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
    if (afterRun)
        afterRun(*pages);
    return result;
}

PrintResult runReport(std::unique_ptr<Report> report, ReportOutput output, QWidget* parent, const AfterRun& afterRun)
{
    const PrintResult result = runReport(*report, output, parent, afterRun);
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
        return runReport(std::move(layout), output, parent, options.afterRun);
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
