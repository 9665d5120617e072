// rpt報價單, the printed quotation sheet, and the print of quotations through it.
#pragma once
#include "platform/report/Output.h"
#include "platform/report/Report.h"

#include <QString>

class QWidget;

namespace quotations {

// The sheet, fed the rows of the view 報價單 (read by position, ordered by 報價單號 and 序), each
// quotation in whole pages of 15 rows: page header (company, customer, quotation data, column
// headings), 15 lines, and under the fifteenth line the remark, totals and signature boxes. On
// every page but a quotation's last the totals read "***********" and "接  下  頁"; 頁次 counts
// the pages of each quotation from 1.
class QuotationSheet : public platform::Report {
public:
    QuotationSheet();

private:
    int m_quotationStart = 0; // the row where the current row's quotation begins
};

// Which quotations a print takes: one number, or the numbers from .. to (text order, both ends in).
struct QuotationSelection {
    QString from;
    QString to;
    bool range = false;
};

// The rows of a print, as the sheet reads them: the lines of the chosen quotations written into the
// work table 報價明細報表, each quotation filled up with empty rows to a multiple of 15 (15 for a
// quotation without lines), read back through the view 報價單 and rolled back, so that prints at
// several workstations never meet. Throws DbError.
platform::ReportRows QuotationPrintRows(const QuotationSelection& selection);

// Prints (or previews, modally) the chosen quotations on the sheet, the printer dialog first. Nothing
// chosen: "資料庫中沒有符合條件的資料!" ("訊息"); a failure: its description under "印表錯誤".
platform::PrintResult PrintQuotation(const QuotationSelection& selection, bool preview, QWidget* parent);

} // namespace quotations
