// Times the long lists and rosters of the customer data over a temporary database of many
// customers: the customer form's search panel (F2, on the real form), the customer lookup with an
// empty seed, the short and the full roster. Each is set beside its bare statement: the same SQL
// stepped through with every column read, nothing kept. Then the receivables aging of 500 of them
// with two years of orders.
#include "core/SharedState.h"
#include "lookups/PartyLookups.h"
#include "partners/PartnerForm.h"
#include "partners/Rosters.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/ListGrid.h"
#include "platform/Schema.h"
#include "platform/report/PageModel.h"
#include "receivables/AgingForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

using namespace platform;

namespace {

constexpr int kRuns = 3; // each timing is the best of these

// The peak resident memory of the process so far, in MB.
double peakMegabytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double bestOf(const std::function<void()>& step)
{
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The bare statement: prepared, bound, stepped to the end reading every column's text as the
// engine keeps it (UTF-8).
double bareSql(const QString& sql, const QVariantList& params)
{
    return bestOf([&] {
        Connection c;
        auto* db = static_cast<sqlite3*>(c.sqliteHandle());
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare16_v2(db, sql.utf16(), static_cast<int>(sql.size() * 2), &stmt, nullptr);
        QList<QString> texts;
        for (int i = 0; i < params.size(); ++i) {
            texts << params[i].toString();
            sqlite3_bind_text16(stmt, i + 1, texts.last().utf16(), static_cast<int>(texts.last().size() * 2),
                                SQLITE_STATIC);
        }
        const int n = sqlite3_column_count(stmt);
        size_t bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            for (int col = 0; col < n; ++col) {
                sqlite3_column_text(stmt, col);
                bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, col));
            }
        sqlite3_finalize(stmt);
        if (bytes == 0)
            std::fprintf(stderr, "the statement read nothing: %s\n", qPrintable(sql));
    });
}

void makeCustomers(int count)
{
    Connection c;
    Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO 公司基本資料 (公司名稱) VALUES ('測試印刷有限公司')"));
    QSqlQuery q(c.database());
    q.prepare(QStringLiteral("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜, 建檔日期, 聯絡人, 發票稅率, 電話1,"
                             " 傳真號碼, 行動電話, 統一編號, 結帳日, 通訊地址, 送貨地址1)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        const QVariantList values{QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                                  QStringLiteral("客戶") + n,
                                  QStringLiteral("客戶%1印刷有限公司").arg(i),
                                  QStringLiteral("0940315"),
                                  QStringLiteral("王%1").arg(i % 100),
                                  5,
                                  QStringLiteral("02-2%1").arg(i, 7, 10, QLatin1Char('0')),
                                  QStringLiteral("02-3%1").arg(i, 7, 10, QLatin1Char('0')),
                                  QStringLiteral("0912-%1").arg(i, 6, 10, QLatin1Char('0')),
                                  QStringLiteral("%1").arg(10000000 + i),
                                  QStringLiteral("25"),
                                  QStringLiteral("台北市中正區重慶南路一段%1號").arg(i),
                                  QStringLiteral("新北市板橋區文化路二段%1號").arg(i)};
        for (int v = 0; v < values.size(); ++v)
            q.bindValue(v, values[v]);
        if (!q.exec())
            throw DbError(q.lastError().text());
    }
    t.commit();
}

struct Line {
    QString what;
    double ms;
    double bareMs;
    QString note;
};

void print(const std::vector<Line>& lines, int customers)
{
    std::printf("\nkesta_bench: %d customers (best of %d runs)\n\n", customers, kRuns);
    std::printf("%-36s %10s %10s %7s  %s\n", "step", "ms", "bare SQL", "ratio", "note");
    for (const Line& l : lines)
        std::printf("%-36s %10.1f %10.1f %6.2fx  %s\n", qPrintable(l.what), l.ms, l.bareMs,
                    l.bareMs > 0 ? l.ms / l.bareMs : 0.0, qPrintable(l.note));
    std::printf("\n");
}

// The customer form's search panel: F2 on the form as the menu shows it, until the list is filled.
void searchPanel(std::vector<Line>& lines)
{
    auto* form = FormRegistry::instance<partners::CustomerForm>();
    showForm(form, false);
    if (!QTest::qWaitForWindowActive(form))
        std::fprintf(stderr, "the form did not become active\n");
    int rows = 0;
    const double ms = bestOf([&] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == form ? focus : form, Qt::Key_F2);
        rows = form->resultGrid()->rowCount() - 1;
        form->goBack();
    });
    QVariantList params;
    form->enterSearchMode(false);
    const QString sql = form->searchSql(params);
    form->goBack();
    form->close();
    lines.push_back({QStringLiteral("search panel F2 (customer form)"), ms, bareSql(sql, params),
                     QStringLiteral("%1 rows").arg(rows)});

    // The list's own part: the same statement read into a list grid and drawn.
    ListGrid grid;
    grid.resize(800, 400);
    grid.show();
    const double list = bestOf([&] {
        Connection c;
        grid.bind(ListRows::select(c, sql, params));
        grid.setRow(1);
        QCoreApplication::processEvents();
    });
    lines.push_back({QStringLiteral("  its statement into a ListGrid"), list, lines.back().bareMs,
                     QStringLiteral("ListRows::select, bind, paint")});
}

// The customer lookup shown modally with an empty seed, until its list is filled.
Line customerLookup(DialogScript& script)
{
    int rows = 0;
    QElapsedTimer t;
    script.onEveryModal([&](QDialog* d) {
        rows = d->findChild<ListGrid*>(QStringLiteral("MSHFlexGrid1"))->rowCount() - 1;
        d->reject();
    });
    LookupSeed.clear();
    const double ms = bestOf([] { lookups::showModal<lookups::CustomerLookup>(); });
    script.onEveryModal({});
    // The lookup's own statement with the empty seed.
    const QString sql = QStringLiteral(
        "SELECT 客戶代號 AS 客戶代號, 客戶簡稱 AS 客戶簡稱, 電話1 AS 聯絡電話, 傳真號碼 AS 傳真號碼, 聯絡人 AS 聯絡人,"
        " 發票稅率 AS 發票稅率, 統一編號 AS 統一編號, 結帳日 AS 結帳日, 通訊地址 AS 通訊地址, 送貨地址1 AS 送貨地址1,"
        " 送貨地址2 AS 送貨地址2, 送貨地址3 AS 送貨地址3 FROM 客戶資料 WHERE 客戶代號 LIKE ? OR 客戶簡稱 LIKE ?"
        " ORDER BY 客戶代號");
    const QString pattern = containing(QString());
    return {QStringLiteral("customer lookup, empty seed"), ms, bareSql(sql, {pattern, pattern}),
            QStringLiteral("%1 rows").arg(rows)};
}

// A roster of every customer: the time until its first page is laid out, and the peak memory after.
template <class R>
Line roster(const QString& what)
{
    // As the print panel leaves them: empty texts (not Null) and the widened upper code.
    PrintRangeFrom = PrintRange2From = PrintRange2To = QStringLiteral("");
    PrintRangeTo = QStringLiteral("zzzzzzzzzz");
    int pages = 0;
    double ms = 0;
    QString sql;
    QVariantList params;
    QElapsedTimer t;
    t.start();
    {
        // As the preview does: page 1 is laid out and shown, the rest follows while it waits.
        R report(partners::PartnerKind::Customer);
        sql = report.query();
        params = report.queryParameters();
        std::shared_ptr<PageModel> model = report.start();
        model->ensurePage(0);
        ms = t.nsecsElapsed() / 1e6;
        model->finishLayout();
        pages = model->pageCount();
    }
    return {what, ms, bareSql(sql, params),
            QStringLiteral("%1 pages, all laid out in %2 ms, peak memory %3 MB")
                .arg(pages)
                .arg(t.nsecsElapsed() / 1e6, 0, 'f', 0)
                .arg(peakMegabytes(), 0, 'f', 0)};
}

// The receivables aging of 500 customers with two years of orders (two a month each, every other
// one partly received with a discount line): the brought-forward rows for the last month (work
// rows made and read privately) and the detail report over the two years, to its last page.
void receivableAging(std::vector<Line>& lines)
{
    constexpr int kCustomers = 500;
    {
        Connection c;
        Transaction t(c);
        for (int i = 1; i <= kCustomers; ++i) {
            const QString customer = QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
            for (int m = 0; m < 24; ++m) {
                const QString month = QStringLiteral("%1%2").arg(112 + m / 12, 3, 10, QLatin1Char('0')).arg(m % 12 + 1, 2, 10, QLatin1Char('0'));
                for (int k = 1; k <= 2; ++k) {
                    const QString no = QStringLiteral("%1%2%3").arg(month).arg(i, 4, 10, QLatin1Char('0')).arg(k);
                    const int received = k == 1 ? 1000 : 0;
                    c.execute(QStringLiteral("INSERT INTO 訂單作業 (訂單單號, 客戶代號, 請款年月, 總計, 已收金額) VALUES (?, ?, ?, ?, ?)"),
                              {no, customer, month, 1050, received});
                    if (received)
                        c.execute(QStringLiteral("INSERT INTO 收款銷帳明細 (銷帳單號, 序, 請款年月, 訂單單號, 本次沖帳, 折讓金額) "
                                                 "VALUES (?, 1, ?, ?, 950, 50)"),
                                  {no, month, no});
                }
            }
        }
        t.commit();
    }
    PrintDateFrom = QStringLiteral("11312");
    PrintDateTo = QStringLiteral("11312");
    PrintRangeFrom = QStringLiteral("C000001");
    PrintRangeTo = QStringLiteral("C000500");
    FilterKind = QStringLiteral("全部");
    int rows = 0;
    const double forward = bestOf([&] { rows = receivables::ReceivableAgingRows().recordCount(); });
    lines.push_back({QStringLiteral("receivables aging brought forward"), forward, 0,
                     QStringLiteral("%1 customers, work rows private").arg(rows)});
    PrintDateFrom = QStringLiteral("11201");
    int pages = 0;
    QString sql;
    QVariantList params;
    const double detail = bestOf([&] {
        auto report = receivables::makeReceivableAgingReport();
        sql = report->query();
        params = report->queryParameters();
        pages = report->render()->pageCount();
    });
    lines.push_back({QStringLiteral("receivables aging, two years"), detail, bareSql(sql, params),
                     QStringLiteral("%1 pages, all laid out").arg(pages)});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramFont();
    const int customers = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50000;

    QTemporaryDir dir;
    ConnectionString = dir.filePath(QStringLiteral("KESTA.db"));
    std::vector<Line> lines;
    try {
        createDatabase(ConnectionString);
        QElapsedTimer t;
        t.start();
        makeCustomers(customers);
        std::printf("made %d customers in %.0f ms; peak memory %.0f MB\n", customers, t.nsecsElapsed() / 1e6,
                    peakMegabytes());
        ResetSharedState();
        ListGrid::setDefaultColours(SharedGridColours());
        DialogScript script; // message boxes and report previews are recorded, never shown

        searchPanel(lines);
        lines.push_back(customerLookup(script));
        lines.push_back(roster<partners::PartnerShortRoster>(QStringLiteral("short roster, first page")));
        lines.push_back(roster<partners::PartnerRoster>(QStringLiteral("full roster, first page")));
        if (customers >= 500)
            receivableAging(lines);
        if (!script.messages.isEmpty())
            std::printf("messages shown: %s\n", qPrintable(script.messages.first().text));
    } catch (const DbError& e) {
        std::fprintf(stderr, "kesta_bench: %s\n", qPrintable(e.description()));
        return 1;
    }
    print(lines, customers);
    FormRegistry::releaseAll();
    return 0;
}
