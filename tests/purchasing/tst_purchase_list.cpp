// The purchase list: the current month by default, the vendor and buyer texts, the order by date or
// by vendor, an order's heading fields on its first line only, the count, and the date checks.
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/Schema.h"
#include "platform/report/PageModel.h"
#include "purchasing/PurchaseList.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"
#include "PurchaseTesting.h"

#include <QtTest>

using namespace platform;
using namespace testing;
using namespace purchase_testing;
using purchasing::PurchaseListForm;

namespace {

// Seeds the company name and three orders: 099020010 in February with the three lines, 099030001
// in March with the same three, and 099030002 in March with the first of them. That makes seven
// lines in all. The UPDATE moves 099030001 to vendor V002 and clears its buyer, so the vendor and
// buyer rows can tell the two March orders apart.
void orders(TempDatabase& db)
{
    insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷有限公司")}});
    // Each tuple gives a material code, a quantity and two further figures. The quantities 1200,
    // 2.5 and 1 are the ones the unfiltered run expects printed as "1,200", "2.5" and "1".
    const QList<std::tuple<QString, QString, QString, QString>> three = {
        {QStringLiteral("M01"), QStringLiteral("1200"), QStringLiteral("1"), QStringLiteral("1200")},
        {QStringLiteral("M02"), QStringLiteral("2.5"), QStringLiteral("1"), QStringLiteral("3")},
        {QStringLiteral("M01"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}};
    insertOrder(db, QStringLiteral("099020010"), QStringLiteral("0990228"), QString(""), three); // last month
    insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QString(""), three);
    insertOrder(db, QStringLiteral("099030002"), QStringLiteral("0990305"), QString(""), {three[0]});
    db.exec(QStringLiteral("UPDATE 採購資料 SET 廠商代號 = 'V002', 採購人員代號 = '', 採購人員 = '' WHERE 採購單號 = '099030001'"));
}

// Joins the texts of one control over every page in page order, so lines spread across pages
// compare as one list. A report with no pages gives an empty list.
QStringList printedAll(const PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

} // namespace

class TestPurchaseList : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each data row.
    void cleanup() { resetProgram(); }

    // Each row gives the vendor and buyer text to type, the index of the sort option, the order
    // numbers expected (one per order) and the material codes expected (one per line). Sorted by
    // vendor, 099030002 comes before 099030001, whose vendor was moved to V002.
    void list_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("by date") << QString() << QString() << 0 << QStringList{"099030001", "099030002"}
                                 << QStringList{"M01", "M02", "M01", "M01"};
        QTest::newRow("by vendor") << QString() << QString() << 1 << QStringList{"099030002", "099030001"}
                                   << QStringList{"M01", "M01", "M02", "M01"};
        QTest::newRow("vendor's short name") << QStringLiteral("永豐") << QString() << 0 << QStringList{"099030001"}
                                             << QStringList{"M01", "M02", "M01"};
        QTest::newRow("buyer's code") << QString() << QStringLiteral("s0") << 0 << QStringList{"099030002"}
                                      << QStringList{"M01"};
    }
    void list()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, buyer);
        QFETCH(int, order);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, codes);
        // With the clock fixed, the form's default range is 0990301 to 0990331, which leaves out
        // the February order 099020010.
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        orders(db);
        DialogScript script;
        auto* f = openForm<PurchaseListForm>();
        QCOMPARE(text(f, QStringLiteral("txt日期_起")), QStringLiteral("0990301"));
        QCOMPARE(text(f, QStringLiteral("txt日期_末")), QStringLiteral("0990331"));
        typeInto(f, QStringLiteral("txt廠商代號"), vendor);
        typeInto(f, QStringLiteral("txt員工"), buyer);
        // The order column picks sopt排序0 or sopt排序1.
        click(f, QStringLiteral("sopt排序%1").arg(order));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt採購明細表"));
        const PageModel& pages = *script.reports[0].pages;
        QCOMPARE(printedAll(pages, QStringLiteral("txt採購單號")), numbers); // first lines only
        // Material codes appear on every line. For "by date" that gives the three codes of
        // 099030001 followed by the one of 099030002.
        QCOMPARE(printedAll(pages, QStringLiteral("txt物料代號")), codes);
        // The count is printed once for the whole report and equals the number of lines, for
        // example 4 for the unfiltered March orders.
        QCOMPARE(printedAll(pages, QStringLiteral("txt筆數")), QStringList{QString::number(codes.size())});
        QCOMPARE(pages.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("測試印刷有限公司"));
        // The end date 0990331 is printed in the short form 99/03/31.
        QCOMPARE(pages.textOf(0, QStringLiteral("txt日期_末")), QStringLiteral("99/03/31"));
        const QStringList dates = printedAll(pages, QStringLiteral("txt採購日期"));
        // Like the order number, the date is printed on an order's first line only.
        QCOMPARE(dates.size(), numbers.size());
        QVERIFY(dates.contains(QStringLiteral("03/01")) || dates.contains(QStringLiteral("03/05")));
        // Only the unfiltered run by date has a fixed sequence of quantities and vendor short
        // names to check. The vendor names follow the orders, 099030001 first.
        if (order == 0 && vendor.isEmpty() && buyer.isEmpty()) {
            // Quantities get thousands separators and keep their decimals: 1200 prints as "1,200"
            // and 2.5 as "2.5".
            QCOMPARE(printedAll(pages, QStringLiteral("txt數量")), (QStringList{"1,200", "2.5", "1", "1,200"}));
            QCOMPARE(printedAll(pages, QStringLiteral("txt廠商簡稱")), (QStringList{"永豐油墨", "大華紙業"}));
        }
    }

    void datesChecked()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        orders(db);
        DialogScript script;
        auto* f = openForm<PurchaseListForm>();
        // 0990230 names a day February does not have. The preview stops with an error and puts the
        // focus back on the end field, and no report is made.
        typeInto(f, QStringLiteral("txt日期_末"), QStringLiteral("0990230"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「採購日期」輸入錯誤!"));
        QCOMPARE(focused(), child<QWidget>(f, QStringLiteral("txt日期_末")));
        // An empty end lists everything from the start on and prints as 999/99/99.
        typeInto(f, QStringLiteral("txt日期_起"), QStringLiteral("0990401"));
        typeInto(f, QStringLiteral("txt日期_末"), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        // Every order is dated before 0990401, so nothing is found and again no report is made.
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        typeInto(f, QStringLiteral("txt日期_起"), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        // Only this third attempt produces a report. With both bounds empty, all seven lines are
        // counted, including the February order's.
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(printedAll(*script.reports[0].pages, QStringLiteral("txt筆數")), QStringList{"7"});
        QCOMPARE(script.reports[0].pages->textOf(0, QStringLiteral("txt日期_末")), QStringLiteral("999/99/99"));
    }

    // A database of the version before brings the views of the printout and the list.
    void upgradeBringsTheViews()
    {
        TempDatabase db;
        // Exactly one upgrade step from the purchasing source must target version 9, and only that
        // step is run below.
        std::vector<UpgradeStep> ours;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("09_purchasing")) && s.version == 9)
                ours.push_back(s);
        QCOMPARE(ours.size(), size_t(1));
        // Dropping both views and setting user_version back to 8 makes the fresh database look
        // like one of the previous version.
        db.exec(QStringLiteral("DROP VIEW 採購單"));
        db.exec(QStringLiteral("DROP VIEW 採購明細表"));
        db.exec(QStringLiteral("PRAGMA user_version = 8"));
        UpgradeStepsOverride steps(ours);
        // upgradeDatabase must return a non-empty result here.
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        seed(db);
        orders(db);
        // The 筆數 values of the list view add up to the seven lines seeded by orders(). The order
        // view must expose 23 columns.
        QCOMPARE(db.scalar(QStringLiteral("SELECT SUM(筆數) FROM 採購明細表")).toInt(), 7);
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM 採購單")).fieldCount(), 23);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 9);
    }
};

QTEST_MAIN(TestPurchaseList)
#include "tst_purchase_list.moc"
