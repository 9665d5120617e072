// The detail-line grid of a document form (fml明細): the grid built from a table of line columns,
// its row height, the side keys 明細刪除 and 輔助(F9), and the wiring of the grid's signals to the
// form's handlers. Each form keeps its own handlers and its own line count.
#pragma once
#include "platform/Database.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace platform {
class SpreadGrid;
}

namespace core {

// One column of the detail grid: heading, byte limit, width in characters, display format, and
// whether its cells stand right-aligned.
struct LineColumn {
    const char* heading;
    int bytes;
    double width;
    const char* format;
    bool right;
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

// Shows the totals of the first lineCount lines: the sum of the amount column, the tax at rate
// percent rounded to whole units (halves away from zero) and the total, each in its shortest form.
void showLineTotals(platform::SpreadGrid* grid, int lineCount, int amountColumn, const platform::Decimal& rate,
                    QLabel* sum, QLabel* tax, QLabel* total);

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

} // namespace core
