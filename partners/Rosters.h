// The customer and vendor rosters. Each layout reads its rows itself with the statement it builds,
// when it is created, from the print parameters the print panel has just set: the code range
// PrintRangeFrom .. PrintRangeTo, and the texts PrintRange2From and PrintRange2To that the short
// name and the mailing address contain (partners::rosterSql).
#pragma once
#include "partners/PartnerForm.h"
#include "platform/report/Report.h"

#include <QString>

namespace partners {

// rpt客戶名冊資料表 / rpt廠商名冊資料表: one block of every column per partner, portrait, with the
// company name, title, print date and page number at the top of every page.
class PartnerRoster : public platform::Report {
public:
    explicit PartnerRoster(PartnerKind kind);
};

// rpt客戶名冊資料表_簡表 / rpt廠商名冊資料表_簡表: one line per partner (code, full name, phone,
// fax, unified number, contact, mailing address), landscape, the heading block on every page and
// the count of the partners printed at the end.
class PartnerShortRoster : public platform::Report {
public:
    explicit PartnerShortRoster(PartnerKind kind);

private:
    long long m_printed = 0;
};

// A stored seven-digit ROC date as the full roster prints it: 0940315 -> "94 年 3 月 15 日"
// (each part a plain number; missing digits count as 0).
QString rosterDateText(const QString& stored);

} // namespace partners
