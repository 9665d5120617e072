// The rows a layout prints, held compactly: one 8-byte cell and one type byte per value, texts in
// shared blocks of characters. A query's rows are read straight from the engine into it, so that a
// roster of tens of thousands of rows stays small while its pages are shown. Opened on a query
// (open()), the rows are read as they are asked for: the first page of a long report needs only
// its first rows; the statement and its connection are let go once the last row has been read.
#pragma once
#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace platform {

class ReportRows {
public:
    ReportRows();
    ~ReportRows();
    ReportRows(ReportRows&&) noexcept;
    ReportRows& operator=(ReportRows&&) noexcept;
    explicit ReportRows(const Rows& rows);
    // Element [field][row]; a short field is filled with Null.
    static ReportRows fromFieldMajor(const std::vector<std::vector<QVariant>>& fieldMajor);
    // Runs the query on the connection (values bound) and keeps its rows. Throws DbError.
    static ReportRows select(Connection& connection, const QString& sql, const QVariantList& params = {});
    // Runs the query on a connection of its own and reads its rows as they are asked for.
    static ReportRows open(const QString& sql, const QVariantList& params = {});

    int fieldCount() const { return m_names.size(); }
    // Every row (all of them are read first).
    int recordCount() const;
    // Whether the row (from 0) exists, reading up to it.
    bool hasRecord(int record) const;
    bool isEmpty() const { return !hasRecord(0); }
    // Lets the statement and its connection go, keeping the rows read so far.
    void stopReading();
    const QStringList& names() const { return m_names; }
    int fieldIndex(const QString& name) const; // -1 when absent (compared without regard to case)

    // Null as an invalid-free null QVariant; numbers as qlonglong or double; texts as QString.
    QVariant value(int field, int record) const;
    QVariant value(const QString& field, int record) const;
    // Null as the empty text, then trimmed.
    QString text(int field, int record) const;
    QString text(const QString& field, int record) const;
    // The rows as the forms hold them, field-major (element [field][row]).
    std::vector<std::vector<QVariant>> toFieldMajor() const;

private:
    struct Reader;
    static void start(ReportRows& out, Connection& connection, const QString& sql, const QVariantList& params);
    bool readMore(int upTo) const;
    enum Type : unsigned char { Null, Integer, Real, Text, Other };
    void appendCell(const QVariant& v);
    void appendText(const char16_t* chars, qsizetype length);
    QStringView textAt(size_t cell) const;

    QStringList m_names;
    mutable std::unique_ptr<Reader> m_reader; // while rows remain to be read
    int m_records = 0;
    std::vector<qint64> m_cells;          // record-major: record * fieldCount + field
    std::vector<unsigned char> m_types;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks; // texts; a cell holds block, offset and length
    size_t m_blockUsed = 0;
    std::vector<QVariant> m_others;       // values of other kinds (dates, blobs ...)
};

} // namespace platform
