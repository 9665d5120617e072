// The staff and bank lookups.
#pragma once
#include "lookups/LookupDialog.h"

namespace lookups {

// frm業務輔助視窗: the staff who have not left (no 離職日期) whose code or name contains
// LookupSeed, else all of them. Returns 業務代號 and 業務名稱.
class StaffLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit StaffLookup(QWidget* parent = nullptr);
    void QueryStaff(const QString& seed);

protected:
    void firstActivation() override;
};

// frm銀行輔助視窗: every bank account in code order, whatever the seed. Returns 銀行代號 (not
// shown), 銀行名稱, 戶名 and 帳號. A double click does not pick here.
class BankLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit BankLookup(QWidget* parent = nullptr);
    void QueryBanks();

protected:
    void firstActivation() override;
};

} // namespace lookups
