#include "support/TestSupport.h"

#include "core/Shell.h"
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
