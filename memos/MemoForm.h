// frm備忘錄及公告: the memo book (table 備忘錄) on the data-entry frame.
//
// A new memo's code is drawn when it is saved, inside the save's transaction: the ROC date of that
// day followed by the day's next two-digit serial (core/Numbering.h); the code box stays empty and
// read-only while the memo is new. An edit replaces the row (a delete and an insert in one
// transaction), under a changed code when the user opened the code box. The summary lines are kept
// exactly as typed. The search lists the memos whose code, addressee or first summary line contains
// a text and whose date lies in a range, highest code first; the print panel prints the memo list
// or the notices (memos/MemoReports.h) for the memo shown, every memo or a code range.
#pragma once
#include "core/frame/DataEntryForm.h"

namespace memos {

class MemoForm : public core::DataEntryForm {
    Q_OBJECT
public:
    MemoForm();

    QString searchSql(QVariantList& params) const override;

protected:
    QString proposeKey(platform::Connection& c) override;
    void prepareNewRecord() override;
    bool validateRecord() override;
    QVariant storedValue(const core::EntryField& f) const override;
    void criterionChosen(int index) override;
    void runReport(int report, bool preview) override;
};

} // namespace memos
