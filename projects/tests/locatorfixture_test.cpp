// The backup file browser and the restore file list through the 2005
// loader over recorded server answers: every row read, no error at the
// end, ".bak" in any case, a folder without backups losing its mark.

#include "databasedialogs.h"
#include "filelocator.h"
#include "serverstatements.h"

#include "options.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
#include "sql2005load.h"

#include "dataaccess/fixture/datafixture.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;

namespace {

// Runs the file locator and the backup file reader against a real loader whose data source is a
// fixture with recorded answers. SetUpTestSuite registers the classes, then SetUp makes the
// fixture the current data source before it creates the options and the loader. A test records its
// answers with addResult, using the same statement builders as keys, and only then calls the code
// under test. A statement nobody recorded fails the test through the handler, and the events
// object shared by options and loader shows whether anything was reported.
class LocatorFixtureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The static initialiser runs the registrations once per process, even when the suite is
        // set up again in a repeated run.
        static const bool registered = [] {
            registerSharedClassesInProcess();
            registerSchemaModelClassesInProcess();
            com::registerClassesInProcess(options::optionsClasses());
            com::registerClassesInProcess(load::sql2005LoadClasses());
            return true;
        }();
        (void)registered;
    }

    void SetUp() override
    {
        source->setUnexpectedQueryHandler(
            [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
        // The source becomes current before the options and the loader exist, so any statement
        // they run from here on meets the fixture.
        data::DataSource::setCurrent(source);
        options = com::createObject<IOptions>(catalogue::CLASS_Options);
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        loader = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        loader->Initialise(events->asEvents(), options.get());
    }

    void TearDown() override
    {
        // The loader gets its null Initialise while the fixture source is still current; the
        // source is taken away only after this reference to the loader is dropped.
        loader->Initialise(nullptr, nullptr);
        loader = nullptr;
        data::DataSource::setCurrent(nullptr);
    }

    // Records the listing of one folder. An entry is a name and a file flag, 0 for a folder and 1
    // for a file, so {"Backups", 0} becomes the row ("Backups", 1, 0). The depth is 1 throughout
    // because only direct children are listed. The folder must be spelled as the locator asks for
    // it: the drive with its backslash, "C:\Backups" without one at the end.
    void recordDir(const QString &folder, const QList<std::pair<QString, int>> &entries)
    {
        QList<QList<data::Value>> rows;
        for (const auto &[name, file] : entries)
            rows << QList<data::Value>{data::Value(name), data::Value(1), data::Value(file)};
        source->addResult(DirTreeStatement(folder),
                          data::Recordset({data::fixtureField("subdirectory", data::adVarWChar),
                                           data::fixtureField("depth", data::adInteger),
                                           data::fixtureField("file", data::adInteger)},
                                          rows));
    }

    tamzo::testing::ScopedRegistryFile registry;
    std::shared_ptr<data::FixtureSource> source = std::make_shared<data::FixtureSource>();
    // Declared before the options and the loader, so it is destroyed after both of them.
    com::ComPtr<tamzo::testing::RecordingEvents> events = tamzo::testing::RecordingEvents::create();
    com::ComPtr<IOptions> options;
    com::ComPtr<ILoad> loader;
};

TEST_F(LocatorFixtureTest, BrowsesTheServersFolders)
{
    source->addResult(AvailableMediaStatement(),
                      data::Recordset({data::fixtureField("name", data::adVarWChar),
                                       data::fixtureField("low free", data::adInteger)},
                                      {{data::Value(QStringLiteral("C:\\")), data::Value(1)},
                                       {data::Value(QStringLiteral("D:\\")), data::Value(2)}}));
    recordDir(QStringLiteral("C:\\"), {{QStringLiteral("Backups"), 0}, {QStringLiteral("Empty"), 0},
                                       {QStringLiteral("pagefile.sys"), 1}});
    recordDir(QStringLiteral("C:\\Backups"), {{QStringLiteral("Sales.BAK"), 1}, {QStringLiteral("hr.bak"), 1},
                                              {QStringLiteral("log.trn"), 1}});
    recordDir(QStringLiteral("C:\\Empty"), {{QStringLiteral("readme.txt"), 1}});

    TFileLocator locator(loader.get());
    ASSERT_TRUE(locator.LoadDrives());
    ASSERT_EQ(locator.Roots().size(), 2u);
    // Walk has to open "C:\" and then "Backups" on its way, which uses the first two recorded
    // listings and returns the node of the file itself.
    const TLocatorNode *selected = locator.Walk(QStringLiteral("C:\\Backups\\hr.bak"));
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Data.FullPath, QStringLiteral("C:\\Backups\\hr.bak"));
    ASSERT_NE(selected->Parent, nullptr);
    QStringList files;
    // The siblings show what the filter let through: "Sales.BAK" and "hr.bak" stay in recorded
    // order, "log.trn" is dropped.
    for (const auto &child : selected->Parent->Children)
        files << child->Data.Display;
    EXPECT_EQ(files, (QStringList{"Sales.BAK", "hr.bak"}));
    // Index 1 is "Empty", the second folder recorded for the drive.
    TLocatorNode *empty = locator.Roots()[0]->Children[1].get();
    // A folder that was not opened yet is assumed to have children. Expanding it reads a listing
    // with only "readme.txt", so the mark goes.
    EXPECT_TRUE(empty->HasChildren);
    locator.Expand(empty);
    EXPECT_FALSE(empty->HasChildren);
    EXPECT_TRUE(events->callTexts().isEmpty()) << events->callTexts().join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(source->unexpectedQueries().isEmpty());
}

TEST_F(LocatorFixtureTest, RestoreFileListReadsEveryRow)
{
    // The apostrophe puts a quote character into the path that the statement has to carry.
    const QString bak = QStringLiteral("C:\\Backups\\O'Neil.bak");
    source->addResult(RestoreFileListStatement(bak),
                      data::Recordset({data::fixtureField("LogicalName", data::adVarWChar),
                                       data::fixtureField("PhysicalName", data::adVarWChar),
                                       data::fixtureField("Type", data::adVarWChar)},
                                      {{data::Value(QStringLiteral("Sales")), data::Value(QStringLiteral("C:\\d\\Sales.mdf")), data::Value(QStringLiteral("D"))},
                                       {data::Value(QStringLiteral("Sales_log")), data::Value(QStringLiteral("C:\\d\\Sales_log.ldf")), data::Value(QStringLiteral("L"))}}));
    // The file list is read over a connection the caller has opened, so this comes before
    // ReadBackupFiles.
    ASSERT_TRUE(loader->OpenConnection());
    QList<RestoreMove> files;
    TDialogOutcome failure;
    ASSERT_TRUE(ReadBackupFiles(loader.get(), bak, files, failure));
    // Both the data row "D" and the log row "L" must arrive, each as a pair of logical name and
    // physical path.
    EXPECT_EQ(files, (QList<RestoreMove>{{QStringLiteral("Sales"), QStringLiteral("C:\\d\\Sales.mdf")},
                                         {QStringLiteral("Sales_log"), QStringLiteral("C:\\d\\Sales_log.ldf")}}));
    EXPECT_TRUE(events->callTexts().isEmpty()) << events->callTexts().join(QStringLiteral("\n")).toStdString();
}

} // namespace
