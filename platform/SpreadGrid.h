// The spreadsheet grid: the line editor of every document form. Rows and columns are numbered from 1
// as the forms number them. Only the cells in use are stored, so a grid of 16 350 rows costs no more
// than the lines it holds.
//
// Cells hold texts exactly as they were written; a column's display format ("0", "0.00", "0.000",
// "0.0000", or none for general) only changes how a number is shown, and number() reads a cell as
// an exact decimal (0 for an empty or non-numeric cell).
//
// Events (connect directly: several pass values by reference that the handler may change):
//   keyDown(keyCode, shift)  every key first, with its key code (120 for F9, 46 for Delete, 113 for
//                            F2, 13 Enter, 27 Esc, ...) and the shift state (1 Shift, 2 Ctrl, 4 Alt);
//                            setting keyCode to 0 consumes the key. The form's key preview has seen
//                            it already.
//   keyPress(keyCode)        then every character (13 Enter, 8 Backspace, else the character's
//                            code); set it to 0 to swallow it or to another code to replace it. Tab
//                            and Esc move on and cancel: like the forms' key filters, keyPress never
//                            sees them (keyDown does).
//   startEdit(text, cancel)  an edit of the active cell begins. text is what the editor starts with
//                            (empty when typing began it, the cell's text for F2 or a double click);
//                            a typed character is added after it. cancel refuses the edit.
//   endEdit(text, cancel)    the edit ends (Enter, Tab, moving away, commitEdit()), the active cell
//                            still being the edited one. Afterwards the grid stores text into the
//                            edited cell unless cancel was set, the handler called
//                            discardEditCommit(), or the handler wrote that cell itself.
//   cellClicked(row, col)    a click on a cell, after it has become the active cell.
//   activeCellChanged()      the active cell moved (by the user or by code).
//   recalculated()           after every change of cell content: typed, written by code, loaded,
//                            cleared, or by a row delete. Changes made while a key, a click, a pick
//                            or an edit's end is being handled (handlers included) are told once,
//                            when that handling is over, so a handler that writes cells and then
//                            counts its lines has its count in place when the totals are summed.
//                            Changes from code outside those moments are told at once; during a
//                            load, once at its end.
//   dropDownPicked(id)       an item of the in-cell drop-down list was picked.
//
// Writing from code: a write into the cell being edited (outside that edit's endEdit handler, for
// example a lookup placing its pick while the user was typing) abandons the edit without endEdit:
// the program's value stands. Cells outside the grid are not written, except that a block written
// by setRange() (a load) adds the rows it needs, up to kMaxRows, so no fetched record is lost.
//
// Keyboard: arrows, Page Up/Down, Home/End move; Enter and Tab move one cell to the right (on to
// the next row after the last column), Shift+Tab to the left; typing starts an edit, F2 edits the
// cell's text, Esc abandons an edit, Delete empties the active cell, Alt+Down or F4 opens the
// drop-down list shown over the active cell. Enter, Tab, Backspace and Esc replaced by the form's
// key preview (arriving as their characters alone) act as those keys.
#pragma once
#include "platform/Database.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>
#include <QTableView>
#include <limits>
#include <map>
#include <vector>

class QKeyEvent;
class QListWidget;

namespace platform {

class SpreadModel;
class SpreadCellEditor;
class GridDropDown;

// Cell texts by row and column, row-major: values[row][col], both from 0.
using GridArray = std::vector<std::vector<QString>>;

class SpreadGrid : public QTableView {
    Q_OBJECT
public:
    // The largest row count the document forms ask for.
    static constexpr int kMaxRows = 16384;

    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    // ---- size ----
    int maxRow() const;
    void setMaxRow(int rows); // cells below the new last row are dropped
    int maxCol() const;
    void setMaxCol(int cols);

    // ---- columns ----
    void setColHeading(int col, const QString& heading);
    QString colHeading(int col) const;
    int findCol(const QString& heading) const; // 0 when no column has that heading
    void setColWidth(int col, double characters);
    double colWidth(int col) const;
    void setColHidden(int col, bool hidden);
    bool isColHidden(int col) const;
    // Default: numbers right, texts left.
    void setColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment colAlignment(int col) const;
    void setColFormat(int col, const QString& pattern); // "" for general
    QString colFormat(int col) const;
    // All of a column at once.
    void defineCol(int col, const QString& heading, double widthCharacters, const QString& format = QString(),
                   Qt::Alignment alignment = Qt::Alignment());

    // ---- rows ----
    void setRowHeightTwips(int twips); // every row
    void setRowHeightTwips(int row, int twips);
    int rowHeightTwips(int row) const;

    // ---- cells ----
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    Decimal number(int row, int col) const;
    void setNumber(int row, int col, const Decimal& value); // written in its shortest form
    QString displayText(int row, int col) const;            // as shown, with the column's format
    int lastRow() const;                                     // the last row holding a text, 0 when empty
    // The rows whose cells changed since the last call (first..last; first > last when none): the
    // grid's owner keeps a column's total from them instead of reading every row again. Before the
    // first call every row counts as changed.
    std::pair<int, int> takeChangedRows();
    // How many cell texts were read through text() and number(): what an edit reads can be counted.
    quint64 cellReads() const { return m_cellReads; }

    // ---- the active cell ----
    int row() const;
    int col() const;
    void setActiveCell(int row, int col); // clamped to the grid; ends an edit of another cell
    void setRow(int row) { setActiveCell(row, col()); }
    void setCol(int col) { setActiveCell(row(), col); }
    // The active cell's text, the editor's text while it is being edited.
    QString activeText() const;
    // Writes the active cell (abandoning an edit of it in progress, as setText() does).
    void setActiveText(const QString& text);
    // Moves one cell right (Enter, Tab) or left (Shift+Tab), wrapping over rows.
    void moveRight();
    void moveLeft();

    int topRow() const; // first visible row and column
    void setTopRow(int row);
    int leftCol() const;
    void setLeftCol(int col);

    // ---- ranges ----
    void clearRange(int row1, int col1, int row2, int col2); // repainting suspended meanwhile
    void clearAll();                                          // every cell; the active cell stays
    void deleteRow(int row);                                  // the rows below move up
    GridArray getRange(int row1, int col1, int row2, int col2) const;
    // Writes values from (row, col) on; missing values are written as empty texts. Rows below the
    // last row are added as needed; values beyond the last column are dropped.
    void setRange(int row, int col, const GridArray& values);
    // Writes the records of a query, one record per row, one field per column, each trimmed.
    void setRange(int row, int col, const Rows& rows);

    // ---- editing ----
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    bool isEditing() const { return m_editing; }
    int editRow() const { return m_editing ? m_editRow : 0; }
    int editCol() const { return m_editing ? m_editCol : 0; }
    // Begins an edit of the active cell as F2 does.
    void editActiveCell();
    // Ends the edit in progress as Enter would, without moving (a save does this first). False when
    // the end-of-edit handler cancelled it; true also when nothing was being edited.
    bool commitEdit();
    // Abandons the edit in progress as Esc does; the cell keeps its text.
    void cancelEdit();
    // Called from an endEdit handler: the grid itself stores nothing, the handler writes the cell.
    void discardEditCommit() { m_discardCommit = true; }

    // ---- loading ----
    // While loading, the grid neither repaints nor raises recalculated/activeCellChanged; the end of
    // the outermost load raises each once when something changed. Calls nest.
    void beginLoad();
    void endLoad();
    bool isLoading() const { return m_loadDepth > 0; }
    class LoadGuard {
    public:
        explicit LoadGuard(SpreadGrid* g) : m_grid(g) { m_grid->beginLoad(); }
        ~LoadGuard() { m_grid->endLoad(); }
        LoadGuard(const LoadGuard&) = delete;
        LoadGuard& operator=(const LoadGuard&) = delete;

    private:
        SpreadGrid* m_grid;
    };

    // ---- in-cell drop-down lists ----
    int createDropDown(const QString& name); // its id, never 0
    int findDropDown(const QString& name) const; // 0 when there is none
    GridDropDown* dropDown(int id) const;        // nullptr for an unknown id

    // Key codes and shift state as keyDown reports them.
    static int keyCodeOf(const QKeyEvent* e);
    static int shiftOf(Qt::KeyboardModifiers modifiers);

signals:
    void keyDown(int& keyCode, int shift);
    void keyPress(int& keyCode);
    void startEdit(QString& text, bool& cancel);
    void endEdit(QString& text, bool& cancel);
    void cellClicked(int row, int col);
    void activeCellChanged();
    void recalculated();
    void dropDownPicked(int id);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool event(QEvent* e) override;

private:
    friend class GridDropDown;
    class Action; // a key, click, pick or end of an edit being handled
    void contentChanged(int row1, int row2); // the rows touched, from 1 (row2 may pass the last)
    void flushRecalculated();
    void abandonEditOf(int row1, int col1, int row2, int col2);
    void beginEdit(const QString& typed, bool byTyping, bool fromCellText);
    void closeEditor();
    void placeOverlays();
    void sendCharacter(char32_t ch);
    void navigate(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers);
    GridDropDown* dropDownAtActiveCell() const;
    QModelIndex cellIndex(int row, int col) const;
    int nextVisibleCol(int col, int step) const;
    int pixelsForChars(double characters) const;

    SpreadModel* m_model;
    SpreadCellEditor* m_editor;
    std::map<int, GridDropDown*> m_dropDowns;
    int m_nextDropDownId = 1;
    std::vector<double> m_colChars;
    bool m_editable = true;
    bool m_editing = false;
    bool m_editByTyping = false;
    bool m_preedit = false;   // an input-method composition shown before any edit began
    bool m_ending = false;    // inside the end-of-edit handler
    bool m_discardCommit = false;
    bool m_editedCellWritten = false;
    int m_editRow = 0;
    int m_editCol = 0;
    int m_loadDepth = 0;
    int m_actionDepth = 0;
    bool m_pendingRecalc = false;
    bool m_pendingCellChange = false;
    int m_changedFrom = 1;
    int m_changedTo = std::numeric_limits<int>::max();
    mutable quint64 m_cellReads = 0;
    int m_defaultRowTwips = 0;
    std::map<int, int> m_rowTwips; // rows given a height of their own
};

// The in-cell drop-down list: a list of texts offered over a cell through an arrow button; the
// list opens from the button, Alt+Down or F4, and picking an item raises dropDownPicked(id).
class GridDropDown : public QWidget {
    Q_OBJECT
public:
    GridDropDown(SpreadGrid* grid, int id, const QString& name);
    ~GridDropDown() override;

    int id() const { return m_id; }
    QString name() const { return m_name; }

    int count() const { return static_cast<int>(m_items.size()); }
    void clear();
    void addItem(const QString& text);
    void removeItem(int index);
    QString itemText(int index) const;
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index); // -1: none
    int findText(const QString& text) const; // the last item with exactly that text, -1 when none

    // Places the list over the cell (row, col) widened over the columns up to lastCol, dropping
    // down rows item rows; setShown() makes it visible or not.
    void placeAt(int row, int col, int lastCol, int rows);
    int anchorRow() const { return m_row; }
    int anchorCol() const { return m_col; }
    bool isShown() const { return m_shown; }
    void setShown(bool shown);

    // Opens the list for a choice (as a click on the arrow does).
    void openList();
    bool isListOpen() const;
    // Picks an item as the user would (sets the selection, closes the list, raises the event).
    void pick(int index);
    QListWidget* listWidget() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    friend class SpreadGrid;
    void reposition();

    SpreadGrid* m_grid;
    int m_id;
    QString m_name;
    QStringList m_items;
    int m_selected = -1;
    int m_row = 0;
    int m_col = 0;
    int m_lastCol = 0;
    int m_rows = 0;
    bool m_shown = false;
    QListWidget* m_list = nullptr;
};

} // namespace platform
