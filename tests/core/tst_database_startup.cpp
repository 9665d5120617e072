// The database as the program meets it: start-up upgrades an older database before the login and
// ends on one it cannot use; a form whose save fails in the engine says why in Chinese and keeps
// what was typed.
#include "core/frame/DataEntryForm.h"
#include "core/SharedState.h"
#include "core/Startup.h"
#include "platform/KeptConnection.h"
#include "platform/Schema.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <sqlite3.h>

using namespace platform;
using namespace testing;
using core::EntryField;

namespace {

class NoteForm : public core::DataEntryForm {
public:
    NoteForm()
    {
        core::DataEntrySetup s;
        s.formName = QStringLiteral("frm記事");
        s.caption = QStringLiteral("記事");
        s.table = QStringLiteral("記事");
        s.keyColumn = QStringLiteral("代號");
        s.keyCaption = QStringLiteral("代號");
        s.fields = {EntryField::text(QStringLiteral("代號"), QStringLiteral("代號:"), 6).upper(),
                    EntryField::text(QStringLiteral("內容"), QStringLiteral("內容:"), 20)};
        s.requiredColumns = {QStringLiteral("代號")};
        s.criteria = {{QStringLiteral("代號"), QStringLiteral("代號:"), 6, QStringLiteral("代號"), {}}};
        s.resultColumns = {{QStringLiteral("代號"), QStringLiteral("代號"), 1000}};
        build(s);
    }
};

} // namespace

// The tables, views and indexes of a database file with their statements, read straight from the
// file.
QStringList schemaOf(const QString& path)
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT type || ' ' || name || ': ' || IFNULL(sql, '') FROM sqlite_master ORDER BY name",
                           -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The first version's schema kept beside this test: found by QFINDTESTDATA, or from the test
// program in the build tree (build/tests/ of the source tree).
QString firstSchemaPath()
{
    // Named from the tests' folder too: found also when the compiler saw a relative path (ccache).
    QString found = QFINDTESTDATA("core/schema-v1.sql");
    if (found.isEmpty())
        found = QFINDTESTDATA("schema-v1.sql");
    if (!found.isEmpty())
        return found;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../tests/core/schema-v1.sql"));
}

// The upgrade step that never ends, and the variable that makes this program run it on the
// database it names instead of its tests (to be killed while it runs).
const QString kEndlessStep =
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n;");
const char* const kEndlessUpgrade = "KESTA_TEST_ENDLESS_UPGRADE";

class TestDatabaseStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet(kEndlessUpgrade))
            return;
        UpgradeStepsOverride endless({{2, QStringLiteral("endless.upgrade.sql"), kEndlessStep}});
        try {
            upgradeDatabase(qEnvironmentVariable(kEndlessUpgrade));
        } catch (...) {
        }
        ::exit(1);
    }
    void init()
    {
        m_saved = startupWindows();
        startupWindows() = StartupWindows();
    }
    void cleanup()
    {
        startupWindows() = m_saved;
        qunsetenv("KESTA_DB");
        resetProgram();
    }

    void startUpgradesBeforeTheLogin()
    {
        TempDatabase db;
        db.exec(QStringLiteral("PRAGMA user_version = 1")); // a database of the first schema
        UpgradeStepsOverride steps({{2, QStringLiteral("test.upgrade.sql"), QStringLiteral("CREATE TABLE 新表 (代號 TEXT);")}});
        qputenv("KESTA_DB", db.path().toUtf8());
        int versionAtLogin = 0;
        startupWindows().showLoginModal = [&] {
            versionAtLogin = Connection().scalar(QStringLiteral("PRAGMA user_version")).toInt();
        };
        DialogScript script;
        QVERIFY(!Main()); // nobody logged in
        QCOMPARE(versionAtLogin, 2);
        QCOMPARE(script.messages.size(), 1);
        QVERIFY(script.messages[0].text.startsWith(QStringLiteral("資料庫已升級為第 2 版; 升級前的資料庫已備份為 ")));
    }

    // An upgrade killed while it runs leaves no backup, only its temporary copy; the next start
    // removes that (and the copies that earlier versions of the program left when killed) and keeps
    // one backup of the version. Files of other making stay.
    void killedUpgradesLeaveOneBackup()
    {
        TempDatabase db;
        db.exec(QStringLiteral("PRAGMA user_version = 1"));
        const QDir folder = QFileInfo(db.path()).dir();
        const auto files = [&] {
            QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
            names.removeAll(QStringLiteral("KESTA.db"));
            return names;
        };
        const auto makeFile = [&](const QString& name) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("partial copy");
        };
        const QStringList others = {QStringLiteral(".other.db.a1B2c3.tmp"), QStringLiteral(".KESTA.db.a1B2c.tmp"),
                                    QStringLiteral("KESTA.db.v1-20240101080000.bak")}; // a backup made on purpose
        for (const QString& name : others)
            makeFile(name);
        // Left by the copy before an upgrade of an earlier version of the program, killed.
        makeFile(QStringLiteral(".KESTA.db.Qw3Er5.tmp"));
        makeFile(QStringLiteral(".KESTA.db.Qw3Er5.tmp-journal"));

        // Two runs killed in a step that never ends, once the copy before it is complete.
        for (int run = 0; run < 2; ++run) {
            const QStringList before = files();
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kEndlessUpgrade), db.path());
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            const auto copied = [&] {
                for (const QString& name : files()) {
                    if (before.contains(name) || name.endsWith(QStringLiteral("-journal")))
                        continue;
                    if (name.endsWith(QStringLiteral(".bak"))
                        || (QFileInfo(folder.filePath(name)).size() > 0 && !folder.exists(name + QStringLiteral("-journal"))))
                        return true;
                }
                return false;
            };
            for (int wait = 0; wait < 120000 && !copied() && child.state() == QProcess::Running; wait += 10)
                QTest::qSleep(10);
            const bool done = copied() && child.state() == QProcess::Running;
            child.kill();
            child.waitForFinished();
            QVERIFY2(done, qPrintable(files().join(u' ') + u'\n' + QString::fromLocal8Bit(child.readAllStandardError())));
        }

        UpgradeStepsOverride steps({{2, QStringLiteral("test.upgrade.sql"), QStringLiteral("CREATE TABLE 新表 (代號 TEXT);")}});
        qputenv("KESTA_DB", db.path().toUtf8());
        DialogScript script;
        QVERIFY(!Main());
        QCOMPARE(script.messages.size(), 1);
        QStringList left = files();
        for (const QString& name : others)
            QVERIFY2(left.removeOne(name), qPrintable(name));
        QCOMPARE(left.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^KESTA\\.db\\.v1-\\d{14}\\.bak$")).match(left[0]).hasMatch(),
                 qPrintable(left[0]));
        QCOMPARE(script.messages[0].text, QStringLiteral("資料庫已升級為第 2 版; 升級前的資料庫已備份為 %1。")
                                              .arg(QDir::toNativeSeparators(folder.filePath(left[0]))));
    }

    void startEndsOnANewerDatabase()
    {
        UpgradeStepsOverride none({}); // a program of the first version
        TempDatabase db;
        const int newer = schemaVersion() + 1;
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(newer));
        qputenv("KESTA_DB", db.path().toUtf8());
        bool loginShown = false;
        startupWindows().showLoginModal = [&] { loginShown = true; };
        DialogScript script;
        QVERIFY(!Main());
        QVERIFY(!loginShown);
        QCOMPARE(messageTexts(script), QStringList(QStringLiteral("資料庫升級錯誤|") + newerDatabaseText(db.path(), newer)));
    }

    void failedSaveKeepsWhatWasTyped()
    {
        TempDatabase db;
        db.exec(QStringLiteral("CREATE TABLE 記事 (代號 TEXT COLLATE NOCASE PRIMARY KEY, 內容 TEXT)"));
        DialogScript script;
        auto* f = openForm<NoteForm>();
        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt代號"), QStringLiteral("n1"));
        typeInto(f, QStringLiteral("txt內容"), QStringLiteral("紙張"));

        // The file is no database any more when the form saves.
        const QString aside = db.path() + QStringLiteral(".aside");
        QVERIFY(QFile::rename(db.path(), aside));
        {
            QFile junk(db.path());
            QVERIFY(junk.open(QIODevice::WriteOnly));
            junk.write(QByteArray(4096, 'x'));
        }
        press(f, Qt::Key_F8);
        QVERIFY2(lastMessage(script).endsWith(QStringLiteral("|這個檔案不是資料庫檔案, 或已經損壞。\n(file is not a database)")),
                 qPrintable(lastMessage(script)));
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt代號")), QStringLiteral("N1"));
        QCOMPARE(text(f, QStringLiteral("txt內容")), QStringLiteral("紙張"));

        // With the database back the same typing is saved.
        QVERIFY(QFile::remove(db.path()));
        QVERIFY(QFile::rename(aside, db.path()));
        press(f, Qt::Key_F8);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 內容 FROM 記事 WHERE 代號 = 'N1'")).toString(), QStringLiteral("紙張"));
    }

    // A database of the first version, with a customer, comes out of the upgrade with exactly the
    // tables, views and indexes of a new database, and keeps its customer.
    void firstVersionUpgradesToTheNewSchema()
    {
        TempDatabase fresh; // a new database
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("KESTA.db"));
        QFile file(firstSchemaPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        runScript(old, file.readAll() + QByteArray("PRAGMA application_id = ") + QByteArray::number(kApplicationId)
                           + "; PRAGMA user_version = 1; "
                             "INSERT INTO 客戶資料 (客戶代號, 客戶簡稱) VALUES ('C1', '甲');");

        QVERIFY(!upgradeDatabase(old).isEmpty());
        QCOMPARE(schemaOf(old), schemaOf(fresh.path()));
        QVERIFY(schemaOf(old).size() > 100);
        ConnectionString = old;
        Connection c;
        QCOMPARE(c.scalar(QStringLiteral("SELECT 客戶簡稱 FROM 客戶資料 WHERE 客戶代號 = 'C1'")).toString(), QStringLiteral("甲"));
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
    }

    // A file of the version before the payables' balances were kept, with a paid purchase and an
    // order's costs, gets their balances when it is upgraded.
    void upgradeKeepsTheBalancesOfEarlierPayables()
    {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("KESTA.db"));
        QFile file(firstSchemaPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        runScript(old, file.readAll() + QByteArray("PRAGMA application_id = ") + QByteArray::number(kApplicationId)
                           + "; PRAGMA user_version = 1;");
        {
            std::vector<UpgradeStep> earlier;
            for (const UpgradeStep& step : upgradeSteps())
                if (step.version <= 22)
                    earlier.push_back(step);
            UpgradeStepsOverride before(earlier);
            upgradeDatabase(old);
        }
        ConnectionString = old;
        {
            Connection c;
            QCOMPARE(c.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 22);
            c.executeScript(QStringLiteral(
                "INSERT INTO 廠商資料 (廠商代號, 發票稅率) VALUES ('V1', 5);"
                "INSERT INTO 採購資料 (採購單號, 廠商代號, 帳款確認, 總計) VALUES ('P1', 'V1', '1140228', 1000);"
                "INSERT INTO 訂單作業 (訂單單號, 付款日期) VALUES ('O1', '1140310');"
                "INSERT INTO 訂單成本 (訂單單號, 序, 廠商代號, 小計) VALUES ('O1', 1, 'V1', 250);"
                "INSERT INTO 付款銷帳作業 (付款單號, 廠商代號) VALUES ('PAY1', 'V1');"
                "INSERT INTO 付款銷帳明細 (付款單號, 序, 來源, 幣別, 本次沖帳, 折讓金額) VALUES ('PAY1', 1, '採購', 'P1', 400, 10);"));
        }
        closeKeptConnection();
        QVERIFY(!upgradeDatabase(old).isEmpty());
        QCOMPARE(payableBalances(old, Balances::Kept),
                 (QStringList{"V1|1140228|採購|P1|1000|410|590|10", "V1|1140310|訂單|O1|263|0|263|0"}));
    }

    // The schema files are the first version and nothing more: every later table, column, index
    // and row comes from the upgrade steps, which a new database runs as an older one does.
    void schemaFilesAreTheFirstVersion()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.db"));
        QFile file(firstSchemaPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        runScript(first, file.readAll());
        const QString made = dir.filePath(QStringLiteral("made.db"));
        for (const QString& name : schemaFiles()) {
            QFile schema(name);
            QVERIFY(schema.open(QIODevice::ReadOnly));
            runScript(made, schema.readAll());
        }
        QCOMPARE(schemaOf(made), schemaOf(first));
    }

private:
    // Runs an SQL script on a database file of its own (made when missing).
    static void runScript(const QString& path, const QByteArray& script)
    {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &error);
        const QByteArray why = error ? QByteArray(error) : QByteArray();
        sqlite3_free(error);
        sqlite3_close(db);
        QVERIFY2(rc == SQLITE_OK, why.constData());
    }

    StartupWindows m_saved;
};

QTEST_MAIN(TestDatabaseStartup)
#include "tst_database_startup.moc"
