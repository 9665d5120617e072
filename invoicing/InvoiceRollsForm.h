// frm發票月份資料: the number rolls of every invoice period in one two-column grid (發票月份,
// 發票號碼: the first number of a roll of 250), loaded at opening and saved as a whole. The save
// checks the rows (InvoiceNumbers.h CheckInvoiceRolls), asks before a roll that holds issued
// invoices is removed, and writes only the rolls removed and added since the window read them, in
// one transaction: rolls another workstation added or changed meanwhile stay.
#pragma once
#include "invoicing/InvoiceNumbers.h"
#include "platform/Forms.h"

class QAction;
class QLabel;
class QPushButton;
class QToolBar;

namespace platform {
class SpreadGrid;
}

namespace invoicing {

class InvoiceRollsForm : public platform::Form {
    Q_OBJECT
public:
    InvoiceRollsForm();

    platform::SpreadGrid* grid() const { return m_grid; }
    int rowCount() const { return m_rowCount; }
    // LoadInvoicePeriods and SaveInvoicePeriods; the save returns whether the table was written.
    void loadRolls();
    bool saveRolls();

protected:
    void activated(bool first) override;
    bool keyDown(QKeyEvent* event, QWidget* target) override;
    bool queryUnload() override;

private:
    void gridKeyPress(int& keyCode);
    void gridEndEdit(QString& text, bool& cancel);
    void counted();
    void deleteRow();
    bool leave();

    platform::SpreadGrid* m_grid = nullptr;
    QToolBar* m_toolbar = nullptr;
    QPushButton* m_deleteRow = nullptr; // cmd刪除
    QLabel* m_count = nullptr;          // StatusBar1 panel 2
    int m_rowCount = 0;
    std::vector<InvoiceRoll> m_loaded; // the rolls as read, and as saved since
    bool m_asked = false; // the leaving question has been answered Yes
};

} // namespace invoicing
