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
// Failures: an acting member answers false (its Error flag). A lookup out
// of range answers false and a null item and reports "Error in GetItem:
// List index out of bounds (<index>)" with code 0 to the list's events
// object (when it has one).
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
    // no such property. Numbers sort by value, everything else as text
    // without regard to letter case.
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
    // Sorts the items by SortField, keeping the order of equal ones. False
    // (and the order unchanged) when SortField is empty or an item does not
    // answer ISortableObject; an empty entry sorts first.
    virtual bool Sort() = 0;
    // Appends Item (null is allowed: an empty entry) at the end; Index is
    // its position.
    virtual bool Add(com::IDispatch *Item, int &Index) = 0;
    // The item at Index (from 0); false and null when out of range.
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    // Empties the list.
    virtual bool Clear() = 0;
    // Right after creation: ListType the TObjectType ordinal of the objects
    // held (kept, not interpreted); Events receives the list's error
    // reports (may be null). Initialising again empties the list.
    virtual void Initialise(int ListType, IEvents *Events) = 0;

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
    virtual bool GetItem(int Index, com::ComPtr<com::IDispatch> &Item) = 0;
    virtual int Count() = 0;
    virtual bool Clear() = 0;
    virtual void Initialise(int ListType, IEvents *Events) = 0;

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

} // namespace tamzo
