/*
 * Implements a spreadsheet-like grid on QTableView. A sparse text model holds the cells, a
 * delegate paints the single active cell with a tint and frame, a line editor placed over that
 * cell receives the keys the grid hands on, and small drop-down buttons sit over chosen cells and
 * open popup lists. The grid's interface counts rows and columns from 1 and the model from 0,
 * converted by cellIndex and the minus-one calls. Each content change goes through contentChanged,
 * which widens a pending row range; recalculated is emitted only once no load (beginLoad/endLoad)
 * and no Action is running. An edit runs beginEdit, then commitEdit or cancelEdit, and the
 * startEdit and endEdit signals let handlers refuse an edit or take over its text.
 */
#include "platform/SpreadGrid.h"

#include "platform/Formats.h"
#include "platform/Forms.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

namespace platform {

namespace {

// True while a typed character, already through keyPress, goes into the cell editor.
bool g_typedCharacter = false;

// Row heights are held in twips and shown in pixels at this ratio, so 300 twips make a 20-pixel
// row and 290 twips round to 19 pixels.
constexpr int kTwipsPerPixel = 15;
// Columns of a new grid; its rows start at SpreadGrid::kMaxRows (see SpreadModel::m_rows).
constexpr int kDefaultCols = 10;

// Bijective base 26 with no zero digit: col 0 gives "A", col 25 "Z", col 26 runs n=27 to 'A' and
// then n=1 to 'A', giving "AA", and col 27 gives "AB".
QString columnLetters(int col) // 0-based
{
    QString s;
    int n = col + 1;
    while (n > 0) {
        int r = (n - 1) % 26;
        s.prepend(QChar(u'A' + r));
        n = (n - 1) / 26;
    }
    return s;
}

// One code point as a string; a code above the 16-bit range becomes a surrogate pair, which QChar
// alone could not hold.
QString fromCode(int code)
{
    const char32_t c = static_cast<char32_t>(code);
    return QString::fromUcs4(&c, 1);
}

// The key of an event. A key that the form's key preview replaced arrives as its text alone (key 0):
// Enter, Tab, Backspace and Esc are read back from their control characters.
int effectiveKey(const QKeyEvent* e)
{
    const int k = e->key();
    // Only an event with no usable key and exactly one character is read back; any other event, or
    // a character not listed below, keeps its own key.
    if ((k != 0 && k != Qt::Key_unknown) || e->text().size() != 1)
        return k;
    switch (e->text().at(0).unicode()) {
    case 13:
        return Qt::Key_Return;
    case 9:
        return Qt::Key_Tab;
    case 8:
        return Qt::Key_Backspace;
    case 27:
        return Qt::Key_Escape;
    default:
        return k;
    }
}

} // namespace

// One key, click, pick or end of an edit being handled, handlers included: the recalculated
// notification of the changes it makes waits for its end.
class SpreadGrid::Action {
public:
    // The counter nests: a key handler that triggers a pick adds a second level, and only the
    // outermost Action's end, when the count falls back to 0, lets flushRecalculated emit.
    explicit Action(SpreadGrid* grid) : m_grid(grid) { ++grid->m_actionDepth; }
    ~Action()
    {
        if (m_grid && --m_grid->m_actionDepth == 0)
            m_grid->flushRecalculated();
    }
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

private:
    // Guarded, so an Action that outlives a grid deleted by a handler touches neither the counter
    // nor the signal.
    QPointer<SpreadGrid> m_grid;
};

// ---- the cells ----

struct SpreadColumn {
    QString heading;
    QString format;
    Qt::Alignment alignment; // empty: general
};

// Sparse table: m_cells stores only rows that hold at least one non-empty text, each as a vector
// of cols() strings, while m_rows is the row count the views see whatever is stored.
class SpreadModel : public QAbstractTableModel {
public:
    explicit SpreadModel(QObject* parent) : QAbstractTableModel(parent), m_columns(kDefaultCols) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    int cols() const { return static_cast<int>(m_columns.size()); }

    // A row not stored, or a column outside the row's vector, reads as empty.
    QString text(int r, int c) const
    {
        auto it = m_cells.find(r);
        if (it == m_cells.end() || c < 0 || c >= static_cast<int>(it->second.size()))
            return QString();
        return it->second[static_cast<size_t>(c)];
    }

    // Stores without telling the views; true when the cell changed.
    bool put(int r, int c, const QString& t)
    {
        // Out-of-range cells are refused. Writing empty text where no row is stored creates
        // nothing, and emptying a row's last text drops the row, so the sparse rule above holds
        // after every call.
        if (r < 0 || r >= m_rows || c < 0 || c >= cols())
            return false;
        auto it = m_cells.find(r);
        if (it == m_cells.end()) {
            if (t.isEmpty())
                return false;
            it = m_cells.emplace(r, std::vector<QString>(static_cast<size_t>(cols()))).first;
        }
        QString& cell = it->second[static_cast<size_t>(c)];
        if (cell == t)
            return false;
        cell = t;
        if (t.isEmpty())
            dropIfEmpty(it);
        return true;
    }

    // The single-cell form: stores through put and repaints only that cell, and only when its text
    // actually changed.
    bool setText(int r, int c, const QString& t)
    {
        if (!put(r, c, t))
            return false;
        const QModelIndex i = index(r, c);
        emit dataChanged(i, i, {Qt::DisplayRole});
        return true;
    }

    void cellsChanged(int r1, int c1, int r2, int c2)
    {
        // Clamps to the grid so callers may pass open ranges: (-3, 0, 99999, 20) on 100 rows and
        // 10 columns becomes (0, 0, 99, 9); a block left empty after clamping emits nothing.
        r1 = std::max(r1, 0);
        c1 = std::max(c1, 0);
        r2 = std::min(r2, m_rows - 1);
        c2 = std::min(c2, cols() - 1);
        if (r1 <= r2 && c1 <= c2)
            emit dataChanged(index(r1, c1), index(r2, c2), {Qt::DisplayRole});
    }

    // Empties a block; true when anything changed.
    bool clearRange(int r1, int c1, int r2, int c2)
    {
        // Visits only stored rows from r1 to r2 through lower_bound, so clearing the whole grid
        // costs the stored rows rather than m_rows; next is taken before dropIfEmpty can erase the
        // current node.
        bool changed = false;
        auto it = m_cells.lower_bound(r1);
        while (it != m_cells.end() && it->first <= r2) {
            auto& cells = it->second;
            for (int c = std::max(c1, 0); c <= std::min(c2, cols() - 1); ++c) {
                if (!cells[static_cast<size_t>(c)].isEmpty()) {
                    cells[static_cast<size_t>(c)].clear();
                    changed = true;
                }
            }
            auto next = std::next(it);
            dropIfEmpty(it);
            it = next;
        }
        if (changed)
            cellsChanged(r1, c1, r2, c2);
        return changed;
    }

    // Removes row r; the rows below move up one. True when anything moved or vanished.
    bool deleteRow(int r)
    {
        if (r < 0 || r >= m_rows)
            return false;
        // With texts in 0-based rows 0 and 5, last is 6: deleting row 2 erases nothing at key 2,
        // re-keys row 5 to 4 and repaints rows 2 to 5; deleting row 6 or any later row returns
        // false.
        const int last = lastRow();
        if (r >= last)
            return false; // nothing at or below it
        m_cells.erase(r);
        auto it = m_cells.upper_bound(r);
        while (it != m_cells.end()) {
            // Extract and insert change a node's key without copying its strings; in ascending
            // order each key k moves to k-1, which the previous move or the erase of r has just
            // freed.
            auto node = m_cells.extract(it++);
            node.key() -= 1;
            m_cells.insert(std::move(node));
        }
        cellsChanged(r, 0, last - 1, cols() - 1);
        return true;
    }

    // One past the highest stored 0-based row, which is the 1-based number of the last row holding
    // text; 0 when nothing is stored.
    int lastRow() const { return m_cells.empty() ? 0 : m_cells.rbegin()->first + 1; }

    // Keeps at least one row; shrinking erases stored rows at or beyond n between beginRemoveRows
    // and endRemoveRows, so the views never see rows the model no longer counts.
    void setRows(int n)
    {
        n = std::max(1, n);
        if (n == m_rows)
            return;
        if (n > m_rows) {
            beginInsertRows(QModelIndex(), m_rows, n - 1);
            m_rows = n;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), n, m_rows - 1);
            m_cells.erase(m_cells.lower_bound(n), m_cells.end());
            m_rows = n;
            endRemoveRows();
        }
    }

    // Keeps at least one column. Growing pads every stored row to the new width, so put can index
    // any column; shrinking truncates rows and drops those left without text.
    void setCols(int n)
    {
        n = std::max(1, n);
        const int old = cols();
        if (n == old)
            return;
        if (n > old) {
            beginInsertColumns(QModelIndex(), old, n - 1);
            m_columns.resize(static_cast<size_t>(n));
            for (auto& [r, cells] : m_cells)
                cells.resize(static_cast<size_t>(n));
            endInsertColumns();
        } else {
            beginRemoveColumns(QModelIndex(), n, old - 1);
            m_columns.resize(static_cast<size_t>(n));
            for (auto it = m_cells.begin(); it != m_cells.end();) {
                it->second.resize(static_cast<size_t>(n));
                auto next = std::next(it);
                dropIfEmpty(it);
                it = next;
            }
            endRemoveColumns();
        }
    }

    SpreadColumn& column(int c) { return m_columns.at(static_cast<size_t>(c)); }
    const SpreadColumn& column(int c) const { return m_columns.at(static_cast<size_t>(c)); }

    // Repaints the heading and the column only down to the last row holding text, since rows below
    // it are all empty.
    void columnChanged(int c)
    {
        emit headerDataChanged(Qt::Horizontal, c, c);
        cellsChanged(0, c, lastRow() - 1, c);
    }

    // A column format applies to non-empty text only, so an empty cell never shows formatted
    // output.
    QString displayText(int r, int c) const
    {
        const QString t = text(r, c);
        if (t.isEmpty() || c < 0 || c >= cols())
            return t;
        const QString& f = column(c).format;
        return f.isEmpty() ? t : formatText(t, f);
    }

    // A column's horizontal alignment wins; without one, text that isNumeric accepts goes right
    // and other text left. Vertical alignment is always centred, whatever the column holds.
    Qt::Alignment alignment(int r, int c) const
    {
        Qt::Alignment a = c >= 0 && c < cols() ? column(c).alignment : Qt::Alignment();
        if (!(a & Qt::AlignHorizontal_Mask))
            a |= isNumeric(text(r, c)) ? Qt::AlignRight : Qt::AlignLeft;
        return (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    }

    // DisplayRole gives the formatted text and EditRole the raw text, which is what the editor
    // starts from.
    QVariant data(const QModelIndex& idx, int role) const override
    {
        if (!idx.isValid())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return displayText(idx.row(), idx.column());
        case Qt::EditRole:
            return text(idx.row(), idx.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(idx.row(), idx.column()));
        default:
            return QVariant();
        }
    }

    // Row headings are 1-based row numbers; a column shows its heading, or its letters while the
    // heading is empty.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (role != Qt::DisplayRole)
            return QVariant();
        if (o == Qt::Vertical)
            return section + 1;
        if (section < 0 || section >= cols())
            return QVariant();
        const QString& h = column(section).heading;
        return h.isEmpty() ? columnLetters(section) : h;
    }

    // No ItemIsEditable flag, so the view's own editing never starts; edits go only through
    // SpreadGrid's editor.
    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        return idx.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    // Erases the row when each of its texts is empty; callers take the next iterator first because
    // this invalidates it.
    void dropIfEmpty(std::map<int, std::vector<QString>>::iterator it)
    {
        for (const QString& s : it->second)
            if (!s.isEmpty())
                return;
        m_cells.erase(it);
    }

    // Starts at the grid's maximum row count, so a new grid shows every row while storing none.
    int m_rows = SpreadGrid::kMaxRows;
    std::vector<SpreadColumn> m_columns;
    std::map<int, std::vector<QString>> m_cells; // only rows holding a text, by 0-based row
};

// ---- painting: the active cell carries a frame ----

namespace {

class SpreadDelegate : public QStyledItemDelegate {
public:
    explicit SpreadDelegate(SpreadGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Removing these states keeps the style from drawing selection or a focus rectangle; paint
        // marks the active cell on its own instead.
        option->state &= ~QStyle::State_HasFocus;
        option->state &= ~QStyle::State_Selected;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool active = index == m_grid->currentIndex();
        // The active cell gets a light highlight tint only while the grid has focus; without focus
        // only the frame remains, drawn in the palette's dark colour.
        if (active && m_grid->hasFocus())
            p->fillRect(option.rect, option.palette.color(QPalette::Active, QPalette::Highlight).lighter(185));
        QStyledItemDelegate::paint(p, option, index);
        if (active) {
            p->save();
            QColor c = m_grid->hasFocus() ? option.palette.color(QPalette::Active, QPalette::Highlight)
                                          : option.palette.color(QPalette::Active, QPalette::Dark);
            p->setPen(QPen(c, 2));
            p->setBrush(Qt::NoBrush);
            // Inset by one pixel so the 2-pixel pen stays inside the cell and is not clipped by
            // neighbouring cells.
            p->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
            p->restore();
        }
    }

private:
    SpreadGrid* m_grid;
};

} // namespace

// ---- the in-cell editor ----

// A line editor over the cell being edited. The keyboard focus stays with the grid, which hands the
// keys on, so the forms' key preview always sees the grid as the target of a key.
class SpreadCellEditor : public QLineEdit {
public:
    // Never takes focus and stays hidden until an edit or an input-method composition shows it.
    explicit SpreadCellEditor(QWidget* parent) : QLineEdit(parent)
    {
        setObjectName(QStringLiteral("spreadGridEditor"));
        setFrame(false);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    // These forward to QLineEdit's protected handlers, letting the grid feed keys and composition
    // to an editor that has no focus of its own.
    void key(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }
    void ime(QInputMethodEvent* e) { QLineEdit::inputMethodEvent(e); }
    QVariant imQuery(Qt::InputMethodQuery q) const { return QLineEdit::inputMethodQuery(q); }
    // A synthetic focus-in makes QLineEdit show its cursor and take input as if focused while the
    // real focus stays on the grid; it also clears read-only and the Locked property.
    void activate()
    {
        setReadOnly(false);
        setProperty("Locked", false);
        QFocusEvent fe(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&fe);
    }
    void deactivate()
    {
        QFocusEvent fe(QEvent::FocusOut, Qt::OtherFocusReason);
        QLineEdit::focusOutEvent(&fe);
    }
};

// ---- the grid ----

SpreadGrid::SpreadGrid(QWidget* parent)
    : QTableView(parent), m_model(new SpreadModel(this)), m_editor(nullptr)
{
    setModel(m_model);
    setItemDelegate(new SpreadDelegate(this));
    // No selection and no edit triggers: the grid keeps one active cell and starts every edit
    // itself, from keys, F2 or a double click.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // Whole-row vertical scrolling lets setTopRow put a row's visual index straight into the
    // scroll bar; horizontal scrolling is per pixel, so setLeftCol uses section positions.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAutoScroll(false);

    QHeaderView* vh = verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setMinimumSectionSize(1);
    vh->setSectionsClickable(false);
    vh->setHighlightSections(false);
    vh->setDefaultAlignment(Qt::AlignCenter);
    // The header's default pixel height times 15 becomes the default row height in twips that
    // rowHeightTwips reports.
    m_defaultRowTwips = vh->defaultSectionSize() * kTwipsPerPixel;
    QHeaderView* hh = horizontalHeader();
    hh->setSectionResizeMode(QHeaderView::Interactive);
    hh->setMinimumSectionSize(0);
    hh->setSectionsClickable(false);
    hh->setHighlightSections(false);
    hh->setStretchLastSection(false);
    // Resizing a column moves the cell editor and the drop-down buttons along with it.
    connect(hh, &QHeaderView::sectionResized, this, [this] { placeOverlays(); });

    // -1 marks a column whose width was never given in characters; colWidth then derives it from
    // the pixel width.
    m_colChars.assign(static_cast<size_t>(m_model->cols()), -1.0);
    m_editor = new SpreadCellEditor(viewport());
    m_editor->setFont(font());
    // Text pasted, dropped or composed into the cell editor passes through keyPress character by
    // character, as typed text does before it reaches the editor.
    setEntryFilter(m_editor, [this](int code) {
        // A character typed through keyPressEvent has already been through keyPress there, so it
        // is not emitted a second time; pasted or composed text is emitted here and the returned
        // code is what the editor takes.
        if (g_typedCharacter)
            return code;
        emit keyPress(code);
        return code;
    });
    // Makes the first cell active without selecting anything, so row() and col() start at 1.
    selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
}

SpreadGrid::~SpreadGrid() = default;

QModelIndex SpreadGrid::cellIndex(int row, int col) const
{
    // 1-based to 0-based; a row or column out of range gives an invalid index.
    return m_model->index(row - 1, col - 1);
}

// ---- size ----

int SpreadGrid::maxRow() const
{
    return m_model->rowCount();
}

void SpreadGrid::setMaxRow(int rows)
{
    // Clamped to 1..kMaxRows; for example 0 becomes 1.
    rows = std::clamp(rows, 1, kMaxRows);
    if (rows == maxRow())
        return;
    // An edit in a row about to vanish is cancelled rather than committed, since its cell will no
    // longer exist.
    if (m_editing && m_editRow > rows)
        cancelEdit();
    const int oldLast = lastRow();
    const int r = row(), c = col();
    m_model->setRows(rows);
    if (!currentIndex().isValid() || r > rows)
        setActiveCell(std::min(r, rows), c);
    placeOverlays();
    // Recalculation is requested only when the shrink removed rows holding text, which lowers
    // lastRow.
    if (lastRow() != oldLast)
        contentChanged(1, std::numeric_limits<int>::max());
}

int SpreadGrid::maxCol() const
{
    return m_model->cols();
}

void SpreadGrid::setMaxCol(int cols)
{
    cols = std::max(1, cols);
    if (cols == maxCol())
        return;
    if (m_editing && m_editCol > cols)
        cancelEdit();
    const int r = row(), c = col();
    const int old = maxCol();
    bool hadCells = false;
    // Scans the columns about to be removed for text, so contentChanged fires only when cells are
    // actually lost; the loop does nothing when the grid grows.
    for (int r = 1; r <= lastRow() && cols < old && !hadCells; ++r)
        for (int c = cols + 1; c <= old && !hadCells; ++c)
            hadCells = !text(r, c).isEmpty();
    m_model->setCols(cols);
    m_colChars.resize(static_cast<size_t>(cols), -1.0);
    // New columns are shown even where a hidden state for that index was set before an earlier
    // shrink.
    for (int i = old + 1; i <= cols; ++i)
        setColumnHidden(i - 1, false);
    if (!currentIndex().isValid() || c > cols)
        setActiveCell(r, std::min(c, cols));
    placeOverlays();
    if (hadCells)
        contentChanged(1, std::numeric_limits<int>::max());
}

// ---- columns ----

void SpreadGrid::setColHeading(int col, const QString& heading)
{
    // Out-of-range columns are ignored here and in the other column setters below.
    if (col < 1 || col > maxCol())
        return;
    m_model->column(col - 1).heading = heading;
    emit m_model->headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

QString SpreadGrid::colHeading(int col) const
{
    return col >= 1 && col <= maxCol() ? m_model->column(col - 1).heading : QString();
}

int SpreadGrid::findCol(const QString& heading) const
{
    // Returns the first column whose heading matches exactly, or 0 when none matches.
    for (int c = 1; c <= maxCol(); ++c)
        if (m_model->column(c - 1).heading == heading)
            return c;
    return 0;
}

namespace {

// A grid is never narrower than its visible columns side by side with the row headings and room
// for the vertical scroll bar: it shows every column whole, without scrolling sideways.
void keepColumnsWhole(SpreadGrid* grid)
{
    // Example: frame 1 and scroll bar 16 give 18; visible row headings add the width of kMaxRows's
    // digits plus 12; then each visible column's width is added.
    int width = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    if (!grid->verticalHeader()->isHidden())
        width += grid->fontMetrics().horizontalAdvance(QString::number(SpreadGrid::kMaxRows)) + 12;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            width += grid->columnWidth(c);
    grid->setMinimumWidth(width);
}

} // namespace

// Width of that many '0' digits plus 6 pixels of margin: 10 characters at a 7-pixel digit give 76
// pixels, and zero or less gives 0.
int SpreadGrid::pixelsForChars(double characters) const
{
    if (characters <= 0)
        return 0;
    return qRound(characters * fontMetrics().horizontalAdvance(QLatin1Char('0'))) + 6;
}

void SpreadGrid::setColWidth(int col, double characters)
{
    if (col < 1 || col > maxCol())
        return;
    // The character count is kept as given, so colWidth returns it unchanged rather than rounding
    // it back from pixels.
    m_colChars[static_cast<size_t>(col - 1)] = std::max(0.0, characters);
    if (!isColumnHidden(col - 1))
        setColumnWidth(col - 1, pixelsForChars(characters));
    else
        horizontalHeader()->resizeSection(col - 1, pixelsForChars(characters));
    keepColumnsWhole(this);
}

double SpreadGrid::colWidth(int col) const
{
    if (col < 1 || col > maxCol())
        return 0;
    // Without a stored count the width is inverted from pixels: 76 pixels at a 7-pixel digit give
    // (76 - 6) / 7 = 10 characters.
    const double chars = m_colChars[static_cast<size_t>(col - 1)];
    if (chars >= 0)
        return chars;
    const int adv = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    return std::max(0, horizontalHeader()->sectionSize(col - 1) - 6) / static_cast<double>(adv);
}

void SpreadGrid::setColHidden(int col, bool hidden)
{
    if (col < 1 || col > maxCol())
        return;
    // Hiding changes which cells the overlays sit over and the grid's minimum width, so both are
    // updated.
    setColumnHidden(col - 1, hidden);
    placeOverlays();
    keepColumnsWhole(this);
}

bool SpreadGrid::isColHidden(int col) const
{
    return col >= 1 && col <= maxCol() && isColumnHidden(col - 1);
}

void SpreadGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 1 || col > maxCol())
        return;
    // Only the horizontal bits are kept; alignment always adds vertical centring itself.
    m_model->column(col - 1).alignment = alignment & Qt::AlignHorizontal_Mask;
    m_model->columnChanged(col - 1);
}

Qt::Alignment SpreadGrid::colAlignment(int col) const
{
    return col >= 1 && col <= maxCol() ? m_model->column(col - 1).alignment : Qt::Alignment();
}

void SpreadGrid::setColFormat(int col, const QString& pattern)
{
    if (col < 1 || col > maxCol())
        return;
    m_model->column(col - 1).format = pattern;
    m_model->columnChanged(col - 1);
}

QString SpreadGrid::colFormat(int col) const
{
    return col >= 1 && col <= maxCol() ? m_model->column(col - 1).format : QString();
}

void SpreadGrid::defineCol(int col, const QString& heading, double widthCharacters, const QString& format,
                           Qt::Alignment alignment)
{
    // Grows the grid to reach col; a col below 1 makes each setter below ignore the call.
    if (col > maxCol())
        setMaxCol(col);
    setColHeading(col, heading);
    setColWidth(col, widthCharacters);
    setColFormat(col, format);
    setColAlignment(col, alignment);
}

// ---- rows ----

void SpreadGrid::setRowHeightTwips(int twips)
{
    // At least one pixel's worth (15 twips). Per-row heights are cleared, so every row takes the
    // new default.
    twips = std::max(kTwipsPerPixel, twips);
    m_defaultRowTwips = twips;
    m_rowTwips.clear();
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    // Repainting is held off while every default-height row changes, then restored to its previous
    // state.
    verticalHeader()->setDefaultSectionSize(std::max(1, qRound(twips / double(kTwipsPerPixel))));
    setUpdatesEnabled(wasEnabled);
    placeOverlays();
}

void SpreadGrid::setRowHeightTwips(int row, int twips)
{
    if (row < 1 || row > maxRow())
        return;
    // Zero twips is allowed and gives a zero-pixel row, which hides it.
    twips = std::max(0, twips);
    m_rowTwips[row] = twips;
    setRowHeight(row - 1, qRound(twips / double(kTwipsPerPixel)));
    placeOverlays();
}

int SpreadGrid::rowHeightTwips(int row) const
{
    if (row < 1 || row > maxRow())
        return 0;
    const int px = rowHeight(row - 1);
    // The stored twips are returned only while the row's pixel height still matches them: 290
    // twips round to 19 pixels; if the row is still 19 pixels, 290 comes back; a default-height
    // row gives m_defaultRowTwips; any other height gives pixels times 15.
    if (auto it = m_rowTwips.find(row); it != m_rowTwips.end() && qRound(it->second / double(kTwipsPerPixel)) == px)
        return it->second;
    if (px == verticalHeader()->defaultSectionSize())
        return m_defaultRowTwips;
    return px * kTwipsPerPixel;
}

// ---- cells ----

QString SpreadGrid::text(int row, int col) const
{
    // Counts each read made through this method; getRange and displayText read the model directly
    // and are not counted.
    ++m_cellReads;
    return m_model->text(row - 1, col - 1);
}

void SpreadGrid::setText(int row, int col, const QString& text)
{
    if (row < 1 || row > maxRow() || col < 1 || col > maxCol())
        return;
    // A handler of endEdit writing the cell being committed marks it written, so commitEdit does
    // not store the editor's text over the handler's.
    if (m_ending && row == m_editRow && col == m_editCol)
        m_editedCellWritten = true;
    // An edit of this very cell is dropped, since the new text replaces whatever it held.
    abandonEditOf(row, col, row, col);
    if (m_model->setText(row - 1, col - 1, text))
        contentChanged(row, row);
}

void SpreadGrid::abandonEditOf(int row1, int col1, int row2, int col2)
{
    if (m_editing && m_editRow >= row1 && m_editRow <= row2 && m_editCol >= col1 && m_editCol <= col2)
        cancelEdit();
}

Decimal SpreadGrid::number(int row, int col) const
{
    // Surrounding spaces are trimmed before parsing.
    return Decimal::fromText(text(row, col).trimmed());
}

void SpreadGrid::setNumber(int row, int col, const Decimal& value)
{
    // Normalised before conversion, so the same value always gives the same stored text.
    setText(row, col, value.normalized().toString());
}

QString SpreadGrid::displayText(int row, int col) const
{
    return m_model->displayText(row - 1, col - 1);
}

int SpreadGrid::lastRow() const
{
    return m_model->lastRow();
}

// ---- the active cell ----

int SpreadGrid::row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

int SpreadGrid::col() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 1;
}

void SpreadGrid::setActiveCell(int r, int c)
{
    // Out-of-range targets are clamped to the grid rather than refused.
    r = std::clamp(r, 1, maxRow());
    c = std::clamp(c, 1, maxCol());
    // Moving away from the cell being edited commits that edit first; a refusal by a handler does
    // not stop the move.
    if (m_editing && (r != m_editRow || c != m_editCol))
        commitEdit();
    // A composition not yet turned into an edit belongs to the old cell and is discarded.
    if (m_preedit)
        cancelEdit();
    const QModelIndex idx = cellIndex(r, c);
    if (idx != currentIndex())
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    // No scrolling while loading, nor to a hidden column, which has no area to show.
    if (!isLoading() && !isColumnHidden(c - 1))
        scrollTo(idx);
}

QString SpreadGrid::activeText() const
{
    // While the active cell is being edited, its text is the editor's uncommitted text.
    if (m_editing && m_editRow == row() && m_editCol == col())
        return m_editor->text();
    return text(row(), col());
}

void SpreadGrid::setActiveText(const QString& t)
{
    setText(row(), col(), t);
}

int SpreadGrid::nextVisibleCol(int from, int step) const
{
    // Searches from the column after from, in the direction of step; from 0 with step 1 gives the
    // first visible column and from maxCol()+1 with step -1 the last; 0 when there is none.
    for (int c = from + step; c >= 1 && c <= maxCol(); c += step)
        if (!isColumnHidden(c - 1))
            return c;
    return 0;
}

void SpreadGrid::moveRight()
{
    // Moving right after the last visible column wraps to the first visible column of the next
    // row, and does nothing on the last row.
    commitEdit();
    int r = row();
    int c = nextVisibleCol(col(), 1);
    if (c == 0) {
        if (r >= maxRow())
            return;
        ++r;
        c = nextVisibleCol(0, 1);
        if (c == 0)
            return;
    }
    setActiveCell(r, c);
}

void SpreadGrid::moveLeft()
{
    // The mirror of moveRight: before the first visible column it wraps to the last visible column
    // of the row above, and does nothing on row 1.
    commitEdit();
    int r = row();
    int c = nextVisibleCol(col(), -1);
    if (c == 0) {
        if (r <= 1)
            return;
        --r;
        c = nextVisibleCol(maxCol() + 1, -1);
        if (c == 0)
            return;
    }
    setActiveCell(r, c);
}

int SpreadGrid::topRow() const
{
    // rowAt gives -1 over an empty viewport, reported as row 1.
    const int r = rowAt(0);
    return r < 0 ? 1 : r + 1;
}

void SpreadGrid::setTopRow(int r)
{
    r = std::clamp(r, 1, maxRow());
    verticalScrollBar()->setValue(verticalHeader()->visualIndex(r - 1));
}

int SpreadGrid::leftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? 1 : c + 1;
}

void SpreadGrid::setLeftCol(int c)
{
    c = std::clamp(c, 1, maxCol());
    horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(c - 1));
}

// ---- ranges ----

void SpreadGrid::clearRange(int row1, int col1, int row2, int col2)
{
    // The corners may come in either order.
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    abandonEditOf(row1, col1, row2, col2);
    // Repainting is held off while the model emits its changes, then restored as it was.
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    const bool changed = m_model->clearRange(row1 - 1, col1 - 1, row2 - 1, col2 - 1);
    setUpdatesEnabled(wasEnabled);
    if (changed)
        contentChanged(row1, row2);
}

void SpreadGrid::clearAll()
{
    clearRange(1, 1, maxRow(), maxCol());
}

void SpreadGrid::deleteRow(int r)
{
    if (r < 1 || r > maxRow())
        return;
    // An edit of the deleted row is cancelled; an edit elsewhere is committed before the rows
    // shift, so its text lands in the row it was begun in.
    if (m_editing) {
        if (m_editRow == r)
            cancelEdit();
        else
            commitEdit();
    }
    if (m_model->deleteRow(r - 1))
        contentChanged(r, std::numeric_limits<int>::max()); // the rows below moved up
}

GridArray SpreadGrid::getRange(int row1, int col1, int row2, int col2) const
{
    // Empty for reversed bounds; cells outside the grid read as empty strings.
    GridArray out;
    if (row2 < row1 || col2 < col1)
        return out;
    out.assign(static_cast<size_t>(row2 - row1 + 1), std::vector<QString>(static_cast<size_t>(col2 - col1 + 1)));
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            out[static_cast<size_t>(r - row1)][static_cast<size_t>(c - col1)] = m_model->text(r - 1, c - 1);
    return out;
}

void SpreadGrid::setRange(int row, int col, const GridArray& values)
{
    // Rows past kMaxRows and columns past maxCol() are cut off, and the grid grows rows when
    // needed. Example: two lines of widths 3 and 1 written at (5, 2) fill rows 5 to 6 and columns
    // 2 to 4; the second line's columns 3 and 4 are cleared, since short lines pad with empty
    // text.
    if (values.empty() || row < 1 || col < 1 || col > maxCol())
        return;
    size_t width = 0;
    for (const auto& line : values)
        width = std::max(width, line.size());
    if (width == 0)
        return;
    const int lastR = std::min(row + static_cast<int>(values.size()) - 1, kMaxRows);
    const int lastC = std::min(col + static_cast<int>(width) - 1, maxCol());
    if (row > lastR)
        return;
    if (lastR > maxRow())
        setMaxRow(lastR);
    abandonEditOf(row, col, lastR, lastC);
    bool changed = false;
    for (int r = row; r <= lastR; ++r) {
        const auto& line = values[static_cast<size_t>(r - row)];
        for (int c = col; c <= lastC; ++c) {
            const size_t j = static_cast<size_t>(c - col);
            if (m_ending && r == m_editRow && c == m_editCol)
                m_editedCellWritten = true;
            // Stores without per-cell signals; a single cellsChanged below repaints the whole
            // block.
            changed |= m_model->put(r - 1, c - 1, j < line.size() ? line[j] : QString());
        }
    }
    if (changed) {
        m_model->cellsChanged(row - 1, col - 1, lastR - 1, lastC - 1);
        contentChanged(row, lastR);
    }
}

void SpreadGrid::setRange(int row, int col, const Rows& rows)
{
    // The text of field f in record rec lands at row rec and column f of the block.
    GridArray values(static_cast<size_t>(rows.recordCount()), std::vector<QString>(static_cast<size_t>(rows.fieldCount())));
    for (int rec = 0; rec < rows.recordCount(); ++rec)
        for (int f = 0; f < rows.fieldCount(); ++f)
            values[static_cast<size_t>(rec)][static_cast<size_t>(f)] = rows.text(f, rec);
    setRange(row, col, values);
}

// ---- editing ----

void SpreadGrid::setEditable(bool editable)
{
    // Turning editing off drops an edit in progress and the input method along with it.
    if (!editable)
        cancelEdit();
    m_editable = editable;
    setAttribute(Qt::WA_InputMethodEnabled, editable);
}

void SpreadGrid::editActiveCell()
{
    beginEdit(QString(), false, true);
}

void SpreadGrid::beginEdit(const QString& typed, bool byTyping, bool fromCellText)
{
    // No new edit while one is open, while an endEdit is being handled, or while the grid is
    // read-only or disabled.
    if (!m_editable || m_editing || m_ending || !isEnabled())
        return;
    // A composition shown before any edit is closed first; its text reaches the new edit through
    // the characters the input method commits.
    if (m_preedit) {
        m_preedit = false;
        m_editor->deactivate();
        m_editor->hide();
    }
    QString start = fromCellText ? text(row(), col()) : QString();
    bool cancel = false;
    // Handlers may change the starting text or cancel; if a handler already began an edit itself,
    // this one stops.
    emit startEdit(start, cancel);
    if (cancel || m_editing)
        return;
    m_editing = true;
    m_editByTyping = byTyping;
    m_editRow = row();
    m_editCol = col();
    m_editor->setFont(font());
    // A typed first character replaces the cell's text (start is empty then); F2 or a double click
    // keeps the text and puts the cursor after it.
    m_editor->setText(start + typed);
    m_editor->setCursorPosition(m_editor->text().size());
    placeOverlays();
    m_editor->show();
    m_editor->raise();
    m_editor->activate();
}

void SpreadGrid::closeEditor()
{
    m_editor->deactivate();
    m_editor->hide();
    m_editing = false;
    m_preedit = false;
    // Repaints the edited cell, whose model text shows again now that the editor is gone.
    viewport()->update(visualRect(cellIndex(m_editRow, m_editCol)));
}

bool SpreadGrid::commitEdit()
{
    // A composition with no edit behind it has nothing to store; it is dropped and counts as
    // success.
    if (m_preedit && !m_editing) {
        cancelEdit();
        return true;
    }
    if (!m_editing || m_ending)
        return true;
    Action action(this);
    QString text = m_editor->text();
    const int r = m_editRow, c = m_editCol;
    // The editor closes before endEdit, so handlers find no edit in progress and may move the
    // active cell or write cells.
    closeEditor();
    m_ending = true;
    m_discardCommit = false;
    m_editedCellWritten = false;
    bool cancel = false;
    emit endEdit(text, cancel);
    m_ending = false;
    // The editor's text is stored only when no handler cancelled, discarded, or wrote the edited
    // cell during endEdit.
    const bool store = !cancel && !m_discardCommit && !m_editedCellWritten;
    m_discardCommit = false;
    if (store)
        setText(r, c, text);
    // False only when a handler cancelled; callers such as mousePressEvent then see whether the
    // edit is still open.
    return !cancel;
}

void SpreadGrid::cancelEdit()
{
    if (!m_editing && !m_preedit)
        return;
    if (m_preedit) {
        // An empty input-method event clears the composition, so the input method's pending text
        // is dropped with the editor.
        QInputMethodEvent clear;
        m_editor->ime(&clear);
    }
    closeEditor();
}

// ---- loading ----

void SpreadGrid::beginLoad()
{
    // Loads nest: only the outermost begin stops repainting and forgets a pending active-cell
    // notice.
    if (m_loadDepth++ == 0) {
        setUpdatesEnabled(false);
        m_pendingCellChange = false;
    }
}

void SpreadGrid::endLoad()
{
    // An unmatched end is ignored; the outermost end repaints, sends one activeCellChanged for any
    // moves made meanwhile, and flushes recalculated.
    if (m_loadDepth == 0 || --m_loadDepth > 0)
        return;
    setUpdatesEnabled(true);
    placeOverlays();
    if (m_pendingCellChange) {
        m_pendingCellChange = false;
        emit activeCellChanged();
    }
    flushRecalculated();
}

void SpreadGrid::contentChanged(int row1, int row2)
{
    // Widens the pending range: changes to rows 5, then 3, then 8 give rows 3 to 8 until
    // takeChangedRows.
    m_changedFrom = std::min(m_changedFrom, row1);
    m_changedTo = std::max(m_changedTo, row2);
    m_pendingRecalc = true;
    flushRecalculated();
}

std::pair<int, int> SpreadGrid::takeChangedRows()
{
    // After the reset, from exceeds to, which marks no change pending.
    const std::pair<int, int> rows{m_changedFrom, m_changedTo};
    m_changedFrom = std::numeric_limits<int>::max();
    m_changedTo = 0;
    return rows;
}

void SpreadGrid::flushRecalculated()
{
    if (m_pendingRecalc && m_loadDepth == 0 && m_actionDepth == 0) {
        m_pendingRecalc = false;
        emit recalculated();
    }
}

// ---- drop-down lists ----

int SpreadGrid::createDropDown(const QString& name)
{
    // Ids come from an increasing counter, so an id is never handed out twice; the button is a
    // child of the grid's viewport.
    const int id = m_nextDropDownId++;
    m_dropDowns[id] = new GridDropDown(this, id, name);
    return id;
}

int SpreadGrid::findDropDown(const QString& name) const
{
    // 0 when no drop-down has that name.
    for (const auto& [id, d] : m_dropDowns)
        if (d->name() == name)
            return id;
    return 0;
}

GridDropDown* SpreadGrid::dropDown(int id) const
{
    auto it = m_dropDowns.find(id);
    return it == m_dropDowns.end() ? nullptr : it->second;
}

GridDropDown* SpreadGrid::dropDownAtActiveCell() const
{
    // A drop-down belongs to the active cell only when shown and anchored at its row and first
    // column; a cell inside its column span does not count.
    for (const auto& [id, d] : m_dropDowns)
        if (d->isShown() && d->anchorRow() == row() && d->anchorCol() == col())
            return d;
    return nullptr;
}

// ---- keys ----

int SpreadGrid::keyCodeOf(const QKeyEvent* e)
{
    const int k = effectiveKey(e);
    // Function keys map by offset: F1 gives 112 and F5 gives 116. Keys not listed give 0 and no
    // keyDown.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k; // the same codes
    switch (k) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Slash:
        return 191;
    default:
        return 0;
    }
}

int SpreadGrid::shiftOf(Qt::KeyboardModifiers m)
{
    // Shift, Control and Alt become bits 1, 2 and 4, so Shift+Control gives 3.
    return (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0)
           | (m.testFlag(Qt::AltModifier) ? 4 : 0);
}

void SpreadGrid::navigate(QAbstractItemView::CursorAction action, Qt::KeyboardModifiers modifiers)
{
    commitEdit();
    // The view computes the target from the current cell; an invalid result, such as Up on row 1
    // where the view finds none, leaves the cell where it is.
    const QModelIndex next = moveCursor(action, modifiers);
    if (next.isValid())
        setActiveCell(next.row() + 1, next.column() + 1);
}

void SpreadGrid::keyPressEvent(QKeyEvent* e)
{
    // Accepted up front; only keys the grid does not use are ignored at the end, so they travel on
    // to the parent.
    e->accept();
    Action handling(this);
    const int key = effectiveKey(e);
    const Qt::KeyboardModifiers mods = e->modifiers();

    if (int kc = keyCodeOf(e); kc != 0) {
        emit keyDown(kc, shiftOf(mods));
        if (kc == 0)
            return;
    }
    // Ctrl+Tab leaves the grid, as in any table.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && mods.testFlag(Qt::ControlModifier)) {
        commitEdit();
        QWidget::focusNextPrevChild(key == Qt::Key_Tab && !mods.testFlag(Qt::ShiftModifier));
        return;
    }
    // Tab and Shift+Tab move across cells and wrap between rows instead of leaving the grid.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (key == Qt::Key_Backtab || mods.testFlag(Qt::ShiftModifier))
            moveLeft();
        else
            moveRight();
        return;
    }
    // With nothing to cancel, Esc is ignored so the window around the grid can use it.
    if (key == Qt::Key_Escape) {
        if (m_editing || m_preedit)
            cancelEdit();
        else
            e->ignore();
        return;
    }
    int original = 0;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        original = 13;
    else if (key == Qt::Key_Backspace)
        original = 8;
    else
        original = keyCharCode(e);
    int ch = original;
    // The code passes to keyPress handlers first; one that sets it to 0 swallows the key.
    if (ch != 0) {
        emit keyPress(ch);
        if (ch == 0)
            return;
    }

    // Enter both commits and moves right, like Tab.
    if (ch == 13 || ch == 9) { // Enter, or a character a handler turned into Tab
        moveRight();
        return;
    }
    if (ch == 27) { // a character a handler turned into Esc
        cancelEdit();
        return;
    }

    // Only an arrow without modifiers leaves a typed-in edit sideways, so Shift+Left still reaches
    // the editor.
    const bool plainArrow = !(mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier));
    QAbstractItemView::CursorAction action = QAbstractItemView::MoveNext;
    bool isMove = true;
    switch (key) {
    case Qt::Key_Up:
        action = QAbstractItemView::MoveUp;
        break;
    case Qt::Key_Down:
        action = QAbstractItemView::MoveDown;
        break;
    case Qt::Key_Left:
        action = QAbstractItemView::MoveLeft;
        break;
    case Qt::Key_Right:
        action = QAbstractItemView::MoveRight;
        break;
    case Qt::Key_PageUp:
        action = QAbstractItemView::MovePageUp;
        break;
    case Qt::Key_PageDown:
        action = QAbstractItemView::MovePageDown;
        break;
    case Qt::Key_Home:
        action = QAbstractItemView::MoveHome;
        break;
    case Qt::Key_End:
        action = QAbstractItemView::MoveEnd;
        break;
    default:
        isMove = false;
        break;
    }

    if (m_editing) {
        if (key == Qt::Key_Down && mods.testFlag(Qt::AltModifier)) {
            if (GridDropDown* d = dropDownAtActiveCell())
                d->openList();
            return;
        }
        // Up and down always leave the cell; left and right too while the edit was begun by typing.
        const bool leaves = (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp
                             || key == Qt::Key_PageDown)
                            || (m_editByTyping && plainArrow && (key == Qt::Key_Left || key == Qt::Key_Right));
        if (isMove && leaves) {
            navigate(action, mods);
            return;
        }
        // Set only for printable characters, so the editor's entry filter does not emit keyPress
        // again for a character already handled above; restored when this scope ends.
        QScopedValueRollback<bool> typed(g_typedCharacter, ch >= 32);
        if (ch == 8)
            m_editor->backspace();
        else if (ch != original && ch >= 32)
            m_editor->insert(fromCode(ch)); // a character replaced by the form or a handler
        else
            m_editor->key(e);
        return;
    }

    // Alt+Down or F4 opens the active cell's list; without one the key is still consumed.
    if ((key == Qt::Key_Down && mods.testFlag(Qt::AltModifier)) || key == Qt::Key_F4) {
        if (GridDropDown* d = dropDownAtActiveCell())
            d->openList();
        return;
    }
    if (isMove) {
        navigate(action, mods);
        return;
    }
    // Delete without modifiers empties the cell at once, without opening an edit.
    if (key == Qt::Key_Delete && !mods) {
        if (m_editable)
            setText(row(), col(), QString());
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(text(row(), col()));
        return;
    }
    if (key == Qt::Key_F2 && !mods) {
        editActiveCell();
        return;
    }
    // Backspace on a cell not being edited opens an empty edit and deletes nothing more, so the
    // cell's text is replaced by whatever is typed next.
    if (ch == 8) {
        if (m_editable) {
            beginEdit(QString(), true, false);
            if (m_editing)
                m_editor->backspace();
        }
        return;
    }
    // Printable characters without Control or Alt start an edit holding that character; with those
    // modifiers they fall through to ignore.
    if (ch >= 32 && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (m_editable)
            beginEdit(fromCode(ch), true, false);
        return;
    }
    e->ignore();
}

bool SpreadGrid::event(QEvent* e)
{
    // Accepting ShortcutOverride makes Qt deliver the key to keyPressEvent instead of firing a
    // shortcut.
    if (e->type() == QEvent::ShortcutOverride && m_editing) {
        // While a cell is edited, typing and the editing keys (copy, paste, undo) belong to it;
        // function keys and other shortcuts stay the window's.
        auto* k = static_cast<QKeyEvent*>(e);
        const bool fkey = k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35;
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool editKey = k->matches(QKeySequence::Copy) || k->matches(QKeySequence::Paste)
                             || k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Undo)
                             || k->matches(QKeySequence::Redo) || k->matches(QKeySequence::SelectAll);
        if ((plain && !fkey) || editKey) {
            k->accept();
            return true;
        }
    }
    return QTableView::event(e);
}

void SpreadGrid::sendCharacter(char32_t ch)
{
    // Through the application like a typed key, so the form's preview and filters see it.
    QKeyEvent ev(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&ch, 1));
    // Sent synchronously; key 0 with one character is what effectiveKey and keyPressEvent expect
    // from text.
    QApplication::sendEvent(this, &ev);
}

void SpreadGrid::inputMethodEvent(QInputMethodEvent* e)
{
    // Held across the characters sent below, so the whole commit gives one recalculated.
    Action handling(this);
    if (!m_editable || !isEnabled()) {
        e->ignore();
        return;
    }
    e->accept();
    const QString commit = e->commitString();
    if (!commit.isEmpty()) {
        // The composition is cleared before the committed characters arrive, so they are not
        // inserted next to stale preedit text.
        if (m_editing || m_preedit) {
            QInputMethodEvent clear;
            m_editor->ime(&clear);
        }
        if (m_preedit && !m_editing) {
            m_preedit = false;
            m_editor->deactivate();
            m_editor->hide();
        }
        const bool wasEditing = m_editing;
        // Each character goes through keyPressEvent as if typed: the first one begins the edit by
        // typing and the rest are inserted into it.
        for (char32_t c : commit.toUcs4()) {
            sendCharacter(c);
            if (!wasEditing && !m_editing)
                break; // the first character was refused: so is the rest of the text
        }
    }
    const QString pre = e->preeditString();
    if (!pre.isEmpty()) {
        // A composition starts by showing the empty editor over the active cell without beginning
        // an edit (m_preedit); the edit starts when text is committed.
        if (!m_editing && !m_preedit) {
            m_preedit = true;
            m_editor->setText(QString());
            placeOverlays();
            m_editor->show();
            m_editor->raise();
            m_editor->activate();
        }
        QInputMethodEvent composing(pre, e->attributes());
        m_editor->ime(&composing);
    } else if (m_preedit && !m_editing) {
        cancelEdit();
    } else if (m_editing && commit.isEmpty()) {
        QInputMethodEvent composing(QString(), e->attributes());
        m_editor->ime(&composing);
    }
}

QVariant SpreadGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (m_editing || m_preedit) {
        QVariant v = m_editor->imQuery(query);
        // The editor's rectangles are in its own coordinates; shifting by its position in the
        // viewport and the viewport's position in the grid puts the candidate window by the cell.
        const QPoint off = m_editor->pos() + viewport()->pos();
        if (v.typeId() == QMetaType::QRect)
            return v.toRect().translated(off);
        if (v.typeId() == QMetaType::QRectF)
            return v.toRectF().translated(off);
        return v;
    }
    switch (query) {
    case Qt::ImEnabled:
        return m_editable;
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        // Without an editor, the input method is placed at the active cell and sees no surrounding
        // text.
        return visualRect(currentIndex()).translated(viewport()->pos());
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    default:
        return QTableView::inputMethodQuery(query);
    }
}

// ---- mouse and focus ----

void SpreadGrid::mousePressEvent(QMouseEvent* e)
{
    Action handling(this);
    const QModelIndex idx = indexAt(e->position().toPoint());
    // A click outside the cells, such as on the empty area, only commits.
    if (!idx.isValid()) {
        commitEdit();
        return;
    }
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
        return;
    const int r = idx.row() + 1, c = idx.column() + 1;
    if (m_editing && (r != m_editRow || c != m_editCol))
        commitEdit();
    // A handler refused the commit, so the edit stays and the click does nothing more.
    if (m_editing)
        return;
    setActiveCell(r, c);
    // Right clicks move the active cell but send no cellClicked.
    if (e->button() == Qt::LeftButton)
        emit cellClicked(r, c);
}

// Left empty so the view's drag handling can neither select ranges nor move the current cell.
void SpreadGrid::mouseMoveEvent(QMouseEvent*)
{
    // One active cell, no range selection.
}

void SpreadGrid::mouseReleaseEvent(QMouseEvent*) {}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    Action handling(this);
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid() || e->button() != Qt::LeftButton)
        return;
    // A double click on the cell being edited stays with the editor.
    if (m_editing)
        return;
    setActiveCell(idx.row() + 1, idx.column() + 1);
    editActiveCell();
}

void SpreadGrid::focusOutEvent(QFocusEvent* e)
{
    const Qt::FocusReason reason = e->reason();
    // Opening a drop-down's popup list or switching windows keeps the edit open; any other loss of
    // focus commits it.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        commitEdit();
    QTableView::focusOutEvent(e);
    viewport()->update(visualRect(currentIndex()));
}

void SpreadGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid() || current == previous)
        return;
    // Moves during a load are collected into one activeCellChanged sent at endLoad.
    if (m_loadDepth > 0)
        m_pendingCellChange = true;
    else
        emit activeCellChanged();
}

// ---- geometry of the editor and the drop-down lists ----

void SpreadGrid::placeOverlays()
{
    if (m_editor && (m_editing || m_preedit)) {
        const int r = m_editing ? m_editRow : row();
        const int c = m_editing ? m_editCol : col();
        // Follows the edited cell while editing, or the active cell during a composition; 2 pixels
        // inside the cell so its frame stays visible.
        const QRect rect = visualRect(cellIndex(r, c)).adjusted(2, 2, -2, -2);
        m_editor->setGeometry(rect);
    }
    for (const auto& [id, d] : m_dropDowns)
        d->reposition();
}

void SpreadGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeOverlays();
}

void SpreadGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    placeOverlays();
}

void SpreadGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeOverlays();
}

// ---- GridDropDown ----

GridDropDown::GridDropDown(SpreadGrid* grid, int id, const QString& name)
    : QWidget(grid->viewport()), m_grid(grid), m_id(id), m_name(name)
{
    // Never takes focus, so keys keep going to the grid; hidden until setShown and a visible
    // anchor cell.
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    QWidget::hide();
}

GridDropDown::~GridDropDown() = default;

void GridDropDown::clear()
{
    m_items.clear();
    m_selected = -1;
    if (m_list)
        m_list->clear();
}

void GridDropDown::addItem(const QString& text)
{
    m_items.append(text);
}

void GridDropDown::removeItem(int index)
{
    if (index < 0 || index >= count())
        return;
    m_items.removeAt(index);
    // Keeps the selection on the same item: with item 3 selected, removing item 1 makes it 2;
    // removing the selected item clears it.
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
}

QString GridDropDown::itemText(int index) const
{
    return index >= 0 && index < count() ? m_items.at(index) : QString();
}

void GridDropDown::setSelectedIndex(int index)
{
    m_selected = index >= 0 && index < count() ? index : -1;
}

int GridDropDown::findText(const QString& text) const
{
    // Searches from the end, so with duplicates the last matching index is returned; -1 when none.
    for (int i = count() - 1; i >= 0; --i)
        if (m_items.at(i) == text)
            return i;
    return -1;
}

void GridDropDown::placeAt(int row, int col, int lastCol, int rows)
{
    m_row = row;
    m_col = col;
    // The button spans from col to lastCol, and lastCol is never left of col.
    m_lastCol = std::max(col, lastCol);
    m_rows = rows;
    reposition();
}

void GridDropDown::setShown(bool shown)
{
    m_shown = shown;
    if (!shown && m_list)
        m_list->hide();
    reposition();
    if (shown)
        raise();
}

bool GridDropDown::isListOpen() const
{
    return m_list && m_list->isVisible();
}

void GridDropDown::reposition()
{
    // Hidden while not shown, unplaced, or anchored outside the grid after a resize.
    if (!m_shown || m_row < 1 || m_col < 1 || m_row > m_grid->maxRow() || m_col > m_grid->maxCol()) {
        QWidget::hide();
        return;
    }
    QRect cell = m_grid->visualRect(m_grid->cellIndex(m_row, m_col));
    for (int c = m_col + 1; c <= std::min(m_lastCol, m_grid->maxCol()); ++c)
        cell = cell.united(m_grid->visualRect(m_grid->cellIndex(m_row, c)));
    // Also hidden when the anchor cells are scrolled out of the viewport or have no size, such as
    // a hidden column or a zero-height row.
    if (cell.isEmpty() || !m_grid->viewport()->rect().intersects(cell)) {
        QWidget::hide();
        return;
    }
    // Sits at the right edge of the span, two thirds of the row height wide but at least 16 and
    // never wider than the span: a 30-pixel row gives 20, a 24-pixel row 16.
    const int w = std::min(cell.width(), std::max(16, cell.height() * 2 / 3));
    setGeometry(cell.right() - w + 1, cell.top(), w, cell.height());
    QWidget::show();
}

void GridDropDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton opt;
    opt.initFrom(this);
    opt.rect = rect();
    opt.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
    p.fillRect(rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QStyleOption arrow;
    arrow.initFrom(this);
    const int a = std::min(width(), height()) / 2;
    arrow.rect = QRect((width() - a) / 2, (height() - a) / 2, a, a);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}

void GridDropDown::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        openList();
}

void GridDropDown::openList()
{
    // A hidden button or an empty list opens nothing; otherwise any edit is committed first so the
    // pick lands in a settled grid.
    if (!m_shown || count() == 0)
        return;
    m_grid->commitEdit();
    if (!m_list) {
        m_list = new QListWidget(m_grid);
        m_list->setObjectName(m_name + QStringLiteral("_list"));
        m_list->setWindowFlags(Qt::Popup);
        m_list->setFocusPolicy(Qt::StrongFocus);
        m_list->setUniformItemSizes(true);
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(m_list->row(item)); });
        connect(m_list, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { pick(m_list->row(item)); });
    }
    m_list->clear();
    for (const QString& s : m_items)
        m_list->addItem(s.isEmpty() ? QStringLiteral(" ") : s);
    m_list->setCurrentRow(m_selected, QItemSelectionModel::ClearAndSelect);
    QRect cell = m_grid->visualRect(m_grid->cellIndex(m_row, m_col));
    for (int c = m_col + 1; c <= std::min(m_lastCol, m_grid->maxCol()); ++c)
        cell = cell.united(m_grid->visualRect(m_grid->cellIndex(m_row, c)));
    const int rowH = std::max(m_list->sizeHintForRow(0), m_list->fontMetrics().height() + 2);
    // At most 12 rows show; with 20 items, 12 show and the scroll bar's width is added.
    const int visibleRows = std::clamp(count(), 1, 12);
    const int frame = m_list->frameWidth() * 2;
    int width = std::max(cell.width(), m_list->sizeHintForColumn(0) + frame + 4);
    if (count() > visibleRows)
        width += m_list->verticalScrollBar()->sizeHint().width();
    // Placed just below the anchor cells, in screen coordinates since the list is a popup window.
    const QPoint topLeft = m_grid->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1));
    m_list->setGeometry(topLeft.x(), topLeft.y(), width, rowH * visibleRows + frame);
    m_list->show();
    // PopupFocusReason is one focusOutEvent does not commit on.
    m_list->setFocus(Qt::PopupFocusReason);
    if (m_selected >= 0)
        m_list->scrollToItem(m_list->item(m_selected));
}

void GridDropDown::pick(int index)
{
    if (index < 0 || index >= count())
        return;
    // Holds an Action so changes made by dropDownPicked handlers give one recalculated once they
    // finish.
    SpreadGrid::Action handling(m_grid);
    m_selected = index;
    if (m_list)
        m_list->hide();
    emit m_grid->dropDownPicked(m_id);
}

} // namespace platform
