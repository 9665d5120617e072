#include "exchange/MasterImport.h"

#include "core/General.h"
#include "exchange/CommaText.h"
#include "platform/Big5.h"
#include "platform/Database.h"
#include "platform/Decimal.h"
#include "platform/Schema.h"
#include "platform/Formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>

using namespace platform;

namespace exchange {

namespace {

const QString kDatabasePathError = QStringLiteral("資料庫路徑錯誤!");

QString pathError(Party party)
{
    return wordsOf(party).party + QStringLiteral("檔路徑錯誤!");
}

QString formatError(Party party)
{
    return wordsOf(party).party + QStringLiteral("檔格式錯誤!");
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

QString columnList(Party party)
{
    QStringList names;
    for (const QString& c : masterColumns(party))
        names << quoted(c);
    return names.join(QStringLiteral(", "));
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void rowFault(int row, const QString& column, const QString& what)
{
    throw ExchangeError(QString(), QStringLiteral("第 %1 筆資料的「%2」%3").arg(row).arg(column, what));
}

// A code of letters followed by digits only: its letters (upper case) and its number without
// leading zeros; nothing for any other code.
struct NumberedCode {
    QString prefix;
    QString number;
    int width = 0;

    static std::optional<NumberedCode> of(const QString& code)
    {
        int i = 0;
        while (i < code.size() && !(code[i] >= u'0' && code[i] <= u'9'))
            ++i;
        if (i == code.size())
            return std::nullopt;
        for (int j = i; j < code.size(); ++j)
            if (code[j] < u'0' || code[j] > u'9')
                return std::nullopt;
        NumberedCode n;
        n.prefix = code.left(i).toUpper();
        n.width = static_cast<int>(code.size()) - i;
        while (i < code.size() - 1 && code[i] == u'0')
            ++i;
        n.number = code.mid(i);
        return n;
    }
    bool operator<(const NumberedCode& o) const
    {
        if (const int c = prefix.compare(o.prefix); c != 0)
            return c < 0;
        if (number.size() != o.number.size())
            return number.size() < o.number.size();
        return number < o.number;
    }
    // The next number, as decimal text of any length, zero-padded to the width.
    QString next() const
    {
        QString digits = number;
        int carry = 1;
        for (qsizetype i = digits.size() - 1; i >= 0 && carry; --i) {
            const int d = digits[i].digitValue() + carry;
            carry = d / 10;
            digits[i] = QChar(u'0' + d % 10);
        }
        if (carry)
            digits.prepend(u'1');
        if (digits.size() < width)
            digits = QString(width - digits.size(), u'0') + digits;
        return prefix + digits;
    }
};

} // namespace

std::vector<SourceRow> readDatabaseSource(Party party, const QString& path)
{
    const PartyWords& w = wordsOf(party);
    std::optional<Connection> c;
    try {
        c.emplace(path);
        c->execute(QStringLiteral("PRAGMA query_only = ON")); // the source is only read
    } catch (const DbError& e) {
        throw ExchangeError(kDatabasePathError, e.description());
    }
    try {
        const Rows columns = c->select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {w.table});
        if (columns.isEmpty())
            throw ExchangeError(pathError(party),
                                QStringLiteral("%1 沒有「%2」資料表。").arg(nativePath(path), w.table));
        QSet<QString> present;
        for (int r = 0; r < columns.recordCount(); ++r)
            present.insert(columns.text(0, r).toUpper());
        for (const QString& column : masterColumns(party))
            if (!present.contains(column.toUpper()))
                throw ExchangeError(formatError(party),
                                    QStringLiteral("「%1」資料表沒有「%2」欄位。").arg(w.table, column));
        const Rows rows = c->select(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                        .arg(columnList(party), quoted(w.table), quoted(w.codeColumn)));
        std::vector<SourceRow> out(rows.recordCount());
        for (int r = 0; r < rows.recordCount(); ++r) {
            out[r].number = r + 1;
            for (int i = 0; i < kMasterColumns; ++i)
                out[r].values[i] = rows.value(i, r);
        }
        return out;
    } catch (const DbError& e) {
        throw ExchangeError(QString(), e.description());
    }
}

std::vector<SourceRow> readTextSource(Party party, const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw ExchangeError(pathError(party), QStringLiteral("無法讀取檔案 %1。").arg(nativePath(path)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ExchangeError(pathError(party),
                            QStringLiteral("無法讀取檔案 %1: %2").arg(nativePath(path), file.errorString()));
    const std::vector<CommaRecord> records = readCommaRecords(bytes);
    std::vector<SourceRow> out(records.size());
    for (size_t r = 0; r < records.size(); ++r) {
        const CommaRecord& record = records[r];
        if (record.fields.size() < kMasterColumns)
            throw ExchangeError(QString(), QStringLiteral("第 %1 筆資料只有 %2 個欄位, 至少要有 %3 個欄位!")
                                               .arg(record.number)
                                               .arg(record.fields.size())
                                               .arg(kMasterColumns));
        out[r].number = record.number;
        for (int i = 0; i < kMasterColumns; ++i)
            out[r].values[i] = record.fields[i];
    }
    return out;
}

std::array<QVariant, kMasterColumns> checkedRow(Party party, const SourceRow& row)
{
    const QStringList columns = masterColumns(party);
    const auto& limits = masterColumnLimits();
    std::array<QVariant, kMasterColumns> out;
    for (int i = 0; i < kMasterColumns; ++i) {
        const QVariant& value = row.values[i];
        QString text = valueText(value).trimmed();
        if (i == kTaxRate) {
            // An empty rate is 0, as a new master's rate left empty.
            const std::optional<Decimal> rate = text.isEmpty() ? std::optional<Decimal>(Decimal(0)) : Decimal::parse(text);
            if (!rate)
                rowFault(row.number, columns[i], QStringLiteral("不是數字: %1").arg(text));
            const Decimal d = rate->normalized();
            out[i] = d.scale() == 0 ? QVariant::fromValue<qlonglong>(d.toLongLong()) : QVariant(d.toString());
            continue;
        }
        if (value.isNull() || !value.isValid())
            continue; // Null stays Null (an empty code is drawn when the row is written)
        if (i == kCreated && !text.isEmpty()) {
            PadZeros(text, 7);
            if (CheckRocDate(text) != 0)
                rowFault(row.number, columns[i], QStringLiteral("不是正確的日期: %1").arg(valueText(value).trimmed()));
        }
        text = LeftBytes(text, limits[i]).trimmed();
        if (i == kCode && text.isEmpty())
            continue;
        out[i] = platform::nonNull(text);
    }
    return out;
}

QString nextFreeCode(const QStringList& taken, const QString& firstCode)
{
    QSet<QString> used;
    std::optional<NumberedCode> highest;
    for (const QString& code : taken) {
        used.insert(code.toUpper());
        if (const auto n = NumberedCode::of(code); n && (!highest || *highest < *n))
            highest = n;
    }
    QString code = highest ? highest->next() : firstCode;
    while (used.contains(code.toUpper())) {
        code = NumberedCode::of(code)->next();
    }
    return code;
}

ImportOutcome importRows(Party party, const QString& targetPath, const std::vector<SourceRow>& rows,
                         const ImportOptions& options)
{
    const PartyWords& w = wordsOf(party);
    // Every row is checked before the first write.
    std::vector<std::array<QVariant, kMasterColumns>> checked;
    checked.reserve(rows.size());
    for (const SourceRow& row : rows)
        checked.push_back(checkedRow(party, row));

    std::optional<Connection> c;
    try {
        c.emplace(targetPath);
        const int version = c->scalar(QStringLiteral("PRAGMA user_version")).toInt();
        if (version != schemaVersion())
            throw ExchangeError(kDatabasePathError,
                                QStringLiteral("%1 是舊版的資料庫, 請先以本系統開啟它完成更新, 再匯入資料。")
                                    .arg(nativePath(targetPath)));
    } catch (const DbError& e) {
        throw ExchangeError(kDatabasePathError, e.description());
    }

    ImportOutcome outcome;
    try {
        Transaction t(*c);
        // Codes are drawn inside the transaction: free in the target and among the source's own.
        QStringList taken;
        const Rows stored = c->select(QStringLiteral("SELECT %1 FROM %2").arg(quoted(w.codeColumn), quoted(w.table)));
        for (int r = 0; r < stored.recordCount(); ++r)
            taken << stored.text(0, r);
        for (const auto& values : checked)
            if (!values[kCode].isNull())
                taken << values[kCode].toString();

        QStringList marks;
        for (int i = 0; i < kMasterColumns; ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoted(w.table), columnList(party), marks.join(QStringLiteral(", ")));
        const QString phoneOnFile = QStringLiteral("SELECT 1 FROM %1 WHERE (? <> '' AND \"電話1\" = ?) "
                                                   "OR (? <> '' AND \"傳真號碼\" = ?) LIMIT 1")
                                        .arg(quoted(w.table));
        const int codeLimit = masterColumnLimits()[kCode];
        for (size_t r = 0; r < checked.size(); ++r) {
            auto& values = checked[r];
            if (values[kCode].isNull()) {
                if (options.refuseRepeatedPhones) {
                    const QString phone = valueText(values[kPhone1]);
                    const QString fax = valueText(values[kFax]);
                    if (!c->select(phoneOnFile, {phone, phone, fax, fax}).isEmpty()) {
                        outcome.refused << values[kFullName].toString();
                        continue;
                    }
                }
                const QString code = nextFreeCode(taken, options.firstCode);
                if (big5Length(code) > codeLimit)
                    throw ExchangeError(QString(), QStringLiteral("第 %1 筆資料沒有%2, 也無法再編出 %3 個字元以內的新%2!")
                                                       .arg(rows[r].number)
                                                       .arg(w.codeColumn)
                                                       .arg(codeLimit));
                values[kCode] = code;
                taken << code;
            }
            try {
                c->execute(insert, QVariantList(values.begin(), values.end()));
                ++outcome.imported;
            } catch (const DbError& e) {
                if (!e.isDuplicateKey())
                    throw ExchangeError(QString(), QStringLiteral("第 %1 筆資料無法匯入:\n%2")
                                                       .arg(rows[r].number)
                                                       .arg(e.description()));
                outcome.refused << values[kFullName].toString();
            }
        }
        t.commit();
    } catch (const DbError& e) {
        throw ExchangeError(QString(), e.description());
    }
    return outcome;
}

} // namespace exchange
