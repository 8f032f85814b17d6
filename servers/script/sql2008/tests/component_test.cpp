// The component: the scripter made by class identifier from the built
// plug-in in the plug-in folder, a new object per creation, writing a
// whole synonym script; and the scripter base's replaceable steps reached
// through the interface and the base's own callers alike.

#include "sql2008server.h"
#include "sql2008testsupport.h"

#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFileInfo>

namespace tamzo::script::testing {
namespace {

using ComponentTest = ScripterTest<TSQL2008Scripter>;

TEST_F(ComponentTest, PluginServesANewScripterPerCreation)
{
    tamzo::testing::ScopedRegistryFile registry;
    const QString path =
        QFileInfo(QDir(com::pluginFolder()).filePath(QStringLiteral("MsSql2008Scripter.so"))).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    com::revokeClassesInProcess(sql2008ScripterClasses());
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    {
        const ComPtr<ISQL2008Scripter> first = CoSQL2008Scripter::Create();
        const ComPtr<ISQL2008Scripter> second = CoSQL2008Scripter::Create();
        ASSERT_TRUE(first && second);
        EXPECT_FALSE(com::sameObject(first.get(), second.get()));

        first->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), nullptr, nullptr, nullptr,
                          nullptr);
        const ComPtr<ISynonym> s = newObject<ISynonym>(otSynonym);
        s->SetOwner("dbo");
        s->SetName("Orders");
        s->SetReference("[SalesDb].[dbo].[Orders]");
        QString script;
        EXPECT_TRUE(first->CreateSynonymScript(newPair(otSynonym, s.get(), nullptr, fxAddRight).get(), script));
        EXPECT_SAME_TEXT(script,
                         crlf(headerLines("Create", "Synonym", "dbo.Orders", "SalesB", "Creating dbo.Orders Synonym") +
                              QStringList{""} + kGuardLines +
                              QStringList{"   CREATE SYNONYM [dbo].[Orders] FOR [SalesDb].[dbo].[Orders]", "GO"} +
                              footerLines("dbo.Orders Synonym Added Successfully",
                                          "Failed To Add dbo.Orders Synonym")));
    }
    EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
    EXPECT_TRUE(reports().isEmpty());
}

// A scripter that replaces the step re-creating a table's indexes and
// constraints after a data update, as the 2008 scripter's own step does.
class StepScripter : public TSQL2008Scripter
{
public:
    bool CreateIndexesAndConstraintsForTables(ITable *, const QString &IndexName, const QString &,
                                              QString &Script) override
    {
        ++calls;
        Script = "re-created except " + IndexName;
        return true;
    }
    int calls = 0;
};

TEST(Sql2008ScripterSteps, AReplacedStepServesTheInterfaceAndTheBasesCallers)
{
    const ComPtr<StepScripter> scripter = com::makeObject<StepScripter>();
    QString script;
    IScripter *asInterface = static_cast<ISQL2008Scripter *>(scripter.get());
    EXPECT_TRUE(asInterface->CreateIndexesAndConstraintsForTables(nullptr, "PK_A", "[Id]", script));
    EXPECT_EQ(script, "re-created except PK_A");
    ScripterBase &asBase = *scripter;
    EXPECT_TRUE(asBase.CreateIndexesAndConstraintsForTables(nullptr, "PK_B", "[Id]", script));
    EXPECT_EQ(script, "re-created except PK_B");
    EXPECT_EQ(scripter->calls, 2);
}

} // namespace
} // namespace tamzo::script::testing
