/*
 * Checks a named CUPS queue and hands a file to it, turning each failure into a ReportError with a
 * message for the user. requireQueueReady looks up the destination and reads its state options
 * before any job is sent. submitPrintJob converts the names and options to C strings and calls
 * cupsPrintFile. printJobFailureText builds the message from the IPP status and the last CUPS
 * error string.
 */
#include "platform/report/PrintQueue.h"

#include "platform/report/Report.h"

#include <cups/cups.h>
#include <vector>

namespace platform {

namespace {

// The print system's last error, in its own words.
QString lastCupsError()
{
    const char* text = cupsLastErrorString();
    // A null or empty error string is replaced by a generic message.
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("未知的錯誤");
}

QString refusingQueueText(const QString& queue)
{
    return QStringLiteral("印表機「%1」目前不接受列印工作, 沒有送出列印工作。").arg(queue);
}

} // namespace

QString printJobFailureText(const QString& queue, int status, const QString& detail)
{
    QString sentence;
    // Statuses that mean the queue or the service is gone share one message. Refusing queues reuse
    // the text of requireQueueReady, and any other status gets a generic sentence.
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        // The queue was removed after the printer dialog, or the print service stopped: the print
        // system then speaks of a missing file ("No such file or directory", its own socket) or of
        // a connection refused.
        sentence = QStringLiteral("印表機「%1」已不存在, 或列印服務已停止, 沒有送出列印工作。請確認印表機與列印服務後再列印一次。")
                       .arg(queue);
        break;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        sentence = refusingQueueText(queue);
        break;
    default:
        sentence = QStringLiteral("印表機「%1」沒有接受列印工作。").arg(queue);
        break;
    }
    // The print system's words go on a line of their own, in parentheses, and only when there are
    // any.
    return detail.isEmpty() ? sentence : sentence + QStringLiteral("\n(") + detail + u')';
}

void requireQueueReady(const QString& queue)
{
    const QByteArray name = queue.toUtf8();
    // A null result means no such destination; nothing is allocated then.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        throw ReportError(QStringLiteral("找不到印表機「%1」!").arg(queue));
    // Both options are read before cupsFreeDests, and the result is kept as bools, because the
    // strings belong to dest.
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool stopped = state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
    // Any value other than "true" counts as refusing. A missing option counts as ready, and so
    // does a missing state.
    const bool refuses = accepting && QByteArray(accepting) != "true";
    cupsFreeDests(1, dest);
    if (stopped)
        throw ReportError(QStringLiteral("印表機「%1」已停止, 沒有送出列印工作。請先啟用印表機再列印。").arg(queue));
    if (refuses)
        throw ReportError(refusingQueueText(queue));
}

int submitPrintJob(const QString& queue, const QString& file, const QString& title,
    const QList<PrintJobOption>& options)
{
    std::vector<cups_option_t> list;
    list.reserve(options.size());
    for (const PrintJobOption& o : options)
        list.push_back(cups_option_t{const_cast<char*>(o.first.constData()), const_cast<char*>(o.second.constData())});
    const QByteArray name = queue.toUtf8();
    // The file path uses the local 8-bit encoding of the file system, while the queue name and the
    // title use UTF-8.
    const QByteArray path = file.toLocal8Bit();
    const QByteArray jobTitle = title.toUtf8();
    const int job = cupsPrintFile(name.constData(), path.constData(), jobTitle.constData(), int(list.size()),
        list.empty() ? nullptr : list.data());
    // cupsPrintFile returns 0 when the job was not accepted; the IPP status and the text are then
    // read from cupsLastError and cupsLastErrorString.
    if (job <= 0)
        throw ReportError(printJobFailureText(queue, cupsLastError(), lastCupsError()));
    return job;
}

} // namespace platform
