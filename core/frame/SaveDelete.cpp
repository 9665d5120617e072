// Saving and deleting: the checks, the row written with its cascade, the delete guard, and the
// two runners every database step of the frame goes through (a write in one transaction, a read).
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

#include "core/General.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

using namespace platform;

namespace core {
using namespace core::frame;

namespace {

// Runs while a save or a delete is under way, so that a hot key or a click that arrives while it
// waits for the database or a message cannot start a second one.
class BusyScope {
public:
    explicit BusyScope(int& counter) : m_counter(counter) { ++m_counter; }
    ~BusyScope() { --m_counter; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& m_counter;
};

} // namespace

bool DataEntryForm::tableExists(Connection& connection, const QString& table)
{
    return connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                                      "AND name = ? COLLATE NOCASE"),
                       {table})
               .toLongLong()
           > 0;
}

bool DataEntryForm::validateRecord()
{
    for (const QString& c : m_setup.requiredColumns) {
        if (fieldText(c).trimmed().isEmpty()) {
            msgBox(m_setup.requiredMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
            return false;
        }
    }
    for (const QString& c : m_setup.dateCheckOrder) {
        if (CheckRocDate(fieldText(c)) == 9) {
            msgBox(dateMessage(c), MsgButtons::Ok, MsgIcon::Exclamation,
                   QStringLiteral("錯誤"));
            QWidget* w = field(c);
            w->setFocus();
            SelectAllText(w);
            return false;
        }
    }
    return true;
}

void DataEntryForm::writeRecord(Connection& c, bool update)
{
    const QString table = ident(m_setup.table);
    const QString key = ident(m_setup.keyColumn);
    const QString oldCode = m_currentCode.trimmed();
    const QString newCode = fieldText(m_setup.keyColumn).trimmed();
    QStringList columns;
    QVariantList values;
    std::vector<std::pair<QString, QVariant>> written;
    fieldColumns(written, update);
    extraColumns(written, update);
    for (const auto& [column, value] : written) {
        columns << ident(column);
        values << value;
    }
    auto insert = [&] {
        c.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                      + QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(u',')
                      + u')',
                  values);
    };
    if (!update) {
        insert();
        return;
    }
    // The copies of the key (and name) in the other tables, before the row itself is written.
    // A table that a later part of the program brings is skipped until it exists.
    for (const CascadeUpdate& u : m_setup.cascade) {
        if (u.onlyWhenCodeUnlocked && !m_codeUnlocked)
            continue;
        if (!tableExists(c, u.table))
            continue;
        QString sql = QStringLiteral("UPDATE ") + ident(u.table) + QStringLiteral(" SET ") + ident(u.codeColumn)
                      + QStringLiteral(" = ?");
        QVariantList params{newCode};
        if (!u.nameColumn.isEmpty()) {
            sql += QStringLiteral(", ") + ident(u.nameColumn) + QStringLiteral(" = ?");
            params << fieldText(u.nameField).trimmed();
        }
        // Codes compare without regard to letter case, as the key does.
        sql += QStringLiteral(" WHERE ") + ident(u.codeColumn) + QStringLiteral(" = ? COLLATE NOCASE");
        params << oldCode;
        c.execute(sql, params);
    }
    if (m_setup.replaceOnUpdate) {
        c.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                  {oldCode});
        insert();
        return;
    }
    QStringList sets;
    for (const QString& col : columns)
        sets << col + QStringLiteral(" = ?");
    values << oldCode;
    const int changed = c.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ")
                                      + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + key
                                      + QStringLiteral(" = ?"),
                                  values);
    if (changed == 0)
        throw DbError(QStringLiteral("找不到要更新的資料錄, 此筆資料可能已被刪除!"));
}

void DataEntryForm::extraColumns(std::vector<std::pair<QString, QVariant>>&, bool) const {}

bool DataEntryForm::writeInTransaction(const QString& errorTitle, const std::function<void(Connection&)>& write,
                                       bool duplicateIsKey)
{
    QString failure;
    try {
        WaitCursor wait;
        doEvents();
        Connection c;
        Transaction t(c);
        write(c);
        t.commit();
    } catch (const DbError& e) {
        // The transaction is rolled back by now: nothing is held open behind the message.
        failure = duplicateIsKey && e.isDuplicateKey() ? m_setup.duplicateMessage : e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isNull())
        return true;
    msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, errorTitle);
    return false;
}

void DataEntryForm::saveRecord()
{
    if (busy())
        return;
    BusyScope busyScope(m_busy);
    completeFields();
    if (!validateRecord())
        return;
    const bool update = m_formMode == kEdit;
    if (update
        && msgBox(QStringLiteral("確定更新此筆資料?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("詢問"))
               != MsgAnswer::Yes)
        return;
    if (!writeInTransaction(update ? QStringLiteral("更新錯誤") : QStringLiteral("儲存錯誤"),
                            [this, update](Connection& c) { writeRecord(c, update); }))
        return;
    if (update)
        msgBox(QStringLiteral("資料更新完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料更新"));
    else
        msgBox(QStringLiteral("資料儲存完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料儲存"));
    afterSaved(update);
}

void DataEntryForm::afterSaved(bool update)
{
    if (!update) {
        loadKeyList();
        addRecord();
    } else if (m_codeUnlocked) {
        loadKeyList();
        goFirst();
    }
}

bool DataEntryForm::mayDelete(const QString&)
{
    return true;
}

void DataEntryForm::removeRecord(Connection& c, const QString& code)
{
    const int deleted = c.execute(QStringLiteral("DELETE FROM ") + ident(m_setup.table) + QStringLiteral(" WHERE ")
                                      + ident(m_setup.keyColumn) + QStringLiteral(" = ?"),
                                  {code});
    if (deleted == 0)
        throw DbError(QStringLiteral("找不到要刪除的資料錄, 此筆資料可能已被刪除!"));
}

void DataEntryForm::deleteRecord(const QString& code)
{
    if (busy())
        return;
    BusyScope busyScope(m_busy);
    if (!mayDelete(code))
        return;
    if (msgBox(QStringLiteral("確定要刪除此筆資料?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("刪除詢問"))
        != MsgAnswer::Yes)
        return;
    bool inUse = false;
    const bool deleted = writeInTransaction(QStringLiteral("刪除錯誤"), [this, &code, &inUse](Connection& c) {
        // The guard: a record that another table still names stays (codes compare without case).
        for (const GuardProbe& p : m_setup.deleteGuard) {
            if (!tableExists(c, p.table))
                continue;
            const long long n = c.count(QStringLiteral("SELECT ") + ident(p.column) + QStringLiteral(" FROM ")
                                            + ident(p.table) + QStringLiteral(" WHERE ") + ident(p.column)
                                            + QStringLiteral(" = ? COLLATE NOCASE"),
                                        {code});
            if (n > 0) {
                inUse = true;
                return;
            }
        }
        removeRecord(c, code);
    }, false);
    if (!deleted)
        return;
    if (inUse) {
        msgBox(m_setup.inUseMessage, MsgButtons::Ok, m_setup.inUseIcon, m_setup.inUseTitle);
        return;
    }
    msgBox(QStringLiteral("資料刪除完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料刪除"));
    loadKeyList();
    editRecord();
}

bool DataEntryForm::readReporting(const QString& errorTitle, const std::function<void(Connection&)>& read)
{
    QString failure;
    try {
        WaitCursor wait;
        doEvents();
        Connection c;
        read(c);
        return true;
    } catch (const DbError& e) {
        failure = e.description();
    }
    if (errorTitle != u"-")
        msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, errorTitle);
    return false;
}

} // namespace core
