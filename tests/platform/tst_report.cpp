// The report engine: a sample layout laid out to pages (groups, repeated headers, page breaks,
// sums, hidden controls, a two-column sub-report), page setup, growth, timing, PDF, the preview
// window and the common print procedure.
#include "core/Printing.h"
#include "core/SharedState.h"
#include "platform/report/Output.h"
#include "platform/report/PageModel.h"
#include "platform/report/Preview.h"
#include "platform/report/PrintQueue.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cups/ipp.h>

using namespace platform;

namespace {

// The items of one order, two columns filled across then down; its own query.
class ItemsReport : public Report {
public:
    explicit ItemsReport(const QString& orderNo) : Report(QStringLiteral("rpt樣本品項"))
    {
        setQuery(QStringLiteral("select 序, 品名 from 樣本品項 where 訂單單號 = ? order by 序"), {orderNo});
        setDefaultFont(QStringLiteral("新細明體"), 12);
        detail().setHeight(300).setColumns(2);
        ReportControl& no = detail().field(QStringLiteral("fld項次"), 0, 0, 400, 270).bind(QStringLiteral("序"));
        detail().field(QStringLiteral("fld項目"), 400, 0, 3000, 270).bind(QStringLiteral("品名"));
        detail().onFormat = [&no] { no.setText(no.text() + QStringLiteral(".")); };
    }
};

// The sample layout: company heading with page numbers, a report-wide group whose header repeats
// on every page, a group per order with a sub-report of its items, detail rows with a running sum,
// a page break after the 7th row, and sums per order, per page and for the report.
class SampleReport : public Report {
public:
    QStringList events;
    int detailFormats = 0;
    QList<int> progress;

    SampleReport() : Report(QStringLiteral("rpt樣本"))
    {
        setTitle(QStringLiteral("樣本清單"));
        setQuery(QStringLiteral("select * from 樣本 order by 訂單單號, 序"));
        pageSetup().setPaperSize(PaperA4);
        pageSetup().setMargins(400, 400, 200, 1000);
        setDefaultFont(QStringLiteral("新細明體"), 12);

        ReportSection& ph = pageHeader();
        ph.setHeight(1200);
        ph.field(QStringLiteral("fld公司名稱"), 90, 0, 10710, 540)
            .font(QStringLiteral("標楷體"), 20, true)
            .alignCenter();
        ph.field(QStringLiteral("fld頁次"), 7830, 600, 2970, 270)
            .pageText(QStringLiteral("第 {page} 頁／共 {pages} 頁"))
            .alignRight();
        ph.label(QStringLiteral("lbl首筆"), QStringLiteral("首筆："), 90, 600, 900, 270);
        ph.field(QStringLiteral("fld首筆品名"), 990, 600, 3000, 270);
        ph.doubleRule(90, 1000, 10800, QStringLiteral("rule頁首"));
        ph.onFormat = [this] {
            events << QStringLiteral("PageHeader");
            control(QStringLiteral("fld公司名稱")).setText(QStringLiteral("測試公司"));
        };

        ReportGroup& all = addGroup().repeatHeader();
        all.header().setHeight(400);
        all.header()
            .label(QStringLiteral("lbl標題"), QStringLiteral("樣　本　清　單"), 90, 0, 10710, 360)
            .alignCenter();
        all.header().onFormat = [this] { events << QStringLiteral("GroupHeader1"); };
        all.footer().setHeight(500);
        all.footer().label(QStringLiteral("lbl總計"), QStringLiteral("總　　計："), 90, 90, 1260, 270);
        all.footer().field(QStringLiteral("fld筆數"), 1350, 90, 900, 270).count();
        all.footer()
            .field(QStringLiteral("fld總計"), 7200, 90, 3600, 270)
            .sum(QStringLiteral("金額"))
            .format(QStringLiteral("#,##0.00"))
            .alignRight()
            .bold();
        all.footer().onFormat = [this] { events << QStringLiteral("GroupFooter1"); };

        ReportGroup& order = addGroup().breakOn(QStringLiteral("訂單單號")).repeatHeader();
        order.header().setHeight(700);
        order.header().label(QStringLiteral("lbl訂單單號"), QStringLiteral("訂單單號："), 90, 0, 1260, 270);
        order.header().field(QStringLiteral("fld訂單單號"), 1350, 0, 1800, 270).bind(QStringLiteral("訂單單號"));
        order.header().subReport(QStringLiteral("sub品項"), 1350, 300, 6800, 300);
        order.header().hline(90, 650, 10800, QStringLiteral("line表頭"));
        order.header().onFormat = [this] {
            events << QStringLiteral("GroupHeader2");
            control(QStringLiteral("sub品項"))
                .setSubReport(std::make_unique<ItemsReport>(text(QStringLiteral("訂單單號"))));
        };
        order.footer().setHeight(400);
        order.footer()
            .field(QStringLiteral("fld小計"), 7200, 60, 3600, 270)
            .sum(QStringLiteral("金額"))
            .format(QStringLiteral("#,##0.00"))
            .alignRight();
        order.footer().onFormat = [this] { events << QStringLiteral("GroupFooter2"); };

        ReportSection& d = detail();
        d.setHeight(400);
        d.field(QStringLiteral("fld序"), 90, 60, 540, 270).bind(QStringLiteral("序")).alignCenter();
        d.field(QStringLiteral("fld品名"), 720, 60, 4500, 270).bind(QStringLiteral("品名"));
        d.label(QStringLiteral("lbl大額"), QStringLiteral("*"), 5300, 60, 200, 270);
        d.field(QStringLiteral("fld金額"), 5600, 60, 1800, 270)
            .bind(QStringLiteral("金額"))
            .format(QStringLiteral("#,##0.00"))
            .alignRight();
        d.field(QStringLiteral("fld累計"), 7500, 60, 1800, 270)
            .sum(QStringLiteral("金額"), SummaryScope::Report)
            .format(QStringLiteral("#,##0.00"))
            .alignRight();
        d.vline(90, 0, 400);
        d.hline(90, 390, 10800);
        d.onFormat = [this] {
            events << QStringLiteral("Detail");
            ++detailFormats;
            control(QStringLiteral("fld首筆品名")).setText(text(QStringLiteral("品名")));
            control(QStringLiteral("lbl大額"))
                .setVisible(Decimal::fromText(text(QStringLiteral("金額"))) >= Decimal(100));
            if (rowIndex() == 6)
                detail().breakPageAfterThis();
        };
        d.onBeforePrint = [this] { events << QStringLiteral("Detail.BeforePrint"); };

        pageFooter().setHeight(300);
        pageFooter()
            .field(QStringLiteral("fld頁小計"), 7200, 0, 3600, 270)
            .sum(QStringLiteral("金額"))
            .format(QStringLiteral("#,##0.00"))
            .alignRight();

        onInitialize = [this] { events << QStringLiteral("Initialize"); };
        onReportStart = [this] { events << QStringLiteral("ReportStart"); };
        onPrintProgress = [this](int page) { progress << page; };
    }
};

// A delivery note: array-fed (order, item, total by position), seven rows to a note on half-letter
// paper; the heading shows the order and note number of the note's rows; the seventh row is tall
// enough for the totals block, which the short rows leave out, and ends the page.
class NoteReport : public Report {
public:
    int formats = 0;

    NoteReport() : Report(QStringLiteral("rpt送貨樣本"))
    {
        pageSetup().setPaperSize(PaperUser);
        pageSetup().setPaperWidth(12240);
        pageSetup().setPaperHeight(7920);
        pageSetup().setMargins(400, 400, 200, 0);
        pageHeader().setHeight(3330);
        pageHeader().field(QStringLiteral("fld訂單單號"), 1260, 1575, 2250, 315);
        pageHeader().field(QStringLiteral("fld頁次"), 8910, 1620, 1170, 270);
        ReportSection& d = detail();
        d.setHeight(315);
        d.field(QStringLiteral("fld品名"), 1395, 45, 6165, 270);
        d.vline(1350, 0, 360, QStringLiteral("line欄"));
        d.box(90, 360, 10710, 1080, QStringLiteral("box合計"));
        d.field(QStringLiteral("fld合計"), 8820, 440, 1935, 315);
        d.field(QStringLiteral("fld總計"), 8820, 1160, 1935, 315);
        d.label(QStringLiteral("lbl說明"), QStringLiteral("第一聯：公司（白）"), 90, 1530, 10710, 270);
        d.onFormat = [this, &d] {
            ++formats;
            const int r = rowIndex();
            const bool seventh = (r + 1) % 7 == 0;
            d.setHeight(seventh ? 1800 : 315);
            const QString order = text(0);
            control(QStringLiteral("fld訂單單號")).setText(order);
            control(QStringLiteral("fld頁次")).setText(QString::number(m_note));
            control(QStringLiteral("fld品名")).setText(text(1));
            control(QStringLiteral("fld合計")).setText(text(2));
            control(QStringLiteral("fld總計")).setText(text(2));
            if (seventh && !endOfData()) {
                if (text(0, r + 1) == order) {
                    ++m_note;
                    control(QStringLiteral("fld合計")).setText(QStringLiteral("*********"));
                    control(QStringLiteral("fld總計")).setText(QStringLiteral("接 下 頁"));
                } else {
                    m_note = 1;
                }
                d.breakPageAfterThis();
            }
        };
    }

private:
    int m_note = 1;
};

// Order A001: 10 lines, A002: 3 lines; amounts are texts, two of them with separators.
void fillSample(testing::TempDatabase& db)
{
    db.exec(QStringLiteral("CREATE TABLE 樣本 (訂單單號 TEXT COLLATE NOCASE, 序 INTEGER, 品名 TEXT, 金額 TEXT)"));
    db.exec(QStringLiteral("CREATE TABLE 樣本品項 (訂單單號 TEXT COLLATE NOCASE, 序 INTEGER, 品名 TEXT)"));
    const QStringList amounts = {QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("150"),
        QStringLiteral("20"), QStringLiteral("1,000.05"), QStringLiteral("3"), QStringLiteral("4"),
        QStringLiteral("500"), QStringLiteral(""), QStringLiteral("6.65"), QStringLiteral("2,000"),
        QStringLiteral("0.3"), QStringLiteral("99.99")};
    for (int i = 0; i < amounts.size(); ++i) {
        const bool first = i < 10;
        db.exec(QStringLiteral("INSERT INTO 樣本 VALUES (?, ?, ?, ?)"),
            {first ? QStringLiteral("A001") : QStringLiteral("A002"), first ? i + 1 : i - 9,
                QStringLiteral("品名%1").arg(i + 1), amounts[i]});
    }
    for (int i = 1; i <= 5; ++i)
        db.exec(QStringLiteral("INSERT INTO 樣本品項 VALUES ('A001', ?, ?)"), {i, QStringLiteral("項目%1").arg(i)});
    db.exec(QStringLiteral("INSERT INTO 樣本品項 VALUES ('A002', 1, '單項')"));
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<testing::TempDatabase>();
        fillSample(*m_db);
        CompanyName.clear();
    }
    void cleanup() { m_db.reset(); }

    void sampleLaysOutPagesGroupsAndBreaks()
    {
        SampleReport rpt;
        const auto m = rpt.render();
        QCOMPARE(m->pageCount(), 2);
        QCOMPARE(m->pageWidth, 11906);
        QCOMPARE(m->pageHeight, 16838);
        // The company name where the layout puts it, page numbers with the page count.
        QCOMPARE(m->textAt(0, 400 + 5000, 400 + 200), QStringLiteral("測試公司"));
        QCOMPARE(m->textOf(0, QStringLiteral("fld頁次")), QStringLiteral("第 1 頁／共 2 頁"));
        QCOMPARE(m->textOf(1, QStringLiteral("fld頁次")), QStringLiteral("第 2 頁／共 2 頁"));
        // The page breaks after the 7th detail row; the page header shows the page's first row.
        QCOMPARE(m->textsOf(0, QStringLiteral("fld序")), (QStringList {"1", "2", "3", "4", "5", "6", "7"}));
        QCOMPARE(m->textsOf(1, QStringLiteral("fld品名")).first(), QStringLiteral("品名8"));
        QCOMPARE(m->textOf(0, QStringLiteral("fld首筆品名")), QStringLiteral("品名1"));
        QCOMPARE(m->textOf(1, QStringLiteral("fld首筆品名")), QStringLiteral("品名8"));
        // Both group headers repeat on page 2; the next order follows there.
        QCOMPARE(m->textsOf(1, QStringLiteral("lbl標題")).size(), 1);
        QCOMPARE(m->textsOf(1, QStringLiteral("fld訂單單號")), (QStringList {"A001", "A002"}));
        // Sums: per order, per page, running, and exact over the text column at the end.
        QCOMPARE(m->textsOf(1, QStringLiteral("fld小計")), (QStringList {"1,684.00", "2,100.29"}));
        QCOMPARE(m->textOf(0, QStringLiteral("fld頁小計")), QStringLiteral("1,177.35"));
        QCOMPARE(m->textOf(1, QStringLiteral("fld頁小計")), QStringLiteral("2,606.94"));
        QCOMPARE(m->textsOf(1, QStringLiteral("fld累計")).last(), QStringLiteral("3,784.29"));
        QCOMPARE(m->textOf(1, QStringLiteral("fld總計")), QStringLiteral("3,784.29"));
        QCOMPARE(m->textOf(1, QStringLiteral("fld筆數")), QStringLiteral("13"));
        QCOMPARE(m->itemsOf(0, QStringLiteral("fld總計")).size(), size_t(0));
        // The hidden mark is absent on the rows under 100.
        QCOMPARE(m->itemsOf(0, QStringLiteral("lbl大額")).size(), size_t(2));
        QCOMPARE(m->itemsOf(1, QStringLiteral("lbl大額")).size(), size_t(2));
        // The double rule is two rules, 30 twips apart.
        const auto rule = m->itemsOf(1, QStringLiteral("rule頁首"));
        QCOMPARE(rule.size(), size_t(2));
        QCOMPARE(rule[1]->y - rule[0]->y, 30);
    }

    void eventsRunOncePerPrintedInstanceInOrder()
    {
        SampleReport rpt;
        rpt.render();
        QCOMPARE(rpt.events.mid(0, 7), (QStringList {"Initialize", "ReportStart", "PageHeader", "GroupHeader1",
                                           "GroupHeader2", "Detail", "Detail.BeforePrint"}));
        QCOMPARE(rpt.detailFormats, 13);
        QCOMPARE(rpt.events.count(QStringLiteral("PageHeader")), 2);
        QCOMPARE(rpt.events.count(QStringLiteral("GroupHeader1")), 2); // once, then repeated on page 2
        QCOMPARE(rpt.events.count(QStringLiteral("GroupHeader2")), 3); // A001, A001 repeated, A002
        QCOMPARE(rpt.events.count(QStringLiteral("GroupFooter2")), 2);
        QCOMPARE(rpt.events.count(QStringLiteral("GroupFooter1")), 1);
        QCOMPARE(rpt.events.last(), QStringLiteral("GroupFooter1"));
        QCOMPARE(rpt.progress, (QList<int> {1, 2}));
    }

    void subReportFillsTwoColumnsAcrossThenDown()
    {
        SampleReport rpt;
        const auto m = rpt.render();
        const auto items = m->itemsOf(0, QStringLiteral("fld項目"));
        QCOMPARE(items.size(), size_t(5));
        QCOMPARE(items[0]->text, QStringLiteral("項目1"));
        QCOMPARE(items[1]->text, QStringLiteral("項目2"));
        QCOMPARE(items[1]->y, items[0]->y);
        QVERIFY(items[1]->x > items[0]->x);
        QCOMPARE(items[2]->x, items[0]->x);
        QCOMPARE(items[2]->y, items[0]->y + 300);
        QCOMPARE(items[4]->y, items[0]->y + 600);
        QCOMPARE(m->textsOf(0, QStringLiteral("fld項次")), (QStringList {"1.", "2.", "3.", "4.", "5."}));
        // The header grew by the two extra item rows: its rule and the first detail moved down.
        const int headerTop = 400 + 1200 + 400;
        QCOMPARE(m->itemsOf(0, QStringLiteral("line表頭")).front()->y, headerTop + 650 + 600);
        QCOMPARE(m->itemsOf(0, QStringLiteral("fld序")).front()->y, headerTop + 700 + 600 + 60);
        // A new sub-report per order: A002 lists its own item.
        QCOMPARE(m->textsOf(1, QStringLiteral("fld項目")).last(), QStringLiteral("單項"));
    }

    // A footer that ends its page puts every order on a page of its own, with no empty page after
    // the last one.
    void newPageAfterGroupFooter()
    {
        SampleReport rpt;
        rpt.group(1).footer().setNewPageAfter(true);
        rpt.group(0).footer().setVisible(false);
        const auto m = rpt.render();
        QCOMPARE(m->pageCount(), 3);
        QCOMPARE(m->textsOf(1, QStringLiteral("fld小計")), QStringList {QStringLiteral("1,684.00")});
        QCOMPARE(m->textsOf(2, QStringLiteral("fld訂單單號")), QStringList {QStringLiteral("A002")});
        QCOMPARE(m->textsOf(2, QStringLiteral("fld小計")), QStringList {QStringLiteral("2,100.29")});
        QCOMPARE(m->textOf(2, QStringLiteral("fld頁次")), QStringLiteral("第 3 頁／共 3 頁"));
    }

    // Rows that do not fit go to the next page; nothing is drawn into the footer or bottom margin.
    void fullPagesBreakBeforeTheFooter()
    {
        Report rpt(QStringLiteral("rpt滿頁"));
        rpt.pageSetup().setPaperSize(PaperA4);
        rpt.pageSetup().setMargins(400, 400, 200, 1000);
        std::vector<std::vector<QVariant>> data(1);
        for (int i = 1; i <= 100; ++i)
            data[0].push_back(i);
        rpt.setData(data);
        rpt.pageHeader().setHeight(1000);
        rpt.pageFooter().setHeight(500);
        rpt.pageFooter().field(QStringLiteral("fld頁"), 0, 0, 1000, 270).pageNumber();
        rpt.detail().setHeight(1000);
        rpt.detail().field(QStringLiteral("fld號"), 0, 0, 1000, 270).bind(0);
        const auto m = rpt.render();
        QCOMPARE(m->pageCount(), 8); // 13 rows of 1000 twips in the 13938 left between header and footer
        QCOMPARE(m->textsOf(1, QStringLiteral("fld號")).first(), QStringLiteral("14"));
        QCOMPARE(m->textsOf(7, QStringLiteral("fld號")).size(), 9);
        for (int p = 0; p < m->pageCount(); ++p) {
            for (const PageItem* item : m->itemsOf(p, QStringLiteral("fld號")))
                QVERIFY(item->y + 1000 <= 16838 - 1000 - 500);
            QCOMPARE(m->itemsOf(p, QStringLiteral("fld頁")).front()->y, 16838 - 1000 - 500);
        }
    }

    void deliveryNoteLaysOutNotesOnHalfLetter()
    {
        // A001 has 8 lines, filled up to 14 rows; A002 one line, filled up to 7.
        std::vector<std::vector<QVariant>> data(3);
        for (int i = 0; i < 21; ++i) {
            const bool first = i < 14;
            const int line = first ? i + 1 : i - 13;
            data[0].push_back(first ? QStringLiteral("A001") : QStringLiteral("A002"));
            data[1].push_back(line <= (first ? 8 : 1) ? QVariant(QStringLiteral("品名%1").arg(line)) : QVariant());
            data[2].push_back(first ? QStringLiteral("1,050") : QStringLiteral("21"));
        }
        NoteReport rpt;
        rpt.setData(data);
        const auto m = rpt.render();
        QCOMPARE(m->pageCount(), 3); // no empty page after the last note
        QCOMPARE(m->pageWidth, 12240);
        QCOMPARE(m->pageHeight, 7920);
        QCOMPARE(rpt.formats, 21);
        // Each heading shows its own note's order and number.
        const QStringList orders = {"A001", "A001", "A002"};
        const QStringList notes = {"1", "2", "1"};
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(m->textOf(p, QStringLiteral("fld訂單單號")), orders[p]);
            QCOMPARE(m->textOf(p, QStringLiteral("fld頁次")), notes[p]);
            // The totals block prints once per note, on its seventh row only.
            QCOMPARE(m->itemsOf(p, QStringLiteral("lbl說明")).size(), size_t(1));
            QCOMPARE(m->itemsOf(p, QStringLiteral("box合計")).size(), size_t(1));
            QCOMPARE(m->itemsOf(p, QStringLiteral("fld總計")).size(), size_t(1));
        }
        QCOMPARE(m->textOf(0, QStringLiteral("fld合計")), QStringLiteral("*********"));
        QCOMPARE(m->textOf(0, QStringLiteral("fld總計")), QStringLiteral("接 下 頁"));
        QCOMPARE(m->textOf(1, QStringLiteral("fld總計")), QStringLiteral("1,050"));
        QCOMPARE(m->textsOf(1, QStringLiteral("fld品名")), QStringList {QStringLiteral("品名8")});
        // Exact places in twips on the paper.
        const int body = 400 + 3330;
        const PageItem* item = m->itemsOf(0, QStringLiteral("fld品名")).front();
        QCOMPARE(QPoint(item->x, item->y), QPoint(400 + 1395, body + 45));
        item = m->itemsOf(0, QStringLiteral("fld品名")).back();
        QCOMPARE(item->y, body + 6 * 315 + 45);
        item = m->itemsOf(0, QStringLiteral("fld合計")).front();
        QCOMPARE(QRect(item->x, item->y, item->width, item->height), QRect(400 + 8820, body + 6 * 315 + 440, 1935, 315));
        item = m->itemsOf(0, QStringLiteral("box合計")).front();
        QCOMPARE(item->y + item->height, body + 6 * 315 + 1440);
        QCOMPARE(m->itemsOf(0, QStringLiteral("fld頁次")).front()->y, 400 + 1620);
        // The column rule ends with its row: 315 on the short rows, 360 on the seventh.
        const auto rules = m->itemsOf(0, QStringLiteral("line欄"));
        QCOMPARE(rules.size(), size_t(7));
        QCOMPARE(rules[0]->height, 315);
        QCOMPARE(rules[6]->height, 360);
    }

    // A handler that hides its section for one instance gets the next instance again.
    void sectionHiddenByItsHandlerComesBack()
    {
        Report rpt(QStringLiteral("rpt隱藏"));
        rpt.setData(std::vector<std::vector<QVariant>> {{1, 2, 3, 4, 5}});
        rpt.detail().setHeight(300);
        rpt.detail().field(QStringLiteral("fld號"), 0, 0, 1000, 270).bind(0);
        int formats = 0;
        int printed = 0;
        rpt.detail().onFormat = [&] {
            ++formats;
            rpt.detail().setVisible(rpt.value(0).toInt() % 2 == 1);
        };
        rpt.detail().onBeforePrint = [&] { ++printed; };
        // A sum of the rows printed, written out by the footer's handler from the sum's value.
        rpt.pageFooter().setHeight(300);
        ReportControl& sum = rpt.pageFooter().field(QStringLiteral("fld合計"), 0, 0, 2000, 270).sum(0);
        rpt.pageFooter().onFormat = [&sum] { sum.setText(QStringLiteral("合計 ") + sum.value().toString()); };
        const auto m = rpt.render();
        QCOMPARE(m->textsOf(0, QStringLiteral("fld號")), (QStringList {"1", "3", "5"}));
        QCOMPARE(formats, 5);
        QCOMPARE(printed, 3);
        QCOMPARE(m->textOf(0, QStringLiteral("fld合計")), QStringLiteral("合計 9"));
        const auto rows = m->itemsOf(0, QStringLiteral("fld號"));
        QCOMPARE(rows[1]->y - rows[0]->y, 300);
    }

    // Each instance of a section shows its own texts in its own places, however they were given: a
    // caption, a text its handler keeps and changes in place, literals of one length in turn, a
    // field moved or hidden on some rows (instances shaped alike in turn share their shapes).
    void instancesShowTheirOwnTextsAndPlaces()
    {
        Report rpt(QStringLiteral("rpt每筆"));
        const int rows = 12;
        std::vector<QVariant> numbers;
        for (int n = 0; n < rows; ++n)
            numbers.push_back(QStringLiteral("A%1").arg(n % 10)); // one length: read into the same room
        rpt.setData(std::vector<std::vector<QVariant>> {numbers});
        ReportSection& d = rpt.detail();
        d.setHeight(300);
        d.label(QStringLiteral("lbl標題"), QStringLiteral("號碼："), 0, 0, 1000, 270);
        ReportControl& kept = d.label(QStringLiteral("lbl留"), QString(), 1000, 0, 1000, 270);
        ReportControl& turn = d.label(QStringLiteral("lbl輪"), QString(), 2000, 0, 1000, 270);
        ReportControl& field = d.field(QStringLiteral("fld號"), 3000, 0, 1000, 270).bind(0);
        QString text = QStringLiteral("第0筆");
        d.onFormat = [&] {
            const int n = rpt.rowIndex();
            text[1] = QChar(u'0' + n % 10); // the handler's own text changed in place
            kept.setText(text);
            turn.setText(n / 2 % 2 == 0 ? QStringLiteral("甲") : QStringLiteral("乙"));
            turn.setVisible(n % 2 == 0);
            field.setLeft(n % 4 == 1 ? 4000 : 3000);
        };
        const auto m = rpt.render();
        QCOMPARE(m->pageCount(), 1);
        QStringList captions, keptTexts, turns, fields;
        QList<int> lefts;
        for (int n = 0; n < rows; ++n) {
            captions << QStringLiteral("號碼：");
            keptTexts << QStringLiteral("第%1筆").arg(n % 10);
            if (n % 2 == 0)
                turns << (n / 2 % 2 == 0 ? QStringLiteral("甲") : QStringLiteral("乙"));
            fields << QStringLiteral("A%1").arg(n % 10);
            lefts << rpt.pageSetup().leftMargin + (n % 4 == 1 ? 4000 : 3000);
        }
        QCOMPARE(m->textsOf(0, QStringLiteral("lbl標題")), captions);
        QCOMPARE(m->textsOf(0, QStringLiteral("lbl留")), keptTexts);
        QCOMPARE(m->textsOf(0, QStringLiteral("lbl輪")), turns);
        QCOMPARE(m->textsOf(0, QStringLiteral("fld號")), fields);
        QList<int> shown;
        for (const PageItem* item : m->itemsOf(0, QStringLiteral("fld號")))
            shown << item->x;
        QCOMPARE(shown, lefts);
    }

    // Many instances of many items each, shaped in turn one way and another (each one's texts
    // stored after the others' as the pages grow, an instance sharing the shape and texts of the one
    // before the last): every page shows its own rows.
    void manyInstancesShowTheirOwnTexts()
    {
        Report rpt(QStringLiteral("rpt多筆"));
        const int rows = 400, fields = 100, fewer = 29; // odd rows show the first 29 fields only
        std::vector<std::vector<QVariant>> data(fields);
        for (int f = 0; f < fields; ++f)
            for (int n = 0; n < rows; ++n)
                data[f].push_back(n % 2 == 1 && f >= fewer ? QVariant()
                                  : f % 4 == 0            ? QVariant(QStringLiteral("同"))
                                                          : QVariant(n * fields + f));
        rpt.setData(data);
        ReportSection& d = rpt.detail();
        d.setHeight(300);
        for (int f = 0; f < fields; ++f)
            d.field(QStringLiteral("fld%1").arg(f), f * 100, 0, 100, 270).bind(f);
        const auto m = rpt.render();
        QStringList firsts, lasts, same, expectedFirsts, expectedLasts;
        for (int page = 0; page < m->pageCount(); ++page) {
            firsts << m->textsOf(page, QStringLiteral("fld1"));
            lasts << m->textsOf(page, QStringLiteral("fld99"));
            same << m->textsOf(page, QStringLiteral("fld28"));
        }
        for (int n = 0; n < rows; ++n) {
            expectedFirsts << QString::number(n * fields + 1);
            if (n % 2 == 0)
                expectedLasts << QString::number(n * fields + 99);
        }
        QCOMPARE(firsts, expectedFirsts);
        QCOMPARE(lasts, expectedLasts);
        QCOMPARE(same, QStringList(rows, QStringLiteral("同")));
    }

    // A Null shows nothing through any format and adds nothing to a sum; a field its handler gives
    // a text shows that text.
    void nullsShowNothingUnlessGivenAText()
    {
        Report rpt(QStringLiteral("rpt空值"));
        rpt.setData(std::vector<std::vector<QVariant>> {{1.5, QVariant(), QStringLiteral("2.25"), QVariant()}});
        ReportSection& d = rpt.detail();
        d.setHeight(300);
        d.field(QStringLiteral("fld值"), 0, 0, 1000, 270).bind(0);
        d.field(QStringLiteral("fld金額"), 1000, 0, 1000, 270).bind(0).format(QStringLiteral("#,##0.00"));
        ReportControl& given = d.field(QStringLiteral("fld給"), 2000, 0, 1000, 270).bind(0);
        d.onFormat = [&] {
            if (rpt.value(0).isNull())
                given.setText(QStringLiteral("空"));
        };
        ReportSection& end = rpt.addGroup().footer(); // a group without a column spans the report
        end.setHeight(300);
        end.field(QStringLiteral("fld合計"), 0, 0, 2000, 270).sum(0).format(QStringLiteral("#,##0.00"));
        const auto m = rpt.render();
        QCOMPARE(m->textsOf(0, QStringLiteral("fld值")), (QStringList {"1.5", "2.25"}));
        QCOMPARE(m->textsOf(0, QStringLiteral("fld金額")), (QStringList {"1.50", "2.25"}));
        QCOMPARE(m->textsOf(0, QStringLiteral("fld給")), (QStringList {"1.5", "空", "2.25", "空"}));
        QCOMPARE(m->textOf(0, QStringLiteral("fld合計")), QStringLiteral("3.75"));
    }

    // A text that needs more lines than its box holds keeps all of it inside the box.
    void textLongerThanItsBoxStaysInside()
    {
        PageItem item;
        item.font.size = 12;
        item.width = 2400;
        item.height = 540;
        item.wrap = true;
        item.text = QString(40, QChar(0x5B57)); // ten to a line
        QStringList lines = reportBoxLines(item);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].size(), 10);
        QCOMPARE(lines.join(QString()), item.text);
        item.text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
        item.height = 270;
        QCOMPARE(reportBoxLines(item), QStringList {item.text});
        item.height = 2700;
        QVERIFY(reportBoxLines(item).size() > 1);
    }

    // A line wider than its box is narrowed, but never below the legible minimum: beyond it a box
    // with room for a second line wraps it, and the last line is cut with a visible mark.
    void narrowedNoFurtherThanItReads()
    {
        PageItem item;
        item.font.size = 12;
        item.width = 2400; // ten ideographs
        item.height = 270;
        item.text = QString(12, QChar(0x5B57));
        auto lines = reportDrawnLines(item);
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].text, item.text);
        QVERIFY(lines[0].narrowing < 1.0 && lines[0].narrowing >= kLegibleNarrowing);
        QVERIFY(!lines[0].cut);
        QVERIFY(lines[0].rect.width() <= item.width + 0.5);

        item.text = QString(40, QChar(0x5B57));
        lines = reportDrawnLines(item);
        QCOMPARE(lines.size(), size_t(1));
        QVERIFY(lines[0].cut);
        QVERIFY(lines[0].text.endsWith(kCutMark));
        QVERIFY(lines[0].narrowing >= kLegibleNarrowing);
        QVERIFY(lines[0].rect.width() <= item.width + 0.5);

        item.height = 540; // room for a second line: wrapped, the rest cut on the second
        lines = reportDrawnLines(item);
        QCOMPARE(lines.size(), size_t(2));
        QCOMPARE(lines[0].text, QString(10, QChar(0x5B57)));
        QVERIFY(!lines[0].cut);
        QVERIFY(lines[1].cut);
        QCOMPARE(lines[1].rect.top(), lines[0].rect.top() + 240);

        // Right-aligned in its box, whatever the narrowing.
        item.height = 270;
        item.align = TextAlign::Right;
        item.text = QString(12, QChar(0x5B57));
        lines = reportDrawnLines(item);
        QCOMPARE(qRound(lines[0].rect.right()), item.x + item.width);

        // A wrapping text with more lines than its box holds keeps the rest as written: no blank
        // put into a number.
        item.align = TextAlign::Left;
        item.wrap = true;
        item.font.size = 9;
        item.text = QStringLiteral("(2)=(1)100/105");
        item.width = 1150;
        item.height = 225;
        QCOMPARE(reportBoxLines(item), QStringList {item.text});
    }

    void pageSetup_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("paperWidth");
        QTest::addColumn<int>("paperHeight");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("pageHeight");
        QTest::newRow("letter") << 1 << false << 12240 << 15840 << 12240 << 15840;
        QTest::newRow("A4 landscape") << 9 << true << 11906 << 16838 << 16838 << 11906;
        QTest::newRow("DL envelope landscape") << 27 << true << 6236 << 12472 << 12472 << 6236;
        QTest::newRow("custom half letter") << 256 << false << 12240 << 7920 << 12240 << 7920;
        QTest::newRow("label code 100") << 100 << false << 7800 << 2200 << 7800 << 2200;
    }
    void pageSetup()
    {
        QFETCH(int, code);
        QFETCH(bool, landscape);
        Report rpt(QStringLiteral("rpt紙張"));
        rpt.pageSetup().setPaperSize(code);
        if (code == PaperUser) {
            // As a layout halves a letter sheet: read the letter size back, then set its own.
            PageSetup letter;
            letter.setPaperSize(PaperLetter);
            rpt.pageSetup().setPaperWidth(letter.paperWidth());
            rpt.pageSetup().setPaperHeight(letter.paperHeight() / 2);
        } else if (int w = 0, h = 0; !PageSetup::knownPaper(code, &w, &h)) {
            QFETCH(int, paperWidth);
            QFETCH(int, paperHeight);
            rpt.pageSetup().setPaperWidth(paperWidth);
            rpt.pageSetup().setPaperHeight(paperHeight);
        }
        rpt.pageSetup().orientation = landscape ? Orientation::Landscape : Orientation::Portrait;
        rpt.detail().setHeight(300);
        rpt.detail().label(QStringLiteral("lbl"), QStringLiteral("x"), 0, 0, 500, 270);
        QTEST(rpt.pageSetup().paperWidth(), "paperWidth");
        QTEST(rpt.pageSetup().paperHeight(), "paperHeight");
        const auto m = rpt.render();
        QCOMPARE(m->pageCount(), 1);
        QTEST(m->pageWidth, "pageWidth");
        QTEST(m->pageHeight, "pageHeight");
        // Back to the printer's own paper.
        rpt.pageSetup().setPaperSize(PaperPrinterDefault);
        QCOMPARE(rpt.pageSetup().paperWidth(), PageSetup().paperWidth());
        QCOMPARE(rpt.pageSetup().paperHeight(), PageSetup().paperHeight());
    }

    void canGrowFieldPushesControlsBelow()
    {
        Report rpt(QStringLiteral("rpt成長"));
        rpt.pageSetup().setPaperSize(PaperA4);
        rpt.pageSetup().setMargins(400, 400, 200, 400);
        ReportSection& d = rpt.detail();
        d.setHeight(600);
        d.field(QStringLiteral("fld備註"), 0, 0, 2400, 270)
            .fontSize(12)
            .canGrow()
            .setText(QString(40, QChar(0x5B57))); // 40 x 字
        d.hline(0, 300, 2400, QStringLiteral("line下"));
        d.vline(2400, 0, 600, QStringLiteral("line右"));
        d.field(QStringLiteral("fld旁"), 2500, 300, 1000, 270).setText(QStringLiteral("旁"));
        const auto m = rpt.render();
        const PageItem* text = m->itemsOf(0, QStringLiteral("fld備註")).front();
        QVERIFY(text->wrap);
        QCOMPARE(text->height, 4 * 240); // ten ideographs of 12 points to a line of 2400 twips
        const int growth = text->height - 270;
        QCOMPARE(m->itemsOf(0, QStringLiteral("line下")).front()->y, 400 + 300 + growth);
        QCOMPARE(m->itemsOf(0, QStringLiteral("line右")).front()->height, 600 + growth);
        QCOMPARE(m->itemsOf(0, QStringLiteral("fld旁")).front()->y, 400 + 300 + growth);
    }

    // Growth adds up down a section (a field pushed by one above it pushes the next), also after
    // its controls were moved between two runs.
    void growthAddsUpAfterControlsMoved()
    {
        Report rpt(QStringLiteral("rpt成長"));
        rpt.pageSetup().setPaperSize(PaperA4);
        rpt.pageSetup().setMargins(400, 400, 200, 400);
        ReportSection& d = rpt.detail();
        d.setHeight(900);
        const QString long40(40, QChar(0x5B57)); // four lines of 240 twips in 2400
        d.field(QStringLiteral("fld一"), 0, 0, 2400, 270).fontSize(12).canGrow().setText(long40);
        ReportControl& second = d.field(QStringLiteral("fld二"), 0, 600, 2400, 270).fontSize(12).canGrow();
        second.setText(long40);
        ReportControl& third = d.field(QStringLiteral("fld三"), 0, 300, 2400, 270);
        third.setText(QStringLiteral("三"));
        const int growth = 4 * 240 - 270;
        const auto first = rpt.render();
        QCOMPARE(first->itemsOf(0, QStringLiteral("fld三")).front()->y, 400 + 300 + growth);
        QCOMPARE(first->itemsOf(0, QStringLiteral("fld二")).front()->y, 400 + 600 + growth);
        second.setGeometry(0, 300, 2400, 270);
        third.setGeometry(0, 600, 2400, 270);
        const auto moved = rpt.render();
        QCOMPARE(moved->itemsOf(0, QStringLiteral("fld二")).front()->y, 400 + 300 + growth);
        QCOMPARE(moved->itemsOf(0, QStringLiteral("fld三")).front()->y, 400 + 600 + 2 * growth);
    }

    // The rows a layout is fed keep every value, of every kind, across the blocks they are kept in.
    void rowsKeepEveryValueAcrossTheirBlocks()
    {
        const int count = 5000;
        std::vector<std::vector<QVariant>> records;
        for (int i = 0; i < count; ++i)
            records.push_back({QVariant(qlonglong(i) * 3), QStringLiteral("第%1行").arg(i),
                               i % 7 == 0 ? QVariant() : QVariant(i + 0.5)});
        const ReportRows rows(Rows({QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("r")}, records));
        QCOMPARE(rows.recordCount(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(rows.value(0, i).toLongLong(), qlonglong(i) * 3);
            QCOMPARE(rows.text(1, i), QStringLiteral("第%1行").arg(i));
            QCOMPARE(rows.value(2, i).isNull(), i % 7 == 0);
            if (i % 7 != 0)
                QCOMPARE(rows.value(2, i).toDouble(), i + 0.5);
        }

        // Rows put together in the program, past the first million values (where the blocks stop
        // growing): value by value, or a whole row of earlier rows (its texts shared) then changed.
        ReportRows built({QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("m")});
        const int many = 600000;
        for (int i = 0; i < many; ++i) {
            if (i % 5 == 4) {
                built.appendRecord(i % 10 == 9 ? rows : built, i % 10 == 9 ? i % count : i - 1);
                built.setInteger(0, i);
                if (i % 10 == 4)
                    built.setNull(2);
            } else {
                built.appendInteger(i);
                built.appendFrom(rows, 1, i % count);
                built.appendInteger(-i);
            }
            built.endRecord();
        }
        QCOMPARE(built.recordCount(), many);
        int wrong = -1;
        for (int i = 0; i < many && wrong < 0; ++i) {
            const int from = i % 10 == 9 ? i % count : i % 5 == 4 ? i - 1 : i;
            const QVariant m = built.value(2, i);
            const bool right = built.value(0, i).toLongLong() == i
                               && built.text(1, i) == QStringLiteral("第%1行").arg(from % count)
                               && (i % 10 == 4   ? m.isNull()
                                   : i % 10 == 9 ? (from % 7 == 0 ? m.isNull() : m.toDouble() == from + 0.5)
                                                 : m.toLongLong() == -from);
            if (!right)
                wrong = i;
        }
        QCOMPARE(wrong, -1);
    }

    // Columns are found by name as the query spells them or in any other case (the first of names
    // alike wins); a part of the rows keeps every value; rows compare by the text they show.
    void rowsFindColumnsHandOutPartsAndCompareTexts()
    {
        const ReportRows rows(Rows({QStringLiteral("單號"), QStringLiteral("Name"), QStringLiteral("name"), QStringLiteral("n")},
                                   {{QStringLiteral("A1"), QStringLiteral(" x "), QVariant(), qlonglong(5)},
                                    {QStringLiteral("A1 "), QStringLiteral("x"), QStringLiteral(""), QStringLiteral("5")},
                                    {QStringLiteral("A2"), QStringLiteral("y"), QVariant(2.5), qlonglong(6)},
                                    {QStringLiteral("\u3000甲乙\u3000"), QStringLiteral("\U0001F600 z"), QStringLiteral("\t "),
                                     QStringLiteral("長一點的文字，比前面的都長")}}));
        // A text read into one kept text is the text read afresh, whatever that text held before.
        QString kept;
        for (int f = 0; f < rows.fieldCount(); ++f)
            for (int r = 0; r < rows.recordCount(); ++r) {
                rows.textInto(f, r, kept);
                QCOMPARE(kept, rows.text(f, r));
            }
        const std::pair<QString, int> lookups[] = {{QStringLiteral("單號"), 0}, {QStringLiteral("Name"), 1},
                                                   {QStringLiteral("name"), 1}, {QStringLiteral("NAME"), 1},
                                                   {QStringLiteral("N"), 3}, {QStringLiteral("無"), -1}};
        for (const auto& [name, index] : lookups)
            QCOMPARE(rows.fieldIndex(name), index);
        QVERIFY(rows.sameText(0, 0, 1));
        QVERIFY(rows.sameText(1, 0, 1));
        QVERIFY(rows.sameText(2, 0, 1));
        QVERIFY(rows.sameText(3, 0, 1));
        QVERIFY(!rows.sameText(0, 1, 2));
        QCOMPARE(rows.text(0, 3), QStringLiteral("甲乙"));
        // Whatever the texts, rows are the same exactly when the texts they show are.
        const ReportRows codes(Rows({QStringLiteral("代號")}, {{QStringLiteral("114010001")}, {QStringLiteral("114010002")},
                                                             {QStringLiteral(" 114010001")}, {QStringLiteral("114010001\t")},
                                                             {QStringLiteral("a1")}, {QStringLiteral("A1")},
                                                             {QStringLiteral("\u3000A1")}, {QStringLiteral("A1\u00a0")},
                                                             {QStringLiteral("1")}, {qlonglong(1)}, {QVariant()},
                                                             {QStringLiteral("")}}));
        for (const ReportRows* r : {&rows, &codes})
            for (int f = 0; f < r->fieldCount(); ++f)
                for (int a = 0; a < r->recordCount(); ++a)
                    for (int b = 0; b < r->recordCount(); ++b)
                        QVERIFY2(r->sameText(f, a, b) == (r->text(f, a) == r->text(f, b)),
                                 qPrintable(r->text(f, a) + u'|' + r->text(f, b)));

        const ReportRows part = rows.slice(1, 5);
        QCOMPARE(part.names(), rows.names());
        QCOMPARE(part.recordCount(), 3);
        for (int r = 0; r < 3; ++r)
            for (int f = 0; f < rows.fieldCount(); ++f)
                QCOMPARE(part.value(f, r), rows.value(f, r + 1));
        QCOMPARE(part.fieldIndex(QStringLiteral("NAME")), 1);
        // Names asked for first on a part, or again after one not found, find the same places.
        const ReportRows fresh(Rows(rows.names(), {}));
        const ReportRows freshPart = fresh.slice(0, 1);
        for (const ReportRows* r : {&freshPart, &fresh, &freshPart})
            for (const auto& [name, index] : lookups)
                QCOMPARE(r->fieldIndex(name), index);
    }

    // A text the file holds is read as the UTF-8 decoder reads it (a leading byte-order mark kept),
    // then trimmed, whatever its bytes: Chinese and other well-formed characters, and sequences too
    // long, cut short, of four bytes or not UTF-8 at all.
    void rowsReadTextsAsUtf8Decodes()
    {
        const QByteArray cases[] = {
            QByteArray::fromHex("e4b8ade69687"), QByteArray::fromHex("c3a9e4b8ad41"), QByteArray::fromHex("efbbbf41"),
            QByteArray::fromHex("e080af41"), QByteArray::fromHex("c0af"), QByteArray::fromHex("eda080e4b8ad"),
            QByteArray::fromHex("f09f9880e4b8ad"), QByteArray::fromHex("e4b8"), QByteArray::fromHex("e441e4b8ad"),
            QByteArray::fromHex("8041"), QByteArray::fromHex("efbfbee4b8ad"), QByteArray::fromHex("efb790"),
            QByteArray::fromHex("20e38080e794b2e3808020"), QByteArray::fromHex("c2a041c2a0"), QByteArray::fromHex("ff41"),
            QByteArray::fromHex("e4b8adfe"), QByteArray::fromHex("dfbfe0a080efbfbd"), QByteArray::fromHex("c2"),
        };
        QString kept = QStringLiteral("先前的文字");
        for (const QByteArray& bytes : cases) {
            const ReportRows rows = ReportRows::open(QStringLiteral("SELECT CAST(? AS TEXT)"), {bytes});
            QVERIFY(rows.isText(0, 0));
            rows.textInto(0, 0, kept);
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            QCOMPARE(kept, QString(decoder.decode(bytes)).trimmed());
        }
    }

    // A control is found by its name however the name was made, and the same name asked for again
    // after another control took it finds that one.
    void controlsFoundByName()
    {
        Report rpt(QStringLiteral("rpt名稱"));
        ReportControl& first = rpt.detail().field(QStringLiteral("fld甲"), 0, 0, 100, 100);
        const QString later = QStringLiteral("fld乙");
        QCOMPARE(rpt.findControl(QStringLiteral("fld甲")), &first);
        QCOMPARE(rpt.findControl(QStringLiteral("fld") + QStringLiteral("甲")), &first);
        QCOMPARE(rpt.findControl(later), nullptr);
        ReportControl& added = rpt.detail().field(later, 0, 0, 100, 100);
        QCOMPARE(rpt.findControl(later), &added);
        ReportControl& again = rpt.pageHeader().field(later, 0, 0, 100, 100);
        QCOMPARE(&rpt.control(later), &again);
    }

    // An array-fed layout of 500 pages (25 rows a page) lays out whole, and its first page draws on
    // its own (the speed is the benchmark's to measure).
    void fiveHundredPagesLayOutQuickly()
    {
        const int rows = 500 * 25;
        std::vector<std::vector<QVariant>> data(4, std::vector<QVariant>(rows));
        for (int r = 0; r < rows; ++r) {
            data[0][r] = QStringLiteral("AB%1").arg(10000000 + r);
            data[1][r] = QStringLiteral("0990315");
            data[2][r] = r % 7 * 1234.5;
            data[3][r] = QStringLiteral("應稅");
        }
        Report rpt(QStringLiteral("rpt大量"));
        rpt.pageSetup().setPaperSize(PaperA4);
        rpt.pageSetup().setMargins(500, 400, 200, 400);
        rpt.setData(data);
        rpt.pageHeader().setHeight(1200);
        for (int i = 0; i < 6; ++i)
            rpt.pageHeader().label(
                QStringLiteral("lbl%1").arg(i), QStringLiteral("標題%1").arg(i), i * 1800, 0, 1700, 270);
        rpt.pageHeader()
            .field(QStringLiteral("fld頁"), 9000, 600, 1800, 270)
            .pageText(QStringLiteral("{page}/{pages}"));
        ReportSection& d = rpt.detail();
        d.setHeight(500);
        d.field(QStringLiteral("fld號碼"), 90, 90, 1800, 270).bind(0);
        d.field(QStringLiteral("fld日期"), 1900, 90, 1200, 270).bind(1).format(QStringLiteral("###/##/##"));
        d.field(QStringLiteral("fld金額"), 3200, 90, 1800, 270).bind(2).format(QStringLiteral("#,##0")).alignRight();
        d.field(QStringLiteral("fld別"), 5100, 90, 900, 270).bind(3);
        d.field(QStringLiteral("fld累計"), 6100, 90, 2000, 270).sum(2).format(QStringLiteral("#,##0"));
        d.vline(90, 0, 500);
        d.vline(10800, 0, 500);
        d.hline(90, 480, 10800);
        d.onFormat = [&rpt, &d] {
            if ((rpt.rowIndex() + 1) % 25 == 0 && !rpt.endOfData())
                d.breakPageAfterThis();
        };
        const auto m = rpt.render();
        QCOMPARE(m->pageCount(), 500);
        QCOMPARE(m->textOf(499, QStringLiteral("fld頁")), QStringLiteral("500/500"));
        QCOMPARE(m->textOf(0, QStringLiteral("fld日期")), QStringLiteral("99/03/15"));
        // The first page draws on its own.
        QImage image(800, 1130, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QImage blankPage = image.copy();
        {
            QPainter p(&image);
            p.scale(800.0 / m->pageWidth, 800.0 / m->pageWidth);
            drawReportPage(p, *m, 0);
        }
        QVERIFY(image != blankPage);
    }

    void pdfExportWritesEveryPage()
    {
        SampleReport rpt;
        const auto m = rpt.render();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("樣本.pdf"));
        exportPdf(*m, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 2);
        QVERIFY_THROWS_EXCEPTION(ReportError, exportPdf(*m, dir.filePath(QStringLiteral("無此目錄/x.pdf"))));
    }

    void previewPagesPrintsAndExports()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("預覽.pdf"));
        DialogScript script;
        script.showReportPreviews = true;
        script.fileName(pdf);
        int pageAfterNext = -1;
        QString countText;
        script.onModal([&](QDialog* d) {
            auto* preview = qobject_cast<ReportPreview*>(d);
            QVERIFY(preview);
            countText = testing::child<QLabel>(d, QStringLiteral("lblPageCount"))->text();
            QTest::mouseClick(testing::child<QPushButton>(d, QStringLiteral("cmdNext")), Qt::LeftButton);
            pageAfterNext = testing::child<QSpinBox>(d, QStringLiteral("spnPage"))->value();
            QVERIFY(!testing::child<QPushButton>(d, QStringLiteral("cmdNext"))->isEnabled());
            QTest::keyClick(d, Qt::Key_PageUp);
            QCOMPARE(preview->currentPage(), 0);
            QTest::mouseClick(testing::child<QPushButton>(d, QStringLiteral("cmdPrint")), Qt::LeftButton);
            QTest::mouseClick(testing::child<QPushButton>(d, QStringLiteral("cmdPdf")), Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        });
        runReport(std::make_unique<SampleReport>(), ReportOutput::Preview);
        QCOMPARE(script.modalsShown, QStringList {QStringLiteral("frmReportPreview")});
        QCOMPARE(countText, QStringLiteral("共 2 頁"));
        QCOMPARE(pageAfterNext, 2);
        QCOMPARE(script.reports.size(), 2);
        QCOMPARE(script.reports[0].output, ReportOutput::Preview);
        QCOMPARE(script.reports[1].output, ReportOutput::PrintWithDialog);
        QCOMPARE(script.reports[1].name, QStringLiteral("rpt樣本"));
        QCOMPARE(script.fileCaptions, QStringList {QStringLiteral("列印至 PDF")});
        QVERIFY(QFile(pdf).size() > 1000);
    }

    // What came of a print: previewed, printed (also from the preview), cancelled in the printer
    // dialog (also the preview's), nothing to print, failed.
    void printProcedure_data()
    {
        const QString rows = QStringLiteral("select * from 樣本 order by 訂單單號, 序");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("previewButton"); // clicked in the preview window before Esc
        QTest::addColumn<bool>("printAnswer");      // the printer dialog's answer
        QTest::addColumn<QString>("message");       // title|start of the text
        QTest::addColumn<int>("result");
        QTest::newRow("previewed") << rows << int(ReportOutput::Preview) << QString() << true << QString()
                                   << int(PrintResult::Previewed);
        QTest::newRow("printed from preview") << rows << int(ReportOutput::Preview) << QStringLiteral("cmdPrint")
                                              << true << QString() << int(PrintResult::Printed);
        QTest::newRow("preview's print cancelled") << rows << int(ReportOutput::Preview)
                                                   << QStringLiteral("cmdPrint") << false << QString()
                                                   << int(PrintResult::Previewed);
        QTest::newRow("to printer") << rows << int(ReportOutput::Print) << QString() << true << QString()
                                    << int(PrintResult::Printed);
        QTest::newRow("printer dialog") << rows << int(ReportOutput::PrintWithDialog) << QString() << true
                                        << QString() << int(PrintResult::Printed);
        QTest::newRow("printer dialog cancelled") << rows << int(ReportOutput::PrintWithDialog) << QString()
                                                  << false << QString() << int(PrintResult::Cancelled);
        QTest::newRow("no rows") << "select * from 樣本 where 訂單單號 = 'X'" << int(ReportOutput::Preview)
                                 << QString() << true << QStringLiteral("訊息|查無任何資料!")
                                 << int(PrintResult::Empty);
        QTest::newRow("failing query") << "select * from 無此表" << int(ReportOutput::Preview) << QString() << true
                                       << QStringLiteral("印表錯誤|資料庫中缺少程式所需的資料表, 資料庫的版本可能與程式不符。\n"
                                                         "(no such table: 無此表)")
                                       << int(PrintResult::Failed);
    }
    void printProcedure()
    {
        QFETCH(QString, sql);
        QFETCH(int, output);
        QFETCH(QString, previewButton);
        QFETCH(bool, printAnswer);
        QFETCH(QString, message);
        QFETCH(int, result);
        m_db->exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 電話) VALUES ('  測試印刷公司 ', ' 02-1234 ')"));
        DialogScript script;
        script.showReportPreviews = true;
        script.printDialog(printAnswer);
        script.onModal([&](QDialog* d) {
            if (!previewButton.isEmpty())
                QTest::mouseClick(testing::child<QPushButton>(d, previewButton), Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        auto rpt = std::make_unique<SampleReport>();
        rpt->onInitialize = [r = rpt.get(), sql] { r->setQuery(sql); };
        bool released = false;
        struct Watch {
            bool* flag;
            ~Watch() { *flag = true; }
        };
        auto watch = std::make_shared<Watch>(Watch {&released});
        rpt->onPrintProgress = [watch](int) {};
        const PrintResult ran = core::printReport(std::move(rpt), ReportOutput(output));
        watch.reset();
        QVERIFY(released); // the layout was let go at the end of the run
        QCOMPARE(int(ran), result);
        const QStringList shown = testing::messageTexts(script);
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(shown[0].startsWith(message), qPrintable(shown[0]));
        const bool laidOut = ran != PrintResult::Empty && ran != PrintResult::Failed;
        // The run, and a print from the preview window that was not cancelled.
        QCOMPARE(int(script.reports.size()), laidOut ? 1 + (ran == PrintResult::Printed && !previewButton.isEmpty()) : 0);
        if (laidOut) {
            QCOMPARE(int(script.reports[0].output), output);
            QCOMPARE(int(script.reports[0].result), result);
            QCOMPARE(CompanyName, QStringLiteral("測試印刷公司"));
            QCOMPARE(CompanyPhone, QStringLiteral("02-1234"));
            const auto& pages = *script.reports[0].pages;
            QCOMPARE(pages.textOf(0, QStringLiteral("fld公司名稱")), QStringLiteral("測試公司"));
            QCOMPARE(pages.textOf(1, QStringLiteral("fld頁次")), QStringLiteral("第 2 頁／共 2 頁"));
        }
    }

    // The empty-result message of a print procedure is its own.
    void printProcedureEmptyMessage()
    {
        DialogScript script;
        auto rpt = std::make_unique<SampleReport>();
        rpt->setQuery(QStringLiteral("select * from 樣本 where 0"));
        QCOMPARE(core::printReport(std::move(rpt), ReportOutput::Preview, core::DocumentPrintOptions()),
            PrintResult::Empty);
        QCOMPARE(script.messages.size(), 1);
        QCOMPARE(script.messages[0].text, QStringLiteral("資料庫中沒有符合條件的資料!"));
        QCOMPARE(script.messages[0].title, QStringLiteral("訊息"));
        QCOMPARE(script.messages[0].icon, MsgIcon::Information);
    }

    // The faces that stand in for 標楷體 and 新細明體 are the Traditional-Chinese ones: 戶 in its
    // Taiwanese form (the Kai faces of AR PL UKai draw the mainland form in every face).
    void reportFacesAreTraditionalChinese()
    {
        const struct {
            QString name;
            QString family;
        } faces[] = {{QStringLiteral("標楷體"), QStringLiteral("TW-Kai")},
            {QStringLiteral("新細明體"), QStringLiteral("Noto Serif CJK TC")}};
        for (const auto& f : faces) {
            const QFont font = reportQFont({f.name, 18});
            QCOMPARE(QFontInfo(font).family(), f.family);
            QVERIFY(QFontMetrics(font).inFontUcs4(0x6236)); // 戶
        }
    }

    void companyVariablesGuardMissingTable()
    {
        CompanyAddress = QStringLiteral("舊地址");
        core::LoadCompanyVariables();
        QCOMPARE(CompanyName, QString());
        QCOMPARE(CompanyAddress, QString());
        m_db->exec(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱, 請款名稱, 公司地址, 電話, 傳真, 統一編號, 系統設定) "
                                  "VALUES ('甲公司 ', '請款', ' 台北市', '02-1', '02-2', '12345678', ' 系統 ')"));
        core::LoadCompanyVariables();
        QCOMPARE((QStringList {CompanyName, CompanyAddress, CompanyPhone, CompanyFax, CompanyTaxId, BillingSetting}),
            (QStringList {"甲公司", "台北市", "02-1", "02-2", "12345678", "系統"}));
        m_db->exec(QStringLiteral("DROP TABLE 公司基本資料"));
        core::LoadCompanyVariables();
        QCOMPARE(CompanyName, QString());
        QCOMPARE(BillingSetting, QString());
    }

    // A failed print lets go of its statement before its message: another workstation can save
    // while the message waits for the user.
    void failedPrintHoldsNoLockBehindItsMessage()
    {
        DialogScript script;
        bool wrote = false;
        script.onMessage([&](const ShownMessage&) {
            try {
                Connection other(m_db->path()); // another workstation's own connection
                other.execute(QStringLiteral("PRAGMA busy_timeout = 0"));
                other.execute(QStringLiteral("INSERT INTO 樣本品項 VALUES ('B001', 1, '別的工作站')"));
                wrote = true;
            } catch (const DbError&) {
            }
        });
        PrintOptions options;
        options.beforeRun = [] { throw DbError(QStringLiteral("讀取公司資料失敗")); };
        QCOMPARE(printReport(std::make_unique<SampleReport>(), ReportOutput::Preview, options), PrintResult::Failed);
        QCOMPARE(testing::messageTexts(script).size(), 1);
        QVERIFY(wrote);
    }

    // A layout that fails half-way is never run again nor printed as if whole.
    void failedLayoutIsNeverPrintedInPart()
    {
        SampleReport rpt;
        const auto format = rpt.detail().onFormat;
        rpt.detail().onFormat = [&rpt, format] {
            format();
            if (rpt.detailFormats == 8)
                throw ReportError(QStringLiteral("版面錯誤"));
        };
        const std::shared_ptr<PageModel> m = rpt.start();
        QVERIFY_THROWS_EXCEPTION(ReportError, m->finishLayout());
        QVERIFY(m->hasFailed());
        QVERIFY(!m->isLayingOut());
        m->finishLayout(); // nothing runs again
        QVERIFY(!m->isComplete());
        QCOMPARE(rpt.detailFormats, 8);
        QVERIFY_THROWS_EXCEPTION(ReportError, printPages(m, false));
    }

    // A job that does not reach its queue is explained in Chinese, the print system's own words on
    // a line of their own: a queue removed, or a print service stopped, after the printer dialog
    // is no missing file.
    void printJobFailureSaysWhatHappened_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("said");
        const QString gone = QStringLiteral("印表機「辦公室」已不存在, 或列印服務已停止, 沒有送出列印工作。請確認印表機與列印服務後再列印一次。");
        QTest::newRow("queue not found") << int(IPP_STATUS_ERROR_NOT_FOUND) << QStringLiteral("No such file or directory")
                                               << gone + QStringLiteral("\n(No such file or directory)");
        QTest::newRow("queue deleted") << int(IPP_STATUS_ERROR_GONE) << QStringLiteral("The printer was deleted.")
                                       << gone + QStringLiteral("\n(The printer was deleted.)");
        QTest::newRow("service stopped") << int(IPP_STATUS_ERROR_INTERNAL) << QStringLiteral("No such file or directory")
                                         << gone + QStringLiteral("\n(No such file or directory)");
        QTest::newRow("service not answering") << int(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) << QStringLiteral("Connection refused")
                                               << gone + QStringLiteral("\n(Connection refused)");
        QTest::newRow("refusing jobs") << int(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) << QStringLiteral("Not accepting jobs.")
                                       << QStringLiteral("印表機「辦公室」目前不接受列印工作, 沒有送出列印工作。\n(Not accepting jobs.)");
        QTest::newRow("anything else") << int(IPP_STATUS_ERROR_DEVICE) << QStringLiteral("Device error")
                                       << QStringLiteral("印表機「辦公室」沒有接受列印工作。\n(Device error)");
    }
    void printJobFailureSaysWhatHappened()
    {
        QFETCH(int, status);
        QFETCH(QString, detail);
        QTEST(printJobFailureText(QStringLiteral("辦公室"), status, detail), "said");
    }

    // The hand-over itself, to a queue that is not there (nothing reaches any queue).
    void jobToAQueueNoLongerThere()
    {
        QTemporaryFile job;
        QVERIFY(job.open());
        job.write("%PDF-1.4\n");
        job.close();
        QString said;
        try {
            submitPrintJob(QStringLiteral("kesta-已移除的印表機"), job.fileName(), QStringLiteral("報價單"), {});
        } catch (const ReportError& e) {
            said = e.description();
        }
        const QStringList lines = said.split(u'\n');
        QVERIFY2(lines.size() == 2, qPrintable(said));
        QCOMPARE(lines[0], QStringLiteral("印表機「kesta-已移除的印表機」已不存在, 或列印服務已停止, 沒有送出列印工作。"
                                          "請確認印表機與列印服務後再列印一次。"));
        QVERIFY2(lines[1].startsWith(u'(') && lines[1].endsWith(u')'), qPrintable(said));
    }

private:
    std::unique_ptr<testing::TempDatabase> m_db;
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
