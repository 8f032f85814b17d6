// Tables: the creation of a table (its column clauses are the layer's,
// scriptertables.cpp) and its rebuild with the copy of its rows.
//
// A rebuild changes the target's table where it stands: every statement
// names the target's owner and name (a source whose owner or name case
// differs would otherwise copy from, and drop, another table).

#include "sql2008tables.h"
#include "sql2008helpers.h"
#include "sql2008tablepieces.h"

#include "iconverter.h"
#include "ioptions.h"

#include "schemamodel/typedefault.h"

#include "scriptpieces.h"
#include "texthelpers.h"

#include <QStringList>

namespace tamzo::script {

namespace tables {

QString changeTrackingBatch(const QString &Owner, const QString &Name, bool Enable, bool TrackColumns)
{
    const QString table = QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Name);
    if (!Enable)
        return guardedBatch(table + QStringLiteral(" DISABLE CHANGE_TRACKING"));
    return guardedBatch(table + QStringLiteral(" ENABLE CHANGE_TRACKING WITH (TRACK_COLUMNS_UPDATED = ") +
                        (TrackColumns ? QStringLiteral("ON)") : QStringLiteral("OFF)")));
}

QString lockEscalationBatch(const QString &Owner, const QString &Name, int LockEscalation)
{
    const char *value = LockEscalation == leTable ? "TABLE)" : LockEscalation == leDisable ? "DISABLE)" : "AUTO)";
    return guardedBatch(QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Name) +
                        QStringLiteral(" SET (LOCK_ESCALATION = ") + QLatin1StringView(value));
}

} // namespace tables

using namespace tables;

namespace {

// The unique constraint written inside CREATE TABLE when the table has a
// FILESTREAM column: the first unique constraint on a row-guid column.
QString inlineUniqueLine(IConstraint *Constraint, bool IgnoreFillFactors, bool IgnoreFileGroups)
{
    return uniqueKeyLine(Constraint, indexes::kUniqueSpacing, IgnoreFillFactors, IgnoreFileGroups) + CrLf;
}

// The closing of CREATE TABLE with its file groups; FILESTREAM_ON only
// for a target with FILESTREAM data (Filestream), else LeftOut is set when
// the table names a FILESTREAM file group.
QString closingClauses(ISQLTable *Table, bool IgnoreFileGroups, bool Filestream, bool &LeftOut)
{
    return u')' + (IgnoreFileGroups ? QString() : storageClauses(Table, Filestream, &LeftOut)) + CrLf;
}

// The data compression clause of a table's partitions.
QString compressionClause(ISQLTable *Table)
{
    const QString clause = dataCompressionClause(partitionCompressions(Table ? Table->TablePartitions().get() : nullptr));
    return clause.isEmpty() ? QString() : clause + CrLf;
}

// Whether a partition of the table is compressed (ROW or PAGE).
bool compressed(ISQLTable *Table)
{
    const com::ComPtr<IPropertyList> partitions = Table ? Table->TablePartitions() : nullptr;
    for (int i = 0, n = partitions ? partitions->Count() : 0; i < n; ++i)
        if (const auto p = listEntry<ISQLTablePartition>(partitions.get(), i); p && p->Compression() != dcNone)
            return true;
    return false;
}

} // namespace

QString TSQL2008Scripter::DataCompressionText(int Compression)
{
    return compressionWord(Compression);
}

// ---- CREATE TABLE ----

bool TSQL2008Scripter::WriteCreateTable(QString &Script, ITable *Table, ISQLTable *Converted, IConverter *Converter,
                                        ISchema *Schema, const QString &Owner, const QString &Name,
                                        ITable *IdentityFrom, IConverter *IdentityConverter, QString &InlineUnique)
{
    const bool ignoreFileGroups = option(FOptions.get(), "IgnoreFileGroups");
    const bool ignoreIdentity = option(FOptions.get(), "IgnoreIdentitySettings");
    TableClauseState state;
    Script += QStringLiteral("CREATE TABLE ") + qualifiedName(Owner, Name) + QStringLiteral(" (") + CrLf;
    const com::ComPtr<IPropertyList> columns = Table->Columns();
    const int count = columns->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IColumn> column = columnAt(columns.get(), i, Converter);
        if (!column)
            return false;
        QString settings;
        bool fromTarget = false;
        if (!keptIdentity(ignoreIdentity ? IdentityFrom : nullptr, IdentityConverter, column.get(), settings,
                          fromTarget))
            return false;
        QString line = QStringLiteral("   ") + ColumnClause(column.get(), ColumnForm::Create, Table, Schema, Owner,
                                                           Name, fromTarget ? &settings : nullptr, QString(), state);
        if (state.filestream || i < count - 1)
            line += u',';
        Script += line + CrLf;
    }
    InlineUnique.clear();
    if (state.filestream) {
        const com::ComPtr<IPropertyList> constraints = Table->Constraints();
        for (int i = 0; i < constraints->Count(); ++i) {
            const com::ComPtr<IConstraint> c = listEntry<IConstraint>(constraints.get(), i);
            if (c && c->ConstraintType() == ctUnique &&
                state.guidColumns.contains(u'(' + c->DisplayColumns() + u')')) {
                Script += inlineUniqueLine(c.get(), option(FOptions.get(), "IgnoreFillFactors"), ignoreFileGroups);
                InlineUnique = c->ConstraintName();
                break;
            }
        }
    }
    bool filestreamLeftOut = false;
    Script += closingClauses(Converted, ignoreFileGroups, TargetHas(TargetFeature::Filestream), filestreamLeftOut);
    if (filestreamLeftOut)
        LeaveOut(TargetFeature::Filestream);
    if (!option(FOptions.get(), "IgnoreDataCompression") && !state.sparse) {
        const com::ComPtr<ISQLTable> sqlTable = com::queryAs<ISQLTable>(Table);
        if (TargetHas(TargetFeature::DataCompression))
            Script += compressionClause(sqlTable.get());
        else if (compressed(sqlTable.get()))
            LeaveOut(TargetFeature::DataCompression);
    }
    Script += kGoLine + state.deferred;
    return true;
}

// ---- added tables ----

bool TSQL2008Scripter::ScriptAddedTable(QString &Script, ITable *Table, const QString &DisplayName,
                                        IConverter *Converter, ISchema *SourceSchema)
{
    return Guarded("ScriptAddedTable", [&] {
        Script.clear();
        const com::ComPtr<ISQLTable> converted = convertedTable(Table, Converter);
        if (!converted)
            return false;
        const QString owner = converted->Owner();
        const QString name = converted->Name();
        const QString display = owner + u'.' + name;
        if (!CreateScriptHeader(Script, QStringLiteral("Create"), QStringLiteral("Table"), display, DisplayName, true,
                                true))
            return false;
        QString inlineUnique;
        if (!WriteCreateTable(Script, Table, converted.get(), Converter, SourceSchema, owner, name, nullptr, nullptr,
                              inlineUnique))
            return false;
        WriteTableOptions(Script, owner, name, nullptr, converted.get());
        if (!addCreatedTableParts(*this, Script, Table, Converter, owner, name, inlineUnique) ||
            !AddFullTextIndex(Script, Table->FullTextIndex().get(), owner, name, Converter, true))
            return false;
        writeTableKeys(*this, Script, Table, nullptr, Converter, owner, name);
        return CreateScriptFooter(Script, QStringLiteral("Added"), QStringLiteral("Table"), display, true);
    });
}

// ---- the rebuild ----

bool TSQL2008Scripter::PrepareInsertStatement(QString &InsertList, QString &SelectList, ITableCompare *TableCompare,
                                              bool NoIdentityInsert, IConverter *OldConverter,
                                              IConverter *NewConverter, bool IgnoreCase)
{
    return Guarded("PrepareInsertStatement", [&] {
        InsertList.clear();
        SelectList.clear();
        const bool left = (TableCompare->FixStatus() & 0x7F) == fxModifyLeft;
        const com::ComPtr<ITable> newTable =
            com::queryAs<ITable>((left ? TableCompare->RightItem() : TableCompare->LeftItem()).get());
        if (!newTable)
            throw com::ComError(com::E_InvalidArg, QStringLiteral("The comparison has no table to copy into"));
        const com::ComPtr<IComparisonList> pairs = TableCompare->ColumnCompares();
        const com::ComPtr<IPropertyList> columns = newTable->Columns();
        for (int i = 0; i < columns->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(columns.get(), i, NewConverter);
            if (!column)
                return false;
            if (Lower(column->BaseType(), true, false) == u"timestamp" || !column->ComputedValue().isEmpty())
                continue;
            const QString name = Lower(column->ColName(), IgnoreCase, false);
            com::ComPtr<IColumn> old;
            bool converted = false; // renamed and retyped: its values converted
            for (int p = 0; !old && pairs && p < pairs->Count(); ++p) {
                const com::ComPtr<IBaseCompare> pair = listEntry<IBaseCompare>(pairs.get(), p);
                if (!pair || pair->ObjectStatus() == osAdded || pair->ObjectStatus() == osDeleted)
                    continue;
                const com::ComPtr<IColumn> newSide =
                    com::queryAs<IColumn>((left ? pair->RightItem() : pair->LeftItem()).get());
                if (!newSide || Lower(newSide->ColName(), IgnoreCase, false) != name)
                    continue;
                const com::ComPtr<IColumn> oldLoaded =
                    com::queryAs<IColumn>((left ? pair->LeftItem() : pair->RightItem()).get());
                if (!oldLoaded)
                    continue;
                const com::ComPtr<IColumn> oldSide = convertedColumn(oldLoaded.get(), OldConverter);
                if (!oldSide)
                    return false;
                // A pair matched by the comparison keeps its values: by name
                // or type as they stand, else (renamed and retyped)
                // converted to the new type, never replaced by a default.
                old = oldSide;
                converted = Lower(oldSide->ColName(), IgnoreCase, false) != name &&
                            oldSide->DataType() != column->DataType();
            }
            const QString target = QuoteName(column->ColName()) + QStringLiteral(", ");
            if (old) {
                SelectList += converted ? QStringLiteral("CAST(") + QuoteName(old->ColName()) + QStringLiteral(" AS ") +
                                              typeClause(column.get()) + QStringLiteral("), ")
                                        : QuoteName(old->ColName()) + QStringLiteral(", ");
                InsertList += target;
                continue;
            }
            if ((NoIdentityInsert && column->Identity()) || !column->DefaultValue().isEmpty())
                continue;
            SelectList += column->Nullable() ? QStringLiteral("NULL, ") : placeholderValue(column->BaseType(), FFlavour);
            InsertList += target;
        }
        if (!SelectList.isEmpty())
            SelectList.chop(2);
        if (!InsertList.isEmpty())
            InsertList.chop(2);
        return true;
    });
}

bool TSQL2008Scripter::ScriptTableRecreate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                                           ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                           IConverter *TargetConverter, IConverter *SourceConverter,
                                           ISchema *TargetSchema, ISchema *SourceSchema)
{
    const DroppedKeyRecord droppedKeys(FEvents.get());
    return Guarded("ScriptTableRecreate", [&] {
        const bool ignoreCase = IgnoreObjectNameCase();
        // The target's table is rebuilt where it stands.
        const QString owner = ConvertedTarget->Owner();
        const QString name = ConvertedTarget->Name();
        const QString temporary = QStringLiteral("tmp_") + name;
        // SQL Server drops no table while an OBJECT plan guide names one of
        // its triggers: the guides come off first (ScriptModifiedTable has
        // left the table where one has no replacement).
        const QList<inuse::GuideOnModule> guides =
            GuidesOnTriggerPairs(TableCompare->TriggerCompares().get(), TableCompare, TargetSchema, SourceSchema);
        Script += inuse::guidesTakenOff(guides);
        if (!freeForRebuild(*this, Script, droppedKeys.get(), TargetSchema, TargetTable, TargetConverter, owner, name))
            return false;
        Script += guardAfterEmptyLine() + QStringLiteral("   ");
        QString inlineUnique;
        if (!WriteCreateTable(Script, SourceTable, ConvertedSource, SourceConverter, TargetSchema, owner, temporary,
                              TargetTable, TargetConverter, inlineUnique))
            return false;
        WriteTableOptions(Script, owner, temporary, nullptr, ConvertedSource);
        const com::ComPtr<IPropertyList> sourceColumns = SourceTable->Columns();
        com::ComPtr<IColumn> identity;
        for (int i = 0; i < sourceColumns->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(sourceColumns.get(), i, SourceConverter);
            if (!column)
                return false;
            if (column->DefaultValue().startsWith(u'['))
                Script += bindBatch("sp_bindefault", column->DefaultOwner(), column->DefaultName(), owner, temporary,
                                    column->ColName());
            if (!identity && column->Identity())
                identity = column;
        }
        // An identity column matched by name keeps its values, whatever
        // its type: without identity insertion its copy would fail.
        bool noIdentityInsert = true;
        if (identity) {
            const bool left = (TableCompare->FixStatus() & 0x7F) == fxModifyLeft;
            const com::ComPtr<IComparisonList> pairs = TableCompare->ColumnCompares();
            for (int p = 0; noIdentityInsert && pairs && p < pairs->Count(); ++p) {
                const com::ComPtr<IBaseCompare> pair = listEntry<IBaseCompare>(pairs.get(), p);
                if (!pair || pair->ObjectStatus() == osAdded || pair->ObjectStatus() == osDeleted)
                    continue;
                const com::ComPtr<IColumn> sourceSide =
                    com::queryAs<IColumn>((left ? pair->RightItem() : pair->LeftItem()).get());
                const com::ComPtr<IColumn> targetSide =
                    com::queryAs<IColumn>((left ? pair->LeftItem() : pair->RightItem()).get());
                if (sourceSide && targetSide && sameName(sourceSide->ColName(), identity->ColName(), ignoreCase)) {
                    if (!convertedColumn(targetSide.get(), TargetConverter))
                        return false;
                    noIdentityInsert = false;
                }
            }
        }
        const QString temporaryTable = qualifiedName(owner, temporary);
        if (!noIdentityInsert)
            Script += guardedBatch(QStringLiteral("SET IDENTITY_INSERT ") + temporaryTable + QStringLiteral(" ON"));
        Script += guardAfterEmptyLine();
        QString insertList;
        QString selectList;
        if (!PrepareInsertStatement(insertList, selectList, TableCompare, noIdentityInsert, TargetConverter,
                                    SourceConverter, ignoreCase))
            return false;
        Script += rebuildCopy(owner, name, insertList, selectList, !noIdentityInsert);
        if (!restoreRebuiltParts(*this, Script, SourceTable, SourceConverter, owner, name, inlineUnique))
            return false;
        if (!RecreateTriggers(Script, TableCompare))
            return false;
        Script += inuse::guidesPutBack(guides);
        if (!AddFullTextIndex(Script, SourceTable->FullTextIndex().get(), owner, name, SourceConverter, true))
            return false;
        writeTableKeys(*this, Script, SourceTable, droppedKeys.get(), SourceConverter, owner, name);
        return true;
    });
}

} // namespace tamzo::script
