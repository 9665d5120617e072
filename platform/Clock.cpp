#include "platform/Clock.h"

namespace platform {

namespace {
QDateTime g_fixed;
}

QDate today()
{
    return now().date();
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
