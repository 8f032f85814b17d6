// SQL Server 2000 tables: an added table, the sorting of a changed
// table's columns and the way it takes, the update of its table-level
// parts, its rebuild through a temporary table with the copy of its rows,
// and the full-text sections those scripts share (SQL Server 2000 has no
// full-text DDL: sp_fulltext_table and sp_fulltext_column, which cannot run
// inside a transaction, between a commit and a new transaction).
//
// A changed table is changed where it stands: every statement names the
// target's table as its side's converter made it (a source whose owner
// differs, or whose name differs in letter case only, would otherwise
// have the script copy from, and drop, another table). No "GO" stands
// between a BEGIN and its END.

#include "sqlscripter.h"

#include "scriptertables.h"
#include "sql2008helpers.h"
#include "worklists.h"

#include "iconverter.h"
#include "ioptions.h"

#include "scriptpieces.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

namespace tamzo::script {

using namespace tables;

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

// A table's full-text index as Converter made it (the index itself
// without one); null when the converter fails.
com::ComPtr<IFullTextIndex> convertedFullTextIndex(IFullTextIndex *Index, IConverter *Converter)
{
    if (!Converter || !Index)
        return com::ComPtr<IFullTextIndex>(Index);
    com::ComPtr<IFullTextIndex> converted;
    if (!Converter->ConvertFullTextIndex(Index, converted))
        return {};
    return converted;
}

com::ComPtr<IFullTextIndex> needIndex(ITable *Table)
{
    return need<IFullTextIndex>(Table->FullTextIndex().get(), "The table's full-text index");
}

// The full-text section's opening: its heading, the guard, the commit of
// the script's transaction.
QString fullTextOpening(const char *Heading)
{
    return CrLf + QLatin1StringView(Heading) + CrLf + guardAfterEmptyLine() + QStringLiteral("BEGIN") + CrLf +
           QStringLiteral("   COMMIT TRANSACTION") + CrLf + CrLf;
}

// The section's closing: a new transaction, END and the closing heading.
QString fullTextClosing(const char *Heading)
{
    return CrLf + QStringLiteral("   IF @@ERROR = 0") + CrLf + QStringLiteral("      BEGIN TRANSACTION") + CrLf +
           QStringLiteral("END") + CrLf + CrLf + QLatin1StringView(Heading) + CrLf;
}

// "   IF @@ERROR = 0" and the statement under it, after an empty line.
QString afterNoError(const QString &Statement)
{
    return CrLf + QStringLiteral("   IF @@ERROR = 0") + CrLf + QStringLiteral("      ") + Statement + CrLf;
}

QString fullTextTable(const QString &TableLiteral, const char *Action)
{
    return QStringLiteral("exec sp_fulltext_table ") + TableLiteral + QStringLiteral(", '") +
           QLatin1StringView(Action) + u'\'';
}

} // namespace

// ---- the full-text sections ----

bool TSQLScripter::AppendFullTextAdd(QString &Script, IFullTextIndex *Index, bool Create,
                                     std::initializer_list<IPropertyList *> Columns, IConverter *Converter,
                                     const QString &Owner, const QString &Name)
{
    const QString table = nationalLiteral(qualifiedName(Owner, Name));
    QString text = fullTextOpening("-- Adding Full-Text Indexes");
    if (Create)
        text += QStringLiteral("   ") + fullTextTable(table, "create") + QStringLiteral(", ") +
                nationalLiteral(Index->Catalog()) + QStringLiteral(", ") + nationalLiteral(Index->UniqueIndex()) + CrLf;
    // Read for every column: the comparison settings may change between
    // the scripts of a run, never within one.
    for (IPropertyList *list : Columns)
        for (int i = 0; list && i < list->Count(); ++i) {
            const com::ComPtr<IFullTextColumn> column =
                partAt<IFullTextColumn>(list, i, Converter, &IConverter::ConvertFullTextColumn);
            if (!column)
                return false;
            const com::ComPtr<IFullTextColumnSettings> settings =
                FCompareSettings ? FCompareSettings->GetFullTextColumnSettings() : nullptr;
            QString statement = QStringLiteral("exec sp_fulltext_column ") + table + QStringLiteral(", ") +
                                nationalLiteral(column->ColName()) + QStringLiteral(", 'add'");
            if (!(settings && settings->GetLanguage())) {
                statement += QStringLiteral(", ") + QString::number(column->Language());
                if (!column->TypeCol().isEmpty())
                    statement += QStringLiteral(", ") + nationalLiteral(column->TypeCol());
            }
            text += afterNoError(statement);
        }
    text += afterNoError(fullTextTable(table, Index->Active() ? "activate" : "deactivate"));
    Script += text + fullTextClosing("-- Finished Adding Full-Text Indexes");
    return true;
}

bool TSQLScripter::AppendFullTextDrop(QString &Script, bool Active,
                                      std::initializer_list<std::pair<IPropertyList *, IConverter *>> Columns,
                                      bool Drop, bool Activate, const QString &Owner, const QString &Name)
{
    const QString table = nationalLiteral(qualifiedName(Owner, Name));
    QString text = fullTextOpening("-- Dropping Full-Text Indexes");
    if (Active)
        text += QStringLiteral("   ") + fullTextTable(table, "deactivate") + CrLf;
    for (const auto &[list, converter] : Columns)
        for (int i = 0; list && i < list->Count(); ++i) {
            const com::ComPtr<IFullTextColumn> column =
                partAt<IFullTextColumn>(list, i, converter, &IConverter::ConvertFullTextColumn);
            if (!column)
                return false;
            text += afterNoError(QStringLiteral("exec sp_fulltext_column ") + table + QStringLiteral(", ") +
                                 nationalLiteral(column->ColName()) + QStringLiteral(", 'drop'"));
        }
    if (Drop)
        text += afterNoError(fullTextTable(table, "drop"));
    else if (Activate)
        text += afterNoError(fullTextTable(table, "activate"));
    Script += text + fullTextClosing("-- Finished Dropping Full-Text Indexes");
    return true;
}

bool TSQLScripter::WriteFullTextDrop(QString &Script, ISQLTable *ConvertedTarget, ITable *SourceTable,
                                     ITableCompare *TableCompare, IPropertyList *Deleted, IPropertyList *Modified,
                                     bool Recreate, IConverter *SourceConverter, const QString &Owner,
                                     const QString &Name)
{
    // The index goes when it is dropped or made again: its key index could
    // not be dropped, nor the index made again, while it stands.
    const com::ComPtr<IFullTextIndexCompare> pair = TableCompare->FullTextIndexCompare();
    const int fix = pair ? pair->FixStatus() & 0x7F : fxSame;
    const bool indexGoes = fix == fxDeleteLeft || fix == fxDeleteRight || Recreate;
    const com::ComPtr<IFullTextIndex> existing = needIndex(ConvertedTarget);
    if (Deleted->Count() == 0 && Modified->Count() == 0 && !(indexGoes && !existing->Catalog().isEmpty()))
        return true;
    return AppendFullTextDrop(Script, existing->Active(), {{Deleted, nullptr}, {Modified, SourceConverter}}, indexGoes,
                              needIndex(SourceTable)->Active(), Owner, Name);
}

bool TSQLScripter::WriteFullTextAdd(QString &Script, ITable *SourceTable, bool Recreate, IPropertyList *Added,
                                    IPropertyList *Modified, IConverter *SourceConverter, const QString &Owner,
                                    const QString &Name)
{
    const com::ComPtr<IFullTextIndex> wanted = needIndex(SourceTable);
    const com::ComPtr<IFullTextIndex> converted = convertedFullTextIndex(wanted.get(), SourceConverter);
    if (!converted)
        return false;
    if (Recreate)
        return AppendFullTextAdd(Script, converted.get(), true, {wanted->FullTextColumns().get()}, SourceConverter,
                                 Owner, Name);
    if (Added->Count() == 0 && Modified->Count() == 0)
        return true;
    return AppendFullTextAdd(Script, converted.get(), false, {Added, Modified}, SourceConverter, Owner, Name);
}

bool TSQLScripter::AddTableFullTextIndex(QString &Script, ITable *Table, IConverter *Converter, const QString &Owner,
                                         const QString &Name)
{
    const com::ComPtr<IFullTextIndex> index = needIndex(Table);
    const com::ComPtr<IFullTextIndex> converted = convertedFullTextIndex(index.get(), Converter);
    return converted && (converted->Catalog().isEmpty() ||
                         AppendFullTextAdd(Script, converted.get(), true, {index->FullTextColumns().get()}, Converter,
                                           Owner, Name));
}

// ---- CREATE TABLE ----

bool TSQLScripter::WriteCreateTable(QString &Script, ITable *Table, ISQLTable *Converted, IConverter *Converter,
                                    ISchema *Schema, const QString &Owner, const QString &Name, ITable *IdentityFrom,
                                    IConverter *IdentityConverter)
{
    const bool ignoreIdentity = option(FOptions.get(), "IgnoreIdentitySettings");
    TableClauseState state;
    QString text = QStringLiteral("CREATE TABLE ") + qualifiedName(Owner, Name) + QStringLiteral(" (") + CrLf;
    const com::ComPtr<IPropertyList> columns = Table->Columns();
    const int count = columns->Count();
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IColumn> column = columnAt(columns.get(), i, Converter);
        if (!column)
            return false;
        // The identity settings of the old table's identity column of the
        // very same name are kept.
        QString settings;
        bool kept = false;
        if (!keptIdentity(ignoreIdentity ? IdentityFrom : nullptr, IdentityConverter, column.get(), settings, kept))
            return false;
        text += QStringLiteral("   ") +
                ColumnClause(column.get(), ColumnForm::Create, Table, Schema, Owner, Name, kept ? &settings : nullptr,
                             QString(), state) +
                (i < count - 1 ? QStringLiteral(",") : QString()) + CrLf;
    }
    text += u')';
    if (!option(FOptions.get(), "IgnoreFileGroups")) {
        if (!Converted->FileGroup().isEmpty())
            text += QStringLiteral(" ON ") + QuoteName(Converted->FileGroup());
        if (!Converted->TextFileGroup().isEmpty())
            text += QStringLiteral(" TEXTIMAGE_ON ") + QuoteName(Converted->TextFileGroup());
    }
    Script += text + CrLf + kGoLine + state.deferred;
    return true;
}

// ---- added tables ----

bool TSQLScripter::ScriptAddedTable(QString &Script, ITable *Table, const QString &DisplayName,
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
                                true) ||
            !WriteCreateTable(Script, Table, converted.get(), Converter, SourceSchema, owner, name, nullptr, nullptr))
            return false;
        if (!addCreatedTableParts(*this, Script, Table, Converter, owner, name, QString()))
            return false;
        if (!AddTableFullTextIndex(Script, Table, Converter, owner, name))
            return false;
        writeTableKeys(*this, Script, Table, nullptr, Converter, owner, name);
        return CreateScriptFooter(Script, QStringLiteral("Added"), QStringLiteral("Table"), display, true);
    });
}

// ---- changed tables: the column pairs and the way ----

bool TSQLScripter::DetermineColumnStatus(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Dropped,
                                         IPropertyList *Unaltered, bool &IdentityChanged, bool &IdentityRemoved,
                                         bool &RebuildNeeded, ITableCompare *TableCompare)
{
    return Guarded("DetermineColumnStatus", [&] {
        const bool ignoreCase = IgnoreObjectNameCase();
        const bool ignoreIdentity = option(FOptions.get(), "IgnoreIdentitySettings");
        const com::ComPtr<IComparisonList> pairs = option(FOptions.get(), "PreserveColOrder")
                                                       ? TableCompare->OrderedColumnCompares()
                                                       : TableCompare->ColumnCompares();
        const auto added = [&](IColumn *Column) {
            add(Added, Column);
            IdentityChanged = IdentityChanged || Column->Identity();
            RebuildNeeded = RebuildNeeded || !Column->Nullable();
        };
        for (int i = 0; pairs && i < pairs->Count(); ++i) {
            const com::ComPtr<IColumnCompare> pair = listEntry<IColumnCompare>(pairs.get(), i);
            if (!pair)
                continue;
            const int fix = pair->FixStatus() & 0x7F;
            if (fix == fxAddLeft || fix == fxAddRight) {
                added(sideColumn(pair.get(), fix == fxAddLeft).get());
                continue;
            }
            if (fix == fxDeleteLeft || fix == fxDeleteRight) {
                add(Dropped, sideColumn(pair.get(), fix == fxDeleteRight).get());
                continue;
            }
            if (fix != fxModifyLeft && fix != fxModifyRight)
                continue;
            const com::ComPtr<IColumn> source = sideColumn(pair.get(), fix == fxModifyLeft);
            const com::ComPtr<IColumn> target = sideColumn(pair.get(), fix != fxModifyLeft);
            if (!sameName(source->ColName(), target->ColName(), ignoreCase)) {
                added(source.get());
                add(Dropped, target.get());
                continue;
            }
            add(Modified, source.get());
            IdentityChanged = IdentityChanged ||
                              (source->Identity() &&
                               (!target->Identity() ||
                                (!ignoreIdentity && source->IdentitySettings() != target->IdentitySettings())));
            IdentityRemoved = IdentityRemoved || (target->Identity() && !source->Identity());
            RebuildNeeded = RebuildNeeded || bool(source->NotForReplication()) != bool(target->NotForReplication()) ||
                            QLatin1StringView(",text,image,ntext,timestamp,").contains(u',' + source->DataType() + u',') ||
                            source->Computed() || target->Computed() || source->GUIDCol() || target->GUIDCol();
            bool unaltered = false;
            if (!pair->ColumnCheck(unaltered, ignoreCase))
                return false;
            if (unaltered)
                add(Unaltered, source.get());
        }
        return true;
    });
}

TableWay TSQLScripter::ChooseTableWay(IPropertyList *Added, IPropertyList *Modified, IPropertyList *Dropped,
                                      IPropertyList *Unaltered, bool IdentityChanged, bool IdentityRemoved,
                                      bool RebuildNeeded, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource)
{
    if (Added->Count() > 0 && option(FOptions.get(), "PreserveColOrder"))
        return TableWay::Recreate;
    if (IdentityChanged || IdentityRemoved || RebuildNeeded)
        return TableWay::Recreate;
    if (ConvertedTarget->FileGroup() != ConvertedSource->FileGroup() ||
        ConvertedTarget->PartitionCol() != ConvertedSource->PartitionCol() ||
        ConvertedTarget->TextFileGroup() != ConvertedSource->TextFileGroup())
        return TableWay::Recreate;
    return Added->Count() + Modified->Count() + Dropped->Count() + Unaltered->Count() == 0 ? TableWay::TableUpdate
                                                                                            : TableWay::ColumnUpdate;
}

bool TSQLScripter::ScriptModifiedTable(QString &Script, ITable *Target, ITable *Source, ITableCompare *CompareItem,
                                       const QString &DisplayName, IConverter *TargetConverter,
                                       IConverter *SourceConverter, ISchema *TargetSchema, ISchema *SourceSchema)
{
    return Guarded("ScriptModifiedTable", [&] {
        Script.clear();
        enum { Added, Modified, Dropped, Unaltered };
        const WorkLists<IPropertyList, 4> columns(ptColumn, FEvents.get());
        bool identityChanged = false;
        bool identityRemoved = false;
        bool rebuildNeeded = false;
        if (!DetermineColumnStatus(columns[Added], columns[Modified], columns[Dropped], columns[Unaltered],
                                   identityChanged, identityRemoved, rebuildNeeded, CompareItem))
            return false;
        const QString display = Source->Owner() + u'.' + Source->Name();
        CreateScriptHeader(Script, QStringLiteral("Update"), QStringLiteral("Table"), display, DisplayName, true, true);
        const com::ComPtr<ISQLTable> target = convertedTable(Target, TargetConverter);
        if (!target)
            return false;
        const com::ComPtr<ISQLTable> source = convertedTable(Source, SourceConverter);
        if (!source)
            return false;
        bool done = false;
        switch (ChooseTableWay(columns[Added], columns[Modified], columns[Dropped], columns[Unaltered],
                               identityChanged, identityRemoved, rebuildNeeded, target.get(), source.get())) {
        case TableWay::Recreate:
            // A table that schema-bound views or functions use cannot be
            // dropped: it is left as it is.
            if (LeftForSchemaBinding(Script, CompareItem, TargetSchema, Target)) {
                done = true;
                break;
            }
            done = ScriptTableRecreate(Script, target.get(), source.get(), Target, Source, CompareItem,
                                       TargetConverter, SourceConverter, TargetSchema);
            break;
        case TableWay::ColumnUpdate:
            done = ScriptTableColumnUpdate(Script, target.get(), source.get(), Target, Source, CompareItem,
                                           TargetConverter, SourceConverter, TargetSchema, SourceSchema);
            break;
        case TableWay::TableUpdate:
            done = ScriptTableUpdate(Script, target.get(), source.get(), Target, Source, CompareItem,
                                     TargetConverter, SourceConverter, TargetSchema, SourceSchema);
            break;
        }
        if (!done)
            return false;
        CreateScriptFooter(Script, QStringLiteral("Updated"), QStringLiteral("Table"), display, true);
        return true;
    });
}

// ---- the update of table-level parts ----

bool TSQLScripter::ScriptTableUpdate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                                     ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                     IConverter *TargetConverter, IConverter *SourceConverter, ISchema *TargetSchema,
                                     ISchema *SourceSchema)
{
    return Guarded("ScriptTableUpdate", [&] {
        enum { Added, Modified, Deleted, ModifiedOld };
        IEvents *events = FEvents.get();
        const WorkLists<IPropertyList, 3> properties(ptProperty, events);
        const WorkLists<IPropertyList, 2> permissions(ptPermission, events);
        const WorkLists<IPropertyList, 4> fullText(ptFullTextColumn, events);
        const WorkLists<IPropertyList, 4> indexes(ptIndex, events);
        const WorkLists<IPropertyList, 3> constraints(ptConstraint, events);
        const WorkLists<IPropertyList, 3> keys(ptForeignKey, events);
        const DroppedKeyRecord dropped(events);
        const bool ignoreCase = IgnoreObjectNameCase();
        const QString owner = ConvertedTarget->Owner();
        const QString name = ConvertedTarget->Name();

        const com::ComPtr<IFullTextIndexCompare> fullTextPair = TableCompare->FullTextIndexCompare();
        const com::ComPtr<IComparisonList> fullTextColumns =
            fullTextPair ? fullTextPair->ColumnCompares() : CoComparisonList::Create<IComparisonList>();
        // The full-text sort answers the changed columns in both forms;
        // the deleted ones come fourth.
        if (!DeterminePropertyStatus(properties[0], properties[1], properties[2],
                                     TableCompare->PropertyCompares().get()) ||
            !DeterminePermissionStatus(permissions[0], permissions[1], TableCompare->PermissionCompares().get()) ||
            !DetermineFullTextColumnStatus(fullText[Added], fullText[Modified], fullText[ModifiedOld],
                                           fullText[Deleted], fullTextColumns.get()) ||
            !DetermineIndexStatus(indexes[Added], indexes[Modified], indexes[Deleted], indexes[ModifiedOld],
                                  TableCompare->IndexCompares().get()) ||
            !DetermineConstraintStatus(constraints[Added], constraints[Modified], constraints[Deleted],
                                       TableCompare->ConstraintCompares().get()) ||
            !DetermineForeignKeyStatus(keys[Added], keys[Modified], keys[Deleted],
                                       TableCompare->ForeignKeyCompares().get()))
            return false;
        if (!ScriptDeletedProperties(Script, properties[2], TargetConverter, false) ||
            !ScriptDeletedPermissions(Script, permissions[1], owner, name, TargetConverter, false))
            return false;

        const bool recreate = FullTextIndexNeedsRecreate(TableCompare, needIndex(TargetTable)->UniqueIndex(),
                                                         ignoreCase, TargetConverter, SourceConverter);
        if (!WriteFullTextDrop(Script, ConvertedTarget, SourceTable, TableCompare, fullText[Deleted],
                               fullText[Modified], recreate, SourceConverter, owner, name))
            return false;

        if (!DropLinkedForeignKeys(Script, dropped.get(), TargetSchema, SourceSchema, TargetTable,
                                   indexes[Modified], indexes[Deleted], constraints[Modified], constraints[Deleted],
                                   nullptr, nullptr, ignoreCase, SourceConverter) ||
            !DropAffectedForeignKeys(Script, dropped.get(), TargetTable, indexes[Modified], indexes[Deleted],
                                     constraints[Modified], constraints[Deleted], nullptr, nullptr, SourceSchema,
                                     ignoreCase, SourceConverter))
            return false;
        for (IPropertyList *list : {indexes[ModifiedOld], indexes[Deleted]})
            for (int i = 0; i < list->Count(); ++i) {
                const com::ComPtr<IIndex> index = tableparts::indexAt(list, i, TargetConverter);
                if (!index || !DropIndex(Script, index.get(), owner, name))
                    return false;
            }
        // A changed constraint or key is dropped by its source's name.
        for (const auto &[list, converter] : {std::pair{constraints[Modified], SourceConverter},
                                              std::pair{constraints[Deleted], TargetConverter}})
            for (int i = 0; i < list->Count(); ++i) {
                const com::ComPtr<IConstraint> constraint = tableparts::constraintAt(list, i, converter);
                if (!constraint || !DropConstraint(Script, constraint.get(), owner, name))
                    return false;
            }
        for (const auto &[list, converter] :
             {std::pair{keys[Modified], SourceConverter}, std::pair{keys[Deleted], TargetConverter}})
            for (int i = 0; i < list->Count(); ++i) {
                const com::ComPtr<IForeignKey> key =
                    partAt<IForeignKey>(list, i, converter, &IConverter::ConvertForeignKey);
                if (!key || !DropFoeignKey(Script, key->KeyName(), owner, name))
                    return false;
            }

        AddIndexes(Script, TableCompare, ConvertedTarget, nullptr, TargetConverter, SourceConverter, ignoreCase);
        AddConstraints(Script, TableCompare, ConvertedTarget, nullptr, TargetConverter, SourceConverter, ignoreCase);
        ScriptAddedProperties(Script, properties[0], SourceConverter, true, false, false);
        ScriptModifiedProperties(Script, properties[1], SourceConverter, true, false, false);
        ScriptAddedPermissions(Script, permissions[0], owner, name, SourceConverter, false);

        if (!WriteFullTextAdd(Script, SourceTable, recreate, fullText[Added], fullText[Modified], SourceConverter,
                              owner, name))
            return false;
        return writeForeignKeys(*this, Script, dropped.get(), keys[Added], keys[Modified], properties[0],
                                properties[1], owner, name, SourceConverter);
    });
}

// ---- the rebuild ----

bool TSQLScripter::PrepareInsertStatement(QString &InsertList, QString &SelectList, ITableCompare *TableCompare,
                                          bool SkipNewIdentity, IConverter *TargetConverter,
                                          IConverter *SourceConverter, bool IgnoreCase)
{
    return Guarded("PrepareInsertStatement", [&] {
        InsertList.clear();
        SelectList.clear();
        const bool rightIsNew = (TableCompare->FixStatus() & 0x7F) == fxModifyLeft;
        const com::ComPtr<ITable> newTable =
            need<ITable>((rightIsNew ? TableCompare->RightItem() : TableCompare->LeftItem()).get(), "The new table");
        const com::ComPtr<ITable> oldTable =
            need<ITable>((rightIsNew ? TableCompare->LeftItem() : TableCompare->RightItem()).get(), "The old table");
        const com::ComPtr<IPropertyList> newColumns = newTable->Columns();
        const com::ComPtr<IPropertyList> oldColumns = oldTable->Columns();
        for (int i = 0; i < newColumns->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(newColumns.get(), i, SourceConverter);
            if (!column)
                return false;
            if (Lower(column->BaseType(), true, false) == u"timestamp" || !column->ComputedValue().isEmpty())
                continue;
            com::ComPtr<IColumn> old;
            for (int o = 0; !old && o < oldColumns->Count(); ++o) {
                const com::ComPtr<IColumn> candidate = columnAt(oldColumns.get(), o, TargetConverter);
                if (!candidate)
                    return false;
                if (sameName(candidate->ColName(), column->ColName(), IgnoreCase))
                    old = candidate;
            }
            if (old) {
                SelectList += QuoteName(old->ColName()) + QStringLiteral(", ");
            } else {
                if ((SkipNewIdentity && column->Identity()) || !column->DefaultValue().isEmpty())
                    continue;
                SelectList += column->Nullable() ? QStringLiteral("NULL, ")
                                                 : placeholderValue(column->BaseType(), FFlavour);
            }
            InsertList += QuoteName(column->ColName()) + QStringLiteral(", ");
        }
        SelectList.chop(2);
        InsertList.chop(2);
        return true;
    });
}

bool TSQLScripter::ScriptTableRecreate(QString &Script, ISQLTable *ConvertedTarget, ISQLTable *ConvertedSource,
                                       ITable *TargetTable, ITable *SourceTable, ITableCompare *TableCompare,
                                       IConverter *TargetConverter, IConverter *SourceConverter,
                                       ISchema *TargetSchema)
{
    return Guarded("ScriptTableRecreate", [&] {
        const DroppedKeyRecord dropped(FEvents.get());
        const bool ignoreCase = IgnoreObjectNameCase();
        // The target's table is rebuilt where it stands.
        const QString owner = ConvertedTarget->Owner();
        const QString name = ConvertedTarget->Name();
        const QString temporary = QStringLiteral("tmp_") + name;
        const QString temporaryTable = qualifiedName(owner, temporary);
        if (!freeForRebuild(*this, Script, dropped.get(), TargetSchema, TargetTable, TargetConverter, owner, name))
            return false;
        const com::ComPtr<IPropertyList> targetColumns = TargetTable->Columns();
        Script += guardAfterEmptyLine() + QStringLiteral("   ");
        if (!WriteCreateTable(Script, SourceTable, ConvertedSource, SourceConverter, TargetSchema, owner, temporary,
                              TargetTable, TargetConverter))
            return false;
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
        // The old identity values are kept when the first identity column
        // has a namesake in the old table.
        bool skipNewIdentity = true;
        for (int i = 0; identity && skipNewIdentity && i < targetColumns->Count(); ++i) {
            const com::ComPtr<IColumn> column = columnAt(targetColumns.get(), i, TargetConverter);
            if (!column)
                return false;
            skipNewIdentity = !sameName(column->ColName(), identity->ColName(), ignoreCase);
        }
        if (!skipNewIdentity)
            Script += guardedBatch(QStringLiteral("SET IDENTITY_INSERT ") + temporaryTable + QStringLiteral(" ON"));
        Script += guardAfterEmptyLine();
        QString insertList;
        QString selectList;
        if (!PrepareInsertStatement(insertList, selectList, TableCompare, skipNewIdentity, TargetConverter,
                                    SourceConverter, ignoreCase))
            return false;
        Script += rebuildCopy(owner, name, insertList, selectList, !skipNewIdentity);
        if (!restoreRebuiltParts(*this, Script, SourceTable, SourceConverter, owner, name, QString()))
            return false;
        if (!RecreateTriggers(Script, TableCompare))
            return false;
        if (!AddTableFullTextIndex(Script, SourceTable, SourceConverter, owner, name))
            return false;
        writeTableKeys(*this, Script, SourceTable, dropped.get(), SourceConverter, owner, name);
        return true;
    });
}

} // namespace tamzo::script
