// The detail-line grid of a document form (fml明細): the grid built from a table of line columns,
// its row height and the side keys 明細刪除 and 輔助(F9); the line editing every document form
// shares (LineEditor), carried out by the rules its column table states; and the numbers and
// totals of the lines. A form gives only what is its own: its lookups, its own column rules, what
// follows a change of its lines.
#pragma once
#include "platform/Database.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

namespace platform {
class SpreadGrid;
}

namespace core {

// What an edit of a column's cell does when it ends.
enum class LineKind {
    Text,     // the text as typed, cut to the byte limit
    Code,     // looked up (LineRules::find): a find fills the line, else the cell keeps what it held
    Fetched,  // looked up (LineRules::find): a find fills the line, else the typed text stands
    Quantity, // a number rounded to `places`; the line's amount follows
    Price,    // likewise
    Amount,   // a whole number
    Own,      // the form's own rule (LineRules::own)
};

// What F9 (or the 輔助(F9) key) opens in a column.
enum class LineLookup {
    None,
    Phrase, // the phrases of the column's category; the pick goes into the cell
    Form,   // the form's lookup (LineRules::lookup), which fills the line
};

// Key filters of a column beyond FilterKey's modes.
inline constexpr int kUpperKeys = -1; // letters upper-cased
inline constexpr int kNoKeys = -2;    // nothing typed but Enter

// One column of the detail grid: heading, byte limit, width in characters, display format, whether
// its cells stand right-aligned, and the rules of its edit.
struct LineColumn {
    const char* heading;
    int bytes;
    double width;
    const char* format = "";
    bool right = false;
    LineKind kind = LineKind::Text;
    int places = 0;                        // decimals a typed quantity or price keeps
    int keys = 0;                          // FilterKey mode of typing, kUpperKeys, kNoKeys; 0 any key
    bool continued = false;                // typing goes on after the cell's text
    LineLookup lookup = LineLookup::None;  // what F9 opens
    const char* phrases = nullptr;         // the phrase category of LineLookup::Phrase
    int lookupMovesTo = 0;                 // where a pick by F9 moves the cell to; 0: the next column
    bool unitList = false;                 // entering the cell shows the unit drop-down
};

// The handlers a form gives the grid; an empty one is not connected.
struct LineGridHandlers {
    std::function<void(int&)> keyPress;
    std::function<void(int&, int)> keyDown;
    std::function<void(QString&, bool&)> startEdit;
    std::function<void(QString&, bool&)> endEdit;
    std::function<void()> cellEntered;
    std::function<void(int)> dropDownPicked;
    std::function<void()> recalculated;
    std::function<void()> deleteLine; // the 明細刪除 key
    std::function<void()> lookup;     // the 輔助(F9) key, after the grid has taken the focus
};

struct LineGrid {
    platform::SpreadGrid* grid = nullptr; // fml明細
    QPushButton* deleteLine = nullptr;    // <prefix>刪除
    QPushButton* lookupLine = nullptr;    // <prefix>輔助
};

// Builds the grid and its side keys in a horizontal layout on `parent`. The keys are named
// buttonPrefix + "刪除" / "輔助" and start disabled; rowHeight is in twips.
LineGrid buildLineGrid(QWidget* parent, std::span<const LineColumn> columns, int maxRows, int rowHeight,
                       const QString& buttonPrefix, const LineGridHandlers& handlers);

// The row of totals under the grid: three captions, each beside a sunken right-aligned label named
// lbl合計, lbl稅額 and lbl總計 (sum, tax, total), after a stretch.
QHBoxLayout* buildTotalsRow(QWidget* panel, const QStringList& captions, QLabel*& sum, QLabel*& tax, QLabel*& total);

// The total of a grid column over the lines in use, kept up to date from the rows the grid reports
// changed (SpreadGrid::takeChangedRows, whose one reader it is): an edit reads the rows it changed,
// not every line again. Exact: the total is the sum of the cells' values, as reading every line
// would give it.
class ColumnTotal {
public:
    explicit ColumnTotal(int column) : m_column(column) {}
    // The sum of the column over lines 1 .. lineCount.
    platform::Decimal sum(platform::SpreadGrid* grid, int lineCount);

private:
    int m_column;
    bool m_read = false;
    std::vector<platform::Decimal> m_values; // rows 1 .. size(); the rows below are empty
    int m_counted = 0;                       // the lines m_sum holds
    platform::Decimal m_sum;
};

// Shows the totals of the first lineCount lines: the sum of the amount column (kept by `amounts`),
// the tax at rate percent rounded to whole units (halves away from zero) and the total, each in its
// shortest form.
void showLineTotals(ColumnTotal& amounts, platform::SpreadGrid* grid, int lineCount, const platform::Decimal& rate,
                    QLabel* sum, QLabel* tax, QLabel* total);

// Puts the stored lines in the grid (the count is set first: the grid's recalculation reads it) and
// shows the numbers of numberColumns in their shortest form (12.5, not 12.50).
void putLines(int& lineCount, platform::SpreadGrid* grid, const platform::Rows& lines,
              std::initializer_list<int> numberColumns);

// When text is longer than limit bytes (limit > 0), writes its first limit bytes into the cell,
// says "最多只可輸入N個字!" and returns true.
bool cutToLimit(platform::SpreadGrid* grid, int row, int col, const QString& text, int limit);

// ---- the numbers of the lines ----
// A line's amount is its quantity x unit price, rounded to whole units (halves away from zero).
struct LineAmountColumns {
    int quantity;
    int price;
    int amount;
};

// A number typed into a money or quantity cell, rounded to places; an empty text is 0. A text over
// the column's byte limit is refused whole (a cut number would be another number) with the limit's
// message; a text that is no number, or a value outside the stored range, with a message naming the
// column. Refused: nothing comes back and the cell keeps what it held.
std::optional<platform::Decimal> typedNumber(const QString& text, int limit, int places, const QString& heading);

// A typed quantity or unit price: written into (row, col) in its shortest form, and the line's
// amount after it. Refused as typedNumber refuses, or when the amount would lie outside the stored
// range (with a message naming the amount column): the line keeps what it held, false comes back.
bool enterLineFactor(platform::SpreadGrid* grid, int row, int col, const QString& text, int limit, int places,
                     const LineAmountColumns& line);

// After a quantity or unit price was placed by a fetch, a lookup or a pick: the line's amount
// follows. An amount outside the stored range is still written (the line shows what it computes)
// and a message says so; the save refuses it.
void followLineAmount(platform::SpreadGrid* grid, int row, const LineAmountColumns& line);

// Before a save: every cell of the given number columns in lines 1 .. lineCount is empty or holds a
// number in the stored range. The first that does not becomes the active cell, a message names its
// line and column, and false comes back.
bool lineNumbersStorable(platform::SpreadGrid* grid, int lineCount, std::initializer_list<int> columns);

// Before a save: a value of the document (a total) lies in the stored range; else a message names it
// and false comes back.
bool storable(const platform::Decimal& value, const QString& caption);

// The byte limit of a grid column (1-based), 0 outside the table.
int lineColumnBytes(std::span<const LineColumn> columns, int col);

// Counts the lines in use after an edit and enables the delete key on a line in use.
void countLines(int& lineCount, platform::SpreadGrid* grid, QPushButton* deleteLine);

// Deletes the active line when it is a line in use and updates the count and the delete key;
// false when the active row holds no line.
bool deleteActiveLine(int& lineCount, platform::SpreadGrid* grid, QPushButton* deleteLine);

// Fills the unit drop-down of the active cell from the phrases of category "C-單位" and shows it;
// returns the drop-down's id.
int showUnitList(platform::SpreadGrid* grid, int dropDownId, const platform::Rows& phrases);

// Writes the item picked in drop-down `id` into the active cell; false when nothing is picked.
bool takeDropDownPick(platform::SpreadGrid* grid, int id);

// What a form adds to the shared line editing; an empty one is left out.
struct LineRules {
    // A code looked up: fetch finds the typed text (LookupResult), pick opens the form's lookup
    // seeded with a text, fill puts the row found or picked into the line (false when none). The
    // end of a Code or Fetched cell's edit fetches, picks when nothing was found, and fills; F9 in
    // a LineLookup::Form column picks from the cell's text and fills.
    std::function<void(const QString& text)> fetch;
    std::function<void(const QString& seed)> pick;
    std::function<bool(int row)> fill;
    // In place of fetch, pick and fill: the lookup of a Code or Fetched cell at the end of its
    // edit, filling the line from what the typed text finds; whether it found something.
    std::function<bool(int row, int col, const QString& text)> find;
    // In place of pick and fill: F9 in a LineLookup::Form column, filling the line from the pick;
    // whether something was picked.
    std::function<bool(int row, int col)> lookup;
    // F9 in a LineLookup::Phrase column: the phrase picked from the category, empty when none.
    std::function<QString(const QString& category)> phrase;
    // The end of an edit of an Own column: writes the cell.
    std::function<void(int row, int col, const QString& text)> own;
    // Keys the form handles before the grid's own (the code set to 0 when consumed).
    std::function<void(int& keyCode)> keyDown;
    // Entering a cell, in place of the grid's own (lookup key, unit list, delete key).
    std::function<void()> cellEntered;
    // Whether the lines take changes; when not, keys are swallowed and lines stay.
    std::function<bool()> editable;
    // Keys typed that pass before every check (Enter moving on, ...).
    std::function<bool(int keyCode)> passes;
    // After an edit of a cell in `row` that was not refused, once the lines are counted.
    std::function<void(int row)> edited;
    // After every change of the lines by an edit, a pick or a delete, once they are counted.
    std::function<void()> changed;
};

// The line editing shared by the document forms, driven by the form's column table: a cell's edit
// starts (continued after the cell's text where the column says so) and ends by its column's rule
// (the cut to the byte limit, text kept, quantity and price rounded with the amount following, an
// amount whole, a code looked up); typing is filtered by the column's keys; F9 opens the column's
// lookup; entering a cell sets the lookup key and shows the unit list; 明細刪除 deletes the line.
// Lines are typed one after another: a row below an empty one takes nothing.
class LineEditor {
public:
    LineEditor(std::span<const LineColumn> columns, const LineAmountColumns& amount, int& lineCount)
        : m_columns(columns), m_amount(amount), m_lineCount(lineCount)
    {
    }

    LineRules on;

    // Connects the grid's edits, keys, cell moves and drop-down picks and the two side keys.
    // phrases: the phrase rows of the unit list.
    void attach(const LineGrid& lines, QObject* context, const platform::Rows* phrases);

    void keyPress(int& keyCode);
    void keyDown(int& keyCode);
    void startEdit(QString& text);
    void endEdit(QString& text, bool& cancel);
    // F9 in the active cell (also the 輔助(F9) key).
    void lookup(int& keyCode);
    void enterCell();
    void takePick(int id);
    void deleteLine();
    // Counts the lines in use and sets the delete key.
    void count();

    const LineColumn& column(int col) const;

private:
    bool find(int row, int col, const QString& text);
    bool pickInto(int row, int col);
    // on.fill, and the amount after a price it brought.
    bool fill(int row);
    bool editable() const { return !on.editable || on.editable(); }

    std::span<const LineColumn> m_columns;
    LineAmountColumns m_amount;
    int& m_lineCount;
    LineGrid m_lines;
    const platform::Rows* m_phrases = nullptr;
    int m_dropDownId = 0;
};

// The row a lookup or fetch found (LookupResult) into line `row`: each pair {column, field} puts
// that field into that column. False, writing nothing, when nothing was found.
bool placeLookupResult(platform::SpreadGrid* grid, int row, std::initializer_list<std::pair<int, int>> cells);

// Defines the grid's columns from the table (the grid has as many columns).
void defineLineColumns(platform::SpreadGrid* grid, std::span<const LineColumn> columns);

} // namespace core
