// Fixtures shared by the tests: a fresh database per test and helpers to drive forms.
#pragma once
#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QWidget>
#include <memory>

namespace platform {
class Report;
}

namespace testing {

// A new database (platform::createDatabase) in a temporary folder; the program's connection
// string points at it while the object lives.
class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();
    QString path() const { return m_path; }
    // Runs a statement on the database (fixtures).
    void exec(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    platform::Rows select(const QString& sql, const QVariantList& params = {});

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_previous;
};

// Inserts a row of the named columns. Every other NOT NULL column without a default is filled
// with a unique text, so that fixtures work on tables whose full definition belongs to other
// parts of the program; the remaining columns stay Null.
void insertRow(TempDatabase& db, const QString& table, const QVariantMap& values);

// Each row of the rows as one text, its fields (as the forms read them) joined by "|".
QStringList rowTexts(const platform::Rows& rows);

// The steps the engine takes to read every row of a statement, its values bound (on the program's
// connection): what the reading costs, however fast or busy the machine is. -1 when it fails.
qint64 readingSteps(const QString& sql, const QVariantList& params);
// The same for the statement of a report.
qint64 readingSteps(const platform::Report& report);

// The date of the n-th (from 0) of many documents of a year (ROC, three digits): spread over its
// months and their first 28 days.
QString dateInYear(const QString& year, int n);

// The rows of a statement read through the program's connection, its values bound as the program
// binds them, and how many times the engine prepared it again for those values (0: once).
struct BoundReading {
    int rows = 0;
    int reprepared = 0;
};
BoundReading readBound(const QString& sql, const QVariantList& params);

// The steps the engine takes for every statement run on the program's connection while it lives
// (a form's print, say): what the work costs, however fast or busy the machine is.
class EngineSteps {
public:
    EngineSteps();
    ~EngineSteps();
    EngineSteps(const EngineSteps&) = delete;
    EngineSteps& operator=(const EngineSteps&) = delete;
    qint64 count() const { return m_steps; }

private:
    static int traced(unsigned type, void* self, void* statement, void*);
    std::unique_ptr<platform::Connection> m_connection;
    qint64 m_steps = 0;
};

// The payables of a database file, one "vendor|payment date|source|number|payable|paid|open|discount"
// text each, ordered by source, number and vendor: as the file keeps them (應付帳款餘額), or worked
// out afresh from its purchases, cost lines, orders, vendors and payments.
enum class Balances { Kept, FromTheDocuments };
QStringList payableBalances(const QString& path, Balances which);

// Closes every form and resets the shared state, between the tests of a form.
void resetProgram();

// The child of a window with that objectName, failing the test when there is none.
template <class T = QWidget>
T* child(QWidget* parent, const QString& name)
{
    T* w = parent->findChild<T*>(name);
    if (!w)
        qFatal("no child named %s", qPrintable(name));
    return w;
}

// Types a text into a widget key by key; unlike QTest::keyClicks it takes any character
// (Chinese included).
void typeText(QWidget* w, const QString& text);

// Texts of the message boxes a script saw, "title|text" each.
QStringList messageTexts(const platform::DialogScript& script);

// While it lives, ending the program (EndProgram) only counts the endings.
class ProgramEndings {
public:
    ProgramEndings();
    ~ProgramEndings();
    ProgramEndings(const ProgramEndings&) = delete;
    ProgramEndings& operator=(const ProgramEndings&) = delete;
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace testing
