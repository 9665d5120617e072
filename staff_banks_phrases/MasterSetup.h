// What the staff, bank and phrase forms share in their set-up of the data-entry frame.
#pragma once
#include "core/frame/DataEntryForm.h"

namespace staff_banks_phrases {

// A master-data form over a table keyed by a code: its objectName, caption and table; the code
// column as the key (whose name the frame's default texts use: "<code>重複!", "確定修改<code>?"
// ...); the code and a second column required on saving, that second column also taking the focus
// when a record is shown; criterion 0 of the search panel chosen at load and on a reset.
core::DataEntrySetup masterSetup(const QString& formName, const QString& caption, const QString& table,
                                 const QString& code, const QString& required);

// The search panel of the bank and phrase forms: letters in the criterion box stay as typed,
// choosing a criterion leaves the focus on the option, and the result grid takes the focus when
// search mode is entered.
void browsingSearch(core::DataEntrySetup& s);

} // namespace staff_banks_phrases
