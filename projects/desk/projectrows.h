#pragma once
// The project manager's rows without a window: which record each row of
// the project list stands for, which rows are visible and which one has
// the focus, and the plain rules the list is drawn and sorted by (cell
// texts, connection summaries, hints, pictures, colours, the sort order,
// the search filter, the column widths and the pop-up location).
//
// Rows are bound to records in the order the records were created: the
// n-th row ever added stands for the n-th record of the record list, so
// every record created gets its row before the next one is made.
//
// Threading: main thread only.

#include "projectrecord.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tamzo::projects {

// The data of one row: its record and that record's place in the list.
struct TGridRec
{
    TTamzoProject *Project = nullptr;
    int Index = -1;
};

// The grid's columns, in position order.
enum ProjectColumn : int {
    pcTick = 0,
    pcName = 1,
    pcSource = 2,
    pcType = 3,
    pcTarget = 4,
    pcLastCompared = 5,
    pcExpand = 6,
};
constexpr int ProjectColumnCount = 7;

class ProjectRows
{
public:
    explicit ProjectRows(const TProjectList *Records) : FRecords(Records) {}

    // Called after rows were added, removed or reordered (structure) or
    // after a row's looks changed (row index; -1 all rows).
    std::function<void()> OnStructureChanged;
    std::function<void(int Row)> OnRowChanged;

    int Count() const { return int(FRows.size()); }
    // A new row at the end, bound to the next record; -1 when the grid has
    // run past the records (the row is not added).
    int AddRow();
    // Moves a row before another (Before = Count() moves it last).
    void MoveRow(int Row, int Before);
    void RemoveRow(int Row);
    void Clear();

    TGridRec *Data(int Row);
    const TGridRec *Data(int Row) const;
    TTamzoProject *Record(int Row) const;
    // The row bound to Project, or -1.
    int RowOf(const TTamzoProject *Project) const;

    bool Visible(int Row) const;
    void SetVisible(int Row, bool Value);
    int VisibleCount() const;
    int FirstVisible() const;
    int LastVisible() const;
    // The next visible row after Row, or -1.
    int NextVisible(int Row) const;

    // The focused row, or -1.
    int Focused() const { return FFocused; }
    void SetFocused(int Row);

    // Stable sort by Compare (negative: the first sorts first when
    // ascending); the focus follows its row.
    void Sort(const std::function<int(const TTamzoProject *, const TTamzoProject *)> &Compare, bool Ascending);

    // The index the last initialised row was bound to (-1 at start).
    int ProjectInitItem() const { return FProjectInitItem; }

    void Changed(int Row) const
    {
        if (OnRowChanged)
            OnRowChanged(Row);
    }

private:
    struct Row
    {
        TGridRec Data;
        bool Visible = true;
    };
    void Structure() const
    {
        if (OnStructureChanged)
            OnStructureChanged();
    }

    const TProjectList *FRecords;
    std::vector<Row> FRows;
    int FFocused = -1;
    int FProjectInitItem = -1;
};

// ---- What the grid shows -------------------------------------------------------------

// The connection summary of a side (1 the source, 2 the target): "No
// Connection Defined", "Connection Disabled", "Offline file: name",
// "server : database", "No Server : database" or "server : No Database".
// NotLoaded: the hint form (a project not read into memory names no file).
QString ConnectionSummary(const TTamzoProject &Project, int Side, bool NotLoaded);

// The text of a cell: the name, the summaries, "Active", the last-compared
// time in the locale's short form or "Never Compared"; the tick column
// "1"/"0"; empty otherwise.
QString CellText(const TTamzoProject &Project, int Column);

// A time as the list shows it (Last Compared, Last saved): the locale's
// short date and time.
QString LocaleDateTime(const QDateTime &When);

// The picture of the Type column by the compare type (the lost picture for
// a lost project).
int TypeImageIndex(const TTamzoProject &Project);

// The hint of a cell. Fits answers whether a text fits the cell (the
// summaries have no hint when they fit); empty: no hint.
QString CellHint(const TTamzoProject &Project, int Column, const std::function<bool(const QString &)> &Fits);

// How a row is painted.
struct RowStyle
{
    unsigned Background = 0xFFFFFF; // 0xRRGGBB
    bool Italic = false;
    bool Navy = false;     // the selected row's text
    bool RedFrame = false; // a project in error
};
RowStyle ProjectRowStyle(const TTamzoProject &Project, int Row, bool Hot, bool FilterApplied, bool Selected);

// The text drawn in an empty grid.
QString EmptyGridText(bool FilterApplied);

// ---- Sorting -------------------------------------------------------------------------

// The order of two records by a column (negative: A before B ascending).
// Names and summaries without case in the locale's order; the Last
// Compared column puts the active project above all and never-compared
// projects below compared ones while ForceNeverToEnd is set.
int CompareProjects(const TTamzoProject &A, const TTamzoProject &B, int Column, bool ForceNeverToEnd);

// Column <-> the registry's "SortBy" text ("Name", "Source", "Target",
// "Date"; "Connections" reads as the source); nullopt for others.
std::optional<int> SortColumnOf(const QString &SortBy);
QString SortByText(int Column);

// ---- The search filter ---------------------------------------------------------------

// What a row is searched in: name, servers, databases, users and snapshot
// paths, each followed by "; ".
QString ProjectSearchText(const TTamzoProject &Project);
// SearchText as a case-insensitive regular expression found anywhere in
// Buffer; a pattern that does not compile is looked for as plain text,
// case significant.
bool CompareProjectData(const QString &SearchText, const QString &Buffer);

// ---- Column widths -------------------------------------------------------------------

using ColumnWidths = std::array<int, ProjectColumnCount>;

// The columns' designed widths: tick, Project Name, Source, Type, Target,
// Last Compared and the expand column.
inline constexpr ColumnWidths DesignedColumnWidths{30, 150, 175, 45, 175, 131, 35};

// The stored "|"-joined widths applied to Widths: each limited to 80% of
// ClientWidth, column 0 30 and column 6 35; values that are no number keep
// the old width. With nothing stored (or JustSave) and the widths less
// than the client width, columns 1, 2 and 4 get 20%, 30% and 30%.
ColumnWidths StartUpColumnWidths(const ColumnWidths &Widths, const std::optional<QString> &Stored, int ClientWidth,
                                 bool JustSave);
QString ColumnWidthsText(const ColumnWidths &Widths);

// The tick (30), Type (45) and expand (35) columns keep their widths; the
// other four (Name, Source, Target, Last Compared) share the rest of the
// grid's width.
bool SharedWidthColumn(int Column);

// The widths of the columns filling a grid Available wide: the three fixed
// columns at their widths and the room left shared out among the four
// others in the proportions of their widths in Proportions, none below its
// width in Minimum (a column held there leaves the rest to the others).
// Where the room cannot hold every minimum, each shared column has its
// minimum. Held tells whether a column was held at its minimum.
ColumnWidths FitColumnWidths(const ColumnWidths &Proportions, int Available, const ColumnWidths &Minimum,
                             bool *Held = nullptr);

// A divider dragged: Column asks for NewWidth, Before being the widths
// that fill the grid. The width it gains comes from the shared columns
// right of it, each giving in proportion to what it has above its minimum;
// the width it gives up goes to them in proportion to their widths (the
// last shared column trades with those left of it). Column gets no more
// than they can give and no less than its own minimum; the total stays,
// and a fixed column keeps its width.
ColumnWidths DraggedColumnWidths(const ColumnWidths &Before, int Column, int NewWidth, const ColumnWidths &Minimum);

// The x of a 16-pixel button centred in the expand column.
int UpButtonPosition(int ExpandLeft, int ExpandWidth);

// ---- Pop-ups and the compare button ----------------------------------------------------

// Where a pop-up of LocationID goes, by the text rectangle of the focused
// row's cell (CellRect asked for the column): the point and the location
// passed on.
struct PopLocation
{
    int LocationID = 0;
    QPoint Point;
};
// The column a location points at, or -1.
int PopColumn(int LocationID);
PopLocation PopMsgLocation(int LocationID, const QRect &CellRect);

// The compare button's caption and state for a project.
struct CompareButtonState
{
    QString Caption;
    bool Enabled = false;
};
CompareButtonState CompareButtonFor(const TTamzoProject &Project);

} // namespace tamzo::projects
