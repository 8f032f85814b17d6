#pragma once
// The enumerations and exported globals that every deliverable shares.
//
// Ordinals count from 0 in the order written and are the same in every
// deliverable; values cross component boundaries as 32-bit integers
// holding the ordinal. In memory each enumeration takes one byte.
// Enumerators are unscoped (otTable, fxAddLeft ...) and unique within the
// namespace, so they are written without their type name.
//
// The records of the data comparison files are in datafiles.h, the helper
// routines in texthelpers.h, eventhelpers.h and environment.h.

#include <QString>

#include <cstdint>

namespace tamzo {

// The kind of database server behind a connection (a connection's type
// code 1 to 7 maps to the same ordinal; see GetCurServerType).
enum TServerType : std::uint8_t {
    stUnknown, stSQLServer, stSQLServer2005, stOracle, stDB2, stAccess, stMySQL, stSQLServer2008
};

// What a run compares.
enum TCompareType : std::uint8_t { ctStructure, ctData, ctBoth };

// The answer to a data error prompt: continue, continue without further
// messages, skip the table, cancel.
enum Status : std::uint8_t { stContinue, stContinueNoMessages, stSkip, stCancel };

// Button set of the message dialog.
enum ErrorBtns : std::uint8_t { ebAll, ebContinueCancel, ebClose, ebOk, ebOkCancel, ebYesNo };

// Icon of the message dialog and of the response dialog.
enum IconType : std::uint8_t { itError, itWarning, itQuestion, itInformation, itBlank };

// Which result dialog follows an update.
enum DialogPurpose : std::uint8_t {
    dpStructureComplete, dpStructureWarning, dpStructureNotUpdated, dpDataComplete, dpDataWarning, dpDataNotUpdated
};

// Delimited data exports: row delimiter, column delimiter, text qualifier.
// (The type names are spelt this way throughout the system.)
enum TRowDeliminiter : std::uint8_t { rdCRLF, rdCR, rdLF, rdSemicolon, rdComma, rdTab, rdVerticalBar };
enum TColumnDeliminiter : std::uint8_t { cdComma, cdSemicolon, cdTab, cdVerticalBar };
enum TTextQualifier : std::uint8_t { tqDoubleQuote, tqSingleQuote, tqNoneQuote };

// Encoding of saved scripts and reports; sfUnicode is UTF-16LE with a
// byte-order mark.
enum TSaveFormat : std::uint8_t { sfANSI, sfUnicode };

// Server version of a schema: SQL Server 7, 2000, 2005, 2008, Oracle 8i to
// 11i, MySQL.
enum TServerVersion : std::uint8_t { sv7, sv8, sv9, sv10, sv8i, sv9i, sv10i, sv11i, svMySQL };

// Sort direction of an index or key column; sdNA where none applies.
enum TSortDirection : std::uint8_t { sdNA, sdAsc, sdDesc };

// What the progress window is waiting for.
enum TWaitMode : std::uint8_t {
    wmNone, wmCompare, wmCompareRefresh, wmStructure, wmStructureRefresh, wmScript, wmDataCompare, wmDataRefresh,
    wmDataUpdate
};

// The kind of a schema object; also the list type of an object list and
// the object-type property of every schema object. Display names:
// ObjectTypeName().
enum TObjectType : std::uint8_t {
    otTable, otView, otSP, otTrigger, otFunction, otDefault, otRule, otUDT, otUser, otRole,
    otDB, otCatalog, otDiagram, otSynonym, otDDLTrigger, otAssembly, otXMLSchemaCollection, otMessageType,
    otContract, otQueue, otService, otRoute, otRemoteServiceBinding, otSchema, otPartitionFunction,
    otPartitionScheme, otCertificate, otAsymmetricKey, otSymmetricKey, otEventNotification, otSequence,
    otPackage, otStoplist, otPlanGuide, otBrokerPriority, otUnknown, otDatabase, otHeader, otLogin,
    otUserDefined
};

// The kind of a sub-item of an object. Display names: PropertyTypeName().
enum TPropertyType : std::uint8_t {
    ptColumn, ptConstraint, ptIndex, ptForeignKey, ptPermission, ptProperty, ptConstraintCol,
    ptFullTextColumn, ptDependency, ptAssemblyFile, ptContractMessage, ptAssignedRole, ptQuota, ptDatafile,
    ptStopword, ptTablePartition
};

enum TFunctionType : std::uint8_t { ftInline, ftScalar, ftTable, ftCLRScalar, ftCLRTable, ftAggregate };
enum TIndexType : std::uint8_t { itPrimary, itIndex, itXML, itFunction, itReverse, itSpatial };
enum TConstraintType : std::uint8_t { ctUnique, ctCheck };
enum TProcedureType : std::uint8_t { ptSQL, ptCLR };
enum TTriggerType : std::uint8_t { ttSQL, ttCLR };
// A trigger on a table, on a view, or a database-level trigger.
enum TTriggerOwner : std::uint8_t { toTable, toView, toDB };
enum TUDTType : std::uint8_t { utUserDefined, utCLRType, utTableType };
// Database principal kinds.
enum TUserType : std::uint8_t { utSQL, utWinUser, utWinGroup, utCert, utKey };

// Foreign key delete and update rules.
enum TReferentialAction : std::uint8_t { raNone, raCascade, raSetNull, raSetDefault };
// Assembly permission sets.
enum TAccessLevel : std::uint8_t { alSafe, alExternal, alUnsafe };
// Message type validation.
enum TValidationType : std::uint8_t { vtNone, vtXML, vtEmpty };
// Contract message senders.
enum TSentBy : std::uint8_t { sbInitiator, sbTarget, sbAny };
// How a certificate or key is protected.
enum TEncryptionType : std::uint8_t { etNone, etMaster, etPassword, etService };
// Key algorithms.
enum TAlgorithmType : std::uint8_t {
    atRSA512, atRSA1024, atRSA2048, atRC2, atRC4, atDES, atTripleDES, atDESX, atAES128, atAES192, atAES256
};
// Full-text change tracking.
enum TTrackChanges : std::uint8_t { tcManual, tcAuto, tcOff };
enum TLockEscalation : std::uint8_t { leNotSet, leTable, leDisable, leAuto };
enum TDataCompression : std::uint8_t { dcNone, dcRow, dcPage };
// Login state.
enum TUserStatus : std::uint8_t { usOpen, usExpired, usLocked, usExpiredLocked };
enum TCatalogType : std::uint8_t { ctPermanent, ctTemporary, ctUndo };

// How the converters treat owner and schema names.
enum TOwnerMode : std::uint8_t { omCompare, omLeave, omReplace };

// Severity of a warning, and whether it points at a schema object or at a
// comparison item.
enum TAdviceType : std::uint8_t { atWarning, atAdvice, atCriticalIssue };
enum TItemType : std::uint8_t { itObject, itComparisonObject };

// Comparison outcome of an object; osColOrderDiffers means equal but for
// the order of its columns.
enum TObjectStatus : std::uint8_t { osSame, osAdded, osDeleted, osModified, osColOrderDiffers };

// The action chosen for a compared item: none, create or drop on side A
// (left), create or drop on side B (right), alter side A or B, ignore.
// Where a fix status travels in an integer only its low seven bits count.
enum TFixStatus : std::uint8_t {
    fxSame, fxAddLeft, fxDeleteLeft, fxAddRight, fxDeleteRight, fxModifyLeft, fxModifyRight, fxIgnore
};

// Data update direction of a table or row.
enum TMoveDirection : std::uint8_t { mvSame, mvLeft, mvRight, mvIgnore };
// Which data differences an update or export covers.
enum TUpdateType : std::uint8_t { utModified, utMissing, utAdded, utAll, utRight };
enum TUpdateStatus : std::uint8_t { usExecute, usExecuteKeys, usCompleted, usEncrypted };
// Per-object script action: leave, alter, drop and create.
enum TScriptAction : std::uint8_t { saIgnore, saUpdate, saRecreate };
enum TInfoMode : std::uint8_t { imDirection, imStatus };

// Which row count of a data header is wanted (TotalRows in datafiles.h).
enum TCalcStyle : std::uint8_t {
    csAll, csSource, csDiff, csMissing, csAdded, csEqual, csSourceOnly, csSourceDiff, csTargetDiff
};

// Only the low seven bits of an object kind or fix status carried in an
// integer hold the ordinal.
constexpr int kindOrdinal(int value) { return value & 0x7F; }

// ---- Exported globals --------------------------------------------------------
// All start empty, false or zero when the library is loaded. Read and
// written on the main thread only.

// The product version ("5.0" when the program cannot read its own).
extern QString AppVersion;
// The release ("Unknown" when it cannot be read).
extern QString RelVersion;
// The product display name followed by " - " and AppVersion; used in
// captions.
extern QString DisplayAppVersion;
// True while the main program runs a project unattended: the cancel and
// prompt helpers then never ask the user.
extern bool CommandLineMode;
// Error text of an unattended run, reported as the cause when the run
// ends with errors.
extern QString GlobalErrorBuffer;
// The x87 floating-point control word as SaveFPU found it (0 where the
// processor has none).
extern std::uint16_t OldFPU;

} // namespace tamzo
