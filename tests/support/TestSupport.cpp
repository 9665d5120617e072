#include "support/TestSupport.h"

#include "core/SharedState.h"
#include "core/Shell.h"
#include "platform/Forms.h"
#include "platform/KeptConnection.h"
#include "platform/Schema.h"

#include <QtTest>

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
    platform::closeKeptConnection();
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

void insertRow(TempDatabase& db, const QString& table, const QVariantMap& values)
{
    static int serial = 0;
    const platform::Rows cols = db.select(QStringLiteral("PRAGMA table_info([%1])").arg(table));
    QStringList names;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << u'[' + it.key() + u']';
        params << it.value();
    }
    for (int r = 0; r < cols.recordCount(); ++r) {
        const QString name = cols.text(QStringLiteral("name"), r);
        const bool required = cols.value(QStringLiteral("notnull"), r).toInt() != 0 || cols.value(QStringLiteral("pk"), r).toInt() != 0;
        if (!required || values.contains(name) || !cols.value(QStringLiteral("dflt_value"), r).isNull())
            continue;
        names << u'[' + name + u']';
        params << QStringLiteral("F%1").arg(++serial, 5, 10, QChar(u'0'));
    }
    db.exec(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                .arg(table, names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
            params);
}

void resetProgram()
{
    platform::FormRegistry::releaseAll();
    ResetSharedState();
}

void typeText(QWidget* w, const QString& text)
{
    for (char32_t c : text.toUcs4()) {
        QString t = QString::fromUcs4(&c, 1);
        if (c < 128) {
            QTest::keyClick(w, static_cast<char>(c));
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, t, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, t, Qt::NoModifier);
        }
    }
}

QStringList messageTexts(const platform::DialogScript& script)
{
    QStringList out;
    for (const auto& m : script.messages)
        out << m.title + u'|' + m.text;
    return out;
}

ProgramEndings::ProgramEndings()
{
    SetEndProgramHandler([this] { ++m_count; });
}

ProgramEndings::~ProgramEndings()
{
    SetEndProgramHandler({});
}

} // namespace testing
