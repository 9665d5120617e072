// Times the steps a user feels over a database of ten years of business (bench/SyntheticData.h):
// each step is driven on the real form or dialog, and every statement it sends to the engine is
// caught (an auto-extension traces every connection the program opens) and then run again, bare,
// on one connection of the benchmark: prepared, stepped to the end with every column read. The
// table shows the median of several runs of both and their ratio.
#include "bench/Driving.h"
#include "bench/SyntheticData.h"
#include "core/Login.h"
#include "core/SharedState.h"
#include "core/Shell.h"
#include "core/Startup.h"
#include "exchange/ExchangeForms.h"
#include "lookups/PartyLookups.h"
#include "lookups/PricedItemLookup.h"
#include "orders/CostAnalysisForms.h"
#include "orders/DailyOrders.h"
#include "invoice_registers/InvoiceRegisterForm.h"
#include "mailing/MailingForm.h"
#include "materials/MaterialForm.h"
#include "memos/MemoForm.h"
#include "staff_banks_phrases/BankForm.h"
#include "staff_banks_phrases/PhraseForm.h"
#include "staff_banks_phrases/StaffForm.h"
#include "materials/StockDocumentForm.h"
#include "other_income/OtherIncomeForm.h"
#include "payables/PaymentForm.h"
#include "price_lists/PriceListForm.h"
#include "receivables/ReceiptForm.h"
#include "orders/OrderForm.h"
#include "invoicing/InvoiceForm.h"
#include "invoicing/InvoiceLists.h"
#include "invoicing/PeriodRegister.h"
#include "payables/IssuedChequesForm.h"
#include "payables/PayablesReports.h"
#include "purchasing/PurchaseForm.h"
#include "purchasing/PurchaseList.h"
#include "quotations/QuotationForm.h"
#include "quotations/QuotationItemForm.h"
#include "quotations/QuotationListForm.h"
#include "receivables/ChequeListForm.h"
#include "receivables/AgingForm.h"
#include "receivables/BillingLists.h"
#include "partners/PartnerForm.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/KeptConnection.h"
#include "platform/ListGrid.h"
#include "platform/Schema.h"
#include "platform/SpreadGrid.h"
#include "platform/report/PageModel.h"
#include "platform/report/Preview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

int g_runs = 5;
int g_rolls = 0; // the invoice number rolls of the file
// Set by --statements; only the last of a step's runs lists them (see the call of runBare in
// measure).
bool g_showStatements = false; // --statements: each step's statements of 1 ms or more, bare
// Set by --only. Matched anywhere in the name: a pattern such as "成本" selects every report whose
// name contains it, together with the first-page step that follows each.
QRegularExpression g_only; // --only: the steps whose names it matches (every step when empty)
// Created by main with mkpath. Only the print-path run of a report is written; the first-page run
// that follows it is not.
QString g_pagesFolder; // --pages: each report's pages as text, one file per step

// Whether a step is run: a step named with leading spaces (a report's first page) goes with the
// step before it.
bool selected(const QString& name)
{
    // Kept across calls and starting true, so the decision for a named step carries over to the
    // indented first-page step measured after it. For example, "成本分析表, a year" not matching sets
    // it false, and "  first page in the preview" then returns false as well.
    static bool previous = true;
    if (!name.startsWith(u' '))
        previous = g_only.pattern().isEmpty() || g_only.match(name).hasMatch();
    // A name with leading spaces leaves the remembered decision as it was and gets it back.
    return previous;
}

// ---- the statements a step sends ----

std::atomic<bool> g_capturing{false};
// Set in main to the handle of the benchmark's own connection. traceStatement ignores that handle,
// so the bare reruns never catch their own statements.
sqlite3* g_bareDb = nullptr;
std::vector<std::string> g_captured; // guarded by g_capturedLock: a report may read on a thread of its own
std::mutex g_capturedLock;

// Called from the preview handler to note how many statements had been sent when the first page
// showed. It takes the lock because a report's thread may still be appending.
size_t capturedCount()
{
    std::lock_guard lock(g_capturedLock);
    return g_captured.size();
}

// A report's preview window showing its first page: the time since the step began and how many
// statements had been sent by then (-1: no preview in this run).
QElapsedTimer g_stepTimer;
// Reset to -1 before every run by measure, and set by the preview handler in drivePreviews. A
// value still negative after a run means no preview was seen.
double g_firstPageMs = -1;
// Not reset between runs. measure passes it to runBare as the split for every step, but only a
// first-page step reads the time taken before it.
size_t g_firstPageStatements = 0;

// The callback signature of sqlite3_trace_v2. For SQLITE_TRACE_STMT, p is the statement and x its
// unexpanded text, which starts with "--" when the statement is a trigger's subprogram. Those are
// skipped because the statement that fired the trigger is caught and fires it again in the bare
// rerun. The return value is ignored by SQLite.
int traceStatement(unsigned, void*, void* p, void* x)
{
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    const char* text = static_cast<const char*>(x);
    if (!g_capturing || sqlite3_db_handle(stmt) == g_bareDb || (text && text[0] == '-' && text[1] == '-'))
        return 0;
    // The expanded text has the bound parameter values written into it, so runBare can prepare it
    // again without binding anything. It can be null, and it must be released with sqlite3_free.
    if (char* expanded = sqlite3_expanded_sql(stmt)) {
        {
            std::lock_guard lock(g_capturedLock);
            g_captured.emplace_back(expanded);
        }
        sqlite3_free(expanded);
    }
    return 0;
}

// The entry point of an auto-extension, which SQLite calls for every connection opened after
// registration. main registers it before any connection is opened, so every connection is traced:
// the program's kept one, the saves' own, and the benchmark's bare one, whose statements the
// callback then drops by handle.
int traceEveryConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    // Only the start of each statement is traced, and no context pointer is needed.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

// Runs the caught statements on the benchmark's own connection; returns the milliseconds, and in
// `before` those of the statements before the index `split`.
double runBare(const std::vector<std::string>& statements, bool show = false, size_t split = 0, double* before = nullptr)
{
    // A single timer runs across the whole list. Each statement's own time is the difference from
    // its start mark.
    QElapsedTimer t;
    t.start();
    for (size_t i = 0; i < statements.size(); ++i) {
        const std::string& sql = statements[i];
        const qint64 start = t.nsecsElapsed();
        // Records the time before statement `split` begins. For example, split 3 gives the
        // milliseconds spent on statements 0 to 2.
        if (before && i == split)
            *before = start / 1e6;
        sqlite3_stmt* stmt = nullptr;
        // A statement that does not prepare is reported and skipped; its time still counts in the
        // total.
        if (sqlite3_prepare_v2(g_bareDb, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bare: %s: %s\n", sqlite3_errmsg(g_bareDb), sql.c_str());
            continue;
        }
        const int n = sqlite3_column_count(stmt);
        int rc;
        // Every column of every row is read as text, so the rerun pays for the conversions the
        // forms pay for when they show values.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            for (int col = 0; col < n; ++col)
                sqlite3_column_text(stmt, col);
        if (rc != SQLITE_DONE)
            std::fprintf(stderr, "bare: %s: %.200s\n", sqlite3_errmsg(g_bareDb), sql.c_str());
        sqlite3_finalize(stmt);
        // Lists only statements of at least 1 ms, which is 1 000 000 ns on the timer.
        if (show && t.nsecsElapsed() - start >= 1000000)
            std::fprintf(stderr, "      %7.1f ms  %.300s\n", (t.nsecsElapsed() - start) / 1e6, sql.c_str());
    }
    // When the caught list began a transaction it did not finish, it is rolled back. This keeps
    // the next step's bare rerun outside any transaction, and the shared file is not left locked.
    if (!sqlite3_get_autocommit(g_bareDb))
        sqlite3_exec(g_bareDb, "ROLLBACK", nullptr, nullptr, nullptr);
    // When the split lies at or past the end (the preview showed after every caught statement),
    // the time before it is the whole rerun.
    if (before && split >= statements.size())
        *before = t.nsecsElapsed() / 1e6;
    return t.nsecsElapsed() / 1e6;
}

// Takes its own copy to sort. An odd count gives the middle value; an even count averages the two
// middle ones, so {3, 1, 4, 2} gives (2 + 3) / 2 = 2.5. An empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Reads VmHWM, the resident high-water mark, from the Linux proc file. The value is in kB and is
// returned in MB, so "VmHWM:   524288 kB" gives 512. It returns 0 when the file or the line is
// missing.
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

// One row of the final table, made by measure from the medians of a step's runs.
struct Result {
    QString step;
    double ms = 0;
    double bareMs = 0;
    // The count of the last run only, and for a first-page step the count up to the preview.
    int statements = 0;
    QString note;
    // Copied from the step. print applies the 100 ms and 1.5x targets only when it is true.
    bool interactive = true;
};

// Printed in the order the steps were measured; a step not selected adds nothing.
std::vector<Result> g_results;

// How measure drives a step. The hooks are captured by reference from the calling function, so
// they are only valid while that function's locals live, which holds because measure runs them at
// once.
struct Step {
    QString name;
    std::function<void()> prepare = [] {}; // before each run, not timed
    std::function<void()> run;
    // Used to undo what the step did so that its caught statements can run again bare; for
    // example, the new order is deleted before its INSERTs are repeated.
    std::function<void()> beforeBare = [] {}; // between the step and its bare statements, not timed
    // Called once after all runs, so it describes the state the last run left.
    std::function<QString()> note = [] { return QString(); };
    bool interactive = true;
    // Timed to the preview window showing the first page (against the statements sent until then)
    // instead of to the end of the step.
    bool firstPage = false;
};

// For each of g_runs runs: prepare, the timed run with capturing on, then the bare rerun of what
// was caught. The step's median times go into g_results.
void measure(const Step& s)
{
    if (!selected(s.name))
        return;
    std::vector<double> ms, bare;
    int statements = 0;
    for (int i = 0; i < g_runs; ++i) {
        // Outside the timer and with capturing off, so statements sent while preparing are neither
        // timed nor rerun.
        s.prepare();
        {
            std::lock_guard lock(g_capturedLock);
            g_captured.clear();
        }
        // A first-page step then knows whether this run showed a preview at all.
        g_firstPageMs = -1;
        g_capturing = true;
        g_stepTimer.start();
        s.run();
        const double whole = g_stepTimer.nsecsElapsed() / 1e6;
        // Turned off before beforeBare, so the clean-up statements (such as the DELETEs of a saved
        // order) are not caught as part of the step.
        g_capturing = false;
        std::vector<std::string> caught;
        {
            std::lock_guard lock(g_capturedLock);
            // A copy taken under the lock, because a report's thread may still hold the vector.
            caught = g_captured;
        }
        statements = static_cast<int>(caught.size());
        // Runs after the timing and before the rerun, so that the rerun meets the file in the
        // state the step first met it.
        s.beforeBare();
        double before = -1;
        // The split is the statement count at the preview. Only a first-page step uses the time
        // before it, and only the last run lists its slow statements.
        const double all = runBare(caught, g_showStatements && i == g_runs - 1, g_firstPageStatements, &before);
        if (s.firstPage) {
            if (g_firstPageMs < 0)
                std::fprintf(stderr, "  %s: no preview shown\n", qPrintable(s.name));
            // A run without a preview contributes -1 to the median.
            ms.push_back(g_firstPageMs);
            bare.push_back(before);
            statements = static_cast<int>(g_firstPageStatements);
        } else {
            ms.push_back(whole);
            bare.push_back(all);
        }
    }
    // The note is evaluated here, after the last run, so it reflects the last run's state.
    g_results.push_back({s.name, median(ms), median(bare), statements, s.note(), s.interactive});
    const Result& r = g_results.back();
    // A progress line on stderr, while the table goes to stdout at the end.
    std::fprintf(stderr, "  %-40s %9.1f ms %9.1f ms bare\n", qPrintable(r.step), r.ms, r.bareMs);
}

// g_rolls is printed with the sizes because DataSizes holds no count of rolls.
void printSizes(const bench::DataSizes& s)
{
    std::printf("%d customers, %d vendors, %d price items, %d materials, %d orders with %d lines over %d years;\n"
                "%d quotations, %d purchases, %d receipts, %d payments, %d invoices in %d rolls, %d stock-ins, %d stock-outs,\n"
                "%d other income, %d memos\n",
                s.customers, s.vendors, s.items, s.materials, s.orders, s.lines, s.years, s.quotations, s.purchases,
                s.receipts, s.payments, s.invoices, g_rolls, s.stockIns, s.stockOuts, s.otherIncome, s.memos);
}

void print(const bench::DataSizes& sizes)
{
    std::printf("\nkesta_bench: median of %d runs over ", g_runs);
    printSizes(sizes);
    // The targets that the SLOW and over-1.5x marks below test.
    std::printf("targets: interactive steps <= 100 ms and <= 1.5 x bare SQL; a 500-page report laid out <= 2 s\n\n");
    std::printf("| %-38s | %9s | %9s | %6s | %5s | %s\n", "step", "ms", "bare SQL", "ratio", "stmts", "note");
    for (const Result& r : g_results) {
        // With no bare time the ratio is shown as 0 and cannot mark the step.
        const double ratio = r.bareMs > 0 ? r.ms / r.bareMs : 0;
        // For example, 80 ms against 40 ms bare gives 2.0x and is marked "over 1.5x"; any
        // interactive step over 100 ms is marked "SLOW", whatever its ratio.
        const bool miss = r.interactive && (r.ms > 100 || ratio > 1.5);
        std::printf("| %-38s | %9.1f | %9.2f | %5.1fx | %5d | %s%s\n", qPrintable(r.step), r.ms, r.bareMs, ratio,
                    r.statements, miss ? (r.ms > 100 ? "SLOW " : "over 1.5x ") : "", qPrintable(r.note));
    }
    std::printf("\npeak memory %.0f MB\n", peakMegabytes());
}

template <class F>
F* openForm()
{
    // The registry's single instance, so later steps reuse the same form object.
    F* f = FormRegistry::instance<F>();
    showForm(f, false);
    if (!QTest::qWaitForWindowActive(f))
        std::fprintf(stderr, "the form did not become active\n");
    (void)QTest::qWaitFor([f] { return !f->currentCode().isEmpty(); }, 3000);
    return f;
}

void orderSteps(DialogScript& script, const bench::DataSizes& sizes)
{
    using orders::OrderForm;
    // Filled inside the run and read by the note after all runs.
    QString shown;
    OrderForm* opened = nullptr;
    // Each run opens the form anew; beforeBare closes it so the next run does not find it already
    // open.
    measure({.name = QStringLiteral("open order form (shows last order)"),
          .run = [&] {
              opened = openForm<OrderForm>();
              shown = opened->currentCode();
          },
          .beforeBare = [&] { bench::closeForm(opened); },
          .note = [&] { return QStringLiteral("shows ") + shown; }});

    // One instance kept open for the remaining order steps and closed at the end.
    OrderForm* f = openForm<OrderForm>();
    // An order in the middle of the middle year.
    const int perMonth = sizes.orders / (sizes.years * 12);
    const QString middle = QStringLiteral("%1%2").arg(sizes.firstRocYear + sizes.years / 2, 3, 10, QLatin1Char('0'))
                               .arg(6 * 10000 + std::max(1, perMonth / 2), 6, 10, QLatin1Char('0'));
    measure({.name = QStringLiteral("show order by number"),
          .run = [&] { f->showOrderByNumber(middle); },
          .note = [&] { return middle + QStringLiteral(", %1 lines").arg(f->lineCount()); }});
    f->showOrderByNumber(middle);
    // Each name is paired with the member function that moves; the loop calls it through the
    // pointer.
    const std::pair<const char*, void (OrderForm::*)()> moves[] = {{"order first", &OrderForm::goFirst},
                                                                   {"order next", &OrderForm::goNext},
                                                                   {"order previous", &OrderForm::goPrevious},
                                                                   {"order last", &OrderForm::goLast}};
    // Each move starts from the middle order, shown again by prepare before every run.
    for (const auto& [name, move] : moves)
        measure({.name = QString::fromUtf8(name),
              .prepare = [&] { f->showOrderByNumber(middle); },
              .run = [&, move] { (f->*move)(); },
              .note = [&] { return QStringLiteral("at ") + f->currentCode(); }});

    QString saved;
    // Each run fills a new 50-line order for the generator's customer 17 and saves it.
    measure({.name = QStringLiteral("save new 50-line order"),
          .prepare = [&] { bench::fillNewOrder(f, bench::customerCode(17), 50); },
          .run = [&] { f->saveRecord(); },
          .beforeBare = [&] {
              // The number is kept for the note and for the edit step that follows.
              saved = f->currentCode();
              Connection c;
              // The lines go before the order, so the bare rerun of the caught INSERTs can write
              // the same order number again.
              c.execute(QStringLiteral("DELETE FROM 明細作業 WHERE 訂單單號 = ?"), {saved});
              c.execute(QStringLiteral("DELETE FROM 訂單作業 WHERE 訂單單號 = ?"), {saved});
          },
          .note = [&] {
              // The note shows the saved number, the last message box recorded, and how many lines
              // of that number the file holds.
              return QStringLiteral("%1: %2; %3 lines").arg(saved, script.messages.isEmpty() ? QString() : script.messages.last().text)
                  .arg(Connection().scalar(QStringLiteral("SELECT COUNT(*) FROM 明細作業 WHERE 訂單單號 = ?"), {saved}).toInt());
          }});
    // Incremented in each prepare, so every run writes a different remark ("改 1", "改 2", …) and
    // each save has a change to make.
    int edit = 0;
    measure({.name = QStringLiteral("save edit of it"),
          .prepare = [&] {
              f->showOrderByNumber(saved);
              f->setFieldText(QStringLiteral("備註"), QStringLiteral("改 %1").arg(++edit));
          },
          .run = [&] { f->saveRecord(); },
          .note = [&] { return script.messages.isEmpty() ? QString() : script.messages.last().text; }});

    // The search panel: the first criterion on the customer, else the first one.
    int criterion = 0;
    // Takes the first criterion whose column names the customer; it stays 0 when none does.
    for (int i = 0; i < static_cast<int>(f->setup().criteria.size()); ++i)
        if (f->setup().criteria[i].column.contains(QStringLiteral("客戶"))) {
            criterion = i;
            break;
        }
    // Rechecked because criterion 0 may have been kept by default without being a customer column.
    // The search text is then a name fragment or a digit string to suit the column.
    const bool byCustomer = f->setup().criteria[criterion].column.contains(QStringLiteral("客戶"));
    const QString wanted = byCustomer ? QStringLiteral("宏達") : QStringLiteral("11006");
    int rows = 0;
    measure({.name = QStringLiteral("order search, contains"),
          .prepare = [&] {
              f->enterSearchMode(false);
              f->chooseCriterion(criterion);
              f->setCriterionText(wanted);
          },
          .run = [&] {
              f->runSearch();
              // The grid's row count less one is reported as the number of rows found.
              rows = f->resultGrid()->rowCount() - 1;
          },
          .beforeBare = [&] { f->goBack(); },
          .note = [&] {
              return QStringLiteral("%1 contains \"%2\": %3 rows").arg(f->setup().criteria[criterion].column, wanted).arg(rows);
          }});
    // Closed after the last order step, so the lookups open over no form.
    bench::closeForm(f);
}

void lookupSteps(DialogScript& script)
{
    int rows = 0;
    // Every modal the lookups open is answered here: its row count is read from the grid of that
    // name, and the dialog is rejected so showModal returns.
    script.onEveryModal([&](QDialog* d) {
        if (auto* list = d->findChild<ListGrid*>(QStringLiteral("MSHFlexGrid1")))
            rows = list->rowCount() - 1;
        d->reject();
    });
    // Run with an empty seed and with a name fragment. prepare sets the global seed that the
    // lookup reads when it opens.
    for (const QString& seed : {QString(), QStringLiteral("宏達")})
        measure({.name = QStringLiteral("customer lookup, seed \"%1\"").arg(seed),
              .prepare = [seed] { LookupSeed = seed; },
              .run = [] { lookups::showModal<lookups::CustomerLookup>(); },
              .note = [&] { return QStringLiteral("%1 rows").arg(rows); }});
    // The item filters and the seed are all cleared, so the lookup lists every item.
    measure({.name = QStringLiteral("priced-item lookup, all items"),
          .prepare = [] {
              FilterKind.clear();
              LookupPartyFilter.clear();
              LookupSeed.clear();
          },
          .run = [] { lookups::showModal<lookups::PricedItemLookup>(); },
          .note = [&] { return QStringLiteral("%1 rows").arg(rows); }});
    // An empty handler removes the lookups' answer before the previews install their own.
    script.onEveryModal({});
}

void customerFormSteps()
{
    using partners::CustomerForm;
    CustomerForm* f = openForm<CustomerForm>();
    // The code the generator gives the customer halfway through the table; with 5000 customers
    // that is customerCode(2500).
    const QString middle = bench::customerCode(Connection().scalar(QStringLiteral("SELECT COUNT(*) FROM 客戶資料")).toInt() / 2);
    const std::pair<const char*, void (CustomerForm::*)()> moves[] = {{"customer first", &CustomerForm::goFirst},
                                                                      {"customer next", &CustomerForm::goNext},
                                                                      {"customer previous", &CustomerForm::goPrevious},
                                                                      {"customer last", &CustomerForm::goLast}};
    for (const auto& [name, move] : moves)
        measure({.name = QString::fromUtf8(name),
              .prepare = [&] { f->showByCode(middle); },
              .run = [&, move] { (f->*move)(); },
              .note = [&] { return QStringLiteral("at ") + f->currentCode(); }});
    // The search panel on the short name, contains: each run asks for another name than the run
    // before, so that the list shows other rows than it showed (the same rows again are left as
    // they are shown).
    const QString names[] = {QStringLiteral("宏達"), QStringLiteral("三和")};
    // Incremented before use, so the first run asks for 三和, the next for 宏達, and so on.
    int asked = 0;
    int criterion = 0;
    // Takes the last criterion on 客戶簡稱, or 0 when there is none.
    for (int i = 0; i < static_cast<int>(f->setup().criteria.size()); ++i)
        if (f->setup().criteria[i].column == u"客戶簡稱")
            criterion = i;
    int rows = 0;
    measure({.name = QStringLiteral("customer search, name contains"),
             .prepare = [&] {
                 f->enterSearchMode(false);
                 f->chooseCriterion(criterion);
                 // The alternation noted above: names[1], names[0], names[1], ….
                 f->setCriterionText(names[++asked % 2]);
             },
             .run = [&] {
                 f->runSearch();
                 rows = f->resultGrid()->rowCount() - 1;
             },
             .beforeBare = [&] { f->goBack(); },
             .note = [&] {
                 return QStringLiteral("%1 contains \"%2\" or \"%3\" by turns: %4 rows")
                     .arg(f->setup().criteria[criterion].column, names[0], names[1])
                     .arg(rows);
             }});
    bench::closeForm(f);
}

// Report previews, when shown (offscreen), are closed by Esc once the window shows its first
// page, and the time is noted; other modal dialogs are closed. (Under the script a run lays out
// every page before it returns, as printing does.)
void drivePreviews(DialogScript& script)
{
    // Replaces the lookups' handler for every report step that follows.
    script.onEveryModal([](QDialog* d) {
        // The label printer's choice: printed as it proposes.
        if (d->objectName() == u"frm標籤機選擇畫面") {
            if (auto* b = d->findChild<QAbstractButton*>(QStringLiteral("scmd列印")))
                b->click();
            return;
        }
        // Entered when the preview window is run modally. The time and the statement count are
        // noted at that moment, and Esc closes it.
        if (qobject_cast<ReportPreview*>(d)) {
            g_firstPageMs = g_stepTimer.nsecsElapsed() / 1e6;
            g_firstPageStatements = capturedCount();
            QTest::keyClick(d, Qt::Key_Escape);
        }
        // Rejects any other modal, and the preview too if Esc left it open.
        if (d->isVisible())
            d->reject();
    });
}

// A report's step twice: through the print path to the last page, then to its first page shown
// in the preview window.
void reportAndFirstPage(DialogScript& script, Step step)
{
    // The first-page run uses an indented name, so one check here decides both runs.
    if (!selected(step.name))
        return;
    // The print path: the report is laid out to its last page without any preview.
    script.showReportPreviews = false;
    measure(step);
    // Uses the last recorded report, which belongs to the last of the print path's runs.
    if (!g_pagesFolder.isEmpty() && !script.reports.isEmpty()) {
        // Every text of every page, in reading order: two runs' files compare page by page.
        QString name = step.name;
        // For example, "成本分析表, a year, A4" becomes "成本分析表_a_year_A4.txt".
        name.replace(QRegularExpression(QStringLiteral("[/ ,\"]+")), QStringLiteral("_"));
        QFile out(QDir(g_pagesFolder).filePath(name + QStringLiteral(".txt")));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const PageModel& pages = *script.reports.last().pages;
            for (int p = 0; p < pages.pageCount(); ++p)
                out.write((QStringLiteral("==== page %1\n").arg(p + 1) + pages.texts(p).join(u'\n') + u'\n').toUtf8());
        }
    }
    // The leading spaces make selected group it with the report above it and indent it in the
    // table.
    step.name = QStringLiteral("  first page in the preview");
    step.firstPage = true;
    step.note = [] { return QString(); };
    // Turned on only for the second measure and off again, so later steps take the print path
    // unless they ask otherwise.
    script.showReportPreviews = true;
    measure(step);
    script.showReportPreviews = false;
}

// The step of a report printed by a button of a form (to the last page, then to its first page in
// the preview), noting the pages it made or the message shown instead; the form is closed after.
void printedStep(DialogScript& script, const QString& name, QWidget* form, const QString& button)
{
    // Written by beforeBare after each run and read by the note once the runs are over.
    int pages = 0;
    QString shown;
    reportAndFirstPage(script, {.name = name,
             .prepare = [&] { script.reports.clear(); },
             .run = [&] {
                 if (auto* b = form->findChild<QAbstractButton*>(button))
                     b->click();
             },
             .beforeBare = [&] {
                 // The page count of the report the run just made; 0 when it made none.
                 pages = script.reports.isEmpty() ? 0 : script.reports.last().pages->pageCount();
                 // When there is no report, the last message box usually says why, and the note
                 // shows it.
                 shown = script.messages.isEmpty() ? QString() : script.messages.last().text;
                 // Cleared so that the next run's message cannot be confused with this one.
                 script.messages.clear();
             },
             .note = [&] {
                 return pages ? QStringLiteral("%1 pages").arg(pages) : QStringLiteral("no report: ") + shown;
             },
             .interactive = false});
    // Closed only after both measures, which share the same form.
    bench::closeForm(form);
}

// A data-entry form's print panel: F4, the options clicked (the report, the range option), the
// boxes typed (objectName -> text), then 預覽列印.
template <class F>
void printPanelStep(DialogScript& script, const QString& name, const QStringList& clicks,
                    const std::vector<std::pair<QString, QString>>& boxes)
{
    // The form is opened only when the step is selected.
    if (!selected(name))
        return;
    F* f = openForm<F>();
    // F4 goes to the focused widget when it belongs to this form, and to the form itself
    // otherwise.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == f ? focus : f, Qt::Key_F4);
    // Options are found by objectName; a missing one is reported and the step still runs.
    for (const QString& click : clicks)
        if (auto* b = f->template findChild<QAbstractButton*>(click))
            b->click();
        else
            std::fprintf(stderr, "no button %s\n", qPrintable(click));
    for (const auto& [box, text] : boxes)
        if (auto* edit = f->template findChild<QLineEdit*>(box))
            edit->setText(text);
        else
            std::fprintf(stderr, "no box %s\n", qPrintable(box));
    // Timing starts only at the click of 預覽列印; F4, the options and the boxes are not timed.
    printedStep(script, name, f, QStringLiteral("ssc預覽列印"));
}

// The mailing form's lists: its criteria typed (objectName -> text) and 確認 (the grid filled, not
// timed), then the output button (the label printer's choice answered).
template <class F>
void mailingStep(DialogScript& script, const QString& name, const std::vector<std::pair<QString, QString>>& boxes,
                 const QString& output)
{
    // The form is opened only when the step is selected.
    if (!selected(name))
        return;
    // Unlike openForm, this does not wait for a current code, since the mailing form shows no
    // record.
    F* f = FormRegistry::instance<F>();
    showForm(f, false);
    (void)QTest::qWaitForWindowActive(f);
    for (const auto& [box, text] : boxes)
        if (auto* edit = f->template findChild<QLineEdit*>(box))
            edit->setText(text);
        else
            std::fprintf(stderr, "no box %s\n", qPrintable(box));
    // Fills the grid before timing starts, so only the output button is measured.
    if (auto* b = f->template findChild<QAbstractButton*>(QStringLiteral("cmd確認")))
        b->click();
    printedStep(script, name, f, output);
}

// The print path of the customer form: F4, the detailed roster of every customer, 預覽列印.
void rosterStep(DialogScript& script)
{
    // The range runs from empty to a run of z's, with the other two boxes empty, for the "every
    // customer" of the step's name.
    printPanelStep<partners::CustomerForm>(script, QStringLiteral("customer roster, every customer"),
        {QStringLiteral("sopt選擇報表1"), QStringLiteral("sopt條件設定2")},
        {{QStringLiteral("txt列印範圍0"), QString()}, {QStringLiteral("txt列印範圍1"), QStringLiteral("zzzzzzzzzz")},
         {QStringLiteral("txt列印範圍2"), QString()}, {QStringLiteral("txt列印範圍3"), QString()}});
}

// 資料匯出 of the customers to a text file, through its form (the file dialog answered).
void exportStep(DialogScript& script, const QString& folder)
{
    // The export form is not waited on for a record; processEvents lets it finish showing before
    // its option is clicked.
    auto* f = FormRegistry::instance<exchange::ExportForm>();
    showForm(f, false);
    QCoreApplication::processEvents();
    if (auto* o = f->findChild<QAbstractButton*>(QStringLiteral("opt匯出資料0")))
        o->click();
    // The file the file dialog is answered with on every run.
    const QString path = QDir(folder).filePath(QStringLiteral("客戶資料.TXT"));
    QString shown;
    measure({.name = QStringLiteral("text export of the customers"),
             .prepare = [&] {
                 // Removed before each run, so each run writes the file anew and the note's size
                 // is one run's output.
                 QFile::remove(path);
                 script.messages.clear();
                 // Answers the next file dialog with this path instead of showing it.
                 script.fileName(path);
             },
             .run = [&] {
                 if (auto* b = f->findChild<QAbstractButton*>(QStringLiteral("scmd確定")))
                     b->click();
             },
             .beforeBare = [&] { shown = script.messages.isEmpty() ? QString() : script.messages.last().text; },
             .note = [&] {
                 // The note gives the file's size after the last run and the last message with its
                 // spacing simplified.
                 return QStringLiteral("%1 bytes; %2").arg(QFileInfo(path).size()).arg(shown.simplified());
             },
             .interactive = false});
    // The file is removed and the form closed once the runs are done.
    QFile::remove(path);
    bench::closeForm(f);
}

// Start-up to the login window shown: the database checked, the splash, the main window loaded
// (not shown), the login window shown (and closed again by the benchmark).
void startupStep()
{
    // The start-up hooks and KESTA_DB are saved here and restored after the measure, so the later
    // steps run under the benchmark's own settings.
    const StartupWindows saved = startupWindows();
    const QByteArray env = qgetenv("KESTA_DB");
    // Start-up opens the benchmark's file through this variable.
    qputenv("KESTA_DB", ConnectionString.toUtf8());
    InstallShellWindows();
    StartupWindows& w = startupWindows();
    // Replaces the modal login with one that is shown, given one round of events, unloaded again,
    // and leaves LoggedIn false.
    w.showLoginModal = [] {
        auto* login = FormRegistry::instance<LoginWindow>();
        showForm(login, false);
        QCoreApplication::processEvents();
        login->unload();
        LoggedIn = false;
    };
    // The main window is loaded but never shown.
    w.showMainWindow = nullptr;
    // Each run releases every form first, so start-up builds them anew each time.
    measure({.name = QStringLiteral("start to the login window"),
             .prepare = [] { FormRegistry::releaseAll(); },
             .run = [] { Main(); }});
    // Releases the forms start-up built before the hooks are restored.
    FormRegistry::releaseAll();
    startupWindows() = saved;
    // An empty value is treated as unset and removed; otherwise the earlier value is put back.
    if (env.isEmpty())
        qunsetenv("KESTA_DB");
    else
        qputenv("KESTA_DB", env);
}

// ---- month-end reports, each through its form's own print path (to the last page) ----

// The form shown with its boxes filled (objectName -> text) and an option or check box clicked.
template <class F>
F* criteriaForm(const std::vector<std::pair<QString, QString>>& boxes, const QStringList& clicks)
{
    // Fields are set only after the form's first activation, which would otherwise overwrite them
    // with its defaults.
    F* f = FormRegistry::instance<F>();
    showForm(f, false);
    (void)QTest::qWaitForWindowActive(f); // its first activation sets its own defaults first
    // Lets the form settle before its boxes are overwritten.
    QCoreApplication::processEvents();
    // Missing boxes and buttons are reported on stderr, and the step still runs.
    for (const auto& [name, text] : boxes)
        if (auto* box = f->template findChild<QLineEdit*>(name))
            box->setText(text);
        else
            std::fprintf(stderr, "no box %s\n", qPrintable(name));
    for (const QString& name : clicks)
        if (auto* b = f->template findChild<QAbstractButton*>(name))
            b->click();
        else
            std::fprintf(stderr, "no button %s\n", qPrintable(name));
    return f;
}

template <class F>
void reportStep(DialogScript& script, const QString& name, const std::vector<std::pair<QString, QString>>& boxes,
                const QStringList& clicks = {})
{
    // The criteria are set outside the timing, and the timed click is of 預覽列印.
    F* f = criteriaForm<F>(boxes, clicks);
    printedStep(script, name, f, QStringLiteral("ssc預覽列印"));
}

void reportSteps(DialogScript& script, const bench::DataSizes& sizes)
{
    // With the defaults this is 105 + 10 - 1 = 114, so y is "114", month is "11412", and the year
    // runs from "1140101" to "1141231".
    const int year = sizes.firstRocYear + sizes.years - 1; // the last year of the data
    const QString y = QStringLiteral("%1").arg(year, 3, 10, QLatin1Char('0'));
    const QString month = y + QStringLiteral("12"); // the month just ended: billed, not yet received
    const QString yearFrom = y + QStringLiteral("0101"), yearTo = y + QStringLiteral("1231");
    using S = std::vector<std::pair<QString, QString>>;
    reportStep<orders::CostAnalysisForm>(script, QStringLiteral("成本分析表, a year, half sheet"),
        S{{QStringLiteral("txt日期_起"), yearFrom}, {QStringLiteral("txt日期_末"), yearTo}},
        {QStringLiteral("sopt紙張大小0")});
    reportStep<orders::CostAnalysisForm>(script, QStringLiteral("成本分析表, a year, A4"),
        S{{QStringLiteral("txt日期_起"), yearFrom}, {QStringLiteral("txt日期_末"), yearTo}},
        {QStringLiteral("sopt紙張大小2")});
    reportStep<payables::PayableAgingForm>(script, QStringLiteral("應付帳齡分析, a year"),
        S{{QStringLiteral("txt年月_起"), yearFrom}, {QStringLiteral("txt年月_末"), yearTo}});
    reportStep<receivables::BillingStatementForm>(script, QStringLiteral("請款明細表, every customer, the last month"),
        S{{QStringLiteral("txt年月_起"), month}, {QStringLiteral("txt年月_末"), month}});
    reportStep<orders::ItemisedSalesForm>(script, QStringLiteral("分項業績統計, a year"),
        S{{QStringLiteral("txt日期_起"), yearFrom}, {QStringLiteral("txt日期_末"), yearTo}});
    reportStep<receivables::ReceivableAgingForm>(script, QStringLiteral("應收帳齡分析 with 前期未收, the last month"),
        S{{QStringLiteral("txt年月_起"), month}, {QStringLiteral("txt年月_末"), month}},
        {QStringLiteral("schk前期未收")});
    reportStep<receivables::MonthlyBillingForm>(script, QStringLiteral("每月請款總表, the last month"),
        S{{QStringLiteral("txt年月_起"), month}, {QStringLiteral("txt年月_末"), month}});
    // For the last month, "1141201" to "1141231". Every month's range is given as 01 to 31.
    const QString monthFrom = month + QStringLiteral("01"), monthTo = month + QStringLiteral("31");
    reportStep<payables::MonthlyPaymentsForm>(script, QStringLiteral("每月付款總表, the last month"),
        S{{QStringLiteral("txt日期_起"), monthFrom}, {QStringLiteral("txt日期_末"), monthTo}});
    reportStep<payables::MonthlyPaymentsForm>(script, QStringLiteral("每月付款總表, a year"),
        S{{QStringLiteral("txt日期_起"), yearFrom}, {QStringLiteral("txt日期_末"), yearTo}});
    reportStep<payables::ReconciliationForm>(script, QStringLiteral("應付帳款核對單, the last month"),
        S{{QStringLiteral("txt日期_起"), monthFrom}, {QStringLiteral("txt日期_末"), monthTo}});
    reportStep<receivables::UnbilledOrdersForm>(script, QStringLiteral("未請款明細表, every customer"), S{});
    // A single day, "1141215", as both ends of the range.
    const QString day = month + QStringLiteral("15");
    reportStep<orders::DailyOrdersForm>(script, QStringLiteral("每日訂單明細表, a day"),
        S{{QStringLiteral("txt日期_起"), day}, {QStringLiteral("txt日期_末"), day}});
    reportStep<orders::DailyOrdersForm>(script, QStringLiteral("每日訂單明細表, the last month"),
        S{{QStringLiteral("txt日期_起"), monthFrom}, {QStringLiteral("txt日期_末"), monthTo}});
    reportStep<orders::CostSummaryForm>(script, QStringLiteral("成本分析總表, a year"),
        S{{QStringLiteral("txt日期_起"), yearFrom}, {QStringLiteral("txt日期_末"), yearTo}});
    reportStep<quotations::ClosedQuotationListForm>(script, QStringLiteral("報價明細表 成交, the last month"),
        S{{QStringLiteral("txt報價日期_起"), monthFrom}, {QStringLiteral("txt報價日期_末"), monthTo}});
    reportStep<quotations::OpenQuotationListForm>(script, QStringLiteral("報價明細表 未成交, the last month"),
        S{{QStringLiteral("txt報價日期_起"), monthFrom}, {QStringLiteral("txt報價日期_末"), monthTo}});
    reportStep<purchasing::PurchaseListForm>(script, QStringLiteral("採購明細表, a year"),
        S{{QStringLiteral("txt日期_起"), yearFrom}, {QStringLiteral("txt日期_末"), yearTo}});
    // With y = "114" the period is "1141112", the one covering November and December.
    const QString period = y + QStringLiteral("1112"); // the last two months' invoice period
    reportStep<invoicing::PeriodRegisterForm>(script, QStringLiteral("統一發票明細, the last period"),
        S{{QStringLiteral("txt發票月份"), period}});
    reportStep<invoicing::InvoiceListByCustomerForm>(script, QStringLiteral("依客戶排發票明細, the last month"),
        S{{QStringLiteral("txt建檔日期_起"), monthFrom}, {QStringLiteral("txt建檔日期_末"), monthTo}});
    reportStep<invoicing::InvoiceListByNumberForm>(script, QStringLiteral("依單號排發票明細, the last month"),
        S{{QStringLiteral("txt建檔日期_起"), monthFrom}, {QStringLiteral("txt建檔日期_末"), monthTo}});
    // Receipts and payments are dated up to a few months before the data ends: their lists take
    // the year, or its June.
    reportStep<receivables::ReceivedChequesForm>(script, QStringLiteral("應收票據明細, a year"),
        S{{QStringLiteral("txt日期_起"), yearFrom}, {QStringLiteral("txt日期_末"), yearTo}});
    reportStep<payables::IssuedChequesForm>(script, QStringLiteral("應付票據明細, a year"),
        S{{QStringLiteral("txt日期_起"), yearFrom}, {QStringLiteral("txt日期_末"), yearTo}});
    // June of the last year, "1140601" to "1140630", for the receipt and payment lists.
    const QString juneFrom = y + QStringLiteral("0601"), juneTo = y + QStringLiteral("0630");
    printPanelStep<receivables::ReceiptForm>(script, QStringLiteral("收款明細表, a month"),
        {QStringLiteral("sopt選擇報表0")},
        {{QStringLiteral("txt客戶"), QString()}, {QStringLiteral("txt收款日期_起"), juneFrom}, {QStringLiteral("txt收款日期_末"), juneTo}});
    printPanelStep<receivables::ReceiptForm>(script, QStringLiteral("收款未銷明細, a month"),
        {QStringLiteral("sopt選擇報表1")},
        {{QStringLiteral("txt客戶"), QString()}, {QStringLiteral("txt收款日期_起"), juneFrom}, {QStringLiteral("txt收款日期_末"), juneTo}});
    printPanelStep<payables::PaymentForm>(script, QStringLiteral("付款明細表 by vendor, a month"),
        {QStringLiteral("sopt選擇報表2")},
        {{QStringLiteral("txt列印廠商代號0"), QString()}, {QStringLiteral("txt列印廠商代號1"), QString()},
         {QStringLiteral("txt付款日期_起"), juneFrom}, {QStringLiteral("txt付款日期_末"), juneTo}});
    printPanelStep<other_income::OtherIncomeForm>(script, QStringLiteral("其他收支明細表, the last month"),
        {QStringLiteral("sopt選擇報表0")}, {{QStringLiteral("txt列印範圍0"), monthFrom}, {QStringLiteral("txt列印範圍1"), monthTo}});
    printPanelStep<other_income::OtherIncomeForm>(script, QStringLiteral("其他收支彙總表, a year"),
        {QStringLiteral("sopt選擇報表1")}, {{QStringLiteral("txt列印範圍0"), yearFrom}, {QStringLiteral("txt列印範圍1"), yearTo}});
    printPanelStep<materials::StockInForm>(script, QStringLiteral("物料入庫明細表, the last month"),
        {QStringLiteral("sopt選擇報表0")}, {{QStringLiteral("txt列印範圍0"), monthFrom}, {QStringLiteral("txt列印範圍1"), monthTo}});
    printPanelStep<materials::StockOutForm>(script, QStringLiteral("物料出庫彙總表, a year"),
        {QStringLiteral("sopt選擇報表1")}, {{QStringLiteral("txt列印範圍0"), yearFrom}, {QStringLiteral("txt列印範圍1"), yearTo}});
    printPanelStep<partners::VendorForm>(script, QStringLiteral("廠商名冊, every vendor"),
        {QStringLiteral("sopt選擇報表1"), QStringLiteral("sopt條件設定1")}, {});
    printPanelStep<materials::MaterialForm>(script, QStringLiteral("物料名冊, every material"),
        {QStringLiteral("sopt條件設定1")}, {});
    printPanelStep<price_lists::CustomerPriceListForm>(script, QStringLiteral("客戶牌價資料表, every item"), {}, {});
    reportStep<receivables::ReceivableAgingForm>(script, QStringLiteral("應收帳齡分析, the last month"),
        S{{QStringLiteral("txt年月_起"), month}, {QStringLiteral("txt年月_末"), month}});
    printPanelStep<materials::StockInForm>(script, QStringLiteral("物料入庫彙總表, a year"),
        {QStringLiteral("sopt選擇報表1")}, {{QStringLiteral("txt列印範圍0"), yearFrom}, {QStringLiteral("txt列印範圍1"), yearTo}});
    printPanelStep<materials::StockOutForm>(script, QStringLiteral("物料出庫明細表, the last month"),
        {QStringLiteral("sopt選擇報表0")}, {{QStringLiteral("txt列印範圍0"), monthFrom}, {QStringLiteral("txt列印範圍1"), monthTo}});
    printPanelStep<invoice_registers::CustomerInvoiceForm>(script, QStringLiteral("客戶發票登錄 list, the last month"),
        {}, {{QStringLiteral("txt列印範圍0"), monthFrom}, {QStringLiteral("txt列印範圍1"), monthTo},
             {QStringLiteral("txt列印範圍2"), QString()}, {QStringLiteral("txt列印範圍3"), QString()}});
    printPanelStep<invoice_registers::VendorInvoiceForm>(script, QStringLiteral("廠商發票登錄 list, a year"),
        {}, {{QStringLiteral("txt列印範圍0"), yearFrom}, {QStringLiteral("txt列印範圍1"), yearTo},
             {QStringLiteral("txt列印範圍2"), QString()}, {QStringLiteral("txt列印範圍3"), QString()}});
    printPanelStep<partners::CustomerForm>(script, QStringLiteral("客戶名冊 簡表, every customer"),
        {QStringLiteral("sopt選擇報表0"), QStringLiteral("sopt條件設定1")}, {});
    printPanelStep<partners::VendorForm>(script, QStringLiteral("廠商名冊 簡表, every vendor"),
        {QStringLiteral("sopt選擇報表0"), QStringLiteral("sopt條件設定1")}, {});
    printPanelStep<staff_banks_phrases::StaffForm>(script, QStringLiteral("業務名冊, all the staff"),
        {QStringLiteral("sopt條件設定1")}, {});
    printPanelStep<staff_banks_phrases::BankForm>(script, QStringLiteral("銀行名冊, every bank"),
        {QStringLiteral("sopt條件設定1")}, {});
    printPanelStep<staff_banks_phrases::PhraseForm>(script, QStringLiteral("片語名冊, every phrase"),
        {QStringLiteral("sopt條件設定1")}, {});
    printPanelStep<memos::MemoForm>(script, QStringLiteral("備忘錄資料表, every memo"),
        {QStringLiteral("sopt選擇報表0"), QStringLiteral("sopt條件設定1")}, {});
    printPanelStep<memos::MemoForm>(script, QStringLiteral("公告, the memo shown"),
        {QStringLiteral("sopt選擇報表1"), QStringLiteral("sopt條件設定0")}, {});
    printPanelStep<quotations::QuotationItemForm>(script, QStringLiteral("報價名冊, every item"),
        {QStringLiteral("sopt條件設定1")}, {});
    printPanelStep<payables::PaymentForm>(script, QStringLiteral("付款明細表 by date, a month"),
        {QStringLiteral("sopt選擇報表1"), QStringLiteral("sopt條件設定2")},
        {{QStringLiteral("txt列印範圍0"), juneFrom}, {QStringLiteral("txt列印範圍1"), juneTo}});
    // The ROC year plus 1911 gives the western year: 114 gives "202506".
    const QString june = QStringLiteral("%1").arg(year + 1911) + QStringLiteral("06");
    // The per-document prints of the document each form shows when it opens (its last).
    printPanelStep<orders::OrderForm>(script, QStringLiteral("送貨單, the order shown"),
        {QStringLiteral("sopt選擇報表0"), QStringLiteral("sopt條件設定0")}, {});
    printPanelStep<purchasing::PurchaseForm>(script, QStringLiteral("採購單, the purchase shown"),
        {QStringLiteral("sopt選擇報表0"), QStringLiteral("sopt條件設定0")}, {});
    printPanelStep<payables::PaymentForm>(script, QStringLiteral("應付帳款簽回條, the payment shown"),
        {QStringLiteral("sopt選擇報表3"), QStringLiteral("sopt條件設定0")}, {});
    printPanelStep<payables::PaymentForm>(script, QStringLiteral("應付帳款通知單, the payment shown"),
        {QStringLiteral("sopt選擇報表5"), QStringLiteral("sopt條件設定0")}, {});
    // The boxes take a western-year number range, "2025060000" to "2025069999".
    printPanelStep<payables::PaymentForm>(script, QStringLiteral("支票, June's payments by cheque"),
        {QStringLiteral("sopt選擇報表4"), QStringLiteral("sopt條件設定2")},
        {{QStringLiteral("txt列印範圍0"), QStringLiteral("%1").arg(year + 1911) + QStringLiteral("060000")},
         {QStringLiteral("txt列印範圍1"), QStringLiteral("%1").arg(year + 1911) + QStringLiteral("069999")}});
    reportStep<orders::CostAnalysisForm>(script, QStringLiteral("成本分析表, a month, 中一刀"),
        S{{QStringLiteral("txt日期_起"), monthFrom}, {QStringLiteral("txt日期_末"), monthTo}},
        {QStringLiteral("sopt紙張大小1")});
    printPanelStep<quotations::QuotationForm>(script, QStringLiteral("報價單, the quotation shown"),
        {QStringLiteral("sopt條件設定0")}, {});
    printPanelStep<invoicing::InvoiceForm>(script, QStringLiteral("統一發票, the invoice shown"),
        {QStringLiteral("sopt條件設定0")}, {});
    // The vendor mailing form's 確認: the vendors of the last month's payables into its grid.
    if (selected(QStringLiteral("vendor mailing, the vendors of the last month's payables"))) {
        // Measured directly rather than through printedStep, because the timed action is 確認 itself
        // and no report is made.
        auto* f = FormRegistry::instance<mailing::VendorMailingForm>();
        showForm(f, false);
        (void)QTest::qWaitForWindowActive(f);
        // Both ends are the last month's first and last days, in the ROC form above.
        for (const auto& [box, text] : {std::pair{"txt日期_起", monthFrom}, std::pair{"txt日期_末", monthTo}})
            if (auto* edit = f->findChild<QLineEdit*>(QString::fromUtf8(box)))
                edit->setText(text);
        measure({.name = QStringLiteral("vendor mailing, the vendors of the last month's payables"),
                 .run = [f] {
                     if (auto* b = f->findChild<QAbstractButton*>(QStringLiteral("cmd確認")))
                         b->click();
                 },
                 .note = [f] { return QStringLiteral("%1 rows").arg(f->usedRows()); }});
        // Closed after its runs; the mailing steps below open the customer form.
        bench::closeForm(f);
    }
    // The mailing lists of the customers billed in the last month.
    for (const auto& [output, what] : {std::pair{"scmd郵件明細", "郵件明細"}, std::pair{"scmd橫式標籤", "橫式標籤"},
                                       std::pair{"scmd橫式信封", "橫式信封"}})
        mailingStep<mailing::CustomerMailingForm>(script, QStringLiteral("%1, the customers billed in the last month")
                                                              .arg(QString::fromUtf8(what)),
            {{QStringLiteral("txt請款年月"), month}}, QString::fromUtf8(output));
    // June's number range, "2025060000" to "2025069999", on the payment numbers.
    printPanelStep<payables::PaymentForm>(script, QStringLiteral("付款明細表 by number, a month"),
        {QStringLiteral("sopt選擇報表0"), QStringLiteral("sopt條件設定2")},
        {{QStringLiteral("txt列印範圍0"), june + QStringLiteral("0000")}, {QStringLiteral("txt列印範圍1"), june + QStringLiteral("9999")}});
}

// The sizes of an existing file, read from its rows.
bench::DataSizes sizesOf(Connection& c)
{
    // Starts from the defaults; every count below replaces its -1, so resolved() is not needed
    // afterwards.
    bench::DataSizes s;
    auto count = [&](const char* table) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table)).toInt();
    };
    s.customers = count("客戶資料");
    s.vendors = count("廠商資料");
    s.items = count("客戶牌價資料");
    s.orders = count("訂單作業");
    s.lines = count("明細作業");
    s.materials = count("物料資料");
    s.quotations = count("報價作業");
    s.purchases = count("採購資料");
    s.receipts = count("收款銷帳資料");
    s.payments = count("付款銷帳作業");
    s.invoices = count("發票列印作業");
    s.stockIns = count("物料入庫資料");
    s.stockOuts = count("物料出庫資料");
    s.otherIncome = count("其他收支資料");
    s.memos = count("備忘錄");
    // The first three characters of an order date are its ROC year, so "1050104" gives 105. Empty
    // dates are left out.
    const int first = c.scalar(QStringLiteral("SELECT MIN(substr(訂單日期, 1, 3)) FROM 訂單作業 WHERE 訂單日期 <> ''")).toInt();
    const int last = c.scalar(QStringLiteral("SELECT MAX(substr(訂單日期, 1, 3)) FROM 訂單作業 WHERE 訂單日期 <> ''")).toInt();
    // The default span of 105 over ten years is kept when there are no dated orders; otherwise,
    // for example, 105 to 114 gives ten years.
    if (first > 0 && last >= first) {
        s.firstRocYear = first;
        s.years = last - first + 1;
    }
    return s;
}

void usage()
{
    std::fprintf(stderr,
                 "kesta_bench [--scale F] [--customers N] [--vendors N] [--items N] [--orders N] [--lines N] [--years N]\n"
                 "            [--runs N] [--db FILE] [--statements] [--only REGEX] [--pages DIR]\n"
                 "  defaults: 5000 customers, 500 vendors, 10000 price items, 200000 orders, 1000000 lines over 10 years,\n"
                 "  the other documents in proportion to the orders; 5 runs; --scale F takes every count of the defaults\n"
                 "  times F (0.1: a tenth); --db FILE keeps the generated database there, or uses it (and its sizes) when\n"
                 "  it exists, and leaves it as it found it;\n"
                 "  --statements lists under each step its statements that take 1 ms or more, bare;\n"
                 "  --only REGEX runs only the steps whose names it matches; --pages DIR writes the texts of every\n"
                 "  page of each report (its print path's last run) to DIR, one file per step.\n");
}

} // namespace

// Returns 2 on a bad argument, and 1 when the data disagree or a database error is thrown;
// otherwise it prints the table and returns 0.
int main(int argc, char** argv)
{
    // Runs without a display unless a platform was asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Registered before QApplication and before any connection, so every connection opened
    // afterwards is traced.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceEveryConnection));
    QApplication app(argc, argv);
    installProgramFont();

    bench::DataSizes sizes;
    QString file;
    const QStringList args = app.arguments();
    // v is the argument after the option. An option that takes a value consumes it with ++i.
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const QString v = args.value(i + 1);
        // The integer options, --runs included, share one path.
        int* target = a == u"--customers" ? &sizes.customers
                      : a == u"--vendors"  ? &sizes.vendors
                      : a == u"--items"    ? &sizes.items
                      : a == u"--orders"   ? &sizes.orders
                      : a == u"--lines"    ? &sizes.lines
                      : a == u"--years"    ? &sizes.years
                      : a == u"--runs"     ? &g_runs
                                           : nullptr;
        // Negative numbers become 0. An integer option without a value falls through to usage.
        if (target && !v.isEmpty()) {
            *target = std::max(0, v.toInt());
            ++i;
        } else if (a == u"--scale" && v.toDouble() > 0) {
            // Replaces every size with the scaled defaults, so earlier integer options are lost:
            // "--orders 1000 --scale 0.1" gives 20 000 orders, whereas "--scale 0.1 --orders 1000"
            // gives 1000.
            sizes = bench::DataSizes().scaledBy(v.toDouble());
            ++i;
        } else if (a == u"--only" && !v.isEmpty()) {
            g_only.setPattern(v);
            ++i;
        } else if (a == u"--pages" && !v.isEmpty()) {
            g_pagesFolder = v;
            // The folder is created at once, so each report's file can be opened into it.
            QDir().mkpath(v);
            ++i;
        } else if (a == u"--statements") {
            g_showStatements = true;
        } else if (a == u"--db" && !v.isEmpty()) {
            file = v;
            ++i;
        } else {
            // Any other argument, or a value that did not parse, ends the program before anything
            // is made.
            usage();
            return 2;
        }
    }
    sizes.customers = std::max(sizes.customers, 1);
    sizes.orders = std::max(sizes.orders, 1);
    sizes.lines = std::max(sizes.lines, sizes.orders);
    sizes.years = std::max(sizes.years, 1);
    // Fills in the -1 counts from the orders before the database is made.
    sizes = sizes.resolved();
    g_runs = std::max(g_runs, 1);

    // The temporary folder holds the generated file when --db is not given, and is removed with it
    // at exit.
    QTemporaryDir dir;
    // The program's global path: every Connection made without arguments opens this file.
    ConnectionString = file.isEmpty() ? dir.filePath(QStringLiteral("KESTA.db")) : file;
    try {
        // An existing file is used as it is, and its sizes come from its rows.
        if (!QFile::exists(ConnectionString)) {
            QElapsedTimer t;
            t.start();
            bench::makeSyntheticDatabase(ConnectionString, sizes);
            std::printf("made the database in %.1f s (%.0f MB); peak memory %.0f MB\n", t.nsecsElapsed() / 1e9,
                        QFileInfo(ConnectionString).size() / 1048576.0, peakMegabytes());
        } else {
            std::printf("using %s\n", qPrintable(ConnectionString));
            // A file made by an earlier version is brought up to date as the program's start-up does.
            const QString copy = upgradeDatabase(ConnectionString);
            if (!copy.isEmpty())
                std::printf("upgraded to version %d (the file as it was: %s)\n", schemaVersion(), qPrintable(copy));
        }
        {
            // A scoped connection, closed before the steps begin.
            Connection c(ConnectionString);
            // The sizes printed from here on are those of the file, even when it was just made.
            sizes = sizesOf(c);
            g_rolls = c.scalar(QStringLiteral("SELECT COUNT(*) FROM 發票月份資料")).toInt();
            printSizes(sizes);
            QElapsedTimer t;
            t.start();
            std::printf("the documents agree with one another:\n");
            const int failed = bench::checkConsistency(c, stdout);
            std::printf("(checked in %.1f s)\n", t.nsecsElapsed() / 1e9);
            // A file whose documents disagree is not timed at all.
            if (failed) {
                std::fprintf(stderr, "kesta_bench: %d checks of the data failed\n", failed);
                return 1;
            }
        }
        // Clears what the checks and the upgrade may have left, so that the steps start as the
        // program does.
        ResetSharedState();
        ListGrid::setDefaultColours(SharedGridColours());
        // The bare statements run on a connection of the benchmark's own (never the program's kept one).
        Connection bare(ConnectionString);
        // From here on traceStatement drops this connection's statements.
        g_bareDb = static_cast<sqlite3*>(bare.sqliteHandle());
        // What a rerun must find as it was: the orders there now.
        const long long lastOrder = bare.scalar(QStringLiteral("SELECT IFNULL(MAX(rowid), 0) FROM 訂單作業")).toLongLong();
        // Message boxes and previews are recorded and never shown.
        DialogScript script; // message boxes and previews are recorded, never shown

        // The connection count taken before the two connection steps, for the total printed after
        // all steps.
        const long long opened = connectionsOpened();
        measure({.name = QStringLiteral("open a connection of its own"),
                  .run = [] { Connection c(ConnectionString); },
                  .note = [] { return QStringLiteral("its PRAGMAs are its statements"); }});
        measure({.name = QStringLiteral("a read's connection (the kept one)"),
                  .run = [] { Connection c; },
                  .note = [] { return QStringLiteral("checks the file's version"); }});
        // The opens made by the two connection steps themselves, subtracted from the total below.
        const long long ownOpens = connectionsOpened() - opened;
        startupStep();
        // Cleared again after start-up's runs, so that the order form opens as it would after a
        // login.
        ResetSharedState();
        orderSteps(script, sizes);
        lookupSteps(script);
        customerFormSteps();
        // Must follow the lookups, whose modal handler it replaces.
        drivePreviews(script);
        rosterStep(script);
        // Falls back to the system temp folder when the temporary folder could not be made.
        exportStep(script, dir.isValid() ? dir.path() : QDir::tempPath());
        reportSteps(script, sizes);
        std::printf("\nconnections opened by the steps: %lld (the program's kept one and the saves' own included)\n",
                    connectionsOpened() - opened - ownOpens);
        // Cleared before the clean-up, once no more statements are rerun.
        g_bareDb = nullptr;
        // The orders the steps saved are taken out again.
        bare.execute(QStringLiteral("DELETE FROM 明細作業 WHERE 訂單單號 IN (SELECT 訂單單號 FROM 訂單作業 WHERE rowid > ?)"),
                     {lastOrder});
        // The order rows go after their lines, because the lines' DELETE finds them through these
        // rows.
        bare.execute(QStringLiteral("DELETE FROM 訂單作業 WHERE rowid > ?"), {lastOrder});
    } catch (const DbError& e) {
        std::fprintf(stderr, "kesta_bench: %s\n", qPrintable(e.description()));
        // The table is not printed and the kept connection is not closed when the steps stop on an
        // error.
        return 1;
    }
    // Printed only after the saved orders have been taken out of the file again.
    print(sizes);
    FormRegistry::releaseAll();
    // Closed after the forms are released, since forms may still read through it.
    closeKeptConnection();
    return 0;
}
