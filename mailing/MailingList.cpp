/*
 * Supplies the per-kind table and column names, the workstation name and the saved mailing list.
 * Workstation returns the override while one is set, otherwise the host name, or "localhost" when
 * that is empty. SaveList replaces one workstation's rows inside a transaction, and ListQuery
 * joins them back to the party table.
 */
#include "mailing/MailingList.h"

#include <QSysInfo>

using namespace platform;

namespace mailing {

namespace {
// A function-local static, shared by Workstation and every WorkstationOverride.
std::optional<QString>& overridden()
{
    static std::optional<QString> name;
    return name;
}
} // namespace

const PartyWords& wordsOf(PartyKind kind)
{
    static const PartyWords customer{QStringLiteral("客戶"), QStringLiteral("客戶資料"), QStringLiteral("客戶代號"),
                                     QStringLiteral("客戶簡稱"), QStringLiteral("客戶全銜"), QStringLiteral("大宗郵件")};
    static const PartyWords vendor{QStringLiteral("廠商"), QStringLiteral("廠商資料"), QStringLiteral("廠商代號"),
                                   QStringLiteral("廠商簡稱"), QStringLiteral("廠商全銜"), QStringLiteral("大宗郵件_廠商")};
    return kind == PartyKind::Customer ? customer : vendor;
}

QString Workstation()
{
    if (overridden())
        return *overridden();
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

// Keeps the previous value and restores it on destruction, so nested overrides unwind in reverse
// order.
WorkstationOverride::WorkstationOverride(const QString& name) : m_previous(overridden())
{
    overridden() = name;
}

WorkstationOverride::~WorkstationOverride()
{
    overridden() = m_previous;
}

void SaveList(Connection& c, PartyKind kind, const QString& workstation, const std::vector<Addressee>& list)
{
    const PartyWords& w = wordsOf(kind);
    Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM %1 WHERE 工作站 = ?").arg(w.listTable), {workstation});
    const QString insert =
        QStringLiteral("INSERT INTO %1 (工作站, 序, %2, 聯絡人) VALUES (?, ?, ?, ?)").arg(w.listTable, w.codeColumn);
    int place = 0;
    // 序 runs from 1 in list order, after all earlier rows of this workstation were deleted.
    for (const Addressee& a : list)
        c.execute(insert, {workstation, ++place, a.code, a.contact});
    t.commit();
}

QString ListQuery(PartyKind kind)
{
    const PartyWords& w = wordsOf(kind);
    // The join is an INNER JOIN, so saved codes missing from the party table yield no row.
    return QStringLiteral("SELECT %1.%2, %3.%4, %3.%5, %3.通訊地址, %1.聯絡人 FROM %3 INNER JOIN %1 ON %3.%2 = %1.%2 "
                          "WHERE %1.工作站 = ? ORDER BY %1.%2, %1.序")
        .arg(w.listTable, w.codeColumn, w.partyTable, w.shortColumn, w.fullColumn);
}

} // namespace mailing
