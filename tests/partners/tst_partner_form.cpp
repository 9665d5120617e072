// The customer and vendor forms on the data-entry frame: opening, the proposal of a new code, the
// defaults and Enter rules of a new record, hot keys, the code unlock, navigation and OpenAtCode.
#include "PartnerTesting.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"

using namespace platform;
using namespace partnertest;
using partners::PartnerForm;

class TestPartnerForm : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void nextKey_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("proposal");
        // The proposal keeps the width after the prefix: 0099 + 1 gives 0100.
        QTest::newRow("C0099") << QStringList{QStringLiteral("C0010"), QStringLiteral("C0099")} << QStringLiteral("C0100");
        // A number that outgrows its width widens: 999 + 1 gives 1000.
        QTest::newRow("C999") << QStringList{QStringLiteral("C999")} << QStringLiteral("C1000");
        // As the cases show, the width of the proposed number follows the code's length after the
        // prefix. C001A has four characters after C and the value 1, which gives C0002.
        QTest::newRow("C001A") << QStringList{QStringLiteral("C001A")} << QStringLiteral("C0002");
        QTest::newRow("A1-2") << QStringList{QStringLiteral("A1-2")} << QStringLiteral("A002");
        // Proposals are free codes: the number after the prefix ranks by value, and a code without
        // digits is never proposed again.
        QTest::newRow("ABC") << QStringList{QStringLiteral("ABC")} << QString();
        // The proposal follows the value, not text order: "9" sorts after "10" as text, yet 11 is
        // proposed.
        QTest::newRow("numeric order") << QStringList{QStringLiteral("9"), QStringLiteral("10")} << QStringLiteral("11");
        QTest::newRow("A9 A10") << QStringList{QStringLiteral("A9"), QStringLiteral("A10"), QStringLiteral("ZZZ")}
                                << QStringLiteral("A11");
        QTest::newRow("C001A C0002") << QStringList{QStringLiteral("C001A"), QStringLiteral("C0002")} << QStringLiteral("C0003");
        // With no codes on file, no code is proposed.
        QTest::newRow("empty table") << QStringList{} << QString();
    }
    void nextKey()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, proposal);
        testing::TempDatabase db;
        for (const QString& c : codes)
            insertPartner(db, PartnerKind::Customer, c, QStringLiteral("客") + c);
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        // F1 starts a new record and fills the code box with the proposal.
        press(f, Qt::Key_F1);
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), proposal);
    }

    void newRecordDefaultsAndEnterRules_data()
    {
        QTest::addColumn<PartnerKind>("kind");
        QTest::newRow("customer") << PartnerKind::Customer;
        QTest::newRow("vendor") << PartnerKind::Vendor;
    }
    void newRecordDefaultsAndEnterRules()
    {
        QFETCH(PartnerKind, kind);
        const partners::PartnerWords& w = partners::wordsOf(kind);
        // 2005 is ROC year 094, so the creation date defaults to 0940315.
        ClockOverride clock(QDate(2005, 3, 15));
        testing::TempDatabase db;
        insertPartner(db, kind, QStringLiteral("P0099"), QStringLiteral("舊戶"));
        DialogScript script;
        PartnerForm* f = openForm(kind);
        QCOMPARE(f->windowTitle(), w.caption);
        QCOMPARE(f->objectName(), w.formName);

        press(f, Qt::Key_F1);
        const QString code = QStringLiteral("txt") + w.codeColumn();
        // The existing code P0099 leads to the proposal P0100.
        QCOMPARE(text(f, code), QStringLiteral("P0100"));
        QCOMPARE(text(f, QStringLiteral("txt建檔日期")), QStringLiteral("0940315"));
        QCOMPARE(text(f, QStringLiteral("txt發票稅率")), QStringLiteral("5"));
        QCOMPARE(text(f, QStringLiteral("txt結帳日")), QStringLiteral("31"));
        QCOMPARE(focused()->objectName(), code);
        // In add mode delete and first-record are disabled and save is enabled.
        QVERIFY(!enabled(f, QStringLiteral("del")) && !enabled(f, QStringLiteral("first")));
        QVERIFY(enabled(f, QStringLiteral("save")));

        // Lower-case letters become capitals; Enter moves on; the short name fills the full name.
        typeInto(f, code, QStringLiteral("p0100x"));
        QCOMPARE(text(f, code), QStringLiteral("P0100X"));
        press(f, Qt::Key_Return);
        QCOMPARE(focused()->objectName(), QStringLiteral("txt") + w.shortColumn());
        // Typing goes to the focused box, which Enter has just moved to the short name.
        type(QStringLiteral("大華"));
        press(f, Qt::Key_Return);
        // Enter on the short name fills the empty full name with the short name plus 有限公司.
        QCOMPARE(text(f, QStringLiteral("txt") + w.fullColumn()), QStringLiteral("大華有限公司"));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt建檔日期"));
        // A full name that holds text stays.
        typeInto(f, QStringLiteral("txt") + w.shortColumn(), QStringLiteral("大華印刷"));
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt") + w.fullColumn()), QStringLiteral("大華有限公司"));

        // Digits only in the date; a six-digit date gets its leading zero on leaving.
        typeInto(f, QStringLiteral("txt建檔日期"), QStringLiteral("94a0316"));
        press(f, Qt::Key_Tab);
        QCOMPARE(text(f, QStringLiteral("txt建檔日期")), QStringLiteral("0940316"));
        // A decimal point cannot be typed into the tax rate.
        typeInto(f, QStringLiteral("txt發票稅率"), QStringLiteral("5.5"));
        QCOMPARE(text(f, QStringLiteral("txt發票稅率")), QStringLiteral("55"));
        // Enter on the postal address copies it, spaces included, into delivery address 1.
        typeInto(f, QStringLiteral("txt通訊地址"), QStringLiteral(" 台北市 "));
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, QStringLiteral("txt送貨地址1")), QStringLiteral(" 台北市 "));

        press(f, Qt::Key_F8);
        QCOMPARE(testing::messageTexts(script).last(), QStringLiteral("資料儲存|資料儲存完畢!"));
        const Rows rows = db.select(QStringLiteral("SELECT * FROM [%1] WHERE [%2] = 'P0100X'").arg(w.table(), w.codeColumn()));
        QCOMPARE(rows.recordCount(), 1);
        QCOMPARE(rows.value(w.shortColumn(), 0).toString(), QStringLiteral("大華印刷"));
        QCOMPARE(rows.value(QStringLiteral("建檔日期"), 0).toString(), QStringLiteral("0940316"));
        QCOMPARE(rows.value(QStringLiteral("發票稅率"), 0).toInt(), 55);
        QCOMPARE(rows.value(QStringLiteral("結帳日"), 0).toString(), QStringLiteral("31"));
        // The saved postal address is trimmed, although the box showed the spaces.
        QCOMPARE(rows.value(QStringLiteral("通訊地址"), 0).toString(), QStringLiteral("台北市"));
        // The payment terms column is saved as an empty string and the remark is not NULL.
        QCOMPARE(rows.value(w.termsColumn, 0).toString(), QString(""));
        QVERIFY(!rows.value(QStringLiteral("備註"), 0).isNull());
        // Ready for the next one.
        QCOMPARE(f->formMode(), QStringLiteral("新增"));
        // Saving stays in add mode. After P0100X the five characters behind the prefix make the
        // next proposal P00101.
        QCOMPARE(text(f, code), QStringLiteral("P00101"));
    }

    void emptyTableOpening()
    {
        ClockOverride clock(QDate(2005, 3, 15));
        testing::TempDatabase db;
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        // Opening an empty table shows one notice and leaves the form in edit mode with its boxes
        // locked.
        QCOMPARE(testing::messageTexts(script), QStringList{QStringLiteral("訊息|資料庫無任何資料, 請先新增資料!")});
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        for (const QString& box : {QStringLiteral("txt客戶代號"), QStringLiteral("txt備註"), QStringLiteral("txt列印範圍0")})
            QVERIFY(isLocked(testing::child<QLineEdit>(f, box)));
        // Every record button is disabled while no record is shown.
        for (const QString& key : DataEntryFormKeys())
            QVERIFY2(!enabled(f, key), qPrintable(key));
        // The record keys do nothing.
        press(f, Qt::Key_F3);
        press(f, Qt::Key_F8);
        press(f, Qt::Key_PageUp);
        press(f, Qt::Key_PageDown);
        press(f, Qt::Key_Home, Qt::ControlModifier);
        press(f, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));

        // F1 on an empty table proposes no code but still fills the date, unlocks the code box and
        // focuses it.
        press(f, Qt::Key_F1);
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QString());
        QCOMPARE(text(f, QStringLiteral("txt建檔日期")), QStringLiteral("0940315"));
        QVERIFY(!isLocked(testing::child<QLineEdit>(f, QStringLiteral("txt客戶代號"))));
        QCOMPARE(focused()->objectName(), QStringLiteral("txt客戶代號"));
        // The import of Excel workbooks is shown, not offered while no import window is registered.
        auto* excel = testing::child<QToolBar>(f, QStringLiteral("Toolbar2"))->actions().last();
        QCOMPARE(excel->text(), QStringLiteral("匯入excel"));
        QVERIFY(!excel->isEnabled());
    }

    void openAtCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("exists");
        QTest::newRow("existing") << QStringLiteral("C002") << true;
        QTest::newRow("missing") << QStringLiteral("C999") << false;
    }
    void openAtCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, exists);
        testing::TempDatabase db;
        for (const char* c : {"C001", "C002", "C003"})
            insertPartner(db, PartnerKind::Customer, QString::fromLatin1(c), QStringLiteral("客") + QString::fromLatin1(c));
        DialogScript script;
        // Opens the customer form at the given code through the shared OpenAtCode value, which
        // must be cleared once the form has read it.
        partners::openCustomerAt(code);
        auto* f = FormRegistry::existing<partners::CustomerForm>();
        QVERIFY(f && f->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(f));
        QVERIFY(OpenAtCode.isEmpty());
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        // The current code is the requested one even when no such record exists.
        QCOMPARE(f->currentCode(), code);
        if (exists) {
            QVERIFY(script.messages.isEmpty());
            QCOMPARE(text(f, QStringLiteral("txt客戶簡稱")), QStringLiteral("客") + code);
            QVERIFY(isLocked(testing::child<QLineEdit>(f, QStringLiteral("txt客戶代號"))));
            QVERIFY(!isLocked(testing::child<QLineEdit>(f, QStringLiteral("txt客戶簡稱"))));
            QCOMPARE(focused()->objectName(), QStringLiteral("txt客戶簡稱"));
            // Asked again while it is open, the form keeps its record and leaves no code behind.
            partners::openCustomerAt(QStringLiteral("C001"));
            QCOMPARE(f->currentCode(), code);
            QVERIFY(OpenAtCode.isEmpty());
            return;
        }
        // A missing code shows one error, and the short name stays locked and empty.
        QCOMPARE(testing::messageTexts(script), QStringList{QStringLiteral("錯誤|依客戶代號顯示資料發生錯誤!")});
        QVERIFY(isLocked(testing::child<QLineEdit>(f, QStringLiteral("txt客戶簡稱"))));
        QCOMPARE(text(f, QStringLiteral("txt客戶簡稱")), QString());
        // Nothing is shown, so nothing can be deleted or saved, not even after a visit to the search.
        QVERIFY(!enabled(f, QStringLiteral("del")) && !enabled(f, QStringLiteral("save")));
        press(f, Qt::Key_F3);
        press(f, Qt::Key_F8);
        press(f, Qt::Key_F2);
        // A visit to the search and back still leaves delete and save inactive: only the one error
        // exists and no row is removed.
        QTest::mouseClick(testing::child<QPushButton>(f, QStringLiteral("scmd回前畫面_查詢")), Qt::LeftButton);
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        press(f, Qt::Key_F3);
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 客戶資料")).toInt(), 3);
        // The neighbours in code order are still reachable.
        press(f, Qt::Key_PageUp);
        QCOMPARE(f->currentCode(), QStringLiteral("C003"));
    }

    void navigation()
    {
        testing::TempDatabase db;
        // Text order is C1, C10, C2, C3, so C10 comes before C2.
        for (const char* c : {"C1", "C10", "C2", "C3"})
            insertPartner(db, PartnerKind::Customer, QString::fromLatin1(c), QStringLiteral("客") + QString::fromLatin1(c));
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        QCOMPARE(f->currentCode(), QStringLiteral("C3")); // the highest code in text order
        // Page Down on the last record only shows a notice.
        press(f, Qt::Key_PageDown);
        QCOMPARE(testing::messageTexts(script).last(), QStringLiteral("訊息|目前的資料錄位置在最後一筆!"));
        press(f, Qt::Key_Home); // without Ctrl: nothing
        // Home with Shift added to Ctrl also does nothing.
        press(f, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f->currentCode(), QStringLiteral("C3"));
        press(f, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f->currentCode(), QStringLiteral("C1"));
        QCOMPARE(text(f, QStringLiteral("txt客戶簡稱")), QStringLiteral("客C1"));
        press(f, Qt::Key_PageUp);
        QCOMPARE(testing::messageTexts(script).last(), QStringLiteral("訊息|目前的資料錄位置在第一筆!"));
        press(f, Qt::Key_PageDown);
        QCOMPARE(f->currentCode(), QStringLiteral("C10"));
        // The shown record is deleted at another workstation: the neighbours in code order follow.
        db.exec(QStringLiteral("DELETE FROM 客戶資料 WHERE 客戶代號 = 'C10'"));
        const int before = script.messages.size();
        press(f, Qt::Key_PageDown);
        QCOMPARE(f->currentCode(), QStringLiteral("C2"));
        db.exec(QStringLiteral("DELETE FROM 客戶資料 WHERE 客戶代號 = 'C2'"));
        press(f, Qt::Key_PageUp);
        QCOMPARE(f->currentCode(), QStringLiteral("C1"));
        QCOMPARE(script.messages.size(), before);
        press(f, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f->currentCode(), QStringLiteral("C3"));
        QCOMPARE(text(f, QStringLiteral("txt客戶全銜")), QStringLiteral("客C3有限公司"));
    }

    void codeUnlockAndReload()
    {
        testing::TempDatabase db;
        insertPartner(db, PartnerKind::Customer, QStringLiteral("C001"), QStringLiteral("甲"));
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        auto* code = testing::child<QLineEdit>(f, QStringLiteral("txt客戶代號"));
        // A locked code box is painted in the read-only colour.
        QCOMPARE(backColor(code), colorFromBgr(kReadOnlyBgr));
        // The next question is answered No, so the first click leaves the code locked.
        script.answer(MsgAnswer::No);
        QTest::mouseClick(code, Qt::LeftButton);
        QCOMPARE(testing::messageTexts(script).last(), QStringLiteral("詢問|確定修改客戶代號?"));
        QVERIFY(isLocked(code) && !f->codeUnlocked());
        // With no queued answer the question is answered Yes and the code unlocks.
        QTest::mouseClick(code, Qt::LeftButton); // asks again; answered Yes
        QCOMPARE(script.messages.size(), 2);
        QVERIFY(!isLocked(code) && f->codeUnlocked());
        // Once unlocked, a click asks nothing more.
        QTest::mouseClick(code, Qt::LeftButton);
        QCOMPARE(script.messages.size(), 2);
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("x9"));
        typeInto(f, QStringLiteral("txt客戶簡稱"), QStringLiteral("乙"));
        // Reload answered No changes nothing; Yes puts the stored values back.
        script.answer(MsgAnswer::No);
        QTest::mouseClick(testing::child<QToolButton>(f, QStringLiteral("reload")), Qt::LeftButton);
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QStringLiteral("X9"));
        // The second reload asks again and, answered Yes, restores the stored row and locks the
        // code.
        QTest::mouseClick(testing::child<QToolButton>(f, QStringLiteral("reload")), Qt::LeftButton);
        QCOMPARE(testing::messageTexts(script).last(), QStringLiteral("還原詢問|確定要還原此筆資料?"));
        QCOMPARE(text(f, QStringLiteral("txt客戶代號")), QStringLiteral("C001"));
        QCOMPARE(text(f, QStringLiteral("txt客戶簡稱")), QStringLiteral("甲"));
        QVERIFY(isLocked(code) && !f->codeUnlocked());
        // Unlocked again, then Page Up on the first record locks it.
        QTest::mouseClick(code, Qt::LeftButton);
        QVERIFY(f->codeUnlocked());
        // Page Up on the first and only record shows its notice and locks the code again.
        press(f, Qt::Key_PageUp);
        QVERIFY(isLocked(code) && !f->codeUnlocked());
        // In add mode a click asks nothing.
        press(f, Qt::Key_F1);
        // In add mode a click on the code box asks nothing.
        const int asked = script.messages.size();
        QTest::mouseClick(code, Qt::LeftButton);
        QCOMPARE(script.messages.size(), asked);
    }

    void escapeLeavesAtOnce()
    {
        testing::TempDatabase db;
        insertPartner(db, PartnerKind::Vendor, QStringLiteral("V01"), QStringLiteral("丙"));
        DialogScript script;
        // A QPointer turns null once the form is destroyed, which the check after Escape relies
        // on.
        QPointer<PartnerForm> f = openForm(PartnerKind::Vendor);
        typeInto(f, QStringLiteral("txt廠商簡稱"), QStringLiteral("未存"));
        press(f, Qt::Key_Escape);
        // Deferred deletions run only when DeferredDelete events are sent, so this lets the closed
        // form be destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());
        // Escape leaves without asking and without saving the typed short name.
        QVERIFY(script.messages.isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("SELECT 廠商簡稱 FROM 廠商資料")).toString(), QStringLiteral("丙"));
        // A new opening starts afresh.
        PartnerForm* again = openForm(PartnerKind::Vendor);
        QCOMPARE(text(again, QStringLiteral("txt廠商簡稱")), QStringLiteral("丙"));
    }

    // A key or a click that waits in the queue while the save lets pending events run starts no
    // second save and does not change the fields being written.
    void inputDuringSaveIsDropped_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("a second F8") << QStringLiteral("F8");
        QTest::newRow("a click on add") << QStringLiteral("add");
        QTest::newRow("a click on the quick find") << QStringLiteral("scmd簡稱查詢");
    }
    void inputDuringSaveIsDropped()
    {
        QFETCH(QString, input);
        testing::TempDatabase db;
        insertPartner(db, PartnerKind::Customer, QStringLiteral("B1"), QStringLiteral("乙"));
        DialogScript script;
        PartnerForm* f = openForm(PartnerKind::Customer);
        press(f, Qt::Key_F1);
        // The quick-find box gets 乙 so that the queued click on quick find has a match to move to.
        typeInto(f, QStringLiteral("txt簡稱"), QStringLiteral("乙"));
        typeInto(f, QStringLiteral("txt客戶代號"), QStringLiteral("A1"));
        typeInto(f, QStringLiteral("txt客戶簡稱"), QStringLiteral("甲"));
        // Enter fills the full name 甲有限公司, the value the test later expects to be saved.
        press(f, Qt::Key_Return);
        if (input == u"F8") {
            // The event is posted, not sent, so it waits in the queue until the save lets events
            // run.
            QCoreApplication::postEvent(focused(), new QKeyEvent(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier));
        } else {
            QWidget* w = testing::child<QWidget>(f, input);
            // Press and release are posted at the widget's centre, in widget and global
            // coordinates.
            const QPointF at = QRectF(w->rect()).center();
            const QPointF global = w->mapToGlobal(at);
            QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                           Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                           Qt::NoButton, Qt::NoModifier));
        }
        // The save runs while the posted input is still queued.
        press(f, Qt::Key_F8, Qt::ShiftModifier);
        // Delivers whatever the save left in the queue.
        QCoreApplication::processEvents();
        // A single completion notice: no second save ran.
        QCOMPARE(testing::messageTexts(script), QStringList{QStringLiteral("資料儲存|資料儲存完畢!")});
        // B1 and the new A1 make two rows, and A1 keeps the full name filled before the save.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 客戶資料")).toInt(), 2);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 客戶全銜 FROM 客戶資料 WHERE 客戶代號 = 'A1'")).toString(),
                 QStringLiteral("甲有限公司"));
    }

private:
    // The keys of the record buttons the empty-table case checks one by one.
    static QStringList DataEntryFormKeys() { return core::DataEntryForm::recordButtonKeys(); }
};

QTEST_MAIN(TestPartnerForm)
#include "tst_partner_form.moc"
