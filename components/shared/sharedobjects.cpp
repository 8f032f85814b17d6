// The shared list and item objects.

#include "shared/ishared.h"
#include "shared/itemstore.h"
#include "shared/sharedserver.h"

#include <array>
#include <exception>

namespace tamzo {
namespace {

using com::ComPtr;
using com::IDispatch;
using com::WordBool;
using shared::ItemStore;

// ---- Lists -------------------------------------------------------------
//
// Every list keeps its items in an ItemStore. StoreList<Base> (Base the
// list's com::ComObject<I>) writes the members that only forward to the
// store, once for all lists, each in the form interface I declares:
// Add(Item, out Index), Add(Item) or Add(Position, Item) (Position is not
// interpreted); Delete where I has it; Clear or ClearList; Initialise(Events)
// or Initialise(ListType, Events) (ListType kept, not interpreted).
// Initialising empties the list. A list class adds only its own members.
// Each layer below overrides one member group. Where I also has an inline
// alias of a shorter form (IColumnList's Add(Item) and Clear), the virtual
// form is the one chosen. The compiler checks that each chosen form
// overrides I's member and that no member is left out.

template <class B>
concept IndexedAdd = requires(B &b, IDispatch *item, int &index) { b.Add(item, index); };
// The argument order alone tells this form from IndexedAdd: an item pointer and an int do not
// convert to each other, so no list interface here satisfies both. One that did would make the
// choice between the StoreAdd specialisations ambiguous.
template <class B>
concept PositionAdd = requires(B &b, int position, IDispatch *item) { b.Add(position, item); };
template <class B>
concept HasDelete = requires(B &b, int index) { b.Delete(index); };
// Tested on ClearList and not on Clear, because IColumnList answers to both names and only
// ClearList is virtual there.
template <class B>
concept HasClearList = requires(B &b) { b.ClearList(); };
// The number of arguments decides: interfaces whose Initialise takes only the events object fail
// this test and get the general StoreList.
template <class B>
concept TypedInitialise = requires(B &b, int listType, IEvents *events) { b.Initialise(listType, events); };

// The store and the members every list has.
template <class Base>
class StoreCore : public Base
{
public:
    // Relies on the store's default operation name, which gives the report its wording: asking a
    // list of 3 items for position 3 answers false, sets Item to null and reports "Error in
    // GetItem: List index out of bounds (3)".
    bool GetItem(int Index, ComPtr<IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }

protected:
    ItemStore m_store;
};

// Add: appends.
template <class Base>
class StoreAdd : public StoreCore<Base>
{
public:
    // The general form serves interfaces whose Add takes just the item; the position the store
    // answers is dropped. Callers that need it can use Count() - 1 directly after adding.
    bool Add(IDispatch *Item) override
    {
        // The base class depends on the template parameter, so the member is found only when
        // written with this->.
        this->m_store.add(Item);
        return true;
    }
};

// IColumnList also matches here although it has a one-argument Add as well: that one is an inline
// helper which calls the virtual two-argument form, and so ends in this override.
template <class Base>
    requires IndexedAdd<Base>
class StoreAdd<Base> : public StoreCore<Base>
{
public:
    bool Add(IDispatch *Item, int &Index) override
    {
        // The first item added to an empty list gets 0. The position holds only until a Delete,
        // Sort, Clear or Initialise moves or drops items, so it is no lasting handle.
        Index = this->m_store.add(Item);
        return true;
    }
};

// Chosen for IServerList, whose Add takes the position first.
template <class Base>
    requires PositionAdd<Base>
class StoreAdd<Base> : public StoreCore<Base>
{
public:
    bool Add(int /*Position*/, IDispatch *Item) override
    {
        // Appends whatever position was passed: position 0 on a list of two items still places the
        // new one at 2.
        this->m_store.add(Item);
        return true;
    }
};

// Delete, where the interface has it.
template <class Base>
class StoreDelete : public StoreAdd<Base>
{
};

// Without this constraint, the override below would fail to compile for interfaces that declare no
// Delete; those get the empty general layer, which only passes StoreAdd through.
template <class Base>
    requires HasDelete<Base>
class StoreDelete<Base> : public StoreAdd<Base>
{
public:
    // Later items close the gap: deleting position 1 of A, B, C leaves C at position 1. A loop
    // that deletes while counting up must therefore stay at the same position after a deletion, or
    // run from the end.
    bool Delete(int Index) override { return this->m_store.remove(Index); }
};

// Emptying: Clear, or ClearList where the interface names it so.
template <class Base>
class StoreClear : public StoreDelete<Base>
{
public:
    // Empties the items only. The events object stays in the store, so later errors are still
    // reported to it.
    bool Clear() override
    {
        this->m_store.clear();
        return true;
    }
};

// For IColumnList the general layer would not compile, since its Clear is not virtual and cannot
// be overridden. Its inline Clear calls ClearList and so arrives here.
template <class Base>
    requires HasClearList<Base>
class StoreClear<Base> : public StoreDelete<Base>
{
public:
    bool ClearList() override
    {
        this->m_store.clear();
        return true;
    }
};

// Initialise: empties the list and takes the events object.
template <class Base>
class StoreList : public StoreClear<Base>
{
public:
    // Replaces the events object as well as the contents, so a second call with null turns off the
    // reports that the first call had set up.
    void Initialise(IEvents *Events) override
    {
        this->m_store.clear();
        this->m_store.setEvents(Events);
    }
};

// Used by the object, property and comparison lists, which are told what kind of thing they hold.
template <class Base>
    requires TypedInitialise<Base>
class StoreList<Base> : public StoreClear<Base>
{
public:
    void Initialise(int ListType, IEvents *Events) override
    {
        this->m_store.clear();
        m_listType = ListType;
        this->m_store.setEvents(Events);
    }

protected:
    int m_listType = 0;
};

// A list with no members beyond the store's.
template <class I>
class TStoreList final : public StoreList<com::ComObject<I>>
{
};

using TCompareOrder = TStoreList<ICompareOrder>;
using TSchemaOrderList = TStoreList<ISchemaOrderList>;
using TDataOrderList = TStoreList<IDataOrderList>;
using TProjectList = TStoreList<IProjectList>;
using TSnapshotList = TStoreList<ISnapshotList>;
using TToolList = TStoreList<IToolList>;
using TSchemaSelectionList = TStoreList<ISchemaSelectionList>;
using TDisplayList = TStoreList<IDisplayList>;
using TComparisonList = TStoreList<IComparisonList>;
using TDroppedKeyList = TStoreList<IDroppedKeyList>;
using TFieldList = TStoreList<IFieldList>;
using TServerList = TStoreList<IServerList>;

// Lists of schema objects and of their parts (IObjectList, IPropertyList):
// sortable by a property of their items.
template <class I>
class TSortableList final : public StoreList<com::ComObject<I>>
{
public:
    QString SortField() override { return m_sortField; }
    // Keeps the text exactly as given, quotation marks included, so that SortField answers what
    // was set. Setting it does not reorder anything; that waits for Sort. Initialise leaves this
    // field alone, so a list initialised again keeps its sort field.
    void SetSortField(const QString &Value) override { m_sortField = Value; }
    bool Sort() override
    {
        // The marks come off only here, as SortValue expects the bare name: "\"ID\"" becomes ID.
        // An empty sort field stays empty and so asks each item for its own key.
        const QString field = shared::unquotedField(m_sortField);
        try {
            return this->m_store.sort([&](IDispatch *item, QVariant &key) {
                if (!item)
                    return true; // an empty entry: no key, sorts first
                const auto sortable = com::queryAs<ISortableObject>(item);
                // One item without the interface stops the whole sort. The store gives up while
                // still collecting keys, so the order is unchanged, and unlike an exception this
                // case sends no report.
                if (!sortable)
                    return false;
                key = sortable->SortValue(field);
                return true;
            });
        } catch (const std::exception &e) {
            // A SortValue that throws does so while the keys are being collected, before the store
            // has moved anything. The failure therefore becomes a report and a false answer over
            // an unchanged list.
            shared::reportError(this->m_store.events(),
                                QStringLiteral("Error in Sort: ") + QString::fromUtf8(e.what()));
            return false;
        }
    }

private:
    QString m_sortField;
};

using TObjectList = TSortableList<IObjectList>;
using TPropertyList = TSortableList<IPropertyList>;

// Column pairs, sorted by their FieldIndex.
class TColumnList final : public StoreList<com::ComObject<IColumnList>>
{
public:
    // Also reached through the interface's Finish. Places are worked out only during this call: an
    // item added later, or a FieldIndex changed later, stays where it is until the next Sort.
    bool Sort() override
    {
        return m_store.sort([](IDispatch *item, QVariant &key) {
            const auto column = com::queryAs<IColumnListItem>(item);
            if (!column)
                return false;
            // Stored as an int, the key compares by value, so column 2 comes before column 10.
            // Equal indices keep the order in which they were added.
            key = column->FieldIndex();
            return true;
        });
    }
};

// ---- Items -------------------------------------------------------------

// A sortable object with no properties of its own: every value is
// invalid, so sorting leaves such objects in their order.
class TSortableObject final : public com::ComObject<ISortableObject>
{
public:
    // In a list mixed with objects that do have a value, these move to the front, because a
    // missing key sorts before any present one.
    QVariant SortValue(const QString &) override { return {}; }
};

// Order items: a kind and a comparison object.
template <class I>
class TOrderItemOf final : public com::ComObject<I>
{
public:
    // Returns the object to the state of a new one and lets go of the comparison object it held,
    // so an item can be initialised again.
    void Initialise() override
    {
        m_objectType = 0;
        m_item = nullptr;
    }
    int ObjectType() override { return m_objectType; }
    // Kind and object are set separately and not checked against each other; the caller must keep
    // the two in step.
    void SetObjectType(int Value) override { m_objectType = Value; }
    // Null until SetItem is called. ISchemaOrderItem's CompareItem and CompareObject call this
    // member, so they need no code here.
    ComPtr<IDispatch> Item() override { return m_item; }
    void SetItem(IDispatch *Value) override { m_item = ComPtr<IDispatch>(Value); }

private:
    int m_objectType = 0;
    ComPtr<IDispatch> m_item;
};

using TOrderItem = TOrderItemOf<IOrderItem>;
using TSchemaOrderItem = TOrderItemOf<ISchemaOrderItem>;

// Pairs a key with the table that owns it. The item only remembers the two objects and the
// Recreate flag; setting the flag creates nothing by itself.
class TDroppedKeyItem final : public com::ComObject<IDroppedKeyItem>
{
public:
    void Initialise() override
    {
        m_foreignKey = nullptr;
        m_table = nullptr;
        m_recreate = com::WordFalse;
    }
    ComPtr<IDispatch> ForeignKey() override { return m_foreignKey; }
    void SetForeignKey(IDispatch *Value) override { m_foreignKey = ComPtr<IDispatch>(Value); }
    ComPtr<IDispatch> Table() override { return m_table; }
    void SetTable(IDispatch *Value) override { m_table = ComPtr<IDispatch>(Value); }
    WordBool Recreate() override { return m_recreate; }
    void SetRecreate(WordBool Value) override { m_recreate = Value; }

private:
    ComPtr<IDispatch> m_foreignKey;
    ComPtr<IDispatch> m_table;
    WordBool m_recreate = com::WordFalse;
};

// FieldIndex is the one member TColumnList::Sort reads; the others travel with the item and do not
// affect its place.
class TColumnListItem final : public com::ComObject<IColumnListItem>
{
public:
    void Initialise() override
    {
        // A pair whose index is never set keeps 0 and so sorts ahead of pairs with positive
        // indices.
        m_fieldIndex = 0;
        m_fieldType = 0;
        m_modified = com::WordFalse;
        m_left = nullptr;
        m_right = nullptr;
    }
    int FieldIndex() override { return m_fieldIndex; }
    void SetFieldIndex(int Value) override { m_fieldIndex = Value; }
    int FieldType() override { return m_fieldType; }
    void SetFieldType(int Value) override { m_fieldType = Value; }
    WordBool Modified() override { return m_modified; }
    void SetModified(WordBool Value) override { m_modified = Value; }
    ComPtr<IDispatch> LeftColumn() override { return m_left; }
    void SetLeftColumn(IDispatch *Value) override { m_left = ComPtr<IDispatch>(Value); }
    ComPtr<IDispatch> RightColumn() override { return m_right; }
    void SetRightColumn(IDispatch *Value) override { m_right = ComPtr<IDispatch>(Value); }

private:
    int m_fieldIndex = 0;
    int m_fieldType = 0;
    WordBool m_modified = com::WordFalse;
    ComPtr<IDispatch> m_left;
    ComPtr<IDispatch> m_right;
};

class TDataOrderItem final : public com::ComObject<IDataOrderItem>
{
public:
    ComPtr<IDispatch> Item() override { return m_item; }
    void SetItem(IDispatch *Value) override { m_item = ComPtr<IDispatch>(Value); }
    void Initialise() override
    {
        m_item = nullptr;
        // 0 is also the "modified" row kind, so an item whose RecordType is never set reads as one
        // for modified rows.
        m_recordType = 0;
    }
    int RecordType() override { return m_recordType; }
    void SetRecordType(int Value) override { m_recordType = Value; }

private:
    ComPtr<IDispatch> m_item;
    int m_recordType = 0;
};

// The four members are independent: setting the value does not update DataLength or clear IsNull,
// and setting IsNull does not empty the value. Whoever fills a row must set each one that applies.
class TFieldListItem final : public com::ComObject<IFieldListItem>
{
public:
    void Initialise() override
    {
        m_value.clear();
        m_isNull = com::WordFalse;
        m_dataLength = 0;
        m_modified = 0;
    }
    QString Value() override { return m_value; }
    void SetValue(const QString &Value) override { m_value = Value; }
    WordBool IsNull() override { return m_isNull; }
    void SetIsNull(WordBool Value) override { m_isNull = Value; }
    int DataLength() override { return m_dataLength; }
    void SetDataLength(int Value) override { m_dataLength = Value; }
    int Modified() override { return m_modified; }
    // An int and not a flag, so the exact number put in comes back; readers that only need to know
    // whether the value differs test for non-zero.
    void SetModified(int Value) override { m_modified = Value; }

private:
    QString m_value;
    WordBool m_isNull = com::WordFalse;
    int m_dataLength = 0;
    int m_modified = 0;
};

// Plain storage for one server's connection details. No setter touches another member: changing
// AuthMode, for instance, leaves UserName and Password as they were.
class TServerItem final : public com::ComObject<IServerItem>
{
public:
    void Initialise() override
    {
        m_serverName.clear();
        m_serverType = 0;
        m_userName.clear();
        m_password.clear();
        m_authMode = 0;
    }
    QString ServerName() override { return m_serverName; }
    void SetServerName(const QString &Value) override { m_serverName = Value; }
    int ServerType() override { return m_serverType; }
    void SetServerType(int Value) override { m_serverType = Value; }
    QString UserName() override { return m_userName; }
    void SetUserName(const QString &Value) override { m_userName = Value; }
    QString Password() override { return m_password; }
    void SetPassword(const QString &Value) override { m_password = Value; }
    int AuthMode() override { return m_authMode; }
    void SetAuthMode(int Value) override { m_authMode = Value; }

private:
    QString m_serverName;
    int m_serverType = 0;
    QString m_userName;
    QString m_password;
    int m_authMode = 0;
};

class TProjectItem final : public com::ComObject<IProjectItem>
{
public:
    // The item has no state to reset, but the interface declares the member pure virtual, so the
    // class could not be created without it.
    void Initialise() override {}
};

class TSnapshotItem final : public com::ComObject<ISnapshotItem>
{
public:
    void Initialise() override {}
};

// Selected, Corrected and Fixed are three separate flags. Setting one never changes another, so
// the tool that uses the item decides which combinations occur.
class TToolListItem final : public com::ComObject<IToolListItem>
{
public:
    void Initialise() override
    {
        m_item = nullptr;
        m_selected = m_corrected = m_fixed = com::WordFalse;
    }
    ComPtr<IDispatch> Item() override { return m_item; }
    void SetItem(IDispatch *Value) override { m_item = ComPtr<IDispatch>(Value); }
    WordBool Selected() override { return m_selected; }
    void SetSelected(WordBool Value) override { m_selected = Value; }
    WordBool Corrected() override { return m_corrected; }
    void SetCorrected(WordBool Value) override { m_corrected = Value; }
    WordBool Fixed() override { return m_fixed; }
    void SetFixed(WordBool Value) override { m_fixed = Value; }

private:
    ComPtr<IDispatch> m_item;
    WordBool m_selected = com::WordFalse;
    WordBool m_corrected = com::WordFalse;
    WordBool m_fixed = com::WordFalse;
};

class TSchemaSelectionItem final : public com::ComObject<ISchemaSelectionItem>
{
public:
    void Initialise() override
    {
        m_name.clear();
        m_selected = com::WordFalse;
    }
    QString Name() override { return m_name; }
    void SetName(const QString &Value) override { m_name = Value; }
    // Answers the exact number stored, and any non-zero value means true, so callers should test
    // for non-zero and not compare with one particular true value.
    WordBool Selected() override { return m_selected; }
    void SetSelected(WordBool Value) override { m_selected = Value; }

private:
    QString m_name;
    WordBool m_selected = com::WordFalse;
};

// One flag per report kind, stored as put.
class TReportDetails final : public com::ComObject<IReportDetails>
{
public:
    // The interface's Reset calls this member too.
    void Clear() override { m_flags.fill(com::WordFalse); }

// Turns each kind into a position in m_flags: TablesIndex is 0, ViewsIndex 1, and so on to
// BrokerPrioritiesIndex 34, which makes KindCount 35. The suffix matters: an enumerator named just
// Tables would hide the inherited member Tables().
#define TAMZO_REPORT_KIND_INDEX(Kind) Kind##Index,
    enum KindIndex { TAMZO_REPORT_DETAIL_KINDS(TAMZO_REPORT_KIND_INDEX) KindCount };
#undef TAMZO_REPORT_KIND_INDEX

// For Tables this writes TablesSelected, which reads m_flags[TablesIndex], and SetTablesSelected,
// which writes it. Interface, positions and overrides all come from the same kind list, so a kind
// added there gets its flag and both members with no edit here.
#define TAMZO_REPORT_FLAG_IMPL(Kind)                                                                   \
    WordBool Kind##Selected() override { return m_flags[Kind##Index]; }                               \
    void Set##Kind##Selected(WordBool Value) override { m_flags[Kind##Index] = Value; }
    TAMZO_REPORT_DETAIL_KINDS(TAMZO_REPORT_FLAG_IMPL)
#undef TAMZO_REPORT_FLAG_IMPL

private:
    // Sized by KindCount, so it grows with the kind list. The empty braces zero the flags, and a
    // new object therefore reads as cleared even before Clear is called.
    std::array<WordBool, KindCount> m_flags{};
};

// Ties each class identifier to its name and to the maker of its object. A new shared class needs
// a row here, because registering and revoking both work from this table. The makers are given no
// list type or events object; those arrive with the Initialise call that follows creation.
const com::ServerClass kSharedClasses[] = {
    {catalogue::CLASS_ObjectList, "ObjectList", com::makerOf<TObjectList>()},
    {catalogue::CLASS_PropertyList, "PropertyList", com::makerOf<TPropertyList>()},
    {catalogue::CLASS_DisplayList, "DisplayList", com::makerOf<TDisplayList>()},
    {catalogue::CLASS_SortableObject, "SortableObject", com::makerOf<TSortableObject>()},
    {catalogue::CLASS_ComparisonList, "ComparisonList", com::makerOf<TComparisonList>()},
    {catalogue::CLASS_CompareOrder, "CompareOrder", com::makerOf<TCompareOrder>()},
    {catalogue::CLASS_OrderItem, "OrderItem", com::makerOf<TOrderItem>()},
    {catalogue::CLASS_SchemaOrderList, "SchemaOrderList", com::makerOf<TSchemaOrderList>()},
    {catalogue::CLASS_SchemaOrderItem, "SchemaOrderItem", com::makerOf<TSchemaOrderItem>()},
    {catalogue::CLASS_DroppedKeyList, "DroppedKeyList", com::makerOf<TDroppedKeyList>()},
    {catalogue::CLASS_DroppedKeyItem, "DroppedKeyItem", com::makerOf<TDroppedKeyItem>()},
    {catalogue::CLASS_ColumnList, "ColumnList", com::makerOf<TColumnList>()},
    {catalogue::CLASS_ColumnListItem, "ColumnListItem", com::makerOf<TColumnListItem>()},
    {catalogue::CLASS_DataOrderList, "DataOrderList", com::makerOf<TDataOrderList>()},
    {catalogue::CLASS_DataOrderItem, "DataOrderItem", com::makerOf<TDataOrderItem>()},
    {catalogue::CLASS_ServerItem, "ServerItem", com::makerOf<TServerItem>()},
    {catalogue::CLASS_ServerList, "ServerList", com::makerOf<TServerList>()},
    {catalogue::CLASS_ProjectItem, "ProjectItem", com::makerOf<TProjectItem>()},
    {catalogue::CLASS_SnapshotItem, "SnapshotItem", com::makerOf<TSnapshotItem>()},
    {catalogue::CLASS_ProjectList, "ProjectList", com::makerOf<TProjectList>()},
    {catalogue::CLASS_SnapshotList, "SnapshotList", com::makerOf<TSnapshotList>()},
    {catalogue::CLASS_ReportDetails, "ReportDetails", com::makerOf<TReportDetails>()},
    {catalogue::CLASS_ToolListItem, "ToolListItem", com::makerOf<TToolListItem>()},
    {catalogue::CLASS_ToolList, "ToolList", com::makerOf<TToolList>()},
    {catalogue::CLASS_SchemaSelectionList, "SchemaSelectionList", com::makerOf<TSchemaSelectionList>()},
    {catalogue::CLASS_SchemaSelectionItem, "SchemaSelectionItem", com::makerOf<TSchemaSelectionItem>()},
    {catalogue::CLASS_FieldListItem, "FieldListItem", com::makerOf<TFieldListItem>()},
    {catalogue::CLASS_FieldList, "FieldList", com::makerOf<TFieldList>()},
};

} // namespace

// The span refers to the constant table itself and copies nothing; the table has static storage,
// so callers may keep the span.
std::span<const com::ServerClass> sharedClasses()
{
    return kSharedClasses;
}

void registerSharedClassesInProcess()
{
    com::registerClassesInProcess(sharedClasses());
}

// Passes the same table as the registration, so the two calls cover the same set of classes.
void revokeSharedClassesInProcess()
{
    com::revokeClassesInProcess(sharedClasses());
}

} // namespace tamzo
