// The material roster from the print panel: the code range (an upper code filled with "z" after
// its blanks are trimmed), the name and vendor fragments, the two stock conditions, the amounts as
// printed, the heading and the count.
#include "MaterialTesting.h"

#include "materials/MaterialRoster.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace platform;
using namespace mattest;
using materials::MaterialForm;

namespace {

// Gathers a control's texts from every page in page order, so a list spread over several pages
// compares as one list.
QStringList printed(const PageModel& pages, const QString& control)
{
    QStringList all;
    for (int p = 0; p < pages.pageCount(); ++p)
        all << pages.textsOf(p, control);
    return all;
}

// Every material costs 1234.5, which prints as 1,234.5. The stock and safety stock pairs are A001
// 5/10, AZZ 0/0, B001 -1/empty, and O'RING 20/3. AZZ has no vendor at all.
void fixtures(testing::TempDatabase& db)
{
    insertRow(db, QStringLiteral("公司基本資料"), {{QStringLiteral("公司名稱"), QStringLiteral("測試印刷有限公司")}});
    auto material = [&](const QString& code, const QString& name, const QString& stock, const QString& safety,
                        const QVariant& vendor, const QVariant& vendorName) {
        insertMaterial(db, code, name,
                       {{QStringLiteral("成本"), QStringLiteral("1234.5")}, {QStringLiteral("庫存"), stock},
                        {QStringLiteral("安全存量"), safety}, {QStringLiteral("廠商代號"), vendor},
                        {QStringLiteral("廠商簡稱"), vendorName}});
    };
    material(QStringLiteral("A001"), QStringLiteral("紙"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("V01"),
             QStringLiteral("大同"));
    material(QStringLiteral("AZZ"), QStringLiteral("墨"), QStringLiteral("0"), QStringLiteral("0"), QVariant(), QVariant());
    material(QStringLiteral("B001"), QStringLiteral("膠"), QStringLiteral("-1"), QString(), QStringLiteral("V02"),
             QStringLiteral("O'Brien"));
    material(QStringLiteral("O'RING"), QStringLiteral("O'RING 墊圈"), QStringLiteral("20"), QStringLiteral("3"),
             QStringLiteral("V01"), QStringLiteral("大同"));
}

} // namespace

class TestMaterialRoster : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    // A null "to" leaves the upper box as the panel fills it, 15 'z'. "a" becomes "A" padded with
    // 'z', and AZZ still falls below it because 'Z' sorts before 'z'. From "B" to "A" finds
    // nothing. Below safety picks A001 (5<10) and B001 (-1 under an empty safety stock), but not
    // AZZ at 0/0. Above zero leaves out AZZ at 0 and B001 at -1.
    void roster_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to"); // null: as entering the panel leaves it
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<bool>("positive");
        QTest::addColumn<bool>("belowSafety");
        QTest::addColumn<QStringList>("listed"); // empty: "查無任何資料!"
        // A null QString stands for "leave the upper box untouched" in the rows below.
        const QString all;
        QTest::newRow("everything") << "" << all << "" << "" << false << false << QStringList{"A001", "AZZ", "B001", "O'RING"};
        QTest::newRow("upper code A") << "" << "a" << "" << "" << false << false << QStringList{"A001", "AZZ"};
        QTest::newRow("upper code A and a blank") << "" << "A " << "" << "" << false << false << QStringList{"A001", "AZZ"};
        QTest::newRow("first code above the last") << "B" << "A" << "" << "" << false << false << QStringList{};
        QTest::newRow("from O'") << "o'" << all << "" << "" << false << false << QStringList{"O'RING"};
        QTest::newRow("name with a quote") << "" << all << "o'ring" << "" << false << false << QStringList{"O'RING"};
        QTest::newRow("vendor short name") << "" << all << "" << "o'b" << false << false << QStringList{"B001"};
        QTest::newRow("vendor code") << "" << all << "" << "v01" << false << false << QStringList{"A001", "O'RING"};
        QTest::newRow("stock above zero") << "" << all << "" << "" << true << false << QStringList{"A001", "O'RING"};
        QTest::newRow("below safety stock") << "" << all << "" << "" << false << true << QStringList{"A001", "B001"};
        QTest::newRow("both conditions") << "" << all << "" << "" << true << true << QStringList{"A001"};
    }
    void roster()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, name);
        QFETCH(QString, vendor);
        QFETCH(bool, positive);
        QFETCH(bool, belowSafety);
        QFETCH(QStringList, listed);
        testing::TempDatabase db;
        fixtures(db);
        DialogScript script;
        MaterialForm* f = openForm<MaterialForm>();
        press(f, Qt::Key_F4);
        // The single-record label shows the material the form opened on, O'RING, the last in code
        // order.
        QCOMPARE(testing::child<QLabel>(f, QStringLiteral("lbl列印單筆"))->text(), QStringLiteral("O'RING"));
        QCOMPARE(text(f, QStringLiteral("txt列印範圍0")), QString());
        QCOMPARE(text(f, QStringLiteral("txt列印範圍1")), QString(15, u'z'));
        typeInto(f, QStringLiteral("txt列印範圍0"), from);
        if (!to.isNull())
            typeInto(f, QStringLiteral("txt列印範圍1"), to);
        typeInto(f, QStringLiteral("txt列印範圍2"), name);
        typeInto(f, QStringLiteral("txt列印範圍3"), vendor);
        // The vendor box upper-cases text as it is typed.
        QCOMPARE(text(f, QStringLiteral("txt列印範圍3")), vendor.toUpper());
        testing::child<QCheckBox>(f, QStringLiteral("schk庫存"))->setChecked(positive);
        testing::child<QCheckBox>(f, QStringLiteral("schk安全存量"))->setChecked(belowSafety);
        const int before = script.messages.size();
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(f->formMode(), QStringLiteral("列印"));
        if (listed.isEmpty()) {
            QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
            QCOMPARE(script.messages.last().icon, MsgIcon::Exclamation);
            QVERIFY(script.reports.isEmpty());
            return;
        }
        // When rows are found, the preview adds no message, and exactly one report is shown.
        QCOMPARE(script.messages.size(), before);
        QCOMPARE(script.reports.size(), 1);
        const ShownReport& r = script.reports.first();
        QCOMPARE(r.name, QStringLiteral("rpt物料名冊資料表"));
        const PageModel& pages = *r.pages;
        QCOMPARE(printed(pages, QStringLiteral("txt物料代號")), listed);
        QCOMPARE(printed(pages, QStringLiteral("txt成本")), QStringList(listed.size(), QStringLiteral("1,234.5")));
        QCOMPARE(pages.textOf(0, QStringLiteral("txt公司名稱")), QStringLiteral("測試印刷有限公司"));
        QCOMPARE(pages.textOf(0, QStringLiteral("txt頁次")), QStringLiteral("1"));
        // The heading repeats the upper code trimmed, upper-cased and padded with 'z' to 15
        // characters. For example, "A " becomes "A" followed by 14 'z'; a null "to" gives 15 'z'.
        const QString upper = (to.isNull() ? QString() : to.trimmed().toUpper());
        QCOMPARE(pages.textOf(0, QStringLiteral("txt代號2")), upper + QString(15 - upper.size(), u'z'));
        // The count is printed on the last page only, so the check reads that page.
        QCOMPARE(pages.textOf(pages.pageCount() - 1, QStringLiteral("txt筆數")), QString::number(listed.size()));
    }

    // The printed stock keeps its own decimals with thousands separators; an empty one stays empty.
    void stockAsPrinted()
    {
        testing::TempDatabase db;
        fixtures(db);
        // A001's stock becomes 12345.25, printed as 12,345.25, and AZZ's becomes empty. So four
        // materials print only three stock texts.
        db.exec(QStringLiteral("UPDATE 物料資料 SET 庫存 = CASE 物料代號 WHEN 'A001' THEN '12345.25' "
                               "WHEN 'AZZ' THEN '' ELSE 庫存 END"));
        DialogScript script;
        MaterialForm* f = openForm<MaterialForm>();
        press(f, Qt::Key_F4);
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        QCOMPARE(printed(*script.reports.first().pages, QStringLiteral("txt庫存")),
                 (QStringList{"12,345.25", "-1", "20"})); // the empty one prints nothing
    }

    // The roster's statement (the print's count and its read) is prepared once, whatever its
    // patterns: none of them is one an index could serve.
    void readPreparedOnce()
    {
        testing::TempDatabase db;
        fixtures(db);
        // The print range globals are set directly, with no panel, and rosterSql reads them.
        PrintRangeFrom = QStringLiteral(""); // bound as text, never Null
        PrintRangeTo = QString(15, u'z');
        PrintDateFrom = QStringLiteral("o'ring");
        PrintDateTo = QStringLiteral("v01");
        QVariantList params;
        // rosterSql returns the statement and appends its bound values to params, which readBound
        // then runs.
        const QString sql = materials::rosterSql({}, params);
        const testing::BoundReading read = testing::readBound(sql, params);
        // Of the four fixtures, one row comes back: O'RING, the one whose name holds o'ring and
        // whose vendor is V01.
        QCOMPARE(read.rows, 1);
        QCOMPARE(read.reprepared, 0);
    }
};

QTEST_MAIN(TestMaterialRoster)
#include "tst_material_roster.moc"
