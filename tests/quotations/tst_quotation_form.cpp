// The quotation form as its users drive it: the monthly numbers, a quotation typed by keys with
// lines from the price list and its lookup (totals at the customer's tax rate, exact decimals),
// saved, renamed with its order following, deleted; the copy and its checks; the deal flag of a
// quotation deleted meanwhile; the search with an apostrophe; the default remark of new quotations.
#include "core/SharedState.h"
#include "lookups/LookupDialog.h"
#include "platform/Clock.h"
#include "platform/ListGrid.h"
#include "platform/SpreadGrid.h"
#include "quotations/DefaultRemarkForm.h"
#include "quotations/QuotationForm.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QtTest>

using namespace platform;
using namespace testing;
using quotations::QuotationForm;

namespace {

// Fixes the clock so proposed numbers begin 09903 and the search's default range ends in March
// 099.
const QDate kToday(2010, 3, 15); // ROC 099, March: numbers 09903....

// C001 has phone, fax, contact, a 5% rate and closing day 25; C002 is tax-free. The price list
// holds A01 at 1.5 and B02 at 8.5 for C001, and the phrases feed the item and unit lookups.
void seed(TempDatabase& db)
{
    db.exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 電話1, 傳真號碼, 聯絡人, 發票稅率, 結帳日) "
                           "VALUES ('C001', '大同印刷', '02-1111', '02-1112', '王大明', 5, '25'), "
                           "('C002', '永豐紙業', '03-3333', '', '', 0, '')"));
    db.exec(QStringLiteral("INSERT INTO 客戶牌價資料 VALUES ('A01', '名片', 1.5, '盒', 'C001', '大同印刷', ''), "
                           "('B02', '海報', 8.5, '張', 'C001', '大同印刷', '')"));
    db.exec(QStringLiteral("INSERT INTO 片語資料 VALUES ('B1', 'B-項目', '銅版紙', ''), ('C1', 'C-單位', '盒', '')"));
}

void insertQuotation(TempDatabase& db, const QString& no, const QString& date, const QString& item = QStringLiteral("名片"),
                     const QString& deal = QStringLiteral("N"), const QString& order = QString())
{
    // A null order becomes '', the form's value for "not converted"; the header's 30, 2 and 32
    // match its two lines (15 + 15) at 5%, with 2 being 1.5 rounded up.
    db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號, 報價日期, 成交, 訂單單號, 客戶代號, 印件名稱, 數量, 合計, 稅額, 總計, 備註) "
                           "VALUES (?, ?, ?, ?, 'C001', ?, 100, 30, 2, 32, '舊備註')"),
            {no, date, deal, order.isNull() ? QStringLiteral("") : order, item});
    // B02's stored price 7.5 differs from the price list's 8.5, so a test can tell a stored price
    // from one fetched again.
    db.exec(QStringLiteral("INSERT INTO 報價明細 VALUES ('A01', '名片', '', 10, '盒', 1.5, 15, 1, ?), "
                           "('B02', '海報', '', 2, '張', 7.5, 15, 2, ?)"),
            {no, no});
}

int count(TempDatabase& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toInt();
}

QAction* secondKey(QuotationForm* f, const QString& key)
{
    for (QAction* a : f->secondToolbar()->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QuotationForm* openQuotations()
{
    // The form opens in 新增 mode with the next number already proposed.
    return openForm<QuotationForm>();
}

// A new quotation of customer C001 on the seeded file of today, its lines still empty and its
// messages answered by the script.
struct NewQuotationOfC001 {
    // Members are built in declaration order, so the clock and database exist before the
    // constructor opens the form and the proposal uses kToday.
    ClockOverride clock{kToday};
    TempDatabase db;
    DialogScript script;
    QuotationForm* f = nullptr;
    SpreadGrid* grid = nullptr;
    NewQuotationOfC001()
    {
        seed(db);
        f = openQuotations();
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("C001"));
        // Return after the customer code fills the header from the customer and leaves the grid's
        // lines empty.
        press(f, Qt::Key_Return);
        grid = f->grid();
    }
};

} // namespace

class TestQuotationForm : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void numbering_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("message");
        QTest::newRow("none yet") << QStringList{} << QStringLiteral("099030001") << QString();
        // The ten-character 0990300015 is ignored when looking for the highest number, so the next
        // one is 099030002.
        QTest::newRow("after the highest of the month, a hand-typed longer one aside")
            << QStringList{QStringLiteral("099030001"), QStringLiteral("0990300015")} << QStringLiteral("099030002") << QString();
        QTest::newRow("other months aside") << QStringList{QStringLiteral("099020007"), QStringLiteral("098120009")}
                                            << QStringLiteral("099030001") << QString();
        // After 9999 no number can be proposed; the box stays empty and the error is shown when
        // the form opens.
        QTest::newRow("serial used up") << QStringList{QStringLiteral("099039999")} << QString()
                                        << QStringLiteral("取得報價單號流水號錯誤|09903 的流水號已用到 9999, 無法再取得新的單號!");
    }
    void numbering()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, proposed);
        QFETCH(QString, message);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        for (const QString& no : stored)
            insertQuotation(db, no, QStringLiteral("0990301"));
        DialogScript script;
        auto* f = openQuotations();
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt報價單號")), proposed);
        QCOMPARE(lastMessage(script), message);

        // Saved: the number is drawn inside the save; past 9999 nothing is written.
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("C001"));
        press(f, Qt::Key_Return);
        // The number is drawn again inside the save; when the month's serial is used up, the save
        // fails under the title 儲存錯誤 and the quotation count stays at the seeded number.
        press(f, Qt::Key_F8);
        if (message.isEmpty()) {
            QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料儲存完畢!"));
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價作業 WHERE 報價單號 = ?"), {proposed}), 1);
        } else {
            QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|09903 的流水號已用到 9999, 無法再取得新的單號!"));
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價作業")), stored.size());
        }
        // Whatever happened, no number longer than nine characters was written apart from the
        // seeded one.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價作業 WHERE length(報價單號) > 9 AND 報價單號 <> '0990300015'")), 0);
    }

    void typedSavedRenamedDeleted()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        auto* f = openQuotations();
        // The code is typed in lower case and still finds C001, filling its short name, phone and
        // contact.
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("c001"));
        press(f, Qt::Key_Return);
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl客戶簡稱"))->text(), QStringLiteral("大同印刷"));
        QCOMPARE(text(f, QStringLiteral("txt聯絡電話")), QStringLiteral("02-1111"));
        QCOMPARE(text(f, QStringLiteral("txt聯絡人")), QStringLiteral("王大明"));
        typeInto(f, QStringLiteral("txt印件名稱"), QStringLiteral("名片"));
        typeInto(f, QStringLiteral("txt數量"), QStringLiteral("10"));
        typeInto(f, QStringLiteral("txt成交單價"), QStringLiteral("12.5"));
        // 10 x 12.5 gives the deal total 125 as soon as the price is typed.
        QCOMPARE(text(f, QStringLiteral("txt成交總價")), QStringLiteral("125"));
        typeInto(f, QStringLiteral("txt聯絡人"), QStringLiteral("王大明"));
        press(f, Qt::Key_Return); // from the last header field into the first cell
        SpreadGrid* grid = f->grid();
        QCOMPARE(focused(), grid);
        // The grid counts rows and columns from 1; column 1 is the code.
        QCOMPARE(grid->row(), 1);
        QCOMPARE(grid->col(), 1);

        // Line 1 from the price list by its code; 3 x 1.5 = 4.5 comes to 5.
        type(QStringLiteral("a01"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->text(1, 2), QStringLiteral("名片"));
        QCOMPARE(grid->text(1, 5), QStringLiteral("盒"));
        QCOMPARE(grid->text(1, 6), QStringLiteral("1.5"));
        typeCell(grid, 1, 4, QStringLiteral("3"));
        QCOMPARE(grid->text(1, 7), QStringLiteral("5"));
        // A row below a blank one takes no typing.
        grid->setActiveCell(3, 1);
        type(QStringLiteral("X"));
        QCOMPARE(lastMessage(script), QStringLiteral("警告|前一列資料尚未輸入!"));
        QCOMPARE(grid->text(3, 1), QString());
        // Line 2 picked in the price-list lookup (F9), filtered by the customer.
        grid->setActiveCell(2, 1);
        // The script picks the second row of the lookup, B02; after the pick the cursor jumps to
        // column 3, and the lookup was filtered by the customer's short name.
        pickInLookup(script, 2);
        QTest::keyClick(grid, Qt::Key_F9);
        QCOMPARE(grid->text(2, 1), QStringLiteral("B02"));
        QCOMPARE(grid->col(), 3);
        QCOMPARE(LookupPartyFilter, QStringLiteral("大同印刷"));
        typeCell(grid, 2, 4, QStringLiteral("10.004"));
        // 10.004 is kept to two places, giving 10.00 shown as 10; 10 x 8.5 = 85.
        QCOMPARE(grid->text(2, 4), QStringLiteral("10"));
        QCOMPARE(grid->text(2, 7), QStringLiteral("85"));
        QCOMPARE(f->lineCount(), 2);
        // 合計 90 at 5%: the tax 4.5 comes to 5.
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl合計"))->text(), QStringLiteral("90"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl稅額"))->text(), QStringLiteral("5"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl總計"))->text(), QStringLiteral("95"));
        // 合計 90 over the quantity 10 gives a unit price of 9 and a deal total of 9 x 10 = 90.
        f->CalcDealPrice(); // 90 / 10
        QCOMPARE(text(f, QStringLiteral("txt成交單價")), QStringLiteral("9"));
        QCOMPARE(text(f, QStringLiteral("txt成交總價")), QStringLiteral("90"));

        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料儲存完畢!"));
        const Rows header = db.select(QStringLiteral("SELECT 報價單號, 報價日期, 成交, 訂單單號, 客戶代號, 成交單價, 合計, 稅額, 總計 FROM 報價作業"));
        QCOMPARE(header.recordCount(), 1);
        // The number drawn at save is 099030001, the date comes from the clock, and the quotation
        // is unconverted (N, '').
        QCOMPARE(header.record(0), (std::vector<QVariant>{"099030001", "0990315", "N", "", "C001", 9, 90, 5, 95}));
        const Rows lines = db.select(QStringLiteral("SELECT 代號, 數量, 單位, 單價, 金額, 序 FROM 報價明細 ORDER BY 序"));
        QCOMPARE(lines.recordCount(), 2);
        QCOMPARE(lines.record(0), (std::vector<QVariant>{"A01", 3, "盒", 1.5, 5, 1}));
        QCOMPARE(lines.record(1), (std::vector<QVariant>{"B02", 10, "張", 8.5, 85, 2}));
        // A save of a new quotation begins the next one at once, with 099030002 proposed.
        QCOMPARE(text(f, QStringLiteral("txt報價單號")), QStringLiteral("099030002")); // the next one begun

        // Renamed: the order made from it follows the new number.
        db.exec(QStringLiteral("INSERT INTO 訂單作業 (訂單單號, 報價單號) VALUES ('099030077', '099030001')"));
        db.exec(QStringLiteral("INSERT INTO 報價明細報表 (報價單號, 序) VALUES ('099030001', 1)"));
        f->button(QStringLiteral("edit"))->trigger();
        QCOMPARE(text(f, QStringLiteral("txt報價單號")), QStringLiteral("099030001"));
        QCOMPARE(f->grid()->text(2, 6), QStringLiteral("8.5"));
        // Clicking the number box of a stored quotation asks whether to change the number before
        // it can be edited.
        QTest::mouseClick(child<QLineEdit>(f, QStringLiteral("txt報價單號")), Qt::LeftButton); // 確定修改報價單號? Yes
        typeInto(f, QStringLiteral("txt報價單號"), QStringLiteral("099030050"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        // The header, both lines and the order's link all carry 099030050 afterwards; the old
        // number is left nowhere.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(報價單號) FROM 報價作業")).toString(), QStringLiteral("099030050"));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價明細 WHERE 報價單號 = '099030050'")), 2);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 報價單號 FROM 訂單作業")).toString(), QStringLiteral("099030050"));

        // Deleted: its lines and print rows go, the order stays without its link.
        db.exec(QStringLiteral("UPDATE 報價明細報表 SET 報價單號 = '099030050'"));
        QCOMPARE(f->currentCode(), QStringLiteral("099030050"));
        press(f, Qt::Key_F3);
        const QStringList shown = messageTexts(script);
        // The third message appears because no quotation is left in the database after the delete.
        QCOMPARE(shown.mid(shown.size() - 3),
                 (QStringList{QStringLiteral("刪除詢問|確定要刪除此筆資料?"), QStringLiteral("資料刪除|資料刪除完畢!"),
                              QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!")}));
        for (const char* table : {"報價作業", "報價明細", "報價明細報表"})
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table)), 0);
        // The order itself stays; only its link to the deleted quotation is emptied.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 報價單號 FROM 訂單作業")).toString(), QString());
    }

    // Typing into a long quotation: an edit reads the line it changed, not every line again, and the
    // totals stay the sum of the lines.
    void anEditReadsTheLineItChanged()
    {
        std::vector<quint64> reads;
        // The same edit is measured on 10 and on 400 lines; equal read counts mean an edit does
        // not depend on the number of lines.
        for (const int lines : {10, 400}) {
            ClockOverride clock(kToday);
            TempDatabase db;
            seed(db);
            insertQuotation(db, QStringLiteral("099030001"), QStringLiteral("0990301"));
            // Replace the two seeded lines with `lines` lines of 1 x 10.5 each.
            db.exec(QStringLiteral("DELETE FROM 報價明細"));
            for (int i = 1; i <= lines; ++i)
                db.exec(QStringLiteral("INSERT INTO 報價明細 VALUES ('A01', '名片', '', 1, '盒', 10.5, 10.5, ?, '099030001')"), {i});
            DialogScript script;
            auto* f = openQuotations();
            f->button(QStringLiteral("edit"))->trigger();
            QCOMPARE(f->lineCount(), lines);
            // Counts the cell reads caused by one edit in column 4 (數量).
            reads.push_back(cellReadsOfAnEdit(f->grid(), 4));
            // 2 x 10.5 = 21, 3 x 10.5 = 32 (whole units), the other lines' stored 10.5 each; 5% tax.
            const Decimal sum = Decimal(53) + Decimal::fromText(QStringLiteral("10.5")) * Decimal(lines - 2);
            QCOMPARE(child<QLabel>(f, QStringLiteral("lbl合計"))->text(), sum.normalized().toString());
            // The tax is 5% of the sum divided by 100 to 0 places; for 10 lines the sum is 53 + 8
            // x 10.5 = 137 and 137 x 5 / 100 = 6.85.
            QCOMPARE(child<QLabel>(f, QStringLiteral("lbl稅額"))->text(), (sum * Decimal(5)).dividedBy(100, 0).normalized().toString());
            // Each pass opens a fresh form; the clock and database end with the loop body.
            resetProgram();
        }
        QCOMPARE(reads[1], reads[0]);
    }

    void linesEditedOnAStoredQuotation()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), QStringLiteral("0990301"));
        DialogScript script;
        auto* f = openQuotations();
        f->button(QStringLiteral("edit"))->trigger();
        SpreadGrid* grid = f->grid();
        QCOMPARE(f->lineCount(), 2);
        // The stored 10 is shown without decimals.
        QCOMPARE(grid->text(1, 4), QStringLiteral("10")); // shortest form
        // The unit list: the cell's own unit first, then the other units.
        grid->setActiveCell(2, 5);
        GridDropDown* units = grid->dropDown(grid->findDropDown(QStringLiteral("fml明細")));
        QVERIFY(units && units->isShown());
        QCOMPARE(units->count(), 2);
        // The cell's own unit 張 comes first, the other unit 盒 follows.
        QCOMPARE(units->itemText(0), QStringLiteral("張"));
        units->pick(1);
        QCOMPARE(grid->text(2, 5), QStringLiteral("盒"));
        // Too long for the column: cut, with the column's message.
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(grid->text(2, 5), QString());
        typeCell(grid, 2, 5, QStringLiteral("公斤重"));
        // Under the column's limit of 4, two of the three characters are kept, so each of them
        // counts as two.
        QCOMPARE(grid->text(2, 5), QStringLiteral("公斤"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|最多只可輸入4個字!"));
        // F9 in 項目 offers the item phrases and moves on to 數量.
        grid->setActiveCell(1, 3);
        // The script picks the first phrase, 銅版紙; after the pick the cursor moves to the quantity
        // column.
        pickInLookup(script, 1);
        QTest::keyClick(grid, Qt::Key_F9);
        QCOMPARE(grid->text(1, 3), QStringLiteral("銅版紙"));
        QCOMPARE(grid->col(), 4);
        // 2.345 is kept to two places; 2.35 x 7.5 = 17.625 comes to 18.
        typeCell(grid, 2, 4, QStringLiteral("2.345"));
        QCOMPARE(grid->text(2, 4), QStringLiteral("2.35"));
        QCOMPARE(grid->text(2, 7), QStringLiteral("18"));
        // Line 1 deleted: line 2 moves up; 合計 18 at 5% gives the tax 0.9, so 1.
        grid->setActiveCell(1, 1);
        click(f, QStringLiteral("cmd刪除"));
        QCOMPARE(f->lineCount(), 1);
        QCOMPARE(grid->text(1, 1), QStringLiteral("B02"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl稅額"))->text(), QStringLiteral("1"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl總計"))->text(), QStringLiteral("19"));
        grid->setActiveCell(2, 1);
        // The blank row below the last line cannot be deleted.
        QVERIFY(!child<QPushButton>(f, QStringLiteral("cmd刪除"))->isEnabled());
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        const Rows lines = db.select(QStringLiteral("SELECT 代號, 數量, 單位, 金額, 序 FROM 報價明細"));
        QCOMPARE(lines.recordCount(), 1);
        // The kept line is renumbered 序 1 and stores the two-place quantity 2.35 and the unit cut
        // to 公斤.
        QCOMPARE(lines.record(0), (std::vector<QVariant>{"B02", 2.35, "公斤", 18, 1}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 總計 FROM 報價作業")).toInt(), 19);
    }

    // 金額 follows a unit price fetched by its code after the quantity was typed.
    void amountFollowsAFetchedPrice()
    {
        NewQuotationOfC001 q;
        auto* f = q.f;
        SpreadGrid* grid = q.grid;
        // The quantity comes before the code, so fetching the price must compute the amount again:
        // 2 x 8.5 = 17.
        typeCell(grid, 1, 4, QStringLiteral("2"));
        typeCell(grid, 1, 1, QStringLiteral("B02"));
        QCOMPARE(grid->text(1, 6) + u'|' + grid->text(1, 7), QStringLiteral("8.5|17"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl合計"))->text(), QStringLiteral("17"));
    }

    // A quotation shows its stored totals, whatever the customer's rate is now; an edit of its lines
    // computes them at that rate.
    void shownTotalsAreTheStoredOnes()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), QStringLiteral("0990301")); // 30, 2, 32 at 5 %
        // The rate changes after the quotation was stored at 5%.
        db.exec(QStringLiteral("UPDATE 客戶資料 SET 發票稅率 = 10 WHERE 客戶代號 = 'C001'"));
        DialogScript script;
        auto* f = openQuotations();
        f->showByCode(QStringLiteral("099030001"));
        auto totals = [f] {
            return child<QLabel>(f, QStringLiteral("lbl合計"))->text() + u'|' + child<QLabel>(f, QStringLiteral("lbl稅額"))->text()
                   + u'|' + child<QLabel>(f, QStringLiteral("lbl總計"))->text();
        };
        // Showing a quotation does not compute its totals again at the new 10%.
        QCOMPARE(totals(), QStringLiteral("30|2|32"));
        typeCell(f->grid(), 1, 4, QStringLiteral("20")); // 20 x 1.5 = 30, with 15: 45 at 10 %
        QCOMPARE(totals(), QStringLiteral("45|5|50"));
    }

    // A converted quotation shows its red mark under 轉單單號, and the form keeps one layout from
    // quotation to quotation: nothing moves or shrinks when the mark comes or goes.
    void convertedMarkMovesNothing()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), QStringLiteral("0990301"));
        // This one is dealt and converted, so showing it brings up the red mark.
        insertQuotation(db, QStringLiteral("099030002"), QStringLiteral("0990302"), QStringLiteral("名片"),
                        QStringLiteral("Y"), QStringLiteral("099030009"));
        DialogScript script;
        auto* f = openQuotations();
        auto* mark = child<QWidget>(f, QStringLiteral("lne轉訂單"));
        auto places = [f] {
            // Layout changes arrive as posted events; without delivering them, the positions read
            // would be stale.
            QCoreApplication::sendPostedEvents(); // the layout's requests
            QStringList out;
            // Each widget's position relative to the form and its size, compared as text between
            // quotations.
            for (const char* name : {"txt訂單單號", "txt印件名稱", "txt成品規格", "txt聯絡人", "tab明細", "fml明細"}) {
                auto* w = child<QWidget>(f, QString::fromUtf8(name));
                out << QStringLiteral("%1 %2,%3 %4x%5").arg(QString::fromUtf8(name)).arg(w->mapTo(f, QPoint()).x())
                           .arg(w->mapTo(f, QPoint()).y()).arg(w->width()).arg(w->height());
            }
            return out;
        };
        f->showByCode(QStringLiteral("099030001"));
        QVERIFY(!mark->isVisible());
        const QStringList unconverted = places();
        f->showByCode(QStringLiteral("099030002"));
        QVERIFY(mark->isVisible());
        QCOMPARE(places(), unconverted);
        // The mark lies along the order number's box.
        auto* number = child<QWidget>(f, QStringLiteral("txt訂單單號"));
        const QRect box(number->mapTo(f, QPoint()), number->size());
        const QRect line(mark->mapTo(f, QPoint()), mark->size());
        // The mark must span the box's width within 2 pixels and lie between the box's top and 2
        // pixels below its bottom.
        QVERIFY2(line.left() <= box.left() + 2 && line.right() >= box.right() - 2 && line.top() >= box.top()
                     && line.bottom() <= box.bottom() + 2,
                 qPrintable(QStringLiteral("box %1,%2 %3x%4, line %5,%6 %7x%8").arg(box.x()).arg(box.y()).arg(box.width())
                                .arg(box.height()).arg(line.x()).arg(line.y()).arg(line.width()).arg(line.height())));
        f->showByCode(QStringLiteral("099030001"));
        QVERIFY(!mark->isVisible());
        QCOMPARE(places(), unconverted);
    }

    // A number that cannot be read or stored is refused in the lines, and no total out of range is saved.
    void numbersAtTheirLimits()
    {
        NewQuotationOfC001 q;
        auto* f = q.f;
        SpreadGrid* grid = q.grid;
        DialogScript& script = q.script;
        typeCell(grid, 1, 4, QStringLiteral("2"));
        typeCell(grid, 1, 6, QStringLiteral("30"));
        // Eleven characters exceed the column's 10: refused, and the price stays 30.
        typeCell(grid, 1, 6, QStringLiteral("12345678901"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|最多只可輸入10個字!"));
        // 9999999999 x 30 would put 金額 beyond 9999999999, so the quantity is refused and the line
        // keeps 2|30|60.
        typeCell(grid, 1, 4, QStringLiteral("9999999999"));
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「金額」必須是 -9999999999 至 9999999999 之間的數字!"));
        QCOMPARE(grid->text(1, 4) + u'|' + grid->text(1, 6) + u'|' + grid->text(1, 7), QStringLiteral("2|30|60"));
        typeCell(grid, 1, 7, QStringLiteral("9999999999"));
        typeCell(grid, 2, 7, QStringLiteral("1"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「合計」必須是 -9999999999 至 9999999999 之間的數字!"));
        // The out-of-range total stops the save, and no quotation is written.
        QCOMPARE(count(q.db, QStringLiteral("SELECT COUNT(*) FROM 報價作業")), 0);
    }

    void linesChangedElsewhereAreNotOverwritten()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), QStringLiteral("0990301"));
        DialogScript script;
        auto* f = openQuotations();
        f->button(QStringLiteral("edit"))->trigger();
        // Only the header is edited here, while the other workstation changes only a line.
        typeInto(f, QStringLiteral("txt印件名稱"), QStringLiteral("卡片"));
        // Another workstation changes a line only.
        db.exec(QStringLiteral("UPDATE 報價明細 SET 內容 = '大海報' WHERE 序 = 2"));
        script.answer(MsgAnswer::Yes); // 確定更新此筆資料?
        script.answer(MsgAnswer::No);  // read it again? no
        press(f, Qt::Key_F8);
        // A change to a line alone counts as a conflict: nothing of this edit is written, and the
        // other workstation's line stays.
        QVERIFY(lastMessage(script).startsWith(QStringLiteral("詢問|此筆資料已被其他工作站修改, 本次修改未寫入!")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 印件名稱 FROM 報價作業")).toString(), QStringLiteral("名片"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 內容 FROM 報價明細 WHERE 序 = 2")).toString(), QStringLiteral("大海報"));
        QCOMPARE(text(f, QStringLiteral("txt印件名稱")), QStringLiteral("卡片")); // the entries stay
    }

    void deleteOfAQuotationGoneMeanwhile()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // A dealt quotation gets its own delete question, the first of the two messages checked
        // below.
        insertQuotation(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QStringLiteral("名片"), QStringLiteral("Y"));
        DialogScript script;
        auto* f = openQuotations();
        f->button(QStringLiteral("edit"))->trigger();
        // Only the header goes; its two lines remain in 報價明細.
        db.exec(QStringLiteral("DELETE FROM 報價作業"));
        press(f, Qt::Key_F3);
        const QStringList shown = messageTexts(script);
        QCOMPARE(shown.mid(shown.size() - 2),
                 (QStringList{QStringLiteral("刪除詢問|此筆報價單已成交, 確定要刪除?"),
                              QStringLiteral("刪除錯誤|找不到要刪除的資料錄, 此筆資料可能已被刪除!")}));
        // The failed delete removes none of the remaining lines either.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價明細")), 2); // rolled back whole
    }

    void copy_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        // The copy dialog checks for an empty number before the date.
        QTest::newRow("number emptied") << QString() << QStringLiteral("0990320")
                                        << QStringLiteral("錯誤|「報價單號」、「客戶」欄位不可為空白!");
        // 0990231 would be 31 February.
        QTest::newRow("no such day") << QStringLiteral("099030002") << QStringLiteral("0990231")
                                     << QStringLiteral("錯誤|「報價日期」日期輸入錯誤!");
        // 099030001 is the quotation being copied, so the number is taken.
        QTest::newRow("number taken") << QStringLiteral("099030001") << QStringLiteral("0990320")
                                      << QStringLiteral("更新錯誤|報價單號重複!");
        // "-" keeps the proposed 099030002, and the six-digit date must be widened to 0990320.
        QTest::newRow("copied") << QStringLiteral("-") << QStringLiteral("990320") << QStringLiteral("資料更新|資料複製完畢!");
    }
    void copy()
    {
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, message);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QStringLiteral("名片"),
                        QStringLiteral("Y"), QStringLiteral("099030009"));
        DialogScript script;
        auto* f = openQuotations();
        f->button(QStringLiteral("edit"))->trigger();
        // Both keys are enabled on a stored quotation, even one already converted.
        QVERIFY(secondKey(f, QStringLiteral("複製"))->isEnabled());
        QVERIFY(secondKey(f, QStringLiteral("轉訂單"))->isEnabled());
        script.onModal([&](QDialog* d) {
            auto* key = child<QLineEdit>(d, QStringLiteral("txt代號"));
            // The copy proposes the next free number of the month.
            QCOMPARE(key->text(), QStringLiteral("099030002"));
            if (number != u"-")
                key->setText(number);
            child<QLineEdit>(d, QStringLiteral("txt日期"))->setText(date);
            QTest::mouseClick(child<QPushButton>(d, QStringLiteral("scmd複製")), Qt::LeftButton);
        });
        secondKey(f, QStringLiteral("複製"))->trigger();
        QCOMPARE(lastMessage(script), message);
        // A refused copy leaves only the original header and its two lines.
        if (!message.endsWith(QStringLiteral("資料複製完畢!"))) {
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價作業")), 1);
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價明細")), 2);
            return;
        }
        const Rows copy = db.select(QStringLiteral("SELECT 報價日期, 成交, 訂單單號, 客戶代號, 印件名稱, 合計, 備註 FROM 報價作業 "
                                                   "WHERE 報價單號 = '099030002'"));
        // The copy starts unconverted (N, no order number) and keeps the customer, item, 合計 and
        // remark of the original.
        QCOMPARE(copy.record(0), (std::vector<QVariant>{"0990320", "N", "", "C001", "名片", 30, "舊備註"}));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價明細 WHERE 報價單號 = '099030002'")), 2);
        QCOMPARE(f->currentCode(), QStringLiteral("099030002")); // the copy is shown
        QCOMPARE(text(f, QStringLiteral("txt成交")), QStringLiteral("N"));
    }

    void dealFlagOfAQuotationGoneMeanwhile()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), QStringLiteral("0990301"));
        insertQuotation(db, QStringLiteral("099030002"), QStringLiteral("0990302"));
        DialogScript script;
        auto* f = openQuotations();
        f->button(QStringLiteral("edit"))->trigger();
        // The deal key writes Y to the database at once for the shown quotation, the newest one,
        // 099030002.
        secondKey(f, QStringLiteral("成交"))->trigger();
        QCOMPARE(lastMessage(script), QStringLiteral("詢問|確定此筆報價單已成交?"));
        QCOMPARE(text(f, QStringLiteral("txt成交")), QStringLiteral("Y"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 成交 FROM 報價作業 WHERE 報價單號 = '099030002'")).toString(), QStringLiteral("Y"));
        // Its own flag is no edit conflict: the quotation saves.
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));

        // Move to 099030001, then delete it elsewhere before setting its flag.
        f->goFirst();
        db.exec(QStringLiteral("DELETE FROM 報價作業 WHERE 報價單號 = '099030001'"));
        secondKey(f, QStringLiteral("成交"))->trigger();
        QCOMPARE(lastMessage(script), QStringLiteral("成交錯誤|此筆報價單已被其他工作站刪除!"));
        // The refused flag leaves the shown value N.
        QCOMPARE(text(f, QStringLiteral("txt成交")), QStringLiteral("N"));
    }

    void searchWithAnApostrophe()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), QStringLiteral("0990301"), QStringLiteral("Mary's 名片"));
        insertQuotation(db, QStringLiteral("099030002"), QStringLiteral("0990302"), QStringLiteral("海報"));
        // Dated in 098, before this year's default search range, so the apostrophe search must not
        // find it.
        insertQuotation(db, QStringLiteral("098100001"), QStringLiteral("0981001"), QStringLiteral("Tom's 卡片")); // before the range
        DialogScript script;
        auto* f = openQuotations();
        press(f, Qt::Key_F2);
        ListGrid* grid = f->resultGrid();
        // Results start at row 1, so rowCount() - 1 is the number of results: only this year's
        // two.
        QCOMPARE(grid->rowCount() - 1, 2);
        QCOMPARE(grid->text(1, 0), QStringLiteral("099030002")); // highest first
        QCOMPARE(grid->text(1, 2), QStringLiteral("大同印刷"));
        click(f, QStringLiteral("scmd查詢條件"));
        child<QRadioButton>(f, QStringLiteral("sopt查詢條件3"))->click();
        // The date condition proposes the range from the first day of the year to the last day of
        // the current month.
        QCOMPARE(text(f, QStringLiteral("txt查詢內容1")), QStringLiteral("0990101"));
        QCOMPARE(text(f, QStringLiteral("txt查詢內容2")), QStringLiteral("0990331"));
        // The apostrophe must reach the query as data: no error message, and one match.
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("'s"));
        click(f, QStringLiteral("scmd確定"));
        QCOMPARE(lastMessage(script), QString());
        // Status panel 2 shows the number of matches.
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("1"));
        QCOMPARE(grid->text(1, 3), QStringLiteral("Mary's 名片"));
        // Picked: shown in edit mode.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(text(f, QStringLiteral("txt報價單號")), QStringLiteral("099030001"));
        QCOMPARE(f->lineCount(), 2);
        QVERIFY(secondKey(f, QStringLiteral("成交"))->isEnabled());
    }

    void defaultRemarkFillsANewQuotation()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        DialogScript script;
        auto* remarks = openForm<quotations::DefaultRemarkForm>();
        auto* box = child<QPlainTextEdit>(remarks, QStringLiteral("txt備註"));
        QCOMPARE(box->toPlainText(), QString()); // none stored yet
        // Leading and trailing spaces are trimmed on save, while the inner line break is kept.
        box->setPlainText(QStringLiteral("  交貨後付款\n含稅  "));
        press(remarks, Qt::Key_F8);
        // A second save updates the stored row instead of adding another.
        press(remarks, Qt::Key_F8); // twice: still one row
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 備註預設值")), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 備註 FROM 備註預設值")).toString(), QStringLiteral("交貨後付款\n含稅"));
        press(remarks, Qt::Key_Escape);

        auto* f = openQuotations();
        QCOMPARE(child<QPlainTextEdit>(f, QStringLiteral("txt備註"))->toPlainText(), QStringLiteral("交貨後付款\n含稅"));
        // The new quotation reads the remark from the table; the shared DefaultRemark stays empty.
        QVERIFY(DefaultRemark.isEmpty());
        // The next quotation begun takes a remark changed meanwhile.
        db.exec(QStringLiteral("UPDATE 備註預設值 SET 備註 = '免運費'"));
        // Each new quotation reads the stored remark again, so the change made meanwhile is taken.
        press(f, Qt::Key_F1);
        QCOMPARE(child<QPlainTextEdit>(f, QStringLiteral("txt備註"))->toPlainText(), QStringLiteral("免運費"));
    }
};

QTEST_MAIN(TestQuotationForm)
#include "tst_quotation_form.moc"
