#include "platform/Schema.h"

#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace platform {

QStringList schemaFiles()
{
    QDir dir(QStringLiteral(":/db"));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

void createDatabase(const QString& path)
{
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("%1 已存在，不會覆寫").arg(QDir::toNativeSeparators(path)));
    QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    {
        // Stamp the empty file first so that Connection accepts it as one of ours.
        const QString name = QStringLiteral("kesta-create");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(temp);
            if (!db.open())
                throw DbError(QStringLiteral("無法建立 %1").arg(temp));
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
            q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
            q.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    try {
        Connection c(temp);
        for (const QString& file : schemaFiles()) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("無法讀取 %1").arg(file));
            try {
                Transaction t(c);
                c.executeScript(QString::fromUtf8(f.readAll()));
                t.commit();
            } catch (const DbError& e) {
                throw DbError(QFileInfo(file).fileName() + QStringLiteral(": ") + e.description());
            }
        }
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("無法建立 %1").arg(QDir::toNativeSeparators(path)));
    }
}

} // namespace platform
