/*
 * Defines, with their starting values, the program-wide variables declared in the header, plus the
 * few helpers that act on them. Those helpers empty the lookup answer, read one element of it as
 * text, build the list-grid colours and put the variables back to their starting values.
 * ResetSharedState names every variable it resets in its own lists, so a variable added to the
 * header keeps its value across a reset until it is added here too. DbPassword and GridColor1 ..
 * GridColor7 are not in those lists, so a reset leaves them as they are.
 */
#include "core/SharedState.h"

#include "platform/Formats.h"
#include "platform/ListGrid.h"

bool LoggedIn = false;
QString CurrentUserName;
QString DbPassword;
QString GridColor1, GridColor2, GridColor3, GridColor4, GridColor5, GridColor6, GridColor7;

std::array<QVariant, 21> LookupResult;
QString LookupSeed;
QString LookupPartyFilter;
QString ExtraFilter;
QString FilterKind;

bool DialogConfirmed = false;
QString DialogKey;
QString DialogNewDate;
QString CopyKind;
QString QuickLookupKind;
bool ConvertConfirmed = false;
bool ModalOK = false;
QString OpenAtCode;
QString InvoiceOrderNo;
QString OrderInvoiceNo;
QString HandoverNo;

double CurrentTaxRate = 0;
QString CurrentClosingDay;
short SearchMode = 0;
QString DefaultRemark;

QString PrintRangeFrom;
QString PrintRangeTo;
QString PrintRange2From;
QString PrintRange2To;
QString PrintDateFrom;
QString PrintDateTo;
QString CompanyName;
QString CompanyAddress;
QString CompanyPhone;
QString CompanyFax;
QString CompanyTaxId;
QString BillingSetting;
QString QuotationListKind;
QString LabelPartyKind;
bool ContinuousPaper = false;
bool SecondReportLayout = false;
QString InvoiceTopMargin;
QString InvoiceLeftMargin;
QString InvoicePrintStyle;
bool InvoiceNoTime = false;
InvoiceRegisterArrays InvoiceListArrays;

void InvoiceRegisterArrays::resetRolls(int rolls)
{
    // Both loops give every per-roll array the same length, so index j means the same roll in each
    // array. assign drops the old contents: with rolls 3, each count array becomes {0, 0, 0} and
    // each sum array three default-constructed Decimal values.
    for (auto* counts : {&RollTaxableCount, &RollZeroRateCount, &RollTaxFreeCount, &RollVoidCount, &RollBlankCount})
        counts->assign(rolls, 0);
    for (auto* sums : {&RollInvoiceTotal, &RollSalesTotal, &RollTaxTotal, &RollZeroRateSales, &RollTaxFreeSales})
        sums->assign(rolls, platform::Decimal());
}

void InvoiceRegisterArrays::clear()
{
    RegisterCompanyRows.clear();
    // resetRolls(0) leaves every per-roll array with no element, so a layout reading it sees no
    // roll until the next build.
    resetRolls(0);
}

// Passed to GridColours::fromTexts as the fallbacks, position by position, for GridColor1 ..
// GridColor7.
const std::array<const char*, 7> kGridColorTexts = {"12632064", "15728381", "14221312", "16777215",
                                                    "16747326", "16777215", "4868863"};

platform::GridColours SharedGridColours()
{
    QStringList starting;
    for (const char* t : kGridColorTexts)
        starting << QString::fromLatin1(t);
    // The settings and kGridColorTexts go in the same order, so both lists must keep the order
    // GridColor1 .. GridColor7 for each setting to meet its own fallback.
    return platform::GridColours::fromTexts(
        {GridColor1, GridColor2, GridColor3, GridColor4, GridColor5, GridColor6, GridColor7}, starting);
}

void ClearLookupResult()
{
    // Every one of the 21 elements becomes an invalid QVariant, so a lookup that answers nothing
    // leaves no earlier answer behind.
    LookupResult.fill(QVariant());
}

QString LookupText(int i)
{
    // std::array::at throws std::out_of_range for an i outside 0..20.
    return platform::textOf(LookupResult.at(i));
}

void ResetSharedState()
{
    LoggedIn = false;
    CurrentUserName.clear();
    ClearLookupResult();
    // Each listed string is emptied. Strings missing from this list keep their value.
    for (QString* s : {&LookupSeed, &LookupPartyFilter, &ExtraFilter, &FilterKind, &DialogKey, &DialogNewDate,
                       &CopyKind, &QuickLookupKind, &OpenAtCode, &InvoiceOrderNo, &OrderInvoiceNo, &HandoverNo,
                       &CurrentClosingDay, &DefaultRemark, &PrintRangeFrom, &PrintRangeTo, &PrintRange2From,
                       &PrintRange2To, &PrintDateFrom, &PrintDateTo, &CompanyName, &CompanyAddress,
                       &CompanyPhone, &CompanyFax, &CompanyTaxId, &BillingSetting, &QuotationListKind,
                       &LabelPartyKind, &InvoiceTopMargin, &InvoiceLeftMargin, &InvoicePrintStyle})
        s->clear();
    DialogConfirmed = ConvertConfirmed = ModalOK = false;
    ContinuousPaper = SecondReportLayout = InvoiceNoTime = false;
    CurrentTaxRate = 0;
    SearchMode = 0;
    // The invoice register goes back to no company rows and no rolls.
    InvoiceListArrays.clear();
}
