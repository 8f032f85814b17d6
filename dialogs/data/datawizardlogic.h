#pragma once
// What the data compare wizard window does without a screen: the texts,
// pictures and sort keys of its grids, the owner filter, the selecting
// buttons, the key pick list, the filter cell check, the search pattern
// and the information panels' registry values.
//
// Every routine works on the table items (IDataWizardItem) the display
// put into the wizard's list; none of them reports, callers catch.
//
// Main thread only.

#include "com/unknown.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tamzo {

struct IDataWizardItem;
struct IDisplayList;

namespace dialogs::datawizard {

// Pictures of the shared 16-pixel list.
inline constexpr int kImageUnticked = 35;
inline constexpr int kImageTicked = 36;
inline constexpr int kImageLockedUnticked = 68;
inline constexpr int kImageLockedTicked = 70;
inline constexpr int kImageSearchIdle = 54;
inline constexpr int kImageSearchBusy = 55;

inline const QString kAllOwners = QStringLiteral("Displaying All Owners");
inline const QString kNoOwners = QStringLiteral("Exclude All Owners");
inline const QString kChooseColumns = QStringLiteral("Choose Columns");
inline const QString kNoKeyText = QStringLiteral("No comparison key available, a user defined key is required");
inline const QString kNoTablesPanel = QStringLiteral("Please select one or more tables for customization");

// The text sort of the grids: both values in double quotes (inner ones
// doubled) compared as one-item comma lists (CompareStrings).
int CompareSortTexts(const QString &A, const QString &B);

// A table item's system-table mark ("!#" in its name) and the texts of
// the tables grid: "Owner.Name" without the mark; the hint (a system
// table's "System Table - Compare Disabled: Owner.Name"); the sort key
// "Owner.Name" with the mark; the key cell (its "SelectedKey", or
// kNoKeyText when it has none).
bool IsSysTable(IDataWizardItem *Item);
QString TableText(IDataWizardItem *Item);
QString TableHint(IDataWizardItem *Item);
QString TableSortKey(IDataWizardItem *Item);
QString KeyText(IDataWizardItem *Item);
// What the search and filter box match: "Owner Name" (with the mark).
QString SearchText(IDataWizardItem *Item);

// ---- the owner filter ---------------------------------------------------------

// The filter text of the owners' ticks: kAllOwners when all are ticked,
// the ticked owners each followed by "," when some are, "" when none.
QString OwnerFilterText(const QStringList &Owners, const QList<bool> &Ticked);
// What the owner box shows for a filter text: kAllOwners, the text
// without its last ",", or kNoOwners for "".
QString OwnerFilterCaption(const QString &FilterText);
// FilterTables' rule for one row: the text is kAllOwners, holds the
// owner followed by ",", or equals the owner (a containment: "bo" passes
// wherever "dbo," does).
bool OwnerRowVisible(const QString &FilterText, const QString &Owner);

// ---- selecting ----------------------------------------------------------------

enum class SelectAction { Select, DeSelect, GroupSelect };
// One button over the visible items: Select ticks every one that is not a
// system table; DeSelect unticks every one; GroupSelect ticks those with a
// key that are not system tables and unticks the rest.
void ApplySelect(SelectAction Action, const QList<IDataWizardItem *> &Visible);
// A click on the tick or Space: toggled, a system table stays unticked.
void ToggleSelected(IDataWizardItem *Item);
// Items of the list whose Selected is true.
int SelectedCount(IDisplayList *Items);
// The table item at Index of the list (raises when it is none).
com::ComPtr<IDataWizardItem> ItemAt(IDisplayList *Items, int Index);

// ---- the key ------------------------------------------------------------------

// The key cell's pick list: the item's candidate indexes, then its
// candidate constraints, with the current key on top when it is none of
// them (a user-defined key), and kChooseColumns last. Only kChooseColumns
// when the item has no key.
QStringList KeyPickList(IDataWizardItem *Item);
// The key chosen in the pick list: the candidate index (key type 2) or
// constraint (1) of that name. False, and nothing changed, when Name is
// empty, is the current key already or names no candidate.
bool SetSelectedKeyByName(IDataWizardItem *Item, const QString &Name);

// ---- the customize page --------------------------------------------------------

// Whether the item compares every column (as many compare columns as
// columns).
bool AllColumnsCompared(IDataWizardItem *Item);
// The Insert All cell: without InsertAll 36 when every column is compared,
// else 35; with it 70 when every column is compared, else 36.
int InsertAllImage(IDataWizardItem *Item);
// The Insert All click: toggled only when fewer columns are compared; true
// when it changed.
bool ToggleInsertAll(IDataWizardItem *Item);

// A filter cell's new text: a leading "where" (more than five characters
// in all) is dropped with a balloon; a leading "select" (more than six)
// stays with another balloon; anything else stays without one.
struct FilterCheck
{
    QString Text;
    QString Balloon; // "" for none
};
FilterCheck CheckFilter(const QString &Text);

// "Clear all": every item unticked, InsertAll set, both filters emptied.
void ClearAllSettings(IDisplayList *Items);

// ---- the search pattern -------------------------------------------------------

// The search and filter box's text as a regular expression (PCRE, as
// QRegularExpression reads it), case ignored unless CaseSensitive: the
// wizard's CompareData. The pattern is checked once, before a pass: an
// invalid one matches nothing and says why (ErrorMessage, reported once).
class SearchPattern
{
public:
    SearchPattern(const QString &Text, bool CaseSensitive);
    bool IsValid() const { return m_regex.isValid(); }
    QString ErrorText() const { return m_regex.errorString(); }
    // The -15 message of an invalid pattern ("Cannot Locate Your
    // Data##...|" + the error + " " + the search text).
    QString ErrorMessage() const;
    bool Matches(const QString &Tested) const;

private:
    QString m_text;
    QRegularExpression m_regex;
};

// ---- the information panels -----------------------------------------------------

// The three panels' shown states: read from the options key without
// creating it ("InfoDTables", "InfoDCustom", "InfoDOptions" in order, up
// to the first missing or unreadable one; the rest stay true).
struct InfoStates
{
    bool Tables = true;
    bool Custom = true;
    bool Options = true;
};
InfoStates GetInfoState();
// Writes one state (mode 1 "InfoDTables", 2 "InfoDCustom", 3
// "InfoDOptions") into the options key when it exists; failures ignored.
void SaveInfoState(int Mode, bool Shown);

} // namespace dialogs::datawizard
} // namespace tamzo
