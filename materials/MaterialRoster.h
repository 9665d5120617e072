// The material roster rpt物料名冊資料表: one line per material (code, name, cost, stock, unit,
// size (規格), vendor) in code order, the heading block with the code range on every page and
// the number of materials listed at the end.
#pragma once
#include "platform/report/Report.h"

#include <QVariantList>

namespace materials {

// The roster's choice of materials beyond the shared print parameters.
struct RosterFilter {
    bool positiveStock = false; // schk庫存: only a stock above zero
    bool belowSafety = false;   // schk安全存量: only a stock below the safety stock
};

// The roster statement from the shared print parameters: the codes PrintRangeFrom .. PrintRangeTo,
// a name containing PrintDateFrom, a vendor code or vendor short name containing PrintDateTo (a
// missing name or vendor counts as the empty text), and the stock conditions of the filter; in code
// order. Every value is bound.
QString rosterSql(const RosterFilter& filter, QVariantList& params);

// rpt物料名冊資料表: reads its rows with rosterSql when it is created.
class MaterialRoster : public platform::Report {
public:
    explicit MaterialRoster(const RosterFilter& filter);
};

} // namespace materials
