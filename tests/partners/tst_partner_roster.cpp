// The print panel of the customer and vendor forms and their four roster layouts.
#include "PartnerTesting.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/Report.h"

#include <QLabel>
#include <QRadioButton>

using namespace platform;
using namespace partnertest;
using partners::PartnerForm;

namespace {

// Inserts the one company row with spaces on both sides of the name. The tests below expect
// CompanyName and txt公司名稱 without those spaces, so the print path must trim the stored name.
void company(testing::TempDatabase& db)
{
    db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES (' 測試印刷有限公司 ')"));
}

// Pages of the report run most recently. At least one report must have run, because the pages
// pointer is dereferenced without a check.
const PageModel& lastPages(const DialogScript& script)
{
    return *script.reports.last().pages;
}

} // namespace

// Each slot builds its own TempDatabase and DialogScript before opening a form, so the rows and
// the captured messages and reports belong to that slot alone.
class TestPartnerRoster : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after every test function and every data row, so each row starts from
    // whatever resetProgram leaves.
    void cleanup() { resetProgram(); }

    void printPanelAndShortRoster()
    {
        // The clock is fixed so the list date can be predicted. 2005 − 1911 = 94 gives "94/3/15"
        // on the report.
        ClockOverride clock(QDate(2005, 3, 15));
        testing::TempDatabase db;
        company(db);
        // C01 goes in through the helper with an address. C02 and C03 below are written directly
        // so that one of their columns can be Null.
        insertPartner(db, PartnerKind::Customer, QStringLiteral("C01"), QStringLiteral("甲"), {{QStringLiteral("通訊地址"), QStringLiteral("台北市")}});
        // Rows an import may leave with Null in the short name or the address are printed too.
        db.exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜, 通訊地址) VALUES ('C02', NULL, '乙公司', '高雄市')"));
        db.exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜, 通訊地址) VALUES ('C03', '丙', '丙公司', NULL)"));
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        // The form opens on the last code, which is C03 of the three.
        QCOMPARE(f->currentCode(), QStringLiteral("C03"));
        // F4 switches the form into print mode ("列印"), which shows the print panel.
        press(f, Qt::Key_F4);
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        QVERIFY(f->printPanel()->isVisible());
        // The single-record label carries the code of the record on screen when the panel opened.
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl列印單筆"))->text(), QStringLiteral("C03"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QString());
        // The default range runs from empty to ten "z", which covers every code.
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QStringLiteral("zzzzzzzzzz"));
        // Save and next are disabled while the form is in print mode.
        QVERIFY(!enabled(f, QStringLiteral("save")) && !enabled(f, QStringLiteral("next")));

        click(f, QStringLiteral("ssc預覽列印"));
        QVERIFY(script.messages.isEmpty());
        QCOMPARE(script.reports.size(), 1);
        // Report option 0 is checked by default, so the short layout is the one printed.
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt客戶名冊資料表_簡表"));
        QCOMPARE(script.reports[0].output, ReportOutput::Preview);
        // After the run, the globals hold the range and the trimmed company name that the layout
        // reads.
        QCOMPARE(PrintRangeFrom, QString());
        QCOMPARE(PrintRangeTo, QStringLiteral("zzzzzzzzzz"));
        QCOMPARE(CompanyName, QStringLiteral("測試印刷有限公司"));
        const PageModel& p = lastPages(script);
        // The short roster prints landscape. The full layouts in fullRoster print portrait.
        QCOMPARE(p.orientation, Orientation::Landscape);
        QCOMPARE(p.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("測試印刷有限公司"));
        QCOMPARE(p.textOf(0, QStringLiteral("Label1")), QStringLiteral("客戶名冊資料表"));
        QCOMPARE(p.textOf(0, QStringLiteral("txt列表日期")), QStringLiteral("94/3/15"));
        QCOMPARE(p.textOf(0, QStringLiteral("txt頁次")), QStringLiteral("1"));
        // All three rows appear in code order, including C02 with a Null short name and C03 with a
        // Null address.
        QCOMPARE(p.textsOf(0, QStringLiteral("txt客戶代號")),
                 (QStringList{QStringLiteral("C01"), QStringLiteral("C02"), QStringLiteral("C03")}));
        QCOMPARE(p.textsOf(0, QStringLiteral("txt客戶全銜")).value(1), QStringLiteral("乙公司"));
        // The count row with its labels sits only on the last page.
        const int last = p.pageCount() - 1;
        QCOMPARE(p.textOf(last, QStringLiteral("Label10")), QStringLiteral("合　　計："));
        QCOMPARE(p.textOf(last, QStringLiteral("txt筆數")), QStringLiteral("3"));
        QCOMPARE(p.textOf(last, QStringLiteral("Label11")), QStringLiteral("件"));
        // Printed again: the count starts again.
        click(f, QStringLiteral("ssc列印"));
        // The print button asks through the print dialog rather than previewing. A count of 3
        // rather than 6 shows the total starts again.
        QCOMPARE(script.reports.last().output, ReportOutput::PrintWithDialog);
        QCOMPARE(lastPages(script).textOf(lastPages(script).pageCount() - 1, QStringLiteral("txt筆數")), QStringLiteral("3"));

        // Code boxes take capitals; the text boxes take what is typed; an emptied upper code is
        // ten "z"; the texts match anywhere in the short name and the address.
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("c02"));
        // The lower-case "c02" typed into the box shows as "C02".
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("C02"));
        // Emptying the upper code box makes it fall back to ten "z" when the print runs.
        typeInto(f, QStringLiteral("txt列印範圍1"), QString());
        // The short-name box holds 20 bytes: ten double-byte characters.
        typeInto(f, QStringLiteral("txt列印範圍2"), QString(11, u'華'));
        // The eleventh character is dropped, because ten double-byte characters fill the 20 bytes.
        QCOMPARE(text(f, QStringLiteral("txt列印範圍2")), QString(10, u'華'));
        typeInto(f, QStringLiteral("txt列印範圍2"), QString());
        // Worked case: with codes from C02 up and "市" in the address, C02 (高雄市) matches. C01 is
        // below the range, and C03's Null address matches no text, so only C02 prints.
        typeInto(f, QStringLiteral("txt列印範圍3"), QStringLiteral("市"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(PrintRangeTo, QStringLiteral("zzzzzzzzzz"));
        // The address text is stored in PrintRange2To.
        QCOMPARE(PrintRange2To, QStringLiteral("市"));
        QCOMPARE(lastPages(script).textsOf(0, QStringLiteral("txt客戶代號")), QStringList{QStringLiteral("C02")});
        // No short name contains "x", so the run finds no rows.
        typeInto(f, QStringLiteral("txt列印範圍2"), QStringLiteral("x"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(testing::messageTexts(script), QStringList{QStringLiteral("訊息|查無任何資料!")});
        QCOMPARE(script.messages.last().icon, MsgIcon::Exclamation);
        // The empty run adds no report. The count stays at the two previews plus one print.
        QCOMPARE(script.reports.size(), 3);
        // After the message the form stays in print mode.
        QCOMPARE(f->formMode(), QStringLiteral("列印"));

        // The range options only colour the label and move the focus.
        click(f, QStringLiteral("sopt條件設定0"));
        auto* single = testing::child<QLabel>(f, QStringLiteral("lbl列印單筆"));
        // Option 0 gives the single-record label one colour, and option 2 below gives it another.
        QCOMPARE(single->palette().color(QPalette::WindowText), colorFromBgr(0x0000FF));
        click(f, QStringLiteral("sopt條件設定2"));
        QCOMPARE(single->palette().color(QPalette::WindowText), colorFromBgr(0x808080));
        // Option 2 also moves the focus to the lower code box.
        QCOMPARE(focused()->objectName(), QStringLiteral("txt列印範圍0"));
        // The upper code box stays editable whichever range option is chosen.
        QVERIFY(!isLocked(testing::child<QLineEdit>(f, QStringLiteral("txt列印範圍1"))));
    }

    void fullRoster_data()
    {
        // Each row runs the same checks, once for customers and once for vendors.
        QTest::addColumn<PartnerKind>("kind");
        QTest::newRow("customer") << PartnerKind::Customer;
        QTest::newRow("vendor") << PartnerKind::Vendor;
    }
    void fullRoster()
    {
        QFETCH(PartnerKind, kind);
        // PartnerWords supplies the table, column, layout and title names for the kind, so one
        // body serves both kinds.
        const partners::PartnerWords& w = partners::wordsOf(kind);
        ClockOverride clock(QDate(2005, 3, 15));
        testing::TempDatabase db;
        company(db);
        // P1 carries a date, a terms value in the kind's own terms column, and a tax rate. These
        // are checked on page 0 below.
        insertPartner(db, kind, QStringLiteral("P1"), QStringLiteral("甲"),
                      {{QStringLiteral("建檔日期"), QStringLiteral("0940315")}, {w.termsColumn, QStringLiteral("月結")},
                       {QStringLiteral("發票稅率"), 5}});
        insertPartner(db, kind, QStringLiteral("P2"), QStringLiteral("乙"), {{QStringLiteral("建檔日期"), QStringLiteral("1000101")}});
        // P3's empty date checks how the layout prints a missing date.
        insertPartner(db, kind, QStringLiteral("P3"), QStringLiteral("丙"), {{QStringLiteral("建檔日期"), QString()}});
        DialogScript script;
        PartnerForm* f = openForm(kind);
        press(f, Qt::Key_F4);
        // Report option 0 is checked whenever print mode opens.
        QVERIFY(testing::child<QRadioButton>(f, QStringLiteral("sopt選擇報表0"))->isChecked());
        // The report chosen stays chosen whatever range option is chosen after it.
        click(f, QStringLiteral("sopt選擇報表1"));
        click(f, QStringLiteral("sopt條件設定2"));
        QVERIFY(testing::child<QRadioButton>(f, QStringLiteral("sopt選擇報表1"))->isChecked());
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, w.fullLayout);
        const PageModel& p = lastPages(script);
        // The full layout prints portrait, unlike the landscape short roster.
        QCOMPARE(p.orientation, Orientation::Portrait);
        QCOMPARE(p.textOf(0, QStringLiteral("Label1")), w.rosterTitle());
        QCOMPARE(p.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("測試印刷有限公司"));
        QCOMPARE(p.textOf(0, QStringLiteral("txt列表日期")), QStringLiteral("94/3/15"));
        QCOMPARE(p.textOf(0, QStringLiteral("txt頁次")), QStringLiteral("1"));
        // The terms label is built as the column name followed by a full-width colon.
        QCOMPARE(p.textOf(0, QStringLiteral("lbl") + w.termsColumn), w.termsColumn + u'：');
        QCOMPARE(p.textOf(0, QStringLiteral("txt") + w.termsColumn), QStringLiteral("月結"));
        QCOMPARE(p.textOf(0, QStringLiteral("txt發票稅率")), QStringLiteral("5"));
        QStringList dates;
        // The full roster may run past one page, so the dates are gathered from every page in
        // order.
        for (int page = 0; page < p.pageCount(); ++page)
            dates += p.textsOf(page, QStringLiteral("txt建檔日期"));
        // Worked values: "0940315" becomes 94 年 3 月 15 日, "1000101" becomes 100 年 1 月 1 日, and the
        // empty date prints as zeros.
        QCOMPARE(dates, (QStringList{QStringLiteral("94 年 3 月 15 日"), QStringLiteral("100 年 1 月 1 日"),
                                     QStringLiteral("0 年 0 月 0 日")}));
        QVERIFY(script.messages.isEmpty());
    }

    void shortRosterRunsOverPages()
    {
        testing::TempDatabase db;
        company(db);
        // Sixty vendors are enough to spill over a page. arg(i, 3, 10, '0') pads the number, so 7
        // becomes "V007" and the codes sort in number order.
        for (int i = 1; i <= 60; ++i)
            insertPartner(db, PartnerKind::Vendor, QStringLiteral("V%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("廠%1").arg(i));
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Vendor);
        press(f, Qt::Key_F4);
        click(f, QStringLiteral("ssc預覽列印"));
        const PageModel& p = lastPages(script);
        // Only more than one page is required. The exact number of pages is left to the layout.
        QVERIFY(p.pageCount() >= 2);
        // The title and column heading repeat on every page, and the page number is the page index
        // plus one.
        for (int page = 0; page < p.pageCount(); ++page) {
            QCOMPARE(p.textOf(page, QStringLiteral("Label1")), QStringLiteral("廠商名冊資料表"));
            QCOMPARE(p.textOf(page, QStringLiteral("txt頁次")), QString::number(page + 1));
            QCOMPARE(p.textOf(page, QStringLiteral("lbl標題2")), QStringLiteral("廠　　商　　名　　稱"));
        }
        // The total counts all sixty rows across the pages, not just those on the last page.
        QCOMPARE(p.textOf(p.pageCount() - 1, QStringLiteral("txt筆數")), QStringLiteral("60"));
    }
};

QTEST_MAIN(TestPartnerRoster)
#include "tst_partner_roster.moc"
