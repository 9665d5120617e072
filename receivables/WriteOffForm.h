// The write-off document form: money received from a customer or paid to a vendor, written off
// line by line against the party's open items. Receipts (frm收款銷帳作業) and payments are one form
// configured twice by a WriteOffSetup, the table of what differs between them:
//  - the frame's setup (core::DataEntrySetup): form, header table, key, the entry fields in tab order
//    (number, party, date, money boxes, ...), search criteria and print panel;
//  - numbering: the prefix kind and serial digits of core/Numbering.h, drawn inside the save;
//  - the money boxes summed into the total, an optional flag box beside the last of them;
//  - the three running figures (total, unapplied part, still open) and the header columns that
//    store them;
//  - the open-item load: its filter box, button and statement;
//  - the write-off grid: the lines table's columns in physical order (the grid shows them by
//    position), which of them are typed, the column naming the item written off;
//  - the settlement: what a save or delete does with the items' received amounts (receipts write
//    them back into the orders, payments write nothing), with its checks;
//  - what edit mode does when no document exists.
//
// Amounts are exact decimals throughout (platform::Decimal). What a save or delete changes in the
// items is computed from the document's lines as STORED, read inside the save's transaction, never
// from the grid's hidden copies: the settlement receives, per item, the amount the document had
// contributed and the amount it will contribute now.
#pragma once
#include "platform/Formats.h"
#include "core/Numbering.h"
#include "core/frame/DataEntryForm.h"
#include "platform/Decimal.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"

#include <functional>
#include <map>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform {
class SpreadGrid;
}

namespace receivables {

// One column of the lines table, which is one column of the write-off grid.
struct WriteOffColumn {
    QString name;    // the lines table's column
    QString heading; // the grid's heading ("" : the column's name)
    double width = 12.0;
    QString format;  // "0" for amounts, "" general
    Qt::Alignment alignment = Qt::AlignCenter;
    bool hidden = false;
};

// What one document contributes to one item written off, before and after a save or delete.
struct ItemChange {
    QString item;           // the item's number (an order number)
    platform::Decimal before; // 本次沖帳 + 折讓金額 over the stored lines naming it
    platform::Decimal after;  // the same over the lines being stored (0 for a delete)
    QString kind;           // the item's kind (itemKindColumn), "" when the setup names none
    QString party;          // the document's party code
};

class WriteOffForm;

struct WriteOffSetup {
    core::DataEntrySetup frame;
    QString linesTable;                    // 收款銷帳明細
    core::NumberPrefix numbering = core::NumberPrefix::RocDay;
    int serialDigits = 3;
    QString partyColumn;                   // 客戶代號
    QString partyButtonCaption;            // its lookup button's caption (客戶視窗)
    QString partyTable, partyNameColumn;   // 客戶資料, 客戶簡稱: a document shows only while its party is on file
    QString dateColumn;                    // 日期
    QStringList checkedDates;              // further date columns checked when not empty (到期日)
    QString requiredMessage;               // party or date empty
    QStringList moneyColumns;              // summed into the total
    QString flagColumn;                    // a check box beside the last money box ("1" / "0"), "" none
    QString flagCaption;
    QString totalColumn, unappliedColumn, openTotalColumn;  // 合計, 收款未銷, 未收總計
    QString totalLabel, unappliedLabel, openTotalLabel;     // lbl合計, lbl收款未銷, lbl總未收款
    QString totalCaption, unappliedCaption, openTotalCaption;
    // The fields whose empty place after them (EntryField::slotsAfter) takes the total and the
    // unwritten-off figure ("": both on a row of their own under the fields).
    QString totalAfter, unappliedAfter;
    // The open items: the filter boxes (their values are stored in the header; read-only once a
    // document is shown), the width a filter box is padded to with leading zeros when left (0: none),
    // the load button (objectName, caption), the statement of the party's open items whose columns
    // are the grid's leading columns (values bound; it reads the form's boxes), and the message
    // when there is none ("" : none, the grid is left with one empty row).
    QStringList filterColumns;
    int filterPadWidth = 0;
    QString loadButton, loadCaption;
    std::function<QString(const WriteOffForm& form, QVariantList& params)> openItemsSql;
    QString noOpenItemsMessage;
    QString loadErrorTitle;
    QString batchButton, batchCaption;     // the batch write-off
    QString bankColumn, bankButton, bankCaption; // the bank box filled with the bank's name
    // The grid's two buttons below it ("" : none): the line delete, which deletes nothing and is
    // enabled while an edit ends on one of the lines, and the help, which puts the focus into the
    // grid and hands it F9 (for which the grid has no rule).
    QString deleteLineButton, deleteLineCaption, helpButton, helpCaption;
    std::vector<WriteOffColumn> columns;   // the lines table's columns, all shown in the grid
    QString itemColumn;                    // the column naming the item written off (訂單單號)
    QString itemKindColumn;                // with it, the column of the item's kind (來源): items are kind + number
    QString openColumn, amountColumn, allowanceColumn; // 未收金額, 本次沖帳, 折讓金額
    QString storedMarkColumn, storedAmountColumn, storedAllowanceColumn; // 原資料, 原本次沖帳, 原折讓金額
    QString seqColumn, keyOfLinesColumn;   // 序, 銷帳單號
    // Inside the save's or delete's transaction, after the document's rows are written: checks and
    // settles the items (a DbError refuses the save, naming the item, and nothing is written).
    std::function<void(platform::Connection&, const std::vector<ItemChange>&)> settle;
    // A change of a money box shows the unapplied part less the allowances too, until the grid next
    // recalculates (receipts); false: less the written-off amounts alone, as the grid and the save
    // count it (payments: a discount uses no payment money).
    bool allowancesOnTotalChange = true;
    // The refusal when the lines write off more than the total (%1 written off, %2 the total).
    QString overAppliedMessage;
    // Inside its own transaction, when edit mode finds no document at all (a failure: DbError).
    std::function<void(platform::Connection&)> whenNoDocument;
    QString whenNoDocumentErrorTitle = QStringLiteral("錯誤");
    // How the print panel tells of an empty selection and of a failure.
    platform::PrintOptions printOptions;
};

class WriteOffForm : public core::DataEntryForm {
    Q_OBJECT
public:
    explicit WriteOffForm(WriteOffSetup setup);

    const WriteOffSetup& writeOff() const { return m_wo; }
    platform::SpreadGrid* grid() const { return m_grid; }
    int usedRows() const { return m_usedRows; }
    QLabel* totalLabel() const { return m_total; }
    QLabel* unappliedLabel() const { return m_unapplied; }
    QLabel* openTotalLabel() const { return m_openTotal; }

    // The click of the load button: the party's open items replace the grid.
    void loadOpenItems();
    // The batch write-off: the total spread over the rows in grid order.
    void allocate();
    // The grid's recalculation: the unapplied part and what stays open.
    void recalcWriteOffTotals();
    // A change of a money box: the total, and the unapplied part (see allowancesOnTotalChange).
    void recalcTotal();

    int loadKeyList() override;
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
    void removeRecord(platform::Connection& c, const QString& code) override;
    void fillFields(const platform::Rows& rows) override;
    void readDetails(platform::Connection& c, const QString& code) override;
    bool enterPressed(QWidget* field) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The print: the chosen layout over the print parameters the panel has set.
    virtual std::unique_ptr<platform::Report> makeReport(int report) = 0;

private:
    void buildGrid(QWidget* panel);
    void clearGrid(int rows);
    void gridKeyPress(int& keyCode);
    void gridKeyDown(int& keyCode, int shift);
    void endCellEdit(QString& text, bool& cancel);
    int col(const QString& column) const; // the grid column of a lines-table column (1 ..)
    platform::Decimal cell(int row, const QString& column) const;
    // Per item, the stored contributions of the document's lines (read on c).
    std::map<QString, platform::Decimal> storedContributions(platform::Connection& c, const QString& number) const;
    void settle(platform::Connection& c, const std::map<QString, platform::Decimal>& before,
                const std::map<QString, platform::Decimal>& after) const;
    void setNewDocumentButtons(bool on);

    WriteOffSetup m_wo;
    platform::SpreadGrid* m_grid = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_unapplied = nullptr;
    QLabel* m_openTotal = nullptr;
    QCheckBox* m_flag = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_batch = nullptr;
    QPushButton* m_bank = nullptr;
    QPushButton* m_deleteLine = nullptr;
    int m_usedRows = 0;
    bool m_filling = false;
};

// A number as the tables store it: whole numbers as integers, others as their exact text.
using platform::storedNumber;

} // namespace receivables
