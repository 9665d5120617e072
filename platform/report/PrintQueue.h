// The system's print queues (CUPS): the printer dialog chooses a queue; printing writes the job as
// one PDF file and hands it to the queue itself, so that it knows whether the queue took it.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace platform {

// A job option as the print system names it ("copies", "sides", "media", ...) with its value.
using PrintJobOption = std::pair<QByteArray, QByteArray>;

// Throws ReportError, saying why, when the queue does not exist, is stopped (a job would wait in it
// and come out whenever someone starts the printer again) or does not accept jobs.
void requireQueueReady(const QString& queue);

// Hands the file to the queue as one job; returns the job's number once the queue has accepted it.
// Throws ReportError with the print system's reason when the queue refuses the job.
int submitPrintJob(const QString& queue, const QString& file, const QString& title,
    const QList<PrintJobOption>& options);

} // namespace platform
