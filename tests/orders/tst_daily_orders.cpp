// The daily order list: its defaults, the lines of the orders in range with the order's fields on
// its first line only, the count of orders and the sum of the amounts, the heading's range, and an
// empty result.
#include "OrderTesting.h"

#include "orders/DailyOrders.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/Formats.h"
#include "platform/report/PageModel.h"

using namespace platform;
using namespace testing;
using namespace ordertesting;

class TestDailyOrders : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void twoOrdersOfThreeLines()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 20));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        addCustomer(db, QStringLiteral("C2"), QStringLiteral("乙公司"), QStringLiteral("5"), QString());
        db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('大業印刷')"));
        addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990306"),
                 {QStringLiteral("A|0.1|1000|1000"), QStringLiteral("B|0.2|2000|2000"), QStringLiteral("C|3|1500.5|4502")},
                 {{QStringLiteral("客戶代號"), QStringLiteral("C2")}});
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990305"),
                 {QStringLiteral("D|1|100|100"), QStringLiteral("E|2|100|200"), QStringLiteral("F|3|100|300")});
        addOrder(db, QStringLiteral("099020001"), QStringLiteral("0990215"), {QStringLiteral("G|1|5|5")});
        db.exec(QStringLiteral("UPDATE 明細作業 SET 品名 = 規格 || '品'"));
        // 請款明細 keeps quantities exact for whoever sums them: 0.1 + 0.2 is 0.3.
        QCOMPARE(textOf(db.scalar(QStringLiteral("SELECT dsum(數量) FROM 請款明細 WHERE 訂單單號 = '099030002' AND 序 < 3"))),
                 QStringLiteral("0.3"));
        DialogScript script;
        auto* f = openForm<orders::DailyOrdersForm>();
        QCOMPARE(text(f, QStringLiteral("txt日期_起")), QStringLiteral("0990301"));
        QCOMPARE(text(f, QStringLiteral("txt日期_末")), QStringLiteral("0990331"));
        QCOMPARE(text(f, QStringLiteral("txt單號_起")), QString());
        QCOMPARE(text(f, QStringLiteral("txt單號_末")), QStringLiteral("zzzzzzzzz"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號0")), QStringLiteral("C1"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號1")), QStringLiteral("C2"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt每日訂單明細表"));
        const auto pages = script.reports[0].pages;
        QCOMPARE(pages->textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("大業印刷"));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt日期_起")), QStringLiteral("99/03/01"));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt筆數")), QStringLiteral("2"));
        QCOMPARE(pages->textOf(0, QStringLiteral("Field5")), QStringLiteral("8,102"));
        // Date, then number, then line order; the order's fields on its first line only.
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt品名")),
                 (QStringList{"D品", "E品", "F品", "A品", "B品", "C品"}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt訂單單號")), (QStringList{"099030001", "099030002"}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt訂單日期")), (QStringList{"03/05", "03/06"}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt客戶簡稱")), (QStringList{"甲公司", "乙公司"}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt數量")).mid(3, 2), (QStringList{"0.1", "0.2"}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt單價")).last(), QStringLiteral("1,500.5"));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt金額")).last(), QStringLiteral("4,502"));
        QCOMPARE(pages->textsOf(0, QStringLiteral("Line2")).size(), 0); // rules carry no text ...
        QCOMPARE(pages->itemsOf(0, QStringLiteral("Line2")).size(), size_t(2)); // ... one after each order

        // An empty end date reads as the widest; an order-number range matching nothing prints nothing.
        typeInto(f, QStringLiteral("txt日期_末"), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.last().pages->textOf(0, QStringLiteral("txt日期_末")), QStringLiteral("999/99/99"));
        typeInto(f, QStringLiteral("txt單號_起"), QStringLiteral("A'B"));
        typeInto(f, QStringLiteral("txt單號_末"), QStringLiteral("A'C"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 2);
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
    }

    // A day's list reads that day's orders: a year of other days' orders beside them adds nothing
    // to what the engine does to read it (the ranges of numbers and customers left wide).
    void aDayReadsItsOwnOrders()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990305"), {QStringLiteral("D|1|100|100"), QStringLiteral("E|2|100|200")});
        addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990305"), {QStringLiteral("F|3|100|300")});
        PrintDateFrom = PrintDateTo = QStringLiteral("0990305");
        PrintRange2From = PrintRangeFrom = QString();
        PrintRange2To = PrintRangeTo = QString(10, u'z');
        auto steps = [] { return readingSteps(orders::DailyOrdersReport()); };
        const qint64 alone = steps();
        QVERIFY(alone > 0);
        for (int d = 1; d <= 300; ++d)
            addOrder(db, QStringLiteral("098%1").arg(d, 6, 10, QLatin1Char('0')),
                     testing::dateInYear(QStringLiteral("098"), d),
                     {QStringLiteral("G|1|5|5"), QStringLiteral("H|1|5|5")});
        QCOMPARE(steps(), alone);
    }
};

QTEST_MAIN(TestDailyOrders)
#include "tst_daily_orders.moc"
