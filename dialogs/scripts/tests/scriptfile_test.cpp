// The structure script file: the proposed name, both encodings byte for
// byte, a cancelled save keeping the earlier file, a join written through
// it, and the run's files on a full disk.

#include "runlog.h"
#include "scriptfile.h"

#include "tamzoconstants.h"
#include "testsupport/fulldisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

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

// The joined script goes to the file only when the join is done: a
// cancelled or failed join, or a script source that raises, keeps the
// earlier file; a file that cannot be made is a write failure of its own.
TEST(ScriptFileTest, WriteJoinedScriptPutsOnlyADoneJoinInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("j.structure.sql");
    enum Source { Scripts, Fails, Raises };
    const struct
    {
        const char *Name;
        Source Answer;
        bool Cancel;
        JoinEnd End;
        QByteArray File;
    } cases[] = {
        {"done", Scripts, false, JoinEnd::Done, "A\r\n\r\n\r\nB\r\n"},
        {"cancelled", Scripts, true, JoinEnd::Cancelled, "earlier"},
        {"a scripter's false", Fails, false, JoinEnd::Failed, "earlier"},
        {"raised", Raises, false, JoinEnd::Done, "earlier"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        {
            QFile earlier(name);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        JoinOptions options;
        if (c.Cancel)
            options.Cancel = [](const QString &, int, int) { return true; };
        ScriptJoiner joiner(options);
        JoinSource source;
        source.Count = 2;
        source.Kind = [](int) { return int(otView); };
        source.Script = [&c](int Index, ObjectScript &Result) {
            if (c.Answer == Raises && Index == 1)
                throw std::runtime_error("broken");
            Result.Script = Index == 0 ? QStringLiteral("A") : QStringLiteral("B");
            return c.Answer == Fails && Index == 1 ? ScriptAnswer::Failed : ScriptAnswer::Written;
        };
        QString error = QStringLiteral("stale");
        if (c.Answer == Raises) {
            EXPECT_THROW(WriteJoinedScript(name, 0, joiner, source, error), std::runtime_error);
        } else {
            EXPECT_EQ(WriteJoinedScript(name, 0, joiner, source, error).End, c.End);
            EXPECT_TRUE(error.isEmpty());
        }
        EXPECT_EQ(readAll(name), c.File);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"j.structure.sql"}) << "no temporary file left";

    ScriptJoiner joiner{JoinOptions()};
    JoinSource none;
    QString error;
    const JoinResult result = WriteJoinedScript(dir.filePath("no/such/folder/x.sql"), 1, joiner, none, error);
    EXPECT_EQ(result.End, JoinEnd::WriteFailed);
    EXPECT_EQ(result.FailedPass, 0);
    EXPECT_FALSE(error.isEmpty());
}


// ---- A full disk ---------------------------------------------------------------

// A writer of the script windows and of the unattended run, driven as its
// callers drive it: Write puts its output (large or small) into Folder and
// answers the failure its caller is given, empty when it reports success.
struct RunFileWriter
{
    const char *Name;
    QString FileName;
    std::function<QString(const QString &Folder, const QString &FileName, bool Large)> Write;
};

// Each writer on a disk that fills at its first byte, in the middle of a
// large output, and at commit of a small one (the last piece, which
// QSaveFile's commit let go unchecked, emptying the earlier file).
TEST(ScriptFileTest, AFullDiskKeepsTheEarlierFileAndTheCallerHearsWhy)
{
    using namespace tamzo::testsupport;
    const RunFileWriter writers[] = {
        {"the saved or unattended script", QStringLiteral("update-live.sql"),
         [](const QString &Folder, const QString &FileName, bool Large) {
             ScriptJoiner joiner{JoinOptions()};
             JoinSource source;
             source.Count = Large ? 300 : 20;
             source.Kind = [](int) { return int(otView); };
             source.Script = [](int Index, ObjectScript &Result) {
                 Result.Script = QStringLiteral("CREATE VIEW dbo.V%1 AS SELECT 1 AS A -- ").arg(Index) +
                                 QString(960, u'x');
                 return ScriptAnswer::Written;
             };
             QString error;
             const JoinResult result = WriteJoinedScript(QDir(Folder).filePath(FileName), 0, joiner, source, error);
             return result.End == JoinEnd::Done ? QString() : error.isEmpty() ? QStringLiteral("?") : error;
         }},
        {"the error list", QStringLiteral("Tamzo.txt"),
         [](const QString &Folder, const QString &, bool Large) {
             QStringList errors;
             for (int i = 0; i < (Large ? 5000 : 300); ++i)
                 errors << QStringLiteral("//**** Failed To Add dbo.T%1 Table ****// Invalid object name").arg(i);
             QString error;
             return SaveErrorList(Folder, errors, &error) ? QString() : error.isEmpty() ? QStringLiteral("?") : error;
         }},
    };

    for (const RunFileWriter &writer : writers) {
        for (const FullDiskPoint &point : FullDiskPoints) {
            SCOPED_TRACE(std::string(writer.Name) + ", " + point.Name);
            const bool large = point.At != FullDiskAt::Commit;
            // The output's size, from a run on a disk with room.
            QTemporaryDir roomy;
            ASSERT_TRUE(roomy.isValid());
            ASSERT_EQ(writer.Write(roomy.path(), writer.FileName, large), QString());
            const qint64 size = QFileInfo(roomy.filePath(writer.FileName)).size();
            ASSERT_TRUE(FullDiskSizeFits(point.At, large, size)) << size;

            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString name = dir.filePath(writer.FileName);
            const QByteArray earlier = QByteArray("-- the earlier run's good file\r\n").repeated(900);
            ASSERT_TRUE(WriteEarlierFile(name, earlier));
            QString reported;
            {
                const FileSizeLimit full(FullDiskLimit(point.At, size));
                reported = writer.Write(dir.path(), writer.FileName, large);
            }
            EXPECT_EQ(reported, QStringLiteral("File too large"));
            EXPECT_EQ(readAll(name), earlier);
            EXPECT_EQ(FolderEntries(dir.path()), QStringList{writer.FileName}) << "no temporary file is left";
        }
    }
}

} // namespace
} // namespace tamzo::dialogs
