// The customer and vendor price lists: the proposed code, adding an item with its party picked,
// renaming and copying it, the code check on Enter, opening at a code, browsing past an item
// deleted at another workstation.
#include "PriceListTesting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using namespace pricetest;

namespace {

// The copy dialog shown next: its proposal is read into *proposed, then typedCode (unless null)
// is typed over it and the copy confirmed.
void confirmCopy(DialogScript& script, const QString& typedCode, QString* proposed = nullptr)
{
    // The handler runs inside the modal call, so *proposed is written before the click that opened
    // the dialog returns; the lambda copies the pointer, not the string, so the caller's QString
    // must outlive that click.
    script.onModal([=](QDialog* d) {
        // Checking the name first makes the test fail if some other modal window, such as a
        // message, comes up in place of the copy dialog.
        QCOMPARE(d->objectName(), QStringLiteral("frm複製資料"));
        auto* box = testing::child<QLineEdit>(d, QStringLiteral("txt代號"));
        if (proposed)
            *proposed = box->text();
        // A null string keeps the dialog's proposal, while an empty or blank one is typed over it;
        // the refused rows below rely on "  " being typed.
        if (!typedCode.isNull())
            box->setText(typedCode);
        QTest::mouseClick(testing::child<QPushButton>(d, QStringLiteral("scmd複製")), Qt::LeftButton);
    });
}

// Offscreen no window manager gives the form back its activation after a modal window.
void backTo(QWidget* form)
{
    QApplication::setActiveWindow(form);
}

} // namespace

// Each test makes its own TempDatabase and DialogScript, and opens the form only after the rows it
// needs are in place, since the form reads the table on opening.
class TestPriceListForm : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and every data row, so a form, or an OpenAtCode left set by
    // one row, does not carry into the next.
    void cleanup() { testing::resetProgram(); }

    // The rows pin the proposal down: A9 and A10 give A11, so the numeric part is compared, not
    // the text; codes without digits are skipped; P0099 gives P0100 at the same width, while P99
    // grows to P100; A12B and X1E3 come out at their own length of four, with the trailing letters
    // dropped and 1E3 not read as a thousand.
    void proposedCode_data()
    {
        QTest::addColumn<PriceListKind>("kind");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("proposal");
        const PriceListKind c = PriceListKind::Customer;
        QTest::newRow("A9 and A10") << c << QStringList{"A9", "A10"} << "A11";
        QTest::newRow("empty table") << c << QStringList{} << "";
        QTest::newRow("no digits") << c << QStringList{"ABC"} << "";
        QTest::newRow("no digits beside a number") << c << QStringList{"ABC", "B7"} << "B8";
        QTest::newRow("width kept") << c << QStringList{"P0099"} << "P0100";
        QTest::newRow("one digit more") << c << QStringList{"P99"} << "P100";
        QTest::newRow("letters after the number") << c << QStringList{"A12B"} << "A013";
        QTest::newRow("no exponent") << c << QStringList{"X1E3"} << "X002";
        QTest::newRow("vendor list") << PriceListKind::Vendor << QStringList{"V8", "V9"} << "V10";
    }
    void proposedCode()
    {
        QFETCH(PriceListKind, kind);
        QFETCH(QStringList, stored);
        QFETCH(QString, proposal);
        testing::TempDatabase db;
        for (const QString& code : stored)
            insertItem(db, kind, code, QStringLiteral("品"));
        DialogScript script;
        PriceListForm* f = openList(kind);
        // F1 starts a new item; in that mode the copy button stays off, as there is no saved item
        // to copy yet.
        press(f, Qt::Key_F1);
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt品名代號")), proposal);
        QVERIFY(!f->copyButton()->isEnabled());
    }

    // One scenario in order: each step works on the code the step before left, P0001 renamed to
    // P0009, copied to P0010, then P0010 deleted.
    void addRenameAndCopy()
    {
        testing::TempDatabase db;
        insertParty(db, PriceListKind::Customer, QStringLiteral("C01"), QStringLiteral("甲"));
        insertParty(db, PriceListKind::Customer, QStringLiteral("C02"), QStringLiteral("乙"));
        // A line elsewhere that names the item keeps its code when the item is renamed.
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS 訂單明細 (品名代號 TEXT, 品名 TEXT)"));
        db.exec(QStringLiteral("INSERT INTO 訂單明細 VALUES ('P0001', '名片')"));
        DialogScript script;
        PriceListForm* f = openList(PriceListKind::Customer);
        // Opening on an empty table shows this notice before anything is typed.
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));

        // A new item; its party picked through the lookup button.
        press(f, Qt::Key_F1);
        // Typed in lower case; the save further down expects it stored as P0001.
        typeInto(f, QStringLiteral("txt品名代號"), QStringLiteral("p0001"));
        typeInto(f, QStringLiteral("txt品名"), QStringLiteral("名片"));
        // Four decimals typed; the stored price is expected as 12.346.
        typeInto(f, QStringLiteral("txt單價"), QStringLiteral("12.3456"));
        // A unit longer than its four bytes (typing stops there) is cut on saving.
        testing::child<QComboBox>(f, QStringLiteral("cbo單位"))->setEditText(QStringLiteral("公斤重"));
        // The button lists every customer, whatever the box holds.
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("C01"));
        // The lookup is modal, so its answer is armed before the button is clicked; the script
        // picks row 2, which the checks below expect to be C02.
        pickInLookup(script, 2);
        click(f, QStringLiteral("scmd客戶代號"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QStringLiteral("C02"));
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl客戶簡稱"))->text(), QStringLiteral("乙"));
        // After a pick, focus is expected to move on to the description box.
        QCOMPARE(f->focusWidget()->objectName(), QStringLiteral("txt說明"));
        backTo(f);
        // F8 saves; the form then switches to the edit mode, enables copying and locks the code
        // box.
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("P0001"));
        QVERIFY(f->copyButton()->isEnabled());
        QVERIFY(testing::child<QLineEdit>(f, QStringLiteral("txt品名代號"))->isReadOnly());
        // No WHERE clause: the table must hold just this one row for the checks at record 0 to
        // mean anything.
        const Rows row = db.select(QStringLiteral("SELECT 品名, 單價, 單位, 客戶代號, 客戶簡稱 FROM 客戶牌價資料"));
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.text(0, 0), QStringLiteral("名片"));
        QCOMPARE(row.text(1, 0), QStringLiteral("12.346"));
        QCOMPARE(row.text(2, 0), QStringLiteral("公斤")); // four bytes
        QCOMPARE(row.text(3, 0), QStringLiteral("C02"));
        QCOMPARE(row.text(4, 0), QStringLiteral("乙"));

        // Renamed: the same row takes the new code, no other table changes.
        QTest::mouseClick(testing::child<QLineEdit>(f, QStringLiteral("txt品名代號")), Qt::LeftButton);
        // Clicking the locked code box asks first; the script's answer here lets the rename go
        // ahead.
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定修改品名代號?"));
        typeInto(f, QStringLiteral("txt品名代號"), QStringLiteral("P0009"));
        press(f, Qt::Key_F8);
        // The last two messages: the confirmation asked on saving, then the completion notice.
        QCOMPARE(testing::messageTexts(script).mid(script.messages.size() - 2),
                 (QStringList{QStringLiteral("詢問|確定更新此筆資料?"), QStringLiteral("資料更新|資料更新完畢!")}));
        QCOMPARE(storedCodes(db, PriceListKind::Customer), QStringList{"P0009"});
        // The order line still names P0001, so the rename touched the price table alone.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 品名代號 FROM 訂單明細")).toString(), QStringLiteral("P0001"));
        QCOMPARE(f->currentCode(), QStringLiteral("P0009"));
        QVERIFY(testing::child<QLineEdit>(f, QStringLiteral("txt品名代號"))->isReadOnly());

        // Copied, with an edit made before the copy: the copy takes it, the shown item does not.
        typeInto(f, QStringLiteral("txt品名"), QStringLiteral("名片 (彩色)"));
        // The proposal comes from the stored codes: with P0009 the highest, the dialog is expected
        // to offer P0010.
        QString proposed;
        confirmCopy(script, QString(), &proposed);
        click(f, QStringLiteral("複製"));
        backTo(f);
        QCOMPARE(proposed, QStringLiteral("P0010"));
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料複製完畢!"));
        // The copy carries the unsaved name edit, while P0009 keeps the old name; the form then
        // shows the copy.
        QCOMPARE(storedCodes(db, PriceListKind::Customer), (QStringList{"P0009", "P0010"}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 品名 FROM 客戶牌價資料 WHERE 品名代號 = 'P0009'")).toString(),
                 QStringLiteral("名片"));
        QCOMPARE(db.select(QStringLiteral("SELECT 品名, 單價, 單位, 客戶代號, 客戶簡稱 FROM 客戶牌價資料 WHERE 品名代號 = 'P0010'"))
                     .record(0),
                 (std::vector<QVariant>{QStringLiteral("名片 (彩色)"), 12.346, QStringLiteral("公斤"), QStringLiteral("C02"),
                                        QStringLiteral("乙")}));
        QCOMPARE(f->currentCode(), QStringLiteral("P0010"));
        QCOMPARE(text(f, QStringLiteral("txt品名代號")), QStringLiteral("P0010"));

        // A copy onto a code that exists, and one with an empty code: nothing is written.
        const struct {
            QString code;
            QString message;
        } refused[] = {
            {QStringLiteral("p0009"), QStringLiteral("更新錯誤|品名代號重複!")},
            {QStringLiteral("  "), QStringLiteral("錯誤|「品名代號」、「品名」欄位不可為空白!")},
        };
        for (const auto& r : refused) {
            confirmCopy(script, r.code);
            click(f, QStringLiteral("複製"));
            backTo(f);
            QCOMPARE(lastMessage(script), r.message);
            QCOMPARE(storedCodes(db, PriceListKind::Customer), (QStringList{"P0009", "P0010"}));
            // After each refusal the form still holds P0010 and the table is unchanged.
            QCOMPARE(f->currentCode(), QStringLiteral("P0010"));
        }

        // A rename onto a code that exists fails; the delete that follows removes the item shown.
        QTest::mouseClick(testing::child<QLineEdit>(f, QStringLiteral("txt品名代號")), Qt::LeftButton);
        typeInto(f, QStringLiteral("txt品名代號"), QStringLiteral("P0009"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|品名代號重複!"));
        QCOMPARE(f->currentCode(), QStringLiteral("P0010"));
        // The typed code stays in the box while the form's current code remains P0010.
        QCOMPARE(text(f, QStringLiteral("txt品名代號")), QStringLiteral("P0009")); // the entries stay
        // F3 deletes the item the form holds, P0010, not the code typed into the box; the form
        // then shows P0009.
        press(f, Qt::Key_F3);
        QCOMPARE(testing::messageTexts(script).mid(script.messages.size() - 2),
                 (QStringList{QStringLiteral("刪除詢問|確定要刪除此筆資料?"), QStringLiteral("資料刪除|資料刪除完畢!")}));
        QCOMPARE(storedCodes(db, PriceListKind::Customer), QStringList{"P0009"});
        QCOMPARE(f->currentCode(), QStringLiteral("P0009"));
    }

    // Lower-case a1 matches A1; an item's own code is not flagged; the vendor list words its
    // warning without the item prefix.
    void codeCheckedOnEnter_data()
    {
        QTest::addColumn<PriceListKind>("kind");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning");
        const QString customerWarning = QStringLiteral("警告|品名代號重複!");
        QTest::newRow("new item, code taken") << PriceListKind::Customer << true << "a1" << customerWarning;
        QTest::newRow("new item, code free") << PriceListKind::Customer << true << "A3" << "";
        QTest::newRow("shown item, own code") << PriceListKind::Customer << false << "" << "";
        QTest::newRow("shown item, another's code") << PriceListKind::Customer << false << "A1" << customerWarning;
        QTest::newRow("vendor, code taken") << PriceListKind::Vendor << true << "A2" << "警告|代號重複!";
    }
    void codeCheckedOnEnter()
    {
        QFETCH(PriceListKind, kind);
        QFETCH(bool, adding);
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        testing::TempDatabase db;
        insertItem(db, kind, QStringLiteral("A1"), QStringLiteral("甲品"));
        insertItem(db, kind, QStringLiteral("A2"), QStringLiteral("乙品"));
        DialogScript script;
        PriceListForm* f = openList(kind);
        // The form opens at the last code, A2.
        QCOMPARE(f->currentCode(), QStringLiteral("A2"));
        auto* code = testing::child<QLineEdit>(f, QStringLiteral("txt品名代號"));
        if (adding)
            press(f, Qt::Key_F1);
        else
            QTest::mouseClick(code, Qt::LeftButton); // asks, and unlocks the code
        if (!typed.isEmpty())
            typeInto(f, QStringLiteral("txt品名代號"), typed);
        // Counting here leaves out the question asked when the code box was clicked, so only what
        // Enter shows is compared.
        const qsizetype before = script.messages.size();
        code->setFocus();
        // Enter is sent with the code box focused so that the check on leaving it runs.
        press(f, Qt::Key_Return);
        QCOMPARE(testing::messageTexts(script).mid(before), warning.isEmpty() ? QStringList{} : QStringList{warning});
        // Focus moves to the name box whether or not a warning came up.
        QCOMPARE(focused()->objectName(), QStringLiteral("txt品名")); // moved on all the same
    }

    void openAtCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an item") << "A1" << "A1";
        // C01 is no item code, so the form falls back to the last item, A2, without a message.
        QTest::newRow("a customer's code") << "C01" << "A2";
    }
    void openAtCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        testing::TempDatabase db;
        insertItem(db, PriceListKind::Customer, QStringLiteral("A1"), QStringLiteral("甲品"));
        insertItem(db, PriceListKind::Customer, QStringLiteral("A2"), QStringLiteral("乙品"));
        DialogScript script;
        // Set before opening; the form reads it on opening and is expected to clear it, checked
        // below.
        OpenAtCode = code;
        PriceListForm* f = openList(PriceListKind::Customer);
        QCOMPARE(script.messages.size(), 0);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), shown);
        QCOMPARE(text(f, QStringLiteral("txt品名代號")), shown);
        QVERIFY(f->button(QStringLiteral("save"))->isEnabled() && f->copyButton()->isEnabled());
        QVERIFY(OpenAtCode.isEmpty());
    }

    // Each pass starts at A3, first because the form opens at the last code, then through
    // Ctrl+End; A2 is deleted behind the form's back and a key press must land on the code beyond
    // it, A3 or A1, without a message.
    void neighboursOfAnItemDeletedElsewhere()
    {
        testing::TempDatabase db;
        for (const char* c : {"A1", "A2", "A3"})
            insertItem(db, PriceListKind::Vendor, QString::fromLatin1(c), QStringLiteral("品"));
        DialogScript script;
        PriceListForm* f = openList(PriceListKind::Vendor);
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
            press(f, Qt::Key_PageUp);
            QCOMPARE(f->currentCode(), QStringLiteral("A2"));
            db.exec(QStringLiteral("DELETE FROM 廠商牌價資料 WHERE 品名代號 = 'A2'"));
            press(f, key);
            QCOMPARE(f->currentCode(), key == Qt::Key_PageDown ? QStringLiteral("A3") : QStringLiteral("A1"));
            QCOMPARE(text(f, QStringLiteral("txt品名代號")), f->currentCode());
            // A2 is put back so that the second pass finds the same three rows.
            insertItem(db, PriceListKind::Vendor, QStringLiteral("A2"), QStringLiteral("品"));
            press(f, Qt::Key_End, Qt::ControlModifier);
        }
        QCOMPARE(script.messages.size(), 0);
    }

    void escAsksAndExitLeaves()
    {
        testing::TempDatabase db;
        insertItem(db, PriceListKind::Customer, QStringLiteral("A1"), QStringLiteral("甲品"));
        DialogScript script;
        // A QPointer turns null if the form is deleted on leaving, so the check below works
        // whether it is hidden or destroyed.
        QPointer<PriceListForm> f = openList(PriceListKind::Customer);
        // Armed before Escape, so the question is answered No and the form stays open.
        script.answer(MsgAnswer::No);
        press(f, Qt::Key_Escape);
        QCOMPARE(script.messages.last().title, kProgramName); // no title of its own
        QCOMPARE(script.messages.last().text, QStringLiteral("確定離開客戶牌價資料嗎？"));
        QVERIFY(f->isVisible());
        const qsizetype before = script.messages.size();
        f->button(QStringLiteral("exit"))->trigger();
        // QTRY_VERIFY waits, since closing may finish only after events are processed; the exit
        // action asks nothing, as the message count shows.
        QTRY_VERIFY(!f || !f->isVisible());
        QCOMPARE(script.messages.size(), before);
    }
};

// QTEST_MAIN supplies main and runs every private slot; the .moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TestPriceListForm)
#include "tst_price_list_form.moc"
