// The roster layouts of the staff, bank and phrase forms. Each reads its rows itself with the
// statement it builds, when it is created, from the shared print parameters PrintRangeFrom and
// PrintRangeTo ("-8" with a code: that one record; "-9": all records in code order; otherwise the
// codes from .. to, in code order). The heading block (company name, title, print date, column
// headings) is printed at the top of every page; the count of the printed rows ends the roster.
#pragma once
#include "platform/report/Report.h"

#include <memory>

class QWidget;

namespace staff_banks_phrases {

// rpt業務名冊資料表: code, name, identity number, phone, mobile phone and mailing address of staff.
class StaffRoster : public platform::Report {
public:
    StaffRoster();
};

// rpt銀行名冊資料表: code, name, account holder, account number and phone of the banks.
class BankRoster : public platform::Report {
public:
    BankRoster();
};

// rpt片語名冊資料表: category, code, text and remark of the phrases, in code order.
class PhraseRoster : public platform::Report {
public:
    PhraseRoster();
};

// Shows the layout in the modal preview window, or prints it after the printer dialog; the layout
// is released afterwards, so the next print builds it (and its statement) anew.
void runRoster(std::unique_ptr<platform::Report> layout, bool preview, QWidget* parent);

} // namespace staff_banks_phrases
