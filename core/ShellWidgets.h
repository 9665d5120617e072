// The pieces the windows of the application shell are built from: the window's identity, the
// toolbar with its keyed buttons, the status bar with its numbered panels, the masked password box.
#pragma once
#include "core/ShellArt.h"

#include <QString>
#include <Qt>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QWidget;

namespace platform {
class Form;
}

namespace shell {

// Names the window, gives it its caption and the program's icon; a window that releases its
// instance on unload is built anew at every opening.
void setUpWindow(platform::Form* form, const QString& name, const QString& caption, bool releaseOnUnload);

// The window's toolbar "Toolbar1", fixed in place.
QToolBar* addToolbar(QWidget* parent, Qt::ToolButtonStyle style, int iconSize);
// A toolbar button; the action and its button are both named by the key ("exit", "save", …).
QAction* addToolButton(QToolBar* toolbar, const QString& key, const QString& caption, const QString& toolTip,
                       art::Glyph glyph, std::function<void()> handler);

// The window's status bar "StatusBar1", without a size grip.
QStatusBar* addStatusBar(QWidget* parent);
// A sunken panel named "Panel<index>" (from 1, left to right). A width of 0 takes the room left.
QLabel* addStatusPanel(QStatusBar* bar, int index, int width, const QString& text,
                       Qt::Alignment alignment = Qt::AlignCenter);

// A panel showing today's date, which keeps itself up to date.
QLabel* addDatePanel(QStatusBar* bar, int index, int width);

// A password box: at most maxLength characters, each shown as "*".
void makePasswordBox(QLineEdit* box, int maxLength);

} // namespace shell
