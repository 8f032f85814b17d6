// Environment queries: floating-point state, version information, module
// list, log file and home folder.

#include "environment.h"
#include "tamzoconstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cfenv>

#include <gtest/gtest.h>

using namespace tamzo;

TEST(Environment, FloatingPointStateIsRestoredAndNoTrapIsEnabled)
{
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    SaveFPU();
#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
    EXPECT_EQ(OldFPU & 0x3F, 0x3F); // every x87 exception masked
    EXPECT_EQ(fegetexcept(), 0);
#endif
    std::fesetround(FE_DOWNWARD);
    RestoreFPU();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / zero)); // no trap
}

TEST(Environment, VersionInformationOfTheBuild)
{
    const auto block = GetFileInfo(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(block);
    EXPECT_EQ(FileInformation(block.get(), QStringLiteral("ProductVersion")), QStringLiteral(TAMZO_VERSION));
    EXPECT_EQ(FileInformation(block.get(), QStringLiteral("FileVersion")), QStringLiteral(TAMZO_VERSION));
    EXPECT_EQ(FileInformation(block.get(), QStringLiteral("ProductName")), QStringLiteral("SQL Tamzo"));
    EXPECT_EQ(FileInformation(block.get(), QStringLiteral("Comments")), QString());
    EXPECT_EQ(FileInformation(nullptr, QStringLiteral("ProductVersion")), QString());
    EXPECT_FALSE(GetFileInfo(QStringLiteral("/nonexistent/file.so")));
    EXPECT_TRUE(IsVista());
}

// What GetFileInfo reads from files on disk: the stamp the build writes
// into a plug-in, and nothing from files without one, however they look.
TEST(Environment, VersionInformationOfFilesOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plugin = QStringLiteral(TAMZO_BUILT_PLUGIN);
    QFile built(plugin);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << qPrintable(plugin);
    const QByteArray image = built.readAll();
    const auto write = [&](const QString &Name, const QByteArray &Bytes) {
        QFile file(dir.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return file.fileName();
    };
    // A copy elsewhere under another name keeps its version: it is read
    // from the file, not from where or what it is.
    const QString copy = write(QStringLiteral("renamed.bin"), image);
    const QString text =
        write(QStringLiteral("notes.txt"), "ProductName=SQL Tamzo\nProductVersion=9.9\n.tamzo.version FileVersion=9.9");
    // An ELF header alone, and the plug-in cut off before its section
    // headers.
    const QString header = write(QStringLiteral("header.so"), image.left(64));
    const QString cut = write(QStringLiteral("cut.so"), image.left(image.size() / 2));
    const QString empty = write(QStringLiteral("empty.so"), QByteArray());

    struct Row
    {
        QString file;
        QString version; // "" : no information at all
    };
    const Row rows[] = {
        {plugin, QStringLiteral(TAMZO_VERSION)},
        {copy, QStringLiteral(TAMZO_VERSION)},
        {text, {}},
        {header, {}},
        {cut, {}},
        {empty, {}},
        {dir.path(), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        const auto block = GetFileInfo(row.file);
        EXPECT_EQ(bool(block), !row.version.isEmpty());
        EXPECT_EQ(FileInformation(block.get(), QStringLiteral("FileVersion")), row.version);
        EXPECT_EQ(FileInformation(block.get(), QStringLiteral("ProductVersion")), row.version);
        EXPECT_EQ(FileInformation(block.get(), QStringLiteral("ProductName")),
                  row.version.isEmpty() ? QString() : QStringLiteral("SQL Tamzo"));
    }
    // A program of the system, not made by this build.
    if (QFileInfo(QStringLiteral("/bin/sh")).isFile()) {
        EXPECT_FALSE(GetFileInfo(QStringLiteral("/bin/sh")));
    }
}

TEST(Environment, ModuleSnapshotAndLibraryList)
{
    const QString full = ModuleSnapshot(false);
    const QString names = ModuleSnapshot(true);
    ASSERT_TRUE(full.endsWith(QStringLiteral("\r\n")));
    const QStringList fullLines = full.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList nameLines = names.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(fullLines.size(), nameLines.size());
    ASSERT_GE(fullLines.size(), 2);

    static const QRegularExpression line(QStringLiteral("^(.+)==([0-9A-F]{6,})$"));
    for (int i = 0; i < fullLines.size(); ++i) {
        const auto f = line.match(fullLines[i]);
        const auto n = line.match(nameLines[i]);
        ASSERT_TRUE(f.hasMatch()) << fullLines[i].toStdString();
        ASSERT_TRUE(n.hasMatch()) << nameLines[i].toStdString();
        EXPECT_FALSE(n.captured(1).contains(QLatin1Char('/')));
        EXPECT_TRUE(f.captured(1).endsWith(n.captured(1)));
        EXPECT_EQ(f.captured(2), n.captured(2));
    }
    EXPECT_TRUE(nameLines[0].startsWith(QStringLiteral("core_tests==")));
    EXPECT_TRUE(full.contains(QStringLiteral("/libTamzoLib.so")));

    const QString list = BPLList();
    EXPECT_EQ(list, list.toLower());
    EXPECT_TRUE(list.contains(QStringLiteral("libtamzolib.so==")));
    EXPECT_FALSE(list.contains(QStringLiteral("core_tests")));
    EXPECT_FALSE(list.contains(QLatin1Char('\r')));
}

TEST(Environment, WriteLogAppendsAsciiLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteLog(dir.path(), QStringLiteral("first"));
    WriteLog(dir.path() + QLatin1Char('/'), QStringLiteral("caf") + QChar(0xE9));
    QFile log(dir.filePath(QStringLiteral("sqltamzo_log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("first\r\ncaf?\r\n"));

    const QString missing = dir.filePath(QStringLiteral("missing"));
    WriteLog(missing, QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(Environment, HomePathFromLogSettingOrDocuments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.endsWith(QLatin1Char('/')))
        documents += QLatin1Char('/');
    EXPECT_EQ(GetHomePath(), documents);

    QFile setting(QStringLiteral("LogSetting.txt"));
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
    setting.write("  /var/log/tam\r\nzo \r\n");
    setting.close();
    EXPECT_EQ(GetHomePath(), QStringLiteral("/var/log/tamzo/"));

    QDir::setCurrent(previous);
}
