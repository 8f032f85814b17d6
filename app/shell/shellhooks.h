#pragma once
// What the shell core hands on to the parts of the program built around it.
// Each hook is a small interface the shell holds without owning; an unset
// hook (null) means the part is not there: no windows in an unattended run,
// no error file outside one, no report sender until the program has one.

#include <QString>

namespace tamzo {

class ProgressState;

// The unattended run's error file: appends a titled block (an empty title
// writes the text alone) and marks the run as failed.
class CommandLineErrors
{
public:
    virtual ~CommandLineErrors() = default;
    virtual void CommandLineError(const QString &Title, const QString &Text) = 0;
};

// An error report for the product's web service.
struct ErrorReportRequest
{
    QString ErrorMsg;
    QString Email;   // what the user typed, or the marker of a silent report
    QString Comment;
    // A report nobody asked the user about (the error policy's own). The
    // sender keeps it on this machine: such reports carry SQL texts and
    // server names, so only what the user sends from the problem window
    // may be posted.
    bool Silent = true;
};

class ErrorReport
{
public:
    virtual ~ErrorReport() = default;
    // Hands one report over; never waits for it to be sent.
    virtual void StartErrorReport(const ErrorReportRequest &Request) = 0;
};

// The main window's side of the shell: the progress and problem windows,
// the cursor and the message loop, and the main window's close.
class ShellWindows
{
public:
    virtual ~ShellWindows() = default;

    // The caption the progress replaces (the ribbon's) and the application
    // title as it is now.
    virtual QString CurrentCaption() = 0;
    virtual QString ApplicationTitle() = 0;
    // The progress window: opened, redrawn from the state after each
    // update, closed (the state says which caption to restore).
    virtual void ProgressOpened(const ProgressState &State) = 0;
    virtual void ProgressChanged(const ProgressState &State) = 0;
    virtual void ProgressClosed(const ProgressState &State) = 0;
    // The problem window, modal, loaded with the message.
    virtual void ShowProblemWindow(const QString &Message) = 0;
    // The default mouse cursor again.
    virtual void RestoreCursor() = 0;
    // Runs the pending window messages once.
    virtual void ProcessMessages() = 0;
    // Closes the main window (the program then ends through its close).
    virtual void CloseMainWindow() = 0;
    // The update check has started: posted to the main window, which marks
    // it when the message arrives.
    virtual void PostUpdateCheckStarted() {}
    // The warning sound before a notice of the web service.
    virtual void WarningBeep() {}
};

} // namespace tamzo
