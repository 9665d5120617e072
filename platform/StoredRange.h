// The range of every money and quantity value the program stores: fewer than eleven digits before
// the point, either sign (what the grid cells and the number boxes take, ten characters). Entry
// refuses a value outside it, and storedNumber() (platform/Formats.h) never stores one.
#pragma once
#include "platform/Decimal.h"

#include <QString>

namespace platform {

inline constexpr long long kStoredNumberLimit = 9999999999LL;

bool inStoredRange(const Decimal& d);

// The message that refuses a number for a field: a text that is no number, or a value out of range.
QString storedRangeMessage(const QString& caption);

} // namespace platform
