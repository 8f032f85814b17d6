#pragma once
// The value properties of every schema object kind, one list per
// interface of the model tree.
//
// This file is the one place where a kind's properties are written. Each
// list `TAMZO_FIELDS_<Interface>(F)` calls F(Type, Name, Form) once per
// property, in the order the snapshot file writes them:
//   Type  Text, Integer, Boolean or DateTime (see ValueText ... below);
//   Name  the property name: the getter Name(), the setter SetName(), the
//         snapshot element and the identifier of GetColumnValue("Name");
//   Form  how a text travels in the snapshot file: Plain (one line; line
//         breaks are removed on reading), Lines (line breaks kept, read
//         back as CR LF), Exact (kept character for character), Secret
//         (a password: written only in its stored, enciphered form) or
//         Continued (hexadecimal lines ending in backslash CR LF, written
//         on one line with each such end as backslash "n").
// From the lists come the interface members (ischemamodel.h), the stored
// members of the classes and the field tables (schemamodel.h) through
// which the snapshot file, the by-name getters, copying and comparison
// work. Adding a property to a kind is one line here.

#include "com/unknown.h"

#include <QDateTime>
#include <QString>

namespace tamzo::model {

// The C++ types of the four value types: as returned by a getter
// (Value...) and as taken by a setter (Arg...). Flags are 16-bit
// automation Booleans at the interface; the objects keep them as plain
// true/false, so that -1 and 1 read back as the same canonical true.
using ValueText = QString;
using ArgText = const QString &;
using ValueInteger = int;
using ArgInteger = int;
using ValueBoolean = com::WordBool;
using ArgBoolean = com::WordBool;
using ValueDateTime = QDateTime;
using ArgDateTime = const QDateTime &;

} // namespace tamzo::model

// ---- Layers shared by the schema objects ------------------------------------

// The base block every schema object begins with.
#define TAMZO_FIELDS_IBaseObject(F)                                                                      \
    F(Integer, ID, Plain)                                                                                 \
    F(Text, Name, Plain)                                                                                  \
    F(Text, Owner, Plain)                                                                                 \
    F(Integer, ObjectType, Plain)                                                                         \
    F(Boolean, SystemObject, Plain)                                                                       \
    F(DateTime, Modified, Plain)                                                                          \
    F(Text, Principal, Plain)

#define TAMZO_FIELDS_IBaseDefinition(F) F(Text, Definition, Lines)

#define TAMZO_FIELDS_IGeneralDefinition(F)

// Where the owner-qualified name stands in the definition text, and how it
// is written.
#define TAMZO_FIELDS_IDefinition(F)                                                                      \
    F(Boolean, QualifiedName, Plain)                                                                      \
    F(Boolean, IncorrectName, Plain)                                                                      \
    F(Integer, OwnerLine, Plain)                                                                          \
    F(Integer, OwnerPos, Plain)                                                                           \
    F(Boolean, BracketName, Plain)                                                                        \
    F(Boolean, QuoteName, Plain)                                                                          \
    F(Boolean, NameFixed, Plain)

// The SET options a code object was created with.
#define TAMZO_FIELDS_IComplexDefinition(F)                                                               \
    F(Boolean, Quoted, Plain)                                                                             \
    F(Boolean, AnsiNulls, Plain)                                                                          \
    F(Boolean, Encrypted, Plain)                                                                          \
    F(Integer, SetPos, Plain)

// ---- Tables and their parts -----------------------------------------------------

#define TAMZO_FIELDS_ITable(F)                                                                           \
    F(Text, FileGroup, Plain)                                                                             \
    F(Text, TextFileGroup, Plain)                                                                         \
    F(Text, PartitionCol, Plain)

// LockEscalation: a TLockEscalation ordinal.
#define TAMZO_FIELDS_ISQLTable(F)                                                                        \
    F(Text, Filestream, Plain)                                                                            \
    F(Integer, LockEscalation, Plain)                                                                     \
    F(Boolean, TrackChanges, Plain)                                                                       \
    F(Boolean, TrackColumnChanges, Plain)

#define TAMZO_FIELDS_IColumn(F)                                                                          \
    F(Text, ColName, Plain)                                                                               \
    F(Integer, Pos, Plain)                                                                                \
    F(Integer, UDTType, Plain)                                                                            \
    F(Text, DataType, Plain)                                                                              \
    F(Text, BaseType, Plain)                                                                              \
    F(Text, Size, Plain)                                                                                  \
    F(Text, Collation, Plain)                                                                             \
    F(Boolean, Identity, Plain)                                                                           \
    F(Text, IdentitySettings, Plain)                                                                      \
    F(Boolean, Nullable, Plain)                                                                           \
    F(Integer, DefaultID, Plain)                                                                          \
    F(Text, DefaultName, Plain)                                                                           \
    F(Text, DefaultOwner, Plain)                                                                          \
    F(Text, DefaultValue, Lines)                                                                          \
    F(Integer, RuleID, Plain)                                                                             \
    F(Text, RuleName, Plain)                                                                              \
    F(Text, RuleOwner, Plain)                                                                             \
    F(Boolean, NotForReplication, Plain)                                                                  \
    F(Boolean, Computed, Plain)                                                                           \
    F(Text, ComputedValue, Lines)                                                                         \
    F(Boolean, GUIDCol, Plain)                                                                            \
    F(Boolean, AnsiPadded, Plain)                                                                         \
    F(Integer, CollectionID, Plain)                                                                       \
    F(Text, CollectionName, Plain)                                                                        \
    F(Text, CollectionOwner, Plain)                                                                       \
    F(Boolean, IsXMLDocument, Plain)                                                                      \
    F(Boolean, Persisted, Plain)                                                                          \
    F(Text, UDTOwner, Plain)

#define TAMZO_FIELDS_ISQLColumn(F)                                                                       \
    F(Boolean, IsSparse, Plain)                                                                           \
    F(Boolean, IsFilestream, Plain)                                                                       \
    F(Boolean, IsColumnSet, Plain)

// IndexType: a TIndexType ordinal.
#define TAMZO_FIELDS_IIndex(F)                                                                           \
    F(Text, IndexName, Plain)                                                                             \
    F(Integer, IndexType, Plain)                                                                          \
    F(Boolean, IsUnique, Plain)                                                                           \
    F(Boolean, IsClustered, Plain)                                                                        \
    F(Integer, FillFactor, Plain)                                                                         \
    F(Boolean, PadIndex, Plain)                                                                           \
    F(Boolean, NoRecompute, Plain)                                                                        \
    F(Boolean, IgnoreDupKey, Plain)                                                                       \
    F(Boolean, Statistic, Plain)                                                                          \
    F(Text, IndexGroup, Plain)                                                                            \
    F(Boolean, AllowRowLocks, Plain)                                                                      \
    F(Boolean, AllowPageLocks, Plain)                                                                     \
    F(Boolean, Disabled, Plain)                                                                           \
    F(Text, Included, Lines) /* one included column a line */                                            \
    F(Text, XMLPrimaryIndex, Plain)                                                                       \
    F(Text, XMLSecondaryType, Plain)                                                                      \
    F(Integer, IndexID, Plain)                                                                            \
    F(Text, PartitionCol, Plain)

// The filter of a filtered index is SQL text whose line breaks matter.
#define TAMZO_FIELDS_ISQLIndex(F)                                                                        \
    F(Text, FilterDefinition, Exact)                                                                      \
    F(Integer, SpatialIndexType, Plain)                                                                   \
    F(Integer, BoxXMin, Plain)                                                                            \
    F(Integer, BoxYMin, Plain)                                                                            \
    F(Integer, BoxXMax, Plain)                                                                            \
    F(Integer, BoxYMax, Plain)                                                                            \
    F(Integer, Lvl1Grid, Plain)                                                                           \
    F(Integer, Lvl2Grid, Plain)                                                                           \
    F(Integer, Lvl3Grid, Plain)                                                                           \
    F(Integer, Lvl4Grid, Plain)                                                                           \
    F(Integer, CellsPerObject, Plain)

// A key column of an index, constraint or foreign key; SortDir a
// TSortDirection ordinal.
#define TAMZO_FIELDS_IConstraintCol(F)                                                                   \
    F(Text, ColName, Plain)                                                                               \
    F(Integer, ColPos, Plain)                                                                             \
    F(Integer, SortDir, Plain)

// ConstraintType: a TConstraintType ordinal.
#define TAMZO_FIELDS_IConstraint(F)                                                                      \
    F(Text, ConstraintName, Plain)                                                                        \
    F(Integer, ConstraintType, Plain)                                                                     \
    F(Boolean, IsClustered, Plain)                                                                        \
    F(Text, CheckClause, Lines)                                                                           \
    F(Integer, FillFactor, Plain)                                                                         \
    F(Boolean, NotTrusted, Plain)                                                                         \
    F(Boolean, NotReplicated, Plain)                                                                      \
    F(Boolean, Disabled, Plain)                                                                           \
    F(Text, ConstraintGroup, Plain)                                                                       \
    F(Integer, ForceTrusted, Plain)                                                                       \
    F(Boolean, NoRecompute, Plain)                                                                        \
    F(Boolean, AllowRowLocks, Plain)                                                                      \
    F(Boolean, AllowPageLocks, Plain)                                                                     \
    F(Boolean, PadIndex, Plain)                                                                           \
    F(Text, PartitionCol, Plain)

// UpdateAction, DeleteAction: TReferentialAction ordinals.
#define TAMZO_FIELDS_IForeignKey(F)                                                                      \
    F(Integer, ID, Plain)                                                                                 \
    F(Text, KeyName, Plain)                                                                               \
    F(Text, Index, Plain)                                                                                 \
    F(Integer, UpdateAction, Plain)                                                                       \
    F(Integer, DeleteAction, Plain)                                                                       \
    F(Boolean, NotTrusted, Plain)                                                                         \
    F(Boolean, NotReplicated, Plain)                                                                      \
    F(Boolean, Disabled, Plain)                                                                           \
    F(Integer, ForceTrusted, Plain)                                                                       \
    F(Integer, RefTableID, Plain)

// TrackChanges: a TTrackChanges ordinal.
#define TAMZO_FIELDS_IFullTextIndex(F)                                                                   \
    F(Text, Catalog, Plain)                                                                               \
    F(Text, UniqueIndex, Plain)                                                                           \
    F(Boolean, Active, Plain)                                                                             \
    F(Integer, TrackChanges, Plain)

#define TAMZO_FIELDS_ISQLFullTextIndex(F) F(Text, Stoplist, Plain)

#define TAMZO_FIELDS_IFullTextColumn(F)                                                                  \
    F(Text, ColName, Plain)                                                                               \
    F(Text, TypeCol, Plain)                                                                               \
    F(Integer, Language, Plain)

// Compression: a TDataCompression ordinal.
#define TAMZO_FIELDS_ISQLTablePartition(F)                                                               \
    F(Integer, Partition, Plain)                                                                          \
    F(Integer, Compression, Plain)

// ---- Shared sub-items -----------------------------------------------------------

// Parent, ParentType and ParentOwner name the object that carries the
// property, OwnerName and OwnerType the piece of it the property is on
// (such as a column).
#define TAMZO_FIELDS_IExtendedProperty(F)                                                                \
    F(Text, Parent, Plain)                                                                                \
    F(Text, ParentType, Plain)                                                                            \
    F(Text, ParentOwner, Plain)                                                                           \
    F(Text, OwnerName, Plain)                                                                             \
    F(Text, OwnerType, Plain)                                                                             \
    F(Text, TypeDesc, Plain)                                                                              \
    F(Text, PropName, Plain)                                                                              \
    F(Text, PropValue, Lines)                                                                             \
    F(Boolean, ForeignKey, Plain)

// User: the principal the permission is granted to or denied; Column the
// column it is limited to (empty otherwise).
#define TAMZO_FIELDS_IPermission(F)                                                                      \
    F(Text, User, Plain)                                                                                  \
    F(Integer, Action, Plain)                                                                             \
    F(Integer, ProtectType, Plain)                                                                        \
    F(Text, Column, Plain)                                                                                \
    F(Text, ActionName, Plain)                                                                            \
    F(Boolean, DatabasePermission, Plain)                                                                 \
    F(Text, OwnerClass, Plain)                                                                            \
    F(Boolean, IncludeOwner, Plain)

// ParentID depends on DependencyID.
#define TAMZO_FIELDS_IDependency(F)                                                                      \
    F(Integer, ParentID, Plain)                                                                           \
    F(Integer, DependencyID, Plain)

// ---- Code objects, types, synonyms, diagrams ------------------------------------

#define TAMZO_FIELDS_IView(F)                                                                            \
    F(Boolean, SchemaBound, Plain)                                                                        \
    F(Boolean, ViewMetadata, Plain)                                                                       \
    F(Boolean, WithCheck, Plain)

// ProcedureType: a TProcedureType ordinal.
#define TAMZO_FIELDS_IStoredProcedure(F) F(Integer, ProcedureType, Plain)

// TriggerType, TriggerOwner: TTriggerType and TTriggerOwner ordinals;
// OwnerOwner and OwnerName name the object the trigger belongs to.
#define TAMZO_FIELDS_ITrigger(F)                                                                         \
    F(Integer, ParentID, Plain)                                                                           \
    F(Integer, TriggerType, Plain)                                                                        \
    F(Integer, TriggerOwner, Plain)                                                                       \
    F(Boolean, Enabled, Plain)                                                                            \
    F(Text, OwnerOwner, Plain)                                                                            \
    F(Text, OwnerName, Plain)

// FunctionType: a TFunctionType ordinal.
#define TAMZO_FIELDS_IUserFunction(F)                                                                    \
    F(Boolean, SchemaBound, Plain)                                                                        \
    F(Integer, FunctionType, Plain)

#define TAMZO_FIELDS_ISQLUserFunction(F) F(Boolean, NullOnNullInput, Plain)

// UDTType: a TUDTType ordinal; AssemblyClass the class of a CLR type
// within its assembly.
#define TAMZO_FIELDS_IUDT(F)                                                                             \
    F(Text, BaseType, Plain)                                                                              \
    F(Text, Size, Plain)                                                                                  \
    F(Boolean, Nullable, Plain)                                                                           \
    F(Text, DefaultName, Plain)                                                                           \
    F(Text, DefaultOwner, Plain)                                                                          \
    F(Text, RuleName, Plain)                                                                              \
    F(Text, RuleOwner, Plain)                                                                             \
    F(Integer, UDTType, Plain)                                                                            \
    F(Text, Assembly, Plain)                                                                              \
    F(Text, AssemblyClass, Plain)

// DSRefData and SchemaData: the two binary contents as hexadecimal text
// (two upper-case digits per byte); the objects keep the bytes as well.
#define TAMZO_FIELDS_IDiagram(F)                                                                         \
    F(Text, Version, Plain)                                                                               \
    F(Text, SchemaGUID, Plain)                                                                            \
    F(Text, DSRefBytes, Plain)                                                                            \
    F(Text, DSRefData, Plain)                                                                             \
    F(Text, SchemaBytes, Plain)                                                                           \
    F(Text, SchemaData, Plain)

// Reference: the object the synonym stands for.
#define TAMZO_FIELDS_ISynonym(F)                                                                         \
    F(Text, Reference, Plain)                                                                             \
    F(Integer, ReferenceID, Plain)

// ---- Principals and security objects ------------------------------------------------

#define TAMZO_FIELDS_IDefault(F)
#define TAMZO_FIELDS_IRule(F)
#define TAMZO_FIELDS_IDBSchema(F)

// UserType: a TUserType ordinal; Certificate and AsymmetricKey name what
// a user mapped to a certificate or key is mapped to.
#define TAMZO_FIELDS_IUser(F)                                                                            \
    F(Boolean, HasDBAccess, Plain)                                                                        \
    F(Integer, UserType, Plain)                                                                           \
    F(Text, Certificate, Plain)                                                                           \
    F(Text, AsymmetricKey, Plain)                                                                         \
    F(Text, DefaultSchema, Plain)

// The server login of a user. LoginType: a TUserType ordinal; Password
// the password a new SQL Server login receives (made at random by
// GeneratePassword), kept in files only in its stored form.
#define TAMZO_FIELDS_ILogin(F)                                                                           \
    F(Integer, LoginType, Plain)                                                                          \
    F(Text, Language, Plain)                                                                              \
    F(Text, Certificate, Plain)                                                                           \
    F(Text, AsymmetricKey, Plain)                                                                         \
    F(Boolean, Disabled, Plain)                                                                           \
    F(Text, Credential, Plain)                                                                            \
    F(Text, CredentialIdentity, Plain)                                                                    \
    F(Integer, CredentialID, Plain)                                                                       \
    F(Boolean, PolicyChecked, Plain)                                                                      \
    F(Boolean, ExpirationChecked, Plain)                                                                  \
    F(Text, Password, Secret)

// AppRole: an application role; Users the member names, one per line;
// Password what a new application role receives (as for logins).
#define TAMZO_FIELDS_IRole(F)                                                                            \
    F(Boolean, AppRole, Plain)                                                                            \
    F(Text, Users, Lines)                                                                                 \
    F(Text, DefaultSchema, Plain)                                                                         \
    F(Text, Password, Secret)

// EncryptionType: a TEncryptionType ordinal; Thumbprint hexadecimal
// digits (the objects keep the bytes as well).
#define TAMZO_FIELDS_ICertificate(F)                                                                     \
    F(Integer, EncryptionType, Plain)                                                                     \
    F(Boolean, Active, Plain)                                                                             \
    F(Text, Issuer, Plain)                                                                                \
    F(Text, SerialNumber, Plain)                                                                          \
    F(Text, Subject, Plain)                                                                               \
    F(DateTime, StartDate, Plain)                                                                         \
    F(DateTime, ExpiryDate, Plain)                                                                        \
    F(Text, Thumbprint, Plain)

// AlgorithmType: a TAlgorithmType ordinal.
#define TAMZO_FIELDS_IAsymmetricKey(F)                                                                   \
    F(Integer, EncryptionType, Plain)                                                                     \
    F(Text, Thumbprint, Plain)                                                                            \
    F(Integer, AlgorithmType, Plain)                                                                      \
    F(Integer, KeyLength, Plain)

#define TAMZO_FIELDS_ISymmetricKey(F)                                                                    \
    F(Integer, AlgorithmType, Plain)                                                                      \
    F(Integer, KeyLength, Plain)                                                                          \
    F(Text, KeyGUID, Plain)                                                                               \
    F(DateTime, Created, Plain)

// ---- Service Broker and event notifications ----------------------------------------

// Validation: a TValidationType ordinal; the collection names the XML
// schema collection validated against.
#define TAMZO_FIELDS_IMessageType(F)                                                                     \
    F(Text, CollectionName, Plain)                                                                        \
    F(Text, CollectionOwner, Plain)                                                                       \
    F(Integer, Validation, Plain)

#define TAMZO_FIELDS_IContract(F)

// A message type of a contract; SentBy a TSentBy ordinal.
#define TAMZO_FIELDS_IContractMessage(F)                                                                 \
    F(Text, Name, Plain)                                                                                  \
    F(Integer, SentBy, Plain)

#define TAMZO_FIELDS_IQueue(F)                                                                           \
    F(Integer, MaxReaders, Plain)                                                                         \
    F(Text, ActivationProcedure, Plain)                                                                   \
    F(Text, ExecuteAs, Plain)                                                                             \
    F(Boolean, ActivationEnabled, Plain)                                                                  \
    F(Boolean, ReceiveEnabled, Plain)                                                                     \
    F(Boolean, EnqueueEnabled, Plain)                                                                     \
    F(Boolean, RetentionEnabled, Plain)                                                                   \
    F(Text, FileGroup, Plain)

// Contracts: the names of the service's contracts, one per line.
#define TAMZO_FIELDS_IService(F)                                                                         \
    F(Text, QueueName, Plain)                                                                             \
    F(Text, QueueOwner, Plain)                                                                            \
    F(Text, Contracts, Lines)

#define TAMZO_FIELDS_IRoute(F)                                                                           \
    F(Text, ServiceName, Plain)                                                                           \
    F(Text, BrokerInstance, Plain)                                                                        \
    F(DateTime, Lifetime, Plain)                                                                          \
    F(Text, Address, Plain)                                                                               \
    F(Text, MirrorAddress, Plain)

#define TAMZO_FIELDS_IRemoteServiceBinding(F)                                                            \
    F(Text, ServiceName, Plain)                                                                           \
    F(Text, RemoteUser, Plain)                                                                            \
    F(Boolean, Anonymous, Plain)

// Empty service and contract names stand for any.
#define TAMZO_FIELDS_ISQLBrokerPriority(F)                                                               \
    F(Text, ServiceContract, Plain)                                                                       \
    F(Text, LocalService, Plain)                                                                          \
    F(Text, RemoteService, Plain)                                                                         \
    F(Integer, Priority, Plain)

#define TAMZO_FIELDS_IEventNotification(F)                                                               \
    F(Boolean, DatabaseScope, Plain)                                                                      \
    F(Text, QueueName, Plain)                                                                             \
    F(Text, QueueOwner, Plain)                                                                            \
    F(Text, ServiceName, Plain)                                                                           \
    F(Text, BrokerInstance, Plain)                                                                        \
    F(Boolean, CurrentDatabase, Plain)                                                                    \
    F(Boolean, FanIn, Plain)                                                                              \
    F(Text, EventType, Plain)

// ---- Other kinds -------------------------------------------------------------------

// A full-text catalog.
#define TAMZO_FIELDS_ICatalog(F)                                                                         \
    F(Text, Path, Plain)                                                                                  \
    F(Boolean, Default, Plain)                                                                            \
    F(Boolean, AccentSensitive, Plain)                                                                    \
    F(Text, FileGroup, Plain)

// Access: a TAccessLevel ordinal.
#define TAMZO_FIELDS_IAssembly(F)                                                                        \
    F(Integer, Access, Plain)                                                                             \
    F(Boolean, Visible, Plain)

// Content: the file's bytes as hexadecimal text, its lines ending in a
// backslash and CR LF (a continued hexadecimal constant of a script).
#define TAMZO_FIELDS_IAssemblyFile(F)                                                                    \
    F(Integer, ID, Plain)                                                                                 \
    F(Text, Name, Plain)                                                                                  \
    F(Text, Content, Continued)

#define TAMZO_FIELDS_IXMLSchemaCollection(F) F(Text, Content, Lines)

#define TAMZO_FIELDS_IPartitionFunction(F) F(Boolean, RightBoundary, Plain)

#define TAMZO_FIELDS_IPartitionScheme(F) F(Text, FunctionName, Plain)

#define TAMZO_FIELDS_ISQLStoplist(F) F(Boolean, UseSystemList, Plain)

#define TAMZO_FIELDS_ISQLStopWord(F)                                                                     \
    F(Text, Stoplist, Plain)                                                                              \
    F(Text, Word, Plain)                                                                                  \
    F(Text, Language, Plain)                                                                              \
    F(Integer, LanguageID, Plain)                                                                         \
    F(Boolean, Dropped, Plain)

// ScopeType: 1 object, 2 SQL, 3 template (as SQL Server numbers it). The
// statement, batch, parameter and hint texts must match the server's
// exactly, so they keep every character, line breaks included.
#define TAMZO_FIELDS_ISQLPlanGuide(F)                                                                    \
    F(Boolean, Disabled, Plain)                                                                           \
    F(Text, Query, Exact)                                                                                 \
    F(Integer, ScopeType, Plain)                                                                          \
    F(Text, ScopeObject, Plain)                                                                           \
    F(Text, ScopeBatch, Exact)                                                                            \
    F(Text, Parameters, Exact)                                                                            \
    F(Text, Hints, Exact)
