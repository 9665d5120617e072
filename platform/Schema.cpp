#include "platform/Schema.h"

#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform {

namespace {

const QString kUpgradeSuffix = QStringLiteral(".upgrade.sql");

// A new database and its copies: the owner and the group read and write, nobody else.
constexpr QFile::Permissions kDatabasePermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;

// The steps that replace the program's while an UpgradeStepsOverride lives.
std::optional<std::vector<UpgradeStep>>& overriddenSteps()
{
    static std::optional<std::vector<UpgradeStep>> steps;
    return steps;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The mark of the temporary name of a copy (see backupTempTemplate()).
const QString kCopyTempMark = QStringLiteral(".Morvane-backup-");

// The files the engine may keep beside a database file while it writes it.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Copies the database at path, whole and consistent, to a new temporary file beside it (see
// backupTempTemplate()) and returns its name. Leaves nothing behind when it fails.
QString copyBeside(const QString& path)
{
    const QFileInfo info(path);
    QString temp;
    try {
        {
            QTemporaryFile reserve(backupTempTemplate(info.absoluteFilePath()));
            reserve.setAutoRemove(false);
            if (!reserve.open())
                throw DbError(QStringLiteral("無法在 %1 建立檔案: %2").arg(nativePath(info.absolutePath()), reserve.errorString()));
            temp = reserve.fileName();
        }
        {
            Connection c(path);
            c.execute(QStringLiteral("VACUUM INTO ?"), {temp});
        }
        QFile::setPermissions(temp, info.permissions());
        flushFile(temp);
        return temp;
    } catch (...) {
        if (!temp.isEmpty())
            removeBackupTemp(temp);
        throw;
    }
}

// Renames a copy made by copyBeside() at the moment taken to "<file>.v<version>-<yyyyMMddhhmmss>.bak"
// beside the database at path (never over an existing file) and returns that name; removes it when
// that fails.
QString keepCopy(const QString& temp, const QString& path, int version, const QDateTime& taken)
{
    const QString stem = QFileInfo(path).absoluteFilePath() + QStringLiteral(".v%1-").arg(version)
                         + taken.toString(QStringLiteral("yyyyMMddHHmmss"));
    for (int i = 1;; ++i) {
        const QString target = stem + (i == 1 ? QString() : QStringLiteral("-%1").arg(i)) + QStringLiteral(".bak");
        if (QFileInfo::exists(target))
            continue;
        QFile file(temp);
        if (!file.rename(target)) {
            const QString why = file.errorString();
            removeBackupTemp(temp);
            throw DbError(QStringLiteral("無法寫入 %1: %2").arg(nativePath(target), why));
        }
        return target;
    }
}

// Removes the temporary copies of the database at path that runs killed while they held its write
// lock left beside it, with the engine's files beside them: those named as backupTempTemplate()
// names them, and those named "." + the file's name + "." + six characters + ".tmp", as earlier
// versions of the program named the copy before an upgrade. Called with the write lock held: every
// copy of the database is made under it (an upgrade's, a conversion's), so none is being written.
void removeKilledCopies(const QString& path)
{
    const QFileInfo info(path);
    const QString own = u'.' + info.fileName();
    QStringList patterns{own + kCopyTempMark + QStringLiteral("??????.tmp"), own + QStringLiteral(".??????.tmp")};
    for (const char* suffix : kCompanionSuffixes)
        patterns << patterns[0] + QLatin1String(suffix) << patterns[1] + QLatin1String(suffix);
    for (const QFileInfo& temp : QDir(info.absolutePath()).entryInfoList(patterns, QDir::Files | QDir::Hidden))
        QFile::remove(temp.absoluteFilePath());
}

} // namespace

QStringList schemaFiles()
{
    QDir dir(QStringLiteral(":/db"));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        if (!name.endsWith(kUpgradeSuffix))
            files << dir.filePath(name);
    return files;
}

std::vector<UpgradeStep> parseUpgradeSteps(const QString& source, const QString& text)
{
    static const QRegularExpression section(QStringLiteral("^--\\s*version\\b(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)\\s*$"));
    std::vector<UpgradeStep> steps;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const QRegularExpressionMatch m = section.match(line);
        if (m.hasMatch()) {
            const QRegularExpressionMatch n = number.match(m.captured(1));
            const int version = n.hasMatch() ? n.captured(1).toInt() : 0;
            if (version < 2)
                throw DbError(QStringLiteral("%1 第 %2 行: 版本必須是 2 以上的整數").arg(source).arg(i + 1));
            steps.push_back({version, source, QString()});
        } else if (!steps.empty()) {
            steps.back().sql += lines[i] + u'\n';
        }
    }
    return steps;
}

namespace {

// The upgrade steps built into the program (db/*.upgrade.sql), in the order they run.
const std::vector<UpgradeStep>& programSteps()
{
    static const std::vector<UpgradeStep> steps = [] {
        std::vector<UpgradeStep> all;
        QDir dir(QStringLiteral(":/db"));
        for (const QString& name : dir.entryList({QStringLiteral("*") + kUpgradeSuffix}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("無法讀取 %1").arg(name));
            for (UpgradeStep& s : parseUpgradeSteps(name, QString::fromUtf8(f.readAll())))
                all.push_back(std::move(s));
        }
        std::stable_sort(all.begin(), all.end(),
                         [](const UpgradeStep& a, const UpgradeStep& b) { return a.version < b.version; });
        return all;
    }();
    return steps;
}

} // namespace

std::vector<UpgradeStep> upgradeSteps()
{
    if (overriddenSteps())
        return *overriddenSteps();
    return programSteps();
}

int schemaVersion()
{
    // Asked by every read's connection: the steps are looked at where they are, not copied.
    const std::vector<UpgradeStep>& steps = overriddenSteps() ? *overriddenSteps() : programSteps();
    int version = 1;
    for (const UpgradeStep& s : steps)
        version = std::max(version, s.version);
    return version;
}

UpgradeStepsOverride::UpgradeStepsOverride(std::vector<UpgradeStep> steps) : m_previous(overriddenSteps())
{
    std::stable_sort(steps.begin(), steps.end(),
                     [](const UpgradeStep& a, const UpgradeStep& b) { return a.version < b.version; });
    overriddenSteps() = std::move(steps);
}

UpgradeStepsOverride::~UpgradeStepsOverride()
{
    overriddenSteps() = std::move(m_previous);
}

QString newerDatabaseText(const QString& path, int version)
{
    return QStringLiteral("資料庫檔案 %1 是較新版本的程式所用的 (第 %2 版, 本程式為第 %3 版), "
                          "本程式無法使用; 請改用新版的程式。")
        .arg(nativePath(path), QString::number(version), QString::number(schemaVersion()));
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
        // The file is made before the engine opens it, so that it is never readable by others.
        QFile file(temp);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
            || !file.setPermissions(kDatabasePermissions))
            throw DbError(QStringLiteral("無法建立 %1: %2").arg(nativePath(path), file.errorString()));
    }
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
                                              QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion())}) {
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
        // The first version, then every step of the program in order, as an upgrade runs them.
        Connection c(temp);
        Transaction t(c);
        for (const QString& file : schemaFiles()) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("無法讀取 %1").arg(file));
            try {
                c.executeScript(QString::fromUtf8(f.readAll()));
            } catch (const DbError& e) {
                throw DbError(QFileInfo(file).fileName() + QStringLiteral(": ") + e.description());
            }
        }
        for (const UpgradeStep& step : programSteps()) {
            try {
                c.executeScript(step.sql);
            } catch (const DbError& e) {
                throw DbError(QStringLiteral("%1 (第 %2 版): ").arg(step.source, QString::number(step.version))
                              + e.description());
            }
        }
        t.commit();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("無法建立 %1").arg(QDir::toNativeSeparators(path)));
    }
}

QString upgradeDatabase(const QString& path)
{
    const int target = schemaVersion();
    Connection c(path); // refuses a missing, foreign or newer file
    if (c.scalar(QStringLiteral("PRAGMA user_version")).toInt() >= target)
        return QString();
    // The write lock is held from before the copy to the end, so that the copy is the database the
    // steps start from and no workstation writes in between (readers may go on).
    Transaction t(c);
    const int from = c.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (from > target)
        throw DbError(newerDatabaseText(path, from));
    if (from == target)
        return QString(); // another workstation has just upgraded it
    removeKilledCopies(path);
    // The copy keeps its temporary name until the steps have run: a run killed meanwhile leaves no
    // backup, only a temporary file that the next run removes, so each version is backed up once.
    const QDateTime taken = now();
    QString copy;
    try {
        copy = copyBeside(path);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("升級前無法備份資料庫, 資料庫沒有任何變動。\n") + e.description());
    }
    for (const UpgradeStep& step : upgradeSteps()) {
        if (step.version <= from || step.version > target)
            continue;
        try {
            c.executeScript(step.sql);
        } catch (const DbError& e) {
            const QString backup = keepCopy(copy, path, from, taken);
            throw DbError(QStringLiteral("資料庫升級至第 %1 版失敗 (%2), 資料庫沒有任何變動; 升級前的備份為 %3。\n")
                              .arg(QString::number(step.version), step.source, nativePath(backup))
                          + e.description());
        }
    }
    QString backup;
    try {
        backup = keepCopy(copy, path, from, taken);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("升級前無法備份資料庫, 資料庫沒有任何變動。\n") + e.description());
    }
    c.execute(QStringLiteral("PRAGMA user_version = %1").arg(target));
    t.commit();
    return backup;
}

QString backUpDatabase(const QString& path)
{
    int version = 0;
    {
        Connection c(path);
        version = c.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    }
    const QDateTime taken = now();
    return keepCopy(copyBeside(path), path, version, taken);
}

QString backupTempTemplate(const QString& target)
{
    const QFileInfo info(target);
    return QDir(info.absolutePath()).filePath(u'.' + info.fileName() + kCopyTempMark + QStringLiteral("XXXXXX.tmp"));
}

void removeBackupTemp(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
    for (const char* suffix : kCompanionSuffixes)
        QFile::remove(path + QLatin1String(suffix));
}

void removeStaleBackupTemps(const QString& folder, qint64 seconds)
{
    const QDateTime moment = QDateTime::currentDateTimeUtc(); // file times are the real world's
    QStringList patterns{QStringLiteral(".*") + kCopyTempMark + QStringLiteral("??????.tmp")};
    for (const char* suffix : kCompanionSuffixes)
        patterns << patterns.first() + QLatin1String(suffix);
    for (const QFileInfo& temp : QDir(folder).entryInfoList(patterns, QDir::Files | QDir::Hidden))
        if (temp.lastModified().toUTC().secsTo(moment) > seconds)
            QFile::remove(temp.absoluteFilePath());
}

bool prepareDatabase(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    const QString title = QStringLiteral("資料庫升級");
    QString backup;
    QString failure;
    {
        WaitCursor wait;
        try {
            backup = upgradeDatabase(path);
        } catch (const DbError& e) {
            failure = e.description();
        }
    }
    if (!failure.isNull()) {
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, title + QStringLiteral("錯誤"));
        return false;
    }
    if (!backup.isEmpty())
        msgBox(QStringLiteral("資料庫已升級為第 %1 版; 升級前的資料庫已備份為 %2。").arg(QString::number(schemaVersion()), nativePath(backup)),
               MsgButtons::Ok, MsgIcon::Information, title);
    return true;
}

} // namespace platform
