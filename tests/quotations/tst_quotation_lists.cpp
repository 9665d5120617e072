// The lists of closed and open quotations (frm報價明細表 / rpt報價明細表): which quotations each
// list takes (成交 "Y"; "N", empty or Null), the date and customer ranges, the heading, the lines,
// the count and the sum; a customer box that names no customer is refused.
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/report/PageModel.h"
#include "quotations/QuotationListForm.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace platform;
using namespace testing;

namespace {

const QDate kToday(2010, 3, 15); // ROC 099, March

// Seeds three customers, one company name and seven quotations. Six are dated in March 099 and one
// in April. One quotation names C999, which has no row in 客戶資料; the closed-list row expects
// 099030001 and 099030006 summing to 3,500, so the list leaves out 099030005 and its 7000.
void seed(TempDatabase& db)
{
    db.exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱) VALUES ('C001', '大同'), ('C002', '永豐'), ('C003', '新光')"));
    db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('凱斯印刷')"));
    // 成交 is a QVariant so the fourth row can bind a real SQL Null, kept apart from the empty
    // string of the third row; the open list must take both.
    const struct {
        const char* no;
        const char* date;
        const char* customer;
        QVariant deal;
        int total;
    } rows[] = {
        {"099030001", "0990301", "C001", "Y", 1000},  {"099030002", "0990310", "C002", "N", 200},
        {"099030003", "0990311", "C002", "", 300},    {"099030004", "0990312", "C003", QVariant(), 400},
        {"099040001", "0990401", "C001", "Y", 5000},  {"099030005", "0990313", "C999", "Y", 7000},
        {"099030006", "0990314", "C003", "Y", 2500},
    };
    // Every row gets the same 印件名稱, 數量 1200 and 成交單價 1.25. The checks on the first printed line
    // ("1,200", "1.25") therefore hold whichever quotation a data row lists first.
    for (const auto& r : rows)
        db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號, 報價日期, 客戶代號, 成交, 印件名稱, 數量, 成交單價, 成交總價, 聯絡電話) "
                               "VALUES (?, ?, ?, ?, '名片', 1200, 1.25, ?, '02-1')"),
                {QString::fromUtf8(r.no), QString::fromUtf8(r.date), QString::fromUtf8(r.customer), r.deal, r.total});
}

// menuForm(item) gives a callable that builds the form; it is then shown the way the menu shows
// it. The tests read the form's default boxes straight after this call.
Form* openList(const QString& item)
{
    auto* f = menuForm(item)();
    showAsMenuDoes(f);
    return f;
}

} // namespace

class TestQuotationLists : public QObject {
    Q_OBJECT
private slots:
    // Registers the menu forms once for the whole test case, because openList looks each form up
    // by its menu item. cleanup runs after every test function and data row.
    void initTestCase() { InstallMenuForms(); }
    void cleanup() { resetProgram(); }

    void closedAndOpenLists_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("customerTo"); // typed into the upper customer box ("" keeps the default)
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("sum");
        // Closed list in March: 099030001 (1000) and 099030006 (2500) give 3,500. The April
        // quotation falls outside the default range, and 099030005 is left out.
        QTest::newRow("closed") << "img已成交明細表1" << "已成交明細表" << "" << QStringList{"099030001", "099030006"} << "3,500";
        // Open list in March: 200 ("N") + 300 ("") + 400 (Null) = 900, so all three non-"Y" forms
        // of 成交 count as open.
        QTest::newRow("open") << "img未成交明細表1" << "未成交明細表" << "" << QStringList{"099030002", "099030003", "099030004"}
                              << "900";
        // With 永豐 as the upper customer bound, C003's 099030004 drops out. 200 + 300 = 500
        // remains.
        QTest::newRow("open, customers to 永豐") << "img未成交明細表1" << "未成交明細表" << "永豐"
                                                 << QStringList{"099030002", "099030003"} << "500";
    }
    void closedAndOpenLists()
    {
        QFETCH(QString, item);
        QFETCH(QString, kind);
        QFETCH(QString, customerTo);
        QFETCH(QStringList, numbers);
        QFETCH(QString, sum);
        // The clock is pinned before the form opens, because the form's default date range is
        // taken from it.
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // Created before the form opens; the test later reads the printed reports and the shown
        // messages from it.
        DialogScript script;
        Form* f = openList(item);
        QCOMPARE(f->windowTitle(), kind);
        // The defaults span the whole month of kToday: from 0990301 to 0990331.
        QCOMPARE(text(f, QStringLiteral("txt報價日期_起")), QStringLiteral("0990301"));
        QCOMPARE(text(f, QStringLiteral("txt報價日期_末")), QStringLiteral("0990331"));
        if (!customerTo.isEmpty())
            typeInto(f, QStringLiteral("txt客戶代號1"), customerTo);
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports.last().pages;
        QCOMPARE(pages.textOf(0, QStringLiteral("lbl報表")), kind);
        QCOMPARE(pages.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("凱斯印刷"));
        // The heading shows the stored 0990301 as 99/03/01.
        QCOMPARE(pages.textOf(0, QStringLiteral("txt報價日期_起")), QStringLiteral("99/03/01"));
        QCOMPARE(pages.textsOf(0, QStringLiteral("txt報價單號")), numbers);
        // Each printed line date is "03/" plus the last two characters of the stored date.
        // SQLite's substr is 1-based, so substr('0990301', 6) is "01", giving "03/01" for the
        // closed list's first quotation.
        QCOMPARE(pages.textsOf(0, QStringLiteral("txt報價日期")).first(),
                 QStringLiteral("03/") + db.scalar(QStringLiteral("SELECT substr(報價日期, 6) FROM 報價作業 WHERE 報價單號 = ?"),
                                                   {numbers.first()}).toString());
        QCOMPARE(pages.textsOf(0, QStringLiteral("txt數量")).first(), QStringLiteral("1,200"));
        QCOMPARE(pages.textsOf(0, QStringLiteral("txt成交單價")).first(), QStringLiteral("1.25"));
        QCOMPARE(pages.textOf(0, QStringLiteral("txt筆數")), QString::number(numbers.size()));
        // Field1 holds the sum, printed with a thousands separator, as in 3,500.
        QCOMPARE(pages.textOf(0, QStringLiteral("Field1")), sum);
        // Once printing is done, the customer name typed into the box has been replaced by that
        // customer's code.
        if (customerTo == u"永豐")
            QCOMPARE(text(f, QStringLiteral("txt客戶代號1")), QStringLiteral("C002")); // the name became its code
    }

    void customerBoxNamingNoCustomerIsRefused()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        Form* f = openList(QStringLiteral("img已成交明細表1"));
        typeInto(f, QStringLiteral("txt客戶代號1"), QStringLiteral("無此客戶"));
        // This uses the plain print button rather than preview; the refusal happens before any
        // report is made.
        click(f, QStringLiteral("ssc列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|結束「客戶」無此客戶資料!"));
        QVERIFY(script.reports.isEmpty());
        QCOMPARE(text(f, QStringLiteral("txt客戶代號1")), QStringLiteral("無此客戶")); // kept for correction
        // A date range without quotations finds nothing.
        typeInto(f, QStringLiteral("txt客戶代號1"), QStringLiteral("C003"));
        // C003's quotations in March are dated 0990312 and 0990314. Starting the range at 0990320
        // leaves nothing for the closed list.
        typeInto(f, QStringLiteral("txt報價日期_起"), QStringLiteral("0990320"));
        click(f, QStringLiteral("ssc列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        QVERIFY(script.reports.isEmpty());
    }

    // A month's list reads that month's quotations: years of others beside them add nothing to
    // what the engine does to read it.
    void aMonthReadsItsOwnQuotations()
    {
        // Here the shared print settings are set directly rather than through the form. A range
        // from an empty string to ten 'z' characters takes every customer code in the seed.
        TempDatabase db;
        seed(db);
        PrintDateFrom = QStringLiteral("0990301");
        PrintDateTo = QStringLiteral("0990331");
        PrintRangeFrom = QString();
        PrintRangeTo = QString(10, u'z');
        QuotationListKind = QStringLiteral("已成交明細表");
        auto steps = [] { return readingSteps(quotations::QuotationList()); };
        const qint64 alone = steps();
        QVERIFY(alone > 0);
        // Adds 300 closed quotations numbered 098000001 to 098000300, with arg padding i to six
        // digits. All are dated 0980615, outside the March 099 range, and they alternate between
        // C001 (odd i) and C002. The step count must stay exactly what it was before these rows.
        for (int i = 1; i <= 300; ++i)
            db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號, 報價日期, 客戶代號, 成交) VALUES (?, ?, ?, 'Y')"),
                    {QStringLiteral("098%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("0980615"),
                     i % 2 ? QStringLiteral("C001") : QStringLiteral("C002")});
        QCOMPARE(steps(), alone);
    }
};

QTEST_MAIN(TestQuotationLists)
#include "tst_quotation_lists.moc"
