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
// Throws ReportError saying why when the queue does not take the job (printJobFailureText).
int submitPrintJob(const QString& queue, const QString& file, const QString& title,
    const QList<PrintJobOption>& options);

// What the user is told when a job does not reach the queue: what happened, in Chinese (the queue
// or the print service gone meanwhile, the queue refusing jobs), then the print system's own words
// (detail) on a line of their own. status is the print system's IPP status of the failure.
QString printJobFailureText(const QString& queue, int status, const QString& detail);

} // namespace platform
