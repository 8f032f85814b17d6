// The data update of the 2008 scripter: the run with its own error report
// and the statements that bring back, after a table's data is updated,
// the indexes and constraints the drop step took away (the layer's walk,
// WriteRestoreStatements, with this target's index and unique constraint
// statements).
//
// Those statements are run one line at a time by the data update, so
// each stands on a line of its own: no indentation, guard or "GO". They
// are made from the index builders (sql2008indexes.h) with the spacing of
// this form: a blank before each key option, none before an index option,
// two blanks before a unique constraint's PAD_INDEX after its fill factor
// and an XML index's options without parentheses. A filtered index keeps
// its filter and a spatial index is written too, since the drop step
// drops both.

#include "sql2008indexes.h"
#include "sql2008scripter.h"

#include "ioptions.h"
#include "scriptpieces.h"
#include "texthelpers.h"

namespace tamzo::script {

using namespace indexes;

namespace {

// A primary key's options: " WITH (FILLFACTOR = 80, PAD_INDEX = ON,
// STATISTICS_NORECOMPUTE = ON)", a blank before each further option.
constexpr OptionSpacing kKeySpacing{" WITH (", "", ", PAD_INDEX = ON", "PAD_INDEX = ON", ",", " ", ")"};
// An XML index's: " WITH FILLFACTOR = 70,  PAD_INDEX, STATISTICS_NORECOMPUTE".
constexpr OptionSpacing kXmlSpacing{" WITH", " ", ",  PAD_INDEX", "PAD_INDEX = ON", ",", " ", ""};

template <class Part>
QString keyOptionClause(Part *Object, const OptionSpacing &Spacing, std::span<const FlagOption> Flags,
                        bool IgnoreFillFactors)
{
    OptionList options(Spacing);
    if (!IgnoreFillFactors)
        options.addNamedFillFactor(Object);
    options.addFlags(Object, Flags);
    return options.text();
}

} // namespace

QString TSQL2008Scripter::RestoreIndexStatement(IIndex *Index, const QString &Owner, const QString &Table,
                                                bool IgnoreFillFactors, bool IgnoreFileGroups)
{
    const QString head = indexHead(Index, Owner, Table);
    if (head.isEmpty())
        return {};
    QString text = head + columnList(Index->DisplayColumns());
    const auto fileGroup = [&] { return IgnoreFileGroups ? QString() : fileGroupClause(Index, "IndexGroup"); };
    switch (Index->IndexType()) {
    case itPrimary:
        text += keyOptionClause(Index, kKeySpacing, keyOptions(), IgnoreFillFactors) + fileGroup();
        break;
    case itIndex: {
        if (!Index->IncludedColumns().isEmpty())
            text += QStringLiteral(" INCLUDE") + columnList(Index->DisplayIncludedColumns());
        const com::ComPtr<ISQLIndex> sql = com::queryAs<ISQLIndex>(Index);
        const QString filter = sql ? sql->FilterDefinition() : QString();
        if (!filter.isEmpty())
            text += QStringLiteral(" WHERE ") + filter;
        text += keyOptionClause(Index, kIndexSpacing, indexOptions(), IgnoreFillFactors) + fileGroup();
        break;
    }
    case itXML: {
        text += xmlIndexUsing(Index);
        OptionList options(kXmlSpacing);
        if (!IgnoreFillFactors)
            options.addFillFactor(Index->FillFactor(), Index->PadIndex(),
                                  Index->GetColumnBoolValue(QStringLiteral("PadIndex")) != 0);
        if (Index->NoRecompute())
            options.add(QStringLiteral("STATISTICS_NORECOMPUTE"));
        text += options.text();
        break;
    }
    case itSpatial: {
        const com::ComPtr<ISQLIndex> sql = com::queryAs<ISQLIndex>(Index);
        if (!sql)
            return {};
        text += spatialClause(sql.get(), IgnoreFillFactors);
        break;
    }
    }
    return text;
}

QString TSQL2008Scripter::RestoreUniqueStatement(IConstraint *Constraint, const QString &Owner, const QString &Table,
                                                 bool IgnoreFillFactors, bool IgnoreFileGroups)
{
    return QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Table) + QStringLiteral(" ADD CONSTRAINT ") +
           QuoteName(Constraint->ConstraintName()) +
           (Constraint->IsClustered() ? QStringLiteral(" UNIQUE CLUSTERED") : QStringLiteral(" UNIQUE NONCLUSTERED")) +
           columnList(Constraint->DisplayColumns()) +
           keyOptionClause(Constraint, kUniqueSpacing, keyOptions(), IgnoreFillFactors) +
           (IgnoreFileGroups ? QString() : fileGroupClause(Constraint, "ConstraintGroup"));
}

bool TSQL2008Scripter::CreateIndexesAndConstraintsForTables(ITable *Table, const QString &IndexName,
                                                            const QString &KeyColumns, QString &Script)
{
    return CreateIndexesAndConstraintsForTables08(Table, IndexName, KeyColumns, Script);
}

bool TSQL2008Scripter::CreateIndexesAndConstraintsForTables08(ITable *Table, const QString &KeyIndexName,
                                                              const QString &KeyColumns, QString &Script)
{
    return Guarded("CreateIndexesAndConstraintsForTables08",
                   [&] { return WriteRestoreStatements(Table, KeyIndexName, KeyColumns, Script); });
}

bool TSQL2008Scripter::ExecuteDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader,
                                               int ServerType, int Direction, bool DebugMode)
{
    return Execute08DataUpdateScript(Order, Compare, Loader, ServerType, Direction, DebugMode);
}

bool TSQL2008Scripter::Execute08DataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader,
                                                 int ServerType, int Direction, bool DebugMode)
{
    return RunGuardedDataUpdate(Order, Compare, Loader, ServerType, Direction, DebugMode);
}

} // namespace tamzo::script
