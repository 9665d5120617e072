// The state the windows share: every module-level variable through which forms, dialogs and reports
// pass values to each other. All start empty, False or 0 and live as long as the program.
#pragma once
#include "platform/Database.h" // ConnectionString
#include "platform/Decimal.h"
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace platform {
struct GridColours;
}

// Login and database
extern bool LoggedIn;
extern QString CurrentUserName;
extern QString DbPassword;
extern QString GridColor1, GridColor2, GridColor3, GridColor4, GridColor5, GridColor6, GridColor7;

// Lookup dialogs
extern std::array<QVariant, 21> LookupResult;
extern QString LookupSeed;
extern QString LookupPartyFilter;
extern QString ExtraFilter;
extern QString FilterKind;

// Small dialogs and hand-over
extern bool DialogConfirmed;
extern QString DialogKey;
extern QString DialogNewDate;
extern QString CopyKind;
extern QString QuickLookupKind;
extern bool ConvertConfirmed;
extern bool ModalOK;
extern QString OpenAtCode;
extern QString InvoiceOrderNo;
extern QString OrderInvoiceNo;
extern QString HandoverNo;

// Document context
extern double CurrentTaxRate;
extern QString CurrentClosingDay;
extern short SearchMode;
extern QString DefaultRemark;

// Report parameters
extern QString PrintRangeFrom;
extern QString PrintRangeTo;
extern QString PrintRange2From;
extern QString PrintRange2To;
extern QString PrintDateFrom;
extern QString PrintDateTo;
extern QString CompanyName;
extern QString CompanyAddress;
extern QString CompanyPhone;
extern QString CompanyFax;
extern QString CompanyTaxId;
extern QString BillingSetting;
extern QString QuotationListKind;
extern QString LabelPartyKind;
extern bool ContinuousPaper;
extern bool SecondReportLayout;
extern QString InvoiceTopMargin;
extern QString InvoiceLeftMargin;
extern QString InvoicePrintStyle;
extern bool InvoiceNoTime;
// The register of one invoice period: the company row it prints and the totals of each number roll
// of the period (element j: the period's roll j in number order), written when the register is
// built, read by its layout; they last until the next build.
struct InvoiceRegisterArrays {
    // 公司名稱, 公司地址, 統一編號, 電話, 稅籍編號 of 公司基本資料, element [field][row].
    std::vector<std::vector<QVariant>> RegisterCompanyRows;
    // Live invoices by tax kind (應稅, 零稅率, 免稅), void invoices and numbers never issued.
    std::vector<long long> RollTaxableCount, RollZeroRateCount, RollTaxFreeCount, RollVoidCount, RollBlankCount;
    // Of the live 應稅 invoices the sums of 總計, 合計 and 稅額; of the 零稅率 and 免稅 ones of 合計.
    std::vector<platform::Decimal> RollInvoiceTotal, RollSalesTotal, RollTaxTotal, RollZeroRateSales, RollTaxFreeSales;
    // Sets every per-roll array to `rolls` zero elements.
    void resetRolls(int rolls);
    void clear();
};
extern InvoiceRegisterArrays InvoiceListArrays;

// The seven list-grid colours as decimal texts, in the order GridColor1 .. GridColor7.
extern const std::array<const char*, 7> kGridColorTexts;
// The list colours of GridColor1 .. GridColor7 (a text that is no number: its starting value).
platform::GridColours SharedGridColours();

// Empties every element of LookupResult.
void ClearLookupResult();
// Element i of LookupResult as trimmed text.
QString LookupText(int i);
// Sets every shared variable back to its starting value (start of the program, and between tests).
void ResetSharedState();
