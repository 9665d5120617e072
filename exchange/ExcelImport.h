// Customers or vendors from the first worksheet of an Excel workbook: row 1 holds the field names,
// every later row with a full name is one master, its twenty columns in this order:
//   A 代號, B 簡稱, C 全銜, D 負責人, E 聯絡人, F 電話1, G 電話2, H 傳真號碼, I 行動電話, J 統一編號,
//   K 發票稅率, L 通訊地址, M 送貨地址1, N 送貨地址2, O 送貨地址3, P EMAIL, Q 備註, R 建檔日期,
//   S 結帳日, T 收款方式 (vendors: 付款方式).
#pragma once
#include "exchange/MasterImport.h"
#include "exchange/Workbook.h"

#include <QStringList>
#include <optional>

namespace exchange {

// The heading of each sheet column, in order (the party's words for code, names and terms).
QStringList sheetHeadings(Party party);

// A sheet row as a row of the master import, numbered by its sheet row. A cell's text is
// trimmed, cut to the column's length in characters and at its first carriage return (each cut
// noted); an empty short name is the first four characters of the full name; a row without a full
// name is left out; an empty code is left to be drawn; an empty rate is 5, an empty closing day
// "31"; a date cell becomes its ROC date, a six-digit date text gets its leading zero, a date that is
// none (or lies before 1912) becomes today's (noted); a rate that is no number becomes its leading
// number (noted). Faults of a row, naming the sheet row, the column and the value: an error cell, a
// rate outside 0 to 100 (a number shown as a percentage read as such), a closing day other than 1
// to 31.
// Nothing for the first row (the field names) and for a row without a full name.
std::optional<SourceRow> sheetRow(Party party, int number, const SheetRow& cells, const QString& today);

// The whole import: reads the workbook, converts its rows and imports them into the target file in
// one transaction (code-less rows get the code after the highest, "A001" when there is none).
ImportOutcome importWorkbook(Party party, const QString& workbookPath, const QString& targetPath,
                             const ImportProgress& progress = {});

} // namespace exchange
