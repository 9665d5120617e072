// The phrase master form: the per-category code proposal, a new phrase starting in the category
// last saved, a phrase of a category outside the five shown and edited, a rename onto a used code,
// and the category criterion of the search panel.
#include "SbpTesting.h"

#include "platform/ListGrid.h"
#include "staff_banks_phrases/PhraseForm.h"

using namespace platform;
using namespace sbptest;
using staff_banks_phrases::PhraseForm;

namespace {

// Writes a phrase row straight into 片語資料 with the given code, category and content, so a test can
// fill the table before the form opens; the form's proposal, navigation and search all read those
// rows.
void insertPhrase(testing::TempDatabase& db, const QString& code, const QString& category, const QString& content)
{
    insertRow(db, QStringLiteral("片語資料"),
              {{QStringLiteral("代號"), code}, {QStringLiteral("類別"), category}, {QStringLiteral("內容"), content}});
}

// Finds the form's category combo box by its object name; tests compare this pointer with
// focused() and read its count, current index and text.
QComboBox* categoryList(QWidget* f)
{
    return testing::child<QComboBox>(f, QStringLiteral("cbo類別"));
}

} // namespace

class TestPhraseForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs cleanup after every test function and after every data row of nextKey, so
    // resetProgram runs before the next form opens.
    void cleanup() { resetProgram(); }

    // Each row is placed straight in the table, and the proposal is read after the list is moved.
    // Index 0 is B-項目, 1 is C-單位 and 2 is D-收支內容, as the assertions and the first rows show. In
    // "C-0099" the D-0500 row of another category does not count: the last C serial, 0099, plus
    // one gives C-0100. In "C-9999" the serial grows to five digits, giving C-10000. In "P4998
    // under B", B-5000 is filed under C-單位 yet is still skipped, so 4998 steps over 4999 and 5000
    // to B-5001.
    void nextKey_data()
    {
        QTest::addColumn<QStringList>("rows");  // "code|category" each
        QTest::addColumn<int>("category");      // the list entry picked
        QTest::addColumn<QString>("proposal");
        const QString b = QStringLiteral("B-項目"), c = QStringLiteral("C-單位");
        QTest::newRow("empty D-收支內容") << QStringList{} << 2 << QStringLiteral("D-0001");
        QTest::newRow("first of a category") << QStringList{QStringLiteral("B-0007|") + b} << 2 << QStringLiteral("D-0001");
        QTest::newRow("C-0099") << QStringList{QStringLiteral("C-0012|") + c, QStringLiteral("C-0099|") + c,
                                              QStringLiteral("D-0500|D-收支內容")}
                                << 1 << QStringLiteral("C-0100");
        QTest::newRow("C-9999") << QStringList{QStringLiteral("C-9999|") + c} << 1 << QStringLiteral("C-10000");
        // X12 sorts after B-0003 and holds no serial in the B- pattern, so the proposal starts
        // over at B-0001 even though B-0003 exists; the next row shows that restart stepping on to
        // B-0002 when B-0001 is taken.
        QTest::newRow("typed code X12") << QStringList{QStringLiteral("B-0003|") + b, QStringLiteral("X12|") + b} << 0
                                        << QStringLiteral("B-0001");
        QTest::newRow("typed X12, B-0001 taken") << QStringList{QStringLiteral("B-0001|") + b, QStringLiteral("X12|") + b} << 0
                                                 << QStringLiteral("B-0002");
        // No negative serial: the proposal keeps the category's pattern.
        QTest::newRow("B-12A") << QStringList{QStringLiteral("B-12A|") + b} << 0 << QStringLiteral("B-0001");
        // Another prefix sorts last in the category: its serial is followed, past the codes taken.
        QTest::newRow("P4998 under B") << QStringList{QStringLiteral("B-4999|") + b, QStringLiteral("B-5000|") + c,
                                                      QStringLiteral("P4998|") + b}
                                       << 0 << QStringLiteral("B-5001");
    }
    // F1 opens a new record with the first entry selected, and each Down moves one entry and
    // refreshes the proposed code in txt代號. With no rows the form raises a message, so the message
    // list is empty exactly when rows were inserted.
    void nextKey()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, category);
        QFETCH(QString, proposal);
        testing::TempDatabase db;
        for (const QString& r : rows)
            insertPhrase(db, r.section(u'|', 0, 0), r.section(u'|', 1), QStringLiteral("內容"));
        DialogScript script;
        PhraseForm* f = openForm<PhraseForm>();
        press(f, Qt::Key_F1);
        // The first category is proposed; the focus stays on the list.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(focused(), categoryList(f));
        QCOMPARE(categoryList(f)->count(), 5);
        QCOMPARE(categoryList(f)->currentText(), QStringLiteral("B-項目"));
        for (int i = 0; i < category; ++i)
            press(f, Qt::Key_Down);
        QCOMPARE(categoryList(f)->currentIndex(), category);
        QCOMPARE(text(f, QStringLiteral("txt代號")), proposal);
        QCOMPARE(script.messages.isEmpty(), !rows.isEmpty());
    }

    void newPhraseStartsInTheLastCategory()
    {
        testing::TempDatabase db;
        insertPhrase(db, QStringLiteral("E-0001"), QStringLiteral("E-製作項目"), QStringLiteral("燙金"));
        DialogScript script;
        PhraseForm* f = openForm<PhraseForm>();
        QCOMPARE(f->windowTitle(), QStringLiteral("片語基本資料"));
        press(f, Qt::Key_F1);
        // Three Downs from B-項目 reach E-製作項目, the fourth entry; with E-0001 in the table, its
        // proposal is E-0002.
        for (int i = 0; i < 3; ++i)
            press(f, Qt::Key_Down);
        QCOMPARE(text(f, QStringLiteral("txt代號")), QStringLiteral("E-0002"));
        // Tab order: category, code, text, remark.
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt代號"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt內容"));
        type(QStringLiteral("上光"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        // Joining category and content with '/' lets one string check that both columns were
        // saved.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 類別 || '/' || 內容 FROM 片語資料 WHERE 代號 = 'E-0002'")).toString(),
                 QStringLiteral("E-製作項目/上光"));
        // The next one: same category, next code, the focus in the text.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(categoryList(f)->currentText(), QStringLiteral("E-製作項目"));
        QCOMPARE(text(f, QStringLiteral("txt代號")), QStringLiteral("E-0003"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt內容"));
        // Another workstation saves E-0003 first: the untouched proposal becomes the category's
        // next free code inside the save.
        insertPhrase(db, QStringLiteral("E-0003"), QStringLiteral("E-製作項目"), QStringLiteral("別站"));
        type(QStringLiteral("壓紋"));
        press(f, Qt::Key_F8);
        // mid(size - 2) keeps the last two messages, in this order: the notice that E-0003 was
        // taken and the row went in as E-0004, then the saved confirmation.
        QCOMPARE(testing::messageTexts(script).mid(script.messages.size() - 2),
                 (QStringList{QStringLiteral("訊息|代號「E-0003」已被使用, 本筆資料存為「E-0004」!"),
                              QStringLiteral("資料儲存|資料儲存完畢!")}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 內容 FROM 片語資料 WHERE 代號 = 'E-0004'")).toString(), QStringLiteral("壓紋"));
        // A blank code is refused.
        typeInto(f, QStringLiteral("txt代號"), QStringLiteral(" "));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「代號」、「類別」欄位不可為空白!"));
    }

    void phraseOfAnotherCategoryIsShownAndEdited()
    {
        testing::TempDatabase db;
        insertPhrase(db, QStringLiteral("A-0001"), QStringLiteral("A-品名"), QStringLiteral("名片"));
        insertPhrase(db, QStringLiteral("B-0001"), QStringLiteral("B-項目"), QStringLiteral("印刷"));
        DialogScript script;
        PhraseForm* f = openForm<PhraseForm>();
        // The form opens on the highest code (B-0001 here, as C-0002 in renameOntoAUsedCode), so
        // one PageUp reaches A-0001 without any message.
        press(f, Qt::Key_PageUp);
        QCOMPARE(f->currentCode(), QStringLiteral("A-0001"));
        QVERIFY(script.messages.isEmpty());
        // A-品名 is not among the five entries, yet the list shows it while that record is open, and
        // the list stays locked.
        QCOMPARE(categoryList(f)->currentText(), QStringLiteral("A-品名"));
        QVERIFY(isLocked(categoryList(f)));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt內容"));
        // Nothing before the first phrase: its category stays fixed, the keys cannot change it.
        press(f, Qt::Key_PageUp);
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|目前的資料錄位置在第一筆!"));
        QVERIFY(isLocked(categoryList(f)));
        // Even with the focus on the locked list, Down leaves A-品名 in place.
        categoryList(f)->setFocus();
        press(f, Qt::Key_Down);
        QCOMPARE(categoryList(f)->currentText(), QStringLiteral("A-品名"));
        testing::child<QLineEdit>(f, QStringLiteral("txt內容"))->setFocus();
        type(QStringLiteral("喜帖"));
        press(f, Qt::Key_F8);
        // Saving an existing phrase reports 資料更新 rather than 資料儲存 and keeps A-品名 on the row.
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 類別 || '/' || 內容 FROM 片語資料 WHERE 代號 = 'A-0001'")).toString(),
                 QStringLiteral("A-品名/喜帖"));
        // A new phrase never takes that category: the list offers the five.
        press(f, Qt::Key_F1);
        QCOMPARE(categoryList(f)->count(), 5);
        QCOMPARE(categoryList(f)->currentText(), QStringLiteral("B-項目"));
        QCOMPARE(text(f, QStringLiteral("txt代號")), QStringLiteral("B-0002"));
    }

    void renameOntoAUsedCode()
    {
        testing::TempDatabase db;
        insertPhrase(db, QStringLiteral("C-0001"), QStringLiteral("C-單位"), QStringLiteral("張"));
        insertPhrase(db, QStringLiteral("C-0002"), QStringLiteral("C-單位"), QStringLiteral("本"));
        DialogScript script;
        PhraseForm* f = openForm<PhraseForm>();
        QCOMPARE(f->currentCode(), QStringLiteral("C-0002"));
        // Clicking the code box of a shown phrase asks 確定修改代號? before the code can be typed.
        QTest::mouseClick(testing::child<QLineEdit>(f, QStringLiteral("txt代號")), Qt::LeftButton);
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定修改代號?"));
        // The lower-case c-0001 still collides with C-0001, and the update is refused with nothing
        // written.
        typeInto(f, QStringLiteral("txt代號"), QStringLiteral("c-0001"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|代號重複!"));
        // The ordered subquery makes group_concat list every code with its content in code order,
        // so one string shows that neither row changed.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(代號 || 內容, ',') FROM (SELECT * FROM 片語資料 ORDER BY 代號)")).toString(),
                 QStringLiteral("C-0001張,C-0002本"));
        typeInto(f, QStringLiteral("txt代號"), QStringLiteral("C-0009"));
        press(f, Qt::Key_F8);
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(代號 || 內容, ',') FROM (SELECT * FROM 片語資料 ORDER BY 代號)")).toString(),
                 QStringLiteral("C-0001張,C-0009本"));
        // After the rename to the free code C-0009, the form shows C-0001, the first code.
        QCOMPARE(f->currentCode(), QStringLiteral("C-0001"));
    }

    void searchByCategory()
    {
        testing::TempDatabase db;
        insertPhrase(db, QStringLiteral("A-0001"), QStringLiteral("A-品名"), QStringLiteral("名片"));
        insertPhrase(db, QStringLiteral("C-0002"), QStringLiteral("C-單位"), QStringLiteral("本"));
        insertPhrase(db, QStringLiteral("C-0001"), QStringLiteral("C-單位"), QStringLiteral("張"));
        insertPhrase(db, QStringLiteral("D-0001"), QStringLiteral("D-收支內容"), QStringLiteral("郵資 0001"));
        DialogScript script;
        PhraseForm* f = openForm<PhraseForm>();
        // F2 opens the search panel on the whole list. Status panel 2 holds the count of rows
        // found, and row 0 of the grid is its heading.
        press(f, Qt::Key_F2);
        auto* grid = testing::child<ListGrid>(f, QStringLiteral("MSHFlexGrid1"));
        auto* list = testing::child<QComboBox>(f, QStringLiteral("cbo查詢類別"));
        // No category chosen: every phrase with a category, the one outside the five included.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("4"));
        QCOMPARE(grid->text(1, 4), QStringLiteral("A-0001"));
        QCOMPARE(focused(), grid);
        QCOMPARE(list->count(), 5);
        QCOMPARE(list->currentIndex(), -1);

        click(f, QStringLiteral("scmd查詢條件"));
        // Opening the criteria shows the category list in place of the text box txt查詢內容0.
        QVERIFY(list->isVisible());
        QVERIFY(!testing::child<QLineEdit>(f, QStringLiteral("txt查詢內容0"))->isVisible());
        list->setFocus();
        // From no choice (index -1), two Downs land on index 1, C-單位.
        press(f, Qt::Key_Down);
        press(f, Qt::Key_Down);
        QCOMPARE(list->currentText(), QStringLiteral("C-單位"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("2"));
        QCOMPARE(grid->text(1, 1), QStringLiteral("C-0001"));
        QCOMPARE(grid->text(2, 1), QStringLiteral("C-0002"));

        // Criterion 1 searches the codes of every category.
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件1"));
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("0001"));
        click(f, QStringLiteral("scmd確定"));
        // Three codes match 0001: A-0001, C-0001 and D-0001, whatever their category.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("3"));

        // Back to the data panel and into the search again: the list starts without a choice.
        click(f, QStringLiteral("scmd回前畫面_查詢"));
        // Returning from the search leaves the form in 修改 mode on a record.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        press(f, Qt::Key_F2);
        QCOMPARE(list->currentIndex(), -1);
        QVERIFY(script.messages.isEmpty());
    }
};

// QTEST_MAIN builds main to run the slots, and the .moc include supplies the meta-object code that
// Q_OBJECT needs for a class declared in this .cpp file.
QTEST_MAIN(TestPhraseForm)
#include "tst_phrase_form.moc"
