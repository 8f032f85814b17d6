// The per-kind dispatch: the rows of the kinds, the routine that walks a
// compared pair through a row, and the interface members that use it.

#include "sql2008dispatch.h"

#include "sql2008scripter.h"

#include "tamzoconstants.h"

#include <array>

namespace tamzo::script {

namespace {

using com::ComPtr;
using dispatch::convertAs;
using dispatch::need;
using TableWriters = dispatch::TableWriters<TSQL2008Scripter>;
using CatalogWriters = dispatch::CatalogWriters<TSQL2008Scripter>;
// The scripter is fixed and the object's interface T stays open, unlike the table and catalog
// writers above, because the view, procedure, function and trigger rows each name an interface of
// their own.
template <class T>
using DefinitionWriters = dispatch::DefinitionWriters<TSQL2008Scripter, T>;

using dispatch::ownRow;

// The writers of each common kind: Writers_<Kind>.
#define TAMZO_KIND_WRITERS(Kind, Type, Compare)                                                          \
    using Writers_##Kind =                                                                              \
        dispatch::CommonWriters<TSQL2008Scripter, Type, Compare, &TSQL2008Scripter::ScriptAdded##Kind,       \
                                &TSQL2008Scripter::ScriptModified##Kind, &TSQL2008Scripter::ScriptDeleted##Kind>;
// One alias comes out per entry of the kind list. An entry whose Kind is Synonym gives
// Writers_Synonym, built on ScriptAddedSynonym, ScriptModifiedSynonym and ScriptDeletedSynonym. A
// kind put on the list therefore needs all three members in TSQL2008Scripter, or the build stops
// here.
TAMZO_SQL2008_OBJECT_KINDS(TAMZO_KIND_WRITERS)
#undef TAMZO_KIND_WRITERS



constexpr std::array<KindDispatch, static_cast<int>(ScriptKind::Count)> kRows = {
    ownRow<CatalogWriters>(ScriptKind::Catalog, "CreateCatalogScript"),
    ownRow<TableWriters>(ScriptKind::Table, "CreateTableScript"),
    TAMZO_DEFINITION_ROW(View, IView, ConvertView, "View", false),
    TAMZO_DEFINITION_ROW(Procedure, IStoredProcedure, ConvertProcedure, "Procedure", false),
    TAMZO_DEFINITION_ROW(Function, IUserFunction, ConvertFunction, "Function", true),
    TAMZO_DEFINITION_ROW(Trigger, ITrigger, ConvertTrigger, "Trigger", false),
    TAMZO_COMMON_ROW(Default, Default, IDefault, ConvertDefault),
    TAMZO_COMMON_ROW(Rule, Default, IRule, ConvertRule),
    TAMZO_COMMON_ROW(UDT, FixedOwner, IUDT, ConvertUDT),
    TAMZO_COMMON_ROW(User, OwnerByPath, IUser, ConvertUser),
    TAMZO_COMMON_ROW(Role, Role, IRole, ConvertRole),
    TAMZO_COMMON_ROW(Synonym, Plain, ISynonym, ConvertSynonym),
    TAMZO_DEFINITION_ROW(DDLTrigger, ITrigger, ConvertTrigger, "Trigger", false),
    TAMZO_COMMON_ROW(Assembly, Plain, IAssembly, ConvertAssembly),
    TAMZO_NAMED_ROW(XMLSchemaCollection, "CreateXMLSchemaCollectioncript", XMLSchemaCollection, Plain,
                    IXMLSchemaCollection, ConvertXMLSchemaCollection),
    TAMZO_COMMON_ROW(MessageType, Plain, IMessageType, ConvertMessageType),
    TAMZO_COMMON_ROW(Contract, Plain, IContract, ConvertContract),
    TAMZO_COMMON_ROW(Queue, Plain, IQueue, ConvertQueue),
    TAMZO_COMMON_ROW(Service, Plain, IService, ConvertService),
    TAMZO_COMMON_ROW(Route, Plain, IRoute, ConvertRoute),
    TAMZO_COMMON_ROW(RemoteServiceBinding, Plain, IRemoteServiceBinding, ConvertRemoteServiceBinding),
    TAMZO_NAMED_ROW(Schema, "CreateSchemaScript", DBSchema, Plain, IDBSchema, ConvertDBSchema),
    TAMZO_COMMON_ROW(PartitionFunction, OwnerByPath, IPartitionFunction, ConvertPartitionFunction),
    TAMZO_COMMON_ROW(PartitionScheme, OwnerByPath, IPartitionScheme, ConvertPartitionScheme),
    TAMZO_COMMON_ROW(Certificate, Plain, ICertificate, ConvertCertificate),
    TAMZO_COMMON_ROW(AsymmetricKey, Plain, IAsymmetricKey, ConvertAsymmetricKey),
    TAMZO_COMMON_ROW(SymmetricKey, Plain, ISymmetricKey, ConvertSymmetricKey),
    TAMZO_COMMON_ROW(EventNotification, Plain, IEventNotification, ConvertEventNotification),
    // The converter takes these three kinds as IBaseObject.
    TAMZO_COMMON_ROW(Stoplist, Plain, IBaseObject, ConvertStoplist),
    TAMZO_COMMON_ROW(PlanGuide, Plain, IBaseObject, ConvertPlanGuide),
    TAMZO_COMMON_ROW(BrokerPriority, Plain, IBaseObject, ConvertBrokerPriority),
};


// Compares the kind stored in each row with the row's position. With the Table row placed first,
// kRows[0].kind would be 1 and the result false; a row left out in the middle shifts those after
// it and fails the same way. It is constexpr so that the check can run while compiling.
constexpr bool rowsInKindOrder()
{
    // Count also sizes kRows, so the index stays within the array.
    for (int i = 0; i < static_cast<int>(ScriptKind::Count); ++i)
        if (static_cast<int>(kRows[i].kind) != i)
            return false;
    // Reached only when each position holds its own kind, which also rules out a kind that appears
    // twice.
    return true;
}
// kindDispatch takes a kind's number as the index without searching, so a misplaced row would send
// one kind through another kind's writers. A new row must go in at the position its enumerator has
// in ScriptKind.
static_assert(rowsInKindOrder(), "the rows stand in ScriptKind order");

} // namespace

// The span points into kRows, a constant with static storage, so it stays valid for the whole run
// and the caller has nothing to free.
std::span<const KindDispatch> kindDispatches()
{
    // The array converts to a span of Count rows; none is copied.
    return kRows;
}

// Fixes the class and the row lookup, leaving the member's name and its kind to each line below.
// The two are given separately, so a wrong kind beside a right name would pick another row.
#define TAMZO_ITEM_MEMBER(Name, Kind) TAMZO_ITEM_MEMBER_OF(TSQL2008Scripter, kindDispatch, Name, Kind)
// The same binding for the other member form. Below, only DDLTrigger uses it, the one kind in that
// list with a definition row.
#define TAMZO_LINES_MEMBER(Name, Kind) TAMZO_LINES_MEMBER_OF(TSQL2008Scripter, kindDispatch, Name, Kind)

// Catalog to Role, the kinds that stand before Synonym in kRows, have no line of their own below.
// A member this macro already defines must not be listed again, as that would define it twice.
TAMZO_COMMON_KIND_MEMBERS(TSQL2008Scripter, kindDispatch)
TAMZO_ITEM_MEMBER(CreateSynonymScript, Synonym)
TAMZO_LINES_MEMBER(CreateDDLTriggerScript, DDLTrigger)
TAMZO_ITEM_MEMBER(CreateAssemblyScript, Assembly)
TAMZO_ITEM_MEMBER(CreateXMLSchemaCollectionScript, XMLSchemaCollection)
TAMZO_ITEM_MEMBER(CreateMessageTypeScript, MessageType)
TAMZO_ITEM_MEMBER(CreateContractScript, Contract)
TAMZO_ITEM_MEMBER(CreateQueueScript, Queue)
TAMZO_ITEM_MEMBER(CreateServiceScript, Service)
TAMZO_ITEM_MEMBER(CreateRouteScript, Route)
TAMZO_ITEM_MEMBER(CreateRemoteServiceBindingScript, RemoteServiceBinding)
TAMZO_ITEM_MEMBER(CreateSchemaScript, Schema)
TAMZO_ITEM_MEMBER(CreatePartitionFunctionScript, PartitionFunction)
TAMZO_ITEM_MEMBER(CreatePartitionSchemeScript, PartitionScheme)
TAMZO_ITEM_MEMBER(CreateCertificateScript, Certificate)
TAMZO_ITEM_MEMBER(CreateAsymmetricKeyScript, AsymmetricKey)
TAMZO_ITEM_MEMBER(CreateSymmetricKeyScript, SymmetricKey)
TAMZO_ITEM_MEMBER(CreateEventNotificationScript, EventNotification)
TAMZO_ITEM_MEMBER(CreateStoplistScript, Stoplist)
TAMZO_ITEM_MEMBER(CreatePlanGuideScript, PlanGuide)
TAMZO_ITEM_MEMBER(CreateBrokerPriorityScript, BrokerPriority)

#undef TAMZO_ITEM_MEMBER
#undef TAMZO_LINES_MEMBER

} // namespace tamzo::script
