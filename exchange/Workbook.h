// The first worksheet of an Excel workbook, read without Excel: .xls (BIFF) through FreeXL, .xlsx
// (Office Open XML) through QuaZip and Qt's XML stream reader.
#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <map>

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

struct Worksheet {
    // Row number (1 = the first row) to its cells; rows without any kept cell are absent.
    std::map<int, std::array<SheetCell, kSheetColumns>> rows;
};

// The first worksheet by position. Throws ExchangeError (MasterTables.h) when the file cannot be
// read or is no workbook of either kind.
Worksheet readFirstWorksheet(const QString& path);

// The column's letter: 0 → "A".
QString columnLetter(int column);

} // namespace exchange
