// The customer and vendor lookups, and the two that list only the parties with open amounts.
// Each returns twelve columns: code, short name, phone (電話1 as 聯絡電話), fax, contact, tax rate,
// tax number, closing day, mailing address and the three delivery addresses.
#pragma once
#include "lookups/LookupDialog.h"

class QLineEdit;

namespace lookups {

// frm客戶輔助視窗: the customers whose code or short name contains LookupSeed, else all.
class CustomerLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit CustomerLookup(QWidget* parent = nullptr);
    void QueryCustomers(const QString& seed);

protected:
    void firstActivation() override;
};

// frm廠商輔助視窗: the vendors whose code or short name contains LookupSeed, else all.
class VendorLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit VendorLookup(QWidget* parent = nullptr);
    void QueryVendors(const QString& seed);

protected:
    void firstActivation() override;
};

// frm客戶輔助視窗_帳款: the customers with an open receivable in 訂單未銷明細, filtered by
// LookupSeed, else all such customers.
class ReceivableCustomerLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit ReceivableCustomerLookup(QWidget* parent = nullptr);
    void QueryReceivableCustomers(const QString& seed);

protected:
    void firstActivation() override;
};

// frm廠商輔助視窗_帳款: the vendors with an open payable in 採購未付明細, filtered by LookupSeed,
// else all such vendors.
class PayableVendorLookup : public LookupDialog {
    Q_OBJECT
public:
    explicit PayableVendorLookup(QWidget* parent = nullptr);
    void QueryPayableVendors(const QString& seed);

protected:
    void firstActivation() override;
};

// The party button of a lookup with a party box: LookupSeed = seed, the customer lookup (the vendor
// lookup when vendor is set) is shown over caller, and a picked party's short name goes into box,
// which gets the focus. The party's row answers the button only: LookupResult is erased again, so
// that leaving the calling lookup next (Esc, close box) chooses nothing.
void pickPartyInto(QWidget* caller, QLineEdit* box, bool vendor, const QString& seed);

} // namespace lookups
