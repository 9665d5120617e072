// The receivables aging (brought forward and per billing month, work rows private to each print)
// and the received-cheques list.
#include "core/Printing.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/Schema.h"
#include "platform/report/PageModel.h"
#include "receivables/AgingForm.h"
#include "receivables/ChequeListForm.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QThread>
#include <QtTest>

#include <future>

using namespace platform;
using namespace testing;

namespace {

// Inserts one order with its billing month, its 總計 and the amount already received. What remains
// unpaid is total minus received.
void addOrder(TempDatabase& db, const QString& no, const QString& customer, const QString& month, int total,
              int received)
{
    insertRow(db, QStringLiteral("訂單作業"),
              {{QStringLiteral("訂單單號"), no},
               {QStringLiteral("客戶代號"), customer},
               {QStringLiteral("請款年月"), month},
               {QStringLiteral("總計"), total},
               {QStringLiteral("已收金額"), received}});
}

// C1: 11401 open 600, 11402 billed 500 of which 200 received, 11403 billed 700; C2: 11402 paid up.
void ledger(TempDatabase& db)
{
    insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷")}});
    insertRow(db, QStringLiteral("客戶資料"), {{QStringLiteral("客戶代號"), QStringLiteral("C1")}, {QStringLiteral("客戶簡稱"), QStringLiteral("甲")}});
    insertRow(db, QStringLiteral("客戶資料"), {{QStringLiteral("客戶代號"), QStringLiteral("C2")}, {QStringLiteral("客戶簡稱"), QStringLiteral("乙")}});
    addOrder(db, QStringLiteral("114010001"), QStringLiteral("C1"), QStringLiteral("11401"), 1000, 400);
    addOrder(db, QStringLiteral("114020001"), QStringLiteral("C1"), QStringLiteral("11402"), 500, 200);
    addOrder(db, QStringLiteral("114030001"), QStringLiteral("C1"), QStringLiteral("11403"), 700, 0);
    addOrder(db, QStringLiteral("114020002"), QStringLiteral("C2"), QStringLiteral("11402"), 300, 300);
}

// Sets the shared print settings and then reads the aging rows. PrintDateTo is fixed at 11403 so
// the tests can show that the to-month is ignored. Each row is flattened to "code 前期未收 應收金額 未收金額
// 未收總計" so a whole result compares as one list.
QStringList forward(const QString& month, const QString& from, const QString& to, const QString& kind = QStringLiteral("全部"))
{
    PrintDateFrom = month;
    PrintDateTo = QStringLiteral("11403");
    PrintRangeFrom = from;
    PrintRangeTo = to;
    FilterKind = kind;
    const ReportRows rows = receivables::ReceivableAgingRows();
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(rows.text(QStringLiteral("客戶代號"), r), rows.text(QStringLiteral("前期未收"), r),
                                                  rows.text(QStringLiteral("應收金額"), r), rows.text(QStringLiteral("未收金額"), r),
                                                  rows.text(QStringLiteral("未收總計"), r));
    return out;
}

// Concatenates a control's texts from every page in page order, so checks do not depend on where
// page breaks fall.
QStringList printedAll(const PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

} // namespace

class TestAging : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    // Months before 11402 brought forward, 11402 itself the period, the to-month ignored.
    void broughtForward()
    {
        TempDatabase db;
        ledger(db);
        // For C1 at 11402: 前期未收 600 (11401: 1000 − 400), 應收 500, 未收 500 − 200 = 300, and 未收總計 600
        // + 300 = 900. C1's 700 for 11403 is absent even though PrintDateTo is 11403. C2 owes
        // nothing.
        QCOMPARE(forward(QStringLiteral("11402"), QString(), QString(10, u'z')),
                 (QStringList{"C1 600 500 300 900", "C2 0 300 0 0"}));
        // 已收款 keeps only C2, whose 未收總計 is 0. 未收款 keeps only C1.
        QCOMPARE(forward(QStringLiteral("11402"), QString(), QString(10, u'z'), QStringLiteral("已收款")),
                 (QStringList{"C2 0 300 0 0"}));
        QCOMPARE(forward(QStringLiteral("11402"), QString(), QString(10, u'z'), QStringLiteral("未收款")),
                 (QStringList{"C1 600 500 300 900"}));
        // Each print has its own rows, and none stays in the work table.
        QCOMPARE(forward(QStringLiteral("11403"), QStringLiteral("C1"), QStringLiteral("C1")),
                 (QStringList{"C1 900 700 700 1600"}));
        // The shared work table must hold no rows once the print is done.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 應收帳齡分析_暫存")).toInt(), 0);
    }

    // Two programs printing at once with different ranges: each gets its own rows.
    void printsAtOnce()
    {
        // Two threads each fill the work rows for their own one-customer range 20 times and read
        // the brought-forward view back. Each must only ever see its own customer.
        TempDatabase db;
        ledger(db);
        PrintDateFrom = QStringLiteral("11402");
        FilterKind = QStringLiteral("全部");
        auto run = [](const QString& code) {
            QStringList seen;
            for (int i = 0; i < 20; ++i) {
                // PrivateWorkRows runs the fill callback on a connection and then returns the rows
                // of the given query. FillAgingWorkRows receives the work-table, view and column
                // names, the period 11402 with its "= ?" condition and parameter, and the customer
                // range code to code.
                const ReportRows rows = core::PrivateWorkRows(
                    [&](Connection& c) {
                        receivables::FillAgingWorkRows(c,
                            {QStringLiteral("應收帳齡分析_暫存"), QStringLiteral("應收帳齡分析"), QStringLiteral("客戶代號"),
                             QStringLiteral("請款年月"), QStringLiteral("應收金額"), QStringLiteral("已收金額"),
                             QStringLiteral("未收金額"), QStringLiteral("應收帳齡分析_未收訂單")},
                            QStringLiteral("11402"), QStringLiteral("= ?"), {QStringLiteral("11402")}, code, code);
                        // Sleeping between the fill and the read widens the window in which the
                        // other thread runs, so rows visible across threads would show up in seen.
                        QThread::msleep(2);
                    },
                    QStringLiteral("SELECT 客戶代號 FROM 應收帳齡分析_前期未收"));
                for (int r = 0; r < rows.recordCount(); ++r)
                    seen << rows.text(0, r);
            }
            seen.removeDuplicates();
            return seen;
        };
        // std::launch::async forces each run onto its own thread, so the two really overlap.
        auto a = std::async(std::launch::async, run, QStringLiteral("C1"));
        auto b = std::async(std::launch::async, run, QStringLiteral("C2"));
        QCOMPARE(a.get(), QStringList{"C1"});
        QCOMPARE(b.get(), QStringList{"C2"});
    }

    // Detail mode: a partly received month is listed under both 已收款 and 未收款.
    void detail_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("months");
        // 已收款 lists months with something received: 114/01 (400), C1's 114/02 (200) and C2's
        // 114/02 (300). 未收款 lists C1's open 114/01, 114/02 and 114/03. 全部 lists all four order
        // rows.
        QTest::newRow("已收款") << 0 << QStringList{"114/01", "114/02", "114/02"};
        QTest::newRow("未收款") << 1 << QStringList{"114/01", "114/02", "114/03"};
        QTest::newRow("全部") << 2 << QStringList{"114/01", "114/02", "114/03", "114/02"};
    }
    void detail()
    {
        QFETCH(int, option);
        QFETCH(QStringList, months);
        // The clock of March 2025 makes the form's default from-month 11403, since 2025 − 1911 =
        // 114.
        ClockOverride clock(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        TempDatabase db;
        ledger(db);
        DialogScript script;
        auto* f = openForm<receivables::ReceivableAgingForm>();
        QCOMPARE(text(f, QStringLiteral("txt年月_起")), QStringLiteral("11403"));
        typeInto(f, QStringLiteral("txt年月_起"), QStringLiteral("11401"));
        // The radio buttons are named sopt收款0 to sopt收款2, matching the option column.
        click(f, QStringLiteral("sopt收款%1").arg(option));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt應收帳齡分析"));
        QCOMPARE(printedAll(*script.reports[0].pages, QStringLiteral("txt請款年月")), months);
    }

    // The brought-forward print from the form: the to-month hidden and ignored.
    void forwardFromTheForm()
    {
        // February 2025 makes the default from-month 11402, the period that the brought-forward
        // figures are expected for.
        ClockOverride clock(QDateTime(QDate(2025, 2, 10), QTime(9, 0)));
        TempDatabase db;
        ledger(db);
        DialogScript script;
        auto* f = openForm<receivables::ReceivableAgingForm>();
        // Space toggles the brought-forward box, which hides the to-month. Emptying that box
        // afterwards must not stop the print.
        QTest::keyClick(child<QWidget>(f, QStringLiteral("schk前期未收")), Qt::Key_Space);
        QVERIFY(child<QWidget>(f, QStringLiteral("txt年月_末"))->isHidden());
        typeInto(f, QStringLiteral("txt年月_末"), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports[0].pages;
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt應收帳齡分析_前期未收"));
        // Per customer, C1 brings forward 600 and C2 nothing. In 11402 they received 200 and 300.
        // The two rows give a count of 2.
        QCOMPARE(printedAll(pages, QStringLiteral("txt前期未收")), (QStringList{"600", "0"}));
        QCOMPARE(printedAll(pages, QStringLiteral("txt已收金額")), (QStringList{"200", "300"}));
        QCOMPARE(printedAll(pages, QStringLiteral("txt筆數")), QStringList{"2"});
        QCOMPARE(pages.textOf(0, QStringLiteral("txt請款年月")), QStringLiteral("114/02"));
    }

    // Received cheques: by due date a cheque due outside the range is left out; the bank text
    // matches literally.
    void receivedCheques()
    {
        TempDatabase db;
        ledger(db);
        // Every receipt belongs to C1 and differs in date, due date, bank and cheque amount.
        auto receipt = [&](const QString& no, const QString& date, const QString& due, const QString& bank, int cheque) {
            insertRow(db, QStringLiteral("收款銷帳資料"),
                      {{QStringLiteral("銷帳單號"), no}, {QStringLiteral("客戶代號"), QStringLiteral("C1")},
                       {QStringLiteral("日期"), date}, {QStringLiteral("到期日"), due},
                       {QStringLiteral("入帳銀行"), bank}, {QStringLiteral("支票金額"), cheque}});
        };
        receipt(QStringLiteral("1140301001"), QStringLiteral("1140305"), QStringLiteral("1140505"), QStringLiteral("O'Bank"), 100);
        receipt(QStringLiteral("1140301002"), QStringLiteral("1140306"), QStringLiteral("1140320"), QStringLiteral("台灣銀行"), 200);
        receipt(QStringLiteral("1140301003"), QStringLiteral("1140307"), QStringLiteral("1140321"), QStringLiteral("OBank"), 0);
        insertRow(db, QStringLiteral("收款銷帳明細"), {{QStringLiteral("銷帳單號"), QStringLiteral("1140301002")}, {QStringLiteral("序"), 1},
                                                 {QStringLiteral("請款年月"), QStringLiteral("11402")}, {QStringLiteral("本次沖帳"), 200}});
        auto list = [&](bool byDue, const QString& bank) {
            PrintDateFrom = QStringLiteral("1140301");
            PrintDateTo = QStringLiteral("1140331");
            PrintRangeFrom = bank;
            QVariantList params;
            // chequeListSql returns the SQL and fills params to go with it; both are passed
            // together to select.
            const QString sql = receivables::chequeListSql(receivables::ChequeSide::Received, byDue, params);
            const Rows rows = db.select(sql, params);
            QStringList out;
            for (int r = 0; r < rows.recordCount(); ++r)
                out << rows.text(0, r) + u' ' + rows.text(rows.fieldCount() - 1, r);
            return out;
        };
        // By date, 001 and 002 fall in March. 003 has a cheque amount of 0 and is absent. The last
        // column is the billing month from 收款銷帳明細, empty for 001 because it has no detail row.
        QCOMPARE(list(false, QString()), (QStringList{"1140301001 ", "1140301002 11402"}));
        // By due date, 001 drops out because it is due in May.
        QCOMPARE(list(true, QString()), QStringList{"1140301002 11402"});
        // The bank text containing an apostrophe finds exactly 001.
        QCOMPARE(list(false, QStringLiteral("O'Bank")), QStringList{"1140301001 "});
    }

    // A database of the version before gains the aging views and work tables of both sides.
    void upgradeBringsTheAgingTables()
    {
        // Drops the six views and both work tables, then sets version 17. Exactly two version-18
        // steps, one from each of the receivables and payables sources, must bring back all eight
        // objects.
        TempDatabase db;
        const QStringList objects{"應收帳齡分析_前期未收", "應收帳齡分析", "應付帳齡分析_前期未付", "每月付款", "應付帳款核對單",
                                  "應付帳齡分析"};
        for (const QString& view : objects)
            db.exec(QStringLiteral("DROP VIEW %1").arg(view));
        db.exec(QStringLiteral("DROP TABLE 應收帳齡分析_暫存"));
        db.exec(QStringLiteral("DROP TABLE 應付帳齡分析_暫存"));
        db.exec(QStringLiteral("PRAGMA user_version = 17"));
        std::vector<UpgradeStep> ours;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.version == 18 && (s.source.contains(QStringLiteral("10_receivables")) || s.source.contains(QStringLiteral("11b_payables"))))
                ours.push_back(s);
        QCOMPARE(ours.size(), size_t(2));
        UpgradeStepsOverride steps(ours);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 18);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('應收帳齡分析_暫存', "
                                          "'應付帳齡分析_暫存', '應收帳齡分析', '應收帳齡分析_前期未收', '應付帳齡分析', "
                                          "'應付帳齡分析_前期未付', '每月付款', '應付帳款核對單')")).toInt(), 8);
        // With the objects back, the brought-forward query must give the same C1 figures as on a
        // new database.
        ledger(db);
        QCOMPARE(forward(QStringLiteral("11402"), QStringLiteral("C1"), QStringLiteral("C1")),
                 QStringList{"C1 600 500 300 900"});
    }
};

QTEST_MAIN(TestAging)
#include "tst_aging.moc"
