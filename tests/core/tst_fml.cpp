// The shared grid procedures: reading and writing the lines, deleting and clearing, the row guard,
// the line counter with the button states, and the unit pick list.
#include "core/Fml.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using platform::GridArray;
using platform::Rows;
using platform::SpreadGrid;

namespace {

// A grid of five columns, the fourth hidden, as the document forms set theirs up.
void setup(SpreadGrid& g)
{
    // The object name is also the key under which FmlFillDropDown registers its list, as the
    // findDropDown check in the drop-down test relies on.
    g.setObjectName(QStringLiteral("fml明細"));
    g.setMaxCol(5);
    g.defineCol(1, QStringLiteral("項目"), 12);
    g.defineCol(2, QStringLiteral("數量"), 9, QStringLiteral("0.00"), Qt::AlignRight);
    g.defineCol(3, QStringLiteral("單位"), 6);
    // Column 4 has width 0 and is hidden, yet the read, delete and arrow-position tests show it
    // still belongs to each row and takes no room on screen.
    g.defineCol(4, QStringLiteral("代號"), 0);
    g.defineCol(5, QStringLiteral("備註"), 20);
    g.setColHidden(4, true);
}

// Four phrase rows, of which three carry the unit category; row 03 pads both category and content
// with blanks, so it is listed only if both are trimmed, and row 02 is of another category and
// must never appear in the unit list.
Rows phrases()
{
    return Rows({"代號", "類別", "內容", "備註"},
                {{QStringLiteral("01"), QStringLiteral("C-單位"), QStringLiteral("個"), QVariant()},
                 {QStringLiteral("02"), QStringLiteral("B-項目"), QStringLiteral("印刷"), QVariant()},
                 {QStringLiteral("03"), QStringLiteral(" C-單位 "), QStringLiteral(" 箱 "), QVariant()},
                 {QStringLiteral("04"), QStringLiteral("C-單位"), QStringLiteral("張"), QVariant()}});
}

} // namespace

// Each slot builds its own grid through setup, so no grid state carries over from one slot to the
// next.
class TestFml : public QObject {
    Q_OBJECT
private slots:
    // FmlGetData replaces the array's contents. An empty grid still yields one row of one empty
    // string, which drops the stale "old". A grid whose last text is in row 3 yields three rows of
    // five columns, hidden column included.
    void getDataOfEmptyAndSparseGrid()
    {
        SpreadGrid g;
        setup(g);
        GridArray a = {{QStringLiteral("old")}};
        // The array starts with a stale value, so the checks below prove the call overwrites it
        // rather than appending.
        FmlGetData(&g, a);
        QCOMPARE(a.size(), size_t(1));
        QCOMPARE(a[0].size(), size_t(1));
        QCOMPARE(a[0][0], QString());

        // Only row 3 holds text, so rows 1 and 2 must still come back as blank rows; the array is
        // zero-based, so cell (3,2) lands in a[2][1].
        g.setText(3, 2, QStringLiteral("7"));
        g.setText(3, 4, QStringLiteral("K1"));
        FmlGetData(&g, a);
        QCOMPARE(a.size(), size_t(3));
        QCOMPARE(a[0].size(), size_t(5));
        QCOMPARE(a[0][1], QString());
        QCOMPARE(a[1][1], QString());
        QCOMPARE(a[2][1], QStringLiteral("7"));
        QCOMPARE(a[2][3], QStringLiteral("K1"));
    }

    // FmlPutData writes the fetched records from row 1 down, trims texts and writes null values as
    // empty cells. It must leave alone every cell the records do not reach.
    void putDataTrimsAndKeepsTheRest()
    {
        SpreadGrid g;
        setup(g);
        // A sixth column, beyond the five fields of each record, holds text that the put must not
        // touch.
        g.setMaxCol(6);
        g.setText(4, 1, QStringLiteral("keep"));
        g.setText(1, 6, QStringLiteral("keep too"));
        std::vector<std::vector<QVariant>> recs;
        for (int i = 1; i <= 3; ++i)
            recs.push_back({QStringLiteral(" 項%1 ").arg(i), i * 1.5, QVariant(), QStringLiteral("k%1").arg(i), QStringLiteral("  ")});
        QSignalSpy recalc(&g, &SpreadGrid::recalculated);
        FmlPutData(&g, Rows({"a", "b", "c", "d", "e"}, recs));
        QCOMPARE(recalc.count(), 1); // the whole block at once
        QCOMPARE(g.text(1, 1), QStringLiteral("項1"));
        // Row 2 holds 2 * 1.5 = 3.0, and the cell reads "3", not "3.00", so the column's decimal
        // format does not shape the stored text.
        QCOMPARE(g.text(2, 2), QStringLiteral("3"));
        QCOMPARE(g.text(3, 3), QString());
        QCOMPARE(g.text(3, 4), QStringLiteral("k3"));
        QCOMPARE(g.text(3, 5), QString());
        // Row 4 and column 6 lie outside the three-by-five block, so they keep their text.
        QCOMPARE(g.text(4, 1), QStringLiteral("keep"));
        QCOMPARE(g.text(1, 6), QStringLiteral("keep too"));
        FmlPutData(&g, Rows()); // nothing fetched: nothing written
        QCOMPARE(g.text(1, 1), QStringLiteral("項1"));
    }

    // An argument of 0 or -1 deletes the active row (row 2, set below), so B goes; a positive
    // argument names the row itself. In every case the rows below move up and row 4 ends blank.
    void deleteRowMovesRowsUp_data()
    {
        QTest::addColumn<int>("arg");
        QTest::addColumn<QString>("expected"); // column 1 of rows 1..4 after the delete
        QTest::newRow("active row (0)") << 0 << "A|C|D|";
        QTest::newRow("active row (-1)") << -1 << "A|C|D|";
        QTest::newRow("named row 4") << 4 << "A|B|C|";
        QTest::newRow("named row 1") << 1 << "B|C|D|";
    }
    void deleteRowMovesRowsUp()
    {
        QFETCH(int, arg);
        QFETCH(QString, expected);
        SpreadGrid g;
        setup(g);
        for (int r = 1; r <= 4; ++r) {
            // Rows 1 to 4 get A to D in column 1 and their own number in hidden column 4, so the
            // move of hidden cells can be traced.
            g.setText(r, 1, QString(QChar(u'A' + r - 1)));
            g.setText(r, 4, QString::number(r));
        }
        // Only the row of the active cell matters for arguments 0 and -1; column 3 plays no part.
        g.setActiveCell(2, 3);
        QSignalSpy recalc(&g, &SpreadGrid::recalculated);
        FmlDeleteRow(&g, arg);
        QStringList got;
        for (int r = 1; r <= 4; ++r)
            got << g.text(r, 1);
        QCOMPARE(got.join(u'|'), expected);
        // The last filled row drops from 4 to 3, whichever row is deleted.
        QCOMPARE(g.lastRow(), 3);
        // The delete triggers exactly one recalculation, not one for each row moved.
        QCOMPARE(recalc.count(), 1);
        // Hidden cells move with their row.
        QCOMPARE(g.text(3, 4), arg == 4 ? QStringLiteral("3") : QStringLiteral("4"));
    }

    // FmlClear must empty the grid and also bring both cursor and scroll position back to row 1,
    // column 1.
    void clearEmptiesAndReturnsHome()
    {
        SpreadGrid g;
        setup(g);
        // The grid is shown at a small size, so making row 150 active really scrolls it; the
        // topRow and leftCol checks then prove the scroll is reset.
        g.resize(400, 200);
        g.show();
        for (int r = 1; r <= 200; ++r)
            g.setText(r, 1, QString::number(r));
        g.setActiveCell(150, 5);
        QSignalSpy recalc(&g, &SpreadGrid::recalculated);
        FmlClear(&g);
        QCOMPARE(g.lastRow(), 0);
        QCOMPARE(g.row(), 1);
        QCOMPARE(g.col(), 1);
        QCOMPARE(g.topRow(), 1);
        QCOMPARE(g.leftCol(), 1);
        QCOMPARE(recalc.count(), 1);
        // Repainting must be switched on again once the clear is done.
        QVERIFY(g.updatesEnabled());
    }

    // The height is given in twips and applies to every row from 1 to maxRow; a second call
    // replaces the first value for all rows.
    void setRowHeight()
    {
        SpreadGrid g;
        setup(g);
        FmlSetRowHeight(400, &g);
        QCOMPARE(g.rowHeightTwips(1), 400);
        QCOMPARE(g.rowHeightTwips(g.maxRow()), 400);
        FmlSetRowHeight(500, &g);
        QCOMPARE(g.rowHeightTwips(3), 500);
    }

    // FmlPrevRowFilled is true on row 1, where no row lies above. Otherwise it is false when every
    // visible cell above is empty or only blanks. A text in the hidden column alone already counts
    // as filled.
    void prevRowFilled_data()
    {
        QTest::addColumn<int>("activeRow");
        QTest::addColumn<QString>("rowAbove"); // written into every visible column of the row above
        QTest::addColumn<bool>("hiddenOnly");
        QTest::addColumn<bool>("expected");
        QTest::newRow("row 1 of an empty grid") << 1 << QString() << false << true;
        QTest::newRow("row above blank") << 5 << QString() << false << false;
        QTest::newRow("row above spaces only") << 5 << QStringLiteral("   ") << false << false;
        QTest::newRow("row above filled") << 5 << QStringLiteral("x") << false << true;
        QTest::newRow("only a hidden cell above") << 5 << QStringLiteral("x") << true << true;
    }
    void prevRowFilled()
    {
        QFETCH(int, activeRow);
        QFETCH(QString, rowAbove);
        QFETCH(bool, hiddenOnly);
        QFETCH(bool, expected);
        SpreadGrid g;
        setup(g);
        // Row 1 has no row above, so nothing is written for it.
        if (activeRow > 1) {
            if (hiddenOnly)
                g.setText(activeRow - 1, 4, rowAbove);
            else
                for (int c : {1, 2, 3, 5})
                    g.setText(activeRow - 1, c, rowAbove);
        }
        g.setActiveCell(activeRow, 2);
        QCOMPARE(FmlPrevRowFilled(&g), expected);
        // The button starts in the opposite state, so the final check shows that
        // FmlEnableIfPrevRowFilled set it rather than left it as it was.
        QPushButton button;
        button.setEnabled(!expected);
        FmlEnableIfPrevRowFilled(&button, &g);
        QCOMPARE(button.isEnabled(), expected);
    }

    // FmlCountRow raises the counter by one only when the active row lies past it, however far: 3
    // with row 7 gives 4. Otherwise it keeps it: 3 with row 2 gives 3. The delete button is
    // enabled only when the active row is within the new count: row 7 against 4 gives disabled.
    void countRowGrowsByOne_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("activeRow");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("deleteEnabled");
        QTest::newRow("far below") << 3 << 7 << 4 << false;
        QTest::newRow("next row") << 3 << 4 << 4 << true;
        QTest::newRow("inside") << 3 << 2 << 3 << true;
        QTest::newRow("last line") << 3 << 3 << 3 << true;
        QTest::newRow("empty grid") << 0 << 1 << 1 << true;
    }
    void countRowGrowsByOne()
    {
        QFETCH(int, counter);
        QFETCH(int, activeRow);
        QFETCH(int, expected);
        QFETCH(bool, deleteEnabled);
        SpreadGrid g;
        setup(g);
        g.setActiveCell(activeRow, 1);
        int n = counter;
        FmlCountRow(n, &g);
        QCOMPARE(n, expected);
        // The same case goes through a short counter, so both integer widths must give the same
        // count.
        short s = static_cast<short>(counter);
        FmlCountRow(s, &g);
        QCOMPARE(int(s), expected);
        QPushButton del;
        FmlEnableIfInRows(n, &g, &del);
        QCOMPARE(del.isEnabled(), deleteEnabled);
    }

    void fillDropDownListsUnitOnce()
    {
        SpreadGrid g;
        setup(g);
        g.setActiveCell(1, 3);
        g.setText(1, 3, QStringLiteral(" 箱"));
        // An id of 0 means no list yet, so one is made under the grid's name and a nonzero id
        // comes back.
        const int id = FmlFillDropDown(QStringLiteral("C-單位"), &g, 0, phrases());
        QVERIFY(id != 0);
        QCOMPARE(g.findDropDown(QStringLiteral("fml明細")), id);
        platform::GridDropDown* d = g.dropDown(id);
        QStringList items;
        for (int i = 0; i < d->count(); ++i)
            items << d->itemText(i);
        // The trimmed cell text comes first, then the unit entries in table order without a second
        // copy of it. Here that is 個 from 01, 箱 from 03 skipped, and 張 from 04.
        QCOMPARE(items, (QStringList{QStringLiteral("箱"), QStringLiteral("個"), QStringLiteral("張")}));
        // Filling the list must not show it.
        QVERIFY(!d->isShown());

        // The same list is emptied and refilled for the next cell; an empty cell gives a blank first item.
        g.setActiveCell(2, 3);
        // This overload takes the cell text as its first argument. With an empty text the first
        // item is blank, and all three units follow trimmed and in table order.
        QCOMPARE(FmlFillDropDown(QString(), QStringLiteral("C-單位"), &g, id, phrases()), id);
        items.clear();
        for (int i = 0; i < d->count(); ++i)
            items << d->itemText(i);
        QCOMPARE(items, (QStringList{QString(), QStringLiteral("個"), QStringLiteral("箱"), QStringLiteral("張")}));

        // A form that lost its id finds the grid's list again instead of making a second one.
        QCOMPARE(FmlFillDropDown(QStringLiteral("C-單位"), &g, 0, phrases()), id);
        // An empty phrase table offers the cell's own text only.
        QCOMPARE(FmlFillDropDown(QStringLiteral("C-單位"), &g, id, Rows()), id);
        // The active cell (2,3) is empty, so the only item is a blank one.
        QCOMPARE(d->count(), 1);
    }

    // The preselected index is 0 only when the cell text is the first item. An empty cell and "張 "
    // with a trailing blank select nothing (-1), even though the trimmed 張 is listed. The list is
    // shown up to row 16350 and not from row 16351.
    void showDropDownPreselects_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("selected");
        QTest::newRow("listed unit") << 2 << QStringLiteral("張") << true << 0;
        QTest::newRow("empty cell") << 2 << QString() << true << -1;
        QTest::newRow("unit with a blank") << 2 << QStringLiteral("張 ") << true << -1;
        QTest::newRow("limit row") << 16350 << QStringLiteral("個") << true << 0;
        QTest::newRow("beyond the limit") << 16351 << QStringLiteral("個") << false << -1;
    }
    void showDropDownPreselects()
    {
        QFETCH(int, row);
        QFETCH(QString, cell);
        QFETCH(bool, shown);
        QFETCH(int, selected);
        SpreadGrid g;
        setup(g);
        g.resize(500, 300);
        g.show();
        g.setActiveCell(row, 3);
        g.setText(row, 3, cell);
        const int id = FmlFillDropDown(QStringLiteral("C-單位"), &g, 0, phrases());
        platform::GridDropDown* d = g.dropDown(id);
        FmlShowDropDown(id, &g);
        QCOMPARE(d->isShown(), shown);
        QCOMPARE(d->selectedIndex(), selected);
        // A shown list is anchored at the active cell, row under test and column 3.
        if (shown) {
            QCOMPARE(d->anchorRow(), row);
            QCOMPARE(d->anchorCol(), 3);
        }
        FmlShowDropDown(id + 5, &g); // an unknown id is ignored
    }

    // With the grid wide enough to show all columns, the shown list must sit on the unit cell, and
    // a pick must be reported through the grid's signal.
    void showDropDownSpansHiddenColumns()
    {
        SpreadGrid g;
        setup(g);
        g.resize(600, 300);
        g.show();
        g.setActiveCell(1, 3);
        const int id = FmlFillDropDown(QStringLiteral("C-單位"), &g, 0, phrases());
        FmlShowDropDown(id, &g);
        platform::GridDropDown* d = g.dropDown(id);
        QVERIFY(d->isVisible());
        // The arrow sits at the right edge of the unit cell (the hidden column after it is 0 wide).
        const QRect unit = g.visualRect(g.model()->index(0, 2));
        QCOMPARE(d->geometry().right(), unit.right());
        QSignalSpy picked(&g, &SpreadGrid::dropDownPicked);
        // Cell (1,3) is empty, so the list reads blank, 個, 箱, 張, and index 2 is 箱.
        d->pick(2);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(d->itemText(d->selectedIndex()), QStringLiteral("箱"));
    }
};

// QTEST_MAIN supplies main, creates the application object the widgets need and runs every private
// slot in order.
QTEST_MAIN(TestFml)
#include "tst_fml.moc"
