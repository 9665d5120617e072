// The billing lists: statements per customer and billing month (receipt and zero-amount filters,
// pages numbered per statement, the "中一刀" paper), the monthly billing summary and the unbilled
// orders.
#include "receivables/BillingLists.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/report/PageModel.h"
#include "support/FormTesting.h"
#include "support/LegibilityCheck.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace platform;
using namespace testing;

namespace {

// Each customer gets a full name made of its short name plus a fixed suffix. Its phone and contact
// are both built from the code, and its tax rate is 5. The monthly summary reads the contact back
// as "王C1" and "王C2".
void addCustomer(TempDatabase& db, const QString& code, const QString& name)
{
    insertRow(db, QStringLiteral("客戶資料"),
              {{QStringLiteral("客戶代號"), code},
               {QStringLiteral("客戶簡稱"), name},
               {QStringLiteral("客戶全銜"), name + QStringLiteral("股份有限公司")},
               {QStringLiteral("電話1"), QStringLiteral("02-") + code},
               {QStringLiteral("聯絡人"), QStringLiteral("王") + code},
               {QStringLiteral("統一編號"), QStringLiteral("12345678")},
               {QStringLiteral("發票稅率"), 5}});
}

// An order with its totals (合計 and 稅額; 總計 their sum) and lines "品名|數量|單價|金額".
void addOrder(TempDatabase& db, const QString& no, const QString& customer, const QString& date, const QVariant& month,
              const QVariant& received, int total, int tax, const QStringList& lines)
{
    // 已收金額 always starts at 0, and 總計 is stored as 合計 plus 稅額, so the first order's 1851 and 93
    // print as a 總計 of "1,944". month and received go in as given, so a null QVariant and an empty
    // string stay distinct values in the file.
    insertRow(db, QStringLiteral("訂單作業"),
              {{QStringLiteral("訂單單號"), no},
               {QStringLiteral("訂單日期"), date},
               {QStringLiteral("客戶代號"), customer},
               {QStringLiteral("請款年月"), month},
               {QStringLiteral("已收款"), received},
               {QStringLiteral("已收金額"), 0},
               {QStringLiteral("合計"), total},
               {QStringLiteral("稅額"), tax},
               {QStringLiteral("總計"), total + tax}});
    // Each line gets 序 from its place in the list, counting from 1. A line with fewer than four
    // pieces leaves the missing cells empty, since QStringList::value returns an empty string past
    // the end.
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cell = lines[i].split(u'|');
        db.exec(QStringLiteral("INSERT INTO 明細作業 (品名, 數量, 單價, 金額, 訂單單號, 序) VALUES (?, ?, ?, ?, ?, ?)"),
                {cell.value(0), cell.value(1), cell.value(2), cell.value(3), no, i + 1});
    }
}

// C1: an order of December billed in January (closing day 25), a received one of January, one of
// February and one not billed; C2: a January order of 20 lines and an order with an empty month.
void addOrders(TempDatabase& db)
{
    // The single company row feeds the statement header: its name, an address line joined from
    // 公司地址, 電話 and 傳真, and 系統設定 as the note under each statement.
    db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話, 傳真, 系統設定) "
                           "VALUES ('大業印刷', '台北市', '02-1111', '02-2222', '請於月底前付款')"));
    addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"));
    addCustomer(db, QStringLiteral("C2"), QStringLiteral("乙公司"));
    // The December order is dated past the closing day 25, so BillingMonth puts it in the
    // following month. The statements test finds it on C1's statement for 114年1月.
    addOrder(db, QStringLiteral("113120001"), QStringLiteral("C1"), QStringLiteral("1131226"),
             BillingMonth(QStringLiteral("25"), QStringLiteral("1131226")), QStringLiteral("0"), 1851, 93,
             {QStringLiteral("名片|1.5|1234|1851"), QStringLiteral("贈品|1|0|0")});
    // Marked received with "1": the default 未收款 filter leaves this order out and 全部 takes it in.
    addOrder(db, QStringLiteral("114010001"), QStringLiteral("C1"), QStringLiteral("1140105"), QStringLiteral("11401"),
             QStringLiteral("1"), 200, 10, {QStringLiteral("信封|100|2|200")});
    // A null 已收款 still counts as not received, so this order gives C1 a February statement under
    // 未收款.
    addOrder(db, QStringLiteral("114020001"), QStringLiteral("C1"), QStringLiteral("1140203"), QStringLiteral("11402"),
             QVariant(), 300, 15, {QStringLiteral("海報|1|300|300")});
    // A null billing month keeps the order off every statement and off the summary. It is one of
    // the two orders the unbilled list shows.
    addOrder(db, QStringLiteral("114010003"), QStringLiteral("C1"), QStringLiteral("1140315"), QVariant(),
             QStringLiteral("0"), 500, 25, {QStringLiteral("DM|1|500|500"), QStringLiteral("貼紙|1|0|0")});
    QStringList many;
    for (int i = 1; i <= 20; ++i)
        many << QStringLiteral("傳單%1|1|10|10").arg(i);
    // Twenty lines are more than one half-sheet page holds, so C2's January statement runs to a
    // second page. Its 已收款 of "" prints under 未收款 like an unreceived order.
    addOrder(db, QStringLiteral("114010002"), QStringLiteral("C2"), QStringLiteral("1140110"), QStringLiteral("11401"),
             QStringLiteral(""), 200, 10, many);
    // An empty-string month counts as unbilled just as a null one does; this is the unbilled
    // list's second order.
    addOrder(db, QStringLiteral("114010004"), QStringLiteral("C2"), QStringLiteral("1140120"), QStringLiteral(""),
             QStringLiteral("0"), 700, 35, {QStringLiteral("紙袋|7|100|700")});
}

} // namespace

class TestBillingLists : public QObject {
    Q_OBJECT
private slots:
    // Tests open forms, record dialogs and set the print range globals directly; resetting after
    // each keeps one test's state out of the next.
    void cleanup() { resetProgram(); }

    void statements()
    {
        TempDatabase db;
        // 10 January 2025 is year 114 of the calendar the forms use (2025 − 1911), so both month
        // bounds default to "11401".
        ClockOverride clock(QDate(2025, 1, 10));
        addOrders(db);
        DialogScript script;
        auto* f = openForm<receivables::BillingStatementForm>();
        QCOMPARE(text(f, QStringLiteral("txt年月_起")), QStringLiteral("11401"));
        QCOMPARE(text(f, QStringLiteral("txt年月_末")), QStringLiteral("11401"));
        // The customer range defaults to the first and last codes on file, C1 and C2.
        QCOMPARE(text(f, QStringLiteral("txt客戶代號0")), QStringLiteral("C1"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號1")), QStringLiteral("C2"));
        // Widening the end to 11402 brings in C1's February order; the start stays at the default
        // January.
        typeInto(f, QStringLiteral("txt年月_末"), QStringLiteral("11402"));

        // 未收款 (the default) leaves out the received order; every statement begins a page of its
        // own, numbered from 1.
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt請款明細表"));
        auto pages = script.reports[0].pages;
        // Page size and bottom margin of the half sheet the statement prints on by default.
        QCOMPARE(pages->pageWidth, 12240);
        QCOMPARE(pages->pageHeight, 7920);
        QCOMPARE(pages->bottomMargin, 500);
        // Four pages: C1 January, C1 February and two for C2 January. The received January order
        // drops out by the filter, and the two orders without a month drop out by having none.
        QCOMPARE(pages->pageCount(), 4);
        QStringList heads;
        // One string per page joins customer, month and page number, so the order of the
        // statements and their numbering are checked together.
        for (int p = 0; p < pages->pageCount(); ++p)
            heads << pages->textOf(p, QStringLiteral("txt客戶代號")) + u' ' + pages->textOf(p, QStringLiteral("fld請款年月"))
                         + u' ' + pages->textOf(p, QStringLiteral("txt頁次"));
        QCOMPARE(heads, (QStringList{"C1 114年1月 1", "C1 114年2月 1", "C2 114年1月 1", "C2 114年1月 2"}));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("大業印刷"));
        // The address, phone and fax are joined with full-width spaces and their captions.
        QCOMPARE(pages->textOf(0, QStringLiteral("txt地址")), QStringLiteral("台北市　TEL：02-1111　FAX：02-2222"));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt訂單單號")), QStringList{"113120001"});
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt訂單日期")), QStringList{"113/12/26"});
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt品名")), (QStringList{"名片", "贈品"}));
        // Quantities keep their decimals, as in "1.5"; prices get thousands separators, as in
        // "1,234".
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt數量")), (QStringList{"1.5", "1"}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt單價")), (QStringList{"1,234", "0"}));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt總計")), QStringLiteral("1,944"));
        QCOMPARE(pages->textOf(0, QStringLiteral("lbl系統設定")), QStringLiteral("請於月底前付款"));
        // The footer with 合計 prints on a statement's last page only. Page 3, C2's second page,
        // carries 200, and page 2, its first, carries none.
        QCOMPARE(pages->textOf(3, QStringLiteral("txt合計")), QStringLiteral("200"));
        QCOMPARE(pages->textsOf(2, QStringLiteral("txt合計")), QStringList()); // the footer ends the statement

        // 全部 takes the received order in, on the same statement; A4 keeps the printer's paper.
        click(f, QStringLiteral("sopt收款別1"));
        // The second option of each group picks 全部 and A4; on A4 the bottom margin grows to 1000.
        click(f, QStringLiteral("sopt紙張大小1"));
        click(f, QStringLiteral("ssc預覽列印"));
        pages = script.reports.last().pages;
        QCOMPARE(pages->bottomMargin, 1000);
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt訂單單號")), (QStringList{"113120001", "114010001"}));
        // With 全部, C1's January 合計 is 1851 from the December order plus 200 from the received one,
        // printed "2,051". Tax is not in it.
        QCOMPARE(pages->textOf(0, QStringLiteral("txt合計")), QStringLiteral("2,051"));

        // Lines of amount 0 left out; the order totals stay whole.
        click(f, QStringLiteral("sopt收款別0"));
        // Back to 未收款, the space key toggles the amount box on, which drops lines of amount 0. 贈品,
        // at 0, disappears.
        QTest::keyClick(f->findChild<QWidget*>(QStringLiteral("schk金額")), Qt::Key_Space);
        click(f, QStringLiteral("ssc預覽列印"));
        pages = script.reports.last().pages;
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt品名")), QStringList{"名片"});
        // The order subtotal and the statement 合計 both stay at 1851, the order's stored 合計.
        QCOMPARE(pages->textOf(0, QStringLiteral("txt單號合計")), QStringLiteral("1,851"));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt合計")), QStringLiteral("1,851"));

        // A month range holding no bill prints nothing.
        typeInto(f, QStringLiteral("txt年月_起"), QStringLiteral("11403"));
        // No order carries a billing month of 11403.
        typeInto(f, QStringLiteral("txt年月_末"), QStringLiteral("11403"));
        click(f, QStringLiteral("ssc預覽列印"));
        // The count stays at the three earlier previews: an empty range opens no report, only the
        // message.
        QCOMPARE(script.reports.size(), 3);
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
    }

    void monthlySummary()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 1, 10));
        addOrders(db);
        DialogScript script;
        auto* f = openForm<receivables::MonthlyBillingForm>();
        typeInto(f, QStringLiteral("txt年月_末"), QStringLiteral("11402"));
        // Even with the upper customer emptied, both C1 and C2 print, as the rows below show.
        typeInto(f, QStringLiteral("txt客戶代號1"), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const auto pages = script.reports[0].pages;
        // One page per billing month of the range, each numbered from 1.
        QCOMPARE(pages->pageCount(), 2);
        QCOMPARE(pages->textOf(0, QStringLiteral("fld請款年月")), QStringLiteral("114 年 1 月"));
        QCOMPARE(pages->textOf(1, QStringLiteral("fld請款年月")), QStringLiteral("114 年 2 月"));
        QCOMPARE(pages->textOf(1, QStringLiteral("txt頁次")), QStringLiteral("1"));
        // Unbilled orders stay out; a received order counts.
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt客戶簡稱")), (QStringList{"甲公司", "乙公司"}));
        // C1's 2,051 is 1851 from the December order billed in January plus 200 from the received
        // order. C2's 200 is its January order alone; its empty-month order stays out.
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt合計")), (QStringList{"2,051", "200"}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt聯絡人")), (QStringList{"王C1", "王C2"}));
        // Field2 sums the page's 合計: 2051 + 200 = 2251. 總金額 adds the three taxes, 93 + 10 + 10,
        // for 2364.
        QCOMPARE(pages->textOf(0, QStringLiteral("Field2")), QStringLiteral("2,251"));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt總金額")), QStringLiteral("2,364"));

        // Month checks.
        const QStringList wrong{QStringLiteral("943"), QStringLiteral("11413"), QString()};
        // A month that is too short ("943"), a month 13 ("11413") and an empty box are each
        // refused with the same message before any print.
        for (const QString& month : wrong) {
            typeInto(f, QStringLiteral("txt年月_末"), month);
            click(f, QStringLiteral("ssc列印"));
            QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「請款年月」日期輸入錯誤!"));
        }
        // None of the refused prints opened a report; the only one is still the preview.
        QCOMPARE(script.reports.size(), 1);
    }

    void unbilledOrders()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 1, 10));
        addOrders(db);
        DialogScript script;
        auto* f = openForm<receivables::UnbilledOrdersForm>();
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const auto pages = script.reports[0].pages;
        // Only the two orders with no billing month, one per customer, are listed; billed orders
        // stay out whatever their 已收款.
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt訂單單號")), (QStringList{"114010003", "114010004"}));
        // One 品名 per order: DM prints, while its second line, 貼紙 at amount 0, does not.
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt品名")), (QStringList{"DM", "紙袋"}));
        // Dates print as month and day only.
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt訂單日期")), (QStringList{"03/15", "01/20"}));
        // Field3 totals the orders' 總計: 500 + 25 and 700 + 35 make 1,260.
        QCOMPARE(pages->textOf(0, QStringLiteral("Field3")), QStringLiteral("1,260"));

        // An empty upper customer is not widened.
        typeInto(f, QStringLiteral("txt客戶代號1"), QString());
        // With the upper customer code empty, nothing is found, no second report opens and the
        // message is shown.
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
    }

    // The unbilled list reads the unbilled orders: however many billed orders the file keeps, the
    // engine does no more to read it.
    void unbilledReadsOnlyTheUnbilled()
    {
        TempDatabase db;
        addOrders(db);
        // The global print range is set directly, from empty to "zzzz", so both customer codes
        // fall in it without opening a form; cleanup resets it.
        PrintRangeFrom = QString();
        PrintRangeTo = QStringLiteral("zzzz");
        // readingSteps counts the work the report engine does to read the unbilled report's data,
        // giving a figure to compare before and after.
        auto steps = [] { return readingSteps(receivables::UnbilledOrdersReport()); };
        const qint64 few = steps();
        QVERIFY(few > 0);
        // Adds 300 orders, alternately for C1 and C2, numbered from "113000001" upward. All are
        // billed in 11301 and marked received, so none of them is unbilled.
        for (int i = 1; i <= 300; ++i)
            addOrder(db, QStringLiteral("113%1").arg(i, 6, 10, QLatin1Char('0')), i % 2 ? QStringLiteral("C1") : QStringLiteral("C2"),
                     QStringLiteral("1130105"), QStringLiteral("11301"), QStringLiteral("1"), 10, 1, {QStringLiteral("紙|1|10|10")});
        // The count is the same with the 300 billed orders in the file, so reading depends on the
        // unbilled orders alone.
        QCOMPARE(steps(), few);
    }

    // A statement on the half sheet with every value at its limit reads unambiguously: no text over
    // another or over a rule, none narrowed illegibly; only a long 項目 or 品名 is cut, with a mark.
    void statementAtTheLimits()
    {
        TempDatabase db;
        // December 2026 is 115/12, matching the month typed below.
        ClockOverride clock(QDate(2026, 12, 10));
        // Company fields at long lengths, with 系統設定 as 100 repeats of one character, push the
        // header and the note to their limits.
        db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話, 傳真, 系統設定) VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("華夏國際彩色印刷事業股份有限公司台北總公司營業部"),
                 QStringLiteral("新北市板橋區中山路一段二百九十九巷一百二十三弄四十五號之六十七八樓之九十"),
                 QStringLiteral("(02)2388-1234#56789"), QStringLiteral("(02)2388-1234#56789"), QString(100, QChar(0x8ACB))});
        insertRow(db, QStringLiteral("客戶資料"),
                  {{QStringLiteral("客戶代號"), QStringLiteral("MW00012345")},
                   {QStringLiteral("客戶簡稱"), QStringLiteral("華夏彩色印刷行")},
                   {QStringLiteral("客戶全銜"), QStringLiteral("華夏國際彩色印刷事業股份有限公司台北總公司營業部")},
                   {QStringLiteral("通訊地址"), QStringLiteral("新北市板橋區中山路一段二百九十九巷一百二十三弄四十五號之六十七八樓之九十")},
                   {QStringLiteral("電話1"), QStringLiteral("(02)2388-1234#56789")},
                   {QStringLiteral("傳真號碼"), QStringLiteral("(02)2388-1234#56789")},
                   {QStringLiteral("聯絡人"), QStringLiteral("歐陽大明先生經理")},
                   {QStringLiteral("統一編號"), QStringLiteral("12345678901234")},
                   {QStringLiteral("收款方式"), QStringLiteral("月結三十天支票")},
                   {QStringLiteral("發票稅率"), 5}});
        QStringList lines;
        // Three lines, each with a 50-character 品名 and the largest quantity. The first line has
        // the largest price and amount; the other two have a four-decimal price and a large
        // negative amount.
        for (int i = 0; i < 3; ++i)
            lines << QString(50, QChar(0x9285)) + (i ? QStringLiteral("|9999999.99|1234.5678|-999999999")
                                                      : QStringLiteral("|9999999.99|9999999999|9999999999"));
        // The order's 合計 and 稅額 at nine and eight digits give a 總計 of 999999999 + 49999999 =
        // 1049999998.
        addOrder(db, QStringLiteral("1151210001"), QStringLiteral("MW00012345"), QStringLiteral("1151210"),
                 QStringLiteral("11512"), QStringLiteral("0"), 999999999, 49999999, lines);
        // Every line of the order gets a 10-character 規格 and a unit of 公斤.
        db.exec(QStringLiteral("UPDATE 明細作業 SET 規格 = ?, 單位 = '公斤'"), {QString(10, QChar(0x9805))});
        DialogScript script;
        auto* f = openForm<receivables::BillingStatementForm>();
        typeInto(f, QStringLiteral("txt年月_起"), QStringLiteral("11512"));
        typeInto(f, QStringLiteral("txt年月_末"), QStringLiteral("11512"));
        // Both customer bounds are set to the one long code, so only this customer prints.
        typeInto(f, QStringLiteral("txt客戶代號0"), QStringLiteral("MW00012345"));
        typeInto(f, QStringLiteral("txt客戶代號1"), QStringLiteral("MW00012345"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports[0].pages;
        QCOMPARE(pages.pageHeight, 7920);
        // The legibility check runs over the statement's pages, with these three fields named to
        // it alongside.
        CHECK_LEGIBLE(pages, {QStringLiteral("txt規格"), QStringLiteral("txt品名"), QStringLiteral("lbl系統設定")});
    }
};

QTEST_MAIN(TestBillingLists)
#include "tst_billing_lists.moc"
