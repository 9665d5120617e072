#include "invoice_registers/InvoiceRegisterForm.h"

#include "core/General.h"
#include "core/SharedState.h"
#include "invoice_registers/RegisterList.h"
#include "lookups/PartyFields.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/report/Output.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace platform;
using core::EntryField;
using core::PrintRangeBox;

namespace invoice_registers {

namespace {

const QString kNumber = QStringLiteral("發票號碼");
const QString kDate = QStringLiteral("發票日期");
const QString kAmount = QStringLiteral("金額");
const QString kTax = QStringLiteral("發票稅額");
const QString kTotal = QStringLiteral("發票總額");
const QString kRemark = QStringLiteral("說明");

// The first day of the month that holds the day 60 days before today.
QString firstDaySixtyDaysAgo()
{
    return RocDaysAgo60().left(5) + QStringLiteral("01");
}

QString wholeText(const Decimal& d)
{
    return formatNumber(d, QStringLiteral("0"));
}

core::DataEntrySetup registerSetup(const RegisterWords& w)
{
    const bool vendor = w.kind == RegisterKind::Vendor;
    core::DataEntrySetup s;
    s.formName = w.formName();
    s.caption = w.caption();
    s.columnsPerRow = 1;
    s.table = w.table();
    s.keyColumn = kNumber;
    s.keyCaption = kNumber;
    s.fields = {
        EntryField::text(kNumber, QStringLiteral("發票號碼:"), 10).upper(),
        EntryField::date(kDate, QStringLiteral("發票日期:")).startsAs([] { return RocToday(); }),
        vendor ? lookups::vendorField(w.codeColumn(), w.nameCaption(), w.shortColumn())
               : lookups::customerField(w.codeColumn(), w.nameCaption(), w.shortColumn()),
        EntryField::number(kAmount, QStringLiteral("金　　額:"), 10),
        EntryField::number(kTax, QStringLiteral("發票稅額:"), 10),
        EntryField::number(kTotal, QStringLiteral("發票總額:"), 10),
        EntryField::text(kRemark, QStringLiteral("說　　明:"), 50).wideRow(),
    };
    s.requiredColumns = {kNumber, kDate};
    s.focusAfterShow = kDate;
    s.browseOrder = {kDate, kNumber};
    // An edit removes the row as it was shown and writes the new content, in one transaction.
    s.replaceOnUpdate = true;
    s.startsInAdd = true;

    s.criteria = {
        {kNumber, QStringLiteral("發票號碼:"), 10, kNumber, {}},
        {w.codeColumn(), w.codeColumn() + u':', 10, w.codeColumn(), {}},
        {w.party + QStringLiteral("名稱"), w.nameCaption(), 20, w.shortColumn(), {}},
    };
    s.criterionBoxes = 4; // 0 the criterion, 1 unused, 2 and 3 the invoice dates
    s.criterionFocusOnChoose = false;
    s.resultColumns = {
        {kNumber, kNumber, 1700},
        {kDate, kDate, 1300},
        {w.shortColumn(), w.party, 2200},
        {kAmount, kAmount, 1600},
        {kTax, kTax, 1500},
        {kTotal, kTotal, 1600},
        {kRemark, kRemark, 0},
    };

    s.rangeAlwaysUsed = true; // the options only mark a choice: the five boxes decide
    s.rangeFromShowsCode = false;
    PrintRangeBox dateFrom = PrintRangeBox::date(QStringLiteral("發票日期:"), &PrintDateFrom, false);
    dateFrom.initial = firstDaySixtyDaysAgo;
    PrintRangeBox dateTo = PrintRangeBox::date(QStringLiteral("～"), &PrintDateTo, true);
    dateTo.initial = [] { return RocMonthEnd(); };
    PrintRangeBox numberFrom = PrintRangeBox::code(QStringLiteral("發票號碼:"), 10, &PrintRangeFrom, false);
    numberFrom.initial = [] { return QString(); };
    PrintRangeBox numberTo = PrintRangeBox::code(QStringLiteral("～"), 10, &PrintRangeTo, true);
    PrintRangeBox party = lookups::partyRangeBox(w.nameCaption(), 20, &PrintRange2From, vendor,
                                                 QStringLiteral("scmd") + w.party, w.lookupCaption());
    party.initial = [] { return QString(); };
    s.rangeBoxes = {dateFrom, dateTo, numberFrom, numberTo, party};
    return s;
}

} // namespace

const RegisterWords& wordsOf(RegisterKind kind)
{
    static const RegisterWords customer{RegisterKind::Customer, QStringLiteral("客戶"), 3870, 3060};
    static const RegisterWords vendor{RegisterKind::Vendor, QStringLiteral("廠商"), 3825, 3150};
    return kind == RegisterKind::Customer ? customer : vendor;
}

QString registerListSql(RegisterKind kind, QVariantList& params)
{
    const RegisterWords& w = wordsOf(kind);
    params << PrintDateFrom << PrintDateTo << PrintRangeFrom << PrintRangeTo << containing(PrintRange2From)
           << containing(PrintRange2From);
    // "LIKE +?": no index serves these patterns, and a plain "LIKE ?" has the engine prepare the
    // statement again for the values bound, every time it runs.
    return QStringLiteral("SELECT * FROM [%1] WHERE [發票日期] BETWEEN ? AND ? AND [發票號碼] BETWEEN ? AND ? "
                          "AND (IFNULL([%2], '') LIKE +? OR IFNULL([%3], '') LIKE +?) "
                          "ORDER BY [發票日期], [發票號碼]")
        .arg(w.table(), w.codeColumn(), w.shortColumn());
}

InvoiceRegisterForm::InvoiceRegisterForm(RegisterKind kind) : m_words(wordsOf(kind))
{
    build(registerSetup(m_words));
    lookupButton(m_words.codeColumn())->setText(m_words.lookupCaption());
    // Every change of the tax, typed or written, brings the total along.
    connect(static_cast<QLineEdit*>(field(kTax)), &QLineEdit::textChanged, this, [this] { updateTotal(); });
    // Criterion box 1 is not used; boxes 2 and 3 take dates.
    criterionBox(1)->hide();
    criterionLabel(1)->hide();
    for (int i : {2, 3}) {
        SetDigitFilter(criterionBox(i), 1);
        criterionBox(i)->installEventFilter(this);
    }
}

Decimal InvoiceRegisterForm::taxRate() const
{
    return nameLabel(m_words.codeColumn())->text().trimmed().isEmpty() ? Decimal() : m_partyRate;
}

// A register proposes no number: the invoice's own number is typed.
QString InvoiceRegisterForm::nextKey()
{
    return QString();
}

bool InvoiceRegisterForm::validateRecord()
{
    // The date first, then the fields that may not be empty.
    if (CheckRocDate(fieldText(kDate)) == 9) {
        msgBox(dateMessage(kDate), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
        QWidget* w = field(kDate);
        w->setFocus();
        SelectAllText(w);
        return false;
    }
    return DataEntryForm::validateRecord();
}

void InvoiceRegisterForm::afterFieldsCleared()
{
    m_partyRate = Decimal();
    setFieldText(kTotal, QString()); // the cleared tax has just written a total
}

void InvoiceRegisterForm::partyChosen(const EntryField&)
{
    // Found, picked, or neither (the fetch's lookup closed without a pick: rate 0).
    m_partyRate = Val(LookupText(5));
    CurrentTaxRate = m_partyRate.toDouble();
}

// The party as its master knows it now: its current short name and its tax rate. A row whose code
// the master does not hold keeps the code and name it was saved with.
void InvoiceRegisterForm::readDetails(Connection& c, const QString& code)
{
    const RegisterWords& w = m_words;
    const Rows rows = c.select(QStringLiteral("SELECT m.[%1], m.[%2], m.[發票稅率] FROM [%3] m INNER JOIN [%4] r "
                                              "ON m.[%1] = r.[%1] WHERE r.[發票號碼] = ?")
                                   .arg(w.codeColumn(), w.shortColumn(), w.masterTable(), w.table()),
                               {code});
    if (rows.isEmpty())
        return;
    setFieldText(w.codeColumn(), rows.text(0, 0).trimmed()); // empties the name label ...
    nameLabel(w.codeColumn())->setText(rows.text(1, 0).trimmed()); // ... so the name comes second
    m_partyRate = Val(rows.text(2, 0));
    CurrentTaxRate = m_partyRate.toDouble();
}

bool InvoiceRegisterForm::enterPressed(QWidget* w)
{
    if (w == field(kAmount) && !isLocked(w)) {
        // The tax at the party's rate, to whole units, halves away from zero; the total follows.
        const Decimal tax = (taxRate() * Val(fieldText(kAmount))).dividedBy(Decimal(100)).rounded(0);
        setFieldText(kTax, wholeText(tax));
        updateTotal();
    }
    return DataEntryForm::enterPressed(w);
}

void InvoiceRegisterForm::updateTotal()
{
    setFieldText(kTotal, wholeText(Val(fieldText(kAmount)) + Val(fieldText(kTax))));
}

void InvoiceRegisterForm::criterionChosen(int index)
{
    criterionLabel(2)->setText(QStringLiteral("起始日期:"));
    limitBox(criterionBox(2), 7);
    criterionBox(2)->setText(firstDaySixtyDaysAgo());
    criterionLabel(3)->setText(QStringLiteral("結束日期:"));
    limitBox(criterionBox(3), 7);
    criterionBox(3)->setText(RocMonthEnd());
    // The party criteria are typed at once; the number criterion leaves the focus where it is.
    if (index == 1 || index == 2)
        criterionBox(0)->setFocus();
}

QString InvoiceRegisterForm::searchSql(QVariantList& params) const
{
    const int chosen = std::clamp(chosenCriterion(), 0, static_cast<int>(setup().criteria.size()) - 1);
    params << containing(criterionText()) << criterionBox(2)->text().trimmed() << criterionBox(3)->text().trimmed();
    return QStringLiteral("SELECT [發票號碼], [發票日期], [%1] AS [%2], [金額], [發票稅額], [發票總額], [說明], "
                          "[發票號碼] AS [H發票號碼] FROM [%3] WHERE [%4] LIKE ? AND [發票日期] BETWEEN ? AND ? "
                          "ORDER BY [發票日期] DESC, [發票號碼] DESC")
        .arg(m_words.shortColumn(), m_words.party, m_words.table(), setup().criteria[chosen].column);
}

QString InvoiceRegisterForm::rosterQuery(QVariantList& params) const
{
    return registerListSql(m_words.kind, params);
}

void InvoiceRegisterForm::runReport(int, bool preview)
{
    platform::runReport(std::make_unique<RegisterList>(m_words.kind),
                        preview ? ReportOutput::Preview : ReportOutput::PrintWithDialog, this);
}

bool InvoiceRegisterForm::eventFilter(QObject* watched, QEvent* event)
{
    // The criterion dates get their leading zero when left, as the entry's date does.
    if (event->type() == QEvent::FocusOut && (watched == criterionBox(2) || watched == criterionBox(3)))
        PadFieldZeros(static_cast<QWidget*>(watched), 7);
    return DataEntryForm::eventFilter(watched, event);
}

} // namespace invoice_registers
