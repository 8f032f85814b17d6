// The rows of one table's pages (columns, indexes, constraints, foreign
// keys, extended properties, permissions, full-text columns) and of a
// diagram's properties, for the table view of one database. The texts are
// the shared detail texts (detailtexts.h) in their one-database form.

#include "versiondisplay.h"

#include "detailtexts.h"
#include "displaylists.h"
#include "displaycore/idisplaycore.h"
#include "schemamodel/ischemamodel.h"

namespace tamzo::display {

namespace {

// One row per entry of a table's sub-list: Fill(item, entry) sets the
// row's values; Skip(entry) leaves an entry out.
template <class Creator, class Part, class Fill, class Skip>
void addRows(IDisplayList *List, IPropertyList *Parts, const char *Noun, Fill &&fill, Skip &&skip)
{
    // A null Parts raises here, before any row is added. The count is read once, so Parts must not
    // shrink while the loop runs.
    for (int i = 0, n = required(Parts, "Sub-object list")->Count(); i < n; ++i) {
        // An entry of another kind raises and ends the walk; the rows of the entries before it
        // have already been appended to List by then.
        const com::ComPtr<Part> part = entryAs<Part>(Parts, i, Noun);
        if (skip(part.get()))
            continue;
        const auto item = newItem<Creator>();
        item->SetItem(part.get());
        fill(item.get(), part.get());
        // Appending comes last, so a fill that raises leaves no half-filled row in List.
        appendItem(List, item);
    }
}

// The form for lists without exceptions: it hands the other overload a skip that answers false for
// each entry. Creator and Part are named by the caller, the type of fill is deduced.
template <class Creator, class Part, class Fill>
void addRows(IDisplayList *List, IPropertyList *Parts, const char *Noun, Fill &&fill)
{
    addRows<Creator, Part>(List, Parts, Noun, std::forward<Fill>(fill), [](Part *) { return false; });
}

// The diagram property rows: the row's name and the diagram's value.
struct DiagramRow
{
    // The label shown in the row; value below is the id the diagram is asked for through
    // namedText, so the two may differ ("DS Ref Bytes" against "DSRefBytes").
    const char *name;
    const char *value;
    bool binary; // "0x" and the first 254 characters of the value
};
// The order here is the order of the rows, since DisplayDiagramProperties appends them as it walks
// the array.
const DiagramRow kDiagramRows[] = {
    {"Version", "Version", false},
    {"Schema GUID", "SchemaGUID", false},
    {"DS Ref Bytes", "DSRefBytes", false},
    {"DS Ref Data", "DSRefData", true},
    {"Schema Bytes", "SchemaBytes", false},
    {"Schema Data", "SchemaData", true},
};

} // namespace

bool TDisplayCore::DisplayColumns(ITable *Table, IDisplayList *List)
{
    return runOperation(QStringLiteral("Error in DisplayColumns: "), [&](DisplayOperation &op) {
        // The list is cleared before Table is checked, so a null Table raises with the old rows
        // already dropped.
        op.clearList(List);
        // The ordered list is kept in a local pointer so that it outlives the addRows call, which
        // gets only the raw pointer.
        const com::ComPtr<IPropertyList> columns =
            columnsInDisplayOrder(required(Table, "Table")->Columns().get(), FOptions.get(), FEvents.get());
        addRows<CoColumnItem, IColumn>(List, columns.get(), "column", [&](IColumnItem *Item, IColumn *Column) {
            fillColumnItem(Item, Column, FOptions.get(), m_version.sql2008Notes);
        });
    });
}

bool TDisplayCore::DisplayIndexes(ITable *Table, IDisplayList *List)
{
    return runOperation(QStringLiteral("Error in DisplayIndexes: "), [&](DisplayOperation &op) {
        op.clearList(List);
        addRows<CoIndexItem, IIndex>(
            List, required(Table, "Table")->Indexes().get(), "index",
            [&](IIndexItem *Item, IIndex *Index) {
                fillIndexItem(Item, Index, FOptions.get(), m_version.sql2008Notes);
                // Rows are appended in the order of the table's own list; the sort key is only
                // stored on the item, and nothing here sorts by it.
                Item->SetPos(indexSortKey(Index, m_version.sql2008Notes));
            },
            [&](IIndex *Index) { return statisticsLeftOut(Index, FOptions.get()); });
    });
}

bool TDisplayCore::DisplayConstraints(ITable *Table, IDisplayList *List)
{
    return runOperation(QStringLiteral("Error in DisplayConstraints: "), [&](DisplayOperation &op) {
        op.clearList(List);
        addRows<CoConstraintItem, IConstraint>(List, required(Table, "Table")->Constraints().get(), "constraint",
                                               [&](IConstraintItem *Item, IConstraint *Constraint) {
                                                   fillConstraintItem(Item, Constraint, FOptions.get(), kTableDetails);
                                                   Item->SetPos(constraintSortKey(Constraint));
                                               });
    });
}

bool TDisplayCore::DisplayForeignKeys(ITable *Table, IDisplayList *List)
{
    return runOperation(QStringLiteral("Error in DisplayForeignKeys: "), [&](DisplayOperation &op) {
        op.clearList(List);
        addRows<CoForeignKeyItem, IForeignKey>(List, required(Table, "Table")->ForeignKeys().get(), "foreign key",
                                               [&](IForeignKeyItem *Item, IForeignKey *Key) {
                                                   fillForeignKeyItem(Item, Key, FOptions.get(), kTableDetails);
                                                   // The key is built with the same kTableDetails as
                                                   // the texts above; change both together, so that the
                                                   // order keeps to the form the row shows.
                                                   Item->SetPos(foreignKeySortKey(Key, kTableDetails));
                                               });
    });
}

bool TDisplayCore::DisplayProperties(ITable *Table, IDisplayList *List)
{
    return runOperation(QStringLiteral("Error in DisplayProperties: "), [&](DisplayOperation &op) {
        op.clearList(List);
        // fillPropertyItem already takes an item and its property, so it is passed as it is; these
        // rows get no sort key.
        addRows<CoPropertyItem, IExtendedProperty>(List, required(Table, "Table")->Properties().get(),
                                                   "extended property", fillPropertyItem);
    });
}

bool TDisplayCore::DisplayPermissions(ITable *Table, IDisplayList *List)
{
    return runOperation(QStringLiteral("Error in DisplayPermissions: "), [&](DisplayOperation &op) {
        op.clearList(List);
        addRows<CoPermissionItem, IPermission>(List, required(Table, "Table")->Permissions().get(), "permission",
                                               [](IPermissionItem *Item, IPermission *Permission) {
                                                   fillPermissionItem(Item, Permission, kTableDetails);
                                               });
    });
}

bool TDisplayCore::DisplayFullTextColumns(ITable *Table, IDisplayList *List)
{
    return runOperation(QStringLiteral("Error in DisplayFullTextColumns: "), [&](DisplayOperation &op) {
        op.clearList(List);
        // Held for the whole walk, because each row is filled from the index as well as from its
        // column. A table whose index is null raises "Full-text index not assigned" instead of
        // giving an empty list.
        const com::ComPtr<IFullTextIndex> index = required(Table, "Table")->FullTextIndex();
        addRows<CoFullTextColumnItem, IFullTextColumn>(
            List, required(index.get(), "Full-text index")->FullTextColumns().get(), "full-text column",
            [&](IFullTextColumnItem *Item, IFullTextColumn *Column) {
                fillFullTextColumnItem(Item, Column, index.get());
            });
    });
}

// Unlike the table pages, a null Diagram is no error: List still gets one row per entry of
// kDiagramRows, with neither name nor value set.
bool TDisplayCore::DisplayDiagramProperties(IDiagram *Diagram, IDisplayList *List)
{
    // The prefix comes from definitionPrefix and so carries the version's class name, which the
    // table pages' prefixes lack.
    return runOperation(definitionPrefix("DisplayDiagramProperties"),
                        [&](DisplayOperation &op) {
                            op.clearList(List);
                            for (const DiagramRow &row : kDiagramRows) {
                                const auto item = newItem<CoDiagramItem>();
                                item->SetItem(nullptr);
                                if (Diagram) {
                                    QString value = namedText(Diagram, row.value);
                                    // The cut counts characters of the held text, before "0x" is
                                    // added: a value of 1000 characters shows as 256, one of 10 as
                                    // 12, and an empty one as "0x" alone.
                                    if (row.binary)
                                        value = QStringLiteral("0x") + value.left(254);
                                    item->SetPropertyName(QLatin1StringView(row.name));
                                    item->SetPropertyValue(value);
                                }
                                appendItem(List, item);
                            }
                        });
}

} // namespace tamzo::display
