// The quotation tables in an older database: the upgrade step brings them, empty, and a new
// database has them as the upgrade makes them.
#include "platform/Database.h"
#include "platform/Schema.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace platform;

namespace {

// These four tables are compared column by column between a new database and an upgraded one.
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
    // The new database's columns are recorded first, so they become the model the upgraded
    // database must match.
    void upgradeBringsTheTables()
    {
        testing::TempDatabase db;
        QList<QStringList> created;
        for (const QString& t : kTables)
            created << columnsOf(db, t);
        // mid(0, 7) checks only the first seven columns of 報價明細, in order.
        QCOMPARE(created[1].mid(0, 7), (QStringList{"代號", "內容", "規格", "數量", "單位", "單價", "金額"}));
        // The database as it was before the quotations came.
        db.exec(QStringLiteral("DROP VIEW 報價單"));
        for (const QString& t : kTables)
            db.exec(QStringLiteral("DROP TABLE [%1]").arg(t));
        // The version is set to 2 here; the run of the single version-3 step must leave it at 3.
        db.exec(QStringLiteral("PRAGMA user_version = 2"));
        // The quotations' own step, whatever other steps the program has.
        std::vector<UpgradeStep> steps;
        // Only steps whose source names 04_quotations and whose version is 3 are kept. The count
        // check below requires exactly one such step.
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("04_quotations")) && s.version == 3)
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        QCOMPARE(steps[0].version, 3);
        // For its lifetime, this limits the upgrade to the selected steps.
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 3);
        for (int i = 0; i < kTables.size(); ++i)
            QCOMPARE(columnsOf(db, kTables[i]), created[i]);
        // One number, one quotation.
        db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號) VALUES ('099030001')"));
        // A second quotation with the same 報價單號 must raise DbError, so the upgraded table enforces
        // uniqueness on that number.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號) VALUES ('099030001')")));
    }

    // The view the quotation sheet reads by position; the upgrade brings it to an older database.
    void printViewByUpgradeAndByPosition()
    {
        // Like the test above, but it drops only the view, sets version 11 and runs just the
        // version-12 step from 04_quotations.
        testing::TempDatabase db;
        db.exec(QStringLiteral("DROP VIEW 報價單"));
        db.exec(QStringLiteral("PRAGMA user_version = 11"));
        std::vector<UpgradeStep> steps;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("04_quotations")) && s.version == 12)
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 12);

        // C2's full name is two spaces, so it is blank without being empty.
        db.exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜) VALUES ('C1', '大同', '大同印刷股份有限公司'), "
                               "('C2', '永豐', '  ')"));
        db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號, 報價日期, 客戶代號, 印件名稱, 成品規格, 數量, 成交單價, 聯絡電話, "
                               "傳真電話, 備註, 合計, 稅額, 總計) VALUES ('A1', '0990315', 'C1', '名片', 'A4', 100, 1.5, '02-1', "
                               "'02-2', '備', 150, 8, 158), ('A2', '0990316', 'C2', '', '', 0, 0, '', '', '', 0, 0, 0)"));
        db.exec(QStringLiteral("INSERT INTO 報價明細報表 (報價單號, 序, 代號, 內容, 規格, 數量, 單位, 單價, 金額) VALUES "
                               "('A1', 1, 'X', '內容一', '規格一', '10', '盒', '1.5', '15'), ('A2', 1, '', '', '', '', '', '', '')"));
        const Rows rows = db.select(QStringLiteral("SELECT * FROM 報價單 ORDER BY 報價單號, 序"));
        QStringList names = rows.names();
        // removeDuplicates returns how many names it removed. Zero means every column name in the
        // view is distinct, so a column can also be reached by name, as with 序 below.
        QCOMPARE(names.removeDuplicates(), 0);
        // Each entry pairs a column position with A1's expected text. Positions 2, 8, 11 and 12
        // are not checked.
        const struct {
            int position;
            QString a1;
        } expected[] = {{0, "A1"},      {1, "0990315"}, {3, "大同印刷股份有限公司"}, {4, "名片"}, {5, "A4"},   {6, "100"},
                        {7, "1.5"},     {9, "02-1"},    {10, "02-2"},                {13, "內容一"}, {14, "規格一"}, {15, "10"},
                        {16, "盒"},     {17, "1.5"},    {18, "15"},                  {19, "備"},   {20, "150"},  {21, "8"},
                        {22, "158"}};
        for (const auto& e : expected)
            QCOMPARE(rows.text(e.position, 0), e.a1);
        QCOMPARE(rows.text(QStringLiteral("序"), 0), QStringLiteral("1"));
        // For A2, position 3 falls back to the short name 永豐 because the full name holds only
        // spaces.
        QCOMPARE(rows.text(3, 1), QStringLiteral("永豐")); // a blank full name gives the short name
    }
};

QTEST_MAIN(TestQuotationTables)
#include "tst_quotation_tables.moc"
