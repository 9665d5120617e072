// The text export of the customer or vendor table (CommaText.h): one line per row, every column in
// the order of the table's definition, in code page 950.
#pragma once
#include "exchange/MasterTables.h"

#include <QString>

namespace exchange {

// Writes the whole table of the party to the file and returns the number of rows written. The file
// is written beside its place under a temporary name and renamed into place when complete, so an
// existing file is replaced whole or not at all. Throws ExchangeError: the database cannot be read
// ("資料庫路徑錯誤!", "業務檔路徑錯誤!"), a value holds a character that code page 950 lacks (naming
// the row's code, the column and the character), the file cannot be written.
int exportMasterTable(Party party, const QString& path);

// True when the path names the database file the program works on (or one of its companion files).
bool isLiveDatabaseFile(const QString& path);

} // namespace exchange
