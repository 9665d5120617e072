// The two reports of the other income and expense register over a date range. Each layout reads
// its rows itself, with the statement it builds when it is created from the print parameters the
// print panel has just set: PrintDateFrom .. PrintDateTo (an empty end reads "9999999"), and prints
// CompanyName at the top of every page.
#pragma once
#include "platform/report/Report.h"

#include <QString>
#include <QVariantList>

namespace other_income {

// The statements of the two reports from PrintDateFrom and PrintDateTo (values bound): every record
// of the range in number order; the sum of the amounts per content, in content order.
QString incomeDetailSql(QVariantList& params);
QString incomeTotalsSql(QVariantList& params);

// rpt其他收支明細表 "其他收支明細表": one line per record (number, date, content, amount, remark),
// the heading with the page number on every page, the count and the total at the end.
class IncomeDetailReport : public platform::Report {
public:
    IncomeDetailReport();

private:
    long long m_rows = 0;
};

// rpt其他收支明細表_總表 "其他收支彙總表": one line per content with the sum of its amounts, the
// grand total at the end.
class IncomeTotalsReport : public platform::Report {
public:
    IncomeTotalsReport();
};

} // namespace other_income
