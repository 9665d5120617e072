/*
 * Copies the rows of an older database file of this program into the live database, one table at a
 * time, then fills in blank cells and default rows, moves phrases into the price lists and runs an
 * integrity check. convertDatabase checks the source, opens a transaction on the live connection,
 * backs up the live file, and opens the older file read-only under a single read transaction. It
 * then drives a Run through copyTables, fixUps, writeDefaultRows, settlePhrases and
 * checkIntegrity, in that order, and commits. copyTables fills the table lists that every later
 * step looks tables up in. Each failure becomes an ExchangeError through fail, and the outer
 * catches add the closing sentence about the backup.
 */
#include "exchange/DatabaseConversion.h"

#include "core/Login.h"
#include "exchange/TextExport.h"
#include "platform/Big5.h"
#include "platform/Database.h"
#include "platform/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

using namespace platform;

namespace exchange {

namespace {

// The login register: copyTables neither empties nor copies it, so the live logins stay as they
// are.
const QString kRegister = QStringLiteral("SYSUSER");
// What each payable still owes: the file keeps it from the documents as they are copied.
const QString kPayableBalances = QStringLiteral("應付帳款餘額");
// In this table, copyTable repairs duplicate codes in kVendorCode before they are inserted.
const QString kVendors = QStringLiteral("廠商資料");
const QString kVendorCode = QStringLiteral("廠商代號");

// Paths in messages are shown with the platform's separators.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A double-quoted SQL identifier, with any quote inside it doubled: a"b becomes "a""b".
QString quoted(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A text that is never bound as Null.
QVariant notNull(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// Leading and trailing blanks removed (blanks only: line breaks inside a text stay).
QString trimBlanks(const QString& text)
{
    // Only U+0020 counts as a blank here, so "  A\n " gives "A\n".
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

struct Column {
    QString name;
    QString type;
    QVariant defaultValue;
    int keyOrder = 0;
    // Follows SQLite's text-affinity rule on the declared type: "VARCHAR(20)", "NCHAR" and "TEXT"
    // count as text, "INTEGER" does not.
    bool isText() const
    {
        const QString t = type.toUpper();
        return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"));
    }
};

// The tables of a database in the order its catalogue lists them.
QStringList tablesOf(Connection& c)
{
    // The LIKE leaves out the engine's internal sqlite_ tables. Ordering by rowid keeps the
    // catalogue's own order.
    const Rows rows = c.select(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList names;
    for (int r = 0; r < rows.recordCount(); ++r)
        names << rows.value(0, r).toString();
    return names;
}

std::vector<Column> columnsOf(Connection& c, const QString& table)
{
    const Rows rows = c.select(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"), {table});
    std::vector<Column> columns;
    for (int r = 0; r < rows.recordCount(); ++r)
        columns.push_back({rows.value(0, r).toString(), rows.value(1, r).toString(), rows.value(2, r), rows.value(3, r).toInt()});
    return columns;
}

// Names are matched without regard to case. The pointer points into columns and stays valid only
// while that vector lives.
const Column* findColumn(const std::vector<Column>& columns, const QString& name)
{
    for (const Column& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Returns the name as the catalogue spells it, or a null string when the table is absent, so
// callers test isEmpty.
QString findTable(const QStringList& tables, const QString& name)
{
    for (const QString& t : tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return QString();
}

// The column an engine refusal names ("NOT NULL constraint failed: 表.欄"), empty when none.
QString refusedColumn(const QString& engineText, const QString& table)
{
    // For "NOT NULL constraint failed: 客戶資料.名稱", group 1 is 客戶資料 and group 2 is 名稱. The column is
    // returned only when group 1 is the table being written.
    static const QRegularExpression named(QStringLiteral("failed: ([^\\s,.]+)\\.([^\\s,]+)"));
    const QRegularExpressionMatch m = named.match(engineText);
    return m.hasMatch() && m.captured(1).compare(table, Qt::CaseInsensitive) == 0 ? m.captured(2) : QString();
}

// A failure of the run: which step, then where, then what the engine said.
[[noreturn]] void fail(const QString& step, const QString& where, const QString& why)
{
    // The detail is where and why joined by a line break, or why alone when where is empty.
    throw ExchangeError(QStringLiteral("資料庫轉檔失敗: %1").arg(step),
                        where.isEmpty() ? why : where + u'\n' + why);
}

// The state of one conversion. It holds references to both connections, the caller's progress
// callbacks and the outcome. m_liveTables and m_oldTables are filled by copyTables and read by
// every later step.
class Run {
public:
    Run(Connection& live, Connection& old, const ConversionProgress& progress, ConversionOutcome& outcome)
        : m_live(live), m_old(old), m_progress(progress), m_outcome(outcome)
    {
    }

    void copyTables();
    void fixUps();
    bool writeDefaultRows(); // true when the price lists are in use
    void settlePhrases(bool priceListsInUse);
    void checkIntegrity();

private:
    void copyTable(const QString& table);
    // Each callback is optional: an empty std::function is simply not called.
    void step(const QString& name)
    {
        if (m_progress.step)
            m_progress.step(name);
    }
    void row(int k, int n)
    {
        if (m_progress.row)
            m_progress.row(k, n);
    }
    // Rereads the table's column list on every call.
    bool hasColumn(const QString& table, const QString& column)
    {
        const QString t = findTable(m_liveTables, table);
        return !t.isEmpty() && findColumn(columnsOf(m_live, t), column);
    }
    // Adds the row to an existing, empty table: the values of the columns the table has.
    void addWhenEmpty(const QString& table, const QList<std::pair<QString, QString>>& values);

    Connection& m_live;
    Connection& m_old;
    const ConversionProgress& m_progress;
    ConversionOutcome& m_outcome;
    QStringList m_liveTables;
    QStringList m_oldTables;
};

// Empties the live table first, so a print work table, or a table the older file lacks, ends up
// empty. Otherwise it copies the rows column by column by name and then compares the row counts.
void Run::copyTable(const QString& table)
{
    const QString copyStep = QStringLiteral("複製資料表");
    step(table);
    try {
        m_live.execute(QStringLiteral("DELETE FROM %1").arg(quoted(table)));
    } catch (const DbError& e) {
        fail(copyStep, QStringLiteral("清除資料表「%1」時發生錯誤。").arg(table), e.description());
    }
    const QString source = findTable(m_oldTables, table);
    if (isWorkTable(table) || source.isEmpty())
        return;
    const std::vector<Column> target = columnsOf(m_live, table);
    const std::vector<Column> from = columnsOf(m_old, source);
    // These two tables keep their texts exactly as read, blanks included.
    const bool plainText = table == QStringLiteral("備註預設值") || table == QStringLiteral("送貨附註說明");

    // The columns written: the ones both tables have (read from the source), and text columns without
    // a default that only the live table has (the empty text).
    QStringList names;
    QStringList reads;
    std::vector<const Column*> written;
    QStringList emptied;
    QVariantList fixed;
    // Example: live table (A, B TEXT without default, C INTEGER), source (a, C). Then names is
    // "A","C","B", reads is "a","C" and fixed holds one empty text. A live-only column that is not
    // text, or that has a default, is left out so the engine's default applies.
    for (const Column& c : target) {
        if (const Column* s = findColumn(from, c.name)) {
            names << quoted(c.name);
            reads << quoted(s->name);
            written.push_back(&c);
        } else if (c.isText() && c.defaultValue.isNull()) {
            emptied << quoted(c.name);
            fixed << notNull(QString());
        }
    }
    names << emptied;
    // With no shared columns nothing is read, and the table stays empty even if emptied columns
    // exist.
    if (reads.isEmpty())
        return;
    // Field f of rows lines up with written[f], because reads was built in the same order.
    const Rows rows = m_old.select(QStringLiteral("SELECT %1 FROM %2").arg(reads.join(u','), quoted(source)));
    const int n = rows.recordCount();

    QStringList codes;
    int vendorCodeField = -1;
    if (table.compare(kVendors, Qt::CaseInsensitive) == 0) {
        for (int f = 0; f < static_cast<int>(written.size()); ++f)
            if (written[f]->name.compare(kVendorCode, Qt::CaseInsensitive) == 0)
                vendorCodeField = f;
        // One code per source row, in order. repairedVendorCodes returns the same number of codes
        // in the same order and records each rename in the outcome.
        if (vendorCodeField >= 0) {
            for (int r = 0; r < n; ++r) {
                const QVariant v = rows.value(vendorCodeField, r);
                codes << (v.isNull() ? QString() : v.toString());
            }
            try {
                codes = repairedVendorCodes(codes, &m_outcome.renames);
            } catch (const ExchangeError& e) {
                fail(QStringLiteral("檢查廠商代號是否有重複"), QStringLiteral("資料表「%1」").arg(table), e.detail());
            }
        }
    }

    // One placeholder per name: the written columns first, then the emptied ones.
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(table), names.join(u','), marks.join(u','));
    for (int r = 0; r < n; ++r) {
        QVariantList values;
        for (int f = 0; f < static_cast<int>(written.size()); ++f) {
            QVariant v = rows.value(f, r);
            // The vendor code field takes its repaired code, and a null code stays Null. Other
            // texts are trimmed, and one that trims to nothing is bound as the empty text rather
            // than Null. Values that are not text go in as read.
            if (f == vendorCodeField)
                v = codes.at(r).isNull() ? QVariant() : QVariant(codes.at(r));
            else if (!plainText && v.typeId() == QMetaType::QString)
                v = notNull(trimBlanks(v.toString()));
            values << v;
        }
        // The empty texts follow the read values, in the same order as the emptied names.
        values << fixed;
        try {
            m_live.execute(insert, values);
        } catch (const DbError& e) {
            // Names the refused row by its primary key in key order, for example "單號 = A001, 項次 =
            // 3", after its 1-based position among the source rows.
            QStringList key;
            std::vector<std::pair<int, int>> keyFields; // key order, field
            for (int f = 0; f < static_cast<int>(written.size()); ++f)
                if (written[f]->keyOrder > 0)
                    keyFields.push_back({written[f]->keyOrder, f});
            std::sort(keyFields.begin(), keyFields.end());
            for (const auto& [order, f] : keyFields)
                key << QStringLiteral("%1 = %2").arg(written[f]->name, values.at(f).toString());
            const QString column = refusedColumn(e.description(), table);
            QString where = QStringLiteral("資料表「%1」第 %2 筆").arg(table).arg(r + 1);
            if (!key.isEmpty())
                where += QStringLiteral(" (%1)").arg(key.join(QStringLiteral(", ")));
            if (!column.isEmpty())
                where += QStringLiteral("的「%1」欄").arg(column);
            fail(copyStep, where + QStringLiteral("無法存入。"), e.description());
        }
        row(r + 1, n);
    }
    // The live count must equal the number of source rows read; any difference stops the run under
    // 核對筆數.
    const long long copied = m_live.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))).toLongLong();
    if (copied != n)
        fail(QStringLiteral("核對筆數"),
             QStringLiteral("資料表「%1」轉入 %2 筆, 來源有 %3 筆。").arg(table).arg(copied).arg(n), QString());
}

// A table of the older file that has rows but no live counterpart stops the run before anything is
// emptied. Such a table with no rows is ignored. Table progress is reported for every live table,
// including the two that are skipped.
void Run::copyTables()
{
    m_liveTables = tablesOf(m_live);
    m_oldTables = tablesOf(m_old);
    // Rows the live database has no table for would be lost.
    for (const QString& t : m_oldTables) {
        if (!findTable(m_liveTables, t).isEmpty())
            continue;
        const long long n = m_old.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(t))).toLongLong();
        if (n > 0)
            fail(QStringLiteral("比對資料表"),
                 QStringLiteral("舊資料庫的資料表「%1」有 %2 筆資料, 目前的資料庫沒有這個資料表。").arg(t).arg(n), QString());
    }
    const int count = m_liveTables.size();
    for (int i = 0; i < count; ++i) {
        if (m_progress.table)
            m_progress.table(i + 1, count);
        // These two tables are neither emptied nor refilled, so their live contents stay.
        if (m_liveTables[i] == kRegister || m_liveTables[i] == kPayableBalances)
            continue;
        copyTable(m_liveTables[i]);
    }
}

// Each fix applies only when the live table has that column. It sets the value in cells that are
// empty or Null; for example, an empty 付款銷帳明細.來源 becomes "訂單".
void Run::fixUps()
{
    const QString fixStep = QStringLiteral("補齊空白欄位");
    const struct {
        const char16_t* table;
        const char16_t* column;
        const char16_t* value;
    } fixes[] = {{u"付款銷帳明細", u"來源", u"訂單"}, {u"收款銷帳資料", u"匯款", u"0"}};
    for (const auto& f : fixes) {
        const QString table = QString::fromUtf16(f.table);
        const QString column = QString::fromUtf16(f.column);
        if (!hasColumn(table, column))
            continue;
        try {
            m_live.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = '' OR %2 IS NULL").arg(quoted(table), quoted(column)),
                           {QString::fromUtf16(f.value)});
        } catch (const DbError& e) {
            fail(fixStep, QStringLiteral("資料表「%1」的「%2」欄").arg(table, column), e.description());
        }
    }
}

// Does nothing when the table is missing or already has a row. Values for columns the table lacks
// are dropped, and when none remain, a row of defaults is inserted.
void Run::addWhenEmpty(const QString& table, const QList<std::pair<QString, QString>>& values)
{
    const QString name = findTable(m_liveTables, table);
    if (name.isEmpty())
        return;
    try {
        if (m_live.count(QStringLiteral("SELECT 1 FROM %1").arg(quoted(name))) > 0)
            return;
        const std::vector<Column> columns = columnsOf(m_live, name);
        QStringList names;
        QStringList marks;
        QVariantList params;
        for (const auto& [column, value] : values) {
            if (!findColumn(columns, column))
                continue;
            names << quoted(column);
            marks << QStringLiteral("?");
            params << value;
        }
        if (names.isEmpty())
            m_live.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(name)));
        else
            m_live.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoted(name), names.join(u','), marks.join(u',')),
                           params);
    } catch (const DbError& e) {
        fail(QStringLiteral("寫入預設資料"), QStringLiteral("資料表「%1」").arg(table), e.description());
    }
}

// An empty company table gets a default row with 牌價 "Y", which counts as in use. Otherwise the 牌價
// of the first row by rowid decides, with "y" accepted as well. With no company table, or no 牌價
// column, the result is false.
bool Run::writeDefaultRows()
{
    addWhenEmpty(QStringLiteral("使用者資料"), {{QStringLiteral("使用者"), QStringLiteral("demo")}});
    const QString company = findTable(m_liveTables, QStringLiteral("公司基本資料"));
    bool inUse = false;
    if (!company.isEmpty() && m_live.count(QStringLiteral("SELECT 1 FROM %1").arg(quoted(company))) == 0) {
        const QString name = QStringLiteral("Tavrel資訊有限公司");
        addWhenEmpty(company, {{QStringLiteral("公司名稱"), name},
                               {QStringLiteral("請款名稱"), name},
                               {QStringLiteral("公司地址"), QStringLiteral("範例市範例路1號")},
                               {QStringLiteral("電話"), QStringLiteral("(00)-0000-0000")},
                               {QStringLiteral("傳真"), QStringLiteral("(00)-0000-0001")},
                               {QStringLiteral("統一編號"), QStringLiteral("31457208")},
                               {QStringLiteral("系統設定"), QStringLiteral("Tavrel資訊有限公司 版權所有")},
                               {QStringLiteral("牌價"), QStringLiteral("Y")}});
        inUse = true;
    } else if (!company.isEmpty() && hasColumn(company, QStringLiteral("牌價"))) {
        const Rows first = m_live.select(QStringLiteral("SELECT 牌價 FROM %1 ORDER BY rowid LIMIT 1").arg(quoted(company)));
        inUse = first.text(0, 0).compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
    }
    addWhenEmpty(QStringLiteral("送貨附註說明"),
                 {{QStringLiteral("說明"), QStringLiteral("第一聯：公司（白）　　　第二聯：客戶留存（紅）　　　第三聯：會計（黃）")}});
    addWhenEmpty(QStringLiteral("發票設定"), {{QStringLiteral("上邊界"), QStringLiteral("450")},
                                             {QStringLiteral("左邊界"), QStringLiteral("200")},
                                             {QStringLiteral("作業系統"), QStringLiteral("1")},
                                             {QStringLiteral("不印時間"), QStringLiteral("0")}});
    return inUse;
}

// When the price lists are in use, only the "A-品名" phrases are deleted. Otherwise each pass copies
// one phrase category into its price list: code to 品名代號, content to 品名, remark to 說明, unit price
// 0, and the party columns Null. A pass whose table is missing is skipped. Only the "A-品名" phrases
// are deleted afterwards; the "E-製作項目" phrases stay.
void Run::settlePhrases(bool priceListsInUse)
{
    const QString phrases = findTable(m_liveTables, QStringLiteral("片語資料"));
    if (phrases.isEmpty())
        return;
    const QString items = QStringLiteral("A-品名");
    if (priceListsInUse) {
        try {
            m_live.execute(QStringLiteral("DELETE FROM 片語資料 WHERE 類別 = ?"), {items});
        } catch (const DbError& e) {
            fail(QStringLiteral("刪除品名片語"), QString(), e.description());
        }
        return;
    }
    const QString migrateStep = QStringLiteral("片語轉入牌價資料");
    const struct {
        const char16_t* category;
        const char16_t* table;
        const char16_t* party;
    } passes[] = {{u"A-品名", u"客戶牌價資料", u"客戶"}, {u"E-製作項目", u"廠商牌價資料", u"廠商"}};
    for (const auto& p : passes) {
        const QString table = QString::fromUtf16(p.table);
        const QString party = QString::fromUtf16(p.party);
        if (findTable(m_liveTables, table).isEmpty())
            continue;
        step(table);
        const Rows rows = m_live.select(QStringLiteral("SELECT 代號, 內容, 備註 FROM 片語資料 WHERE 類別 = ? ORDER BY rowid"),
                                        {QString::fromUtf16(p.category)});
        // %2 is the party word, so the customer pass writes 客戶代號 and 客戶簡稱.
        const QString insert = QStringLiteral("INSERT INTO %1 (品名代號, 品名, 單價, 單位, %2代號, %2簡稱, 說明) "
                                              "VALUES (?, ?, 0, NULL, NULL, NULL, ?)")
                                   .arg(quoted(table), party);
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QString code = rows.text(0, r);
            try {
                m_live.execute(insert, {notNull(code), notNull(rows.text(1, r)), notNull(rows.text(2, r))});
            } catch (const DbError& e) {
                // A duplicate key is reported as a code the price list already holds; any other
                // refusal gives the engine's own words.
                const QString why = e.isDuplicateKey()
                                        ? QStringLiteral("「%1」已經有這個品名代號。").arg(table)
                                        : e.description();
                fail(migrateStep, QStringLiteral("片語「%1」轉入「%2」的品名代號「%3」時發生錯誤。").arg(QString::fromUtf16(p.category), table, code),
                     why);
            }
            row(r + 1, rows.recordCount());
        }
    }
    try {
        const QString company = findTable(m_liveTables, QStringLiteral("公司基本資料"));
        // Marks the first company row as using price lists, so the next decision in
        // writeDefaultRows comes out true.
        if (!company.isEmpty() && hasColumn(company, QStringLiteral("牌價")))
            m_live.execute(QStringLiteral("UPDATE %1 SET 牌價 = 'Y' WHERE rowid = (SELECT min(rowid) FROM %1)").arg(quoted(company)));
        m_live.execute(QStringLiteral("DELETE FROM 片語資料 WHERE 類別 = ?"), {items});
    } catch (const DbError& e) {
        fail(migrateStep, QString(), e.description());
    }
    m_outcome.phrasesMigrated = true;
}

void Run::checkIntegrity()
{
    // A sound database returns a single row "ok". Otherwise each problem is a row of its own, and
    // at most the first ten are shown. This runs before the commit, so a problem throws before
    // t.commit().
    const Rows rows = m_live.select(QStringLiteral("PRAGMA integrity_check"));
    QStringList problems;
    for (int r = 0; r < rows.recordCount(); ++r)
        if (rows.text(0, r) != QLatin1String("ok"))
            problems << rows.text(0, r);
    if (!problems.isEmpty())
        fail(QStringLiteral("檢查資料庫"), QString(), problems.mid(0, 10).join(u'\n'));
}

} // namespace

// Example: ("A", "a", "A-1"). taken holds a and a-1 from the start. "A" is kept. "a" repeats it,
// a-1 is taken, so it becomes a-2. "A-1" is kept, since no earlier code used it. Because taken
// holds every original code from the start, a new code never clashes with one that appears later
// in the list.
QStringList repairedVendorCodes(const QStringList& codes, std::vector<VendorRename>* renames, int maxBytes)
{
    QSet<QString> taken;
    for (const QString& c : codes)
        if (!c.isNull())
            taken.insert(trimBlanks(c).toCaseFolded());
    QSet<QString> kept;
    QStringList out;
    for (const QString& c : codes) {
        if (c.isNull()) {
            out << c;
            continue;
        }
        const QString code = trimBlanks(c);
        if (!kept.contains(code.toCaseFolded())) {
            kept.insert(code.toCaseFolded());
            out << code;
            continue;
        }
        QString next;
        for (int n = 1;; ++n) {
            next = code + u'-' + QString::number(n);
            if (!taken.contains(next.toCaseFolded()))
                break;
        }
        // The length is counted in Big5 bytes, up to maxBytes.
        if (big5Length(next) > maxBytes)
            throw ExchangeError(QStringLiteral("廠商代號太長!"),
                                QStringLiteral("廠商代號「%1」重複, 改成的「%2」超過 %3 個位元組。").arg(code, next).arg(maxBytes));
        taken.insert(next.toCaseFolded());
        kept.insert(next.toCaseFolded());
        if (renames)
            renames->push_back({c, next});
        out << next;
    }
    return out;
}

bool isWorkTable(const QString& table)
{
    // The suffix is matched exactly.
    return table.endsWith(QStringLiteral("報表"));
}

void checkConversionSource(const QString& sourcePath)
{
    const QString headline = QStringLiteral("來源檔不能轉檔!");
    const QString path = sourcePath.trimmed();
    if (path.isEmpty())
        throw ExchangeError(headline, QStringLiteral("請選擇來源檔路徑!"));
    if (!QFileInfo(path).isFile())
        throw ExchangeError(headline, QStringLiteral("找不到檔案 %1").arg(native(path)));
    if (isLiveDatabaseFile(path))
        throw ExchangeError(headline, QStringLiteral("%1 是目前使用中的資料庫, 請選擇舊的資料庫檔案。").arg(native(path)));
    try {
        // The connection is opened only so that its refusal can be seen; it is closed again at
        // once.
        Connection old(path); // refuses files of other programs and of a newer version
    } catch (const DbError& e) {
        throw ExchangeError(headline, e.description());
    }
}

QStringList otherWorkstations()
{
    Connection c;
    // Every login except this workstation's own, each shown as "ID (IDATE ITIME)" and trimmed.
    const Rows rows = c.select(QStringLiteral("SELECT ID, IDATE, ITIME FROM SYSUSER WHERE ID <> ? ORDER BY ID"),
                               {WorkstationId()});
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << QStringLiteral("%1 (%2 %3)").arg(rows.text(0, r), rows.text(1, r), rows.text(2, r)).trimmed();
    return out;
}

ConversionOutcome convertDatabase(const QString& sourcePath, const ConversionProgress& progress)
{
    // The source is checked before any transaction or backup, so a refusal changes nothing and
    // names no backup.
    checkConversionSource(sourcePath);
    const QString path = sourcePath.trimmed();
    ConversionOutcome outcome;
    try {
        Connection live;
        // The write lock is held from before the copy to the commit: the copy is the database the
        // run starts from, and no workstation writes in between.
        Transaction t(live);
        try {
            // An ExchangeError raised by this fail is outside the inner try, so it passes out
            // unchanged, without the backup's path.
            outcome.backup = backUpDatabase(databasePath());
        } catch (const DbError& e) {
            fail(QStringLiteral("備份目前的資料庫"), QStringLiteral("轉檔前無法備份資料庫, 資料庫沒有任何變動。"),
                 e.description());
        }
        try {
            Connection old(path);
            // With query_only set, any statement that would write the older file is refused.
            old.execute(QStringLiteral("PRAGMA query_only = ON"));
            ReadTransaction oneView(old); // one view of the older file for the whole run
            Run run(live, old, progress, outcome);
            run.copyTables();
            run.fixUps();
            // writeDefaultRows must run before settlePhrases, because its result decides whether
            // the phrases are deleted or moved.
            run.settlePhrases(run.writeDefaultRows());
            run.checkIntegrity();
            t.commit();
        } catch (const ExchangeError& e) {
            throw ExchangeError(e.headline(), e.detail() + QStringLiteral("\n\n轉檔已取消, 資料庫沒有任何變動; 轉檔前的備份為 %1")
                                                              .arg(native(outcome.backup)));
        } catch (const DbError& e) {
            throw ExchangeError(QStringLiteral("資料庫轉檔失敗!"),
                                e.description() + QStringLiteral("\n\n轉檔已取消, 資料庫沒有任何變動; 轉檔前的備份為 %1")
                                                      .arg(native(outcome.backup)));
        }
    } catch (const DbError& e) {
        // Reached when opening the live connection or its transaction fails, before a backup
        // exists, so no backup is named.
        throw ExchangeError(QStringLiteral("資料庫轉檔失敗!"), e.description() + QStringLiteral("\n\n資料庫沒有任何變動。"));
    }
    return outcome;
}

} // namespace exchange
