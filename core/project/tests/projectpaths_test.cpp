// Where the paths of a project lead: relative ones from the project file's
// folder, absolute ones as they are, a report name without a folder left
// for the project list folder.

#include "project/projectpaths.h"
#include "project/xmlcomponent.h"

#include <gtest/gtest.h>

using namespace tamzo;

TEST(ProjectPathsTest, RelativePathsLeadFromTheProjectFolder)
{
    struct Case
    {
        const char *path, *expected;
    };
    const Case cases[] = {
        {"wholesale-v1.xml", "/srv/projects/wholesale-v1.xml"},
        {"../out/update.sql", "/srv/out/update.sql"},
        {"./snap/a.xml", "/srv/projects/snap/a.xml"},
        {"/var/tamzo/update.sql", "/var/tamzo/update.sql"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ProjectRelativePath(QStringLiteral("/srv/projects"), QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(ProjectPathsTest, EveryFileOfAProjectIsResolved)
{
    TXMLComponent project;
    project.AddConnectionItem(QStringLiteral("A"), QString(), QStringLiteral("S"), QString(), QString(),
                              QStringLiteral("D"), QStringLiteral("dev.xml"), 7, 0, 0, 0, QString());
    project.AddStructureComparison(QStringLiteral("saved/a.xml"), QStringLiteral("/abs/b.xml"),
                                   QStringLiteral("../out/live.sql"), QStringLiteral("dev.sql"), QStringLiteral("b"),
                                   false, false, true, true, true, true);
    project.Data = std::make_unique<TData>();
    project.Data->Filename = QStringLiteral("data.sql");
    for (const char *name : {"reports/r.html", "bare.html"}) {
        auto report = TXMLComponent::CreateReport();
        report->Filename = QString::fromUtf8(name);
        project.ReportItems.push_back(std::move(report));
    }
    auto mail = std::make_unique<TEmail>();
    mail->Files = {QStringLiteral("../out/live.sql"), QStringLiteral("/abs/log.txt")};
    project.EmailItems.push_back(std::move(mail));

    ResolveProjectPaths(project, QStringLiteral("/p"));

    EXPECT_EQ(project.ConnectionItems.front()->Offline, "/p/dev.xml");
    EXPECT_EQ(project.StructureComparison->SchemaA, "/p/saved/a.xml");
    EXPECT_EQ(project.StructureComparison->SchemaB, "/abs/b.xml");
    EXPECT_EQ(project.StructureComparison->Filename, "/out/live.sql");
    EXPECT_EQ(project.StructureComparison->FilenameAlt, "/p/dev.sql");
    EXPECT_EQ(project.Data->Filename, "/p/data.sql");
    EXPECT_EQ(project.Data->FilenameAlt, "");
    EXPECT_EQ(project.ReportItems[0]->Filename, "/p/reports/r.html");
    // A bare report name goes to the project list folder (the report
    // handler's rule), so it is left as it is.
    EXPECT_EQ(project.ReportItems[1]->Filename, "bare.html");
    EXPECT_EQ(project.EmailItems.front()->Files, (QStringList{"/out/live.sql", "/abs/log.txt"}));
}
