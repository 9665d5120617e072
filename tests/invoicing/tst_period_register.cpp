// The register of one invoice period: every number of the period's rolls, roll after roll, 25 rows
// to a sheet and 10 sheets to a roll, each roll's totals on its own sheets; blank numbers, void
// invoices, invoices of another period inside a roll and invoices of the period outside every roll;
// the work rows private to the print; the upgrade that brings the work tables.
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "invoicing/PeriodRegister.h"
#include "platform/Clock.h"
#include "platform/Schema.h"
#include "platform/report/PageModel.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace platform;
using namespace testing;

namespace {

const QDate kToday(2010, 3, 15); // period 0990304

void seed(TempDatabase& db)
{
    db.exec("INSERT INTO 公司基本資料 (公司名稱, 統一編號, 稅籍編號) VALUES ('凱斯印刷', '87654321', 'T-1')");
    db.exec("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 統一編號) VALUES ('C001', '大同', '12345678')");
    db.exec("INSERT INTO 發票月份資料 (發票月份, 發票號碼) VALUES ('0990304', 'CD00001000'), ('0990304', 'AB00000000'), "
            "('0990102', 'AB00000250')");
    const struct {
        const char* no;
        const char* period;
        const char* customer;
        const char* kind;
        const char* voided;
        int sum, tax;
    } rows[] = {
        {"AB00000000", "0990304", "C001", "應稅", "N", 1000, 50},
        {"AB00000001", "0990304", "C001", "應稅", "Y", 300, 15},
        {"AB00000002", "0990304", "C001", "零稅率", "N", 500, 0},
        {"AB00000003", "0990304", "C001", "免稅", "N", 400, 0},
        {"AB00000004", "0990102", "C001", "應稅", "N", 999, 50},  // another period's invoice inside this roll
        {"CD00001000", "0990304", "C999", "應稅", "N", 2000, 100}, // its customer is gone
        {"EF00000001", "0990304", "C001", "應稅", "N", 10, 1},     // outside every roll
    };
    for (const auto& r : rows)
        db.exec("INSERT INTO 發票列印作業 (發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 課稅別, 作廢, 合計, 稅額, 總計) "
                "VALUES (?, '099-03-02', '09:00', ?, ?, ?, ?, ?, ?, ?)",
                {r.no, r.period, r.customer, r.kind, r.voided, r.sum, r.tax, r.sum + r.tax});
}

Form* openRegister()
{
    auto* f = menuForm("img統一發票明細1")();
    showAsMenuDoes(f);
    return f;
}

} // namespace

class TestPeriodRegister : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallMenuForms(); }
    void cleanup() { resetProgram(); }

    void twoRollsOnTwentySheets()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        Form* f = openRegister();
        QCOMPARE(f->windowTitle(), QStringLiteral("統一發票明細"));
        QCOMPARE(text(f, "txt發票月份"), QStringLiteral("0990304"));
        click(f, "ssc預覽列印");
        QCOMPARE(lastMessage(script), QStringLiteral("注意|下列本期發票不在本期的發票號碼內, 未列入明細表:\nEF00000001"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports.last().pages;
        QCOMPARE(pages.pageCount(), 20);

        // The heading.
        QCOMPARE(pages.textOf(0, "fld年"), QStringLiteral("99"));
        QCOMPARE(pages.textOf(0, "fld月份"), QStringLiteral("03-04"));
        QCOMPARE(pages.textOf(0, "fld營業人名稱"), QStringLiteral("凱斯印刷"));
        QCOMPARE(pages.textOf(0, "fld統一編號"), QStringLiteral("87654321"));
        QCOMPARE(pages.textOf(0, "fld稅籍編號"), QStringLiteral("T-1"));
        QCOMPARE(pages.textOf(0, "fld印表日期"), QStringLiteral("99年3月15日"));

        // Sheet 1 of roll 1: the rows as they count, and the sheet's and the roll's totals.
        const QStringList numbers = pages.textsOf(0, "fld發票號碼");
        QCOMPARE(numbers.size(), 25);
        QCOMPARE(numbers.first(), QStringLiteral("AB00000000"));
        QCOMPARE(numbers.last(), QStringLiteral("AB00000024"));
        // Empty cells print nothing: the texts are those of the filled cells, in row order.
        QCOMPARE(pages.textsOf(0, "fld備註").mid(0, 3), (QStringList{"作廢", "他期發票", "空白"}));
        QCOMPARE(pages.textsOf(0, "fld備註").size(), 22);
        QCOMPARE(pages.textsOf(0, "fld銷售額"), (QStringList{"1,000", "500", "400"}));
        QCOMPARE(pages.textsOf(0, "fld稅額"), (QStringList{"50", "0", "0"}));
        QCOMPARE(pages.textsOf(0, "fld買受人"), (QStringList{"12345678", "12345678", "12345678"}));
        QCOMPARE(pages.textsOf(0, "fld應稅"), QStringList{"V"});
        QCOMPARE(pages.textsOf(0, "fld零稅率"), QStringList{"V"});
        QCOMPARE(pages.textsOf(0, "fld免稅"), QStringList{"V"});
        const struct {
            int page;
            const char* field;
            const char* value;
        } expected[] = {
            {0, "fld應稅_本表", "1"},   {0, "fld零稅率_本表", "1"},   {0, "fld免稅_本表", "1"},
            {0, "fld作廢_本表", "1"},   {0, "fld空白_本表", "20"},    {0, "fld發票總金額_本表", "1,050"},
            {0, "fld銷售額_本表", "1,000"}, {0, "fld稅額_本表", "50"}, {0, "fld零稅率銷售額_本表", "500"},
            {0, "fld免稅銷售額_本表", "400"}, {0, "fld頁數", "1"},
            {9, "fld頁數", "10"},       {9, "fld空白_本月", "245"},   {9, "fld發票總金額_本月", "1,050"},
            {9, "fld空白_本表", "25"},  {9, "fld應稅_本表", "0"},
            // Sheet 1 of roll 2 on the 11th page, with roll 2's totals.
            {10, "fld頁數", "1"},       {10, "fld應稅_本月", "1"},    {10, "fld作廢_本月", "0"},
            {10, "fld空白_本月", "249"}, {10, "fld發票總金額_本月", "2,100"}, {10, "fld銷售額_本月", "2,000"},
            {10, "fld稅額_本月", "100"}, {10, "fld零稅率銷售額_本月", "0"},
            {19, "fld頁數", "10"},
        };
        for (const auto& e : expected)
            QVERIFY2(pages.textOf(e.page, e.field) == QString::fromUtf8(e.value),
                     qPrintable(QStringLiteral("page %1 %2: %3").arg(e.page).arg(e.field, pages.textOf(e.page, e.field))));
        // The summary block shows on a sheet's last row only.
        QCOMPARE(pages.textsOf(0, "fld頁數").size(), 1);
        QCOMPARE(pages.textsOf(0, "fld空白_本月").size(), 1);
        QCOMPARE(pages.textsOf(10, "fld發票號碼").first(), QStringLiteral("CD00001000"));
        QCOMPARE(pages.textsOf(10, "fld銷售額").first(), QStringLiteral("2,000"));
        QVERIFY(pages.textsOf(10, "fld買受人").isEmpty()); // its customer is gone
        QCOMPARE(pages.textsOf(19, "fld發票號碼").last(), QStringLiteral("CD00001249"));

        const InvoiceRegisterArrays& a = InvoiceListArrays;
        QCOMPARE(a.RollBlankCount, (std::vector<long long>{245, 249}));
        QCOMPARE(a.RollVoidCount, (std::vector<long long>{1, 0}));
        QCOMPARE(a.RollTaxableCount, (std::vector<long long>{1, 1}));
        // The work rows belonged to this print alone.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM 發票列印作業報表").toInt(), 0);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM 發票明細表").toInt(), 0);
    }

    void periodWithoutRollsAndSixDigits()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        Form* f = openRegister();
        typeInto(f, "txt發票月份", "990506");
        click(f, "ssc列印");
        QCOMPARE(text(f, "txt發票月份"), QStringLiteral("0990506"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何符合資料!"));
        QVERIFY(script.reports.isEmpty());
        // A six-digit period of rolls: completed and printed, one roll on 10 sheets.
        typeInto(f, "txt發票月份", "990102");
        click(f, "ssc列印");
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports.last().pages->pageCount(), 10);
        QCOMPARE(script.reports.last().pages->textsOf(0, "fld發票號碼").first(), QStringLiteral("AB00000250"));
    }

    void rollNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("next");
        QTest::newRow("in a roll") << "AB00000249" << "AB00000250";
        QTest::newRow("past eight digits") << "AB99999999" << "AB100000000";
        QTest::newRow("no number") << "AB0000000X" << "AB00000001";
    }
    void rollNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, next);
        QCOMPARE(invoicing::RollNumberAfter(number), next);
    }

    void upgradeBringsTheWorkTables()
    {
        TempDatabase db;
        db.exec("DROP TABLE 發票明細表");
        db.exec("DROP TABLE 發票列印作業報表");
        db.exec("PRAGMA user_version = 19");
        std::vector<UpgradeStep> steps;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("13_invoicing")) && s.version == 20)
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        QCOMPARE(db.scalar("PRAGMA user_version").toInt(), 20);
        db.exec("INSERT INTO 發票列印作業報表 (序, 發票號碼, 建檔日期, 發票月份) VALUES (1, 'AB00000000', '9999999', '0990304')");
        db.exec("INSERT INTO 發票明細表 (年, 月份) VALUES ('099', '03-04')");
    }
};

QTEST_MAIN(TestPeriodRegister)
#include "tst_period_register.moc"
