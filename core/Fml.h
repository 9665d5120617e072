// The grid procedures every document form shares: row heights, reading the used lines out of the
// grid and writing fetched rows into it, deleting and clearing, the guard against skipping a line,
// the form's count of used lines with the state of its line buttons, and the in-cell pick list.
#pragma once
#include "platform/Database.h"
#include "platform/SpreadGrid.h"

#include <QString>

class QWidget;

// Over this row the pick list is not offered.
inline constexpr int kFmlDropDownRowLimit = 16350;

// Every row of the grid gets the height (twips).
void FmlSetRowHeight(int height, platform::SpreadGrid* grid);
// The used area of the grid, row-major (grid row - 1, grid column - 1), columns 1 .. the grid's
// maximum column; a single empty element for an empty grid.
void FmlGetData(platform::SpreadGrid* grid, platform::GridArray& array);
// Writes the fetched records into the grid from row 1, column 1, one record per row and one field
// per column, each value trimmed (Null as the empty text). Cells outside that range keep their text.
void FmlPutData(platform::SpreadGrid* grid, const platform::Rows& rows);
// Deletes the row (the active row when row <= 0); the rows below move up.
void FmlDeleteRow(platform::SpreadGrid* grid, int row);
// Empties every cell and returns to the first cell, scrolled to the top left.
void FmlClear(platform::SpreadGrid* grid);
// True when the active row is row 1 or the row above it holds at least one non-blank cell.
bool FmlPrevRowFilled(platform::SpreadGrid* grid);
// Creates (id 0) or empties the grid's pick list, named after the grid, and fills it for the active
// cell: the cell's trimmed text first, then the trimmed contents (field 2) of the phrases whose
// trimmed category (field 1) equals category and that differ from the cell's text. The list is left
// hidden; returns its id. Never fails: a list that cannot be built is simply not offered. The list is
// filled in one go, without letting window messages run between items: a key handled in between
// would re-enter the fill of the same list and mix two fills.
int FmlFillDropDown(const QString& category, platform::SpreadGrid* grid, int dropDownId,
                    const platform::Rows& phrases);
// The same with the list name the forms pass first (the list is always named after the grid).
int FmlFillDropDown(const QString& name, const QString& category, platform::SpreadGrid* grid, int dropDownId,
                    const platform::Rows& phrases);
// Shows the pick list over the active cell (widened over the hidden columns after it) with the item
// equal to the cell's text preselected, none when the cell is empty or the text is not listed.
// Nothing happens over row 16350 or for an unknown id.
void FmlShowDropDown(int dropDownId, platform::SpreadGrid* grid);
// The form's count of used lines grows by exactly one when the active row lies beyond it.
void FmlCountRow(int& counter, platform::SpreadGrid* grid);
void FmlCountRow(short& counter, platform::SpreadGrid* grid);
// Enables the control exactly when the active row is a used line (active row <= counter).
void FmlEnableIfInRows(int counter, platform::SpreadGrid* grid, QWidget* control);
// Enables the control exactly when FmlPrevRowFilled is true.
void FmlEnableIfPrevRowFilled(QWidget* control, platform::SpreadGrid* grid);
