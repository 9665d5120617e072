// frm報價基本資料 ("報價基本資料"): the quotation item catalogue 報價資料, on the data-entry frame,
// with its search panel and the roster rpt報價名冊資料表.
//
// An edit is an update of the row under the code it was shown with (a changed code renames the
// key; no row changed: the save fails); no other table is touched. A new item's code is proposed
// after the highest numbered code, within the code field's four characters.
#pragma once
#include "core/frame/DataEntryForm.h"
#include "platform/report/Report.h"

namespace quotations {

class QuotationItemForm : public core::DataEntryForm {
    Q_OBJECT
public:
    QuotationItemForm();

protected:
    // NextKey, the code proposed for a new item: the code after the highest numbered code (0007 ->
    // 0008, A099 -> A100, A12B -> A013), "0001" on an empty table; when that would be longer than
    // the field's four characters, the first free code of the same prefix within four, else the
    // first free of "0001" .. "9999"; "" when every one is taken.
    QString proposeKey(platform::Connection& c) override;
    void runReport(int report, bool preview) override;
    // FillUnitCombo: the unit list read afresh whenever the fields are cleared (a new item, every
    // shown item): the "C-單位" phrases in code order, then an empty entry.
    void afterFieldsCleared() override;
};

// rpt報價名冊資料表: code, content, price, unit and remark of the catalogue items chosen by the
// shared print parameters ("-8": the one code in PrintRangeTo; "-9": all; else the range), with
// the heading on every page and the count of items at the end.
class QuotationItemRoster : public platform::Report {
public:
    QuotationItemRoster();
};

} // namespace quotations
