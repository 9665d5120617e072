// Several invoices for one order: one invoice per four order lines, numbered from the period's
// rolls, each with its own tax at the customer's rate, the order stamped with the last number;
// nothing written when the numbers run short, for an order without its customer row, or on 離開;
// the order form's hand-over shows the dialog before invoicing for an order of more than four lines.
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "invoicing/InvoiceForm.h"
#include "invoicing/SeveralInvoicesForm.h"
#include "orders/OrderForm.h"
#include "platform/Clock.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace platform;
using namespace testing;
using invoicing::SeveralInvoicesForm;

namespace {

const QDate kToday(2026, 2, 15); // period 1150102

void seed(TempDatabase& db, int lines, const QString& customer = QStringLiteral("C001"))
{
    db.exec("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 發票稅率) VALUES ('C001', '大同印刷', 5)");
    db.exec("INSERT INTO 發票月份資料 VALUES ('1150102', 'AB00001000')");
    insertRow(db, "訂單作業", {{"訂單單號", "115020001"}, {"客戶代號", customer}});
    for (int i = 1; i <= lines; ++i)
        db.exec("INSERT INTO 明細作業 (品名, 數量, 單價, 金額, 訂單單號, 序) VALUES (?, '2', '5', ?, '115020001', ?)",
                {QStringLiteral("品%1").arg(i), QString::number(i * 10), i});
}

QString rows(TempDatabase& db, const QString& sql)
{
    QStringList out;
    const Rows r = db.select(sql);
    for (int i = 0; i < r.recordCount(); ++i) {
        QStringList f;
        for (int c = 0; c < r.fieldCount(); ++c)
            f << r.text(c, i);
        out << f.join(u'|');
    }
    return out.join(u';');
}

SeveralInvoicesForm* openDialog()
{
    DialogKey = QStringLiteral("115020001");
    return FormRegistry::instance<SeveralInvoicesForm>();
}

} // namespace

class TestSeveralInvoices : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void nineLinesGiveThreeInvoices()
    {
        ClockOverride clock(QDateTime(kToday, QTime(14, 7)));
        TempDatabase db;
        seed(db, 9);
        DialogScript script;
        SeveralInvoicesForm* f = openDialog();
        QVERIFY(!ModalOK);
        QVERIFY(f->IssueInvoicesFromOrder());
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料儲存完畢! 系統已開立 3 張發票!"));
        QVERIFY(ModalOK);
        QCOMPARE(HandoverNo, QStringLiteral("AB00001002"));
        // Line amounts 10 .. 90: 100, 260 and 90 before tax, 5 % each rounded half away from zero.
        QCOMPARE(rows(db, "SELECT 發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 作廢, 課稅別, 合計, 稅額, 總計, 列印, 內稅, "
                          "訂單單號 FROM 發票列印作業 ORDER BY 發票號碼"),
                 QStringLiteral("AB00001000|115-02-15|14:07|1150102|C001|N|應稅|100|5|105|N|0|115020001;"
                                "AB00001001|115-02-15|14:07|1150102|C001|N|應稅|260|13|273|N|0|115020001;"
                                "AB00001002|115-02-15|14:07|1150102|C001|N|應稅|90|5|95|N|0|115020001"));
        QCOMPARE(rows(db, "SELECT 發票號碼, group_concat(序), count(*) FROM 發票明細 GROUP BY 發票號碼"),
                 QStringLiteral("AB00001000|1,2,3,4|4;AB00001001|1,2,3,4|4;AB00001002|1|1"));
        QCOMPARE(rows(db, "SELECT 發票品名, 數量, 單價, 金額 FROM 發票明細 WHERE 發票號碼 = 'AB00001002'"),
                 QStringLiteral("品9|2|5|90"));
        QCOMPARE(db.scalar("SELECT 發票號碼 FROM 訂單作業").toString(), QStringLiteral("AB00001002"));
    }

    void lineAmountsWithDecimalsAreRoundedWhole()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db, 5);
        // Imported or older order lines may carry decimals; an invoice's amounts are whole.
        db.exec("UPDATE 明細作業 SET 金額 = CASE 序 WHEN 1 THEN '10.5' WHEN 2 THEN '20.4' WHEN 3 THEN '-2.5' ELSE 金額 END");
        DialogScript script;
        QVERIFY(openDialog()->IssueInvoicesFromOrder());
        QCOMPARE(rows(db, "SELECT 金額 FROM 發票明細 WHERE 發票號碼 = 'AB00001000' ORDER BY 序"), QStringLiteral("11;20;-3;40"));
        QCOMPARE(rows(db, "SELECT 合計, 稅額, 總計 FROM 發票列印作業 WHERE 發票號碼 = 'AB00001000'"), QStringLiteral("68|3|71"));
    }

    void nothingWrittenWhenRefused_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("message");
        QTest::newRow("two numbers left") << "short" << "本期發票號碼不足";
        QTest::newRow("no customer row") << "customer" << "客戶資料不存在";
        QTest::newRow("no roll") << "noRoll" << "本期發票號碼不足";
    }
    void nothingWrittenWhenRefused()
    {
        QFETCH(QString, case_);
        QFETCH(QString, message);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db, 9, case_ == u"customer" ? QStringLiteral("C999") : QStringLiteral("C001"));
        if (case_ == u"short") // the roll ends at AB00001249: two numbers left
            db.exec("INSERT INTO 發票列印作業 (發票號碼, 發票月份, 作廢, 列印) VALUES ('AB00001247', '1150102', 'N', 'N')");
        if (case_ == u"noRoll")
            db.exec("DELETE FROM 發票月份資料");
        const int before = db.scalar("SELECT count(*) FROM 發票列印作業").toInt();
        DialogScript script;
        SeveralInvoicesForm* f = openDialog();
        QVERIFY(!f->IssueInvoicesFromOrder());
        QVERIFY2(lastMessage(script).contains(message), qPrintable(lastMessage(script)));
        QVERIFY(!ModalOK);
        QCOMPARE(db.scalar("SELECT count(*) FROM 發票列印作業").toInt(), before);
        QCOMPARE(db.scalar("SELECT count(*) FROM 發票明細").toInt(), 0);
        QVERIFY(db.scalar("SELECT 發票號碼 FROM 訂單作業").isNull());
    }

    void orderFormHandsOver()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db, 5);
        InstallMenuForms();
        DialogScript script;
        auto* orders = openForm<orders::OrderForm>();
        orders->showOrderByNumber("115020001");
        // 離開 first: nothing written, invoicing not opened.
        script.onModal([](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("frm多張發票號碼"));
            click(d, "scmd取消");
        });
        click(orders, "scmd發票");
        QCOMPARE(script.modalsShown, QStringList{"frm多張發票號碼"});
        QCOMPARE(db.scalar("SELECT count(*) FROM 發票列印作業").toInt(), 0);
        // 確定: two invoices, the order's box shows the last, then invoicing opens.
        script.onModal([](QDialog* d) { click(d, "scmd確定"); });
        QString invoiceShown;
        script.onModal([&](QDialog* d) {
            auto* f = qobject_cast<invoicing::InvoiceForm*>(d);
            QVERIFY(f);
            QTRY_COMPARE(f->formMode(), QStringLiteral("修改"));
            invoiceShown = text(f, "txt發票號碼");
            f->unload();
        });
        click(orders, "scmd發票");
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料儲存完畢! 系統已開立 2 張發票!"));
        QCOMPARE(text(orders, "txt發票號碼"), QStringLiteral("AB00001001"));
        QCOMPARE(db.scalar("SELECT 發票號碼 FROM 訂單作業").toString(), QStringLiteral("AB00001001"));
        QVERIFY(!invoiceShown.isEmpty());
        // With invoices in force the dialog is not shown again.
        QTRY_VERIFY(!FormRegistry::existing<invoicing::InvoiceForm>()); // released when it closed
        script.modalsShown.clear();
        script.onModal([](QDialog* d) { qobject_cast<platform::Form*>(d)->unload(); });
        click(orders, "scmd發票");
        QVERIFY(!script.modalsShown.contains("frm多張發票號碼"));
    }
};

QTEST_MAIN(TestSeveralInvoices)
#include "tst_several_invoices.moc"
