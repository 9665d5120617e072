// Saving and deleting: the checks, the row written with its cascade, the delete guard, and the
// two runners every database step of the frame goes through (a write in one transaction, a read).
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

#include "core/General.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/StoredRange.h"

using namespace platform;

namespace core {
using namespace core::frame;

namespace {

// Runs while a save or a delete is under way, so that a hot key or a click that arrives while it
// waits for the database or a message cannot start a second one.
class BusyScope {
public:
    // Raises the counter on construction and lowers it on destruction, so every return path from a
    // save or delete restores it. Copying is deleted so that one increase cannot be undone twice.
    explicit BusyScope(int& counter) : m_counter(counter) { ++m_counter; }
    ~BusyScope() { --m_counter; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& m_counter;
};

// Another workstation changed or deleted the record between its show and the edit save.
struct RecordConflict : std::exception {
    // gone is true when the stored row no longer exists, and false when it exists but differs.
    explicit RecordConflict(bool gone) : deleted(gone) {}
    const char* what() const noexcept override { return "record changed"; }
    bool deleted;
};

// Values are compared position by position. The Null test is separate, so a Null and a non-Null
// value never count as equal, whatever the == comparison gives.
bool sameSnapshot(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].isNull() != b[i].isNull() || a[i] != b[i])
            return false;
    return true;
}

// Every number field holds a value in the stored range; else the field is named and focused.
bool numberFieldsStorable(DataEntryForm& form)
{
    // Only Number and Fixed fields are checked, and only the first field out of range is reported.
    for (const EntryField& f : form.setup().fields) {
        if (f.kind != EntryField::Kind::Number && f.kind != EntryField::Kind::Fixed)
            continue;
        if (inStoredRange(Val(form.fieldText(f.column))))
            continue;
        msgBox(storedRangeMessage(f.column), MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("錯誤"));
        QWidget* w = form.field(f.column);
        w->setFocus();
        SelectAllText(w);
        return false;
    }
    return true;
}

} // namespace

// Counts tables and views in sqlite_master and matches the name without regard to letter case.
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
    // Any blank required column gives the one shared message. After that, dates are checked in the
    // setup's order, and the first bad one gets the focus.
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

// For an insert, the form's columns are written as one new row. For an update, the cascade runs
// first, and then the row is either replaced or updated in place. The old code comes from
// m_currentCode. The new code comes from keyBeingSaved, which during a save is the key drawn for
// it.
void DataEntryForm::writeRecord(Connection& c, bool update)
{
    const QString table = ident(m_setup.table);
    const QString key = ident(m_setup.keyColumn);
    const QString oldCode = m_currentCode.trimmed();
    const QString newCode = keyBeingSaved();
    std::vector<std::pair<QString, QVariant>> written = headerColumns(update, QString());
    if (!update) {
        writeHeader(c, written, false);
        return;
    }
    // The copies of the key (and name) in the other tables, before the row itself is written.
    // A table that a later part of the program brings is skipped until it exists.
    for (const CascadeUpdate& u : m_setup.cascade) {
        // A cascade marked for an unlocked code is skipped while the key field stays locked.
        if (u.onlyWhenCodeUnlocked && !m_codeUnlocked)
            continue;
        if (!tableExists(c, u.table))
            continue;
        QString sql = QStringLiteral("UPDATE ") + ident(u.table) + QStringLiteral(" SET ") + ident(u.codeColumn)
                      + QStringLiteral(" = ?");
        // The values follow the placeholders: the new code, the name when there is one, then the
        // old code.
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
    // The row is deleted and inserted again. The shown-only values are read from the stored row
    // before the delete, and a row that is already gone gives Nulls.
    if (m_setup.replaceOnUpdate) {
        // A shown-only column (a running stock) is the stored row's, never the form's copy.
        QStringList kept;
        for (const EntryField& f : m_setup.fields)
            if (f.shownOnly)
                kept << f.column;
        if (!kept.isEmpty()) {
            QStringList selected;
            for (const QString& column : kept)
                selected << ident(column);
            const Rows stored = c.select(QStringLiteral("SELECT ") + selected.join(QStringLiteral(", "))
                                             + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + key
                                             + QStringLiteral(" = ?"),
                                         {oldCode});
            // The stored row's fields come in the same order as kept, because the SELECT listed
            // them that way.
            for (int i = 0; i < kept.size(); ++i)
                written.emplace_back(kept[i], stored.isEmpty() ? QVariant() : stored.record(0)[size_t(i)]);
        }
        c.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                  {oldCode});
        writeHeader(c, written, false);
        return;
    }
    writeHeader(c, written, true);
}

void DataEntryForm::extraColumns(std::vector<std::pair<QString, QVariant>>&, bool) const {}

// Gathers the form's columns first and then the extra ones. It drops any column named unstored; an
// empty name removes nothing unless a column really has that name.
std::vector<std::pair<QString, QVariant>> DataEntryForm::headerColumns(bool update, const QString& unstored) const
{
    std::vector<std::pair<QString, QVariant>> columns;
    fieldColumns(columns, update);
    extraColumns(columns, update);
    std::erase_if(columns, [&](const auto& c) { return c.first == unstored; });
    return columns;
}

std::vector<std::pair<QString, QVariant>> DataEntryForm::copyColumns(
    const QString& unstored, const std::vector<std::pair<QString, QVariant>>& copied) const
{
    // The column list for an insert, with each value replaced by the copied value whose name
    // matches exactly.
    auto columns = headerColumns(false, unstored);
    for (auto& [column, value] : columns)
        for (const auto& [name, copy] : copied)
            if (column == name)
                value = copy;
    return columns;
}

void DataEntryForm::writeHeader(Connection& c, const std::vector<std::pair<QString, QVariant>>& columns, bool update)
{
    QStringList names;
    QVariantList values;
    for (const auto& [column, value] : columns) {
        names << ident(column);
        values << value;
    }
    const QString table = ident(m_setup.table);
    if (!update) {
        c.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                      + QStringLiteral(") VALUES (") + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')',
                  values);
        return;
    }
    // The key value goes last, for the WHERE placeholder. Example: with columns a and b, the SQL
    // reads "SET a = ?, b = ? WHERE key = ?".
    values << m_currentCode.trimmed();
    const int changed = c.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ")
                                      + names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ")
                                      + ident(m_setup.keyColumn) + QStringLiteral(" = ?"),
                                  values);
    // No changed row throws, so the caller's transaction rolls back everything written before it,
    // cascade included.
    if (changed == 0)
        throw DbError(QStringLiteral("找不到要更新的資料錄, 此筆資料可能已被刪除!"));
}

// number is taken by value because it may be replaced inside the transaction. typed keeps the
// value the user saw, for the message.
bool DataEntryForm::storeCopy(const QString& proposal, QString number,
                              const std::function<void(Connection&, const QString&)>& write)
{
    const QString typed = number;
    const bool written = writeInTransaction(
        m_formMode == kAdd ? QStringLiteral("儲存錯誤") : QStringLiteral("更新錯誤"), [&](Connection& c) {
            // The proposal is drawn again here when another workstation has taken it meanwhile.
            if (number == proposal
                && c.count(QStringLiteral("SELECT 1 FROM ") + ident(m_setup.table) + QStringLiteral(" WHERE ")
                               + ident(m_setup.keyColumn) + QStringLiteral(" = ?"),
                           {number})
                       > 0)
                number = proposeKey(c);
            write(c, number);
        });
    if (!written)
        return false; // the document shown stays the current one
    // The user is told only when the redrawn key differs from the one typed.
    if (number != typed)
        msgBox(m_setup.keyCaption + QStringLiteral("「") + typed + QStringLiteral("」已被使用, 本筆資料存為「") + number
                   + QStringLiteral("」!"),
               MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
    msgBox(QStringLiteral("資料複製完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料更新"));
    // After the commit, the key list is reloaded and the copy is shown as the current record.
    loadKeyList();
    showByCode(number);
    return true;
}

// Resets the conflict before each write. The commit runs only when write returns without throwing.
// The wait cursor sits inside the try, so it is gone before any message. A duplicate-key error is
// replaced by the setup's message unless duplicateIsKey is false.
bool DataEntryForm::writeInTransaction(const QString& errorTitle, const std::function<void(Connection&)>& write,
                                       bool duplicateIsKey)
{
    QString failure;
    m_conflict = Conflict::None;
    try {
        WaitCursor wait;
        doEvents();
        Connection c;
        Transaction t(c);
        write(c);
        t.commit();
    } catch (const RecordConflict& e) {
        // Rolled back; the caller tells the user.
        m_conflict = e.deleted ? Conflict::Deleted : Conflict::Changed;
        return false;
    } catch (const DbError& e) {
        // The transaction is rolled back by now: nothing is held open behind the message.
        failure = duplicateIsKey && e.isDuplicateKey() ? m_setup.duplicateMessage : e.description();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // A Null failure means the commit went through.
    if (failure.isNull())
        return true;
    msgBox(failure, MsgButtons::Ok, MsgIcon::Critical, errorTitle);
    return false;
}

void DataEntryForm::saveRecord()
{
    // A save that arrives while another save or a delete is running is dropped.
    if (busy())
        return;
    BusyScope busyScope(m_busy);
    completeFields();
    // Checks run before the confirmation, so a record that fails them never asks the user to
    // confirm.
    if (!validateRecord() || !numberFieldsStorable(*this))
        return;
    const bool update = m_formMode == kEdit;
    if (update
        && msgBox(QStringLiteral("確定更新此筆資料?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("詢問"))
               != MsgAnswer::Yes)
        return;
    const QString shown = fieldText(m_setup.keyColumn).trimmed();
    QString saved;
    QVariantList snapshot;
    const bool committed = writeInTransaction(
        update ? QStringLiteral("更新錯誤") : QStringLiteral("儲存錯誤"), [&](Connection& c) {
            if (update) {
                // The stored record must still be the one shown: else nothing is written.
                const QVariantList stored = readSnapshot(c, m_currentCode.trimmed());
                if (stored.isEmpty() || !sameSnapshot(stored, m_snapshot))
                    throw RecordConflict(stored.isEmpty());
            }
            // Clears m_savingKey when the lambda ends, whether it returns or throws, so that
            // keyBeingSaved falls back to the key box afterwards.
            struct Saving {
                QString& key;
                ~Saving() { key.clear(); }
            } saving{m_savingKey};
            // Only an insert draws or checks a key; an update keeps the key typed in the box.
            m_savingKey = update ? shown : keyToInsert(c, shown);
            writeRecord(c, update);
            saved = m_savingKey;
            // Read in the same transaction, so the next edit is compared against exactly what this
            // save wrote.
            snapshot = readSnapshot(c, saved);
        });
    if (!committed) {
        if (m_conflict != Conflict::None)
            resolveConflict(m_conflict == Conflict::Deleted);
        return;
    }
    // Published only now that the record is stored: the key drawn, the record and its state.
    m_currentCode = saved;
    m_snapshot = snapshot;
    if (saved != shown) {
        setFieldText(m_setup.keyColumn, saved);
        // A key drawn for an empty box replaces it silently. A key that was typed and then
        // replaced is announced.
        if (!shown.isEmpty())
            msgBox(m_setup.keyCaption + QStringLiteral("「") + shown + QStringLiteral("」已被使用, 本筆資料存為「") + saved
                       + QStringLiteral("」!"),
                   MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
    }
    if (update)
        msgBox(QStringLiteral("資料更新完畢!"), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("資料更新"));
    else
        msgBox(QStringLiteral("資料儲存完畢!"), MsgButtons::Ok, MsgIcon::Information, m_setup.addedTitle);
    afterSaved(update);
}

// untouched means the box still holds the proposal. With drawKeyAtSave, a key is drawn when the
// box is empty or untouched. Otherwise, a key is drawn only when the untouched proposal has been
// taken meanwhile. Example: if "A0010" was proposed and another workstation saved "A0010", "A0011"
// is drawn. If drawing yields nothing, the shown key stays. A key that is still taken throws the
// duplicate error, and the transaction rolls back.
QString DataEntryForm::keyToInsert(Connection& c, const QString& shown)
{
    const bool untouched = !m_proposedKey.isEmpty() && shown == m_proposedKey;
    auto taken = [&](const QString& key) {
        return c.count(QStringLiteral("SELECT 1 FROM ") + ident(m_setup.table) + QStringLiteral(" WHERE ")
                           + ident(m_setup.keyColumn) + QStringLiteral(" = ? COLLATE NOCASE"),
                       {key})
               > 0;
    };
    QString key = shown;
    if (m_setup.drawKeyAtSave ? (shown.isEmpty() || untouched) : (untouched && taken(shown))) {
        const QString drawn = proposeKey(c);
        if (!drawn.isEmpty())
            key = drawn;
    }
    if (!key.isEmpty() && taken(key))
        throw DbError(m_setup.duplicateMessage, kDuplicateKey);
    return key;
}

QString DataEntryForm::keyBeingSaved() const
{
    // m_savingKey is Null outside a save, because Saving clears it.
    return m_savingKey.isNull() ? fieldText(m_setup.keyColumn).trimmed() : m_savingKey;
}

QVariantList DataEntryForm::readSnapshot(Connection& c, const QString& code)
{
    const Rows rows = c.select(QStringLiteral("SELECT * FROM ") + ident(m_setup.table) + QStringLiteral(" WHERE ")
                                   + ident(m_setup.keyColumn) + QStringLiteral(" = ?"),
                               {code});
    // An empty list means the row is gone, which saveRecord reads as a deletion.
    if (rows.isEmpty())
        return {};
    // A shown-only column (a running stock) is moved by other documents and never written by an
    // edit: its change meanwhile is no conflict.
    QStringList moved;
    for (const EntryField& f : m_setup.fields)
        if (f.shownOnly)
            moved << f.column;
    const std::vector<QVariant>& row = rows.record(0);
    QVariantList snapshot;
    for (size_t i = 0; i < row.size(); ++i)
        if (!moved.contains(rows.names().at(int(i)), Qt::CaseInsensitive))
            snapshot << row[i];
    if (m_setup.linesTable.isEmpty())
        return snapshot;
    // The lines belong to the document as the user saw it.
    const Rows lines = c.select(QStringLiteral("SELECT * FROM ") + ident(m_setup.linesTable) + QStringLiteral(" WHERE ")
                                    + ident(m_setup.keyColumn) + QStringLiteral(" = ? ORDER BY 序"),
                                {code});
    // Lines are appended in the order of 序, so their order is part of the comparison.
    for (int r = 0; r < lines.recordCount(); ++r)
        for (const QVariant& v : lines.record(r))
            snapshot << v;
    return snapshot;
}

void DataEntryForm::resolveConflict(bool deleted)
{
    const QString text = deleted ? QStringLiteral("此筆資料已被其他工作站刪除, 本次修改未寫入!\n是否重新讀取資料?")
                                 : QStringLiteral("此筆資料已被其他工作站修改, 本次修改未寫入!\n是否重新讀取資料?");
    if (msgBox(text, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("詢問")) != MsgAnswer::Yes)
        return; // the entries stay, and so does the conflict
    // A deleted record cannot be shown again, so editRecord picks what to show instead.
    if (deleted) {
        editRecord(); // the record that is now the last one, or the empty table's message
        return;
    }
    // Showing the record again discards the edits and takes a fresh snapshot.
    if (showRecord(m_currentCode) == 9)
        showFailed();
}

void DataEntryForm::afterSaved(bool update)
{
    // After an insert, the list is reloaded and a new blank record starts. After an update with an
    // unlocked code, the key may have changed, so the list is reloaded and the form moves to the
    // first record.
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
    // Every record may be deleted unless this check says otherwise.
    return true;
}

void DataEntryForm::removeRecord(Connection& c, const QString& code)
{
    const int deleted = c.execute(QStringLiteral("DELETE FROM ") + ident(m_setup.table) + QStringLiteral(" WHERE ")
                                      + ident(m_setup.keyColumn) + QStringLiteral(" = ?"),
                                  {code});
    // No deleted row throws, so the transaction rolls back and the error is shown.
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
    // duplicateIsKey is false, so errors show their own description.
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
                // Returning without throwing commits a transaction that deleted nothing, so
                // deleted is true and inUse tells the two outcomes apart.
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
    // The list is reloaded first so that editRecord finds a record that still exists.
    editRecord();
}

// Only DbError is caught here; any other exception passes on to the caller. The errorTitle "-"
// suppresses the message and leaves only the false result.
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

void DataEntryForm::readPhrases(Rows& into)
{
    // On failure, into keeps its earlier contents.
    readReporting(QStringLiteral("取得所有片語資料錯誤"),
                  [&into](Connection& c) { into = c.select(QStringLiteral("SELECT * FROM 片語資料 ORDER BY 代號")); });
}

} // namespace core
