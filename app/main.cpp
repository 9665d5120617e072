#include "core/Startup.h"
#include "platform/Fonts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    platform::installProgramFont();
    if (!Main())
        return 0;
    return app.exec();
}
