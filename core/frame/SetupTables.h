// The setup tables of the data-entry frame: what a form tells the frame about its table, its entry
// fields, its rename cascade and delete guard, its search panel and its print panel.
#pragma once
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace core {

// One entry field of the data panel, bound to a column of the form's table.
struct EntryField {
    enum class Kind {
        Text,   // stored as the trimmed text
        Number, // stored as the numeric value of the text (0 when it has none)
        Date,   // ROC date: digits only, a six-digit entry gets a leading zero, checked on saving
        Choice, // a drop-down list of fixed texts (choices), stored as the chosen text
        PhraseList, // an editable list of the phrases of one category, free text allowed
        Party,  // a code with a lookup button and a name label (nameColumn), fetched on Enter
        Remark, // several lines: Enter starts a new line, Tab moves on
        Fixed,  // a number of at most `decimals` places: digits and ".", normalised when left
    };
    QString column;           // the table's column
    QString caption;          // the label beside the field ("客戶代號:")
    int maxBytes = 0;         // entry limit in bytes of the Big5 code page (0: none)
    Kind kind = Kind::Text;
    bool upperCase = false;   // typed letters become capitals
    bool digitsOnly = false;  // only digits, Backspace and Enter
    bool wide = false;        // takes a whole row of the default layout
    int slotsAfter = 0;       // places of the default layout left empty after it (placeInSlotAfter)
    QString control;          // objectName when not "txt" + column ("cbo" + column for a choice)
    QStringList choices;      // Choice: the list, refilled whenever the fields are cleared
    std::function<QString()> initial; // the value of a new record (none: empty)
    QString fillOnEnter;      // Enter fills this column's field when it is empty after trimming ...
    QString fillSuffix;       // ... with this field's text followed by this text

    // Shorthands for the setup tables of the forms.
    static EntryField text(const QString& column, const QString& caption, int maxBytes);
    static EntryField date(const QString& column, const QString& caption);
    static EntryField number(const QString& column, const QString& caption, int maxBytes);
    EntryField& upper() { upperCase = true; return *this; }
    EntryField& digits() { digitsOnly = true; return *this; }
    EntryField& wideRow() { wide = true; return *this; }
    EntryField& slotAfter() { slotsAfter = 1; return *this; }
    EntryField& startsAs(std::function<QString()> f) { initial = std::move(f); return *this; }
    EntryField& startsAs(const QString& value) { initial = [value] { return value; }; return *this; }
    EntryField& fills(const QString& targetColumn, const QString& suffix = QString())
    {
        fillOnEnter = targetColumn;
        fillSuffix = suffix;
        return *this;
    }

    QString phraseCategory;   // PhraseList: the 類別 of 片語資料 whose 內容 the list offers
    // Party: the code is stored in column and the name label's text in nameColumn. A code counts
    // only while its label is filled: one typed without a fetch or a pick is saved empty.
    QString nameColumn;
    QString button;           // Party: the lookup button's objectName ("scmd" + column)
    // Party: fills LookupResult with the party whose code or name equals the text (element 0
    // empty: none). Left empty, Enter goes straight to the lookup.
    std::function<void(const QString& text)> fetch;
    // Party: shows the lookup window over the form (LookupSeed has been set).
    std::function<void(QWidget* form)> lookup;
    bool lookupListsAll = false; // Party: the button's lookup starts unseeded (every party), not from the code
    int decimals = 0;         // Fixed: the places kept (rounded half away from zero)
    bool shownOnly = false;   // always read-only; written by an insert only, never by an update
    QString dateMessage;      // Date: the message of an invalid date ("「<column>」日期輸入錯誤!")

    static EntryField phrases(const QString& column, const QString& caption, const QString& category,
                              int maxBytes);
    // A party field: fetch and lookup are the party's own (lookups/PartyFields.h makes the customer
    // and vendor fields).
    static EntryField party(const QString& column, const QString& caption, const QString& nameColumn,
                            std::function<void(const QString&)> fetch, std::function<void(QWidget*)> lookup);
    static EntryField remark(const QString& column, const QString& caption, int maxBytes);
    static EntryField fixed(const QString& column, const QString& caption, int maxBytes, int places);
    EntryField& shown() { shownOnly = true; return *this; }
    EntryField& dateError(const QString& message) { dateMessage = message; return *this; }
};

// Another table's copy of the key (and of a name) that an edit save of the record keeps in step.
struct CascadeUpdate {
    QString table;
    QString codeColumn;        // set to the new key where it holds the old key
    QString nameColumn;        // when set, also set to the text of nameField
    QString nameField;         // the form's column that gives that name
    bool onlyWhenCodeUnlocked = false; // else on every edit save
};

// A table whose rows naming the record stop it from being deleted.
struct GuardProbe {
    QString table;
    QString column;
};

// One criterion of the search panel.
struct SearchCriterion {
    QString caption;      // the option's caption
    QString label;        // what lbl查詢名稱0 shows for it
    int maxLength = 0;    // the criterion box's limit
    QString column;       // the column whose text must contain the criterion
    QStringList choices;  // when set, the list cbo查詢類別 replaces the box for this criterion
};

// One column of the search result (the hidden key column is added by the frame).
struct ResultColumn {
    QString expression; // column or expression of the table
    QString name;       // the result's column name, shown as the heading
    int width = 0;      // twips; 0 hides it
};

// One option of the search panel's sort frame.
struct SortOption {
    QString caption;
    QString orderBy; // the ORDER BY list of the default search statement
};

// One box of the print panel's range (boxes 0 and 1 are the code range).
struct PrintRangeBox {
    PrintRangeBox(QString label = QString(), int maxLength = 10, bool upperCase = true)
        : label(std::move(label)), maxLength(maxLength), upperCase(upperCase)
    {
    }

    QString label;
    int maxLength = 10;
    bool upperCase = true;

    enum class Kind {
        Text,
        Date,    // digits only, a six-digit date gets its leading zero when left
        DateEnd, // a Date that ends a range: empty it reads "9999999"
    };
    Kind kind = Kind::Text;
    // The shared print parameter the box feeds (default by position: PrintRangeFrom, PrintRangeTo,
    // PrintRange2From, PrintRange2To; further boxes none).
    QString* feeds = nullptr;
    bool sameRow = false;      // stands after the box before it ("from ～ to") instead of a new row
    bool padWithZ = false;     // an upper code: trimmed, then "z" up to maxLength ("" -> all "z")
    std::function<QString()> initial; // set on every entry into the print panel
    QString dateMessage;       // Date, DateEnd: an invalid date stops the print with this message
    // A lookup button beside the box (objectName `button`, caption `buttonCaption`): LookupSeed is
    // the trimmed box, and a pick puts LookupResult element `pickElement` into the box.
    std::function<void(QWidget* form)> lookup;
    QString button;
    QString buttonCaption;
    int pickElement = 0;

    static PrintRangeBox date(const QString& label, QString* feeds, bool rangeEnd);
    static PrintRangeBox code(const QString& label, int maxLength, QString* feeds, bool rangeEnd);
    // A box of a party's name with its lookup button (lookups/PartyFields.h makes the customer and
    // vendor boxes); a pick puts the short name in.
    static PrintRangeBox party(const QString& label, int maxLength, QString* feeds,
                               std::function<void(QWidget*)> lookup, const QString& button,
                               const QString& buttonCaption);
};

struct DataEntrySetup {
    // The form
    QString formName;           // objectName ("frm客戶管理系統")
    QString caption;            // window caption ("客戶管理系統")
    QString exitQuestion;       // Esc and "exit" ask this first ("" leaves at once)
    bool honourOpenAtCode = false; // the first activation shows OpenAtCode when it is set
    int columnsPerRow = 2;      // default layout of the data panel
    // Toolbar1 tool tips of the form's own (key, tip) in place of the frame's ("列印(F4)" ...)
    std::vector<std::pair<QString, QString>> toolTips;

    // The table
    QString table;
    QString keyColumn;
    QString keyCaption;         // for "<keyCaption>重複!" and the default texts below
    std::vector<EntryField> fields;     // in tab order; the first is the key
    QStringList requiredColumns;        // tested together, named together
    QStringList dateCheckOrder;         // date columns in the order they are checked (default: table order)
    QString focusAfterShow;             // the field that gets the focus when a record is shown
    QString focusAfterAdd;              // the field that gets the focus, its text selected, when a new record is begun (default: the key)
    QStringList readOnlyWhenShown;      // further fields made read-only with the key when shown
    // The order the records are stepped through, first to last (default: the key). The edit mode
    // opens on the last one. Give the key last so that the order is unique; a Null sorts as "".
    QStringList browseOrder;
    bool replaceOnUpdate = false;       // an edit deletes the old row and inserts the new one
    std::vector<CascadeUpdate> cascade; // run before the row is written, in this order
    std::vector<GuardProbe> deleteGuard;
    QString inUseMessage;               // the guard's failure text
    QString keyWhenEmpty;               // the proposal when no stored code has a number to follow
    // Document numbers: a new record's key box left empty or still holding the proposal is drawn
    // afresh (proposeKey) inside the save's transaction. Without it only a proposal that another
    // workstation took meanwhile is drawn afresh; a typed key is always saved as typed.
    bool drawKeyAtSave = false;
    // A document's lines: the table that holds them under the key column, in 序 order. They belong
    // to the snapshot an edit save must find unchanged.
    QString linesTable;

    // Texts with defaults made from keyCaption when left empty
    QString requiredMessage;    // 「a」、「b」欄位不可為空白!
    QString duplicateMessage;   // <keyCaption>重複!
    QString showFailedMessage;  // 依<keyCaption>顯示資料發生錯誤!
    QString unlockQuestion;     // 確定修改<keyCaption>?
    QString keyListErrorTitle;  // 取得所有<keyCaption>錯誤
    QString nextKeyErrorTitle;  // 取得<keyCaption>流水號錯誤 ("-": fail silently)
    QString addedTitle = QStringLiteral("資料儲存"); // the title of "資料儲存完畢!" after a new record

    // The search panel
    std::vector<SearchCriterion> criteria;
    int defaultCriterion = 0;             // chosen at load and on a reset
    std::vector<ResultColumn> resultColumns;
    bool criterionUpperCase = true;       // letters typed into the criterion box become capitals
    bool criterionFocusOnChoose = true;   // choosing a criterion puts the focus into its box
    bool focusGridAfterSearch = false;    // the grid gets the focus after entering search mode
    int criterionBoxes = 1;               // boxes txt查詢內容0 .. n-1 (boxes 1 .. the form sets up in criterionChosen)
    QString criteriaOkCaption = QStringLiteral(" 確 定     ");     // the pop-up's scmd確定
    QString criteriaCancelCaption = QStringLiteral(" 取 消     "); // the pop-up's scmd取消

    // The print panel
    QStringList reports;                  // report choices (fewer than two: no choice shown)
    // The report choices by rows, each row its choices' indexes left to right (default: one row in
    // index order).
    std::vector<std::vector<int>> reportRows;
    // The boxes are read whatever option is chosen (no -8 / -9): the options only mark a choice and
    // never lock a box.
    bool rangeAlwaysUsed = false;
    std::vector<PrintRangeBox> rangeBoxes; // default: two code boxes as long as the key field
    bool rangeFromShowsCode = true;       // entering the panel puts the shown code into box 0
    int widenEmptyRangeTo = 0;            // an emptied upper box becomes this many "z" (0: kept empty)
    int startingRangeOption = 1;          // the option of 列印單筆 / 列印全部 / 列印範圍 chosen at load
    int printFocusBox = -1;               // the range box that gets the focus, its text selected, on every entry into the panel (-1: none)

    // The delete guard's message box (with inUseMessage)
    QString inUseTitle = QStringLiteral("刪除錯誤");
    platform::MsgIcon inUseIcon = platform::MsgIcon::Critical;
    // The first activation reads the key list and starts a new record (a failed read locks the
    // fields) instead of editing the last record.
    bool startsInAdd = false;
    // Sort options beside the result grid (`opt排序` 0 ..); a click runs the search again.
    std::vector<SortOption> sortOptions;
    int defaultSort = 0;
    QString sortCaption = QStringLiteral("排序");
};

} // namespace core
