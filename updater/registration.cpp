/*
 * Runs the registration as a child process and turns its result into a message. RegisterAndReport
 * calls RunRegistration, which spawns the program and then alternates between emptying the output
 * pipe and polling for the child's end until the time limit. RegisterServers does the registering
 * itself, and its non-zero return stands for at least one failed file.
 */
#include "registration.h"

#include "updatemessages.h"

#include "com/classes.h"
#include "files/savefile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // These pointers lead into the byte arrays above, so arguments must be complete before this
    // point and stay unchanged until the spawn.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The child's standard output: the files it could not register.
    int output[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the child; the duplicate made as its
    // standard output does not carry the flag and stays open.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        result.Error = SystemErrorText(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t child = 0;
    const int rc = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    // posix_spawn returns the error number instead of setting errno.
    if (rc != 0) {
        ::close(output[0]);
        result.Error = SystemErrorText(rc);
        return result;
    }
    ::fcntl(output[0], F_SETFL, ::fcntl(output[0], F_GETFL) | O_NONBLOCK);
    QByteArray written;
    // Reads until the pipe is empty for now or at its end, which needs the non-blocking flag set
    // above. Called on every round, since a child facing a full pipe would block in its write and
    // not end.
    const auto drain = [&] {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(output[0], buffer, sizeof buffer);
            if (got > 0)
                written.append(buffer, got);
            else if (got < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    };

    // Waits for the child without blocking on it for longer than allowed;
    // a child given up on goes on by itself.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        drain();
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            // The child may have written its last lines between the first drain and its end.
            drain();
            result.Outcome = RegistrationOutcome::Done;
            result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (done < 0 && errno != EINTR) {
            result.Outcome = RegistrationOutcome::Done;
            break;
        }
        // Checked after the poll, so even a limit of 0 looks at the child once.
        if (clock.elapsed() >= TimeoutMs) {
            result.Outcome = RegistrationOutcome::GaveUp;
            break;
        }
        QThread::msleep(10);
    }
    ::close(output[0]);
    // The piece after the closing line break is empty and skipped: "a.so", break, "b.so", break
    // gives two files. After a give-up this holds what was read until then.
    for (const QByteArray &line : written.split('\n')) {
        if (!line.isEmpty())
            result.Failed << QFile::decodeName(line);
    }
    return result;
}

void RegisterAndReport(const QString &Program, const QStringList &Files, int TimeoutMs)
{
    const RegistrationResult result = RunRegistration(Program, Files, TimeoutMs);
    switch (result.Outcome) {
    case RegistrationOutcome::Done:
        if (result.ExitCode == 0) {
            informationBox(QStringLiteral("Update Complete."));
        } else if (!result.Failed.isEmpty()) {
            errorBox(QStringLiteral("The update was installed, but these files could not be registered:\r\n\r\n") +
                     result.Failed.join(QStringLiteral("\r\n")));
        } else {
            // The child named no file, so it is unknown which ones failed and the whole list is
            // shown.
            const QString how = result.ExitCode < 0
                                    ? QStringLiteral("was ended by a signal")
                                    : QStringLiteral("ended with code ") + QString::number(result.ExitCode);
            errorBox(QStringLiteral("The update was installed, but the registration process ") + how +
                     QStringLiteral(", so these files may not be registered:\r\n\r\n") +
                     Files.join(QStringLiteral("\r\n")));
        }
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

int RegisterServers(const QStringList &Files, QStringList *Failed)
{
    int failed = 0;
    for (const QString &file : Files) {
        // The result of unregistering is ignored; only a failed registration counts. The loop goes
        // on after one, so the later files still get their turn.
        com::unregisterServer(file);
        if (com::failed(com::registerServer(file))) {
            ++failed;
            if (Failed)
                *Failed << file;
        }
    }
    return failed == 0 ? 0 : 2;
}

} // namespace tamzo::updater
