// frm採購明細表 and rpt採購明細表: the purchase list. The criteria form takes a purchase-date range,
// a vendor text (contained in the vendor's code or short name) and a buyer text (contained in the
// buyer's code or name) and the order (by date, or by vendor); the list prints one line per
// purchase-order line from the view 採購明細表, the order's number, date, vendor and buyer on its
// first line only, a rule after each order and the count of lines at the end.
#pragma once
#include "core/ReportCriteriaForm.h"
#include "platform/report/Report.h"

namespace purchasing {

// The list's statement from the shared print parameters (PrintDateFrom, PrintDateTo,
// PrintRange2From the vendor text, PrintRange2To the buyer text), every value bound.
QString purchaseListSql(bool byVendor, QVariantList& params);

class PurchaseListReport : public platform::Report {
public:
    explicit PurchaseListReport(bool byVendor);
};

class PurchaseListForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    PurchaseListForm();

    // Prints (false) or previews (true) the list from the criteria shown.
    void PrintPurchaseList(bool preview);

protected:
    void print(bool preview) override { PrintPurchaseList(preview); }

private:
    Range m_dates;
    QLineEdit* m_vendor = nullptr;
    QLineEdit* m_buyer = nullptr;
};

} // namespace purchasing
