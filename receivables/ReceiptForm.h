// frm收款銷帳作業: receipts from customers written off against their open orders. The write-off
// document form (WriteOffForm.h) configured by receiptSetup(); a save or delete carries each order's
// change into 訂單作業.已收金額 and 已收款 in the same transaction.
#pragma once
#include "receivables/WriteOffForm.h"

namespace receivables {

// What the receipt form is: numbers of the day (ROC date + 3 digits), customer, cheque and cash,
// the open orders of 訂單未銷明細, the receipt search and print panels, and the settlement into
// the orders.
WriteOffSetup receiptSetup();

// The settlement of receipts: every order whose received amount changes gets it, and its paid
// flag "1" when 總計 <= 已收金額 else "0". A write-off of an order must lie between 0 and what is
// open on the order plus what this receipt had written off before; otherwise DbError naming the
// order. Orders no longer on file are passed over.
void settleOrders(platform::Connection& c, const std::vector<ItemChange>& changes);

// With no receipt stored, every order's received amount is 0: one statement, applied only while
// the receipt table is still empty.
void resetReceivedAmounts(platform::Connection& c);

class ReceiptForm : public WriteOffForm {
    Q_OBJECT
public:
    ReceiptForm();

protected:
    void criterionChosen(int index) override;
    QString searchSql(QVariantList& params) const override;
    std::unique_ptr<platform::Report> makeReport(int report) override;
};

} // namespace receivables
