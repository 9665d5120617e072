// The layouts of the order costs and the sales statistics:
//  - rpt成本分析表 (full page, one order per page or continuous form) over 成本分析表, and
//    rpt成本分析表_噴墨 (two orders to an A4 sheet) fed with the half-sheet work rows;
//  - their item lists rpt品名 / rpt品名_噴墨 (the order's lines in two columns), run as sub-reports;
//  - rpt成本分析總表 (one line per order: sales, cost, gross margin);
//  - rpt分項業績統計 (quantities and amounts per item).
// They read the shared print variables (PrintDateFrom/To, PrintRange2From/To, PrintRangeFrom/To,
// ExtraFilter, ContinuousPaper, CompanyName) when they are made or laid out.
#pragma once
#include "platform/report/Report.h"

#include <memory>

namespace orders {

// The cost analysis of the orders of PrintDateFrom..To and PrintRange2From..To. The full page reads
// 成本分析表 (the stored cost lines) itself; the half sheet reads HalfSheetCostRows() when it is
// made (throws DbError), the orders' item lines meanwhile on a thread of their own.
std::unique_ptr<platform::Report> makeCostAnalysisReport();
std::unique_ptr<platform::Report> makeHalfSheetCostAnalysisReport();
// The item list of one order (明細作業 by 序) in two columns, "1." "2." ...
std::unique_ptr<platform::Report> makeItemListReport(const QString& orderNo, bool halfSheet);

// The cost lines of every order of the range laid out in blocks of 13 rows (the rows the order's
// item list needs beyond its first, then the cost lines, then blank rows up to the next multiple
// of 13, at least one block), as 成本分析表_噴墨 gives them over 訂單成本報表 so filled; put
// together in memory from one read, so no other print ever sees them. Throws DbError.
platform::ReportRows HalfSheetCostRows();

// Waits until the reads of item lines that went on after their cost analysis was gone have ended
// (each was told to stop when its report went, and ends soon). The program does so before it ends.
void waitForReadsAhead();

std::unique_ptr<platform::Report> makeCostSummaryReport();
std::unique_ptr<platform::Report> makeItemisedSalesReport();

} // namespace orders
