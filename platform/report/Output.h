// Running a report to the screen, the printer or a PDF file.
//
// Print procedures call runReport() (or the common procedure printReport()). Under a
// platform::DialogScript nothing is shown or printed: the rendered pages are recorded in the
// script's `reports` list so that a test can read them (set showReportPreviews to have the preview
// window shown through execModal, where the script's modal handler drives it).
#pragma once
#include "platform/Dialogs.h"
#include "platform/report/Report.h"

#include <QString>
#include <memory>

class QWidget;

namespace platform {

// Lays the report out and sends it to the output: a modal preview window (page through, zoom,
// print, print to PDF), the default printer, or the printer dialog. Throws DbError or ReportError
// when the report cannot be laid out or printed. Returns the pages laid out.
std::shared_ptr<const PageModel> runReport(Report& report, ReportOutput output, QWidget* parent = nullptr);
// The same, and the layout is released when the run ends.
std::shared_ptr<const PageModel> runReport(
    std::unique_ptr<Report> report, ReportOutput output, QWidget* parent = nullptr);

// Prints laid-out pages: with the printer dialog (false when the user cancels it) or straight to
// the default printer. Throws ReportError when no printer can be opened.
bool printPages(const std::shared_ptr<const PageModel>& pages, bool withDialog, QWidget* parent = nullptr);
// Writes the pages to a PDF file. Throws ReportError when the file cannot be written.
void exportPdf(const PageModel& pages, const QString& path);

// The company name for report headings: 公司名稱 of the company row, trimmed; empty when the
// table or its row does not exist.
QString readCompanyName();

// The print procedure every form uses. Runs the layout's initialisation and counts the rows it
// will print (its array, or its query on the database); with none it shows emptyText under the
// title "訊息" with the exclamation icon and returns false. Otherwise it sets CompanyName from the
// company row, runs the layout to the output and releases it. An error shows its description under
// the title "印表錯誤" (with errorIcon) and returns false.
bool printReport(std::unique_ptr<Report> layout, ReportOutput output,
    const QString& emptyText = QStringLiteral("查無任何資料!"), MsgIcon errorIcon = MsgIcon::Critical,
    QWidget* parent = nullptr);

} // namespace platform
