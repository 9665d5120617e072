// The payment documents over 付款銷帳明細表 (one row per payment), each building its statement
// (values bound) from the shared print parameters that the payment form's print panel sets:
// PrintRangeFrom "-8" means the single payment (or date) in PrintRangeTo, otherwise the range
// PrintRangeFrom .. PrintRangeTo.
#pragma once
#include "platform/report/Report.h"

#include <QString>
#include <QVariantList>

namespace payables {

// The statements of the four layouts.
QString paymentListSql(QVariantList& params);   // by FilterKind "1" number, "2" date, else vendor + dates
QString acknowledgementSql(QVariantList& params);
QString chequeSql(QVariantList& params);        // only payments with val(支票金額) > 0
QString remittanceSql(QVariantList& params);    // only payments with val(匯款) > 0; "-9" every one

// The due date's year, month and day as numbers ("0990305" and "990305" give 99, 3, 5); empty for
// any other length.
QStringList chequeDateParts(const QString& due);

// rpt付款銷帳明細表 "付款銷帳明細表": one line per payment, by vendor, date and number, the vendor's
// short name on its first line; totals at the end.
class PaymentListReport : public platform::Report {
public:
    PaymentListReport();

private:
    QString m_previous;
};

// rpt應付帳款簽回條 "應付帳款簽回條": one note per payment for the vendor to sign.
class AcknowledgementReport : public platform::Report {
public:
    AcknowledgementReport();
};

// rpt列印支票: the cheque stock filled in, one band per payment by cheque.
class ChequeReport : public platform::Report {
public:
    ChequeReport();
};

// rpt應付帳款通知單 "應付帳款通知單": one page per remitted payment, with the billing month of its
// first line (lowest 序).
class RemittanceNoticeReport : public platform::Report {
public:
    RemittanceNoticeReport();
};

} // namespace payables
