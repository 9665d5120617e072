// The detail-line grid of the document forms: the grid and its side keys built from a column table,
// the handlers reached through them, deleting a line, the unit pick and the byte limit of a cell.
#include "core/frame/LineGrid.h"

#include "platform/Dialogs.h"
#include "platform/SpreadGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using platform::Rows;
using platform::SpreadGrid;

namespace {

const core::LineColumn kColumns[] = {
    {"代號", 15, 12, "", false},
    {"單位", 4, 6, "", false},
    {"數量", 10, 9, "0.00", true},
};

// Three lines whose columns match kColumns by heading; the mixed whole and fractional quantities
// show how the grid renders numbers (2.5 stays "2.5", 3 shows as "3").
Rows threeLines()
{
    return Rows({"代號", "單位", "數量"}, {{QStringLiteral("A1"), QStringLiteral("個"), 1},
                                          {QStringLiteral("A2"), QStringLiteral("箱"), 2.5},
                                          {QStringLiteral("A3"), QStringLiteral("張"), 3}});
}

} // namespace

class TestLineGrid : public QObject {
    Q_OBJECT
private slots:
    void buildsGridAndKeys()
    {
        QWidget parent;
        int deleted = 0, looked = 0;
        core::LineGridHandlers on;
        on.deleteLine = [&] { ++deleted; };
        on.lookup = [&] { ++looked; };
        // Object names join the given prefix to fixed suffixes, so one builder serves forms whose
        // keys use different prefixes ("scmd" here, "cmd" in the other tests).
        const core::LineGrid g = core::buildLineGrid(&parent, kColumns, 50, 400, QStringLiteral("scmd"), on);
        QCOMPARE(g.grid->objectName(), QStringLiteral("fml明細"));
        QCOMPARE(g.grid->maxCol(), 3);
        QCOMPARE(g.grid->colHeading(3), QStringLiteral("數量"));
        QCOMPARE(g.deleteLine->objectName(), QStringLiteral("scmd刪除"));
        QCOMPARE(g.deleteLine->text(), QStringLiteral("明細刪除"));
        QCOMPARE(g.lookupLine->objectName(), QStringLiteral("scmd輔助"));
        QCOMPARE(g.lookupLine->text(), QStringLiteral("輔助(F9)"));
        // Both keys start disabled, so each must be enabled before a click can reach its handler.
        QVERIFY(!g.deleteLine->isEnabled() && !g.lookupLine->isEnabled());
        for (QPushButton* b : {g.deleteLine, g.lookupLine}) {
            b->setEnabled(true);
            b->click();
        }
        // Each counter is exactly 1, so a click reaches only its own handler, never the other
        // key's.
        QCOMPARE(deleted, 1);
        QCOMPARE(looked, 1);
        // Columns count from 1: column 2 is the unit column with 4 bytes, and column 4, past the
        // table's three, gives 0.
        QCOMPARE(core::lineColumnBytes(kColumns, 2), 4);
        QCOMPARE(core::lineColumnBytes(kColumns, 4), 0);
    }

    void putsAndDeletesLines()
    {
        QWidget parent;
        // An empty handler set is enough when the keys are never clicked.
        const core::LineGrid g = core::buildLineGrid(&parent, kColumns, 50, 400, QStringLiteral("cmd"), {});
        // Starting at -1 shows that putLines sets the count outright; adding three lines to it
        // would give 2.
        int count = -1;
        core::putLines(count, g.grid, threeLines(), {3});
        QCOMPARE(count, 3);
        QCOMPARE(g.grid->text(2, 3), QStringLiteral("2.5"));
        QCOMPARE(g.grid->text(3, 3), QStringLiteral("3"));
        g.grid->setRow(4); // below the lines: nothing to delete
        // With three lines, row 4 lies past the last one, so nothing is removed and the call
        // returns false.
        QVERIFY(!core::deleteActiveLine(count, g.grid, g.deleteLine));
        g.grid->setRow(2);
        // Deleting row 2 moves the later line up: A3 now sits in row 2 and the count drops from 3
        // to 2.
        QVERIFY(core::deleteActiveLine(count, g.grid, g.deleteLine));
        QCOMPARE(count, 2);
        QCOMPARE(g.grid->text(2, 1), QStringLiteral("A3"));
    }

    void cutsOverLimit()
    {
        QWidget parent;
        const core::LineGrid g = core::buildLineGrid(&parent, kColumns, 50, 400, QStringLiteral("cmd"), {});
        // Messages raised while the script exists are recorded in script.messages, so their text
        // and title can be checked.
        platform::DialogScript script;
        // The limit counts bytes and each of these characters counts 2: two of them fill the limit
        // of 4 and nothing is cut; a third goes over, the cell keeps the first two and one message
        // names the limit.
        QVERIFY(!core::cutToLimit(g.grid, 1, 2, QStringLiteral("個個"), 4));
        QVERIFY(core::cutToLimit(g.grid, 1, 2, QStringLiteral("個個個"), 4));
        QCOMPARE(g.grid->text(1, 2), QStringLiteral("個個"));
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].text, QStringLiteral("最多只可輸入4個字!"));
        QCOMPARE(script.messages[0].title, QStringLiteral("訊息"));
    }

    // The end of an edit writes the cell by its column's kind: text cut to its limit, a quantity or
    // price rounded with the amount after it, an amount whole, a code found or refused, a fetched
    // text kept when nothing is found; a number over its limit is refused whole.
    void editEndsByTheColumnsRule_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("cancelled");
        // Every row starts from the line X|紙|2|10|20 and gives the column edited, the text typed,
        // the whole line expected afterwards and whether the edit is cancelled.
        QTest::newRow("code found") << 1 << "a1" << "A1|紙|2|10|20" << false;
        QTest::newRow("code not found") << 1 << "zz" << "X|紙|2|10|20" << true;
        QTest::newRow("text kept") << 2 << "卡" << "X|卡|2|10|20" << false;
        QTest::newRow("text cut") << 2 << "卡卡卡" << "X|卡卡|2|10|20" << false;
        // 1.235 rounds to 1.24 at two places; the amount becomes 1.24 × 10 = 12.4, kept whole as
        // 12.
        QTest::newRow("quantity rounded") << 3 << "1.235" << "X|紙|1.24|10|12" << false;
        // 2 × 2.25 = 4.5, and the half rounds away from zero to 5.
        QTest::newRow("price, amount half away") << 4 << "2.25" << "X|紙|2|2.25|5" << false;
        QTest::newRow("amount whole") << 5 << "7.5" << "X|紙|2|10|8" << false;
        // Seven digits are over the price column's 6 bytes, so the cell keeps 10 and the edit is
        // still not cancelled.
        QTest::newRow("number over its limit") << 4 << "1234567" << "X|紙|2|10|20" << false;
    }
    void editEndsByTheColumnsRule()
    {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, line);
        QFETCH(bool, cancelled);
        using core::LineKind;
        // The heading-only column gets the default kind, which the rows treat as plain text cut to
        // its 4 bytes.
        const core::LineColumn columns[] = {
            {.heading = "代號", .bytes = 4, .width = 6, .kind = LineKind::Code},
            {.heading = "內容", .bytes = 4, .width = 6},
            {.heading = "數量", .bytes = 6, .width = 6, .kind = LineKind::Quantity, .places = 2},
            {.heading = "單價", .bytes = 6, .width = 6, .kind = LineKind::Price, .places = 2},
            {.heading = "金額", .bytes = 6, .width = 6, .kind = LineKind::Amount},
        };
        QWidget parent;
        const core::LineGrid lines = core::buildLineGrid(&parent, columns, 50, 400, QStringLiteral("cmd"), {});
        int count = 0;
        // The editor holds count by reference; an accepted edit on row 1 makes it 1.
        core::LineEditor editor(columns, {3, 4, 5}, count);
        // Accepts only A1 in any letter case and writes the found code back itself; returning
        // false makes the editor cancel and leave the line as it was.
        editor.on.find = [&](int row, int, const QString& text) {
            if (text.toUpper() != u"A1")
                return false;
            lines.grid->setText(row, 1, QStringLiteral("A1"));
            return true;
        };
        editor.attach(lines, &parent, nullptr);
        const QStringList start{QStringLiteral("X"), QStringLiteral("紙"), QStringLiteral("2"), QStringLiteral("10"),
                                QStringLiteral("20")};
        for (int c = 1; c <= 5; ++c)
            lines.grid->setText(1, c, start[c - 1]);
        platform::DialogScript script;
        lines.grid->setActiveCell(1, col);
        QString text = typed;
        bool cancel = false;
        editor.endEdit(text, cancel);
        QStringList shown;
        for (int c = 1; c <= 5; ++c)
            shown << lines.grid->text(1, c);
        QCOMPARE(shown.join(u'|'), line);
        QCOMPARE(cancel, cancelled);
        QCOMPARE(count, cancelled ? 0 : 1); // a refused code counts no line
    }

    void totalsRow()
    {
        QWidget panel;
        QLabel *sum = nullptr, *tax = nullptr, *total = nullptr;
        // Each label is named lbl plus its caption without the trailing colon: 合計: gives lbl合計.
        delete core::buildTotalsRow(&panel, {QStringLiteral("合計:"), QStringLiteral("稅額:"), QStringLiteral("總計:")},
                                    sum, tax, total);
        QCOMPARE(sum->objectName(), QStringLiteral("lbl合計"));
        QCOMPARE(tax->objectName(), QStringLiteral("lbl稅額"));
        QCOMPARE(total->objectName(), QStringLiteral("lbl總計"));
    }
};

QTEST_MAIN(TestLineGrid)
#include "tst_line_grid.moc"
