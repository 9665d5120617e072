/*
 * Sets up the 其他收支資料 entry form through one DataEntrySetup: five fields keyed by 單號, a search by
 * number or content within a date range, and a print panel that takes only a date range into
 * PrintDateFrom and PrintDateTo. The overrides below fill in the form's own steps. proposeKey
 * draws the next number, and validateRecord and storedValue parse the amount with the same
 * typedAmount. afterFieldsCleared refills the content list, while searchSql, rosterQuery and
 * runReport choose statements and layouts by the chosen criterion or report.
 */
#include "other_income/OtherIncomeForm.h"

#include "core/General.h"
#include "core/Numbering.h"
#include "core/SharedState.h"
#include "other_income/IncomeReports.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/report/Output.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <optional>

using namespace platform;
using core::EntryField;

namespace other_income {

namespace {

// These table and column names are shared by the setup, the search statement, storedValue and
// validateRecord.
const QString kTable = QStringLiteral("其他收支資料");
const QString kNumber = QStringLiteral("單號");
const QString kDate = QStringLiteral("日期");
const QString kContent = QStringLiteral("內容");
const QString kAmount = QStringLiteral("金額");
const QString kRemark = QStringLiteral("備註");

// The amount typed: an exact decimal, thousands separators allowed; empty is 0. Nothing for text
// that is not one number.
std::optional<Decimal> typedAmount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Decimal();
    // An empty optional from Decimal::parse is what marks text as not a number; validateRecord
    // rejects it.
    return Decimal::parse(t);
}

} // namespace

OtherIncomeForm::OtherIncomeForm()
{
    core::DataEntrySetup s;
    s.formName = QStringLiteral("frm其他收支作業");
    s.caption = QStringLiteral("其他收支作業");
    s.table = kTable;
    s.keyColumn = kNumber;
    s.keyCaption = kNumber;
    s.columnsPerRow = 1;
    EntryField amount = EntryField::number(kAmount, QStringLiteral("收支金額:"), 10);
    amount.digitsOnly = false; // any text may be typed; the save refuses what is no number
    s.fields = {
        EntryField::text(kNumber, QStringLiteral("單　　號:"), 10).upper(),
        EntryField::date(kDate, QStringLiteral("日　　期:")).startsAs([] { return RocToday(); })
            .dateError(QStringLiteral("「日期」輸入錯誤!")),
        EntryField::phrases(kContent, QStringLiteral("內　　容:"), QStringLiteral("D-收支內容"), 50),
        amount,
        EntryField::text(kRemark, QStringLiteral("備　　註:"), 50),
    };
    // Only the number is required, and drawKeyAtSave has the number drawn at save from proposeKey.
    s.requiredColumns = {kNumber};
    s.focusAfterShow = kContent;
    s.drawKeyAtSave = true;

    s.criteria = {{QStringLiteral("單　　號"), QStringLiteral("單　　號:"), 10, kNumber, {}},
                  {QStringLiteral("內　　容"), QStringLiteral("內　　容:"), 10, kContent, {}}};
    s.criterionBoxes = 3;
    // Content is searched as typed, without turning it to upper case.
    s.criterionUpperCase = false;
    s.resultColumns = {{kNumber, kNumber, 1500},
                       {kDate, kDate, 1200},
                       {kContent, kContent, 3800},
                       {kAmount, QStringLiteral("收支金額"), 1300},
                       {kRemark, kRemark, 2100}};

    s.reports = {QStringLiteral("明細表"), QStringLiteral("彙總表")};
    // The date range applies to every report. Both statements bind it, and the single/all/range
    // choices are hidden below.
    s.rangeAlwaysUsed = true;
    core::PrintRangeBox from = core::PrintRangeBox::date(QStringLiteral("日　　期:"), &PrintDateFrom, false);
    // The range opens on the first of the current month: today's first five characters followed by
    // 01.
    from.initial = [] { return RocToday().left(5) + QStringLiteral("01"); };
    core::PrintRangeBox to = core::PrintRangeBox::date(QStringLiteral("～"), &PrintDateTo, true);
    to.initial = [] { return RocMonthEnd(); };
    s.rangeBoxes = {from, to};
    build(s);
    // This form's criteria pop-up has a name of its own.
    criteriaFrame()->setObjectName(QStringLiteral("span查詢條件"));

    // The date criteria: digits only, a six-digit date gets its leading zero when left.
    for (int i = 1; i <= 2; ++i) {
        QLineEdit* box = criterionBox(i);
        SetDigitFilter(box, 1);
        connect(box, &QLineEdit::editingFinished, box, [box] { PadFieldZeros(box, 7); });
    }
    // The print panel reads its date range only: no single, all or range choice.
    for (QRadioButton* o : printPanel()->findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^sopt條件設定"))))
        o->hide();
    // The single-record label belongs to the hidden choice and is hidden with it.
    if (auto* single = printPanel()->findChild<QLabel*>(QStringLiteral("lbl列印單筆")))
        single->hide();
}

QString OtherIncomeForm::proposeKey(Connection& c)
{
    // Numbers carry a prefix from today's date (RocDay) and three further digits, counted against
    // the existing 單號 values of the table.
    return core::NextDocumentNumber(c, kTable, kNumber, core::NumberPrefix::RocDay, platform::today(), 3);
}

bool OtherIncomeForm::validateRecord()
{
    if (!DataEntryForm::validateRecord())
        return false;
    // The base checks run first. Because storedValue parses with the same typedAmount, its
    // value_or fallback to 0 comes into play only for text this check would refuse.
    if (!typedAmount(fieldText(kAmount))) {
        msgBox(QStringLiteral("「收支金額」輸入錯誤!"), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
        QWidget* w = field(kAmount);
        w->setFocus();
        SelectAllText(w);
        return false;
    }
    return true;
}

QVariant OtherIncomeForm::storedValue(const EntryField& f) const
{
    if (f.column == kAmount) {
        // An empty amount is stored as a zero Decimal, not as an empty text.
        return platform::storedNumber(typedAmount(fieldText(kAmount)).value_or(Decimal()));
    }
    // An empty text is stored as the empty text, never as Null.
    const QString text = DataEntryForm::storedValue(f).toString();
    return platform::nonNull(text);
}

// Every clearing (each add and each record shown) reads the phrases of the content list again,
// followed by one empty item.
void OtherIncomeForm::afterFieldsCleared()
{
    // Nothing is refilled if the content field is not a combo box.
    auto* list = qobject_cast<QComboBox*>(field(kContent));
    if (!list)
        return;
    QStringList items;
    // On a failed read the list is still cleared and left without the trailing empty item. That
    // item is added only when read succeeded.
    const bool read = readReporting(QStringLiteral("取得所有收支資料錯誤"), [&](Connection& c) {
        const Rows rows = c.select(QStringLiteral("SELECT [內容] FROM [片語資料] WHERE [類別] = ? ORDER BY [代號]"),
                                   {QStringLiteral("D-收支內容")});
        for (int r = 0; r < rows.recordCount(); ++r)
            items << rows.text(0, r);
    });
    list->clear();
    list->addItems(items);
    if (read)
        list->addItem(QString());
    // Index -1 leaves nothing selected, so a new record starts with empty content.
    list->setCurrentIndex(-1);
}

// Whatever condition is chosen, boxes 1 and 2 become a seven-character date range. It runs from
// the first of the month given by RocDaysAgo60 through RocMonthEnd.
void OtherIncomeForm::criterionChosen(int)
{
    criterionLabel(1)->setText(QStringLiteral("起始日期:"));
    criterionLabel(2)->setText(QStringLiteral("結束日期:"));
    for (int i = 1; i <= 2; ++i)
        limitBox(criterionBox(i), 7);
    criterionBox(1)->setText(RocDaysAgo60().left(5) + QStringLiteral("01"));
    criterionBox(2)->setText(RocMonthEnd());
}

QString OtherIncomeForm::searchSql(QVariantList& params) const
{
    // Criterion 1 searches 內容, and every other index searches 單號.
    const QString column = chosenCriterion() == 1 ? kContent : kNumber;
    // The order of these three values must match the three ? in the statement: the text, then the
    // start date, then the end date.
    params << containing(criterionText()) << criterionBox(1)->text().trimmed() << criterionBox(2)->text().trimmed();
    return QStringLiteral("SELECT [單號], [日期], [內容], [金額] AS [收支金額], [備註], [單號] AS [H單號] "
                          "FROM [其他收支資料] WHERE IFNULL([%1], '') LIKE ? AND IFNULL([日期], '') BETWEEN ? AND ? ORDER BY [單號] DESC")
        .arg(column);
}

QString OtherIncomeForm::rosterQuery(QVariantList& params) const
{
    // Report 0 is the detail list and any other value is the totals, matching the order of
    // s.reports.
    return chosenReport() == 0 ? incomeDetailSql(params) : incomeTotalsSql(params);
}

void OtherIncomeForm::runReport(int report, bool preview)
{
    // The layout is built here, so it binds whatever PrintDateFrom and PrintDateTo hold at this
    // moment.
    std::unique_ptr<Report> layout;
    if (report == 0)
        layout = std::make_unique<IncomeDetailReport>();
    else
        layout = std::make_unique<IncomeTotalsReport>();
    platform::runReport(std::move(layout), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, this);
}

} // namespace other_income
