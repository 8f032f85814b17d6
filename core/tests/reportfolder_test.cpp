// The private folder of the report data files: where it lies, what is
// refused there, how files are made and removed.

#include "reportfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tamzo;

namespace {

// Permission bits of the entry itself: lstat doesn't follow a link. A failed call gives
// mode_t(-1), which no value masked with 0777 can equal, so a missing path fails the comparison.
mode_t reportModeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : mode_t(-1);
}

// Each test runs on its own fixture object, so it starts with an empty temporary folder that is
// removed when the test ends.
class ReportFolderTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString base() const { return m_dir.path(); }
    QString userFolder() const { return base() + QStringLiteral("/sqltamzo-%1").arg(::geteuid()); }

    QTemporaryDir m_dir;
};

// There are two levels, user and process: with user id 1000 and process id 4242 the folder is
// base/sqltamzo-1000/4242/, and the returned path ends in a slash.
TEST_F(ReportFolderTest, OneFolderOfThisUserAndProcessWithOrWithoutDelimiter)
{
    const QString expected = userFolder() + QStringLiteral("/%1/").arg(::getpid());
    EXPECT_EQ(privateReportFolderPath(base()), expected);
    EXPECT_EQ(privateReportFolderPath(base() + u'/'), expected);
    EXPECT_EQ(privateReportFolder(base()), expected);
    // The second call finds both folders already made and has to accept them as its own.
    EXPECT_EQ(privateReportFolder(base() + u'/'), expected);
    EXPECT_EQ(reportModeOf(userFolder()), mode_t(0700));
    // The trailing slash is cut off because lstat on a path ending in a slash would look through a
    // link.
    EXPECT_EQ(reportModeOf(expected.chopped(1)), mode_t(0700));
}

TEST_F(ReportFolderTest, MissingLocation)
{
    // An empty location, a missing one, and the same one with a delimiter are treated alike.
    for (const QString &location : {QString(), base() + QStringLiteral("/gone"), base() + QStringLiteral("/gone/")}) {
        SCOPED_TRACE(location.toStdString());
        EXPECT_FALSE(reportLocationExists(location));
        EXPECT_THROW(privateReportFolder(location), ReportFolderError);
    }
    EXPECT_TRUE(reportLocationExists(base()));
    EXPECT_FALSE(QFileInfo::exists(userFolder()));
}

// Whatever another user could plant where the private folder goes is
// refused, at either level, and nothing is written through it.
TEST_F(ReportFolderTest, PlantedFoldersAreRefused)
{
    struct Case
    {
        const char *name;
        bool processLevel; // planted in place of the process folder
        int kind;          // 0 link to a folder, 1 plain file, 2 folder mode 0755, 3 folder mode 0770
    };
    const Case cases[] = {
        {"link", false, 0},          {"file", false, 1},         {"open folder", false, 2},
        {"group folder", false, 3},  {"process link", true, 0},  {"process file", true, 1},
        {"process open", true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own location, so nothing planted for one case is met by the next.
        QTemporaryDir dir;
        const QString location = dir.path();
        const QString user = location + QStringLiteral("/sqltamzo-%1").arg(::geteuid());
        QString target = user;
        if (c.processLevel) {
            // The user level is made correctly here, so that the process level is the only thing
            // left to refuse.
            ASSERT_EQ(::mkdir(QFile::encodeName(user).constData(), 0700), 0);
            // privateReportFolderPath only works out the name; the folder must not exist yet,
            // since the case plants something in its place. The slash is cut so that the name
            // means the entry itself.
            target = privateReportFolderPath(location).chopped(1);
        }
        const QString elsewhere = location + QStringLiteral("/elsewhere");
        // Kept at mode 0700 by the next line, so the link cases are refused for being links and
        // not for where they lead.
        ASSERT_TRUE(QDir().mkdir(elsewhere));
        ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
        switch (c.kind) {
        case 0: ASSERT_TRUE(QFile::link(elsewhere, target)); break;
        case 1: {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            break;
        }
        default:
            // The umask can take bits away from mkdir's mode, so the exact 0755 or 0770 is set by
            // a separate chmod.
            ASSERT_EQ(::mkdir(QFile::encodeName(target).constData(), 0700), 0);
            ::chmod(QFile::encodeName(target).constData(), c.kind == 2 ? 0755 : 0770);
        }
        EXPECT_THROW(privateReportFolder(location), ReportFolderError);
        // Where making the folder throws, looking up a file answers with an empty string.
        EXPECT_EQ(reportFilePath(location, QStringLiteral("TamzoObjects.txt")), QString());
        removeReportFiles(location, {QStringLiteral("TamzoObjects.txt")}); // silent
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
    }
}

TEST_F(ReportFolderTest, FilesAreMadeAnewAndPrivately)
{
    const QString folder = privateReportFolder(base());
    // An old file of ours, and a link left where a file goes: both replaced,
    // nothing written through the link.
    const QString outside = base() + QStringLiteral("/outside.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("TamzoColumns.txt")));
    {
        // The old text is longer than the three bytes written later, so any of it left behind
        // would show when the file is read back.
        QFile f(folder + QStringLiteral("TamzoObjects.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    for (const QString &name : {QStringLiteral("TamzoObjects.txt"), QStringLiteral("TamzoColumns.txt")}) {
        SCOPED_TRACE(name.toStdString());
        // The file comes back already open for writing.
        auto file = createReportFile(folder, name);
        ASSERT_TRUE(file->isOpen());
        EXPECT_EQ(file->write("new"), 3);
        // Closing flushes the buffer; the file is read back below through a second QFile.
        file->close();
        EXPECT_EQ(reportModeOf(folder + name), mode_t(0600));
        QFile back(folder + name);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), QByteArray("new"));
        // The lookup takes the location, with or without a delimiter, while createReportFile takes
        // the finished process folder.
        EXPECT_EQ(reportFilePath(base(), name), folder + name);
        EXPECT_EQ(reportFilePath(base() + u'/', name), folder + name);
    }
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
}

TEST_F(ReportFolderTest, RemovingLeavesNothingAndIsSilentWhenNothingIsThere)
{
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    removeReportFiles(base(), names); // nothing there yet
    // Here the location itself is missing, which must be just as quiet.
    removeReportFiles(base() + QStringLiteral("/gone"), names);
    const QString folder = privateReportFolder(base());
    for (const QString &name : names)
        createReportFile(folder, name)->close();
    removeReportFiles(base(), names);
    // The process folder goes once its last file is gone, while the user folder above it stays.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo(userFolder()).isDir());

    // A file of another report kept in the folder keeps the folder.
    const QString kept = privateReportFolder(base()) + QStringLiteral("other.txt");
    // The removal above took the folder away. The call that builds kept has made it again at the
    // same path, so folder is still valid here.
    createReportFile(folder, QStringLiteral("other.txt"))->close();
    createReportFile(folder, QStringLiteral("a.txt"))->close();
    // This time b.txt was never made; a listed name that is missing must not stop a.txt from being
    // removed.
    removeReportFiles(base() + u'/', names);
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("a.txt")));
}

} // namespace
