/*
 * Two helpers fill the set-up that the staff, bank and phrase forms share. masterSetup returns a
 * fresh set-up keyed by the code column, and browsingSearch adjusts the search flags of a set-up
 * already made, so it must run after masterSetup.
 */
#include "staff_banks_phrases/MasterSetup.h"

namespace staff_banks_phrases {

core::DataEntrySetup masterSetup(const QString& formName, const QString& caption, const QString& table,
                                 const QString& code, const QString& required)
{
    core::DataEntrySetup s;
    s.formName = formName;
    s.caption = caption;
    s.table = table;
    s.keyColumn = code;
    s.keyCaption = code;
    s.requiredColumns = {code, required};
    s.focusAfterShow = required;
    s.defaultCriterion = 0;
    return s;
}

void browsingSearch(core::DataEntrySetup& s)
{
    s.criterionUpperCase = false;
    s.criterionFocusOnChoose = false;
    s.focusGridAfterSearch = true;
}

} // namespace staff_banks_phrases
