#pragma once
// What tells the SQL Server loaders apart where they share their code
// (sqlloadlayer.h): one record per loader, read by the shared bodies
// instead of a test of the loader's version. SQL2005Flavour is the SQL
// Server 2005/2008 loader's (sql2005load.cpp), SQL2000Flavour the SQL
// Server 2000 loader's (sql2000load.cpp).
//
// Threading: constant data.

namespace tamzo::load {

struct LoadFlavour
{
    // The class word of the recordset reports: "Error in " + it + "." +
    // the operation's name + ": " + the message (code -200 for MoveNext,
    // 100 for the field operations).
    const char *className;

    // The assignment check (CheckAssignment): the reports when Q or DB is
    // missing (the caller's number follows), and the code of these and of
    // "Error in Check Assignment: ".
    const char *qNotAssigned;
    const char *dbNotAssigned;
    int assignmentCode;

    // The number each operation passes to the assignment check.
    struct Numbers
    {
        int loadSchema;
        int loadDatabases;
        int loadDatabaseList;
        int openConnection;
        int closeConnection;
        int checkDataQuery;
        int getRecordCount;
        int openDataQuery;
        int closeDataQuery;
        int loadDataColumnNames;
        int getDataRecords;
        int executeQuery;
        int queryParamCheck;
        int addQueryParam;
        int execParamQuery;
        int serverVersion;
        int compatibilityLevel;
    } numbers;

    // The head of OpenConnection's three failure reports.
    const char *connectionFailureHead;
    // The database lists read master.dbo.sysdatabases WITH (NOLOCK).
    bool databaseListNoLock;
    // The closing sentences of the report of an object without an owner
    // (OwnerNullMessage).
    const char *ownerNullAdvice;
    // The query's cache size (kept by the query object only).
    int cacheSize;
    // Initialise with no events object also lets the schema root go.
    bool releasesRootWithoutEvents;

    // The load-time version check: the head before "Your database server
    // reported a version number of ", with the code for an unknown product
    // version and for an unknown compatibility level; the head before "An
    // error has occured while determining your SQL Server version.|" when
    // the level cannot be read (code 100), and the server version the
    // schema then takes (the check answers true), or -1: the check answers
    // false and the version stays as it was.
    const char *unknownVersionHead;
    int unknownProductCode;
    int unknownLevelCode;
    const char *levelFailureHead;
    int levelFailureVersion;

    // The definition pass (definitionpass.cpp): the head and code of the
    // report of an exception in UpdateDefinition.
    const char *updateDefinitionFailure;
    int updateDefinitionCode;
    // The text an encrypted item gets in place of its own, set at once
    // without SET batches; null: the item keeps the marker its reader gave
    // it, wrapped in its SET batches, with no name looked for.
    const char *encryptedText;
    // The members of numbered procedure groups and the database (DDL)
    // triggers are passed through too.
    bool numberedAndDatabaseTriggers;
    // InsertOwner reports an OwnerLine that is not a line of the text
    // (else the text is left as it is).
    bool ownerLineMustExist;
    // attachTriggers gives a trigger its parent's owner (else the trigger
    // keeps its own).
    bool triggerTakesParentOwner;
    // The offline load copies only what SQL Server 2000 objects have, item
    // by item as each kind names it, and fails a kind on an item without
    // the kind's interface (else every item is copied whole and such an
    // item passed over).
    bool offlineCopiesNamed;
};

extern const LoadFlavour SQL2005Flavour;
extern const LoadFlavour SQL2000Flavour;

} // namespace tamzo::load
