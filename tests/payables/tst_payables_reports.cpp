// The payables aging (brought forward from before the range), the monthly payments and the
// reconciliation statement, over purchase orders whose payment date is set.
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/report/PageModel.h"
#include "payables/IssuedChequesForm.h"
#include "payables/PayablesReports.h"
#include "payables/PaymentReports.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QtTest>

using namespace platform;
using namespace testing;

namespace {

// The payment tables and the open-payables view as the payments subsystem defines them, for a
// database that does not have them yet.
void paymentTables(TempDatabase& db)
{
    // Builds a small payables ledger in a temporary database and checks the payables reports over
    // it. The aging rows are computed directly, while the aging, monthly-payment, reconciliation
    // and issued-cheque forms print into page models captured by a dialog script. Tests set the
    // shared print globals (date range, vendor range, filter kind) either directly or through form
    // controls, then compare printed control texts or query results. Two tests compare the
    // reports' queries with direct queries on the views, and two compare engine reading-step
    // counts before and after adding unrelated years of documents.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS 付款銷帳作業 (付款單號 TEXT NOT NULL PRIMARY KEY, 廠商代號 TEXT, 日期 TEXT, "
                           "支票金額 NUMERIC, 支票號碼 TEXT, 到期日 TEXT, 付款銀行 TEXT, 匯款 NUMERIC, 匯費扣款 NUMERIC, 現金 NUMERIC, "
                           "合計 NUMERIC, 支付用途 TEXT, 付款年月 TEXT, 付款年月1 TEXT, 備註 TEXT, 付款未銷 NUMERIC, 未付總計 NUMERIC)"));
    // The line key is (付款單號, 序), so one payment holds each line number once. The 幣別 column carries
    // the paid document's number, which the view below matches against 採購單號.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS 付款銷帳明細 (付款年月 TEXT, 來源 TEXT, 幣別 TEXT, 應付金額 NUMERIC, "
                           "已付金額 NUMERIC, 未付金額 NUMERIC, 本次沖帳 NUMERIC, 折讓金額 NUMERIC, 原資料 TEXT, 原本次沖帳 NUMERIC, "
                           "原折讓金額 NUMERIC, 序 INTEGER NOT NULL, 付款單號 TEXT NOT NULL, PRIMARY KEY (付款單號, 序))"));
    // Only purchases with a non-blank 帳款確認 are listed, and that date serves as 付款日期. Paid is 本次沖帳
    // plus 折讓金額 summed over lines of source 採購 for that number whose payment header has the
    // purchase's vendor, with NULLs and no lines counting as 0. Example from ledger: P2 totals
    // 300, and one line of 80 + 20 gives paid 100 and open 200.
    db.exec(QStringLiteral(
        "CREATE VIEW IF NOT EXISTS 採購未付明細 AS SELECT 採購資料.廠商代號 AS 廠商代號, 帳款確認 AS 付款日期, '採購' AS 來源, "
        "採購單號 AS 單號, 總計 AS 應付金額, IFNULL((SELECT dsum(IFNULL(本次沖帳, 0) + IFNULL(折讓金額, 0)) FROM 付款銷帳明細 "
        "JOIN 付款銷帳作業 ON 付款銷帳作業.付款單號 = 付款銷帳明細.付款單號 WHERE 來源 = '採購' AND 幣別 = 採購單號 "
        "AND 付款銷帳作業.廠商代號 = 採購資料.廠商代號), 0) AS 已付金額, 總計 - IFNULL((SELECT dsum(IFNULL(本次沖帳, 0) + "
        "IFNULL(折讓金額, 0)) FROM 付款銷帳明細 JOIN 付款銷帳作業 ON 付款銷帳作業.付款單號 = 付款銷帳明細.付款單號 "
        "WHERE 來源 = '採購' AND 幣別 = 採購單號 AND 付款銷帳作業.廠商代號 = 採購資料.廠商代號), 0) AS 未付金額 "
        "FROM 採購資料 WHERE TRIM(IFNULL(帳款確認, '')) <> ''"));
    // 帳號 is always blank here, and the LEFT JOIN keeps payments whose vendor code has no 廠商資料 row.
    db.exec(QStringLiteral("CREATE VIEW IF NOT EXISTS 付款銷帳明細表 AS SELECT 付款銷帳作業.*, 廠商資料.廠商簡稱 AS 廠商簡稱, "
                           "'' AS 帳號 FROM 付款銷帳作業 LEFT JOIN 廠商資料 ON 廠商資料.廠商代號 = 付款銷帳作業.廠商代號"));
}

// Dated and confirmed on payDate with tax 0, so 總計 equals total, plus `lines` detail rows. Each
// detail row is 2.5 × 1200 = 3000 whatever the total, so the reconciliation totals of 500 can only
// come from the headers' 總計.
void purchase(TempDatabase& db, const QString& no, const QString& vendor, const QString& payDate, int total, int lines = 1)
{
    insertRow(db, QStringLiteral("採購資料"),
              {{QStringLiteral("採購單號"), no}, {QStringLiteral("廠商代號"), vendor}, {QStringLiteral("採購日期"), payDate},
               {QStringLiteral("帳款確認"), payDate}, {QStringLiteral("合計"), total}, {QStringLiteral("稅額"), 0},
               {QStringLiteral("總計"), total}});
    for (int i = 1; i <= lines; ++i)
        insertRow(db, QStringLiteral("採購明細"),
                  {{QStringLiteral("採購單號"), no}, {QStringLiteral("序"), i}, {QStringLiteral("物料名稱"), QStringLiteral("紙")},
                   {QStringLiteral("數量"), 2.5}, {QStringLiteral("單價"), 1200}, {QStringLiteral("小計"), 3000}});
}

void ledger(TempDatabase& db)
{
    paymentTables(db);
    insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷")}});
    insertRow(db, QStringLiteral("廠商資料"), {{QStringLiteral("廠商代號"), QStringLiteral("V1")}, {QStringLiteral("廠商簡稱"), QStringLiteral("大華")}});
    insertRow(db, QStringLiteral("廠商資料"), {{QStringLiteral("廠商代號"), QStringLiteral("V2")}, {QStringLiteral("廠商簡稱"), QStringLiteral("永豐")}});
    // V1's purchases straddle March: P1 (1140228) falls before it, P2 and P3 on its first and last
    // days, and P4 after it. P5 is V2's only purchase.
    purchase(db, QStringLiteral("P1"), QStringLiteral("V1"), QStringLiteral("1140228"), 1000);
    purchase(db, QStringLiteral("P2"), QStringLiteral("V1"), QStringLiteral("1140301"), 300, 3);
    purchase(db, QStringLiteral("P3"), QStringLiteral("V1"), QStringLiteral("1140331"), 200);
    purchase(db, QStringLiteral("P4"), QStringLiteral("V1"), QStringLiteral("1140401"), 50);
    purchase(db, QStringLiteral("P5"), QStringLiteral("V2"), QStringLiteral("1140315"), 80);
    // 100 of P2 written off, 20 of it as discount.
    insertRow(db, QStringLiteral("付款銷帳作業"), {{QStringLiteral("付款單號"), QStringLiteral("2025030001")}, {QStringLiteral("廠商代號"), QStringLiteral("V1")}});
    // The line's vendor comes from its header, V1, which the view requires to match P2's vendor.
    insertRow(db, QStringLiteral("付款銷帳明細"),
              {{QStringLiteral("付款單號"), QStringLiteral("2025030001")}, {QStringLiteral("序"), 1}, {QStringLiteral("來源"), QStringLiteral("採購")},
               {QStringLiteral("幣別"), QStringLiteral("P2")}, {QStringLiteral("本次沖帳"), 80}, {QStringLiteral("折讓金額"), 20}});
}

// Orders' cost documents beside the purchases: a document is paid on its earliest line's own
// date (trimmed), else on its order's; its tax is each line's at the vendor's rate.
void costDocuments(TempDatabase& db)
{
    db.exec(QStringLiteral("UPDATE 廠商資料 SET 發票稅率 = 5, 聯絡人 = '王先生', 電話1 = '02-1234' WHERE 廠商代號 = 'V1'"));
    auto order = [&](const QString& no, const QString& date, const QString& payDate) {
        insertRow(db, QStringLiteral("訂單作業"),
                  {{QStringLiteral("訂單單號"), no}, {QStringLiteral("訂單日期"), date}, {QStringLiteral("付款日期"), payDate}});
    };
    auto cost = [&](const QString& no, int line, const QString& vendor, const QString& payDate, int amount) {
        insertRow(db, QStringLiteral("訂單成本"),
                  {{QStringLiteral("訂單單號"), no}, {QStringLiteral("序"), line}, {QStringLiteral("廠商代號"), vendor},
                   {QStringLiteral("製作項目"), QStringLiteral("印工%1").arg(line)}, {QStringLiteral("數量"), 1},
                   {QStringLiteral("單價"), amount}, {QStringLiteral("小計"), amount}, {QStringLiteral("付款日期"), payDate}});
    };
    order(QStringLiteral("114030001"), QStringLiteral("1140303"), QStringLiteral("1140310"));
    cost(QStringLiteral("114030001"), 1, QStringLiteral("V1"), QString(), 1001);          // the order's date
    cost(QStringLiteral("114030001"), 2, QStringLiteral("V2"), QStringLiteral(" 1140305 "), 200); // its own, trimmed
    cost(QStringLiteral("114030001"), 3, QStringLiteral("V2"), QStringLiteral("1140420"), 300);   // the earlier counts
    order(QStringLiteral("114020001"), QStringLiteral("1140220"), QStringLiteral("1140228"));
    // The line's own March date outweighs the order's February date, so this 51 belongs to March.
    cost(QStringLiteral("114020001"), 1, QStringLiteral("V1"), QStringLiteral("1140301"), 51);    // March, its order February
    order(QStringLiteral("114030002"), QStringLiteral("1140305"), QStringLiteral("1140315"));
    // Its V1 line is paid in April, so March reports leave it out. The blank-vendor line below is
    // never payable.
    cost(QStringLiteral("114030002"), 1, QStringLiteral("V1"), QStringLiteral("1140401"), 70);    // April, its order March
    cost(QStringLiteral("114030002"), 2, QStringLiteral(" "), QStringLiteral("1140316"), 900);    // no vendor: not payable
}

// Orders of other years, each with a cost line paid in its own month.
void otherYears(TempDatabase& db, int firstYear, int years)
{
    // Numbers are year, two-digit month and 9001 (e.g. 113019001), and the date is the 15th (e.g.
    // 1130115). Odd months give the cost line that date itself, and even months leave it empty so
    // it falls back to the order's identical date; either way the line lands in its own month.
    for (int y = firstYear; y < firstYear + years; ++y)
        for (int m = 1; m <= 12; ++m) {
            const QString no = QStringLiteral("%1%2%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(9001);
            const QString date = QStringLiteral("%1%2%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(15);
            insertRow(db, QStringLiteral("訂單作業"),
                      {{QStringLiteral("訂單單號"), no}, {QStringLiteral("訂單日期"), date}, {QStringLiteral("付款日期"), date}});
            insertRow(db, QStringLiteral("訂單成本"),
                      {{QStringLiteral("訂單單號"), no}, {QStringLiteral("序"), 1}, {QStringLiteral("廠商代號"), QStringLiteral("V2")},
                       {QStringLiteral("小計"), 10}, {QStringLiteral("付款日期"), m % 2 ? date : QString()}});
        }
}

// Counts the reading steps of the report's own query with its bound parameters. The tests only
// compare these counts with each other.
qint64 steps(const Report& r)
{
    return readingSteps(r.query(), r.queryParameters());
}

// Sets the shared print globals, then builds the aging rows. The vendor range runs from empty to
// ten 'z', wide enough for V1 and V2. Each row becomes the seven listed columns joined by single
// spaces, e.g. "V1 1000 500 100 400 20 1400".
QStringList aging(const QString& from, const QString& to)
{
    PrintDateFrom = from;
    PrintDateTo = to;
    PrintRangeFrom = QString();
    PrintRangeTo = QString(10, u'z');
    FilterKind = QStringLiteral("全部");
    const ReportRows rows = payables::PayableAgingRows();
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList cells;
        for (const char* c : {"廠商代號", "前期未付", "應付金額", "已付金額", "未付金額", "折讓", "未付總額"})
            cells << rows.text(QString::fromUtf8(c), r);
        out << cells.join(u' ');
    }
    return out;
}

// Concatenates one control's texts over every page in page order, so a report spread over several
// pages compares as one list.
QStringList printedAll(const PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

} // namespace

class TestPayablesReports : public QObject {
    Q_OBJECT
private slots:
    // Every test writes the shared print globals or opens forms, so program state is reset after
    // each one.
    void cleanup() { resetProgram(); }

    void agingBroughtForward()
    {
        TempDatabase db;
        // For March, V1 brings forward P1's 1000 and owes P2 + P3 = 500 in the period. It has 100
        // paid, 20 of it as discount, so 400 stays open and 1000 + 400 = 1400 in total. P4 lies
        // after the range.
        ledger(db);
        // 1140228 brought forward; 1140301 and 1140331 in the period.
        QCOMPARE(aging(QStringLiteral("1140301"), QStringLiteral("1140331")),
                 (QStringList{"V1 1000 500 100 400 20 1400", "V2 0 80 0 80 0 80"}));
        // An empty from-date brings nothing forward.
        QCOMPARE(aging(QString(), QStringLiteral("1140331")),
                 (QStringList{"V1 0 1500 100 1400 20 1400", "V2 0 80 0 80 0 80"}));
        // The aging work table must be left empty once the rows are produced.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 應付帳齡分析_暫存")).toInt(), 0);
    }

    void agingFromTheForm()
    {
        // The clock fixes the form's default dates. 2025 is ROC year 114, so the from-month opens
        // as 1140301.
        ClockOverride clock(QDate(2025, 3, 10));
        TempDatabase db;
        ledger(db);
        DialogScript script;
        auto* f = openForm<payables::PayableAgingForm>();
        QCOMPARE(text(f, QStringLiteral("txt年月_起")), QStringLiteral("1140301"));
        // With this choice only V1 prints, the one vendor with a discount in the ledger. The page
        // shows the caption 折讓 and March's end date, 114/03/31.
        click(f, QStringLiteral("sopt條件設定3"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports[0].pages;
        QCOMPARE(printedAll(pages, QStringLiteral("txt廠商代號")), QStringList{"V1"});
        QCOMPARE(pages.textOf(0, QStringLiteral("lbl付款")), QStringLiteral("折讓"));
        QCOMPARE(pages.textOf(0, QStringLiteral("txt日期2")), QStringLiteral("114/03/31"));
    }

    void monthlyPayments()
    {
        ClockOverride clock(QDate(2025, 3, 10));
        TempDatabase db;
        ledger(db);
        DialogScript script;
        auto* f = openForm<payables::MonthlyPaymentsForm>();
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports[0].pages;
        // The defaults cover March: V1 owes P2 + P3 = 500 and V2 owes P5's 80, 580 in all. P1 and
        // P4 lie outside.
        QCOMPARE(printedAll(pages, QStringLiteral("txt合計")), (QStringList{"500", "80"}));
        QCOMPARE(printedAll(pages, QStringLiteral("txt總金額")), QStringList{"580"});
        // An empty to-date selects nothing.
        typeInto(f, QStringLiteral("txt日期_末"), QString());
        // With the to-date emptied nothing matches, and the form reports no data instead of
        // printing.
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
    }

    void reconciliation()
    {
        ClockOverride clock(QDate(2025, 3, 10));
        TempDatabase db;
        ledger(db);
        DialogScript script;
        auto* f = openForm<payables::ReconciliationForm>();
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports[0].pages;
        // P2's three lines show its number once; each vendor's totals count a document once.
        QCOMPARE(printedAll(pages, QStringLiteral("txt單號")), (QStringList{"P2", "P3", "P5"}));
        // Detail rows show the quantity as is and the unit price with a thousands separator.
        QCOMPARE(printedAll(pages, QStringLiteral("txt數量")).first(), QStringLiteral("2.5"));
        QCOMPARE(printedAll(pages, QStringLiteral("txt單價")).first(), QStringLiteral("1,200"));
        // Totals come from the purchase headers (300 + 200 for V1), not from the 3000-per-line
        // detail subtotals.
        QCOMPARE(printedAll(pages, QStringLiteral("txt總計")), (QStringList{"500", "80"}));
        QCOMPARE(pages.pageCount(), 2);
    }

    // The two lists over orders' cost documents as well as purchases: the rows are those of the
    // views 每月付款 and 應付帳款核對單 taken by payment date and vendor, for every range.
    void costDocumentsAsTheViewsHaveThem_data()
    {
        // Each row gives a date range and a vendor range. "one vendor" uses a lowercase lower
        // bound and "no end" an empty to-date. The expected rows use the same parameters, so the
        // reports must agree with the views on whatever BETWEEN yields for them.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("March") << "1140301" << "1140331" << "" << "zzzz";
        QTest::newRow("a day") << "1140305" << "1140305" << "" << "zzzz";
        QTest::newRow("from the start") << "" << "1140331" << "" << "zzzz";
        QTest::newRow("April on") << "1140401" << "9999999" << "" << "zzzz";
        QTest::newRow("one vendor") << "1140201" << "1140430" << "v2" << "V2";
        QTest::newRow("no end") << "1140301" << "" << "" << "zzzz";
    }
    void costDocumentsAsTheViewsHaveThem()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, first);
        QFETCH(QString, last);
        TempDatabase db;
        ledger(db);
        costDocuments(db);
        PrintDateFrom = from;
        PrintDateTo = to;
        PrintRangeFrom = first;
        PrintRangeTo = last;
        // Same order as the four placeholders: date from, date to, vendor from, vendor to.
        const QVariantList params{from, to, first, last};
        const auto monthly = payables::makeMonthlyPaymentsReport();
        // The reference query takes the 每月付款 view grouped per vendor, drops vendors whose 合計 sums
        // to 0, and orders by code.
        QCOMPARE(rowTexts(db.select(monthly->query(), monthly->queryParameters())),
                 rowTexts(db.select(QStringLiteral("SELECT 廠商代號, 廠商簡稱, 聯絡人, 電話1, dsum(合計) AS 合計, dsum(稅額) AS 稅額, "
                                                   "dsum(總計) AS 總計 FROM 每月付款 WHERE 付款日期 BETWEEN ? AND ? "
                                                   "AND 廠商代號 BETWEEN ? AND ? GROUP BY 廠商代號, 廠商簡稱, 聯絡人, 電話1 "
                                                   "HAVING val(dsum(合計)) <> 0 ORDER BY 廠商代號"),
                                    params)));
        const auto reconciliation = payables::makeReconciliationReport();
        // The reference query takes every 應付帳款核對單 row in range, ordered by vendor, source
        // descending, the two dates, number and line.
        QCOMPARE(rowTexts(db.select(reconciliation->query(), reconciliation->queryParameters())),
                 rowTexts(db.select(QStringLiteral("SELECT * FROM 應付帳款核對單 WHERE 付款日期 BETWEEN ? AND ? "
                                                   "AND 廠商代號 BETWEEN ? AND ? ORDER BY 廠商代號, 來源 DESC, 付款日期, 日期, 單號, 序"),
                                    params)));
    }

    // March printed: V1 its purchases P2 and P3 (500) and the cost documents of 114030001 (1001,
    // tax 50) and 114020001 (51, tax 3); V2 its purchase P5 (80) and 114030001's two lines (500, tax
    // 25 at no rate: 0). 114030002 is paid in April.
    void costDocumentsPrinted()
    {
        ClockOverride clock(QDate(2025, 3, 10));
        TempDatabase db;
        ledger(db);
        costDocuments(db);
        DialogScript script;
        auto* monthly = openForm<payables::MonthlyPaymentsForm>();
        click(monthly, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& sums = *script.reports[0].pages;
        QCOMPARE(printedAll(sums, QStringLiteral("txt廠商代號")), (QStringList{"V1", "V2"}));
        // V1: 合計 = 500 + 1001 + 51 = 1552, and 稅額 = 50 + 3 (1001 and 51 at 5%). V2: 80 + 200 + 300
        // = 580. 總金額 = 1552 + 53 + 580 = 2185.
        QCOMPARE(printedAll(sums, QStringLiteral("txt合計")), (QStringList{"1,552", "580"}));
        QCOMPARE(printedAll(sums, QStringLiteral("txt稅額")), (QStringList{"53", "0"}));
        QCOMPARE(printedAll(sums, QStringLiteral("txt總金額")), QStringList{"2,185"});
        auto* reconciliation = openForm<payables::ReconciliationForm>();
        click(reconciliation, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 2);
        const PageModel& lines = *script.reports[1].pages;
        // 114030001 appears twice, once under each vendor. Within each vendor the order documents
        // print before the purchases.
        QCOMPARE(printedAll(lines, QStringLiteral("txt單號")),
                 (QStringList{"114020001", "114030001", "P2", "P3", "114030001", "P5"}));
        // P2's three detail lines print as three 紙 rows, and 114030001's V2 document lists 印工2 and
        // 印工3.
        QCOMPARE(printedAll(lines, QStringLiteral("txt物料名稱")),
                 (QStringList{"印工1", "印工1", "紙", "紙", "紙", "紙", "印工2", "印工3", "紙"}));
        // One date per document. 114030001 under V1 carries the order's 114/03/10, and under V2
        // its earliest own date, 114/03/05.
        QCOMPARE(printedAll(lines, QStringLiteral("txt付款日期")),
                 (QStringList{"114/03/01", "114/03/10", "114/03/01", "114/03/31", "114/03/05", "114/03/15"}));
        // Totals include tax: V1 1552 + 53 = 1605, V2 580.
        QCOMPARE(printedAll(lines, QStringLiteral("txt總計")), (QStringList{"1,605", "580"}));
    }

    // A month's lists read that month's documents: nine more years of documents kept beside it
    // add nothing to what the engine does to read them.
    void aMonthReadsItsOwnDocuments()
    {
        TempDatabase db;
        ledger(db);
        costDocuments(db);
        // A year of other documents is in place before the baseline counts are taken, so the
        // comparison is between one and ten extra years.
        otherYears(db, 113, 1);
        PrintDateFrom = QStringLiteral("1140301");
        PrintDateTo = QStringLiteral("1140331");
        PrintRangeFrom = QString();
        PrintRangeTo = QStringLiteral("zzzz");
        const qint64 monthly = steps(*payables::makeMonthlyPaymentsReport());
        const qint64 lines = steps(*payables::makeReconciliationReport());
        QVERIFY(monthly > 0 && lines > 0);
        // Years 104 to 112 add 108 more documents, and the counts must not change.
        otherYears(db, 104, 9);
        QCOMPARE(steps(*payables::makeMonthlyPaymentsReport()), monthly);
        QCOMPARE(steps(*payables::makeReconciliationReport()), lines);
    }

    // The payments by vendor of a month read that month's payments, the vendor range left wide.
    void paymentsOfAMonthByVendor()
    {
        TempDatabase db;
        ledger(db);
        // Each payment is 10 in cash; the key, vendor and date are bound per row.
        const QString payment = QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期, 現金, 合計) VALUES (?, ?, ?, 10, 10)");
        db.exec(payment, {"2025030002", "V2", "1140305"});
        FilterKind = QStringLiteral("3");
        PrintDateFrom = QStringLiteral("1140301");
        PrintDateTo = QStringLiteral("1140331");
        PrintRangeFrom = QString();
        PrintRangeTo = QString(10, u'z');
        // Shadows the file's steps helper and reads the SQL and parameters that paymentListSql
        // builds from the globals.
        auto steps = [] {
            QVariantList params;
            const QString sql = payables::paymentListSql(params);
            return readingSteps(sql, params);
        };
        const qint64 month = steps();
        QVERIFY(month > 0);
        // 300 payments in ROC year 113, keyed 2024000001 to 2024000300. Odd ones go to V1 and even
        // ones to V2, and none falls in March 114.
        for (int i = 1; i <= 300; ++i)
            db.exec(payment, {QStringLiteral("2024%1").arg(i, 6, 10, QLatin1Char('0')), i % 2 ? QStringLiteral("V1") : QStringLiteral("V2"),
                              testing::dateInYear(QStringLiteral("113"), i)});
        QCOMPARE(steps(), month);
    }

    // Issued cheques: only payments with a cheque, by due date and bank; the heading follows the
    // chosen date.
    void issuedCheques()
    {
        ClockOverride clock(QDate(2025, 3, 10));
        TempDatabase db;
        ledger(db);
        // The cheque number is the last two characters of the payment number, e.g. 2025030003
        // gives 03.
        auto payment = [&](const QString& no, const QString& date, const QString& due, const QString& bank, int cheque) {
            insertRow(db, QStringLiteral("付款銷帳作業"),
                      {{QStringLiteral("付款單號"), no}, {QStringLiteral("廠商代號"), QStringLiteral("V2")}, {QStringLiteral("日期"), date},
                       {QStringLiteral("到期日"), due}, {QStringLiteral("付款銀行"), bank}, {QStringLiteral("支票金額"), cheque},
                       {QStringLiteral("支票號碼"), no.right(2)}});
        };
        payment(QStringLiteral("2025030002"), QStringLiteral("1140305"), QStringLiteral("1140420"), QStringLiteral("B銀行"), 300);
        payment(QStringLiteral("2025030003"), QStringLiteral("1140306"), QStringLiteral("1140420"), QStringLiteral("A銀行"), 200);
        // A zero cheque amount, so this payment must not be listed.
        payment(QStringLiteral("2025030004"), QStringLiteral("1140307"), QStringLiteral("1140325"), QStringLiteral("甲銀行"), 0);
        DialogScript script;
        auto* f = openForm<payables::IssuedChequesForm>();
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports[0].pages;
        // Both cheques are due 1140420, so the bank decides the order: A銀行 (03) before B銀行 (02).
        // Their sum is 300 + 200 = 500.
        QCOMPARE(printedAll(pages, QStringLiteral("txt支票號碼")), (QStringList{"03", "02"}));
        QCOMPARE(printedAll(pages, QStringLiteral("txt支票金額合計")), QStringList{"500"});
        QCOMPARE(pages.textOf(0, QStringLiteral("lbl日期")), QStringLiteral("付款日起迄："));
        // This choice switches the date caption to the due date. The only March due date, 1140325,
        // belongs to the payment without a cheque, and the test expects no data.
        click(f, QStringLiteral("sopt選擇報表1"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl銷帳日0"))->text(), QStringLiteral("到 期 日:"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
    }
};

QTEST_MAIN(TestPayablesReports)
#include "tst_payables_reports.moc"
