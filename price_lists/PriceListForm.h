// The customer and vendor price lists: one form on the data-entry frame, in two configurations
// that differ only by the words of PriceListWords (table, party columns, captions, messages, the
// printed list). Beside the frame's commands it has the copy button (Toolbar2 "複製"), which
// writes the shown entries as a new item under a code confirmed in the copy dialog.
#pragma once
#include "core/frame/DataEntryForm.h"
#include "price_lists/PriceListWords.h"

class QAction;
class QPushButton;

namespace price_lists {

class PriceListForm : public core::DataEntryForm {
    Q_OBJECT
public:
    PriceListKind kind() const { return m_words.kind; }
    const PriceListWords& words() const { return m_words; }

    // Toolbar2's "複製": the copy dialog proposes nextKey(); a confirmed code goes to copyAs().
    void copyItem();
    // Writes the entry fields as a new item under newCode, in a transaction of its own, and shows
    // it. Refused with the required-fields message when newCode or the shown fields are empty; a
    // code that exists gives the duplicate message. CurrentCode changes only once it is stored.
    bool copyAs(const QString& newCode);
    QAction* copyButton() const { return m_copy; }

    QString searchSql(QVariantList& params) const override;

protected:
    explicit PriceListForm(PriceListKind kind);

    void buildDataPanel(QWidget* panel, QVBoxLayout* layout) override;
    void addRecord() override;
    void editRecord() override;
    void showByCode(const QString& code) override;
    bool enterPressed(QWidget* field) override;
    QVariant storedValue(const core::EntryField& f) const override;
    void afterSaved(bool update) override;
    void criterionChosen(int index) override;
    QString rosterQuery(QVariantList& params) const override;
    void runReport(int report, bool preview) override;
    void secondToolbarClicked(const QString& key) override;

    bool keyDown(QKeyEvent* event, QWidget* target) override;
    void activated(bool first) override;
    bool queryUnload() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void checkItemCode(); // Enter in the code box: warns of a code another item has
    void updateCopyButton();
    void pickSearchParty();

    const PriceListWords& m_words;
    QAction* m_copy = nullptr;
    QPushButton* m_searchParty = nullptr; // scmd客戶查詢 / scmd廠商查詢
    bool m_closedByUser = false;
};

// frm客戶牌價資料
class CustomerPriceListForm : public PriceListForm {
    Q_OBJECT
public:
    CustomerPriceListForm() : PriceListForm(PriceListKind::Customer) {}
};

// frm廠商牌價資料
class VendorPriceListForm : public PriceListForm {
    Q_OBJECT
public:
    VendorPriceListForm() : PriceListForm(PriceListKind::Vendor) {}
};

} // namespace price_lists
