// frm報價明細表: the criteria form of the quotation lists, and rpt報價明細表, the list itself. The
// closed list ("已成交明細表", 成交 "Y") and the open list ("未成交明細表", 成交 "N", empty or Null)
// are one form with one layout; the kind is the form's caption and the report's title.
#pragma once
#include "core/ReportCriteriaForm.h"
#include "platform/report/Report.h"

namespace quotations {

class QuotationListForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    const QString& kind() const { return m_kind; }

protected:
    explicit QuotationListForm(const QString& kind);
    // A customer box whose text names no customer (code or short name) is refused, naming the box:
    // emptied, it would widen the list to every customer.
    bool checkCriteria() override;
    // PrintDateFrom / PrintDateTo (empty end: "9999999"), PrintRangeFrom / PrintRangeTo (empty end:
    // ten "z"), QuotationListKind; then the list.
    void print(bool preview) override;

private:
    QString m_kind;
    Range m_dates;
    PartyRange m_customers;
};

// The menu item img已成交明細表1.
class ClosedQuotationListForm : public QuotationListForm {
    Q_OBJECT
public:
    ClosedQuotationListForm();
};

// The menu item img未成交明細表1.
class OpenQuotationListForm : public QuotationListForm {
    Q_OBJECT
public:
    OpenQuotationListForm();
};

// rpt報價明細表: one line per quotation of the date and customer range of the print parameters, of
// the kind QuotationListKind names, in number order; the heading on every page, the count and the
// sum of 成交總價 at the end.
class QuotationList : public platform::Report {
public:
    QuotationList();
};

} // namespace quotations
