#pragma once
// The progress window's state, without the window: what every long
// operation drives through the events object (UpdateProgress with a text,
// two counts and a mode code) turned into a bar, a caption and the cancel
// flag. The main window draws it; the shell core runs the rules below.
//
// Modes (set by a negative TotP code, kept until the next):
//   0  (-9)  "SQL Tamzo: Processing %d%%"        counter from 0
//   1  (-5)  "SQL Tamzo: Source %d%% done"       counter from 5, to 45
//   2  (-6)  "SQL Tamzo: Target %d%% done"       counter from 45, to 90
//   3  (-10) "SQL Tamzo: Processing %d%% done"   counter from 1, bar of Count
//   4  (-11) "SQL Tamzo: Processing %d%%"        counter from 0
//   5  (-7)  "SQL Tamzo: Data Compare %d%% done" counter from 0 of MaxP items
// -2 advances the counter (within the mode's range), -3 sets it from
// Completed, -15 starts the running bar. In modes 1 and 2 the bar shows
// the value the caption shows (of 100). The caption shows TotP itself when
// it is not negative, else the counter (in mode 5 the counter as a share of
// MaxP, at most 100).
//
// Threading: main thread only.

#include <QString>
#include <QStringList>

namespace tamzo {

class ProgressState
{
public:
    // The text that hides the Cancel button.
    static const QString ClosingApplication;

    // ---- Window life ----
    // Opening: false (nothing to show) in command-line mode or when the
    // window is visible already; otherwise the window exists and is visible
    // from now on, OldCaption keeps Caption and OkToClose is cleared.
    bool Open(bool CommandLine, const QString &Caption);
    bool IsOpen() const { return m_open; }
    // Closing: CaptionToRestore takes OldCaption when one was kept and the
    // application title (Title) is still the one the progress wrote; both
    // captions are cleared, Cancel and OkToClose set, the window gone.
    // Nothing happens without a window.
    void Close(const QString &Title);

    // ---- Updates ----
    // Applies one UpdateProgress call. False (and no change) in
    // command-line mode, without a window or while the bar is hidden.
    bool Update(bool CommandLine, const QString &Processing, int Completed, int Count, int TotP);
    // The cancel request since the last call (then cleared); false once the
    // window has closed.
    bool TakeCancel();

    // ---- The window's controls ----
    // "&Cancel": the user asks to cancel.
    void CancelClicked() { Cancel = true; }
    // "&Stop": cancels, or, once it reads "&Close", asks the window to close
    // (answers true: the caller then closes it through the shell).
    bool StopClicked();
    // The Stop button turns into a Close button.
    void SetCloseCaption();
    // A close request the program did not make is allowed once Cancel is
    // set.
    bool MayClose() const { return OkToClose || Cancel; }
    // One tick of the running bar (mode -15).
    void Tick();

    // ---- State (read by the drawing window) ----
    QString Processing = QStringLiteral("Processing...");
    int BarPosition = 0;
    int BarMax = 100;
    bool BarVisible = true;
    bool TimerRunning = false;
    bool CancelVisible = true;
    QString StopCaption = QStringLiteral("&Stop");
    bool StopVisible = false;
    // The caption the last update wrote ("" before any template).
    QString Caption;
    // The value of the last update (-1 before any), for the taskbar.
    int Value = -1;
    QString CaptionToRestore; // set by Close

    QString OldCaption;
    QString LastCaption;
    bool Cancel = false;
    int CurrentP = 1;
    int MaxP = 0;
    bool OkToClose = false;
    int TotPMode = 0;
    QString TotPCaption;

private:
    bool m_open = false;
};

// The problem window's texts as loaded (its Load): the message lines (the
// pre-message first when given; "<br>" in any case breaks a line), the top
// label, whether the middle label shows and whether the e-mail and comment
// boxes take input (both start empty).
struct ProblemWindowText
{
    QStringList Lines;
    QString Top;
    bool MiddleVisible = true;
    bool BoxesEnabled = true;
};

ProblemWindowText problemWindowText(const QString &ErrMsg, const QString &PreMsg, bool StopErrSend);

} // namespace tamzo
