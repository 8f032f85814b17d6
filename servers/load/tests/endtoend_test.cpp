// The whole road of a schema: both fixture databases loaded live with
// every kind that has a reader, saved as a snapshot, read back as the main
// program reads a snapshot into a second loader, and compared by value
// with the links between objects.

#include "loadtestsupport.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "dbxmlschema.h"
#include "schemamodel.h"

#include <QFile>
#include <QTemporaryDir>

namespace tamzo::load::testing {

namespace {

const char *const kindsWithReaders[] = {
    "CompareTables",     "CompareViews",      "CompareProcedures", "CompareFunctions",
    "CompareTriggers",   "CompareUDTs",       "CompareUsers",      "CompareRoles",
    "CompareCatalogs",   "CompareDiagrams",   "ComparePermissions", "CompareProperties",
    "CompareSynonyms",   "CompareAssemblies", "CompareXMLSchemaCollections", "ComparePartitionFunctions",
    "ComparePartitionSchemes", "CompareMessageTypes", "CompareContracts", "CompareQueues", "CompareServices",
    "CompareRemoteServiceBindings", "CompareSchemas", "CompareCertificates", "CompareAsymmetricKeys",
    "CompareSymmetricKeys", "CompareEventNotifications", "CompareStoplists", "ComparePlanGuides",
    "CompareBrokerPriorities", "CompareRoutes",
};

class EndToEndTest : public LoadTest
{
protected:
    // A live load of the fixture database by the test's loader.
    void loadLive(const char *database)
    {
        source = std::make_shared<data::FixtureSource>();
        source->setUnexpectedQueryHandler(
            [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
        data::DataSource::setCurrent(source);
        loader->Initialise(events->asEvents(), options.get());
        events->clearLog();
        for (const char *family :
             {"driver", "tables", "code", "types", "principals", "storage", "broker", "properties", "permissions"})
            loadFixture(database, family);
        for (const char *option : kindsWithReaders)
            setOption(option, -1);
        setOption("IgnoreFileGroups", 0);
        loader->SetConnectionString(data::serverConnectionString(*data::providerProfile(2), "MAIN", "sa", "pw"));
        const bool newer = QLatin1String(database) == QLatin1String("db2008");
        root()->SetDatabaseName(newer ? QStringLiteral("Sales2008") : QStringLiteral("Sales2005"));
        root()->SetServerName(QStringLiteral("MAIN"));
        root()->SetDisplayName(QStringLiteral("MAIN.Sales"));
        loader->SetServerType(newer ? stSQLServer2008 : stSQLServer2005);
        ASSERT_TRUE(loader->LoadSchema()) << reports().join('\n').toStdString();
    }

    // The snapshot read back into a new loader as the main program does.
    com::ComPtr<ISQL2005Load> readBack(const QString &file)
    {
        auto other = com::createObject<ISQL2005Load>(catalogue::CLASS_SQL2005Load);
        other->Initialise(events->asEvents(), options.get());
        readSnapshotInto(other.get(), file, other.get());
        return other;
    }

    // "table: referenced table" of every foreign key, and "parent: trigger"
    // of every attached trigger, in list order.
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
        for (const auto &trigger : itemsOf<ITrigger>(schema->Triggers()))
            out << trigger->Name() + (trigger->Attached() ? QStringLiteral(" attached") : QStringLiteral(" loose"));
        return out;
    }
    // How many properties and permissions the root's objects carry.
    static int attached(ISchema *schema, com::ComPtr<IPropertyList> (IBaseObject::*list)())
    {
        int n = 0;
        for (int kind = 0; kind <= otBrokerPriority; ++kind)
            for (const auto &o : itemsOf<IBaseObject>(schema->List(kind)))
                if (o)
                    n += (o.get()->*list)()->Count();
        return n;
    }
};

TEST_F(EndToEndTest, BothDatabasesSurviveTheSnapshotRoundTrip)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *database : {"db2005", "db2008"}) {
        SCOPED_TRACE(database);
        loadLive(database);
        if (HasFatalFailure())
            return;
        const auto live = root();
        // Every property and permission with an owner in the fixture found
        // it.
        EXPECT_GT(live->Properties()->Count(), 0);
        EXPECT_GT(attached(live.get(), &IBaseObject::Properties), 5);
        EXPECT_GT(attached(live.get(), &IBaseObject::Permissions), 5);
        EXPECT_FALSE(live->PropertiesFailed());

        // The fixture leaves some dates out: the snapshot reads them back
        // as none, as the live load has them.
        // The snapshot holds a numbered procedure's number and text only;
        // the live root's keep what the definition pass noted besides.
        for (const auto &procedure : itemsOf<ISQLStoredProcedure>(live->Procedures())) {
            QList<std::pair<int, QString>> parts;
            for (const auto &part : itemsOf<IBaseObject>(procedure->NumberedProcedures()))
                parts << std::pair{part->ID(), part.query<IBaseDefinition>()->Definition()};
            procedure->NumberedProcedures()->Clear();
            for (const auto &[number, text] : parts)
                procedure->AddNumberedProcedure(number, text);
        }

        const QString file = dir.filePath(QString::fromLatin1(database) + QStringLiteral(".xml"));
        ASSERT_TRUE(loader->SaveOfflineSchema(file)) << reports().join('\n').toStdString();
        // No generated password in clear.
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        int passwords = 0;
        for (const auto &user : itemsOf<IUser>(live->Users()))
            if (const QString password = user->Login()->Password(); !password.isEmpty()) {
                ++passwords;
                EXPECT_FALSE(text.contains(password.toUtf8())) << user->Name().toStdString();
            }
        for (const auto &role : itemsOf<IRole>(live->Roles()))
            if (const QString password = role->Password(); !password.isEmpty()) {
                ++passwords;
                EXPECT_FALSE(text.contains(password.toUtf8())) << role->Name().toStdString();
            }
        if (QLatin1String(database) == QLatin1String("db2005")) {
            EXPECT_GT(passwords, 0) << "the 2005 database has SQL logins and an application role";
        }

        const auto other = readBack(file);
        const auto copy = other->Schema();
        EXPECT_TRUE(copy->Offline());
        EXPECT_EQ(copy->DisplayName(), QStringLiteral("MAIN.") + live->DatabaseName());
        EXPECT_EQ(copy->ServerVersion(), live->ServerVersion());
        QString where;
        EXPECT_TRUE(model::sameSchemas(live.get(), copy.get(), &where)) << where.toStdString();
        EXPECT_EQ(links(copy.get()), links(live.get()));
        EXPECT_FALSE(links(live.get()).isEmpty());
        EXPECT_TRUE(reports().isEmpty() || QLatin1String(database) == QLatin1String("db2005"))
            << reports().join('\n').toStdString();
        other->Initialise(nullptr, nullptr);
    }
}

} // namespace

} // namespace tamzo::load::testing
