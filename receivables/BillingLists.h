// The billing lists: the monthly billing summary (frm每月請款總表, rpt每月請款總表, over 每月請款),
// the billing statement (frm請款明細表, rpt請款明細表, over 請款明細) and the unbilled orders
// (frm未請款明細表, rpt未請款明細表, over 請款明細). Each layout runs its own statement from the
// shared print variables, values bound; the common print reads its rows once, checks them for
// emptiness and lays out those same rows.
#pragma once
#include "core/ReportCriteriaForm.h"
#include "platform/Decimal.h"
#include "platform/report/Report.h"

namespace receivables {

// The summary's statement: the customers' monthly totals of the billing months PrintDateFrom ..
// PrintDateTo and the customers PrintRangeFrom .. PrintRangeTo, by month and customer.
QString monthlyBillingSql(QVariantList& params);
// The statement's lines: billing months PrintDateFrom .. PrintDateTo, customers PrintRangeFrom ..
// PrintRangeTo; unpaidOnly leaves out the orders marked 已收款 "1", skipZero the lines of amount 0;
// by customer, month, order date, order number and line.
QString billingStatementSql(bool unpaidOnly, bool skipZero, QVariantList& params);
// The unbilled orders (no billing month) of the customers PrintRangeFrom .. PrintRangeTo, each with
// its first line, by customer, order date and order number.
QString unbilledOrdersSql(QVariantList& params);

// "94 年 3 月" (spaced) or "94年3月" for the billing month 09403.
QString billingMonthText(const QString& month, bool spaced);

// rpt每月請款總表: one page group per billing month, pages numbered from 1 in each month.
class MonthlyBillingReport : public platform::Report {
public:
    MonthlyBillingReport();

private:
    QString m_month;
    int m_page = 0;
};

// rpt請款明細表: one statement per customer and billing month, each from a new page numbered from 1;
// the order's number and date on its first line; order totals and the statement's sums of them.
// ContinuousPaper selects the "中一刀" paper (12240 × 7920 twips).
class BillingStatementReport : public platform::Report {
public:
    BillingStatementReport(bool unpaidOnly, bool skipZero);

private:
    QString m_customer, m_month;
    int m_page = 0;
    platform::Decimal m_total, m_tax, m_grand;
    QString m_monthText, m_letterhead, m_printed; // made once a month or a run
};

// rpt未請款明細表.
class UnbilledOrdersReport : public platform::Report {
public:
    UnbilledOrdersReport();
};

class MonthlyBillingForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    MonthlyBillingForm();

protected:
    void print(bool preview) override;

private:
    Range m_months;
    PartyRange m_customers;
};

class BillingStatementForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    BillingStatementForm();

protected:
    void print(bool preview) override;

private:
    Range m_months;
    PartyRange m_customers;
};

class UnbilledOrdersForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    UnbilledOrdersForm();

protected:
    void print(bool preview) override;

private:
    PartyRange m_customers;
};

} // namespace receivables
