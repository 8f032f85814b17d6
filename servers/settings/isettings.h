#pragma once
// Interfaces of the comparison settings: the base library's I<Kind>Settings
// and the server's ISQL<Kind>Settings, the master ICompareSettings and
// ISQLCompareSettings.
//
// A settings object holds one 16-bit automation Boolean per property of an
// object kind: True (-1, or any non-zero value) when the property takes
// part in a structure comparison. For every flag Name an interface has the
// pair GetName()/SetName(Value); a setter stores the value as given (a put
// of 1 reads back 1), only Initialise and MergeSettings write -1 and 0.
// The pairs are generated from the tables in settingstables.h, in table
// order; the three operations stand where the table puts OPS (for the
// kinds below IBaseObjectSettings: in IBaseObjectSettings, between
// SystemObject and Principal).
//
// The operations:
//   Initialise()             every flag to its default (inherited ones too);
//                            raises on failure (the master: ComError when a
//                            settings class cannot be created)
//   GetColumnBoolValue(ID)   the flag whose identifier (the property name
//                            in lower case) equals ID lower-cased; blanks
//                            are kept; 0 when no flag has that identifier
//   MergeSettings(A, B, Events)
//                            each flag := -1 when it is non-zero in both A
//                            and B, else 0 (B is read only where A's flag
//                            is non-zero). Answers true on success; on a
//                            failure it sends "Error in <class>.MergeSettings:
//                            <message>" to Events (code 0) and answers false,
//                            keeping what was merged before the failure.
//
// Threading: apartment model; an object is used on the thread that made it.

#include "settingstables.h"

#include "catalogue/catalogue.h"
#include "com/unknown.h"

#include <QString>

namespace tamzo {

struct IEvents;

#define TAMZO_SETTINGS_PAIR(Name, Default)                                                         \
    virtual com::WordBool Get##Name() = 0;                                                         \
    virtual void Set##Name(com::WordBool Value) = 0;

#define TAMZO_SETTINGS_OPERATIONS(ArgInterface)                                                    \
    virtual void Initialise() = 0;                                                                 \
    virtual com::WordBool GetColumnBoolValue(const QString &ID) = 0;                               \
    virtual bool MergeSettings(ArgInterface *SettingsA, ArgInterface *SettingsB, IEvents *Events) = 0;

// An interface that adds the pairs of a table to its parent.
#define TAMZO_SETTINGS_INTERFACE(Name, Parent, Table)                                              \
    struct Name : Parent                                                                           \
    {                                                                                              \
        TAMZO_DECLARE_INTERFACE(Name, Parent)                                                      \
        Table(TAMZO_SETTINGS_PAIR, )                                                               \
    protected:                                                                                     \
        ~Name() = default;                                                                         \
    };

// An interface rooted at IDispatch that carries the three operations itself.
#define TAMZO_SETTINGS_ROOT_INTERFACE(Name, Table)                                                 \
    struct Name : com::IDispatch                                                                   \
    {                                                                                              \
        TAMZO_DECLARE_INTERFACE(Name, com::IDispatch)                                              \
        Table(TAMZO_SETTINGS_PAIR, TAMZO_SETTINGS_OPERATIONS(Name))                                \
    protected:                                                                                     \
        ~Name() = default;                                                                         \
    };

// An interface that adds no member.
#define TAMZO_SETTINGS_EMPTY_INTERFACE(Name, Parent)                                               \
    struct Name : Parent                                                                           \
    {                                                                                              \
        TAMZO_DECLARE_INTERFACE(Name, Parent)                                                      \
    protected:                                                                                     \
        ~Name() = default;                                                                         \
    };

// ---- Base interfaces --------------------------------------------------------------

struct IBaseObjectSettings : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(IBaseObjectSettings, com::IDispatch)
    TAMZO_FLAGS_BaseObject(TAMZO_SETTINGS_PAIR, TAMZO_SETTINGS_OPERATIONS(IBaseObjectSettings))

protected:
    ~IBaseObjectSettings() = default;
};

TAMZO_SETTINGS_INTERFACE(IBaseDefinitionSettings, IBaseObjectSettings, TAMZO_FLAGS_BaseDefinition)
TAMZO_SETTINGS_INTERFACE(IGeneralDefinitionSettings, IBaseDefinitionSettings, TAMZO_FLAGS_GeneralDefinition)

// ---- Kinds rooted at IDispatch ----------------------------------------------------------

TAMZO_SETTINGS_ROOT_INTERFACE(IColumnSettings, TAMZO_FLAGS_Column)
TAMZO_SETTINGS_ROOT_INTERFACE(IConstraintColSettings, TAMZO_FLAGS_ConstraintCol)
TAMZO_SETTINGS_ROOT_INTERFACE(IConstraintSettings, TAMZO_FLAGS_Constraint)
TAMZO_SETTINGS_ROOT_INTERFACE(IIndexSettings, TAMZO_FLAGS_Index)
TAMZO_SETTINGS_ROOT_INTERFACE(IForeignKeySettings, TAMZO_FLAGS_ForeignKey)
TAMZO_SETTINGS_ROOT_INTERFACE(IPermissionSettings, TAMZO_FLAGS_Permission)
TAMZO_SETTINGS_ROOT_INTERFACE(IExtendedPropertySettings, TAMZO_FLAGS_ExtendedProperty)
TAMZO_SETTINGS_ROOT_INTERFACE(IFullTextColumnSettings, TAMZO_FLAGS_FullTextColumn)
TAMZO_SETTINGS_ROOT_INTERFACE(IFullTextIndexSettings, TAMZO_FLAGS_FullTextIndex)
TAMZO_SETTINGS_ROOT_INTERFACE(IAssemblyFileSettings, TAMZO_FLAGS_AssemblyFile)
TAMZO_SETTINGS_ROOT_INTERFACE(IContractMessageSettings, TAMZO_FLAGS_ContractMessage)
TAMZO_SETTINGS_ROOT_INTERFACE(ISQLStopwordSettings, TAMZO_FLAGS_SQLStopword)
TAMZO_SETTINGS_ROOT_INTERFACE(ISQLTablePartitionSettings, TAMZO_FLAGS_SQLTablePartition)

// ---- Kinds below the base interfaces ------------------------------------------------------

TAMZO_SETTINGS_INTERFACE(ICatalogSettings, IBaseObjectSettings, TAMZO_FLAGS_Catalog)
TAMZO_SETTINGS_INTERFACE(IDiagramSettings, IBaseObjectSettings, TAMZO_FLAGS_Diagram)
TAMZO_SETTINGS_INTERFACE(ITableSettings, IBaseObjectSettings, TAMZO_FLAGS_Table)
TAMZO_SETTINGS_INTERFACE(ILoginSettings, IBaseObjectSettings, TAMZO_FLAGS_Login)

TAMZO_SETTINGS_INTERFACE(IEventNotificationSettings, IBaseDefinitionSettings, TAMZO_FLAGS_EventNotification)
TAMZO_SETTINGS_INTERFACE(IPartitionFunctionSettings, IBaseDefinitionSettings, TAMZO_FLAGS_PartitionFunction)
TAMZO_SETTINGS_INTERFACE(IPartitionSchemeSettings, IBaseDefinitionSettings, TAMZO_FLAGS_PartitionScheme)
TAMZO_SETTINGS_INTERFACE(ISQLStoplistSettings, IBaseDefinitionSettings, TAMZO_FLAGS_SQLStoplist)
TAMZO_SETTINGS_INTERFACE(ISQLPlanGuideSettings, IBaseDefinitionSettings, TAMZO_FLAGS_SQLPlanGuide)
TAMZO_SETTINGS_INTERFACE(ISQLBrokerPrioritySettings, IBaseDefinitionSettings, TAMZO_FLAGS_SQLBrokerPriority)

TAMZO_SETTINGS_INTERFACE(IUDTSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_UDT)
TAMZO_SETTINGS_INTERFACE(IUserSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_User)
TAMZO_SETTINGS_INTERFACE(IRoleSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_Role)
TAMZO_SETTINGS_EMPTY_INTERFACE(IDefaultSettings, IGeneralDefinitionSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(IRuleSettings, IGeneralDefinitionSettings)
TAMZO_SETTINGS_INTERFACE(IViewSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_View)
TAMZO_SETTINGS_EMPTY_INTERFACE(IStoredProcedureSettings, IGeneralDefinitionSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(IUserFunctionSettings, IGeneralDefinitionSettings)
TAMZO_SETTINGS_INTERFACE(ITriggerSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_Trigger)
TAMZO_SETTINGS_INTERFACE(ISynonymSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_Synonym)
TAMZO_SETTINGS_INTERFACE(IAssemblySettings, IGeneralDefinitionSettings, TAMZO_FLAGS_Assembly)
TAMZO_SETTINGS_INTERFACE(IXMLSchemaCollectionSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_XMLSchemaCollection)
TAMZO_SETTINGS_INTERFACE(IMessageTypeSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_MessageType)
TAMZO_SETTINGS_INTERFACE(IContractSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_Contract)
TAMZO_SETTINGS_INTERFACE(IQueueSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_Queue)
TAMZO_SETTINGS_INTERFACE(IServiceSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_Service)
TAMZO_SETTINGS_INTERFACE(IRouteSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_Route)
TAMZO_SETTINGS_INTERFACE(IRemoteServiceBindingSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_RemoteServiceBinding)
TAMZO_SETTINGS_EMPTY_INTERFACE(IDBSchemaSettings, IGeneralDefinitionSettings)
TAMZO_SETTINGS_INTERFACE(ICertificateSettings, IGeneralDefinitionSettings, TAMZO_FLAGS_Certificate)
TAMZO_SETTINGS_INTERFACE(IAsymmetricKeySettings, IGeneralDefinitionSettings, TAMZO_FLAGS_AsymmetricKey)
TAMZO_SETTINGS_INTERFACE(ISymmetricKeySettings, IGeneralDefinitionSettings, TAMZO_FLAGS_SymmetricKey)

// ---- The SQL Server interfaces of the 40 paired kinds ---------------------------------------

TAMZO_SETTINGS_INTERFACE(ISQLColumnSettings, IColumnSettings, TAMZO_FLAGS_SQLColumn)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLConstraintColSettings, IConstraintColSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLConstraintSettings, IConstraintSettings)
TAMZO_SETTINGS_INTERFACE(ISQLIndexSettings, IIndexSettings, TAMZO_FLAGS_SQLIndex)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLForeignKeySettings, IForeignKeySettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLPermissionSettings, IPermissionSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLExtendedPropertySettings, IExtendedPropertySettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLCatalogSettings, ICatalogSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLDiagramSettings, IDiagramSettings)
TAMZO_SETTINGS_INTERFACE(ISQLTableSettings, ITableSettings, TAMZO_FLAGS_SQLTable)
TAMZO_SETTINGS_INTERFACE(ISQLUDTSettings, IUDTSettings, TAMZO_FLAGS_SQLUDT)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLUserSettings, IUserSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLRoleSettings, IRoleSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLDefaultSettings, IDefaultSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLRuleSettings, IRuleSettings)
TAMZO_SETTINGS_INTERFACE(ISQLViewSettings, IViewSettings, TAMZO_FLAGS_SQLView)
TAMZO_SETTINGS_INTERFACE(ISQLStoredProcedureSettings, IStoredProcedureSettings, TAMZO_FLAGS_SQLStoredProcedure)
TAMZO_SETTINGS_INTERFACE(ISQLUserFunctionSettings, IUserFunctionSettings, TAMZO_FLAGS_SQLUserFunction)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLTriggerSettings, ITriggerSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLFullTextColumnSettings, IFullTextColumnSettings)
TAMZO_SETTINGS_INTERFACE(ISQLFullTextIndexSettings, IFullTextIndexSettings, TAMZO_FLAGS_SQLFullTextIndex)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLLoginSettings, ILoginSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLSynonymSettings, ISynonymSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLAssemblySettings, IAssemblySettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLAssemblyFileSettings, IAssemblyFileSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLXMLSchemaCollectionSettings, IXMLSchemaCollectionSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLMessageTypeSettings, IMessageTypeSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLContractSettings, IContractSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLContractMessageSettings, IContractMessageSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLQueueSettings, IQueueSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLServiceSettings, IServiceSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLRouteSettings, IRouteSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLRemoteServiceBindingSettings, IRemoteServiceBindingSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLDBSchemaSettings, IDBSchemaSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLPartitionFunctionSettings, IPartitionFunctionSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLPartitionSchemeSettings, IPartitionSchemeSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLCertificateSettings, ICertificateSettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLAsymmetricKeySettings, IAsymmetricKeySettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLSymmetricKeySettings, ISymmetricKeySettings)
TAMZO_SETTINGS_EMPTY_INTERFACE(ISQLEventNotificationSettings, IEventNotificationSettings)

// ---- The master settings object -----------------------------------------------------------

#define TAMZO_SETTINGS_REFERENCE_PAIR(Kind)                                                        \
    virtual com::ComPtr<I##Kind##Settings> Get##Kind##Settings() = 0;                              \
    virtual void Set##Kind##Settings(I##Kind##Settings *Value) = 0;
#define TAMZO_SETTINGS_REFERENCE_Main(Kind) TAMZO_SETTINGS_REFERENCE_PAIR(Kind)
#define TAMZO_SETTINGS_REFERENCE_Last(Kind)
#define TAMZO_SETTINGS_REFERENCE_IN_MAIN(Kind, Place) TAMZO_SETTINGS_REFERENCE_##Place(Kind)

// One flag per object kind (True: objects of that kind are compared) and
// one settings object per kind. A getter of a settings object answers the
// held object (with a reference of the caller's) or null; a setter holds
// the given object (or null) in place of the old one.
struct ICompareSettings : com::IDispatch
{
    TAMZO_DECLARE_INTERFACE(ICompareSettings, com::IDispatch)

    virtual void Initialise() = 0;
    virtual com::WordBool GetColumnBoolValue(const QString &ID) = 0;
    TAMZO_FLAGS_Compare(TAMZO_SETTINGS_PAIR,
                        virtual bool MergeSettings(ICompareSettings *SettingsA, ICompareSettings *SettingsB,
                                                   IEvents *Events) = 0;)
    TAMZO_COMPARE_KINDS(TAMZO_SETTINGS_REFERENCE_IN_MAIN)
    TAMZO_SETTINGS_REFERENCE_PAIR(ExtendedProperty)

protected:
    ~ICompareSettings() = default;
};

#define TAMZO_SETTINGS_SQL_REFERENCE_GETTER(Kind) virtual com::ComPtr<ISQL##Kind##Settings> Get##Kind##Settings() = 0;

struct ISQLCompareSettings : ICompareSettings
{
    TAMZO_DECLARE_INTERFACE(ISQLCompareSettings, ICompareSettings)

    TAMZO_FLAGS_SQLCompare(TAMZO_SETTINGS_PAIR, )
    TAMZO_SQLCOMPARE_KINDS(TAMZO_SETTINGS_SQL_REFERENCE_GETTER)

protected:
    ~ISQLCompareSettings() = default;
};

} // namespace tamzo
