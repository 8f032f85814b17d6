/*
 * Writes True or False to the flags of a converter's comparison settings, first on the master
 * settings object and then on the settings objects of the single kinds. The flag lists are macros;
 * expanding them with the row macros gives arrays of named operations, and setCompareRules picks
 * the arrays by the table and the newer-kinds choice in RuleForms. A RuleContext goes to each
 * operation and turns a Rule into a value from constants, the schema or the class's switches. The
 * first std::exception ends the work with a report and the answer False; flags written before it
 * are not put back.
 */
#include "comparerules.h"

#include "com/errors.h"

#include <iterator>
#include <span>

namespace tamzo::convert {

namespace {

// The value a flag is written with (see comparerules.h): True, False, a
// schema fact, P and V together (the master's Properties for SQL Server
// 2000 objects, P read only when V holds), or a switch of the class.
enum class Rule { On, Off, P, D, R, V, VP, Sql2008, TriggerOwners, OwnerPermissions };

// When an operation asks its settings object for the SQL Server
// interface: before its first flag, or before the first flag written
// through that interface.
enum class AskFor { First, Late };

// Raises E_Pointer with the given text as the subject of the message, so "Schema" gives "Schema
// not assigned". It does not return, which lets a caller test a pointer, call this, and use the
// pointer on the next line without an else branch.
[[noreturn]] void raiseNotAssigned(const char *what)
{
    throw com::ComError(com::E_Pointer, QLatin1String(what) + QStringLiteral(" not assigned"));
}

// Passes a settings object through, or raises when the master answered none. The row macros wrap
// their Get...Settings() calls in it, so the flag writes that follow need no null test of their
// own.
template <class T>
com::ComPtr<T> assigned(com::ComPtr<T> settings)
{
    if (!settings)
        raiseNotAssigned("Settings object");
    return settings;
}

// Asks an object for another of its interfaces and turns a missing one into an error. The object
// must not be null: the callers here pass either master(), which raises first when unset, or a
// pointer that has gone through assigned().
template <class I, class T>
com::ComPtr<I> asInterface(T *object)
{
    com::ComPtr<I> answered = com::queryAs<I>(object);
    // An empty answer becomes E_NoInterface with the standard status text, so the report names the
    // cause. Without this test the flag writes would go through a null pointer.
    if (!answered)
        throw com::ComError(com::E_NoInterface, com::statusText(com::E_NoInterface));
    return answered;
}

// What the writes read: the converter's master settings and schema, and
// the class's switches.
class RuleContext
{
public:
    // Copies nothing: both arguments are kept as references and must outlive the context.
    // setCompareRules meets this by making the context a local that ends before its own parameters
    // do.
    RuleContext(const ConverterReferences &references, const RuleForms &forms)
        : m_references(references), m_forms(forms)
    {
    }

    // Lends the master settings object without passing on ownership; the references structure goes
    // on holding it. The null test runs on every call, so an operation started without a master
    // fails with "Comparison settings not assigned" instead of crashing.
    ICompareSettings *master() const
    {
        if (!m_references.FCompareSettings)
            raiseNotAssigned("Comparison settings");
        return m_references.FCompareSettings.get();
    }
    // Two different failures can come from here: E_Pointer when there is no master at all, and
    // E_NoInterface when the master exists but does not offer ISQLCompareSettings. The answer is a
    // ComPtr, so callers must keep it in a variable while they write through it.
    com::ComPtr<ISQLCompareSettings> sqlMaster() const { return asInterface<ISQLCompareSettings>(master()); }

    // The value of a flag, its schema fact read now.
    com::WordBool value(Rule rule) const { return holds(rule) ? com::WordTrue : com::WordFalse; }

    void report(const QString &Msg) const { m_references.report(Msg); }

private:
    // Reached only for the rules that depend on a schema fact. A missing schema therefore goes
    // unnoticed while On, Off and the class's switches are written, and raises at the first flag
    // that needs it, perhaps in the middle of an operation.
    ISchema *schema() const
    {
        if (!m_references.FSchema)
            raiseNotAssigned("Schema");
        return m_references.FSchema.get();
    }

    // Decides a rule afresh on each call and caches nothing, so two flags with the same rule ask
    // the schema twice. Constants and switches are answered without touching the schema.
    bool holds(Rule rule) const
    {
        switch (rule) {
        case Rule::On:
            return true;
        case Rule::Off:
            return false;
        // The schema tells what is unavailable while the flags say what to compare, hence the
        // negation here and in the next two cases: PropertiesUnavailable() true gives False for
        // the flag, and false gives True.
        case Rule::P:
            return !schema()->PropertiesUnavailable();
        case Rule::D:
            return !schema()->DiagramsUnavailable();
        case Rule::R:
            return !schema()->PermissionsUnavailable();
        // Holds for a server version other than 0. With version 0 the SortDir flag of constraint
        // columns is written False; with any other number it is written True.
        case Rule::V:
            return schema()->ServerVersion() != 0;
        // The order of the two tests matters: with version 0 the && stops at once and
        // PropertiesUnavailable() is not called. With another version the result is the same as
        // that of P.
        case Rule::VP:
            return schema()->ServerVersion() != 0 && !schema()->PropertiesUnavailable();
        // This case and the two after it come from RuleForms rather than the schema, so they are
        // fixed for the whole run and cannot raise.
        case Rule::Sql2008:
            return m_forms.sql2008;
        case Rule::TriggerOwners:
            return m_forms.triggerOwners;
        case Rule::OwnerPermissions:
            return m_forms.ownerPermissions;
        }
        // Every enumerator has its own case above, so this is reached only by a value outside the
        // enum. A new Rule added without a case would end here and quietly write False.
        return false;
    }

    // Holds the master, the schema and the way to report; read through master(), schema() and
    // report(), the first two of which test for null before use.
    const ConverterReferences &m_references;
    const RuleForms &m_forms;
};

// One operation: the name its failure is reported under and what it
// writes (raising on failure); an operation without writes answers True
// at once.
struct RuleOperation
{
    // Made from the row's operation token by #Operation, so it is a string literal that lives as
    // long as the program. It is the text shown to the user after "Error in ", and renaming a row
    // changes that message.
    const char *name;
    // Null for an operation without writes, which runOperations tests before calling. The rows
    // fill it with lambdas that capture nothing, as only those convert to a plain function
    // pointer; whatever a row needs must reach it through the context.
    void (*write)(const RuleContext &);
};

} // namespace

// ---- The tables ---------------------------------------------------------------------------
//
// Each table is a list of rows that its user expands with its own row
// macros; F(Flag, Value) is one write, Value a Rule. Row forms:
//   Plain(Operation, Kind, (flags))  the flags of the settings object
//       Get<Kind>Settings() of the master;
//   Sql(Operation, Kind, SqlInterface, Ask, (flags), (flags))  the same,
//       the second group written through the object's SQL Server
//       interface, asked for as Ask says.

// The first flags of the kinds on the base object settings.
#define TAMZO_RULES_OBJECT(F, PrincipalValue)                                                      \
    F(ID, On) F(Name, On) F(Owner, On) F(ObjectType, On) F(SystemObject, On) F(Principal, PrincipalValue)
// ... of a definition kind, its properties by P.
#define TAMZO_RULES_DEFINED(F) TAMZO_RULES_OBJECT(F, On) F(Definition, On) F(Properties, P)
// ... of a definition kind that has permissions, by R.
#define TAMZO_RULES_GRANTED(F) TAMZO_RULES_DEFINED(F) F(Permissions, R)

// The master's kind flags of SQL Server 2000, and of the kinds SQL Server
// 2005 brought.
#define TAMZO_RULES_MASTER_2000_KINDS(F)                                                           \
    F(Catalogs, On) F(Tables, On) F(Views, On) F(Procedures, On) F(Functions, On) F(Triggers, On)  \
    F(Defaults, On) F(Rules, On) F(UDTs, On) F(Users, On) F(Roles, On)
// Value is handed in by the user of the list: the SQL Server 2005 master passes On and the 2000
// master passes Off. The 2000 master thus gets an explicit False for these kinds, so values left
// from an earlier use of the same settings object do not survive. With Off, F(Queues, Value)
// becomes SetQueues(False).
#define TAMZO_RULES_MASTER_2005_KINDS(F, Value)                                                    \
    F(Synonyms, Value) F(DDLTriggers, Value) F(Assemblies, Value) F(XMLSchemaCollections, Value)  \
    F(MessageTypes, Value) F(Contracts, Value) F(Queues, Value) F(Services, Value)                \
    F(Routes, Value) F(RemoteServiceBindings, Value) F(Schemas, Value)                            \
    F(PartitionFunctions, Value) F(PartitionSchemes, Value) F(Certificates, Value)                \
    F(AsymmetricKeys, Value) F(SymmetricKeys, Value) F(EventNotifications, Value)

// The rows both tables share.
#define TAMZO_RULES_CONSTRAINT_COLUMNS(Plain, F)                                                   \
    Plain(SetConstraintColSettings, ConstraintCol, (F(ColName, On) F(ColPos, On) F(SortDir, V)))
// Each flag is On, so this operation reads no schema fact and writes the same values for both
// versions. A change made here reaches both tables; a flag that should differ by version needs the
// row split into one for each table.
#define TAMZO_RULES_FOREIGN_KEYS(Plain, F)                                                         \
    Plain(SetForeignKeySettings, ForeignKey,                                                       \
          (F(ID, On) F(KeyName, On) F(FKTable, On) F(Columns, On) F(RefTableID, On) F(RefTable, On) \
               F(References, On) F(Index, On) F(UpdateAction, On) F(DeleteAction, On)             \
                   F(NotTrusted, On) F(NotReplicated, On) F(Disabled, On) F(ForceTrusted, On)))
// Action is written False while ActionName is written True. The three flags under OwnerPermissions
// follow the class's switch alone: with it set, DatabasePermission, OwnerClass and IncludeOwner
// are True in both tables, otherwise False.
#define TAMZO_RULES_PERMISSIONS(Plain, F)                                                          \
    Plain(SetPermissionSettings, Permission,                                                       \
          (F(User, On) F(Action, Off) F(ProtectType, On) F(Column, On)                             \
               F(DatabasePermission, OwnerPermissions) F(ActionName, On) F(OwnerClass, OwnerPermissions) \
                   F(IncludeOwner, OwnerPermissions)))
// These flags do not depend on P. Whether properties are available is expressed by the Properties
// flags of the master and of the owning kinds, so this operation writes True to its own flags even
// when the schema has no properties to offer.
#define TAMZO_RULES_EXTENDED_PROPERTIES(Plain, F)                                                  \
    Plain(SetExtendedPropertySettings, ExtendedProperty,                                           \
          (F(Parent, On) F(ParentType, On) F(ParentOwner, On) F(OwnerName, On) F(OwnerType, On)    \
               F(TypeDesc, On) F(PropName, On) F(PropValue, On)))
// Stands between the roles and the full-text indexes in both tables. The place matters for reports
// only: operations run in row order, and the first one to fail is the one named.
#define TAMZO_RULES_FULLTEXT_COLUMNS(Plain, F)                                                     \
    Plain(SetFullTextColumnSettings, FullTextColumn, (F(ColName, On) F(TypeCol, On) F(Language, On)))

// SQL Server 2005 and 2008 objects, the kinds up to the logins.
#define TAMZO_RULES_2005_KINDS_OF_2000(Sql, Plain, F)                                              \
    Sql(SetColumnSettings, Column, ISQLColumnSettings, First,                                      \
        (F(ColName, On) F(Pos, On) F(UDTType, On) F(DataType, On) F(BaseType, On) F(Size, On)      \
             F(Collation, On) F(Identity, On) F(IdentitySettings, On) F(Nullable, On)              \
                 F(DefaultID, On) F(DefaultName, On) F(DefaultOwner, On) F(DefaultValue, On)       \
                     F(RuleID, On) F(RuleName, On) F(RuleOwner, On) F(NotForReplication, On)       \
                         F(Computed, On) F(ComputedValue, On) F(GUIDCol, On) F(AnsiPadded, On)     \
                             F(CollectionID, On) F(CollectionName, On) F(CollectionOwner, On)      \
                                 F(Persisted, On)),                                                \
        (F(IsSparse, Sql2008) F(IsFilestream, Sql2008) F(IsColumnSet, Sql2008)))                  \
    TAMZO_RULES_CONSTRAINT_COLUMNS(Plain, F)                                                       \
    Plain(SetConstraintSettings, Constraint,                                                       \
          (F(ConstraintName, On) F(ConstraintType, On) F(IsClustered, On) F(CheckClause, On)       \
               F(FillFactor, On) F(NotTrusted, On) F(NotReplicated, On) F(Disabled, On)            \
                   F(ConstraintGroup, On) F(Columns, On) F(ForceTrusted, On) F(NoRecompute, On)    \
                       F(AllowRowLocks, On) F(AllowPageLocks, On) F(PadIndex, On) F(PartitionCol, On))) \
    Sql(SetIndexSettings, Index, ISQLIndexSettings, First,                                         \
        (F(IndexName, On) F(IndexType, On) F(IsUnique, On) F(IsClustered, On) F(FillFactor, On)    \
             F(PadIndex, On) F(NoRecompute, On) F(IgnoreDupKey, On) F(Statistic, On)               \
                 F(IndexGroup, On) F(Columns, On) F(AllowRowLocks, On) F(AllowPageLocks, On)       \
                     F(Disabled, On) F(Included, On) F(PartitionCol, On)),                         \
        (F(FilterDefinition, Sql2008) F(SpatialIndexType, Sql2008) F(BoxXMin, Sql2008)             \
             F(BoxYMin, Sql2008) F(BoxXMax, Sql2008) F(BoxYMax, Sql2008) F(Lvl1Grid, Sql2008)      \
                 F(Lvl2Grid, Sql2008) F(Lvl3Grid, Sql2008) F(Lvl4Grid, Sql2008)                    \
                     F(CellsPerObject, Sql2008)))                                                  \
    TAMZO_RULES_FOREIGN_KEYS(Plain, F)                                                             \
    TAMZO_RULES_PERMISSIONS(Plain, F)                                                              \
    TAMZO_RULES_EXTENDED_PROPERTIES(Plain, F)                                                      \
    Plain(SetCatalogSettings, Catalog,                                                             \
          (TAMZO_RULES_OBJECT(F, On) F(Path, On) F(Default, On) F(AccentSensitive, On)             \
               F(FileGroup, On) F(Permissions, R)))                                                \
    Plain(SetDiagramSettings, Diagram,                                                             \
          (TAMZO_RULES_OBJECT(F, On) F(Version, On) F(SchemaGUID, On) F(DSRefBytes, On)            \
               F(DSRefData, On) F(DSRefDataStream, On) F(SchemaBytes, On) F(SchemaData, On)        \
                   F(SchemaDataStream, On)))                                                       \
    Sql(SetTableSettings, Table, ISQLTableSettings, First,                                         \
        (TAMZO_RULES_OBJECT(F, On) F(FileGroup, On) F(TextFileGroup, On) F(FullTextIndex, On)      \
             F(Columns, On) F(Indexes, On) F(Constraints, On) F(ForeignKeys, On) F(Properties, P)  \
                 F(Permissions, R) F(Triggers, On) F(PartitionCol, On)),                           \
        (F(Filestream, Sql2008) F(Partitions, Sql2008) F(TrackChanges, Sql2008)                    \
             F(TrackColumnChanges, Sql2008) F(LockEscalation, Sql2008)))                           \
    Sql(SetViewSettings, View, ISQLViewSettings, First,                                            \
        (TAMZO_RULES_GRANTED(F) F(Indexes, On) F(Triggers, On)), (F(FullTextIndex, Sql2008)))      \
    Sql(SetProcedureSettings, StoredProcedure, ISQLStoredProcedureSettings, First,                 \
        (TAMZO_RULES_GRANTED(F)), (F(NumberedProcedures, Sql2008)))                                \
    Sql(SetFunctionSettings, UserFunction, ISQLUserFunctionSettings, First, (TAMZO_RULES_GRANTED(F)), \
        (F(NullOnNullInput, Sql2008)))                                                             \
    Plain(SetTriggerSettings, Trigger,                                                             \
          (TAMZO_RULES_GRANTED(F) F(OwnerOwner, TriggerOwners) F(OwnerName, TriggerOwners)         \
               F(Enabled, TriggerOwners)))                                                         \
    Plain(SetDefaultSettings, Default, (TAMZO_RULES_DEFINED(F)))                                   \
    Plain(SetRuleSettings, Rule, (TAMZO_RULES_DEFINED(F)))                                         \
    Sql(SetUDTSettings, UDT, ISQLUDTSettings, First,                                               \
        (TAMZO_RULES_GRANTED(F) F(BaseType, On) F(Size, On) F(Nullable, On) F(DefaultName, On)     \
             F(DefaultOwner, On) F(RuleName, On) F(RuleOwner, On) F(UDTType, On) F(Assembly, On)   \
                 F(AssemblyClass, On)),                                                            \
        (F(Table, Sql2008)))                                                                       \
    Plain(SetUserSettings, User,                                                                   \
          (TAMZO_RULES_OBJECT(F, On) F(Definition, Off) F(Properties, P) F(Permissions, R)         \
               F(Login, On) F(HasDBAccess, On) F(UserType, On) F(Certificate, On)                  \
                   F(AsymmetricKey, On) F(DefaultSchema, On)))                                     \
    Plain(SetRoleSettings, Role,                                                                   \
          (TAMZO_RULES_GRANTED(F) F(AppRole, On) F(Users, On) F(DefaultSchema, On) F(Password, On))) \
    TAMZO_RULES_FULLTEXT_COLUMNS(Plain, F)                                                         \
    Sql(SetFullTextIndexSettings, FullTextIndex, ISQLFullTextIndexSettings, First,                 \
        (F(Catalog, On) F(UniqueIndex, On) F(Active, On) F(TrackChanges, On) F(FullTextColumns, On)), \
        (F(Stoplist, Sql2008)))                                                                    \
    Plain(SetLoginSettings, Login,                                                                 \
          (TAMZO_RULES_OBJECT(F, On) F(LoginType, On) F(Language, On) F(Certificate, On)           \
               F(AsymmetricKey, On) F(Disabled, On) F(Credential, On) F(CredentialIdentity, On)    \
                   F(CredentialID, On) F(PolicyChecked, On) F(ExpirationChecked, On) F(Password, On)))

// The kinds SQL Server 2005 brought: written for SQL Server 2005 and 2008
// objects; for SQL Server 2000 objects each operation answers True and
// touches nothing (the master does not compare these kinds).
#define TAMZO_RULES_KINDS_OF_2005(Plain, F)                                                        \
    Plain(SetSynonymSettings, Synonym, (TAMZO_RULES_GRANTED(F) F(Reference, On) F(ReferenceID, On))) \
    Plain(SetAssemblySettings, Assembly,                                                           \
          (TAMZO_RULES_GRANTED(F) F(Access, On) F(Visible, On) F(Files, On)))                      \
    Plain(SetAssemblyFileSettings, AssemblyFile,                                                   \
          (F(ID, On) F(Name, On) F(ContentStream, On) F(Content, On)))                             \
    Plain(SetXMLSchemaCollectionSettings, XMLSchemaCollection, (TAMZO_RULES_GRANTED(F) F(Content, On))) \
    Plain(SetMessageTypeSettings, MessageType,                                                     \
          (TAMZO_RULES_GRANTED(F) F(CollectionName, On) F(CollectionOwner, On) F(Validation, On))) \
    Plain(SetContractSettings, Contract, (TAMZO_RULES_GRANTED(F) F(Messages, On)))                 \
    Plain(SetContractMessageSettings, ContractMessage, (F(Name, On) F(SentBy, On)))                \
    Plain(SetQueueSettings, Queue,                                                                 \
          (TAMZO_RULES_GRANTED(F) F(MaxReaders, On) F(ActivationProcedure, On) F(ExecuteAs, On)    \
               F(ActivationEnabled, On) F(ReceiveEnabled, On) F(EnqueueEnabled, On)                \
                   F(RetentionEnabled, On) F(FileGroup, On)))                                      \
    Plain(SetServiceSettings, Service,                                                             \
          (TAMZO_RULES_GRANTED(F) F(QueueName, On) F(QueueOwner, On) F(Contracts, On)))            \
    Plain(SetRouteSettings, Route,                                                                 \
          (TAMZO_RULES_GRANTED(F) F(ServiceName, On) F(BrokerInstance, On) F(Lifetime, On)         \
               F(Address, On) F(MirrorAddress, On)))                                               \
    Plain(SetRemoteServiceBindingSettings, RemoteServiceBinding,                                   \
          (TAMZO_RULES_GRANTED(F) F(ServiceName, On) F(RemoteUser, On) F(Anonymous, On)))          \
    Plain(SetDBSchemaSettings, DBSchema, (TAMZO_RULES_GRANTED(F)))                                 \
    Plain(SetPartitionFunctionSettings, PartitionFunction, (TAMZO_RULES_DEFINED(F) F(RightBoundary, On))) \
    Plain(SetPartitionSchemeSettings, PartitionScheme, (TAMZO_RULES_DEFINED(F) F(FunctionName, On))) \
    Plain(SetCertificateSettings, Certificate,                                                     \
          (TAMZO_RULES_GRANTED(F) F(EncryptionType, On) F(Active, On) F(Issuer, On)                \
               F(SerialNumber, On) F(Subject, On) F(StartDate, On) F(ExpiryDate, On)               \
                   F(ThumbprintStream, On) F(Thumbprint, On)))                                     \
    Plain(SetAsymmetricKeySettings, AsymmetricKey,                                                 \
          (TAMZO_RULES_GRANTED(F) F(EncryptionType, On) F(ThumbprintStream, On) F(Thumbprint, On)  \
               F(AlgorithmType, On) F(KeyLength, On)))                                             \
    Plain(SetSymmetricKeySettings, SymmetricKey,                                                   \
          (TAMZO_RULES_GRANTED(F) F(AlgorithmType, On) F(KeyLength, On) F(KeyGUID, On)             \
               F(Created, On)))                                                                    \
    Plain(SetEventNotificationSettings, EventNotification,                                         \
          (TAMZO_RULES_DEFINED(F) F(DatabaseScope, On) F(QueueName, On) F(QueueOwner, On)          \
               F(ServiceName, On) F(BrokerInstance, On) F(CurrentDatabase, On) F(FanIn, On)        \
                   F(EventType, On)))

// SQL Server 2000 objects, the kinds up to the logins, each row's flags in
// their order of writing.
#define TAMZO_RULES_2000_KINDS_OF_2000(Sql, Plain, F)                                              \
    Sql(SetColumnSettings, Column, ISQLColumnSettings, First,                                      \
        (F(ColName, On) F(Pos, On) F(UDTType, On) F(DataType, On) F(BaseType, On) F(Size, On)      \
             F(Collation, On) F(Identity, On) F(IdentitySettings, On) F(Nullable, On)              \
                 F(DefaultID, On) F(DefaultName, On) F(DefaultOwner, On) F(DefaultValue, On)       \
                     F(RuleID, On) F(RuleName, On) F(RuleOwner, On) F(NotForReplication, On)       \
                         F(Computed, On) F(ComputedValue, On) F(GUIDCol, On) F(AnsiPadded, Off)),  \
        (F(IsSparse, Off) F(IsFilestream, Off) F(IsColumnSet, Off)))                               \
    TAMZO_RULES_CONSTRAINT_COLUMNS(Plain, F)                                                       \
    Plain(SetConstraintSettings, Constraint,                                                       \
          (F(ConstraintName, On) F(ConstraintType, On) F(IsClustered, On) F(CheckClause, On)       \
               F(FillFactor, On) F(NotTrusted, On) F(NotReplicated, On) F(Disabled, On)            \
                   F(ConstraintGroup, On) F(Columns, On) F(ForceTrusted, On) F(NoRecompute, Off)   \
                       F(AllowRowLocks, Off) F(AllowPageLocks, Off) F(PadIndex, Off)))             \
    Sql(SetIndexSettings, Index, ISQLIndexSettings, First,                                         \
        (F(IndexName, On) F(IndexType, On) F(IsUnique, On) F(IsClustered, On) F(FillFactor, On)    \
             F(PadIndex, On) F(NoRecompute, On) F(IgnoreDupKey, On) F(Statistic, On)               \
                 F(IndexGroup, On) F(Columns, On) F(AllowRowLocks, Off) F(AllowPageLocks, Off)     \
                     F(Disabled, Off) F(Included, Off)),                                           \
        (F(FilterDefinition, Off) F(SpatialIndexType, Off) F(BoxXMin, Off) F(BoxYMin, Off)         \
             F(BoxXMax, Off) F(BoxYMax, Off) F(Lvl1Grid, Off) F(Lvl2Grid, Off) F(Lvl3Grid, Off)    \
                 F(Lvl4Grid, Off) F(CellsPerObject, Off)))                                         \
    TAMZO_RULES_FOREIGN_KEYS(Plain, F)                                                             \
    TAMZO_RULES_PERMISSIONS(Plain, F)                                                              \
    TAMZO_RULES_EXTENDED_PROPERTIES(Plain, F)                                                      \
    Plain(SetCatalogSettings, Catalog,                                                             \
          (TAMZO_RULES_OBJECT(F, Off) F(Path, Off) F(Default, Off) F(AccentSensitive, Off)         \
               F(FileGroup, Off) F(Permissions, Off)))                                             \
    Plain(SetDiagramSettings, Diagram,                                                             \
          (TAMZO_RULES_OBJECT(F, Off) F(Version, On) F(SchemaGUID, On) F(DSRefBytes, On)           \
               F(DSRefData, On) F(DSRefDataStream, On) F(SchemaBytes, On) F(SchemaData, On)        \
                   F(SchemaDataStream, On)))                                                       \
    Sql(SetTableSettings, Table, ISQLTableSettings, First,                                         \
        (TAMZO_RULES_OBJECT(F, Off) F(FileGroup, On) F(TextFileGroup, On) F(FullTextIndex, On)     \
             F(Columns, On) F(Indexes, On) F(Constraints, On) F(ForeignKeys, On) F(Properties, P)  \
                 F(Permissions, R) F(Triggers, On) F(PartitionCol, Off)),                          \
        (F(Filestream, Off) F(Partitions, Off) F(TrackChanges, Off) F(TrackColumnChanges, Off)     \
             F(LockEscalation, Off)))                                                              \
    Sql(SetViewSettings, View, ISQLViewSettings, Late,                                             \
        (TAMZO_RULES_OBJECT(F, Off) F(Definition, On) F(Properties, P) F(Permissions, R)           \
             F(Indexes, On) F(Triggers, On)),                                                      \
        (F(FullTextIndex, Off)))                                                                   \
    Sql(SetProcedureSettings, StoredProcedure, ISQLStoredProcedureSettings, Late,                  \
        (TAMZO_RULES_OBJECT(F, Off) F(Definition, On) F(Properties, P) F(Permissions, R)),         \
        (F(NumberedProcedures, Off)))                                                              \
    Sql(SetFunctionSettings, UserFunction, ISQLUserFunctionSettings, Late,                         \
        (TAMZO_RULES_OBJECT(F, Off) F(Definition, On) F(Properties, P) F(Permissions, R)),         \
        (F(NullOnNullInput, Off)))                                                                 \
    Plain(SetTriggerSettings, Trigger,                                                             \
          (TAMZO_RULES_OBJECT(F, Off) F(Definition, On) F(Properties, P) F(Permissions, R)         \
               F(OwnerOwner, Off) F(OwnerName, Off) F(Enabled, Off)))                              \
    Plain(SetDefaultSettings, Default, (TAMZO_RULES_OBJECT(F, Off) F(Definition, On) F(Properties, P))) \
    Plain(SetRuleSettings, Rule, (TAMZO_RULES_OBJECT(F, Off) F(Definition, On) F(Properties, P)))  \
    Sql(SetUDTSettings, UDT, ISQLUDTSettings, First,                                               \
        (TAMZO_RULES_OBJECT(F, Off) F(Definition, On) F(Properties, P) F(Permissions, Off)         \
             F(BaseType, On) F(Size, On) F(Nullable, On) F(DefaultName, On) F(DefaultOwner, On)    \
                 F(RuleName, On) F(RuleOwner, On) F(UDTType, Off) F(Assembly, Off)                 \
                     F(AssemblyClass, Off)),                                                       \
        (F(Table, Off)))                                                                           \
    Plain(SetUserSettings, User,                                                                   \
          (TAMZO_RULES_OBJECT(F, Off) F(Definition, Off) F(Properties, P) F(Permissions, Off)      \
               F(Login, On) F(HasDBAccess, Off) F(UserType, Off) F(Certificate, Off)               \
                   F(AsymmetricKey, Off) F(DefaultSchema, Off)))                                   \
    Plain(SetRoleSettings, Role,                                                                   \
          (TAMZO_RULES_OBJECT(F, Off) F(Definition, On) F(Properties, P) F(Permissions, Off)       \
               F(AppRole, On) F(Users, On) F(DefaultSchema, Off) F(Password, Off)))                \
    TAMZO_RULES_FULLTEXT_COLUMNS(Plain, F)                                                         \
    Sql(SetFullTextIndexSettings, FullTextIndex, ISQLFullTextIndexSettings, Late,                  \
        (F(Catalog, On) F(UniqueIndex, On) F(Active, On) F(TrackChanges, Off) F(FullTextColumns, On)), \
        (F(Stoplist, Off)))                                                                        \
    Plain(SetLoginSettings, Login,                                                                 \
          (F(ID, Off) F(Name, On) F(Owner, Off) F(ObjectType, On) F(SystemObject, Off)             \
               F(Principal, Off) F(LoginType, Off) F(Language, Off) F(Certificate, Off)            \
                   F(AsymmetricKey, Off) F(Disabled, Off) F(Credential, Off)                       \
                       F(CredentialIdentity, Off) F(CredentialID, Off) F(PolicyChecked, Off)       \
                           F(ExpirationChecked, Off) F(Password, Off)))

// The five kinds only the SQL Server master holds, its settings objects
// taken through ISQLCompareSettings.
#define TAMZO_RULES_KINDS_OF_2008(Plain, F)                                                        \
    Plain(SetStoplistSettings, Stoplist, (TAMZO_RULES_DEFINED(F) F(Stopwords, On) F(UseSystemStoplist, On))) \
    Plain(SetStopwordSettings, Stopword,                                                           \
          (F(Stoplist, On) F(Word, On) F(Language, On) F(LanguageID, On) F(Dropped, On)))          \
    Plain(SetTablePartitionSettings, TablePartition, (F(Partition, On) F(Compression, On)))        \
    Plain(SetPlanGuideSettings, PlanGuide,                                                         \
          (TAMZO_RULES_DEFINED(F) F(Disabled, On) F(Query, On) F(ScopeType, On) F(ScopeObject, On) \
               F(ScopeBatch, On) F(Parameters, On) F(Hints, On)))                                  \
    Plain(SetBrokerPrioritySettings, BrokerPriority,                                               \
          (TAMZO_RULES_DEFINED(F) F(ServiceContract, On) F(LocalService, On) F(RemoteService, On)  \
               F(Priority, On)))

// ---- Their expansion ------------------------------------------------------------------------

#define TAMZO_RULE_FLAG(Flag, Value) target->Set##Flag(context.value(Rule::Value));
// Takes off the parentheses a row puts around its flag group. The group must travel as one macro
// argument, and writing this name in front of the parenthesised group turns it into a call whose
// result is the bare list of setter statements.
#define TAMZO_RULE_FLAGS(...) __VA_ARGS__

// Turns a row into a named entry with a lambda. The row for constraint columns becomes the name
// "SetConstraintColSettings", a call of GetConstraintColSettings(), then SetColName(True),
// SetColPos(True) and SetSortDir by rule V. The flag macro relies on the local names target and
// context, so neither may be renamed alone. The settings variable keeps the object alive while the
// raw target is in use, and the closing comma lets rows follow each other in an array.
#define TAMZO_RULE_PLAIN(Operation, Kind, Flags)                                                   \
    {#Operation, [](const RuleContext &context) {                                                  \
         const auto settings = assigned(context.master()->Get##Kind##Settings());                  \
         auto *const target = settings.get();                                                      \
         TAMZO_RULE_FLAGS Flags                                                                    \
     }},
// Ask decides how much is written when the SQL Server interface is missing. With First the query
// comes before any flag, so the object stays untouched; with Late the plain flags are already
// written when it raises. The test of sql after the block runs the query only if it has not been
// made yet. The inner braces end the first target, so that the second can use the same name for
// the SQL Server interface and both groups can share one flag macro.
#define TAMZO_RULE_SQL(Operation, Kind, SqlInterface, Ask, Flags, SqlFlags)                        \
    {#Operation, [](const RuleContext &context) {                                                  \
         const auto settings = assigned(context.master()->Get##Kind##Settings());                  \
         com::ComPtr<SqlInterface> sql;                                                            \
         if (AskFor::Ask == AskFor::First)                                                         \
             sql = asInterface<SqlInterface>(settings.get());                                      \
         {                                                                                         \
             auto *const target = settings.get();                                                  \
             TAMZO_RULE_FLAGS Flags                                                                \
         }                                                                                         \
         if (!sql)                                                                                 \
             sql = asInterface<SqlInterface>(settings.get());                                      \
         auto *const target = sql.get();                                                           \
         TAMZO_RULE_FLAGS SqlFlags                                                                 \
     }},
// Differs from the plain row only in where the settings object comes from. The ComPtr answered by
// sqlMaster() is a temporary that lasts to the end of that statement, long enough for the Get
// call; afterwards the settings variable holds the object by itself.
#define TAMZO_RULE_SQL_MASTER(Operation, Kind, Flags)                                              \
    {#Operation, [](const RuleContext &context) {                                                  \
         const auto settings = assigned(context.sqlMaster()->Get##Kind##Settings());               \
         auto *const target = settings.get();                                                      \
         TAMZO_RULE_FLAGS Flags                                                                    \
     }},
// Drops the kind and the flags and leaves a null function, so the operation keeps its name and
// place but asks the master for nothing. It cannot fail, even if the master has no settings object
// for the kind.
#define TAMZO_RULE_EMPTY(Operation, Kind, Flags) {#Operation, nullptr},

namespace {

// Array order is the order of running: the kinds up to the logins first, then those SQL Server
// 2005 brought. The row macros need no separators between the two lists, as each row brings its
// own comma.
const RuleOperation sql2005Operations[] = {
    TAMZO_RULES_2005_KINDS_OF_2000(TAMZO_RULE_SQL, TAMZO_RULE_PLAIN, TAMZO_RULE_FLAG)
    TAMZO_RULES_KINDS_OF_2005(TAMZO_RULE_PLAIN, TAMZO_RULE_FLAG)
};
// The same operations as above in the same order, with other flag values. The rows from the second
// list are null entries here, so a run over this array writes nothing for the kinds of SQL Server
// 2005.
const RuleOperation sql2000Operations[] = {
    TAMZO_RULES_2000_KINDS_OF_2000(TAMZO_RULE_SQL, TAMZO_RULE_PLAIN, TAMZO_RULE_FLAG)
    TAMZO_RULES_KINDS_OF_2005(TAMZO_RULE_EMPTY, TAMZO_RULE_FLAG)
};
// This array and the next expand one list with different row macros, so their names and order
// cannot drift apart. A row added to the list appears in both, with writes here and without them
// below.
const RuleOperation newerKindsWritten[] = {TAMZO_RULES_KINDS_OF_2008(TAMZO_RULE_SQL_MASTER, TAMZO_RULE_FLAG)};
const RuleOperation newerKindsEmpty[] = {TAMZO_RULES_KINDS_OF_2008(TAMZO_RULE_EMPTY, TAMZO_RULE_FLAG)};

// Each array has 22 rows up to the logins and 18 for the kinds of SQL Server 2005, which makes 40.
// The check catches a row added to or lost from one table only; it compares neither names nor
// order, and it must be raised when a kind is added to both.
static_assert(std::size(sql2005Operations) == 40 && std::size(sql2000Operations) == 40);

// The master's flags, then those ISQLCompareSettings adds.
void writeSql2005Master(const RuleContext &context)
{
    {
        // A raw pointer is enough, as the references structure keeps the master alive. The block
        // limits this target so that the name is free again for the SQL Server interface below.
        auto *const target = context.master();
        TAMZO_RULE_FLAG(Properties, P)
        TAMZO_RULE_FLAG(Diagrams, D)
        TAMZO_RULES_MASTER_2000_KINDS(TAMZO_RULE_FLAG)
        TAMZO_RULES_MASTER_2005_KINDS(TAMZO_RULE_FLAG, On)
    }
    // Asked for only after the plain flags are written, so a master without ISQLCompareSettings
    // raises here with those flags already set. This target is a ComPtr, and the flag macro works
    // on it unchanged because it only uses the arrow.
    const auto target = context.sqlMaster();
    // The three kinds follow the class's sql2008 switch, not the server version the schema
    // reports. With the switch off they are written False rather than left alone.
    TAMZO_RULE_FLAG(Stoplists, Sql2008)
    TAMZO_RULE_FLAG(PlanGuides, Sql2008)
    TAMZO_RULE_FLAG(BrokerPriorities, Sql2008)
}

// Writes the same flags as the SQL Server 2005 form in the same order; the values differ for
// Properties, for the kinds 2005 brought and for the three added by ISQLCompareSettings.
void writeSql2000Master(const RuleContext &context)
{
    {
        auto *const target = context.master();
        // With server version 0 this is False without asking whether properties are available;
        // otherwise it equals P. Only the master's flag has this extra condition: the Properties
        // flags of the single kinds in the 2000 table use P alone.
        TAMZO_RULE_FLAG(Properties, VP)
        TAMZO_RULE_FLAG(Diagrams, D)
        TAMZO_RULES_MASTER_2000_KINDS(TAMZO_RULE_FLAG)
        TAMZO_RULES_MASTER_2005_KINDS(TAMZO_RULE_FLAG, Off)
    }
    // The interface is needed even though only False is written through it. A master that does not
    // offer it makes the whole call fail, before any operation of the table has run.
    const auto target = context.sqlMaster();
    TAMZO_RULE_FLAG(Stoplists, Off)
    TAMZO_RULE_FLAG(PlanGuides, Off)
    TAMZO_RULE_FLAG(BrokerPriorities, Off)
}

// Gives a view of one of the static arrays, which live as long as the program, so the span may be
// kept and copied freely.
std::span<const RuleOperation> newerKindOperations(NewerKindOperations operations)
{
    switch (operations) {
    case NewerKindOperations::Written:
        return newerKindsWritten;
    case NewerKindOperations::Empty:
        return newerKindsEmpty;
    // Absent leaves the switch and gets the empty span. Empty gives five entries with null
    // functions instead; runOperations writes nothing and answers True for both.
    case NewerKindOperations::Absent:
        break;
    }
    return {};
}

// Runs the operations in order; the first failure is reported under its
// operation's name and ends the run.
bool runOperations(const RuleContext &context, std::span<const RuleOperation> operations)
{
    for (const RuleOperation &operation : operations) {
        // Counts as success: the run goes on to the next operation and nothing is reported.
        if (!operation.write)
            continue;
        // The try stands inside the loop so that the handler knows which operation was running and
        // can name it. Exceptions not derived from std::exception are not caught here and leave
        // the function.
        try {
            operation.write(context);
        } catch (const std::exception &) {
            // The message is fetched without passing the exception, so it has to be asked for
            // inside the handler, while the exception is still the current one. A missing schema
            // would read "Error in SetTableSettings: " followed by that exception's text.
            context.report(QStringLiteral("Error in ") + QLatin1String(operation.name) + QStringLiteral(": ")
                           + com::currentExceptionMessage());
            return false;
        }
    }
    // Also the answer for an empty span, since the loop then has nothing to fail on.
    return true;
}

} // namespace

// The entry point: writes the master's flags, then the chosen table, then the newer kinds, and
// answers True only if all three parts succeed. At most one report is made for a caught failure,
// because each part runs only after the one before it has succeeded.
bool setCompareRules(const ConverterReferences &references, const RuleForms &forms)
{
    const RuleContext context(references, forms);
    // Any table other than Sql2005 is treated as SQL Server 2000 here. The one value picks the
    // master function, the name used in its error report and the operation array, which keeps the
    // three in step.
    const bool sql2005 = forms.table == RuleTable::Sql2005;
    try {
        (sql2005 ? writeSql2005Master : writeSql2000Master)(context);
    } catch (const std::exception &) {
        // The converters from SQL Server 2000 name the operation as their
        // own interface slot reads.
        const QString operation = sql2005 ? QStringLiteral("SetCompareRules") : QStringLiteral("SetCmpRules");
        context.report(QStringLiteral("Error in ") + operation + QStringLiteral(": ") + com::currentExceptionMessage());
        return false;
    }
    // The && keeps the newer kinds from running after a failure in the table. Their choice does
    // not depend on sql2005: forms.newerKinds alone decides, so either table can be combined with
    // any of the three forms.
    return runOperations(context, sql2005 ? sql2005Operations : sql2000Operations)
        && runOperations(context, newerKindOperations(forms.newerKinds));
}

} // namespace tamzo::convert
