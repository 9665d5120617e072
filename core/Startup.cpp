/*
 * Start-up runs in a fixed order. First it sets the shared settings and grid colours and prepares
 * the database. Then it shows the splash, loads the main window, runs the login and removes the
 * splash, each through a callback in the one static StartupWindows that the shell fills in. Any
 * callback left unset is skipped.
 */
#include "core/Startup.h"

#include "core/SharedState.h"
#include "platform/Database.h"
#include "platform/Forms.h"
#include "platform/ListGrid.h"
#include "platform/Schema.h"

StartupWindows& startupWindows()
{
    static StartupWindows windows;
    return windows;
}

QString configuredDbPassword()
{
    return qEnvironmentVariable("KESTA_DB_PASSWORD");
}

bool Main()
{
    LoggedIn = false;
    DbPassword = configuredDbPassword();
    ConnectionString = platform::defaultDatabasePath();
    QString* colours[] = {&GridColor1, &GridColor2, &GridColor3, &GridColor4, &GridColor5, &GridColor6, &GridColor7};
    for (int i = 0; i < 7; ++i)
        *colours[i] = QString::fromLatin1(kGridColorTexts[i]);
    platform::ListGrid::setDefaultColours(SharedGridColours());

    // A database of an older version is upgraded before anyone logs in; one the program cannot use
    // ends it (the message says why).
    if (!platform::prepareDatabase(ConnectionString))
        return false;

    StartupWindows& w = startupWindows();
    if (w.showSplash) {
        w.showSplash();
        platform::doEvents();
    }
    if (w.loadMainWindow)
        w.loadMainWindow();
    if (w.showLoginModal)
        w.showLoginModal();
    if (w.unloadSplash)
        w.unloadSplash();
    // LoggedIn is read only after the login modal has returned. Without a showMainWindow callback
    // the program ends even after a successful login.
    if (LoggedIn && w.showMainWindow) {
        w.showMainWindow();
        return true;
    }
    return false;
}
