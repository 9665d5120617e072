// Reaching and showing records: first, previous, next and last in the browse order, showing a
// record by its code, reloading it.
#include "core/frame/DataEntryForm.h"
#include "core/frame/FrameInternals.h"

#include "core/General.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

#include <QAction>

using namespace platform;

namespace core {
using namespace core::frame;

namespace {

const QString kFirst = QStringLiteral("第一筆");
const QString kPrevious = QStringLiteral("上一筆");
const QString kNext = QStringLiteral("下一筆");
const QString kLast = QStringLiteral("最末筆");

} // namespace

void DataEntryForm::showFailed()
{
    lockAllFields();
    msgBox(m_setup.showFailedMessage, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("錯誤"));
}

void DataEntryForm::goFirst()
{
    step(kFirst);
}

void DataEntryForm::goLast()
{
    step(kLast);
}

void DataEntryForm::goPrevious()
{
    step(kPrevious);
}

void DataEntryForm::goNext()
{
    step(kNext);
}

void DataEntryForm::step(const QString& direction)
{
    unlockAllFields();
    const int status = moveRecord(direction);
    if (status != 0) {
        // First and last have nothing more to say; previous and next name the end they reached.
        if (direction == kPrevious || direction == kNext) {
            lockShownKeyFields(); // the record shown stays, with its key fields read-only
            msgBox(direction == kPrevious ? QStringLiteral("目前的資料錄位置在第一筆!")
                                          : QStringLiteral("目前的資料錄位置在最後一筆!"),
                   MsgButtons::Ok, MsgIcon::Information, QStringLiteral("訊息"));
        }
        return;
    }
    if (showRecord(m_currentCode) == 9)
        showFailed();
}

void DataEntryForm::reloadRecord()
{
    if (msgBox(QStringLiteral("確定要還原此筆資料?"), MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("還原詢問"))
            == MsgAnswer::Yes
        && showRecord(m_currentCode) == 9)
        showFailed();
}

// ---- display and navigation ----

// The records are stepped through by the browse order: the key alone, or the form's columns (a
// Null counting as the empty text) ending with the key.
QStringList DataEntryForm::browseExpressions() const
{
    QStringList out;
    for (const QString& column : m_setup.browseOrder.isEmpty() ? QStringList{m_setup.keyColumn} : m_setup.browseOrder)
        out << (column == m_setup.keyColumn ? ident(column) : QStringLiteral("IFNULL(%1, '')").arg(ident(column)));
    return out;
}

// SELECT key, browse values FROM table
QString DataEntryForm::browseHead() const
{
    return QStringLiteral("SELECT ") + ident(m_setup.keyColumn) + QStringLiteral(", ")
           + browseExpressions().join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + ident(m_setup.table);
}

// The first record of the head in browse order (descending: the last), after the condition.
QString DataEntryForm::browseSql(bool descending, const QString& where) const
{
    QStringList order;
    for (const QString& e : browseExpressions())
        order << e + (descending ? QStringLiteral(" DESC") : QString());
    return browseHead() + where + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "))
           + QStringLiteral(" LIMIT 1");
}

int DataEntryForm::reachRecord(const Rows& rows)
{
    if (rows.isEmpty())
        return 1;
    m_currentCode = rows.text(0, 0);
    m_browseCode = m_currentCode;
    m_browseValues.clear();
    for (int i = 1; i < rows.fieldCount(); ++i)
        m_browseValues << rows.value(i, 0);
    return 0;
}

int DataEntryForm::loadKeyList()
{
    int status = 9;
    readReporting(m_setup.keyListErrorTitle, [&](Connection& c) {
        status = reachRecord(c.select(browseSql(true)));
    });
    return status;
}

int DataEntryForm::moveRecord(const QString& direction)
{
    const bool back = direction == kPrevious;
    if (direction != kFirst && direction != kLast && !back && direction != kNext)
        return 0;
    int status = 9;
    readReporting(QStringLiteral("移動資料錯誤"), [&](Connection& c) {
        if (c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + ident(m_setup.table) + u')').toLongLong() == 0) {
            status = 0; // nothing to move to; the show that follows reports it
            return;
        }
        Rows rows;
        if (direction == kFirst || direction == kLast) {
            rows = c.select(browseSql(direction == kLast));
        } else {
            // The neighbour in browse order, also when the shown record has been deleted meanwhile:
            // by its code, or by the browse values it had when it was reached.
            const QStringList exprs = browseExpressions();
            QVariantList position;
            if (exprs.size() == 1) {
                position << m_currentCode.trimmed();
            } else {
                const Rows now = c.select(browseHead() + QStringLiteral(" WHERE ") + ident(m_setup.keyColumn)
                                              + QStringLiteral(" = ?"),
                                          {m_currentCode.trimmed()});
                for (int i = 1; i < now.fieldCount() && !now.isEmpty(); ++i)
                    position << now.value(i, 0);
                if (now.isEmpty() && m_browseCode.compare(m_currentCode.trimmed(), Qt::CaseInsensitive) == 0)
                    position = m_browseValues;
            }
            if (position.size() != exprs.size()) {
                status = 1; // no position known: nothing before or after it
                return;
            }
            const QString marks = QStringList(exprs.size(), QStringLiteral("?")).join(QStringLiteral(", "));
            const QString lhs = exprs.size() == 1 ? exprs.front() : u'(' + exprs.join(QStringLiteral(", ")) + u')';
            const QString rhs = exprs.size() == 1 ? marks : u'(' + marks + u')';
            QString where = lhs + (back ? QStringLiteral(" < ") : QStringLiteral(" > ")) + rhs;
            if (exprs.size() > 1) {
                // The leading browse value bounded alone too: an index on the browse expressions is
                // then entered at the position instead of read from its end.
                where = exprs.front() + (back ? QStringLiteral(" <= ? AND ") : QStringLiteral(" >= ? AND ")) + where;
                position.prepend(position.front());
            }
            rows = c.select(browseSql(back, QStringLiteral(" WHERE ") + where), position);
        }
        status = reachRecord(rows);
    });
    return status;
}

void DataEntryForm::lockShownKeyFields()
{
    SetFieldReadOnly(m_fields.front());
    for (const QString& c : m_setup.readOnlyWhenShown)
        if (QWidget* w = field(c))
            SetFieldReadOnly(w);
    m_codeUnlocked = false;
}

int DataEntryForm::showRecord(const QString& code)
{
    {
        WaitCursor wait;
        clearAllFields();
        lockShownKeyFields();
        m_snapshot.clear();
        try {
            Connection c;
            // One read transaction: the fields, the lines and the snapshot show the same moment.
            ReadTransaction read(c);
            const Rows rows = c.select(QStringLiteral("SELECT * FROM ") + ident(m_setup.table) + QStringLiteral(" WHERE ")
                                           + ident(m_setup.keyColumn) + QStringLiteral(" = ?"),
                                       {code.trimmed()});
            if (rows.isEmpty())
                return 9;
            fillFields(rows);
            readDetails(c, code.trimmed());
            m_snapshot = readSnapshot(c, code.trimmed());
            m_browseCode = code.trimmed();
            m_browseValues.clear();
            for (const QString& column : m_setup.browseOrder.isEmpty() ? QStringList{m_setup.keyColumn} : m_setup.browseOrder) {
                const QVariant v = rows.value(column, 0);
                m_browseValues << (column != m_setup.keyColumn && v.isNull() ? QVariant(QString()) : v);
            }
        } catch (const DbError&) {
            return 9;
        }
    }
    setEnabled(true);
    if (QWidget* w = field(m_setup.focusAfterShow)) {
        w->setFocus();
        SelectAllText(w);
    }
    return 0;
}

void DataEntryForm::readDetails(Connection&, const QString&) {}

void DataEntryForm::showByCode(const QString& code)
{
    m_formMode = kEdit;
    m_currentCode = code.trimmed();
    setMode(kEdit);
    setRecordButtonsEnabled(true);
    unlockAllFields();
    doEvents();
    if (showRecord(code) == 9) {
        // Nothing is shown: there is nothing to save or delete either, nor to act on.
        button(QStringLiteral("del"))->setEnabled(false);
        button(QStringLiteral("save"))->setEnabled(false);
        for (QAction* a : m_extraRecordButtons)
            a->setEnabled(false);
        showFailed();
    }
}

} // namespace core
