// The order panel's printed lists of costs and sales, on the report-criteria form:
//  - frm成本分析表: the cost analysis of an order-date and order-number range, on half sheets
//    (two orders to an A4 sheet, from private work rows), continuous 中一刀 forms or A4;
//  - frm成本分析總表: one line per order with sales, cost and gross margin;
//  - frm分項業績統計: quantities and amounts sold per item for a date and customer range, optionally
//    only the items containing a word.
#pragma once
#include "core/ReportCriteriaForm.h"

class QComboBox;

namespace orders {

class CostAnalysisForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    CostAnalysisForm();

protected:
    void print(bool preview) override;

private:
    Range m_dates, m_numbers;
};

class CostSummaryForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    CostSummaryForm();

protected:
    void print(bool preview) override;

private:
    Range m_dates, m_numbers;
};

class ItemisedSalesForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    ItemisedSalesForm();

protected:
    void print(bool preview) override;
    void activated(bool first) override;

private:
    void LoadItemChoices();

    Range m_dates;
    PartyRange m_customers;
    QComboBox* m_items = nullptr; // cbo項目
};

} // namespace orders
