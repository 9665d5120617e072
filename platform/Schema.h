// The database's structure, built into the program from db/: the schema files describe the first
// version of the databases, and the upgrade steps every change since. A new database is the first
// version with every step applied in order, as an upgrade applies them to an older database; so
// each table, column, index or row is written once, in the step that brings it, and a change is a
// new step (never an edit of a schema file or of a step that has been released).
//
// Schema files: db/NN_name.sql, the first version's tables of one owning subsystem, run in
// file-name order.
//
// Upgrade steps: db/NN_name.upgrade.sql, one per owning subsystem. The file is
// cut into sections by lines of the form
//     -- version N
// and the statements of a section bring a database of version N-1 to version N (N >= 2; version 1
// is the first schema). Text before the first section is a comment. Steps run in version order,
// steps of one version in file-name order. A step holds no BEGIN, COMMIT or VACUUM: all the steps of
// an upgrade run in one transaction. The program's schema version (PRAGMA user_version of its
// databases) is the highest version of any step, 1 while there is none.
//
// Upgrading (at start-up, before login): a database of an older version is first copied beside
// itself, then upgraded in place in one transaction that holds the write lock from before the copy
// to the end; the copy is kept as "<file>.v<old version>-<yyyyMMddhhmmss>.bak" once the steps have
// run (or one has failed). A failed copy or step leaves the file as it was; a run killed leaves
// only its temporary copy, which the next one removes. A database of a newer version than the
// program's is refused (also by Connection).
#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

// PRAGMA application_id of this program's databases ("KEST").
constexpr long long kApplicationId = 0x4B455354;

// The schema files of the first version in the order they are run (file name order: 01_core.sql,
// 04_..., ...).
QStringList schemaFiles();

// One upgrade step: statements that bring a database of version-1 to version.
struct UpgradeStep {
    int version = 0;
    QString source; // where it comes from (file name), for messages
    QString sql;
};

// Cuts the text of an upgrade file into its steps. Throws DbError for a malformed section line or a
// version below 2.
std::vector<UpgradeStep> parseUpgradeSteps(const QString& source, const QString& text);
// The program's upgrade steps (db/*.upgrade.sql), in the order they run.
std::vector<UpgradeStep> upgradeSteps();
// The schema version of the program: the highest version of its steps, 1 without steps.
int schemaVersion();

// While it lives, the program's upgrade steps are the ones given (tests).
class UpgradeStepsOverride {
public:
    explicit UpgradeStepsOverride(std::vector<UpgradeStep> steps);
    ~UpgradeStepsOverride();
    UpgradeStepsOverride(const UpgradeStepsOverride&) = delete;
    UpgradeStepsOverride& operator=(const UpgradeStepsOverride&) = delete;

private:
    std::optional<std::vector<UpgradeStep>> m_previous;
};

// The refusal of a database made by a newer version of the program.
QString newerDatabaseText(const QString& path, int version);

// Makes a new database at path: the schema files, then every upgrade step of the program (those
// built in, whatever an UpgradeStepsOverride says), stamped with the program's schema version,
// readable and writable by its owner and group only. Throws DbError when the file already exists
// or a schema file or step fails; nothing is left at path on failure.
void createDatabase(const QString& path);

// Brings the database at path to the program's schema version. Returns the path of the copy made
// before the upgrade, empty when the database was already at that version. Throws DbError (with
// the reason, the file unchanged) when it cannot be opened, is newer, or the copy or a step fails.
QString upgradeDatabase(const QString& path);

// Copies the database at path, whole and consistent, to a new file beside it named
// "<file>.v<version>-<yyyyMMddhhmmss>.bak" (never over an existing file) and returns that name.
// Another connection may hold the write lock meanwhile (the copy is what it started from).
// Throws DbError, leaving nothing behind.
QString backUpDatabase(const QString& path);

// Copies of the database (a backup, the copy before an upgrade or a conversion) are written beside
// their target under a hidden temporary name of this program's own making, "." + the target's name
// + ".Morvane-backup-" + six characters + ".tmp", and renamed into place when complete. The template
// of that name (for QTemporaryFile) for a target.
QString backupTempTemplate(const QString& target);
// Removes such a temporary file with the engine's journal, WAL and shared-memory files beside it.
void removeBackupTemp(const QString& path);
// Removes the temporary files of copies (and the engine's files beside them) in folder that have not
// been written for more than the seconds given: younger ones may be written by another workstation.
void removeStaleBackupTemps(const QString& folder, qint64 seconds);

// Start-up: upgradeDatabase() with the hourglass; says what was done or why not in a message box.
// Returns false when the program cannot go on with this database. A missing file is left to the
// first connection to report.
bool prepareDatabase(const QString& path);

} // namespace platform
