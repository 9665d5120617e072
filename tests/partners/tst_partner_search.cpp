// The search panel and the quick find of the customer and vendor forms, and the back buttons of
// the search and print panels.
#include "PartnerTesting.h"

#include "platform/Dialogs.h"
#include "platform/ListGrid.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>

using namespace platform;
using namespace partnertest;
using partners::PartnerForm;

namespace {

// Ten customers C01 .. C10; three of them have 華 in the short name, C04 and C07 share a phone.
void tenCustomers(testing::TempDatabase& db)
{
    const QStringList names = {QStringLiteral("甲"),   QStringLiteral("大華"), QStringLiteral("乙"),   QStringLiteral("丙"),
                               QStringLiteral("中華"), QStringLiteral("丁"),   QStringLiteral("戊"),   QStringLiteral("華南"),
                               QStringLiteral("己"),   QStringLiteral("ABC")};
    for (int i = 0; i < names.size(); ++i) {
        const QString phone = i == 3 || i == 6 ? QStringLiteral("02-1234") : QStringLiteral("03-%1").arg(i);
        insertPartner(db, PartnerKind::Customer, QStringLiteral("C%1").arg(i + 1, 2, 10, QChar(u'0')), names[i],
                      {{QStringLiteral("電話1"), phone}});
    }
}

// Opens the criteria pop-up, types the criterion and confirms.
void search(QWidget* form, const QString& criterion)
{
    click(form, QStringLiteral("scmd查詢條件"));
    typeInto(form, QStringLiteral("txt查詢內容0"), criterion);
    click(form, QStringLiteral("scmd確定"));
}

} // namespace

class TestPartnerSearch : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void searchAndPick()
    {
        testing::TempDatabase db;
        tenCustomers(db);
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        ListGrid* grid = f->resultGrid();
        press(f, Qt::Key_F2);
        // The first entry lists every customer under the short-name criterion, sorted by code.
        QCOMPARE(f->formMode(), QStringLiteral("查詢"));
        QVERIFY(f->searchPanel()->isVisible() && !f->dataPanel()->isVisible());
        QCOMPARE(f->statusPanel(1)->text(), QStringLiteral("查詢筆數"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("10"));
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl查詢名稱0"))->text(), QStringLiteral("客戶簡稱:"));
        QCOMPARE(grid->text(0, 3), QStringLiteral("聯絡電話"));
        QCOMPARE(grid->text(1, 0), QStringLiteral("C01"));
        QCOMPARE(grid->colWidth(7), 0);
        QVERIFY(!enabled(f, QStringLiteral("save")) && !enabled(f, QStringLiteral("first")));

        // The row chosen is kept, cut back to the last row of a shorter result.
        grid->setRow(5);
        search(f, QStringLiteral("華"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("3"));
        QCOMPARE(grid->row(), 3);
        QCOMPARE(focused(), static_cast<QWidget*>(grid));
        search(f, QString());
        QCOMPARE(grid->rowCount(), 11);
        QCOMPARE(grid->row(), 3);
        grid->setRow(5);
        search(f, QString());
        QCOMPARE(grid->row(), 5);
        search(f, QStringLiteral("華"));
        QCOMPARE(grid->text(grid->row(), 1), QStringLiteral("華南"));

        // Enter on a row shows it for editing.
        press(f, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("C08"));
        QCOMPARE(text(f, QStringLiteral("txt客戶簡稱")), QStringLiteral("華南"));
        QVERIFY(enabled(f, QStringLiteral("del")));

        // The criterion typed and cancelled is dropped: the next entry restores the last search.
        press(f, Qt::Key_F2);
        QCOMPARE(text(f, QStringLiteral("txt查詢內容0")), QStringLiteral("華"));
        click(f, QStringLiteral("scmd查詢條件"));
        QVERIFY(testing::child<QFrame>(f, QStringLiteral("frame查詢條件"))->isVisible());
        QVERIFY(!testing::child<QPushButton>(f, QStringLiteral("scmd看此資料"))->isEnabled());
        // The short name's criterion holds 20 bytes: ten double-byte characters.
        typeInto(f, QStringLiteral("txt查詢內容0"), QString(11, u'華'));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容0")), QString(10, u'華'));
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("abc"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容0")), QStringLiteral("ABC"));
        click(f, QStringLiteral("scmd取消"));
        QVERIFY(testing::child<QPushButton>(f, QStringLiteral("scmd看此資料"))->isEnabled());
        click(f, QStringLiteral("scmd看此資料"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        press(f, Qt::Key_F2);
        QCOMPARE(text(f, QStringLiteral("txt查詢內容0")), QStringLiteral("華"));

        // Another criterion; a search without result.
        click(f, QStringLiteral("scmd查詢條件"));
        QTest::mouseClick(testing::child<QRadioButton>(f, QStringLiteral("sopt查詢條件2")), Qt::LeftButton);
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl查詢名稱0"))->text(), QStringLiteral("聯絡電話:"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容0")), QString());
        QCOMPARE(focused()->objectName(), QStringLiteral("txt查詢內容0"));
        type(QStringLiteral("99-"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("0"));
        QVERIFY(!testing::child<QPushButton>(f, QStringLiteral("scmd看此資料"))->isEnabled());
        press(f, Qt::Key_Return);
        QTest::mouseClick(grid->viewport(), Qt::RightButton);
        QCOMPARE(f->formMode(), QStringLiteral("查詢"));

        // After an add, the next entry starts again from the short name with an empty box.
        press(f, Qt::Key_F1);
        press(f, Qt::Key_F2);
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl查詢名稱0"))->text(), QStringLiteral("客戶簡稱:"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("10"));
        QVERIFY(script.messages.isEmpty());
    }

    void quickFind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");     // code shown for editing; "" when the search opens
        QTest::addColumn<int>("criterion");     // the search panel's criterion
        QTest::addColumn<QString>("criterionText");
        QTest::addColumn<int>("count");
        QTest::newRow("exact short name") << QStringLiteral("中華") << QString() << QStringLiteral("C05") << 0 << QString() << 0;
        QTest::newRow("contained short name") << QStringLiteral("華") << QString() << QString() << 1 << QStringLiteral("華") << 3;
        QTest::newRow("both, no exact pair") << QStringLiteral("華") << QStringLiteral("02-1234") << QString() << 1
                                             << QStringLiteral("華") << 3;
        QTest::newRow("shared phone: the first") << QString() << QStringLiteral("02-1234") << QStringLiteral("C04") << 0
                                                 << QString() << 0;
        QTest::newRow("part of a phone") << QString() << QStringLiteral("03-") << QString() << 2 << QStringLiteral("03-") << 8;
    }
    void quickFind()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, shown);
        QFETCH(int, criterion);
        QFETCH(QString, criterionText);
        QFETCH(int, count);
        testing::TempDatabase db;
        tenCustomers(db);
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt客戶簡稱"), QStringLiteral("未存"));
        typeInto(f, QStringLiteral("txt電話"), phone);
        typeInto(f, QStringLiteral("txt簡稱"), name);
        press(f, Qt::Key_Return);
        QVERIFY(script.messages.isEmpty());
        if (!shown.isEmpty()) {
            QCOMPARE(f->formMode(), QStringLiteral("修改"));
            QCOMPARE(f->currentCode(), shown);
            return;
        }
        QCOMPARE(f->formMode(), QStringLiteral("查詢"));
        QCOMPARE(f->chosenCriterion(), criterion);
        QCOMPARE(text(f, QStringLiteral("txt查詢內容0")), criterionText);
        QCOMPARE(f->statusPanel(2)->text(), QString::number(count));
        // Back to the new record as it was left.
        click(f, QStringLiteral("scmd回前畫面_查詢"));
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt客戶簡稱")), QStringLiteral("未存"));
        QVERIFY(enabled(f, QStringLiteral("save")) && !enabled(f, QStringLiteral("del")));
    }

    void quickFindNeedsText()
    {
        testing::TempDatabase db;
        tenCustomers(db);
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Vendor); // no vendor yet: the fields are locked
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        // The quick-find box holds 20 bytes: ten double-byte characters.
        typeInto(f, QStringLiteral("txt簡稱"), QString(11, u'華'));
        QCOMPARE(text(f, QStringLiteral("txt簡稱")), QString(10, u'華'));
        typeInto(f, QStringLiteral("txt簡稱"), QStringLiteral("   "));
        QCOMPARE(text(f, QStringLiteral("txt簡稱")), QStringLiteral("   "));
        click(f, QStringLiteral("scmd簡稱查詢"));
        QCOMPARE(testing::messageTexts(script),
                 (QStringList{QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"), QStringLiteral("訊息|請輸入欲查詢資料!")}));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
    }

    // Searching again for the rows the list already shows (entering the panel again, or the same
    // criterion confirmed again) leaves the list's rows as they are instead of binding them afresh,
    // with the same row, count and focus as before.
    void theSameRowsAreNotBoundAgain()
    {
        testing::TempDatabase db;
        tenCustomers(db);
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        ListGrid* grid = f->resultGrid();
        press(f, Qt::Key_F2);
        search(f, QStringLiteral("華"));
        grid->setRow(2);
        QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
        search(f, QStringLiteral("華"));
        press(f, Qt::Key_Return);
        QCOMPARE(f->currentCode(), QStringLiteral("C05"));
        press(f, Qt::Key_F2);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(grid->row(), 2);
        QCOMPARE(grid->text(2, 1), QStringLiteral("中華"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("3"));
        QCOMPARE(focused(), static_cast<QWidget*>(grid));
        // Other rows are bound.
        search(f, QStringLiteral("中"));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->row(), 1);
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
        QVERIFY(script.messages.isEmpty());
    }

    void backButtonsSwapPanels()
    {
        testing::TempDatabase db;
        tenCustomers(db);
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        typeInto(f, QStringLiteral("txt聯絡人"), QStringLiteral("王"));
        QWidget* contact = focused();
        press(f, Qt::Key_F2);
        click(f, QStringLiteral("scmd回前畫面_查詢"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(focused(), contact);
        QCOMPARE(text(f, QStringLiteral("txt聯絡人")), QStringLiteral("王"));
        for (const QString& key : core::DataEntryForm::recordButtonKeys())
            QVERIFY(enabled(f, key));
        // Search, then print through the toolbar: the back buttons swap the two panels.
        press(f, Qt::Key_F2);
        QTest::mouseClick(testing::child<QToolButton>(f, QStringLiteral("print")), Qt::LeftButton);
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        click(f, QStringLiteral("ssc回前畫面_列印"));
        QCOMPARE(f->formMode(), QStringLiteral("查詢"));
        QVERIFY(f->searchPanel()->isVisible());
        click(f, QStringLiteral("scmd回前畫面_查詢"));
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        QVERIFY(f->printPanel()->isVisible());
        click(f, QStringLiteral("ssc回前畫面_列印"));
        QCOMPARE(f->formMode(), QStringLiteral("查詢"));
        QVERIFY(script.messages.isEmpty());
    }
};

QTEST_MAIN(TestPartnerSearch)
#include "tst_partner_search.moc"
