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

namespace purchasing {

class PurchaseOrderReport : public platform::Report {
public:
    PurchaseOrderReport();
};

} // namespace purchasing
