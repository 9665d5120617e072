// frm多張發票號碼 ("多張發票號碼"): an order of more than four lines gets one invoice per four lines,
// issued by the system. The order form sets DialogKey to the order number and shows it modally;
// ModalOK tells it whether invoices were written, HandoverNo holds the last number (which the
// order now carries in 發票號碼).
#pragma once
#include "platform/Forms.h"

class QLineEdit;

namespace invoicing {

class SeveralInvoicesForm : public platform::Form {
    Q_OBJECT
public:
    SeveralInvoicesForm();

    // The issue run (確定): in one transaction, one invoice per four lines of the order DialogKey,
    // numbered from today's period's rolls, the lines in order (序 1 to 4 anew), taxable with the
    // customer's 發票稅率, not printed; the order stamped with the last number. Not enough numbers
    // left, or an order without its customer row: nothing is written and the user is told why.
    // Returns whether the invoices were written (the dialog then closes).
    bool IssueInvoicesFromOrder();

protected:
    // Every showing starts afresh.
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* m_number = nullptr; // txt發票號碼 (hidden): the first number issued
};

} // namespace invoicing
