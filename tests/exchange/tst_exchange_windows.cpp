// The data-exchange menu with its service pass code, and the text export window; where every
// data-exchange window opens.
#include "ExchangeTesting.h"
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "core/SystemMaintenance.h"
#include "exchange/ExchangeForms.h"
#include "partners/PartnerForm.h"
#include "platform/Dialogs.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace platform;
using namespace exchange;
using namespace exchange_testing;
using testing::child;

namespace {

// A bare form whose object name is the one the shown-modals list records for the conversion
// window; passCode registers it as the menu's conversion target, so an accepted code shows up as
// "frm資料轉檔" in that list.
class ConversionStandIn : public Form {
public:
    ConversionStandIn() { setObjectName(QStringLiteral("frm資料轉檔")); }
};

// Reads the whole file. If the file cannot be opened, readAll returns an empty array, so a missing
// file compares as empty bytes.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Opens the export window, chooses the option and starts the export; the script answers the rest.
void runExport(int option)
{
    auto* f = testing::openForm<ExportForm>();
    // Option 0 exports the customer table and option 1 the vendor table, as the captions and
    // messages checked below show.
    testing::click(f, QStringLiteral("opt匯出資料%1").arg(option));
    testing::click(f, QStringLiteral("scmd確定"));
}

// The window's place when it does not stand in the middle of its screen: left = (screen width -
// window width) / 2, top = (screen height - window height - 420 twips) / 2, at 15 twips a pixel.
// The window is placed before the window system gives it its frame: half the frame may be off.
QStringList offCentre(const QWidget* w)
{
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    // Example: an available area of 1920×1040 at the origin and a 400×300 frame give left = (1920
    // - 400) / 2 = 760 and top = (1040 - 300 - 28) / 2 = 356, because 420 twips / 15 = 28 pixels.
    const QPoint centred(area.left() + (area.width() - frame.width()) / 2,
                         area.top() + (area.height() - frame.height() - 420 / 15) / 2);
    const QPoint off = frame.topLeft() - centred;
    // The allowance is half of what the frame adds to the client size, plus one pixel for integer
    // rounding. A frame 8 pixels wider than the window allows 4 + 1 = 5 pixels either way.
    if (qAbs(off.x()) <= (frame.width() - w->width()) / 2 + 1 && qAbs(off.y()) <= (frame.height() - w->height()) / 2 + 1)
        return {};
    return {QStringLiteral("%1 at (%2, %3), not (%4, %5)")
                .arg(w->objectName())
                .arg(frame.left())
                .arg(frame.top())
                .arg(centred.x())
                .arg(centred.y())};
}

} // namespace

// Each slot runs its windows modally; a DialogScript queues one handler per modal, in the order
// the modals appear.
class TestExchangeWindows : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Every test starts from reset shared state with the menu forms installed.
        ResetSharedState();
        InstallMenuForms();
    }
    void cleanup()
    {
        // Undoes the registration that passCode makes, then releases the registry's forms before
        // the next test.
        registerMenuForm(QStringLiteral("scmd資料轉檔"), {});
        FormRegistry::releaseAll();
    }

    void menuOpensTheChosenImport()
    {
        testing::TempDatabase db;
        DialogScript script;
        // The first modal is the import menu. Each OK click shows the next queued modal (customer
        // import, then vendor import), and the menu must be visible again afterwards.
        script.onModal([&](QDialog* menu) {
            QCOMPARE(menu->windowTitle(), QStringLiteral("資料匯入"));
            QVERIFY(child<QRadioButton>(menu, QStringLiteral("opt匯入資料0"))->isChecked());
            testing::click(menu, QStringLiteral("scmd確定"));
            QVERIFY(menu->isVisible()); // back, with the same choice
            QVERIFY(child<QRadioButton>(menu, QStringLiteral("opt匯入資料0"))->isChecked());
            testing::click(menu, QStringLiteral("opt匯入資料1"));
            testing::click(menu, QStringLiteral("scmd確定"));
            QTest::keyClick(menu, Qt::Key_Escape);
            QVERIFY(menu->isVisible()); // Esc does not close it
            testing::click(menu, QStringLiteral("scmd離開"));
        });
        script.onModal([](QDialog* d) { QCOMPARE(d->windowTitle(), QStringLiteral("匯入「客戶基本資料」")); });
        script.onModal([](QDialog* d) { QCOMPARE(d->windowTitle(), QStringLiteral("匯入「廠商基本資料」")); });
        auto* maintenance = testing::openForm<MaintenanceForm>();
        // The export button must also be enabled on the maintenance form.
        QVERIFY(child<QWidget>(maintenance, QStringLiteral("scmd資料匯出"))->isEnabled());
        testing::click(maintenance, QStringLiteral("scmd資料匯入"));
        // The order proves the menu opened first and each import came from it, in the order
        // chosen.
        QCOMPARE(script.modalsShown,
                 (QStringList{"frm資料匯入", "frm客戶基本資料_轉檔", "frm廠商基本資料_轉檔"}));
        QVERIFY(script.messages.isEmpty());
    }

    void passCode_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("typed"); // each try ends with Enter
        QTest::addColumn<int>("errors");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("said"); // every message shown
        const QString wrong = QStringLiteral("訊息|PS Error！");
        QTest::newRow("right") << "Ab3$x9Qz" << QStringList{"Ab3$x9Qz"} << 0 << true << wrong;
        // The code is case-sensitive: a wrong case costs one error before the right code is
        // accepted.
        QTest::newRow("wrong, then right") << "Ab3$x9Qz" << QStringList{"ab3$x9qz", "Ab3$x9Qz"} << 1 << true << wrong;
        // Nothing is trimmed or matched by prefix, and an empty entry is also wrong: three tries
        // give three errors, and the dialog is finally cancelled.
        QTest::newRow("trailing blank, cut short, empty") << "Ab3$x9Qz"
                                                           << QStringList{"Ab3$x9Qz ", "Ab3$x9Q", ""} << 3 << false
                                                           << wrong;
        // No setting accepts nothing, and says so.
        const QString unset = QStringLiteral("訊息|通關密碼尚未設定, 無法進入資料轉檔!\n\n"
                                             "請系統管理員設定環境變數 KESTA_DB_PASSWORD 後, 重新啟動本系統。");
        // With no setting, one message is shown whatever is typed, and nothing is accepted.
        QTest::newRow("no setting, empty") << "" << QStringList{""} << 1 << false << unset;
        QTest::newRow("no setting, a code") << "" << QStringList{"Ab3$x9Qz"} << 1 << false << unset;
    }
    void passCode()
    {
        QFETCH(QString, setting);
        QFETCH(QStringList, typed);
        QFETCH(int, errors);
        QFETCH(bool, accepted);
        QFETCH(QString, said);
        testing::TempDatabase db;
        // The pass code is read from this shared value, so it must be set before the menu opens.
        DbPassword = setting;
        registerMenuForm(QStringLiteral("scmd資料轉檔"), singleInstance<ConversionStandIn>());
        DialogScript script;
        bool menuOpenAfter = false;
        // First modal: the menu. The label click opens the pass-code dialog handled next.
        script.onModal([&](QDialog* shown) {
            // An accepted code unloads the menu window: read it only while it still exists.
            QPointer<QDialog> menu = shown;
            testing::click(menu, QStringLiteral("lbl轉檔"));
            menuOpenAfter = menu && menu->isVisible();
            if (menuOpenAfter)
                testing::click(menu, QStringLiteral("scmd離開"));
        });
        script.onModal([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("KMW (PS)"));
            auto* box = child<QLineEdit>(d, QStringLiteral("txt密碼"));
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            for (const QString& code : typed) {
                // The dialog may already be gone after an accepted code, or after the message
                // about a missing setting.
                if (!d->isVisible())
                    break;
                box->setFocus();
                box->selectAll();
                // Clears the box before each try so the codes do not run together.
                QTest::keyClick(box, Qt::Key_Delete);
                testing::type(code);
                QTest::keyClick(box, Qt::Key_Return);
                // After a refused code, the box still holds the text as typed.
                if (d->isVisible())
                    QCOMPARE(box->text(), code); // kept as typed
            }
            // Cancelling a dialog that is still open lets showForm return.
            if (d->isVisible())
                testing::click(d, QStringLiteral("cmd取消"));
        });
        // showForm blocks until the queued handlers have closed every modal.
        showForm(FormRegistry::instance<ExchangeMenuForm>(), true);
        QCOMPARE(script.messages.size(), errors);
        for (const ShownMessage& m : script.messages)
            QCOMPARE(m.title + u'|' + m.text, said);
        // ModalOK reports whether the dialog ended with an accepted code.
        QCOMPARE(ModalOK, accepted);
        // An accepted code closes the menu; a refused one leaves it open for the handler to close.
        QCOMPARE(menuOpenAfter, !accepted);
        QCOMPARE(script.modalsShown.contains(QStringLiteral("frm資料轉檔")), accepted);
    }

    void passCodeDialogStartsEmptyEachTime()
    {
        testing::TempDatabase db;
        DbPassword = QStringLiteral("Ab3$x9Qz");
        DialogScript script;
        // Two clicks open the pass-code dialog twice, and the menu survives both because each is
        // cancelled.
        script.onModal([](QDialog* menu) {
            testing::click(menu, QStringLiteral("lbl轉檔"));
            testing::click(menu, QStringLiteral("lbl轉檔"));
            QVERIFY(menu->isVisible());
        });
        QStringList seen;
        const auto dialog = [&](QDialog* d) {
            auto* box = child<QLineEdit>(d, QStringLiteral("txt密碼"));
            seen << box->text();
            box->setFocus();
            // A partial code is left in the box on purpose: if text carried over, the second
            // opening would not read empty.
            testing::type(QStringLiteral("Ab3$"));
            QTest::keyClick(box, Qt::Key_Escape); // does nothing
            QVERIFY(d->isVisible());
            testing::click(d, QStringLiteral("cmd取消"));
        };
        script.onModal(dialog);
        script.onModal(dialog);
        showForm(FormRegistry::instance<ExchangeMenuForm>(), true);
        QCOMPARE(seen, (QStringList{"", ""}));
        // Cancelling is not acceptance, and no error is shown for it.
        QVERIFY(!ModalOK);
        QVERIFY(script.messages.isEmpty());
    }

    // Each window as its user opens it: the import menu from system maintenance, an import from the
    // menu, the pass code from the menu's full stop and the conversion after it, the export, an
    // Excel import from the master form and its layout help.
    void windowsOpenInTheMiddleOfTheScreen()
    {
        testing::TempDatabase db;
        DbPassword = QStringLiteral("Ab3$x9Qz");
        DialogScript script;
        QStringList off;
        const auto checkAndClose = [&](QDialog* d) {
            off << offCentre(d);
            d->close();
        };
        // Each handler checks its window's position before closing it, and the checked windows are
        // listed in the expected order at the end.
        script.onModal([&](QDialog* menu) {
            off << offCentre(menu);
            testing::click(menu, QStringLiteral("scmd確定"));
            // The conversion handler that follows closes the conversion window itself; the menu is
            // already gone then.
            testing::click(menu, QStringLiteral("lbl轉檔")); // the menu is gone after the right code
        });
        script.onModal(checkAndClose); // 匯入「客戶基本資料」
        script.onModal([&](QDialog* passCode) {
            off << offCentre(passCode);
            child<QLineEdit>(passCode, QStringLiteral("txt密碼"))->setFocus();
            // Typing the configured code and pressing Enter accepts it, which opens the conversion
            // window.
            testing::type(DbPassword);
            QTest::keyClick(child<QLineEdit>(passCode, QStringLiteral("txt密碼")), Qt::Key_Return);
        });
        script.onModal(checkAndClose); // 資料轉檔
        script.onModal(checkAndClose); // 資料匯出
        auto* maintenance = testing::openForm<MaintenanceForm>();
        testing::click(maintenance, QStringLiteral("scmd資料匯入"));
        testing::click(maintenance, QStringLiteral("scmd資料匯出"));

        for (bool customer : {true, false}) {
            // Handlers for each pass are queued before the master form opens, because the Excel
            // window opens from its toolbar and blocks.
            script.onModal([&](QDialog* excel) {
                off << offCentre(excel);
                testing::click(excel, QStringLiteral("scmd格式說明"));
                excel->close();
            });
            script.onModal(checkAndClose); // the layout help
            Form* master = customer ? static_cast<Form*>(testing::openForm<partners::CustomerForm>())
                                    : testing::openForm<partners::VendorForm>();
            // The toolbar's last action opens the Excel import window.
            child<QToolBar>(master, QStringLiteral("Toolbar2"))->actions().last()->trigger();
        }
        QCOMPARE(script.modalsShown,
                 (QStringList{"frm資料匯入", "frm客戶基本資料_轉檔", "frm通關密碼1", "frm資料轉檔", "frm資料匯出",
                              "frm客戶資料匯入Excel", "frm客戶資料匯入說明", "frm廠商資料匯入Excel",
                              "frm廠商資料匯入說明"}));
        // On failure, the message lists every off-centre window with its position and the expected
        // one.
        QVERIFY2(off.isEmpty(), qPrintable(off.join(u'\n')));
    }

    void exportExampleByteForByte()
    {
        testing::TempDatabase db;
        // The row holds 20 fields: a code, a padded name, a null, an empty string, and 16 more
        // nulls.
        QVariantList row{QStringLiteral("C0001"), QStringLiteral(" Ace "), QVariant(), QStringLiteral("")};
        while (row.size() < 20)
            row << QVariant();
        insertMasters(db.path(), QStringLiteral("客戶資料"), {row});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("客戶.TXT"));
        DialogScript script;
        script.fileName(path);
        runExport(0);
        QCOMPARE(script.fileCaptions, QStringList{QStringLiteral("匯出「客戶資料」至")});
        QCOMPARE(testing::lastMessage(script), QStringLiteral("訊息|資料匯出至檔案完畢!"));
        // Worked row: " Ace " is written as "Ace", a null field as ";", and an empty string as
        // nothing. With 20 comma-separated fields, 16 trailing nulls follow the first four.
        QByteArray expected = "C0001,Ace,;,,";
        for (int i = 0; i < 16; ++i)
            expected += i < 15 ? ";," : ";";
        // The record ends with CR LF.
        QCOMPARE(fileBytes(path), expected + "\r\n");
    }

    void exportRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Each row's kind sets the file name, the answer to the replace question, and the data.
        // The message is a prefix of the last one shown, and an empty message means none was
        // shown.
        QTest::newRow("cancelled") << "cancel" << "";
        QTest::newRow("existing file kept") << "keep" << "詢問|檔案";
        QTest::newRow("the live database") << "live" << "匯出資料錯誤|匯出檔案不可以是使用中的資料庫檔案, 請另外指定檔案!";
        // Field 19 gets a character that has no Big5 form; the error names the vendor code, the
        // field, the character and its code point.
        QTest::newRow("no Big5 character") << "foreign" << "匯出資料錯誤|廠商代號「V1」的「備註」有 Big5 字集沒有的字「😀」(U+1F600)";
    }
    void exportRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        testing::TempDatabase db;
        QVariantList vendor = master("V1", "甲", "甲公司");
        if (kind == QLatin1String("foreign"))
            vendor[19] = QStringLiteral("笑😀");
        insertMasters(db.path(), QStringLiteral("廠商資料"), {vendor});
        QTemporaryDir dir;
        // In the "live" case the target is the open database itself, and nothing is written to the
        // temporary folder.
        const QString path = kind == QLatin1String("live") ? db.path() : dir.filePath(QStringLiteral("廠商.TXT"));
        if (kind != QLatin1String("live"))
            writeBig5(path, {QStringLiteral("舊的內容")});
        const QByteArray before = fileBytes(path);
        DialogScript script;
        // An empty name stands for a cancelled file dialog.
        script.fileName(kind == QLatin1String("cancel") ? QString() : path);
        script.answer(kind == QLatin1String("keep") ? MsgAnswer::No : MsgAnswer::Yes);
        runExport(1);
        if (message.isEmpty())
            QVERIFY(script.messages.isEmpty());
        else
            QVERIFY2(testing::lastMessage(script).startsWith(message), qPrintable(testing::lastMessage(script)));
        // No refusal may change the target's bytes.
        QCOMPARE(fileBytes(path), before);
        // Hidden files are counted too, so any file left behind by the export would raise the
        // count.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), kind == QLatin1String("live") ? 0 : 1);
    }

    void exportReplacesAfterAsking()
    {
        testing::TempDatabase db;
        insertMasters(db.path(), QStringLiteral("廠商資料"), {master("V1", "甲", "台北市,中正區")});
        QTemporaryDir dir;
        const QString path = writeBig5(dir.filePath(QStringLiteral("廠商.TXT")), {QStringLiteral("舊的內容")});
        DialogScript script;
        script.fileName(path);
        runExport(1);
        // Two messages appear: the Yes/No replace question, then the completion notice.
        QCOMPARE(script.messages.size(), 2);
        QCOMPARE(script.messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(testing::lastMessage(script), QStringLiteral("訊息|資料匯出至檔案完畢!"));
        // The address contains a comma, so it is written in quotes; the whole line is
        // Big5-encoded.
        QVERIFY(fileBytes(path).startsWith(toBig5(QStringLiteral("V1,甲,\"台北市,中正區\",0940315,"))));
    }
};

// Builds a test main that runs every private slot of the class, with init and cleanup around each.
QTEST_MAIN(TestExchangeWindows)
#include "tst_exchange_windows.moc"
