// The structure script file: the proposed name, both encodings byte for
// byte, and a cancelled save keeping the earlier file.

#include "scriptfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tamzo::dialogs {
namespace {

QByteArray readAll(const QString &Name)
{
    QFile f(Name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

TEST(ScriptFileTest, ProposedName)
{
    const struct
    {
        QString Display, Expected;
    } cases[] = {
        {"SRV\\INST.Sales", "/f/SRV.INST.Sales.structure.sql"},
        {"Sales saved 2024 saved x", "/f/Sales.structure.sql"},
        {"a<b>c:d\"e|f/g*h?i'j", "/f/abcdefghij.structure.sql"},
        {"Größe", "/f/Größe.structure.sql"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProposedStructureScriptName(c.Display, "/f"), c.Expected) << c.Display.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(ScriptSaveFolder(dir.path(), "/docs"), dir.path());
    EXPECT_EQ(ScriptSaveFolder(dir.filePath("none"), "/docs"), "/docs");
    EXPECT_EQ(ScriptSaveFolder(QString(), "/docs"), "/docs");
}

TEST(ScriptFileTest, EncodingsByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = QStringLiteral("CREATE TABLE [Größe]\r\n");
    const struct
    {
        int SaveFormat;
        QByteArray Expected;
    } cases[] = {
        {1, QByteArray("\xFF\xFE", 2) +
                QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)},
        {0, text.toLocal8Bit()},
        {2, text.toLocal8Bit()},
    };
    for (const auto &c : cases) {
        const QString name = dir.filePath(QStringLiteral("s%1.sql").arg(c.SaveFormat));
        ScriptFile file;
        ASSERT_TRUE(file.Open(name, c.SaveFormat));
        EXPECT_TRUE(file.Write(text.left(8)));
        EXPECT_TRUE(file.Write(QString()));
        EXPECT_TRUE(file.Write(text.mid(8)));
        EXPECT_TRUE(file.Commit());
        EXPECT_EQ(readAll(name), c.Expected) << c.SaveFormat;
    }
    // The 8-bit form keeps the name's letters (no question marks).
    EXPECT_FALSE(readAll(dir.filePath("s0.sql")).contains('?'));
}

TEST(ScriptFileTest, CancelKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("s.structure.sql");
    {
        ScriptFile file;
        ASSERT_TRUE(file.Open(name, 0));
        EXPECT_TRUE(file.Write("half"));
        file.Cancel();
    }
    EXPECT_FALSE(QFile::exists(name));
    {
        ScriptFile file;
        ASSERT_TRUE(file.Open(name, 0));
        EXPECT_TRUE(file.Write("earlier"));
        EXPECT_TRUE(file.Commit());
    }
    {
        ScriptFile file; // gone without Commit: as a cancel
        ASSERT_TRUE(file.Open(name, 1));
        EXPECT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(readAll(name), "earlier");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"s.structure.sql"});

    ScriptFile missing;
    EXPECT_FALSE(missing.Open(dir.filePath("no/such/folder/x.sql"), 0));
    EXPECT_FALSE(missing.Write("x"));
}

} // namespace
} // namespace tamzo::dialogs
