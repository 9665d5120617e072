// Running a report to the screen, the printer or a PDF file.
//
// Print procedures call runReport() (or the common procedure printReport(); forms that print the
// company's data call core::printReport, core/Printing.h). Under a platform::DialogScript nothing
// is shown or printed: the pages are recorded in the script's `reports` list, with what came of the
// run, so that a test can read them (set showReportPreviews to have the preview window shown
// through execModal, where the script's modal handler drives it; DialogScript::printDialog answers
// the printer dialogs).
#pragma once
#include "platform/Dialogs.h"
#include "platform/report/Report.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// What came of a print: printed (also from the preview), only previewed, the printer dialog
// cancelled, failed (the error was shown), or nothing to print (the empty-result message shown).
enum class PrintResult : int { Printed, Previewed, Cancelled, Failed, Empty };

// Called with the pages of a run once it has ended; PageModel::wasPrinted tells which of them went
// to a printer.
using AfterRun = std::function<void(const PageModel&)>;

// Lays the report out and sends it to the output: a modal preview window (page through, zoom,
// print, print to PDF), the default printer, or the printer dialog. The preview shows the first
// page at once; the other pages are laid out while it is shown. Throws DbError or ReportError when
// the report cannot be laid out or printed.
PrintResult runReport(Report& report, ReportOutput output, QWidget* parent = nullptr, const AfterRun& afterRun = {});
// The same, and the layout is released when the run ends.
PrintResult runReport(std::unique_ptr<Report> report, ReportOutput output, QWidget* parent = nullptr,
    const AfterRun& afterRun = {});

// Prints laid-out pages (laying out any still missing): with the printer dialog (false when the
// user cancels it or chooses no page) or straight to the default printer. The pages chosen in the
// dialog (its page range, the print system's page ranges and odd or even pages) are written into
// one PDF job; a print queue gets it only when it is ready, and the pages count as printed
// (PageModel::notePrinted) once the queue has accepted the job (or the print file is written).
// Throws ReportError when there is no printer at all, when no printer can be opened, or when the
// queue is stopped, refuses jobs or does not accept this one.
bool printPages(const std::shared_ptr<const PageModel>& pages, bool withDialog, QWidget* parent = nullptr);
// Writes every page to a PDF file. Throws ReportError when the file cannot be written.
void exportPdf(const PageModel& pages, const QString& path);

// How printReport() tells of an empty result and of a failure, and what it does before the layout.
struct PrintOptions {
    QString emptyText = QStringLiteral("查無任何資料!");
    QString emptyTitle = QStringLiteral("訊息");
    MsgIcon emptyIcon = MsgIcon::Exclamation;
    QString errorTitle = QStringLiteral("印表錯誤");
    MsgIcon errorIcon = MsgIcon::Critical;
    // Runs once the layout has rows, before it is laid out (reads what the headings show); may
    // throw DbError.
    std::function<void()> beforeRun;
    // Runs with the pages once the run has ended (not after a failure).
    AfterRun afterRun;
};

// The print procedure every form uses. Runs the layout's initialisation and reads the rows it will
// print (its array, or its query, read once); with none it shows the empty-result message and
// returns Empty. Otherwise it runs options.beforeRun, runs the layout to the output and releases
// it (options.afterRun in between). An error shows its description under options.errorTitle and
// returns Failed.
PrintResult printReport(std::unique_ptr<Report> layout, ReportOutput output, const PrintOptions& options = {},
    QWidget* parent = nullptr);

} // namespace platform
