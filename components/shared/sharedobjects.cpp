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

// Lists with the plain members: Initialise(Events), Add(Item, out Index),
// GetItem, Count, Clear. Initialising empties the list.
template <class I>
class TPlainList : public com::ComObject<I>
{
public:
    void Initialise(IEvents *Events) override
    {
        m_store.clear();
        m_store.setEvents(Events);
    }
    bool Add(IDispatch *Item, int &Index) override
    {
        Index = m_store.add(Item);
        return true;
    }
    bool GetItem(int Index, ComPtr<IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }
    bool Clear() override
    {
        m_store.clear();
        return true;
    }

protected:
    ItemStore m_store;
};

using TCompareOrder = TPlainList<ICompareOrder>;
using TSchemaOrderList = TPlainList<ISchemaOrderList>;
using TDataOrderList = TPlainList<IDataOrderList>;
using TProjectList = TPlainList<IProjectList>;
using TSnapshotList = TPlainList<ISnapshotList>;
using TToolList = TPlainList<IToolList>;
using TSchemaSelectionList = TPlainList<ISchemaSelectionList>;

// Lists of schema objects and of their parts (IObjectList, IPropertyList):
// sortable by a property of their items.
template <class I>
class TSortableList final : public com::ComObject<I>
{
public:
    QString SortField() override { return m_sortField; }
    void SetSortField(const QString &Value) override { m_sortField = Value; }
    bool Sort() override
    {
        const QString field = shared::unquotedField(m_sortField);
        try {
            return m_store.sort([&](IDispatch *item, QVariant &key) {
                if (!item)
                    return true; // an empty entry: no key, sorts first
                const auto sortable = com::queryAs<ISortableObject>(item);
                if (!sortable)
                    return false;
                key = sortable->SortValue(field);
                return true;
            });
        } catch (const std::exception &e) {
            shared::reportError(m_store.events(), QStringLiteral("Error in Sort: ") + QString::fromUtf8(e.what()));
            return false;
        }
    }
    bool Add(IDispatch *Item, int &Index) override
    {
        Index = m_store.add(Item);
        return true;
    }
    bool Delete(int Index) override { return m_store.remove(Index); }
    bool GetItem(int Index, ComPtr<IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }
    bool Clear() override
    {
        m_store.clear();
        return true;
    }
    void Initialise(int ListType, IEvents *Events) override
    {
        m_store.clear();
        m_listType = ListType;
        m_store.setEvents(Events);
    }

private:
    ItemStore m_store;
    QString m_sortField;
    int m_listType = 0;
};

using TObjectList = TSortableList<IObjectList>;
using TPropertyList = TSortableList<IPropertyList>;

class TDisplayList final : public com::ComObject<IDisplayList>
{
public:
    void Initialise(IEvents *Events) override
    {
        m_store.clear();
        m_store.setEvents(Events);
    }
    bool Add(IDispatch *Item) override
    {
        m_store.add(Item);
        return true;
    }
    bool Delete(int Index) override { return m_store.remove(Index); }
    bool GetItem(int Index, ComPtr<IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }
    bool Clear() override
    {
        m_store.clear();
        return true;
    }

private:
    ItemStore m_store;
};

class TComparisonList final : public com::ComObject<IComparisonList>
{
public:
    bool Add(IDispatch *Item, int &Index) override
    {
        Index = m_store.add(Item);
        return true;
    }
    bool Delete(int Index) override { return m_store.remove(Index); }
    bool GetItem(int Index, ComPtr<IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }
    bool Clear() override
    {
        m_store.clear();
        return true;
    }
    void Initialise(int ListType, IEvents *Events) override
    {
        m_store.clear();
        m_listType = ListType;
        m_store.setEvents(Events);
    }

private:
    ItemStore m_store;
    int m_listType = 0;
};

class TDroppedKeyList final : public com::ComObject<IDroppedKeyList>
{
public:
    void Initialise(IEvents *Events) override
    {
        m_store.clear();
        m_store.setEvents(Events);
    }
    bool Add(IDispatch *Item) override
    {
        m_store.add(Item);
        return true;
    }
    bool GetItem(int Index, ComPtr<IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }
    bool Clear() override
    {
        m_store.clear();
        return true;
    }

private:
    ItemStore m_store;
};

class TColumnList final : public com::ComObject<IColumnList>
{
public:
    void Initialise(IEvents *Events) override
    {
        m_store.clear();
        m_store.setEvents(Events);
    }
    bool Add(IDispatch *Item, int &Index) override
    {
        Index = m_store.add(Item);
        return true;
    }
    bool Delete(int Index) override { return m_store.remove(Index); }
    bool Sort() override
    {
        return m_store.sort([](IDispatch *item, QVariant &key) {
            const auto column = com::queryAs<IColumnListItem>(item);
            if (!column)
                return false;
            key = column->FieldIndex();
            return true;
        });
    }
    bool GetItem(int Index, ComPtr<IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }
    bool ClearList() override
    {
        m_store.clear();
        return true;
    }

private:
    ItemStore m_store;
};

class TFieldList final : public com::ComObject<IFieldList>
{
public:
    void Initialise(IEvents *Events) override
    {
        m_store.clear();
        m_store.setEvents(Events);
    }
    bool Add(IDispatch *Item) override
    {
        m_store.add(Item);
        return true;
    }
    bool Clear() override
    {
        m_store.clear();
        return true;
    }
    bool GetItem(int Index, ComPtr<IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }

private:
    ItemStore m_store;
};

class TServerList final : public com::ComObject<IServerList>
{
public:
    void Initialise(IEvents *Events) override
    {
        m_store.clear();
        m_store.setEvents(Events);
    }
    bool Add(int /*Position*/, IDispatch *Item) override
    {
        m_store.add(Item);
        return true;
    }
    bool GetItem(int Index, ComPtr<IDispatch> &Item) override { return m_store.getItem(Index, Item); }
    int Count() override { return m_store.count(); }
    bool Clear() override
    {
        m_store.clear();
        return true;
    }

private:
    ItemStore m_store;
};

// ---- Items -------------------------------------------------------------

// A sortable object with no properties of its own: every value is
// invalid, so sorting leaves such objects in their order.
class TSortableObject final : public com::ComObject<ISortableObject>
{
public:
    QVariant SortValue(const QString &) override { return {}; }
};

// Order items: a kind and a comparison object.
template <class I>
class TOrderItemOf final : public com::ComObject<I>
{
public:
    void Initialise() override
    {
        m_objectType = 0;
        m_item = nullptr;
    }
    int ObjectType() override { return m_objectType; }
    void SetObjectType(int Value) override { m_objectType = Value; }
    ComPtr<IDispatch> Item() override { return m_item; }
    void SetItem(IDispatch *Value) override { m_item = ComPtr<IDispatch>(Value); }

private:
    int m_objectType = 0;
    ComPtr<IDispatch> m_item;
};

using TOrderItem = TOrderItemOf<IOrderItem>;
using TSchemaOrderItem = TOrderItemOf<ISchemaOrderItem>;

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

class TColumnListItem final : public com::ComObject<IColumnListItem>
{
public:
    void Initialise() override
    {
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
        m_recordType = 0;
    }
    int RecordType() override { return m_recordType; }
    void SetRecordType(int Value) override { m_recordType = Value; }

private:
    ComPtr<IDispatch> m_item;
    int m_recordType = 0;
};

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
    void SetModified(int Value) override { m_modified = Value; }

private:
    QString m_value;
    WordBool m_isNull = com::WordFalse;
    int m_dataLength = 0;
    int m_modified = 0;
};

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
    void Initialise() override {}
};

class TSnapshotItem final : public com::ComObject<ISnapshotItem>
{
public:
    void Initialise() override {}
};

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
    void Clear() override { m_flags.fill(com::WordFalse); }

#define TAMZO_REPORT_KIND_INDEX(Kind) Kind##Index,
    enum KindIndex { TAMZO_REPORT_DETAIL_KINDS(TAMZO_REPORT_KIND_INDEX) KindCount };
#undef TAMZO_REPORT_KIND_INDEX

#define TAMZO_REPORT_FLAG_IMPL(Kind)                                                                   \
    WordBool Kind##Selected() override { return m_flags[Kind##Index]; }                               \
    void Set##Kind##Selected(WordBool Value) override { m_flags[Kind##Index] = Value; }
    TAMZO_REPORT_DETAIL_KINDS(TAMZO_REPORT_FLAG_IMPL)
#undef TAMZO_REPORT_FLAG_IMPL

private:
    std::array<WordBool, KindCount> m_flags{};
};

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

std::span<const com::ServerClass> sharedClasses()
{
    return kSharedClasses;
}

void registerSharedClassesInProcess()
{
    com::registerClassesInProcess(sharedClasses());
}

void revokeSharedClassesInProcess()
{
    com::revokeClassesInProcess(sharedClasses());
}

} // namespace tamzo
