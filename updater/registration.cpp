#include "registration.h"

#include "updatemessages.h"

#include "com/classes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace tamzo::updater {

RegistrationResult RunRegistration(const QString &Program, const QStringList &Files, int TimeoutMs)
{
    // Started with an argument vector: no shell reads the paths.
    RegistrationResult result;
    std::vector<QByteArray> arguments;
    arguments.push_back(QFile::encodeName(Program));
    arguments.push_back(RegisterArgument.toLatin1());
    for (const QString &file : Files)
        arguments.push_back(QFile::encodeName(file));
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int rc = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        result.Error = QString::fromLocal8Bit(std::strerror(rc));
        return result;
    }
    // Waits for the child without blocking on it for longer than allowed;
    // a child given up on goes on by itself.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            result.Outcome = RegistrationOutcome::Done;
            result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return result;
        }
        if (done < 0 && errno != EINTR) {
            result.Outcome = RegistrationOutcome::Done;
            return result;
        }
        if (clock.elapsed() >= TimeoutMs) {
            result.Outcome = RegistrationOutcome::GaveUp;
            return result;
        }
        QThread::msleep(10);
    }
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
