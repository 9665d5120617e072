// The starting database: made from the schema files of db/ (built into the program), never over an
// existing file.
#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// PRAGMA application_id of this program's databases ("KEST") and the schema version they carry.
constexpr long long kApplicationId = 0x4B455354;
constexpr int kSchemaVersion = 1;

// The schema files in the order they are run (file name order: 01_core.sql, 02_..., ...).
QStringList schemaFiles();

// Makes a new database at path from the schema files. Throws DbError when the file already
// exists or a schema file fails; nothing is left at path on failure.
void createDatabase(const QString& path);

} // namespace platform
