// The delivery notes of orders: the layout rpt送貨單_xp and the print that feeds it.
//
// A print writes the chosen orders' lines into the work table 明細作業報表 (each order filled up
// with empty rows to whole notes of seven lines), reads them back through the view 送貨單 and
// rolls the work rows back (core::PrivateWorkRows): prints at other workstations never see, add,
// remove or replace them. The layout prints seven rows to a page, one note; a note that an order
// continues on shows "*********", "*********" and "接 下 頁" in place of its totals.
#pragma once
#include "platform/report/Output.h"
#include "platform/report/Report.h"

#include <QString>

class QWidget;

namespace orders {

// What the print panel chose.
struct DeliveryNoteChoice {
    bool single = true;     // 列印單筆: the order `number`; otherwise the range from .. to
    QString number;
    QString from;
    QString to;
    bool withoutAmounts = false;  // 送貨單(不印金額): SecondReportLayout
    bool continuousPaper = false; // 點陣: ContinuousPaper
};

// rpt送貨單_xp, fed with the rows of 送貨單 by position (see db/03_orders.upgrade.sql). It reads
// ContinuousPaper, SecondReportLayout and the company variables when it starts.
class DeliveryNoteReport : public platform::Report {
public:
    DeliveryNoteReport();
};

// The rows of 送貨單 for the choice, filled and read privately (values bound). Throws DbError.
platform::ReportRows DeliveryNoteRows(const DeliveryNoteChoice& choice);

// PrintOrders: sets ContinuousPaper and SecondReportLayout, reads the rows and previews them or
// prints them through the printer dialog. No row: "資料庫中沒有符合條件的資料!" under "訊息"; a
// failure (also a missing company row) under "印表錯誤" with the information icon.
platform::PrintResult PrintDeliveryNotes(const DeliveryNoteChoice& choice, bool preview, QWidget* parent = nullptr);

} // namespace orders
