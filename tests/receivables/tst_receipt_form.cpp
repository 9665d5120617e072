// Receipts written off against orders: the batch write-off and the running figures, what saves and
// deletes carry into the orders (from the lines as stored), the refusals of a write-off beyond what
// is open, numbering, the empty receipt table, the upgrade step and the two receipt lists.
#include "receivables/ReceiptForm.h"

#include "platform/Clock.h"
#include "platform/ListGrid.h"
#include "platform/Schema.h"
#include "platform/SpreadGrid.h"
#include "platform/report/PageModel.h"
#include "support/FormTesting.h"
#include "support/LegibilityCheck.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <chrono>
#include <future>
#include <thread>

using namespace platform;
using namespace testing;
using receivables::ReceiptForm;

namespace {

// Only the code and short name are stored; the receipt form shows the short name beside the code.
void addCustomer(TempDatabase& db, const QString& code, const QString& name)
{
    insertRow(db, QStringLiteral("客戶資料"), {{QStringLiteral("客戶代號"), code}, {QStringLiteral("客戶簡稱"), name}});
}

// Each order starts with 已收款 '0' and the given 已收金額, so its open amount is 總計 less what has been
// received. The customer is C1 unless another is named.
void addOrder(TempDatabase& db, const QString& no, const QString& month, int total, int received = 0,
              const QString& customer = QStringLiteral("C1"))
{
    insertRow(db, QStringLiteral("訂單作業"),
              {{QStringLiteral("訂單單號"), no},
               {QStringLiteral("客戶代號"), customer},
               {QStringLiteral("請款年月"), month},
               {QStringLiteral("總計"), total},
               {QStringLiteral("已收金額"), received},
               {QStringLiteral("已收款"), QStringLiteral("0")}});
}

// Reads an order back as "已收金額|已收款", for example "3000|1" for an order that is fully paid.
QString order(TempDatabase& db, const QString& no)
{
    const Rows r = db.select(QStringLiteral("SELECT 已收金額, 已收款 FROM 訂單作業 WHERE 訂單單號 = ?"), {no});
    return r.text(0, 0) + u'|' + r.text(1, 0);
}

QString label(ReceiptForm* f, const QString& name)
{
    return child<QLabel>(f, name)->text();
}

// A new receipt of C1: cheque and cash, its open orders loaded.
void newReceipt(ReceiptForm* f, const QString& cheque, const QString& cash = QString())
{
    // F1 starts a new receipt, and Enter after the code fetches C1 before the amounts are typed.
    // 確定請款年月 then loads C1's orders that have anything open into the grid.
    press(f, Qt::Key_F1);
    typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("C1"));
    press(f, Qt::Key_Return);
    typeInto(f, QStringLiteral("txt支票金額"), cheque);
    if (!cash.isEmpty())
        typeInto(f, QStringLiteral("txt現金"), cash);
    click(f, QStringLiteral("scmd確定請款年月"));
}

// Types an amount into a cell of the write-off grid (6 本次沖帳, 7 折讓金額).
void typeCell(ReceiptForm* f, int row, int col, const QString& amount)
{
    // The grid takes focus and the cell is made active before typing, so the keys go into that
    // cell. Return commits the cell, which updates the running figures.
    f->grid()->setFocus();
    f->grid()->setActiveCell(row, col);
    type(amount);
    QTest::keyClick(focused(), Qt::Key_Return);
}

// Grid row 0 holds the headers, so data rows run from 1 to usedRows.
QStringList gridColumn(ReceiptForm* f, int col)
{
    QStringList out;
    for (int r = 1; r <= f->usedRows(); ++r)
        out << f->grid()->text(r, col);
    return out;
}

// Receipt <number> of C1 writing off <amount> against one order, as another workstation stores it;
// written tells when its rows are written, before it commits.
void storeReceipt(TempDatabase& db, const QString& number, const QString& orderNo, int amount,
                  std::promise<void>* written = nullptr)
{
    // A Connection with its own transaction stands for another workstation, separate from the
    // form's connection.
    Connection c;
    Transaction t(c);
    // The receipt header and its single line (序 1, 原資料 'Y') go in on the fixed date 1140301, with
    // 合計 equal to the cheque.
    c.execute(QStringLiteral("INSERT INTO 收款銷帳資料 (銷帳單號, 客戶代號, 日期, 支票金額, 現金, 合計) VALUES (?, 'C1', '1140301', ?, 0, ?)"),
              {number, amount, amount});
    c.execute(QStringLiteral("INSERT INTO 收款銷帳明細 (訂單單號, 本次沖帳, 折讓金額, 原資料, 序, 銷帳單號) VALUES (?, ?, 0, 'Y', 1, ?)"),
              {orderNo, amount, number});
    // settleOrders carries the amount into the order inside the same transaction, as a save does.
    receivables::settleOrders(c, {{orderNo, Decimal(), Decimal(amount)}});
    // With a promise, the rows are signalled as written and the transaction is then held open 400
    // ms more. A save started on the signal therefore overlaps an uncommitted write-off.
    if (written) {
        written->set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    t.commit();
    Q_UNUSED(db);
}

// Where a control of the form stands, in the form's coordinates.
QRect placeOf(ReceiptForm* f, const QString& name)
{
    auto* w = child<QWidget>(f, name);
    // mapTo gives the top-left corner relative to the form, so controls inside different
    // containers can be compared.
    return QRect(w->mapTo(f, QPoint(0, 0)), w->size());
}

// Whether b stands on a's line, to its right.
bool rightOf(const QRect& a, const QRect& b)
{
    // b is on a's line when the centres differ vertically by less than half the smaller height,
    // and right of it when b's left edge is at or past a's right edge. Heights of 20 and 24 allow
    // a difference under 10 pixels.
    return std::abs(a.center().y() - b.center().y()) < std::min(a.height(), b.height()) / 2 && b.left() >= a.right();
}

} // namespace

class TestReceiptForm : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    // The header in four rows of three: each button right after the box it serves, before the
    // next caption of the row; 匯款 beside 現金; 合計 at the end of the 入帳銀行 row and 收款未銷 at
    // the end of the 請款年月 row.
    void headerLayout_data()
    {
        // Each row holds the box, the buttons expected right after it in order, and the control
        // that must follow on the same line.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("next");
        QTest::newRow("銀行視窗") << QStringLiteral("txt入帳銀行") << QStringList{QStringLiteral("scmd入帳銀行")}
                              << QStringLiteral("lbl標題現金");
        QTest::newRow("確定, 整批銷帳") << QStringLiteral("txt請款年月")
                                  << QStringList{QStringLiteral("scmd確定請款年月"), QStringLiteral("scmd整批銷帳")}
                                  << QStringLiteral("lbl標題備註");
        QTest::newRow("匯款") << QStringLiteral("txt現金") << QStringList{QStringLiteral("chk匯款")} << QStringLiteral("lbl合計");
        // 備註 has no button, so 收款未銷 must come directly after it.
        QTest::newRow("收款未銷") << QStringLiteral("txt備註") << QStringList{} << QStringLiteral("lbl收款未銷");
    }
    void headerLayout()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, after);
        QFETCH(QString, next);
        TempDatabase db;
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        // F1 puts the form in new-receipt mode before the places are measured.
        press(f, Qt::Key_F1);
        QRect previous = placeOf(f, box);
        // Starting from the box, each button must be on the line of the one before it and less
        // than 20 pixels past its right edge.
        for (const QString& name : after) {
            const QRect here = placeOf(f, name);
            QVERIFY2(rightOf(previous, here), qPrintable(name));
            QVERIFY2(here.left() - previous.right() < 20, qPrintable(name)); // right after it
            previous = here;
        }
        // The last of the chain must still stand left of the next caption or box.
        QVERIFY2(rightOf(previous, placeOf(f, next)), qPrintable(next));
        // Four rows: 銷帳單號, 支票金額, 入帳銀行, 請款年月 one under the other in the first column.
        const QRect rows[] = {placeOf(f, QStringLiteral("txt銷帳單號")), placeOf(f, QStringLiteral("txt支票金額")),
                              placeOf(f, QStringLiteral("txt入帳銀行")), placeOf(f, QStringLiteral("txt請款年月"))};
        // Each of the four first-column boxes sits wholly below the one above it, at the same left
        // edge.
        for (int i = 1; i < 4; ++i) {
            QVERIFY(rows[i].top() > rows[i - 1].bottom());
            QCOMPARE(rows[i].left(), rows[0].left());
        }
        QVERIFY(rightOf(rows[2], placeOf(f, QStringLiteral("lbl合計"))));
        QVERIFY(rightOf(rows[3], placeOf(f, QStringLiteral("txt備註"))));
    }

    void batchWriteOff()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("大同"));
        addOrder(db, QStringLiteral("114010001"), QStringLiteral("11401"), 3000);
        addOrder(db, QStringLiteral("114020001"), QStringLiteral("11402"), 5000);
        // An order with 總計 0 has nothing open and is not loaded into the grid.
        addOrder(db, QStringLiteral("114020002"), QStringLiteral("11402"), 0); // nothing open
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        newReceipt(f, QStringLiteral("6000"));
        // Column 2 holds the order number, and only the two orders with an open amount appear.
        QCOMPARE(gridColumn(f, 2), (QStringList{QStringLiteral("114010001"), QStringLiteral("114020001")}));
        // 合計 is the cheque plus the cash, here 6000 + 0.
        QCOMPARE(label(f, QStringLiteral("lbl合計")), QStringLiteral("6000"));
        // The batch write-off fills the orders in grid order until the receipt is used up. 3000
        // closes the first order, and the remaining 3000 goes to the 5000 one.
        click(f, QStringLiteral("scmd整批銷帳"));
        QCOMPARE(gridColumn(f, 6), (QStringList{QStringLiteral("3000"), QStringLiteral("3000")}));
        // None of the 6000 is left unallocated, and 3000 + 5000 − 6000 = 2000 stays open on the
        // customer's orders.
        QCOMPARE(label(f, QStringLiteral("lbl收款未銷")), QStringLiteral("0"));
        QCOMPARE(label(f, QStringLiteral("lbl總未收款")), QStringLiteral("2000"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        // The order written off in full gets 已收款 '1'; the partly paid one keeps '0'.
        QCOMPARE(order(db, QStringLiteral("114010001")), QStringLiteral("3000|1"));
        QCOMPARE(order(db, QStringLiteral("114020001")), QStringLiteral("3000|0"));
        // The three figures are stored in the receipt header as they were shown on screen.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 收款未銷 || '|' || 未收總計 || '|' || 合計 FROM 收款銷帳資料")).toString(),
                 QStringLiteral("0|2000|6000"));
        // Shown again in edit mode, its lines with the stored amounts behind them.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        // After the save, column 9 repeats each line's write-off as it was saved.
        QCOMPARE(gridColumn(f, 9), (QStringList{QStringLiteral("3000"), QStringLiteral("3000")}));
        // In edit mode the orders cannot be reloaded.
        QVERIFY(!child<QWidget>(f, QStringLiteral("scmd確定請款年月"))->isEnabled());
    }

    // Order of 1000: receipts of 400 and 600, edits, a refusal, deletes (also from a stale screen).
    void ordersFollowSavesAndDeletes()
    {
        TempDatabase db;
        // 15 March 2025 makes receipt numbers of 1140315 plus a three-digit sequence, so the first
        // two are 1140315001 and 1140315002.
        ClockOverride clock(QDate(2025, 3, 15));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("大同"));
        addOrder(db, QStringLiteral("114030001"), QStringLiteral("11403"), 1000);
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        // Opening with no receipts stored gives this message.
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));
        // Writing off 400 and then 600 against the 1000 order closes it.
        for (const char* amount : {"400", "600"}) {
            newReceipt(f, QStringLiteral("1000"));
            typeCell(f, 1, 6, QString::fromLatin1(amount));
            press(f, Qt::Key_F8);
            QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        }
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("1000|1"));

        // Editing receipt 001's 400 down to 300 takes the difference off the order: 1000 − 400 +
        // 300 = 900, and the order reopens.
        f->showByCode(QStringLiteral("1140315001"));
        typeCell(f, 1, 6, QStringLiteral("300"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("900|0"));

        // 500 is refused because the order has 100 open plus this receipt's own 300, so at most
        // 400 fits. Neither the order nor the stored line changes.
        typeCell(f, 1, 6, QStringLiteral("500"));
        press(f, Qt::Key_F8);
        QVERIFY(lastMessage(script).startsWith(QStringLiteral("更新錯誤|訂單單號「114030001」")));
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("900|0"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 本次沖帳 FROM 收款銷帳明細 WHERE 銷帳單號 = '1140315001'")).toInt(), 300);

        // 400 fits exactly: 900 − 300 + 400 = 1000, and the order closes again.
        typeCell(f, 1, 6, QStringLiteral("400"));
        press(f, Qt::Key_F8);
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("1000|1"));

        f->showByCode(QStringLiteral("1140315002"));
        // The 1 typed into receipt 002 is never saved; the delete takes off the stored 600,
        // leaving 1000 − 600 = 400 received.
        typeCell(f, 1, 6, QStringLiteral("1")); // the delete reads the stored lines, not the screen
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script), QStringLiteral("資料刪除|資料刪除完畢!"));
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("400|0"));

        // The first receipt, deleted at another workstation while this one still shows it.
        f->showByCode(QStringLiteral("1140315001"));
        // Deleting the rows straight from the tables leaves the order as it was, while the form
        // still shows receipt 001.
        db.exec(QStringLiteral("DELETE FROM 收款銷帳明細"));
        db.exec(QStringLiteral("DELETE FROM 收款銷帳資料"));
        // The delete finds no stored receipt, so it refuses and changes no order.
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script), QStringLiteral("刪除錯誤|找不到要刪除的資料錄, 此筆資料可能已被刪除!"));
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("400|0"));
    }

    // A line with an allowance only; the lines keep their grid rows as 序.
    void allowanceAndGaps()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("大同"));
        addOrder(db, QStringLiteral("114010001"), QStringLiteral("11401"), 500);
        addOrder(db, QStringLiteral("114010002"), QStringLiteral("11401"), 800);
        addOrder(db, QStringLiteral("114010003"), QStringLiteral("11401"), 900);
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        // The cheque of 900 covers only the third order; the first order is closed by an
        // allowance.
        newReceipt(f, QStringLiteral("900"));
        // Column 7 takes the allowance: 500 against the first order, with no write-off on that
        // line.
        typeCell(f, 1, 7, QStringLiteral("500"));
        typeCell(f, 3, 6, QStringLiteral("900"));
        // An allowance uses none of the receipt, so 900 − 900 = 0 is left unallocated.
        QCOMPARE(label(f, QStringLiteral("lbl收款未銷")), QStringLiteral("0"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        // Only lines with an amount are saved; the untouched second row gives none.
        QCOMPARE(db.select(QStringLiteral("SELECT 序 FROM 收款銷帳明細 ORDER BY 序")).recordCount(), 2);
        // The saved lines keep their grid rows, 1 and 3, as 序.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(序) FROM 收款銷帳明細")).toString(), QStringLiteral("1,3"));
        // The allowance counts as received, so 500 of 500 closes the first order; the second order
        // is untouched.
        QCOMPARE(order(db, QStringLiteral("114010001")), QStringLiteral("500|1"));
        QCOMPARE(order(db, QStringLiteral("114010002")), QStringLiteral("0|0"));
        QCOMPARE(order(db, QStringLiteral("114010003")), QStringLiteral("900|1"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("cheque");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // The rows are: no line written off; a due date of 31 February; 600 against a 500 cheque;
        // and 700 against an order with 600 open. The last two messages carry the amounts
        // compared.
        QTest::newRow("nothing written off") << "600" << "" << "" << "警告|至少要有一筆銷帳資料才可儲存!";
        QTest::newRow("bad due date") << "600" << "1140231" << "600" << "錯誤|「到期日」日期輸入錯誤!";
        QTest::newRow("beyond the receipt") << "500" << "" << "600" << "儲存錯誤|本次沖帳合計 600 超過收款合計 500, 資料未儲存!";
        QTest::newRow("beyond the order") << "900" << "" << "700" << "儲存錯誤|訂單單號「114030001」的沖帳金額 700 超過未收金額 600, 資料未儲存!";
    }

    // Each refusal stores no receipt and leaves the order at "0|0". The form stays in new mode
    // with what was typed.
    void refusals()
    {
        QFETCH(QString, cheque);
        QFETCH(QString, due);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("大同"));
        addOrder(db, QStringLiteral("114030001"), QStringLiteral("11403"), 600);
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        newReceipt(f, cheque);
        // The due date is typed even when empty; only the second row gives a wrong one.
        typeInto(f, QStringLiteral("txt到期日"), due);
        // An empty amount leaves the grid untouched, which gives the "nothing written off" row.
        if (!amount.isEmpty())
            typeCell(f, 1, 6, amount);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), message);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 收款銷帳資料")).toInt(), 0);
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("0|0"));
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt支票金額")), cheque);
    }

    // Two workstations write off the same open 600: the one that saves second is refused.
    void sameOpenAmountTwice()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 3, 15));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("大同"));
        addOrder(db, QStringLiteral("114030001"), QStringLiteral("11403"), 600);
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        newReceipt(f, QStringLiteral("600"));
        typeCell(f, 1, 6, QStringLiteral("600"));
        // The other workstation is in the middle of its save when F8 is pressed.
        std::promise<void> written;
        // The other workstation runs on a thread and writes off the same 600. The test waits until
        // its rows are written but not committed before pressing F8.
        std::thread workstation([&] { storeReceipt(db, QStringLiteral("R-OTHER"), QStringLiteral("114030001"), 600, &written); });
        written.get_future().wait();
        press(f, Qt::Key_F8);
        // The thread is joined before the checks, so its commit is done whatever the save did.
        workstation.join();
        // The save judges against the other workstation's write-off: it finds 0 open, not the 600
        // it loaded, and refuses.
        QCOMPARE(lastMessage(script),
                 QStringLiteral("儲存錯誤|訂單單號「114030001」的沖帳金額 600 超過未收金額 0, 資料未儲存!"));
        // Only the other workstation's receipt is stored, and the order shows its 600 as received.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 收款銷帳資料")).toInt(), 1);
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("600|1"));
    }

    void numbering()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 3, 15));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("大同"));
        // 100000 leaves room for ten write-offs of 10.
        addOrder(db, QStringLiteral("114030001"), QStringLiteral("11403"), 100000);
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        for (int i = 1; i <= 10; ++i) {
            newReceipt(f, QStringLiteral("10"));
            // The ith proposal is 1140315 followed by i in three digits: 001, 002 and so on up to
            // 009.
            const QString expected = QStringLiteral("1140315%1").arg(i, 3, 10, QLatin1Char('0'));
            QCOMPARE(text(f, QStringLiteral("txt銷帳單號")), expected);
            // Storing 1140315009 after the form proposed it makes the proposal taken. Since it was
            // not typed over, the save draws the next free number, 010.
            if (i == 9) // another workstation takes 009 meanwhile: the untouched proposal is drawn again
                storeReceipt(db, expected, QStringLiteral("114030001"), 10);
            typeCell(f, 1, 6, QStringLiteral("10"));
            press(f, Qt::Key_F8);
            // The saved number is the proposal, except on the ninth pass, where it is 1140315010;
            // the loop stops there.
            QCOMPARE(f->currentCode(), i == 9 ? QStringLiteral("1140315010") : expected);
            if (i == 9)
                break;
        }
        // A typed number that is taken is refused.
        newReceipt(f, QStringLiteral("10"));
        // The next proposal passes over 009 and 010 to 011.
        QCOMPARE(text(f, QStringLiteral("txt銷帳單號")), QStringLiteral("1140315011"));
        // A number typed by hand that is already taken is not redrawn but refused.
        typeInto(f, QStringLiteral("txt銷帳單號"), QStringLiteral("1140315010"));
        typeCell(f, 1, 6, QStringLiteral("10"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|銷帳單號重複!"));
        // Nine saves of 10 plus the other workstation's 10 make 100; nothing comes from the
        // refused receipt.
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("100|0"));
    }

    // With no receipt stored, opening the form zeroes every order's received amount, 已收款 as it was.
    void emptyReceiptTable()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("大同"));
        // The order is stored as fully received, 600 of 600, with 已收款 '1'.
        addOrder(db, QStringLiteral("114030001"), QStringLiteral("11403"), 600, 600);
        db.exec(QStringLiteral("UPDATE 訂單作業 SET 已收款 = '1'"));
        DialogScript script;
        // With the receipt table empty, opening the form zeroes 已收金額 on every order, while 已收款
        // stays '1'.
        openForm<ReceiptForm>();
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("0|1"));
        // A receipt stored meanwhile stops the reset.
        db.exec(QStringLiteral("UPDATE 訂單作業 SET 已收金額 = 600"));
        // A receipt of 0 is stored meanwhile. resetReceivedAmounts, called directly, then leaves
        // the 600 in place because a receipt exists.
        storeReceipt(db, QStringLiteral("R1"), QStringLiteral("114030001"), 0);
        Connection c;
        receivables::resetReceivedAmounts(c);
        QCOMPARE(order(db, QStringLiteral("114030001")), QStringLiteral("600|1"));
    }

    void openItemsView()
    {
        TempDatabase db;
        addOrder(db, QStringLiteral("114030001"), QStringLiteral("11403"), 600, 250);
        // The view's columns in order, ending with the open amount.
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM 訂單未銷明細")).names(),
                 (QStringList{"客戶代號", "請款年月", "訂單單號", "應收金額", "已收金額", "未收金額"}));
        // 未收金額 is 應收金額 less 已收金額: 600 − 250 = 350.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 未收金額 FROM 訂單未銷明細")).toInt(), 350);
    }

    void upgradeBringsTheReceiptTables()
    {
        TempDatabase db;
        // Dropping the two views before the tables they read, and then the tables, takes the
        // database back to a state without the receipt objects.
        for (const char* drop : {"DROP VIEW 收款銷帳明細表", "DROP VIEW 訂單未銷明細", "DROP TABLE 收款銷帳明細",
                                 "DROP TABLE 收款銷帳資料"})
            db.exec(QString::fromUtf8(drop));
        // user_version 12 marks the database as needing step 13.
        db.exec(QStringLiteral("PRAGMA user_version = 12"));
        std::vector<UpgradeStep> steps;
        // Only the version 13 step from the receivables source is kept, and exactly one must
        // match.
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("10_receivables")) && s.version == 13)
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        // With the override in place, upgradeDatabase runs that step alone.
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        // The rebuilt line table has every column in order.
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM 收款銷帳明細")).names(),
                 (QStringList{"請款年月", "訂單單號", "應收金額", "已收金額", "未收金額", "本次沖帳", "折讓金額", "原資料",
                              "原本次沖帳", "原折讓金額", "序", "銷帳單號"}));
        // Both views are back, each appearing once in sqlite_master.
        for (const char* view : {"訂單未銷明細", "收款銷帳明細表"})
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {QString::fromUtf8(view)}).toInt(), 1);
    }

    void search()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 3, 15));
        addCustomer(db, QStringLiteral("A02"), QStringLiteral("甲"));
        addCustomer(db, QStringLiteral("B1"), QStringLiteral("乙"));
        const QString receipt = QStringLiteral("INSERT INTO 收款銷帳資料 (銷帳單號, 客戶代號, 日期, 請款年月, 支票號碼, 匯款, 合計)"
                                               " VALUES (?, ?, ?, ?, ?, ?, ?)");
        // The first receipt's cheque number holds an apostrophe and its 匯款 is '1'. The third
        // receipt is dated October of year 113, before the default search dates.
        db.exec(receipt, {"1140301001", "A02", "1140301", "11402", "AB'1", "1", 100});
        db.exec(receipt, {"1140302001", "B1", "1140302", "11403", "", "0", 200});
        db.exec(receipt, {"1131001001", "B1", "1131001", "11309", "", "0", 300}); // before the default dates
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        // The form opens on the latest receipt number.
        QCOMPARE(f->currentCode(), QStringLiteral("1140302001"));
        press(f, Qt::Key_F2);
        // The default search dates run from the first of the year to the end of the current month:
        // 1140101 to 1140331 for 15 March 2025.
        QCOMPARE(text(f, QStringLiteral("txt查詢內容2")), QStringLiteral("1140101"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容3")), QStringLiteral("1140331"));
        auto* grid = child<ListGrid>(f, QStringLiteral("MSHFlexGrid1"));
        // Rows less the header leave the two receipts of year 114.
        QCOMPARE(grid->rowCount() - 1, 2);
        // The list is newest first: row 1 is 1140302001, and row 2 is 甲's receipt, marked V in
        // column 7 for its 匯款 '1'.
        QCOMPARE(grid->text(1, 0), QStringLiteral("1140302001"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("甲"));
        QCOMPARE(grid->text(2, 7), QStringLiteral("V"));
        // By billing month, whatever the date; by cheque number, an apostrophe included.
        click(f, QStringLiteral("scmd查詢條件"));
        // The billing-month condition fills the box with the current month, 11403.
        click(f, QStringLiteral("sopt查詢條件3"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容2")), QStringLiteral("11403"));
        // "1130" matches 11309, the only month starting with it, and no date range limits this
        // search.
        typeInto(f, QStringLiteral("txt查詢內容2"), QStringLiteral("1130"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(grid->rowCount() - 1, 1);
        QCOMPARE(grid->text(1, 0), QStringLiteral("1131001001"));
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件4"));
        // "B'" is found inside "AB'1", apostrophe included, and status panel 2 shows the single
        // hit.
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("B'"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
        // Enter on the hit opens it for editing, with its customer's short name.
        press(f, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(text(f, QStringLiteral("txt銷帳單號")), QStringLiteral("1140301001"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl客戶簡稱"))->text(), QStringLiteral("甲"));
    }

    void entry()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("大同"));
        addOrder(db, QStringLiteral("114010001"), QStringLiteral("11401"), 3000);
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        // 合計 is the cheque plus the cash: 100 + 50 = 150.
        newReceipt(f, QStringLiteral("100"), QStringLiteral("50"));
        QCOMPARE(label(f, QStringLiteral("lbl合計")), QStringLiteral("150"));
        // C1 has one open order, so there is one used row.
        QCOMPARE(f->usedRows(), 1);
        // Twelve digits keep their first ten.
        typeCell(f, 1, 6, QStringLiteral("123456789012"));
        // The 12 digits are cut to their first 10, and the message names the limit.
        QCOMPARE(f->grid()->text(1, 6), QStringLiteral("1234567890"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|最多只可輸入10個字元!"));
        // The listed columns take no typing.
        typeCell(f, 1, 5, QStringLiteral("9"));
        // Column 5 is shown from the order and ignores the typed 9.
        QCOMPARE(f->grid()->text(1, 5), QStringLiteral("3000"));
        // Enter in the remark goes into the grid; a billing month one digit short gets its zero.
        typeInto(f, QStringLiteral("txt請款年月"), QStringLiteral("1141"));
        // Moving on from 請款年月 pads "1141" with a leading zero to "01141".
        typeInto(f, QStringLiteral("txt備註"), QStringLiteral("x"));
        QCOMPARE(text(f, QStringLiteral("txt請款年月")), QStringLiteral("01141"));
        // Enter in 備註 moves to the grid's first row rather than to another header box.
        press(f, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->grid()));
        QCOMPARE(f->grid()->row(), 1);
        // Enter on a customer code or short name fetches it and moves on to the date.
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("大同"));
        // The code box also takes a short name: "大同" resolves to C1, and focus moves on to the
        // date.
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QStringLiteral("C1"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt日期"));
        // Another customer code empties the loaded orders.
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("C2"));
        // A code other than the loaded customer's empties the grid at once, row 1 included.
        QCOMPARE(f->usedRows(), 0);
        QCOMPARE(f->grid()->text(1, 2), QString());
    }

    // A new receipt typed by keys alone: Enter in the customer code fetches the customer and moves
    // on, so the amount typed next lands in its own box, never on the code.
    void customerEnterMovesOn()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C001"), QStringLiteral("大同"));
        addOrder(db, QStringLiteral("114010001"), QStringLiteral("11401"), 20000, 0, QStringLiteral("C001"));
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        // The count is taken after opening, so the empty-table message is not counted as a new
        // one.
        const auto opening = script.messages.size(); // the empty receipt table's
        press(f, Qt::Key_F1);
        // F1 puts the cursor in the receipt number.
        QCOMPARE(focused()->objectName(), QStringLiteral("txt銷帳單號"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt客戶代號"));
        // The code is typed in lower case; the fetch finds C001 and writes it back in upper case.
        type(QStringLiteral("c001"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt日期"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt支票金額"));
        // Typed while focus is in 支票金額, the amount goes there and the code stays C001.
        type(QStringLiteral("13125"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QStringLiteral("C001"));
        QCOMPARE(label(f, QStringLiteral("lbl客戶簡稱")), QStringLiteral("大同"));
        QCOMPARE(text(f, QStringLiteral("txt支票金額")), QStringLiteral("13125"));
        // 合計 follows the cheque as it is typed.
        QCOMPARE(label(f, QStringLiteral("lbl合計")), QStringLiteral("13125"));
        QCOMPARE(child<QPushButton>(f, QStringLiteral("scmd客戶代號"))->text(), QStringLiteral("客戶視窗"));
        // The orders load and take the batch write-off.
        click(f, QStringLiteral("scmd確定請款年月"));
        // The 20000 order is C001's only open one.
        QCOMPARE(f->usedRows(), 1);
        click(f, QStringLiteral("scmd整批銷帳"));
        // The batch write-off puts all 13125 on that order, since it has more open than that.
        QCOMPARE(f->grid()->text(1, 6), QStringLiteral("13125"));
        // None of these steps raised a message.
        QCOMPARE(script.messages.size(), opening);
    }

    void receiptLists()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 3, 15));
        // The company name prints in the list's header.
        insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("大華印刷")}});
        addCustomer(db, QStringLiteral("A02"), QStringLiteral("甲"));
        addCustomer(db, QStringLiteral("B1"), QStringLiteral("乙"));
        const QString receipt = QStringLiteral("INSERT INTO 收款銷帳資料 (銷帳單號, 客戶代號, 日期, 支票金額, 現金, 匯款, 合計, 收款未銷)"
                                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        db.exec(receipt, {"1140301001", "A02", "1140301", 1000, 0, "0", 1000, 0});
        // Receipt 1140302001 is paid by transfer and leaves 300 unallocated. B1's March receipt
        // has −50, and the February receipt falls outside the default range.
        db.exec(receipt, {"1140302001", "A02", "1140302", 0, 2500, "1", 2500, 300});
        db.exec(receipt, {"1140303001", "B1", "1140303", 400, 0, "0", 400, -50});
        db.exec(receipt, {"1140201001", "B1", "1140201", 999, 0, "0", 999, 9}); // last month
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        // F4 opens the lists with the receipt dates defaulting to the current month, 1140301 to
        // 1140331.
        press(f, Qt::Key_F4);
        QCOMPARE(text(f, QStringLiteral("txt收款日期_起")), QStringLiteral("1140301"));
        QCOMPARE(text(f, QStringLiteral("txt收款日期_末")), QStringLiteral("1140331"));
        // An empty end date prints as "999/99/99" and lets the list run on past March.
        typeInto(f, QStringLiteral("txt收款日期_末"), QString());
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt收款銷帳明細表"));
        const QStringList page = script.reports[0].pages->texts(0);
        QVERIFY(page.contains(QStringLiteral("大華印刷")));
        QVERIFY(page.contains(QStringLiteral("999/99/99")));
        // 甲 has two receipts, but its name prints only on its first line.
        QCOMPARE(page.count(QStringLiteral("甲")), 1); // the name on a customer's first line only
        QVERIFY(page.contains(QStringLiteral("V")));
        // The total of the three March receipts is 1000 + 2500 + 400 = 3,900; February's 999 is
        // not in it.
        QVERIFY(page.contains(QStringLiteral("3,900")));
        QVERIFY(!page.contains(QStringLiteral("999")));

        // The second list, of amounts left unallocated, covers customers whose code contains "02",
        // which is only A02.
        click(f, QStringLiteral("sopt選擇報表1"));
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("02"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 2);
        QCOMPARE(script.reports[1].name, QStringLiteral("rpt收款未銷明細表"));
        // A02's 300 prints, and B1's −50 is not in the list.
        QVERIFY(script.reports[1].pages->texts(0).contains(QStringLiteral("300")));
        QVERIFY(!script.reports[1].pages->texts(0).contains(QStringLiteral("-50")));

        // No code contains "ZZ", so no report opens and the message is shown.
        typeInto(f, QStringLiteral("txt客戶"), QStringLiteral("ZZ"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫中沒有符合條件的資料!"));
    }

    // The receipt list keeps a full receipt number apart from the customer's name beside it.
    void receiptListKeepsItsColumnsApart()
    {
        TempDatabase db;
        // December 2026 puts the default range at 1151201 to 1151231, around the receipt's date.
        ClockOverride clock(QDate(2026, 12, 15));
        insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("大華印刷")}});
        addCustomer(db, QStringLiteral("C0001"), QStringLiteral("大同文具用品行"));
        // A full ten-digit receipt number, seven-digit amounts, a cheque number, a due date and a
        // bank fill the line's columns.
        db.exec(QStringLiteral("INSERT INTO 收款銷帳資料 (銷帳單號, 客戶代號, 日期, 支票金額, 現金, 匯款, 合計, 收款未銷, 支票號碼, "
                               "到期日, 入帳銀行) VALUES ('1151212001', 'C0001', '1151212', 1234567, 7654321, '1', 8888888, 0, "
                               "'AB12345678', '1151231', '台灣土地銀行')"));
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        press(f, Qt::Key_F4);
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& list = *script.reports[0].pages;
        // The number and the name each come back whole from their own fields.
        QCOMPARE(list.textOf(0, QStringLiteral("txt銷帳單號")), QStringLiteral("1151212001"));
        QCOMPARE(list.textOf(0, QStringLiteral("txt客戶簡稱")), QStringLiteral("大同文具用品行"));
        // The whole list goes through the legibility check.
        CHECK_LEGIBLE(list);
    }

    // A month's receipt lists read that month's receipts: years of others beside them add nothing
    // to what the engine does for the print (the second print of each, the first having read what
    // prints read once).
    void aMonthsListsReadTheirOwnReceipts()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 3, 15));
        addCustomer(db, QStringLiteral("A02"), QStringLiteral("甲"));
        const QString receipt = QStringLiteral("INSERT INTO 收款銷帳資料 (銷帳單號, 客戶代號, 日期, 支票金額, 現金, 匯款, 合計, 收款未銷)"
                                               " VALUES (?, 'A02', ?, 0, ?, '0', ?, ?)");
        db.exec(receipt, {"1140301001", "1140301", 1000, 1000, 0});
        db.exec(receipt, {"1140302001", "1140302", 2500, 2500, 300});
        DialogScript script;
        auto* f = openForm<ReceiptForm>();
        // F4 opens the lists on March 2025.
        press(f, Qt::Key_F4);
        const QStringList reports = {QStringLiteral("sopt選擇報表0"), QStringLiteral("sopt選擇報表1")};
        // previewSteps previews each of the two lists and returns the engine's work for each; both
        // must do some.
        const QList<qint64> alone = testing::previewSteps(f, reports);
        QVERIFY(alone[0] > 0 && alone[1] > 0);
        // Adds 300 receipts dated through year 113 and numbered from 1130000001 upward, all before
        // the March range; every other one has 1 unallocated.
        for (int i = 1; i <= 300; ++i)
            db.exec(receipt, {QStringLiteral("113%1").arg(i, 7, 10, QLatin1Char('0')),
                              testing::dateInYear(QStringLiteral("113"), i),
                              10, 10, i % 2});
        // The counts match, so reading a month's lists does not grow with other months' receipts.
        QCOMPARE(testing::previewSteps(f, reports), alone);
        // Eight previews in all: each of the two measurements prints both lists twice.
        QCOMPARE(script.reports.size(), 8);
    }
};

QTEST_MAIN(TestReceiptForm)
#include "tst_receipt_form.moc"
