// The company data form: save and reload, the billing name copy, the footer text, the first row.
#include "core/CompanyData.h"
#include "core/SharedState.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace platform;
using testing::child;
using testing::typeText;

namespace {

CompanyForm* openForm()
{
    // The form comes from the registry, which is why closeForm can check afterwards that the
    // registry no longer holds one.
    auto* f = FormRegistry::instance<CompanyForm>();
    showForm(f, false);
    return f;
}

QLineEdit* box(QWidget* form, const char* column)
{
    // Each box is named "txt" followed by its column, e.g. "txt電話".
    return child<QLineEdit>(form, QStringLiteral("txt") + QString::fromUtf8(column));
}

void closeForm(CompanyForm* f)
{
    // Esc in the name box closes the form; the posted deferred deletes are then flushed so the
    // form is really gone before the registry is asked.
    QTest::keyClick(box(f, "公司名稱"), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A failing QVERIFY inside this helper returns from closeForm only; QtTest still records the
    // failure, and the calling test carries on.
    QVERIFY(!FormRegistry::existing<CompanyForm>());
}

} // namespace

class TestCompany : public QObject {
    Q_OBJECT
private slots:
    // Shared state is reset before each test and all registry forms are released after it, so no
    // form or value carries over between tests.
    void init() { ResetSharedState(); }
    void cleanup() { FormRegistry::releaseAll(); }

    void saveAndReload()
    {
        testing::TempDatabase db;
        DialogScript script;
        CompanyForm* f = openForm();
        // A fresh temporary database starts with no company row, so every box opens empty.
        for (const char* c : {"公司名稱", "請款名稱", "公司地址", "電話", "傳真", "統一編號", "稅籍編號", "系統設定"})
            QVERIFY(box(f, c)->text().isEmpty());
        QVERIFY(box(f, "系統設定")->isReadOnly());
        // The 啟用日期 box exists but is hidden within the form.
        QVERIFY(!box(f, "啟用日期")->isVisibleTo(f));

        // Enter in the company name copies it into the billing name and moves there.
        box(f, "請款名稱")->setText(QStringLiteral("舊的請款名稱"));
        typeText(box(f, "公司名稱"), QStringLiteral("範例印刷有限公司"));
        QTest::keyClick(box(f, "公司名稱"), Qt::Key_Return);
        QCOMPARE(box(f, "請款名稱")->text(), QStringLiteral("範例印刷有限公司"));
        QCOMPARE(f->focusWidget(), box(f, "請款名稱"));
        typeText(box(f, "公司地址"), QStringLiteral("  台北市中正區範例路1號  "));
        typeText(box(f, "電話"), QStringLiteral("(02)2345-6789"));
        typeText(box(f, "統一編號"), QStringLiteral("12345675"));
        QTest::keyClick(box(f, "電話"), Qt::Key_F8);
        QCOMPARE(testing::messageTexts(script), QStringList(QStringLiteral("資料儲存|資料儲存完畢!")));
        QCOMPARE(script.messages[0].icon, MsgIcon::Information);
        QCOMPARE(box(f, "公司地址")->text(), QStringLiteral("  台北市中正區範例路1號  ")); // shown as typed

        // Rows::text and Rows::value take the column first and the row second, as in text(0, 1)
        // below for the second row.
        Rows rows = db.select(QStringLiteral("SELECT 公司名稱, 請款名稱, 公司地址, 電話, 傳真, 統一編號, 稅籍編號, "
                                             "啟用日期, 系統設定 FROM 公司基本資料"));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.text(0, 0), QStringLiteral("範例印刷有限公司"));
        QCOMPARE(rows.text(1, 0), QStringLiteral("範例印刷有限公司"));
        QCOMPARE(rows.value(2, 0).toString(), QStringLiteral("台北市中正區範例路1號")); // stored trimmed
        QCOMPARE(rows.text(3, 0), QStringLiteral("(02)2345-6789"));
        QVERIFY(!rows.value(4, 0).isNull()); // an empty box is stored as the empty text
        QCOMPARE(rows.value(4, 0).toString(), QString());
        QCOMPARE(rows.text(5, 0), QStringLiteral("12345675"));

        closeForm(f);
        f = openForm();
        QCOMPARE(box(f, "公司名稱")->text(), QStringLiteral("範例印刷有限公司"));
        QCOMPARE(box(f, "公司地址")->text(), QStringLiteral("台北市中正區範例路1號"));
        QCOMPARE(box(f, "電話")->text(), QStringLiteral("(02)2345-6789"));
        // After reopening, focus starts in the company name box, not in the billing name box it
        // was in before the close.
        QCOMPARE(f->focusWidget(), box(f, "公司名稱"));

        // A second save updates the row.
        box(f, "傳真")->setText(QStringLiteral("(02)2345-0000"));
        // The toolbar save button takes the same path as F8, and because a row now exists it
        // updates that row instead of adding a second.
        QTest::mouseClick(child<QToolButton>(f, QStringLiteral("save")), Qt::LeftButton);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 公司基本資料")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 傳真 FROM 公司基本資料")).toString(), QStringLiteral("(02)2345-0000"));
        QTest::mouseClick(child<QToolButton>(f, QStringLiteral("exit")), Qt::LeftButton);
        QVERIFY(!f->isVisible());
        // Only the two save messages were shown; leaving through the exit button adds none.
        QCOMPARE(script.messages.size(), 2);
    }

    void footerTextOnClick()
    {
        testing::TempDatabase db;
        // Only the name and footer are set, so the billing name is Null in the database.
        db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 系統設定) VALUES ('甲公司', '舊的頁尾')"));
        DialogScript script;
        CompanyForm* f = openForm();
        QCOMPARE(box(f, "系統設定")->text(), QStringLiteral("舊的頁尾"));
        QCOMPARE(box(f, "請款名稱")->text(), QString()); // Null reads as empty
        // A click in the footer box replaces whatever it held with BillingCreditText().
        QTest::mouseClick(box(f, "系統設定"), Qt::LeftButton);
        QCOMPARE(box(f, "系統設定")->text(), BillingCreditText());
        QTest::keyClick(box(f, "系統設定"), Qt::Key_F8);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 系統設定 FROM 公司基本資料")).toString(), BillingCreditText());
    }

    void firstRowOfSeveral()
    {
        testing::TempDatabase db;
        // With two rows the form shows the first by rowid, and saving changes only that row, as
        // the two checks below prove.
        db.exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('第一家'), ('第二家')"));
        DialogScript script;
        CompanyForm* f = openForm();
        QCOMPARE(box(f, "公司名稱")->text(), QStringLiteral("第一家"));
        box(f, "公司名稱")->setText(QStringLiteral("新名稱"));
        QTest::keyClick(box(f, "公司名稱"), Qt::Key_F8);
        QCOMPARE(db.select(QStringLiteral("SELECT 公司名稱 FROM 公司基本資料 ORDER BY rowid")).text(0, 1),
                 QStringLiteral("第二家"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 公司名稱 FROM 公司基本資料 ORDER BY rowid")).toString(),
                 QStringLiteral("新名稱"));
    }

    // Esc closes the message in front of the form, not the form behind it; Esc then closes the form.
    void escInTheSavedMessageKeepsTheForm()
    {
        testing::TempDatabase db;
        DialogScript script;
        // Every message box the script meets is dismissed with Esc.
        script.answerByKey(Qt::Key_Escape);
        QPointer<CompanyForm> f = openForm();
        QVERIFY(QTest::qWaitForWindowActive(f));
        typeText(box(f, "公司名稱"), QStringLiteral("範例"));
        QTest::keyClick(box(f, "公司名稱"), Qt::Key_F8);
        // Flushing deferred deletes means a form wrongly closed by the Esc would already be
        // destroyed and the QPointer null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f && f->isVisible());
        QCOMPARE(testing::messageTexts(script), QStringList(QStringLiteral("資料儲存|資料儲存完畢!")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 公司名稱 FROM 公司基本資料")).toString(), QStringLiteral("範例"));
        QCOMPARE(box(f, "公司名稱")->text(), QStringLiteral("範例"));
        closeForm(f);
    }

    void entryLimits_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("bytes");
        // Limits are in bytes, not characters: each of the CJK characters used below counts as
        // two, so 20 of them are 40 bytes and a 36-byte box keeps 18.
        QTest::newRow("公司名稱") << "公司名稱" << 36;
        QTest::newRow("請款名稱") << "請款名稱" << 30;
        QTest::newRow("公司地址") << "公司地址" << 40;
        QTest::newRow("電話") << "電話" << 19;
        QTest::newRow("傳真") << "傳真" << 19;
        QTest::newRow("統一編號") << "統一編號" << 14;
        QTest::newRow("稅籍編號") << "稅籍編號" << 15;
        QTest::newRow("啟用日期") << "啟用日期" << 7;
        QTest::newRow("系統設定") << "系統設定" << 60;
    }
    void entryLimits()
    {
        QFETCH(QString, column);
        QFETCH(int, bytes);
        testing::TempDatabase db;
        CompanyForm* f = openForm();
        auto* b = child<QLineEdit>(f, QStringLiteral("txt") + column);
        QCOMPARE(byteLimit(b), bytes);
        if (column == QStringLiteral("公司名稱")) {
            typeText(b, QString(20, QChar(0x4E2D))); // 40 bytes typed, 36 kept
            QCOMPARE(b->text(), QString(18, QChar(0x4E2D)));
        }
        // A pasted text is cut at the limit too, never in the middle of a character.
        if (b->isReadOnly())
            return;
        b->clear();
        // The clipboard holds 1 + 200 bytes; for 電話 (19) the kept text is 'A' plus (19 - 1) / 2 =
        // 9 characters, and for 公司名稱 (36) 'A' plus 17, leaving the 36th byte empty rather than
        // splitting a character.
        QApplication::clipboard()->setText(u'A' + QString(100, QChar(0x4E2D)));
        b->paste();
        QCOMPARE(b->text(), u'A' + QString((bytes - 1) / 2, QChar(0x4E2D)));
    }
};

QTEST_MAIN(TestCompany)
#include "tst_company.moc"
