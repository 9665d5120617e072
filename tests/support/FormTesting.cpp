/*
 * Drives forms as a user would, for the tests: typed keys go to the widget that holds the focus at
 * that moment, and controls are found by objectName through child<>. typeCell makes the grid's
 * window active, focuses the grid and picks the cell before typing. cellReadsOfAnEdit and
 * previewSteps measure only their second action, after a first one has done the one-time reads.
 * pickInLookup only queues a handler on a DialogScript, to run when the next modal dialog appears.
 */
#include "support/FormTesting.h"

#include "support/TestSupport.h"
#include "lookups/LookupDialog.h"
#include "platform/ListGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace testing {

void showAsMenuDoes(platform::Form* form)
{
    platform::showForm(form, false);
    if (!QTest::qWaitForWindowActive(form))
        qWarning("the form did not become active");
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

void press(QWidget* form, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* w = focused();
    // The focus widget gets the key only when its top-level window is this form; otherwise the
    // form itself gets it.
    QTest::keyClick(w && w->window() == form ? w : form, key, modifiers);
}

void type(const QString& text)
{
    for (QChar c : text) {
        // The focus is read again for each character, so a character that moves the focus sends
        // the following ones to the new widget.
        QWidget* w = focused();
        // ASCII characters map to the key code of their upper case ('a' gives Qt::Key_A); any
        // other character carries only its text.
        const Qt::Key key = c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), Qt::NoModifier);
    }
}

void typeCell(platform::SpreadGrid* grid, int row, int col, const QString& text)
{
    grid->window()->activateWindow();
    // QVERIFY returns from this function on failure, so nothing is typed into an inactive window.
    QVERIFY(QTest::qWaitForWindowActive(grid->window()));
    grid->setFocus();
    grid->setActiveCell(row, col);
    type(text);
    QTest::keyClick(grid, Qt::Key_Return);
}

quint64 cellReadsOfAnEdit(platform::SpreadGrid* grid, int quantityColumn)
{
    typeCell(grid, 1, quantityColumn, QStringLiteral("2"));
    const quint64 before = grid->cellReads();
    typeCell(grid, 2, quantityColumn, QStringLiteral("3"));
    // Only the second edit's reads are counted: with 1200 reads before it and 1206 after, the
    // result is 6.
    return grid->cellReads() - before;
}

void typeInto(QWidget* form, const QString& box, const QString& text)
{
    auto* e = child<QLineEdit>(form, box);
    e->setFocus(Qt::MouseFocusReason);
    e->selectAll();
    // type("") would send nothing and leave the selected old text in place, so Delete clears it.
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        type(text);
}

QString text(QWidget* form, const QString& box)
{
    return child<QLineEdit>(form, box)->text();
}

QStringList unusableRangeBoxes(QWidget* form, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        auto* box = child<QLineEdit>(form, QStringLiteral("txt列印範圍%1").arg(i));
        if (!box->isEnabled() || platform::isLocked(box) || box->focusPolicy() != Qt::StrongFocus)
            out << box->objectName();
    }
    return out;
}

void click(QWidget* form, const QString& name)
{
    QTest::mouseClick(child<QWidget>(form, name), Qt::LeftButton);
}

qint64 previewSteps(QWidget* form, const QString& report)
{
    click(form, report);
    // The first preview does the reads that only the first print needs; the counter is created
    // after it, so only the second preview is counted.
    click(form, QStringLiteral("ssc預覽列印"));
    EngineSteps counted;
    click(form, QStringLiteral("ssc預覽列印"));
    return counted.count();
}

QList<qint64> previewSteps(QWidget* form, const QStringList& reports)
{
    QList<qint64> out;
    for (const QString& report : reports)
        out << previewSteps(form, report);
    return out;
}

QString lastMessage(const platform::DialogScript& script)
{
    const QStringList all = messageTexts(script);
    return all.isEmpty() ? QString() : all.last();
}

void pickInLookup(platform::DialogScript& script, int row)
{
    // QVERIFY here returns from the lambda only, so no row is set on a dialog of another kind.
    script.onModal([row](QDialog* d) {
        auto* lookup = qobject_cast<lookups::LookupDialog*>(d);
        QVERIFY(lookup);
        lookup->list()->setRow(row);
        QTest::keyClick(lookup->list(), Qt::Key_Return);
    });
}

} // namespace testing
