/*
 * Imports a party's master rows into a database file of this program, in two phases. Rows come
 * from a RowSource (another database file, a comma text file or a prepared list) or from any
 * RowFeed. Each row is checked and written to a temporary file, and any fault stops the run before
 * the target is opened. Then, in one transaction on the target, rows without a code get one drawn
 * by CodeDrawer from every code already seen. Rows the database refuses for a duplicate key, and
 * code-less rows whose phone or fax is already on file, are refused by full name, not written.
 */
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
#include <QDataStream>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <optional>
#include <sqlite3.h>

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

// Wraps an identifier in double quotes so table and column names can be placed in SQL text.
QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

// The master columns in masterColumns order, which is also the order of SourceRow values, of the
// spooled values and of the insert's parameters.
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

// For example, row 3, column "x" and text "y" give "第 3 筆資料的「x」y".
QString rowSentence(int row, const QString& column, const QString& what)
{
    return QStringLiteral("第 %1 筆資料的「%2」%3").arg(row).arg(column, what);
}

// A code of letters followed by digits only: its letters (upper case) and its number without
// leading zeros; nothing for any other code.
struct NumberedCode {
    QString prefix;
    QString number;
    int width = 0;

    // Whatever precedes the first digit becomes the prefix, and everything after it must be
    // digits. For example, "ab007" gives prefix "AB", width 3 and number "7". Both "abc" (no
    // digit) and "a1b" give nothing. "000" gives an empty prefix and number "0", because the last
    // digit is always kept.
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
    // Prefixes are compared first, so "B1" ranks above "AB9". The numbers carry no leading zeros,
    // so a shorter number is smaller ("9" < "10"), and equal lengths compare as text.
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
        // Adds one from the last digit with carry. For example, prefix "AB", number "7" and width
        // 3 give "AB008". Number "999" with width 3 gives "AB1000": the result grows past the
        // width and is never cut.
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

// The codes of a run: every code taken so far (compared without regard to case) and the highest of
// the numbered ones, from which the next code is drawn without looking at the others again.
class CodeDrawer {
public:
    // The first code is drawn only while no numbered code has been taken.
    explicit CodeDrawer(QString firstCode) : m_first(std::move(firstCode)) {}

    // The set holds upper-case codes, so "c001" and "C001" count as one. Only a numbered code that
    // ranks above the current highest replaces it.
    void take(const QString& code)
    {
        m_used.insert(code.toUpper());
        if (const auto n = NumberedCode::of(code); n && (!m_highest || *m_highest < *n))
            m_highest = n;
    }
    QString draw()
    {
        // With "AB9" and "B1" both taken, the highest is "B1", so the next draw gives "B2".
        QString code = m_highest ? m_highest->next() : m_first;
        // Steps forward while the candidate is already taken in any case.
        while (m_used.contains(code.toUpper())) {
            const auto n = NumberedCode::of(code);
            if (!n)
                break; // a first code without digits that is taken already: refused when written
            code = n->next();
        }
        // Taking the drawn code makes it the new highest, so the next draw continues after it.
        take(code);
        return code;
    }

private:
    QString m_first;
    QSet<QString> m_used;
    std::optional<NumberedCode> m_highest;
};

// The most sentences a run keeps of its faults and of its notes; beyond, they are only counted.
constexpr int kMostKept = 10000;

// Every sentence is counted, but only the first kMostKept are kept.
void keep(QStringList& list, int& count, const QStringList& more)
{
    for (const QString& s : more)
        if (++count <= kMostKept)
            list << s;
}

QStringList withCount(QStringList list, int count)
{
    // For example, 10005 counted and 10000 kept adds a line saying that 5 more are not listed.
    if (count > list.size())
        list << QStringLiteral("……另有 %1 項未列出。").arg(count - list.size());
    return list;
}

class DatabaseSource : public RowSource {
public:
    // An open failure is reported as a database path error. A missing table is a path error of the
    // party's file, and a missing master column is a format error. Column names are matched
    // without regard to case. Any other engine error is reported with an empty title.
    DatabaseSource(Party party, const QString& path)
    {
        const PartyWords& w = wordsOf(party);
        try {
            m_connection = std::make_unique<Connection>(path);
            m_connection->execute(QStringLiteral("PRAGMA query_only = ON")); // the source is only read
        } catch (const DbError& e) {
            throw ExchangeError(kDatabasePathError, e.description());
        }
        try {
            const Rows columns =
                m_connection->select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {w.table});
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
            // Rows are read in the order of the party's code column. The statement is finalized in
            // the destructor.
            m_statement = static_cast<sqlite3_stmt*>(m_connection->prepareBound(
                QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columnList(party), quoted(w.table), quoted(w.codeColumn)),
                {}));
        } catch (const DbError& e) {
            throw ExchangeError(QString(), e.description());
        }
    }
    ~DatabaseSource() override
    {
        if (m_statement)
            sqlite3_finalize(m_statement);
        m_connection->endLockWait();
    }

    bool next(SourceRow& row) override
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(m_statement); // the source is let go before the target is written
            m_connection->endLockWait();
            return false;
        }
        // Any step result other than a row or the end is an engine error and ends the run.
        if (rc != SQLITE_ROW)
            throw ExchangeError(QString(), m_connection->lastEngineError().description());
        // Resetting the row drops the previous row's values, so a NULL column stays an invalid
        // QVariant, which checkedRow treats as empty.
        row = SourceRow();
        // Rows are numbered from 1 in read order, and this number is used in every message.
        row.number = ++m_read;
        for (int i = 0; i < kMasterColumns; ++i) {
            sqlite3_value* v = sqlite3_column_value(m_statement, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                row.values[i] = QVariant::fromValue<qlonglong>(sqlite3_value_int64(v));
                break;
            case SQLITE_FLOAT:
                row.values[i] = sqlite3_value_double(v);
                break;
            // Text and blob values are both taken as UTF-8 text of their byte length.
            default:
                row.values[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                                  sqlite3_value_bytes(v));
                break;
            }
        }
        return true;
    }

private:
    std::unique_ptr<Connection> m_connection;
    sqlite3_stmt* m_statement = nullptr;
    int m_read = 0;
};

class TextSource : public RowSource {
public:
    TextSource(Party party, const QString& path)
        : m_party(party), m_path(path), m_file(path), m_reader(m_file, kMaxTextRecordBytes)
    {
        // A directory or a missing path is refused before any open is tried.
        if (!QFileInfo(path).isFile() || !m_file.open(QIODevice::ReadOnly))
            throw ExchangeError(pathError(party), fileFailureText(path, m_file));
    }

    bool next(SourceRow& row) override
    {
        CommaRecord record;
        bool more = false;
        try {
            more = m_reader.next(record);
        } catch (const CommaReader::TooLong& t) {
            // The limit is shown in KB, as kMaxTextRecordBytes / 1024.
            throw ExchangeError(formatError(m_party), QStringLiteral("%1 的第 %2 筆資料超過 %3 KB, 不是可以匯入的文字檔。")
                                                          .arg(nativePath(m_path))
                                                          .arg(t.number)
                                                          .arg(kMaxTextRecordBytes / 1024));
        }
        if (!more) {
            // The reader's end is told apart from a read failure by the file's error state.
            if (m_file.error() != QFileDevice::NoError)
                throw ExchangeError(pathError(m_party), fileFailureText(m_path, m_file));
            return false;
        }
        row = SourceRow();
        row.number = record.number;
        // The record's own fault takes precedence over a short-record fault. A row with any fault
        // is never passed to checkedRow, and fields beyond kMasterColumns are ignored.
        if (!record.fault.isEmpty())
            row.faults << record.fault;
        else if (record.fields.size() < kMasterColumns)
            row.faults << QStringLiteral("第 %1 筆資料只有 %2 個欄位, 至少要有 %3 個欄位!")
                              .arg(record.number)
                              .arg(record.fields.size())
                              .arg(kMasterColumns);
        for (int i = 0; i < kMasterColumns && i < record.fields.size(); ++i)
            row.values[i] = record.fields[i];
        return true;
    }

private:
    Party m_party;
    QString m_path;
    QFile m_file;
    CommaReader m_reader;
};

} // namespace

bool ListedRows::next(SourceRow& row)
{
    // m_next is never reset, so a second pass over the same object yields no rows.
    if (m_next >= m_rows.size())
        return false;
    row = m_rows[m_next++];
    return true;
}

std::unique_ptr<RowSource> databaseSource(Party party, const QString& path)
{
    return std::make_unique<DatabaseSource>(party, path);
}

std::unique_ptr<RowSource> textSource(Party party, const QString& path)
{
    return std::make_unique<TextSource>(party, path);
}

// Empty text yields emptyRate, and a trailing "%" is dropped. A 'd' exponent is read as 'e', so
// "1.5d2" is parsed as 1.5e2. Text that does not match the number form goes through Val, and
// *replaced is set. A failed parse, or a rate outside 0 to 100 when percentRange is set, yields
// nothing. Otherwise the result is the normalized decimal as text.
std::optional<QString> rateOfText(const QString& text, const QString& emptyRate, bool percentRange, bool* replaced)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return emptyRate;
    if (t.endsWith(u'%'))
        t = t.chopped(1).trimmed();
    static const QRegularExpression numberForm(QStringLiteral("^[+-]?(\\d[\\d,]*(\\.\\d*)?|\\.\\d+)([eEdD][+-]?\\d+)?$"));
    std::optional<Decimal> rate;
    if (numberForm.match(t).hasMatch()) {
        t.replace(u'd', u'e').replace(u'D', u'e');
        rate = Decimal::parse(t);
    } else {
        rate = Val(t);
        if (replaced)
            *replaced = true;
    }
    if (!rate || (percentRange && (*rate < Decimal(0) || *rate > Decimal(100))))
        return std::nullopt;
    return rate->normalized().toString();
}

std::array<QVariant, kMasterColumns> checkedRow(Party party, SourceRow& row, const ImportOptions& options)
{
    const QStringList columns = masterColumns(party);
    const auto& limits = masterColumnLimits();
    std::array<QVariant, kMasterColumns> out;
    for (int i = 0; i < kMasterColumns; ++i) {
        const QVariant& value = row.values[i];
        QString text = valueText(value).trimmed();
        if (i == kTaxRate) {
            // An empty rate is 0, as a new master's rate left empty.
            bool replaced = false;
            const std::optional<QString> rate =
                rateOfText(text, QStringLiteral("0"), options.checkedBySource, &replaced);
            if (!rate) {
                row.faults << rowSentence(row.number, columns[i], QStringLiteral("太大, 不是可以存放的稅率: %1").arg(text));
                continue;
            }
            if (replaced)
                row.notes << rowSentence(row.number, columns[i], QStringLiteral("「%1」不是數字, 以 %2 匯入。").arg(text, *rate));
            const Decimal d = *Decimal::parse(*rate);
            // A whole rate is stored as an integer and any other rate as text, so "5" is stored as
            // 5 and "5.5" as "5.5".
            out[i] = d.scale() == 0 ? QVariant::fromValue<qlonglong>(d.toLongLong()) : QVariant(d.toString());
            continue;
        }
        // A missing value becomes "" unless keepNulls is set. The code always stays null here.
        if (value.isNull() || !value.isValid()) {
            if (!options.keepNulls && i != kCode) // an empty code is drawn when the row is written
                out[i] = QStringLiteral("");
            continue;
        }
        if (i == kCreated && !text.isEmpty()) {
            // The padded text is what gets stored. The fault message shows the value as it came
            // from the source.
            PadZeros(text, 7);
            if (CheckRocDate(text) != 0) {
                row.faults << rowSentence(row.number, columns[i],
                                          QStringLiteral("不是正確的日期: %1").arg(valueText(value).trimmed()));
                continue;
            }
        }
        // Only an unchecked source is cut to the column limit, measured in Big5 bytes. The note
        // shows the text that is actually kept.
        if (!options.checkedBySource && big5Length(text) > limits[i]) {
            text = LeftBytes(text, limits[i]).trimmed();
            row.notes << rowSentence(row.number, columns[i],
                                     QStringLiteral("超過 %1 個位元組, 只匯入「%2」。").arg(limits[i]).arg(text));
        }
        // A code that is empty after trimming stays null, so a code is drawn for it when the row
        // is written.
        if (i == kCode && text.isEmpty())
            continue;
        out[i] = platform::nonNull(text);
    }
    return out;
}

// Runs a single draw over a list. For example, taken "C001" and "c002" with first code "C001" give
// "C003".
QString nextFreeCode(const QStringList& taken, const QString& firstCode)
{
    CodeDrawer codes(firstCode);
    for (const QString& code : taken)
        codes.take(code);
    return codes.draw();
}

ImportOutcome importRows(Party party, const QString& targetPath, RowSource& source, const ImportOptions& options,
                         const ImportProgress& progress)
{
    // One SourceRow object is reused for every row, and each next() call resets it before filling
    // it.
    const RowFeed feed = [&source](const std::function<void(SourceRow&)>& take) {
        SourceRow row;
        while (source.next(row))
            take(row);
    };
    return importRows(party, targetPath, feed, options, progress);
}

ImportOutcome importRows(Party party, const QString& targetPath, const RowFeed& feed, const ImportOptions& options,
                         const ImportProgress& progress)
{
    const PartyWords& w = wordsOf(party);
    ImportOutcome outcome;

    // Every row is read and checked before the first write; the rows ready to be written wait in a
    // temporary file.
    QTemporaryFile spool(QDir(QDir::tempPath()).filePath(QStringLiteral("Morvane-import-XXXXXX")));
    if (!spool.open())
        throw ExchangeError(QString(), QStringLiteral("無法建立暫存檔, 無法匯入。"));
    QDataStream out(&spool);
    CodeDrawer codes(options.firstCode);
    QStringList faults;
    int faultCount = 0;
    int noteCount = 0;
    // Reading continues after a fault so that every fault in the source is counted and reported
    // together.
    feed([&](SourceRow& row) {
        ++outcome.read;
        std::array<QVariant, kMasterColumns> values;
        if (row.faults.isEmpty())
            values = checkedRow(party, row, options);
        keep(faults, faultCount, row.faults);
        keep(outcome.notes, noteCount, row.notes);
        // Once any fault has been seen, no later row is spooled. The run then ends before the
        // spool is read, so the spool is only read back when every row was written to it.
        if (faultCount == 0) {
            // Each spooled record is the row number followed by kMasterColumns values, read back
            // in the same order below.
            out << row.number;
            for (const QVariant& v : values)
                out << v;
            if (!values[kCode].isNull())
                codes.take(values[kCode].toString());
        }
        if (progress.reading)
            progress.reading(outcome.read);
    });
    if (faultCount > 0) {
        faults = withCount(faults, faultCount);
        throw ExchangeError(QString(),
                            QStringLiteral("來源檔有 %1 處錯誤, 請全部修正後再匯入:\n%2").arg(faultCount).arg(shownLines(faults)),
                            faults);
    }
    outcome.notes = withCount(outcome.notes, noteCount);
    // The spool is flushed and rewound before it is read back.
    if (out.status() != QDataStream::Ok || !spool.flush() || !spool.seek(0))
        throw ExchangeError(QString(), QStringLiteral("暫存檔寫入失敗 (磁碟可能已滿), 無法匯入。"));
    QDataStream in(&spool);

    std::optional<Connection> c;
    try {
        c.emplace(targetPath);
        // The target's user_version must equal schemaVersion, and a file with any other version is
        // refused.
        const int version = c->scalar(QStringLiteral("PRAGMA user_version")).toInt();
        if (version != schemaVersion())
            throw ExchangeError(kDatabasePathError,
                                QStringLiteral("%1 是舊版的資料庫, 請先以本系統開啟它完成更新, 再匯入資料。")
                                    .arg(nativePath(targetPath)));
    } catch (const DbError& e) {
        throw ExchangeError(kDatabasePathError, e.description());
    }

    try {
        // One short transaction: the stored codes (and phones) are read once, and codes are drawn
        // from them and from the source's own without asking the database again.
        Transaction t(*c);
        // Stored codes join the source's codes in the drawer. Stored phones and faxes are
        // collected only when repeated phones are refused.
        const Rows stored = c->select(QStringLiteral("SELECT %1, \"電話1\", \"傳真號碼\" FROM %2")
                                          .arg(quoted(w.codeColumn), quoted(w.table)));
        QSet<QString> phones;
        QSet<QString> faxes;
        for (int r = 0; r < stored.recordCount(); ++r) {
            codes.take(stored.text(0, r));
            if (options.refuseRepeatedPhones) {
                phones.insert(valueText(stored.value(1, r)));
                faxes.insert(valueText(stored.value(2, r)));
            }
        }

        QStringList marks;
        for (int i = 0; i < kMasterColumns; ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoted(w.table), columnList(party), marks.join(QStringLiteral(", ")));
        const int codeLimit = masterColumnLimits()[kCode];
        QVariantList values;
        for (int r = 0; r < outcome.read; ++r) {
            int number = 0;
            in >> number;
            values.clear();
            for (int i = 0; i < kMasterColumns; ++i) {
                QVariant v;
                in >> v;
                values << v;
            }
            if (in.status() != QDataStream::Ok)
                throw ExchangeError(QString(), QStringLiteral("暫存檔讀取失敗, 無法匯入。"));
            if (values[kCode].isNull()) {
                // A code-less row is refused when its non-empty phone or fax is on file, including
                // rows imported earlier in this run.
                if (options.refuseRepeatedPhones) {
                    const QString phone = valueText(values[kPhone1]);
                    const QString fax = valueText(values[kFax]);
                    if ((!phone.isEmpty() && phones.contains(phone)) || (!fax.isEmpty() && faxes.contains(fax))) {
                        outcome.refused << values[kFullName].toString();
                        if (progress.writing)
                            progress.writing(outcome.imported, outcome.refused.size());
                        continue;
                    }
                }
                const QString code = codes.draw();
                // The length is measured in Big5 bytes. A drawn code that is too long ends the
                // whole run before the commit is reached.
                if (big5Length(code) > codeLimit)
                    throw ExchangeError(QString(), QStringLiteral("第 %1 筆資料沒有%2, 也無法再編出 %3 個字元以內的新%2!")
                                                       .arg(number)
                                                       .arg(w.codeColumn)
                                                       .arg(codeLimit));
                values[kCode] = code;
            }
            try {
                // A row whose code is already stored fails here with a duplicate key and is
                // refused by full name. Any other database error ends the run.
                c->execute(insert, values);
                ++outcome.imported;
                // A written row's phone and fax are added so that later code-less rows are checked
                // against them.
                if (options.refuseRepeatedPhones) {
                    phones.insert(valueText(values[kPhone1]));
                    faxes.insert(valueText(values[kFax]));
                }
            } catch (const DbError& e) {
                if (!e.isDuplicateKey())
                    throw ExchangeError(QString(), QStringLiteral("第 %1 筆資料無法匯入:\n%2").arg(number).arg(e.description()));
                outcome.refused << values[kFullName].toString();
            }
            if (progress.writing)
                progress.writing(outcome.imported, outcome.refused.size());
        }
        // The commit is reached only after every spooled row has been written or refused.
        t.commit();
    } catch (const DbError& e) {
        throw ExchangeError(QString(), e.description());
    }
    return outcome;
}

} // namespace exchange
