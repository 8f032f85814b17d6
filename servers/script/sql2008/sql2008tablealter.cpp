// Changed tables: the sorting of their column pairs, the way each is
// scripted, and the two ways that change the table where it stands: the
// in-place column update (ALTER TABLE, with the indexes, constraints and keys resting on changed
// columns dropped before and made again after) and the update of
// table-level parts only.
//
// Every statement names the target's table. Change tracking that stays on
// with another TRACK_COLUMNS_UPDATED is switched off and on again (ENABLE
// on a tracked table fails); a column rename brackets the old name's three
// parts; a full-text column whose type changes leaves its full-text index
// for the change and comes back after it.

#include "sql2008tables.h"
#include "sql2008helpers.h"

#include "iconverter.h"
#include "ioptions.h"

#include "scriptpieces.h"
#include "texthelpers.h"

namespace tamzo::script {

using namespace tables;

ColumnChanges::ColumnChanges(IEvents *Events) : lists(ptColumn, Events)
{
    rename = CoComparisonList::Create<IComparisonList>();
    rename->Initialise(otUnknown, Events);
}

ColumnChanges::~ColumnChanges()
{
    if (rename)
        rename->Clear();
}

bool ColumnChanges::Empty() const
{
    for (int i = 0; i < Count; ++i)
        if (i != ModifiedOld && lists[i]->Count() > 0)
            return false;
    return rename->Count() == 0;
}

namespace {

void add(IPropertyList *List, com::IDispatch *Item)
{
    int at = 0;
    raiseUnless(List->Add(Item, at), QStringLiteral("A work list refused an entry"));
}

com::ComPtr<IColumn> sideColumn(IBaseCompare *Pair, bool Right)
{
    return com::queryAs<IColumn>((Right ? Pair->RightItem() : Pair->LeftItem()).get());
}

// Work lists of one kind, made together and emptied when the call ends.
template <int N>
using Lists = WorkLists<IPropertyList, N>;

// The table-level parts of a changed table, sorted by action.
struct TableParts
{
    explicit TableParts(IEvents *Events)
        : properties(ptProperty, Events), permissions(ptPermission, Events),
          fullText(ptFullTextColumn, Events), indexes(ptIndex, Events), constraints(ptConstraint, Events),
          keys(ptForeignKey, Events), dropped(ptIndex, Events)
    {
        droppedKeys = CoDroppedKeyList::Create();
        droppedKeys->Initialise(Events);
    }
    ~TableParts()
    {
        if (droppedKeys)
            droppedKeys->Clear();
    }
    enum { Added, ModifiedNew, ModifiedOld, Deleted };
    Lists<3> properties;  // added, modified, deleted
    Lists<2> permissions; // added, deleted
    Lists<4> fullText, indexes, constraints, keys;
    Lists<2> dropped; // indexes, constraints dropped on the way
    com::ComPtr<IDroppedKeyList> droppedKeys;
};

// The six sorts of a table's compared parts.
bool sortParts(TSQL2008Scripter &S, TableParts &P, ITableCompare *Compare)
{
    const com::ComPtr<IFullTextIndexCompare> fullText = Compare->FullTextIndexCompare();
    const com::ComPtr<IComparisonList> fullTextColumns =
        fullText ? fullText->ColumnCompares() : CoComparisonList::Create<IComparisonList>();
    return S.DeterminePropertyStatus(P.properties[0], P.properties[1], P.properties[2],
                                     Compare->PropertyCompares().get()) &&
           S.DeterminePermissionStatus(P.permissions[0], P.permissions[1], Compare->PermissionCompares().get()) &&
           S.DetermineFullTextColumnStatus(P.fullText[TableParts::Added], P.fullText[TableParts::ModifiedNew],
                                           P.fullText[TableParts::ModifiedOld], P.fullText[TableParts::Deleted],
                                           fullTextColumns.get()) &&
           S.DetermineIndexStatus(P.indexes[TableParts::Added], P.indexes[TableParts::ModifiedNew],
                                  P.indexes[TableParts::Deleted], P.indexes[TableParts::ModifiedOld],
                                  Compare->IndexCompares().get()) &&
           S.DetermineConstraintStatus(P.constraints[TableParts::Added], P.constraints[TableParts::ModifiedNew],
                                       P.constraints[TableParts::Deleted], P.constraints[TableParts::ModifiedOld],
                                       Compare->ConstraintCompares().get()) &&
           S.DetermineForeignKeyStatus(P.keys[TableParts::Added], P.keys[TableParts::ModifiedNew],
                                       P.keys[TableParts::Deleted], P.keys[TableParts::ModifiedOld],
                                       Compare->ForeignKeyCompares().get());
}

// Whether List holds an entry (IColumn or IFullTextColumn) named Name.
template <class T>
bool holdsName(IPropertyList *List, const QString &Name, bool IgnoreCase)
{
    for (int i = 0; i < List->Count(); ++i) {
        const com::ComPtr<T> entry = listEntry<T>(List, i);
        if (entry && sameName(entry->ColName(), Name, IgnoreCase))
            return true;
    }
    return false;
}

// A full-text column of Index named Name (null when none).
com::ComPtr<IFullTextColumn> fullTextColumn(IFullTextIndex *Index, const QString &Name, bool IgnoreCase)
{
    const com::ComPtr<IPropertyList> columns = Index ? Index->FullTextColumns() : nullptr;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        const com::ComPtr<IFullTextColumn> c = listEntry<IFullTextColumn>(columns.get(), i);
        if (c && sameName(c->ColName(), Name, IgnoreCase))
            return c;
    }
    return {};
}

// A column whose type changes cannot stay in a full-text index: each
// retyped column of the target's index that the full-text sort leaves in
// place is dropped from the index with the deleted ones and added back
// with the added ones.
void takeRetypedColumnsOut(TableParts &P, const ColumnChanges &C, IFullTextIndex *Existing, IFullTextIndex *Wanted,
                           bool IgnoreCase)
{
    IPropertyList *oldColumns = C[ColumnChanges::ModifiedOld];
    for (int i = 0; i < oldColumns->Count(); ++i) {
        const com::ComPtr<IColumn> column = listEntry<IColumn>(oldColumns, i);
        if (!column)
            continue;
        const QString name = column->ColName();
        const com::ComPtr<IFullTextColumn> existing = fullTextColumn(Existing, name, IgnoreCase);
        if (!existing || holdsName<IFullTextColumn>(P.fullText[TableParts::Deleted], name, IgnoreCase) ||
            holdsName<IFullTextColumn>(P.fullText[TableParts::ModifiedOld], name, IgnoreCase))
            continue;
        add(P.fullText[TableParts::Deleted], existing.get());
        const com::ComPtr<IFullTextColumn> wanted = fullTextColumn(Wanted, name, IgnoreCase);
        if (wanted && !holdsName<IFullTextColumn>(P.fullText[TableParts::Added], name, IgnoreCase) &&
            !holdsName<IFullTextColumn>(P.fullText[TableParts::ModifiedNew], name, IgnoreCase))
            add(P.fullText[TableParts::Added], wanted.get());
    }
}

// The foreign keys after everything else.
bool writeForeignKeys(TSQL2008Scripter &S, QString &Script, TableParts &P, const QString &Owner, const QString &Name,
                      IConverter *SourceConverter)
{
    return tables::writeForeignKeys(S, Script, P.droppedKeys.get(), P.keys[TableParts::Added],
                                    P.keys[TableParts::ModifiedNew], P.properties[0], P.properties[1], Owner, Name,
                                    SourceConverter);
}

// The names of the indexes and constraints the script drops and makes
// again: the unchanged ones dropped for their columns and the changed ones.
QStringList recreatedParts(TableParts &P)
{
    QStringList names;
    for (IPropertyList *list : {P.dropped[0], P.indexes[TableParts::ModifiedNew]})
        for (int i = 0; i < list->Count(); ++i)
            if (const com::ComPtr<IIndex> index = listEntry<IIndex>(list, i))
                names << index->IndexName();
    for (IPropertyList *list : {P.dropped[1], P.constraints[TableParts::ModifiedNew]})
        for (int i = 0; i < list->Count(); ++i)
            if (const com::ComPtr<IConstraint> constraint = listEntry<IConstraint>(list, i))
                names << constraint->ConstraintName();
    return names;
}

// Properties, permissions and the full-text index brought to the source's.
// A part dropped and made again has lost all its extended properties: it
// gets every one the source gives it, and the added and changed lists
// leave its properties out.
void writeAddedParts(TSQL2008Scripter &S, QString &Script, TableParts &P, ITable *TargetTable, ITable *SourceTable,
                     const QString &Owner, const QString &Name, IConverter *SourceConverter, bool FullTextDropped,
                     bool IgnoreCase, IEvents *Events)
{
    const QStringList recreated = recreatedParts(P);
    const auto onRecreated = [&](IExtendedProperty *Property) {
        for (const QString &part : recreated)
            if (sameName(Property->OwnerName().trimmed(), part, IgnoreCase))
                return true;
        return false;
    };
    Lists<2> kept(ptProperty, Events);
    for (int l = 0; l < 2; ++l)
        for (int i = 0; i < P.properties[l]->Count(); ++i) {
            const com::ComPtr<IExtendedProperty> property = listEntry<IExtendedProperty>(P.properties[l], i);
            if (property && !onRecreated(property.get()))
                add(kept[l], property.get());
        }
    S.ScriptAddedProperties(Script, kept[0], SourceConverter, true, false, false);
    S.ScriptModifiedProperties(Script, kept[1], SourceConverter, true, false, false);
    const com::ComPtr<IPropertyList> sourceProperties = SourceTable->Properties();
    for (const QString &part : recreated)
        S.ScriptAddedProperties(Script, sourceProperties.get(), SourceConverter, true, false, false, part);
    S.ScriptAddedPermissions(Script, P.permissions[0], Owner, Name, SourceConverter, false);
    const com::ComPtr<IFullTextIndex> wanted = SourceTable->FullTextIndex();
    if (wanted && !wanted->Catalog().isEmpty())
        S.UpdateFullTextIndex(Script, FullTextDropped, wanted.get(), TargetTable->FullTextIndex().get(),
                              P.fullText[TableParts::ModifiedNew], P.fullText[TableParts::Added], SourceConverter,
                              Owner, Name, IgnoreCase);
}

} // namespace

// ---- change tracking and lock escalation ----

void TSQL2008Scripter::WriteTableOptions(QString &Script, const QString &Owner, const QString &Name,
                                         ISQLTable *Target, ISQLTable *Source)
{
    if (!option(FOptions.get(), "IgnoreChangeTracking") &&
        (Target ? bool(Target->TrackChanges()) != bool(Source->TrackChanges()) ||
                      bool(Target->TrackColumnChanges()) != bool(Source->TrackColumnChanges())
                : bool(Source->TrackChanges()))) {
        if (!TargetHas(TargetFeature::ChangeTracking)) {
            if (Source->TrackChanges())
                LeaveOut(TargetFeature::ChangeTracking);
        } else {
            // A table that tracks changes already cannot be enabled again.
            if (Target && Target->TrackChanges() && Source->TrackChanges())
                Script += changeTrackingBatch(Owner, Name, false, false);
            Script += changeTrackingBatch(Owner, Name, Source->TrackChanges(), Source->TrackColumnChanges());
        }
    }
    const int escalation = Source->LockEscalation();
    if (!option(FOptions.get(), "IgnoreLockEscalation") && escalation != leNotSet &&
        (!Target || Target->LockEscalation() != escalation)) {
        if (TargetHas(TargetFeature::LockEscalation))
            Script += lockEscalationBatch(Owner, Name, escalation);
        else if (escalation != leTable) // a target without the setting escalates to the table
            LeaveOut(TargetFeature::LockEscalation);
    }
}

// ---- the column pairs ----

bool TSQL2008Scripter::DetermineColumnStatus(ColumnChanges &Changes, ITableCompare *TableCompare)
{
    return Guarded("DetermineColumnStatus", [&] {
        const bool ignoreCase = IgnoreObjectNameCase();
        const com::ComPtr<IComparisonList> pairs = option(FOptions.get(), "PreserveColOrder")
                                                       ? TableCompare->OrderedColumnCompares()
                                                       : TableCompare->ColumnCompares();
        const auto addedFlags = [&](IColumn *Column) {
            Changes.identityAdded = Changes.identityAdded || Column->Identity();
            Changes.rebuildNeeded = Changes.rebuildNeeded || !Column->Nullable();
        };
        for (int i = 0; pairs && i < pairs->Count(); ++i) {
            const com::ComPtr<IColumnCompare> pair = listEntry<IColumnCompare>(pairs.get(), i);
            if (!pair)
                continue;
            const int fix = pair->FixStatus() & 0x7F;
            if (fix == fxAddLeft || fix == fxAddRight) {
                const com::ComPtr<IColumn> column = sideColumn(pair.get(), fix == fxAddLeft);
                add(Changes[ColumnChanges::Added], column.get());
                addedFlags(column.get());
                continue;
            }
            if (fix == fxDeleteLeft || fix == fxDeleteRight) {
                add(Changes[ColumnChanges::Deleted], sideColumn(pair.get(), fix == fxDeleteRight).get());
                continue;
            }
            if (fix != fxModifyLeft && fix != fxModifyRight)
                continue;
            const com::ComPtr<IColumn> newColumn = sideColumn(pair.get(), fix == fxModifyLeft);
            const com::ComPtr<IColumn> oldColumn = sideColumn(pair.get(), fix != fxModifyLeft);
            const bool namesDiffer = !sameName(newColumn->ColName(), oldColumn->ColName(), ignoreCase);
            // A column both renamed and retyped keeps its values: the
            // rebuild copies them converted (in place it would be dropped
            // and added empty).
            if (namesDiffer && !sameName(newColumn->DataType(), oldColumn->DataType(), ignoreCase)) {
                Changes.rebuildNeeded = true;
                continue;
            }
            const com::ComPtr<ISQLColumn> newSql = com::queryAs<ISQLColumn>(newColumn.get());
            const com::ComPtr<ISQLColumn> oldSql = com::queryAs<ISQLColumn>(oldColumn.get());
            const bool newFilestream = newSql && newSql->IsFilestream();
            const bool oldFilestream = oldSql && oldSql->IsFilestream();
            if (!Changes.identityAdded)
                Changes.identityAdded =
                    newColumn->Identity() &&
                    (!oldColumn->Identity() || (!option(FOptions.get(), "IgnoreIdentitySettings") &&
                                                newColumn->IdentitySettings() != oldColumn->IdentitySettings()));
            if (!Changes.identityDropped)
                Changes.identityDropped = oldColumn->Identity() && !newColumn->Identity();
            if (!Changes.rebuildNeeded)
                Changes.rebuildNeeded =
                    QLatin1StringView(",text,image,ntext,timestamp,").contains(u',' + newColumn->DataType() + u',') ||
                    newColumn->Computed() || oldColumn->Computed() || newFilestream != oldFilestream ||
                    (newSql && newSql->IsColumnSet()) || (oldSql && oldSql->IsColumnSet());
            if (Changes.identityAdded || Changes.identityDropped || Changes.rebuildNeeded)
                continue;
            if (namesDiffer) {
                int at = 0;
                raiseUnless(Changes.rename->Add(pair.get(), at), QStringLiteral("A work list refused an entry"));
            }
            if (bool(newColumn->GUIDCol()) != bool(oldColumn->GUIDCol()))
                add(Changes[ColumnChanges::GuidChanged], newColumn.get());
            if (bool(newColumn->NotForReplication()) != bool(oldColumn->NotForReplication()))
                add(Changes[ColumnChanges::ReplicationChanged], newColumn.get());
            if ((newSql && newSql->IsSparse()) != (oldSql && oldSql->IsSparse()))
                add(Changes[ColumnChanges::SparseChanged], newColumn.get());
            bool changed = false;
            raiseUnless(pair->DefaultChanged(changed, ignoreCase), QStringLiteral("The default check failed"));
            if (changed) {
                add(Changes[ColumnChanges::DefaultChanged], newColumn.get());
                continue;
            }
            raiseUnless(pair->DefinitionChanged(changed, ignoreCase), QStringLiteral("The definition check failed"));
            if (changed) {
                add(Changes[ColumnChanges::ModifiedNew], newColumn.get());
                add(Changes[ColumnChanges::ModifiedOld], oldColumn.get());
            }
        }
        return true;
    });
}

TableWay TSQL2008Scripter::ChooseTableWay(const ColumnChanges &Changes, ISQLTable *ConvertedTarget,
                                          ISQLTable *ConvertedSource, ITableCompare *TableCompare)
{
    if (Changes[ColumnChanges::Added]->Count() > 0 && option(FOptions.get(), "PreserveColOrder"))
        return TableWay::Recreate;
    if (Changes.identityAdded || Changes.identityDropped || Changes.rebuildNeeded)
        return TableWay::Recreate;
    // A target without FILESTREAM data or data compression is not rebuilt
    // for them: what it cannot have is left out.
    const bool filestream = TargetHas(TargetFeature::Filestream);
    if (!option(FOptions.get(), "IgnoreFileGroups")) {
        if (ConvertedTarget->FileGroup() != ConvertedSource->FileGroup() ||
            ConvertedTarget->PartitionCol() != ConvertedSource->PartitionCol() ||
            ConvertedTarget->TextFileGroup() != ConvertedSource->TextFileGroup() ||
            (filestream && ConvertedTarget->Filestream() != ConvertedSource->Filestream()))
            return TableWay::Recreate;
        if (!filestream && !ConvertedSource->Filestream().isEmpty())
            LeaveOut(TargetFeature::Filestream);
    }
    const com::ComPtr<ISQLTableCompare> sqlCompare = com::queryAs<ISQLTableCompare>(TableCompare);
    if (sqlCompare && PartitionCompressionChanged(sqlCompare->PartitionCompares().get())) {
        if (TargetHas(TargetFeature::DataCompression))
            return TableWay::Recreate;
        LeaveOut(TargetFeature::DataCompression);
    }
    return Changes.Empty() ? TableWay::TableUpdate : TableWay::ColumnUpdate;
}

bool TSQL2008Scripter::ScriptModifiedTable(QString &Script, ITable *Target, ITable *Source, ITableCompare *CompareItem,
                                           const QString &DisplayName, IConverter *TargetConverter,
                                           IConverter *SourceConverter, ISchema *TargetSchema, ISchema *SourceSchema)
{
    return Guarded("ScriptModifiedTable", [&] {
        Script.clear();
        ColumnChanges changes(FEvents.get());
        if (!DetermineColumnStatus(changes, CompareItem))
            return false;
        const QString display = Source->Owner() + u'.' + Source->Name();
        CreateScriptHeader(Script, QStringLiteral("Update"), QStringLiteral("Table"), display, DisplayName, true, true);
        const com::ComPtr<ISQLTable> target = convertedTable(Target, TargetConverter);
        if (!target)
            return false;
        const com::ComPtr<ISQLTable> source = convertedTable(Source, SourceConverter);
        if (!source)
            return false;
        const TableWay way = ChooseTableWay(changes, target.get(), source.get(), CompareItem);
        // A table that schema-bound views or functions use cannot be
        // dropped, nor one whose trigger an OBJECT plan guide names that
        // the source lacks: it is left as it is.
        if (way == TableWay::Recreate &&
            (LeftForSchemaBinding(Script, CompareItem, TargetSchema, Target) ||
             LeftForTriggerGuides(Script, CompareItem,
                                  QStringLiteral("Table ") + qualifiedName(Target->Owner(), Target->Name()),
                                  QStringLiteral("its change needs it made again"),
                                  GuidesOnTriggerPairs(CompareItem->TriggerCompares().get(), CompareItem,
                                                       TargetSchema, SourceSchema))))
            return CreateScriptFooter(Script, QStringLiteral("Updated"), QStringLiteral("Table"), display, true);
        // The script stays as asked; what it can lose is said beside it.
        WarnColumnChanges(CompareItem, target->Owner(), target->Name(), TargetConverter, SourceConverter);
        bool done = false;
        switch (way) {
        case TableWay::Recreate:
            done = ScriptTableRecreate(Script, target.get(), source.get(), Target, Source, CompareItem,
                                       TargetConverter, SourceConverter, TargetSchema, SourceSchema);
            break;
        case TableWay::ColumnUpdate:
            done = ScriptTableColumnUpdate(Script, target.get(), source.get(), Target, Source, CompareItem, changes,
                                           TargetConverter, SourceConverter, TargetSchema, SourceSchema);
            break;
        case TableWay::TableUpdate:
            done = ScriptTableUpdate(Script, target.get(), source.get(), Target, Source, CompareItem,
                                     TargetConverter, SourceConverter, TargetSchema, SourceSchema);
            break;
        }
        if (!done)
            return false;
        return CreateScriptFooter(Script, QStringLiteral("Updated"), QStringLiteral("Table"), display, true);
    });
}

// ---- the in-place column update ----

bool TSQL2008Scripter::ScriptTableColumnUpdate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                                               ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                               ColumnChanges &C, IConverter *TargetConverter,
                                               IConverter *SourceConverter, ISchema *TargetSchema,
                                               ISchema *SourceSchema)
{
    int stage = 1;
    try {
        TableParts P(FEvents.get());
        stage = 8;
        const bool ignoreCase = IgnoreObjectNameCase();
        const QString owner = ConvertedTarget->Owner();
        const QString name = ConvertedTarget->Name();
        if (!sortParts(*this, P, TableCompare))
            return false;
        stage = 14;
        if (!ScriptDeletedProperties(Script, P.properties[2], TargetConverter, false))
            return false;
        stage = 15;
        if (!ScriptDeletedPermissions(Script, P.permissions[1], owner, name, TargetConverter, false))
            return false;
        stage = 16;
        bool fullTextDropped = false;
        const com::ComPtr<IFullTextIndex> existing = TargetTable->FullTextIndex();
        const com::ComPtr<IFullTextIndex> wanted = SourceTable->FullTextIndex();
        if (existing && !existing->Catalog().isEmpty()) {
            takeRetypedColumnsOut(P, C, existing.get(), wanted.get(), ignoreCase);
            DroppingFullTextIndex(Script, fullTextDropped, TableCompare, wanted.get(), existing.get(),
                                  P.fullText[TableParts::ModifiedOld], P.fullText[TableParts::Deleted], owner, name,
                                  ignoreCase);
        }
        stage = 17;
        IPropertyList *oldColumns = C[ColumnChanges::ModifiedOld];
        IPropertyList *deletedColumns = C[ColumnChanges::Deleted];
        if (!DropLinkedForeignKeys(Script, P.droppedKeys.get(), TargetSchema, SourceSchema, TargetTable,
                                   P.indexes[TableParts::ModifiedOld], P.indexes[TableParts::Deleted],
                                   P.constraints[TableParts::ModifiedOld], P.constraints[TableParts::Deleted],
                                   oldColumns, deletedColumns, ignoreCase, SourceConverter))
            return false;
        stage = 18;
        if (!DropAffectedForeignKeys(Script, P.droppedKeys.get(), TargetTable, P.indexes[TableParts::ModifiedOld],
                                     P.indexes[TableParts::Deleted], P.constraints[TableParts::ModifiedOld],
                                     P.constraints[TableParts::Deleted], oldColumns, deletedColumns, SourceSchema,
                                     ignoreCase, SourceConverter))
            return false;
        stage = 19;
        const com::ComPtr<IPropertyList> indexes = TargetTable->Indexes();
        for (int i = indexes->Count() - 1; i >= 0; --i) {
            const com::ComPtr<IIndex> index = listEntry<IIndex>(indexes.get(), i);
            bool dropped = false;
            DropIndexIfColumnsModified(Script, dropped, P.dropped[0], index.get(), oldColumns, owner, name,
                                       ignoreCase);
            if (!dropped)
                DropIndexIfColumnsModified(Script, dropped, P.dropped[0], index.get(), deletedColumns, owner, name,
                                           ignoreCase);
        }
        stage = 20;
        const com::ComPtr<IPropertyList> constraints = TargetTable->Constraints();
        for (int i = 0; i < constraints->Count(); ++i) {
            const com::ComPtr<IConstraint> constraint = listEntry<IConstraint>(constraints.get(), i);
            bool dropped = false;
            DropConstraintIfColumnsModified(Script, dropped, P.dropped[1], constraint.get(), oldColumns, owner, name,
                                            ignoreCase);
            if (!dropped)
                DropConstraintIfColumnsModified(Script, dropped, P.dropped[1], constraint.get(), deletedColumns,
                                                owner, name, ignoreCase);
            if (!dropped && constraint->ConstraintType() == ctCheck)
                DropCheckConstraintIfColumnsModified(Script, dropped, P.dropped[1], constraint.get(), C.rename.get(),
                                                     owner, name, ignoreCase);
        }
        const com::ComPtr<IPropertyList> columns = TargetTable->Columns();
        IPropertyList *const defaultLists[] = {oldColumns, deletedColumns, C[ColumnChanges::DefaultChanged]};
        for (int i = 0; i < columns->Count(); ++i) {
            const com::ComPtr<IColumn> column = listEntry<IColumn>(columns.get(), i);
            const QString value = column->DefaultValue();
            if (value.isEmpty())
                continue;
            stage = value.startsWith(u'[') ? 22 : 21;
            bool dropped = false;
            for (IPropertyList *list : defaultLists)
                if (!dropped)
                    (value.startsWith(u'[') ? DropBoundDefaultIfColumnModified(Script, dropped, column.get(), list,
                                                                               owner, name, ignoreCase)
                                            : DropDefaultIfColumnModified(Script, dropped, column.get(), list, owner,
                                                                          name, ignoreCase));
        }
        stage = 23;
        for (int i = 0; i < columns->Count(); ++i) {
            const com::ComPtr<IColumn> column = listEntry<IColumn>(columns.get(), i);
            if (column->RuleName().isEmpty())
                continue;
            bool dropped = false;
            DropRuleIfColumnModified(Script, dropped, column.get(), oldColumns, owner, name, ignoreCase);
            if (!dropped)
                DropRuleIfColumnModified(Script, dropped, column.get(), deletedColumns, owner, name, ignoreCase);
        }
        stage = 24;
        DropFoeignKeysNotAlreadyDropped(Script, P.keys[TableParts::ModifiedOld], P.droppedKeys.get(), owner, name,
                                        ignoreCase);
        stage = 25;
        DropFoeignKeysNotAlreadyDropped(Script, P.keys[TableParts::Deleted], P.droppedKeys.get(), owner, name,
                                        ignoreCase);
        stage = 26;
        DropIndexNotAlreadyDropped(Script, P.indexes[TableParts::ModifiedOld], P.dropped[0], owner, name, ignoreCase);
        stage = 27;
        DropIndexNotAlreadyDropped(Script, P.indexes[TableParts::Deleted], P.dropped[0], owner, name, ignoreCase);
        stage = 28;
        DropConstraintNotAlreadyDropped(Script, P.constraints[TableParts::ModifiedOld], P.dropped[1], owner, name,
                                        ignoreCase);
        stage = 29;
        DropConstraintNotAlreadyDropped(Script, P.constraints[TableParts::Deleted], P.dropped[1], owner, name,
                                        ignoreCase);
        stage = 30;
        const QString table = QStringLiteral("ALTER TABLE ") + qualifiedName(owner, name) + CrLf;
        if (deletedColumns->Count() > 0) {
            QString text = table;
            for (int i = 0; i < deletedColumns->Count(); ++i)
                text += (i == 0 ? QStringLiteral("      DROP COLUMN ") : CrLf + QString(18, u' ')) +
                        QuoteName(listEntry<IColumn>(deletedColumns, i)->ColName()) + u',';
            text.chop(1);
            Script += guardedBatch(text);
        }
        stage = 31;
        for (int i = 0; i < C.rename->Count(); ++i) {
            com::ComPtr<com::IDispatch> item;
            raiseUnless(C.rename->GetItem(i, item), QStringLiteral("A work list has no entry %1").arg(i));
            const com::ComPtr<IBaseCompare> pair = com::queryAs<IBaseCompare>(item.get());
            const bool left = (pair->FixStatus() & 0x7F) == fxModifyLeft;
            const com::ComPtr<IColumn> newColumn = convertedColumn(sideColumn(pair.get(), left).get(), SourceConverter);
            if (!newColumn)
                return false;
            const com::ComPtr<IColumn> oldColumn =
                convertedColumn(sideColumn(pair.get(), !left).get(), TargetConverter);
            if (!oldColumn)
                return false;
            Script += guardedBatch(QStringLiteral("EXEC sp_rename ") +
                                   nationalLiteral(qualifiedName(owner, name) + u'.' + QuoteName(oldColumn->ColName())) +
                                   QStringLiteral(", ") + nationalLiteral(newColumn->ColName()) +
                                   QStringLiteral(", N'COLUMN';"));
        }
        stage = 32;
        TableClauseState state;
        IPropertyList *newColumns = C[ColumnChanges::ModifiedNew];
        for (int i = 0; i < newColumns->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(newColumns, i, SourceConverter);
            if (!column)
                return false;
            const com::ComPtr<IColumn> old = i < oldColumns->Count() ? listEntry<IColumn>(oldColumns, i) : nullptr;
            Script += guardedBatch(table + QStringLiteral("      ALTER COLUMN ") +
                                   ColumnClause(column.get(), ColumnForm::Alter, SourceTable, TargetSchema, owner,
                                                name, nullptr, old ? old->Collation() : QString(), state));
        }
        const struct
        {
            int list;
            int stage;
            const char *word;
            bool (*on)(IColumn *);
        } settings[] = {
            {ColumnChanges::GuidChanged, 33, "ROWGUIDCOL", [](IColumn *c) { return bool(c->GUIDCol()); }},
            {ColumnChanges::ReplicationChanged, 34, "NOT FOR REPLICATION",
             [](IColumn *c) { return bool(c->NotForReplication()); }},
            {ColumnChanges::SparseChanged, 35, "SPARSE",
             [](IColumn *c) {
                 const com::ComPtr<ISQLColumn> sql = com::queryAs<ISQLColumn>(c);
                 return sql && sql->IsSparse();
             }},
        };
        for (const auto &setting : settings) {
            stage = setting.stage;
            if (setting.list == ColumnChanges::ReplicationChanged && option(FOptions.get(), "IgnoreReplicationSettings"))
                continue;
            IPropertyList *list = C[setting.list];
            if (setting.list == ColumnChanges::SparseChanged && !TargetHas(TargetFeature::SparseColumns)) {
                if (list->Count() > 0)
                    LeaveOut(TargetFeature::SparseColumns);
                continue;
            }
            for (int i = 0; i < list->Count(); ++i) {
                const com::ComPtr<IColumn> column = columnAt(list, i, SourceConverter);
                if (!column)
                    return false;
                Script += guardedBatch(table + QStringLiteral("      ALTER COLUMN ") + QuoteName(column->ColName()) +
                                       (setting.on(column.get()) ? QStringLiteral(" ADD ") : QStringLiteral(" DROP ")) +
                                       QLatin1StringView(setting.word));
            }
        }
        stage = 36;
        state = {};
        IPropertyList *addedColumns = C[ColumnChanges::Added];
        for (int i = 0; i < addedColumns->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(addedColumns, i, SourceConverter);
            if (!column)
                return false;
            Script += guardedBatch(table + QStringLiteral("      ADD ") +
                                   ColumnClause(column.get(), ColumnForm::Add, SourceTable, TargetSchema, owner, name,
                                                nullptr, QString(), state));
        }
        stage = 37;
        Script += state.deferred;
        stage = 38;
        AddDefaultsToUpdatedTable(Script, C[ColumnChanges::DefaultChanged], SourceConverter, owner, name, false);
        AddDefaultsToUpdatedTable(Script, newColumns, SourceConverter, owner, name, false);
        AddDefaultsToUpdatedTable(Script, addedColumns, SourceConverter, owner, name, true);
        stage = 39;
        AddRulesToUpdatedTable(Script, newColumns, SourceConverter, owner, name);
        AddRulesToUpdatedTable(Script, addedColumns, SourceConverter, owner, name);
        stage = 40;
        WriteTableOptions(Script, ConvertedTarget->Owner(), ConvertedTarget->Name(), ConvertedTarget,
                          ConvertedSource);
        stage = 42;
        AddIndexes(Script, TableCompare, ConvertedTarget, P.dropped[0], TargetConverter, SourceConverter, ignoreCase);
        AddConstraints(Script, TableCompare, ConvertedTarget, P.dropped[1], TargetConverter, SourceConverter,
                       ignoreCase);
        writeAddedParts(*this, Script, P, TargetTable, SourceTable, owner, name, SourceConverter, fullTextDropped,
                        ignoreCase, FEvents.get());
        stage = 43;
        if (!writeForeignKeys(*this, Script, P, owner, name, SourceConverter))
            return false;
        stage = 47;
        return true;
    } catch (...) {
        StoreErrorDetails(FEvents.get(),
                          QString::fromLatin1(FFlavour.columnUpdateError).arg(stage) +
                              com::currentExceptionMessage(),
                          0);
        return false;
    }
}

// ---- the update of table-level parts ----

bool TSQL2008Scripter::ScriptTableUpdate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                                         ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                         IConverter *TargetConverter, IConverter *SourceConverter,
                                         ISchema *TargetSchema, ISchema *SourceSchema)
{
    return Guarded("ScriptTableUpdate", [&] {
        TableParts P(FEvents.get());
        const bool ignoreCase = IgnoreObjectNameCase();
        const QString owner = ConvertedTarget->Owner();
        const QString name = ConvertedTarget->Name();
        if (!sortParts(*this, P, TableCompare) ||
            !ScriptDeletedProperties(Script, P.properties[2], TargetConverter, false) ||
            !ScriptDeletedPermissions(Script, P.permissions[1], owner, name, TargetConverter, false))
            return false;
        bool fullTextDropped = false;
        const com::ComPtr<IFullTextIndex> existing = TargetTable->FullTextIndex();
        if (existing && !existing->Catalog().isEmpty())
            DroppingFullTextIndex(Script, fullTextDropped, TableCompare, SourceTable->FullTextIndex().get(),
                                  existing.get(), P.fullText[TableParts::ModifiedOld], P.fullText[TableParts::Deleted],
                                  owner, name, ignoreCase);
        if (!DropLinkedForeignKeys(Script, P.droppedKeys.get(), TargetSchema, SourceSchema, TargetTable,
                                   P.indexes[TableParts::ModifiedOld], P.indexes[TableParts::Deleted],
                                   P.constraints[TableParts::ModifiedOld], P.constraints[TableParts::Deleted],
                                   nullptr, nullptr, ignoreCase, SourceConverter) ||
            !DropAffectedForeignKeys(Script, P.droppedKeys.get(), TargetTable, P.indexes[TableParts::ModifiedOld],
                                     P.indexes[TableParts::Deleted], P.constraints[TableParts::ModifiedOld],
                                     P.constraints[TableParts::Deleted], nullptr, nullptr, SourceSchema, ignoreCase,
                                     SourceConverter))
            return false;
        DropIndexNotAlreadyDropped(Script, P.indexes[TableParts::ModifiedOld], P.dropped[0], owner, name, ignoreCase);
        DropIndexNotAlreadyDropped(Script, P.indexes[TableParts::Deleted], P.dropped[0], owner, name, ignoreCase);
        DropConstraintNotAlreadyDropped(Script, P.constraints[TableParts::ModifiedOld], P.dropped[1], owner, name,
                                        ignoreCase);
        DropConstraintNotAlreadyDropped(Script, P.constraints[TableParts::Deleted], P.dropped[1], owner, name,
                                        ignoreCase);
        DropFoeignKeysNotAlreadyDropped(Script, P.keys[TableParts::ModifiedOld], P.droppedKeys.get(), owner, name,
                                        ignoreCase);
        DropFoeignKeysNotAlreadyDropped(Script, P.keys[TableParts::Deleted], P.droppedKeys.get(), owner, name,
                                        ignoreCase);
        WriteTableOptions(Script, ConvertedTarget->Owner(), ConvertedTarget->Name(), ConvertedTarget,
                          ConvertedSource);
        AddIndexes(Script, TableCompare, ConvertedTarget, nullptr, TargetConverter, SourceConverter, ignoreCase);
        AddConstraints(Script, TableCompare, ConvertedTarget, nullptr, TargetConverter, SourceConverter, ignoreCase);
        writeAddedParts(*this, Script, P, TargetTable, SourceTable, owner, name, SourceConverter, fullTextDropped,
                        ignoreCase, FEvents.get());
        return writeForeignKeys(*this, Script, P, owner, name, SourceConverter);
    });
}

} // namespace tamzo::script
