/*
 * Sets up the quotation-item lookup over 報價資料 in 代號 order. QueryQuotationItems gives fillList two
 * queries: first one matching 代號 or 報價內容 against the pattern from containing(search), bound twice,
 * then the same SELECT with no WHERE.
 */
#include "lookups/QuotationItemLookup.h"

#include "core/SharedState.h"

namespace lookups {

QuotationItemLookup::QuotationItemLookup(QWidget* parent)
    : LookupDialog({.objectName = "frm報價輔助視窗",
                    .caption = QStringLiteral("報價輔助視窗"),
                    .errorTitle = QStringLiteral("取得所有報價資料錯誤"),
                    .widthTwips = 6100,
                    .heightTwips = 6660,
                    .columns = {{800}, {3000}, {1000, true}, {700}, {0}}},
                   parent)
{
}

void QuotationItemLookup::firstActivation()
{
    // Emptied before the query, so each first opening searches with an empty seed, whatever a
    // caller left in it.
    LookupSeed.clear();
    QueryQuotationItems(LookupSeed);
}

void QuotationItemLookup::QueryQuotationItems(const QString& search)
{
    const QString select = QStringLiteral("SELECT 代號, 報價內容, 單價, 單位, 備註 FROM 報價資料");
    const QString order = QStringLiteral(" ORDER BY 代號");
    const QString pattern = containing(search);
    fillList({{select + QStringLiteral(" WHERE 代號 LIKE ? OR 報價內容 LIKE ?") + order, {pattern, pattern}},
              {select + order, {}}});
}

} // namespace lookups
