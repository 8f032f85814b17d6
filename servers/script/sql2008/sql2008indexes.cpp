// The SQL Server 2008 and 2005 forms of a table's indexes, primary keys,
// statistics, unique and check constraints (AddIndex and AddConstraint of
// the layer's walks and drops, scripterkeys.cpp) and the partition
// compression test.

#include "scripterkeys.h"
#include "sql2008indexes.h"
#include "sql2008scripter.h"

#include "scriptpieces.h"
#include "texthelpers.h"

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
    if (Constraint->ConstraintType() != ctUnique)
        return keys::checkConstraintStatement(Constraint, Owner, Table, Options.ignoreWithNoCheck);
    QString text = QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Table) + QStringLiteral(" ADD CONSTRAINT ") +
                   QuoteName(Constraint->ConstraintName()) +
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

} // namespace

// ---- indexes and constraints -------------------------------------------------------

bool TSQL2008Scripter::AddIndex(QString &Script, IIndex *Index, const QString &Owner, const QString &Name,
                                IConverter *Converter)
{
    return Guarded("AddIndex", [&] {
        const com::ComPtr<IIndex> index = keys::requiredCopy(keys::kIndexKind, Index, Converter);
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
bool TSQL2008Scripter::AddConstraint(QString &Script, IConstraint *Constraint, const QString &Owner,
                                     const QString &Name, IConverter *Converter)
{
    return Guarded("AddConstraint", [&] {
        const com::ComPtr<IConstraint> constraint =
            keys::requiredCopy(keys::kConstraintKind, Constraint, Converter);
        if (!constraint)
            return false;
        Script += guardedBatch(constraintStatement(constraint.get(), Owner, Name, statementOptions(FOptions.get())));
        return true;
    });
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

} // namespace tamzo::script
