/*
 * Lets a form pick a material from 物料資料, optionally narrowed to one vendor. The constructor builds
 * the vendor box, its picture button, the search box and scmd確定 above the list. The first
 * activation seeds both boxes and runs QueryMaterials, which hands fillList four statements so
 * that the list widens until rows appear.
 */
#include "lookups/MaterialLookup.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/PartyLookups.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace lookups {

// Of the eight columns, 成本 and 庫存 are right-aligned, and 廠商代號, at width 0, is hidden yet still
// copied into the picked row; double clicks do not pick here, only Enter or the right mouse
// button.
MaterialLookup::MaterialLookup(QWidget* parent)
    : LookupDialog({.objectName = "frm物料輔助視窗",
                    .caption = QStringLiteral("物料輔助視窗"),
                    .errorTitle = QStringLiteral("取得所有物料資料錯誤"),
                    .widthTwips = 10400,
                    .heightTwips = 6660,
                    .columns = {{1400}, {3700}, {800, true}, {800, true}, {600}, {1400}, {0}, {1000}},
                    .doubleClickPicks = false},
                   parent)
{
    addLabel("lbl廠商", QStringLiteral("廠商："));
    m_vendor = addBox("txt廠商", 20, pixels(1800));
    SetUpperFilter(m_vendor);
    m_vendorButton = addPictureButton("scmd廠商");
    addLabel("lbl篩選", QStringLiteral("篩選代號或名稱："));
    m_search = addBox("txt篩選", 0, 0);
    m_ok = addButton("scmd確定", QStringLiteral("確定"));
    // scmd確定 passes the trimmed search box, while QueryMaterials itself reads the vendor box.
    connect(m_ok, &QPushButton::clicked, this, [this] { QueryMaterials(m_search->text().trimmed()); });
    connect(m_vendorButton, &QToolButton::clicked, this, &MaterialLookup::pickVendor);
}

void MaterialLookup::firstActivation()
{
    m_search->setText(LookupSeed);
    m_vendor->setText(ExtraFilter);
    QueryMaterials(LookupSeed);
}

// A picked vendor only replaces the vendor box's text; the list is not queried again until scmd確定.
void MaterialLookup::pickVendor()
{
    // Every vendor is listed.
    pickPartyInto(this, m_vendor, true, QString());
}

void MaterialLookup::QueryMaterials(const QString& search)
{
    const QString vendor = containing(m_vendor->text().trimmed());
    const QString pattern = containing(search);
    const QString select = QStringLiteral("SELECT 物料代號, 物料名稱, 成本, 庫存, 單位, 規格, 廠商代號, 廠商簡稱 AS 廠商 "
                                          "FROM 物料資料 ");
    const QString byVendor = QStringLiteral("(廠商代號 LIKE ? OR 廠商簡稱 LIKE ?)");
    const QString bySearch = QStringLiteral("(物料代號 LIKE ? OR 物料名稱 LIKE ?)");
    const QString order = QStringLiteral(" ORDER BY 物料代號");
    // Example: vendor "A1" and search "螺絲" with no material matching both falls to the second
    // statement, which lists every material of A1 whatever the search says.
    fillList({{select + QStringLiteral("WHERE ") + byVendor + QStringLiteral(" AND ") + bySearch + order,
               {vendor, vendor, pattern, pattern}},
              {select + QStringLiteral("WHERE ") + byVendor + order, {vendor, vendor}},
              {select + QStringLiteral("WHERE ") + bySearch + order, {pattern, pattern}},
              {select + order, {}}});
}

} // namespace lookups
