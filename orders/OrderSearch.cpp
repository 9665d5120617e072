// The order form's search panel (eight conditions over the order lines, three criteria boxes) and
// print panel (the delivery notes of one order or a range of numbers, with or without amounts, on
// continuous or ordinary paper).
#include "orders/DeliveryNote.h"
#include "orders/OrderForm.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "lookups/DialogBase.h"
#include "lookups/PartyLookups.h"
#include "platform/Database.h"
#include "platform/ListGrid.h"
#include "platform/Formats.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace platform;

namespace orders {

namespace {

// The columns each condition searches, in the order of the options.
enum Condition { kByNumber, kByCustomerCode, kByCustomerName, kByCustomerRef, kByBillingMonth, kByItem, kByProduct,
                 // The values follow the order of s.criteria in setUpSearchAndPrint. For example,
                 // kByBillingMonth is 4, the entry whose column is empty, so searchSql and
                 // criterionChosen must handle that index themselves rather than use its column.
                 kByQuotation };

} // namespace

// Entry i of criteria is the condition that chosenCriterion() returns as i. Inserting or
// reordering entries without changing Condition shifts every comparison in criterionChosen and
// searchSql.
void OrderForm::setUpSearchAndPrint(core::DataEntrySetup& s)
{
    // The column of each condition is the one box 0 is matched against (searchSql builds the rest).
    s.criteria = {
        {QStringLiteral("訂單單號"), QStringLiteral("訂單單號:"), 9, QStringLiteral("訂單作業.訂單單號"), {}},
        {QStringLiteral("客戶代號"), QStringLiteral("客戶代號:"), 10, QStringLiteral("訂單作業.客戶代號"), {}},
        {QStringLiteral("客戶名稱"), QStringLiteral("客戶簡稱:"), 20, QStringLiteral("客戶資料.客戶簡稱"), {}},
        {QStringLiteral("客戶單號"), QStringLiteral("客戶單號:"), 15, QStringLiteral("訂單作業.客戶單號"), {}},
        {QStringLiteral("請款年月"), QStringLiteral("客戶名稱:"), 20, QString(), {}},
        {QStringLiteral("項　　目"), QStringLiteral("項　　目:"), 20, QStringLiteral("明細作業.規格"), {}},
        {QStringLiteral("品　　名"), QStringLiteral("品　　名:"), 50, QStringLiteral("明細作業.品名"), {}},
        {QStringLiteral("報價單號"), QStringLiteral("報價單號:"), 9, QStringLiteral("訂單作業.報價單號"), {}},
    };
    // Box 0 holds the matched text. Boxes 1 and 2 hold the order-date range, or box 1 alone holds
    // the billing month, as searchSql reads them.
    s.criterionBoxes = 3;
    s.focusGridAfterSearch = true;
    // Counted from 0 in this list, columns 5, 6 and 7 are 數量, 單價 and 金額, the ones
    // finishSearchAndPrint right-aligns. Adding a column before them moves that alignment onto the
    // wrong columns.
    s.resultColumns = {
        {QStringLiteral("訂單作業.訂單單號"), QStringLiteral("訂單單號"), 1000},
        {QStringLiteral("訂單作業.訂單日期"), QStringLiteral("訂單日期"), 900},
        {QStringLiteral("客戶資料.客戶簡稱"), QStringLiteral("客戶"), 1000},
        {QStringLiteral("明細作業.規格"), QStringLiteral("項目"), 1000},
        {QStringLiteral("明細作業.品名"), QStringLiteral("品名"), 2400},
        {QStringLiteral("明細作業.數量"), QStringLiteral("數量"), 800},
        {QStringLiteral("明細作業.單價"), QStringLiteral("單價"), 800},
        {QStringLiteral("明細作業.金額"), QStringLiteral("金額"), 800},
        {QStringLiteral("訂單作業.客戶單號"), QStringLiteral("客戶單號"), 1200},
        {QStringLiteral("訂單作業.請款年月"), QStringLiteral("請款"), 0},
    };
    // chosenReport() in printRoster is the position in this list, so 1 prints the delivery note
    // without amounts.
    s.reports = {QStringLiteral("送貨單"), QStringLiteral("送貨單(不印金額)")};
}

void OrderForm::finishSearchAndPrint()
{
    for (int col : {5, 6, 7})
        resultGrid()->setColAlignment(col, Qt::AlignRight);
    // 列印全部 is never offered.
    if (auto* all = findChild<QRadioButton*>(QStringLiteral("sopt條件設定1")))
        all->hide();
}

// The customer-search button is created on the first call only. Later calls just show or hide it
// for the condition picked.
void OrderForm::criterionChosen(int index)
{
    QLineEdit* from = criterionBox(1);
    if (!m_searchCustomer)
        m_searchCustomer = addCriteriaButton(QStringLiteral("scmd客戶查詢"), QStringLiteral("客戶查詢"),
                                             [this] { pickSearchCustomer(); });
    // The customer's reference and the quotation have no dates.
    showDateCriteria(index != kByCustomerRef && index != kByQuotation);
    m_searchCustomer->setVisible(index == kByCustomerCode || index == kByCustomerName || index == kByBillingMonth);
    // The billing month reuses box 1 for the first five characters of RocToday() and hides box 2.
    // searchSql then binds box 1 against 請款年月 instead of a date range.
    if (index == kByBillingMonth) {
        criterionLabel(2)->setVisible(false);
        criterionBox(2)->setVisible(false);
        criterionLabel(1)->setText(QStringLiteral("請款年月:"));
        limitBox(from, 5);
        from->setText(RocToday().left(5));
    }
}

// This writes back LookupText(0) for the code condition and LookupText(1) for the others. An empty
// LookupText(0) after the dialog leaves box 0 as typed.
void OrderForm::pickSearchCustomer()
{
    LookupSeed = criterionBox(0)->text();
    lookups::showModal<lookups::CustomerLookup>(this);
    if (LookupText(0).trimmed().isEmpty())
        return;
    criterionBox(0)->setText(chosenCriterion() == kByCustomerCode ? LookupText(0) : LookupText(1));
    criterionBox(0)->setFocus();
}

// One row per order line (an order without lines gives one row with empty line columns) of the
// orders whose customer is on file, newest date and number first. Every typed text is bound.
QString OrderForm::searchSql(QVariantList& params) const
{
    // Every result column is selected under its heading as alias, and H訂單單號 is appended after them
    // all.
    QStringList columns;
    for (const core::ResultColumn& r : setup().resultColumns)
        columns << r.expression + QStringLiteral(" AS [") + r.name + u']';
    columns << QStringLiteral("訂單作業.訂單單號 AS [H訂單單號]");
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
                  + QStringLiteral(" FROM (客戶資料 INNER JOIN 訂單作業 ON 客戶資料.客戶代號 = 訂單作業.客戶代號) "
                                   "LEFT JOIN 明細作業 ON 訂單作業.訂單單號 = 明細作業.訂單單號 ");
    const int index = chosenCriterion();
    const QString b0 = criterionBox(0)->text().trimmed();
    const QString b1 = criterionBox(1)->text().trimmed();
    const QString b2 = criterionBox(2)->text().trimmed();
    // Dates are bound through nonNull, the same conversion storedValue elsewhere uses to keep an
    // empty text from becoming Null.
    auto text = [](const QString& t) { return platform::nonNull(t); };
    // Box 0 is tried against both the customer code and the short name, so the first ? and the
    // second ? take the same value. The third ? takes box 1.
    if (index == kByBillingMonth) {
        sql += QStringLiteral("WHERE (訂單作業.客戶代號 LIKE ? OR 客戶資料.客戶簡稱 LIKE ?) AND 訂單作業.請款年月 LIKE ? ");
        params << containing(b0) << containing(b0) << containing(b1);
    } else if (index >= 0 && index < static_cast<int>(setup().criteria.size())) {
        sql += QStringLiteral("WHERE ") + setup().criteria[index].column + QStringLiteral(" LIKE ? ");
        params << containing(b0);
        // Only a non-empty date range narrows the rows here: both bounds are bound even when a box
        // is empty.
        if (index != kByCustomerRef && index != kByQuotation) {
            sql += QStringLiteral("AND 訂單作業.訂單日期 BETWEEN ? AND ? ");
            params << text(b1) << text(b2);
        }
    }
    return sql + QStringLiteral("ORDER BY 訂單作業.訂單日期 DESC, 訂單作業.訂單單號 DESC");
}

// Option 0 (點陣) is kept in m_dotMatrix and option 1 starts checked. Continuous paper therefore
// stays off until 點陣 is picked.
void OrderForm::buildPrintOptions(QWidget* frame, QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("印表機:"), frame);
    caption->setObjectName(QStringLiteral("Label3"));
    row->addWidget(caption);
    auto* group = new QButtonGroup(frame);
    const QStringList printers = {QStringLiteral("點陣"), QStringLiteral("噴墨、雷射")};
    for (int i = 0; i < printers.size(); ++i) {
        auto* o = new QRadioButton(printers[i], frame);
        o->setObjectName(QStringLiteral("sopt印表機%1").arg(i));
        group->addButton(o, i);
        row->addWidget(o);
        if (i == 0)
            m_dotMatrix = o;
        else
            o->setChecked(true);
    }
    row->addStretch(1);
    layout->addLayout(row);
}

// Range option 0 means a single order, whose number comes from lbl列印單筆 when that label exists.
// Both range boxes are read and passed on in every case.
void OrderForm::printRoster(bool preview)
{
    DeliveryNoteChoice choice;
    choice.single = chosenRangeOption() == 0;
    if (auto* single = findChild<QLabel*>(QStringLiteral("lbl列印單筆")))
        choice.number = single->text().trimmed();
    choice.from = rangeBox(0)->text().trimmed();
    choice.to = rangeBox(1)->text().trimmed();
    choice.withoutAmounts = chosenReport() == 1;
    choice.continuousPaper = m_dotMatrix->isChecked();
    PrintDeliveryNotes(choice, preview, this);
}

} // namespace orders
