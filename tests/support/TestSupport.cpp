#include "support/TestSupport.h"

#include "platform/Schema.h"

namespace testing {

TempDatabase::TempDatabase()
{
    m_path = m_dir.filePath(QStringLiteral("KESTA.db"));
    platform::createDatabase(m_path);
    m_previous = ConnectionString;
    ConnectionString = m_path;
}

TempDatabase::~TempDatabase()
{
    ConnectionString = m_previous;
}

void TempDatabase::exec(const QString& sql, const QVariantList& params)
{
    platform::Connection c(m_path);
    c.execute(sql, params);
}

QVariant TempDatabase::scalar(const QString& sql, const QVariantList& params)
{
    platform::Connection c(m_path);
    return c.scalar(sql, params);
}

platform::Rows TempDatabase::select(const QString& sql, const QVariantList& params)
{
    platform::Connection c(m_path);
    return c.select(sql, params);
}

QStringList messageTexts(const platform::DialogScript& script)
{
    QStringList out;
    for (const auto& m : script.messages)
        out << m.title + u'|' + m.text;
    return out;
}

} // namespace testing
