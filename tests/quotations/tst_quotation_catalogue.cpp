// The quotation item catalogue frm報價基本資料: the proposed codes within four characters, an item
// typed and saved, renamed (an update of its row under the old code) onto a free and onto a taken
// code, an edit of an item deleted elsewhere, the search and the roster; reached from the
// quotation form's key "報價" too.
#include "platform/Forms.h"
#include "platform/ListGrid.h"
#include "platform/report/PageModel.h"
#include "quotations/QuotationForm.h"
#include "quotations/QuotationItemForm.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QtTest>

using namespace platform;
using namespace testing;
using quotations::QuotationItemForm;

namespace {

// Stores one catalogue item under the given code, with unit 盒 and an empty note. Content and price
// default to 名片 and 1.5.
void insertItem(TempDatabase& db, const QString& code, const QString& content = QStringLiteral("名片"),
                const QVariant& price = 1.5)
{
    db.exec(QStringLiteral("INSERT INTO 報價資料 (代號, 報價內容, 單價, 單位, 備註) VALUES (?, ?, ?, '盒', '')"),
            {code, content, price});
}

} // namespace

class TestQuotationCatalogue : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each data row.
    void cleanup() { resetProgram(); }

    // Each row lists the codes already stored and the code F1 must propose. After 0003 and 0007
    // comes 0008, and A099 rolls over to A100 with its prefix kept. 9999 plus one would need five
    // characters, so the expected code is 0002, the first free one after 0001. A999 likewise leads
    // to A002 under the same prefix.
    void proposedCode_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty") << QStringList{} << QStringLiteral("0001");
        QTest::newRow("after 0007") << QStringList{"0003", "0007"} << QStringLiteral("0008");
        QTest::newRow("A099") << QStringList{"A099"} << QStringLiteral("A100");
        QTest::newRow("A12B") << QStringList{"A12B"} << QStringLiteral("A013");
        QTest::newRow("9999: the first free within four") << QStringList{"9999", "0001"} << QStringLiteral("0002");
        QTest::newRow("A999: the same prefix first") << QStringList{"A999", "A001"} << QStringLiteral("A002");
    }
    void proposedCode()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, proposed);
        TempDatabase db;
        for (const QString& code : stored)
            insertItem(db, code);
        DialogScript script;
        auto* f = openForm<QuotationItemForm>();
        // An empty catalogue shows a message as soon as the form opens.
        if (stored.isEmpty())
            QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));
        // F1 puts the form in 新增 mode with the proposed code already filled in.
        press(f, Qt::Key_F1);
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt代號")), proposed);
    }

    void typedSavedAndRenamed_data()
    {
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("free") << QStringLiteral("B001") << QStringLiteral("資料更新|資料更新完畢!");
        // 0001 is held by the other item, so renaming onto it must fail with the duplicate
        // message.
        QTest::newRow("taken") << QStringLiteral("0001") << QStringLiteral("更新錯誤|代號重複!");
    }
    void typedSavedAndRenamed()
    {
        QFETCH(QString, newCode);
        QFETCH(QString, message);
        TempDatabase db;
        insertItem(db, QStringLiteral("0001"));
        db.exec(QStringLiteral("INSERT INTO 片語資料 VALUES ('C1', 'C-單位', '盒', ''), ('C2', 'C-單位', '張', '')"));
        DialogScript script;
        auto* f = openForm<QuotationItemForm>();
        press(f, Qt::Key_F1);
        // With 0001 stored, the proposal is 0002.
        QCOMPARE(text(f, QStringLiteral("txt代號")), QStringLiteral("0002"));
        typeInto(f, QStringLiteral("txt報價內容"), QStringLiteral("海報"));
        typeInto(f, QStringLiteral("txt單價"), QStringLiteral("12.3456"));
        // Return leaves the price field and rounds the value to three decimals: 12.3456 becomes
        // 12.346.
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt單價")), QStringLiteral("12.346"));
        auto* unit = child<QComboBox>(f, QStringLiteral("cbo單位"));
        QCOMPARE(unit->count(), 3); // 盒, 張 and an empty entry
        unit->setFocus();
        // The unit is free text and is saved as typed, even without a phrase for it.
        unit->setEditText(QStringLiteral("令")); // a unit not among the phrases
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        // The price is stored as the rounded 12.346, not as typed.
        QCOMPARE(db.select(QStringLiteral("SELECT 代號, 報價內容, 單價, 單位, 備註 FROM 報價資料 WHERE 代號 = '0002'")).record(0),
                 (std::vector<QVariant>{"0002", "海報", "12.346", "令", ""}));
        QCOMPARE(text(f, QStringLiteral("txt代號")), QStringLiteral("0003")); // ready for the next item

        // The edit mode opens on the highest code, with the units as they are now; the code is
        // renamed after the question.
        db.exec(QStringLiteral("INSERT INTO 片語資料 VALUES ('C3', 'C-單位', '令', '')"));
        // The phrase 令 was added after the form opened, yet it is in the list once edit mode
        // starts, so the units are read again on entering edit mode.
        f->button(QStringLiteral("edit"))->trigger();
        QCOMPARE(child<QComboBox>(f, QStringLiteral("cbo單位"))->findText(QStringLiteral("令")), 2);
        QCOMPARE(f->currentCode(), QStringLiteral("0002"));
        QCOMPARE(text(f, QStringLiteral("txt單價")), QStringLiteral("12.346"));
        QCOMPARE(child<QComboBox>(f, QStringLiteral("cbo單位"))->currentText(), QStringLiteral("令"));
        // Clicking the code field in edit mode asks a question before the code can be changed.
        QTest::mouseClick(child<QLineEdit>(f, QStringLiteral("txt代號")), Qt::LeftButton);
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定修改代號?"));
        typeInto(f, QStringLiteral("txt代號"), newCode);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), message);
        // Column 0 is the code and column 1 the content. Both cases still hold two rows, ordered
        // 0001 first.
        const Rows rows = db.select(QStringLiteral("SELECT 代號, 報價內容 FROM 報價資料 ORDER BY 代號"));
        QCOMPARE(rows.recordCount(), 2);
        if (message.contains(u"重複")) {
            // The failed rename leaves the stored code at 0002.
            QCOMPARE(rows.text(0, 1), QStringLiteral("0002"));
            QCOMPARE(text(f, QStringLiteral("txt代號")), newCode); // kept for correction
        } else {
            // The rename updates the existing row, so 海報 moves with it to B001 and no second copy
            // appears.
            QCOMPARE(rows.text(0, 1), newCode);
            QCOMPARE(rows.text(1, 1), QStringLiteral("海報"));
            QCOMPARE(f->currentCode(), QStringLiteral("0001")); // then the lowest code is shown
        }
    }

    // The form opens on 0001, and the row is deleted behind it before the save.
    void editOfAnItemDeletedElsewhere()
    {
        TempDatabase db;
        insertItem(db, QStringLiteral("0001"));
        DialogScript script;
        auto* f = openForm<QuotationItemForm>();
        typeInto(f, QStringLiteral("txt報價內容"), QStringLiteral("改過"));
        db.exec(QStringLiteral("DELETE FROM 報價資料"));
        // Answers are queued in the order the two questions come: yes to the update, then no to
        // reading again.
        script.answer(MsgAnswer::Yes); // 確定更新此筆資料?
        script.answer(MsgAnswer::No);  // read again?
        press(f, Qt::Key_F8);
        // Saving a row that has vanished neither writes it back as a new row nor reports success.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 報價資料")).toInt(), 0); // not written back
        QVERIFY(!messageTexts(script).contains(QStringLiteral("資料更新|資料更新完畢!")));
    }

    void searchAndRoster()
    {
        TempDatabase db;
        insertItem(db, QStringLiteral("0001"), QStringLiteral("名片"), 1234.5);
        insertItem(db, QStringLiteral("0102"), QStringLiteral("海報"), 8);
        insertItem(db, QStringLiteral("0201"), QStringLiteral("貼紙"), 2);
        db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('凱斯印刷')"));
        DialogScript script;
        auto* f = openForm<QuotationItemForm>();
        // F2 opens the search. The grid has one row more than it has items, hence the minus one.
        press(f, Qt::Key_F2);
        QCOMPARE(f->resultGrid()->rowCount() - 1, 3);
        // Items whose code contains "01".
        f->chooseCriterion(0);
        f->setCriterionText(QStringLiteral("01"));
        f->runSearch();
        QCOMPARE(f->resultGrid()->rowCount() - 1, 3);
        // Criterion 1 matches on the content, and only 海報 contains 海.
        f->chooseCriterion(1);
        f->setCriterionText(QStringLiteral("海"));
        f->runSearch();
        QCOMPARE(f->resultGrid()->rowCount() - 1, 1);

        // The roster of every item, in code order, with the count.
        f->button(QStringLiteral("print"))->trigger();
        click(f, QStringLiteral("sopt條件設定1"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports.last().pages;
        QCOMPARE(pages.textsOf(0, QStringLiteral("txt代號")), (QStringList{"0001", "0102", "0201"}));
        // The price 1234.5 prints with a thousands separator and its one decimal.
        QCOMPARE(pages.textsOf(0, QStringLiteral("txt單價")).first(), QStringLiteral("1,234.5"));
        QCOMPARE(pages.textOf(0, QStringLiteral("txt筆數")), QStringLiteral("3"));
        QCOMPARE(pages.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("凱斯印刷"));
        // A range without items.
        click(f, QStringLiteral("sopt條件設定2"));
        // Every stored code is below 0300, so a range starting there finds nothing.
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("0300"));
        click(f, QStringLiteral("ssc列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
    }

    void openedFromTheQuotationForm()
    {
        TempDatabase db;
        insertItem(db, QStringLiteral("0001"));
        DialogScript script;
        auto* q = openForm<quotations::QuotationForm>();
        // The last action named 報價 on the second toolbar is used. It must exist and be enabled.
        QAction* key = nullptr;
        for (QAction* a : q->secondToolbar()->actions())
            if (a->objectName() == u"報價")
                key = a;
        QVERIFY(key && key->isEnabled());
        key->trigger();
        // Triggering the action must leave the catalogue form open.
        QVERIFY(FormRegistry::isOpen<QuotationItemForm>());
    }
};

QTEST_MAIN(TestQuotationCatalogue)
#include "tst_quotation_catalogue.moc"
