/*
 * Runs the invoice printing entry. Its header holds the number, dates, period, customer, tax kind
 * and void flag, above a grid of item lines whose amounts give the totals. The constructor
 * describes the fields, criteria, result columns and sort options to the data-entry frame, and the
 * overrides fill, check, write and remove a record. A new invoice's number is proposed from its
 * period. An invoice can also be filled from an order handed over through shared state, or from
 * the customer's monthly bill. Once its stored 列印 flag reads Y, only its void flag can change and
 * it cannot be deleted.
 */
#include "invoicing/InvoiceForm.h"

#include "core/Fml.h"
#include "core/General.h"
#include "core/SharedState.h"
#include "core/frame/LineGrid.h"
#include "invoicing/InvoiceNumbers.h"
#include "invoicing/InvoicePrinting.h"
#include "invoicing/InvoiceSettingsForm.h"
#include "lookups/Fetch.h"
#include "lookups/Lookups.h"
#include "lookups/PartyFields.h"
#include "platform/Big5.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SpreadGrid.h"
#include "platform/BoxWidths.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace platform;
using core::EntryField;

namespace invoicing {

namespace {

// Table and column names shared by the fields, criteria and statements below. kNo is also the key.
const QString kTable = QStringLiteral("發票列印作業");
const QString kNo = QStringLiteral("發票號碼");
const QString kDate = QStringLiteral("建檔日期");
const QString kPeriod = QStringLiteral("發票月份");
const QString kTime = QStringLiteral("建檔時間");
const QString kCustomer = QStringLiteral("客戶代號");
const QString kCustomerName = QStringLiteral("客戶簡稱");
const QString kTaxKind = QStringLiteral("課稅別");
const QString kVoid = QStringLiteral("作廢");
const QString kMonth = QStringLiteral("請款年月");
const QString kOrder = QStringLiteral("訂單單號");
const QString kErrorTitle = QStringLiteral("錯誤");

using core::LineKind;

// The grid's columns and the rules of their edits: an item's code or text opens the customer's
// priced items.
const core::LineColumn kColumns[] = {
    {.heading = "品名代號", .bytes = 20, .width = 12, .kind = LineKind::Code, .keys = core::kUpperKeys,
     .continued = true, .lookup = core::LineLookup::Form, .lookupMovesTo = 3},
    {.heading = "發票品名", .bytes = 100, .width = 34, .continued = true, .lookup = core::LineLookup::Form,
     .lookupMovesTo = 3},
    {.heading = "數量", .bytes = 10, .width = 9, .right = true, .kind = LineKind::Quantity, .places = 2, .keys = 3},
    {.heading = "單價", .bytes = 10, .width = 9, .right = true, .kind = LineKind::Price, .places = 3, .keys = 3},
    {.heading = "金額", .bytes = 10, .width = 10, .right = true, .kind = LineKind::Amount, .keys = 1},
};
// Grid columns count from 1 in kColumns order. kLineAmount hands the quantity, price and amount
// columns to m_lines.
constexpr int kColCode = 1, kColName = 2, kColQuantity = 3, kColPrice = 4, kColAmount = 5;
constexpr core::LineAmountColumns kLineAmount{kColQuantity, kColPrice, kColAmount};

QString nowTime()
{
    // Hours and minutes on a 24-hour clock, such as 14:05, which fits the five-character 建檔時間
    // field.
    return platform::now().time().toString(QStringLiteral("HH:mm"));
}

} // namespace

InvoiceForm::InvoiceForm()
    : m_lines(kColumns, kLineAmount, m_lineCount)
{
    // The 課稅別 and 作廢 criteria start on their first choice.
    setProperty("criterionListStartsOnFirst", true);
    // Everything the frame needs about this form is gathered in s and handed to build() once.
    core::DataEntrySetup s;
    s.formName = QStringLiteral("frm發票列印作業");
    s.caption = QStringLiteral("發票列印作業");
    s.exitQuestion = QStringLiteral("確定離開發票列印作業嗎？");
    s.table = kTable;
    s.linesTable = QStringLiteral("發票明細");
    s.keyColumn = kNo;
    s.keyCaption = kNo;
    // The tax kind and the void flag are drop-downs that start on their first choice, as the
    // criterion lists do.
    EntryField taxKind;
    taxKind.column = kTaxKind;
    taxKind.caption = QStringLiteral("課  稅  別:");
    taxKind.kind = EntryField::Kind::Choice;
    taxKind.choices = {kTaxable, kZeroRated, kExempt};
    taxKind.startsAs(kTaxable);
    EntryField voided;
    voided.column = kVoid;
    voided.caption = QStringLiteral("作　　廢:");
    voided.kind = EntryField::Kind::Choice;
    voided.choices = {QStringLiteral("N"), QStringLiteral("Y")};
    voided.startsAs(QStringLiteral("N"));
    // The order of these fields matters: s.fields[4] below has to be the customer field.
    s.fields = {
        EntryField::text(kNo, QStringLiteral("發票號碼:"), 10).upper(),
        EntryField::text(kDate, QStringLiteral("建檔日期:"), 10).startsAs([] { return InvoiceDateOf(platform::today()); }),
        EntryField::text(kPeriod, QStringLiteral("發票月份:"), 7).digits().startsAs([] {
            return InvoicePeriodOf(platform::today());
        }),
        EntryField::text(kTime, QStringLiteral("建檔時間:"), 5).startsAs([] { return nowTime(); }),
        lookups::customerField(kCustomer, QStringLiteral("客戶名稱:"), kCustomerName),
        taxKind,
        voided,
        EntryField::text(QStringLiteral("備註1"), QStringLiteral("備　　註:"), 50),
        EntryField::text(QStringLiteral("備註2"), QString(), 50),
        EntryField::text(QStringLiteral("備註3"), QString(), 50),
        EntryField::text(kMonth, QStringLiteral("請款年月:"), 5).digits(),
        EntryField::text(kOrder, QString(), 9).shown(),
    };
    // Index 4 is the field from lookups::customerField. Inserting a field before it would move
    // this setting to another field.
    s.fields[4].lookupListsAll = true;
    // validateRecord shows this message when any of the required values is missing.
    s.requiredMessage = QStringLiteral("(1)「發票號碼」、「建檔日期」、「發票月份」、「客戶」欄位不可為空白!\r\n"
                                       "(2)「發票明細」需至少有一筆資料!");
    s.browseOrder = {kDate, kTime, kNo};
    s.readOnlyWhenShown = {kMonth};
    s.focusAfterShow = kDate;
    s.startsInAdd = true;
    s.startingRangeOption = 0; // the print panel starts on the shown invoice
    s.nextKeyErrorTitle = QStringLiteral("取得發票號碼流水號錯誤");
    s.keyListErrorTitle = QStringLiteral("取得所有發票號碼錯誤");
    // The criterion indices 0 to 4 are the ones searchSql switches on: 1 is customer, 2 period, 3
    // tax kind, 4 void, and anything else the number.
    s.criteria = {
        {QStringLiteral("發票號碼"), QStringLiteral("發  票  號  碼:"), 10, QStringLiteral("發票列印作業.發票號碼"), {}},
        {QStringLiteral("客戶名稱"), QStringLiteral("客  戶  名  稱:"), 20, QStringLiteral("發票列印作業.客戶代號"), {}},
        {QStringLiteral("發票月份"), QStringLiteral("發  票  月  份:"), 7, QStringLiteral("發票列印作業.發票月份"), {}},
        {QStringLiteral("課  稅  別"), QStringLiteral("課    稅    別:"), 0, QStringLiteral("發票列印作業.課稅別"),
         {kTaxable, kZeroRated, kExempt}},
        {QStringLiteral("作　　廢"), QStringLiteral("作　　　　廢:"), 0, QStringLiteral("發票列印作業.作廢"),
         {QStringLiteral("N"), QStringLiteral("Y")}},
    };
    s.criterionBoxes = 4;
    s.focusGridAfterSearch = true;
    s.resultColumns = {
        {QStringLiteral("發票列印作業.發票號碼"), QStringLiteral("發票號碼"), 1500},
        {QStringLiteral("發票列印作業.建檔日期"), QStringLiteral("建檔日期"), 1200},
        {QStringLiteral("客戶資料.客戶簡稱"), QStringLiteral("客戶"), 1600},
        {QStringLiteral("發票列印作業.課稅別"), QStringLiteral("課稅別"), 1000},
        {QStringLiteral("發票列印作業.作廢"), QStringLiteral("作廢"), 700},
        {QStringLiteral("發票列印作業.合計"), QStringLiteral("合計"), 1300},
        {QStringLiteral("發票列印作業.稅額"), QStringLiteral("稅額"), 1300},
        {QStringLiteral("發票列印作業.總計"), QStringLiteral("總計"), 1300},
        {QStringLiteral("發票列印作業.發票月份"), QStringLiteral("發票月份"), 0},
    };
    s.sortCaption = QStringLiteral("排序方式");
    // Every order except 總計 is descending, and 發票號碼 DESC breaks ties.
    s.sortOptions = {
        {QStringLiteral("發票號碼"), QStringLiteral("發票列印作業.發票號碼 DESC")},
        {QStringLiteral("建檔日期"),
         QStringLiteral("發票列印作業.建檔日期 DESC, 發票列印作業.建檔時間 DESC, 發票列印作業.發票號碼 DESC")},
        {QStringLiteral("客        戶"), QStringLiteral("發票列印作業.客戶代號 DESC, 發票列印作業.發票號碼 DESC")},
        {QStringLiteral("總        計"), QStringLiteral("發票列印作業.總計, 發票列印作業.發票號碼 DESC")},
    };
    // Index 1 sorts by creation date and time, newest first.
    s.defaultSort = 1;
    build(s);
    // This form's criteria pop-up has a name of its own.
    criteriaFrame()->setObjectName(QStringLiteral("span查詢條件"));
    lookupButton(kCustomer)->setText(QStringLiteral("客戶視窗"));

    // The order number travels with the invoice but is not shown.
    field(kOrder)->hide();
    // toolButtonClicked opens the settings form for this button.
    addToolButton(QStringLiteral("設定"), QStringLiteral("設定"), QStringLiteral("設定"), QStringLiteral("print"), false);

    // The search panel's filter of voided invoices, beside the sort options.
    if (auto* sort = findChild<QRadioButton*>(QStringLiteral("opt排序0")); sort && sort->parentWidget()->layout()) {
        m_voidedOnly = new QCheckBox(QStringLiteral("作廢"), sort->parentWidget());
        m_voidedOnly->setObjectName(QStringLiteral("chk作廢"));
        sort->parentWidget()->layout()->addWidget(m_voidedOnly);
        // Ticking or unticking the box reruns the search at once.
        connect(m_voidedOnly, &QCheckBox::clicked, this, [this] { runSearch(); });
    }

    // Edits to the period may redraw the proposed number; see periodEdited.
    connect(static_cast<QLineEdit*>(field(kPeriod)), &QLineEdit::textEdited, this, [this] { periodEdited(); });
    auto* taxCombo = static_cast<QComboBox*>(field(kTaxKind));
    // Changing the tax kind recomputes the totals. recalcTotals also unticks 內稅 for any kind other
    // than kTaxable.
    connect(taxCombo, &QComboBox::activated, this, [this] { recalcTotals(); });
    field(kMonth)->installEventFilter(this);
}

// ---- the data panel ----

void InvoiceForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    // Captions go in even grid columns and fields in odd ones. A span of n covers 2n-1 grid
    // columns, so col 0 with span 2 fills columns 1 to 3.
    auto* header = new QGridLayout;
    auto caption = [panel](const QString& text) { return new QLabel(text, panel); };
    auto place = [&](const QString& column, const QString& text, int row, int col, int span = 1) {
        header->addWidget(caption(text), row, col * 2);
        header->addWidget(field(column), row, col * 2 + 1, 1, span * 2 - 1);
    };
    place(kNo, QStringLiteral("發票號碼:"), 0, 0);
    place(kDate, QStringLiteral("建檔日期:"), 0, 1);
    place(kPeriod, QStringLiteral("發票月份:"), 1, 0);
    place(kTime, QStringLiteral("建檔時間:"), 1, 1);
    auto* customerRow = new QHBoxLayout;
    // The customer code box is sized to its longest value. The name label takes the remaining
    // width (stretch 1).
    platform::fitToLongestValue(static_cast<QLineEdit*>(field(kCustomer)), true);
    customerRow->addWidget(field(kCustomer));
    customerRow->addWidget(lookupButton(kCustomer));
    customerRow->addWidget(nameLabel(kCustomer), 1);
    header->addWidget(caption(QStringLiteral("客戶名稱:")), 2, 0);
    header->addLayout(customerRow, 2, 1, 1, 3);
    place(kTaxKind, QStringLiteral("課  稅  別:"), 3, 0);
    place(kVoid, QStringLiteral("作　　廢:"), 3, 1);
    header->addWidget(caption(QStringLiteral("備　　註:")), 4, 0);
    // Remarks 1 to 3 stack on rows 4 to 6 under the one caption, each spanning columns 1 to 3.
    for (int i = 0; i < 3; ++i)
        header->addWidget(field(QStringLiteral("備註%1").arg(i + 1)), 4 + i, 1, 1, 3);
    auto* monthRow = new QHBoxLayout;
    monthRow->addWidget(field(kMonth));
    // 確定 loads the monthly bill for the chosen customer and month. With no focus and no
    // auto-default, Enter in the month box goes through enterPressed to the grid instead of
    // pressing the button.
    m_monthlyBill = new QPushButton(QStringLiteral("確定"), panel);
    m_monthlyBill->setObjectName(QStringLiteral("scmd確定請款年月"));
    m_monthlyBill->setAutoDefault(false);
    m_monthlyBill->setFocusPolicy(Qt::NoFocus);
    connect(m_monthlyBill, &QPushButton::clicked, this, [this] { loadFromMonthlyBill(); });
    monthRow->addWidget(m_monthlyBill);
    m_taxIncluded = new QCheckBox(QStringLiteral("內稅"), panel);
    m_taxIncluded->setObjectName(QStringLiteral("chk內稅"));
    connect(m_taxIncluded, &QCheckBox::clicked, this, [this] { recalcTotals(); });
    monthRow->addWidget(m_taxIncluded);
    monthRow->addStretch(1);
    header->addWidget(caption(QStringLiteral("請款年月:")), 7, 0);
    header->addLayout(monthRow, 7, 1, 1, 3);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    layout->addLayout(header);

    buildGrid(panel, layout);

    layout->addLayout(core::buildTotalsRow(panel, {QStringLiteral("合  計:"), QStringLiteral("稅  額:"), QStringLiteral("總  計:")},
                                           m_sum, m_tax, m_total));
}

void InvoiceForm::buildGrid(QWidget* parent, QVBoxLayout* layout)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("SSFrame1"));
    core::LineGridHandlers on;
    // Totals follow each recalculation of the grid, except while showRecord loads a record.
    // m_loading holds them back then, so the stored totals from fillFields stay.
    on.recalculated = [this] {
        if (!m_loading)
            recalcTotals();
    };
    // A printed invoice has four line places.
    const core::LineGrid g = core::buildLineGrid(frame, kColumns, kMaxInvoiceLines, 500, QStringLiteral("scmd"), on);
    m_grid = g.grid;
    m_deleteLine = g.deleteLine;
    m_lineLookup = g.lookupLine;
    m_lines.on.editable = [this] { return m_editable; };
    // For the one key this handler reacts to, clearing an item's code also clears its text on the
    // same row, and the other way round.
    m_lines.on.keyDown = [this](int& k) {
        if (k != 46)
            return;
        // An item's code and text go together.
        const int row = m_grid->row();
        if (m_grid->col() == kColCode)
            m_grid->setText(row, kColName, QString());
        else if (m_grid->col() == kColName)
            m_grid->setText(row, kColCode, QString());
    };
    // fetch looks an item up by its trimmed text. pick opens the priced-item list filtered by
    // customer.
    m_lines.on.fetch = [](const QString& text) { FetchPriceItem(text.trimmed()); };
    m_lines.on.pick = [this](const QString& seed) { pickPricedItem(seed.trimmed()); };
    m_lines.on.fill = [this](int row) {
        // A chosen item fills the code, the name and the price from the lookup result's fields 0,
        // 1 and 2.
        return core::placeLookupResult(m_grid, row, {{kColCode, 0}, {kColName, 1}, {kColPrice, 2}});
    };
    m_lines.on.cellEntered = [this] { cellMoved(); };
    m_lines.attach(g, this, nullptr);
    layout->addWidget(frame, 1);
}

void InvoiceForm::afterFieldsCleared()
{
    if (!m_grid)
        return; // while the frame is being built
    // An emptied entry has no lines, 內稅 unticked and blank totals.
    m_lineCount = 0;
    FmlClear(m_grid);
    m_taxIncluded->setChecked(false);
    for (QLabel* l : {m_sum, m_tax, m_total})
        l->clear();
}

// Turning editing on does not enable the delete-line and lookup buttons; cellMoved sets them from
// the cell position.
void InvoiceForm::setEditable(bool on)
{
    m_editable = on;
    m_grid->setEditable(on);
    m_taxIncluded->setEnabled(on);
    lookupButton(kCustomer)->setEnabled(on);
    if (!on) {
        m_deleteLine->setEnabled(false);
        m_lineLookup->setEnabled(false);
    }
}

bool InvoiceForm::eventFilter(QObject* watched, QEvent* event)
{
    // A billing month one digit short gets its leading zero when it is left.
    if (event->type() == QEvent::FocusOut && watched == field(kMonth))
        PadFieldZeros(field(kMonth), 5);
    return DataEntryForm::eventFilter(watched, event);
}

bool InvoiceForm::enterPressed(QWidget* w)
{
    // Enter in the billing month jumps to the grid's first cell instead of the next field.
    // Returning true keeps the frame from handling the key.
    if (w == field(kMonth)) {
        m_grid->setFocus();
        m_grid->setActiveCell(1, 1);
        return true;
    }
    return DataEntryForm::enterPressed(w);
}

void InvoiceForm::partyChosen(const EntryField&)
{
    // The customer's rate stays for whichever form reads it next; the invoice's tax is a fixed 5 %.
    CurrentTaxRate = Val(LookupText(5)).toDouble();
}

// ---- modes ----

void InvoiceForm::addRecord()
{
    // Opened by the order form: the first start takes the order handed over.
    if (!InvoiceOrderNo.trimmed().isEmpty()) {
        // The handed-over order is cleared from shared state before loading, so a later activation
        // or add does not take it again.
        const QString order = InvoiceOrderNo.trimmed();
        InvoiceOrderNo.clear();
        OrderInvoiceNo.clear();
        loadFromOrder(order);
        return;
    }
    DataEntryForm::addRecord();
}

void InvoiceForm::activated(bool first)
{
    DataEntryForm::activated(first);
    // Open already when the order form handed an order over: the order is taken now.
    if (!first && !InvoiceOrderNo.trimmed().isEmpty() && !busy())
        addRecord();
}

void InvoiceForm::prepareNewRecord()
{
    m_printed = false;
    setEditable(true);
    // Each field with a starting value gets it again, except the number, which is proposed below
    // from the period just set.
    for (const EntryField& f : setup().fields)
        if (f.initial && f.column != kNo)
            setFieldText(f.column, f.initial());
    for (const QString& column : {kNo, kDate, kTime, kPeriod, kCustomer, kTaxKind, kMonth})
        SetFieldEditable(field(column));
    m_monthlyBill->setEnabled(true);
    // The period is in place before its next number is drawn.
    QString number;
    // A failed read makes readReporting return false. An empty number after a good read means the
    // period's numbers are used up, and that message comes once the form is enabled again.
    const bool read = readReporting(setup().nextKeyErrorTitle, [&](Connection& c) {
        number = NextInvoiceNumber(c, fieldText(kPeriod).trimmed());
    });
    showProposedKey(number);
    // Remembering the proposal and its period lets periodEdited tell a proposed number from one
    // the user typed.
    m_proposal = number;
    m_proposalPeriod = fieldText(kPeriod).trimmed();
    recalcTotals();
    button(QStringLiteral("save"))->setEnabled(true);
    setEnabled(true);
    if (read && number.isEmpty())
        msgBox(kNumbersUsedUp, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
    QWidget* key = field(kNo);
    key->setFocus();
    SelectAllText(key);
}

// A new invoice's proposal follows its period: a period typed in full draws that period's next
// number, unless a number of the user's own stands in the box (the save checks it).
void InvoiceForm::periodEdited()
{
    if (formMode() != kAdd)
        return;
    const QString period = fieldText(kPeriod).trimmed();
    // A partial period, or the one already proposed for, is skipped, so keystrokes do not query
    // the database each time.
    if (!IsInvoicePeriod(period) || period == m_proposalPeriod)
        return;
    const QString shown = fieldText(kNo).trimmed();
    // A number the user typed is left as it stands.
    if (!shown.isEmpty() && shown != m_proposal)
        return;
    QString number;
    // After a failed read the old proposal and period stay, so the next edit of the same period
    // tries again.
    if (!readReporting(setup().nextKeyErrorTitle, [&](Connection& c) { number = NextInvoiceNumber(c, period); }))
        return;
    showProposedKey(number);
    m_proposal = number;
    m_proposalPeriod = period;
    if (number.isEmpty())
        msgBox(kNumbersUsedUp, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
}

QString InvoiceForm::proposeKey(Connection& c)
{
    const QString number = NextInvoiceNumber(c, fieldText(kPeriod).trimmed());
    // Unlike prepareNewRecord, a period with no numbers left aborts with a DbError instead of
    // yielding an empty key.
    if (number.isEmpty())
        throw DbError(kNumbersUsedUp);
    return number;
}

// ---- showing ----

int InvoiceForm::showRecord(const QString& code)
{
    int status = 9;
    // m_loading keeps grid recalculations from replacing the stored totals while the record is
    // read.
    m_loading = true;
    {
        SpreadGrid::LoadGuard load(m_grid);
        status = DataEntryForm::showRecord(code);
    }
    m_loading = false;
    // Any nonzero status leaves the entry read-only and is passed back.
    if (status != 0) {
        setEditable(false);
        return status;
    }
    m_monthlyBill->setEnabled(false);
    // m_printed was just set from the stored 列印 flag by fillFields.
    setEditable(!m_printed);
    if (m_printed) {
        // A printed invoice can only be voided.
        for (const EntryField& f : setup().fields)
            if (f.column != kVoid)
                SetFieldReadOnly(field(f.column));
        field(kVoid)->setFocus();
    } else {
        // The number is not reopened for an unprinted invoice shown from storage.
        for (const QString& column : {kDate, kTime, kPeriod, kCustomer, kTaxKind})
            SetFieldEditable(field(column));
        FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
    }
    return 0;
}

void InvoiceForm::fillFields(const Rows& rows)
{
    // The customer's short name is no column of the invoice: readDetails reads it.
    for (const EntryField& f : setup().fields)
        setFieldText(f.column, rows.text(f.column, 0));
    // Totals come from the stored row, not from the lines.
    m_sum->setText(shortest(Val(rows.text(QStringLiteral("合計"), 0))));
    m_tax->setText(shortest(Val(rows.text(QStringLiteral("稅額"), 0))));
    m_total->setText(shortest(Val(rows.text(QStringLiteral("總計"), 0))));
    // 內稅 is ticked only when the stored value reads as 1.
    m_taxIncluded->setChecked(Val(rows.text(QStringLiteral("內稅"), 0)).toLongLong() == 1);
    // showRecord reads this flag right after the fields are filled.
    m_printed = rows.text(QStringLiteral("列印"), 0) == u"Y";
}

void InvoiceForm::readDetails(Connection& c, const QString& code)
{
    // An invoice whose customer row is gone still shows, without the customer's name.
    const Rows customer = c.select(QStringLiteral("SELECT 客戶資料.客戶簡稱, 客戶資料.發票稅率 FROM 發票列印作業 "
                                                  "LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 發票列印作業.客戶代號 "
                                                  "WHERE 發票列印作業.發票號碼 = ?"),
                                   {code});
    // The invoice row is there whenever this query returns a row, even without a customer, so the
    // rate changes only for an existing invoice.
    if (!customer.isEmpty()) {
        nameLabel(kCustomer)->setText(customer.text(0, 0));
        CurrentTaxRate = Val(customer.text(1, 0)).toDouble();
    }
    // LIMIT 4 matches the four line places. Lines past the fourth by 序 are not shown.
    const Rows lines = c.select(QStringLiteral("SELECT 品名代號, 發票品名, 數量, 單價, 金額 FROM 發票明細 "
                                               "WHERE 發票號碼 = ? ORDER BY 序 LIMIT 4"),
                                {code});
    core::putLines(m_lineCount, m_grid, lines, {kColQuantity, kColPrice, kColAmount});
    FmlCountRow(m_lineCount, m_grid);
}

// ---- lines, totals ----

void InvoiceForm::recalcTotals()
{
    if (!m_grid)
        return;
    const QString kind = static_cast<QComboBox*>(field(kTaxKind))->currentText().trimmed();
    // Only kTaxable allows tax-included totals: any other kind unticks 內稅 before the totals are
    // worked out.
    if (kind != kTaxable && m_taxIncluded->isChecked())
        m_taxIncluded->setChecked(false);
    std::vector<Decimal> amounts;
    // Only rows 1 to m_lineCount count. Text in cells past them is not added.
    for (int r = 1; r <= m_lineCount; ++r)
        amounts.push_back(m_grid->number(r, kColAmount));
    const InvoiceTotals t = ComputeInvoiceTotals(amounts, kind, m_taxIncluded->isChecked());
    m_sum->setText(shortest(t.sum));
    m_tax->setText(shortest(t.tax));
    m_total->setText(shortest(t.total));
}

void InvoiceForm::pickPricedItem(const QString& seed)
{
    // The priced-item list is filtered by the customer's shown name, not its code.
    LookupPartyFilter = nameLabel(kCustomer)->text().trimmed();
    LookupSeed = seed;
    lookups::showModal<lookups::PricedItemLookup>(this);
}

void InvoiceForm::cellMoved()
{
    if (!m_editable) {
        m_lineLookup->setEnabled(false);
        m_deleteLine->setEnabled(false);
        return;
    }
    // The line lookup works only in the code and text columns, 1 and 2.
    m_lineLookup->setEnabled(m_grid->col() <= kColName);
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
    if (!m_loading)
        recalcTotals();
}

bool InvoiceForm::linesComplete() const
{
    // Each line needs a name, a quantity and a price. The code and the amount may stay empty.
    for (int r = 1; r <= m_lineCount; ++r)
        for (int col : {kColName, kColQuantity, kColPrice})
            if (m_grid->text(r, col).trimmed().isEmpty())
                return false;
    return true;
}

// ---- saving ----

void InvoiceForm::saveRecord()
{
    if (busy())
        return;
    // The edit is committed first, so a cell still being typed in counts toward the totals and the
    // checks. A printed invoice keeps its stored totals.
    m_grid->commitEdit();
    if (!m_printed)
        recalcTotals();
    DataEntryForm::saveRecord();
}

bool InvoiceForm::validateRecord()
{
    if (m_printed)
        return true; // only its void flag is written
    // A code with no name shown was never confirmed. It is blanked, and the required check below
    // then fails on the customer.
    if (nameLabel(kCustomer)->text().trimmed().isEmpty())
        setFieldText(kCustomer, QString());
    const QString number = fieldText(kNo).trimmed();
    if (number.isEmpty() || nameLabel(kCustomer)->text().trimmed().isEmpty() || fieldText(kDate).trimmed().isEmpty()
        || fieldText(kPeriod).trimmed().isEmpty() || m_lineCount == 0) {
        msgBox(setup().requiredMessage, MsgButtons::Ok, MsgIcon::Exclamation, kErrorTitle);
        return false;
    }
    auto refuse = [this](const QString& message, const QString& column) {
        msgBox(message, MsgButtons::Ok, MsgIcon::Exclamation, kErrorTitle);
        QWidget* w = field(column);
        w->setFocus();
        SelectAllText(w);
        return false;
    };
    if (!IsInvoiceNumber(number))
        return refuse(QStringLiteral("「發票號碼」輸入錯誤! (二個大寫英文字母及八位數字)"), kNo);
    if (!IsInvoiceDate(fieldText(kDate).trimmed()))
        return refuse(QStringLiteral("「建檔日期」日期輸入錯誤!"), kDate);
    if (!IsInvoicePeriod(fieldText(kPeriod).trimmed()))
        return refuse(QStringLiteral("「發票月份」輸入錯誤!"), kPeriod);
    if (!IsInvoiceTime(fieldText(kTime).trimmed()))
        return refuse(QStringLiteral("「建檔時間」輸入錯誤!"), kTime);
    const QString month = fieldText(kMonth).trimmed();
    // The billing month is optional. When given, it must be five characters forming a valid date
    // with day 01, so 11301 is checked as 1130101, and a CheckRocDate result of 9 is refused.
    if (!month.isEmpty() && (month.size() != 5 || CheckRocDate(month + QStringLiteral("01")) == 9))
        return refuse(QStringLiteral("「請款年月」日期輸入錯誤!"), kMonth);
    if (!linesComplete()) {
        msgBox(QStringLiteral("發票明細中不可有空白欄位, 請補輸入空白欄位或刪除有空白欄位的明細資料!"), MsgButtons::Ok,
               MsgIcon::Exclamation, QStringLiteral("訊息"));
        return false;
    }
    return true;
}

void InvoiceForm::writeRecord(Connection& c, bool update)
{
    // number is the key being written and old the key the entry was shown under. They differ when
    // an unprinted invoice is renumbered.
    const QString number = keyBeingSaved();
    const QString old = currentCode().trimmed();
    const bool live = fieldText(kVoid).trimmed() != u"Y";
    const QString period = fieldText(kPeriod).trimmed();
    // An invoice's number lies in a roll of its period, else it is declared in no period's register.
    auto checkRoll = [&] {
        if (!IsNumberOfPeriod(c, number, period))
            throw DbError(QStringLiteral("發票號碼「%1」不在發票月份「%2」的發票號碼範圍內, 資料未儲存!").arg(number, period));
    };
    if (update) {
        const Rows stored = c.select(QStringLiteral("SELECT 列印, 訂單單號, 發票月份 FROM 發票列印作業 WHERE 發票號碼 = ?"), {old});
        if (stored.isEmpty())
            throw DbError(QStringLiteral("找不到要更新的資料錄, 此筆資料可能已被刪除!"));
        // Number and period as stored are left as they were (older data included).
        if (stored.text(0, 0) != u"Y" && (number.compare(old, Qt::CaseInsensitive) != 0 || stored.text(2, 0).trimmed() != period))
            checkRoll();
        // The printed state is taken from the stored row, not from m_printed. A print made after
        // the entry was shown therefore still limits this save.
        if (stored.text(0, 0) == u"Y") {
            // A printed invoice keeps what was printed: only its void flag and the order's link change.
            if (number.compare(old, Qt::CaseInsensitive) != 0)
                throw DbError(QStringLiteral("此筆發票已列印, 不可修改發票號碼!"));
            c.execute(QStringLiteral("UPDATE 發票列印作業 SET 作廢 = ? WHERE 發票號碼 = ?"),
                      {live ? QStringLiteral("N") : QStringLiteral("Y"), old});
            LinkOrderToInvoice(c, stored.text(1, 0), old, live);
            return;
        }
    }
    // The header takes the fields except the customer's short name, plus the totals as shown and
    // 內稅 as 1 or 0. A new invoice also starts with 列印 N.
    auto columns = headerColumns(update, kCustomerName);
    columns.emplace_back(QStringLiteral("合計"), storedNumber(Val(m_sum->text())));
    columns.emplace_back(QStringLiteral("稅額"), storedNumber(Val(m_tax->text())));
    columns.emplace_back(QStringLiteral("總計"), storedNumber(Val(m_total->text())));
    columns.emplace_back(QStringLiteral("內稅"), m_taxIncluded->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (!update)
        columns.emplace_back(QStringLiteral("列印"), QStringLiteral("N"));
    // A new invoice checks its roll here. An update first deletes the lines under the old key, so
    // a renumbered invoice leaves no lines behind.
    if (!update)
        checkRoll();
    else
        c.execute(QStringLiteral("DELETE FROM 發票明細 WHERE 發票號碼 = ?"), {old});
    writeHeader(c, columns, update);
    // Lines go under the new number with 序 1 to m_lineCount, the order readDetails reads them back
    // in.
    for (int r = 1; r <= m_lineCount; ++r) {
        c.execute(QStringLiteral("INSERT INTO 發票明細 (品名代號, 發票品名, 數量, 單價, 金額, 序, 發票號碼) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {nonNull(m_grid->text(r, kColCode).trimmed()), nonNull(m_grid->text(r, kColName).trimmed()),
                   storedNumber(m_grid->number(r, kColQuantity)), storedNumber(m_grid->number(r, kColPrice)),
                   storedNumber(m_grid->number(r, kColAmount)), r, number});
    }
    // The order number is read back from the row just written. On an update, the old number is
    // passed too.
    const QString order = textOf(c.scalar(QStringLiteral("SELECT 訂單單號 FROM 發票列印作業 WHERE 發票號碼 = ?"), {number}));
    LinkOrderToInvoice(c, order, number, live, update ? old : QString());
}

// ---- deleting ----

bool InvoiceForm::mayDelete(const QString& code)
{
    QString printed;
    if (!readReporting(QStringLiteral("刪除錯誤"), [&](Connection& c) {
            printed = textOf(c.scalar(QStringLiteral("SELECT 列印 FROM 發票列印作業 WHERE 發票號碼 = ?"), {code.trimmed()}));
        }))
        return false;
    // A printed invoice can only be voided, never deleted.
    if (printed.trimmed() == u"Y") {
        msgBox(QStringLiteral("此筆發票已列印, 只可作廢, 不可刪除!"), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("刪除錯誤"));
        return false;
    }
    return true;
}

void InvoiceForm::removeRecord(Connection& c, const QString& code)
{
    const Rows stored = c.select(QStringLiteral("SELECT 列印, 訂單單號 FROM 發票列印作業 WHERE 發票號碼 = ?"), {code});
    // This is checked again inside the write, because the invoice may have been printed after
    // mayDelete passed. The order link is dropped once the header and lines are gone.
    if (!stored.isEmpty() && stored.text(0, 0) == u"Y")
        throw DbError(QStringLiteral("此筆發票已列印, 只可作廢, 不可刪除!")); // printed meanwhile
    DataEntryForm::removeRecord(c, code);
    c.execute(QStringLiteral("DELETE FROM 發票明細 WHERE 發票號碼 = ?"), {code});
    LinkOrderToInvoice(c, stored.text(1, 0), code, false);
}

// ---- search ----

void InvoiceForm::criterionChosen(int index)
{
    QLineEdit* from = criterionBox(2);
    QLineEdit* to = criterionBox(3);
    if (!from || !to)
        return;
    // Box 1 is hidden for every criterion. Boxes 2 and 3 become a creation-date range.
    criterionBox(1)->hide();
    criterionLabel(1)->hide();
    for (QLineEdit* b : {from, to})
        b->setMaxLength(9);
    criterionLabel(2)->setText(QStringLiteral("起始建檔日期:"));
    criterionLabel(3)->setText(QStringLiteral("結束建檔日期:"));
    // The range runs from the first day of the month 60 days back to the end of this month, with
    // dashes. A from value of 1130315 gives 113-03-01.
    const QString ago = RocDaysAgo60();
    from->setText(ago.left(3) + u'-' + ago.mid(3, 2) + QStringLiteral("-01"));
    const QString end = RocMonthEnd();
    to->setText(end.left(3) + u'-' + end.mid(3, 2) + u'-' + end.mid(5, 2));
    // The period criterion, index 2, hides the date range and starts on the current period.
    // searchSql also drops the date range for it.
    const bool dates = index != 2;
    for (int i : {2, 3}) {
        criterionBox(i)->setVisible(dates);
        criterionLabel(i)->setVisible(dates);
    }
    if (index == 2)
        setCriterionText(CurrentInvoicePeriod());
}

QString InvoiceForm::searchSql(QVariantList& params) const
{
    QStringList cols;
    for (const core::ResultColumn& r : setup().resultColumns)
        cols << r.expression + QStringLiteral(" AS [") + r.name + u']';
    // The key also comes back as H發票號碼, after the listed columns.
    cols << QStringLiteral("發票列印作業.發票號碼 AS [H發票號碼]");
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM 發票列印作業 LEFT JOIN 客戶資料 ON 客戶資料.客戶代號 = 發票列印作業.客戶代號 WHERE ");
    const QString text = criterionText().trimmed();
    // Every criterion is a contains match on the one text in the criterion box.
    switch (chosenCriterion()) {
    case 1:
        sql += QStringLiteral("(發票列印作業.客戶代號 LIKE ? OR 客戶資料.客戶簡稱 LIKE ?)");
        params << containing(text) << containing(text);
        break;
    case 2:
        sql += QStringLiteral("發票列印作業.發票月份 LIKE ?");
        params << containing(text);
        break;
    case 3:
        sql += QStringLiteral("發票列印作業.課稅別 LIKE ?");
        params << containing(text);
        break;
    case 4:
        sql += QStringLiteral("發票列印作業.作廢 LIKE ?");
        params << containing(text);
        break;
    default:
        sql += QStringLiteral("發票列印作業.發票號碼 LIKE ?");
        params << containing(text);
        break;
    }
    if (chosenCriterion() != 2) {
        sql += QStringLiteral(" AND 發票列印作業.建檔日期 BETWEEN ? AND ?");
        // The bounds are the texts of boxes 2 and 3, trimmed.
        params << criterionBox(2)->text().trimmed() << criterionBox(3)->text().trimmed();
    }
    if (m_voidedOnly && m_voidedOnly->isChecked())
        sql += QStringLiteral(" AND 發票列印作業.作廢 = 'Y'");
    // chosenSort() indexes into setup().sortOptions.
    sql += QStringLiteral(" ORDER BY ") + setup().sortOptions[chosenSort()].orderBy;
    return sql;
}

// ---- from an order, from a monthly bill ----

void InvoiceForm::loadFromOrder(const QString& order)
{
    QString live;
    Rows lines;
    Rows customer;
    const bool read = readReporting(kErrorTitle, [&](Connection& c) {
        // The newest unvoided invoice of this order is looked for first. If one exists, it is
        // shown instead of starting a new invoice.
        live = textOf(c.scalar(QStringLiteral("SELECT 發票號碼 FROM 發票列印作業 WHERE 訂單單號 = ? AND 作廢 = 'N' "
                                              "ORDER BY 發票號碼 DESC LIMIT 1"),
                               {order}));
        // Order lines carry no item code, so the empty first column keeps the columns in step with
        // the grid.
        lines = c.select(QStringLiteral("SELECT '', 品名, 數量, 單價, 金額 FROM 明細作業 WHERE 訂單單號 = ? ORDER BY 序"),
                         {order});
        // The inner join returns no row when the customer row is missing, and the customer field
        // then stays as addRecord left it.
        customer = c.select(QStringLiteral("SELECT 訂單作業.客戶代號, 客戶資料.客戶簡稱, 客戶資料.發票稅率 FROM 訂單作業 "
                                           "INNER JOIN 客戶資料 ON 客戶資料.客戶代號 = 訂單作業.客戶代號 "
                                           "WHERE 訂單作業.訂單單號 = ?"),
                            {order});
    });
    if (read && !live.trimmed().isEmpty()) {
        m_searchResetPending = true;
        showByCode(live.trimmed());
        return;
    }
    // A new entry starts even when the read failed, but it stays empty then.
    DataEntryForm::addRecord();
    if (!read)
        return;
    if (lines.recordCount() > kMaxInvoiceLines) {
        // One invoice holds four lines: none is dropped silently.
        msgBox(QStringLiteral("此筆訂單有%1筆明細, 一張發票最多只可有%2筆明細, 請分開開立發票!")
                   .arg(lines.recordCount())
                   .arg(kMaxInvoiceLines),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("訊息"));
        return;
    }
    {
        SpreadGrid::LoadGuard load(m_grid);
        for (int r = 0; r < lines.recordCount(); ++r) {
            m_grid->setText(r + 1, kColName, lines.text(1, r));
            m_grid->setText(r + 1, kColQuantity, shortest(Val(lines.text(2, r))));
            m_grid->setText(r + 1, kColPrice, shortest(Val(lines.text(3, r))));
            // An invoice's amounts are whole; an order line (older or imported data) may hold decimals.
            m_grid->setText(r + 1, kColAmount, shortest(Val(lines.text(4, r)).rounded(0)));
        }
        m_lineCount = lines.recordCount();
    }
    if (!customer.isEmpty()) {
        setFieldText(kCustomer, customer.text(0, 0));
        nameLabel(kCustomer)->setText(customer.text(1, 0));
        CurrentTaxRate = Val(customer.text(2, 0)).toDouble();
    }
    // The order number is kept in the hidden field, where writeRecord reads it back to link the
    // order on saving.
    setFieldText(kOrder, order);
    recalcTotals();
    FmlEnableIfInRows(m_lineCount, m_grid, m_deleteLine);
}

void InvoiceForm::loadFromMonthlyBill()
{
    QWidget* monthBox = field(kMonth);
    // The month is padded before it is checked, as it is on leaving the box.
    PadFieldZeros(monthBox, 5);
    const QString month = fieldText(kMonth).trimmed();
    if (month.isEmpty()) {
        msgBox(QStringLiteral("「請款年月」欄位不可為空白!"), MsgButtons::Ok, MsgIcon::Critical, kErrorTitle);
        monthBox->setFocus();
        return;
    }
    if (month.size() != 5 || CheckRocDate(month + QStringLiteral("01")) == 9) {
        msgBox(QStringLiteral("「請款年月」日期輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation, kErrorTitle);
        monthBox->setFocus();
        return;
    }
    // The grid is emptied before the read, so a failed or empty read leaves no lines.
    m_lineCount = 0;
    FmlClear(m_grid);
    Rows rows;
    if (!readReporting(QStringLiteral("依客戶與請款年月取得請款金額錯誤"), [&](Connection& c) {
            // Each monthly-bill row becomes one line: quantity 1, price and amount both its 合計,
            // and no code or name. At most four rows are taken.
            rows = c.select(QStringLiteral("SELECT '' AS 品名代號, '' AS 發票品名, '1' AS 數量, 合計 AS 單價, 合計 AS 金額 "
                                           "FROM 每月請款 WHERE 請款年月 = ? AND 客戶代號 = ? LIMIT 4"),
                            {month, fieldText(kCustomer).trimmed()});
        }))
        return;
    if (rows.isEmpty()) {
        msgBox(QStringLiteral("查無任何資料!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
        return;
    }
    m_lineCount = rows.recordCount();
    FmlPutData(m_grid, rows);
    for (int r = 1; r <= m_lineCount; ++r) {
        m_grid->setText(r, kColPrice, shortest(m_grid->number(r, kColPrice)));
        m_grid->setText(r, kColAmount, shortest(m_grid->number(r, kColAmount).rounded(0))); // whole, as every line
    }
    FmlCountRow(m_lineCount, m_grid);
}

// ---- printing ----

void InvoiceForm::printEntry()
{
    DataEntryForm::printEntry();
    // The range boxes open only with 列印範圍 clicked.
    for (int i = 0; i < 2; ++i)
        if (QLineEdit* box = rangeBox(i))
            LockField(box);
}

void InvoiceForm::printRoster(bool preview)
{
    // Range option 0 prints the invoice named by the single-print label, 1 prints every invoice,
    // and any other option prints the number range in the two boxes.
    InvoiceSelection selection;
    switch (chosenRangeOption()) {
    case 0:
        selection = InvoiceSelection::one(findChild<QLabel*>(QStringLiteral("lbl列印單筆"))->text());
        break;
    case 1:
        selection.all = true;
        break;
    default:
        selection.from = rangeBox(0)->text().trimmed();
        selection.to = rangeBox(1)->text().trimmed();
        break;
    }
    // Only a print that reports Printed refreshes the entry.
    if (PrintInvoices(selection, preview, this) == PrintResult::Printed)
        afterPrinting();
}

void InvoiceForm::afterPrinting()
{
    const QString code = currentCode().trimmed();
    // Only an unprinted invoice that was being edited is read again, and only once its stored flag
    // reads Y. Showing it again then leaves only the void flag editable.
    if (code.isEmpty() || m_printed || previousMode() != kEdit)
        return;
    bool printed = false;
    readReporting(QStringLiteral("-"), [&](Connection& c) {
        printed = textOf(c.scalar(QStringLiteral("SELECT 列印 FROM 發票列印作業 WHERE 發票號碼 = ?"), {code})).trimmed() == u"Y";
    });
    if (printed)
        showRecord(code);
}

void InvoiceForm::toolButtonClicked(const QString& key)
{
    if (key == u"設定")
        showForm(FormRegistry::instance<InvoiceSettingsForm>(), true);
    else
        DataEntryForm::toolButtonClicked(key);
}

void InvoiceForm::afterSaved(bool update)
{
    // After an add, the user is asked whether to print, and the new invoice opens in preview. The
    // result does not lead to afterPrinting.
    if (!update && msgAsk(QStringLiteral("確定要列印嗎?")))
        PrintInvoices(InvoiceSelection::one(currentCode()), true, this);
    DataEntryForm::afterSaved(update);
}

} // namespace invoicing
