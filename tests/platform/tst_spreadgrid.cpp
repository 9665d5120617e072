// The spreadsheet grid driven from the keyboard and the mouse: typing, editing events, moving,
// deleting, the recalculated notification, loading, ranges and the in-cell drop-down list.
#include "platform/Forms.h"
#include "platform/SpreadGrid.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using platform::Decimal;
using platform::GridArray;
using platform::SpreadGrid;

namespace {

// A form whose key preview swallows "x" and turns "a" into "A" while the grid has the keys.
class PreviewForm : public platform::Form {
public:
    // Stacks the grid above a second field so that tests can move focus out of the grid by mouse
    // or by Ctrl+Tab.
    PreviewForm()
    {
        auto* lay = new QVBoxLayout(this);
        grid = new SpreadGrid(this);
        grid->setObjectName(QStringLiteral("fml明細"));
        other = new QLineEdit(this);
        other->setObjectName(QStringLiteral("txt備註"));
        lay->addWidget(grid);
        lay->addWidget(other);
        resize(500, 400);
    }
    // Receives every key code together with the widget it is meant for and returns the code to
    // use, where 0 swallows the key; only keys aimed at the grid are counted or changed, and all
    // others go on to the base Form unchanged.
    int keyPress(int code, QWidget* target) override
    {
        if (target == grid) {
            ++seen;
            if (code == 'x')
                return 0;
            if (code == 'a')
                return 'A';
            // Enter (13) in the column named by enterAsTabCol comes back as Tab (9); that field
            // starts at 0, which matches none of the columns 1 to 5 set up here, so by default
            // Enter passes through.
            if (code == 13 && grid->col() == enterAsTabCol)
                return 9;
        }
        return Form::keyPress(code, target);
    }
    SpreadGrid* grid;
    QLineEdit* other;
    // Counts the grid keys that reached the preview, whether they were swallowed or not.
    int seen = 0;
    int enterAsTabCol = 0;
};

// Defines five columns. Column 2 shows its stored text through the "0.00" format, right-aligned.
// Column 4 has width 0 and is hidden, so moving with Enter, Tab and Backtab steps over it.
void setupLines(SpreadGrid& g)
{
    g.setMaxCol(5);
    g.defineCol(1, QStringLiteral("項目"), 14);
    g.defineCol(2, QStringLiteral("數量"), 10, QStringLiteral("0.00"), Qt::AlignRight);
    g.defineCol(3, QStringLiteral("單位"), 6);
    g.defineCol(4, QStringLiteral("代號"), 0);
    g.defineCol(5, QStringLiteral("備註"), 20);
    g.setColHidden(4, true);
}

// Types a text key by key; characters outside ASCII arrive as keys that carry their text.
void type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        // ASCII goes through keyClick, which maps it to a real key; any other character is sent as
        // Key_unknown carrying the character as text, so the grid has to take the event's text and
        // not its key.
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void showAndFocus(QWidget* w, QWidget* focus)
{
    w->show();
    QApplication::setActiveWindow(w);
    // QVERIFY inside a void helper only returns from the helper, so a failure here is recorded
    // while the calling test still runs on.
    QVERIFY(QTest::qWaitForWindowActive(w));
    focus->setFocus();
}

} // namespace

class TestSpreadGrid : public QObject {
    Q_OBJECT
private slots:
    // Typing opens an edit in cell (1,1). The typed text stays in the editor, and the model is
    // untouched until Enter commits it. That commit fires recalculated once and moves one column
    // right.
    void typingEnterMovesRight()
    {
        SpreadGrid g;
        setupLines(g);
        showAndFocus(&g, &g);
        QSignalSpy recalc(&g, &SpreadGrid::recalculated);
        QSignalSpy moved(&g, &SpreadGrid::activeCellChanged);

        type(&g, QStringLiteral("紙箱"));
        QVERIFY(g.isEditing());
        QCOMPARE(g.activeText(), QStringLiteral("紙箱")); // the editor's text while editing
        QCOMPARE(g.text(1, 1), QString());
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.text(1, 1), QStringLiteral("紙箱"));
        QCOMPARE(recalc.count(), 1);
        QCOMPARE(g.col(), 2);
        QVERIFY(moved.count() >= 1);

        type(&g, QStringLiteral("3"));
        QTest::keyClick(&g, Qt::Key_Tab);
        QCOMPARE(g.text(1, 2), QStringLiteral("3"));
        // The stored text keeps what was typed ("3"), while the display goes through column 2's
        // "0.00" format and reads "3.00".
        QCOMPARE(g.displayText(1, 2), QStringLiteral("3.00"));
        QCOMPARE(g.number(1, 2), Decimal(3));
        QCOMPARE(g.col(), 3);
        // The hidden column 4 is stepped over; after the last column Enter goes on to the next row.
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.col(), 5);
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.row(), 2);
        QCOMPARE(g.col(), 1);
        // Backtab from (2,1) wraps back to the last visible column of the row above, (1,5).
        QTest::keyClick(&g, Qt::Key_Backtab);
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.col(), 5);
        // Arrows leave a cell whose edit began by typing.
        QTest::keyClick(&g, Qt::Key_Up);
        // Up from row 1 has no row above, so the active cell stays (1,5) and this typing lands
        // there; Down then commits it and moves to row 2.
        type(&g, QStringLiteral("箱"));
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(g.text(1, 5), QStringLiteral("箱"));
        QCOMPARE(g.row(), 2);
        // lastRow counts rows that hold text, so the empty active row 2 does not raise it above 1.
        QCOMPARE(g.lastRow(), 1);
    }

    // Esc throws the editor text away. F2 opens the edit on the cell's current text with the caret
    // at its end, so Left then "X" turns "abc" into "abXc".
    void escAbandonsAndF2EditsText()
    {
        SpreadGrid g;
        setupLines(g);
        g.setText(1, 1, QStringLiteral("abc"));
        showAndFocus(&g, &g);
        type(&g, QStringLiteral("zz"));
        QTest::keyClick(&g, Qt::Key_Escape);
        QVERIFY(!g.isEditing());
        QCOMPARE(g.text(1, 1), QStringLiteral("abc"));

        QTest::keyClick(&g, Qt::Key_F2);
        QVERIFY(g.isEditing());
        QTest::keyClick(&g, Qt::Key_Left); // moves the caret, not the cell
        type(&g, QStringLiteral("X"));
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.text(1, 1), QStringLiteral("abXc"));

        // Double click edits too; a click on another cell commits.
        g.setActiveCell(1, 1);
        // Model indexes are zero-based: index(0, 0) is grid cell (1,1).
        const QRect r11 = g.visualRect(g.model()->index(0, 0));
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, r11.center());
        QVERIFY(g.isEditing());
        QTest::keyClick(&g, Qt::Key_End);
        type(&g, QStringLiteral("!"));
        QSignalSpy clicked(&g, &SpreadGrid::cellClicked);
        const QRect r23 = g.visualRect(g.model()->index(1, 2));
        // The click first commits the pending "!" and only then reports cellClicked, with
        // one-based coordinates (2,3) for model index (1,2).
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r23.center());
        QCOMPARE(g.text(1, 1), QStringLiteral("abXc!"));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().at(0).toInt(), 2);
        QCOMPARE(clicked.first().at(1).toInt(), 3);
        QCOMPARE(g.row(), 2);
        QCOMPARE(g.col(), 3);
    }

    void deleteClearsUnlessConsumed()
    {
        SpreadGrid g;
        setupLines(g);
        g.setText(1, 1, QStringLiteral("a"));
        g.setText(1, 2, QStringLiteral("2"));
        showAndFocus(&g, &g);
        QSignalSpy recalc(&g, &SpreadGrid::recalculated);
        int lastDown = -1, lastShift = -1;
        // keyDown passes the code by reference, and setting it to 0 stops the grid from acting on
        // the key. Delete arrives as 46, F9 as 120, and Shift as a shift value of 1.
        connect(&g, &SpreadGrid::keyDown, &g, [&](int& code, int shift) {
            lastDown = code;
            lastShift = shift;
            if (code == 46 && g.col() == 2)
                code = 0; // Delete refused in the quantity column
        });
        QTest::keyClick(&g, Qt::Key_Delete);
        QCOMPARE(lastDown, 46);
        QCOMPARE(g.text(1, 1), QString());
        // Clearing a cell with Delete counts as one change and fires one recalculated.
        QCOMPARE(recalc.count(), 1);
        g.setActiveCell(1, 2);
        QTest::keyClick(&g, Qt::Key_Delete);
        QCOMPARE(g.text(1, 2), QStringLiteral("2"));
        QTest::keyClick(&g, Qt::Key_F9, Qt::ShiftModifier);
        QCOMPARE(lastDown, 120);
        QCOMPARE(lastShift, 1);
        // A function key such as Shift+F9 is reported through keyDown but opens no edit.
        QVERIFY(!g.isEditing());
    }

    void keyPressFiltersTyping()
    {
        SpreadGrid g;
        setupLines(g);
        showAndFocus(&g, &g);
        // Digits and "." only in the quantity column; letters in capitals elsewhere.
        connect(&g, &SpreadGrid::keyPress, &g, [&](int& code) {
            if (g.col() == 2) {
                if (!(code == 8 || code == 13 || code == '.' || (code >= '0' && code <= '9')))
                    code = 0;
            } else if (code >= 'a' && code <= 'z') {
                code -= 32;
            }
        });
        type(&g, QStringLiteral("ab1"));
        QTest::keyClick(&g, Qt::Key_Return);
        // In column 2 "x" and "y" are refused, which leaves "1.5".
        type(&g, QStringLiteral("x1y.5"));
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.text(1, 1), QStringLiteral("AB1"));
        QCOMPARE(g.text(1, 2), QStringLiteral("1.5"));
        // A swallowed first key never starts an edit.
        g.setActiveCell(2, 2);
        // "q" becomes "Q" in column 1 but is refused in column 2, so the very first key of (2,2)
        // is dropped and no editor opens.
        type(&g, QStringLiteral("q"));
        QVERIFY(!g.isEditing());
    }

    void formPreviewSeesGridKeysFirst()
    {
        PreviewForm f;
        setupLines(*f.grid);
        showAndFocus(&f, f.grid);
        // Both "x" keys are swallowed by the form and "a" becomes "A", leaving "Ab". Together with
        // Enter, the form sees at least five grid keys.
        type(f.grid, QStringLiteral("xaxb"));
        QCOMPARE(f.grid->activeText(), QStringLiteral("Ab"));
        QTest::keyClick(f.grid, Qt::Key_Return); // Enter stays in the grid: one cell right
        QCOMPARE(f.grid->text(1, 1), QStringLiteral("Ab"));
        QCOMPARE(f.grid->col(), 2);
        QVERIFY(f.grid->hasFocus());
        QVERIFY(f.seen >= 5);
        QTest::keyClick(f.grid, Qt::Key_Tab); // Tab stays in the grid too
        QCOMPARE(f.grid->col(), 3);
        QVERIFY(f.grid->hasFocus());
        QTest::keyClick(f.grid, Qt::Key_Backtab);
        QCOMPARE(f.grid->col(), 2);

        // Leaving the grid for another field ends the edit.
        type(f.grid, QStringLiteral("7"));
        // Focus moving to the other field commits the pending "7" into (1,2).
        QTest::mouseClick(f.other, Qt::LeftButton);
        QVERIFY(!f.grid->isEditing());
        QCOMPARE(f.grid->text(1, 2), QStringLiteral("7"));

        // Ctrl+Tab leaves the grid from the keyboard.
        f.grid->setFocus();
        // Ctrl+Tab hands focus to the next widget, the line edit, instead of moving a cell.
        QTest::keyClick(f.grid, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(f.other->hasFocus());
    }

    void startEditPreloadsText()
    {
        SpreadGrid g;
        setupLines(g);
        g.setText(1, 1, QStringLiteral("紙"));
        showAndFocus(&g, &g);
        // startEdit hands over the text the editor opens with, by reference, and a cancel flag. In
        // column 1 the cell's own text is preloaded so the typed key is appended to it. In column
        // 3 the edit is cancelled, so the key is dropped and the cell stays empty.
        connect(&g, &SpreadGrid::startEdit, &g, [&](QString& text, bool& cancel) {
            if (g.col() == 1)
                text = g.text(g.row(), 1);
            if (g.col() == 3)
                cancel = true;
        });
        type(&g, QStringLiteral("箱"));
        QTest::keyClick(&g, Qt::Key_Return);
        // The preloaded text plus the typed character is committed as one string.
        QCOMPARE(g.text(1, 1), QStringLiteral("紙箱"));
        g.setActiveCell(1, 3);
        type(&g, QStringLiteral("k"));
        QVERIFY(!g.isEditing());
        QCOMPARE(g.text(1, 3), QString());
    }

    void endEditHandlerRewritesCell()
    {
        SpreadGrid g;
        setupLines(g);
        showAndFocus(&g, &g);
        QSignalSpy recalc(&g, &SpreadGrid::recalculated);
        // The totals see what the handler did last: its line count, not only its cells.
        int lineCount = 0;
        QStringList seenAtRecalc;
        connect(&g, &SpreadGrid::recalculated, &g, [&] {
            seenAtRecalc << QStringLiteral("%1 %2 %3").arg(g.text(1, 2), g.text(1, 5)).arg(lineCount);
        });
        // Quantity: rounded to two places by the handler, which also writes the remark and then
        // counts the line.
        connect(&g, &SpreadGrid::endEdit, &g, [&](QString& text, bool& cancel) {
            if (g.col() == 2) {
                // discardEditCommit stops the grid from writing the editor text after the handler
                // returns, so the rounded number written by the handler stands.
                g.discardEditCommit();
                // "2.345" rounded to two places is written as 2.35.
                g.setNumber(g.row(), 2, Decimal::fromText(text).rounded(2));
                g.setText(g.row(), 5, QStringLiteral("done"));
                if (g.row() > lineCount)
                    ++lineCount;
            } else if (g.col() == 1 && text == QStringLiteral("cut")) {
                g.setActiveText(QStringLiteral("c")); // writes the cell itself: no commit follows
            } else if (g.col() == 3) {
                cancel = true;
            }
        });
        g.setActiveCell(1, 2);
        type(&g, QStringLiteral("2.345"));
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.text(1, 2), QStringLiteral("2.35"));
        QCOMPARE(g.text(1, 5), QStringLiteral("done"));
        QCOMPARE(recalc.count(), 1);
        // The handler writes two cells, yet only one recalculated follows, after the handler has
        // returned: it already sees lineCount at 1, which was raised after both writes.
        QCOMPARE(seenAtRecalc, QStringList{QStringLiteral("2.35 done 1")});

        g.setActiveCell(1, 1);
        type(&g, QStringLiteral("cut"));
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.text(1, 1), QStringLiteral("c"));

        // Cancelled: the cell keeps its former text.
        g.setText(1, 3, QStringLiteral("個"));
        g.setActiveCell(1, 3);
        type(&g, QStringLiteral("箱"));
        // commitEdit returns false when the endEdit handler cancels, and the cell keeps "個". With
        // no edit open, it returns true.
        QVERIFY(!g.commitEdit());
        QCOMPARE(g.text(1, 3), QStringLiteral("個"));
        QVERIFY(g.commitEdit()); // nothing to commit
    }

    // commitEdit from code writes the editor text and closes the edit without moving the active
    // cell.
    void commitEditFromCode()
    {
        SpreadGrid g;
        setupLines(g);
        showAndFocus(&g, &g);
        type(&g, QStringLiteral("abc"));
        QVERIFY(g.commitEdit());
        QCOMPARE(g.text(1, 1), QStringLiteral("abc"));
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.col(), 1);
        QVERIFY(!g.isEditing());
    }

    // Writes from code notify only when a value changes. setNumber stores 2.50 as "2.5". deleteRow
    // shifts the rows below up by one, and a whole cleared range notifies once.
    void recalculatedAfterCodeWritesAndDeletes()
    {
        SpreadGrid g;
        setupLines(g);
        QSignalSpy recalc(&g, &SpreadGrid::recalculated);
        g.setText(1, 1, QStringLiteral("a"));
        QCOMPARE(recalc.count(), 1);
        g.setText(1, 1, QStringLiteral("a")); // no change, no notification
        QCOMPARE(recalc.count(), 1);
        g.setNumber(2, 2, Decimal::fromText(QStringLiteral("2.50")));
        QCOMPARE(g.text(2, 2), QStringLiteral("2.5"));
        QCOMPARE(recalc.count(), 2);
        g.setText(3, 1, QStringLiteral("c"));
        recalc.clear();
        g.deleteRow(2);
        QCOMPARE(recalc.count(), 1);
        // Row 3's "c" moved up to row 2 once row 2 was deleted.
        QCOMPARE(g.text(2, 1), QStringLiteral("c"));
        QCOMPARE(g.lastRow(), 2);
        g.deleteRow(9); // below the used rows: nothing changes
        QCOMPARE(recalc.count(), 1);
        g.clearRange(1, 1, 2, 5);
        QCOMPARE(recalc.count(), 2);
        QCOMPARE(g.lastRow(), 0);
    }

    void loadingSuspendsNotifications()
    {
        SpreadGrid g;
        setupLines(g);
        QSignalSpy recalc(&g, &SpreadGrid::recalculated);
        QSignalSpy moved(&g, &SpreadGrid::activeCellChanged);
        {
            // LoadGuard turns off widget updates and holds back both notifications while it lives.
            // When it goes out of scope it turns updates back on and emits recalculated and
            // activeCellChanged once each, however many writes and moves were made.
            SpreadGrid::LoadGuard load(&g);
            QVERIFY(!g.updatesEnabled());
            for (int r = 1; r <= 50; ++r)
                g.setText(r, 1, QString::number(r));
            g.setActiveCell(3, 2);
            QCOMPARE(recalc.count(), 0);
            QCOMPARE(moved.count(), 0);
        }
        QVERIFY(g.updatesEnabled());
        QCOMPARE(recalc.count(), 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(g.lastRow(), 50);
    }

    void rangesAndArrays()
    {
        SpreadGrid g;
        setupLines(g);
        // Values are trimmed, so " x " becomes "x" and "z " becomes "z". A null QVariant writes an
        // empty cell, and 3.5 is written as "3.5". The second row lands in row 2, and row 3 is
        // left alone.
        platform::Rows rows({"a", "b", "c"}, {{QStringLiteral(" x "), 3.5, QVariant()}, {QStringLiteral("y"), 2, QStringLiteral("z ")}});
        g.setText(3, 1, QStringLiteral("keep"));
        g.setText(1, 4, QStringLiteral("hidden"));
        g.setRange(1, 1, rows);
        QCOMPARE(g.text(1, 1), QStringLiteral("x"));
        QCOMPARE(g.text(1, 2), QStringLiteral("3.5"));
        QCOMPARE(g.text(1, 3), QString());
        QCOMPARE(g.text(2, 3), QStringLiteral("z"));
        QCOMPARE(g.text(3, 1), QStringLiteral("keep"));
        // getRange returns one inner vector per row and one string per column from the start to
        // the end given, hidden columns included: here 3 rows of 5.
        const GridArray a = g.getRange(1, 1, g.lastRow(), g.maxCol());
        QCOMPARE(a.size(), size_t(3));
        QCOMPARE(a[0].size(), size_t(5));
        QCOMPARE(a[0][3], QStringLiteral("hidden")); // a hidden column stays readable
        QCOMPARE(a[1][0], QStringLiteral("y"));
        GridArray ragged = {{QStringLiteral("p")}, {QStringLiteral("q"), QStringLiteral("r")}};
        // Each inner vector is written from column 2 onward for as long as it runs. "p" fills only
        // (5,2), so (5,3) stays empty, while "q" and "r" fill (6,2) and (6,3).
        g.setRange(5, 2, ragged);
        QCOMPARE(g.text(6, 3), QStringLiteral("r"));
        QCOMPARE(g.text(5, 3), QString());
        QCOMPARE(g.findCol(QStringLiteral("單位")), 3);
        // findCol returns 0 when no column has that heading.
        QCOMPARE(g.findCol(QStringLiteral("無")), 0);
        QCOMPARE(g.colHeading(5), QStringLiteral("備註"));
    }

    void sizesAndHeights()
    {
        SpreadGrid g;
        setupLines(g);
        QCOMPARE(g.maxRow(), SpreadGrid::kMaxRows);
        // With one argument the height applies to every row, row 16000 included; the two-argument
        // form sets a single row.
        g.setRowHeightTwips(400);
        QCOMPARE(g.rowHeightTwips(1), 400);
        QCOMPARE(g.rowHeightTwips(16000), 400);
        g.setRowHeightTwips(2, 500);
        QCOMPARE(g.rowHeightTwips(2), 500);
        // colWidth gives back about the width passed to defineCol, 14 for column 1.
        QVERIFY(g.colWidth(1) > 13.9 && g.colWidth(1) < 14.1);
        QVERIFY(g.isColHidden(4));
        QVERIFY(!g.isColHidden(5));

        g.setText(4, 1, QStringLiteral("d"));
        g.setMaxRow(4);
        QCOMPARE(g.maxRow(), 4);
        QCOMPARE(g.text(4, 1), QStringLiteral("d"));
        // Shrinking maxRow to 3 drops row 4's "d", so no used rows remain.
        g.setMaxRow(3); // the row beyond goes
        QCOMPARE(g.lastRow(), 0);
        // Positions past the grid are clamped to its last row and column, (3,5).
        g.setActiveCell(9, 9);
        QCOMPARE(g.row(), 3);
        QCOMPARE(g.col(), 5);
        g.setMaxRow(100);
        QCOMPARE(g.maxRow(), 100);
    }

    void largeGridStaysFast()
    {
        SpreadGrid g;
        setupLines(g);
        g.resize(600, 400);
        g.show();
        // 16384 rows with text near the end exercise deleting, clearing and scrolling at full
        // size.
        g.setMaxRow(16384);
        g.setRowHeightTwips(400);
        for (int r = 1; r <= 300; ++r)
            g.setText(r, 1, QString::number(r));
        g.setText(16350, 1, QStringLiteral("end"));
        g.setActiveCell(16350, 1);
        QCOMPARE(g.lastRow(), 16350);
        g.deleteRow(1);
        // Deleting row 1 shifts every used row up one, so 16350 becomes 16349 and row 2's "2"
        // becomes row 1.
        QCOMPARE(g.text(16349, 1), QStringLiteral("end"));
        QCOMPARE(g.text(1, 1), QStringLiteral("2"));
        g.clearAll();
        QCOMPARE(g.lastRow(), 0);
        QCoreApplication::processEvents();
        // topRow and leftCol read back where the view was scrolled to, one-based.
        g.setTopRow(200);
        QCOMPARE(g.topRow(), 200);
        g.setTopRow(1);
        QCOMPARE(g.topRow(), 1);
        QCOMPARE(g.leftCol(), 1);
    }

    void dropDownPickedFromKeyboard()
    {
        SpreadGrid g;
        g.setObjectName(QStringLiteral("fml明細"));
        setupLines(g);
        showAndFocus(&g, &g);
        // findDropDown returns 0 while no drop-down exists for the name; createDropDown returns a
        // nonzero id, and dropDown gives null for an id that was never created.
        QCOMPARE(g.findDropDown(QStringLiteral("fml明細")), 0);
        const int id = g.createDropDown(QStringLiteral("fml明細"));
        QVERIFY(id != 0);
        QCOMPARE(g.findDropDown(QStringLiteral("fml明細")), id);
        platform::GridDropDown* d = g.dropDown(id);
        QVERIFY(d);
        QVERIFY(!g.dropDown(id + 7));
        for (const char* s : {"", "個", "箱", "個"})
            d->addItem(QString::fromUtf8(s));
        QCOMPARE(d->count(), 4);
        // Of the four items, with an empty one at index 0, two are "個", and findText returns the
        // later index, 3. Removing index 3 leaves three items, with "箱" at index 2.
        QCOMPARE(d->findText(QStringLiteral("個")), 3); // the last one that matches
        d->removeItem(3);
        QCOMPARE(d->itemText(2), QStringLiteral("箱"));

        g.setActiveCell(1, 3);
        d->placeAt(1, 3, 4, d->count() + 1);
        d->setSelectedIndex(1);
        d->setShown(true);
        QVERIFY(d->isShown());
        QVERIFY(d->isVisible());
        // The shown drop-down does not reach past the right edge of column 3, model index (0, 2),
        // by more than one pixel.
        QVERIFY(d->geometry().right() <= g.visualRect(g.model()->index(0, 2)).right() + 1);

        QSignalSpy picked(&g, &SpreadGrid::dropDownPicked);
        // Alt+Down opens the list at the selected index, 1. Down moves to 2, and Return picks it,
        // emits dropDownPicked with the drop-down's id and closes the list.
        QTest::keyClick(&g, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(d->isListOpen());
        QCOMPARE(d->listWidget()->currentRow(), 1);
        QTest::keyClick(d->listWidget(), Qt::Key_Down);
        QTest::keyClick(d->listWidget(), Qt::Key_Return);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().at(0).toInt(), id);
        QCOMPARE(d->selectedIndex(), 2);
        QVERIFY(!d->isListOpen());

        d->setShown(false);
        QVERIFY(!d->isVisible());
        d->clear();
        QCOMPARE(d->count(), 0);
        // Clearing removes every item and leaves no selection, -1.
        QCOMPARE(d->selectedIndex(), -1);
    }

    // A preedit string alone opens no edit. The committed string "紙箱" is fed through keyPress one
    // character at a time, hence two calls, and opens the edit with both characters.
    void inputMethodTextGoesThroughKeys()
    {
        SpreadGrid g;
        setupLines(g);
        showAndFocus(&g, &g);
        int presses = 0;
        connect(&g, &SpreadGrid::keyPress, &g, [&](int& code) {
            ++presses;
            if (g.row() == 3)
                code = 0; // a row that may not be typed into
        });
        QInputMethodEvent composing(QStringLiteral("ㄓ"), {});
        QApplication::sendEvent(&g, &composing);
        QVERIFY(!g.isEditing()); // a composition alone starts no edit
        QInputMethodEvent done;
        done.setCommitString(QStringLiteral("紙箱"));
        QApplication::sendEvent(&g, &done);
        QVERIFY(g.isEditing());
        QCOMPARE(presses, 2);
        QCOMPARE(g.activeText(), QStringLiteral("紙箱"));
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.text(1, 1), QStringLiteral("紙箱"));

        // A refused first character refuses the whole committed text: one refusal, no edit.
        g.setActiveCell(3, 1);
        presses = 0;
        // In row 3 the first character is refused, so the rest of the committed string is dropped:
        // one keyPress call and no edit.
        QApplication::sendEvent(&g, &done);
        QCOMPARE(presses, 1);
        QVERIFY(!g.isEditing());
        QCOMPARE(g.text(3, 1), QString());
    }

    void lookupPickDuringEditStands()
    {
        SpreadGrid g;
        setupLines(g);
        showAndFocus(&g, &g);
        QStringList ended;
        connect(&g, &SpreadGrid::endEdit, &g, [&](QString& text, bool&) { ended << text; });
        QString seed;
        bool chosen = true;
        // F9 looks the typed text up and places the pick, then moves on (a lookup window's work).
        connect(&g, &SpreadGrid::keyDown, &g, [&](int& code, int) {
            if (code != 120)
                return;
            code = 0;
            seed = g.activeText();
            if (!chosen)
                return;
            g.setText(g.row(), 1, QStringLiteral("印刷"));
            g.setText(g.row(), 3, QStringLiteral("張"));
            // Because the handler moves the active cell itself, the open edit is dropped without
            // endEdit, and the typed "印" never overwrites the text the handler wrote.
            g.setActiveCell(g.row(), g.col() + 1);
        });
        type(&g, QStringLiteral("印"));
        QTest::keyClick(&g, Qt::Key_F9);
        QCOMPARE(seed, QStringLiteral("印"));
        QVERIFY(!g.isEditing());
        QCOMPARE(g.text(1, 1), QStringLiteral("印刷")); // not overwritten by the typed text
        QCOMPARE(g.text(1, 3), QStringLiteral("張"));
        QCOMPARE(g.col(), 2);
        QVERIFY(ended.isEmpty());

        // Nothing chosen: the edit goes on with what was typed.
        chosen = false;
        g.setActiveCell(2, 1);
        type(&g, QStringLiteral("紙"));
        // When the handler writes nothing and does not move, swallowing F9 leaves the edit open,
        // so typing goes on and Enter commits "紙箱" through a single endEdit.
        QTest::keyClick(&g, Qt::Key_F9);
        QVERIFY(g.isEditing());
        type(&g, QStringLiteral("箱"));
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.text(2, 1), QStringLiteral("紙箱"));
        QCOMPARE(ended, QStringList{QStringLiteral("紙箱")});
    }

    void navigationKeysPassFilters()
    {
        PreviewForm f;
        setupLines(*f.grid);
        showAndFocus(&f, f.grid);
        SpreadGrid* g = f.grid;
        // A column that takes digits only, as the amount columns filter their keys.
        QList<int> seen;
        // Tab (9) and Esc (27) never reach keyPress, so a digits-only filter cannot block moving
        // or abandoning an edit; seen is checked for exactly that.
        connect(g, &SpreadGrid::keyPress, g, [&](int& code) {
            seen << code;
            if (g->col() == 2 && !(code == 8 || code == 13 || (code >= '0' && code <= '9')))
                code = 0;
        });
        g->setActiveCell(1, 2);
        type(g, QStringLiteral("5"));
        QTest::keyClick(g, Qt::Key_Escape); // abandons the edit
        QVERIFY(!g->isEditing());
        QCOMPARE(g->text(1, 2), QString());
        QTest::keyClick(g, Qt::Key_Tab); // moves on
        QCOMPARE(g->col(), 3);
        QTest::keyClick(g, Qt::Key_Backtab);
        QCOMPARE(g->col(), 2);
        QVERIFY(!seen.contains(9) && !seen.contains(27));

        // The form's preview turns Enter in the unit column into Tab: the grid still moves on.
        f.enterAsTabCol = 3;
        g->setActiveCell(1, 3);
        type(g, QStringLiteral("k"));
        // The form turns Enter into Tab in column 3. "k" is still committed, and the grid moves on
        // past the hidden column 4 to column 5.
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->text(1, 3), QStringLiteral("k"));
        QCOMPARE(g->col(), 5);
    }

    void loadKeepsEveryRecord()
    {
        SpreadGrid g;
        setupLines(g);
        g.setMaxRow(100);
        std::vector<std::vector<QVariant>> recs;
        for (int i = 1; i <= 150; ++i)
            recs.push_back({QStringLiteral("L%1").arg(i), i});
        QSignalSpy recalc(&g, &SpreadGrid::recalculated);
        // A range taller than maxRow grows the grid to fit all 150 records, 150 rows in all, and
        // the whole load fires one recalculated.
        g.setRange(1, 1, platform::Rows({"a", "b"}, recs));
        QCOMPARE(recalc.count(), 1);
        QCOMPARE(g.maxRow(), 150);
        QCOMPARE(g.lastRow(), 150);
        QCOMPARE(g.text(150, 1), QStringLiteral("L150"));
        // A single cell outside the grid is not written.
        g.setText(151, 1, QStringLiteral("x"));
        QCOMPARE(g.maxRow(), 150);
        QCOMPARE(g.text(151, 1), QString());
    }

    void readOnlyGridTakesNoTyping()
    {
        SpreadGrid g;
        setupLines(g);
        g.setText(1, 1, QStringLiteral("a"));
        // With setEditable(false), typing and Delete change nothing and open no edit, while arrow
        // keys still move the active cell.
        g.setEditable(false);
        showAndFocus(&g, &g);
        type(&g, QStringLiteral("b"));
        QTest::keyClick(&g, Qt::Key_Delete);
        QVERIFY(!g.isEditing());
        QCOMPARE(g.text(1, 1), QStringLiteral("a"));
        QTest::keyClick(&g, Qt::Key_Right);
        QCOMPARE(g.col(), 2);
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSpreadGrid)
#include "tst_spreadgrid.moc"
