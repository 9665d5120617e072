// The invoice print settings window: filled from the one row of 發票設定 (defaults without one),
// saved as exactly one row in one transaction, margins off the paper refused, 取消 writes nothing;
// the upgrade step that brings the settings, the work table and the print view.
#include "invoicing/InvoiceSettingsForm.h"
#include "platform/Schema.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace platform;
using namespace testing;
using invoicing::InvoiceSettingsForm;

namespace {

QString stored(TempDatabase& db)
{
    QStringList out;
    const Rows r = db.select("SELECT 上邊界, 左邊界, 作業系統, 不印時間 FROM 發票設定");
    for (int i = 0; i < r.recordCount(); ++i)
        out << QStringList{r.text(0, i), r.text(1, i), r.text(2, i), r.text(3, i)}.join(u'|');
    return out.join(u';');
}

} // namespace

class TestInvoiceSettings : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void newDatabaseHoldsTheDefaults()
    {
        TempDatabase db;
        // A fresh TempDatabase already holds exactly one settings row with the defaults: top
        // margin 450, left margin 200, 作業系統 stored as 1, and 不印時間 as 0.
        QCOMPARE(stored(db), QStringLiteral("450|200|1|0"));
    }

    void shownFromTheRow_data()
    {
        QTest::addColumn<QVariantList>("row"); // 上邊界, 左邊界, 作業系統, 不印時間; empty: no row
        QTest::addColumn<QString>("shown");    // top|left|xp|ticked
        // With no row, the form falls back to 450 and 200 and leaves the XP option unchecked. Only
        // a stored 作業系統 of "2" ticks opt作業系統1, so style 1, style 3 and an empty value all show 0.
        QTest::newRow("no row") << QVariantList{} << "450|200|0|0";
        QTest::newRow("win xp, no time") << QVariantList{"600", "150", "2", "1"} << "600|150|1|1";
        QTest::newRow("style 3") << QVariantList{"600", "150", "3", "0"} << "600|150|0|0";
        // Empty strings and NULLs in the margins both show the defaults 450 and 200, as if the row
        // were absent.
        QTest::newRow("empty and null") << QVariantList{"", QVariant(), "", QVariant()} << "450|200|0|0";
    }
    void shownFromTheRow()
    {
        QFETCH(QVariantList, row);
        QFETCH(QString, shown);
        TempDatabase db;
        db.exec("DELETE FROM 發票設定");
        if (!row.isEmpty())
            db.exec("INSERT INTO 發票設定 (上邊界, 左邊界, 作業系統, 不印時間) VALUES (?, ?, ?, ?)", row);
        DialogScript script;
        auto* f = openForm<InvoiceSettingsForm>();
        QCOMPARE(QStringList({text(f, "txt上"), text(f, "txt左"),
                              child<QRadioButton>(f, "opt作業系統1")->isChecked() ? "1" : "0",
                              child<QCheckBox>(f, "chk不印時間")->isChecked() ? "1" : "0"}).join(u'|'),
                 shown);
        // The two radio buttons are exclusive. opt作業系統0 is checked exactly when the third field of
        // shown is not "1".
        QVERIFY(child<QRadioButton>(f, "opt作業系統0")->isChecked() != (shown.section(u'|', 2, 2) == u"1"));
    }

    void savedAsOneRow()
    {
        TempDatabase db;
        // The seeded row plus this one makes two rows. Saving must leave only one, which stored
        // shows as a single group with no ';'.
        db.exec("INSERT INTO 發票設定 (上邊界) VALUES ('1')"); // a second row
        DialogScript script;
        auto* f = openForm<InvoiceSettingsForm>();
        // The box keeps digits only, so "6a0-0" becomes "600".
        typeInto(f, "txt上", "6a0-0");
        QCOMPARE(text(f, "txt上"), QStringLiteral("600")); // digits only
        // An emptied left margin is saved as an empty string, not as 200, which is why the stored
        // text has two bars in a row.
        typeInto(f, "txt左", "");
        click(f, "opt作業系統1");
        click(f, "chk不印時間");
        click(f, "scmd確定");
        QVERIFY(!f->isVisible());
        QCOMPARE(stored(db), QStringLiteral("600||2|1"));
        // Reopened: the empty margin shows its default.
        f = openForm<InvoiceSettingsForm>();
        QCOMPARE(text(f, "txt左"), QStringLiteral("200"));
        // 取消 throws away the typed "1", so the stored row stays exactly as 確定 left it.
        typeInto(f, "txt上", "1");
        click(f, "scmd取消");
        QCOMPARE(stored(db), QStringLiteral("600||2|1"));
    }

    void marginsOffThePaperRefused()
    {
        TempDatabase db;
        DialogScript script;
        auto* f = openForm<InvoiceSettingsForm>();
        // 99999 exceeds 1600, so 確定 shows an error, keeps the form open and writes nothing. 1600
        // itself is then accepted, which makes the upper bound inclusive.
        typeInto(f, "txt上", "99999");
        click(f, "scmd確定");
        QVERIFY(lastMessage(script).startsWith(QStringLiteral("錯誤|上邊界須介於 0 與 1600 之間")));
        QVERIFY(f->isVisible());
        QCOMPARE(stored(db), QStringLiteral("450|200|1|0"));
        typeInto(f, "txt上", "1600");
        click(f, "scmd確定");
        QCOMPARE(stored(db), QStringLiteral("1600|200|1|0"));
    }

    // The three print objects are dropped and user_version is set back to 18. Then only the single
    // 13_invoicing step numbered 19 is applied. It has to recreate the settings row with its
    // defaults, a 7-column work table and a 17-column view.
    void upgradeBringsThePrintTables()
    {
        TempDatabase db;
        db.exec("DROP VIEW 發票列印作業查詢");
        db.exec("DROP TABLE 發票明細報表");
        db.exec("DROP TABLE 發票設定");
        db.exec("PRAGMA user_version = 18");
        std::vector<UpgradeStep> steps;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("13_invoicing")) && s.version == 19)
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        QCOMPARE(stored(db), QStringLiteral("450|200|1|0"));
        QCOMPARE(db.select("SELECT * FROM 發票明細報表").fieldCount(), 7);
        QCOMPARE(db.select("SELECT * FROM 發票列印作業查詢").fieldCount(), 17);
    }
};

QTEST_MAIN(TestInvoiceSettings)
#include "tst_invoice_settings.moc"
