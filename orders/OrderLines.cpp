// The order's detail grid fml明細: one line per row, seven columns. A line is typed cell by cell by
// the rules of its column table (core::LineEditor): the amount follows quantity x unit price, F9
// (or 輔助(F9)) picks an item phrase, a unit phrase or a priced item, the unit column offers the
// unit phrases in a list, 明細刪除 deletes the active line. The order's own: the name priced from
// the customer's list, a click on the 項目 cell below the last line copies the line above, and the
// totals follow every change.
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

using core::LineKind;
using core::LineLookup;

// The grid's columns and the rules of their edits: the name is priced from the customer's list.
const core::LineColumn kColumns[] = {
    {.heading = "項目", .bytes = 20, .width = 14, .continued = true, .lookup = LineLookup::Phrase, .phrases = "B-項目"},
    {.heading = "品名", .bytes = 100, .width = 48, .kind = LineKind::Fetched, .continued = true,
     .lookup = LineLookup::Form},
    {.heading = "數量", .bytes = 10, .width = 10, .format = "0.00", .right = true, .kind = LineKind::Quantity,
     .places = 2},
    {.heading = "單位", .bytes = 4, .width = 6, .lookup = LineLookup::Phrase, .phrases = "C-單位", .unitList = true},
    {.heading = "單價", .bytes = 10, .width = 10, .format = "0.0000", .right = true, .kind = LineKind::Price,
     .places = 4, .keys = 3},
    {.heading = "金額", .bytes = 10, .width = 10, .format = "0", .right = true, .kind = LineKind::Amount, .keys = 1},
    {.heading = "備註", .bytes = 50, .width = 20, .continued = true},
};

// 數量 x 單價 = 金額 (columns 3, 5 and 6).
constexpr core::LineAmountColumns kLineAmount{3, 5, 6};

} // namespace

void OrderForm::buildGrid()
{
    m_grid = new SpreadGrid;
    m_grid->setObjectName(QStringLiteral("fml明細"));
    core::defineLineColumns(m_grid, kColumns);
    FmlSetRowHeight(400, m_grid);
    FmlClear(m_grid);
    m_lines = std::make_unique<core::LineEditor>(kColumns, kLineAmount, m_lineCount);
    connect(m_grid, &SpreadGrid::cellClicked, this, [this](int row, int col) { copyPreviousLine(row, col); });
    connect(m_grid, &SpreadGrid::recalculated, this, [this] {
        if (!m_loading)
            recalcTotals();
    });
}

// The grid's shared editing, with the order's own lookups, once the side keys are built.
void OrderForm::attachLines()
{
    m_lines->on.find = [this](int row, int, const QString& text) {
        // Priced from the order's customer's list only, as F9 offers it.
        const bool customer = !nameLabel(QStringLiteral("客戶代號"))->text().trimmed().isEmpty();
        FetchCustomerPriceOf(customer ? fieldText(QStringLiteral("客戶代號")).trimmed() : QString(), text);
        if (LookupText(0).isEmpty())
            return false;
        placePricedItem(row);
        return true;
    };
    m_lines->on.lookup = [this](int row, int) {
        LookupPartyFilter = nameLabel(QStringLiteral("客戶代號"))->text().trimmed();
        LookupSeed = m_grid->activeText();
        FilterKind.clear(); // the customer price list
        lookups::showModal<lookups::PricedItemLookup>(this);
        if (LookupText(1).isEmpty())
            return false;
        placePricedItem(row);
        return true;
    };
    m_lines->on.phrase = [this](const QString& category) { return lookups::pickPhrase(this, category); };
    m_lines->on.changed = [this] { recalcTotals(); };
    m_lines->attach(core::LineGrid{m_grid, m_deleteLine, m_lineLookup}, this, &m_phrases);
}

// The priced item in LookupResult into the line: name, unit, price and the amount after them.
void OrderForm::placePricedItem(int row)
{
    m_grid->setText(row, 2, LookupText(1));
    m_grid->setText(row, 4, LookupText(3));
    m_grid->setText(row, 5, LookupText(2));
    core::followLineAmount(m_grid, row, kLineAmount);
}

// A click on the 項目 cell of the first row below the lines copies the line above into it.
void OrderForm::copyPreviousLine(int row, int col)
{
    if (col == 1 && row == m_lineCount + 1 && row != 1) {
        ++m_lineCount;
        for (int c = 1; c <= 7; ++c)
            m_grid->setText(row, c, m_grid->text(row - 1, c));
    }
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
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
