#include "platform/Database.h"

#include "platform/Formats.h"
#include "platform/Schema.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

QString ConnectionString;

namespace platform {

namespace {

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

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("kesta-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

QString defaultDatabasePath()
{
    QString env = qEnvironmentVariable("KESTA_DB");
    if (!env.isEmpty())
        return env;
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("KESTA.db"));
}

// ---- Rows ----

int Rows::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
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

QString databasePath()
{
    return ConnectionString.isEmpty() ? defaultDatabasePath() : ConnectionString;
}

Connection::Connection()
{
    open(databasePath());
}

Connection::Connection(const QString& path)
{
    open(path);
}

void Connection::open(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("找不到資料庫檔案 %1").arg(QDir::toNativeSeparators(path)));
    m_name = nextConnectionName();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    // Two workstations saving at once wait for each other instead of failing.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
    if (!m_db.open()) {
        QString msg = m_db.lastError().text();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(msg);
    }
    auto* handle = static_cast<sqlite3*>(sqliteHandle());
    sqlite3_create_function_v2(handle, "val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlVal,
                               nullptr, nullptr, nullptr);
    QVariant appId = scalar(QStringLiteral("PRAGMA application_id"));
    if (appId.toLongLong() != kApplicationId) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(QStringLiteral("%1 不是本系統的資料庫檔案").arg(QDir::toNativeSeparators(path)));
    }
}

Connection::~Connection()
{
    if (m_inTransaction) {
        try {
            rollback();
        } catch (...) {
        }
    }
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void* Connection::sqliteHandle()
{
    QVariant v = m_db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3**>(v.data());
    return nullptr;
}

void Connection::fail(const QSqlError& error)
{
    QString text = error.driverText().isEmpty() ? error.text() : error.driverText();
    if (!error.databaseText().isEmpty())
        text = error.databaseText();
    int native = error.nativeErrorCode().toInt();
    auto* handle = static_cast<sqlite3*>(sqliteHandle());
    int extended = handle ? sqlite3_extended_errcode(handle) : 0;
    if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE
        || text.contains(QLatin1String("UNIQUE constraint failed")))
        native = kDuplicateKey;
    throw DbError(text, native);
}

QSqlQuery Connection::run(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        fail(q.lastError());
    return q;
}

int Connection::execute(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = run(sql, params);
    return q.numRowsAffected();
}

Rows Connection::select(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = run(sql, params);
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
        fail(q.lastError());
    return Rows(names, std::move(records));
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = run(sql, params);
    if (q.next())
        return q.value(0);
    if (q.lastError().isValid())
        fail(q.lastError());
    return QVariant();
}

long long Connection::count(const QString& sql, const QVariantList& params)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM (") + sql + u')', params).toLongLong();
}

void Connection::executeScript(const QString& sql)
{
    auto* handle = static_cast<sqlite3*>(sqliteHandle());
    char* err = nullptr;
    QByteArray utf8 = sql.toUtf8();
    if (sqlite3_exec(handle, utf8.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        QString msg = QString::fromUtf8(err ? err : "SQL error");
        sqlite3_free(err);
        throw DbError(msg);
    }
}

QDateTime Connection::now()
{
    QString s = scalar(QStringLiteral("SELECT datetime('now','localtime')")).toString();
    return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void Connection::begin()
{
    // IMMEDIATE takes the write lock at once, so a conflicting save waits here (busy timeout)
    // rather than failing halfway through.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void Connection::commit()
{
    execute(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    execute(QStringLiteral("ROLLBACK"));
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
