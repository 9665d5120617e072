// The list grid: binding query rows, the heading row, hidden columns, the one selected row, the
// empty result and the pick events.
#include "core/SharedState.h"
#include "platform/Forms.h"
#include "platform/ListGrid.h"
#include "support/TestSupport.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>

using platform::GridColours;
using platform::ListGrid;
using platform::ListRows;
using platform::Rows;

namespace {

// Builds count records of five columns: a code padded to five digits, a name, a fixed REAL 5.0, a
// Null and a key. For example, customers(3) gives C00001 to C00003 and K1 to K3. The second
// heading starts with H, and bindsHeadingAndCells reads that text back from row 0.
Rows customers(int count)
{
    std::vector<std::vector<QVariant>> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i)
        records.push_back({QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("客戶%1").arg(i),
                           5.0, QVariant(), QStringLiteral("K%1").arg(i)});
    // The names become the grid's heading row, so a grid bound to count records has count + 1
    // rows.
    return Rows({"客戶代號", "H客戶簡稱", "發票稅率", "傳真號碼", "鍵"}, std::move(records));
}

// Gathers what a widget paints.
class PaintWatcher : public QObject {
public:
    // Only a reference to the caller's region is kept, so that region must outlive the watcher;
    // the filter is active from construction on.
    PaintWatcher(QWidget* widget, QRegion& painted) : m_painted(painted) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(e)->region();
        // Returning false passes the paint on to the widget, so watching never changes what is
        // drawn.
        return false;
    }

private:
    QRegion& m_painted;
};

} // namespace

class TestListGrid : public QObject {
    Q_OBJECT
private slots:
    // Each slot makes its own grid; shared state, including the colour texts gridColours changes,
    // is reset before each one.
    void init() { ResetSharedState(); }

    void bindsHeadingAndCells()
    {
        ListGrid grid;
        grid.bind(customers(3));
        grid.setColWidth(0, 1300);
        grid.setColWidth(4, 0);
        // Three records plus the heading row give 4 rows; five names give 5 columns.
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.colCount(), 5);
        QCOMPARE(grid.text(0, 1), QStringLiteral("H客戶簡稱"));
        QCOMPARE(grid.text(2, 0), QStringLiteral("C00002"));
        // Column 2 holds 5.0, which shows without decimals.
        QCOMPARE(grid.text(2, 2), QStringLiteral("5"));  // a REAL shows as the number
        QCOMPARE(grid.text(2, 3), QString());            // Null is the empty text
        QCOMPARE(grid.text(3, 4), QStringLiteral("K3")); // a hidden column stays readable
        QVERIFY(grid.isColumnHidden(4));
        // A width of 0 is what hides column 4.
        QCOMPARE(grid.colWidth(4), 0);
        QCOMPARE(grid.colWidth(0), 1300);
        // After a bind the current row is 1, the first record, not the heading.
        QCOMPARE(grid.row(), 1);
        QVERIFY(!grid.isEmptyResult());
        // Row 9 lies past the 4 rows.
        QCOMPARE(grid.text(9, 0), QString()); // outside: empty, never a crash

        grid.setColAlignment(1, Qt::AlignRight);
        QCOMPARE(grid.colAlignment(1), Qt::Alignment(Qt::AlignRight));
        // Column 2 holds numbers, so it is right-aligned without a call; column 0 holds text and
        // stays left.
        QCOMPARE(grid.colAlignment(2), Qt::Alignment(Qt::AlignRight)); // numbers right by default
        QCOMPARE(grid.colAlignment(0), Qt::Alignment(Qt::AlignLeft));
        QVERIFY(grid.model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>()
                & Qt::AlignRight);
        // Widths survive a new bind of the same list.
        grid.bind(customers(2));
        QVERIFY(grid.isColumnHidden(4));
        // Grid row 2 of the two-record bind is the second record, so its key is K2.
        QCOMPARE(grid.text(2, 4), QStringLiteral("K2"));
    }

    void emptyResultShowsHeadingOnly()
    {
        ListGrid grid;
        grid.bind(Rows({"客戶代號", "客戶簡稱"}, {}));
        QVERIFY(grid.isEmptyResult());
        // With no records the grid still has the heading row and one blank row.
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.text(0, 0), QStringLiteral("客戶代號"));
        QCOMPARE(grid.text(1, 0), QString());
        // Row 0 is hidden and nothing is selected, yet row() still reports 1.
        QVERIFY(grid.isRowHidden(0));
        QVERIFY(!grid.selectionModel()->hasSelection());
        QCOMPARE(grid.row(), 1);
        grid.setRow(5);
        // On an empty result setRow is ignored: asking for 5 leaves row 1.
        QCOMPARE(grid.row(), 1);

        // Enter still reaches the form, which then finds nothing picked.
        grid.show();
        QSignalSpy enter(&grid, &ListGrid::enterPressed);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);

        // The next non-empty bind shows its rows again.
        grid.bind(customers(2));
        // Row 0 shows again, and two records plus the heading give 3 rows.
        QVERIFY(!grid.isRowHidden(0));
        QCOMPARE(grid.rowCount(), 3);
    }

    // customers(5) puts records in rows 1 to 5, so 0 and -3 clamp up to 1 and 9 clamps down to 5.
    void currentRowIsClamped_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("expected");
        QTest::newRow("heading row") << 0 << 1;
        QTest::newRow("negative") << -3 << 1;
        QTest::newRow("middle") << 3 << 3;
        QTest::newRow("last") << 5 << 5;
        QTest::newRow("past the end") << 9 << 5;
    }
    void currentRowIsClamped()
    {
        QFETCH(int, set);
        QFETCH(int, expected);
        ListGrid grid;
        grid.bind(customers(5));
        grid.setRow(set);
        QCOMPARE(grid.row(), expected);
        const QModelIndexList sel = grid.selectionModel()->selectedRows();
        QCOMPARE(sel.size(), 1);
        // The selection model has no heading row, so its row is the grid row minus one; grid row 3
        // is selection row 2.
        QCOMPARE(sel.first().row() + 1, expected);
    }

    // A bind with true keeps the current row, clamped to the new count: 8 stays 8 with 10 records
    // and becomes 4 with 4. A plain bind returns to row 1.
    void keepRowRestoresClamped()
    {
        ListGrid grid;
        grid.bind(customers(10));
        grid.setRow(8);
        grid.bind(customers(10), true);
        QCOMPARE(grid.row(), 8);
        grid.bind(customers(4), true);
        QCOMPARE(grid.row(), 4);
        grid.bind(customers(10));
        QCOMPARE(grid.row(), 1);
    }

    void keyboardAndMousePick()
    {
        ListGrid grid;
        grid.resize(400, 300);
        grid.bind(customers(50));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        QSignalSpy changed(&grid, &ListGrid::currentRowChanged);
        QSignalSpy enter(&grid, &ListGrid::enterPressed);
        QSignalSpy dbl(&grid, &ListGrid::rowDoubleClicked);
        QSignalSpy right(&grid, &ListGrid::rightButtonPressed);

        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.row(), 3);
        // Each Down press moves one row and emits currentRowChanged once, so two presses from 1
        // reach 3.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.last().at(0).toInt(), 3);
        // Ctrl+End goes to the last record, row 50.
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid.row(), 50);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(grid.text(grid.row(), 4), QStringLiteral("K50"));

        grid.setRow(1);
        // Model row 1 is grid row 2, because the model has no heading row.
        const QRect second = grid.visualRect(grid.model()->index(1, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
        QCOMPARE(grid.row(), 2);
        // The second ctrl-click on the same row would toggle it off in a plain multi-selection
        // view; here the one row stays selected.
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1); // a ctrl-click never deselects

        const QRect third = grid.visualRect(grid.model()->index(2, 1));
        // A double click on model row 2 selects grid row 3 and emits rowDoubleClicked once.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(grid.row(), 3);

        const QRect fourth = grid.visualRect(grid.model()->index(3, 0));
        // Only a press is sent: rightButtonPressed fires on the press and also moves the current
        // row to 4.
        QTest::mousePress(grid.viewport(), Qt::RightButton, {}, fourth.center());
        QCOMPARE(right.count(), 1);
        QCOMPARE(grid.row(), 4);
    }

    // Rows read straight from the engine show as the same rows read as a snapshot would.
    void readsQueryRowsCompactly()
    {
        testing::TempDatabase db;
        db.exec(QStringLiteral("CREATE TABLE t (code TEXT, n INTEGER, r REAL, m NUMERIC, b BLOB)"));
        const QString insert = QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)");
        db.exec(insert, {"A1", 7, 1200.5, QVariant(), QByteArray("xy")});
        db.exec(insert, {" 甲 ", QVariant(), 5.0, 3, QVariant()});
        db.exec(insert, {"O'Brien", -2, 0.1, "12.50", QByteArray()});
        db.exec(insert, {"zz", 1, 2.0, 3, QVariant()});
        db.exec(insert, {"é中𠀀ü", 2, 1e-7, QVariant(), QVariant()}); // two, three and four bytes a character
        // The first parameter drops 'zz', and the Null second parameter makes ? IS NULL true, so
        // four of the five rows remain, in rowid order.
        const QString sql = QStringLiteral("SELECT code, n, r, m AS \"總計\", b FROM t WHERE code <> ? AND ? IS NULL"
                                           " ORDER BY rowid");
        const QVariantList params{QStringLiteral("zz"), QVariant()};
        platform::Connection c;
        // One set is read straight from the engine and the other is built from c.select's
        // snapshot; the loops below require both to agree cell by cell in text and in number kind.
        const ListRows fast = ListRows::select(c, sql, params);
        const ListRows snapshot(c.select(sql, params));
        QCOMPARE(fast.names(), (QStringList{"code", "n", "r", "總計", "b"}));
        QCOMPARE(fast.names(), snapshot.names());
        QCOMPARE(fast.recordCount(), 4);
        QCOMPARE(snapshot.recordCount(), 4);
        for (int f = 0; f < fast.fieldCount(); ++f) {
            for (int r = 0; r < fast.recordCount(); ++r) {
                QCOMPARE(fast.text(f, r), snapshot.text(f, r));
                QCOMPARE(fast.isNumber(f, r), snapshot.isNumber(f, r));
            }
        }
        // ListRows.text takes the field first and then the record, the other way round from
        // grid.text(row, col).
        QCOMPARE(fast.text(2, 0), QStringLiteral("1200.5"));
        QCOMPARE(fast.text(0, 1), QStringLiteral(" 甲 ")); // as stored
        QCOMPARE(fast.text(1, 1), QString());              // Null: the empty text
        QVERIFY(!fast.isNumber(1, 1));
        QCOMPARE(fast.text(2, 1), QStringLiteral("5"));
        // The NUMERIC column turns the inserted text 12.50 into a number, which shows as 12.5.
        QCOMPARE(fast.text(3, 2), QStringLiteral("12.5"));
        QCOMPARE(fast.text(4, 0), QStringLiteral("xy"));
        QCOMPARE(fast.text(0, 3), QStringLiteral("é中𠀀ü"));
        QVERIFY(!fast.isNumber(0, 0) && fast.isNumber(1, 0) && fast.isNumber(2, 2));
        // Field 9 is out of range and gives the empty text.
        QCOMPARE(fast.text(9, 0), QString());

        ListGrid grid;
        grid.bind(fast);
        // Four records plus the heading give 5 grid rows; grid row 3 is the third record.
        QCOMPARE(grid.rowCount(), 5);
        QCOMPARE(grid.text(3, 0), QStringLiteral("O'Brien"));
        QCOMPARE(grid.colAlignment(1), Qt::Alignment(Qt::AlignRight));
        // LIMIT 0 returns no records but keeps the column names, so the alias still heads column
        // 3.
        grid.bind(ListRows::select(c, sql + QStringLiteral(" LIMIT 0"), params));
        QVERIFY(grid.isEmptyResult());
        QCOMPARE(grid.text(0, 3), QStringLiteral("總計"));

        // A failing statement reports the engine's own description.
        try {
            // The table does not exist, so select throws DbError, and the test requires the
            // engine's own "no such table" wording in it.
            ListRows::select(c, QStringLiteral("SELECT * FROM 不存在"));
            QFAIL("no error");
        } catch (const platform::DbError& e) {
            QVERIFY2(e.description().contains(QStringLiteral("no such table")), qPrintable(e.description()));
        }
    }

    void thousandsOfRowsBindAtOnce()
    {
        ListGrid grid;
        grid.resize(400, 300);
        grid.show();
        Rows rows = customers(20000);
        grid.bind(rows);
        grid.setRow(19999);
        QCoreApplication::processEvents();
        // 20000 records plus the heading give 20001 rows; row 19999 holds the code padded to
        // C19999.
        QCOMPARE(grid.rowCount(), 20001);
        QCOMPARE(grid.text(19999, 0), QStringLiteral("C19999"));
    }

    // Binding the rows the list already shows repaints none of them (the view refreshes the current
    // cell as it makes sure it is in sight) and keeps the scroll position; other rows, even
    // differing in one cell, are shown.
    void theSameRowsAreNotPaintedAgain()
    {
        ListGrid grid;
        grid.resize(300, 120);
        grid.bind(customers(30));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setRow(20);
        // The short wait lets the view scroll row 20 into sight before the scroll value is
        // recorded.
        QTest::qWait(20);
        const int scrolled = grid.verticalScrollBar()->value();
        QRegion painted;
        // The watcher is attached only now, so only paints caused by the rebinds are counted.
        PaintWatcher watcher(grid.viewport(), painted);
        grid.bind(customers(30), true);
        QCoreApplication::processEvents();
        // The rebind of equal rows may repaint at most one row's height, the current cell.
        QVERIFY(painted.boundingRect().height() <= grid.rowHeight(19));
        QCOMPARE(grid.row(), 20);
        QCOMPARE(grid.verticalScrollBar()->value(), scrolled);
        const Rows same = customers(30);
        std::vector<std::vector<QVariant>> records;
        for (int r = 0; r < same.recordCount(); ++r)
            records.push_back(same.record(r));
        // Record 29 is grid row 30; changing one name there makes the whole viewport repaint.
        records[29][1] = QStringLiteral("客戶0");
        const Rows other(same.names(), std::move(records));
        grid.bind(other, true);
        QCoreApplication::processEvents();
        QCOMPARE(painted.boundingRect(), grid.viewport()->rect());
        QCOMPARE(grid.text(30, 1), QStringLiteral("客戶0"));
        // ListRows equality tells two rows from three apart and treats two separate builds of
        // equal records as equal.
        QVERIFY(!(ListRows(customers(2)) == ListRows(customers(3))));
        QVERIFY(ListRows(customers(3)) == ListRows(customers(3)));
    }

    void gridColours()
    {
        ListGrid grid;
        grid.bind(customers(2));
        QVERIFY(!grid.styleSheet().contains(QStringLiteral("gridline-color"))); // no colours set: the palette's
        grid.applyGridColors(SharedGridColours()); // the shared texts, their starting values
        // The second shared colour text is read as a number in BGR byte order and becomes the cell
        // background.
        const QColor cells = platform::colorFromBgr(QString::fromLatin1(kGridColorTexts[1]).toUInt());
        QCOMPARE(grid.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), cells);
        GridColor2 = QStringLiteral("255"); // red in the low byte
        // Once colours are applied, the grid's style sheet gains a gridline colour.
        grid.applyGridColors(SharedGridColours());
        QCOMPARE(grid.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
        QVERIFY(grid.styleSheet().contains(QStringLiteral("gridline-color")));
        GridColor2.clear();

        // The default colours, set once at start-up, are those a list takes without its own.
        const GridColours blue = GridColours::fromTexts({"1", "16711680", "3", "4", "5", "6", "7"});
        // 16711680 is 0xFF0000; in BGR order the high byte is blue, so a grid with no colours of
        // its own shows cells as QColor(0, 0, 255).
        ListGrid::setDefaultColours(blue);
        ListGrid other;
        other.bind(customers(1));
        other.applyGridColors();
        QCOMPARE(other.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 255));
        // An empty GridColours is put back as the default before the slot ends.
        ListGrid::setDefaultColours(GridColours());

        grid.setHighlightAlways(false);
        QVERIFY(!grid.highlightAlways());
        grid.setTag(QStringLiteral("3"));
        QCOMPARE(grid.tag(), QStringLiteral("3"));
    }
};

// The grid is shown as a widget, so the test needs the full application object that QTEST_MAIN
// creates.
QTEST_MAIN(TestListGrid)
#include "tst_listgrid.moc"
