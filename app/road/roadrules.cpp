/*
 * Turns server types, schema versions, driver numbers and side names into loader rows, levels,
 * texts and captions. The functions depend on their arguments and on constant tables alone, so
 * they can be called in any order. The loader row handed out points into a static table, so the
 * caller must not free it and has to expect null for a type without a loader.
 */
#include "roadrules.h"

#include "catalogue/catalogue.h"
#include "tamzoconstants.h"

#include <QRegularExpression>

namespace tamzo {

namespace {

// Server type, loader class, failure text; the first row stands for every
// type the table does not list, and a type with no row of its own and a
// null class makes no loader.
const LoaderChoice loaderRows[] = {
    {stUnknown, "SQL2005Load", catalogue::CLASS_SQL2005Load,
     "SQL Server 2005 Loader Failed##The SQL Server 2005 Load DLL cannot be initialised. You may need to reinstall "
     "SQL Tamzo.|"},
    {stSQLServer, "SQLLoad", catalogue::CLASS_SQLLoad,
     "SQL Server 2000/7 Loader Failed##The SQL Server Load DLL cannot be initialised. You may need to reinstall "
     "SQL Tamzo.|"},
    {stSQLServer2005, "SQL2005Load", catalogue::CLASS_SQL2005Load,
     "SQL Server 2005 Loader Failed##The SQL Server 2005 Load DLL cannot be initialised. You may need to reinstall "
     "SQL Tamzo.|"},
    {stSQLServer2008, "SQL2005Load", catalogue::CLASS_SQL2005Load,
     "SQL Server 2008 Loader Failed##The SQL Server 2008 Load DLL cannot be initialised. You may need to reinstall "
     "SQL Tamzo.|"},
    {stOracle, nullptr, {}, nullptr},
    {stMySQL, nullptr, {}, nullptr},
};

} // namespace

const LoaderChoice *loaderFor(int ServerType)
{
    // The high bit is dropped before the search, so 0x81 finds the row of type 1.
    const int type = ServerType & 0x7F;
    // The search starts with the fallback row already found, so an unlisted type keeps it. This
    // depends on the fallback staying first in the table.
    const LoaderChoice *found = &loaderRows[0];
    for (const LoaderChoice &row : loaderRows)
        if (row.ServerType == type)
            found = &row;
    // The Oracle and MySQL rows are in the table just to get here: without them those types would
    // fall back to the 2005 loader.
    return found->ClassName ? found : nullptr;
}

int compatibilityLevelToRecord(int LoaderServerType, int SchemaVersion)
{
    // On a 2008 server a database at level 2 gives 2, while one at level 3 gives -1, meaning
    // nothing to record.
    switch (LoaderServerType) {
    case stSQLServer2008:
        return SchemaVersion != sv10 ? SchemaVersion : -1;
    case stSQLServer2005:
        return SchemaVersion != sv9 ? SchemaVersion : -1;
    case stSQLServer:
        return SchemaVersion >= sv9 ? SchemaVersion : -1;
    default:
        return -1;
    }
}

QString driverText(int ADODriverID)
{
    switch (ADODriverID) {
    case 0:
        return QStringLiteral("Driver detection required");
    case 1:
        return QStringLiteral("Using Native Client Driver");
    case 2:
        return QStringLiteral("Using Native Client 10 Driver");
    case 3:
        return QStringLiteral("Using Legacy OLEDB Driver");
    // Any number outside 0 to 3 ends here, negative ones included.
    default:
        return QStringLiteral("Connection Driver undefined");
    }
}

QString incorrectNamesText(bool SchemaA, bool SchemaB)
{
    // Both has to be tested first, as the next test is also true for two sides. The blank at the
    // end of each text joins it to the hint that follows.
    if (SchemaA && SchemaB)
        return QStringLiteral("Both databases ");
    if (SchemaA || SchemaB)
        return QStringLiteral("One database ");
    return QString();
}

const QString IncorrectNamesHeader = QStringLiteral("Incorrect names found");

QString incorrectNamesHint(const QString &Start)
{
    // Each "\n" stays two characters: the balloon makes it a line break.
    return Start +
           QStringLiteral("has one or more object names that have been\\nare incorrectly renamed. This problem is "
                          "caused when\\nthe name of the object held ") +
           QStringLiteral("in sysobjects is not\\nthe same as the name in the object\u2019s script.\\n\\nChoose tools "
                          "and fix internal names to correct the problem.");
}

const QString PlainCaption = QStringLiteral("SQL Tamzo");

namespace {

QString sideText(const CaptionSide &Side)
{
    // For the name "Sales" a snapshot gives "Sales saved " and its save time. For a connected side
    // Saved is ignored, even when it is filled.
    return Side.Snapshot ? Side.Name + QStringLiteral(" saved ") + Side.Saved : Side.Name;
}

} // namespace

QString comparisonCaption(const CaptionSide &A, const CaptionSide &B)
{
    return QStringLiteral("SQL Tamzo - Comparison of: ") + sideText(A) + QStringLiteral(" and ") + sideText(B);
}

QString structureCaption(const CaptionSide &Side)
{
    return QStringLiteral("SQL Tamzo - Database Structure of: ") + sideText(Side);
}

bool updatesSideA(const QString &Direction)
{
    QString compact = Direction;
    // Blanks inside the text go as well as those around it. " A " names side A, while "ab" and an
    // empty direction do not, so side B is then the one to update.
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    return compact.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
}

} // namespace tamzo
