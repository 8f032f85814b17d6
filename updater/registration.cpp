#include "registration.h"

#include "updatemessages.h"

#include "com/classes.h"

#include <QCoreApplication>
#include <QProcess>

namespace tamzo::updater {

RegistrationResult RunRegistration(const QString &Program, const QStringList &Files, int TimeoutMs)
{
    RegistrationResult result;
    auto *process = new QProcess;
    process->setProgram(Program);
    process->setArguments(QStringList{RegisterArgument} + Files);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted()) {
        result.Error = process->errorString();
        delete process;
        return result;
    }
    if (process->waitForFinished(TimeoutMs)) {
        result.Outcome = RegistrationOutcome::Done;
        result.ExitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        delete process;
        return result;
    }
    // Left running: the object lives until the child ends.
    result.Outcome = RegistrationOutcome::GaveUp;
    if (QCoreApplication::instance())
        process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return result;
}

void RegisterAndReport(const QString &Program, const QStringList &Files, int TimeoutMs)
{
    const RegistrationResult result = RunRegistration(Program, Files, TimeoutMs);
    switch (result.Outcome) {
    case RegistrationOutcome::Done:
        informationBox(QStringLiteral("Update Complete."));
        break;
    case RegistrationOutcome::GaveUp:
        informationBox(QStringLiteral("The registration process is taking longer than expected. The process may have "
                                      "failed and requires user input. I have given up waiting for it."));
        break;
    case RegistrationOutcome::NotStarted:
        if (!result.Error.isEmpty())
            errorBox(result.Error);
        break;
    }
}

int RegisterServers(const QStringList &Files)
{
    int failed = 0;
    for (const QString &file : Files) {
        com::unregisterServer(file);
        if (com::failed(com::registerServer(file)))
            ++failed;
    }
    return failed == 0 ? 0 : 2;
}

} // namespace tamzo::updater
