// The whole road of a SQL Server 2000 schema: the db2000 fixture loaded
// live with every kind, saved as a snapshot, read back as the main program
// reads a snapshot into a second 2000 loader and compared by value with
// the links between objects; and a SQL Server 2005 snapshot read through
// the 2000 loader, which keeps only what SQL Server 2000 has.

#include "loadtestsupport.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "dbxmlschema.h"
#include "schemamodel.h"

#include <QTemporaryDir>

namespace tamzo::load::testing {

namespace {

const char *const kinds2000[] = {
    "CompareTables", "CompareViews",   "CompareProcedures", "CompareFunctions",   "CompareTriggers",
    "CompareUDTs",   "CompareUsers",   "CompareRoles",      "CompareCatalogs",    "CompareDiagrams",
    "CompareDefaults", "CompareRules", "ComparePermissions", "CompareProperties",
};

class EndToEnd2000Test : public LoadTest
{
protected:
    EndToEnd2000Test() : LoadTest(LoaderKind::SQL2000) {}

    void SetUp() override
    {
        LoadTest::SetUp();
        source->setUnexpectedQueryHandler(
            [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
    }

    // The snapshot read back into a new 2000 loader as the main program
    // does: the reader's kinds in order, each handed to the loader.
    com::ComPtr<ISQLLoad> readBack(const QString &file)
    {
        auto other = com::createObject<ISQLLoad>(catalogue::CLASS_SQLLoad);
        other->Initialise(events->asEvents(), options.get());
        readSnapshotInto(other.get(), file);
        return other;
    }

    // "table>referenced table" of every foreign key and "parent:trigger" of
    // every attached trigger, in list order.
    static QStringList links(ISchema *schema)
    {
        QStringList out;
        for (const auto &table : itemsOf<ITable>(schema->Tables())) {
            for (const auto &key : itemsOf<IForeignKey>(table->ForeignKeys()))
                out << table->Name() + u'>' + (key->RefTable() ? key->RefTable()->Name() : QStringLiteral("-"));
            for (const auto &trigger : itemsOf<ITrigger>(table->Triggers()))
                out << table->Name() + u':' + trigger->Name();
        }
        for (const auto &view : itemsOf<IView>(schema->Views()))
            for (const auto &trigger : itemsOf<ITrigger>(view->Triggers()))
                out << view->Name() + u':' + trigger->Name();
        return out;
    }
    static int permissions(ISchema *schema)
    {
        int n = 0;
        for (int kind : {otTable, otView, otSP, otFunction})
            for (const auto &o : itemsOf<IBaseObject>(schema->List(kind)))
                n += o->Permissions()->Count();
        return n;
    }
};

TEST_F(EndToEnd2000Test, TheLiveLoadSurvivesTheSnapshotRoundTrip)
{
    for (const char *family : {"driver", "tables", "code", "types", "principals", "properties", "permissions"})
        loadFixture("db2000", family);
    for (const char *option : kinds2000)
        setOption(option, -1);
    useDatabase("db2000");
    subject->SetConnectionString(data::serverConnectionString(*data::providerProfile(3), "MAIN", "sa", "pw"));
    root()->SetServerName(QStringLiteral("MAIN"));
    root()->SetDisplayName(QStringLiteral("MAIN.Sales2000"));
    ASSERT_TRUE(subject->LoadSchema()) << reports().join('\n').toStdString();
    const auto live = root();
    EXPECT_GT(live->Tables()->Count(), 3);
    EXPECT_GT(live->Views()->Count(), 0);
    EXPECT_GT(live->Triggers()->Count(), 0);
    EXPECT_GT(permissions(live.get()), 5);
    EXPECT_GT(live->Properties()->Count(), 0);
    EXPECT_FALSE(links(live.get()).isEmpty());
    events->clearLog();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("db2000.xml"));
    ASSERT_TRUE(loader2000->SaveOfflineSchema(file)) << reports().join('\n').toStdString();

    const auto other = readBack(file);
    const auto copy = other->Schema();
    EXPECT_TRUE(copy->Offline());
    EXPECT_EQ(copy->DisplayName(), QStringLiteral("MAIN.Sales2000"));
    EXPECT_EQ(copy->ServerVersion(), live->ServerVersion());
    EXPECT_EQ(other->ServerType(), int(stSQLServer));
    QString where;
    EXPECT_TRUE(model::sameSchemas(live.get(), copy.get(), &where)) << where.toStdString();
    EXPECT_EQ(links(copy.get()), links(live.get()));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    other->Initialise(nullptr, nullptr);
}

// A SQL Server 2005 snapshot read through the 2000 loader: the thirteen
// kinds come with what SQL Server 2000 objects have, the later servers'
// kinds and properties stay out.
TEST_F(EndToEnd2000Test, A2005SnapshotKeepsOnlyWhatSqlServer2000Has)
{
    // The 2005 loader loads and saves the db2005 fixture.
    const auto newer = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
    newer->Initialise(events->asEvents(), options.get());
    for (const char *family :
         {"driver", "tables", "code", "types", "principals", "storage", "broker", "properties", "permissions"})
        loadFixture("db2005", family);
    for (const char *option : {"CompareSynonyms", "CompareAssemblies", "CompareXMLSchemaCollections",
                               "CompareSchemas", "CompareMessageTypes", "CompareContracts", "CompareQueues",
                               "CompareServices", "CompareRoutes", "CompareRemoteServiceBindings",
                               "ComparePartitionFunctions", "ComparePartitionSchemes", "CompareCertificates",
                               "CompareAsymmetricKeys", "CompareSymmetricKeys", "CompareEventNotifications"})
        setOption(option, -1);
    for (const char *option : kinds2000)
        setOption(option, -1);
    setOption("IgnoreFileGroups", 0);
    newer->SetConnectionString(data::serverConnectionString(*data::providerProfile(2), "MAIN", "sa", "pw"));
    const auto live = newer->Schema();
    live->SetDatabaseName(QStringLiteral("Sales2005"));
    live->SetServerName(QStringLiteral("MAIN"));
    newer->SetServerType(stSQLServer2005);
    ASSERT_TRUE(newer->LoadSchema()) << reports().join('\n').toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("db2005.xml"));
    ASSERT_TRUE(newer->SaveOfflineSchema(file)) << reports().join('\n').toStdString();

    const auto other = readBack(file);
    const auto copy = other->Schema();
    int laterKinds = 0;
    for (int kind = otSynonym; kind <= otEventNotification; ++kind) {
        if (kind == otDDLTrigger || !live->List(kind))
            continue;
        laterKinds += live->List(kind)->Count();
        EXPECT_EQ(copy->List(kind)->Count(), 0) << kind;
    }
    EXPECT_GT(laterKinds, 0) << "the 2005 database has kinds SQL Server 2000 lacks";
    for (int kind : {otTable, otView, otSP, otTrigger, otFunction, otDefault, otRule, otUDT, otUser, otRole,
                     otCatalog, otDiagram, otDB})
        EXPECT_EQ(copy->List(kind)->Count(), live->List(kind)->Count()) << kind;
    EXPECT_EQ(links(copy.get()), links(live.get()));

    // The tables' values: those of SQL Server 2000 as saved, the later
    // servers' at a new table's defaults.
    const model::KindInfo &kind = model::kind_SQLTable();
    const model::KindRef fresh = model::createKind(kind);
    kind.initialise(fresh.get(), events->asEvents(), options.get());
    const auto liveTables = itemsOf<ISQLTable>(live->Tables());
    const auto copiedTables = itemsOf<ISQLTable>(copy->Tables());
    ASSERT_EQ(copiedTables.size(), liveTables.size());
    for (qsizetype i = 0; i < liveTables.size(); ++i) {
        const model::KindRef a(copiedTables[i].get(), kind), b(liveTables[i].get(), kind);
        for (const model::FieldDef &field : kind.fields) {
            void *expected = field.sqlOnly ? fresh.get() : b.get();
            // Dates as the model compares them (the snapshot keeps no zone).
            if (field.type == model::FieldType::DateTime)
                EXPECT_EQ(field.get.DateTime(a.get()), field.get.DateTime(expected)) << field.name;
            else
                EXPECT_EQ(model::fieldText(field, a.get()), model::fieldText(field, expected))
                    << liveTables[i]->Name().toStdString() << '.' << field.name;
        }
    }
    other->Initialise(nullptr, nullptr);
    newer->Initialise(nullptr, nullptr);
}

} // namespace

} // namespace tamzo::load::testing
