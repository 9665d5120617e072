// Looking a row up by exactly its code or its name, for the forms that take a typed code before
// they open a lookup window: the first matching row goes into LookupResult, each value trimmed (a
// Null as ""), in the column order of the matching lookup window, so that one copying step serves
// a direct hit and a pick in the window. LookupResult is erased first; element 0 stays empty when
// nothing matches. A database error is shown under the procedure's own title (error icon) and
// leaves LookupResult erased, so that the caller goes on to the lookup window.
//
//   FetchCustomer(code);
//   if (LookupText(0).isEmpty()) { LookupSeed = code; lookups::showModal<lookups::CustomerLookup>(this); }
#pragma once
#include <QString>

// A customer by 客戶代號 or 客戶簡稱: elements 0 to 11 = 客戶代號, 客戶簡稱, 聯絡電話 (電話1), 傳真號碼,
// 聯絡人, 發票稅率, 統一編號, 結帳日, 通訊地址, 送貨地址1, 送貨地址2, 送貨地址3.
void FetchCustomer(const QString& text);
// A vendor by 廠商代號 or 廠商簡稱: the same twelve elements from 廠商資料.
void FetchVendor(const QString& text);
// A customer price-list item by 品名代號 or 品名, of any customer: elements 0 to 6 = 品名代號, 品名,
// 單價, 單位, 客戶代號, 客戶 (客戶簡稱), 說明.
void FetchCustomerPrice(const QString& text);
// The same in one customer's price list only (an order's lines are priced from its customer's
// list): nothing without a customer.
void FetchCustomerPriceOf(const QString& customer, const QString& text);
// The name under which the quotation and invoice forms call the same look-up.
inline void FetchPriceItem(const QString& text)
{
    FetchCustomerPrice(text);
}
// A vendor price-list item by 品名代號 or 品名, of any vendor: elements 0 to 6 = 品名代號, 品名, 單價,
// 單位, 廠商代號, 廠商 (廠商簡稱), 說明.
void FetchVendorPrice(const QString& text);
// A staff member by 業務員代號 or 業務員名稱 (also one who has left): elements 0 and 1.
void FetchStaff(const QString& text);
// A material by 物料代號 or 物料名稱, of any vendor: elements 0 to 7 = 物料代號, 物料名稱, 成本, 庫存,
// 單位, 規格, 廠商代號, 廠商簡稱.
void FetchMaterial(const QString& text);
