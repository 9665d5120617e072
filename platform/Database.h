// The database: one SQLite file shared by every workstation.
//
// A Connection made without a path is a handle on the program's kept connection: reading opens no
// connection and each statement is prepared once and reset when its call returns (platform/
// KeptConnection.h tells when a handle gets a connection of its own instead); a Connection made with
// a path opens a connection of its own and closes it when it goes. Values always travel as
// bound parameters ("?" in the statement); a contains-search binds containing(text) to "LIKE ?".
// Failures are thrown as DbError, which carries the engine's own description; a duplicate key
// carries the native number kDuplicateKey so that a form can say "<key name>重複!". The common
// failures of the engine (another workstation holding the file, a read-only or damaged file, a full
// disk, a missing table, ...) are described by a Chinese sentence with the engine's text after it.
//
// A statement that has to wait for another workstation's lock retries for up to 15 seconds; from its
// first retry on, the GUI thread shows the hourglass until the statement is done.
//
// Functions registered on every connection, beside SQLite's own:
//   val(x)   the leading number of a text, 0 when it has none (as Val() reads a field).
//   dsum(x)  an exact sum of decimal numbers (platform::Decimal): 0.1 + 0.2 is 0.3. Null values are
//            skipped and the sum of no non-null value is Null, as with sum(). A text adds its leading
//            number, a REAL the shortest text of its double. The result is an INTEGER when the sum is
//            whole (and fits 64 bits), else a REAL when the shortest text of that double is exactly
//            the sum (Decimal::fromDouble and textOf read it back exactly, so 0.3 stays 0.3), else the
//            TEXT of the exact decimal ("12345678901234.123456"). Read it with textOf() or as a
//            Decimal (Decimal::fromDouble / Decimal::parse); never add it up as a double.
//   dpercent(x, rate)  x * rate / 100 rounded half away from zero to a whole number, computed
//            exactly as dsum reads its values (Null reads 0); the result is given as dsum gives one.
//   textof(x) the text of a value as Rows::text reads it (a number's exact text, a text trimmed);
//            Null stays Null.
//   dadd(x, y), dsub(x, y)  x + y and x - y, exactly as dsum reads its values (Null reads 0); the
//            result is given as dsum gives one: 0.3 - (0.1 + 0.2) is 0.
//
// Transactions belong to this layer: a save's write transaction is a Transaction, a read that must
// see one moment a ReadTransaction; both end on every way out of their scope. No statement given to
// execute, select or scalar may begin or end a transaction itself (it is refused). Whether a
// transaction is open is asked of the engine, whoever began it.
#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <stdexcept>
#include <vector>

struct sqlite3_stmt;

// The path of the database file every connection opens (set once at start-up).
extern QString ConnectionString;

namespace platform {

// The native error number by which the forms recognise a duplicate key.
constexpr int kDuplicateKey = -105121349;

class DbError : public std::runtime_error {
public:
    DbError(const QString& description, int nativeError = 0)
        : std::runtime_error(description.toStdString()), m_description(description), m_native(nativeError) {}
    const QString& description() const { return m_description; }
    int nativeError() const { return m_native; }
    bool isDuplicateKey() const { return m_native == kDuplicateKey; }

private:
    QString m_description;
    int m_native;
};

// The description of an engine failure as users read it: for the common failures a Chinese sentence
// and then, on a line of its own, the engine's text in brackets; other failures as the engine gave
// them. code is the engine's result code (primary or extended; 0 when unknown).
QString engineErrorText(int code, const QString& engineText);

// True while a statement of the GUI thread is waiting for another workstation's lock with the
// hourglass shown.
bool waitingForLock();

// The database file every connection opens: $KESTA_DB, or KESTA.db beside the program.
QString defaultDatabasePath();

// Makes sure a file's content is on the disk (before it is renamed into place).
void flushFile(const QString& path);
// The file the program works on: ConnectionString once start-up has set it, else the default.
QString databasePath();

// The place of a column among a query's column names, compared without regard to case (the first
// of names alike); -1 when absent.
int columnIndex(const QStringList& names, const QString& name);

// Rows read from a query, kept after the connection is gone. Indexed field-major as the forms use
// them: value(field, record), both from 0.
class Rows {
public:
    Rows() = default;
    Rows(QStringList names, std::vector<std::vector<QVariant>> records)
        : m_names(std::move(names)), m_records(std::move(records)) {}

    int fieldCount() const { return m_names.size(); }
    int recordCount() const { return static_cast<int>(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }
    const QStringList& names() const { return m_names; }
    int fieldIndex(const QString& name) const; // -1 when absent (compared without regard to case)

    QVariant value(int field, int record) const;
    QVariant value(const QString& field, int record) const;
    // The value as the forms read it: Null as the empty text, then trimmed.
    QString text(int field, int record) const;
    QString text(const QString& field, int record) const;
    const std::vector<QVariant>& record(int record) const { return m_records.at(record); }

private:
    QStringList m_names;
    std::vector<std::vector<QVariant>> m_records;
};

class Connection {
public:
    // Opens the file named by the connection string (ConnectionString of the application, or the
    // path given). Throws DbError when the file is missing, cannot be opened, is not a database of
    // this program or was made by a newer version of it (platform/Schema.h); nothing is held then.
    Connection();
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement with bound values; returns the number of rows changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs a query and returns all its rows.
    Rows select(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The number of rows the query returns.
    long long count(const QString& sql, const QVariantList& params = {});
    // Runs a script of several statements without values (schema files).
    void executeScript(const QString& sql);
    // The engine's own local date and time.
    QDateTime now();

    // Begins a save's write transaction (BEGIN IMMEDIATE: a conflicting save waits here, not
    // halfway through). Inside it the file's version is checked again: a file that another
    // workstation upgraded past this program while the save waited is refused (DbError, nothing
    // held).
    void begin();
    // Begins a read transaction (ReadTransaction): the reads until it ends see one moment.
    void beginRead();
    void commit();
    // Rolls back the transaction this handle began; its state is cleared once the engine has.
    void rollback();
    // True while the engine has a transaction open on this connection, whoever began it.
    bool inTransaction() const;

    QSqlDatabase& database() { return m_db; }
    void* sqliteHandle();
    // The failure the engine reports for this connection's last call made through sqliteHandle(),
    // described as every failed statement is (the Chinese sentence, the duplicate-key number).
    DbError lastEngineError();
    // A statement prepared straight on the engine with its values bound as the driver binds them
    // (a null text is Null), for readers that keep the rows in storage of their own. The caller
    // finalizes it (sqlite3_finalize). Throws DbError.
    void* prepareBound(const QString& sql, const QVariantList& params);
    // Ends the hourglass of a lock wait; readers stepping a prepareBound() statement call it when
    // their reading pauses or ends.
    void endLockWait() { m_lockWait.end(); }
    // A read that another thread may give up: once stop is set, a statement of this connection
    // stops (a DbError) within a few rows, and a wait for another workstation's lock ends at once.
    // The flag must outlive the connection, or be taken back first (stopWhen(nullptr)).
    void stopWhen(const std::atomic<bool>* stop);

    // What the lock wait of a statement keeps (the engine's busy handler).
    struct LockWait {
        qint64 startedMs = 0;
        bool cursorShown = false;
        const std::atomic<bool>* stop = nullptr; // see stopWhen
        void end();
    };

private:
    void open(const QString& path);
    void release();
    void control(const char* statement);
    QSqlQuery run(const QString& sql, const QVariantList& params);
    [[noreturn]] void fail(const QSqlError& error);
    QString m_name;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
    LockWait m_lockWait;
    sqlite3_stmt* m_schemaCheck = nullptr; // holds the schema for a statement (a connection of its own)
};

// A read that must see one moment (a form's header, its lines and its snapshot): a read transaction
// that ends however the scope is left (a return, an exception). It keeps no change.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& c) : m_conn(c) { m_conn.beginRead(); }
    ~ReadTransaction()
    {
        try {
            m_conn.rollback();
        } catch (...) {
        }
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Connection& m_conn;
};

// Begins a write transaction; rolls it back when the scope is left without commit().
class Transaction {
public:
    explicit Transaction(Connection& c) : m_conn(c) { m_conn.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_conn.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_conn.commit();
        m_done = true;
    }
    void rollback()
    {
        m_done = true;
        m_conn.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_conn;
    bool m_done = false;
};

// The value a form stores for a typed text: Null for the empty text, else the text.
QVariant nullIfEmpty(const QString& text);

// The pattern of a Like that finds the text anywhere ("%" text "%"); a % or _ in the text keeps its
// pattern meaning, and a text never set searches as the empty text.
QString containing(const QString& text);

} // namespace platform
