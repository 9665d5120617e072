#include "platform/ListGrid.h"

#include "core/SharedState.h"
#include "platform/Decimal.h"
#include "platform/Forms.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace platform {

namespace {

constexpr int kTwipsPerPixel = 15;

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

QString cssColor(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

} // namespace

// The rows of the bound result; the heading is the view's horizontal header, data row r of the
// forms is model row r - 1. An empty result has one (hidden) empty model row.
class ListGridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(Rows rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const Rows& rows() const { return m_rows; }
    bool isEmptyResult() const { return m_rows.isEmpty(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        return m_rows.isEmpty() ? 1 : m_rows.recordCount();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_rows.fieldCount();
    }

    QString cellText(int record, int field) const
    {
        if (record < 0 || record >= m_rows.recordCount() || field < 0 || field >= m_rows.fieldCount())
            return QString();
        const QVariant& v = m_rows.record(record)[static_cast<size_t>(field)];
        if (v.isNull())
            return QString();
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return Decimal::fromDouble(v.toDouble()).toString();
        return v.toString();
    }

    Qt::Alignment alignment(int field, int record) const
    {
        auto it = m_align.constFind(field);
        if (it != m_align.constEnd())
            return *it | Qt::AlignVCenter;
        if (record >= 0 && record < m_rows.recordCount() && field >= 0 && field < m_rows.fieldCount()
            && isNumberType(m_rows.record(record)[static_cast<size_t>(field)]))
            return Qt::AlignRight | Qt::AlignVCenter;
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    Qt::Alignment setAlignment(int field) const
    {
        auto it = m_align.constFind(field);
        return it == m_align.constEnd() ? Qt::Alignment() : *it;
    }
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
    Rows m_rows;
    QHash<int, Qt::Alignment> m_align;
    QColor m_cellBack;
};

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
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (current.isValid() && current.row() != previous.row())
                    emit currentRowChanged(current.row() + 1);
            });
    // Whatever the user does (a ctrl-click, ctrl+space), one whole row stays selected.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_model->isEmptyResult() && m_model->columnCount() > 0 && !selectionModel()->hasSelection())
            setRow(row());
    });
    bind(Rows());
}

ListGrid::~ListGrid() = default;

void ListGrid::bind(const Rows& rows)
{
    bind(rows, false);
}

void ListGrid::bind(const Rows& rows, bool keepRow)
{
    const int kept = row();
    setUpdatesEnabled(false);
    m_model->setRows(rows);
    applyColWidths();
    setRowHidden(0, m_model->isEmptyResult());
    setUpdatesEnabled(true);
    if (m_model->isEmptyResult()) {
        clearSelection();
        if (m_model->columnCount() > 0)
            selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::NoUpdate);
    } else {
        setRow(keepRow ? kept : 1);
    }
    updateStyle();
}

void ListGrid::clear()
{
    bind(Rows());
}

const Rows& ListGrid::boundRows() const
{
    return m_model->rows();
}

bool ListGrid::isEmptyResult() const
{
    return m_model->isEmptyResult();
}

int ListGrid::rowCount() const
{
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
    return cur.isValid() ? cur.row() + 1 : 1;
}

void ListGrid::setRow(int r)
{
    r = std::clamp(r, 1, std::max(1, rowCount() - 1));
    if (m_model->columnCount() == 0)
        return;
    if (m_model->isEmptyResult()) {
        clearSelection();
        return;
    }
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
    m_colWidths[static_cast<size_t>(col)] = std::max(0, twips);
    if (col < m_model->columnCount()) {
        setColumnHidden(col, twips <= 0);
        if (twips > 0)
            setColumnWidth(col, twips / kTwipsPerPixel);
    }
}

int ListGrid::colWidth(int col) const
{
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
    return m_model->alignment(col, 0) & Qt::AlignHorizontal_Mask;
}

void ListGrid::setHighlightAlways(bool always)
{
    m_highlightAlways = always;
    updateStyle();
}

void ListGrid::applyGridColors()
{
    const QString* texts[7] = {&GridColor1, &GridColor2, &GridColor3, &GridColor4,
                               &GridColor5, &GridColor6, &GridColor7};
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        unsigned int v = texts[i]->trimmed().toUInt(&ok);
        if (!ok)
            v = QString::fromLatin1(kGridColorTexts[static_cast<size_t>(i)]).toUInt();
        m_colors[i] = colorFromBgr(v);
    }
    m_colored = true;
    updateStyle();
}

void ListGrid::updateStyle()
{
    const QPalette pal = palette();
    const QColor outside = m_colored ? m_colors[0] : pal.color(QPalette::Base);
    const QColor cells = m_colored ? m_colors[1] : pal.color(QPalette::Base);
    const QColor text = pal.color(QPalette::Text);
    QColor sel = m_colored ? m_colors[4] : pal.color(QPalette::Active, QPalette::Highlight);
    QColor selText = m_colored ? m_colors[5] : pal.color(QPalette::Active, QPalette::HighlightedText);
    if (!m_highlightAlways || m_model->isEmptyResult()) {
        sel = cells;
        selText = text;
    }
    QString css = QStringLiteral("QTableView { background-color: %1; selection-background-color: %2;"
                                 " selection-color: %3; %4 }")
                      .arg(cssColor(outside), cssColor(sel), cssColor(selText),
                           m_colored ? QStringLiteral("gridline-color: %1;").arg(cssColor(m_colors[6])) : QString());
    if (m_colored)
        css += QStringLiteral(" QHeaderView { background-color: %1; }").arg(cssColor(outside))
               + QStringLiteral(" QHeaderView::section { background-color: %1; color: %2; border: none;"
                              " border-right: 1px solid %3; border-bottom: 1px solid %3; padding: 1px 3px; }")
                   .arg(cssColor(m_colors[2]), cssColor(m_colors[3]), cssColor(m_colors[6]));
    if (css != styleSheet())
        setStyleSheet(css);
    m_model->setCellBackground(m_colored ? cells : QColor());
}

void ListGrid::keyPressEvent(QKeyEvent* e)
{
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
    if (e->button() != Qt::LeftButton) {
        QTableView::mouseDoubleClickEvent(e);
        return;
    }
    QModelIndex idx = indexAt(e->position().toPoint());
    if (idx.isValid() && !m_model->isEmptyResult())
        setRow(idx.row() + 1);
    e->accept();
    emit rowDoubleClicked();
}

} // namespace platform
