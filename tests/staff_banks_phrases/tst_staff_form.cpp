// The staff master form: the five date checks, the save carried into the purchase orders that name
// the staff member (requester and buyer), the delete refused while an order names them, and the
// search panel.
#include "SbpTesting.h"

#include "platform/ListGrid.h"
#include "staff_banks_phrases/StaffForm.h"

#include <QFrame>

using namespace platform;
using namespace sbptest;
using staff_banks_phrases::StaffForm;

namespace {

// Delegates to insertCoded with the staff table and its code and name columns; more adds other
// columns such as 電話1 or 出生日期.
void insertStaff(testing::TempDatabase& db, const QString& code, const QString& name, const QVariantMap& more = {})
{
    insertCoded(db, QStringLiteral("業務資料"), QStringLiteral("業務員代號"), code, QStringLiteral("業務員名稱"), name, more);
}

// Each order names its requester and buyer both by code and by the name "舊" plus that code, so a
// test can see which names a staff save rewrote; an empty code leaves the name as "舊" alone.
void insertPurchase(testing::TempDatabase& db, const QString& number, const QString& requester, const QString& buyer)
{
    insertRow(db, QStringLiteral("採購資料"),
              {{QStringLiteral("採購單號"), number},
               {QStringLiteral("申購人員代號"), requester},
               {QStringLiteral("申購人員"), QStringLiteral("舊") + requester},
               {QStringLiteral("採購人員代號"), buyer},
               {QStringLiteral("採購人員"), QStringLiteral("舊") + buyer}});
}

// "number|requester code|requester|buyer code|buyer" of every purchase order, by number.
QStringList purchases(testing::TempDatabase& db)
{
    // rows.text takes the column before the row. The five columns are joined with '|', so an empty
    // column shows as two adjacent bars, e.g. "P2|S001|甲'新||舊".
    const Rows rows = db.select(QStringLiteral("SELECT 採購單號, 申購人員代號, 申購人員, 採購人員代號, 採購人員 FROM 採購資料 ORDER BY 採購單號"));
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << rows.text(c, r);
        out << cells.join(u'|');
    }
    return out;
}

// The names are listed in the form's tab order, and index i of kDates pairs with dates[i] in each
// dateChecks_data row.
const QStringList kDates = {QStringLiteral("到職日期"), QStringLiteral("出生日期"), QStringLiteral("離職日期"),
                            QStringLiteral("加保日期"), QStringLiteral("退保日期")};

} // namespace

class TestStaffForm : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    // Dates in the tab order 到職, 出生, 離職, 加保, 退保; they are checked 出生 first.
    void dateChecks_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("reported"); // "" when the save succeeds
        // Dates are entered as seven digits; 0940230 is day 30 of month 02. A five-digit value is
        // refused, while a six-digit one is padded with a leading zero, so 940315 is saved as
        // 0940315. When two dates are wrong, the earlier one in check order is reported: 出生 before
        // 到職, and 加保 before 退保. 29 February passes in 1010229 but fails in 0940229, so the year
        // decides it.
        QTest::newRow("birth") << QStringList{"", "0940230", "", "", ""} << QStringLiteral("出生日期");
        QTest::newRow("joined 30 February") << QStringList{"0940230", "", "", "", ""} << QStringLiteral("到職日期");
        QTest::newRow("left, five digits") << QStringList{"", "", "94031", "", ""} << QStringLiteral("離職日期");
        QTest::newRow("insured, month 13") << QStringList{"", "", "", "0941301", ""} << QStringLiteral("加保日期");
        QTest::newRow("withdrawn, 31 April") << QStringList{"", "", "", "", "0940431"} << QStringLiteral("退保日期");
        QTest::newRow("joined and birth wrong") << QStringList{"0940230", "1", "", "", ""} << QStringLiteral("出生日期");
        QTest::newRow("withdrawn and insured wrong") << QStringList{"", "", "", "0940229", "09"} << QStringLiteral("加保日期");
        QTest::newRow("all valid, six digits padded") << QStringList{"940315", "0650101", "", "1010229", "991231"} << QString();
    }
    // With an empty table, F1 proposes no code, and letters typed into the code box become
    // capitals, so s01 shows as S01.
    void dateChecks()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, reported);
        testing::TempDatabase db;
        DialogScript script;
        StaffForm* f = openForm<StaffForm>();
        QCOMPARE(f->windowTitle(), QStringLiteral("員工管理系統"));
        press(f, Qt::Key_F1);
        QCOMPARE(text(f, QStringLiteral("txt業務員代號")), QString());
        type(QStringLiteral("s01"));
        QCOMPARE(text(f, QStringLiteral("txt業務員代號")), QStringLiteral("S01"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt業務員名稱"));
        type(QStringLiteral("王小明"));
        press(f, Qt::Key_Return);
        // Enter walks the dates in the tab order; letters cannot be typed into them.
        for (int i = 0; i < kDates.size(); ++i) {
            if (i == 1) {
                QCOMPARE(focused()->objectName(), QStringLiteral("txt身份證字號"));
                type(QStringLiteral("a123"));
                press(f, Qt::Key_Return);
            } else if (i == 3) {
                for (int j = 0; j < 4; ++j) // 聯絡人, 電話1, 電話2, 行動電話
                    press(f, Qt::Key_Return);
            }
            QCOMPARE(focused()->objectName(), QStringLiteral("txt") + kDates[i]);
            // A leading x is typed into each date box; since the x cannot go in, the box holds
            // just the digits from the row.
            type(QStringLiteral("x") + dates[i]);
            press(f, Qt::Key_Return);
        }
        QCOMPARE(text(f, QStringLiteral("txt身份證字號")), QStringLiteral("A123"));
        const int before = script.messages.size();
        press(f, Qt::Key_F8);
        if (!reported.isEmpty()) {
            // A refused save raises one message with the exclamation icon and puts the focus in
            // the reported box with its whole text selected. It writes no row, and the form stays
            // in 新增 mode.
            QCOMPARE(script.messages.size(), before + 1);
            QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「%1」日期輸入錯誤!").arg(reported));
            QCOMPARE(script.messages.last().icon, MsgIcon::Exclamation);
            auto* box = testing::child<QLineEdit>(f, QStringLiteral("txt") + reported);
            QCOMPARE(focused(), box);
            QCOMPARE(box->selectedText(), box->text());
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 業務資料")).toInt(), 0);
            QCOMPARE(f->formMode(), QStringLiteral("新增"));
            return;
        }
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        const Rows rows = db.select(QStringLiteral("SELECT * FROM 業務資料"));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(QStringLiteral("到職日期"), 0), QStringLiteral("0940315"));
        QCOMPARE(rows.text(QStringLiteral("退保日期"), 0), QStringLiteral("0991231"));
        QCOMPARE(rows.text(QStringLiteral("身份證字號"), 0), QStringLiteral("A123"));
        // An empty 離職日期 is not stored as NULL.
        QVERIFY(!rows.value(QStringLiteral("離職日期"), 0).isNull());
        // Ready for the next staff member with the next code.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        // After a save the form proposes the next code, so S01 gives S02.
        QCOMPARE(text(f, QStringLiteral("txt業務員代號")), QStringLiteral("S02"));
    }

    void saveCarriesIntoPurchaseOrders()
    {
        testing::TempDatabase db;
        insertStaff(db, QStringLiteral("S001"), QStringLiteral("甲"));
        insertStaff(db, QStringLiteral("S002"), QStringLiteral("乙"));
        insertPurchase(db, QStringLiteral("P1"), QStringLiteral("S001"), QStringLiteral("S002"));
        insertPurchase(db, QStringLiteral("P2"), QStringLiteral("S001"), QString());
        insertPurchase(db, QStringLiteral("P3"), QStringLiteral("S002"), QStringLiteral("S001"));
        DialogScript script;
        StaffForm* f = openForm<StaffForm>();
        // Ctrl+Home moves to the first record, S001.
        press(f, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f->currentCode(), QStringLiteral("S001"));

        // Only the name changes: both pairs follow on the orders that name S001, codes unchanged.
        typeInto(f, QStringLiteral("txt業務員名稱"), QStringLiteral("甲'新"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(purchases(db), (QStringList{QStringLiteral("P1|S001|甲'新|S002|舊S002"), QStringLiteral("P2|S001|甲'新||舊"),
                                             QStringLiteral("P3|S002|舊S002|S001|甲'新")}));
        QCOMPARE(f->currentCode(), QStringLiteral("S001"));

        // A new code that another staff member has: nothing changes anywhere.
        auto* code = testing::child<QLineEdit>(f, QStringLiteral("txt業務員代號"));
        QTest::mouseClick(code, Qt::LeftButton);
        // Clicking the shown record's code box first asks 確定修改業務員代號?.
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定修改業務員代號?"));
        // s002 collides with S002 despite the case. The name 丙 typed in the same attempt is
        // refused along with it, so S001 still carries 甲'新.
        typeInto(f, QStringLiteral("txt業務員代號"), QStringLiteral("s002"));
        typeInto(f, QStringLiteral("txt業務員名稱"), QStringLiteral("丙"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|業務員代號重複!"));
        QCOMPARE(purchases(db).first(), QStringLiteral("P1|S001|甲'新|S002|舊S002"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 業務員名稱 FROM 業務資料 WHERE 業務員代號 = 'S001'")).toString(),
                 QStringLiteral("甲'新"));

        // A free code: the orders carry the new code and name; the form shows the first code.
        typeInto(f, QStringLiteral("txt業務員代號"), QStringLiteral("S009"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        // Code and name move together into every order that named S001. The old code row is gone,
        // the form shows S002 (the first code), and the code box is locked again.
        QCOMPARE(purchases(db), (QStringList{QStringLiteral("P1|S009|丙|S002|舊S002"), QStringLiteral("P2|S009|丙||舊"),
                                             QStringLiteral("P3|S002|舊S002|S009|丙")}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 業務資料 WHERE 業務員代號 = 'S001'")).toInt(), 0);
        QCOMPARE(f->currentCode(), QStringLiteral("S002"));
        QVERIFY(isLocked(code) && !f->codeUnlocked());
    }

    // P1 names S002 as requester, as buyer only, or not at all. The form opens on S002, the
    // highest code, so that is the record F3 tries to delete.
    void deleteGuard_data()
    {
        QTest::addColumn<QString>("requester");
        QTest::addColumn<QString>("buyer");
        QTest::addColumn<bool>("refused");
        QTest::newRow("requester") << QStringLiteral("S002") << QString() << true;
        QTest::newRow("buyer only") << QStringLiteral("S001") << QStringLiteral("S002") << true;
        QTest::newRow("not named") << QStringLiteral("S001") << QStringLiteral("S001") << false;
    }
    void deleteGuard()
    {
        QFETCH(QString, requester);
        QFETCH(QString, buyer);
        QFETCH(bool, refused);
        testing::TempDatabase db;
        insertStaff(db, QStringLiteral("S001"), QStringLiteral("甲"));
        insertStaff(db, QStringLiteral("S002"), QStringLiteral("乙"));
        insertPurchase(db, QStringLiteral("P1"), requester, buyer);
        DialogScript script;
        StaffForm* f = openForm<StaffForm>();
        QCOMPARE(f->currentCode(), QStringLiteral("S002"));
        press(f, Qt::Key_F3);
        // The confirmation question comes first, and the refusal or the deleted notice is the last
        // message.
        QCOMPARE(testing::messageTexts(script).first(), QStringLiteral("刪除詢問|確定要刪除此筆資料?"));
        if (refused) {
            QCOMPARE(lastMessage(script),
                     QStringLiteral("刪除錯誤|因為此筆業務資料包含相關其它資料紀錄, 故無法刪除紀錄!"));
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 業務資料")).toInt(), 2);
            QCOMPARE(f->currentCode(), QStringLiteral("S002"));
            return;
        }
        QCOMPARE(lastMessage(script), QStringLiteral("資料刪除|資料刪除完畢!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 業務資料")).toInt(), 1);
        // After the delete, the form moves to the remaining S001 and shows its name.
        QCOMPARE(f->currentCode(), QStringLiteral("S001"));
        QCOMPARE(text(f, QStringLiteral("txt業務員名稱")), QStringLiteral("甲"));
    }

    void searchPanel()
    {
        testing::TempDatabase db;
        insertStaff(db, QStringLiteral("S002"), QStringLiteral("乙"), {{QStringLiteral("電話1"), QStringLiteral("02-2345")}});
        insertStaff(db, QStringLiteral("S001"), QStringLiteral("甲"),
                    {{QStringLiteral("電話2"), QStringLiteral("02-9999")}, {QStringLiteral("出生日期"), QStringLiteral("0650101")}});
        insertStaff(db, QStringLiteral("ABC"), QStringLiteral("丙"));
        DialogScript script;
        StaffForm* f = openForm<StaffForm>();
        press(f, Qt::Key_F2);
        auto* grid = testing::child<ListGrid>(f, QStringLiteral("MSHFlexGrid1"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("3"));
        QCOMPARE(grid->text(0, 0), QStringLiteral("員工代號"));
        QCOMPARE(grid->text(0, 6), QStringLiteral("H業務員代號"));
        // The list is in code order: ABC in row 1, then S001, whose 出生日期 fills column 5 of row 2.
        QCOMPARE(grid->text(1, 0), QStringLiteral("ABC"));
        QCOMPARE(grid->text(2, 5), QStringLiteral("0650101"));
        QVERIFY(testing::child<QFrame>(f, QStringLiteral("span查詢條件")));

        // Criterion 2 searches the first phone only; choosing it puts the focus into the box.
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件2"));
        auto* box = testing::child<QLineEdit>(f, QStringLiteral("txt查詢內容0"));
        QCOMPARE(focused(), box);
        // The criterion 2 box accepts at most 19 characters and is labelled 電話(一):.
        QCOMPARE(box->maxLength(), 19);
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl查詢名稱0"))->text(), QStringLiteral("電話(一):"));
        type(QStringLiteral("02"));
        click(f, QStringLiteral("scmd確定"));
        // Only S002 has 02 in 電話1. S001's 02-9999 sits in 電話2, which is not searched, so one row
        // is found, with its code in column 6.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
        QCOMPARE(grid->text(1, 6), QStringLiteral("S002"));

        // Criterion 0: typed letters become capitals.
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件0"));
        type(QStringLiteral("abc"));
        QCOMPARE(box->text(), QStringLiteral("ABC"));
        click(f, QStringLiteral("scmd確定"));
        // 看此資料 opens the found record in 修改 mode, here ABC with the name 丙.
        click(f, QStringLiteral("scmd看此資料"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(text(f, QStringLiteral("txt業務員名稱")), QStringLiteral("丙"));
        QVERIFY(script.messages.isEmpty());
    }
};

QTEST_MAIN(TestStaffForm)
#include "tst_staff_form.moc"
