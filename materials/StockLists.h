// The stock lists of the stock-in and stock-out documents: one detail layout (every line of every
// document in the period, document by document) and one summary layout (the quantity moved per
// material), each configured for stock-in and for stock-out, over the views 物料入庫明細表 and
// 物料出庫明細表 (one row per document line with its document's number and date).
#pragma once
#include "platform/report/Report.h"

#include <QString>
#include <QVariantList>

namespace materials {

// The words in which the stock-in and stock-out documents differ, and the sign of their movement.
struct StockKind {
    QString word;        // "入庫" / "出庫"
    QString form;        // frm物料入庫作業
    QString caption;     // 物料入庫作業
    QString header;      // 物料入庫資料
    QString lines;       // 物料入庫明細
    QString view;        // 物料入庫明細表
    QString number;      // 入庫單號
    QString date;        // 入庫日期
    QString detailReport;  // rpt物料入庫明細表
    QString summaryReport; // rpt物料入庫彙總表
    QString detailTitle;   // 物料入庫明細表
    QString summaryTitle;  // 物料入庫彙總表
    int sign = 1;        // a saved line moves 庫存 by sign x its quantity; an undone one by the opposite
};

const StockKind& stockIn();
const StockKind& stockOut();

// The statement of the detail list (every column of the view, by document number and 序) or of the
// summary (物料代號, 物料名稱 and the exact sum 數量 per code and name, leaving out a total of zero,
// by code), over the lines of the shared print parameters: dates PrintDateFrom .. PrintDateTo, codes
// PrintRangeFrom .. PrintRangeTo, a name containing PrintRange2From. Every value is bound.
QString stockListSql(const StockKind& kind, bool summary, QVariantList& params);

// rpt物料入庫明細表 / rpt物料出庫明細表: reads its rows when it is made.
class StockDetailList : public platform::Report {
public:
    explicit StockDetailList(const StockKind& kind);

private:
    QString m_lastNumber;
};

// rpt物料入庫彙總表 / rpt物料出庫彙總表: reads its rows when it is made.
class StockSummaryList : public platform::Report {
public:
    explicit StockSummaryList(const StockKind& kind);
};

} // namespace materials
