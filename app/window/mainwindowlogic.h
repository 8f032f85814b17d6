#pragma once
// What the main window decides without a screen: the filter summary, the
// ribbon's button sets, the restore rule of its placement, the find
// toolbar's width, the compare button's hint, the project folder chosen at
// start-up, the status panel's clearing, the options saves of a run and
// the merging of background save requests. The window (mainwindow.h)
// applies the answers to its controls.
//
// Threading: main thread only.

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tamzo {

class ProjectHandle;
class ShellCore;
class TXMLComponent;
struct IOptions;
struct IViewFilters;

// ---- Filter summary ----

// One line ending in CR LF for each hidden kind, a line of 40 hyphens,
// one line for each hidden outcome, then "Show only Find Text" when the
// find filter is active; empty when nothing is hidden and the find filter
// is off, and without view filters.
QString WhatFilter(IViewFilters *ViewFilters, bool FindFilterActive);

// The hint title of status panel 0 for the summary.
QString FilterHintTitle(const QString &Summary);

// ---- Ribbon button sets ----

// The controls one button set acts on, by name: a tool bar's name stands
// for every control on it. Asked take the enabled state asked for;
// AlwaysDisabled are disabled whatever was asked.
struct ButtonSet
{
    QStringList Asked;
    QStringList AlwaysDisabled;
};
// Sets 0-5 and 10; any other number acts on nothing.
ButtonSet ButtonSetControls(int Set);

// ---- Compare button ----

struct CompareButtonHint
{
    QString Title, Notes, KeyTip;
};
CompareButtonHint CompareButtonHintFor(const QString &ButtonText);

// ---- Placement ----

// A restored window too narrow (under 501) takes 75 % of the work area's
// width and is centred across it; too low (under 401) 75 % of its height,
// centred down it.
QRect RestoredPlacement(const QRect &Window, const QRect &WorkArea);
// The rule of both: a window narrower than MinWidth takes 75 % of the
// work area's width (at least FloorWidth) centred across it; lower than
// MinHeight, 75 % of its height (at least FloorHeight) centred down it.
QRect GrownPlacement(const QRect &Window, const QRect &WorkArea, int MinWidth, int MinHeight, int FloorWidth,
                     int FloorHeight);
// A window resized to almost nothing (under 50 pixels either way).
QRect ResizedPlacement(const QRect &Window, const QRect &WorkArea);

// ---- Status bar ----

// The widths of the status bar's filter and message panels: 17 % and
// 60 % of the bar, each held between 2 and 10000.
struct StatusPanelWidths
{
    int Filter = 0;
    int Message = 0;
};
StatusPanelWidths StatusPanelWidthsFor(int BarWidth);
// The window centred in a work area (whole pixels).
QRect CentredIn(const QRect &Window, const QRect &WorkArea);

// ---- Find tool bar ----

struct FindToolbarWidth
{
    int Width = 0;
    bool Compact = false;
};
// Under 806 pixels of ribbon: 140 compact (97 when the bar is not
// compact already); otherwise Room (the Structure page's width less 710),
// at most 270, not compact. The main window takes it as the widest the
// box may be; the page's layout gives it what its other groups leave.
FindToolbarWidth FindToolbarWidthFor(int RibbonWidth, int Room, bool Compact);

// ---- The project list folder ----

struct ProjectFolderChoice
{
    QString Folder;       // with a trailing separator
    bool Changed = false; // the location is to be stored
    bool Create = false;  // the folder is to be made
};
// The stored folder when it exists; else the "SQL Tamzo" folder of the
// documents folder when it holds a project list; else the current folder
// when it holds one; else the "SQL Tamzo" folder of the documents folder,
// made. The project list's name is matched in any case.
ProjectFolderChoice ChooseProjectFolder(const QString &Stored, const QString &Documents, const QString &Current);
// The folder holds "projectlist.xml" in any case.
bool HoldsProjectList(const QString &Folder);

// ---- Status panel ----

// Status panel 1 empties a fixed time after the first message since it
// was last emptied, whatever came in between. Times are milliseconds of
// the clock the owner passes.
class StatusClearing
{
public:
    static constexpr qint64 Interval = 9000;

    // A message was shown at Now; answers true when the timer starts.
    bool Message(qint64 Now);
    // The panel is due to empty at Now.
    bool Due(qint64 Now) const { return m_clearAt && Now >= *m_clearAt; }
    // The panel emptied: the timer goes.
    void Cleared() { m_clearAt.reset(); }
    bool Running() const { return m_clearAt.has_value(); }
    // Milliseconds from Now until the panel empties (0 when due).
    qint64 Remaining(qint64 Now) const;

private:
    std::optional<qint64> m_clearAt;
};

// ---- Options of a run ----

// Copies the display-related options of Options into the global options
// (general, report filter, hide, view filter and format options in their
// order), stores the global options in the registry and writes Options
// into the project document (ShellCore::WriteProjectOptions). Nothing
// without both objects. A failure reports "Cannot Save Options##..."
// (code -15) and stops there.
void SaveToGlobalOptions(ShellCore &Core, IOptions *Options);

// ---- The first-run update prompt ----

// Asked only while automatic update checks are on and no check was ever
// recorded (the last check is the options' never-checked date, Today
// less 300 days). The last check becomes Now; an answer other than OK
// (Ask false) turns the automatic checks off and saves the global options.
// Failures are swallowed: start-up goes on. Answers whether it asked.
bool RunAutoUpdatePrompt(IOptions *Global, const QDate &Today, const QDateTime &Now,
                         const std::function<bool()> &Ask);
// The project's two filter strings from the core's Options into the
// current project, which SaveProject then saves. Nothing without Options
// or a current project. A display filter back where the project's options
// were loaded (RememberLoadedDisplayFilter) is what its file held: a
// project that held none goes on following the global filters. A failure
// reports "Cannot Save Project##..." (code -15).
void SaveToProjectOptions(ShellCore &Core, const std::function<void(ProjectHandle &Project)> &SaveProject);
// Project's display filter as its options were just loaded from Document
// into Options: the text the document held and the view filters' string.
// Nothing without Options or Document.
void RememberLoadedDisplayFilter(ProjectHandle &Project, IOptions *Options, const TXMLComponent *Document);

// The background save of a filter change, run on the main thread: a
// request posts one queued call (Post) that runs Save; requests made
// while that call waits or runs merge into it.
class OptionSaver
{
public:
    std::function<void()> Save;
    // Runs a function later on the main thread (a queued call).
    std::function<void(std::function<void()>)> Post;

    // Answers true when this request posted a save, false when it merged.
    bool Request();
    // A save waits or runs.
    bool Busy() const { return m_pending || m_running; }
    // The close: a waiting save runs now; answers when none runs.
    void Finish();
    int Saves() const { return m_saves; }

private:
    void run();

    bool m_pending = false;
    bool m_running = false;
    int m_saves = 0;
};

} // namespace tamzo
