#include "lookups/PartyLookups.h"

#include "core/SharedState.h"

#include <QLineEdit>

namespace lookups {

namespace {

// The twelve columns of a party row, from the customer or the vendor table.
QString partyColumns(const QString& table, const QString& party, bool qualified)
{
    const QString p = qualified ? table + u'.' : QString();
    QStringList columns;
    columns << p + party + QStringLiteral("代號 AS ") + party + QStringLiteral("代號")
            << p + party + QStringLiteral("簡稱 AS ") + party + QStringLiteral("簡稱")
            << p + QStringLiteral("電話1 AS 聯絡電話");
    for (const char* name : {"傳真號碼", "聯絡人", "發票稅率", "統一編號", "結帳日", "通訊地址", "送貨地址1",
                             "送貨地址2", "送貨地址3"}) {
        const QString n = QString::fromUtf8(name);
        columns << p + n + QStringLiteral(" AS ") + n;
    }
    return columns.join(QStringLiteral(", "));
}

// The plain lookup: code or short name containing the seed (its % and _ match as patterns), else
// every row.
std::vector<LookupDialog::Statement> plainParty(const QString& table, const QString& party, const QString& seed)
{
    const QString select = QStringLiteral("SELECT ") + partyColumns(table, party, false) + QStringLiteral(" FROM ")
                           + table;
    const QString order = QStringLiteral(" ORDER BY ") + party + QStringLiteral("代號");
    const QString pattern = containing(seed);
    return {{select + QStringLiteral(" WHERE ") + party + QStringLiteral("代號 LIKE ? OR ") + party
                 + QStringLiteral("簡稱 LIKE ?") + order,
             {pattern, pattern}},
            {select + order, {}}};
}

// The parties with an open amount in a saved query: the seed filter first, then without it; the
// open-amount condition stays in both, and each party is listed once. The codes are matched as the
// party table compares them (without regard to letter case).
std::vector<LookupDialog::Statement> openParty(const QString& table, const QString& party, const QString& openQuery,
                                               const QString& openColumn, const QString& seed)
{
    const QString t = table + u'.';
    const QString select = QStringLiteral("SELECT DISTINCT ") + partyColumns(table, party, true) + QStringLiteral(" FROM ")
                           + table + QStringLiteral(" INNER JOIN ") + openQuery + QStringLiteral(" ON ") + t + party
                           + QStringLiteral("代號 = ") + openQuery + u'.' + party + QStringLiteral("代號");
    const QString open = openQuery + u'.' + openColumn + QStringLiteral(" <> 0");
    const QString order = QStringLiteral(" ORDER BY ") + t + party + QStringLiteral("代號");
    const QString pattern = containing(seed);
    return {{select + QStringLiteral(" WHERE (") + t + party + QStringLiteral("代號 LIKE ? OR ") + t + party
                 + QStringLiteral("簡稱 LIKE ?) AND (") + open + u')' + order,
             {pattern, pattern}},
            {select + QStringLiteral(" WHERE ") + open + order, {}}};
}

// A party lookup window: twelve columns, of which the first ones are shown at these widths.
LookupDialog::Setup partyWindow(const char* objectName, const char* caption, const char* errorTitle,
                                int widthTwips, std::initializer_list<int> shown)
{
    std::vector<LookupDialog::Column> columns(12);
    int i = 0;
    for (int w : shown)
        columns[i++].twips = w;
    return {.objectName = objectName,
            .caption = QString::fromUtf8(caption),
            .errorTitle = QString::fromUtf8(errorTitle),
            .widthTwips = widthTwips,
            .heightTwips = 6660,
            .columns = std::move(columns)};
}

} // namespace

// ---- customers ----

CustomerLookup::CustomerLookup(QWidget* parent)
    : LookupDialog(partyWindow("frm客戶輔助視窗", "客戶輔助視窗", "取得所有客戶資料錯誤", 5685, {1300, 2000, 1800}),
                   parent)
{
}

void CustomerLookup::firstActivation()
{
    QueryCustomers(LookupSeed);
}

void CustomerLookup::QueryCustomers(const QString& seed)
{
    fillList(plainParty(QStringLiteral("客戶資料"), QStringLiteral("客戶"), seed));
}

// ---- vendors ----

VendorLookup::VendorLookup(QWidget* parent)
    : LookupDialog(partyWindow("frm廠商輔助視窗", "廠商輔助視窗", "取得所有廠商資料錯誤", 4125, {1400, 2100}), parent)
{
}

void VendorLookup::firstActivation()
{
    QueryVendors(LookupSeed);
}

void VendorLookup::QueryVendors(const QString& seed)
{
    fillList(plainParty(QStringLiteral("廠商資料"), QStringLiteral("廠商"), seed));
}

// ---- customers with open receivables ----

ReceivableCustomerLookup::ReceivableCustomerLookup(QWidget* parent)
    : LookupDialog(partyWindow("frm客戶輔助視窗_帳款", "客戶輔助視窗", "取得所有客戶資料錯誤", 5685,
                               {1300, 2000, 1800}),
                   parent)
{
}

void ReceivableCustomerLookup::firstActivation()
{
    QueryReceivableCustomers(LookupSeed);
}

void ReceivableCustomerLookup::QueryReceivableCustomers(const QString& seed)
{
    fillList(openParty(QStringLiteral("客戶資料"), QStringLiteral("客戶"), QStringLiteral("訂單未銷明細"),
                       QStringLiteral("未收金額"), seed));
}

// ---- vendors with open payables ----

PayableVendorLookup::PayableVendorLookup(QWidget* parent)
    : LookupDialog(partyWindow("frm廠商輔助視窗_帳款", "廠商輔助視窗", "取得所有廠商資料錯誤", 4125, {1400, 2100}),
                   parent)
{
}

void PayableVendorLookup::firstActivation()
{
    QueryPayableVendors(LookupSeed);
}

void PayableVendorLookup::QueryPayableVendors(const QString& seed)
{
    fillList(openParty(QStringLiteral("廠商資料"), QStringLiteral("廠商"), QStringLiteral("採購未付明細"),
                       QStringLiteral("未付金額"), seed));
}

// ---- the party button of other lookups ----

void pickPartyInto(QWidget* caller, QLineEdit* box, bool vendor, const QString& seed)
{
    LookupSeed = seed;
    if (vendor)
        showModal<VendorLookup>(caller);
    else
        showModal<CustomerLookup>(caller);
    const bool picked = !LookupText(0).isEmpty();
    const QString shortName = LookupText(1);
    ClearLookupResult();
    if (picked) {
        box->setText(shortName);
        box->setFocus();
    }
}

} // namespace lookups
