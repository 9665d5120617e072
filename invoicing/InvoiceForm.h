// frm發票列印作業: the uniform-invoice form. A document form on the data-entry frame: the invoice
// header of 發票列印作業 above the four-line grid fml明細 of its lines (發票明細), both written in one
// transaction together with the order's link to the invoice.
//
//  - a new invoice proposes the next number of its period's rolls (InvoiceNumbers.h), drawn again
//    when its period is changed; a proposal another workstation took meanwhile is drawn again inside
//    the save's transaction (and the user told), a typed number already used is refused with
//    "發票號碼重複!", and a number in no roll of the invoice's period is refused inside the save;
//  - the totals follow the lines through ComputeInvoiceTotals with a fixed 5 %;
//  - a printed invoice shows read-only except its void flag, saves only that flag and the order
//    link, and cannot be deleted; voiding or deleting points the order at its highest live invoice;
//  - opened by the order form (InvoiceOrderNo), the first activation shows the order's live invoice
//    or starts a new one filled from the order; 確定 beside 請款年月 takes the customer's billed total
//    of a month (每月請款) as the line.
// The print panel prints the shown, every or a range of live invoices (InvoicePrinting.h); 設定
// opens the print settings; a new invoice may be previewed right after its save.
#pragma once
#include "core/frame/DataEntryForm.h"
#include "core/frame/LineGrid.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform {
class SpreadGrid;
}

namespace invoicing {

class InvoiceForm : public core::DataEntryForm {
    Q_OBJECT
public:
    InvoiceForm();

    platform::SpreadGrid* grid() const { return m_grid; }
    int lineCount() const { return m_lineCount; }
    bool invoiceEditable() const { return m_editable; }

    // 合計, 稅額 and 總計 from the used lines, the tax kind and 內稅.
    void recalcTotals();
    // The customer's billed total of the month in 請款年月 as the line (the 確定 button).
    void loadFromMonthlyBill();

    void addRecord() override;
    void saveRecord() override;
    int showRecord(const QString& code) override;
    void printEntry() override;
    void printRoster(bool preview) override;

protected:
    void buildDataPanel(QWidget* panel, QVBoxLayout* layout) override;
    void afterFieldsCleared() override;
    void prepareNewRecord() override;
    QString proposeKey(platform::Connection& c) override;
    bool validateRecord() override;
    void writeRecord(platform::Connection& c, bool update) override;
    void fillFields(const platform::Rows& rows) override;
    void readDetails(platform::Connection& c, const QString& code) override;
    bool enterPressed(QWidget* field) override;
    void partyChosen(const core::EntryField& f) override;
    bool mayDelete(const QString& code) override;
    void removeRecord(platform::Connection& c, const QString& code) override;
    QString searchSql(QVariantList& params) const override;
    void criterionChosen(int index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void toolButtonClicked(const QString& key) override;
    void afterSaved(bool update) override;
    void activated(bool first) override;

private:
    // After a print: a shown invoice that is printed now is shown again, read-only.
    void afterPrinting();
    void loadFromOrder(const QString& order);
    void periodEdited();
    void setEditable(bool on);
    void buildGrid(QWidget* parent, QVBoxLayout* layout);
    // The priced-item lookup of the invoice's customer, from seed.
    void pickPricedItem(const QString& seed);
    void cellMoved();
    bool linesComplete() const;

    platform::SpreadGrid* m_grid = nullptr;
    QPushButton* m_deleteLine = nullptr;  // scmd刪除
    QPushButton* m_lineLookup = nullptr;  // scmd輔助
    QPushButton* m_monthlyBill = nullptr; // scmd確定請款年月
    QCheckBox* m_taxIncluded = nullptr;   // chk內稅
    QCheckBox* m_voidedOnly = nullptr;    // chk作廢 of the search panel
    QLabel* m_sum = nullptr;              // lbl合計
    QLabel* m_tax = nullptr;              // lbl稅額
    QLabel* m_total = nullptr;            // lbl總計
    int m_lineCount = 0;
    core::LineEditor m_lines; // the line editing of fml明細
    bool m_editable = true;  // InvoiceEditable
    bool m_printed = false;  // the shown invoice's 列印 is "Y"
    bool m_loading = false;
    QString m_proposal;       // the number proposed for the new invoice ...
    QString m_proposalPeriod; // ... and the period it was drawn for
};

} // namespace invoicing
