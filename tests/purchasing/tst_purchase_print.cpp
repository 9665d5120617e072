// The printed purchase order: five lines a page (blank lines fill the last page of an order), the
// totals on an order's last page and "接 下 頁" before, the vendor's full name, the variant without
// prices, the paper choice, and print rows kept apart from another program's.
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/report/PageModel.h"
#include "purchasing/PurchaseForm.h"
#include "purchasing/PurchaseOrderReport.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"
#include "PurchaseTesting.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

#include <latch>
#include <thread>

using namespace platform;
using namespace testing;
using namespace purchase_testing;
using purchasing::PurchaseForm;

namespace {

using Line = std::tuple<QString, QString, QString, QString>;

// Builds n lines of material M01, where line i has quantity i*1000, unit price 12.125 and amount
// i*12125. The first line is therefore 1000 × 12.125 = 12125.
QList<Line> lines(int n)
{
    QList<Line> l;
    for (int i = 1; i <= n; ++i)
        l << Line{QStringLiteral("M01"), QString::number(i * 1000), QStringLiteral("12.125"), QString::number(i * 12125)};
    return l;
}

// Seeds the company name and phone and two orders. 099030001 is dated 0990301 with three lines and
// 0990310 as its fourth value, which prints as fld帳款確認. 099030002 is dated 0990302 with six lines
// and that value empty.
void orders(TempDatabase& db)
{
    insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷有限公司")},
                                                  {QStringLiteral("電話"), QStringLiteral("02-5555")}});
    insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QStringLiteral("0990310"), lines(3));
    insertOrder(db, QStringLiteral("099030002"), QStringLiteral("0990302"), QString(""), lines(6));
    // With no WHERE, every order gets the same totals, 1234 + 62 = 1296, so each order's last page
    // should show "1,296".
    db.exec(QStringLiteral("UPDATE 採購資料 SET 合計 = 1234, 稅額 = 62, 總計 = 1296"));
}

// The print panel with the order shown last (099030002) as 列印單筆.
PurchaseForm* printPanel()
{
    auto* f = openForm<PurchaseForm>();
    f->button(QStringLiteral("edit"))->trigger();
    press(f, Qt::Key_F4);
    return f;
}

// Clicks the preview and, if no new report was recorded, aborts the whole test with the dialog
// texts. A refused print thus shows its message rather than failing on a missing report. Returns
// the pages of the newest report.
const PageModel& preview(PurchaseForm* f, DialogScript& script)
{
    const int before = script.reports.size();
    click(f, QStringLiteral("ssc預覽列印"));
    if (script.reports.size() != before + 1)
        qFatal("no report: %s", qPrintable(messageTexts(script).join(u'\n')));
    return *script.reports.back().pages;
}

} // namespace

class TestPurchasePrint : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void pagesOfFiveLines()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        orders(db);
        DialogScript script;
        auto* f = printPanel();
        // The range starts at the order shown, and its end defaults to a run of nine z's.
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("099030002"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QStringLiteral("zzzzzzzzz"));

        // 列印單筆: the six lines of the order shown take two pages.
        const PageModel& single = preview(f, script);
        QCOMPARE(script.reports.back().name, QStringLiteral("rpt採購單_xp"));
        QCOMPARE(single.pageCount(), 2);
        QCOMPARE(single.textsOf(0, QStringLiteral("fld序號")), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(single.textsOf(1, QStringLiteral("fld序號")), QStringList{"6"});
        // Pages before an order's last one hide 合計 and 稅額 behind asterisks and put the
        // continuation mark where 總計 goes.
        QCOMPARE(single.textOf(0, QStringLiteral("fld合計")), QStringLiteral("********"));
        QCOMPARE(single.textOf(0, QStringLiteral("fld稅額")), QStringLiteral("********"));
        QCOMPARE(single.textOf(0, QStringLiteral("fld總計")), QStringLiteral("接 下 頁"));
        QCOMPARE(single.textOf(1, QStringLiteral("fld總計")), QStringLiteral("1,296"));
        QCOMPARE(single.textOf(1, QStringLiteral("fld採購單號")), QStringLiteral("099030002"));
        QCOMPARE(single.textOf(0, QStringLiteral("fld數量")), QStringLiteral("1,000"));
        // The unit price keeps its three decimals, while quantities get thousands separators.
        QCOMPARE(single.textOf(0, QStringLiteral("fld單價")), QStringLiteral("12.125"));
        QCOMPARE(single.textOf(0, QStringLiteral("fld帳款確認")), QString()); // unpaid
        // Continuous paper by default.
        QCOMPARE(single.paperCode, 256);
        QCOMPARE(single.pageHeight, 7920);

        // 列印範圍 from the first order on: its three lines and two blank ones make one page.
        click(f, QStringLiteral("sopt條件設定2"));
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("099030001"));
        // Choosing sopt印表機1 changes the paper, which is checked below as a code other than 256.
        click(f, QStringLiteral("sopt印表機1"));
        const PageModel& range = preview(f, script);
        // The three lines of 099030001 fill one page with two blank lines, and the six lines of
        // 099030002 take two more pages. Blank lines print neither a 序號 nor a product name.
        QCOMPARE(range.pageCount(), 3);
        QCOMPARE(range.textsOf(0, QStringLiteral("fld序號")), (QStringList{"1", "2", "3"}));
        QCOMPARE(range.itemsOf(0, QStringLiteral("fld產品名稱")).size(), size_t(3));
        QCOMPARE(range.textOf(0, QStringLiteral("fld廠商名稱")), QStringLiteral("大華紙業股份有限公司"));
        QCOMPARE(range.textOf(0, QStringLiteral("fld採購日期")), QStringLiteral("99/03/01"));
        QCOMPARE(range.textOf(0, QStringLiteral("fld帳款確認")), QStringLiteral("99/03/10"));
        QCOMPARE(range.textOf(0, QStringLiteral("fld公司名稱")), QStringLiteral("測試印刷有限公司"));
        // 099030001 ends on its first page, so that page shows the full total rather than the
        // continuation mark.
        QCOMPARE(range.textOf(0, QStringLiteral("fld總計")), QStringLiteral("1,296"));
        QCOMPARE(range.textOf(0, QStringLiteral("fld備註")), QStringLiteral("急件"));
        QCOMPARE(range.textOf(1, QStringLiteral("fld採購單號")), QStringLiteral("099030002"));
        QVERIFY(range.paperCode != 256);

        // 不列印單價: no unit prices, amounts or totals, not even the continuation mark.
        click(f, QStringLiteral("sopt選擇報表1"));
        const PageModel& plain = preview(f, script);
        for (int p = 0; p < plain.pageCount(); ++p)
            for (const char* name : {"fld單價", "fld金額", "fld合計", "fld稅額", "fld總計"})
                QVERIFY2(plain.textsOf(p, QString::fromUtf8(name)).isEmpty(), name);
        // Page 1 is the first page of 099030002 and still shows its five quantities; only the
        // price columns are gone.
        QCOMPARE(plain.textsOf(1, QStringLiteral("fld數量")).size(), 5);

        // A range that holds no order.
        typeInto(f, QStringLiteral("txt列印範圍0"), QString());
        typeInto(f, QStringLiteral("txt列印範圍1"), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫中沒有符合條件的資料!"));
    }

    // Rows that another program has in the work table are neither printed nor removed.
    void printRowsAreThisProgramsOwn()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        orders(db);
        // Two rows of another program for order 099030002 are put into the work table before
        // printing.
        db.exec(QStringLiteral("INSERT INTO 採購明細報表 (物料名稱, 序, 採購單號) VALUES ('別台的', 1, '099030002'), "
                               "('別台的', 2, '099030002')"));
        DialogScript script;
        auto* f = printPanel();
        const PageModel& pages = preview(f, script);
        // Only this program's six lines are printed, on two pages, even though the table also
        // holds two rows for the same order.
        QCOMPARE(pages.pageCount(), 2);
        QStringList names;
        for (int p = 0; p < pages.pageCount(); ++p)
            names << pages.textsOf(p, QStringLiteral("fld產品名稱"));
        QCOMPARE(names.size(), 6);
        QVERIFY(!names.contains(QStringLiteral("別台的")));
        // Afterwards exactly two rows remain, so the print removed its own rows and left the other
        // program's.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 採購明細報表")).toInt(), 2);
    }

    // Two programs printing different orders at the same moment each get exactly their own rows.
    void twoProgramsPrintingAtOnce()
    {
        TempDatabase db;
        seed(db);
        orders(db);
        // The latch releases the threads only once both have arrived, so their twenty calls each
        // overlap as much as possible.
        std::latch ready(2);
        QString failure;
        // Each thread builds the print rows of one order twenty times and keeps the last result. A
        // DbError ends its loop and is recorded in failure.
        auto run = [&](const QString& number, ReportRows& out) {
            ready.arrive_and_wait();
            try {
                for (int i = 0; i < 20; ++i)
                    out = purchasing::PurchasePrintRows(QStringLiteral("-8"), number);
            } catch (const DbError& e) {
                failure = e.description();
            }
        };
        ReportRows first, second;
        std::thread a(run, QStringLiteral("099030001"), std::ref(first));
        std::thread b(run, QStringLiteral("099030002"), std::ref(second));
        a.join();
        b.join();
        QCOMPARE(failure, QString());
        // The expected counts include blank filler lines: 3 lines padded to 5, and 6 lines padded
        // to 10, which is two pages of five.
        const struct {
            const ReportRows& rows;
            QString number;
            int count;
        } cases[] = {{first, QStringLiteral("099030001"), 5}, {second, QStringLiteral("099030002"), 10}};
        for (const auto& c : cases) {
            QCOMPARE(c.rows.recordCount(), c.count);
            for (int r = 0; r < c.count; ++r) {
                // Every row, blank ones too, carries its order number in column 0 and its position
                // from 1 to count in column 8.
                QCOMPARE(c.rows.text(0, r), c.number);
                QCOMPARE(c.rows.value(8, r).toInt(), r + 1);
            }
        }
        // Once both threads are done, the work table is empty again.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 採購明細報表")).toInt(), 0);
    }
};

QTEST_MAIN(TestPurchasePrint)
#include "tst_purchase_print.moc"
