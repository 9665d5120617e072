// What each payable still owes is kept in 應付帳款餘額 as purchases, cost lines, orders, vendors and
// payments are written. Whatever is written, the kept rows must be what the documents themselves
// give, worked out afresh.
#include "platform/Database.h"
#include "platform/Schema.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtTest>

using namespace platform;
using namespace testing;

namespace {


// Two vendors (5% and 0%), a confirmed and an open purchase, an order with cost lines of both
// vendors and another order, and a payment of V1 writing off part of P1 (with a discount) and of
// the order's costs.
void documents(TempDatabase& db)
{
    db.exec(QStringLiteral("INSERT INTO 廠商資料 (廠商代號, 廠商簡稱, 發票稅率) VALUES ('V1', '大華', 5), ('V2', '永豐', 0)"));
    db.exec(QStringLiteral("INSERT INTO 訂單作業 (訂單單號, 訂單日期, 付款日期) VALUES ('O1', '1140301', '1140310'), "
                           "('O2', '1140302', '1140315')"));
    db.exec(QStringLiteral("INSERT INTO 採購資料 (採購單號, 廠商代號, 帳款確認, 總計) VALUES ('P1', 'V1', '1140228', 1000), "
                           "('P2', 'V1', '', 300)"));
    db.exec(QStringLiteral("INSERT INTO 訂單成本 (訂單單號, 序, 廠商代號, 小計, 付款日期) VALUES ('O1', 1, 'V1', 101, ''), "
                           "('O1', 2, 'V1', 250, '1140305'), ('O1', 3, 'V2', 333, ''), ('O2', 1, 'V2', 80, '')"));
    db.exec(QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期) VALUES ('PAY1', 'V1', '1140320')"));
    db.exec(QStringLiteral("INSERT INTO 付款銷帳明細 (付款單號, 序, 來源, 幣別, 本次沖帳, 折讓金額) VALUES "
                           "('PAY1', 1, '採購', 'P1', 400, 10), ('PAY1', 2, '訂單', 'O1', 100, 0)"));
}

} // namespace

class TestPayableBalances : public QObject {
    Q_OBJECT

private slots:
    // The documents' payables as worked out by hand: P1 1000 less 400 paid and 10 allowed; O1 of
    // V1 101 + 250 with 5% tax per line (5.05 → 5, 12.5 → 13), paid on its earliest line's date,
    // 100 paid; O1 and O2 of V2 untaxed on their order's payment date; P2 has no payment date.
    void keptAsWorkedOutByHand()
    {
        TempDatabase db;
        documents(db);
        QCOMPARE(payableBalances(db.path(), Balances::Kept),
                 (QStringList{"V1|1140228|採購|P1|1000|410|590|10", "V1|1140305|訂單|O1|369|100|269|0",
                              "V2|1140310|訂單|O1|333|0|333|0", "V2|1140315|訂單|O2|80|0|80|0"}));
        // The views the payment form and the aging read give the same.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 未付金額 FROM 採購未付明細 WHERE 來源 = '採購' AND 單號 = 'p1'")).toInt(), 590);
        QCOMPARE(db.scalar(QStringLiteral("SELECT dsum(折讓) FROM 應付帳齡分析")).toInt(), 10);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 應付帳齡分析_未付")).toInt(), 4);
    }

    // Each kind of write, on the documents above: the kept rows follow.
    void followsEveryWrite_data()
    {
        QTest::addColumn<QStringList>("statements");
        auto row = [](const char* name, QStringList statements) { QTest::newRow(name) << statements; };
        row("purchase confirmed", {"UPDATE 採購資料 SET 帳款確認 = '1140320' WHERE 採購單號 = 'P2'"});
        row("purchase unconfirmed", {"UPDATE 採購資料 SET 帳款確認 = '' WHERE 採購單號 = 'P1'"});
        row("purchase total", {"UPDATE 採購資料 SET 總計 = 1200 WHERE 採購單號 = 'P1'"});
        row("purchase of another vendor", {"UPDATE 採購資料 SET 廠商代號 = 'V2' WHERE 採購單號 = 'P1'"});
        row("purchase renumbered", {"UPDATE 採購資料 SET 採購單號 = 'P9' WHERE 採購單號 = 'P1'"});
        row("purchase removed", {"DELETE FROM 採購資料 WHERE 採購單號 = 'P1'"});
        row("cost line added", {"INSERT INTO 訂單成本 (訂單單號, 序, 廠商代號, 小計) VALUES ('O1', 4, 'V2', 50)"});
        row("cost line amount", {"UPDATE 訂單成本 SET 小計 = 99 WHERE 訂單單號 = 'O1' AND 序 = 1"});
        row("cost line payment date", {"UPDATE 訂單成本 SET 付款日期 = '1140301' WHERE 訂單單號 = 'O1' AND 序 = 3"});
        row("cost line of another vendor", {"UPDATE 訂單成本 SET 廠商代號 = 'V2' WHERE 訂單單號 = 'O1' AND 序 = 2"});
        row("cost line moved to another order", {"UPDATE 訂單成本 SET 訂單單號 = 'O2' WHERE 訂單單號 = 'O1' AND 序 = 3"});
        row("cost lines removed", {"DELETE FROM 訂單成本 WHERE 訂單單號 = 'O1' AND 廠商代號 = 'V1'"});
        row("order payment date", {"UPDATE 訂單作業 SET 付款日期 = '1140401' WHERE 訂單單號 IN ('O1', 'O2')"});
        row("order renumbered with its costs", {"UPDATE 訂單作業 SET 訂單單號 = 'O7' WHERE 訂單單號 = 'O2'",
                                                "UPDATE 訂單成本 SET 訂單單號 = 'O7' WHERE 訂單單號 = 'O2'"});
        row("order removed before its costs", {"DELETE FROM 訂單作業 WHERE 訂單單號 = 'O1'"});
        row("order added after its costs", {"INSERT INTO 訂單成本 (訂單單號, 序, 廠商代號, 小計) VALUES ('O3', 1, 'V1', 70)",
                                            "INSERT INTO 訂單作業 (訂單單號, 付款日期) VALUES ('O3', '1140501')"});
        row("vendor tax rate", {"UPDATE 廠商資料 SET 發票稅率 = 10 WHERE 廠商代號 = 'V1'"});
        row("vendor removed", {"DELETE FROM 廠商資料 WHERE 廠商代號 = 'V1'"});
        row("vendor added", {"DELETE FROM 廠商資料 WHERE 廠商代號 = 'V1'",
                             "INSERT INTO 廠商資料 (廠商代號, 發票稅率) VALUES ('V1', 10)"});
        row("vendor code changed everywhere", {"UPDATE 廠商資料 SET 廠商代號 = 'V3' WHERE 廠商代號 = 'V1'",
                                               "UPDATE 訂單成本 SET 廠商代號 = 'V3' WHERE 廠商代號 = 'V1'",
                                               "UPDATE 採購資料 SET 廠商代號 = 'V3' WHERE 廠商代號 = 'V1'",
                                               "UPDATE 付款銷帳作業 SET 廠商代號 = 'V3' WHERE 廠商代號 = 'V1'"});
        row("payment line amount", {"UPDATE 付款銷帳明細 SET 本次沖帳 = 500 WHERE 付款單號 = 'PAY1' AND 序 = 1"});
        row("payment line discount", {"UPDATE 付款銷帳明細 SET 折讓金額 = 0 WHERE 付款單號 = 'PAY1' AND 序 = 1"});
        row("payment line on another payable", {"UPDATE 付款銷帳明細 SET 幣別 = 'O2', 來源 = '訂單' WHERE 付款單號 = 'PAY1' AND 序 = 1"});
        row("payment line in another payment", {"INSERT INTO 付款銷帳作業 (付款單號, 廠商代號) VALUES ('PAY2', 'V2')",
                                                "UPDATE 付款銷帳明細 SET 付款單號 = 'PAY2' WHERE 付款單號 = 'PAY1' AND 序 = 2"});
        row("payment of another vendor", {"UPDATE 付款銷帳作業 SET 廠商代號 = 'V2' WHERE 付款單號 = 'PAY1'"});
        row("payment renumbered", {"UPDATE 付款銷帳作業 SET 付款單號 = 'PAY5' WHERE 付款單號 = 'PAY1'"});
        row("payment removed, header first", {"DELETE FROM 付款銷帳作業 WHERE 付款單號 = 'PAY1'",
                                              "DELETE FROM 付款銷帳明細 WHERE 付款單號 = 'PAY1'"});
        row("payment removed, lines first", {"DELETE FROM 付款銷帳明細 WHERE 付款單號 = 'PAY1'"});
        row("payment written lines first", {"INSERT INTO 付款銷帳明細 (付款單號, 序, 來源, 幣別, 本次沖帳) VALUES "
                                            "('PAY3', 1, '訂單', 'O2', 80), ('PAY3', 2, '訂單', 'o1', 33)",
                                            "INSERT INTO 付款銷帳作業 (付款單號, 廠商代號) VALUES ('PAY3', 'v2')"});
    }
    void followsEveryWrite()
    {
        QFETCH(QStringList, statements);
        TempDatabase db;
        documents(db);
        for (const QString& sql : statements)
            db.exec(sql);
        const QStringList kept = payableBalances(db.path(), Balances::Kept);
        QCOMPARE(kept, payableBalances(db.path(), Balances::FromTheDocuments));
    }

    // A payable settled by amounts typed with decimals owes exactly nothing and is no longer open,
    // however the payment splits it into paid and allowed.
    void settledByDecimalsOwesNothing_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QVariantList>("paidAndAllowed"); // 本次沖帳, 折讓金額 of each payment line
        QTest::newRow("0.1 paid, 0.2 allowed") << "0.3" << QVariantList{0.1, 0.2};
        QTest::newRow("1000.1 paid, 0.2 allowed") << "1000.3" << QVariantList{1000.1, 0.2};
        QTest::newRow("two lines") << "10.7" << QVariantList{10.4, 0.1, 0, 0.2};
    }
    void settledByDecimalsOwesNothing()
    {
        QFETCH(QString, total);
        QFETCH(QVariantList, paidAndAllowed);
        TempDatabase db;
        db.exec(QStringLiteral("INSERT INTO 廠商資料 (廠商代號, 廠商簡稱, 發票稅率) VALUES ('V1', '大華', 0)"));
        db.exec(QStringLiteral("INSERT INTO 採購資料 (採購單號, 廠商代號, 帳款確認, 總計) VALUES ('P1', 'V1', '1140228', ?)"),
                {total.toDouble()});
        db.exec(QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期) VALUES ('PAY1', 'V1', '1140320')"));
        for (int i = 0; i < paidAndAllowed.size(); i += 2)
            db.exec(QStringLiteral("INSERT INTO 付款銷帳明細 (付款單號, 序, 來源, 幣別, 本次沖帳, 折讓金額) VALUES "
                                   "('PAY1', ?, '採購', 'P1', ?, ?)"),
                    {i / 2 + 1, paidAndAllowed[i], paidAndAllowed[i + 1]});
        const Rows row = db.select(QStringLiteral("SELECT 已付金額, 未付金額 FROM 應付帳款餘額 WHERE 單號 = 'P1'"));
        QCOMPARE(row.text(0, 0), total);
        QCOMPARE(row.value(1, 0), QVariant(0LL));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 應付帳齡分析_未付")).toInt(), 0);
        QCOMPARE(payableBalances(db.path(), Balances::Kept), payableBalances(db.path(), Balances::FromTheDocuments));
    }

    // The upgrade works out again the balances an earlier version kept in floating arithmetic.
    void upgradeWorksTheBalancesOutAgain()
    {
        TempDatabase db;
        documents(db);
        const QStringList expected = payableBalances(db.path(), Balances::Kept);
        db.exec(QStringLiteral("UPDATE 應付帳款餘額 SET 未付金額 = -5.551115123125783e-17 WHERE 單號 = 'P1'"));
        db.exec(QStringLiteral("PRAGMA user_version = 23"));
        std::vector<UpgradeStep> steps;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.version == 24 && s.source.contains(QStringLiteral("11c_payables_balances")))
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        UpgradeStepsOverride only(steps);
        const QString backup = upgradeDatabase(db.path());
        QVERIFY(!backup.isEmpty());
        QFile::remove(backup);
        QCOMPARE(payableBalances(db.path(), Balances::Kept), expected);
    }

    // A save that fails takes its balances back with it.
    void failedSaveKeepsTheBalances()
    {
        TempDatabase db;
        documents(db);
        const QStringList before = payableBalances(db.path(), Balances::Kept);
        Connection c;
        c.begin();
        c.execute(QStringLiteral("UPDATE 付款銷帳明細 SET 本次沖帳 = 990 WHERE 付款單號 = 'PAY1' AND 序 = 1"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT 未付金額 FROM 採購未付明細 WHERE 單號 = 'P1'")).toInt(), 0);
        c.rollback();
        QCOMPARE(payableBalances(db.path(), Balances::Kept), before);
    }
};

QTEST_MAIN(TestPayableBalances)
#include "tst_payable_balances.moc"
