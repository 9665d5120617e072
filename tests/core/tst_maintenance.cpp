// System maintenance: password change, compaction, backup and the stored times.
#include "core/MenuForms.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "core/SystemMaintenance.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;
using testing::child;

namespace {

// Drives the maintenance form through its buttons against a temporary database: password change,
// compaction, backup to a chosen file, and the backup and compaction times kept in the first row
// of the users table. init resets shared state and makes demo the current user; cleanup empties
// the import key's menu registration and releases every form, so no test's registration reaches
// the next. The clock is pinned so stored times compare as text, and DialogScript records
// messages, file prompts and modal windows in place of a user. fillWithRows and registerRows give
// compaction and backup a file with free pages and a row list to compare before and after.
const QDateTime kMoment(QDate(2024, 3, 15), QTime(16, 30, 0));

// A bare form carrying the object name the import key opens, so the modal shown can be told by
// name.
class ImportStandIn : public Form {
public:
    ImportStandIn() { setObjectName(QStringLiteral("frm資料匯入")); }
};

// Fetches the registry's single maintenance form and shows it without waiting, so the test can
// keep clicking it.
MaintenanceForm* openForm()
{
    auto* f = FormRegistry::instance<MaintenanceForm>();
    showForm(f, false);
    return f;
}

void click(QWidget* parent, const char* name)
{
    // Names arrive as UTF-8 literals so the Chinese object names survive the const char*
    // parameter.
    QTest::mouseClick(child(parent, QString::fromUtf8(name)), Qt::LeftButton);
}

void setBox(QWidget* parent, const char* name, const QString& text)
{
    auto* box = child<QLineEdit>(parent, QString::fromUtf8(name));
    // Cleared first so the keys typed replace the box's text rather than add to it.
    box->clear();
    QTest::keyClicks(box, text);
}

// Fills the register with rows and deletes most of them again, leaving free pages to compact.
void fillWithRows(testing::TempDatabase& db)
{
    // 3000 rows of 200-digit times, then nine in ten deleted, leave 300 rows and many free pages
    // for compaction to reclaim.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO SYSUSER SELECT 'PC' || i || '\\user', '1130315', printf('%0200d', i) FROM n"));
    db.exec(QStringLiteral("DELETE FROM SYSUSER WHERE rowid % 10 <> 0"));
    // A company row whose name the backup copy must also hold.
    db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('範例印刷有限公司')"));
}

QStringList registerRows(const QString& path)
{
    // A separate Connection on the given path, so a backup copy is read exactly as the live file
    // is.
    Connection c(path);
    Rows rows = c.select(QStringLiteral("SELECT ID FROM SYSUSER ORDER BY rowid"));
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.text(0, r);
    return out;
}

} // namespace

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetSharedState();
        CurrentUserName = QStringLiteral("demo");
    }
    void cleanup()
    {
        // An empty factory unregisters the import key's form.
        registerMenuForm(QStringLiteral("scmd資料匯入"), {});
        FormRegistry::releaseAll();
    }

    void changePassword_data()
    {
        QTest::addColumn<QVariant>("stored");   // Null, a text stored as is, or hashed when it is "#..."
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("passwordAfter");
        const QString mismatch = QStringLiteral("訊息|新的密碼與確認新的密碼不一樣!請重新輸入!");
        const QString wrong = QStringLiteral("訊息|密碼輸入錯誤!");
        const QString done = QStringLiteral("訊息|密碼變更成功!");
        // New and confirm must match exactly, letter case included.
        QTest::newRow("mismatch") << QVariant("#old1") << "demo" << "old1" << "abc" << "abd" << mismatch << "old1";
        QTest::newRow("mismatch in letter case") << QVariant("#old1") << "demo" << "old1" << "abc" << "ABC" << mismatch
                                                 << "old1";
        // The old password is compared with letter case too, so OLD1 is refused.
        QTest::newRow("wrong old") << QVariant("#old1") << "demo" << "OLD1" << "n" << "n" << wrong << "old1";
        QTest::newRow("success") << QVariant("#old1") << "demo" << "old1" << "new2" << "new2" << done << "new2";
        // A Null stored password accepts any old text; an empty one accepts only an empty old
        // text.
        QTest::newRow("Null: any old password") << QVariant() << "demo" << "whatever" << "nw-2468" << "nw-2468" << done << "nw-2468";
        QTest::newRow("empty: old must be empty") << QVariant("") << "demo" << "x" << "nw-2468" << "nw-2468" << wrong << "";
        QTest::newRow("empty: old left empty") << QVariant("") << "demo" << "" << "nw-2468" << "nw-2468" << done << "nw-2468";
        // An empty new password stores the empty text, after which an empty password matches.
        QTest::newRow("back to no password") << QVariant("#old1") << "demo" << "old1" << "" << "" << done << "";
        QTest::newRow("no such user") << QVariant() << "ghost" << "" << "nw-2468" << "nw-2468" << wrong << "";
    }
    void changePassword()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, user);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, confirm);
        QFETCH(QString, passwordAfter);
        testing::TempDatabase db;
        QVariant value = stored;
        // A leading # marks a value to store hashed; any other value, Null included, is stored as
        // given.
        if (stored.toString().startsWith(u'#'))
            value = HashPassword(stored.toString().mid(1));
        db.exec(QStringLiteral("UPDATE 使用者資料 SET 密碼 = ?"), {value});
        CurrentUserName = user;

        DialogScript script;
        MaintenanceForm* f = openForm();
        setBox(f, "txt舊的密碼", oldText);
        setBox(f, "txt新的密碼", newText);
        setBox(f, "txt確認新的密碼", confirm);
        // Each typed character shows as one asterisk.
        QCOMPARE(child<QLineEdit>(f, QStringLiteral("txt舊的密碼"))->displayText(), QString(oldText.size(), u'*'));
        click(f, "cmd變更密碼");
        QCOMPARE(script.messages.size(), 1);
        QTEST(testing::messageTexts(script).value(0), "message");
        // Only a mismatch keeps the old password box filled; every other outcome clears all three
        // boxes.
        const bool mismatch = script.messages.value(0).text.startsWith(QStringLiteral("新的密碼"));
        QCOMPARE(child<QLineEdit>(f, QStringLiteral("txt舊的密碼"))->text(), mismatch ? oldText : QString());
        QVERIFY(child<QLineEdit>(f, QStringLiteral("txt新的密碼"))->text().isEmpty());
        QVERIFY(child<QLineEdit>(f, QStringLiteral("txt確認新的密碼"))->text().isEmpty());

        const QVariant after = db.scalar(QStringLiteral("SELECT 密碼 FROM 使用者資料"));
        if (user == QStringLiteral("demo")) {
            QVERIFY(PasswordMatches(after, passwordAfter));
            if (!passwordAfter.isEmpty())
                QVERIFY(!after.toString().contains(passwordAfter)); // never in the clear
        }
    }

    void compaction()
    {
        testing::TempDatabase db;
        fillWithRows(db);
        const QStringList before = registerRows(db.path());
        // Free pages exist before the run, so a freelist of 0 afterwards shows compaction took
        // place.
        QVERIFY(db.scalar(QStringLiteral("PRAGMA freelist_count")).toInt() > 0);
        const qint64 sizeBefore = QFileInfo(db.path()).size();
        ClockOverride clock(kMoment);
        DialogScript script;
        MaintenanceForm* f = openForm();
        for (int run = 0; run < 2; ++run) { // two in a row both succeed
            click(f, "cmd資料重整");
            QCOMPARE(testing::messageTexts(script).value(run), QStringLiteral("訊息|資料庫已重整成功!"));
        }
        QCOMPARE(script.messages.size(), 2);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
        // The engine's statistics are gathered anew.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_stat1")).toInt() > 0);
        // Reclaimed pages make the file itself smaller, while its rows stay the same.
        QVERIFY(QFileInfo(db.path()).size() < sizeBefore);
        QCOMPARE(registerRows(db.path()), before);
        // Shown as year/month/day, two blanks, then hours:minutes:seconds.
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl重整時間"))->text(), QStringLiteral("2024/03/15  16:30:00"));
        Rows times = db.select(QStringLiteral("SELECT 備份時間, 重整時間 FROM 使用者資料"));
        // Compaction leaves the backup time Null.
        QVERIFY(times.value(0, 0).isNull());
        QCOMPARE(times.text(1, 0), QStringLiteral("2024/03/15  16:30:00"));
        // Only the database file remains: compaction leaves no journal or temporary file beside
        // it.
        QCOMPARE(QDir(QFileInfo(db.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList(QStringLiteral("KESTA.db")));
    }

    void compactionRefusedWhileTheFileIsInUse()
    {
        testing::TempDatabase db;
        fillWithRows(db);
        const QStringList before = registerRows(db.path());
        {
            // Another workstation in the middle of reading.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(db.path());
            QVERIFY(other.open());
            QSqlQuery q(other);
            // An open read transaction holds the engine's shared lock, which compaction cannot get
            // past.
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM SYSUSER")) && q.next());

            DialogScript script;
            MaintenanceForm* f = openForm();
            click(f, "cmd資料重整");
            QCOMPARE(script.messages.size(), 1);
            QCOMPARE(script.messages[0].title, QStringLiteral("錯誤"));
            // The refusal names other workstations and stores no time in the label.
            QVERIFY(script.messages[0].text.contains(QStringLiteral("其他工作站")));
            QCOMPARE(child<QLabel>(f, QStringLiteral("lbl重整時間"))->text(), QString());
            // The query is finished and the connection closed before removeDatabase, which
            // otherwise warns that the connection is still in use.
            q.finish();
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            q = QSqlQuery();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // A refused compaction stores no time and changes no rows.
        QVERIFY(db.scalar(QStringLiteral("SELECT 重整時間 FROM 使用者資料")).isNull());
        QCOMPARE(registerRows(db.path()), before);
    }

    void backup()
    {
        testing::TempDatabase db;
        fillWithRows(db);
        const QStringList before = registerRows(db.path());
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("備份 0315.db"));
        ClockOverride clock(kMoment);
        DialogScript script;
        MaintenanceForm* f = openForm();
        setBox(f, "txt資料備份目錄名稱", QString());
        // Set directly so a name with a blank and native separators goes in unchanged.
        child<QLineEdit>(f, QStringLiteral("txt資料備份目錄名稱"))->setText(QDir::toNativeSeparators(target));
        click(f, "cmd資料備份");
        QCOMPARE(testing::messageTexts(script), QStringList(QStringLiteral("訊息|資料庫已備份成功!")));
        QCOMPARE(registerRows(target), before); // the copy opens and holds the same rows
        // The copy gets the live file's permissions.
        QCOMPARE(QFileInfo(target).permissions(), QFileInfo(db.path()).permissions());
        QCOMPARE(registerRows(db.path()), before);
        QVERIFY(db.scalar(QStringLiteral("PRAGMA freelist_count")).toInt() > 0); // the live file is not compacted
        {
            Connection copy(target);
            // The copy is written compacted, with no free pages.
            QCOMPARE(copy.scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
            QCOMPARE(copy.scalar(QStringLiteral("SELECT 公司名稱 FROM 公司基本資料")).toString(),
                     QStringLiteral("範例印刷有限公司"));
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT 備份時間 FROM 使用者資料")).toString(),
                 QStringLiteral("2024/03/15  16:30:00"));
        // A backup leaves the compaction time Null.
        QVERIFY(db.scalar(QStringLiteral("SELECT 重整時間 FROM 使用者資料")).isNull());
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl備份時間"))->text(), QStringLiteral("2024/03/15  16:30:00"));

        // A second backup onto the same file replaces it; no temporary file is left behind.
        db.exec(QStringLiteral("INSERT INTO SYSUSER VALUES ('NEW\\one', '1130315', 'PM 04:30:00')"));
        click(f, "cmd資料備份");
        QCOMPARE(script.messages.size(), 2);
        QCOMPARE(registerRows(target).last(), QStringLiteral("NEW\\one"));
        // Only the target remains: the replacing copy left no temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("備份 0315.db")));
    }

    // A failed backup leaves nothing beside its target; the next backup removes the temporary files
    // that interrupted backups of this program left there long ago, and only those.
    void backupLeavesNoTemporaryFiles()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // Writes a small file and backdates its modification time by ageSeconds, since only old
        // temporary files are removed.
        auto makeFile = [&](const QString& name, qint64 ageSeconds) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("partial copy");
            f.flush();
            f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
        };
        makeFile(QStringLiteral(".copy.db.Morvane-backup-a1B2c3.tmp"), 2 * 24 * 3600);  // interrupted long ago
        makeFile(QStringLiteral(".other.db.Morvane-backup-Zz9yX8.tmp"), 3 * 3600);    // likewise, another name
        makeFile(QStringLiteral(".copy.db.Morvane-backup-q7W8e9.tmp"), 60);           // may still be written
        makeFile(QStringLiteral(".copy.db.a1B2c3.tmp"), 2 * 24 * 3600);                // not this program's
        // The engine's companion files of interrupted copies, with or without the copy itself.
        makeFile(QStringLiteral(".copy.db.Morvane-backup-a1B2c3.tmp-journal"), 2 * 24 * 3600);
        makeFile(QStringLiteral(".gone.db.Morvane-backup-Kk5Jj4.tmp-journal"), 2 * 24 * 3600);
        makeFile(QStringLiteral(".copy.db.Morvane-backup-q7W8e9.tmp-journal"), 60);
        // Kept: the young copy and its journal, which may still be in use, and the file without
        // the backup marker in its name.
        const QStringList kept = {QStringLiteral(".copy.db.Morvane-backup-q7W8e9.tmp"),
                                  QStringLiteral(".copy.db.Morvane-backup-q7W8e9.tmp-journal"),
                                  QStringLiteral(".copy.db.a1B2c3.tmp")};

        DialogScript script;
        MaintenanceForm* f = openForm();
        child<QLineEdit>(f, QStringLiteral("txt資料備份目錄名稱"))->setText(folder.filePath(QStringLiteral("copy.db")));
        // The database file gone bad: the backup fails after its temporary file was made.
        const QString live = ConnectionString;
        QFile foreign(dir.filePath(QStringLiteral("foreign.db")));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        // 4096 repeated letters are not a database file, so reading it for the copy fails.
        foreign.write(QByteArray(4096, 'x'));
        foreign.close();
        // Swapped only around the click and put back at once, so later steps and TempDatabase use
        // the real file.
        ConnectionString = foreign.fileName();
        click(f, "cmd資料備份");
        ConnectionString = live;
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("錯誤"));
        auto sorted = [](QStringList l) {
            l.sort();
            return l;
        };
        // After the failed click only the kept files and foreign.db are left: this click's copy
        // and the old interrupted files are gone.
        QCOMPARE(sorted(folder.entryList(QDir::Files | QDir::Hidden)), sorted(kept + QStringList{"foreign.db"}));

        click(f, "cmd資料備份");
        QCOMPARE(testing::lastMessage(script), QStringLiteral("訊息|資料庫已備份成功!"));
        // The successful backup adds copy.db and touches nothing else.
        QCOMPARE(sorted(folder.entryList(QDir::Files | QDir::Hidden)),
                 sorted(kept + QStringList{"copy.db", "foreign.db"}));
    }

    void backupOntoTheLiveFileIsRefused_data()
    {
        QTest::addColumn<QString>("spelling");
        // Every spelling that reaches the live file or its journal by another path must be
        // refused.
        QTest::newRow("the file") << "%1/KESTA.db";
        QTest::newRow("through a dot folder") << "%1/./KESTA.db";
        QTest::newRow("its journal") << "%1/KESTA.db-journal";
    }
    void backupOntoTheLiveFileIsRefused()
    {
        QFETCH(QString, spelling);
        testing::TempDatabase db;
        fillWithRows(db);
        const QStringList before = registerRows(db.path());
        const QString folder = QFileInfo(db.path()).absolutePath();
        DialogScript script;
        MaintenanceForm* f = openForm();
        child<QLineEdit>(f, QStringLiteral("txt資料備份目錄名稱"))->setText(spelling.arg(folder));
        click(f, "cmd資料備份");
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("錯誤"));
        QVERIFY(script.messages[0].text.contains(QStringLiteral("使用中的資料庫")));
        QCOMPARE(registerRows(db.path()), before);
        QVERIFY(db.scalar(QStringLiteral("SELECT 備份時間 FROM 使用者資料")).isNull());
        // The folder holds only the live file: no copy and no temporary file was made.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("KESTA.db")));
    }

    void backupIntoAMissingFolder()
    {
        testing::TempDatabase db;
        QTemporaryDir dir;
        DialogScript script;
        MaintenanceForm* f = openForm();
        // Folders that do not exist are not made: the backup fails with an error and stores no
        // time.
        child<QLineEdit>(f, QStringLiteral("txt資料備份目錄名稱"))->setText(dir.filePath(QStringLiteral("no/such/x.db")));
        click(f, "cmd資料備份");
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("錯誤"));
        QVERIFY(db.scalar(QStringLiteral("SELECT 備份時間 FROM 使用者資料")).isNull());
    }

    // The work is done but its time cannot be stored: that is reported, and no success is claimed.
    void timeNotStored_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("said");
        QTest::newRow("compaction") << "cmd資料重整" << "資料庫已重整成功, 但無法儲存這次的重整時間。";
        QTest::newRow("backup") << "cmd資料備份" << "資料庫已備份成功, 但無法儲存這次的備份時間。";
    }
    void timeNotStored()
    {
        QFETCH(QString, button);
        testing::TempDatabase db;
        // The trigger aborts every UPDATE of the users table, so the work succeeds but its time
        // cannot be saved.
        db.exec(QStringLiteral("CREATE TRIGGER no_times BEFORE UPDATE ON 使用者資料 "
                               "BEGIN SELECT RAISE(ABORT, 'the users table is read-only'); END"));
        QTemporaryDir dir;
        DialogScript script;
        MaintenanceForm* f = openForm();
        // A writable target, so the backup row reaches the step that stores its time.
        child<QLineEdit>(f, QStringLiteral("txt資料備份目錄名稱"))->setText(dir.filePath(QStringLiteral("copy.db")));
        QTest::mouseClick(child(f, button), Qt::LeftButton);
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("儲存備份時間與重整時間錯誤"));
        QCOMPARE(script.messages[0].icon, MsgIcon::Critical);
        // The work itself was done: only its time is missing.
        QTEST(script.messages[0].text.section(u'\n', 0, 0), "said");
        // The engine's error text follows the first line of the message.
        QVERIFY(script.messages[0].text.contains(QStringLiteral("read-only")));
        // Both times stay Null.
        QVERIFY(db.scalar(QStringLiteral("SELECT COALESCE(備份時間, 重整時間) FROM 使用者資料")).isNull());
    }

    void timesLiveInTheFirstUsersRow()
    {
        testing::TempDatabase db;
        db.exec(QStringLiteral("DELETE FROM 使用者資料"));
        ClockOverride clock(kMoment);
        // Blanks around the time are trimmed, and an empty compaction time leaves that column
        // Null.
        QVERIFY(SaveMaintenanceTimes(QStringLiteral(" 2024/03/15  16:30:00 "), QString()));
        Rows rows = db.select(QStringLiteral("SELECT 使用者, 密碼, 備份時間, 重整時間 FROM 使用者資料"));
        QCOMPARE(rows.recordCount(), 1); // an empty table gets a row holding only the time
        QVERIFY(rows.value(0, 0).isNull() && rows.value(1, 0).isNull() && rows.value(3, 0).isNull());
        QCOMPARE(rows.text(2, 0), QStringLiteral("2024/03/15  16:30:00"));

        // A later row with its own time shows that times are read and written in the first row
        // only.
        db.exec(QStringLiteral("INSERT INTO 使用者資料 (使用者, 重整時間) VALUES ('amy', 'later row')"));
        // An empty backup time here leaves the stored one unchanged.
        QVERIFY(SaveMaintenanceTimes(QString(), QStringLiteral("2024/03/16  08:00:00")));
        QString backupTime, compactionTime;
        LoadMaintenanceTimes(backupTime, compactionTime);
        QCOMPARE(backupTime, QStringLiteral("2024/03/15  16:30:00"));
        QCOMPARE(compactionTime, QStringLiteral("2024/03/16  08:00:00"));
    }

    void defaultBackupPath_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("file");
        // The default file sits in the home folder: up to four characters of the company name,
        // then the clock's month and day as four digits.
        QTest::newRow("long name") << "範例印刷有限公司" << "範例印刷0315.db";
        QTest::newRow("short name") << "AB" << "AB0315.db";
        QTest::newRow("no company row") << "" << "0315.db";
        // Slashes and backslashes become underscores before the cut: A/B\公司 becomes A_B_公司, then
        // A_B_.
        QTest::newRow("folder separators") << "A/B\\公司" << "A_B_0315.db";
    }
    void defaultBackupPath()
    {
        QFETCH(QString, company);
        testing::TempDatabase db;
        if (!company.isEmpty())
            db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES (?)"), {company});
        ClockOverride clock(kMoment);
        MaintenanceForm* f = openForm();
        QFETCH(QString, file);
        QCOMPARE(child<QLineEdit>(f, QStringLiteral("txt資料備份目錄名稱"))->text(),
                 QDir::toNativeSeparators(QDir(QDir::homePath()).filePath(file)));
        // Opening the form also loads the shared CompanyName, empty without a company row.
        QCOMPARE(CompanyName, company);
    }

    void browseForTheBackupFile()
    {
        testing::TempDatabase db;
        DialogScript script;
        // Queued answers in order: the first prompt picks a file, the second is cancelled with an
        // empty name.
        script.fileName(QStringLiteral("/tmp/chosen.db"));
        script.fileName(QString());
        MaintenanceForm* f = openForm();
        auto* path = child<QLineEdit>(f, QStringLiteral("txt資料備份目錄名稱"));
        click(f, "cmd瀏覽");
        QCOMPARE(path->text(), QDir::toNativeSeparators(QStringLiteral("/tmp/chosen.db")));
        click(f, "cmd瀏覽"); // cancelled: unchanged
        QCOMPARE(path->text(), QDir::toNativeSeparators(QStringLiteral("/tmp/chosen.db")));
        // Both prompts were shown even though the second changed nothing.
        QCOMPARE(script.fileCaptions.size(), 2);
        QVERIFY(script.messages.isEmpty());
    }

    // Esc closes the box or dialog in front of the window, never the window behind it.
    void escInItsMessageOrFileDialogKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("password mismatch message") << "cmd變更密碼";
        QTest::newRow("backup file dialog") << "cmd瀏覽";
    }
    void escInItsMessageOrFileDialogKeepsTheWindow()
    {
        QFETCH(QString, button);
        testing::TempDatabase db;
        DialogScript script;
        // Message boxes and file prompts are both answered with Esc.
        script.answerByKey(Qt::Key_Escape);
        script.fileNameByKey(Qt::Key_Escape);
        QPointer<MaintenanceForm> f = openForm();
        // Waits for the window to be active so key events reach it.
        QVERIFY(QTest::qWaitForWindowActive(f));
        auto* path = child<QLineEdit>(f, QStringLiteral("txt資料備份目錄名稱"));
        const QString proposed = path->text();
        setBox(f, "txt新的密碼", QStringLiteral("abc"));
        // Different new and confirm passwords make the change key raise a message.
        setBox(f, "txt確認新的密碼", QStringLiteral("abd"));
        QTest::mouseClick(child(f, button), Qt::LeftButton);
        // Flushes deferred deletion so a window closed by that Esc would already be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f && f->isVisible());
        QCOMPARE(path->text(), proposed); // the dialog was cancelled
        // Exactly one dialog was shown, whichever button was clicked.
        QCOMPARE(script.messages.size() + script.fileCaptions.size(), 1);
        // Esc on the window itself does close it, and the QPointer turns null once it is deleted.
        QTest::keyClick(child(f, QStringLiteral("txt舊的密碼")), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f);
    }

    void dataExchangeButtons()
    {
        testing::TempDatabase db;
        // Registering a factory for the import key enables its button; keys with no registered
        // form stay disabled.
        registerMenuForm(QStringLiteral("scmd資料匯入"), singleInstance<ImportStandIn>());
        DialogScript script;
        MaintenanceForm* f = openForm();
        QVERIFY(child(f, QStringLiteral("scmd資料匯入"))->isEnabled());
        QVERIFY(!child(f, QStringLiteral("scmd資料匯出"))->isEnabled()); // its form does not exist yet
        QVERIFY(!child(f, QStringLiteral("scmd資料轉檔"))->isEnabled());
        click(f, "scmd資料匯入");
        // The click opens the registered form modally, known by its object name.
        QCOMPARE(script.modalsShown, QStringList(QStringLiteral("frm資料匯入")));
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
