// Document numbers drawn by date: a prefix made from the date followed by a fixed-width serial.
//
//   RocMonth        ROC year (3 digits) and month: orders, quotations, purchases, stock documents
//                   (11403 + 4 digits -> 114030001)
//   GregorianMonth  Gregorian year and month: payments (202503 + 4 digits -> 2025030001)
//   RocDay          ROC year, month and day: receipts and other income (+ 3 digits), memos (+ 2)
//
// The serial follows the highest serial among the stored numbers of exactly that pattern: the
// same prefix, the prefix's length plus the serial's digits, digits only. A number typed in
// another shape (shorter, longer, with letters) never drives it. Past the largest serial the
// drawing fails with a DbError rather than writing a longer number.
//
// The date passed is the day the number is drawn (platform::today()), not the document's own
// date: a document dated last month saved today is numbered in this month.
//
// Draw the number on the save's connection inside the save's transaction (the transaction holds
// the write lock, so two workstations cannot draw the same number); a proposal shown before the
// save is only a preview.
#pragma once
#include "platform/Database.h"

#include <QDate>
#include <QString>

namespace core {

enum class NumberPrefix {
    RocMonth,       // yyyMM, the ROC year in three digits
    GregorianMonth, // yyyyMM
    RocDay,         // yyyMMdd, the ROC year in three digits
};

// The prefix of a date.
QString documentNumberPrefix(NumberPrefix kind, const QDate& date);

// The next number of table.column for the date: its prefix and the serial after the highest one
// of the pattern, zero-padded to serialDigits ("0001" when there is none). Throws DbError when the
// database cannot be read or the serial has reached its largest value (all nines).
QString NextDocumentNumber(platform::Connection& c, const QString& table, const QString& column, NumberPrefix kind,
                           const QDate& date, int serialDigits);

} // namespace core
