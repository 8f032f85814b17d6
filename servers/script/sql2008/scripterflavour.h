#pragma once
// The target of a scripter: the server version its scripts are written
// for, the words that version puts into reports and comments, and what of
// the SQL Server 2008 statements and object kinds that version has.
//
// One code path writes the scripts of every target: the writers of
// TSQL2008Scripter read the scripter's flavour wherever a clause, a form
// or an object kind exists only in some versions. The 2008 flavour has
// everything; the 2005 flavour lacks the features SQL Server 2008
// brought. A target lacking a feature gets one of three treatments, the
// feature's row says which:
// - LeftOut: the clause is not written; the object is scripted without
//   it and one warning per object names the object and what was left out
//   (only when the object asked for more than the target's own default);
// - Form: the target spells the same statement differently; no warning;
// - Refused: an object (or a table with such a part) would mean something
//   else without it; it is not scripted at all and one warning names it.
//
// SQL Server 2000 is served by its own scripter (../sql2000) on the layer
// both share (scripterlayer.h); its flavour gives the layer's statements
// their 2000 words and forms.

#include "com/guid.h"

#include <QString>

#include <cstdint>
#include <span>

namespace tamzo::script {

enum class TargetFeature : std::uint8_t {
    DataCompression,    // DATA_COMPRESSION clauses; partition compression changes
    Filestream,         // FILESTREAM columns (refused) and FILESTREAM_ON (left out)
    SparseColumns,      // SPARSE (left out) and column sets (refused)
    FilteredIndexes,    // an index's WHERE (left out; a unique one is refused)
    SpatialIndexes,     // spatial indexes (left out)
    ChangeTracking,     // ENABLE / DISABLE CHANGE_TRACKING
    LockEscalation,     // SET (LOCK_ESCALATION = ...) other than TABLE
    Stoplists,          // full-text stoplists (refused) and the STOPLIST clauses (left out)
    FullTextOptionList, // CREATE FULLTEXT INDEX ... WITH (CHANGE_TRACKING ...): a form
    TableTypes,         // user-defined table types (refused)
    BrokerPriorities,   // broker priorities (refused)
    Count
};

// What a warning says the target lacks ("data compression").
QString featureText(TargetFeature Feature);

// The permission statement's form: SQL Server 2005 and later put a column
// list before ON and a securable's class ("SCHEMA::") before its name;
// SQL Server 2000 has no classes and puts the column list after the
// securable.
enum class PermissionForm : std::uint8_t { ColumnsBeforeOn, ColumnsAfterSecurable };

// How an index is dropped: "DROP INDEX [index] ON [owner].[table]"
// (SQL Server 2005 and later) or "DROP INDEX [owner].[table].[index]"
// (SQL Server 2000, which has no ON form).
enum class IndexDropForm : std::uint8_t { OnTable, QualifiedName };

// How a column's type and its clause are written: Qualified (SQL Server
// 2005 and later: [owner].[type] for a user-defined type, (max), an XML
// schema collection, SPARSE, FILESTREAM, column sets, PERSISTED) or Plain
// (SQL Server 2000: [type] alone, a size of -1 as the type's longest
// length, none of the later clauses).
enum class ColumnTypeForm : std::uint8_t { Qualified, Plain };

// How an alias type is made and dropped: CREATE TYPE [owner].[type] FROM
// ... and DROP TYPE (SQL Server 2005 and later), or the system procedures
// sp_addtype and sp_droptype, the type named by a literal without its
// owner (SQL Server 2000).
enum class AliasTypeForm : std::uint8_t { CreateType, SystemProcedures };

struct ScripterFlavour
{
    int serverVersion;            // the target's TServerVersion (sv10, sv9)
    const char *serverName;       // "SQL Server 2008": warnings and comments
    const char *errorLabel;       // " 2008": after an operation's name in every report
    const char *columnUpdateError; // the in-place column update's report, %1 its stage
    const char *udtChangeOperation;  // the name the changed-type writer reports under
    const char *dataUpdateOperation; // the name the data update reports under
    // The interfaces of the scripter versions the class answers; the
    // first is its own (its class's default interface).
    std::span<const com::Guid> interfaces;
    std::uint32_t lacking; // the features the target does not have, bit by TargetFeature
    // The system data types the target does not have, each between commas.
    const char *lackingTypes;
    // The level-0 type of extended property statements ('Schema', 'User').
    const char *propertyLevel0Type;
    // How a permission statement names columns and securables.
    PermissionForm permissionForm;
    // Whether a permission holding the server's action number and no
    // action name is written with the number's name (SQL Server 2000
    // permissions that came through no converter); a number without a name
    // fails the statement.
    bool namesActionNumbers;
    // Whether every guarded block opens with an empty line (SQL Server
    // 2000); the 2008 blocks that drop and add keys stand without one.
    bool emptyLineBeforeGuard;
    // Whether a disabled trigger that is made again is disabled after it
    // (SQL Server 2000 has no DISABLE TRIGGER statement).
    bool disablesTriggers;
    IndexDropForm indexDrop;
    // Also how a type is named to sp_bindefault, sp_bindrule and their
    // unbinding: N'[owner].[type]' or N'[type]' (SQL Server 2000 type
    // names are unique in a database).
    ColumnTypeForm columnTypes;
    AliasTypeForm aliasTypes = AliasTypeForm::CreateType;
    // Whether a changed definition (and an added indexed view) is written
    // with "TOP 100 PERCENT" for "TOP (100) PERCENT" (SQL Server 2000
    // takes no parentheses there).
    bool topWithoutParentheses = false;
    // Whether the qualify-names script gives the object back to its
    // principal with ALTER AUTHORIZATION (SQL Server 2005 and later).
    bool alterAuthorization = true;

    bool has(TargetFeature Feature) const { return !(lacking & (1u << unsigned(Feature))); }
    // Whether Type (a system type name, any letter case) exists on the
    // target.
    bool hasType(const QString &Type) const;
    // Whether the class answers the scripter interface Id (an interface
    // of another scripter version is refused).
    bool answers(const com::Guid &Id) const;
};

// The flavours of the targets.
const ScripterFlavour &sql2008Flavour();
const ScripterFlavour &sql2005Flavour();
const ScripterFlavour &sql2000Flavour();

} // namespace tamzo::script
