// The purchase-order form as its users drive it: an order typed by keys with lines from the
// materials (totals at the vendor's tax rate), the stock that paid orders move and take back, the
// copy and its checks, orders that payment lines name, an order deleted meanwhile, an emptied last
// line, and the search over purchase lines.
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/ListGrid.h"
#include "platform/SpreadGrid.h"
#include "purchasing/PurchaseForm.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"
#include "PurchaseTesting.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace platform;
using namespace testing;
using namespace purchase_testing;
using purchasing::PurchaseForm;

namespace {

// Looks up an action of the second toolbar by object name and returns null when none has it;
// callers use the result at once, so the key must exist.
QAction* secondKey(PurchaseForm* f, const QString& key)
{
    for (QAction* a : f->secondToolbar()->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Text of the named label, where the form shows its totals.
QString label(PurchaseForm* f, const QString& name)
{
    return child<QLabel>(f, name)->text();
}

// The query's single value as an int, for the COUNT(*) checks.
int count(TempDatabase& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toInt();
}

// A new purchase of today on the seeded file, its messages answered by the script.
struct NewPurchase {
    ClockOverride clock{kToday};
    TempDatabase db;
    DialogScript script;
    PurchaseForm* f = nullptr;
    NewPurchase()
    {
        seed(db);
        f = openForm<PurchaseForm>();
    }
    // One line typed: material M01 (10 a unit) x 3 = 30.
    void typeLineOfThree()
    {
        // Column 1 holds the material code, 3 the quantity, 5 the price and 6 the amount; the
        // lower-case code is taken as M01.
        typeCell(f->grid(), 1, 1, QStringLiteral("m01"));
        typeCell(f->grid(), 1, 3, QStringLiteral("3"));
        const SpreadGrid* grid = f->grid();
        // 3 × 10 = 30; a failing QCOMPARE here only leaves this helper, which is why callers check
        // currentTestFailed afterwards.
        QCOMPARE(grid->text(1, 3) + u'|' + grid->text(1, 5) + u'|' + grid->text(1, 6), QStringLiteral("3|10|30"));
    }
};

// Opens the form and triggers its edit button so a stored order is shown; with orders 099030001
// and 099030002 stored it lands on 099030002.
PurchaseForm* openOnStored()
{
    auto* f = openForm<PurchaseForm>();
    f->button(QStringLiteral("edit"))->trigger();
    return f;
}

} // namespace

// Test slots for the purchase form; each builds its own fixed clock, database and dialog script,
// directly or through NewPurchase.
class TestPurchaseForm : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function, so each one starts with no form left open.
    void cleanup() { resetProgram(); }

    // Typing into a long purchase order: an edit reads the line it changed, not every line again,
    // and the totals stay the sum of the lines.
    void anEditReadsTheLineItChanged()
    {
        // Cell reads per edit for a 10-line and a 400-line order; equal counts show the edit's
        // cost does not grow with the order's length.
        std::vector<quint64> reads;
        for (const int lines : {10, 400}) {
            ClockOverride clock(kToday);
            TempDatabase db;
            seed(db);
            // The order holds that many copies of one line: one M01 at 10.5.
            insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QString(),
                        QList<std::tuple<QString, QString, QString, QString>>(
                            lines, {QStringLiteral("M01"), QStringLiteral("1"), QStringLiteral("10.5"), QStringLiteral("10.5")}));
            DialogScript script;
            auto* f = openOnStored();
            QCOMPARE(f->lineCount(), lines);
            reads.push_back(cellReadsOfAnEdit(f->grid(), 3));
            // 2 x 10.5 = 21, 3 x 10.5 = 32 (whole units), the other lines' stored 10.5 each; 5% tax.
            const Decimal sum = Decimal(53) + Decimal::fromText(QStringLiteral("10.5")) * Decimal(lines - 2);
            QCOMPARE(label(f, QStringLiteral("lbl合計")), sum.normalized().toString());
            QCOMPARE(label(f, QStringLiteral("lbl稅額")), (sum * Decimal(5)).dividedBy(100, 0).normalized().toString());
            // Cleanup runs only after the whole test function, so the program is reset here before
            // the next round opens its own form.
            resetProgram();
        }
        QCOMPARE(reads[1], reads[0]);
    }

    void typedOrderWithTaxAndStock()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        auto* f = openForm<PurchaseForm>();
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        // The first number of the month: year 099, month 03, serial 0001.
        QCOMPARE(text(f, QStringLiteral("txt採購單號")), QStringLiteral("099030001"));
        QCOMPARE(text(f, QStringLiteral("txt採購日期")), QStringLiteral("0990315"));
        // The copy key is off while the order is new; the copy test finds it on for a stored
        // order.
        QVERIFY(!secondKey(f, QStringLiteral("複製"))->isEnabled());
        // Lower-case v001 resolves to V001 and brings the vendor's short name and phone.
        typeInto(f, QStringLiteral("txt廠商代號"), QStringLiteral("v001"));
        press(f, Qt::Key_Return);
        QCOMPARE(label(f, QStringLiteral("lbl廠商簡稱")), QStringLiteral("大華紙業"));
        QCOMPARE(text(f, QStringLiteral("txt聯絡電話")), QStringLiteral("02-1111"));
        // An empty staff box opens no lookup.
        QCOMPARE(focused(), child<QWidget>(f, QStringLiteral("txt申購人員代號")));
        press(f, Qt::Key_Return);
        QCOMPARE(focused(), child<QWidget>(f, QStringLiteral("txt聯絡電話")));
        // A staff name typed in the code box is looked up and replaced by its code, S01.
        typeInto(f, QStringLiteral("txt採購人員代號"), QStringLiteral("王採購"));
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt採購人員代號")), QStringLiteral("S01"));
        // The six digits 990314 are widened to the seven-digit 0990314.
        typeInto(f, QStringLiteral("txt帳款確認"), QStringLiteral("990314"));
        press(f, Qt::Key_Return); // into the first cell of the lines
        SpreadGrid* grid = f->grid();
        QCOMPARE(focused(), grid);
        QCOMPARE(text(f, QStringLiteral("txt帳款確認")), QStringLiteral("0990314"));

        // A material by its code, another by its name; 小計 = 數量 x 單價 whole.
        type(QStringLiteral("m01"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->text(1, 1), QStringLiteral("M01"));
        QCOMPARE(grid->text(1, 4), QStringLiteral("令"));
        QCOMPARE(grid->text(1, 5), QStringLiteral("10"));
        typeCell(grid, 1, 3, QStringLiteral("10"));
        QCOMPARE(grid->text(1, 6), QStringLiteral("100"));
        // A name typed in the code cell finds M02.
        typeCell(grid, 2, 1, QStringLiteral("黑色油墨"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("M02"));
        typeCell(grid, 2, 3, QStringLiteral("1"));
        QCOMPARE(grid->text(2, 6), QStringLiteral("233"));
        // A row below a blank one takes no typing.
        grid->setActiveCell(4, 1);
        type(QStringLiteral("X"));
        QCOMPARE(lastMessage(script), QStringLiteral("警告|前一列資料尚未輸入!"));
        QCOMPARE(f->lineCount(), 2);
        // 100 + 233 = 333; 5% of it is 16.65, shown as 17; 333 + 17 = 350.
        QCOMPARE(label(f, QStringLiteral("lbl合計")), QStringLiteral("333"));
        QCOMPARE(label(f, QStringLiteral("lbl稅額")), QStringLiteral("17"));
        QCOMPARE(label(f, QStringLiteral("lbl總計")), QStringLiteral("350"));

        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        const Rows header = db.select(QStringLiteral("SELECT 採購單號, 採購日期, 廠商代號, 採購人員代號, 採購人員, 帳款確認, "
                                                     "合計, 稅額, 總計 FROM 採購資料"));
        QCOMPARE(header.recordCount(), 1);
        // The totals are stored as numbers, not text.
        QCOMPARE(header.record(0), (std::vector<QVariant>{"099030001", "0990315", "V001", "S01", "王採購", "0990314", 333,
                                                          17, 350}));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 採購明細 WHERE 採購單號 = '099030001'")), 2);
        // Paid: the quantities are in stock (an empty stock counts as 0).
        QCOMPARE(stock(db, QStringLiteral("M01")), QStringLiteral("20"));
        QCOMPARE(stock(db, QStringLiteral("M02")), QStringLiteral("1"));
        // After the first save the form stays on the saved order, in 修改 mode.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("099030001"));

        // 合計 30 at 5%: the tax 1.5 comes to 2. The stock follows the edited lines.
        grid->setActiveCell(2, 1);
        // With row 2 active the delete button removes the M02 line, leaving M01 as row 1.
        click(f, QStringLiteral("cmd刪除"));
        typeCell(grid, 1, 3, QStringLiteral("3"));
        QCOMPARE(label(f, QStringLiteral("lbl稅額")), QStringLiteral("2"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        // 30 + 2 = 32.
        QCOMPARE(db.select(QStringLiteral("SELECT 合計, 稅額, 總計 FROM 採購資料")).record(0), (std::vector<QVariant>{30, 2, 32}));
        // M01 goes 20 − 10 + 3 = 13; M02 loses its 1 and goes back to 0.
        QCOMPARE(stock(db, QStringLiteral("M01")), QStringLiteral("13"));
        QCOMPARE(stock(db, QStringLiteral("M02")), QStringLiteral("0"));
    }

    // A number over its cell's byte limit is refused whole, never cut into another number: the
    // line keeps its values.
    void numberOverItsLimitIsRefused_data()
    {
        QTest::addColumn<int>("col");
        QTest::newRow("quantity") << 3;
        QTest::newRow("price") << 5;
        QTest::newRow("amount") << 6;
    }
    void numberOverItsLimitIsRefused()
    {
        QFETCH(int, col);
        NewPurchase p;
        p.typeLineOfThree();
        // The helper's failed QCOMPARE returns only from the helper, so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;
        SpreadGrid* grid = p.f->grid();
        // Eleven digits, one more than the 10 allowed.
        typeCell(grid, 1, col, QStringLiteral("12345678901"));
        QCOMPARE(lastMessage(p.script), QStringLiteral("訊息|最多只可輸入10個字!"));
        QCOMPARE(grid->text(1, 3) + u'|' + grid->text(1, 5) + u'|' + grid->text(1, 6), QStringLiteral("3|10|30"));
    }

    // Another material on a line whose quantity was typed brings its price and the amount with it:
    // the saved 小計 is 數量 x 單價.
    void anotherMaterialBringsItsAmount()
    {
        NewPurchase p;
        p.typeLineOfThree();
        if (QTest::currentTestFailed())
            return;
        SpreadGrid* grid = p.f->grid();
        // The code typed over: Backspace takes the old one back letter by letter.
        grid->setActiveCell(1, 1);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(grid, Qt::Key_Backspace);
        type(QStringLiteral("m02"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->text(1, 1) + u'|' + grid->text(1, 3) + u'|' + grid->text(1, 5) + u'|' + grid->text(1, 6),
            QStringLiteral("M02|3|233|699"));
        QCOMPARE(label(p.f, QStringLiteral("lbl合計")), QStringLiteral("699"));
        // The same when the material is picked by F9 in the code cell: 2 x 10 = 20.
        typeCell(grid, 2, 3, QStringLiteral("2"));
        grid->setActiveCell(2, 1);
        // The pick is scripted before F9 so the answer is ready when the lookup opens; its row 1
        // is M01.
        pickInLookup(p.script, 1);
        QTest::keyClick(grid, Qt::Key_F9);
        QCOMPARE(grid->text(2, 1) + u'|' + grid->text(2, 3) + u'|' + grid->text(2, 5) + u'|' + grid->text(2, 6),
            QStringLiteral("M01|2|10|20"));
        // 699 + 20 = 719.
        QCOMPARE(label(p.f, QStringLiteral("lbl合計")), QStringLiteral("719"));
    }

    // A new order starts at its vendor, on opening and after F1: the vendor's code typed at once
    // leaves the proposed number as it is, and the number box stays open to a number of one's own.
    void newOrderStartsAtTheVendor()
    {
        NewPurchase p;
        // Round two runs after F1 has started another new order.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(focused(), child<QWidget>(p.f, QStringLiteral("txt廠商代號")));
            type(QStringLiteral("v001"));
            press(p.f, Qt::Key_Return);
            QCOMPARE(label(p.f, QStringLiteral("lbl廠商簡稱")), QStringLiteral("大華紙業"));
            // The proposed number stays 099030001, since nothing was saved in between.
            QCOMPARE(text(p.f, QStringLiteral("txt採購單號")), QStringLiteral("099030001"));
            QVERIFY(!child<QLineEdit>(p.f, QStringLiteral("txt採購單號"))->isReadOnly());
            press(p.f, Qt::Key_F1);
        }
    }

    // The header lies in its Enter order: each field that Enter (Tab out of the remark, where Enter
    // starts a new line) reaches stands after the one before it, read left to right and top to
    // bottom, so the cursor never jumps back up.
    void headerInEnterOrder()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        auto* f = openForm<PurchaseForm>();
        // The walk starts at the date box, the first field it records.
        child<QWidget>(f, QStringLiteral("txt採購日期"))->setFocus();
        QStringList visited;
        QList<QPoint> at;
        auto record = [&] {
            visited << focused()->objectName();
            at << focused()->mapTo(f, QPoint(0, 0));
        };
        record();
        press(f, Qt::Key_Return);
        record();
        type(QStringLiteral("v001"));
        // Five Enters reach 申購人員代號, 聯絡電話, 傳真號碼, 採購人員代號 and 備註.
        for (int i = 0; i < 5; ++i) {
            press(f, Qt::Key_Return);
            record();
        }
        // Enter in 備註 starts a new line in it, so Tab leaves it for 發票號碼.
        press(f, Qt::Key_Tab);
        record();
        press(f, Qt::Key_Return);
        record();
        press(f, Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(f->grid()));
        QCOMPARE(visited, (QStringList{"txt採購日期", "txt廠商代號", "txt申購人員代號", "txt聯絡電話", "txt傳真號碼",
                                       "txt採購人員代號", "txt備註", "txt發票號碼", "txt帳款確認"}));
        // Each step must land at least 8 pixels lower, or within 8 pixels of the same height and
        // further right.
        for (int i = 1; i < at.size(); ++i) {
            const int dy = at[i].y() - at[i - 1].y();
            const bool sameRowFurtherRight = std::abs(dy) < 8 && at[i].x() > at[i - 1].x();
            QVERIFY2(sameRowFurtherRight || dy >= 8, qPrintable(visited[i - 1] + QStringLiteral(" -> ") + visited[i]));
        }
    }

    void numbering_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("saved");
        // 09903A001 has no numeric serial and 099020007 is February's, so neither counts; the next
        // after 099030001 is 099030002.
        QTest::newRow("after the highest of the month, a hand-typed one aside")
            << QStringList{QStringLiteral("099030001"), QStringLiteral("09903A001"), QStringLiteral("099020007")}
            << QStringLiteral("099030002");
        // Serial 9999 is taken, so no March number is left and the save is refused.
        QTest::newRow("serial used up") << QStringList{QStringLiteral("099039999")} << QString();
    }
    void numbering()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, saved);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        for (const QString& no : stored)
            insertOrder(db, no, QStringLiteral("0990301"), QString(""), {});
        DialogScript script;
        auto* f = openForm<PurchaseForm>();
        typeInto(f, QStringLiteral("txt採購單號"), QString()); // drawn at saving
        typeInto(f, QStringLiteral("txt廠商代號"), QStringLiteral("V002"));
        press(f, Qt::Key_Return);
        press(f, Qt::Key_F8);
        // A refused save writes no order and keeps the typed vendor.
        if (saved.isEmpty()) {
            QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|09903 的流水號已用到 9999, 無法再取得新的單號!"));
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 採購資料")), stored.size());
            QCOMPARE(text(f, QStringLiteral("txt廠商代號")), QStringLiteral("V002")); // the entries stay
            return;
        }
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        // The drawn number becomes the current code.
        QCOMPARE(f->currentCode(), saved);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 採購資料 WHERE 採購單號 = ?"), {saved}), 1);
        // The quick find: a number not stored is named as typed.
        f->QuickFindPurchase(QStringLiteral("099039998"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|找不到採購單號「099039998」!"));
        f->QuickFindPurchase(QStringLiteral("099030001"));
        QCOMPARE(f->currentCode(), QStringLiteral("099030001"));
    }

    void stockFollowsThePaymentDate()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // M99 has no row in 物料資料, so only M01's stock is followed.
        insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QStringLiteral("0990310"),
                    {{QStringLiteral("M01"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("50")},
                     {QStringLiteral("M99"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("4")}});
        db.exec(QStringLiteral("UPDATE 物料資料 SET 庫存 = '15' WHERE 物料代號 = 'M01'")); // 10 + the paid 5
        DialogScript script;
        auto* f = openOnStored();
        SpreadGrid* grid = f->grid();
        const struct {
            const char* step;
            QString stock;
        } steps[] = {{"5 -> 3", "13"}, {"saved again", "13"}, {"payment date cleared", "10"}, {"paid today", "13"}};
        for (const auto& s : steps) {
            const QString step = QString::fromUtf8(s.step);
            if (step == u"5 -> 3")
                typeCell(grid, 1, 3, QStringLiteral("3"));
            else if (step == u"payment date cleared")
                typeInto(f, QStringLiteral("txt帳款確認"), QString());
            else if (step == u"paid today")
                click(f, QStringLiteral("cmd日期"));
            press(f, Qt::Key_F8);
            QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
            // The failure message names the step.
            QVERIFY2(stock(db, QStringLiteral("M01")) == s.stock, s.step);
        }
        // cmd日期 stored today's date, 0990315.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 帳款確認 FROM 採購資料")).toString(), QStringLiteral("0990315"));
        // A paid order deleted: its stored lines go out of stock; the unknown material moves nothing.
        press(f, Qt::Key_F3);
        QVERIFY(messageTexts(script).contains(QStringLiteral("資料刪除|資料刪除完畢!")));
        QCOMPARE(stock(db, QStringLiteral("M01")), QStringLiteral("10"));
        for (const char* table : {"採購資料", "採購明細"})
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table)), 0);
    }

    void orderDeletedMeanwhileMovesNoStock()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QStringLiteral("0990310"),
                    {{QStringLiteral("M01"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("50")}});
        DialogScript script;
        auto* f = openOnStored();
        // The order and its lines vanish from under the open form.
        db.exec(QStringLiteral("DELETE FROM 採購資料"));
        db.exec(QStringLiteral("DELETE FROM 採購明細"));
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script), QStringLiteral("刪除錯誤|找不到要刪除的資料錄, 此筆資料可能已被刪除!"));
        // The failed delete leaves the seeded stock of 10.
        QCOMPARE(stock(db, QStringLiteral("M01")), QStringLiteral("10"));
    }

    void copy_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("number emptied") << QString() << QStringLiteral("0990320")
                                        << QStringLiteral("錯誤|「採購單號」欄位不可為空白!");
        // 0990231 is 31 February, a day that does not exist.
        QTest::newRow("no such day") << QStringLiteral("099030003") << QStringLiteral("0990231")
                                     << QStringLiteral("錯誤|「採購日期」輸入錯誤!");
        QTest::newRow("number taken") << QStringLiteral("099030001") << QStringLiteral("0990320")
                                      << QStringLiteral("更新錯誤|採購單號重複!");
        // A dash keeps the proposed number; the six-digit 990320 is stored as 0990320.
        QTest::newRow("copied") << QStringLiteral("-") << QStringLiteral("990320") << QStringLiteral("資料更新|資料複製完畢!");
    }
    void copy()
    {
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, message);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QString(""),
                    {{QStringLiteral("M01"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("10")}});
        insertOrder(db, QStringLiteral("099030002"), QStringLiteral("0990302"), QStringLiteral("0990305"),
                    {{QStringLiteral("M01"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("50")}});
        DialogScript script;
        auto* f = openOnStored();
        // The form opens on 099030002, the paid order with 5 of M01.
        QCOMPARE(f->currentCode(), QStringLiteral("099030002"));
        QVERIFY(secondKey(f, QStringLiteral("複製"))->isEnabled());
        // The copy dialog is modal, so its answers are set before the key is triggered; it
        // proposes 099030003, the next free number.
        script.onModal([&](QDialog* d) {
            auto* key = child<QLineEdit>(d, QStringLiteral("txt代號"));
            QCOMPARE(key->text(), QStringLiteral("099030003"));
            if (number != u"-")
                key->setText(number);
            child<QLineEdit>(d, QStringLiteral("txt日期"))->setText(date);
            QTest::mouseClick(child<QPushButton>(d, QStringLiteral("scmd複製")), Qt::LeftButton);
        });
        secondKey(f, QStringLiteral("複製"))->trigger();
        QCOMPARE(lastMessage(script), message);
        QCOMPARE(stock(db, QStringLiteral("M01")), QStringLiteral("10")); // a copy moves no stock
        // On a refused copy nothing is written and the form keeps the source order.
        if (!message.endsWith(QStringLiteral("資料複製完畢!"))) {
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 採購資料")), 2);
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 採購明細")), 2);
            // The order shown is still the one that F3 deletes.
            QCOMPARE(f->currentCode(), QStringLiteral("099030002"));
            press(f, Qt::Key_F3);
            // F3 deleted 099030002, so only 099030001 is left.
            QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(採購單號) FROM 採購資料")).toString(),
                     QStringLiteral("099030001"));
            return;
        }
        // Unpaid and without the invoice number: both left without a value.
        const Rows copy = db.select(QStringLiteral("SELECT 採購日期, 廠商代號, 發票號碼 IS NULL, 帳款確認 IS NULL, 備註 "
                                                   "FROM 採購資料 WHERE 採購單號 = '099030003'"));
        // IS NULL yields 1 for both; the new date, the vendor and the remark are checked beside
        // them.
        QCOMPARE(copy.record(0), (std::vector<QVariant>{"0990320", "V001", 1, 1, "急件"}));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 採購明細 WHERE 採購單號 = '099030003'")), 1);
        QCOMPARE(f->currentCode(), QStringLiteral("099030003"));
    }

    void orderNamedByPaymentsKeepsItsNumber()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QStringLiteral("0990310"),
                    {{QStringLiteral("M01"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("50")}});
        // The payment lines, as far as the purchases read them.
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS 付款銷帳明細 (付款單號 TEXT, 序 INTEGER, 來源 TEXT, 幣別 TEXT)"));
        // The 採購 line names 099030001 in its 幣別 column; the 訂單 line names a different number.
        db.exec(QStringLiteral("INSERT INTO 付款銷帳明細 (付款單號, 序, 來源, 幣別) VALUES ('P001', 1, '採購', '099030001'), ('P002', 1, '訂單', '099030002')"));
        DialogScript script;
        auto* f = openOnStored();
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script), QStringLiteral("刪除錯誤|因為此筆採購單已有付款銷帳資料紀錄, 故無法刪除紀錄!"));
        QTest::mouseClick(child<QLineEdit>(f, QStringLiteral("txt採購單號")), Qt::LeftButton); // 確定修改採購單號? Yes
        typeInto(f, QStringLiteral("txt採購單號"), QStringLiteral("099030009"));
        press(f, Qt::Key_F8);
        // Neither the delete nor the renumbering went through: the order, its one line and the
        // stock are as stored.
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|因為此筆採購單已有付款銷帳資料紀錄, 故無法修改採購單號!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(採購單號) FROM 採購資料")).toString(), QStringLiteral("099030001"));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 採購明細 WHERE 採購單號 = '099030001'")), 1);
        QCOMPARE(stock(db, QStringLiteral("M01")), QStringLiteral("10"));
        // An order that only payments of other sources name is renumbered.
        db.exec(QStringLiteral("UPDATE 付款銷帳明細 SET 來源 = '訂單'"));
        // The number box still holds 099030009, so F8 now renumbers the order and its lines.
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(採購單號) FROM 採購明細")).toString(), QStringLiteral("099030009"));
    }

    void orderNamedByPaymentsKeepsItsPayable_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message"); // "" : saved
        QTest::newRow("vendor changed") << "vendor" << "因為此筆採購單已有付款銷帳資料紀錄, 故無法修改廠商!";
        QTest::newRow("payment date cleared") << "unpaid" << "因為此筆採購單已有付款銷帳資料紀錄, 故無法清除付款日期!";
        // Five units become one: 10, tax 0.5 to 1, total 11, below the 50 settled by 40 paid plus
        // 10 discount.
        QTest::newRow("total below what is paid") << "5 -> 1"
                                                  << "此筆採購單已付金額為 50, 「總計」11 不可小於已付金額!";
        // 4.77 × 10 = 47.7, whole 48; tax 2.4 to 2; total 50, just the 50 settled.
        QTest::newRow("total down to what is paid") << "5 -> 4.77" << "";
        // A new payment date alone is saved.
        QTest::newRow("payment date moved") << "date" << "";
    }
    void orderNamedByPaymentsKeepsItsPayable()
    {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QStringLiteral("0990310"),
                    {{QStringLiteral("M01"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("50")}});
        // insertOrder stores zero totals, so the payable's 50 + 3 = 53 is set here.
        db.exec(QStringLiteral("UPDATE 採購資料 SET 合計 = 50, 稅額 = 3, 總計 = 53"));
        DialogScript script;
        auto* f = openOnStored();
        // Meanwhile another workstation pays 40 of it with a discount of 10.
        {
            // A second connection to the same file writes the payment in its own transaction,
            // committed and closed before the form saves.
            Connection other(db.path());
            Transaction t(other);
            other.execute(QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期, 合計) VALUES ('2010030001', 'V001', '0990312', 40)"));
            other.execute(QStringLiteral("INSERT INTO 付款銷帳明細 (付款年月, 來源, 幣別, 應付金額, 本次沖帳, 折讓金額, 序, 付款單號) "
                                         "VALUES ('0990310', '採購', '099030001', 53, 40, 10, 1, '2010030001')"));
            t.commit();
        }
        if (edit == u"vendor") {
            typeInto(f, QStringLiteral("txt廠商代號"), QStringLiteral("V002"));
            press(f, Qt::Key_Return);
            QCOMPARE(label(f, QStringLiteral("lbl廠商簡稱")), QStringLiteral("永豐油墨"));
        } else if (edit == u"unpaid") {
            typeInto(f, QStringLiteral("txt帳款確認"), QString());
        } else if (edit == u"date") {
            typeInto(f, QStringLiteral("txt帳款確認"), QStringLiteral("0990311"));
        } else {
            typeCell(f->grid(), 1, 3, edit.section(QStringLiteral(" -> "), 1));
        }
        // Vendor, payment date and total as stored before F8, compared again when the save is
        // refused.
        const QString before = db.scalar(QStringLiteral("SELECT 廠商代號 || '|' || 帳款確認 || '|' || 總計 FROM 採購資料")).toString();
        press(f, Qt::Key_F8);
        if (!message.isEmpty()) {
            QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|") + message);
            QCOMPARE(db.scalar(QStringLiteral("SELECT 廠商代號 || '|' || 帳款確認 || '|' || 總計 FROM 採購資料")).toString(), before);
            // A refused save leaves M01's stock as seeded.
            QCOMPARE(stock(db, QStringLiteral("M01")), QStringLiteral("10"));
        } else {
            QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        }
        // The payable stays where its payment is: nothing of it paid twice or lost.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 採購未付明細 WHERE 單號 = '099030001' AND 廠商代號 = 'V001' AND 未付金額 >= 0")).toInt(), 1);
    }

    void emptiedLastLineIsSaved()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QString(""),
                    {{QStringLiteral("M01"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("10")},
                     {QStringLiteral("M02"), QStringLiteral("2"), QStringLiteral("233"), QStringLiteral("466")},
                     {QStringLiteral("M01"), QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("30")}});
        DialogScript script;
        auto* f = openOnStored();
        SpreadGrid* grid = f->grid();
        QCOMPARE(f->lineCount(), 3);
        grid->setFocus();
        // Delete clears columns 1 to 7 of row 3 one by one, after which the grid's last row is 2.
        for (int col = 1; col <= 7; ++col) {
            grid->setActiveCell(3, col);
            QTest::keyClick(grid, Qt::Key_Delete);
        }
        QCOMPARE(grid->lastRow(), 2);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        // The counted rows are written as they stand, the blank one at the end included.
        const Rows lines = db.select(QStringLiteral("SELECT 物料代號, 數量, 序 FROM 採購明細 ORDER BY 序"));
        // Three lines are written: the emptied one keeps its sequence 3 with an empty code and
        // quantity 0.
        QCOMPARE(lines.recordCount(), 3);
        QCOMPARE(lines.record(2), (std::vector<QVariant>{"", 0, 3}));
        // 10 + 466 = 476; the emptied line adds nothing.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 合計 FROM 採購資料")).toInt(), 476);
    }

    void searchOverLines()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QString(""),
                    {{QStringLiteral("M01"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("10")},
                     {QStringLiteral("M02"), QStringLiteral("2"), QStringLiteral("233"), QStringLiteral("466")}});
        insertOrder(db, QStringLiteral("099030002"), QStringLiteral("0990302"), QStringLiteral("0990305"), {});
        insertOrder(db, QStringLiteral("098090001"), QStringLiteral("0980901"), QString(""), {}); // before the range
        DialogScript script;
        auto* f = openForm<PurchaseForm>();
        // F2 lists purchase lines at once, over the date range from 0990101 to 0990331.
        press(f, Qt::Key_F2);
        ListGrid* list = f->resultGrid();
        QCOMPARE(list->rowCount() - 1, 3); // an order without lines is one row
        // 099030002 comes first; 099030001's two lines follow, M01 on row 2.
        QCOMPARE(list->text(1, 0), QStringLiteral("099030002"));
        QCOMPARE(list->text(2, 3), QStringLiteral("M01"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容1")), QStringLiteral("0990101"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容2")), QStringLiteral("0990331"));
        // 付款日期: the vendor and the payment date, no date range.
        click(f, QStringLiteral("scmd查詢條件"));
        // Criterion 6 searches by payment date, and box 1 becomes 帳款確認.
        click(f, QStringLiteral("sopt查詢條件6"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl查詢名稱1"))->text(), QStringLiteral("帳款確認:"));
        typeInto(f, QStringLiteral("txt查詢內容1"), QStringLiteral("0990305"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(list->rowCount() - 1, 1);
        // The order number sits in the last column.
        QCOMPARE(list->text(1, list->colCount() - 1), QStringLiteral("099030002"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
    }
};

QTEST_MAIN(TestPurchaseForm)
#include "tst_purchase_form.moc"
