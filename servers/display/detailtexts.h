#pragma once
// The texts of a table's detail rows, written once for every display: the
// lists of one database (a table's columns, indexes, constraints, foreign
// keys, extended properties, permissions and full-text columns) and the
// side-by-side lists of a compared table fill their rows from here.
//
// Values are read from the schema sub-object by name (GetColumnValue,
// GetColumnIntValue, GetColumnBoolValue) or through the members the
// texts name (IColumn::UDTOwner, ISQLIndex::SpatialIndexType ...); the
// options by name through the options object, anew on every call. Pieces
// joined with a separator are each led by it unless the text is still
// empty. Where the two families' texts differ, a DetailForm says which.
//
// Failures (no options object, a value that is not a number where one is
// wanted, an outside call that raises) raise; the display operation that
// called reports them with its own prefix.

#include "displaycore/idisplaycore.h"
#include "ioptions.h"
#include "shared/ishared.h"
#include "schemamodel/ischemamodel.h"

#include <QString>

namespace tamzo::display {

// Where the rows of one database and the side-by-side rows of a
// comparison differ.
struct DetailForm
{
    // The trust words of a check constraint or foreign key (unless the
    // option "IgnoreWithNoCheck" is on). Without forced trust: "Not
    // Trusted" ("Not trusted" for a key) when NotTrusted. With it: that
    // word only while ForceTrusted is 0, "Force trusted" for ForceTrusted
    // -1 and "Force not trusted" for -2.
    bool forcedTrust;
    // A constraint's Details: its check clause when the low byte of
    // ConstraintType is not 0 (lowByteType), or when ConstraintType is not
    // 0; else its columns.
    bool lowByteType;
    // A permission without ActionName shows Action upper-cased
    // (upperCaseAction) or as stored.
    bool upperCaseAction;
    // A foreign key's sort key is "B" followed by its name
    // (foreignKeyLetter), or its name alone.
    bool foreignKeyLetter;
};

// The rows of one database's table view.
inline constexpr DetailForm kTableDetails{false, false, true, true};
// The rows of a compared table, side by side.
inline constexpr DetailForm kCompareDetails{true, true, false, false};

// ---- options ---------------------------------------------------------------------

// The flag option Id; raises when there is no options object.
bool optionFlag(IOptions *Options, const QString &Id);
// SortColsBy of the table comparison options (0 position order, 1 name
// order); raises without options object or group.
int sortColumnsBy(IOptions *Options);

// The columns of a table in the order the displays list and define them:
// Columns itself, or, with SortColsBy 1, a work list of the caller's own
// holding them by name (the order IPropertyList::SortBy("\"ColName\"")
// and Sort give: stable, letter case ignored; Events goes to the work
// list). The table's own list is never re-sorted. Raises when Columns is
// null or cannot be sorted.
com::ComPtr<IPropertyList> columnsInDisplayOrder(IPropertyList *Columns, IOptions *Options, IEvents *Events);

// ---- texts -------------------------------------------------------------------------

// The type of a column: "AS " + ComputedValue for a computed column;
// otherwise DataType, followed by " (max)" when Size is "-1" and the type
// is nvarchar, varbinary or varchar, or by " (" + Size + ")" when Size is
// any other non-empty text; a column of a user-defined type (UDTOwner
// not empty, not computed) shows UDTOwner + "." + DataType instead.
QString dataTypeText(IColumn *Column);
// "Identity <settings>", "Not For Replication", "ROWGUIDCOL",
// "Collation: <collation>" (character types), and with Sql2008Notes
// "Sparse", "Filestream", "XML Column Set For All Sparse Columns", joined
// by "; ".
QString columnOtherDetails(IColumn *Column, IOptions *Options, bool Sql2008Notes);

// Whether an index has no row: a statistics index while the option
// "IgnoreStatistics" is on.
bool statisticsLeftOut(IIndex *Index, IOptions *Options);
// "A" (primary key), "D" (index), "Z" (spatial, with Sql2008Notes) or "X"
// (other), then the index name.
QString indexSortKey(IIndex *Index, bool Sql2008Notes);
// "Statistic Index", with Sql2008Notes the spatial grid ("Spatial Index Using Geometry
// Grid With (Bounding Box = (xmin=...)" or the geography grid with its
// levels), "Filter Definition: ...", "With Fill Factor: <n>[ & Padded
// Index]", "No Recompute Statistics", "Ignore Duplicate Keys", joined by
// ", "; the last two start an empty text with "With ".
QString indexOtherDetails(IIndex *Index, IOptions *Options, bool Sql2008Notes);

// "C" (unique constraint, ConstraintType 0) or "E", then the name.
QString constraintSortKey(IConstraint *Constraint);
// A check constraint's trust word, "Not Replicated" and "Disabled"; any
// other constraint's "Clustered" and "Fill Factor: <n>"; joined by ", ".
QString constraintOtherDetails(IConstraint *Constraint, IOptions *Options, const DetailForm &Form);

// The referential action of a key, its text Id ("UpdateAction",
// "DeleteAction") read as an integer; a text that is not one raises.
int referentialAction(IForeignKey *Key, const char *Id);

// "B" + the key's name, or the name alone (Form.foreignKeyLetter).
QString foreignKeySortKey(IForeignKey *Key, const DetailForm &Form);
// The update and delete actions ("WITH UPDATE CASCADE" ...), the trust
// word, "Not replicated" and "Disabled", joined by ", ". An action text
// that is not an integer raises.
QString foreignKeyOtherDetails(IForeignKey *Key, IOptions *Options, const DetailForm &Form);

// ActionName; when that is empty, the name of a SQL Server 2000 action
// number held in Action (PermissionActionName, as the scripters name it:
// 193 gives "SELECT"), else Action (upper-cased by Form).
QString permissionAction(IPermission *Permission, const DetailForm &Form);

// ---- rows ----------------------------------------------------------------------------
//
// Each sets the row's texts and values from the sub-object; Item, Status,
// FixStatus and the sort key are the caller's. A null sub-object (the
// missing side of a compared pair) gives empty texts, false flags and 0
// numbers, except where noted.

void fillColumnItem(IColumnItem *Item, IColumn *Column, IOptions *Options, bool Sql2008Notes);
void fillIndexItem(IIndexItem *Item, IIndex *Index, IOptions *Options, bool Sql2008Notes);
// A null constraint sets nothing.
void fillConstraintItem(IConstraintItem *Item, IConstraint *Constraint, IOptions *Options, const DetailForm &Form);
void fillForeignKeyItem(IForeignKeyItem *Item, IForeignKey *Key, IOptions *Options, const DetailForm &Form);
void fillPropertyItem(IPropertyItem *Item, IExtendedProperty *Property);
void fillPermissionItem(IPermissionItem *Item, IPermission *Permission, const DetailForm &Form);
// Catalog, FullTextIndex (the key index) and Active come from Index, the
// full-text index of the column's table; it may be null only with the
// column.
void fillFullTextColumnItem(IFullTextColumnItem *Item, IFullTextColumn *Column, IFullTextIndex *Index);

} // namespace tamzo::display
