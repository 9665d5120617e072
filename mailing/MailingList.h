// The saved mailing lists of bulk mail: which workstation a list belongs to, the words that differ
// between the customer and the vendor list, saving a list and the query every printout reads.
//
// Each workstation keeps its own list in 大宗郵件 (customers) or 大宗郵件_廠商 (vendors): a save
// replaces only the rows of this workstation, in one transaction, and the printouts read only them,
// so a list saved at one workstation never replaces what another prints.
#pragma once
#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace mailing {

enum class PartyKind { Customer, Vendor };

// The words of one party kind.
struct PartyWords {
    QString kind;        // 客戶 / 廠商 (LabelPartyKind)
    QString partyTable;  // 客戶資料 / 廠商資料
    QString codeColumn;  // 客戶代號 / 廠商代號
    QString shortColumn; // 客戶簡稱 / 廠商簡稱
    QString fullColumn;  // 客戶全銜 / 廠商全銜
    QString listTable;   // 大宗郵件 / 大宗郵件_廠商
};
const PartyWords& wordsOf(PartyKind kind);

// The workstation whose list is saved and printed: the computer's name.
QString Workstation();
// While it lives, Workstation() answers the given name (one program acting as several
// workstations).
class WorkstationOverride {
public:
    explicit WorkstationOverride(const QString& name);
    ~WorkstationOverride();
    WorkstationOverride(const WorkstationOverride&) = delete;
    WorkstationOverride& operator=(const WorkstationOverride&) = delete;

private:
    std::optional<QString> m_previous;
};

// One addressee of a list: the party code and the contact person to print.
struct Addressee {
    QString code;
    QString contact;
};

// Replaces the workstation's list by the addressees, in their order, in one transaction on c.
// Throws DbError (nothing changed then).
void SaveList(platform::Connection& c, PartyKind kind, const QString& workstation,
              const std::vector<Addressee>& list);

// The workstation's saved list joined with the party master, in code order: code, short name, full
// name, mailing address (通訊地址) and the list's contact person (聯絡人). A saved code no longer in
// the master drops out. One parameter: the workstation.
QString ListQuery(PartyKind kind);

} // namespace mailing
