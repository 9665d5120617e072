// The staff, bank and phrase rosters printed from the print panels: the shown record, all records,
// a code range (an empty or reversed range shows "查無任何資料!"), the count of printed rows, and the
// heading block repeated on every page.
#include "SbpTesting.h"

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "staff_banks_phrases/BankForm.h"
#include "staff_banks_phrases/PhraseForm.h"
#include "staff_banks_phrases/StaffForm.h"

using namespace platform;
using namespace sbptest;

namespace {

// Kind values pass through the data rows as int, and wordsOf and open use them to pick the table
// words and the form.
enum Kind { Staff, Bank, Phrase };

// Per kind: the table, its code and name columns, the report field that holds each printed code,
// the report layout name and the title the report shows.
struct Words {
    QString table, code, name, codeField, layout, title;
};

Words wordsOf(int kind)
{
    switch (kind) {
    case Staff:
        return {QStringLiteral("業務資料"), QStringLiteral("業務員代號"), QStringLiteral("業務員名稱"),
                QStringLiteral("txt業務員代號"), QStringLiteral("rpt業務名冊資料表"), QStringLiteral("員工名冊資料表")};
    case Bank:
        return {QStringLiteral("銀行資料"), QStringLiteral("銀行代號"), QStringLiteral("銀行名稱"),
                QStringLiteral("txt銀行代號"), QStringLiteral("rpt銀行名冊資料表"), QStringLiteral("銀行名冊資料表")};
    // The phrase roster uses 類別 as its second column, so each phrase row gets the category "名"
    // plus its code.
    default:
        return {QStringLiteral("片語資料"), QStringLiteral("代號"), QStringLiteral("類別"), QStringLiteral("txt代號"),
                QStringLiteral("rpt片語名冊資料表"), QStringLiteral("片語名冊資料表")};
    }
}

// Returns each form as the common core::DataEntryForm, so roster can drive the print panel the
// same way for all three kinds.
core::DataEntryForm* open(int kind)
{
    switch (kind) {
    case Staff:
        return openForm<staff_banks_phrases::StaffForm>();
    case Bank:
        return openForm<staff_banks_phrases::BankForm>();
    default:
        return openForm<staff_banks_phrases::PhraseForm>();
    }
}

} // namespace

class TestStaffBankPhraseRosters : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    // The lower bound "s002" finds S002, so range bounds are compared in capitals. An empty upper
    // code prints nothing, while an empty lower code prints from the first code, S001. A reversed
    // bank range and an empty table both end in 查無任何資料!. The shown record is the one the form
    // opens on, the highest code: S004 for staff, and C-0001 for phrases.
    void roster_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("option"); // 0 the shown record, 1 all, 2 the range
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("printed"); // empty: "查無任何資料!"
        const QStringList staff = {"S001", "S002", "S003", "S004"};
        const QStringList banks = {"0001", "0002", "0003", "0004", "0005"};
        const QStringList phrases = {"B-0001", "B-0002", "C-0001"};
        QTest::newRow("staff range") << int(Staff) << staff << 2 << "s002" << "S003" << QStringList{"S002", "S003"};
        QTest::newRow("staff empty upper code") << int(Staff) << staff << 2 << "S002" << "" << QStringList{};
        QTest::newRow("staff empty lower code") << int(Staff) << staff << 2 << "" << "S002" << QStringList{"S001", "S002"};
        QTest::newRow("staff shown") << int(Staff) << staff << 0 << "" << "" << QStringList{"S004"};
        QTest::newRow("bank range") << int(Bank) << banks << 2 << "0002" << "0004" << QStringList{"0002", "0003", "0004"};
        QTest::newRow("bank reversed range") << int(Bank) << banks << 2 << "0004" << "0002" << QStringList{};
        QTest::newRow("bank all") << int(Bank) << banks << 1 << "" << "" << banks;
        QTest::newRow("bank empty table") << int(Bank) << QStringList{} << 1 << "" << "" << QStringList{};
        QTest::newRow("phrase range") << int(Phrase) << phrases << 2 << "B-0001" << "B-9999" << QStringList{"B-0001", "B-0002"};
        QTest::newRow("phrase empty upper code") << int(Phrase) << phrases << 2 << "B-0001" << "" << QStringList{};
        QTest::newRow("phrase shown") << int(Phrase) << phrases << 0 << "" << "" << QStringList{"C-0001"};
    }
    // Each code row gets the name "名" plus its code. previewRoster drives the print panel with the
    // option and bounds, and the form is in 列印 mode whatever the outcome.
    void roster()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, codes);
        QFETCH(int, option);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, printed);
        const Words w = wordsOf(kind);
        testing::TempDatabase db;
        insertCompany(db);
        for (const QString& c : codes)
            insertRow(db, w.table, {{w.code, c}, {w.name, QStringLiteral("名") + c}});
        DialogScript script;
        core::DataEntryForm* f = open(kind);
        // Counting messages only after the form opens keeps messages raised while opening out of
        // the comparisons below.
        const int before = script.messages.size();
        previewRoster(f, option, from, to);
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        if (printed.isEmpty()) {
            // An empty result gives exactly one message and no report at all.
            QCOMPARE(script.messages.size(), before + 1);
            QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
            QVERIFY(script.reports.isEmpty());
            return;
        }
        QCOMPARE(script.messages.size(), before);
        QCOMPARE(script.reports.size(), 1);
        const ShownReport& r = script.reports.first();
        QCOMPARE(r.name, w.layout);
        QCOMPARE(r.output, ReportOutput::Preview);
        const PageModel& pages = *r.pages;
        // The company row from insertCompany heads the first page, and Label1 carries the kind's
        // title.
        QCOMPARE(pages.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("測試印刷有限公司"));
        QCOMPARE(pages.textOf(0, QStringLiteral("Label1")), w.title);
        QCOMPARE(sbptest::printed(pages, w.codeField), printed);
        // The record count is printed on the last page and equals the number of printed codes.
        QCOMPARE(pages.textOf(pages.pageCount() - 1, QStringLiteral("txt筆數")), QString::number(printed.size()));
        // PrintRangeFrom must hold "-8" after printing the shown record, "-9" after printing all,
        // and the upper-cased lower bound for a range, e.g. "S002" from "s002".
        QCOMPARE(PrintRangeFrom, option == 0 ? QStringLiteral("-8") : option == 1 ? QStringLiteral("-9") : from.toUpper());
    }

    void printPanelProposals()
    {
        testing::TempDatabase db;
        insertCompany(db);
        insertRow(db, QStringLiteral("銀行資料"), {{QStringLiteral("銀行代號"), QStringLiteral("0003")}});
        DialogScript script;
        core::DataEntryForm* f = open(Bank);
        // F4 opens the print panel. The single-record label and the lower bound both take the
        // shown code 0003, the upper bound starts at "zzzz", and option 1 is selected.
        press(f, Qt::Key_F4);
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl列印單筆"))->text(), QStringLiteral("0003"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("0003"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QStringLiteral("zzzz"));
        QVERIFY(testing::child<QRadioButton>(f, QStringLiteral("sopt條件設定1"))->isChecked());
        // "列印單筆" and "列印全部" lock the range boxes; "列印範圍" opens them and takes the focus there.
        click(f, QStringLiteral("sopt條件設定0"));
        QVERIFY(isLocked(testing::child<QLineEdit>(f, QStringLiteral("txt列印範圍0"))));
        click(f, QStringLiteral("sopt條件設定2"));
        QVERIFY(!isLocked(testing::child<QLineEdit>(f, QStringLiteral("txt列印範圍1"))));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt列印範圍0"));
        // Bank range boxes take letters as typed; "回前畫面" returns to the record.
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("a"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QStringLiteral("a"));
        // 回前畫面 returns the form to 修改 mode with the delete button enabled again.
        click(f, QStringLiteral("ssc回前畫面_列印"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QVERIFY(f->button(QStringLiteral("del"))->isEnabled());
    }

    void longRosterRepeatsTheHeading()
    {
        testing::TempDatabase db;
        insertCompany(db);
        // arg(i, 3, 10, QChar(u'0')) pads to three digits, e.g. i = 7 gives S007 and i = 60 gives
        // S060, so code order matches i.
        for (int i = 1; i <= 60; ++i)
            insertRow(db, QStringLiteral("業務資料"),
                      {{QStringLiteral("業務員代號"), QStringLiteral("S%1").arg(i, 3, 10, QChar(u'0'))},
                       {QStringLiteral("業務員名稱"), QStringLiteral("員工%1").arg(i)}});
        DialogScript script;
        core::DataEntryForm* f = open(Staff);
        previewRoster(f, 1);
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports.first().pages;
        // Sixty rows fill two pages, and each page repeats its page number, the title and the
        // Label2 column heading.
        QCOMPARE(pages.pageCount(), 2);
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(pages.textOf(p, QStringLiteral("txt頁次")), QString::number(p + 1));
            QCOMPARE(pages.textOf(p, QStringLiteral("Label1")), QStringLiteral("員工名冊資料表"));
            QCOMPARE(pages.textOf(p, QStringLiteral("Label2")), QStringLiteral("員工代號"));
        }
        QCOMPARE(sbptest::printed(pages, QStringLiteral("txt業務員代號")).size(), 60);
        // The total appears only on the last page: page 0 has no txt筆數 at all, while page 1 shows
        // 60 beside Label10.
        QCOMPARE(pages.textsOf(0, QStringLiteral("txt筆數")), QStringList{});
        QCOMPARE(pages.textOf(1, QStringLiteral("Label10")), QStringLiteral("合　　計："));
        QCOMPARE(pages.textOf(1, QStringLiteral("txt筆數")), QStringLiteral("60"));
    }
};

// QTEST_MAIN builds main to run the slots, and the .moc include supplies the meta-object code that
// Q_OBJECT needs for a class declared in this .cpp file.
QTEST_MAIN(TestStaffBankPhraseRosters)
#include "tst_sbp_rosters.moc"
