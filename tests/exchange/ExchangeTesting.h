// Fixtures of the data-exchange tests: database files beside the test's own and sample text files.
#pragma once
#include "platform/Big5.h"
#include "platform/Database.h"
#include "platform/Schema.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVariantList>

namespace exchange_testing {

// A new database file of the program at path.
inline QString makeDatabase(const QString& path)
{
    platform::createDatabase(path);
    return path;
}

// Inserts customers (or vendors) given as the twenty values of the table, in table order.
inline void insertMasters(const QString& path, const QString& table, const QList<QVariantList>& rows)
{
    platform::Connection c(path);
    platform::Transaction t(c);
    for (const QVariantList& values : rows) {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        c.execute(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks.join(u',')), values);
    }
    t.commit();
}

// Twenty values of a master: code, short and full name, the rest empty texts and a rate of 5.
inline QVariantList master(const QVariant& code, const QString& shortName, const QString& fullName)
{
    QVariantList v{code, shortName, fullName, QStringLiteral("0940315"), QString(""), QString(""), QString(""), 5};
    while (v.size() < 20)
        v << QStringLiteral("");
    return v;
}

// One line of a text file: the values joined by "," (already written as the file holds them).
inline QString line(const QStringList& first, int width = 20)
{
    QStringList fields = first;
    while (fields.size() < width)
        fields << QString();
    return fields.join(u',');
}

// Writes the lines to a file in code page 950, each ended by CR LF.
inline QString writeBig5(const QString& path, const QStringList& lines)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (const QString& l : lines)
        f.write(platform::toBig5(l) + "\r\n");
    return path;
}

// Every row of the table, each as its values joined by "|" (Null as "<null>"), in code order.
inline QStringList tableRows(const QString& path, const QString& table, const QString& codeColumn)
{
    platform::Connection c(path);
    const platform::Rows rows =
        c.select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"%2\"").arg(table, codeColumn));
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList values;
        for (int f = 0; f < rows.fieldCount(); ++f) {
            const QVariant v = rows.value(f, r);
            values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << values.join(u'|');
    }
    return out;
}

} // namespace exchange_testing
