// Bulk mail: filling the list (code range, billing month, payment dates), editing it row by row,
// the list saved per workstation, and the register, envelopes and labels in the page model.
#include "core/Printing.h"
#include "core/SharedState.h"
#include "lookups/LookupDialog.h"
#include "mailing/MailingForm.h"
#include "mailing/MailingReports.h"
#include "platform/ListGrid.h"
#include "platform/Schema.h"
#include "platform/SpreadGrid.h"
#include "platform/report/Output.h"
#include "platform/report/PageModel.h"
#include "support/FormTesting.h"
#include "support/LegibilityCheck.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace platform;
using namespace testing;
using mailing::CustomerMailingForm;
using mailing::PartyKind;
using mailing::VendorMailingForm;
using mailing::WorkstationOverride;

namespace {

// Seeds three customers and two vendors. C002 has no contact person, which gives blank contacts in
// lists and envelopes. One company row supplies the register header.
void seedParties(TempDatabase& db)
{
    const char* customers[][5] = {{"C001", "甲", "甲股份有限公司", "台北市中山路1號", "王大明"},
                                  {"C002", "乙", "乙企業社", "台中市公園路2號", ""},
                                  {"C003", "丙", "丙印刷廠", "高雄市三民路3號", "陳小華"}};
    for (const auto& c : customers)
        insertRow(db, QStringLiteral("客戶資料"),
                  {{"客戶代號", c[0]}, {"客戶簡稱", c[1]}, {"客戶全銜", c[2]}, {"通訊地址", c[3]}, {"聯絡人", c[4]},
                   {"電話1", QStringLiteral("02-1234")}});
    const char* vendors[][4] = {{"V001", "紙行", "大紙行", "板橋市一路"}, {"V002", "油墨", "好油墨公司", "新莊市二路"}};
    for (const auto& v : vendors)
        insertRow(db, QStringLiteral("廠商資料"),
                  {{"廠商代號", v[0]}, {"廠商簡稱", v[1]}, {"廠商全銜", v[2]}, {"通訊地址", v[3]}, {"聯絡人", "李"}});
    db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話) VALUES ('凱士達印刷', '台北市', '02-9999')"));
}

// A purchase of one line, payable on payDate.
void purchase(TempDatabase& db, const QString& no, const QString& vendor, const QString& payDate)
{
    // 帳款確認 holds the payable date, so filters on payment dates find this purchase. Its totals are
    // 100 + 5 tax = 105.
    insertRow(db, QStringLiteral("採購資料"),
              {{"採購單號", no}, {"廠商代號", vendor}, {"採購日期", payDate}, {"帳款確認", payDate}, {"合計", 100},
               {"稅額", 5}, {"總計", 105}});
    insertRow(db, QStringLiteral("採購明細"), {{"採購單號", no}, {"序", 1}, {"物料名稱", "紙"}, {"數量", 1}, {"小計", 100}});
}

// Grid rows are 1-based. Reads one column for rows 1 to rows.
QStringList column(SpreadGrid* g, int col, int rows)
{
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        out << g->text(r, col);
    return out;
}

// Grid coordinates are 1-based while model indexes are 0-based, so row 2, column 5 becomes index
// (1, 4). The click goes to the centre of the cell in the viewport, as a user's would.
void clickCell(SpreadGrid* grid, int row, int col)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Collects one control's texts from every page in page order, so a report of several pages reads
// as a single list.
QStringList printed(const PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

// Reads the list stored for one workstation in 序 order, as "code/contact". Rows::text takes the
// column first and then the record, and an empty contact gives "C002/".
QStringList saved(TempDatabase& db, const QString& workstation)
{
    const Rows rows = db.select(QStringLiteral("SELECT 客戶代號, 聯絡人 FROM 大宗郵件 WHERE 工作站 = ? ORDER BY 序"), {workstation});
    QStringList out;
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.text(0, r) + u'/' + rows.text(1, r);
    return out;
}

} // namespace

class TestMailing : public QObject {
    Q_OBJECT
private slots:
    // Each test opens forms and changes shared values, so the program state is reset after every
    // test.
    void cleanup() { resetProgram(); }

    // Each workstation prints its own list, whatever another saved in between.
    void eachWorkstationPrintsItsOwnList()
    {
        TempDatabase db;
        seedParties(db);
        DialogScript script;
        auto* f = openForm<CustomerMailingForm>();
        // The range starts out proposing the first and last customer codes. The short-name label
        // beside the upper bound shows 丙 for C003.
        QCOMPARE(text(f, "txt客戶代號0") + u'~' + text(f, "txt客戶代號1"), QStringLiteral("C001~C003"));
        QCOMPARE(child<QLabel>(f, "lbl客戶簡稱1")->text(), QStringLiteral("丙"));
        click(f, "cmd確認");
        QCOMPARE(f->usedRows(), 3);
        // 確認 fills one row per customer in the range, and column 5 marks each row Y, meaning it
        // will be mailed.
        QCOMPARE(column(f->grid(), 5, 3), (QStringList{"Y", "Y", "Y"}));
        clickCell(f->grid(), 2, 5); // C002 out of the run
        QCOMPARE(f->grid()->text(2, 5), QStringLiteral("N"));
        {
            WorkstationOverride a(QStringLiteral("A"));
            // Saved as workstation A with C002 marked N, so A's stored list holds only C001 and
            // C003. A result of 0 means the save succeeded.
            QCOMPARE(f->SaveMailList(), 0);
        }
        clickCell(f->grid(), 2, 5);
        QCOMPARE(f->grid()->text(2, 5), QStringLiteral("Y"));
        {
            WorkstationOverride b(QStringLiteral("B"));
            // 郵件明細 saves the grid for workstation B and then prints it, so B's list includes C002
            // with its blank contact.
            click(f, "scmd郵件明細");
            QCOMPARE(saved(db, "B"), (QStringList{"C001/王大明", "C002/", "C003/陳小華"}));
        }
        QCOMPARE(saved(db, "A"), (QStringList{"C001/王大明", "C003/陳小華"}));
        // Only the 郵件明細 click produced a report. SaveMailList on its own shows none.
        QCOMPARE(script.reports.size(), 1);
        const PageModel& listB = *script.reports[0].pages;
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt大宗郵件明細"));
        QCOMPARE(printed(listB, "txt序號"), (QStringList{"1", "2", "3"}));
        // The short-name field prints the code and the short name joined by a space. 筆數 counts the
        // printed rows.
        QCOMPARE(printed(listB, "fld客戶簡稱"), (QStringList{"C001 甲", "C002 乙", "C003 丙"}));
        QCOMPARE(printed(listB, "txt筆數"), QStringList{"3"});
        QCOMPARE(listB.textOf(0, "txt公司名稱") + u'|' + listB.textOf(0, "txt電話"), QStringLiteral("凱士達印刷|02-9999"));
        // A's preview after B's save: A's two addressees.
        {
            WorkstationOverride a(QStringLiteral("A"));
            QCOMPARE(core::printReport(mailing::MailListReport(PartyKind::Customer, mailing::Workstation()),
                                       ReportOutput::Preview),
                     PrintResult::Previewed);
        }
        // reports[1] is A's preview. It still shows A's two rows, even though B saved three rows
        // in between.
        QCOMPARE(printed(*script.reports[1].pages, "fld客戶簡稱"), (QStringList{"C001 甲", "C003 丙"}));
        QCOMPARE(printed(*script.reports[1].pages, "txt筆數"), QStringList{"2"});
    }

    void envelopesCarryTheGridContact()
    {
        TempDatabase db;
        seedParties(db);
        DialogScript script;
        auto* f = openForm<CustomerMailingForm>();
        click(f, "cmd確認");
        typeCell(f->grid(), 1, 4, QStringLiteral("林"));  // added after the contact
        clickCell(f->grid(), 3, 5);                        // C003 not printed
        // One envelope is printed for each row marked Y: rows 1 and 2 here, so two pages.
        click(f, "scmd橫式信封");
        QCOMPARE(script.reports.size(), 1);
        const ShownReport& shown = script.reports[0];
        QCOMPARE(shown.name, QStringLiteral("rpt橫式信封"));
        const PageModel& pages = *shown.pages;
        QCOMPARE(pages.pageCount(), 2);
        QCOMPARE(pages.paperCode, int(PaperEnvelopeDL));
        QCOMPARE(pages.orientation, Orientation::Landscape);
        QVERIFY(pages.pageWidth > pages.pageHeight);
        QCOMPARE(printed(pages, "txt收信人"),
                 (QStringList{QStringLiteral("王大明林  先生／小姐　啟"), QStringLiteral("  先生／小姐　啟")}));
        QCOMPARE(printed(pages, "txt客戶全銜"), (QStringList{"甲股份有限公司", "乙企業社"}));
    }

    // option is the index of the operating-system radio button in the label-printer dialog. When
    // none is chosen (-1), the rows expect the same report, size and "TO:" as option 1. The other
    // setup uses 7704×2160 and a full-width colon.
    void labelsOfEitherSetup_data()
    {
        QTest::addColumn<bool>("vendor");
        QTest::addColumn<int>("option"); // -1: none chosen
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("to");
        QTest::newRow("customers, Windows 2000") << false << 0 << "rpt橫式標籤" << 7704 << 2160 << "TO：";
        QTest::newRow("customers, nothing chosen") << false << -1 << "rpt橫式標籤_xp" << 7800 << 2200 << "TO:";
        QTest::newRow("vendors, Windows XP") << true << 1 << "rpt橫式標籤_廠商xp" << 7800 << 2200 << "TO:";
        QTest::newRow("vendors, Windows 2000") << true << 0 << "rpt橫式標籤_廠商" << 7704 << 2160 << "TO：";
    }
    void labelsOfEitherSetup()
    {
        QFETCH(bool, vendor);
        QFETCH(int, option);
        QFETCH(QString, report);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, to);
        TempDatabase db;
        seedParties(db);
        DialogScript script;
        // The two forms have different types, so both are held through their common base
        // MailingForm.
        mailing::MailingForm* f = vendor ? static_cast<mailing::MailingForm*>(openForm<VendorMailingForm>())
                                         : openForm<CustomerMailingForm>();
        click(f, "cmd確認");
        QString printer;
        script.onModal([&](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("frm標籤機選擇畫面"));
            if (option >= 0)
                child<QRadioButton>(d, QStringLiteral("sopt作業系統%1").arg(option))->click();
            // The printer label is read after the option is clicked, so it reflects the chosen
            // setup.
            printer = child<QLabel>(d, "lbl印表機")->text();
            click(d, "scmd列印");
        });
        click(f, "scmd橫式標籤");
        QCOMPARE(LabelPartyKind, vendor ? QStringLiteral("廠商") : QStringLiteral("客戶"));
        // Only option 1 names the LQ-570C driver. Option 0 and no choice both show the ESC/P2
        // driver.
        QCOMPARE(printer, option == 1 ? QStringLiteral("印表機LQ-300，驅動程式LQ-570C")
                                      : QStringLiteral("印表機LQ-300，驅動程式LQ-570+ ESC/P2"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, report);
        const PageModel& pages = *script.reports[0].pages;
        // 確認 marks every party Y, so one label is printed per party: 3 customers or 2 vendors.
        const int count = vendor ? 2 : 3;
        QCOMPARE(pages.pageCount(), count);
        QCOMPARE(pages.pageWidth, width);
        QCOMPARE(pages.pageHeight, height);
        QCOMPARE(printed(pages, "Label1"), QStringList(count, to));
        const QString nameLine = vendor ? QStringLiteral("fld廠商全銜") : QStringLiteral("fld客戶全銜");
        // The full name is followed by the full-width blank and 收.
        QCOMPARE(pages.textsOf(0, nameLine), QStringList{vendor ? QStringLiteral("大紙行　收") : QStringLiteral("甲股份有限公司　收")});
        QCOMPARE(pages.textOf(0, "txt通訊地址"), vendor ? QStringLiteral("板橋市一路") : QStringLiteral("台北市中山路1號"));
    }

    void cancelledLabelsAndEmptyListsPrintNothing()
    {
        TempDatabase db;
        seedParties(db);
        DialogScript script;
        auto* f = openForm<CustomerMailingForm>();
        click(f, "cmd確認");
        // Cancelling the label-printer dialog must not print, so the test later finds no report.
        script.onModal([&](QDialog* d) { click(d, "scmd取消"); });
        click(f, "scmd橫式標籤");
        QCOMPARE(script.modalsShown, QStringList{"frm標籤機選擇畫面"});
        // Every row out: the saved list is empty and nothing prints.
        for (int r = 1; r <= 3; ++r)
            clickCell(f->grid(), r, 5);
        click(f, "scmd郵件明細");
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        QCOMPARE(script.reports.size(), 0);
        // Every row was marked N, so nothing is left stored for this workstation and nothing was
        // printed.
        QCOMPARE(saved(db, mailing::Workstation()), QStringList());
    }

    void fillByBillingMonth()
    {
        TempDatabase db;
        seedParties(db);
        // A1 and A2 both bill C002 in 11403, and A3 bills a different month. Filling by 11403 must
        // therefore give a single row for C002, not one row per order.
        insertRow(db, QStringLiteral("訂單作業"), {{"訂單單號", "A1"}, {"客戶代號", "C002"}, {"請款年月", "11403"}, {"總計", 100}});
        insertRow(db, QStringLiteral("訂單作業"), {{"訂單單號", "A2"}, {"客戶代號", "C002"}, {"請款年月", "11403"}, {"總計", 50}});
        insertRow(db, QStringLiteral("訂單作業"), {{"訂單單號", "A3"}, {"客戶代號", "C003"}, {"請款年月", "11404"}, {"總計", 50}});
        DialogScript script;
        auto* f = openForm<CustomerMailingForm>();
        QCOMPARE(focused()->objectName(), QStringLiteral("txt請款年月"));
        typeInto(f, "txt請款年月", "1413");
        click(f, "cmd確認");
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「請款年月」日期輸入錯誤!"));
        QCOMPARE(script.messages.last().icon, MsgIcon::Exclamation);
        // The rejected "1413" is shown padded on the left to five digits, "01413".
        QCOMPARE(text(f, "txt請款年月"), QStringLiteral("01413"));
        typeInto(f, "txt請款年月", "11403");
        click(f, "cmd確認");
        QCOMPARE(f->usedRows(), 1);
        // The code "C002" followed by an empty contact column joins to just "C002".
        QCOMPARE(f->grid()->text(1, 1) + f->grid()->text(1, 4), QStringLiteral("C002"));
    }

    void vendorFillByPaymentDates()
    {
        TempDatabase db;
        seedParties(db);
        // The view's definition is kept so it can be dropped to force the "no data" path and then
        // recreated with the same SQL.
        const QString view = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '應付帳款核對單'")).toString();
        QVERIFY(!view.isEmpty());
        db.exec(QStringLiteral("DROP VIEW IF EXISTS 應付帳款核對單"));
        DialogScript script;
        auto* f = openForm<VendorMailingForm>();
        QCOMPARE(focused()->objectName(), QStringLiteral("txt日期_起"));
        typeInto(f, "txt日期_起", "1140301");
        click(f, "cmd確認");
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        QCOMPARE(f->usedRows(), 0);
        // The view back, and two purchases of V002 payable in March.
        db.exec(view);
        purchase(db, QStringLiteral("P1"), QStringLiteral("V002"), QStringLiteral("1140310"));
        purchase(db, QStringLiteral("P2"), QStringLiteral("V002"), QStringLiteral("1140320"));
        click(f, "cmd確認");
        // With only a start date given, the end of the range is taken as "9999999".
        QCOMPARE(PrintDateTo, QStringLiteral("9999999"));
        QCOMPARE(f->usedRows(), 1);
        QCOMPARE(f->grid()->text(1, 1), QStringLiteral("V002"));
        typeInto(f, "txt日期_起", "");
        typeInto(f, "txt日期_末", "1140301");
        click(f, "cmd確認");
        // The end date 1140301 comes before both payables, 1140310 and 1140320, so no vendor
        // qualifies.
        QCOMPARE(f->usedRows(), 0);
        typeInto(f, "txt日期_末", "");
        click(f, "cmd確認");
        // With both dates empty, every vendor is listed in code order, including V001, which has
        // no purchases.
        QCOMPARE(column(f->grid(), 1, 2), (QStringList{"V001", "V002"}));
    }

    // The vendors of a month's payables: a year of other payables beside them adds next to nothing
    // to what the engine does to find them (the second 確認, the first having read what it reads
    // once; reading them all would add tens of steps for each).
    void vendorsOfAMonthReadTheirOwnPayables()
    {
        TempDatabase db;
        seedParties(db);
        purchase(db, QStringLiteral("P1"), QStringLiteral("V002"), QStringLiteral("1140310"));
        DialogScript script;
        auto* f = openForm<VendorMailingForm>();
        typeInto(f, "txt日期_起", "1140301");
        typeInto(f, "txt日期_末", "1140331");
        // The first 確認 warms up anything read only once. EngineSteps then counts only the second
        // click, so both measurements compare like with like.
        auto steps = [&] {
            click(f, "cmd確認");
            EngineSteps counted;
            click(f, "cmd確認");
            return counted.count();
        };
        const qint64 month = steps();
        QCOMPARE(f->usedRows(), 1);
        for (int i = 1; i <= 300; ++i) {
            // All 300 payables fall in year 113, outside the March 114 range, so the row count
            // must stay 1.
            const QString date = testing::dateInYear(QStringLiteral("113"), i);
            purchase(db, QStringLiteral("Q%1").arg(i), QStringLiteral("V001"), date);
            // The order number is "113" followed by i padded to six digits, so i = 7 gives
            // "113000007".
            const QString order = QStringLiteral("113%1").arg(i, 6, 10, QLatin1Char('0'));
            insertRow(db, QStringLiteral("訂單作業"), {{"訂單單號", order}, {"訂單日期", date}, {"付款日期", date}});
            insertRow(db, QStringLiteral("訂單成本"), {{"訂單單號", order}, {"序", 1}, {"廠商代號", "V001"}, {"小計", 10}});
        }
        const qint64 after = steps();
        // A margin of 10 steps lets the 300 unrelated payables cost almost nothing. Reading them
        // would exceed the margin many times over.
        QVERIFY2(after <= month + 10, qPrintable(QStringLiteral("%1 steps, %2 before").arg(after).arg(month)));
        QCOMPARE(f->usedRows(), 1);
    }

    void rowsByCodeOrNameWithDuplicateAndContactChecks()
    {
        TempDatabase db;
        seedParties(db);
        DialogScript script;
        auto* f = openForm<CustomerMailingForm>();
        // With the upper bound set to C001, the range C001–C001 fills a single row.
        typeInto(f, "txt客戶代號1", "C001");
        click(f, "cmd確認");
        QCOMPARE(f->usedRows(), 1);
        typeCell(f->grid(), 2, 1, QStringLiteral("丙")); // the short name finds the code
        QCOMPARE(QStringList({f->grid()->text(2, 1), f->grid()->text(2, 2), f->grid()->text(2, 4), f->grid()->text(2, 5)}),
                 (QStringList{"C003", "丙", "陳小華", "Y"}));
        QCOMPARE(f->usedRows(), 2);
        // The lower-case "c001" is still taken as C001's duplicate. The warning clears the cell,
        // and the row count stays 2.
        typeCell(f->grid(), 3, 1, QStringLiteral("c001"));
        QCOMPARE(lastMessage(script), QStringLiteral("警告|此筆客戶資料重複! 請重新點選資料!"));
        QCOMPARE(f->grid()->text(3, 1), QString());
        QCOMPARE(f->usedRows(), 2);
        // An unknown code goes to the lookup; its pick fills the row.
        script.onModal([&](QDialog* d) {
            auto* lookup = static_cast<lookups::LookupDialog*>(d);
            QTest::keyClick(lookup->list(), Qt::Key_Return);
        });
        typeCell(f->grid(), 3, 1, QStringLiteral("C00"));
        QCOMPARE(script.modalsShown, QStringList{"frm客戶輔助視窗"});
        QCOMPARE(lastMessage(script), QStringLiteral("警告|此筆客戶資料重複! 請重新點選資料!")); // C001 is first
        // The cut is at 20 bytes with two per character here: 陳小華 plus seven more characters makes
        // ten characters, or 20 bytes.
        typeCell(f->grid(), 2, 4, QStringLiteral("一二三四五六七八九十壹")); // after 陳小華: cut at 20 bytes
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|最多只可輸入20個字元!"));
        QCOMPARE(f->grid()->text(2, 4), QStringLiteral("陳小華一二三四五六七"));
        // Delete in the code column blanks the row; the blank row is not saved.
        f->grid()->setFocus();
        f->grid()->setActiveCell(1, 1);
        // Delete in the code column blanks the row's other cells as well. usedRows still counts
        // it, but the save below skips the blank row.
        QTest::keyClick(f->grid(), Qt::Key_Delete);
        QCOMPARE(column(f->grid(), 2, 1), QStringList{QString()});
        QCOMPARE(f->usedRows(), 2);
        QCOMPARE(f->SaveMailList(), 0);
        QCOMPARE(saved(db, mailing::Workstation()), QStringList{"C003/陳小華一二三四五六七"});
    }

    void noPartiesAndAFailedSave()
    {
        TempDatabase db;
        {
            DialogScript script;
            auto* f = openForm<VendorMailingForm>();
            // Opening the vendor form with no vendors warns at once and leaves the range empty.
            QCOMPARE(lastMessage(script), QStringLiteral("訊息|請先新增「廠商資料」!"));
            QCOMPARE(text(f, "txt廠商代號0"), QString());
            click(f, "cmd確認");
            QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        }
        // The first form is dropped before the parties are seeded, so the second form starts from
        // the seeded data.
        resetProgram();
        seedParties(db);
        db.exec(QStringLiteral("INSERT INTO 大宗郵件 (工作站, 序, 客戶代號, 聯絡人) VALUES (?, 1, 'C003', '舊')"),
                {mailing::Workstation()});
        // The trigger makes the insert of C002 fail partway through the save of C001 to C003.
        db.exec(QStringLiteral("CREATE TRIGGER 拒絕 BEFORE INSERT ON 大宗郵件 WHEN NEW.客戶代號 = 'C002' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        DialogScript script;
        auto* f = openForm<CustomerMailingForm>();
        click(f, "cmd確認");
        click(f, "scmd橫式信封");
        QCOMPARE(lastMessage(script).section(u'|', 0, 0), QStringLiteral("儲存錯誤"));
        QCOMPARE(script.messages.last().icon, MsgIcon::Critical);
        QCOMPARE(script.reports.size(), 0);
        // The failed save left the earlier stored row as it was, so no partial list from the
        // refused save remains, and no envelope was printed.
        QCOMPARE(saved(db, mailing::Workstation()), QStringList{"C003/舊"});
    }

    void upgradeBringsTheListTables()
    {
        TempDatabase db;
        const QString columns = QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info(?)");
        const QString customer = db.scalar(columns, {QStringLiteral("大宗郵件")}).toString();
        const QString vendor = db.scalar(columns, {QStringLiteral("大宗郵件_廠商")}).toString();
        QCOMPARE(customer, QStringLiteral("工作站,序,客戶代號,聯絡人"));
        db.exec(QStringLiteral("DROP TABLE 大宗郵件"));
        db.exec(QStringLiteral("DROP TABLE 大宗郵件_廠商"));
        db.exec(QStringLiteral("PRAGMA user_version = 20"));
        // Only the mailing upgrade step is kept, and it must raise version 20 to 21. Running it
        // after dropping both tables must recreate them with the same columns a fresh database
        // has.
        std::vector<UpgradeStep> steps;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("16_mailing")))
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        QCOMPARE(steps[0].version, 21);
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        QCOMPARE(db.scalar(columns, {QStringLiteral("大宗郵件")}).toString(), customer);
        QCOMPARE(db.scalar(columns, {QStringLiteral("大宗郵件_廠商")}).toString(), vendor);
    }

    // The register with the longest code, short name, address and sender: every field readable and
    // apart from the next.
    void registerAtTheLimits()
    {
        TempDatabase db;
        insertRow(db, QStringLiteral("客戶資料"),
                  {{"客戶代號", QStringLiteral("MW00012345")}, {"客戶簡稱", QStringLiteral("華夏彩色印刷行A")},
                   {"客戶全銜", QStringLiteral("華夏國際彩色印刷事業股份有限公司台北總公司營業部")},
                   {"通訊地址", QStringLiteral("新北市板橋區中山路一段二百九十九巷一百二十三弄四十五號之六十七八樓之九十")}});
        // The stored list for workstation A is written directly, so the report can be rendered
        // without opening a form.
        db.exec(QStringLiteral("INSERT INTO 大宗郵件 (工作站, 序, 客戶代號, 聯絡人) VALUES ('A', 1, 'MW00012345', '')"));
        // The company values are set in the shared state rather than in 公司基本資料, which puts the
        // longest name, address and phone into the register header.
        CompanyName = QStringLiteral("華夏國際彩色印刷事業股份有限公司台北總公司營業部");
        CompanyAddress = QStringLiteral("新北市板橋區中山路一段二百九十九巷一百二十三弄四十五號之六十七八樓之九十");
        CompanyPhone = QStringLiteral("(02)2388-1234#56789");
        auto layout = mailing::MailListReport(PartyKind::Customer, QStringLiteral("A"));
        const auto pages = layout->render();
        QCOMPARE(printed(*pages, "fld客戶簡稱"), QStringList{"MW00012345 華夏彩色印刷行A"});
        CHECK_LEGIBLE(*pages);
    }
};

QTEST_MAIN(TestMailing)
#include "tst_mailing.moc"
