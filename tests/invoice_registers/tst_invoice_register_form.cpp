// The invoice register forms: a row typed by keys and saved with F8 from the date box, the tax
// from the party's rate, showing a row with its party as the master knows it, an edit that changes
// the number, deleting, and the search panel.
#include "RegisterTesting.h"

#include "core/MenuForms.h"
#include "platform/ListGrid.h"

using namespace platform;
using namespace registertest;

namespace {

// The clock override pins today to this date, so a new row's default date and the search panel's
// default range are known in advance; the date boxes show it as three digits of year, then month
// and day.
const QDate kToday(2021, 3, 15); // 1100315

// Returns the first column of the first row as text; the const_cast is there only so a const
// database can still call scalar.
QString column(const testing::TempDatabase& db, const QString& sql, const QVariantList& params = {})
{
    return const_cast<testing::TempDatabase&>(db).scalar(sql, params).toString();
}

} // namespace

// Each test builds its own TempDatabase and DialogScript, so rows and recorded messages never pass
// from one test to the next.
class TestInvoiceRegisterForm : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function and after each data row, so each test opens its
    // register from a reset program.
    void cleanup() { resetProgram(); }

    void theMenuOpensBothRegisters()
    {
        testing::TempDatabase db;
        // The menu factories must be installed before menuForm can find an item by its image name.
        InstallMenuForms();
        const QList<QPair<QString, RegisterKind>> items = {{QStringLiteral("img客戶發票登錄1"), RegisterKind::Customer},
                                                           {QStringLiteral("img廠商發票登錄1"), RegisterKind::Vendor}};
        for (const auto& [item, kind] : items) {
            const FormFactory make = menuForm(item);
            // An empty factory means the menu item opens nothing.
            QVERIFY(make);
            Form* f = make();
            QCOMPARE(f->objectName(), wordsOf(kind).formName());
            // A second call returns the same pointer, so the menu never opens a second copy of a
            // register.
            QCOMPARE(make(), f); // one instance
        }
    }

    // Each data row runs the whole typed-entry test once, for one register kind.
    void typedRowSavedWithF8FromTheDateBox_data()
    {
        QTest::addColumn<RegisterKind>("kind");
        QTest::newRow("customer") << RegisterKind::Customer;
        QTest::newRow("vendor") << RegisterKind::Vendor;
    }
    void typedRowSavedWithF8FromTheDateBox()
    {
        QFETCH(RegisterKind, kind);
        const RegisterWords& w = wordsOf(kind);
        testing::TempDatabase db;
        ClockOverride clock(kToday);
        // The party's rate of 5 decides the tax checked after the amount is typed.
        insertParty(db, kind, QStringLiteral("P001"), QStringLiteral("甲公司"), 5);
        // The script records every message box the form raises in script.messages, so the test can
        // compare their texts instead of answering them.
        DialogScript script;
        InvoiceRegisterForm* f = openRegister(kind);
        QCOMPARE(f->objectName(), w.formName());
        QCOMPARE(f->windowTitle(), w.caption());
        // A new invoice at once, dated today, the number to be typed.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt發票號碼"));
        QCOMPARE(text(f, QStringLiteral("txt發票號碼")), QString());
        QCOMPARE(text(f, QStringLiteral("txt發票日期")), QStringLiteral("1100315"));
        QVERIFY(script.messages.isEmpty());

        // Typed in lower case; the saved row below shows AB123, so the number is stored
        // upper-cased.
        type(QStringLiteral("ab123"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt發票日期"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt") + w.codeColumn());
        // A lower-case code is enough: Enter finds P001 in the master, shows its short name and
        // moves on to the amount.
        type(QStringLiteral("p001"));
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt") + w.codeColumn()), QStringLiteral("P001"));
        QCOMPARE(partyName(f), QStringLiteral("甲公司"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt金額"));
        // Worked tax: 1010 at 5% is 50.5, rounded half up to 51, and the total is 1010 + 51 =
        // 1061.
        type(QStringLiteral("1010"));
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt發票稅額")), QStringLiteral("51"));
        QCOMPARE(text(f, QStringLiteral("txt發票總額")), QStringLiteral("1061"));
        // Two Enters pass the tax and total boxes and reach the remark.
        press(f, Qt::Key_Return);
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt說明"));
        // The apostrophe checks that the remark reaches the table exactly as typed.
        type(QStringLiteral("O'Neil 備註"));
        // A two-digit year typed last, and F8 while the date box still has the focus.
        typeInto(f, QStringLiteral("txt發票日期"), QStringLiteral("990401"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt發票日期"));
        // The date retyped just before F8 is what gets saved, although the date box still has the
        // focus.
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));

        const Rows rows = db.select(QStringLiteral("SELECT * FROM [%1]").arg(w.table()));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(QStringLiteral("發票號碼"), 0), QStringLiteral("AB123"));
        // The two-digit year 99 is padded to three digits, so 990401 is stored as 0990401.
        QCOMPARE(rows.text(QStringLiteral("發票日期"), 0), QStringLiteral("0990401"));
        QCOMPARE(rows.text(w.codeColumn(), 0), QStringLiteral("P001"));
        QCOMPARE(rows.text(w.shortColumn(), 0), QStringLiteral("甲公司"));
        QCOMPARE(rows.value(QStringLiteral("金額"), 0).toLongLong(), 1010);
        QCOMPARE(rows.value(QStringLiteral("發票稅額"), 0).toLongLong(), 51);
        QCOMPARE(rows.value(QStringLiteral("發票總額"), 0).toLongLong(), 1061);
        QCOMPARE(rows.text(QStringLiteral("說明"), 0), QStringLiteral("O'Neil 備註"));
        // Ready for the next invoice.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt發票號碼")), QString());
        // After a save the date box returns to today's date, not to the date just saved.
        QCOMPARE(text(f, QStringLiteral("txt發票日期")), QStringLiteral("1100315"));
        QCOMPARE(partyName(f), QString());

        // The same number again is refused; what was typed stays.
        typeInto(f, QStringLiteral("txt發票號碼"), QStringLiteral("AB123"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|發票號碼重複!"));
        QCOMPARE(text(f, QStringLiteral("txt發票號碼")), QStringLiteral("AB123"));
    }

    // The first row leaves the number blank as well, yet only the date message comes, so an
    // impossible date is reported ahead of an empty number; a five-digit date counts as impossible
    // too.
    void checksBeforeSaving_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("no 30 February") << QString() << QStringLiteral("1100230")
                                        << QStringLiteral("錯誤|「發票日期」日期輸入錯誤!");
        QTest::newRow("five digits") << QStringLiteral("A1") << QStringLiteral("11003")
                                     << QStringLiteral("錯誤|「發票日期」日期輸入錯誤!");
        QTest::newRow("no number") << QString() << QStringLiteral("1100301")
                                   << QStringLiteral("錯誤|「發票號碼」、「發票日期」欄位不可為空白!");
        QTest::newRow("no date") << QStringLiteral("A1") << QString()
                                 << QStringLiteral("錯誤|「發票號碼」、「發票日期」欄位不可為空白!");
    }
    void checksBeforeSaving()
    {
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, message);
        testing::TempDatabase db;
        DialogScript script;
        InvoiceRegisterForm* f = openRegister(RegisterKind::Customer);
        typeInto(f, QStringLiteral("txt發票號碼"), number);
        typeInto(f, QStringLiteral("txt發票日期"), date);
        typeInto(f, QStringLiteral("txt說明"), QStringLiteral("備註"));
        press(f, Qt::Key_F8);
        // Exactly one message is raised for each bad entry.
        QCOMPARE(testing::messageTexts(script), QStringList{message});
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 客戶發票登錄")).toInt(), 0);
        // Only a date error returns the focus to the date box.
        if (message.contains(QStringLiteral("日期輸入錯誤")))
            QCOMPARE(focused()->objectName(), QStringLiteral("txt發票日期"));
        // A refused save keeps what was typed in the other boxes.
        QCOMPARE(text(f, QStringLiteral("txt說明")), QStringLiteral("備註"));
    }

    // Worked rows: 1000 at 5% gives 50; 1000 at 1.15% is exactly 11.5 in decimal, rounded half up
    // to 12, even though 1.15 has no exact binary double.
    void taxOnEnterInTheAmount_data()
    {
        QTest::addColumn<QString>("rate");   // the party's 發票稅率
        QTest::addColumn<QString>("typed");  // typed into the party box ("" none)
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("tax");
        QTest::newRow("rate 5, a half up") << QStringLiteral("5") << QStringLiteral("P001") << QStringLiteral("1010")
                                           << QStringLiteral("51");
        QTest::newRow("rate 5") << QStringLiteral("5") << QStringLiteral("P001") << QStringLiteral("1000")
                                << QStringLiteral("50");
        // The party box is given the short name instead of the code, and the expected tax shows
        // that the party's rate of 1.15 still applies.
        QTest::newRow("exact half of 1.15 x 10") << QStringLiteral("1.15") << QStringLiteral("甲公司")
                                                 << QStringLiteral("1000") << QStringLiteral("12");
        // With no party typed the tax is 0, although CurrentTaxRate was left at 5 before the form
        // opened.
        QTest::newRow("no party") << QStringLiteral("5") << QString() << QStringLiteral("1000") << QStringLiteral("0");
        QTest::newRow("no such party, lookup closed") << QStringLiteral("5") << QStringLiteral("X9")
                                                      << QStringLiteral("1000") << QStringLiteral("0");
    }
    void taxOnEnterInTheAmount()
    {
        QFETCH(QString, rate);
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        QFETCH(QString, tax);
        testing::TempDatabase db;
        insertParty(db, RegisterKind::Customer, QStringLiteral("P001"), QStringLiteral("甲公司"), rate);
        DialogScript script;
        // CurrentTaxRate is shared program state; setting it first shows that a leftover rate is
        // not what the tax is computed from.
        CurrentTaxRate = 5; // left by another form
        InvoiceRegisterForm* f = openRegister(RegisterKind::Customer);
        if (!typed.isEmpty()) {
            typeInto(f, QStringLiteral("txt客戶代號"), typed);
            press(f, Qt::Key_Return);
            // The form is active again once a lookup window has closed.
            f->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f));
        }
        typeInto(f, QStringLiteral("txt金額"), amount);
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt發票稅額")), tax);
        // The total is always amount plus tax, whatever the tax turned out to be.
        QCOMPARE(text(f, QStringLiteral("txt發票總額")), QString::number(amount.toLongLong() + tax.toLongLong()));
        if (typed == u"X9") {
            // The lookup opened on the typed text and was closed without a pick.
            QCOMPARE(script.modalsShown, QStringList{QStringLiteral("frm客戶輔助視窗")});
            QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QString());
            // An abandoned lookup clears the code box and sets the shared rate to 0.
            QCOMPARE(CurrentTaxRate, 0.0);
        }
        // A tax typed by hand changes the total only.
        typeInto(f, QStringLiteral("txt發票稅額"), QStringLiteral("7"));
        QCOMPARE(text(f, QStringLiteral("txt發票總額")), QString::number(amount.toLongLong() + 7));
        QCOMPARE(text(f, QStringLiteral("txt金額")), amount);
    }

    void showingAndEditingWithAChangedNumber()
    {
        testing::TempDatabase db;
        ClockOverride clock(kToday);
        // The master's short name differs from the one stored in the rows, so the test can tell
        // which source the form shows.
        insertParty(db, RegisterKind::Customer, QStringLiteral("P001"), QStringLiteral("新名"), 5);
        insertInvoice(db, RegisterKind::Customer, QStringLiteral("A001"), QStringLiteral("1100301"), QStringLiteral("P001"),
                      QStringLiteral("舊名"), 100, 5);
        insertInvoice(db, RegisterKind::Customer, QStringLiteral("B002"), QStringLiteral("1100310"), QString(), QString(),
                      2000, 0);
        insertInvoice(db, RegisterKind::Customer, QStringLiteral("A003"), QStringLiteral("1100310"), QStringLiteral("P001"),
                      QStringLiteral("舊名"), 300, 15);
        DialogScript script;
        // This leftover rate must survive showing a row without a party.
        CurrentTaxRate = 3; // left by another form
        InvoiceRegisterForm* f = openRegister(RegisterKind::Customer);
        f->button(QStringLiteral("edit"))->trigger();
        // The newest: the latest date, then the higher number. It has no party: the rate stays.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("B002"));
        QCOMPARE(text(f, QStringLiteral("txt金額")), QStringLiteral("2000"));
        QCOMPARE(text(f, QStringLiteral("txt發票總額")), QStringLiteral("2000"));
        QCOMPARE(partyName(f), QString());
        QCOMPARE(CurrentTaxRate, 3.0);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt發票日期"));
        typeInto(f, QStringLiteral("txt金額"), QStringLiteral("2000"));
        press(f, Qt::Key_Return);
        // Although CurrentTaxRate is still 3, Enter in the amount of a row without a party gives a
        // tax of 0.
        QCOMPARE(text(f, QStringLiteral("txt發票稅額")), QStringLiteral("0"));

        // The row before in browse order shows its party as the master knows it now.
        press(f, Qt::Key_PageUp);
        QCOMPARE(f->currentCode(), QStringLiteral("A003"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QStringLiteral("P001"));
        QCOMPARE(partyName(f), QStringLiteral("新名"));
        // Showing A003 loads its party's rate of 5 into the shared rate.
        QCOMPARE(CurrentTaxRate, 5.0);
        // The total comes from the stored row: 300 + 15.
        QCOMPARE(text(f, QStringLiteral("txt發票總額")), QStringLiteral("315"));

        // The number is changed after a question; onto a number another row has, nothing is written.
        auto* number = testing::child<QLineEdit>(f, QStringLiteral("txt發票號碼"));
        // In edit mode the number box starts locked; a click asks first, and the script's answer
        // unlocks it.
        QVERIFY(isLocked(number));
        QTest::mouseClick(number, Qt::LeftButton);
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定修改發票號碼?"));
        QVERIFY(!isLocked(number));
        // Upper-cased to A001, a number another row already has.
        typeInto(f, QStringLiteral("txt發票號碼"), QStringLiteral("a001"));
        typeInto(f, QStringLiteral("txt說明"), QStringLiteral("改"));
        // Clearing the recorded messages leaves only those of this save to compare.
        script.messages.clear();
        press(f, Qt::Key_F8);
        QCOMPARE(testing::messageTexts(script),
                 (QStringList{QStringLiteral("詢問|確定更新此筆資料?"), QStringLiteral("更新錯誤|發票號碼重複!")}));
        // A003 still has its old short name, so the refused update wrote no column at all, not
        // even the name from the master.
        QCOMPARE(column(db, QStringLiteral("SELECT 客戶簡稱 FROM 客戶發票登錄 WHERE 發票號碼 = 'A003'")), QStringLiteral("舊名"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 客戶發票登錄")).toInt(), 3);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        // The form stays on the edit with the typed number kept, ready for another try.
        QCOMPARE(text(f, QStringLiteral("txt發票號碼")), QStringLiteral("A001"));

        // A004 is unused, so this update goes through.
        typeInto(f, QStringLiteral("txt發票號碼"), QStringLiteral("A004"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        const Rows rows = db.select(QStringLiteral("SELECT * FROM 客戶發票登錄 ORDER BY 發票號碼"));
        QCOMPARE(rows.recordCount(), 3);
        // Ordered by number the rows are A001, A004, B002, so index 1 is the renamed row.
        QCOMPARE(rows.text(QStringLiteral("發票號碼"), 1), QStringLiteral("A004"));
        QCOMPARE(rows.text(QStringLiteral("發票日期"), 1), QStringLiteral("1100310"));
        // The update writes the master's current short name over the one the row had.
        QCOMPARE(rows.text(QStringLiteral("客戶簡稱"), 1), QStringLiteral("新名"));
        QCOMPARE(rows.text(QStringLiteral("說明"), 1), QStringLiteral("改"));
        QCOMPARE(rows.value(QStringLiteral("發票總額"), 1).toLongLong(), 315);
        // After a change of number the first row of the browse order is shown.
        QCOMPARE(f->currentCode(), QStringLiteral("A001"));
        QCOMPARE(text(f, QStringLiteral("txt發票號碼")), QStringLiteral("A001"));
        // The number box is locked again after the successful change.
        QVERIFY(isLocked(number));
    }

    void deleting()
    {
        testing::TempDatabase db;
        insertInvoice(db, RegisterKind::Vendor, QStringLiteral("V1"), QStringLiteral("1100301"), QString(), QString(), 1, 0);
        insertInvoice(db, RegisterKind::Vendor, QStringLiteral("V2"), QStringLiteral("1100302"), QString(), QString(), 2, 0);
        DialogScript script;
        InvoiceRegisterForm* f = openRegister(RegisterKind::Vendor);
        // Edit opens on the newest row, V2 with the later date.
        f->button(QStringLiteral("edit"))->trigger();
        QCOMPARE(f->currentCode(), QStringLiteral("V2"));
        // Deleted meanwhile at another workstation: the delete removes nothing and says so.
        db.exec(QStringLiteral("DELETE FROM 廠商發票登錄 WHERE 發票號碼 = 'V2'"));
        // F3 asks first; the script's answer lets the delete run against a row that is gone.
        press(f, Qt::Key_F3);
        QCOMPARE(testing::messageTexts(script),
                 (QStringList{QStringLiteral("刪除詢問|確定要刪除此筆資料?"),
                              QStringLiteral("刪除錯誤|找不到要刪除的資料錄, 此筆資料可能已被刪除!")}));
        // Reopening the edit finds V1, now the only row left.
        f->button(QStringLiteral("edit"))->trigger();
        QCOMPARE(f->currentCode(), QStringLiteral("V1"));
        script.messages.clear();
        press(f, Qt::Key_F3);
        // Deleting the last row adds the empty-database notice after the success message.
        QCOMPARE(testing::messageTexts(script),
                 (QStringList{QStringLiteral("刪除詢問|確定要刪除此筆資料?"), QStringLiteral("資料刪除|資料刪除完畢!"),
                              QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!")}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 廠商發票登錄")).toInt(), 0);
        // The form stays in edit mode with its boxes locked while the register is empty.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QVERIFY(isLocked(testing::child<QLineEdit>(f, QStringLiteral("txt說明"))));
    }

    void search()
    {
        testing::TempDatabase db;
        ClockOverride clock(kToday);
        const RegisterKind c = RegisterKind::Customer;
        insertInvoice(db, c, QStringLiteral("A001"), QStringLiteral("1100301"), QStringLiteral("P001"), QStringLiteral("甲公司"), 100, 5);
        insertInvoice(db, c, QStringLiteral("A002"), QStringLiteral("1100310"), QString(), QString(), 200, 10);
        insertInvoice(db, c, QStringLiteral("A003"), QStringLiteral("1091201"), QStringLiteral("P001"), QStringLiteral("甲公司"), 300, 15);
        insertInvoice(db, c, QStringLiteral("A004"), QStringLiteral("1100320"), QStringLiteral("P002"), QStringLiteral("乙商行"), 400, 20);
        DialogScript script;
        InvoiceRegisterForm* f = openRegister(c);
        // F2 opens the search panel, which runs its default search at once.
        press(f, Qt::Key_F2);
        QCOMPARE(f->formMode(), QStringLiteral("查詢"));
        // By number, anything, from the first day of January (60 days before 15 March) to 31 March.
        QCOMPARE(text(f, QStringLiteral("txt查詢內容2")), QStringLiteral("1100101"));
        // The default range ends on the last day of the current month.
        QCOMPARE(text(f, QStringLiteral("txt查詢內容3")), QStringLiteral("1100331"));
        auto* grid = testing::child<ListGrid>(f, QStringLiteral("MSHFlexGrid1"));
        // Row 0 of the grid is the heading and column 7 holds the number; when the grid reports an
        // empty result the list stays empty, whatever its row count.
        auto numbers = [grid] {
            QStringList out;
            for (int r = 1; r < grid->rowCount() && !grid->isEmptyResult(); ++r)
                out << grid->text(r, 7);
            return out;
        };
        // A003, dated 1091201, is outside the default range, so three rows are found.
        QCOMPARE(numbers(), (QStringList{QStringLiteral("A004"), QStringLiteral("A002"), QStringLiteral("A001")}));
        // The grid heading names the party kind of the open register.
        QCOMPARE(grid->text(0, 2), QStringLiteral("客戶"));
        // Status panel 2 shows how many rows were found.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("3"));

        // By name, from December: a row without a party never matches a party criterion.
        click(f, QStringLiteral("scmd查詢條件"));
        // The second option switches the criterion to the party name, and the label and focus
        // follow.
        click(f, QStringLiteral("sopt查詢條件2"));
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl查詢名稱0"))->text(), QStringLiteral("客戶名稱:"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt查詢內容0"));
        type(QStringLiteral("甲"));
        // Moving the start to 1 December brings A003 into the range.
        typeInto(f, QStringLiteral("txt查詢內容2"), QStringLiteral("1091201"));
        click(f, QStringLiteral("scmd確定"));
        // A002 has no party and A004's name lacks 甲, so only the two rows of 甲公司 are left.
        QCOMPARE(numbers(), (QStringList{QStringLiteral("A001"), QStringLiteral("A003")}));
        // Grid row 2 is the second result, A003; Enter opens it in edit mode.
        grid->setRow(2);
        press(f, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("A003"));
        QCOMPARE(text(f, QStringLiteral("txt發票日期")), QStringLiteral("1091201"));
        // Searching and opening a row raise no message boxes.
        QVERIFY(script.messages.isEmpty());
    }
};

// QTEST_MAIN supplies main, which runs every private slot and each of its data rows in turn.
QTEST_MAIN(TestInvoiceRegisterForm)
#include "tst_invoice_register_form.moc"
