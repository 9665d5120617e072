// The order-cost grid fml明細: one cost line per row, eight columns. Lines are typed one after
// another by the rules of the column table (core::LineEditor: byte limits, quantities to two
// decimals, unit prices to three, amounts and the line amount whole, the unit list, F9, 明細刪除).
// The cost lines' own: an item found in the vendor price list fills the line, a vendor is found by
// code or short name or picked, a line's payment date has seven digits of a real day and starts as
// the order's, Delete in a vendor column clears the vendor, and the totals follow every change.
#include "orders/OrderCostForm.h"

#include "core/Fml.h"
#include "core/frame/LineGrid.h"
#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/Fetch.h"
#include "lookups/PartyLookups.h"
#include "lookups/PhraseLookup.h"
#include "lookups/PricedItemLookup.h"
#include "platform/Big5.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SpreadGrid.h"

#include <QLineEdit>
#include <QPushButton>

using namespace platform;

namespace orders {

namespace {

constexpr int kColItem = 1, kColVendor = 2, kColVendorName = 3, kColPayDate = 8;

using core::LineKind;
using core::LineLookup;

// The grid's columns and the rules of their edits: the item from the vendor price list, the vendor
// by code or short name, the line's payment date by the form's own rule.
const core::LineColumn kColumns[] = {
    {.heading = "製作項目", .bytes = 50, .width = 30, .kind = LineKind::Fetched, .continued = true,
     .lookup = LineLookup::Form},
    {.heading = "廠商代號", .bytes = 10, .width = 10, .kind = LineKind::Fetched, .keys = core::kUpperKeys,
     .lookup = LineLookup::Form},
    {.heading = "廠商簡稱", .bytes = 20, .width = 14, .kind = LineKind::Fetched, .keys = core::kNoKeys},
    {.heading = "數量", .bytes = 10, .width = 9, .right = true, .kind = LineKind::Quantity, .places = 2, .keys = 3},
    {.heading = "單位", .bytes = 4, .width = 6, .lookup = LineLookup::Phrase, .phrases = "C-單位", .unitList = true},
    {.heading = "單價", .bytes = 10, .width = 9, .right = true, .kind = LineKind::Price, .places = 3, .keys = 3},
    // a line amount with decimals is rounded when its edit ends
    {.heading = "小計", .bytes = 10, .width = 10, .right = true, .kind = LineKind::Amount, .keys = 3},
    {.heading = "付款日期", .bytes = 7, .width = 9, .kind = LineKind::Own, .keys = 1},
};

// 小計 = 數量 x 單價, whole.
constexpr core::LineAmountColumns kLineAmount{4, 6, 7};

void tooLong(const QString& text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
}

} // namespace

void OrderCostForm::buildGrid()
{
    m_grid = new SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("fml明細"));
    core::defineLineColumns(m_grid, kColumns);
    FmlSetRowHeight(400, m_grid);
    FmlClear(m_grid);
    m_lines = std::make_unique<core::LineEditor>(kColumns, kLineAmount, m_lineCount);
    connect(m_grid, &SpreadGrid::recalculated, this, [this] {
        if (!m_loading && m_sum)
            RecalcOrderCost();
    });
}

// The grid's shared editing, with the cost lines' own lookups, once the side keys are built.
void OrderCostForm::attachLines()
{
    m_lines->on.keyDown = [this](int& key) {
        // Delete in a vendor column clears the vendor.
        const int col = m_grid->col();
        if (key == 46 && FmlPrevRowFilled(m_grid) && (col == kColVendor || col == kColVendorName)) {
            key = 0;
            m_grid->setText(m_grid->row(), kColVendor, QString());
            m_grid->setText(m_grid->row(), kColVendorName, QString());
        }
    };
    m_lines->on.find = [this](int row, int col, const QString& text) {
        if (col == kColItem) {
            FetchVendorPrice(text);
            if (LookupText(0).isEmpty())
                return false;
            placeVendorPrice(row);
            return true;
        }
        FetchVendor(text.trimmed());
        if (LookupText(0).isEmpty()) {
            LookupSeed = text;
            lookups::showModal<lookups::VendorLookup>(this);
        }
        return placeVendor(row);
    };
    m_lines->on.lookup = [this](int row, int col) {
        if (col == kColVendor) {
            LookupSeed = m_grid->activeText();
            lookups::showModal<lookups::VendorLookup>(this);
            return placeVendor(row);
        }
        FilterKind = QStringLiteral("廠商");
        LookupPartyFilter = m_grid->text(row, kColVendorName).trimmed();
        LookupSeed = m_grid->activeText();
        lookups::showModal<lookups::PricedItemLookup>(this);
        FilterKind.clear();
        if (LookupText(0).isEmpty())
            return false;
        placeVendorPrice(row);
        m_grid->setText(row, kColPayDate, m_payDate->text());
        return true;
    };
    m_lines->on.phrase = [this](const QString& category) { return lookups::pickPhrase(this, category); };
    m_lines->on.own = [this](int row, int col, const QString& text) { enterPayDate(row, col, text); };
    m_lines->on.edited = [this](int row) {
        if (m_grid->text(row, kColPayDate).trimmed().isEmpty())
            m_grid->setText(row, kColPayDate, m_payDate->text());
    };
    m_lines->on.changed = [this] { RecalcOrderCost(); };
    m_lines->attach(core::LineGrid{m_grid, m_deleteLine, m_lineLookup}, this, &m_phrases);
}

// Item, vendor code, item name ... of the vendor price-list item in LookupResult.
void OrderCostForm::placeVendorPrice(int row)
{
    m_grid->setText(row, 1, LookupText(1));
    if (!LookupText(4).isEmpty()) {
        m_grid->setText(row, 2, LookupText(4));
        m_grid->setText(row, 3, LookupText(5));
    }
    m_grid->setText(row, 5, LookupText(3));
    m_grid->setText(row, 6, LookupText(2));
}

// The vendor found or picked (LookupResult) into the line; false when there is none.
bool OrderCostForm::placeVendor(int row)
{
    return core::placeLookupResult(m_grid, row, {{kColVendor, 0}, {kColVendorName, 1}});
}

// A line's payment date: seven digits (a leading zero added) of a real day.
void OrderCostForm::enterPayDate(int row, int col, const QString& text)
{
    QString date = text;
    PadZeros(date, 7);
    if (CheckRocDate(date) != 0) {
        m_grid->setText(row, col, text);
        msgBox(QStringLiteral("確認日期輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("付款日期輸入錯誤"));
    } else if (big5Length(date) > 7) {
        m_grid->setText(row, col, LeftBytes(date, 7));
        tooLong(QStringLiteral("最多只可輸入7個字元!"));
    } else {
        m_grid->setText(row, col, date);
    }
}

} // namespace orders
