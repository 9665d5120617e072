// The invoice lists: frm依客戶排發票明細 (live invoices of a customer range, by customer) and
// frm依單號排發票明細 (every invoice of a number range, voided ones marked "Y" and left out of the
// sums), both for a range of creation dates, with their layouts rpt依客戶排發票明細 and
// rpt依單號排發票明細.
#pragma once
#include "core/ReportCriteriaForm.h"
#include "platform/report/Report.h"

namespace invoicing {

// A typed creation date in the stored form "099-03-15": "0990315", "990315", "99-3-15" or
// "099/03/15" all give "099-03-15"; "" stays ""; a text that is no real day gives a null string.
QString NormalInvoiceDate(const QString& typed);

class InvoiceListForm : public core::ReportCriteriaForm {
    Q_OBJECT
protected:
    InvoiceListForm(const QString& name, const QString& caption);
    // The date boxes get their dates in the stored form; a box that holds no date is refused.
    bool checkCriteria() override;
    Range m_dates;
};

// The menu item img依客戶排發票明細1.
class InvoiceListByCustomerForm : public InvoiceListForm {
    Q_OBJECT
public:
    InvoiceListByCustomerForm();

protected:
    // PrintDateFrom / PrintDateTo (empty upper end: ten "9"), PrintRangeFrom / PrintRangeTo the
    // customer codes (empty upper end: ten "z"); then the list.
    void print(bool preview) override;

private:
    PartyRange m_customers;
};

// The menu item img依單號排發票明細1.
class InvoiceListByNumberForm : public InvoiceListForm {
    Q_OBJECT
public:
    InvoiceListByNumberForm();

protected:
    // As by customer, the ranges being invoice numbers.
    void print(bool preview) override;

private:
    Range m_numbers;
};

// The two list layouts, one design: one line per invoice of the print parameters' ranges (an
// invoice whose customer is no longer in 客戶資料 is left out), the heading on every page, the count
// and the sums of 合計, 稅額 and 總計 at the end.
class InvoiceList : public platform::Report {
public:
    enum class Kind { ByCustomer, ByNumber };
    explicit InvoiceList(Kind kind);
};

} // namespace invoicing
