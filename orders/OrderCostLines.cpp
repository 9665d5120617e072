// The order-cost grid fml明細: one cost line per row, eight columns found by their headings. Lines
// are typed one after another; each column has its byte limit and its normalisation (quantities to
// two decimals, unit prices to three, amounts and the line amount whole, dates of seven digits); an
// item found in the vendor price list fills the line, a vendor is found by code or short name or
// picked, the unit column offers the unit phrases, F9 (or 輔助(F9)) opens the column's lookup,
// Delete in a vendor column clears the vendor, 明細刪除 removes the line, and the totals follow
// every change.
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

const QString kItem = QStringLiteral("製作項目");
const QString kVendor = QStringLiteral("廠商代號");
const QString kVendorName = QStringLiteral("廠商簡稱");
const QString kQuantity = QStringLiteral("數量");
const QString kUnit = QStringLiteral("單位");
const QString kPrice = QStringLiteral("單價");
const QString kAmount = QStringLiteral("小計");
const QString kPayDate = QStringLiteral("付款日期");

struct Column {
    QString heading;
    int maxBytes;
    double width;
    bool number;
};

const Column kColumns[] = {
    {kItem, 50, 30, false},    {kVendor, 10, 10, false}, {kVendorName, 20, 14, false}, {kQuantity, 10, 9, true},
    {kUnit, 4, 6, false},      {kPrice, 10, 9, true},    {kAmount, 10, 10, true},      {kPayDate, 7, 9, false},
};

int limitOf(const QString& heading)
{
    for (const Column& c : kColumns)
        if (c.heading == heading)
            return c.maxBytes;
    return 0;
}

void tooLong(const QString& text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
}

} // namespace

void OrderCostForm::buildGrid()
{
    m_grid = new SpreadGrid(this);
    m_grid->setObjectName(QStringLiteral("fml明細"));
    m_grid->setMaxCol(8);
    for (int col = 1; col <= 8; ++col) {
        const Column& c = kColumns[col - 1];
        m_grid->defineCol(col, c.heading, c.width, QString(),
                          c.number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    FmlSetRowHeight(400, m_grid);
    FmlClear(m_grid);
    connect(m_grid, &SpreadGrid::keyPress, this, [this](int& key) { gridKeyPress(key); });
    connect(m_grid, &SpreadGrid::keyDown, this, [this](int& key, int shift) { gridKeyDown(key, shift); });
    connect(m_grid, &SpreadGrid::startEdit, this, [this](QString& text, bool& cancel) { startCellEdit(text, cancel); });
    connect(m_grid, &SpreadGrid::endEdit, this, [this](QString& text, bool& cancel) { endCellEdit(text, cancel); });
    connect(m_grid, &SpreadGrid::activeCellChanged, this, [this] { enterCell(); });
    connect(m_grid, &SpreadGrid::dropDownPicked, this, [this](int id) { takePick(id); });
    connect(m_grid, &SpreadGrid::recalculated, this, [this] {
        if (!m_loading && m_sum)
            RecalcOrderCost();
    });
}

void OrderCostForm::gridKeyPress(int& key)
{
    if (!FmlPrevRowFilled(m_grid)) {
        key = 0;
        msgBox(QStringLiteral("前一列資料尚未輸入!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("警告"));
        return;
    }
    const QString heading = m_grid->colHeading(m_grid->col());
    if (heading == kVendor)
        key = UpperKey(key);
    else if (heading == kQuantity || heading == kPrice || heading == kAmount)
        key = FilterKey(key, 3); // a line amount with decimals is rounded when its edit ends
    else if (heading == kPayDate)
        key = FilterKey(key, 1);
    else if (heading == kVendorName && key != 13)
        key = 0; // the short name comes from the vendor
}

void OrderCostForm::gridKeyDown(int& key, int)
{
    if (key == 120) {
        lineLookup(key);
    } else if (key == 46 && FmlPrevRowFilled(m_grid)) {
        const QString heading = m_grid->colHeading(m_grid->col());
        if (heading == kVendor || heading == kVendorName) {
            key = 0;
            const int row = m_grid->row();
            m_grid->setText(row, 2, QString());
            m_grid->setText(row, 3, QString());
        }
    }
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

// F9: the vendor's price list, the vendors, the unit phrases.
void OrderCostForm::lineLookup(int& key)
{
    if (key != 120 || !FmlPrevRowFilled(m_grid))
        return;
    key = 0;
    const QString heading = m_grid->colHeading(m_grid->col());
    const int row = m_grid->row();
    bool placed = false;
    if (heading == kItem) {
        FilterKind = QStringLiteral("廠商");
        LookupPartyFilter = m_grid->text(row, 3).trimmed();
        LookupSeed = m_grid->activeText();
        lookups::showModal<lookups::PricedItemLookup>(this);
        FilterKind.clear();
        if (!LookupText(0).isEmpty()) {
            placeVendorPrice(row);
            m_grid->setText(row, 8, m_payDate->text());
            placed = true;
        }
    } else if (heading == kVendor) {
        LookupSeed = m_grid->activeText();
        lookups::showModal<lookups::VendorLookup>(this);
        if (!LookupText(0).isEmpty()) {
            m_grid->setText(row, 2, LookupText(0));
            m_grid->setText(row, 3, LookupText(1));
            placed = true;
        }
    } else if (heading == kUnit) {
        LookupSeed = QStringLiteral("C-單位");
        lookups::showModal<lookups::PhraseLookup>(this);
        if (!LookupText(1).isEmpty()) {
            m_grid->setActiveText(LookupText(1));
            placed = true;
        }
    }
    if (!placed)
        return;
    core::countLines(m_lineCount, m_grid, m_deleteLine);
    m_grid->moveRight();
}

void OrderCostForm::startCellEdit(QString& text, bool&)
{
    if (m_grid->colHeading(m_grid->col()) == kItem && text.isEmpty())
        text = m_grid->text(m_grid->row(), m_grid->col());
}

// The end of a cell's edit: the cell is written by the column's rule.
void OrderCostForm::endCellEdit(QString& text, bool&)
{
    const int row = m_grid->editRow() ? m_grid->editRow() : m_grid->row();
    const int col = m_grid->editCol() ? m_grid->editCol() : m_grid->col();
    const QString heading = m_grid->colHeading(col);
    m_grid->discardEditCommit();
    const int limit = limitOf(heading);
    if (heading != kPayDate && limit > 0 && big5Length(text) > limit) {
        m_grid->setText(row, col, LeftBytes(text, limit));
        tooLong(QStringLiteral("最多只可輸入%1個字!").arg(limit));
    } else if (heading == kItem) {
        FetchVendorPrice(text);
        if (!LookupText(0).isEmpty())
            placeVendorPrice(row);
        else
            m_grid->setText(row, col, text);
    } else if (heading == kVendor || heading == kVendorName) {
        FetchVendor(text.trimmed());
        if (LookupText(0).isEmpty()) {
            LookupSeed = text;
            lookups::showModal<lookups::VendorLookup>(this);
        }
        if (!LookupText(0).isEmpty()) {
            m_grid->setText(row, 2, LookupText(0));
            m_grid->setText(row, 3, LookupText(1));
        } else {
            m_grid->setText(row, col, text);
        }
    } else if (heading == kQuantity || heading == kPrice) {
        m_grid->setText(row, col, Val(text).rounded(heading == kQuantity ? 2 : 3).normalized().toString());
        lineAmount(row);
    } else if (heading == kAmount) {
        m_grid->setText(row, col, Val(text).rounded(0).toString());
    } else if (heading == kPayDate) {
        QString date = text;
        PadZeros(date, 7);
        if (CheckRocDate(date) != 0) {
            m_grid->setText(row, col, text);
            msgBox(QStringLiteral("確認日期輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation,
                   QStringLiteral("付款日期輸入錯誤"));
        } else if (big5Length(date) > limit) {
            m_grid->setText(row, col, LeftBytes(date, limit));
            tooLong(QStringLiteral("最多只可輸入7個字元!"));
        } else {
            m_grid->setText(row, col, date);
        }
    } else {
        m_grid->setText(row, col, text);
    }
    afterLineChange(row);
}

// 小計 = 數量 x 單價, whole.
void OrderCostForm::lineAmount(int row)
{
    m_grid->setText(row, 7, (m_grid->number(row, 4) * m_grid->number(row, 6)).rounded(0).toString());
}

void OrderCostForm::afterLineChange(int row)
{
    m_grid->setFocus();
    core::countLines(m_lineCount, m_grid, m_deleteLine);
    if (m_grid->text(row, 8).trimmed().isEmpty())
        m_grid->setText(row, 8, m_payDate->text());
}

void OrderCostForm::enterCell()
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
        if (heading == kItem || heading == kVendor) {
            FmlEnableIfPrevRowFilled(m_lineLookup, m_grid);
        } else if (heading == kUnit) {
            m_dropDownId = core::showUnitList(m_grid, m_dropDownId, m_phrases);
        }
    }
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
}

void OrderCostForm::takePick(int id)
{
    if (core::takeDropDownPick(m_grid, id))
        core::countLines(m_lineCount, m_grid, m_deleteLine);
}

void OrderCostForm::deleteLine()
{
    if (!core::deleteActiveLine(m_lineCount, m_grid, m_deleteLine))
        return;
    RecalcOrderCost();
    m_grid->setFocus();
}

} // namespace orders
