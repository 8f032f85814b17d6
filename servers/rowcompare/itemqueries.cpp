// The data comparison item's queries and record sets: the count and
// SELECT statements of both sides, and the data queries they open. Every
// statement runs through the loader of its side, which also gives the
// select and sort expression of every column. Side B is never attempted
// after side A failed.

#include "datacompareitem.h"

#include "columnlists.h"

#include "eventhelpers.h"
#include "iload.h"

#include "com/errors.h"

namespace tamzo::rowcompare {

namespace {

// Line ending of the statements built here, the same on every platform.
const QString CRLF = QStringLiteral("\r\n");

// Turns a missing loader into an exception, so the call sites can use the result without a test.
// The callers that go through guarded, countRows or LoadRecordSets each deal with it in their own
// way.
ILoad *requiredLoader(ILoad *Load)
{
    if (!Load)
        throw com::ComError(com::E_Pointer, QStringLiteral("Loader not assigned"));
    return Load;
}

} // namespace

// What one SELECT or count needs to know about its side, so that buildSelect and countRows are
// written once for both. It is a snapshot: filter and counts are copied when sideA or sideB is
// called, and later changes to the item do not reach it.
struct TDataCompareItem::Side
{
    // Borrowed; the item's own reference keeps the table alive while the statement is built.
    IBaseObject *table;
    bool right; // reads the right column of every pair
    QString filter;
    int rows;      // this side's record count
    // Needed because the sort is left out only when the other side is empty.
    int otherRows; // the other side's
    const char *emptyListMessage;
};

TDataCompareItem::Side TDataCompareItem::sideA()
{
    return {FLeftItem.get(), false, FFilterA, FRecordCountA, FRecordCountB,
            "The Source Query has no selected columns."};
}

// Mirror of sideA with the two counts swapped, so rows always means the side's own count.
TDataCompareItem::Side TDataCompareItem::sideB()
{
    return {FRightItem.get(), true, FFilterB, FRecordCountB, FRecordCountA,
            "The Target Query has no selected columns."};
}

// Doubles the closing quote inside the name so that it cannot end the name early: with "[" and
// "]", a]b becomes [a]]b].
QString TDataCompareItem::quoted(const QString &Name) const
{
    // Without a closing quote there is nothing to double or append.
    if (RightSquareBracket.isEmpty())
        return LeftSquareBracket + Name;
    QString inner = Name;
    inner.replace(RightSquareBracket, RightSquareBracket + RightSquareBracket);
    return LeftSquareBracket + inner + RightSquareBracket;
}

QString TDataCompareItem::tableReference(IBaseObject *Table) const
{
    if (!Table)
        throw com::ComError(com::E_Pointer, QStringLiteral("Table not assigned"));
    return quoted(Table->Owner()) + u'.' + quoted(Table->Name());
}

// Appends to Query, which must arrive empty: the test for an empty select list reads the text
// gathered so far. On false, Query may hold an unfinished statement.
bool TDataCompareItem::buildSelect(ILoad *Load, const Side &side, QString &Query)
{
    if (!FSelectCols || !FKeyCols)
        throw com::ComError(com::E_Pointer, QStringLiteral("The data comparison item has not been initialised"));
    requiredLoader(Load);
    // Picks this side's column of a pair, so the select list and the sort list are built alike for
    // both sides.
    auto columnOf = [&](IColumnListItem *pair) {
        return asColumn(side.right ? pair->RightColumn() : pair->LeftColumn());
    };

    const int selected = FSelectCols->Count();
    for (int i = 0; i < selected; ++i) {
        if (i > 0)
            Query += QStringLiteral(", ");
        // The loader writes the column's expression, which need not be the bare name; its false
        // ends the build.
        if (!Load->AddColumnToQuery(columnOf(columnPairAt(FSelectCols.get(), i).get()).get(), Query))
            return false;
    }
    // Tests the text rather than the column count, and must come before SELECT is put in front.
    if (Query.trimmed().isEmpty()) {
        FIntErrorMsg = QLatin1String(side.emptyListMessage);
        return false;
    }

    // Oracle reads a CLOB through an alias of the table.
    const bool aliased = FDatabaseType == 1 && Query.contains(QLatin1String(".getCLOBVal()"));
    // Until here Query held only the select list; now it is wrapped into the statement. The table
    // alias goes between the table name and the hint.
    Query = QStringLiteral("SELECT ") + Query + CRLF + QStringLiteral("FROM ") + tableReference(side.table) +
            (aliased ? QStringLiteral(" x ") : QString()) + NoLock + CRLF;
    if (!side.filter.isEmpty())
        Query += QStringLiteral("WHERE ") + side.filter + CRLF;
    // Relies on the counts of both sides, so LoadRecordCounts has to run earlier. With both counts
    // still 0 the sort is kept.
    if (side.rows > LargeTableRows && side.otherRows == 0)
        return true; // a large side facing an empty one is read as it comes
    Query += QStringLiteral("ORDER BY ");
    const int keys = FKeyCols->Count();
    for (int i = 0; i < keys; ++i) {
        if (i > 0)
            Query += QStringLiteral(", ");
        if (!Load->AddOrderByColumnToQuery(columnOf(columnPairAt(FKeyCols.get(), i).get()).get(), Query))
            return false;
    }
    return true;
}

bool TDataCompareItem::CreateSelectQuery(ILoad *LoadA, ILoad *LoadB, QString &QueryA, QString &QueryB)
{
    // Both texts are emptied first, since buildSelect appends and a failure on side A must not
    // leave an old side B statement behind.
    QueryA.clear();
    QueryB.clear();
    return guarded("CreateSelectQuery",
                   [&] { return buildSelect(LoadA, sideA(), QueryA) && buildSelect(LoadB, sideB(), QueryB); });
}

// Count is written only after the loader succeeded, so any failure keeps the old number. A false
// from the loader returns quietly; only an exception brings up the dialog.
bool TDataCompareItem::countRows(ILoad *Load, const Side &side, int &Count)
{
    // Declared outside the try so that the dialog can name the table; it is still empty when
    // building the name was what failed.
    QString reference;
    try {
        reference = tableReference(side.table);
        QString statement = QStringLiteral("SELECT Count(*) AS Records FROM ") + reference + NoLock + CRLF;
        if (!side.filter.isEmpty())
            statement += QStringLiteral("WHERE ") + side.filter;
        int rows = 0;
        if (!requiredLoader(Load)->GetRecordCount(statement, rows))
            return false;
        Count = rows;
        return true;
    } catch (const std::exception &) {
        DisplayRespMsgDialog(FEvents.get(), QStringLiteral("Record count detection"),
                             QStringLiteral("Cannot determine the record for ") + reference,
                             com::currentExceptionMessage(), QString(), QString(), QString(), QStringLiteral("Ok"),
                             itQuestion, 0);
        return false;
    }
}

bool TDataCompareItem::LoadRecordCounts(ILoad *LoadA, ILoad *LoadB)
{
    // The counts go straight into the item's fields, where sideA and sideB pick them up for the
    // later statements.
    return countRows(LoadA, sideA(), FRecordCountA) && countRows(LoadB, sideB(), FRecordCountB);
}

// Opens the data query of one side. Rows must be that side's own count, as it alone decides
// whether the marker is set.
bool TDataCompareItem::openSide(ILoad *Load, const QString &Query, int Rows)
{
    // The marker lives on DisplayName only while the query opens.
    struct Marker
    {
        QString &name;
        bool on;
        Marker(QString &displayName, bool large) : name(displayName), on(large)
        {
            if (on)
                name.prepend(QStringLiteral("--"));
        }
        // Runs on an exception as well, so the two characters put in front are taken off again
        // however the opening ends.
        ~Marker()
        {
            if (on)
                name.remove(0, 2);
        }
    } marker(FDisplayName, Rows > LargeTableRows);
    return requiredLoader(Load)->OpenDataQuery(Query, FDisplayName);
}

// Has its own try instead of guarded, because an exception here ends up in IntErrorMsg. Failures
// inside CreateSelectQuery have been dealt with there and arrive as a plain false.
bool TDataCompareItem::LoadRecordSets(ILoad *LoadA, ILoad *LoadB)
{
    try {
        QString queryA;
        QString queryB;
        if (!CreateSelectQuery(LoadA, LoadB, queryA, queryB))
            return false;
        return openSide(LoadA, queryA, FRecordCountA) && openSide(LoadB, queryB, FRecordCountB);
    } catch (const std::exception &) {
        FIntErrorMsg = com::currentExceptionMessage();
        return false;
    }
}

bool TDataCompareItem::CloseRecordSets(ILoad *LoadA, ILoad *LoadB)
{
    return guarded("CloseRecordSets",
                   [&] { return requiredLoader(LoadA)->CloseDataQuery() && requiredLoader(LoadB)->CloseDataQuery(); });
}

bool TDataCompareItem::LoadColumnNames(ILoad *LoadA, ILoad *LoadB, QVariant &FieldsA, QVariant &FieldsB,
                                       QString &FieldList)
{
    return guarded("LoadColumnNames", [&] {
        if (!FSelectCols || !FKeyCols || !FCompareCols)
            throw com::ComError(com::E_Pointer, QStringLiteral("The data comparison item has not been initialised"));
        // The last argument tells the loader which column of each pair to use: false for the left
        // side, true for the right.
        if (!requiredLoader(LoadA)->LoadDataColumnNames(FieldsA, FieldList, FSelectCols.get(), com::WordFalse))
            return false;
        if (!requiredLoader(LoadB)->LoadDataColumnNames(FieldsB, FieldList, FSelectCols.get(), com::WordTrue))
            return false;
        // The key and compare pairs take the type of the select pair they
        // point to.
        for (IColumnList *list : {FKeyCols.get(), FCompareCols.get()}) {
            const int count = list->Count();
            for (int i = 0; i < count; ++i) {
                const com::ComPtr<IColumnListItem> pair = columnPairAt(list, i);
                // FieldIndex of a key or compare pair is a position in the select list, so this
                // must wait until the loaders have filled in the types there.
                pair->SetFieldType(columnPairAt(FSelectCols.get(), pair->FieldIndex())->FieldType());
            }
        }
        return true;
    });
}

bool TDataCompareItem::GetRecords(ILoad *Load, const QVariant &Fields, QVariant &Records)
{
    return guarded("GetRecords", [&] { return requiredLoader(Load)->GetDataRecords(Fields, Records); });
}

} // namespace tamzo::rowcompare
