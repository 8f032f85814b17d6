// samplegen: writes the bundled sample files into the folder it is given
// (the repository's samples/):
//   cmake --build build --target samplegen && build/bin/samplegen samples
// The files hold fixed times and no passwords, so a second run writes the
// same bytes; the road tests check the committed files against a fresh run.

#include "samplefiles.h"

#include "schemamodelserver.h"
#include "sharedserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: samplegen <samples folder>\n");
        return 2;
    }
    const QString folder = arguments[1];
    if (!QDir(folder).exists()) {
        std::fprintf(stderr, "samplegen: no folder %s\n", qPrintable(folder));
        return 2;
    }
    tamzo::registerSharedClassesInProcess();
    tamzo::registerSchemaModelClassesInProcess();
    int result = 0;
    try {
        tamzo::samples::writeSamples(folder);
        for (const QString &file : tamzo::samples::sampleFiles())
            std::printf("%s\n", qPrintable(QDir(folder).filePath(file)));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "samplegen: %s\n", e.what());
        result = 1;
    }
    tamzo::revokeSchemaModelClassesInProcess();
    tamzo::revokeSharedClassesInProcess();
    return result;
}
