/*
 * Builds the 多張發票號碼 dialog and runs its issue. The constructor lays out three caption lines, a
 * hidden number box and two buttons. 確定 runs IssueInvoicesFromOrder, which reads the order named
 * by DialogKey and writes its invoices and the order's stamp in one transaction; the dialog closes
 * only when that run returns true. The run reports to the user through message boxes and to the
 * caller through HandoverNo and ModalOK. Each showing clears the fields and resets ModalOK, so
 * after a showing left through 離開 the caller reads false.
 */
#include "invoicing/SeveralInvoicesForm.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "invoicing/InvoiceNumbers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform;

namespace invoicing {

namespace {

// A refusal the user is told about; nothing of the run is kept.
struct Refused {
    QString text;
    QString title;
};

} // namespace

SeveralInvoicesForm::SeveralInvoicesForm()
{
    setObjectName(QStringLiteral("frm多張發票號碼"));
    setWindowTitle(QStringLiteral("多張發票號碼"));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* lines = new QVBoxLayout(frame);
    // The captions are listed in their top-to-bottom order; index only names each label, so the
    // names run lbl代號1, lbl代號0, lbl代號3 down the frame.
    const struct {
        int index;
        const char* text;
        const char* color;
    } captions[] = {{1, "一張電子發票只能列印四筆明細，", "#0000ff"},
                    {0, "此筆銷貨單已經超過四筆明細！", "#0000ff"},
                    {3, "要由系統自動開立多張發票嗎？", "#c000c0"}};
    for (const auto& c : captions) {
        auto* l = new QLabel(QString::fromUtf8(c.text), frame);
        l->setObjectName(QStringLiteral("lbl代號%1").arg(c.index));
        QFont f(QStringLiteral("新細明體"), 12);
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(c.color)));
        lines->addWidget(l);
    }
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("txt發票號碼"));
    // The box is never shown; the run writes the first number it issues into it.
    m_number->hide();

    auto* ok = new QPushButton(QStringLiteral(" 確 定"), this);
    ok->setObjectName(QStringLiteral("scmd確定"));
    auto* cancel = new QPushButton(QStringLiteral(" 離 開     "), this);
    cancel->setObjectName(QStringLiteral("scmd取消"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(93, 43);
        buttons->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    v->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (IssueInvoicesFromOrder())
            unload();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });

    // ModalOK starts false, so a caller reads true only after a run has committed.
    ClearFields(this);
    CenterForm(this);
    ModalOK = false;
}

bool SeveralInvoicesForm::IssueInvoicesFromOrder()
{
    // The order number, date, time and period are read once, before the transaction, and every
    // invoice of the run is written with them.
    const QString order = DialogKey.trimmed();
    const QString date = InvoiceDateOf(platform::today());
    const QString time = platform::now().time().toString(QStringLiteral("HH:mm"));
    const QString period = InvoicePeriodOf(platform::today());
    // The box is emptied so that the check further down keeps the first number of this run, not
    // one left from an earlier run.
    m_number->clear();
    int written = 0;
    QString last;
    try {
        WaitCursor wait;
        Connection c;
        // Every Refused and DbError leaves this block before commit(), so none of the run's rows
        // is committed when the user is told of a failure.
        Transaction t(c);
        const Rows customer = c.select(QStringLiteral(
            "SELECT 訂單作業.客戶代號, 客戶資料.發票稅率 FROM 訂單作業 JOIN 客戶資料 ON 客戶資料.客戶代號 = 訂單作業.客戶代號 "
            "WHERE 訂單作業.訂單單號 = ?"), {order});
        if (customer.isEmpty())
            throw Refused{QStringLiteral("此筆訂單的客戶資料不存在, 無法開立發票!"), QStringLiteral("錯誤")};
        const QString code = customer.text(0, 0);
        const Decimal rate = Val(customer.text(1, 0));
        const Rows lines = c.select(
            QStringLiteral("SELECT 品名, 數量, 單價, 金額 FROM 明細作業 WHERE 訂單單號 = ? ORDER BY 序"), {order});
        const int count = lines.recordCount();
        // This is the number of invoices the order needs, rounded up. For example, with four lines
        // per invoice, 9 lines give (9 + 3) / 4 = 3. The count is used only in the shortage
        // message.
        const int needed = (count + kMaxInvoiceLines - 1) / kMaxInvoiceLines;
        // first takes the values 0, 4, 8 and so on; each pass writes one invoice from the lines
        // first to first + 3, or fewer for the last invoice.
        for (int first = 0; first < count; first += kMaxInvoiceLines) {
            // An empty number means the period's rolls have no number left. The message then names
            // the invoices needed and the ones already written in this run; those are dropped with
            // the transaction.
            const QString number = NextInvoiceNumber(c, period);
            if (number.isEmpty())
                throw Refused{QStringLiteral("本期發票號碼不足, 此筆訂單需開立 %1 張發票, 尚可開立 %2 張!\r\n"
                                             "請先於「發票月份資料」新增發票號碼!").arg(needed).arg(written),
                              QStringLiteral("訊息")};
            // Only the first pass fills the box, because every later pass finds it set.
            if (m_number->text().isEmpty())
                m_number->setText(number);
            std::vector<Decimal> amounts;
            for (int l = first; l < std::min(count, first + kMaxInvoiceLines); ++l) {
                // An invoice's amounts are whole; an order line (older or imported data) may hold decimals.
                const Decimal amount = Val(lines.text(3, l)).rounded(0);
                amounts.push_back(amount);
                c.execute(QStringLiteral("INSERT INTO 發票明細 (品名代號, 發票品名, 數量, 單價, 金額, 序, 發票號碼) "
                                         "VALUES (NULL, ?, ?, ?, ?, ?, ?)"),
                          {lines.text(0, l), storedNumber(Val(lines.text(1, l))), storedNumber(Val(lines.text(2, l))), storedNumber(amount),
                           l - first + 1, number});
            }
            // The totals come from the rounded line amounts, so the invoice header agrees with the
            // 金額 values stored for its lines.
            const InvoiceTotals totals = ComputeInvoiceTotals(amounts, kTaxable, false, rate);
            c.execute(QStringLiteral("INSERT INTO 發票列印作業 (發票號碼, 建檔日期, 建檔時間, 發票月份, 客戶代號, 作廢, 課稅別, "
                                     "合計, 稅額, 總計, 備註1, 備註2, 備註3, 列印, 內稅, 請款年月, 訂單單號) "
                                     "VALUES (?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, NULL, NULL, NULL, 'N', '0', NULL, ?)"),
                      {number, date, time, period, code, kTaxable, storedNumber(totals.sum), storedNumber(totals.tax),
                       storedNumber(totals.total), order});
            ++written;
            last = number;
        }
        // written stays 0 only when the order has no lines, because every pass of the loop either
        // writes an invoice or throws.
        if (written == 0)
            throw Refused{QStringLiteral("此筆訂單沒有任何明細, 無法開立發票!"), QStringLiteral("錯誤")};
        // The order keeps only the last invoice number of the run.
        c.execute(QStringLiteral("UPDATE 訂單作業 SET 發票號碼 = ? WHERE 訂單單號 = ?"), {last, order});
        t.commit();
    } catch (const Refused& r) {
        // A refused run returns false, so the dialog stays open and the user may try again or
        // leave.
        msgBox(r.text, MsgButtons::Ok, MsgIcon::Exclamation, r.title);
        return false;
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲存資料錯誤"));
        return false;
    }
    msgBox(QStringLiteral("資料儲存完畢! 系統已開立 %1 張發票!").arg(written), MsgButtons::Ok, MsgIcon::Information,
           QStringLiteral("訊息"));
    // HandoverNo and ModalOK are set only after commit(), so a caller never sees a number from a
    // run that was rolled back.
    HandoverNo = last;
    ModalOK = true;
    return true;
}

void SeveralInvoicesForm::showEvent(QShowEvent* e)
{
    // Each showing clears the boxes and ModalOK, so nothing from a previous run carries over to
    // the next.
    ClearFields(this);
    ModalOK = false;
    Form::showEvent(e);
}

} // namespace invoicing
