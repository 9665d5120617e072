// The workstation's clock. Tests fix the date and time through ClockOverride.
#pragma once
#include <QDate>
#include <QDateTime>

namespace platform {

QDate today();
QDateTime now();

class ClockOverride {
public:
    explicit ClockOverride(const QDateTime& fixed);
    explicit ClockOverride(const QDate& fixed) : ClockOverride(QDateTime(fixed, QTime(9, 0))) {}
    ~ClockOverride();
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;
};

} // namespace platform
