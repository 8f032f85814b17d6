#pragma once
// Registration of installed plug-ins, done by the update program itself in
// a child process: "tamzoupdate --register <file>...". The child is started
// with an argument vector (no shell reads the paths) and unregisters, then
// registers each server library; the parent waits a bounded time.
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
    int ExitCode = -1;
    QString Error;
};

// Starts Program with "--register" and Files, waits at most TimeoutMs.
RegistrationResult RunRegistration(const QString &Program, const QStringList &Files, int TimeoutMs);

// Runs the registration and shows its outcome: "Update Complete.", the
// give-up text, or the start error.
void RegisterAndReport(const QString &Program, const QStringList &Files, int TimeoutMs);

// The child's work: unregister and register every file. Answers the
// process's exit code (0 when every file registered).
int RegisterServers(const QStringList &Files);

} // namespace tamzo::updater
