// The search panel and the printed list of the customer and vendor price lists.
#include "PriceListTesting.h"

#include "platform/Clock.h"
#include "platform/report/Report.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace platform;
using namespace pricetest;

namespace {

// A1 and A2 with parties, A3 without one, B1 without a name.
void items(testing::TempDatabase& db, PriceListKind kind)
{
    // A1's name holds an apostrophe, A2's name a percent sign and A2's party short name ends in an
    // apostrophe, so the searches below can type quotes and % that the stored texts really
    // contain; A1's price 1234.5 is the one that prints with a separator.
    insertItem(db, kind, QStringLiteral("A1"), QStringLiteral("O'Brien 卡"), QStringLiteral("1234.5"), QStringLiteral("C01"),
               QStringLiteral("甲"));
    insertItem(db, kind, QStringLiteral("A2"), QStringLiteral("100%紙"), QStringLiteral("12.3"), QStringLiteral("C02"),
               QStringLiteral("乙'"));
    // A3 gets no party at all, so sorting by party puts it first, ahead of the items under C01 and
    // C02.
    insertItem(db, kind, QStringLiteral("A3"), QStringLiteral("普通紙"), QStringLiteral("5"));
    // B1's name is a null QString and it shares party C01 with A1, which is why the party search
    // for c01 finds A1 and B1 while no name search lists B1.
    insertItem(db, kind, QStringLiteral("B1"), QString(), QStringLiteral("0.25"), QStringLiteral("C01"), QStringLiteral("甲"));
}

// The codes the result grid lists (its hidden last column).
QStringList listed(PriceListForm* f)
{
    QStringList out;
    platform::ListGrid* g = f->resultGrid();
    // When the grid reports an empty result no row is read and the list comes back empty.
    if (g->isEmptyResult())
        return out;
    // Row 0 holds the column headings, as headings() reads them, so codes start at row 1; each
    // code sits in the last column.
    for (int r = 1; r < g->rowCount(); ++r)
        out << g->text(r, g->colCount() - 1);
    return out;
}

// Chooses a criterion in the criteria frame, types the text and searches.
void searchFor(PriceListForm* f, int criterion, const QString& typed)
{
    click(f, QStringLiteral("scmd查詢條件"));
    // Criteria are chosen by index: in the search cases 0 finds by code, 1 by name and 2 by party.
    click(f, QStringLiteral("sopt查詢條件%1").arg(criterion));
    // type() is handed no widget, so the content box is focused first to take the keys.
    testing::child<QLineEdit>(f, QStringLiteral("txt查詢內容0"))->setFocus();
    testing::type(typed);
    click(f, QStringLiteral("scmd確定"));
}

} // namespace

// Drives the price-list form's search and print panels against a temporary database filled by
// items(); each slot builds its own database and dialog script.
class TestPriceListSearchPrint : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls cleanup after every test function, so each one starts with the program reset
    // and no form left open from the one before.
    void cleanup() { testing::resetProgram(); }

    // Rows of list kind, criterion index, text typed and the codes expected in the result grid;
    // all but the last run on the customer list.
    void search_data()
    {
        QTest::addColumn<PriceListKind>("kind");
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        const PriceListKind c = PriceListKind::Customer;
        QTest::newRow("apostrophe in a name") << c << 1 << "O'B" << QStringList{"A1"};
        QTest::newRow("% as typed") << c << 1 << "0%" << QStringList{"A2"};
        // An underscore lists every item that has a name, A1 to A3, and leaves out B1, whose name
        // is null.
        QTest::newRow("_ as typed") << c << 1 << "_" << QStringList{"A1", "A2", "A3"};
        QTest::newRow("party short name with apostrophe") << c << 2 << "乙'" << QStringList{"A2"};
        // Lower-case c01 still finds the party code C01, so the party search ignores case.
        QTest::newRow("party code") << c << 2 << "c01" << QStringList{"A1", "B1"};
        // On the vendor list criterion 0 searches codes: a matches A1 to A3 and not B1.
        QTest::newRow("vendor code") << PriceListKind::Vendor << 0 << "a" << QStringList{"A1", "A2", "A3"};
    }
    void search()
    {
        QFETCH(PriceListKind, kind);
        QFETCH(int, criterion);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        testing::TempDatabase db;
        items(db, kind);
        DialogScript script;
        PriceListForm* f = openList(kind);
        // F2 enters 查詢 mode with no filter yet, so all four items are listed and status panel 2
        // shows their count.
        press(f, Qt::Key_F2);
        QCOMPARE(f->formMode(), QStringLiteral("查詢"));
        QCOMPARE(listed(f), (QStringList{"A1", "A2", "A3", "B1"}));
        QCOMPARE(f->statusPanel(2)->text(), QStringLiteral("4"));
        searchFor(f, criterion, typed);
        QCOMPARE(script.messages.size(), 0);
        QCOMPARE(listed(f), codes);
        // The chosen criterion is left behind in SearchMode, as a short.
        QCOMPARE(SearchMode, short(criterion));
        // The party lookup button's name is built from the kind's party word; it is visible inside
        // the criteria frame only for criterion 2, the party search.
        const QString lookup = QStringLiteral("scmd") + price_lists::wordsOf(kind).party + QStringLiteral("查詢");
        QCOMPARE(testing::child<QPushButton>(f, lookup)->isVisibleTo(f->criteriaFrame()), criterion == 2);

        // Enter on the grid opens the row.
        f->resultGrid()->setFocus();
        // Enter on the result grid opens the first listed row, here the first expected code, in 修改
        // mode.
        press(f, Qt::Key_Return);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(f->currentCode(), codes.first());
    }

    // Checks the vendor list's heading row, including the last column H品名代號 that listed() reads
    // codes from, and the order after sorting by party.
    void headings()
    {
        testing::TempDatabase db;
        items(db, PriceListKind::Vendor);
        DialogScript script;
        PriceListForm* f = openList(PriceListKind::Vendor);
        press(f, Qt::Key_F2);
        QStringList heads;
        for (int c = 0; c < f->resultGrid()->colCount(); ++c)
            heads << f->resultGrid()->text(0, c);
        QCOMPARE(heads, (QStringList{"代號", "製作項目", "單價", "單位", "廠商", "說明", "H品名代號"}));
        // Sorted by party: its code, then the item's.
        click(f, QStringLiteral("opt排序1"));
        // By party code first: A3 with no party, then C01's A1 and B1 in code order, then C02's
        // A2.
        QCOMPARE(listed(f), (QStringList{"A3", "A1", "B1", "A2"}));
    }

    // With the boxes as F4 leaves them every item prints, a Null name or party too.
    void printedList()
    {
        // The print date below reads 94/3/15 because the year prints in the ROC calendar: 2005 −
        // 1911 = 94.
        ClockOverride clock(QDate(2005, 3, 15));
        testing::TempDatabase db;
        // The company name is stored with spaces around it; the report shows it trimmed.
        db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES (' 測試印刷有限公司 ')"));
        items(db, PriceListKind::Customer);
        DialogScript script;
        PriceListForm* f = openList(PriceListKind::Customer);
        press(f, Qt::Key_PageUp); // A3 shown
        press(f, Qt::Key_F4);
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl列印單筆"))->text(), QStringLiteral("A3"));
        // F4 opens the code range wide: an empty lower bound and an upper bound of 15 z's.
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QString());
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QString(15, u'z'));

        // A preview records the report in the script without raising a message; its pages hold
        // what each page shows.
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.messages.size(), 0);
        const ShownReport& shown = script.reports.last();
        QCOMPARE(shown.name, QStringLiteral("rpt客戶牌價資料表"));
        QCOMPARE(shown.output, ReportOutput::Preview);
        const PageModel& p = *shown.pages;
        QCOMPARE(p.orientation, Orientation::Portrait);
        // All four items print on page 0, B1 with its null name included.
        QCOMPARE(p.textsOf(0, QStringLiteral("txt品名代號")), (QStringList{"A1", "A2", "A3", "B1"}));
        QCOMPARE(p.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("測試印刷有限公司"));
        QCOMPARE(p.textOf(0, QStringLiteral("Label1")), QStringLiteral("客戶牌價資料表"));
        QCOMPARE(p.textOf(0, QStringLiteral("txt印表日期")), QStringLiteral("94/3/15"));
        QCOMPARE(p.textOf(0, QStringLiteral("txt頁次")), QStringLiteral("1"));
        QCOMPARE(p.textOf(0, QStringLiteral("txt代號1")), QString());
        QCOMPARE(p.textOf(0, QStringLiteral("txt代號2")), QString(15, u'z'));
        // The item count is read from the last page.
        QCOMPARE(p.textOf(p.pageCount() - 1, QStringLiteral("txt筆數")), QStringLiteral("4"));
        // The prices with separators and their own decimals, the party's short name.
        QCOMPARE(p.textsOf(0, QStringLiteral("txt單價")), (QStringList{"1,234.5", "12.3", "5", "0.25"}));
        QCOMPARE(p.textsOf(0, QStringLiteral("txt客戶簡稱")).value(1), QStringLiteral("乙'"));

        // A name part that nothing contains: nothing to print.
        typeInto(f, QStringLiteral("txt列印範圍2"), QStringLiteral("O'Neil"));
        // The report count before printing, so that an unchanged count afterwards proves no report
        // was produced for the empty selection.
        const qsizetype printed = script.reports.size();
        click(f, QStringLiteral("ssc列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        QCOMPARE(script.reports.size(), printed);
    }

    // The panel opens on 列印單筆, marked blue with the shown item's code in red, the other options
    // grey. Whatever option is chosen, every box stays usable, on this entry and the next, and the
    // four boxes decide what prints: a code range that leaves out the item shown prints the items
    // within it, under the range as the report reads it.
    void printsWhatTheBoxesSay_data()
    {
        // Six rows: each kind with each of the three print options, named by kind and option.
        QTest::addColumn<PriceListKind>("kind");
        QTest::addColumn<int>("option");
        for (const PriceListKind kind : {PriceListKind::Customer, PriceListKind::Vendor})
            for (int option = 0; option < 3; ++option)
                QTest::addRow("%s %s", kind == PriceListKind::Vendor ? "廠商" : "客戶",
                              option == 0 ? "列印單筆" : option == 1 ? "列印全部" : "列印範圍")
                    << kind << option;
    }
    void printsWhatTheBoxesSay()
    {
        QFETCH(PriceListKind, kind);
        QFETCH(int, option);
        // Exact RGB colours for the palette checks: blue for the chosen option, grey for the
        // others, red for the shown code.
        const QColor blue(0, 0, 255), grey(128, 128, 128), red(255, 0, 0);
        testing::TempDatabase db;
        db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('測試印刷有限公司')"));
        items(db, kind);
        DialogScript script;
        PriceListForm* f = openList(kind);
        press(f, Qt::Key_PageUp); // A3 shown
        press(f, Qt::Key_F4);
        // On arrival only option 0, 列印單筆, is checked and blue; options 1 and 2 are grey.
        for (int i = 0; i < 3; ++i) {
            auto* o = testing::child<QRadioButton>(f, QStringLiteral("sopt條件設定%1").arg(i));
            QCOMPARE(o->isChecked(), i == 0);
            QCOMPARE(o->palette().color(QPalette::WindowText), i == 0 ? blue : grey);
        }
        auto* single = testing::child<QLabel>(f, QStringLiteral("lbl列印單筆"));
        QCOMPARE(single->text(), QStringLiteral("A3"));
        QCOMPARE(single->palette().color(QPalette::WindowText), red);

        // The print panel's party lookup key, named from the kind's party word without a suffix.
        const QString lookup = QStringLiteral("scmd") + price_lists::wordsOf(kind).party;
        // Two passes: the second repeats everything after leaving the panel and pressing F4 again.
        for (int entry = 0; entry < 2; ++entry) {
            click(f, QStringLiteral("sopt條件設定%1").arg(option));
            // Choosing 列印範圍 moves the focus into the lower code bound.
            if (option == 2)
                QCOMPARE(focused(), testing::child<QLineEdit>(f, QStringLiteral("txt列印範圍0")));
            // None of the four range boxes is reported unusable, whichever option is chosen.
            QCOMPARE(testing::unusableRangeBoxes(f, 4), QStringList());
            QVERIFY(testing::child<QPushButton>(f, lookup)->isEnabled());
            // Lower-case a1 and a2 are typed; the report shows them upper-case.
            typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("a1"));
            typeInto(f, QStringLiteral("txt列印範圍1"), QStringLiteral("a2"));
            click(f, QStringLiteral("ssc預覽列印"));
            QCOMPARE(script.messages.size(), 0);
            const PageModel& p = *script.reports.last().pages;
            // The range A1 to A2 leaves out the shown A3 and B1, so only A1 and A2 print and the
            // count is 2.
            QCOMPARE(p.textsOf(0, QStringLiteral("txt品名代號")), (QStringList{"A1", "A2"}));
            QCOMPARE(p.textOf(0, QStringLiteral("txt代號1")), QStringLiteral("A1"));
            // The upper bound is padded with z to 15 characters: A2 plus 13 z's.
            QCOMPARE(p.textOf(0, QStringLiteral("txt代號2")), QStringLiteral("A2") + QString(13, u'z'));
            QCOMPARE(p.textOf(p.pageCount() - 1, QStringLiteral("txt筆數")), QStringLiteral("2"));

            // Back and in again: the code range starts afresh.
            click(f, QStringLiteral("ssc回前畫面_列印"));
            press(f, Qt::Key_F4);
            QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QString());
            QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QString(15, u'z'));
        }
    }
};

QTEST_MAIN(TestPriceListSearchPrint)
#include "tst_price_list_search_print.moc"
