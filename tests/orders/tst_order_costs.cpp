// The order costs: lines taxed one by one at their vendor's rate, cells typed and normalised, the
// line dates checked, a save that finds its order gone or changed elsewhere; the half-sheet work
// rows in blocks of 13; the cost analysis, the cost summary and the itemised sales as printed; the
// order form's 成本 button; the upgrade that brings the work table and the views.
#include "OrderTesting.h"

#include "core/SharedState.h"
#include "orders/CostAnalysisForms.h"
#include "orders/CostReports.h"
#include "orders/OrderCostForm.h"
#include "platform/Clock.h"
#include "platform/Schema.h"
#include "platform/report/PageModel.h"

#include <QAction>
#include <QCryptographicHash>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <sqlite3.h>

using namespace platform;
using namespace testing;
using namespace ordertesting;
using orders::OrderCostForm;

namespace {

void addVendor(TempDatabase& db, const QString& code, const QString& name, const QString& rate)
{
    insertRow(db, QStringLiteral("廠商資料"),
              {{QStringLiteral("廠商代號"), code}, {QStringLiteral("廠商簡稱"), name}, {QStringLiteral("發票稅率"), rate}});
}

// Cost lines "vendor|amount" (or "vendor|amount|date") of an order.
void addCosts(TempDatabase& db, const QString& no, const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cell = lines[i].split(u'|');
        db.exec(QStringLiteral("INSERT INTO 訂單成本 (製作項目, 廠商代號, 廠商簡稱, 數量, 單價, 小計, 付款日期, 訂單單號, 序) "
                               "VALUES (?, ?, (SELECT 廠商簡稱 FROM 廠商資料 WHERE 廠商代號 = ?), 1, ?, ?, ?, ?, ?)"),
                {QStringLiteral("項%1").arg(i + 1), cell.value(0), cell.value(0), cell.value(1), cell.value(1), cell.value(2),
                 no, i + 1});
    }
}

// Orders 099030001 on of 0990301 with three item lines each ("0001-1", "0001-2" ...) and one cost
// line, put in by the engine itself (thousands of them).
void addThreeLineOrders(TempDatabase& db, int count)
{
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO 訂單作業 (訂單單號, 訂單日期, 客戶代號, 已收款, 已收金額) "
                           "SELECT printf('09903%04d', i), '0990301', 'C1', '0', 0 FROM n"),
            {count});
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
                           "INSERT INTO 明細作業 (品名, 訂單單號, 序) "
                           "SELECT substr(o.訂單單號, 6) || '-' || n.i, o.訂單單號, n.i FROM 訂單作業 o, n"));
    db.exec(QStringLiteral("INSERT INTO 訂單成本 (製作項目, 數量, 單價, 小計, 訂單單號, 序) "
                           "SELECT '項1', 1, 1, 1, 訂單單號, 1 FROM 訂單作業"));
}

// The cost analysis reads the orders' item lines ahead on a thread of its own, with a connection
// of its own: while a watch lives, every connection opened off the test's thread is watched.
//  - HeldUntilStopped: the statement reading the item lines, once it runs, waits until the read
//    is to stop (a statement of its connection is interrupted then; after 20000 tries of at least
//    a millisecond it goes on regardless), and the lines it gives are counted;
//  - HeldUntilReleased: the same, but it waits until release() (held meanwhile);
//  - Refused: the item lines cannot be read (the read fails).
class ReadAheadWatch {
public:
    enum Mode { HeldUntilStopped, HeldUntilReleased, Refused };
    explicit ReadAheadWatch(Mode mode) : m_mode(mode), m_thread(std::this_thread::get_id())
    {
        s_current = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch));
    }
    ~ReadAheadWatch()
    {
        release();
        orders::waitForReadsAhead();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(watch));
        s_current = nullptr;
    }
    ReadAheadWatch(const ReadAheadWatch&) = delete;
    ReadAheadWatch& operator=(const ReadAheadWatch&) = delete;

    void release() { m_released = true; }

    std::atomic<bool> began{false};   // a watched connection was opened (the read ahead began)
    std::atomic<bool> held{false};    // the read is held at its start
    std::atomic<int> lines{0};        // item lines the read gave
    std::atomic<int> refusals{0};     // reads of the item lines refused

private:
    static bool readsItemLines(sqlite3_stmt* statement)
    {
        const char* sql = sqlite3_sql(statement);
        return sql && std::strstr(sql, "明細作業");
    }
    static int watch(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        ReadAheadWatch* w = s_current;
        if (!w || std::this_thread::get_id() == w->m_thread)
            return SQLITE_OK;
        w->began = true;
        if (w->m_mode == Refused)
            sqlite3_set_authorizer(
                db,
                [](void* arg, int action, const char* table, const char*, const char*, const char*) {
                    if (action != SQLITE_READ || !table || std::strcmp(table, "明細作業") != 0)
                        return SQLITE_OK;
                    ++static_cast<ReadAheadWatch*>(arg)->refusals;
                    return SQLITE_DENY;
                },
                w);
        else
            sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, traced, w);
        return SQLITE_OK;
    }
    static int traced(unsigned type, void* arg, void* statement, void*)
    {
        auto* w = static_cast<ReadAheadWatch*>(arg);
        auto* s = static_cast<sqlite3_stmt*>(statement);
        if (!readsItemLines(s))
            return 0;
        if (type == SQLITE_TRACE_ROW) {
            ++w->lines;
            return 0;
        }
        if (w->m_mode == HeldUntilReleased) {
            w->held = true;
            for (int i = 0; i < 20000 && !w->m_released; ++i)
                sqlite3_sleep(1);
            w->held = false;
            return 0;
        }
        // The read begins: it waits until a statement of its connection is stopped as it would be.
        for (int i = 0; i < 20000; ++i) {
            if (sqlite3_exec(sqlite3_db_handle(s),
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                             "SELECT count(*) FROM n",
                             nullptr, nullptr, nullptr)
                == SQLITE_INTERRUPT)
                break;
            sqlite3_sleep(1);
        }
        return 0;
    }

    inline static ReadAheadWatch* s_current = nullptr;
    Mode m_mode;
    std::atomic<bool> m_released{false};
    std::thread::id m_thread;
};

// The A4 cost analysis of every order as the preview runs it, its first page laid out and shown.
struct CostPreview {
    std::unique_ptr<Report> report;
    std::shared_ptr<PageModel> pages;
    CostPreview()
    {
        PrintDateFrom = QString();
        PrintDateTo = QStringLiteral("9999999");
        PrintRange2From = QString();
        PrintRange2To = QString(9, u'z');
        ContinuousPaper = false;
        report = orders::makeCostAnalysisReport();
        report->initialize();
        report->setData(ReportRows::open(report->query(), report->queryParameters()));
        pages = report->start();
        pages->ensurePage(0);
    }
    // The window closes: the pages not laid out are given up and the report goes.
    void close()
    {
        pages->stopLayout();
        report.reset();
    }
};

QPointer<OrderCostForm> openCosts(const QString& no, const QString& orderDate = QStringLiteral("0990301"))
{
    HandoverNo = no;
    auto* f = new OrderCostForm(orderDate);
    showAsMenuDoes(f);
    return f;
}

void closeCosts(QPointer<OrderCostForm>& f)
{
    delete f.data();
}

// Everything on the pages (places, texts, fonts, which control), as one digest.
QByteArray pagesDigest(const PageModel& pages)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int p = 0; p < pages.pageCount(); ++p) {
        for (const PageItem& i : pages.page(p).items) {
            const QString item = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13\n")
                                     .arg(p)
                                     .arg(int(i.kind))
                                     .arg(i.x)
                                     .arg(i.y)
                                     .arg(i.width)
                                     .arg(i.height)
                                     .arg(i.text, i.font.name)
                                     .arg(i.font.size)
                                     .arg(i.font.bold)
                                     .arg(int(i.align))
                                     .arg(i.control, i.section);
            hash.addData(item.toUtf8());
        }
    }
    return hash.result().toHex();
}

QString totals(QWidget* f)
{
    return child<QLabel>(f, QStringLiteral("lbl合計"))->text() + u'|' + child<QLabel>(f, QStringLiteral("lbl稅額"))->text()
           + u'|' + child<QLabel>(f, QStringLiteral("lbl總計"))->text();
}

} // namespace

class TestOrderCosts : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { resetProgram(); }

    void linesTaxedEachAtItsVendorsRate_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three of 10 at 5") << QStringList{"V5|10", "V5|10", "V5|10"} << "30|3|33";
        QTest::newRow("rates 5 and 0") << QStringList{"V5|100", "V0|100"} << "200|5|205";
        QTest::newRow("no such vendor") << QStringList{"XX|100"} << "100|0|100";
        QTest::newRow("short name as code") << QStringList{QStringLiteral("五廠|100")} << "100|5|105";
        QTest::newRow("half away from zero") << QStringList{"V5|10"} << "10|1|11";
        QTest::newRow("none") << QStringList{} << "0|0|0";
    }
    void linesTaxedEachAtItsVendorsRate()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        TempDatabase db;
        addVendor(db, QStringLiteral("V5"), QStringLiteral("五廠"), QStringLiteral("5"));
        addVendor(db, QStringLiteral("V0"), QStringLiteral("零廠"), QStringLiteral("0"));
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), {}, {{QStringLiteral("成本合計"), 7}});
        addCosts(db, QStringLiteral("099030001"), lines);
        DialogScript script;
        auto f = openCosts(QStringLiteral("099030001"));
        QCOMPARE(child<QLabel>(f, QStringLiteral("lbl合計"))->text(), QStringLiteral("7")); // as stored
        QCOMPARE(text(f, QStringLiteral("txt付款日期")), QStringLiteral("0990301"));   // the order date
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(totals(f), expected);
        QCOMPARE(column(db, QStringLiteral("SELECT 成本合計, 成本稅額, 成本總計 FROM 訂單作業")).value(0), expected);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單成本")).toInt(), lines.size());
        closeCosts(f);
    }

    void cellsTypedAreNormalisedAndDatesChecked()
    {
        TempDatabase db;
        addVendor(db, QStringLiteral("V5"), QStringLiteral("五廠"), QStringLiteral("5"));
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), {},
                 {{QStringLiteral("付款日期"), QStringLiteral("0990410")}});
        DialogScript script;
        auto f = openCosts(QStringLiteral("099030001"));
        QCOMPARE(focused(), static_cast<QWidget*>(f->grid()));
        // Row 2 cannot be started while row 1 is blank.
        f->grid()->setActiveCell(2, 1);
        type(QStringLiteral("x"));
        QCOMPARE(lastMessage(script), QStringLiteral("警告|前一列資料尚未輸入!"));
        f->grid()->setActiveCell(1, 1);
        typeCells({QStringLiteral("印刷"), QStringLiteral("v5"), QString(), QStringLiteral("12.346"), QString(),
                   QStringLiteral("10")});
        QCOMPARE(f->grid()->text(1, 2), QStringLiteral("V5"));
        QCOMPARE(f->grid()->text(1, 3), QStringLiteral("五廠"));
        QCOMPARE(f->grid()->text(1, 4), QStringLiteral("12.35"));
        QCOMPARE(f->grid()->text(1, 7), QStringLiteral("124")); // 123.5, half away from zero
        QCOMPARE(f->grid()->text(1, 8), QStringLiteral("0990410")); // the order's payment date
        typeCells({QStringLiteral("1234.5")});
        QCOMPARE(f->grid()->text(1, 7), QStringLiteral("1235"));
        QCOMPARE(totals(f), QStringLiteral("1235|62|1297"));
        typeCells({QStringLiteral("940315")});
        QCOMPARE(f->grid()->text(1, 8), QStringLiteral("0940315"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("資料儲存|資料儲存完畢!"));
        QCOMPARE(column(db, QStringLiteral("SELECT 製作項目, 廠商代號, 廠商簡稱, 數量, 單位, 單價, 小計, 付款日期, 序 FROM 訂單成本")),
                 QStringList{QStringLiteral("印刷|V5|五廠|12.35||10|1235|0940315|1")});
        QCOMPARE(column(db, QStringLiteral("SELECT 付款日期, 成本合計, 成本稅額, 成本總計 FROM 訂單作業")),
                 QStringList{QStringLiteral("0990410|1235|62|1297")});

        // An impossible line date is refused at its cell and blocks the save.
        f->grid()->setActiveCell(1, 8);
        typeCells({QStringLiteral("0941345")});
        QCOMPARE(lastMessage(script), QStringLiteral("付款日期輸入錯誤|確認日期輸入錯誤!"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("錯誤|「付款日期」日期輸入錯誤!"));
        QCOMPARE(f->grid()->row(), 1);
        QCOMPARE(f->grid()->col(), 8);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 付款日期 FROM 訂單成本")).toString(), QStringLiteral("0940315"));
        closeCosts(f);
    }

    // A number over its cell's byte limit is refused whole, never cut into another number: the
    // line keeps its values.
    void numberOverItsLimitIsRefused()
    {
        TempDatabase db;
        addVendor(db, QStringLiteral("V5"), QStringLiteral("五廠"), QStringLiteral("5"));
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"));
        DialogScript script;
        auto f = openCosts(QStringLiteral("099030001"));
        SpreadGrid* g = f->grid();
        typeCells({QStringLiteral("印刷"), QStringLiteral("v5"), QString(), QStringLiteral("3"), QString(),
                   QStringLiteral("10")});
        QCOMPARE(g->text(1, 4) + u'|' + g->text(1, 6) + u'|' + g->text(1, 7), QStringLiteral("3|10|30"));
        for (int col : {4, 6, 7}) {
            g->setActiveCell(1, col);
            typeCells({QStringLiteral("12345678901")});
            QCOMPARE(lastMessage(script), QStringLiteral("訊息|最多只可輸入10個字!"));
            QCOMPARE(g->text(1, 4) + u'|' + g->text(1, 6) + u'|' + g->text(1, 7), QStringLiteral("3|10|30"));
        }
        closeCosts(f);
    }

    void gridKeysLookupsAndLineRemoval()
    {
        TempDatabase db;
        addVendor(db, QStringLiteral("V5"), QStringLiteral("五廠"), QStringLiteral("5"));
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"));
        addCosts(db, QStringLiteral("099030001"), {QStringLiteral("V5|10|0990301"), QStringLiteral("V5|20|0990301")});
        DialogScript script;
        auto f = openCosts(QStringLiteral("099030001"));
        SpreadGrid* g = f->grid();
        // Typing goes on after the item's text; too long an item is cut at its byte limit.
        typeCells({QString(26, QChar(u'字'))});
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|最多只可輸入50個字!"));
        QCOMPARE(g->text(1, 1), QStringLiteral("項1") + QString(23, QChar(u'字')));
        // The short name takes no typing; Delete there clears the vendor.
        g->setActiveCell(1, 3);
        type(QStringLiteral("x"));
        QCOMPARE(g->text(1, 3), QStringLiteral("五廠"));
        press(f, Qt::Key_Delete);
        QCOMPARE(g->text(1, 2) + g->text(1, 3), QString());
        QCOMPARE(totals(f), QStringLiteral("30|1|31")); // the second line's tax only
        // F9: nothing in 數量; the vendor's price list from 製作項目.
        g->setActiveCell(2, 4);
        press(f, Qt::Key_F9);
        QVERIFY(script.modalsShown.isEmpty());
        QString filterKind, vendor;
        script.onModal([&](QDialog* d) {
            filterKind = FilterKind;
            vendor = LookupPartyFilter;
            d->reject();
        });
        g->setActiveCell(2, 1);
        press(f, Qt::Key_F9);
        QCOMPARE(script.modalsShown, QStringList{QStringLiteral("frm品名輔助視窗")});
        QCOMPARE(filterKind + vendor, QStringLiteral("廠商五廠"));
        QCOMPARE(FilterKind, QString());
        // 明細刪除 takes the active line out; the line below moves up.
        g->setActiveCell(1, 1);
        click(f, QStringLiteral("cmd刪除"));
        QCOMPARE(f->lineCount(), 1);
        QCOMPARE(g->text(1, 2), QStringLiteral("V5"));
        QCOMPARE(g->text(1, 7), QStringLiteral("20"));
        QCOMPARE(totals(f), QStringLiteral("20|1|21"));
        closeCosts(f);
    }

    void saveFindsItsOrderGoneOrChangedElsewhere()
    {
        TempDatabase db;
        addVendor(db, QStringLiteral("V5"), QStringLiteral("五廠"), QStringLiteral("5"));
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"));
        addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990301"));
        DialogScript script;
        auto f = openCosts(QStringLiteral("099030001"));
        typeCells({QStringLiteral("印刷"), QStringLiteral("V5"), QString(), QStringLiteral("1"), QString(),
                   QStringLiteral("10")});
        db.exec(QStringLiteral("DELETE FROM 訂單作業 WHERE 訂單單號 = '099030001'"));
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script), QStringLiteral("儲存錯誤|找不到要更新的資料錄, 此筆資料可能已被刪除!"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單成本")).toInt(), 0);
        closeCosts(f);

        f = openCosts(QStringLiteral("099030002"));
        typeCells({QStringLiteral("印刷"), QStringLiteral("V5"), QString(), QStringLiteral("1"), QString(),
                   QStringLiteral("10")});
        addCosts(db, QStringLiteral("099030002"), {QStringLiteral("V5|99")}); // saved at another workstation
        script.answer(MsgAnswer::No);
        press(f, Qt::Key_F8);
        QCOMPARE(lastMessage(script),
                 QStringLiteral("儲存錯誤|此筆資料已被其他工作站修改, 本次修改未寫入!\n是否重新讀取資料?"));
        QCOMPARE(column(db, QStringLiteral("SELECT 小計 FROM 訂單成本")), QStringList{QStringLiteral("99")});
        QCOMPARE(f->grid()->text(1, 1), QStringLiteral("印刷")); // the typed line stays
        closeCosts(f);
    }

    void printingTheOrdersCostsReadsTheSavedLines()
    {
        TempDatabase db;
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), {QStringLiteral("名片|1|10|10")},
                 {{QStringLiteral("合計"), 100}, {QStringLiteral("成本合計"), 30}});
        DialogScript script;
        auto f = openCosts(QStringLiteral("099030001"));
        click(f, QStringLiteral("成本"));
        QCOMPARE(lastMessage(script), QStringLiteral("訊息|查無任何資料!"));
        addCosts(db, QStringLiteral("099030001"), {QStringLiteral("V5|30")});
        click(f, QStringLiteral("成本"));
        QCOMPARE(script.reports.size(), 1);
        const auto& pages = script.reports[0].pages;
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt成本分析表"));
        QCOMPARE(pages->paperCode, int(PaperUser)); // 中一刀
        QCOMPARE(pages->textOf(0, QStringLiteral("txt毛利")), QStringLiteral("70"));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt序")), QStringList{QStringLiteral("1.")});
        QCOMPARE(pages->textOf(0, QStringLiteral("txt小計合計")), QStringLiteral("30"));
        closeCosts(f);
    }

    void halfSheetRowsComeInBlocksOf13_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("costs");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("lastCost");
        QTest::addColumn<int>("last");
        QTest::newRow("3 lines, 12 costs") << 3 << 12 << 2 << 13 << 13;
        QTest::newRow("3 lines, 13 costs") << 3 << 13 << 2 << 14 << 26;
        QTest::newRow("1 line, 13 costs") << 1 << 13 << 1 << 13 << 13;
        QTest::newRow("none") << 0 << 0 << 1 << 0 << 13;
    }
    void halfSheetRowsComeInBlocksOf13()
    {
        QFETCH(int, lines);
        QFETCH(int, costs);
        QFETCH(int, first);
        QFETCH(int, lastCost);
        QFETCH(int, last);
        TempDatabase db;
        QStringList lineTexts, costTexts;
        for (int i = 0; i < lines; ++i)
            lineTexts << QStringLiteral("品|1|1|1");
        for (int i = 0; i < costs; ++i)
            costTexts << QStringLiteral("V5|1");
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"), lineTexts);
        addCosts(db, QStringLiteral("099030001"), costTexts);
        addOrder(db, QStringLiteral("099040001"), QStringLiteral("0990401")); // outside the dates
        PrintDateFrom = QStringLiteral("0990301");
        PrintDateTo = QStringLiteral("0990331");
        PrintRange2From.clear();
        PrintRange2To = QString(9, u'z');
        const ReportRows rows = orders::HalfSheetCostRows();
        QCOMPARE(rows.recordCount(), last - first + 1);
        for (int r = 0; r < rows.recordCount(); ++r) {
            const int seq = rows.value(QStringLiteral("序"), r).toInt();
            QCOMPARE(seq, first + r);
            QCOMPARE(rows.text(QStringLiteral("訂單單號"), r), QStringLiteral("099030001"));
            QCOMPARE(rows.text(QStringLiteral("廠商代號"), r), seq <= lastCost ? QStringLiteral("V5") : QString());
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單成本報表")).toInt(), 0);
    }

    void costAnalysisOnHalfSheets()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 20));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"),
                 {"a|1|1|1", "b|1|1|1", "c|1|1|1", "d|1|1|1", "e|1|1|1"});
        addCosts(db, QStringLiteral("099030001"), {QStringLiteral("V5|1")});
        addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990302"));
        addCosts(db, QStringLiteral("099030002"), {QStringLiteral("V5|2")});
        addOrder(db, QStringLiteral("099030003"), QStringLiteral("0990303"));
        DialogScript script;
        auto* f = openForm<orders::CostAnalysisForm>();
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const auto& pages = script.reports[0].pages;
        QCOMPARE(script.reports[0].name, QStringLiteral("rpt成本分析表_噴墨"));
        QCOMPARE(pages->paperCode, int(PaperA4));
        // Two orders to a sheet; the third, never costed, but laid out with its blank block.
        QCOMPARE(pages->pageCount(), 2);
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt訂單單號")),
                 (QStringList{QStringLiteral("099030001"), QStringLiteral("099030002")}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt序")),
                 (QStringList{"1.", "2.", "3.", "4.", "5."}));
        // The first order's tall footer puts the second into the lower half of the sheet.
        QVERIFY(pages->itemsOf(0, QStringLiteral("txt訂單單號")).at(1)->y > pages->pageHeight / 2);
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt客戶")).value(0), QStringLiteral("C1  甲公司"));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt小計合計")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // 中一刀 reads the stored lines: orders never costed are left out.
        f->findChild<QWidget*>(QStringLiteral("sopt紙張大小1"))->setProperty("checked", true);
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 2);
        QCOMPARE(script.reports[1].name, QStringLiteral("rpt成本分析表"));
        QCOMPARE(script.reports[1].pages->pageCount(), 2);
        // An order left out between two printed ones: the next one still lists its own lines.
        addOrder(db, QStringLiteral("099030004"), QStringLiteral("0990304"), {"x|1|1|1", "y|1|1|1"});
        addCosts(db, QStringLiteral("099030004"), {QStringLiteral("V5|4")});
        db.exec(QStringLiteral("UPDATE 明細作業 SET 品名 = 規格"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 3);
        const auto& a4 = script.reports[2].pages;
        QCOMPARE(a4->pageCount(), 3);
        QCOMPARE(a4->textsOf(0, QStringLiteral("txt品名")), (QStringList{"a", "b", "c", "d", "e"}));
        QCOMPARE(a4->textsOf(1, QStringLiteral("txt品名")), QStringList());
        QCOMPARE(a4->textsOf(2, QStringLiteral("txt訂單單號")), QStringList{QStringLiteral("099030004")});
        QCOMPARE(a4->textsOf(2, QStringLiteral("txt品名")), (QStringList{"x", "y"}));
    }

    // Orders of odd and even line counts, without lines, without cost lines, of more cost lines
    // than a block, of several vendors and of a customer that is gone: every page stays exactly as
    // it was laid out from the work rows.
    void halfSheetPagesOfSeveralOrders()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 20));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        addVendor(db, QStringLiteral("V1"), QStringLiteral("印刷廠"), QStringLiteral("5"));
        addVendor(db, QStringLiteral("V2"), QStringLiteral("裝訂行"), QStringLiteral("0"));
        const QString date = QStringLiteral("0990301");
        addOrder(db, QStringLiteral("099030001"), date, {"a|1|1|1", "b|1|1|1", "c|1|1|1", "d|1|1|1", "e|1|1|1"},
                 {{QStringLiteral("合計"), 500}, {QStringLiteral("成本合計"), 380.5}});
        addCosts(db, QStringLiteral("099030001"), {"V1|100", "V2|250.5", "V1|30|0990310"});
        addOrder(db, QStringLiteral("099030002"), date, {"a|1|1|1", "b|1|1|1", "c|1|1|1", "d|1|1|1"},
                 {{QStringLiteral("客戶單號"), QStringLiteral("PO-7")}});
        QStringList many;
        for (int i = 1; i <= 13; ++i)
            many << QStringLiteral("V%1|%2").arg(i % 2 + 1).arg(i * 10);
        addCosts(db, QStringLiteral("099030002"), many);
        addOrder(db, QStringLiteral("099030003"), date);
        addCosts(db, QStringLiteral("099030003"), {"V2|7"});
        addOrder(db, QStringLiteral("099030004"), date);
        addOrder(db, QStringLiteral("099030005"), date, {"a|1|1|1", "b|1|1|1"},
                 {{QStringLiteral("客戶代號"), QStringLiteral("C9")}});
        addOrder(db, QStringLiteral("099040001"), QStringLiteral("0990401"), {"a|1|1|1"});
        addCosts(db, QStringLiteral("099040001"), {"V1|1"});
        DialogScript script;
        auto* f = openForm<orders::CostAnalysisForm>();
        typeInto(f, QStringLiteral("txt日期_末"), QStringLiteral("0990331"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports[0].pages;
        QStringList numbers;
        for (int p = 0; p < pages.pageCount(); ++p)
            numbers << pages.textsOf(p, QStringLiteral("txt訂單單號")).join(u',');
        QCOMPARE(numbers, (QStringList{"099030001,099030002", "099030002,099030003", "099030004,099030005"}));
        QCOMPARE(pages.textsOf(0, QStringLiteral("txt廠商簡稱")).mid(0, 4),
                 (QStringList{"印刷廠", "裝訂行", "印刷廠", "裝訂行"}));
        QCOMPARE(pagesDigest(pages), QByteArray("48cd9c13c3b7db5b29802454aa5d43304edbf68a573455c4e8bde9c86e17d265"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單成本報表")).toInt(), 0);
    }

    // The item lists: on A4 the first block of lines is read at once and the rest (from the order
    // cut off at the block's end on) while the pages are laid out; the half sheet reads them all
    // while it reads its rows. Every order lists its own lines, also when the read ahead fails (the
    // lines are then read a block at a time), and no message is shown.
    void itemListsAcrossTheReadBlocks_data()
    {
        QTest::addColumn<bool>("readAheadFails");
        QTest::newRow("read ahead") << false;
        QTest::newRow("read ahead fails") << true;
    }
    void itemListsAcrossTheReadBlocks()
    {
        QFETCH(bool, readAheadFails);
        TempDatabase db;
        std::optional<ReadAheadWatch> refused;
        if (readAheadFails)
            refused.emplace(ReadAheadWatch::Refused);
        addThreeLineOrders(db, 1700);
        ClockOverride clock(QDate(2010, 3, 20));
        DialogScript script;
        auto* f = openForm<orders::CostAnalysisForm>();
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const PageModel& pages = *script.reports[0].pages;
        // 1700 orders of 3 lines, two to a sheet; on A4 one to a page, the first block of lines
        // ending within order 1667.
        QCOMPARE(pages.pageCount(), 850);
        auto linesOf = [](int first, int last) {
            QStringList lines;
            for (int order = first; order <= last; ++order)
                for (int line = 1; line <= 3; ++line)
                    lines << QStringLiteral("%1-%2").arg(order, 4, 10, QLatin1Char('0')).arg(line);
            return lines;
        };
        for (const int page : {0, 832, 833, 849})
            QCOMPARE(pages.textsOf(page, QStringLiteral("txt品名")), linesOf(2 * page + 1, 2 * page + 2));
        f->findChild<QWidget*>(QStringLiteral("sopt紙張大小2"))->setProperty("checked", true);
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 2);
        const PageModel& a4 = *script.reports[1].pages;
        QCOMPARE(a4.pageCount(), 1700);
        for (const int page : {0, 1665, 1666, 1667, 1699})
            QCOMPARE(a4.textsOf(page, QStringLiteral("txt品名")), linesOf(page + 1, page + 1));
        QVERIFY(script.messages.isEmpty());
        if (readAheadFails)
            QVERIFY(refused->refusals > 0);
    }

    // The preview of a long range is closed after its first page: the report goes, and the lines
    // being read ahead for its later pages are not read to their end (the read is stopped).
    void closingThePreviewStopsTheReadAhead()
    {
        TempDatabase db;
        constexpr int kOrders = 4000;
        addThreeLineOrders(db, kOrders);
        ClockOverride clock(QDate(2010, 3, 20));
        ReadAheadWatch watch(ReadAheadWatch::HeldUntilStopped);
        {
            // As the preview runs it: the first page is laid out and shown, then the window closes.
            CostPreview preview;
            QVERIFY(preview.pages->ensurePage(0));
            QCOMPARE(preview.pages->textsOf(0, QStringLiteral("txt品名")),
                     (QStringList{QStringLiteral("0001-1"), QStringLiteral("0001-2"), QStringLiteral("0001-3")}));
            preview.close();
        }
        orders::waitForReadsAhead();
        // The read ahead began with the report there and could not end before the report went (it
        // was held, or stopped even sooner); the lines from the first block's last order on are
        // more than 3 * kOrders - 5000.
        QVERIFY(watch.began);
        QVERIFY2(watch.lines < 3 * kOrders - 5000, qPrintable(QString::number(watch.lines)));
    }

    // The preview is closed while its read ahead waits, held at its start, with another workstation
    // holding the file's exclusive lock: the close comes back with the read still held. Released,
    // the read gives no line and leaves no lock behind.
    void closingThePreviewWaitsForNoRead()
    {
        TempDatabase db;
        addThreeLineOrders(db, 2000);
        ClockOverride clock(QDate(2010, 3, 20));
        ReadAheadWatch watch(ReadAheadWatch::HeldUntilReleased);
        CostPreview preview;
        preview.report->rows().recordCount(); // every order read: the program's own reading holds no lock
        QTRY_VERIFY_WITH_TIMEOUT(watch.held, 60000);
        Connection other(db.path());
        auto* locking = static_cast<sqlite3*>(other.sqliteHandle());
        QCOMPARE(sqlite3_exec(locking, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        preview.close();
        QVERIFY(watch.held);
        watch.release();
        orders::waitForReadsAhead();
        QCOMPARE(watch.lines.load(), 0);
        QCOMPARE(sqlite3_exec(locking, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        Connection next(db.path());
        auto* writer = static_cast<sqlite3*>(next.sqliteHandle());
        sqlite3_busy_timeout(writer, 0);
        QCOMPARE(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // Orders before and after the range, by date and by number, around orders with and without
    // lines: each order of the range lists its own lines, on either paper.
    void itemListsOfARangeAmongOtherOrders()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 20));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        const struct {
            const char *no, *date;
            QStringList lines;
        } orders[] = {
            {"099020001", "0990228", {"a0|1|1|1"}}, {"099030001", "0990301", {"a1|1|1|1"}},
            {"099030002", "0990302", {"b1|1|1|1", "b2|1|1|1", "b3|1|1|1"}}, {"099030003", "0990303", {}},
            {"099030004", "0990304", {"d1|1|1|1"}}, {"099030005", "0990305", {"e1|1|1|1"}},
            {"099040001", "0990401", {"f1|1|1|1"}},
        };
        for (const auto& o : orders) {
            addOrder(db, QString::fromLatin1(o.no), QString::fromLatin1(o.date), o.lines);
            addCosts(db, QString::fromLatin1(o.no), {QStringLiteral("V5|1")});
        }
        db.exec(QStringLiteral("UPDATE 明細作業 SET 品名 = 規格"));
        DialogScript script;
        auto* f = openForm<orders::CostAnalysisForm>();
        typeInto(f, QStringLiteral("txt日期_起"), QStringLiteral("0990301"));
        typeInto(f, QStringLiteral("txt日期_末"), QStringLiteral("0990331"));
        typeInto(f, QStringLiteral("txt單號_起"), QStringLiteral("099030002"));
        typeInto(f, QStringLiteral("txt單號_末"), QStringLiteral("099030004"));
        for (const QString& paper : {QStringLiteral("sopt紙張大小0"), QStringLiteral("sopt紙張大小2")}) {
            f->findChild<QWidget*>(paper)->setProperty("checked", true);
            click(f, QStringLiteral("ssc預覽列印"));
            const PageModel& pages = *script.reports.last().pages;
            QStringList numbers, lines;
            for (int p = 0; p < pages.pageCount(); ++p) {
                numbers << pages.textsOf(p, QStringLiteral("txt訂單單號")).join(u',');
                lines << pages.textsOf(p, QStringLiteral("txt品名")).join(u',');
            }
            if (paper.endsWith(u'0')) {
                QCOMPARE(numbers, (QStringList{"099030002,099030003", "099030004"}));
                QCOMPARE(lines, (QStringList{"b1,b2,b3", "d1"}));
            } else {
                QCOMPARE(numbers, (QStringList{"099030002", "099030003", "099030004"}));
                QCOMPARE(lines, (QStringList{"b1,b2,b3", "", "d1"}));
            }
        }
        QCOMPARE(script.reports.size(), 2);
    }

    // A month's cost analysis reads that month's orders, on every paper: a year of orders before
    // it and a month after it add nothing to what the engine does. One order's print from its cost
    // form reads that order however many others there are.
    void aMonthReadsItsOwnOrders()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        for (int n = 1; n <= 3; ++n) {
            const QString no = QStringLiteral("09903000%1").arg(n);
            addOrder(db, no, QStringLiteral("099030%1").arg(n, 1, 10), {"a|1|1|1", "b|1|1|1", "c|1|1|1"});
            addCosts(db, no, {QStringLiteral("V5|1"), QStringLiteral("V5|2")});
        }
        auto addOthers = [&](const QString& first, int count, auto dateOf) {
            for (int n = 0; n < count; ++n) {
                const QString no = QStringLiteral("%1%2").arg(first).arg(n, 4, 10, QLatin1Char('0'));
                addOrder(db, no, dateOf(n), {"x|1|1|1", "y|1|1|1"});
                addCosts(db, no, {QStringLiteral("V5|3")});
            }
        };
        // An order after the month from the start: reading up to a range's end reads one entry past it.
        addOthers(QStringLiteral("09905"), 1, [](int) { return QStringLiteral("0990501"); });
        DialogScript script;
        auto* f = openForm<orders::CostAnalysisForm>();
        typeInto(f, QStringLiteral("txt日期_起"), QStringLiteral("0990301"));
        typeInto(f, QStringLiteral("txt日期_末"), QStringLiteral("0990331"));
        const QStringList papers = {QStringLiteral("sopt紙張大小0"), QStringLiteral("sopt紙張大小1"),
                                    QStringLiteral("sopt紙張大小2")};
        auto costs = openCosts(QStringLiteral("099030002"));
        auto orderSteps = [&] {
            click(costs, QStringLiteral("成本"));
            EngineSteps counted;
            click(costs, QStringLiteral("成本"));
            return counted.count();
        };
        const QList<qint64> alone = previewSteps(f, papers);
        const qint64 orderAlone = orderSteps();
        addOthers(QStringLiteral("09802"), 300, [](int n) { return dateInYear(QStringLiteral("098"), n); });
        addOthers(QStringLiteral("09904"), 30, [](int n) { return QStringLiteral("09904%1").arg(n + 1, 2, 10, QLatin1Char('0')); });
        QCOMPARE(previewSteps(f, papers), alone);
        QCOMPARE(orderSteps(), orderAlone);
        const PageModel& pages = *script.reports.last().pages;
        QCOMPARE(pages.textOf(0, QStringLiteral("txt訂單單號")), QStringLiteral("099030002"));
        closeCosts(costs);
    }

    void costSummaryListsEachOrderOnce()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 20));
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"),
                 {"a|1|1|100", "b|1|1|100", "c|1|1|100"},
                 {{QStringLiteral("合計"), 300}, {QStringLiteral("成本合計"), 120}});
        db.exec(QStringLiteral("UPDATE 明細作業 SET 品名 = '第' || 序 || '行'"));
        addOrder(db, QStringLiteral("099030002"), QStringLiteral("0990302"), {}, {{QStringLiteral("合計"), 50}});
        DialogScript script;
        auto* f = openForm<orders::CostSummaryForm>();
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const auto& pages = script.reports[0].pages;
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt訂單單號")),
                 (QStringList{QStringLiteral("099030001"), QStringLiteral("099030002")}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt品名")), QStringList{QStringLiteral("第1行")});
        // No cost prints an empty cell; the sums count every order.
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt成本合計")), QStringList{QStringLiteral("120")});
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt毛利")), (QStringList{QStringLiteral("180"), QStringLiteral("50")}));
        QCOMPARE(pages->textOf(0, QStringLiteral("sum合計")), QStringLiteral("350"));
        QCOMPARE(pages->textOf(0, QStringLiteral("sum成本合計")), QStringLiteral("120"));
        QCOMPARE(pages->textOf(0, QStringLiteral("sum毛利")), QStringLiteral("230"));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt日期_起")), QStringLiteral("99/03/01"));
    }

    void itemisedSalesSumExactly()
    {
        TempDatabase db;
        ClockOverride clock(QDate(2010, 3, 20));
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        db.exec(QStringLiteral("INSERT INTO 片語資料 (代號, 類別, 內容) VALUES ('B1', 'B-項目', '名片')"));
        // The billing lines' view as the receivables define it, where that part is not built yet.
        db.exec(QStringLiteral("CREATE VIEW IF NOT EXISTS 請款明細 AS SELECT o.訂單日期, o.客戶代號, d.規格, "
                               "CAST(d.數量 AS NUMERIC) AS 數量, CAST(d.金額 AS NUMERIC) AS 金額 "
                               "FROM 明細作業 d JOIN 訂單作業 o ON o.訂單單號 = d.訂單單號"));
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990301"),
                 {"名片|0.1|10|1", "名片|0.2|10|2", "貼紙|1|1|0", "貼紙|-1|1|0", "卡片|0|1|5"});
        DialogScript script;
        auto* f = openForm<orders::ItemisedSalesForm>();
        QCOMPARE(child<QComboBox>(f, QStringLiteral("cbo項目"))->count(), 1);
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports.size(), 1);
        const auto& pages = script.reports[0].pages;
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt規格")), (QStringList{QStringLiteral("卡片"), QStringLiteral("名片")}));
        QCOMPARE(pages->textsOf(0, QStringLiteral("txt數量")), (QStringList{QStringLiteral("0"), QStringLiteral("0.3")}));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt數量合計")), QStringLiteral("0.3"));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt金額合計")), QStringLiteral("8"));
        QCOMPARE(pages->textOf(0, QStringLiteral("txt件數")), QStringLiteral("2"));
        // The item filter.
        child<QComboBox>(f, QStringLiteral("cbo項目"))->setEditText(QStringLiteral("名"));
        click(f, QStringLiteral("ssc預覽列印"));
        QCOMPARE(script.reports[1].pages->textsOf(0, QStringLiteral("txt規格")), QStringList{QStringLiteral("名片")});
    }

    void orderFormsCostButtonOpensTheShownOrder()
    {
        TempDatabase db;
        addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990305"));
        DialogScript script;
        auto* f = openForm<orders::OrderForm>();
        f->showOrderByNumber(QStringLiteral("099030001"));
        QAction* costs = f->button(QStringLiteral("成本"));
        QVERIFY(costs->isEnabled());
        QString shown, date;
        script.onModal([&](QDialog* d) {
            shown = child<QLabel>(d, QStringLiteral("lbl訂單單號"))->text();
            date = child<QLineEdit>(d, QStringLiteral("txt付款日期"))->text();
            press(d, Qt::Key_Escape);
        });
        costs->trigger();
        QCOMPARE(shown, QStringLiteral("099030001"));
        QCOMPARE(date, QStringLiteral("0990305"));
    }

    void upgradeBringsTheCostAnalysisObjects()
    {
        TempDatabase db;
        for (const char* view : {"成本分析表", "成本分析表_噴墨", "成本分析總表"})
            db.exec(QStringLiteral("DROP VIEW %1").arg(QString::fromUtf8(view)));
        db.exec(QStringLiteral("DROP TABLE 訂單成本報表"));
        db.exec(QStringLiteral("PRAGMA user_version = 10"));
        std::vector<UpgradeStep> steps;
        for (const UpgradeStep& s : upgradeSteps())
            if (s.source.contains(QStringLiteral("03_orders")) && s.version == 11)
                steps.push_back(s);
        QCOMPARE(steps.size(), size_t(1));
        UpgradeStepsOverride only(steps);
        QVERIFY(!upgradeDatabase(db.path()).isEmpty());
        for (const char* name : {"成本分析表", "成本分析表_噴墨", "成本分析總表", "訂單成本報表"})
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {QString::fromUtf8(name)}).toInt(), 1);
    }
};

QTEST_MAIN(TestOrderCosts)
#include "tst_order_costs.moc"
