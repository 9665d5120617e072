// frm其他收支作業: the register of other income and expense (table 其他收支資料), one record per
// number, on the data-entry frame.
//
// A new record's number is the ROC date of the day it is saved followed by the day's next
// three-digit serial, drawn inside the save's transaction (core/Numbering.h); a number typed over
// the proposal is saved as typed, upper-cased. 金額 takes an exact decimal number, thousands
// separators allowed; other text is refused. The search lists the records whose number or content
// contains a text and whose date lies in a range, highest number first; the print panel prints the
// detail list or the totals per content of a date range (other_income/IncomeReports.h).
#pragma once
#include "core/frame/DataEntryForm.h"

namespace other_income {

class OtherIncomeForm : public core::DataEntryForm {
    Q_OBJECT
public:
    OtherIncomeForm();

    QString searchSql(QVariantList& params) const override;

protected:
    QString proposeKey(platform::Connection& c) override;
    bool validateRecord() override;
    QVariant storedValue(const core::EntryField& f) const override;
    void afterFieldsCleared() override;
    void criterionChosen(int index) override;
    QString rosterQuery(QVariantList& params) const override;
    void runReport(int report, bool preview) override;
};

} // namespace other_income
