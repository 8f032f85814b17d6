// The statement pieces of indexes, primary keys and unique constraints
// (sql2008indexes.h): the heads of each index type, the XML index clause,
// the grid density word and the spatial clause.

#include "sql2008indexes.h"

#include "texthelpers.h"

#include <QStringList>

namespace tamzo::script {

namespace indexes {

namespace {

// "[Owner].[Table]".
QString tableName(const QString &Owner, const QString &Table)
{
    return QuoteName(Owner) + u'.' + QuoteName(Table);
}

// The head of a relational index or statistics: the first row whose test
// the index passes.
struct RelationalHead
{
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*applies)(IIndex *Index);
    const char *text;
};
// The order of the rows decides the result. An index that is both unique and clustered also passes
// the second and third tests, so the combined row has to come first. Statistics are recognised
// only when neither flag is set, and the last row accepts whatever is left. Each text ends with a
// blank because the name is appended directly.
const RelationalHead kRelationalHeads[] = {
    {[](IIndex *i) { return i->IsUnique() && i->IsClustered(); }, "CREATE UNIQUE CLUSTERED INDEX "},
    {[](IIndex *i) { return bool(i->IsUnique()); }, "CREATE UNIQUE INDEX "},
    {[](IIndex *i) { return bool(i->IsClustered()); }, "CREATE CLUSTERED INDEX "},
    {[](IIndex *i) { return bool(i->Statistic()); }, "CREATE STATISTICS "},
    {[](IIndex *) { return true; }, "CREATE INDEX "},
};

} // namespace

QString onTable(const QString &Owner, const QString &Table)
{
    return QStringLiteral(" ON ") + tableName(Owner, Table);
}

QString indexHead(IIndex *Index, const QString &Owner, const QString &Table)
{
    const QString name = QuoteName(Index->IndexName());
    switch (Index->IndexType()) {
    case itPrimary:
        // Unlike the other types, a primary key names its table before itself, so it uses
        // tableName() and not onTable().
        return QStringLiteral("ALTER TABLE ") + tableName(Owner, Table) + QStringLiteral(" ADD CONSTRAINT ") + name +
               (Index->IsClustered() ? QStringLiteral(" PRIMARY KEY CLUSTERED") : QStringLiteral(" PRIMARY KEY NONCLUSTERED"));
    case itIndex:
        for (const RelationalHead &head : kRelationalHeads)
            if (head.applies(Index))
                return QLatin1StringView(head.text) + name + onTable(Owner, Table);
        // Not reached while the last row of the table accepts every index; a new row must go above
        // that one.
        return {};
    case itXML:
        // An empty primary index name marks the index as primary. xmlIndexUsing() makes the same
        // test, so the head and the clause agree.
        return (Index->XMLPrimaryIndex().isEmpty() ? QStringLiteral("CREATE PRIMARY XML INDEX ")
                                                   : QStringLiteral("CREATE XML INDEX ")) +
               name + onTable(Owner, Table);
    case itSpatial:
        return QStringLiteral("CREATE SPATIAL INDEX ") + name + onTable(Owner, Table);
    default:
        return {};
    }
}

QString xmlIndexUsing(IIndex *Index)
{
    const QString primary = Index->XMLPrimaryIndex();
    if (primary.isEmpty())
        return {};
    // The kind is appended without brackets, exactly as the index holds it.
    return QStringLiteral(" USING XML INDEX  ") + QuoteName(primary) + QStringLiteral(" FOR ") + Index->XMLSecondaryType();
}

QString gridDensity(int Cells)
{
    // 0 would also come out as "HIGH", so spatialClause() drops unset levels before asking for a
    // word.
    switch (Cells) {
    case 16:
        return QStringLiteral("LOW");
    case 64:
        return QStringLiteral("MEDIUM");
    default:
        return QStringLiteral("HIGH");
    }
}

QString spatialClause(ISQLIndex *Index, bool IgnoreFillFactors, const OptionSpacing &Spacing)
{
    const bool geometry = Index->SpatialIndexType() == 1;
    // The list keeps a reference to Spacing, not a copy, so Spacing must live as long as the list
    // does.
    OptionList options(Spacing);
    // Each arg() fills the lowest-numbered marker still left, so the calls must stay in the order
    // xmin, ymin, xmax, ymax.
    if (geometry)
        options.add(QStringLiteral("BOUNDING_BOX = (xmin=%1, ymin=%2, xmax=%3, ymax=%4)")
                        .arg(Index->BoxXMin())
                        .arg(Index->BoxYMin())
                        .arg(Index->BoxXMax())
                        .arg(Index->BoxYMax()));
    const int levels[] = {Index->Lvl1Grid(), Index->Lvl2Grid(), Index->Lvl3Grid(), Index->Lvl4Grid()};
    QStringList grids;
    // The level number is the array position plus one, and skipped levels keep their numbers: 16,
    // 0, 64, 0 gives "LEVEL_1 = LOW, LEVEL_3 = MEDIUM".
    for (int level = 0; level < 4; ++level)
        if (levels[level] != 0)
            grids << QStringLiteral("LEVEL_%1 = ").arg(level + 1) + gridDensity(levels[level]);
    if (!grids.isEmpty())
        options.add(QStringLiteral("GRIDS = (") + grids.join(QStringLiteral(", ")) + u')');
    if (Index->CellsPerObject() > 0)
        options.add(QStringLiteral("CELLS_PER_OBJECT = ") + QString::number(Index->CellsPerObject()));
    // PadIndex is passed as both padding arguments, so an index with fill factor 0 can still get
    // the padding alone.
    if (!IgnoreFillFactors)
        options.addNamedFillFactor(Index);
    options.addFlags(Index, indexOptions());
    return (geometry ? QStringLiteral(" USING GEOMETRY_GRID") : QStringLiteral(" USING GEOGRAPHY_GRID")) + options.text();
}

} // namespace indexes

} // namespace tamzo::script
