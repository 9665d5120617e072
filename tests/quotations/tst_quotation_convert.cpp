// A quotation turned into an order through frm轉訂單 (the order's header and lines, the mark on the
// quotation, one conversion only, also against other workstations, the customer's tax rate as it is
// now, numbers taken meanwhile), and quotations printed on the quotation sheet (pages of 15 rows,
// 接下頁, page numbers per quotation; two programs printing at once).
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/report/PageModel.h"
#include "quotations/QuotationForm.h"
#include "quotations/QuotationSheet.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QtTest>

#include <latch>
#include <thread>

using namespace platform;
using namespace testing;
using quotations::QuotationForm;

namespace {

// Every test that reads the clock fixes it to this day, so the number proposed in frm轉訂單 begins
// 09903 and its date box is expected to hold 0990315 (checked in answerConvert).
const QDate kToday(2010, 3, 15); // ROC 099, March
// The 23 counts one byte for the A and two for each of the eleven characters;
// convertedOnceIntoAnOrder expects the order line to keep only the A and the next nine characters,
// so the conversion is expected to shorten this 規格 rather than refuse it.
const QString kLong = QStringLiteral("A銅版紙雙面彩色印刷加工"); // 23 bytes

// One customer at a 5% tax rate with closing day 25, which decides the billing month of an order,
// and one company row; the printing test deletes that row to reach its error.
void seed(TempDatabase& db)
{
    db.exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜, 電話1, 發票稅率, 結帳日) "
                           "VALUES ('C001', '大同印刷', '大同印刷股份有限公司', '02-1111', 5, '25')"));
    db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話, 傳真) VALUES ('凱斯印刷', '台北市', '02-9', '02-8')"));
}

// A quotation of `lines` lines: line 1 with a long item, 1000 x 12.5 = 12500; the others 1 x 1 = 1.
void insertQuotation(TempDatabase& db, const QString& no, int lines, const QString& order = QStringLiteral(""))
{
    // The header's stored totals are 0, so the order totals the tests expect (12501, 625, 13126)
    // can only come from summing the lines again, not from copying the header; an empty order
    // number marks the quotation as not yet converted.
    db.exec(QStringLiteral("INSERT INTO 報價作業 (報價單號, 報價日期, 成交, 訂單單號, 客戶代號, 印件名稱, 數量, 成交單價, 聯絡電話, "
                           "合計, 稅額, 總計, 備註) VALUES (?, '0990315', 'N', ?, 'C001', '名片', 100, 2.5, '02-1111', 0, 0, 0, '備註')"),
            {no, order});
    // The values are positional; the code 'A01' and the unit '盒' are fixed, and 序 runs 1..lines.
    // With lines = 0 the header has no lines, which the printing test uses for a one-page
    // quotation with no rows.
    for (int r = 1; r <= lines; ++r)
        db.exec(QStringLiteral("INSERT INTO 報價明細 VALUES ('A01', ?, ?, ?, '盒', ?, ?, ?, ?)"),
                {QStringLiteral("內容%1").arg(r), r == 1 ? kLong : QString(), r == 1 ? 1000 : 1,
                 r == 1 ? QVariant(QStringLiteral("12.5")) : QVariant(1), r == 1 ? 12500 : 1, r, no});
}

// Reads the first column of the first row as an int; the tests pass only COUNT(*) queries here.
int count(TempDatabase& db, const QString& sql, const QVariantList& params = {})
{
    return db.scalar(sql, params).toInt();
}

// Looks the key up by objectName among the actions of the second toolbar and returns nullptr when
// no action has that name.
QAction* secondKey(QuotationForm* f, const QString& key)
{
    for (QAction* a : f->secondToolbar()->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Opens the form on its newest quotation.
QuotationForm* openOnNewest()
{
    auto* f = openForm<QuotationForm>();
    // The form opens on a new quotation (新增); the edit key loads the newest stored one, which is
    // what the convert key works on.
    f->button(QStringLiteral("edit"))->trigger();
    return f;
}

// Answers frm轉訂單: checks the proposal, types a number (unless empty) and a date, presses 確 定.
void answerConvert(DialogScript& script, const QString& proposal, const QString& number, const QString& date,
                   const std::function<void()>& beforeOk = {})
{
    // The handler is captured by value because it runs later, when the conversion opens its modal,
    // after this function has returned.
    script.onModal([=](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("frm轉訂單"));
        auto* box = child<QLineEdit>(d, QStringLiteral("txt訂單單號"));
        QCOMPARE(box->text(), proposal);
        QCOMPARE(child<QLineEdit>(d, QStringLiteral("txt訂單日期"))->text(), QStringLiteral("0990315"));
        // An empty number keeps the proposal, so a test can check which number the conversion
        // finally writes on its own.
        if (!number.isEmpty())
            box->setText(number);
        child<QLineEdit>(d, QStringLiteral("txt訂單日期"))->setText(date);
        // beforeOk runs while the dialog is still open, after the form's own checks, so a test can
        // change the database between showing the proposal and confirming it.
        if (beforeOk)
            beforeOk();
        QTest::mouseClick(child<QPushButton>(d, QStringLiteral("scmd複製")), Qt::LeftButton);
    });
}

} // namespace

class TestQuotationConvert : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void convertedOnceIntoAnOrder()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), 2);
        DialogScript script;
        auto* f = openOnNewest();
        // The date's day lies after the closing day 25: billed in April.
        answerConvert(script, QStringLiteral("099030001"), QString(), QStringLiteral("990326"));
        // The six-digit date 990326 is expected back as 0990326; its day 26 lies after the closing
        // day 25, which gives 請款年月 09904.
        secondKey(f, QStringLiteral("轉訂單"))->trigger();
        QCOMPARE(lastMessage(script), QStringLiteral("轉訂單|資料轉單完畢!"));

        const Rows order = db.select(QStringLiteral("SELECT 訂單單號, 訂單日期, 客戶代號, 客戶單號, 聯絡電話, 請款年月, 已收款, 合計, "
                                                    "稅額, 總計, 已收金額, 成本總計, 報價單號 FROM 訂單作業"));
        // 合計 is 12500 + 1 = 12501 and 總計 is 12501 + 625 = 13126; 已收款 starts as '0', 已收金額 and 成本總計
        // start at 0, and 報價單號 links the order back to its quotation.
        QCOMPARE(order.recordCount(), 1);
        // 12500 + 1 at 5%: the tax 625.05 comes to 625.
        QCOMPARE(order.record(0), (std::vector<QVariant>{"099030001", "0990326", "C001", "", "02-1111", "09904", "0", 12501,
                                                          625, 13126, 0, 0, "099030001"}));
        const Rows lines = db.select(QStringLiteral("SELECT 規格, 品名, 數量, 單位, 單價, 金額, 訂單單號, 序 FROM 明細作業 ORDER BY 序"));
        QCOMPARE(lines.recordCount(), 2);
        // Quantity, price and amount are expected back as text ("1000", "12.5", "12500"), and 序
        // keeps the quotation's line order.
        QCOMPARE(lines.record(0), (std::vector<QVariant>{QStringLiteral("A銅版紙雙面彩色印刷"), "內容1", "1000", "盒", "12.5",
                                                          "12500", "099030001", 1}));
        QCOMPARE(lines.record(1), (std::vector<QVariant>{"", "內容2", "1", "盒", "1", "1", "099030001", 2}));
        // The conversion marks the quotation itself with the order number and 成交 Y, and the shown
        // form takes both values at once.
        QCOMPARE(db.select(QStringLiteral("SELECT 訂單單號, 成交 FROM 報價作業")).record(0),
                 (std::vector<QVariant>{"099030001", "Y"}));
        QCOMPARE(text(f, QStringLiteral("txt訂單單號")), QStringLiteral("099030001"));
        QCOMPARE(text(f, QStringLiteral("txt成交")), QStringLiteral("Y"));

        // A second conversion is refused before the dialog.
        const int modals = script.modalsShown.size();
        secondKey(f, QStringLiteral("轉訂單"))->trigger();
        QCOMPARE(lastMessage(script), QStringLiteral("警告|此筆報價單已執行過轉單! 故無法再執行!"));
        QCOMPARE(script.modalsShown.size(), modals);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 訂單作業")), 1);
    }

    // The dialog by keys alone: Enter moves from the number to the date and on to 確 定, where it
    // confirms.
    void dialogByKeys()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), 1);
        DialogScript script;
        auto* f = openOnNewest();
        script.onModal([&](QDialog* d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(focused()->objectName(), QStringLiteral("txt訂單單號"));
            // The number is typed in lower case and stored as A0990399, so the box turns letters
            // into capitals.
            type(QStringLiteral("a0990399"));
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focused()->objectName(), QStringLiteral("txt訂單日期"));
            type(QStringLiteral("990320"));
            QTest::keyClick(focused(), Qt::Key_Return);
            // Enter on the date widens the six-digit 990320 to 0990320 before focus moves on.
            QCOMPARE(child<QLineEdit>(d, QStringLiteral("txt訂單日期"))->text(), QStringLiteral("0990320"));
            QCOMPARE(focused()->objectName(), QStringLiteral("scmd複製"));
            // Enter on the two boxes only moves focus; the dialog closes only on the Enter pressed
            // on 確 定.
            QVERIFY(d->isVisible());
            QTest::keyClick(focused(), Qt::Key_Return);
        });
        secondKey(f, QStringLiteral("轉訂單"))->trigger();
        // ConvertConfirmed is the shared flag that the dialog leaves set when it is confirmed and
        // clear when it is cancelled (see dialogRefusals).
        QVERIFY(ConvertConfirmed);
        QCOMPARE(db.select(QStringLiteral("SELECT 訂單單號, 訂單日期 FROM 訂單作業")).record(0),
                 (std::vector<QVariant>{"A0990399", "0990320"}));
    }

    // The dialog refuses an empty number and an impossible date; 取 消 converts nothing.
    void dialogRefusals()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), 1);
        DialogScript script;
        auto* f = openOnNewest();
        script.onModal([&](QDialog* d) {
            auto* number = child<QLineEdit>(d, QStringLiteral("txt訂單單號"));
            auto* date = child<QLineEdit>(d, QStringLiteral("txt訂單日期"));
            auto* ok = child<QPushButton>(d, QStringLiteral("scmd複製"));
            // An empty number is refused with the critical icon, while a wrong date below gets the
            // exclamation icon.
            number->clear();
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「訂單單號」、「訂單日期」欄位不可為空白!"));
            QCOMPARE(script.messages.last().icon, MsgIcon::Critical);
            number->setFocus();
            // Typed keys go through the box's own handling, which turns x1 into X1.
            QTest::keyClicks(number, QStringLiteral("x1"));
            QCOMPARE(number->text(), QStringLiteral("X1"));
            // 0990230 would be 30 February 2010, a day that does not exist.
            date->setText(QStringLiteral("0990230"));
            QTest::mouseClick(ok, Qt::LeftButton);
            QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「訂單日期」日期輸入錯誤!"));
            QCOMPARE(script.messages.last().icon, MsgIcon::Exclamation);
            // Neither refusal closes the dialog; only 取 消 or an accepted 確 定 does.
            QVERIFY(d->isVisible());
            auto* cancel = child<QPushButton>(d, QStringLiteral("scmd取消"));
            QCOMPARE(cancel->text(), QStringLiteral("取 消"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        secondKey(f, QStringLiteral("轉訂單"))->trigger();
        QVERIFY(!ConvertConfirmed);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 訂單作業")), 0);
        // A cancelled conversion also leaves the shown quotation without an order number.
        QCOMPARE(text(f, QStringLiteral("txt訂單單號")), QString());
        // A new quotation being typed is no quotation to convert yet.
        press(f, Qt::Key_F1);
        QVERIFY(!secondKey(f, QStringLiteral("轉訂單"))->isEnabled());
    }

    // What other workstations did between the show and the conversion.
    void meanwhileElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("orderNo"); // the order written, "" for none
        QTest::newRow("converted") << QStringLiteral("UPDATE 報價作業 SET 訂單單號 = '099030007', 成交 = 'Y'") << QString()
                                   << QStringLiteral("警告|此筆報價單已執行過轉單! 故無法再執行!") << QString();
        QTest::newRow("deleted") << QStringLiteral("DELETE FROM 報價作業") << QString()
                                 << QStringLiteral("轉訂單錯誤|此筆報價單已被其他工作站刪除!") << QString();
        // Another workstation takes the proposed number while the dialog is open and no number is
        // typed; the conversion still succeeds with 099030002, so the number is checked again at
        // confirmation and the next free one is drawn.
        QTest::newRow("proposal taken") << QStringLiteral("INSERT INTO 訂單作業 (訂單單號) VALUES ('099030001')") << QString()
                                        << QStringLiteral("轉訂單|資料轉單完畢!") << QStringLiteral("099030002");
        // The typed a1 becomes A1 and collides with the order inserted meanwhile; a typed number
        // is refused rather than replaced.
        QTest::newRow("typed number taken")
            << QStringLiteral("INSERT INTO 訂單作業 (訂單單號) VALUES ('A1')") << QStringLiteral("a1")
            << QStringLiteral("轉訂單錯誤|新訂單單號重複!") << QString();
        // The rate is read when the conversion runs, not when the quotation was shown, so the
        // order gets no tax.
        QTest::newRow("customer now tax-free") << QStringLiteral("UPDATE 客戶資料 SET 發票稅率 = 0") << QString()
                                               << QStringLiteral("轉訂單|資料轉單完畢!") << QStringLiteral("099030001");
    }
    void meanwhileElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, orderNo);
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), 1);
        DialogScript script;
        auto* f = openOnNewest();
        // The INSERT rows add one order of their own, so a refused conversion must leave exactly
        // that one order and no more.
        const int ordersBefore = elsewhere.startsWith(u"INSERT") ? 1 : 0;
        answerConvert(script, QStringLiteral("099030001"), typed, QStringLiteral("0990315"), [&] { db.exec(elsewhere); });
        secondKey(f, QStringLiteral("轉訂單"))->trigger();
        // Checked with contains rather than as the last message, because a refusal may be followed
        // by further messages.
        QVERIFY(messageTexts(script).contains(message));
        if (orderNo.isEmpty()) {
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 訂單作業")), ordersBefore);
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 明細作業")), 0);
            QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價作業 WHERE 訂單單號 = '099030001'")), 0);
            return;
        }
        const Rows order = db.select(QStringLiteral("SELECT 合計, 稅額, 總計 FROM 訂單作業 WHERE 訂單單號 = ?"), {orderNo});
        QCOMPARE(order.recordCount(), 1);
        const bool taxFree = elsewhere.contains(u"發票稅率");
        // With one line the order's 合計 is 12500; at 5% the tax is 625 and the total 13125, at the
        // new rate 0 the tax is 0 and the total 12500.
        QCOMPARE(order.record(0), (std::vector<QVariant>{12500, taxFree ? 0 : 625, taxFree ? 12500 : 13125}));
        // The quotation points to the number actually written, such as 099030002 when the proposal
        // had been taken.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價作業 WHERE 訂單單號 = ?"), {orderNo}), 1);
        QCOMPARE(text(f, QStringLiteral("txt訂單單號")), orderNo);
    }

    void printedInPagesOf15()
    {
        ClockOverride clock(kToday);
        TempDatabase db;
        seed(db);
        // 16 lines fill page 1 with 15 and put the 16th on page 2; the quotation with no lines
        // still prints one page.
        insertQuotation(db, QStringLiteral("099030001"), 16);
        insertQuotation(db, QStringLiteral("099030002"), 0);
        insertQuotation(db, QStringLiteral("099030003"), 1);
        // These stored header totals differ from the line sums, so the printed 123,456 and 129,629
        // show that the sheet prints the stored totals.
        db.exec(QStringLiteral("UPDATE 報價作業 SET 合計 = 123456, 稅額 = 6173, 總計 = 129629 WHERE 報價單號 = '099030001'"));
        DialogScript script;
        auto* f = openOnNewest();
        // The print panel: the shown quotation (099030003) up to "zzzzzzzzz" as the range.
        press(f, Qt::Key_F4);
        // The range starts at the shown quotation and ends at nine z's.
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QString(9, u'z'));
        QVERIFY(!child<QRadioButton>(f, QStringLiteral("sopt條件設定1"))->isVisible());
        // The second option uses the typed number range; 099030003 lies outside 099030001 to
        // 099030002 and is not printed.
        click(f, QStringLiteral("sopt條件設定2"));
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("099030001"));
        typeInto(f, QStringLiteral("txt列印範圍1"), QStringLiteral("099030002"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports.last().pages;
        QCOMPARE(pages.pageCount(), 3);
        const struct {
            QString number, page, sum, total;
        } expected[] = {{"099030001", "1", "***********", "接  下  頁"},
                        {"099030001", "2", "123,456", "NT$ 129,629 元整"},
                        {"099030002", "1", "0", "NT$ 0 元整"}};
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(pages.textOf(p, QStringLiteral("fld報價單號")), expected[p].number);
            QCOMPARE(pages.textOf(p, QStringLiteral("fld頁數")), expected[p].page);
            QCOMPARE(pages.textOf(p, QStringLiteral("fld合計")), expected[p].sum);
            QCOMPARE(pages.textOf(p, QStringLiteral("fld總計")), expected[p].total);
            QCOMPARE(pages.textOf(p, QStringLiteral("fld客戶名稱")), QStringLiteral("大同印刷股份有限公司"));
            // The stored date 0990315 is printed as 99/03/15.
            QCOMPARE(pages.textOf(p, QStringLiteral("fld報價日期")), QStringLiteral("99/03/15"));
            QCOMPARE(pages.textOf(p, QStringLiteral("fld公司名稱")), QStringLiteral("凱斯印刷"));
            QCOMPARE(pages.textsOf(p, QStringLiteral("fld內容")).size(), p == 0 ? 15 : p == 1 ? 1 : 0);
        }
        // 1000 is printed with a thousands separator, while the price keeps its decimal 12.5.
        QCOMPARE(pages.textsOf(0, QStringLiteral("fld數量")).first(), QStringLiteral("1,000"));
        QCOMPARE(pages.textsOf(0, QStringLiteral("fld單價")).first(), QStringLiteral("12.5"));
        QCOMPARE(pages.textsOf(0, QStringLiteral("fld金額")).first(), QStringLiteral("12,500"));
        // The rows the print builds in 報價明細報表 are removed once the print is done.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM 報價明細報表")), 0); // nothing left behind

        // The preview key shows the quotation on display, whatever the panel holds.
        f->button(QStringLiteral("edit"))->trigger();
        // After edit the newest quotation, 099030003, is on display, and the preview prints only
        // that one on a single page.
        f->button(QStringLiteral("preview"))->trigger();
        QCOMPARE(script.reports.size(), 2);
        QCOMPARE(script.reports.last().pages->pageCount(), 1);
        QCOMPARE(script.reports.last().pages->textOf(0, QStringLiteral("fld報價單號")), QStringLiteral("099030003"));
        // A range without quotations prints nothing.
        press(f, Qt::Key_F4);
        click(f, QStringLiteral("sopt條件設定2"));
        // No quotation is numbered from 099030009 onward, so printing gives the no-data message.
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("099030009"));
        click(f, QStringLiteral("ssc列印"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|資料庫中沒有符合條件的資料!"));
        // Without the company's row nothing is printed.
        db.exec(QStringLiteral("DELETE FROM 公司基本資料"));
        f->button(QStringLiteral("edit"))->trigger();
        f->button(QStringLiteral("preview"))->trigger();
        QCOMPARE(lastMessage(script), QStringLiteral("印表錯誤|公司基本資料沒有任何資料!"));
    }

    // Two programs printing different quotations at the same moment each get only their own rows;
    // rows another program left in the work table are neither printed nor removed.
    void twoProgramsPrintingAtOnce()
    {
        TempDatabase db;
        seed(db);
        insertQuotation(db, QStringLiteral("099030001"), 40);
        insertQuotation(db, QStringLiteral("099030002"), 3);
        // A row as another program would leave it in the work table, under the same number that
        // thread b prints.
        db.exec(QStringLiteral("INSERT INTO 報價明細報表 (報價單號, 序, 內容) VALUES ('099030002', 1, '他站')"));
        // Both threads wait here until both have arrived, so the two row builds run at the same
        // time.
        std::latch ready(2);
        ReportRows first, second;
        QString failure;
        auto run = [&](const QString& number, ReportRows& out) {
            ready.arrive_and_wait();
            try {
                out = quotations::QuotationPrintRows({number, QString(), false});
            } catch (const DbError& e) {
                // Any database error from either thread ends up here and fails the check below.
                failure = e.description();
            }
        };
        std::thread a(run, QStringLiteral("099030001"), std::ref(first));
        std::thread b(run, QStringLiteral("099030002"), std::ref(second));
        a.join();
        b.join();
        QCOMPARE(failure, QString());
        const struct {
            const ReportRows& rows;
            QString number;
            int count;
        } cases[] = {{first, "099030001", 45}, {second, "099030002", 15}};
        for (const auto& c : cases) {
            QCOMPARE(c.rows.recordCount(), c.count);
            for (int r = 0; r < c.count; ++r) {
                // Column 0 holds the quotation number, and 序 runs 1..count, so the filler rows
                // that complete a page are numbered as well.
                QCOMPARE(c.rows.text(0, r), c.number);
                QCOMPARE(c.rows.text(QStringLiteral("序"), r), QString::number(r + 1));
                // No returned row carries the leftover row's text.
                QVERIFY(c.rows.text(13, r) != u"他站");
            }
        }
        // Afterwards the table holds only the leftover row: each print removed its own rows and
        // left the other program's row in place.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(內容) FROM 報價明細報表")).toString(), QStringLiteral("他站"));
    }
};

QTEST_MAIN(TestQuotationConvert)
#include "tst_quotation_convert.moc"
