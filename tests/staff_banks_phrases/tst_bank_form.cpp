// The bank master form: the proposal of a new code, the edit written over the old row (columns the
// form does not show are kept), renaming a bank onto a code that exists, and the search panel.
#include "SbpTesting.h"

#include "platform/ListGrid.h"
#include "staff_banks_phrases/BankForm.h"

using namespace platform;
using namespace sbptest;
using staff_banks_phrases::BankForm;

namespace {

// Binds insertCoded to the bank table, keyed by 銀行代號 and named by 銀行名稱, with any extra columns
// given in more.
void insertBank(testing::TempDatabase& db, const QString& code, const QString& name, const QVariantMap& more = {})
{
    insertCoded(db, QStringLiteral("銀行資料"), QStringLiteral("銀行代號"), code, QStringLiteral("銀行名稱"), name, more);
}

} // namespace

// Each private slot is a test function; the _data slots feed their matching test one row at a
// time, and every row opens a fresh BankForm on a new TempDatabase.
class TestBankForm : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and each data row, so no form or program state carries over
    // into the next row.
    void cleanup() { resetProgram(); }

    void nextKey_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("proposal");
        // Expected proposals: 0009 gives 0010 with the width kept, A099 keeps its letter, 9999
        // grows to 10000, and 999 versus 1000 shows the codes are compared as numbers, not as
        // text.
        QTest::newRow("empty table") << QStringList{} << QStringLiteral("0001");
        QTest::newRow("0009") << QStringList{QStringLiteral("0001"), QStringLiteral("0009")} << QStringLiteral("0010");
        QTest::newRow("A099") << QStringList{QStringLiteral("0500"), QStringLiteral("A099")} << QStringLiteral("A100");
        QTest::newRow("9999") << QStringList{QStringLiteral("9999")} << QStringLiteral("10000");
        QTest::newRow("numeric order") << QStringList{QStringLiteral("1000"), QStringLiteral("999")} << QStringLiteral("1001");
        // A code with leading digits and trailing letters yields 0013 here, while a code without
        // digits gives 0001 as if the table were empty.
        QTest::newRow("12AB") << QStringList{QStringLiteral("12AB")} << QStringLiteral("0013");
        QTest::newRow("letters only") << QStringList{QStringLiteral("ABC")} << QStringLiteral("0001");
    }
    void nextKey()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, proposal);
        testing::TempDatabase db;
        for (const QString& c : codes)
            insertBank(db, c, QStringLiteral("銀行") + c);
        // Collects the message boxes the form shows and supplies scripted answers, read back
        // through messageTexts and lastMessage.
        DialogScript script;
        BankForm* f = openForm<BankForm>();
        QCOMPARE(f->windowTitle(), QStringLiteral("銀行基本資料"));
        // F1 switches to add mode; the proposed code must fill the code box, hold the focus and be
        // fully selected so typing replaces it.
        press(f, Qt::Key_F1);
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        auto* code = testing::child<QLineEdit>(f, QStringLiteral("txt銀行代號"));
        QCOMPARE(code->text(), proposal);
        QCOMPARE(focused(), code);
        QCOMPARE(code->selectedText(), proposal);
        QCOMPARE(text(f, QStringLiteral("txt銀行名稱")), QString());
        // With no banks the add still proposes 0001 but shows exactly one notice; that row checks
        // only this and does not save.
        if (codes.isEmpty()) {
            QCOMPARE(testing::messageTexts(script), QStringList{QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!")});
            return;
        }
        // The proposal is a free code: saving it unchanged stores the new bank under it.
        typeInto(f, QStringLiteral("txt銀行名稱"), QStringLiteral("新銀行"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        // The bank is looked up by the proposed code, which proves the proposal was unused and was
        // kept as the key.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 銀行名稱 FROM 銀行資料 WHERE 銀行代號 = ?"), {proposal}).toString(),
                 QStringLiteral("新銀行"));
    }

    void editKeepsColumnsTheFormDoesNotShow()
    {
        testing::TempDatabase db;
        // A column that this program never writes, brought by an older database.
        db.exec(QStringLiteral("ALTER TABLE 銀行資料 ADD COLUMN ID TEXT"));
        insertBank(db, QStringLiteral("0003"), QStringLiteral("台灣銀行"),
                   {{QStringLiteral("戶名"), QStringLiteral("測試印刷")}, {QStringLiteral("ID"), QStringLiteral("17")}});
        DialogScript script;
        BankForm* f = openForm<BankForm>();
        QCOMPARE(f->currentCode(), QStringLiteral("0003"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt銀行名稱"));
        // The surrounding spaces are typed on purpose: the stored name at the row-163 check is
        // trimmed.
        typeInto(f, QStringLiteral("txt銀行名稱"), QStringLiteral(" 台灣銀行城中分行 "));
        // The apostrophe checks that quote characters reach the database unchanged rather than
        // breaking the statement.
        typeInto(f, QStringLiteral("txt帳號"), QStringLiteral("012-34'5"));
        // No to the question writes nothing.
        script.answer(MsgAnswer::No);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定更新此筆資料?"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 銀行名稱 FROM 銀行資料")).toString(), QStringLiteral("台灣銀行"));
        // The second F8 is accepted and completes the update; the checks below require a single
        // row, so the edit overwrote the old one.
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        const Rows rows = db.select(QStringLiteral("SELECT * FROM 銀行資料"));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(QStringLiteral("銀行名稱"), 0), QStringLiteral("台灣銀行城中分行"));
        QCOMPARE(rows.value(QStringLiteral("帳號"), 0).toString(), QStringLiteral("012-34'5"));
        QCOMPARE(rows.value(QStringLiteral("戶名"), 0).toString(), QStringLiteral("測試印刷"));
        QCOMPARE(rows.value(QStringLiteral("ID"), 0).toString(), QStringLiteral("17"));
        QCOMPARE(f->currentCode(), QStringLiteral("0003"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
    }

    void renameOntoAnExistingCode_data()
    {
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<bool>("taken");
        QTest::newRow("taken") << QStringLiteral("0005") << true;
        QTest::newRow("free") << QStringLiteral("0010") << false;
    }
    void renameOntoAnExistingCode()
    {
        QFETCH(QString, newCode);
        QFETCH(bool, taken);
        testing::TempDatabase db;
        // The extra ID column lets the test show that a rename carries over a column the form
        // never writes.
        db.exec(QStringLiteral("ALTER TABLE 銀行資料 ADD COLUMN ID TEXT"));
        insertBank(db, QStringLiteral("0002"), QStringLiteral("第一銀行"));
        insertBank(db, QStringLiteral("0003"), QStringLiteral("台灣銀行"), {{QStringLiteral("ID"), QStringLiteral("3")}});
        insertBank(db, QStringLiteral("0005"), QStringLiteral("華南銀行"), {{QStringLiteral("ID"), QStringLiteral("5")}});
        DialogScript script;
        BankForm* f = openForm<BankForm>();
        // PageUp brings the form to bank 0003, the row being renamed in both cases.
        press(f, Qt::Key_PageUp);
        QCOMPARE(f->currentCode(), QStringLiteral("0003"));
        auto* code = testing::child<QLineEdit>(f, QStringLiteral("txt銀行代號"));
        // The code box is locked while editing; clicking it asks for confirmation, and only then
        // is it unlocked and codeUnlocked set.
        QVERIFY(isLocked(code));
        QTest::mouseClick(code, Qt::LeftButton);
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定修改銀行代號?"));
        QVERIFY(!isLocked(code) && f->codeUnlocked());
        typeInto(f, QStringLiteral("txt銀行代號"), newCode);
        typeInto(f, QStringLiteral("txt戶名"), QStringLiteral("改名"));
        press(f, Qt::Key_F8);
        // Ordered by code, the rows are 0002, 0003, 0005 when the rename fails and 0002, 0005,
        // 0010 when it succeeds; text takes the column first, then the row.
        const Rows rows = db.select(QStringLiteral("SELECT 銀行代號, 銀行名稱, 戶名, ID FROM 銀行資料 ORDER BY 銀行代號"));
        if (taken) {
            // A taken code is refused with an error: the 0003 row keeps its ID and its empty 戶名,
            // and bank 0005 is left intact.
            QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|銀行代號重複!"));
            QCOMPARE(rows.recordCount(), 3);
            QCOMPARE(rows.text(0, 1), QStringLiteral("0003"));
            QCOMPARE(rows.text(3, 1), QStringLiteral("3"));
            QCOMPARE(rows.text(2, 1), QString());
            QCOMPARE(rows.text(1, 2), QStringLiteral("華南銀行"));
            QCOMPARE(rows.text(3, 2), QStringLiteral("5"));
            // The form stays on the entry, ready to be corrected.
            QCOMPARE(f->formMode(), QStringLiteral("修改"));
            QCOMPARE(text(f, QStringLiteral("txt銀行代號")), newCode);
            QVERIFY(f->codeUnlocked());
            return;
        }
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(rows.recordCount(), 3);
        // The renamed row now sits last under 0010, with its name, the new 戶名 and the ID 3 carried
        // over.
        QCOMPARE(rows.text(0, 2), newCode);
        QCOMPARE(rows.text(1, 2), QStringLiteral("台灣銀行"));
        QCOMPARE(rows.text(2, 2), QStringLiteral("改名"));
        QCOMPARE(rows.text(3, 2), QStringLiteral("3"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 銀行資料 WHERE 銀行代號 = '0003'")).toInt(), 0);
        // The form shows the first bank in code order.
        QCOMPARE(f->currentCode(), QStringLiteral("0002"));
        // After a successful save the code box is locked again, so the next rename must ask again.
        QVERIFY(isLocked(code) && !f->codeUnlocked());
    }

    void searchPanel()
    {
        testing::TempDatabase db;
        insertBank(db, QStringLiteral("0001"), QStringLiteral("第一銀行"),
                   {{QStringLiteral("通訊地址"), QStringLiteral("台北市中山路")}, {QStringLiteral("傳真號碼"), QStringLiteral("02-1")}});
        insertBank(db, QStringLiteral("0002"), QStringLiteral("abc bank"), {{QStringLiteral("通訊地址"), QStringLiteral("台中市")}});
        DialogScript script;
        BankForm* f = openForm<BankForm>();
        press(f, Qt::Key_F2);
        auto* grid = testing::child<ListGrid>(f, QStringLiteral("MSHFlexGrid1"));
        QCOMPARE(f->formMode(), QStringLiteral("查詢"));
        // Status panel 2 shows how many banks the grid lists, 2 before filtering and 1 after.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("2"));
        QCOMPARE(focused(), grid);
        // Five visible columns; the fax number and the hidden code are fetched with width 0.
        QCOMPARE(grid->text(0, 5), QStringLiteral("傳真號碼"));
        // Width 0 keeps these columns out of view while their values stay readable, as the row-263
        // check of column 6 shows.
        QCOMPARE(grid->colWidth(5), 0);
        QCOMPARE(grid->text(0, 6), QStringLiteral("H銀行代號"));
        QCOMPARE(grid->colWidth(6), 0);
        QCOMPARE(grid->text(1, 0), QStringLiteral("0001"));

        // Criterion 3 (通訊地址): limit 50, the focus stays on the option, letters stay as typed.
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件3"));
        auto* box = testing::child<QLineEdit>(f, QStringLiteral("txt查詢內容0"));
        QCOMPARE(box->maxLength(), 50);
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl查詢名稱0"))->text(), QStringLiteral("通訊地址:"));
        // Choosing a criterion leaves the focus on the option, so the text is typed into the box
        // directly.
        QVERIFY(focused() != box);
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("台北"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
        QCOMPARE(grid->text(1, 1), QStringLiteral("第一銀行"));
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件1"));
        // Switching to criterion 1 changes the same box's limit to 20 without recreating it.
        QCOMPARE(box->maxLength(), 20);
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("abc"));
        // The lowercase letters are not converted, and the filter still finds "abc bank".
        QCOMPARE(box->text(), QStringLiteral("abc"));
        click(f, QStringLiteral("scmd確定"));
        // Column 6 carries the code of the single match, the row that Enter opens.
        QCOMPARE(grid->text(1, 6), QStringLiteral("0002"));
        // Enter on the grid shows the bank.
        press(f, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(text(f, QStringLiteral("txt銀行名稱")), QStringLiteral("abc bank"));
        // The whole search sequence must run without a single message box.
        QVERIFY(script.messages.isEmpty());
    }
};

// Builds the test executable that runs every private slot of TestBankForm in order.
QTEST_MAIN(TestBankForm)
#include "tst_bank_form.moc"
