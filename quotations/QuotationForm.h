// frm報價作業系統: the quotation form. A document form on the data-entry frame: the header of
// 報價作業, the lines of 報價明細 in the detail grid fml明細, the totals with the customer's tax rate,
// the second toolbar (copy, deal flag, conversion to an order, customer, item catalogue, deal
// price), the search over quotations and the printed quotation sheet (print panel and preview key).
//
// Numbers are yyyMM of the day they are drawn followed by a four-digit serial, drawn inside the
// save's transaction (a number typed by hand is saved as typed, or refused as a duplicate). An edit
// save renames the order that names the quotation with it; a delete clears that order's link.
#pragma once
#include "core/frame/DataEntryForm.h"
#include "core/frame/LineGrid.h"
#include "platform/Database.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QToolBar;

namespace platform {
class SpreadGrid;
}

namespace quotations {

class QuotationForm : public core::DataEntryForm {
    Q_OBJECT
public:
    QuotationForm();

    platform::SpreadGrid* grid() const { return m_grid; }
    int lineCount() const { return m_lineCount; }
    QToolBar* secondToolbar() const { return m_toolbar2; }

    // 合計, 稅額 (合計 x CurrentTaxRate / 100, whole) and 總計 from column 7 of the lines in use.
    void RecalcQuotationTotals();
    // 成交單價 = 合計 / 數量 to three places, 成交總價 = 數量 x 成交單價 whole; nothing when either is 0.
    void CalcDealPrice();
    // Writes the deal flag of the shown quotation (stored row first) and then shows it.
    void SetDealFlag(bool flag);
    // The "複製" key: the copy dialog, then the shown quotation stored under the new number and date.
    void CopyQuotation();
    // The "轉訂單" key: refused for a converted quotation, else frm轉訂單 and, once confirmed,
    // ConvertToOrder.
    void ConvertKey();
    // Writes the shown quotation as an order under DialogKey and DialogNewDate (frm轉訂單's answer)
    // and marks the quotation converted, in one transaction. The customer's current tax rate and
    // closing day are read again and the totals recomputed first; the quotation must still be
    // stored and not converted (also not meanwhile elsewhere); a kept proposal is drawn afresh
    // inside the transaction.
    void ConvertToOrder();
    // Prints or previews quotations: the given number, or what the print panel chooses.
    void PrintQuotation(bool preview, const QString& number);

    void saveRecord() override;
    void deleteRecord(const QString& code) override;
    void addRecord() override;
    void editRecord() override;
    void showByCode(const QString& code) override;
    QString searchSql(QVariantList& params) const override;
    void printEntry() override;
    void printRoster(bool preview) override;

protected:
    void buildDataPanel(QWidget* panel, QVBoxLayout* layout) override;
    void afterFieldsCleared() override;
    void prepareNewRecord() override;
    QString proposeKey(platform::Connection& c) override;
    bool validateRecord() override;
    void writeRecord(platform::Connection& c, bool update) override;
    void extraColumns(std::vector<std::pair<QString, QVariant>>& columns, bool update) const override;
    void fillFields(const platform::Rows& rows) override;
    void readDetails(platform::Connection& c, const QString& code) override;
    void removeRecord(platform::Connection& c, const QString& code) override;
    bool enterPressed(QWidget* field) override;
    void partyChosen(const core::EntryField& f) override;
    void secondToolbarClicked(const QString& key) override;
    void criterionChosen(int index) override;
    void activated(bool first) override;
    void toolButtonClicked(const QString& key) override;

private:
    void buildGrid(QWidget* parent);
    void setRecordActions(bool on); // 複製, 成交 and 轉訂單
    // The lines' numbers and the totals can be stored as shown; else a message names the first.
    bool numbersStorable();
    void writeLines(platform::Connection& c, const QString& number);
    // The priced-item lookup of the quotation's customer, from seed.
    void pickPricedItem(const QString& seed);
    void updateDealTotal();
    void pickSearchCustomer();

    platform::SpreadGrid* m_grid = nullptr; // fml明細
    QTabWidget* m_tabs = nullptr;           // tab明細
    QPushButton* m_deleteLine = nullptr;    // cmd刪除
    QPushButton* m_lookupLine = nullptr;    // cmd輔助
    QLabel* m_sum = nullptr;                // lbl合計
    QLabel* m_tax = nullptr;                // lbl稅額
    QLabel* m_total = nullptr;              // lbl總計
    QToolBar* m_toolbar2 = nullptr;
    QPushButton* m_searchCustomer = nullptr; // scmd客戶查詢
    int m_lineCount = 0;
    core::ColumnTotal m_amounts{7}; // 金額 over the lines, kept from the rows each edit changed
    core::LineEditor m_lines; // the line editing of fml明細
    bool m_loadingLines = false; // a stored quotation's lines are being put into the grid
    platform::Rows m_phrases; // 片語資料, read at the first activation
};

} // namespace quotations
