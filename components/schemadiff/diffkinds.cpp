// The kind table of the comparison engine.

#include "diffkinds.h"

#include "pairs.h"

#include "iconverter.h"
#include "isettings.h"
#include "tamzoconstants.h"

namespace tamzo::diff {

namespace {

// ---- Settings objects and their flags -------------------------------------------------------

template <class S>
FlagReader readerOf(com::ComPtr<S> settings)
{
    // The reader captures the ComPtr by value, so it holds its own reference to the settings
    // object and can outlive the call that made it. With null settings the test stops at the first
    // operand and every id reads as false; the SQL variant below relies on this. Any nonzero value
    // counts as set.
    return [settings](const QString &id) { return settings && settings->GetColumnBoolValue(id) != 0; };
}

// Gives a row a function that fetches one kind's settings from the master only when it is called,
// so the static table holds no settings object. TAMZO_SETTINGS_OF(Table), for instance, calls
// master->GetTableSettings(), and readerOf deduces the interface from the returned pointer. The
// master must not be null, as it is dereferenced at once.
#define TAMZO_SETTINGS_OF(Kind) [](ICompareSettings *master) { return readerOf(master->Get##Kind##Settings()); }
// For kinds whose settings are reached through ISQLCompareSettings, which the master may not
// offer. In that case readerOf gets an empty pointer and all the kind's flags read as false. The
// empty pointer is spelled out with its type, as in ISQLStoplistSettings for Stoplist, because
// both branches of the conditional need a common ComPtr type for readerOf to deduce S from. A kind
// used here must therefore follow both name patterns, Get...Settings and ISQL...Settings.
#define TAMZO_SQL_SETTINGS_OF(Kind)                                                                      \
    [](ICompareSettings *master) {                                                                        \
        const auto sql = com::queryAs<ISQLCompareSettings>(master);                                       \
        return readerOf(sql ? sql->Get##Kind##Settings() : com::ComPtr<ISQL##Kind##Settings>());           \
    }

// The flags of each settings class, its base classes' first, from the
// settings server's tables.
#define TAMZO_FLAG_NAME(Name, Default) #Name,
// Runs a flag table with TAMZO_FLAG_NAME as the macro for its entries, which keeps the name as a
// string and drops the default. Each entry brings its own trailing comma, so several tables can be
// written one after another with nothing between them and still form one initializer list.
#define TAMZO_NAMES(Table) Table(TAMZO_FLAG_NAME, )
// The next three macros stack up, each starting with the whole of the one before, so base flags
// come first. A flag added to the BaseObject table reaches every list built on any of the three.
#define TAMZO_OBJECT_FLAGS TAMZO_NAMES(TAMZO_FLAGS_BaseObject)
// Two tables deep: BaseObject, then BaseDefinition. Kinds such as PartitionFunction,
// EventNotification and Stoplist start from here and so do not get the GeneralDefinition flags.
#define TAMZO_BASE_DEFINITION_FLAGS TAMZO_OBJECT_FLAGS TAMZO_NAMES(TAMZO_FLAGS_BaseDefinition)
// Three tables deep: BaseObject, BaseDefinition, then GeneralDefinition. Choosing this or the
// shorter prefix for a kind decides which ids are listed for it, so the choice has to match the
// base classes of its settings.
#define TAMZO_GENERAL_FLAGS TAMZO_BASE_DEFINITION_FLAGS TAMZO_NAMES(TAMZO_FLAGS_GeneralDefinition)
// Defines an array named flags_ plus the given name, and the row macros paste the same prefix to
// find it, so a row naming a list that is not defined here fails to compile. The comma after the
// last name is allowed in a braced list, but at least one name is needed, since an array cannot
// have zero elements.
#define TAMZO_FLAG_LIST(Name, ...) constexpr const char *flags_##Name[] = {__VA_ARGS__};

// The first argument is the name a row gives as its Flags, which need not be the row's own name.
// The Default, Rule and Schema rows share General, and both trigger rows share Trigger. Most part
// lists, such as Column and Index, name just their own tables without the object flags; Login is a
// part that does include them.
TAMZO_FLAG_LIST(Table, TAMZO_OBJECT_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Table) TAMZO_NAMES(TAMZO_FLAGS_SQLTable))
TAMZO_FLAG_LIST(View, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_View) TAMZO_NAMES(TAMZO_FLAGS_SQLView))
TAMZO_FLAG_LIST(StoredProcedure, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_SQLStoredProcedure))
TAMZO_FLAG_LIST(Trigger, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Trigger))
TAMZO_FLAG_LIST(UserFunction, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_SQLUserFunction))
TAMZO_FLAG_LIST(General, TAMZO_GENERAL_FLAGS)
TAMZO_FLAG_LIST(UDT, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_UDT) TAMZO_NAMES(TAMZO_FLAGS_SQLUDT))
TAMZO_FLAG_LIST(User, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_User))
TAMZO_FLAG_LIST(Role, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Role))
TAMZO_FLAG_LIST(ExtendedProperty, TAMZO_NAMES(TAMZO_FLAGS_ExtendedProperty))
TAMZO_FLAG_LIST(Catalog, TAMZO_OBJECT_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Catalog))
TAMZO_FLAG_LIST(Diagram, TAMZO_OBJECT_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Diagram))
TAMZO_FLAG_LIST(Synonym, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Synonym))
TAMZO_FLAG_LIST(Assembly, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Assembly))
TAMZO_FLAG_LIST(XMLSchemaCollection, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_XMLSchemaCollection))
TAMZO_FLAG_LIST(MessageType, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_MessageType))
TAMZO_FLAG_LIST(Contract, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Contract))
TAMZO_FLAG_LIST(Queue, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Queue))
TAMZO_FLAG_LIST(Service, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Service))
TAMZO_FLAG_LIST(Route, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Route))
TAMZO_FLAG_LIST(RemoteServiceBinding, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_RemoteServiceBinding))
TAMZO_FLAG_LIST(PartitionFunction, TAMZO_BASE_DEFINITION_FLAGS TAMZO_NAMES(TAMZO_FLAGS_PartitionFunction))
TAMZO_FLAG_LIST(PartitionScheme, TAMZO_BASE_DEFINITION_FLAGS TAMZO_NAMES(TAMZO_FLAGS_PartitionScheme))
TAMZO_FLAG_LIST(Certificate, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Certificate))
TAMZO_FLAG_LIST(AsymmetricKey, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_AsymmetricKey))
TAMZO_FLAG_LIST(SymmetricKey, TAMZO_GENERAL_FLAGS TAMZO_NAMES(TAMZO_FLAGS_SymmetricKey))
TAMZO_FLAG_LIST(EventNotification, TAMZO_BASE_DEFINITION_FLAGS TAMZO_NAMES(TAMZO_FLAGS_EventNotification))
TAMZO_FLAG_LIST(Stoplist, TAMZO_BASE_DEFINITION_FLAGS TAMZO_NAMES(TAMZO_FLAGS_SQLStoplist))
TAMZO_FLAG_LIST(PlanGuide, TAMZO_BASE_DEFINITION_FLAGS TAMZO_NAMES(TAMZO_FLAGS_SQLPlanGuide))
TAMZO_FLAG_LIST(BrokerPriority, TAMZO_BASE_DEFINITION_FLAGS TAMZO_NAMES(TAMZO_FLAGS_SQLBrokerPriority))
TAMZO_FLAG_LIST(Column, TAMZO_NAMES(TAMZO_FLAGS_Column) TAMZO_NAMES(TAMZO_FLAGS_SQLColumn))
TAMZO_FLAG_LIST(ConstraintCol, TAMZO_NAMES(TAMZO_FLAGS_ConstraintCol))
TAMZO_FLAG_LIST(Constraint, TAMZO_NAMES(TAMZO_FLAGS_Constraint))
TAMZO_FLAG_LIST(Index, TAMZO_NAMES(TAMZO_FLAGS_Index) TAMZO_NAMES(TAMZO_FLAGS_SQLIndex))
TAMZO_FLAG_LIST(ForeignKey, TAMZO_NAMES(TAMZO_FLAGS_ForeignKey))
TAMZO_FLAG_LIST(Permission, TAMZO_NAMES(TAMZO_FLAGS_Permission))
TAMZO_FLAG_LIST(FullTextColumn, TAMZO_NAMES(TAMZO_FLAGS_FullTextColumn))
TAMZO_FLAG_LIST(FullTextIndex, TAMZO_NAMES(TAMZO_FLAGS_FullTextIndex) TAMZO_NAMES(TAMZO_FLAGS_SQLFullTextIndex))
TAMZO_FLAG_LIST(Login, TAMZO_OBJECT_FLAGS TAMZO_NAMES(TAMZO_FLAGS_Login))
TAMZO_FLAG_LIST(AssemblyFile, TAMZO_NAMES(TAMZO_FLAGS_AssemblyFile))
TAMZO_FLAG_LIST(ContractMessage, TAMZO_NAMES(TAMZO_FLAGS_ContractMessage))
TAMZO_FLAG_LIST(Stopword, TAMZO_NAMES(TAMZO_FLAGS_SQLStopword))
TAMZO_FLAG_LIST(TablePartition, TAMZO_NAMES(TAMZO_FLAGS_SQLTablePartition))

// ---- Converter members ------------------------------------------------------------------------
// Every copy is made for comparison: ConvertOnly false, OwnerMode 0, the
// other side's object as Other where the member takes one.

template <class I>
com::ComPtr<I> as(com::IDispatch *object)
{
    // The result can be null when the object does not offer I. The converter functions below test
    // the source for this before they use it, but hand the other side's pointer on as it is.
    return com::queryAs<I>(object);
}

// Makes a row's converter function for members that take just the source and the result. The
// object is first asked for the interface the member expects; if it has none, the && stops before
// the converter is called. A null return thus covers both an object of the wrong kind and a member
// that reports failure, and a caller cannot tell the two apart. The third parameter is unnamed
// because the other side's object is not used, yet it must stay so that all rows share one
// signature.
#define TAMZO_CONVERT(Member, I)                                                                         \
    [](IConverter *c, com::IDispatch *object, com::IDispatch *) -> com::ComPtr<com::IDispatch> {          \
        com::ComPtr<I> made;                                                                              \
        const auto source = as<I>(object);                                                                \
        return source && c->Member(source.get(), made) ? com::ComPtr<com::IDispatch>(made) : nullptr;    \
    }
// As above, but the other side's object is passed too, as a null pointer when it does not offer I.
// Its temporary ComPtr lives until the end of the full expression, so the raw pointer stays valid
// during the call. Extra arguments are pasted straight after made, so they must bring their own
// leading comma: the empty argument in (ConvertDefault, IDefault, , false) makes the variadic part
// ", false" and the call ends in "made , false". With no extras, as for ConvertColumn, it ends in
// made.
#define TAMZO_CONVERT_OTHER(Member, I, ...)                                                              \
    [](IConverter *c, com::IDispatch *object, com::IDispatch *other) -> com::ComPtr<com::IDispatch> {     \
        com::ComPtr<I> made;                                                                              \
        const auto source = as<I>(object);                                                                \
        return source && c->Member(source.get(), as<I>(other).get(), made __VA_ARGS__)                    \
                   ? com::ComPtr<com::IDispatch>(made)                                                    \
                   : nullptr;                                                                             \
    }
#define TAMZO_CONVERT_MODES(Member, I) TAMZO_CONVERT_OTHER(Member, I, , false, 0)

// ---- The table -----------------------------------------------------------------------------------

#define TAMZO_LIST_ROW(Name, Type, Model, Flag, Compare, Settings, Flags, Convert)                       \
    KindRow{Name, Type, &model::kind_##Model, Flag, &TPair<Compare>::make, Settings, flags_##Flags, Convert, nullptr},
// A part has no engine list, so its type is -1 and its option flag null; rowOfList depends on the
// negative type. Compare is a full expression here, not an interface name as in a list row, so
// that ConstraintCol can pass nullptr for a kind without a pair class. Key names the properties
// that parts are paired by, separated by spaces, as in "User Action Column"; list rows leave it
// null.
#define TAMZO_PART_ROW(Name, Model, Compare, Settings, Flags, Convert, Key)                              \
    KindRow{Name, -1, &model::kind_##Model, nullptr, Compare, Settings, flags_##Flags, Convert, Key},

// The row macros end in a comma, so rows follow one another without one. Order matters to the
// lookups below, which return the first match: Trigger and DDLTrigger share the SQLTrigger model,
// and Trigger comes first. ExtendedProperty is written out by hand because it has both a list type
// and a key, which neither macro can give.
const KindRow rows[] = {
    // The engine's lists, by TObjectType.
    TAMZO_LIST_ROW("Table", otTable, SQLTable, "tables", ISQLTableCompare, TAMZO_SETTINGS_OF(Table), Table,
                   TAMZO_CONVERT(ConvertTable, ITable))
    TAMZO_LIST_ROW("View", otView, SQLView, "views", ISQLViewCompare, TAMZO_SETTINGS_OF(View), View,
                   TAMZO_CONVERT_MODES(ConvertView, IView))
    TAMZO_LIST_ROW("Procedure", otSP, SQLStoredProcedure, "procedures", ISQLStoredProcedureCompare,
                   TAMZO_SETTINGS_OF(StoredProcedure), StoredProcedure,
                   TAMZO_CONVERT_MODES(ConvertProcedure, IStoredProcedure))
    TAMZO_LIST_ROW("Trigger", otTrigger, SQLTrigger, "triggers", ISQLTriggerCompare, TAMZO_SETTINGS_OF(Trigger),
                   Trigger, TAMZO_CONVERT_MODES(ConvertTrigger, ITrigger))
    TAMZO_LIST_ROW("Function", otFunction, SQLUserFunction, "functions", ISQLUserFunctionCompare,
                   TAMZO_SETTINGS_OF(UserFunction), UserFunction, TAMZO_CONVERT_MODES(ConvertFunction, IUserFunction))
    TAMZO_LIST_ROW("Default", otDefault, SQLDefault, "defaults", ISQLDefaultCompare, TAMZO_SETTINGS_OF(Default),
                   General, TAMZO_CONVERT_OTHER(ConvertDefault, IDefault, , false))
    TAMZO_LIST_ROW("Rule", otRule, SQLRule, "rules", ISQLRuleCompare, TAMZO_SETTINGS_OF(Rule), General,
                   TAMZO_CONVERT_OTHER(ConvertRule, IRule, , false))
    TAMZO_LIST_ROW("UDT", otUDT, SQLUDT, "udts", ISQLUDTCompare, TAMZO_SETTINGS_OF(UDT), UDT,
                   TAMZO_CONVERT_MODES(ConvertUDT, IUDT))
    TAMZO_LIST_ROW("User", otUser, SQLUser, "users", ISQLUserCompare, TAMZO_SETTINGS_OF(User), User,
                   TAMZO_CONVERT_MODES(ConvertUser, IUser))
    TAMZO_LIST_ROW("Role", otRole, SQLRole, "roles", ISQLRoleCompare, TAMZO_SETTINGS_OF(Role), Role,
                   [](IConverter *c, com::IDispatch *object, com::IDispatch *) -> com::ComPtr<com::IDispatch> {
                       // Written out because ConvertRole takes the ConvertOnly argument but no
                       // other object: TAMZO_CONVERT cannot add the argument, and
                       // TAMZO_CONVERT_OTHER would pass the other side's role.
                       com::ComPtr<IRole> made;
                       const auto source = as<IRole>(object);
                       // The false is ConvertOnly. As in the macros, a null source skips the call,
                       // and a failed conversion also gives null.
                       return source && c->ConvertRole(source.get(), made, false) ? com::ComPtr<com::IDispatch>(made)
                                                                                   : nullptr;
                   })
    // The database's extended properties, paired as parts are.
    KindRow{"ExtendedProperty", otDB, &model::kind_SQLExtendedProperty, "properties",
            &TPair<ISQLExtendedPropertyCompare>::make, TAMZO_SETTINGS_OF(ExtendedProperty), flags_ExtendedProperty,
            TAMZO_CONVERT(ConvertExtendedProperty, IExtendedProperty),
            "PropName OwnerType OwnerName ParentType ParentOwner Parent"},
    TAMZO_LIST_ROW("Catalog", otCatalog, SQLCatalog, "catalogs", ISQLCatalogCompare, TAMZO_SETTINGS_OF(Catalog),
                   Catalog, TAMZO_CONVERT(ConvertCatalog, ICatalog))
    TAMZO_LIST_ROW("Diagram", otDiagram, SQLDiagram, "diagrams", ISQLDiagramCompare, TAMZO_SETTINGS_OF(Diagram),
                   Diagram, TAMZO_CONVERT(ConvertDiagram, IDiagram))
    TAMZO_LIST_ROW("Synonym", otSynonym, SQLSynonym, "synonyms", ISQLSynonymCompare, TAMZO_SETTINGS_OF(Synonym),
                   Synonym, TAMZO_CONVERT(ConvertSynonym, ISynonym))
    TAMZO_LIST_ROW("DDLTrigger", otDDLTrigger, SQLTrigger, "ddltriggers", ISQLTriggerCompare,
                   TAMZO_SETTINGS_OF(Trigger), Trigger, TAMZO_CONVERT_MODES(ConvertTrigger, ITrigger))
    TAMZO_LIST_ROW("Assembly", otAssembly, SQLAssembly, "assemblies", ISQLAssemblyCompare,
                   TAMZO_SETTINGS_OF(Assembly), Assembly, TAMZO_CONVERT(ConvertAssembly, IAssembly))
    TAMZO_LIST_ROW("XMLSchemaCollection", otXMLSchemaCollection, SQLXMLSchemaCollection, "xmlschemacollections",
                   ISQLXMLSchemaCollectionCompare, TAMZO_SETTINGS_OF(XMLSchemaCollection), XMLSchemaCollection,
                   TAMZO_CONVERT(ConvertXMLSchemaCollection, IXMLSchemaCollection))
    TAMZO_LIST_ROW("MessageType", otMessageType, SQLMessageType, "messagetypes", ISQLMessageTypeCompare,
                   TAMZO_SETTINGS_OF(MessageType), MessageType, TAMZO_CONVERT(ConvertMessageType, IMessageType))
    TAMZO_LIST_ROW("Contract", otContract, SQLContract, "contracts", ISQLContractCompare,
                   TAMZO_SETTINGS_OF(Contract), Contract, TAMZO_CONVERT(ConvertContract, IContract))
    TAMZO_LIST_ROW("Queue", otQueue, SQLQueue, "queues", ISQLQueueCompare, TAMZO_SETTINGS_OF(Queue), Queue,
                   TAMZO_CONVERT(ConvertQueue, IQueue))
    TAMZO_LIST_ROW("Service", otService, SQLService, "services", ISQLServiceCompare, TAMZO_SETTINGS_OF(Service),
                   Service, TAMZO_CONVERT(ConvertService, IService))
    TAMZO_LIST_ROW("Route", otRoute, SQLRoute, "routes", ISQLRouteCompare, TAMZO_SETTINGS_OF(Route), Route,
                   TAMZO_CONVERT(ConvertRoute, IRoute))
    TAMZO_LIST_ROW("RemoteServiceBinding", otRemoteServiceBinding, SQLRemoteServiceBinding, "remoteservicebindings",
                   ISQLRemoteServiceBindingCompare, TAMZO_SETTINGS_OF(RemoteServiceBinding), RemoteServiceBinding,
                   TAMZO_CONVERT(ConvertRemoteServiceBinding, IRemoteServiceBinding))
    TAMZO_LIST_ROW("Schema", otSchema, SQLDBSchema, "schemas", ISQLDBSchemaCompare, TAMZO_SETTINGS_OF(DBSchema),
                   General, TAMZO_CONVERT(ConvertDBSchema, IDBSchema))
    TAMZO_LIST_ROW("PartitionFunction", otPartitionFunction, SQLPartitionFunction, "partitionfunctions",
                   ISQLPartitionFunctionCompare, TAMZO_SETTINGS_OF(PartitionFunction), PartitionFunction,
                   TAMZO_CONVERT_MODES(ConvertPartitionFunction, IPartitionFunction))
    TAMZO_LIST_ROW("PartitionScheme", otPartitionScheme, SQLPartitionScheme, "partitionschemes",
                   ISQLPartitionSchemeCompare, TAMZO_SETTINGS_OF(PartitionScheme), PartitionScheme,
                   TAMZO_CONVERT_MODES(ConvertPartitionScheme, IPartitionScheme))
    TAMZO_LIST_ROW("Certificate", otCertificate, SQLCertificate, "certificates", ISQLCertificateCompare,
                   TAMZO_SETTINGS_OF(Certificate), Certificate, TAMZO_CONVERT(ConvertCertificate, ICertificate))
    TAMZO_LIST_ROW("AsymmetricKey", otAsymmetricKey, SQLAsymmetricKey, "asymmetrickeys", ISQLAsymmetricKeyCompare,
                   TAMZO_SETTINGS_OF(AsymmetricKey), AsymmetricKey, TAMZO_CONVERT(ConvertAsymmetricKey, IAsymmetricKey))
    TAMZO_LIST_ROW("SymmetricKey", otSymmetricKey, SQLSymmetricKey, "symmetrickeys", ISQLSymmetricKeyCompare,
                   TAMZO_SETTINGS_OF(SymmetricKey), SymmetricKey, TAMZO_CONVERT(ConvertSymmetricKey, ISymmetricKey))
    TAMZO_LIST_ROW("EventNotification", otEventNotification, SQLEventNotification, "eventnotifications",
                   ISQLEventNotificationCompare, TAMZO_SETTINGS_OF(EventNotification), EventNotification,
                   TAMZO_CONVERT(ConvertEventNotification, IEventNotification))
    TAMZO_LIST_ROW("Stoplist", otStoplist, SQLStoplist, "stoplists", ISQLStoplistCompare,
                   TAMZO_SQL_SETTINGS_OF(Stoplist), Stoplist, TAMZO_CONVERT(ConvertStoplist, IBaseObject))
    TAMZO_LIST_ROW("PlanGuide", otPlanGuide, SQLPlanGuide, "planguides", ISQLPlanGuideCompare,
                   TAMZO_SQL_SETTINGS_OF(PlanGuide), PlanGuide, TAMZO_CONVERT(ConvertPlanGuide, IBaseObject))
    TAMZO_LIST_ROW("BrokerPriority", otBrokerPriority, SQLBrokerPriority, "brokerpriorities",
                   ISQLBrokerPriorityCompare, TAMZO_SQL_SETTINGS_OF(BrokerPriority), BrokerPriority,
                   TAMZO_CONVERT(ConvertBrokerPriority, IBaseObject))

    // Parts, paired within their owner's pair.
    TAMZO_PART_ROW("Column", SQLColumn, &TPair<ISQLColumnCompare>::make, TAMZO_SETTINGS_OF(Column), Column,
                   TAMZO_CONVERT_OTHER(ConvertColumn, IColumn), "ColName")
    TAMZO_PART_ROW("ConstraintCol", SQLConstraintCol, nullptr, TAMZO_SETTINGS_OF(ConstraintCol), ConstraintCol,
                   TAMZO_CONVERT(ConvertConstraintCol, IConstraintCol), "ColName")
    TAMZO_PART_ROW("Constraint", SQLConstraint, &TPair<ISQLConstraintCompare>::make, TAMZO_SETTINGS_OF(Constraint),
                   Constraint, TAMZO_CONVERT_OTHER(ConvertConstraint, IConstraint), "ConstraintName")
    TAMZO_PART_ROW("Index", SQLIndex, &TPair<ISQLIndexCompare>::make, TAMZO_SETTINGS_OF(Index), Index,
                   TAMZO_CONVERT(ConvertIndex, IIndex), "IndexName")
    TAMZO_PART_ROW("ForeignKey", SQLForeignKey, &TPair<ISQLForeignKeyCompare>::make, TAMZO_SETTINGS_OF(ForeignKey),
                   ForeignKey, TAMZO_CONVERT(ConvertForeignKey, IForeignKey), "KeyName")
    TAMZO_PART_ROW("Permission", SQLPermission, &TPair<ISQLPermissionCompare>::make, TAMZO_SETTINGS_OF(Permission),
                   Permission, TAMZO_CONVERT(ConvertPermission, IPermission), "User Action Column")
    TAMZO_PART_ROW("FullTextColumn", SQLFullTextColumn, &TPair<ISQLFullTextColumnCompare>::make,
                   TAMZO_SETTINGS_OF(FullTextColumn), FullTextColumn,
                   TAMZO_CONVERT(ConvertFullTextColumn, IFullTextColumn), "ColName")
    TAMZO_PART_ROW("FullTextIndex", SQLFullTextIndex, &TPair<ISQLFullTextIndexCompare>::make,
                   TAMZO_SETTINGS_OF(FullTextIndex), FullTextIndex,
                   TAMZO_CONVERT(ConvertFullTextIndex, IFullTextIndex), "")
    TAMZO_PART_ROW("Login", SQLLogin, &TPair<ISQLLoginCompare>::make, TAMZO_SETTINGS_OF(Login), Login,
                   TAMZO_CONVERT(ConvertLogin, ILogin), "Name")
    TAMZO_PART_ROW("AssemblyFile", SQLAssemblyFile, &TPair<ISQLAssemblyFileCompare>::make,
                   TAMZO_SETTINGS_OF(AssemblyFile), AssemblyFile, TAMZO_CONVERT(ConvertAssemblyFile, IAssemblyFile),
                   "Name")
    TAMZO_PART_ROW("ContractMessage", SQLContractMessage, &TPair<ISQLContractMessageCompare>::make,
                   TAMZO_SETTINGS_OF(ContractMessage), ContractMessage,
                   TAMZO_CONVERT(ConvertContractMessage, IContractMessage), "Name")
    TAMZO_PART_ROW("Stopword", SQLStopword, &TPair<ISQLStopwordCompare>::make, TAMZO_SQL_SETTINGS_OF(Stopword),
                   Stopword, TAMZO_CONVERT(ConvertStopword, ISortableObject), "Word LanguageID")
    TAMZO_PART_ROW("TablePartition", SQLTablePartition, &TPair<ISQLTablePartitionCompare>::make,
                   TAMZO_SQL_SETTINGS_OF(TablePartition), TablePartition,
                   TAMZO_CONVERT(ConvertTablePartition, ISortableObject), "Partition")
};

} // namespace

// Gives list kinds and parts together, in table order. A caller that wants only the engine's lists
// has to leave out rows with a negative objectType.
std::span<const KindRow> kindRows()
{
    // The span refers to the static table and copies nothing, so it and pointers to its rows stay
    // valid while the program runs.
    return rows;
}

// Finds the row for an index into EngineLists. The result points into the static table, is not
// owned by the caller, and must be tested for null before use.
const KindRow *rowOfList(int objectType)
{
    // The test for a negative type keeps parts out: without it, rowOfList(-1) would match the
    // first part row, Column, instead of finding nothing.
    for (const KindRow &row : rows)
        if (row.objectType >= 0 && row.objectType == objectType)
            return &row;
    // Reached for negative numbers and for slots that no row claims, such as the unused 30 and 31.
    return nullptr;
}

// Finds the row for a model's kind, be it a list kind or a part. For SQLTrigger the result is the
// Trigger row, never DDLTrigger, so code that must tell these two apart needs rowOfList.
const KindRow *rowOfModel(const model::KindInfo &kind)
{
    // Kinds are matched by address, not by content, so the argument has to be the very object that
    // the row's model function returns; a copy of a KindInfo would match no row.
    for (const KindRow &row : rows)
        if (&row.model() == &kind)
            return &row;
    // A kind without a row is reported as null, not raised as an error, so the caller decides what
    // that means.
    return nullptr;
}

} // namespace tamzo::diff
