// The first worksheet of an Excel workbook, read without Excel: .xls (BIFF) through FreeXL, .xlsx
// (Office Open XML) through QuaZip and Qt's XML stream reader.
#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <functional>

namespace exchange {

struct SheetCell {
    enum class Kind { Empty, Text, Number, Date, Error };
    Kind kind = Kind::Empty;
    QString text;         // Text: the text (a boolean: TRUE / FALSE); Error: the error value (#N/A)
    double number = 0;    // Number
    bool percent = false; // Number shown as a percentage (0.05 shown as 5%)
    QDate date;           // Date: the day (a number in a date or time format); invalid before 1900
};

// Columns A to T; further columns are not kept.
inline constexpr int kSheetColumns = 20;

using SheetRow = std::array<SheetCell, kSheetColumns>;
// Called for each row of the sheet that holds a kept cell, in the order of the file, with its
// number (1 = the first row).
using SheetRowVisitor = std::function<void(int number, const SheetRow& cells)>;

// The most an entry of an .xlsx package may unpack to: never more than kMaxEntryBytes, nor more than
// kMaxEntryRatio times its packed size once it is beyond kEntryRatioFloor.
inline constexpr qint64 kMaxEntryBytes = qint64(1) << 30;
inline constexpr qint64 kMaxEntryRatio = 100;
inline constexpr qint64 kEntryRatioFloor = qint64(1) << 20;

// Reads the first worksheet by position, row by row, holding only one row (and the workbook's
// shared strings) at a time. Throws ExchangeError (MasterTables.h) naming the file when it cannot be
// read, is no workbook of either kind, or goes beyond a cap (an .xls file beyond 64 MB, declaring
// too many cells or whose chains of sectors loop, a package entry unpacking beyond its cap, a text
// run of its XML beyond 1 MB, shared strings beyond 32 million characters or 4 million items).
void readFirstWorksheet(const QString& path, const SheetRowVisitor& visit);

// The column's letter: 0 → "A".
QString columnLetter(int column);

} // namespace exchange
