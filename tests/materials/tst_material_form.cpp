// The material master form: adding (stock "0", cost rounded), the rename carried into the stock and
// purchase lines, the delete guard, a stock movement saved meanwhile at another workstation, a
// reload of a material deleted elsewhere, and the vendor search.
#include "MaterialTesting.h"

#include "materials/Stock.h"
#include "platform/Database.h"
#include "platform/ListGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

using namespace platform;
using namespace mattest;
using materials::MaterialForm;

namespace {

// Reads one column of the material with the given code as text. The column name is pasted into the
// SQL, so it must be a real column of 物料資料, while the code is passed as a bound value and may hold
// a quote such as O'RING1.
QString stored(testing::TempDatabase& db, const QString& code, const QString& column)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM 物料資料 WHERE 物料代號 = ?").arg(column), {code}).toString();
}

} // namespace

// Each test builds its own TempDatabase and DialogScript before opening the form. The dialogs the
// form raises are then read back from the script as "title|text" through lastMessage and
// messageTexts.
class TestMaterialForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls cleanup after every test function and after every data row, so resetProgram
    // runs between them.
    void cleanup() { resetProgram(); }

    // Covers adding materials. On an empty table the form reports that there is no data, and F1
    // shows stock "0" in a locked field. The code is stored upper-cased, the cost is stored
    // rounded to three places, and after a save the form stays in 新增 with the next code proposed.
    void addMaterials()
    {
        testing::TempDatabase db;
        // Vendor V01 exists, so that Enter on the vendor field later has something to find.
        insertRow(db, QStringLiteral("廠商資料"), {{QStringLiteral("廠商代號"), QStringLiteral("V01")},
                                                  {QStringLiteral("廠商簡稱"), QStringLiteral("大同")}});
        // The script is created before the form opens, so the empty-table message raised while
        // opening is recorded in it.
        DialogScript script;
        MaterialForm* f = openForm<MaterialForm>();
        QCOMPARE(f->windowTitle(), QStringLiteral("物料管理系統"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!"));
        press(f, Qt::Key_F1);
        QCOMPARE(text(f, QStringLiteral("txt物料代號")), QString());
        QCOMPARE(text(f, QStringLiteral("txt庫存")), QStringLiteral("0"));
        QVERIFY(isLocked(f->field(QStringLiteral("庫存"))));
        // type writes into the focused widget, which is the code field here. Each Return moves on:
        // code, then name, then 成本, as the check below shows.
        type(QStringLiteral("o'ring1"));
        press(f, Qt::Key_Return);
        type(QStringLiteral("O型環"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt成本"));
        type(QStringLiteral("a1.23456")); // the letter is refused; F8 with the cursor still here
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        // "o'ring1" is saved as "O'RING1", with the quote kept as a plain character. The cost
        // 1.23456 is stored as 1.235, rounded to three decimals.
        QCOMPARE(stored(db, QStringLiteral("O'RING1"), QStringLiteral("成本")), QStringLiteral("1.235"));
        QCOMPARE(stored(db, QStringLiteral("O'RING1"), QStringLiteral("庫存")), QStringLiteral("0"));
        // 安全存量 was never typed, yet it is stored as "0" and not left empty.
        QCOMPARE(stored(db, QStringLiteral("O'RING1"), QStringLiteral("安全存量")), QStringLiteral("0"));
        // Ready for the next one; a vendor code typed without Enter is not kept.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        // After O'RING1 is saved, the form proposes O'RING2, with the trailing number raised by
        // one.
        QCOMPARE(text(f, QStringLiteral("txt物料代號")), QStringLiteral("O'RING2"));
        typeInto(f, QStringLiteral("txt物料名稱"), QStringLiteral("墊片"));
        typeInto(f, QStringLiteral("txt廠商代號"), QStringLiteral("v01"));
        press(f, Qt::Key_F8);
        QCOMPARE(stored(db, QStringLiteral("O'RING2"), QStringLiteral("廠商代號")), QString());
        // Enter fetches the vendor: its code and short name are saved.
        typeInto(f, QStringLiteral("txt物料名稱"), QStringLiteral("膠帶"));
        typeInto(f, QStringLiteral("txt廠商代號"), QStringLiteral("v01"));
        // Return looks up the typed "v01" against V01 in 廠商資料 and fills the short-name label with
        // 大同.
        press(f, Qt::Key_Return);
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl廠商簡稱"))->text(), QStringLiteral("大同"));
        press(f, Qt::Key_F8);
        // The third save takes O'RING3, so the proposed code moved on again after the second save.
        QCOMPARE(stored(db, QStringLiteral("O'RING3"), QStringLiteral("廠商代號")), QStringLiteral("V01"));
        QCOMPARE(stored(db, QStringLiteral("O'RING3"), QStringLiteral("廠商簡稱")), QStringLiteral("大同"));

        // A stored 12.500 and an empty stock show as plain numbers.
        db.exec(QStringLiteral("UPDATE 物料資料 SET 成本 = '12.500', 庫存 = '' WHERE 物料代號 = 'O''RING1'"));
        click(f, QStringLiteral("txt物料代號")); // leaves 新增 through the edit key below
        f->button(QStringLiteral("edit"))->trigger();
        // Ctrl+Home goes to the first material in code order. O'RING1 sorts before O'RING2 and
        // O'RING3.
        press(f, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f->currentCode(), QStringLiteral("O'RING1"));
        // The stored text "12.500" loses its trailing zeros and shows as 12.5, while the empty
        // stock shows as 0.
        QCOMPARE(text(f, QStringLiteral("txt成本")), QStringLiteral("12.5"));
        QCOMPARE(text(f, QStringLiteral("txt庫存")), QStringLiteral("0"));
    }

    // Covers renaming. The stock-out line names the material as "a001" and the purchase line P1
    // carries the older name 舊紙, yet both are rewritten. Lines are matched by code without regard
    // to case, not by their name. The B001 line is never touched.
    void renameCarriesIntoLines()
    {
        testing::TempDatabase db;
        insertMaterial(db, QStringLiteral("A001"), QStringLiteral("紙"));
        insertMaterial(db, QStringLiteral("B001"), QStringLiteral("墨"));
        insertLine(db, QStringLiteral("入庫"), QStringLiteral("1130300001"), QStringLiteral("A001"), QStringLiteral("紙"));
        insertLine(db, QStringLiteral("出庫"), QStringLiteral("1130300001"), QStringLiteral("a001"), QStringLiteral("紙"));
        insertLine(db, QStringLiteral("採購"), QStringLiteral("P1"), QStringLiteral("A001"), QStringLiteral("舊紙"));
        insertLine(db, QStringLiteral("採購"), QStringLiteral("P2"), QStringLiteral("B001"), QStringLiteral("墨"));
        DialogScript script;
        MaterialForm* f = openForm<MaterialForm>();
        // The form opens on the last material in code order, B001.
        QCOMPARE(f->currentCode(), QStringLiteral("B001"));
        press(f, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f->currentCode(), QStringLiteral("A001"));

        // A new name alone reaches every line of the material.
        typeInto(f, QStringLiteral("txt物料名稱"), QStringLiteral("O'RING紙"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        // lines() lists the stock-in, stock-out and purchase tables in that order, each by rowid.
        // The stock-out line, inserted as "a001", now reads A001, so the rename also rewrites the
        // code as stored.
        const QStringList renamed = {"A001|O'RING紙", "A001|O'RING紙", "A001|O'RING紙", "B001|墨"};
        QCOMPARE(lines(db), renamed);

        // Onto an existing code: nothing changes anywhere.
        QTest::mouseClick(f->field(QStringLiteral("物料代號")), Qt::LeftButton);
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定修改物料編號?"));
        // "b001" clashes with B001 regardless of case. The save stops with a critical message, and
        // neither the material nor any line changes. The typed name 新紙 stays in the form.
        typeInto(f, QStringLiteral("txt物料代號"), QStringLiteral("b001"));
        typeInto(f, QStringLiteral("txt物料名稱"), QStringLiteral("新紙"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|物料編號重複!"));
        QCOMPARE(script.messages.last().icon, MsgIcon::Critical);
        QCOMPARE(lines(db), renamed);
        QCOMPARE(stored(db, QStringLiteral("A001"), QStringLiteral("物料名稱")), QStringLiteral("O'RING紙"));
        QCOMPARE(text(f, QStringLiteral("txt物料名稱")), QStringLiteral("新紙"));

        // A free code: the lines follow with code and name; the form shows the first material.
        typeInto(f, QStringLiteral("txt物料代號"), QStringLiteral("C'01"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(lines(db), (QStringList{"C'01|新紙", "C'01|新紙", "C'01|新紙", "B001|墨"}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 物料資料 WHERE 物料代號 = 'A001'")).toInt(), 0);
        QCOMPARE(f->currentCode(), QStringLiteral("B001"));
    }

    // Each row puts one line naming O'RING, written as "o'ring", into one of the line tables. A
    // purchase line alone already blocks the delete, even though the warning speaks of stock
    // movements.
    void deleteGuard_data()
    {
        QTest::addColumn<QString>("usedBy"); // "" when no line names the material
        QTest::newRow("stock-in line") << QStringLiteral("入庫");
        QTest::newRow("stock-out line") << QStringLiteral("出庫");
        QTest::newRow("only a purchase line") << QStringLiteral("採購");
        QTest::newRow("unused") << QString();
    }
    void deleteGuard()
    {
        QFETCH(QString, usedBy);
        testing::TempDatabase db;
        insertMaterial(db, QStringLiteral("M001"), QStringLiteral("紙"));
        insertMaterial(db, QStringLiteral("O'RING"), QStringLiteral("環"));
        // M001 always has a stock-in line. The guard looks only at lines of the material being
        // deleted, so O'RING can still go when nothing names it.
        insertLine(db, QStringLiteral("入庫"), QStringLiteral("1"), QStringLiteral("M001"), QStringLiteral("紙"));
        if (!usedBy.isEmpty())
            insertLine(db, usedBy, QStringLiteral("2"), QStringLiteral("o'ring"), QStringLiteral("環"));
        DialogScript script;
        MaterialForm* f = openForm<MaterialForm>();
        // O'RING sorts after M001, so it is the material the form opens on.
        QCOMPARE(f->currentCode(), QStringLiteral("O'RING"));
        press(f, Qt::Key_F3);
        // The delete question is the second-to-last message, and the outcome is the last one.
        QCOMPARE(testing::messageTexts(script).at(script.messages.size() - 2), QStringLiteral("刪除詢問|確定要刪除此筆資料?"));
        if (!usedBy.isEmpty()) {
            QCOMPARE(lastMessage(script), QStringLiteral("警告|此筆物料資料有出、入庫資料, 故無法刪除資料!"));
            QCOMPARE(script.messages.last().icon, MsgIcon::Exclamation);
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 物料資料")).toInt(), 2);
            QCOMPARE(f->currentCode(), QStringLiteral("O'RING"));
            return;
        }
        QCOMPARE(lastMessage(script), QStringLiteral("資料刪除|資料刪除完畢!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 物料資料")).toInt(), 1);
        // After the delete the form moves to M001, the only material left.
        QCOMPARE(f->currentCode(), QStringLiteral("M001"));
    }

    // Another workstation moves the stock while the name is edited here: the save keeps the movement.
    void stockMovedMeanwhile()
    {
        testing::TempDatabase db;
        // M001 starts with a stock of 10, shown in the locked stock field.
        insertMaterial(db, QStringLiteral("M001"), QStringLiteral("紙"), {{QStringLiteral("庫存"), QStringLiteral("10")}});
        DialogScript script;
        MaterialForm* f = openForm<MaterialForm>();
        QCOMPARE(text(f, QStringLiteral("txt庫存")), QStringLiteral("10"));
        QVERIFY(isLocked(f->field(QStringLiteral("庫存"))));
        typeInto(f, QStringLiteral("txt物料名稱"), QStringLiteral("銅版紙"));
        {
            // A second Connection moves M001's stock by 5 and commits before the save here, while
            // the form still shows 10.
            Connection other;
            Transaction t(other);
            QVERIFY(materials::MoveStock(other, QStringLiteral("M001"), Decimal(5), 1));
            t.commit();
        }
        // Only the messages raised by this save are compared: the update question, then its
        // confirmation.
        const int before = script.messages.size();
        press(f, Qt::Key_F8);
        QCOMPARE(testing::messageTexts(script).mid(before),
                 (QStringList{"詢問|確定更新此筆資料?", "資料更新|資料更新完畢!"}));
        QCOMPARE(stored(db, QStringLiteral("M001"), QStringLiteral("物料名稱")), QStringLiteral("銅版紙"));
        // 15 = 10 + 5. Saving the name did not write back the 10 the form was showing.
        QCOMPARE(stored(db, QStringLiteral("M001"), QStringLiteral("庫存")), QStringLiteral("15"));
    }

    // A reload of a material deleted at another workstation reports it and locks the fields.
    void reloadOfDeletedMaterial()
    {
        // Covers a deleted record. M002 is removed by plain SQL while the form shows it. The
        // reload first asks, then reports that no data could be shown for the code, and leaves the
        // name field locked.
        testing::TempDatabase db;
        insertMaterial(db, QStringLiteral("M001"), QStringLiteral("紙"));
        insertMaterial(db, QStringLiteral("M002"), QStringLiteral("墨"));
        DialogScript script;
        MaterialForm* f = openForm<MaterialForm>();
        QCOMPARE(f->currentCode(), QStringLiteral("M002"));
        // The form still shows M002 after this delete, because nothing tells it.
        db.exec(QStringLiteral("DELETE FROM 物料資料 WHERE 物料代號 = 'M002'"));
        f->button(QStringLiteral("reload"))->trigger();
        QCOMPARE(testing::messageTexts(script).mid(script.messages.size() - 2),
                 (QStringList{"還原詢問|確定要還原此筆資料?", "錯誤|依物料代號顯示資料發生錯誤!"}));
        QVERIFY(isLocked(f->field(QStringLiteral("物料名稱"))));
    }

    // Criterion 2 matches a fragment against the vendor short name or vendor code, ignoring case.
    // "大同" finds A001 and C001, whose short name 大同二廠 contains it. "v02" finds V02. "o'b" finds
    // O'Brien with the quote taken literally. Criterion 0 with "0" matches all three codes, and
    // "X" matches nothing.
    void searchByVendor_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("vendor short name") << 2 << QStringLiteral("大同") << QStringList{"A001", "C001"};
        QTest::newRow("vendor code") << 2 << QStringLiteral("v02") << QStringList{"B001"};
        QTest::newRow("quote in a short name") << 2 << QStringLiteral("o'b") << QStringList{"B001"};
        QTest::newRow("code") << 0 << QStringLiteral("0") << QStringList{"A001", "B001", "C001"};
        QTest::newRow("name with a quote") << 1 << QStringLiteral("o'r") << QStringList{"C001"};
        QTest::newRow("nothing") << 1 << QStringLiteral("X") << QStringList{};
    }
    void searchByVendor()
    {
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        testing::TempDatabase db;
        insertMaterial(db, QStringLiteral("A001"), QStringLiteral("紙"),
                       {{QStringLiteral("廠商代號"), QStringLiteral("V01")}, {QStringLiteral("廠商簡稱"), QStringLiteral("大同")}});
        insertMaterial(db, QStringLiteral("B001"), QStringLiteral("墨"),
                       {{QStringLiteral("廠商代號"), QStringLiteral("V02")}, {QStringLiteral("廠商簡稱"), QStringLiteral("O'Brien")}});
        insertMaterial(db, QStringLiteral("C001"), QStringLiteral("O'RING"),
                       {{QStringLiteral("廠商代號"), QStringLiteral("V03")}, {QStringLiteral("廠商簡稱"), QStringLiteral("大同二廠")}});
        DialogScript script;
        MaterialForm* f = openForm<MaterialForm>();
        press(f, Qt::Key_F2);
        // F2 first lists all three materials, and the count shows in status panel 2.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("3"));
        click(f, QStringLiteral("scmd查詢條件"));
        // The criterion number picks the radio button sopt查詢條件0, 1 or 2.
        click(f, QStringLiteral("sopt查詢條件%1").arg(criterion));
        type(typed);
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(f->statusPanel(2)->text(), QString::number(listed.size()));
        QStringList codes;
        // Row 0 of the result grid is the header, so the found rows start at 1, and column 7 holds
        // the material code.
        for (int r = 1; r <= listed.size(); ++r)
            codes << f->resultGrid()->text(r, 7);
        QCOMPARE(codes, listed);
        // An empty result raises no dialog either; only the count shows 0.
        QVERIFY(script.messages.isEmpty());
    }
};

QTEST_MAIN(TestMaterialForm)
#include "tst_material_form.moc"
