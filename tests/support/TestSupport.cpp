/*
 * Test fixtures around the program's SQLite database. TempDatabase creates a fresh database file,
 * points the global ConnectionString at it, and restores the old string when it is destroyed. Its
 * helpers, insertRow and payableBalances open a platform::Connection on the file for each call.
 * readingSteps, readBound and EngineSteps reach the raw sqlite3 handle of a default
 * platform::Connection to read the engine's step and reprepare counters. EngineSteps and
 * ProgramEndings each install a handler for exactly their lifetime.
 */
#include "support/TestSupport.h"

#include "core/SharedState.h"
#include "core/Shell.h"
#include "platform/Forms.h"
#include "platform/KeptConnection.h"
#include "platform/Schema.h"
#include "platform/report/Report.h"

#include <QtTest>
#include <sqlite3.h>

namespace testing {

TempDatabase::TempDatabase()
{
    // m_dir is declared first, so the temporary folder exists before the path is built, and it is
    // destroyed only after the destructor body has run.
    m_path = m_dir.filePath(QStringLiteral("KESTA.db"));
    platform::createDatabase(m_path);
    m_previous = ConnectionString;
    ConnectionString = m_path;
}

TempDatabase::~TempDatabase()
{
    // Runs before m_dir removes the temporary folder.
    platform::closeKeptConnection();
    ConnectionString = m_previous;
}

void TempDatabase::exec(const QString& sql, const QVariantList& params)
{
    // Each call opens its own connection on the file and closes it again.
    platform::Connection c(m_path);
    c.execute(sql, params);
}

QVariant TempDatabase::scalar(const QString& sql, const QVariantList& params)
{
    platform::Connection c(m_path);
    return c.scalar(sql, params);
}

platform::Rows TempDatabase::select(const QString& sql, const QVariantList& params)
{
    platform::Connection c(m_path);
    return c.select(sql, params);
}

QStringList payableBalances(const QString& path, Balances which)
{
    // Every payable worked out from the documents: purchases with a payment date, an order's cost
    // lines per vendor (tax per line at the vendor's rate), and what the payment lines of the
    // payable's vendor wrote off on it.
    static const char* const fromTheDocuments = R"(
WITH s AS (
    SELECT 廠商代號 AS 廠商代號, 帳款確認 AS 付款日期, '採購' AS 來源, 採購單號 AS 單號, IFNULL(總計, 0) AS 應付金額
    FROM 採購資料 WHERE IFNULL(帳款確認, '') <> '' AND IFNULL(廠商代號, '') <> ''
    UNION ALL
    SELECT 訂單成本.廠商代號, COALESCE(MIN(NULLIF(訂單成本.付款日期, '')), 訂單作業.付款日期, ''), '訂單', 訂單成本.訂單單號,
           dadd(dsum(訂單成本.小計), dsum(dpercent(訂單成本.小計, 廠商資料.發票稅率)))
    FROM 訂單成本 INNER JOIN 訂單作業 ON 訂單作業.訂單單號 = 訂單成本.訂單單號
    LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 訂單成本.廠商代號
    WHERE IFNULL(訂單成本.廠商代號, '') <> ''
    GROUP BY 訂單成本.訂單單號, 訂單成本.廠商代號),
p AS (
    SELECT h.廠商代號 AS 廠商代號, d.來源 AS 來源, d.幣別 AS 單號,
           dadd(dsum(d.本次沖帳), dsum(d.折讓金額)) AS 已付, IFNULL(dsum(d.折讓金額), 0) AS 折讓
    FROM 付款銷帳明細 d INNER JOIN 付款銷帳作業 h ON h.付款單號 = d.付款單號
    GROUP BY h.廠商代號, d.來源, d.幣別)
SELECT s.廠商代號, s.付款日期, s.來源, s.單號, s.應付金額, IFNULL(p.已付, 0), dsub(s.應付金額, p.已付), IFNULL(p.折讓, 0)
FROM s LEFT JOIN p ON p.廠商代號 = s.廠商代號 AND p.來源 = s.來源 AND p.單號 = s.單號
)";
    const QString kept = QStringLiteral("SELECT 廠商代號, 付款日期, 來源, 單號, 應付金額, 已付金額, 未付金額, 折讓 FROM 應付帳款餘額");
    platform::Connection c(path);
    // Both queries give the same eight columns, and neither ends in its own ORDER BY, so one
    // clause appended here orders either.
    return rowTexts(c.select((which == Balances::Kept ? kept : QString::fromUtf8(fromTheDocuments))
                             + QStringLiteral(" ORDER BY 3, 4, 1")));
}

QStringList rowTexts(const platform::Rows& rows)
{
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < rows.fieldCount(); ++f)
            fields << rows.text(f, r);
        out << fields.join(u'|');
    }
    return out;
}

void insertRow(TempDatabase& db, const QString& table, const QVariantMap& values)
{
    // Static across every call in the process, so the fill values (F00001, F00002, …) never repeat
    // between tables or tests.
    static int serial = 0;
    const platform::Rows cols = db.select(QStringLiteral("PRAGMA table_info([%1])").arg(table));
    QStringList names;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << u'[' + it.key() + u']';
        params << it.value();
    }
    for (int r = 0; r < cols.recordCount(); ++r) {
        const QString name = cols.text(QStringLiteral("name"), r);
        const bool required = cols.value(QStringLiteral("notnull"), r).toInt() != 0 || cols.value(QStringLiteral("pk"), r).toInt() != 0;
        // A column is left out when it is nullable and not a key, when the caller gave it, or when
        // it has a default.
        if (!required || values.contains(name) || !cols.value(QStringLiteral("dflt_value"), r).isNull())
            continue;
        names << u'[' + name + u']';
        params << QStringLiteral("F%1").arg(++serial, 5, 10, QChar(u'0'));
    }
    // Table and column names are bracketed; every value, given or filled, is bound to its own
    // placeholder.
    db.exec(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
            params);
}

void resetProgram()
{
    platform::FormRegistry::releaseAll();
    ResetSharedState();
}

void typeText(QWidget* w, const QString& text)
{
    // Iterating by UCS-4 sends a character beyond the BMP as one event whose text holds both its
    // surrogates.
    for (char32_t c : text.toUcs4()) {
        QString t = QString::fromUcs4(&c, 1);
        if (c < 128) {
            QTest::keyClick(w, static_cast<char>(c));
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, t, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, t, Qt::NoModifier);
        }
    }
}

QStringList messageTexts(const platform::DialogScript& script)
{
    QStringList out;
    for (const auto& m : script.messages)
        out << m.title + u'|' + m.text;
    return out;
}

ProgramEndings::ProgramEndings()
{
    // The handler captures this, so it is cleared in the destructor before the object goes away.
    SetEndProgramHandler([this] { ++m_count; });
}

ProgramEndings::~ProgramEndings()
{
    SetEndProgramHandler({});
}

qint64 readingSteps(const QString& sql, const QVariantList& params)
{
    platform::Connection c;
    auto* db = static_cast<sqlite3*>(c.sqliteHandle());
    sqlite3_stmt* stmt = nullptr;
    // The length is in bytes, two per UTF-16 unit.
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt, nullptr) != SQLITE_OK)
        return -1;
    for (int i = 0; i < params.size(); ++i) {
        if (params[i].isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else {
            // Every value that is not null is bound as text, numbers included.
            const QString v = params[i].toString();
            sqlite3_bind_text16(stmt, i + 1, v.utf16(), int(v.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        }
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // Gives -1 when stepping ends in an error rather than SQLITE_DONE.
    const qint64 steps = rc == SQLITE_DONE ? sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 0) : -1;
    sqlite3_finalize(stmt);
    return steps;
}

qint64 readingSteps(const platform::Report& report)
{
    return readingSteps(report.query(), report.queryParameters());
}

QString dateInYear(const QString& year, int n)
{
    // The month and the day cycle independently: year "113" and n 13 give month 2 and day 14, so
    // "1130214".
    return year + QStringLiteral("%1%2").arg(n % 12 + 1, 2, 10, QLatin1Char('0')).arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
}

BoundReading readBound(const QString& sql, const QVariantList& params)
{
    platform::Connection c;
    auto* stmt = static_cast<sqlite3_stmt*>(c.prepareBound(sql, params));
    BoundReading out;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        ++out.rows;
    out.reprepared = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    // The statement from prepareBound is finalized here, after its reprepare count has been read.
    sqlite3_finalize(stmt);
    return out;
}

EngineSteps::EngineSteps() : m_connection(std::make_unique<platform::Connection>())
{
    auto* db = static_cast<sqlite3*>(m_connection->sqliteHandle());
    // The connection's kept statements count their steps of runs before this one too: from zero.
    for (sqlite3_stmt* kept = sqlite3_next_stmt(db, nullptr); kept; kept = sqlite3_next_stmt(db, kept))
        sqlite3_stmt_status(kept, SQLITE_STMTSTATUS_VM_STEP, 1);
    // The profile trace fires once after each statement run on this connection finishes.
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &EngineSteps::traced, this);
}

EngineSteps::~EngineSteps()
{
    // The trace is removed in the destructor body, before m_connection is destroyed.
    sqlite3_trace_v2(static_cast<sqlite3*>(m_connection->sqliteHandle()), 0, nullptr, nullptr);
}

// After each run of a statement: its steps, the counter reset for its next run (the connection
// keeps its statements).
int EngineSteps::traced(unsigned type, void* self, void* statement, void*)
{
    if (type == SQLITE_TRACE_PROFILE)
        static_cast<EngineSteps*>(self)->m_steps
            += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 1);
    return 0;
}

} // namespace testing
