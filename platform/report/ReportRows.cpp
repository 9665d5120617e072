#include "platform/report/ReportRows.h"

#include "platform/Formats.h"

#include <sqlite3.h>

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

constexpr size_t kFirstBlockBytes = 512;
constexpr size_t kBlockBytes = size_t(1) << 21;
constexpr int kOffsetBits = 24;
constexpr int kLengthBits = 24;
constexpr qint64 kMask24 = (qint64(1) << 24) - 1;

} // namespace

ReportRows::ReportRows(const Rows& rows) : m_names(rows.names())
{
    const int fields = rows.fieldCount();
    for (int r = 0; r < rows.recordCount(); ++r) {
        const std::vector<QVariant>& record = rows.record(r);
        for (int f = 0; f < fields; ++f)
            appendCell(f < int(record.size()) ? record[f] : QVariant());
        ++m_records;
    }
}

ReportRows ReportRows::fromFieldMajor(const std::vector<std::vector<QVariant>>& fieldMajor)
{
    ReportRows out;
    size_t records = 0;
    for (const auto& f : fieldMajor)
        records = std::max(records, f.size());
    for (size_t i = 0; i < fieldMajor.size(); ++i)
        out.m_names << QString::number(i);
    for (size_t r = 0; r < records; ++r) {
        for (const auto& f : fieldMajor)
            out.appendCell(r < f.size() ? f[r] : QVariant());
        ++out.m_records;
    }
    return out;
}

ReportRows::ReportRows(QStringList names) : m_names(std::move(names)) {}

void ReportRows::appendFrom(const ReportRows& source, int field, int record)
{
    if (!source.hasRecord(record) || field < 0 || field >= source.fieldCount()) {
        appendNull();
        return;
    }
    appendCellOf(source, size_t(record) * size_t(source.fieldCount()) + size_t(field));
}

void ReportRows::appendCellOf(const ReportRows& source, size_t cell)
{
    const unsigned char type = source.m_types[cell];
    if (&source == this || type == Integer || type == Real || type == Null) {
        const qint64 value = source.m_cells[cell]; // read before the blocks may grow
        m_cells.push_back(value);
        m_types.push_back(type);
    } else if (type == Text) {
        const QByteArrayView bytes = source.bytesAt(cell);
        appendText(bytes.data(), bytes.size());
    } else {
        appendCell(source.m_others[size_t(source.m_cells[cell])]);
    }
}

void ReportRows::appendRecord(const ReportRows& source, int record)
{
    const int fields = fieldCount();
    if (!source.hasRecord(record) || source.fieldCount() < fields) {
        for (int f = 0; f < fields; ++f)
            appendNull();
        return;
    }
    const size_t first = size_t(record) * size_t(source.fieldCount());
    if (&source == this) {
        // Texts of these rows are shared: the cells are copied as they are.
        m_cells.appendCopy(m_cells, first, size_t(fields));
        m_types.appendCopy(m_types, first, size_t(fields));
        return;
    }
    for (size_t cell = first; cell < first + size_t(fields); ++cell)
        appendCellOf(source, cell);
}

void ReportRows::setInteger(int field, qint64 value)
{
    const size_t cell = size_t(m_records) * size_t(fieldCount()) + size_t(field);
    m_cells[cell] = value;
    m_types[cell] = Integer;
}

void ReportRows::setNull(int field)
{
    const size_t cell = size_t(m_records) * size_t(fieldCount()) + size_t(field);
    m_cells[cell] = 0;
    m_types[cell] = Null;
}

void ReportRows::appendInteger(qint64 value)
{
    m_cells.push_back(value);
    m_types.push_back(Integer);
}

void ReportRows::appendNull()
{
    m_cells.push_back(0);
    m_types.push_back(Null);
}

struct ReportRows::Reader {
    std::unique_ptr<Connection> own; // open(): the connection the rows are read on
    Connection* connection = nullptr;
    sqlite3_stmt* statement = nullptr;
    ~Reader()
    {
        if (statement)
            sqlite3_finalize(statement);
    }
};

ReportRows::ReportRows() = default;
ReportRows::~ReportRows() = default;
ReportRows::ReportRows(ReportRows&&) noexcept = default;
ReportRows& ReportRows::operator=(ReportRows&&) noexcept = default;

void ReportRows::start(ReportRows& out, Connection& connection, const QString& sql, const QVariantList& params)
{
    auto reader = std::make_unique<Reader>();
    reader->connection = &connection;
    reader->statement = static_cast<sqlite3_stmt*>(connection.prepareBound(sql, params));
    const int fields = sqlite3_column_count(reader->statement);
    for (int f = 0; f < fields; ++f)
        out.m_names << QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(reader->statement, f)));
    out.m_reader = std::move(reader);
}

ReportRows ReportRows::select(Connection& connection, const QString& sql, const QVariantList& params)
{
    ReportRows out;
    start(out, connection, sql, params);
    out.readMore(std::numeric_limits<int>::max());
    return out;
}

ReportRows ReportRows::open(const QString& sql, const QVariantList& params)
{
    auto connection = std::make_unique<Connection>();
    ReportRows out;
    start(out, *connection, sql, params);
    out.m_reader->own = std::move(connection);
    out.readMore(0); // the first row, and any fault of the query, at once
    return out;
}

void ReportRows::stopReading()
{
    m_reader.reset();
}

bool ReportRows::hasRecord(int record) const
{
    if (record < m_records)
        return record >= 0;
    return readMore(record) && record < m_records;
}

int ReportRows::recordCount() const
{
    readMore(std::numeric_limits<int>::max());
    return m_records;
}

// Reads rows until the row upTo is there or the rows end; false when no reader is left.
bool ReportRows::readMore(int upTo) const
{
    if (!m_reader)
        return false;
    auto& self = const_cast<ReportRows&>(*this);
    sqlite3_stmt* st = m_reader->statement;
    const int fields = fieldCount();
    int rc = SQLITE_ROW;
    while (m_records <= upTo && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int f = 0; f < fields; ++f) {
            // Each value is taken once and read in place (its statement is stepped by this thread
            // alone): one call into the engine a value instead of one for its type, its text and
            // its length.
            sqlite3_value* v = sqlite3_column_value(st, f);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                self.m_cells.push_back(sqlite3_value_int64(v));
                self.m_types.push_back(Integer);
                break;
            case SQLITE_FLOAT: {
                const double d = sqlite3_value_double(v);
                qint64 bits;
                std::memcpy(&bits, &d, sizeof bits);
                self.m_cells.push_back(bits);
                self.m_types.push_back(Real);
                break;
            }
            case SQLITE_TEXT: {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
                self.appendText(bytes, sqlite3_value_bytes(v));
                break;
            }
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(sqlite3_value_blob(v));
                self.appendCell(QByteArray(bytes, sqlite3_value_bytes(v)));
                break;
            }
            default:
                self.m_cells.push_back(0);
                self.m_types.push_back(Null);
                break;
            }
        }
        ++self.m_records;
    }
    m_reader->connection->endLockWait(); // the reading pauses here, or has ended
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        DbError failure = m_reader->connection->lastEngineError();
        m_reader.reset();
        throw failure;
    }
    // Every row is read: the statement and its connection are let go.
    m_reader.reset();
    return true;
}

void ReportRows::appendText(const char* utf8, qsizetype bytes)
{
    bytes = std::min<qsizetype>(bytes, kMask24);
    const size_t need = size_t(bytes);
    if (m_blocks.empty() || m_blockUsed + need > m_blockSize) {
        // The blocks double from a small first one: a sub-report's few rows stay small.
        m_blockSize = std::max(need, m_blocks.empty() ? kFirstBlockBytes : std::min(kBlockBytes, m_blockSize * 2));
        m_blocks.push_back(std::unique_ptr<char[]>(new char[m_blockSize]));
        m_blockUsed = 0;
    }
    if (need > 0)
        std::memcpy(m_blocks.back().get() + m_blockUsed, utf8, need);
    const qint64 cell = (qint64(m_blocks.size() - 1) << (kOffsetBits + kLengthBits))
                        | (qint64(m_blockUsed) << kLengthBits) | qint64(bytes);
    m_blockUsed += need;
    m_cells.push_back(cell);
    m_types.push_back(Text);
}

void ReportRows::appendCell(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        m_cells.push_back(0);
        m_types.push_back(Null);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
        m_cells.push_back(v.toLongLong());
        m_types.push_back(Integer);
        return;
    case QMetaType::Double: {
        const double d = v.toDouble();
        qint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        m_cells.push_back(bits);
        m_types.push_back(Real);
        return;
    }
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        appendText(utf8.constData(), utf8.size());
        return;
    }
    default:
        m_cells.push_back(qint64(m_others.size()));
        m_types.push_back(Other);
        m_others.push_back(v);
        return;
    }
}

QByteArrayView ReportRows::bytesAt(size_t cell) const
{
    const qint64 c = m_cells[cell];
    const size_t block = size_t(c >> (kOffsetBits + kLengthBits));
    const size_t offset = size_t((c >> kLengthBits) & kMask24);
    const qsizetype length = qsizetype(c & kMask24);
    return QByteArrayView(m_blocks[block].get() + offset, length);
}

QString ReportRows::textAt(size_t cell) const
{
    // An empty text is the empty text, never a null one.
    const QByteArrayView bytes = bytesAt(cell);
    return bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes);
}

int ReportRows::fieldIndex(const QString& name) const
{
    // Layouts look their columns up by name for every row: a name found is kept in a table with the
    // place the comparison without regard to case gives it, when it is first asked for (a layout
    // asks for a few of a query's many columns); a name not found is compared name by name.
    if (const int* known = m_literalNames.find(name))
        return *known;
    int index = -1;
    if (const auto it = m_nameIndex.constFind(name); it != m_nameIndex.constEnd())
        index = *it;
    else if ((index = columnIndex(m_names, name)) >= 0)
        m_nameIndex.insert(name, index);
    m_literalNames.remember(name, index);
    return index;
}

QVariant ReportRows::value(int field, int record) const
{
    if (field < 0 || field >= fieldCount() || !hasRecord(record))
        return QVariant();
    const size_t cell = size_t(record) * size_t(fieldCount()) + size_t(field);
    switch (m_types[cell]) {
    case Integer:
        return QVariant(qlonglong(m_cells[cell]));
    case Real: {
        double d;
        std::memcpy(&d, &m_cells[cell], sizeof d);
        return QVariant(d);
    }
    case Text:
        return QVariant(textAt(cell));
    case Other:
        return m_others[size_t(m_cells[cell])];
    default:
        return QVariant();
    }
}

QVariant ReportRows::value(const QString& field, int record) const
{
    return value(fieldIndex(field), record);
}

QString ReportRows::text(int field, int record) const
{
    if (isNull(field, record))
        return QString();
    QString out;
    textInto(field, record, out);
    return out;
}

void ReportRows::textInto(int field, int record, QString& out) const
{
    if (field < 0 || field >= fieldCount() || !hasRecord(record)) {
        out.resize(0);
        return;
    }
    const size_t cell = size_t(record) * size_t(fieldCount()) + size_t(field);
    if (m_types[cell] == Null) {
        out.resize(0);
        return;
    }
    if (m_types[cell] == Integer) {
        out.setNum(qlonglong(m_cells[cell]));
        return;
    }
    if (m_types[cell] != Text) {
        out = textOf(value(field, record));
        return;
    }
    // Decoded as fromUtf8() decodes (a leading byte-order mark kept), then trimmed as trimmed()
    // trims, in place.
    const QByteArrayView bytes = bytesAt(cell);
    if (bytes.isEmpty()) {
        out.resize(0);
        return;
    }
    out.resize(bytes.size()); // never fewer characters than bytes
    QChar* const begin = out.data();
    // Plain ASCII (codes, numbers, telephone numbers) is widened as it stands, and characters of
    // two and three bytes (Chinese) are decoded here as long as each is well formed; from the first
    // other sequence (four bytes, or one not well formed) on, the decoder takes the rest.
    const auto* const raw = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* next = reinterpret_cast<char16_t*>(begin);
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = raw[i];
        if (lead < 0x80) {
            *next++ = lead;
            ++i;
        } else if (lead >= 0xc2 && lead <= 0xdf && i + 1 < n && (raw[i + 1] & 0xc0) == 0x80) {
            *next++ = char16_t(((lead & 0x1f) << 6) | (raw[i + 1] & 0x3f));
            i += 2;
        } else if ((lead & 0xf0) == 0xe0 && i + 2 < n && (raw[i + 1] & 0xc0) == 0x80 && (raw[i + 2] & 0xc0) == 0x80) {
            const char16_t c = char16_t(((lead & 0x0f) << 12) | ((raw[i + 1] & 0x3f) << 6) | (raw[i + 2] & 0x3f));
            // Not too long a form, no half of a surrogate pair, no noncharacter.
            if (c < 0x800 || (c >= 0xd800 && c <= 0xdfff) || (c >= 0xfdd0 && c <= 0xfdef) || c >= 0xfffe)
                break;
            *next++ = c;
            i += 3;
        } else {
            break;
        }
    }
    QChar* end = reinterpret_cast<QChar*>(next);
    if (i < n) {
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        end = decoder.appendToBuffer(end, bytes.sliced(i));
    }
    QChar* first = begin;
    while (first < end && first->isSpace())
        ++first;
    while (end > first && end[-1].isSpace())
        --end;
    if (first != begin)
        std::copy(first, end, begin);
    out.resize(end - first);
}

QString ReportRows::text(const QString& field, int record) const
{
    return text(fieldIndex(field), record);
}

bool ReportRows::isText(int field, int record) const
{
    return field >= 0 && field < fieldCount() && hasRecord(record)
           && m_types[size_t(record) * size_t(fieldCount()) + size_t(field)] == Text;
}

bool ReportRows::isNull(int field, int record) const
{
    return field < 0 || field >= fieldCount() || !hasRecord(record)
           || m_types[size_t(record) * size_t(fieldCount()) + size_t(field)] == Null;
}

bool ReportRows::sameText(int field, int record, int other) const
{
    if (field >= 0 && field < fieldCount() && hasRecord(record) && hasRecord(other)) {
        const size_t a = size_t(record) * size_t(fieldCount()) + size_t(field);
        const size_t b = size_t(other) * size_t(fieldCount()) + size_t(field);
        if (m_types[a] == Text && m_types[b] == Text) {
            // Texts kept alike are the same without being read; ASCII texts that differ differ
            // when read, unless trimming makes them alike (a letter or digit at both ends of each
            // leaves nothing to trim).
            const QByteArrayView x = bytesAt(a), y = bytesAt(b);
            if (x == y)
                return true;
            auto plain = [](QByteArrayView t) {
                auto firm = [](char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); };
                return !t.isEmpty() && firm(t.front()) && firm(t.back())
                       && std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            };
            if (plain(x) && plain(y))
                return false;
        }
    }
    return text(field, record) == text(field, other);
}

ReportRows ReportRows::slice(int first, int count) const
{
    ReportRows out;
    out.m_names = m_names;
    // Slice after slice of one read is looked up by the same names: every name is found here once,
    // and the slices share the table (a name found in a slice of its own would copy it each time).
    if (!m_everyName) {
        for (const QString& n : m_names)
            if (!m_nameIndex.contains(n))
                m_nameIndex.insert(n, columnIndex(m_names, n));
        m_everyName = true;
    }
    out.m_nameIndex = m_nameIndex; // shared, not copied
    out.m_everyName = true;
    const size_t fields = size_t(fieldCount());
    for (int r = std::max(first, 0); r < first + count && hasRecord(r); ++r) {
        for (size_t cell = size_t(r) * fields; cell < size_t(r + 1) * fields; ++cell)
            out.appendCellOf(*this, cell);
        ++out.m_records;
    }
    return out;
}

std::vector<std::vector<QVariant>> ReportRows::toFieldMajor() const
{
    recordCount();
    std::vector<std::vector<QVariant>> out(static_cast<size_t>(fieldCount()));
    for (int f = 0; f < fieldCount(); ++f) {
        out[f].reserve(size_t(m_records));
        for (int r = 0; r < m_records; ++r)
            out[f].push_back(value(f, r));
    }
    return out;
}

} // namespace platform
