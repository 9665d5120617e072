// The two reports of the memo book. Each layout reads its memos itself, with the statement it
// builds when it is created from the print parameters: PrintRangeFrom "-8" with the one code in
// PrintRangeTo, "-9" for every memo, otherwise the code range PrintRangeFrom .. PrintRangeTo, in
// code order. Every memo takes a page of its own.
#pragma once
#include "platform/report/Report.h"

namespace memos {

// rpt備忘錄資料表: each memo with its code, date, addressee and eleven summary lines, under the
// company name, the title "備忘錄資料表", the print date and the page number.
class MemoListReport : public platform::Report {
public:
    MemoListReport();
};

// rpt公告: each memo as a notice headed "公　告": its eleven summary lines and its addressee, with
// the print date and the page number.
class NoticeReport : public platform::Report {
public:
    NoticeReport();
};

} // namespace memos
