// Printing invoices on the pre-printed stock: whole forms of four rows per invoice, no blank last
// page, totals on every form; the invoices marked printed only once their pages reached the
// printer (print button or printing in the preview), never by a preview, a cancelled printer
// dialog, an empty choice or an error; the layout by style and company-name length; the margins
// and the time setting as the page model shows them; the print panel's choices.
#include "core/SharedState.h"
#include "invoicing/InvoiceForm.h"
#include "invoicing/InvoicePrinting.h"
#include "platform/Clock.h"
#include "platform/report/Preview.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace platform;
using namespace testing;
using namespace invoicing;

namespace {

// Customer C001 has a tax rate of 5. The company name is a parameter so that the layout tests can
// vary its length.
void seed(TempDatabase& db, const QString& company = QStringLiteral("大同印刷有限公司"))
{
    db.exec("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜, 統一編號, 發票稅率) VALUES ('C001', '大同', '大同文具股份有限公司', '12345678', 5)");
    db.exec("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話, 統一編號) VALUES (?, '台北市中山路1號', '02-2222', '87654321')", {company});
}

// Every invoice has a sum of 1200, a tax of 60 and a total of 1260. It has `lines` detail rows,
// numbered from 1, each with a quantity of 2.5, a unit price of 480 and an amount of 1200.
void invoice(TempDatabase& db, const QString& no, int lines, const QString& voided = "N")
{
    db.exec("INSERT INTO 發票列印作業 (發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 課稅別, 作廢, 合計, 稅額, 總計, 備註1, 內稅, 列印) "
            "VALUES (?, '115-02-10', '09:30', '1150102', 'C001', '應稅', ?, 1200, 60, 1260, '急件', '0', 'N')",
            {no, voided});
    for (int i = 1; i <= lines; ++i)
        db.exec("INSERT INTO 發票明細 VALUES ('', ?, 2.5, 480, 1200, ?, ?)", {QStringLiteral("品名%1").arg(i), i, no});
}

// Lists each invoice as "number=printed flag", in number order, for comparison as one string.
QString printed(TempDatabase& db)
{
    QStringList out;
    const Rows rows = db.select("SELECT 發票號碼, 列印 FROM 發票列印作業 ORDER BY 發票號碼");
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.text(0, r) + u'=' + rows.text(1, r);
    return out.join(u',');
}

} // namespace

class TestInvoicePrinting : public QObject {
    Q_OBJECT
private slots:
    // Resets the program after each test, so that one test's open forms and shared state cannot
    // carry into the next.
    void cleanup() { resetProgram(); }

    // A form has four item rows, and each invoice takes whole forms. Lines of 1, 4 and 2 take one
    // form each, three forms in all. Five lines take two forms. An invoice with no lines still
    // takes one form rather than none.
    void wholeFormsPerInvoice_data()
    {
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("1, 4 and 2 lines") << QList<int>{1, 4, 2} << 3;
        QTest::newRow("5 lines") << QList<int>{5} << 2;
        QTest::newRow("no line") << QList<int>{0} << 1;
    }
    void wholeFormsPerInvoice()
    {
        QFETCH(QList<int>, lines);
        QFETCH(int, pages);
        TempDatabase db;
        seed(db);
        for (int i = 0; i < lines.size(); ++i)
            invoice(db, QStringLiteral("AB0000100%1").arg(i), lines[i]);
        // A row some other print left in the work table plays no part.
        db.exec("INSERT INTO 發票明細報表 (發票號碼, 序, 發票品名) VALUES ('AB00001000', 99, '別人的')");
        DialogScript script;
        QCOMPARE(PrintInvoices(InvoiceSelection{true, {}, {}}, true), PrintResult::Previewed);
        QCOMPARE(script.reports.size(), 1);
        const auto& m = *script.reports[0].pages;
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt發票列印作業"));
        QCOMPARE(m.pageCount(), pages);
        for (int p = 0; p < pages; ++p) {
            // The header and the totals on every form; the item labels only beside real lines.
            QCOMPARE(m.textOf(p, "fld客戶全銜"), QStringLiteral("大同文具股份有限公司"));
            QCOMPARE(m.textOf(p, "fld總計"), QStringLiteral("$ 1,260"));
            QCOMPARE(m.textOf(p, "fld備註1"), QStringLiteral("急件"));
            // The remarks label is printed once per form, even when the form has fewer than four
            // items.
            QCOMPARE(m.textsOf(p, "Label8").size(), 1); // the remarks block once, in the fourth place
        }
        QCOMPARE(m.textOf(0, "fld數量"), lines[0] ? QStringLiteral("2.5") : QString());
        // Item labels are counted only beside lines that exist on the first form, at most four.
        QCOMPARE(m.textsOf(0, "lbl數量").size(), std::min(lines[0], 4));
        QCOMPARE(m.textOf(0, "fld金額"), lines[0] ? QStringLiteral("$ 1,200") : QString());
        // The work rows of this print are not kept.
        QCOMPARE(db.select("SELECT * FROM 發票明細報表").recordCount(), 1);
        QCOMPARE(printed(db).count(u'Y'), 0);
    }

    void markedOnlyWhenPrinted_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("message");
        QTest::newRow("preview only") << "preview" << "N" << "";
        QTest::newRow("printer dialog cancelled") << "cancel" << "N" << "";
        QTest::newRow("printed") << "print" << "Y" << "";
        QTest::newRow("printed from the preview") << "previewPrint" << "Y" << "";
        QTest::newRow("printed from the preview after a restore") << "previewRestored" << "Y" << "";
        QTest::newRow("error") << "error" << "N" << "印表錯誤";
    }
    // One selected invoice is printed through the form's print panel. Only that invoice may become
    // Y, and only on a path that really sends pages to the printer. An error must also leave a
    // message titled 印表錯誤.
    void markedOnlyWhenPrinted()
    {
        QFETCH(QString, how);
        QFETCH(QString, marks);
        QFETCH(QString, message);
        ClockOverride clock(QDate(2026, 2, 15));
        TempDatabase db;
        seed(db);
        invoice(db, "AB00001000", 2);
        invoice(db, "AB00001001", 1);
        // Dropping the view that the print reads makes the print fail.
        if (how == u"error")
            db.exec("DROP VIEW 發票列印作業查詢");
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        f->showByCode("AB00001000");
        press(f, Qt::Key_F4);
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        QCOMPARE(child<QLabel>(f, "lbl列印單筆")->text(), QStringLiteral("AB00001000"));
        QVERIFY(child<QRadioButton>(f, "sopt條件設定0")->isChecked());
        if (how == u"cancel")
            script.printDialog(false);
        if (how.startsWith(u"preview") && how != u"preview") {
            script.showReportPreviews = true;
            script.onModal([&](QDialog* d) {
                QVERIFY(qobject_cast<ReportPreview*>(d));
                // The file is replaced at the same path while the preview is open. The mark set
                // after printing from the preview must still land in the database found at that
                // path.
                if (how == u"previewRestored") {
                    // Another workstation restores the file from a backup while the preview is open.
                    const QString copy = db.path() + QStringLiteral(".bak");
                    QVERIFY(QFile::copy(db.path(), copy));
                    QVERIFY(QFile::remove(db.path()));
                    QVERIFY(QFile::rename(copy, db.path()));
                }
                QTest::mouseClick(child<QPushButton>(d, "cmdPrint"), Qt::LeftButton);
                QTest::keyClick(d, Qt::Key_Escape);
            });
        }
        const int before = script.messages.size();
        click(f, how.startsWith(u"preview") ? "ssc預覽列印" : "ssc列印");
        QCOMPARE(printed(db), QStringLiteral("AB00001000=%1,AB00001001=N").arg(marks));
        // Takes the title of the last message only if this click added one. Otherwise the title is
        // empty, which matches the rows that expect no message.
        QCOMPARE(script.messages.size() > before ? script.messages.last().title : QString(), message);
        if (marks == u"Y") {
            // Back on the invoice: it is shown as printed, only its void flag open.
            click(f, "ssc回前畫面_列印");
            QVERIFY(!f->invoiceEditable());
        }
    }

    // The panel offers three choices. Option 0 prints the shown invoice. Option 1 prints every
    // live invoice, including ones already printed. Option 2 prints a typed range of numbers. The
    // range boxes accept input only under option 2.
    void choicesOfThePanel()
    {
        TempDatabase db;
        seed(db);
        invoice(db, "AB00001000", 1);
        invoice(db, "AB00001001", 1, "Y");
        invoice(db, "AB00001002", 1);
        invoice(db, "AB00001003", 1);
        DialogScript script;
        InvoiceForm* f = openForm<InvoiceForm>();
        f->showByCode("AB00001001");
        press(f, Qt::Key_F4);
        // A voided invoice is never printed.
        click(f, "ssc列印");
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        QVERIFY(script.reports.isEmpty());
        QVERIFY(child<QLineEdit>(f, "txt列印範圍0")->isReadOnly() || !child<QLineEdit>(f, "txt列印範圍0")->isEnabled());
        click(f, "sopt條件設定2");
        typeInto(f, "txt列印範圍0", "ab00001001");
        QCOMPARE(text(f, "txt列印範圍0"), QStringLiteral("AB00001001"));
        typeInto(f, "txt列印範圍1", "AB00001002");
        click(f, "ssc列印");
        // The range 1001..1002 prints only 1002, because 1001 is voided.
        QCOMPARE(printed(db), QStringLiteral("AB00001000=N,AB00001001=N,AB00001002=Y,AB00001003=N"));
        click(f, "sopt條件設定1");
        click(f, "ssc列印");
        QCOMPARE(printed(db), QStringLiteral("AB00001000=Y,AB00001001=N,AB00001002=Y,AB00001003=Y"));
        // Three pages are one form each for 1000, 1002 and 1003. The voided invoice is left out
        // even though 1002 was already printed.
        QCOMPARE(script.reports.last().pages->pageCount(), 3);
        // Entering the panel again: the range option stays, its boxes locked and refilled.
        click(f, "sopt條件設定2");
        click(f, "ssc回前畫面_列印");
        press(f, Qt::Key_F4);
        QVERIFY(child<QRadioButton>(f, "sopt條件設定2")->isChecked());
        QCOMPARE(text(f, "txt列印範圍1"), QStringLiteral("zzzzzzzzzz"));
        QVERIFY(child<QLineEdit>(f, "txt列印範圍0")->isReadOnly() || !child<QLineEdit>(f, "txt列印範圍0")->isEnabled());
    }

    // Style "2" selects the _xp layouts, and any other value selects the plain ones. A company
    // name of 20 or more characters switches to the layout with suffix 1.
    void layoutByStyleAndNameLength_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("layout");
        QTest::newRow("19, Win 2000") << "1" << 19 << "rpt發票列印作業";
        QTest::newRow("20, Win 2000") << "1" << 20 << "rpt發票列印作業1";
        QTest::newRow("19, Win XP") << "2" << 19 << "rpt發票列印作業_xp";
        QTest::newRow("20, Win XP") << "2" << 20 << "rpt發票列印作業1_xp";
        QTest::newRow("19, other style") << "3" << 19 << "rpt發票列印作業";
    }
    void layoutByStyleAndNameLength()
    {
        QFETCH(QString, style);
        QFETCH(int, length);
        QFETCH(QString, layout);
        // Builds a name of exactly `length` characters, ending in 司.
        const QString name = QString(length - 1, u'印') + u'司';
        TempDatabase db;
        seed(db, name);
        db.exec("UPDATE 發票設定 SET 作業系統 = ?", {style});
        invoice(db, "AB00001000", 1);
        DialogScript script;
        PrintInvoices(InvoiceSelection::one("AB00001000"), true);
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(script.reports[0].name, layout);
        // A name longer than 19 characters is shown with a space after its 19th character.
        const QString shown = length > 19 ? name.left(19) + u' ' + name.mid(19) : name;
        QCOMPARE(script.reports[0].pages->textOf(0, "fld公司名稱"), shown);
        QCOMPARE(script.reports[0].pages->textsOf(0, "lblTXTZ").size(), layout.endsWith("_xp") ? 1 : 0);
    }

    // Each item's position is its layout offset plus the two margins, in twips.
    void marginsMoveEveryPosition()
    {
        TempDatabase db;
        seed(db);
        invoice(db, "AB00001000", 1);
        auto positions = [&] {
            DialogScript script;
            PrintInvoices(InvoiceSelection::one("AB00001000"), true);
            std::vector<QPoint> out;
            for (const char* control : {"fld公司名稱", "fld客戶全銜", "fld發票品名", "fld總計"}) {
                const auto items = script.reports[0].pages->itemsOf(0, QString::fromUtf8(control));
                out.push_back(items.empty() ? QPoint(-1, -1) : QPoint(items[0]->x, items[0]->y));
            }
            return out;
        };
        const auto base = positions();
        // The defaults: 450 twips from the top edge, 200 from the left one.
        QCOMPARE(base[0], QPoint(200 + 90, 450 + 495));
        QCOMPARE(base[2], QPoint(200 + 180, 450 + 2180));
        // The total's offset is 2180 plus three steps of 630 plus 1995, counted from the first
        // item row.
        QCOMPARE(base[3], QPoint(200 + 1710, 450 + 2180 + 3 * 630 + 1995));
        // The margins are stored as text. '0500' is read as 500, so every item moves by 500 - 200
        // = 300 across and 600 - 450 = 150 down.
        db.exec("UPDATE 發票設定 SET 上邊界 = '600', 左邊界 = '0500'");
        const auto moved = positions();
        for (size_t i = 0; i < base.size(); ++i)
            QCOMPARE(moved[i], base[i] + QPoint(300, 150));
        // Margins off the paper are refused; nothing is marked.
        db.exec("UPDATE 發票設定 SET 上邊界 = '5000'");
        DialogScript script;
        QCOMPARE(PrintInvoices(InvoiceSelection::one("AB00001000"), false), PrintResult::Failed);
        QCOMPARE(script.messages.last().title, QStringLiteral("印表錯誤"));
        QVERIFY(script.reports.isEmpty());
        QCOMPARE(printed(db), QStringLiteral("AB00001000=N"));
    }

    // A setting of "1" blanks only the creation time. The date is always printed.
    void timeLeftOffWhenSet()
    {
        TempDatabase db;
        seed(db);
        invoice(db, "AB00001000", 1);
        for (const QString& noTime : {QStringLiteral("0"), QStringLiteral("1")}) {
            db.exec("UPDATE 發票設定 SET 不印時間 = ?", {noTime});
            DialogScript script;
            PrintInvoices(InvoiceSelection::one("AB00001000"), true);
            QCOMPARE(script.reports[0].pages->textOf(0, "fld建檔時間"), noTime == u"1" ? QString() : QStringLiteral("09:30"));
            QCOMPARE(script.reports[0].pages->textOf(0, "fld建檔日期"), QStringLiteral("115-02-10"));
        }
        // Without a settings row: the defaults.
        db.exec("DELETE FROM 發票設定");
        DialogScript script;
        PrintInvoices(InvoiceSelection::one("AB00001000"), true);
        QCOMPARE(script.reports[0].pages->textOf(0, "fld建檔時間"), QStringLiteral("09:30"));
        QCOMPARE(script.reports[0].pages->topMargin, 450);
    }
};

QTEST_MAIN(TestInvoicePrinting)
#include "tst_invoice_printing.moc"
