// frm應收帳齡分析 with rpt應收帳齡分析 and rpt應收帳齡分析_前期未收: the receivables aging. For a range
// of customers it prints what was billed, received, allowed as discount and is still open, either
// per customer and billing month over a range of months (the detail report, from the view
// 應收帳齡分析), or per customer for one month with what earlier months left open brought forward
// (列印前期未收: work rows of 應收帳齡分析_暫存 read through 應收帳齡分析_前期未收).
#pragma once
#include "core/ReportCriteriaForm.h"
#include "platform/report/Report.h"
#include "platform/report/ReportRows.h"

#include <functional>
#include <memory>

namespace receivables {

// The brought-forward aging's rows for the shared print parameters (PrintDateFrom the month,
// PrintRangeFrom/To the customer codes, FilterKind the status "已收款", "未收款" or "全部"), built
// in the work table privately (core::PrivateWorkRows). Throws DbError.
platform::ReportRows ReceivableAgingRows();

// The columns of an aging view and its work table: the receivables' and the payables' agings share
// the brought-forward mechanism.
struct AgingWords {
    QString workTable; // 應收帳齡分析_暫存
    QString source;    // 應收帳齡分析
    QString party;     // 客戶代號
    QString date;      // 請款年月
    QString billed;    // 應收金額
    QString paid;      // 已收金額
    QString open;      // 未收金額
    // The documents still open, with the date, party and open columns (應收帳齡分析_未收訂單): what
    // earlier periods leave open is summed from these alone.
    QString openSource;
};
// The work rows of a brought-forward aging, in the work table on the connection: per party of the
// range one row of the open amounts dated before `from` and one row of the period (`periodWhere`
// over the date column, with its values: "= ?" or "BETWEEN ? AND ?"). Throws DbError.
void FillAgingWorkRows(platform::Connection& c, const AgingWords& words, const QString& from,
    const QString& periodWhere, const QVariantList& periodValues, const QString& codeFrom, const QString& codeTo);

// The detail report over 應收帳齡分析 from the shared print parameters.
std::unique_ptr<platform::Report> makeReceivableAgingReport();
// The brought-forward report over the rows given.
std::unique_ptr<platform::Report> makeReceivableAgingForwardReport(platform::ReportRows rows);

class ReceivableAgingForm : public core::ReportCriteriaForm {
    Q_OBJECT
public:
    ReceivableAgingForm();
    void PrintReceivableAging(bool preview);

protected:
    void print(bool preview) override { PrintReceivableAging(preview); }

private:
    Range m_months;
    PartyRange m_customers;
};

} // namespace receivables
