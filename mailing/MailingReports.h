// The printouts of a saved mailing list (mailing/MailingList.h): the bulk-mail register, the DL
// envelopes and the address labels of the two label-printer setups. Each layout reads the list of
// one workstation (ListQuery) when it runs, in code order.
#pragma once
#include "mailing/MailingList.h"
#include "platform/report/Report.h"

#include <memory>

namespace mailing {

// rpt大宗郵件明細 / rpt大宗郵件明細_廠商: "大宗郵件明細表", the sender (CompanyName, CompanyAddress,
// CompanyPhone), posting date and page on every page, one numbered line per addressee and the
// number of items at the end.
std::unique_ptr<platform::Report> MailListReport(PartyKind kind, const QString& workstation);

// rpt橫式信封 / rpt橫式信封_廠商: one landscape DL envelope per addressee: the mailing address, the
// full name and the list's contact person followed by "  先生／小姐　啟".
std::unique_ptr<platform::Report> EnvelopeReport(PartyKind kind, const QString& workstation);

// The label layouts, one label (page) per addressee: "TO：" (setup 2 "TO:"), the mailing address
// and the full name followed by "　收". Setup 1: rpt橫式標籤 / rpt橫式標籤_廠商 (user-defined paper
// 7704 × 2160 twips); setup 2: rpt橫式標籤_xp / rpt橫式標籤_廠商xp (paper code 100, 7800 × 2200).
std::unique_ptr<platform::Report> LabelReport(PartyKind kind, int setup, const QString& workstation);

} // namespace mailing
