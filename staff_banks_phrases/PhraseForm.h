// The phrase master form frm片語基本資料 ("片語基本資料") over 片語資料, on the data-entry frame.
//
// Every phrase is filed under one of five categories, whose full texts are stored in 類別 and
// matched exactly by the forms that offer phrases. A new phrase starts in the category of the
// last phrase saved in this form (the first category at first) with the next code of that
// category proposed: the category's first two characters and a four-digit serial after the
// greatest code of the category. Picking another category while adding proposes that category's
// next code. A shown phrase keeps its category; one whose category is none of the five (data
// brought over from an older program) is shown and edited like any other. An edit is written as
// an update of the row under the code it was shown with, so a changed code renames the key.
#pragma once
#include "core/frame/DataEntryForm.h"

#include <QStringList>

class QComboBox;

namespace staff_banks_phrases {

class PhraseForm : public core::DataEntryForm {
    Q_OBJECT
public:
    PhraseForm();

    // "B-項目", "C-單位", "D-收支內容", "E-製作項目", "F-物料規格", in this order.
    static const QStringList& categories();
    // The next free code of a category: its first two characters and the serial after the
    // greatest code of the category (the number the last four characters of that code begin
    // with, plus one, at least four digits; 1 when that is no positive number, and "0001" when
    // the category has none), moved on past every serial of that prefix already stored.
    static QString nextCodeOf(platform::Connection& c, const QString& category);
    // As the frame's, and the shown phrase's category stays fixed when there is no record further
    // (the frame unlocks the fields before it moves).
    // The category of the last phrase saved in this form ("" until one is saved).
    const QString& lastCategory() const { return m_lastCategory; }

protected:
    void buildDataPanel(QWidget* panel, QVBoxLayout* layout) override;
    void prepareNewRecord() override;
    // The proposal for the chosen category (none without one).
    QString proposeKey(platform::Connection& c) override;
    void writeRecord(platform::Connection& c, bool update) override;
    void runReport(int report, bool preview) override;

private:
    void categoryPicked();

    QComboBox* m_category = nullptr;
    QString m_lastCategory;
};

} // namespace staff_banks_phrases
