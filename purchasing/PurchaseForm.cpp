/*
 * Runs the purchase order entry form: header fields from 採購資料 above a grid of 採購明細 lines and a row
 * of totals, on the generic data-entry frame whose hooks it overrides. A save writes the header,
 * then the lines numbered 1 to m_lineCount. Stock moves only while the order has a payment date,
 * after first taking back what the stored order had moved. Orders that payment write-off lines
 * refer to are guarded: renaming, deleting, changing the vendor, clearing the payment date or
 * lowering the total below the paid amount throws and stops the write. The second toolbar copies
 * an order, finds one by number or opens the vendor form, and printing sends a range of orders to
 * PurchaseOrderReport.
 */
#include "purchasing/PurchaseForm.h"

#include "core/Fml.h"
#include "core/General.h"
#include "core/Numbering.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "core/frame/LineGrid.h"
#include "lookups/Fetch.h"
#include "lookups/Lookups.h"
#include "lookups/PartyFields.h"
#include "materials/Stock.h"
#include "partners/PartnerForm.h"
#include "platform/Big5.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SpreadGrid.h"
#include "purchasing/PurchaseOrderReport.h"
#include "platform/BoxWidths.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;
using core::EntryField;

namespace purchasing {

namespace {

// Table and column names shared by the field setup, the field keys and the SQL below.
const QString kTable = QStringLiteral("採購資料");
const QString kLines = QStringLiteral("採購明細");
const QString kNo = QStringLiteral("採購單號");
const QString kDate = QStringLiteral("採購日期");
const QString kVendor = QStringLiteral("廠商代號");
const QString kVendorName = QStringLiteral("廠商簡稱");
const QString kRequester = QStringLiteral("申購人員代號");
const QString kBuyer = QStringLiteral("採購人員代號");
const QString kPhone = QStringLiteral("聯絡電話");
const QString kFax = QStringLiteral("傳真號碼");
const QString kRemark = QStringLiteral("備註");
const QString kInvoice = QStringLiteral("發票號碼");
const QString kPaid = QStringLiteral("帳款確認");
const QString kPayments = QStringLiteral("付款銷帳明細");

using core::LineKind;

// The grid's columns and the rules of their edits.
const core::LineColumn kColumns[] = {
    {.heading = "物料代號", .bytes = 15, .width = 15, .kind = LineKind::Code, .keys = core::kUpperKeys,
     .continued = true, .lookup = core::LineLookup::Form},
    {.heading = "物料名稱", .bytes = 100, .width = 40, .continued = true},
    {.heading = "數量", .bytes = 10, .width = 10, .format = "0.00", .right = true, .kind = LineKind::Quantity,
     .places = 2, .keys = 7},
    {.heading = "單位", .bytes = 4, .width = 7, .unitList = true},
    {.heading = "單價", .bytes = 10, .width = 10, .format = "0.000", .right = true, .kind = LineKind::Price,
     .places = 3, .keys = 3},
    {.heading = "小計", .bytes = 10, .width = 10, .format = "0", .right = true, .kind = LineKind::Amount, .keys = 1},
    {.heading = "備註", .bytes = 50, .width = 26, .continued = true},
};
// Grid column numbers, counted from 1 in the order of kColumns; the grid's rows also start at 1.
constexpr int kColCode = 1, kColName = 2, kColQuantity = 3, kColUnit = 4, kColPrice = 5, kColAmount = 6,
              kColRemark = 7;
// Tells the line grid which columns hold the quantity, the unit price and the line amount (小計).
constexpr core::LineAmountColumns kLineAmount{kColQuantity, kColPrice, kColAmount};

// A staff code box whose name fills from FetchStaff and whose lookup button, named by button,
// opens StaffLookup modally over the form.
EntryField staffField(const QString& column, const QString& caption, const QString& nameColumn, const QString& button)
{
    EntryField f = EntryField::party(column, caption, nameColumn, &FetchStaff,
                                     [](QWidget* form) { lookups::showModal<lookups::StaffLookup>(form); });
    f.button = button;
    f.lookupListsAll = true;
    return f;
}

} // namespace

PurchaseForm::PurchaseForm()
    : m_lines(kColumns, kLineAmount, m_lineCount)
{
    core::DataEntrySetup s;
    s.formName = QStringLiteral("frm採購作業系統");
    s.caption = QStringLiteral("採購作業系統");
    s.exitQuestion = QStringLiteral("確定離開採購作業系統嗎？");
    s.table = kTable;
    s.keyColumn = kNo;
    s.keyCaption = kNo;
    s.fields = {
        EntryField::text(kNo, QStringLiteral("採購單號:"), 9).upper(),
        EntryField::date(kDate, QStringLiteral("採購日期:"))
            .startsAs([] { return RocToday(); })
            .dateError(QStringLiteral("「採購日期」輸入錯誤!")),
        lookups::vendorField(kVendor, QStringLiteral("廠商名稱:"), kVendorName),
        staffField(kRequester, QStringLiteral("申購人員:"), QStringLiteral("申購人員"), QStringLiteral("scmd申購人員")),
        EntryField::text(kPhone, QStringLiteral("聯絡電話:"), 20),
        EntryField::text(kFax, QStringLiteral("傳真號碼:"), 20),
        staffField(kBuyer, QStringLiteral("採購人員:"), QStringLiteral("採購人員"), QStringLiteral("scmd採購人員")),
        EntryField::remark(kRemark, QStringLiteral("備　　註:"), 40),
        EntryField::text(kInvoice, QStringLiteral("發票號碼:"), 10).upper(),
        EntryField::date(kPaid, QStringLiteral("付款日期:")).dateError(QStringLiteral("「付款日期」輸入錯誤!")),
    };
    s.requiredMessage = QStringLiteral("「廠商」、「採購日期」欄位不可為空白!");
    s.dateCheckOrder = {kDate, kPaid};
    s.browseOrder = {kDate, kNo};
    s.focusAfterShow = kDate;
    s.focusAfterAdd = kVendor; // the number box stays open for a number of the user's own
    s.drawKeyAtSave = true;
    s.linesTable = kLines;
    s.startsInAdd = true;
    // Criterion positions are fixed because searchSql and criterionChosen refer to them by index
    // (1 vendor, 4 buyer, 5 invoice, 6 payment date). The entries with no column get their WHERE
    // text from searchSql instead.
    s.criteria = {
        {QStringLiteral("採購單號"), QStringLiteral("採購單號:"), 10, QStringLiteral("採購資料.採購單號"), {}},
        {QStringLiteral("廠商名稱"), QStringLiteral("廠商名稱:"), 20, QString(), {}},
        {QStringLiteral("物料代號"), QStringLiteral("物料代號:"), 15, QStringLiteral("採購明細.物料代號"), {}},
        {QStringLiteral("物料名稱"), QStringLiteral("物料名稱:"), 50, QStringLiteral("採購明細.物料名稱"), {}},
        {QStringLiteral("採購人員"), QStringLiteral("採購人員:"), 20, QString(), {}},
        {QStringLiteral("發票號碼"), QStringLiteral("發票號碼:"), 10, QStringLiteral("採購資料.發票號碼"), {}},
        {QStringLiteral("付款日期"), QStringLiteral("廠商名稱:"), 20, QString(), {}},
    };
    // Box 0 holds the searched text; boxes 1 and 2 hold the date range, except that criterion 6
    // puts the payment date text in box 1.
    s.criterionBoxes = 3;
    s.criteriaOkCaption = QStringLiteral(" 確 定 ");
    s.criteriaCancelCaption = QStringLiteral(" 取 消 ");
    s.focusGridAfterSearch = true;
    // searchSql selects these under their names, plus an extra H採購單號 column with the order number.
    s.resultColumns = {
        {QStringLiteral("採購資料.採購單號"), QStringLiteral("採購單號"), 1000},
        {QStringLiteral("採購資料.採購日期"), QStringLiteral("採購日期"), 900},
        {QStringLiteral("廠商資料.廠商簡稱"), QStringLiteral("廠商"), 1000},
        {QStringLiteral("採購明細.物料代號"), QStringLiteral("物料代號"), 1200},
        {QStringLiteral("採購明細.物料名稱"), QStringLiteral("物料名稱"), 2800},
        {QStringLiteral("採購明細.數量"), QStringLiteral("數量"), 700},
        {QStringLiteral("採購明細.單價"), QStringLiteral("單價"), 700},
        {QStringLiteral("採購明細.小計"), QStringLiteral("小計"), 700},
        {QStringLiteral("採購資料.帳款確認"), QStringLiteral("付款日期"), 900},
        {QStringLiteral("採購資料.發票號碼"), QStringLiteral("發票號碼"), 0},
    };
    // Choosing report 1, 不列印單價, sets SecondReportLayout in PrintPurchaseOrders.
    s.reports = {QStringLiteral("採購單"), QStringLiteral("不列印單價")};
    s.startingRangeOption = 0; // the order shown
    build(s);
    lookupButton(kVendor)->setText(QStringLiteral("廠商視窗"));

    // A new form starts with nothing to copy; this call relies on m_toolbar2 already existing.
    setCopyEnabled(false);
}

// ---- the data panel ----

void PurchaseForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    // Actions are identified by their object names, which the tooltip loop below and
    // setCopyEnabled match against.
    m_toolbar2 = makeSecondToolbar(panel, {{QStringLiteral("複製"), QStringLiteral("複製")},
                                           {QStringLiteral("速查"), QStringLiteral("速查")},
                                           {QStringLiteral("廠商"), QStringLiteral("廠商")}});
    const QHash<QString, QString> tips = {{QStringLiteral("複製"), QStringLiteral("複製採購單")},
                                          {QStringLiteral("速查"), QStringLiteral("速查")},
                                          {QStringLiteral("廠商"), QStringLiteral("廠商管理系統")}};
    for (QAction* a : m_toolbar2->actions())
        if (tips.contains(a->objectName()))
            a->setToolTip(tips.value(a->objectName()));
    layout->addWidget(m_toolbar2);

    auto* header = new QGridLayout;
    auto caption = [panel](const QString& text) { return new QLabel(text, panel); };
    // Puts a caption in grid column 2·col and its field in 2·col+1, so col 0 and col 1 give two
    // label–field pairs per row.
    auto place = [&](const QString& column, const QString& text, int row, int col) {
        header->addWidget(caption(text), row, col * 2);
        header->addWidget(field(column), row, col * 2 + 1);
    };
    // A party row holds the code box sized to its longest value, then the lookup button, then the
    // name label taking the spare width; a span of 2 stretches it over both pairs.
    auto party = [&](const QString& column, const QString& text, int row, int col, int span) {
        auto* box = new QHBoxLayout;
        platform::fitToLongestValue(static_cast<QLineEdit*>(field(column)), true);
        box->addWidget(field(column));
        box->addWidget(lookupButton(column));
        box->addWidget(nameLabel(column), 1);
        header->addWidget(caption(text), row, col * 2);
        header->addLayout(box, row, col * 2 + 1, 1, span * 2 - 1);
    };
    // Read left to right and top to bottom, the fields stand in their Enter order.
    place(kNo, QStringLiteral("採購單號:"), 0, 0);
    place(kDate, QStringLiteral("採購日期:"), 0, 1);
    party(kVendor, QStringLiteral("廠商名稱:"), 1, 0, 2);
    party(kRequester, QStringLiteral("申購人員:"), 2, 0, 1);
    place(kPhone, QStringLiteral("聯絡電話:"), 2, 1);
    place(kFax, QStringLiteral("傳真號碼:"), 3, 0);
    party(kBuyer, QStringLiteral("採購人員:"), 3, 1, 1);
    header->addWidget(caption(QStringLiteral("備　　註:")), 4, 0);
    field(kRemark)->setMaximumHeight(60);
    header->addWidget(field(kRemark), 4, 1, 1, 3);
    place(kInvoice, QStringLiteral("發票號碼:"), 5, 0);
    auto* paidRow = new QHBoxLayout;
    // The button never takes focus, so clicking it fills today's date while focus stays in the box
    // being edited.
    auto* today = new QPushButton(QStringLiteral("今日"), panel);
    today->setObjectName(QStringLiteral("cmd日期"));
    today->setAutoDefault(false);
    today->setFocusPolicy(Qt::NoFocus);
    connect(today, &QPushButton::clicked, this, [this] { setFieldText(kPaid, RocToday()); });
    paidRow->addWidget(field(kPaid));
    paidRow->addWidget(today);
    paidRow->addStretch(1);
    header->addWidget(caption(QStringLiteral("付款日期:")), 5, 2);
    header->addLayout(paidRow, 5, 3);
    // Only the field columns 1 and 3 stretch; the captions keep their width.
    for (int c = 0; c < 2; ++c)
        header->setColumnStretch(c * 2 + 1, 1);
    layout->addLayout(header);

    auto* lines = new QWidget(panel);
    buildGrid(lines);
    layout->addWidget(lines, 1);

    layout->addLayout(core::buildTotalsRow(panel, {QStringLiteral("合計:"), QStringLiteral("稅額:"), QStringLiteral("總計:")},
                                           m_sum, m_tax, m_total));
}

void PurchaseForm::buildGrid(QWidget* parent)
{
    core::LineGridHandlers on;
    on.recalculated = [this] { RecalcTotals(); };
    // The grid gets SpreadGrid::kMaxRows rows, and whenever it recalculates, the form's totals
    // follow.
    const core::LineGrid g =
        core::buildLineGrid(parent, kColumns, SpreadGrid::kMaxRows, 400, QStringLiteral("cmd"), on);
    parent->layout()->setContentsMargins(0, 0, 0, 0);
    m_grid = g.grid;
    m_deleteLine = g.deleteLine;
    m_lookupLine = g.lookupLine;
    // The code is a material, typed or picked from the order's vendor's.
    m_lines.on.fetch = &FetchMaterial;
    m_lines.on.pick = [this](const QString& seed) { pickMaterial(seed); };
    // Copies the picked lookup columns into the row: lookup column 0 to the code, 1 to the name, 4
    // to the unit and 2 to the price.
    m_lines.on.fill = [this](int row) {
        return core::placeLookupResult(m_grid, row, {{kColCode, 0}, {kColName, 1}, {kColUnit, 4}, {kColPrice, 2}});
    };
    m_lines.on.passes = [](int key) { return key == 13 || key == 8; }; // Enter and Backspace
    // m_phrases is handed over by address; its contents are read later, in activated.
    m_lines.attach(g, this, &m_phrases);
}

void PurchaseForm::activated(bool first)
{
    if (first)
        readPhrases(m_phrases); // the phrases of the unit list, once per opening
    DataEntryForm::activated(first);
}

void PurchaseForm::afterFieldsCleared()
{
    if (!m_grid)
        return; // while the frame is being built
    // Emptying the form drops every line and recomputes the totals to match the empty grid.
    m_lineCount = 0;
    FmlClear(m_grid);
    RecalcTotals();
}

void PurchaseForm::setCopyEnabled(bool on)
{
    // Finds the copy action by its object name; every other action is left as it is.
    for (QAction* a : m_toolbar2->actions())
        if (a->objectName() == u"複製")
            a->setEnabled(on);
}

// ---- modes ----

void PurchaseForm::addRecord()
{
    DataEntryForm::addRecord();
    // A new order has nothing stored to copy, while its party lookups stay usable.
    setCopyEnabled(false);
    for (const QString& column : {kVendor, kRequester, kBuyer})
        lookupButton(column)->setEnabled(true);
}

void PurchaseForm::editRecord()
{
    DataEntryForm::editRecord();
    // An order to act on only when one was found (the record keys say so).
    const bool found = button(QStringLiteral("del"))->isEnabled();
    setCopyEnabled(found);
    for (const QString& column : {kVendor, kRequester, kBuyer})
        lookupButton(column)->setEnabled(found);
}

void PurchaseForm::showByCode(const QString& code)
{
    DataEntryForm::showByCode(code);
    // A shown order can be copied, and its parties can be changed.
    setCopyEnabled(true);
    for (const QString& column : {kVendor, kRequester, kBuyer})
        lookupButton(column)->setEnabled(true);
}

void PurchaseForm::prepareNewRecord()
{
    // Clears the previous vendor's tax rate and closing day, so the new order's totals do not use
    // them before a vendor is chosen.
    CurrentTaxRate = 0;
    CurrentClosingDay.clear();
    DataEntryForm::prepareNewRecord();
}

QString PurchaseForm::proposeKey(Connection& c)
{
    // NextDocumentNumber forms the next 採購單號 in 採購資料 from today's date, with a RocMonth prefix and
    // the argument 4; CopyPurchase also uses this for the copy dialog's proposal.
    return core::NextDocumentNumber(c, kTable, kNo, core::NumberPrefix::RocMonth, platform::today(), 4);
}

bool PurchaseForm::enterPressed(QWidget* w)
{
    if (w == field(kPaid)) {
        // From the payment date into the first cell of the lines.
        PadFieldZeros(w, 7);
        // Row 1, column 1 is the first line's material code.
        m_grid->setFocus();
        m_grid->setActiveCell(1, 1);
        // Handled here, so the frame's own Enter handling never runs for the payment date.
        return true;
    }
    // An empty staff box fetches nobody and opens no lookup: Enter just moves on.
    for (const QString& staff : {kRequester, kBuyer})
        if (w == field(staff) && fieldText(staff).trimmed().isEmpty())
            return false;
    // Any other box, or a staff box with text, gets the frame's own Enter handling.
    return DataEntryForm::enterPressed(w);
}

void PurchaseForm::partyChosen(const EntryField& f)
{
    // Only the vendor lookup carries a phone, fax, tax rate and closing day; choosing staff
    // changes nothing here.
    if (f.column != kVendor)
        return;
    // Fields of the chosen vendor's lookup row: 2 is the phone, 3 the fax, 5 the tax rate and 7
    // the closing day.
    setFieldText(kPhone, LookupText(2));
    setFieldText(kFax, LookupText(3));
    CurrentTaxRate = Val(LookupText(5)).toDouble();
    CurrentClosingDay = LookupText(7);
    // The new tax rate applies at once to the totals of the lines shown.
    RecalcTotals();
}

// ---- showing ----

void PurchaseForm::fillFields(const Rows& rows)
{
    // The vendor's name comes with its tax rate in readDetails (it is no column of the header).
    for (const EntryField& f : setup().fields) {
        setFieldText(f.column, rows.text(f.column, 0));
        // Staff names come from the header's own name columns; the vendor's label is left to
        // readDetails.
        if (f.kind == EntryField::Kind::Party && f.column != kVendor)
            nameLabel(f.column)->setText(rows.text(f.nameColumn, 0).trimmed()); // after its code
    }
    // The totals shown are the stored ones, not recomputed from the lines.
    m_sum->setText(shortest(Val(rows.text(QStringLiteral("合計"), 0))));
    m_tax->setText(shortest(Val(rows.text(QStringLiteral("稅額"), 0))));
    m_total->setText(shortest(Val(rows.text(QStringLiteral("總計"), 0))));
}

void PurchaseForm::readDetails(Connection& c, const QString& code)
{
    // Fills in the vendor from 廠商資料 through readDocumentParty, with the given message for an order
    // whose vendor cannot be found.
    readDocumentParty(c, code, kVendor, QStringLiteral("廠商資料"), kVendorName,
                      QStringLiteral("找不到此筆採購單的廠商資料!"));

    const Rows lines = c.select(QStringLiteral("SELECT 物料代號, 物料名稱, 數量, 單位, 單價, 小計, 備註 FROM 採購明細 "
                                               "WHERE 採購單號 = ? ORDER BY 序"),
                                {code});
    // Lines arrive in 序 order, the numbering writeLines gave them; countLines then updates
    // m_lineCount and the delete-line button.
    core::putLines(m_lineCount, m_grid, lines, {kColQuantity, kColPrice, kColAmount});
    core::countLines(m_lineCount, m_grid, m_deleteLine);
    // The stored totals stay on show until a line changes.
    const Rows totals = c.select(QStringLiteral("SELECT 合計, 稅額, 總計 FROM 採購資料 WHERE 採購單號 = ?"), {code});
    if (!totals.isEmpty()) {
        m_sum->setText(shortest(Val(totals.text(0, 0))));
        m_tax->setText(shortest(Val(totals.text(1, 0))));
        m_total->setText(shortest(Val(totals.text(2, 0))));
    }
}

// ---- saving ----

void PurchaseForm::saveRecord()
{
    // Ignored while the frame is busy, so a repeated save does not start a second write.
    if (busy())
        return;
    // A cell still being edited is committed first, so its value reaches the lines and the totals
    // written with the header.
    m_grid->commitEdit();
    RecalcTotals();
    DataEntryForm::saveRecord();
}

bool PurchaseForm::validateRecord()
{
    // A code whose name was never found is dropped.
    for (const QString& column : {kVendor, kRequester, kBuyer})
        if (nameLabel(column)->text().trimmed().isEmpty())
            setFieldText(column, QString());
    // The number may be empty on a new order, where drawKeyAtSave supplies it, but an edited order
    // must keep one.
    if (formMode() == kEdit && fieldText(kNo).trimmed().isEmpty()) {
        msgBox(QStringLiteral("「採購單號」欄位不可為空白!"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        field(kNo)->setFocus();
        return false;
    }
    // The vendor counts as given only when its name label shows a name, after the step above has
    // cleared any code with no name.
    if (nameLabel(kVendor)->text().trimmed().isEmpty() || fieldText(kDate).trimmed().isEmpty()) {
        msgBox(setup().requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        field(kNo)->setFocus();
        return false;
    }
    return DataEntryForm::validateRecord(); // the two dates
}

void PurchaseForm::extraColumns(std::vector<std::pair<QString, QVariant>>& columns, bool) const
{
    // The three totals are written from the labels as shown, after saveRecord has recalculated
    // them.
    columns.emplace_back(QStringLiteral("合計"), storedNumber(Val(m_sum->text())));
    columns.emplace_back(QStringLiteral("稅額"), storedNumber(Val(m_tax->text())));
    columns.emplace_back(QStringLiteral("總計"), storedNumber(Val(m_total->text())));
}

void PurchaseForm::refuseWhenPaidOut(Connection& c, const QString& number, const QString& message)
{
    // Without a 付款銷帳明細 table there is nothing to guard, and the write goes on.
    if (!tableExists(c, kPayments))
        return;
    // Any payment line with source 採購 whose 幣別 matches the number, ignoring case, blocks the
    // change; the DbError stops the write in progress.
    if (c.count(QStringLiteral("SELECT 1 FROM 付款銷帳明細 WHERE 幣別 = ? COLLATE NOCASE AND 來源 = '採購'"), {number}) > 0)
        throw DbError(message);
}

// The payable that payment lines write off stays theirs: the same vendor, still a payable (its
// payment date set), and a total no lower than what they paid (本次沖帳 and 折讓金額).
void PurchaseForm::keepPaidPayable(Connection& c, const QString& number) const
{
    if (!tableExists(c, kPayments))
        return;
    const Rows paid = c.select(QStringLiteral("SELECT 本次沖帳, 折讓金額 FROM 付款銷帳明細 WHERE 幣別 = ? COLLATE NOCASE "
                                              "AND 來源 = '採購'"),
                               {number});
    const Rows stored = c.select(QStringLiteral("SELECT 廠商代號, 帳款確認 FROM 採購資料 WHERE 採購單號 = ?"), {number});
    if (paid.isEmpty() || stored.isEmpty())
        return;
    // The vendor is compared with the stored row, ignoring case and surrounding spaces.
    if (fieldText(kVendor).trimmed().compare(stored.text(0, 0).trimmed(), Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("因為此筆採購單已有付款銷帳資料紀錄, 故無法修改廠商!"));
    if (!stored.text(1, 0).trimmed().isEmpty() && fieldText(kPaid).trimmed().isEmpty())
        throw DbError(QStringLiteral("因為此筆採購單已有付款銷帳資料紀錄, 故無法清除付款日期!"));
    // Example: paid lines of 300 + 20 and 500 + 0 sum to 820, so a new total of 800 is refused
    // while a total of 820 or more is accepted.
    Decimal sum;
    for (int r = 0; r < paid.recordCount(); ++r)
        sum += Val(paid.text(0, r)) + Val(paid.text(1, r));
    // The total is read from the label, which saveRecord has recalculated before the write.
    const Decimal total = Val(m_total->text());
    if (total < sum)
        throw DbError(QStringLiteral("此筆採購單已付金額為 %1, 「總計」%2 不可小於已付金額!").arg(shortest(sum), shortest(total)));
}

// Takes back what the stored order moved: its stored lines, when its stored payment date is set.
void PurchaseForm::undoStoredStock(Connection& c, const QString& number)
{
    const Rows header = c.select(QStringLiteral("SELECT 帳款確認 FROM 採購資料 WHERE 採購單號 = ?"), {number});
    // An unpaid stored order moved no stock, so there is nothing to take back.
    if (header.isEmpty() || header.text(0, 0).isEmpty())
        return;
    const Rows lines = c.select(QStringLiteral("SELECT 物料代號, 數量 FROM 採購明細 WHERE 採購單號 = ? ORDER BY 序"), {number});
    // Each stored line is moved by -1, reversing the +1 that moveStockOfForm applied when the
    // order was saved as paid.
    for (int r = 0; r < lines.recordCount(); ++r)
        materials::MoveStock(c, lines.text(0, r), lines.value(1, r), -1);
}

// Adds the lines on the form when the order is saved paid.
void PurchaseForm::moveStockOfForm(Connection& c)
{
    if (fieldText(kPaid).trimmed().isEmpty())
        return;
    // Example: a paid order of 10 units edited to 12 first takes back 10, then adds 12; clearing
    // its payment date only takes back the 10.
    for (int r = 1; r <= m_lineCount; ++r)
        materials::MoveStock(c, m_grid->text(r, kColCode).trimmed(), m_grid->number(r, kColQuantity), +1);
}

void PurchaseForm::writeRecord(Connection& c, bool update)
{
    // The number the header will be saved under, which the user may have changed; old is the
    // number as stored.
    const QString number = keyBeingSaved();
    if (update) {
        const QString old = currentCode().trimmed();
        // Only a number that changed, ignoring case, needs the payment check.
        if (number.compare(old, Qt::CaseInsensitive) != 0)
            refuseWhenPaidOut(c, old, QStringLiteral("因為此筆採購單已有付款銷帳資料紀錄, 故無法修改採購單號!"));
        // These two read the stored header and lines, so they must run before the DELETE and
        // writeHeader replace them.
        keepPaidPayable(c, old);
        undoStoredStock(c, old);
        // The lines are rewritten in full rather than updated one by one.
        c.execute(QStringLiteral("DELETE FROM 採購明細 WHERE 採購單號 = ?"), {old});
    }
    writeHeader(c, headerColumns(update, kVendorName), update);
    writeLines(c, number);
    // Runs after the lines are written and uses the form's values, so a paid order's stock counts
    // its current lines.
    moveStockOfForm(c);
}

void PurchaseForm::writeLines(Connection& c, const QString& number)
{
    // Every row up to the count, a blank one included.
    for (int r = 1; r <= m_lineCount; ++r) {
        // 序 takes the row number, which is the order readDetails reads the lines back in; empty
        // texts pass through nonNull.
        c.execute(QStringLiteral("INSERT INTO 採購明細 (物料代號, 物料名稱, 數量, 單位, 單價, 小計, 備註, 序, 採購單號) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {nonNull(m_grid->text(r, kColCode).trimmed()), nonNull(m_grid->text(r, kColName).trimmed()),
                   storedNumber(m_grid->number(r, kColQuantity)), nonNull(m_grid->text(r, kColUnit).trimmed()),
                   storedNumber(m_grid->number(r, kColPrice)), storedNumber(m_grid->number(r, kColAmount)),
                   nonNull(m_grid->text(r, kColRemark).trimmed()), r, number});
    }
}

void PurchaseForm::afterSaved(bool update)
{
    if (!update) {
        // The new order is shown for editing.
        loadKeyList();
        // showByCode turns on copying and the party lookups for the order just stored.
        showByCode(currentCode());
        return;
    }
    // An updated order goes through the frame's own after-save handling.
    DataEntryForm::afterSaved(update);
}

void PurchaseForm::CopyPurchase()
{
    QString proposal;
    // The dialog proposes the next number; a read error is reported under nextKeyErrorTitle.
    readReporting(setup().nextKeyErrorTitle, [&](Connection& c) { proposal = proposeKey(c); });
    // askCopy leaves the chosen number in DialogKey and the new date in DialogNewDate; a refusal
    // stops here.
    if (!lookups::askCopy(this, QStringLiteral("採購"), proposal))
        return;

    // The same preparation and checks as a save, on the new number and date.
    m_grid->commitEdit();
    RecalcTotals();
    for (const QString& column : {kVendor, kRequester, kBuyer})
        if (nameLabel(column)->text().trimmed().isEmpty())
            setFieldText(column, QString());
    const QString number = DialogKey.trimmed();
    QString date = DialogNewDate.trimmed();
    // The date is padded to 7 characters before it is checked, just as a typed date is on Enter.
    PadZeros(date, 7);
    if (number.isEmpty()) {
        msgBox(QStringLiteral("「採購單號」欄位不可為空白!"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        return;
    }
    if (fieldText(kVendor).trimmed().isEmpty() || date.isEmpty()) {
        msgBox(setup().requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        return;
    }
    // A CheckRocDate result of 9 is treated as an invalid date.
    if (CheckRocDate(date) == 9) {
        msgBox(QStringLiteral("「採購日期」輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
        return;
    }
    // storeCopy gets the proposal and the chosen number, and the lambda receives the number to
    // store the copy under.
    storeCopy(proposal, number, [&](Connection& c, const QString& copy) {
        // The copy is unpaid.
        writeHeader(c, copyColumns(kVendorName, {{kNo, copy}, {kDate, date}, {kInvoice, QVariant()}, {kPaid, QVariant()}}),
                    false);
        // The copy's lines are the grid's current rows; since the copy is unpaid, they move no
        // stock.
        writeLines(c, copy);
    });
}

// ---- deleting ----

void PurchaseForm::removeRecord(Connection& c, const QString& code)
{
    // Order matters: the payment check and the stock reversal read the stored order, so both come
    // before anything is deleted.
    refuseWhenPaidOut(c, code, QStringLiteral("因為此筆採購單已有付款銷帳資料紀錄, 故無法刪除紀錄!"));
    undoStoredStock(c, code);
    DataEntryForm::removeRecord(c, code); // fails (all rolled back) when another workstation deleted it first
    c.execute(QStringLiteral("DELETE FROM 採購明細 WHERE 採購單號 = ?"), {code});
    // Rows for this order in 採購明細報表 are removed as well.
    c.execute(QStringLiteral("DELETE FROM 採購明細報表 WHERE 採購單號 = ?"), {code});
}

// ---- the second toolbar ----

void PurchaseForm::secondToolbarClicked(const QString& key)
{
    if (key == u"複製") {
        CopyPurchase();
    } else if (key == u"速查") {
        // The prompt is given the kind through QuickLookupKind; an empty DialogKey afterwards
        // means no search.
        QuickLookupKind = QStringLiteral("採購");
        lookups::showModal<lookups::QuickFindPrompt>(this);
        if (!DialogKey.isEmpty())
            QuickFindPurchase(DialogKey);
    } else if (key == u"廠商") {
        // The vendor form opens at the code that LookupText(0) holds after fetching the form's
        // vendor.
        FetchVendor(fieldText(kVendor).trimmed());
        OpenAtCode = LookupText(0);
        showForm(FormRegistry::instance<partners::VendorForm>(), false);
    }
}

void PurchaseForm::QuickFindPurchase(const QString& number)
{
    bool found = false;
    // A read error is reported under 速查錯誤, and nothing else happens.
    if (!readReporting(QStringLiteral("速查錯誤"), [&](Connection& c) {
            found = c.count(QStringLiteral("SELECT 1 FROM 採購資料 WHERE 採購單號 = ?"), {number}) > 0;
        }))
        return;
    if (!found) {
        msgBox(QStringLiteral("找不到採購單號「") + number + QStringLiteral("」!"), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("訊息"));
        return;
    }
    showByCode(number);
}

// ---- the search panel ----

void PurchaseForm::criterionChosen(int index)
{
    QLineEdit* from = criterionBox(1);
    if (!from)
        return;
    showDateCriteria(index != 5); // the invoice number has no dates
    // Criterion 6 searches the payment date as text in box 1, so the second box and its label are
    // hidden and box 1 starts empty.
    if (index == 6) {
        criterionLabel(2)->setVisible(false);
        criterionBox(2)->setVisible(false);
        criterionLabel(1)->setText(QStringLiteral("帳款確認:"));
        from->clear();
    }
}

QString PurchaseForm::searchSql(QVariantList& params) const
{
    QStringList columns;
    for (const core::ResultColumn& r : setup().resultColumns)
        columns << r.expression + QStringLiteral(" AS [") + r.name + u']';
    columns << QStringLiteral("採購資料.採購單號 AS [H採購單號]");
    // An index outside the list is clamped, so -1 becomes 0 (the order number) and anything past
    // the end becomes 6.
    const int index = std::clamp(chosenCriterion(), 0, static_cast<int>(setup().criteria.size()) - 1);
    // The same containing text goes to every LIKE of the chosen criterion.
    const QString text = containing(criterionBox(0)->text().trimmed());
    QString where;
    switch (index) {
    // Both vendor and payment date match the text against the vendor's code or short name.
    case 1:
    case 6:
        where = QStringLiteral("(廠商資料.廠商代號 LIKE ? OR 廠商資料.廠商簡稱 LIKE ?)");
        params << text << text;
        break;
    case 4:
        where = QStringLiteral("(採購資料.採購人員代號 LIKE ? OR 採購資料.採購人員 LIKE ?)");
        params << text << text;
        break;
    // Criteria 0, 2, 3 and 5 use their setup column.
    default:
        where = setup().criteria[index].column + QStringLiteral(" LIKE ?");
        params << text;
        break;
    }
    if (index == 6) {
        where += QStringLiteral(" AND 採購資料.帳款確認 LIKE ?");
        params << containing(criterionBox(1)->text().trimmed());
    } else if (index != 5) {
        // Both ends as typed: an empty end matches nothing.
        where += QStringLiteral(" AND 採購資料.採購日期 BETWEEN ? AND ?");
        params << criterionBox(1)->text().trimmed() << criterionBox(2)->text().trimmed();
    }
    // The inner join leaves out orders whose vendor has no 廠商資料 row; the left join keeps an order
    // with no lines as a single row, and an order with lines gives one row per line.
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
           + QStringLiteral(" FROM (廠商資料 INNER JOIN 採購資料 ON 廠商資料.廠商代號 = 採購資料.廠商代號) "
                            "LEFT JOIN 採購明細 ON 採購資料.採購單號 = 採購明細.採購單號 WHERE ")
           + where + QStringLiteral(" ORDER BY 採購資料.採購日期 DESC, 採購資料.採購單號 DESC, 採購明細.序");
}

// ---- printing ----

void PurchaseForm::buildPrintOptions(QWidget* frame, QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("印表機:"), frame);
    caption->setObjectName(QStringLiteral("Label2"));
    row->addWidget(caption);
    auto* box = new QWidget(frame);
    box->setObjectName(QStringLiteral("pic印表機"));
    auto* options = new QHBoxLayout(box);
    options->setContentsMargins(0, 0, 0, 0);
    m_dotMatrix = new QRadioButton(QStringLiteral("點陣"), box);
    m_dotMatrix->setObjectName(QStringLiteral("sopt印表機0"));
    auto* laser = new QRadioButton(QStringLiteral("噴墨、雷射"), box);
    laser->setObjectName(QStringLiteral("sopt印表機1"));
    // Dot matrix is the default; PrintPurchaseOrders reads this choice into ContinuousPaper.
    m_dotMatrix->setChecked(true);
    options->addWidget(m_dotMatrix);
    options->addWidget(laser);
    row->addWidget(box);
    row->addStretch(1);
    layout->addLayout(row);
}

void PurchaseForm::PrintPurchaseOrders(bool preview)
{
    // readPrintCriteria sets the number range used below; when it returns false, nothing prints.
    if (!readPrintCriteria())
        return;
    // These shared flags are set before the report object is built.
    ContinuousPaper = m_dotMatrix->isChecked();
    SecondReportLayout = chosenReport() == 1;
    platform::PrintOptions options = core::DocumentPrintOptions();
    options.errorIcon = MsgIcon::Information;
    try {
        auto layout = std::make_unique<PurchaseOrderReport>();
        layout->setData(PurchasePrintRows(PrintRangeFrom, PrintRangeTo));
        core::printReport(std::move(layout), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, options,
                          this);
    } catch (const DbError& e) {
        msgBox(e.description(), MsgButtons::Ok, options.errorIcon, options.errorTitle);
    }
}

// ---- the detail grid ----

void PurchaseForm::pickMaterial(const QString& seed)
{
    // ExtraFilter carries the vendor's name to the material lookup only while it is open, then it
    // is cleared so later lookups are not filtered by it.
    ExtraFilter = nameLabel(kVendor)->text().trimmed();
    LookupSeed = seed;
    lookups::showModal<lookups::MaterialLookup>(this);
    ExtraFilter.clear();
}

void PurchaseForm::RecalcTotals()
{
    // Can run before the grid and total labels exist, and then does nothing.
    if (!m_grid || !m_sum)
        return;
    // The totals come from the grid's m_lineCount rows and the vendor tax rate set in partyChosen.
    core::showLineTotals(m_amounts, m_grid, m_lineCount, Decimal::fromDouble(CurrentTaxRate), m_sum, m_tax, m_total);
}

} // namespace purchasing
