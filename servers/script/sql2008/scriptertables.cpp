// The table scripts every SQL Server target writes alike: the column
// clause (in the target's column form), the drop of a table after the
// keys that reference it, the triggers of a rebuilt table made again, the
// steps an added table and a rebuild share, and the helpers that read a
// table's parts through a side's converter.

#include "scripterlayer.h"
#include "scriptertables.h"
#include "sql2008helpers.h"
#include "worklists.h"

#include "iconverter.h"
#include "ioptions.h"

#include "schemamodel/typedefault.h"

#include "scriptpieces.h"
#include "texthelpers.h"

namespace tamzo::script {

DroppedKeyRecord::DroppedKeyRecord(IEvents *Events) : list(CoDroppedKeyList::Create())
{
    list->Initialise(Events);
}

DroppedKeyRecord::~DroppedKeyRecord()
{
    list->Clear();
}

namespace tables {

com::ComPtr<IColumn> convertedColumn(IColumn *Column, IConverter *Converter)
{
    if (!Converter || !Column)
        return com::ComPtr<IColumn>(Column);
    com::ComPtr<IColumn> converted;
    if (!Converter->ConvertColumn(Column, nullptr, converted))
        return {};
    return converted;
}

com::ComPtr<ISQLTable> convertedTable(ITable *Table, IConverter *Converter)
{
    com::ComPtr<ITable> table(Table);
    if (Converter) {
        table = nullptr;
        if (!Converter->ConvertTable(Table, table))
            return {};
    }
    const com::ComPtr<ISQLTable> sql = com::queryAs<ISQLTable>(table.get());
    if (!sql)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The table is not a SQL Server table"));
    return sql;
}

bool sameName(const QString &A, const QString &B, bool IgnoreCase)
{
    return Lower(A, IgnoreCase, false) == Lower(B, IgnoreCase, false);
}

// Data types by the clauses they take, each between commas.
static bool typeIn(const char *Types, const QString &DataType)
{
    return QLatin1StringView(Types).contains(u',' + DataType + u',');
}
// The fractional-second precision belongs to datetime2 and datetimeoffset
// as much as to time: without it the column would be made with seven
// digits whatever the source has.
constexpr const char *kSizedTypes =
    ",ntext,nchar,nvarchar,binary,char,varbinary,text,varchar,decimal,numeric,time,datetime2,datetimeoffset,";
constexpr const char *kMaxTypes = ",nvarchar,varbinary,varchar,";

QString typeClause(IColumn *Column, ColumnTypeForm Form)
{
    const QString dataType = Column->DataType();
    const QString size = Column->Size();
    if (Form == ColumnTypeForm::Plain)
        return QuoteName(dataType) + SqlScripterLayer::TypeSizePart(dataType, size, true, Form);
    QString text = Column->UDTOwner().isEmpty() ? QuoteName(dataType) : qualifiedName(Column->UDTOwner(), dataType);
    if (!size.isEmpty() && typeIn(kSizedTypes, dataType))
        text += size == u"-1" && typeIn(kMaxTypes, dataType) ? QStringLiteral(" (max)")
                                                             : QStringLiteral(" (") + size + u')';
    if (Column->CollectionID() != 0 && dataType == u"xml")
        text += QStringLiteral(" (CONTENT ") + qualifiedName(Column->CollectionOwner(), Column->CollectionName()) + u')';
    return text;
}

QString defaultConstraintBatch(IColumn *Column, const QString &Owner, const QString &Name)
{
    const QString defaultName = Column->DefaultName();
    return guardedBatch(QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Name) +
                        (defaultName.isEmpty()
                             ? QStringLiteral(" ADD DEFAULT ")
                             : QStringLiteral(" ADD CONSTRAINT ") + QuoteName(defaultName) + QStringLiteral(" DEFAULT ")) +
                        Column->DefaultValue() + QStringLiteral(" FOR ") + QuoteName(Column->ColName()));
}

QString bindBatch(const char *Procedure, const QString &ObjectOwner, const QString &Object, const QString &Owner,
                  const QString &Name, const QString &Column)
{
    return guardedBatch(QStringLiteral("exec ") + QLatin1StringView(Procedure) + u' ' +
                        nationalLiteral(qualifiedName(ObjectOwner, Object)) + QStringLiteral(", ") +
                        SqlScripterLayer::ColumnLiteral(Owner, Name, Column) + QStringLiteral(", futureonly"));
}

bool writeForeignKeys(SqlScripterLayer &Layer, QString &Script, IDroppedKeyList *DroppedKeys, IPropertyList *Added,
                      IPropertyList *Modified, IPropertyList *AddedProperties, IPropertyList *ModifiedProperties,
                      const QString &Owner, const QString &Name, IConverter *Converter)
{
    bool heading = false;
    const auto writeHeading = [&] {
        if (!heading)
            Script += CrLf + QStringLiteral("-- Adding Foreign Keys") + CrLf;
        heading = true;
    };
    if (DroppedKeys && DroppedKeys->Count() > 0) {
        writeHeading();
        if (!Layer.RecreateDroppedKeys(Script, DroppedKeys))
            return false;
    }
    for (IPropertyList *keys : {Added, Modified})
        for (int i = 0; i < keys->Count(); ++i) {
            writeHeading();
            Layer.AddForeignKey(Script, listEntry<IForeignKey>(keys, i).get(), Owner, Name, Converter);
        }
    Layer.ScriptFKAddedProperties(Script, AddedProperties, Converter, false, heading);
    Layer.ScriptFKModifiedProperties(Script, ModifiedProperties, Converter, false, heading);
    if (heading)
        Script += QStringLiteral("-- Finished Adding Foreign Keys") + CrLf;
    return true;
}

bool keptIdentity(ITable *From, IConverter *Converter, IColumn *Column, QString &Settings, bool &Kept)
{
    Kept = false;
    if (!From || !Column->Identity())
        return true;
    const com::ComPtr<IPropertyList> columns = From->Columns();
    for (int i = 0; i < columns->Count() && !Kept; ++i) {
        const com::ComPtr<IColumn> other = columnAt(columns.get(), i, Converter);
        if (!other)
            return false;
        if (other->Identity() && other->ColName() == Column->ColName()) {
            Settings = other->IdentitySettings();
            Kept = true;
        }
    }
    return true;
}

bool freeForRebuild(SqlScripterLayer &Layer, QString &Script, IDroppedKeyList *DroppedKeys, ISchema *Schema,
                    ITable *Table, IConverter *Converter, const QString &Owner, const QString &Name)
{
    if (!Layer.DropLinkedForeignKeys(Script, DroppedKeys, Schema, Table))
        return false;
    const com::ComPtr<IPropertyList> keys = Table->ForeignKeys();
    for (int i = 0; i < keys->Count(); ++i) {
        const com::ComPtr<IForeignKey> key =
            partAt<IForeignKey>(keys.get(), i, Converter, &IConverter::ConvertForeignKey);
        if (!key || !Layer.DropFoeignKey(Script, key->KeyName(), Owner, Name))
            return false;
    }
    const com::ComPtr<IPropertyList> columns = Table->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        const com::ComPtr<IColumn> column = columnAt(columns.get(), i, Converter);
        if (!column)
            return false;
        const QString value = column->DefaultValue();
        if (!value.isEmpty() && !value.startsWith(u'[') && !Layer.DropDefault(Script, column->DefaultName(), Owner, Name))
            return false;
    }
    return true;
}

QString rebuildCopy(const QString &Owner, const QString &Name, const QString &InsertList, const QString &SelectList,
                    bool IdentityInsert)
{
    const QString temporary = qualifiedName(Owner, QStringLiteral("tmp_") + Name);
    QString text = QStringLiteral("   INSERT INTO ") + temporary + QStringLiteral(" (") + InsertList + u')' + CrLf +
                   QStringLiteral("   SELECT ") + SelectList + CrLf + QStringLiteral("   FROM ") +
                   qualifiedName(Owner, Name) + CrLf + kGoLine;
    if (IdentityInsert)
        text += guardedBatch(QStringLiteral("SET IDENTITY_INSERT ") + temporary + QStringLiteral(" OFF"));
    text += guardedBatch(QStringLiteral("DROP TABLE ") + qualifiedName(Owner, Name));
    return text + CrLf + QStringLiteral("sp_rename ") + nationalLiteral(temporary) + QStringLiteral(", ") +
           nationalLiteral(Name) + CrLf;
}

bool restoreRebuiltParts(SqlScripterLayer &Layer, QString &Script, ITable *Source, IConverter *Converter,
                         const QString &Owner, const QString &Name, const QString &SkipConstraint)
{
    const com::ComPtr<IPropertyList> columns = Source->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        const com::ComPtr<IColumn> column = columnAt(columns.get(), i, Converter);
        if (!column)
            return false;
        if (!column->RuleName().isEmpty())
            Script += bindBatch("sp_bindrule", column->RuleOwner(), column->RuleName(), Owner, Name, column->ColName());
    }
    const com::ComPtr<IPropertyList> indexes = Source->Indexes();
    for (int i = 0; i < indexes->Count(); ++i)
        Layer.AddIndex(Script, listEntry<IIndex>(indexes.get(), i).get(), Owner, Name, Converter);
    const com::ComPtr<IPropertyList> constraints = Source->Constraints();
    for (int i = 0; i < constraints->Count(); ++i) {
        const com::ComPtr<IConstraint> c = listEntry<IConstraint>(constraints.get(), i);
        if (c && (SkipConstraint.isEmpty() || c->ConstraintName() != SkipConstraint))
            Layer.AddConstraint(Script, c.get(), Owner, Name, Converter);
    }
    const com::ComPtr<IPropertyList> properties = Source->Properties();
    if (properties->Count() > 0)
        Layer.ScriptAddedProperties(Script, properties.get(), Converter, true, false, false);
    const com::ComPtr<IPropertyList> permissions = Source->Permissions();
    if (permissions->Count() > 0)
        Layer.ScriptAddedPermissions(Script, permissions.get(), Owner, Name, Converter, false);
    return true;
}

void writeTableKeys(SqlScripterLayer &Layer, QString &Script, ITable *Source, IDroppedKeyList *DroppedKeys,
                    IConverter *Converter, const QString &Owner, const QString &Name)
{
    const com::ComPtr<IPropertyList> keys = Source->ForeignKeys();
    const int dropped = DroppedKeys ? DroppedKeys->Count() : 0;
    if (keys->Count() + dropped == 0)
        return;
    Script += CrLf + QStringLiteral("-- Adding Foreign Keys") + CrLf;
    for (int i = 0; i < keys->Count(); ++i)
        Layer.AddForeignKey(Script, listEntry<IForeignKey>(keys.get(), i).get(), Owner, Name, Converter);
    if (dropped > 0)
        Layer.RecreateDroppedKeys(Script, DroppedKeys);
    const com::ComPtr<IPropertyList> properties = Source->Properties();
    if (properties->Count() > 0)
        Layer.ScriptAddedProperties(Script, properties.get(), Converter, false, true, false);
    Script += QStringLiteral("-- Finished Adding Foreign Keys") + CrLf;
}

bool addCreatedTableParts(SqlScripterLayer &Layer, QString &Script, ITable *Table, IConverter *Converter,
                          const QString &Owner, const QString &Name, const QString &SkipConstraint)
{
    const com::ComPtr<IPropertyList> indexes = Table->Indexes();
    for (int i = 0; i < indexes->Count(); ++i)
        if (!Layer.AddIndex(Script, listEntry<IIndex>(indexes.get(), i).get(), Owner, Name, Converter))
            return false;
    const com::ComPtr<IPropertyList> constraints = Table->Constraints();
    for (int i = 0; i < constraints->Count(); ++i) {
        const com::ComPtr<IConstraint> c = listEntry<IConstraint>(constraints.get(), i);
        if (c && (SkipConstraint.isEmpty() || c->ConstraintName() != SkipConstraint) &&
            !Layer.AddConstraint(Script, c.get(), Owner, Name, Converter))
            return false;
    }
    const com::ComPtr<IPropertyList> columns = Table->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        const com::ComPtr<IColumn> column = columnAt(columns.get(), i, Converter);
        if (!column)
            return false;
        if (column->DefaultValue().startsWith(u'['))
            Script += bindBatch("sp_bindefault", column->DefaultOwner(), column->DefaultName(), Owner, Name,
                                column->ColName());
        if (!column->RuleName().isEmpty())
            Script += bindBatch("sp_bindrule", column->RuleOwner(), column->RuleName(), Owner, Name, column->ColName());
    }
    const com::ComPtr<IPropertyList> properties = Table->Properties();
    if (properties->Count() > 0 && !Layer.ScriptAddedProperties(Script, properties.get(), Converter, true, false, false))
        return false;
    const com::ComPtr<IPropertyList> permissions = Table->Permissions();
    return permissions->Count() == 0 ||
           Layer.ScriptAddedPermissions(Script, permissions.get(), Owner, Name, Converter, false);
}

QString placeholderValue(const QString &BaseType, const ScripterFlavour &Flavour)
{
    if (typeIn(",tinyint,smallint,int,bit,bigint,real,money,float,decimal,numeric,smallmoney,", BaseType))
        return QStringLiteral("0, ");
    if (typeIn(",smalldatetime,datetime,date,time,", BaseType) && Flavour.hasType(BaseType))
        return QStringLiteral("getdate(), ");
    if (typeIn(",image,varbinary,binary,", BaseType))
        return QStringLiteral("0x0, ");
    if (BaseType == u"uniqueidentifier")
        return QStringLiteral("newid(), ");
    return QStringLiteral("'', ");
}

} // namespace tables

using namespace tables;

namespace {

constexpr const char *kCharacterTypes = ",ntext,nchar,nvarchar,char,text,varchar,";

} // namespace

// ---- the column clause ----

QString SqlScripterLayer::ColumnClause(IColumn *Column, ColumnForm Form, ITable *TypeTable, ISchema *Schema,
                                       const QString &Owner, const QString &Name, const QString *IdentitySettings,
                                       const QString &OldCollation, TableClauseState &State)
{
    const bool plain = FFlavour.columnTypes == ColumnTypeForm::Plain;
    const com::ComPtr<ISQLColumn> sql = plain ? nullptr : com::queryAs<ISQLColumn>(Column);
    const QString colName = Column->ColName();
    QString text = QuoteName(colName);
    if (Form != ColumnForm::Alter) {
        if (Column->Computed()) {
            text += QStringLiteral(" as ") + Column->ComputedValue();
            if (!plain && Column->Persisted()) {
                text += QStringLiteral(" PERSISTED");
                if (!Column->Nullable())
                    text += QStringLiteral(" NOT NULL");
            }
            return text;
        }
        if (sql && sql->IsColumnSet() && TargetHas(TargetFeature::SparseColumns))
            return text + QStringLiteral(" XML COLUMN_SET FOR ALL_SPARSE_COLUMNS");
    }
    const QString dataType = Column->DataType();
    text += u' ' + typeClause(Column, FFlavour.columnTypes);
    if (typeIn(kCharacterTypes, dataType)) {
        if (!Column->Collation().isEmpty())
            text += QStringLiteral(" COLLATE ") + Column->Collation();
        else if (!OldCollation.isEmpty())
            text += QStringLiteral(" COLLATE database_default");
    }
    const QString nullability = Column->Nullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (Form == ColumnForm::Alter)
        return text + nullability;
    if (Form == ColumnForm::AddBare)
        return text + (Column->GUIDCol() ? QStringLiteral(" ROWGUIDCOL") : QString()) + nullability;
    if (sql && sql->IsSparse()) {
        if (TargetHas(TargetFeature::SparseColumns)) {
            text += QStringLiteral(" SPARSE");
            State.sparse = true;
        } else {
            LeaveOut(TargetFeature::SparseColumns);
        }
    }
    // A target without FILESTREAM data never gets here with such a column
    // (its table is not scripted).
    if (sql && sql->IsFilestream() && TargetHas(TargetFeature::Filestream)) {
        text += QStringLiteral(" FILESTREAM");
        State.filestream = true;
    }
    if (Column->Identity())
        text += QStringLiteral(" IDENTITY ") + (IdentitySettings ? *IdentitySettings : Column->IdentitySettings());
    if (!option(FOptions.get(), "IgnoreReplicationSettings") && Column->NotForReplication())
        text += QStringLiteral(" NOT FOR REPLICATION");
    if (Column->GUIDCol())
        text += QStringLiteral(" ROWGUIDCOL");
    text += nullability;
    const QString value = Column->DefaultValue();
    if (!value.isEmpty() && !value.startsWith(u'[')) {
        int state = tdInline;
        if (Column->BaseType() != dataType)
            state = CompareTypeDefault(TypeTable, value,
                                       u'[' + Column->UDTOwner() + QStringLiteral("].[") + dataType + u']', Schema,
                                       IgnoreObjectNameCase());
        const QString defaultName = Column->DefaultName();
        if (state == tdReplaceType) {
            State.deferred += guardedBatch(QStringLiteral("EXECUTE sp_unbindefault ") +
                                           ColumnLiteral(Owner, Name, colName));
            State.deferred += defaultConstraintBatch(Column, Owner, Name);
        } else if (state == tdInline) {
            text += (defaultName.isEmpty() ? QString()
                                           : QStringLiteral(" CONSTRAINT ") + QuoteName(defaultName)) +
                    QStringLiteral(" DEFAULT ") + value;
        }
    }
    if (dataType == u"uniqueidentifier")
        State.guidColumns += QStringLiteral("(") + QuoteName(colName) + u')';
    return text;
}

// ---- a dropped table ----

bool SqlScripterLayer::ScriptDeletedTable(QString &Script, ITable *Table, const QString &DisplayName,
                                          IConverter *Converter, ISchema *Schema)
{
    return Guarded("ScriptDeletedTable", [&] {
        Script.clear();
        const com::ComPtr<ISQLTable> converted = convertedTable(Table, Converter);
        if (!converted)
            return false;
        const QString display = converted->Owner() + u'.' + converted->Name();
        if (!CreateScriptHeader(Script, QStringLiteral("Delete"), QStringLiteral("Table"), display, DisplayName, true,
                                true))
            return false;
        // SQL Server drops no table while an OBJECT plan guide names one of
        // its triggers: the target's guides on them come off first, each
        // while it is still there (the trigger's own drop may have taken
        // it off already).
        Script += inuse::guidesTakenOff(inuse::guidesOnTriggers(Table->Triggers().get(), Schema));
        if (!DropLinkedForeignKeys(Script, Schema, Table))
            return false;
        Script += guardedBatch(QStringLiteral("DROP TABLE ") + qualifiedName(converted->Owner(), converted->Name()));
        return CreateScriptFooter(Script, QStringLiteral("Deleted"), QStringLiteral("Table"), display, true);
    });
}

// ---- the triggers of a rebuilt table ----

bool SqlScripterLayer::RecreateTriggers(QString &Script, ITableCompare *TableCompare)
{
    const com::ComPtr<IComparisonList> pairs = TableCompare->TriggerCompares();
    const int tableFix = TableCompare->FixStatus() & 0x7F;
    for (int i = 0; pairs && i < pairs->Count(); ++i) {
        const com::ComPtr<IBaseCompare> pair = listEntry<IBaseCompare>(pairs.get(), i);
        if (!pair)
            continue;
        const int fix = pair->FixStatus() & 0x7F;
        if (fix >= fxAddLeft && fix <= fxDeleteRight)
            continue;
        // A changed trigger takes the other side's definition through the
        // changed side's converter; an unchanged one keeps the changed
        // side's through the other side's.
        com::ComPtr<com::IDispatch> chosen;
        IConverter *converter = nullptr;
        if (tableFix == fxModifyRight) {
            chosen = fix == fxModifyRight ? pair->LeftItem() : pair->RightItem();
            converter = fix == fxModifyRight ? FConverterB.get() : FConverterA.get();
        } else {
            chosen = fix == fxModifyLeft ? pair->RightItem() : pair->LeftItem();
            converter = fix == fxModifyLeft ? FConverterA.get() : FConverterB.get();
        }
        const com::ComPtr<ITrigger> trigger = com::queryAs<ITrigger>(chosen.get());
        if (!trigger)
            continue;
        com::ComPtr<ITrigger> converted = trigger;
        if (converter) {
            converted = nullptr;
            if (!converter->ConvertTrigger(trigger.get(), trigger.get(), converted, true, 1))
                return false;
        }
        // The settings the trigger was made with come first, each in its
        // batch, after the failure check of what came before; the guard
        // stands right before the statement that makes the trigger, so
        // that it is not made after the table's changes were rolled back.
        QString definition;
        AppendTriggerDefinition(definition, converted.get(), trigger.get());
        QString settings;
        if (!trigger->Quoted())
            settings += CrLf + batch(QStringLiteral("SET QUOTED_IDENTIFIER OFF"));
        if (!trigger->AnsiNulls())
            settings += CrLf + batch(QStringLiteral("SET ANSI_NULLS OFF"));
        if (!settings.isEmpty() && definition.startsWith(settings)) {
            Script += guardAfterEmptyLine(kTransactionGuardNoTest).chopped(2) + settings;
            definition.remove(0, settings.size());
        }
        Script += guardAfterEmptyLine() + definition;
        const com::ComPtr<IPropertyList> properties = trigger->Properties();
        if (properties->Count() > 0)
            ScriptAddedProperties(Script, properties.get(), converter, false, false, false);
    }
    return true;
}

} // namespace tamzo::script
