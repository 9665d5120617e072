// The main window: panels, menu items opening their forms once, the status bar count and the
// logged-in list, the two ways of leaving.
#include "core/CompanyData.h"
#include "core/Login.h"
#include "core/MainWindow.h"
#include "core/MenuForms.h"
#include "core/SharedState.h"
#include "core/Shell.h"
#include "core/SmallWindows.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <optional>

using namespace platform;
using testing::child;

namespace {

// Stands in for a work form that a later subsystem provides.
class QuotationListStandIn : public Form {
public:
    QuotationListStandIn() { setObjectName(QStringLiteral("frm報價明細表")); }
};

// The nine panels of the main window; groupButtonsSwitchPanels checks that exactly one of them,
// the row's panel, is visible after a group button is pressed.
const char* const kPanels[] = {"Pic主畫面", "Pic訂單作業", "Pic報價作業", "Pic應收管理", "pic基本資料",
                               "Pic採購作業", "Pic應付管理", "Pic發票作業", "Pic系統維護"};

// Takes the window from FormRegistry and shows it; cleanup calls FormRegistry::releaseAll after
// each test.
MainWindow* openMainWindow()
{
    auto* w = FormRegistry::instance<MainWindow>();
    showForm(w, false);
    return w;
}

// Clicks the middle of the named child so the press lands inside the widget whatever its size.
void click(QWidget* parent, const QString& name)
{
    QWidget* w = child(parent, name);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private:
    // Held in an optional so init can make a fresh counter and cleanup can drop it; exitButton and
    // closeBox read its count of program endings.
    std::optional<testing::ProgramEndings> m_endings;

private slots:
    void init()
    {
        // Shared state is reset before the menu forms are installed, so each test starts from the
        // default registrations, which some tests then override.
        ResetSharedState();
        m_endings.emplace();
        InstallMenuForms();
    }
    void cleanup()
    {
        m_endings.reset();
        // Clears the two quotation-list items that quotationListsSetTheirKind points at
        // QuotationListStandIn, so that class stays registered for no later test.
        registerMenuForm(QStringLiteral("img已成交明細表1"), {});
        registerMenuForm(QStringLiteral("img未成交明細表1"), {});
        FormRegistry::releaseAll();
    }

    // Each row names a group button, the panel it shows and the exit item on that panel that
    // returns to Pic主畫面.
    void groupButtonsSwitchPanels_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("exitItem");
        QTest::newRow("訂單作業") << "cmd訂單作業" << "Pic訂單作業" << "img訂單作業離開1";
        QTest::newRow("報價作業") << "cmd報價作業" << "Pic報價作業" << "img報價作業離開1";
        QTest::newRow("應收管理") << "cmd應收管理" << "Pic應收管理" << "img應收管理離開1";
        QTest::newRow("基本資料") << "cmd基本資料" << "pic基本資料" << "img基本資料離開1";
        QTest::newRow("採購作業") << "cmd採購作業" << "Pic採購作業" << "img採購作業離開1";
        QTest::newRow("應付管理") << "cmd應付管理" << "Pic應付管理" << "img應付管理離開1";
        QTest::newRow("發票作業") << "cmd發票作業" << "Pic發票作業" << "img發票作業離開1";
        QTest::newRow("系統維護") << "cmd系統維護" << "Pic系統維護" << "img系統維護離開1";
    }
    void groupButtonsSwitchPanels()
    {
        QFETCH(QString, button);
        QFETCH(QString, panel);
        QFETCH(QString, exitItem);
        testing::TempDatabase db;
        MainWindow* w = openMainWindow();
        QCOMPARE(w->visiblePanel()->objectName(), QStringLiteral("Pic主畫面"));
        click(w, button);
        // Visible only when the panel is the row's; for example after cmd訂單作業 only Pic訂單作業 is
        // visible and the other eight are hidden.
        for (const char* p : kPanels)
            QCOMPARE(child(w, QString::fromUtf8(p))->isVisible(), QString::fromUtf8(p) == panel);
        click(w, exitItem);
        QCOMPARE(w->visiblePanel()->objectName(), QStringLiteral("Pic主畫面"));
        // Switching back and forth keeps a single widget of the panel's name.
        QCOMPARE(w->findChildren<QWidget*>(panel).size(), 1);
    }

    void itemOpensItsFormOnce()
    {
        testing::TempDatabase db;
        MainWindow* w = openMainWindow();
        click(w, QStringLiteral("cmd系統維護"));
        click(w, QStringLiteral("img公司資料設定1"));
        // existing() returns the instance already made, or null when none is, as
        // itemWithoutItsFormIsDisabled relies on.
        CompanyForm* form = FormRegistry::existing<CompanyForm>();
        QVERIFY(form && form->isVisible());
        // The form opens without being modal and leaves the main window enabled.
        QVERIFY(!form->isModal());
        QVERIFY(w->isEnabled());
        // A second click reuses the same instance, and only one visible top-level CompanyForm
        // exists afterwards.
        click(w, QStringLiteral("img公司資料設定1"));
        QCOMPARE(FormRegistry::existing<CompanyForm>(), form);
        int open = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            open += qobject_cast<CompanyForm*>(top) && top->isVisible();
        QCOMPARE(open, 1);
    }

    void quotationListsSetTheirKind()
    {
        // Both items get singleInstance of the same class, so they share one window, as the
        // pointer comparison below shows.
        registerMenuForm(QStringLiteral("img已成交明細表1"), singleInstance<QuotationListStandIn>());
        registerMenuForm(QStringLiteral("img未成交明細表1"), singleInstance<QuotationListStandIn>());
        testing::TempDatabase db;
        MainWindow* w = openMainWindow();
        click(w, QStringLiteral("cmd報價作業"));
        click(w, QStringLiteral("img未成交明細表1"));
        // The click sets the shared QuotationListKind to the item's kind; the second click
        // switches the kind but keeps the same window.
        QCOMPARE(QuotationListKind, QStringLiteral("未成交明細表"));
        auto* list = FormRegistry::existing<QuotationListStandIn>();
        QVERIFY(list && list->isVisible());
        click(w, QStringLiteral("img已成交明細表1"));
        QCOMPARE(QuotationListKind, QStringLiteral("已成交明細表"));
        QCOMPARE(FormRegistry::existing<QuotationListStandIn>(), list);
    }

    void itemWithoutItsFormIsDisabled()
    {
        // An empty registration disables only this item; its siblings on the panel stay enabled,
        // and clicking it makes no form.
        registerMenuForm(QStringLiteral("img公司資料設定1"), {});
        testing::TempDatabase db;
        MainWindow* w = openMainWindow();
        click(w, QStringLiteral("cmd系統維護"));
        QVERIFY(!child(w, QStringLiteral("img公司資料設定1"))->isEnabled());
        QVERIFY(child(w, QStringLiteral("img系統維護設定1"))->isEnabled());
        QVERIFY(child(w, QStringLiteral("img系統維護離開1"))->isEnabled());
        click(w, QStringLiteral("img公司資料設定1"));
        QVERIFY(!FormRegistry::existing<CompanyForm>());
        // The form becomes available later: the item is enabled.
        registerMenuForm(QStringLiteral("img公司資料設定1"), singleInstance<CompanyForm>());
        // Called so the window reads the new registration again.
        w->refreshMenuItems();
        QVERIFY(child(w, QStringLiteral("img公司資料設定1"))->isEnabled());
    }

    void statusBarShowsTheCount()
    {
        testing::TempDatabase db;
        // Rows are the workstation ID, the date as ROC digits and the time text; two rows make the
        // count "2".
        db.exec(QStringLiteral("INSERT INTO SYSUSER VALUES ('PC1\\a', '1130315', 'AM 09:00:00'), "
                               "('PC2\\b', '1130315', 'AM 10:00:00')"));
        MainWindow* w = openMainWindow();
        auto* count = child<QLabel>(w, QStringLiteral("Panel2"));
        QCOMPARE(count->text(), QStringLiteral("2")); // at once, at the first activation
        auto* timer = child<QTimer>(w, QStringLiteral("Timer1"));
        QVERIFY(timer->isActive());
        // Timer1 is expected to run every 10000 ms.
        QCOMPARE(timer->interval(), 10000);
        QCOMPARE(child<QLabel>(w, QStringLiteral("Panel1"))->text(), QStringLiteral("登入人數"));
        QCOMPARE(child<QLabel>(w, QStringLiteral("Panel3"))->text(), VersionText() + QStringLiteral("  "));
        QCOMPARE(child<QLabel>(w, QStringLiteral("Panel4"))->text(), QStringLiteral("系統日期"));

        db.exec(QStringLiteral("INSERT INTO SYSUSER VALUES ('PC3\\c', '1130315', 'PM 01:00:00')"));
        // Called directly rather than waiting the ten seconds of Timer1.
        w->refreshLoggedInCount();
        QCOMPARE(count->text(), QStringLiteral("3"));
        // With SYSUSER gone the refresh fails to read; the label keeps its last value and
        // DialogScript records no message.
        db.exec(QStringLiteral("DROP TABLE SYSUSER"));
        DialogScript script;
        w->refreshLoggedInCount();
        QCOMPARE(count->text(), QStringLiteral("3")); // unreadable: kept, no message
        QVERIFY(script.messages.isEmpty());
    }

    void doubleClickOnTheCountListsTheWorkstations()
    {
        testing::TempDatabase db;
        // Three rows inserted in an order the list does not keep; OLD\x has an earlier year, 099.
        db.exec(QStringLiteral("INSERT INTO SYSUSER VALUES ('PC2\\b', '1130315', 'PM 01:00:00'), "
                               "('PC1\\a', '1130315', 'AM 11:30:00'), ('OLD\\x', '0991211', 'PM 02:00:00')"));
        MainWindow* w = openMainWindow();
        // Double-clicks on the other panels open no list.
        for (const char* panel : {"Panel1", "Panel3", "Panel4", "Panel5"})
            QTest::mouseDClick(child(w, QString::fromUtf8(panel)), Qt::LeftButton);
        QVERIFY(!FormRegistry::existing<LoggedInListForm>());

        QTest::mouseDClick(child(w, QStringLiteral("Panel2")), Qt::LeftButton);
        auto* list = FormRegistry::existing<LoggedInListForm>();
        QVERIFY(list && list->isVisible());
        auto* lines = child<QListWidget>(list, QStringLiteral("lstUser"));
        QCOMPARE(lines->count(), 3);
        // Each line is the date, two spaces, the time, four spaces and the ID; "0991211" becomes
        // "99/12/11" and "1130315" becomes "113/03/15".
        QCOMPARE(lines->item(0)->text(), QStringLiteral("99/12/11  PM 02:00:00    OLD\\x"));
        QCOMPARE(lines->item(1)->text(), QStringLiteral("113/03/15  AM 11:30:00    PC1\\a"));
        QCOMPARE(lines->item(2)->text(), QStringLiteral("113/03/15  PM 01:00:00    PC2\\b"));

        // Esc closes it; the next opening reads the register again.
        QTest::keyClick(lines, Qt::Key_Escape);
        // Flushes the posted deferred deletes so that the closed list is gone before existing() is
        // asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FormRegistry::existing<LoggedInListForm>());
        db.exec(QStringLiteral("DELETE FROM SYSUSER"));
        QTest::mouseDClick(child(w, QStringLiteral("Panel2")), Qt::LeftButton);
        // The reopened list reads the now-empty table and shows no lines.
        QCOMPARE(child<QListWidget>(FormRegistry::existing<LoggedInListForm>(), QStringLiteral("lstUser"))->count(), 0);
    }

    void exitButton_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void exitButton()
    {
        QFETCH(bool, yes);
        testing::TempDatabase db;
        // Adds this workstation's row; the copy below gives PC9\z a row of its own, making two.
        QCOMPARE(UpdateLoginRegister(true), short(0));
        db.exec(QStringLiteral("INSERT INTO SYSUSER SELECT 'PC9\\z', IDATE, ITIME FROM SYSUSER"));
        MainWindow* w = openMainWindow();
        DialogScript script;
        script.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        click(w, QStringLiteral("exit"));
        QCOMPARE(testing::messageTexts(script), QStringList(QStringLiteral("Morvane|確定離開系統嗎?")));
        QCOMPARE(script.messages[0].icon, MsgIcon::Question);
        QCOMPARE(script.messages[0].buttons, MsgButtons::YesNo);
        // Yes hides the window, stops Timer1, records one program ending and deletes only this
        // workstation's row, leaving PC9\z's; No changes none of these.
        QCOMPARE(w->isVisible(), !yes);
        QCOMPARE(child<QTimer>(w, QStringLiteral("Timer1"))->isActive(), !yes);
        QCOMPARE(m_endings->count(), yes ? 1 : 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SYSUSER WHERE ID = ?"), {WorkstationId()}).toInt(),
                 yes ? 0 : 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SYSUSER")).toInt(), yes ? 1 : 2);
    }

    void closeBox_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void closeBox()
    {
        QFETCH(bool, yes);
        testing::TempDatabase db;
        QCOMPARE(UpdateLoginRegister(true), short(0));
        MainWindow* w = openMainWindow();
        DialogScript script;
        script.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        // closeAsUser returns whether the user answered Yes to the question.
        QCOMPARE(w->closeAsUser(), yes);
        QCOMPARE(testing::messageTexts(script), QStringList(QStringLiteral("Morvane|確定離開系統嗎？")));
        QCOMPARE(w->isVisible(), !yes);
        QCOMPARE(child<QTimer>(w, QStringLiteral("Timer1"))->isActive(), !yes);
        QCOMPARE(m_endings->count(), 0); // the program ends when its last window closes
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SYSUSER")).toInt(), yes ? 0 : 1);
    }

    void closedByTheSystemKeepsTheRow()
    {
        testing::TempDatabase db;
        QCOMPARE(UpdateLoginRegister(true), short(0));
        MainWindow* w = openMainWindow();
        DialogScript script;
        // A close that does not come from the user asks nothing and keeps this workstation's row.
        QVERIFY(w->close());
        QVERIFY(script.messages.isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SYSUSER")).toInt(), 1);
    }

    void aboutBox()
    {
        testing::TempDatabase db;
        MainWindow* w = openMainWindow();
        DialogScript script;
        QString version, edition;
        // The handler reads both labels of the about dialog, then presses cmdOK, which hides it.
        script.onModal([&](QDialog* d) {
            version = child<QLabel>(d, QStringLiteral("lbl版本號碼"))->text();
            edition = child<QLabel>(d, QStringLiteral("lblVER"))->text();
            QTest::mouseClick(child(d, QStringLiteral("cmdOK")), Qt::LeftButton);
            QVERIFY(!d->isVisible());
        });
        click(w, QStringLiteral("about"));
        // modalsShown records the about dialog by its object name.
        QCOMPARE(script.modalsShown, QStringList(QStringLiteral("frm關於系統")));
        QCOMPARE(version, VersionNumbers());
        QCOMPARE(edition, EditionLabel());
    }

    void hoverFramesOneItem()
    {
        testing::TempDatabase db;
        MainWindow* w = openMainWindow();
        QWidget* first = child(w, QStringLiteral("img公司資料設定1"));
        QWidget* second = child(w, QStringLiteral("img系統維護設定1"));
        // Highlighting sets BorderStyle to 1 on the item and resets the previously highlighted one
        // to 0; summing the property over every QLabel gives 1.
        w->HighlightMenuImage(first);
        QCOMPARE(first->property("BorderStyle").toInt(), 1);
        w->HighlightMenuImage(second);
        QCOMPARE(first->property("BorderStyle").toInt(), 0);
        QCOMPARE(second->property("BorderStyle").toInt(), 1);
        int framed = 0;
        for (QLabel* l : w->findChildren<QLabel*>())
            framed += l->property("BorderStyle").toInt();
        QCOMPARE(framed, 1);
        w->HideAltImages(nullptr);
        QVERIFY(!child(w, QStringLiteral("Image2"))->isHidden()); // its Tag is "-1"
        QVERIFY(!first->isHidden() && !second->isHidden());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
