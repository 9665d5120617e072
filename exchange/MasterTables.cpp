/*
 * Gives the customer and vendor tables their party words, their twenty column names in table order
 * and a byte limit per column, and turns stored values, file failures and exchange errors into
 * text for the user. masterColumns builds on wordsOf, so both parties share one column order and
 * differ only in the code, short-name, full-name and terms columns. valueText, fileFailureText and
 * shownLines are free-standing helpers that the import and export code calls when it reads values
 * or reports a failure.
 */
#include "exchange/MasterTables.h"

#include "platform/Decimal.h"
#include "platform/Formats.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace exchange {

// The two word sets are function-local statics built on the first call, so the returned reference
// stays valid for the rest of the program; any party other than Customer gets the vendor words.
const PartyWords& wordsOf(Party party)
{
    static const PartyWords customer{QStringLiteral("客戶"), QStringLiteral("客戶資料"), QStringLiteral("客戶代號"),
                                     QStringLiteral("客戶簡稱"), QStringLiteral("客戶全銜"), QStringLiteral("收款方式")};
    static const PartyWords vendor{QStringLiteral("廠商"), QStringLiteral("廠商資料"), QStringLiteral("廠商代號"),
                                   QStringLiteral("廠商簡稱"), QStringLiteral("廠商全銜"), QStringLiteral("付款方式")};
    return party == Party::Customer ? customer : vendor;
}

QStringList masterColumns(Party party)
{
    const PartyWords& w = wordsOf(party);
    return {w.codeColumn,           w.shortColumn,           w.fullColumn,           QStringLiteral("建檔日期"),
            w.termsColumn,          QStringLiteral("負責人"),   QStringLiteral("聯絡人"),   QStringLiteral("發票稅率"),
            QStringLiteral("電話1"),   QStringLiteral("電話2"),    QStringLiteral("結帳日"),   QStringLiteral("行動電話"),
            QStringLiteral("傳真號碼"), QStringLiteral("統一編號"), QStringLiteral("通訊地址"), QStringLiteral("送貨地址1"),
            QStringLiteral("送貨地址2"), QStringLiteral("送貨地址3"), QStringLiteral("EMAIL"),   QStringLiteral("備註")};
}

// Each position matches the same position in masterColumns(): index 3 (建檔日期) keeps 7 bytes, index
// 7 (the tax rate) has 0 because it holds a number.
const std::array<int, kMasterColumns>& masterColumnLimits()
{
    static const std::array<int, kMasterColumns> limits{10, 15, 100, 7,   15,  20,  20,  0,   19,  19,
                                                        2,  15, 19,  14,  100, 100, 100, 100, 100, 100};
    return limits;
}

// Null and invalid both give a null QString, so a caller can still tell a Null value from an empty
// text.
QString valueText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // A floating value goes through Decimal and is normalized, so a stored 5.0 comes out as "5"
    // and 5.50 as "5.5" rather than in the double's own form.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return platform::Decimal::fromDouble(value.toDouble()).normalized().toString();
    const QString text = value.toString();
    return platform::nonNull(text);
}

QString fileFailureText(const QString& path, const QFileDevice& file)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // A directory is named before the device's error is looked at, so it is reported as a folder
    // whatever error opening it left.
    if (info.isDir())
        return QStringLiteral("%1 是資料夾, 不是檔案。").arg(shown);
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("讀取檔案 %1 時發生錯誤。").arg(shown);
    case QFileDevice::WriteError:
        return QStringLiteral("寫入檔案 %1 時發生錯誤, 磁碟可能已滿。").arg(shown);
    case QFileDevice::ResourceError:
        return QStringLiteral("系統資源不足, 無法處理檔案 %1。").arg(shown);
    case QFileDevice::PermissionsError:
        return QStringLiteral("沒有權限使用檔案 %1。").arg(shown);
    default:
        break;
    }
    // Reached only when the device's error is none of the four above; the file system is asked
    // next.
    if (!info.exists())
        return QStringLiteral("找不到檔案 %1。").arg(shown);
    // Read permission is blamed only when the file was never opened; an open file that failed
    // falls through to the general sentence.
    if (file.openMode() == QIODevice::NotOpen && !info.isReadable())
        return QStringLiteral("沒有權限讀取檔案 %1。").arg(shown);
    return QStringLiteral("無法使用檔案 %1。").arg(shown);
}

QString shownLines(const QStringList& lines, int most)
{
    // With most = 30, a list of 30 lines is shown whole, while a list of 35 shows its first 30 and
    // a last line counting the other 5.
    if (lines.size() <= most)
        return lines.join(u'\n');
    return (lines.mid(0, most) << QStringLiteral("……另有 %1 項未列出。").arg(lines.size() - most)).join(u'\n');
}

QString ExchangeError::text() const
{
    // Either part alone is returned when the other is empty, so no blank line is left dangling.
    if (m_headline.isEmpty())
        return m_detail;
    if (m_detail.isEmpty())
        return m_headline;
    return m_headline + QStringLiteral("\n\n") + m_detail;
}

} // namespace exchange
