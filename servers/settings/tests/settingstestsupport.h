#pragma once
// What the settings tests share: every served kind with its expected
// layers (written out here from the design, not taken from the server's
// tables), test-side access to its flags, and a double that counts what a
// merge reads from it.

#include "brokersettings.h"
#include "catalogsettings.h"
#include "comparesettings.h"
#include "indexsettings.h"
#include "keysettings.h"
#include "partitionsettings.h"
#include "principalsettings.h"
#include "programmablesettings.h"
#include "tablesettings.h"
#include "typesettings.h"

#include "testsupport/recordingevents.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace settingstest {

using namespace tamzo;
using settings::Query;

// A new object of a layer chain that stops below some interface: it
// answers Iface and its ancestors only.
using ObjectFactory = com::ComPtr<com::IUnknown> (*)();
template <template <class> class Layer, class Iface>
com::ComPtr<com::IUnknown> partialObject()
{
    return com::makeObject<Layer<com::ComObject<Iface>>, com::IUnknown>();
}

// One class of a kind's chain that adds flags: the text its merge reports
// under, the interface it reads its flags through, how it asks SettingsB
// for it, its flags as "identifier+" (default True) or "identifier-"
// (default False) in interface order, and an object that has every layer
// below but not this one (none for a layer rooted at IDispatch).
struct LayerShape
{
    const char *className;
    tamzo::com::Guid iid;
    Query mode;
    const char *flags;
    ObjectFactory withoutLayer;
    bool absentArgumentClearsFlags = false;
};

struct KindShape
{
    const char *kind;              // "Column": coclass SQLColumnSettings
    std::vector<LayerShape> layers; // from the root up
    const char *unknownIds;        // identifiers this kind must not know (blank separated)
};

// The shape of a kind by name (see settingstestsupport.cpp).
const KindShape &shapeOf(const char *kind);
const std::vector<KindShape> &allSpecs();

// One expected flag, with the index of its layer.
struct ExpectedFlag
{
    QString id;
    bool defaultValue;
    int layer;
};
std::vector<ExpectedFlag> expectedFlags(const KindShape &shape);

// What a counting double saw.
struct Reads
{
    std::map<QString, int> getters;         // by property name
    std::map<tamzo::com::Guid, int> queries; // interface queries by identifier
    void clear()
    {
        getters.clear();
        queries.clear();
    }
};

// A flag reached through the leaf interface of a kind.
template <class Iface>
struct Accessor
{
    const char *name;
    com::WordBool (Iface::*get)();
    void (Iface::*set)(com::WordBool);
};

// The messages a recording events object received through ErrorDetails.
QStringList errorMessages(tamzo::testing::RecordingEvents &events);

} // namespace settingstest

// ---- Every flag of each served kind, inherited ones first ------------------------------------

#define SETTINGSTEST_BO(X) TAMZO_FLAGS_BaseObject(X, )
#define SETTINGSTEST_BD(X) SETTINGSTEST_BO(X) TAMZO_FLAGS_BaseDefinition(X, )
#define SETTINGSTEST_GD(X) SETTINGSTEST_BD(X) TAMZO_FLAGS_GeneralDefinition(X, )

#define SETTINGSTEST_ALL_Column(X) TAMZO_FLAGS_Column(X, ) TAMZO_FLAGS_SQLColumn(X, )
#define SETTINGSTEST_ALL_ConstraintCol(X) TAMZO_FLAGS_ConstraintCol(X, )
#define SETTINGSTEST_ALL_Constraint(X) TAMZO_FLAGS_Constraint(X, )
#define SETTINGSTEST_ALL_Index(X) TAMZO_FLAGS_Index(X, ) TAMZO_FLAGS_SQLIndex(X, )
#define SETTINGSTEST_ALL_ForeignKey(X) TAMZO_FLAGS_ForeignKey(X, )
#define SETTINGSTEST_ALL_Permission(X) TAMZO_FLAGS_Permission(X, )
#define SETTINGSTEST_ALL_ExtendedProperty(X) TAMZO_FLAGS_ExtendedProperty(X, )
#define SETTINGSTEST_ALL_Catalog(X) SETTINGSTEST_BO(X) TAMZO_FLAGS_Catalog(X, )
#define SETTINGSTEST_ALL_Diagram(X) SETTINGSTEST_BO(X) TAMZO_FLAGS_Diagram(X, )
#define SETTINGSTEST_ALL_Table(X) SETTINGSTEST_BO(X) TAMZO_FLAGS_Table(X, ) TAMZO_FLAGS_SQLTable(X, )
#define SETTINGSTEST_ALL_UDT(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_UDT(X, ) TAMZO_FLAGS_SQLUDT(X, )
#define SETTINGSTEST_ALL_User(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_User(X, )
#define SETTINGSTEST_ALL_Role(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_Role(X, )
#define SETTINGSTEST_ALL_Default(X) SETTINGSTEST_GD(X)
#define SETTINGSTEST_ALL_Rule(X) SETTINGSTEST_GD(X)
#define SETTINGSTEST_ALL_View(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_View(X, ) TAMZO_FLAGS_SQLView(X, )
#define SETTINGSTEST_ALL_StoredProcedure(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_SQLStoredProcedure(X, )
#define SETTINGSTEST_ALL_UserFunction(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_SQLUserFunction(X, )
#define SETTINGSTEST_ALL_Trigger(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_Trigger(X, )
#define SETTINGSTEST_ALL_FullTextColumn(X) TAMZO_FLAGS_FullTextColumn(X, )
#define SETTINGSTEST_ALL_FullTextIndex(X) TAMZO_FLAGS_FullTextIndex(X, ) TAMZO_FLAGS_SQLFullTextIndex(X, )
#define SETTINGSTEST_ALL_Login(X) SETTINGSTEST_BO(X) TAMZO_FLAGS_Login(X, )
#define SETTINGSTEST_ALL_Synonym(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_Synonym(X, )
#define SETTINGSTEST_ALL_Assembly(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_Assembly(X, )
#define SETTINGSTEST_ALL_AssemblyFile(X) TAMZO_FLAGS_AssemblyFile(X, )
#define SETTINGSTEST_ALL_XMLSchemaCollection(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_XMLSchemaCollection(X, )
#define SETTINGSTEST_ALL_MessageType(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_MessageType(X, )
#define SETTINGSTEST_ALL_Contract(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_Contract(X, )
#define SETTINGSTEST_ALL_ContractMessage(X) TAMZO_FLAGS_ContractMessage(X, )
#define SETTINGSTEST_ALL_Queue(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_Queue(X, )
#define SETTINGSTEST_ALL_Service(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_Service(X, )
#define SETTINGSTEST_ALL_Route(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_Route(X, )
#define SETTINGSTEST_ALL_RemoteServiceBinding(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_RemoteServiceBinding(X, )
#define SETTINGSTEST_ALL_DBSchema(X) SETTINGSTEST_GD(X)
#define SETTINGSTEST_ALL_PartitionFunction(X) SETTINGSTEST_BD(X) TAMZO_FLAGS_PartitionFunction(X, )
#define SETTINGSTEST_ALL_PartitionScheme(X) SETTINGSTEST_BD(X) TAMZO_FLAGS_PartitionScheme(X, )
#define SETTINGSTEST_ALL_Certificate(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_Certificate(X, )
#define SETTINGSTEST_ALL_AsymmetricKey(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_AsymmetricKey(X, )
#define SETTINGSTEST_ALL_SymmetricKey(X) SETTINGSTEST_GD(X) TAMZO_FLAGS_SymmetricKey(X, )
#define SETTINGSTEST_ALL_EventNotification(X) SETTINGSTEST_BD(X) TAMZO_FLAGS_EventNotification(X, )
#define SETTINGSTEST_ALL_Stoplist(X) SETTINGSTEST_BD(X) TAMZO_FLAGS_SQLStoplist(X, )
#define SETTINGSTEST_ALL_PlanGuide(X) SETTINGSTEST_BD(X) TAMZO_FLAGS_SQLPlanGuide(X, )
#define SETTINGSTEST_ALL_BrokerPriority(X) SETTINGSTEST_BD(X) TAMZO_FLAGS_SQLBrokerPriority(X, )
#define SETTINGSTEST_ALL_Stopword(X) TAMZO_FLAGS_SQLStopword(X, )
#define SETTINGSTEST_ALL_TablePartition(X) TAMZO_FLAGS_SQLTablePartition(X, )

// Each served kind and the interface its MergeSettings takes.
#define SETTINGSTEST_KINDS(K)                                                                      \
    K(Column, IColumnSettings) K(ConstraintCol, IConstraintColSettings)                           \
    K(Constraint, IConstraintSettings) K(Index, IIndexSettings) K(ForeignKey, IForeignKeySettings) \
    K(Permission, IPermissionSettings) K(ExtendedProperty, IExtendedPropertySettings)             \
    K(Catalog, IBaseObjectSettings) K(Diagram, IBaseObjectSettings) K(Table, IBaseObjectSettings) \
    K(UDT, IBaseObjectSettings) K(User, IBaseObjectSettings) K(Role, IBaseObjectSettings)         \
    K(Default, IBaseObjectSettings) K(Rule, IBaseObjectSettings) K(View, IBaseObjectSettings)     \
    K(StoredProcedure, IBaseObjectSettings) K(UserFunction, IBaseObjectSettings)                  \
    K(Trigger, IBaseObjectSettings) K(FullTextColumn, IFullTextColumnSettings)                    \
    K(FullTextIndex, IFullTextIndexSettings) K(Login, IBaseObjectSettings)                        \
    K(Synonym, IBaseObjectSettings) K(Assembly, IBaseObjectSettings)                              \
    K(AssemblyFile, IAssemblyFileSettings) K(XMLSchemaCollection, IBaseObjectSettings)            \
    K(MessageType, IBaseObjectSettings) K(Contract, IBaseObjectSettings)                          \
    K(ContractMessage, IContractMessageSettings) K(Queue, IBaseObjectSettings)                    \
    K(Service, IBaseObjectSettings) K(Route, IBaseObjectSettings)                                 \
    K(RemoteServiceBinding, IBaseObjectSettings) K(DBSchema, IBaseObjectSettings)                 \
    K(PartitionFunction, IBaseObjectSettings) K(PartitionScheme, IBaseObjectSettings)             \
    K(Certificate, IBaseObjectSettings) K(AsymmetricKey, IBaseObjectSettings)                     \
    K(SymmetricKey, IBaseObjectSettings) K(EventNotification, IBaseObjectSettings)                \
    K(Stoplist, IBaseObjectSettings) K(PlanGuide, IBaseObjectSettings)                            \
    K(BrokerPriority, IBaseObjectSettings) K(Stopword, ISQLStopwordSettings)                      \
    K(TablePartition, ISQLTablePartitionSettings)

#define SETTINGSTEST_ACCESSOR(Name, Default) {#Name, &Iface::Get##Name, &Iface::Set##Name},
#define SETTINGSTEST_COUNTING_GETTER(Name, Default)                                                \
    tamzo::com::WordBool Get##Name() override                                                      \
    {                                                                                              \
        if (reads)                                                                                 \
            ++reads->getters[QStringLiteral(#Name)];                                               \
        return Leaf::Get##Name();                                                                  \
    }

// Kind traits: the server class, its interfaces, accessors for every flag
// and a counting double (the server class with every getter and the
// interface query counted).
#define SETTINGSTEST_DEFINE_KIND(Kind, ArgInterface)                                               \
    struct Kind##Traits                                                                              \
    {                                                                                              \
        static constexpr const char *name = #Kind;                                                 \
        using Leaf = tamzo::TSQL##Kind##Settings;                                                  \
        using Iface = tamzo::ISQL##Kind##Settings;                                                 \
        using Arg = tamzo::ArgInterface;                                                           \
        static constexpr tamzo::com::Guid classId = tamzo::catalogue::CLASS_SQL##Kind##Settings;   \
        static std::vector<settingstest::Accessor<Iface>> accessors()                              \
        {                                                                                          \
            return {SETTINGSTEST_ALL_##Kind(SETTINGSTEST_ACCESSOR)};                               \
        }                                                                                          \
        class Counting : public Leaf                                                               \
        {                                                                                          \
        public:                                                                                    \
            settingstest::Reads *reads = nullptr;                                                  \
            SETTINGSTEST_ALL_##Kind(SETTINGSTEST_COUNTING_GETTER)                                  \
            tamzo::com::HResult queryInterface(const tamzo::com::Guid &id, void **out) override   \
            {                                                                                      \
                if (reads)                                                                         \
                    ++reads->queries[id];                                                          \
                return Leaf::queryInterface(id, out);                                              \
            }                                                                                      \
        };                                                                                         \
        static const settingstest::KindShape &shape() { return settingstest::shapeOf(#Kind); }       \
    };

namespace settingstest {
SETTINGSTEST_KINDS(SETTINGSTEST_DEFINE_KIND)
} // namespace settingstest
