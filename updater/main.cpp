// tamzoupdate: the update program. "--register <file>..." is its child
// form, run by an installation to register the installed plug-ins again.

#include "registration.h"
#include "updatemain.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    if (argc >= 2 && QByteArray(argv[1]) == tamzo::updater::RegisterArgument.toLatin1()) {
        QCoreApplication application(argc, argv);
        return tamzo::updater::RegisterServers(application.arguments().mid(2));
    }
    return tamzo::updater::RunUpdateWindow(argc, argv);
}
