// The layer's members for a table's indexes, primary keys, statistics,
// unique and check constraints (those every SQL Server target writes
// alike; each scripter creates them in its own form through AddIndex and
// AddConstraint), the sorting of a table's compared indexes, constraints
// and foreign keys by action and the foreign key look-up.
//
// Indexes and constraints share one walk over the compared parts
// (AddIndexes, AddConstraints), one drop when a key column is in a list
// and one drop of a list that leaves out what was dropped already; a
// small description per kind says how each reads its parts.
//
// After a data update the same parts come back through one walk
// (WriteRestoreStatements), each target giving its own statements.

#include "scripterkeys.h"

#include "catalogtest.h"
#include "sql2008indexes.h"
#include "statussort.h"

#include "scriptpieces.h"
#include "texthelpers.h"

#include <QStringList>

#include <algorithm>

namespace tamzo::script {

using namespace keys;

namespace {

// Writes the drop and create statements for a table's indexes and constraints, and the statements
// that restore them after a data update. The templates do the work for both kinds through a
// PartKind, whose member pointers say how to read, name, add and drop a part. Parts dropped
// because a key column changes are recorded in a list. The later drop of whole lists skips what is
// recorded, and the add step creates recorded but unchanged parts again, so the same list must be
// passed through these steps in that order. Further members sort compared parts by action and look
// up keys.
template <class T>
com::ComPtr<T> requiredPart(const PartKind<T> &Kind, IPropertyList *List, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    List->GetItem(Index, entry);
    com::ComPtr<T> part = entry.template query<T>();
    // A wrong entry stops the work instead of being passed over, since a skipped part would be
    // missing from the drops or creations without notice.
    if (!part)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 of the list is not an ").arg(Index) +
                                                    QLatin1StringView(Kind.noun));
    return part;
}

// The walk of AddIndexes and AddConstraints: what the target lacks or
// has in another form is created from the source's object; with a list
// of dropped parts, an unchanged part of the target that the list holds
// by name is created again.
template <class T>
bool addParts(SqlScripterLayer &S, const PartKind<T> &Kind, QString &Script, ITableCompare *CompareItem,
              ITable *Table, IPropertyList *Dropped, IConverter *TargetConverter, IConverter *SourceConverter,
              bool IgnoreCase)
{
    // Both objects are read below without further tests, so a missing one is reported here.
    if (!CompareItem || !Table)
        throw com::ComError(com::E_Pointer, QStringLiteral("Table comparison not assigned"));
    // Every part is created on this one table, whichever side its definition comes from.
    const QString owner = Table->Owner();
    const QString name = Table->Name();
    // The direction is taken from the table pair because an unchanged part's own status does not
    // say which side is the target. Any status other than fxModifyRight makes the left side the
    // target.
    const bool targetIsRight = (CompareItem->FixStatus() & 0x7F) == fxModifyRight;
    // Kind.compares is a pointer to a member function, so the same loop serves indexes and
    // constraints.
    const com::ComPtr<IComparisonList> compares = (CompareItem->*Kind.compares)();
    const int count = compares ? compares->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IBaseCompare> pair = listEntry<IBaseCompare>(compares.get(), i);
        if (!pair)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Comparison %1 is not a compared pair").arg(i));
        switch (pair->FixStatus() & 0x7F) {
        case fxAddLeft:
        case fxModifyLeft:
        case fxAddRight:
        case fxModifyRight: {
            const int fix = pair->FixStatus() & 0x7F;
            // The source is the side opposite the one being changed: fxAddLeft and fxModifyLeft
            // read the right item, fxAddRight and fxModifyRight the left one.
            const bool fromRight = fix == fxAddLeft || fix == fxModifyLeft;
            const com::ComPtr<T> part = (fromRight ? pair->RightItem() : pair->LeftItem()).template query<T>();
            // The first part that cannot be added ends the walk with false; statements written for
            // earlier parts stay in Script.
            if (!(S.*Kind.add)(Script, part.get(), owner, name, SourceConverter))
                return false;
            break;
        }
        // An unchanged part normally needs no statement. It does when it had to be dropped on the
        // way, for example because one of its key columns is altered, and without this case it
        // would be lost from the target.
        case fxSame:
        case fxIgnore: {
            if (!Dropped)
                break;
            const com::ComPtr<T> part = (targetIsRight ? pair->RightItem() : pair->LeftItem()).template query<T>();
            if (!part)
                break;
            // The name is compared in its converted form, so the part and the entries of Dropped
            // both go through the target's converter first.
            const com::ComPtr<T> wanted = converted(Kind, part.get(), TargetConverter);
            if (!wanted)
                return false;
            const QString partName = (wanted.get()->*Kind.name)();
            // With Dropped holding IX_A and IX_B and an unchanged part named IX_B, the first entry
            // does not match, the second does, and the part is created once. A part that no entry
            // names gets no statement.
            for (int d = 0, n = Dropped->Count(); d < n; ++d) {
                const com::ComPtr<T> entry = requiredPart(Kind, Dropped, d);
                const com::ComPtr<T> entryCopy = converted(Kind, entry.get(), TargetConverter);
                if (!entryCopy)
                    return false;
                if (sameName((entryCopy.get()->*Kind.name)(), partName, IgnoreCase)) {
                    // The add step gets the unconverted part together with the converter; the
                    // converted copy above serves only for its name. The converter is the target's
                    // because the part comes from the target side.
                    if (!(S.*Kind.add)(Script, part.get(), owner, name, TargetConverter))
                        return false;
                    // Leaves the search at the first match, so a name that is twice in Dropped
                    // does not create the part twice.
                    break;
                }
            }
            break;
        }
        default: // deleted: the caller has dropped them
            break;
        }
    }
    return true;
}

// The names of a list's columns (IColumn entries).
QStringList columnNames(IPropertyList *Columns)
{
    QStringList names;
    // A missing list counts as empty; the caller then finds no key column in it and drops nothing.
    const int count = Columns ? Columns->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IColumn> column = listEntry<IColumn>(Columns, i);
        if (!column)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 of the column list is not a column").arg(i));
        names << column->ColName();
    }
    return names;
}

// The drop when a key column of the index or constraint is named in Names: it is
// dropped (its answer not looked at), appended to Dropped (when given)
// and Dropped set.
template <class T>
bool dropIfKeyColumnIn(SqlScripterLayer &S, const PartKind<T> &Kind, QString &Script, bool &WasDropped,
                       IPropertyList *Dropped, T *Part, const QStringList &Names, const QString &Owner,
                       const QString &Name, bool IgnoreCase)
{
    // Reset before the loop because the loop condition reads it; a value left from an earlier call
    // would end the search before it began.
    WasDropped = false;
    const com::ComPtr<IPropertyList> keys = required(Kind, Part)->Columns();
    const int count = keys ? keys->Count() : 0;
    // The search stops at the first hit, so a part with several listed columns is dropped once.
    // With key columns A and B and the names B and C, A matches nothing, B matches, the drop is
    // written and the loop ends.
    for (int k = 0; k < count && !WasDropped; ++k) {
        const com::ComPtr<IConstraintCol> key = listEntry<IConstraintCol>(keys.get(), k);
        if (!key)
            continue;
        const QString column = key->ColName();
        for (const QString &listed : Names) {
            if (!sameName(column, listed, IgnoreCase))
                continue;
            (S.*Kind.drop)(Script, Part, Owner, Name);
            // This record is what later makes the whole-list drop skip the part and the add step
            // create it again. Without a list the drop is written but leaves no trace for those
            // steps.
            if (Dropped) {
                int at = 0;
                raiseUnless(Dropped->Add(Part, at), QStringLiteral("The list of dropped parts refused an entry"));
            }
            WasDropped = true;
            break;
        }
    }
    // True means that the search was carried out; whether something was dropped is told by
    // WasDropped alone.
    return true;
}

// Drops each part of Parts (LastFirst: from the last) unless Dropped
// holds one of the same name.
template <class T>
bool dropNotAlreadyDropped(SqlScripterLayer &S, const PartKind<T> &Kind, QString &Script, IPropertyList *Parts,
                           IPropertyList *Dropped, const QString &Owner, const QString &Name, bool IgnoreCase,
                           bool LastFirst)
{
    // The names are collected once, before the walk over Parts. They are compared as stored,
    // without a converter, so both lists have to hold names in the same form.
    QStringList dropped;
    for (int d = 0, n = Dropped ? Dropped->Count() : 0; d < n; ++d)
        dropped << (requiredPart(Kind, Dropped, d).get()->*Kind.name)();
    const int count = Parts ? Parts->Count() : 0;
    for (int step = 0; step < count; ++step) {
        // With three entries and LastFirst, the steps 0, 1, 2 read the entries 2, 1, 0; otherwise
        // they are read in list order.
        const com::ComPtr<T> part = requiredPart(Kind, Parts, LastFirst ? count - 1 - step : step);
        const QString partName = (part.get()->*Kind.name)();
        const bool already = std::any_of(dropped.cbegin(), dropped.cend(),
                                         [&](const QString &n) { return sameName(n, partName, IgnoreCase); });
        // The answer of the drop is not looked at, so one part that fails does not keep the others
        // from being tried.
        if (!already)
            (S.*Kind.drop)(Script, part.get(), Owner, Name);
    }
    return true;
}


// The action of Pair (the low seven bits), 0 without one.
int fixStatusOf(IBaseCompare *Pair)
{
    return Pair ? Pair->FixStatus() & 0x7F : 0;
}

} // namespace

// ---- indexes ----------------------------------------------------------------------

bool SqlScripterLayer::AddIndexes(QString &Script, ITableCompare *CompareItem, ITable *Table,
                                  IPropertyList *DroppedIndexes, IConverter *TargetConverter,
                                  IConverter *SourceConverter, bool IgnoreCase)
{
    return Guarded("AddIndexes", [&] {
        return addParts(*this, kIndexKind, Script, CompareItem, Table, DroppedIndexes, TargetConverter, SourceConverter,
                        IgnoreCase);
    });
}


bool SqlScripterLayer::DropIndex(QString &Script, IIndex *Index, const QString &Owner, const QString &Name)
{
    return Guarded("DropIndex", [&] {
        // Tested before the first use, so a missing index is reported as an error and writes
        // nothing.
        required(kIndexKind, Index);
        const QString index = Index->IndexName();
        QString statement;
        // Statistics come as IIndex objects too, so they must be told apart before the index type
        // is read; they need DROP STATISTICS with the table in front of the name. A primary key is
        // tested for among the objects and dropped through ALTER TABLE, because SQL Server refuses
        // DROP INDEX for an index that enforces a constraint. The other indexes are named after
        // the form the target understands, either with an ON part or as table.index.
        if (Index->Statistic())
            statement = tableCatalogTest(true, CatalogView::Indexes, index, Owner, Name) + CrLf +
                        QStringLiteral("      DROP STATISTICS ") + qualifiedName(Owner, Name) + u'.' + QuoteName(index);
        else if (Index->IndexType() != itPrimary)
            statement = tableCatalogTest(true, CatalogView::Indexes, index, Owner, Name) + CrLf +
                        QStringLiteral("      DROP INDEX ") +
                        (FFlavour.indexDrop == IndexDropForm::OnTable
                             ? QuoteName(index) + indexes::onTable(Owner, Name)
                             : qualifiedName(Owner, Name) + u'.' + QuoteName(index));
        else
            statement = tableCatalogTest(true, CatalogView::Objects, index, Owner, Name) + CrLf +
                        QStringLiteral("      ALTER TABLE ") + qualifiedName(Owner, Name) +
                        QStringLiteral(" DROP CONSTRAINT ") + QuoteName(index);
        Script += guardedBatch(statement);
        return true;
    });
}

bool SqlScripterLayer::DropIndexIfColumnsModified(QString &Script, bool &Dropped, IPropertyList *DroppedIndexes,
                                                  IIndex *Index, IPropertyList *Columns, const QString &Owner,
                                                  const QString &Name, bool IgnoreCase)
{
    // Set here as well as in the template, because reading the column names can fail before the
    // template is reached and the caller must not see an old value.
    Dropped = false;
    return Guarded("DropIndexIfColumnsModified", [&] {
        return dropIfKeyColumnIn(*this, kIndexKind, Script, Dropped, DroppedIndexes, Index, columnNames(Columns), Owner,
                                 Name, IgnoreCase);
    });
}

bool SqlScripterLayer::DropIndexNotAlreadyDropped(QString &Script, IPropertyList *Indexes,
                                                  IPropertyList *DroppedIndexes, const QString &Owner,
                                                  const QString &Name, bool IgnoreCase)
{
    return Guarded("DropIndexNotAlreadyDropped", [&] {
        // Indexes are dropped from the last entry to the first; the constraints' counterpart keeps
        // the order of the list.
        return dropNotAlreadyDropped(*this, kIndexKind, Script, Indexes, DroppedIndexes, Owner, Name, IgnoreCase, true);
    });
}

// ---- unique and check constraints ------------------------------------------------

bool SqlScripterLayer::AddConstraints(QString &Script, ITableCompare *CompareItem, ITable *Table,
                                      IPropertyList *DroppedConstraints, IConverter *TargetConverter,
                                      IConverter *SourceConverter, bool IgnoreCase)
{
    return Guarded("AddConstraints", [&] {
        return addParts(*this, kConstraintKind, Script, CompareItem, Table, DroppedConstraints, TargetConverter,
                        SourceConverter, IgnoreCase);
    });
}


bool SqlScripterLayer::DropConstraint(QString &Script, IConstraint *Constraint, const QString &Owner,
                                      const QString &Name)
{
    return Guarded("DropConstraint", [&] {
        const QString constraint = required(kConstraintKind, Constraint)->ConstraintName();
        // Unique and check constraints need no separate forms: both are found among the objects
        // and both go with ALTER TABLE ... DROP CONSTRAINT. The catalog test stands in front of
        // the drop in the same batch.
        Script += guardedBatch(tableCatalogTest(true, CatalogView::Objects, constraint, Owner, Name) + CrLf +
                               QStringLiteral("      ALTER TABLE ") + qualifiedName(Owner, Name) +
                               QStringLiteral(" DROP CONSTRAINT ") + QuoteName(constraint));
        return true;
    });
}

bool SqlScripterLayer::DropConstraintIfColumnsModified(QString &Script, bool &Dropped,
                                                       IPropertyList *DroppedConstraints, IConstraint *Constraint,
                                                       IPropertyList *Columns, const QString &Owner,
                                                       const QString &Name, bool IgnoreCase)
{
    // Cleared first so that the caller has a definite answer even when the column list cannot be
    // read.
    Dropped = false;
    return Guarded("DropConstraintIfColumnsModified", [&] {
        return dropIfKeyColumnIn(*this, kConstraintKind, Script, Dropped, DroppedConstraints, Constraint,
                                 columnNames(Columns), Owner, Name, IgnoreCase);
    });
}

bool SqlScripterLayer::DropCheckConstraintIfColumnsModified(QString &Script, bool &Dropped,
                                                            IPropertyList *DroppedConstraints,
                                                            IConstraint *Constraint, IComparisonList *ColumnCompares,
                                                            const QString &Owner, const QString &Name,
                                                            bool IgnoreCase)
{
    // Unlike the two members above, this one gets compared column pairs and has to work out the
    // names itself, which may fail before the template sets Dropped.
    Dropped = false;
    return Guarded("DropCheckConstraintIfColumnsModified", [&] {
        // The names of the side the script changes: the left column when
        // the pair makes the left like the right, else the right one.
        QStringList names;
        // Each pair in the list counts, whatever its action, so the caller should pass only pairs
        // whose columns matter for the drop.
        const int count = ColumnCompares ? ColumnCompares->Count() : 0;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IBaseCompare> pair = listEntry<IBaseCompare>(ColumnCompares, i);
            if (!pair)
                throw com::ComError(com::E_NoInterface, QStringLiteral("Comparison %1 is not a compared pair").arg(i));
            const com::ComPtr<IColumn> column =
                ((pair->FixStatus() & 0x7F) == fxModifyLeft ? pair->LeftItem() : pair->RightItem()).query<IColumn>();
            // A pair without a column on the chosen side adds no name, since there is no column
            // there that the constraint could use.
            if (column)
                names << column->ColName();
        }
        return dropIfKeyColumnIn(*this, kConstraintKind, Script, Dropped, DroppedConstraints, Constraint, names, Owner,
                                 Name, IgnoreCase);
    });
}

bool SqlScripterLayer::DropConstraintNotAlreadyDropped(QString &Script, IPropertyList *Constraints,
                                                       IPropertyList *DroppedConstraints, const QString &Owner,
                                                       const QString &Name, bool IgnoreCase)
{
    return Guarded("DropConstraintNotAlreadyDropped", [&] {
        return dropNotAlreadyDropped(*this, kConstraintKind, Script, Constraints, DroppedConstraints, Owner, Name,
                                     IgnoreCase, false);
    });
}

// ---- status of a table's parts ---------------------------------------------------

bool SqlScripterLayer::DetermineIndexStatus(IPropertyList *Added, IPropertyList *ModifiedNew, IPropertyList *Deleted,
                                            IPropertyList *ModifiedOld, IComparisonList *Compares)
{
    // The order in the braces differs from the parameter order, where Deleted stands before
    // ModifiedOld. It has to agree with kAddNewOldDelete, and as all four lists have the same
    // type, the compiler would not notice two of them swapped.
    return Guarded("DetermineIndexStatus",
                   [&] { return sortByStatus(Compares, {Added, ModifiedNew, ModifiedOld, Deleted}, kAddNewOldDelete); });
}

bool SqlScripterLayer::DetermineConstraintStatus(IPropertyList *Added, IPropertyList *ModifiedNew,
                                                 IPropertyList *Deleted, IPropertyList *ModifiedOld,
                                                 IComparisonList *Compares)
{
    // Same order of lists as for indexes: added, new form, old form, deleted.
    return Guarded("DetermineConstraintStatus",
                   [&] { return sortByStatus(Compares, {Added, ModifiedNew, ModifiedOld, Deleted}, kAddNewOldDelete); });
}

bool SqlScripterLayer::DetermineForeignKeyStatus(IPropertyList *Added, IPropertyList *ModifiedNew,
                                                 IPropertyList *Deleted, IPropertyList *ModifiedOld,
                                                 IComparisonList *Compares)
{
    // Foreign keys are sorted by the same table of actions, so a change to kAddNewOldDelete
    // affects all three members.
    return Guarded("DetermineForeignKeyStatus",
                   [&] { return sortByStatus(Compares, {Added, ModifiedNew, ModifiedOld, Deleted}, kAddNewOldDelete); });
}

bool SqlScripterLayer::ForeignKeyExists(ISchema *Schema, const QString &TableName, const QString &KeyName,
                                        bool IgnoreCase, IConverter *Converter)
{
    // This member does not run under Guarded, so the exception reaches the caller directly.
    if (!Schema)
        throw com::ComError(com::E_Pointer, QStringLiteral("Schema not assigned"));
    // The wanted name is brought into its comparison form once; each key's name goes through the
    // same call below, so both sides follow IgnoreCase alike.
    const QString key = Lower(KeyName, IgnoreCase, false);
    const com::ComPtr<IObjectList> tables = Schema->Tables();
    for (int t = 0, n = tables ? tables->Count() : 0; t < n; ++t) {
        const com::ComPtr<ITable> table = listEntry<ITable>(tables.get(), t);
        if (!table)
            continue;
        // Without a converter the table stands for itself; with one, the copy under its converted
        // name replaces it for the comparison only.
        com::ComPtr<ITable> named = table;
        // A failed conversion ends the search with false, the same answer as for a key that is not
        // there.
        if (Converter && !Converter->ConvertTable(table.get(), named))
            return false;
        // Only the name is compared, not the owner, so tables of the same name under several
        // owners are all searched until one has the key.
        if (!named || named->Name() != TableName)
            continue;
        // The keys are read from the original table, not from the converted copy, and are
        // therefore converted one by one below.
        const com::ComPtr<IPropertyList> keys = table->ForeignKeys();
        for (int k = 0, m = keys ? keys->Count() : 0; k < m; ++k) {
            com::ComPtr<IForeignKey> foreignKey = listEntry<IForeignKey>(keys.get(), k);
            if (!foreignKey)
                continue;
            if (Converter) {
                com::ComPtr<IForeignKey> copy;
                if (!Converter->ConvertForeignKey(foreignKey.get(), copy))
                    return false;
                foreignKey = copy;
            }
            // A hit ends both loops at once; a table of the right name without the key lets the
            // search go on with the next table.
            if (foreignKey && Lower(foreignKey->KeyName(), IgnoreCase, false) == key)
                return true;
        }
    }
    return false;
}


bool SqlScripterLayer::FullTextKeyIndexModified(ITableCompare *TableCompare, const QString &KeyIndexName,
                                                bool IgnoreCase)
{
    if (!TableCompare)
        throw com::ComError(com::E_Pointer, QStringLiteral("No table pair"));
    const com::ComPtr<IFullTextIndexCompare> pair = TableCompare->FullTextIndexCompare();
    const int fix = fixStatusOf(pair.get());
    // When the full-text index itself is being deleted, a change to its key index no longer
    // matters.
    if (fix == fxDeleteLeft || fix == fxDeleteRight)
        return false;
    // The side is chosen once from the table pair and holds for all index and constraint pairs;
    // any action other than fxModifyLeft means the right side.
    const bool left = fixStatusOf(TableCompare) == fxModifyLeft;
    const QString wanted = Lower(KeyIndexName, IgnoreCase, false);
    // The changed indexes, then the changed constraints: the side being
    // changed holds the key index as it is now.
    const auto changedNamed = [&](IComparisonList *Pairs, auto NameOf) {
        // A table pair without a list of this kind simply has no changed parts.
        const int count = Pairs ? Pairs->Count() : 0;
        for (int i = 0; i < count; ++i) {
            com::ComPtr<com::IDispatch> entry;
            raiseUnless(Pairs->GetItem(i, entry), QStringLiteral("No pair %1").arg(i));
            const auto item = com::queryAs<IBaseCompare>(entry.get());
            if (!item)
                throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 is not a pair").arg(i));
            const int itemFix = fixStatusOf(item.get());
            // Only parts present on both sides in different form count; added and deleted ones are
            // passed over even if their name fits.
            if (itemFix != fxModifyLeft && itemFix != fxModifyRight)
                continue;
            const com::ComPtr<com::IDispatch> side = left ? item->LeftItem() : item->RightItem();
            // For a table pair with fxModifyLeft, a modified index pair whose left item is named
            // PK_A answers true for the key index PK_A; the name on the right item is not looked
            // at.
            if (side && Lower(NameOf(side.get()), IgnoreCase, false) == wanted)
                return true;
        }
        return false;
    };
    const com::ComPtr<IComparisonList> indexes = TableCompare->IndexCompares();
    const com::ComPtr<IComparisonList> constraints = TableCompare->ConstraintCompares();
    // Constraints are searched as well because a primary key or unique constraint brings its own
    // unique index, which can serve as the full-text key. They are only walked when no index
    // matched.
    return changedNamed(indexes.get(),
                        [](com::IDispatch *Side) {
                            const auto index = com::queryAs<IIndex>(Side);
                            return index ? index->IndexName() : QString();
                        }) ||
           changedNamed(constraints.get(), [](com::IDispatch *Side) {
               const auto constraint = com::queryAs<IConstraint>(Side);
               return constraint ? constraint->ConstraintName() : QString();
           });
}

bool SqlScripterLayer::RunGuardedDataUpdate(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader,
                                            int ServerType, int Direction, bool DebugMode)
{
    // The operation name comes from the target's flavour rather than from this member, so each
    // target reports under its own name.
    return Guarded(FFlavour.dataUpdateOperation, [&] {
        return BaseExecuteDataUpdateScript(Order, Compare, Loader, ServerType, Direction, DebugMode);
    });
}

bool SqlScripterLayer::WriteRestoreStatements(ITable *Table, const QString &KeyIndexName, const QString &KeyColumns,
                                              QString &Script)
{
    // Script is replaced, not extended. Table must be given, as it is read below without a test.
    Script.clear();
    const bool ignoreFillFactors = optionFlag(FOptions.get(), "IgnoreFillFactors");
    const bool ignoreFileGroups = optionFlag(FOptions.get(), "IgnoreFileGroups");
    const QString owner = Table->Owner();
    const QString name = Table->Name();
    const QString table = QStringLiteral("ALTER TABLE ") + qualifiedName(owner, name);
    // Names are always compared here with the same Lower setting, without regard to the
    // IgnoreObjectNameCase option.
    const QString keyName = Lower(KeyIndexName, true, false);
    // A part is taken for the key of the data update if its name fits or if its key text covers
    // the same columns. Such parts get no restore statement, so the drop step has to leave the
    // same ones in place, or they would be missing afterwards.
    const auto isKey = [&](const QString &PartName, const QString &KeyText) {
        return Lower(PartName, true, false) == keyName || isKeyColumnText(KeyText, KeyColumns);
    };
    // Puts the line break between statements only: the first gets none in front and the last none
    // behind.
    const auto separate = [&] {
        if (!Script.isEmpty())
            Script += CrLf;
    };
    const com::ComPtr<IPropertyList> indexList = Table->Indexes();
    const int indexCount = indexList ? indexList->Count() : 0;
    for (int i = 0; i < indexCount; ++i) {
        const com::ComPtr<IIndex> index = listEntry<IIndex>(indexList.get(), i);
        // Statistics sit in the same list as the indexes but get no restore statement.
        if (!index || index->Statistic() || isKey(index->IndexName(), index->KeyColumnText()))
            continue;
        separate();
        Script += RestoreIndexStatement(index.get(), owner, name, ignoreFillFactors, ignoreFileGroups);
    }
    const com::ComPtr<IPropertyList> constraintList = Table->Constraints();
    const int constraintCount = constraintList ? constraintList->Count() : 0;
    for (int i = 0; i < constraintCount; ++i) {
        const com::ComPtr<IConstraint> constraint = listEntry<IConstraint>(constraintList.get(), i);
        if (!constraint || isKey(constraint->ConstraintName(), constraint->KeyColumnText()))
            continue;
        // Anything that is not a unique constraint is handled as a check, so a further constraint
        // type would fall into the check branch.
        const bool check = constraint->ConstraintType() != ctUnique;
        // A disabled check is left as it is; writing a statement for it would switch it on. The
        // test does not apply to unique constraints.
        if (check && constraint->Disabled())
            continue;
        separate();
        const QString quoted = QuoteName(constraint->ConstraintName());
        // A unique constraint is built by the target's own statement. A check that is not trusted
        // is merely enabled again, which by default does not test existing rows and so keeps it
        // untrusted. Any other check is added anew, which by default tests the existing rows; one
        // marked as not replicated reads ADD CONSTRAINT name CHECK NOT FOR REPLICATION followed by
        // its clause.
        if (!check)
            Script += RestoreUniqueStatement(constraint.get(), owner, name, ignoreFillFactors, ignoreFileGroups);
        else if (constraint->NotTrusted()) // the drop step only disabled it
            Script += table + QStringLiteral(" CHECK CONSTRAINT ") + quoted;
        else
            Script += table + QStringLiteral(" ADD CONSTRAINT ") + quoted +
                      (constraint->NotReplicated() ? QStringLiteral(" CHECK NOT FOR REPLICATION ")
                                                   : QStringLiteral(" CHECK ")) +
                      constraint->CheckClause();
    }
    return true;
}

} // namespace tamzo::script
