/*
 * Lets a form pick an item from the customer or the vendor price list, narrowed by party and by
 * item. Each load sets vendor mode from FilterKind and relabels the party box; the first
 * activation then seeds the two boxes and queries. scmd確定 or Enter in the item box queries again
 * with the trimmed boxes, and the party button fills the party box through the lookup that matches
 * the mode.
 */
#include "lookups/PricedItemLookup.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/PartyLookups.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace lookups {

// The dialog moves to the right edge as soon as more than one window is loaded, and double clicks
// do not pick.
PricedItemLookup::PricedItemLookup(QWidget* parent)
    : LookupDialog({.objectName = "frm品名輔助視窗",
                    .caption = QStringLiteral("品名輔助視窗"),
                    .errorTitle = QStringLiteral("取得所有品名資料錯誤"),
                    .widthTwips = 8900,
                    .heightTwips = 6660,
                    .columns = {{1400}, {3200}, {700, true}, {500}, {0}, {950}, {1500}},
                    .moveWhenMoreThan = 1,
                    .doubleClickPicks = false},
                   parent)
{
    m_partyLabel = addLabel("lbl客戶", QStringLiteral("客戶："));
    m_party = addBox("txt客戶", 20, pixels(1800));
    SetUpperFilter(m_party);
    m_partyButton = addPictureButton("scmd客戶");
    addLabel("lbl篩選", QStringLiteral("篩選代號或品名："));
    m_item = addBox("txt篩選", 0, 0);
    m_ok = addButton("scmd確定", QStringLiteral("確定"));
    connect(m_ok, &QPushButton::clicked, this, &PricedItemLookup::requery);
    connect(m_partyButton, &QToolButton::clicked, this, &PricedItemLookup::pickParty);
}

void PricedItemLookup::loaded()
{
    // This runs on every load, so each showing takes the current FilterKind; the mode also chooses
    // the table in QueryPriceList and the lookup in pickParty.
    m_vendorMode = FilterKind == QStringLiteral("廠商");
    m_partyLabel->setText(m_vendorMode ? QStringLiteral("廠商：") : QStringLiteral("客戶："));
}

void PricedItemLookup::firstActivation()
{
    m_party->setText(LookupPartyFilter);
    m_item->setText(LookupSeed);
    QueryPriceList(m_party->text(), m_item->text());
}

bool PricedItemLookup::enterInBox(QWidget* box)
{
    // Enter counts as handled in every box, so Enter in the party box runs no query.
    if (box == m_item)
        requery();
    return true;
}

void PricedItemLookup::requery()
{
    QueryPriceList(m_party->text().trimmed(), m_item->text().trimmed());
}

void PricedItemLookup::pickParty()
{
    // The current party text seeds the party lookup.
    pickPartyInto(this, m_party, m_vendorMode, m_party->text().trimmed());
}

void PricedItemLookup::QueryPriceList(const QString& party, const QString& item)
{
    const QString items = QStringLiteral(" AND (品名代號 LIKE ? OR 品名 LIKE ?) ORDER BY 品名代號");
    const QString sql =
        m_vendorMode
            ? QStringLiteral("SELECT 品名代號 AS 代號, 品名 AS 製作項目, 單價, 單位, 廠商代號, 廠商簡稱 AS 廠商, 說明 "
                             "FROM 廠商牌價資料 WHERE (廠商代號 LIKE ? OR 廠商簡稱 LIKE ?)")
            : QStringLiteral("SELECT 品名代號, 品名, 單價, 單位, 客戶代號, 客戶簡稱 AS 客戶, 說明 "
                             "FROM 客戶牌價資料 WHERE (客戶代號 LIKE ? OR 客戶簡稱 LIKE ?)");
    const QString byParty = containing(party);
    const QString byItem = containing(item);
    // There is a single statement, so no broader query follows an empty result.
    fillList({{sql + items, {byParty, byParty, byItem, byItem}}});
}

} // namespace lookups
