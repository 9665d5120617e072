// The order's detail grid fml明細: one line per row, seven columns found by their headings. A line
// is typed cell by cell (each column with its byte limit and number format), the amount follows
// quantity x unit price, F9 (or 輔助(F9)) picks an item phrase, a unit phrase or a priced item,
// the unit column offers the unit phrases in a list, a click on the 項目 cell below the last line
// copies the line above, 明細刪除 deletes the active line, and the totals follow every change.
#include "orders/OrderForm.h"

#include "core/Fml.h"
#include "core/frame/LineGrid.h"
#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/Fetch.h"
#include "lookups/PhraseLookup.h"
#include "lookups/PricedItemLookup.h"
#include "platform/Big5.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SpreadGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;

namespace orders {

namespace {

const QString kItem = QStringLiteral("項目");
const QString kName = QStringLiteral("品名");
const QString kQuantity = QStringLiteral("數量");
const QString kUnit = QStringLiteral("單位");
const QString kPrice = QStringLiteral("單價");
const QString kAmount = QStringLiteral("金額");
const QString kLineRemark = QStringLiteral("備註");

struct Column {
    QString heading;
    int maxBytes;
    QString format;
    double width;
};

const Column kColumns[] = {
    {kItem, 20, {}, 14},         {kName, 100, {}, 48},      {kQuantity, 10, QStringLiteral("0.00"), 10},
    {kUnit, 4, {}, 6},           {kPrice, 10, QStringLiteral("0.0000"), 10},
    {kAmount, 10, QStringLiteral("0"), 10}, {kLineRemark, 50, {}, 20},
};

// 數量 x 單價 = 金額 (columns 3, 5 and 6).
constexpr core::LineAmountColumns kLineAmount{3, 5, 6};

int limitOf(const QString& heading)
{
    for (const Column& c : kColumns)
        if (c.heading == heading)
            return c.maxBytes;
    return 0;
}

} // namespace

void OrderForm::buildGrid()
{
    m_grid = new SpreadGrid;
    m_grid->setObjectName(QStringLiteral("fml明細"));
    m_grid->setMaxCol(7);
    for (int col = 1; col <= 7; ++col) {
        const Column& c = kColumns[col - 1];
        m_grid->defineCol(col, c.heading, c.width, c.format,
                          c.format.isEmpty() ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    }
    FmlSetRowHeight(400, m_grid);
    FmlClear(m_grid);
    connect(m_grid, &SpreadGrid::keyPress, this, [this](int& key) { gridKeyPress(key); });
    connect(m_grid, &SpreadGrid::keyDown, this, [this](int& key, int shift) { gridKeyDown(key, shift); });
    connect(m_grid, &SpreadGrid::startEdit, this, [this](QString& text, bool& cancel) { startCellEdit(text, cancel); });
    connect(m_grid, &SpreadGrid::endEdit, this, [this](QString& text, bool& cancel) { endCellEdit(text, cancel); });
    connect(m_grid, &SpreadGrid::activeCellChanged, this, [this] { enterCell(); });
    connect(m_grid, &SpreadGrid::dropDownPicked, this, [this](int id) { takePick(id); });
    connect(m_grid, &SpreadGrid::cellClicked, this, [this](int row, int col) { copyPreviousLine(row, col); });
    connect(m_grid, &SpreadGrid::recalculated, this, [this] {
        if (!m_loading)
            recalcTotals();
    });
}

// Keys typed into the grid: lines are entered one after another, 單價 takes digits and ".",
// 金額 digits.
void OrderForm::gridKeyPress(int& key)
{
    if (!FmlPrevRowFilled(m_grid)) {
        key = 0;
        msgBox(QStringLiteral("前一列資料尚未輸入!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告"));
        return;
    }
    const QString heading = m_grid->colHeading(m_grid->col());
    if (heading == kPrice)
        key = FilterKey(key, 3);
    else if (heading == kAmount)
        key = FilterKey(key, 1);
}

void OrderForm::gridKeyDown(int& key, int)
{
    if (key == 120)
        lineLookup(key);
}

// F9: the item or unit phrase, or the priced item of the customer's price list.
void OrderForm::lineLookup(int& key)
{
    if (key != 120 || !FmlPrevRowFilled(m_grid))
        return;
    key = 0;
    const QString heading = m_grid->colHeading(m_grid->col());
    const int row = m_grid->row();
    bool placed = false;
    if (heading == kItem || heading == kUnit) {
        LookupSeed = heading == kItem ? QStringLiteral("B-項目") : QStringLiteral("C-單位");
        lookups::showModal<lookups::PhraseLookup>(this);
        if (!LookupText(1).isEmpty()) {
            m_grid->setActiveText(LookupText(1));
            placed = true;
        }
    } else if (heading == kName) {
        LookupPartyFilter = nameLabel(QStringLiteral("客戶代號"))->text().trimmed();
        LookupSeed = m_grid->activeText();
        FilterKind.clear(); // the customer price list
        lookups::showModal<lookups::PricedItemLookup>(this);
        if (!LookupText(1).isEmpty()) {
            m_grid->setText(row, 2, LookupText(1));
            m_grid->setText(row, 4, LookupText(3));
            m_grid->setText(row, 5, LookupText(2));
            core::followLineAmount(m_grid, row, kLineAmount);
            placed = true;
        }
    }
    if (!placed)
        return;
    afterLineChange();
    m_grid->moveRight();
}

void OrderForm::startCellEdit(QString& text, bool&)
{
    const QString heading = m_grid->colHeading(m_grid->col());
    if (heading == kItem || heading == kName || heading == kLineRemark)
        if (text.isEmpty()) // typing began it: the typed text goes after the cell's text
            text = m_grid->text(m_grid->row(), m_grid->col());
}

// The end of a cell's edit: the cell is written by the column's rule, never as typed by itself.
void OrderForm::endCellEdit(QString& text, bool&)
{
    const int row = m_grid->editRow() ? m_grid->editRow() : m_grid->row();
    const int col = m_grid->editCol() ? m_grid->editCol() : m_grid->col();
    const QString heading = m_grid->colHeading(col);
    m_grid->discardEditCommit();
    const int limit = limitOf(heading);
    if (heading == kQuantity || heading == kPrice) {
        // A number that cannot be read or stored is refused: the line keeps what it held.
        core::enterLineFactor(m_grid, row, col, text, limit, heading == kQuantity ? 2 : 4, kLineAmount);
    } else if (heading == kAmount) {
        if (const auto amount = core::typedNumber(text, limit, 0, heading))
            m_grid->setText(row, col, shortest(*amount));
    } else if (core::cutToLimit(m_grid, row, col, text, limit)) {
        // the cell holds the text cut to its limit
    } else if (heading == kName) {
        // Priced from the order's customer's list only, as F9 offers it.
        const bool customer = !nameLabel(QStringLiteral("客戶代號"))->text().trimmed().isEmpty();
        FetchCustomerPriceOf(customer ? fieldText(QStringLiteral("客戶代號")).trimmed() : QString(), text);
        if (!LookupText(0).isEmpty()) {
            m_grid->setText(row, 2, LookupText(1));
            m_grid->setText(row, 4, LookupText(3));
            m_grid->setText(row, 5, LookupText(2));
            core::followLineAmount(m_grid, row, kLineAmount);
        } else {
            m_grid->setText(row, col, text);
        }
    } else {
        m_grid->setText(row, col, text);
    }
    m_grid->setFocus();
    afterLineChange();
}

// A value placed in a row below the lines makes it a line; the delete button follows the row.
void OrderForm::afterLineChange()
{
    core::countLines(m_lineCount, m_grid, m_deleteLine);
    recalcTotals();
}

void OrderForm::enterCell()
{
    if (m_dropDownId != 0) {
        if (GridDropDown* list = m_grid->dropDown(m_dropDownId))
            list->setShown(false);
        else
            m_dropDownId = 0;
    }
    m_lineLookup->setEnabled(false);
    if (FmlPrevRowFilled(m_grid)) {
        const QString heading = m_grid->colHeading(m_grid->col());
        if (heading == kItem || heading == kName) {
            FmlEnableIfPrevRowFilled(m_lineLookup, m_grid);
        } else if (heading == kUnit) {
            m_dropDownId = core::showUnitList(m_grid, m_dropDownId, m_phrases);
        }
    }
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
}

void OrderForm::takePick(int id)
{
    if (!core::takeDropDownPick(m_grid, id))
        return;
    afterLineChange();
}

// A click on the 項目 cell of the first row below the lines copies the line above into it.
void OrderForm::copyPreviousLine(int row, int col)
{
    if (m_grid->colHeading(col) == kItem && row == m_lineCount + 1 && row != 1) {
        ++m_lineCount;
        for (int c = 1; c <= 7; ++c)
            m_grid->setText(row, c, m_grid->text(row - 1, c));
    }
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
}

void OrderForm::deleteLine()
{
    if (!core::deleteActiveLine(m_lineCount, m_grid, m_deleteLine))
        return;
    recalcTotals();
    m_grid->setFocus();
}

void OrderForm::recalcTotals()
{
    const Decimal sum = m_amounts.sum(m_grid, m_lineCount);
    const Decimal tax = (sum * m_taxRate).dividedBy(100, 0);
    setFieldText(QStringLiteral("合計"), sum.normalized().toString());
    setFieldText(QStringLiteral("稅額"), tax.normalized().toString());
    setFieldText(QStringLiteral("總計"), (sum + tax).normalized().toString());
}

} // namespace orders
