// The registers beyond the form: the printed list (defaults of the print panel, the rows and sums
// in the page model, rows without a party), the partner masters' rename cascade and delete guard
// into the registers, and the upgrade step that brings the registers to an older database.
#include "RegisterTesting.h"

#include "partners/PartnerForm.h"
#include "platform/Schema.h"
#include "platform/report/PageModel.h"

#include <QFile>

using namespace platform;
using namespace registertest;

namespace {

// Collects one control's texts from every page in page order, so a list split over pages still
// compares as one list.
QStringList printed(const PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

// A001 and A004 with parties, A002 without one, A003 before the default date range.
void registerRows(testing::TempDatabase& db, RegisterKind kind)
{
    insertParty(db, kind, QStringLiteral("P001"), QStringLiteral("甲公司"), 5);
    insertParty(db, kind, QStringLiteral("P002"), QStringLiteral("乙商行"), 5);
    // With A003 outside the default range, the printed sums are 1000 + 2000 + 30000 = 33,000 in
    // amount and 50 + 100 + 1500 = 1,650 in tax.
    insertInvoice(db, kind, QStringLiteral("A001"), QStringLiteral("1100301"), QStringLiteral("P001"), QStringLiteral("甲公司"), 1000, 50, QStringLiteral("一"));
    insertInvoice(db, kind, QStringLiteral("A002"), QStringLiteral("1100310"), QString(), QString(), 2000, 100);
    insertInvoice(db, kind, QStringLiteral("A003"), QStringLiteral("1091201"), QStringLiteral("P001"), QStringLiteral("甲公司"), 4, 0);
    insertInvoice(db, kind, QStringLiteral("A004"), QStringLiteral("1100320"), QStringLiteral("P002"), QStringLiteral("乙商行"), 30000, 1500);
}

} // namespace

// Each test starts from a fresh database and a reset program, like the form tests.
class TestInvoiceRegisterList : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    // Worked defaults: 60 days before 15 March is 14 January, so the range starts on 1 January; 60
    // days before 1 March 2021 is 31 December 2020, so it starts on 1 December. Both end on 31
    // March.
    void printDefaults_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("15 March") << QDate(2021, 3, 15) << QStringLiteral("1100101") << QStringLiteral("1100331");
        QTest::newRow("1 March, back into the year before") << QDate(2021, 3, 1) << QStringLiteral("1091201")
                                                            << QStringLiteral("1100331");
    }
    void printDefaults()
    {
        QFETCH(QDate, today);
        QFETCH(QString, from);
        QFETCH(QString, to);
        testing::TempDatabase db;
        ClockOverride clock(today);
        DialogScript script;
        InvoiceRegisterForm* f = openRegister(RegisterKind::Vendor);
        // F4 switches the form to print mode and fills the print panel.
        press(f, Qt::Key_F4);
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        // The two date boxes come first, then a number range that is open at the bottom and ends
        // at zzzzzzzzzz, then an empty party box.
        const QStringList boxes = {from, to, QString(), QStringLiteral("zzzzzzzzzz"), QString()};
        for (int i = 0; i < boxes.size(); ++i)
            QCOMPARE(text(f, QStringLiteral("txt列印範圍%1").arg(i)), boxes[i]);
        // The party button's caption follows the register kind.
        QCOMPARE(testing::child<QPushButton>(f, QStringLiteral("scmd廠商"))->text(), QStringLiteral("廠商視窗"));
        // Nothing in the register: nothing to print.
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(testing::messageTexts(script), QStringList{QStringLiteral("訊息|查無任何資料!")});
        // No report is produced when the count finds nothing.
        QVERIFY(script.reports.isEmpty());
    }

    void printedList_data()
    {
        QTest::addColumn<RegisterKind>("kind");
        QTest::addColumn<QStringList>("typed"); // the five range boxes ("-": as the panel fills it)
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("sums"); // count, amount, tax, total
        QTest::addColumn<QString>("lastDate");
        const QString keep = QStringLiteral("-");
        QTest::newRow("customer, the default range") << RegisterKind::Customer << QStringList{keep, keep, keep, keep, keep}
            << QStringList{QStringLiteral("A001"), QStringLiteral("A002"), QStringLiteral("A004")}
            << QStringList{QStringLiteral("3"), QStringLiteral("33,000"), QStringLiteral("1,650"), QStringLiteral("34,650")}
            << QStringLiteral("110/03/31");
        // Emptying both dates lets A003's 4 in: 33,004 in amount and 34,654 in total; an empty end
        // date prints as 999/99/99. The rows print in date order, so A003 comes first.
        QTest::newRow("vendor, every date") << RegisterKind::Vendor << QStringList{QString(), QString(), keep, keep, keep}
            << QStringList{QStringLiteral("A003"), QStringLiteral("A001"), QStringLiteral("A002"), QStringLiteral("A004")}
            << QStringList{QStringLiteral("4"), QStringLiteral("33,004"), QStringLiteral("1,650"), QStringLiteral("34,654")}
            << QStringLiteral("999/99/99");
        // A lower-case start still matches A002; A003 falls between the numbers but outside the
        // dates.
        QTest::newRow("customer, numbers A002 to A004") << RegisterKind::Customer
            << QStringList{keep, keep, QStringLiteral("a002"), QStringLiteral("A004"), keep}
            << QStringList{QStringLiteral("A002"), QStringLiteral("A004")}
            << QStringList{QStringLiteral("2"), QStringLiteral("32,000"), QStringLiteral("1,600"), QStringLiteral("33,600")}
            << QStringLiteral("110/03/31");
        // The party box matches the short name: A003 is out of range and A002 has no party, so
        // only A001 is left.
        QTest::newRow("vendor, a party's name") << RegisterKind::Vendor << QStringList{keep, keep, keep, keep, QStringLiteral("甲")}
            << QStringList{QStringLiteral("A001")}
            << QStringList{QStringLiteral("1"), QStringLiteral("1,000"), QStringLiteral("50"), QStringLiteral("1,050")}
            << QStringLiteral("110/03/31");
        // The party box also matches the code, here in lower case.
        QTest::newRow("customer, a party's code") << RegisterKind::Customer << QStringList{keep, keep, keep, keep, QStringLiteral("p002")}
            << QStringList{QStringLiteral("A004")}
            << QStringList{QStringLiteral("1"), QStringLiteral("30,000"), QStringLiteral("1,500"), QStringLiteral("31,500")}
            << QStringLiteral("110/03/31");
    }
    void printedList()
    {
        QFETCH(RegisterKind, kind);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, sums);
        QFETCH(QString, lastDate);
        const RegisterWords& w = wordsOf(kind);
        testing::TempDatabase db;
        ClockOverride clock(QDate(2021, 3, 15));
        // The company row supplies the name printed in the page header.
        insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷有限公司")}});
        registerRows(db, kind);
        DialogScript script;
        InvoiceRegisterForm* f = openRegister(kind);
        press(f, Qt::Key_F4);
        // 列印單筆 marks a choice only: the boxes decide.
        click(f, QStringLiteral("sopt條件設定0"));
        // A "-" leaves the box as the panel filled it.
        for (int i = 0; i < typed.size(); ++i)
            if (typed[i] != u"-")
                typeInto(f, QStringLiteral("txt列印範圍%1").arg(i), typed[i]);
        click(f, QStringLiteral("ssc預覽列印"));
        // On failure the recorded messages are printed, which shows why nothing was printed.
        QVERIFY2(script.messages.isEmpty(), qPrintable(testing::messageTexts(script).join(u'\n')));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, w.listLayout());
        const PageModel& pages = *script.reports[0].pages;
        // Three or four rows fit on one page, so the page number and sums appear once.
        QCOMPARE(pages.pageCount(), 1);
        QCOMPARE(printed(pages, QStringLiteral("Label1")), QStringList{w.listTitle()});
        QCOMPARE(printed(pages, QStringLiteral("txt公司名稱")), QStringList{QStringLiteral("測試印刷有限公司")});
        QCOMPARE(printed(pages, QStringLiteral("txt頁次")), QStringList{QStringLiteral("1")});
        QCOMPARE(printed(pages, QStringLiteral("txt日期2")), QStringList{lastDate});
        QCOMPARE(printed(pages, QStringLiteral("txt發票號碼")), numbers);
        QCOMPARE(printed(pages, QStringLiteral("txt筆數")), QStringList{sums[0]});
        QCOMPARE(printed(pages, QStringLiteral("Field2")), QStringList{sums[1]});
        QCOMPARE(printed(pages, QStringLiteral("Field3")), QStringList{sums[2]});
        QCOMPARE(printed(pages, QStringLiteral("Field4")), QStringList{sums[3]});
        // The row without a party prints no name.
        QStringList names;
        // A002 is skipped, so the name list is shorter than the number list whenever A002 is
        // printed.
        for (const QString& n : numbers)
            if (n != u"A002")
                names << (n == u"A004" ? QStringLiteral("乙商行") : QStringLiteral("甲公司"));
        QCOMPARE(printed(pages, QStringLiteral("txt") + w.shortColumn()), names);
        const QStringList dates = printed(pages, QStringLiteral("txt發票日期"));
        // Every printed row has its date, including the one without a party.
        QCOMPARE(dates.size(), numbers.size());
        if (numbers.contains(QStringLiteral("A001")))
            QCOMPARE(dates[numbers.indexOf(QStringLiteral("A001"))], QStringLiteral("110/03/01"));
    }

    // The list's statement (the print's count and its read) is prepared once, whatever its
    // patterns: none of them is one an index could serve.
    void listPreparedOnce()
    {
        testing::TempDatabase db;
        registerRows(db, RegisterKind::Vendor);
        // These shared values are the ones the print panel fills, and registerListSql reads them.
        PrintDateFrom = QStringLiteral("1100101");
        PrintDateTo = QStringLiteral("1101231");
        PrintRangeFrom = QStringLiteral(""); // bound as text, never Null
        PrintRangeTo = QStringLiteral("zzzzzzzzzz");
        // Worked count: in 2021, rows whose party matches p00 are A001 and A004; A002 has no party
        // and A003 is outside the dates.
        PrintRange2From = QStringLiteral("p00");
        QVariantList params;
        const QString sql = registerListSql(RegisterKind::Vendor, params);
        const testing::BoundReading read = testing::readBound(sql, params);
        QCOMPARE(read.rows, 2);
        // The read counts two rows and never prepares the statement again.
        QCOMPARE(read.reprepared, 0);
    }

    void partnerRenameAndDeleteGuard_data()
    {
        QTest::addColumn<RegisterKind>("kind");
        QTest::newRow("customer") << RegisterKind::Customer;
        QTest::newRow("vendor") << RegisterKind::Vendor;
    }
    void partnerRenameAndDeleteGuard()
    {
        QFETCH(RegisterKind, kind);
        const RegisterWords& w = wordsOf(kind);
        testing::TempDatabase db;
        registerRows(db, kind);
        // Every master row is given the same full name, so the partner form shows a filled full
        // name when it opens.
        db.exec(QStringLiteral("UPDATE [%1] SET [%2] = '全銜'").arg(w.masterTable(), w.party + QStringLiteral("全銜")));
        DialogScript script;
        partners::PartnerForm* f = nullptr;
        if (kind == RegisterKind::Customer)
            f = testing::openForm<partners::CustomerForm>();
        else
            f = testing::openForm<partners::VendorForm>();
        // Ctrl+Home moves to the first partner, P001.
        press(f, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f->currentCode(), QStringLiteral("P001"));
        // The click unlocks the code box, as the invoice number box is unlocked in the register
        // form.
        QTest::mouseClick(testing::child<QLineEdit>(f, QStringLiteral("txt") + w.codeColumn()), Qt::LeftButton);
        typeInto(f, QStringLiteral("txt") + w.codeColumn(), QStringLiteral("P009"));
        typeInto(f, QStringLiteral("txt") + w.shortColumn(), QStringLiteral("新名"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料更新|資料更新完畢!"));
        // IFNULL prints Null as "-", so a row without a party stays distinct from an empty code.
        const Rows rows = db.select(QStringLiteral("SELECT 發票號碼, IFNULL([%1], '-'), IFNULL([%2], '-') FROM [%3] ORDER BY 發票號碼")
                                        .arg(w.codeColumn(), w.shortColumn(), w.table()));
        QStringList now;
        for (int r = 0; r < rows.recordCount(); ++r)
            now << rows.text(0, r) + u' ' + rows.text(1, r) + u' ' + rows.text(2, r);
        // Both register rows of P001 take the new code and name; A002 stays Null and A004 is
        // untouched.
        QCOMPARE(now, (QStringList{QStringLiteral("A001 P009 新名"), QStringLiteral("A002 - -"),
                                   QStringLiteral("A003 P009 新名"), QStringLiteral("A004 P002 乙商行")}));

        // A partner that the register names cannot be deleted.
        press(f, Qt::Key_F3);
        QCOMPARE(lastMessage(script),
                 QStringLiteral("刪除錯誤|因為此筆%1資料包含相關其它資料紀錄, 故無法刪除紀錄!").arg(w.party));
        // The refused delete leaves the renamed partner in its master.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [%2] = 'P009'").arg(w.masterTable(), w.codeColumn()))
                     .toInt(),
                 1);
    }

    void upgradeBringsTheRegisters()
    {
        QFile file(QStringLiteral(":/db/12_invoice_registers.upgrade.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The registers' steps: the tables (5), then their browse indexes (15).
        const auto steps = parseUpgradeSteps(file.fileName(), QString::fromUtf8(file.readAll()));
        // The upgrade file holds exactly two steps.
        QCOMPARE(steps.size(), size_t(2));
        // Only these two steps run, so the test covers the registers' step alone.
        UpgradeStepsOverride only(steps);
        testing::TempDatabase db;
        // Reads the stored SQL of every table and index on the two registers, by name, so the two
        // schemas can be compared as text.
        const QString schemaSql = QStringLiteral("SELECT type || ' ' || name || ': ' || sql FROM sqlite_master "
                                                 "WHERE tbl_name LIKE '%發票登錄' AND sql IS NOT NULL ORDER BY name");
        const Rows fresh = db.select(schemaSql);
        // A fresh database has eight such schema entries.
        QCOMPARE(fresh.recordCount(), 8);
        // A database of the version before: no registers yet.
        db.exec(QStringLiteral("DROP TABLE 客戶發票登錄"));
        db.exec(QStringLiteral("DROP TABLE 廠商發票登錄"));
        // Setting user_version to 4 makes the database look like one from the version before the
        // registers.
        db.exec(QStringLiteral("PRAGMA user_version = 4"));
        // The upgrade must report something, which shows that steps actually ran.
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 15);
        const Rows upgraded = db.select(schemaSql);
        QCOMPARE(upgraded.recordCount(), fresh.recordCount());
        for (int r = 0; r < fresh.recordCount(); ++r)
            QCOMPARE(upgraded.text(0, r), fresh.text(0, r));
    }
};

// QTEST_MAIN supplies main, which runs every private slot and each of its data rows.
QTEST_MAIN(TestInvoiceRegisterList)
#include "tst_invoice_register_list.moc"
