// Driving a form as its user does: opening it as the main window's menu does, keys and typing
// sent to the focused widget as the keyboard sends them, clicks on controls found by objectName,
// and the last message a dialog script saw.
#pragma once
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SpreadGrid.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace testing {

// Shows a form without waiting, as the main window's menu does, and waits until it is active.
void showAsMenuDoes(platform::Form* form);

// Opens the single instance of a form as the main window's menu does.
template <class T>
T* openForm()
{
    T* f = platform::FormRegistry::instance<T>();
    showAsMenuDoes(f);
    return f;
}

// The widget that has the keyboard focus.
QWidget* focused();

// A key pressed on the keyboard: it goes to the focused widget of the form (the form itself when
// none of its widgets has the focus).
void press(QWidget* form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Text typed on the keyboard into the focused widget, key by key (Chinese included).
void type(const QString& text);

// Types into a cell of a line grid and ends the edit with Enter (the grid's window is made active
// first: offscreen no window manager gives a form its activation back after a lookup).
void typeCell(platform::SpreadGrid* grid, int row, int col, const QString& text);

// The cells a document's line grid reads while "3" is typed as the quantity of its second line,
// after "2" was typed into its first (the first edit after loading reads the loaded lines once).
quint64 cellReadsOfAnEdit(platform::SpreadGrid* grid, int quantityColumn);

// Clicks into a box of the form (the focus goes there, its text is selected) and types over its
// text; an empty text deletes it.
void typeInto(QWidget* form, const QString& box, const QString& text);

// The text of a box of the form.
QString text(QWidget* form, const QString& box);

// The print panel's range boxes txt列印範圍0 .. count - 1 that cannot be typed into: disabled,
// locked or left out of the tab order (empty when every one is usable).
QStringList unusableRangeBoxes(QWidget* form, int count);

// A left click on a control of the form.
void click(QWidget* form, const QString& name);

// The steps the engine takes (EngineSteps) for a print panel's 預覽列印 of the report chosen by the
// option `report`, previewed twice so that what every print reads once is read before counting.
qint64 previewSteps(QWidget* form, const QString& report);
// The same for each of the reports in turn.
QList<qint64> previewSteps(QWidget* form, const QStringList& reports);

// "title|text" of the last message the script saw ("" when none).
QString lastMessage(const platform::DialogScript& script);

// Picks data row `row` of the lookup shown next, by Enter in its list.
void pickInLookup(platform::DialogScript& script, int row);

} // namespace testing
