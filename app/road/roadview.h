#pragma once
// What the comparison road asks of the main window on its way: the cursor,
// the progress window, the status bar and ribbon buttons, the result
// windows, the panels, toolbars and captions, the structure splitter and
// the incorrect-names balloon.
//
// The main window implements it; the unattended run gives the road none,
// and then nothing of this happens (IsDirection answers false there). The
// road calls it on the main thread, in the order the comparison goes, and
// reads nothing back but IsDirection and the comparison display the result
// window hands back.

#include "structurescriptset.h"

#include "com/unknown.h"

#include <QString>

namespace tamzo {

struct ICompareDisplay;
struct ICompareSettings;
struct IConverter;
struct IEvents;
struct IOptions;
struct ISchema;
struct ISchemaCompare;

// The objects a structure result window is opened with: those a
// structure script is made from, and how the window shows them.
struct CompareResultsRequest : dialogs::StructureScriptInputs
{
    // 0: the information panel's direction view, 1: its status view.
    int Value = 1;
    // The windows are rebuilt for the comparison already shown (a double
    // click on the results): the main window hosts the detail pages, where
    // a new comparison puts them in the structure details panel.
    bool Rebuild = false;
};

class RoadView
{
public:
    virtual ~RoadView() = default;

    // ---- Cursor and progress window ----
    virtual void ShowHourglass() = 0;
    virtual void RestoreCursor() = 0;
    // The progress window's own update routine (not the events object's):
    // the overall bar of a structure comparison.
    virtual void UpdateProgressWindow(const QString &Processing, int Completed, int Count, int Mode) = 0;
    virtual void CloseProgressWindow() = 0;
    // Ends the debug progress view that stands for the progress window in
    // debug mode.
    virtual void EndDebugProgress() = 0;

    // ---- Status bar and ribbon ----
    // The connection driver's text in the status bar's fourth panel.
    virtual void ShowDriverText(const QString &Text) = 0;
    // Enables or disables one set of ribbon buttons (0 structure, 2 data).
    virtual void SetButtons(bool Enabled, int ButtonSet) = 0;
    virtual void SetActiveProjectButtons(bool Active) = 0;
    // The structure script button.
    virtual void SetStructureScriptEnabled(bool Enabled) = 0;
    // The filter buttons of the structure results.
    virtual void SetFilterButtons(bool Enabled) = 0;
    // The ribbon page (1: the structure page).
    virtual void ShowRibbonPage(int Page) = 0;
    // The toolbars of a comparison (structure comparison filters and
    // selection) shown with the drop-down parts of the refresh buttons, or
    // hidden without them for one database.
    virtual void ShowComparisonToolbars(bool Comparison) = 0;
    // The incorrect-names button.
    virtual void SetIncorrectNamesVisible(bool Visible) = 0;
    // The web update button becomes visible (an update was announced while
    // the window was busy).
    virtual void ShowWebUpdate() = 0;
    // The ribbon caption, the application title and the window caption.
    virtual void SetCaption(const QString &Caption) = 0;
    // The balloon hint on the incorrect-names button: a text whose literal
    // "\n" pairs are line breaks, its header, how long it stays (ms).
    virtual void ShowIncorrectNamesHint(const QString &Text, const QString &Header, int DisplayTime) = 0;

    // ---- Result windows and panels ----
    // Closes the active comparison (all result windows), disables the
    // buttons and marks the project inactive.
    virtual void CloseActive() = 0;
    // Opens (or refreshes) the structure results of a comparison and hands
    // back the comparison display the window made.
    virtual void ShowCompareResults(const CompareResultsRequest &Request,
                                    com::ComPtr<ICompareDisplay> &CompareDisplay) = 0;
    // The results window of one database.
    virtual void ShowStructureResults(IEvents *Events, IOptions *Options, ISchema *Schema, int Value) = 0;
    virtual void CloseCompareResults(IEvents *Events) = 0;
    // Closes the data comparison summary and its row windows.
    virtual void CloseDataSummary(IEvents *Events) = 0;
    virtual void HidePanels(bool Special) = 0;
    virtual void HideDataPanels(bool Special) = 0;
    // True while the structure information panel shows its direction view.
    virtual bool IsDirection() = 0;
    // Moves the structure splitter back to a remembered manual position,
    // when it holds one, and forgets it.
    virtual void RestoreStructureSplitter() = 0;
    // The structure result grid takes the keyboard focus.
    virtual void FocusCompareResults() = 0;

    // ---- Options ----
    // The run's options become the program's and are saved, then written
    // back into the project.
    virtual void SaveToGlobalOptions(IOptions *Options) = 0;
};

} // namespace tamzo
