// The stock movement shared by stock documents and purchase orders: 庫存 moved by a line's
// quantity, exact to two decimals, on the caller's transaction; a missing material moves nothing.
#include "materials/Stock.h"
#include "platform/Schema.h"
#include "support/TestSupport.h"

#include <QFile>

#include <QtTest>

using namespace platform;

// Each test builds its own temporary database, so the seeded materials and schema never carry over
// from one test to the next.
class TestStockMovement : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the starting 庫存, the code as typed, the quantity and the sign, and whether a
    // row should move. The expected 庫存 is compared as text, so its exact formatting matters.
    void move_data()
    {
        QTest::addColumn<QVariant>("stored"); // 庫存 before (Null: never set)
        QTest::addColumn<QString>("code");    // as the line names it
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<int>("sign");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("after");
        QTest::newRow("stock-in") << QVariant("10") << "M001" << QVariant("2.5") << 1 << true << "12.5";
        QTest::newRow("undone") << QVariant("10") << "M001" << QVariant("2.5") << -1 << true << "7.5";
        // Stock may go below zero: 1 - 3 gives -2, and nothing is refused.
        QTest::newRow("below zero") << QVariant("1") << "M001" << QVariant("3") << -1 << true << "-2";
        // -2.5 + 2.50 is written back as "0", so trailing zeros and a bare decimal point are
        // dropped.
        QTest::newRow("back to zero") << QVariant("-2.5") << "M001" << QVariant("2.50") << 1 << true << "0";
        QTest::newRow("exact tenths") << QVariant("0.1") << "M001" << QVariant("0.2") << 1 << true << "0.3";
        // 1.004 + 0.001 = 1.005, which is rounded half up at two places to 1.01.
        QTest::newRow("half up to two places") << QVariant("1.004") << "M001" << QVariant("0.001") << 1 << true << "1.01";
        // 0 - 0.005 = -0.005, which is rounded away from zero to -0.01, not toward zero to -0.00.
        QTest::newRow("half away from zero") << QVariant("0") << "M001" << QVariant("0.005") << -1 << true << "-0.01";
        // Text that is not wholly a number counts by its leading digits, so "4abc" adds 4. An
        // empty stored value counts as zero.
        QTest::newRow("empty stock, text quantity") << QVariant("") << "M001" << QVariant("4abc") << 1 << true << "4";
        QTest::newRow("never set, empty quantity") << QVariant() << "M001" << QVariant("") << 1 << true << "0";
        QTest::newRow("numeric column, whole") << QVariant("1.5") << "M001" << QVariant(qlonglong(3)) << 1 << true << "4.5";
        // The double 2.675 lies just below 2.675 in binary, where plain rounding would give 2.67.
        // The expected 2.68 means the value is taken as the decimal 2.675.
        QTest::newRow("numeric column, real") << QVariant("0") << "M001" << QVariant(2.675) << 1 << true << "2.68";
        QTest::newRow("code in other case, blanks") << QVariant("5") << " m001 " << QVariant("1") << 1 << true << "6";
        // An unknown code returns false and must not insert a row or touch any other material.
        QTest::newRow("missing material") << QVariant("5") << "M999" << QVariant("1") << 1 << false << "5";
    }
    // The result is read back through the separate db handle after the commit, so only committed
    // changes are seen.
    void move()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, code);
        QFETCH(QVariant, quantity);
        QFETCH(int, sign);
        QFETCH(bool, moved);
        QFETCH(QString, after);
        testing::TempDatabase db;
        // The value is bound as a parameter so that a null QVariant stores SQL NULL rather than
        // text.
        db.exec(QStringLiteral("INSERT INTO 物料資料 (物料代號, 物料名稱, 庫存) VALUES ('M001', '紙', ?)"), {stored});
        // M002 is a neighbour whose 5 must stay put; the missing-material row checks it instead of
        // M001.
        db.exec(QStringLiteral("INSERT INTO 物料資料 (物料代號, 物料名稱, 庫存) VALUES ('M002', '墨', '5')"));
        Connection c;
        Transaction t(c);
        QCOMPARE(materials::MoveStock(c, code, quantity, sign), moved);
        t.commit();
        const QString which = moved ? QStringLiteral("M001") : QStringLiteral("M002");
        QCOMPARE(db.scalar(QStringLiteral("SELECT 庫存 FROM 物料資料 WHERE 物料代號 = ?"), {which}).toString(), after);
        // Two rows remain in every case, which shows that an unknown code is not inserted.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 物料資料")).toInt(), 2);
    }

    // The movement is part of the caller's work: rolled back with it; a lone call commits its own.
    void followsTheCallersTransaction()
    {
        testing::TempDatabase db;
        db.exec(QStringLiteral("INSERT INTO 物料資料 (物料代號, 物料名稱, 庫存) VALUES ('M001', '紙', '10')"));
        Connection c;
        {
            Transaction t(c);
            QVERIFY(materials::MoveStock(c, QStringLiteral("M001"), Decimal(3), 1));
            // The second call sees the first one's change inside the same transaction: 10 + 3 + 1
            // = 14.
            QVERIFY(materials::MoveStock(c, QStringLiteral("M001"), Decimal(1), 1)); // one after the other
            QCOMPARE(c.scalar(QStringLiteral("SELECT 庫存 FROM 物料資料")).toString(), QStringLiteral("14"));
        } // not committed
        // The Transaction went out of scope without commit(), so the outside handle still reads
        // the original 10.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 庫存 FROM 物料資料")).toString(), QStringLiteral("10"));
        // With no transaction open, the call commits by itself: 10 - 0.25 = 9.75.
        QVERIFY(materials::MoveStock(c, QStringLiteral("M001"), QVariant(QStringLiteral("0.25")), -1));
        // The lone call leaves no transaction open behind it on the connection.
        QVERIFY(!c.inTransaction());
        QCOMPARE(db.scalar(QStringLiteral("SELECT 庫存 FROM 物料資料")).toString(), QStringLiteral("9.75"));
    }

    // A database from before the stock documents gets their four tables by the upgrade.
    void upgradeAddsTheStockDocumentTables()
    {
        // Only the version 4 step from the materials upgrade script is kept, so the upgrade runs
        // that step alone.
        std::vector<UpgradeStep> ours;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.endsWith(QStringLiteral("08_materials.upgrade.sql")) && s.version == 4)
                ours.push_back(s);
        QCOMPARE(ours.size(), size_t(1));
        QCOMPARE(ours.front().version, 4);
        // The override replaces the program's upgrade steps for this scope.
        UpgradeStepsOverride steps(ours);
        testing::TempDatabase db;
        const QStringList tables = {"物料入庫資料", "物料入庫明細", "物料出庫資料", "物料出庫明細"};
        // Dropping the four tables and setting user_version to 3 makes the fresh database look
        // like one from before the step.
        for (const QString& t : tables)
            db.exec(QStringLiteral("DROP TABLE %1").arg(t));
        db.exec(QStringLiteral("PRAGMA user_version = 3"));
        // upgradeDatabase returns the path of a backup it made; a non-empty path shows it ran. The
        // backup is then deleted.
        const QString backup = upgradeDatabase(db.path());
        QVERIFY(!backup.isEmpty());
        QFile::remove(backup);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 4);
        for (const QString& t : tables)
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {t})
                         .toInt(),
                     1);
        // An object under this name must also exist after the step, as well as the four tables.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '物料出庫明細_物料代號'")).toInt(), 1);
    }
};

// QTEST_MAIN supplies main() and runs every private slot as a test.
QTEST_MAIN(TestStockMovement)
#include "tst_stock_movement.moc"
