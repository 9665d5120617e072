// The comma-separated text files of the data exchange, in code page 950 (Big5).
//
// A line holds one row: its fields separated by ",", a Null written as ";" and the line ended by
// CR LF. A field holding ",", a quote, a line break or being exactly ";" is put in quotes, a quote
// inside it doubled, so that every file written here reads back field for field.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace exchange {

// One field as it is written (before the code page): ";" for Null (a null QString), the text quoted
// when it must be.
QString commaField(const QString& value);

// One record read from a file: its place among the records (1 = first) and its fields, each trimmed,
// an unquoted ";" read as Null.
struct CommaRecord {
    int number = 0;
    QList<QVariant> fields;
};

// Splits the bytes of a file into records. Lines end with CR LF, LF or CR; empty lines are skipped.
// Throws ExchangeError (naming the record) for a quote that is never closed, text after a closing
// quote, or bytes that are no Big5 text.
std::vector<CommaRecord> readCommaRecords(const QByteArray& bytes);

} // namespace exchange
