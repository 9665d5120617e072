// Start-up: the shared state it sets and the order in which it shows its windows.
#include "core/SharedState.h"
#include "core/Startup.h"
#include "platform/Database.h"

#include <QtTest>

// Main runs with its window steps swapped for lambdas that record the order in which they are
// called.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The hooks are saved because each test replaces them, and cleanup puts them back.
        m_saved = startupWindows();
        m_steps.clear();
    }
    void cleanup() { startupWindows() = m_saved; }

    void order_data()
    {
        QTest::addColumn<bool>("login");
        QTest::newRow("logged in") << true;
        QTest::newRow("login closed") << false;
    }
    void order()
    {
        QFETCH(bool, login);
        // Main takes the connection string from this variable, as the check of ConnectionString
        // shows.
        qputenv("KESTA_DB", "/tmp/elsewhere/KESTA.db");
        LoggedIn = true; // start-up clears it before anything else
        StartupWindows& w = startupWindows();
        // A "!" would mean LoggedIn was still set when the splash came up; the expected steps have
        // none.
        w.showSplash = [this] { m_steps << QStringLiteral("splash") + (LoggedIn ? "!" : ""); };
        w.loadMainWindow = [this] { m_steps << QStringLiteral("load main"); };
        w.showLoginModal = [this, login] {
            // The expected plain "login" proves the connection string is set before the login
            // window opens.
            m_steps << QStringLiteral("login") + (ConnectionString.isEmpty() ? " without database" : "");
            LoggedIn = login;
        };
        w.unloadSplash = [this] { m_steps << QStringLiteral("unload splash"); };
        w.showMainWindow = [this] { m_steps << QStringLiteral("show main"); };

        // Main returns the login result; the splash is unloaded either way, but the main window is
        // shown only after a successful login.
        QCOMPARE(Main(), login);
        QStringList expected = {"splash", "load main", "login", "unload splash"};
        if (login)
            expected << "show main";
        QCOMPARE(m_steps, expected);
        QCOMPARE(ConnectionString, QStringLiteral("/tmp/elsewhere/KESTA.db"));
        const QStringList colours = {GridColor1, GridColor2, GridColor3, GridColor4,
                                     GridColor5, GridColor6, GridColor7};
        QCOMPARE(colours, QStringList({"12632064", "15728381", "14221312", "16777215", "16747326", "16777215",
                                       "4868863"}));
        qunsetenv("KESTA_DB");
    }

private:
    StartupWindows m_saved;
    QStringList m_steps;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
