// Schema load benchmark: a SQL Server 2005 database of N tables (20
// columns, a primary key, an index, a check constraint, a default
// constraint, a foreign key to the table before and a trigger each) and
// 2,000 views and 2,000 procedures (each depending on a table), with an
// extended property and a permission on every table, column and
// procedure, served from answers recorded in code, loaded whole with
// LoadSchema (the readers of kinds not generated here switched off by
// their options), saved with SaveOfflineSchema and read back as the main
// program reads a snapshot into a second loader.
// Prints objects per second at 1,000 and 10,000 tables, the time per
// object at 10,000 over that at 1,000 of the load, the save and the
// offline reload (goal at most 1.25), the load's time over a raw walk
// reading every value of the same recorded rows through the same data
// source in the same run (the floor), and the load's time over the
// snapshot reader's own load of the same schema's file (the peer; goal at
// most 1). Best of three rounds each. Objects are those of the loaded
// model: tables, triggers, views and procedures with their parts
// (columns, indexes and their key columns, constraints, foreign keys and
// their column pairs, dependencies, extended properties, permissions).
// The same schema answered as SQL Server 2000 system-table rows goes
// through the 2000 loader: objects per second of its load, save and
// offline reload, their time per object at 10,000 over 1,000 tables (goal
// at most 1.25), and its load's time over the 2005 loader's load of the
// same schema in the same run (the peer).
//
//   load_bench [small] [large]
//
// The statements are found by loading a small database first: each one
// the fixture does not know is answered by the generator that its first
// line names, and the load is run again until it completes.

#include "dbxmlschema.h"
#include "offlinereadsteps.h"
#include "options.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
#include "sql2000load.h"
#include "sql2005load.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "dataaccess/connectionstring.h"
#include "dataaccess/datatypes.h"
#include "dataaccess/fixture/datafixture.h"
#include "schemamodel/ischemamodel.h"
#include "testsupport/recordingevents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tamzo;
using com::ComPtr;
using data::fixtureField;
using data::Value;

namespace {

// The view and procedure counts stay the same whatever the table count, so the mix of objects
// shifts with size: 1,000 tables stand beside 4,000 views and procedures, 10,000 tables beside the
// same 4,000. This is why the run compares time per object and not total time.
constexpr int Views = 2000;
constexpr int Procedures = 2000;
// The row generators loop up to this count, but the column bitmap in generators2000 is written out
// by hand and the fixed parts use Col01, Col02 and Col03 by position. A change here needs the
// bitmap changed with it and at least three columns kept.
constexpr int Columns = 20;
// Each kind of object numbers its ids from its own base, so that an id names one object across all
// statements. Table 7 is 1007, its trigger 4000007 and its default constraint 5000007. The bases
// are far enough apart for 10,000 tables; table ids would reach ViewBase only at 1,999,000 tables.
constexpr int TableBase = 1000;
constexpr int ViewBase = 2000000;
constexpr int ProcedureBase = 3000000;
constexpr int TriggerBase = 4000000;
// Default constraints take the first block of ids from here, one per table, and check constraints
// the block after it. With 1,000 tables, table 7 has default 5000007 and check 5001007, so the two
// blocks never meet at any table count.
constexpr int ConstraintBase = 5000000;

const char *const Database = "BenchDb";

// The recorded rows of one statement.
using Rows = QList<QList<Value>>;

// The size handed to every row generator. The same generators serve the ten-table discovery and
// the measured runs, with only this value changed.
struct Shape
{
    // Must be at least 1 when rows are made, because views and procedures pick their table by a
    // remainder of this number.
    int tables = 0;
};

QString tableName(int t)
{
    // The number is padded to five digits, so 7 gives Table00007. From 100,000 on the name simply
    // grows a digit and stays unique. Constraint, index and trigger names and the SQL texts are
    // all built from this name, so they agree across statements.
    return QStringLiteral("Table%1").arg(t, 5, 10, QLatin1Char('0'));
}

// The counts the count pass asks for, by a word of the statement.
int countFor(const QString &sql, const Shape &s)
{
    // The entries are tried from the top and the first word found in the statement decides, so a
    // statement holding two of these words gets the count of the upper one. Each count must equal
    // the number of rows the matching generator makes.
    const struct
    {
        const char *word;
        int count;
    } counts[] = {
        {"sys.tables", s.tables},           {"sys.all_views", Views},
        {"N'P'", Procedures},               {"N'TR'", s.tables},
        {"sys.default_constraints", s.tables}, {"sys.check_constraints", s.tables},
    };
    for (const auto &c : counts)
        if (sql.contains(QLatin1String(c.word)))
            return c.count;
    // A count statement for a kind with no generated rows gets zero, which agrees with the empty
    // answers given for such kinds.
    return 0;
}

// One recorded answer: the fields and the rows of a statement, by what it
// selects.
struct Generator
{
    // Compared by case and from the very first character, including any line break written inside
    // it. The pointer is kept, not the text, so it must point at a string literal or something
    // else that outlives the generator.
    const char *firstLine; // the statement's first line begins so
    // Values in a row belong to fields by position, so each row must list its values in this order
    // and number. Names cannot be relied on for the match: the extended property answer has two
    // fields called name.
    QList<data::FieldInfo> fields;
    std::function<Rows(const QString &sql, const Shape &)> rows;
    // Tells apart statements that start alike. The views, procedures and triggers of the 2000
    // loader are read by statements with the same opening, and only the xtype test further down
    // shows which kind is asked for.
    const char *marker = nullptr; // and, when given, it holds this text

    bool answers(const QString &sql) const
    {
        // The marker is looked for anywhere in the statement, and a null marker makes the opening
        // alone enough. Callers take the first generator in the list that answers, so one with a
        // longer opening has to stand before one whose opening is a prefix of it.
        return sql.startsWith(QLatin1String(firstLine)) && (!marker || sql.contains(QLatin1String(marker)));
    }
};

// The type given to a field here also decides how the raw walk in measure converts its values:
// text, boolean and date fields each have a case of their own there, and every other type is read
// as an integer.
data::FieldInfo I(const char *name)
{
    return fixtureField(QString::fromLatin1(name), data::adInteger);
}
data::FieldInfo T(const char *name)
{
    return fixtureField(QString::fromLatin1(name), data::adVarWChar);
}
data::FieldInfo B(const char *name)
{
    return fixtureField(QString::fromLatin1(name), data::adBoolean);
}
data::FieldInfo D(const char *name)
{
    return fixtureField(QString::fromLatin1(name), data::adDBTimeStamp);
}

// Used for fields declared boolean. Most flags in the 2000 rows are declared as integer fields,
// and so those rows hold 0 and 1 in the same places.
const Value True = Value::fromBool(true);
const Value False = Value::fromBool(false);

QList<Generator> generators()
{
    // Shared texts, so that the recorded rows hold one copy of each.
    static const QString dbo = QStringLiteral("dbo");
    // Dates arrive as date-times, as the driver gives them.
    static const QDateTime modified(QDate(2011, 1, 2), QTime(3, 4, 5), Qt::UTC);
    static const QString collation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");
    static const QString identity = QStringLiteral("(1, 1)");
    // The row functions below are kept in std::function objects and called after this function has
    // returned. They may therefore use static locals such as this one, which need no capture, but
    // must not capture an ordinary local by reference.
    static QStringList columnNames;
    // Filled on the first call only, since the list is static and a second call would append the
    // names again. Column numbers start at 1 and list positions at 0, so column 3 is
    // columnNames[2], Col03.
    if (columnNames.isEmpty())
        for (int c = 1; c <= Columns; ++c)
            columnNames << QStringLiteral("Col%1").arg(c, 2, 10, QLatin1Char('0'));
    // The version and compatibility level answered first, 9.00 and 90, present the database as the
    // 2005 release. The two openings with a small select are distinct from the general Select
    // Count(*) by case alone, so property and permission counts never reach countFor.
    return {
        {"master..xp_msver",
         {I("Index"), T("Name"), I("Internal_Value"), T("Character_Value")},
         [](const QString &, const Shape &) { return Rows{{2, "ProductVersion", 589824, "9.00.4035.00"}}; }},
        {"Select cmptlevel", {fixtureField("cmptlevel", data::adUnsignedTinyInt)},
         [](const QString &, const Shape &) { return Rows{{90}}; }},
        {"select Count(*) From sys.extended_properties", {I("count")},
         [](const QString &, const Shape &s) { return Rows{{s.tables * (1 + Columns) + Procedures}}; }},
        {"select Count(*) From sys.database_permissions", {I("count")},
         [](const QString &, const Shape &s) { return Rows{{s.tables * (1 + Columns) + Procedures}}; }},
        {"Select ep.name, ep.value, ep.class,",
         {T("name"), T("value"), I("class"), I("object_id"), T("type"), T("name"), T("parent_name"),
          T("trigger_name"), T("event_name"), T("column_name"), T("parameter_name"), T("index_name"), T("otype")},
         [](const QString &, const Shape &s) {
             static const QString description = QStringLiteral("MS_Description");
             static const QString table = QStringLiteral("U "), procedure = QStringLiteral("P ");
             Rows out;
             // The same sum as the count answer above: one row for each table, one for each of its
             // columns and one for each procedure. For 1,000 tables that is 1,000 * 21 + 2,000 =
             // 23,000 rows. Change the loops and both sums together.
             out.reserve(s.tables * (1 + Columns) + Procedures);
             // Procedures come first and then each table directly followed by its columns. The
             // 2000 answer for the same properties has the tables first.
             for (int p = 0; p < Procedures; ++p)
                 out << QList<Value>{description, QStringLiteral("Procedure's text"), 1, ProcedureBase + p,
                                     procedure, QStringLiteral("Procedure%1").arg(p), {}, {}, {}, {}, {}, {}, procedure};
             for (int t = 0; t < s.tables; ++t) {
                 const QString name = tableName(t);
                 out << QList<Value>{description, QStringLiteral("Table's text"), 1, TableBase + t, table, name,
                                     {}, {}, {}, {}, {}, {}, table};
                 // A column's row repeats the id and name of its table and differs from the
                 // table's own row by the filled column_name.
                 for (int c = 1; c <= Columns; ++c)
                     out << QList<Value>{description, QStringLiteral("Column's text"), 1, TableBase + t, table, name,
                                         {}, {}, {}, columnNames[c - 1], {}, {}, table};
             }
             return out;
         }},
        {"Select dp.class, IsNull(dp.type, ''), IsNull(dp.state, ''),",
         {I("class"), T("type"), T("state"), I("grantee_principal_id"), T("grantee_type"), T("user_name"),
          I("major_id"), T("muser_type"), I("minor_id"), T("object_type"), T("view_column")},
         [](const QString &, const Shape &s) {
             static const QString select = QStringLiteral("SL"), execute = QStringLiteral("EX"),
                                  grant = QStringLiteral("G"), role = QStringLiteral("R"),
                                  reader = QStringLiteral("Readers"), table = QStringLiteral("U "),
                                  procedure = QStringLiteral("P "), none;
             Rows out;
             // Matches the permission count answer: 21 rows a table and one a procedure, 23,000
             // for 1,000 tables.
             out.reserve(s.tables * (1 + Columns) + Procedures);
             for (int p = 0; p < Procedures; ++p)
                 out << QList<Value>{1, execute, grant, 5, role, reader, ProcedureBase + p, none, 0, procedure, none};
             for (int t = 0; t < s.tables; ++t)
                 for (int c = 0; c <= Columns; ++c)
                     out << QList<Value>{1, select, grant, 5, role, reader, TableBase + t, none, c, table, none};
             return out;
         }},
        {"Select Count(*)", {I("count")},
         [](const QString &sql, const Shape &s) { return Rows{{countFor(sql, s)}}; }},
        {"Select tbl.object_id, tbl.name, s.name as owner,",
         {I("object_id"), T("name"), T("owner"), T("principal"), D("modify_date"), T("tablegroup"),
          T("textimagegroup"), T("partitioncol"), B("IsMSShipped")},
         [](const QString &, const Shape &s) {
             Rows out;
             for (int t = 0; t < s.tables; ++t)
                 out << QList<Value>{TableBase + t, tableName(t), dbo, {}, modified, {}, {}, {}, False};
             return out;
         }},
        {"Select tbl.object_id, col.column_id, col.name as columnname,",
         {I("object_id"), I("column_id"), T("columnname"), I("datatype"), I("basetype"), I("max_length"),
          I("precision"), I("scale"), T("collation"), B("is_nullable"), I("defaultid"), I("ruleid"),
          T("IdentityValue"), I("NotForReplication"), B("is_computed"), B("GuidCol"), B("is_ansi_padded"),
          T("DefaultName"), T("DefaultOwner"), T("DefaultText"), T("RuleName"), T("RuleOwner"), T("definition"),
          I("xml_collection_id"), T("CollectionName"), T("CollectionOwner"), B("is_xml_document"),
          B("is_persisted"), T("datatypeowner")},
         [](const QString &, const Shape &s) {
             Rows out;
             out.reserve(s.tables * Columns);
             for (int t = 0; t < s.tables; ++t) {
                 for (int c = 1; c <= Columns; ++c) {
                     // Column 1 is the identity column of type 56, not nullable and without a
                     // collation, and the primary key below is built on it. All other columns are
                     // nullable text of type 231 with the shared collation.
                     const bool key = c == 1;
                     // Twenty-nine values in the order of the field list. For table 7, column 2
                     // gives object 1007, name Col02, type 231 and defaultid 5000007, while every
                     // other column has defaultid 0. The default's name and text stay null here,
                     // as they arrive in the answer of the next statement.
                     out << QList<Value>{TableBase + t,
                                         c,
                                         columnNames[c - 1],
                                         key ? 56 : 231,
                                         key ? 56 : 231,
                                         key ? 4 : 100,
                                         key ? 10 : 0,
                                         0,
                                         key ? Value() : Value(collation),
                                         key ? False : True,
                                         c == 2 ? ConstraintBase + t : 0,
                                         0,
                                         key ? Value(identity) : Value(),
                                         0,
                                         False,
                                         False,
                                         True,
                                         {},
                                         {},
                                         {},
                                         {},
                                         {},
                                         {},
                                         0,
                                         {},
                                         {},
                                         False,
                                         {},
                                         QString()};
                 }
             }
             return out;
         }},
        {"Select obj.parent_object_id, obj.parent_column_id, obj.name,",
         {I("parent_object_id"), I("parent_column_id"), T("name"), T("owner"), T("definition")},
         [](const QString &, const Shape &s) {
             Rows out;
             // Gives one default per table, on parent column 2. That number and the name's ending
             // must agree with the column rows, where only column 2 carries a defaultid. Table 7
             // gives 1007, 2, DF_Table00007_Col02.
             for (int t = 0; t < s.tables; ++t)
                 out << QList<Value>{TableBase + t, 2, QStringLiteral("DF_%1_Col02").arg(tableName(t)), dbo,
                                     QStringLiteral("(N'none')")};
             return out;
         }},
        {"Select obj.object_id, obj.name, s.name as owner,",
         {I("object_id"), T("name"), T("owner"), D("modify_date"), T("definition")},
         [](const QString &, const Shape &) { return Rows{}; }},
        {"Select v.object_id, v.name, s.name as owner,",
         {I("object_id"), T("name"), T("owner"), T("principal"), D("modify_date"), B("quoted"), B("ansi_nulls"),
          B("schema_bound"), B("has_opaque_metadata"), B("with_check_option"), T("definition"), B("IsMSShipped")},
         [](const QString &, const Shape &s) {
             Rows out;
             // Views are dealt out over the tables by remainder. With 10 tables view 13 reads
             // Table00003; with 10,000 tables only the first 2,000 tables have a view. The
             // dependency rows further down repeat the same remainder and have to stay in step
             // with this text.
             for (int v = 0; v < Views; ++v) {
                 const QString name = QStringLiteral("View%1").arg(v);
                 // Both texts are passed to a single arg call, which fills the two places in one
                 // pass, so nothing in the first text can be taken for a place marker of the
                 // second.
                 out << QList<Value>{ViewBase + v, name, dbo, {}, modified, True, True, False, False, False,
                                     QStringLiteral("CREATE VIEW [dbo].[%1]\r\nAS\r\nSELECT Col01, Col02 FROM "
                                                    "dbo.%2")
                                         .arg(name, tableName(v % s.tables)),
                                     False};
             }
             return out;
         }},
        {"Select ind.object_id, ind.name, ind.type, ind.is_unique,",
         {I("object_id"), T("name"), I("type"), B("is_unique"), B("is_unique_constraint"), B("is_primary_key"),
          I("fill_factor"), B("is_padded"), B("no_recompute"), B("ignore_dup_key"), B("is_disabled"), T("colname"),
          I("key_ordinal"), I("partition_ordinal"), B("is_descending_key"), B("is_included_column"),
          B("allow_row_locks"), B("allow_page_locks"), T("filegroup"), I("partitioncol"), I("objecttype"),
          I("using_xml_index_id"), T("secondary_type_desc"), I("index_id")},
         [](const QString &, const Shape &s) {
             Rows out;
             for (int t = 0; t < s.tables; ++t) {
                 const QString table = tableName(t);
                 // Each index has one key column and therefore one row. The primary key is the
                 // clustered index, type 1 with index_id 1, on Col01. Its name, for example
                 // PK_Table00006, is used again by the foreign key of the following table.
                 out << QList<Value>{TableBase + t, QStringLiteral("PK_%1").arg(table), 1, True, False, True, 0, False,
                                     False, False, False, columnNames[0], 1, 0, False, False, True, True, {}, {}, 0,
                                     {}, {}, 1};
                 // The second index is type 2 with index_id 2 on Col03, the column that the
                 // table's foreign key uses as well. It is neither unique nor a constraint.
                 out << QList<Value>{TableBase + t, QStringLiteral("IX_%1_Col03").arg(table), 2, False, False, False,
                                     0, False, False, False, False, columnNames[2], 1, 0, False, False, True, True,
                                     {}, {}, 0, {}, {}, 2};
             }
             return out;
         }},
        {"Select s.object_id, s.stats_id, s.name, s.no_recompute,",
         {I("object_id"), I("stats_id"), T("name"), B("no_recompute"), T("colname"), I("stats_column_id"),
          I("type")},
         [](const QString &, const Shape &) { return Rows{}; }},
        {"Select cc.parent_object_id, cc.object_id, cc.name,",
         {I("parent_object_id"), I("object_id"), T("name"), T("definition"), B("is_not_trusted"), B("is_disabled"),
          B("is_not_for_replication")},
         [](const QString &, const Shape &s) {
             Rows out;
             for (int t = 0; t < s.tables; ++t)
                 out << QList<Value>{TableBase + t, ConstraintBase + s.tables + t,
                                     QStringLiteral("CK_%1").arg(tableName(t)), QStringLiteral("([Col01]>(0))"),
                                     False, False, False};
             return out;
         }},
        {"Select p.object_id, p.name, s.name as owner,",
         {I("object_id"), T("name"), T("owner"), T("principal"), D("modify_date"), B("quoted"), B("ansi_nulls"),
          T("definition"), B("IsMSShipped")},
         [](const QString &, const Shape &s) {
             Rows out;
             for (int p = 0; p < Procedures; ++p) {
                 const QString name = QStringLiteral("Procedure%1").arg(p);
                 // Even procedures have the quoted setting on and odd ones off, so both values
                 // occur in the load; the 2000 rows follow the same pattern. The text opens with a
                 // comment line, so CREATE is not at the start of the definition.
                 out << QList<Value>{ProcedureBase + p, name, dbo, {}, modified, p % 2 ? False : True, True,
                                     QStringLiteral("-- Reads %1\r\nCREATE PROCEDURE dbo.%1 @id int\r\nAS\r\nSELECT "
                                                    "* FROM dbo.%2 WHERE Col01 = @id")
                                         .arg(name, tableName(p % s.tables)),
                                     False};
             }
             return out;
         }},
        {"Select np.object_id, np.procedure_number, np.definition",
         {I("object_id"), I("procedure_number"), T("definition")},
         [](const QString &, const Shape &) { return Rows{}; }},
        {"Select t.object_id, t.name, t.parent_id, t.modify_date,",
         {I("object_id"), T("name"), I("parent_id"), D("modify_date"), B("quoted"), B("ansi_nulls"), T("definition"),
          B("TableTrigger"), B("IsMSShipped"), T("parent_owner"), T("parent_name"), I("parent_class"),
          B("is_disabled")},
         [](const QString &, const Shape &s) {
             Rows out;
             for (int t = 0; t < s.tables; ++t) {
                 const QString table = tableName(t);
                 // The parent table is given both by id and by owner and name, and the trigger's
                 // text names it again. All three come from the same t, so a trigger cannot point
                 // at one table and be written on another.
                 out << QList<Value>{TriggerBase + t, QStringLiteral("tr%1").arg(table), TableBase + t, modified, True,
                                     True,
                                     QStringLiteral("CREATE TRIGGER [dbo].[tr%1] ON [dbo].[%1] AFTER INSERT\r\nAS\r\n"
                                                    "SET NOCOUNT ON")
                                         .arg(table),
                                     True, False, dbo, table, 1, False};
             }
             return out;
         }},
        {"Select fk.parent_object_id, fk.referenced_object_id,",
         {I("parent_object_id"), I("referenced_object_id"), T("name"), I("parent_column_id"),
          I("referenced_column_id"), I("constraint_column_id"), T("index_name"), I("update_referential_action"),
          I("delete_referential_action"), B("is_not_trusted"), B("is_not_for_replication"), B("is_disabled")},
         [](const QString &, const Shape &s) {
             Rows out;
             // Starts at 1 because table 0 has no table before it, so there is one foreign key
             // fewer than there are tables.
             for (int t = 1; t < s.tables; ++t)
                 out << QList<Value>{TableBase + t, TableBase + t - 1, QStringLiteral("FK_%1").arg(tableName(t)), 3, 1,
                                     1, QStringLiteral("PK_%1").arg(tableName(t - 1)), 0, 1, False, False, False};
             return out;
         }},
        {"Select Distinct o.object_id, d.referenced_major_id,",
         {I("object_id"), I("referenced_major_id"), I("type")},
         [](const QString &, const Shape &s) {
             Rows out;
             // The last value numbers the kind of the dependent object: 0 for views, 1 for
             // procedures, 2 for triggers. The remainder binds before the sum, so with 1,000
             // tables view 1005 depends on object 1000 + 5, the Table00005 that its text selects
             // from.
             for (int v = 0; v < Views; ++v)
                 out << QList<Value>{ViewBase + v, TableBase + v % s.tables, 0};
             for (int p = 0; p < Procedures; ++p)
                 out << QList<Value>{ProcedureBase + p, TableBase + p % s.tables, 1};
             for (int t = 0; t < s.tables; ++t)
                 out << QList<Value>{TriggerBase + t, TableBase + t, 2};
             return out;
         }},
    };
}

// ---- the same schema as SQL Server 2000 system-table rows ----------------------------------------

// The counts the 2000 loader asks for, by a word of the statement.
int count2000For(const QString &sql, const Shape &s)
{
    // Order matters, since the first word found decides: a property or permission count that also
    // tests for xtype = 'U' gets its own total and not the number of tables. Permissions come to 2
    // rows a table plus one a procedure, 4,000 for 1,000 tables, against 23,000 in the 2005
    // answer.
    const struct
    {
        const char *word;
        int count;
    } counts[] = {
        {"sysproperties", s.tables * (1 + Columns) + Procedures},
        {"sysprotects", 2 * s.tables + Procedures},
        {"xtype = 'U'", s.tables},
        {"xtype = 'V'", Views},
        {"xtype = 'P'", Procedures},
        {"xtype = 'TR'", s.tables},
    };
    for (const auto &c : counts)
        if (sql.contains(QLatin1String(c.word)))
            return c.count;
    // Kinds the generated schema does not hold are counted as zero.
    return 0;
}

QList<Generator> generators2000()
{
    // As in generators, the row functions run after this function has returned, so the values they
    // share are static. The functions none and count are copied into the list and capture nothing.
    static const QString dbo = QStringLiteral("dbo");
    static const QString collation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");
    static const QString primary = QStringLiteral("PRIMARY");
    static const QString description = QStringLiteral("MS_Description");
    static const QString readers = QStringLiteral("Readers");
    static const QString tableType = QStringLiteral("U "), procedureType = QStringLiteral("P ");
    // Bits 1 to 20: every column of a table.
    static const QByteArray allColumns("\xFE\xFF\x1F", 3);
    static QStringList columnNames;
    if (columnNames.isEmpty())
        for (int c = 1; c <= Columns; ++c)
            columnNames << QStringLiteral("Col%1").arg(c, 2, 10, QLatin1Char('0'));
    // For statements that the loader sends even though the schema has no such objects. The fields
    // are still declared, so the reader gets a well-formed answer without rows.
    const auto none = [](const QString &, const Shape &) { return Rows{}; };
    const auto count = [](const QString &sql, const Shape &s) { return Rows{{count2000For(sql, s)}}; };
    // Most openings here span two lines, joined by the same carriage return and line feed as in
    // the statement. Both spellings of select Count(*) are listed because the match is by case.
    // The entry marked syscomments.number has to stay ahead of the entries for views, procedures
    // and triggers, whose shorter opening is a prefix of its own.
    return {
        {"master..xp_msver",
         {I("Index"), T("Name"), I("Internal_Value"), T("Character_Value")},
         [](const QString &, const Shape &) { return Rows{{2, "ProductVersion", 524288, "8.00.2039"}}; }},
        {"Select cmptlevel", {fixtureField("cmptlevel", data::adUnsignedTinyInt)},
         [](const QString &, const Shape &) { return Rows{{80}}; }},
        {"Select Count(*)", {I("count")}, count},
        {"select Count(*)", {I("count")}, count},
        {"--sp_password\r\nSelect sysobjects.id, sysobjects.name, User_Name(sysobjects.uid) as owner,",
         {I("id"), T("name"), T("owner"), T("tablegroup"), T("textimagegroup"), I("activefulltextindex"),
          I("catalogid"), I("IsMSShipped"), I("IsSystemTable")},
         [](const QString &, const Shape &s) {
             Rows out;
             for (int t = 0; t < s.tables; ++t)
                 out << QList<Value>{TableBase + t, tableName(t), dbo, primary, {}, 0, {}, 0, 0};
             return out;
         }},
        {"--sp_password\r\nSelect sysobjects.id, syscolumns.colid, syscolumns.name as columnname,",
         {I("id"), I("colid"), T("columnname"), T("datatype"), I("basetype"), I("length"), I("prec"), I("scale"),
          T("collation"), I("isnullable"), I("defaultid"), I("ruleid"), T("IdentityValue"), I("NotForReplication"),
          I("iscomputed"), I("GuidCol"), T("DefaultName"), T("DefaultOwner"), T("DefaultText"), T("RuleName"),
          T("RuleOwner")},
         [](const QString &, const Shape &s) {
             static const QString intType = QStringLiteral("int"), textType = QStringLiteral("nvarchar"),
                                  identity = QStringLiteral("(1, 1)"), defaultText = QStringLiteral("(N'none')");
             Rows out;
             out.reserve(s.tables * Columns);
             for (int t = 0; t < s.tables; ++t) {
                 const QString defaultName = QStringLiteral("DF_%1_Col02").arg(tableName(t));
                 // The first column is written apart from the others because nearly all its values
                 // differ. These rows carry the type's name as well as its number: int with 56
                 // here and nvarchar with 231 below.
                 out << QList<Value>{TableBase + t, 1, columnNames[0], intType, 56, 4, 10, 0, {}, 0, 0, 0, identity,
                                     0, 0, 0, {}, {}, {}, {}, {}};
                 for (int c = 2; c <= Columns; ++c) {
                     // Only column 2 has a default, and unlike the 2005 column row this one brings
                     // the default's name and text along. The id must be that of the default's own
                     // row in the next answer, for example 5000007 for table 7.
                     const bool withDefault = c == 2;
                     out << QList<Value>{TableBase + t, c, columnNames[c - 1], textType, 231, 200, 0, 0, collation, 1,
                                         withDefault ? ConstraintBase + t : 0, 0, {}, 0, 0, 0,
                                         withDefault ? Value(defaultName) : Value(), {},
                                         withDefault ? Value(defaultText) : Value(), {}, {}};
                 }
             }
             return out;
         }},
        {"--sp_password\r\nSelect sysobjects.id, sysobjects.name as objectname, User_Name(sysobjects.uid) as owner,",
         {I("id"), T("objectname"), T("owner"), I("parentid"), I("number"), T("text"), I("NotTrusted"),
          I("NotReplicated"), I("Disabled"), I("typeorder"), T("xtype"), I("systemobject")},
         [](const QString &, const Shape &s) {
             static const QString check = QStringLiteral("C "), dflt = QStringLiteral("D "),
                                  clause = QStringLiteral("([Col01] > 0)"), defaultText = QStringLiteral("(N'none')");
             Rows out;
             // Defaults and checks come from one statement here, where the 2005 loader uses two.
             // Each table gives a default row and then a check row, told apart by xtype and using
             // the same two blocks of ids as the 2005 rows.
             for (int t = 0; t < s.tables; ++t) {
                 out << QList<Value>{ConstraintBase + t, QStringLiteral("DF_%1_Col02").arg(tableName(t)), dbo,
                                     TableBase + t, 0, defaultText, 0, 0, 0, 0, dflt, 0};
                 out << QList<Value>{ConstraintBase + s.tables + t, QStringLiteral("CK_%1").arg(tableName(t)), dbo,
                                     TableBase + t, 0, clause, 0, 0, 0, 0, check, 0};
             }
             return out;
         },
         "syscomments.number"},
        {"--sp_password\r\nSelect sysobjects.id, sysindexes.name as IndexName,",
         {I("id"), T("IndexName"), I("IndexType"), I("IsUnique"), I("IsClustered"), I("IndexFillFactor"),
          I("PadIndex"), I("NoRecompute"), I("IgnoreDupKey"), I("FullTextKey"), I("Statistic"), T("FileGroup"),
          T("colname"), I("keyno"), I("SortDir"), I("objecttype")},
         [](const QString &, const Shape &s) {
             Rows out;
             for (int t = 0; t < s.tables; ++t) {
                 const QString table = tableName(t);
                 // The two indexes match those of the 2005 answer, on Col01 and Col03, though the
                 // flags are arranged differently: IsUnique and IsClustered are both 1 for the
                 // primary key and both 0 for the second index.
                 out << QList<Value>{TableBase + t, QStringLiteral("PK_%1").arg(table), 0, 1, 1, 0, 0, 0, 0, {}, 0,
                                     primary, columnNames[0], 1, 0, 0};
                 out << QList<Value>{TableBase + t, QStringLiteral("IX_%1_Col03").arg(table), 1, 0, 0, 0, 0, 0, 0, {},
                                     0, primary, columnNames[2], 1, 0, 0};
             }
             return out;
         }},
        {"--sp_password\r\nSelect Distinct ftcol.id,",
         {I("id"), T("colname"), T("typecol"), I("language"), I("colid")}, none},
        {"--sp_password\r\nSelect owner.id as ownerid,",
         {I("ownerid"), I("referenceid"), T("KeyName"), I("fkey"), I("rkey"), I("keyno"), T("IndexName"),
          I("IsUpdateCascade"), I("IsDeleteCascade"), I("NotTrusted"), I("NotReplicated"), I("Disabled")},
         [](const QString &, const Shape &s) {
             Rows out;
             // The same pairs as in the 2005 answer, starting at table 1 and each referring to the
             // table before, so both loaders build equally many foreign keys.
             for (int t = 1; t < s.tables; ++t)
                 out << QList<Value>{TableBase + t, TableBase + t - 1, QStringLiteral("FK_%1").arg(tableName(t)), 3, 1,
                                     1, QStringLiteral("PK_%1").arg(tableName(t - 1)), 0, 1, 0, 0, 0};
             return out;
         }},
        {"--sp_password\r\nSelect sysobjects.id, sysobjects.name as objectname,",
         {I("id"), T("objectname"), T("owner"), I("Quoted"), I("AnsiNulls"), I("SchemaBound"), I("systemobject")},
         [](const QString &, const Shape &) {
             Rows out;
             // These rows bring a view's name and settings but not its text. The text comes from a
             // separate statement below, and the two belong together by the id, ViewBase + v.
             for (int v = 0; v < Views; ++v)
                 out << QList<Value>{ViewBase + v, QStringLiteral("View%1").arg(v), dbo, 1, 1, 0, 0};
             return out;
         },
         "xtype = 'V'"},
        {"--sp_password\r\nSelect sysobjects.id, sysobjects.name as objectname,",
         {I("id"), T("objectname"), T("owner"), I("Quoted"), I("AnsiNulls"), I("systemobject")},
         [](const QString &, const Shape &) {
             Rows out;
             // Keeps the even and odd pattern of the quoted setting used in the 2005 rows. The
             // definition follows in the syscomments answer under the same id.
             for (int p = 0; p < Procedures; ++p)
                 out << QList<Value>{ProcedureBase + p, QStringLiteral("Procedure%1").arg(p), dbo, p % 2 ? 0 : 1, 1,
                                     0};
             return out;
         },
         "xtype = 'P'"},
        {"--sp_password\r\nSelect sysobjects.id, sysobjects.name as objectname,",
         {I("id"), T("objectname"), T("owner"), I("parentid"), I("Quoted"), I("AnsiNulls"), I("TableTrigger"),
          I("systemobject")},
         [](const QString &, const Shape &s) {
             Rows out;
             // The parent is given by id alone, as TableBase + t. The table's name appears only in
             // the trigger's text, which another statement delivers.
             for (int t = 0; t < s.tables; ++t)
                 out << QList<Value>{TriggerBase + t, QStringLiteral("tr%1").arg(tableName(t)), dbo, TableBase + t, 1,
                                     1, 1, 0};
             return out;
         },
         "xtype = 'TR'"},
        {"--sp_password\r\nSelect sysobjects.id, syscomments.text,",
         {I("id"), T("text"), B("encrypted")},
         [](const QString &, const Shape &s) {
             Rows out;
             // One row holds the whole text of a view. The wording is the same as in the 2005
             // generator and has to be kept so, otherwise the two loaders would no longer be
             // compared on the same schema.
             for (int v = 0; v < Views; ++v)
                 out << QList<Value>{ViewBase + v,
                                     QStringLiteral("CREATE VIEW [dbo].[View%1]\r\nAS\r\nSELECT Col01, Col02 FROM "
                                                    "dbo.%2")
                                         .arg(v)
                                         .arg(tableName(v % s.tables)),
                                     False};
             return out;
         },
         "xtype = 'V'"},
        {"--sp_password\r\nSelect sysobjects.id, syscomments.text,",
         {I("id"), T("text"), B("encrypted")},
         [](const QString &, const Shape &s) {
             Rows out;
             for (int p = 0; p < Procedures; ++p) {
                 const QString name = QStringLiteral("Procedure%1").arg(p);
                 // The name fills the two %1 places, in the comment line and after CREATE
                 // PROCEDURE. The table is chosen by the same remainder as in the dependency rows.
                 out << QList<Value>{ProcedureBase + p,
                                     QStringLiteral("-- Reads %1\r\nCREATE PROCEDURE dbo.%1 @id int\r\nAS\r\nSELECT "
                                                    "* FROM dbo.%2 WHERE Col01 = @id")
                                         .arg(name, tableName(p % s.tables)),
                                     False};
             }
             return out;
         },
         "xtype = 'P'"},
        {"--sp_password\r\nSelect sysobjects.id, syscomments.text,",
         {I("id"), T("text"), B("encrypted")},
         [](const QString &, const Shape &s) {
             Rows out;
             for (int t = 0; t < s.tables; ++t)
                 out << QList<Value>{TriggerBase + t,
                                     QStringLiteral("CREATE TRIGGER [dbo].[tr%1] ON [dbo].[%1] AFTER INSERT\r\nAS\r\n"
                                                    "SET NOCOUNT ON")
                                         .arg(tableName(t)),
                                     False};
             return out;
         },
         "xtype = 'TR'"},
        {"--sp_password\r\nSelect Distinct sysobjects1.id, sysdepends.depid,",
         {I("id"), I("depid"), I("ViewType")},
         [](const QString &, const Shape &s) {
             Rows out;
             // Identical ids and kind numbers to the 2005 dependency answer, so both models get
             // one dependency for each view, procedure and trigger.
             for (int v = 0; v < Views; ++v)
                 out << QList<Value>{ViewBase + v, TableBase + v % s.tables, 0};
             for (int p = 0; p < Procedures; ++p)
                 out << QList<Value>{ProcedureBase + p, TableBase + p % s.tables, 1};
             for (int t = 0; t < s.tables; ++t)
                 out << QList<Value>{TriggerBase + t, TableBase + t, 2};
             return out;
         }},
        {"--sp_password\r\nSelect sysproperties.name as PropName,",
         {T("PropName"), T("PropValue"), I("type"), T("xtype"), I("oid"), I("smallid"), T("colname"),
          T("indexname"), T("owner"), I("objecttype"), I("id")},
         [](const QString &, const Shape &s) {
             Rows out;
             out.reserve(s.tables * (1 + Columns) + Procedures);
             // Type 3 marks a property of a whole object and type 4 one of a column, with smallid
             // holding the column number, or 0 for the object. Table 7 gives one row of type 3 and
             // twenty of type 4, all with id 1007.
             for (int t = 0; t < s.tables; ++t) {
                 const QString name = tableName(t);
                 out << QList<Value>{description, QStringLiteral("Table's text"), 3, tableType, TableBase + t, 0, {},
                                     {}, name, 1, TableBase + t};
                 for (int c = 1; c <= Columns; ++c)
                     out << QList<Value>{description, QStringLiteral("Column's text"), 4, tableType, TableBase + t, c,
                                         columnNames[c - 1], {}, name, 1, TableBase + t};
             }
             for (int p = 0; p < Procedures; ++p)
                 out << QList<Value>{description, QStringLiteral("Procedure's text"), 3, procedureType,
                                     ProcedureBase + p, 0, {}, {}, QStringLiteral("Procedure%1").arg(p), 3,
                                     ProcedureBase + p};
             return out;
         }},
        {"--sp_password\r\nSelect sysobjects.xtype, sysobjects.id,",
         {T("xtype"), I("id"), T("user"), I("action"), I("protecttype"), I("length"), I("status"),
          fixtureField("columns", data::adLongVarBinary), I("objType")},
         [](const QString &, const Shape &s) {
             Rows out;
             out.reserve(2 * s.tables + Procedures);
             // Two rows per table: one without a column map and one whose map covers every column.
             // The second does the work of twenty column rows in the 2005 answer, so this
             // statement has far fewer rows for the same permissions.
             for (int t = 0; t < s.tables; ++t) {
                 out << QList<Value>{tableType, TableBase + t, readers, 193, 205, {}, 1, {}, 0};
                 out << QList<Value>{tableType, TableBase + t, readers, 193, 205, 6, 2, allColumns, 0};
             }
             for (int p = 0; p < Procedures; ++p)
                 out << QList<Value>{procedureType, ProcedureBase + p, readers, 224, 205, {}, 1, {}, 2};
             return out;
         }},
        {"--sp_password\r\nSelect Distinct sysobjects.id, syscolumns.colid,",
         {I("id"), I("colid"), T("colname")}, none},
    };
}

// The options of the load: the kinds without generated answers off, the
// extended properties and permissions on.
void switchOffOtherKinds(IOptions *options)
{
    // A kind left on here would make the loader send statements for it, and discovery stops at the
    // first statement that no generator answers. Before switching a kind on, add generators for
    // its statements, both the count and the rows.
    const auto filters = options->ObjectFilters();
    filters->SetCompareUDTs(com::WordFalse);
    filters->SetCompareUsers(com::WordFalse);
    filters->SetCompareRoles(com::WordFalse);
    filters->SetCompareCatalogs(com::WordFalse);
    filters->SetCompareDiagrams(com::WordFalse);
    // Permissions and extended properties are switched on explicitly, so the load does not depend
    // on the defaults of the options object.
    filters->SetComparePermissions(com::WordTrue);
    filters->SetCompareProperties(com::WordTrue);
    filters->SetCompareSynonyms(com::WordFalse);
    filters->SetCompareAssemblies(com::WordFalse);
    filters->SetCompareXMLSchemaCollections(com::WordFalse);
    filters->SetCompareMessageTypes(com::WordFalse);
    filters->SetCompareContracts(com::WordFalse);
    filters->SetCompareQueues(com::WordFalse);
    filters->SetCompareServices(com::WordFalse);
    filters->SetCompareRoutes(com::WordFalse);
    filters->SetCompareRemoteServiceBindings(com::WordFalse);
    filters->SetCompareSchemas(com::WordFalse);
    filters->SetComparePartitionFunctions(com::WordFalse);
    filters->SetComparePartitionSchemes(com::WordFalse);
    filters->SetCompareCertificates(com::WordFalse);
    filters->SetCompareAsymmetricKeys(com::WordFalse);
    filters->SetCompareSymmetricKeys(com::WordFalse);
    filters->SetCompareEventNotifications(com::WordFalse);
}

// Which loader a run measures: the 2005 loader over catalog-view rows or
// the 2000 loader over system-table rows of the same schema.
enum class Server { SQL2005, SQL2000 };

// Holds one loader with the events and options it works with. Both kinds of loader are kept as
// ILoad, so everything after the constructor is the same for either server. The classes must be
// registered before one of these is made, and a data source should be current before load is
// called.
struct Loader
{
    // Members are built in this order and destroyed in reverse, so the loader is released before
    // the options and events that were passed to it.
    ComPtr<testing::RecordingEvents> events = testing::RecordingEvents::create();
    ComPtr<IOptions> options = com::createObject<IOptions>(catalogue::CLASS_Options);
    ComPtr<ILoad> loader;

    explicit Loader(Server server)
        : loader(server == Server::SQL2000 ? ComPtr<ILoad>(com::createObject<ISQLLoad>(catalogue::CLASS_SQLLoad).get())
                                           : ComPtr<ILoad>(
                                                 com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load).get()))
    {
        // The options are initialised and their filters set before the loader is given them.
        options->Initialise(events->asEvents());
        switchOffOtherKinds(options.get());
        loader->Initialise(events->asEvents(), options.get());
        // The server named here is never contacted. The statements go to the fixture source that
        // discoverStatements and measure set as current before they make a Loader.
        loader->SetConnectionString(data::serverConnectionString(*data::providerProfile(2), "BENCH", "sa", "pw"));
    }
    // Hands the loader null for its events and options while both still exist, since members are
    // destroyed only after this body has run.
    ~Loader() { loader->Initialise(nullptr, nullptr); }

    // Can be called again and again on the same object: discovery does so until the load
    // completes, and measure does so three times.
    bool load()
    {
        // Cleared first so that reports returns only the messages of the latest load and not those
        // of earlier attempts.
        events->clearLog();
        loader->Schema()->SetDatabaseName(QString::fromLatin1(Database));
        // The part after the dot repeats the value of Database by hand, so the two have to be
        // changed together.
        loader->Schema()->SetDisplayName(QStringLiteral("BENCH.BenchDb"));
        loader->Schema()->SetServerName(QStringLiteral("BENCH")); // as the connection test leaves it
        return loader->LoadSchema();
    }
    QStringList reports() const
    {
        QStringList out;
        // Takes the first argument of each recorded ErrorDetails call, in the order the calls were
        // made.
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            out << call.args.value(0);
        return out;
    }
};

// The statements of a whole load, found on a small database.
QStringList discoverStatements(Server server)
{
    // Each failed load reveals one statement. The handler notes its text, the matching generator's
    // answer is added to the source, and the load starts again with one more statement known. A
    // load that needs n statements therefore takes n + 1 rounds.
    const QList<Generator> all = server == Server::SQL2000 ? generators2000() : generators();
    auto source = std::make_shared<data::FixtureSource>();
    data::DataSource::setCurrent(source);
    QString missing;
    // The handler writes to a local variable, so this source may only be queried while the
    // function runs. Each later measurement makes its own source current before it loads. If one
    // load meets several unknown statements, the last one is kept and the others turn up in later
    // rounds.
    source->setUnexpectedQueryHandler([&missing](const QString &sql) { missing = sql; });
    Loader l(server);
    // Ten tables keep the repeated loads short, although the 2,000 views and 2,000 procedures are
    // still loaded once their statements are answered.
    const Shape small{10};
    QStringList statements;
    // The limit keeps a load that goes on asking for new statements from looping forever. It
    // leaves room for 199 statements, as the last round is needed for the load that succeeds.
    for (int round = 0; round < 200; ++round) {
        missing.clear();
        if (l.load())
            return statements;
        // A failure without an unknown statement cannot be cured by another answer, so the run
        // ends with the loader's own messages. Exit code 2 is used for all failures of discovery.
        if (missing.isEmpty()) {
            std::fprintf(stderr, "the load failed: %s\n", qPrintable(l.reports().join(u'\n')));
            std::exit(2);
        }
        const auto g =
            std::find_if(all.begin(), all.end(), [&](const Generator &g) { return g.answers(missing); });
        if (g == all.end()) {
            std::fprintf(stderr, "no answer for:\n%s\n", qPrintable(missing));
            std::exit(2);
        }
        // The answer is stored under the full text of the statement, not its opening. Because
        // measure uses these texts again with more tables, they must not change with the size of
        // the schema.
        source->addResult(missing, data::Recordset(g->fields, g->rows(missing, small)));
        // The texts are kept in the order in which the load first asked for them. A text that has
        // been answered is no longer reported as unknown, so none is listed twice.
        statements << missing;
    }
    std::fprintf(stderr, "the load does not complete\n");
    std::exit(2);
}

// Every object of the loaded model: the schema objects and their parts
// (columns, indexes and their key columns, constraints, foreign keys and
// their column pairs, dependencies).
int modelObjects(ISchema *root)
{
    // A list the model does not supply, returned as null, counts as empty.
    const auto count = [](const auto &list) { return list ? list->Count() : 0; };
    const auto each = [&count](const ComPtr<IObjectList> &list, const auto &visit) {
        int n = 0;
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            const ComPtr<IBaseObject> object = item.query<IBaseObject>();
            // A schema object counts as 1, plus its parts from visit, plus its own extended
            // properties and permissions. Those last two are added here for all four kinds, so the
            // visitors must not count them again.
            n += 1 + visit(item) + count(object->Properties()) + count(object->Permissions());
        }
        return n;
    };
    // For parts that have parts of their own. Each item counts 1 plus whatever inner returns, so
    // two indexes with one key column each add 4.
    const auto parts = [&](const ComPtr<IPropertyList> &list, const auto &inner) {
        int n = 0;
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            n += 1 + inner(item);
        }
        return n;
    };
    const auto dependencies = [&](const ComPtr<com::IDispatch> &item) {
        return count(item.query<IComplexDefinition>()->Dependencies());
    };
    int n = each(root->Tables(), [&](const ComPtr<com::IDispatch> &item) {
        const ComPtr<ITable> table = item.query<ITable>();
        return count(table->Columns()) + count(table->Constraints()) +
               parts(table->Indexes(),
                     [&](const ComPtr<com::IDispatch> &i) { return count(i.query<IIndex>()->Columns()); }) +
               parts(table->ForeignKeys(), [&](const ComPtr<com::IDispatch> &k) {
                   // The columns on both sides are counted, so a foreign key with one entry in
                   // each list adds 3: itself, the column and the referenced column.
                   const ComPtr<IForeignKey> key = k.query<IForeignKey>();
                   return count(key->Columns()) + count(key->References());
               });
    });
    n += each(root->Views(), [&](const ComPtr<com::IDispatch> &item) {
        return dependencies(item) + count(item.query<IView>()->Indexes());
    });
    n += each(root->Procedures(), dependencies);
    n += each(root->Triggers(), dependencies);
    return n;
}

struct Figures
{
    // Filled by measure for one server and one table count. The times start at a large value there
    // and are lowered by each faster round, while the counts come from the data itself.
    int tables = 0;
    int schemaObjects = 0; // tables, triggers, views and procedures
    // The divisor for all times per object. It is counted on the loaded model, and the model read
    // back from the snapshot must give the same number.
    int objects = 0;       // with their parts
    double load = 0;  // seconds, best of three
    double walk = 0;  // seconds, best of three
    double save = 0;    // SaveOfflineSchema, best of three
    double reload = 0;  // the snapshot read back into a second loader, best of three
    double snapshot = 0; // the snapshot reader's own load of the file, best of three
    // Rows read in one pass of the raw walk over all statements, not the sum of its rounds.
    qint64 rows = 0;
};

// The snapshot file read by the snapshot reader alone (into) or, with a
// loader, handed kind by kind to it as the main program does.
bool readSnapshot(const QString &file, Loader &l, ILoad *into)
{
    // The reader reports through the events of l and uses its options, even when no loader takes
    // the lists. Any step that fails ends the function with false, and the caller prints what the
    // events recorded.
    TDBxmlSchema reader;
    reader.ReleaseReadItems = true;
    if (!reader.StartLoad(file, l.events->asEvents(), l.options.get()))
        return false;
    // Possible only after StartLoad, as the server, database, date, type and version passed on are
    // obtained from the opened reader.
    if (into && !into->StartOfflineSchemaLoad(reader.Server(), reader.Database(), reader.Saved(), reader.ServerType(),
                                              reader.ServerVersion()))
        return false;
    // The kinds that only the 2005 loader takes go through this second interface. Where it is null
    // their lists are still read from the file below, but are not handed on.
    const ComPtr<ISQL2005Load> into2005 = into ? com::queryAs<ISQL2005Load>(into) : nullptr;
    // Each step holds three member pointers: one reads a kind from the file, one returns the list
    // read, and one passes that list to the loader. A kind is handed over before the next one is
    // read, in the order of the step table.
    for (const load::testing::OfflineReadStep &step : load::testing::offlineReadSteps()) {
        if (!(reader.*step.read)())
            return false;
        if (into && !(into->*step.load)((reader.*step.list)().get()))
            return false;
    }
    // These kinds are read whether or not anything takes them, so the time of the reader alone and
    // the time of the reload cover the same reading of the file.
    for (const load::testing::OfflineReadStep2005 &kind : load::testing::offlineReadSteps2005()) {
        if (!(reader.*kind.read)())
            return false;
        if (into2005 && !(into2005.get()->*kind.load)((reader.*kind.list)().get()))
            return false;
    }
    // The loader finishes only when all lists have been handed over, and the reader's lists are
    // cleared after that. Without a loader, reaching this point is success.
    const bool ok = !into || into->FinishOfflineSchemaLoad();
    reader.ClearLists();
    return ok;
}

// Runs one server's loader at one table count and returns its best times. The answers are built
// first, then three rounds of load, save, snapshot read and reload are timed, then the model is
// counted, and last the same statements are walked without a loader. Any failure ends the program
// with code 3, or 4 for an empty walk.
Figures measure(Server server, const QStringList &statements, int tables)
{
    const QList<Generator> all = server == Server::SQL2000 ? generators2000() : generators();
    auto source = std::make_shared<data::FixtureSource>();
    data::DataSource::setCurrent(source);
    const Shape shape{tables};
    Figures f;
    f.tables = tables;
    // Each table brings one trigger, hence twice the tables: 1,000 tables give 6,000 objects and
    // 10,000 tables give 24,000.
    f.schemaObjects = 2 * tables + Views + Procedures;
    // All rows are generated here, before any clock starts, so that making them is not part of a
    // measured time. The search always finds a generator, because each statement was matched
    // against this same list during discovery.
    for (const QString &sql : statements) {
        const auto g = std::find_if(all.begin(), all.end(), [&](const Generator &g) { return g.answers(sql); });
        source->addResult(sql, data::Recordset(g->fields, g->rows(sql, shape)));
    }
    // Both loaders live through all three rounds, so the second and third rounds load into objects
    // that already hold a model.
    Loader l(server);
    Loader offline(server);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.xml"));
    // A starting value in seconds that any real round falls below, so std::min takes the first
    // measured time.
    f.load = f.save = f.reload = f.snapshot = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        const bool ok = l.load();
        // The time is taken before the checks below, so counting tables and procedures does not
        // add to it.
        const double seconds = t.nsecsElapsed() / 1e9;
        // The return value alone is not trusted: the model must also hold the expected tables and
        // procedures, or a load that skipped rows would appear fast.
        if (!ok || l.loader->Schema()->Tables()->Count() != tables ||
            l.loader->Schema()->Procedures()->Count() != Procedures) {
            std::fprintf(stderr, "the load of %d tables failed: %s\n", tables, qPrintable(l.reports().join(u'\n')));
            std::exit(3);
        }
        f.load = std::min(f.load, seconds);

        t.restart();
        // Writes the same file in every round, and the two reads that follow use the file just
        // saved.
        if (!l.loader->SaveOfflineSchema(file)) {
            std::fprintf(stderr, "the save failed: %s\n", qPrintable(l.reports().join(u'\n')));
            std::exit(3);
        }
        f.save = std::min(f.save, t.nsecsElapsed() / 1e9);
        t.restart();
        // With null in place of a loader the file is only read. The second Loader supplies the
        // events and options here, and its model is left alone until the reload below.
        if (!readSnapshot(file, offline, nullptr)) {
            std::fprintf(stderr, "the snapshot cannot be read: %s\n", qPrintable(offline.reports().join(u'\n')));
            std::exit(3);
        }
        f.snapshot = std::min(f.snapshot, t.nsecsElapsed() / 1e9);
        t.restart();
        // Reads the file again from the start, this time passing every list on, so the reload time
        // includes the reader's share of the work.
        if (!readSnapshot(file, offline, offline.loader.get()) ||
            offline.loader->Schema()->Tables()->Count() != tables) {
            std::fprintf(stderr, "the offline load failed: %s\n", qPrintable(offline.reports().join(u'\n')));
            std::exit(3);
        }
        f.reload = std::min(f.reload, t.nsecsElapsed() / 1e9);
    }
    // Counted once, after the last round and outside the timed parts.
    f.objects = modelObjects(l.loader->Schema().get());
    // The save and reload times are divided by the count of the loaded model, which is only fair
    // if the snapshot brings back equally many objects. This also catches parts lost between save
    // and reload.
    if (modelObjects(offline.loader->Schema().get()) != f.objects) {
        std::fprintf(stderr, "the offline load holds other objects\n");
        std::exit(3);
    }

    // The floor: the same statements through the same source, every value
    // read as the readers read it (by its field's type).
    const std::unique_ptr<data::Connection> connection = source->createConnection();
    connection->open();
    f.walk = 1e9;
    // The sum has no meaning of its own. It makes use of each value read, so that the reads cannot
    // be optimised away.
    qint64 checksum = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        // Reset for each round, otherwise the result would be three times the number of rows.
        f.rows = 0;
        for (const QString &sql : statements) {
            const std::unique_ptr<data::Reader> rows = connection->openReader(data::Command(sql));
            const int fields = rows->fieldCount();
            // The types are looked up once per statement, so the inner loop measures the reading
            // of values and not repeated field lookups.
            QList<int> types;
            for (int i = 0; i < fields; ++i)
                types << rows->field(i).type;
            for (; !rows->eof(); rows->moveNext()) {
                ++f.rows;
                for (int i = 0; i < fields; ++i) {
                    const Value &v = rows->value(i);
                    // A null is fetched but not converted, so it costs the walk only the access.
                    if (v.isNull())
                        continue;
                    // The cases follow the field types that the generators declare. Integers, the
                    // small integer of the compatibility level and the binary column map all take
                    // the default branch.
                    switch (types[i]) {
                    case data::adVarWChar: checksum += v.toString().size(); break;
                    case data::adBoolean: checksum += v.toBool(); break;
                    case data::adDBTimeStamp: checksum += v.toDateTime().isValid(); break;
                    default: checksum += v.toInt(); break;
                    }
                }
            }
        }
        f.walk = std::min(f.walk, t.nsecsElapsed() / 1e9);
    }
    // The recorded rows are full of ids above zero, so a sum of zero means that the walk read
    // nothing and its time is worthless.
    if (checksum == 0)
        std::exit(4);
    connection->close();
    return f;
}

} // namespace

// Discovery runs once for each server, and its statements then serve both sizes. Each size is
// measured with the 2005 loader and then the 2000 loader, and the ratios between sizes are printed
// at the end. The goals are only printed: missing one does not change the exit code.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // All classes have to be registered before the first Loader is made, because its options and
    // loader are created by class id.
    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(load::sql2005LoadClasses());
    com::registerClassesInProcess(load::sql2000LoadClasses());
    // Both sizes must be at least 1. The ratios at the end take the first as the base and the
    // second as the larger run.
    const int small = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int large = argc > 2 ? std::atoi(argv[2]) : 10000;

    const QStringList statements = discoverStatements(Server::SQL2005);
    const QStringList statements2000 = discoverStatements(Server::SQL2000);
    std::printf("schema load over recorded answers: %lld statements (SQL Server 2000: %lld), tables of %d columns, "
                "%d views, %d procedures\n",
                qlonglong(statements.size()), qlonglong(statements2000.size()), Columns, Views, Procedures);
    Figures sizes[2], sizes2000[2];
    // Position 0 holds the small run and 1 the large. It moves on only when the 2000 result is
    // stored, so both arrays use the same position within one pass.
    int n = 0;
    for (const int tables : {small, large}) {
        const Figures f = measure(Server::SQL2005, statements, tables);
        sizes[n] = f;
        std::printf("%6d tables: %6d schema objects, %7d objects with their parts, %lld rows: load %.3f s "
                    "(%.0f objects/s), raw walk %.3f s, load/walk %.2f\n",
                    f.tables, f.schemaObjects, f.objects, f.rows, f.load, f.objects / f.load, f.walk,
                    f.load / f.walk);
        std::printf("%6d tables: per object: load %.2f us, SaveOfflineSchema %.2f us, offline reload %.2f us; "
                    "snapshot reader's load %.3f s, load/snapshot reader %.2f (peer, goal <= 1)\n",
                    f.tables, 1e6 * f.load / f.objects, 1e6 * f.save / f.objects, 1e6 * f.reload / f.objects,
                    f.snapshot, f.load / f.snapshot);
        // Measured in the same pass as the 2005 loader, with the same table count, so g.load /
        // f.load compares two loads of equal size.
        const Figures g = measure(Server::SQL2000, statements2000, tables);
        sizes2000[n++] = g;
        std::printf("%6d tables, SQL Server 2000 loader: %7d objects, %lld rows: load %.3f s (%.0f objects/s), "
                    "SaveOfflineSchema %.3f s (%.0f objects/s), offline reload %.3f s (%.0f objects/s); "
                    "2000 load/2005 load %.2f (peer)\n",
                    g.tables, g.objects, g.rows, g.load, g.objects / g.load, g.save, g.objects / g.save, g.reload,
                    g.objects / g.reload, g.load / f.load);
    }
    // Divides the time per object of the large run by that of the small one; the member pointer
    // chooses which time. If 50,000 objects take 0.5 s and 500,000 take 6 s, that is 10 us against
    // 12 us and gives 1.20. A result of 1 means that time grows in step with the number of
    // objects.
    const auto ratio = [&](const Figures *runs, double Figures::*time) {
        return (runs[1].*time / runs[1].objects) / (runs[0].*time / runs[0].objects);
    };
    std::printf("time per object %d/%d tables: load %.2f, save %.2f, offline reload %.2f (goal <= 1.25)\n", large,
                small, ratio(sizes, &Figures::load), ratio(sizes, &Figures::save), ratio(sizes, &Figures::reload));
    std::printf("SQL Server 2000 loader, time per object %d/%d tables: load %.2f, save %.2f, offline reload %.2f "
                "(goal <= 1.25)\n",
                large, small, ratio(sizes2000, &Figures::load), ratio(sizes2000, &Figures::save),
                ratio(sizes2000, &Figures::reload));
    // Gives up the last fixture source while the application object still exists, instead of
    // leaving it to the destruction of statics.
    data::DataSource::setCurrent(nullptr);
    return 0;
}
