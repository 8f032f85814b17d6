// Indexes, primary keys, statistics, unique and check constraints in the
// change scripts of a table, the sorting of a table's compared indexes,
// constraints and foreign keys by action, the partition compression test
// and the foreign key look-up.
//
// Indexes and constraints share one walk over the compared parts
// (AddIndexes, AddConstraints), one drop when a key column is in a list
// and one drop of a list that leaves out what was dropped already; a
// small description per kind says how each reads its parts.

#include "sql2008indexes.h"

#include "catalogtest.h"
#include "iconverter.h"
#include "ioptions.h"
#include "sql2008scripter.h"
#include "statussort.h"

#include "scriptpieces.h"
#include "texthelpers.h"

#include <QStringList>

#include <algorithm>

namespace tamzo::script {

using namespace indexes;

namespace {

// The options of the scripter that shape these statements, and whether
// the target has filtered indexes.
struct StatementOptions
{
    bool ignoreFillFactors = false;
    bool ignoreFileGroups = false;
    bool ignoreWithNoCheck = false;
    bool filters = true;
};

StatementOptions statementOptions(IOptions *Options)
{
    if (!Options)
        return {};
    return {Options->GetColumnBoolValue(QStringLiteral("IgnoreFillFactors")) != 0,
            Options->GetColumnBoolValue(QStringLiteral("IgnoreFileGroups")) != 0,
            Options->GetColumnBoolValue(QStringLiteral("IgnoreWithNoCheck")) != 0};
}

// Whether two names are the same: exactly, or lower-cased when IgnoreCase.
bool sameName(const QString &A, const QString &B, bool IgnoreCase)
{
    return Lower(A, IgnoreCase, false) == Lower(B, IgnoreCase, false);
}

// The whole statement of an index, without indentation.
QString indexStatement(IIndex *Index, const QString &Owner, const QString &Table, const StatementOptions &Options)
{
    QString text = indexHead(Index, Owner, Table);
    if (text.isEmpty())
        throw com::ComError(com::E_InvalidArg, QStringLiteral("Index ") + QuoteName(Index->IndexName()) +
                                                   QStringLiteral(" is of a type that cannot be scripted (") +
                                                   QString::number(Index->IndexType()) + u')');
    text += columnList(Index->DisplayColumns());
    const auto relationalOptions = [&] {
        OptionList options(kIndexSpacing);
        if (!Options.ignoreFillFactors)
            options.addNamedFillFactor(Index);
        options.addFlags(Index, indexOptions());
        text += options.text();
        if (!Options.ignoreFileGroups)
            text += fileGroupClause(Index, "IndexGroup");
    };
    switch (Index->IndexType()) {
    case itPrimary:
        relationalOptions();
        break;
    case itIndex: {
        if (Index->Statistic()) {
            if (Index->NoRecompute())
                text += QStringLiteral(" WITH NORECOMPUTE");
            break;
        }
        if (!Index->IncludedColumns().isEmpty())
            text += QStringLiteral(" INCLUDE") + columnList(Index->DisplayIncludedColumns());
        const com::ComPtr<ISQLIndex> sql = com::queryAs<ISQLIndex>(Index);
        const QString filter = sql ? sql->FilterDefinition() : QString();
        if (!filter.isEmpty() && Options.filters)
            text += QStringLiteral(" WHERE ") + filter;
        relationalOptions();
        break;
    }
    case itXML: {
        text += xmlIndexUsing(Index);
        OptionList options(kIndexSpacing);
        if (!Options.ignoreFillFactors)
            options.addFillFactor(Index->FillFactor(), Index->PadIndex(),
                                  Index->GetColumnBoolValue(QStringLiteral("PadIndex")) != 0);
        if (Index->NoRecompute())
            options.add(QStringLiteral("STATISTICS_NORECOMPUTE = ON"));
        options.addFlags(Index, keyOptions().subspan(1));
        text += options.text();
        break;
    }
    case itSpatial: {
        const com::ComPtr<ISQLIndex> sql = com::queryAs<ISQLIndex>(Index);
        if (!sql)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Spatial index ") + QuoteName(Index->IndexName()) +
                                                        QStringLiteral(" is not a SQL Server index"));
        text += spatialClause(sql.get(), Options.ignoreFillFactors);
        break;
    }
    }
    return text;
}

// The statement(s) of a constraint, without the guard of the first: a
// disabled check constraint is followed by the batch end and the guarded
// statement that disables it.
QString constraintStatement(IConstraint *Constraint, const QString &Owner, const QString &Table,
                            const StatementOptions &Options)
{
    const QString table = QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Table);
    const QString name = QuoteName(Constraint->ConstraintName());
    if (Constraint->ConstraintType() == ctUnique) {
        QString text = table + QStringLiteral(" ADD CONSTRAINT ") + name +
                       (Constraint->IsClustered() ? QStringLiteral(" UNIQUE CLUSTERED") : QStringLiteral(" UNIQUE NONCLUSTERED")) +
                       columnList(Constraint->DisplayColumns());
        OptionList options(kUniqueSpacing);
        if (!Options.ignoreFillFactors)
            options.addNamedFillFactor(Constraint);
        options.addFlags(Constraint, keyOptions());
        text += options.text();
        if (!Options.ignoreFileGroups)
            text += fileGroupClause(Constraint, "ConstraintGroup");
        return text;
    }
    const int forced = Constraint->ForceTrusted();
    const bool noCheck = forced != -1 && ((Constraint->NotTrusted() && (Constraint->Disabled() || !Options.ignoreWithNoCheck)) ||
                                          forced == -2);
    QString text = table + (noCheck ? QStringLiteral(" WITH NOCHECK ADD") : QStringLiteral(" ADD")) +
                   QStringLiteral(" CONSTRAINT ") + name +
                   (Constraint->NotReplicated() ? QStringLiteral(" CHECK NOT FOR REPLICATION ") : QStringLiteral(" CHECK ")) +
                   Constraint->CheckClause();
    if (Constraint->Disabled() && forced != -1)
        text += CrLf + kGoLine + guardAfterEmptyLine() + QStringLiteral("   ") + table +
                QStringLiteral(" NOCHECK CONSTRAINT ") + name;
    return text;
}

// How the shared routines read a kind of table part (index, constraint).
template <class T>
struct PartKind
{
    const char *noun;                                    // for messages
    com::ComPtr<IComparisonList> (ITableCompare::*compares)();
    QString (T::*name)();
    bool (*convert)(IConverter *Converter, T *Object, com::ComPtr<T> &Copy);
    bool (TSQL2008Scripter::*add)(QString &, T *, const QString &, const QString &, IConverter *);
    bool (TSQL2008Scripter::*drop)(QString &, T *, const QString &, const QString &);
};

const PartKind<IIndex> kIndexKind{
    "index",
    &ITableCompare::IndexCompares,
    &IIndex::IndexName,
    [](IConverter *Converter, IIndex *Object, com::ComPtr<IIndex> &Copy) { return Converter->ConvertIndex(Object, Copy); },
    &TSQL2008Scripter::AddIndex,
    &TSQL2008Scripter::DropIndex,
};
const PartKind<IConstraint> kConstraintKind{
    "constraint",
    &ITableCompare::ConstraintCompares,
    &IConstraint::ConstraintName,
    [](IConverter *Converter, IConstraint *Object, com::ComPtr<IConstraint> &Copy) {
        return Converter->ConvertConstraint(Object, nullptr, Copy);
    },
    &TSQL2008Scripter::AddConstraint,
    &TSQL2008Scripter::DropConstraint,
};

// Object copied by Converter (Object itself without one); null when the
// copy fails.
template <class T>
com::ComPtr<T> converted(const PartKind<T> &Kind, T *Object, IConverter *Converter)
{
    if (!Converter)
        return com::ComPtr<T>(Object);
    com::ComPtr<T> copy;
    if (!Kind.convert(Converter, Object, copy))
        return {};
    return copy;
}

template <class T>
com::ComPtr<T> requiredPart(const PartKind<T> &Kind, IPropertyList *List, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    List->GetItem(Index, entry);
    com::ComPtr<T> part = entry.template query<T>();
    if (!part)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 of the list is not an ").arg(Index) +
                                                    QLatin1StringView(Kind.noun));
    return part;
}

template <class T>
T *required(const PartKind<T> &Kind, T *Object)
{
    if (!Object)
        throw com::ComError(com::E_Pointer, QStringLiteral("The ") + QLatin1StringView(Kind.noun) +
                                                QStringLiteral(" is not assigned"));
    return Object;
}

// The walk of AddIndexes and AddConstraints: what the target lacks or
// has in another form is created from the source's object; with a list
// of dropped parts, an unchanged part of the target that the list holds
// by name is created again.
template <class T>
bool addParts(TSQL2008Scripter &S, const PartKind<T> &Kind, QString &Script, ITableCompare *CompareItem,
              ITable *Table, IPropertyList *Dropped, IConverter *TargetConverter, IConverter *SourceConverter,
              bool IgnoreCase)
{
    if (!CompareItem || !Table)
        throw com::ComError(com::E_Pointer, QStringLiteral("Table comparison not assigned"));
    const QString owner = Table->Owner();
    const QString name = Table->Name();
    const bool targetIsRight = (CompareItem->FixStatus() & 0x7F) == fxModifyRight;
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
            const bool fromRight = fix == fxAddLeft || fix == fxModifyLeft;
            const com::ComPtr<T> part = (fromRight ? pair->RightItem() : pair->LeftItem()).template query<T>();
            if (!(S.*Kind.add)(Script, part.get(), owner, name, SourceConverter))
                return false;
            break;
        }
        case fxSame:
        case fxIgnore: {
            if (!Dropped)
                break;
            const com::ComPtr<T> part = (targetIsRight ? pair->RightItem() : pair->LeftItem()).template query<T>();
            if (!part)
                break;
            const com::ComPtr<T> wanted = converted(Kind, part.get(), TargetConverter);
            if (!wanted)
                return false;
            const QString partName = (wanted.get()->*Kind.name)();
            for (int d = 0, n = Dropped->Count(); d < n; ++d) {
                const com::ComPtr<T> entry = requiredPart(Kind, Dropped, d);
                const com::ComPtr<T> entryCopy = converted(Kind, entry.get(), TargetConverter);
                if (!entryCopy)
                    return false;
                if (sameName((entryCopy.get()->*Kind.name)(), partName, IgnoreCase)) {
                    if (!(S.*Kind.add)(Script, part.get(), owner, name, TargetConverter))
                        return false;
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
bool dropIfKeyColumnIn(TSQL2008Scripter &S, const PartKind<T> &Kind, QString &Script, bool &WasDropped,
                       IPropertyList *Dropped, T *Part, const QStringList &Names, const QString &Owner,
                       const QString &Name, bool IgnoreCase)
{
    WasDropped = false;
    const com::ComPtr<IPropertyList> keys = required(Kind, Part)->Columns();
    const int count = keys ? keys->Count() : 0;
    for (int k = 0; k < count && !WasDropped; ++k) {
        const com::ComPtr<IConstraintCol> key = listEntry<IConstraintCol>(keys.get(), k);
        if (!key)
            continue;
        const QString column = key->ColName();
        for (const QString &listed : Names) {
            if (!sameName(column, listed, IgnoreCase))
                continue;
            (S.*Kind.drop)(Script, Part, Owner, Name);
            if (Dropped) {
                int at = 0;
                raiseUnless(Dropped->Add(Part, at), QStringLiteral("The list of dropped parts refused an entry"));
            }
            WasDropped = true;
            break;
        }
    }
    return true;
}

// Drops each part of Parts (LastFirst: from the last) unless Dropped
// holds one of the same name.
template <class T>
bool dropNotAlreadyDropped(TSQL2008Scripter &S, const PartKind<T> &Kind, QString &Script, IPropertyList *Parts,
                           IPropertyList *Dropped, const QString &Owner, const QString &Name, bool IgnoreCase,
                           bool LastFirst)
{
    QStringList dropped;
    for (int d = 0, n = Dropped ? Dropped->Count() : 0; d < n; ++d)
        dropped << (requiredPart(Kind, Dropped, d).get()->*Kind.name)();
    const int count = Parts ? Parts->Count() : 0;
    for (int step = 0; step < count; ++step) {
        const com::ComPtr<T> part = requiredPart(Kind, Parts, LastFirst ? count - 1 - step : step);
        const QString partName = (part.get()->*Kind.name)();
        const bool already = std::any_of(dropped.cbegin(), dropped.cend(),
                                         [&](const QString &n) { return sameName(n, partName, IgnoreCase); });
        if (!already)
            (S.*Kind.drop)(Script, part.get(), Owner, Name);
    }
    return true;
}

} // namespace

// ---- indexes ----------------------------------------------------------------------

bool TSQL2008Scripter::AddIndex(QString &Script, IIndex *Index, const QString &Owner, const QString &Name,
                                IConverter *Converter)
{
    return Guarded("AddIndex", [&] {
        const com::ComPtr<IIndex> index = converted(kIndexKind, required(kIndexKind, Index), Converter);
        if (!index)
            return false;
        // What the target lacks is left out: a spatial index whole, an
        // index's filter (a unique index with one keeps its table from
        // being scripted at all).
        if (index->IndexType() == itSpatial && !TargetHas(TargetFeature::SpatialIndexes)) {
            LeaveOut(TargetFeature::SpatialIndexes);
            return true;
        }
        StatementOptions options = statementOptions(FOptions.get());
        options.filters = TargetHas(TargetFeature::FilteredIndexes);
        const com::ComPtr<ISQLIndex> sql = com::queryAs<ISQLIndex>(index.get());
        if (!options.filters && sql && !sql->FilterDefinition().isEmpty())
            LeaveOut(TargetFeature::FilteredIndexes);
        Script += guardedBatch(indexStatement(index.get(), Owner, Name, options));
        return true;
    });
}

bool TSQL2008Scripter::AddIndexes(QString &Script, ITableCompare *CompareItem, ITable *Table,
                                  IPropertyList *DroppedIndexes, IConverter *TargetConverter,
                                  IConverter *SourceConverter, bool IgnoreCase)
{
    return Guarded("AddIndexes", [&] {
        return addParts(*this, kIndexKind, Script, CompareItem, Table, DroppedIndexes, TargetConverter, SourceConverter,
                        IgnoreCase);
    });
}

bool TSQL2008Scripter::DropIndex(QString &Script, IIndex *Index, const QString &Owner, const QString &Name)
{
    return Guarded("DropIndex", [&] {
        required(kIndexKind, Index);
        const QString index = Index->IndexName();
        QString statement;
        if (Index->Statistic())
            statement = tableCatalogTest(true, CatalogView::Indexes, index, Owner, Name) + CrLf +
                        QStringLiteral("      DROP STATISTICS ") + qualifiedName(Owner, Name) + u'.' + QuoteName(index);
        else if (Index->IndexType() != itPrimary)
            statement = tableCatalogTest(true, CatalogView::Indexes, index, Owner, Name) + CrLf +
                        QStringLiteral("      DROP INDEX ") + QuoteName(index) + onTable(Owner, Name);
        else
            statement = tableCatalogTest(true, CatalogView::Objects, index, Owner, Name) + CrLf +
                        QStringLiteral("      ALTER TABLE ") + qualifiedName(Owner, Name) +
                        QStringLiteral(" DROP CONSTRAINT ") + QuoteName(index);
        Script += guardedBatch(statement);
        return true;
    });
}

bool TSQL2008Scripter::DropIndexIfColumnsModified(QString &Script, bool &Dropped, IPropertyList *DroppedIndexes,
                                                  IIndex *Index, IPropertyList *Columns, const QString &Owner,
                                                  const QString &Name, bool IgnoreCase)
{
    Dropped = false;
    return Guarded("DropIndexIfColumnsModified", [&] {
        return dropIfKeyColumnIn(*this, kIndexKind, Script, Dropped, DroppedIndexes, Index, columnNames(Columns), Owner,
                                 Name, IgnoreCase);
    });
}

bool TSQL2008Scripter::DropIndexNotAlreadyDropped(QString &Script, IPropertyList *Indexes,
                                                  IPropertyList *DroppedIndexes, const QString &Owner,
                                                  const QString &Name, bool IgnoreCase)
{
    return Guarded("DropIndexNotAlreadyDropped", [&] {
        return dropNotAlreadyDropped(*this, kIndexKind, Script, Indexes, DroppedIndexes, Owner, Name, IgnoreCase, true);
    });
}

// ---- unique and check constraints ------------------------------------------------

bool TSQL2008Scripter::AddConstraint(QString &Script, IConstraint *Constraint, const QString &Owner,
                                     const QString &Name, IConverter *Converter)
{
    return Guarded("AddConstraint", [&] {
        const com::ComPtr<IConstraint> constraint =
            converted(kConstraintKind, required(kConstraintKind, Constraint), Converter);
        if (!constraint)
            return false;
        Script += guardedBatch(constraintStatement(constraint.get(), Owner, Name, statementOptions(FOptions.get())));
        return true;
    });
}

bool TSQL2008Scripter::AddConstraints(QString &Script, ITableCompare *CompareItem, ITable *Table,
                                      IPropertyList *DroppedConstraints, IConverter *TargetConverter,
                                      IConverter *SourceConverter, bool IgnoreCase)
{
    return Guarded("AddConstraints", [&] {
        return addParts(*this, kConstraintKind, Script, CompareItem, Table, DroppedConstraints, TargetConverter,
                        SourceConverter, IgnoreCase);
    });
}

bool TSQL2008Scripter::DropConstraint(QString &Script, IConstraint *Constraint, const QString &Owner,
                                      const QString &Name)
{
    return Guarded("DropConstraint", [&] {
        const QString constraint = required(kConstraintKind, Constraint)->ConstraintName();
        Script += guardedBatch(tableCatalogTest(true, CatalogView::Objects, constraint, Owner, Name) + CrLf +
                               QStringLiteral("      ALTER TABLE ") + qualifiedName(Owner, Name) +
                               QStringLiteral(" DROP CONSTRAINT ") + QuoteName(constraint));
        return true;
    });
}

bool TSQL2008Scripter::DropConstraintIfColumnsModified(QString &Script, bool &Dropped,
                                                       IPropertyList *DroppedConstraints, IConstraint *Constraint,
                                                       IPropertyList *Columns, const QString &Owner,
                                                       const QString &Name, bool IgnoreCase)
{
    Dropped = false;
    return Guarded("DropConstraintIfColumnsModified", [&] {
        return dropIfKeyColumnIn(*this, kConstraintKind, Script, Dropped, DroppedConstraints, Constraint,
                                 columnNames(Columns), Owner, Name, IgnoreCase);
    });
}

bool TSQL2008Scripter::DropCheckConstraintIfColumnsModified(QString &Script, bool &Dropped,
                                                            IPropertyList *DroppedConstraints,
                                                            IConstraint *Constraint, IComparisonList *ColumnCompares,
                                                            const QString &Owner, const QString &Name,
                                                            bool IgnoreCase)
{
    Dropped = false;
    return Guarded("DropCheckConstraintIfColumnsModified", [&] {
        // The names of the side the script changes: the left column when
        // the pair makes the left like the right, else the right one.
        QStringList names;
        const int count = ColumnCompares ? ColumnCompares->Count() : 0;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IBaseCompare> pair = listEntry<IBaseCompare>(ColumnCompares, i);
            if (!pair)
                throw com::ComError(com::E_NoInterface, QStringLiteral("Comparison %1 is not a compared pair").arg(i));
            const com::ComPtr<IColumn> column =
                ((pair->FixStatus() & 0x7F) == fxModifyLeft ? pair->LeftItem() : pair->RightItem()).query<IColumn>();
            if (column)
                names << column->ColName();
        }
        return dropIfKeyColumnIn(*this, kConstraintKind, Script, Dropped, DroppedConstraints, Constraint, names, Owner,
                                 Name, IgnoreCase);
    });
}

bool TSQL2008Scripter::DropConstraintNotAlreadyDropped(QString &Script, IPropertyList *Constraints,
                                                       IPropertyList *DroppedConstraints, const QString &Owner,
                                                       const QString &Name, bool IgnoreCase)
{
    return Guarded("DropConstraintNotAlreadyDropped", [&] {
        return dropNotAlreadyDropped(*this, kConstraintKind, Script, Constraints, DroppedConstraints, Owner, Name,
                                     IgnoreCase, false);
    });
}

// ---- status of a table's parts ---------------------------------------------------

bool TSQL2008Scripter::DetermineIndexStatus(IPropertyList *Added, IPropertyList *ModifiedNew, IPropertyList *Deleted,
                                            IPropertyList *ModifiedOld, IComparisonList *Compares)
{
    return Guarded("DetermineIndexStatus",
                   [&] { return sortByStatus(Compares, {Added, ModifiedNew, ModifiedOld, Deleted}, kAddNewOldDelete); });
}

bool TSQL2008Scripter::DetermineConstraintStatus(IPropertyList *Added, IPropertyList *ModifiedNew,
                                                 IPropertyList *Deleted, IPropertyList *ModifiedOld,
                                                 IComparisonList *Compares)
{
    return Guarded("DetermineConstraintStatus",
                   [&] { return sortByStatus(Compares, {Added, ModifiedNew, ModifiedOld, Deleted}, kAddNewOldDelete); });
}

bool TSQL2008Scripter::DetermineForeignKeyStatus(IPropertyList *Added, IPropertyList *ModifiedNew,
                                                 IPropertyList *Deleted, IPropertyList *ModifiedOld,
                                                 IComparisonList *Compares)
{
    return Guarded("DetermineForeignKeyStatus",
                   [&] { return sortByStatus(Compares, {Added, ModifiedNew, ModifiedOld, Deleted}, kAddNewOldDelete); });
}

bool TSQL2008Scripter::PartitionCompressionChanged(IComparisonList *PartitionCompares)
{
    return Guarded("PartitionCompressionChanged", [&] {
        if (FOptions && FOptions->GetColumnBoolValue(QStringLiteral("IgnoreDataCompression")))
            return false;
        if (!PartitionCompares)
            throw com::ComError(com::E_Pointer, QStringLiteral("Partition comparisons not assigned"));
        const auto pairAt = [&](int i) {
            const com::ComPtr<IBaseCompare> pair = listEntry<IBaseCompare>(PartitionCompares, i);
            if (!pair)
                throw com::ComError(com::E_NoInterface, QStringLiteral("Comparison %1 is not a compared pair").arg(i));
            return pair;
        };
        const auto changed = [](IBaseCompare *Pair) { return Pair->FixStatus() != fxSame && Pair->FixStatus() != fxIgnore; };
        const int count = PartitionCompares->Count();
        if (count == 1) {
            const com::ComPtr<IBaseCompare> pair = pairAt(0);
            const com::ComPtr<com::IDispatch> left = pair->LeftItem();
            const com::ComPtr<com::IDispatch> right = pair->RightItem();
            if (left && right)
                return changed(pair.get());
            // A partition on one side only: a change when it is compressed.
            const com::ComPtr<ISQLTablePartition> partition = (left ? left : right).query<ISQLTablePartition>();
            return partition && partition->Compression() != 0;
        }
        for (int i = 0; i < count; ++i)
            if (changed(pairAt(i).get()))
                return true;
        return false;
    });
}

bool TSQL2008Scripter::ForeignKeyExists(ISchema *Schema, const QString &TableName, const QString &KeyName,
                                        bool IgnoreCase, IConverter *Converter)
{
    if (!Schema)
        throw com::ComError(com::E_Pointer, QStringLiteral("Schema not assigned"));
    const QString key = Lower(KeyName, IgnoreCase, false);
    const com::ComPtr<IObjectList> tables = Schema->Tables();
    for (int t = 0, n = tables ? tables->Count() : 0; t < n; ++t) {
        const com::ComPtr<ITable> table = listEntry<ITable>(tables.get(), t);
        if (!table)
            continue;
        com::ComPtr<ITable> named = table;
        if (Converter && !Converter->ConvertTable(table.get(), named))
            return false;
        if (!named || named->Name() != TableName)
            continue;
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
            if (foreignKey && Lower(foreignKey->KeyName(), IgnoreCase, false) == key)
                return true;
        }
    }
    return false;
}

} // namespace tamzo::script
