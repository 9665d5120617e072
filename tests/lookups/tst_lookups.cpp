// The lookup protocol over the plain pick lists: customers, vendors, the parties with open amounts,
// staff, banks, phrases and quotation items. Each is shown modally, filled from its seed, picked
// from or left, and answers in LookupResult.
#include "LookupFixtures.h"

#include "core/General.h"
#include "platform/Forms.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

using namespace lookuptest;
using platform::DialogScript;
using platform::ListGrid;

// Each test function builds its own TempDatabase, fills it through seed_ where it needs rows, sets
// the shared lookup globals, and then opens one dialog by name through runLookup. The callback
// passed to runLookup runs while that dialog is up. The checks after runLookup returns read the
// answer the dialog left behind.
class TestLookups : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and before each data row, so every row starts
    // from the state ResetSharedState leaves.
    void init() { ResetSharedState(); }
    // Flushing DeferredDelete events here destroys objects scheduled for deletion during a row
    // before the next row builds its own dialogs.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Row numbers count from 1 for the first listed entry: row 1 of the full customer list picks
    // C001. The picked list is compared only over its own length, so a row may name just the
    // leading values it cares about.
    void pickAndCancel_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("picked"); // empty: nothing chosen
        QTest::addColumn<int>("columns");        // elements a pick fills

        const QString customers = QStringLiteral("frm客戶輔助視窗");
        const QStringList allCustomers{"C001", "C002", "C003"};
        // Twelve values come back, one per column of the customer list shown in shape_data. The
        // last two are empty because C001 has no second or third delivery address.
        QTest::newRow("customer: empty seed lists all, Enter picks every column")
            << customers << "" << allCustomers << 1 << "enter"
            << QStringList{"C001", "大同印刷", "02-1111", "02-1112", "王大明", "5", "12345678", "25", "台北市一路",
                           "台北市二路", "", ""}
            << 12;
        // The seed 紙業 sits inside the short name 永豐紙業, so the match is not tied to the start of
        // the name.
        QTest::newRow("customer: middle of a short name") << customers << "紙業" << QStringList{"C003"} << 1 << "enter"
                                                          << QStringList{"C003", "永豐紙業", "03-3333"} << 12;
        // When the seed matches nothing, the list falls back to every customer, and row 2 is then
        // C002.
        QTest::newRow("customer: no match lists all, double click")
            << customers << "zzz" << allCustomers << 2 << "dblclick" << QStringList{"C002", "O'Brien 公司"} << 12;
        QTest::newRow("customer: apostrophe, right button")
            << customers << "O'B" << QStringList{"C002"} << 1 << "right" << QStringList{"C002", "O'Brien 公司"} << 12;
        // The % and _ in these seeds act as wildcards rather than literal characters, so C%3 and
        // 0_3 each match only C003.
        QTest::newRow("customer: % is a pattern") << customers << "C%3" << QStringList{"C003"} << 1 << "enter"
                                                  << QStringList{"C003"} << 12;
        QTest::newRow("customer: _ is a pattern") << customers << "0_3" << QStringList{"C003"} << 1 << "enter"
                                                  << QStringList{"C003"} << 12;
        // The lowercase seed c001 still finds C001.
        QTest::newRow("customer: letter case") << customers << "c001" << QStringList{"C001"} << 1 << "enter"
                                               << QStringList{"C001"} << 12;
        // Esc and the close box both leave without a pick, so picked is empty and columns is 0.
        QTest::newRow("customer: Esc") << customers << "" << allCustomers << 2 << "esc" << QStringList() << 0;
        QTest::newRow("customer: close box") << customers << "" << allCustomers << 2 << "close" << QStringList() << 0;

        const QString vendors = QStringLiteral("frm廠商輔助視窗");
        // The phone column has width 0 in shape_data, so it is not shown, yet it is still copied
        // into the answer.
        QTest::newRow("vendor: hidden phone still returned")
            << vendors << "製版" << QStringList{"V002"} << 1 << "enter" << QStringList{"V002", "彩色製版", "03-1234"}
            << 12;
        QTest::newRow("vendor: no match lists all") << vendors << "無此" << QStringList{"V001", "V002", "V003"} << 3
                                                    << "right" << QStringList{"V003", "快速裝訂"} << 12;

        const QString receivable = QStringLiteral("frm客戶輔助視窗_帳款");
        // Only customers with open amounts are listed, each just once. C002 is absent because it
        // is settled.
        QTest::newRow("receivable: open ones once, negative included")
            << receivable << "" << QStringList{"C001", "C003"} << 1 << "enter"
            << QStringList{"C001", "大同印刷", "02-1111", "02-1112", "王大明", "5"} << 12;
        // O'B matches only the settled C002, so the fallback is the open customers rather than
        // every customer.
        QTest::newRow("receivable: a settled customer's seed lists the open ones")
            << receivable << "O'B" << QStringList{"C001", "C003"} << 2 << "dblclick" << QStringList{"C003", "永豐紙業"}
            << 12;
        const QString payable = QStringLiteral("frm廠商輔助視窗_帳款");
        QTest::newRow("payable: open ones once") << payable << "" << QStringList{"V001", "V003"} << 2 << "enter"
                                                 << QStringList{"V003", "快速裝訂", "04-9999"} << 12;
        QTest::newRow("payable: seed") << payable << "光明" << QStringList{"V001"} << 1 << "esc" << QStringList() << 0;

        const QString staff = QStringLiteral("frm業務輔助視窗");
        // The staff lookup answers with two values, code and name, so columns is 2.
        QTest::newRow("staff: leavers never listed") << staff << "" << QStringList{"S01", "S02"} << 2 << "dblclick"
                                                     << QStringList{"S02", "李四"} << 2;
        QTest::newRow("staff: a leaver's name lists the current staff")
            << staff << "王五" << QStringList{"S01", "S02"} << 1 << "enter" << QStringList{"S01", "張三"} << 2;

        const QString banks = QStringLiteral("frm銀行輔助視窗");
        // The bank lookup ignores the seed. B2 is picked even though its code column has width 0.
        QTest::newRow("bank: seed ignored, hidden code returned")
            << banks << "第一" << QStringList{"B1", "B2"} << 2 << "enter"
            << QStringList{"B2", "第一銀行", "大同公司", "222-333"} << 4;
        QTest::newRow("bank: double click does not pick")
            << banks << "" << QStringList{"B1", "B2"} << 1 << "dblclick" << QStringList() << 0;

        const QString phrases = QStringLiteral("frm片語輔助視窗");
        // Here the seed names a phrase category rather than a search text. Every listed code
        // carries the category prefix.
        QTest::newRow("phrase: the category's phrases")
            << phrases << "C-單位" << QStringList{"C-0001", "C-0002", "C-0003"} << 1 << "enter"
            << QStringList{"C-0001", "張", "紙張"} << 3;
        // Without a category no phrases are listed, and Enter answers nothing.
        QTest::newRow("phrase: no category, header only")
            << phrases << "" << QStringList() << 1 << "enter" << QStringList() << 0;

        const QString quotation = QStringLiteral("frm報價輔助視窗");
        // The quotation lookup lists every item regardless of the seed, and afterwards it empties
        // LookupSeed (checked at the end of pickAndCancel).
        QTest::newRow("quotation: every item whatever the seed")
            << quotation << "名片" << QStringList{"Q1", "Q2"} << 1 << "dblclick"
            << QStringList{"Q1", "海報", "100.5", "張", "彩色"} << 5;
    }

    void pickAndCancel()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, seed);
        QFETCH(QStringList, listed);
        QFETCH(int, row);
        QFETCH(QString, how);
        QFETCH(QStringList, picked);
        QFETCH(int, columns);

        testing::TempDatabase db;
        seed_(db);
        // Every answer slot is filled with stale text first. This lets the check inside the
        // callback show that the dialog erases earlier answers when shown, rather than the slots
        // simply starting empty.
        LookupResult.fill(QStringLiteral("left over"));
        LookupSeed = seed;
        DialogScript script;
        bool stillOpen = false;
        // The lambda runs while the dialog is modal. stillOpen has to be captured there, because
        // once runLookup returns the dialog's visibility no longer says what the action did.
        runLookup(script, dialog, [&](lookups::LookupDialog* d) {
            QVERIFY(result(21).join(QString()).isEmpty()); // erased when shown
            QCOMPARE(column(d->list()), listed);
            d->list()->setRow(row);
            act(d->list(), how);
            stillOpen = d->isVisible();
        });
        // Every action in every row closes the dialog, except a double click in the bank lookup.
        QCOMPARE(stillOpen, how == QLatin1String("dblclick") && dialog == QStringLiteral("frm銀行輔助視窗"));
        // None of these rows raises a message box; message boxes are expected only in
        // queryErrorIsReported.
        QVERIFY(script.messages.isEmpty());
        // A cancelled or empty lookup must leave the first slot empty and fill no slot at all. A
        // pick must match the expected leading values and fill no further than the dialog's column
        // count.
        if (picked.isEmpty()) {
            QVERIFY(LookupText(0).isEmpty());
            QCOMPARE(filledUpTo(), 0);
        } else {
            QCOMPARE(result(picked.size()), picked);
            QVERIFY(filledUpTo() <= columns);
        }
        // The seed is left as the caller set it; only the quotation-item lookup empties it.
        QCOMPARE(LookupSeed, dialog == QStringLiteral("frm報價輔助視窗") ? QString() : seed);
    }

    // A lookup shown again starts afresh from its new seed: the list, the row and the answer of the
    // showing before are gone; Enter picks and Esc leaves, by keys.
    void shownAgainStartsAfresh()
    {
        // Three showings of the same customer lookup in one database: a pick by Enter, a leave by
        // Esc, then a pick with a new seed.
        testing::TempDatabase db;
        seed_(db);
        DialogScript script;
        const QString customers = QStringLiteral("frm客戶輔助視窗");
        LookupSeed = QStringLiteral("紙業");
        runLookup(script, customers, [](lookups::LookupDialog* d) {
            QCOMPARE(column(d->list()), QStringList{"C003"});
            act(d->list(), QStringLiteral("enter"));
        });
        QCOMPARE(result(1), QStringList{"C003"});
        LookupSeed.clear();
        runLookup(script, customers, [](lookups::LookupDialog* d) {
            QVERIFY(result(1).join(QString()).isEmpty()); // the last answer erased when shown
            QCOMPARE(column(d->list()), (QStringList{"C001", "C002", "C003"}));
            // Each showing starts on row 1. The row 3 set here is not carried into the third
            // showing, which expects row 1 again.
            QCOMPARE(d->list()->row(), 1);
            d->list()->setRow(3);
            act(d->list(), QStringLiteral("esc"));
        });
        // Esc after moving to row 3 answers nothing, even though the first showing had answered
        // C003.
        QVERIFY(LookupText(0).isEmpty());
        LookupSeed = QStringLiteral("c001");
        runLookup(script, customers, [](lookups::LookupDialog* d) {
            QCOMPARE(column(d->list()), QStringList{"C001"});
            QCOMPARE(d->list()->row(), 1);
            act(d->list(), QStringLiteral("enter"));
        });
        QCOMPARE(result(1), QStringList{"C001"});
        QVERIFY(script.messages.isEmpty());
    }

    // widthTwips 0 means the dialog width is not compared (see shape). Column widths are in the
    // same twip units, and a width of 0 marks a hidden column.
    void shape_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("widthTwips");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<int>>("widths");

        const QStringList customer{"客戶代號", "客戶簡稱", "聯絡電話", "傳真號碼", "聯絡人", "發票稅率",
                                   "統一編號", "結帳日", "通訊地址", "送貨地址1", "送貨地址2", "送貨地址3"};
        // The vendor headings are the customer headings with only the code and short-name headings
        // changed.
        QStringList vendor = customer;
        vendor[0] = "廠商代號";
        vendor[1] = "廠商簡稱";
        QTest::newRow("customer") << "frm客戶輔助視窗" << "客戶輔助視窗" << 5685 << customer
                                  << QList<int>{1300, 2000, 1800, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("vendor") << "frm廠商輔助視窗" << "廠商輔助視窗" << 4125 << vendor
                                << QList<int>{1400, 2100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // The open-amount lookups share caption, width and columns with their plain customer and
        // vendor lookups.
        QTest::newRow("receivable") << "frm客戶輔助視窗_帳款" << "客戶輔助視窗" << 5685 << customer
                                    << QList<int>{1300, 2000, 1800, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("payable") << "frm廠商輔助視窗_帳款" << "廠商輔助視窗" << 4125 << vendor
                                 << QList<int>{1400, 2100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("staff") << "frm業務輔助視窗" << "業務輔助視窗" << 3990 << QStringList{"業務代號", "業務名稱"}
                               << QList<int>{1400, 2000};
        QTest::newRow("bank") << "frm銀行輔助視窗" << "銀行輔助視窗" << 7290
                              << QStringList{"銀行代號", "銀行名稱", "戶名", "帳號"} << QList<int>{0, 2500, 2000, 2200};
        // The phrase and quotation rows give width 0, so their dialog width is left unchecked.
        QTest::newRow("phrase") << "frm片語輔助視窗" << "片語輔助視窗" << 0 << QStringList{"代號", "內容", "備註"}
                                << QList<int>{0, 4000, 0};
        QTest::newRow("quotation") << "frm報價輔助視窗" << "報價輔助視窗" << 0
                                   << QStringList{"代號", "報價內容", "單價", "單位", "備註"}
                                   << QList<int>{800, 3000, 1000, 700, 0};
    }

    void shape()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(int, widthTwips);
        QFETCH(QStringList, headings);
        QFETCH(QList<int>, widths);

        testing::TempDatabase db;
        seed_(db);
        // The phrase lookup gets a category seed so its list has rows like the others; without one
        // it shows the heading only.
        LookupSeed = dialog == QStringLiteral("frm片語輔助視窗") ? QStringLiteral("B-項目") : QString();
        DialogScript script;
        runLookup(script, dialog, [&](lookups::LookupDialog* d) {
            QCOMPARE(d->windowTitle(), caption);
            if (widthTwips)
                QCOMPARE(d->width(), lookups::pixels(widthTwips));
            QCOMPARE(d->height(), lookups::pixels(6660));
            auto* status = testing::child<QStatusBar>(d, QStringLiteral("StatusBar1"));
            // The status bar's label tells the user to pick with Enter or a right click.
            QCOMPARE(status->findChild<QLabel*>()->text(), QStringLiteral("選取時請按[ENTER]或滑鼠右鍵一下!!"));
            QCOMPARE(lookuptest::headings(d->list()), headings);
            // Widths are read back column by column and compared as a whole list, so a missing or
            // extra column also fails.
            QList<int> shown;
            for (int c = 0; c < d->list()->colCount(); ++c)
                shown << d->list()->colWidth(c);
            QCOMPARE(shown, widths);
            // The list takes the shared list colours (the cells GridColor2, at its starting value).
            QCOMPARE(d->list()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                     platform::colorFromBgr(QString::fromLatin1(kGridColorTexts[1]).toUInt()));
            // Esc closes the dialog so that runLookup can return.
            QTest::keyClick(d->list(), Qt::Key_Escape);
        });
    }

    void emptyTableShowsHeadingOnly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("double click") << "dblclick";
        QTest::newRow("right button") << "right";
    }

    void emptyTableShowsHeadingOnly()
    {
        QFETCH(QString, how);
        // seed_ is not called here, so the customer table is empty. The list still reports two
        // rows and marks itself as an empty result with the heading in place.
        testing::TempDatabase db;
        DialogScript script;
        bool closed = false;
        runLookup(script, QStringLiteral("frm客戶輔助視窗"), [&](lookups::LookupDialog* d) {
            QCOMPARE(d->list()->rowCount(), 2);
            QVERIFY(d->list()->isEmptyResult());
            QCOMPARE(lookuptest::headings(d->list()).value(0), QStringLiteral("客戶代號"));
            // Enter, double click and right button all close the empty list without answering
            // anything.
            act(d->list(), how);
            closed = !d->isVisible();
        });
        QVERIFY(closed);
        QVERIFY(LookupText(0).isEmpty());
    }

    // Each row drops the table or view its lookup reads. The priced-item and material lookups,
    // tested in tst_pickers.cpp, are covered here too.
    void queryErrorIsReported_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("title");
        QTest::newRow("customer") << "frm客戶輔助視窗" << "DROP TABLE 客戶資料" << "取得所有客戶資料錯誤";
        QTest::newRow("vendor") << "frm廠商輔助視窗" << "DROP TABLE 廠商資料" << "取得所有廠商資料錯誤";
        QTest::newRow("receivable") << "frm客戶輔助視窗_帳款" << "DROP VIEW 訂單未銷明細" << "取得所有客戶資料錯誤";
        QTest::newRow("payable") << "frm廠商輔助視窗_帳款" << "DROP VIEW 採購未付明細" << "取得所有廠商資料錯誤";
        QTest::newRow("staff") << "frm業務輔助視窗" << "DROP TABLE 業務資料" << "取得所有業務資料錯誤";
        QTest::newRow("bank") << "frm銀行輔助視窗" << "DROP TABLE 銀行資料" << "取得所有銀行資料錯誤";
        QTest::newRow("phrase") << "frm片語輔助視窗" << "DROP TABLE 片語資料" << "取得所有片語資料錯誤";
        QTest::newRow("priced item") << "frm品名輔助視窗" << "DROP TABLE 客戶牌價資料" << "取得所有品名資料錯誤";
        QTest::newRow("material") << "frm物料輔助視窗" << "DROP TABLE 物料資料" << "取得所有物料資料錯誤";
        QTest::newRow("quotation") << "frm報價輔助視窗" << "DROP TABLE 報價資料" << "取得所有報價資料錯誤";
    }

    void queryErrorIsReported()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, drop);
        QFETCH(QString, title);
        testing::TempDatabase db;
        seed_(db);
        // The drop comes after seeding, so only this one source is missing.
        db.exec(drop);
        DialogScript script;
        runLookup(script, dialog, [&](lookups::LookupDialog* d) {
            // Exactly one critical message has already been shown by the time the callback runs.
            // The dialog nevertheless stays up and enabled, and Return closes it with no answer.
            QCOMPARE(script.messages.size(), 1);
            QCOMPARE(script.messages[0].title, title);
            QCOMPARE(script.messages[0].icon, platform::MsgIcon::Critical);
            QVERIFY(d->isVisible() && d->isEnabled());
            QTest::keyClick(d->list(), Qt::Key_Return);
            QVERIFY(!d->isVisible());
        });
        QVERIFY(LookupText(0).isEmpty());
    }

    // otherWindows is how many extra visible Form windows are open beside the lookup. A customer
    // lookup moves to the right only with two of them, while a priced-item lookup moves there with
    // one.
    void placement_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("otherWindows");
        QTest::addColumn<bool>("atRight");
        QTest::newRow("customer beside one window: centred") << "frm客戶輔助視窗" << 1 << false;
        QTest::newRow("customer beside two windows: at the right") << "frm客戶輔助視窗" << 2 << true;
        QTest::newRow("phrase beside two windows: at the right") << "frm片語輔助視窗" << 2 << true;
        QTest::newRow("priced item beside one window: at the right") << "frm品名輔助視窗" << 1 << true;
        QTest::newRow("priced item alone: centred") << "frm品名輔助視窗" << 0 << false;
    }

    void placement()
    {
        QFETCH(QString, dialog);
        QFETCH(int, otherWindows);
        QFETCH(bool, atRight);
        testing::TempDatabase db;
        // The unique_ptrs keep the extra forms open until the test ends and then destroy them.
        std::vector<std::unique_ptr<platform::Form>> others;
        for (int i = 0; i < otherWindows; ++i) {
            others.push_back(std::make_unique<platform::Form>());
            others.back()->resize(200, 100);
            others.back()->show();
        }
        DialogScript script;
        runLookup(script, dialog, [&](lookups::LookupDialog* d) {
            const QRect screen = d->screen()->geometry();
            // In the right-hand position the frame's right edge sits 11858 twips from the screen's
            // left and its top 1150 twips down. For example, a frame 400 px wide has its left edge
            // at pixels(11858) − 400.
            const QPoint right = screen.topLeft()
                                 + QPoint(lookups::pixels(11858) - d->frameGeometry().width(), lookups::pixels(1150));
            if (atRight) {
                QCOMPARE(d->pos(), right);
            } else {
                const QRect area = d->screen()->availableGeometry();
                // A centred dialog must have its frame centre within 2 pixels of the centre of the
                // available area, which allows for rounding.
                QVERIFY(qAbs(d->frameGeometry().center().x() - area.center().x()) <= 2);
            }
            QTest::keyClick(d->list(), Qt::Key_Escape);
        });
    }

    void phraseFilter()
    {
        testing::TempDatabase db;
        seed_(db);
        LookupSeed = QStringLiteral("C-單位");
        DialogScript script;
        runLookup(script, QStringLiteral("frm片語輔助視窗"), [&](lookups::LookupDialog* d) {
            auto* filter = testing::child<QLineEdit>(d, QStringLiteral("txt篩選"));
            // The row is set before filtering so that the later checks can show what a refill does
            // to the current row.
            d->list()->setRow(2);
            // Enter in the filter box filters by the phrase text or the hidden code.
            retype(filter, QStringLiteral(" 本 "));
            // The blanks around 本 do not stop the match with C-0002.
            QTest::keyClick(filter, Qt::Key_Return);
            QCOMPARE(column(d->list()), QStringList{"C-0002"});
            // An apostrophe is searched for as text.
            retype(filter, QStringLiteral("O'c"));
            // The 確定 button filters just as Enter in the box does.
            QTest::mouseClick(testing::child<QPushButton>(d, QStringLiteral("scmd確定")), Qt::LeftButton);
            QCOMPARE(column(d->list()), QStringList{"C-0003"});
            // A filter that matches nothing lists the whole category again; the row number kept
            // from before the fill stays current when it still exists.
            d->list()->setRow(1);
            retype(filter, QStringLiteral("0003"));
            QTest::keyClick(filter, Qt::Key_Return);
            // 0003 matches by the hidden code, so C-0003 is listed.
            QCOMPARE(column(d->list()), QStringList{"C-0003"});
            retype(filter, QStringLiteral("zzz"));
            QTest::keyClick(filter, Qt::Key_Return);
            QCOMPARE(column(d->list()), (QStringList{"C-0001", "C-0002", "C-0003"}));
            d->list()->setRow(3);
            retype(filter, QString());
            QTest::keyClick(filter, Qt::Key_Return);
            // An empty filter lists the whole category again and keeps row 3 current.
            QCOMPARE(d->list()->row(), 3);
            QTest::keyClick(d->list(), Qt::Key_Return);
        });
        // C-0003's third value, its remark, is empty.
        QCOMPARE(result(3), (QStringList{"C-0003", "O'clock", ""}));
    }

private:
    // pickAndCancel has a local QString named seed from QFETCH, which hides lookuptest::seed. This
    // differently named wrapper lets that test still seed the database.
    static void seed_(testing::TempDatabase& db) { lookuptest::seed(db); }
};

// QTEST_MAIN builds the application object and runs every private slot above as a test.
QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
