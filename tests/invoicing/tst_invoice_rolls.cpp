// The number-roll window: the rolls of every period loaded in order, typed with their key rules,
// saved with their checks (shape, overlap), the question before a roll holding issued invoices is
// removed, and only the differences written; the status bar with the count of rows and the date.
#include "invoicing/InvoiceRollsForm.h"
#include "platform/Clock.h"
#include "platform/SpreadGrid.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QStatusBar>
#include <QtTest>

using namespace platform;
using namespace testing;
using invoicing::InvoiceRollsForm;

namespace {

QString rolls(TempDatabase& db)
{
    QStringList out;
    const Rows rows = db.select("SELECT 發票月份, 發票號碼 FROM 發票月份資料 ORDER BY 1, 2");
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.text(0, r) + u' ' + rows.text(1, r);
    return out.join(u';');
}

} // namespace

class TestInvoiceRolls : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void typedAndSaved()
    {
        TempDatabase db;
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150304', 'CD00000000'), ('1150102', 'AB00001000')");
        DialogScript script;
        auto* f = openForm<InvoiceRollsForm>();
        QCOMPARE(f->rowCount(), 2);
        QCOMPARE(f->grid()->text(1, 1), QStringLiteral("1150102"));
        // A six-digit period gets its leading zero, letters become capitals.
        typeCell(f->grid(), 3, 1, "990102");
        typeCell(f->grid(), 3, 2, "ef00000250");
        QCOMPARE(f->grid()->text(3, 1) + u' ' + f->grid()->text(3, 2), QStringLiteral("0990102 EF00000250"));
        // Row 5 while row 4 is empty: refused.
        typeCell(f->grid(), 5, 1, "1");
        QCOMPARE(lastMessage(script), QStringLiteral("警告|前一列資料尚未輸入!"));
        QCOMPARE(f->grid()->text(5, 1), QString());
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(rolls(db), QStringLiteral("0990102 EF00000250;1150102 AB00001000;1150304 CD00000000"));
    }

    // StatusBar1: "總筆數", the count of used rows as they are loaded, typed and deleted, the date.
    void statusBarCountsTheRows()
    {
        ClockOverride clock(QDate(2026, 3, 15));
        TempDatabase db;
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150304', 'CD00000000'), ('1150102', 'AB00001000')");
        DialogScript script;
        auto* f = openForm<InvoiceRollsForm>();
        auto* bar = child<QStatusBar>(f, QStringLiteral("StatusBar1"));
        const auto panel = [bar](int i) { return child<QLabel>(bar, QStringLiteral("Panel%1").arg(i))->text(); };
        QCOMPARE(panel(1), QStringLiteral("總筆數"));
        QCOMPARE(panel(2), QStringLiteral("2"));
        QCOMPARE(panel(3), QStringLiteral("2026/03/15"));
        typeCell(f->grid(), 3, 1, "1150506");
        QCOMPARE(panel(2), QStringLiteral("3"));
        f->grid()->setActiveCell(1, 1);
        click(f, "cmd刪除");
        QCOMPARE(panel(2), QStringLiteral("2"));
    }

    void badRollsAreRefused_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("number");
        QTest::newRow("overlapping another roll") << "1150304" << "AB00001100";
        QTest::newRow("an even first month") << "1150203" << "CD00000000";
        QTest::newRow("a short number") << "1150304" << "CD0000";
    }
    void badRollsAreRefused()
    {
        QFETCH(QString, period);
        QFETCH(QString, number);
        TempDatabase db;
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150102', 'AB00001000')");
        DialogScript script;
        auto* f = openForm<InvoiceRollsForm>();
        typeCell(f->grid(), 2, 1, period);
        typeCell(f->grid(), 2, 2, number);
        QVERIFY(!f->saveRolls());
        QCOMPARE(lastMessage(script).section(u'|', 0, 0), QStringLiteral("儲存錯誤"));
        QCOMPARE(rolls(db), QStringLiteral("1150102 AB00001000"));
    }

    void removingARollWithIssuedInvoicesAsksFirst()
    {
        TempDatabase db;
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150102', 'AB00001000'), ('1150102', 'AB00001250')");
        db.exec("INSERT INTO 發票列印作業 (發票號碼, 作廢) VALUES ('AB00001010', 'N')");
        DialogScript script;
        auto* f = openForm<InvoiceRollsForm>();
        f->grid()->setActiveCell(1, 1);
        click(f, "cmd刪除");
        QCOMPARE(f->rowCount(), 1);
        script.answer(MsgAnswer::No);
        QVERIFY(!f->saveRolls());
        QVERIFY(lastMessage(script).contains(QStringLiteral("AB00001000")));
        QCOMPARE(rolls(db), QStringLiteral("1150102 AB00001000;1150102 AB00001250"));
        script.answer(MsgAnswer::Yes);
        QVERIFY(f->saveRolls());
        QCOMPARE(rolls(db), QStringLiteral("1150102 AB00001250"));
    }

    void rollsWrittenElsewhereMeanwhileAreKept()
    {
        TempDatabase db;
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150102', 'AB00001000'), ('1150304', 'CD00000000')");
        DialogScript script;
        auto* f = openForm<InvoiceRollsForm>();
        QCOMPARE(f->rowCount(), 2);
        // Another workstation adds a roll and changes one while this window is open.
        {
            Connection other(db.path());
            Transaction t(other);
            other.execute("INSERT INTO 發票月份資料 VALUES ('1150506', 'EF00000000')");
            other.execute("UPDATE 發票月份資料 SET 發票號碼 = 'CD00000250' WHERE 發票號碼 = 'CD00000000'");
            t.commit();
        }
        // This window adds a roll and removes one.
        typeCell(f->grid(), 3, 1, "1150708");
        typeCell(f->grid(), 3, 2, "GH00000000");
        f->grid()->setActiveCell(1, 1);
        click(f, "cmd刪除");
        QVERIFY(f->saveRolls());
        QCOMPARE(rolls(db), QStringLiteral("1150304 CD00000250;1150506 EF00000000;1150708 GH00000000"));
        // A roll of this window that overlaps one written elsewhere: refused, nothing written.
        db.exec("INSERT INTO 發票月份資料 VALUES ('1150910', 'JK00000000')");
        typeCell(f->grid(), 3, 1, "1150910");
        typeCell(f->grid(), 3, 2, "JK00000100");
        QVERIFY(!f->saveRolls());
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|發票號碼「JK00000000」與「JK00000100」的號碼重疊!"));
        QCOMPARE(rolls(db), QStringLiteral("1150304 CD00000250;1150506 EF00000000;1150708 GH00000000;1150910 JK00000000"));
    }
};

QTEST_MAIN(TestInvoiceRolls)
#include "tst_invoice_rolls.moc"
