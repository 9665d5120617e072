#include "exchange/CommaText.h"

#include "exchange/MasterTables.h"
#include "platform/Big5.h"
#include "platform/Formats.h"

namespace exchange {

bool needsQuotes(QStringView value)
{
    if (value.size() == 1 && value.front() == u';')
        return true;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u',':
        case u'"':
        case u'\r':
        case u'\n':
            return true;
        default:
            break;
        }
    }
    return false;
}

QString commaField(const QString& value)
{
    if (value.isNull())
        return QStringLiteral(";");
    if (!needsQuotes(value))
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

// Parses the record that begins the bytes: whole lines of the file, the last one perhaps without its
// line end. In code page 950 the bytes of the structure (quote, comma, CR, LF, blank) are never the
// second byte of a double-byte character, so the record is cut into fields byte by byte.
class RecordParser {
public:
    RecordParser(const QByteArray& bytes, CommaRecord& record) : m_bytes(bytes), m_record(record) {}

    // False when the bytes end inside a quoted value that more lines may close; at the end of the
    // file that is the record's fault.
    bool parse(bool lastLines)
    {
        m_record.fields.clear();
        m_record.fault.clear();
        m_pos = 0;
        for (;;) {
            // Blanks before a field belong to the value (trimmed below) unless a quote follows.
            const qsizetype start = m_pos;
            while (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ')
                ++m_pos;
            QVariant value;
            if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
                ++m_pos;
                QByteArray raw;
                for (;;) {
                    if (m_pos >= m_bytes.size()) {
                        if (!lastLines)
                            return false;
                        fail(QStringLiteral("的引號沒有結束!"));
                        return true;
                    }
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
                if (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !atLineEnd()) {
                    fail(QStringLiteral("在結束的引號之後還有文字!"));
                    return true;
                }
                QString text;
                if (!decode(raw, text))
                    return true;
                value = textValue(text.trimmed());
            } else {
                m_pos = start;
                while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !atLineEnd())
                    ++m_pos;
                QString text;
                if (!decode(m_bytes.mid(start, m_pos - start), text))
                    return true;
                text = text.trimmed();
                value = text == QLatin1String(";") ? QVariant() : QVariant(textValue(text));
            }
            m_record.fields.append(value);
            if (m_pos >= m_bytes.size())
                return true;
            if (m_bytes[m_pos] == ',') {
                ++m_pos;
                if (m_pos >= m_bytes.size() || atLineEnd()) // a last field left empty
                    m_record.fields.append(QVariant(QStringLiteral("")));
                else
                    continue;
            }
            return true;
        }
    }

private:
    bool atLineEnd() const { return m_bytes[m_pos] == '\r' || m_bytes[m_pos] == '\n'; }

    void fail(const QString& what)
    {
        m_record.fault = QStringLiteral("第 %1 筆資料的第 %2 個欄位%3")
                             .arg(m_record.number)
                             .arg(m_record.fields.size() + 1)
                             .arg(what);
    }

    bool decode(const QByteArray& raw, QString& text)
    {
        text = platform::fromBig5(raw);
        if (platform::toBig5(text) == raw)
            return true;
        fail(QStringLiteral("有無法以 Big5 字碼讀取的字元!"));
        return false;
    }

    const QByteArray& m_bytes;
    CommaRecord& m_record;
    qsizetype m_pos = 0;
};

bool isLineEnd(const QByteArray& line)
{
    return line == "\r\n" || line == "\n" || line == "\r";
}

constexpr qsizetype kChunk = 64 * 1024;

} // namespace

bool CommaReader::next(CommaRecord& record)
{
    m_current = m_records + 1;
    QByteArray bytes;
    do {
        bytes.clear();
        if (!readLine(bytes))
            return false;
    } while (isLineEnd(bytes)); // an empty line
    record = CommaRecord();
    record.number = ++m_records;
    RecordParser parser(bytes, record);
    while (!parser.parse(false)) {
        if (!readLine(bytes)) {
            parser.parse(true);
            break;
        }
    }
    return true;
}

bool CommaReader::refill()
{
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + kChunk);
    const qint64 got = m_device.read(m_buffer.data() + had, kChunk);
    m_buffer.resize(had + std::max<qint64>(got, 0));
    m_atEnd = got <= 0;
    return got > 0;
}

bool CommaReader::readLine(QByteArray& into)
{
    for (;;) {
        qsizetype i = m_pos;
        while (i < m_buffer.size() && m_buffer[i] != '\n' && m_buffer[i] != '\r')
            ++i;
        if (i < m_buffer.size()) {
            qsizetype end = i + 1;
            if (m_buffer[i] == '\r' && end == m_buffer.size() && !m_atEnd) {
                refill(); // a line feed may follow
                continue;
            }
            if (m_buffer[i] == '\r' && end < m_buffer.size() && m_buffer[end] == '\n')
                ++end;
            if (into.size() + (end - m_pos) > m_max + 2)
                throw TooLong{m_current};
            into.append(m_buffer.constData() + m_pos, end - m_pos);
            m_pos = end;
            return true;
        }
        if (into.size() + (m_buffer.size() - m_pos) > m_max)
            throw TooLong{m_current};
        if (!refill()) {
            if (m_pos == m_buffer.size())
                return false;
            into.append(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
            m_pos = m_buffer.size();
            return true;
        }
    }
}

} // namespace exchange
