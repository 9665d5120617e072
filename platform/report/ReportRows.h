// The rows a layout prints, held compactly: one 8-byte cell and one type byte per value, texts in
// shared blocks of UTF-8 bytes. A query's rows are read straight from the engine into it, so that a
// roster of tens of thousands of rows stays small while its pages are shown. Opened on a query
// (open()), the rows are read as they are asked for: the first page of a long report needs only
// its first rows; the statement and its connection are let go once the last row has been read.
#pragma once
#include "platform/Database.h"
#include "platform/LiteralMemo.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <bit>
#include <memory>
#include <utility>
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
    // Rows put together in the program, row by row: each row's values appended field by field
    // (appendFrom, appendInteger, appendNull), then endRecord().
    explicit ReportRows(QStringList names);
    // The value of a field of a record of rows read before (these rows themselves too: a text
    // taken from an earlier row of these is shared, not copied).
    void appendFrom(const ReportRows& source, int field, int record);
    void appendInteger(qint64 value);
    void appendNull();
    // A whole row at once: the first fieldCount() values of a record of rows read before (or of
    // these rows); then a value of the row being put together may be changed (setInteger, setNull).
    void appendRecord(const ReportRows& source, int record);
    void setInteger(int field, qint64 value);
    void setNull(int field);
    void endRecord() { ++m_records; }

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
    // The same into a text whose room is used again (a layout fills the same few texts row after
    // row).
    void textInto(int field, int record, QString& out) const;
    // Whether the field of the row is Null (or not there): shown, it is the empty text.
    bool isNull(int field, int record) const;
    // Whether the field of the row holds a text (then value() is that text).
    bool isText(int field, int record) const;
    // Whether two rows show the same text in the field (text() of each, compared).
    bool sameText(int field, int record, int other) const;
    // A copy of count rows from the row first on (rows beyond the last are left out), with every
    // field: one report's rows read together and handed out in parts (a sub-report's each).
    ReportRows slice(int first, int count) const;
    // The rows as the forms hold them, field-major (element [field][row]).
    std::vector<std::vector<QVariant>> toFieldMajor() const;

private:
    struct Reader;
    static void start(ReportRows& out, Connection& connection, const QString& sql, const QVariantList& params);
    bool readMore(int upTo) const;
    enum Type : unsigned char { Null, Integer, Real, Text, Other };
    void appendCell(const QVariant& v);
    // A value of a cell of rows read before, or of these rows (then shared).
    void appendCellOf(const ReportRows& source, size_t cell);
    // Texts are kept as the engine gives them (UTF-8) and made into QStrings when they are read.
    void appendText(const char* utf8, qsizetype bytes);
    QByteArrayView bytesAt(size_t cell) const;
    QString textAt(size_t cell) const;

    QStringList m_names;
    mutable QHash<QString, int> m_nameIndex; // the names asked for and found, with their places
    mutable bool m_everyName = false; // m_nameIndex holds every name
    mutable LiteralMemo<int> m_literalNames; // the places of names the layouts ask for row after row
    mutable std::unique_ptr<Reader> m_reader; // while rows remain to be read
    int m_records = 0;
    // Values appended in blocks that double in size up to half a million values, then stay at that
    // size: what is kept never moves as rows are read, and no block is so large that the C library
    // maps it afresh from the system (and the system clears its pages) for every report.
    template <typename T>
    class Blocks {
    public:
        Blocks() = default;
        Blocks(Blocks&& o) noexcept { *this = std::move(o); }
        Blocks& operator=(Blocks&& o) noexcept
        {
            m_blocks = std::move(o.m_blocks);
            o.m_blocks.clear();
            m_size = std::exchange(o.m_size, 0);
            m_next = std::exchange(o.m_next, nullptr);
            m_limit = std::exchange(o.m_limit, nullptr);
            return *this;
        }
        void push_back(T value)
        {
            if (m_next == m_limit)
                grow();
            *m_next++ = value;
            ++m_size;
        }
        // Appends count values kept before, from the one at first on (of these blocks too: a block
        // never moves once made).
        void appendCopy(const Blocks& from, size_t first, size_t count)
        {
            while (count > 0) {
                if (m_next == m_limit)
                    grow();
                const Place p = from.placeOf(first);
                const size_t run = std::min({count, p.left, size_t(m_limit - m_next)});
                m_next = std::copy_n(from.m_blocks[p.block].get() + p.offset, run, m_next);
                m_size += run;
                first += run;
                count -= run;
            }
        }
        T& operator[](size_t i)
        {
            const Place p = placeOf(i);
            return m_blocks[p.block][p.offset];
        }
        const T& operator[](size_t i) const
        {
            const Place p = placeOf(i);
            return m_blocks[p.block][p.offset];
        }

    private:
        static constexpr size_t kFirst = 64;
        static constexpr size_t kDoublings = 14;
        static constexpr size_t kLast = kFirst << (kDoublings - 1); // the size of the later blocks
        static constexpr size_t kDoubled = kFirst * ((size_t(1) << kDoublings) - 1); // values before them
        // Block k < kDoublings holds the values kFirst * (2^k - 1) .. kFirst * (2^(k+1) - 1) - 1;
        // the later blocks kLast values each.
        struct Place {
            size_t block, offset, left; // left: the values from it to the end of its block
        };
        static Place placeOf(size_t i)
        {
            if (i >= kDoubled) {
                const size_t j = i - kDoubled;
                return {kDoublings + j / kLast, j % kLast, kLast - j % kLast};
            }
            const size_t k = size_t(std::bit_width(i / kFirst + 1)) - 1;
            const size_t offset = i - kFirst * ((size_t(1) << k) - 1);
            return {k, offset, (kFirst << k) - offset};
        }
        void grow()
        {
            const size_t size = m_blocks.size() < kDoublings ? kFirst << m_blocks.size() : kLast;
            m_blocks.push_back(std::make_unique_for_overwrite<T[]>(size));
            m_next = m_blocks.back().get();
            m_limit = m_next + size;
        }
        std::vector<std::unique_ptr<T[]>> m_blocks;
        size_t m_size = 0;
        T* m_next = nullptr; // the free part of the last block
        T* m_limit = nullptr;
    };
    Blocks<qint64> m_cells;               // record-major: record * fieldCount + field
    Blocks<unsigned char> m_types;
    std::vector<std::unique_ptr<char[]>> m_blocks; // texts; a cell holds block, offset and length
    size_t m_blockUsed = 0;
    size_t m_blockSize = 0; // of the last block
    std::vector<QVariant> m_others;       // values of other kinds (dates, blobs ...)
};

} // namespace platform
