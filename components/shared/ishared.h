#pragma once
// The shared list and item objects (server Shared).
//
// Each class is created by class identifier (CoObjectList::Create() and
// the like) and asked for its interface; the creator calls its Initialise
// at once and owns the reference. Every list keeps its items in the order
// they were added and answers them by position from 0; a list holds its
// own reference to each item. Items are passed as com::IDispatch; the
// reader asks an item for the interface it needs.
//
// Failures: an acting member answers false (its Error flag). A lookup or
// delete out of range answers false (and a null item) and reports
// "Error in GetItem: List index out of bounds (<index>)" (or "Error in
// Delete: ...") with code 0 to the list's events object when it has one.
//
// Where callers know one member under two names, the second is an inline
// alias of the first (IColumnListItem::Pos for FieldIndex and the like).
//
// Threading: objects belong to the main thread.

#include "catalogue/catalogue.h"
#include "com/unknown.h"

#include <QString>
#include <QVariant>

namespace tamzo {

struct IEvents;

// The base of the schema model's objects and parts: what a list needs to
// sort its items.
struct ISortableObject : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ISortableObject, com::IDispatch)

    // The value of the property named FieldName (such as "ID" or "Name",
    // without quotation marks), or an invalid QVariant when the object has
    // no such property; an empty FieldName asks for the object's own sort
    // key (the model's order). Numbers sort by value, everything else as
    // text without regard to letter case.
    virtual QVariant SortValue(const QString &FieldName) = 0;

protected:
    ~ISortableObject() = default;
};

// A list of schema objects of one kind (the schema root holds one per
// kind).
struct IObjectList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IObjectList, com::IDispatch)

    // The item property the list sorts by, written between double quotation
    // marks (the text "\"ID\""); empty at first.
    virtual QString SortField() = 0;
    virtual void SetSortField(const QString &Value) = 0;
    // Sorts the items by SortField, keeping the order of equal ones; with
    // an empty SortField by each item's own key (SortValue("")). False (and
    // the order unchanged) when an item does not answer ISortableObject;
    // empty entries and items without the property sort first.
    virtual bool Sort() = 0;
    // Appends Item (null is allowed: an empty entry) at the end; Index is
    // its position.
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    // Removes the item at Index; later items move down.
    virtual bool Delete(int Index) = 0;
    // The item at Index (from 0); false and null when out of range.
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    // Empties the list.
    virtual bool Clear() = 0;
    // Right after creation: ListType the TObjectType ordinal of the objects
    // held (kept, not interpreted); Events receives the list's error
    // reports (may be null). Initialising again empties the list.
    virtual void Initialise(int ListType, IEvents *Events) = 0;

    // Another name for setting SortField.
    void SortBy(const QString &Value) { SetSortField(Value); }

protected:
    ~IObjectList() = default;
};

// A list of the sub-items of an object (columns, indexes, permissions,
// properties, dependencies and the like); the same members as IObjectList,
// ListType a TPropertyType ordinal (free-standing work lists use 10).
struct IPropertyList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IPropertyList, com::IDispatch)

    virtual QString SortField() = 0;
    virtual void SetSortField(const QString &Value) = 0;
    virtual bool Sort() = 0;
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool Delete(int Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;
    virtual void Initialise(int ListType, IEvents *Events) = 0;

    // Another name for setting SortField ("\"ColName\"", "\"Pos\"").
    void SortBy(const QString &Value) { SetSortField(Value); }

protected:
    ~IPropertyList() = default;
};

// The schemas (database users) offered for comparison, each with its
// selection.
struct ISchemaSelectionList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ISchemaSelectionList, com::IDispatch)

    // Right after creation; Events receives the list's error reports.
    virtual void Initialise(IEvents *Events) = 0;
    // Appends Item at the end; Index is its position.
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~ISchemaSelectionList() = default;
};

// One schema of a selection list.
struct ISchemaSelectionItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ISchemaSelectionItem, com::IDispatch)

    // Right after creation: an empty name, not selected.
    virtual void Initialise() = 0;
    virtual QString Name() = 0;
    virtual void SetName(const QString &Value) = 0;
    // Stored as put (0 false, any other value true).
    virtual com::WordBool Selected() = 0;
    virtual void SetSelected(com::WordBool Value) = 0;

protected:
    ~ISchemaSelectionItem() = default;
};

// ---- Lists of display items, comparisons and script order ---------------

// The rows of a result view or report: display items made by the display
// servers.
struct IDisplayList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDisplayList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    // Appends Item at the end.
    virtual bool Add(com::IDispatch *Item) = 0;
    // Removes the item at Index; later items move down.
    virtual bool Delete(int Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~IDisplayList() = default;
};

// Comparison items (pairs of the comparison engine, data comparison
// items).
struct IComparisonList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IComparisonList, com::IDispatch)

    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool Delete(int Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;
    // ListType a TObjectType ordinal (kept, not interpreted).
    virtual void Initialise(int ListType, IEvents *Events) = 0;

protected:
    ~IComparisonList() = default;
};

// An ordered list of IOrderItem entries.
struct ICompareOrder : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ICompareOrder, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~ICompareOrder() = default;
};

// One entry of an ICompareOrder: an object kind and its comparison object.
struct IOrderItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IOrderItem, com::IDispatch)

    virtual void Initialise() = 0;
    virtual int ObjectType() = 0;
    virtual void SetObjectType(int Value) = 0;
    virtual com::ComPtr<com::IDispatch> Item() = 0;
    virtual void SetItem(com::IDispatch *Value) = 0;

protected:
    ~IOrderItem() = default;
};

// The script order: the compared objects in dependency order.
struct ISchemaOrderList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ISchemaOrderList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~ISchemaOrderList() = default;
};

// One scripted object: its kind (TObjectType ordinal) and the comparison
// object (IBaseCompare) of the pair.
struct ISchemaOrderItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ISchemaOrderItem, com::IDispatch)

    virtual void Initialise() = 0;
    virtual int ObjectType() = 0;
    virtual void SetObjectType(int Value) = 0;
    virtual com::ComPtr<com::IDispatch> Item() = 0;
    virtual void SetItem(com::IDispatch *Value) = 0;

    // Other names for Item.
    com::ComPtr<com::IDispatch> CompareItem() { return Item(); }
    com::ComPtr<com::IDispatch> CompareObject() { return Item(); }

protected:
    ~ISchemaOrderItem() = default;
};

// ---- Dropped foreign keys ------------------------------------------------

// The foreign keys a table script dropped, in the order of dropping.
struct IDroppedKeyList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDroppedKeyList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    // Appends an IDroppedKeyItem at the end.
    virtual bool Add(com::IDispatch *Item) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~IDroppedKeyList() = default;
};

struct IDroppedKeyItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDroppedKeyItem, com::IDispatch)

    virtual void Initialise() = 0;
    // The dropped key (an IForeignKey) as loaded in the target schema.
    virtual com::ComPtr<com::IDispatch> ForeignKey() = 0;
    virtual void SetForeignKey(com::IDispatch *Value) = 0;
    // The table (an ITable) that owns the key.
    virtual com::ComPtr<com::IDispatch> Table() = 0;
    virtual void SetTable(com::IDispatch *Value) = 0;
    // Whether the key is to be created again; stored as put.
    virtual com::WordBool Recreate() = 0;
    virtual void SetRecreate(com::WordBool Value) = 0;

protected:
    ~IDroppedKeyItem() = default;
};

// ---- Columns and fields of a data comparison -----------------------------

// Column pairs (IColumnListItem) of a data comparison.
struct IColumnList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IColumnList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool Delete(int Index) = 0;
    // Puts the pairs in the order of their FieldIndex (Pos), keeping the
    // order of equal ones; false (order unchanged) when an item is not an
    // IColumnListItem.
    virtual bool Sort() = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool ClearList() = 0;

    bool Add(com::IDispatch *Item)
    {
        int index = -1;
        return Add(Item, index);
    }
    // Other names: the finishing operation after the list is filled, and
    // emptying.
    bool Finish() { return Sort(); }
    bool Clear() { return ClearList(); }

protected:
    ~IColumnList() = default;
};

// One column pair.
struct IColumnListItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IColumnListItem, com::IDispatch)

    virtual void Initialise() = 0;
    // The place of the column (the side A column's ordinal position).
    virtual int FieldIndex() = 0;
    virtual void SetFieldIndex(int Value) = 0;
    // The ADO data type code of the query column.
    virtual int FieldType() = 0;
    virtual void SetFieldType(int Value) = 0;
    // A flag, stored as put.
    virtual com::WordBool Modified() = 0;
    virtual void SetModified(com::WordBool Value) = 0;
    // The IColumn of side A and of side B; null in a new item.
    virtual com::ComPtr<com::IDispatch> LeftColumn() = 0;
    virtual void SetLeftColumn(com::IDispatch *Value) = 0;
    virtual com::ComPtr<com::IDispatch> RightColumn() = 0;
    virtual void SetRightColumn(com::IDispatch *Value) = 0;

    // Other names for the same members.
    int Pos() { return FieldIndex(); }
    void SetPos(int Value) { SetFieldIndex(Value); }
    com::WordBool Flag() { return Modified(); }
    void SetFlag(com::WordBool Value) { SetModified(Value); }
    com::ComPtr<com::IDispatch> ColumnA() { return LeftColumn(); }
    void SetColumnA(com::IDispatch *Value) { SetLeftColumn(Value); }
    com::ComPtr<com::IDispatch> ColumnB() { return RightColumn(); }
    void SetColumnB(com::IDispatch *Value) { SetRightColumn(Value); }

protected:
    ~IColumnListItem() = default;
};

// The tables of a data update, in the order they are to be applied.
struct IDataOrderList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDataOrderList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~IDataOrderList() = default;
};

// One table of a data update: its data comparison item and the kind of
// rows (TUpdateType: 0 modified, 1 missing, 2 added).
struct IDataOrderItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IDataOrderItem, com::IDispatch)

    // The table's IDataCompareItem.
    virtual com::ComPtr<com::IDispatch> Item() = 0;
    virtual void SetItem(com::IDispatch *Value) = 0;
    virtual void Initialise() = 0;
    virtual int RecordType() = 0;
    virtual void SetRecordType(int Value) = 0;

    int UpdateType() { return RecordType(); }
    void SetUpdateType(int Value) { SetRecordType(Value); }

protected:
    ~IDataOrderItem() = default;
};

// The values of one row of a data comparison file.
struct IFieldList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IFieldList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    virtual bool Add(com::IDispatch *Item) = 0;
    virtual bool Clear() = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;

protected:
    ~IFieldList() = default;
};

// One value of a row.
struct IFieldListItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IFieldListItem, com::IDispatch)

    virtual void Initialise() = 0;
    virtual QString Value() = 0;
    virtual void SetValue(const QString &Value) = 0;
    virtual com::WordBool IsNull() = 0;
    virtual void SetIsNull(com::WordBool Value) = 0;
    virtual int DataLength() = 0;
    virtual void SetDataLength(int Value) = 0;
    // Non-zero when the value differs from the other side (1 for a changed
    // identity value).
    virtual int Modified() = 0;
    virtual void SetModified(int Value) = 0;

protected:
    ~IFieldListItem() = default;
};

// ---- Servers, projects and snapshots -------------------------------------

// The SQL Servers found on the network.
struct IServerList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IServerList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    // Appends Item at the end; Position is accepted and not interpreted
    // (callers pass 0).
    virtual bool Add(int Position, com::IDispatch *Item) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~IServerList() = default;
};

struct IServerItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IServerItem, com::IDispatch)

    virtual void Initialise() = 0;
    virtual QString ServerName() = 0;
    virtual void SetServerName(const QString &Value) = 0;
    virtual int ServerType() = 0;
    virtual void SetServerType(int Value) = 0;
    virtual QString UserName() = 0;
    virtual void SetUserName(const QString &Value) = 0;
    // Kept in memory only.
    virtual QString Password() = 0;
    virtual void SetPassword(const QString &Value) = 0;
    virtual int AuthMode() = 0;
    virtual void SetAuthMode(int Value) = 0;

protected:
    ~IServerItem() = default;
};

struct IProjectList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IProjectList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~IProjectList() = default;
};

struct IProjectItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IProjectItem, com::IDispatch)

    virtual void Initialise() = 0;

protected:
    ~IProjectItem() = default;
};

struct ISnapshotList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ISnapshotList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~ISnapshotList() = default;
};

struct ISnapshotItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ISnapshotItem, com::IDispatch)

    virtual void Initialise() = 0;

protected:
    ~ISnapshotItem() = default;
};

// ---- Report details ------------------------------------------------------

// The object kinds of a report, in flag order: X(name). The flags are
// <name>Selected / Set<name>Selected, with <name>/Set<name> as other names.
#define TAMZO_REPORT_DETAIL_KINDS(X)                                                                   \
    X(Tables) X(Views) X(Procedures) X(Triggers) X(Functions) X(Defaults) X(Rules) X(UDTs) X(Users)   \
    X(Roles) X(Catalogs) X(Diagrams) X(Synonyms) X(Assemblies) X(XMLSchemaCollections) X(MessageTypes) \
    X(Contracts) X(Queues) X(Services) X(Routes) X(RemoteServiceBindings) X(Schemas)                   \
    X(PartitionFunctions) X(PartitionSchemes) X(Certificates) X(AsymmetricKeys) X(SymmetricKeys)       \
    X(EventNotifications) X(DatabaseProperties) X(DDLTriggers) X(Sequences) X(Packages) X(Stoplists)   \
    X(PlanGuides) X(BrokerPriorities)

// One flag per object kind: the report holds objects of that kind.
struct IReportDetails : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IReportDetails, com::IDispatch)

    // Resets every flag.
    virtual void Clear() = 0;
#define TAMZO_REPORT_FLAG(Kind)                                                                        \
    virtual com::WordBool Kind##Selected() = 0;                                                        \
    virtual void Set##Kind##Selected(com::WordBool Value) = 0;
    TAMZO_REPORT_DETAIL_KINDS(TAMZO_REPORT_FLAG)
#undef TAMZO_REPORT_FLAG

    void Reset() { Clear(); }
#define TAMZO_REPORT_FLAG_ALIAS(Kind)                                                                  \
    com::WordBool Kind() { return Kind##Selected(); }                                                 \
    void Set##Kind(com::WordBool Value) { Set##Kind##Selected(Value); }
    TAMZO_REPORT_DETAIL_KINDS(TAMZO_REPORT_FLAG_ALIAS)
#undef TAMZO_REPORT_FLAG_ALIAS

protected:
    ~IReportDetails() = default;
};

// ---- Name-fixing tools ---------------------------------------------------

// The objects a name-fixing tool found.
struct IToolList : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IToolList, com::IDispatch)

    virtual void Initialise(IEvents *Events) = 0;
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;

protected:
    ~IToolList() = default;
};

// One found object with the user's tick and its fix state (flags stored as
// put).
struct IToolListItem : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IToolListItem, com::IDispatch)

    virtual void Initialise() = 0;
    // The schema object.
    virtual com::ComPtr<com::IDispatch> Item() = 0;
    virtual void SetItem(com::IDispatch *Value) = 0;
    virtual com::WordBool Selected() = 0;
    virtual void SetSelected(com::WordBool Value) = 0;
    virtual com::WordBool Corrected() = 0;
    virtual void SetCorrected(com::WordBool Value) = 0;
    virtual com::WordBool Fixed() = 0;
    virtual void SetFixed(com::WordBool Value) = 0;

protected:
    ~IToolListItem() = default;
};

} // namespace tamzo
