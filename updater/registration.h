#pragma once
// Registration of installed plug-ins, done by the update program itself in
// a child process: "sqltamzo-update --register <file>...". The child is
// started with an argument vector (no shell reads the paths) and
// unregisters, then registers each server library; it writes the path of
// every library it could not register to its standard output, one a line,
// and ends with a non-zero code when there was one. The parent waits a
// bounded time and reads those lines.
//
// Threading: main thread.

#include <QString>
#include <QStringList>

namespace tamzo::updater {

inline const QString RegisterArgument = QStringLiteral("--register");

enum class RegistrationOutcome {
    Done,        // the child ended in time
    GaveUp,      // the wait ran out; the child goes on by itself
    NotStarted,  // the child could not be started (Error says why)
};

struct RegistrationResult
{
    RegistrationOutcome Outcome = RegistrationOutcome::NotStarted;
    int ExitCode = -1;  // -1: ended by a signal
    QString Error;
    QStringList Failed; // the files the child reported as not registered
};

// Starts Program with "--register" and Files, waits at most TimeoutMs.
RegistrationResult RunRegistration(const QString &Program, const QStringList &Files, int TimeoutMs);

// Runs the registration and shows its outcome: "Update Complete." when the
// child ended with code 0; a failure naming the files not registered (the
// child's list, else every file) when it ended otherwise; the give-up
// text; or the start error.
void RegisterAndReport(const QString &Program, const QStringList &Files, int TimeoutMs);

// The child's work: unregister and register every file. Answers the
// process's exit code (0 when every file registered); Failed receives the
// files that were not.
int RegisterServers(const QStringList &Files, QStringList *Failed = nullptr);

} // namespace tamzo::updater
