// The customer and vendor fields of the data-entry frame: a code box that fetches the party by code
// or short name on Enter, falling back to the party's lookup window, and the print panel's party
// box with its lookup button.
#pragma once
#include "core/frame/SetupTables.h"

namespace lookups {

core::EntryField customerField(const QString& column, const QString& caption, const QString& nameColumn);
core::EntryField vendorField(const QString& column, const QString& caption, const QString& nameColumn);
core::PrintRangeBox partyRangeBox(const QString& label, int maxLength, QString* feeds, bool vendor,
                                  const QString& button, const QString& buttonCaption);

} // namespace lookups
