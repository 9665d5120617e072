// frm採購作業系統: the purchase-order form. A document form on the data-entry frame: the header of
// 採購資料 (vendor, requester, buyer, invoice number, payment date), the lines of 採購明細 in the
// detail grid fml明細, the totals at the vendor's tax rate, the second toolbar (copy, quick find,
// vendor), the search over purchase lines and the printed purchase order (rpt採購單_xp).
//
// Numbers are yyyMM of the day they are drawn followed by a four-digit serial, drawn inside the
// save's transaction (a number typed by hand is saved as typed, or refused as a duplicate).
//
// Stock: a purchase order counts in the stock of its materials exactly while its stored 帳款確認 is
// filled. An edit first takes back what the STORED order moved (its lines and payment date as read
// inside the save's transaction), then adds the saved lines when the saved order is paid; a delete
// takes back what the stored order moved. A copy is stored unpaid and moves nothing.
//
// An order that payment lines name (付款銷帳明細 with 來源 "採購") keeps its number, its vendor and
// its payment date, its 總計 stays no lower than what they paid, and it cannot be deleted: otherwise
// the payment would point at nothing and the order would show as open again (or vanish from the
// payables).
#pragma once
#include "core/frame/DataEntryForm.h"
#include "core/frame/LineGrid.h"
#include "platform/Database.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QToolBar;

namespace platform {
class SpreadGrid;
}

namespace purchasing {

class PurchaseForm : public core::DataEntryForm {
    Q_OBJECT
public:
    PurchaseForm();

    platform::SpreadGrid* grid() const { return m_grid; }
    int lineCount() const { return m_lineCount; }
    QToolBar* secondToolbar() const { return m_toolbar2; }

    // 合計 of 小計 over the lines in use, 稅額 = 合計 x CurrentTaxRate / 100 whole, 總計.
    void RecalcTotals();
    // The "複製" key: the copy dialog, then the shown order stored unpaid under the new number and date.
    void CopyPurchase();
    // The "速查" key's search: the order of that number, or the not-found message.
    void QuickFindPurchase(const QString& number);
    // Fills the private print rows and previews or prints rpt採購單_xp.
    void PrintPurchaseOrders(bool preview);

    void saveRecord() override;
    void addRecord() override;
    void editRecord() override;
    void showByCode(const QString& code) override;
    void printRoster(bool preview) override { PrintPurchaseOrders(preview); }
    QString searchSql(QVariantList& params) const override;

protected:
    void buildDataPanel(QWidget* panel, QVBoxLayout* layout) override;
    void buildPrintOptions(QWidget* frame, QVBoxLayout* layout) override;
    void afterFieldsCleared() override;
    void prepareNewRecord() override;
    QString proposeKey(platform::Connection& c) override;
    bool validateRecord() override;
    void writeRecord(platform::Connection& c, bool update) override;
    void extraColumns(std::vector<std::pair<QString, QVariant>>& columns, bool update) const override;
    void afterSaved(bool update) override;
    void fillFields(const platform::Rows& rows) override;
    void readDetails(platform::Connection& c, const QString& code) override;
    void removeRecord(platform::Connection& c, const QString& code) override;
    bool enterPressed(QWidget* field) override;
    void partyChosen(const core::EntryField& f) override;
    void secondToolbarClicked(const QString& key) override;
    void criterionChosen(int index) override;
    void activated(bool first) override;

private:
    void buildGrid(QWidget* parent);
    void setCopyEnabled(bool on);
    void writeLines(platform::Connection& c, const QString& number);
    void moveStockOfForm(platform::Connection& c);
    static void undoStoredStock(platform::Connection& c, const QString& number);
    static void refuseWhenPaidOut(platform::Connection& c, const QString& number, const QString& message);
    void keepPaidPayable(platform::Connection& c, const QString& number) const;
    // The material lookup filtered by the order's vendor, from seed.
    void pickMaterial(const QString& seed);

    platform::SpreadGrid* m_grid = nullptr; // fml明細
    QPushButton* m_deleteLine = nullptr;    // cmd刪除
    QPushButton* m_lookupLine = nullptr;    // cmd輔助
    QLabel* m_sum = nullptr;                // lbl合計
    QLabel* m_tax = nullptr;                // lbl稅額
    QLabel* m_total = nullptr;              // lbl總計
    QToolBar* m_toolbar2 = nullptr;
    QRadioButton* m_dotMatrix = nullptr;    // sopt印表機0
    int m_lineCount = 0;
    core::ColumnTotal m_amounts{6}; // 金額 over the lines, kept from the rows each edit changed
    core::LineEditor m_lines; // the line editing of fml明細
    platform::Rows m_phrases; // 片語資料, read at the first activation
};

} // namespace purchasing
