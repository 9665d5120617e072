#include "platform/Database.h"
#include "platform/KeptConnection.h"

#include "platform/Formats.h"
#include "platform/Schema.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstring>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <sqlite3.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

QString ConnectionString;

namespace platform {

namespace {

// The engine allocates and frees scratch memory (sort trees, temporary indexes, result rows) for
// every statement and every trigger it runs. The C library gives freed memory at the top of the heap
// back to the system once 128 KB of it is free, and asks for it again at the next statement: with a
// trigger per row or a report's many reads, those round trips took most of the time. The heap now
// keeps up to 64 MB of freed memory for reuse, and blocks below 32 MB come from the heap instead of
// a mapping of their own (the limits the library itself moves to once a large block was freed).
void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    static const bool once = [] {
        return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
    }();
    (void)once;
#endif
}

// val(x): the leading number of a text, 0 when it has none.
void sqlVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, sqlite3_value_int64(v));
        return;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_value_double(v));
        return;
    case SQLITE_NULL:
        sqlite3_result_int(ctx, 0);
        return;
    default:
        break;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    Decimal d = Val(QString::fromUtf8(text ? text : ""));
    if (d.scale() == 0 && d.abs() < Decimal(1000000000000000000LL))
        sqlite3_result_int64(ctx, d.toLongLong());
    else
        sqlite3_result_double(ctx, d.toDouble());
}

// dsum(x): the exact sum of the non-null values, Null when there is none. The engine's aggregate
// memory is not aligned for a Decimal, so the running sum is copied in and out as bytes.
static_assert(std::is_trivially_copyable_v<Decimal>);
struct DecimalSum {
    bool started;
    unsigned char bytes[sizeof(Decimal)];
    Decimal load() const
    {
        Decimal d;
        std::memcpy(static_cast<void*>(&d), bytes, sizeof d);
        return d;
    }
    void store(const Decimal& d) { std::memcpy(bytes, static_cast<const void*>(&d), sizeof d); }
};

Decimal decimalOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Decimal(static_cast<long long>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return Decimal::fromDouble(sqlite3_value_double(v));
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Val(QString::fromUtf8(text ? text : ""));
    }
    }
}

void sqlDsumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* state = static_cast<DecimalSum*>(sqlite3_aggregate_context(ctx, sizeof(DecimalSum)));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    state->store((state->started ? state->load() : Decimal()) + decimalOf(argv[0]));
    state->started = true;
}

// An exact decimal as a result: INTEGER when whole, REAL when its double reads back exactly, else TEXT.
void resultDecimal(sqlite3_context* ctx, const Decimal& value)
{
    const Decimal sum = value.normalized();
    if (sum.scale() == 0 && sum.abs() < Decimal(1000000000000000000LL)) {
        sqlite3_result_int64(ctx, sum.toLongLong());
        return;
    }
    const double d = sum.toDouble();
    if (Decimal::fromDouble(d) == sum) {
        sqlite3_result_double(ctx, d);
        return;
    }
    const QByteArray text = sum.toString().toUtf8();
    sqlite3_result_text(ctx, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void sqlDsumFinal(sqlite3_context* ctx)
{
    auto* state = static_cast<DecimalSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->started) {
        sqlite3_result_null(ctx);
        return;
    }
    resultDecimal(ctx, state->load());
}

// dpercent(x, rate): x * rate / 100 rounded half away from zero to a whole number, exactly.
void sqlDpercent(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const Decimal product = decimalOf(argv[0]) * decimalOf(argv[1]);
    resultDecimal(ctx, product.dividedBy(Decimal(100LL), 0));
}

// dadd(x, y), dsub(x, y): x + y and x - y, exactly (Null reads 0).
void sqlDadd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultDecimal(ctx, decimalOf(argv[0]) + decimalOf(argv[1]));
}

void sqlDsub(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    resultDecimal(ctx, decimalOf(argv[0]) - decimalOf(argv[1]));
}

// textof(x): the text of a value as the forms read it (Rows::text): a number's exact text, a text
// trimmed; Null stays Null.
void sqlTextOf(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    QString text;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        text = QString::number(sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        text = textOf(QVariant(sqlite3_value_double(v)));
        break;
    default: {
        const auto* chars = static_cast<const char16_t*>(sqlite3_value_text16(v));
        text = textOf(QVariant(QString::fromUtf16(chars ? chars : u"")));
        break;
    }
    }
    sqlite3_result_text16(ctx, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

// Waiting for another workstation's lock: the engine retries for up to 15 seconds, and the GUI
// thread shows the hourglass from the first retry on.
constexpr qint64 kLockTimeoutMs = 15000;
std::atomic<int> g_lockWaitsShown{0};

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool onGuiThread()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

int lockBusyHandler(void* arg, int retries)
{
    auto* wait = static_cast<Connection::LockWait*>(arg);
    if (wait->stop && wait->stop->load())
        return 0; // the read was given up
    if (retries == 0)
        wait->startedMs = steadyMs();
    else if (!wait->cursorShown && onGuiThread()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        wait->cursorShown = true;
        ++g_lockWaitsShown;
    }
    if (steadyMs() - wait->startedMs >= kLockTimeoutMs)
        return 0;
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kCount = sizeof(kDelays) / sizeof(kDelays[0]);
    sqlite3_sleep(retries < kCount ? kDelays[retries] : 100);
    return 1;
}

// The engine asks every so many steps whether a statement goes on (see Connection::stopWhen).
int stopRequested(void* stop)
{
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

// Ends the lock wait of a statement when it leaves (done or failed).
class LockWaitScope {
public:
    explicit LockWaitScope(Connection::LockWait& wait) : m_wait(wait) {}
    ~LockWaitScope() { m_wait.end(); }

private:
    Connection::LockWait& m_wait;
};

// The common failures of the engine, in the users' words: known by the result code, or (without a
// code, or with the generic one) by the engine's text.
struct EngineFailure {
    int code;
    QString text;
    QString sentence;
};

const std::vector<EngineFailure>& engineFailures()
{
    static const std::vector<EngineFailure> failures = {
        {SQLITE_BUSY, QStringLiteral("database is locked"), QStringLiteral("其他工作站正在使用資料庫, 請稍候再試一次。")},
        {SQLITE_LOCKED, QStringLiteral("database table is locked"), QStringLiteral("其他工作站正在使用資料庫, 請稍候再試一次。")},
        {SQLITE_READONLY, QStringLiteral("readonly database"),
         QStringLiteral("資料庫檔案是唯讀的, 無法寫入; 請檢查檔案與資料夾的權限。")},
        // Another file was renamed into the place of the open one (a restore) during a save: the
        // engine writes nothing into the file it has open. Known by its code alone (its text is
        // the read-only one's).
        {SQLITE_READONLY_DBMOVED, QStringLiteral("readonly database"),
         QStringLiteral("儲存時資料庫檔案已被置換 (還原), 這次儲存的資料都沒有寫入; 請再儲存一次。")},
        {SQLITE_NOTADB, QStringLiteral("file is not a database"), QStringLiteral("這個檔案不是資料庫檔案, 或已經損壞。")},
        {SQLITE_CORRUPT, QStringLiteral("malformed"),
         QStringLiteral("資料庫檔案已經損壞; 請停止輸入並通知系統管理員, 以備份檔修復。")},
        {SQLITE_CANTOPEN, QStringLiteral("unable to open database file"),
         QStringLiteral("無法開啟資料庫檔案; 請檢查檔案位置、網路連線與權限。")},
        {SQLITE_FULL, QStringLiteral("database or disk is full"),
         QStringLiteral("磁碟空間已滿, 資料無法寫入; 請清出磁碟空間後再試一次。")},
        {SQLITE_IOERR, QStringLiteral("disk I/O error"),
         QStringLiteral("讀寫資料庫檔案時發生磁碟或網路錯誤; 請檢查後再試一次。")},
        {-1, QStringLiteral("no such table"), QStringLiteral("資料庫中缺少程式所需的資料表, 資料庫的版本可能與程式不符。")},
        {-1, QStringLiteral("no such column"), QStringLiteral("資料庫中缺少程式所需的欄位, 資料庫的版本可能與程式不符。")},
    };
    return failures;
}

QString engineSentence(int code, const QString& text)
{
    // An extended code known by itself first, then its primary code.
    for (const int known : {code, code & 0xff})
        for (const EngineFailure& f : engineFailures())
            if (f.code == known)
                return f.sentence;
    for (const EngineFailure& f : engineFailures())
        if (text.contains(f.text, Qt::CaseInsensitive))
            return f.sentence;
    return QString();
}

// The code and the text of a failure reported by the driver.
QString errorText(const QSqlError& error)
{
    if (!error.databaseText().isEmpty())
        return error.databaseText();
    return error.driverText().isEmpty() ? error.text() : error.driverText();
}

// The engine's handle of a connection; null when it is not open.
sqlite3* engineOf(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    const QVariant v = driver ? driver->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

// True while the engine has a transaction open on the connection (whoever began it).
bool engineInTransaction(const QSqlDatabase& db)
{
    sqlite3* h = engineOf(db);
    return h && !sqlite3_get_autocommit(h);
}

// A statement that begins or ends a transaction: only this layer runs those.
bool controlsTransaction(const QString& sql)
{
    static const QLatin1String words[] = {QLatin1String("BEGIN"), QLatin1String("COMMIT"), QLatin1String("END"),
                                          QLatin1String("ROLLBACK"), QLatin1String("SAVEPOINT"),
                                          QLatin1String("RELEASE")};
    qsizetype at = 0;
    while (at < sql.size() && sql[at].isSpace())
        ++at;
    for (QLatin1String word : words) {
        if (sql.size() - at < word.size() || QStringView(sql).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype after = at + word.size();
        if (after == sql.size() || !(sql[after].isLetterOrNumber() || sql[after] == u'_'))
            return true;
    }
    return false;
}

// Refuses a statement given to execute, select or scalar that would begin or end a transaction.
void refuseTransactionControl(const QString& sql)
{
    if (controlsTransaction(sql))
        throw DbError(QStringLiteral("交易只能由資料庫層開始與結束: %1").arg(sql.simplified()));
}

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("kesta-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

QString engineErrorText(int code, const QString& engineText)
{
    const QString sentence = engineSentence(code, engineText);
    if (sentence.isEmpty())
        return engineText;
    return sentence + QStringLiteral("\n(") + engineText + u')';
}

bool waitingForLock()
{
    return g_lockWaitsShown.load() > 0;
}

namespace {
Connection::LockWait* keptWaitOfThread();
}

void Connection::LockWait::end()
{
    if (cursorShown) {
        cursorShown = false;
        --g_lockWaitsShown;
        QGuiApplication::restoreOverrideCursor();
    }
    // A handle on the kept connection waits through the connection's own record (its handles share
    // it): whatever statement of this thread was waiting is done by now.
    if (Connection::LockWait* kept = keptWaitOfThread(); kept && kept != this)
        kept->end();
}

QString defaultDatabasePath()
{
    QString env = qEnvironmentVariable("KESTA_DB");
    if (!env.isEmpty())
        return env;
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("KESTA.db"));
}

void flushFile(const QString& path)
{
#ifdef Q_OS_UNIX
    QFile f(path);
    if (f.open(QIODevice::ReadWrite))
        ::fsync(f.handle());
#else
    Q_UNUSED(path);
#endif
}

// ---- Rows ----

int columnIndex(const QStringList& names, const QString& name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Rows::fieldIndex(const QString& name) const
{
    return columnIndex(m_names, name);
}

QVariant Rows::value(int field, int record) const
{
    if (record < 0 || record >= recordCount() || field < 0 || field >= fieldCount())
        throw DbError(QStringLiteral("資料列或欄位超出範圍 (%1, %2)").arg(field).arg(record));
    return m_records[record][field];
}

QVariant Rows::value(const QString& field, int record) const
{
    int f = fieldIndex(field);
    if (f < 0)
        throw DbError(QStringLiteral("找不到欄位 %1").arg(field));
    return value(f, record);
}

QString Rows::text(int field, int record) const
{
    return textOf(value(field, record));
}

QString Rows::text(const QString& field, int record) const
{
    return textOf(value(field, record));
}

// ---- Connection ----
//
// The kept connection: each thread of a running program keeps one connection to the file open, and
// every Connection made without a path is a handle on it (the same name, a copy of its QSqlDatabase),
// so that reading opens nothing and the schema is read once. Its statements are prepared once and
// kept; each is reset as soon as its call returns, so that outside a transaction the program holds
// no lock between calls (nor while a message is shown). While a handle has a transaction open on
// it, or after the file was replaced (a restore) or the program points at another file, a new
// handle opens a connection of its own, as a Connection made with a path always does; those close
// with their handle.

QString databasePath()
{
    return ConnectionString.isEmpty() ? defaultDatabasePath() : ConnectionString;
}

namespace {

// What tells one file from another that later takes its name (a restore renames a copy into place).
struct FileIdentity {
    quint64 device = 0;
    quint64 node = 0;
    qint64 born = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at path; throws DbError when there is none.
FileIdentity identityOf(const QString& path)
{
    FileIdentity id;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw DbError(QStringLiteral("找不到資料庫檔案 %1").arg(QDir::toNativeSeparators(path)));
    id.device = quint64(st.st_dev);
    id.node = quint64(st.st_ino);
#else
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(QStringLiteral("找不到資料庫檔案 %1").arg(QDir::toNativeSeparators(path)));
    id.born = info.birthTime().toMSecsSinceEpoch();
#endif
    return id;
}

std::atomic<long long> g_connectionsOpened{0};

// Kept statements beyond this many are let go all together (statement texts built per call).
constexpr size_t kKeptStatements = 256;

// This thread's kept connection.
struct Kept {
    QString name;
    QString path;
    FileIdentity identity;
    int handles = 0;               // Connection objects on it
    Connection::LockWait lockWait; // the wait of its statements (the engine's busy handler)
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> statements;
    sqlite3_stmt* schemaCheck = nullptr; // see SchemaHeld
};

std::unique_ptr<Kept>& keptOfThread()
{
    thread_local std::unique_ptr<Kept> kept;
    return kept;
}

Connection::LockWait* keptWaitOfThread()
{
    Kept* k = keptOfThread().get();
    return k ? &k->lockWait : nullptr;
}

Kept* keptNamed(const QString& name)
{
    Kept* k = keptOfThread().get();
    return k && k->name == name ? k : nullptr;
}

// Closes this thread's kept connection (no handle may be left on it).
void closeKept()
{
    std::unique_ptr<Kept>& kept = keptOfThread();
    if (!kept)
        return;
    const QString name = kept->name;
    kept->statements.clear();
    sqlite3_finalize(kept->schemaCheck);
    kept->lockWait.end();
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    kept.reset();
    QSqlDatabase::removeDatabase(name);
}

// The main thread's kept connection closes before the application object is gone; a worker thread's
// when the thread ends.
void closeMainThreadKept()
{
    closeKept();
}

struct KeptAtThreadEnd {
    ~KeptAtThreadEnd() { closeKept(); }
};

// Refuses a file that a newer version of the program has brought past this program's schema.
void refuseNewerVersion(Connection& c, const QString& path)
{
    const int version = c.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (version > schemaVersion())
        throw DbError(newerDatabaseText(path, version));
}

} // namespace

void closeKeptConnection(bool optimize)
{
    Kept* kept = keptOfThread().get();
    if (!kept)
        return;
    if (kept->handles > 0) {
        // Handles are still on it: they keep it; the next handle opens afresh.
        kept->path.clear();
        return;
    }
    if (optimize) {
        QSqlDatabase db = QSqlDatabase::database(kept->name, false);
        QVariant v = db.driver() ? db.driver()->handle() : QVariant();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) {
            sqlite3* h = *static_cast<sqlite3**>(v.data());
            // The program is ending: a workstation holding the file is not waited for long, and
            // the statistics are gathered from a sample of each table.
            kept->statements.clear();
            sqlite3_busy_timeout(h, 500);
            sqlite3_exec(h, "PRAGMA analysis_limit = 1000; PRAGMA optimize", nullptr, nullptr, nullptr);
        }
    }
    closeKept();
}

long long connectionsOpened()
{
    return g_connectionsOpened.load();
}

bool isKeptConnection(const Connection& c)
{
    return keptNamed(const_cast<Connection&>(c).database().connectionName()) != nullptr;
}

Connection::Connection()
{
    const QString path = databasePath();
    const FileIdentity id = identityOf(path);
    std::unique_ptr<Kept>& kept = keptOfThread();
    if (kept && (kept->path != path || kept->identity != id) && kept->handles == 0)
        closeKept(); // another file, or this one replaced: nobody uses the old connection any more
    bool checked = false; // another handle is on it: the version was checked when that one came
    if (kept && kept->path == path && kept->identity == id
        && !engineInTransaction(QSqlDatabase::database(kept->name, false))) {
        m_name = kept->name;
        m_db = QSqlDatabase::database(m_name, false);
        checked = kept->handles > 0;
        ++kept->handles;
    } else if (!kept) {
        open(path);
        auto k = std::make_unique<Kept>();
        k->name = m_name;
        k->path = path;
        k->identity = id;
        k->handles = 1;
        k->schemaCheck = std::exchange(m_schemaCheck, nullptr); // the one its opening prepared
        kept = std::move(k);
        sqlite3_busy_handler(static_cast<sqlite3*>(sqliteHandle()), lockBusyHandler, &kept->lockWait);
        static std::atomic<bool> postRoutine{false};
        auto* app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread()) {
            if (!postRoutine.exchange(true))
                qAddPostRoutine(closeMainThreadKept);
        } else {
            thread_local KeptAtThreadEnd atThreadEnd;
            Q_UNUSED(atThreadEnd);
        }
        return;
    } else {
        open(path);
        return;
    }
    // Another workstation may have upgraded the file meanwhile: a newer version is refused.
    if (checked)
        return;
    try {
        refuseNewerVersion(*this, path);
    } catch (...) {
        release();
        throw;
    }
}

Connection::Connection(const QString& path)
{
    identityOf(path);
    open(path);
}

void Connection::open(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("找不到資料庫檔案 %1").arg(QDir::toNativeSeparators(path)));
    keepFreedMemoryForReuse();
    m_name = nextConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    ++g_connectionsOpened;
    // Every way out of here with an error lets the connection and its file go.
    try {
        m_db.setDatabaseName(path);
        // Two workstations saving at once wait for each other instead of failing (replaced by the
        // handler below once the file is open).
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        if (!m_db.open()) {
            const QSqlError error = m_db.lastError();
            throw DbError(engineErrorText(error.nativeErrorCode().toInt(), errorText(error)),
                          error.nativeErrorCode().toInt());
        }
        auto* handle = static_cast<sqlite3*>(sqliteHandle());
        if (!handle)
            throw DbError(QStringLiteral("無法開啟資料庫檔案 %1").arg(QDir::toNativeSeparators(path)));
        sqlite3_busy_handler(handle, lockBusyHandler, &m_lockWait);
        sqlite3_create_function_v2(handle, "val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlVal,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(handle, "dsum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                   sqlDsumStep, sqlDsumFinal, nullptr);
        sqlite3_create_function_v2(handle, "dpercent", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlDpercent,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(handle, "dadd", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlDadd, nullptr,
                                   nullptr, nullptr);
        sqlite3_create_function_v2(handle, "dsub", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlDsub, nullptr,
                                   nullptr, nullptr);
        sqlite3_create_function_v2(handle, "textof", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlTextOf,
                                   nullptr, nullptr, nullptr);
        if (scalar(QStringLiteral("PRAGMA application_id")).toLongLong() != kApplicationId)
            throw DbError(QStringLiteral("%1 不是本系統的資料庫檔案").arg(QDir::toNativeSeparators(path)));
        refuseNewerVersion(*this, path);
    } catch (...) {
        release();
        throw;
    }
}

void Connection::release()
{
    m_lockWait.end();
    // The statement holding the schema for a connection of its own (see Statement).
    sqlite3_finalize(m_schemaCheck);
    m_schemaCheck = nullptr;
    if (Kept* kept = keptNamed(m_name)) {
        // A handle on the kept connection: the connection stays open for the next one.
        m_db = QSqlDatabase();
        if (kept->handles > 0)
            --kept->handles;
        if (kept->handles == 0) {
            // No handle is left to end a transaction still open on it: it would hold its lock (and
            // take this thread's next writes into it) until the program ends. It is rolled back.
            QSqlDatabase db = QSqlDatabase::database(kept->name, false);
            if (engineInTransaction(db)) {
                qWarning("kept connection: a transaction no handle owned was left open; rolled back");
                kept->statements.clear();
                sqlite3_exec(engineOf(db), "ROLLBACK", nullptr, nullptr, nullptr);
                if (engineInTransaction(db))
                    kept->path.clear(); // closing it ends the transaction
            }
        }
        if (kept->handles == 0 && kept->path.isEmpty())
            closeKept(); // let go of while this handle was still on it
        return;
    }
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

Connection::~Connection()
{
    if (m_inTransaction) {
        try {
            rollback();
        } catch (...) {
        }
    }
    release();
}

void* Connection::sqliteHandle()
{
    return engineOf(m_db);
}

bool Connection::inTransaction() const
{
    return engineInTransaction(m_db);
}

DbError Connection::lastEngineError()
{
    auto* handle = static_cast<sqlite3*>(sqliteHandle());
    if (!handle)
        return DbError(QStringLiteral("資料庫沒有開啟"));
    const auto* msg = static_cast<const char16_t*>(sqlite3_errmsg16(handle));
    const QString text = msg ? QString::fromUtf16(msg) : QStringLiteral("SQL error");
    const int extended = sqlite3_extended_errcode(handle);
    if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE)
        return DbError(text, kDuplicateKey);
    return DbError(engineErrorText(extended, text), extended);
}

void Connection::stopWhen(const std::atomic<bool>* stop)
{
    Kept* kept = keptNamed(m_name);
    (kept ? kept->lockWait : m_lockWait).stop = stop;
    sqlite3_progress_handler(static_cast<sqlite3*>(sqliteHandle()), stop ? 1000 : 0, stop ? stopRequested : nullptr,
                             const_cast<std::atomic<bool>*>(stop));
}

void* Connection::prepareBound(const QString& sql, const QVariantList& params)
{
    auto* db = static_cast<sqlite3*>(sqliteHandle());
    if (!db)
        throw DbError(QStringLiteral("資料庫沒有開啟"));
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt, nullptr) != SQLITE_OK
        || !stmt) {
        DbError e = lastEngineError();
        sqlite3_finalize(stmt);
        throw e;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int at = i + 1;
        int rc;
        switch (v.isNull() ? QMetaType::UnknownType : QMetaType::Type(v.typeId())) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(stmt, at);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, at, v.toDouble());
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString t = v.toString();
            rc = t.isNull() ? sqlite3_bind_null(stmt, at)
                            : sqlite3_bind_text16(stmt, at, t.utf16(), int(t.size() * sizeof(char16_t)),
                                                  SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            DbError e = lastEngineError();
            sqlite3_finalize(stmt);
            throw e;
        }
    }
    return stmt;
}

void Connection::fail(const QSqlError& error)
{
    const QString text = errorText(error);
    int native = error.nativeErrorCode().toInt();
    auto* handle = static_cast<sqlite3*>(sqliteHandle());
    int extended = handle ? sqlite3_extended_errcode(handle) : 0;
    if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE
        || text.contains(QLatin1String("UNIQUE constraint failed")))
        throw DbError(text, kDuplicateKey);
    throw DbError(engineErrorText(native ? native : extended, text), native);
}

namespace {

// Qt's driver sizes a statement's first row by the columns the statement was prepared with, before
// it steps it; when another workstation has changed the schema since (an upgrade adding a column),
// the engine prepares the statement again as it steps, and a "*" that now reads more columns is
// written past that row (a crash). Only a "*" can read more columns than it was prepared with, so a
// statement with a "*" that returns rows runs with the schema held: a small statement of the
// connection's own (kept prepared) is stepped first. It opens the read, in which no other connection
// can change the schema, and the engine brings the connection's schema up to date as it steps it,
// preparing it again when the schema changed; then the statement is prepared afresh too (on the kept
// connection every kept statement is let go). The hold ends once the statement has run: its own read
// goes on while it is read.
class SchemaHeld {
public:
    // Holds the schema of db with check (prepared on first use); the engine's failure else.
    int hold(sqlite3* db, sqlite3_stmt*& check)
    {
        int rc = check ? SQLITE_OK
                       : sqlite3_prepare_v2(db, "SELECT max(rowid) FROM sqlite_master", -1, &check, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(check);
        if (rc != SQLITE_ROW) {
            if (check)
                sqlite3_reset(check);
            return rc;
        }
        m_check = check;
        m_changed = sqlite3_stmt_status(check, SQLITE_STMTSTATUS_REPREPARE, 1) > 0;
        return SQLITE_OK;
    }
    // True when the schema changed since the connection last held it.
    bool changed() const { return m_changed; }
    void end()
    {
        if (m_check)
            sqlite3_reset(m_check);
        m_check = nullptr;
    }
    ~SchemaHeld() { end(); }

private:
    sqlite3_stmt* m_check = nullptr;
    bool m_changed = false;
};

// The number of columns a prepared statement returns (the engine's count).
int columnCount(const QSqlQuery& q)
{
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3_stmt*") == 0)
        return sqlite3_column_count(*static_cast<sqlite3_stmt* const*>(v.constData()));
    return 0;
}

// The statement of one call, prepared, its values bound and run: on the kept connection its kept
// statement of the text (prepared on first use, reset when the call is done, so that it holds no
// lock), else one of the connection's own. get() is null when it failed; error says why.
class Statement {
public:
    Statement(Kept* kept, sqlite3_stmt*& ownCheck, QSqlDatabase& db, const QString& sql, const QVariantList& params,
              QSqlError& error)
    {
        QSqlQuery* q = prepared(kept, db, sql, error);
        if (!q)
            return;
        if (sql.contains(u'*') && columnCount(*q) > 0) {
            sqlite3* engine = engineOf(db);
            auto*& check = kept ? kept->schemaCheck : ownCheck;
            if (const int rc = m_schema.hold(engine, check); rc != SQLITE_OK) {
                error = QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(engine)), QSqlError::StatementError,
                                  QString::number(rc));
                return;
            }
            if (m_schema.changed()) {
                if (kept)
                    kept->statements.clear();
                m_kept = nullptr;
                if (!(q = prepared(kept, db, sql, error)))
                    return;
            }
        }
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params[i]);
        const bool ran = q->exec();
        m_schema.end();
        if (!ran) {
            error = q->lastError();
            return;
        }
        m_q = q;
    }
    ~Statement()
    {
        if (m_kept)
            m_kept->finish();
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    QSqlQuery* get() { return m_q; }

private:
    // The statement of the text, prepared: the kept one (prepared and kept on first use) or the
    // connection's own.
    QSqlQuery* prepared(Kept* kept, QSqlDatabase& db, const QString& sql, QSqlError& error)
    {
        if (kept) {
            auto it = kept->statements.find(sql);
            if (it == kept->statements.end()) {
                if (kept->statements.size() >= kKeptStatements)
                    kept->statements.clear();
                auto made = std::make_unique<QSqlQuery>(db);
                made->setForwardOnly(true);
                if (!made->prepare(sql)) {
                    error = made->lastError();
                    return nullptr;
                }
                it = kept->statements.emplace(sql, std::move(made)).first;
            }
            return m_kept = it->second.get();
        }
        m_own = QSqlQuery(db);
        m_own.setForwardOnly(true);
        if (!m_own.prepare(sql)) {
            error = m_own.lastError();
            return nullptr;
        }
        return &m_own;
    }

    QSqlQuery m_own;
    QSqlQuery* m_kept = nullptr;
    QSqlQuery* m_q = nullptr;
    SchemaHeld m_schema;
};

Rows rowsOf(QSqlQuery& q, QSqlError& error)
{
    QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    std::vector<std::vector<QVariant>> records;
    while (q.next()) {
        std::vector<QVariant> row;
        row.reserve(names.size());
        for (int i = 0; i < names.size(); ++i)
            row.push_back(q.value(i));
        records.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        error = q.lastError();
    return Rows(names, std::move(records));
}

// One call's statement, run under its connection's lock wait and handed to read; a statement that
// could not be prepared or run goes to fail, which throws.
template <class Fail, class Read>
auto runStatement(Kept* kept, Connection::LockWait& ownWait, sqlite3_stmt*& ownCheck, QSqlDatabase& db,
                  const QString& sql, const QVariantList& params, Fail&& fail, Read&& read)
{
    LockWaitScope waitEnds(kept ? kept->lockWait : ownWait);
    QSqlError error;
    Statement q(kept, ownCheck, db, sql, params, error);
    if (!q.get())
        fail(error);
    return read(*q.get());
}

} // namespace

int Connection::execute(const QString& sql, const QVariantList& params)
{
    refuseTransactionControl(sql);
    return runStatement(keptNamed(m_name), m_lockWait, m_schemaCheck, m_db, sql, params,
                        [this](const QSqlError& e) { fail(e); },
                        [](QSqlQuery& q) { return q.numRowsAffected(); });
}

Rows Connection::select(const QString& sql, const QVariantList& params)
{
    refuseTransactionControl(sql);
    const auto failed = [this](const QSqlError& e) { fail(e); };
    return runStatement(keptNamed(m_name), m_lockWait, m_schemaCheck, m_db, sql, params, failed, [&](QSqlQuery& q) {
        QSqlError error;
        Rows rows = rowsOf(q, error);
        if (error.isValid())
            failed(error);
        return rows;
    });
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    refuseTransactionControl(sql);
    const auto failed = [this](const QSqlError& e) { fail(e); };
    return runStatement(keptNamed(m_name), m_lockWait, m_schemaCheck, m_db, sql, params, failed, [&](QSqlQuery& q) {
        if (q.next())
            return q.value(0);
        if (q.lastError().isValid())
            failed(q.lastError());
        return QVariant();
    });
}

long long Connection::count(const QString& sql, const QVariantList& params)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM (") + sql + u')', params).toLongLong();
}

void Connection::executeScript(const QString& sql)
{
    Kept* kept = keptNamed(m_name);
    LockWaitScope waitEnds(kept ? kept->lockWait : m_lockWait);
    auto* handle = static_cast<sqlite3*>(sqliteHandle());
    char* err = nullptr;
    QByteArray utf8 = sql.toUtf8();
    if (const int rc = sqlite3_exec(handle, utf8.constData(), nullptr, nullptr, &err); rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DbError(engineErrorText(rc, msg), rc);
    }
}

QDateTime Connection::now()
{
    QString s = scalar(QStringLiteral("SELECT datetime('now','localtime')")).toString();
    return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Runs one of this layer's own statements beginning or ending a transaction.
void Connection::control(const char* statement)
{
    runStatement(keptNamed(m_name), m_lockWait, m_schemaCheck, m_db, QString::fromLatin1(statement), {},
                 [this](const QSqlError& e) { fail(e); }, [](QSqlQuery&) { return 0; });
}

void Connection::begin()
{
    // IMMEDIATE takes the write lock at once, so a conflicting save waits here (busy timeout)
    // rather than failing halfway through.
    control("BEGIN IMMEDIATE");
    m_inTransaction = true;
    // The save may have waited for another workstation's upgrade: what it writes must fit the
    // version it now holds the lock on.
    try {
        refuseNewerVersion(*this, m_db.databaseName());
    } catch (...) {
        try {
            rollback();
        } catch (...) {
        }
        throw;
    }
}

void Connection::beginRead()
{
    control("BEGIN");
    m_inTransaction = true;
}

void Connection::commit()
{
    try {
        control("COMMIT");
    } catch (...) {
        // A commit that failed may still be open (the handle rolls it back), or ended by the engine.
        m_inTransaction = inTransaction();
        throw;
    }
    m_inTransaction = inTransaction();
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    // The engine ends a transaction by itself on some failures (a full disk, an I/O error).
    if (inTransaction()) {
        try {
            control("ROLLBACK");
        } catch (...) {
            if (inTransaction())
                throw; // still open: still this handle's to end
        }
    }
    m_inTransaction = inTransaction();
}

QVariant nullIfEmpty(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QString containing(const QString& text)
{
    return QStringLiteral("%") + text + QStringLiteral("%");
}

} // namespace platform
