// Printing uniform invoices onto the pre-printed invoice stock: the print settings of 發票設定, the
// four invoice layouts and the print run.
//
// A run selects the live invoices asked for, fills the work table 發票明細報表 with each invoice's
// lines and blank rows up to whole forms of four, reads them through 發票列印作業查詢 and rolls the
// work rows back (private to this run: no other workstation sees or removes them). The layout then
// goes to the preview or the printer; an invoice is marked printed (列印 = "Y") only when some of its
// forms went to the printer (also from the preview; the printer dialog may choose pages), in a
// short transaction on the same connection.
#pragma once
#include "platform/Database.h"
#include "platform/report/Output.h"

#include <QString>
#include <memory>

class QWidget;

namespace invoicing {

// The printed form: 8.5 x 5.5 inches, the block of one form below the top margin.
constexpr int kInvoicePaperWidth = 12240;
constexpr int kInvoicePaperHeight = 7920;
constexpr int kInvoiceHeaderHeight = 2180;
constexpr int kInvoiceLineHeight = 630;
constexpr int kInvoiceLastLineHeight = 2250;
constexpr int kInvoiceBlockWidth = 3690;

// The row of 發票設定 as stored (trimmed texts; the defaults 450 / 200 / 1 / 0 when there is none).
struct InvoicePrintSettings {
    QString top = QStringLiteral("450");
    QString left = QStringLiteral("200");
    QString style = QStringLiteral("1");
    QString noTime = QStringLiteral("0");
};
// Reads the first row; `found` tells whether there was one. Throws DbError.
InvoicePrintSettings ReadInvoicePrintSettings(platform::Connection& c, bool* found = nullptr);
// Makes the table hold exactly this row (on the caller's transaction). Throws DbError.
void SaveInvoicePrintSettings(platform::Connection& c, const InvoicePrintSettings& s);
// "" when the margins (numbers of twips) keep a whole form on the paper, else the message.
QString InvoiceMarginProblem(const QString& top, const QString& left);

// The layout for a style ("2": the _xp pair) and company name (20 characters or more: the two-line
// layout) and the company name as that layout prints it (split after 19 characters by a blank).
QString InvoiceLayoutName(const QString& style, const QString& companyName);
QString InvoiceCompanyNameFor(const QString& layoutName, const QString& companyName);
// rpt發票列印作業, rpt發票列印作業1, rpt發票列印作業_xp or rpt發票列印作業1_xp; fed with the rows of
// 發票列印作業查詢 by position; reads CompanyName, CompanyAddress, CompanyPhone, CompanyTaxId,
// InvoiceTopMargin, InvoiceLeftMargin and InvoiceNoTime when it starts.
std::unique_ptr<platform::Report> MakeInvoiceLayout(const QString& name);

// What a run prints: one number (from == to), a range of numbers, or every live invoice.
struct InvoiceSelection {
    bool all = false;
    QString from;
    QString to;
    static InvoiceSelection one(const QString& number) { return {false, number.trimmed(), number.trimmed()}; }
};

// The print run (see the top). Nothing selected: "查無任何資料!" (訊息) and Empty. A failure is shown
// under "印表錯誤" and gives Failed; then nothing is marked.
platform::PrintResult PrintInvoices(const InvoiceSelection& selection, bool preview, QWidget* parent = nullptr);

} // namespace invoicing
