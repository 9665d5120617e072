// rpt客戶發票明細表 / rpt廠商發票明細表: the invoice register as a list, one line per invoice (number,
// date, party, amount, tax, total, remark), portrait, the heading block (company name, title, page
// number, the date range, print date and the column headings) at the top of every page, and the
// count and the sums of the three amounts at the end. The layout reads its rows itself with
// registerListSql() from the print parameters the print panel has just set.
#pragma once
#include "invoice_registers/InvoiceRegisterForm.h"
#include "platform/report/Report.h"

namespace invoice_registers {

class RegisterList : public platform::Report {
public:
    explicit RegisterList(RegisterKind kind);
};

} // namespace invoice_registers
