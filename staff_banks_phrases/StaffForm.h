// The staff master form frm業務管理系統 ("員工管理系統") over 業務資料, on the data-entry frame.
//
// Staff members appear on purchase orders as requester and buyer (採購資料.申購人員代號 / 申購人員
// and 採購人員代號 / 採購人員): every save of an edited staff member rewrites both pairs on the
// orders that carry the old code, in the save's transaction, and a staff member named on any
// purchase order cannot be deleted. Five ROC date fields are checked on saving, 出生日期 first.
#pragma once
#include "core/frame/DataEntryForm.h"

namespace staff_banks_phrases {

class StaffForm : public core::DataEntryForm {
    Q_OBJECT
public:
    StaffForm();

protected:
    void runReport(int report, bool preview) override;
};

} // namespace staff_banks_phrases
