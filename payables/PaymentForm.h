// frm付款銷帳作業: payments to vendors written off against their open payables. The write-off
// document form (receivables/WriteOffForm.h) configured by payableSetup(): numbers of the month
// (Gregorian year and month + 4 digits), cheque, remittance with its fee, and cash, the open
// payables of 採購未付明細 in a payment-date range; a payment writes nothing into the documents it
// pays, and a save is refused when it pays more than a payable has open.
#pragma once
#include "receivables/WriteOffForm.h"

#include <array>

class QLabel;

namespace payables {

receivables::WriteOffSetup payableSetup();

// The check of payments, inside the save's transaction after the lines are written: every payable
// whose amount this payment changes must keep 未付金額 >= 0 in 採購未付明細 (so the payment's
// amount lies between 0 and what was open plus what it had paid itself); otherwise DbError naming
// the payable. A payable no longer listed is passed over.
void checkPayables(platform::Connection& c, const std::vector<receivables::ItemChange>& changes);

class PaymentForm : public receivables::WriteOffForm {
    Q_OBJECT
public:
    PaymentForm();

    QLabel* vendorNameLabel(int index) const { return m_vendorNames[index]; }
    void printEntry() override;

protected:
    void criterionChosen(int index) override;
    QString searchSql(QVariantList& params) const override;
    bool readPrintCriteria() override;
    bool enterPressed(QWidget* field) override;
    std::unique_ptr<platform::Report> makeReport(int report) override;

private:
    void reportChosen(int index);
    void resolvePrintVendor(int index);

    std::array<QLabel*, 2> m_vendorNames{};
};

} // namespace payables
