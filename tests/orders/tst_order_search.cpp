// The order form's search panel: the eight conditions as a table of cases (boxes shown, the lookup
// button, the rows found, apostrophes included), the count, and opening a listed order.
#include "OrderTesting.h"

#include "platform/Clock.h"
#include "platform/ListGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using namespace testing;
using namespace ordertesting;
using orders::OrderForm;

namespace {

void addLine(TempDatabase& db, const QString& no, int seq, const QString& item, const QString& product)
{
    // The quantity, price and amount are the same for every line, so only the item, the product,
    // the order number and the sequence tell lines apart; the last two are bound after the item
    // and product in the order of the placeholders.
    db.exec(QStringLiteral("INSERT INTO 明細作業 (規格, 品名, 數量, 單價, 金額, 訂單單號, 序) VALUES (?, ?, '1', '2', '2', ?, ?)"),
            {item, product, no, seq});
}

// Four orders around a clock of 2010-03-20 (ROC 099). Two fall in the default range
// 0990101–0990331 and are listed: 099030001 with three lines, and 099020001 of customer C2 with
// one line. 098120001 is dated 0981215 and has no lines. 099030002 names customer C9, which has no
// customer row.
void seed(TempDatabase& db)
{
    addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
    addCustomer(db, QStringLiteral("C2"), QStringLiteral("乙公司"), QStringLiteral("5"), QString());
    addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990310"), {},
             {{QStringLiteral("客戶單號"), QStringLiteral("PO-1")}, {QStringLiteral("請款年月"), QStringLiteral("09903")},
              {QStringLiteral("報價單號"), QStringLiteral("Q0990301")}});
    addLine(db, QStringLiteral("099030001"), 1, QStringLiteral("名片"), QStringLiteral("彩色名片"));
    addLine(db, QStringLiteral("099030001"), 2, QStringLiteral("海報"), QStringLiteral("it's 海報"));
    addLine(db, QStringLiteral("099030001"), 3, QStringLiteral("DM"), QStringLiteral("傳單"));
    addOrder(db, QStringLiteral("099020001"), QStringLiteral("0990215"), {},
             {{QStringLiteral("客戶代號"), QStringLiteral("C2")}, {QStringLiteral("客戶單號"), QStringLiteral("O'Neil")},
              {QStringLiteral("請款年月"), QStringLiteral("09902")}});
    addLine(db, QStringLiteral("099020001"), 1, QStringLiteral("名片"), QStringLiteral("黑白名片"));
    // With no detail lines, this order's listed row has an empty item, which is why the cases
    // expect "098120001|".
    addOrder(db, QStringLiteral("098120001"), QStringLiteral("0981215"), {}, {{QStringLiteral("請款年月"), QStringLiteral("09812")}});
    // A customer no longer on file: never listed.
    addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990311"), {QStringLiteral("X|1|1|1")},
             {{QStringLiteral("客戶代號"), QStringLiteral("C9")}});
}

// The listed rows as "number|item", in list order.
QStringList listed(OrderForm* f)
{
    // Row 0 of the grid is the header. An empty result is read from the grid's own flag, so
    // rowCount is not trusted to be 1 then.
    ListGrid* g = f->resultGrid();
    QStringList rows;
    if (g->isEmptyResult())
        return rows;
    for (int r = 1; r < g->rowCount(); ++r)
        rows << g->text(r, 10) + u'|' + g->text(r, 3);
    return rows;
}

// Lines of one order come in no set order: each order's rows sorted, the orders kept in list order.
QStringList byOrder(QStringList rows)
{
    // Walks runs of consecutive rows that share the text before the first '|'. Only rows inside a
    // run are reordered, so the order of the orders themselves stays as the grid listed them.
    for (qsizetype start = 0; start < rows.size();) {
        qsizetype end = start;
        while (end < rows.size() && rows[end].section(u'|', 0, 0) == rows[start].section(u'|', 0, 0))
            ++end;
        // QString ordering compares UTF-16 code units. ASCII therefore sorts before CJK, and 名
        // (U+540D) before 海 (U+6D77). That gives "DM", "名片", "海報", the order of list a below.
        std::sort(rows.begin() + start, rows.begin() + end);
        start = end;
    }
    return rows;
}

} // namespace

class TestOrderSearch : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void conditions_data()
    {
        QTest::addColumn<int>("condition");
        QTest::addColumn<QString>("box0");
        // Cells left null keep the form's default. An empty but non-null cell is typed, which
        // clears the box; conditions() tells the two apart with isNull.
        QTest::addColumn<QString>("box1"); // null: the default
        QTest::addColumn<QString>("box2");
        QTest::addColumn<QString>("shown"); // which of boxes 1, 2 and the lookup button show
        QTest::addColumn<QStringList>("rows");
        // A null QString, so a cell holding d leaves that box at its default.
        const QString d; // default
        const QStringList a = {QStringLiteral("099030001|DM"), QStringLiteral("099030001|名片"), QStringLiteral("099030001|海報")};
        const QString b = QStringLiteral("099020001|名片");
        // Default dates cover 0990101–0990331. Both orders inside that range are listed; 098120001
        // falls before it, and 099030002 is left out because its customer has no row.
        QTest::newRow("number, default dates") << 0 << QString() << d << d << "12-" << (a + QStringList{b});
        // "9030" also occurs in 099030002, but that order's customer is not on file, so only the
        // three lines of 099030001 come back.
        QTest::newRow("part of a number") << 0 << "9030" << d << d << "12-" << a;
        QTest::newRow("dates typed") << 0 << QString() << "0981201" << "0981231" << "12-" << QStringList{"098120001|"};
        // An end date cleared to empty matches no order, even though the start date still holds
        // its default.
        QTest::newRow("an empty end date finds nothing") << 0 << QString() << d << "" << "12-" << QStringList{};
        // The code is typed in lower case and still finds C2.
        QTest::newRow("customer code") << 1 << "c2" << d << d << "12L" << QStringList{b};
        QTest::newRow("customer name") << 2 << "乙" << d << d << "12L" << QStringList{b};
        QTest::newRow("customer's number with an apostrophe") << 3 << "O'Neil" << d << d << "---" << QStringList{b};
        // Box 1 holds only the year 098, so billing month 09812 matches by its year. The 099
        // months of the other orders are left out.
        QTest::newRow("billing month, the year alone") << 4 << "C1" << "098" << d << "1-L" << QStringList{"098120001|"};
        QTest::newRow("billing month") << 4 << QString() << "09903" << d << "1-L" << a;
        QTest::newRow("item") << 5 << "海報" << d << d << "12-" << QStringList{"099030001|海報"};
        // The apostrophe in "it's" is part of the searched text; the case expects only the line
        // whose product holds it.
        QTest::newRow("product with an apostrophe") << 6 << "it's" << d << d << "12-" << QStringList{"099030001|海報"};
        QTest::newRow("quotation") << 7 << "Q0990301" << d << d << "---" << a;
    }
    void conditions()
    {
        QFETCH(int, condition);
        QFETCH(QString, box0);
        QFETCH(QString, box1);
        QFETCH(QString, box2);
        QFETCH(QString, shown);
        QFETCH(QStringList, rows);
        TempDatabase db;
        // The clock fixes today at ROC 099/03/20, from which the default boxes below are derived.
        ClockOverride clock(QDate(2010, 3, 20));
        seed(db);
        DialogScript script;
        OrderForm* f = openForm<OrderForm>();
        // F2 switches the form to search mode; the condition choice is opened and one option
        // picked after it.
        press(f, Qt::Key_F2);
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件%1").arg(condition));
        // The billing-month condition defaults to the current month 09903. Every other condition
        // defaults to the first day of the year, 0990101.
        QCOMPARE(text(f, QStringLiteral("txt查詢內容1")), condition == 4 ? QStringLiteral("09903") : QStringLiteral("0990101"));
        if (condition != 4)
            QCOMPARE(text(f, QStringLiteral("txt查詢內容2")), QStringLiteral("0990331"));
        // Builds a three-character code, one for box 1, one for box 2 and one for the customer
        // lookup button, with '-' for hidden. For example "1-L" means box 1 and the button show
        // and box 2 is hidden.
        const QString visible = QString(child<QLineEdit>(f, QStringLiteral("txt查詢內容1"))->isHidden() ? u'-' : u'1')
                                + (child<QLineEdit>(f, QStringLiteral("txt查詢內容2"))->isHidden() ? u'-' : u'2')
                                + (child<QPushButton>(f, QStringLiteral("scmd客戶查詢"))->isHidden() ? u'-' : u'L');
        QCOMPARE(visible, shown);
        // Box 0 is skipped for both null and empty cells, unlike boxes 1 and 2, which type an
        // empty cell to clear the box.
        if (!box0.isEmpty())
            typeInto(f, QStringLiteral("txt查詢內容0"), box0);
        if (!box1.isNull())
            typeInto(f, QStringLiteral("txt查詢內容1"), box1);
        if (!box2.isNull())
            typeInto(f, QStringLiteral("txt查詢內容2"), box2);
        click(f, QStringLiteral("scmd確定"));
        // Earlier messages may exist; only a search error as the last message fails the case.
        QVERIFY(script.messages.isEmpty() || script.messages.last().title != u"開始查詢錯誤");
        // byOrder evens out the free order of lines within one order before comparing.
        QCOMPARE(byOrder(listed(f)), rows);
        // The status panel counts listed rows, that is lines, not orders: the default case shows
        // 4.
        QCOMPARE(f->statusPanel(2)->text(), QString::number(rows.size()));
        // The button that opens the highlighted order is enabled only when something is listed.
        QCOMPARE(child<QPushButton>(f, QStringLiteral("scmd看此資料"))->isEnabled(), !rows.isEmpty());
    }

    void theListOpensAnOrderAndRemembersTheSearch()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 20));
        seed(db);
        DialogScript script;
        OrderForm* f = openForm<OrderForm>();
        press(f, Qt::Key_F2);
        // Column 9 has width zero, so it is hidden; column 7 is right-aligned.
        QCOMPARE(f->resultGrid()->colWidth(9), 0);
        QCOMPARE(f->resultGrid()->colAlignment(7) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        click(f, QStringLiteral("scmd查詢條件"));
        click(f, QStringLiteral("sopt查詢條件1"));
        typeInto(f, QStringLiteral("txt查詢內容0"), QStringLiteral("C1"));
        click(f, QStringLiteral("scmd確定"));
        // Row 2 is the second data row. All three listed rows belong to 099030001, so any of them
        // opens that order.
        f->resultGrid()->setRow(2);
        click(f, QStringLiteral("scmd看此資料"));
        QCOMPARE(f->formMode(), QStringLiteral("修改"));
        QCOMPARE(text(f, QStringLiteral("txt訂單單號")), QStringLiteral("099030001"));
        QCOMPARE(f->lineCount(), 3);
        // Back in the search mode: the last search again.
        press(f, Qt::Key_F2);
        QCOMPARE(text(f, QStringLiteral("txt查詢內容0")), QStringLiteral("C1"));
        QCOMPARE(listed(f).size(), 3);
    }
};

QTEST_MAIN(TestOrderSearch)
#include "tst_order_search.moc"
