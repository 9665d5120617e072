// Every form of the menu as its user first sees it: opened at the size it opens with, each box shows
// its longest value whole, each caption fits its button, option and label, no grid scrolls sideways,
// every picture button of a toolbar has its picture and the "～" of a range stands close to its
// boxes. Then the print panels' starting choices, the criteria pop-ups' names and the about box.
#include "core/MenuForms.h"
#include "core/SmallWindows.h"
#include "platform/BoxWidths.h"
#include "platform/Forms.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

#include <climits>

using namespace platform;
using namespace testing;

namespace {

bool partOfAnotherControl(QWidget* w, QWidget* window)
{
    // Walks up from w's parent to just below window and answers true when any ancestor is a combo
    // box, spin box or item view; the line edits, buttons and labels such controls build inside
    // themselves are skipped by cutControls, since their sizes belong to the owning control.
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}

QString nameOf(const QWidget* w)
{
    // Falls back to the class name when the widget has no object name, so every reported line
    // still names something.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The width in which a line edit draws its text, as it lays it out for painting.
int textRoom(const QLineEdit* e)
{
    QStyleOptionFrame option;
    option.initFrom(e);
    option.rect = e->rect();
    // The style's frame width is asked for only when the edit has a frame; a frameless edit gets
    // 0, which leaves a wider contents rect.
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    option.midLineWidth = 0;
    option.features = QStyleOptionFrame::None;
    // The edit's own text margins come off the style's contents rect; e.g. a 100-pixel rect with
    // 3-pixel margins on each side leaves 94, and the return below gives 94 - 4 - 1 = 89.
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e).marginsRemoved(e->textMargins());
    return r.width() - 2 * 2 - 1; // the margins of 2 pixels a side and the cursor
}

// The controls of what is visible in the window that show less than their whole text.
QStringList cutControls(QWidget* window)
{
    QStringList cut;
    for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || partOfAnotherControl(e, window))
            continue;
        // longestValue is measured in the edit's own font, so a bigger or smaller font changes
        // what counts as fitting.
        const QString longest = longestValue(e);
        const int need = e->fontMetrics().horizontalAdvance(longest);
        // An edit for which longestValue gives an empty string is never reported, however narrow
        // it is.
        if (!longest.isEmpty() && textRoom(e) < need)
            cut << QStringLiteral("%1: %2 < %3 for \"%4\"").arg(nameOf(e)).arg(textRoom(e)).arg(need).arg(longest);
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty() || partOfAnotherControl(b, window))
            continue;
        // A push button is measured against its style's contents rect, not its full width, because
        // the bevel and padding take room the caption cannot use.
        if (auto* p = qobject_cast<QPushButton*>(b)) {
            QStyleOptionButton option;
            option.initFrom(p);
            option.rect = p->rect();
            option.text = p->text();
            const QRect r = p->style()->subElementRect(QStyle::SE_PushButtonContents, &option, p);
            // text() returns a copy, so remove() strips every '&' mnemonic marker for the
            // measurement only and leaves the button's caption untouched.
            const int need = p->fontMetrics().horizontalAdvance(p->text().remove(u'&'));
            if (r.width() < need)
                cut << QStringLiteral("%1: %2 < %3").arg(nameOf(p)).arg(r.width()).arg(need);
        } else if (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) {
            // Radio buttons and check boxes are compared with their size hint, which includes the
            // indicator; other button kinds, such as tool buttons, are not checked here.
            if (b->width() < b->sizeHint().width())
                cut << QStringLiteral("%1: %2 < %3").arg(nameOf(b)).arg(b->width()).arg(b->sizeHint().width());
        }
    }
    for (QLabel* l : window->findChildren<QLabel*>()) {
        // Word-wrapping labels are skipped because they grow taller rather than wider, so width
        // against size hint says nothing about them.
        if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || partOfAnotherControl(l, window))
            continue;
        // One pixel of slack: a label 99 wide with a size hint of 100 passes, one 98 wide fails.
        if (l->width() < l->sizeHint().width() - 1)
            cut << QStringLiteral("%1 \"%2\": %3 < %4").arg(nameOf(l), l->text()).arg(l->width()).arg(l->sizeHint().width());
    }
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        // A horizontal scroll bar maximum above 0 means the columns are wider than the viewport,
        // whatever the policy that shows or hides the bar.
        if (grid->isVisible() && grid->horizontalScrollBar()->maximum() > 0)
            cut << QStringLiteral("%1 scrolls sideways by %2").arg(nameOf(grid)).arg(grid->horizontalScrollBar()->maximum());
    }
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        // Only toolbars that draw text under icons are checked; on them a visible, non-separator
        // action without an icon would show a caption over an empty space.
        if (!bar->isVisible() || bar->toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
            continue;
        for (QAction* a : bar->actions())
            if (a->isVisible() && !a->isSeparator() && a->icon().isNull())
                cut << QStringLiteral("%1: no picture").arg(a->text().trimmed());
    }
    return cut;
}

// The "～" of every visible range that stands more than a few pixels away from what it joins: the
// box (or the party's name beside it) before it and the box after it.
QStringList farTildes(QWidget* window)
{
    // Largest gap in pixels allowed on either side of a tilde.
    constexpr int kClose = 12;
    QStringList far;
    for (QLabel* tilde : window->findChildren<QLabel*>()) {
        if (!tilde->isVisible() || tilde->text().trimmed() != u"～")
            continue;
        // Every rect is mapped into window coordinates, so widgets with different parents can be
        // compared.
        const QRect t(tilde->mapTo(window, QPoint(0, 0)), tilde->size());
        // INT_MAX stays when nothing lies on that side, and since it exceeds kClose a tilde
        // missing a neighbour on either side is reported as well.
        int before = INT_MAX, after = INT_MAX;
        for (QWidget* e : window->findChildren<QWidget*>()) {
            if (e == tilde || !e->isVisible() || !(qobject_cast<QLineEdit*>(e) || qobject_cast<QLabel*>(e)))
                continue;
            const QRect r(e->mapTo(window, QPoint(0, 0)), e->size());
            // Only widgets whose vertical span covers the tilde's centre line count as on its row;
            // with the centre at y 40, a box from 30 to 50 counts and one from 45 to 60 does not.
            if (r.bottom() < t.center().y() || r.top() > t.center().y())
                continue;
            // QRect::right() is left + width - 1, so a box ending at 99 and a tilde starting at
            // 105 give a gap of 6; widgets that overlap the tilde horizontally count on neither
            // side.
            if (r.right() < t.left())
                before = std::min(before, t.left() - r.right());
            if (r.left() > t.right())
                after = std::min(after, r.left() - t.right());
        }
        if (before > kClose || after > kClose)
            far << QStringLiteral("%1: %2 before, %3 after").arg(nameOf(tilde)).arg(before).arg(after);
    }
    return far;
}

Form* openItem(const QString& item)
{
    // menuForm(item) returns a maker, which is called here to build the form the menu would open
    // for that item.
    Form* f = menuForm(item)();
    showAsMenuDoes(f);
    QTest::qWait(50); // the first activation's work and the layout's last request
    return f;
}

} // namespace

class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallMenuForms(); }
    void cleanup() { resetProgram(); }

    // One row per menu form name, leaving out names that begin with "frm".
    void everyFormOpensWhole_data()
    {
        QTest::addColumn<QString>("item");
        for (const QString& name : menuFormNames())
            if (!name.startsWith(u"frm"))
                QTest::newRow(qPrintable(name)) << name;
    }

    void everyFormOpensWhole()
    {
        QFETCH(QString, item);
        TempDatabase db;
        DialogScript script;
        // Any modal dialog raised while the form opens is closed at once, so the measurements run
        // on the form itself.
        script.onEveryModal([](QDialog* d) { d->close(); });
        Form* f = openItem(item);
        const QStringList cut = cutControls(f);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        const QStringList far = farTildes(f);
        QVERIFY2(far.isEmpty(), qPrintable(far.join(u'\n')));
    }

    // The option each print panel starts on (-1: none of the three is offered), and what the panel
    // shows whole.
    void printPanelStartingChoice_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("chosen");
        QTest::newRow("orders") << "img訂單作業系統1" << 0;
        QTest::newRow("quotations") << "img報價作業系統1" << 0;
        QTest::newRow("quotation items") << "img報價基本資料1" << 1;
        QTest::newRow("customers") << "img客戶基本資料1" << 1;
        QTest::newRow("vendors") << "img廠商管理系統1" << 1;
        QTest::newRow("staff") << "img員工管理系統1" << 1;
        QTest::newRow("phrases") << "img片語基本資料1" << 1;
        QTest::newRow("banks") << "img銀行基本資料1" << 1;
        QTest::newRow("customer prices") << "img客戶牌價資料1" << 0;
        QTest::newRow("vendor prices") << "img廠商牌價資料1" << 0;
        QTest::newRow("purchases") << "img採購作業系統1" << 0;
        QTest::newRow("materials") << "img物料管理系統1" << 1;
        QTest::newRow("stock in") << "img物料入庫作業1" << 0;
        QTest::newRow("stock out") << "img物料出庫作業1" << 0;
        QTest::newRow("receipts") << "img收款銷帳作業1" << -1;
        QTest::newRow("payments") << "img付款銷帳作業1" << 0;
        QTest::newRow("invoices") << "img發票列印作業1" << 0;
        QTest::newRow("customer invoices") << "img客戶發票登錄1" << 1;
        QTest::newRow("vendor invoices") << "img廠商發票登錄1" << 1;
        QTest::newRow("other income") << "img其他收支作業1" << -1;
        QTest::newRow("memos") << "img備忘錄及公告1" << 0;
    }

    void printPanelStartingChoice()
    {
        QFETCH(QString, item);
        QFETCH(int, chosen);
        TempDatabase db;
        DialogScript script;
        script.onEveryModal([](QDialog* d) { d->close(); });
        Form* f = openItem(item);
        // F4 has to bring up the print panel before the panel child below is looked up and checked
        // for visibility.
        press(f, Qt::Key_F4);
        QWidget* panel = child<QWidget>(f, QStringLiteral("pic列印"));
        QVERIFY(panel->isVisible());
        // Options that are missing or hidden are ignored; if more than one were checked the
        // highest index would win, and shown stays -1 when none is.
        int shown = -1;
        for (int i = 0; i < 3; ++i) {
            auto* option = panel->findChild<QRadioButton*>(QStringLiteral("sopt條件設定%1").arg(i));
            if (option && option->isVisible() && option->isChecked())
                shown = i;
        }
        QCOMPARE(shown, chosen);
        // Cut controls are sought in the panel only, while the tilde check below scans the whole
        // form, which includes the panel.
        const QStringList cut = cutControls(panel);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        const QStringList far = farTildes(f);
        QVERIFY2(far.isEmpty(), qPrintable(far.join(u'\n')));
    }

    // The criteria pop-up of the search panel by its name on each form, headed by Label22, and the
    // captions of its two buttons.
    void criteriaPopUpNames_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        const QString span = QStringLiteral("span查詢條件");
        const QString frame = QStringLiteral("frame查詢條件");
        // The captions carry leading and trailing spaces and are compared exactly, so the padding
        // is part of what is checked.
        const QString ok = QStringLiteral(" 確 定     "), cancel = QStringLiteral(" 取 消     ");
        const QString shortOk = QStringLiteral(" 確 定 "), shortCancel = QStringLiteral(" 取 消 ");
        QTest::newRow("quotations") << "img報價作業系統1" << span << ok << cancel;
        QTest::newRow("quotation items") << "img報價基本資料1" << span << shortOk << shortCancel;
        QTest::newRow("customer prices") << "img客戶牌價資料1" << span << ok << cancel;
        QTest::newRow("vendor prices") << "img廠商牌價資料1" << span << ok << cancel;
        QTest::newRow("stock in") << "img物料入庫作業1" << span << ok << cancel;
        QTest::newRow("stock out") << "img物料出庫作業1" << span << ok << cancel;
        QTest::newRow("invoices") << "img發票列印作業1" << span << ok << cancel;
        QTest::newRow("other income") << "img其他收支作業1" << span << ok << cancel;
        QTest::newRow("staff") << "img員工管理系統1" << span << ok << cancel;
        QTest::newRow("orders") << "img訂單作業系統1" << frame << ok << cancel;
        QTest::newRow("customers") << "img客戶基本資料1" << frame << ok << cancel;
        QTest::newRow("banks") << "img銀行基本資料1" << frame << ok << cancel;
        QTest::newRow("purchases") << "img採購作業系統1" << frame << shortOk << shortCancel;
    }

    void criteriaPopUpNames()
    {
        QFETCH(QString, item);
        QFETCH(QString, name);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);
        TempDatabase db;
        DialogScript script;
        // The form is built but not shown here; only the names and captions of its children are
        // read.
        Form* f = menuForm(item)();
        auto* popup = f->findChild<QFrame*>(name);
        QVERIFY(popup);
        QCOMPARE(child<QLabel>(popup, QStringLiteral("Label22"))->text(), QStringLiteral("選擇查詢條件"));
        QCOMPARE(child<QPushButton>(popup, QStringLiteral("scmd確定"))->text(), ok);
        QCOMPARE(child<QPushButton>(popup, QStringLiteral("scmd取消"))->text(), cancel);
        // The pop-up under the other name must not exist, so each form has exactly one of the two.
        const QString other = name == u"span查詢條件" ? QStringLiteral("frame查詢條件") : QStringLiteral("span查詢條件");
        QVERIFY(!f->findChild<QFrame*>(other));
    }

    void aboutBoxClosesWithEsc()
    {
        DialogScript script;
        bool closedByEsc = false;
        // The handler runs while the about box is up; Esc goes to the focused widget, or to the
        // dialog when nothing has focus, and closedByEsc records whether the dialog was hidden
        // right after that key.
        script.onModal([&](QDialog* d) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            QTest::keyClick(focused() ? focused() : d, Qt::Key_Escape);
            closedByEsc = !d->isVisible();
        });
        showForm(FormRegistry::instance<AboutBox>(), true);
        // Fails when Esc left the dialog visible, and also when the modal handler never ran, since
        // the flag starts false.
        QVERIFY(closedByEsc);
    }
};

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
