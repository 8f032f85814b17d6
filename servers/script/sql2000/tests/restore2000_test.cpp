// The restore of a table's indexes and constraints after a data update,
// reached as the data update reaches it (the base's
// RecreateIndexesAndTriggers over a data comparison item), on a table of
// the SQL Server 2000 fixture database loaded by the 2000 loader: the
// statements are built in the 2000 forms and run one by one through the
// loader.

#include "sqlscripter.h"
#include "sql2008testsupport.h"

#include "iload.h"
#include "iwarnings.h"
#include "irowcompare.h"
#include "server.h"
#include "sql2000load.h"
#include "tamzoconstants.h"

#include "dataaccess/connectionstring.h"
#include "dataaccess/fixture/datafixture.h"

namespace tamzo::script::testing {
namespace {

// The 2000 scripter with the loader and data comparison of a data update.
class DataUpdateScripter : public TSQLScripter
{
public:
    using ScripterBase::DontExecScript;
    void setLoad(ILoad *Value) { Load = ComPtr<ILoad>(Value); }
    void setDataCompare(IDataCompare *Value) { DataCompare = ComPtr<IDataCompare>(Value); }
};

class Restore2000Test : public ScripterTest<DataUpdateScripter>
{
protected:
    static void SetUpTestSuite()
    {
        ScripterTest::SetUpTestSuite();
        static const bool registered = [] {
            com::registerClassesInProcess(load::sql2000LoadClasses());
            com::registerClassesInProcess(rowcompare::rowCompareClasses());
            return true;
        }();
        (void)registered;
    }

    void SetUp() override
    {
        source = std::make_shared<data::FixtureSource>();
        data::DataSource::setCurrent(source);
        ScripterTest::SetUp();
        options->TableCompareOptions()->SetIgnoreFileGroups(com::WordFalse);
        options->TableCompareOptions()->SetIgnoreFillFactors(com::WordFalse);
        loader = com::createObject<ISQLLoad>(catalogue::CLASS_SQLLoad);
        loader->Initialise(events->asEvents(), options.get());
        for (const char *family : {"driver", "tables", "code", "types", "principals", "properties", "permissions"})
            source->loadFile(QStringLiteral(TAMZO_LOAD_FIXTURES "/db2000/%1.json").arg(QLatin1String(family)));
        loader->SetConnectionString(data::serverConnectionString(*data::providerProfile(3), "MAIN", "sa", "pw"));
        const ComPtr<ISchema> root = loader->Schema();
        root->SetServerName(QStringLiteral("MAIN"));
        root->SetDatabaseName(QStringLiteral("Sales2000"));
        root->SetServerVersion(sv8);
        // The fixture holds objects the loader reports and leaves out.
        ASSERT_TRUE(loader->LoadSchema());
        source->clearLog();
        events->clearLog();
        warnings = CoWarnings::Create();
        warnings->Initialise(events->asEvents());
        scripter->Initialise(events->asEvents(), options.get(), loader->Schema().get(), schemaB.get(), nullptr, nullptr,
                             nullptr, warnings.get());
    }
    void TearDown() override
    {
        scripter->setDataCompare(nullptr);
        scripter->setLoad(nullptr);
        if (loader)
            loader->Initialise(nullptr, nullptr);
        loader = nullptr;
        data::DataSource::setCurrent(nullptr);
    }

    std::shared_ptr<data::FixtureSource> source;
    ComPtr<ISQLLoad> loader;
    ComPtr<IWarnings> warnings;
};

TEST_F(Restore2000Test, ATableOfTheFixtureGetsItsIndexesAndConstraintsBackIn2000Syntax)
{
    // The fixture's table with the most indexes and constraints.
    ComPtr<ITable> table;
    int most = 0;
    const ComPtr<IObjectList> tables = loader->Schema()->Tables();
    for (int i = 0; i < tables->Count(); ++i) {
        const ComPtr<ITable> t = listEntry<ITable>(tables.get(), i);
        const int parts = t->Indexes()->Count() + t->Constraints()->Count();
        if (parts > most) {
            most = parts;
            table = t;
        }
    }
    ASSERT_TRUE(table);
    const ComPtr<IDataCompare> compare = CoDataCompare::Create();
    compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, loader.get(), loader.get());
    const ComPtr<IDataCompareItem> item = CoDataCompareItem::Create();
    item->Initialise(events->asEvents());
    item->SetLeftItem(table.get());
    item->SetDirection(mvLeft);
    item->SetModifiedSelected(com::WordTrue);
    item->SetDisableIndexesAndConstraints(com::WordTrue);
    item->SetIndexName(QStringLiteral("no such key"));
    int at = 0;
    compare->ComparisonList()->Add(item.get(), at);
    scripter->setDataCompare(compare.get());
    scripter->setLoad(loader.get());

    // Built only, as for a script file.
    scripter->DontExecScript = true;
    QString keys, constraints, triggers;
    ASSERT_TRUE(scripter->RecreateIndexesAndTriggers(false, keys, constraints, triggers, true));
    const QStringList statements = constraints.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(statements.isEmpty());
    EXPECT_TRUE(source->log().isEmpty());
    for (const QString &statement : statements) {
        SCOPED_TRACE(statement.toStdString());
        // No option list in parentheses, no "= ON", no option SQL Server
        // 2000 refuses on a key.
        EXPECT_FALSE(statement.contains(QStringLiteral("WITH (")));
        EXPECT_FALSE(statement.contains(QStringLiteral("= ON")));
        EXPECT_FALSE(statement.contains(QStringLiteral("ALLOW_")));
        if (statement.contains(QStringLiteral(" PRIMARY KEY ")) || statement.contains(QStringLiteral(" UNIQUE "))) {
            EXPECT_FALSE(statement.contains(QStringLiteral("PAD_INDEX")) ||
                         statement.contains(QStringLiteral("STATISTICS_NORECOMPUTE")));
        }
        EXPECT_TRUE(statement.startsWith(QStringLiteral("CREATE ")) ||
                    statement.startsWith(QStringLiteral("ALTER TABLE ") + qualifiedName(table->Owner(), table->Name())));
        source->addRowCount(statement, 0);
    }

    // Run: each statement sent on its own, in order.
    scripter->DontExecScript = false;
    ASSERT_TRUE(scripter->RecreateIndexesAndTriggers(false, keys, constraints, triggers, true))
        << reports().join(u'\n').toStdString();
    EXPECT_EQ(source->statements(), statements);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(warnings->WarningCount(), 0);
}

} // namespace
} // namespace tamzo::script::testing
