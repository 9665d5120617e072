// The other income and expense register: the amount read as an exact decimal, numbers of the day
// drawn at saving and refused past the 999th, the search with its date range, a delete that finds
// nothing, the two reports in the page model, and the upgrade that brings the table.
#include "core/Numbering.h"
#include "core/SharedState.h"
#include "other_income/OtherIncomeForm.h"
#include "platform/Clock.h"
#include "platform/Formats.h"
#include "platform/ListGrid.h"
#include "platform/Schema.h"
#include "platform/report/Output.h"
#include "platform/report/PageModel.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace platform;
using namespace testing;
using other_income::OtherIncomeForm;

namespace {

// 2025 is ROC year 114 (2025 - 1911), which gives the day prefix 1140315. Numbers of the day are
// this prefix plus a three-digit serial.
const QDate kToday(2025, 3, 15); // ROC 114/03/15
const QString kPrefix = QStringLiteral("1140315");

// The amount is a QVariant so that cases can store integers or decimal text such as "0.1"
// unchanged.
void insertIncome(TempDatabase& db, const QString& no, const QString& date, const QString& content, const QVariant& amount,
                  const QString& remark = QString())
{
    db.exec(QStringLiteral("INSERT INTO 其他收支資料 (單號, 日期, 內容, 金額, 備註) VALUES (?, ?, ?, ?, ?)"),
            {no, date, content, amount, remark});
}

// Gathers the texts of one report control from every page, in page order, so multi-page output
// compares as one list.
QStringList printed(const PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

} // namespace

class TestOtherIncome : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void amountIsAnExactDecimal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("separators") << QStringLiteral("1,500") << QStringLiteral("1500");
        QTest::newRow("negative") << QStringLiteral("-200") << QStringLiteral("-200");
        QTest::newRow("decimals") << QStringLiteral("1,234.50") << QStringLiteral("1234.5");
        // An empty amount is saved as 0 rather than refused.
        QTest::newRow("empty") << QString() << QStringLiteral("0");
        QTest::newRow("text") << QStringLiteral("abc") << QString();
        QTest::newRow("trailing text") << QStringLiteral("12元") << QString();
    }
    void amountIsAnExactDecimal()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ClockOverride clock(kToday);
        TempDatabase db;
        // One phrase row of the category read for the content list; the combo box then holds it
        // plus one empty item.
        insertRow(db, QStringLiteral("片語資料"), {{QStringLiteral("代號"), QStringLiteral("D1")},
                                                 {QStringLiteral("類別"), QStringLiteral("D-收支內容")},
                                                 {QStringLiteral("內容"), QStringLiteral("利息收入")}});
        DialogScript script;
        auto* f = openForm<OtherIncomeForm>();
        // Opening on an empty table shows this notice first.
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));
        press(f, Qt::Key_F1);
        QCOMPARE(text(f, QStringLiteral("txt單號")), kPrefix + QStringLiteral("001"));
        QCOMPARE(text(f, QStringLiteral("txt日期")), kPrefix);
        // The content list: the phrases, then one empty item.
        auto* content = child<QComboBox>(f, QStringLiteral("cbo內容"));
        QCOMPARE(content->count(), 2);
        QCOMPARE(content->itemText(0), QStringLiteral("利息收入"));
        content->setCurrentIndex(0);
        typeInto(f, QStringLiteral("txt金額"), typed);
        typeInto(f, QStringLiteral("txt備註"), QStringLiteral("三月"));
        press(f, Qt::Key_F8);
        // A refused amount keeps the typed text, returns focus to the amount box and writes no
        // row.
        if (stored.isEmpty()) {
            QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「收支金額」輸入錯誤!"));
            QCOMPARE(focused()->objectName(), QStringLiteral("txt金額"));
            QCOMPARE(text(f, QStringLiteral("txt金額")), typed);
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 其他收支資料")).toInt(), 0);
            return;
        }
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        const Rows rows = db.select(QStringLiteral("SELECT * FROM 其他收支資料"));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(QStringLiteral("單號"), 0), kPrefix + QStringLiteral("001"));
        QCOMPARE(rows.text(QStringLiteral("內容"), 0), QStringLiteral("利息收入"));
        // Separators are dropped and the decimal is kept without trailing zeros: "1,234.50" is
        // stored as "1234.5".
        QCOMPARE(rows.text(QStringLiteral("金額"), 0), stored);
        QCOMPARE(rows.text(QStringLiteral("備註"), 0), QStringLiteral("三月"));
        // Ready for the next record of the day.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt單號")), kPrefix + QStringLiteral("002"));
        // Shown again, the amount is its plain number.
        press(f, Qt::Key_F2);
        child<ListGrid>(f, QStringLiteral("MSHFlexGrid1"))->setFocus();
        press(f, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(text(f, QStringLiteral("txt金額")), stored);
    }

    void numbersOfTheDay()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        // Numbers of another day or another shape do not drive the serial.
        insertIncome(db, QStringLiteral("1140314009"), QStringLiteral("1140314"), QStringLiteral("甲"), 1);
        insertIncome(db, kPrefix + QStringLiteral("ABC"), QStringLiteral("1140315"), QStringLiteral("乙"), 1);
        insertIncome(db, kPrefix + QStringLiteral("004"), QStringLiteral("1140315"), QStringLiteral("丙"), 1);
        DialogScript script;
        auto* f = openForm<OtherIncomeForm>();
        press(f, Qt::Key_F1);
        QCOMPARE(text(f, QStringLiteral("txt單號")), kPrefix + QStringLiteral("005"));
        // Another workstation saves the same number first: this one is saved under the next.
        {
            // A separate connection stands for the other workstation. It draws the next number
            // with the same rule (ROC day prefix, three-digit serial), 1140315005, and commits
            // before the form saves.
            Connection other;
            Transaction t(other);
            const QString no = core::NextDocumentNumber(other, QStringLiteral("其他收支資料"), QStringLiteral("單號"),
                                                        core::NumberPrefix::RocDay, today(), 3);
            other.execute(QStringLiteral("INSERT INTO 其他收支資料 (單號, 日期, 內容, 金額, 備註) VALUES (?, '', '', 0, '')"),
                          {no});
            t.commit();
        }
        // The save finds 005 taken, stores the record under 006 and reports the change before the
        // usual completion notice.
        press(f, Qt::Key_F8);
        QCOMPARE(messageTexts(script).mid(messageTexts(script).size() - 2),
                 (QStringList{QStringLiteral("訊息|單號「1140315005」已被使用, 本筆資料存為「1140315006」!"),
                              QStringLiteral("資料儲存|資料儲存完畢!")}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 其他收支資料 WHERE 單號 IN (?, ?)"),
                           {kPrefix + QStringLiteral("005"), kPrefix + QStringLiteral("006")})
                     .toInt(),
                 2);
        // A typed number is saved as typed, upper-cased.
        typeInto(f, QStringLiteral("txt單號"), QStringLiteral("x-1"));
        press(f, Qt::Key_F8);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 其他收支資料 WHERE 單號 = 'X-1'")).toInt(), 1);
    }

    void theThousandthNumberOfADayIsRefused()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        {
            Connection c;
            Transaction t(c);
            // One transaction inserts serials 001 to 998; arg with width 3 and fill '0' pads, e.g.
            // 7 becomes "007".
            for (int i = 1; i <= 998; ++i)
                c.execute(QStringLiteral("INSERT INTO 其他收支資料 (單號, 日期, 內容, 金額, 備註) VALUES (?, '1140315', '', 1, '')"),
                          {kPrefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))});
            t.commit();
        }
        DialogScript script;
        auto* f = openForm<OtherIncomeForm>();
        press(f, Qt::Key_F1);
        QCOMPARE(text(f, QStringLiteral("txt單號")), kPrefix + QStringLiteral("999"));
        // The 999th is taken meanwhile: the save cannot draw a thousandth and writes nothing.
        db.exec(QStringLiteral("INSERT INTO 其他收支資料 (單號, 日期, 內容, 金額, 備註) VALUES (?, '', '', 0, '')"),
                {kPrefix + QStringLiteral("999")});
        press(f, Qt::Key_F8);
        const ShownMessage refused = script.messages.last();
        QCOMPARE(refused.title, QStringLiteral("儲存錯誤"));
        // The refusal names the exhausted serial; the text is printed if the check fails.
        QVERIFY2(refused.text.contains(QStringLiteral("999")), qPrintable(refused.text));
        // The 998 seeded rows plus the inserted 999 make 999: the form wrote nothing.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 其他收支資料")).toInt(), 999);
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        // A new record of that day gets no number at all, and an empty number is not saved.
        press(f, Qt::Key_F1);
        QCOMPARE(script.messages.last().title, QStringLiteral("取得單號流水號錯誤"));
        QCOMPARE(text(f, QStringLiteral("txt單號")), QString());
        // Saving with the empty number is refused by the blank-field check.
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「單號」欄位不可為空白!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 其他收支資料")).toInt(), 999);
    }

    void searchByNumberOrContentInADateRange()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        insertIncome(db, QStringLiteral("1140101001"), QStringLiteral("1140101"), QStringLiteral("房租'一月"), 100); // before the range
        insertIncome(db, QStringLiteral("1140201001"), QStringLiteral("1140201"), QStringLiteral("房租'二月"), 200);
        insertIncome(db, QStringLiteral("1140310001"), QStringLiteral("1140310"), QStringLiteral("利息"), 300);
        // A record with no date: it is the highest number and is shown on opening, but no date
        // range lists it.
        insertIncome(db, QStringLiteral("1140310002"), QString(), QStringLiteral("雜支"), 5);
        DialogScript script;
        auto* f = openForm<OtherIncomeForm>();
        // Opening shows the highest number, regardless of its empty date.
        QCOMPARE(f->currentCode(), QStringLiteral("1140310002"));
        press(f, Qt::Key_F2);
        // The month 60 days ago from its first day to the end of this month, highest number first.
        QCOMPARE(text(f, QStringLiteral("txt查詢內容1")), QStringLiteral("1140101"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容2")), QStringLiteral("1140331"));
        auto* grid = child<ListGrid>(f, QStringLiteral("MSHFlexGrid1"));
        // Three records fall in the default range; the undated one is not listed.
        QCOMPARE(grid->rowCount() - 1, 3);
        QCOMPARE(grid->text(0, 3), QStringLiteral("收支金額"));
        // Highest number first: the March record heads the list.
        QCOMPARE(grid->text(1, 0), QStringLiteral("1140310001"));
        QCOMPARE(grid->text(3, 5), QStringLiteral("1140101001"));
        // Content containing an apostrophe, from February.
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件1"));
        // Box 0 takes a lone apostrophe as the content searched for.
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("'"));
        // Non-digits are dropped from the date box, so "abc1140201" becomes 1140201. The range
        // 1140201–1140331 then leaves out January.
        typeInto(f, QStringLiteral("txt查詢內容1"), QStringLiteral("abc1140201"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容1")), QStringLiteral("1140201"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(grid->rowCount() - 1, 1);
        QCOMPARE(grid->text(1, 2), QStringLiteral("房租'二月"));
        // The status panel shows the count of listed rows.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
        // Enter on the list opens the single match in edit mode.
        press(f, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(text(f, QStringLiteral("txt單號")), QStringLiteral("1140201001"));
        // The combo box shows the stored content even though no phrase row holds it.
        QCOMPARE(child<QComboBox>(f, QStringLiteral("cbo內容"))->currentText(), QStringLiteral("房租'二月"));
    }

    void deleteThatFindsNothingSaysSo()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        insertIncome(db, QStringLiteral("1140310001"), QStringLiteral("1140310"), QStringLiteral("利息"), 300);
        DialogScript script;
        auto* f = openForm<OtherIncomeForm>();
        // The row vanishes behind the open form, so the delete that follows finds nothing to
        // remove.
        db.exec(QStringLiteral("DELETE FROM 其他收支資料")); // at another workstation
        press(f, Qt::Key_F3);
        QCOMPARE(messageTexts(script).last(),
                 QStringLiteral("刪除錯誤|找不到要刪除的資料錄, 此筆資料可能已被刪除!"));
    }

    void reports()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷有限公司")}});
        insertIncome(db, QStringLiteral("1140302001"), QStringLiteral("1140302"), QStringLiteral("房租"), -1500);
        insertIncome(db, QStringLiteral("1140301001"), QStringLiteral("1140301"), QStringLiteral("利息"), QStringLiteral("0.1"));
        insertIncome(db, QStringLiteral("1140305001"), QStringLiteral("1140305"), QStringLiteral("利息"), QStringLiteral("0.2"));
        insertIncome(db, QStringLiteral("1140201001"), QStringLiteral("1140201"), QStringLiteral("利息"), 1000); // last month
        insertIncome(db, QStringLiteral("1140310001"), QString(), QStringLiteral("雜支"), 12345); // no date
        DialogScript script;
        auto* f = openForm<OtherIncomeForm>();
        // F4 enters print mode with the current month as the default range, 1140301–1140331.
        press(f, Qt::Key_F4);
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("1140301"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QStringLiteral("1140331"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& detail = *script.reports[0].pages;
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt其他收支明細表"));
        // Only March records with a date are printed, in number order; February and the undated
        // record are left out.
        QCOMPARE(printed(detail, QStringLiteral("txt單號")),
                 (QStringList{QStringLiteral("1140301001"), QStringLiteral("1140302001"), QStringLiteral("1140305001")}));
        QCOMPARE(printed(detail, QStringLiteral("txt日期")).first(), QStringLiteral("114/03/01"));
        // Amounts keep their decimals and get thousands separators: -1500 prints as "-1,500".
        QCOMPARE(printed(detail, QStringLiteral("txt金額")),
                 (QStringList{QStringLiteral("0.1"), QStringLiteral("-1,500"), QStringLiteral("0.2")}));
        QCOMPARE(printed(detail, QStringLiteral("txt筆數")), QStringList{QStringLiteral("3")});
        // 0.1 - 1500 + 0.2 = -1499.7 exactly; binary floating point would give a tail such as
        // 0.30000000000000004 for 0.1 + 0.2.
        QCOMPARE(printed(detail, QStringLiteral("txt總金額")), QStringList{QStringLiteral("-1,499.7")});
        QCOMPARE(detail.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("測試印刷有限公司"));
        QCOMPARE(detail.textOf(0, QStringLiteral("txt日期_末")), QStringLiteral("114/03/31"));
        QCOMPARE(detail.textOf(0, QStringLiteral("txt頁次")), QStringLiteral("1"));

        // The totals per content over every record: both dates emptied.
        click(f, QStringLiteral("sopt選擇報表1"));
        // Both dates are emptied, so the totals report covers every record, including February and
        // the undated one.
        typeInto(f, QStringLiteral("txt列印範圍0"), QString());
        typeInto(f, QStringLiteral("txt列印範圍1"), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 2);
        const PageModel& totals = *script.reports[1].pages;
        QCOMPARE(script.reports[1].name, QStringLiteral("rpt其他收支明細表_總表"));
        QCOMPARE(printed(totals, QStringLiteral("txt內容")),
                 (QStringList{QStringLiteral("利息"), QStringLiteral("房租"), QStringLiteral("雜支")}));
        // 利息 sums 0.1 + 0.2 + 1000 = 1000.3; 房租 is -1500 and 雜支 is 12345.
        QCOMPARE(printed(totals, QStringLiteral("txt金額")),
                 (QStringList{QStringLiteral("1,000.3"), QStringLiteral("-1,500"), QStringLiteral("12,345")}));
        // 1000.3 - 1500 + 12345 = 11845.3.
        QCOMPARE(printed(totals, QStringLiteral("txt總金額")), QStringList{QStringLiteral("11,845.3")});
        // An empty end date prints as 999/99/99, and the shared PrintDateTo holds 9999999 for it.
        QCOMPARE(totals.textOf(0, QStringLiteral("txt日期_末")), QStringLiteral("999/99/99"));
        QCOMPARE(PrintDateTo, QStringLiteral("9999999"));

        // A range without records prints nothing.
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("1150101"));
        click(f, QStringLiteral("ssc列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        QCOMPARE(script.reports.size(), 2);
    }

    void upgradeBringsTheTable()
    {
        TempDatabase db;
        std::vector<UpgradeStep> ours;
        // Keeps only the upgrade step whose source names the other income script; exactly one
        // exists and it targets version 6.
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("14_other_income")))
                ours.push_back(s);
        QCOMPARE(ours.size(), size_t(1));
        QCOMPARE(ours[0].version, 6);
        // The table is dropped and the version set back to 5 so that this step runs again.
        db.exec(QStringLiteral("DROP TABLE 其他收支資料"));
        db.exec(QStringLiteral("PRAGMA user_version = 5"));
        UpgradeStepsOverride steps(ours); // (a database of a later version would be refused under it)
        // The upgrade runs only the kept step and must return a non-empty result.
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        insertIncome(db, QStringLiteral("a1"), QString(), QString(), 1);
        // The lookup by 'A1' finds the row stored as 'a1': the recreated key column compares
        // letters without case, while the value keeps its stored case.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 單號 FROM 其他收支資料 WHERE 單號 = 'A1'")).toString(), QStringLiteral("a1"));
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 6);
    }

    // A month's lists read that month's records: years of others beside them add nothing to what
    // the engine does for the print (the second print of each, the first having read what prints
    // read once).
    void aMonthsListsReadTheirOwnRecords()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷有限公司")}});
        insertIncome(db, QStringLiteral("1140302001"), QStringLiteral("1140302"), QStringLiteral("房租"), -1500);
        insertIncome(db, QStringLiteral("1140305001"), QStringLiteral("1140305"), QStringLiteral("利息"), 3);
        DialogScript script;
        auto* f = openForm<OtherIncomeForm>();
        press(f, Qt::Key_F4);
        const QStringList reports = {QStringLiteral("sopt選擇報表0"), QStringLiteral("sopt選擇報表1")};
        // Returns, for each report option, the count of steps the engine took for its preview.
        // Both must be above zero to make the later comparison mean something.
        const QList<qint64> alone = testing::previewSteps(f, reports);
        QVERIFY(alone[0] > 0 && alone[1] > 0);
        // 300 records of ROC year 113. arg with width 7 builds numbers such as 1130000005 for i =
        // 5, and dateInYear gives each a date in 113.
        for (int i = 1; i <= 300; ++i)
            insertIncome(db, QStringLiteral("113%1").arg(i, 7, 10, QLatin1Char('0')),
                         testing::dateInYear(QStringLiteral("113"), i),
                         QStringLiteral("利息"), 1);
        // The counts equal those taken before the extra year was added, so the month's reports
        // read only the month's records.
        QCOMPARE(testing::previewSteps(f, reports), alone);
        // Two calls of two reports each make 8, so each call previews each report twice.
        QCOMPARE(script.reports.size(), 8);
    }
};

QTEST_MAIN(TestOtherIncome)
#include "tst_other_income.moc"
