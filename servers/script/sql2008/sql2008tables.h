#pragma once
// What the table scripts share between their source files
// (sql2008tablecreate.cpp, sql2008tablealter.cpp) and their tests: the
// nine lists of column changes a changed table is sorted into, the way a
// changed table is scripted, and the statements every table script writes
// in the same form for whichever table it names.

#include "sql2008scripter.h"
#include "scriptertables.h"
#include "worklists.h"

#include "schemadiff/ischemadiff.h"

namespace tamzo::script {

// The column changes of a changed table (DetermineColumnStatus). Added,
// modified (new), default changed and the three setting lists hold the
// source side's columns, modified (old) and deleted the target's; Rename
// holds the column pairs whose names differ.
struct ColumnChanges
{
    enum { Added, ModifiedNew, ModifiedOld, Deleted, DefaultChanged, GuidChanged, ReplicationChanged, SparseChanged, Count };

    explicit ColumnChanges(IEvents *Events);
    ~ColumnChanges();
    ColumnChanges(const ColumnChanges &) = delete;
    ColumnChanges &operator=(const ColumnChanges &) = delete;

    IPropertyList *operator[](int Index) const { return lists[Index]; }
    // Whether every list, the rename list included, is empty.
    bool Empty() const;

    WorkLists<IPropertyList, Count> lists;
    com::ComPtr<IComparisonList> rename;
    bool identityAdded = false;
    bool identityDropped = false;
    bool rebuildNeeded = false;
};

namespace tables {

// "ALTER TABLE [Owner].[Name] ENABLE CHANGE_TRACKING WITH
// (TRACK_COLUMNS_UPDATED = ON|OFF)" or "... DISABLE CHANGE_TRACKING", and
// "ALTER TABLE [Owner].[Name] SET (LOCK_ESCALATION = TABLE|DISABLE|AUTO)",
// each guarded in its own batch.
QString changeTrackingBatch(const QString &Owner, const QString &Name, bool Enable, bool TrackColumns);
QString lockEscalationBatch(const QString &Owner, const QString &Name, int LockEscalation);
// Whether changing a column from Old to New can lose some of its values
// or change them: a shorter or non-national text, a smaller length, fewer
// digits before or after the point, a smaller integer, a less precise or
// narrower date and time, an offset dropped, another kind of data.
bool columnChangeLosesData(IColumn *Old, IColumn *New);

} // namespace tables

} // namespace tamzo::script
