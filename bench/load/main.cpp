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
//
//   load_bench [small] [large]
//
// The statements are found by loading a small database first: each one
// the fixture does not know is answered by the generator that its first
// line names, and the load is run again until it completes.

#include "dbxmlschema.h"
#include "options.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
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

constexpr int Views = 2000;
constexpr int Procedures = 2000;
constexpr int Columns = 20;
constexpr int TableBase = 1000;
constexpr int ViewBase = 2000000;
constexpr int ProcedureBase = 3000000;
constexpr int TriggerBase = 4000000;
constexpr int ConstraintBase = 5000000;

const char *const Database = "BenchDb";

// The recorded rows of one statement.
using Rows = QList<QList<Value>>;

struct Shape
{
    int tables = 0;
};

QString tableName(int t)
{
    return QStringLiteral("Table%1").arg(t, 5, 10, QLatin1Char('0'));
}

// The counts the count pass asks for, by a word of the statement.
int countFor(const QString &sql, const Shape &s)
{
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
    return 0;
}

// One recorded answer: the fields and the rows of a statement, by what it
// selects.
struct Generator
{
    const char *firstLine; // the statement's first line begins so
    QList<data::FieldInfo> fields;
    std::function<Rows(const QString &sql, const Shape &)> rows;
};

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
    static QStringList columnNames;
    if (columnNames.isEmpty())
        for (int c = 1; c <= Columns; ++c)
            columnNames << QStringLiteral("Col%1").arg(c, 2, 10, QLatin1Char('0'));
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
             out.reserve(s.tables * (1 + Columns) + Procedures);
             for (int p = 0; p < Procedures; ++p)
                 out << QList<Value>{description, QStringLiteral("Procedure's text"), 1, ProcedureBase + p,
                                     procedure, QStringLiteral("Procedure%1").arg(p), {}, {}, {}, {}, {}, {}, procedure};
             for (int t = 0; t < s.tables; ++t) {
                 const QString name = tableName(t);
                 out << QList<Value>{description, QStringLiteral("Table's text"), 1, TableBase + t, table, name,
                                     {}, {}, {}, {}, {}, {}, table};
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
                     const bool key = c == 1;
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
             for (int v = 0; v < Views; ++v) {
                 const QString name = QStringLiteral("View%1").arg(v);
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
                 out << QList<Value>{TableBase + t, QStringLiteral("PK_%1").arg(table), 1, True, False, True, 0, False,
                                     False, False, False, columnNames[0], 1, 0, False, False, True, True, {}, {}, 0,
                                     {}, {}, 1};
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
             for (int t = 1; t < s.tables; ++t)
                 out << QList<Value>{TableBase + t, TableBase + t - 1, QStringLiteral("FK_%1").arg(tableName(t)), 3, 1,
                                     1, QStringLiteral("PK_%1").arg(tableName(t - 1)), 0, 1, False, False, False};
             return out;
         }},
        {"Select Distinct o.object_id, d.referenced_major_id,",
         {I("object_id"), I("referenced_major_id"), I("type")},
         [](const QString &, const Shape &s) {
             Rows out;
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

// The options of the load: the kinds without generated answers off, the
// extended properties and permissions on.
void switchOffOtherKinds(IOptions *options)
{
    const auto filters = options->ObjectFilters();
    filters->SetCompareUDTs(com::WordFalse);
    filters->SetCompareUsers(com::WordFalse);
    filters->SetCompareRoles(com::WordFalse);
    filters->SetCompareCatalogs(com::WordFalse);
    filters->SetCompareDiagrams(com::WordFalse);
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

struct Loader
{
    ComPtr<testing::RecordingEvents> events = testing::RecordingEvents::create();
    ComPtr<IOptions> options = com::createObject<IOptions>(catalogue::CLASS_Options);
    ComPtr<ISQL2005Load> loader = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);

    Loader()
    {
        options->Initialise(events->asEvents());
        switchOffOtherKinds(options.get());
        loader->Initialise(events->asEvents(), options.get());
        loader->SetConnectionString(data::serverConnectionString(*data::providerProfile(2), "BENCH", "sa", "pw"));
    }
    ~Loader() { loader->Initialise(nullptr, nullptr); }

    bool load()
    {
        events->clearLog();
        loader->Schema()->SetDatabaseName(QString::fromLatin1(Database));
        loader->Schema()->SetDisplayName(QStringLiteral("BENCH.BenchDb"));
        loader->Schema()->SetServerName(QStringLiteral("BENCH")); // as the connection test leaves it
        return loader->LoadSchema();
    }
    QStringList reports() const
    {
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            out << call.args.value(0);
        return out;
    }
};

// The statements of a whole load, found on a small database.
QStringList discoverStatements()
{
    const QList<Generator> all = generators();
    auto source = std::make_shared<data::FixtureSource>();
    data::DataSource::setCurrent(source);
    QString missing;
    source->setUnexpectedQueryHandler([&missing](const QString &sql) { missing = sql; });
    Loader l;
    const Shape small{10};
    QStringList statements;
    for (int round = 0; round < 200; ++round) {
        missing.clear();
        if (l.load())
            return statements;
        if (missing.isEmpty()) {
            std::fprintf(stderr, "the load failed: %s\n", qPrintable(l.reports().join(u'\n')));
            std::exit(2);
        }
        const auto g = std::find_if(all.begin(), all.end(), [&](const Generator &g) {
            return missing.startsWith(QLatin1String(g.firstLine));
        });
        if (g == all.end()) {
            std::fprintf(stderr, "no answer for:\n%s\n", qPrintable(missing));
            std::exit(2);
        }
        source->addResult(missing, data::Recordset(g->fields, g->rows(missing, small)));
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
    const auto count = [](const auto &list) { return list ? list->Count() : 0; };
    const auto each = [&count](const ComPtr<IObjectList> &list, const auto &visit) {
        int n = 0;
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            const ComPtr<IBaseObject> object = item.query<IBaseObject>();
            n += 1 + visit(item) + count(object->Properties()) + count(object->Permissions());
        }
        return n;
    };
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
    int tables = 0;
    int schemaObjects = 0; // tables, triggers, views and procedures
    int objects = 0;       // with their parts
    double load = 0;  // seconds, best of three
    double walk = 0;  // seconds, best of three
    double save = 0;    // SaveOfflineSchema, best of three
    double reload = 0;  // the snapshot read back into a second loader, best of three
    double snapshot = 0; // the snapshot reader's own load of the file, best of three
    qint64 rows = 0;
};

// The kinds of an offline load as the main program drives it: the
// snapshot reader's reader and list, and the loader's copy.
struct OfflineKind
{
    bool (TDBxmlSchema::*read)();
    ComPtr<IObjectList> (TDBxmlSchema::*list)() const;
    bool (ISQL2005Load::*load)(IObjectList *);
};

const OfflineKind offlineKinds[] = {
    {&TDBxmlSchema::LoadTables, &TDBxmlSchema::Tables, &ISQL2005Load::LoadOfflineTables},
    {&TDBxmlSchema::LoadViews, &TDBxmlSchema::Views, &ISQL2005Load::LoadOfflineViews},
    {&TDBxmlSchema::LoadProcedures, &TDBxmlSchema::Procedures, &ISQL2005Load::LoadOfflineStoredProcedures},
    {&TDBxmlSchema::LoadTriggers, &TDBxmlSchema::Triggers, &ISQL2005Load::LoadOfflineTriggers},
    {&TDBxmlSchema::LoadFunctions, &TDBxmlSchema::Functions, &ISQL2005Load::LoadOfflineFunctions},
    {&TDBxmlSchema::LoadDefaults, &TDBxmlSchema::Defaults, &ISQL2005Load::LoadOfflineDefaults},
    {&TDBxmlSchema::LoadRules, &TDBxmlSchema::Rules, &ISQL2005Load::LoadOfflineRules},
    {&TDBxmlSchema::LoadUDTs, &TDBxmlSchema::UDTs, &ISQL2005Load::LoadOfflineUDTs},
    {&TDBxmlSchema::LoadUsers, &TDBxmlSchema::Users, &ISQL2005Load::LoadOfflineUsers},
    {&TDBxmlSchema::LoadRoles, &TDBxmlSchema::Roles, &ISQL2005Load::LoadOfflineRoles},
    {&TDBxmlSchema::LoadCatalogs, &TDBxmlSchema::Catalogs, &ISQL2005Load::LoadOfflineCatalogs},
    {&TDBxmlSchema::LoadDiagrams, &TDBxmlSchema::Diagrams, &ISQL2005Load::LoadOfflineDiagrams},
    {&TDBxmlSchema::LoadProperties, &TDBxmlSchema::Properties, &ISQL2005Load::LoadOfflineDatabaseProperties},
    {&TDBxmlSchema::LoadSynonyms, &TDBxmlSchema::Synonyms, &ISQL2005Load::LoadOfflineSynonyms},
    {&TDBxmlSchema::LoadDDLTriggers, &TDBxmlSchema::DDLTriggers, &ISQL2005Load::LoadOfflineDDLTriggers},
    {&TDBxmlSchema::LoadAssemblies, &TDBxmlSchema::Assemblies, &ISQL2005Load::LoadOfflineAssemblies},
    {&TDBxmlSchema::LoadXMLSchemaCollections, &TDBxmlSchema::XMLSchemaCollections,
     &ISQL2005Load::LoadOfflineXMLSchemaCollections},
    {&TDBxmlSchema::LoadMessageTypes, &TDBxmlSchema::MessageTypes, &ISQL2005Load::LoadOfflineMessageTypes},
    {&TDBxmlSchema::LoadContracts, &TDBxmlSchema::Contracts, &ISQL2005Load::LoadOfflineContracts},
    {&TDBxmlSchema::LoadQueues, &TDBxmlSchema::Queues, &ISQL2005Load::LoadOfflineQueues},
    {&TDBxmlSchema::LoadServices, &TDBxmlSchema::Services, &ISQL2005Load::LoadOfflineServices},
    {&TDBxmlSchema::LoadRoutes, &TDBxmlSchema::Routes, &ISQL2005Load::LoadOfflineRoutes},
    {&TDBxmlSchema::LoadRemoteServiceBindings, &TDBxmlSchema::RemoteServiceBindings,
     &ISQL2005Load::LoadOfflineRemoteServiceBindings},
    {&TDBxmlSchema::LoadSchemas, &TDBxmlSchema::Schemas, &ISQL2005Load::LoadOfflineSchemas},
    {&TDBxmlSchema::LoadPartitionFunctions, &TDBxmlSchema::PartitionFunctions,
     &ISQL2005Load::LoadOfflinePartitionFunctions},
    {&TDBxmlSchema::LoadPartitionSchemes, &TDBxmlSchema::PartitionSchemes, &ISQL2005Load::LoadOfflinePartitionSchemes},
    {&TDBxmlSchema::LoadCertificates, &TDBxmlSchema::Certificates, &ISQL2005Load::LoadOfflineCertificates},
    {&TDBxmlSchema::LoadAsymmetricKeys, &TDBxmlSchema::AsymmetricKeys, &ISQL2005Load::LoadOfflineAsymmetricKeys},
    {&TDBxmlSchema::LoadSymmetricKeys, &TDBxmlSchema::SymmetricKeys, &ISQL2005Load::LoadOfflineSymmetricKeys},
    {&TDBxmlSchema::LoadEventNotifications, &TDBxmlSchema::EventNotifications,
     &ISQL2005Load::LoadOfflineEventNotifications},
    {&TDBxmlSchema::LoadStoplists, &TDBxmlSchema::Stoplists, &ISQL2005Load::LoadOfflineStoplists},
    {&TDBxmlSchema::LoadPlanGuides, &TDBxmlSchema::PlanGuides, &ISQL2005Load::LoadOfflinePlanGuides},
    {&TDBxmlSchema::LoadBrokerPriorities, &TDBxmlSchema::BrokerPriorities, &ISQL2005Load::LoadOfflineBrokerPrioriries},
};

// The snapshot file read by the snapshot reader alone (into) or, with a
// loader, handed kind by kind to it as the main program does.
bool readSnapshot(const QString &file, Loader &l, ISQL2005Load *into)
{
    TDBxmlSchema reader;
    reader.ReleaseReadItems = true;
    if (!reader.StartLoad(file, l.events->asEvents(), l.options.get()))
        return false;
    if (into && !into->StartOfflineSchemaLoad(reader.Server(), reader.Database(), reader.Saved(), reader.ServerType(),
                                              reader.ServerVersion()))
        return false;
    for (const OfflineKind &kind : offlineKinds) {
        if (!(reader.*kind.read)())
            return false;
        if (into && !(into->*kind.load)((reader.*kind.list)().get()))
            return false;
    }
    const bool ok = !into || into->FinishOfflineSchemaLoad();
    reader.ClearLists();
    return ok;
}

Figures measure(const QStringList &statements, int tables)
{
    const QList<Generator> all = generators();
    auto source = std::make_shared<data::FixtureSource>();
    data::DataSource::setCurrent(source);
    const Shape shape{tables};
    Figures f;
    f.tables = tables;
    f.schemaObjects = 2 * tables + Views + Procedures;
    for (const QString &sql : statements) {
        const auto g = std::find_if(all.begin(), all.end(),
                                    [&](const Generator &g) { return sql.startsWith(QLatin1String(g.firstLine)); });
        source->addResult(sql, data::Recordset(g->fields, g->rows(sql, shape)));
    }
    Loader l;
    Loader offline;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.xml"));
    f.load = f.save = f.reload = f.snapshot = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        const bool ok = l.load();
        const double seconds = t.nsecsElapsed() / 1e9;
        if (!ok || l.loader->Schema()->Tables()->Count() != tables ||
            l.loader->Schema()->Procedures()->Count() != Procedures) {
            std::fprintf(stderr, "the load of %d tables failed: %s\n", tables, qPrintable(l.reports().join(u'\n')));
            std::exit(3);
        }
        f.load = std::min(f.load, seconds);

        t.restart();
        if (!l.loader->SaveOfflineSchema(file)) {
            std::fprintf(stderr, "the save failed: %s\n", qPrintable(l.reports().join(u'\n')));
            std::exit(3);
        }
        f.save = std::min(f.save, t.nsecsElapsed() / 1e9);
        t.restart();
        if (!readSnapshot(file, offline, nullptr)) {
            std::fprintf(stderr, "the snapshot cannot be read: %s\n", qPrintable(offline.reports().join(u'\n')));
            std::exit(3);
        }
        f.snapshot = std::min(f.snapshot, t.nsecsElapsed() / 1e9);
        t.restart();
        if (!readSnapshot(file, offline, offline.loader.get()) ||
            offline.loader->Schema()->Tables()->Count() != tables) {
            std::fprintf(stderr, "the offline load failed: %s\n", qPrintable(offline.reports().join(u'\n')));
            std::exit(3);
        }
        f.reload = std::min(f.reload, t.nsecsElapsed() / 1e9);
    }
    f.objects = modelObjects(l.loader->Schema().get());
    if (modelObjects(offline.loader->Schema().get()) != f.objects) {
        std::fprintf(stderr, "the offline load holds other objects\n");
        std::exit(3);
    }

    // The floor: the same statements through the same source, every value
    // read as the readers read it (by its field's type).
    const std::unique_ptr<data::Connection> connection = source->createConnection();
    connection->open();
    f.walk = 1e9;
    qint64 checksum = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        f.rows = 0;
        for (const QString &sql : statements) {
            const std::unique_ptr<data::Reader> rows = connection->openReader(data::Command(sql));
            const int fields = rows->fieldCount();
            QList<int> types;
            for (int i = 0; i < fields; ++i)
                types << rows->field(i).type;
            for (; !rows->eof(); rows->moveNext()) {
                ++f.rows;
                for (int i = 0; i < fields; ++i) {
                    const Value &v = rows->value(i);
                    if (v.isNull())
                        continue;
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
    if (checksum == 0)
        std::exit(4);
    connection->close();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    com::registerClassesInProcess(options::optionsClasses());
    com::registerClassesInProcess(load::sql2005LoadClasses());
    const int small = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int large = argc > 2 ? std::atoi(argv[2]) : 10000;

    const QStringList statements = discoverStatements();
    std::printf("schema load over recorded answers: %lld statements, tables of %d columns, %d views, %d procedures\n",
                qlonglong(statements.size()), Columns, Views, Procedures);
    Figures sizes[2];
    int n = 0;
    for (const int tables : {small, large}) {
        const Figures f = measure(statements, tables);
        sizes[n++] = f;
        std::printf("%6d tables: %6d schema objects, %7d objects with their parts, %lld rows: load %.3f s "
                    "(%.0f objects/s), raw walk %.3f s, load/walk %.2f\n",
                    f.tables, f.schemaObjects, f.objects, f.rows, f.load, f.objects / f.load, f.walk,
                    f.load / f.walk);
        std::printf("%6d tables: per object: load %.2f us, SaveOfflineSchema %.2f us, offline reload %.2f us; "
                    "snapshot reader's load %.3f s, load/snapshot reader %.2f (peer, goal <= 1)\n",
                    f.tables, 1e6 * f.load / f.objects, 1e6 * f.save / f.objects, 1e6 * f.reload / f.objects,
                    f.snapshot, f.load / f.snapshot);
    }
    const auto ratio = [&](double Figures::*time) {
        return (sizes[1].*time / sizes[1].objects) / (sizes[0].*time / sizes[0].objects);
    };
    std::printf("time per object %d/%d tables: load %.2f, save %.2f, offline reload %.2f (goal <= 1.25)\n", large,
                small, ratio(&Figures::load), ratio(&Figures::save), ratio(&Figures::reload));
    data::DataSource::setCurrent(nullptr);
    return 0;
}
