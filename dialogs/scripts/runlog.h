#pragma once
// The log of a structure script run and the list of its errors.
//
// RunLog is where the script runner writes its log lines: the run window
// draws them (and keeps itself responsive meanwhile); the unattended run
// has none and keeps nothing. LogLineColour is the run window's colour
// rule for a log line. SaveErrorList writes the error list of a run as
// the file "Tamzo.txt".
//
// Main thread.

#include <QString>
#include <QStringList>

namespace tamzo::dialogs {

class RunLog
{
public:
    virtual ~RunLog() = default;

    // A line for the log. The window shows it, scrolls one line down and
    // processes pending messages.
    virtual void AddLine(const QString &Line) = 0;
    // The run is about to send a batch: the window processes pending
    // messages.
    virtual void BeforeBatch() {}
    // The run takes up the next item of its order: the window scrolls one
    // line down.
    virtual void ItemVisited() {}
};

// How a log line is drawn.
enum class LogColour { Plain, Red, Blue };

// Red for a line holding "Problem:" or "Failed To" (letter case counts,
// so "Failed to" stays plain); blue for a line whose trimmed text holds
// "*** Script Completed", which wins over red.
LogColour LogLineColour(const QString &Line);

// The error list's file in Folder (the general options'
// ProjectListLocation): "Tamzo.txt" after the folder and a path separator
// when the folder has none at its end; the bare file name for an empty
// folder.
QString ErrorListFileName(const QString &Folder);

// Writes Errors to ErrorListFileName(Folder), each entry followed by CR
// LF, in the locale's encoding, replacing the file as a whole (a failed
// write, a full disk included, leaves the old file). False when the file
// could not be written, with the system's reason in Error when given.
bool SaveErrorList(const QString &Folder, const QStringList &Errors, QString *Error = nullptr);

// Says that the error list could not be saved as FileName, and why: the
// errors of a run are seen only through that file, so they may not go
// unsaid.
void ShowErrorListNotSaved(const QString &FileName, const QString &Error);

} // namespace tamzo::dialogs
