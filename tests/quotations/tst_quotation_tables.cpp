// The quotation tables in an older database: the upgrade step brings them, empty, and a new
// database has them as the upgrade makes them.
#include "platform/Database.h"
#include "platform/Schema.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace platform;

namespace {

const QStringList kTables = {QStringLiteral("報價作業"), QStringLiteral("報價明細"), QStringLiteral("報價明細報表"),
                             QStringLiteral("備註預設值")};

QStringList columnsOf(testing::TempDatabase& db, const QString& table)
{
    const Rows rows = db.select(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.text(0, r);
    return out;
}

} // namespace

class TestQuotationTables : public QObject {
    Q_OBJECT
private slots:
    void upgradeBringsTheTables()
    {
        testing::TempDatabase db;
        QList<QStringList> created;
        for (const QString& t : kTables)
            created << columnsOf(db, t);
        QCOMPARE(created[1].mid(0, 7), (QStringList{"代號", "內容", "規格", "數量", "單位", "單價", "金額"}));
        // The database as it was before the quotations came.
        for (const QString& t : kTables)
            db.exec(QStringLiteral("DROP TABLE [%1]").arg(t));
        db.exec(QStringLiteral("PRAGMA user_version = 2"));
        // The quotations' own step, whatever other steps the program has.
        std::vector<UpgradeStep> steps;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("04_quotations")))
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        QCOMPARE(steps[0].version, 3);
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 3);
        for (int i = 0; i < kTables.size(); ++i)
            QCOMPARE(columnsOf(db, kTables[i]), created[i]);
        // One number, one quotation.
        db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號) VALUES ('099030001')"));
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號) VALUES ('099030001')")));
    }
};

QTEST_MAIN(TestQuotationTables)
#include "tst_quotation_tables.moc"
