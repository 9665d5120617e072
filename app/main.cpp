#include "core/Shell.h"
#include "core/Startup.h"
#include "platform/KeptConnection.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    platform::installQtTranslation();
    platform::installProgramFont();
    InstallShellWindows();
    int rc = 0;
    if (Main())
        rc = app.exec();
    platform::FormRegistry::releaseAll();
    // The engine's statistics kept current by what this program's statements asked of it.
    platform::closeKeptConnection(true);
    return rc;
}
