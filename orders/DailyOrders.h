// The daily order list: the criteria form frm每日訂單明細表 and its layout rpt每日訂單明細表, the
// lines of the orders of a date, number and customer range from 請款明細, the order's number, date
// and customer on its first line only, the count of orders and the sum of the amounts at the end.
#pragma once
#include "core/ReportCriteriaForm.h"
#include "platform/report/Report.h"

namespace orders {

// The list's statement from PrintDateFrom .. PrintDateTo, PrintRange2From .. PrintRange2To (order
// numbers) and PrintRangeFrom .. PrintRangeTo (customers), values bound, in date, number and line
// order.
QString dailyOrdersSql(QVariantList& params);

// rpt每日訂單明細表.
class DailyOrdersReport : public platform::Report {
public:
    DailyOrdersReport();

private:
    int m_orders = 0;
};

class DailyOrdersForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    DailyOrdersForm();

protected:
    void print(bool preview) override;

private:
    Range m_dates, m_numbers;
    PartyRange m_customers;
};

} // namespace orders
