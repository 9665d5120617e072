// rpt客戶牌價資料表 / rpt廠商牌價資料表: the printed price list, one line per item in code order,
// under a heading block repeated on every page, with the number of items at the end.
#pragma once
#include "price_lists/PriceListWords.h"
#include "platform/report/Report.h"

#include <QVariantList>

namespace price_lists {

// The items to print, from the print parameters: codes PrintRangeFrom .. PrintRangeTo, names
// containing PrintRange2From, parties whose code or short name contains PrintRange2To. A Null name
// or party counts as the empty text, so an unfiltered range prints it.
QString priceListSql(PriceListKind kind, QVariantList& params);

class PriceListReport : public platform::Report {
public:
    // Reads its rows with priceListSql when it runs; the heading shows the code range as set.
    explicit PriceListReport(PriceListKind kind);

private:
    long long m_items = 0;
};

} // namespace price_lists
