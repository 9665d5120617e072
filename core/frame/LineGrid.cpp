/*
 * Builds the detail-line grid with its two side keys and runs the line editing of a document form.
 * buildLineGrid connects whichever handlers a form passes, while LineEditor::attach routes every
 * grid signal through one editor that applies each column's LineColumn rule and calls the form's
 * LineRules hooks at fixed points. typedNumber, enterLineFactor and followLineAmount keep a line's
 * amount equal to quantity times price; ColumnTotal keeps a running column sum from the rows the
 * grid reports changed. The editor shares the form's line count by reference and refreshes it
 * after each accepted change.
 */
#include "core/frame/LineGrid.h"

#include "core/Fml.h"
#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Big5.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SpreadGrid.h"
#include "platform/StoredRange.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

using platform::Decimal;
using platform::SpreadGrid;

namespace core {

LineGrid buildLineGrid(QWidget* parent, std::span<const LineColumn> columns, int maxRows, int rowHeight,
                       const QString& buttonPrefix, const LineGridHandlers& handlers)
{
    LineGrid g;
    auto* h = new QHBoxLayout(parent);
    g.grid = new SpreadGrid(parent);
    g.grid->setObjectName(QStringLiteral("fml明細"));
    defineLineColumns(g.grid, columns);
    g.grid->setMaxRow(maxRows);
    FmlSetRowHeight(rowHeight, g.grid);
    h->addWidget(g.grid, 1);
    auto* buttons = new QVBoxLayout;
    g.deleteLine = new QPushButton(QStringLiteral("明細刪除"), parent);
    g.deleteLine->setObjectName(buttonPrefix + QStringLiteral("刪除"));
    g.lookupLine = new QPushButton(QStringLiteral("輔助(F9)"), parent);
    g.lookupLine->setObjectName(buttonPrefix + QStringLiteral("輔助"));
    for (QPushButton* b : {g.deleteLine, g.lookupLine}) {
        // Neither key takes focus or acts as a default button, so clicking one or pressing Enter
        // leaves the edit in the grid.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    h->addLayout(buttons);

    SpreadGrid* grid = g.grid;
    const auto& on = handlers;
    if (on.keyPress)
        QObject::connect(grid, &SpreadGrid::keyPress, parent, on.keyPress);
    if (on.keyDown)
        QObject::connect(grid, &SpreadGrid::keyDown, parent, on.keyDown);
    if (on.startEdit)
        QObject::connect(grid, &SpreadGrid::startEdit, parent, on.startEdit);
    if (on.endEdit)
        QObject::connect(grid, &SpreadGrid::endEdit, parent, on.endEdit);
    if (on.cellEntered)
        QObject::connect(grid, &SpreadGrid::activeCellChanged, parent, [f = on.cellEntered] { f(); });
    if (on.dropDownPicked)
        QObject::connect(grid, &SpreadGrid::dropDownPicked, parent, on.dropDownPicked);
    if (on.recalculated)
        QObject::connect(grid, &SpreadGrid::recalculated, parent, [f = on.recalculated] { f(); });
    if (on.deleteLine)
        QObject::connect(g.deleteLine, &QPushButton::clicked, parent, [f = on.deleteLine] { f(); });
    if (on.lookup)
        QObject::connect(g.lookupLine, &QPushButton::clicked, parent, [grid, f = on.lookup] {
            grid->setFocus();
            f();
        });
    return g;
}

void defineLineColumns(SpreadGrid* grid, std::span<const LineColumn> columns)
{
    grid->setMaxCol(int(columns.size()));
    int col = 1;
    for (const LineColumn& c : columns)
        grid->defineCol(col++, QString::fromUtf8(c.heading), c.width, QString::fromUtf8(c.format),
                        (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

bool placeLookupResult(SpreadGrid* grid, int row, std::initializer_list<std::pair<int, int>> cells)
{
    // Field 0 of the lookup result decides: empty means nothing was found, and no cell is touched.
    if (LookupText(0).isEmpty())
        return false;
    for (const auto& [col, field] : cells)
        grid->setText(row, col, LookupText(field));
    return true;
}

QHBoxLayout* buildTotalsRow(QWidget* panel, const QStringList& captions, QLabel*& sum, QLabel*& tax, QLabel*& total)
{
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    // names and labels run in step: index i names the label stored through labels[i];
    // captions.value gives an empty caption when fewer than three are passed.
    const char* names[] = {"lbl合計", "lbl稅額", "lbl總計"};
    QLabel** labels[] = {&sum, &tax, &total};
    for (int i = 0; i < 3; ++i) {
        totals->addWidget(new QLabel(captions.value(i), panel));
        QLabel* label = new QLabel(panel);
        label->setObjectName(QString::fromUtf8(names[i]));
        label->setMinimumWidth(90);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        totals->addWidget(label);
        *labels[i] = label;
    }
    return totals;
}

void showLineTotals(ColumnTotal& amounts, platform::SpreadGrid* grid, int lineCount, const platform::Decimal& rate,
                    QLabel* sum, QLabel* tax, QLabel* total)
{
    const platform::Decimal lines = amounts.sum(grid, lineCount);
    // Example: lines summing to 1234 at rate 5 give 1234 × 5 / 100 = 61.7, shown as tax 62 and
    // total 1296.
    const platform::Decimal due = (lines * rate).dividedBy(platform::Decimal(100)).rounded(0);
    sum->setText(platform::shortest(lines));
    tax->setText(platform::shortest(due));
    total->setText(platform::shortest(lines + due));
}

Decimal ColumnTotal::sum(SpreadGrid* grid, int lineCount)
{
    auto [from, to] = grid->takeChangedRows();
    if (!m_read) { // the first sum reads every row
        m_read = true;
        from = 1;
        to = std::numeric_limits<int>::max();
    }
    // Rows past the last one holding a text read as 0 and need no reading.
    const int filled = grid->lastRow();
    // Reading up to the larger of the last filled row and the rows already kept sets a row emptied
    // since the last sum back to 0 instead of leaving its old value.
    to = std::min(to, std::max(filled, static_cast<int>(m_values.size())));
    if (to > static_cast<int>(m_values.size()))
        m_values.resize(static_cast<size_t>(to));
    // Only rows already counted move m_sum, by the difference from their kept value. Example: kept
    // 5, 7, 3 over three counted lines sum to 15; editing row 2 to 10 reports rows 2..2, adds 10 -
    // 7 and returns 18.
    for (int r = std::max(from, 1); r <= to; ++r) {
        const Decimal value = r <= filled ? grid->number(r, m_column) : Decimal();
        Decimal& kept = m_values[static_cast<size_t>(r - 1)];
        if (r <= m_counted)
            m_sum += value - kept;
        kept = value;
    }
    const int size = static_cast<int>(m_values.size());
    lineCount = std::max(lineCount, 0);
    // The counted lines then follow lineCount one row at a time, adding or removing each kept
    // value; rows past m_values are empty and add nothing.
    for (; m_counted < lineCount; ++m_counted)
        if (m_counted < size)
            m_sum += m_values[static_cast<size_t>(m_counted)];
    for (; m_counted > lineCount; --m_counted)
        if (m_counted <= size)
            m_sum -= m_values[static_cast<size_t>(m_counted - 1)];
    return m_sum;
}

void putLines(int& lineCount, SpreadGrid* grid, const platform::Rows& lines, std::initializer_list<int> numberColumns)
{
    lineCount = lines.recordCount();
    if (lineCount > 0)
        FmlPutData(grid, lines);
    // Only cells holding text are rewritten, so an empty number cell stays empty instead of
    // showing 0.
    for (int r = 1; r <= lineCount; ++r)
        for (int col : numberColumns)
            if (!grid->text(r, col).isEmpty())
                grid->setText(r, col, grid->number(r, col).normalized().toString());
}

namespace {

bool overLimit(const QString& text, int limit)
{
    // A limit of 0 or less means the column has no limit.
    if (limit <= 0 || platform::big5Length(text) <= limit)
        return false;
    platform::msgBox(QStringLiteral("最多只可輸入%1個字!").arg(limit), platform::MsgButtons::Ok,
                     platform::MsgIcon::Exclamation, QStringLiteral("訊息"));
    return true;
}

void refuseNumber(const QString& message)
{
    platform::msgBox(message, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation, QStringLiteral("錯誤"));
}

} // namespace

bool cutToLimit(SpreadGrid* grid, int row, int col, const QString& text, int limit)
{
    if (limit <= 0 || platform::big5Length(text) <= limit)
        return false;
    // The cut text is written before the message box opens; overLimit repeats the length test only
    // to show the message.
    grid->setText(row, col, platform::LeftBytes(text, limit));
    overLimit(text, limit);
    return true;
}

std::optional<platform::Decimal> typedNumber(const QString& text, int limit, int places, const QString& heading)
{
    if (overLimit(text, limit))
        return std::nullopt;
    if (text.trimmed().isEmpty())
        return platform::Decimal();
    const std::optional<platform::Decimal> value = platform::Decimal::parse(text);
    // The range is checked on the rounded value, since that is the value returned and stored.
    if (!value || !platform::inStoredRange(value->rounded(places))) {
        refuseNumber(platform::storedRangeMessage(heading));
        return std::nullopt;
    }
    return value->rounded(places).normalized();
}

bool enterLineFactor(SpreadGrid* grid, int row, int col, const QString& text, int limit, int places,
                     const LineAmountColumns& line)
{
    const std::optional<platform::Decimal> value = typedNumber(text, limit, places, grid->colHeading(col));
    if (!value)
        return false;
    // The factor being typed comes from the text, the other from the grid. Example: typing 3 into
    // the quantity of a line priced 12.4 gives 37.2, an amount of 37.
    const platform::Decimal quantity = col == line.quantity ? *value : grid->number(row, line.quantity);
    const platform::Decimal price = col == line.price ? *value : grid->number(row, line.price);
    const platform::Decimal amount = (quantity * price).rounded(0);
    if (!platform::inStoredRange(amount)) {
        refuseNumber(platform::storedRangeMessage(grid->colHeading(line.amount)));
        return false;
    }
    // Both cells are written only after both checks pass, so neither holds a half-applied entry.
    grid->setText(row, col, platform::shortest(*value));
    grid->setText(row, line.amount, platform::shortest(amount));
    return true;
}

void followLineAmount(SpreadGrid* grid, int row, const LineAmountColumns& line)
{
    const platform::Decimal amount = (grid->number(row, line.quantity) * grid->number(row, line.price)).rounded(0);
    grid->setText(row, line.amount, platform::shortest(amount));
    if (!platform::inStoredRange(amount))
        refuseNumber(platform::storedRangeMessage(grid->colHeading(line.amount)));
}

bool lineNumbersStorable(SpreadGrid* grid, int lineCount, std::initializer_list<int> columns)
{
    for (int r = 1; r <= lineCount; ++r) {
        for (int col : columns) {
            const QString text = grid->text(r, col).trimmed();
            if (text.isEmpty())
                continue;
            const std::optional<platform::Decimal> value = platform::Decimal::parse(text);
            if (value && platform::inStoredRange(*value))
                continue;
            grid->setFocus();
            grid->setActiveCell(r, col);
            refuseNumber(QStringLiteral("第%1列").arg(r) + platform::storedRangeMessage(grid->colHeading(col)));
            return false;
        }
    }
    return true;
}

bool storable(const platform::Decimal& value, const QString& caption)
{
    if (platform::inStoredRange(value))
        return true;
    refuseNumber(platform::storedRangeMessage(caption));
    return false;
}

int lineColumnBytes(std::span<const LineColumn> columns, int col)
{
    return col >= 1 && col <= int(columns.size()) ? columns[col - 1].bytes : 0;
}

void countLines(int& lineCount, SpreadGrid* grid, QPushButton* deleteLine)
{
    FmlCountRow(lineCount, grid);
    FmlEnableIfInRows(lineCount, grid, deleteLine);
}

bool deleteActiveLine(int& lineCount, SpreadGrid* grid, QPushButton* deleteLine)
{
    // A row below the lines in use, or an empty grid, has nothing to delete; the count and the key
    // stay as they are.
    if (grid->row() > lineCount || lineCount == 0)
        return false;
    FmlDeleteRow(grid, 0);
    --lineCount;
    FmlEnableIfInRows(lineCount, grid, deleteLine);
    return true;
}

int showUnitList(SpreadGrid* grid, int dropDownId, const platform::Rows& phrases)
{
    // The id FmlFillDropDown returns is the one shown and returned, so callers keep it in place of
    // the id they passed.
    const int id = FmlFillDropDown(QString(), QStringLiteral("C-單位"), grid, dropDownId, phrases);
    FmlShowDropDown(id, grid);
    return id;
}

bool takeDropDownPick(SpreadGrid* grid, int id)
{
    platform::GridDropDown* list = grid->dropDown(id);
    if (!list || list->selectedIndex() < 0)
        return false;
    grid->setActiveText(list->itemText(list->selectedIndex()));
    return true;
}

// ---- the shared line editing ----

const LineColumn& LineEditor::column(int col) const
{
    // Columns outside the table get this empty rule: no byte limit, any key, kind Text and no
    // lookup.
    static const LineColumn none{"", 0, 0};
    return col >= 1 && col <= int(m_columns.size()) ? m_columns[col - 1] : none;
}

void LineEditor::attach(const LineGrid& lines, QObject* context, const platform::Rows* phrases)
{
    m_lines = lines;
    m_phrases = phrases;
    SpreadGrid* grid = lines.grid;
    // Every grid signal goes through the editor; arguments it does not use, such as keyDown's
    // second one and startEdit's cancel flag, are dropped.
    QObject::connect(grid, &SpreadGrid::keyPress, context, [this](int& key) { keyPress(key); });
    QObject::connect(grid, &SpreadGrid::keyDown, context, [this](int& key, int) { keyDown(key); });
    QObject::connect(grid, &SpreadGrid::startEdit, context, [this](QString& text, bool&) { startEdit(text); });
    QObject::connect(grid, &SpreadGrid::endEdit, context, [this](QString& text, bool& cancel) { endEdit(text, cancel); });
    QObject::connect(grid, &SpreadGrid::activeCellChanged, context, [this] { enterCell(); });
    QObject::connect(grid, &SpreadGrid::dropDownPicked, context, [this](int id) { takePick(id); });
    QObject::connect(lines.deleteLine, &QPushButton::clicked, context, [this] { deleteLine(); });
    QObject::connect(lines.lookupLine, &QPushButton::clicked, context, [this] {
        m_lines.grid->setFocus();
        // 120 is the code lookup answers to, so the side key acts as that key pressed in the grid,
        // passing editable and the form's keyDown first.
        int key = 120;
        keyDown(key);
    });
}

void LineEditor::keyPress(int& key)
{
    SpreadGrid* grid = m_lines.grid;
    if (!editable()) {
        key = 0;
        return;
    }
    // A key passes approves skips the previous-row test and the column's filter.
    if (on.passes && on.passes(key))
        return;
    if (!FmlPrevRowFilled(grid)) {
        key = 0;
        platform::msgBox(QStringLiteral("前一列資料尚未輸入!"), platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         QStringLiteral("警告"));
        return;
    }
    const int keys = column(grid->col()).keys;
    // Example: a kNoKeys column keeps only 13 and zeroes every other key; a column with keys 0
    // lets every key through unchanged.
    if (keys == kUpperKeys)
        key = UpperKey(key);
    else if (keys == kNoKeys)
        key = key == 13 ? key : 0;
    else if (keys > 0)
        key = FilterKey(key, keys);
}

void LineEditor::keyDown(int& key)
{
    if (!editable()) {
        key = 0;
        return;
    }
    // The form's keyDown runs first and may set the code to 0, which then stops lookup.
    if (on.keyDown)
        on.keyDown(key);
    lookup(key);
}

void LineEditor::startEdit(QString& text)
{
    SpreadGrid* grid = m_lines.grid;
    if (column(grid->col()).continued && text.isEmpty()) // typing began it: the typed text goes after the cell's
        text = grid->text(grid->row(), grid->col());
}

void LineEditor::endEdit(QString& text, bool& cancel)
{
    SpreadGrid* grid = m_lines.grid;
    grid->discardEditCommit(); // the cell is written here, by its column's rule
    // The edited cell is the one the grid reports when it reports one (non-zero), else the active
    // cell.
    const int row = grid->editRow() ? grid->editRow() : grid->row();
    const int col = grid->editCol() ? grid->editCol() : grid->col();
    const LineColumn& c = column(col);
    switch (c.kind) {
    case LineKind::Quantity:
    case LineKind::Price:
        // A number that cannot be read or stored is refused: the line keeps what it held.
        enterLineFactor(grid, row, col, text, c.bytes, c.places, m_amount);
        break;
    case LineKind::Amount:
        if (const auto amount = typedNumber(text, c.bytes, 0, grid->colHeading(col)))
            grid->setText(row, col, platform::shortest(*amount));
        break;
    case LineKind::Own:
        on.own(row, col, text);
        break;
    default:
        if (cutToLimit(grid, row, col, text, c.bytes))
            break; // the cell holds the text cut to its limit
        // Text cells are written as typed without a lookup; Code and Fetched cells go through
        // find, and when it succeeds the cell holds what the fill put there, not the typed text.
        if (c.kind == LineKind::Text || !find(row, col, text)) {
            if (c.kind == LineKind::Code)
                cancel = true; // nothing found: the cell keeps what it held
            else
                grid->setText(row, col, text);
        }
        break;
    }
    // Focus returns to the grid in every case, including after a refusal's message box.
    grid->setFocus();
    // A cancelled edit changes no line, so the count and the form's hooks are skipped.
    if (cancel)
        return;
    count();
    if (on.edited)
        on.edited(row);
    if (on.changed)
        on.changed();
}

void LineEditor::lookup(int& key)
{
    SpreadGrid* grid = m_lines.grid;
    // Only the F9 code acts, and only where the previous row is filled; any other key is left for
    // the grid, and F9 is consumed.
    if (key != 120 || !FmlPrevRowFilled(grid))
        return;
    key = 0;
    const int row = grid->row();
    const int col = grid->col();
    const LineColumn& c = column(col);
    bool placed = false;
    if (c.lookup == LineLookup::Phrase) {
        const QString phrase = on.phrase(QString::fromUtf8(c.phrases));
        if (!phrase.isEmpty()) {
            grid->setActiveText(phrase);
            placed = true;
        }
    } else if (c.lookup == LineLookup::Form) {
        placed = pickInto(row, col);
    }
    // Nothing placed: the count, the changed hook and the active cell stay as they were.
    if (!placed)
        return;
    count();
    if (on.changed)
        on.changed();
    // Example: a pick in column 2 whose lookupMovesTo is 0 moves the active cell to column 3.
    grid->setActiveCell(row, c.lookupMovesTo ? c.lookupMovesTo : col + 1);
}

bool LineEditor::find(int row, int col, const QString& text)
{
    if (on.find)
        return on.find(row, col, text);
    on.fetch(text);
    // LookupText(0) empty after fetch means nothing was found, so the form's pick opens seeded
    // with the typed text; fill then decides whether the line got a row.
    if (LookupText(0).isEmpty() && on.pick)
        on.pick(text);
    return fill(row);
}

bool LineEditor::pickInto(int row, int col)
{
    if (on.lookup)
        return on.lookup(row, col);
    on.pick(m_lines.grid->activeText());
    return fill(row);
}

bool LineEditor::fill(int row)
{
    // The price text is taken before on.fill so a change the fill makes can be seen. Example: a
    // price of 10 replaced by 12 recomputes the amount as quantity × 12; a fill leaving 10 keeps a
    // typed amount.
    const QString price = m_lines.grid->text(row, m_amount.price);
    if (!on.fill(row))
        return false;
    // A price the lookup brought takes the line's amount with it (a typed amount stands otherwise).
    if (m_lines.grid->text(row, m_amount.price) != price)
        followLineAmount(m_lines.grid, row, m_amount);
    return true;
}

void LineEditor::enterCell()
{
    // A form's cellEntered replaces all of the following, including the delete key's update.
    if (on.cellEntered) {
        on.cellEntered();
        return;
    }
    SpreadGrid* grid = m_lines.grid;
    // The drop-down, found by the grid's own object name, is hidden and the lookup key disabled on
    // every cell move, so neither carries over from the previous cell.
    m_dropDownId = grid->findDropDown(grid->objectName());
    if (platform::GridDropDown* list = grid->dropDown(m_dropDownId))
        list->setShown(false);
    m_lines.lookupLine->setEnabled(false);
    if (FmlPrevRowFilled(grid)) {
        const LineColumn& c = column(grid->col());
        // The unit list comes first: a column with one never enables the lookup key.
        if (c.unitList)
            m_dropDownId = showUnitList(grid, m_dropDownId, *m_phrases);
        else if (c.lookup != LineLookup::None)
            m_lines.lookupLine->setEnabled(true);
    }
    FmlEnableIfInRows(m_lineCount, grid, m_lines.deleteLine);
}

void LineEditor::takePick(int id)
{
    if (!takeDropDownPick(m_lines.grid, id))
        return;
    count();
    if (on.changed)
        on.changed();
}

void LineEditor::deleteLine()
{
    // editable is checked first, so a form whose lines take no changes never deletes; focus goes
    // back to the grid only after a delete.
    if (!editable() || !deleteActiveLine(m_lineCount, m_lines.grid, m_lines.deleteLine))
        return;
    if (on.changed)
        on.changed();
    m_lines.grid->setFocus();
}

void LineEditor::count()
{
    countLines(m_lineCount, m_lines.grid, m_lines.deleteLine);
}

} // namespace core
