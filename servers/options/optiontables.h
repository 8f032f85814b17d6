#pragma once
// The options of the eight option groups, one table per group.
//
// Every option is declared here once; the group interfaces (ioptions.h),
// the groups' fields, accessors, LoadDefaults and CopyOptions, the lookup
// by identifier and the registry storage are all generated from these
// rows. A table is a macro that applies X to each of its rows:
//
//   X(Name, Type, Lookup, OwnDefault, Storage, RegistryName, RegistryDefault)
//
//   Name             the property; its identifier is the name in lower case
//   Type             Flag  16-bit automation Boolean, stored as put; the
//                          defaults store -1 for true
//                    Int   signed 32-bit integer
//                    Byte  an enumeration kept in one byte: put keeps the
//                          low 8 bits, get answers 0 to 255
//                    Text  a string
//                    Date  a date-time (local time)
//   Lookup           which GetColumn...Value forms answer the identifier:
//                    Std       by type: Flag text/Boolean/variant, Int and
//                              Byte text/integer/variant, Text and Date
//                              text/variant
//                    BoolOnly  a Flag answered by GetColumnBoolValue alone
//                    IntText   an Int whose variant form is its decimal text
//                    NoLookup  no identifier
//   OwnDefault       what the group's LoadDefaults sets
//   Storage          Stored    read and written under the options key
//                    Folder    stored like Stored, but an empty stored text
//                              counts as missing (a folder is never "")
//                    ReadOnly  read (its registry default written when
//                              missing) but never written back
//                    NotStored not in the registry
//   RegistryName     the value name when it differs from Name, else SameName
//   RegistryDefault  the value that loading writes for a missing value (an
//                    expression; `ctx` is the load's OptionLoadContext), or
//                    `none` for options that are not stored
//
// Expressions in the default columns must not hold a top-level comma.

// ---- Object filters: which kinds of object are loaded and compared -----------
#define TAMZO_OBJECTFILTERS_OPTIONS(X)                                                              \
    X(CompareTables, Flag, Std, true, Stored, SameName, true)                                       \
    X(CompareViews, Flag, Std, true, Stored, SameName, true)                                        \
    X(CompareProcedures, Flag, Std, true, Stored, SameName, true)                                   \
    X(CompareTriggers, Flag, Std, true, Stored, SameName, true)                                     \
    X(CompareFunctions, Flag, Std, true, Stored, SameName, true)                                    \
    X(CompareDefaults, Flag, Std, true, Stored, SameName, true)                                     \
    X(CompareRules, Flag, Std, true, Stored, SameName, true)                                        \
    X(CompareUDTs, Flag, Std, true, Stored, SameName, true)                                         \
    X(CompareUsers, Flag, Std, true, Stored, SameName, true)                                        \
    X(CompareRoles, Flag, Std, true, Stored, SameName, true)                                        \
    X(CompareCatalogs, Flag, Std, true, Stored, SameName, true)                                     \
    X(CompareDiagrams, Flag, Std, true, Stored, SameName, true)                                     \
    X(ComparePermissions, Flag, Std, true, Stored, SameName, true)                                  \
    X(CompareProperties, Flag, Std, true, Stored, SameName, true)                                   \
    X(CompareSynonyms, Flag, Std, true, Stored, SameName, true)                                     \
    X(CompareAssemblies, Flag, Std, true, Stored, SameName, true)                                   \
    X(CompareXMLSchemaCollections, Flag, Std, true, Stored, SameName, true)                         \
    X(CompareMessageTypes, Flag, Std, true, Stored, SameName, true)                                 \
    X(CompareContracts, Flag, Std, true, Stored, SameName, true)                                    \
    X(CompareQueues, Flag, Std, true, Stored, SameName, true)                                       \
    X(CompareServices, Flag, Std, true, Stored, SameName, true)                                     \
    X(CompareRoutes, Flag, Std, true, Stored, SameName, true)                                       \
    X(CompareRemoteServiceBindings, Flag, Std, true, Stored, SameName, true)                        \
    X(CompareSchemas, Flag, Std, true, Stored, SameName, true)                                      \
    X(ComparePartitionFunctions, Flag, Std, true, Stored, SameName, true)                           \
    X(ComparePartitionSchemes, Flag, Std, true, Stored, SameName, true)                             \
    X(CompareCertificates, Flag, Std, true, Stored, SameName, true)                                 \
    X(CompareAsymmetricKeys, Flag, Std, true, Stored, SameName, true)                               \
    X(CompareSymmetricKeys, Flag, Std, true, Stored, SameName, true)                                \
    X(CompareEventNotifications, Flag, Std, true, Stored, SameName, true)                           \
    X(CompareSequences, Flag, Std, true, Stored, SameName, true)                                    \
    X(ComparePackages, Flag, Std, true, Stored, SameName, true)                                     \
    X(CompareStoplists, Flag, Std, true, Stored, SameName, true)                                    \
    X(ComparePlanGuides, Flag, Std, true, Stored, SameName, true)                                   \
    X(CompareBrokerPriorities, Flag, Std, true, Stored, SameName, true)

// ---- View filters: which entries the comparison result views show ------------
#define TAMZO_VIEWFILTERS_OPTIONS(X)                                                                \
    X(ViewTables, Flag, Std, true, Stored, SameName, true)                                          \
    X(ViewViews, Flag, Std, true, Stored, SameName, true)                                           \
    X(ViewProcedures, Flag, Std, true, Stored, SameName, true)                                      \
    X(ViewTriggers, Flag, Std, true, Stored, SameName, true)                                        \
    X(ViewFunctions, Flag, Std, true, Stored, SameName, true)                                       \
    X(ViewDefaults, Flag, Std, true, Stored, SameName, true)                                        \
    X(ViewRules, Flag, Std, true, Stored, SameName, true)                                           \
    X(ViewUDTs, Flag, Std, true, Stored, SameName, true)                                            \
    X(ViewUsers, Flag, Std, true, Stored, SameName, true)                                           \
    X(ViewRoles, Flag, Std, true, Stored, SameName, true)                                           \
    X(ViewCatalogs, Flag, Std, true, Stored, SameName, true)                                        \
    X(ViewDiagrams, Flag, Std, true, Stored, SameName, true)                                        \
    X(ViewIdentical, Flag, Std, true, Stored, SameName, true)                                       \
    X(ViewMissing, Flag, Std, true, Stored, SameName, true)                                         \
    X(ViewAdditional, Flag, Std, true, Stored, SameName, true)                                      \
    X(ViewDifferent, Flag, Std, true, Stored, SameName, true)                                       \
    X(ViewSynonyms, Flag, Std, true, Stored, SameName, true)                                        \
    X(ViewAssemblies, Flag, Std, true, Stored, SameName, true)                                      \
    X(ViewXMLSchemaCollections, Flag, Std, true, Stored, SameName, true)                            \
    X(ViewMessageTypes, Flag, Std, true, Stored, SameName, true)                                    \
    X(ViewContracts, Flag, Std, true, Stored, SameName, true)                                       \
    X(ViewQueues, Flag, Std, true, Stored, SameName, true)                                          \
    X(ViewServices, Flag, Std, true, Stored, SameName, true)                                        \
    X(ViewRoutes, Flag, Std, true, Stored, SameName, true)                                          \
    X(ViewRemoteServiceBindings, Flag, Std, true, Stored, SameName, true)                           \
    X(ViewSchemas, Flag, Std, true, Stored, SameName, true)                                         \
    X(ViewPartitionFunctions, Flag, Std, true, Stored, SameName, true)                              \
    X(ViewPartitionSchemes, Flag, Std, true, Stored, SameName, true)                                \
    X(ViewCertificates, Flag, Std, true, Stored, SameName, true)                                    \
    X(ViewAsymmetricKeys, Flag, Std, true, Stored, SameName, true)                                  \
    X(ViewSymmetricKeys, Flag, Std, true, Stored, SameName, true)                                   \
    X(ViewEventNotifications, Flag, Std, true, Stored, SameName, true)                              \
    X(ViewDatabaseProperties, Flag, Std, true, Stored, SameName, true)                              \
    X(ViewDDLTriggers, Flag, Std, true, Stored, SameName, true)                                     \
    X(ViewDataIdentical, Flag, Std, true, Stored, SameName, true)                                   \
    X(ViewDataMissing, Flag, Std, true, Stored, SameName, true)                                     \
    X(ViewDataAdditional, Flag, Std, true, Stored, SameName, true)                                  \
    X(ViewDataDifferent, Flag, Std, true, Stored, SameName, true)                                   \
    X(ViewSequences, Flag, Std, true, Stored, SameName, true)                                       \
    X(ViewPackages, Flag, Std, true, Stored, SameName, true)                                        \
    X(ViewStoplists, Flag, Std, true, Stored, SameName, true)                                       \
    X(ViewPlanGuides, Flag, Std, true, Stored, SameName, true)                                      \
    X(ViewBrokerPriorities, Flag, Std, true, Stored, SameName, true)

// ---- Table comparison options --------------------------------------------------
// IgnoreFullTextIndexes: the group's own default is false (as a new group
// holds it), the registry default true.
#define TAMZO_TABLECOMPARE_OPTIONS(X)                                                               \
    X(PreserveColOrder, Flag, Std, false, Stored, SameName, false)                                  \
    X(IgnoreDefaults, Flag, Std, false, Stored, SameName, false)                                    \
    X(IgnoreDefaultNames, Flag, Std, true, Stored, SameName, true)                                  \
    X(IgnoreBindings, Flag, Std, false, Stored, SameName, false)                                    \
    X(IgnoreIndexesAndConstraints, Flag, Std, false, Stored, SameName, false)                       \
    X(IgnoreStatistics, Flag, Std, false, Stored, SameName, false)                                  \
    X(IgnoreCheckConstraints, Flag, Std, false, Stored, SameName, false)                            \
    X(IgnoreForeignKeys, Flag, Std, false, Stored, SameName, false)                                 \
    X(IgnoreFillFactors, Flag, Std, false, Stored, SameName, false)                                 \
    X(IgnoreIndexAndConstraintNames, Flag, Std, false, Stored, SameName, false)                     \
    X(IgnoreWithNoCheck, Flag, Std, false, Stored, SameName, false)                                 \
    X(IgnoreCollationOrder, Flag, Std, false, Stored, SameName, false)                              \
    X(IgnoreFileGroups, Flag, Std, true, Stored, SameName, true)                                    \
    X(IgnoreFullTextIndexes, Flag, Std, false, Stored, SameName, true)                              \
    X(IgnoreIdentitySettings, Flag, Std, false, Stored, SameName, true)                             \
    X(IgnoreDataCompression, Flag, Std, false, Stored, SameName, true)                              \
    X(IgnoreChangeTracking, Flag, Std, false, Stored, SameName, true)                               \
    X(IgnoreLockEscalation, Flag, Std, false, Stored, SameName, true)                               \
    X(IgnoreReplicationSettings, Flag, Std, false, Stored, SameName, true)                          \
    X(IncludeWithValues, Flag, Std, false, Stored, SameName, false)                                 \
    X(SortColsBy, Int, IntText, 0, Stored, SameName, 0)

// ---- Definition comparison options ----------------------------------------------
#define TAMZO_DEFINITIONCOMPARE_OPTIONS(X)                                                          \
    X(IgnoreComments, Flag, Std, true, Stored, SameName, true)                                      \
    X(IgnoreCRLF, Flag, Std, true, Stored, SameName, true)                                          \
    X(IgnoreTabs, Flag, Std, true, Stored, SameName, true)                                          \
    X(IgnoreSpaces, Flag, Std, true, Stored, SameName, true)                                        \
    X(IgnoreCase, Flag, Std, true, Stored, SameName, true)                                          \
    X(IgnoreSETStatements, Flag, Std, false, Stored, SameName, false)                               \
    X(DropAndRecreateObjects, Flag, Std, false, Stored, "DropAndRecreate", false)                   \
    X(ScriptHeader, Text, Std, defaultScriptHeader(), NotStored, SameName, none)                    \
    X(AddUseInSchema, Flag, BoolOnly, false, Stored, SameName, false)                               \
    X(DropAndRecreateTables, Flag, BoolOnly, false, Stored, SameName, false)                        \
    X(AutoFixIncorrectNames, Flag, BoolOnly, false, Stored, SameName, false)

// ---- Data comparison options -----------------------------------------------------
#define TAMZO_DATACOMPARE_OPTIONS(X)                                                                \
    X(IgnoreDataCase, Flag, Std, false, Stored, SameName, true)                                     \
    X(IgnoreTimestamps, Flag, Std, true, Stored, SameName, true)                                    \
    X(IgnoreBlobs, Flag, Std, false, Stored, SameName, false)                                       \
    X(IgnoreGUIDs, Flag, Std, false, Stored, SameName, false)                                       \
    X(DisableTriggers, Flag, Std, true, Stored, SameName, true)                                     \
    X(DisableIndexesAndConstraints, Flag, Std, true, Stored, SameName, true)                        \
    X(ShowOnlyModifiedColumns, Flag, Std, false, Stored, SameName, false)                           \
    X(MatchNullToEmptyString, Flag, Std, false, Stored, SameName, false)                            \
    X(DisableForeignKeys, Flag, Std, true, Stored, SameName, true)                                  \
    X(DataScriptHeader, Text, Std, defaultDataScriptHeader(), NotStored, SameName, none)            \
    X(AddUseinData, Flag, BoolOnly, false, Stored, SameName, false)

// ---- Owner options -----------------------------------------------------------------
// OwnerMapping is the comma text of the owner pairs; its accessors are the
// group's own (see TOwnerOptions).
#define TAMZO_OWNER_OPTIONS(X)                                                                      \
    X(CompareOwners, Flag, Std, true, Stored, SameName, true)                                       \
    X(UseOwnerMapping, Flag, Std, false, Stored, SameName, false)                                   \
    X(OwnerMapping, Text, Std, QString(), Stored, SameName, QString())                              \
    X(MappingChanged, Flag, Std, false, NotStored, SameName, none)

// ---- General options ---------------------------------------------------------------
// The folder defaults and "LastChecked" are computed when the load meets
// them missing; "SaveFormat" is repaired with its companion "SaveFormatFix"
// before it is read (see the options object's LoadOptions).
#define TAMZO_GENERAL_OPTIONS(X)                                                                    \
    X(IgnoreObjectNameCase, Flag, Std, true, Stored, SameName, true)                                \
    X(AutoUpdateCheck, Flag, Std, true, Stored, SameName, true)                                     \
    X(ConnectionTimeout, Int, Std, 60, Stored, SameName, 60)                                        \
    X(CommandTimeout, Int, Std, 600, Stored, SameName, 600)                                         \
    X(RowDeliminiter, Byte, Std, 0, Stored, SameName, 0)                                            \
    X(ColumnDeliminiter, Byte, Std, 0, Stored, SameName, 0)                                         \
    X(TextQualifier, Byte, Std, 0, Stored, SameName, 0)                                             \
    X(SaveDirectory, Text, Std, QString(), Stored, SameName, QString())                             \
    X(SaveFormat, Byte, Std, 1, Stored, SameName, 1)                                                \
    X(LowColorMode, Flag, Std, false, Stored, SameName, false)                                      \
    X(HTTPPort, Int, Std, 0, Stored, SameName, 0)                                                   \
    X(HTTPProxy, Text, Std, QString(), Stored, SameName, QString())                                 \
    X(RefreshAfterUpdate, Flag, Std, true, Stored, SameName, true)                                  \
    X(LastUpdateCheck, Date, Std, defaultLastUpdateCheck(), Stored, "LastChecked",                  \
      defaultLastUpdateCheck())                                                                     \
    X(LoadSystemDatabasesAndObjects, Flag, Std, false, Stored, SameName, false)                     \
    X(DisplayExtendedHelp, Flag, Std, false, ReadOnly, SameName, false)                             \
    X(Logging, Flag, Std, false, NotStored, SameName, none)                                         \
    X(LogFile, Text, Std, QString(), NotStored, SameName, none)                                     \
    X(ProjectListLocation, Text, Std, QString(), Stored, SameName, ctx.projectListLocation())       \
    X(ProjLocationChanged, Flag, Std, false, NotStored, SameName, none)                             \
    X(MonitorOvr, Flag, Std, true, NotStored, SameName, none)                                       \
    X(Reserved, Int, Std, 0, NotStored, SameName, none)                                             \
    X(TempLocation, Text, Std, QString(), Folder, SameName, ctx.tempLocation())                     \
    X(HideStructureCompleted, Flag, Std, false, Stored, SameName, false)                            \
    X(HideStructureWarning, Flag, Std, false, Stored, SameName, false)                              \
    X(HideStructureNotUpdated, Flag, Std, false, Stored, SameName, false)                           \
    X(HideDataCompleted, Flag, Std, false, Stored, SameName, false)                                 \
    X(HideDataWarning, Flag, Std, false, Stored, SameName, false)                                   \
    X(HideDataNotUpdated, Flag, Std, false, Stored, SameName, false)                                \
    X(ADODriverID, Int, NoLookup, 0, Stored, SameName, 0)

// ---- Report filters: what the printed and HTML reports contain ---------------------
// Stored in the subkey "\ReportFilters" of the options key.
#define TAMZO_REPORTFILTERS_OPTIONS(X)                                                              \
    X(DisplayTables, Flag, Std, true, Stored, SameName, true)                                       \
    X(DisplayViews, Flag, Std, true, Stored, SameName, true)                                        \
    X(DisplayProcedures, Flag, Std, true, Stored, SameName, true)                                   \
    X(DisplayTriggers, Flag, Std, true, Stored, SameName, true)                                     \
    X(DisplayFunctions, Flag, Std, true, Stored, SameName, true)                                    \
    X(DisplayDefaults, Flag, Std, true, Stored, SameName, true)                                     \
    X(DisplayRules, Flag, Std, true, Stored, SameName, true)                                        \
    X(DisplayUDTs, Flag, Std, true, Stored, SameName, true)                                         \
    X(DisplayUsers, Flag, Std, true, Stored, SameName, true)                                        \
    X(DisplayRoles, Flag, Std, true, Stored, SameName, true)                                        \
    X(DisplayCatalogs, Flag, Std, true, Stored, SameName, true)                                     \
    X(DisplayDiagrams, Flag, Std, true, Stored, SameName, true)                                     \
    X(DisplaySynonyms, Flag, Std, true, Stored, SameName, true)                                     \
    X(DisplayAssemblies, Flag, Std, true, Stored, SameName, true)                                   \
    X(DisplayXMLSchemaCollections, Flag, Std, true, Stored, SameName, true)                         \
    X(DisplayMessageTypes, Flag, Std, true, Stored, SameName, true)                                 \
    X(DisplayContracts, Flag, Std, true, Stored, SameName, true)                                    \
    X(DisplayQueues, Flag, Std, true, Stored, SameName, true)                                       \
    X(DisplayServices, Flag, Std, true, Stored, SameName, true)                                     \
    X(DisplayRoutes, Flag, Std, true, Stored, SameName, true)                                       \
    X(DisplayRemoteServiceBindings, Flag, Std, true, Stored, SameName, true)                        \
    X(DisplaySchemas, Flag, Std, true, Stored, SameName, true)                                      \
    X(DisplayPartitionFunctions, Flag, Std, true, Stored, SameName, true)                           \
    X(DisplayPartitionSchemes, Flag, Std, true, Stored, SameName, true)                             \
    X(DisplayCertificates, Flag, Std, true, Stored, SameName, true)                                 \
    X(DisplayAsymmetricKeys, Flag, Std, true, Stored, SameName, true)                               \
    X(DisplaySymmetricKeys, Flag, Std, true, Stored, SameName, true)                                \
    X(DisplayEventNotifications, Flag, Std, true, Stored, SameName, true)                           \
    X(DisplayDatabaseProperties, Flag, Std, true, Stored, SameName, true)                           \
    X(DisplayColumns, Flag, Std, true, Stored, SameName, true)                                      \
    X(DisplayPrimaryKeysAndIndexes, Flag, Std, true, Stored, SameName, true)                        \
    X(DisplayConstraints, Flag, Std, true, Stored, SameName, true)                                  \
    X(DisplayForeignKeys, Flag, Std, true, Stored, SameName, true)                                  \
    X(DisplayPermissions, Flag, Std, true, Stored, SameName, true)                                  \
    X(DisplayProperties, Flag, Std, true, Stored, SameName, true)                                   \
    X(DisplayDefinitions, Flag, Std, true, Stored, SameName, true)                                  \
    X(DisplayIdentical, Flag, Std, true, Stored, SameName, true)                                    \
    X(DisplayMissing, Flag, Std, true, Stored, SameName, true)                                      \
    X(DisplayAdditional, Flag, Std, true, Stored, SameName, true)                                   \
    X(DisplayDifferent, Flag, Std, true, Stored, SameName, true)                                    \
    X(DisplayAddedObjects, Flag, Std, true, Stored, SameName, true)                                 \
    X(DisplayDeletedObjects, Flag, Std, true, Stored, SameName, true)                               \
    X(DisplayModifiedObjects, Flag, Std, true, Stored, SameName, true)                              \
    X(DisplayIgnoredObjects, Flag, Std, true, Stored, SameName, true)                               \
    X(DisplayFullTextIndexes, Flag, Std, true, Stored, SameName, true)                              \
    X(DisplayDDLTriggers, Flag, Std, true, Stored, SameName, true)                                  \
    X(DisplayIdenticalRecords, Flag, Std, true, Stored, SameName, true)                             \
    X(DisplayMissingRecords, Flag, Std, true, Stored, SameName, true)                               \
    X(DisplayAddedRecords, Flag, Std, true, Stored, SameName, true)                                 \
    X(DisplayModifiedRecords, Flag, Std, true, Stored, SameName, true)                              \
    X(DisplaySequences, Flag, Std, true, Stored, SameName, true)                                    \
    X(DisplayPackages, Flag, Std, true, Stored, SameName, true)                                     \
    X(DisplayStoplists, Flag, Std, true, Stored, SameName, true)                                    \
    X(DisplayPlanGuides, Flag, Std, true, Stored, SameName, true)                                   \
    X(DisplayBrokerPriorities, Flag, Std, true, Stored, SameName, true)
