#pragma once
// The comparison road's rules that need no component: the loader of a
// connection type, the compatibility level a side records, the status
// bar's driver text, the incorrect-names text and the window captions.

#include "com/guid.h"

#include <QString>

namespace tamzo {

// The loader a connection's server type (its low seven bits) makes.
struct LoaderChoice
{
    int ServerType;        // the row's type (0 for every type the table does not list)
    const char *ClassName; // "SQL2005Load"
    com::Guid ClassId;
    // The report of a loader that cannot be made (code -15, followed by
    // the error's text).
    const char *FailureText;
};

// The row of a server type: 1 the SQL Server 2000/7 loader, 7 the 2008
// text over the 2005/2008 loader, 3 (Oracle) and 6 (MySQL) none (null),
// every other type the 2005 loader.
const LoaderChoice *loaderFor(int ServerType);

// The compatibility level to record for a connected side whose loader has
// the server type LoaderServerType (the server's own product: 1, 2 or 7)
// and whose schema's ServerVersion is the database's level (0 SQL Server
// 7, 1 2000, 2 2005, 3 2008): the level when the database runs below its
// server's own level, else -1. A 2008 server records every level but 3,
// a 2005 server every level but 2, a 2000 server levels 2 and above;
// server types 3 and 6, and a side without a type (a snapshot), record
// nothing.
int compatibilityLevelToRecord(int LoaderServerType, int SchemaVersion);

// The status bar's text for the general option ADODriverID.
QString driverText(int ADODriverID);

// The start of the incorrect-names balloon: "Both databases " when both
// schemas hold objects whose stored name differs from their definition's,
// "One database " for one, "" for none.
QString incorrectNamesText(bool SchemaA, bool SchemaB);
// The balloon's text after that start, and its header.
QString incorrectNamesHint(const QString &Start);
extern const QString IncorrectNamesHeader; // "Incorrect names found"

// One side as a caption names it: the schema's display name, and when the
// side is a snapshot its save time.
struct CaptionSide
{
    QString Name;
    QString Saved;
    bool Snapshot = false;
};

// "SQL Tamzo - Comparison of: " A " and " B, each side followed by
// " saved " + its save time when it is a snapshot.
QString comparisonCaption(const CaptionSide &A, const CaptionSide &B);
// "SQL Tamzo - Database Structure of: " and the side, likewise.
QString structureCaption(const CaptionSide &Side);
// The caption of a window without a comparison.
extern const QString PlainCaption; // "SQL Tamzo"

// A project's script direction names database A as the side to update:
// "a", compared without letter case and blanks.
bool updatesSideA(const QString &Direction);

} // namespace tamzo
