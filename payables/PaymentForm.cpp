/*
 * Sets up and runs the entry form for vendor payments and for the open payables each payment
 * writes off. payableSetup fills one WriteOffSetup, and the generic write-off form is built from
 * it: the header fields, the search and print panels, the grid of open items loaded by vendor and
 * payment dates, and checkPayables as the check on applied amounts. PaymentForm then adjusts the
 * built widgets and supplies the search statement, the print panel's behaviour and the report
 * objects. The print side passes its choices on through the shared FilterKind, PrintRangeFrom/To
 * and PrintDateFrom/To values. readPrintCriteria sets these before makeReport builds the chosen
 * report.
 */
#include "payables/PaymentForm.h"

#include "core/General.h"
#include "core/Printing.h"
#include "core/SharedState.h"
#include "lookups/Fetch.h"
#include "lookups/PartyLookups.h"
#include "payables/PaymentReports.h"
#include "platform/Formats.h"
#include "platform/Forms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace platform;
using core::EntryField;
using receivables::ItemChange;
using receivables::WriteOffColumn;
using receivables::WriteOffSetup;

namespace payables {

namespace {

const QString kTable = QStringLiteral("付款銷帳作業");
const QString kNo = QStringLiteral("付款單號");
const QString kVendor = QStringLiteral("廠商代號");
const QString kDate = QStringLiteral("日期");
const QString kFrom = QStringLiteral("付款年月");
const QString kTo = QStringLiteral("付款年月1");
// Ten 'z' characters, the width of the number and vendor boxes. This is put as the upper end of a
// text range whose end is left empty or open.
const QString kAllZ = QString(10, u'z');

// The print panel's boxes: the number or date range, the vendor range, the payment dates.
enum Box { NumberFrom, NumberTo, VendorFrom, VendorTo, DateFrom, DateTo };
// The six print choices, in the order of s.reports. A choice therefore equals chosenReport() and
// the N of its option sopt選擇報表N, which reportChosen, readPrintCriteria and makeReport all rely on.
enum Choice { ByNumber, ByDate, ByVendor, Acknowledgement, Cheque, Remittance };

} // namespace

// Checks each changed write-off line against the open amount left on its source document, found by
// kind, number and vendor. Unchanged lines, and documents with no row in 採購未付明細, are passed over.
// The first line out of bounds throws DbError, which carries the kind, number, amount and limit
// into its message.
void checkPayables(Connection& c, const std::vector<ItemChange>& changes)
{
    for (const ItemChange& ch : changes) {
        if (ch.after == ch.before)
            continue;
        const Rows open = c.select(QStringLiteral("SELECT 未付金額 FROM 採購未付明細 WHERE 來源 = ? AND 單號 = ? AND 廠商代號 = ?"),
                                   {ch.kind, ch.item, ch.party});
        if (open.isEmpty())
            continue;
        // What this payment may pay: what is open now that its lines are written, plus its own.
        const Decimal limit = Val(open.text(0, 0)) + ch.after;
        // For a positive limit the line must lie between zero and the limit: open 200 with 300
        // applied gives a limit of 500, so 300 passes. Open -50 with 100 applied gives 50, and 100
        // fails. For a negative limit the line must lie between the limit and zero: open -30 with
        // -20 applied gives -50, and -20 passes.
        const bool within = limit.isNegative() ? (ch.after >= limit && ch.after <= Decimal())
                                               : (!ch.after.isNegative() && ch.after <= limit);
        if (!within)
            throw DbError(QStringLiteral("%1單號「%2」的沖帳金額 %3 超過未付金額 %4, 資料未儲存!")
                              .arg(ch.kind, ch.item, ch.after.normalized().toString(), limit.normalized().toString()));
    }
}

// Fills every setting of the generic write-off form for payments in one value: the header fields,
// the search and print panels, the grid columns, the query for open items and the save check.
WriteOffSetup payableSetup()
{
    WriteOffSetup w;
    core::DataEntrySetup& s = w.frame;
    s.formName = QStringLiteral("frm付款銷帳作業");
    s.caption = QStringLiteral("付款銷帳作業");
    s.columnsPerRow = 3;
    s.table = kTable;
    s.keyColumn = kNo;
    s.keyCaption = kNo;
    // The vendor field fills its short name through FetchVendor and opens PayableVendorLookup
    // modally from its button. It takes at most 10 bytes, upper-cased.
    EntryField vendor = EntryField::party(kVendor, QStringLiteral("廠商名稱:"), QStringLiteral("廠商簡稱"), &FetchVendor,
                                          [](QWidget* form) { lookups::showModal<lookups::PayableVendorLookup>(form); });
    vendor.lookupListsAll = true;
    vendor.upperCase = true;
    vendor.maxBytes = 10;
    vendor.button = QStringLiteral("scmd廠商代號");
    s.fields = {
        EntryField::text(kNo, QStringLiteral("付款單號:"), 10).upper(),
        vendor,
        EntryField::date(kDate, QStringLiteral("日        期:")),
        EntryField::text(QStringLiteral("支票金額"), QStringLiteral("支票金額:"), 10),
        EntryField::text(QStringLiteral("支票號碼"), QStringLiteral("支票號碼:"), 20).upper(),
        EntryField::date(QStringLiteral("到期日"), QStringLiteral("到  期  日:")),
        EntryField::text(QStringLiteral("付款銀行"), QStringLiteral("付款銀行:"), 20),
        EntryField::text(QStringLiteral("匯款"), QStringLiteral("匯        款:"), 10),
        EntryField::text(QStringLiteral("匯費扣款"), QStringLiteral("匯費扣款:"), 10),
        EntryField::text(QStringLiteral("現金"), QStringLiteral("現        金:"), 10),
        EntryField::date(kFrom, QStringLiteral("付款日期:")).dateError(QStringLiteral("「付款日期」日期輸入錯誤!")),
        EntryField::date(kTo, QStringLiteral("～")).dateError(QStringLiteral("「付款日期」日期輸入錯誤!")),
        EntryField::text(QStringLiteral("支付用途"), QStringLiteral("支付用途:"), 20),
        EntryField::text(QStringLiteral("備註"), QStringLiteral("備        註:"), 50),
    };
    s.focusAfterShow = kDate;

    // The search panel: five conditions, the criterion in box 0, the dates in boxes 2 and 3.
    s.criteria = {{kNo, QStringLiteral("付款單號:"), 10, kNo, {}},
                  {kVendor, QStringLiteral("廠商代號:"), 10, kVendor, {}},
                  {QStringLiteral("廠商簡稱"), QStringLiteral("廠商簡稱:"), 20, QStringLiteral("廠商簡稱"), {}},
                  {QStringLiteral("支票號碼"), QStringLiteral("支票號碼:"), 20, QStringLiteral("支票號碼"), {}},
                  {QStringLiteral("到期日"), QStringLiteral("到  期  日:"), 7, QStringLiteral("到期日"), {}}};
    // Four criterion boxes: box 0 holds the criterion, box 1 is hidden by the constructor, and
    // boxes 2 and 3 hold the dates that criterionChosen fills.
    s.criterionBoxes = 4;
    s.resultColumns = {{kNo, kNo, 1400},
                       {kDate, kDate, 1100},
                       {QStringLiteral("廠商簡稱"), QStringLiteral("廠商"), 1400},
                       {kFrom, kFrom, 0},
                       {QStringLiteral("支票號碼"), QStringLiteral("支票號碼"), 1600},
                       {QStringLiteral("支票金額"), QStringLiteral("支票金額"), 1100},
                       {QStringLiteral("匯款"), QStringLiteral("匯款"), 1100},
                       {QStringLiteral("現金"), QStringLiteral("現金"), 1100},
                       {QStringLiteral("合計"), QStringLiteral("合計"), 1100}};

    // The print panel: six reports; the number (or date) range, the vendor range and the dates.
    s.reports = {QStringLiteral("單號"),           QStringLiteral("日期"), QStringLiteral("廠商"),
                 QStringLiteral("應付帳款簽回條"), QStringLiteral("支票"), QStringLiteral("應付帳款通知單")};
    // The first row holds the three lists by number, date and vendor; the second holds the three
    // per-payment documents.
    s.reportRows = {{ByNumber, ByDate, ByVendor}, {Cheque, Acknowledgement, Remittance}};
    s.startingRangeOption = 0; // the shown payment
    // The number (or date) range follows 列印範圍 without a caption of its own.
    core::PrintRangeBox numberFrom(QString(), 10);
    core::PrintRangeBox numberTo(QStringLiteral("～"), 10);
    numberTo.sameRow = true;
    core::PrintRangeBox vendorFrom(QStringLiteral("廠　　商:"), 10);
    // The vendor boxes are tied to PrintRange2From/To through feeds. readPrintCriteria separately
    // copies the same boxes into PrintRangeFrom/To.
    vendorFrom.feeds = &PrintRange2From;
    core::PrintRangeBox vendorTo(QStringLiteral("～"), 10);
    vendorTo.feeds = &PrintRange2To;
    vendorTo.sameRow = true;
    // The payment-date boxes are tied to PrintDateFrom/To and take up to eight characters.
    core::PrintRangeBox dateFrom = core::PrintRangeBox::date(QStringLiteral("付款日期:"), &PrintDateFrom, false);
    dateFrom.maxLength = 8;
    core::PrintRangeBox dateTo = core::PrintRangeBox::date(QStringLiteral("～"), &PrintDateTo, false);
    dateTo.maxLength = 8;
    dateTo.sameRow = true;
    s.rangeBoxes = {numberFrom, numberTo, vendorFrom, vendorTo, dateFrom, dateTo};

    w.linesTable = QStringLiteral("付款銷帳明細");
    w.numbering = core::NumberPrefix::GregorianMonth;
    w.serialDigits = 4;
    w.partyColumn = kVendor;
    w.partyButtonCaption = QStringLiteral("廠商視窗");
    w.partyTable = QStringLiteral("廠商資料");
    w.partyNameColumn = QStringLiteral("廠商簡稱");
    w.dateColumn = kDate;
    w.checkedDates = {QStringLiteral("到期日"), kFrom, kTo};
    w.requiredMessage = QStringLiteral("「廠商」、「日期」欄位不可為空白!");
    w.moneyColumns = {QStringLiteral("支票金額"), QStringLiteral("匯款"), QStringLiteral("匯費扣款"), QStringLiteral("現金")};
    w.totalColumn = QStringLiteral("合計");
    w.unappliedColumn = QStringLiteral("付款未銷");
    w.openTotalColumn = QStringLiteral("未付總計");
    w.totalLabel = QStringLiteral("lbl合計");
    w.unappliedLabel = QStringLiteral("lbl付款未銷");
    w.openTotalLabel = QStringLiteral("lbl總未付款");
    w.totalCaption = QStringLiteral("合        計:");
    w.unappliedCaption = QStringLiteral("付款未銷:");
    w.openTotalCaption = QStringLiteral("總未付款:");
    w.filterColumns = {kFrom, kTo};
    w.filterPadWidth = 0;
    w.loadButton = QStringLiteral("scmd確定付款年月");
    w.loadCaption = QStringLiteral("確定");
    // Builds the query that loads a vendor's open items for the 確定 button. An empty upper date
    // becomes 9999999, above any seven-digit date, so the range stays open at the top. Only items
    // with a positive 未付金額 are listed, by date, then source descending, then number.
    w.openItemsSql = [](const receivables::WriteOffForm& form, QVariantList& params) {
        const QString to = form.fieldText(kTo).trimmed();
        params << form.fieldText(kFrom).trimmed() << (to.isEmpty() ? QStringLiteral("9999999") : to)
               << form.fieldText(kVendor).trimmed();
        // The chosen dates are also left in PrintDateFrom/To as a side effect of loading.
        PrintDateFrom = params[0].toString();
        PrintDateTo = params[1].toString();
        return QStringLiteral("SELECT 付款日期, 來源, 單號, 應付金額, 已付金額, 未付金額 FROM [採購未付明細] "
                              "WHERE 付款日期 BETWEEN ? AND ? AND 廠商代號 = ? AND 未付金額 > 0 "
                              "ORDER BY 付款日期, 來源 DESC, 單號");
    };
    w.noOpenItemsMessage = QStringLiteral("查無符合資料！");
    w.loadErrorTitle = QStringLiteral("依廠商與付款年月取得未銷帳明細資料錯誤");
    w.batchButton = QStringLiteral("scmd整批銷帳");
    w.batchCaption = QStringLiteral("銷帳");
    w.bankColumn = QStringLiteral("付款銀行");
    w.bankButton = QStringLiteral("scmd付款銀行");
    w.bankCaption = QStringLiteral("銀行視窗");
    w.deleteLineButton = QStringLiteral("scmd刪除");
    w.deleteLineCaption = QStringLiteral("明細刪除");
    w.helpButton = QStringLiteral("scmd輔助");
    w.helpCaption = QStringLiteral("輔助(F9)");
    const auto R = Qt::AlignRight;
    // The grid's document number sits in the column named 幣別, captioned 單號. itemColumn below
    // points at that column.
    w.columns = {{kFrom, QStringLiteral("付款日期"), 11.0, {}, Qt::AlignCenter, false},
                 {QStringLiteral("來源"), {}, 8.0, {}, Qt::AlignCenter, false},
                 {QStringLiteral("幣別"), QStringLiteral("單號"), 13.4, {}, Qt::AlignCenter, false},
                 {QStringLiteral("應付金額"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("已付金額"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("未付金額"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("本次沖帳"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("折讓金額"), {}, 12.5, QStringLiteral("0"), R, false},
                 {QStringLiteral("原資料"), {}, 12.0, {}, Qt::AlignCenter, true},
                 {QStringLiteral("原本次沖帳"), {}, 12.0, QStringLiteral("0"), R, true},
                 {QStringLiteral("原折讓金額"), {}, 12.0, QStringLiteral("0"), R, true},
                 {QStringLiteral("序"), {}, 6.0, {}, Qt::AlignCenter, true},
                 {kNo, {}, 12.0, {}, Qt::AlignCenter, true}};
    w.itemColumn = QStringLiteral("幣別");
    w.itemKindColumn = QStringLiteral("來源");
    w.openColumn = QStringLiteral("未付金額");
    w.amountColumn = QStringLiteral("本次沖帳");
    w.allowanceColumn = QStringLiteral("折讓金額");
    w.allowancesOnTotalChange = false; // 付款未銷 shows what the save stores
    w.storedMarkColumn = QStringLiteral("原資料");
    w.storedAmountColumn = QStringLiteral("原本次沖帳");
    w.storedAllowanceColumn = QStringLiteral("原折讓金額");
    w.seqColumn = QStringLiteral("序");
    w.keyOfLinesColumn = kNo;
    // checkPayables is the check run on the amounts applied by a save.
    w.settle = &checkPayables;
    w.overAppliedMessage = QStringLiteral("本次沖帳合計 %1 超過付款合計 %2, 資料未儲存!");
    w.printOptions = core::DocumentPrintOptions();
    w.printOptions.errorTitle = QStringLiteral("錯誤印表");
    w.printOptions.errorIcon = MsgIcon::Information;
    return w;
}

PaymentForm::PaymentForm() : WriteOffForm(payableSetup())
{
    // The amounts take digits and a point.
    for (const QString& money : writeOff().moneyColumns)
        if (auto* box = qobject_cast<QLineEdit*>(field(money))) {
            SetDigitFilter(box, 3);
            box->setAlignment(Qt::AlignRight);
        }
    // Search: box 1 is never used; boxes 2 and 3 take digits.
    criterionBox(1)->hide();
    criterionLabel(1)->hide();
    for (int i = 2; i <= 3; ++i)
        SetDigitFilter(criterionBox(i), 1);

    // Print: no "all" option; the panel's boxes by their names; the vendors' short names.
    if (auto* all = printPanel()->findChild<QRadioButton*>(QStringLiteral("sopt條件設定1")))
        all->hide();
    rangeBox(VendorFrom)->setObjectName(QStringLiteral("txt列印廠商代號0"));
    rangeBox(VendorTo)->setObjectName(QStringLiteral("txt列印廠商代號1"));
    rangeBox(DateFrom)->setObjectName(QStringLiteral("txt付款日期_起"));
    rangeBox(DateTo)->setObjectName(QStringLiteral("txt付款日期_末"));
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = rangeBox(VendorFrom + i);
        auto* name = new QLabel(box->parentWidget());
        name->setObjectName(QStringLiteral("lbl列印廠商簡稱%1").arg(i));
        name->setMinimumWidth(100);
        name->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_vendorNames[i] = name;
        // Editing a vendor code clears its name, so a shown name always belongs to the code last
        // resolved. resolvePrintVendor relies on this when it decides whether to empty the box.
        connect(box, &QLineEdit::textEdited, name, [name] { name->clear(); });
        // Each name right after its box.
        for (QHBoxLayout* line : box->parentWidget()->findChildren<QHBoxLayout*>()) {
            const int at = line->indexOf(box);
            if (at >= 0) {
                line->insertWidget(at + 1, name);
                break;
            }
        }
    }
    for (int i = 0; i < 6; ++i)
        if (auto* option = printPanel()->findChild<QRadioButton*>(QStringLiteral("sopt選擇報表%1").arg(i)))
            connect(option, &QRadioButton::clicked, this, [this, i] { reportChosen(i); });
    // The panel starts in the number layout, as printEntry does later.
    reportChosen(ByNumber);
}

// ---- search ----

void PaymentForm::criterionChosen(int index)
{
    // Returns early while the criterion boxes are not yet all built.
    if (!criterionBox(3))
        return;
    criterionBox(1)->hide();
    criterionLabel(1)->hide();
    criterionLabel(2)->setText(QStringLiteral("起始日期:"));
    limitBox(criterionBox(2), 7);
    // Resets both dates on every choice. left(5) keeps the year and month of the seven-digit date
    // thirty days back, with day 01 appended. The end date is the current month's end.
    criterionBox(2)->setText(RocDaysAgo30().left(5) + QStringLiteral("01"));
    criterionLabel(3)->setText(QStringLiteral("結束日期:"));
    limitBox(criterionBox(3), 7);
    criterionBox(3)->setText(RocMonthEnd());
    // The dates are shown only for criteria 0 to 2, the ones whose searchSql filter uses BETWEEN
    // on 日期.
    const bool dates = index <= 2;
    for (int i = 2; i <= 3; ++i) {
        criterionLabel(i)->setVisible(dates);
        criterionBox(i)->setVisible(dates);
    }
}

// Builds the search statement from the chosen criterion and appends its values to params in the
// order of the ? marks.
QString PaymentForm::searchSql(QVariantList& params) const
{
    const QString t0 = containing(criterionText());
    QString where;
    // Criteria 0 to 2 match box 0 against the number, code or short name within the dates.
    // Criteria 3 and 4 match the cheque number or due date alone. Any other index adds no WHERE,
    // so every payment is listed.
    switch (chosenCriterion()) {
    case 0:
    case 1:
    case 2:
        where = QStringLiteral("WHERE IFNULL(%1, '') LIKE ? AND IFNULL(h.日期, '') BETWEEN ? AND ? ")
                    .arg(chosenCriterion() == 0   ? QStringLiteral("h.付款單號")
                         : chosenCriterion() == 1 ? QStringLiteral("h.廠商代號")
                                                  : QStringLiteral("p.廠商簡稱"));
        params << t0 << criterionBox(2)->text().trimmed() << criterionBox(3)->text().trimmed();
        break;
    case 3:
        where = QStringLiteral("WHERE IFNULL(h.支票號碼, '') LIKE ? ");
        params << t0;
        break;
    case 4:
        where = QStringLiteral("WHERE IFNULL(h.到期日, '') LIKE ? ");
        params << t0;
        break;
    default:
        break;
    }
    // The inner join leaves out payments whose vendor has no row in 廠商資料. Results run newest first
    // by date, then by number.
    return QStringLiteral("SELECT h.付款單號, h.日期, p.廠商簡稱 AS 廠商, h.付款年月, h.支票號碼, h.支票金額, h.匯款, h.現金, "
                          "h.合計, h.付款單號 AS H付款單號 "
                          "FROM 付款銷帳作業 h INNER JOIN 廠商資料 p ON h.廠商代號 = p.廠商代號 ")
           + where + QStringLiteral("ORDER BY h.日期 DESC, h.付款單號 DESC");
}

// ---- print ----

void PaymentForm::printEntry()
{
    // Each time the print panel opens, it is reset to the number list with option 0 checked and
    // dates from day 01 to the end of the current month.
    WriteOffForm::printEntry();
    reportChosen(ByNumber);
    if (auto* option = printPanel()->findChild<QRadioButton*>(QStringLiteral("sopt選擇報表0")))
        option->setChecked(true);
    rangeBox(DateFrom)->setText(RocToday().left(5) + QStringLiteral("01"));
    rangeBox(DateTo)->setText(RocMonthEnd());
    Rows vendors;
    // If the vendor read fails, the method returns early and leaves the vendor boxes as they were.
    if (!readReporting(QStringLiteral("取得所有廠商資料錯誤"), [&](Connection& c) {
            vendors = c.select(QStringLiteral("SELECT 廠商資料.廠商代號, 廠商資料.廠商簡稱 FROM 廠商資料 ORDER BY 廠商資料.廠商代號"));
        }))
        return;
    if (vendors.isEmpty()) {
        msgBox(QStringLiteral("請先新增「廠商資料」!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
        return;
    }
    // The first and last codes in code order fill the two vendor boxes, so the initial range
    // covers every vendor.
    for (int i = 0; i < 2; ++i) {
        const int r = i == 0 ? 0 : vendors.recordCount() - 1;
        rangeBox(VendorFrom + i)->setText(vendors.text(0, r).trimmed());
        m_vendorNames[i]->setText(vendors.text(1, r).trimmed());
    }
}

// Switches the print panel between the vendor layout and the number layout, and seeds the number
// range from the shown payment.
void PaymentForm::reportChosen(int index)
{
    const bool byVendor = index == ByVendor;
    for (int b = NumberFrom; b <= DateTo; ++b) {
        // Boxes from VendorFrom on (the vendor and date boxes) show only for the vendor list; the
        // two number boxes show only otherwise.
        const bool shown = (b >= VendorFrom) == byVendor;
        rangeBox(b)->setVisible(shown);
        // Box 0's caption is Label2_1 and box 1's is Label2_0. Every later box b uses Label2_b.
        const QString label = b == 0 ? QStringLiteral("Label2_1") : b == 1 ? QStringLiteral("Label2_0") : QStringLiteral("Label2_%1").arg(b);
        if (auto* l = printPanel()->findChild<QLabel*>(label))
            l->setVisible(shown);
    }
    for (QLabel* name : m_vendorNames)
        if (name)
            name->setVisible(byVendor);
    for (const QString& name : {QStringLiteral("sopt條件設定0"), QStringLiteral("sopt條件設定2")})
        if (auto* o = printPanel()->findChild<QRadioButton*>(name))
            o->setVisible(!byVendor);
    auto* single = printPanel()->findChild<QLabel*>(QStringLiteral("lbl列印單筆"));
    if (single)
        single->setVisible(!byVendor);
    if (byVendor || !single)
        return;
    // For the date list, the range covers the month of the shown payment's date: its first five
    // characters followed by 01, up to the same five followed by 31.
    if (index == ByDate) {
        const QString date = fieldText(QStringLiteral("日期"));
        single->setText(date);
        rangeBox(NumberFrom)->setText(date.left(5) + QStringLiteral("01"));
        rangeBox(NumberTo)->setText(date.left(5) + QStringLiteral("31"));
    } else {
        single->setText(fieldText(kNo));
        rangeBox(NumberFrom)->setText(fieldText(kNo));
        rangeBox(NumberTo)->setText(kAllZ);
    }
}

// Copies the print panel's choices into the shared print values and always returns true.
bool PaymentForm::readPrintCriteria()
{
    const int choice = chosenReport();
    if (choice == ByVendor) {
        FilterKind = QStringLiteral("3");
        PrintDateFrom = rangeBox(DateFrom)->text().trimmed();
        PrintDateTo = rangeBox(DateTo)->text().trimmed();
        // An empty end date becomes 9999999, and an empty end vendor becomes kAllZ, so both ranges
        // stay open at the top.
        if (PrintDateTo.isEmpty())
            PrintDateTo = QStringLiteral("9999999");
        PrintRangeFrom = rangeBox(VendorFrom)->text().trimmed();
        PrintRangeTo = rangeBox(VendorTo)->text().trimmed();
        if (PrintRangeTo.isEmpty())
            PrintRangeTo = kAllZ;
        return true;
    }
    // Number, date and remittance get 1, 2 and 5. The acknowledgement and the cheque both get 4.
    FilterKind = choice == ByNumber ? QStringLiteral("1")
                 : choice == ByDate ? QStringLiteral("2")
                 : choice == Remittance ? QStringLiteral("5")
                                        : QStringLiteral("4");
    // Option 0 is the shown payment: PrintRangeTo takes the 列印單筆 label's text, which reportChosen
    // set, and PrintRangeFrom takes -8.
    if (chosenRangeOption() == 0) {
        PrintRangeFrom = QStringLiteral("-8");
        PrintRangeTo = printPanel()->findChild<QLabel*>(QStringLiteral("lbl列印單筆"))->text().trimmed();
    } else {
        PrintRangeFrom = rangeBox(NumberFrom)->text().trimmed();
        PrintRangeTo = rangeBox(NumberTo)->text().trimmed();
    }
    return true;
}

// Enter in either print vendor box resolves the vendor and returns false without calling the base
// handler. All other widgets go to WriteOffForm.
bool PaymentForm::enterPressed(QWidget* w)
{
    for (int i = 0; i < 2; ++i)
        if (w == rangeBox(VendorFrom + i)) {
            resolvePrintVendor(i);
            return false;
        }
    return WriteOffForm::enterPressed(w);
}

// Enter in a vendor box of the print panel: the vendor whose code or short name is typed, else the
// vendor lookup; nothing chosen and no name shown: the box is emptied.
void PaymentForm::resolvePrintVendor(int index)
{
    QLineEdit* box = rangeBox(VendorFrom + index);
    const QString typed = box->text().trimmed();
    Rows found;
    // If the read fails, found stays empty and the lookup opens as if nothing matched.
    readReporting(QStringLiteral("取得所有廠商資料錯誤"), [&](Connection& c) {
        found = c.select(QStringLiteral("SELECT 廠商代號, 廠商簡稱 FROM 廠商資料 WHERE 廠商代號 = ? OR 廠商簡稱 = ? "
                                        "ORDER BY 廠商代號 LIMIT 1"),
                         {typed, typed});
    });
    if (!found.isEmpty()) {
        box->setText(found.text(0, 0).trimmed());
        m_vendorNames[index]->setText(found.text(1, 0).trimmed());
        return;
    }
    // The typed text seeds the lookup. The result is cleared before the lookup so an earlier
    // result is not taken, and cleared after it so this one does not reach the next lookup.
    LookupSeed = typed;
    ClearLookupResult();
    lookups::showModal<lookups::VendorLookup>(this);
    if (!LookupText(0).isEmpty()) {
        box->setText(LookupText(0));
        m_vendorNames[index]->setText(LookupText(1));
    } else if (m_vendorNames[index]->text().isEmpty()) {
        box->clear();
    }
    ClearLookupResult();
}

// The three lists, by number, date and vendor, all fall to the default and share
// PaymentListReport. What it prints follows the values readPrintCriteria set.
std::unique_ptr<Report> PaymentForm::makeReport(int report)
{
    switch (report) {
    case Acknowledgement:
        return std::make_unique<AcknowledgementReport>();
    case Cheque:
        return std::make_unique<ChequeReport>();
    case Remittance:
        return std::make_unique<RemittanceNoticeReport>();
    default:
        return std::make_unique<PaymentListReport>();
    }
}

} // namespace payables
