// The application shell: the program's edition and version texts, the ending of the program and
// the installation of the start-up windows.
#pragma once
#include <QString>
#include <functional>

// The edition label shown in the login window, the about box and the main window's status bar.
QString EditionLabel();
// The program's major, minor and revision numbers joined by "." (for example "1.0.0").
QString VersionNumbers();
// The edition label, two blanks, "v" and the version numbers.
QString VersionText();

// Ends the program at once: leaves the message loop without the windows' own close handling.
void EndProgram();
// Puts another ending in place (tests count the endings instead); returns the previous one.
// An empty function restores the ordinary ending.
std::function<void()> SetEndProgramHandler(std::function<void()> handler);

// Fills the start-up hooks (splash, main window, login) and the menu's forms. Called once by the
// program before Main().
void InstallShellWindows();
