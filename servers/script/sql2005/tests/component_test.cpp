// The component: the 2005 scripter made by class identifier from the
// built plug-in, by the server-version rule too; the interfaces it
// answers; every IScripter operation answered by the shared writers, each
// report carrying " 2005: ".

#include "sql2005server.h"
#include "sql2005testsupport.h"

#include "definitiontexts.h"
#include "versionchoice.h"

#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFileInfo>

namespace tamzo::script::testing {
namespace {

using ComponentTest = TargetTest;

// A synonym pair that adds [dbo].[Orders] to database B.
ComPtr<IBaseCompare> synonymPair()
{
    const ComPtr<ISynonym> s = newObject<ISynonym>(otSynonym);
    s->SetOwner("dbo");
    s->SetName("Orders");
    s->SetReference("[SalesDb].[dbo].[Orders]");
    return newPair(otSynonym, s.get(), nullptr, fxAddRight);
}

TEST_F(ComponentTest, PluginServesTheScripterByClassIdentifierAndByTheVersionRule)
{
    tamzo::testing::ScopedRegistryFile registry;
    const QString path =
        QFileInfo(QDir(com::pluginFolder()).filePath(QStringLiteral("MsSql2005Scripter.so"))).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    com::revokeClassesInProcess(sql2005ScripterClasses());
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    {
        const ComPtr<ISQL2005Scripter> first = CoSQL2005Scripter::Create();
        const ComPtr<ISQL2005Scripter> second = CoSQL2005Scripter::Create();
        ASSERT_TRUE(first && second);
        EXPECT_FALSE(com::sameObject(first.get(), second.get()));
        // A 2005 side's scripter by its schema's server version.
        const VersionedClass &row = versionedClass(VersionedComponent::Scripter, sv9);
        EXPECT_STREQ(row.ClassName, "SQL2005Scripter");
        const ComPtr<IScripter> byVersion = createVersioned<IScripter>(row);
        ASSERT_TRUE(byVersion);
        EXPECT_TRUE(byVersion.query<ISQL2005Scripter>());

        first->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), nullptr, nullptr, nullptr,
                          nullptr);
        QString script;
        EXPECT_TRUE(first->CreateSynonymScript(synonymPair().get(), script));
        EXPECT_SAME_TEXT(script,
                         crlf(headerLines("Create", "Synonym", "dbo.Orders", "SalesB", "Creating dbo.Orders Synonym") +
                              QStringList{""} + kGuardLines +
                              QStringList{"   CREATE SYNONYM [dbo].[Orders] FOR [SalesDb].[dbo].[Orders]", "GO"} +
                              footerLines("dbo.Orders Synonym Added Successfully",
                                          "Failed To Add dbo.Orders Synonym")));
    }
    EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

// The 2005 scripter answers its own interface and IScripter, not the 2008
// scripter's (callers take its absence as "no stoplists, plan guides or
// broker priorities on this side"); the 2008 scripter does not answer the
// 2005 interface. Each is one object under every interface.
TEST_F(ComponentTest, EachScripterAnswersOnlyItsVersionsInterface)
{
    const ComPtr<com::IUnknown> identity = scripter.query<com::IUnknown>();
    const ComPtr<ISQL2005Scripter> own = scripter.query<ISQL2005Scripter>();
    ASSERT_TRUE(own);
    EXPECT_EQ(own.query<com::IUnknown>().get(), identity.get());
    const ComPtr<IScripter> base = own.query<IScripter>();
    ASSERT_TRUE(base);
    EXPECT_EQ(base.query<com::IUnknown>().get(), identity.get());
    EXPECT_FALSE(scripter.query<ISQL2008Scripter>());
    EXPECT_FALSE(base.query<ISQL2008Scripter>());

    EXPECT_TRUE(scripter2008.query<ISQL2008Scripter>());
    EXPECT_TRUE(scripter2008.query<IScripter>());
    EXPECT_FALSE(scripter2008.query<ISQL2005Scripter>());
}

// Every IScripter operation through the 2005 interface (and the three
// kinds of the 2008 interface, on the object): each writes what the shared
// writers write (a synonym script) or reports its failure with the 2005
// label; none answers as a scripter that lacks it (false without a
// report).
TEST_F(ComponentTest, EveryOperationIsAnsweredAndEveryReportCarriesTheLabel)
{
    const ComPtr<ISQL2005Scripter> s = scripter.query<ISQL2005Scripter>();
    QString script;
    int lines = 0;
    int start = 0;
    // The per-kind members reject a missing pair, each under its name.
    const struct
    {
        const char *report;
        std::function<bool()> call;
    } rows[] = {
        {"CreateDiagramScript", [&] { return s->CreateDiagramScript(nullptr, script); }},
        {"CreateCatalogScript", [&] { return s->CreateCatalogScript(nullptr, script); }},
        {"CreateTableScript", [&] { return s->CreateTableScript(nullptr, script); }},
        {"CreateViewScript", [&] { return s->CreateViewScript(nullptr, script, lines, start); }},
        {"CreateProcedureScript", [&] { return s->CreateProcedureScript(nullptr, script, lines, start); }},
        {"CreateFunctionScript", [&] { return s->CreateFunctionScript(nullptr, script, lines, start); }},
        {"CreateTriggerScript", [&] { return s->CreateTriggerScript(nullptr, script, lines, start); }},
        {"CreateDefaultScript", [&] { return s->CreateDefaultScript(nullptr, script); }},
        {"CreateRuleScript", [&] { return s->CreateRuleScript(nullptr, script); }},
        {"CreateUDTScript", [&] { return s->CreateUDTScript(nullptr, script); }},
        {"CreateUserScript", [&] { return s->CreateUserScript(nullptr, script); }},
        {"CreateRoleScript", [&] { return s->CreateRoleScript(nullptr, script); }},
        {"CreateSynonymScript", [&] { return s->CreateSynonymScript(nullptr, script); }},
        {"CreateDDLTriggerScript", [&] { return s->CreateDDLTriggerScript(nullptr, script, lines, start); }},
        {"CreateAssemblyScript", [&] { return s->CreateAssemblyScript(nullptr, script); }},
        {"CreateXMLSchemaCollectioncript", [&] { return s->CreateXMLSchemaCollectionScript(nullptr, script); }},
        {"CreateMessageTypeScript", [&] { return s->CreateMessageTypeScript(nullptr, script); }},
        {"CreateContractScript", [&] { return s->CreateContractScript(nullptr, script); }},
        {"CreateQueueScript", [&] { return s->CreateQueueScript(nullptr, script); }},
        {"CreateServiceScript", [&] { return s->CreateServiceScript(nullptr, script); }},
        {"CreateRouteScript", [&] { return s->CreateRouteScript(nullptr, script); }},
        {"CreateRemoteServiceBindingScript", [&] { return s->CreateRemoteServiceBindingScript(nullptr, script); }},
        {"CreateSchemaScript", [&] { return s->CreateSchemaScript(nullptr, script); }},
        {"CreatePartitionFunctionScript", [&] { return s->CreatePartitionFunctionScript(nullptr, script); }},
        {"CreatePartitionSchemeScript", [&] { return s->CreatePartitionSchemeScript(nullptr, script); }},
        {"CreateCertificateScript", [&] { return s->CreateCertificateScript(nullptr, script); }},
        {"CreateAsymmetricKeyScript", [&] { return s->CreateAsymmetricKeyScript(nullptr, script); }},
        {"CreateSymmetricKeyScript", [&] { return s->CreateSymmetricKeyScript(nullptr, script); }},
        {"CreateEventNotificationScript", [&] { return s->CreateEventNotificationScript(nullptr, script); }},
        {"CreateStoplistScript", [&] { return scripter->CreateStoplistScript(nullptr, script); }},
        {"CreatePlanGuideScript", [&] { return scripter->CreatePlanGuideScript(nullptr, script); }},
        {"CreateBrokerPriorityScript", [&] { return scripter->CreateBrokerPriorityScript(nullptr, script); }},
        {"CreateQualifyNameScript",
         [&] { return s->CreateQualifyNameScript(QStringLiteral("DispA"), nullptr, script, lines, start); }},
        {"CreateStarViewScript",
         [&] { return s->CreateStarViewScript(QStringLiteral("DispA"), nullptr, script, lines, start); }},
        {"CreateIncorrectNameScript",
         [&] { return s->CreateIncorrectNameScript(QStringLiteral("DispA"), schemaA.get(), nullptr, script, lines, start); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.report);
        const qsizetype before = reports().size();
        EXPECT_FALSE(row.call());
        const QStringList now = reports().mid(before);
        ASSERT_EQ(now.size(), 1) << now.join(u'\n').toStdString();
        EXPECT_TRUE(now.front().startsWith(QStringLiteral("0|Error in ") + QLatin1StringView(row.report) +
                                           QStringLiteral(" 2005: ")))
            << now.front().toStdString();
    }
    // A pair without action needs no script; the database's properties
    // without action neither.
    const ComPtr<IBaseCompare> same = newPair(otSynonym, nullptr, nullptr, fxSame);
    EXPECT_TRUE(s->CreateSynonymScript(same.get(), script));
    EXPECT_TRUE(script.isEmpty());
    EXPECT_TRUE(s->CreatePropertyScript(fxSame, nullptr, script));
    // A scripter lacking an operation answers false without a report; the
    // 2005 scripter writes.
    EXPECT_TRUE(s->CreateSynonymScript(synonymPair().get(), script));
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE SYNONYM [dbo].[Orders]")));
    for (const QString &report : reports())
        EXPECT_TRUE(report.contains(QStringLiteral(" 2005: "))) << report.toStdString();
}

// The name-fixing tools' three operations through the 2005 interface:
// the same texts and definition ranges as the 2008 scripter writes.
TEST_F(ComponentTest, NameFixingScriptsAreThe2008Scripters)
{
    const ComPtr<IView> p = newObject<IView>(otView);
    p->SetObjectType(otView);
    p->SetOwner("dbo");
    p->SetName("V");
    p->SetQuoted(com::WordTrue);
    p->SetAnsiNulls(com::WordTrue);
    p->SetDefinition(definitions::wrapInSettings("CREATE VIEW V AS SELECT * FROM T", true, true).text);
    const ComPtr<ISQL2005Scripter> s = scripter.query<ISQL2005Scripter>();
    const ComPtr<ISQL2008Scripter> s2008 = scripter2008.query<ISQL2008Scripter>();
    const auto each = [&](IScripter *On) {
        QStringList out;
        QString text;
        int lines = -1;
        int start = -1;
        EXPECT_TRUE(On->CreateQualifyNameScript("Sales", p.get(), text, lines, start));
        out << text << QString::number(lines) << QString::number(start);
        EXPECT_TRUE(On->CreateStarViewScript("Sales", p.get(), text, lines, start));
        out << text << QString::number(lines) << QString::number(start);
        EXPECT_TRUE(On->CreateIncorrectNameScript("Sales", schemaA.get(), p.get(), text, lines, start));
        out << text << QString::number(lines) << QString::number(start);
        return out;
    };
    const QStringList for2005 = each(s.get());
    EXPECT_EQ(for2005, each(s2008.get()));
    EXPECT_TRUE(for2005.front().contains(QStringLiteral("ALTER VIEW V AS SELECT * FROM T")))
        << for2005.front().toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join(u'\n').toStdString();
}

} // namespace
} // namespace tamzo::script::testing
