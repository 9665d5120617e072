// The report-criteria form, proven on a small list of customers: defaults at the first
// activation, completing and checking dates and months, resolving the customer range (list first,
// lookup window as the fallback), Esc and Enter, the empty check and the way to the preview or the
// printer.
#include "core/ReportCriteriaForm.h"
#include "core/SharedState.h"
#include "lookups/LookupFixtures.h"
#include "platform/Clock.h"
#include "platform/report/Report.h"
#include "support/FormTesting.h"

#include <QCheckBox>
#include <QLabel>

using namespace platform;
using core::ReportCriteriaForm;
using testing::child;
using testing::focused;
using testing::lastMessage;
using testing::press;
using testing::text;
using testing::typeInto;

namespace {

// A list of the customers of a code range, with every kind of criterion the forms use.
class CustomerListForm : public ReportCriteriaForm {
public:
    // Criteria are added in the order their boxes take Enter, as enterMovesOnAsTab checks: dates,
    // months, order numbers, the two customer boxes, then the buyer box.
    CustomerListForm() : ReportCriteriaForm(QStringLiteral("frm客戶測試表"), QStringLiteral("客戶測試表"))
    {
        // At the first activation both boxes get the first and last day of the clock's month. An
        // empty box passes the check, and an impossible date shows this message with the box
        // refocused.
        m_dates = addDateRange({QStringLiteral("日期"), QStringLiteral("訂單日期:"),
                                QStringLiteral("「訂單日期」日期輸入錯誤!")});
        // DateKind::Month makes these five-digit months, both defaulting to the current month.
        // Unlike the date range, an empty month fails the check unless its box is hidden.
        m_months = addDateRange({QStringLiteral("年月"), QStringLiteral("請款年月:"),
                                 QStringLiteral("「請款年月」輸入錯誤!"), DateKind::Month});
        // The lower box starts empty and the upper one starts as nine "z"; waysToLeave shows that
        // letters typed here become capitals.
        m_numbers = addCodeRange({QStringLiteral("單號"), QStringLiteral("訂單單號:"), 9, 9});
        // Both customer boxes are resolved against the customer list first (short name or code,
        // any case) and fall back to this lookup. At the first activation they get the first and
        // last codes of the list, with their short names in lbl客戶簡稱0 and lbl客戶簡稱1.
        m_customers = addPartyRange(Party::Customer, &lookups::showModal<lookups::CustomerLookup>);
        // The lookup button of this box seeds the staff lookup with the box's trimmed text;
        // lookupButtonPutsTheNameIntoItsBox checks the dialog's object name and what comes back.
        m_buyer = addLookupText({QStringLiteral("員工"), QStringLiteral("採購人員:"), 20,
                                 &lookups::showModal<lookups::StaffLookup>, 1, true, QStringLiteral("員工視窗")});
        // The last argument picks the third button, sopt收款2, as checked on opening; print() stores
        // the chosen index in FilterKind.
        addOptions(QStringLiteral("收款"), QStringLiteral("收款狀態:"),
                   {QStringLiteral("已收款"), QStringLiteral("未收款"), QStringLiteral("全部")}, 2);
        QCheckBox* broughtForward = addCheck(QStringLiteral("前期未收"), QStringLiteral("列印前期未收"));
        // Ticking the box hides the upper month box and its between widget, and a hidden month box
        // is skipped by the check ("hidden month is not checked").
        connect(broughtForward, &QCheckBox::toggled, this, [this](bool on) {
            m_months.to->setHidden(on);
            m_months.between->setHidden(on);
        });
    }

    // Counts the calls of print(), so a test can tell a check that stopped printing (0) from a
    // print that found no rows (1, but no report).
    int prints = 0;

protected:
    // Runs only once every check has passed. It publishes the resolved criteria in the shared
    // Print* and FilterKind values, which the tests read back, then hands the layout to
    // printLayout with the preview flag.
    void print(bool preview) override
    {
        ++prints;
        PrintDateFrom = m_dates.fromText();
        // An empty upper date widens to "9999999", as printResolvesTheBoxesAndWidensTheUpperEnd
        // expects.
        PrintDateTo = m_dates.toText(QStringLiteral("9999999"));
        PrintRangeFrom = m_customers.fromText();
        // An empty upper customer box widens to ten "z", so an unresolved upper end still takes in
        // every code from the lower one upward.
        PrintRangeTo = m_customers.toText(QString(10, u'z'));
        // The index of the checked button as text: with sopt收款0 checked this gives "0".
        FilterKind = QString::number(chosenOption(QStringLiteral("收款")));
        auto layout = std::make_unique<Report>(QStringLiteral("rpt客戶測試表"));
        // With the lower code above the upper one no row matches, and nothingToPrintIsSaid expects
        // a 查無任何資料 message instead of a recorded report.
        layout->setQuery(QStringLiteral("SELECT 客戶代號 FROM 客戶資料 WHERE 客戶代號 BETWEEN ? AND ? ORDER BY 客戶代號"),
                         {PrintRangeFrom, PrintRangeTo});
        layout->detail().field(QStringLiteral("txt客戶代號"), 0, 0, 1500, 270).bind(QStringLiteral("客戶代號"));
        // The layout is moved, so the form keeps no pointer to it after this call.
        printLayout(std::move(layout), preview);
    }

private:
    // Kept so print() can read the boxes and the check box can hide the upper end of m_months.
    Range m_dates, m_months, m_numbers;
    PartyRange m_customers;
    QLineEdit* m_buyer = nullptr;
};

// Pinned as the clock in init, so the expected defaults follow from it: 1130301 and 1130331 for
// the dates, 11303 for both months.
const QDate kToday(2024, 3, 15); // ROC 113/03/15

QString nameLabel(QWidget* f, int index)
{
    // The label beside customer box index; it is empty while the box names no customer.
    return child<QLabel>(f, QStringLiteral("lbl客戶簡稱%1").arg(index))->text();
}

} // namespace

// init rebuilds the program, clock, database and dialog script for every test, so each one opens
// the form on a first activation.
class TestReportCriteria : public QObject {
    Q_OBJECT
private:
    // Optional members let init build fresh fixtures for each test and cleanup destroy them in a
    // chosen order.
    std::optional<testing::TempDatabase> m_db;
    std::optional<ClockOverride> m_clock;
    std::optional<DialogScript> m_script;

    CustomerListForm* open()
    {
        return testing::openForm<CustomerListForm>();
    }

private slots:
    void init()
    {
        // Any form left over from another test is released before the fixtures are built.
        testing::resetProgram();
        m_clock.emplace(kToday);
        m_db.emplace();
        lookuptest::seed(*m_db);
        // The dialog script comes last and collects every message, modal and report the form
        // produces.
        m_script.emplace();
    }
    void cleanup()
    {
        // Forms are released first, while the script and database still exist, and the fixtures
        // then go in the reverse order of init.
        testing::resetProgram();
        m_script.reset();
        m_db.reset();
        m_clock.reset();
    }

    void firstActivationFillsTheDefaults()
    {
        CustomerListForm* f = open();
        QCOMPARE(text(f, "txt日期_起"), QStringLiteral("1130301"));
        QCOMPARE(text(f, "txt日期_末"), QStringLiteral("1130331"));
        QCOMPARE(text(f, "txt年月_起"), QStringLiteral("11303"));
        QCOMPARE(text(f, "txt年月_末"), QStringLiteral("11303"));
        QCOMPARE(text(f, "txt單號_起"), QString());
        QCOMPARE(text(f, "txt單號_末"), QStringLiteral("zzzzzzzzz"));
        QCOMPARE(text(f, "txt客戶代號0"), QStringLiteral("C001"));
        QCOMPARE(nameLabel(f, 0), QStringLiteral("大同印刷"));
        QCOMPARE(text(f, "txt客戶代號1"), QStringLiteral("C003"));
        QCOMPARE(nameLabel(f, 1), QStringLiteral("永豐紙業"));
        QVERIFY(child<QRadioButton>(f, "sopt收款2")->isChecked());
        // Focus lands on the first date with its whole text selected, so typing replaces the
        // default.
        QCOMPARE(focused(), child<QWidget>(f, "txt日期_起"));
        QCOMPARE(child<QLineEdit>(f, "txt日期_起")->selectedText(), QStringLiteral("1130301"));
        // With customers on file, the first activation shows no message at all.
        QVERIFY(m_script->messages.isEmpty());
    }

    void withoutCustomersTheCriteriaStayEmpty()
    {
        // With no customers the form says so with an information message and fills no default at
        // all, not even the dates.
        m_db->exec(QStringLiteral("DELETE FROM 客戶資料"));
        CustomerListForm* f = open();
        QCOMPARE(lastMessage(*m_script), QStringLiteral("訊息|請先新增「客戶資料」!"));
        QCOMPARE(m_script->messages.last().icon, MsgIcon::Information);
        QCOMPARE(text(f, "txt日期_起"), QString());
        QCOMPARE(text(f, "txt客戶代號0"), QString());
    }

    void datesAndMonthsAreCompletedAndChecked_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("broughtForward");
        QTest::addColumn<QString>("completed");
        // "completed" is the box text after the click.
        QTest::addColumn<QString>("message"); // empty: printed

        const QString wrongDate = QStringLiteral("錯誤|「訂單日期」日期輸入錯誤!");
        const QString wrongMonth = QStringLiteral("錯誤|「請款年月」輸入錯誤!");
        // A six-digit date is padded to seven digits with a leading zero: 940301 becomes 0940301.
        QTest::newRow("six-digit date gets its zero") << "txt日期_起" << "940301" << false << "0940301" << "";
        QTest::newRow("empty date passes") << "txt日期_末" << "" << false << "" << "";
        // There is no 30 February, so the text is kept as typed and the date message is shown.
        QTest::newRow("no such day") << "txt日期_起" << "1130230" << false << "1130230" << wrongDate;
        // Five digits are not completed as a date, and the upper date is checked like the lower
        // one.
        QTest::newRow("upper date checked too") << "txt日期_末" << "11313" << false << "11313" << wrongDate;
        // A four-digit month is padded the same way: 9403 becomes 09403.
        QTest::newRow("four-digit month gets its zero") << "txt年月_末" << "9403" << false << "09403" << "";
        QTest::newRow("empty month fails") << "txt年月_起" << "" << false << "" << wrongMonth;
        QTest::newRow("no such month") << "txt年月_末" << "11313" << false << "11313" << wrongMonth;
        // With the check box ticked the upper month box is hidden, so its empty text is not
        // checked.
        QTest::newRow("hidden month is not checked") << "txt年月_末" << "" << true << "" << "";
    }
    void datesAndMonthsAreCompletedAndChecked()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, broughtForward);
        QFETCH(QString, completed);
        QFETCH(QString, message);
        CustomerListForm* f = open();
        // Set before typing, so a hidden month box is already skipped when the check runs.
        child<QCheckBox>(f, "schk前期未收")->setChecked(broughtForward);
        typeInto(f, box, typed);
        // ssc預覽列印 asks for a preview, so a passing run records a Preview report.
        testing::click(f, "ssc預覽列印");

        QCOMPARE(text(f, box), completed);
        if (message.isEmpty()) {
            QCOMPARE(f->prints, 1);
            QCOMPARE(m_script->reports.size(), 1);
            QCOMPARE(m_script->reports[0].output, ReportOutput::Preview);
        } else {
            QCOMPARE(lastMessage(*m_script), message);
            QCOMPARE(m_script->messages.last().icon, MsgIcon::Exclamation);
            // A failing check returns focus to the box that failed and print() is never called.
            QCOMPARE(focused(), child<QWidget>(f, box));
            QCOMPARE(f->prints, 0);
            QVERIFY(m_script->reports.isEmpty());
        }
    }

    // Completion also happens when Enter leaves the box, not only when printing, and Enter then
    // moves on to the next box.
    void sixDigitDateIsCompletedOnLeaving()
    {
        CustomerListForm* f = open();
        typeInto(f, "txt日期_末", "940331");
        press(f, Qt::Key_Return);
        QCOMPARE(text(f, "txt日期_末"), QStringLiteral("0940331"));
        QCOMPARE(focused(), child<QWidget>(f, "txt年月_起"));
    }

    void enterResolvesACustomerBox_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        // A number is the row picked in the lookup; "esc" leaves it.
        QTest::addColumn<QString>("inLookup"); // "": no lookup expected; "esc", or a row number to pick
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // A short name found in the list turns into its code.
        QTest::newRow("short name becomes its code") << 0 << "永豐紙業" << "" << "C003" << "永豐紙業";
        // Codes match the list whatever their letter case, and the box then shows the list's
        // capitals.
        QTest::newRow("code, any letter case") << 1 << "c002" << "" << "C002" << "O'Brien 公司";
        // Text that matches nothing in the list opens the lookup seeded with it; with these
        // fixtures row 1 is C003.
        QTest::newRow("unknown text: picked in the lookup") << 0 << "紙" << "1" << "C003" << "永豐紙業";
        // Leaving the lookup empties both the box and its name label.
        QTest::newRow("unknown text: lookup left, box emptied") << 1 << "無此客戶" << "esc" << "" << "";
    }
    void enterResolvesACustomerBox()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, inLookup);
        QFETCH(QString, code);
        QFETCH(QString, name);
        CustomerListForm* f = open();
        QString seedSeen;
        // Runs when a modal opens: it records the seed the form published, checks that the dialog
        // is the customer lookup and then picks or leaves as the row says.
        m_script->onModal([&](QDialog* d) {
            seedSeen = LookupSeed;
            auto* lookup = qobject_cast<lookups::LookupDialog*>(d);
            QVERIFY(lookup);
            QCOMPARE(d->objectName(), QStringLiteral("frm客戶輔助視窗"));
            if (inLookup == QLatin1String("esc")) {
                lookuptest::act(lookup->list(), QStringLiteral("esc"));
            } else {
                lookup->list()->setRow(inLookup.toInt());
                lookuptest::act(lookup->list(), QStringLiteral("enter"));
            }
        });
        const QString box = QStringLiteral("txt客戶代號%1").arg(index);
        typeInto(f, box, typed);
        press(f, Qt::Key_Return);

        // The lookup opens only when the list gives no answer.
        QCOMPARE(m_script->modalsShown.size(), inLookup.isEmpty() ? 0 : 1);
        if (!inLookup.isEmpty())
            QCOMPARE(seedSeen, typed);
        QCOMPARE(text(f, box), code);
        QCOMPARE(nameLabel(f, index), name);
        // Enter moves on in every row, including after the lookup is left with Esc.
        QVERIFY(focused() != child<QWidget>(f, box)); // Enter moved on
    }

    // Unlike the emptied box in enterResolvesACustomerBox, a box whose code names a customer is
    // kept when the lookup is left.
    void leftLookupKeepsABoxThatNamesItsCustomer()
    {
        CustomerListForm* f = open();
        // A customer added after the list was read is found through the lookup only.
        m_db->exec(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱) VALUES ('C004', '新客戶')"));
        // Queued handlers serve the modals in order: Enter for the first lookup, Esc for the
        // second.
        m_script->onModal([](QDialog* d) {
            lookuptest::act(qobject_cast<lookups::LookupDialog*>(d)->list(), QStringLiteral("enter"));
        });
        m_script->onModal([](QDialog* d) {
            lookuptest::act(qobject_cast<lookups::LookupDialog*>(d)->list(), QStringLiteral("esc"));
        });
        typeInto(f, "txt客戶代號1", "C004");
        // C004 is missing from the list read at opening, so the lookup opens and its Enter fills
        // in the name.
        press(f, Qt::Key_Return);
        QCOMPARE(nameLabel(f, 1), QStringLiteral("新客戶"));
        // Sent to the box itself because the first Enter moved focus on; C004 is still not in the
        // list, so the lookup opens again.
        QTest::keyClick(child<QLineEdit>(f, "txt客戶代號1"), Qt::Key_Return); // Enter on it again

        QCOMPARE(m_script->modalsShown.size(), 2);
        QCOMPARE(text(f, "txt客戶代號1"), QStringLiteral("C004"));
        QCOMPARE(nameLabel(f, 1), QStringLiteral("新客戶"));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        // Editing the code clears the name label until the box is resolved again.
        typeInto(f, "txt客戶代號1", "C00"); // a changed code forgets the name
        QCOMPARE(nameLabel(f, 1), QString());
    }

    void lookupButtonPutsTheNameIntoItsBox_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        // Picking a row replaces the box text with the chosen name.
        QTest::newRow("picked") << "enter" << "張三";
        // Leaving the lookup keeps the trimmed text that seeded it.
        QTest::newRow("left") << "esc" << "張";
    }
    void lookupButtonPutsTheNameIntoItsBox()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        CustomerListForm* f = open();
        QString seedSeen;
        m_script->onModal([&](QDialog* d) {
            seedSeen = LookupSeed;
            QCOMPARE(d->objectName(), QStringLiteral("frm業務輔助視窗"));
            lookuptest::act(qobject_cast<lookups::LookupDialog*>(d)->list(), how);
        });
        typeInto(f, "txt員工", QStringLiteral(" 張 "));
        testing::click(f, "scmd員工");
        // The seed is the box text without its surrounding blanks.
        QCOMPARE(seedSeen, QStringLiteral("張"));
        QCOMPARE(text(f, "txt員工").trimmed(), expected);
    }

    void printResolvesTheBoxesAndWidensTheUpperEnd()
    {
        CustomerListForm* f = open();
        // Printing resolves each customer box through the list alone: the short name becomes C001.
        typeInto(f, "txt客戶代號0", "大同印刷");
        // An unknown name cannot be resolved without a lookup, so printing empties the box instead
        // of asking.
        typeInto(f, "txt客戶代號1", "無此客戶");
        // An empty upper date gives the widened upper end checked below.
        typeInto(f, "txt日期_末", "");
        child<QRadioButton>(f, "sopt收款0")->setChecked(true);
        testing::click(f, "ssc列印");

        QVERIFY(m_script->modalsShown.isEmpty()); // no lookup while printing
        QCOMPARE(text(f, "txt客戶代號0"), QStringLiteral("C001"));
        QCOMPARE(nameLabel(f, 0), QStringLiteral("大同印刷"));
        QCOMPARE(text(f, "txt客戶代號1"), QString());
        QCOMPARE(nameLabel(f, 1), QString());
        QCOMPARE(PrintRangeFrom, QStringLiteral("C001"));
        QCOMPARE(PrintRangeTo, QStringLiteral("zzzzzzzzzz"));
        QCOMPARE(PrintDateTo, QStringLiteral("9999999"));
        QCOMPARE(FilterKind, QStringLiteral("0"));
        QCOMPARE(m_script->reports.size(), 1);
        QCOMPARE(m_script->reports[0].name, QStringLiteral("rpt客戶測試表"));
        QCOMPARE(m_script->reports[0].output, ReportOutput::Print);
    }

    // The range runs from C003 down to C001, so print() runs but the query finds nothing.
    void nothingToPrintIsSaid()
    {
        CustomerListForm* f = open();
        typeInto(f, "txt客戶代號0", "C003");
        typeInto(f, "txt客戶代號1", "C001");
        testing::click(f, "ssc預覽列印");
        QCOMPARE(f->prints, 1);
        QCOMPARE(lastMessage(*m_script), QStringLiteral("訊息|查無任何資料!"));
        QVERIFY(m_script->reports.isEmpty());
        // The form stays open after the empty result, so the criteria can be changed.
        QVERIFY(f->isVisible());
    }

    void waysToLeave_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        // The row name is the caption of the ssc回前畫面_列印 button.
        QTest::newRow("離　　開") << "ssc回前畫面_列印";
        QTest::newRow("toolbar") << "exit";
    }
    void waysToLeave()
    {
        QFETCH(QString, how);
        QPointer<CustomerListForm> f = open();
        typeInto(f, "txt單號_起", "a1");
        // The lower-case text in the code box comes out in capitals.
        QCOMPARE(text(f, "txt單號_起"), QStringLiteral("A1")); // code boxes take capitals
        if (how == QLatin1String("esc"))
            press(f, Qt::Key_Escape);
        else
            testing::click(f, how);
        // Processes pending deleteLater calls, so the QPointer is null if leaving deleted the
        // form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f); // released: the next opening starts afresh
        QVERIFY(m_script->messages.isEmpty());
        // A new form gets its defaults again, so the A1 typed before is gone.
        QCOMPARE(text(open(), "txt單號_起"), QString());
    }

    void enterMovesOnAsTab()
    {
        CustomerListForm* f = open();
        const QStringList order{"txt日期_起", "txt日期_末", "txt年月_起", "txt年月_末", "txt單號_起", "txt單號_末",
                                "txt客戶代號0", "txt客戶代號1", "txt員工"};
        // Each Enter moves focus to the next box in creation order.
        for (int i = 0; i + 1 < order.size(); ++i) {
            QCOMPARE(focused()->objectName(), order[i]);
            press(f, Qt::Key_Return);
        }
        QCOMPARE(focused()->objectName(), order.last());
        // The customer boxes hold codes from the list, so passing through them opens no lookup.
        QVERIFY(m_script->modalsShown.isEmpty());
    }
};

QTEST_MAIN(TestReportCriteria)
#include "tst_report_criteria.moc"
