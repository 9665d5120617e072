// The database layer: starting database, bound values, transactions, duplicate keys, val(), case.
#include "platform/Database.h"
#include "platform/Schema.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <thread>
#include <QtTest>

using namespace platform;

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        m_db->exec(QStringLiteral("CREATE TABLE 測試 (代號 TEXT COLLATE NOCASE PRIMARY KEY, 名稱 TEXT, 金額 NUMERIC)"));
    }
    void cleanup() { m_db.reset(); }

    void createdDatabaseIsMarkedAndNeverOverwritten()
    {
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), kApplicationId);
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);
        QVERIFY_THROWS_EXCEPTION(DbError, createDatabase(m_db->path()));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '測試'")).toInt(), 1);

        // A file that happens to lie beside the new database is left alone.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KESTA.db"));
        QFile other(path + QStringLiteral(".new"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("keep");
        other.close();
        createDatabase(path);
        QCOMPARE(Connection(path).scalar(QStringLiteral("PRAGMA application_id")).toLongLong(), kApplicationId);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("keep"));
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
        const QString odd = QStringLiteral("O'Brien 100% _x_");
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES (?, ?, ?)"), {QStringLiteral("A1"), odd, 5});
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES (?, ?, ?)"), {QStringLiteral("A2"), QStringLiteral("plain"), 6});
        QCOMPARE(c.scalar(QStringLiteral("SELECT 名稱 FROM 測試 WHERE 名稱 = ?"), {odd}).toString(), odd);
        Rows r = c.select(QStringLiteral("SELECT 代號 FROM 測試 WHERE 名稱 LIKE '%' || ? || '%'"), {QStringLiteral("'Brien")});
        QCOMPARE(r.recordCount(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral("A1"));
        QCOMPARE(c.count(QStringLiteral("SELECT * FROM 測試 WHERE 名稱 LIKE '%' || ? || '%'"), {QStringLiteral("100%")}), 1LL);
    }

    void rowsAreFieldMajorAndNullReadsEmpty()
    {
        Connection c;
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('B1', NULL, 1.5)"));
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('B2', ' x ', 2)"));
        Rows r = c.select(QStringLiteral("SELECT 代號, 名稱, 金額 FROM 測試 ORDER BY 代號"));
        QCOMPARE(r.fieldCount(), 3);
        QCOMPARE(r.recordCount(), 2);
        QCOMPARE(r.text(1, 0), QString());
        QCOMPARE(r.text(1, 1), QStringLiteral("x"));
        QCOMPARE(r.text(QStringLiteral("金額"), 0), QStringLiteral("1.5"));
        QVERIFY_THROWS_EXCEPTION(DbError, r.value(0, 2));
    }

    void failedSaveRollsBackWhole()
    {
        {
            Connection c;
            c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('K1', 'old', 1)"));
        }
        try {
            Connection c;
            Transaction t(c);
            c.execute(QStringLiteral("UPDATE 測試 SET 名稱 = 'new'"));
            c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('K2', 'second', 2)"));
            c.execute(QStringLiteral("INSERT INTO 沒有這個表 VALUES (1)"));
            t.commit();
            QFAIL("the broken statement must throw");
        } catch (const DbError& e) {
            QVERIFY(!e.description().isEmpty());
            QVERIFY(!e.isDuplicateKey());
        }
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 名稱 FROM 測試")).toString(), QStringLiteral("old"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM 測試")).toInt(), 1);
    }

    void duplicateKeyIsRecognisedWithoutRegardToCase()
    {
        Connection c;
        c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('C001', 'a', 1)"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT 名稱 FROM 測試 WHERE 代號 = ?"), {QStringLiteral("c001")}).toString(),
                 QStringLiteral("a"));
        try {
            c.execute(QStringLiteral("INSERT INTO 測試 VALUES ('c001', 'b', 2)"));
            QFAIL("a duplicate key must throw");
        } catch (const DbError& e) {
            QVERIFY(e.isDuplicateKey());
            QCOMPARE(e.nativeError(), kDuplicateKey);
        }
    }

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
        QVERIFY(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_index_list('客戶資料')")).toInt() > 0);
        // As the users meet it: a customer code is found whatever case it is typed in.
        m_db->exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱) VALUES ('ab01', '甲')"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT 客戶簡稱 FROM 客戶資料 WHERE 客戶代號 = ?"), {QStringLiteral("AB01")})
                     .toString(),
                 QStringLiteral("甲"));
    }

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
        QVERIFY(a.now().isValid());
        // A second workstation that wants to write while the first holds the write lock waits for
        // it instead of failing.
        a.begin();
        a.execute(QStringLiteral("INSERT INTO 測試 VALUES ('W1', 'a', 1)"));
        QString error;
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
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM 測試")).toInt(), 2);
    }

private:
    std::unique_ptr<testing::TempDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
