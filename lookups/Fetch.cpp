/*
 * Implements the direct look-ups. Each public function builds a statement whose WHERE clause
 * compares a code column and a name column with the same text. fetchFirstRow binds that text
 * twice, runs the statement on its own connection and copies the first row's fields into
 * LookupResult. partySql serves customers and vendors from one template, and priceSql serves both
 * price lists. The price statement takes one more bound value, the party code, when the list is
 * narrowed to one customer.
 */
#include "lookups/Fetch.h"

#include "core/SharedState.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <optional>

using namespace platform;

namespace {

// Runs the statement with the text bound to both of its places and copies the first row into
// LookupResult; a failure is shown under errorTitle and leaves LookupResult erased.
void fetchFirstRow(const QString& sql, const QString& text, const QString& errorTitle, const QVariantList& more = {})
{
    // LookupResult is erased first, so the early return below and a query with no rows both leave
    // it empty.
    ClearLookupResult();
    // An empty text names nothing (it would match any row whose name was left empty).
    if (text.trimmed().isEmpty())
        return;
    // The wait cursor is held in an optional so that the error path can end it before the message
    // box appears.
    std::optional<WaitCursor> wait(std::in_place);
    // Events are processed once before the query.
    doEvents();
    try {
        Connection c;
        // The text fills both placeholders, and more follows them. For FetchCustomerPriceOf the
        // values are bound as text, text, customer, matching the order of the ? marks.
        const Rows rows = c.select(sql, QVariantList{text, text} + more);
        if (!rows.isEmpty()) {
            // At most as many fields are copied as LookupResult holds; any elements left over stay
            // as ClearLookupResult left them.
            const int n = std::min(rows.fieldCount(), static_cast<int>(LookupResult.size()));
            for (int f = 0; f < n; ++f)
                LookupResult[static_cast<size_t>(f)] = rows.text(f, 0);
        }
    } catch (const DbError& e) {
        // LookupResult is erased again on failure, so the caller finds element 0 empty and goes on
        // to the lookup window.
        ClearLookupResult();
        wait.reset();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, errorTitle);
    }
}

// %1 is the table, %2 the code column and %3 the name column. For example, 客戶資料, 客戶代號 and 客戶簡稱
// give "... FROM 客戶資料 WHERE 客戶代號 = ? OR 客戶簡稱 = ? LIMIT 1". 電話1 is aliased as 聯絡電話 so that element
// 2 has the header's name.
QString partySql(const QString& table, const QString& codeColumn, const QString& shortColumn)
{
    return QStringLiteral("SELECT %2, %3, 電話1 AS 聯絡電話, 傳真號碼, 聯絡人, 發票稅率, 統一編號, 結帳日, 通訊地址, "
                          "送貨地址1, 送貨地址2, 送貨地址3 FROM %1 WHERE %2 = ? OR %3 = ? LIMIT 1")
        .arg(table, codeColumn, shortColumn);
}

// With ofParty, only the rows of the party bound after the item.
QString priceSql(const QString& table, const QString& partyCode, const QString& partyShort, const QString& party,
                 bool ofParty = false)
{
    // The OR is bracketed, so the appended " AND 客戶代號 = ?" narrows both matches to the one party,
    // whose value is bound third.
    return QStringLiteral("SELECT 品名代號, 品名, 單價, 單位, %2, %3 AS %4, 說明 FROM %1 "
                          "WHERE (品名代號 = ? OR 品名 = ?)%5 LIMIT 1")
        .arg(table, partyCode, partyShort, party, ofParty ? QStringLiteral(" AND %1 = ?").arg(partyCode) : QString());
}

} // namespace

void FetchCustomer(const QString& text)
{
    fetchFirstRow(partySql(QStringLiteral("客戶資料"), QStringLiteral("客戶代號"), QStringLiteral("客戶簡稱")), text,
                  QStringLiteral("依客戶代號取得客戶資料錯誤"));
}

void FetchVendor(const QString& text)
{
    fetchFirstRow(partySql(QStringLiteral("廠商資料"), QStringLiteral("廠商代號"), QStringLiteral("廠商簡稱")), text,
                  QStringLiteral("依廠商代號取得廠商資料錯誤"));
}

void FetchCustomerPrice(const QString& text)
{
    fetchFirstRow(priceSql(QStringLiteral("客戶牌價資料"), QStringLiteral("客戶代號"), QStringLiteral("客戶簡稱"),
                           QStringLiteral("客戶")),
                  text, QStringLiteral("依品名代號取得客戶牌價資料錯誤"));
}

void FetchCustomerPriceOf(const QString& customer, const QString& text)
{
    // Without a customer, no query runs and no error is shown; LookupResult is simply left erased.
    if (customer.trimmed().isEmpty()) {
        ClearLookupResult();
        return;
    }
    // The customer is trimmed before binding, so surrounding spaces in the form's box still match
    // the stored code.
    fetchFirstRow(priceSql(QStringLiteral("客戶牌價資料"), QStringLiteral("客戶代號"), QStringLiteral("客戶簡稱"),
                           QStringLiteral("客戶"), true),
                  text, QStringLiteral("依品名代號取得客戶牌價資料錯誤"), {customer.trimmed()});
}

void FetchVendorPrice(const QString& text)
{
    fetchFirstRow(priceSql(QStringLiteral("廠商牌價資料"), QStringLiteral("廠商代號"), QStringLiteral("廠商簡稱"),
                           QStringLiteral("廠商")),
                  text, QStringLiteral("依品名代號取得廠商牌價資料錯誤"));
}

void FetchStaff(const QString& text)
{
    fetchFirstRow(QStringLiteral("SELECT 業務員代號, 業務員名稱 FROM 業務資料 WHERE 業務員代號 = ? OR 業務員名稱 = ? LIMIT 1"),
                  text, QStringLiteral("依員工代號取得員工資料錯誤"));
}

void FetchMaterial(const QString& text)
{
    fetchFirstRow(QStringLiteral("SELECT 物料代號, 物料名稱, 成本, 庫存, 單位, 規格, 廠商代號, 廠商簡稱 FROM 物料資料 "
                                 "WHERE 物料代號 = ? OR 物料名稱 = ? LIMIT 1"),
                  text, QStringLiteral("依物料代號取得物料資料錯誤"));
}
