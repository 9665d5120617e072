/*
 * Sets up the staff and bank lookups. Both hand their SQL to fillList. StaffLookup queries 業務資料
 * with the shared LookupSeed and renames its columns to 業務代號 and 業務名稱. BankLookup lists 銀行資料 with
 * no search at all.
 */
#include "lookups/StaffBankLookups.h"

#include "core/SharedState.h"

namespace lookups {

StaffLookup::StaffLookup(QWidget* parent)
    : LookupDialog({.objectName = "frm業務輔助視窗",
                    .caption = QStringLiteral("業務輔助視窗"),
                    .errorTitle = QStringLiteral("取得所有業務資料錯誤"),
                    .widthTwips = 3990,
                    .heightTwips = 6660,
                    .columns = {{1400}, {2000}},
                    .headingColors = false},
                   parent)
{
}

void StaffLookup::firstActivation()
{
    QueryStaff(LookupSeed);
}

void StaffLookup::QueryStaff(const QString& seed)
{
    const QString select = QStringLiteral("SELECT 業務員代號 AS 業務代號, 業務員名稱 AS 業務名稱 FROM 業務資料 ");
    // Staff with an empty or NULL 離職日期 count as current, and this condition is ANDed into both
    // queries, so neither lists staff who have left.
    const QString current = QStringLiteral("(離職日期 = '' OR 離職日期 IS NULL)");
    const QString order = QStringLiteral(" ORDER BY 業務員代號");
    const QString pattern = containing(seed);
    // The filtered query comes before the unfiltered one. The parentheses keep the OR from
    // escaping the current-staff condition.
    fillList({{select + QStringLiteral("WHERE (業務員代號 LIKE ? OR 業務員名稱 LIKE ?) AND ") + current + order,
               {pattern, pattern}},
              {select + QStringLiteral("WHERE ") + current + order, {}}});
}

BankLookup::BankLookup(QWidget* parent)
    : LookupDialog({.objectName = "frm銀行輔助視窗",
                    .caption = QStringLiteral("銀行輔助視窗"),
                    .errorTitle = QStringLiteral("取得所有銀行資料錯誤"),
                    .widthTwips = 7290,
                    .heightTwips = 6660,
                    .columns = {{0}, {2500}, {2000}, {2200}},
                    .doubleClickPicks = false},
                   parent)
{
}

void BankLookup::firstActivation()
{
    QueryBanks();
}

void BankLookup::QueryBanks()
{
    fillList({{QStringLiteral("SELECT 銀行代號, 銀行名稱, 戶名, 帳號 FROM 銀行資料 ORDER BY 銀行代號"), {}}});
}

} // namespace lookups
