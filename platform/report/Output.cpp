#include "platform/report/Output.h"

#include "core/SharedState.h"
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

bool printPages(const std::shared_ptr<const PageModel>& pages, bool withDialog, QWidget* parent)
{
    if (DialogScript* script = DialogScript::current()) {
        script->reports.append(
            {pages->reportName, withDialog ? ReportOutput::PrintWithDialog : ReportOutput::Print, pages});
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

std::shared_ptr<const PageModel> runReport(Report& report, ReportOutput output, QWidget* parent)
{
    std::shared_ptr<const PageModel> pages;
    {
        WaitCursor wait;
        pages = report.render();
    }
    if (DialogScript* script = DialogScript::current()) {
        script->reports.append({report.name(), output, pages});
        if (output != ReportOutput::Preview || !script->showReportPreviews)
            return pages;
    }
    switch (output) {
    case ReportOutput::Preview: {
        ReportPreview preview(pages, parent);
        showForm(&preview, true);
        break;
    }
    case ReportOutput::Print:
        printPages(pages, false, parent);
        break;
    case ReportOutput::PrintWithDialog:
        printPages(pages, true, parent);
        break;
    }
    return pages;
}

std::shared_ptr<const PageModel> runReport(std::unique_ptr<Report> report, ReportOutput output, QWidget* parent)
{
    auto pages = runReport(*report, output, parent);
    report.reset();
    return pages;
}

QString readCompanyName()
{
    Connection c;
    const QVariant tables
        = c.scalar(QStringLiteral("select count(*) from sqlite_master where type in ('table', 'view') and name = ?"),
            {QStringLiteral("公司基本資料")});
    if (tables.toInt() == 0)
        return QString();
    return textOf(c.scalar(QStringLiteral("select 公司名稱 from 公司基本資料")));
}

bool printReport(
    std::unique_ptr<Report> layout, ReportOutput output, const QString& emptyText, MsgIcon errorIcon, QWidget* parent)
{
    QString failure;
    try {
        std::optional<WaitCursor> wait(std::in_place);
        layout->initialize();
        long long rows = 1;
        if (layout->isArrayFed()) {
            rows = layout->rowCount();
        } else if (layout->hasQuery()) {
            Connection c;
            rows = c.count(layout->query(), layout->queryParameters());
        }
        if (rows == 0) {
            wait.reset();
            msgBox(emptyText, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
            return false;
        }
        CompanyName = readCompanyName();
        wait.reset();
        runReport(std::move(layout), output, parent);
        return true;
    } catch (const DbError& e) {
        failure = e.description();
    } catch (const ReportError& e) {
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    msgBox(failure, MsgButtons::Ok, errorIcon, QStringLiteral("印表錯誤"));
    return false;
}

} // namespace platform
