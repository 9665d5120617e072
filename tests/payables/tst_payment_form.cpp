// Payments written off against the open payables of 採購未付明細: loading and allocation, the stored
// payment, the refusals of a payment beyond what is open, the payables view (two sources, the tax
// of order costs), numbering, the due-date checks, the upgrade step, and the printed documents
// (list, cheque, remittance notice).
#include "payables/PaymentForm.h"
#include "payables/PaymentReports.h"

#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/Schema.h"
#include "platform/SpreadGrid.h"
#include "platform/report/PageModel.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace platform;
using namespace testing;
using payables::PaymentForm;

namespace {

// Drives the payment form by key presses and clicks over a temporary database, checking its
// labels, the stored payment header and lines, and the 採購未付明細 view. Helpers add vendors and
// confirmed purchases, start a new payment for V1 with its open payables loaded, type into grid
// cells, and read a document's open amounts back as 應付|已付|未付. Tests cover allocation and saving,
// refused saves, the discount rule, date checks, cheque date splitting, the view over both
// sources, the upgrade step, search, keyboard flow, the print panel layout and the printed
// documents captured by a dialog script. A fixed clock keeps numbers and default dates stable.
void addVendor(TempDatabase& db, const QString& code, const QString& name, int rate = 5)
{
    insertRow(db, QStringLiteral("廠商資料"), {{QStringLiteral("廠商代號"), code},
                                              {QStringLiteral("廠商簡稱"), name},
                                              {QStringLiteral("廠商全銜"), name + QStringLiteral("股份有限公司")},
                                              {QStringLiteral("發票稅率"), rate}});
}

// A purchase whose payment is confirmed on `date`.
void addPurchase(TempDatabase& db, const QString& no, const QString& date, int total, const QString& vendor = QStringLiteral("V1"))
{
    // Only the number, vendor, confirmation date and total are set. An empty date leaves the
    // purchase out of 採購未付明細.
    insertRow(db, QStringLiteral("採購資料"), {{QStringLiteral("採購單號"), no},
                                              {QStringLiteral("廠商代號"), vendor},
                                              {QStringLiteral("帳款確認"), date},
                                              {QStringLiteral("總計"), total}});
}

QString label(PaymentForm* f, const QString& name)
{
    return child<QLabel>(f, name)->text();
}

QStringList gridColumn(PaymentForm* f, int col)
{
    QStringList out;
    // Grid rows are read from 1 to usedRows, so only filled lines are returned.
    for (int r = 1; r <= f->usedRows(); ++r)
        out << f->grid()->text(r, col);
    return out;
}

void typeCell(PaymentForm* f, int row, int col, const QString& amount)
{
    // Focus goes to the grid first so the typed keys reach the active cell. Return then ends the
    // edit, which commits the value that later checks read.
    f->grid()->setFocus();
    f->grid()->setActiveCell(row, col);
    type(amount);
    QTest::keyClick(focused(), Qt::Key_Return);
}

// A new payment to V1 by cheque, its open payables loaded.
void newPayment(PaymentForm* f, const QString& cheque)
{
    // F1 starts a new payment. Return in the vendor box fetches the vendor before the amount is
    // typed, and 確定付款年月 loads that vendor's open payables into the grid.
    press(f, Qt::Key_F1);
    typeInto(f, QStringLiteral("txt廠商代號"), QStringLiteral("V1"));
    press(f, Qt::Key_Return);
    typeInto(f, QStringLiteral("txt支票金額"), cheque);
    click(f, QStringLiteral("scmd確定付款年月"));
}

QString open(TempDatabase& db, const QString& source, const QString& no)
{
    // Returns 應付|已付|未付 for one document of one source, e.g. "500|100|400".
    return db.scalar(QStringLiteral("SELECT 應付金額 || '|' || 已付金額 || '|' || 未付金額 FROM 採購未付明細 WHERE 來源 = ? AND 單號 = ?"),
                     {source, no}).toString();
}

} // namespace

class TestPaymentForm : public QObject {
    Q_OBJECT
private slots:
    // Resets shared state, including the print globals some tests read, after every test.
    void cleanup() { resetProgram(); }

    void allocationAndSave()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 4, 10));
        addVendor(db, QStringLiteral("V1"), QStringLiteral("光明"));
        addPurchase(db, QStringLiteral("114030001"), QStringLiteral("1140301"), 600);
        addPurchase(db, QStringLiteral("114030002"), QStringLiteral("1140302"), 300);
        addPurchase(db, QStringLiteral("114030003"), QStringLiteral("1140303"), 500);
        addPurchase(db, QStringLiteral("114030004"), QStringLiteral(""), 700); // not confirmed: not payable
        DialogScript script;
        auto* f = openForm<PaymentForm>();
        // With no payments stored, the form opens with this notice.
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));
        newPayment(f, QStringLiteral("1000"));
        // The new number is the clock's year and month followed by 0001: 2025040001.
        QCOMPARE(text(f, QStringLiteral("txt付款單號")), QStringLiteral("2025040001"));
        QCOMPARE(gridColumn(f, 3), (QStringList{"114030001", "114030002", "114030003"}));
        // Batch write-off spends the 1000 down the list: 600, then 300, then the remaining 100 on
        // the third. Nothing of the payment is left, and 1400 − 1000 = 400 stays open.
        click(f, QStringLiteral("scmd整批銷帳"));
        QCOMPARE(gridColumn(f, 7), (QStringList{"600", "300", "100"}));
        QCOMPARE(label(f, QStringLiteral("lbl付款未銷")), QStringLiteral("0"));
        QCOMPARE(label(f, QStringLiteral("lbl總未付款")), QStringLiteral("400"));
        // The fee counts toward the total; the amounts take a point.
        typeInto(f, QStringLiteral("txt匯款"), QStringLiteral("500.5"));
        typeInto(f, QStringLiteral("txt匯費扣款"), QStringLiteral("30"));
        // 合計 = cheque 1000 + remittance 500.5 + fee 30 = 1530.5.
        QCOMPARE(label(f, QStringLiteral("lbl合計")), QStringLiteral("1530.5"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        // Stored values: 付款未銷 = 1530.5 − 1000 written off = 530.5, and 400 still open. The lines
        // take 序 1 to 3 in grid order.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 付款單號 || '|' || 合計 || '|' || 付款未銷 || '|' || 未付總計 FROM 付款銷帳作業")).toString(),
                 QStringLiteral("2025040001|1530.5|530.5|400"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(來源 || ':' || 幣別 || ':' || 本次沖帳 || ':' || 序, ' ') FROM 付款銷帳明細")).toString(),
                 QStringLiteral("採購:114030001:600:1 採購:114030002:300:2 採購:114030003:100:3"));
        QCOMPARE(open(db, QStringLiteral("採購"), QStringLiteral("114030003")), QStringLiteral("500|100|400"));
        // After saving, the form switches to editing and loading payables again is disabled.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QVERIFY(!child<QWidget>(f, QStringLiteral("scmd確定付款年月"))->isEnabled());
        // An edit within what is open is kept; beyond it is refused and nothing changes.
        typeCell(f, 3, 7, QStringLiteral("500"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(open(db, QStringLiteral("採購"), QStringLiteral("114030003")), QStringLiteral("500|500|0"));
        typeCell(f, 3, 7, QStringLiteral("501"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|採購單號「114030003」的沖帳金額 501 超過未付金額 500, 資料未儲存!"));
        // The refused update leaves the earlier 500 in place.
        QCOMPARE(open(db, QStringLiteral("採購"), QStringLiteral("114030003")), QStringLiteral("500|500|0"));
        // Deleting the payment opens the payables again.
        script.answer(MsgAnswer::Yes);
        press(f, Qt::Key_F3);
        // With the lines removed, the view shows document 1 fully open again.
        QCOMPARE(open(db, QStringLiteral("採購"), QStringLiteral("114030001")), QStringLiteral("600|0|600"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 付款銷帳明細")).toInt(), 0);
    }

    void refusals()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 4, 10));
        addVendor(db, QStringLiteral("V1"), QStringLiteral("光明"));
        addPurchase(db, QStringLiteral("114030001"), QStringLiteral("1140301"), 600);
        DialogScript script;
        auto* f = openForm<PaymentForm>();
        // 700 on a payable with 600 open.
        newPayment(f, QStringLiteral("700"));
        // 700 against 600 open: the save is refused before any header row is written.
        typeCell(f, 1, 7, QStringLiteral("700"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|採購單號「114030001」的沖帳金額 700 超過未付金額 600, 資料未儲存!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 付款銷帳作業")).toInt(), 0);
        // More written off than paid.
        typeCell(f, 1, 7, QStringLiteral("600"));
        // A write-off of 600 now exceeds the cheque of 500, which is refused by a separate check.
        typeInto(f, QStringLiteral("txt支票金額"), QStringLiteral("500"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|本次沖帳合計 600 超過付款合計 500, 資料未儲存!"));
        // The allowance takes digits only.
        typeCell(f, 1, 8, QStringLiteral("1a2"));
        // Non-digits are dropped from the allowance as it is typed: 1a2 becomes 12.
        QCOMPARE(f->grid()->text(1, 8), QStringLiteral("12"));
        // The allowance is reset so that only the write-off counts in the next checks.
        typeCell(f, 1, 8, QStringLiteral("0"));
        // Another workstation pays the same payable first: this save is refused.
        typeInto(f, QStringLiteral("txt支票金額"), QStringLiteral("600"));
        // A payment written straight to the database takes the whole 600, leaving 0 open when this
        // form saves.
        db.exec(QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期, 合計) VALUES ('2025040009', 'V1', '1140410', 600)"));
        db.exec(QStringLiteral("INSERT INTO 付款銷帳明細 (付款年月, 來源, 幣別, 本次沖帳, 折讓金額, 序, 付款單號)"
                               " VALUES ('1140301', '採購', '114030001', 600, 0, 1, '2025040009')"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|採購單號「114030001」的沖帳金額 600 超過未付金額 0, 資料未儲存!"));
        // Only the other payment's header exists; the refused save added none.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 付款銷帳作業")).toInt(), 1);
        // A typed number that is taken is refused.
        typeInto(f, QStringLiteral("txt付款單號"), QStringLiteral("2025040009"));
        // The write-off still exceeds the open 0, yet the duplicate number is what gets reported.
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|付款單號重複!"));
    }

    void discountUsesNoPaymentMoney()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 4, 10));
        addVendor(db, QStringLiteral("V1"), QStringLiteral("光明"));
        addPurchase(db, QStringLiteral("114030001"), QStringLiteral("1140301"), 1100);
        DialogScript script;
        auto* f = openForm<PaymentForm>();
        newPayment(f, QStringLiteral("900"));
        // 1000 written off plus a 50 allowance against a cheque of 900 gives 付款未銷 = 900 − 1000 =
        // −100. The allowance is not subtracted.
        typeCell(f, 1, 7, QStringLiteral("1000"));
        typeCell(f, 1, 8, QStringLiteral("50"));
        QCOMPARE(label(f, QStringLiteral("lbl付款未銷")), QStringLiteral("-100"));
        // The amount box changes last: the discount still takes nothing of the payment.
        typeInto(f, QStringLiteral("txt支票金額"), QStringLiteral("1000"));
        // Raising the cheque to 1000 gives 1000 − 1000 = 0 unspent, and 1100 − 1000 − 50 = 50 left
        // open.
        QCOMPARE(label(f, QStringLiteral("lbl付款未銷")), QStringLiteral("0"));
        QCOMPARE(label(f, QStringLiteral("lbl總未付款")), QStringLiteral("50"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 付款未銷 || '|' || 未付總計 FROM 付款銷帳作業")).toString(), QStringLiteral("0|50"));
        // The label keeps 0 after saving.
        QCOMPARE(label(f, QStringLiteral("lbl付款未銷")), QStringLiteral("0"));
    }

    void dueDates_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("message");
        // ROC 114 is 2025, not a leap year, so 1140229 is refused; 113 is 2024, a leap year. An
        // empty due date is allowed, and an impossible date in 付款年月1 is named 付款日期 in the message.
        QTest::newRow("not a leap year") << "txt到期日" << "1140229" << "錯誤|「到期日」日期輸入錯誤!";
        QTest::newRow("leap year") << "txt到期日" << "1130229" << "資料儲存|資料儲存完畢!";
        QTest::newRow("empty") << "txt到期日" << "" << "資料儲存|資料儲存完畢!";
        QTest::newRow("payment dates") << "txt付款年月1" << "1140231" << "錯誤|「付款日期」日期輸入錯誤!";
    }

    void dueDates()
    {
        QFETCH(QString, box);
        QFETCH(QString, due);
        QFETCH(QString, message);
        TempDatabase db;
        ClockOverride clock(QDate(2025, 4, 10));
        addVendor(db, QStringLiteral("V1"), QStringLiteral("光明"));
        addPurchase(db, QStringLiteral("114030001"), QStringLiteral("1140301"), 600);
        DialogScript script;
        auto* f = openForm<PaymentForm>();
        newPayment(f, QStringLiteral("600"));
        click(f, QStringLiteral("scmd整批銷帳"));
        typeInto(f, box, due);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), message);
    }

    void chequeDate_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QStringList>("parts");
        // A ROC date splits into year, month and day strings with leading zeros dropped. Seven
        // digits split 3-2-2 and six digits 2-2-2, both giving 99, 3, 5; any other length gives
        // three empty strings.
        QTest::newRow("seven digits") << "0990305" << QStringList{"99", "3", "5"};
        QTest::newRow("six digits") << "990305" << QStringList{"99", "3", "5"};
        QTest::newRow("year 114") << "1141231" << QStringList{"114", "12", "31"};
        QTest::newRow("empty") << "" << QStringList{"", "", ""};
        QTest::newRow("other length") << "99035" << QStringList{"", "", ""};
    }

    void chequeDate()
    {
        QFETCH(QString, due);
        QFETCH(QStringList, parts);
        QCOMPARE(payables::chequeDateParts(due), parts);
    }

    // One number for an order and a purchase: each source is paid and listed apart, per vendor; an
    // order's costs count their tax per line, halves away from zero.
    void payablesView()
    {
        TempDatabase db;
        addVendor(db, QStringLiteral("V1"), QStringLiteral("光明"));
        addVendor(db, QStringLiteral("V2"), QStringLiteral("彩色"), 0);
        // A purchase and an order share the number 114030001, and the view tells them apart by 來源.
        addPurchase(db, QStringLiteral("114030001"), QStringLiteral("1140320"), 1000);
        insertRow(db, QStringLiteral("訂單作業"), {{QStringLiteral("訂單單號"), QStringLiteral("114030001")},
                                                   {QStringLiteral("付款日期"), QStringLiteral("1140325")}});
        // Lines with an empty date of their own take the order's 1140325.
        const QString cost = QStringLiteral("INSERT INTO 訂單成本 (訂單單號, 序, 廠商代號, 小計, 付款日期) VALUES ('114030001', ?, ?, ?, ?)");
        db.exec(cost, {1, "V1", 1050, ""});        // tax 52.5 -> 53
        db.exec(cost, {2, "V1", 10, "1140310"});   // tax 0.5 -> 1
        db.exec(cost, {3, "V2", 400, ""});         // another vendor, no tax
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM 採購未付明細")).names(),
                 (QStringList{"廠商代號", "付款日期", "來源", "單號", "應付金額", "已付金額", "未付金額"}));
        // V1's order document is 1050 + 10 = 1060 plus tax 53 + 1, giving 1114, dated by its
        // earliest line, 1140310. V2's 400 at rate 0 keeps the order's 1140325.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(廠商代號 || ':' || 付款日期 || ':' || 來源 || ':' || 未付金額, ' ') "
                                          "FROM (SELECT * FROM 採購未付明細 ORDER BY 廠商代號, 來源)")).toString(),
                 QStringLiteral("V1:1140320:採購:1000 V1:1140310:訂單:1114 V2:1140325:訂單:400"));
        // A payment of 900 plus a 100 discount on the purchase only. It closes the purchase and
        // leaves both order documents at their full amounts.
        db.exec(QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期) VALUES ('2025040001', 'V1', '1140410')"));
        db.exec(QStringLiteral("INSERT INTO 付款銷帳明細 (付款年月, 來源, 幣別, 本次沖帳, 折讓金額, 序, 付款單號)"
                               " VALUES ('1140320', '採購', '114030001', 900, 100, 1, '2025040001')"));
        QCOMPARE(open(db, QStringLiteral("採購"), QStringLiteral("114030001")), QStringLiteral("1000|1000|0"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(未付金額, ' ') FROM 採購未付明細 WHERE 來源 = '訂單'")).toString(),
                 QStringLiteral("1114 400"));
    }

    void upgradeBringsThePaymentTables()
    {
        TempDatabase db;
        // Dropping the payment views and tables and setting user_version 15 makes the database
        // look older than the step being tested.
        for (const char* drop : {"DROP VIEW 付款銷帳明細表", "DROP VIEW 採購未付明細", "DROP VIEW 應付帳款來源",
                                 "DROP TABLE 付款銷帳明細", "DROP TABLE 付款銷帳作業"})
            db.exec(QString::fromUtf8(drop));
        db.exec(QStringLiteral("PRAGMA user_version = 15"));
        std::vector<UpgradeStep> steps;
        // Exactly one upgrade step comes from the payables script, and it targets version 16. Only
        // that step is run.
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("11_payables")))
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        QCOMPARE(steps[0].version, 16);
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        // The column names and order match those that paymentTables in the reports test creates.
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM 付款銷帳明細")).names(),
                 (QStringList{"付款年月", "來源", "幣別", "應付金額", "已付金額", "未付金額", "本次沖帳", "折讓金額", "原資料",
                              "原本次沖帳", "原折讓金額", "序", "付款單號"}));
        QCOMPARE(db.select(QStringLiteral("SELECT * FROM 付款銷帳作業")).names(),
                 (QStringList{"付款單號", "廠商代號", "日期", "支票金額", "支票號碼", "到期日", "付款銀行", "匯款", "匯費扣款",
                              "現金", "合計", "支付用途", "付款年月", "付款年月1", "備註", "付款未銷", "未付總計"}));
        // Both views can be queried and return no rows over the empty tables.
        for (const char* view : {"採購未付明細", "付款銷帳明細表"})
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(view)).toInt(), 0);
    }

    void search()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 4, 10));
        addVendor(db, QStringLiteral("V1"), QStringLiteral("光明"));
        const QString payment = QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期, 支票號碼, 到期日) VALUES (?, 'V1', ?, ?, ?)");
        db.exec(payment, {"2025040001", "1140401", "AB123", "1140501"});
        db.exec(payment, {"2025040002", "1140405", "CD456", "1140601"});
        // Dated in January, before the default search range. Its cheque number contains an
        // apostrophe.
        db.exec(payment, {"2025010001", "1140105", "EF'1", ""}); // before the default dates
        DialogScript script;
        auto* f = openForm<PaymentForm>();
        // The form opens on 2025040002, the last payment both by number and by date.
        QCOMPARE(text(f, QStringLiteral("txt付款單號")), QStringLiteral("2025040002"));
        press(f, Qt::Key_F2);
        // For the clock's 2025-04-10, the search range defaults to ROC 1140301 through 1140430,
        // and two payments fall inside it.
        QCOMPARE(text(f, QStringLiteral("txt查詢內容2")), QStringLiteral("1140301"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容3")), QStringLiteral("1140430"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("2"));
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件3"));
        // The search text carries an apostrophe, and exactly one match is expected.
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("F'"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
    }

    // A new payment typed by keys alone: Enter in the vendor code fetches the vendor and moves on,
    // so the amount typed next lands in its own box; the grid's two buttons below it.
    void vendorEnterMovesOn()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 4, 10));
        addVendor(db, QStringLiteral("V001"), QStringLiteral("光明"));
        addPurchase(db, QStringLiteral("114030001"), QStringLiteral("1140301"), 20000, QStringLiteral("V001"));
        DialogScript script;
        auto* f = openForm<PaymentForm>();
        press(f, Qt::Key_F1);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt付款單號"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt廠商代號"));
        // Lowercase v001 is typed; after the vendor is fetched, the box shows V001.
        type(QStringLiteral("v001"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt日期"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt支票金額"));
        // The cheque amount also becomes 合計, 13125, since nothing else is paid.
        type(QStringLiteral("13125"));
        QCOMPARE(text(f, QStringLiteral("txt廠商代號")), QStringLiteral("V001"));
        QCOMPARE(label(f, QStringLiteral("lbl廠商簡稱")), QStringLiteral("光明"));
        QCOMPARE(text(f, QStringLiteral("txt支票金額")), QStringLiteral("13125"));
        QCOMPARE(label(f, QStringLiteral("lbl合計")), QStringLiteral("13125"));
        QCOMPARE(child<QPushButton>(f, QStringLiteral("scmd廠商代號"))->text(), QStringLiteral("廠商視窗"));

        // 輔助(F9) puts the focus into the grid; 明細刪除 is enabled once an edit ends on a line and
        // deletes nothing.
        click(f, QStringLiteral("scmd確定付款年月"));
        // One open purchase loads as one grid line.
        QCOMPARE(f->usedRows(), 1);
        auto* del = child<QPushButton>(f, QStringLiteral("scmd刪除"));
        auto* help = child<QPushButton>(f, QStringLiteral("scmd輔助"));
        QCOMPARE(del->text(), QStringLiteral("明細刪除"));
        QCOMPARE(help->text(), QStringLiteral("輔助(F9)"));
        // Delete stays disabled until an edit ends on a line.
        QVERIFY(!del->isEnabled());
        click(f, QStringLiteral("scmd輔助"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->grid()));
        typeCell(f, 1, 7, QStringLiteral("500"));
        QVERIFY(del->isEnabled());
        // Pressing it leaves the line and its 500 in place.
        click(f, QStringLiteral("scmd刪除"));
        QCOMPARE(f->usedRows(), 1);
        QCOMPARE(f->grid()->text(1, 7), QStringLiteral("500"));
    }

    // The print panel opens on the payment shown: 支票 then 預覽列印 prints that payment's cheque
    // and no other, under the preview title 列印支票.
    // The six report choices in two rows of three, 單號 日期 廠商 above 支票 應付帳款簽回條
    // 應付帳款通知單, which the arrow keys follow; the number range follows 列印範圍 without a
    // caption of its own.
    void printPanelChoicesByKeys()
    {
        TempDatabase db;
        addVendor(db, QStringLiteral("V1"), QStringLiteral("光明"));
        DialogScript script;
        auto* f = openForm<PaymentForm>();
        press(f, Qt::Key_F4);
        auto place = [&](const QString& name) {
            auto* w = child<QWidget>(f, name);
            return QRect(w->mapTo(f, QPoint(0, 0)), w->size());
        };
        // Report indexes by screen position: top row 0, 1, 2 (單號 日期 廠商), bottom row 4, 3, 5 (支票
        // 應付帳款簽回條 應付帳款通知單).
        const int rows[2][3] = {{0, 1, 2}, {4, 3, 5}};
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 3; ++c) {
                const QRect here = place(QStringLiteral("sopt選擇報表%1").arg(rows[r][c]));
                const QRect first = place(QStringLiteral("sopt選擇報表%1").arg(rows[r][0]));
                const QRect above = place(QStringLiteral("sopt選擇報表%1").arg(rows[0][c]));
                // Choices in the same row share a top edge and those in the same column share a
                // left edge. Each choice lies strictly right of its left neighbour and below the
                // one above it.
                QCOMPARE(here.top(), first.top());
                QCOMPARE(here.left(), above.left());
                if (c > 0)
                    QVERIFY(here.left() > place(QStringLiteral("sopt選擇報表%1").arg(rows[r][c - 1])).right());
                if (r > 0)
                    QVERIFY(here.top() > above.bottom());
            }
        }
        QCOMPARE(child<QRadioButton>(f, QStringLiteral("sopt選擇報表1"))->text(), QStringLiteral("日期"));
        QCOMPARE(child<QRadioButton>(f, QStringLiteral("sopt選擇報表4"))->text(), QStringLiteral("支票"));
        // By the arrow keys: down from 單號 to 支票, right to 應付帳款簽回條.
        auto* byNumber = child<QRadioButton>(f, QStringLiteral("sopt選擇報表0"));
        byNumber->setFocus();
        // Arrow keys move the checked choice by screen position, so Down from 0 lands on 4 and
        // Right from 4 lands on 3.
        press(f, Qt::Key_Down);
        QVERIFY(child<QRadioButton>(f, QStringLiteral("sopt選擇報表4"))->isChecked());
        press(f, Qt::Key_Right);
        QVERIFY(child<QRadioButton>(f, QStringLiteral("sopt選擇報表3"))->isChecked());
        // 列印範圍, then the two boxes: no further caption in between.
        click(f, QStringLiteral("sopt條件設定2"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt列印範圍0"));
        const QRect option = place(QStringLiteral("sopt條件設定2"));
        const QRect from = place(QStringLiteral("txt列印範圍0"));
        // The check fails for any visible non-blank label whose centre lies within the box's
        // height and which sits between the option's left edge and the box.
        for (QLabel* l : child<QWidget>(f, QStringLiteral("pic列印"))->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().trimmed().isEmpty())
                continue;
            const QRect at(l->mapTo(f, QPoint(0, 0)), l->size());
            const bool between = at.center().y() > from.top() && at.center().y() < from.bottom()
                                 && at.left() >= option.left() && at.right() <= from.left();
            QVERIFY2(!between || l == child<QWidget>(f, QStringLiteral("sopt條件設定2")), qPrintable(l->text()));
        }
    }

    void printPanelStartsOnTheShownPayment()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 4, 10));
        addVendor(db, QStringLiteral("V1"), QStringLiteral("光明"));
        const QString payment = QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期, 支票金額, 到期日, 現金, 合計)"
                                               " VALUES (?, 'V1', ?, ?, '1140430', 0, ?)");
        db.exec(payment, {"2025040001", "1140401", 1050, 1050});
        db.exec(payment, {"2025040002", "1140402", 700, 700});
        db.exec(payment, {"2025040003", "1140403", 900, 900});
        DialogScript script;
        auto* f = openForm<PaymentForm>();
        // The form opens on the last payment, 2025040003, and PageUp steps back one.
        press(f, Qt::Key_PageUp); // the middle one
        QCOMPARE(text(f, QStringLiteral("txt付款單號")), QStringLiteral("2025040002"));
        press(f, Qt::Key_F4);
        auto* single = child<QRadioButton>(f, QStringLiteral("sopt條件設定0"));
        QVERIFY(single->isVisible());
        QVERIFY(single->isChecked());
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl列印單筆"))->text(), QStringLiteral("2025040002"));
        click(f, QStringLiteral("sopt選擇報表4"));
        click(f, QStringLiteral("ssc預覽列印"));
        // Printing the shown payment sets the range start to "-8" and the range end to its number.
        QCOMPARE(PrintRangeFrom, QStringLiteral("-8"));
        QCOMPARE(PrintRangeTo, QStringLiteral("2025040002"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt列印支票"));
        QCOMPARE(script.reports[0].pages->title, QStringLiteral("列印支票"));
        QCOMPARE(script.reports[0].pages->pageCount(), 1);
        const QStringList cheque = script.reports[0].pages->texts(0);
        // Only the shown payment's 700 cheque prints.
        QVERIFY(cheque.contains(QStringLiteral("$ 700.00")));
        QVERIFY(!cheque.contains(QStringLiteral("$ 1,050.00")));
        QVERIFY(!cheque.contains(QStringLiteral("$ 900.00")));
    }

    void printedDocuments()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2025, 4, 10));
        insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("大華印刷")}});
        insertRow(db, QStringLiteral("銀行資料"), {{QStringLiteral("銀行代號"), QStringLiteral("B1")},
                                                   {QStringLiteral("銀行名稱"), QStringLiteral("台灣銀行")},
                                                   {QStringLiteral("帳號"), QStringLiteral("111-222")}});
        addVendor(db, QStringLiteral("V1"), QStringLiteral("光明"));
        const QString payment = QStringLiteral("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期, 支票金額, 到期日, 付款銀行, 匯款, 匯費扣款, 現金, 合計)"
                                               " VALUES (?, 'V1', ?, ?, ?, '台灣銀行', ?, ?, 0, ?)");
        // Payment 1 pays by a cheque of 1050 due 0990305. Payment 2 pays by a remittance of 2000
        // plus a 30 fee, 2030, with no cheque.
        db.exec(payment, {"2025040001", "1140401", 1050, "0990305", 0, 0, 1050});
        db.exec(payment, {"2025040002", "1140402", 0, "", 2000, 30, 2030});
        const QString line = QStringLiteral("INSERT INTO 付款銷帳明細 (付款年月, 來源, 幣別, 應付金額, 本次沖帳, 序, 付款單號) VALUES (?, '採購', ?, ?, ?, ?, ?)");
        // Payment 2's lines are stored out of order: 序 2 is December 99 and 序 1 is January 100.
        // The notice therefore shows 100/01 as its billing month, with 500 + 1600 = 2100 owed.
        db.exec(line, {"0991201", "099120001", 500, 500, 2, "2025040002"});
        db.exec(line, {"1000115", "100010001", 1600, 1530, 1, "2025040002"});
        DialogScript script;
        auto* f = openForm<PaymentForm>();
        press(f, Qt::Key_F4);
        // The panel opens with the date from 1140401 and vendor V1, whose name its label shows.
        QCOMPARE(text(f, QStringLiteral("txt付款日期_起")), QStringLiteral("1140401"));
        QCOMPARE(text(f, QStringLiteral("txt列印廠商代號0")), QStringLiteral("V1"));
        QCOMPARE(f->vendorNameLabel(1)->text(), QStringLiteral("光明"));

        // The cheque of the first payment: a range covering both prints only the one by cheque.
        click(f, QStringLiteral("sopt選擇報表4"));
        click(f, QStringLiteral("sopt條件設定2"));
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("2025040001"));
        typeInto(f, QStringLiteral("txt列印範圍1"), QStringLiteral("2025040002"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt列印支票"));
        QCOMPARE(script.reports[0].pages->pageCount(), 1);
        const QStringList cheque = script.reports[0].pages->texts(0);
        // The cheque carries the vendor's full name, the due date split into 99, 3 and 5, the
        // amount in both formats, and 禁.
        for (const char* t : {"光明股份有限公司", "99", "3", "5", "$ 1,050.00", "1,050", "禁"})
            QVERIFY2(cheque.contains(QString::fromUtf8(t)), t);

        // The remittance notice of the second: its billing month from its lowest 序 line.
        click(f, QStringLiteral("sopt選擇報表5"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 2);
        QCOMPARE(script.reports[1].name, QStringLiteral("rpt應付帳款通知單"));
        const QStringList notice = script.reports[1].pages->texts(0);
        // The account 111-222 is the 銀行資料 row of 台灣銀行, the payment's bank.
        for (const char* t : {"大華印刷", "應付帳款通知單", "100/01", "2,000", "30", "111-222", "2,100", "2025040002"})
            QVERIFY2(notice.contains(QString::fromUtf8(t)), t);
        QCOMPARE(script.reports[1].pages->pageCount(), 1);
        // The print date is the clock's day in ROC form.
        QCOMPARE(script.reports[1].pages->textOf(0, QStringLiteral("txt列印日期")), QStringLiteral("114/04/10"));

        // The shown payment ("-8") has no cheque: nothing to print.
        click(f, QStringLiteral("sopt條件設定0"));
        // The form shows payment 2, the last, which has no cheque, so the cheque report finds
        // nothing.
        click(f, QStringLiteral("sopt選擇報表4"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫中沒有符合條件的資料!"));
        // With the range start set to "-9", the remittance SQL finds one row.
        PrintRangeFrom = QStringLiteral("-9");
        QVariantList params;
        QCOMPARE(db.select(payables::remittanceSql(params), params).recordCount(), 1);

        // The acknowledgement note of the shown payment, paid without a cheque.
        click(f, QStringLiteral("sopt選擇報表3"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.last().name, QStringLiteral("rpt應付帳款簽回條"));
        QCOMPARE(script.reports.last().pages->pageCount(), 1);
        for (const char* t : {"應付帳款簽回條", "2025040002", "光明", "謝謝！"})
            QVERIFY2(script.reports.last().pages->texts(0).contains(QString::fromUtf8(t)), t);

        // The list by vendor over the dates; a short name typed into a vendor box becomes its code.
        click(f, QStringLiteral("sopt選擇報表2"));
        // Typing a short name clears the name label until Return resolves it to the code.
        typeInto(f, QStringLiteral("txt列印廠商代號1"), QStringLiteral("光明"));
        QCOMPARE(f->vendorNameLabel(1)->text(), QString());
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt列印廠商代號1")), QStringLiteral("V1"));
        QCOMPARE(f->vendorNameLabel(1)->text(), QStringLiteral("光明"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.last().name, QStringLiteral("rpt付款銷帳明細表"));
        const QStringList list = script.reports.last().pages->texts(0);
        // Both payments belong to V1, so its name prints once and the total is 1050 + 2030 = 3080.
        QCOMPARE(list.count(QStringLiteral("光明")), 1);
        QVERIFY(list.contains(QStringLiteral("3,080")));
        QVERIFY(list.contains(QStringLiteral("114/04/01")));
    }
};

QTEST_MAIN(TestPaymentForm)
#include "tst_payment_form.moc"
