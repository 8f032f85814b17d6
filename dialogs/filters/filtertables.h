#pragma once
// The tables of the display filter panel, declared once: the 39 filter
// actions (each action list of the panel is made from this one table),
// the view-filter and report-filter property of each object kind, and the
// panel's small rules (which kinds get a toggle record, the kind's
// picture, the button hints, the window height).
//
// An action that is checked means its kind is filtered out; a filter
// property that is true means its kind is shown.

#include <QString>

#include <span>

namespace tamzo {

struct IReportFilters;
struct IViewFilters;

namespace filters {

// One filter action. Tag is the number by which a host control (a
// "bFilter" tool button or a "cbFilter" check box) finds it, 0 for none;
// kind is the object kind (-1 for the four status actions).
struct FilterActionRow
{
    const char *name;    // "afTables"; the second and third list add "2" and "3"
    const char *caption; // as the panel spells it ("Catalogs", "SymmetricKeys")
    int tag;
    int kind;
    int image; // in the shared 16-pixel image list
    const char *hint; // "" for none
};

// The 39 actions, in list order.
std::span<const FilterActionRow> filterActions();
inline constexpr int kFilterActionCount = 39;
// The action of Name ("afIdentical"), or null.
const FilterActionRow *filterAction(const char *Name);

// Whether a kind gets a toggle record (a row, a button and a hint): kinds
// below 30 and 32 to 34 (never Sequences, Packages or the status actions).
bool hasFilterRecord(int Kind);
// The kind's picture: its ordinal, but 57, 58 and 59 for kinds 32 to 34.
int filterKindImage(int Kind);

// The filter properties of a kind (kinds 0 to 34); a kind without one
// reads true and writes nothing. Names as stored ("ViewStoplists",
// "DisplayStoplists"); empty for none.
QString viewFilterName(int Kind);
QString reportFilterName(int Kind);
bool viewFilter(IViewFilters *Filters, int Kind);
void setViewFilter(IViewFilters *Filters, int Kind, bool Shown);
bool reportFilter(IReportFilters *Filters, int Kind);
void setReportFilter(IReportFilters *Filters, int Kind, bool Shown);

// The hint of a bound tool button: "Currently filtering objects that are "
// (down) or "Click to hide objects that are " + KindName, made plural: a
// final "y" becomes "ies", otherwise an "s" is added unless it ends in one.
QString filterButtonHint(const QString &KindName, bool Down);

// The panel's height for Count rows: Count × 19 + 62 below 15 rows,
// otherwise Designed.
int filterPanelHeight(int Count, int Designed);

// The caption of a bound report check box: the picture as an image tag of
// the check box's image list, three spaces and the action's caption.
QString reportCheckBoxCaption(int Image, const QString &Caption);

} // namespace filters
} // namespace tamzo
