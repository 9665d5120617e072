// frm訂單作業系統: the order form. A document form on the data-entry frame: the order header of
// 訂單作業 above the detail grid fml明細 of its lines (明細作業), both written in one transaction.
//
// What the frame gives it (modes, hot keys, browsing by date, the edit-conflict check) is
// configured in OrderForm.cpp; the order's own rules are its hooks there:
//  - numbers: a new order whose number box is left empty draws the month's next number
//    (core/Numbering.h, ROC year and month + four digits) inside the save's transaction;
//  - the edit save writes the header and all lines again; 發票號碼 and 已收款 only when the user
//    changed them since the order was shown (invoicing and receipts write them too), 已收金額, the
//    cost columns, 付款日期 and 報價單號 never; a number unlocked for a change moves every link to
//    the new number in the same transaction;
//  - the delete refuses an order with money received (also received meanwhile elsewhere) or named
//    by a payment, and takes its lines, cost lines and receipt lines with it;
//  - Toolbar2: 複製 (frm複製資料, a copy under a new number and date), 速查 (frm速查), 客戶 (the
//    customer master at the order's customer), 牌價 (the customer price list);
//  - Timer1 re-reads the shown order's invoice number every second once invoicing has been
//    handed the order, until the invoice-number box changes or another order is shown.
// The grid's column table and its own rules (pricing from the customer's list, copying the line
// above, the totals) are in OrderLines.cpp; the editing itself is core::LineEditor's.
#pragma once
#include "core/frame/DataEntryForm.h"
#include "core/frame/LineGrid.h"
#include "platform/Decimal.h"

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace platform {
class SpreadGrid;
}

namespace orders {

class OrderForm : public core::DataEntryForm {
    Q_OBJECT
public:
    OrderForm();

    platform::SpreadGrid* grid() const { return m_grid; }
    int lineCount() const { return m_lineCount; }
    QTimer* invoiceTimer() const { return m_timer; }

    // Edit mode on the order of that number (a failure is reported and locks the fields).
    void showOrderByNumber(const QString& number) { showByCode(number); }
    // The quick find: shows the order, or says that no order has that number.
    void quickFindOrder(const QString& number);
    // Stores the order on screen as a new order under the number and date given (the copy
    // dialog's answer): unpaid, uncosted, without invoice, customer reference or quotation.
    void copyOrder(const QString& number, const QString& date);
    // Starts the invoice-number refresh (the hand-over to invoicing does this).
    void startInvoiceRefresh();
    // Whether the stored order has more than four lines and no invoice in force (the several-
    // invoices dialog comes before invoicing then).
    bool needsSeveralInvoices() const;
    // 合計, 稅額 and 總計 from the used lines and the customer's tax rate.
    void recalcTotals();
    // scmd發票: invoicing is handed the order as saved (changes on the form are saved first, or
    // nothing is handed over); more than four lines without an invoice in force go through the
    // several-invoices dialog first.
    void handOverToInvoicing();

    void editRecord() override;
    int showRecord(const QString& code) override;
    void deleteRecord(const QString& code) override;
    // PrintOrders: the delivery notes the print panel chooses (OrderSearch.cpp).
    void printRoster(bool preview) override;

protected:
    void buildDataPanel(QWidget* panel, QVBoxLayout* layout) override;
    void afterFieldsCleared() override;
    void prepareNewRecord() override;
    QString proposeKey(platform::Connection& c) override;
    QVariantList readSnapshot(platform::Connection& c, const QString& code) override;
    bool validateRecord() override;
    void writeRecord(platform::Connection& c, bool update) override;
    void afterSaved(bool update) override;
    void fillFields(const platform::Rows& rows) override;
    void readDetails(platform::Connection& c, const QString& code) override;
    bool enterPressed(QWidget* field) override;
    void partyChosen(const core::EntryField& f) override;
    bool mayDelete(const QString& code) override;
    void secondToolbarClicked(const QString& key) override;
    void activated(bool first) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // search and print panels (OrderSearch.cpp)
    void criterionChosen(int index) override;
    QString searchSql(QVariantList& params) const override;
    void buildPrintOptions(QWidget* frame, QVBoxLayout* layout) override;

private:
    static void setUpSearchAndPrint(core::DataEntrySetup& s);
    void finishSearchAndPrint();
    void pickSearchCustomer();

    // header
    void setTaxRate(const platform::Decimal& rate);
    void setAddresses(const QStringList& addresses, const QString& text);
    void writeLines(platform::Connection& c, const QString& number);
    void renameLinks(platform::Connection& c, const QString& from, const QString& to);
    void refreshInvoiceNumber();
    bool hasReceivedMoney() const;
    // What the form shows of the order (the invoice number aside, which invoicing writes too).
    QStringList shownState() const;
    bool changedSinceShown() const;
    void loadPhrases();

    // grid (OrderLines.cpp)
    void buildGrid();
    void attachLines();
    void placePricedItem(int row);
    void copyPreviousLine(int row, int col);

    platform::SpreadGrid* m_grid = nullptr;
    QPushButton* m_searchCustomer = nullptr; // scmd客戶查詢
    QRadioButton* m_dotMatrix = nullptr;     // sopt印表機0
    QPushButton* m_deleteLine = nullptr;   // cmd刪除
    QPushButton* m_lineLookup = nullptr;   // cmd輔助
    QPushButton* m_invoiceButton = nullptr; // scmd發票
    QCheckBox* m_paid = nullptr;           // chk已收款
    QLabel* m_received = nullptr;          // lbl收款金額
    QAction* m_copy = nullptr;             // Toolbar2 複製
    QTimer* m_timer = nullptr;             // Timer1
    int m_lineCount = 0;
    std::unique_ptr<core::LineEditor> m_lines; // the line editing of fml明細
    core::ColumnTotal m_amounts{6}; // 金額 over the lines, kept from the rows each edit changed
    bool m_loading = false;
    bool m_phrasesLoaded = false;
    platform::Rows m_phrases;              // PhraseData
    platform::Decimal m_taxRate;           // the customer's 發票稅率, exact
    QStringList m_shownState;              // shownState() as the order was shown
    QString m_shownInvoice;                // 發票號碼 and 已收款 as the order was shown
    bool m_shownPaid = false;
};

} // namespace orders
