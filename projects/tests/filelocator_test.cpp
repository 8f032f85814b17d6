// The backup file browser over recorded answers: drives, folders read on
// expansion, ".bak" files in any case, the walk to the file shown last,
// long paths kept whole and rows read without an error at the end.

#include "filelocator.h"
#include "serverstatements.h"

#include "recordedload.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;
using tamzo::projects::testing::RecordedLoad;

namespace {

// Builds one row in the shape of a directory listing: file is 1 for a file and 0 for a folder.
QVariantMap entry(const QString &name, int file)
{
    return {{QStringLiteral("subdirectory"), name}, {QStringLiteral("file"), file}};
}

class FileLocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Answers are looked up by the full statement text, so the paths here must be spelt the
        // way the locator puts them together from the server's own names.
        load->answers[AvailableMediaStatement()] = {{{QStringLiteral("name"), QStringLiteral("C:\\")}},
                                                    {{QStringLiteral("name"), QStringLiteral("D:\\")}}};
        load->answers[DirTreeStatement(QStringLiteral("C:\\"))] = {
            entry(QStringLiteral("Backups"), 0), entry(QStringLiteral("Docs"), 0),
            entry(QStringLiteral("boot.ini"), 1), entry(QStringLiteral("Top.BAK"), 1)};
        load->answers[DirTreeStatement(QStringLiteral("C:\\Backups"))] = {
            entry(QStringLiteral("sales.bak"), 1), entry(QStringLiteral("notes.txt"), 1)};
        load->answers[DirTreeStatement(QStringLiteral("C:\\Docs"))] = {entry(QStringLiteral("readme.txt"), 1)};
    }

    com::ComPtr<RecordedLoad> load = com::makeObject<RecordedLoad>();
    // Takes a plain pointer, so load has to be declared first and thus outlive the locator.
    TFileLocator locator{load.get()};
};

TEST_F(FileLocatorTest, DrivesFoldersAndBackupFiles)
{
    ASSERT_TRUE(locator.LoadDrives());
    ASSERT_EQ(locator.Roots().size(), 2u);
    TLocatorNode *c = locator.Roots()[0].get();
    EXPECT_TRUE(c->HasChildren);
    EXPECT_EQ(c->Data.OpenIndex, imDrive);
    // LoadDrives reads only the drives; the children of a node exist only after it has been
    // expanded.
    locator.Expand(c);
    QStringList shown;
    for (const auto &child : c->Children)
        shown << QStringLiteral("%1 %2 %3/%4").arg(child->Data.FullPath).arg(child->Data.Dir).arg(child->Data.CloseIndex)
                     .arg(child->Data.OpenIndex);
    // Each text reads path, Dir flag, closed/open image. The file boot.ini is dropped, while
    // Top.BAK stays in spite of its capitals and has the same image for both states.
    EXPECT_EQ(shown, (QStringList{"C:\\Backups 1 1/2", "C:\\Docs 1 1/2", "C:\\Top.BAK 0 3/3"}));
    // A folder with no backup files loses its expand mark.
    TLocatorNode *docs = c->Children[1].get();
    // Until it is expanded a folder is taken to have children, since nothing has been read from it
    // yet.
    ASSERT_TRUE(docs->HasChildren);
    locator.Expand(docs);
    EXPECT_FALSE(docs->HasChildren);
    EXPECT_EQ(load->readsPastEnd, 0);

    // A folder or drive gets the name appended, and a file node has its own name replaced, so
    // C:\Top.BAK with x.bak gives C:\x.bak. The drive already ends in a backslash and must not get
    // a second one.
    EXPECT_EQ(TFileLocator::SelectedFile(docs, QStringLiteral("new.bak")), QStringLiteral("C:\\Docs\\new.bak"));
    EXPECT_EQ(TFileLocator::SelectedFile(c->Children[2].get(), QStringLiteral("x.bak")), QStringLiteral("C:\\x.bak"));
    EXPECT_EQ(TFileLocator::SelectedFile(c, QStringLiteral("a.bak")), QStringLiteral("C:\\a.bak"));
}

TEST_F(FileLocatorTest, WalkToTheFileShownLast)
{
    ASSERT_TRUE(locator.LoadDrives());
    // The walk ignores case but returns the node with the server's spelling. A missing folder
    // stops it at the drive, and an empty path or unknown drive falls back to the first drive, so
    // a caller has a node to select in each of these cases.
    const std::pair<const char *, const char *> cases[] = {
        {"c:\\backups\\SALES.bak", "C:\\Backups\\sales.bak"},
        {"C:\\Nowhere\\x.bak", "C:\\"},
        {"", "C:\\"},
        {"Q:\\x.bak", "C:\\"},
    };
    for (const auto &[start, selected] : cases) {
        const TLocatorNode *node = locator.Walk(QString::fromLatin1(start));
        ASSERT_NE(node, nullptr) << start;
        EXPECT_EQ(node->Data.FullPath, QString::fromLatin1(selected)) << start;
    }
}

TEST_F(FileLocatorTest, LongPathsAreKeptWhole)
{
    QString deep = QStringLiteral("C:\\Backups");
    QString name;
    // Ten parts of 9 characters and twenty of 10 make a name of 290, so the folder's path has 11 +
    // 1 + 290 = 302 characters.
    for (int i = 0; i < 30; ++i)
        name += QStringLiteral("archive%1_").arg(i);
    // Replaces the answer from SetUp; the walk has to pass through this folder to reach the long
    // one.
    load->answers[DirTreeStatement(QStringLiteral("C:\\Backups"))] = {entry(name, 0)};
    const QString longFolder = deep + QLatin1Char('\\') + name;
    ASSERT_GT(longFolder.size(), 254);
    load->answers[DirTreeStatement(longFolder)] = {entry(QStringLiteral("o'neil.bak"), 1)};
    load->answers[FileExistStatement(longFolder + QStringLiteral("\\o'neil.bak"))] = {
        {{QStringLiteral("File Exists"), 1}, {QStringLiteral("File is a Directory"), 0}}};
    ASSERT_TRUE(locator.LoadDrives());
    const TLocatorNode *node = locator.Walk(longFolder + QStringLiteral("\\o'neil.bak"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Data.FullPath, longFolder + QStringLiteral("\\o'neil.bak"));
    QString title, error;
    EXPECT_TRUE(locator.CheckFile(node->Data.FullPath, title, error));
    // The path arrives uncut, and its apostrophe is doubled only inside the statement; the node's
    // FullPath keeps the single one.
    EXPECT_EQ(load->sent.last(), QStringLiteral("master..xp_fileexist N'") + longFolder +
                                     QStringLiteral("\\o''neil.bak'  --sp_password"));
}

TEST_F(FileLocatorTest, CheckFileRefusesFoldersAndMissingFiles)
{
    // The server reports a folder as not existing as a file, with the second column set. CheckFile
    // has to refuse it and fill in both title and error for the message.
    load->answers[FileExistStatement(QStringLiteral("C:\\Backups"))] = {
        {{QStringLiteral("File Exists"), 0}, {QStringLiteral("File is a Directory"), 1}}};
    QString title, error;
    EXPECT_FALSE(locator.CheckFile(QStringLiteral("C:\\Backups"), title, error));
    EXPECT_EQ(title, QStringLiteral("Invalid Backup File"));
    EXPECT_EQ(error, QStringLiteral("Cannot open the file C:\\Backups"));
    EXPECT_EQ(load->readsPastEnd, 0);
}

} // namespace
