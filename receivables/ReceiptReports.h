// The two receipt lists over 收款銷帳明細表, built from the print parameters set by the receipt
// form's print panel: the receipts dated PrintDateFrom .. PrintDateTo whose customer code or short
// name contains PrintRangeFrom, by customer, date and number. The heading on every page carries
// CompanyName, the date range, the page and the print date.
#pragma once
#include "platform/report/Report.h"

#include <QString>
#include <QVariantList>

namespace receivables {

// The statement of a list (values bound); unappliedOnly: only receipts with 收款未銷 <> 0.
QString receiptListSql(bool unappliedOnly, QVariantList& params);

// rpt收款銷帳明細表 "收款銷帳明細表": cheque, cash with the remittance mark, due date, bank and total
// per receipt; totals at the end.
class ReceiptListReport : public platform::Report {
public:
    ReceiptListReport();

private:
    QString m_previous;
};

// rpt收款未銷明細表 "收款未銷明細表": receipts with an unapplied part, with its count and totals.
class UnappliedReceiptReport : public platform::Report {
public:
    UnappliedReceiptReport();

private:
    QString m_previous;
    long long m_count = 0;
};

} // namespace receivables
