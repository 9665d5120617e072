// Start-up of the program.
#pragma once
#include <QString>
#include <functional>

// The windows that start-up shows; the application shell fills them in.
struct StartupWindows {
    std::function<void()> showSplash;      // shown without waiting
    std::function<void()> loadMainWindow;  // loaded, not shown
    std::function<void()> showLoginModal;  // sets LoggedIn on success
    std::function<void()> unloadSplash;
    std::function<void()> showMainWindow;
};
StartupWindows& startupWindows();

// The database password: a setting (KESTA_DB_PASSWORD), never shown or logged. The database file
// itself is protected by the file system; the value is kept for the functions that pass it on.
QString configuredDbPassword();

// Runs start-up. Returns true when the main window is shown and the program goes on in its
// message loop, false when the program ends.
bool Main();
