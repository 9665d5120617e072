// The forms toolkit: message script, single instances, modal refusal, key preview and filters,
// Enter as Tab, byte limits.
#include "core/General.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SpreadGrid.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace platform;

namespace {

// The form counts what reaches its key hooks. F9 and PageDown are consumed as hot keys. Enter is
// counted, then passed on to Form. The character '#' is dropped by keyPress before the field gets
// it.
class SampleForm : public Form {
public:
    SampleForm()
    {
        setObjectName(QStringLiteral("frmSample"));
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("txtFirst"));
        second = new QLineEdit(this);
        second->setObjectName(QStringLiteral("txtSecond"));
        button = new QPushButton(QStringLiteral("預覽列印"), this);
        button->setObjectName(QStringLiteral("ssc預覽列印"));
        // With autoDefault off, Enter typed in a field is not taken as a press of this button; the
        // tests count presses in pressed and expect focus to move instead.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this] { ++pressed; });
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
    }
    // Returning true consumes the key; any other key goes on to Form::keyDown, whose handling then
    // decides what happens.
    bool keyDown(QKeyEvent* e, QWidget* target) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            ++entersSeen;
        if (e->key() == Qt::Key_F9 || e->key() == Qt::Key_PageDown) {
            ++hotKeys;
            return true;
        }
        return Form::keyDown(e, target);
    }
    // keyPress gets a character code, and returning 0 drops it; that is why '#' never appears in
    // "1a2#.3" typed in keyPreviewFiltersAndEnterAsTab.
    int keyPress(int code, QWidget* target) override
    {
        if (code == '#')
            return 0; // the form swallows it before the field sees it
        return Form::keyPress(code, target);
    }
    // Each activation appends its flag; the first show must record exactly one true.
    void activated(bool first) override { activations << first; }

    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;
    int hotKeys = 0;
    int pressed = 0;    // clicks of the button
    int entersSeen = 0; // Enter keys the key preview saw
    QList<bool> activations;
};

// With release on unload the registry deletes the instance after unload, so a QPointer to it turns
// null and the next instance() call makes a new form.
class DataForm : public Form {
public:
    DataForm() { setReleaseOnUnload(true); }
};

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function; releasing the registry's forms means the next test's
    // instance<>() calls do not get a form left shown or changed.
    void cleanup() { FormRegistry::releaseAll(); }

    // Qt's own dialogs and buttons speak Chinese.
    void qtTextsInChinese()
    {
        QVERIFY(installQtTranslation());
        QVERIFY(installQtTranslation()); // once only
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("確定"));
        QFileDialog files;
        // Without the native dialog Qt builds its own widgets, so the label child exists to be
        // read.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(files.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("尋找於："));
    }

    void messageBoxesAreScripted()
    {
        DialogScript script;
        // The queued No answers only the first question; the second msgAsk, with nothing queued,
        // returns true.
        script.answer(MsgAnswer::No);
        QVERIFY(!msgAsk(QStringLiteral("確定刪除此筆資料?")));
        QVERIFY(msgAsk(QStringLiteral("再問一次?")));
        msgError(QStringLiteral("「建檔日期」日期輸入錯誤!"));
        QCOMPARE(script.messages.size(), 3);
        QCOMPARE(script.messages[0].title, QStringLiteral("詢問"));
        QCOMPARE(script.messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(script.messages[2].title, QStringLiteral("錯誤"));
        QCOMPARE(script.messages[2].icon, MsgIcon::Exclamation);
        // msgBox with only a text answers Ok and takes kProgramName as its title.
        QCOMPARE(msgBox(QStringLiteral("x")), MsgAnswer::Ok);
        QCOMPARE(script.messages.last().title, kProgramName);
    }

    void singleInstanceAndRelease()
    {
        // instance<> keeps returning the same object, and isOpen stays false until the form is
        // shown.
        auto* a = FormRegistry::instance<SampleForm>();
        QCOMPARE(FormRegistry::instance<SampleForm>(), a);
        QVERIFY(!FormRegistry::isOpen<SampleForm>());
        showForm(a, false);
        QVERIFY(FormRegistry::isOpen<SampleForm>());
        QCOMPARE(a->activations, QList<bool>{true});
        // A modal show of a form open modelessly is refused.
        DialogScript script;
        QVERIFY(!showForm(a, true));
        a->unload();
        QVERIFY(!FormRegistry::isOpen<SampleForm>());
        QCOMPARE(FormRegistry::instance<SampleForm>(), a); // kept for the life of the program

        QPointer<DataForm> d = FormRegistry::instance<DataForm>();
        showForm(d, false);
        d->unload();
        // Deletion is deferred; flushing DeferredDelete events makes it happen now, so the
        // QPointer can be checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(d.isNull()); // released on unload: the next use makes a new one
        QVERIFY(FormRegistry::instance<DataForm>() != nullptr);
    }

    void modalShowRunsThroughTheScript()
    {
        DialogScript script;
        bool seen = false;
        // The handler runs while the form is shown modally; closing it ends the modal run, so
        // showForm returns true and the form is hidden. modalsShown records the form's object
        // name.
        script.onModal([&seen](QDialog* d) {
            seen = d->isVisible();
            d->close();
        });
        auto* f = FormRegistry::instance<SampleForm>();
        QVERIFY(showForm(f, true));
        QVERIFY(seen);
        QVERIFY(!f->isVisible());
        QCOMPARE(script.modalsShown, QStringList{QStringLiteral("frmSample")});
    }

    void keyPreviewFiltersAndEnterAsTab()
    {
        auto* f = FormRegistry::instance<SampleForm>();
        showForm(f, false);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        f->first->setFocus();
        // "1a2#.3" becomes "123": the form drops '#' in keyPress, and the filter drops the letter
        // and the point.
        SetDigitFilter(f->first, 1);
        QTest::keyClicks(f->first, QStringLiteral("1a2#.3"));
        QCOMPARE(f->first->text(), QStringLiteral("123"));
        QTest::keyClick(f->first, Qt::Key_F9);
        QCOMPARE(f->hotKeys, 1);
        QTest::keyClick(f->first, Qt::Key_Return);
        // QTRY_COMPARE polls, since the move of focus need not happen at once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->second));

        // Letters typed after SetUpperFilter are kept in upper case, digits unchanged.
        SetUpperFilter(f->second);
        QTest::keyClicks(f->second, QStringLiteral("c0099x"));
        QCOMPARE(f->second->text(), QStringLiteral("C0099X"));
    }

    // Enter on a button presses it as Space does, once, and only that: the focus stays on it, the
    // form's own Enter handling (key preview, Enter as Tab) never sees the key. A held key repeats
    // no press.
    void enterOnAButtonPressesIt_data()
    {
        // A held key arrives with autoRepeat set, and the row expects no press for it.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<int>("presses");
        QTest::newRow("Space") << int(Qt::Key_Space) << false << 1;
        QTest::newRow("Enter") << int(Qt::Key_Return) << false << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false << 1;
        QTest::newRow("Enter held") << int(Qt::Key_Return) << true << 0;
    }
    void enterOnAButtonPressesIt()
    {
        QFETCH(int, key);
        QFETCH(bool, autoRepeat);
        auto* f = FormRegistry::instance<SampleForm>();
        showForm(f, false);
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->second->setFocus();
        // The button was added after second, so Tab from second lands on it.
        QTest::keyClick(f->second, Qt::Key_Tab); // on to the button, by keys
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->button));
        // A real keypad Enter carries KeypadModifier, so the event is built the same way.
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QKeyEvent down(QEvent::KeyPress, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"),
                       autoRepeat);
        // The press and release are sent straight to the button, with the row's autoRepeat flag on
        // both.
        QApplication::sendEvent(f->button, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"),
                     autoRepeat);
        QApplication::sendEvent(f->button, &up);
        QTEST(f->pressed, "presses");
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->button));
        // entersSeen stays 0, so the Enter never went through the form's keyDown preview.
        QCOMPARE(f->entersSeen, 0);
        // Enter in a box still moves on as Tab does, on to the button.
        f->second->setFocus();
        // Enter in the line edit is counted once by the preview and moves focus on to the button
        // without pressing it.
        QTest::keyClick(f->second, Qt::Key_Return);
        QCOMPARE(f->entersSeen, 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->button));
    }

    // A question's buttons: Enter presses the one the user moved to; Esc answers No.
    void enterOnAQuestionsButtonPressesIt_data()
    {
        QTest::addColumn<QString>("focusOn");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter on 是") << QStringLiteral("是(&Y)") << int(Qt::Key_Return) << int(MsgAnswer::Yes);
        QTest::newRow("Enter on 否") << QStringLiteral("否(&N)") << int(Qt::Key_Return) << int(MsgAnswer::No);
        QTest::newRow("Esc on 是") << QStringLiteral("是(&Y)") << int(Qt::Key_Escape) << int(MsgAnswer::No);
    }
    void enterOnAQuestionsButtonPressesIt()
    {
        QFETCH(QString, focusOn);
        QFETCH(int, key);
        auto* f = FormRegistry::instance<SampleForm>();
        showForm(f, false);
        QVERIFY(QTest::qWaitForWindowActive(f));
        bool found = false;
        // The zero-delay timer runs inside msgBox's modal loop. It finds the active modal box's
        // button whose text is focusOn, focuses it and sends the key. If none matches, the box is
        // rejected so msgBox returns, and found being false fails the test.
        QTimer::singleShot(0, f, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QPushButton* target = nullptr;
            for (QPushButton* b : box ? box->findChildren<QPushButton*>() : QList<QPushButton*>())
                if (b->text() == focusOn)
                    target = b;
            found = target;
            if (!target) {
                if (box)
                    box->reject();
                return;
            }
            target->setFocus();
            QTest::keyClick(target, Qt::Key(key));
        });
        const MsgAnswer answer = msgBox(QStringLiteral("確定要刪除此筆資料?"), MsgButtons::YesNo, MsgIcon::Question,
                                        QStringLiteral("刪除詢問"));
        QVERIFY(found);
        QTEST(int(answer), "answer");
        // pressed stays 0, so the key reached the box's button, not the form's button under it.
        QCOMPARE(f->pressed, 0);
    }

    void lockedComboKeepsItsChoiceButPassesHotKeys()
    {
        auto* f = FormRegistry::instance<SampleForm>();
        auto* combo = new QComboBox(f);
        combo->addItems({QStringLiteral("A-品名"), QStringLiteral("B-單位"), QStringLiteral("C-規格")});
        showForm(f, false);
        // A locked combo ignores Down, but PageDown still reaches the form's keyDown as a hot key;
        // after unlocking, Down moves to index 1.
        setLocked(combo, true);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 0);
        QTest::keyClick(combo, Qt::Key_PageDown);
        QCOMPARE(f->hotKeys, 1);
        QCOMPARE(combo->currentIndex(), 0);
        setLocked(combo, false);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 1);
    }

    // A form is not closed, nor released, under a box of its own that waits for its answer.
    void noCloseUnderItsOwnBox()
    {
        QPointer<DataForm> f = FormRegistry::instance<DataForm>();
        showForm(f, false);
        QVERIFY(QTest::qWaitForWindowActive(f));
        DialogScript script;
        // The box is answered by Esc; for an Ok-only box that still gives MsgAnswer::Ok.
        script.answerByKey(Qt::Key_Escape);
        bool closed = true;
        // The timer fires while the box is waiting, so unload is tried under the form's own box
        // and must return false.
        QTimer::singleShot(0, f, [&] { closed = f->unload(); });
        QCOMPARE(msgBox(QStringLiteral("資料儲存完畢!")), MsgAnswer::Ok);
        // Flushing deferred deletes proves the form was not released: the QPointer still holds it
        // and it is still visible.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!closed);
        QVERIFY(f && f->isVisible());
        QVERIFY(f->unload()); // with the box gone it closes
    }

    // The box is as wide as its title needs, however short its text.
    void messageBoxFitsItsTitle()
    {
        // Two Esc answers, one for each box; the script records each box's width.
        DialogScript script;
        script.answerByKey(Qt::Key_Escape);
        script.answerByKey(Qt::Key_Escape);
        msgBox(QStringLiteral("x"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲"));
        msgBox(QStringLiteral("x"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲存備份時間與重整時間錯誤"));
        QCOMPARE(script.messages.size(), 2);
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The title is measured in the application font made bold, the font the comparison takes
        // for the title.
        const int title = QFontMetrics(bold).horizontalAdvance(script.messages[1].title);
        QVERIFY2(script.messages[1].width > title + 60, qPrintable(QString::number(script.messages[1].width)));
        QVERIFY(script.messages[1].width > script.messages[0].width);
    }

    // Filters, upper case and byte limits hold whichever way the text enters the field.
    void everyWayOfEntryIsFiltered_data()
    {
        // Rows are the six ways of entry crossed with five rules, named "way: rule".
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("kept");
        // A byte limit of 5 keeps five of the hundred A's.
        const QString hundred(100, u'A');
        for (const char* way : {"typed", "Ctrl+V", "Shift+Insert", "context menu", "dropped", "input method"}) {
            auto row = [way](const char* name) -> QTestData& { return QTest::addRow("%s: %s", way, name); };
            row("digits refuse letters") << way << "digits" << "ab" << QString();
            row("digits keep digits") << way << "digits" << "5%';" << "5";
            row("code upper-cased") << way << "upper" << "c0099x" << "C0099X";
            row("cut at the byte limit") << way << "bytes" << hundred << hundred.left(5);
            // "AB客" is 4 bytes; the next character would make 6, so it is cut rather than split.
            row("never half a character") << way << "bytes" << "AB客戶資料" << "AB客";
        }
    }
    void everyWayOfEntryIsFiltered()
    {
        QFETCH(QString, way);
        QFETCH(QString, rule);
        QFETCH(QString, entered);
        auto* f = FormRegistry::instance<SampleForm>();
        showForm(f, false);
        QVERIFY(QTest::qWaitForWindowActive(f));
        QLineEdit* edit = f->first;
        // Only "digits" and "upper" are named; any other rule, here "bytes", sets the 5-byte
        // limit.
        if (rule == QStringLiteral("digits"))
            SetDigitFilter(edit, 1);
        else if (rule == QStringLiteral("upper"))
            SetUpperFilter(edit);
        else
            setByteLimit(edit, 5);
        edit->setFocus();
        if (way == QStringLiteral("typed")) {
            testing::typeText(edit, entered);
        } else if (way == QStringLiteral("input method")) {
            // An input method hands over its text as one commit string, not as key events.
            QInputMethodEvent commit;
            commit.setCommitString(entered);
            QApplication::sendEvent(edit, &commit);
        } else if (way == QStringLiteral("dropped")) {
            // A drop is built by hand, a drag-enter then a drop at the centre, carrying the text
            // as MIME data.
            QMimeData data;
            data.setText(entered);
            const QPointF at(edit->rect().center());
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
        } else {
            // Each remaining way pastes from the clipboard, so the text is put there first.
            QApplication::clipboard()->setText(entered);
            if (way == QStringLiteral("Ctrl+V"))
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            else if (way == QStringLiteral("Shift+Insert"))
                QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
            else {
                // The menu is ours to delete; its paste item is found by the paste shortcut after
                // the tab in its text, not by its translated label.
                std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
                // The menu's paste item, in any language, shows the paste shortcut.
                const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
                QAction* paste = nullptr;
                for (QAction* a : menu->actions())
                    if (a->text().endsWith(u'\t' + shortcut))
                        paste = a;
                QVERIFY(paste && paste->isEnabled());
                paste->trigger();
            }
        }
        QTEST(edit->text(), "kept");
    }

    // The grid's cell editor: pasted text passes through the grid's keyPress as typed text does, once.
    void gridCellEditorFiltersPastedText()
    {
        SpreadGrid g;
        g.setMaxCol(2);
        g.show();
        QApplication::setActiveWindow(&g);
        QVERIFY(QTest::qWaitForWindowActive(&g));
        g.setFocus();
        int seen = 0;
        // The keyPress handler takes code by reference and sets it to 0 for anything but backspace
        // (8), carriage return (13) and digits.
        connect(&g, &SpreadGrid::keyPress, &g, [&](int& code) {
            ++seen;
            if (code != 8 && code != 13 && (code < '0' || code > '9'))
                code = 0;
        });
        QTest::keyClick(&g, Qt::Key_1);
        QVERIFY(g.isEditing());
        QCOMPARE(seen, 1);
        QApplication::clipboard()->setText(QStringLiteral("a2b"));
        QTest::keyClick(&g, Qt::Key_V, Qt::ControlModifier);
        auto* editor = g.findChild<QLineEdit*>(QStringLiteral("spreadGridEditor"));
        QVERIFY(editor);
        QApplication::clipboard()->setText(QStringLiteral("3c"));
        // Typed "1" is seen once. Ctrl+V with "a2b" is seen 3 times, the editor's paste of "3c"
        // twice and the committed "4d" twice. Return is seen once, which gives 9. Only the digits
        // stay, so the cell holds "1234".
        editor->paste(); // as its context menu does
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("4d"));
        QApplication::sendEvent(&g, &commit);
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.text(1, 1), QStringLiteral("1234"));
        QCOMPARE(seen, 1 + 3 + 2 + 2 + 1);
    }

    // A text the program puts into a field stays as it is; the user's entry around it is filtered.
    void programTextStandsAndEntryAroundItIsFiltered()
    {
        QLineEdit edit;
        SetDigitFilter(&edit, 3);
        setByteLimit(&edit, 8);
        // Text put in by the program keeps its comma and point, even though typing them would be
        // filtered.
        edit.setText(QStringLiteral("1,234.5"));
        QCOMPARE(edit.text(), QStringLiteral("1,234.5"));
        edit.setCursorPosition(0);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("9x9"));
        // The field holds 7 of 8 bytes, so of "9x9" only the first 9 gets in.
        QApplication::sendEvent(&edit, &commit);
        QCOMPARE(edit.text(), QStringLiteral("91,234.5")); // one byte of room
        edit.selectAll();
        QApplication::clipboard()->setText(QStringLiteral("ab"));
        // Every character of "ab" is filtered out, so the paste replaces nothing and the whole
        // text stays selected.
        edit.paste();
        QCOMPARE(edit.text(), QStringLiteral("91,234.5")); // nothing of it gets in: the selection stays
        QCOMPARE(edit.selectedText(), QStringLiteral("91,234.5"));
    }

    void byteLimitCountsBig5Bytes()
    {
        QLineEdit edit;
        setByteLimit(&edit, 5);
        QTest::keyClicks(&edit, QStringLiteral("AB"));
        testing::typeText(&edit, QStringLiteral("客戶"));
        // "AB" plus 客 is 4 bytes; 戶 would make 6 and is dropped, and "C" then fills the fifth
        // byte.
        QCOMPARE(edit.text(), QStringLiteral("AB客"));
        QTest::keyClicks(&edit, QStringLiteral("C"));
        QCOMPARE(edit.text(), QStringLiteral("AB客C"));
        QCOMPARE(platform::byteLimit(&edit), 5);

        // A longer text put there by the program can be shortened, and Enter still reaches the form,
        // but it cannot grow.
        edit.setText(QStringLiteral("客戶資料"));
        // setText may put in 8 bytes, over the limit; the field still counts as acceptable input,
        // so Enter is not blocked.
        QVERIFY(edit.hasAcceptableInput());
        edit.setCursorPosition(4);
        QTest::keyClicks(&edit, QStringLiteral("X"));
        QCOMPARE(edit.text(), QStringLiteral("客戶資料"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("客戶資"));
        // With 客戶資 at 6 bytes, X is still refused; one more backspace leaves 4 bytes, and X then
        // fits at 5.
        QTest::keyClicks(&edit, QStringLiteral("X"));
        QCOMPARE(edit.text(), QStringLiteral("客戶資"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, QStringLiteral("X"));
        QCOMPARE(edit.text(), QStringLiteral("客戶X"));
    }
};

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
