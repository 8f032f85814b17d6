#pragma once
// What the table scripts of every SQL Server target share
// (scriptertables.cpp): the state a column clause collects, its forms, the
// ways of a changed table, the steps an added table and a rebuild share,
// and the helpers that read a table's parts through a side's converter.

#include "scripterflavour.h"
#include "scriptertableparts.h"

#include "iconverter.h"

#include "events/ievents.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <QString>

namespace tamzo::script {

class SqlScripterLayer;

// What a CREATE TABLE or ADD column clause collected besides its text:
// whether a column is SPARSE or FILESTREAM, the row-guid columns as
// "([name])" items, and the statements of user-defined-type defaults
// deferred until the table exists.
struct TableClauseState
{
    bool sparse = false;
    bool filestream = false;
    QString guidColumns;
    QString deferred;
};

// The forms of a column clause: in CREATE TABLE (computed and column-set
// columns in their own form), after ALTER COLUMN (type, size, collection,
// collation, nullability only), after ADD (as in CREATE TABLE) and after
// ADD in a change of columns in place whose defaults and rules follow in
// statements of their own (as after ALTER COLUMN, with ROWGUIDCOL; a
// computed column in its own form).
enum class ColumnForm { Create, Alter, Add, AddBare };

// The three ways of a changed table: rebuilt through a temporary table,
// its columns changed in place, or its table-level parts only.
enum class TableWay { Recreate, ColumnUpdate, TableUpdate };

// The record of the foreign keys of other tables dropped during one
// call (DropLinkedForeignKeys), emptied when the call ends, whichever way.
struct DroppedKeyRecord
{
    explicit DroppedKeyRecord(IEvents *Events);
    ~DroppedKeyRecord();
    DroppedKeyRecord(const DroppedKeyRecord &) = delete;
    DroppedKeyRecord &operator=(const DroppedKeyRecord &) = delete;
    IDroppedKeyList *get() const { return list.get(); }
    com::ComPtr<IDroppedKeyList> list;
};

namespace tables {

// The column at Index of a list, copied by Converter when given.
using tableparts::columnAt;
// A column converted by Converter (the column itself without one); null
// when the converter fails.
com::ComPtr<IColumn> convertedColumn(IColumn *Column, IConverter *Converter);
// A table as its side's converter made it (the table itself without one);
// null when the converter fails.
com::ComPtr<ISQLTable> convertedTable(ITable *Table, IConverter *Converter);
// Whether two names are the same: exactly, or lower-cased when IgnoreCase.
bool sameName(const QString &A, const QString &B, bool IgnoreCase);
// A column's type as its clause writes it. Qualified: [type] or
// [owner].[type], the size or precision ("(max)" for -1 where the type
// takes it), an XML column's schema collection (CONTENT [owner].[name]).
// Plain: [type] alone, a size of -1 as the type's longest length ((4000)
// for nvarchar, (8000) for varchar and varbinary, (-1) for the other sized
// types), no collection.
QString typeClause(IColumn *Column, ColumnTypeForm Form = ColumnTypeForm::Qualified);
// The guarded ALTER TABLE [Owner].[Name] ADD CONSTRAINT [default] DEFAULT
// value FOR [column] of Column's default constraint (ADD DEFAULT without a
// constraint name), in its own batch.
QString defaultConstraintBatch(IColumn *Column, const QString &Owner, const QString &Name);
// The guarded "exec sp_bindefault" or "exec sp_bindrule" (Procedure) of
// the default or rule [ObjectOwner].[Object] to the column
// [Owner].[Name].[Column], futureonly, in its own batch.
QString bindBatch(const char *Procedure, const QString &ObjectOwner, const QString &Object, const QString &Owner,
                  const QString &Name, const QString &Column);
// The foreign keys at the end of a changed table's script: the keys of
// DroppedKeys (may be null) made again, then the keys of Added and
// Modified added to [Owner].[Name] (through Converter), then the foreign
// keys' properties of AddedProperties and ModifiedProperties; under the
// heading "-- Adding Foreign Keys", written once before the first of them,
// and its closing line. False when the dropped keys cannot be made again.
bool writeForeignKeys(SqlScripterLayer &Layer, QString &Script, IDroppedKeyList *DroppedKeys, IPropertyList *Added,
                      IPropertyList *Modified, IPropertyList *AddedProperties, IPropertyList *ModifiedProperties,
                      const QString &Owner, const QString &Name, IConverter *Converter);
// ---- the steps every rebuild through a temporary table shares ----
// Kept: the identity column of From (read through Converter) whose name is
// Column's to the letter, Settings its identity settings (under option
// "IgnoreIdentitySettings" a rebuilt identity column keeps them). Kept
// false without From, for a column that is no identity column or has no
// such namesake. False when a copy fails.
bool keptIdentity(ITable *From, IConverter *Converter, IColumn *Column, QString &Settings, bool &Kept);
// The old table [Owner].[Name] freed for its rebuild: the keys of Schema's
// other tables that reference Table dropped and recorded in DroppedKeys,
// then Table's own keys and default constraints (read through Converter)
// dropped. False when a step or a copy fails.
bool freeForRebuild(SqlScripterLayer &Layer, QString &Script, IDroppedKeyList *DroppedKeys, ISchema *Schema,
                    ITable *Table, IConverter *Converter, const QString &Owner, const QString &Name);
// The rows copied into the temporary table [Owner].[tmp_Name] by the
// prepared lists (its statement guard already written), IDENTITY_INSERT
// switched off again after the copy when IdentityInsert, the old table
// dropped and the copy renamed to Name.
QString rebuildCopy(const QString &Owner, const QString &Name, const QString &InsertList, const QString &SelectList,
                    bool IdentityInsert);
// The rebuilt table's rules, indexes, constraints (SkipConstraint, one
// written inside CREATE TABLE, aside), extended properties and
// permissions, as Source (read through Converter) has them. False when a
// column's copy fails.
bool restoreRebuiltParts(SqlScripterLayer &Layer, QString &Script, ITable *Source, IConverter *Converter,
                         const QString &Owner, const QString &Name, const QString &SkipConstraint);
// A created or rebuilt table's foreign keys, the recorded keys of other
// tables (DroppedKeys, may be null) and the keys' extended properties,
// under their heading when there is any.
void writeTableKeys(SqlScripterLayer &Layer, QString &Script, ITable *Source, IDroppedKeyList *DroppedKeys,
                    IConverter *Converter, const QString &Owner, const QString &Name);
// What an added table gets after CREATE TABLE: its indexes, constraints
// (SkipConstraint, one written inside CREATE TABLE, aside), bound defaults
// and rules, extended properties and permissions, as Table (read through
// Converter) has them. False at the first step that fails.
bool addCreatedTableParts(SqlScripterLayer &Layer, QString &Script, ITable *Table, IConverter *Converter,
                          const QString &Owner, const QString &Name, const QString &SkipConstraint);

// The value the copy into a rebuilt table gives a new NOT NULL column
// without a default, by its base type: 0, getdate() (the date and time
// types Flavour's target has), 0x0, newid() or ''; with ", " after it.
QString placeholderValue(const QString &BaseType, const ScripterFlavour &Flavour);

} // namespace tables

} // namespace tamzo::script
