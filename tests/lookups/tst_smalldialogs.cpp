// The copy-document dialog and the quick-number prompt: what each proposes, what the user may type
// and what each hands back to its caller.
#include "core/SharedState.h"
#include "lookups/CopyDialog.h"
#include "lookups/LookupDialog.h"
#include "lookups/QuickFindPrompt.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using platform::DialogScript;

namespace {

// Replaces the box's whole text the way a user would. Focus comes first so the keystrokes arrive
// as typed input, and selectAll makes the typed text replace the proposed value instead of being
// appended to it. An empty text cannot be typed with keyClicks, so Delete is used to clear the
// selection.
void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

} // namespace

class TestSmallDialogs : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so a kind, key or confirmation flag left
    // by an earlier row cannot change what the next dialog proposes or returns.
    void init() { ResetSharedState(); }

    // Each row opens one copy dialog for a document kind, types into the key and date boxes, and
    // presses a button. It then checks the labels, the key length limit, and the values written
    // back to the shared state.
    void copyDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keyLabel");
        QTest::addColumn<QString>("dateLabel"); // empty: the date row is hidden
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<QString>("typedKey");  // "-": left as proposed
        QTest::addColumn<QString>("typedDate"); // "-": left as proposed
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("date");

        // The proposed key is the preset DialogKey. The proposed date follows the fixed clock:
        // 2005 − 1911 = 94 gives the three digits 094, then 03 and 15, giving "0940315".
        QTest::newRow("order as proposed") << "訂單" << "新訂單單號:" << "新訂單日期:" << 9 << "-" << "-"
                                           << "scmd複製" << true << "094030005" << "0940315";
        // " ab12 " loses its blanks and is raised to capitals, giving "AB12". In "94a0316" the
        // letter is refused, which leaves the six digits 940316; these are padded on the left to
        // "0940316".
        QTest::newRow("order: capitals and a 6-digit date")
            << "訂單" << "新訂單單號:" << "新訂單日期:" << 9 << " ab12 " << "94a0316" << "scmd複製" << true << "AB12"
            << "0940316";
        // An empty key and the date "9999999" come back unchanged, so the dialog does not check
        // the key or the range of the date.
        QTest::newRow("order: nothing checked") << "訂單" << "新訂單單號:" << "新訂單日期:" << 9 << "" << "9999999"
                                                << "scmd複製" << true << "" << "9999999";
        QTest::newRow("quotation") << "報價" << "新報價單號:" << "新報價日期:" << 9 << "-" << "-" << "scmd複製"
                                   << true << "094030005" << "0940315";
        QTest::newRow("purchase") << "採購" << "新採購單號:" << "新採購日期:" << 9 << "-" << "-" << "scmd複製"
                                  << true << "094030005" << "0940315";
        // The item-code kind hides the date row and allows 15 characters. The 17 typed characters
        // "p1234567890123456" are cut to "P12345678901234". Confirming still writes the proposed
        // date, even though its box is hidden.
        QTest::newRow("item code: no date, 15 characters")
            << "品名" << "新品名代號:" << "" << 15 << "p1234567890123456" << "-" << "scmd複製" << true
            << "P12345678901234" << "0940315";
        // After cancelling, DialogKey still holds its preset value and DialogNewDate stays
        // "previous". Whatever was typed before the cancel is not written back.
        QTest::newRow("cancel after typing") << "訂單" << "新訂單單號:" << "新訂單日期:" << 9 << "X1" << "0940101"
                                             << "scmd取消" << false << "094030005" << "previous";
    }

    void copyDialog()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keyLabel);
        QFETCH(QString, dateLabel);
        QFETCH(int, keyLength);
        QFETCH(QString, typedKey);
        QFETCH(QString, typedDate);
        QFETCH(QString, button);
        QFETCH(bool, confirmed);
        QFETCH(QString, key);
        QFETCH(QString, date);

        // Fixing the date makes the proposed date "0940315" on every run.
        platform::ClockOverride clock(QDate(2005, 3, 15));
        CopyKind = kind;
        // DialogConfirmed is set to the opposite of the expected outcome, so the final comparison
        // only passes if the dialog itself wrote the flag.
        DialogConfirmed = !confirmed;
        DialogKey = QStringLiteral("094030005");
        // "previous" is a marker that no real date takes. Seeing it afterwards shows that
        // DialogNewDate was left untouched.
        DialogNewDate = QStringLiteral("previous");
        DialogScript script;
        script.onModal([&](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("frm複製資料"));
            QCOMPARE(d->windowTitle(), QStringLiteral("複製資料"));
            QCOMPARE(testing::child<QPushButton>(d, QStringLiteral("scmd取消"))->text(), QStringLiteral("取消"));
            // Without a close button, the only ways out of the dialog are its two buttons.
            QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
            auto* keyBox = testing::child<QLineEdit>(d, QStringLiteral("txt代號"));
            auto* dateBox = testing::child<QLineEdit>(d, QStringLiteral("txt日期"));
            QCOMPARE(testing::child<QLabel>(d, QStringLiteral("lbl代號"))->text(), keyLabel);
            QCOMPARE(dateBox->isVisible(), !dateLabel.isEmpty());
            if (!dateLabel.isEmpty())
                QCOMPARE(testing::child<QLabel>(d, QStringLiteral("lbl日期"))->text(), dateLabel);
            QCOMPARE(keyBox->maxLength(), keyLength);
            QCOMPARE(keyBox->text(), QStringLiteral("094030005"));
            QCOMPARE(dateBox->text(), QStringLiteral("0940315"));
            // "-" in the data means the box keeps its proposed text.
            if (typedKey != QLatin1String("-"))
                retype(keyBox, typedKey);
            if (typedDate != QLatin1String("-"))
                retype(dateBox, typedDate);
            // Enter neither moves on nor confirms.
            QTest::keyClick(keyBox, Qt::Key_Return);
            // After Return the dialog must still be open, so the button click below decides the
            // outcome.
            QVERIFY(d->isVisible());
            QTest::mouseClick(testing::child<QPushButton>(d, button), Qt::LeftButton);
            QVERIFY(!d->isVisible());
        });
        lookups::showModal<lookups::CopyDialog>();
        // Exactly one modal dialog opens, and it is this one.
        QCOMPARE(script.modalsShown, QStringList{"frm複製資料"});
        QCOMPARE(DialogConfirmed, confirmed);
        QCOMPARE(DialogKey, key);
        QCOMPARE(DialogNewDate, date);
    }

    // Tab moves from the key box to the date box. The date box selects its whole text on entry, so
    // typing replaces the date. The six typed digits are padded to seven only when focus leaves
    // the box.
    void copyDatePaddedOnLeaving()
    {
        platform::ClockOverride clock(QDate(2005, 3, 15));
        CopyKind = QStringLiteral("訂單");
        DialogScript script;
        script.onModal([&](QDialog* d) {
            auto* keyBox = testing::child<QLineEdit>(d, QStringLiteral("txt代號"));
            auto* dateBox = testing::child<QLineEdit>(d, QStringLiteral("txt日期"));
            // Focus is only meaningful once the dialog window is active, so the test waits for
            // that first.
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(QApplication::focusWidget(), keyBox);
            QTest::keyClick(keyBox, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dateBox);
            QCOMPARE(dateBox->selectedText(), QStringLiteral("0940315")); // selected on entry
            QTest::keyClicks(dateBox, QStringLiteral("940401"));
            // No padding happens while the user is still typing.
            QCOMPARE(dateBox->text(), QStringLiteral("940401"));
            QTest::keyClick(dateBox, Qt::Key_Tab);
            QCOMPARE(dateBox->text(), QStringLiteral("0940401"));
            QTest::mouseClick(testing::child<QPushButton>(d, QStringLiteral("scmd取消")), Qt::LeftButton);
        });
        lookups::showModal<lookups::CopyDialog>();
        QVERIFY(!DialogConfirmed);
    }

    // Each row types into the quick-find prompt and leaves it by Enter, OK, Cancel or closing the
    // window. The key that comes back has its blanks removed, is in capitals, and is at most nine
    // characters long.
    void quickFind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how"); // "enter", "scmd確定", "scmd取消" or "close"
        QTest::addColumn<QString>("key");

        QTest::newRow("order number, Enter") << "訂單" << "訂單單號:" << "094030001" << "enter" << "094030001";
        QTest::newRow("purchase number, capitals, OK") << "採購" << "採購單號:" << "ab1" << "scmd確定" << "AB1";
        // The box accepts nine characters, so the ten typed characters "0940300012" keep only
        // their first nine, "094030001".
        QTest::newRow("a tenth character is refused") << "訂單" << "訂單單號:" << "0940300012" << "enter"
                                                      << "094030001";
        QTest::newRow("blanks removed") << "訂單" << "訂單單號:" << " 0940 " << "enter" << "0940";
        // A key made only of blanks confirms as an empty key.
        QTest::newRow("only blanks") << "訂單" << "訂單單號:" << "   " << "scmd確定" << "";
        QTest::newRow("cancel after typing") << "訂單" << "訂單單號:" << "X1" << "scmd取消" << "";
        // Closing the window without a button gives the same empty key as Cancel.
        QTest::newRow("closed otherwise") << "採購" << "採購單號:" << "X1" << "close" << "";
    }

    void quickFind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, key);

        QuickLookupKind = kind;
        // "OLD" checks that the prompt clears the key when it opens. Any exit that does not
        // confirm must therefore leave DialogKey empty, not restore its old value.
        DialogKey = QStringLiteral("OLD");
        DialogScript script;
        script.onModal([&](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("frm速查"));
            QCOMPARE(d->windowTitle(), QStringLiteral("速查"));
            QCOMPARE(testing::child<QLabel>(d, QStringLiteral("lbl代號"))->text(), label);
            auto* box = testing::child<QLineEdit>(d, QStringLiteral("txt代號"));
            QVERIFY(box->text().isEmpty());
            // The key is already empty while the prompt is showing, so it is cleared before the
            // prompt is displayed, not when it closes.
            QVERIFY(DialogKey.isEmpty());
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(QApplication::focusWidget(), box);
            QTest::keyClicks(box, typed);
            if (how == QLatin1String("enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (how == QLatin1String("close"))
                d->close();
            else
                QTest::mouseClick(testing::child<QPushButton>(d, how), Qt::LeftButton);
            QVERIFY(!d->isVisible());
        });
        lookups::showModal<lookups::QuickFindPrompt>();
        QCOMPARE(DialogKey, key);
    }
};

QTEST_MAIN(TestSmallDialogs)
#include "tst_smalldialogs.moc"
