// The state the windows share: every module-level variable through which forms, dialogs and reports
// pass values to each other. All start empty, False or 0 and live as long as the program.
#pragma once
#include "platform/Database.h" // ConnectionString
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
extern std::array<std::vector<QVariant>, 11> InvoiceListArrays;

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
