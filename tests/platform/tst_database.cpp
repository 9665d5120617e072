// The database layer: starting database, bound values, transactions, duplicate keys, val(), case,
// failed opens that hold nothing, the engine's failures in Chinese, the hourglass while waiting for
// a lock, the new file's permissions, the exact sum and schema upgrades.
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/KeptConnection.h"
#include "platform/Formats.h"
#include "platform/Schema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <sqlite3.h>
#include <QtTest>

namespace {

// Counts the process's open descriptors by listing /proc/self/fd. QDir::System is included so that
// descriptors that are not plain files, such as pipes and sockets, are counted too. Only
// differences between two calls are compared, so the directory handle the listing itself opens
// does not matter.
int openFileCount()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size();
}

// Returns only the nine permission bits of the file, or -1 when stat fails. For example, a file
// that is rw-rw---- yields 0660 whatever its type bits are.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Reads the whole file as bytes, or returns an empty array when it cannot be opened. The tests
// compare these bytes before and after an operation to prove that the file was not touched.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

using namespace platform;

// Each private slot is one Qt test. init and cleanup run around every slot, so each test sees a
// fresh temporary database holding the table 測試 and nothing that an earlier test wrote.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The tests rely on this table having exactly three columns and a key that is TEXT with
        // NOCASE collation. The duplicate-key, field-count and lookup checks below depend on that
        // shape.
        m_db = std::make_unique<testing::TempDatabase>();
        m_db->exec(QStringLiteral("CREATE TABLE 測試 (代號 TEXT COLLATE NOCASE PRIMARY KEY, 名稱 TEXT, 金額 NUMERIC)"));
    }
    // Releases the TempDatabase so that the next test starts from the one that init creates.
    void cleanup() { m_db.reset(); }

    void createdDatabaseIsMarkedAndNeverOverwritten()
    {
        // The application_id mark is how Connection tells one of its own files from a foreign
        // SQLite file; see foreignFileIsRefused.
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), kApplicationId);
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
        QCOMPARE(modeOf(m_db->path()), 0660); // owner and group only, whatever the umask
        // Creating a database over an existing path must throw. The next line proves that the
        // attempt left the existing table in place.
        QVERIFY_THROWS_EXCEPTION(DbError, createDatabase(m_db->path()));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '測試'")).toInt(), 1);

        // A file that happens to lie beside the new database is left alone.
        QTemporaryDir dir;
        // The path gets a ".new" sibling with known content. The test checks that creating the
        // database neither reuses nor deletes a file of that name.
        const QString path = dir.filePath(QStringLiteral("KESTA.db"));
        QFile other(path + QStringLiteral(".new"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("keep");
        other.close();
        createDatabase(path);
        QCOMPARE(Connection(path).scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), kApplicationId);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("keep"));
        // Exactly two files remain: the new database and the untouched ".new" file. So creation
        // leaves no other file behind in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    void foreignFileIsRefused()
    {
        QTemporaryDir dir;
        QString other = dir.filePath(QStringLiteral("other.db"));
        {
            QFile f(other);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, Connection c(other));
        QVERIFY_THROWS_EXCEPTION(DbError, Connection c(dir.filePath(QStringLiteral("missing.db"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.db"))));
    }

    void boundValuesAreStoredAndFoundAsText()
    {
        Connection c;
        // The value holds a quote, a percent sign and underscores. Stored through a bound
        // parameter, it must come back unchanged and match itself exactly.
        const QString odd = QStringLiteral("O'Brien 100% _x_");
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES (?, ?, ?)"), {QStringLiteral("A1"), odd, 5});
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES (?, ?, ?)"), {QStringLiteral("A2"), QStringLiteral("plain"), 6});
        QCOMPARE(c.scalar(QStringLiteral("SELECT 名稱 FROM 測試 WHERE 名稱 = ?"), {odd}).toString(), odd);
        Rows r = c.select(QStringLiteral("SELECT 代號 FROM 測試 WHERE 名稱 LIKE '%' || ? || '%'"), {QStringLiteral("'Brien")});
        QCOMPARE(r.recordCount(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral("A1"));
        // The bound "100%" becomes the pattern '%100%%'. Its own % acts as a wildcard, but only
        // the A1 name contains "100", so exactly one row is counted.
        QCOMPARE(c.count(QStringLiteral("SELECT * FROM 測試 WHERE 名稱 LIKE '%' || ? || '%'"), {QStringLiteral("100%")}), 1LL);
    }

    // Rows are indexed as (field, record). For example, text(1, 1) is field 名稱 of the second
    // record (B2).
    void rowsAreFieldMajorAndNullReadsEmpty()
    {
        Connection c;
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('B1', NULL, 1.5)"));
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('B2', ' x ', 2)"));
        Rows r = c.select(QStringLiteral("SELECT 代號, 名稱, 金額 FROM 測試 ORDER BY 代號"));
        QCOMPARE(r.fieldCount(), 3);
        QCOMPARE(r.recordCount(), 2);
        // Field 1 of record 0 is B1's NULL name, which text() reads as an empty QString.
        QCOMPARE(r.text(1, 0), QString());
        // The stored value ' x ' reads back as "x", so text() trims surrounding spaces.
        QCOMPARE(r.text(1, 1), QStringLiteral("x"));
        QCOMPARE(r.text(QStringLiteral("金額"), 0), QStringLiteral("1.5"));
        // There are only two records (indices 0 and 1), so asking for record 2 must throw rather
        // than return an empty value.
        QVERIFY_THROWS_EXCEPTION(DbError, r.value(0, 2));
    }

    void failedSaveRollsBackWhole()
    {
        {
            // K1 is written in its own scope, outside any transaction, so it is already stored
            // before the failing save below begins.
            Connection c;
            c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('K1', 'old', 1)"));
        }
        try {
            Connection c;
            Transaction t(c);
            c.execute(QStringLiteral("UPDATE 測試 SET 名稱 = 'new'"));
            c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('K2', 'second', 2)"));
            // The table does not exist, so this statement throws before commit(). Leaving the
            // scope then unwinds the Transaction with the UPDATE and the K2 insert still
            // uncommitted.
            c.execute(QStringLiteral("INSERT INTO 沒有這個表 VALUES (1)"));
            t.commit();
            QFAIL("the broken statement must throw");
        } catch (const DbError& e) {
            QVERIFY(!e.description().isEmpty());
            QVERIFY(!e.isDuplicateKey());
        }
        // The name is still 'old' and there is still one row. Both the update and the earlier
        // insert were undone together with the failed statement.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 名稱 FROM 測試")).toString(), QStringLiteral("old"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM 測試")).toInt(), 1);
    }

    void duplicateKeyIsRecognisedWithoutRegardToCase()
    {
        Connection c;
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('C001', 'a', 1)"));
        // The NOCASE key lets the lower-case 'c001' find the row stored as 'C001'.
        QCOMPARE(c.scalar(QStringLiteral("SELECT 名稱 FROM 測試 WHERE 代號 = ?"), {QStringLiteral("c001")}).toString(),
                 QStringLiteral("a"));
        try {
            // Under NOCASE, 'c001' equals the existing key 'C001', so this insert is a duplicate.
            // DbError must then report isDuplicateKey() and the native code kDuplicateKey.
            c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('c001', 'b', 2)"));
            QFAIL("a duplicate key must throw");
        } catch (const DbError& e) {
            QVERIFY(e.isDuplicateKey());
            QCOMPARE(e.nativeError(), kDuplicateKey);
        }
    }

    // The query walks every table's unique indexes, including primary-key autoindexes. ix.key = 1
    // keeps only key columns and ix.cid >= 0 drops rowid and expression entries. It then collects
    // each TEXT column whose collation is not NOCASE; an empty result means that none exist.
    void keyColumnsOfTheSchemaIgnoreCase()
    {
        // Every text column of a primary key or unique index compares without regard to letter case.
        Rows r = m_db->select(QStringLiteral(
            "SELECT m.name || '.' || ti.name FROM sqlite_master m, pragma_index_list(m.name) il,"
            " pragma_index_xinfo(il.name) ix, pragma_table_info(m.name) ti"
            " WHERE m.type = 'table' AND il.\"unique\" = 1 AND ix.key = 1 AND ix.cid >= 0"
            " AND ti.cid = ix.cid AND upper(ti.type) LIKE '%TEXT%' AND upper(ix.coll) <> 'NOCASE'"));
        QStringList caseSensitive;
        for (int i = 0; i < r.recordCount(); ++i)
            caseSensitive << r.text(0, i);
        QCOMPARE(caseSensitive, QStringList());
        // Checks that the customer table really has a unique index, so that the empty list above
        // is not empty merely because nothing was checked.
        QVERIFY(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('客戶資料')")).toInt() > 0);
        // As the users meet it: a customer code is found whatever case it is typed in.
        m_db->exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱) VALUES ('ab01', '甲')"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 客戶簡稱 FROM 客戶資料 WHERE 客戶代號 = ?"), {QStringLiteral("AB01")})
                     .toString(),
                 QStringLiteral("甲"));
    }

    // val() takes the leading number of a text and falls back to 0. For example, "12abc" gives 12,
    // while "abc" and NULL give 0.
    void valFunction_data()
    {
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<double>("expected");
        QTest::newRow("text number") << QVariant(QStringLiteral("12abc")) << 12.0;
        QTest::newRow("decimal") << QVariant(QStringLiteral("3.5")) << 3.5;
        QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << 0.0;
        QTest::newRow("null") << QVariant() << 0.0;
        QTest::newRow("integer") << QVariant(7) << 7.0;
    }
    void valFunction()
    {
        QFETCH(QVariant, input);
        QFETCH(double, expected);
        Connection c;
        QCOMPARE(c.scalar(QStringLiteral("SELECT val(?)"), {input}).toDouble(), expected);
    }

    void engineClockAndBusyWait()
    {
        Connection a;
        // now() must return a valid time taken from the connection.
        QVERIFY(a.now().isValid());
        // A second workstation that wants to write while the first holds the write lock waits for
        // it instead of failing.
        a.begin();
        // After begin() and this insert, a holds the write lock until its commit about 400 ms
        // later.
        a.execute(QStringLiteral("INSERT INTO 測試 VALUES ('W1', 'a', 1)"));
        QString error;
        // The thread's insert has to wait for a's commit. An empty error string afterwards means
        // that the thread waited instead of failing with a busy error.
        std::thread other([&error, path = m_db->path()] {
            try {
                Connection b(path);
                Transaction t(b);
                b.execute(QStringLiteral("INSERT INTO 測試 VALUES ('W2', 'b', 2)"));
                t.commit();
            } catch (const DbError& e) {
                error = e.description();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        a.commit();
        other.join();
        QCOMPARE(error, QString());
        // Both W1 and W2 are stored, so the waiting write was not lost.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM 測試")).toInt(), 2);
    }

    void failedOpensHoldNothing()
    {
        QTemporaryDir dir;
        const QString junk = dir.filePath(QStringLiteral("junk.db"));
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 8192 bytes of 'x' cannot carry a valid SQLite header, so opening this file fails
            // with "file is not a database".
            f.write(QByteArray(8192, 'x'));
        }
        const QString foreign = dir.filePath(QStringLiteral("foreign.db"));
        {
            QFile f(foreign);
            QVERIFY(f.open(QIODevice::WriteOnly)); // an empty database without our mark
        }
        // Baselines for descriptors and QtSql connection names. Two hundred rounds of three failed
        // opens each would make even a single leak per failure show up in the counts.
        const int files = openFileCount();
        const int connections = QSqlDatabase::connectionNames().size();
        for (int i = 0; i < 200; ++i) {
            try {
                Connection c(junk);
                QFAIL("a file that is not a database must be refused");
            } catch (const DbError& e) {
                // The text is checked once only. It is the Chinese sentence followed by the
                // engine's message in parentheses on a new line, the same form that
                // engineErrorText produces.
                if (i == 0)
                    QCOMPARE(e.description(), QStringLiteral("這個檔案不是資料庫檔案, 或已經損壞。\n(file is not a database)"));
            }
            QVERIFY_THROWS_EXCEPTION(DbError, Connection c(foreign));
            // Opening a folder as a database must also fail without leaving a descriptor or a
            // named connection behind.
            QVERIFY_THROWS_EXCEPTION(DbError, Connection c(dir.path())); // a folder
        }
        QCOMPARE(openFileCount(), files);
        QCOMPARE(QSqlDatabase::connectionNames().size(), connections);
    }

    void engineFailuresSpeakChinese_data()
    {
        // code is the engine's result code, which may be an extended code. engine is the engine's
        // message and sentence is the expected Chinese text, or empty when the text should pass
        // through unchanged.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sentence");
        const QString busy = QStringLiteral("其他工作站正在使用資料庫, 請稍候再試一次。");
        QTest::newRow("busy") << 5 << "database is locked" << busy;
        // 517 has low byte 5 (517 & 0xFF = 5), the busy code, and gets the same sentence as busy.
        QTest::newRow("busy, extended") << 517 << "database is locked" << busy;
        // With code 0, the busy sentence must come from the message text "locked" alone.
        QTest::newRow("locked, no code") << 0 << "database table is locked: 測試" << busy;
        QTest::newRow("read-only") << 8 << "attempt to write a readonly database"
                                   << "資料庫檔案是唯讀的, 無法寫入; 請檢查檔案與資料夾的權限。";
        // 1032 also has low byte 8 (1032 & 0xFF = 8), like read-only, yet gets a sentence of its
        // own. So the mapping must not look at the low byte alone.
        QTest::newRow("file replaced") << 1032 << "attempt to write a readonly database"
                                       << "儲存時資料庫檔案已被置換 (還原), 這次儲存的資料都沒有寫入; 請再儲存一次。";
        QTest::newRow("not a database") << 26 << "file is not a database" << "這個檔案不是資料庫檔案, 或已經損壞。";
        QTest::newRow("no table") << 1 << "no such table: 訂單" << "資料庫中缺少程式所需的資料表, 資料庫的版本可能與程式不符。";
        QTest::newRow("cannot open") << 14 << "unable to open database file" << "無法開啟資料庫檔案; 請檢查檔案位置、網路連線與權限。";
        QTest::newRow("full") << 13 << "database or disk is full" << "磁碟空間已滿, 資料無法寫入; 請清出磁碟空間後再試一次。";
        QTest::newRow("i/o") << 266 << "disk I/O error" << "讀寫資料庫檔案時發生磁碟或網路錯誤; 請檢查後再試一次。";
        QTest::newRow("corrupt") << 11 << "database disk image is malformed"
                                 << "資料庫檔案已經損壞; 請停止輸入並通知系統管理員, 以備份檔修復。";
        // Code 1 appears twice. "no such table" gets a sentence, while a syntax error does not, so
        // for this code the message text decides the result.
        QTest::newRow("other") << 1 << "near \"SELEC\": syntax error" << QString();
    }
    void engineFailuresSpeakChinese()
    {
        QFETCH(int, code);
        QFETCH(QString, engine);
        QFETCH(QString, sentence);
        // With no sentence, the engine text passes through unchanged. Otherwise it is the
        // sentence, a newline, and the engine text in parentheses.
        QCOMPARE(engineErrorText(code, engine), sentence.isEmpty() ? engine : sentence + QStringLiteral("\n(") + engine + u')');
    }

    void statementFailuresReachTheFormsInChinese()
    {
        Connection c;
        try {
            c.execute(QStringLiteral("INSERT INTO 沒有這個表 VALUES (1)"));
            QFAIL("a missing table must throw");
        } catch (const DbError& e) {
            QVERIFY2(e.description().startsWith(QStringLiteral("資料庫中缺少程式所需的資料表")), qPrintable(e.description()));
            QVERIFY(e.description().endsWith(QStringLiteral("(no such table: 沒有這個表)")));
        }
        // The script is run twice because QVERIFY_THROWS_EXCEPTION gives no access to the thrown
        // DbError. The second run reads its description.
        QVERIFY_THROWS_EXCEPTION(DbError, c.executeScript(QStringLiteral("SELECT * FROM 沒有這個表;")));
        try {
            c.executeScript(QStringLiteral("SELECT * FROM 沒有這個表;"));
        } catch (const DbError& e) {
            QVERIFY(e.description().startsWith(QStringLiteral("資料庫中缺少程式所需的資料表")));
        }
    }

    // Both flags are atomic because they are written by one thread and read by the other.
    void lockWaitShowsTheHourglass()
    {
        std::atomic<bool> holding{false};
        std::atomic<bool> hourglassSeen{false};
        std::thread other([&, path = m_db->path()] {
            Connection b(path);
            Transaction t(b);
            // holding is set only after Transaction t(b) has been constructed. The test relies on
            // that Transaction taking the write lock at once, since b writes nothing.
            holding = true;
            // Holds the lock until the hourglass shows (well inside the lock timeout), however
            // slowly the waiting side gets going.
            for (int i = 0; i < 1000 && !hourglassSeen; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                hourglassSeen = waitingForLock();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            t.commit();
        });
        while (!holding)
            std::this_thread::yield();
        // Nobody is waiting yet, so the flag must still be false here. That shows it is raised by
        // the wait below and not by the other thread's lock.
        QVERIFY(!waitingForLock());
        {
            Connection a;
            // This blocks until the other thread commits, and waitingForLock() is true for as long
            // as it blocks.
            Transaction t(a); // waits for the other workstation
            a.execute(QStringLiteral("INSERT INTO 測試 VALUES ('L1', 'a', 1)"));
            t.commit();
        }
        other.join();
        QVERIFY(hourglassSeen);
        QVERIFY(!waitingForLock());
        // Once the wait is over, the flag is cleared and no override cursor is left set.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // Only L1 is counted, because the other thread's transaction wrote nothing.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM 測試")).toInt(), 1);
    }

    void exactSum_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariant>("expected");
        // A plain double sum of 0.1 and 0.2 gives 0.30000000000000004. dsum must give exactly 0.3.
        QTest::newRow("tenths") << QVariantList{0.1, 0.2} << QVariant(0.3);
        // Texts are read as numbers and NULL is skipped: "0.1" + 0.2 + 3 = 3.3.
        QTest::newRow("texts and numbers") << QVariantList{QStringLiteral("0.1"), 0.2, QVariant(), 3} << QVariant(3.3);
        // A whole result comes back as an integer: 0.5 + "0.5" + 2 = 3 with an integer type, and
        // the type is compared below.
        QTest::newRow("whole") << QVariantList{0.5, QStringLiteral("0.5"), 2} << QVariant(3LL);
        QTest::newRow("ten tenths") << QVariantList(10, 0.1) << QVariant(1LL);
        // The exact result has 20 significant digits, more than a double holds, so it is expected
        // back as text.
        QTest::newRow("beyond a double") << QVariantList{QStringLiteral("12345678901234.123456"), QStringLiteral("0.000001")}
                                         << QVariant(QStringLiteral("12345678901234.123457"));
        // Only NULLs, or no rows at all, give NULL, as SQL's SUM does, not 0.
        QTest::newRow("only nulls") << QVariantList{QVariant(), QVariant()} << QVariant();
        QTest::newRow("no rows") << QVariantList{} << QVariant();
    }
    void exactSum()
    {
        QFETCH(QVariantList, values);
        QFETCH(QVariant, expected);
        Connection c;
        // The column x has no declared type, so every value keeps the type it was bound with.
        c.execute(QStringLiteral("CREATE TEMP TABLE 數 (x)"));
        for (const QVariant& v : values)
            c.execute(QStringLiteral("INSERT INTO 數 VALUES (?)"), {v});
        const QVariant sum = c.scalar(QStringLiteral("SELECT dsum(x) FROM 數"));
        QCOMPARE(sum.isNull(), expected.isNull());
        if (!expected.isNull()) {
            // Type and text are compared separately, so 3LL and 3.0 count as different results.
            QCOMPARE(sum.typeId(), expected.typeId());
            QCOMPARE(textOf(sum), textOf(expected));
        }
    }

    void upgradeKeepsTheRowsAndACopy()
    {
        m_db->exec(QStringLiteral("INSERT INTO 測試 VALUES ('U1', '甲', 1.5)"));
        // Setting user_version to 1 makes the file look like a first-schema database, so both
        // upgrade steps apply.
        m_db->exec(QStringLiteral("PRAGMA user_version = 1")); // a database of the first schema
        ClockOverride clock(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
        // The steps are listed with 3 before 2. Step 3 writes the column that step 2 adds, so
        // upgradeDatabase has to run them in version order.
        UpgradeStepsOverride steps({{3, QStringLiteral("b.upgrade.sql"), QStringLiteral("UPDATE 測試 SET 備註 = 名稱 || '!';")},
                                    {2, QStringLiteral("a.upgrade.sql"),
                                     QStringLiteral("ALTER TABLE 測試 ADD COLUMN 備註 TEXT;\nCREATE TABLE 新表 (代號 TEXT);")}});
        // schemaVersion() follows the overridden steps and reports the highest one, 3.
        QCOMPARE(schemaVersion(), 3);
        const QString backup = upgradeDatabase(m_db->path());
        // The copy's name is the path, then ".v" and the old version, then the clock in
        // yyyyMMddHHmmss form, then ".bak". Here 1 and 2024-03-05 08:09:10 give
        // ".v1-20240305080910.bak".
        QCOMPARE(backup, m_db->path() + QStringLiteral(".v1-20240305080910.bak"));
        QCOMPARE(modeOf(backup), 0660);
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), 3);
        // 名稱 || 金額 || 備註 gives "甲" + "1.5" + "甲!". So the old values survived and step 3 ran after
        // step 2.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 名稱 || 金額 || 備註 FROM 測試")).toString(), QStringLiteral("甲1.5甲!"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM 新表")).toInt(), 0);
        // The copy is the database as it was.
        Connection old(backup);
        QCOMPARE(old.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1);
        // The copy still has the three original columns, because it was taken before step 2 added
        // 備註.
        QCOMPARE(old.select(QStringLiteral("SELECT * FROM 測試")).fieldCount(), 3);
        // Once current, nothing more is done.
        QCOMPARE(upgradeDatabase(m_db->path()), QString());
    }

    void failedUpgradeLeavesTheFileAsItWas()
    {
        m_db->exec(QStringLiteral("INSERT INTO 測試 VALUES ('U1', '甲', 1)"));
        m_db->exec(QStringLiteral("PRAGMA user_version = 1")); // a database of the first schema
        const QByteArray before = contentOf(m_db->path());
        // Step 2 on its own would succeed, and step 3 fails on a missing table.
        UpgradeStepsOverride steps({{2, QStringLiteral("a.upgrade.sql"), QStringLiteral("ALTER TABLE 測試 ADD COLUMN 備註 TEXT;")},
                                    {3, QStringLiteral("b.upgrade.sql"), QStringLiteral("INSERT INTO 沒有這個表 VALUES (1);")}});
        DialogScript script;
        QVERIFY(!prepareDatabase(m_db->path()));
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("資料庫升級錯誤"));
        QVERIFY2(script.messages[0].text.startsWith(QStringLiteral("資料庫升級至第 3 版失敗 (b.upgrade.sql), 資料庫沒有任何變動")),
                 qPrintable(script.messages[0].text));
        QVERIFY(script.messages[0].text.contains(QStringLiteral("no such table: 沒有這個表")));
        // The file is byte for byte as before, so step 2's column is gone too. Steps are not kept
        // when a later one fails.
        QCOMPARE(contentOf(m_db->path()), before);
        const QStringList copies = QDir(QFileInfo(m_db->path()).path()).entryList({QStringLiteral("KESTA.db.v1-*.bak")});
        QCOMPARE(copies.size(), 1);
        // Exactly one copy named after version 1 exists, and the message names it so that the user
        // can find it.
        QVERIFY(script.messages[0].text.contains(copies[0]));
    }

    void newerDatabaseIsRefused()
    {
        // The version is set two above the program's, which is newer than anything this program
        // can upgrade from.
        const int newer = schemaVersion() + 2;
        m_db->exec(QStringLiteral("PRAGMA user_version = %1").arg(newer));
        const QByteArray before = contentOf(m_db->path());
        const QString refusal = newerDatabaseText(m_db->path(), newer);
        QVERIFY(refusal.contains(QStringLiteral("第 %1 版, 本程式為第 %2 版").arg(newer).arg(schemaVersion())));
        try {
            // Opening refuses the newer file with exactly the text that newerDatabaseText gives.
            Connection c;
            QFAIL("a newer database must be refused");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), refusal);
        }
        DialogScript script;
        QVERIFY(!prepareDatabase(m_db->path()));
        // messageTexts joins each title and text with "|". The single expected message is the
        // upgrade-error title followed by the refusal.
        QCOMPARE(testing::messageTexts(script), QStringList(QStringLiteral("資料庫升級錯誤|") + refusal));
        QCOMPARE(contentOf(m_db->path()), before);
    }

    void upgradeFilesAreCutIntoSteps()
    {
        // Each "-- version N" line starts a step, and the comment before the first marker belongs
        // to no step. The marker is matched regardless of case and of extra spaces, as "--
        // Version 3 " shows.
        const auto steps = parseUpgradeSteps(QStringLiteral("x.upgrade.sql"),
                                             QStringLiteral("-- what the file is for\n-- version 2\nA;\n--  Version 3 \nB;\nC;\n"));
        QCOMPARE(steps.size(), size_t(2));
        QCOMPARE(steps[0].version, 2);
        QCOMPARE(steps[0].sql.trimmed(), QStringLiteral("A;"));
        QCOMPARE(steps[1].version, 3);
        QCOMPARE(steps[1].sql.trimmed(), QStringLiteral("B;\nC;"));
        // A step to version 1 is refused, and so is a marker whose version is not a number.
        QVERIFY_THROWS_EXCEPTION(DbError, parseUpgradeSteps(QStringLiteral("x"), QStringLiteral("-- version 1\nA;")));
        QVERIFY_THROWS_EXCEPTION(DbError, parseUpgradeSteps(QStringLiteral("x"), QStringLiteral("-- version two\nA;")));
        // The program's own files: no schema file among them, and a new database is at their version.
        for (const QString& file : schemaFiles())
            QVERIFY(!file.endsWith(QStringLiteral(".upgrade.sql")));
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
    }

    // Reads share the program's one connection: no read opens another, its statements are kept
    // prepared, and a handle made while a transaction is open on it gets a connection of its own.
    void readsShareTheKeptConnection()
    {
        {
            // K1 is written and its handle released before the baseline count is taken.
            Connection first;
            first.execute(QStringLiteral("INSERT INTO 測試 VALUES ('K1', 'a', 1)"));
        }
        // connectionsOpened() is compared before and after, so any read that opened a connection
        // would show up here.
        const long long opened = connectionsOpened();
        for (int i = 0; i < 20; ++i) {
            Connection c;
            QVERIFY(isKeptConnection(c));
            // The lower-case 'k1' finds K1 through the NOCASE key.
            QCOMPARE(c.scalar(QStringLiteral("SELECT 名稱 FROM 測試 WHERE 代號 = ?"), {QStringLiteral("k1")}).toString(),
                     QStringLiteral("a"));
        }
        QCOMPARE(connectionsOpened(), opened);
        Connection writer;
        Transaction t(writer);
        writer.execute(QStringLiteral("INSERT INTO 測試 VALUES ('K2', 'b', 2)"));
        {
            // writer's transaction is open on the shared connection, so this handle gets its own
            // connection. Not seeing K2 proves it is a separate one.
            Connection other; // as another connection: it does not see the uncommitted row
            QVERIFY(!isKeptConnection(other));
            QCOMPARE(other.count(QStringLiteral("SELECT * FROM 測試")), 1LL);
        }
        // Exactly one connection was opened, for other. So writer used the kept connection.
        QCOMPARE(connectionsOpened(), opened + 1);
        t.commit();
        Connection after;
        QVERIFY(isKeptConnection(after));
        QCOMPARE(after.count(QStringLiteral("SELECT * FROM 測試")), 2LL);
    }

    // A kept statement holds no lock once its call is done, also one that read only its first row
    // or failed: another workstation can write while this program shows a message.
    void keptStatementsHoldNoLock()
    {
        for (int i = 0; i < 3; ++i)
            m_db->exec(QStringLiteral("INSERT INTO 測試 VALUES (?, 'x', ?)"), {QStringLiteral("R%1").arg(i), i});
        Connection c;
        // scalar reads only the first of three ordered rows. The statement must still be finished
        // when the call returns, or its read lock would stay.
        QCOMPARE(c.scalar(QStringLiteral("SELECT 代號 FROM 測試 ORDER BY 代號")).toString(), QStringLiteral("R0"));
        // 'r0' equals the key 'R0' under NOCASE, so this insert fails. A failed kept statement
        // must not hold a lock either.
        QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('r0', 'y', 9)")));
        Connection other(m_db->path());
        // A busy timeout of 0 makes other fail at once instead of waiting, so any lock left by c
        // breaks the test rather than slowing it down.
        sqlite3_busy_timeout(static_cast<sqlite3*>(other.sqliteHandle()), 0);
        other.begin();
        other.execute(QStringLiteral("INSERT INTO 測試 VALUES ('R9', 'z', 9)"));
        other.commit(); // needs every other reader gone
        // R0, R1, R2 and R9 add up to 4, and c sees the row that other committed.
        QCOMPARE(c.count(QStringLiteral("SELECT * FROM 測試")), 4LL);
    }

    // Transactions are this layer's: a statement beginning or ending one is refused, and a read
    // transaction ends however its scope is left, holding no lock afterwards.
    void transactionsBelongToTheLayer()
    {
        Connection c;
        // Statements that begin or end a transaction are refused even in lower case or with
        // leading spaces.
        for (const char* sql : {"BEGIN", " begin immediate", "COMMIT", "END", "ROLLBACK", "SAVEPOINT s", "release s"})
            QVERIFY_THROWS_EXCEPTION(DbError, c.execute(QString::fromLatin1(sql)));
        QVERIFY(!c.inTransaction());
        try {
            ReadTransaction read(c);
            QVERIFY(c.inTransaction());
            c.count(QStringLiteral("SELECT * FROM 測試"));
            // The thrown error leaves the scope through unwinding, and the ReadTransaction must
            // still end.
            throw DbError(QStringLiteral("讀取中斷"));
        } catch (const DbError&) {
        }
        QVERIFY(!c.inTransaction());
        Connection other(m_db->path());
        sqlite3_busy_timeout(static_cast<sqlite3*>(other.sqliteHandle()), 0);
        // This write and commit succeed with no wait, so the kept connection holds no read lock
        // after the ReadTransaction.
        Transaction t(other);
        other.execute(QStringLiteral("INSERT INTO 測試 VALUES ('R1', 'a', 1)"));
        t.commit();
    }

    // A transaction on the kept connection that no handle began (the engine knows of it, the
    // handles do not) is not shared by the next handle, and is rolled back when the last handle
    // goes: it holds no lock and takes none of the next writes with it.
    void strayTransactionIsRolledBackWithTheLastHandle()
    {
        {
            Connection c;
            // Raw sqlite3_exec opens a transaction that no handle knows about, and it leaves the
            // STRAY row uncommitted.
            QCOMPARE(sqlite3_exec(static_cast<sqlite3*>(c.sqliteHandle()),
                                  "BEGIN; INSERT INTO 測試 VALUES ('STRAY', 'a', 1)", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            // inTransaction() reports the engine's state, so it is true even though no handle
            // began the transaction.
            QVERIFY(c.inTransaction());
            Connection next;
            QVERIFY(!isKeptConnection(next));
            // The warning is expected as the handles go at the end of this scope, so it must be
            // registered before that happens.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("rolled back")));
        }
        Connection c;
        QVERIFY(isKeptConnection(c));
        QVERIFY(!c.inTransaction());
        Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('SAVED', 'b', 2)"));
        t.commit();
        Connection other(m_db->path());
        sqlite3_busy_timeout(static_cast<sqlite3*>(other.sqliteHandle()), 0);
        // Only SAVED is listed. STRAY was rolled back, and SAVED was committed separately from it.
        QCOMPARE(other.scalar(QStringLiteral("SELECT group_concat(代號) FROM 測試")).toString(), QStringLiteral("SAVED"));
        // Deleting everything and committing with a zero timeout shows that the kept connection
        // holds no lock.
        Transaction u(other);
        other.execute(QStringLiteral("DELETE FROM 測試"));
        u.commit();
    }

    // dadd and dsub: exact, as dsum.
    void exactAddAndSubtract()
    {
        Connection c;
        // dadd(0.1, 0.2) is exactly 0.3, and 0.3 minus that is an integer 0.
        QCOMPARE(c.scalar(QStringLiteral("SELECT dsub(0.3, dadd(0.1, 0.2))")), QVariant(0LL));
        QCOMPARE(c.scalar(QStringLiteral("SELECT dadd(1000.1, 0.2)")).toDouble(), 1000.3);
        // NULL counts as zero: 0 − 2.5 = −2.5.
        QCOMPARE(c.scalar(QStringLiteral("SELECT dsub(NULL, 2.5)")).toDouble(), -2.5);
        // The text operands go beyond a double: 12345678901234.12345 + 0.000001 =
        // 12345678901234.123451.
        QCOMPARE(textOf(c.scalar(QStringLiteral("SELECT dadd('12345678901234.12345', '0.000001')"))),
                 QStringLiteral("12345678901234.123451"));
    }

    // A file put in the place of the open one (a restore) is read, not the one it replaced.
    void replacedFileIsOpenedAfresh()
    {
        Connection c;
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('OLD', 'a', 1)"));
        const QString copy = m_db->path() + QStringLiteral(".new");
        // The replacement is built as a separate database at path + ".new" with the same table
        // name but different rows.
        createDatabase(copy);
        {
            Connection n(copy);
            n.execute(QStringLiteral("CREATE TABLE 測試 (代號 TEXT, 名稱 TEXT, 金額 NUMERIC)"));
            n.execute(QStringLiteral("INSERT INTO 測試 VALUES ('NEW', 'b', 2)"));
        }
        QVERIFY(QFile::remove(m_db->path()));
        // c still has the kept connection open while its file is replaced, as a restore would do.
        QVERIFY(QFile::rename(copy, m_db->path()));
        Connection again;
        // Reading "NEW" shows that the next handle reads the renamed file and not the removed one.
        QCOMPARE(again.scalar(QStringLiteral("SELECT 代號 FROM 測試")).toString(), QStringLiteral("NEW"));
    }

    // Another workstation changes a table's columns (an upgrade) while this program reads it: a
    // statement reading every column of it, kept or prepared afresh, on the kept connection or on
    // one of its own, reads the columns the table has now; the connection lets the file go at its end.
    void readsAfterAnotherConnectionChangedTheTable_data()
    {
        // kept says whether the handle uses the kept connection. again is the statement read after
        // the table changes.
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("again");
        // This is the same SQL as the first read below, so it is a kept statement that was
        // prepared before the columns changed.
        QTest::newRow("kept statement read again") << true << QStringLiteral("SELECT * FROM 測試");
        QTest::newRow("new statement, kept connection") << true << QStringLiteral("SELECT *, 1 FROM 測試");
        QTest::newRow("new statement, own connection") << false << QStringLiteral("SELECT *, 1 FROM 測試");
    }
    void readsAfterAnotherConnectionChangedTheTable()
    {
        QFETCH(bool, kept);
        QFETCH(QString, again);
        m_db->exec(QStringLiteral("INSERT INTO 測試 VALUES ('K1', 'a', 1)"));
        // The kept connection is closed first, so the descriptor baseline does not include its
        // file.
        closeKeptConnection();
        const int files = openFileCount();
        std::unique_ptr<Connection> c = kept ? std::make_unique<Connection>() : std::make_unique<Connection>(m_db->path());
        QCOMPARE(isKeptConnection(*c), kept);
        QCOMPARE(c->select(QStringLiteral("SELECT * FROM 測試")).fieldCount(), 3);
        const QStringList added = {QStringLiteral("備註"), QStringLiteral("日期"), QStringLiteral("數量")};
        {
            Connection other(m_db->path());
            for (const QString& column : added)
                other.execute(QStringLiteral("ALTER TABLE 測試 ADD COLUMN %1 TEXT DEFAULT '新'").arg(column));
        }
        const Rows rows = c->select(again);
        QCOMPARE(rows.recordCount(), 1);
        const QStringList columns = QStringList{QStringLiteral("代號"), QStringLiteral("名稱"), QStringLiteral("金額")} + added;
        // Only the first six names are compared, because "SELECT *, 1" adds a seventh column.
        QCOMPARE(rows.names().mid(0, 6), columns);
        // The existing row reads the default '新' for the added column.
        QCOMPARE(rows.text(QStringLiteral("數量"), 0), QStringLiteral("新"));
        {
            Connection other(m_db->path());
            other.execute(QStringLiteral("ALTER TABLE 測試 DROP COLUMN 日期"));
        }
        // Dropping 日期 leaves 3 + 3 − 1 = 5 columns.
        QCOMPARE(c->select(QStringLiteral("SELECT * FROM 測試")).fieldCount(), 5);
        // fieldIndex returns −1 for a name the result no longer has.
        QCOMPARE(c->select(again).fieldIndex(QStringLiteral("日期")), -1);
        c.reset();
        closeKeptConnection();
        // After the handle is dropped and the kept connection closed, the count is back at its
        // baseline.
        QCOMPARE(openFileCount(), files); // the file is let go
    }

    // textof(): a value's text as the forms read it, in a statement.
    void textOfReadsAsTheForms()
    {
        Connection c;
        const Rows r = c.select(QStringLiteral("SELECT textof(0.1), textof(5), textof(2.50), textof(?), textof(NULL), "
                                               "textof(1e20)"),
                                {QStringLiteral(" 甲 ")});
        QCOMPARE(r.text(0, 0), QStringLiteral("0.1"));
        QCOMPARE(r.text(1, 0), QStringLiteral("5"));
        // 2.50 reads as "2.5", so trailing zeros are dropped.
        QCOMPARE(r.text(2, 0), QStringLiteral("2.5"));
        // The bound " 甲 " comes back trimmed.
        QCOMPARE(r.value(3, 0).toString(), QStringLiteral("甲"));
        QVERIFY(r.value(4, 0).isNull());
        // textof in SQL must match textOf in C++ for a large double.
        QCOMPARE(r.text(5, 0), textOf(QVariant(1e20)));
    }

private:
    // The temporary database for the current test. Its path, exec, scalar and select are used to
    // prepare rows and to check results.
    std::unique_ptr<testing::TempDatabase> m_db;
};

// QTEST_MAIN creates the application object and runs each private slot as a test, with init and
// cleanup around it.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
