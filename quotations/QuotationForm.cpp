/*
 * Drives quotation entry on the shared DataEntryForm frame. The constructor describes the header
 * fields, search criteria and result columns. buildDataPanel lays them out with a line grid, a
 * remark tab and a totals row. The frame's overrides load, validate, write and delete a quotation
 * with its 報價明細 lines. A second toolbar copies a quotation, toggles its deal flag, opens related
 * forms, derives a deal price and converts the quotation into an order in 訂單作業 and 明細作業. The
 * shared CurrentTaxRate and CurrentClosingDay are set when a customer is chosen or a conversion
 * starts, and feed the totals and the order's billing month.
 */
#include "quotations/QuotationForm.h"

#include "core/Fml.h"
#include "core/General.h"
#include "core/Numbering.h"
#include "core/SharedState.h"
#include "core/frame/LineGrid.h"
#include "lookups/Fetch.h"
#include "lookups/Lookups.h"
#include "lookups/PartyFields.h"
#include "partners/PartnerForm.h"
#include "platform/Big5.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/SpreadGrid.h"
#include "quotations/ConvertDialog.h"
#include "quotations/DefaultRemarkForm.h"
#include "quotations/QuotationItemForm.h"
#include "quotations/QuotationSheet.h"
#include "platform/BoxWidths.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform;
using core::EntryField;

namespace quotations {

namespace {

// Names used by the field setup and by some SQL; other SQL below spells the same names out.
const QString kTable = QStringLiteral("報價作業");
const QString kLines = QStringLiteral("報價明細");
const QString kNo = QStringLiteral("報價單號");
const QString kDate = QStringLiteral("報價日期");
const QString kDeal = QStringLiteral("成交");
const QString kOrderNo = QStringLiteral("訂單單號");
const QString kCustomer = QStringLiteral("客戶代號");
const QString kCustomerName = QStringLiteral("客戶簡稱");
const QString kQuantity = QStringLiteral("數量");
const QString kDealPrice = QStringLiteral("成交單價");
const QString kDealTotal = QStringLiteral("成交總價");
const QString kContact = QStringLiteral("聯絡人");
const QString kRemark = QStringLiteral("備註");
const QString kOrders = QStringLiteral("訂單作業");

using core::LineKind;
using core::LineLookup;

// The grid's columns and the rules of their edits.
const core::LineColumn kColumns[] = {
    {.heading = "代號", .bytes = 15, .width = 12, .kind = LineKind::Code, .keys = core::kUpperKeys,
     .lookup = LineLookup::Form, .lookupMovesTo = 3},
    {.heading = "內容", .bytes = 50, .width = 28, .continued = true},
    {.heading = "項目", .bytes = 20, .width = 12, .continued = true, .lookup = LineLookup::Phrase, .phrases = "B-項目"},
    {.heading = "數量", .bytes = 10, .width = 9, .format = "0.00", .right = true, .kind = LineKind::Quantity,
     .places = 2, .keys = 3},
    {.heading = "單位", .bytes = 4, .width = 6, .continued = true, .lookup = LineLookup::Phrase, .phrases = "C-單位",
     .unitList = true},
    {.heading = "單價", .bytes = 10, .width = 9, .format = "0.000", .right = true, .kind = LineKind::Price,
     .places = 3, .keys = 3},
    {.heading = "金額", .bytes = 10, .width = 9, .format = "0", .right = true, .kind = LineKind::Amount, .keys = 1},
};
// Grid columns count from 1, so they sit one above their index in kColumns: code 1, content 2,
// item 3, quantity 4, unit 5, price 6, amount 7.
constexpr int kColCode = 1, kColContent = 2, kColQuantity = 4, kColUnit = 5, kColPrice = 6, kColAmount = 7;
constexpr core::LineAmountColumns kLineAmount{kColQuantity, kColPrice, kColAmount};

// The shortest text of a number: no separators, no trailing zeros.
// The conversion's refusal of a quotation converted or deleted meanwhile (rolls the transaction back).
struct Refused {};

} // namespace

QuotationForm::QuotationForm()
    : m_lines(kColumns, kLineAmount, m_lineCount)
{
    core::DataEntrySetup s;
    s.formName = QStringLiteral("frm報價作業系統");
    s.caption = QStringLiteral("報價作業系統");
    s.table = kTable;
    s.keyColumn = kNo;
    s.keyCaption = kNo;
    s.addedTitle = QStringLiteral("資料更新"); // every message of a quotation's save has this title
    EntryField customer = lookups::customerField(kCustomer, QStringLiteral("客戶名稱:"), kCustomerName);
    s.fields = {
        EntryField::text(kNo, QStringLiteral("報價單號:"), 9).upper(),
        customer,
        EntryField::date(kDate, QStringLiteral("報價日期:")).startsAs([] { return RocToday(); }),
        EntryField::text(kDeal, QStringLiteral("成交:"), 1).upper().shown().startsAs(QStringLiteral("N")),
        EntryField::text(QStringLiteral("印件名稱"), QStringLiteral("印件名稱:"), 50),
        EntryField::text(QStringLiteral("成品規格"), QStringLiteral("成品規格:"), 20),
        EntryField::number(kQuantity, QStringLiteral("訂購數量:"), 8).digits(),
        EntryField::number(kDealPrice, QStringLiteral("成交單價:"), 11),
        EntryField::number(kDealTotal, QStringLiteral("成交總價:"), 10),
        EntryField::text(QStringLiteral("聯絡電話"), QStringLiteral("聯絡電話:"), 20),
        EntryField::text(QStringLiteral("傳真電話"), QStringLiteral("傳真電話:"), 20),
        EntryField::text(kContact, QStringLiteral("聯  絡  人:"), 20),
        EntryField::remark(kRemark, QStringLiteral("備註:"), 0),
        EntryField::text(kOrderNo, QStringLiteral("轉單單號:"), 9).shown(),
    };
    // Shown by validateRecord, CopyQuotation and ConvertToOrder whenever the number or the
    // customer is missing.
    s.requiredMessage = QStringLiteral("「報價單號」、「客戶」欄位不可為空白!");
    s.browseOrder = {kDate, kNo};
    s.focusAfterShow = kCustomer;
    // Together with validateRecord, this lets a new quotation be saved with an empty number, which
    // is drawn at saving.
    s.drawKeyAtSave = true;
    s.linesTable = kLines;
    s.startsInAdd = true;
    s.startingRangeOption = 0; // the print panel offers the shown quotation first
    // The order matters: criterionChosen and pickSearchCustomer treat indexes 1 and 2 as customer
    // criteria, and criterionChosen and searchSql treat index 4, the order number, as one without
    // a date range.
    s.criteria = {
        {QStringLiteral("報價單號"), QStringLiteral("報價單號:"), 9, QStringLiteral("報價作業.報價單號"), {}},
        {QStringLiteral("客戶代號"), QStringLiteral("客戶代號:"), 10, QStringLiteral("報價作業.客戶代號"), {}},
        {QStringLiteral("客戶簡稱"), QStringLiteral("客戶簡稱:"), 20, QStringLiteral("客戶資料.客戶簡稱"), {}},
        {QStringLiteral("印件名稱"), QStringLiteral("印件名稱:"), 50, QStringLiteral("報價作業.印件名稱"), {}},
        {QStringLiteral("轉單單號"), QStringLiteral("轉單單號:"), 9, QStringLiteral("報價作業.訂單單號"), {}},
    };
    // Box 0 holds the criterion's text and boxes 1 and 2 the date range read by searchSql.
    s.criterionBoxes = 3;
    s.focusGridAfterSearch = true;
    // The 成交 column shows Y only for a stored 'Y', and a blank for N, NULL or anything else.
    s.resultColumns = {
        {QStringLiteral("報價作業.報價單號"), QStringLiteral("報價單號"), 1000},
        {QStringLiteral("報價作業.報價日期"), QStringLiteral("報價日期"), 900},
        {QStringLiteral("客戶資料.客戶簡稱"), QStringLiteral("客戶"), 1000},
        {QStringLiteral("報價作業.印件名稱"), QStringLiteral("印件名稱"), 2900},
        {QStringLiteral("報價作業.合計"), QStringLiteral("合計"), 900},
        {QStringLiteral("報價作業.稅額"), QStringLiteral("稅額"), 800},
        {QStringLiteral("報價作業.總計"), QStringLiteral("總計"), 900},
        {QStringLiteral("CASE WHEN 報價作業.成交 = 'Y' THEN 'Y' ELSE '' END"), QStringLiteral("成交"), 500},
        {QStringLiteral("報價作業.訂單單號"), QStringLiteral("轉單單號"), 1000},
    };
    // The widgets looked up below (fields, lookup buttons, criteria frame, print options) are
    // created by build from this setup.
    build(s);
    // This form's criteria pop-up has a name of its own.
    criteriaFrame()->setObjectName(QStringLiteral("span查詢條件"));
    lookupButton(kCustomer)->setText(QStringLiteral("客戶視窗"));

    // Deal prices take digits and a point.
    SetDigitFilter(field(kDealPrice), 3);
    SetDigitFilter(field(kDealTotal), 3);
    // textEdited fires only on typing, not on setText, so loading a record does not recompute the
    // total and CalcDealPrice calls updateDealTotal itself.
    for (const QString& column : {kQuantity, kDealPrice})
        connect(static_cast<QLineEdit*>(field(column)), &QLineEdit::textEdited, this, [this] { updateDealTotal(); });

    // The shown quotation's preview, beside print.
    addToolButton(QStringLiteral("preview"), QStringLiteral("預覽"), QStringLiteral("預覽"), QStringLiteral("print"), true);
    // The print panel offers the shown quotation or a range; "列印全部" stays hidden.
    if (auto* all = findChild<QRadioButton*>(QStringLiteral("sopt條件設定1")))
        all->hide();
    // Off until a quotation is shown, because copy, deal and convert act on a stored record.
    setRecordActions(false);
}

// ---- the data panel ----

void QuotationForm::buildDataPanel(QWidget* panel, QVBoxLayout* layout)
{
    // The action keys double as object names, which setRecordActions and secondToolbarClicked
    // match.
    m_toolbar2 = makeSecondToolbar(panel, {{QStringLiteral("複製"), QStringLiteral("複製")},
                                           {QStringLiteral("成交"), QStringLiteral("成交")},
                                           {QStringLiteral("轉訂單"), QStringLiteral("轉訂單")},
                                           {QStringLiteral("客戶"), QStringLiteral("客戶")},
                                           {QStringLiteral("報價"), QStringLiteral("報價")},
                                           {QStringLiteral("計算"), QStringLiteral("計算")}});
    // Actions without an entry here (成交, 轉訂單) keep the tips makeSecondToolbar gave them.
    const QHash<QString, QString> tips = {{QStringLiteral("複製"), QStringLiteral("複製報價單")},
                                          {QStringLiteral("客戶"), QStringLiteral("客戶管理系統")},
                                          {QStringLiteral("報價"), QStringLiteral("報價基本資料")},
                                          {QStringLiteral("計算"), QStringLiteral("計算成交單價")}};
    for (QAction* a : m_toolbar2->actions()) {
        if (tips.contains(a->objectName()))
            a->setToolTip(tips.value(a->objectName()));
    }
    layout->addWidget(m_toolbar2);

    auto* header = new QGridLayout;
    auto caption = [panel](const QString& text) { return new QLabel(text, panel); };
    // A caption takes grid column 2·col and its field the next one; a span of n covers 2n−1
    // columns, e.g. 印件名稱 at col 0 with span 3 covers grid columns 1 to 5.
    auto place = [&](const QString& column, const QString& text, int row, int col, int span = 1) {
        header->addWidget(caption(text), row, col * 2);
        header->addWidget(field(column), row, col * 2 + 1, 1, span * 2 - 1);
    };
    place(kNo, QStringLiteral("報價單號:"), 0, 0);
    auto* customerRow = new QHBoxLayout;
    platform::fitToLongestValue(static_cast<QLineEdit*>(field(kCustomer)), true);
    customerRow->addWidget(field(kCustomer));
    customerRow->addWidget(lookupButton(kCustomer));
    customerRow->addWidget(nameLabel(kCustomer), 1);
    // The customer's code, lookup button and name share one row layout in grid columns 3 to 5.
    header->addWidget(caption(QStringLiteral("客戶名稱:")), 0, 2);
    header->addLayout(customerRow, 0, 3, 1, 3);
    place(kDate, QStringLiteral("報價日期:"), 1, 0);
    place(kDeal, QStringLiteral("成交:"), 1, 1);
    place(kOrderNo, QStringLiteral("轉單單號:"), 1, 2);
    // The converted mark: a red line along the foot of the order number's box, in the box's own
    // place, so that showing it moves nothing.
    auto* convertedLine = new QFrame(panel);
    convertedLine->setObjectName(QStringLiteral("lne轉訂單"));
    convertedLine->setFrameShape(QFrame::HLine);
    convertedLine->setStyleSheet(QStringLiteral("color: red;"));
    convertedLine->hide();
    // Grid cell (1, 5) is the one place gave 轉單單號 (col 2 → column 5), so the line overlays that
    // box's foot.
    header->addWidget(convertedLine, 1, 5, Qt::AlignBottom);
    // textChanged also fires on setText, so loading, clearing and a conversion all show or hide
    // the mark.
    connect(static_cast<QLineEdit*>(field(kOrderNo)), &QLineEdit::textChanged, convertedLine,
            [convertedLine](const QString& t) { convertedLine->setVisible(!t.trimmed().isEmpty()); });
    place(QStringLiteral("印件名稱"), QStringLiteral("印件名稱:"), 2, 0, 3);
    place(QStringLiteral("成品規格"), QStringLiteral("成品規格:"), 3, 0);
    place(kQuantity, QStringLiteral("訂購數量:"), 3, 1);
    place(kDealPrice, QStringLiteral("成交單價:"), 4, 0);
    place(kDealTotal, QStringLiteral("成交總價:"), 4, 1);
    place(QStringLiteral("聯絡電話"), QStringLiteral("聯絡電話:"), 5, 0);
    place(QStringLiteral("傳真電話"), QStringLiteral("傳真電話:"), 5, 1);
    place(kContact, QStringLiteral("聯  絡  人:"), 5, 2);
    // Only the field columns 1, 3 and 5 stretch; the captions keep their natural width.
    for (int c = 0; c < 3; ++c)
        header->setColumnStretch(c * 2 + 1, 1);
    static_cast<QLineEdit*>(field(kDeal))->setAlignment(Qt::AlignCenter);
    layout->addLayout(header);

    m_tabs = new QTabWidget(panel);
    m_tabs->setObjectName(QStringLiteral("tab明細"));
    auto* linesTab = new QWidget(m_tabs);
    buildGrid(linesTab);
    m_tabs->addTab(linesTab, QStringLiteral("明細"));
    auto* remarkTab = new QWidget(m_tabs);
    auto* remarkLayout = new QVBoxLayout(remarkTab);
    QWidget* remark = field(kRemark);
    // Moved into the remark tab, with its height limits lifted so that it fills the tab.
    remark->setParent(remarkTab);
    remark->setMaximumHeight(QWIDGETSIZE_MAX);
    remark->setMinimumHeight(0);
    remarkLayout->addWidget(remark);
    m_tabs->addTab(remarkTab, QStringLiteral("備註"));
    layout->addWidget(m_tabs, 1);

    // m_sum, m_tax and m_total exist only from here on; RecalcQuotationTotals returns early until
    // then.
    layout->addLayout(core::buildTotalsRow(panel, {QStringLiteral("合計:"), QStringLiteral("稅額:"), QStringLiteral("總計:")},
                                           m_sum, m_tax, m_total));
}

void QuotationForm::buildGrid(QWidget* parent)
{
    core::LineGridHandlers on;
    // Runs after each recalculation by the grid, except while readDetails loads stored lines.
    on.recalculated = [this] {
        if (!m_loadingLines) // a quotation shown keeps its stored totals
            RecalcQuotationTotals();
    };
    const core::LineGrid g =
        core::buildLineGrid(parent, kColumns, SpreadGrid::kMaxRows, 400, QStringLiteral("cmd"), on);
    m_grid = g.grid;
    m_deleteLine = g.deleteLine;
    m_lookupLine = g.lookupLine;
    // The code is the customer's priced item, typed or picked.
    m_lines.on.fetch = &FetchPriceItem;
    m_lines.on.pick = [this](const QString& seed) { pickPricedItem(seed); };
    m_lines.on.fill = [this](int row) {
        // Maps lookup result 0 to the code, 1 to the content, 3 to the unit and 2 to the price.
        return core::placeLookupResult(m_grid, row, {{kColCode, 0}, {kColContent, 1}, {kColUnit, 3}, {kColPrice, 2}});
    };
    m_lines.on.phrase = [this](const QString& category) { return lookups::pickPhrase(this, category); };
    m_lines.on.passes = [](int key) { return key == 13; }; // Enter moves on
    // The handlers must be set before attach; m_phrases is shared and is filled by activated on
    // the first opening.
    m_lines.attach(g, this, &m_phrases);
}

void QuotationForm::activated(bool first)
{
    if (first)
        readPhrases(m_phrases); // the phrases of the unit list, once per opening
    DataEntryForm::activated(first);
}

void QuotationForm::afterFieldsCleared()
{
    if (!m_grid)
        return; // while the frame is being built
    // The count drops to zero before the grid is cleared, so the totals computed next cover no
    // lines and a new record shows 合計 0.
    m_lineCount = 0;
    FmlClear(m_grid);
    // Back to the lines tab, so a cleared form never opens on the remark.
    m_tabs->setCurrentIndex(0);
    RecalcQuotationTotals();
}

void QuotationForm::setRecordActions(bool on)
{
    // Only 複製, 成交 and 轉訂單 need a record; 客戶, 報價 and 計算 stay usable without one.
    for (QAction* a : m_toolbar2->actions())
        if (a->objectName() == u"複製" || a->objectName() == u"成交" || a->objectName() == u"轉訂單")
            a->setEnabled(on);
}

// ---- modes ----

void QuotationForm::addRecord()
{
    DataEntryForm::addRecord();
    setRecordActions(false);
    lookupButton(kCustomer)->setEnabled(true);
}

void QuotationForm::editRecord()
{
    DataEntryForm::editRecord();
    // A quotation to act on only when one was found (the record keys say so).
    const bool found = button(QStringLiteral("del"))->isEnabled();
    setRecordActions(found);
    lookupButton(kCustomer)->setEnabled(found);
}

void QuotationForm::showByCode(const QString& code)
{
    DataEntryForm::showByCode(code);
    setRecordActions(true);
    lookupButton(kCustomer)->setEnabled(true);
}

void QuotationForm::prepareNewRecord()
{
    // Cleared before the frame prepares the record: a new quotation's totals use rate 0 until a
    // customer is chosen.
    CurrentTaxRate = 0;
    CurrentClosingDay.clear();
    DataEntryForm::prepareNewRecord();
    // The default remark, read afresh for every new quotation.
    readReporting(QStringLiteral("取得預設值資料錯誤"), [](Connection&) { DefaultRemark = ReadDefaultRemark(); });
    setFieldText(kRemark, DefaultRemark);
    // Cleared after each use, so the text is not carried into anything that reads DefaultRemark
    // later.
    DefaultRemark.clear();
}

QString QuotationForm::proposeKey(Connection& c)
{
    // The next 報價單號 for today's month, used when the frame draws a number at saving and as the
    // proposal of a copy.
    return core::NextDocumentNumber(c, kTable, kNo, core::NumberPrefix::RocMonth, platform::today(), 4);
}

bool QuotationForm::enterPressed(QWidget* w)
{
    if (w == field(kContact)) {
        // From the last header field into the first cell of the lines.
        m_grid->setFocus();
        // Row 1, column 1 is the first line's code cell.
        m_grid->setActiveCell(1, 1);
        return true;
    }
    return DataEntryForm::enterPressed(w);
}

void QuotationForm::partyChosen(const EntryField&)
{
    // The customer lookup's results by position: 2 phone, 3 fax, 4 contact, 5 tax rate, 7 closing
    // day; the totals take the new rate at the next line recalculation or save.
    setFieldText(QStringLiteral("聯絡電話"), LookupText(2));
    setFieldText(QStringLiteral("傳真電話"), LookupText(3));
    setFieldText(kContact, LookupText(4));
    CurrentTaxRate = Val(LookupText(5)).toDouble();
    CurrentClosingDay = LookupText(7);
}

void QuotationForm::updateDealTotal()
{
    // Quantity times deal price rounded to whole units, e.g. 1500 × 2.345 = 3517.5 → 3518.
    setFieldText(kDealTotal, shortest((Val(fieldText(kQuantity)) * Val(fieldText(kDealPrice))).rounded(0)));
}

void QuotationForm::CalcDealPrice()
{
    const Decimal sum = Val(m_sum->text());
    const Decimal quantity = Val(fieldText(kQuantity));
    // Nothing changes when the lines total or the quantity is zero, which also keeps the division
    // below from dividing by zero.
    if (sum.isZero() || quantity.isZero())
        return;
    // The price is taken to three places and the total is recomputed from it, e.g. 合計 10000 over
    // quantity 3000 gives 3.333 and a total of 9999.
    setFieldText(kDealPrice, shortest(sum.dividedBy(quantity, 3)));
    updateDealTotal();
}

// ---- showing ----

void QuotationForm::fillFields(const Rows& rows)
{
    // The customer's name comes with its tax rate in readDetails (it is no column of the header).
    for (const EntryField& f : setup().fields)
        setFieldText(f.column, rows.text(f.column, 0));
    // The totals come from the stored row, not from the lines, and are shown in their shortest
    // text.
    m_sum->setText(shortest(Val(rows.text(QStringLiteral("合計"), 0))));
    m_tax->setText(shortest(Val(rows.text(QStringLiteral("稅額"), 0))));
    m_total->setText(shortest(Val(rows.text(QStringLiteral("總計"), 0))));
    // The loop above put the raw stored text into these boxes; they are shortened here.
    for (const QString& column : {kQuantity, kDealPrice, kDealTotal})
        setFieldText(column, shortest(Val(fieldText(column))));
}

void QuotationForm::readDetails(Connection& c, const QString& code)
{
    // Shows the customer's name and reports 找不到此筆報價單的客戶資料! when the customer row is missing.
    readDocumentParty(c, code, kCustomer, QStringLiteral("客戶資料"), kCustomerName,
                      QStringLiteral("找不到此筆報價單的客戶資料!"));

    // Ordered by 序, the position writeLines gave each row (1 to n), so lines come back in the
    // order they were saved.
    const Rows lines = c.select(QStringLiteral("SELECT 代號, 內容, 規格, 數量, 單位, 單價, 金額 FROM 報價明細 "
                                               "WHERE 報價單號 = ? ORDER BY 序"),
                                {code});
    // The stored 合計, 稅額 and 總計 stand (the customer's rate may have changed since): the totals
    // are computed again only when the user changes the lines.
    m_loadingLines = true;
    {
        SpreadGrid::LoadGuard load(m_grid);
        core::putLines(m_lineCount, m_grid, lines, {kColQuantity, kColPrice, kColAmount});
        core::countLines(m_lineCount, m_grid, m_deleteLine);
    }
    m_loadingLines = false;
}

// ---- saving ----

void QuotationForm::saveRecord()
{
    if (busy())
        return;
    // Commits a cell still being edited, so its value is in the grid when the totals and lines are
    // read.
    m_grid->commitEdit();
    // Recomputed with the current rate, so the totals stored match the lines being stored.
    RecalcQuotationTotals();
    DataEntryForm::saveRecord();
}

bool QuotationForm::validateRecord()
{
    // A new quotation's empty number is drawn at saving; a stored one keeps a number.
    if ((formMode() == kEdit && fieldText(kNo).trimmed().isEmpty()) || fieldText(kCustomer).trimmed().isEmpty()) {
        msgBox(setup().requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        field(kNo)->setFocus();
        return false;
    }
    if (!DataEntryForm::validateRecord()) // the date
        return false;
    // Runs after the frame's own checks, so a bad date is reported before any number.
    return numbersStorable();
}

bool QuotationForm::numbersStorable()
{
    // Every number stored is the one shown: none that cannot be read or stored.
    if (!core::lineNumbersStorable(m_grid, m_lineCount, {kColQuantity, kColPrice, kColAmount}))
        return false;
    const std::pair<QLabel*, QString> totals[] = {
        {m_sum, QStringLiteral("合計")}, {m_tax, QStringLiteral("稅額")}, {m_total, QStringLiteral("總計")}};
    for (const auto& [label, caption] : totals)
        if (!core::storable(Val(label->text()), caption))
            return false;
    return true;
}

void QuotationForm::extraColumns(std::vector<std::pair<QString, QVariant>>& columns, bool) const
{
    // The totals are written as the labels show them, not recomputed from the lines.
    columns.emplace_back(QStringLiteral("合計"), storedNumber(Val(m_sum->text())));
    columns.emplace_back(QStringLiteral("稅額"), storedNumber(Val(m_tax->text())));
    columns.emplace_back(QStringLiteral("總計"), storedNumber(Val(m_total->text())));
}

void QuotationForm::writeRecord(Connection& c, bool update)
{
    if (update) {
        // The key the record had before the edit; keyBeingSaved is the number being written now,
        // which differs when the user retyped it.
        const QString old = currentCode().trimmed();
        // The order made from the quotation follows its number (once the order tables exist).
        if (tableExists(c, kOrders))
            c.execute(QStringLiteral("UPDATE 訂單作業 SET 報價單號 = ? WHERE 報價單號 = ? COLLATE NOCASE"),
                      {keyBeingSaved(), old});
        // Lines are replaced wholesale: every row of the old number is deleted, and writeLines
        // inserts the grid's rows under the new one.
        c.execute(QStringLiteral("DELETE FROM 報價明細 WHERE 報價單號 = ?"), {old});
    }
    writeHeader(c, headerColumns(update, kCustomerName), update);
    writeLines(c, keyBeingSaved());
}

void QuotationForm::writeLines(Connection& c, const QString& number)
{
    // Grid rows 1 to m_lineCount become 序 1 to n; text cells are trimmed and numbers pass through
    // storedNumber.
    for (int r = 1; r <= m_lineCount; ++r) {
        c.execute(QStringLiteral("INSERT INTO 報價明細 (代號, 內容, 規格, 數量, 單位, 單價, 金額, 序, 報價單號) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {nonNull(m_grid->text(r, 1).trimmed()), nonNull(m_grid->text(r, 2).trimmed()),
                   nonNull(m_grid->text(r, 3).trimmed()), storedNumber(m_grid->number(r, kColQuantity)),
                   nonNull(m_grid->text(r, kColUnit).trimmed()), storedNumber(m_grid->number(r, kColPrice)),
                   storedNumber(m_grid->number(r, kColAmount)), r, number});
    }
}

void QuotationForm::CopyQuotation()
{
    QString proposal;
    // A failed read is reported under the frame's title for number errors and leaves the proposal
    // empty.
    readReporting(setup().nextKeyErrorTitle, [&](Connection& c) { proposal = proposeKey(c); });
    // askCopy offers the proposal; the number and date the user settles on come back in DialogKey
    // and DialogNewDate.
    if (!lookups::askCopy(this, QStringLiteral("報價"), proposal))
        return;

    // The same preparation and checks as a save, on the new number and date.
    m_grid->commitEdit();
    RecalcQuotationTotals();
    if (!numbersStorable())
        return;
    PadFieldZeros(field(kDate), 7);
    // A customer code whose name was never fetched counts as empty, as it does at a save.
    if (nameLabel(kCustomer)->text().trimmed().isEmpty())
        setFieldText(kCustomer, QString());
    const QString number = DialogKey.trimmed();
    QString date = DialogNewDate.trimmed();
    // Padded to seven characters, as the date box is, before it is checked and stored.
    PadZeros(date, 7);
    if (number.isEmpty() || fieldText(kCustomer).trimmed().isEmpty()) {
        msgBox(setup().requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        return;
    }
    // A result of 9 means CheckRocDate rejected the date.
    if (CheckRocDate(date) == 9) {
        msgBox(dateMessage(kDate), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
        return;
    }
    // The callback writes both the header and the lines under the number storeCopy hands it.
    storeCopy(proposal, number, [&](Connection& c, const QString& copy) {
        // The copy is no deal and made into no order.
        writeHeader(c,
                    copyColumns(kCustomerName, {{kNo, copy},
                                                {kDate, nonNull(date)},
                                                {kDeal, QStringLiteral("N")},
                                                {kOrderNo, QStringLiteral("")}}),
                    false);
        writeLines(c, copy);
    });
}

// ---- deleting ----

void QuotationForm::deleteRecord(const QString& code)
{
    if (busy() || code.trimmed().isEmpty())
        return;
    // A converted quotation gets the strongest warning, then a deal, then the plain question.
    const QString question = !fieldText(kOrderNo).trimmed().isEmpty() ? QStringLiteral("此筆報價單已轉單, 確定要刪除?")
                             : fieldText(kDeal).trimmed() == u"Y"    ? QStringLiteral("此筆報價單已成交, 確定要刪除?")
                                                                      : QStringLiteral("確定要刪除此筆資料?");
    if (msgBox(question, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("刪除詢問")) != MsgAnswer::Yes)
        return;
    // On failure writeInTransaction has already reported; nothing else changes.
    if (!writeInTransaction(QStringLiteral("刪除錯誤"), [&](Connection& c) { removeRecord(c, code.trimmed()); }, false))
        return;
    msgBox(QStringLiteral("資料刪除完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料刪除"));
    // The key list is reloaded without the deleted number and the form returns to edit mode.
    loadKeyList();
    editRecord();
}

void QuotationForm::removeRecord(Connection& c, const QString& code)
{
    DataEntryForm::removeRecord(c, code); // fails when another workstation deleted it first
    c.execute(QStringLiteral("DELETE FROM 報價明細 WHERE 報價單號 = ?"), {code});
    // The quotation's print work rows in 報價明細報表 go too.
    c.execute(QStringLiteral("DELETE FROM 報價明細報表 WHERE 報價單號 = ?"), {code});
    // An order made from the quotation stays and loses its link.
    if (tableExists(c, kOrders))
        c.execute(QStringLiteral("UPDATE 訂單作業 SET 報價單號 = '' WHERE 報價單號 = ? COLLATE NOCASE"), {code});
}

// ---- the second toolbar ----

void QuotationForm::secondToolbarClicked(const QString& key)
{
    if (key == u"複製") {
        CopyQuotation();
    } else if (key == u"成交") {
        // Setting the deal only asks; clearing it is refused while an order number is shown, and
        // SetDealFlag checks the stored number again.
        if (fieldText(kDeal).trimmed() != u"Y") {
            if (msgBox(QStringLiteral("確定此筆報價單已成交?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("詢問"))
                == MsgAnswer::Yes)
                SetDealFlag(true);
        } else if (!fieldText(kOrderNo).trimmed().isEmpty()) {
            msgBox(QStringLiteral("此筆報價單已轉單! 故無法取消成交!"), MsgButtons::Ok, MsgIcon::Exclamation,
                   QStringLiteral("警告"));
        } else if (msgBox(QStringLiteral("確定此筆報價單取消成交?"), MsgButtons::YesNo, MsgIcon::Question,
                          QStringLiteral("詢問"))
                   == MsgAnswer::Yes) {
            SetDealFlag(false);
        }
    } else if (key == u"客戶") {
        FetchCustomer(fieldText(kCustomer).trimmed());
        // FetchCustomer fills LookupText; result 0, the code, is where the customer form opens.
        OpenAtCode = LookupText(0);
        showForm(FormRegistry::instance<partners::CustomerForm>(), false);
    } else if (key == u"計算") {
        CalcDealPrice();
    } else if (key == u"轉訂單") {
        ConvertKey();
    } else if (key == u"報價") {
        showForm(FormRegistry::instance<QuotationItemForm>(), false);
    }
}

void QuotationForm::SetDealFlag(bool flag)
{
    const QString number = currentCode().trimmed();
    const QString value = flag ? QStringLiteral("Y") : QStringLiteral("N");
    bool converted = false;
    const bool written = writeInTransaction(
        QStringLiteral("成交錯誤"),
        [&](Connection& c) {
            // Read inside the transaction, so the check and the update below see the same row.
            const Rows row = c.select(QStringLiteral("SELECT 訂單單號 FROM 報價作業 WHERE 報價單號 = ?"), {number});
            if (row.isEmpty())
                throw DbError(QStringLiteral("此筆報價單已被其他工作站刪除!"));
            if (!flag && !row.text(0, 0).isEmpty()) {
                converted = true; // converted meanwhile elsewhere: the flag stays
                return;
            }
            // Any count other than one means the row went away between the select and the update.
            if (c.execute(QStringLiteral("UPDATE 報價作業 SET 成交 = ? WHERE 報價單號 = ?"), {value, number}) != 1)
                throw DbError(QStringLiteral("此筆報價單已被其他工作站刪除!"));
        },
        false);
    if (!written)
        return;
    if (converted) {
        msgBox(QStringLiteral("此筆報價單已轉單! 故無法取消成交!"), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("警告"));
        return;
    }
    // The field changes only after a successful commit, so a failure leaves the form showing the
    // stored flag.
    setFieldText(kDeal, value);
}

// ---- the search panel ----

void QuotationForm::criterionChosen(int index)
{
    // Created on the first choice of a criterion and reused after that.
    if (!m_searchCustomer)
        m_searchCustomer = addCriteriaButton(QStringLiteral("scmd客戶查詢"), QStringLiteral("客戶查詢"),
                                             [this] { pickSearchCustomer(); });
    showDateCriteria(index != 4); // the order's number has no dates
    // Shown only for 客戶代號 and 客戶簡稱, the two criteria pickSearchCustomer can fill.
    m_searchCustomer->setVisible(index == 1 || index == 2);
}

void QuotationForm::pickSearchCustomer()
{
    LookupSeed = criterionBox(0)->text();
    lookups::showModal<lookups::CustomerLookup>(this);
    // An empty name means the lookup was closed without a choice.
    if (LookupText(1).isEmpty())
        return;
    // Criterion 1 takes the chosen code (result 0) and criterion 2 the short name (result 1).
    criterionBox(0)->setText(chosenCriterion() == 1 ? LookupText(0) : LookupText(1));
    criterionBox(0)->setFocus();
}

QString QuotationForm::searchSql(QVariantList& params) const
{
    QStringList columns;
    for (const core::ResultColumn& r : setup().resultColumns)
        columns << r.expression + QStringLiteral(" AS [") + r.name + u']';
    // An extra column carrying the number, apart from the shown 報價單號 column.
    columns << QStringLiteral("報價作業.報價單號 AS [H報價單號]");
    // An out-of-range choice, such as −1 before any choice, falls back to criterion 0 or the last
    // one.
    const int index = std::clamp(chosenCriterion(), 0, static_cast<int>(setup().criteria.size()) - 1);
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM 客戶資料 INNER JOIN 報價作業 ON 客戶資料.客戶代號 = 報價作業.客戶代號 WHERE ")
                  + setup().criteria[index].column + QStringLiteral(" LIKE ?");
    // The box's text goes in as a parameter, never into the SQL text.
    params << containing(criterionBox(0)->text().trimmed());
    if (index != 4) {
        sql += QStringLiteral(" AND 報價作業.報價日期 BETWEEN ? AND ?");
        // BETWEEN includes both the from and the to date.
        params << criterionBox(1)->text().trimmed() << criterionBox(2)->text().trimmed();
    }
    // Highest numbers first.
    return sql + QStringLiteral(" ORDER BY 報價作業.報價單號 DESC");
}

// ---- the detail grid ----

void QuotationForm::pickPricedItem(const QString& seed)
{
    // The priced items are filtered by the customer's shown name, so an unfetched customer gives
    // an empty filter.
    LookupPartyFilter = nameLabel(kCustomer)->text().trimmed();
    LookupSeed = seed;
    FilterKind.clear();
    lookups::showModal<lookups::PricedItemLookup>(this);
}

void QuotationForm::RecalcQuotationTotals()
{
    // Guards the calls made while the frame is still being built, before the grid or the totals
    // row exist.
    if (!m_grid || !m_sum)
        return;
    // The shared CurrentTaxRate decides the tax, so totals follow whichever customer was chosen
    // last.
    core::showLineTotals(m_amounts, m_grid, m_lineCount, Decimal::fromDouble(CurrentTaxRate), m_sum, m_tax, m_total);
}


// ---- conversion to an order ----

void QuotationForm::ConvertKey()
{
    if (busy())
        return;
    // The shown order number is checked first; the update inside ConvertToOrder checks the stored
    // one.
    if (!fieldText(kOrderNo).trimmed().isEmpty()) {
        msgBox(QStringLiteral("此筆報價單已執行過轉單! 故無法再執行!"), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("警告"));
        return;
    }
    // Reset before the dialog, which sets it only on a valid 確 定.
    ConvertConfirmed = false;
    lookups::showModal<ConvertDialog>(this);
    if (ConvertConfirmed)
        ConvertToOrder();
}

void QuotationForm::ConvertToOrder()
{
    m_grid->commitEdit();
    // Only the lines are checked here; the totals are recomputed inside the transaction.
    if (!core::lineNumbersStorable(m_grid, m_lineCount, {kColQuantity, kColPrice, kColAmount}))
        return;
    // The customer counts as the save counts it: only when fetched.
    if (nameLabel(kCustomer)->text().trimmed().isEmpty())
        setFieldText(kCustomer, QString());
    // The stored key, not the text of the number box, names the quotation to convert.
    const QString quotation = currentCode().trimmed();
    const QString customer = fieldText(kCustomer).trimmed();
    if (quotation.isEmpty() || customer.isEmpty()) {
        msgBox(setup().requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        return;
    }
    const QString typed = DialogKey.trimmed();
    const QString date = DialogNewDate.trimmed();
    // A proposal left as it was is drawn again here, where no other workstation can draw it too.
    const bool draw = !typed.isEmpty() && typed == ConvertDialog::lastProposal();
    // A number the user typed differs from the proposal and is used as it is; if it is already
    // taken, the insert fails with 新訂單單號重複!.
    QString number = typed;
    enum class Refusal { None, Converted, Deleted } refusal = Refusal::None;
    QString storedOrder;
    QString failure;
    try {
        WaitCursor wait;
        // Lets the wait cursor show before the connection opens.
        doEvents();
        Connection c;
        Transaction t(c);
        // The order takes the customer's tax rate and closing day as they are now.
        const Rows current = c.select(QStringLiteral("SELECT 發票稅率, 結帳日 FROM 客戶資料 WHERE 客戶代號 = ?"), {customer});
        if (current.isEmpty())
            throw DbError(QStringLiteral("找不到此筆報價單的客戶資料!"));
        CurrentTaxRate = Val(current.text(0, 0)).toDouble();
        CurrentClosingDay = current.text(1, 0);
        // The totals written to the order, and shown on the form, are recomputed with the rate
        // read now, so they can differ from the quotation's stored totals.
        RecalcQuotationTotals();
        if (draw)
            number = core::NextDocumentNumber(c, kOrders, kOrderNo, core::NumberPrefix::RocMonth, platform::today(), 4);

        // The mark first: a quotation converted (or deleted) meanwhile elsewhere gets no order.
        if (c.execute(QStringLiteral("UPDATE 報價作業 SET 訂單單號 = ?, 成交 = 'Y' "
                                     "WHERE 報價單號 = ? AND IFNULL(訂單單號, '') = ''"),
                      {number, quotation})
            != 1) {
            // No row left means the quotation was deleted; a row means its order number was set
            // elsewhere, and that number is kept to be shown.
            const Rows stored = c.select(QStringLiteral("SELECT 訂單單號 FROM 報價作業 WHERE 報價單號 = ?"), {quotation});
            refusal = stored.isEmpty() ? Refusal::Deleted : Refusal::Converted;
            storedOrder = stored.isEmpty() ? QString() : stored.text(0, 0);
            // Leaving through the exception skips t.commit, so neither the mark nor any order row
            // stays.
            throw Refused();
        }
        // The order gets the quotation's customer, phone, totals and number; its billing month
        // comes from the closing day and the order date, and the other columns start empty or
        // zero.
        c.execute(QStringLiteral("INSERT INTO 訂單作業 (訂單單號, 訂單日期, 客戶代號, 客戶單號, 聯絡電話, 請款年月, 送貨地址, "
                                 "發票號碼, 備註, 已收款, 合計, 稅額, 總計, 已收金額, 付款日期, 成本合計, 成本稅額, 成本總計, 報價單號) "
                                 "VALUES (?, ?, ?, '', ?, ?, '', '', '', '0', ?, ?, ?, 0, '', 0, 0, 0, ?)"),
                  {number, date, customer, nonNull(fieldText(QStringLiteral("聯絡電話")).trimmed()),
                   BillingMonth(CurrentClosingDay, date), storedNumber(Val(m_sum->text())), storedNumber(Val(m_tax->text())),
                   storedNumber(Val(m_total->text())), quotation});
        for (int r = 1; r <= m_lineCount; ++r)
            c.execute(QStringLiteral("INSERT INTO 明細作業 (規格, 品名, 數量, 單位, 單價, 金額, 備註, 訂單單號, 序) "
                                     "VALUES (?, ?, ?, ?, ?, ?, '', ?, ?)"),
                      {nonNull(LeftBytes(m_grid->text(r, 3), 20)), nonNull(m_grid->text(r, kColContent).trimmed()),
                       shortest(m_grid->number(r, kColQuantity)), nonNull(m_grid->text(r, kColUnit).trimmed()),
                       shortest(m_grid->number(r, kColPrice)), shortest(m_grid->number(r, kColAmount)), number, r});
        t.commit();
    } catch (const Refused&) {
        // Rolled back: no order written.
    } catch (const DbError& e) {
        // A duplicate number gets its own message; other database errors show their own text.
        failure = e.isDuplicateKey() ? QStringLiteral("新訂單單號重複!") : e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // A deleted quotation is reported as an error, while a converted one gets only the warning
    // below, after the form takes the stored order number.
    if (refusal == Refusal::Deleted)
        failure = QStringLiteral("此筆報價單已被其他工作站刪除!");
    if (!failure.isNull()) {
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("轉訂單錯誤"));
        return;
    }
    if (refusal == Refusal::Converted) {
        // Converted meanwhile at another workstation: the form shows that order.
        setFieldText(kOrderNo, storedOrder);
        setFieldText(kDeal, QStringLiteral("Y"));
        msgBox(QStringLiteral("此筆報價單已執行過轉單! 故無法再執行!"), MsgButtons::Ok, MsgIcon::Exclamation,
               QStringLiteral("警告"));
        return;
    }
    setFieldText(kOrderNo, number);
    setFieldText(kDeal, QStringLiteral("Y"));
    // Happens only when the proposal was kept and redrawn, e.g. another workstation saved the
    // proposed number first, so the draw gave the next one and the user is told which number was
    // stored.
    if (number != typed)
        msgBox(kOrderNo + QStringLiteral("「") + typed + QStringLiteral("」已被使用, 本筆訂單存為「") + number
                   + QStringLiteral("」!"),
               MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
    msgBox(QStringLiteral("資料轉單完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("轉訂單"));
}

// ---- printing ----

void QuotationForm::printEntry()
{
    DataEntryForm::printEntry();
    // The range boxes take typing only once "列印範圍" is clicked.
    if (chosenRangeOption() != 2)
        for (int i = 0; i < 2; ++i)
            if (QLineEdit* box = rangeBox(i))
                LockField(box);
}

void QuotationForm::printRoster(bool preview)
{
    // An empty number leaves the choice to the print panel's options.
    PrintQuotation(preview, QString());
}

void QuotationForm::PrintQuotation(bool preview, const QString& number)
{
    QuotationSelection selection;
    // An explicit number wins, then the range when option 2 is chosen, else the single number
    // shown in lbl列印單筆.
    if (!number.isEmpty()) {
        selection.from = number;
    } else if (chosenRangeOption() == 2) {
        selection.range = true;
        selection.from = rangeBox(0)->text().trimmed();
        selection.to = rangeBox(1)->text().trimmed();
    } else {
        selection.from = findChild<QLabel*>(QStringLiteral("lbl列印單筆"))->text().trimmed();
    }
    quotations::PrintQuotation(selection, preview, this);
}

void QuotationForm::toolButtonClicked(const QString& key)
{
    // Preview prints the shown quotation directly, without the print panel.
    if (key == u"preview")
        PrintQuotation(true, currentCode().trimmed());
    else
        DataEntryForm::toolButtonClicked(key);
}

} // namespace quotations
