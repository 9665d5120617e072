/*
 * Runs the order form on the data-entry frame: an order header with its customer, addresses and
 * totals, above a grid of order lines. The constructor and buildDataPanel set up fields, toolbars,
 * the line grid and a one-second timer, and the frame then calls the hooks below. Showing an order
 * resets per-customer state and loads the header (fillFields), the customer data and lines
 * (readDetails), then records shownState for later change checks. Saving runs validateRecord, then
 * writeRecord and writeLines inside one transaction, renaming links when the number changes.
 * Values pass to dialogs and other forms through shared globals such as HandoverNo, DialogKey,
 * CurrentClosingDay and CurrentTaxRate.
 */
#include "orders/OrderForm.h"
#include "orders/OrderCostForm.h"

#include "core/Fml.h"
#include "core/frame/LineGrid.h"
#include "core/General.h"
#include "core/MenuForms.h"
#include "core/Numbering.h"
#include "core/SharedState.h"
#include "lookups/CopyDialog.h"
#include "lookups/Fetch.h"
#include "lookups/PartyFields.h"
#include "lookups/QuickFindPrompt.h"
#include "partners/PartnerForm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SpreadGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;
using core::EntryField;

namespace orders {

namespace {

// These names serve both as SQL identifiers and as the frame's field keys, so a field's column
// must match the database column that the SQL below names.
const QString kTable = QStringLiteral("訂單作業");
const QString kLines = QStringLiteral("明細作業");
const QString kNo = QStringLiteral("訂單單號");
const QString kCustomer = QStringLiteral("客戶代號");
const QString kDate = QStringLiteral("訂單日期");
const QString kMonth = QStringLiteral("請款年月");
const QString kAddress = QStringLiteral("送貨地址");
const QString kInvoice = QStringLiteral("發票號碼");
const QString kRemark = QStringLiteral("備註");
const QString kSum = QStringLiteral("合計");
const QString kTax = QStringLiteral("稅額");
const QString kTotal = QStringLiteral("總計");
const QString kErrorTitle = QStringLiteral("錯誤");

// The columns an order's own saves write (the others belong to receipts, costs, quotations and
// invoicing); with the lines they are what an edit save must still find as it was shown.
const QStringList kOwnColumns = {kNo, kDate, kCustomer, QStringLiteral("客戶單號"), QStringLiteral("聯絡電話"), kMonth,
                                 kAddress, kRemark, kSum, kTax, kTotal};
// Grid columns 1..7 map in this order to these seven names; readDetails fills the grid from this
// list and writeLines binds text(1)..text(7) against it, with 數量, 單價 and 金額 at 3, 5 and 6.
const QString kLineColumns = QStringLiteral("規格, 品名, 數量, 單位, 單價, 金額, 備註");

// A number as the header stores it: whole numbers as integers, others as their exact text.
// A number as the form shows it: plain, without grouping or trailing zeros.
QString plain(const QString& text)
{
    // The text is parsed through Val and normalized, so a stored "100.00" shows as "100".
    return Val(text).normalized().toString();
}

} // namespace

// setUpSearchAndPrint adjusts the setup before build creates the form from it; every call that
// fetches a field, button or lookup button comes after build.
OrderForm::OrderForm()
{
    core::DataEntrySetup s;
    s.formName = QStringLiteral("frm訂單作業系統");
    s.caption = QStringLiteral("訂單作業系統");
    s.exitQuestion = QStringLiteral("確定離開訂單作業系統嗎？");
    s.columnsPerRow = 3;
    s.table = kTable;
    s.keyColumn = kNo;
    s.keyCaption = kNo;
    // fillFields and shownState both walk this list, so a field added here is loaded from, and
    // compared on, the record column of the same name.
    s.fields = {
        EntryField::text(kNo, QStringLiteral("訂單單號:"), 9).upper(),
        lookups::customerField(kCustomer, QStringLiteral("客戶名稱:"), QStringLiteral("客戶簡稱")),
        EntryField::date(kDate, QStringLiteral("訂單日期:")).dateError(QStringLiteral("「訂單日期」輸入錯誤!")),
        EntryField::text(QStringLiteral("客戶單號"), QStringLiteral("客戶單號:"), 20),
        EntryField::text(QStringLiteral("聯絡電話"), QStringLiteral("聯絡電話:"), 20),
        EntryField::text(kMonth, QStringLiteral("請款年月:"), 5).digits(),
        // An editable list of the customer's four addresses (no phrase category offers any).
        EntryField::phrases(kAddress, QStringLiteral("送貨地址:"), QString(), 0).wideRow(),
        EntryField::text(kInvoice, QStringLiteral("發票號碼:"), 20).upper(),
        EntryField::text(kRemark, QStringLiteral("備　　註:"), 100).wideRow(),
        EntryField::number(kSum, QStringLiteral("合計:"), 10).shown(),
        EntryField::number(kTax, QStringLiteral("稅額:"), 10).shown(),
        EntryField::number(kTotal, QStringLiteral("總計:"), 10).shown(),
    };
    // validateRecord shows this text when the customer, its name or the order date is empty.
    s.requiredMessage = QStringLiteral("「客戶」、「訂單日期」欄位不可為空白!");
    s.browseOrder = {kDate, kNo};
    // With this set, an add-mode save with an empty number box draws a number through proposeKey
    // instead of refusing.
    s.drawKeyAtSave = true;
    s.focusAfterShow = kCustomer;
    s.startingRangeOption = 0; // the print panel starts on the shown order
    setUpSearchAndPrint(s);
    build(s);
    lookupButton(kCustomer)->setText(QStringLiteral("客戶視窗"));
    finishSearchAndPrint();

    // The print button opens the delivery notes' panel; 成本 the costs of the order shown.
    QAction* print = button(QStringLiteral("print"));
    print->setText(QStringLiteral("送貨單"));
    print->setToolTip(QStringLiteral("送貨單(F4)"));
    QAction* costs
        = addToolButton(QStringLiteral("成本"), QStringLiteral("成本"), QStringLiteral("成本"), QStringLiteral("print"), true);
    // HandoverNo carries the shown order's number to the cost form; for a new order m_currentCode
    // is empty, and so is the value handed over.
    connect(costs, &QAction::triggered, this, [this] {
        HandoverNo = m_currentCode;
        // The form releases itself when it closes.
        showForm(new OrderCostForm(fieldText(kDate).trimmed(), this), true);
    });

    // Ticks every 1000 ms; startInvoiceRefresh restarts it with the same interval.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { refreshInvoiceNumber(); });
    // The first change of the invoice number, typed or read, ends the refresh.
    connect(static_cast<QLineEdit*>(field(kInvoice)), &QLineEdit::textChanged, this, [this] { m_timer->stop(); });
    // Copying needs a stored order; showRecord enables this only after a successful load.
    m_copy->setEnabled(false);
    lookupButton(kCustomer)->setToolTip(QStringLiteral("客戶視窗"));
}

// ---- the data panel ----

void OrderForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    QToolBar* bar = makeSecondToolbar(panel, {{QStringLiteral("複製"), QStringLiteral("複製")},
                                              {QStringLiteral("速查"), QStringLiteral("速查")},
                                              {QStringLiteral("客戶"), QStringLiteral("客戶")},
                                              {QStringLiteral("牌價"), QStringLiteral("牌價")}});
    // Tips go to the non-separator actions in order; tips.value yields an empty string for any
    // action beyond the fourth.
    const QStringList tips = {QStringLiteral("複製訂單"), QStringLiteral("速查"), QStringLiteral("客戶管理系統"),
                              QStringLiteral("客戶牌價資料")};
    const QList<QAction*> actions = bar->actions();
    int t = 0;
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        a->setToolTip(tips.value(t++));
        // m_copy is set only here, and the constructor and mode hooks dereference it, so this loop
        // must find the 複製 action.
        if (a->objectName() == u"複製")
            m_copy = a;
    }
    layout->addWidget(bar);
    DataEntryForm::buildDataPanel(panel, layout);
    // takeAt hands back ownership of the layout item, so it is deleted here.
    delete layout->takeAt(layout->count() - 1); // the base's closing stretch: the grid takes the room

    auto* flags = new QHBoxLayout;
    m_paid = new QCheckBox(QStringLiteral("已收款"), panel);
    m_paid->setObjectName(QStringLiteral("chk已收款"));
    m_received = new QLabel(panel);
    m_received->setObjectName(QStringLiteral("lbl收款金額"));
    m_received->hide();
    m_invoiceButton = new QPushButton(QStringLiteral("發票"), panel);
    m_invoiceButton->setObjectName(QStringLiteral("scmd發票"));
    m_invoiceButton->setToolTip(QStringLiteral("發票列印作業"));
    m_invoiceButton->setEnabled(false); // while an order is shown
    m_invoiceButton->setAutoDefault(false);
    connect(m_invoiceButton, &QPushButton::clicked, this, [this] { handOverToInvoicing(); });
    flags->addWidget(m_paid);
    flags->addWidget(m_received);
    flags->addStretch(1);
    flags->addWidget(m_invoiceButton);
    layout->addLayout(flags);

    // buildGrid creates m_grid, which attachLines and the layout below both need.
    buildGrid();
    auto* lineButtons = new QHBoxLayout;
    m_deleteLine = new QPushButton(QStringLiteral("明細刪除"), panel);
    m_deleteLine->setObjectName(QStringLiteral("cmd刪除"));
    m_lineLookup = new QPushButton(QStringLiteral("輔助(F9)"), panel);
    m_lineLookup->setObjectName(QStringLiteral("cmd輔助"));
    // The line buttons take no focus so the grid keeps its active cell when they are clicked; they
    // stay disabled until lines exist.
    for (QPushButton* b : {m_deleteLine, m_lineLookup}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(false);
        lineButtons->addWidget(b);
    }
    lineButtons->addStretch(1);
    attachLines();
    layout->addLayout(lineButtons);
    layout->addWidget(m_grid, 1);
}

// The null checks let this run before buildDataPanel has created the check box and the grid.
void OrderForm::afterFieldsCleared()
{
    if (m_paid)
        m_paid->setChecked(false);
    if (m_grid) {
        // An emptied grid has no lines, so the count drops to 0 and FmlEnableIfInRows disables
        // 明細刪除.
        FmlClear(m_grid);
        m_lineCount = 0;
        FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
    }
    // qobject_cast yields null if the address field is not a combo box, and then nothing is
    // cleared.
    if (auto* c = qobject_cast<QComboBox*>(field(kAddress)))
        c->clear();
}

// m_taxRate keeps the exact rate while CurrentTaxRate holds a double copy for shared use; every
// rate change goes through here so the two stay equal.
void OrderForm::setTaxRate(const Decimal& rate)
{
    m_taxRate = rate;
    CurrentTaxRate = rate.toDouble();
}

// setCurrentIndex(-1) deselects every item, so the edit text can show an address that is not among
// the customer's current ones, such as one stored with an older order.
void OrderForm::setAddresses(const QStringList& addresses, const QString& text)
{
    auto* c = static_cast<QComboBox*>(field(kAddress));
    c->clear();
    c->addItems(addresses);
    c->setCurrentIndex(-1);
    c->setEditText(text);
}

// The label's visibility is the state: showRecord and prepareNewRecord hide it, and fillFields
// shows it only when 已收金額 is non-zero.
bool OrderForm::hasReceivedMoney() const
{
    return !m_received->isHidden();
}

void OrderForm::loadPhrases()
{
    m_phrasesLoaded = true;
    readPhrases(m_phrases);
}

// Phrases are read once, on the first activation, before the frame's own handling.
void OrderForm::activated(bool first)
{
    if (first && !m_phrasesLoaded)
        loadPhrases();
    DataEntryForm::activated(first);
}

// ---- modes ----

void OrderForm::prepareNewRecord()
{
    // An empty current code marks the form as holding no stored order, which disables copying, the
    // customer-window costs hand-over and invoicing.
    m_currentCode.clear();
    m_timer->stop();
    m_received->hide();
    // Clearing the tax rate and closing day here stops the previous customer's values from
    // reaching the new order's totals and billing month.
    setTaxRate(0);
    CurrentClosingDay.clear();
    QWidget* number = field(kNo);
    SetFieldEditable(number);
    SetFieldHighlight(number); // typed, or left empty to be drawn at saving
    SetFieldEditable(field(kCustomer));
    SetFieldEditable(field(kMonth));
    lookupButton(kCustomer)->setEnabled(true);
    m_copy->setEnabled(false);
    m_invoiceButton->setEnabled(false);
    doEvents();
    // The order date defaults to today's ROC date; the billing month stays empty until a customer
    // or date sets it.
    setFieldText(kDate, RocToday());
    recalcTotals();
    button(QStringLiteral("save"))->setEnabled(true);
    setEnabled(true);
    field(kCustomer)->setFocus();
}

// After the base switches modes, the customer lookup is locked whenever no order is shown or
// saving is disabled.
void OrderForm::editRecord()
{
    m_copy->setEnabled(false);
    DataEntryForm::editRecord();
    if (m_currentCode.isEmpty() || !button(QStringLiteral("save"))->isEnabled())
        lookupButton(kCustomer)->setEnabled(false);
}

// Uses the caller's connection, so the number is drawn inside the save's transaction under today's
// ROC-month prefix with a four-digit sequence.
QString OrderForm::proposeKey(Connection& c)
{
    return core::NextDocumentNumber(c, kTable, kNo, core::NumberPrefix::RocMonth, platform::today(), 4);
}

// ---- showing ----

int OrderForm::showRecord(const QString& code)
{
    // Everything a previous order set (refresh, received label, rate, closing day) is reset first,
    // so a failed load or a missing customer leaves nothing stale behind.
    m_timer->stop();
    m_received->hide();
    setTaxRate(0);
    CurrentClosingDay.clear();
    // The stored lines and totals show as stored: no totals are summed while they load (the
    // grid tells its change once, when the load ends).
    int status = 9;
    m_loading = true;
    {
        SpreadGrid::LoadGuard load(m_grid);
        status = DataEntryForm::showRecord(code);
    }
    m_loading = false;
    // handOverToInvoicing relies on this: after re-reading an order it checks this button to learn
    // whether the read succeeded.
    m_invoiceButton->setEnabled(status == 0);
    if (status != 0) {
        m_copy->setEnabled(false);
        return status;
    }
    m_copy->setEnabled(true);
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
    // Snapshot of what was loaded; changedSinceShown compares against it.
    m_shownState = shownState();
    // Once money has been received, the customer and billing month can no longer change, and focus
    // moves to the date instead.
    const bool received = hasReceivedMoney();
    for (const QString& column : {kCustomer, kMonth})
        received ? SetFieldReadOnly(field(column)) : SetFieldEditable(field(column));
    lookupButton(kCustomer)->setEnabled(!received);
    if (received) {
        QWidget* date = field(kDate);
        date->setFocus();
        SelectAllText(date);
    }
    return 0;
}

void OrderForm::fillFields(const Rows& rows)
{
    // The customer's short name is no column of the order: readDetails reads it with the customer.
    for (const EntryField& f : setup().fields)
        setFieldText(f.column, f.kind == EntryField::Kind::Number ? plain(rows.text(f.column, 0)) : rows.text(f.column, 0));
    // 已收款 is stored as text "1" or "0" (writeRecord writes it that way); any other value reads as
    // unpaid.
    m_shownPaid = Val(rows.text(QStringLiteral("已收款"), 0)).toLongLong() == 1;
    m_paid->setChecked(m_shownPaid);
    m_shownInvoice = rows.text(kInvoice, 0);
    const Decimal received = Val(rows.text(QStringLiteral("已收金額"), 0));
    if (!received.isZero()) {
        m_received->setText(QStringLiteral("收款金額: ") + received.normalized().toString());
        m_received->show();
    }
}

// The join finds the customer through the order row, so the result is empty both when the order is
// gone and when its customer code matches no customer.
void OrderForm::readDetails(Connection& c, const QString& code)
{
    const Rows customer = c.select(QStringLiteral("SELECT 客戶資料.客戶簡稱, 客戶資料.發票稅率, 客戶資料.結帳日, 客戶資料.通訊地址, "
                                                  "客戶資料.送貨地址1, 客戶資料.送貨地址2, 客戶資料.送貨地址3 "
                                                  "FROM 客戶資料 INNER JOIN 訂單作業 ON 客戶資料.客戶代號 = 訂單作業.客戶代號 "
                                                  "WHERE 訂單作業.訂單單號 = ?"),
                                   {code});
    // fillFields has already placed the stored address; it is read first so that refilling the
    // list keeps it as the shown text.
    const QString address = fieldText(kAddress);
    if (customer.isEmpty()) {
        setFieldText(kCustomer, QString()); // a customer no longer on file
        setAddresses({}, address);
    } else {
        // Indexes follow the SELECT list: 0 the short name, 1 the tax rate, 2 the closing day,
        // 3..6 the postal address and three delivery addresses.
        nameLabel(kCustomer)->setText(customer.text(0, 0));
        setTaxRate(Val(customer.text(1, 0)));
        CurrentClosingDay = customer.text(2, 0);
        setAddresses({customer.text(3, 0), customer.text(4, 0), customer.text(5, 0), customer.text(6, 0)}, address);
    }
    const Rows lines = c.select(QStringLiteral("SELECT ") + kLineColumns
                                    + QStringLiteral(" FROM 明細作業 WHERE 訂單單號 = ? ORDER BY 序"),
                                {code});
    FmlPutData(m_grid, lines);
    // The line count is the number of stored rows, blank lines included, since writeLines stores
    // those too.
    m_lineCount = lines.recordCount();
}

// The header's own columns and then, for each line, 序 and the seven line columns, all in one flat
// list: an order with two lines gives 11 + 2 × 8 = 27 values. An order no longer on file gives an
// empty list.
QVariantList OrderForm::readSnapshot(Connection& c, const QString& code)
{
    const Rows header = c.select(QStringLiteral("SELECT ") + kOwnColumns.join(QStringLiteral(", "))
                                     + QStringLiteral(" FROM 訂單作業 WHERE 訂單單號 = ?"),
                                 {code});
    if (header.isEmpty())
        return {};
    QVariantList state;
    for (const QVariant& v : header.record(0))
        state << v;
    const Rows lines = c.select(QStringLiteral("SELECT 序, ") + kLineColumns
                                    + QStringLiteral(" FROM 明細作業 WHERE 訂單單號 = ? ORDER BY 序"),
                                {code});
    for (int r = 0; r < lines.recordCount(); ++r)
        for (const QVariant& v : lines.record(r))
            state << v;
    return state;
}

// ---- saving ----

bool OrderForm::validateRecord()
{
    // A cell still being typed in belongs to the order, and so do the totals it changes.
    m_grid->commitEdit();
    // Totals are recomputed from the committed grid so the stored totals match the lines.
    recalcTotals();
    PadFieldZeros(field(kMonth), 5);
    // Each refusal shows the message, focuses and selects the offending field, and returns false
    // to stop the save.
    auto refuse = [this](const QString& text, MsgIcon icon, const QString& column) {
        msgBox(text, MsgButtons::Ok, icon, kErrorTitle);
        QWidget* w = field(column);
        w->setFocus();
        SelectAllText(w);
        return false;
    };
    // Only edit mode requires a number; in add mode an empty number is drawn at saving.
    if (m_formMode == kEdit && fieldText(kNo).trimmed().isEmpty())
        return refuse(QStringLiteral("「訂單單號」欄位不可為空白!"), MsgIcon::Critical, kNo);
    // An empty customer name means the code typed did not resolve to a customer.
    if (fieldText(kCustomer).trimmed().isEmpty() || nameLabel(kCustomer)->text().trimmed().isEmpty()
        || fieldText(kDate).trimmed().isEmpty())
        return refuse(setup().requiredMessage, MsgIcon::Critical, kCustomer);
    // CheckRocDate returns 9 for a date it rejects.
    if (CheckRocDate(fieldText(kDate).trimmed()) == 9)
        return refuse(QStringLiteral("「訂單日期」輸入錯誤!"), MsgIcon::Exclamation, kDate);
    const QString month = fieldText(kMonth).trimmed();
    // The month is checked as the first day of that month: "11303" becomes "1130301", seven digits
    // like an order date.
    if (!month.isEmpty() && CheckRocDate(month + QStringLiteral("01")) == 9)
        return refuse(QStringLiteral("「請款年月」輸入錯誤!"), MsgIcon::Exclamation, kMonth);
    // Every number stored is the one shown: none that cannot be read or stored.
    if (!core::lineNumbersStorable(m_grid, m_lineCount, {3, 5, 6}))
        return false;
    for (const QString& total : {kSum, kTax, kTotal})
        if (!core::storable(Val(fieldText(total)), total))
            return false;
    // A new order whose number is to be drawn: when the month has no number left, say so now
    // (the number itself is drawn inside the save's transaction).
    if (m_formMode == kAdd && fieldText(kNo).trimmed().isEmpty() && nextKey().isEmpty())
        return false;
    return true;
}

void OrderForm::writeRecord(Connection& c, bool update)
{
    // The key is the typed number or the drawn one; when it is empty, DbError stops the save
    // before any row is written.
    const QString number = keyBeingSaved();
    if (number.isEmpty())
        throw DbError(QStringLiteral("無法取得訂單單號, 資料未儲存!"));
    // Columns written by both insert and update; the invoice, paid flag and number are added below
    // by case.
    std::vector<std::pair<QString, QVariant>> columns = {
        {kDate, fieldText(kDate).trimmed()},
        {kMonth, fieldText(kMonth).trimmed()},
        {QStringLiteral("客戶單號"), fieldText(QStringLiteral("客戶單號")).trimmed()},
        {kCustomer, fieldText(kCustomer).trimmed()},
        {QStringLiteral("聯絡電話"), fieldText(QStringLiteral("聯絡電話")).trimmed()},
        {kAddress, fieldText(kAddress).trimmed()},
        {kRemark, fieldText(kRemark).trimmed()},
        {kSum, storedNumber(Val(fieldText(kSum)))},
        {kTax, storedNumber(Val(fieldText(kTax)))},
        {kTotal, storedNumber(Val(fieldText(kTotal)))},
    };
    // Stored as text "1"/"0", matching what fillFields parses.
    const QString paid = m_paid->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString invoice = fieldText(kInvoice).trimmed();
    // The number as shown; the update's WHERE and the lines' delete use it, so a renamed order is
    // still found under its old key.
    const QString old = m_currentCode.trimmed();
    if (!update) {
        // A new order starts with zero received money and zero costs, with the number as its first
        // column.
        columns.insert(columns.begin(), {kNo, number});
        columns.emplace_back(kInvoice, invoice);
        columns.emplace_back(QStringLiteral("已收款"), paid);
        for (const char* zero : {"已收金額", "成本合計", "成本稅額", "成本總計"})
            columns.emplace_back(QString::fromUtf8(zero), 0);
    } else {
        // Invoicing and receipts write these too: only a change made here is written.
        if (invoice != m_shownInvoice)
            columns.emplace_back(kInvoice, invoice);
        if (m_paid->isChecked() != m_shownPaid)
            columns.emplace_back(QStringLiteral("已收款"), paid);
        if (codeUnlocked()) {
            // Links move in the same transaction before the header's own number changes.
            renameLinks(c, old, number);
            columns.emplace_back(kNo, number);
        }
    }
    QStringList names;
    QVariantList values;
    // Splits the pairs into parallel lists: names for the SQL text, values for the bindings in the
    // same order.
    for (const auto& [name, value] : columns) {
        names << name;
        values << value;
    }
    if (!update) {
        // One placeholder per column: a new order binds 17 values (10 common, the number, the
        // invoice, the paid flag and 4 zeros).
        c.execute(QStringLiteral("INSERT INTO 訂單作業 (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                      + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')',
                  values);
    } else {
        // The old number binds last, to the WHERE placeholder.
        values << old;
        // Joining with " = ?, " and ending with " = ?" turns names a, b into "a = ?, b = ?".
        const int changed = c.execute(QStringLiteral("UPDATE 訂單作業 SET ") + names.join(QStringLiteral(" = ?, "))
                                          + QStringLiteral(" = ? WHERE 訂單單號 = ?"),
                                      values);
        // No row under the old number means another workstation deleted the order; the throw stops
        // the lines being rewritten.
        if (changed == 0)
            throw DbError(QStringLiteral("找不到要更新的資料錄, 此筆資料可能已被刪除!"));
        // All lines under the old number are removed and writeLines stores the grid's lines again
        // under the possibly new number.
        c.execute(QStringLiteral("DELETE FROM 明細作業 WHERE 訂單單號 = ?"), {old});
    }
    writeLines(c, number);
}

// One line per counted grid row, blank rows included, numbered 1 .. in grid order.
void OrderForm::writeLines(Connection& c, const QString& number)
{
    // Each line binds its seven columns, then the order number, then the row index as 序, filling
    // the nine placeholders.
    for (int r = 1; r <= m_lineCount; ++r) {
        auto text = [&](int col) { return m_grid->text(r, col).trimmed(); };
        // Quantity, price and amount go through storedNumber; the text columns are trimmed.
        auto value = [&](int col) { return storedNumber(Val(m_grid->text(r, col))); };
        c.execute(QStringLiteral("INSERT INTO 明細作業 (") + kLineColumns
                      + QStringLiteral(", 訂單單號, 序) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {text(1), text(2), value(3), text(4), value(5), value(6), text(7), number, r});
    }
}

// The columns of other tables that name an order follow its new number (also when it stayed the
// same). Tables that later parts of the program bring are skipped until they exist.
void OrderForm::renameLinks(Connection& c, const QString& from, const QString& to)
{
    const QList<QPair<QString, QString>> links = {{QStringLiteral("訂單成本"), kNo},
                                                  {QStringLiteral("收款銷帳明細"), kNo},
                                                  {QStringLiteral("付款銷帳明細"), QStringLiteral("幣別")},
                                                  {QStringLiteral("報價作業"), kNo},
                                                  {QStringLiteral("發票列印作業"), kNo}};
    for (const auto& [table, column] : links) {
        // The renaming is skipped when the table does not exist.
        if (!tableExists(c, table))
            continue;
        // %2 appears twice, so the same column is both set and matched.
        QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column);
        // Purchases are numbered alike: only the payments of an order's costs name an order.
        if (column == u"幣別")
            sql += QStringLiteral(" AND 來源 = '訂單'");
        // The new number is bound first, for SET, and the old one second, for WHERE.
        c.execute(sql, {to, from});
    }
}

void OrderForm::afterSaved(bool)
{
    // Re-showing the stored order refreshes the snapshot, invoice and paid flag the next change
    // check compares with.
    showByCode(currentCode());
}

void OrderForm::copyOrder(const QString& number, const QString& date)
{
    if (busy())
        return;
    // The shown order is checked first; this also commits an open cell and recomputes totals, so
    // the copy holds what is on screen.
    if (!validateRecord())
        return;
    const QString no = number.trimmed();
    const QString day = date.trimmed();
    if (no.isEmpty()) {
        msgBox(QStringLiteral("「訂單單號」欄位不可為空白!"), MsgButtons::Ok, MsgIcon::Critical, kErrorTitle);
        return;
    }
    if (day.isEmpty() || CheckRocDate(day) == 9) {
        msgBox(QStringLiteral("「訂單日期」輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation, kErrorTitle);
        return;
    }
    const bool done = writeInTransaction(QStringLiteral("更新錯誤"), [&](Connection& c) {
        // The customer reference, invoice number and costs are left out or zeroed, and the paid
        // flag is '0'; the billing month is derived afresh from the customer's closing day and the
        // new date.
        c.execute(QStringLiteral("INSERT INTO 訂單作業 (訂單單號, 訂單日期, 請款年月, 客戶代號, 聯絡電話, 送貨地址, 備註, "
                                 "已收款, 合計, 稅額, 總計, 已收金額, 成本合計, 成本稅額, 成本總計) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, '0', ?, ?, ?, 0, 0, 0, 0)"),
                  {no, day, BillingMonth(CurrentClosingDay, day), fieldText(kCustomer).trimmed(),
                   fieldText(QStringLiteral("聯絡電話")).trimmed(), fieldText(kAddress).trimmed(),
                   fieldText(kRemark).trimmed(), storedNumber(Val(fieldText(kSum))), storedNumber(Val(fieldText(kTax))),
                   storedNumber(Val(fieldText(kTotal)))});
        // The shown grid lines are written under the new number.
        writeLines(c, no);
    });
    if (!done)
        return;
    msgBox(QStringLiteral("資料複製完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料更新"));
    // After a successful write the copy becomes the shown order.
    showByCode(no);
}

// ---- deleting ----

bool OrderForm::mayDelete(const QString&)
{
    // Works from the label state set when the order was shown; deleteRecord checks the database
    // again inside its transaction.
    if (!hasReceivedMoney())
        return true;
    msgBox(QStringLiteral("此筆資料已有相關收款資料, 故無法「刪除」!"), MsgButtons::Ok, MsgIcon::Exclamation,
           QStringLiteral("警告"));
    return false;
}

void OrderForm::deleteRecord(const QString& code)
{
    if (busy() || !mayDelete(code))
        return;
    if (msgBox(QStringLiteral("確定要刪除此筆資料?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("刪除詢問"))
        != MsgAnswer::Yes)
        return;
    bool received = false;
    const bool done = writeInTransaction(QStringLiteral("刪除錯誤"), [&](Connection& c) {
        // A payment naming the order throws, which reports the error and ends the delete without
        // removing anything.
        if (tableExists(c, QStringLiteral("付款銷帳明細"))
            && c.count(QStringLiteral("SELECT 幣別 FROM 付款銷帳明細 WHERE 幣別 = ? AND 來源 = '訂單'"), {code}) > 0)
            throw DbError(QStringLiteral("因為此筆訂單作業已有付款銷帳資料紀錄, 故無法刪除紀錄!"));
        // Money received at another workstation since the order was shown stops it too.
        const QVariant money = c.scalar(QStringLiteral("SELECT 已收金額 FROM 訂單作業 WHERE 訂單單號 = ?"), {code});
        // Leaving the lambda without throwing still counts as success, so the received flag
        // carries the refusal out for the message below.
        if (!Val(textOf(money)).isZero()) {
            received = true;
            return;
        }
        removeRecord(c, code);
        // Lines, cost lines and receipt lines go with the order; quotations and invoices keep
        // their rows but lose the order number.
        for (const char* table : {"明細作業", "訂單成本", "收款銷帳明細"})
            if (tableExists(c, QString::fromUtf8(table)))
                c.execute(QStringLiteral("DELETE FROM %1 WHERE 訂單單號 = ?").arg(QString::fromUtf8(table)), {code});
        for (const char* table : {"報價作業", "發票列印作業"})
            if (tableExists(c, QString::fromUtf8(table)))
                c.execute(QStringLiteral("UPDATE %1 SET 訂單單號 = '' WHERE 訂單單號 = ?").arg(QString::fromUtf8(table)),
                          {code});
    }, false);
    if (!done)
        return;
    if (received) {
        msgBox(QStringLiteral("此筆資料已有相關收款資料, 故無法「刪除」!"), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("警告"));
        return;
    }
    msgBox(QStringLiteral("資料刪除完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料刪除"));
    editRecord();
}

// ---- header fields ----

bool OrderForm::enterPressed(QWidget* w)
{
    // The date is padded to seven digits and checked; a rejected date keeps focus here and returns
    // true, so the frame does nothing further.
    if (w == field(kDate)) {
        PadFieldZeros(w, 7);
        const QString date = fieldText(kDate).trimmed();
        if (CheckRocDate(date) == 9) {
            msgBox(QStringLiteral("「訂單日期」輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation, kErrorTitle);
            w->setFocus();
            SelectAllText(w);
            return true;
        }
        // A valid date re-derives the billing month from the customer's closing day, then returns
        // false so the frame's usual Enter handling goes on.
        setFieldText(kMonth, BillingMonth(CurrentClosingDay, date));
        return false;
    }
    // Enter on the remark jumps to the grid's first line and first column.
    if (w == field(kRemark)) {
        m_grid->setFocus();
        m_grid->setActiveCell(1, 1);
        return true;
    }
    return DataEntryForm::enterPressed(w);
}

bool OrderForm::eventFilter(QObject* watched, QEvent* event)
{
    // A billing month one digit short gets its leading zero when it is left.
    if (event->type() == QEvent::FocusOut && watched == field(kMonth))
        PadFieldZeros(field(kMonth), 5);
    // The padding does not consume the event; the base still sees it.
    return DataEntryForm::eventFilter(watched, event);
}

void OrderForm::partyChosen(const EntryField&)
{
    // LookupText positions are those of the customer lookup's result: phone at 2, tax rate at 5,
    // closing day at 7 and four addresses at 8..11.
    setFieldText(QStringLiteral("聯絡電話"), LookupText(2));
    setTaxRate(Val(LookupText(5)));
    CurrentClosingDay = LookupText(7);
    setFieldText(kMonth, BillingMonth(CurrentClosingDay, fieldText(kDate).trimmed()));
    // The first of the four addresses becomes the chosen delivery address.
    setAddresses({LookupText(8), LookupText(9), LookupText(10), LookupText(11)}, LookupText(8));
    // The tax follows the customer's rate at once.
    recalcTotals();
}

// ---- Toolbar2, quick find, invoice refresh ----

void OrderForm::secondToolbarClicked(const QString& key)
{
    if (key == u"複製") {
        // Copying needs a stored order shown in edit mode.
        if (m_formMode != kEdit || m_currentCode.isEmpty())
            return;
        CopyKind = QStringLiteral("訂單");
        // DialogConfirmed is reset first so that a cancelled dialog leaves it false; DialogKey
        // proposes the next free number.
        DialogConfirmed = false;
        DialogKey = nextKey();
        lookups::showModal<lookups::CopyDialog>(this);
        if (DialogConfirmed)
            copyOrder(DialogKey, DialogNewDate);
    } else if (key == u"速查") {
        QuickLookupKind = QStringLiteral("訂單");
        // Cleared first, so an empty key afterwards means the prompt was cancelled.
        DialogKey.clear();
        lookups::showModal<lookups::QuickFindPrompt>(this);
        if (!DialogKey.isEmpty())
            quickFindOrder(DialogKey);
    } else if (key == u"客戶") {
        // FetchCustomer fills the lookup texts, and LookupText(0) is the customer code the master
        // opens at.
        FetchCustomer(fieldText(kCustomer).trimmed());
        // The customer master opens at the order's customer when it is not open yet.
        if (!FormRegistry::isOpen<partners::CustomerForm>())
            OpenAtCode = LookupText(0);
        showForm(FormRegistry::instance<partners::CustomerForm>(), false);
    } else if (key == u"牌價") {
        // An empty factory, meaning no such menu form, does nothing.
        if (const FormFactory priceList = menuForm(QStringLiteral("img客戶牌價資料1")))
            showForm(priceList(), false);
    }
}

void OrderForm::quickFindOrder(const QString& number)
{
    QString found;
    // readReporting reports a read error itself and returns false.
    if (!readReporting(QStringLiteral("速查錯誤"), [&](Connection& c) {
            found = textOf(c.scalar(QStringLiteral("SELECT 訂單單號 FROM 訂單作業 WHERE 訂單單號 = ?"), {number.trimmed()}));
        }))
        return;
    if (found.isEmpty()) {
        msgBox(QStringLiteral("找不到訂單單號「") + number + QStringLiteral("」!"), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("訊息"));
        return;
    }
    // Shows the number as stored, not as typed.
    showByCode(found);
}

void OrderForm::handOverToInvoicing()
{
    const FormFactory invoices = menuForm(QStringLiteral("img發票列印作業1"));
    // Nothing happens without an invoicing form, a stored order, or while busy.
    if (!invoices || m_currentCode.isEmpty() || busy())
        return;
    // Invoicing reads the order from the database: what the form shows must be what is stored.
    if (changedSinceShown()) {
        if (msgBox(QStringLiteral("此筆訂單已修改尚未儲存, 是否先儲存再開立發票?"), MsgButtons::YesNo, MsgIcon::Question,
                   QStringLiteral("詢問"))
            != MsgAnswer::Yes)
            return;
        saveRecord();
        // Still changed means the save was refused or failed.
        if (changedSinceShown())
            return; // not saved: the save has said why
    }
    // The order as saved, read again.
    showByCode(m_currentCode);
    if (!m_invoiceButton->isEnabled())
        return; // it could not be read (deleted elsewhere): said and locked
    // More than four lines and no invoice in force: the system may issue several invoices.
    if (const FormFactory several = menuForm(QStringLiteral("frm多張發票號碼")); several && needsSeveralInvoices()) {
        DialogKey = m_currentCode.trimmed();
        showForm(several(), true);
        // A cancelled dialog hands nothing over; otherwise the invoice number it returns counts as
        // shown, not as a user change.
        if (!ModalOK)
            return;
        m_shownInvoice = HandoverNo; // stored by the dialog
        setFieldText(kInvoice, HandoverNo);
    }
    // Invoicing reads the order number and invoice number from these globals.
    InvoiceOrderNo = m_currentCode.trimmed();
    OrderInvoiceNo = fieldText(kInvoice).trimmed();
    // The number invoicing's save writes back shows through Timer1.
    startInvoiceRefresh();
    platform::Form* form = invoices();
    if (form->isVisible()) {
        // Open from the menu it cannot be shown modally as well: it takes the order handed over
        // when it is next activated.
        msgBox(QStringLiteral("發票列印作業已開啟，請先關閉再執行此功能！"), MsgButtons::Ok, MsgIcon::Critical, kErrorTitle);
        return;
    }
    showForm(form, true);
}

QStringList OrderForm::shownState() const
{
    // Every field but the invoice number, then the customer name, paid flag, line count and all 7
    // cells of each line: two lines give 11 + 3 + 14 = 28 strings.
    QStringList state;
    for (const EntryField& f : setup().fields)
        if (f.column != kInvoice)
            state << fieldText(f.column);
    state << nameLabel(kCustomer)->text() << QString::number(m_paid->isChecked()) << QString::number(m_lineCount);
    for (int r = 1; r <= m_lineCount; ++r)
        for (int c = 1; c <= 7; ++c)
            state << m_grid->text(r, c);
    return state;
}

bool OrderForm::changedSinceShown() const
{
    // Any mode other than edit counts as changed, as does a cell still open for editing; the
    // invoice numbers are compared trimmed.
    return m_formMode != kEdit || m_grid->isEditing() || shownState() != m_shownState
           || fieldText(kInvoice).trimmed() != m_shownInvoice.trimmed();
}

bool OrderForm::needsSeveralInvoices() const
{
    bool needed = false;
    // A read error is reported and leaves the answer false.
    readReporting(kErrorTitle, [&](Connection& c) {
        const QString order = m_currentCode.trimmed();
        // Lines are counted in the database, not in the grid; invoices with 作廢 'N' count as in
        // force.
        needed = c.count(QStringLiteral("SELECT 序 FROM 明細作業 WHERE 訂單單號 = ?"), {order}) > 4
                 && c.count(QStringLiteral("SELECT 發票號碼 FROM 發票列印作業 WHERE 訂單單號 = ? AND 作廢 = 'N'"), {order}) == 0;
    });
    return needed;
}

void OrderForm::startInvoiceRefresh()
{
    m_timer->start(1000);
}

void OrderForm::refreshInvoiceNumber()
{
    try {
        // Each tick opens its own connection.
        Connection c;
        const Rows rows = c.select(QStringLiteral("SELECT 發票號碼 FROM 訂單作業 WHERE 訂單單號 = ?"), {m_currentCode});
        // An order no longer on file leaves the box unchanged.
        if (rows.isEmpty())
            return;
        const QString invoice = rows.text(0, 0);
        if (invoice == fieldText(kInvoice))
            return;
        // Set before the text so that changedSinceShown does not count invoicing's number as an
        // edit; the textChanged that follows stops the timer.
        m_shownInvoice = invoice; // invoicing's number, not the user's change
        setFieldText(kInvoice, invoice);
    } catch (const DbError&) {
        // A tick that cannot read leaves the box as it was.
    }
}

} // namespace orders
