// The SQL Server 2000 forms of a table's indexes, primary keys,
// statistics, unique and check constraints (the layer walks and drops
// them, scripterkeys.cpp), the actions its foreign keys name, the sorting
// of compared constraints and foreign keys (the form to reach only) and
// whether a table's full-text index is made again.
//
// SQL Server 2000 writes index options without parentheses, knows no XML,
// spatial or filtered indexes, included columns, partition columns or
// lock options, and its foreign keys know CASCADE alone. A primary key or
// unique constraint takes its fill factor alone: ALTER TABLE ... ADD
// CONSTRAINT refuses PAD_INDEX and STATISTICS_NORECOMPUTE.
//
// The statements that put a table's indexes and constraints back after a
// data update are the same without the guard, one a line, the options of an index spaced
// " WITH FILLFACTOR = 80, PAD_INDEX, IGNORE_DUP_KEY" and a key's fill
// factor after one blank.

#include "sqlscripter.h"

#include "scripterkeys.h"
#include "sql2008indexes.h"
#include "statussort.h"

#include "scriptpieces.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

using indexes::columnList;
using indexes::FlagOption;
using indexes::OptionList;
using indexes::OptionSpacing;

// An index's options: " WITH FILLFACTOR = 80,  PAD_INDEX, IGNORE_DUP_KEY,
// STATISTICS_NORECOMPUTE", each part led by a blank, no parentheses; the
// padding only after a fill factor.
constexpr OptionSpacing kIndex2000Spacing{" WITH", " ", ",  PAD_INDEX", "", ",", " ", ""};
constexpr OptionSpacing kRestoreIndex2000Spacing{" WITH ", "", ", PAD_INDEX", "", ", ", "", ""};

// The forms of the table change scripts and of the restore after a data
// update.
struct Index2000Form
{
    const OptionSpacing &spacing;
    const char *keyFillFactor; // before a primary key's fill factor
};
constexpr Index2000Form kChangeForm{kIndex2000Spacing, " WITH  FILLFACTOR = "};
constexpr Index2000Form kRestoreForm{kRestoreIndex2000Spacing, " WITH FILLFACTOR = "};
constexpr FlagOption kIndex2000Options[] = {
    {"IgnoreDupKey", true, "IGNORE_DUP_KEY"},
    {"NoRecompute", true, "STATISTICS_NORECOMPUTE"},
};

// " ON [group]" of a part's file group (no partition column on SQL
// Server 2000); empty for no group or under "IgnoreFileGroups".
QString groupClause(const QString &Group, bool IgnoreFileGroups)
{
    return IgnoreFileGroups || Group.isEmpty() ? QString() : QStringLiteral(" ON ") + QuoteName(Group);
}

// The statement of Index on [Owner].[Table] in Form without indentation;
// empty for an index kind SQL Server 2000 lacks.
QString index2000Statement(IIndex *Index, const QString &Owner, const QString &Table, bool ignoreFillFactors,
                           bool ignoreFileGroups, const Index2000Form &Form)
{
    const int type = Index->IndexType();
    if (type != itPrimary && type != itIndex)
        return {};
    QString text = indexes::indexHead(Index, Owner, Table) + columnList(Index->DisplayColumns());
    const int fillFactor = ignoreFillFactors ? 0 : Index->FillFactor();
    if (type == itPrimary) {
        if (fillFactor != 0)
            text += QLatin1StringView(Form.keyFillFactor) + QString::number(fillFactor);
    } else if (Index->Statistic() && !Index->IsUnique() && !Index->IsClustered()) {
        // CREATE STATISTICS takes NORECOMPUTE alone, and no file group.
        if (Index->NoRecompute())
            text += QStringLiteral(" WITH NORECOMPUTE");
        return text;
    } else {
        OptionList options(Form.spacing);
        options.addFillFactor(fillFactor, Index->PadIndex(), false);
        options.addFlags(Index, kIndex2000Options);
        text += options.text();
    }
    return text + groupClause(Index->IndexGroup(), ignoreFileGroups);
}

// A unique constraint's statement on [Owner].[Table], without indentation.
QString unique2000Statement(IConstraint *Constraint, const QString &Owner, const QString &Table,
                            bool IgnoreFillFactors, bool IgnoreFileGroups)
{
    const int fillFactor = IgnoreFillFactors ? 0 : Constraint->FillFactor();
    return QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Table) + QStringLiteral(" ADD CONSTRAINT ") +
           QuoteName(Constraint->ConstraintName()) +
           (Constraint->IsClustered() ? QStringLiteral(" UNIQUE CLUSTERED") : QStringLiteral(" UNIQUE NONCLUSTERED")) +
           columnList(Constraint->DisplayColumns()) +
           (fillFactor != 0 ? QStringLiteral(" WITH FILLFACTOR = ") + QString::number(fillFactor) : QString()) +
           groupClause(Constraint->ConstraintGroup(), IgnoreFileGroups);
}

// The statement(s) of Constraint on [Owner].[Table] without indentation
// (a disabled check constraint's NOCHECK batch after it).
QString constraint2000Statement(IConstraint *Constraint, const QString &Owner, const QString &Table, IOptions *Options)
{
    if (Constraint->ConstraintType() != ctUnique)
        return keys::checkConstraintStatement(Constraint, Owner, Table, keys::optionFlag(Options, "IgnoreWithNoCheck"));
    return unique2000Statement(Constraint, Owner, Table, keys::optionFlag(Options, "IgnoreFillFactors"),
                               keys::optionFlag(Options, "IgnoreFileGroups"));
}

} // namespace

bool TSQLScripter::AddIndex(QString &Script, IIndex *Index, const QString &Owner, const QString &Name,
                            IConverter *Converter)
{
    return Guarded("AddIndex", [&] {
        const com::ComPtr<IIndex> index =
            keys::requiredCopy(keys::kIndexKind, Index, Converter);
        if (!index)
            return false;
        // An index kind SQL Server 2000 lacks gets no block: an empty
        // statement under the guard would roll the table change back.
        const QString statement =
            index2000Statement(index.get(), Owner, Name, keys::optionFlag(FOptions.get(), "IgnoreFillFactors"),
                               keys::optionFlag(FOptions.get(), "IgnoreFileGroups"), kChangeForm);
        if (!statement.isEmpty())
            Script += guardedBatch(statement);
        return true;
    });
}

bool TSQLScripter::AddConstraint(QString &Script, IConstraint *Constraint, const QString &Owner,
                                 const QString &Name, IConverter *Converter)
{
    return Guarded("AddConstraint", [&] {
        const com::ComPtr<IConstraint> constraint =
            keys::requiredCopy(keys::kConstraintKind, Constraint, Converter);
        if (!constraint)
            return false;
        Script += guardedBatch(constraint2000Statement(constraint.get(), Owner, Name, FOptions.get()));
        return true;
    });
}

QString TSQLScripter::RestoreIndexStatement(IIndex *Index, const QString &Owner, const QString &Table,
                                            bool IgnoreFillFactors, bool IgnoreFileGroups)
{
    return index2000Statement(Index, Owner, Table, IgnoreFillFactors, IgnoreFileGroups, kRestoreForm);
}

QString TSQLScripter::RestoreUniqueStatement(IConstraint *Constraint, const QString &Owner, const QString &Table,
                                             bool IgnoreFillFactors, bool IgnoreFileGroups)
{
    return unique2000Statement(Constraint, Owner, Table, IgnoreFillFactors, IgnoreFileGroups);
}

bool TSQLScripter::CreateIndexesAndConstraintsForTables(ITable *Table, const QString &KeyIndexName,
                                                        const QString &KeyColumns, QString &Script)
{
    return Guarded("CreateIndexesAndConstraintsForTables",
                   [&] { return WriteRestoreStatements(Table, KeyIndexName, KeyColumns, Script); });
}

bool TSQLScripter::ExecuteDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader,
                                           int ServerType, int Direction, bool DebugMode)
{
    return Execute00DataUpdateScript(Order, Compare, Loader, ServerType, Direction, DebugMode);
}

bool TSQLScripter::Execute00DataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader,
                                             int ServerType, int Direction, bool DebugMode)
{
    return RunGuardedDataUpdate(Order, Compare, Loader, ServerType, Direction, DebugMode);
}

bool TSQLScripter::WritesKeyAction(int Action, bool OnDelete, bool Recreating) const
{
    // A key added writes CASCADE alone; a recorded key added back keeps the
    // delete action the target held.
    return Action == 1 || (Recreating && OnDelete);
}

bool TSQLScripter::DetermineConstraintStatus(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Deleted,
                                             IComparisonList *Compares)
{
    return Guarded("DetermineConstraintStatus",
                   [&] { return sortByStatus(Compares, {Added, Modified, Deleted}, kAddModifyDelete); });
}

bool TSQLScripter::DetermineForeignKeyStatus(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Deleted,
                                             IComparisonList *Compares)
{
    return Guarded("DetermineForeignKeyStatus",
                   [&] { return sortByStatus(Compares, {Added, Modified, Deleted}, kAddModifyDelete); });
}

bool TSQLScripter::FullTextIndexNeedsRecreate(ITableCompare *TableCompare, const QString &KeyIndexName,
                                              bool IgnoreCase, IConverter *, IConverter *)
{
    if (!TableCompare)
        throw com::ComError(com::E_Pointer, QStringLiteral("No table pair"));
    const com::ComPtr<IFullTextIndexCompare> pair = TableCompare->FullTextIndexCompare();
    if (!pair)
        return FullTextKeyIndexModified(TableCompare, KeyIndexName, IgnoreCase);
    const int fix = pair->FixStatus();
    if (fix == fxDeleteLeft || fix == fxDeleteRight)
        return false;
    // An index that is to be in no catalog is not made again.
    const auto catalogOf = [](const com::ComPtr<com::IDispatch> &Side) {
        const auto index = com::queryAs<IFullTextIndex>(Side.get());
        return index ? index->Catalog() : QString();
    };
    if ((fix == fxModifyLeft && catalogOf(pair->RightItem()).isEmpty()) ||
        (fix == fxModifyRight && catalogOf(pair->LeftItem()).isEmpty()))
        return false;
    if (pair->Difference() != 0)
        return true;
    return FullTextKeyIndexModified(TableCompare, KeyIndexName, IgnoreCase);
}

} // namespace tamzo::script
