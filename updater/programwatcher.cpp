/*
 * Looks programs up by name in /proc and waits, on a timer, for those in a fixed table to end.
 * Start resets the state and starts the timer; each timeout runs pass, which works through the
 * table in order and either returns until the next timeout or hands an outcome to finish.
 */
#include "programwatcher.h"

#include "updatemessages.h"
#include "updatesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tamzo::updater {

namespace {

// Linux adds this to the target of a process's exe link once the executable has been unlinked, so
// it must be cut off before the file names are compared.
const QString deletedMark = QStringLiteral(" (deleted)");

struct WaitedProgram
{
    const QString &name;
    QString question;
};

const WaitedProgram &waitedProgram(int Index)
{
    static const WaitedProgram programs[] = {
        {MainProgramName, QStringLiteral("You must close SQL Tamzo before running the Update Process.\r\n\r\n"
                                         "Wait for SQL Tamzo to Close?")},
        {OracleProgramName, QStringLiteral("You must close SQL Tamzo before running the Update Process. "
                                           "Wait for SQL Tamzo to Close?")},
    };
    return programs[Index];
}

// Must equal the number of rows in the table above, as waitedProgram does not check its index.
constexpr int waitedProgramCount = 2;

} // namespace

bool ProgramWatcher::IsRunning(const QString &Name) const
{
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        throw std::runtime_error("The list of running processes cannot be read");
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString base = proc.filePath(entry);
        QFile comm(base + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            const QString command = QString::fromUtf8(comm.readAll()).trimmed();
            if (command.compare(Name, Qt::CaseInsensitive) == 0)
                return true;
        }
        // The kernel cuts comm to 15 characters, so a longer name can match only through the
        // executable's link. The target is empty when the link cannot be read, for example because
        // the process has just ended.
        QString target = QFileInfo(base + QStringLiteral("/exe")).symLinkTarget();
        if (target.endsWith(deletedMark))
            target.chop(deletedMark.size());
        if (!target.isEmpty() && QFileInfo(target).fileName().compare(Name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

const QString AppRunningWait::WaitingCaption = QStringLiteral("STZ Check For Updates: Waiting for App Closure");
const QString AppRunningWait::IdleCaption = QStringLiteral("SQL Tamzo Check for Updates");

AppRunningWait::AppRunningWait(const ProgramWatcher &Watcher) : m_watcher(Watcher)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { pass(); });
}

bool AppRunningWait::ProgramsRunning(const ProgramWatcher &Watcher)
{
    for (int i = 0; i < waitedProgramCount; ++i)
        if (Watcher.IsRunning(waitedProgram(i).name))
            return true;
    return false;
}

void AppRunningWait::Start()
{
    m_program = 0;
    m_passes = 0;
    m_questions = 0;
    m_waited = false;
    m_timer.start(PassInterval);
}

void AppRunningWait::pass()
{
    try {
        while (m_program < waitedProgramCount) {
            if (JustStop && JustStop()) {
                finish(Outcome::Stopped);
                return;
            }
            const WaitedProgram &program = waitedProgram(m_program);
            if (!m_watcher.IsRunning(program.name)) {
                // A closed program is not looked up again in this wait; the zeroed count makes the
                // question for the next running one come at once.
                ++m_program;
                m_passes = 0;
                continue;
            }
            // With QuestionEvery at 3000 this holds at pass counts 0, 3000, 6000 and so on.
            if (m_passes % QuestionEvery == 0) {
                ++m_questions;
                if (!confirmBox(program.question)) {
                    finish(Outcome::Declined);
                    return;
                }
                // The window may have closed while the question was open.
                if (JustStop && JustStop()) {
                    finish(Outcome::Stopped);
                    return;
                }
            }
            ++m_passes;
            m_waited = true;
            return; // looks again on the next pass
        }
        finish(Outcome::Closed);
    } catch (const std::exception &) {
        // An exception from the watcher becomes an outcome here, because it must not travel
        // through Qt's event loop.
        finish(Outcome::Failed);
    }
}

void AppRunningWait::finish(Outcome Result)
{
    // Stopped before the box and the callback, so that no further pass starts while either runs.
    m_timer.stop();
    if (Result == Outcome::Closed && m_waited)
        informationBox(QStringLiteral("Thanks - You can now Check for Updates"));
    if (Finished)
        Finished(Result, m_waited);
}

} // namespace tamzo::updater
