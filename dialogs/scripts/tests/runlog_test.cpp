// The log's colour rule and the error list's file.

#include "runlog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tamzo::dialogs {
namespace {

// The completion marker may stand anywhere in the line: leading spaces, a "Problem: " before it or
// a server name after it still give blue.
TEST(RunLog, LineColours)
{
    const struct
    {
        QString line;
        LogColour colour;
    } rows[] = {
        {"Creating dbo.T Table", LogColour::Plain},
        {"Problem: Invalid object name 'x'.", LogColour::Red},
        {"Failed To Add dbo.T Table", LogColour::Red},
        {"Failed to add clerk", LogColour::Plain}, // letter case counts
        {"problem: x", LogColour::Plain},
        {"   *** Script Completed For SalesB ***", LogColour::Blue},
        {"*** script completed", LogColour::Plain},
        {"Problem: *** Script Completed", LogColour::Blue}, // blue wins
        {"", LogColour::Plain},
    };
    for (const auto &row : rows)
        EXPECT_EQ(LogLineColour(row.line), row.colour) << row.line.toStdString();
}

// A separator is added only where the folder does not already end in one, and a trailing backslash
// counts. The empty folder gives the bare name, not "/Tamzo.txt" in the root.
TEST(RunLog, ErrorListFileNames)
{
    EXPECT_EQ(ErrorListFileName(""), "Tamzo.txt");
    EXPECT_EQ(ErrorListFileName("/home/a"), "/home/a/Tamzo.txt");
    EXPECT_EQ(ErrorListFileName("/home/a/"), "/home/a/Tamzo.txt");
    EXPECT_EQ(ErrorListFileName("C:\\Projects\\"), "C:\\Projects\\Tamzo.txt");
}

TEST(RunLog, SavesTheErrorListWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Tamzo.txt");
    {
        // The inner scope closes this handle before SaveErrorList replaces the file. Appending to
        // the old text would break the exact comparison below.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and much longer list that must not survive in part\r\n");
    }
    const QStringList errors{"//**** Failed To Add dbo.Grüße Table ****//", "Invalid object name 'x'.", ""};
    EXPECT_TRUE(SaveErrorList(dir.path(), errors));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The bytes are UTF-8 without a byte order mark, and the empty third entry still gets its CR
    // LF. The literal is split after \x9f because the "e" would otherwise be read as another hex
    // digit.
    EXPECT_EQ(saved.readAll(), QByteArray("//**** Failed To Add dbo.Gr\xc3\xbc\xc3\x9f"
                                          "e Table ****//\r\nInvalid object name 'x'.\r\n\r\n"));

    // A folder that does not exist: false, nothing written.
    EXPECT_FALSE(SaveErrorList(dir.filePath("missing"), errors));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/Tamzo.txt")));

    // No folder: the bare name in the current folder.
    const QString was = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back before the assertion that
    // could leave the test early. The earlier file is removed first, or it could pass for the new
    // one.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QFile::remove(file);
    EXPECT_TRUE(SaveErrorList(QString(), {"one"}));
    QDir::setCurrent(was);
    QFile bare(file);
    ASSERT_TRUE(bare.open(QIODevice::ReadOnly));
    EXPECT_EQ(bare.readAll(), QByteArray("one\r\n"));
}

} // namespace
} // namespace tamzo::dialogs
