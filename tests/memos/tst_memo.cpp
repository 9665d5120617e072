// The memo book: codes of the day drawn at saving (consecutive across workstations, refused past
// the 99th), summary lines kept as typed, an edit that replaces the row or is refused onto a code
// in use, the search, and the memo list and notices in the page model.
#include "core/Numbering.h"
#include "core/SharedState.h"
#include "memos/MemoForm.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/ListGrid.h"
#include "platform/Schema.h"
#include "platform/report/Output.h"
#include "platform/report/PageModel.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <thread>

using namespace platform;
using namespace testing;
using memos::MemoForm;

namespace {

// A RocDay prefix is the ROC year (the Gregorian year minus 1911), then a two-digit month and a
// two-digit day, so kPrefix is the prefix for kToday.
const QDate kToday(2025, 3, 15); // ROC 114/03/15
const QString kPrefix = QStringLiteral("1140315");

// Writes a memo straight into the table, bypassing the form and its numbering.
void insertMemo(TempDatabase& db, const QString& code, const QString& date, const QString& addressee,
                const QString& summary = QString())
{
    db.exec(QStringLiteral("INSERT INTO 備忘錄 (代號, 日期, 對象, 摘要) VALUES (?, ?, ?, ?)"), {code, date, addressee, summary});
}

// Draws the next code of the day and saves a memo under it, in one transaction.
QString saveMemoElsewhere(Connection& c)
{
    // The number is drawn and the row inserted under one transaction, so a second connection
    // drawing at the same time must wait until this commits.
    Transaction t(c);
    // The final 2 is the serial width, so codes of a day run from kPrefix followed by 01 up to 99.
    const QString code = core::NextDocumentNumber(c, QStringLiteral("備忘錄"), QStringLiteral("代號"),
                                                  core::NumberPrefix::RocDay, today(), 2);
    c.execute(QStringLiteral("INSERT INTO 備忘錄 (代號, 日期) VALUES (?, '1140315')"), {code});
    t.commit();
    return code;
}

// Collects one control's texts from every page in page order, so page breaks do not affect the
// comparison.
QStringList printed(const PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

} // namespace

// Each slot opens MemoForm against its own temporary database and drives it by keys, clicks and
// typing. DialogScript records the messages and reports.
class TestMemo : public QObject {
    Q_OBJECT
private slots:
    // Resetting after each test keeps open forms and shared program state from leaking into the
    // next one.
    void cleanup() { resetProgram(); }

    void codesOfTheDayAndLinesAsTyped()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        // Neither a code from another day nor the bare prefix without a serial counts toward
        // today's serial, so the first save still gets 01.
        insertMemo(db, QStringLiteral("114031401"), QStringLiteral("1140314"), QStringLiteral("昨日"));
        insertMemo(db, kPrefix, QStringLiteral("1140315"), QStringLiteral("另一形")); // no serial
        DialogScript script;
        auto* f = openForm<MemoForm>();
        // The form opens on the highest code; the bare prefix sorts above the previous day's code.
        QCOMPARE(f->currentCode(), kPrefix);
        press(f, Qt::Key_F1);
        auto* code = child<QLineEdit>(f, QStringLiteral("txt代號"));
        QCOMPARE(code->text(), QString());
        // On a new memo the code field stays empty and locked, because the code is drawn only when
        // saving.
        QVERIFY(isLocked(code));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt日期"));
        QCOMPARE(text(f, QStringLiteral("txt日期")), kPrefix);
        // A six-digit date is stored padded to seven digits as 0990101.
        typeInto(f, QStringLiteral("txt日期"), QStringLiteral("990101"));
        typeInto(f, QStringLiteral("txt對象"), QStringLiteral("  全體同仁 "));
        typeInto(f, QStringLiteral("txt摘要0"), QStringLiteral("  一、週六停電"));
        // txt摘要0 lands in column 摘要 and txt摘要10 in 摘要11. Summary lines keep their blanks, while
        // the addressee is trimmed.
        typeInto(f, QStringLiteral("txt摘要10"), QStringLiteral("十一 "));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        const Rows rows = db.select(QStringLiteral("SELECT * FROM 備忘錄 WHERE 代號 = ?"), {kPrefix + QStringLiteral("01")});
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.value(QStringLiteral("日期"), 0).toString(), QStringLiteral("0990101"));
        QCOMPARE(rows.value(QStringLiteral("對象"), 0).toString(), QStringLiteral("全體同仁"));
        QCOMPARE(rows.value(QStringLiteral("摘要"), 0).toString(), QStringLiteral("  一、週六停電"));
        QCOMPARE(rows.value(QStringLiteral("摘要11"), 0).toString(), QStringLiteral("十一 "));
        // Untouched summary lines are saved as empty strings, not NULL.
        QCOMPARE(rows.value(QStringLiteral("摘要5"), 0).toString(), QStringLiteral("")); // empty, not Null
        QVERIFY(!rows.value(QStringLiteral("摘要5"), 0).isNull());
        // The next new memo; the code saved is the current one.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(f->currentCode(), kPrefix + QStringLiteral("01"));
        QCOMPARE(text(f, QStringLiteral("txt摘要0")), QString());
        // Saving the cleared new memo draws the next serial, 02.
        press(f, Qt::Key_F8);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 備忘錄 WHERE 代號 = ?"), {kPrefix + QStringLiteral("02")}).toInt(), 1);
    }

    void twoWorkstationsSavingAtOnceGetConsecutiveCodes()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        // One holds its save's transaction while the other's waits for it.
        Connection first;
        // The first connection draws 01 and inserts it but holds its transaction open. The
        // thread's draw has to wait for it.
        Transaction t(first);
        const QString a = core::NextDocumentNumber(first, QStringLiteral("備忘錄"), QStringLiteral("代號"),
                                                   core::NumberPrefix::RocDay, today(), 2);
        first.execute(QStringLiteral("INSERT INTO 備忘錄 (代號) VALUES (?)"), {a});
        QString b;
        std::thread second([&b, path = db.path()] {
            Connection c(path);
            b = saveMemoElsewhere(c);
        });
        // The pause gives the thread time to begin its save and wait, so the commit happens while
        // it is blocked. The thread then draws 02, not a second 01.
        QThread::msleep(300);
        t.commit();
        second.join();
        QCOMPARE(a, kPrefix + QStringLiteral("01"));
        QCOMPARE(b, kPrefix + QStringLiteral("02"));

        // The form draws when it saves, after whatever another workstation saved meanwhile.
        DialogScript script;
        auto* f = openForm<MemoForm>();
        press(f, Qt::Key_F1);
        {
            // This connection saves 03 after F1 but before the form saves. The form then draws 04,
            // which shows that F1 reserves no code.
            Connection other;
            QCOMPARE(saveMemoElsewhere(other), kPrefix + QStringLiteral("03"));
        }
        typeInto(f, QStringLiteral("txt對象"), QStringLiteral("業務部"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 對象 FROM 備忘錄 WHERE 代號 = ?"), {kPrefix + QStringLiteral("04")}).toString(),
                 QStringLiteral("業務部"));
    }

    void theHundredthMemoOfADayIsRefused()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        {
            Connection c;
            Transaction t(c);
            // All 99 serials of the day are taken in one transaction, before the form opens.
            for (int i = 1; i <= 99; ++i)
                c.execute(QStringLiteral("INSERT INTO 備忘錄 (代號, 日期) VALUES (?, '1140315')"),
                          {kPrefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))});
            t.commit();
        }
        DialogScript script;
        auto* f = openForm<MemoForm>();
        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt對象"), QStringLiteral("第一百"));
        press(f, Qt::Key_F8);
        QCOMPARE(script.messages.last().title, QStringLiteral("儲存錯誤"));
        QVERIFY2(script.messages.last().text.contains(QStringLiteral("99")), qPrintable(script.messages.last().text));
        // The refused save inserts nothing, and the count stays at 99.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 備忘錄")).toInt(), 99);
        // Nothing is lost: the memo stays on screen, still new and without a code.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt對象")), QStringLiteral("第一百"));
        QCOMPARE(text(f, QStringLiteral("txt代號")), QString());
    }

    void editReplacesTheRow_data()
    {
        // A single blank is not empty, so that row edits the code and empties it after trimming.
        QTest::addColumn<QString>("newCode"); // empty: the code is kept
        QTest::addColumn<QString>("message");
        QTest::newRow("same code") << QString() << QStringLiteral("資料更新|資料更新完畢!");
        QTest::newRow("free code") << QStringLiteral("M1") << QStringLiteral("資料更新|資料更新完畢!");
        QTest::newRow("code in use") << QStringLiteral("114031001") << QStringLiteral("更新錯誤|代號重複!");
        QTest::newRow("emptied code") << QStringLiteral(" ") << QStringLiteral("錯誤|「代號」欄位不可為空白!");
    }
    // The form opens on the highest code, 114031201, and the edits apply to that memo.
    void editReplacesTheRow()
    {
        QFETCH(QString, newCode);
        QFETCH(QString, message);
        TempDatabase db;
        insertMemo(db, QStringLiteral("114031001"), QStringLiteral("1140310"), QStringLiteral("甲"), QStringLiteral("舊一"));
        insertMemo(db, QStringLiteral("114031201"), QStringLiteral("1140312"), QStringLiteral("乙"), QStringLiteral("舊二"));
        DialogScript script;
        auto* f = openForm<MemoForm>();
        QCOMPARE(f->currentCode(), QStringLiteral("114031201"));
        if (!newCode.isEmpty()) {
            // Clicking the code field first asks for confirmation before the code can be changed.
            QTest::mouseClick(child<QLineEdit>(f, QStringLiteral("txt代號")), Qt::LeftButton);
            QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定修改代號?"));
            typeInto(f, QStringLiteral("txt代號"), newCode);
        }
        typeInto(f, QStringLiteral("txt摘要0"), QStringLiteral(" 新二"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), message);
        // Ordering by date keeps row 0 on the untouched 114031001 whatever code the edited memo
        // ends up with.
        const Rows rows = db.select(QStringLiteral("SELECT 代號, 對象, 摘要 FROM 備忘錄 ORDER BY 日期"));
        QCOMPARE(rows.recordCount(), 2);
        QCOMPARE(rows.text(0, 0), QStringLiteral("114031001"));
        QCOMPARE(rows.text(2, 0), QStringLiteral("舊一"));
        const bool saved = message.startsWith(QStringLiteral("資料更新"));
        QCOMPARE(rows.text(0, 1), saved && !newCode.isEmpty() ? newCode : QStringLiteral("114031201"));
        // A refused update changes neither the code nor the summary. A saved one keeps the
        // summary's leading blank.
        QCOMPARE(rows.value(2, 1).toString(), saved ? QStringLiteral(" 新二") : QStringLiteral("舊二"));
        // Whether saved or refused, the form stays in edit mode.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        // A changed code goes on to the lowest code.
        if (saved && !newCode.isEmpty())
            QCOMPARE(f->currentCode(), QStringLiteral("114031001"));
    }

    void searchByAddresseeInADateRange()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        insertMemo(db, QStringLiteral("114031001"), QStringLiteral("1140310"), QStringLiteral("O'Neil 先生"), QStringLiteral("一"));
        insertMemo(db, QStringLiteral("114031101"), QStringLiteral("1140311"), QStringLiteral("全體"), QStringLiteral("二"));
        insertMemo(db, QStringLiteral("113121001"), QStringLiteral("1131210"), QStringLiteral("O'Neil 小姐"), QStringLiteral("三"));
        DialogScript script;
        auto* f = openForm<MemoForm>();
        // F2 lists the default date range, which leaves out the older memo. Row 0 is a header, so
        // rowCount() - 1 counts the results.
        press(f, Qt::Key_F2);
        auto* grid = child<ListGrid>(f, QStringLiteral("MSHFlexGrid1"));
        QCOMPARE(grid->rowCount() - 1, 2); // 114/01/01 .. 114/03/31, highest code first
        QCOMPARE(grid->text(1, 0), QStringLiteral("114031101"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("二"));
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件1"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl查詢名稱0"))->text(), QStringLiteral("對　　象:"));
        // Matching ignores case, and the quote in the search text is matched as it stands. The
        // start date 1131201 brings the older memo into range.
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("o'neil"));
        typeInto(f, QStringLiteral("txt查詢內容1"), QStringLiteral("1131201"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(grid->rowCount() - 1, 2);
        // With the highest code first, the older memo comes second.
        QCOMPARE(grid->text(2, 4), QStringLiteral("113121001"));
        // An empty end date finds nothing.
        click(f, QStringLiteral("scmd查詢條件"));
        // Clearing the end date makes the search find nothing and disables opening a result.
        typeInto(f, QStringLiteral("txt查詢內容2"), QString());
        click(f, QStringLiteral("scmd確定"));
        QVERIFY(grid->isEmptyResult());
        QVERIFY(!child<QWidget>(f, QStringLiteral("scmd看此資料"))->isEnabled());
    }

    void reports()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷有限公司")}});
        insertMemo(db, QStringLiteral("114031001"), QStringLiteral("0990310"), QStringLiteral("甲"), QStringLiteral("第一則"));
        insertMemo(db, QStringLiteral("114031101"), QStringLiteral("1140311"), QStringLiteral("乙"), QStringLiteral("第二則"));
        insertMemo(db, QStringLiteral("114031201"), QStringLiteral("1140312"), QStringLiteral("丙"), QStringLiteral("第三則"));
        DialogScript script;
        auto* f = openForm<MemoForm>();
        press(f, Qt::Key_F4);
        // F4 proposes the current memo for single printing. The range runs from it to "zzzzzzzzz",
        // which sorts above any numeric code.
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl列印單筆"))->text(), QStringLiteral("114031201"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("114031201"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QStringLiteral("zzzzzzzzz"));
        // The memo shown, as a list page.
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt備忘錄資料表"));
        const PageModel& one = *script.reports[0].pages;
        QCOMPARE(one.pageCount(), 1);
        QCOMPARE(one.textOf(0, QStringLiteral("txt代號")), QStringLiteral("114031201"));
        QCOMPARE(one.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("測試印刷有限公司"));
        // The list date is printed in ROC form without zero padding.
        QCOMPARE(one.textOf(0, QStringLiteral("txt列表日期")), QStringLiteral("114/3/15"));
        // Every memo, a page each, in code order.
        click(f, QStringLiteral("sopt條件設定1"));
        click(f, QStringLiteral("ssc預覽列印"));
        const PageModel& all = *script.reports[1].pages;
        QCOMPARE(all.pageCount(), 3);
        QCOMPARE(printed(all, QStringLiteral("txt代號")),
                 (QStringList{QStringLiteral("114031001"), QStringLiteral("114031101"), QStringLiteral("114031201")}));
        // A stored date of 0990310 prints as 99/03/10, so only the year's leading zero is dropped.
        QCOMPARE(all.textOf(0, QStringLiteral("txt日期")), QStringLiteral("99/03/10"));
        QCOMPARE(printed(all, QStringLiteral("txt頁次")), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        // A range as notices.
        click(f, QStringLiteral("sopt選擇報表1"));
        click(f, QStringLiteral("sopt條件設定2"));
        // Codes compare as text: 114031050..114031201 takes 114031101 and 114031201 but leaves out
        // 114031001.
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("114031050"));
        typeInto(f, QStringLiteral("txt列印範圍1"), QStringLiteral("114031201"));
        click(f, QStringLiteral("ssc列印"));
        // Printing directly is recorded like a preview, which makes three reports in all.
        QCOMPARE(script.reports.size(), 3);
        QCOMPARE(script.reports[2].name, QStringLiteral("rpt公告"));
        const PageModel& notices = *script.reports[2].pages;
        QCOMPARE(printed(notices, QStringLiteral("txt摘要1")), (QStringList{QStringLiteral("第二則"), QStringLiteral("第三則")}));
        QCOMPARE(printed(notices, QStringLiteral("txt對象")), (QStringList{QStringLiteral("乙"), QStringLiteral("丙")}));
        QCOMPARE(notices.textOf(0, QStringLiteral("Label1")), QStringLiteral("公　告"));
        // An empty last code prints nothing.
        typeInto(f, QStringLiteral("txt列印範圍1"), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        // An empty last code matches nothing, so a message is shown and no report is added.
        QCOMPARE(script.reports.size(), 3);
    }

    void upgradeBringsTheTable()
    {
        TempDatabase db;
        std::vector<UpgradeStep> ours;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("15_memos")))
                ours.push_back(s);
        QCOMPARE(ours.size(), size_t(1));
        // The memo table arrives only with the version 6 step from the 15_memos script.
        QCOMPARE(ours[0].version, 6);
        // The database as it was before the step (while the program still knows its version).
        db.exec(QStringLiteral("DROP TABLE 備忘錄"));
        db.exec(QStringLiteral("PRAGMA user_version = 5"));
        UpgradeStepsOverride steps(ours);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        insertMemo(db, QStringLiteral("m1"), QString(), QString());
        // The lower-case code m1 is found by 'M1', so the upgraded table either upper-cases codes
        // or compares them without regard to case.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 備忘錄 WHERE 代號 = 'M1'")).toInt(), 1);
        // The table has 14 columns: 代號, 日期 and 對象, plus 11 summary columns from 摘要 through 摘要11.
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM 備忘錄")).fieldCount(), 14);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 6);
    }
};

// QTEST_MAIN supplies main() and runs every private slot, calling cleanup() after each one.
QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
