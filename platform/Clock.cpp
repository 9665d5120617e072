#include "platform/Clock.h"

#include <algorithm>

namespace platform {

namespace {
QDateTime g_fixed;
}

QDate today()
{
    if (g_fixed.isValid())
        return g_fixed.date();
    // Reading the local calendar date is slow (the time zone is looked up each time) and reports
    // print it on every page: the date is kept until the local midnight that ends it, and for at
    // most a minute, so that a change of the time zone shows soon.
    thread_local QDate date;
    thread_local qint64 from = 0, until = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (!date.isValid() || ms < from || ms >= until) {
        date = QDateTime::fromMSecsSinceEpoch(ms).date();
        from = ms;
        until = std::min(ms + 60 * 1000, QDateTime(date.addDays(1), QTime(0, 0)).toMSecsSinceEpoch());
    }
    return date;
}

QDateTime now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

ClockOverride::ClockOverride(const QDateTime& fixed)
{
    g_fixed = fixed;
}

ClockOverride::~ClockOverride()
{
    g_fixed = QDateTime();
}

} // namespace platform
