// The readers of tables and their parts: tables, table types and system
// tables, columns, check constraints, indexes and key constraints,
// statistics and spatial indexes. Each runs one query; the sub-object readers
// merge their rows forward with the owner lists, which the table readers
// leave in ascending ID order.

#include "sql2005load.h"

#include "texthelpers.h"
#include "typenamelists.h"

#include <cmath>

namespace tamzo::load {

namespace {

// Shared by setFileGroup, for a NULL file group column, and by LoadSystemTables, whose query has
// no file group column at all.
const QString PrimaryGroup = QStringLiteral("PRIMARY");

// A file group column: its text; NULL gives "PRIMARY" unless file groups
// are ignored, in which case nothing is set.
template <class Set>
void setFileGroup(const data::Rows &rows, int column, bool ignoreFileGroups, Set &&set)
{
    // When the database has one file group or none, the queries select a literal null here, so
    // their objects take the second branch and end up in "PRIMARY" without a join to
    // sys.data_spaces.
    if (!nullAt(rows, column))
        set(textAt(rows, column));
    else if (!ignoreFileGroups)
        set(PrimaryGroup);
}

// The name of the column whose position (as decimal text) is `position`,
// first match; `position` itself when none.
QString columnNameAt(ITable *table, const QString &position)
{
    // The index of a view arrives with a null table. It keeps the column id as text.
    if (!table)
        return position;
    // The search sees what is already in the table's column list, so LoadColumns has to run before
    // the index reader. With an empty list the id would be handed back instead of a name.
    const com::ComPtr<IPropertyList> columns = table->Columns();
    const int count = columns->Count();
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> item;
        columns->GetItem(i, item);
        const com::ComPtr<IColumn> column = item.query<IColumn>();
        // Positions are compared as text because the id was read as text: "3" matches the column
        // whose Pos() is 3 and gives its name.
        if (column && QString::number(column->Pos()) == position)
            return column->ColName();
    }
    return position;
}

// The nearest integer; halfway values go to the even one.
int roundHalfEven(double value)
{
    // std::round sends halves away from zero, so exact halves are computed again below: 2.5 gives
    // 3 here, then 2 * round(1.25) = 2. 3.5 gives 2 * round(1.75) = 4, and -2.5 gives -2.
    double r = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5)
        r = 2.0 * std::round(value / 2.0);
    return int(r);
}

// The object types of the index and statistics queries: "N'U', N'V'".
QString typeList(const QList<std::pair<bool, const char *>> &types)
{
    // Joins the types whose flag is true: tables present and views absent gives "N'U'". With no
    // flag set the result is empty, and the callers return before running a query, since "in ()"
    // is not valid SQL.
    QStringList list;
    for (const auto &[present, type] : types)
        if (present)
            list << QString::fromLatin1(type);
    return list.join(QStringLiteral(", "));
}

// What the column reader decides once per call.
struct ColumnReading
{
    // A plain pointer taken from FEvents, which keeps the ownership. The struct lives inside one
    // LoadColumns call.
    IEvents *events;
    bool typeNames;       // type names instead of user type ids
    bool compareDefaults; // defaults compared as objects: no names on columns
    bool compareRules;
    bool compareCollections;
    // Result columns 29 to 31 are in the query only when this is set.
    bool on2008;
};

// The size text of a column by its base type.
QString sizeOf(const data::Rows &rows, const QString &baseType)
{
    const int maxLength = intAt(rows, 5);
    // The server reports max_length -1 for a column declared with (max). For the types in the
    // TakesMax list that value is the size itself and must not go through the length arithmetic of
    // the ordinary case.
    if (maxLength == -1 && inList(typeListText(TypeList::TakesMax), baseType))
        return QStringLiteral("-1");
    // For time the declared size is the fractional-second scale in column 7, while max_length
    // counts storage bytes. The byte count is used when the scale is NULL.
    if (baseType == QLatin1String("time"))
        return nullAt(rows, 7) ? QString::number(maxLength) : textAt(rows, 7);
    // The fractional-second precision of the other two types with one: a
    // column without it would compare and script as the type's default
    // (7) whatever it holds.
    if (inList(",datetime2,datetimeoffset,", baseType))
        return textAt(rows, 7);
    return TypeSizeText(baseType, maxLength, textAt(rows, 6), textAt(rows, 7));
}

// One column from the current row of the column query; `largeObjects` is
// set for text, ntext and image columns.
com::ComPtr<ISQLColumn> columnOf(const data::Rows &rows, const ColumnReading &c, bool &largeObjects)
{
    // Fields are read by position, so this function and the select list in LoadColumns must change
    // together. The choices in `c` say which optional columns hold real values and which hold null
    // placeholders.
    const com::ComPtr<ISQLColumn> column = CoSQLColumn::Create();
    column->Initialise(c.events);
    column->SetPos(intAt(rows, 1));
    column->SetColName(textAt(rows, 2));
    // Column 3 changes its meaning with this flag: it is the type's name here and the numeric user
    // type id in the other branch, where column 28 is an empty placeholder for the type's owner.
    if (c.typeNames) {
        column->SetDataType(textAt(rows, 3));
        column->SetUDTOwner(textAt(rows, 28));
    } else {
        // An id that GetTypeName cannot name gives an empty string. The raw id is then kept as the
        // UDT type, while a named type stores -1 there.
        const QString type = GetTypeName(intAt(rows, 3));
        column->SetDataType(type);
        column->SetUDTType(type.isEmpty() ? intAt(rows, 3) : -1);
    }
    const QString baseType = GetTypeName(intAt(rows, 4));
    column->SetBaseType(baseType);
    // The flag is raised and never lowered, so after a whole table it tells whether at least one
    // column was of these types. LoadColumns uses it to decide on the table's text file group.
    if (baseType == QLatin1String("text") || baseType == QLatin1String("ntext") ||
        baseType == QLatin1String("image"))
        largeObjects = true;
    column->SetSize(sizeOf(rows, baseType));
    column->SetComputed(flagAt(rows, 14));
    column->SetComputedValue(textAt(rows, 22));
    column->SetCollation(textAt(rows, 8));
    column->SetNullable(flagAt(rows, 9));

    const int defaultId = intAt(rows, 10);
    column->SetDefaultID(defaultId);
    // A default id of 0 means the column has no default. With compareDefaults the id is still
    // stored, but name, owner and value are left empty.
    if (!c.compareDefaults && defaultId != 0) {
        const QString name = textAt(rows, 17);
        const QString owner = textAt(rows, 18);
        column->SetDefaultName(name);
        column->SetDefaultOwner(owner);
        // A NULL text stands for a default that is an object of its own, so its quoted name
        // becomes the value: owner dbo and name zero give [dbo].[zero]. A default constraint
        // brings its expression text instead.
        column->SetDefaultValue(nullAt(rows, 19) ? QuoteName(owner) + u'.' + QuoteName(name) : textAt(rows, 19));
    } else {
        column->SetDefaultName(QString());
        column->SetDefaultOwner(QString());
        column->SetDefaultValue(QString());
    }

    const int ruleId = intAt(rows, 11);
    column->SetRuleID(ruleId);
    // As with defaults, the id is stored either way, but the names are filled in only when the
    // column has a rule and rules are not compared as objects.
    const bool rule = !c.compareRules && ruleId != 0;
    column->SetRuleName(rule ? textAt(rows, 20) : QString());
    column->SetRuleOwner(rule ? textAt(rows, 21) : QString());

    const QString identity = textAt(rows, 12);
    column->SetIdentitySettings(identity);
    // The query's Case has no Else, so a column without identity has NULL here and an empty text.
    // A non-empty text such as "(1, 1)", seed then increment, is what marks an identity column.
    column->SetIdentity(identity.isEmpty() ? com::WordFalse : com::WordTrue);
    // COLUMNPROPERTY can return NULL, so the test is for exactly 1 and other results count as
    // false.
    column->SetNotForReplication(intAt(rows, 13) == 1 ? com::WordTrue : com::WordFalse);
    column->SetGUIDCol(flagAt(rows, 15));
    column->SetAnsiPadded(flagAt(rows, 16));

    const int collectionId = intAt(rows, 23);
    column->SetCollectionID(collectionId);
    // Collection id 0 means the column is not bound to an XML schema collection.
    const bool collection = !c.compareCollections && collectionId != 0;
    column->SetCollectionName(collection ? textAt(rows, 24) : QString());
    column->SetCollectionOwner(collection ? textAt(rows, 25) : QString());
    column->SetIsXMLDocument(flagAt(rows, 26));
    column->SetPersisted(flagAt(rows, 27));
    // The query for older servers ends before these columns, so they must not be read there.
    if (c.on2008) {
        column->SetIsSparse(flagAt(rows, 29));
        column->SetIsColumnSet(flagAt(rows, 30));
        column->SetIsFilestream(flagAt(rows, 31));
    }
    return column;
}

} // namespace

// ---- tables -------------------------------------------------------------------------

bool TSQL2005Load::mergeTablesAndTypes(OwnerMerge &rows, const QString &text, int lastTotP,
                                       const std::function<bool(const PassOwner &, int)> &visit)
{
    // Both passes report against one total. With 40 tables and 5 entries in the UDT list the total
    // is 45, and the second pass starts from 40, so progress does not fall back when the table
    // types begin.
    const int tableCount = rootList(&ISchema::Tables)->Count();
    const int total = tableCount + rootList(&ISchema::UDTs)->Count();
    // Binds the kind number into a one-argument callback, so the same `visit` serves both passes.
    // The callbacks refer to `visit` by reference and must not outlive this call.
    const auto kindOf = [&visit](int kind) {
        return [&visit, kind](const PassOwner &owner) { return visit(owner, kind); };
    };
    // Tables come first because the queries sort kind 0 ahead of kind 1. A failed merge or a
    // cancel ends the reader, and the table types are then not visited.
    if (!mergeOwners(rows, {text, 0, OwnerList::Tables, 0, total}, kindOf(0)) ||
        cancelled(text, 100, 100, TotalProgress()))
        return false;
    // Without table types the callers may have built their query without a kind column, so the
    // second pass must not run. The first pass is then the whole job.
    if (UDTTypeTables <= 0)
        return true;
    // Rows of kind 0 whose owner was not visited can still be ahead of the cursor. They are passed
    // over here so that the second pass starts on the first table-type row.
    rows.skipKindsBelow(1);
    return mergeOwners(rows, {text, 1, OwnerList::TableTypes, tableCount, total}, kindOf(1)) &&
           !cancelled(text, 100, 100, lastTotP);
}

// Builds the query for the server version and number of file groups, then turns its rows, sorted
// by object ID, into tables in the schema's list. On SQL Server 2008 a table can span several
// rows, one per partition, which are gathered into one object. The columns, constraints and
// indexes are added later by readers that walk this list.
bool TSQL2005Load::LoadTables()
{
    static const ReaderInfo info{20, "Locating Tables",
                                 "Cannot Load Tables##The table schema was not correctly loaded. Retry the compare "
                                 "for this project.|",
                                 -15};
    return runReader(info, [this] {
        const bool system = systemObjects();
        const bool noProperties = propertiesFailed();
        // With a single file group there is nothing to tell apart, so the joins are dropped and
        // null literals take their place.
        const bool severalGroups = FileGroups > 1;
        QStringList sql{"Select tbl.object_id, tbl.name, s.name as owner,", "dp.name as principal, tbl.modify_date,"};
        // Both forms deliver three columns, which keeps positions 5 to 7 and those after them the
        // same for the reading loop.
        sql << (severalGroups ? "dspace.name as tablegroup, textdsspace.name as textimagegroup, icol.column_id as "
                                "partitioncol,"
                              : "null as tablegroup, null as textimagegroup, null as partitioncol,");
        sql << shippedColumn(QStringLiteral("tbl"), system, noProperties);
        // These become columns 9 to 13, directly after the flag that shippedColumn puts at 8. As
        // above, the null form keeps the positions.
        if (on2008())
            sql << (severalGroups ? ", fspace.name as filestream, par.data_compression, par.partition_number,"
                                  : ", null as filestream, null as data_compression, null as partition_number,")
                << "tbl.lock_escalation, trk.is_track_columns_updated_on";
        sql << "From sys.tables tbl WITH (NOLOCK)"
            << "Left Join sys.schemas s WITH (NOLOCK)"
            << "On tbl.schema_id = s.schema_id"
            << "Left Join sys.database_principals dp WITH (NOLOCK)"
            << "On tbl.principal_id = dp.principal_id";
        // index_id 0 is a heap and 1 a clustered index. A table has exactly one of them, so this
        // join adds no rows. Its data space is where the table's rows are stored, and the index
        // column with a non-zero partition ordinal is the partitioning column.
        if (severalGroups)
            sql << "Left Join sys.indexes idx WITH (NOLOCK)"
                << "On tbl.object_id = idx.object_id"
                << "And idx.index_id <= 1"
                << "Left Join sys.data_spaces as dspace WITH (NOLOCK)"
                << "On idx.data_space_id = dspace.data_space_id"
                << "Left Join sys.data_spaces as textdsspace WITH (NOLOCK)"
                << "On tbl.lob_data_space_id = textdsspace.data_space_id"
                << "Left Join sys.index_columns icol WITH (NOLOCK)"
                << "On idx.object_id = icol.object_id And idx.index_id = icol.index_id"
                << "And icol.partition_ordinal != 0";
        if (on2008()) {
            // sys.partitions multiplies the rows: a table with four partitions comes back four
            // times, differing in compression and partition number. The loop below relies on these
            // rows being adjacent.
            if (severalGroups)
                sql << "Left Join sys.filegroups as fspace WITH (NOLOCK)"
                    << "On tbl.filestream_data_space_id = fspace.data_space_id"
                    << "Left Join sys.partitions as par WITH (NOLOCK)"
                    << "On tbl.object_id = par.object_id"
                    << "And par.index_id <=1";
            // The left join keeps tables without change tracking, whose NULL in column 13 is told
            // apart from 0 further down.
            sql << "Left Join sys.change_tracking_tables as trk WITH (NOLOCK)"
                << "On tbl.object_id = trk.object_id";
        }
        sql << "Where OBJECTPROPERTY(tbl.object_id, N'TableIsFake') = 0";
        sql << shippedFilter(QStringLiteral("tbl"), system, noProperties);
        // The order has two uses: it keeps the partition rows of a table together, and it puts the
        // list in the ascending ID order that the merging readers depend on.
        sql << "Order By tbl.object_id";

        data::Rows &rows = openQuery(sql);
        const bool ignoreFileGroups = boolOption(QStringLiteral("IgnoreFileGroups"));
        const bool partitions = on2008();
        const com::ComPtr<IObjectList> tables = rootList(&ISchema::Tables);
        // Counts the table types as well, because LoadUDTTables reports under the same progress
        // text with the same total.
        const int total = Tables + UDTTypeTables;
        OwnerNullRows ownerNull = ownerNullRows(
            QStringLiteral("Table "),
            QStringLiteral(" Owner or Schema is Unexpectedly Null errors occurred, those tables were ignored."));
        // A cancel leaves the loop through this flag instead of returning, so that the query is
        // closed and the summary of ignored tables is finished on that path too.
        bool result = true;
        int n = 1;
        while (!rows.eof()) {
            if (cancelledAt(QStringLiteral("Loading Tables"), n, total)) {
                result = false;
                break;
            }
            // Counted before the owner is checked, so an ignored table still moves the progress
            // on.
            ++n;
            const com::ComPtr<ISQLTable> table = CoSQLTable::Create();
            table->Initialise(FEvents.get(), FOptions.get());
            const int id = intAt(rows, 0);
            table->SetID(id);
            table->SetName(textAt(rows, 1));
            if (nullAt(rows, 2)) {
                // The table is left out with all its rows (one per partition
                // on SQL Server 2008), counted once.
                ownerNull.add(table->Name());
                // Nothing else advances the cursor before the `continue`. Without this loop the
                // outer loop would meet the same row again without end.
                while (!rows.eof() && intAt(rows, 0) == id)
                    rows.moveNext();
                continue;
            }
            table->SetOwner(textAt(rows, 2));
            if (!nullAt(rows, 3))
                table->SetPrincipal(textAt(rows, 3));
            if (!nullAt(rows, 4)) {
                bool ok = false;
                // A date that does not convert leaves Modified unset and does not fail the load.
                const QDateTime modified = rows.value(4).toDateTime(&ok);
                if (ok)
                    table->SetModified(modified);
            }
            setFileGroup(rows, 5, ignoreFileGroups, [&](const QString &g) { table->SetFileGroup(g); });
            setFileGroup(rows, 6, ignoreFileGroups, [&](const QString &g) { table->SetTextFileGroup(g); });
            // At this point the value is a column id in decimal text, since the columns are not
            // loaded yet. LoadColumns replaces it with the column's name.
            if (!nullAt(rows, 7))
                table->SetPartitionCol(textAt(rows, 7));
            table->SetSystemObject(flagAt(rows, 8));
            if (partitions) {
                if (!nullAt(rows, 9))
                    table->SetFilestream(textAt(rows, 9));
                if (!nullAt(rows, 12)) {
                    const int escalation = intAt(rows, 12);
                    // Values 0 to 2 are stored one higher, as 1 to 3: an escalation of 2 is stored
                    // as 3. NULL or a value outside the range leaves the property as Initialise
                    // set it.
                    if (escalation >= 0 && escalation <= 2)
                        table->SetLockEscalation(escalation + 1);
                }
                // NULL means the table has no row in sys.change_tracking_tables and is not
                // tracked. A 0 means it is tracked, but without recording which columns were
                // updated, so the value itself is read only for tracked tables.
                table->SetTrackChanges(nullAt(rows, 13) ? com::WordFalse : com::WordTrue);
                if (table->TrackChanges())
                    table->SetTrackColumnChanges(flagAt(rows, 13));
                // The loop below moves the cursor on to the next table, so the table's own fields
                // have to be read before it.
                const com::ComPtr<IPropertyList> parts = table->TablePartitions();
                for (; !rows.eof() && intAt(rows, 0) == id; rows.moveNext()) {
                    // Skips rows without partition data, which includes the single row per table
                    // of the one-file-group query. The `continue` still advances, because moveNext
                    // is in the loop header.
                    if (nullAt(rows, 10) || nullAt(rows, 11))
                        continue;
                    const com::ComPtr<ISQLTablePartition> part = CoSQLTablePartition::Create();
                    part->Initialise(FEvents.get());
                    part->SetPartition(intAt(rows, 11));
                    part->SetCompression(intAt(rows, 10));
                    addTo(parts.get(), part.get());
                }
            }
            addTo(tables.get(), table.get());
            // The partition loop has already consumed the table's rows on SQL Server 2008. Moving
            // again there would lose the first row of the next table.
            if (!partitions)
                rows.moveNext();
        }
        // The closing progress report is made only for a finished loop, so a cancel noticed
        // earlier stays a cancel.
        if (result && cancelled(QStringLiteral("Loading Tables"), n, total, TotalProgress()))
            result = false;
        Q->Close();
        ownerNull.finish();
        return result;
    });
}

// Loads the table types into the UDT list, one row each, in ascending order of the object ID of
// the table behind the type. The merging readers match their rows on that ID. The query uses
// sys.table_types, which exists from SQL Server 2008 on.
bool TSQL2005Load::LoadUDTTables()
{
    return runReader({20, "", "Error in LoadUDTTables: ", -150}, [this] {
        data::Rows &rows = openQuery({"Select tbl.object_id, tbl.name, s.name as owner, tts.user_type_id",
                                      "From sys.table_types tts",
                                      "Inner Join sys.objects tbl",
                                      "On tts.type_table_object_id = tbl.object_id",
                                      "Left Join sys.schemas s WITH (NOLOCK)",
                                      "On tbl.schema_id = s.schema_id",
                                      "Order By tbl.object_id"});
        const com::ComPtr<IObjectList> types = rootList(&ISchema::UDTs);
        const int total = Tables + UDTTypeTables;
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(QStringLiteral("Loading Tables"), n, total))
                return false;
            ++n;
            const com::ComPtr<ISQLUDT> type = CoSQLUDT::Create();
            type->Initialise(FEvents.get(), FOptions.get());
            // Two different ids are involved. The type is known by its user_type_id, while the
            // object ID passed to CreateTableType is the one that columns, checks and indexes
            // carry as their parent.
            type->SetID(intAt(rows, 3));
            type->CreateTableType(intAt(rows, 0), textAt(rows, 1), textAt(rows, 2));
            addTo(types.get(), type.get());
        }
        return !cancelled(QStringLiteral("Loading Tables"), n, total, TotalProgress());
    });
}

// Appends the system tables to the list that LoadTables filled and then sorts the whole list by
// ID. It therefore belongs after LoadTables: user tables appended later would break the order
// again. One row stands for one table here, so no partition rows need gathering.
bool TSQL2005Load::LoadSystemTables()
{
    return runReader({21, "Locating System Tables", "Error in LoadSystemTables: ", -150}, [this] {
        data::Rows &rows = openQuery({"Select tbl.object_id, tbl.name, s.name as owner, tbl.modify_date",
                                      "From sys.all_objects tbl WITH (NOLOCK)",
                                      "Left Join sys.schemas s WITH (NOLOCK)",
                                      "On tbl.schema_id = s.schema_id",
                                      "Where tbl.type = N'S'",
                                      "And OBJECTPROPERTY(tbl.object_id, 'TableIsFake') = 0",
                                      "Order By tbl.object_id"});
        const com::ComPtr<IObjectList> tables = rootList(&ISchema::Tables);
        OwnerNullRows ownerNull = ownerNullRows(
            QStringLiteral("System Table "),
            QStringLiteral(" Owner or Schema is Unexpectedly Null errors occurred, those system tables were ignored."));
        bool result = true;
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(QStringLiteral("Loading System Tables"), n, SystemTables)) {
                result = false;
                break;
            }
            ++n;
            const com::ComPtr<ISQLTable> table = CoSQLTable::Create();
            table->Initialise(FEvents.get(), FOptions.get());
            table->SetID(intAt(rows, 0));
            table->SetName(textAt(rows, 1));
            // The loop header advances the cursor, so a table without an owner can simply be
            // skipped.
            if (nullAt(rows, 2)) {
                ownerNull.add(table->Name());
                continue;
            }
            table->SetOwner(textAt(rows, 2));
            table->SetPrincipal(QString());
            if (!nullAt(rows, 3)) {
                bool ok = false;
                const QDateTime modified = rows.value(3).toDateTime(&ok);
                if (ok)
                    table->SetModified(modified);
            }
            // The query asks for no file groups, so both are set directly by the rule that
            // setFileGroup applies to NULL.
            const QString group = boolOption(QStringLiteral("IgnoreFileGroups")) ? QString() : PrimaryGroup;
            table->SetFileGroup(group);
            table->SetTextFileGroup(group);
            table->SetSystemObject(com::WordTrue);
            addTo(tables.get(), table.get());
        }
        // Each part is in order but the joined list is not: user tables 500 and 900 followed by
        // system tables 3 and 5 must become 3, 5, 500, 900. A merge that only moves forward would
        // otherwise pass rows whose owner comes later in the list.
        if (result) {
            // User and system tables together in ascending ID order, as the
            // part readers need them.
            const QString kept = tables->SortField();
            // The list's own sort field is put back afterwards, even when Sort fails, so this
            // ordering does not change how later code sorts the list.
            tables->SetSortField(QStringLiteral("\"ID\""));
            result = tables->Sort();
            tables->SetSortField(kept);
        }
        if (result && cancelled(QStringLiteral("Loading System Tables"), n, SystemTables, -1))
            result = false;
        Q->Close();
        ownerNull.finish();
        return result;
    });
}

// ---- columns ------------------------------------------------------------------------

bool TSQL2005Load::LoadColumns()
{
    // One query returns the columns of tables and, where present, table types. The options decide
    // which names the server looks up, and unused ones become null placeholders, so that columnOf
    // can read by fixed positions. The rows are then merged with the owner lists, which must be
    // loaded and in ID order by now.
    return runReader({22, "Locating Columns", "Error in LoadColumns: ", -150}, [this] {
        // Type names are fetched when there are UDTs and they are not compared as objects of their
        // own. In the other cases the numeric user type id is enough.
        ColumnReading c{FEvents.get(),
                        UDTs > 0 && !boolOption(QStringLiteral("CompareUDTs")),
                        boolOption(QStringLiteral("CompareDefaults")),
                        boolOption(QStringLiteral("CompareRules")),
                        boolOption(QStringLiteral("CompareXMLSchemaCollections")),
                        on2008()};
        const bool ignoreCollation = boolOption(QStringLiteral("IgnoreCollationOrder"));
        // Asking for rule names needs two more joins, so it is skipped when there are no rules or
        // they are compared separately.
        const bool ruleNames = Rules > 0 && !c.compareRules;
        const bool tableTypes = c.on2008 && UDTTypeTables > 0;
        QStringList sql{"Select tbl.object_id, col.column_id, col.name as columnname,"};
        sql << (c.typeNames ? "type.name as datatype," : "col.user_type_id as datatype,");
        sql << "col.system_type_id as basetype, col.max_length, col.precision, col.scale,";
        // A collation is reported only for a column that uses a system type directly and is not
        // computed. Columns of an alias type and computed columns get NULL, as do all columns when
        // collation is ignored.
        sql << (ignoreCollation ? "null as collation,"
                                : "Case When (col.user_type_id = col.system_type_id) and (col.is_computed != 1) Then "
                                  "col.collation_name Else Null End as collation,");
        // Builds the identity text on the server: seed 100 and increment 5 become "(100, 5)".
        // Columns without identity fall through the Case to NULL.
        sql << "col.is_nullable, col.default_object_id as defaultid, col.rule_object_id as ruleid,"
            << "Case col.is_identity"
            // The table's name is quoted by the server, so that a name
            // holding "]" still names it.
            << "When 1 Then '(' + Cast(IDENT_SEED(QUOTENAME(s.name) + '.' + QUOTENAME(tbl.name)) As varchar(30))  + "
               "', ' + Cast(IDENT_INCR(QUOTENAME(s.name) + '.' + QUOTENAME(tbl.name)) As varchar(30)) + ')' End As "
               "IdentityValue,"
            << "COLUMNPROPERTY(col.object_id, col.name, N'IsIdNotForRepl') as NotForReplication,"
            << "col.is_computed, col.is_rowguidcol AS GuidCol, col.is_ansi_padded,";
        // Every branch yields name, owner and text, in positions 17 to 19. In the widest form,
        // IsDefaultCnst separates the two sorts of default: a constraint gives its text and no
        // owner, a default object gives its owner and no text, and columnOf relies on that
        // difference.
        if (c.compareDefaults)
            sql << "null as DefaultName, null as DefaultOwner, null as DefaultText,";
        else if (Defaults > 0)
            sql << "colDefault.name as DefaultName, Case When (OBJECTPROPERTY(colDefault.object_id, N'IsDefaultCnst') "
                   "!= 0) Then Null Else ds.name End AS DefaultOwner,"
                << "Case When (OBJECTPROPERTY(colDefault.object_id, N'IsDefaultCnst') != 0) Then defaultText.text "
                   "Else Null End AS DefaultText,";
        else if (ColDefaults > 0)
            sql << "colDefault.name as DefaultName, null As DefaultOwner, null AS DefaultText,";
        else
            sql << "null as DefaultName, null as DefaultOwner, null as DefaultText,";
        sql << (ruleNames ? "colRule.name as RuleName, rs.name as RuleOwner," : "null as RuleName, null as RuleOwner,");
        sql << "ccol.definition, col.xml_collection_id,";
        sql << (c.compareCollections ? "null as CollectionName, null as CollectionOwner,"
                                     : "xml.name as CollectionName, xs.name as CollectionOwner,");
        sql << "col.is_xml_document, ccol.is_persisted,";
        sql << (c.typeNames ? "ts.name as datatypeowner" : "'' as datatypeowner");
        // The kind is 0 for tables and 1 for table types. It is the last column, position 32, and
        // exists only in this form of the query.
        if (c.on2008)
            sql << ", col.is_sparse, col.is_column_set, col.is_filestream,"
                << "Case When tbl.type in (N'U', N'S') Then 0 Else 1 End as objecttype";
        sql << "From sys.all_objects tbl WITH (NOLOCK)"
            << "Left Join sys.schemas s WITH (NOLOCK)"
            << "On tbl.schema_id = s.schema_id"
            << "Inner Join sys.all_columns col WITH (NOLOCK)"
            << "On tbl.object_id = col.object_id"
            << "Left Join sys.computed_columns ccol WITH (NOLOCK)"
            << "On tbl.object_id = ccol.object_id And col.column_id = ccol.column_id";
        if (c.typeNames)
            sql << "Inner Join sys.types type WITH (NOLOCK)"
                << "On col.user_type_id = type.user_type_id"
                << "Left Join sys.schemas ts WITH (NOLOCK)"
                << "On type.schema_id = ts.schema_id";
        // These joins supply the aliases used in the default columns above, so their conditions
        // must stay in step with the branches there. An alias selected but not joined makes the
        // query fail.
        if (!c.compareDefaults) {
            if (Defaults > 0)
                sql << "Left Join sys.objects colDefault WITH (NOLOCK)"
                    << "On col.default_object_id = colDefault.object_id"
                    << "Left Join syscomments defaultText WITH (NOLOCK)"
                    << "On colDefault.object_id = defaultText.id"
                    << "Left Join sys.schemas ds WITH (NOLOCK)"
                    << "On colDefault.schema_id = ds.schema_id";
            else if (ColDefaults > 0)
                sql << "Left Join sys.default_constraints colDefault WITH (NOLOCK)"
                    << "On col.default_object_id = colDefault.object_id";
        }
        if (ruleNames)
            sql << "Left Join sys.objects colRule WITH (NOLOCK)"
                << "On col.rule_object_id = colRule.object_id"
                << "Left Join sys.schemas rs WITH (NOLOCK)"
                << "On colRule.schema_id = rs.schema_id";
        // Supplies the xml and xs aliases under the same condition as the select list. The left
        // joins keep columns that have no collection.
        if (!c.compareCollections)
            sql << "Left Join sys.xml_schema_collections xml WITH (NOLOCK)"
                << "On col.xml_collection_id = xml.xml_collection_id"
                << "Left Join sys.schemas xs WITH (NOLOCK)"
                << "On xml.schema_id = xs.schema_id";
        const bool system = systemObjects();
        const bool noProperties = propertiesFailed();
        // Table types are exempted from the tests for fake and shipped objects, which would
        // otherwise decide whether they appear. Sorting by kind first puts every table row ahead
        // of the table-type rows, as the two passes need. The column_id at the end gives the
        // columns in their table order.
        if (tableTypes)
            sql << "Where tbl.type in (N'U', N'S', N'TT')"
                << "And ((OBJECTPROPERTY(tbl.object_id, N'TableIsFake') = 0) Or (tbl.type = N'TT'))"
                << shippedFilter(QStringLiteral("tbl"), system, noProperties, QStringLiteral(" And tbl.type != N'TT'"))
                << "Order By objecttype, tbl.object_id, col.column_id";
        else
            sql << "Where tbl.type in (N'U', N'S')"
                << "And OBJECTPROPERTY(tbl.object_id, N'TableIsFake') = 0"
                << shippedFilter(QStringLiteral("tbl"), system, noProperties)
                << "Order By tbl.object_id, col.column_id";

        // The merge reads the owner's ID from column 0 and the kind from column 32. The -1 is
        // passed when the query has no kind column.
        OwnerMerge rows(openQuery(sql), 0, tableTypes ? 32 : -1);
        const auto columns = [&](const PassOwner &owner, int kind) {
            bool largeObjects = false;
            // Read before the loop, because SetPartitionCol inside it replaces the id with a name.
            const QString partitionId = owner.table->PartitionCol();
            const com::ComPtr<IPropertyList> list = owner.table->Columns();
            for (; rows.at(owner.id, kind); rows.next()) {
                const com::ComPtr<ISQLColumn> column = columnOf(rows.rows(), c, largeObjects);
                addTo(list.get(), column.get());
                // With partition id "2", the column at position 2, say OrderDate, turns the
                // table's PartitionCol from "2" into "OrderDate".
                if (!partitionId.isEmpty() && QString::number(column->Pos()) == partitionId)
                    owner.table->SetPartitionCol(column->ColName());
            }
            // LoadTables gave the table a text file group, often just "PRIMARY", without knowing
            // its columns. It is cleared when no text, ntext or image column was found, which
            // includes an owner without column rows.
            if (!largeObjects)
                owner.table->SetTextFileGroup(QString());
            return true;
        };
        return mergeTablesAndTypes(rows, QStringLiteral("Loading Columns"), -2, columns);
    });
}

// ---- check constraints --------------------------------------------------------------

bool TSQL2005Load::LoadCheckConstraints()
{
    // Reads the checks by parent and name, then appends them to each owner's constraint list.
    // Unique constraints join the same list later, through buildKeyConstraint.
    return runReader({23, "Locating Check Constraints", "Error in LoadCheckConstraints: ", -150}, [this] {
        const bool tableTypes = on2008() && UDTTypeTables > 0;
        QStringList sql{"Select cc.parent_object_id, cc.object_id, cc.name,", "cc.definition, cc.is_not_trusted, "
                                                                             "cc.is_disabled,",
                        "cc.is_not_for_replication"};
        if (tableTypes)
            sql << ", Case When tbl.type in (N'U', N'S') Then 0 Else 1 End as objecttype";
        // The join to the owning object is needed only to tell tables from table types. Without
        // table types the parent ID alone orders the rows and no kind column is selected.
        sql << "From sys.check_constraints cc WITH (NOLOCK)";
        if (tableTypes)
            sql << "Inner Join sys.all_objects tbl WITH (NOLOCK)"
                << "On cc.parent_object_id = tbl.object_id"
                << "Order By objecttype, cc.parent_object_id, cc.name";
        else
            sql << "Order By cc.parent_object_id, cc.name";

        // The kind is column 7 when it was selected, and -1 is passed when it was not.
        OwnerMerge rows(openQuery(sql), 0, tableTypes ? 7 : -1);
        const auto checks = [&](const PassOwner &owner, int kind) {
            const com::ComPtr<IPropertyList> constraints = owner.table->Constraints();
            for (; rows.at(owner.id, kind); rows.next()) {
                const data::Rows &r = rows.rows();
                const com::ComPtr<ISQLConstraint> check = CoSQLConstraint::Create();
                check->Initialise(FEvents.get());
                check->SetConstraintName(textAt(r, 2));
                check->SetConstraintType(ctCheck);
                check->SetCheckClause(textAt(r, 3));
                check->SetNotTrusted(flagAt(r, 4));
                check->SetDisabled(flagAt(r, 5));
                check->SetNotReplicated(flagAt(r, 6));
                // A check stores no data, so it has no file group, not even "PRIMARY".
                check->SetConstraintGroup(QString());
                addTo(constraints.get(), check.get());
            }
            return true;
        };
        return mergeTablesAndTypes(rows, QStringLiteral("Loading Check Constraints"), -1, checks);
    });
}

// ---- indexes and key constraints ----------------------------------------------------

bool TSQL2005Load::LoadIndexesAndConstraints()
{
    // The query returns one row per index column, so an index spans several adjacent rows. The
    // build methods each consume the rows of one index, and three passes attach the results to
    // tables, views and table types in the order of the kind column. Table columns must be loaded
    // already, because partitioning columns are looked up by name.
    return runReader({19, "Locating Indexes && Constraints", "Error in LoadIndexesAndConstraints: ", -150}, [this] {
        const QString types = typeList({{Tables > 0, "N'U'"},
                                        {SystemTables > 0, "N'S'"},
                                        {Views > 0, "N'V'"},
                                        {UDTTypeTables > 0, "N'TT'"}});
        // With no owners there is nothing to load, and that counts as success.
        if (types.isEmpty())
            return true;
        const bool severalGroups = FileGroups > 1;
        QStringList sql{"Select ind.object_id, ind.name, ind.type, ind.is_unique,",
                        "ind.is_unique_constraint, ind.is_primary_key, ind.fill_factor, ind.is_padded,",
                        "stat.no_recompute, ind.ignore_dup_key, ind.is_disabled,",
                        "col.name as colname, icol.key_ordinal, icol.partition_ordinal,",
                        "icol.is_descending_key, icol.is_included_column,",
                        "ind.allow_row_locks, ind.allow_page_locks,"};
        sql << (severalGroups ? "dspace.name as filegroup, iicol.column_id as partitioncol,"
                              : "null as filegroup, null as partitioncol,");
        // Kinds are 0 for tables, 1 for views and 2 for table types. The shorter form is enough
        // when table types cannot occur.
        sql << (on2008() && UDTTypeTables > 0 ? "Case When obj.type in (N'U', N'S') Then 0 When obj.type = N'V' Then "
                                                "1 Else 2 End as objecttype,"
                                              : "Case When obj.type in (N'U', N'S') Then 0 Else 1 End as objecttype,");
        sql << "xml.using_xml_index_id, xml.secondary_type_desc, ind.index_id";
        if (on2008())
            sql << ", ind.filter_definition";
        sql << "From sys.indexes ind WITH (NOLOCK)"
            << "Inner Join sys.all_objects obj WITH (NOLOCK)"
            << "On ind.object_id = obj.object_id"
            << "Left Join sys.stats stat WITH (NOLOCK)"
            << "On ind.object_id = stat.object_id And ind.index_id = stat.stats_id"
            << "Inner Join sys.index_columns icol WITH (NOLOCK)"
            << "On ind.object_id = icol.object_id And ind.index_id = icol.index_id"
            << "Inner Join sys.all_columns col WITH (NOLOCK)"
            << "On icol.object_id = col.object_id And icol.column_id = col.column_id"
            << "Left Join sys.xml_indexes xml WITH (NOLOCK)"
            << "On ind.object_id = xml.object_id And ind.index_id = xml.index_id";
        // sys.index_columns is joined a second time to find the partitioning column, independent
        // of the join that lists the index's columns. An index is partitioned on at most one
        // column, so the rows are not multiplied.
        if (severalGroups)
            sql << "Left Join sys.data_spaces as dspace WITH (NOLOCK)"
                << "On ind.data_space_id = dspace.data_space_id"
                << "Left Join sys.index_columns iicol WITH (NOLOCK)"
                << "On ind.object_id = iicol.object_id And ind.index_id = iicol.index_id"
                << "And iicol.partition_ordinal != 0";
        // Type 0 is a heap, which sys.indexes lists although it is not an index.
        sql << "Where ind.index_id >= 0"
            << "And ind.type > 0";
        // Type 4 is a spatial index. Those are read by LoadSpatialIndexes, and without this
        // condition they would be added twice.
        if (on2008())
            sql << "And ind.type <> 4";
        // The second condition drops a partitioning column that is not part of the key.
        // TableIsFake is NULL for a view, and NULL = 0 is not true, so without IsNull the indexes
        // of views would disappear.
        sql << "And ind.is_hypothetical = 0"
            << "And Not (icol.key_ordinal = 0 and icol.partition_ordinal = 1)"
            << QStringLiteral("And obj.type in (") + types + u')'
            << "And IsNull(OBJECTPROPERTY(obj.object_id, N'TableIsFake'), 0) = 0";
        sql << shippedFilter(QStringLiteral("obj"), systemObjects(), propertiesFailed(),
                             UDTTypeTables > 0 ? QStringLiteral(" And obj.type != N'TT'") : QString());
        // Keeps the rows of an index together and its key columns in key order. Included columns
        // have key_ordinal 0 and so come ahead of the keys. The XML index lookup in buildIndex
        // also depends on index_id order, since it searches the indexes added so far.
        sql << "Order By objecttype, ind.object_id, ind.index_id, icol.key_ordinal, icol.index_column_id, "
               "xml.using_xml_index_id";

        // Unlike in the other readers, the kind column is selected in both forms of the query, at
        // position 20.
        OwnerMerge rows(openQuery(sql), 0, 20);
        const bool ignoreFileGroups = boolOption(QStringLiteral("IgnoreFileGroups"));
        const int tableCount = rootList(&ISchema::Tables)->Count();
        const int viewCount = rootList(&ISchema::Views)->Count();
        const int total = tableCount + viewCount + rootList(&ISchema::UDTs)->Count();
        const auto partsOf = [&](int kind) {
            return [&, kind](const PassOwner &owner) {
                // The loop has no step of its own: both build methods leave the cursor on the
                // first row after the one they built.
                while (rows.at(owner.id, kind)) {
                    // Unique constraints of tables go to the constraint list. Primary keys are not
                    // among them: they are built as indexes of type itPrimary. An owner without a
                    // table is a view, which takes indexes only.
                    const bool built = owner.table && rows.rows().value(4).toBool()
                                           ? buildKeyConstraint(rows, owner, ignoreFileGroups)
                                           : buildIndex(rows, owner, ignoreFileGroups);
                    // A failed build has not consumed its rows, so going on would meet the same
                    // row again. The failure ends the whole reader.
                    if (!built)
                        return false;
                }
                return true;
            };
        };
        const QString loading = QStringLiteral("Loading Indexes && Constraints");
        if (!mergeOwners(rows, {loading, 0, OwnerList::Tables, 0, total}, partsOf(0)) ||
            cancelled(loading, 100, 100, TotalProgress()))
            return false;
        // Passes over table rows left without a visited owner, so that the view pass starts on its
        // own rows.
        rows.skipKindsBelow(1);
        if (!mergeOwners(rows, {loading, 1, OwnerList::Views, tableCount, total}, partsOf(1)) ||
            cancelled(loading, 100, 100, TotalProgress()))
            return false;
        rows.skipKindsBelow(2);
        // Continues the progress count after the tables and views: 40 tables and 10 views make
        // this pass start at 50.
        return mergeOwners(rows, {loading, 2, OwnerList::TableTypes, tableCount + viewCount, total}, partsOf(2)) &&
               !cancelled(loading, 100, 100, -1);
    });
}

// Builds one index from the row under the cursor and those after it that belong to the same index.
// The values that describe the index repeat on each row and are taken from the first. The
// remaining columns differ by row and are gathered in the loop.
bool TSQL2005Load::buildIndex(OwnerMerge &rows, const PassOwner &owner, bool ignoreFileGroups)
{
    if (!CheckAssignment(24))
        return false;
    // `r` follows the cursor, so after rows.next() it shows the next row. The index's own values
    // must be read before the column loop, and the name is kept as a copy to compare against.
    const data::Rows &r = rows.rows();
    const com::ComPtr<ISQLIndex> index = CoSQLIndex::Create();
    index->Initialise(FEvents.get());
    const QString name = textAt(r, 1);
    index->SetIndexID(intAt(r, 23));
    index->SetIndexName(name);
    const int type = intAt(r, 2);
    // XML is tested first, then the primary key flag; the rest are ordinary indexes.
    index->SetIndexType(type == 3 ? itXML : r.value(5).toBool() ? itPrimary : itIndex);
    index->SetIsUnique(flagAt(r, 3));
    index->SetIsClustered(type == 1 ? com::WordTrue : com::WordFalse);
    index->SetFillFactor(intAt(r, 6));
    index->SetPadIndex(flagAt(r, 7));
    index->SetNoRecompute(flagAt(r, 8));
    index->SetIgnoreDupKey(flagAt(r, 9));
    // Indexes and statistics share one list and one class, and this flag tells them apart.
    // LoadStatistics sets it to true.
    index->SetStatistic(com::WordFalse);
    setFileGroup(r, 18, ignoreFileGroups, [&](const QString &g) { index->SetIndexGroup(g); });
    index->SetAllowRowLocks(flagAt(r, 16));
    index->SetAllowPageLocks(flagAt(r, 17));
    index->SetDisabled(flagAt(r, 10));
    // Column 24 exists only in the SQL Server 2008 query, so the version has to be tested before
    // the column is touched.
    if (on2008() && !nullAt(r, 24))
        index->SetFilterDefinition(textAt(r, 24));
    // An indexed view has no columns to name its partitioning column by:
    // the column id is kept.
    if (!nullAt(r, 19))
        index->SetPartitionCol(columnNameAt(owner.table.get(), textAt(r, 19)));
    const com::ComPtr<IPropertyList> indexes = owner.table ? owner.table->Indexes() : owner.view->Indexes();
    if (type == 3) {
        // Only a secondary XML index refers to a primary one. For a primary XML index the column
        // is NULL and no lookup takes place.
        const int primary = intAt(r, 21);
        if (primary > 0) {
            // Searches from the end, where the indexes added most recently are. The reference is
            // stored as the primary index's name, not its id. If none matches, the property stays
            // unset.
            for (int i = indexes->Count() - 1; i >= 0; --i) {
                com::ComPtr<com::IDispatch> item;
                indexes->GetItem(i, item);
                const com::ComPtr<IIndex> earlier = item.query<IIndex>();
                if (earlier && earlier->IndexID() == primary) {
                    index->SetXMLPrimaryIndex(earlier->IndexName());
                    break;
                }
            }
        }
        if (!nullAt(r, 22))
            index->SetXMLSecondaryType(textAt(r, 22));
    }
    QString included;
    const com::ComPtr<IPropertyList> columns = index->Columns();
    // The end is tested first, because no row may be read after it. Both name and owner are
    // compared: two neighbouring tables can each have an index called IX_Name, and by name alone
    // their columns would run together.
    for (; !rows.atEnd() && textAt(r, 1) == name && rows.id() == owner.id; rows.next()) {
        // Included columns become lines of bracketed names ("]" doubled),
        // as a script writes them.
        if (r.value(15).toBool()) {
            // Included columns a and b]c give "[a]\r\n[b]]c]\r\n", with a line break after the
            // last name too. They do not enter the key column list.
            included += QuoteName(textAt(r, 11)) + QStringLiteral("\r\n");
            continue;
        }
        const com::ComPtr<ISQLConstraintCol> column = CoSQLConstraintCol::Create();
        column->Initialise(FEvents.get());
        column->SetColName(textAt(r, 11));
        column->SetColPos(intAt(r, 12));
        column->SetSortDir(r.value(14).toBool() ? sdDesc : sdAsc);
        addTo(columns.get(), column.get());
    }
    if (!included.isEmpty())
        index->SetIncluded(included);
    // Added only once complete. A later secondary XML index of the same owner finds its primary
    // through this list.
    addTo(indexes.get(), index.get());
    return true;
}

// The counterpart of buildIndex for a unique constraint: it too starts on the first row and stops
// after the last one, but the result goes to the table's constraints. It needs an owner with a
// table, which LoadIndexesAndConstraints tests before calling. Included columns are not handled,
// since a unique constraint cannot have them.
bool TSQL2005Load::buildKeyConstraint(OwnerMerge &rows, const PassOwner &owner, bool ignoreFileGroups)
{
    if (!CheckAssignment(25))
        return false;
    // As in buildIndex, this view of the row moves with the cursor, so the constraint's own values
    // are read before the loop.
    const data::Rows &r = rows.rows();
    const com::ComPtr<ISQLConstraint> key = CoSQLConstraint::Create();
    key->Initialise(FEvents.get());
    const QString name = textAt(r, 1);
    key->SetConstraintName(name);
    key->SetConstraintType(ctUnique);
    key->SetIsClustered(intAt(r, 2) == 1 ? com::WordTrue : com::WordFalse);
    key->SetFillFactor(intAt(r, 6));
    key->SetPadIndex(flagAt(r, 7));
    key->SetDisabled(flagAt(r, 10));
    setFileGroup(r, 18, ignoreFileGroups, [&](const QString &g) { key->SetConstraintGroup(g); });
    key->SetNoRecompute(flagAt(r, 8));
    key->SetAllowRowLocks(flagAt(r, 16));
    key->SetAllowPageLocks(flagAt(r, 17));
    if (!nullAt(r, 19))
        key->SetPartitionCol(columnNameAt(owner.table.get(), textAt(r, 19)));
    const com::ComPtr<IPropertyList> columns = key->Columns();
    // Ends at a new name, a new owner or the end of the rows, and leaves the cursor there for the
    // caller's next round.
    for (; !rows.atEnd() && textAt(r, 1) == name && rows.id() == owner.id; rows.next()) {
        const com::ComPtr<ISQLConstraintCol> column = CoSQLConstraintCol::Create();
        column->Initialise(FEvents.get());
        column->SetColName(textAt(r, 11));
        column->SetColPos(intAt(r, 12));
        column->SetSortDir(r.value(14).toBool() ? sdDesc : sdAsc);
        addTo(columns.get(), column.get());
    }
    addTo(owner.table->Constraints().get(), key.get());
    return true;
}

// ---- statistics and spatial indexes ---------------------------------------------------

bool TSQL2005Load::LoadStatistics()
{
    // Reads the statistics created by users, one row per column, and adds them to the index lists
    // of tables and views. Statistics that the server made itself or that belong to an index are
    // kept out by user_created = 1; an index carries their no_recompute setting instead.
    return runReader({26, "Locating Statistics", "Error in LoadStatistics: ", -150}, [this] {
        const QString types = typeList({{Tables > 0, "N'U'"}, {Views > 0, "N'V'"}});
        if (types.isEmpty())
            return true;
        const bool filters = on2008();
        QStringList sql{"Select s.object_id, s.stats_id, s.name, s.no_recompute,",
                        "oc.name as colname, sc.stats_column_id,", "Case o.type When 'U' Then 0 Else 1 End as type"};
        if (filters)
            sql << ", s.filter_definition";
        sql << "From sys.stats s WITH (NOLOCK)"
            << "Inner Join sys.stats_columns sc WITH (NOLOCK)"
            << "On s.stats_id = sc.stats_id"
            << "And s.object_id = sc.object_id"
            << "Inner Join sys.objects o WITH (NOLOCK)"
            << "On s.object_id = o.object_id"
            << "Inner Join sys.columns oc WITH (NOLOCK)"
            << "On o.object_id = oc.object_id"
            << "And sc.column_id = oc.column_id"
            << "Where user_created = 1"
            << QStringLiteral("And o.type in (") + types + u')'
            << "Order By type, s.object_id, s.name, sc.stats_column_id";

        // The kind in column 6 is 0 for tables and 1 for views, and the sort puts it first to suit
        // the two passes.
        OwnerMerge rows(openQuery(sql), 0, 6);
        const auto statisticsOf = [&](int kind) {
            return [&, kind](const PassOwner &owner) {
                const com::ComPtr<IPropertyList> indexes = owner.table ? owner.table->Indexes() : owner.view->Indexes();
                while (rows.at(owner.id, kind)) {
                    const data::Rows &r = rows.rows();
                    const com::ComPtr<ISQLIndex> statistic = CoSQLIndex::Create();
                    statistic->Initialise(FEvents.get());
                    const QString name = textAt(r, 2);
                    statistic->SetIndexID(intAt(r, 1));
                    statistic->SetIndexName(name);
                    // Stored with the type of an ordinary index; the statistic flag on the next
                    // line is what marks it.
                    statistic->SetIndexType(itIndex);
                    statistic->SetStatistic(com::WordTrue);
                    statistic->SetNoRecompute(flagAt(r, 3));
                    // Column 7 is selected only on SQL Server 2008, so `filters` guards the read.
                    if (filters && !nullAt(r, 7))
                        statistic->SetFilterDefinition(textAt(r, 7));
                    const com::ComPtr<IPropertyList> columns = statistic->Columns();
                    // The same grouping as for indexes: statistics with equal names on two tables
                    // are kept apart by the owner ID.
                    for (; !rows.atEnd() && textAt(r, 2) == name && rows.id() == owner.id; rows.next()) {
                        const com::ComPtr<ISQLConstraintCol> column = CoSQLConstraintCol::Create();
                        column->Initialise(FEvents.get());
                        column->SetColName(textAt(r, 4));
                        column->SetColPos(intAt(r, 5));
                        addTo(columns.get(), column.get());
                    }
                    addTo(indexes.get(), statistic.get());
                }
                return true;
            };
        };
        const int tableCount = rootList(&ISchema::Tables)->Count();
        if (!mergeOwners(rows, {QStringLiteral("Loading Statistics"), 0, OwnerList::Tables, 0, tableCount, false},
                         statisticsOf(0)) ||
            cancelled(QStringLiteral("Loading Statistics"), 100, 100, TotalProgress()))
            return false;
        // No rows are left, so there are no view statistics. The view pass and its progress text
        // are left out.
        if (rows.atEnd())
            return true;
        rows.skipKindsBelow(1);
        const QString loading = QStringLiteral("Loading View Statistics");
        return mergeOwners(rows, {loading, 1, OwnerList::Views, 0, rootList(&ISchema::Views)->Count(), false},
                           statisticsOf(1)) &&
               !cancelled(loading, 100, 100, -1);
    });
}

// Reads the spatial indexes together with their tessellation: bounding box, grid levels and cells
// per object. The results go to the tables' index lists, next to those from buildIndex, which
// leaves this type out. The query uses sys.spatial_indexes, which exists from SQL Server 2008 on.
bool TSQL2005Load::LoadSpatialIndexes()
{
    return runReader({26, "Locating Spatial Indexes", "Error in LoadSpatialIndexes: ", -150}, [this] {
        // The type list serves only as a test for having tables or views. It does not enter the
        // query.
        if (typeList({{Tables > 0, "N'U'"}, {Views > 0, "N'V'"}}).isEmpty())
            return true;
        const bool severalGroups = FileGroups > 1;
        QStringList sql{"Select ind.object_id, ind.index_id, ind.name, ind.fill_factor,",
                        "ind.is_padded, ind.ignore_dup_key, ind.is_disabled, col.name as colname,",
                        "ind.allow_row_locks, ind.allow_page_locks, stat.no_recompute,"};
        sql << (severalGroups ? "dspace.name as filegroup," : "null as filegroup,");
        sql << "ind.spatial_index_type, tes.bounding_box_xmin, tes.bounding_box_ymin,"
            << "tes.bounding_box_xmax, tes.bounding_box_ymax, tes.level_1_grid,"
            << "tes.level_2_grid, tes.level_3_grid, tes.level_4_grid, tes.cells_per_object"
            << "From sys.spatial_indexes ind"
            << "Inner Join sys.spatial_index_tessellations tes"
            << "On ind.object_id = tes.object_id"
            << "And ind.index_id = tes.index_id"
            << "Inner Join sys.index_columns icol WITH (NOLOCK)"
            << "On ind.object_id = icol.object_id And ind.index_id = icol.index_id"
            << "Inner Join sys.all_columns col WITH (NOLOCK)"
            << "On icol.object_id = col.object_id And icol.column_id = col.column_id";
        if (severalGroups)
            sql << "Inner Join sys.data_spaces as dspace WITH (NOLOCK)"
                << "On ind.data_space_id = dspace.data_space_id";
        sql << "Left Join sys.stats stat WITH (NOLOCK)"
            << "On ind.object_id = stat.object_id And ind.index_id = stat.stats_id"
            << "Where ind.is_hypothetical = 0"
            << "Order By ind.object_id, ind.index_id";

        // The query has no kind column, hence the -1, and a single pass over the tables with kind
        // 0 takes the rows.
        OwnerMerge rows(openQuery(sql), 0, -1);
        const bool ignoreFileGroups = boolOption(QStringLiteral("IgnoreFileGroups"));
        const QString loading = QStringLiteral("Loading Spatial Indexes");
        const auto spatialOf = [&](const PassOwner &owner) {
            const com::ComPtr<IPropertyList> indexes = owner.table->Indexes();
            // One row per index: a spatial index has exactly one column.
            for (; rows.at(owner.id, 0); rows.next()) {
                const data::Rows &r = rows.rows();
                const com::ComPtr<ISQLIndex> index = CoSQLIndex::Create();
                index->Initialise(FEvents.get());
                index->SetIndexID(intAt(r, 1));
                index->SetIndexName(textAt(r, 2));
                index->SetIndexType(itSpatial);
                index->SetIsUnique(com::WordFalse);
                index->SetIsClustered(com::WordFalse);
                index->SetFillFactor(intAt(r, 3));
                index->SetPadIndex(flagAt(r, 4));
                index->SetNoRecompute(flagAt(r, 10));
                index->SetIgnoreDupKey(flagAt(r, 5));
                index->SetStatistic(com::WordFalse);
                setFileGroup(r, 11, ignoreFileGroups, [&](const QString &g) { index->SetIndexGroup(g); });
                index->SetAllowRowLocks(flagAt(r, 8));
                index->SetAllowPageLocks(flagAt(r, 9));
                index->SetDisabled(flagAt(r, 6));
                const com::ComPtr<ISQLConstraintCol> column = CoSQLConstraintCol::Create();
                column->Initialise(FEvents.get());
                column->SetColName(textAt(r, 7));
                // Position 0 and ascending order are fixed values: the one column has no place in
                // a key and no sort direction, so the query does not ask for them.
                column->SetColPos(0);
                column->SetSortDir(sdAsc);
                addTo(index->Columns().get(), column.get());
                index->SetSpatialIndexType(intAt(r, 12));
                // The bounding box is floating-point: each edge to the
                // nearest integer, halves to the even one. A missing value
                // (no box, no grid) is left unset.
                const auto set = [&r](int column, bool box, auto &&setter) {
                    // Keeps a missing value apart from a real 0. An index on a geography column
                    // has no bounding box, so its four edges stay unset, while an edge of 2.5 on a
                    // geometry index is stored as 2.
                    if (!nullAt(r, column))
                        setter(box ? roundHalfEven(r.value(column).toDouble()) : intAt(r, column));
                };
                set(13, true, [&](int v) { index->SetBoxXMin(v); });
                set(14, true, [&](int v) { index->SetBoxYMin(v); });
                set(15, true, [&](int v) { index->SetBoxXMax(v); });
                set(16, true, [&](int v) { index->SetBoxYMax(v); });
                set(17, false, [&](int v) { index->SetLvl1Grid(v); });
                set(18, false, [&](int v) { index->SetLvl2Grid(v); });
                set(19, false, [&](int v) { index->SetLvl3Grid(v); });
                set(20, false, [&](int v) { index->SetLvl4Grid(v); });
                set(21, false, [&](int v) { index->SetCellsPerObject(v); });
                addTo(indexes.get(), index.get());
            }
            return true;
        };
        return mergeOwners(rows, {loading, 0, OwnerList::Tables, 0, rootList(&ISchema::Tables)->Count(), false},
                           spatialOf) &&
               !cancelled(loading, 100, 100, -1);
    });
}

} // namespace tamzo::load
