// sqltamzo-update: the update program. "--register <file>..." is its child
// form, run by an installation to register the installed plug-ins again.

#include "registration.h"
#include "updatemain.h"

#include "runtimefolder.h"
#include "files/savefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    // A file size limit makes a write fail, said and cleaned up after, not
    // the program end half-way through a file.
    tamzo::ReportFileSizeLimitAsError();
    // Qt's runtime files go to a private folder of the user's when no
    // session set one.
    tamzo::EnsurePrivateRuntimeFolder();
    if (argc >= 2 && QByteArray(argv[1]) == tamzo::updater::RegisterArgument.toLatin1()) {
        QCoreApplication application(argc, argv);
        // The files not registered go to the parent, one a line.
        QStringList failed;
        const int code = tamzo::updater::RegisterServers(application.arguments().mid(2), &failed);
        for (const QString &file : failed)
            std::printf("%s\n", QFile::encodeName(file).constData());
        std::fflush(stdout);
        return code;
    }
    return tamzo::updater::RunUpdateWindow(argc, argv);
}
