/*
 * Holds the program's version numbers and edition text, a replaceable ending routine, and the
 * wiring of the start-up hooks to the shell's windows. EndProgram runs the handler set through
 * SetEndProgramHandler when one is present, else it leaves the Qt message loop.
 * InstallShellWindows fills the start-up hooks, so it must run before the start-up code calls
 * them.
 */
#include "core/Shell.h"

#include "core/Login.h"
#include "core/MainWindow.h"
#include "core/MenuForms.h"
#include "core/SmallWindows.h"
#include "core/Startup.h"
#include "platform/Forms.h"

#include <QCoreApplication>

namespace {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;

std::function<void()>& endHandler()
{
    // A function-local static exists from its first use, whatever the order in which globals are
    // initialised. It stays empty until SetEndProgramHandler puts a handler in.
    static std::function<void()> handler;
    return handler;
}

} // namespace

QString EditionLabel()
{
    return QStringLiteral("Morvane 訂單管理系統");
}

QString VersionNumbers()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

QString VersionText()
{
    return EditionLabel() + QStringLiteral("  v") + VersionNumbers();
}

void EndProgram()
{
    // An empty std::function tests false, so after SetEndProgramHandler with an empty function the
    // ordinary exit below runs again.
    if (endHandler()) {
        endHandler()();
        return;
    }
    // Leaves every running message loop (also a modal one); main() then releases the windows.
    QCoreApplication::exit(0);
}

std::function<void()> SetEndProgramHandler(std::function<void()> handler)
{
    // The moved-from handler is overwritten on the next line. The caller gets the old handler back
    // and can pass it in again to restore it.
    std::function<void()> previous = std::move(endHandler());
    endHandler() = std::move(handler);
    return previous;
}

void InstallShellWindows()
{
    InstallMenuForms();
    StartupWindows& w = startupWindows();
    // instance<> creates the form on its first use. The splash, the login and the main window are
    // shown only when the start-up code calls these hooks.
    w.showSplash = [] { platform::showForm(platform::FormRegistry::instance<SplashWindow>(), false); };
    // Only creates the main window without showing it; showMainWindow below shows it later,
    // non-modal.
    w.loadMainWindow = [] { platform::FormRegistry::instance<MainWindow>(); };
    // The login is the only one of these windows shown modal (second argument true).
    w.showLoginModal = [] { platform::showForm(platform::FormRegistry::instance<LoginWindow>(), true); };
    w.unloadSplash = [] {
        // existing<> is checked for null, so unloadSplash does nothing when no splash window is
        // there.
        if (auto* splash = platform::FormRegistry::existing<SplashWindow>())
            splash->unload();
    };
    w.showMainWindow = [] { platform::showForm(platform::FormRegistry::instance<MainWindow>(), false); };
}
