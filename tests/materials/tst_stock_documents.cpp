// The stock-in and stock-out forms: documents saved, edited and deleted with the stock of their
// materials moved in the same transaction (stored lines undone, also when another workstation
// changed or deleted the document after it was shown), numbers drawn at saving, the lines grid,
// the search, and the detail and summary lists over the views the upgrade brings.
#include "MaterialTesting.h"

#include "lookups/LookupDialog.h"
#include "materials/StockDocumentForm.h"
#include "platform/Clock.h"
#include "platform/ListGrid.h"
#include "platform/Schema.h"
#include "platform/SpreadGrid.h"
#include "platform/report/PageModel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace platform;
using namespace mattest;
using materials::StockDocumentForm;

namespace {

const QDate kToday(2026, 3, 15); // ROC 115/03/15

StockDocumentForm* openStock(bool out)
{
    if (out)
        return openForm<materials::StockOutForm>();
    return openForm<materials::StockInForm>();
}

QString stockOf(testing::TempDatabase& db, const QString& code)
{
    return db.scalar(QStringLiteral("SELECT 庫存 FROM 物料資料 WHERE 物料代號 = ?"), {code}).toString();
}

void materialsFixture(testing::TempDatabase& db)
{
    insertMaterial(db, QStringLiteral("A001"), QStringLiteral("紙"),
                   {{QStringLiteral("單位"), QStringLiteral("張")}, {QStringLiteral("庫存"), QStringLiteral("10")}});
    insertMaterial(db, QStringLiteral("B001"), QStringLiteral("墨"),
                   {{QStringLiteral("單位"), QStringLiteral("罐")}, {QStringLiteral("庫存"), QStringLiteral("0")}});
    insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷有限公司")}});
}

// A stored document as a save leaves it (the stock is set by the test).
void insertDocument(testing::TempDatabase& db, const QString& word, const QString& number, const QString& date,
                    const QList<QPair<QString, QString>>& lines)
{
    insertRow(db, QStringLiteral("物料%1資料").arg(word), {{word + QStringLiteral("單號"), number}, {word + QStringLiteral("日期"), date}});
    for (int i = 0; i < lines.size(); ++i)
        insertRow(db, QStringLiteral("物料%1明細").arg(word),
                  {{word + QStringLiteral("單號"), number}, {QStringLiteral("序"), i + 1},
                   {QStringLiteral("物料代號"), lines[i].first}, {QStringLiteral("物料名稱"), lines[i].first},
                   {QStringLiteral("數量"), lines[i].second}});
}

// Types into a cell of the lines grid and ends the edit with Enter.
void typeCell(StockDocumentForm* f, int row, int col, const QString& text)
{
    testing::showAsMenuDoes(f); // back from a lookup window: offscreen nothing gives the activation back
    SpreadGrid* g = f->lines();
    g->setFocus();
    g->setActiveCell(row, col);
    type(text);
    press(f, Qt::Key_Return);
}

QStringList gridRow(StockDocumentForm* f, int row)
{
    QStringList out;
    for (int c = 1; c <= 4; ++c)
        out << f->lines()->text(row, c);
    return out;
}

QStringList printed(const PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

} // namespace

class TestStockDocuments : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    // A new document of 5, edited to 3: the stock ends 3 in (or out) of the start; the same words
    // and the opposite sign for the stock-out form.
    void saveAndEdit_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QString>("afterNew");
        QTest::addColumn<QString>("afterEdit");
        QTest::newRow("stock-in") << false << "15" << "13";
        QTest::newRow("stock-out") << true << "5" << "7";
    }
    void saveAndEdit()
    {
        QFETCH(bool, out);
        QFETCH(QString, afterNew);
        QFETCH(QString, afterEdit);
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        DialogScript script;
        StockDocumentForm* f = openStock(out);
        const QString word = out ? QStringLiteral("出庫") : QStringLiteral("入庫");
        QCOMPARE(f->windowTitle(), QStringLiteral("物料%1作業").arg(word));
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt") + word + QStringLiteral("單號")), QString());
        QCOMPARE(focused()->objectName(), QStringLiteral("txt") + word + QStringLiteral("日期"));
        QCOMPARE(text(f, QStringLiteral("txt") + word + QStringLiteral("日期")), QStringLiteral("1150315"));

        typeCell(f, 1, 1, QStringLiteral("a001"));
        QCOMPARE(gridRow(f, 1), (QStringList{"A001", "紙", "", "張"}));
        typeCell(f, 1, 3, QStringLiteral("5"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(stockOf(db, QStringLiteral("A001")), afterNew);
        // The document just saved is shown, in 修改.
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("115030001"));
        QCOMPARE(gridRow(f, 1), (QStringList{"A001", "紙", "5", "張"}));

        typeCell(f, 1, 3, QStringLiteral("3"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(stockOf(db, QStringLiteral("A001")), afterEdit);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 數量 || '/' || 序 FROM 物料%1明細").arg(word)).toString(), QStringLiteral("3/1"));
    }

    // Workstation B changed the line from 5 to 7 after A showed it: A's save undoes the stored 7.
    void editUndoesTheStoredLines()
    {
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115030001"), QStringLiteral("1150301"),
                       {{QStringLiteral("A001"), QStringLiteral("5")}});
        db.exec(QStringLiteral("UPDATE 物料資料 SET 庫存 = '15' WHERE 物料代號 = 'A001'"));
        DialogScript script;
        StockDocumentForm* f = openStock(false);
        f->button(QStringLiteral("edit"))->trigger();
        QCOMPARE(gridRow(f, 1).at(2), QStringLiteral("5"));
        // B's save: 5 undone, 7 applied.
        db.exec(QStringLiteral("UPDATE 物料入庫明細 SET 數量 = '7'"));
        db.exec(QStringLiteral("UPDATE 物料資料 SET 庫存 = '17' WHERE 物料代號 = 'A001'"));
        typeCell(f, 1, 3, QStringLiteral("3"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(stockOf(db, QStringLiteral("A001")), QStringLiteral("13")); // 17 - 7 + 3
    }

    // Deleted on B, then on A: not found, and the stock stays. A delete undoes the stored lines.
    void deleteUndoesTheStoredLines()
    {
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        insertDocument(db, QStringLiteral("出庫"), QStringLiteral("115030001"), QStringLiteral("1150301"),
                       {{QStringLiteral("A001"), QStringLiteral("4")}, {QStringLiteral("B001"), QStringLiteral("1.5")}});
        insertDocument(db, QStringLiteral("出庫"), QStringLiteral("115030002"), QStringLiteral("1150301"),
                       {{QStringLiteral("A001"), QStringLiteral("2")}});
        DialogScript script;
        StockDocumentForm* f = openStock(true);
        f->button(QStringLiteral("edit"))->trigger();
        QCOMPARE(f->currentCode(), QStringLiteral("115030002"));
        db.exec(QStringLiteral("DELETE FROM 物料出庫資料 WHERE 出庫單號 = '115030002'"));
        db.exec(QStringLiteral("DELETE FROM 物料出庫明細 WHERE 出庫單號 = '115030002'"));
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script), QStringLiteral("刪除錯誤|找不到要刪除的資料錄, 此筆資料可能已被刪除!"));
        QCOMPARE(stockOf(db, QStringLiteral("A001")), QStringLiteral("10"));

        press(f, Qt::Key_PageUp);
        QCOMPARE(f->currentCode(), QStringLiteral("115030001"));
        press(f, Qt::Key_F3);
        QVERIFY(testing::messageTexts(script).contains(QStringLiteral("資料刪除|資料刪除完畢!")));
        QCOMPARE(stockOf(db, QStringLiteral("A001")), QStringLiteral("14"));
        QCOMPARE(stockOf(db, QStringLiteral("B001")), QStringLiteral("1.5"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 物料出庫明細")).toInt(), 0);
    }

    // Numbers are drawn inside the save: one taken meanwhile by another workstation is passed over,
    // blanks count as empty, and a failed save draws again next time. A typed number is kept, and
    // the document saved is the one shown.
    void numbersDrawnAtSaving()
    {
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115020007"), QStringLiteral("1150228"), {});
        DialogScript script;
        StockDocumentForm* f = openStock(false);
        typeCell(f, 1, 1, QStringLiteral("B001"));
        typeCell(f, 1, 3, QStringLiteral("1"));
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115030001"), QStringLiteral("1150315"), {}); // B
        press(f, Qt::Key_F8);
        QCOMPARE(f->currentCode(), QStringLiteral("115030002"));

        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt入庫單號"), QStringLiteral("   "));
        press(f, Qt::Key_F8);
        QCOMPARE(f->currentCode(), QStringLiteral("115030003"));

        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt入庫單號"), QStringLiteral("115030003"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|入庫單號重複!"));
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        typeInto(f, QStringLiteral("txt入庫單號"), QString());
        press(f, Qt::Key_F8);
        QCOMPARE(f->currentCode(), QStringLiteral("115030004"));

        // A typed lower number is saved as typed and shown (not the highest one).
        press(f, Qt::Key_F1);
        typeInto(f, QStringLiteral("txt入庫單號"), QStringLiteral("a1"));
        press(f, Qt::Key_F8);
        QCOMPARE(f->currentCode(), QStringLiteral("A1"));
        QCOMPARE(text(f, QStringLiteral("txt入庫單號")), QStringLiteral("A1"));
        QCOMPARE(stockOf(db, QStringLiteral("B001")), QStringLiteral("1"));
    }

    // The grid: a code or name finds the material; one that matches nothing and is not picked is
    // not kept; quantities are rounded to two places; a line is removed with cmd刪除.
    void linesGrid()
    {
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        DialogScript script;
        StockDocumentForm* f = openStock(false);
        typeCell(f, 1, 1, QStringLiteral("墨"));
        QCOMPARE(gridRow(f, 1), (QStringList{"B001", "墨", "", "罐"}));
        typeCell(f, 1, 3, QStringLiteral("3.456"));
        QCOMPARE(f->lines()->text(1, 3), QStringLiteral("3.46"));
        QCOMPARE(f->lineCount(), 1);

        typeCell(f, 2, 1, QStringLiteral("x9")); // the lookup closes without a pick
        QCOMPARE(gridRow(f, 2), (QStringList{"", "", "", ""}));
        QCOMPARE(f->lineCount(), 1);

        typeCell(f, 3, 2, QStringLiteral("紙")); // below an empty row
        QCOMPARE(lastMessage(script), QStringLiteral("警告|前一列資料尚未輸入!"));
        QCOMPARE(f->lines()->text(3, 2), QString());

        typeCell(f, 2, 1, QStringLiteral("A001"));
        typeCell(f, 2, 3, QStringLiteral("2"));
        QCOMPARE(f->lineCount(), 2);
        f->lines()->setActiveCell(1, 2);
        click(f, QStringLiteral("cmd刪除"));
        QCOMPARE(f->lineCount(), 1);
        QCOMPARE(gridRow(f, 1), (QStringList{"A001", "紙", "2", "張"}));
        press(f, Qt::Key_F8);
        QCOMPARE(stockOf(db, QStringLiteral("A001")), QStringLiteral("12"));
        QCOMPARE(stockOf(db, QStringLiteral("B001")), QStringLiteral("0"));
    }

    // The unit column offers the unit phrases, the cell's own unit first; the 物料 key opens the
    // material master beside the form.
    void unitsAndMaterialKey()
    {
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        db.exec(QStringLiteral("INSERT INTO 片語資料 (代號, 類別, 內容) VALUES ('U1', 'C-單位', '個'), ('U2', 'C-單位', '張'), "
                               "('X1', 'F-物料規格', 'A4')"));
        DialogScript script;
        StockDocumentForm* f = openStock(false);
        typeCell(f, 1, 1, QStringLiteral("A001"));
        SpreadGrid* g = f->lines();
        g->setActiveCell(1, 4);
        GridDropDown* list = g->dropDown(g->findDropDown(QStringLiteral("fml明細")));
        QVERIFY(list && list->isShown());
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral("張"));
        QCOMPARE(list->itemText(1), QStringLiteral("個"));
        list->pick(1);
        QCOMPARE(g->text(1, 4), QStringLiteral("個"));
        g->setActiveCell(1, 3);
        QVERIFY(!list->isShown());

        // F9 in the code column picks from the material lookup and moves on to the name.
        script.onModal([](QDialog* d) {
            auto* lookup = qobject_cast<lookups::LookupDialog*>(d);
            QVERIFY(lookup);
            lookup->list()->setRow(2);
            QTest::keyClick(lookup->list(), Qt::Key_Return);
        });
        g->setActiveCell(2, 1);
        press(f, Qt::Key_F9);
        QCOMPARE(gridRow(f, 2), (QStringList{"B001", "墨", "", "罐"}));
        QCOMPARE(g->col(), 2);
        QCOMPARE(f->lineCount(), 2);

        QVERIFY(!FormRegistry::isOpen<materials::MaterialForm>());
        f->findChild<QAction*>(QStringLiteral("物料"))->trigger();
        QVERIFY(FormRegistry::isOpen<materials::MaterialForm>());
        QVERIFY(f->isVisible());
    }

    // A number changed after the unlock question renames the document and its lines; the stock is
    // undone and applied again, so it ends where the quantities put it.
    void renumbered()
    {
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115030001"), QStringLiteral("1150301"),
                       {{QStringLiteral("A001"), QStringLiteral("5")}});
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115030002"), QStringLiteral("1150301"), {});
        db.exec(QStringLiteral("UPDATE 物料資料 SET 庫存 = '15' WHERE 物料代號 = 'A001'"));
        DialogScript script;
        StockDocumentForm* f = openStock(false);
        f->button(QStringLiteral("edit"))->trigger();
        press(f, Qt::Key_Home, Qt::ControlModifier);
        QTest::mouseClick(f->field(QStringLiteral("入庫單號")), Qt::LeftButton);
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定修改入庫單號?"));
        typeInto(f, QStringLiteral("txt入庫單號"), QStringLiteral("115030002"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("更新錯誤|入庫單號重複!"));
        QCOMPARE(stockOf(db, QStringLiteral("A001")), QStringLiteral("15"));
        typeInto(f, QStringLiteral("txt入庫單號"), QStringLiteral("a9"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 入庫單號 || '/' || 數量 FROM 物料入庫明細")).toString(), QStringLiteral("A9/5"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 物料入庫資料 WHERE 入庫單號 = '115030001'")).toInt(), 0);
        QCOMPARE(stockOf(db, QStringLiteral("A001")), QStringLiteral("15"));
        QCOMPARE(f->currentCode(), QStringLiteral("115030002")); // the first document in number order
    }

    // The search lists one row per line, newest number first, within the dates; a quote is a
    // character like any other; a found row opens its document.
    void search()
    {
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115030001"), QStringLiteral("1150301"),
                       {{QStringLiteral("A001"), QStringLiteral("5")}, {QStringLiteral("O'RING"), QStringLiteral("1")}});
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115030002"), QStringLiteral("1150310"), {});
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("114010001"), QStringLiteral("1140105"),
                       {{QStringLiteral("A001"), QStringLiteral("1")}});
        DialogScript script;
        StockDocumentForm* f = openStock(false);
        press(f, Qt::Key_F2);
        QCOMPARE(text(f, QStringLiteral("txt查詢內容1")), QStringLiteral("1150101"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容2")), QStringLiteral("1150331"));
        ListGrid* g = f->resultGrid();
        QCOMPARE(g->rowCount() - 1, 3);
        QCOMPARE(g->text(1, 0), QStringLiteral("115030002"));
        QCOMPARE(g->text(2, 2), QStringLiteral("A001"));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("3"));

        click(f, QStringLiteral("sopt查詢條件1"));
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("o'r"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(g->rowCount() - 1, 1);
        QCOMPARE(g->text(1, 2), QStringLiteral("O'RING"));
        g->setFocus();
        press(f, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), QStringLiteral("115030001"));
        QCOMPARE(f->lineCount(), 2);
    }

    // The lists by the boxes: the detail prints a document's number and date on its first line
    // only; the summary leaves out a material netting to zero.
    void lists()
    {
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115030001"), QStringLiteral("1150301"),
                       {{QStringLiteral("A001"), QStringLiteral("5")}, {QStringLiteral("B001"), QStringLiteral("2")}});
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115030002"), QStringLiteral("1150302"),
                       {{QStringLiteral("A001"), QStringLiteral("3")}, {QStringLiteral("B001"), QStringLiteral("-2")}});
        insertDocument(db, QStringLiteral("入庫"), QStringLiteral("115020001"), QStringLiteral("1150201"),
                       {{QStringLiteral("A001"), QStringLiteral("100")}});
        DialogScript script;
        StockDocumentForm* f = openStock(false);
        press(f, Qt::Key_F4);
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("1150301"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QStringLiteral("1150331"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍3")), QString(15, u'z'));

        click(f, QStringLiteral("sopt選擇報表1"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& summary = *script.reports.last().pages;
        QCOMPARE(script.reports.last().name, QStringLiteral("rpt物料入庫彙總表"));
        QCOMPARE(printed(summary, QStringLiteral("txt物料代號")), QStringList{"A001"});
        QCOMPARE(printed(summary, QStringLiteral("txt數量")), QStringList{"8"});
        QCOMPARE(summary.textOf(0, QStringLiteral("Label7")), QStringLiteral("合　　計："));
        QCOMPARE(summary.textOf(0, QStringLiteral("txt筆數")), QStringLiteral("1"));
        QCOMPARE(summary.textOf(0, QStringLiteral("Label8")), QStringLiteral("件"));
        QCOMPARE(summary.textOf(0, QStringLiteral("Field1")), QStringLiteral("8"));
        QCOMPARE(summary.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("測試印刷有限公司"));
        // The period as dates.
        QCOMPARE(summary.textOf(0, QStringLiteral("txt日期1")), QStringLiteral("115/03/01"));
        QCOMPARE(summary.textOf(0, QStringLiteral("txt日期2")), QStringLiteral("115/03/31"));

        click(f, QStringLiteral("sopt選擇報表0"));
        click(f, QStringLiteral("ssc預覽列印"));
        const PageModel& detail = *script.reports.last().pages;
        QCOMPARE(script.reports.last().name, QStringLiteral("rpt物料入庫明細表"));
        QCOMPARE(printed(detail, QStringLiteral("txt物料代號")), (QStringList{"A001", "B001", "A001", "B001"}));
        QCOMPARE(printed(detail, QStringLiteral("txt入庫單號")), (QStringList{"115030001", "115030002"}));
        QCOMPARE(detail.textOf(0, QStringLiteral("txt筆數")), QStringLiteral("4"));
        QCOMPARE(detail.textOf(0, QStringLiteral("txt日期1")), QStringLiteral("115/03/01"));
        QCOMPARE(detail.textOf(0, QStringLiteral("txt日期2")), QStringLiteral("115/03/31"));

        // A lower material code.
        typeInto(f, QStringLiteral("txt列印範圍2"), QStringLiteral("B"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(printed(*script.reports.last().pages, QStringLiteral("txt物料代號")), (QStringList{"B001", "B001"}));
        QCOMPARE(script.reports.size(), 3);
    }

    // Whatever condition is chosen, the five boxes decide what prints. F4 leaves every box usable
    // and the first date selected, so a date typed at once replaces it; a period and a code range
    // that hold the documents before the one shown, and not the shown one, print just their lines,
    // under the typed dates, as a detail list and as a summary.
    void printsWhatTheBoxesSay_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<int>("option");
        for (const bool out : {false, true})
            for (int option = 0; option < 3; ++option)
                QTest::addRow("%s %s", out ? "出庫" : "入庫", option == 0 ? "列印單筆" : option == 1 ? "列印全部" : "列印範圍")
                    << out << option;
    }
    void printsWhatTheBoxesSay()
    {
        QFETCH(bool, out);
        QFETCH(int, option);
        const QString word = out ? QStringLiteral("出庫") : QStringLiteral("入庫");
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        insertDocument(db, word, QStringLiteral("115010001"), QStringLiteral("1150131"), {{QStringLiteral("A001"), QStringLiteral("7")}});
        insertDocument(db, word, QStringLiteral("115020001"), QStringLiteral("1150201"), {{QStringLiteral("A001"), QStringLiteral("100")}});
        insertDocument(db, word, QStringLiteral("115030001"), QStringLiteral("1150301"),
                       {{QStringLiteral("A001"), QStringLiteral("5")}, {QStringLiteral("B001"), QStringLiteral("2")}});
        insertDocument(db, word, QStringLiteral("115030002"), QStringLiteral("1150302"), {{QStringLiteral("A001"), QStringLiteral("3")}});
        DialogScript script;
        StockDocumentForm* f = openStock(out);
        press(f, Qt::Key_F4);
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl列印單筆"))->text(), QStringLiteral("115030002"));
        type(QStringLiteral("1150201"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("1150201"));
        click(f, QStringLiteral("sopt條件設定%1").arg(option));
        if (option == 2)
            QCOMPARE(focused(), testing::child<QLineEdit>(f, QStringLiteral("txt列印範圍0")));
        QCOMPARE(testing::unusableRangeBoxes(f, 5), QStringList());
        typeInto(f, QStringLiteral("txt列印範圍1"), QStringLiteral("1150301"));
        typeInto(f, QStringLiteral("txt列印範圍3"), QStringLiteral("a"));

        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.messages.size(), 0);
        const PageModel& detail = *script.reports.last().pages;
        QCOMPARE(printed(detail, QStringLiteral("txt") + word + QStringLiteral("單號")),
                 (QStringList{"115020001", "115030001"}));
        QCOMPARE(printed(detail, QStringLiteral("txt物料代號")), (QStringList{"A001", "A001"}));
        QCOMPARE(detail.textOf(0, QStringLiteral("txt日期1")), QStringLiteral("115/02/01"));
        QCOMPARE(detail.textOf(0, QStringLiteral("txt日期2")), QStringLiteral("115/03/01"));

        click(f, QStringLiteral("sopt選擇報表1"));
        click(f, QStringLiteral("ssc預覽列印"));
        const PageModel& summary = *script.reports.last().pages;
        QCOMPARE(script.reports.last().name, QStringLiteral("rpt物料") + word + QStringLiteral("彙總表"));
        QCOMPARE(printed(summary, QStringLiteral("txt物料代號")), QStringList{"A001"});
        QCOMPARE(printed(summary, QStringLiteral("txt數量")), QStringList{"105"});
        QCOMPARE(summary.textOf(0, QStringLiteral("txt日期1")), QStringLiteral("115/02/01"));
        QCOMPARE(summary.textOf(0, QStringLiteral("txt日期2")), QStringLiteral("115/03/01"));
        QCOMPARE(script.reports.size(), 2);
    }

    // The print panel opens on 明細表 and 列印單筆 (blue, the others grey, the document's number
    // red), and every F4, also after 回前畫面, leaves the five boxes usable and puts the focus into
    // the first date with its whole text selected. The print key's tip is the plain "列印".
    void printPanelAsItOpens()
    {
        const QColor blue(0, 0, 255), grey(128, 128, 128), red(255, 0, 0);
        for (const bool out : {false, true}) {
            ClockOverride clock(kToday);
            testing::TempDatabase db;
            materialsFixture(db);
            DialogScript script;
            StockDocumentForm* f = openStock(out);
            QCOMPARE(f->button(QStringLiteral("print"))->toolTip(), QStringLiteral("列印"));
            for (int round = 0; round < 2; ++round) {
                press(f, Qt::Key_F4);
                for (const QString& group : {QStringLiteral("sopt選擇報表"), QStringLiteral("sopt條件設定")})
                    for (int i = 0; auto* option = f->findChild<QRadioButton*>(group + QString::number(i)); ++i) {
                        QCOMPARE(option->isChecked(), i == 0);
                        QCOMPARE(option->palette().color(QPalette::WindowText), i == 0 ? blue : grey);
                    }
                QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl列印單筆"))->palette().color(QPalette::WindowText), red);
                auto* from = testing::child<QLineEdit>(f, QStringLiteral("txt列印範圍0"));
                QCOMPARE(focused(), from);
                QCOMPARE(from->selectedText(), QStringLiteral("1150301"));
                QCOMPARE(testing::unusableRangeBoxes(f, 5), QStringList());
                click(f, QStringLiteral("ssc回前畫面_列印"));
            }
            resetProgram();
        }
    }

    // A summary prints each material's sum as its total does, "#,##0", under its title at 3960; the
    // detail list keeps each line's own decimals.
    void summaryQuantitiesReadLikeTheTotal_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<QStringList>("quantities"); // the lines of one material
        QTest::addColumn<QStringList>("detail");     // those lines in the detail list
        QTest::addColumn<QString>("summed");         // its summary line and the total
        QTest::newRow("入庫") << false << QStringList{"1234567", "0.25"} << QStringList{"1,234,567", "0.25"}
                            << "1,234,567";
        QTest::newRow("出庫") << true << QStringList{"120.456"} << QStringList{"120.456"} << "120";
    }
    void summaryQuantitiesReadLikeTheTotal()
    {
        QFETCH(bool, out);
        QFETCH(QStringList, quantities);
        QFETCH(QStringList, detail);
        QFETCH(QString, summed);
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        QList<QPair<QString, QString>> lines;
        for (const QString& q : quantities)
            lines << qMakePair(QStringLiteral("A001"), q);
        insertDocument(db, out ? QStringLiteral("出庫") : QStringLiteral("入庫"), QStringLiteral("115030001"),
                       QStringLiteral("1150301"), lines);
        DialogScript script;
        StockDocumentForm* f = openStock(out);
        press(f, Qt::Key_F4);
        click(f, QStringLiteral("sopt選擇報表1"));
        click(f, QStringLiteral("ssc預覽列印"));
        const PageModel& summary = *script.reports.last().pages;
        QCOMPARE(printed(summary, QStringLiteral("txt數量")), QStringList{summed});
        QCOMPARE(summary.textOf(0, QStringLiteral("Field1")), summed);
        const PageItem* title = summary.itemsOf(0, QStringLiteral("Label1")).at(0);
        QCOMPARE(QPoint(title->x, title->width), QPoint(summary.leftMargin + 3960, 2970));

        click(f, QStringLiteral("sopt選擇報表0"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(printed(*script.reports.last().pages, QStringLiteral("txt數量")), detail);
    }

    // A database from before the lists gets their two views by the upgrade.
    void upgradeAddsTheViews()
    {
        std::vector<UpgradeStep> ours;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.endsWith(QStringLiteral("08_materials.upgrade.sql")) && s.version == 8)
                ours.push_back(s);
        QCOMPARE(ours.size(), size_t(1));
        UpgradeStepsOverride steps(ours);
        testing::TempDatabase db;
        db.exec(QStringLiteral("DROP VIEW 物料入庫明細表"));
        db.exec(QStringLiteral("DROP VIEW 物料出庫明細表"));
        db.exec(QStringLiteral("PRAGMA user_version = 7"));
        const QString backup = upgradeDatabase(db.path());
        QVERIFY(!backup.isEmpty());
        QFile::remove(backup);
        insertDocument(db, QStringLiteral("出庫"), QStringLiteral("115030001"), QStringLiteral("1150301"),
                       {{QStringLiteral("A001"), QStringLiteral("5")}});
        QCOMPARE(db.scalar(QStringLiteral("SELECT 出庫日期 || '/' || 序 || '/' || 數量 FROM 物料出庫明細表")).toString(),
                 QStringLiteral("1150301/1/5"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view' AND name = '物料入庫明細表'")).toInt(), 1);
    }

    // A month's lists read that month's documents: years of others beside them add nothing to
    // what the engine does for the print (the second print of each, the first having read what
    // prints read once).
    void aMonthsListsReadTheirOwnDocuments_data()
    {
        QTest::addColumn<bool>("out");
        QTest::newRow("入庫") << false;
        QTest::newRow("出庫") << true;
    }
    void aMonthsListsReadTheirOwnDocuments()
    {
        QFETCH(bool, out);
        const QString word = out ? QStringLiteral("出庫") : QStringLiteral("入庫");
        ClockOverride clock(kToday);
        testing::TempDatabase db;
        materialsFixture(db);
        insertDocument(db, word, QStringLiteral("115030001"), QStringLiteral("1150301"),
                       {{QStringLiteral("A001"), QStringLiteral("5")}, {QStringLiteral("B001"), QStringLiteral("2")}});
        DialogScript script;
        StockDocumentForm* f = openStock(out);
        press(f, Qt::Key_F4);
        const QStringList reports = {QStringLiteral("sopt選擇報表0"), QStringLiteral("sopt選擇報表1")};
        const QList<qint64> alone = testing::previewSteps(f, reports);
        QVERIFY(alone[0] > 0 && alone[1] > 0);
        for (int i = 1; i <= 300; ++i)
            insertDocument(db, word, QStringLiteral("114%1").arg(i, 6, 10, QLatin1Char('0')),
                           testing::dateInYear(QStringLiteral("114"), i),
                           {{QStringLiteral("A001"), QStringLiteral("1")}});
        QCOMPARE(testing::previewSteps(f, reports), alone);
        QCOMPARE(script.reports.size(), 8);
    }
};

QTEST_MAIN(TestStockDocuments)
#include "tst_stock_documents.moc"
