// Schema load benchmark: a SQL Server 2005 database of N tables (20
// columns, a primary key, an index, a check constraint, a default
// constraint, a foreign key to the table before and a trigger each) and
// 2,000 views and 2,000 procedures (each depending on a table), served
// from answers recorded in code, loaded whole with LoadSchema (the
// readers of kinds not generated here switched off by their options).
// Prints objects per second at 1,000 and 10,000 tables, the time per
// object at 10,000 over that at 1,000 (goal at most 1.25), and the load's
// time over a raw walk reading every value of the same recorded rows
// through the same data source in the same run (the floor). Best of three
// rounds each. Objects are those of the loaded model: tables, triggers,
// views and procedures with their parts (columns, indexes and their key
// columns, constraints, foreign keys and their column pairs,
// dependencies).
//
//   load_bench [small] [large]
//
// The statements are found by loading a small database first: each one
// the fixture does not know is answered by the generator that its first
// line names, and the load is run again until it completes.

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

// The options of the load: the kinds without generated answers off.
void switchOffOtherKinds(IOptions *options)
{
    const auto filters = options->ObjectFilters();
    filters->SetCompareUDTs(com::WordFalse);
    filters->SetCompareUsers(com::WordFalse);
    filters->SetCompareRoles(com::WordFalse);
    filters->SetCompareCatalogs(com::WordFalse);
    filters->SetCompareDiagrams(com::WordFalse);
    filters->SetComparePermissions(com::WordFalse);
    filters->SetCompareProperties(com::WordFalse);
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
    const auto each = [](const ComPtr<IObjectList> &list, const auto &visit) {
        int n = 0;
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            n += 1 + visit(item);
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
    qint64 rows = 0;
};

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
    f.load = 1e9;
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
    }
    f.objects = modelObjects(l.loader->Schema().get());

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
    }
    const double perObject = (sizes[1].load / sizes[1].objects) / (sizes[0].load / sizes[0].objects);
    std::printf("time per object %d/%d tables: %.2f (goal <= 1.25)\n", large, small, perObject);
    data::DataSource::setCurrent(nullptr);
    return 0;
}
