// Delivery notes from the order form's print panel: seven lines to a note, continuation marks,
// the layout without amounts, ranges of orders, continuous paper, the remark line and its form,
// and prints at two workstations at once keeping to their own rows.
#include "OrderTesting.h"

#include "core/SharedState.h"
#include "orders/DeliveryNote.h"
#include "orders/DeliveryRemarks.h"
#include "platform/Clock.h"
#include "platform/Schema.h"
#include "platform/report/PageModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <thread>

using namespace platform;
using namespace testing;
using namespace ordertesting;
using orders::OrderForm;

namespace {

// Builds count detail lines in addOrder's "item|quantity|price|amount" form, each with price 10
// and amount ten times its index: for count 3 they are 項1|1|10|10, 項2|2|10|20 and 項3|3|10|30. A
// count of 0 gives an empty list, so the order gets no detail rows.
QStringList linesOf(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("項%1|%1|10|%2").arg(i).arg(i * 10);
    return lines;
}

// Seeds customer C1, the customer addOrder always uses, with the full name, contact and tax number
// that the note's header reads, plus the company row. Without that company row the print fails, as
// noCompanyRowIsAPrintError shows.
void seed(TempDatabase& db)
{
    addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
    db.exec(QStringLiteral("UPDATE 客戶資料 SET 客戶全銜 = '甲印刷股份有限公司', 聯絡人 = '王先生', 統一編號 = '12345678'"));
    db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話, 傳真) VALUES ('大業印刷', '台北市', '02-1', '02-2')"));
}

// The print panel by F4, the range (or the shown order), the layout, then 預覽列印.
std::shared_ptr<const PageModel> preview(OrderForm* f, DialogScript& script, const QString& from = QString(),
                                         const QString& to = QString(), bool withoutAmounts = false)
{
    // F4 opens the print panel, and each later click works on that panel.
    press(f, Qt::Key_F4);
    // Only a null from prints the shown order through 條件設定0. Any non-null from, even an empty one,
    // chooses the range option 條件設定2 and fills both range boxes.
    if (!from.isNull()) {
        click(f, QStringLiteral("sopt條件設定2"));
        typeInto(f, QStringLiteral("txt列印範圍0"), from);
        typeInto(f, QStringLiteral("txt列印範圍1"), to);
    } else {
        click(f, QStringLiteral("sopt條件設定0"));
    }
    // Option 1 is the layout without prices, amounts and totals; option 0 is the full note.
    click(f, withoutAmounts ? QStringLiteral("sopt選擇報表1") : QStringLiteral("sopt選擇報表0"));
    // The report count is taken before the click, so an unchanged count means the preview produced
    // nothing (a message or a print error). The helper then returns nullptr, which the tests check
    // with QVERIFY.
    const int before = script.reports.size();
    click(f, QStringLiteral("ssc預覽列印"));
    if (script.reports.size() == before)
        return nullptr;
    return script.reports.last().pages;
}

} // namespace

// Each private slot is one Qt Test function; the _data slot feeds its rows to the function of the
// same name.
class TestDeliveryNotes : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and resets shared program state, so forms and print settings
    // left by one test don't reach the next.
    void cleanup() { resetProgram(); }

    // The edge cases of the seven-line note: no lines still print one note, seven lines fill one
    // note exactly, and eight lines spill into a second note.
    void sevenLinesToANote_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("notes");
        QTest::newRow("no lines") << 0 << 1;
        QTest::newRow("seven") << 7 << 1;
        QTest::newRow("eight") << 8 << 2;
    }
    void sevenLinesToANote()
    {
        QFETCH(int, lines);
        QFETCH(int, notes);
        TempDatabase db;
        seed(db);
        // The order's totals are given as plain numbers so the last note can be checked for
        // thousands separators, e.g. 1234567 printed as 1,234,567.
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990310"), linesOf(lines),
                 {{QStringLiteral("合計"), 1234567}, {QStringLiteral("稅額"), 61728}, {QStringLiteral("總計"), 1296295},
                  {QStringLiteral("備註"), QStringLiteral("下午送")}});
        DialogScript script;
        OrderForm* f = openForm<OrderForm>();
        const auto pages = preview(f, script);
        QVERIFY(pages);
        QCOMPARE(script.reports.last().name, QStringLiteral("rpt送貨單_xp"));
        QCOMPARE(pages->pageCount(), notes);
        // Index of the last note. Only that note shows the real totals; every earlier note shows
        // asterisks and the continuation mark 接 下 頁 instead.
        const int last = notes - 1;
        for (int p = 0; p < notes; ++p) {
            QCOMPARE(pages->textOf(p, QStringLiteral("fld頁次")), QString::number(p + 1));
            QCOMPARE(pages->textOf(p, QStringLiteral("fld訂單單號")), QStringLiteral("099030001"));
            QCOMPARE(pages->textOf(p, QStringLiteral("fld訂單日期")), QStringLiteral("99/03/10"));
            QCOMPARE(pages->textOf(p, QStringLiteral("fld客戶全銜")), QStringLiteral("甲印刷股份有限公司  王先生"));
            QCOMPARE(pages->textOf(p, QStringLiteral("fld公司名稱")), QStringLiteral("大業印刷"));
            QCOMPARE(pages->textOf(p, QStringLiteral("fld公司地址")), QStringLiteral("台北市　TEL：02-1　FAX：02-2"));
            QCOMPARE(pages->textOf(p, QStringLiteral("lbl說明")),
                     QStringLiteral("第一聯：公司（白）　　　第二聯：客戶留存（紅）　　　第三聯：會計（黃）"));
            QCOMPARE(pages->textOf(p, QStringLiteral("fld備註")), QStringLiteral("下午送"));
        }
        for (int p = 0; p < last; ++p) {
            QCOMPARE(pages->textOf(p, QStringLiteral("fld合計")), QStringLiteral("*********"));
            QCOMPARE(pages->textOf(p, QStringLiteral("fld稅額")), QStringLiteral("*********"));
            QCOMPARE(pages->textOf(p, QStringLiteral("fld總計")), QStringLiteral("接 下 頁"));
        }
        QCOMPARE(pages->textOf(last, QStringLiteral("fld合計")), QStringLiteral("1,234,567"));
        QCOMPARE(pages->textOf(last, QStringLiteral("fld稅額")), QStringLiteral("61,728"));
        QCOMPARE(pages->textOf(last, QStringLiteral("fld總計")), QStringLiteral("1,296,295"));
        // The lines in order, empty rows after them.
        QStringList items;
        // Collects the non-empty item texts across all notes, because each note pads its seven
        // rows with empty ones.
        for (int p = 0; p < notes; ++p)
            for (const QString& t : pages->textsOf(p, QStringLiteral("fld規格")))
                if (!t.isEmpty())
                    items << t;
        QStringList expected;
        for (int i = 1; i <= lines; ++i)
            expected << QStringLiteral("項%1").arg(i);
        QCOMPARE(items, expected);
        // With eight lines the second note starts with the eighth line, whose quantity is 8.
        if (lines == 8)
            QCOMPARE(pages->textsOf(1, QStringLiteral("fld數量")).value(0), QStringLiteral("8"));
        // The work table holds nothing once the print is done.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 明細作業報表")).toInt(), 0);
    }

    void withoutAmountsBlanksPricesAmountsTotalsAndMarks()
    {
        TempDatabase db;
        seed(db);
        // Eight lines make two notes, so the continuation mark would be due on the first note if
        // amounts were shown.
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990310"), linesOf(8), {{QStringLiteral("合計"), 360}});
        DialogScript script;
        OrderForm* f = openForm<OrderForm>();
        const auto pages = preview(f, script, QString(), QString(), true);
        QVERIFY(pages);
        QCOMPARE(pages->pageCount(), 2);
        for (int p = 0; p < 2; ++p) {
            // The field names are Chinese byte strings and are converted with fromUtf8. QVERIFY2
            // reports the failing name.
            for (const char* name : {"fld單價", "fld金額", "fld合計", "fld稅額", "fld總計"})
                QVERIFY2(pages->textsOf(p, QString::fromUtf8(name)).isEmpty(), name);
            QVERIFY(!pages->textsOf(p, QStringLiteral("fld數量")).isEmpty());
            QCOMPARE(pages->textsOf(p, QStringLiteral("Label53")), QStringList{QStringLiteral("NT$")});
        }
        // The layout without amounts drops the continuation mark too, not just the figures.
        QVERIFY(!pages->texts(0).contains(QStringLiteral("接 下 頁")));
    }

    void aRangeOfOrdersAndItsWorkRows()
    {
        TempDatabase db;
        seed(db);
        // Four orders: 3 lines, 10 lines, none, and 1 line. Only the first three fall inside the
        // range 099030001 to 099030003.
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), linesOf(3));
        addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990302"), linesOf(10));
        addOrder(db, QStringLiteral("099030003"), QStringLiteral("0990303"));
        addOrder(db, QStringLiteral("099030004"), QStringLiteral("0990304"), linesOf(1));
        // The work rows: whole notes per order, 序 running within each.
        orders::DeliveryNoteChoice choice;
        choice.single = false;
        choice.from = QStringLiteral("099030001");
        choice.to = QStringLiteral("099030003");
        // Reads the work rows directly, without the form. single set to false makes the from and
        // to fields the range.
        const ReportRows rows = orders::DeliveryNoteRows(choice);
        // Whole notes of seven rows per order: 3 lines pad to 7, 10 lines fill two notes for 14,
        // and the order without lines still takes one empty note of 7, giving 28.
        QCOMPARE(rows.recordCount(), 7 + 14 + 7);
        QStringList seqs;
        for (int r = 0; r < rows.recordCount(); ++r)
            seqs << rows.text(0, r).right(1) + u':' + rows.text(QStringLiteral("序"), r);
        QCOMPARE(seqs.first(), QStringLiteral("1:1"));
        QCOMPARE(seqs[6], QStringLiteral("1:7"));
        QCOMPARE(seqs[7], QStringLiteral("2:1"));
        QCOMPARE(seqs[20], QStringLiteral("2:14"));
        QCOMPARE(seqs[21], QStringLiteral("3:1"));
        QCOMPARE(seqs.last(), QStringLiteral("3:7"));
        // The same 21 fields that the 送貨單 view has after the upgrade test's migration.
        QCOMPARE(rows.fieldCount(), 21);

        DialogScript script;
        OrderForm* f = openForm<OrderForm>();
        const auto pages = preview(f, script, QStringLiteral("099030001"), QStringLiteral("099030003"));
        QVERIFY(pages);
        // One page per seven rows gives 28 / 7 = 4 pages. fld頁次 restarts at 1 for each order, so
        // 099030002's two notes are pages 1 and 2.
        QCOMPARE(pages->pageCount(), 4);
        const QStringList numbers = {QStringLiteral("099030001"), QStringLiteral("099030002"), QStringLiteral("099030002"),
                                     QStringLiteral("099030003")};
        const QStringList notes = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")};
        for (int p = 0; p < 4; ++p) {
            QCOMPARE(pages->textOf(p, QStringLiteral("fld訂單單號")), numbers[p]);
            QCOMPARE(pages->textOf(p, QStringLiteral("fld頁次")), notes[p]);
        }
        // A range the wrong way round finds nothing.
        preview(f, script, QStringLiteral("099030003"), QStringLiteral("099030001"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫中沒有符合條件的資料!"));
        QCOMPARE(script.messages.last().icon, MsgIcon::Information);
    }

    void zeroCellsAndContinuousPaper()
    {
        TempDatabase db;
        seed(db);
        // Line A is all zeros. Line B has a fractional quantity and, below, the unit 張, which the
        // note appends to the quantity.
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990310"),
                 {QStringLiteral("A|0|0|0"), QStringLiteral("B|1234.5|0.25|309")});
        db.exec(QStringLiteral("UPDATE 明細作業 SET 單位 = '張' WHERE 序 = 2"));
        DialogScript script;
        OrderForm* f = openForm<OrderForm>();
        press(f, Qt::Key_F4);
        // The printer option 0 is chosen before the preview, and the page size checked below
        // changes with it.
        click(f, QStringLiteral("sopt印表機0"));
        const auto pages = preview(f, script);
        QVERIFY(pages);
        QCOMPARE(pages->pageWidth, 12240);
        QCOMPARE(pages->pageHeight, 7920);
        // Empty texts print nothing: the zero line shows no quantity, price or amount.
        QCOMPARE(pages->textsOf(0, QStringLiteral("fld數量")), QStringList{QStringLiteral("1,234.5張")});
        QCOMPARE(pages->textsOf(0, QStringLiteral("fld單價")), QStringList{QStringLiteral("0.25")});
        QCOMPARE(pages->textsOf(0, QStringLiteral("fld金額")), QStringList{QStringLiteral("309")});
    }

    void noCompanyRowIsAPrintError()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990310"), linesOf(1));
        DialogScript script;
        OrderForm* f = openForm<OrderForm>();
        // With no company row, preview returns null and the message box carries the title 印表錯誤.
        QVERIFY(!preview(f, script));
        QCOMPARE(script.messages.last().title, QStringLiteral("印表錯誤"));
    }

    void printPanelPresetsAndOptions()
    {
        TempDatabase db;
        seed(db);
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990310"), linesOf(1));
        DialogScript script;
        OrderForm* f = openForm<OrderForm>();
        press(f, Qt::Key_F4);
        // F4 switches the form into its 列印 mode.
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        // 列印全部 is never offered; 列印單筆 is chosen, yet both range boxes take input on entry.
        QVERIFY(child<QRadioButton>(f, QStringLiteral("sopt條件設定1"))->isHidden());
        QVERIFY(child<QRadioButton>(f, QStringLiteral("sopt條件設定0"))->isChecked());
        // The single-order label carries the shown order's number, and the range boxes start from
        // that number up to nine z's.
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl列印單筆"))->text(), QStringLiteral("099030001"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("099030001"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QStringLiteral("zzzzzzzzz"));
        QVERIFY(!isLocked(child<QLineEdit>(f, QStringLiteral("txt列印範圍0"))));
        // Choosing the single-order option locks the range boxes that were open on entry.
        click(f, QStringLiteral("sopt條件設定0"));
        QVERIFY(isLocked(child<QLineEdit>(f, QStringLiteral("txt列印範圍0"))));
        // 列印: the printer dialog first, then the printer; the form stays on the panel.
        click(f, QStringLiteral("ssc列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].output, ReportOutput::PrintWithDialog);
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        // From a new order the single number is empty: nothing to print.
        press(f, Qt::Key_F1);
        press(f, Qt::Key_F4);
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl列印單筆"))->text(), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫中沒有符合條件的資料!"));
    }

    // The print panel by keys only: Tab on to 預覽列印 and Enter previews, once, with the focus
    // staying on the button; Enter on 回前畫面 goes back to the order.
    void enterOnThePanelsButtons()
    {
        TempDatabase db;
        seed(db);
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990310"), linesOf(1));
        DialogScript script;
        OrderForm* f = openForm<OrderForm>();
        press(f, Qt::Key_F4);
        // Presses Tab until the named widget has focus, giving up after 40 presses so that a
        // missing widget fails the check instead of looping forever.
        auto tabTo = [&](const QString& name) {
            for (int i = 0; i < 40 && focused()->objectName() != name; ++i)
                press(f, Qt::Key_Tab);
            return focused()->objectName() == name;
        };
        QVERIFY(tabTo(QStringLiteral("ssc預覽列印")));
        // Enter on the focused button must give exactly one preview, not one from the key and
        // another from a click.
        press(f, Qt::Key_Return);
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].output, ReportOutput::Preview);
        QCOMPARE(script.reports[0].pages->textOf(0, QStringLiteral("fld訂單單號")), QStringLiteral("099030001"));
        QCOMPARE(focused()->objectName(), QStringLiteral("ssc預覽列印"));
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        // Enter on 回前畫面 leaves the print panel and returns the form to 修改 mode, with no further
        // report.
        QVERIFY(tabTo(QStringLiteral("ssc回前畫面_列印")));
        press(f, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(script.reports.size(), 1);
    }

    void twoProgramsPrintingAtOnceEachGetTheirOwn()
    {
        TempDatabase db;
        seed(db);
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), linesOf(3));
        addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990302"), linesOf(9));
        // Atomic because both threads count their failures into it.
        std::atomic<int> wrong{0};
        // Reads one order's rows 25 times. Each read must have the expected count, name only that
        // order in column 0, and number 序 from 1 up. Any row from the other thread's work would
        // break one of these.
        auto printing = [&](const QString& number, int rows) {
            orders::DeliveryNoteChoice choice;
            choice.number = number;
            for (int i = 0; i < 25; ++i) {
                const ReportRows got = orders::DeliveryNoteRows(choice);
                if (got.recordCount() != rows)
                    ++wrong;
                for (int r = 0; r < got.recordCount(); ++r)
                    if (got.text(0, r) != number || got.text(QStringLiteral("序"), r) != QString::number(r + 1))
                        ++wrong;
            }
        };
        // Order 099030002 has 9 lines, which make two notes and 14 rows. It runs on a second
        // thread while order 099030001's 3 lines (7 rows) run here.
        std::thread other([&] { printing(QStringLiteral("099030002"), 14); });
        printing(QStringLiteral("099030001"), 7);
        other.join();
        QCOMPARE(wrong.load(), 0);
        // After both threads finish, the shared work table must be empty.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 明細作業報表")).toInt(), 0);
    }

    void remarkFormKeepsOneTrimmedRow()
    {
        TempDatabase db;
        DialogScript script;
        // With the default row in place, the box opens showing the standard three-copy remark.
        auto* f = openForm<orders::DeliveryRemarksForm>();
        QCOMPARE(text(f, QStringLiteral("txt說明")),
                 QStringLiteral("第一聯：公司（白）　　　第二聯：客戶留存（紅）　　　第三聯：會計（黃）"));
        // The spaces around the text are trimmed on save. The second save replaces the row, so one
        // row remains.
        typeInto(f, QStringLiteral("txt說明"), QStringLiteral("  第一次  "));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        typeInto(f, QStringLiteral("txt說明"), QStringLiteral(" 白聯留存 "));
        press(f, Qt::Key_F8);
        QCOMPARE(column(db, QStringLiteral("SELECT 說明 FROM 送貨附註說明")), QStringList{QStringLiteral("白聯留存")});
        // Esc closes at once; what was typed is not saved.
        typeInto(f, QStringLiteral("txt說明"), QStringLiteral("不存"));
        press(f, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(column(db, QStringLiteral("SELECT 說明 FROM 送貨附註說明")), QStringList{QStringLiteral("白聯留存")});
        // With no row the box opens empty and a save makes the row.
        db.exec(QStringLiteral("DELETE FROM 送貨附註說明"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed form is released
        f = openForm<orders::DeliveryRemarksForm>();
        QCOMPARE(text(f, QStringLiteral("txt說明")), QString());
        // Saving an empty box when there is no row still creates exactly one row.
        press(f, Qt::Key_F8);
        QCOMPARE(column(db, QStringLiteral("SELECT COUNT(*) FROM 送貨附註說明")), QStringList{QStringLiteral("1")});
    }

    void upgradeBringsTheDeliveryNoteTables()
    {
        TempDatabase db;
        // Drops the objects that the version-10 steps create and sets user_version to 9, so the
        // upgrade runs those steps again.
        for (const char* drop : {"DROP VIEW 送貨單", "DROP VIEW 請款明細", "DROP TABLE 明細作業報表", "DROP TABLE 送貨附註說明"})
            db.exec(QString::fromUtf8(drop));
        db.exec(QStringLiteral("PRAGMA user_version = 9"));
        std::vector<UpgradeStep> steps;
        // Keeps only the version-10 steps from the orders and receivables sources. There must be
        // exactly two.
        for (const UpgradeStep& s : upgradeSteps())
            if (s.version == 10 && (s.source.contains(QStringLiteral("03_orders")) || s.source.contains(QStringLiteral("10_receivables"))))
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(2));
        // The override limits upgradeDatabase to the two chosen steps for the rest of this test.
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        // The upgrade must restore the default remark, the 21-field 送貨單 view and the 請款備註 column
        // of 請款明細.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 說明 FROM 送貨附註說明")).toString(),
                 QStringLiteral("第一聯：公司（白）　　　第二聯：客戶留存（紅）　　　第三聯：會計（黃）"));
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM 送貨單")).fieldCount(), 21);
        QVERIFY(db.select(QStringLiteral("SELECT * FROM 請款明細")).names().contains(QStringLiteral("請款備註")));
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestDeliveryNotes)
#include "tst_delivery_notes.moc"
