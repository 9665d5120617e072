#include "platform/Schema.h"

#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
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
    // The new file is made under a name of its own beside the target and renamed when complete, so
    // that neither a half-made database nor any other file is ever left at path or touched.
    QString temp;
    for (int i = 0; temp.isEmpty() || QFileInfo::exists(temp); ++i)
        temp = path + QStringLiteral(".new%1").arg(i == 0 ? QString() : QString::number(i));
    {
        // Stamp the empty file first so that Connection accepts it as one of ours.
        const QString name = QStringLiteral("kesta-create");
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(temp);
            if (db.open()) {
                QSqlQuery q(db);
                for (const QString& pragma : {QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId),
                                              QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)}) {
                    if (error.isEmpty() && !q.exec(pragma))
                        error = q.lastError().text();
                }
            } else {
                error = db.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!error.isEmpty()) {
            QFile::remove(temp);
            throw DbError(QStringLiteral("無法建立 %1: %2").arg(QDir::toNativeSeparators(path), error));
        }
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
