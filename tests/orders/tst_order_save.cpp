// Saving, numbering, copying and deleting orders: numbers drawn in the save's transaction from
// the month's own numbers, the renumbering of an order with every table that names it, the copy's
// checks and what it starts afresh, the delete and its guards, and what an edit save leaves to
// receipts, costs and invoicing.
#include "OrderTesting.h"

#include "core/Numbering.h"
#include "platform/Clock.h"
#include "platform/Schema.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>
#include <sqlite3.h>

#include <QAction>
#include <QFile>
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

// A new order of customer C1 with one line, saved by F8.
void saveNewOrder(OrderForm* f)
{
    press(f, Qt::Key_F1);
    type(QStringLiteral("C1"));
    press(f, Qt::Key_Return);
    f->grid()->setFocus();
    f->grid()->setActiveCell(1, 1);
    typeCells({QStringLiteral("紙")});
    press(f, Qt::Key_F8);
}

// Clicks the read-only number box of the shown order and answers the question Yes.
void unlockNumber(OrderForm* f, const QString& number)
{
    // The object name must match the form's widget name exactly, or child lookup finds nothing.
    // typeInto then replaces whatever number the box held.
    auto* box = child<QLineEdit>(f, QStringLiteral("txt訂單單號"));
    QTest::mousePress(box, Qt::LeftButton);
    QTest::mouseRelease(box, Qt::LeftButton);
    typeInto(f, QStringLiteral("txt訂單單號"), number);
}

// Another workstation restores the file (renames a copy into its place) while this one saves: once
// armed on the program's connection, the copy is renamed over the file when the save, its
// transaction begun, starts its first write.
struct RestoreDuringSave {
    static void arm(const QString& copy, const QString& file)
    {
        // std::rename takes local 8-bit paths, so both names are encoded once here rather than in
        // the trace callback. They are kept as members because the callback has no other way to
        // reach them.
        s_copy = QFile::encodeName(copy);
        s_file = QFile::encodeName(file);
        Connection c;
        // SQLITE_TRACE_STMT calls traced as each statement starts to run on this handle. It is
        // attached through a temporary Connection, which relies on that Connection exposing the
        // same handle the form saves through.
        sqlite3_trace_v2(static_cast<sqlite3*>(c.sqliteHandle()), SQLITE_TRACE_STMT, traced, nullptr);
    }
    static int traced(unsigned, void*, void* statement, void*)
    {
        auto* s = static_cast<sqlite3_stmt*>(statement);
        const char* sql = sqlite3_sql(s);
        // The swap happens only while armed, only with autocommit off (inside the save's
        // transaction), and only for a statement starting with INSERT. Reads done before the
        // transaction, or before its first write, leave the file alone.
        if (!s_copy.isEmpty() && !sqlite3_get_autocommit(sqlite3_db_handle(s)) && sql
            && std::strncmp(sql, "INSERT", 6) == 0) {
            std::rename(s_copy.constData(), s_file.constData());
            // Clearing the copy's name disarms the hook, so the file is swapped exactly once. The
            // retry save later in the test then writes normally.
            s_copy.clear();
        }
        return 0;
    }
    // These are inline static members, so each test shares the one pair without a separate
    // definition. s_copy being empty doubles as "not armed".
    inline static QByteArray s_copy, s_file;
};

} // namespace

class TestOrderSave : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs cleanup after every test function and after every data row. This gives each
    // case a fresh program state, and no form or override carries over.
    void cleanup() { resetProgram(); }

    void numbering_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected"); // "" : the month has no number left
        // With the date 2010-03-05 the prefix is the ROC year and month "09903". The four-digit
        // serial then follows, so after 0011 and 0012 the next is 0013.
        QTest::newRow("next in the month") << QStringList{"099030011", "099030012"} << QDate(2010, 3, 5) << "099030013";
        // Only numbers of the save's own month count. In April nothing matches "09904", so the
        // serial starts at 0001 although March reached 0012.
        QTest::newRow("first of April") << QStringList{"099030012"} << QDate(2010, 4, 1) << "099040001";
        // A stored number with a non-digit in the serial place is skipped. The highest counted
        // serial stays 0012.
        QTest::newRow("typed number ignored") << QStringList{"099030012", "09903X12"} << QDate(2010, 3, 5) << "099030013";
        // A seven-character number does not have the nine-character shape, so it is not counted.
        // March is treated as empty and gives 0001.
        QTest::newRow("short typed number ignored") << QStringList{"0990399"} << QDate(2010, 3, 5) << "099030001";
        // Serial 9999 leaves nothing for four digits, so the save must report an error and insert
        // nothing.
        QTest::newRow("serial used up") << QStringList{"099039999"} << QDate(2010, 3, 5) << "";
    }

    void numbering()
    {
        QFETCH(QStringList, stored);
        QFETCH(QDate, today);
        QFETCH(QString, expected);
        TempDatabase db;
        ClockOverride clock(today);
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        for (const QString& no : stored)
            addOrder(db, no, QStringLiteral("0990101")); // the order's own date plays no part
        DialogScript script;
        OrderForm* f = openOrders();
        saveNewOrder(f);
        const QStringList after = column(db, QStringLiteral("SELECT 訂單單號 FROM 訂單作業 ORDER BY 訂單單號"));
        if (expected.isEmpty()) {
            // On failure the order is not written, the row count is unchanged, and the form stays
            // in add mode so the user keeps what was typed.
            QCOMPARE(script.messages.last().title, QStringLiteral("取得訂單單號流水號錯誤"));
            QCOMPARE(after.size(), stored.size());
            QCOMPARE(f->formMode(), QStringLiteral("新增"));
        } else {
            QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
            QVERIFY(after.contains(expected));
            QCOMPARE(f->currentCode(), expected);
            QCOMPARE(text(f, QStringLiteral("txt訂單單號")), expected);
            // The line must be stored under the drawn number, which proves header and lines used
            // the same number in one save.
            QCOMPARE(column(db, QStringLiteral("SELECT 規格 FROM 明細作業 WHERE 訂單單號 = ?"), {expected}),
                     QStringList{QStringLiteral("紙")});
        }
    }

    void numberDrawnWhenSaved()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 5));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        DialogScript script;
        OrderForm* f = openOrders();
        press(f, Qt::Key_F1);
        type(QStringLiteral("C1"));
        press(f, Qt::Key_Return);
        // Another workstation saves its new order while this one is typed.
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990305"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(f->currentCode(), QStringLiteral("099030002"));
        // A typed number that is taken is refused, and nothing is written.
        press(f, Qt::Key_F1);
        type(QStringLiteral("C1"));
        press(f, Qt::Key_Return);
        // A number typed by hand is used as it stands, without drawing. The save checks it against
        // stored orders, and 099030001 now exists.
        typeInto(f, QStringLiteral("txt訂單單號"), QStringLiteral("099030001"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|訂單單號重複!"));
        // The count stays at the two orders saved so far: the one added behind the form and
        // 099030002.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單作業")).toInt(), 2);
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QStringLiteral("C1"));
    }

    void upgradeBringsTheOrderTables()
    {
        TempDatabase db;
        // The three order tables are dropped and user_version is set to 1. This makes the database
        // look as if it predated the order steps, so those steps are pending again.
        for (const char* table : {"訂單作業", "明細作業", "訂單成本"})
            db.exec(QStringLiteral("DROP TABLE %1").arg(QString::fromUtf8(table)));
        db.exec(QStringLiteral("PRAGMA user_version = 1"));
        // The orders' own steps (the tables, then the browse index), whatever other steps the program has.
        std::vector<UpgradeStep> steps;
        // Only steps whose source names 03_orders with versions 2 and 15 are kept. The exact count
        // of 2 guards against the filter silently matching nothing or extra steps.
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("03_orders")) && (s.version == 2 || s.version == 15))
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(2));
        UpgradeStepsOverride only(steps);
        // The check only requires upgradeDatabase to return a non-empty result.
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        for (const char* table : {"訂單作業", "明細作業", "訂單成本", "訂單作業_瀏覽順序"})
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {QString::fromUtf8(table)}).toInt(), 1);
        // Stepping back from the last order reads the index, sorting nothing.
        QVERIFY(db.select(QStringLiteral("EXPLAIN QUERY PLAN SELECT 訂單單號 FROM 訂單作業 ORDER BY IFNULL(訂單日期, '') DESC, 訂單單號 DESC LIMIT 1"))
                    .text(3, 0).contains(QStringLiteral("訂單作業_瀏覽順序")));
        // The lines' seven grid columns lead.
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM 明細作業")).names().mid(0, 9),
                 (QStringList{"規格", "品名", "數量", "單位", "單價", "金額", "備註", "訂單單號", "序"}));
    }

    void twoWorkstationsSavingAtOnce()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 5));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        DialogScript script;
        OrderForm* f = openOrders();
        press(f, Qt::Key_F1);
        type(QStringLiteral("C1"));
        press(f, Qt::Key_Return);
        // The other workstation is in the middle of its save, its number drawn, when F8 is pressed.
        std::promise<void> drawing;
        QString other;
        // The other workstation runs on its own thread with its own Connection and an open
        // transaction. It draws its number and inserts the order, then holds the transaction 400
        // ms before committing.
        std::thread workstation([&] {
            Connection b;
            b.begin();
            other = core::NextDocumentNumber(b, QStringLiteral("訂單作業"), QStringLiteral("訂單單號"),
                                             core::NumberPrefix::RocMonth, QDate(2010, 3, 5), 4);
            b.execute(QStringLiteral("INSERT INTO 訂單作業 (訂單單號, 客戶代號) VALUES (?, 'C1')"), {other});
            // The promise is set only after the insert. F8 is therefore pressed while the other
            // write transaction is open and its row is not yet committed.
            drawing.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            b.commit();
        });
        drawing.get_future().wait();
        press(f, Qt::Key_F8);
        // The thread is joined before the checks, so `other`, which was written by reference, is
        // complete when it is read.
        workstation.join();
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(other, QStringLiteral("099030001"));
        // The other workstation took 0001. This save must see that row once it is committed, and
        // draw 0002 rather than a duplicate.
        QCOMPARE(f->currentCode(), QStringLiteral("099030002"));
    }

    // The file is restored from another workstation while a new order is saved: the save writes
    // nothing, says so, and the form keeps the order as typed; saved again, it lands in the file
    // restored.
    void fileRestoredDuringTheSave()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 5));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        // The copy is taken before any order exists. Restoring it puts back a file with the
        // customer and no orders.
        const QString copy = db.path() + QStringLiteral(".restore");
        QVERIFY(QFile::copy(db.path(), copy));
        DialogScript script;
        OrderForm* f = openOrders();
        RestoreDuringSave::arm(copy, db.path());
        saveNewOrder(f);
        // The copy being gone proves the rename ran during the save.
        QVERIFY(!QFile::exists(copy));
        // The message ends with SQLite's own error text, taken from the write that failed on the
        // replaced file.
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|儲存時資料庫檔案已被置換 (還原), 這次儲存的資料都沒有寫入; "
                                                     "請再儲存一次。\n(attempt to write a readonly database)"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單作業")).toInt(), 0);
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QStringLiteral("C1"));
        // The typed line is still in the grid, so the retry needs no retyping.
        QCOMPARE(f->grid()->text(1, 1), QStringLiteral("紙"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        // The retry lands in the restored file, which holds no orders, so it draws 0001 again.
        QCOMPARE(column(db, QStringLiteral("SELECT o.訂單單號, d.規格 FROM 訂單作業 o JOIN 明細作業 d USING (訂單單號)")),
                 QStringList{QStringLiteral("099030001|紙")});
    }

    void renumberingMovesEveryLink()
    {
        TempDatabase db;
        addLinkTables(db);
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), {QStringLiteral("A|1|10|10")});
        addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990302"), {QStringLiteral("B|1|20|20")});
        const QString old = QStringLiteral("099030001");
        db.exec(QStringLiteral("INSERT INTO 訂單成本 (製作項目, 訂單單號, 序) VALUES ('印', ?, 1)"), {old});
        db.exec(QStringLiteral("INSERT INTO 收款銷帳明細 (銷帳單號, 序, 訂單單號) VALUES ('R1', 1, ?)"), {old});
        // In 付款銷帳明細 the order number is kept in the 幣別 column, and 來源 tells an order's payment
        // from a purchase's. Both rows here carry the old number, but only the 訂單 row belongs to
        // this order.
        db.exec(QStringLiteral("INSERT INTO 付款銷帳明細 (付款年月, 來源, 幣別, 付款單號, 序) VALUES ('09903', '訂單', ?, 'P1', 1), ('09903', '採購', ?, 'P2', 1)"), {old, old});
        db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號, 訂單單號) VALUES ('Q1', ?)"), {old});
        db.exec(QStringLiteral("INSERT INTO 發票列印作業 (發票號碼, 訂單單號, 作廢) VALUES ('AB00000001', ?, 'N')"), {old});
        DialogScript script;
        OrderForm* f = openOrders();
        // The order is shown directly, so unlockNumber edits 099030001.
        f->showOrderByNumber(old);

        // Onto another order's number: refused, nothing changes in either order.
        unlockNumber(f, QStringLiteral("099030002"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|訂單單號重複!"));
        QCOMPARE(column(db, QStringLiteral("SELECT 訂單單號, 規格 FROM 明細作業 ORDER BY 訂單單號")),
                 (QStringList{QStringLiteral("099030001|A"), QStringLiteral("099030002|B")}));
        // The refused renumber must leave the linked cost row on the old number too, not only the
        // lines.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 訂單單號 FROM 訂單成本")).toString(), old);

        // Onto a free number: the order and everything that names it follow.
        typeInto(f, QStringLiteral("txt訂單單號"), QStringLiteral("099030009"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(f->currentCode(), QStringLiteral("099030009"));
        QCOMPARE(column(db, QStringLiteral("SELECT 訂單單號 FROM 訂單作業 ORDER BY 訂單單號")),
                 (QStringList{QStringLiteral("099030002"), QStringLiteral("099030009")}));
        for (const QString& table : {QStringLiteral("明細作業"), QStringLiteral("訂單成本"), QStringLiteral("收款銷帳明細"),
                                     QStringLiteral("報價作業"), QStringLiteral("發票列印作業")})
            QCOMPARE(column(db, QStringLiteral("SELECT DISTINCT 訂單單號 FROM %1 WHERE 訂單單號 IN (?, '099030009')").arg(table), {old}),
                     QStringList{QStringLiteral("099030009")});
        // A purchase numbered alike keeps its payment.
        QCOMPARE(column(db, QStringLiteral("SELECT 來源, 幣別 FROM 付款銷帳明細 ORDER BY 付款單號")),
                 (QStringList{QStringLiteral("訂單|099030009"), QStringLiteral("採購|099030001")}));
    }

    void editSaveLeavesOthersColumns()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), {QStringLiteral("A|1|10|10")},
                 {{QStringLiteral("付款日期"), QStringLiteral("0990310")}, {QStringLiteral("成本合計"), 30},
                  {QStringLiteral("報價單號"), QStringLiteral("Q1")}});
        DialogScript script;
        OrderForm* f = openOrders();
        // Meanwhile a receipt and an invoice at other workstations.
        db.exec(QStringLiteral("UPDATE 訂單作業 SET 已收金額 = 5, 已收款 = '1', 發票號碼 = 'AB00000001'"));
        typeInto(f, QStringLiteral("txt客戶單號"), QStringLiteral("PO-7"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        // The row shows the typed PO-7 together with the outside receipt and invoice values.
        // Payment date, cost total and quote number are also kept though the form never set them.
        QCOMPARE(column(db, QStringLiteral("SELECT 客戶單號, 已收金額, 已收款, 發票號碼, 付款日期, 成本合計, 報價單號 FROM 訂單作業")),
                 QStringList{QStringLiteral("PO-7|5|1|AB00000001|0990310|30|Q1")});
        // Lines changed elsewhere meanwhile: nothing is written over them.
        db.exec(QStringLiteral("UPDATE 明細作業 SET 規格 = 'Z'"));
        typeInto(f, QStringLiteral("txt客戶單號"), QStringLiteral("PO-8"));
        // Two answers are queued: Yes to the first question the save asks and No to the second.
        // After them the header must still hold PO-7, so nothing of this save was written.
        script.answer(MsgAnswer::Yes);
        script.answer(MsgAnswer::No);
        press(f, Qt::Key_F8);
        QVERIFY(lastMessage(script).contains(QStringLiteral("此筆資料已被其他工作站修改")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 客戶單號 FROM 訂單作業")).toString(), QStringLiteral("PO-7"));
    }

    void copy()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 5));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QStringLiteral("25"));
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), {QStringLiteral("A|2|10|20")},
                 {{QStringLiteral("客戶單號"), QStringLiteral("PO")}, {QStringLiteral("發票號碼"), QStringLiteral("AB1")},
                  {QStringLiteral("已收款"), QStringLiteral("1")}, {QStringLiteral("已收金額"), 21},
                  {QStringLiteral("付款日期"), QStringLiteral("0990310")}, {QStringLiteral("成本合計"), 3},
                  {QStringLiteral("成本稅額"), 1}, {QStringLiteral("成本總計"), 4}, {QStringLiteral("報價單號"), QStringLiteral("Q1")},
                  {QStringLiteral("合計"), 20}, {QStringLiteral("稅額"), 1}, {QStringLiteral("總計"), 21}});
        DialogScript script;
        OrderForm* f = openOrders();
        // The handler is registered before the click because the copy dialog is modal and blocks
        // until closed. Each time it also checks that the dialog proposes 099030002, the next
        // number of the month.
        auto copyAs = [&](const QString& number, const QString& date) {
            script.onModal([=](QDialog* d) {
                QCOMPARE(child<QLineEdit>(d, QStringLiteral("txt代號"))->text(), QStringLiteral("099030002"));
                child<QLineEdit>(d, QStringLiteral("txt代號"))->setText(number);
                child<QLineEdit>(d, QStringLiteral("txt日期"))->setText(date);
                QTest::mouseClick(child<QPushButton>(d, QStringLiteral("scmd複製")), Qt::LeftButton);
            });
            click(f, QStringLiteral("複製"));
            showAsMenuDoes(f);
        };
        copyAs(QString(), QStringLiteral("0990326"));
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「訂單單號」欄位不可為空白!"));
        copyAs(QStringLiteral("099030002"), QString());
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「訂單日期」輸入錯誤!"));
        // 0990230 is refused like the empty date. The count check after it shows none of these
        // attempts wrote an order.
        copyAs(QStringLiteral("099030002"), QStringLiteral("0990230"));
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「訂單日期」輸入錯誤!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單作業")).toInt(), 1);
        // The source order's own number is refused as a duplicate before anything is written.
        copyAs(QStringLiteral("099030001"), QStringLiteral("0990326"));
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|訂單單號重複!"));

        copyAs(QStringLiteral("099030002"), QStringLiteral("0990326"));
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料複製完畢!"));
        QCOMPARE(f->currentCode(), QStringLiteral("099030002"));
        const QString columns = QStringLiteral("訂單日期, 請款年月, 客戶代號, IFNULL(客戶單號, '-'), IFNULL(發票號碼, '-'), 已收款, 已收金額, "
                                               "IFNULL(付款日期, '-'), 成本合計, 成本稅額, 成本總計, IFNULL(報價單號, '-'), 合計, 稅額, 總計");
        // The copy takes the date typed in the dialog. The customer was added with 25 as its last
        // value, and a date of the 26th gives 請款年月 09904, the next month. Customer order number,
        // invoice, receipts, payment date, costs and quote are started afresh, while totals 20, 1
        // and 21 and the line are copied.
        QCOMPARE(column(db, QStringLiteral("SELECT %1 FROM 訂單作業 WHERE 訂單單號 = '099030002'").arg(columns)),
                 QStringList{QStringLiteral("0990326|09904|C1|-|-|0|0|-|0|0|0|-|20|1|21")});
        QCOMPARE(column(db, QStringLiteral("SELECT 規格, 數量, 金額 FROM 明細作業 WHERE 訂單單號 = '099030002'")),
                 QStringList{QStringLiteral("A|2|20")});
        // The copied order is as it was.
        QCOMPARE(column(db, QStringLiteral("SELECT 已收金額, 發票號碼 FROM 訂單作業 WHERE 訂單單號 = '099030001'")),
                 QStringList{QStringLiteral("21|AB1")});
    }

    void deleting()
    {
        TempDatabase db;
        addLinkTables(db);
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲"), QStringLiteral("5"), QString());
        const QString no = QStringLiteral("099030001");
        addOrder(db, no, QStringLiteral("0990301"), {QStringLiteral("A|1|10|10")}, {{QStringLiteral("已收金額"), 10}});
        db.exec(QStringLiteral("INSERT INTO 訂單成本 (製作項目, 訂單單號, 序) VALUES ('印', ?, 1)"), {no});
        db.exec(QStringLiteral("INSERT INTO 收款銷帳明細 (銷帳單號, 序, 訂單單號) VALUES ('R1', 1, ?)"), {no});
        db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號, 訂單單號) VALUES ('Q1', ?)"), {no});
        db.exec(QStringLiteral("INSERT INTO 發票列印作業 (發票號碼, 訂單單號, 作廢) VALUES ('AB00000001', ?, 'N')"), {no});
        DialogScript script;
        OrderForm* f = openOrders();
        // Money received: refused before the question.
        press(f, Qt::Key_F3);
        QCOMPARE(messageTexts(script), QStringList{QStringLiteral("警告|此筆資料已有相關收款資料, 故無法「刪除」!")});

        // Shown without money, received meanwhile elsewhere: refused inside the delete.
        db.exec(QStringLiteral("UPDATE 訂單作業 SET 已收金額 = 0"));
        // The form now holds the order with nothing received. Setting 3 behind it shows the delete
        // rereads the stored amount rather than trusting what is shown.
        f->showOrderByNumber(no);
        db.exec(QStringLiteral("UPDATE 訂單作業 SET 已收金額 = 3"));
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script), QStringLiteral("警告|此筆資料已有相關收款資料, 故無法「刪除」!"));
        db.exec(QStringLiteral("UPDATE 訂單作業 SET 已收金額 = 0"));

        // A payment of the order's costs refuses it; one of a purchase numbered alike does not.
        db.exec(QStringLiteral("INSERT INTO 付款銷帳明細 (付款年月, 來源, 幣別, 付款單號, 序) VALUES ('09903', '訂單', ?, 'P1', 1)"), {no});
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script), QStringLiteral("刪除錯誤|因為此筆訂單作業已有付款銷帳資料紀錄, 故無法刪除紀錄!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單作業")).toInt(), 1);
        db.exec(QStringLiteral("UPDATE 付款銷帳明細 SET 來源 = '採購'"));

        // Answering No changes nothing; Yes takes the order and its lines and clears the links.
        script.answer(MsgAnswer::No);
        press(f, Qt::Key_F3);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單作業")).toInt(), 1);
        // The earlier messages are skipped so only this press's messages are compared. The list
        // shows the question confirmed, the delete done, and the empty table reported.
        const int before = script.messages.size();
        press(f, Qt::Key_F3);
        QCOMPARE(messageTexts(script).mid(before),
                 (QStringList{QStringLiteral("刪除詢問|確定要刪除此筆資料?"), QStringLiteral("資料刪除|資料刪除完畢!"),
                              QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!")}));
        for (const QString& table : {QStringLiteral("訂單作業"), QStringLiteral("明細作業"), QStringLiteral("訂單成本"),
                                     QStringLiteral("收款銷帳明細")})
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0);
        // The quote and invoice rows survive with their order number cleared. The order, its
        // lines, costs and receipt rows are gone.
        QCOMPARE(column(db, QStringLiteral("SELECT 報價單號, 訂單單號 FROM 報價作業")), QStringList{QStringLiteral("Q1|")});
        QCOMPARE(column(db, QStringLiteral("SELECT 發票號碼, 訂單單號 FROM 發票列印作業")), QStringList{QStringLiteral("AB00000001|")});
        // With no order left to show, the copy action is disabled.
        QVERIFY(!f->findChild<QAction*>(QStringLiteral("複製"))->isEnabled());
    }
};

QTEST_MAIN(TestOrderSave)
#include "tst_order_save.moc"
