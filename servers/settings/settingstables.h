/*
 * Holds lists that expand to nothing by themselves: the user passes a macro as F, and each entry
 * becomes whatever that macro makes of it. TAMZO_SETTINGS_LAYER_FLAGS expands a table three times,
 * for accessors, table rows and fields, with OPS left empty. Row order is also merge order, so
 * after a failure the flags listed earlier hold merged values and the later ones their old values.
 * The order of entries and the place of OPS set the method order of a COM interface, which its
 * callers depend on, so reordering is not cosmetic. The kind lists at the end drive the master
 * object and the class registration in the same way.
 */
#pragma once
// The flags of every settings class, written once.
//
// Each table lists the flags that one class adds, in the order of their
// accessor pairs in its interface, as F(Name, Default): the property is
// Name (accessors GetName/SetName, field FName), its identifier for
// GetColumnBoolValue is Name in lower case, and Default is the value that
// Initialise writes (true = -1, false = 0). Where an interface carries
// Initialise, GetColumnBoolValue and MergeSettings itself, OPS marks their
// place among the pairs. Interfaces, accessors, Initialise, the lookup by
// identifier and the merge are all generated from these tables (see
// isettings.h and settingsbase.h); nothing else lists the flags.
//
// Kinds with no flags of their own (stored procedures, functions, defaults,
// rules and schemas over the general definition settings) have no table.

// ---- Base classes ---------------------------------------------------------------

#define TAMZO_FLAGS_BaseObject(F, OPS)                                                             \
    F(ID, true) F(Name, true) F(Owner, true) F(ObjectType, true) F(SystemObject, true) OPS        \
    F(Principal, false)

// These merge after the six base object flags. If one of those fails, Definition and Properties
// are left untouched.
#define TAMZO_FLAGS_BaseDefinition(F, OPS) F(Definition, true) F(Properties, true)

// This completes the nine flags of a kind such as default or rule: six, two and one. After
// Initialise seven of them are True; Principal and Permissions are False.
#define TAMZO_FLAGS_GeneralDefinition(F, OPS) F(Permissions, false)

// ---- Tables, columns and constraints ----------------------------------------------

#define TAMZO_FLAGS_Table(F, OPS)                                                                  \
    F(FileGroup, true) F(TextFileGroup, true) F(FullTextIndex, true) F(Columns, true)             \
    F(Indexes, true) F(Constraints, true) F(ForeignKeys, true) F(Properties, true)                \
    F(Permissions, true) F(Triggers, true) F(PartitionCol, false)

// TrackChanges and TrackColumnChanges are independent entries. Nothing in the generated code
// clears the second when the first is 0.
#define TAMZO_FLAGS_SQLTable(F, OPS)                                                               \
    F(Filestream, false) F(Partitions, false) F(TrackChanges, false) F(TrackColumnChanges, false) \
    F(LockEscalation, false)

// The 21 flags before OPS default to True and the six after it to False. A new flag therefore
// needs its place chosen for the interface order and its default chosen separately, as OPS has no
// effect on defaults.
#define TAMZO_FLAGS_Column(F, OPS)                                                                 \
    F(ColName, true) F(Pos, true) F(UDTType, true) F(DataType, true) F(BaseType, true)            \
    F(Size, true) F(Collation, true) F(Identity, true) F(IdentitySettings, true)                  \
    F(Nullable, true) F(DefaultID, true) F(DefaultName, true) F(DefaultOwner, true)               \
    F(DefaultValue, true) F(RuleID, true) F(RuleName, true) F(RuleOwner, true)                    \
    F(NotForReplication, true) F(Computed, true) F(ComputedValue, true) F(GUIDCol, true) OPS      \
    F(AnsiPadded, false) F(CollectionID, false) F(CollectionName, false)                          \
    F(CollectionOwner, false) F(Persisted, false) F(UDTOwner, false)

// The prefix is part of the identifier: IsSparse is found as "issparse", while "sparse" matches no
// row here and gives False.
#define TAMZO_FLAGS_SQLColumn(F, OPS) F(IsSparse, false) F(IsFilestream, false) F(IsColumnSet, false)

// The position is "colpos" here but "pos" in the column table, so an identifier taken from one
// kind may find nothing in the other.
#define TAMZO_FLAGS_ConstraintCol(F, OPS) F(ColName, true) F(ColPos, true) F(SortDir, true) OPS

// Shared names do not mean shared defaults. PadIndex and NoRecompute start False here but True in
// the index table, while Disabled starts True here and False there. Copying a row between the two
// tables can change what Initialise writes.
#define TAMZO_FLAGS_Constraint(F, OPS)                                                             \
    F(ConstraintName, true) F(ConstraintType, true) F(IsClustered, true) F(CheckClause, true)     \
    F(FillFactor, true) F(NotTrusted, true) F(NotReplicated, true) F(Disabled, true)              \
    F(ConstraintGroup, true) F(Columns, true) F(ForceTrusted, true) OPS                           \
    F(NoRecompute, false) F(AllowRowLocks, false) F(AllowPageLocks, false) F(PadIndex, false)     \
    F(PartitionCol, false)

// ---- Indexes, foreign keys, full-text ------------------------------------------------

#define TAMZO_FLAGS_Index(F, OPS)                                                                  \
    F(IndexName, true) F(IndexType, true) F(IsUnique, true) F(IsClustered, true)                  \
    F(FillFactor, true) F(PadIndex, true) F(NoRecompute, true) F(IgnoreDupKey, true)              \
    F(Statistic, true) F(IndexGroup, true) F(Columns, true) OPS                                   \
    F(AllowRowLocks, false) F(AllowPageLocks, false) F(Disabled, false) F(Included, false)        \
    F(XMLPrimaryIndex, false) F(XMLSecondaryType, false) F(PartitionCol, false)

// Each bound of the box and each grid level merges by itself. If SettingsA has the four Box flags
// at -1 and SettingsB has only BoxYMax at 0, the result keeps three at -1 and BoxYMax becomes 0.
#define TAMZO_FLAGS_SQLIndex(F, OPS)                                                               \
    F(FilterDefinition, false) F(SpatialIndexType, false) F(BoxXMin, false) F(BoxYMin, false)     \
    F(BoxXMax, false) F(BoxYMax, false) F(Lvl1Grid, false) F(Lvl2Grid, false) F(Lvl3Grid, false)  \
    F(Lvl4Grid, false) F(CellsPerObject, false)

// OPS closes the list, so the three operations follow the 14 accessor pairs. Appending a flag
// after OPS leaves the place of the existing methods unchanged; inserting one before it moves the
// operations.
#define TAMZO_FLAGS_ForeignKey(F, OPS)                                                             \
    F(ID, true) F(KeyName, true) F(FKTable, true) F(Columns, true) F(RefTableID, true)            \
    F(RefTable, true) F(References, true) F(Index, true) F(UpdateAction, true)                    \
    F(DeleteAction, true) F(NotTrusted, true) F(NotReplicated, true) F(Disabled, true)            \
    F(ForceTrusted, true) OPS

// FullTextColumns stands after OPS yet defaults to True, unlike the late flags of columns and
// constraints. TrackChanges is True here, while the SQL table flag of the same name is False; each
// is a field of its own class.
#define TAMZO_FLAGS_FullTextIndex(F, OPS)                                                          \
    F(Catalog, true) F(UniqueIndex, true) F(Active, true) F(TrackChanges, true) OPS               \
    F(FullTextColumns, true)

// Being False by default, this flag merges to -1 only after it has been set non-zero in both
// arguments.
#define TAMZO_FLAGS_SQLFullTextIndex(F, OPS) F(Stoplist, false)

// Language also appears in the stopword and login tables. An identifier is looked up only within
// the layers of one object, so these do not clash.
#define TAMZO_FLAGS_FullTextColumn(F, OPS) F(ColName, true) F(TypeCol, true) F(Language, true) OPS

// OPS comes first, so the interface declares the operations ahead of both accessor pairs. Moving
// it to the end, as in most root tables, would change the position of every method.
#define TAMZO_FLAGS_SQLTablePartition(F, OPS) OPS F(Partition, true) F(Compression, true)

// Language and LanguageID are separate rows with separate results: a merge may leave one at -1 and
// the other at 0.
#define TAMZO_FLAGS_SQLStopword(F, OPS)                                                            \
    OPS F(Stoplist, true) F(Word, true) F(Language, true) F(LanguageID, true) F(Dropped, true)

// Stopwords is one flag of the list object; the flags for a single word are in
// TAMZO_FLAGS_SQLStopword.
#define TAMZO_FLAGS_SQLStoplist(F, OPS) F(Stopwords, true) F(UseSystemStoplist, true)

// ---- Programmable objects -----------------------------------------------------------

#define TAMZO_FLAGS_View(F, OPS) F(Indexes, false) F(Triggers, false)
// The sole row of the TSQLViewSettings layer. With a second row, its PerFlag merge would query
// SettingsA again before that row.
#define TAMZO_FLAGS_SQLView(F, OPS) F(FullTextIndex, false)
// Two freshly initialised objects merge this to 0, as both hold the default False.
#define TAMZO_FLAGS_SQLStoredProcedure(F, OPS) F(NumberedProcedures, false)
// The layer over this table uses PerFlag, so SettingsB is left unqueried by it while SettingsA
// holds 0 here.
#define TAMZO_FLAGS_SQLUserFunction(F, OPS) F(NullOnNullInput, false)
// With three False defaults, the branch of TTriggerSettings that clears these flags leaves the
// same values as Initialise. A True default would make the two differ.
#define TAMZO_FLAGS_Trigger(F, OPS) F(OwnerOwner, false) F(OwnerName, false) F(Enabled, false)
// Identifiers are compared whole, so "reference" never picks up ReferenceID, whose identifier is
// "referenceid".
#define TAMZO_FLAGS_Synonym(F, OPS) F(Reference, true) F(ReferenceID, true)

// ---- Types, assemblies, permissions, extended properties -----------------------------

#define TAMZO_FLAGS_UDT(F, OPS)                                                                    \
    F(BaseType, true) F(Size, true) F(Nullable, true) F(DefaultName, true) F(DefaultOwner, true)  \
    F(RuleName, true) F(RuleOwner, true) F(UDTType, false) F(Assembly, false)                     \
    F(AssemblyClass, false)

// The flag name Table does not collide with the macro parameter Table of
// TAMZO_SETTINGS_LAYER_FLAGS: that parameter is replaced before this list expands, which then
// yields FTable, GetTable and SetTable.
#define TAMZO_FLAGS_SQLUDT(F, OPS) F(Table, false)

// Files is a single switch on the assembly; ID, Name and content flags of a file belong to
// TAMZO_FLAGS_AssemblyFile.
#define TAMZO_FLAGS_Assembly(F, OPS) F(Access, true) F(Visible, true) F(Files, true)

// ID and Name are listed here although the base object table has them too, because this interface
// carries its own operations.
#define TAMZO_FLAGS_AssemblyFile(F, OPS)                                                           \
    F(ID, true) F(Name, true) F(ContentStream, true) F(Content, true) OPS

// Column permissions start True, but DatabasePermission and the other three flags after OPS must
// be set in both arguments before a merge yields -1.
#define TAMZO_FLAGS_Permission(F, OPS)                                                             \
    F(User, true) F(Action, true) F(ProtectType, true) F(Column, true) OPS                        \
    F(ActionName, false) F(DatabasePermission, false) F(OwnerClass, false) F(IncludeOwner, false)

// OwnerName defaults to True here and to False in the trigger table, so the default must be read
// from the table of the kind at hand.
#define TAMZO_FLAGS_ExtendedProperty(F, OPS)                                                       \
    F(Parent, true) F(ParentType, true) F(ParentOwner, true) F(OwnerName, true)                   \
    F(OwnerType, true) F(TypeDesc, true) F(PropName, true) F(PropValue, true) OPS

// ---- Principals and schemas ---------------------------------------------------------

#define TAMZO_FLAGS_User(F, OPS)                                                                   \
    F(Login, true) F(HasDBAccess, false) F(UserType, false) F(Certificate, false)                 \
    F(AsymmetricKey, false) F(DefaultSchema, false)

// Defaults are mixed: after Initialise "approle" and "users" answer True, "defaultschema" and
// "password" False. In the login table Password starts True.
#define TAMZO_FLAGS_Role(F, OPS) F(AppRole, true) F(Users, true) F(DefaultSchema, false) F(Password, false)

// Certificate and AsymmetricKey start True here but False for users. These 11 flags merge only
// after the base object flags have succeeded.
#define TAMZO_FLAGS_Login(F, OPS)                                                                  \
    F(LoginType, true) F(Language, true) F(Certificate, true) F(AsymmetricKey, true)              \
    F(Disabled, true) F(Credential, true) F(CredentialIdentity, true) F(CredentialID, true)       \
    F(PolicyChecked, true) F(ExpirationChecked, true) F(Password, true)

// ---- Keys, certificates, XML schema collections, plan guides --------------------------

#define TAMZO_FLAGS_Certificate(F, OPS)                                                            \
    F(EncryptionType, true) F(Active, true) F(Issuer, true) F(SerialNumber, true)                 \
    F(Subject, true) F(StartDate, true) F(ExpiryDate, true) F(ThumbprintStream, true)             \
    F(Thumbprint, true)

// Thumbprint and ThumbprintStream are looked up and merged separately, so clearing one does not
// turn off the other.
#define TAMZO_FLAGS_AsymmetricKey(F, OPS)                                                          \
    F(EncryptionType, true) F(ThumbprintStream, true) F(Thumbprint, true) F(AlgorithmType, true)  \
    F(KeyLength, true)

// AlgorithmType and KeyLength lead here but close the asymmetric key table. Each order belongs to
// its own interface, so the two lists should not be aligned.
#define TAMZO_FLAGS_SymmetricKey(F, OPS)                                                           \
    F(AlgorithmType, true) F(KeyLength, true) F(KeyGUID, true) F(Created, true)

// An assembly file has a Content flag as well; this one is a separate field of the schema
// collection layer.
#define TAMZO_FLAGS_XMLSchemaCollection(F, OPS) F(Content, true)

// The flag Query does not clash with the enum Query in settingsbase.h, since the layer macros use
// the name only pasted, as in GetQuery and FQuery, or as a string.
#define TAMZO_FLAGS_SQLPlanGuide(F, OPS)                                                           \
    F(Disabled, true) F(Query, true) F(ScopeType, true) F(ScopeObject, true) F(ScopeBatch, true)  \
    F(Parameters, true) F(Hints, true)

// ---- Service Broker -----------------------------------------------------------------

#define TAMZO_FLAGS_MessageType(F, OPS) F(CollectionName, true) F(CollectionOwner, true) F(Validation, true)
// This flag covers the messages as a whole; Name and SentBy of a single message have their own
// table below.
#define TAMZO_FLAGS_Contract(F, OPS) F(Messages, true)
#define TAMZO_FLAGS_ContractMessage(F, OPS) F(Name, true) F(SentBy, true) OPS

// The four Enabled flags are independent of each other. FileGroup starts True, whereas the catalog
// table starts it False.
#define TAMZO_FLAGS_Queue(F, OPS)                                                                  \
    F(MaxReaders, true) F(ActivationProcedure, true) F(ExecuteAs, true)                           \
    F(ActivationEnabled, true) F(ReceiveEnabled, true) F(EnqueueEnabled, true)                    \
    F(RetentionEnabled, true) F(FileGroup, true)

// QueueName and QueueOwner merge one by one: -1 and -1 for the name with -1 and 0 for the owner
// gives -1 and 0.
#define TAMZO_FLAGS_Service(F, OPS) F(QueueName, true) F(QueueOwner, true) F(Contracts, true)

// Address and MirrorAddress are distinct identifiers, "address" and "mirroraddress"; a lookup
// never falls back from one to the other.
#define TAMZO_FLAGS_Route(F, OPS)                                                                  \
    F(ServiceName, true) F(BrokerInstance, true) F(Lifetime, true) F(Address, true)               \
    F(MirrorAddress, true)

#define TAMZO_FLAGS_RemoteServiceBinding(F, OPS) F(ServiceName, true) F(RemoteUser, true) F(Anonymous, true)

// Priority is only a flag telling whether that property counts, held as -1 or 0 after a merge, not
// a priority level.
#define TAMZO_FLAGS_SQLBrokerPriority(F, OPS)                                                      \
    F(ServiceContract, true) F(LocalService, true) F(RemoteService, true) F(Priority, true)

// ---- Event notifications, partitions ------------------------------------------------

#define TAMZO_FLAGS_EventNotification(F, OPS)                                                      \
    F(DatabaseScope, true) F(QueueName, true) F(QueueOwner, true) F(ServiceName, true)            \
    F(BrokerInstance, true) F(CurrentDatabase, true) F(FanIn, true) F(EventType, true)

// A table of one row is enough: the layer macros need no separator or end marker, since each row
// brings its own trailing comma.
#define TAMZO_FLAGS_PartitionFunction(F, OPS) F(RightBoundary, true)
#define TAMZO_FLAGS_PartitionScheme(F, OPS) F(FunctionName, true)

// ---- Catalogs and diagrams ----------------------------------------------------------

#define TAMZO_FLAGS_Catalog(F, OPS)                                                                \
    F(Path, false) F(Default, false) F(AccentSensitive, false) F(FileGroup, false)                \
    F(Permissions, false)

// The byte count, data and stream flags of DSRef and Schema form two sets of three, but nothing
// ties them together. Setting SchemaData to 0 leaves SchemaBytes and SchemaDataStream as they
// were.
#define TAMZO_FLAGS_Diagram(F, OPS)                                                                \
    F(Version, true) F(SchemaGUID, true) F(DSRefBytes, true) F(DSRefData, true)                   \
    F(DSRefDataStream, true) F(SchemaBytes, true) F(SchemaData, true) F(SchemaDataStream, true)

// ---- The master settings object -------------------------------------------------------

// Kind flags of ICompareSettings; MergeSettings stands after the pair of Roles.
#define TAMZO_FLAGS_Compare(F, OPS)                                                                \
    F(Properties, true) F(Diagrams, true) F(Catalogs, true) F(Tables, true) F(Views, true)        \
    F(Procedures, true) F(Functions, true) F(Triggers, true) F(Defaults, true) F(Rules, true)     \
    F(UDTs, true) F(Users, true) F(Roles, true) OPS                                               \
    F(Synonyms, false) F(DDLTriggers, false) F(Assemblies, false) F(XMLSchemaCollections, false)  \
    F(MessageTypes, false) F(Contracts, false) F(Queues, false) F(Services, false)                \
    F(Routes, false) F(RemoteServiceBindings, false) F(Schemas, false)                            \
    F(PartitionFunctions, false) F(PartitionSchemes, false) F(Certificates, false)                \
    F(AsymmetricKeys, false) F(SymmetricKeys, false) F(EventNotifications, false)

// There are three flags for the five objects of TAMZO_SQLCOMPARE_KINDS. TablePartition and
// Stopword have none here; the related flags are Partitions in the SQL table list and Stopwords in
// the stoplist list.
#define TAMZO_FLAGS_SQLCompare(F, OPS) F(Stoplists, false) F(PlanGuides, false) F(BrokerPriorities, false)

// The 40 settings objects of ICompareSettings in field order (the order of
// creation, merge and release), as R(Kind, Place): property <Kind>Settings
// of interface I<Kind>Settings, filled with an object of the coclass
// SQL<Kind>Settings. Place Last puts the pair at the end of the interface.
#define TAMZO_COMPARE_KINDS(R)                                                                     \
    R(Column, Main) R(ConstraintCol, Main) R(Constraint, Main) R(Index, Main)                     \
    R(ForeignKey, Main) R(Permission, Main) R(ExtendedProperty, Last) R(Catalog, Main)            \
    R(Diagram, Main) R(Table, Main) R(UDT, Main) R(User, Main) R(Role, Main) R(Default, Main)     \
    R(Rule, Main) R(View, Main) R(StoredProcedure, Main) R(UserFunction, Main) R(Trigger, Main)   \
    R(FullTextColumn, Main) R(FullTextIndex, Main) R(Login, Main) R(Synonym, Main)                \
    R(Assembly, Main) R(AssemblyFile, Main) R(XMLSchemaCollection, Main) R(MessageType, Main)     \
    R(Contract, Main) R(ContractMessage, Main) R(Queue, Main) R(Service, Main) R(Route, Main)     \
    R(RemoteServiceBinding, Main) R(DBSchema, Main) R(PartitionFunction, Main)                    \
    R(PartitionScheme, Main) R(Certificate, Main) R(AsymmetricKey, Main) R(SymmetricKey, Main)    \
    R(EventNotification, Main)

// The five settings objects that ISQLCompareSettings adds (getters only):
// property <Kind>Settings of interface ISQL<Kind>Settings.
#define TAMZO_SQLCOMPARE_KINDS(S) S(Stoplist) S(PlanGuide) S(BrokerPriority) S(TablePartition) S(Stopword)

// Every class the server serves besides the master, in the order of its
// type library: coclass SQL<Kind>Settings, class TSQL<Kind>Settings,
// default interface ISQL<Kind>Settings.
#define TAMZO_SETTINGS_SERVED_KINDS(K)                                                             \
    K(Column) K(ConstraintCol) K(Constraint) K(Index) K(ForeignKey) K(Permission)                 \
    K(ExtendedProperty) K(Catalog) K(Diagram) K(Table) K(UDT) K(User) K(Role) K(Default) K(Rule)  \
    K(View) K(StoredProcedure) K(UserFunction) K(Trigger) K(FullTextColumn) K(FullTextIndex)      \
    K(Login) K(Synonym) K(Assembly) K(AssemblyFile) K(XMLSchemaCollection) K(MessageType)         \
    K(Contract) K(ContractMessage) K(Queue) K(Service) K(Route) K(RemoteServiceBinding)           \
    K(DBSchema) K(PartitionFunction) K(PartitionScheme) K(Certificate) K(AsymmetricKey)           \
    K(SymmetricKey) K(EventNotification) K(Stoplist) K(PlanGuide) K(BrokerPriority) K(Stopword)   \
    K(TablePartition)
