#pragma once
// The fields of every display item kind, one list per interface.
//
// This file is the one place where a kind's fields are written. Each list
// `TAMZO_DISPLAY_FIELDS_<Interface>(F, A, K)` calls, in slot order:
//   F(Type, Name)     once per field: the getter Name(), the setter
//                     SetName() (none for a list) and the key "Name";
//   A(Name, Alias)    for another name of the field Name: the inline
//                     aliases Alias() and SetAlias() and the key "Alias";
//   K(Name, "Key")    for one more key of the field Name, without members.
// Type is one of
//   Text          a text;
//   Integer       a number, by name as its decimal text;
//   Boolean       an automation Boolean, stored as put, by name "-1"/"0";
//   DateTime      a date and time, by name in the schema model's text form;
//   Object        a held reference to any object (a schema object, a
//                 comparison pair, a list); by name "", 0 and false;
//   ColumnList    an owned IColumnList, made by Initialise (null before);
//   PropertyList  an owned IPropertyList, made by Initialise.
// Every kind also has the Boolean field Selected (the report tick) after
// its own fields; the interfaces (idisplaycore.h), the item classes and
// their by-name tables (displayitems.cpp) come from these lists, so adding
// a field to a kind is one line here.
//
// TAMZO_DISPLAY_ITEM_KINDS(X) lists the kinds as X(Class, Interface, Init):
// Init is Plain for Initialise() and Events for Initialise(Events).

#define TAMZO_DISPLAY_ITEM_KINDS(X)                                                                    \
    X(SchemaItem, ISchemaItem, Plain)                                                                  \
    X(ColumnItem, IColumnItem, Plain)                                                                  \
    X(IndexItem, IIndexItem, Plain)                                                                    \
    X(ConstraintItem, IConstraintItem, Plain)                                                          \
    X(ForeignKeyItem, IForeignKeyItem, Plain)                                                          \
    X(PropertyItem, IPropertyItem, Plain)                                                              \
    X(PermissionItem, IPermissionItem, Plain)                                                          \
    X(FullTextColumnItem, IFullTextColumnItem, Plain)                                                  \
    X(DiagramItem, IDiagramItem, Plain)                                                                \
    X(CompareItem, ICompareItem, Plain)                                                                \
    X(SummaryItem, ISummaryItem, Plain)                                                                \
    X(ScriptItem, IScriptItem, Plain)                                                                  \
    X(DataWizardItem, IDataWizardItem, Events)                                                         \
    X(DataDisplayItem, IDataDisplayItem, Plain)                                                        \
    X(DataScriptItem, IDataScriptItem, Plain)                                                          \
    X(DataUpdateResult, IDataUpdateResult, Plain)                                                      \
    X(DataExportItem, IDataExportItem, Plain)                                                          \
    X(ColumnSelectionItem, IColumnSelectionItem, Plain)

// ---- One database -------------------------------------------------------------

// One object of one database. ObjectType a TObjectType ordinal; Item the
// schema object (the database properties row: the property list);
// FullName the database's display name, owner and name joined by points.
#define TAMZO_DISPLAY_FIELDS_ISchemaItem(F, A, K)                                                      \
    F(Integer, ObjectType)                                                                             \
    F(Object, Item) A(Item, SchemaObject)                                                              \
    F(Text, Name)                                                                                      \
    F(Text, Owner)                                                                                     \
    F(Boolean, IncorrectName)                                                                          \
    F(Text, FullName) K(FullName, "DisplayName")

// ---- Table details (one database, or one side of a pair) ----------------------
//
// Item is the sub-object the row stands for; Status the TObjectStatus of
// the row in a side-by-side list (0 in a one-database list).

#define TAMZO_DISPLAY_FIELDS_IColumnItem(F, A, K)                                                      \
    F(Object, Item) A(Item, Column)                                                                    \
    F(Text, ColName) A(ColName, Name)                                                                  \
    F(Text, DataType)                                                                                  \
    F(Text, Default)                                                                                   \
    F(Text, Rule)                                                                                      \
    F(Text, OtherDetails) A(OtherDetails, Attributes)                                                  \
    F(Boolean, Nullable)                                                                               \
    F(Integer, Pos) A(Pos, Position)                                                                   \
    F(Integer, Status)

// Pos of indexes, constraints and foreign keys is the sort key text of the
// row (a check constraint's begins with "E").
#define TAMZO_DISPLAY_FIELDS_IIndexItem(F, A, K)                                                       \
    F(Object, Item) A(Item, Index)                                                                     \
    F(Text, IndexName) A(IndexName, Name)                                                              \
    F(Text, Columns)                                                                                   \
    F(Boolean, Unique) A(Unique, IsUnique)                                                             \
    F(Boolean, Clustered) A(Clustered, IsClustered)                                                    \
    F(Text, OtherDetails) A(OtherDetails, Attributes)                                                  \
    F(Text, Pos) A(Pos, SortKey) K(Pos, "Key")                                                         \
    F(Integer, Status)

// Details: the key columns or the check clause.
#define TAMZO_DISPLAY_FIELDS_IConstraintItem(F, A, K)                                                  \
    F(Object, Item) A(Item, Constraint)                                                                \
    F(Text, ConstraintName) A(ConstraintName, Name)                                                    \
    F(Text, Details) A(Details, Definition)                                                            \
    F(Text, OtherDetails) A(OtherDetails, Attributes)                                                  \
    F(Text, Pos) A(Pos, SortKey) K(Pos, "Key")                                                         \
    F(Integer, Status)                                                                                 \
    F(Integer, FixStatus)

// RefTable: the referenced table as text.
#define TAMZO_DISPLAY_FIELDS_IForeignKeyItem(F, A, K)                                                  \
    F(Object, Item) A(Item, ForeignKey)                                                                \
    F(Text, KeyName) A(KeyName, Name)                                                                  \
    F(Text, Columns)                                                                                   \
    F(Text, RefTable)                                                                                  \
    F(Text, RefColumns)                                                                                \
    F(Text, OtherDetails) A(OtherDetails, Attributes)                                                  \
    F(Text, Pos) A(Pos, SortKey) K(Pos, "Key")                                                         \
    F(Integer, Status)                                                                                 \
    F(Integer, FixStatus)

// An extended property; OwnerType is text.
#define TAMZO_DISPLAY_FIELDS_IPropertyItem(F, A, K)                                                    \
    F(Object, Item) A(Item, Property)                                                                  \
    F(Text, OwnerName)                                                                                 \
    F(Text, OwnerType)                                                                                 \
    F(Text, PropertyName) A(PropertyName, Name) A(PropertyName, PropName)                              \
    F(Text, PropertyValue) A(PropertyValue, Value) A(PropertyValue, PropValue)                         \
    F(Integer, Status)

// ProtectType is text ("204", "205", "206").
#define TAMZO_DISPLAY_FIELDS_IPermissionItem(F, A, K)                                                  \
    F(Object, Item) A(Item, Permission)                                                                \
    F(Text, Action)                                                                                    \
    F(Text, ProtectType)                                                                               \
    F(Text, User)                                                                                      \
    F(Text, Column)                                                                                    \
    F(Integer, Status)

// A column of a full-text index; FullTextIndex the key index's name,
// Catalog and Active those of the index.
#define TAMZO_DISPLAY_FIELDS_IFullTextColumnItem(F, A, K)                                              \
    F(Object, Item) A(Item, FullTextColumn)                                                            \
    F(Text, ColName)                                                                                   \
    F(Integer, Language)                                                                               \
    F(Text, TypeCol)                                                                                   \
    F(Text, Catalog)                                                                                   \
    F(Text, FullTextIndex) A(FullTextIndex, UniqueIndex)                                               \
    F(Boolean, Active) A(Active, CatalogActive)                                                        \
    F(Integer, Status)

// One property row of a diagram.
#define TAMZO_DISPLAY_FIELDS_IDiagramItem(F, A, K)                                                     \
    F(Object, Item)                                                                                    \
    F(Text, PropertyName) A(PropertyName, PropName)                                                    \
    F(Text, PropertyValue) A(PropertyValue, PropValue)                                                 \
    F(Integer, Status)

// ---- A structure comparison -----------------------------------------------------

// One compared pair. CompareObject the pair (IBaseCompare; for the
// database properties the comparison list); Status a TObjectStatus,
// FixStatus a TFixStatus; NameA and NameB the qualified names on each
// side; DateA and DateB the objects' modification dates (none for a
// missing side); Summary the table sentence.
#define TAMZO_DISPLAY_FIELDS_ICompareItem(F, A, K)                                                     \
    F(Integer, ObjectType)                                                                             \
    F(Object, CompareObject) A(CompareObject, Item)                                                    \
    F(Text, Name)                                                                                      \
    F(Text, Owner)                                                                                     \
    F(Integer, Status)                                                                                 \
    F(Text, StatusText) A(StatusText, StatusDetails)                                                   \
    F(Integer, FixStatus)                                                                              \
    F(Text, FixText) A(FixText, FixStatusDetails)                                                      \
    F(Text, NameA) A(NameA, LeftFullName) A(NameA, DisplayNameA)                                       \
    F(Text, NameB) A(NameB, RightFullName) A(NameB, DisplayNameB)                                      \
    F(Text, Summary) A(Summary, Description) A(Summary, TableSummary)                                  \
    F(DateTime, DateA) A(DateA, LeftModified)                                                          \
    F(DateTime, DateB) A(DateB, RightModified)                                                         \
    F(Boolean, IncorrectName)

// One section of a table summary: sub-items identical, only in A, only in
// B, different.
#define TAMZO_DISPLAY_FIELDS_ISummaryItem(F, A, K)                                                     \
    F(Text, ItemType)                                                                                  \
    F(Integer, Same)                                                                                   \
    F(Integer, Deleted)                                                                                \
    F(Integer, Added)                                                                                  \
    F(Integer, Modified)

// One row of a structure script: OrderItem the ISchemaOrderItem (none for
// the database); ScriptState 0, or 3 when the row's script needs attention.
#define TAMZO_DISPLAY_FIELDS_IScriptItem(F, A, K)                                                      \
    F(Integer, ObjectType)                                                                             \
    F(Object, OrderItem) A(OrderItem, Item)                                                            \
    F(Text, Name)                                                                                      \
    F(Integer, Status)                                                                                 \
    F(Text, StatusText) A(StatusText, StatusDetails)                                                   \
    F(Integer, FixStatus)                                                                              \
    F(Text, FixText) A(FixText, FixStatusDetails)                                                      \
    F(Integer, ScriptState) A(ScriptState, UpdateStatus)

// ---- A data comparison ----------------------------------------------------------

// One table offered to the data comparison. CompareItem the table pair
// (ITableCompare); Name the left table's name ("!#" appended for a system
// table); Owner the owner shown; SelectedKey the chosen key (an IIndex for
// KeyType 2, an IConstraint for 1, none for 0); Columns the available
// column pairs and CompareColumns the chosen ones (IColumnListItem);
// IndexKeys and ConstraintKeys the candidate keys (IIndex, IConstraint);
// KeyColumns the user's key (IColumn).
#define TAMZO_DISPLAY_FIELDS_IDataWizardItem(F, A, K)                                                  \
    F(Object, CompareItem) A(CompareItem, TableCompare)                                                \
    F(Text, Name) A(Name, TableName)                                                                   \
    F(Text, OwnerA)                                                                                    \
    F(Text, OwnerB)                                                                                    \
    F(Text, Owner)                                                                                     \
    F(Object, SelectedKey) A(SelectedKey, KeyObject) A(SelectedKey, Key)                               \
    F(Integer, KeyType)                                                                                \
    F(Boolean, InsertAll)                                                                              \
    F(Text, FilterA)                                                                                   \
    F(Text, FilterB)                                                                                   \
    F(ColumnList, Columns) A(Columns, AvailableColumns) A(Columns, AllColumns)                         \
    F(PropertyList, IndexKeys) A(IndexKeys, Indexes)                                                   \
    F(PropertyList, ConstraintKeys) A(ConstraintKeys, Constraints)                                     \
    F(PropertyList, KeyColumns)                                                                        \
    F(ColumnList, CompareColumns) A(CompareColumns, SelectColumns)

// One compared table of the data comparison views. DataCompareItem the
// table's IDataCompareItem; the counts by row kind; Direction a
// TMoveDirection ordinal.
#define TAMZO_DISPLAY_FIELDS_IDataDisplayItem(F, A, K)                                                 \
    F(Object, DataCompareItem) A(DataCompareItem, DataItem)                                            \
    F(Text, DisplayName)                                                                               \
    F(Text, DisplayNameA)                                                                              \
    F(Text, DisplayNameB)                                                                              \
    F(Integer, IdenticalCount) K(IdenticalCount, "Identical")                                          \
    F(Integer, ModifiedCount) K(ModifiedCount, "Modified")                                             \
    F(Integer, MissingCount) K(MissingCount, "Missing")                                                \
    F(Integer, AddedCount) K(AddedCount, "Added")                                                      \
    F(Boolean, DisableTriggers)                                                                        \
    F(Boolean, DisableIndexesAndConstraints)                                                           \
    F(Text, Filename)                                                                                  \
    F(Boolean, ModifiedUpdateable)                                                                     \
    F(Boolean, MissingUpdateable)                                                                      \
    F(Boolean, AddedUpdateable)                                                                        \
    F(Boolean, UpdateModified)                                                                         \
    F(Boolean, UpdateMissing)                                                                          \
    F(Boolean, UpdateAdded)                                                                            \
    F(Integer, Direction)                                                                              \
    F(Boolean, HasDifferences)                                                                         \
    F(Boolean, DisableForeignKeys)

// One table and kind of rows of a data script; RowCount the rows to
// script, RecordType 0 modified, 1 missing, 2 added.
#define TAMZO_DISPLAY_FIELDS_IDataScriptItem(F, A, K)                                                  \
    F(Object, DataCompareItem) A(DataCompareItem, CompareItem)                                         \
    F(Text, DisplayName)                                                                               \
    F(Integer, RowCount) K(RowCount, "Records")                                                        \
    F(Integer, RecordType)                                                                             \
    F(Text, Filename)                                                                                  \
    F(Boolean, Visible)

// The outcome of one table and kind of rows of a data update.
#define TAMZO_DISPLAY_FIELDS_IDataUpdateResult(F, A, K)                                                \
    F(Text, DisplayName)                                                                               \
    F(Integer, Succeeded) K(Succeeded, "Updated")                                                      \
    F(Integer, Errors)                                                                                 \
    F(Integer, RecordType)

// One table of the bulk export; the three Updateable flags are the export
// ticks, Exportable the "all rows" tick.
#define TAMZO_DISPLAY_FIELDS_IDataExportItem(F, A, K)                                                  \
    F(Object, DataCompareItem)                                                                         \
    F(Text, DisplayName)                                                                               \
    F(Integer, IdenticalCount) K(IdenticalCount, "Identical")                                          \
    F(Integer, ModifiedCount) K(ModifiedCount, "Modified")                                             \
    F(Boolean, ModifiedUpdateable) A(ModifiedUpdateable, ExportModified)                               \
    F(Integer, MissingCount) K(MissingCount, "Missing")                                                \
    F(Boolean, MissingUpdateable) A(MissingUpdateable, ExportMissing)                                  \
    F(Integer, AddedCount) K(AddedCount, "Added")                                                      \
    F(Boolean, AddedUpdateable) A(AddedUpdateable, ExportAdded)                                        \
    F(Boolean, Exportable) A(Exportable, ExportAll)                                                    \
    F(Text, Filename)

// One column of the column picker: Position its 1-based place in the key
// (0 when not part of it); Enabled whether its tick may change.
#define TAMZO_DISPLAY_FIELDS_IColumnSelectionItem(F, A, K)                                             \
    F(Object, Column)                                                                                  \
    F(Text, ColName) A(ColName, ColumnName)                                                            \
    F(Text, DataType)                                                                                  \
    F(Integer, Position) A(Position, SelectionOrder) K(Position, "Pos")                                \
    F(Boolean, Enabled)
