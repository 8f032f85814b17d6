// The data update of the 2008 scripter: the run with its own error report
// and the statements that bring back, after a table's data is updated,
// the indexes and constraints the drop step took away.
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

struct UpdateOptions
{
    bool ignoreFillFactors = false;
    bool ignoreFileGroups = false;
};

template <class Part>
QString keyOptionClause(Part *Object, const OptionSpacing &Spacing, std::span<const FlagOption> Flags,
                        const UpdateOptions &Options)
{
    OptionList options(Spacing);
    if (!Options.ignoreFillFactors)
        options.addNamedFillFactor(Object);
    options.addFlags(Object, Flags);
    return options.text();
}

// An index's line; only its separating line break for a type without a
// statement.
QString indexLine(IIndex *Index, const QString &Owner, const QString &Table, const UpdateOptions &Options)
{
    const QString head = indexHead(Index, Owner, Table);
    if (head.isEmpty())
        return {};
    QString text = head + columnList(Index->DisplayColumns());
    const auto fileGroup = [&] { return Options.ignoreFileGroups ? QString() : fileGroupClause(Index, "IndexGroup"); };
    switch (Index->IndexType()) {
    case itPrimary:
        text += keyOptionClause(Index, kKeySpacing, keyOptions(), Options) + fileGroup();
        break;
    case itIndex: {
        if (!Index->IncludedColumns().isEmpty())
            text += QStringLiteral(" INCLUDE") + columnList(Index->DisplayIncludedColumns());
        const com::ComPtr<ISQLIndex> sql = com::queryAs<ISQLIndex>(Index);
        const QString filter = sql ? sql->FilterDefinition() : QString();
        if (!filter.isEmpty())
            text += QStringLiteral(" WHERE ") + filter;
        text += keyOptionClause(Index, kIndexSpacing, indexOptions(), Options) + fileGroup();
        break;
    }
    case itXML: {
        text += xmlIndexUsing(Index);
        OptionList options(kXmlSpacing);
        if (!Options.ignoreFillFactors)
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
        text += spatialClause(sql.get(), Options.ignoreFillFactors);
        break;
    }
    }
    return text;
}

QString constraintLine(IConstraint *Constraint, const QString &Owner, const QString &Table,
                       const UpdateOptions &Options)
{
    const QString table = QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Table);
    const QString name = QuoteName(Constraint->ConstraintName());
    if (Constraint->ConstraintType() == ctUnique)
        return table + QStringLiteral(" ADD CONSTRAINT ") + name +
               (Constraint->IsClustered() ? QStringLiteral(" UNIQUE CLUSTERED") : QStringLiteral(" UNIQUE NONCLUSTERED")) +
               columnList(Constraint->DisplayColumns()) +
               keyOptionClause(Constraint, kUniqueSpacing, keyOptions(), Options) +
               (Options.ignoreFileGroups ? QString() : fileGroupClause(Constraint, "ConstraintGroup"));
    // An untrusted check constraint was only disabled by the drop step.
    if (Constraint->NotTrusted())
        return table + QStringLiteral(" CHECK CONSTRAINT ") + name;
    return table + QStringLiteral(" ADD CONSTRAINT ") + name +
           (Constraint->NotReplicated() ? QStringLiteral(" CHECK NOT FOR REPLICATION ") : QStringLiteral(" CHECK ")) +
           Constraint->CheckClause();
}

} // namespace

bool TSQL2008Scripter::CreateIndexesAndConstraintsForTables(ITable *Table, const QString &IndexName,
                                                            const QString &KeyColumns, QString &Script)
{
    return CreateIndexesAndConstraintsForTables08(Table, IndexName, KeyColumns, Script);
}

bool TSQL2008Scripter::CreateIndexesAndConstraintsForTables08(ITable *Table, const QString &KeyIndexName,
                                                              const QString &KeyColumns, QString &Script)
{
    Script.clear();
    return Guarded("CreateIndexesAndConstraintsForTables08", [&] {
        UpdateOptions options;
        if (FOptions) {
            options.ignoreFillFactors = FOptions->GetColumnBoolValue(QStringLiteral("IgnoreFillFactors")) != 0;
            options.ignoreFileGroups = FOptions->GetColumnBoolValue(QStringLiteral("IgnoreFileGroups")) != 0;
        }
        const QString owner = Table->Owner();
        const QString name = Table->Name();
        const QString keyName = Lower(KeyIndexName, true, false);
        const auto isKey = [&](const QString &PartName, const QString &KeyText) {
            return Lower(PartName, true, false) == keyName || isKeyColumnText(KeyText, KeyColumns);
        };
        const auto separate = [&] {
            if (!Script.isEmpty())
                Script += CrLf;
        };
        const com::ComPtr<IPropertyList> indexList = Table->Indexes();
        const int indexCount = indexList ? indexList->Count() : 0;
        for (int i = 0; i < indexCount; ++i) {
            const com::ComPtr<IIndex> index = listEntry<IIndex>(indexList.get(), i);
            if (!index || index->Statistic() || isKey(index->IndexName(), index->KeyColumnText()))
                continue;
            separate();
            Script += indexLine(index.get(), owner, name, options);
        }
        const com::ComPtr<IPropertyList> constraintList = Table->Constraints();
        const int constraintCount = constraintList ? constraintList->Count() : 0;
        for (int i = 0; i < constraintCount; ++i) {
            const com::ComPtr<IConstraint> constraint = listEntry<IConstraint>(constraintList.get(), i);
            if (!constraint || isKey(constraint->ConstraintName(), constraint->KeyColumnText()) ||
                (constraint->ConstraintType() == ctCheck && constraint->Disabled()))
                continue;
            separate();
            Script += constraintLine(constraint.get(), owner, name, options);
        }
        return true;
    });
}

bool TSQL2008Scripter::ExecuteDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader,
                                               int ServerType, int Direction, bool DebugMode)
{
    return Execute08DataUpdateScript(Order, Compare, Loader, ServerType, Direction, DebugMode);
}

bool TSQL2008Scripter::Execute08DataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader,
                                                 int ServerType, int Direction, bool DebugMode)
{
    // A failure before the base has run is no success either.
    return Guarded(FFlavour.dataUpdateOperation, [&] {
        return BaseExecuteDataUpdateScript(Order, Compare, Loader, ServerType, Direction, DebugMode);
    });
}

} // namespace tamzo::script
