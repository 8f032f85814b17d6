#pragma once
// The project editor's connection panels without their widgets: the
// window's geometry as a function of its client size, the saved-connection
// pop-up's rows grouped by server, and the server order of that list. The
// per-side handlers (Copy, Swap, the database list, a saved connection
// taken over) are members of ProjectEditor (projecteditor.h).
//
// Threading: main thread only.

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace tamzo::projects {

struct TConnectionRecord;

// Where the editor window's controls go for a client size (the width
// rules of the window).
struct EditorLayout
{
    QRect SourcePages, TargetPages; // the two page controls
    int PageWidth = 0;              // the live and snapshot pages of a side
    int SnapPanelLeft = 5, SnapPanelWidth = 0; // the snapshot detail panels
    QRect Disable1, Disable2;       // the panels of "Disable Connection"
    bool CopySwapCaptions = true;   // "Copy" and "Swap" show their captions
    bool OptionsCaption = true;     // "Project Options" shows its caption
    QRect Refresh, Copy, Swap, Options, Compare; // the bottom row
    int ClearLabelLeft = 0;         // the snapshot pages' clear links
};

// The designed sizes the layout starts from.
struct EditorDesign
{
    static constexpr int PagesLeft = 6, PagesTop = 27;
    static constexpr int ButtonHeight = 27, CompareWidth = 121, RefreshWidth = 83;
    static constexpr int CaptionedCopyWidth = 83, CaptionedOptionsWidth = 91, BareButtonWidth = 35;
    static constexpr int DisableWidth = 130, DisableHeight = 19, ClearLabelWidth = 60;
    static constexpr int ClientWidth = 740, ClientHeight = 314;
};

// The geometry of every control the width rules place, for a client size.
EditorLayout FormLayout(QSize Client);

// One row of the saved-connection pop-up under its server.
struct ConnectionPopRow
{
    QString Database;
    QString Login;     // the user name, or "(Windows Auth)"
    int Position = -1; // the entry's position in the (sorted) list
};
struct ConnectionPopGroup
{
    QString Server;
    QList<ConnectionPopRow> Rows;
};

// The text of the single row an empty list shows.
extern const QString NoConnectionDetails; // "No connection details found"

// The server order of the pop-up list: names trimmed, compared without
// regard to case; a missing record compares equal.
bool CompareServers(const TConnectionRecord *A, const TConnectionRecord *B);
// Sorts the list by CompareServers, keeping the order of equal names.
void SortConnections(QList<TConnectionRecord *> &List);
// The pop-up's rows of a sorted list, one group per server name (exact
// text), in list order; empty for an empty list.
QList<ConnectionPopGroup> ConnectionPopGroups(const QList<TConnectionRecord *> &Sorted);

} // namespace tamzo::projects
