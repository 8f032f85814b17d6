// Environment queries: floating-point state, version information, module
// list, log file and home folder.

#include "environment.h"
#include "tamzoconstants.h"
#include "testsupport/handmadeelf.h"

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

// The library folders a built file names for the dynamic linker: relative
// to the file itself, so that the build's folders can be moved as a whole;
// files without such a path, or no ELF file at all, name none.
TEST(Environment, LibrarySearchPathOfBuiltFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = QStringLiteral(__FILE__); // this test's source, which names "$ORIGIN/../lib"
    struct Row
    {
        QString file;
        QStringList path;
    };
    const Row rows[] = {
        // A test program in bin/ and a plug-in in plugins/, both loading
        // the project's libraries from lib/.
        {QStringLiteral("/proc/self/exe"), {QStringLiteral("$ORIGIN/../lib")}},
        {QStringLiteral(TAMZO_BUILT_PLUGIN), {QStringLiteral("$ORIGIN/../lib")}},
        {text, {}},
        {dir.path(), {}},
        {QStringLiteral("/nonexistent/file.so"), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        EXPECT_EQ(LibrarySearchPath(row.file), row.path);
    }
}

// The path the dynamic linker follows: RUNPATH wherever it stands among
// the entries, the older RPATH only when there is no RUNPATH; every entry
// of the text, absolute ones included, in their order.
TEST(Environment, LibrarySearchPathOfHandMadeFiles)
{
    using testsupport::ElfDynamicEntry;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row
    {
        const char *what;
        std::vector<ElfDynamicEntry> entries;
        QStringList path;
    };
    const Row rows[] = {
        {"RUNPATH alone", {{DT_RUNPATH, "$ORIGIN/../lib"}}, {QStringLiteral("$ORIGIN/../lib")}},
        {"RPATH alone", {{DT_RPATH, "$ORIGIN/lib"}}, {QStringLiteral("$ORIGIN/lib")}},
        {"RPATH before RUNPATH", {{DT_RPATH, "/old/lib"}, {DT_RUNPATH, "$ORIGIN/../lib"}},
         {QStringLiteral("$ORIGIN/../lib")}},
        {"RUNPATH before RPATH", {{DT_RUNPATH, "$ORIGIN/../lib"}, {DT_RPATH, "/old/lib"}},
         {QStringLiteral("$ORIGIN/../lib")}},
        {"several entries, an absolute one among them",
         {{DT_RUNPATH, "/opt/other/lib:$ORIGIN/../lib::${ORIGIN}/lib64"}},
         {QStringLiteral("/opt/other/lib"), QStringLiteral("$ORIGIN/../lib"), QStringLiteral("${ORIGIN}/lib64")}},
        {"neither", {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QString file = dir.filePath(QStringLiteral("program"));
        ASSERT_TRUE(testsupport::WriteHandMadeElf(file, row.entries));
        EXPECT_EQ(LibrarySearchPath(file), row.path);
    }
}

namespace {

// Little-endian fields of an ELF image, read and written in place.
quint64 field(const QByteArray &Image, qsizetype At, int Bytes)
{
    quint64 value = 0;
    for (int k = Bytes; k-- > 0;)
        value = value << 8 | quint8(Image.at(At + k));
    return value;
}

void setField(QByteArray &Image, qsizetype At, int Bytes, quint64 Value)
{
    for (int k = 0; k < Bytes; ++k, Value >>= 8)
        Image[At + k] = char(Value & 0xFF);
}

} // namespace

// Hostile and damaged ELF files: a built plug-in with one field of its
// file header or section headers changed. Each is read without a crash or
// a read past the file, and none answers the version (the section's name
// cut off at the end of a shortened name table is not the section's).
TEST(Environment, VersionInformationOfDamagedElfFiles)
{
    QFile built(QStringLiteral(TAMZO_BUILT_PLUGIN));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray image = built.readAll();
    ASSERT_EQ(image.left(5), QByteArray("\x7F" "ELF\x02")) << "a 64-bit ELF file";
    // The file header's fields, and the section headers (64 bytes each).
    const quint64 sectionsAt = field(image, 0x28, 8);
    const int sectionCount = int(field(image, 0x3C, 2));
    const int namesIndex = int(field(image, 0x3E, 2));
    const auto header = [&](int Index) { return qsizetype(sectionsAt + quint64(Index) * 64); };
    const qsizetype names = header(namesIndex);
    const QByteArray nameTable =
        image.mid(qsizetype(field(image, names + 24, 8)), qsizetype(field(image, names + 32, 8)));
    int stamp = -1;
    for (int k = 0; k < sectionCount; ++k) {
        if (nameTable.mid(qsizetype(field(image, header(k), 4))).startsWith(QByteArray(".tamzo.version\0", 15)))
            stamp = k;
    }
    ASSERT_GE(stamp, 0);
    const quint64 stampName = field(image, header(stamp), 4);
    const quint64 huge = ~quint64(0) - 8;

    struct Row
    {
        const char *what;
        qsizetype at; // the field changed
        int bytes;
        quint64 value;
    };
    const Row rows[] = {
        {"section headers past the end", 0x28, 8, huge},
        {"section headers at the last byte", 0x28, 8, quint64(image.size() - 1)},
        {"no section count, and a huge one in section 0", 0x3C, 2, 0},
        {"another size of a section header", 0x3A, 2, 40},
        {"a name table index past the sections", 0x3E, 2, quint64(sectionCount)},
        {"the extended name table index, section 0 pointing nowhere", 0x3E, 2, 0xFFFF},
        {"the name table past the end", names + 24, 8, huge},
        {"the name table larger than the file", names + 32, 8, quint64(image.size()) + 1},
        {"the name table cut inside the section's name", names + 32, 8, stampName + 6},
        {"the name table not a string table", names + 4, 4, 1},
        {"the section's name past the name table", header(stamp), 4, 0xFFFFFFFF},
        {"the section past the end", header(stamp) + 24, 8, huge},
        {"the section larger than any stamp", header(stamp) + 32, 8, 1 << 20},
        {"the section of no size", header(stamp) + 32, 8, 0},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QByteArray damaged = image;
        setField(damaged, row.at, row.bytes, row.value);
        if (row.at == 0x3C) // section 0's size stands for the count
            setField(damaged, header(0) + 32, 8, huge);
        if (row.value == 0xFFFF && row.at == 0x3E) // section 0's link stands for the index
            setField(damaged, header(0) + 40, 4, 0xFFFFFFF0);
        QFile file(dir.filePath(QStringLiteral("damaged.so")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        const auto block = GetFileInfo(file.fileName());
        EXPECT_EQ(FileInformation(block.get(), QStringLiteral("FileVersion")), QString());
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
    EXPECT_TRUE(WriteLog(dir.path(), QStringLiteral("first")));
    EXPECT_TRUE(WriteLog(dir.path() + QLatin1Char('/'), QStringLiteral("caf") + QChar(0xE9)));
    QFile log(dir.filePath(QStringLiteral("sqltamzo_log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("first\r\ncaf?\r\n"));

    const QString missing = dir.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(WriteLog(missing, QStringLiteral("x")));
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
