// The invoice lists by customer and by number: which invoices each list takes (live only by
// customer, voided ones marked "Y" by number, none whose customer is gone), the ranges and their
// widening, typed dates brought to the stored form, the count and the sums (of live invoices only).
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "invoicing/InvoiceLists.h"
#include "platform/Clock.h"
#include "platform/report/PageModel.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

using namespace platform;
using namespace testing;

namespace {

const QDate kToday(2010, 3, 15); // ROC 099, March

void seed(TempDatabase& db)
{
    db.exec("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱) VALUES ('C001', '大同'), ('C002', '永豐')");
    db.exec("INSERT INTO 公司基本資料 (公司名稱) VALUES ('凱斯印刷')");
    const struct {
        const char* no;
        const char* date;
        const char* customer;
        const char* voided;
        int sum;
    } rows[] = {
        {"AB00000003", "099-03-02", "C002", "N", 1000}, {"AB00000001", "099-03-05", "C001", "N", 200},
        {"AB00000002", "099-03-06", "C001", "Y", 300},  {"AB00000004", "099-03-07", "C999", "N", 7000}, // customer gone
        {"AB00000005", "099-04-01", "C001", "N", 40},
    };
    for (const auto& r : rows)
        db.exec("INSERT INTO 發票列印作業 (發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 課稅別, 作廢, 合計, 稅額, 總計) "
                "VALUES (?, ?, '09:00', '0990304', ?, '應稅', ?, ?, ? * 0.05, ? * 1.05)",
                {r.no, r.date, r.customer, r.voided, r.sum, r.sum, r.sum});
}

Form* openList(const QString& item)
{
    auto* f = menuForm(item)();
    showAsMenuDoes(f);
    return f;
}

} // namespace

class TestInvoiceLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallMenuForms(); }
    void cleanup() { resetProgram(); }

    void lists_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dateTo"); // typed into the upper date box ("-" keeps the default)
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("voided"); // the 作廢 texts printed (live ones print nothing by number)
        QTest::addColumn<QStringList>("sums"); // count, 合計, 稅額, 總計
        QTest::newRow("by customer") << "img依客戶排發票明細1" << "依客戶排發票明細表" << "-"
                                     << QStringList{"AB00000001", "AB00000003"} << QStringList{"N", "N"}
                                     << QStringList{"2", "1,200", "60", "1,260"};
        QTest::newRow("by number") << "img依單號排發票明細1" << "依單號排發票明細表" << "-"
                                   << QStringList{"AB00000003", "AB00000001", "AB00000002"} << QStringList{"Y"}
                                   << QStringList{"3", "1,200", "60", "1,260"}; // the voided one listed, not summed
        QTest::newRow("by number, empty upper date") << "img依單號排發票明細1" << "依單號排發票明細表" << ""
                                                     << QStringList{"AB00000003", "AB00000001", "AB00000002", "AB00000005"}
                                                     << QStringList{"Y"} << QStringList{"4", "1,240", "62", "1,302"};
        QTest::newRow("by customer, a date typed without dashes") << "img依客戶排發票明細1" << "依客戶排發票明細表" << "990305"
                                                                  << QStringList{"AB00000001", "AB00000003"} << QStringList{"N", "N"}
                                                                  << QStringList{"2", "1,200", "60", "1,260"};
    }
    void lists()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, dateTo);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, voided);
        QFETCH(QStringList, sums);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        Form* f = openList(item);
        QCOMPARE(text(f, "txt建檔日期_起"), QStringLiteral("099-03-01"));
        QCOMPARE(text(f, "txt建檔日期_末"), QStringLiteral("099-03-31"));
        if (dateTo != u"-")
            typeInto(f, "txt建檔日期_末", dateTo);
        click(f, "ssc預覽列印");
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports.last().pages;
        QCOMPARE(pages.textOf(0, "Label1"), title);
        QCOMPARE(pages.textOf(0, "txt公司名稱"), QStringLiteral("凱斯印刷"));
        QCOMPARE(pages.textOf(0, "txt日期1"), QStringLiteral("099-03-01"));
        QCOMPARE(pages.textOf(0, "txt日期2"), dateTo.isEmpty() ? QString(10, u'9') : text(f, "txt建檔日期_末"));
        QCOMPARE(pages.textsOf(0, "txt發票號碼"), numbers);
        QCOMPARE(pages.textsOf(0, "txt作廢"), voided);
        QCOMPARE(pages.textOf(0, "txt筆數"), sums[0]);
        QCOMPARE(pages.textOf(0, "Field1"), sums[1]);
        QCOMPARE(pages.textOf(0, "Field2"), sums[2]);
        QCOMPARE(pages.textOf(0, "Field3"), sums[3]);
        if (dateTo == u"990305")
            QCOMPARE(text(f, "txt建檔日期_末"), QStringLiteral("099-03-05")); // compared in the stored form
    }

    void customerRangeAndRefusals()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        Form* f = openList("img依客戶排發票明細1");
        QCOMPARE(text(f, "txt客戶代號0"), QStringLiteral("C001"));
        QCOMPARE(text(f, "txt客戶代號1"), QStringLiteral("C002"));
        // A short name becomes its code; the range then holds one customer.
        typeInto(f, "txt客戶代號0", "永豐");
        click(f, "ssc列印");
        QCOMPARE(text(f, "txt客戶代號0"), QStringLiteral("C002"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports.last().pages->textsOf(0, "txt發票號碼"), QStringList{"AB00000003"});
        QCOMPARE(script.reports.last().pages->textsOf(0, "txt客戶簡稱"), QStringList{"永豐"});
        // A date that is no day is refused before anything is read.
        typeInto(f, "txt建檔日期_起", "099-02-30");
        click(f, "ssc列印");
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「建檔日期」日期輸入錯誤!"));
        QCOMPARE(script.reports.size(), 1);
        // Nothing in the range.
        typeInto(f, "txt建檔日期_起", "0990320");
        click(f, "ssc列印");
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        QCOMPARE(script.reports.size(), 1);
    }

    void normalDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normal");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("seven digits") << "0990315" << "099-03-15";
        QTest::newRow("six digits") << "990315" << "099-03-15";
        QTest::newRow("short parts") << "99-3-5" << "099-03-05";
        QTest::newRow("slashes") << "100/12/31" << "100-12-31";
        QTest::newRow("no day") << "099-02-30" << QString();
        QTest::newRow("letters") << "abc" << QString();
    }
    void normalDates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, normal);
        const QString got = invoicing::NormalInvoiceDate(typed);
        QCOMPARE(got, normal);
        QCOMPARE(got.isNull(), normal.isNull());
    }

    // Both lists close by "回前畫面" at the foot and "離　　開" on the toolbar; the daily order list
    // keeps the criteria forms' own "離　　開" and "離開".
    void closingCaptions_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("toolbarExit");
        QTest::newRow("by customer") << "img依客戶排發票明細1" << "回前畫面" << "離　　開";
        QTest::newRow("by number") << "img依單號排發票明細1" << "回前畫面" << "離　　開";
        QTest::newRow("daily orders") << "img每日訂單明細1" << "離　　開" << "離開";
    }
    void closingCaptions()
    {
        QFETCH(QString, item);
        QFETCH(QString, button);
        QFETCH(QString, toolbarExit);
        TempDatabase db;
        DialogScript script;
        Form* f = openList(item);
        QCOMPARE(child<QPushButton>(f, QStringLiteral("ssc回前畫面_列印"))->text(), button);
        auto* exit = f->findChild<QAction*>(QStringLiteral("exit"));
        QVERIFY(exit);
        QCOMPARE(exit->text().trimmed(), toolbarExit);
    }

    // A month's list reads that month's invoices: years of others beside them add nothing to what
    // the engine does to read it (the customer or number range left wide).
    void aMonthReadsItsOwnInvoices_data()
    {
        QTest::addColumn<bool>("byCustomer");
        QTest::newRow("by customer") << true;
        QTest::newRow("by number") << false;
    }
    void aMonthReadsItsOwnInvoices()
    {
        QFETCH(bool, byCustomer);
        TempDatabase db;
        seed(db);
        PrintDateFrom = QStringLiteral("099-03-01");
        PrintDateTo = QStringLiteral("099-03-31");
        PrintRangeFrom = QString();
        PrintRangeTo = QString(10, u'z');
        auto steps = [byCustomer] {
            return readingSteps(invoicing::InvoiceList(byCustomer ? invoicing::InvoiceList::Kind::ByCustomer
                                                                  : invoicing::InvoiceList::Kind::ByNumber));
        };
        const qint64 alone = steps();
        QVERIFY(alone > 0);
        for (int i = 1; i <= 300; ++i)
            db.exec("INSERT INTO 發票列印作業 (發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 課稅別, 作廢, 合計, 稅額, 總計) "
                    "VALUES (?, '098-06-15', '09:00', '0980506', ?, '應稅', 'N', 10, 1, 11)",
                    {QStringLiteral("AA%1").arg(i, 8, 10, QLatin1Char('0')), i % 2 ? QStringLiteral("C001") : QStringLiteral("C002")});
        QCOMPARE(steps(), alone);
    }
};

QTEST_MAIN(TestInvoiceLists)
#include "tst_invoice_lists.moc"
