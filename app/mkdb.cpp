// Makes a new, empty database of the program (its first version's schema files with every upgrade
// step applied), at the program's schema version
// and readable and writable by its owner and group only. Never overwrites a file.
#include "platform/Database.h"
#include "platform/Schema.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: kesta_mkdb DATABASE-FILE\n";
        return 2;
    }
    try {
        platform::createDatabase(args[1]);
    } catch (const platform::DbError& e) {
        err << e.description() << "\n";
        return 1;
    }
    return 0;
}
