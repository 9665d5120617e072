#include "orders/CostReports.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "platform/Formats.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

using namespace platform;

namespace orders {

namespace {

const QString kKai = QStringLiteral("標楷體");
const QString kMing = QStringLiteral("新細明體");
const QString kDateMask = QStringLiteral("###/##/##");
const QString kMoney = QStringLiteral("#,##0");
const QString kItemListSql = QStringLiteral("SELECT * FROM 明細作業 WHERE 訂單單號 = ? ORDER BY 序");

// Where the two cost-analysis layouts put their items (twips).
struct CostLayout {
    bool half;
    int headerHeight, detailHeight, footerHeight;
    double labelPoints, fieldPoints;
    int line1, line1Field, rule1, line2, line2Field, itemsTop, itemsField, itemsHeight, line3, line3Field, rule2,
        headingTop, headingRule;
    int fieldLeft, numberWidth, middleLabel, middleField, middleWidth, rightLabel, rightField, dateWidth,
        customerWidth, refWidth, costWidth, marginWidth, itemsWidth;
    int detailTop, detailFieldHeight, detailRule, footerRule;
};

const CostLayout kFullPage{false, 2985, 465, 570, 12, 14, 720, 690, 1080, 1170, 1140, 1620, 1620, 360, 2070, 2070,
                           2520, 2610, 2970, 1350, 1890, 4680, 5940, 1800, 7740, 9000, 1260, 3330, 1800, 1800,
                           1800, 9450, 60, 360, 450, 540};
const CostLayout kHalfSheet{true, 2445, 345, 495, 11, 12, 675, 630, 990, 1080, 1050, 1395, 1380, 270, 1710, 1680,
                            2070, 2130, 2430, 1170, 1890, 4950, 6030, 1890, 8100, 9180, 1170, 2880, 1620, 1890,
                            1620, 9630, 30, 270, 330, 450};

struct CostColumn {
    const char* heading;
    const char* column;
    int left, width;
    TextAlign align;
};
const CostColumn kCostColumns[] = {
    {"製　　作　　項　　目", "製作項目", 90, 4410, TextAlign::Left},
    {"廠　　商", "廠商簡稱", 4545, 1710, TextAlign::Left},
    {"數   量", "數量", 6300, 1260, TextAlign::Right},
    {"單位", "單位", 7605, 540, TextAlign::Center},
    {"單   價", "單價", 8190, 1260, TextAlign::Right},
    {"成本金額", "小計", 9495, 1305, TextAlign::Right},
};

QString criterion(const QString& text);

// Whether the print is of a range of dates (else of every date: one order's print, or a range of
// numbers alone).
bool datesGiven()
{
    return !PrintDateFrom.isEmpty() || PrintDateTo < QStringLiteral("9999999");
}

// The terms on the orders' dates and numbers (four parameters: the dates', then the numbers'),
// with the prefix of the orders' table: the orders are found in the index of the range given, the
// dates' when there is one, so that a month's print reads that month however many years are kept
// (the other term is then only checked, `+` keeping the engine off its index).
QString orderRangeTerms(const QString& prefix = QString())
{
    const QString dates = prefix + QStringLiteral("訂單日期 BETWEEN ? AND ?");
    const QString numbers = prefix + QStringLiteral("訂單單號 BETWEEN ? AND ?");
    return datesGiven() ? dates + QStringLiteral(" AND +") + numbers : u'+' + dates + QStringLiteral(" AND ") + numbers;
}

// The item lines of the orders of the range (order number, 序, 品名) in number and 序 order, the
// key's index walked (never the dates'): a block of them from an order on, or all of them from an
// order on, up to the range's last (the first and the last found as orderRangeTerms finds them).
// Parameters: the dates, the first order, [the rest: the dates and the numbers again], the dates and
// the numbers, [the block: its size].
QString linesBlockSql()
{
    return QStringLiteral("SELECT o.訂單單號, d.序, d.品名 FROM 訂單作業 o LEFT JOIN 明細作業 d ON d.訂單單號 = o.訂單單號"
                          " WHERE +o.訂單日期 BETWEEN ? AND ? AND o.訂單單號 BETWEEN ? AND"
                          " (SELECT max(訂單單號) FROM 訂單作業 WHERE %1) ORDER BY o.訂單單號, d.序 LIMIT ?")
        .arg(orderRangeTerms());
}

QString restOfLinesSql()
{
    return QStringLiteral("SELECT o.訂單單號, d.序, d.品名 FROM 訂單作業 o LEFT JOIN 明細作業 d ON d.訂單單號 = o.訂單單號"
                          " WHERE +o.訂單日期 BETWEEN ? AND ? AND o.訂單單號 BETWEEN"
                          " (SELECT min(訂單單號) FROM 訂單作業 WHERE %1) AND (SELECT max(訂單單號) FROM 訂單作業 WHERE %1)"
                          " ORDER BY o.訂單單號, d.序")
        .arg(orderRangeTerms());
}

// The reads ahead whose reports are gone: each was told to stop and ends soon by itself. A read
// given up lets go of those that have ended; the program waits for the rest before it ends (their
// threads use its database driver).
struct ReadsGivenUp {
    std::mutex mutex;
    std::vector<std::future<ReportRows>> reads;
};

ReadsGivenUp& readsGivenUp()
{
    static ReadsGivenUp given;
    return given;
}

// Keeps a read whose report is gone until it has ended, without waiting for it.
void giveUp(std::future<ReportRows> read)
{
    static std::once_flag atProgramEnd;
    std::call_once(atProgramEnd, [] { qAddPostRoutine(waitForReadsAhead); });
    ReadsGivenUp& given = readsGivenUp();
    const std::lock_guard lock(given.mutex);
    std::erase_if(given.reads, [](const std::future<ReportRows>& r) {
        return r.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    given.reads.push_back(std::move(read));
}

// The item lines of the orders a cost analysis prints, read in order-number order (as the report
// runs) instead of one statement per order heading: the first block of them at once, the rest
// all together on a thread of their own (its own connection) while the report is laid out; and
// the print date, read once a run.
class CostRun {
public:
    // The report is gone (its preview closed, or it failed): a read still going ahead is told to
    // stop and left to end by itself; the report does not wait for it.
    ~CostRun()
    {
        m_stop->store(true);
        if (m_ahead.valid())
            giveUp(std::move(m_ahead));
    }

    // Reads the lines from the order on to the range's last on a thread of its own; the next run
    // takes them. The read owns everything it uses: it may outlive the report.
    void readAhead(const QString& fromOrder)
    {
        m_readingAhead = true;
        const QString from = criterion(PrintDateFrom), to = criterion(PrintDateTo), last = criterion(PrintRange2To);
        m_ahead = std::async(std::launch::async, [stop = m_stop, path = databasePath(), sql = restOfLinesSql(),
                                                  params = QVariantList{from, to, from, to, fromOrder, last, from, to,
                                                                        fromOrder, last}] {
            Connection c(path);
            c.stopWhen(stop.get());
            try {
                return ReportRows::select(c, sql, params);
            } catch (const DbError&) {
                throw;
            } catch (const std::exception& e) {
                // Whatever failed here is the read's failure, which the run taking the lines drops
                // (it reads them a block at a time instead).
                throw DbError(QString::fromLocal8Bit(e.what()));
            }
        });
    }
    // A new run: the lines are read as they are then (unless they were read ahead for it).
    void start()
    {
        m_readingAhead = m_ahead.valid();
        m_block = ReportRows();
        m_orders.clear();
        m_at = 0;
        m_today = RocTodayText();
        m_title = CompanyName + QStringLiteral("－成本分析表");
    }
    const QString& today() const { return m_today; }
    const QString& title() const { return m_title; }
    // The lines of the order (序 and 品名, by 序); nothing when they were not read together (an
    // order outside the range, or one of more lines than a block).
    std::optional<ReportRows> linesOf(const QString& orderNo)
    {
        // The orders come in the block's order: the one asked for is the last one (its heading
        // repeated on a new page) or one after it.
        if (find(orderNo))
            return lines();
        if (m_ahead.valid() && takeAhead() && find(orderNo))
            return lines();
        readFrom(orderNo);
        if (!m_readingAhead && !m_next.isEmpty())
            readAhead(m_next);
        if (find(orderNo))
            return lines();
        return std::nullopt;
    }

private:
    static constexpr int kBlock = 5000;
    struct Range {
        int first, count;
    };
    ReportRows lines() const
    {
        const Range& r = m_orders[m_at];
        return m_block.slice(r.first, r.count);
    }
    // Moves to the order among the block's from the last one found on.
    bool find(const QString& orderNo)
    {
        for (size_t i = m_at; i < m_orders.size(); ++i) {
            m_block.textInto(0, m_orders[i].first, m_number);
            if (m_number == orderNo) {
                m_at = i;
                return true;
            }
        }
        return false;
    }
    // The lines read ahead become the block; false when their read failed (the lines are then
    // read a block at a time, and a fault of the file shows there).
    bool takeAhead()
    {
        try {
            index(m_ahead.get(), false);
            return true;
        } catch (const DbError&) {
            return false;
        }
    }
    // The lines of the range's orders from this one on; the last order of a full block may be cut,
    // so it is left for what is read next.
    void readFrom(const QString& orderNo)
    {
        Connection c;
        const QString from = criterion(PrintDateFrom), to = criterion(PrintDateTo);
        index(ReportRows::select(c, linesBlockSql(), {from, to, orderNo, from, to, orderNo, criterion(PrintRange2To), kBlock}),
              true);
    }
    // Finds where each order's lines are among the block's (what was printed is not asked for
    // again), and the order to read on from (none when the block holds the range's last lines).
    void index(ReportRows block, bool limited)
    {
        m_block = std::move(block);
        m_orders.clear();
        m_at = 0;
        m_next.clear();
        const int rows = m_block.recordCount();
        const bool cut = limited && rows == kBlock;
        int first = 0;
        for (int i = 0; i < rows; ++i) {
            const bool last = i + 1 == rows;
            if (last && cut) {
                m_next = m_block.text(0, first);
                break;
            }
            if (last || !m_block.sameText(0, i, i + 1)) {
                // An order without lines has one row, without a 序.
                const bool none = i == first && m_block.value(1, i).isNull();
                m_orders.push_back({first, none ? 0 : i + 1 - first});
                first = i + 1;
            }
        }
    }
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false); // the report is gone
    std::future<ReportRows> m_ahead; // the lines read ahead, until a run takes them
    bool m_readingAhead = false; // this run's lines are read ahead (or were)
    QString m_next; // the order the block's last lines belong to, when it was cut
    ReportRows m_block; // 訂單單號, 序, 品名
    std::vector<Range> m_orders; // in the block's order
    size_t m_at = 0; // the order last found
    QString m_number; // room for an order's number read from the block
    QString m_today;
    QString m_title;
};

void buildCostAnalysis(Report& r, const CostLayout& l, const std::shared_ptr<CostRun>& run)
{
    r.setPrintWidth(10815);
    r.setDefaultFont(kMing, l.labelPoints);
    ReportGroup& g = r.addGroup();
    g.breakOn(QStringLiteral("訂單單號")).repeatHeader();
    ReportSection& h = g.header();
    h.setHeight(l.headerHeight);
    const int labelHeight = l.half ? 270 : 300;
    auto caption = [&](const QString& name, const QString& text, int left, int top) {
        h.label(name, text, left, top, 1260, labelHeight);
    };
    h.field(QStringLiteral("txt標題"), 90, 0, 10710, 540).font(kKai, 20).alignCenter();
    caption(QStringLiteral("Label1"), QStringLiteral("訂單單號："), 90, l.line1);
    h.field(QStringLiteral("txt訂單單號"), l.fieldLeft, l.line1Field, l.numberWidth, 360)
        .bind(QStringLiteral("訂單單號"))
        .fontSize(l.fieldPoints)
        .bold(l.half);
    caption(QStringLiteral("Label2"), QStringLiteral("印表日期："), l.rightLabel, l.line1);
    h.field(QStringLiteral("txt印表日期"), l.rightField, l.line1, l.half ? 1170 : 1260, labelHeight);
    h.hline(90, l.rule1, 10800, QStringLiteral("Line1"));
    caption(QStringLiteral("Label3"), l.half ? QStringLiteral("客戶簡稱：") : QStringLiteral("客戶名稱："), 90, l.line2);
    h.field(QStringLiteral("txt客戶"), l.fieldLeft, l.line2Field, l.customerWidth, 360).fontSize(l.fieldPoints);
    h.field(QStringLiteral("txt客戶代號"), l.fieldLeft, l.line2Field, 100, 100).bind(QStringLiteral("客戶代號")).hidden();
    h.field(QStringLiteral("txt客戶簡稱"), l.fieldLeft, l.line2Field, 100, 100).bind(QStringLiteral("客戶簡稱")).hidden();
    caption(QStringLiteral("Label4"), QStringLiteral("訂單日期："), l.middleLabel, l.line2);
    h.field(QStringLiteral("txt訂單日期"), l.middleField, l.line2, l.middleWidth, labelHeight)
        .bind(QStringLiteral("訂單日期"))
        .format(kDateMask);
    caption(QStringLiteral("Label5"), QStringLiteral("客戶單號："), l.rightLabel, l.line2);
    h.field(QStringLiteral("txt客戶單號"), l.rightField, l.line2, l.refWidth, labelHeight).bind(QStringLiteral("客戶單號"));
    caption(QStringLiteral("Label6"), QStringLiteral("品　　名："), 90, l.itemsTop);
    h.subReport(QStringLiteral("srpt品名"), l.fieldLeft, l.itemsField, l.itemsWidth, l.itemsHeight);
    caption(QStringLiteral("Label7"), QStringLiteral("銷售金額："), 90, l.line3);
    h.field(QStringLiteral("txt合計"), l.fieldLeft, l.line3Field, 2250, 360)
        .bind(QStringLiteral("合計"))
        .format(kMoney)
        .fontSize(l.half ? 12 : 12)
        .bold();
    caption(QStringLiteral("Label8"), QStringLiteral("成本金額："), l.middleLabel, l.line3);
    h.field(QStringLiteral("txt成本合計"), l.middleField, l.line3Field, l.costWidth, 360)
        .bind(QStringLiteral("成本合計"))
        .format(kMoney)
        .bold();
    caption(QStringLiteral("Label9"), QStringLiteral("銷貨毛利："), l.rightLabel, l.line3);
    h.field(QStringLiteral("txt毛利"), l.rightField, l.line3Field, l.marginWidth, 360)
        .bind(QStringLiteral("毛利"))
        .format(kMoney)
        .fontSize(l.half ? 12 : 14)
        .bold();
    h.hline(90, l.rule2, 10800, QStringLiteral("Line2"));
    int n = 10;
    for (const CostColumn& c : kCostColumns) {
        h.label(QStringLiteral("Label%1").arg(n++), QString::fromUtf8(c.heading), c.left, l.headingTop, c.width, labelHeight)
            .alignCenter();
        h.hline(c.left, l.headingRule, c.left + c.width);
    }
    h.onFormat = [&r, run, half = l.half, title = &r.control(QStringLiteral("txt標題")),
                  customer = &r.control(QStringLiteral("txt客戶")), printed = &r.control(QStringLiteral("txt印表日期")),
                  items = &r.control(QStringLiteral("srpt品名"))] {
        title->setText(run->title());
        customer->setText(r.text(QStringLiteral("客戶代號")) + QStringLiteral("  ") + r.text(QStringLiteral("客戶簡稱")));
        printed->setText(run->today());
        HandoverNo = r.text(QStringLiteral("訂單單號"));
        // One item list serves every order: it is handed the order's lines read together, else it
        // reads them itself.
        if (!items->subReport())
            items->setSubReport(makeItemListReport(HandoverNo, half));
        Report& list = *items->subReport();
        if (std::optional<ReportRows> lines = run->linesOf(HandoverNo))
            list.setData(std::move(*lines));
        else
            list.setQuery(kItemListSql, {HandoverNo});
    };

    ReportSection& d = r.detail();
    d.setHeight(l.detailHeight);
    for (const CostColumn& c : kCostColumns) {
        ReportControl& f = d.field(QStringLiteral("txt") + QString::fromUtf8(c.column), c.left, l.detailTop, c.width,
                                   l.detailFieldHeight)
                               .bind(QString::fromUtf8(c.column))
                               .align(c.align);
        if (QString::fromUtf8(c.column) == u"小計")
            f.format(kMoney);
    }
    d.field(QStringLiteral("txt廠商代號"), 0, 0, 100, 100).bind(QStringLiteral("廠商代號")).hidden();
    d.hline(90, l.detailRule, 10800, QStringLiteral("Line3"));
    d.onFormat = [&r, quantity = &r.control(QStringLiteral("txt數量")), price = &r.control(QStringLiteral("txt單價"))] {
        quantity->setText(FormatAmountOrText(r.text(QStringLiteral("數量"))));
        price->setText(FormatAmountOrText(r.text(QStringLiteral("單價"))));
    };

    ReportSection& f = g.footer();
    f.setHeight(l.footerHeight);
    f.hline(90, 0, 10800, QStringLiteral("Line4"));
    f.label(QStringLiteral("Label20"), QStringLiteral("合　　計："), 90, 90, 1260, labelHeight);
    f.field(QStringLiteral("txt小計合計"), 8550, 90, 2250, labelHeight)
        .sum(QStringLiteral("小計"), SummaryScope::Group)
        .format(kMoney)
        .bold()
        .alignRight();
    f.hline(90, l.footerRule, 10800, QStringLiteral("Line5"));
}

void costAnalysisPage(Report& r, bool half)
{
    PageSetup& ps = r.pageSetup();
    ps.orientation = Orientation::Portrait;
    if (half) {
        ps.setPaperSize(PaperA4);
        ps.setMargins(400, 400, 200, 0);
    } else if (ContinuousPaper) {
        // 中一刀: Letter's width and half its height.
        ps.setPaperSize(PaperLetter);
        ps.setCustomPaper(ps.paperWidth(), ps.paperHeight() / 2);
        ps.setMargins(400, 400, 200, 500);
    } else {
        ps.setMargins(400, 400, 200, 1000);
    }
}

// A criterion as a bound text: an empty one compares as the empty text, never as Null.
QString criterion(const QString& text)
{
    return platform::nonNull(text);
}

// The order-date and order-number range of the print variables.
QVariantList orderRange()
{
    return {criterion(PrintDateFrom), criterion(PrintDateTo), criterion(PrintRange2From), criterion(PrintRange2To)};
}

QString dateText(const QString& rocDate)
{
    return formatText(rocDate, kDateMask);
}

} // namespace

std::unique_ptr<Report> makeCostAnalysisReport()
{
    auto r = std::make_unique<Report>(QStringLiteral("rpt成本分析表"));
    r->setTitle(QStringLiteral("成本分析表"));
    auto run = std::make_shared<CostRun>();
    buildCostAnalysis(*r, kFullPage, run);
    r->group(0).footer().setNewPageAfter(true);
    Report* self = r.get();
    r->onInitialize = [self] {
        self->setQuery(QStringLiteral("SELECT * FROM 成本分析表 WHERE %1 ORDER BY 訂單單號, 序").arg(orderRangeTerms()),
                       orderRange());
    };
    r->onReportStart = [self, run] {
        run->start();
        costAnalysisPage(*self, false);
    };
    return r;
}

std::unique_ptr<Report> makeHalfSheetCostAnalysisReport()
{
    auto r = std::make_unique<Report>(QStringLiteral("rpt成本分析表_噴墨"));
    r->setTitle(QStringLiteral("成本分析表"));
    auto run = std::make_shared<CostRun>();
    buildCostAnalysis(*r, kHalfSheet, run);
    run->readAhead(criterion(PrintRange2From));
    r->setData(HalfSheetCostRows());
    Report* self = r.get();
    auto footers = std::make_shared<int>(0);
    r->onReportStart = [self, footers, run] {
        run->start();
        costAnalysisPage(*self, true);
        *footers = 0;
    };
    // The first order of a sheet ends with a footer high enough to put the second into the lower
    // half.
    ReportSection& footer = r->group(0).footer();
    footer.onFormat = [&footer, footers] { footer.setHeight(++*footers % 2 == 1 ? 1500 : 495); };
    return r;
}

std::unique_ptr<Report> makeItemListReport(const QString& orderNo, bool halfSheet)
{
    auto r = std::make_unique<Report>(halfSheet ? QStringLiteral("rpt品名_噴墨") : QStringLiteral("rpt品名"));
    const int height = halfSheet ? 270 : 360;
    r->setPrintWidth(halfSheet ? 9630 : 9465);
    r->setDefaultFont(kMing, halfSheet ? 11 : 12);
    r->setQuery(kItemListSql, {orderNo});
    ReportSection& d = r->detail();
    d.setColumns(2);
    d.setHeight(height);
    ReportControl& lbl = d.label(QStringLiteral("lbl"), QString(), 0, 0, 100, height).hidden();
    ReportControl& number = d.field(QStringLiteral("txt序"), 0, 0, 360, height).alignCenter();
    d.field(QStringLiteral("txt品名"), 360, 0, halfSheet ? 4410 : 4320, height).bind(QStringLiteral("品名"));
    Report* self = r.get();
    d.onFormat = [self, &d, &lbl, &number] {
        d.setHeight(lbl.height() + 2);
        number.setText(self->text(QStringLiteral("序")) + QStringLiteral("."));
    };
    return r;
}

void waitForReadsAhead()
{
    std::vector<std::future<ReportRows>> reads;
    {
        ReadsGivenUp& given = readsGivenUp();
        const std::lock_guard lock(given.mutex);
        reads.swap(given.reads);
    }
    reads.clear(); // each waits for the end of its thread
}

ReportRows HalfSheetCostRows()
{
    // Per order of the range: the item list prints two lines to a row, and its rows beyond the first
    // take cost rows' room; the cost lines follow in 序 order (their texts, as the grid shows them);
    // blank rows complete the last block of 13 (one block for an order without any). The rows are
    // those of 成本分析表_噴墨 over the work table so laid out, put together here from one read of the
    // orders with their cost lines: nothing is written.
    // The read row: the columns of 成本分析表_噴墨 (序 and the cost line's columns those of the
    // order's cost line, Null without any), then the order's number of lines.
    const QString sql = QStringLiteral(
        "SELECT o.訂單日期, o.訂單單號, c.序, o.客戶代號, k.客戶簡稱, o.客戶單號,"
        " textof(c.製作項目) AS 製作項目, textof(c.廠商代號) AS 廠商代號, textof(c.廠商簡稱) AS 廠商簡稱,"
        " textof(c.數量) AS 數量, textof(c.單位) AS 單位, textof(c.單價) AS 單價, textof(c.小計) AS 小計,"
        " o.合計, o.成本合計, ifnull(o.合計, 0) - ifnull(o.成本合計, 0) AS 毛利,"
        " (SELECT COUNT(*) FROM 明細作業 d WHERE d.訂單單號 = o.訂單單號)"
        " FROM 訂單作業 o LEFT JOIN 客戶資料 k ON k.客戶代號 = o.客戶代號"
        " LEFT JOIN 訂單成本 c ON c.訂單單號 = o.訂單單號"
        " WHERE %1 ORDER BY o.訂單單號, c.序").arg(orderRangeTerms(QStringLiteral("o.")));
    constexpr int kNo = 1, kSeq = 2, kFirstCost = 6, kLastCost = 12, kLines = 16, kBlock = 13;
    Connection c;
    const ReportRows read = ReportRows::select(c, sql, orderRange());
    ReportRows out(read.names().mid(0, kLines));
    int written = 0;
    // A row of the order: the read row's (the order's first row, or a cost line) or the row before's
    // (texts then shared), 序 set, the cost line's values left out when it is blank and they are
    // there.
    auto addRow = [&](const ReportRows& from, int record, int seq, bool clear) {
        out.appendRecord(from, record);
        out.setInteger(kSeq, seq);
        if (clear)
            for (int f = kFirstCost; f <= kLastCost; ++f)
                out.setNull(f);
        out.endRecord();
        ++written;
    };
    // A cost line after the order's first row: the order's values of the row before, the cost
    // line's of the read row.
    auto addCostRow = [&](int record, int seq) {
        for (int f = 0; f < kLines; ++f) {
            if (f == kSeq)
                out.appendInteger(seq);
            else if (f >= kFirstCost && f <= kLastCost)
                out.appendFrom(read, f, record);
            else
                out.appendFrom(out, f, written - 1);
        }
        out.endRecord();
        ++written;
    };
    const int records = read.recordCount();
    for (int r = 0; r < records;) {
        const int lines = read.value(kLines, r).toInt();
        int n = lines == 0 ? 0 : (lines + 1) / 2 - 1;
        const QVariant no = read.value(kNo, r);
        bool first = true;
        int next = r;
        for (; next < records && read.value(kNo, next) == no; ++next)
            if (!read.value(kSeq, next).isNull()) {
                if (first)
                    addRow(read, next, ++n, false);
                else
                    addCostRow(next, ++n);
                first = false;
            }
        const int total = n == 0 ? kBlock : (n + kBlock - 1) / kBlock * kBlock;
        // A blank row after another is that row again but for its 序.
        for (bool afterBlank = false; n < total; first = false, afterBlank = true) {
            if (first)
                addRow(read, r, ++n, true);
            else
                addRow(out, written - 1, ++n, !afterBlank);
        }
        r = next;
    }
    return out;
}

std::unique_ptr<Report> makeCostSummaryReport()
{
    auto r = std::make_unique<Report>(QStringLiteral("rpt成本分析總表"));
    r->setTitle(QStringLiteral("成本分析總表"));
    r->setDefaultFont(kMing, 12);
    r->setPrintWidth(10815);
    r->setQuery(QStringLiteral("SELECT * FROM 成本分析總表 WHERE 訂單日期 BETWEEN ? AND ? AND 訂單單號 BETWEEN ? AND ? "
                               "ORDER BY 訂單日期, 訂單單號"),
        orderRange());
    r->pageSetup().orientation = Orientation::Portrait;
    r->pageSetup().setMargins(400, 400, 200, 1000);

    ReportGroup& g = r->addGroup();
    g.repeatHeader();
    ReportSection& h = g.header();
    h.setHeight(2280);
    h.field(QStringLiteral("txt公司名稱"), 90, 0, 10620, 540).font(kKai, 20).alignCenter();
    h.label(QStringLiteral("Label1"), QStringLiteral("成本分析總表"), 4050, 540, 2700, 480).font(kKai, 18).alignCenter();
    h.label(QStringLiteral("Label2"), QStringLiteral("頁　　次："), 8370, 1080, 1260, 300);
    h.field(QStringLiteral("txt頁次"), 9645, 1080, 900, 300).pageNumber();
    h.label(QStringLiteral("Label3"), QStringLiteral("訂單日期："), 90, 1425, 1260, 300);
    h.field(QStringLiteral("txt日期_起"), 1350, 1425, 1080, 300);
    h.label(QStringLiteral("Label4"), QStringLiteral("～"), 2430, 1425, 360, 300);
    h.field(QStringLiteral("txt日期_末"), 2790, 1425, 1080, 300);
    h.label(QStringLiteral("Label5"), QStringLiteral("列印日期："), 8370, 1425, 1260, 300);
    h.field(QStringLiteral("txt印表日期"), 9630, 1425, 1170, 300);
    h.hline(90, 1815, 10800, QStringLiteral("Line1"));
    struct Col {
        const char *heading, *column;
        int left, width;
        const char* format;
    };
    static const Col cols[] = {
        {"訂單日期", "訂單日期", 90, 1080, "###/##/##"}, {"訂單單號", "訂單單號", 1215, 1170, ""},
        {"品　　　　名", "品名", 2430, 4320, ""},         {"應收金額", "合計", 6795, 1260, "#,##0"},
        {"應付金額", "成本合計", 8100, 1260, "#,##0"},    {"毛利淨額", "毛利", 9405, 1305, "#,##0"},
    };
    ReportSection& d = r->detail();
    d.setHeight(465);
    ReportSection& f = g.footer();
    f.setHeight(600);
    f.label(QStringLiteral("Label20"), QStringLiteral("合　　計："), 90, 90, 1260, 300);
    int n = 10;
    for (const Col& c : cols) {
        const QString column = QString::fromUtf8(c.column);
        const QString format = QString::fromUtf8(c.format);
        h.label(QStringLiteral("Label%1").arg(n++), QString::fromUtf8(c.heading), c.left, 1905, c.width, 300).alignCenter();
        h.hline(c.left, 2265, c.left + c.width);
        ReportControl& field = d.field(QStringLiteral("txt") + column, c.left, 75, c.width, 300).bind(column).format(format);
        if (format == kMoney) {
            field.alignRight();
            f.field(QStringLiteral("sum") + column, c.left, 75, c.width, 300).sum(column).format(kMoney).alignRight();
        }
    }
    d.hline(90, 450, 10800, QStringLiteral("Line2"));
    f.hline(90, 540, 10800, QStringLiteral("Line3"));
    Report* self = r.get();
    h.onFormat = [self] {
        self->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        self->control(QStringLiteral("txt日期_起")).setText(dateText(PrintDateFrom));
        self->control(QStringLiteral("txt日期_末")).setText(dateText(PrintDateTo));
        self->control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
    d.onFormat = [self] {
        if (Val(self->text(QStringLiteral("成本合計"))).isZero())
            self->control(QStringLiteral("txt成本合計")).setText(QString());
    };
    return r;
}

std::unique_ptr<Report> makeItemisedSalesReport()
{
    auto r = std::make_unique<Report>(QStringLiteral("rpt分項業績統計"));
    r->setTitle(QStringLiteral("分項業績統計表"));
    r->setDefaultFont(kMing, 12);
    r->setPrintWidth(9630);
    // Quantities and amounts are summed exactly (dsum): 0.1 + 0.2 is 0.3.
    r->setQuery(QStringLiteral("SELECT 規格, dsum(數量) AS 數量, dsum(金額) AS 金額 FROM 請款明細 "
                               "WHERE 訂單日期 BETWEEN ? AND ? AND +客戶代號 BETWEEN ? AND ? AND 規格 LIKE ? "
                               "GROUP BY 規格 HAVING dsum(數量) <> 0 OR dsum(金額) <> 0 ORDER BY 規格"),
        {criterion(PrintDateFrom), criterion(PrintDateTo), criterion(PrintRangeFrom), criterion(PrintRangeTo),
         containing(ExtraFilter)});
    r->pageSetup().orientation = Orientation::Portrait;
    r->pageSetup().setMargins(400, 400, 400, 1000);

    ReportGroup& g = r->addGroup();
    g.repeatHeader();
    ReportSection& h = g.header();
    h.setHeight(2370);
    h.field(QStringLiteral("txt公司名稱"), 1440, 0, 7920, 540).font(kKai, 20).alignCenter();
    h.label(QStringLiteral("Label1"), QStringLiteral("分項業績統計表"), 3870, 540, 3060, 480).font(kKai, 18).alignCenter();
    h.label(QStringLiteral("Label2"), QStringLiteral("頁　　次："), 7020, 1155, 1260, 300);
    h.field(QStringLiteral("txt頁次"), 8280, 1155, 810, 300).pageNumber();
    h.label(QStringLiteral("Label3"), QStringLiteral("訂單日期："), 1440, 1515, 1260, 300);
    h.field(QStringLiteral("txt日期_起"), 2700, 1515, 1080, 300).alignCenter();
    h.label(QStringLiteral("Label4"), QStringLiteral("～"), 3780, 1515, 360, 300);
    h.field(QStringLiteral("txt日期_末"), 4140, 1515, 1080, 300).alignCenter();
    h.label(QStringLiteral("Label5"), QStringLiteral("印表日期："), 7020, 1515, 1260, 300);
    h.field(QStringLiteral("txt印表日期"), 8280, 1515, 1080, 300);
    h.hline(1440, 1905, 9360, QStringLiteral("Line1"));
    h.label(QStringLiteral("Label6"), QStringLiteral("項　　　　目"), 1440, 1995, 4320, 300).alignCenter();
    h.label(QStringLiteral("Label7"), QStringLiteral("數　　量"), 5940, 1995, 1620, 300).alignCenter();
    h.label(QStringLiteral("Label8"), QStringLiteral("金　　額"), 7740, 1995, 1620, 300).alignCenter();
    for (const auto& [left, width] : {std::pair{1440, 4320}, std::pair{5940, 1620}, std::pair{7740, 1620}})
        h.hline(left, 2355, left + width);

    ReportSection& d = r->detail();
    d.setHeight(420);
    d.field(QStringLiteral("txt規格"), 1440, 45, 4320, 300).bind(QStringLiteral("規格"));
    d.field(QStringLiteral("txt數量"), 5940, 45, 1620, 300).bind(QStringLiteral("數量")).alignRight();
    d.field(QStringLiteral("txt金額"), 7740, 45, 1620, 300).bind(QStringLiteral("金額")).format(kMoney).alignRight();
    d.hline(1440, 405, 9360, QStringLiteral("Line2"));

    ReportSection& f = g.footer();
    f.setHeight(600);
    f.label(QStringLiteral("Label9"), QStringLiteral("合　　計："), 1440, 90, 1260, 300);
    f.field(QStringLiteral("txt件數"), 2700, 90, 630, 300).count().alignCenter();
    f.label(QStringLiteral("Label10"), QStringLiteral("件"), 3330, 90, 360, 300);
    f.field(QStringLiteral("txt數量合計"), 5940, 90, 1620, 300).sum(QStringLiteral("數量")).alignRight();
    f.field(QStringLiteral("txt金額合計"), 7740, 90, 1620, 300).sum(QStringLiteral("金額")).format(kMoney).alignRight();
    f.hline(1440, 540, 9360, QStringLiteral("Line3"));

    Report* self = r.get();
    h.onFormat = [self] {
        self->control(QStringLiteral("txt公司名稱")).setText(CompanyName);
        self->control(QStringLiteral("txt日期_起")).setText(dateText(PrintDateFrom));
        self->control(QStringLiteral("txt日期_末")).setText(dateText(PrintDateTo));
        self->control(QStringLiteral("txt印表日期")).setText(RocTodayText());
    };
    d.onFormat = [self] {
        self->control(QStringLiteral("txt數量")).setText(FormatAmountOrText(self->text(QStringLiteral("數量"))));
    };
    f.onFormat = [self] {
        ReportControl& total = self->control(QStringLiteral("txt數量合計"));
        total.setText(FormatAmountOrText(total.value().toString()));
    };
    return r;
}

} // namespace orders
