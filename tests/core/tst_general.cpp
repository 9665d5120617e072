// The shared procedures: ROC dates, billing month, invoice period, keys, texts and field states.
#include "core/General.h"
#include "core/SharedState.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace platform;

// Most date slots fix today's date through ClockOverride, so the results do not depend on when the
// test runs. findArrayRow writes into the shared LookupResult on purpose, to show that stale
// values are cleared.
class TestGeneral : public QObject {
    Q_OBJECT
private slots:
    // An ROC date is the year minus 1911 in three digits, then month and day, so 2010-12-31 gives
    // 99, written as "0991231". The text form drops leading zeros, as in "99/12/31". Sixty days
    // before 2010-12-31 is 2010-11-01, giving "0991101". The period is the year plus the first and
    // last month of the two-month block: Nov-Dec gives "0991112" and Jul-Aug gives "0990708".
    void rocTodayAndDefaults_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("monthEnd");
        QTest::addColumn<QString>("ago60");
        QTest::addColumn<QString>("period");
        QTest::newRow("2010-12-31") << QDate(2010, 12, 31) << "0991231" << "99/12/31" << "0991231" << "0991101" << "0991112";
        QTest::newRow("2011-01-01") << QDate(2011, 1, 1) << "1000101" << "100/1/1" << "1000131" << "0991102" << "1000102";
        QTest::newRow("2011-01-15") << QDate(2011, 1, 15) << "1000115" << "100/1/15" << "1000131" << "0991116" << "1000102";
        // 2012 is a leap year, so the month end is the 29th, giving "1010229".
        QTest::newRow("2012-02-10") << QDate(2012, 2, 10) << "1010210" << "101/2/10" << "1010229" << "1001212" << "1010102";
        QTest::newRow("2010-04-03") << QDate(2010, 4, 3) << "0990403" << "99/4/3" << "0990430" << "0990202" << "0990304";
        QTest::newRow("2010-07-01") << QDate(2010, 7, 1) << "0990701" << "99/7/1" << "0990731" << "0990502" << "0990708";
        QTest::newRow("2010-08-20") << QDate(2010, 8, 20) << "0990820" << "99/8/20" << "0990831" << "0990621" << "0990708";
    }
    void rocTodayAndDefaults()
    {
        QFETCH(QDate, day);
        // The override fixes the day only for the scope of this row.
        ClockOverride clock(day);
        QTEST(RocToday(), "today");
        QTEST(RocTodayText(), "text");
        QTEST(RocMonthEnd(), "monthEnd");
        QTEST(RocDaysAgo60(), "ago60");
        QTEST(CurrentInvoicePeriod(), "period");
        // Thirty days back has no table column; the reference is RocDate of the shifted QDate
        // itself.
        QCOMPARE(RocDaysAgo30(), RocDate(day.addDays(-30)));
    }

    // CheckRocDate returns 0 for an empty or valid date and 9 otherwise. Six characters are read
    // as a two-digit year, so "990315" is valid. Year 99 is 2010, which is not a leap year, so
    // 0229 fails, while year 101 is 2012 and passes. Signs, inner blanks and full-width digits are
    // rejected.
    void checkRocDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("six 2010-02-29") << "990229" << 9;
        QTest::newRow("seven 2010-02-29") << "0990229" << 9;
        QTest::newRow("2012-02-29") << "1010229" << 0;
        QTest::newRow("five chars") << "99031" << 9;
        QTest::newRow("April 31") << "0990431" << 9;
        QTest::newRow("six valid") << "990315" << 0;
        QTest::newRow("month 13") << "0991301" << 9;
        QTest::newRow("day 0") << "0990300" << 9;
        QTest::newRow("minus sign") << "-010101" << 9;
        QTest::newRow("plus sign") << "+010101" << 9;
        QTest::newRow("six with a sign") << "+10101" << 9;
        QTest::newRow("blank inside") << "099 315" << 9;
        QTest::newRow("full-width digits") << "０９９０３１５" << 9;
    }

    // The long text drops leading zeros from year, month and day; a six-character date is read
    // with a two-digit year, and an empty date gives empty text.
    void rocLongDateText_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("year 99") << "0990311" << "99年3月11日";
        QTest::newRow("year 100") << "1000101" << "100年1月1日";
        QTest::newRow("six characters") << "991231" << "99年12月31日";
        QTest::newRow("empty") << "" << "";
    }
    void rocLongDateText()
    {
        QFETCH(QString, date);
        QTEST(RocLongDateText(date), "text");
    }
    void checkRocDate()
    {
        QFETCH(QString, text);
        QTEST(CheckRocDate(text), "result");
    }

    // A date whose day is past the closing day bills to the next month, so 0991226 with closing 25
    // wraps to year 100, month 01, giving "10001". A closing of 31, 0, empty or non-numeric keeps
    // the date's own month. An empty date uses today: 2010-12-21 is past 20, so it gives "10001".
    void billingMonth_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("month");
        QTest::newRow("on closing day") << "25" << "0990325" << QDate(2010, 1, 1) << "09903";
        QTest::newRow("after closing day") << "25" << "0990326" << QDate(2010, 1, 1) << "09904";
        QTest::newRow("year wrap") << "25" << "0991226" << QDate(2010, 1, 1) << "10001";
        QTest::newRow("closing 31") << "31" << "0991231" << QDate(2010, 1, 1) << "09912";
        QTest::newRow("closing 0") << "0" << "0990326" << QDate(2010, 1, 1) << "09903";
        QTest::newRow("closing empty") << "" << "0990326" << QDate(2010, 1, 1) << "09903";
        QTest::newRow("closing text") << "abc" << "0990326" << QDate(2010, 1, 1) << "09903";
        QTest::newRow("empty date after") << "20" << "" << QDate(2010, 12, 21) << "10001";
        QTest::newRow("empty date on") << "20" << "" << QDate(2010, 12, 20) << "09912";
    }
    void billingMonth()
    {
        QFETCH(QString, closing);
        QFETCH(QString, date);
        QFETCH(QDate, today);
        ClockOverride clock(today);
        QTEST(BillingMonth(closing, date), "month");
    }

    // Width 0 treats the text as a date: six characters gain one leading zero to make seven, and
    // five are left as they are. Width 5 pads "9903" to "09903", and empty text stays empty.
    void padZeros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date one short") << "990315" << 0 << "0990315";
        QTest::newRow("date two short") << "99031" << 0 << "99031";
        QTest::newRow("date full") << "0990315" << 0 << "0990315";
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("month") << "9903" << 5 << "09903";
        QTest::newRow("month full") << "09903" << 5 << "09903";
    }
    void padZeros()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        PadZeros(text, width);
        QTEST(text, "expected");
        QLineEdit edit;
        QFETCH(QString, expected);
        // By now text holds the padded result, so the field check pads an already padded value,
        // which must not change it. The "empty" row passes a null string rather than an empty one.
        edit.setText(QTest::currentDataTag() == QByteArray("empty") ? QString() : QString(text));
        PadFieldZeros(&edit, width);
        QCOMPARE(edit.text(), expected);
    }

    // FilterKey returns the key, a changed key, or 0 to drop it. Backspace (8) and Enter (13) pass
    // in the modes shown. Mode 1 lets digits through and drops a point and a wide character. Mode
    // 2 upper-cases letters and drops digits. Mode 8 takes 'Y' and '*' but not 'y'. Mode 9 passes
    // 'x' unchanged.
    void filterKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        QTest::newRow("digit mode 1") << int('7') << 1 << int('7');
        QTest::newRow("point mode 1") << int('.') << 1 << 0;
        QTest::newRow("wide char mode 1") << 0x5BA2 << 1 << 0;
        QTest::newRow("backspace") << 8 << 1 << 8;
        QTest::newRow("enter") << 13 << 1 << 13;
        QTest::newRow("point mode 3") << int('.') << 3 << int('.');
        QTest::newRow("letter mode 3") << int('a') << 3 << 0;
        QTest::newRow("Y mode 8") << int('Y') << 8 << int('Y');
        QTest::newRow("y mode 8") << int('y') << 8 << 0;
        QTest::newRow("star mode 8") << int('*') << 8 << int('*');
        QTest::newRow("lower letter mode 2") << int('q') << 2 << int('Q');
        QTest::newRow("upper letter mode 2") << int('Q') << 2 << int('Q');
        QTest::newRow("digit mode 2") << int('5') << 2 << 0;
        QTest::newRow("star mode 4") << int('*') << 4 << int('*');
        QTest::newRow("plus mode 4") << int('+') << 4 << 0;
        QTest::newRow("plus mode 5") << int('+') << 5 << int('+');
        QTest::newRow("minus mode 6") << int('-') << 6 << int('-');
        QTest::newRow("point mode 6") << int('.') << 6 << 0;
        QTest::newRow("minus mode 7") << int('-') << 7 << int('-');
        QTest::newRow("point mode 7") << int('.') << 7 << int('.');
        QTest::newRow("letter mode 7") << int('x') << 7 << 0;
        QTest::newRow("backspace mode 7") << 8 << 7 << 8;
        QTest::newRow("other mode") << int('x') << 9 << int('x');
    }
    void filterKey()
    {
        QFETCH(int, key);
        QFETCH(int, mode);
        QTEST(FilterKey(key, mode), "result");
    }

    // Only the lower-case ASCII letter changes; upper case, digits and a wide character come back
    // as given.
    void upperKey()
    {
        QCOMPARE(UpperKey('c'), int('C'));
        QCOMPARE(UpperKey('C'), int('C'));
        QCOMPARE(UpperKey('1'), int('1'));
        QCOMPARE(UpperKey(0x5BA2), 0x5BA2);
    }

    // Thousands separators are added and trailing decimal zeros dropped, so "1234.50" gives
    // "1,234.5". Up to four decimals are kept, and five give empty text. "0.000" becomes "0".
    void formatAmountText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimals kept") << "1234.50" << "1,234.5";
        QTest::newRow("whole") << "1234" << "1,234";
        QTest::newRow("formatted") << "1,234.5" << "1,234.5";
        QTest::newRow("four decimals") << "0.1234" << "0.1234";
        QTest::newRow("five decimals") << "0.12345" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("negative") << "-1234567.25" << "-1,234,567.25";
        QTest::newRow("zero") << "0.000" << "0";
        QTest::newRow("below one") << "-0.50" << "-0.5";
    }
    void formatAmountText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FormatAmountText(text), expected);
        QCOMPARE(FormatAmountOrText(text), expected);
        // The Decimal path must agree with the text path; it is skipped for empty text, which has
        // nothing to parse.
        if (!text.isEmpty())
            QCOMPARE(FormatAmount(*Decimal::parse(text)), expected);
    }
    // Non-numeric text makes FormatAmountText throw std::invalid_argument, while
    // FormatAmountOrText returns it unchanged.
    void formatAmountTextRejectsText()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FormatAmountText(QStringLiteral("abc")));
        QCOMPARE(FormatAmountOrText(QStringLiteral("abc")), QStringLiteral("abc")); // shown as it is
    }

    void cutAtCr()
    {
        QCOMPARE(CutAtCr(QStringLiteral("abc")), QStringLiteral("abc"));
        // Everything from the first carriage return on is cut, so later returns never matter.
        QCOMPARE(CutAtCr(QStringLiteral("ab\rcd\r")), QStringLiteral("ab"));
        QCOMPARE(CutAtCr(QString()), QString());
    }

    // FindArrayRow finds a row by an exact, case-sensitive value in any column and copies that
    // row, trimmed, into the lookup slots by column. A null value becomes empty. A miss leaves all
    // 21 slots empty.
    void findArrayRow()
    {
        Rows rows({QStringLiteral("代號"), QStringLiteral("簡稱"), QStringLiteral("電話")},
                  {{QStringLiteral("C001"), QStringLiteral("大同"), QVariant()},
                   {QStringLiteral("C002 "), QStringLiteral(" 永豐"), QStringLiteral("02-1234")}});
        // Slot 5 lies beyond the three columns, so its coming back empty shows that a hit clears
        // every old result.
        LookupResult[5] = QStringLiteral("stale");
        QVERIFY(FindArrayRow(rows, QStringLiteral("永豐")));
        QCOMPARE(LookupText(0), QStringLiteral("C002"));
        QCOMPARE(LookupText(2), QStringLiteral("02-1234"));
        QCOMPARE(LookupText(5), QString());
        QVERIFY(FindArrayRow(rows, QStringLiteral("C001")));
        QCOMPARE(LookupText(1), QStringLiteral("大同"));
        // Row C001 has a null phone, which reads as empty instead of the 02-1234 from the previous
        // hit.
        QCOMPARE(LookupText(2), QString());
        QVERIFY(!FindArrayRow(rows, QStringLiteral("c001")));
        // After the miss on "c001", every one of the 21 slots, 0 to 20, reads empty.
        for (int i = 0; i < 21; ++i)
            QCOMPARE(LookupText(i), QString());

        // A list of one field is not searched; a list never read is reported.
        DialogScript script;
        // A one-column list gives false with no message, which the script's empty message list
        // confirms.
        QVERIFY(!FindArrayRow(Rows({QStringLiteral("代號")}, {{QStringLiteral("C001")}}), QStringLiteral("C001")));
        QVERIFY(script.messages.isEmpty());
        // An empty Rows gives false and one critical message with the title shown below, and
        // leaves slot 0 empty.
        QVERIFY(!FindArrayRow(Rows(), QStringLiteral("C001")));
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].title, QStringLiteral("依條件搜尋陣列錯誤"));
        QCOMPARE(script.messages[0].icon, MsgIcon::Critical);
        QCOMPARE(LookupText(0), QString());
    }

    // ClearFields empties line edits and combo boxes unless they are tagged "-1". An editable
    // combo loses both its items and its typed text. Both locking calls change read-only state,
    // and UnlockFields leaves a tagged field read-only. The single-field calls set focus policy
    // and background: (255,255,192) for read-only, (255,224,192) for highlight, and the palette
    // base colour for editable.
    void fieldStates()
    {
        QWidget form;
        auto* plain = new QLineEdit(QStringLiteral("x"), &form);
        auto* tagged = new QLineEdit(QStringLiteral("keep"), &form);
        setTag(tagged, QStringLiteral("-1"));
        auto* combo = new QComboBox(&form);
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        auto* taggedCombo = new QComboBox(&form);
        taggedCombo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        setTag(taggedCombo, QStringLiteral("-1"));

        auto* editableCombo = new QComboBox(&form);
        editableCombo->setEditable(true);
        editableCombo->addItem(QStringLiteral("一"));
        editableCombo->setEditText(QStringLiteral("typed"));
        // Working parts of other controls are no fields of the form.
        auto* spin = new QSpinBox(&form);
        spin->setValue(7);
        auto* table = new QTableWidget(1, 1, &form);
        // A line edit inside a table's viewport stands for a cell editor; like the spin box,
        // ClearFields and LockFields must leave it alone.
        auto* cellEditor = new QLineEdit(QStringLiteral("cell"), table->viewport());

        ClearFields(&form);
        QCOMPARE(plain->text(), QString());
        QCOMPARE(tagged->text(), QStringLiteral("keep"));
        QCOMPARE(combo->count(), 0);
        QCOMPARE(taggedCombo->count(), 2);
        QCOMPARE(editableCombo->count(), 0);
        QCOMPARE(editableCombo->currentText(), QString());
        QCOMPARE(spin->value(), 7);
        QCOMPARE(cellEditor->text(), QStringLiteral("cell"));

        LockFields(&form);
        QVERIFY(plain->isReadOnly());
        QVERIFY(tagged->isReadOnly());
        QVERIFY(isLocked(combo));
        QVERIFY(editableCombo->lineEdit()->isReadOnly());
        // The spin box's inner line edit stays writable, so locking does not reach into other
        // controls.
        QVERIFY(!spin->findChild<QLineEdit*>()->isReadOnly());
        QVERIFY(!cellEditor->isReadOnly());
        UnlockFields(&form);
        QVERIFY(!plain->isReadOnly());
        QVERIFY(tagged->isReadOnly());
        QVERIFY(!isLocked(combo));
        QVERIFY(!editableCombo->lineEdit()->isReadOnly());

        SetFieldReadOnly(plain);
        QVERIFY(plain->isReadOnly());
        QCOMPARE(plain->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(backColor(plain), QColor(255, 255, 192));
        SetFieldHighlight(plain);
        QCOMPARE(backColor(plain), QColor(255, 224, 192));
        SetFieldEditable(plain);
        QVERIFY(!plain->isReadOnly());
        QCOMPARE(plain->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(backColor(plain), QApplication::palette(plain).color(QPalette::Base));
    }

    // SelectAllOnEntry must select the whole text when the field gains focus, so that typing
    // replaces it. Focus is first placed elsewhere and the selection cleared, so the selection
    // seen later comes from the focus change alone.
    void selectAllOnEntry()
    {
        QWidget form;
        auto* a = new QLineEdit(QStringLiteral("first"), &form);
        auto* b = new QLineEdit(QStringLiteral("second"), &form);
        SelectAllOnEntry(b);
        SelectAllOnEntry(b); // once is enough; a second call adds nothing
        form.show();
        // Focus changes only take effect once the window is exposed and active.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        a->setFocus();
        b->deselect();
        b->setFocus(Qt::MouseFocusReason);
        // Focus moves through the event loop, so the check waits for it instead of reading it at
        // once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
        QCOMPARE(b->selectedText(), QStringLiteral("second"));
        QTest::keyClicks(b, QStringLiteral("x"));
        // The typed "x" replaces the selected text, leaving exactly "x".
        QCOMPARE(b->text(), QStringLiteral("x"));
    }

    void gridColoursAreTheSevenTexts()
    {
        // The seven grid colours are kept as decimal texts, compared here one by one.
        const QStringList expected = {"12632064", "15728381", "14221312", "16777215", "16747326", "16777215", "4868863"};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(QString::fromLatin1(kGridColorTexts[i]), expected[i]);
        // The seventh value, read as a BGR number through colorFromBgr, gives RGB 255,74,74.
        QCOMPARE(QColor(colorFromBgr(QString::fromLatin1(kGridColorTexts[6]).toUInt())), QColor(255, 74, 74));
    }
};

// QTEST_MAIN creates the application object the widget tests need and runs every private slot in
// order.
QTEST_MAIN(TestGeneral)
#include "tst_general.moc"
