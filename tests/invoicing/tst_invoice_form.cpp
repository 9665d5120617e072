// The uniform-invoice form as its users drive it: a new invoice numbered from the period's rolls
// (used up: an empty number and the message), typed by keys with its totals, saved; a proposal taken
// meanwhile by another workstation drawn again; a typed number already used refused; voiding and
// deleting with the order's link; a printed invoice only voided; an invoice without its customer
// row shown and listed; the hand-over from the order form; a monthly bill as the line.
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "invoicing/InvoiceForm.h"
#include "orders/OrderForm.h"
#include "platform/Clock.h"
#include "platform/ListGrid.h"
#include "platform/SpreadGrid.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace platform;
using namespace testing;
using invoicing::InvoiceForm;

namespace {

// Every test pins the clock to this day, so a new invoice proposes its number from the rolls of
// period 1150102 and dates itself 115-02-15.
const QDate kToday(2026, 2, 15); // ROC 115, period 1150102

// Each test starts from customer C001 and one roll for period 1150102 that begins at AB00001000.
// The customer carries a 5% 發票稅率, which the tax figures in the tests follow.
void seed(TempDatabase& db)
{
    db.exec("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 電話1, 發票稅率) VALUES ('C001', '大同印刷', '02-1111', 5)");
    // This is the only roll seeded. The tests later add rolls for the same or another period where
    // they need them.
    db.exec("INSERT INTO 發票月份資料 VALUES ('1150102', 'AB00001000')");
}

// Writes a saved invoice directly: a taxable, live header of 1000 + 50 tax = 1050 in period
// 1150102. Its order link, printed flag, customer and creation time come from the arguments.
void storedInvoice(TempDatabase& db, const QString& no, const QString& order = QString(), const QString& printed = "N",
                   const QString& customer = "C001", const QString& time = "09:00")
{
    db.exec("INSERT INTO 發票列印作業 (發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 課稅別, 作廢, 合計, 稅額, 總計, "
            "內稅, 請款年月, 訂單單號, 列印) VALUES (?, '115-02-10', ?, '1150102', ?, '應稅', 'N', 1000, 50, 1050, '0', '', ?, ?)",
            {no, time, customer, order, printed});
    // One 名片 line of 4 × 250 = 1000, so the lines agree with the header's 合計. The columns are
    // given by position.
    db.exec("INSERT INTO 發票明細 VALUES ('', '名片', 4, 250, 1000, 1, ?)", {no});
}

// The customer and one line (2 x 250.5 = 501), as typed.
void fillInvoice(InvoiceForm* f)
{
    typeInto(f, "txt客戶代號", "C001");
    press(f, Qt::Key_Return);
    QCOMPARE(child<QLabel>(f, "lbl客戶簡稱")->text(), QStringLiteral("大同印刷"));
    typeCell(f->grid(), 1, 2, "名片");
    typeCell(f->grid(), 1, 3, "2");
    typeCell(f->grid(), 1, 4, "250.5");
}

// Flattens a query into one string for a single QCOMPARE. Fields are joined by '|' and rows by
// ';', so a two-row result reads "a|b;c|d". An empty result gives an empty string.
QString column(TempDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    const Rows rows = db.select(sql, params);
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < rows.fieldCount(); ++c)
            fields << rows.text(c, r);
        out << fields.join(u'|');
    }
    return out.join(u';');
}

} // namespace

class TestInvoiceForm : public QObject {
    Q_OBJECT
private slots:
    // Shared program state, such as InvoiceOrderNo set by the order tests and the open forms, is
    // reset after each test so no test leaks into the next.
    void cleanup() { resetProgram(); }

    void newInvoiceTypedAndSaved()
    {
        ClockOverride clock(QDateTime(kToday, QTime(9, 5)));
        TempDatabase db;
        seed(db);
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        // Opened on its own, the form starts in new mode with the first free number of the
        // period's roll and the clock's date, period and time.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, "txt發票號碼"), QStringLiteral("AB00001000"));
        QCOMPARE(text(f, "txt建檔日期"), QStringLiteral("115-02-15"));
        QCOMPARE(text(f, "txt發票月份"), QStringLiteral("1150102"));
        QCOMPARE(text(f, "txt建檔時間"), QStringLiteral("09:05"));
        fillInvoice(f);
        // The line amount is quantity × price, 2 × 250.5 = 501, worked out as the cells are typed.
        QCOMPARE(f->grid()->text(1, 5), QStringLiteral("501"));
        typeCell(f->grid(), 2, 2, "海報");
        typeCell(f->grid(), 2, 3, "1");
        typeCell(f->grid(), 2, 4, "500");
        // 501 + 500 = 1001; the 5% tax of 50.05 rounds to 50, giving 1051.
        QCOMPARE(child<QLabel>(f, "lbl總計")->text(), QStringLiteral("1051"));
        child<QCheckBox>(f, "chk內稅")->click();
        // With tax included, the 1001 typed is the total: 1001 / 1.05 ≈ 953.3 gives 953, and the
        // tax is the rest, 48.
        QCOMPARE(child<QLabel>(f, "lbl合計")->text() + u'/' + child<QLabel>(f, "lbl稅額")->text(), QStringLiteral("953/48"));
        // The answers are queued in the order the dialogs appear: Ok for the saved notice, then No
        // to the print question, so nothing is printed.
        script.answer(MsgAnswer::Ok);
        script.answer(MsgAnswer::No); // 確定要列印嗎?
        press(f, Qt::Key_F8);
        // Only the last two messages are checked, since messages shown on opening stay in the
        // script.
        QCOMPARE(messageTexts(script).mid(messageTexts(script).size() - 2),
                 (QStringList{"資料儲存|資料儲存完畢!", "詢問|確定要列印嗎?"}));
        // The stored 總計 is the typed 1001, not 953 + 48 recomputed; the 內稅 flag is kept as 1 and
        // the invoice as unprinted.
        QCOMPARE(column(db, "SELECT 發票號碼, 客戶代號, 課稅別, 作廢, 合計, 稅額, 總計, 內稅, 列印 FROM 發票列印作業"),
                 QStringLiteral("AB00001000|C001|應稅|N|953|48|1001|1|N"));
        QCOMPARE(column(db, "SELECT 發票品名, 數量, 單價, 金額, 序 FROM 發票明細 ORDER BY 序"),
                 QStringLiteral("名片|2|250.5|501|1;海報|1|500|500|2"));
        // The next new invoice follows.
        QCOMPARE(text(f, "txt發票號碼"), QStringLiteral("AB00001001"));
    }

    // A number over its cell's byte limit is refused whole, never cut into another number: the
    // line keeps its values.
    void numberOverItsLimitIsRefused()
    {
        // The clock is pinned here too, so the number and period proposed on opening stay the same
        // as in the other tests.
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        SpreadGrid* g = openForm<InvoiceForm>()->grid();
        // A complete line is typed first (3 × 20 = 60), so a refusal can be checked against known
        // values.
        for (const auto& [col, typed] : {std::pair{2, "海報"}, {3, "3"}, {4, "20"}})
            typeCell(g, 1, col, typed);
        // Eleven digits are refused in the quantity, the price and the amount cells alike.
        for (int col : {3, 4, 5}) {
            typeCell(g, 1, col, "12345678901");
            QCOMPARE(lastMessage(script), QStringLiteral("訊息|最多只可輸入10個字!"));
            // After each refusal all three cells still hold 3|20|60, including the amount cell
            // itself.
            QCOMPARE(g->text(1, 3) + u'|' + g->text(1, 4) + u'|' + g->text(1, 5), QStringLiteral("3|20|60"));
        }
    }

    // An item of the price list on a line whose quantity was typed brings its price and the amount
    // with it.
    void pricedItemBringsItsAmount()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // A price-list row for customer C001 at 30 per item, which the code typed below looks up.
        db.exec("INSERT INTO 客戶牌價資料 (品名代號, 品名, 單價, 客戶代號) VALUES ('P01', '名片', 30, 'C001')");
        DialogScript script;
        auto* f = openForm<InvoiceForm>();
        SpreadGrid* g = f->grid();
        for (const auto& [col, typed] : {std::pair{2, "海報"}, {3, "3"}, {4, "20"}})
            typeCell(g, 1, col, typed);
        QCOMPARE(g->text(1, 5), QStringLiteral("60"));
        // The code is typed in lower case and is matched as P01. It replaces the typed item name
        // and price but keeps the quantity, so 3 × 30 = 90.
        typeCell(g, 1, 1, "p01");
        QCOMPARE(g->text(1, 1) + u'|' + g->text(1, 2) + u'|' + g->text(1, 3) + u'|' + g->text(1, 4) + u'|' + g->text(1, 5),
            QStringLiteral("P01|名片|3|30|90"));
        // The invoice total follows the changed line at once.
        QCOMPARE(child<QLabel>(f, "lbl合計")->text(), QStringLiteral("90"));
    }

    void lineAmountsRoundHalfAwayFromZero_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("cells"); // 數量|單價|金額 as stored
        // Rows the rounding must get right: 2 × 12.5 = 25 exactly, and 5 × 0.5 = 2.5 rounds to 3
        // (half away from zero).
        QTest::newRow("2 x 12.5") << "2" << "12.5" << "2|12.5|25";
        QTest::newRow("5 x 0.5") << "5" << "0.5" << "5|0.5|3";
        // 1.15 × 10 must round to 12. As a binary double, 1.15 × 10 can fall just under 11.5.
        QTest::newRow("1.15 x 10") << "1.15" << "10" << "1.15|10|12";
        // The quantity is kept to two places (2.125 → 2.13) and the price to three (12.3456 →
        // 12.346), while the amount is whole.
        QTest::newRow("places kept") << "2.125" << "12.3456" << "2.13|12.346|26";
    }
    void lineAmountsRoundHalfAwayFromZero()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, cells);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        typeCell(f->grid(), 1, 2, "名片");
        typeCell(f->grid(), 1, 3, quantity);
        typeCell(f->grid(), 1, 4, price);
        // The cells are compared as stored after rounding, not as typed.
        QCOMPARE(f->grid()->text(1, 3) + u'|' + f->grid()->text(1, 4) + u'|' + f->grid()->text(1, 5), cells);
        // A row below an empty one takes no typing.
        typeCell(f->grid(), 3, 2, "x");
        QCOMPARE(lastMessage(script), QStringLiteral("警告|前一列資料尚未輸入!"));
        QCOMPARE(f->grid()->text(3, 2), QString());
    }

    void usedUpPeriodLeavesTheNumberEmpty()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // The roll starting at AB00001000 ends at AB00001249, as the CD00000500 roll ends at
        // CD00000749 later on. With its last number used, the period has no number left to
        // propose.
        db.exec("INSERT INTO 發票列印作業 (發票號碼, 作廢) VALUES ('AB00001249', 'N')");
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        // The number box is left empty rather than filled with a number outside the rolls.
        QCOMPARE(text(f, "txt發票號碼"), QString());
        QVERIFY(messageTexts(script).join(u'\n').contains(QStringLiteral("本期發票號碼已用完")));
        // A second roll for the same period. F1 starts a new invoice and draws from it.
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150102', 'CD00000500')");
        press(f, Qt::Key_F1);
        QCOMPARE(text(f, "txt發票號碼"), QStringLiteral("CD00000500"));
    }

    void proposalTakenMeanwhileIsDrawnAgain()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        QCOMPARE(text(f, "txt發票號碼"), QStringLiteral("AB00001000"));
        fillInvoice(f);
        // Another workstation saves the same proposal first.
        db.exec("INSERT INTO 發票列印作業 (發票號碼, 作廢) VALUES ('AB00001000', 'N')");
        press(f, Qt::Key_F8);
        // On save the form finds its proposal taken, draws the next free number and tells the user
        // which number was used.
        QVERIFY(messageTexts(script).join(u'\n').contains(QStringLiteral("本筆資料存為「AB00001001」")));
        QCOMPARE(column(db, "SELECT 發票號碼 FROM 發票列印作業 ORDER BY 1"), QStringLiteral("AB00001000;AB00001001"));
        // The lines go only under the number actually saved.
        QCOMPARE(column(db, "SELECT 發票號碼 FROM 發票明細"), QStringLiteral("AB00001001"));
    }

    void typedNumberAlreadyUsedIsRefused()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // AB00001100 already exists, with one line.
        storedInvoice(db, "AB00001100");
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        // Typed in lower case, the number still counts as the stored AB00001100.
        typeInto(f, "txt發票號碼", "ab00001100");
        fillInvoice(f);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|發票號碼重複!"));
        // Only the stored invoice's single line remains, so the refused save wrote no lines.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM 發票明細").toInt(), 1);
        // The refusal keeps the typed lines on the form so the user can change the number and save
        // again.
        QCOMPARE(f->grid()->text(1, 2), QStringLiteral("名片")); // the typed invoice stays
    }

    void numberLiesInTheRollsOfItsPeriod()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150304', 'CD00000500')");
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        QCOMPARE(text(f, "txt發票號碼"), QStringLiteral("AB00001000"));
        fillInvoice(f);
        // Another period: the proposal is drawn again from that period's rolls.
        typeInto(f, "txt發票月份", "1150304");
        QCOMPARE(text(f, "txt發票號碼"), QStringLiteral("CD00000500"));
        // A number in no roll of the period, typed or of another period's roll: refused, nothing written.
        for (const char* number : {"ZZ00000001", "AB00001000"}) {
            typeInto(f, "txt發票號碼", number);
            press(f, Qt::Key_F8);
            QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|發票號碼「%1」不在發票月份「1150304」的發票號碼範圍內, 資料未儲存!")
                                              .arg(QString::fromUtf8(number)));
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM 發票列印作業").toInt(), 0);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM 發票明細").toInt(), 0);
        }
        // The roll's last number is still accepted, so the range check includes its upper end.
        typeInto(f, "txt發票號碼", "CD00000749"); // the roll's last number
        script.answer(MsgAnswer::Ok);
        script.answer(MsgAnswer::No); // 確定要列印嗎?
        press(f, Qt::Key_F8);
        QCOMPARE(column(db, "SELECT 發票號碼, 發票月份 FROM 發票列印作業"), QStringLiteral("CD00000749|1150304"));
        // An edit that moves the invoice into a period whose rolls do not hold its number: refused.
        f->showByCode("CD00000749");
        typeInto(f, "txt發票月份", "1150102");
        // Editing asks for confirmation before the range check runs.
        script.answer(MsgAnswer::Yes); // 確定更新此筆資料?
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|發票號碼「CD00000749」不在發票月份「1150102」的發票號碼範圍內, 資料未儲存!"));
        // The stored row keeps its old period, so nothing was written.
        QCOMPARE(column(db, "SELECT 發票號碼, 發票月份 FROM 發票列印作業"), QStringLiteral("CD00000749|1150304"));
        // The proposal follows the period only on a new invoice.
        QCOMPARE(text(f, "txt發票號碼"), QStringLiteral("CD00000749"));
    }

    void badDatesAndPeriodsAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("date") << "txt建檔日期" << "115-02-30" << "「建檔日期」日期輸入錯誤!";
        QTest::newRow("period") << "txt發票月份" << "1150203" << "「發票月份」輸入錯誤!";
        QTest::newRow("time") << "txt建檔時間" << "25:00" << "「建檔時間」輸入錯誤!";
    }
    void badDatesAndPeriodsAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        fillInvoice(f);
        typeInto(f, box, value);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|") + message);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM 發票列印作業").toInt(), 0);
    }

    void voidingAndDeletingRepointTheOrder()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // The order points at the later invoice AB00001001. Both invoices below are linked to it
        // and are an hour apart.
        insertRow(db, "訂單作業", {{"訂單單號", "115020001"}, {"客戶代號", "C001"}, {"發票號碼", "AB00001001"}});
        storedInvoice(db, "AB00001000", "115020001", "N", "C001", "09:00");
        storedInvoice(db, "AB00001001", "115020001", "N", "C001", "10:00");
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        // Void n while the order holds n+1: the order keeps n+1.
        f->showByCode("AB00001000");
        // Voiding is done through the 作廢 combo and saved with F8 like any other edit.
        child<QComboBox>(f, "cbo作廢")->setCurrentText("Y");
        press(f, Qt::Key_F8);
        QCOMPARE(db.scalar("SELECT 作廢 FROM 發票列印作業 WHERE 發票號碼 = 'AB00001000'").toString(), QStringLiteral("Y"));
        // Voiding an invoice the order does not point at leaves the order's link alone.
        QCOMPARE(db.scalar("SELECT 發票號碼 FROM 訂單作業").toString(), QStringLiteral("AB00001001"));
        // Delete n+1 (unprinted): the order goes back to its highest live invoice, none.
        f->showByCode("AB00001001");
        // F3 deletes the unprinted invoice together with its lines.
        press(f, Qt::Key_F3);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM 發票列印作業 WHERE 發票號碼 = 'AB00001001'").toInt(), 0);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM 發票明細 WHERE 發票號碼 = 'AB00001001'").toInt(), 0);
        // AB00001000 is voided, so no live invoice is left for the order and its link is cleared
        // to NULL.
        QVERIFY(db.scalar("SELECT 發票號碼 FROM 訂單作業").isNull());
    }

    void printedInvoiceIsOnlyVoided()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertRow(db, "訂單作業", {{"訂單單號", "115020001"}, {"客戶代號", "C001"}, {"發票號碼", "AB00001000"}});
        // Stored as printed, and linked from the order.
        storedInvoice(db, "AB00001000", "115020001", "Y");
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        f->showByCode("AB00001000");
        // A printed invoice cannot be edited: its fields are read-only, but voiding is still
        // allowed.
        QVERIFY(!f->invoiceEditable());
        QVERIFY(child<QLineEdit>(f, "txt客戶代號")->isReadOnly());
        QVERIFY(child<QComboBox>(f, "cbo作廢")->isEnabled());
        // Delete: refused, nothing deleted.
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script), QStringLiteral("刪除錯誤|此筆發票已列印, 只可作廢, 不可刪除!"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM 發票列印作業").toInt(), 1);
        // Void: only the flag and the order's link change, the printed amounts stay.
        db.exec("UPDATE 發票明細 SET 金額 = 1000"); // as printed
        child<QComboBox>(f, "cbo作廢")->setCurrentText("Y");
        press(f, Qt::Key_F8);
        QCOMPARE(column(db, "SELECT 作廢, 合計, 稅額, 總計, 列印 FROM 發票列印作業"), QStringLiteral("Y|1000|50|1050|Y"));
        QCOMPARE(column(db, "SELECT 發票品名, 金額 FROM 發票明細"), QStringLiteral("名片|1000"));
        // Voiding the order's only live invoice clears its link, as deleting does.
        QVERIFY(db.scalar("SELECT 發票號碼 FROM 訂單作業").isNull());
    }

    void renumberedInvoiceTakesItsLinesAndOrderAlong()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertRow(db, "訂單作業", {{"訂單單號", "115020001"}, {"客戶代號", "C001"}, {"發票號碼", "AB00001000"}});
        storedInvoice(db, "AB00001000", "115020001");
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        f->showByCode("AB00001000");
        // The click on the number box raises the question before the number can be changed.
        QTest::mouseClick(child<QLineEdit>(f, "txt發票號碼"), Qt::LeftButton); // 確定修改發票號碼? Yes
        typeInto(f, "txt發票號碼", "AB00001005");
        // The save renumbers the header and carries the number over to its lines and the order.
        press(f, Qt::Key_F8);
        QCOMPARE(column(db, "SELECT 發票號碼 FROM 發票列印作業"), QStringLiteral("AB00001005"));
        QCOMPARE(column(db, "SELECT 發票號碼, 發票品名 FROM 發票明細"), QStringLiteral("AB00001005|名片"));
        QCOMPARE(db.scalar("SELECT 發票號碼 FROM 訂單作業").toString(), QStringLiteral("AB00001005"));
    }

    void searchByCustomerNameAndVoidedOnly()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        storedInvoice(db, "AB00001000");
        storedInvoice(db, "AB00001001");
        // One of the two invoices in range is voided; AB00001002 is dated outside the search's
        // date range.
        db.exec("UPDATE 發票列印作業 SET 作廢 = 'Y' WHERE 發票號碼 = 'AB00001001'");
        storedInvoice(db, "AB00001002");
        db.exec("UPDATE 發票列印作業 SET 建檔日期 = '114-01-10' WHERE 發票號碼 = 'AB00001002'"); // before the date range
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        press(f, Qt::Key_F2);
        // Criterion 1 is used with part of the customer's short name.
        f->chooseCriterion(1);
        f->setCriterionText("大同'");
        f->runSearch();
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("0")); // an apostrophe is only a character
        f->setCriterionText("大同");
        f->runSearch();
        // Both invoices in the date range match, voided or not.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("2"));
        // Ticking 作廢 narrows the shown results to voided invoices, so only AB00001001 is left.
        child<QCheckBox>(f, "chk作廢")->click();
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
        // Column 9 of the result grid holds the invoice number.
        QCOMPARE(f->resultGrid()->text(1, 9), QStringLiteral("AB00001001"));
    }

    // Each list criterion offers its own choices and starts on the first: 課稅別 on 應稅, 作廢 on N,
    // and a voided invoice is found by choosing Y.
    void listCriteriaOfferTheirOwnChoices()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        storedInvoice(db, "AB00001000");
        storedInvoice(db, "AB00001001");
        storedInvoice(db, "AB00001002");
        db.exec("UPDATE 發票列印作業 SET 作廢 = 'Y' WHERE 發票號碼 = 'AB00001001'");
        // This leaves one live taxable invoice, one voided taxable one and one 免稅.
        db.exec("UPDATE 發票列印作業 SET 課稅別 = '免稅' WHERE 發票號碼 = 'AB00001002'");
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        press(f, Qt::Key_F2);
        auto* list = child<QComboBox>(f, "cbo查詢類別");
        // Reads the criterion combo's choices as one comma-joined string, so each list can be
        // compared whole.
        auto items = [list] {
            QStringList all;
            for (int i = 0; i < list->count(); ++i)
                all << list->itemText(i);
            return all.join(u',');
        };
        // The criterion chooser is opened and option 3 picked; its combo is refilled with that
        // criterion's own choices.
        click(f, "scmd查詢條件");
        click(f, "sopt查詢條件3");
        QCOMPARE(items(), QStringLiteral("應稅,零稅率,免稅"));
        QCOMPARE(list->currentText(), QStringLiteral("應稅"));
        click(f, "scmd確定");
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("2")); // 應稅 only, the voided one too

        click(f, "scmd查詢條件");
        click(f, "sopt查詢條件4");
        QVERIFY(list->isVisible());
        QCOMPARE(items(), QStringLiteral("N,Y"));
        QCOMPARE(list->currentText(), QStringLiteral("N"));
        list->setFocus();
        // Key Down on the focused combo moves from N to Y, as a user picks the voided choice.
        press(f, Qt::Key_Down);
        QCOMPARE(list->currentText(), QStringLiteral("Y"));
        click(f, "scmd確定");
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
        QCOMPARE(f->resultGrid()->text(1, 9), QStringLiteral("AB00001001"));

        // Back to 課稅別: its own list again.
        click(f, "scmd查詢條件");
        click(f, "sopt查詢條件3");
        QCOMPARE(items(), QStringLiteral("應稅,零稅率,免稅"));
    }

    void invoiceWithoutItsCustomerIsShownAndListed()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // The customer code GONE has no row in 客戶資料.
        storedInvoice(db, "AB00001000", QString(), "N", "GONE");
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        f->showByCode("AB00001000");
        // The invoice still loads, with its code and lines, though no short name can be found.
        QCOMPARE(text(f, "txt客戶代號"), QStringLiteral("GONE"));
        QCOMPARE(f->grid()->text(1, 2), QStringLiteral("名片"));
        press(f, Qt::Key_F2);
        // The list shows it too, so the listing keeps invoices that have no customer row.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
    }

    void orderHandsOverAndTakesTheNumber()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // Installed here because this test opens the invoice form from the order form and as the
        // menu does.
        InstallMenuForms();
        insertRow(db, "訂單作業", {{"訂單單號", "115020001"}, {"訂單日期", "1150215"}, {"客戶代號", "C001"},
                                   {"發票號碼", "ZZ12345678"}, {"合計", 30}});
        // Quantities and prices are stored as text with trailing zeros.
        db.exec("INSERT INTO 明細作業 (品名, 數量, 單價, 金額, 訂單單號, 序) VALUES ('名片', '3.50', '12.000', '42', "
                "'115020001', 1), ('海報', '1', '8', '8', '115020001', 2)");
        DialogScript script;
        auto* orders = openForm<orders::OrderForm>();
        orders->showOrderByNumber("115020001");
        QString shownNumber;
        // The order form opens the invoice form as a modal dialog. This handler runs inside it,
        // checks it, saves it and closes it.
        script.onModal([&](QDialog* d) {
            auto* f = qobject_cast<InvoiceForm*>(d);
            QVERIFY(f);
            QTRY_COMPARE(f->formMode(), QStringLiteral("新增"));
            // The hand-over global is cleared once the invoice form has taken it.
            QCOMPARE(InvoiceOrderNo, QString());
            // A fresh number, never the order's old one.
            QCOMPARE(text(f, "txt發票號碼"), QStringLiteral("AB00001000"));
            QCOMPARE(child<QLabel>(f, "lbl客戶簡稱")->text(), QStringLiteral("大同印刷"));
            // Trailing zeros are dropped when the lines are brought over: 3.50 → 3.5 and 12.000 →
            // 12.
            QCOMPARE(f->grid()->text(1, 3) + u'|' + f->grid()->text(1, 4), QStringLiteral("3.5|12"));
            // The total is worked from the lines, 3.5 × 12 + 8 = 50, not taken from the order's
            // 30.
            QCOMPARE(child<QLabel>(f, "lbl合計")->text(), QStringLiteral("50"));
            press(f, Qt::Key_F8);
            // Read before the form unloads, to check that saving alone linked the order.
            shownNumber = db.scalar("SELECT 發票號碼 FROM 訂單作業").toString();
            f->unload();
        });
        click(orders, "scmd發票");
        QCOMPARE(shownNumber, QStringLiteral("AB00001000"));
        QCOMPARE(db.scalar("SELECT 訂單單號 FROM 發票列印作業").toString(), QStringLiteral("115020001"));
        // The order form's refresh takes the number invoicing gave the order, and stops then (it
        // may have ticked already while the invoice form was open).
        QTRY_COMPARE_WITH_TIMEOUT(text(orders, "txt發票號碼"), QStringLiteral("AB00001000"), 30000);
        // Once the number is taken, the refresh timer must stop rather than keep polling.
        QVERIFY(!orders->invoiceTimer()->isActive());
        // While the invoice form is open from the menu, the order form refuses to open it again.
        QTRY_VERIFY(!FormRegistry::existing<InvoiceForm>()); // released when it closed
        // The invoice form is now opened the way the menu opens it.
        showAsMenuDoes(FormRegistry::instance<InvoiceForm>());
        click(orders, "scmd發票");
        // With that instance open, the order's invoice button refuses and names the open form.
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|發票列印作業已開啟，請先關閉再執行此功能！"));
    }

    void orderWithALiveInvoiceShowsIt()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertRow(db, "訂單作業", {{"訂單單號", "115020001"}, {"客戶代號", "C001"}});
        storedInvoice(db, "AB00001000", "115020001");
        storedInvoice(db, "AB00001001", "115020001");
        // AB00001001 is voided, so AB00001000 is the order's only live invoice.
        db.exec("UPDATE 發票列印作業 SET 作廢 = 'Y' WHERE 發票號碼 = 'AB00001001'");
        DialogScript script;
        // This global stands for the order form's hand-over, so the invoice form opens with the
        // order number already set.
        InvoiceOrderNo = "115020001";
        InvoiceForm* f = openForm<InvoiceForm>();
        // An order that already has a live invoice opens that invoice for editing instead of
        // starting a new one.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(text(f, "txt發票號碼"), QStringLiteral("AB00001000"));
    }

    void orderLinesWithDecimalsAreRoundedWhole()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // Imported or older order lines may carry decimals; an invoice's amounts are whole.
        insertRow(db, "訂單作業", {{"訂單單號", "115020001"}, {"客戶代號", "C001"}});
        // Amounts of 10.5, 20.4 and -2.5, the last a negative return line.
        db.exec("INSERT INTO 明細作業 (品名, 數量, 單價, 金額, 訂單單號, 序) VALUES ('名片', '1', '10.5', '10.5', '115020001', 1), "
                "('海報', '1', '20.4', '20.4', '115020001', 2), ('退回', '-1', '2.5', '-2.5', '115020001', 3)");
        DialogScript script;
        InvoiceOrderNo = "115020001";
        InvoiceForm* f = openForm<InvoiceForm>();
        QCOMPARE(f->lineCount(), 3);
        // Halves round away from zero in both directions: 10.5 → 11, 20.4 → 20, -2.5 → -3.
        QCOMPARE(f->grid()->text(1, 5) + u'|' + f->grid()->text(2, 5) + u'|' + f->grid()->text(3, 5), QStringLiteral("11|20|-3"));
        QCOMPARE(child<QLabel>(f, "lbl合計")->text(), QStringLiteral("28"));
        script.answer(MsgAnswer::Ok);
        script.answer(MsgAnswer::No); // 確定要列印嗎?
        press(f, Qt::Key_F8);
        QCOMPARE(column(db, "SELECT 金額 FROM 發票明細 ORDER BY 序"), QStringLiteral("11;20;-3"));
        // 11 + 20 - 3 = 28; 5% tax is 1.4 → 1, so the total is 29.
        QCOMPARE(column(db, "SELECT 合計, 稅額, 總計 FROM 發票列印作業"), QStringLiteral("28|1|29"));
    }

    void orderOfMoreThanFourLinesIsRefused()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertRow(db, "訂單作業", {{"訂單單號", "115020001"}, {"客戶代號", "C001"}});
        // Five lines, one more than an invoice may carry.
        for (int i = 1; i <= 5; ++i)
            db.exec("INSERT INTO 明細作業 (品名, 數量, 單價, 金額, 訂單單號, 序) VALUES ('名片', '1', '1', '1', '115020001', ?)", {i});
        DialogScript script;
        InvoiceOrderNo = "115020001";
        InvoiceForm* f = openForm<InvoiceForm>();
        QVERIFY(lastMessage(script).contains(QStringLiteral("一張發票最多只可有4筆明細")));
        // The whole order is refused: no lines are loaded and the order number is not kept.
        QCOMPARE(f->lineCount(), 0);
        QCOMPARE(text(f, "txt訂單單號"), QString());
    }

    void monthlyBillBecomesTheLine()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // Two orders of the same customer billed in the same month, 700 and 300.5.
        insertRow(db, "訂單作業", {{"訂單單號", "115010001"}, {"客戶代號", "C001"}, {"請款年月", "11501"}, {"合計", 700}});
        insertRow(db, "訂單作業", {{"訂單單號", "115010002"}, {"客戶代號", "C001"}, {"請款年月", "11501"}, {"合計", 300.5}});
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        typeInto(f, "txt客戶代號", "C001");
        press(f, Qt::Key_Return);
        // A month of 13 is refused before any orders are read.
        typeInto(f, "txt請款年月", "11513");
        click(f, "scmd確定請款年月");
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「請款年月」日期輸入錯誤!"));
        typeInto(f, "txt請款年月", "11501");
        click(f, "scmd確定請款年月");
        // Both orders collapse into one line of quantity 1 at 1000.5, whose amount rounds to 1001.
        QCOMPARE(f->lineCount(), 1);
        QCOMPARE(f->grid()->text(1, 3) + u'|' + f->grid()->text(1, 4) + u'|' + f->grid()->text(1, 5),
                 QStringLiteral("1|1000.5|1001"));
        typeInto(f, "txt請款年月", "11412");
        click(f, "scmd確定請款年月");
        // A month with no orders shows the message and clears the line.
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        QCOMPARE(f->lineCount(), 0);
    }
};

// Generates main() running every private slot above, with cleanup after each.
QTEST_MAIN(TestInvoiceForm)
#include "tst_invoice_form.moc"
