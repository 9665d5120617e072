/*
 * Shows query rows in a read-only table. ListRows reads a result once into one UTF-16 buffer per
 * column, with an end offset and a kind per cell, and its copies share that data. ListGridModel
 * serves those cells to the view and keeps per-column alignment and a cell background. ListGrid
 * maps the forms' row numbers (0 is the heading) to model rows one lower, and applies twip widths
 * again after each bind. It restyles through a style sheet built from GridColours or, without
 * them, from the palette.
 */
#include "platform/ListGrid.h"

#include "platform/Decimal.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringDecoder>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sqlite3.h>

namespace platform {

namespace {

// Twips to pixels and back: 1500 twips set a 100-pixel column, and a 100-pixel column reads back
// as 1500.
constexpr int kTwipsPerPixel = 15;

// Only values held as numbers count, so a QVariant holding the text "12" is Text. The ListRows
// constructor tests for reals before asking, so a true here makes the cell Integer.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The "#rrggbb" form the style sheet takes; any alpha is dropped.
QString cssColor(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

// What a cell holds. A real number keeps its value (in the place of its text) and is written out
// only when it is shown.
enum class Kind : quint8 { Null, Text, Integer, Real };

} // namespace

// ---- ListRows ----

struct ListRows::Data {
    // One per field. Cell r's text is chars[ends[r-1] .. ends[r]), with 0 as the start of record
    // 0, and kinds[r] tells how to read it.
    struct Column {
        // The texts of every record one after the other in chars[0 .. used); the buffer grows in
        // large steps (moved, never cleared first) and is written in place.
        std::unique_ptr<char16_t, void (*)(void*)> chars{nullptr, std::free};
        size_t capacity = 0;
        size_t used = 0;
        std::vector<quint32> ends; // where the text of each record ends in chars
        std::vector<Kind> kinds;

        // Returns room for length units at chars + used but does not advance used; the caller does
        // that by what it wrote. From empty, a 10-unit request grows capacity to max(0, 10 + 4096)
        // = 4106.
        char16_t* room(size_t length)
        {
            if (used + length > capacity) {
                const size_t wanted = std::max(capacity * 2, used + length + 4096);
                auto* grown = static_cast<char16_t*>(std::realloc(chars.get(), wanted * sizeof(char16_t)));
                // When realloc fails, the old block stays valid and still owned by chars, so the
                // throw loses no text already stored.
                if (!grown)
                    throw std::bad_alloc();
                (void)chars.release();
                // chars was released just above, so this takes the new block without freeing the
                // old one, which realloc has already moved or kept.
                chars.reset(grown);
                capacity = wanted;
            }
            return chars.get() + used;
        }
        // Ends every cell, empty ones included, so ends and kinds each grow by exactly one per
        // record. Texts "ab", "", "xyz" give chars "abxyz" and ends {2, 2, 5}.
        void close(Kind kind)
        {
            ends.push_back(static_cast<quint32>(used));
            kinds.push_back(kind);
        }
        void add(Kind kind, const char16_t* text, size_t length)
        {
            // A Null cell passes a null text of length 0, so no copy is made and only its end is
            // recorded.
            if (length)
                std::memcpy(room(length), text, length * sizeof(char16_t));
            used += length;
            close(kind);
        }
        // The eight bytes of the double are stored raw as four 16-bit units; view() copies them
        // back out and formats them only when asked.
        void addReal(double value)
        {
            char16_t bits[sizeof(double) / sizeof(char16_t)];
            std::memcpy(bits, &value, sizeof value);
            add(Kind::Real, bits, std::size(bits));
        }
        // UTF-8 takes at most one UTF-16 unit a byte. ASCII and the two- and three-byte forms
        // (every Chinese character of the common planes) are decoded here; anything else goes to
        // the full decoder from there on.
        void addUtf8(Kind kind, const unsigned char* text, int bytes, QStringDecoder& decoder)
        {
            // Reserves one unit per byte, the most UTF-8 can need, so both the fast path and the
            // decoder write in place without growing.
            char16_t* out = room(static_cast<size_t>(bytes));
            char16_t* o = out;
            int i = 0;
            while (i < bytes) {
                const unsigned char b = text[i];
                // ASCII maps one byte to one unit.
                if (b < 0x80) {
                    *o++ = b;
                    i += 1;
                } else if ((b & 0xE0) == 0xC0 && b >= 0xC2 && i + 1 < bytes && (text[i + 1] & 0xC0) == 0x80) {
                    *o++ = static_cast<char16_t>(((b & 0x1F) << 6) | (text[i + 1] & 0x3F));
                    // Two bytes C3 A9 give ((C3 & 1F) << 6) | (A9 & 3F) = U+00E9. Requiring a lead
                    // of at least C2 rejects C0 and C1, which could only encode overlong forms.
                    i += 2;
                } else if ((b & 0xF0) == 0xE0 && i + 2 < bytes && (text[i + 1] & 0xC0) == 0x80
                           && (text[i + 2] & 0xC0) == 0x80) {
                    // Three bytes E4 B8 AD give (4 << 12) | (38 << 6) | 2D = U+4E2D.
                    const char16_t u = static_cast<char16_t>(((b & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6)
                                                             | (text[i + 2] & 0x3F));
                    if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF))
                        break; // overlong or a lone surrogate: the decoder's rules apply
                    *o++ = u;
                    i += 3;
                } else {
                    // Four-byte leads, stray continuation bytes and sequences cut short by the end
                    // of the text all stop the fast path at byte i.
                    break;
                }
            }
            // The decoder picks up at byte i and writes straight after the units already decoded.
            // It returns the new end of the text. Being stateless, it carries no half sequence
            // from one cell into the next.
            if (i < bytes) {
                auto* rest = reinterpret_cast<QChar*>(o);
                o = reinterpret_cast<char16_t*>(decoder.appendToBuffer(
                    rest, QByteArrayView(reinterpret_cast<const char*>(text) + i, bytes - i)));
            }
            // Advances by the units actually written, not by the room reserved: three bytes of one
            // Chinese character add one unit.
            used += static_cast<size_t>(o - out);
            close(kind);
        }
        void add(Kind kind, const QString& text)
        {
            // A QString is already UTF-16, so its units are copied as they are.
            add(kind, reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
        }
    };
    QStringList names;
    std::vector<Column> columns;
    // Counted apart from the columns, so a result with no columns can still hold records.
    int records = 0;
};

ListRows::ListRows() : m_data(std::make_shared<Data>()) {}

// Builds the same layout from a snapshot. Each record is taken to hold fieldCount() values.
ListRows::ListRows(const Rows& rows)
{
    auto data = std::make_shared<Data>();
    data->names = rows.names();
    data->columns.resize(static_cast<size_t>(rows.fieldCount()));
    data->records = rows.recordCount();
    for (int r = 0; r < rows.recordCount(); ++r) {
        const std::vector<QVariant>& record = rows.record(r);
        for (size_t f = 0; f < data->columns.size(); ++f) {
            Data::Column& column = data->columns[f];
            const QVariant& v = record[f];
            if (v.isNull())
                column.add(Kind::Null, nullptr, 0);
            else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                column.addReal(v.toDouble());
            else
                column.add(isNumberType(v) ? Kind::Integer : Kind::Text, v.toString());
        }
    }
    m_data = std::move(data);
}

ListRows ListRows::select(Connection& connection, const QString& sql, const QVariantList& params)
{
    // The guard finalizes the statement on every exit, including the throws from stepping.
    auto* stmt = static_cast<sqlite3_stmt*>(connection.prepareBound(sql, params));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
    auto failure = [&connection] { return connection.lastEngineError(); };

    auto data = std::make_shared<Data>();
    const int n = sqlite3_column_count(stmt);
    data->columns.resize(static_cast<size_t>(n));
    // Column names come back from the engine as UTF-16; every double quote is removed from them.
    for (int c = 0; c < n; ++c)
        data->names << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(stmt, c))).remove(u'"');
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless); // each text on its own
    int rc;
    // Every column of a row is stored before the row is counted, so records always matches the
    // cells in each column.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            Data::Column& column = data->columns[static_cast<size_t>(c)];
            // The value is read once and used at once, on this connection's one thread.
            sqlite3_value* v = sqlite3_column_value(stmt, c);
            switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                column.add(Kind::Null, nullptr, 0);
                break;
            case SQLITE_FLOAT:
                column.addReal(sqlite3_value_double(v));
                break;
            // A blob is read as UTF-8 bytes into a QString and then copied into the column as
            // Text.
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(sqlite3_value_blob(v));
                column.add(Kind::Text, QString::fromUtf8(bytes, sqlite3_value_bytes(v)));
                break;
            }
            // An integer is stored as the text the engine gives for it; its Integer kind is what
            // makes the grid right-align it.
            case SQLITE_INTEGER:
                column.addUtf8(Kind::Integer, sqlite3_value_text(v), sqlite3_value_bytes(v), decoder);
                break;
            default: // the engine's own UTF-8, decoded straight into the column's buffer
                column.addUtf8(Kind::Text, sqlite3_value_text(v), sqlite3_value_bytes(v), decoder);
                break;
            }
        }
        ++data->records;
    }
    // Called as soon as stepping stops, whether it finished or failed, and so before any throw.
    connection.endLockWait();
    // Any end other than SQLITE_DONE throws the connection's last engine error, and the rows read
    // so far are discarded with data.
    if (rc != SQLITE_DONE)
        throw failure();
    ListRows rows;
    rows.m_data = std::move(data);
    return rows;
}

int ListRows::fieldCount() const
{
    return static_cast<int>(m_data->columns.size());
}

int ListRows::recordCount() const
{
    return m_data->records;
}

const QStringList& ListRows::names() const
{
    return m_data->names;
}

// With ends {2, 2, 5}, record 2 begins at ends[1] = 2 and spans 3 units. Out of range it gives an
// empty view. A real is formatted into spare, and the view then lives only as long as spare.
QStringView ListRows::view(int field, int record, QString& spare) const
{
    if (record < 0 || record >= m_data->records || field < 0 || field >= fieldCount())
        return QStringView();
    const Data::Column& column = m_data->columns[static_cast<size_t>(field)];
    const size_t r = static_cast<size_t>(record);
    const quint32 begin = r == 0 ? 0 : column.ends[r - 1];
    const char16_t* at = column.chars.get() + begin;
    if (column.kinds[r] == Kind::Real) {
        double value;
        std::memcpy(&value, at, sizeof value);
        spare = Decimal::fromDouble(value).toString();
        return spare;
    }
    return QStringView(at, static_cast<qsizetype>(column.ends[r] - begin));
}

QString ListRows::text(int field, int record) const
{
    QString spare;
    const QStringView text = view(field, record, spare);
    // spare is set only for a real; every other kind is copied out of the view.
    return spare.isNull() ? text.toString() : spare;
}

bool ListRows::isNull(int field, int record) const
{
    if (record < 0 || record >= m_data->records || field < 0 || field >= fieldCount())
        return false;
    return m_data->columns[static_cast<size_t>(field)].kinds[static_cast<size_t>(record)] == Kind::Null;
}

bool ListRows::isNumber(int field, int record) const
{
    if (record < 0 || record >= m_data->records || field < 0 || field >= fieldCount())
        return false;
    const Kind k = m_data->columns[static_cast<size_t>(field)].kinds[static_cast<size_t>(record)];
    return k == Kind::Integer || k == Kind::Real;
}

// Copies share one Data, so comparing pointers settles most repeated binds at once.
bool ListRows::operator==(const ListRows& other) const
{
    if (m_data == other.m_data)
        return true;
    const Data& a = *m_data;
    const Data& b = *other.m_data;
    if (a.records != b.records || a.columns.size() != b.columns.size() || a.names != b.names)
        return false;
    for (size_t c = 0; c < a.columns.size(); ++c) {
        const Data::Column& x = a.columns[c];
        const Data::Column& y = b.columns[c];
        // Only the used part of the buffers is compared, so capacity makes no difference. Reals
        // compare by their stored bits.
        if (x.used != y.used || x.kinds != y.kinds || x.ends != y.ends
            || (x.used && std::memcmp(x.chars.get(), y.chars.get(), x.used * sizeof(char16_t)) != 0))
            return false;
    }
    return true;
}

// ---- GridColours ----

GridColours GridColours::fromTexts(const QStringList& texts, const QStringList& fallback)
{
    // texts.value(i) gives an empty text past the end of the list, so a short list falls back
    // place by place. Where neither text is a number, that colour stays invalid; an invalid cells
    // colour makes the whole set invalid.
    QColor c[7];
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        unsigned int v = texts.value(i).trimmed().toUInt(&ok);
        if (!ok)
            v = fallback.value(i).trimmed().toUInt(&ok);
        c[i] = ok ? colorFromBgr(v) : QColor();
    }
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6]};
}

// The rows of the bound result; the heading is the view's horizontal header, data row r of the
// forms is model row r - 1. An empty result has one (hidden) empty model row.
class ListGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A full reset: views drop their selection and current index, which is why ListGrid::bind
    // reads the row before calling this.
    void setRows(const ListRows& rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    const ListRows& rows() const { return m_rows; }
    bool isEmptyResult() const { return m_rows.isEmpty(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        // An empty result still gives one row, so the columns and heading show. ListGrid hides
        // that row, and flags() makes it unselectable.
        return m_rows.isEmpty() ? 1 : m_rows.recordCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.fieldCount();
    }

    QString cellText(int record, int field) const { return m_rows.text(field, record); }

    // A set alignment wins for every cell of the column. Otherwise each cell aligns by its own
    // kind, and outside the rows it aligns left.
    Qt::Alignment alignment(int field, int record) const
    {
        auto it = m_align.constFind(field);
        if (it != m_align.constEnd())
            return *it | Qt::AlignVCenter;
        if (m_rows.isNumber(field, record))
            return Qt::AlignRight | Qt::AlignVCenter;
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    // Only what was set, with no flags when nothing was; colAlignment tells the two cases apart
    // this way.
    Qt::Alignment setAlignment(int field) const
    {
        auto it = m_align.constFind(field);
        return it == m_align.constEnd() ? Qt::Alignment() : *it;
    }
    // Kept even for a column that does not exist yet, so it applies to results bound later. Only
    // the horizontal flags are stored; views are notified only for a column shown now.
    void setAlignment(int field, Qt::Alignment a)
    {
        m_align.insert(field, a & Qt::AlignHorizontal_Mask);
        if (field >= 0 && field < columnCount()) {
            emit dataChanged(index(0, field), index(rowCount() - 1, field), {Qt::TextAlignmentRole});
            emit headerDataChanged(Qt::Horizontal, field, field);
        }
    }

    void setCellBackground(const QColor& c)
    {
        // Setting the same colour again sends no change signal.
        if (c == m_cellBack)
            return;
        m_cellBack = c;
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
    }

    QVariant data(const QModelIndex& idx, int role) const override
    {
        if (!idx.isValid())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return cellText(idx.row(), idx.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(idx.column(), idx.row()));
        case Qt::BackgroundRole:
            // An invalid colour leaves the background to the style sheet.
            return m_cellBack.isValid() ? QVariant(m_cellBack) : QVariant();
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal)
            return QVariant();
        if (role == Qt::DisplayRole)
            return section >= 0 && section < m_rows.fieldCount() ? m_rows.names().at(section) : QString();
        if (role == Qt::TextAlignmentRole) {
            auto it = m_align.constFind(section);
            // The heading aligns left unless the column has a set alignment.
            return QVariant::fromValue((it == m_align.constEnd() ? Qt::Alignment(Qt::AlignLeft) : *it)
                                       | Qt::AlignVCenter);
        }
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        if (!idx.isValid() || m_rows.isEmpty())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    ListRows m_rows;
    QHash<int, Qt::Alignment> m_align;
    QColor m_cellBack;
};

// One row selected at a time, no editing, no sorting, and no vertical header; rows are scrolled
// one at a time.
ListGrid::ListGrid(QWidget* parent) : QTableView(parent), m_model(new ListGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFont(listFont());
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    // Fixed row height: the font height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // Sends the forms' row number (model row + 1), and only when the row changes, not
                // when only the column does.
                if (current.isValid() && current.row() != previous.row())
                    emit currentRowChanged(current.row() + 1);
            });
    // Whatever the user does (a ctrl-click, ctrl+space), one whole row stays selected.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selects the current row again when an action leaves nothing selected. An empty result is
        // left unselected.
        if (!m_model->isEmptyResult() && m_model->columnCount() > 0 && !selectionModel()->hasSelection())
            setRow(row());
    });
    // Starts with no columns and no rows, through the same path as any bind.
    clear();
}

ListGrid::~ListGrid() = default;

void ListGrid::bind(const Rows& rows)
{
    bind(ListRows(rows), false);
}

void ListGrid::bind(const Rows& rows, bool keepRow)
{
    bind(ListRows(rows), keepRow);
}

void ListGrid::bind(const ListRows& rows, bool keepRow)
{
    // Read before the model reset, which drops the current index.
    const int kept = row();
    // An empty result always resets the model. Equal non-empty rows skip the reset and keep the
    // scroll position.
    if (rows.isEmpty() || !(rows == m_model->rows())) {
        setUpdatesEnabled(false);
        m_model->setRows(rows);
        applyColWidths();
        // Model row 0 is the placeholder of an empty result; a real first row is shown again.
        setRowHidden(0, m_model->isEmptyResult());
        setUpdatesEnabled(true);
    }
    if (m_model->isEmptyResult()) {
        clearSelection();
        // With no selection, the current index is set so keyboard focus still has a cell.
        if (m_model->columnCount() > 0)
            selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
    } else {
        setRow(keepRow ? kept : 1);
    }
    updateStyle();
}

void ListGrid::clear()
{
    bind(ListRows());
}

const ListRows& ListGrid::boundRows() const
{
    return m_model->rows();
}

bool ListGrid::isEmptyResult() const
{
    return m_model->isEmptyResult();
}

int ListGrid::rowCount() const
{
    // Adds the heading row: an empty result gives 1 + 1 = 2.
    return m_model->rowCount() + 1;
}

int ListGrid::colCount() const
{
    return m_model->columnCount();
}

QString ListGrid::text(int row, int col) const
{
    if (row == 0)
        return col >= 0 && col < m_model->columnCount() ? m_model->rows().names().at(col) : QString();
    return m_model->cellText(row - 1, col);
}

int ListGrid::row() const
{
    QModelIndex cur = currentIndex();
    // With no current index the forms' row is 1.
    return cur.isValid() ? cur.row() + 1 : 1;
}

void ListGrid::setRow(int r)
{
    // With 3 records rowCount() is 4, so setRow(9) selects row 3 (model row 2) and setRow(0)
    // selects row 1.
    r = std::clamp(r, 1, std::max(1, rowCount() - 1));
    if (m_model->columnCount() == 0)
        return;
    if (m_model->isEmptyResult()) {
        clearSelection();
        return;
    }
    // The current column is kept so that moving rows does not jump sideways.
    int col = currentIndex().isValid() ? currentIndex().column() : 0;
    QModelIndex idx = m_model->index(r - 1, col);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
}

void ListGrid::setColWidth(int col, int twips)
{
    if (col < 0)
        return;
    if (static_cast<int>(m_colWidths.size()) <= col)
        m_colWidths.resize(static_cast<size_t>(col) + 1, -1);
    // A negative width is stored as 0, hidden. Places between are filled with -1, not set.
    m_colWidths[static_cast<size_t>(col)] = std::max(0, twips);
    if (col < m_model->columnCount()) {
        // A column not shown yet takes its width from applyColWidths when rows are bound.
        setColumnHidden(col, twips <= 0);
        if (twips > 0)
            setColumnWidth(col, twips / kTwipsPerPixel);
    }
}

int ListGrid::colWidth(int col) const
{
    // A stored width wins, even for a column not shown. Otherwise the live pixel width is
    // converted, and a hidden column reads 0.
    if (col >= 0 && col < static_cast<int>(m_colWidths.size()) && m_colWidths[static_cast<size_t>(col)] >= 0)
        return m_colWidths[static_cast<size_t>(col)];
    if (col < 0 || col >= m_model->columnCount())
        return 0;
    return isColumnHidden(col) ? 0 : columnWidth(col) * kTwipsPerPixel;
}

void ListGrid::applyColWidths()
{
    const int n = m_model->columnCount();
    for (int c = 0; c < n; ++c) {
        // A column with no width set (-1) is shown again at its current width.
        int w = c < static_cast<int>(m_colWidths.size()) ? m_colWidths[static_cast<size_t>(c)] : -1;
        setColumnHidden(c, w == 0);
        if (w > 0)
            setColumnWidth(c, w / kTwipsPerPixel);
    }
}

void ListGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    m_model->setAlignment(col, alignment);
}

Qt::Alignment ListGrid::colAlignment(int col) const
{
    Qt::Alignment set = m_model->setAlignment(col);
    if (set)
        return set;
    // Without a set alignment, data row 1 decides: right for a number, left otherwise, and left
    // when there are no rows.
    return m_model->alignment(col, 0) & Qt::AlignHorizontal_Mask;
}

void ListGrid::setHighlightAlways(bool always)
{
    m_highlightAlways = always;
    updateStyle();
}

namespace {
GridColours& defaultGridColours()
{
    // One set for the whole process, shared by every list that calls applyGridColors() with no
    // argument.
    static GridColours colours;
    return colours;
}
} // namespace

void ListGrid::setDefaultColours(const GridColours& colours)
{
    defaultGridColours() = colours;
}

const GridColours& ListGrid::defaultColours()
{
    return defaultGridColours();
}

void ListGrid::applyGridColors()
{
    applyGridColors(defaultColours());
}

void ListGrid::applyGridColors(const GridColours& colours)
{
    m_colours = colours;
    updateStyle();
}

QFont ListGrid::listFont()
{
    QFont f(fontFamilyFor(QStringLiteral("新細明體")));
    // 9 points are 180 twips, and 180 / 15 gives 12 pixels.
    f.setPixelSize(9 * 20 / kTwipsPerPixel);
    return f;
}

void ListGrid::updateStyle()
{
    const QPalette pal = palette();
    const bool colored = m_colours.isValid();
    const QColor outside = colored ? m_colours.outside : pal.color(QPalette::Base);
    const QColor cells = colored ? m_colours.cells : pal.color(QPalette::Base);
    const QColor text = pal.color(QPalette::Text);
    QColor sel = colored ? m_colours.selection : pal.color(QPalette::Active, QPalette::Highlight);
    QColor selText = colored ? m_colours.selectionText : pal.color(QPalette::Active, QPalette::HighlightedText);
    // An empty result selects nothing: it keeps the colours of the list as they are, so that
    // emptying a list and filling it again restyles nothing.
    if (!m_highlightAlways) {
        // With highlighting off, the selected row is drawn in the cell and text colours and looks
        // like the others.
        sel = cells;
        selText = text;
    }
    QString css = QStringLiteral("QTableView { background-color: %1; selection-background-color: %2;"
                                 " selection-color: %3; %4 }")
                      .arg(cssColor(outside), cssColor(sel), cssColor(selText),
                           colored ? QStringLiteral("gridline-color: %1;").arg(cssColor(m_colours.lines)) : QString());
    if (colored)
        css += QStringLiteral(" QHeaderView { background-color: %1; }").arg(cssColor(outside))
               + QStringLiteral(" QHeaderView::section { background-color: %1; color: %2; border: none;"
                              " border-right: 1px solid %3; border-bottom: 1px solid %3; padding: 1px 3px; }")
                   .arg(cssColor(m_colours.headingBack), cssColor(m_colours.headingText), cssColor(m_colours.lines));
    // Setting a style sheet restyles the whole view, so an unchanged text is not set again.
    if (css != styleSheet())
        setStyleSheet(css);
    // An invalid colour clears the model's background, leaving the style sheet's colour in place.
    m_model->setCellBackground(colored ? cells : QColor());
}

void ListGrid::keyPressEvent(QKeyEvent* e)
{
    // Enter and Return never reach the table view; they only send enterPressed, on an empty result
    // too.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(e);
}

void ListGrid::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        // The row under the pointer becomes current first, so the row the user points at is picked.
        QModelIndex idx = indexAt(e->position().toPoint());
        // The empty result's placeholder row is never made current.
        if (idx.isValid() && !m_model->isEmptyResult())
            setRow(idx.row() + 1);
        e->accept();
        emit rightButtonPressed();
        return;
    }
    QTableView::mousePressEvent(e);
}

void ListGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Only a left double click selects and sends rowDoubleClicked; other buttons get the view's
    // handling.
    if (e->button() != Qt::LeftButton) {
        QTableView::mouseDoubleClickEvent(e);
        return;
    }
    QModelIndex idx = indexAt(e->position().toPoint());
    if (idx.isValid() && !m_model->isEmptyResult())
        setRow(idx.row() + 1);
    e->accept();
    // Sent even when the click falls outside the rows or on an empty result.
    emit rowDoubleClicked();
}

} // namespace platform
