// Importing customers or vendors into a database file of this program, from another database file
// of it or from a comma-separated text file.
//
// A run reads its whole source first, then checks and converts every row, and only then writes, in
// one transaction of the target: a row whose code the target already holds (or that an earlier row
// of the run took) is skipped and listed by its full name; any other failure rolls the run back
// whole, so that either every acceptable row is imported or none is.
#pragma once
#include "exchange/MasterTables.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

namespace exchange {

// One row of a source: its place (1 = first row) and the twenty values in the order of
// masterColumns(), Null where the source has none.
struct SourceRow {
    int number = 0;
    std::array<QVariant, kMasterColumns> values;
};

// The table of the party in another database file of this program, opened read-only, in code
// order. Throws ExchangeError: the file cannot be opened or is no database of this program, or of a
// newer version ("資料庫路徑錯誤!"); no such table ("客戶檔路徑錯誤!"); a column is missing
// ("客戶檔格式錯誤!"; the vendor's words for vendors).
std::vector<SourceRow> readDatabaseSource(Party party, const QString& path);

// The rows of a text file of code page 950 (CommaText.h), the first twenty fields by position, in
// file order. Throws ExchangeError: the file cannot be read ("客戶檔路徑錯誤!"), a record that cannot
// be read or has fewer than twenty fields (naming the record).
std::vector<SourceRow> readTextSource(Party party, const QString& path);

// A row checked and converted, ready to be written: texts trimmed and cut to their byte limits (never
// splitting a character), the date a 7-digit ROC date, the tax rate an exact number. An empty code
// is left null, to be drawn when the row is written. Throws ExchangeError naming the row and the
// column for a date that is no ROC date or a tax rate that is no number.
std::array<QVariant, kMasterColumns> checkedRow(Party party, const SourceRow& row);

// The code after the highest of the codes by number (a code of letters followed by digits only; the
// letters compared first, then the number by value), zero-padded to the width of its digits;
// firstCode when none is numbered; never one of the taken codes (compared without regard to case).
QString nextFreeCode(const QStringList& taken, const QString& firstCode = QStringLiteral("00001"));

// What a source asks of the import beyond the common checks.
struct ImportOptions {
    // The code of a code-less row when no stored or imported code is numbered.
    QString firstCode = QStringLiteral("00001");
    // A code-less row whose telephone 1 or fax number (when not empty) is on file already, stored
    // or imported earlier in the run, is refused as repeated instead of getting a code.
    bool refuseRepeatedPhones = false;
};

struct ImportOutcome {
    int imported = 0;
    QStringList refused; // the full names of the rows skipped because their code (or phone) was taken
};

// Checks every row, then writes them to the party's table of the target file in one transaction.
// Throws ExchangeError: the target cannot be opened, is not at the program's schema version
// ("資料庫路徑錯誤!"), a row fails its check, a code cannot be made, or the database refuses a row
// for another reason than its code; nothing is written then.
ImportOutcome importRows(Party party, const QString& targetPath, const std::vector<SourceRow>& rows,
                         const ImportOptions& options = {});

} // namespace exchange
