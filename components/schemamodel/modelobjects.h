#pragma once
// The implementation of the model's classes (internal to the model).
//
// A class is built from layers, one per interface of its path: the root
// layer (TPart or TBaseObject) answers the members every part or schema
// object has, each value layer (Layer_<Interface>) stores the properties
// of schemafields.h's list of that interface and implements their getters
// and setters, and the class itself adds its sub-lists and names its kind
// description. Generic members (by-name getters, sorting, copying) go
// through the kind's field table.

#include "modellist.h"
#include "schemamodel.h"

#include <memory>

namespace tamzo::model {

// ---- Pointers that do not hold ----------------------------------------------------------------
//
// Owners hold their parts; a pointer back to an owner or across to another
// object (a foreign key's table and referenced table) holds nothing, so
// that releasing the last outside reference to a root, a list or an
// object frees everything it owns.

// The cell through which foreign keys point at a table: the table empties
// it when it is destroyed.
struct TableLink
{
    ITable *table = nullptr;
};

// Answered by the model's tables, for the model alone (no catalogue
// entry): the table's link cell, made on first use.
struct ITableLinkSource : com::IUnknown
{
    static constexpr com::Guid iid = com::guidFromString("{64CF52C6-33FD-4977-9377-B77D429BC94E}");
    using Base = com::IUnknown;
    static constexpr const char *interfaceName() { return "ITableLinkSource"; }

    virtual std::shared_ptr<TableLink> tableLink() = 0;

protected:
    ~ITableLinkSource() = default;
};

// A pointer to a table that does not hold it: null once the table is
// gone. Only the model's own tables can be pointed at.
class TableRef
{
public:
    com::ComPtr<ITable> get() const
    {
        return m_link && m_link->table ? com::ComPtr<ITable>(m_link->table) : nullptr;
    }
    void set(ITable *table)
    {
        const auto source = com::queryAs<ITableLinkSource>(table);
        m_link = source ? source->tableLink() : nullptr;
    }

private:
    std::shared_ptr<TableLink> m_link;
};

// Stored forms of the four value types.
using StoreText = QString;
using StoreInteger = int;
using StoreBoolean = bool;
using StoreDateTime = QDateTime;

inline const QString &valueOut(const QString &v) { return v; }
inline int valueOut(int v) { return v; }
inline com::WordBool valueOut(bool v) { return v ? com::WordTrue : com::WordFalse; }
inline const QDateTime &valueOut(const QDateTime &v) { return v; }
inline void valueIn(QString &s, const QString &v) { s = v; }
inline void valueIn(int &s, int v) { s = v; }
inline void valueIn(bool &s, com::WordBool v) { s = v != 0; }
inline void valueIn(QDateTime &s, const QDateTime &v) { s = v; }

// ID, Name and Owner of a schema object are what the lists' indexes are
// keyed by (parts are not indexed).
constexpr bool isIdentityName(const char *name)
{
    auto same = [](const char *a, const char *b) {
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        return *a == *b;
    };
    return same(name, "ID") || same(name, "Name") || same(name, "Owner");
}

#define TAMZO_MODEL_STORE(Type, Name, Form) ::tamzo::model::Store##Type Name{};
#define TAMZO_MODEL_IMPLEMENT(Type, Name, Form)                                                          \
    ::tamzo::model::Value##Type Name() override { return ::tamzo::model::valueOut(m_values.Name); }       \
    void Set##Name(::tamzo::model::Arg##Type Value) override                                              \
    {                                                                                                     \
        ::tamzo::model::valueIn(m_values.Name, Value);                                                    \
        if constexpr (::tamzo::model::isIdentityName(#Name) && std::is_base_of_v<IBaseObject, B>)         \
            ::tamzo::model::identityChanged(static_cast<IBaseObject *>(this));                            \
    }

// The layer of one interface's value properties.
#define TAMZO_MODEL_LAYER(Group)                                                                         \
    template <class B>                                                                                    \
    class Layer_##Group : public B                                                                        \
    {                                                                                                     \
    public:                                                                                               \
        TAMZO_FIELDS_##Group(TAMZO_MODEL_IMPLEMENT)                                                       \
                                                                                                          \
    private:                                                                                              \
        struct Values                                                                                     \
        {                                                                                                 \
            TAMZO_FIELDS_##Group(TAMZO_MODEL_STORE)                                                       \
        };                                                                                                \
        Values m_values;                                                                                  \
    };

TAMZO_MODEL_LAYER(IBaseObject)
TAMZO_MODEL_LAYER(IBaseDefinition)
TAMZO_MODEL_LAYER(IDefinition)
TAMZO_MODEL_LAYER(IComplexDefinition)
TAMZO_MODEL_LAYER(ITable)
TAMZO_MODEL_LAYER(ISQLTable)
TAMZO_MODEL_LAYER(IColumn)
TAMZO_MODEL_LAYER(ISQLColumn)
TAMZO_MODEL_LAYER(IIndex)
TAMZO_MODEL_LAYER(ISQLIndex)
TAMZO_MODEL_LAYER(IConstraintCol)
TAMZO_MODEL_LAYER(IConstraint)
TAMZO_MODEL_LAYER(IForeignKey)
TAMZO_MODEL_LAYER(IFullTextIndex)
TAMZO_MODEL_LAYER(ISQLFullTextIndex)
TAMZO_MODEL_LAYER(IFullTextColumn)
TAMZO_MODEL_LAYER(ISQLTablePartition)
TAMZO_MODEL_LAYER(IExtendedProperty)
TAMZO_MODEL_LAYER(IPermission)
TAMZO_MODEL_LAYER(IDependency)
TAMZO_MODEL_LAYER(IView)
TAMZO_MODEL_LAYER(IStoredProcedure)
TAMZO_MODEL_LAYER(ITrigger)
TAMZO_MODEL_LAYER(IUserFunction)
TAMZO_MODEL_LAYER(ISQLUserFunction)
TAMZO_MODEL_LAYER(IUDT)
TAMZO_MODEL_LAYER(IDiagram)
TAMZO_MODEL_LAYER(ISynonym)
TAMZO_MODEL_LAYER(IUser)
TAMZO_MODEL_LAYER(ILogin)
TAMZO_MODEL_LAYER(IRole)
TAMZO_MODEL_LAYER(ICertificate)
TAMZO_MODEL_LAYER(IAsymmetricKey)
TAMZO_MODEL_LAYER(ISymmetricKey)
TAMZO_MODEL_LAYER(IMessageType)
TAMZO_MODEL_LAYER(IContractMessage)
TAMZO_MODEL_LAYER(IQueue)
TAMZO_MODEL_LAYER(IService)
TAMZO_MODEL_LAYER(IRoute)
TAMZO_MODEL_LAYER(IRemoteServiceBinding)
TAMZO_MODEL_LAYER(ISQLBrokerPriority)
TAMZO_MODEL_LAYER(IEventNotification)
TAMZO_MODEL_LAYER(ICatalog)
TAMZO_MODEL_LAYER(IAssembly)
TAMZO_MODEL_LAYER(IAssemblyFile)
TAMZO_MODEL_LAYER(IXMLSchemaCollection)
TAMZO_MODEL_LAYER(IPartitionFunction)
TAMZO_MODEL_LAYER(IPartitionScheme)
TAMZO_MODEL_LAYER(ISQLStoplist)
TAMZO_MODEL_LAYER(ISQLStopWord)
TAMZO_MODEL_LAYER(ISQLPlanGuide)

// The root layer of a part (an item on ISortableObject); I its own
// interface.
template <class I>
class TPart : public com::ComObject<I>
{
public:
    void Initialise(IEvents *Events) override { m_events = com::ComPtr<IEvents>(Events); }
    bool CopyFrom(com::IDispatch *Source) override
    {
        KindRef source(Source, kindInfo());
        if (!source)
            return false;
        copyObject(kindInfo(), self(), source.get(), true, m_events.get());
        return true;
    }
    bool Assign(com::IDispatch *Source) override { return CopyFrom(Source); }
    QString GetColumnValue(const QString &ID) override { return columnValue(kindInfo(), self(), ID); }
    int GetColumnIntValue(const QString &ID) override { return columnIntValue(kindInfo(), self(), ID); }
    com::WordBool GetColumnBoolValue(const QString &ID) override
    {
        return columnBoolValue(kindInfo(), self(), ID) ? com::WordTrue : com::WordFalse;
    }
    QVariant SortValue(const QString &FieldName) override { return sortValue(kindInfo(), self(), FieldName); }

    virtual const KindInfo &kindInfo() const = 0;

protected:
    void *self() { return static_cast<I *>(this); }
    // A sub-list, made on first use with the events object of that time.
    com::ComPtr<IPropertyList> partList(com::ComPtr<IPropertyList> &list, int listType)
    {
        if (!list)
            list = newPropertyList(listType, m_events.get());
        return list;
    }

    com::ComPtr<IEvents> m_events;
};

// The root layer of a schema object (on IBaseObject); Internal the
// model's own interfaces that the class answers besides.
template <class I, class... Internal>
class TBaseObject : public com::ComObject<I, Internal...>
{
public:
    void Initialise(IEvents *Events, com::IDispatch *Options) override
    {
        m_events = com::ComPtr<IEvents>(Events);
        m_options = com::ComPtr<com::IDispatch>(Options);
        if (!Events && !Options)
            dropLinks();
    }
    bool CopyFrom(com::IDispatch *Source, bool Deep) override
    {
        KindRef source(Source, kindInfo());
        if (!source)
            return false;
        if (source.get() == self())
            return true;
        copyObject(kindInfo(), self(), source.get(), Deep, m_events.get());
        afterCopy(source.get(), Deep);
        return true;
    }
    bool Assign(com::IDispatch *Source, bool Deep) override { return CopyFrom(Source, Deep); }
    QString GetColumnValue(const QString &ID) override { return columnValue(kindInfo(), self(), ID); }
    int GetColumnIntValue(const QString &ID) override { return columnIntValue(kindInfo(), self(), ID); }
    com::WordBool GetColumnBoolValue(const QString &ID) override
    {
        return columnBoolValue(kindInfo(), self(), ID) ? com::WordTrue : com::WordFalse;
    }
    QVariant SortValue(const QString &FieldName) override { return sortValue(kindInfo(), self(), FieldName); }
    com::ComPtr<IPropertyList> Properties() override { return partList(m_properties, ptProperty); }
    com::ComPtr<IPropertyList> Permissions() override { return partList(m_permissions, ptPermission); }

    virtual const KindInfo &kindInfo() const = 0;

protected:
    // TPropertyType ordinals of the sub-lists.
    enum { ptColumn = 0, ptConstraint = 1, ptIndex = 2, ptForeignKey = 3, ptPermission = 4, ptProperty = 5,
           ptConstraintCol = 6, ptFullTextColumn = 7, ptDependency = 8, ptAssemblyFile = 9, ptContractMessage = 10,
           ptStopword = 14, ptTablePartition = 15 };

    void *self() { return static_cast<I *>(this); }
    com::ComPtr<IPropertyList> partList(com::ComPtr<IPropertyList> &list, int listType)
    {
        if (!list)
            list = newPropertyList(listType, m_events.get());
        return list;
    }
    com::ComPtr<IObjectList> objectList(com::ComPtr<IObjectList> &list, int listType)
    {
        if (!list)
            list = newObjectList(listType, m_events.get());
        return list;
    }
    // Cuts the references to other objects that the object holds as links
    // (initialising with nothing).
    virtual void dropLinks() {}
    // After a copy from `source` (as the kind's interface): what the field
    // table does not carry, and links that must point into the copy.
    virtual void afterCopy(void *source, bool deep) {}

    com::ComPtr<IEvents> m_events;
    com::ComPtr<com::IDispatch> m_options;
    com::ComPtr<IPropertyList> m_properties;
    com::ComPtr<IPropertyList> m_permissions;
};

// The layers of the code objects, with their dependencies.
template <class I>
class TCodeObject
    : public Layer_IComplexDefinition<Layer_IDefinition<Layer_IBaseDefinition<Layer_IBaseObject<TBaseObject<I>>>>>
{
public:
    com::ComPtr<IPropertyList> Dependencies() override { return this->partList(m_dependencies, this->ptDependency); }

private:
    com::ComPtr<IPropertyList> m_dependencies;
};

} // namespace tamzo::model
