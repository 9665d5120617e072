// The priced-item and material lookups: two seeds in two boxes, a nested party lookup, re-querying
// on request, and (materials) the query that widens itself until it finds rows.
#include "LookupFixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace lookuptest;
using platform::DialogScript;

// Both test functions that pick items drive the priced-item and material lookups through the same
// runLookup and DialogScript protocol. Nested lookups are answered by handlers registered with
// onModal.
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    // Each test function and data row starts from reset globals, and objects deleted late are
    // destroyed after it.
    void init() { ResetSharedState(); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // kind selects the party mode: only 廠商 gives vendor mode, while an empty kind and 客戶 both mean
    // customer mode. party seeds the party box through LookupPartyFilter, and item seeds the item
    // box through LookupSeed.
    void pricedItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("item");
        // The party button first: "" not pressed; else how the party lookup is left ("enter",
        // "esc") with its last row current, what it listed, and the party box afterwards; then
        // 確定 queries again.
        QTest::addColumn<QString>("nested");
        QTest::addColumn<QStringList>("nestedListed");
        QTest::addColumn<QString>("partyAfter");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("picked");

        const QStringList none;
        // The party short name 大同 matches only C001's item P001. A pick answers seven values:
        // code, name, price, unit, party code, party name and remark.
        QTest::newRow("customer: party short name")
            << "" << "大同" << "" << "" << none << "" << QStringList{"P001"} << 1 << "enter"
            << QStringList{"P001", "DM", "1.5", "張", "C001", "大同印刷", "雙面"};
        // With both boxes empty, only the items that have a party are listed.
        QTest::newRow("customer: empty boxes list the items with a party")
            << "客戶" << "" << "" << "" << none << "" << QStringList{"P001", "P002", "P004"} << 2 << "right"
            << QStringList{"P002", "海報", "12", "張", "C003", "永豐紙業", ""};
        // C00 matches by party code while 海 matches by item name, and only P002 fits both.
        QTest::newRow("customer: party code and item name")
            << "" << "C00" << "海" << "" << none << "" << QStringList{"P002"} << 1 << "enter" << QStringList{"P002"};
        QTest::newRow("customer: apostrophes") << "" << "O'Brien" << "O'N" << "" << none << "" << QStringList{"P004"}
                                               << 1 << "enter" << QStringList{"P004", "O'Neil 卡"};
        // Unlike the plain lookups, a priced-item query that matches nothing leaves the list empty
        // instead of listing everything.
        QTest::newRow("customer: no match stays empty")
            << "" << "大同" << "名片" << "" << none << "" << none << 1 << "enter" << none;
        QTest::newRow("customer: double click does not pick")
            << "" << "" << "" << "" << none << "" << QStringList{"P001", "P002", "P004"} << 1 << "dblclick" << none;
        QTest::newRow("vendor mode")
            << "廠商" << "" << "" << "" << none << "" << QStringList{"W001", "W002"} << 2 << "enter"
            << QStringList{"W002", "裝訂", "3", "本", "V003", "快速裝訂", "膠裝"};
        QTest::newRow("vendor mode: Esc") << "廠商" << "彩色" << "" << "" << none << "" << QStringList{"W001"} << 1
                                          << "esc" << none;
        // The party text has a trailing blank, and the nested customer lookup receives it trimmed
        // as its seed. Picking C003 puts 永豐紙業 in the box and 確定 lists P002, yet Esc still answers
        // nothing.
        QTest::newRow("customer picked, then Esc: nothing chosen")
            << "" << "永豐 " << "" << "enter" << QStringList{"C003"} << "永豐紙業" << QStringList{"P002"} << 1 << "esc"
            << none;
        // Leaving the nested lookup with Esc keeps the typed party text in the box.
        QTest::newRow("customer lookup left, then Esc")
            << "" << "大同" << "" << "esc" << QStringList{"C001"} << "大同" << QStringList{"P001"} << 1 << "esc"
            << none;
        // With an empty party the nested vendor lookup lists all three vendors. Its last row,
        // V003, puts 快速裝訂 in the box.
        QTest::newRow("vendor picked, then an item")
            << "廠商" << "" << "" << "enter" << QStringList{"V001", "V002", "V003"} << "快速裝訂"
            << QStringList{"W002"} << 1 << "enter" << QStringList{"W002", "裝訂", "3", "本", "V003", "快速裝訂", "膠裝"};
    }

    void pricedItem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, party);
        QFETCH(QString, item);
        QFETCH(QString, nested);
        QFETCH(QStringList, nestedListed);
        QFETCH(QString, partyAfter);
        QFETCH(QStringList, listed);
        QFETCH(int, row);
        QFETCH(QString, how);
        QFETCH(QStringList, picked);

        testing::TempDatabase db;
        seed(db);
        FilterKind = kind;
        LookupPartyFilter = party;
        LookupSeed = item;
        // Only the exact text 廠商 switches to vendor mode; this decides the label, the headings and
        // which nested lookup opens.
        const bool vendor = kind == QStringLiteral("廠商");
        const QString partyLookup = vendor ? QStringLiteral("frm廠商輔助視窗") : QStringLiteral("frm客戶輔助視窗");
        DialogScript script;
        runLookup(script, QStringLiteral("frm品名輔助視窗"), [&](lookups::LookupDialog* d) {
            auto* partyBox = testing::child<QLineEdit>(d, QStringLiteral("txt客戶"));
            QCOMPARE(testing::child<QLabel>(d, QStringLiteral("lbl客戶"))->text(),
                     vendor ? QStringLiteral("廠商：") : QStringLiteral("客戶："));
            QCOMPARE(partyBox->text(), party);
            QCOMPARE(testing::child<QLineEdit>(d, QStringLiteral("txt篩選"))->text(), item);
            QCOMPARE(headings(d->list()),
                     vendor ? (QStringList{"代號", "製作項目", "單價", "單位", "廠商代號", "廠商", "說明"})
                            : (QStringList{"品名代號", "品名", "單價", "單位", "客戶代號", "客戶", "說明"}));
            if (!nested.isEmpty()) {
                bool nestedShown = false;
                // The handler answers the party lookup that the party button opens modally on top
                // of the priced-item dialog. It picks the nested list's last row by the action
                // this row names.
                script.onModal([&](QDialog* n) {
                    auto* lookup = qobject_cast<lookups::LookupDialog*>(n);
                    QVERIFY(lookup);
                    QCOMPARE(lookup->objectName(), partyLookup);
                    QCOMPARE(LookupSeed, party.trimmed());
                    QCOMPARE(column(lookup->list()), nestedListed);
                    lookup->list()->setRow(lookup->list()->rowCount() - 1);
                    act(lookup->list(), nested);
                    nestedShown = true;
                });
                QTest::mouseClick(testing::child<QToolButton>(d, QStringLiteral("scmd客戶")), Qt::LeftButton);
                QVERIFY(nestedShown);
                QCOMPARE(partyBox->text(), partyAfter);
                QVERIFY(d->isVisible());
                // Picking a party only fills the box; the item list is queried again only when 確定
                // is clicked.
                QTest::mouseClick(testing::child<QPushButton>(d, QStringLiteral("scmd確定")), Qt::LeftButton);
            }
            QCOMPARE(column(d->list()), listed);
            d->list()->setRow(row);
            act(d->list(), how);
        });
        // modalsShown proves that the nested lookup opened only when the party button was pressed.
        QCOMPARE(script.modalsShown, nested.isEmpty() ? QStringList{"frm品名輔助視窗"}
                                                      : (QStringList{"frm品名輔助視窗", partyLookup}));
        if (picked.isEmpty())
            QCOMPARE(filledUpTo(), 0);
        else
            QCOMPARE(result(picked.size()), picked);
        // At most seven slots are filled, so the nested lookup's twelve-value answer does not
        // survive into the priced-item answer.
        QVERIFY(filledUpTo() <= 7); // nothing of a party's row is left behind
        // After a nested lookup, LookupSeed holds the trimmed party it was given as seed.
        // Otherwise the item seed is left as set.
        QCOMPARE(LookupSeed, nested.isEmpty() ? item : party.trimmed());
    }

    void pricedItemRequery()
    {
        testing::TempDatabase db;
        seed(db);
        DialogScript script;
        runLookup(script, QStringLiteral("frm品名輔助視窗"), [&](lookups::LookupDialog* d) {
            auto* party = testing::child<QLineEdit>(d, QStringLiteral("txt客戶"));
            auto* item = testing::child<QLineEdit>(d, QStringLiteral("txt篩選"));
            QCOMPARE(column(d->list()), (QStringList{"P001", "P002", "P004"}));
            // Typed letters become capitals; Enter in the party box does not query.
            retype(party, QStringLiteral("c003 "));
            QCOMPARE(party->text(), QStringLiteral("C003 "));
            QTest::keyClick(party, Qt::Key_Return);
            QCOMPARE(column(d->list()), (QStringList{"P001", "P002", "P004"}));
            // Enter in the item box queries with both boxes trimmed.
            retype(item, QStringLiteral(" 海報 "));
            QTest::keyClick(item, Qt::Key_Return);
            QCOMPARE(column(d->list()), QStringList{"P002"});
            // An empty party with P00 matches all three items that have a party.
            retype(party, QString());
            retype(item, QStringLiteral("P00"));
            QTest::mouseClick(testing::child<QPushButton>(d, QStringLiteral("scmd確定")), Qt::LeftButton);
            QCOMPARE(column(d->list()), (QStringList{"P001", "P002", "P004"}));
            // Texts never set search as empty texts.
            d->list()->setRow(1);
            // QueryPriceList is called directly with null QStrings, and the result must be the
            // same list as empty boxes give.
            qobject_cast<lookups::PricedItemLookup*>(d)->QueryPriceList(QString(), QString());
            QCOMPARE(column(d->list()), (QStringList{"P001", "P002", "P004"}));
            QTest::keyClick(d->list(), Qt::Key_Escape);
        });
    }

    // The lists are drawn in the face and size their twip widths were made for: the 700-twip price
    // column shows a price of four digits and a decimal whole.
    void pricedItemPriceShowsWhole()
    {
        testing::TempDatabase db;
        seed(db);
        // P009 is given a price of 1200.5, which has four whole digits and a decimal.
        db.exec(QStringLiteral("INSERT INTO 客戶牌價資料 (品名代號, 品名, 單價, 單位, 客戶代號, 客戶簡稱)"
                               " VALUES ('P009', '大海報', 1200.5, '張', 'C001', '大同印刷')"));
        DialogScript script;
        runLookup(script, QStringLiteral("frm品名輔助視窗"), [&](lookups::LookupDialog* d) {
            platform::ListGrid* list = d->list();
            const int row = static_cast<int>(column(list).indexOf(QStringLiteral("P009")));
            QVERIFY(row >= 0);
            // The list uses the shared ListGrid font at 12 pixels, the size the twip widths
            // assume.
            QCOMPARE(list->font(), platform::ListGrid::listFont());
            QCOMPARE(list->font().pixelSize(), 12);
            const QModelIndex price = list->model()->index(row, 2);
            QCOMPARE(price.data().toString(), QStringLiteral("1200.5"));
            // colWidth reports the price column in twips, 700, the same unit the widths in
            // shape_data use.
            QCOMPARE(list->colWidth(2), 700);
            // The room the cell leaves its text, as the list draws it.
            QStyleOptionViewItem opt;
            opt.initFrom(list);
            opt.rect = list->visualRect(price);
            opt.font = list->font();
            opt.fontMetrics = QFontMetrics(opt.font);
            opt.features = QStyleOptionViewItem::HasDisplay;
            opt.text = price.data().toString();
            opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
            opt.widget = list;
            const QRect room = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, list);
            // If the check fails, the message shows the text's advance and the room it had.
            QVERIFY2(opt.fontMetrics.horizontalAdvance(opt.text) <= room.width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(opt.fontMetrics.horizontalAdvance(opt.text))
                                    .arg(room.width())));
            QTest::keyClick(list, Qt::Key_Escape);
        });
    }

    // A kept instance shown again starts as a fresh one: mode, label, boxes and list.
    void pricedItemKeptInstance()
    {
        testing::TempDatabase db;
        seed(db);
        // FormRegistry::instance hands back the same dialog for both showings, as the QCOMPARE
        // inside the handler confirms.
        auto* lookup = platform::FormRegistry::instance<lookups::PricedItemLookup>();
        struct Showing {
            QString kind, party;
            QStringList listed;
            QString label;
        };
        // The first showing, in vendor mode, ends with row 2 picked. The second, in customer mode
        // with party C00, must still show the customer label, its own box text and list, and row
        // 1.
        const Showing showings[] = {{"廠商", "", {"W001", "W002"}, "廠商："},
                                    {"", "C00", {"P001", "P002", "P004"}, "客戶："}};
        for (const Showing& s : showings) {
            FilterKind = s.kind;
            LookupPartyFilter = s.party;
            DialogScript script;
            script.onModal([&](QDialog* d) {
                QCOMPARE(d, lookup);
                QCOMPARE(testing::child<QLabel>(d, QStringLiteral("lbl客戶"))->text(), s.label);
                QCOMPARE(testing::child<QLineEdit>(d, QStringLiteral("txt客戶"))->text(), s.party);
                QCOMPARE(column(lookup->list()), s.listed);
                QCOMPARE(lookup->list()->row(), 1);
                lookup->list()->setRow(2);
                QTest::keyClick(lookup->list(), Qt::Key_Return);
            });
            // showForm with true shows the kept instance modally, which is what fires the onModal
            // handler.
            platform::showForm(lookup, true);
            QCOMPARE(script.modalsShown, QStringList{"frm品名輔助視窗"});
            // Row 2 was picked, so the first answer slot holds the second listed code.
            QCOMPARE(LookupText(0), s.listed.value(1));
        }
        // releaseAll drops the kept instances so that none outlives this test.
        platform::FormRegistry::releaseAll();
    }

    // The query widens step by step: vendor and search text, then vendor alone, then search text
    // alone, then every material. firstRow is the eight-value answer for the first listed row.
    void materialWidens_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("firstRow");

        const QStringList m001{"M001", "銅版紙", "1.25", "100", "張", "A4", "V001", "光明紙行"};
        QTest::newRow("vendor and search text") << "光明" << "銅版" << QStringList{"M001"} << m001;
        QTest::newRow("vendor alone") << "V001" << "油墨" << QStringList{"M001", "M002"} << m001;
        // An unknown vendor with the search text 油墨 falls back to search text alone and finds
        // M003, whose spec is empty.
        QTest::newRow("search text alone")
            << "無此廠商" << "油墨" << QStringList{"M003"}
            << QStringList{"M003", "油墨", "350", "2", "罐", "", "V002", "彩色製版"};
        QTest::newRow("everything") << "無此" << "沒有" << QStringList{"M001", "M002", "M003", "M004"} << m001;
        // An empty vendor lists only the materials that have a vendor, so M004 is left out.
        QTest::newRow("empty vendor: the materials with a vendor")
            << "" << "" << QStringList{"M001", "M002", "M003"} << m001;
        // Apostrophes are searched as text. They match nothing, so the query widens to every
        // material.
        QTest::newRow("apostrophes") << "O'Brien" << "O'x" << QStringList{"M001", "M002", "M003", "M004"} << m001;
    }

    void materialWidens()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, search);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, firstRow);

        testing::TempDatabase db;
        seed(db);
        ExtraFilter = vendor;
        LookupSeed = search;
        DialogScript script;
        runLookup(script, QStringLiteral("frm物料輔助視窗"), [&](lookups::LookupDialog* d) {
            QCOMPARE(testing::child<QLineEdit>(d, QStringLiteral("txt廠商"))->text(), vendor);
            QCOMPARE(testing::child<QLineEdit>(d, QStringLiteral("txt篩選"))->text(), search);
            QCOMPARE(headings(d->list()),
                     (QStringList{"物料代號", "物料名稱", "成本", "庫存", "單位", "規格", "廠商代號", "廠商"}));
            QCOMPARE(column(d->list()), listed);
            // Enter picks the current row, which at the start is the first listed material.
            QTest::keyClick(d->list(), Qt::Key_Return);
        });
        QCOMPARE(result(8), firstRow);
        // The vendor global is left exactly as the caller set it.
        QCOMPARE(ExtraFilter, vendor);
    }

    void materialRequeryAndVendor()
    {
        testing::TempDatabase db;
        seed(db);
        LookupSeed = QStringLiteral(" 油墨 ");
        DialogScript script;
        runLookup(script, QStringLiteral("frm物料輔助視窗"), [&](lookups::LookupDialog* d) {
            auto* vendor = testing::child<QLineEdit>(d, QStringLiteral("txt廠商"));
            auto* search = testing::child<QLineEdit>(d, QStringLiteral("txt篩選"));
            auto* ok = testing::child<QPushButton>(d, QStringLiteral("scmd確定"));
            // The first query takes the seed as it is (blanks included): no match, so the vendor
            // step lists every material with a vendor.
            QCOMPARE(column(d->list()), (QStringList{"M001", "M002", "M003"}));
            // 確定 queries with the box trimmed.
            QTest::mouseClick(ok, Qt::LeftButton);
            // Clicking 確定 with the trimmed box matches 油墨, so only M003 is listed.
            QCOMPARE(column(d->list()), QStringList{"M003"});
            // Enter in the search box does not query.
            retype(search, QStringLiteral("膠帶"));
            QTest::keyClick(search, Qt::Key_Return);
            QCOMPARE(column(d->list()), QStringList{"M003"});
            // Typed vendor letters become capitals.
            retype(vendor, QStringLiteral("v001"));
            // The lowercase v001 becomes V001 as it is typed.
            QCOMPARE(vendor->text(), QStringLiteral("V001"));
            retype(search, QStringLiteral("紙"));
            QTest::mouseClick(ok, Qt::LeftButton);
            // Vendor V001 with 紙 lists M001 and M002.
            QCOMPARE(column(d->list()), (QStringList{"M001", "M002"}));
            // The vendor button lists every vendor and puts the pick's short name in the box; the
            // list waits for 確定.
            script.onModal([&](QDialog* n) {
                auto* lookup = qobject_cast<lookups::LookupDialog*>(n);
                QVERIFY(lookup);
                QCOMPARE(lookup->objectName(), QStringLiteral("frm廠商輔助視窗"));
                QCOMPARE(column(lookup->list()), (QStringList{"V001", "V002", "V003"}));
                lookup->list()->setRow(2);
                QTest::keyClick(lookup->list(), Qt::Key_Return);
            });
            QTest::mouseClick(testing::child<QToolButton>(d, QStringLiteral("scmd廠商")), Qt::LeftButton);
            QCOMPARE(vendor->text(), QStringLiteral("彩色製版"));
            // The vendor lookup empties LookupSeed, while the material list stays as it was until
            // 確定 is clicked.
            QCOMPARE(LookupSeed, QString());
            QCOMPARE(column(d->list()), (QStringList{"M001", "M002"}));
            // Leaving now chooses nothing, although the vendor lookup answered a moment ago.
            QTest::keyClick(search, Qt::Key_Escape);
        });
        // Leaving fills no slot, so the vendor lookup's answer is not left in the result.
        QCOMPARE(filledUpTo(), 0);
    }

    void materialDoubleClickDoesNotPick()
    {
        testing::TempDatabase db;
        seed(db);
        DialogScript script;
        runLookup(script, QStringLiteral("frm物料輔助視窗"), [&](lookups::LookupDialog* d) {
            // A double click leaves the material lookup open, while a right click picks the
            // current first row, M001, and closes it.
            act(d->list(), QStringLiteral("dblclick"));
            QVERIFY(d->isVisible());
            act(d->list(), QStringLiteral("right"));
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(LookupText(0), QStringLiteral("M001"));
    }
};

// QTEST_MAIN builds the application and runs each private slot of TestPickers.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
