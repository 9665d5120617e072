// The payables lists on the report-criteria form:
// - frm應付帳齡分析 / rpt應付帳齡分析: per vendor of a range, what payables dated before a range of
//   payment dates leave open (前期未付) and what falls due, is paid, discounted and open within it;
//   work rows of 應付帳齡分析_暫存 made privately, read through 應付帳齡分析_前期未付;
// - frm每月付款總表 / rpt每月付款總表: per vendor the sums of 每月付款 in a range of payment dates;
// - frm應付帳款核對單 / rpt應付帳款核對單: every payable document line of a vendor, document by
//   document, each vendor on its own pages with its totals.
#pragma once
#include "core/ReportCriteriaForm.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRows.h"

#include <QVariant>
#include <memory>

namespace payables {

// The aging's rows for PrintDateFrom/To, PrintRangeFrom/To and FilterKind ("已付款", "未付款",
// "折讓", "全部"), built in the work table privately. Throws DbError.
platform::ReportRows PayableAgingRows();
std::unique_ptr<platform::Report> makePayableAgingReport(platform::ReportRows rows);
// The rows of the view 應付帳款核對單 whose 付款日期 lies in from .. to and 廠商代號 in first .. last,
// as the common table 核對單 of a statement that the caller goes on with ("SELECT ... FROM 核對單
// ..."); its values are appended to params. The same rows as the view, read by date first.
QString PayableLinesTable(const QVariant& from, const QVariant& to, const QVariant& first, const QVariant& last,
                          QVariantList& params);
std::unique_ptr<platform::Report> makeMonthlyPaymentsReport();
std::unique_ptr<platform::Report> makeReconciliationReport();

class PayableAgingForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    PayableAgingForm();
    void PrintPayableAging(bool preview);

protected:
    void print(bool preview) override { PrintPayableAging(preview); }

private:
    Range m_dates;
    PartyRange m_vendors;
};

// The two lists read by payment date and vendor, the range ends taken as they stand.
class VendorDateListForm : public core::ReportCriteriaForm {
    Q_OBJECT
protected:
    VendorDateListForm(const QString& name, const QString& caption);
    void readCriteria();
    Range m_dates;
    PartyRange m_vendors;
};

class MonthlyPaymentsForm : public VendorDateListForm {
    Q_OBJECT
public:
    MonthlyPaymentsForm();
    void PrintMonthlyPayments(bool preview);

protected:
    void print(bool preview) override { PrintMonthlyPayments(preview); }
};

class ReconciliationForm : public VendorDateListForm {
    Q_OBJECT
public:
    ReconciliationForm();
    void PrintPayablesReconciliation(bool preview);

protected:
    void print(bool preview) override { PrintPayablesReconciliation(preview); }
};

} // namespace payables
