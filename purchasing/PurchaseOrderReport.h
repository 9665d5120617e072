// rpt採購單_xp: the printed purchase order. Array-fed with the rows of the view 採購單 (23 columns by
// position: number, date, vendor code, vendor name, phone, fax, invoice number, payment date, line
// number, material code, material name, quantity, unit, unit price, amount, line remark, order
// remark, requester, buyer, total, tax, grand total, contact), five lines a page: every order is
// padded with blank lines to whole pages. The fifth line of a page carries the remark, the totals
// and the signatures; a page that its order continues after shows "********" and "接 下 頁" in place
// of the totals. ContinuousPaper selects the continuous dot-matrix paper, SecondReportLayout hides
// the unit prices, amounts and totals.
#pragma once
#include "platform/report/Report.h"
#include "platform/report/ReportRows.h"

#include <QString>

namespace purchasing {

// The rows of one purchase-order print, read from the view 採購單: the orders of number `to` when
// `from` is "-8", every order when it is "-9", else the numbers from `from` to `to`. Each order's
// lines are copied into the work table 採購明細報表 renumbered from 1 and padded with blank lines to a
// multiple of five (five for an order without lines). The work rows are this print's own
// (core::PrivateWorkRows): a print at another workstation neither sees nor removes them, and the
// table is left as it was. Throws DbError.
platform::ReportRows PurchasePrintRows(const QString& from, const QString& to);

class PurchaseOrderReport : public platform::Report {
public:
    PurchaseOrderReport();
};

} // namespace purchasing
