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
        const core::LineGrid g = core::buildLineGrid(&parent, kColumns, 50, 400, QStringLiteral("scmd"), on);
        QCOMPARE(g.grid->objectName(), QStringLiteral("fml明細"));
        QCOMPARE(g.grid->maxCol(), 3);
        QCOMPARE(g.grid->colHeading(3), QStringLiteral("數量"));
        QCOMPARE(g.deleteLine->objectName(), QStringLiteral("scmd刪除"));
        QCOMPARE(g.deleteLine->text(), QStringLiteral("明細刪除"));
        QCOMPARE(g.lookupLine->objectName(), QStringLiteral("scmd輔助"));
        QCOMPARE(g.lookupLine->text(), QStringLiteral("輔助(F9)"));
        QVERIFY(!g.deleteLine->isEnabled() && !g.lookupLine->isEnabled());
        for (QPushButton* b : {g.deleteLine, g.lookupLine}) {
            b->setEnabled(true);
            b->click();
        }
        QCOMPARE(deleted, 1);
        QCOMPARE(looked, 1);
        QCOMPARE(core::lineColumnBytes(kColumns, 2), 4);
        QCOMPARE(core::lineColumnBytes(kColumns, 4), 0);
    }

    void putsAndDeletesLines()
    {
        QWidget parent;
        const core::LineGrid g = core::buildLineGrid(&parent, kColumns, 50, 400, QStringLiteral("cmd"), {});
        int count = -1;
        core::putLines(count, g.grid, threeLines(), {3});
        QCOMPARE(count, 3);
        QCOMPARE(g.grid->text(2, 3), QStringLiteral("2.5"));
        QCOMPARE(g.grid->text(3, 3), QStringLiteral("3"));
        g.grid->setRow(4); // below the lines: nothing to delete
        QVERIFY(!core::deleteActiveLine(count, g.grid, g.deleteLine));
        g.grid->setRow(2);
        QVERIFY(core::deleteActiveLine(count, g.grid, g.deleteLine));
        QCOMPARE(count, 2);
        QCOMPARE(g.grid->text(2, 1), QStringLiteral("A3"));
    }

    void cutsOverLimit()
    {
        QWidget parent;
        const core::LineGrid g = core::buildLineGrid(&parent, kColumns, 50, 400, QStringLiteral("cmd"), {});
        platform::DialogScript script;
        QVERIFY(!core::cutToLimit(g.grid, 1, 2, QStringLiteral("個個"), 4));
        QVERIFY(core::cutToLimit(g.grid, 1, 2, QStringLiteral("個個個"), 4));
        QCOMPARE(g.grid->text(1, 2), QStringLiteral("個個"));
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].text, QStringLiteral("最多只可輸入4個字!"));
        QCOMPARE(script.messages[0].title, QStringLiteral("訊息"));
    }

    void totalsRow()
    {
        QWidget panel;
        QLabel *sum = nullptr, *tax = nullptr, *total = nullptr;
        delete core::buildTotalsRow(&panel, {QStringLiteral("合計:"), QStringLiteral("稅額:"), QStringLiteral("總計:")},
                                    sum, tax, total);
        QCOMPARE(sum->objectName(), QStringLiteral("lbl合計"));
        QCOMPARE(tax->objectName(), QStringLiteral("lbl稅額"));
        QCOMPARE(total->objectName(), QStringLiteral("lbl總計"));
    }
};

QTEST_MAIN(TestLineGrid)
#include "tst_line_grid.moc"
