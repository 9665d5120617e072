/*
 * Helpers that give each shell window its common furniture: setUpWindow sets the form's name,
 * caption, program icon and unload behaviour, then addToolbar with addToolButton and addStatusBar
 * with addStatusPanel or addDatePanel attach children parented to the window, so Qt deletes them
 * along with it. Each widget gets a fixed object name ("Toolbar1", "StatusBar1", "Panel<index>",
 * the button's key), and makePasswordBox turns an existing line edit into a masked box.
 */
#include "core/ShellWidgets.h"

#include "platform/Clock.h"
#include "platform/Forms.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace shell {

void setUpWindow(platform::Form* form, const QString& name, const QString& caption, bool releaseOnUnload)
{
    form->setObjectName(name);
    form->setWindowTitle(caption);
    form->setWindowIcon(art::programIcon());
    form->setReleaseOnUnload(releaseOnUnload);
}

QToolBar* addToolbar(QWidget* parent, Qt::ToolButtonStyle style, int iconSize)
{
    auto* toolbar = new QToolBar(parent);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(style);
    toolbar->setIconSize(QSize(iconSize, iconSize));
    toolbar->setMovable(false);
    return toolbar;
}

QAction* addToolButton(QToolBar* toolbar, const QString& key, const QString& caption, const QString& toolTip,
                       art::Glyph glyph, std::function<void()> handler)
{
    QAction* a = toolbar->addAction(art::toolIcon(glyph), caption);
    a->setObjectName(key);
    a->setToolTip(toolTip);
    // widgetForAction gives the QToolButton the toolbar made for this action; naming it too makes
    // both the action and its button answer to the same key.
    toolbar->widgetForAction(a)->setObjectName(key);
    // The toolbar is the connection's context object, so the handler is disconnected once the
    // toolbar is destroyed.
    QObject::connect(a, &QAction::triggered, toolbar, std::move(handler));
    return a;
}

QStatusBar* addStatusBar(QWidget* parent)
{
    auto* status = new QStatusBar(parent);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    return status;
}

QLabel* addStatusPanel(QStatusBar* bar, int index, int width, const QString& text, Qt::Alignment alignment)
{
    auto* l = new QLabel(text, bar);
    l->setObjectName(QStringLiteral("Panel%1").arg(index));
    if (width > 0)
        l->setFixedWidth(width);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(alignment);
    // Stretch 0 keeps a fixed-width panel at its width; a width of 0 gets stretch 1 and takes
    // whatever room the fixed panels leave.
    bar->addWidget(l, width > 0 ? 0 : 1);
    return l;
}

QLabel* addDatePanel(QStatusBar* bar, int index, int width)
{
    // The same lambda gives the first text and is copied into the timer's slot, so the panel
    // always shows the same date format.
    auto dateText = [] { return platform::today().toString(QStringLiteral("yyyy/MM/dd")); };
    QLabel* panel = addStatusPanel(bar, index, width, dateText());
    auto* timer = new QTimer(panel);
    timer->setObjectName(QStringLiteral("DateTimer"));
    // The text is recomputed every 30000 ms, so after midnight the panel shows the new date within
    // 30 seconds; the timer is a child of the panel and goes away with it.
    timer->setInterval(30000);
    QObject::connect(timer, &QTimer::timeout, panel, [panel, dateText] { panel->setText(dateText()); });
    timer->start();
    return panel;
}

void makePasswordBox(QLineEdit* box, int maxLength)
{
    box->setMaxLength(maxLength);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
}

} // namespace shell
