/*
 * Reads the customer or vendor master records of a dBase file through shapelib, handing them out
 * one at a time as SourceRows in ascending code order. The constructor first checks the header
 * against the file size and the field descriptors with plain file reads, and only then opens the
 * file with shapelib. It also checks the code page, finds the source field for each master column,
 * and sorts the codes of the records that are not deleted. next() then reads one record per call.
 * It drops a trailing half character, records a fault for text that does not survive a round trip
 * through Big5, and turns the creation date into an ROC date. dbaseSource is the factory.
 */
#include "exchange/DbaseSource.h"

#include "core/General.h"
#include "platform/Big5.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <shapefil.h>

namespace exchange {

namespace {

// The source column of each master column, "" where the old table has none.
std::array<QString, kMasterColumns> sourceColumns(Party party)
{
    // Position i gives the source of master column i. An empty entry has no source, and next()
    // fills it itself.
    const bool customer = party == Party::Customer;
    return {customer ? QStringLiteral("CUST") : QStringLiteral("VENDER"),
            QStringLiteral("NAME"),
            QStringLiteral("COMPANY"),
            QStringLiteral("DATE"),
            customer ? QStringLiteral("PAY") : QString(),
            QStringLiteral("NAM1"),
            QStringLiteral("NAM2"),
            QStringLiteral("RATE"),
            QStringLiteral("TEL1"),
            QStringLiteral("TEL2"),
            customer ? QStringLiteral("DDAY") : QString(),
            QStringLiteral("TEL3"),
            QStringLiteral("FAX"),
            QStringLiteral("TNO"),
            QStringLiteral("ADD1"),
            QStringLiteral("ADD2"),
            QStringLiteral("ADD3"),
            QString(),
            QString(),
            QStringLiteral("REM")};
}

// An unset language driver, or code page 950 (language driver 0x78, or a .cpg file saying so).
bool isBig5Table(DBFHandle h)
{
    // Any other language driver is refused without looking at the code page. When the driver
    // passes, a code page that is missing or blank is accepted.
    if (h->iLanguageDriver != 0 && h->iLanguageDriver != 0x78)
        return false;
    const char* page = DBFGetCodePage(h);
    if (!page)
        return true;
    const QString p = QString::fromLatin1(page).trimmed().toUpper();
    return p.isEmpty() || p == u"LDID/120" || p == u"950" || p == u"CP950" || p == u"MS950" || p == u"BIG5";
}

bool isLeadByte(unsigned char b)
{
    // Big5 lead-byte range: a byte in it starts a two-byte character.
    return b >= 0x81 && b <= 0xFE;
}

QString recordSentence(int record, const QString& column, const QString& what)
{
    return QStringLiteral("第 %1 筆資料的「%2」%3").arg(record).arg(column, what);
}

quint32 littleEndian(const QByteArray& bytes, int at, int size)
{
    // Example: bytes 10 27 00 00 read from position 0 with size 4 give 0x2710, that is 10000.
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

using DbfTable = std::unique_ptr<DBFInfo, void (*)(DBFHandle)>;

class DbaseRows : public RowSource {
public:
    DbaseRows(Party party, const QString& path)
        : m_table(nullptr, [](DBFHandle h) {
              if (h)
                  DBFClose(h);
          })
    {
        const PartyWords& w = wordsOf(party);
        const QString pathError = w.party + QStringLiteral("檔路徑錯誤!");
        const QString formatError = w.party + QStringLiteral("檔格式錯誤!");
        const QString shown = QDir::toNativeSeparators(path);
        if (!QFileInfo(path).isFile())
            throw ExchangeError(pathError, QStringLiteral("找不到檔案 %1。").arg(shown));

        // The header must agree with the file before any record is read: the records it announces
        // must lie within the file.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ExchangeError(pathError, fileFailureText(path, file));
        const QByteArray header = file.read(32);
        const qint64 fileSize = file.size();
        if (header.size() < 32)
            throw ExchangeError(formatError, QStringLiteral("%1 不是 dBase 檔 (檔案太短)。").arg(shown));
        // The record count is at offset 4 (four bytes), the header length at 8 and the record
        // length at 10 (two bytes each).
        const quint32 records = littleEndian(header, 4, 4);
        const quint32 headerLength = littleEndian(header, 8, 2);
        const quint32 recordLength = littleEndian(header, 10, 2);
        // A header length of at least 33 leaves room for the 32-byte header plus the descriptor
        // terminator.
        if (headerLength < 33 || recordLength < 1 || headerLength > fileSize)
            throw ExchangeError(formatError, QStringLiteral("%1 的檔頭有誤, 不是可以讀取的 dBase 檔。").arg(shown));
        // Example: a 1000-byte file with a 161-byte header and 100-byte records has room for 8
        // records, so a header announcing 9 is refused.
        const qint64 room = (fileSize - headerLength) / recordLength;
        if (records > room)
            throw ExchangeError(formatError,
                                QStringLiteral("%1 的檔頭記載 %2 筆資料, 檔案卻只容得下 %3 筆, 檔案可能不完整或已損壞。")
                                    .arg(shown)
                                    .arg(records)
                                    .arg(room));

        // The field descriptors (32 bytes each, up to the 0x0D that ends them) must fill the record
        // exactly, after its deletion mark.
        const QByteArray descriptors = file.read(headerLength - 32);
        file.close();
        // Starts at 1 for the deletion mark. Byte 16 of each descriptor is the field's length, so
        // fields of 10 and 20 must give a record length of 31.
        qint64 width = 1;
        qsizetype at = 0;
        for (; at + 32 <= descriptors.size() && descriptors[at] != '\x0D'; at += 32)
            width += static_cast<unsigned char>(descriptors[at + 16]);
        if (at >= descriptors.size() || descriptors[at] != '\x0D' || width != recordLength)
            throw ExchangeError(formatError, QStringLiteral("%1 的欄位長度合計 %2 與資料長度 %3 不符, 檔案可能已損壞。")
                                                 .arg(shown)
                                                 .arg(width)
                                                 .arg(recordLength));

        // Opened only after the checks; the deleter closes it, even when a later check throws.
        m_table.reset(DBFOpen(QFile::encodeName(path).constData(), "rb"));
        DBFHandle h = m_table.get();
        if (!h)
            throw ExchangeError(pathError, QStringLiteral("%1 不是可以讀取的 dBase 檔。").arg(shown));
        if (!isBig5Table(h))
            throw ExchangeError(formatError, QStringLiteral("%1 的字碼頁不是 Big5 (950), 無法匯入。").arg(shown));

        const auto names = sourceColumns(party);
        m_targets = masterColumns(party);
        for (int i = 0; i < kMasterColumns; ++i) {
            m_fields[i] = -1;
            if (names[i].isEmpty())
                continue;
            m_fields[i] = DBFGetFieldIndex(h, names[i].toLatin1().constData());
            // A source field the file lacks refuses the whole file.
            if (m_fields[i] < 0)
                throw ExchangeError(formatError, QStringLiteral("%1 沒有「%2」欄位。").arg(shown, names[i]));
        }

        // The live records in ascending code: only the codes are held, the records are read one
        // by one as they are taken.
        const int count = static_cast<int>(records);
        // Deleted records are skipped, and each code is trimmed and decoded. stable_sort keeps the
        // file order among equal codes, and codes are compared as plain QStrings.
        for (int record = 0; record < count; ++record) {
            if (DBFIsRecordDeleted(h, record))
                continue;
            const char* raw = DBFReadStringAttribute(h, record, m_fields[kCode]);
            m_order.push_back({platform::fromBig5(QByteArray(raw ? raw : "").trimmed()), record});
        }
        std::stable_sort(m_order.begin(), m_order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Taken once, and used for every record whose creation date is empty.
        m_today = RocToday();
    }

    bool next(SourceRow& row) override
    {
        // Returns false once every sorted record is taken. row.number is the record's 1-based
        // position in the file, deleted records included.
        if (m_next >= m_order.size())
            return false;
        const int record = m_order[m_next++].second;
        row = SourceRow();
        row.number = record + 1;
        DBFHandle h = m_table.get();
        for (int i = 0; i < kMasterColumns; ++i) {
            if (m_fields[i] < 0) {
                // A column with no source gets "31" for the closing day and the empty text
                // otherwise.
                row.values[i] = i == kClosingDay ? QStringLiteral("31") : QStringLiteral("");
                continue;
            }
            const char* raw = DBFReadStringAttribute(h, record, m_fields[i]);
            QByteArray bytes = QByteArray(raw ? raw : "").trimmed();
            // Half a double-byte character at the end (a text cut at its field's width) is dropped.
            qsizetype k = 0;
            // Example: bytes A4 A4 41 A4 step k to 2, 3, then 5. Since 5 passes the size 4, the
            // lone lead byte is chopped.
            while (k < bytes.size())
                k += isLeadByte(static_cast<unsigned char>(bytes[k])) ? 2 : 1;
            if (k > bytes.size()) {
                bytes.chop(1);
                bytes = bytes.trimmed();
                row.notes << recordSentence(row.number, m_targets[i], QStringLiteral("結尾是半個中文字, 已將它刪除。"));
            }
            const QString text = platform::fromBig5(bytes);
            // Bytes that do not encode back unchanged from their decoded text are a fault, and the
            // column's value is left unset.
            if (platform::toBig5(text) != bytes) {
                row.faults << recordSentence(row.number, m_targets[i], QStringLiteral("有無法以 Big5 字碼讀取的字元!"));
                continue;
            }
            if (i == kCreated) {
                if (text.isEmpty()) {
                    row.values[i] = m_today;
                    continue;
                }
                QDate date;
                // The formats are tried in order until one gives a valid date: "2001/2/3" fails
                // the first and is read by the second.
                for (const QString& format : {QStringLiteral("yyyyMMdd"), QStringLiteral("yyyy/M/d"),
                                              QStringLiteral("yyyy-M-d")})
                    if (!date.isValid())
                        date = QDate::fromString(text, format);
                if (!date.isValid())
                    row.faults << recordSentence(row.number, m_targets[i], QStringLiteral("不是正確的日期: %1").arg(text));
                else if (date.year() < 1912)
                    row.faults << recordSentence(row.number, m_targets[i], QStringLiteral("早於民國元年: %1").arg(text));
                else
                    row.values[i] = RocDate(date);
                continue;
            }
            row.values[i] = text;
        }
        return true;
    }

private:
    DbfTable m_table;
    std::array<int, kMasterColumns> m_fields{};
    QStringList m_targets;
    std::vector<std::pair<QString, int>> m_order; // code, record
    size_t m_next = 0;
    QString m_today;
};

} // namespace

std::unique_ptr<RowSource> dbaseSource(Party party, const QString& path)
{
    return std::make_unique<DbaseRows>(party, path);
}

} // namespace exchange
