// The cheque lists: frm應收票據明細 / rpt應收票據明細 (cheques received with receipts, from
// 收款銷帳明細表, grouped by the bank they are paid into, each bank on new pages numbered from 1,
// with the latest billing month each receipt wrote off) and frm應付票據明細 / rpt應付票據明細 (cheques
// issued with payments, from 付款銷帳明細表, by due date and paying bank, one grand total). One form,
// configured twice: by receipt or payment date, or by due date.
#pragma once
#include "core/ReportCriteriaForm.h"
#include "platform/report/Report.h"

#include <memory>

namespace receivables {

enum class ChequeSide { Received, Issued };

// The list's statement from PrintDateFrom/PrintDateTo (and, for received cheques, PrintRangeFrom,
// matched inside the bank's name), by the receipt or payment date or (byDueDate) by the due date.
QString chequeListSql(ChequeSide side, bool byDueDate, QVariantList& params);
std::unique_ptr<platform::Report> makeChequeListReport(ChequeSide side, bool byDueDate);

class ChequeListForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    explicit ChequeListForm(ChequeSide side);
    void PrintCheques(bool preview);

protected:
    void print(bool preview) override { PrintCheques(preview); }

private:
    ChequeSide m_side;
    Range m_dates;
    QLineEdit* m_bank = nullptr;
};

class ReceivedChequesForm : public ChequeListForm {
    Q_OBJECT
public:
    ReceivedChequesForm() : ChequeListForm(ChequeSide::Received) {}
};

} // namespace receivables
