// The stock-in form frm物料入庫作業 and the stock-out form frm物料出庫作業: one document form (a
// header of number, date and remark over the material lines grid fml明細) configured twice by the
// words of a StockKind and the sign of its movement.
//
// Every save and delete moves 物料資料.庫存 of the materials its lines name (materials/Stock.h), in
// the same transaction as the document. What is undone is always the lines STORED for the document,
// read inside that transaction, never what the form showed: a document changed at another
// workstation after it was shown here is undone by its stored quantities, and one deleted there
// meanwhile moves nothing. A new document's number is drawn inside the save's transaction (the ROC
// year and month and a four-digit serial) when its box is empty; a typed one is saved as typed.
#pragma once
#include "core/frame/DataEntryForm.h"
#include "materials/StockLists.h"
#include "platform/Database.h"

class QPushButton;

namespace platform {
class SpreadGrid;
}

namespace materials {

class StockDocumentForm : public core::DataEntryForm {
    Q_OBJECT
public:
    const StockKind& kind() const { return m_kind; }
    platform::SpreadGrid* lines() const { return m_grid; }
    int lineCount() const { return m_lineCount; }

    void saveRecord() override;

protected:
    explicit StockDocumentForm(const StockKind& kind);

    void buildDataPanel(QWidget* panel, QVBoxLayout* layout) override;
    void afterFieldsCleared() override;
    void prepareNewRecord() override;
    QString proposeKey(platform::Connection& c) override;
    bool validateRecord() override;
    void writeRecord(platform::Connection& c, bool update) override;
    void removeRecord(platform::Connection& c, const QString& code) override;
    void readDetails(platform::Connection& c, const QString& code) override;
    void afterSaved(bool update) override;
    bool enterPressed(QWidget* field) override;
    void secondToolbarClicked(const QString& key) override;
    void criterionChosen(int index) override;
    QString searchSql(QVariantList& params) const override;
    QString rosterQuery(QVariantList& params) const override;
    void runReport(int report, bool preview) override;
    void activated(bool first) override;

private:
    // The lines grid on the data panel.
    void loadPhrases();
    void gridKeyDown(int& keyCode, int shift);
    void gridKeyPress(int& keyCode);
    void gridStartEdit(QString& text, bool& cancel);
    void gridEndEdit(QString& text, bool& cancel);
    void gridCellChanged();
    void unitPicked(int id);
    void deleteLine();
    bool pickMaterial(); // the material lookup for the active row; true when a row was picked
    void putMaterial(int row);  // LookupResult's code, name and unit into the row
    void countLine();           // the used lines after a line was filled, and the delete button
    // The stock of the stored lines of a document undone, and the lines deleted.
    void undoStoredLines(platform::Connection& c, const QString& number);

    const StockKind& m_kind;
    platform::SpreadGrid* m_grid = nullptr;
    QPushButton* m_deleteLine = nullptr; // cmd刪除
    QPushButton* m_lookup = nullptr;     // cmd輔助
    int m_lineCount = 0;                 // rows 1 .. m_lineCount are the document's lines
    platform::Rows m_phrases;            // 片語資料, read at the first activation
    bool m_phrasesLoaded = false;
    int m_unitList = 0;                  // the grid's unit drop-down, 0 before its first use
};

class StockInForm : public StockDocumentForm {
    Q_OBJECT
public:
    StockInForm() : StockDocumentForm(stockIn()) {}
};

class StockOutForm : public StockDocumentForm {
    Q_OBJECT
public:
    StockOutForm() : StockDocumentForm(stockOut()) {}
};

} // namespace materials
