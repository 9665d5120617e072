/*
 * Helpers that let each document form drive its spread grid in a shared way. FmlFillDropDown
 * builds the cell's pick list while it stays hidden and returns an id. The caller keeps that id
 * and passes it back, both to the next fill and to FmlShowDropDown. The caller also owns the line
 * counter: FmlCountRow grows it and FmlEnableIfInRows reads it to set a line button.
 */
#include "core/Fml.h"

#include <QWidget>

using platform::GridArray;
using platform::GridDropDown;
using platform::Rows;
using platform::SpreadGrid;

void FmlSetRowHeight(int height, SpreadGrid* grid)
{
    grid->setRowHeightTwips(height);
}

void FmlGetData(SpreadGrid* grid, GridArray& array)
{
    const int last = grid->lastRow();
    // A last row of 0 means the grid is empty; the 1 x 1 result still lets callers read
    // array[0][0].
    if (last == 0) {
        array.assign(1, std::vector<QString>(1));
        return;
    }
    array = grid->getRange(1, 1, last, grid->maxCol());
}

void FmlPutData(SpreadGrid* grid, const Rows& rows)
{
    // Rows::text gives each value trimmed, Null as the empty text.
    grid->setRange(1, 1, rows);
}

void FmlDeleteRow(SpreadGrid* grid, int row)
{
    // For example, with row 0 and the active row at 5, row 5 is deleted.
    grid->deleteRow(row <= 0 ? grid->row() : row);
}

void FmlClear(SpreadGrid* grid)
{
    // The earlier update state is restored rather than forced on, so a caller that already
    // suspended painting keeps it suspended.
    const bool wasEnabled = grid->updatesEnabled();
    grid->setUpdatesEnabled(false);
    grid->clearAll();
    grid->setActiveCell(1, 1);
    grid->setTopRow(1);
    grid->setLeftCol(1);
    grid->setUpdatesEnabled(wasEnabled);
}

bool FmlPrevRowFilled(SpreadGrid* grid)
{
    const int row = grid->row();
    if (row <= 1)
        return true;
    for (int c = 1; c <= grid->maxCol(); ++c)
        if (!grid->text(row - 1, c).trimmed().isEmpty())
            return true;
    return false;
}

int FmlFillDropDown(const QString& category, SpreadGrid* grid, int dropDownId, const Rows& phrases)
{
    if (!grid)
        return dropDownId;
    // The list lives in the grid under the grid's own name; an id that no longer names it is
    // replaced by the list found under that name, or by a new one.
    GridDropDown* list = dropDownId != 0 ? grid->dropDown(dropDownId) : nullptr;
    if (!list) {
        dropDownId = grid->findDropDown(grid->objectName());
        if (dropDownId == 0)
            dropDownId = grid->createDropDown(grid->objectName());
        list = grid->dropDown(dropDownId);
    } else {
        // Items are removed from the end so the indexes still to be removed stay valid.
        for (int i = list->count() - 1; i >= 0; --i)
            list->removeItem(i);
    }
    list->setSelectedIndex(-1);

    const QString cell = grid->activeText().trimmed();
    list->addItem(cell);
    // With fewer than three fields, the list holds only the cell's own text.
    if (phrases.fieldCount() >= 3) {
        for (int rec = 0; rec < phrases.recordCount(); ++rec) {
            if (phrases.text(1, rec) != category)
                continue;
            const QString content = phrases.text(2, rec);
            // Only the cell's text is kept out of the phrases; repeats among the phrases
            // themselves stay.
            if (content != cell)
                list->addItem(content);
        }
    }
    list->setShown(false);
    return dropDownId;
}

int FmlFillDropDown(const QString& /*name*/, const QString& category, SpreadGrid* grid, int dropDownId,
                    const Rows& phrases)
{
    return FmlFillDropDown(category, grid, dropDownId, phrases);
}

void FmlShowDropDown(int dropDownId, SpreadGrid* grid)
{
    if (!grid)
        return;
    GridDropDown* list = grid->dropDown(dropDownId);
    if (!list)
        return;
    const int row = grid->row();
    const int col = grid->col();
    if (row > kFmlDropDownRowLimit)
        return;
    int hidden = 0;
    // The loop counts the hidden columns right after the active one and stops at the first visible
    // one. For example, with col 3, columns 4 and 5 hidden and 6 visible, hidden is 2 and the list
    // spans columns 3 to 5.
    for (int c = col + 1; c <= grid->maxCol() && grid->isColHidden(c); ++c)
        ++hidden;
    list->placeAt(row, col, col + hidden, list->count() + 1);
    const QString cell = grid->activeText();
    list->setSelectedIndex(cell.isEmpty() ? -1 : list->findText(cell));
    list->setShown(true);
}

namespace {

template <class Counter>
void countRow(Counter& counter, const SpreadGrid* grid)
{
    // The counter grows by at most one per call. For example, counter 4 with active row 6 becomes
    // 5.
    if (grid->row() > counter)
        ++counter;
}

} // namespace

void FmlCountRow(int& counter, SpreadGrid* grid)
{
    countRow(counter, grid);
}

void FmlCountRow(short& counter, SpreadGrid* grid)
{
    countRow(counter, grid);
}

void FmlEnableIfInRows(int counter, SpreadGrid* grid, QWidget* control)
{
    if (control)
        control->setEnabled(grid->row() <= counter);
}

void FmlEnableIfPrevRowFilled(QWidget* control, SpreadGrid* grid)
{
    if (control)
        control->setEnabled(FmlPrevRowFilled(grid));
}
