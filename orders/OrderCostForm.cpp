/*
 * Shows, recalculates, stores and prints the cost of the order whose number HandoverNo held when
 * the form was made. The first activation loads the phrases, then the order's payment date, totals
 * and cost lines, and keeps a snapshot of the stored values from storedState. Changes in the grid
 * recompute the totals at each line's vendor rate. A save checks the dates, recomputes and, in one
 * transaction, replaces all cost lines, but only if the stored snapshot still matches; otherwise
 * it offers to reload. The 成本 button previews the cost analysis of this order number alone.
 */
#include "orders/OrderCostForm.h"

#include "core/Fml.h"
#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "core/ShellWidgets.h"
#include "orders/CostReports.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SpreadGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;

namespace orders {

namespace {

// The cost columns in grid order: grid column n (from 1) is the n-th name here, which storedState,
// ShowOrderCost and the INSERT all rely on.
const QString kCostColumns
    = QStringLiteral("製作項目, 廠商代號, 廠商簡稱, 數量, 單位, 單價, 小計, 付款日期");

// Totals and stored numbers all pass through this, so the text shown in the total labels is the
// same text the save writes.
QString plain(const Decimal& d)
{
    return d.normalized().toString();
}

} // namespace

OrderCostForm::OrderCostForm(const QString& orderDate, QWidget* parent)
    : Form(parent),
      m_orderDate(orderDate),
      m_orderNo(HandoverNo)
{
    shell::setUpWindow(this, QStringLiteral("frm訂單成本"), QStringLiteral("訂單成本"), true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = shell::addToolbar(this, Qt::ToolButtonTextUnderIcon, 24);
    shell::addToolButton(m_toolbar, QStringLiteral("exit"), QStringLiteral("   離開   "), QStringLiteral("離開(ESC)"),
                         art::Glyph::Exit, [this] { runToolbar(QStringLiteral("exit")); });
    shell::addToolButton(m_toolbar, QStringLiteral("成本"), QStringLiteral("成本"), QStringLiteral("成本"),
                         art::Glyph::Chart, [this] { runToolbar(QStringLiteral("成本")); });
    shell::addToolButton(m_toolbar, QStringLiteral("save"), QStringLiteral("儲存"), QStringLiteral("儲存(F8)"),
                         art::Glyph::Save, [this] { runToolbar(QStringLiteral("save")); });
    layout->addWidget(m_toolbar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 8);
    layout->addLayout(body, 1);

    auto* top = new QHBoxLayout;
    auto* numberCaption = new QLabel(QStringLiteral("訂單單號:"), this);
    numberCaption->setObjectName(QStringLiteral("Label1"));
    top->addWidget(numberCaption);
    m_number = new QLabel(m_orderNo, this);
    m_number->setObjectName(QStringLiteral("lbl訂單單號"));
    m_number->setMinimumWidth(120);
    top->addWidget(m_number);
    top->addSpacing(30);
    auto* dateCaption = new QLabel(QStringLiteral("付款日期:"), this);
    dateCaption->setObjectName(QStringLiteral("Label2"));
    top->addWidget(dateCaption);
    m_payDate = new QLineEdit(this);
    m_payDate->setObjectName(QStringLiteral("txt付款日期"));
    m_payDate->setMaxLength(7);
    m_payDate->setFixedWidth(90);
    SelectAllOnEntry(m_payDate);
    SetDigitFilter(m_payDate, 1);
    // When editing ends, the payment date is padded to seven digits.
    connect(m_payDate, &QLineEdit::editingFinished, this, [this] { PadFieldZeros(m_payDate, 7); });
    top->addWidget(m_payDate);
    top->addStretch(1);
    body->addLayout(top);

    // buildGrid creates m_grid, so it must run before the grid is added to the layout.
    buildGrid();
    body->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    m_deleteLine = new QPushButton(QStringLiteral("明細刪除"), this);
    m_deleteLine->setObjectName(QStringLiteral("cmd刪除"));
    m_deleteLine->setAutoDefault(false);
    m_deleteLine->setEnabled(false);
    m_lineLookup = new QPushButton(QStringLiteral("輔助(F9)"), this);
    m_lineLookup->setObjectName(QStringLiteral("cmd輔助"));
    m_lineLookup->setAutoDefault(false);
    m_lineLookup->setEnabled(false);
    bottom->addWidget(m_deleteLine);
    bottom->addWidget(m_lineLookup);
    // attachLines uses both side buttons, so it must come after they exist.
    attachLines();
    bottom->addStretch(1);
    auto total = [&](const QString& name, const QString& caption) {
        auto* c = new QLabel(caption, this);
        bottom->addWidget(c);
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(name);
        l->setMinimumWidth(90);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bottom->addWidget(l);
        return l;
    };
    m_sum = total(QStringLiteral("lbl合計"), QStringLiteral("合       計:"));
    m_tax = total(QStringLiteral("lbl稅額"), QStringLiteral("稅額:"));
    m_total = total(QStringLiteral("lbl總計"), QStringLiteral("總計:"));
    body->addLayout(bottom);

    QStatusBar* status = shell::addStatusBar(this);
    shell::addStatusPanel(status, 1, 0, QString());
    shell::addDatePanel(status, 2, 80);
    layout->addWidget(status);
    resize(960, 560);
    CenterForm(this);
}

void OrderCostForm::activated(bool first)
{
    if (!first)
        return;
    setEnabled(false);
    // Lets pending events run, so the disabled form is drawn before the queries start.
    doEvents();
    LoadPhrases();
    ShowOrderCost();
    setEnabled(true);
    m_grid->setFocus();
}

bool OrderCostForm::keyDown(QKeyEvent* event, QWidget* target)
{
    // F8 goes through runToolbar, so the toolbar is disabled during the save just as for the
    // button.
    if (event->key() == Qt::Key_F8) {
        runToolbar(QStringLiteral("save"));
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        unload();
        return true;
    }
    return Form::keyDown(event, target);
}

void OrderCostForm::runToolbar(const QString& key)
{
    if (key == u"exit") {
        unload();
        return;
    }
    // The toolbar stays disabled during a save or print, so a second click cannot start another
    // run while the first is going.
    m_toolbar->setEnabled(false);
    if (key == u"save")
        SaveOrderCost();
    else if (key == u"成本")
        PrintOrderCostAnalysis();
    m_toolbar->setEnabled(true);
}

void OrderCostForm::LoadPhrases()
{
    doEvents();
    try {
        Connection c;
        m_phrases = c.select(QStringLiteral("SELECT * FROM 片語資料 ORDER BY 代號"));
    } catch (const DbError& e) {
        // On failure the phrases are left empty rather than holding an earlier result.
        m_phrases = Rows();
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("取得所有片語資料錯誤"));
    }
}

// The order's cost columns and cost lines as stored, for telling whether another workstation has
// changed them since they were shown.
QString OrderCostForm::storedState(Connection& c) const
{
    QStringList parts;
    const Rows order = c.select(QStringLiteral("SELECT 付款日期, 成本合計, 成本稅額, 成本總計 FROM 訂單作業 WHERE 訂單單號 = ?"),
                                {m_orderNo});
    const Rows lines = c.select(QStringLiteral("SELECT %1 FROM 訂單成本 WHERE 訂單單號 = ? ORDER BY 序").arg(kCostColumns),
                                {m_orderNo});
    // Every field of the order row and then of each line is taken in order and joined with the
    // 0x1f separator.
    for (const Rows* rows : {&order, &lines})
        for (int r = 0; r < rows->recordCount(); ++r)
            for (int f = 0; f < rows->fieldCount(); ++f)
                parts << textOf(rows->value(f, r));
    // The leading order count tells a missing order row apart from one whose fields are all empty,
    // e.g. "0" plus the line fields versus "1" plus the order fields.
    return QString::number(order.recordCount()) + QChar(0x1f) + parts.join(QChar(0x1f));
}

void OrderCostForm::ShowOrderCost()
{
    WaitCursor wait;
    // m_loading keeps the grid's recalculated signal from recomputing the totals while rows are
    // put in, so the totals show as stored.
    m_loading = true;
    m_grid->beginLoad();
    m_lineCount = 0;
    FmlClear(m_grid);
    m_payDate->clear();
    for (QLabel* l : {m_sum, m_tax, m_total})
        l->setText(QStringLiteral("0"));
    try {
        Connection c;
        const Rows order = c.select(QStringLiteral("SELECT 付款日期, 成本合計, 成本稅額, 成本總計 FROM 訂單作業 WHERE 訂單單號 = ?"),
                                    {m_orderNo});
        if (!order.isEmpty()) {
            m_payDate->setText(order.text(0, 0));
            m_sum->setText(plain(Val(order.text(1, 0))));
            m_tax->setText(plain(Val(order.text(2, 0))));
            m_total->setText(plain(Val(order.text(3, 0))));
        }
        // An order without a payment date shows the order date passed in; it is written only by a
        // save.
        if (m_payDate->text().trimmed().isEmpty())
            m_payDate->setText(m_orderDate.trimmed());
        const Rows lines = c.select(
            QStringLiteral("SELECT %1 FROM 訂單成本 WHERE 訂單單號 = ? ORDER BY 序").arg(kCostColumns), {m_orderNo});
        if (!lines.isEmpty()) {
            m_lineCount = lines.recordCount();
            FmlPutData(m_grid, lines);
        }
        // The snapshot is taken on the same connection after the values are shown, for
        // SaveOrderCost to compare against.
        m_shownState = storedState(c);
    } catch (const DbError& e) {
        // The load is ended and the flag reset before the message, so the grid can be edited
        // again.
        m_grid->endLoad();
        m_loading = false;
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("顯示資料錯誤"));
        return;
    }
    m_grid->endLoad();
    m_loading = false;
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
}

// Each line's tax at its own vendor's rate, rounded to a whole number, then added up.
void OrderCostForm::RecalcOrderCost()
{
    Decimal sum, tax;
    try {
        Connection c;
        for (int r = 1; r <= m_lineCount; ++r) {
            const QString vendor = m_grid->text(r, 2).trimmed();
            // The vendor cell may hold a code or a short name, and one query per line matches
            // either.
            const Rows rate = c.select(
                QStringLiteral("SELECT 發票稅率 FROM 廠商資料 WHERE 廠商代號 = ? OR 廠商簡稱 = ? LIMIT 1"), {vendor, vendor});
            const Decimal amount = m_grid->number(r, 7);
            sum += amount;
            // Each line's tax is amount × rate / 100 rounded to zero places before it is added,
            // e.g. a line of 1000 at rate 5 adds 50.
            tax += (amount * Val(rate.isEmpty() ? QString() : rate.text(0, 0))).dividedBy(100, 0);
        }
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("依廠商代號取得廠商資料錯誤"));
    }
    m_sum->setText(plain(sum));
    m_tax->setText(plain(tax));
    m_total->setText(plain(sum + tax));
}

bool OrderCostForm::SaveOrderCost()
{
    const QString dateError = QStringLiteral("「付款日期」日期輸入錯誤!");
    // Padding comes before the check, so a shorter entry is checked as seven digits.
    PadFieldZeros(m_payDate, 7);
    if (CheckRocDate(m_payDate->text().trimmed()) != 0) {
        msgBox(dateError, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
        m_payDate->setFocus();
        return false;
    }
    // When an edit in progress cannot be committed, the save stops without a message here.
    if (!m_grid->commitEdit())
        return false;
    // Totals are recomputed from the grid, so the stored totals match the lines written.
    RecalcOrderCost();
    // The lines' payment dates are read by the payables: a wrong one stops the save at its cell.
    for (int r = 1; r <= m_lineCount; ++r) {
        QString date = m_grid->text(r, 8).trimmed();
        PadZeros(date, 7);
        if (CheckRocDate(date) != 0) {
            msgBox(dateError, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
            m_grid->setActiveCell(r, 8);
            m_grid->setFocus();
            return false;
        }
    }
    bool conflict = false;
    try {
        WaitCursor wait;
        Connection c;
        Transaction t(c);
        // Thrown inside the transaction, so a deleted order aborts the save before anything is
        // written.
        if (c.count(QStringLiteral("SELECT * FROM 訂單作業 WHERE 訂單單號 = ?"), {m_orderNo}) == 0)
            throw DbError(QStringLiteral("找不到要更新的資料錄, 此筆資料可能已被刪除!"));
        // Any difference from the snapshot of the last show or save means another workstation
        // wrote in between; nothing is written and the transaction is not committed.
        if (storedState(c) != m_shownState) {
            conflict = true;
        } else {
            // All old lines are deleted and the grid's lines inserted anew with 序 = 1 ..
            // m_lineCount, so removed rows disappear and the stored order follows the grid.
            c.execute(QStringLiteral("DELETE FROM 訂單成本 WHERE 訂單單號 = ?"), {m_orderNo});
            c.execute(QStringLiteral("UPDATE 訂單作業 SET 付款日期 = ?, 成本合計 = ?, 成本稅額 = ?, 成本總計 = ? WHERE 訂單單號 = ?"),
                      {m_payDate->text().trimmed(), m_sum->text(), m_tax->text(), m_total->text(), m_orderNo});
            for (int r = 1; r <= m_lineCount; ++r) {
                auto cell = [&](int col) { return m_grid->text(r, col).trimmed(); };
                // Numeric cells are stored as Val of their text passed through plain, the same
                // form the totals use.
                auto number = [&](int col) { return plain(Val(cell(col))); };
                c.execute(QStringLiteral("INSERT INTO 訂單成本 (%1, 訂單單號, 序) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                              .arg(kCostColumns),
                          {cell(1), cell(2), cell(3), number(4), cell(5), number(6), number(7), cell(8), m_orderNo, r});
            }
            // The new snapshot is read inside the transaction before commit, so the next save
            // compares against exactly what this one wrote.
            m_shownState = storedState(c);
            t.commit();
        }
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("儲存錯誤"));
        return false;
    }
    // Reloading replaces the unsaved edits in the grid with the stored values; answering No keeps
    // the edits but leaves the old snapshot.
    if (conflict) {
        if (msgBox(QStringLiteral("此筆資料已被其他工作站修改, 本次修改未寫入!\n是否重新讀取資料?"), MsgButtons::YesNo,
                   MsgIcon::Exclamation, QStringLiteral("儲存錯誤"))
            == MsgAnswer::Yes)
            ShowOrderCost();
        return false;
    }
    msgBox(QStringLiteral("資料儲存完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料儲存"));
    return true;
}

// The cost analysis of this order as last saved, previewed.
void OrderCostForm::PrintOrderCostAnalysis()
{
    doEvents();
    // The shared print settings select every date (empty start, 9999999 end) and only this order's
    // number.
    PrintDateFrom.clear();
    PrintDateTo = QStringLiteral("9999999");
    PrintRange2From = m_orderNo;
    PrintRange2To = m_orderNo;
    ContinuousPaper = true;
    // The report is built from stored data, so grid edits not yet saved do not appear in it.
    core::printReport(makeCostAnalysisReport(), ReportOutput::Preview, {}, this);
}

} // namespace orders
