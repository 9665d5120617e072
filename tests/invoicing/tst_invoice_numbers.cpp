// The rules of uniform invoices that do not need a window: the period of a day, the next number of a
// period's rolls, the checks of a set of rolls, the totals and tax, the order's link to its invoices,
// the monthly billing query, and the upgrade that brings the tables.
#include "invoicing/InvoiceNumbers.h"
#include "platform/Database.h"
#include "platform/Formats.h"
#include "platform/Schema.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace platform;
using namespace invoicing;
using testing::TempDatabase;

namespace {

// Inserts an unprinted invoice, never one in the test's own period argument: the period is fixed
// at 1150102, so every row lands in the rolls that begin in January and February. An empty order
// number leaves the invoice unlinked.
void invoice(TempDatabase& db, const QString& number, const QString& order = QString(), const QString& voided = "N")
{
    db.exec(QStringLiteral("INSERT INTO 發票列印作業 (發票號碼, 發票月份, 訂單單號, 作廢, 列印) VALUES (?, '1150102', ?, ?, 'N')"),
            {number, order, voided});
}

// Opens its own Connection for each lookup, so the database is read again each time the next
// number is asked for.
QString next(const QString& period)
{
    Connection c;
    return NextInvoiceNumber(c, period);
}

} // namespace

class TestInvoiceNumbers : public QObject {
    Q_OBJECT
private slots:
    // A period is the ROC year (the Gregorian year minus 1911) followed by the two months of its
    // pair, odd month first. 2026-02-15 gives 115, then 01 and 02, so 1150102. 2010 gives 99,
    // which is padded to 099.
    void periodOfADay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("period");
        QTest::newRow("even month") << QDate(2026, 2, 15) << QStringLiteral("1150102");
        QTest::newRow("December") << QDate(2026, 12, 31) << QStringLiteral("1151112");
        QTest::newRow("odd month") << QDate(2026, 3, 1) << QStringLiteral("1150304");
        QTest::newRow("two-digit ROC year") << QDate(2010, 7, 9) << QStringLiteral("0990708");
    }
    void periodOfADay()
    {
        QFETCH(QDate, day);
        QFETCH(QString, period);
        QCOMPARE(InvoicePeriodOf(day), period);
        // Each computed period must also pass the shape check that is applied to typed periods.
        QVERIFY(IsInvoicePeriod(period));
    }

    // A roll holds 250 numbers from its first one: AB00001000 runs to AB00001249. The next number
    // is one past the highest invoice issued in that roll, and voided invoices count as issued.
    void nextNumberFromTheRolls()
    {
        TempDatabase db;
        QCOMPARE(next("1150102"), QString()); // no roll
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150102', 'AB00001000')");
        QCOMPARE(next("1150102"), QStringLiteral("AB00001000"));
        invoice(db, "AB00001000");
        invoice(db, "AB00001007", QString(), "Y"); // voided numbers are issued too
        QCOMPARE(next("1150102"), QStringLiteral("AB00001008"));
        invoice(db, "AB00001249"); // the roll's last number: the roll is used up
        QCOMPARE(next("1150102"), QString());
        QCOMPARE(next("1150304"), QString()); // another period's rolls are not this one's
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150102', 'CD00000500')");
        QCOMPARE(next("1150102"), QStringLiteral("CD00000500"));
        // The last roll of eight digits ends at 99999999: never a ninth digit.
        db.exec("DELETE FROM 發票月份資料");
        // 99999750 + 249 = 99999999, so this roll ends exactly at the largest eight-digit number.
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150102', 'ZZ99999750')");
        invoice(db, "ZZ99999999");
        QCOMPARE(next("1150102"), QString());
    }

    void rollChecks_data()
    {
        QTest::addColumn<QStringList>("rows"); // period|number
        QTest::addColumn<int>("badRow");
        // AB00001250 starts just past the end of AB00001000's roll, so the rolls touch without
        // overlapping. AB00001500 is checked against the other rolls in every period, and it is
        // clear of them too.
        QTest::newRow("two periods, two rolls each") << QStringList{"1150102|AB00001000", "1150102|AB00001250",
                                                                    "1150304|CD00000000", "1150304|AB00001500"}
                                                     << -1;
        // The second roll starts at 1100, inside 1000..1249. It is refused even though it belongs
        // to another period.
        QTest::newRow("overlapping rolls") << QStringList{"1150102|AB00001000", "1150304|AB00001100"} << 1;
        QTest::newRow("the same roll twice") << QStringList{"1150102|AB00001000", "1150102|AB00001000"} << 1;
        QTest::newRow("an even first month") << QStringList{"1150203|AB00001000"} << 0;
        QTest::newRow("a blank cell") << QStringList{"1150102|AB00001000", "|CD00000000"} << 1;
        QTest::newRow("lower-case letters") << QStringList{"1150102|ab00001000"} << 0;
        // 99999900 + 249 overflows eight digits, so the roll does not fit.
        QTest::newRow("no room for 250 numbers") << QStringList{"1150102|AB99999900"} << 0;
    }
    // The row starts at -2, a value that CheckInvoiceRolls never reports. The test therefore sees
    // whether the function set it: to -1 when every roll passes, or to the index of the first bad
    // row.
    void rollChecks()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, badRow);
        std::vector<InvoiceRoll> rolls;
        for (const QString& r : rows)
            rolls.push_back({r.section(u'|', 0, 0), r.section(u'|', 1, 1)});
        int row = -2;
        const QString problem = CheckInvoiceRolls(rolls, row);
        QCOMPARE(problem.isEmpty(), badRow < 0);
        QCOMPARE(row, badRow);
    }

    // The tax rate is 5%, rounded half up to whole units. Without included tax, 1001 gives a tax
    // of 50.05, rounded to 50, and a total of 1051. With tax included, 1001 is the total: 1001 /
    // 1.05 = 953.33, so the sum is 953 and the tax is 48. A sum of 10 gives a tax of 0.5, which
    // rounds up to 1.
    void totals_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("included");
        QTest::addColumn<QString>("expected"); // 合計/稅額/總計
        QTest::newRow("taxable") << QStringList{"500", "501"} << kTaxable << false << QStringLiteral("1001/50/1051");
        QTest::newRow("taxable, tax included") << QStringList{"500", "501"} << kTaxable << true << QStringLiteral("953/48/1001");
        QTest::newRow("included 100") << QStringList{"100"} << kTaxable << true << QStringLiteral("95/5/100");
        QTest::newRow("half a unit of tax") << QStringList{"10"} << kTaxable << false << QStringLiteral("10/1/11");
        // A zero-rated or exempt invoice has no tax whether or not tax is included, so the sum and
        // the total stay equal.
        QTest::newRow("zero-rated") << QStringList{"500", "501"} << kZeroRated << true << QStringLiteral("1001/0/1001");
        QTest::newRow("exempt") << QStringList{"1050"} << kExempt << false << QStringLiteral("1050/0/1050");
    }
    void totals()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, kind);
        QFETCH(bool, included);
        QFETCH(QString, expected);
        std::vector<Decimal> values;
        for (const QString& a : amounts)
            values.push_back(Decimal::fromText(a));
        const InvoiceTotals t = ComputeInvoiceTotals(values, kind, included);
        QCOMPARE(t.sum.toString() + u'/' + t.tax.toString() + u'/' + t.total.toString(), expected);
    }

    // After any change to an invoice, the order names the highest-numbered live invoice still
    // linked to it. It names no invoice once none is left.
    void voidingPointsTheOrderAtItsHighestLiveInvoice()
    {
        TempDatabase db;
        testing::insertRow(db, QStringLiteral("訂單作業"), {{"訂單單號", "115020001"}, {"發票號碼", "AB00001001"}});
        invoice(db, "AB00001000", "115020001");
        invoice(db, "AB00001001", "115020001");
        Connection c;
        // Voiding n while the order holds n+1: the order keeps n+1.
        db.exec("UPDATE 發票列印作業 SET 作廢 = 'Y' WHERE 發票號碼 = 'AB00001000'");
        LinkOrderToInvoice(c, "115020001", "AB00001000", false);
        QCOMPARE(db.scalar("SELECT 發票號碼 FROM 訂單作業").toString(), QStringLiteral("AB00001001"));
        // Live again, then n+1 voided: the order names n.
        db.exec("UPDATE 發票列印作業 SET 作廢 = 'N' WHERE 發票號碼 = 'AB00001000'");
        db.exec("UPDATE 發票列印作業 SET 作廢 = 'Y' WHERE 發票號碼 = 'AB00001001'");
        LinkOrderToInvoice(c, "115020001", "AB00001001", false);
        QCOMPARE(db.scalar("SELECT 發票號碼 FROM 訂單作業").toString(), QStringLiteral("AB00001000"));
        // The last live one gone: no number.
        db.exec("DELETE FROM 發票列印作業 WHERE 發票號碼 = 'AB00001000'");
        LinkOrderToInvoice(c, "115020001", "AB00001000", false);
        QVERIFY(db.scalar("SELECT 發票號碼 FROM 訂單作業").isNull());
    }

    void monthlyBillingSumsTheOrdersExactly()
    {
        TempDatabase db;
        db.exec("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 電話1, 聯絡人) VALUES ('C001', '大同印刷', '02-1111', '王大明')");
        // Three orders share customer C001. The fourth has a blank billing month and must not
        // appear in the view. That leaves two groups, 11502 and 11503.
        for (const auto& [no, month, sum] : {std::tuple{"115020001", "11502", "100.1"}, std::tuple{"115020002", "11502", "200.2"},
                                             std::tuple{"115020003", "11503", "5"}, std::tuple{"115020004", "", "7"}})
            testing::insertRow(db, QStringLiteral("訂單作業"), {{"訂單單號", no}, {"客戶代號", "C001"}, {"請款年月", month},
                                                               {"合計", sum}, {"稅額", "1"}, {"總計", sum}});
        const Rows rows = db.select("SELECT * FROM 每月請款 ORDER BY 請款年月");
        QCOMPARE(rows.names(), (QStringList{"請款年月", "客戶代號", "客戶簡稱", "電話1", "聯絡人", "合計", "稅額", "總計"}));
        QCOMPARE(rows.recordCount(), 2);
        // The columns read here are the month, the short name, the contact person, the sum and the
        // tax. 100.1 + 200.2 must give exactly 300.3, and the tax is 1 + 1 = 2.
        QCOMPARE(rows.text(0, 0) + u'|' + rows.text(2, 0) + u'|' + rows.text(4, 0) + u'|' + textOf(rows.value(5, 0)) + u'|'
                     + textOf(rows.value(6, 0)),
                 QStringLiteral("11502|大同印刷|王大明|300.3|2"));
    }

    // Records the columns that the test database was created with, and drops the view and the
    // tables. It then runs only the version-14 invoicing upgrade step from user_version 13 and
    // checks that the step rebuilds the same columns in the same order.
    void upgradeBringsTheTables()
    {
        TempDatabase db;
        const QStringList tables = {"發票列印作業", "發票明細", "發票月份資料"};
        auto columns = [&](const QString& t) {
            QStringList out;
            const Rows rows = db.select("SELECT name FROM pragma_table_info(?) ORDER BY cid", {t});
            for (int r = 0; r < rows.recordCount(); ++r)
                out << rows.text(0, r);
            return out;
        };
        QList<QStringList> created;
        for (const QString& t : tables)
            created << columns(t);
        QCOMPARE(created[1], (QStringList{"品名代號", "發票品名", "數量", "單價", "金額", "序", "發票號碼"}));
        db.exec("DROP VIEW 每月請款");
        for (const QString& t : tables)
            db.exec(QStringLiteral("DROP TABLE [%1]").arg(t));
        db.exec("PRAGMA user_version = 13");
        std::vector<UpgradeStep> steps;
        // Only the step whose source file is the invoicing script and whose version is 14 is kept.
        // UpgradeStepsOverride then limits upgradeDatabase to that single step.
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("13_invoicing")) && s.version == 14)
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        QCOMPARE(steps[0].version, 14);
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(columns(tables[i]), created[i]);
        // The view was dropped as well, so the upgrade step must recreate it with its eight
        // columns.
        QCOMPARE(db.select("SELECT * FROM 每月請款").fieldCount(), 8);
        invoice(db, "AB00000001");
        // A second insert of the same invoice number must fail, so the recreated table keeps the
        // number unique.
        QVERIFY_THROWS_EXCEPTION(DbError, invoice(db, "AB00000001"));
    }
};

QTEST_MAIN(TestInvoiceNumbers)
#include "tst_invoice_numbers.moc"
