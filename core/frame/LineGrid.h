// The detail-line grid of a document form (fml明細): the grid built from a table of line columns,
// its row height, the side keys 明細刪除 and 輔助(F9), and the wiring of the grid's signals to the
// form's handlers. Each form keeps its own handlers and its own line count.
#pragma once
#include "platform/Database.h"

#include <QString>
#include <functional>
#include <span>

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
