/*
 * Sets up the 備忘錄 memo form through a core::DataEntrySetup consumed by build, then overrides the
 * steps that differ from the default entry flow. A new memo's code is left empty and drawn at save
 * through proposeKey, so only an edit checks for a code. The eleven summary lines are stored
 * exactly as typed while other columns are trimmed. Searching filters by the chosen column and a
 * date range in criterion boxes 1 and 2, and runReport prints either the memo list or the notice
 * layout.
 */
#include "memos/MemoForm.h"

#include "core/General.h"
#include "core/Numbering.h"
#include "memos/MemoReports.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/report/Output.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

using namespace platform;
using core::EntryField;

namespace memos {

namespace {

const QString kTable = QStringLiteral("備忘錄");
const QString kCode = QStringLiteral("代號");
const QString kDate = QStringLiteral("日期");
const QString kAddressee = QStringLiteral("對象");
const QString kSummary = QStringLiteral("摘要");

bool isSummary(const QString& column)
{
    // A prefix match, so 摘要 and 摘要2 through 摘要11 all count, as would any other column starting
    // with 摘要.
    return column.startsWith(kSummary);
}

} // namespace

MemoForm::MemoForm()
{
    core::DataEntrySetup s;
    s.formName = QStringLiteral("frm備忘錄及公告");
    s.caption = QStringLiteral("備忘錄及公告");
    s.table = kTable;
    s.keyColumn = kCode;
    s.keyCaption = kCode;
    s.columnsPerRow = 1;
    s.fields = {
        EntryField::text(kCode, QStringLiteral("代　　號:"), 9).upper(),
        EntryField::date(kDate, QStringLiteral("日　　期:")),
        EntryField::text(kAddressee, QStringLiteral("對　　象:"), 100),
    };
    // The eleven summary lines txt摘要0 .. txt摘要10 in the columns 摘要, 摘要2 .. 摘要11.
    for (int i = 0; i < 11; ++i) {
        // Index 0 maps to column 摘要 with the caption; index i from 1 maps to 摘要 plus i+1, so
        // txt摘要1 holds 摘要2 and txt摘要10 holds 摘要11.
        EntryField line = EntryField::text(i == 0 ? kSummary : kSummary + QString::number(i + 1),
                                           i == 0 ? QStringLiteral("摘　　要:") : QString(), 255);
        line.control = QStringLiteral("txt摘要%1").arg(i);
        s.fields.push_back(line);
    }
    s.requiredColumns = {kCode}; // checked in 修改 only: a new memo's code is drawn
    s.focusAfterShow = kDate;
    s.replaceOnUpdate = true;
    // With the key drawn at save, proposeKey runs inside the save rather than when the new record
    // opens.
    s.drawKeyAtSave = true;

    s.criteria = {{QStringLiteral("代　　號"), QStringLiteral("代　　號:"), 9, kCode, {}},
                  {QStringLiteral("對　　象"), QStringLiteral("對　　象:"), 50, kAddressee, {}},
                  {QStringLiteral("摘　　要"), QStringLiteral("摘　　要:"), 50, kSummary, {}}};
    s.criterionBoxes = 3;
    s.criterionUpperCase = false;
    s.resultColumns = {{kCode, kCode, 1400}, {kDate, kDate, 1200}, {kAddressee, kAddressee, 3100}, {kSummary, kSummary, 4200}};

    s.reports = {QStringLiteral("備忘錄資料表"), QStringLiteral("公告")};
    s.startingRangeOption = 0; // the memo shown
    s.rangeBoxes = {{QString(), 10, true}, {QStringLiteral("～"), 10, true}};
    build(s);

    for (int i = 1; i <= 2; ++i) {
        // Boxes 1 and 2 take the dates set in criterionChosen: digits only, and padded to seven
        // characters by PadFieldZeros when editing ends.
        QLineEdit* box = criterionBox(i);
        SetDigitFilter(box, 1);
        connect(box, &QLineEdit::editingFinished, box, [box] { PadFieldZeros(box, 7); });
    }
}

QString MemoForm::proposeKey(Connection& c)
{
    // The next 代號 in 備忘錄 carrying the prefix of today's ROC day.
    return core::NextDocumentNumber(c, kTable, kCode, core::NumberPrefix::RocDay, platform::today(), 2);
}

// A new memo: the code box stays empty and read-only until the save draws the code; the date is today.
void MemoForm::prepareNewRecord()
{
    SetFieldReadOnly(field(kCode));
    setFieldText(kDate, RocToday());
    button(QStringLiteral("save"))->setEnabled(true);
    setEnabled(true);
    QWidget* date = field(kDate);
    date->setFocus();
    SelectAllText(date);
}

bool MemoForm::validateRecord()
{
    // The date is kept as typed; only an edit's code may not be empty.
    if (formMode() == kEdit && fieldText(kCode).trimmed().isEmpty()) {
        msgBox(setup().requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
        return false;
    }
    return true;
}

QVariant MemoForm::storedValue(const EntryField& f) const
{
    // The summary lines exactly as typed, the other columns trimmed; empty as the empty text.
    const QString text = isSummary(f.column) ? fieldText(f.column) : fieldText(f.column).trimmed();
    // An empty box is stored as the empty text rather than Null.
    return platform::nonNull(text);
}

void MemoForm::criterionChosen(int)
{
    criterionLabel(1)->setText(QStringLiteral("起始日期:"));
    criterionLabel(2)->setText(QStringLiteral("結束日期:"));
    for (int i = 1; i <= 2; ++i)
        limitBox(criterionBox(i), 7);
    // Keeps the first five characters of the date sixty days back and sets the day to 01; for a
    // seven-digit date such as 1130215 that gives 1130201.
    criterionBox(1)->setText(RocDaysAgo60().left(5) + QStringLiteral("01"));
    criterionBox(2)->setText(RocMonthEnd());
}

QString MemoForm::searchSql(QVariantList& params) const
{
    static const QString columns[] = {kCode, kAddressee, kSummary};
    // The clamp keeps an out-of-range choice inside the three-entry array, and only these fixed
    // names are pasted into the statement.
    const QString column = columns[std::clamp(chosenCriterion(), 0, 2)];
    // Appended in the order of the three placeholders: the pattern, then the two dates.
    params << containing(criterionText()) << criterionBox(1)->text().trimmed() << criterionBox(2)->text().trimmed();
    return QStringLiteral("SELECT [代號], [日期], [對象], [摘要], [代號] AS [H代號] FROM [備忘錄] "
                          "WHERE IFNULL([%1], '') LIKE ? AND IFNULL([日期], '') BETWEEN ? AND ? ORDER BY [代號] DESC")
        .arg(column);
}

void MemoForm::runReport(int report, bool preview)
{
    std::unique_ptr<Report> layout;
    // Report 0 is the memo list; every other index prints the notice layout.
    if (report == 0)
        layout = std::make_unique<MemoListReport>();
    else
        layout = std::make_unique<NoticeReport>();
    // A preview opens on screen; otherwise the layout goes to print through a dialog.
    platform::runReport(std::move(layout), preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, this);
}

} // namespace memos
