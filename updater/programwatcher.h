#pragma once
// Whether the programs the update program replaces are running, and the
// wait until they have closed.
//
// ProgramWatcher looks a program up by name among the running processes
// (/proc): a process counts when its command name or the file name of its
// executable equals the name, letter case ignored. Tests replace it.
//
// AppRunningWait is the wait of the start-up: while the main program
// ("sqltamzo"), then the Oracle edition's program ("KWB"), runs, it looks
// again on every pass of a timer (one pass every 10 ms), asking the user
// on the first pass and after every further 3000 passes (about 30
// seconds) whether to wait. An answer but Yes ends the wait as Declined
// (the program then ends); JustStop (the window is closing) ends it as
// Stopped. When it ends otherwise after at least one pass of waiting, it
// thanks the user. The questions go through the dialog seam.
//
// Threading: main thread, with its event loop running.

#include <QString>
#include <QTimer>

#include <functional>

namespace tamzo::updater {

class ProgramWatcher
{
public:
    virtual ~ProgramWatcher() = default;
    // True when a process of that name runs. Raises when the process list
    // cannot be read.
    virtual bool IsRunning(const QString &Name) const;
};

class AppRunningWait
{
public:
    enum class Outcome {
        Closed,   // the programs are not (or no longer) running
        Declined, // the user would not wait: the program ends
        Stopped,  // JustStop ended the wait (the window is closing)
        Failed,   // the watcher failed: the program ends
    };

    explicit AppRunningWait(const ProgramWatcher &Watcher);
    AppRunningWait(const AppRunningWait &) = delete;
    AppRunningWait &operator=(const AppRunningWait &) = delete;

    // Milliseconds between passes, and passes between questions.
    int PassInterval = 10;
    int QuestionEvery = 3000;
    // Asked before every pass: true ends the wait as Stopped.
    std::function<bool()> JustStop;
    // Called once when the wait ends; Waited: at least one pass waited.
    std::function<void(Outcome Result, bool Waited)> Finished;

    // The window's caption while waiting and after.
    static const QString WaitingCaption;
    static const QString IdleCaption;

    // One of the waited programs runs now (the start-up then starts the
    // wait). Raises as the watcher does.
    static bool ProgramsRunning(const ProgramWatcher &Watcher);

    // Starts the passes (the first runs from the event loop).
    void Start();
    bool Active() const { return m_timer.isActive(); }
    // Questions asked so far in this wait.
    int Questions() const { return m_questions; }

private:
    void pass();
    void finish(Outcome Result);

    const ProgramWatcher &m_watcher;
    QTimer m_timer;
    int m_program = 0;
    int m_passes = 0;
    int m_questions = 0;
    bool m_waited = false;
};

} // namespace tamzo::updater
