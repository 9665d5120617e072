#include "exchange/CommaText.h"

#include "exchange/MasterTables.h"
#include "platform/Big5.h"
#include "platform/Formats.h"

namespace exchange {

QString commaField(const QString& value)
{
    if (value.isNull())
        return QStringLiteral(";");
    const bool quoted = value == QLatin1String(";") || value.contains(u',') || value.contains(u'"')
                        || value.contains(u'\r') || value.contains(u'\n');
    if (!quoted)
        return value;
    QString doubled = value;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

namespace {

// An empty text that stays a text (a null QString would be read and stored as Null).
QString textValue(const QString& text)
{
    return platform::nonNull(text);
}

// In code page 950 the bytes of the structure (quote, comma, CR, LF, blank) are never the second
// byte of a double-byte character, so the file is cut into fields byte by byte.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    std::vector<CommaRecord> records()
    {
        std::vector<CommaRecord> out;
        while (m_pos < m_bytes.size()) {
            if (atLineEnd()) { // an empty line
                skipLineEnd();
                continue;
            }
            CommaRecord record;
            record.number = static_cast<int>(out.size()) + 1;
            readRecord(record);
            out.push_back(std::move(record));
        }
        return out;
    }

private:
    bool atLineEnd() const { return m_bytes[m_pos] == '\r' || m_bytes[m_pos] == '\n'; }
    void skipLineEnd()
    {
        if (m_bytes[m_pos] == '\r' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
    }

    [[noreturn]] void fail(const CommaRecord& record, const QString& what) const
    {
        throw ExchangeError(QString(), QStringLiteral("第 %1 筆資料的第 %2 個欄位%3")
                                           .arg(record.number)
                                           .arg(record.fields.size() + 1)
                                           .arg(what));
    }

    QString decode(const CommaRecord& record, const QByteArray& raw) const
    {
        const QString text = platform::fromBig5(raw);
        if (platform::toBig5(text) != raw)
            fail(record, QStringLiteral("有無法以 Big5 字碼讀取的字元!"));
        return text;
    }

    void readRecord(CommaRecord& record)
    {
        for (;;) {
            // Blanks before a field belong to the value (trimmed below) unless a quote follows.
            qsizetype start = m_pos;
            while (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ')
                ++m_pos;
            QVariant value;
            if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
                ++m_pos;
                QByteArray raw;
                for (;;) {
                    if (m_pos >= m_bytes.size())
                        fail(record, QStringLiteral("的引號沒有結束!"));
                    const char c = m_bytes[m_pos++];
                    if (c == '"') {
                        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
                            raw += '"';
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                    raw += c;
                }
                while (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ')
                    ++m_pos;
                if (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !atLineEnd())
                    fail(record, QStringLiteral("在結束的引號之後還有文字!"));
                value = textValue(decode(record, raw).trimmed());
            } else {
                m_pos = start;
                while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !atLineEnd())
                    ++m_pos;
                const QString text = decode(record, m_bytes.mid(start, m_pos - start)).trimmed();
                value = text == QLatin1String(";") ? QVariant() : QVariant(textValue(text));
            }
            record.fields.append(value);
            if (m_pos >= m_bytes.size())
                return;
            if (m_bytes[m_pos] == ',') {
                ++m_pos;
                if (m_pos >= m_bytes.size() || atLineEnd()) // a last field left empty
                    record.fields.append(QVariant(QStringLiteral("")));
                else
                    continue;
            }
            if (m_pos < m_bytes.size())
                skipLineEnd();
            return;
        }
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

} // namespace

std::vector<CommaRecord> readCommaRecords(const QByteArray& bytes)
{
    return Reader(bytes).records();
}

} // namespace exchange
