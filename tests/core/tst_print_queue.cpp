// Printing through a real print queue (CUPS with its PDF printer, set up by scripts/print-queue.sh):
// the program's own print path with the printer dialog answered as a user answers it, the job
// followed to its end, and the PDF that the queue wrote read back with pdftotext: the paper of the
// layout and where some fields stand. Invoices are marked printed only for the pages the queue
// took; a stopped or refusing queue leaves them unmarked with a message; with no printer at all the
// print button says so. Without the tests' own PDF queue (no CUPS, not root) the queue tests are
// skipped with the reason, except in CI, where they fail with it.
#include "core/SharedState.h"
#include "invoicing/InvoiceForm.h"
#include "mailing/MailingForm.h"
#include "orders/OrderTesting.h"
#include "payables/PaymentForm.h"
#include "platform/Clock.h"
#include "platform/report/PageModel.h"
#include "platform/report/Preview.h"
#include "support/FormTesting.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QThread>
#include <QtTest>
#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

using namespace platform;
using namespace testing;

namespace {

constexpr double kMillimetre = 72.0 / 25.4; // in points
constexpr int kJobSeconds = 120;            // the longest a job may take on a busy machine

// The tests' own CUPS-PDF queue (KESTA_TEST_PRINTER names another), as scripts/print-queue.sh
// makes it ready; "" when the print system does not have it.
QString findPdfQueue()
{
    const QString wanted = qEnvironmentVariable("KESTA_TEST_PRINTER", QStringLiteral("KESTA_TEST_PDF"));
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    QString found;
    for (int i = 0; i < count && found.isEmpty(); ++i)
        if (!dests[i].instance && QString::fromUtf8(dests[i].name) == wanted)
            found = wanted;
    cupsFreeDests(count, dests);
    return found;
}

// The jobs of a queue (every state), number to state.
QMap<int, ipp_jstate_t> jobsOf(const QString& queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QMap<int, ipp_jstate_t> out;
    for (int i = 0; i < count; ++i)
        out.insert(jobs[i].id, jobs[i].state);
    cupsFreeJobs(count, jobs);
    return out;
}

int lastJob(const QString& queue)
{
    const auto jobs = jobsOf(queue);
    return jobs.isEmpty() ? 0 : jobs.lastKey();
}

// Where cups-pdf writes the PDF files of this user's jobs (its Out and AnonDirName settings).
QStringList outputDirectories()
{
    QString out = QStringLiteral("${HOME}/PDF");
    QString anonymous = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        for (const QString& line : QString::fromUtf8(conf.readAll()).split(u'\n')) {
            const QString l = line.trimmed();
            if (l.startsWith(QStringLiteral("Out ")))
                out = l.mid(4).trimmed();
            else if (l.startsWith(QStringLiteral("AnonDirName ")))
                anonymous = l.mid(12).trimmed();
        }
    }
    const passwd* pw = getpwuid(getuid());
    out.replace(QStringLiteral("${HOME}"), pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath());
    out.replace(QStringLiteral("${USER}"), pw ? QString::fromLocal8Bit(pw->pw_name) : QString());
    return {out, anonymous};
}

// The PDF files in those directories, each with when it was last written: cups-pdf names a file
// after its job's title and number, and job numbers start again at 1 when CUPS is installed anew,
// so a job may write over the file of an earlier run's job of the same number.
using PdfFiles = QHash<QString, QDateTime>;
PdfFiles pdfFiles()
{
    PdfFiles files;
    for (const QString& dir : outputDirectories())
        for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
            files.insert(f.absoluteFilePath(), f.lastModified());
    return files;
}

struct Word {
    QString text;
    QRectF box; // points from the top-left corner of the page
};
struct PdfPage {
    QSizeF size; // points
    QList<Word> words;
};

// The pages of a PDF file as pdftotext -bbox reads them.
QList<PdfPage> readPdf(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<PdfPage> pages;
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.isEmpty()) {
            const QRectF box(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()));
            QString text = m.captured(7);
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            pages.last().words.append({text, box});
        }
    }
    return pages;
}

// How the printer dialog is answered: the queue, and the pages ("" every page; "2-3" the
// dialog's own page range; "pages:1,3" the print system's page list).
struct DialogAnswer {
    QString queue;
    QString pages;
};

// The printer dialog as its user answers it: the queue picked from the list, the pages chosen,
// then the print button.
void answerPrinterDialog(QDialog* d, const DialogAnswer& answer)
{
    QVERIFY2(qobject_cast<QPrintDialog*>(d), qPrintable(d->metaObject()->className()));
    auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
    QVERIFY(printers);
    const int index = printers->findText(answer.queue);
    QVERIFY2(index >= 0, qPrintable(answer.queue));
    printers->setCurrentIndex(index);
    if (answer.pages.startsWith(QStringLiteral("pages:"))) {
        auto* option = d->findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
        QVERIFY(option && option->isEnabled());
        option->click();
        d->findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))->setText(answer.pages.mid(6));
    } else if (!answer.pages.isEmpty()) {
        auto* option = d->findChild<QRadioButton*>(QStringLiteral("printRange"));
        QVERIFY(option && option->isEnabled());
        option->click();
        const QStringList ends = answer.pages.split(u'-');
        d->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(ends.value(1).toInt());
        d->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(ends.value(0).toInt());
    }
    auto* buttons = d->findChild<QDialogButtonBox*>();
    QVERIFY(buttons && buttons->button(QDialogButtonBox::Ok));
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Follows the one job that reached the queue since `before` to its end (a bounded wait) and
// returns the PDF file cups-pdf wrote for it; fails the test otherwise.
QString finishedPdf(const QString& queue, int before, const PdfFiles& filesBefore)
{
    const QList<int> jobs = jobsOf(queue).keys();
    QList<int> mine;
    for (int id : jobs)
        if (id > before)
            mine << id;
    if (mine.size() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("%1 jobs reached the queue, expected 1").arg(mine.size())), __FILE__, __LINE__);
        return {};
    }
    const int job = mine[0];
    QElapsedTimer clock;
    clock.start();
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    while (clock.elapsed() < kJobSeconds * 1000) {
        state = jobsOf(queue).value(job, IPP_JSTATE_PENDING);
        if (state >= IPP_JSTATE_STOPPED)
            break;
        QThread::msleep(100);
    }
    if (state != IPP_JSTATE_COMPLETED) {
        QTest::qFail(qPrintable(QStringLiteral("job %1 ended in state %2").arg(job).arg(int(state))), __FILE__, __LINE__);
        return {};
    }
    // The file written since the job was sent (new, or an earlier run's written over) is the one.
    QString pdf;
    while (pdf.isEmpty() && clock.elapsed() < kJobSeconds * 1000) {
        QStringList made;
        const PdfFiles now = pdfFiles();
        for (auto f = now.cbegin(); f != now.cend(); ++f)
            if (filesBefore.value(f.key()) != f.value())
                made << f.key();
        for (const QString& f : made)
            if (made.size() == 1 || QFileInfo(f).fileName().contains(QStringLiteral("job_%1.").arg(job)))
                pdf = f;
        if (pdf.isEmpty())
            QThread::msleep(100);
    }
    if (pdf.isEmpty())
        QTest::qFail("the queue wrote no PDF file", __FILE__, __LINE__);
    return pdf;
}

// The item a control drew on a page of the layout.
const PageItem* itemOf(const PageModel& m, int page, const QString& control)
{
    const auto items = m.itemsOf(page, control);
    return items.empty() ? nullptr : items.front();
}

// Whether the text of a control stands in the PDF page where the layout put it: the edge (or the
// middle) the text is aligned to within a millimetre, and the text within its box (a millimetre's
// leeway). "" when it does, else what was found.
QString misplaced(const PdfPage& pdf, const PageItem& item)
{
    const QStringList tokens = item.text.normalized(QString::NormalizationForm_KC).split(u' ', Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return QStringLiteral("empty text");
    const bool right = item.align == TextAlign::Right;
    const bool centred = item.align == TextAlign::Center && tokens.size() == 1;
    const QString token = right ? tokens.last() : tokens.first();
    // The PDF's text of a glyph: Kangxi radicals read back as their ideographs, and the digits of
    // the CJK faces not at all (they carry no text), so a word is matched by its letters.
    auto matches = [&](const QString& word) {
        const QString w = word.normalized(QString::NormalizationForm_KC);
        const bool letters = std::any_of(w.begin(), w.end(), [](QChar c) { return c.isLetter(); });
        return letters && (centred ? w == token : right ? token.endsWith(w) : token.startsWith(w));
    };
    const double edge = (right ? item.x + item.width : centred ? item.x + item.width / 2.0 : item.x) / 20.0;
    const double top = item.y / 20.0 - kMillimetre;
    const double bottom = (item.y + item.height) / 20.0 + kMillimetre;
    QStringList seen;
    for (const Word& w : pdf.words) {
        if (!matches(w.text))
            continue;
        const double at = right ? w.box.right() : centred ? w.box.center().x() : w.box.left();
        if (std::abs(at - edge) <= kMillimetre && w.box.top() >= top && w.box.bottom() <= bottom)
            return QString();
        seen << QStringLiteral("(%1, %2)-(%3, %4)").arg(w.box.left()).arg(w.box.top()).arg(w.box.right()).arg(w.box.bottom());
    }
    return QStringLiteral("「%1」 expected at x %2 between y %3 and %4, found at %5")
        .arg(token).arg(edge).arg(top).arg(bottom).arg(seen.isEmpty() ? QStringLiteral("nowhere") : seen.join(u' '));
}

// The PDF's pages have the layout's paper (fed either way round, within a millimetre), and the
// controls' texts stand where the layout put them.
void checkPdf(const QString& path, const PageModel& m, int pages, const QStringList& controls, bool paper = true)
{
    const QList<PdfPage> pdf = readPdf(path);
    QCOMPARE(pdf.size(), pages);
    const QSizeF layout(m.pageWidth / 20.0, m.pageHeight / 20.0);
    auto same = [](QSizeF a, QSizeF b) {
        return std::abs(a.width() - b.width()) <= kMillimetre && std::abs(a.height() - b.height()) <= kMillimetre;
    };
    const bool asLaidOut = same(pdf[0].size, layout);
    for (int p = 0; p < pages && paper; ++p) {
        QVERIFY2(same(pdf[p].size, layout) || same(pdf[p].size.transposed(), layout),
            qPrintable(QStringLiteral("page %1x%2, layout %3x%4").arg(pdf[p].size.width()).arg(pdf[p].size.height())
                           .arg(layout.width()).arg(layout.height())));
    }
    // A paper wider than high comes out of the PDF queue turned (its PostScript stage feeds it the
    // other way round), and the text pdftotext reads back from a turned page has no usable places:
    // the fields' places are read from pages that stand as laid out.
    if (!asLaidOut)
        return;
    for (const QString& control : controls) {
        const PageItem* item = itemOf(m, 0, control);
        QVERIFY2(item, qPrintable(control));
        const QString problem = misplaced(pdf[0], *item);
        QVERIFY2(problem.isEmpty(), qPrintable(control + QStringLiteral(": ") + problem));
    }
}

void seedInvoices(TempDatabase& db, const QString& company, const QList<int>& lines)
{
    db.exec("INSERT INTO 客戶資料 (客戶代號, 客戶簡稱, 客戶全銜, 統一編號, 發票稅率) VALUES ('C001', '大同', '大同文具股份有限公司', '12345678', 5)");
    db.exec("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話, 統一編號) VALUES (?, '台北市中山路1號', '02-2222', '87654321')", {company});
    for (int i = 0; i < lines.size(); ++i) {
        const QString no = QStringLiteral("AB0000100%1").arg(i);
        db.exec("INSERT INTO 發票列印作業 (發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 課稅別, 作廢, 合計, 稅額, 總計, 內稅, 列印) "
                "VALUES (?, '115-02-10', '09:30', '1150102', 'C001', '應稅', 'N', 1200, 60, 1260, '0', 'N')", {no});
        for (int l = 1; l <= lines[i]; ++l)
            db.exec("INSERT INTO 發票明細 VALUES ('', ?, 2.5, 480, 1200, ?, ?)", {QStringLiteral("品名%1").arg(l), l, no});
    }
}

QString printedFlags(TempDatabase& db)
{
    QStringList out;
    const Rows rows = db.select("SELECT 列印 FROM 發票列印作業 ORDER BY 發票號碼");
    for (int r = 0; r < rows.recordCount(); ++r)
        out << rows.text(0, r);
    return out.join(QString());
}

// The invoice form's print panel on the first invoice, every live invoice chosen.
invoicing::InvoiceForm* invoicePrintPanel(bool all)
{
    auto* f = openForm<invoicing::InvoiceForm>();
    f->showByCode(QStringLiteral("AB00001000"));
    press(f, Qt::Key_F4);
    click(f, all ? QStringLiteral("sopt條件設定1") : QStringLiteral("sopt條件設定0"));
    return f;
}

// A queue of its own for one test, stopped or refusing jobs, removed at the end.
class ScratchQueue {
public:
    explicit ScratchQueue(const QString& how)
        : m_name(QStringLiteral("kesta_test_%1_%2").arg(how).arg(QCoreApplication::applicationPid()))
    {
        m_ok = run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), m_name, QStringLiteral("-E"), QStringLiteral("-v"),
                                               QStringLiteral("cups-pdf:/")})
            && run(how == u"stopped" ? QStringLiteral("cupsdisable") : QStringLiteral("cupsreject"), {m_name});
    }
    ~ScratchQueue() { run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_name}); }
    bool ok() const { return m_ok; }
    const QString& name() const { return m_name; }

private:
    static bool run(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString m_name;
    bool m_ok = false;
};

} // namespace

class TestPrintQueue : public QObject {
    Q_OBJECT
private:
    QString m_queue;

    // Skips the test without a PDF queue to print to (fails in CI, whose set-up provides one).
    bool needQueue()
    {
        if (!m_queue.isEmpty())
            return true;
        // scripts/test.sh hands on why its set-up could not make the queue ready.
        QString why = qEnvironmentVariable("KESTA_TEST_PRINTING_UNAVAILABLE");
        if (why.isEmpty())
            why = QStringLiteral("scripts/print-queue.sh (run as root by scripts/test.sh) sets it up");
        const QByteArray message = QStringLiteral("no CUPS-PDF print queue %1: %2")
                                       .arg(qEnvironmentVariable("KESTA_TEST_PRINTER", QStringLiteral("KESTA_TEST_PDF")), why)
                                       .toUtf8();
        if (qEnvironmentVariableIsSet("CI"))
            QTest::qFail(message.constData(), __FILE__, __LINE__);
        else
            QTest::qSkip(message.constData(), __FILE__, __LINE__);
        return false;
    }

    // Prints the seeded invoices from the invoice form's print panel (every invoice, or the one
    // shown) through the printer dialog to the PDF queue, the dialog choosing the pages ("" for
    // all). No message may be shown. Returns the PDF the queue wrote for the job ("" after a failure).
    QString printInvoices(DialogScript& script, bool all, const QString& pages)
    {
        script.printToPrinters = true;
        script.onModal([this, pages](QDialog* d) { answerPrinterDialog(d, {m_queue, pages}); });
        const int before = lastJob(m_queue);
        const PdfFiles files = pdfFiles();
        auto* form = invoicePrintPanel(all);
        const qsizetype shown = script.messages.size();
        click(form, "ssc列印");
        if (script.messages.size() != shown) {
            QTest::qFail(qPrintable(lastMessage(script)), __FILE__, __LINE__);
            return {};
        }
        return finishedPdf(m_queue, before, files);
    }

private slots:
    void initTestCase() { m_queue = findPdfQueue(); }
    void cleanup()
    {
        cupsSetServer(nullptr);
        resetProgram();
    }

    // The four invoice layouts on their custom paper with the saved margins, printed from the
    // invoice form to the queue: the PDF has the form's paper and the fields stand where the
    // margins put them; the invoice is marked printed once the queue took the job.
    void invoiceLayouts_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("customerIdX"); // where the layout puts fld客戶統一編號 on the form
        QTest::newRow("rpt發票列印作業, default margins") << "1" << 19 << 450 << 200 << 1440;
        QTest::newRow("rpt發票列印作業1") << "1" << 20 << 1200 << 900 << 2385;
        QTest::newRow("rpt發票列印作業_xp") << "2" << 19 << 0 << 0 << 1440;
        QTest::newRow("rpt發票列印作業1_xp") << "2" << 20 << 300 << 4000 << 2385;
    }
    void invoiceLayouts()
    {
        if (!needQueue())
            return;
        QFETCH(QString, style);
        QFETCH(int, nameLength);
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(int, customerIdX);
        TempDatabase db;
        seedInvoices(db, QString(nameLength - 1, u'印') + u'司', {2});
        db.exec("UPDATE 發票設定 SET 上邊界 = ?, 左邊界 = ?, 作業系統 = ?", {QString::number(top), QString::number(left), style});
        DialogScript script;
        const QString pdf = printInvoices(script, false, QString());
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(printedFlags(db), QStringLiteral("Y"));
        const PageModel& m = *script.reports.last().pages;
        QCOMPARE(m.pageWidth, 12240);
        QCOMPARE(m.pageHeight, 7920);
        QCOMPARE(itemOf(m, 0, "fld客戶統一編號")->x, left + customerIdX);
        QCOMPARE(itemOf(m, 0, "fld客戶全銜")->x, left + 630);
        QCOMPARE(itemOf(m, 0, "fld客戶全銜")->y, top + 1575);
        checkPdf(pdf, m, 1, {"fld客戶全銜", "fld課稅別", "fld發票品名", "lbl數量", "Label8"});
    }

    // A delivery note on continuous paper from the order form.
    void deliveryNote()
    {
        if (!needQueue())
            return;
        TempDatabase db;
        ordertesting::addCustomer(db, QStringLiteral("C1"), QStringLiteral("甲公司"), QStringLiteral("5"), QString());
        db.exec("INSERT INTO 公司基本資料 (公司名稱, 公司地址, 電話, 傳真) VALUES ('大業印刷', '台北市', '02-1', '02-2')");
        db.exec("UPDATE 客戶資料 SET 客戶全銜 = '甲印刷股份有限公司'");
        ordertesting::addOrder(db, QStringLiteral("099030001"), QStringLiteral("0990310"), {QStringLiteral("DM|1000|0.85|850")},
            {{QStringLiteral("合計"), 850}, {QStringLiteral("稅額"), 43}, {QStringLiteral("總計"), 893}});
        DialogScript script;
        script.printToPrinters = true;
        script.onModal([&](QDialog* d) { answerPrinterDialog(d, {m_queue, QString()}); });
        auto* f = openForm<orders::OrderForm>();
        press(f, Qt::Key_F4);
        click(f, QStringLiteral("sopt條件設定0"));
        click(f, QStringLiteral("sopt印表機0"));
        const int before = lastJob(m_queue);
        const PdfFiles files = pdfFiles();
        click(f, QStringLiteral("ssc列印"));
        QVERIFY2(script.messages.isEmpty(), qPrintable(lastMessage(script)));
        const QString pdf = finishedPdf(m_queue, before, files);
        QVERIFY(!pdf.isEmpty());
        const PageModel& m = *script.reports.last().pages;
        QCOMPARE(m.pageWidth, 12240);
        checkPdf(pdf, m, 1, {"fld客戶全銜", "fld規格", "fld公司名稱"});
    }

    // A cheque from the payment form, on the printer's own paper.
    void cheque()
    {
        if (!needQueue())
            return;
        TempDatabase db;
        ClockOverride clock(QDate(2025, 4, 10));
        db.exec("INSERT INTO 公司基本資料 (公司名稱) VALUES ('大華印刷')");
        db.exec("INSERT INTO 廠商資料 (廠商代號, 廠商簡稱, 廠商全銜) VALUES ('V1', '光明', '光明股份有限公司')");
        db.exec("INSERT INTO 付款銷帳作業 (付款單號, 廠商代號, 日期, 支票金額, 到期日, 付款銀行, 匯款, 匯費扣款, 現金, 合計)"
                " VALUES ('2025040001', 'V1', '1140401', 1050, '0990305', '台灣銀行', 0, 0, 0, 1050)");
        DialogScript script;
        script.printToPrinters = true;
        script.onModal([&](QDialog* d) { answerPrinterDialog(d, {m_queue, QString()}); });
        auto* f = openForm<payables::PaymentForm>();
        press(f, Qt::Key_F4);
        click(f, QStringLiteral("sopt選擇報表4"));
        click(f, QStringLiteral("sopt條件設定2"));
        typeInto(f, QStringLiteral("txt列印範圍0"), QStringLiteral("2025040001"));
        typeInto(f, QStringLiteral("txt列印範圍1"), QStringLiteral("2025040001"));
        const int before = lastJob(m_queue);
        const PdfFiles files = pdfFiles();
        click(f, QStringLiteral("ssc列印"));
        QVERIFY2(script.messages.isEmpty(), qPrintable(lastMessage(script)));
        const QString pdf = finishedPdf(m_queue, before, files);
        QVERIFY(!pdf.isEmpty());
        const PageModel& m = *script.reports.last().pages;
        checkPdf(pdf, m, 1, {"txt廠商全銜"}, false);
    }

    // A label sheet, printed from the labels' preview window.
    void labelSheet()
    {
        if (!needQueue())
            return;
        TempDatabase db;
        insertRow(db, QStringLiteral("客戶資料"), {{"客戶代號", "C001"}, {"客戶簡稱", "甲"}, {"客戶全銜", "ABC Co"},
                                                   {"通訊地址", "No. 1 Road"}, {"聯絡人", "Wang"}});
        db.exec("INSERT INTO 公司基本資料 (公司名稱) VALUES ('凱士達印刷')");
        DialogScript script;
        script.printToPrinters = true;
        script.showReportPreviews = true;
        script.onModal([](QDialog* d) {
            child<QRadioButton>(d, QStringLiteral("sopt作業系統1"))->click();
            click(d, "scmd列印");
        });
        script.onModal([](QDialog* d) {
            QVERIFY(qobject_cast<ReportPreview*>(d));
            QTest::mouseClick(child<QPushButton>(d, "cmdPrint"), Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        script.onModal([&](QDialog* d) { answerPrinterDialog(d, {m_queue, QString()}); });
        auto* f = openForm<mailing::CustomerMailingForm>();
        click(f, "cmd確認");
        const int before = lastJob(m_queue);
        const PdfFiles files = pdfFiles();
        click(f, "scmd橫式標籤");
        QVERIFY2(script.messages.isEmpty(), qPrintable(lastMessage(script)));
        const QString pdf = finishedPdf(m_queue, before, files);
        QVERIFY(!pdf.isEmpty());
        const PageModel& m = *script.reports.last().pages;
        QCOMPARE(m.pageWidth, 7800);
        QCOMPARE(m.pageHeight, 2200);
        checkPdf(pdf, m, 1, {"Label1", "txt通訊地址"});
    }

    // Pages chosen in the printer dialog: only the invoices whose forms went to the queue are
    // marked printed (three invoices; the last of two forms).
    void invoicesOfTheChosenPages_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("printed");
        QTest::newRow("every page") << "" << "YYY" << 4;
        QTest::newRow("the dialog's range 2-2") << "2-2" << "NYN" << 1;
        QTest::newRow("the dialog's range 3-4") << "3-4" << "NNY" << 2;
    }
    void invoicesOfTheChosenPages()
    {
        if (!needQueue())
            return;
        QFETCH(QString, pages);
        QFETCH(QString, marks);
        QFETCH(int, printed);
        TempDatabase db;
        seedInvoices(db, QStringLiteral("大同印刷有限公司"), {1, 3, 6});
        DialogScript script;
        const QString pdf = printInvoices(script, true, pages);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(printedFlags(db), marks);
        QCOMPARE(readPdf(pdf).size(), printed);
    }

    // A stopped queue, or one that refuses jobs: nothing is sent, the invoice stays unprinted and
    // the message says why.
    void refusingQueue_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("stopped") << "stopped" << "已停止, 沒有送出列印工作。請先啟用印表機再列印。";
        QTest::newRow("rejecting") << "rejecting" << "目前不接受列印工作, 沒有送出列印工作。";
    }
    void refusingQueue()
    {
        if (!needQueue())
            return;
        QFETCH(QString, how);
        QFETCH(QString, message);
        ScratchQueue queue(how);
        if (!queue.ok())
            QSKIP("cannot add a print queue of its own (lpadmin needs root)");
        TempDatabase db;
        seedInvoices(db, QStringLiteral("大同印刷有限公司"), {2});
        DialogScript script;
        script.printToPrinters = true;
        script.onModal([&](QDialog* d) { answerPrinterDialog(d, {queue.name(), QString()}); });
        click(invoicePrintPanel(false), "ssc列印");
        QCOMPARE(lastMessage(script), QStringLiteral("印表錯誤|印表機「%1」%2").arg(queue.name(), message));
        QCOMPARE(printedFlags(db), QStringLiteral("N"));
        QCOMPARE(lastJob(queue.name()), 0);
    }

    // With no printer at all the print button says so, and nothing is marked printed.
    void noPrinterAtAll()
    {
        // A print system that cannot be reached has no printer (as a machine without CUPS).
        cupsSetServer("/nonexistent/kesta-test/cups.sock");
        TempDatabase db;
        seedInvoices(db, QStringLiteral("大同印刷有限公司"), {2});
        DialogScript script;
        script.printToPrinters = true;
        script.onEveryModal([](QDialog* d) { QFAIL(qPrintable(QStringLiteral("no dialog expected: ") + d->objectName())); });
        click(invoicePrintPanel(false), "ssc列印");
        QCOMPARE(lastMessage(script), QStringLiteral("印表錯誤|找不到可用的印表機!"));
        QCOMPARE(printedFlags(db), QStringLiteral("N"));
    }
};

QTEST_MAIN(TestPrintQueue)
#include "tst_print_queue.moc"
