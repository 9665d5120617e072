/*
 * Rewrites a one-row table by deleting every row and inserting one, inside a transaction that is
 * committed only after both statements succeed; a DbError skips the commit and its description
 * becomes the return value.
 */
#include "core/SingleRow.h"

#include "platform/Database.h"
#include "platform/Forms.h"
#include "platform/Formats.h"

using namespace platform;

QString ReplaceSingleRowText(const QString& table, const QString& column, const QString& text)
{
    WaitCursor wait;
    try {
        Connection c;
        Transaction t(c);
        c.execute(QStringLiteral("DELETE FROM [%1]").arg(table));
        const QString value = text.trimmed();
        c.execute(QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (?)").arg(table, column),
                  {platform::nonNull(value)});
        t.commit();
    } catch (const DbError& e) {
        return e.description();
    }
    return QString();
}
