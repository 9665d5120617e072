// The data-entry form frame every master-data and document form of the program stands on.
//
// A form derives from DataEntryForm, fills a DataEntrySetup in its constructor (table, key, entry
// fields, required fields, date checks, new-record defaults, rename cascade, delete guard, search
// criteria and result columns, print choices, texts) and calls build(). The frame then gives it:
//
//  - Toolbar1 with the keys add, edit, search, print, reload, del, first, previous, next, last,
//    save, exit (plus the form's own extra buttons); the four mode buttons form one group;
//  - the four modes "新增", "修改", "查詢", "列印", each with its panel (pic基本資料,
//    pic查詢明細表, pic列印) and the seven-panel StatusBar1;
//  - hot keys F1 add, F2 search, F3 delete, F4 print, F8 save, Ctrl+Home / Ctrl+End first and last,
//    Page Up / Page Down previous and next (F3, F8 and the navigation keys only while their
//    button is enabled); Esc leaves the form (with the form's question, when it has one); Enter
//    moves to the next field after the field's own Enter rule has run;
//  - add, edit, save (one transaction with the rename cascade), delete (with the delete guard),
//    the next proposed key, the code list, first / previous / next / last, show and show-by-code,
//    the code unlock, reload;
//  - the search panel (criteria pop-up, result grid MSHFlexGrid1, remembered criterion and row)
//    and the print panel (report choice, single / all / range options, range boxes, the shared
//    print parameters with "-8" and "-9", the check that something will print).
//
// Every step is a virtual procedure with a default built from the setup, so a form whose rules
// differ overrides only that step (hooks such as prepareNewRecord(), writeRecord(), fillFields(),
// afterFieldsCleared(), rosterQuery(), runReport()).
//
// A document form (a header with a detail grid: orders, quotations, purchases ...) uses the same
// frame: it puts its grid on the data panel in buildDataPanel() and clears it in
// afterFieldsCleared(); it reads its lines in readDetails() on the connection that read the
// header; it writes header and lines in one transaction by overriding writeRecord() (the base
// writes the header, with extraColumns() for values that are no entry field), deletes its lines in
// removeRecord() and refuses a delete before the question in mayDelete(); afterSaved() shows the
// saved document instead of the master-data default; setup().browseOrder steps through the
// records by date; criterionBoxes, criterionChosen() and searchSql() give the search panel its own
// boxes and statement, sortOptions its sort frame; buildPrintOptions() adds choices to the print
// panel, PrintRangeBox's kinds give it date, code and party boxes, and buildPrintCriteria() with
// readPrintCriteria() replace its criteria area; the entry-field kinds (phrase lists, parties with
// partyChosen(), remarks, fixed decimals, shown-only fields) cover the headers; startsInAdd opens
// the form on a new document; addToolButton() and makeSecondToolbar() add buttons. writeInTransaction() runs any further write (a copy) the way a
// save runs.
//
// Several workstations share the database, and the frame keeps them from overwriting each other:
//  - A new record's key: prepareNewRecord() shows proposeKey() in the key box (showProposedKey).
//    A master-data form saves an untouched proposal that another workstation took meanwhile
//    under proposeKey() drawn again inside the save's transaction, and says so. A document form
//    sets setup.drawKeyAtSave and returns NextDocumentNumber(c, table, key, kind, today(), digits)
//    (core/Numbering.h) from proposeKey(): an empty or untouched box is then always drawn inside
//    the transaction. A typed key is saved as typed, or refused with the duplicate message. The
//    form writes its lines under keyBeingSaved(); the key box, CurrentCode and the snapshot are
//    set only after the commit, before afterSaved() (which shows the saved document).
//  - An edit save first reads readSnapshot() inside its transaction and compares it with the one
//    read when the record was shown; another workstation's change or delete writes nothing and
//    the user is asked under "詢問" whether to read the stored record again. The snapshot is the
//    record's row, all columns but the shown-only ones (a stock moved by other documents); a document form whose lines can change without the header
//    appends them in its readSnapshot() override.
//
// Controls carry the program's names as objectName; elements of a control array carry the index
// after the name ("sopt查詢條件1", "txt列印範圍0").
//
// The frame's code lies in core/frame/, one concern a file: SetupTables (the structs of the setup),
// DataEntryForm.cpp (construction, toolbar, modes, keys), DataPanel (the entry fields),
// Navigation (first / previous / next / last, show), SaveDelete (save, delete, the database
// runners), NextKey (the proposed code), SearchPanel and PrintPanel.
#pragma once
#include "core/frame/SetupTables.h"
#include "platform/Database.h"
#include "platform/Forms.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolBar;
class QVBoxLayout;

namespace platform {
class ListGrid;
}

namespace core {

class DataEntryForm : public platform::Form {
    Q_OBJECT
public:
    // The mode texts.
    static const QString kAdd;    // "新增"
    static const QString kEdit;   // "修改"
    static const QString kSearch; // "查詢"
    static const QString kPrint;  // "列印"

    ~DataEntryForm() override;

    const DataEntrySetup& setup() const { return m_setup; }
    const QString& formMode() const { return m_formMode; }
    const QString& currentCode() const { return m_currentCode; }
    bool codeUnlocked() const { return m_codeUnlocked; }
    const QString& previousMode() const { return m_previousMode; }

    // Controls
    QAction* button(const QString& key) const; // a Toolbar1 button by its key
    QToolBar* toolbar() const { return m_toolbar; }
    QLabel* statusPanel(int number) const;     // 1 .. 7
    QWidget* dataPanel() const { return m_dataPanel; }
    QWidget* searchPanel() const { return m_searchPanel; }
    QWidget* printPanel() const { return m_printPanel; }
    QWidget* field(const QString& column) const; // the entry field of a column
    QString fieldText(const QString& column) const;
    void setFieldText(const QString& column, const QString& text);
    platform::ListGrid* resultGrid() const { return m_grid; }
    QLabel* nameLabel(const QString& column) const;         // a party field's name label
    QPushButton* lookupButton(const QString& column) const; // a party field's lookup button

    // ---- the frame's procedures ----
    virtual void addRecord();
    virtual void editRecord();
    void setMode(const QString& mode);
    void goFirst();
    void goPrevious();
    void goNext();
    void goLast();
    virtual void saveRecord();
    virtual void deleteRecord(const QString& code);
    void reloadRecord(); // asks, then shows the stored record again
    // The proposal for a new record, read on a connection of its own (a failure is shown under
    // nextKeyErrorTitle and gives ""); see proposeKey.
    virtual QString nextKey();
    // Status 0 done, 1 nothing (empty table; first or last reached), 9 failed (reported).
    virtual int loadKeyList();
    virtual int moveRecord(const QString& direction); // "第一筆", "上一筆", "下一筆", "最末筆"
    // The key and the further fields read-only once a record is shown; the code is locked again.
    void lockShownKeyFields();
    virtual int showRecord(const QString& code);      // 0 or 9, reports nothing
    virtual void showByCode(const QString& code);
    virtual void searchEntry();
    virtual void printEntry();
    virtual void printRoster(bool preview);
    void goBack(); // the back buttons of the search and print panels

    // Search panel pieces, also for a form's own quick find
    void enterSearchMode(bool refresh); // SearchEntry; without refresh: steps 1 to 4 only
    void chooseCriterion(int index);    // as a click on the option (when not chosen already)
    int chosenCriterion() const { return m_criterion; }
    void setCriterionText(const QString& text);
    QString criterionText() const;      // the box, or the list under a choice criterion
    QString rememberedCriterion() const { return m_rememberedCriteria.value(0); }
    QLineEdit* criterionBox(int index) const;  // txt查詢內容<index>
    QLabel* criterionLabel(int index) const;   // lbl查詢名稱<index>
    void runSearch();
    // The search statement (default: the result columns and the hidden key column, where the
    // chosen criterion's column contains the criterion, in key order).
    virtual QString searchSql(QVariantList& params) const;
    QFrame* criteriaFrame() const { return m_criteriaFrame; } // the pop-up, for a form's own boxes
    // Criterion boxes 1 and 2 as a range of ROC dates (seven digits: digits only, a leading zero
    // added when left), captioned 起始日期 / 結束日期, from the first of the month sixty days ago to
    // the end of this month; shown or hidden together.
    void showDateCriteria(bool shown);
    // A key of the form's own in the criteria pop-up.
    QPushButton* addCriteriaButton(const QString& name, const QString& caption, const std::function<void()>& clicked);
    int chosenSort() const; // the chosen sort option (0 ..; 0 without any)

    // The code after another: the part before the first digit stays, the number that follows
    // grows by one, padded with zeros to the width of the rest of the code (C0099 -> C0100,
    // C999 -> C1000, C001A -> C0002); a code without digits comes back unchanged.
    static QString incrementCode(const QString& highest);
    // The candidate, or the first code after it (incrementCode) that table.column does not hold,
    // compared without regard to letter case; "" when a code without digits is taken.
    static QString freeCode(platform::Connection& c, const QString& table, const QString& column,
                            const QString& candidate);
    // Whether the database holds a table of that name (tables of later subsystems may be missing).
    static bool tableExists(platform::Connection& connection, const QString& table);
    // The statement of a range roster over a table by its key, from the shared print parameters:
    // "-8" in from: the one key in to; "-9": all rows; otherwise the range from .. to.
    static QString rangeRosterSql(const QString& table, const QString& key, const QString& from,
                                  const QString& to, QVariantList& params);

    // Mode buttons and record buttons
    static const QStringList& recordButtonKeys(); // reload, del, save, first, previous, next, last
    void setRecordButtonsEnabled(bool on);

signals:
    void modeChanged(const QString& mode);

protected:
    explicit DataEntryForm(QWidget* parent = nullptr);

    // Builds the form from the setup; called once by the form's constructor.
    void build(DataEntrySetup setup);

    // ---- hooks ----
    // Puts the entry fields on the data panel (default: a grid of captions and fields).
    virtual void buildDataPanel(QWidget* panel, QVBoxLayout* layout);
    // Within buildDataPanel, after the default grid: the widgets stand right after a field (its
    // buttons), in its place of the grid; a caption and its widget fill the empty place the field
    // leaves after it (EntryField::slotsAfter).
    void placeAfterField(const QString& column, const QList<QWidget*>& widgets);
    void placeInSlotAfter(const QString& column, QWidget* caption, QWidget* widget);
    // After every clearing of the form's fields (refill lists).
    virtual void afterFieldsCleared();
    // AddRecord's set-up of the new record: the proposal, the defaults, the focus.
    virtual void prepareNewRecord();
    // The key proposed for a new record, on the given connection (a DbError when it cannot be
    // read). The default is a free code after the highest numbered code: codes compare by the
    // part before the first digit, then by the number that follows (A9 < A10), and a code without
    // digits plays no part; keyWhenEmpty when there is none. A document form returns its
    // NextDocumentNumber here (core/Numbering.h). The save calls it again inside its transaction
    // for a proposal that has been taken (or, with drawKeyAtSave, for every untouched or empty box).
    virtual QString proposeKey(platform::Connection& c);
    // Puts a proposal into the key field; the save knows it as the proposal while it stays untouched.
    void showProposedKey(const QString& key);
    // The key the save is writing: inside a save the code or number it settled on (perhaps drawn
    // afresh), otherwise the key field's trimmed text. writeRecord writes it, and a document form
    // writes its lines under it. After the commit it is put into the key field and CurrentCode.
    QString keyBeingSaved() const;
    // The stored state of a record that an edit save must still find as it was shown: every column
    // of its row, in table order (empty when there is none). It is read with the record's show, in
    // the same read transaction, and again inside the edit save's transaction before anything is
    // written; when it differs, nothing is written and the user may reload the record. A document
    // form whose lines can change without its header appends its lines' values to the base's list.
    virtual QVariantList readSnapshot(platform::Connection& c, const QString& code);
    // Checks before saving; false stops the save (the message has been shown).
    virtual bool validateRecord();
    // A document header's columns as a save writes them: the entry fields' and extraColumns(),
    // less `unstored` (a party's name shown beside its code but kept with the party).
    std::vector<std::pair<QString, QVariant>> headerColumns(bool update, const QString& unstored) const;
    // The header columns of a copy: headerColumns(false, unstored) with the values of `copied` in
    // place of the form's.
    std::vector<std::pair<QString, QVariant>> copyColumns(const QString& unstored,
                                                          const std::vector<std::pair<QString, QVariant>>& copied) const;
    // Writes a document header: a new row, or (update) the row of the shown key; an update that
    // finds no row fails.
    void writeHeader(platform::Connection& c, const std::vector<std::pair<QString, QVariant>>& columns, bool update);
    // Stores a copy of the shown document under `number` in one transaction: a number still the
    // proposal that another workstation has taken meanwhile is drawn afresh (proposeKey), then
    // write(c, number) writes it. Says when the number changed and that the copy is done, then
    // shows the copy. False when nothing was stored (the failure has been shown).
    bool storeCopy(const QString& proposal, QString number,
                   const std::function<void(platform::Connection&, const QString&)>& write);
    // Writes the record inside the save's transaction (the cascade first on an update). A document
    // form calls the base for its header and then writes its lines on the same connection.
    virtual void writeRecord(platform::Connection& c, bool update);
    // The value stored for a field.
    virtual QVariant storedValue(const EntryField& f) const;
    // The entry fields' columns and stored values, as a save writes them: a party field adds its
    // name column, a shown-only field is left out of an update.
    void fieldColumns(std::vector<std::pair<QString, QVariant>>& columns, bool update) const;
    // After a fetch or a pick has put a party into its field and label; LookupResult still holds
    // the party's row (a form copies phone, fax, tax rate from it). Default nothing.
    virtual void partyChosen(const EntryField& f);
    // The message of an invalid date in a date field.
    QString dateMessage(const QString& column) const;
    // Columns written with the entry fields that are no entry field (a check box, a computed
    // value, a value only a new record gets); default none.
    virtual void extraColumns(std::vector<std::pair<QString, QVariant>>& columns, bool update) const;
    // After a successful save and its message: a new record goes on to the next new one (the key
    // list reloaded), an edited one stays, one whose code was changed shows the first record.
    virtual void afterSaved(bool update);
    // Runs a write in one transaction on a connection of its own, with the hourglass; a failure is
    // rolled back first and then shown under errorTitle (with duplicateIsKey, a duplicate key as the
    // duplicate message "<key>重複!"). Returns whether it was committed.
    bool writeInTransaction(const QString& errorTitle, const std::function<void(platform::Connection&)>& write,
                            bool duplicateIsKey = true);
    // Checked before the delete question; false ends the delete (the form has said why).
    virtual bool mayDelete(const QString& code);
    // Deletes the record inside the delete's transaction, after the guard (default: its row, a
    // failure when there is none). A document form deletes its lines here too.
    virtual void removeRecord(platform::Connection& c, const QString& code);
    // Fills the fields from the record read by showRecord.
    virtual void fillFields(const platform::Rows& rows);
    // After fillFields, on the same connection: a document form reads its lines here (default none).
    virtual void readDetails(platform::Connection& c, const QString& code);
    // A shown document's party (partyTable joined on the party field's column): its short name
    // (nameColumn) into the field's name label, its tax rate and closing day into CurrentTaxRate and
    // CurrentClosingDay. A document whose party is gone clears the field and fails with `missing`.
    void readDocumentParty(platform::Connection& c, const QString& code, const QString& partyColumn,
                           const QString& partyTable, const QString& nameColumn, const QString& missing);
    // Enter in a field, before the focus moves on; true: the focus is not moved.
    virtual bool enterPressed(QWidget* field);
    // Toolbar buttons of the form's own (extra) keys.
    virtual void toolButtonClicked(const QString& key);
    // The roster statement from the shared print parameters; runReport prints the chosen layout.
    virtual QString rosterQuery(QVariantList& params) const;
    virtual void runReport(int report, bool preview);
    // Adds the form's own choices to the print panel, after the report choice (default none).
    virtual void buildPrintOptions(QWidget* frame, QVBoxLayout* layout);
    // The criteria area of the print panel (default: 條件設定 with 列印單筆 / 列印全部 / 列印範圍
    // and the range boxes of the setup). A form with criteria of its own builds them here and
    // reads them in readPrintCriteria().
    virtual void buildPrintCriteria(QWidget* frame, QVBoxLayout* layout);
    // Sets the shared print parameters from the criteria before the roster is counted; false stops
    // the print (the form has said why). Default: from the range options and boxes.
    virtual bool readPrintCriteria();
    // After a criterion of the search panel has been chosen (its label, limit and box are set;
    // also for the criterion chosen at load, while build() runs, before the print panel exists),
    // and when the panel starts afresh on a criterion chosen already: a form with further
    // criterion boxes sets up their labels, limits and defaults here (default nothing).
    virtual void criterionChosen(int index);
    // The chosen report (0 ..) and range option (0 single, 1 all, 2 range).
    int chosenReport() const;
    int chosenRangeOption() const;
    QLineEdit* rangeBox(int index) const;

    // Adds a toolbar button after the one with key `after` ("" at the end, before "exit").
    QAction* addToolButton(const QString& key, const QString& caption, const QString& tooltip,
                           const QString& after, bool recordButton);
    // Makes the second toolbar (Toolbar2) of a panel; its buttons call secondToolbarClicked.
    QToolBar* makeSecondToolbar(QWidget* parent, const QList<QPair<QString, QString>>& keysAndCaptions);
    virtual void secondToolbarClicked(const QString& key);

    // Unlocks the fields and locks them again; the search, print and tool boxes stay usable.
    void unlockAllFields();
    void lockAllFields();
    void clearAllFields();
    void markToolBox(QWidget* box); // a box that is no record field (quick find)
    // The entry limit of a box that is no entry field, in bytes of the Big5 code page (0: none).
    static void limitBox(QLineEdit* box, int maxBytes);
    // Runs a read on a connection of its own with the hourglass; a database failure is shown with
    // its description under errorTitle ("-": not shown). Returns whether the read ran through.
    static bool readReporting(const QString& errorTitle, const std::function<void(platform::Connection&)>& read);
    // The phrases of 片語資料 in code order (the unit lists of the detail grids), read as above under
    // "取得所有片語資料錯誤"; on a failure `into` keeps what it held.
    static void readPhrases(platform::Rows& into);
    void recordPrevious();          // PreviousMode and PreviousControl
    bool busy() const { return m_busy > 0 || m_openingPending; }

    // platform::Form
    bool keyDown(QKeyEvent* event, QWidget* target) override;
    int keyPress(int code, QWidget* target) override;
    void activated(bool first) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

    QString m_formMode;
    QString m_currentCode;
    bool m_codeUnlocked = false;
    bool m_firstActivation = true;
    bool m_searchResetPending = true;
    QString m_previousMode;
    QPointer<QWidget> m_previousControl;

private:
    void onToolbar(const QString& key);
    bool leaveForm(); // Esc and "exit": the form's question, if any, then unload
    void step(const QString& direction);
    void startDataMode(const QString& mode);
    QStringList browseExpressions() const;
    QString browseHead() const;
    QString browseSql(bool descending, const QString& where = QString()) const;
    // CurrentCode and its browse values from the first row of a browse query: 0, or 1 without a row.
    int reachRecord(const platform::Rows& rows);
    void buildToolbar();
    void createFields(); // the entry fields, one control each in the setup's order (placed by buildDataPanel)
    void buildStatusBar(QVBoxLayout* outer);
    void buildSearchPanel();
    void buildPrintPanel();
    void codeFieldPressed();
    void completeFields(); // what leaving each field does, for all of them before a save
    void leaveField(QWidget* w);
    void pickRow(bool testEmpty);
    void chooseRangeOption(int index);
    void chooseReport(int index);
    void rememberCriteria(); // the trimmed text of every criterion box, as the last search had them
    void showFailed();
    void openFirstTime(); // the first activation's work, once the form is on screen and active
    // The key a new record is saved under, settled inside the save's transaction.
    QString keyToInsert(platform::Connection& c, const QString& shown);
    // Another workstation changed (or deleted) the record since it was shown: say so, offer a reload.
    void resolveConflict(bool deleted);

    DataEntrySetup m_setup;
    QToolBar* m_toolbar = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QList<QAction*> m_extraRecordButtons;
    std::vector<QLabel*> m_status;
    QStackedWidget* m_panels = nullptr;
    QWidget* m_dataPanel = nullptr;
    QWidget* m_searchPanel = nullptr;
    QWidget* m_printPanel = nullptr;
    std::vector<QWidget*> m_fields; // parallel to m_setup.fields
    QGridLayout* m_dataGrid = nullptr; // the default grid of captions and fields (buildDataPanel)

    // search panel
    platform::ListGrid* m_grid = nullptr;
    QFrame* m_criteriaFrame = nullptr;
    std::vector<QRadioButton*> m_criterionOptions;
    QLabel* m_criterionLabel = nullptr;
    QLineEdit* m_criterionBox = nullptr;
    std::vector<QLabel*> m_criterionLabels;  // 0 is m_criterionLabel
    std::vector<QLineEdit*> m_criterionBoxes; // 0 is m_criterionBox
    QComboBox* m_criterionList = nullptr;
    QPushButton* m_btnCriteria = nullptr;
    QPushButton* m_btnView = nullptr;
    QPushButton* m_btnBackSearch = nullptr;
    int m_criterion = -1;
    QStringList m_rememberedCriteria; // one per criterion box
    int m_rememberedRow = 1;

    // print panel
    std::vector<QRadioButton*> m_reportOptions;
    std::vector<QRadioButton*> m_rangeOptions;
    QLabel* m_singleLabel = nullptr;
    std::vector<QLineEdit*> m_rangeBoxes;

    QList<QPointer<QWidget>> m_toolBoxes;
    // data panel: per entry field, nullptr / empty where the kind has none
    std::vector<QLabel*> m_nameLabels;
    std::vector<QPushButton*> m_lookupButtons;
    std::vector<QStringList> m_phraseItems; // the phrases of a list, read once at the first activation
    void loadPhraseLists();
    void fetchParty(size_t index);
    void pickParty(size_t index);
    void setParty(size_t index);
    std::vector<QRadioButton*> m_sortOptions;
    std::vector<QPushButton*> m_rangeButtons; // parallel to m_rangeBoxes
    QString rangeValue(size_t index) const;
    void setRangeBoxesLocked(bool locked);

    int m_busy = 0;
    bool m_openingPending = false;
    QString m_proposedKey;       // the proposal shown in the key field of a new record
    QString m_savingKey;         // the key being saved, while a save runs
    QVariantList m_snapshot;     // the shown record as it was read (readSnapshot)
    enum class Conflict { None, Changed, Deleted } m_conflict = Conflict::None;
    QString m_browseCode;        // the record last reached or shown ...
    QVariantList m_browseValues; // ... and its browse-order values, for its neighbours once it is gone
};

} // namespace core
