// The order form as its user drives it: a new order typed by keys (customer fetched on Enter, the
// date's billing month, lines typed cell by cell, F9 for an item phrase, Enter across the cells, F8),
// the totals at the customer's tax rate, the billing month by the closing day, the grid's rules
// (limits, formats, amounts, the line guard, copying and deleting lines), showing a stored order
// and the quick find.
#include "OrderTesting.h"

#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "invoicing/InvoiceForm.h"
#include "partners/PartnerForm.h"
#include "lookups/LookupDialog.h"
#include "platform/Clock.h"
#include "platform/ListGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using namespace testing;
using namespace ordertesting;
using orders::OrderForm;

namespace {

OrderForm* openOrders()
{
    return openForm<OrderForm>();
}

void pickFirstRow(DialogScript& script)
{
    script.onModal([](QDialog* d) {
        auto* lookup = qobject_cast<lookups::LookupDialog*>(d);
        QVERIFY(lookup);
        lookup->list()->setRow(1);
        QTest::keyClick(lookup->list(), Qt::Key_Return);
    });
}

// F1, the customer by its code and Enter, the date and Enter.
void startOrder(OrderForm* f, const QString& customer, const QString& date)
{
    press(f, Qt::Key_F1);
    QCOMPARE(focused()->objectName(), QStringLiteral("txt客戶代號"));
    type(customer);
    press(f, Qt::Key_Return);
    typeInto(f, QStringLiteral("txt訂單日期"), date);
    press(f, Qt::Key_Return);
}

// Into the grid at row 1, column 1, by Enter in the remark box.
void intoGrid(OrderForm* f)
{
    typeInto(f, QStringLiteral("txt備註"), QStringLiteral("急件"));
    press(f, Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget*>(f->grid()));
    QCOMPARE(f->grid()->row(), 1);
    QCOMPARE(f->grid()->col(), 1);
}

// A new order of the customer, typed up to the first cell of its lines.
OrderForm* newOrderLines(const QString& customer)
{
    OrderForm* f = openOrders();
    startOrder(f, customer, QStringLiteral("0940315"));
    intoGrid(f);
    return f;
}

} // namespace

class TestOrderForm : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void newOrderTypedByKeys()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 20));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QStringLiteral("25"));
        addCustomer(db, QStringLiteral("C2"), QStringLiteral("乙公司"), QStringLiteral("10"), QStringLiteral("0"));
        db.exec(QStringLiteral("INSERT INTO 片語資料 VALUES ('B1', 'B-項目', '名片', ''), ('C1', 'C-單位', '盒', '')"));
        DialogScript script;
        OrderForm* f = openOrders();
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));
        // The copy waits for a stored order; costs and invoices are not handed over yet.
        QVERIFY(!f->findChild<QAction*>(QStringLiteral("複製"))->isEnabled());
        QVERIFY(!f->button(QStringLiteral("成本"))->isEnabled());

        startOrder(f, QStringLiteral("甲公司"), QStringLiteral("0940326")); // the short name finds it too
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QStringLiteral("C1"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl客戶簡稱"))->text(), QStringLiteral("甲公司"));
        QCOMPARE(text(f, QStringLiteral("txt聯絡電話")), QStringLiteral("02-2345"));
        QCOMPARE(child<QComboBox>(f, QStringLiteral("cbo送貨地址"))->count(), 4);
        QCOMPARE(text(f, QStringLiteral("txt請款年月")), QStringLiteral("09404")); // after the 25th: next month
        QCOMPARE(text(f, QStringLiteral("txt訂單單號")), QString());
        QVERIFY(!f->findChild<QAction*>(QStringLiteral("複製"))->isEnabled());

        intoGrid(f);
        // F9 in 項目 picks the item phrase and moves on to 品名.
        pickFirstRow(script);
        press(f, Qt::Key_F9);
        showAsMenuDoes(f);
        QCOMPARE(f->grid()->text(1, 1), QStringLiteral("名片"));
        QCOMPARE(f->grid()->col(), 2);
        typeCells({QStringLiteral("彩色名片"), QStringLiteral("1"), QStringLiteral("盒"), QStringLiteral("100"),
                   QString(), QString()});
        QCOMPARE(f->grid()->row(), 2);
        typeCells({QStringLiteral("貼紙"), QString(), QStringLiteral("2.5"), QString(), QStringLiteral("12.4")});
        QCOMPARE(f->grid()->text(2, 6), QStringLiteral("31")); // 2.5 x 12.4 = 31
        QCOMPARE(f->lineCount(), 2);
        // An amount typed over the computed one stands.
        typeCells({QStringLiteral("33")});
        QCOMPARE(text(f, QStringLiteral("txt合計")), QStringLiteral("133"));
        QCOMPARE(text(f, QStringLiteral("txt稅額")), QStringLiteral("7"));
        QCOMPARE(text(f, QStringLiteral("txt總計")), QStringLiteral("140"));

        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("099030001")); // numbered in the month it is saved
        QCOMPARE(column(db, QStringLiteral("SELECT 訂單日期, 請款年月, 客戶代號, 聯絡電話, 送貨地址, 備註, 已收款, 合計, 稅額, 總計, "
                                           "已收金額, 成本合計 FROM 訂單作業")),
                 QStringList{QStringLiteral("0940326|09404|C1|02-2345|台北市|急件|0|133|7|140|0|0")});
        QCOMPARE(column(db, QStringLiteral("SELECT 序, 規格, 品名, 數量, 單位, 單價, 金額, 備註 FROM 明細作業 ORDER BY 序")),
                 (QStringList{QStringLiteral("1|名片|彩色名片|1|盒|100|100|"), QStringLiteral("2|貼紙||2.5||12.4|33|")}));
        QVERIFY(f->findChild<QAction*>(QStringLiteral("複製"))->isEnabled());

        // Another customer after the lines: the tax follows the new rate at once, and is saved.
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("C2"));
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt稅額")), QStringLiteral("13")); // 13.3
        QCOMPARE(text(f, QStringLiteral("txt總計")), QStringLiteral("146"));
        QCOMPARE(text(f, QStringLiteral("txt請款年月")), QStringLiteral("09403")); // closing day 0: the date's month
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(column(db, QStringLiteral("SELECT 客戶代號, 稅額, 總計 FROM 訂單作業")), QStringList{QStringLiteral("C2|13|146")});
    }

    void billingMonthAndChecks_data()
    {
        QTest::addColumn<QString>("closingDay");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("typedMonth"); // typed over the proposal before saving ("-": kept)
        QTest::addColumn<QString>("message");    // of the save
        const QString saved = QStringLiteral("資料儲存|資料儲存完畢!");
        QTest::newRow("after the closing day") << "25" << "0940326" << "09404" << "-" << saved;
        QTest::newRow("into the next year") << "25" << "0941226" << "09501" << "-" << saved;
        QTest::newRow("on the closing day") << "25" << "0940325" << "09403" << "-" << saved;
        QTest::newRow("closing day 0") << "0" << "0940326" << "09403" << "-" << saved;
        QTest::newRow("six-digit date") << "" << "940315" << "09403" << "-" << saved;
        QTest::newRow("month 13") << "" << "0940315" << "09403" << "09913" << "錯誤|「請款年月」輸入錯誤!";
        QTest::newRow("month padded") << "" << "0940315" << "09403" << "9405" << saved;
    }

    void billingMonthAndChecks()
    {
        QFETCH(QString, closingDay);
        QFETCH(QString, date);
        QFETCH(QString, month);
        QFETCH(QString, typedMonth);
        QFETCH(QString, message);
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), closingDay);
        DialogScript script;
        OrderForm* f = openOrders();
        startOrder(f, QStringLiteral("C1"), date);
        QCOMPARE(text(f, QStringLiteral("txt請款年月")), month);
        if (typedMonth != u"-")
            typeInto(f, QStringLiteral("txt請款年月"), typedMonth);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), message);
        const QStringList stored = column(db, QStringLiteral("SELECT 請款年月 FROM 訂單作業"));
        if (message.startsWith(u"錯誤"))
            QVERIFY(stored.isEmpty());
        else
            QCOMPARE(stored, QStringList{typedMonth == u"9405" ? QStringLiteral("09405") : month});
    }

    void headerChecks()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        DialogScript script;
        OrderForm* f = openOrders();
        press(f, Qt::Key_F1);
        // A code typed without a fetch is no customer.
        type(QStringLiteral("C1"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「客戶」、「訂單日期」欄位不可為空白!"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt客戶代號"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QString());
        type(QStringLiteral("C1"));
        press(f, Qt::Key_Return);
        // A wrong date on Enter keeps the focus in the date.
        typeInto(f, QStringLiteral("txt訂單日期"), QStringLiteral("94031"));
        press(f, Qt::Key_Return);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「訂單日期」輸入錯誤!"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt訂單日期"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「訂單日期」輸入錯誤!"));
        // A billing month one digit short gets its zero when left.
        typeInto(f, QStringLiteral("txt請款年月"), QStringLiteral("9403"));
        press(f, Qt::Key_Tab);
        QCOMPARE(text(f, QStringLiteral("txt請款年月")), QStringLiteral("09403"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單作業")).toInt(), 0);
    }

    void gridRules()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        insertRow(db, QStringLiteral("客戶牌價資料"), {{QStringLiteral("品名代號"), QStringLiteral("P1")},
                                                      {QStringLiteral("品名"), QStringLiteral("海報")},
                                                      {QStringLiteral("單價"), 12.5},
                                                      {QStringLiteral("單位"), QStringLiteral("張")},
                                                      {QStringLiteral("客戶代號"), QStringLiteral("C1")}});
        db.exec(QStringLiteral("INSERT INTO 片語資料 VALUES ('C1', 'C-單位', '盒', ''), ('C2', 'C-單位', '張', '')"));
        DialogScript script;
        OrderForm* f = newOrderLines(QStringLiteral("C1"));
        SpreadGrid* g = f->grid();
        // Over the limit: cut to 20 bytes, said once.
        typeCells({QStringLiteral("一二三四五六七八九十壹")});
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|最多只可輸入20個字!"));
        QCOMPARE(g->text(1, 1), QStringLiteral("一二三四五六七八九十"));
        // An item code of the price list becomes its name, unit and price.
        typeCells({QStringLiteral("P1"), QStringLiteral("0")});
        QCOMPARE(g->text(1, 2), QStringLiteral("海報"));
        QCOMPARE(g->text(1, 4), QStringLiteral("張"));
        QCOMPARE(g->text(1, 5), QStringLiteral("12.5"));
        QCOMPARE(g->text(1, 3), QStringLiteral("0"));
        QCOMPARE(g->displayText(1, 3), QStringLiteral("0.00"));
        // The unit list offers the unit phrases.
        QCOMPARE(g->col(), 4);
        GridDropDown* list = g->dropDown(g->findDropDown(QStringLiteral("fml明細")));
        QVERIFY(list && list->isShown());
        list->pick(list->findText(QStringLiteral("盒")));
        QCOMPARE(g->text(1, 4), QStringLiteral("盒"));
        // Row 3 before row 2 is refused.
        g->setActiveCell(3, 1);
        type(QStringLiteral("x"));
        QCOMPARE(lastMessage(script), QStringLiteral("警告|前一列資料尚未輸入!"));
        QCOMPARE(g->text(3, 1), QString());
        // Letters in the price are dropped; the amount follows.
        g->setActiveCell(1, 3);
        typeCells({QStringLiteral("4")});
        g->setActiveCell(1, 5);
        typeCells({QStringLiteral("2a.5")});
        QCOMPARE(g->text(1, 5), QStringLiteral("2.5"));
        QCOMPARE(g->text(1, 6), QStringLiteral("10"));
        // A click on 項目 below the last line copies it; 明細刪除 deletes the active line.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
        QCOMPARE(f->lineCount(), 2);
        QCOMPARE(g->text(2, 2), QStringLiteral("海報"));
        QCOMPARE(text(f, QStringLiteral("txt合計")), QStringLiteral("20"));
        click(f, QStringLiteral("cmd刪除"));
        QCOMPARE(f->lineCount(), 1);
        QCOMPARE(text(f, QStringLiteral("txt合計")), QStringLiteral("10"));
        // A counted row left blank is saved as a blank line.
        g->setActiveCell(2, 7);
        typeCells({QStringLiteral("x")});
        g->setText(2, 7, QString());
        QCOMPARE(f->lineCount(), 2);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(column(db, QStringLiteral("SELECT 序, 品名, 備註 FROM 明細作業 ORDER BY 序")),
                 (QStringList{QStringLiteral("1|海報|"), QStringLiteral("2||")}));
    }

    // A typed code or name is priced from the order's customer's list only, as F9 offers it.
    void priceOfTheOrdersCustomer()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        addCustomer(db, QStringLiteral("C2"), QStringLiteral("乙"), QStringLiteral("5"), QString());
        db.exec(QStringLiteral("INSERT INTO 客戶牌價資料 VALUES ('P1', '名片', 500, '盒', 'C1', '甲', ''), "
                               "('P2', '名片', 800, '張', 'C2', '乙', '')"));
        DialogScript script;
        OrderForm* f = newOrderLines(QStringLiteral("C2"));
        SpreadGrid* g = f->grid();
        typeCells({QString(), QStringLiteral("名片")});
        QCOMPARE(g->text(1, 5) + u'|' + g->text(1, 4), QStringLiteral("800|張"));
        // Another customer's item code is no item of this customer: the text stays, no price.
        g->setActiveCell(2, 2);
        typeCells({QStringLiteral("P1")});
        QCOMPARE(g->text(2, 2) + u'|' + g->text(2, 5), QStringLiteral("P1|"));
    }

    // 金額 follows 數量 x 單價 whenever either is typed, fetched or picked; a typed 金額 stands until then.
    void amountFollowsQuantityAndPrice()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        db.exec(QStringLiteral("INSERT INTO 客戶牌價資料 VALUES ('P1', '名片', 500, '盒', 'C1', '甲', ''), "
                               "('P2', '海報', 30, '張', 'C1', '甲', '')"));
        DialogScript script;
        OrderForm* f = newOrderLines(QStringLiteral("C1"));
        SpreadGrid* g = f->grid();
        // The item fetched after the quantity was typed.
        g->setActiveCell(1, 3);
        typeCells({QStringLiteral("2")});
        g->setActiveCell(1, 2);
        typeCells({QStringLiteral("海報")});
        QCOMPARE(g->text(1, 5) + u'|' + g->text(1, 6), QStringLiteral("30|60"));
        // The item picked by F9 after the quantity was typed.
        g->setActiveCell(2, 3);
        typeCells({QStringLiteral("3")});
        g->setActiveCell(2, 2);
        pickFirstRow(script);
        press(f, Qt::Key_F9);
        showAsMenuDoes(f);
        QCOMPARE(g->text(2, 2) + u'|' + g->text(2, 5) + u'|' + g->text(2, 6), QStringLiteral("名片|500|1500"));
        g->setActiveCell(2, 6);
        typeCells({QStringLiteral("1490")});
        QCOMPARE(text(f, QStringLiteral("txt合計")), QStringLiteral("1550"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(column(db, QStringLiteral("SELECT 合計, 稅額, 總計 FROM 訂單作業")), QStringList{QStringLiteral("1550|78|1628")});
        QCOMPARE(column(db, QStringLiteral("SELECT 數量, 單價, 金額 FROM 明細作業 ORDER BY 序")),
                 (QStringList{QStringLiteral("2|30|60"), QStringLiteral("3|500|1490")}));
    }

    // Nothing past the range of a stored number is entered or saved: 9999999999 x 9999999999 was
    // saved wrapped past 64 bits.
    void amountsPastTheirRange()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        DialogScript script;
        OrderForm* f = newOrderLines(QStringLiteral("C1"));
        SpreadGrid* g = f->grid();
        g->setActiveCell(1, 3);
        typeCells({QStringLiteral("9999999999")});
        typeCells({QString(), QStringLiteral("9999999999")});
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「金額」必須是 -9999999999 至 9999999999 之間的數字!"));
        QCOMPARE(g->text(1, 5) + u'|' + g->text(1, 6), QStringLiteral("|0"));
        // Two whole lines at the top of the range: the total is past it, and the save refuses it.
        g->setActiveCell(1, 6);
        typeCells({QStringLiteral("9999999999")});
        g->setActiveCell(2, 6);
        typeCells({QStringLiteral("9999999999")});
        QCOMPARE(text(f, QStringLiteral("txt合計")), QStringLiteral("19999999998"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「合計」必須是 -9999999999 至 9999999999 之間的數字!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單作業")).toInt(), 0);
    }

    // A number that cannot be read, or is over its byte limit, is refused: the line keeps its values.
    void unreadableNumbersAreRefused_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString quantity = QStringLiteral("錯誤|「數量」必須是 -9999999999 至 9999999999 之間的數字!");
        const QString limit = QStringLiteral("訊息|最多只可輸入10個字!");
        QTest::newRow("price over its limit") << 5 << "12345678901" << limit;
        QTest::newRow("amount over its limit") << 6 << "12345678901" << limit;
        QTest::newRow("quantity past the range") << 3 << "1e30" << quantity;
        QTest::newRow("quantity no number") << 3 << "abc" << quantity;
    }
    void unreadableNumbersAreRefused()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("0"), QString());
        DialogScript script;
        OrderForm* f = newOrderLines(QStringLiteral("C1"));
        SpreadGrid* g = f->grid();
        typeCells({QStringLiteral("紙"), QString(), QStringLiteral("2"), QString(), QStringLiteral("30")});
        QCOMPARE(g->text(1, 6), QStringLiteral("60"));
        g->setActiveCell(1, col);
        typeCells({typed});
        QCOMPARE(lastMessage(script), message);
        QCOMPARE(g->text(1, 3) + u'|' + g->text(1, 5) + u'|' + g->text(1, 6), QStringLiteral("2|30|60"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(column(db, QStringLiteral("SELECT 數量, 單價, 金額 FROM 明細作業")), QStringList{QStringLiteral("2|30|60")});
        QCOMPARE(column(db, QStringLiteral("SELECT 合計 FROM 訂單作業")), QStringList{QStringLiteral("60")});
    }

    // Invoicing is handed the order as saved: changes on the screen are saved first (or nothing is
    // handed over), and an invoice form open already takes the order when it is next activated.
    void invoiceHandOverTakesTheSavedOrder()
    {
        ClockOverride clock(QDate(2026, 2, 15));
        TempDatabase db;
        InstallMenuForms();
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        db.exec(QStringLiteral("INSERT INTO 發票月份資料 VALUES ('1150102', 'AB00001000')"));
        addOrder(db, QStringLiteral("115020001"), QStringLiteral("1150215"), {QStringLiteral("A|1|10|10")},
                 {{QStringLiteral("合計"), 10}});
        DialogScript script;
        OrderForm* f = openOrders();
        f->showOrderByNumber(QStringLiteral("115020001"));
        const QString question = QStringLiteral("詢問|此筆訂單已修改尚未儲存, 是否先儲存再開立發票?");
        typeInto(f, QStringLiteral("txt發票號碼"), QStringLiteral("ZZ99999999"));
        script.answer(MsgAnswer::No);
        click(f, QStringLiteral("scmd發票"));
        QCOMPARE(lastMessage(script), question);
        QVERIFY(script.modalsShown.isEmpty());
        QCOMPARE(InvoiceOrderNo, QString());
        QCOMPARE(text(f, QStringLiteral("txt發票號碼")), QStringLiteral("ZZ99999999"));

        QString storedWhenHanded;
        script.onModal([&](QDialog* d) {
            storedWhenHanded = db.scalar(QStringLiteral("SELECT 發票號碼 FROM 訂單作業")).toString();
            static_cast<platform::Form*>(d)->unload();
        });
        click(f, QStringLiteral("scmd發票"));
        QVERIFY(messageTexts(script).contains(question));
        QCOMPARE(storedWhenHanded, QStringLiteral("ZZ99999999"));
        QCOMPARE(script.modalsShown, QStringList{QStringLiteral("frm發票列印作業")});

        // The invoice form open from the menu: refused with the message, handed over all the same.
        QTRY_VERIFY(!FormRegistry::existing<invoicing::InvoiceForm>());
        auto* invoices = FormRegistry::instance<invoicing::InvoiceForm>();
        showAsMenuDoes(invoices);
        showAsMenuDoes(f);
        click(f, QStringLiteral("scmd發票"));
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|發票列印作業已開啟，請先關閉再執行此功能！"));
        QCOMPARE(InvoiceOrderNo, QStringLiteral("115020001"));
        QVERIFY(f->invoiceTimer()->isActive());
        showAsMenuDoes(invoices);
        QTRY_COMPARE(text(invoices, QStringLiteral("txt訂單單號")), QStringLiteral("115020001"));
        QCOMPARE(InvoiceOrderNo, QString());
    }

    void showingAndQuickFind()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QStringLiteral("25"));
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), {QStringLiteral("A|1|10|10")},
                 {{QStringLiteral("合計"), QStringLiteral("12.0")}, {QStringLiteral("已收金額"), 10},
                  {QStringLiteral("已收款"), QStringLiteral("1")}});
        addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990302"));
        addOrder(db, QStringLiteral("ORPHAN"), QStringLiteral("0990228"), {}, {{QStringLiteral("客戶代號"), QStringLiteral("GONE")}});
        DialogScript script;
        OrderForm* f = openOrders();
        QCOMPARE(f->currentCode(), QStringLiteral("099030002")); // the newest
        QCOMPARE(f->lineCount(), 0);
        QVERIFY(!child<QPushButton>(f, QStringLiteral("cmd刪除"))->isEnabled());
        // Deleted at another workstation meanwhile: the previous order by date still follows.
        db.exec(QStringLiteral("DELETE FROM 訂單作業 WHERE 訂單單號 = '099030002'"));
        press(f, Qt::Key_PageUp);
        QCOMPARE(f->currentCode(), QStringLiteral("099030001"));
        QCOMPARE(text(f, QStringLiteral("txt合計")), QStringLiteral("12")); // as stored
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl收款金額"))->text(), QStringLiteral("收款金額: 10"));
        QVERIFY(child<QCheckBox>(f, QStringLiteral("chk已收款"))->isChecked());
        // Money received: the customer and billing month stay.
        QVERIFY(isLocked(child<QLineEdit>(f, QStringLiteral("txt客戶代號"))));
        QVERIFY(!child<QPushButton>(f, QStringLiteral("scmd客戶代號"))->isEnabled());
        QCOMPARE(focused()->objectName(), QStringLiteral("txt訂單日期"));
        press(f, Qt::Key_PageUp);
        QCOMPARE(f->currentCode(), QStringLiteral("ORPHAN"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QString());
        QVERIFY(!isLocked(child<QLineEdit>(f, QStringLiteral("txt客戶代號"))));

        // The quick find: a number no order has leaves the order shown.
        script.onModal([](QDialog* d) {
            child<QLineEdit>(d, QStringLiteral("txt代號"))->setText(QStringLiteral("0990399"));
            QTest::mouseClick(child<QPushButton>(d, QStringLiteral("scmd確定")), Qt::LeftButton);
        });
        click(f, QStringLiteral("速查"));
        showAsMenuDoes(f);
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|找不到訂單單號「0990399」!"));
        QCOMPARE(f->currentCode(), QStringLiteral("ORPHAN"));
        f->quickFindOrder(QStringLiteral("099030001"));
        QCOMPARE(f->currentCode(), QStringLiteral("099030001"));

        // 客戶 opens the customer master at the order's customer.
        click(f, QStringLiteral("客戶"));
        auto* customers = FormRegistry::existing<partners::CustomerForm>();
        QVERIFY(customers);
        showAsMenuDoes(customers);
        QTRY_COMPARE(customers->currentCode(), QStringLiteral("C1"));

        // The search panel lists the orders' lines (by default of the last two months or so).
        ClockOverride searchDay(QDate(2010, 3, 20));
        showAsMenuDoes(f);
        const qsizetype before = script.messages.size();
        press(f, Qt::Key_F2);
        QCOMPARE(f->formMode(), QStringLiteral("查詢"));
        QCOMPARE(script.messages.size(), before);
        // 099030001's one line; an order whose customer is gone (ORPHAN) is never listed.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
    }

    // An edit of a long order reads the line it changed, not every line again: typing a quantity
    // reads as many cells in an order of 400 lines as in one of 10, and the totals stay exact.
    void anEditReadsTheLineItChanged()
    {
        std::vector<quint64> reads;
        for (const int lines : {10, 400}) {
            TempDatabase db;
            addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
            QStringList stored;
            for (int i = 0; i < lines; ++i)
                stored << QStringLiteral("A|1|10.5|10.5");
            addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), stored);
            DialogScript script;
            OrderForm* f = openOrders();
            QCOMPARE(f->lineCount(), lines);
            SpreadGrid* g = f->grid();
            showAsMenuDoes(f);
            g->setFocus();
            g->setActiveCell(1, 3);
            typeCells({QStringLiteral("2")}); // the first edit after the load reads the loaded lines once
            g->setActiveCell(2, 3);
            const quint64 before = g->cellReads();
            typeCells({QStringLiteral("3")});
            reads.push_back(g->cellReads() - before);
            // 2 x 10.5 = 21, 3 x 10.5 = 32 (whole units), the other lines' stored 10.5 each.
            const Decimal sum = Decimal(53)
                                + Decimal::fromText(QStringLiteral("10.5")) * Decimal(lines - 2);
            QCOMPARE(text(f, QStringLiteral("txt合計")), sum.normalized().toString());
            QCOMPARE(text(f, QStringLiteral("txt稅額")), (sum * Decimal(5)).dividedBy(100, 0).normalized().toString());
            resetProgram();
        }
        QCOMPARE(reads[1], reads[0]);
    }

    void invoiceRefresh()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"));
        DialogScript script;
        OrderForm* f = openOrders();
        f->startInvoiceRefresh();
        QVERIFY(f->invoiceTimer()->isActive());
        db.exec(QStringLiteral("UPDATE 訂單作業 SET 發票號碼 = 'AB12345678'"));
        QTRY_COMPARE_WITH_TIMEOUT(text(f, QStringLiteral("txt發票號碼")), QStringLiteral("AB12345678"), 30000);
        QVERIFY(!f->invoiceTimer()->isActive()); // the first change ends it
        // The number invoicing wrote is no change of the user's: the save leaves it to invoicing.
        db.exec(QStringLiteral("UPDATE 訂單作業 SET 發票號碼 = 'CD00000001'"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 發票號碼 FROM 訂單作業")).toString(), QStringLiteral("CD00000001"));
    }
};

QTEST_MAIN(TestOrderForm)
#include "tst_order_form.moc"
