// The comma-separated text files of the data exchange, in code page 950 (Big5).
//
// A line holds one row: its fields separated by ",", a Null written as ";" and the line ended by
// CR LF. A field holding ",", a quote, a line break or being exactly ";" is put in quotes, a quote
// inside it doubled, so that every file written here reads back field for field.
#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QVariant>

namespace exchange {

// One field as it is written (before the code page): ";" for Null (a null QString), the text quoted
// when it must be.
QString commaField(const QString& value);
// True when a text (not Null) is written in quotes.
bool needsQuotes(QStringView value);

// One record read from a file: its place among the records (1 = first) and its fields, each trimmed,
// an unquoted ";" read as Null; fault, when not empty, says why the record could not be read whole
// (its fields then stop there).
struct CommaRecord {
    int number = 0;
    QList<QVariant> fields;
    QString fault;
};

// Reads the records of a file one after the other. Lines end with CR LF, LF or CR; empty lines are
// skipped. A quote that is never closed, text after a closing quote, or bytes that are no Big5 text
// make the record's fault (naming the record and the field).
class CommaReader {
public:
    // maxRecordBytes: the most bytes one record may have.
    CommaReader(QIODevice& device, qsizetype maxRecordBytes) : m_device(device), m_max(maxRecordBytes) {}
    // The next record, false after the last. Throws TooLong when a record is longer than the most.
    bool next(CommaRecord& record);
    // A record longer than the most; number is the record's place.
    struct TooLong {
        int number;
    };

private:
    bool refill();
    bool readLine(QByteArray& into);
    QIODevice& m_device;
    qsizetype m_max;
    QByteArray m_buffer; // read ahead, from m_pos on not yet used
    qsizetype m_pos = 0;
    bool m_atEnd = false; // nothing more to read
    int m_records = 0;
    int m_current = 0; // the place of the record being read
};

} // namespace exchange
