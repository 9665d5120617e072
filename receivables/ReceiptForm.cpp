/*
 * Configures the customer receipt write-off form and supplies its receipt-specific pieces.
 * receiptSetup fills one WriteOffSetup with the entry fields, the search and print panels, the
 * open-order grid and the column names that the generic write-off form reads. ReceiptForm passes
 * that setup to WriteOffForm and then adjusts the panels it built. The setup hands settleOrders in
 * as settle, with one ItemChange per order line giving the amount written off before and after,
 * and hands resetReceivedAmounts in as whenNoDocument. searchSql and criterionChosen index the
 * criteria in the order of the criteria list: number, customer code, customer name, billing month,
 * cheque number.
 */
#include "receivables/ReceiptForm.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "lookups/Fetch.h"
#include "lookups/PartyFields.h"
#include "lookups/PartyLookups.h"
#include "platform/Formats.h"
#include "receivables/ReceiptReports.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

using namespace platform;
using core::EntryField;

namespace receivables {

namespace {

const QString kTable = QStringLiteral("收款銷帳資料");
const QString kNo = QStringLiteral("銷帳單號");
const QString kCustomer = QStringLiteral("客戶代號");
const QString kDate = QStringLiteral("日期");
const QString kMonth = QStringLiteral("請款年月");

} // namespace

// Each order's total and received amount are read fresh on the caller's connection. A limit error
// throws out of the loop, so the orders after it are not visited.
void settleOrders(Connection& c, const std::vector<ItemChange>& changes)
{
    for (const ItemChange& ch : changes) {
        const Rows order = c.select(QStringLiteral("SELECT 總計, 已收金額 FROM 訂單作業 WHERE 訂單單號 = ?"), {ch.item});
        if (order.isEmpty())
            continue;
        const Decimal total = Val(order.text(0, 0));
        const Decimal received = Val(order.text(1, 0));
        // Unchanged lines skip the limit check. With after equal to before, now equals received
        // below, so the order is not rewritten.
        if (ch.after != ch.before) {
            // What this receipt may write off: what is open plus what it had written off itself.
            const Decimal limit = total - received + ch.before;
            // Example: total 1000, received 600 and before 200 give limit 600, so after may be 0
            // to 600. A negative limit flips the range: a total of -500 with nothing received
            // allows -500 through 0.
            const bool within = limit.isNegative() ? (ch.after >= limit && ch.after <= Decimal())
                                                   : (!ch.after.isNegative() && ch.after <= limit);
            if (!within)
                throw DbError(QStringLiteral("訂單單號「%1」的沖帳金額 %2 超過未收金額 %3, 資料未儲存!")
                                  .arg(ch.item, ch.after.normalized().toString(), limit.normalized().toString()));
        }
        // Removes this receipt's old share and adds the new one. With received 600, before 200 and
        // after 600, now is 1000, and with total 1000 the flag below becomes "1".
        const Decimal now = received - ch.before + ch.after;
        // Skips the write when the received amount would not change.
        if (now == received)
            continue;
        // The paid flag is recomputed on every write, so lowering the received amount below the
        // total sets it back to "0".
        c.execute(QStringLiteral("UPDATE 訂單作業 SET 已收金額 = ?, 已收款 = ? WHERE 訂單單號 = ?"),
                  {storedNumber(now), total <= now ? QStringLiteral("1") : QStringLiteral("0"), ch.item});
    }
}

void resetReceivedAmounts(Connection& c)
{
    c.execute(QStringLiteral("UPDATE 訂單作業 SET 已收金額 = 0 WHERE NOT EXISTS (SELECT 1 FROM 收款銷帳資料)"));
}

WriteOffSetup receiptSetup()
{
    WriteOffSetup w;
    core::DataEntrySetup& s = w.frame;
    s.formName = QStringLiteral("frm收款銷帳作業");
    s.caption = QStringLiteral("收款銷帳作業");
    s.columnsPerRow = 3;
    s.table = kTable;
    s.keyColumn = kNo;
    s.keyCaption = kNo;
    // The customer code is upper-cased and capped at 10 bytes, and 客戶簡稱 is shown beside it. Its
    // button opens the receivable customer lookup modally over the form.
    EntryField customer = EntryField::party(kCustomer, QStringLiteral("客戶名稱:"), QStringLiteral("客戶簡稱"), &FetchCustomer,
                                            [](QWidget* form) { lookups::showModal<lookups::ReceivableCustomerLookup>(form); });
    customer.lookupListsAll = true;
    customer.upperCase = true;
    customer.maxBytes = 10;
    customer.button = QStringLiteral("scmd客戶代號");
    // Fields are laid out three per row in this order. The two slotAfter fields leave the places
    // that totalAfter (現金) and unappliedAfter (備註) name for the 合計 and 收款未銷 labels.
    s.fields = {
        EntryField::text(kNo, QStringLiteral("銷帳單號:"), 10).upper(),
        customer,
        EntryField::date(kDate, QStringLiteral("日        期:")),
        EntryField::text(QStringLiteral("支票金額"), QStringLiteral("支票金額:"), 10).digits(),
        EntryField::text(QStringLiteral("支票號碼"), QStringLiteral("支票號碼:"), 14).upper(),
        EntryField::date(QStringLiteral("到期日"), QStringLiteral("到  期  日:")),
        EntryField::text(QStringLiteral("入帳銀行"), QStringLiteral("入帳銀行:"), 20),
        EntryField::text(QStringLiteral("現金"), QStringLiteral("現        金:"), 10).digits().slotAfter(), // 合計
        EntryField::text(kMonth, QStringLiteral("請款年月:"), 5).digits(),
        EntryField::text(QStringLiteral("備註"), QStringLiteral("備        註:"), 250).slotAfter(), // 收款未銷
    };
    s.focusAfterShow = kDate;

    // The search panel: five conditions, the criterion in box 0, dates or a month in boxes 2 and 3.
    s.criteria = {{kNo, QStringLiteral("銷帳單號:"), 10, kNo, {}},
                  {kCustomer, QStringLiteral("客戶代號:"), 10, kCustomer, {}},
                  {QStringLiteral("客戶簡稱"), QStringLiteral("客戶簡稱:"), 20, QStringLiteral("客戶簡稱"), {}},
                  {kMonth, QStringLiteral("客戶簡稱:"), 20, kMonth, {}},
                  {QStringLiteral("支票號碼"), QStringLiteral("支票號碼:"), 10, QStringLiteral("支票號碼"), {}}};
    // The four boxes, 0 to 3, are addressed by index in the constructor, criterionChosen and
    // searchSql.
    s.criterionBoxes = 4;
    s.criterionUpperCase = false;
    // The first entries of these columns are the aliases produced by searchSql's SELECT (客戶, 請款月,
    // 匯), so a rename on one side needs the other.
    s.resultColumns = {{kNo, kNo, 1400},
                       {QStringLiteral("客戶簡稱"), QStringLiteral("客戶"), 1200},
                       {kMonth, QStringLiteral("請款月"), 900},
                       {QStringLiteral("支票號碼"), QStringLiteral("支票號碼"), 1800},
                       {QStringLiteral("到期日"), QStringLiteral("到期日"), 1000},
                       {QStringLiteral("支票金額"), QStringLiteral("支票金額"), 1100},
                       {QStringLiteral("現金"), QStringLiteral("現金"), 1100},
                       {QStringLiteral("匯款"), QStringLiteral("匯"), 350},
                       {QStringLiteral("合計"), QStringLiteral("合計"), 1100}};
    s.sortOptions = {{QStringLiteral("日　　期"), QString()}, {kCustomer, QString()}, {kNo, QString()}};

    // The print panel: the report, the customer text and the receipt dates.
    s.reports = {QStringLiteral("收款明細表"), QStringLiteral("收款未銷明細")};
    s.rangeAlwaysUsed = true;
    core::PrintRangeBox party = lookups::partyRangeBox(QStringLiteral("客戶名稱:"), 20, &PrintRangeFrom, false,
                                                       QStringLiteral("scmd客戶"), QStringLiteral("客戶視窗"));
    party.initial = [] { return QString(); };
    core::PrintRangeBox from = core::PrintRangeBox::date(QStringLiteral("收款日期:"), &PrintDateFrom, false);
    // Gives the first of the current month: a today of 1130315 yields 1130301.
    from.initial = [] { return RocToday().left(5) + QStringLiteral("01"); };
    core::PrintRangeBox to = core::PrintRangeBox::date(QStringLiteral("～"), &PrintDateTo, true);
    to.initial = [] { return RocMonthEnd(); };
    to.sameRow = true;
    s.rangeBoxes = {party, from, to};

    // Lines are stored in 收款銷帳明細 and tied to their receipt by 銷帳單號 through keyOfLinesColumn.
    w.linesTable = QStringLiteral("收款銷帳明細");
    w.numbering = core::NumberPrefix::RocDay;
    w.serialDigits = 3;
    w.partyColumn = kCustomer;
    w.partyButtonCaption = QStringLiteral("客戶視窗");
    w.partyTable = QStringLiteral("客戶資料");
    w.partyNameColumn = QStringLiteral("客戶簡稱");
    w.dateColumn = kDate;
    w.checkedDates = {QStringLiteral("到期日")};
    w.requiredMessage = QStringLiteral("「客戶」、「日期」欄位不可為空白!");
    w.moneyColumns = {QStringLiteral("支票金額"), QStringLiteral("現金")};
    w.flagColumn = QStringLiteral("匯款");
    w.flagCaption = QStringLiteral("匯款");
    w.totalColumn = QStringLiteral("合計");
    w.unappliedColumn = QStringLiteral("收款未銷");
    w.openTotalColumn = QStringLiteral("未收總計");
    w.totalAfter = QStringLiteral("現金");
    w.unappliedAfter = QStringLiteral("備註");
    w.totalLabel = QStringLiteral("lbl合計");
    w.unappliedLabel = QStringLiteral("lbl收款未銷");
    w.openTotalLabel = QStringLiteral("lbl總未收款");
    w.totalCaption = QStringLiteral("合        計:");
    w.unappliedCaption = QStringLiteral("收款未銷:");
    w.openTotalCaption = QStringLiteral("總未收款:");
    w.filterColumns = {kMonth};
    w.filterPadWidth = 5;
    w.loadButton = QStringLiteral("scmd確定請款年月");
    w.loadCaption = QStringLiteral("確定");
    // Builds the query behind the load button. It lists only the entered customer's orders with a
    // nonzero open amount, and narrows to the entered billing month only when one is given. Params
    // are appended in placeholder order.
    w.openItemsSql = [](const WriteOffForm& form, QVariantList& params) {
        const QString customer = form.fieldText(kCustomer).trimmed();
        const QString month = form.fieldText(kMonth).trimmed();
        QString sql = QStringLiteral("SELECT 請款年月, 訂單單號, 應收金額, 已收金額, 未收金額 FROM 訂單未銷明細 "
                                     "WHERE 客戶代號 = ? AND 未收金額 <> 0 ");
        params << customer;
        if (!month.isEmpty()) {
            sql += QStringLiteral("AND 請款年月 = ? ");
            params << month;
        }
        return sql + QStringLiteral("ORDER BY 請款年月, 訂單單號");
    };
    w.loadErrorTitle = QStringLiteral("依客戶與請款年月取得未銷帳明細資料錯誤");
    w.batchButton = QStringLiteral("scmd整批銷帳");
    w.batchCaption = QStringLiteral("整批銷帳");
    w.bankColumn = QStringLiteral("入帳銀行");
    w.bankButton = QStringLiteral("scmd入帳銀行");
    w.bankCaption = QStringLiteral("銀行視窗");
    const auto R = Qt::AlignRight;
    // The five columns flagged true hold the stored mark, the stored amounts, the sequence and the
    // receipt number. storedMarkColumn, storedAmountColumn, storedAllowanceColumn, seqColumn and
    // keyOfLinesColumn below must match these headings exactly.
    w.columns = {{kMonth, QStringLiteral("年月"), 11.0, {}, Qt::AlignCenter, false},
                 {QStringLiteral("訂單單號"), {}, 13.4, {}, Qt::AlignCenter, false},
                 {QStringLiteral("應收金額"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("已收金額"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("未收金額"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("本次沖帳"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("折讓金額"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("原資料"), {}, 12.0, {}, Qt::AlignCenter, true},
                 {QStringLiteral("原本次沖帳"), {}, 12.0, QStringLiteral("0"), R, true},
                 {QStringLiteral("原折讓金額"), {}, 12.0, QStringLiteral("0"), R, true},
                 {QStringLiteral("序"), {}, 6.0, {}, Qt::AlignCenter, true},
                 {kNo, {}, 12.0, {}, Qt::AlignCenter, true}};
    w.itemColumn = QStringLiteral("訂單單號");
    w.openColumn = QStringLiteral("未收金額");
    w.amountColumn = QStringLiteral("本次沖帳");
    w.allowanceColumn = QStringLiteral("折讓金額");
    w.storedMarkColumn = QStringLiteral("原資料");
    w.storedAmountColumn = QStringLiteral("原本次沖帳");
    w.storedAllowanceColumn = QStringLiteral("原折讓金額");
    w.seqColumn = QStringLiteral("序");
    w.keyOfLinesColumn = kNo;
    w.settle = &settleOrders;
    w.overAppliedMessage = QStringLiteral("本次沖帳合計 %1 超過收款合計 %2, 資料未儲存!");
    w.whenNoDocument = &resetReceivedAmounts;
    // Print options start from their defaults; only the error title and icon are changed.
    w.printOptions = core::DocumentPrintOptions();
    w.printOptions.errorTitle = QStringLiteral("錯誤印表");
    w.printOptions.errorIcon = MsgIcon::Information;
    return w;
}

// Works on widgets that WriteOffForm has already built from receiptSetup, so it depends on the
// base constructor having run.
ReceiptForm::ReceiptForm() : WriteOffForm(receiptSetup())
{
    // Box 1 is never used; boxes 2 and 3 take digits.
    criterionBox(1)->hide();
    criterionLabel(1)->hide();
    // Boxes 2 and 3 take digits only, since they hold dates or a billing month.
    for (int i = 2; i <= 3; ++i)
        SetDigitFilter(criterionBox(i), 1);
    // The print panel reads its customer and dates only: no single, all or range choice.
    for (QRadioButton* o : printPanel()->findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^sopt條件設定"))))
        o->hide();
    if (auto* single = printPanel()->findChild<QLabel*>(QStringLiteral("lbl列印單筆")))
        single->hide();
    // Indexes follow the rangeBoxes order: customer, start date, end date.
    rangeBox(0)->setObjectName(QStringLiteral("txt客戶"));
    rangeBox(1)->setObjectName(QStringLiteral("txt收款日期_起"));
    rangeBox(2)->setObjectName(QStringLiteral("txt收款日期_末"));
}

// Every call first resets boxes 2 and 3 to the date layout, then switches to the month layout or
// hides boxes. Indexes 0 to 2 show both dates, 3 shows only box 2 as the billing month, and 4
// hides both.
void ReceiptForm::criterionChosen(int index)
{
    // Nothing is adjusted while box 3 does not exist.
    if (!criterionBox(3))
        return;
    criterionBox(1)->hide();
    criterionLabel(1)->hide();
    criterionLabel(2)->setText(QStringLiteral("起始日期:"));
    limitBox(criterionBox(2), 7);
    // Rounds back to the first of a month: 60 days before 1130315 falls in 11301, giving 1130101.
    criterionBox(2)->setText(RocDaysAgo60().left(5) + QStringLiteral("01"));
    criterionLabel(3)->setText(QStringLiteral("結束日期:"));
    limitBox(criterionBox(3), 7);
    criterionBox(3)->setText(RocMonthEnd());
    const bool dates = index <= 2;
    const bool month = index == 3;
    if (month) {
        criterionLabel(2)->setText(QStringLiteral("請款年月:"));
        // limitBox caps the length at 7 characters for a date and 5 for year and month.
        limitBox(criterionBox(2), 5);
        criterionBox(2)->setText(RocToday().left(5));
    }
    criterionLabel(2)->setVisible(dates || month);
    criterionBox(2)->setVisible(dates || month);
    criterionLabel(3)->setVisible(dates);
    criterionBox(3)->setVisible(dates);
}

// Parameters are appended in the order of the placeholders for the chosen criterion. Any other
// criterion adds no WHERE clause and lists every receipt that has a customer row.
QString ReceiptForm::searchSql(QVariantList& params) const
{
    const QString t0 = containing(criterionText());
    const QString t2 = criterionBox(2)->text().trimmed();
    const QString t3 = criterionBox(3)->text().trimmed();
    QString where;
    switch (chosenCriterion()) {
    case 0:
    case 1:
    // Criteria 0 to 2 match one column against box 0 and the dates against boxes 2 and 3. A null
    // date compares as '' and so falls outside a non-empty range.
    case 2:
        where = QStringLiteral("WHERE IFNULL(%1, '') LIKE ? AND IFNULL(h.日期, '') BETWEEN ? AND ? ")
                    .arg(chosenCriterion() == 0   ? QStringLiteral("h.銷帳單號")
                         : chosenCriterion() == 1 ? QStringLiteral("h.客戶代號")
                                                  : QStringLiteral("p.客戶簡稱"));
        params << t0 << t2 << t3;
        break;
    // The month criterion matches box 0 against either the customer code or the short name. Box 2
    // goes through containing the same way box 0 does, so part of a month also matches.
    case 3:
        where = QStringLiteral("WHERE (IFNULL(h.客戶代號, '') LIKE ? OR IFNULL(p.客戶簡稱, '') LIKE ?) "
                               "AND IFNULL(h.請款年月, '') LIKE ? ");
        params << t0 << t0 << containing(t2);
        break;
    // The cheque search has no date limit.
    case 4:
        where = QStringLiteral("WHERE IFNULL(h.支票號碼, '') LIKE ? ");
        params << t0;
        break;
    default:
        break;
    }
    // Sort option 1 is the customer entry of sortOptions. Options 0 and 2 both order by date and
    // then number, newest first.
    const QString order = chosenSort() == 1 ? QStringLiteral("ORDER BY h.客戶代號, h.日期 DESC, h.銷帳單號 DESC")
                                            : QStringLiteral("ORDER BY h.日期 DESC, h.銷帳單號 DESC");
    // The INNER JOIN drops receipts whose customer code has no 客戶資料 row.
    return QStringLiteral("SELECT h.銷帳單號, p.客戶簡稱 AS 客戶, h.請款年月 AS 請款月, h.支票號碼, h.到期日, h.支票金額, "
                          "h.現金, CASE WHEN h.匯款 = '1' THEN 'V' ELSE '' END AS 匯, h.合計, h.銷帳單號 AS H銷帳單號 "
                          "FROM 收款銷帳資料 h INNER JOIN 客戶資料 p ON h.客戶代號 = p.客戶代號 ")
           + where + order;
}

// The index follows s.reports: 0 is 收款明細表, and any other index gives the unapplied list.
std::unique_ptr<Report> ReceiptForm::makeReport(int report)
{
    if (report == 0)
        return std::make_unique<ReceiptListReport>();
    return std::make_unique<UnappliedReceiptReport>();
}

} // namespace receivables
