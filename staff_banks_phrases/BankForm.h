// The bank master form frm銀行基本資料 ("銀行基本資料") over 銀行資料, on the data-entry frame.
//
// Seven text fields, no defaults for a new bank (the code proposal is "0001" on an empty table),
// no other table touched on saving or deleting. An edit is written as an update of the row under
// the code it was shown with (a changed code renames the key), so columns the form does not show
// keep their values.
#pragma once
#include "core/frame/DataEntryForm.h"

namespace staff_banks_phrases {

class BankForm : public core::DataEntryForm {
    Q_OBJECT
public:
    BankForm();

protected:
    void runReport(int report, bool preview) override;
};

} // namespace staff_banks_phrases
