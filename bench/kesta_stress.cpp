// Several workstations saving orders into one database file at once. The program starts N writer
// processes (itself with --writer), each saving M new orders of L lines through the order form's
// own save (F8 on the real form), editing every fifth of its orders and deleting every tenth
// while the others save, and one reader process laying out the customer roster and stepping
// through the orders meanwhile. Each writer logs every save the form reported done. At the end the
// file is checked: no logged order lost, no number given twice, every order's lines complete
// (序 1 .. n without a gap), 合計 the exact sum of its lines and 總計 = 合計 + 稅額,
// PRAGMA integrity_check ok; and the busy messages the writers were shown are counted.
// With --kill K one writer is killed with SIGKILL K times inside its saves (at a random statement of
// its save's transaction) and started again; the same checks then also show that no half-saved
// order remains, and the run reports how many kills landed inside a save.
#include "bench/Driving.h"
#include "bench/SyntheticData.h"
#include "core/SharedState.h"
#include "orders/OrderForm.h"
#include "partners/Rosters.h"
#include "platform/Database.h"
#include "platform/Decimal.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/Formats.h"
#include "platform/ListGrid.h"
#include "platform/SpreadGrid.h"
#include "platform/report/PageModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace platform;

namespace {

const QString kBusy = QStringLiteral("其他工作站正在使用資料庫");
const QString kSaved = QStringLiteral("資料儲存完畢!");
const QString kUpdated = QStringLiteral("資料更新完畢!");
const QString kDeleted = QStringLiteral("資料刪除完畢!");
// The questions the form asks on the way (answered Yes).
const QStringList kQuestions = {QStringLiteral("確定更新此筆資料?"), QStringLiteral("確定要刪除此筆資料?")};
constexpr int kCustomers = 200;

struct Options {
    int processes = 4;
    int orders = 250;
    int lines = 20;
    int kills = 0;
    QString db;
};

// ---- a writer: one workstation ----

// Log lines: "s" about to save, "S number ms" saved, "E number ms" edited, "d number" about to be deleted,
// "D number" deleted, "M text" any other message shown, "K" killing itself inside a transaction. Each
// is written through at once: a writer killed keeps everything it logged.
class Log {
public:
    explicit Log(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::Append | QIODevice::Text))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    void write(const QString& line)
    {
        m_file.write(line.toUtf8() + '\n');
        m_file.flush();
    }

private:
    QFile m_file;
};

// --die-in-save N: the writer kills itself (SIGKILL) at the N-th statement it runs inside a
// transaction (a save's, a delete's), logging "K" first.
long long g_dieAt = 0;
Log* g_log = nullptr;

int dieInSave(unsigned, void*, void* p, void*)
{
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    if (g_dieAt > 0 && !sqlite3_get_autocommit(sqlite3_db_handle(stmt)) && --g_dieAt == 0) {
        if (g_log)
            g_log->write(QStringLiteral("K"));
        std::raise(SIGKILL);
    }
    return 0;
}

int traceForDeath(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, dieInSave, nullptr);
    return SQLITE_OK;
}

int writer(int id, int orders, int lines, const QString& logPath)
{
    Log log(logPath);
    g_log = &log;
    DialogScript script;
    auto* f = FormRegistry::instance<orders::OrderForm>();
    showForm(f, false);
    (void)QTest::qWaitForWindowActive(f);
    (void)QTest::qWaitFor([f] { return !f->currentCode().isEmpty(); }, 3000);
    QRandomGenerator rng(static_cast<quint32>(id * 7919 + QCoreApplication::applicationPid()));
    QStringList mine;
    // What the last action showed: the done message, or every other message logged.
    auto outcome = [&](qsizetype before, const QString& done) {
        bool ok = false;
        for (qsizetype i = before; i < script.messages.size(); ++i) {
            const QString text = script.messages[i].text;
            if (text == done)
                ok = true;
            else if (!kQuestions.contains(text))
                log.write(QStringLiteral("M ") + QString(text).replace(u'\n', u' '));
        }
        return ok;
    };
    for (int n = 1; n <= orders; ++n) {
        bench::fillNewOrder(f, bench::customerCode(static_cast<int>(rng.bounded(kCustomers))), lines, n + id);
        qsizetype before = script.messages.size();
        log.write(QStringLiteral("s"));
        QElapsedTimer t;
        t.start();
        f->saveRecord();
        const qint64 ms = t.elapsed();
        if (!outcome(before, kSaved))
            continue;
        const QString number = f->currentCode();
        log.write(QStringLiteral("S %1 %2").arg(number).arg(ms));
        mine << number;
        if (n % 5 == 0) { // an edit of an earlier order of this workstation: other lines, other totals
            const QString edited = mine[rng.bounded(mine.size())];
            f->showOrderByNumber(edited);
            if (f->currentCode() == edited && f->lineCount() > 0) {
                f->grid()->setText(1, 3, QString::number(rng.bounded(1, 900) * 10));
                f->grid()->setText(1, 6, f->grid()->text(1, 3)); // 單價 1 keeps the amount exact
                f->grid()->setText(1, 5, QStringLiteral("1"));
                f->setFieldText(QStringLiteral("備註"), QStringLiteral("工作站 %1 修改").arg(id));
                before = script.messages.size();
                t.restart();
                f->saveRecord();
                if (outcome(before, kUpdated))
                    log.write(QStringLiteral("E %1 %2").arg(edited).arg(t.elapsed()));
            }
        }
        if (n % 10 == 0) { // a delete of an earlier order of this workstation
            const QString gone = mine.takeAt(rng.bounded(mine.size()));
            f->showOrderByNumber(gone);
            if (f->currentCode() == gone) {
                log.write(QStringLiteral("d ") + gone);
                before = script.messages.size();
                f->deleteRecord(gone);
                if (outcome(before, kDeleted))
                    log.write(QStringLiteral("D ") + gone);
            }
        }
    }
    bench::closeForm(f);
    FormRegistry::releaseAll();
    g_log = nullptr;
    return 0;
}

// ---- the reader: the reports and the browsing while the others write ----

int reader(const QString& stopFile, const QString& logPath)
{
    Log log(logPath);
    DialogScript script;
    auto* f = FormRegistry::instance<orders::OrderForm>();
    showForm(f, false);
    (void)QTest::qWaitForWindowActive(f);
    int rosters = 0, steps = 0;
    PrintRangeFrom = PrintRange2From = PrintRange2To = QStringLiteral("");
    PrintRangeTo = QStringLiteral("zzzzzzzzzz");
    while (!QFile::exists(stopFile)) {
        {
            partners::PartnerRoster report(partners::PartnerKind::Customer);
            std::shared_ptr<PageModel> model = report.start();
            model->finishLayout();
            ++rosters;
        }
        f->goLast();
        for (int i = 0; i < 20; ++i, ++steps)
            f->goPrevious();
    }
    for (const ShownMessage& m : script.messages)
        log.write(QStringLiteral("M ") + QString(m.text).replace(u'\n', u' '));
    log.write(QStringLiteral("R %1 %2").arg(rosters).arg(steps));
    bench::closeForm(f);
    FormRegistry::releaseAll();
    return 0;
}

// ---- the conductor ----

struct Tally {
    QStringList saved, deleted, pending;
    int edits = 0;
    std::vector<int> saveMs;
    QStringList messages;
    int busy = 0;
    QString readerLine;
};

void readLog(const QString& path, Tally& t)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QSet<QString> deleted;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const QStringList p = line.split(u' ');
        if (line.startsWith(u"S ")) {
            t.saved << p.value(1);
            t.saveMs.push_back(p.value(2).toInt());
        } else if (line.startsWith(u"E ")) {
            ++t.edits;
            t.saveMs.push_back(p.value(2).toInt());
        } else if (line.startsWith(u"d ")) {
            t.pending << p.value(1);
        } else if (line.startsWith(u"D ")) {
            t.pending.removeOne(p.value(1));
            t.deleted << p.value(1);
        } else if (line.startsWith(u"M ")) {
            t.messages << line.mid(2);
            if (line.contains(kBusy))
                ++t.busy;
        } else if (line.startsWith(u"R ")) {
            t.readerLine = line;
        }
    }
}

std::unique_ptr<QProcess> start(const QString& program, const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start(program, args);
    p->waitForStarted();
    return p;
}

// The checks of the file; returns the number of faults found (each printed).
int check(const QString& path, const Tally& t, int lines, bool killed)
{
    int faults = 0;
    auto fault = [&](const QString& text) {
        if (++faults <= 20)
            std::printf("  FAULT: %s\n", qPrintable(text));
    };
    Connection c(path);
    const QString integrity = c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != u"ok")
        fault(QStringLiteral("integrity_check: ") + integrity);
    // No number given twice.
    QSet<QString> seen;
    for (const QString& n : t.saved) {
        if (seen.contains(n.toUpper()))
            fault(QStringLiteral("number %1 reported saved twice").arg(n));
        seen.insert(n.toUpper());
    }
    // Nothing lost, nothing deleted left.
    const QSet<QString> deleted(t.deleted.begin(), t.deleted.end());
    const QSet<QString> pending(t.pending.begin(), t.pending.end());
    int present = 0;
    for (const QString& n : t.saved) {
        const bool there = c.scalar(QStringLiteral("SELECT COUNT(*) FROM 訂單作業 WHERE 訂單單號 = ?"), {n}).toInt() == 1;
        if (deleted.contains(n)) {
            if (there)
                fault(QStringLiteral("deleted order %1 still there").arg(n));
        } else if (!pending.contains(n)) {
            if (there)
                ++present;
            else
                fault(QStringLiteral("order %1 lost").arg(n));
        }
    }
    // Every order: its lines 1 .. n without a gap, the new ones with all their lines, the totals.
    const Rows rows = c.select(QStringLiteral(
        "SELECT o.訂單單號, o.合計, o.稅額, o.總計, COUNT(l.序), IFNULL(MAX(l.序), 0), IFNULL(MIN(l.序), 0), dsum(l.金額)"
        " FROM 訂單作業 o LEFT JOIN 明細作業 l ON l.訂單單號 = o.訂單單號 GROUP BY o.訂單單號"));
    int orphans = c.scalar(QStringLiteral("SELECT COUNT(*) FROM 明細作業 WHERE 訂單單號 NOT IN (SELECT 訂單單號 FROM 訂單作業)")).toInt();
    if (orphans)
        fault(QStringLiteral("%1 lines of no order").arg(orphans));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString n = rows.text(0, r);
        const int count = rows.value(4, r).toInt();
        if (count == 0 || rows.value(5, r).toInt() != count || rows.value(6, r).toInt() != 1)
            fault(QStringLiteral("order %1: %2 lines, not 1 .. n").arg(n).arg(count));
        if (seen.contains(n.toUpper()) && count != lines)
            fault(QStringLiteral("order %1: %2 lines of %3").arg(n).arg(count).arg(lines));
        const Decimal sum = Val(rows.text(1, r)), tax = Val(rows.text(2, r)), total = Val(rows.text(3, r));
        if (sum != Val(rows.text(7, r)))
            fault(QStringLiteral("order %1: 合計 %2, lines %3").arg(n, rows.text(1, r), rows.text(7, r)));
        if (total != sum + tax)
            fault(QStringLiteral("order %1: 總計 %2 != %3 + %4").arg(n, rows.text(3, r), rows.text(1, r), rows.text(2, r)));
    }
    std::printf("  orders in the file: %d (%d of the run logged and present)\n", rows.recordCount(), present);
    std::printf("  integrity_check: %s\n", qPrintable(integrity));
    if (killed)
        std::printf("  (orders saved by a killed writer after its last log line are checked like every other)\n");
    return faults;
}

int conduct(const Options& o, const QString& self)
{
    QTemporaryDir dir;
    const QString path = o.db.isEmpty() ? dir.filePath(QStringLiteral("KESTA.db")) : o.db;
    QFile::remove(path);
    bench::DataSizes sizes;
    sizes.customers = kCustomers;
    sizes.vendors = 20;
    sizes.items = 200;
    sizes.orders = 2000;
    sizes.lines = 10000;
    bench::makeSyntheticDatabase(path, sizes);
    const QString stop = dir.filePath(QStringLiteral("stop"));
    std::printf("kesta_stress: %d writers x %d orders of %d lines%s, one reader; %s\n", o.processes, o.orders, o.lines,
                o.kills ? qPrintable(QStringLiteral(", writer 1 killed %1 times").arg(o.kills)) : "", qPrintable(path));

    QElapsedTimer clock;
    clock.start();
    auto logOf = [&](int id) { return dir.filePath(QStringLiteral("writer-%1.log").arg(id)); };
    auto writerArgs = [&](int id, int orders) {
        return QStringList{QStringLiteral("--writer"), QString::number(id), QStringLiteral("--orders"), QString::number(orders),
                           QStringLiteral("--lines"), QString::number(o.lines), QStringLiteral("--db"), path,
                           QStringLiteral("--log"), logOf(id)};
    };
    // The kills: writer 1 kills itself at a random statement inside a save's transaction, again and
    // again; each time it starts afresh with the orders it still owes.
    QRandomGenerator rng(4711);
    auto dying = [&](QStringList args, int killsLeft) {
        if (killsLeft > 0)
            args << QStringLiteral("--die-in-save") << QString::number(1 + rng.bounded(300));
        return args;
    };
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int id = 1; id <= o.processes; ++id)
        writers.push_back(start(self, id == 1 ? dying(writerArgs(id, o.orders), o.kills) : writerArgs(id, o.orders)));
    auto readerProcess = start(self, {QStringLiteral("--reader"), stop, QStringLiteral("--db"), path, QStringLiteral("--log"),
                                      dir.filePath(QStringLiteral("reader.log"))});

    int kills = 0, inSave = 0;
    while (kills < o.kills) {
        QProcess* w = writers.front().get();
        w->waitForFinished(-1);
        if (w->exitStatus() != QProcess::CrashExit)
            break; // it saved all it owed before its statement came
        ++kills;
        {
            // "K" after "s": killed inside the transaction of a save (or of an edit or a delete).
            QFile log(logOf(1));
            if (log.open(QIODevice::ReadOnly) && log.readAll().trimmed().split('\n').last() == "K")
                ++inSave;
        }

        Tally so;
        readLog(logOf(1), so);
        const int owed = o.orders - static_cast<int>(so.saved.size());
        if (owed <= 0)
            break;
        writers.front() = start(self, dying(writerArgs(1, owed), o.kills - kills));
    }
    for (auto& w : writers)
        w->waitForFinished(-1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    QFile(stop).open(QIODevice::WriteOnly);
    readerProcess->waitForFinished(-1);

    Tally t;
    for (int id = 1; id <= o.processes; ++id)
        readLog(logOf(id), t);
    Tally r;
    readLog(dir.filePath(QStringLiteral("reader.log")), r);
    std::sort(t.saveMs.begin(), t.saveMs.end());
    const auto pct = [&](double q) { return t.saveMs.empty() ? 0 : t.saveMs[std::min(t.saveMs.size() - 1, size_t(q * t.saveMs.size()))]; };
    std::printf("  %.1f s; %lld orders saved, %d edits, %lld deletes (%lld cut off by a kill); %d kills (%d of them inside a save's transaction)\n", seconds,
                static_cast<long long>(t.saved.size()), t.edits, static_cast<long long>(t.deleted.size()),
                static_cast<long long>(t.pending.size()), kills, inSave);
    std::printf("  save (F8 to shown again) ms: median %d, 95%% %d, max %d\n", pct(0.5), pct(0.95),
                t.saveMs.empty() ? 0 : t.saveMs.back());
    std::printf("  reader: %s (rosters laid out, orders stepped)\n", qPrintable(r.readerLine.mid(2)));
    std::printf("  busy messages shown: writers %d, reader %d; other messages: %lld\n", t.busy, r.busy,
                static_cast<long long>(t.messages.size() - t.busy + r.messages.size() - r.busy));
    QStringList others;
    for (const QString& m : t.messages + r.messages)
        if (!m.contains(kBusy) && !others.contains(m))
            others << m;
    for (const QString& m : others.mid(0, 5))
        std::printf("    message: %s\n", qPrintable(m));
    const int faults = check(path, t, o.lines, kills > 0);
    std::printf("  %s\n", faults ? qPrintable(QStringLiteral("%1 FAULTS").arg(faults)) : "all checks passed");
    return faults ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    auto option = [&](const QString& name) {
        const qsizetype i = a.indexOf(name);
        return i > 0 ? a.value(i + 1) : QString();
    };
    Options o;
    for (auto [name, target] : {std::pair{"--processes", &o.processes}, {"--orders", &o.orders}, {"--lines", &o.lines},
                                {"--kill", &o.kills}})
        if (const QString v = option(QString::fromLatin1(name)); !v.isEmpty())
            *target = std::max(0, v.toInt());
    o.processes = std::max(o.processes, 1);
    o.lines = std::max(o.lines, 1);
    o.db = option(QStringLiteral("--db"));
    try {
        if (a.contains(QStringLiteral("--writer")) || a.contains(QStringLiteral("--reader"))) {
            installProgramFont();
            ConnectionString = o.db;
            ResetSharedState();
            ListGrid::setDefaultColours(SharedGridColours());
            if (a.contains(QStringLiteral("--reader")))
                return reader(option(QStringLiteral("--reader")), option(QStringLiteral("--log")));
            g_dieAt = option(QStringLiteral("--die-in-save")).toLongLong();
            if (g_dieAt > 0)
                sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceForDeath));
            return writer(option(QStringLiteral("--writer")).toInt(), o.orders, o.lines, option(QStringLiteral("--log")));
        }
        if (const QString file = option(QStringLiteral("--check")); !file.isEmpty()) {
            // The checks of a file alone: lines, totals, integrity (nothing logged to compare).
            const int faults = check(file, Tally(), o.lines, false);
            std::printf("  %s\n", faults ? qPrintable(QStringLiteral("%1 FAULTS").arg(faults)) : "all checks passed");
            return faults ? 1 : 0;
        }
        if (a.contains(QStringLiteral("--help"))) {
            std::printf("kesta_stress [--processes N] [--orders M] [--lines L] [--kill K] [--db FILE]\n"
                        "kesta_stress --check FILE   (the lines, totals and integrity checks of a file alone)\n"
                        "  defaults: 4 writers, 250 orders each of 20 lines, no kills, a temporary file\n");
            return 0;
        }
        return conduct(o, QCoreApplication::applicationFilePath());
    } catch (const DbError& e) {
        std::fprintf(stderr, "kesta_stress: %s\n", qPrintable(e.description()));
        return 1;
    }
}
