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
    return b >= 0x81 && b <= 0xFE;
}

[[noreturn]] void recordFault(int record, const QString& column, const QString& what)
{
    throw ExchangeError(QString(), QStringLiteral("第 %1 筆資料的「%2」%3").arg(record).arg(column, what));
}

} // namespace

std::vector<SourceRow> readDbaseSource(Party party, const QString& path, QStringList* warnings)
{
    const PartyWords& w = wordsOf(party);
    const QString pathError = w.party + QStringLiteral("檔路徑錯誤!");
    const QString formatError = w.party + QStringLiteral("檔格式錯誤!");
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        throw ExchangeError(pathError, QStringLiteral("找不到檔案 %1。").arg(shown));
    const std::unique_ptr<DBFInfo, void (*)(DBFHandle)> table(DBFOpen(QFile::encodeName(path).constData(), "rb"),
                                                               [](DBFHandle h) {
                                                                   if (h)
                                                                       DBFClose(h);
                                                               });
    DBFHandle h = table.get();
    if (!h)
        throw ExchangeError(pathError, QStringLiteral("%1 不是可以讀取的 dBase 檔。").arg(shown));
    if (!isBig5Table(h))
        throw ExchangeError(formatError, QStringLiteral("%1 的字碼頁不是 Big5 (950), 無法匯入。").arg(shown));

    const auto names = sourceColumns(party);
    const QStringList targets = masterColumns(party);
    std::array<int, kMasterColumns> fields;
    for (int i = 0; i < kMasterColumns; ++i) {
        fields[i] = -1;
        if (names[i].isEmpty())
            continue;
        fields[i] = DBFGetFieldIndex(h, names[i].toLatin1().constData());
        if (fields[i] < 0)
            throw ExchangeError(formatError, QStringLiteral("%1 沒有「%2」欄位。").arg(shown, names[i]));
    }

    const QString today = RocToday();
    std::vector<SourceRow> out;
    const int count = DBFGetRecordCount(h);
    for (int record = 0; record < count; ++record) {
        if (DBFIsRecordDeleted(h, record))
            continue;
        SourceRow row;
        row.number = record + 1;
        for (int i = 0; i < kMasterColumns; ++i) {
            if (fields[i] < 0) {
                row.values[i] = i == kClosingDay ? QStringLiteral("31") : QStringLiteral("");
                continue;
            }
            const char* raw = DBFReadStringAttribute(h, record, fields[i]);
            QByteArray bytes = QByteArray(raw ? raw : "").trimmed();
            // Half a double-byte character at the end (a text cut at its field's width) is dropped.
            qsizetype k = 0;
            while (k < bytes.size())
                k += isLeadByte(static_cast<unsigned char>(bytes[k])) ? 2 : 1;
            if (k > bytes.size()) {
                bytes.chop(1);
                bytes = bytes.trimmed();
                if (warnings)
                    warnings->append(QStringLiteral("第 %1 筆資料的「%2」結尾是半個中文字, 已將它刪除。")
                                         .arg(row.number)
                                         .arg(targets[i]));
            }
            const QString text = platform::fromBig5(bytes);
            if (platform::toBig5(text) != bytes)
                recordFault(row.number, targets[i], QStringLiteral("有無法以 Big5 字碼讀取的字元!"));
            if (i == kCreated) {
                if (text.isEmpty()) {
                    row.values[i] = today;
                    continue;
                }
                QDate date;
                for (const QString& format : {QStringLiteral("yyyyMMdd"), QStringLiteral("yyyy/M/d"),
                                              QStringLiteral("yyyy-M-d")})
                    if (!date.isValid())
                        date = QDate::fromString(text, format);
                if (!date.isValid())
                    recordFault(row.number, targets[i], QStringLiteral("不是正確的日期: %1").arg(text));
                if (date.year() < 1912)
                    recordFault(row.number, targets[i], QStringLiteral("早於民國元年: %1").arg(text));
                row.values[i] = RocDate(date);
                continue;
            }
            row.values[i] = text;
        }
        out.push_back(std::move(row));
    }
    std::stable_sort(out.begin(), out.end(), [](const SourceRow& a, const SourceRow& b) {
        return a.values[kCode].toString() < b.values[kCode].toString();
    });
    return out;
}

} // namespace exchange
