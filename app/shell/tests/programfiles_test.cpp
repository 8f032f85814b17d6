// The files the built program writes in an unattended run, where writing
// them fails: on a full disk (a file size limit on the program, every write
// past it failing as on a disk that is full there) every file the project
// names stays byte for byte as it was, or is whole and says that the run
// failed, and the run ends with 1 saying why on stderr; a run log that
// cannot be written fails the run and leaves no empty file; a named file
// whose name is at the length limit is replaced like any other; a log name
// taken in any way, a link that leads nowhere included, is skipped.

#include "programtestsupport.h"
#include "testsupport/fulldisk.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

using namespace tamzo::programtest;

namespace {

const QStringList NamedFiles{QStringLiteral("update-live.sql"), QStringLiteral("update-dev.sql"),
                             QStringLiteral("comparison.html"), QStringLiteral("structure-dev.html")};
const QStringList RunArguments{QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")};

// Runs the program in Root with every file it writes limited to Limit
// bytes (none: -1).
Finished runOnAFullDisk(const QString &Root, const QStringList &Arguments, qint64 Limit)
{
    QProcess program;
    if (Limit >= 0)
        tamzo::testsupport::LimitChildFileSize(program, Limit);
    startProgram(program, Root, Arguments);
    return finishProgram(program);
}

// A script or page that a failed run wrote in a named file's place, whole.
bool isWholeFailedRunNote(const QByteArray &Bytes)
{
    QString text;
    if (Bytes.startsWith("\xFF\xFE"))
        text = QString::fromUtf16(reinterpret_cast<const char16_t *>(Bytes.constData() + 2), (Bytes.size() - 2) / 2);
    else
        text = QString::fromLocal8Bit(Bytes);
    if (text.startsWith(QStringLiteral("-- SQL Tamzo: this run failed")))
        return text.endsWith(QStringLiteral("\r\n-- This script holds no statements.\r\n"));
    return text.contains(QStringLiteral("<h1>The run failed</h1>")) && text.endsWith(QStringLiteral("</html>\r\n"));
}

// The lines of the program's output that start with "sqltamzo: " and hold
// Text.
QStringList saidLines(const QByteArray &Output, const QString &Text)
{
    QStringList lines;
    for (const QString &line : QString::fromLocal8Bit(Output).split(u'\n'))
        if (line.startsWith(QStringLiteral("sqltamzo: ")) && line.contains(Text))
            lines << line;
    return lines;
}

// No run log of zero bytes anywhere under Root.
void expectNoEmptyLog(const QString &Root)
{
    for (const QString &log : logFiles(Root))
        EXPECT_GT(QFileInfo(log).size(), 0) << log.toStdString();
}

} // namespace

// A run after a clean run, on a disk that is full: the files of the clean
// run are never emptied or cut, a failing run's note replaces one only
// whole, the log never says a file was written that was not, and the run
// ends with 1 and the system's reason on stderr.
TEST(ProgramFilesTest, OnAFullDiskEveryNamedFileStaysWholeAndTheRunSaysWhy)
{
    struct Case
    {
        const char *name;
        qint64 limit;      // bytes each file of the second run can reach
        bool failing;      // the live snapshot is gone for the second run
        bool largeNotes;   // scripts in UTF-16 and the snapshot deep in long folder names: a failed run's script
                           // note is then larger than the whole log of that run
        QStringList kept;  // named files that must stay byte for byte
    };
    const QStringList scripts = NamedFiles.mid(0, 2);
    const QStringList pages = NamedFiles.mid(2);
    const Case cases[] = {
        {"a clean run, nothing can be written", 0, false, false, NamedFiles},
        {"a clean run, the disk full below the smallest script", 200, false, false, NamedFiles},
        {"a failing run, nothing can be written", 0, true, false, NamedFiles},
        // A script's note fits (about 400 bytes), a page's (about 500) not.
        {"a failing run, room for a script's note but not for a page", 450, true, false, pages},
        // The log (about 1,700 bytes) fits, the scripts' notes (about 2,300) not.
        {"a failing run whose log fits but whose script notes do not", 1950, true, true, scripts},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        QString snapshot = QStringLiteral("wholesale-v1.xml");
        if (c.largeNotes) {
            const QString deep = QString(240, u'd') + u'/' + QString(240, u'e') + u'/' + QString(240, u'f');
            ASSERT_TRUE(QDir(root.filePath(QStringLiteral("samples"))).mkpath(deep));
            snapshot = deep + QStringLiteral("/wholesale-v1.xml");
            ASSERT_TRUE(QFile::rename(root.filePath(QStringLiteral("samples/wholesale-v1.xml")),
                                      root.filePath(QStringLiteral("samples/") + snapshot)));
            editProject(root.path(), {{"<Offline>wholesale-v1.xml", "<Offline>" + snapshot.toUtf8()},
                                      {"<SaveFormat>0</SaveFormat>", "<SaveFormat>1</SaveFormat>"}});
        }
        const QDir output(root.filePath(QStringLiteral("sample-output")));
        const Finished first = runOnAFullDisk(root.path(), RunArguments, -1);
        ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
        QList<QByteArray> before;
        for (const QString &name : NamedFiles) {
            before << fileBytes(output.filePath(name));
            ASSERT_FALSE(before.last().isEmpty()) << name.toStdString();
        }
        const QStringList firstLogs = logFiles(root.path());
        if (c.failing) {
            ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("samples/") + snapshot)));
        }

        const Finished done = runOnAFullDisk(root.path(), RunArguments, c.limit);
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
        // The system's reason, on stderr, naming a file of the run.
        EXPECT_FALSE(saidLines(done.output, QStringLiteral("File too large")).filter(root.path()).isEmpty())
            << done.output.toStdString();
        if (c.failing) {
            EXPECT_FALSE(saidLines(done.output, QStringLiteral("wholesale-v1.xml was not found")).isEmpty())
                << done.output.toStdString();
        }
        EXPECT_FALSE(done.output.contains("Unknown error")) << done.output.toStdString();

        QString log;
        for (const QString &file : logFiles(root.path()))
            if (!firstLogs.contains(file))
                log += QString::fromLocal8Bit(fileBytes(file));
        for (qsizetype i = 0; i < NamedFiles.size(); ++i) {
            const QString &name = NamedFiles.at(i);
            SCOPED_TRACE(name.toStdString());
            const QString path = output.filePath(name);
            const QByteArray now = fileBytes(path);
            if (c.kept.contains(name))
                EXPECT_TRUE(now == before.at(i)) << now.size() << " bytes, " << before.at(i).size() << " before";
            else
                EXPECT_TRUE(now == before.at(i) || (c.failing && isWholeFailedRunNote(now))) << now.toStdString();
            // The log says a file was written only where it was.
            if (now == before.at(i)) {
                EXPECT_FALSE(log.contains(QStringLiteral("Script written: ") + path)) << log.toStdString();
                EXPECT_FALSE(log.contains(QStringLiteral("Report written: ") + path)) << log.toStdString();
            }
        }
        if (c.largeNotes) {
            // The log is whole, and its causes name each script kept.
            EXPECT_TRUE(log.contains(QStringLiteral("\r\nEnded at: "))) << log.toStdString();
            for (const QString &name : scripts)
                EXPECT_TRUE(log.contains(QStringLiteral("Cause: Cannot Replace An Earlier Run's File: The file ") +
                                         output.filePath(name) +
                                         QStringLiteral(" still holds an earlier run's output, and this run failed: "
                                                        "File too large")))
                    << log.toStdString();
        }
        expectNoEmptyLog(root.path());
        // Nothing half-written is left beside the named files.
        EXPECT_TRUE(output.entryList({QStringLiteral(".tamzo-*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A run log that cannot be written is an error of the run, even of a run
// that compared and wrote everything else: the run ends with 1, stderr and
// the error file say why, and no empty log is left.
TEST(ProgramFilesTest, ALogThatCannotBeWrittenFailsTheRun)
{
    struct Case
    {
        const char *name;
        qint64 limit;           // every file (-1: none)
        QString logName;        // the /LOGNAME: switch ("" for the generated name)
        QString reason;         // the system's
        bool logLeft;           // a log file is left, cut where the write failed
        bool errorFileWritten;  // else stderr says it could not be
    };
    const Case cases[] = {
        {"the log folder full", 0, QString(), QStringLiteral("File too large"), false, false},
        {"the disk full during the run", 300, QString(), QStringLiteral("File too large"), true, false},
        {"a log on a full device", -1, QStringLiteral("/dev/full"), QStringLiteral("No space left on device"), false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        // The program ran before the disk filled: its settings are there.
        ASSERT_EQ(runProgram(root.path(), RunArguments).exitCode, 0);
        const QStringList firstLogs = logFiles(root.path());
        QStringList arguments = RunArguments;
        if (!c.logName.isEmpty())
            arguments << QStringLiteral("/LOGNAME:") + c.logName;
        const Finished done = runOnAFullDisk(root.path(), arguments, c.limit);
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();

        QStringList logs = logFiles(root.path());
        for (const QString &log : firstLogs)
            logs.removeAll(log);
        // The log's name, or, for a log removed, how it starts.
        const QString logPath = !c.logName.isEmpty() ? c.logName
                                : logs.isEmpty()     ? root.filePath(QStringLiteral("sample-output/CmdLog "))
                                                     : logs.first();
        const QStringList said = saidLines(done.output, QStringLiteral(" cannot be written: ") + c.reason)
                                     .filter(QStringLiteral("sqltamzo: Project Log File Error: The run log ") + logPath);
        EXPECT_EQ(said.size(), 1) << done.output.toStdString();
        if (c.logName.isEmpty()) {
            EXPECT_EQ(logs.size(), c.logLeft ? 1 : 0) << logs.join(u',').toStdString();
        }
        expectNoEmptyLog(root.path());
        const QString errors = errorFileText(root.path());
        if (c.errorFileWritten) {
            EXPECT_TRUE(errors.contains(QStringLiteral("  -  Project Log File Error\r\n"))) << errors.toStdString();
            EXPECT_TRUE(errors.contains(QStringLiteral("The run log ") + logPath +
                                        QStringLiteral(" cannot be written: ") + c.reason))
                << errors.toStdString();
        } else {
            EXPECT_EQ(saidLines(done.output, QStringLiteral("The error file ") + root.path() +
                                                 QStringLiteral("/home/Documents/SQL Tamzo/CommandLineErrors.txt cannot "
                                                                "be written: File too large"))
                          .size(),
                      1)
                << done.output.toStdString();
        }
    }
}

// A named script whose name is at or near the 255-byte limit of a name is
// replaced like any other, by a clean run and by a failing one, and no
// failure says "Unknown error".
TEST(ProgramFilesTest, ANamedScriptAtTheNameLengthLimitIsReplaced)
{
    struct Case
    {
        const char *name;
        int nameBytes;
        bool failing;
    };
    const Case cases[] = {
        {"249 bytes, a clean run", 249, false},
        {"255 bytes, a clean run", 255, false},
        {"255 bytes, a failing run", 255, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), !c.failing);
        const QString name = QString(c.nameBytes - 4, u's') + QStringLiteral(".sql");
        ASSERT_EQ(name.toUtf8().size(), c.nameBytes);
        editProject(root.path(), {{"../sample-output/update-live.sql", "../sample-output/" + name.toUtf8()}});
        // The run before's script.
        const QString path = root.filePath(QStringLiteral("sample-output/") + name);
        {
            QFile stale(path);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("DROP TABLE [dbo].[Yesterday]\r\nGO\r\n");
        }
        const Finished done = runProgram(root.path(), RunArguments);
        EXPECT_EQ(done.exitCode, c.failing ? 1 : 0) << done.output.toStdString();
        const QString text = QString::fromLocal8Bit(fileBytes(path));
        EXPECT_FALSE(text.contains(QStringLiteral("Yesterday"))) << text.toStdString();
        QString log;
        for (const QString &file : logFiles(root.path()))
            log += QString::fromLocal8Bit(fileBytes(file));
        if (c.failing) {
            EXPECT_TRUE(isWholeFailedRunNote(text.toLocal8Bit())) << text.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("Script written: ") + path +
                                     QStringLiteral(" (no statements: this run failed)")))
                << log.toStdString();
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("ALTER TABLE"))) << text.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("Script written: ") + path + QStringLiteral("\r\n")))
                << log.toStdString();
        }
        for (const QString &said : {QString::fromLocal8Bit(done.output), log, errorFileText(root.path())})
            EXPECT_FALSE(said.contains(QStringLiteral("Unknown error"))) << said.toStdString();
    }
}

// A generated log name that is taken, by anything at all, is left as it
// is, and the run takes the next free name: a link that leads nowhere is
// as taken as a file.
TEST(ProgramFilesTest, AGeneratedLogNameTakenInAnyWayIsSkipped)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &Path, const QString &Root)> take;
    };
    const Case cases[] = {
        {"by a file",
         [](const QString &Path, const QString &) {
             QFile file(Path);
             return file.open(QIODevice::WriteOnly) && file.write("another run's log\r\n") > 0;
         }},
        {"by a link that leads nowhere",
         [](const QString &Path, const QString &Root) {
             return QFile::link(Root + QStringLiteral("/gone/") + QFileInfo(Path).fileName(), Path);
         }},
        {"by a link to a folder", [](const QString &Path, const QString &Root) { return QFile::link(Root, Path); }},
        {"by a folder", [](const QString &Path, const QString &) { return QDir().mkdir(Path); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        const QDir logs(root.filePath(QStringLiteral("sample-output")));
        // Every name the run can make in the next five minutes.
        QStringList taken;
        const QDateTime now = QDateTime::currentDateTime();
        for (int second = -2; second < 300; ++second) {
            const QString name = now.addSecs(second).toString(QStringLiteral("'CmdLog 'yyMMdd-HHmmss'.txt'"));
            ASSERT_TRUE(c.take(logs.filePath(name), root.path())) << name.toStdString();
            taken << name;
        }
        const QDir::Filters everything = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        const QStringList takenBefore = logs.entryList({QStringLiteral("CmdLog *")}, everything);

        const Finished done = runProgram(root.path(), RunArguments);
        EXPECT_EQ(done.exitCode, 0) << done.output.toStdString() << errorFileText(root.path()).toStdString();
        QStringList written;
        for (const QString &name : logs.entryList({QStringLiteral("CmdLog *")}, everything))
            if (!taken.contains(name))
                written << name;
        ASSERT_EQ(written.size(), 1) << written.join(u',').toStdString() << done.output.toStdString();
        EXPECT_TRUE(written.first().endsWith(QStringLiteral(" (2).txt"))) << written.first().toStdString();
        const QString text = QString::fromLocal8Bit(fileBytes(logs.filePath(written.first())));
        EXPECT_TRUE(text.contains(QStringLiteral("\r\nCompare Complete\r\n"))) << text.toStdString();
        // The taken names are as they were: no file made through a link.
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("gone"))));
        for (const QString &name : taken) {
            struct stat info{};
            ASSERT_EQ(::lstat(QFile::encodeName(logs.filePath(name)).constData(), &info), 0) << name.toStdString();
        }
        QStringList after = logs.entryList({QStringLiteral("CmdLog *")}, everything);
        after.removeAll(written.first());
        EXPECT_EQ(after, takenBefore);
    }
}

// On a full disk no two lines of stderr contradict each other: the error
// file is named as where the details are (the last line) only when it holds
// them, a run log is named as written only when it is there, and a report
// that could not be written is named by its file.
TEST(ProgramFilesTest, OnAFullDiskNoTwoLinesContradictEachOther)
{
    struct Case
    {
        const char *name;
        qint64 limit;      // bytes each file can reach (-1: no limit)
        QStringList said;  // more lines of stderr, "@" standing for the output folder
    };
    const Case cases[] = {
        {"nothing can be written", 0, {}},
        {"room for the first lines only", 1024, {}},
        // The scripts, the log and the error file fit; the pages do not.
        {"no room for the reports",
         60000,
         {QStringLiteral("Error in SaveHTMLReport: The report file @/comparison.html cannot be written: File too large"),
          QStringLiteral("Error in Save Structure HTML Report (08): The report file @/structure-dev.html cannot be "
                         "written: File too large")}},
        {"room for everything", -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        ASSERT_EQ(runProgram(root.path(), RunArguments).exitCode, 0);
        const QString errorFile = root.filePath(QStringLiteral("home/Documents/SQL Tamzo/CommandLineErrors.txt"));
        QFile::remove(errorFile);
        // A /LOG: folder that is not there: the log goes to the project
        // list folder, and the run says so.
        const Finished done = runOnAFullDisk(
            root.path(), {RunArguments.first(), QStringLiteral("/LOG:") + root.filePath(QStringLiteral("gone"))},
            c.limit);
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
        const QStringList lines = saidLines(done.output, QString());
        ASSERT_FALSE(lines.isEmpty()) << done.output.toStdString();

        const bool errorFileFailed =
            !saidLines(done.output, QStringLiteral("The error file ") + errorFile + QStringLiteral(" cannot be written"))
                 .isEmpty();
        if (errorFileFailed) {
            EXPECT_TRUE(saidLines(done.output, QStringLiteral("sqltamzo: details: ")).isEmpty())
                << done.output.toStdString();
        } else {
            EXPECT_EQ(lines.last(), QStringLiteral("sqltamzo: details: ") + errorFile) << done.output.toStdString();
            EXPECT_TRUE(errorFileText(root.path()).contains(QStringLiteral("  -  Project Log File Error\r\n")));
        }
        // A log that a line names, other than as one that cannot be
        // written, is there, and names the error file only when the error
        // file holds the run's blocks.
        static const QRegularExpression named(QStringLiteral("(/[^;]*/CmdLog [0-9-]+(?: \\(\\d+\\))?\\.txt)"));
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = named.match(line);
            if (!match.hasMatch() || line.contains(QStringLiteral(" cannot be written")))
                continue;
            const QString log = match.captured(1);
            EXPECT_TRUE(QFileInfo(log).isFile()) << log.toStdString() << " is named but not there";
            const QString text = QString::fromLocal8Bit(fileBytes(log));
            EXPECT_EQ(text.contains(QStringLiteral("\r\nDetails: ") + errorFile), !errorFileFailed) << text.toStdString();
        }
        for (const QString &line : c.said) {
            const QString text = QString(line).replace(u'@', root.filePath(QStringLiteral("sample-output")));
            EXPECT_EQ(saidLines(done.output, text).size(), 1) << text.toStdString() << "\n" << done.output.toStdString();
        }
    }
}

// A named pipe where the project names a script, a report or a snapshot
// to save is left as it is: never replaced by a file (the rename a file
// written whole ends with) nor removed as an earlier run's report, and
// never opened, so the run does not wait for a reader. The run ends with 1
// naming the pipe and why, and leaves nothing half-written beside it.
TEST(ProgramFilesTest, ANamedPipeNamedAsAnOutputIsLeftAsItIs)
{
    struct Case
    {
        const char *name;
        QList<QPair<QByteArray, QByteArray>> edits; // the project's
        QString pipe;                               // in sample-output
        bool failing;                               // the live snapshot is gone
    };
    const QByteArray pdfReport = "<Reports>\n    <RItem>\n      <Name>summary</Name>\n      <OutputType>PDF</OutputType>\n"
                                 "      <Filename>../sample-output/summary.pdf</Filename>\n      <Side />\n    </RItem>";
    const Case cases[] = {
        {"the script", {}, QStringLiteral("update-live.sql"), false},
        {"a page report", {}, QStringLiteral("comparison.html"), false},
        {"a snapshot saved for a side",
         {{"<SchemaA />", "<SchemaA>../sample-output/dev-snapshot.xml</SchemaA>"}},
         QStringLiteral("dev-snapshot.xml"),
         false},
        {"a PDF report of an earlier run, in a failing run",
         {{"<Reports>", pdfReport}},
         QStringLiteral("summary.pdf"),
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), !c.failing);
        if (!c.edits.isEmpty())
            editProject(root.path(), c.edits);
        const QDir output(root.filePath(QStringLiteral("sample-output")));
        const QByteArray pipe = QFile::encodeName(output.filePath(c.pipe));
        ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);

        const Finished done = runProgram(root.path(), RunArguments);
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
        struct stat info{};
        ASSERT_EQ(::lstat(pipe.constData(), &info), 0) << "the pipe is gone";
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";
        if (!c.failing) {
            EXPECT_EQ(saidLines(done.output, QStringLiteral("Is a named pipe (FIFO), not a regular file"))
                          .filter(output.filePath(c.pipe))
                          .size(),
                      1)
                << done.output.toStdString();
        }
        EXPECT_TRUE(output.entryList({QStringLiteral(".tamzo-*")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// The program's first start with its settings folder on a full disk, or
// one that cannot be made: the run ends with 101 naming that cause first,
// every line on stderr begins "sqltamzo: ", and the error file goes to the
// default project list folder in the user's documents (never beside the
// program), where it is written when that disk has room. Nothing
// half-written is left in the settings folder.
TEST(ProgramFilesTest, AFirstStartWhoseSettingsCannotBeWrittenSaysSoFirst)
{
    struct Case
    {
        const char *name;
        qint64 limit;         // every file (-1: none)
        bool configIsAFile;   // the settings folder cannot be made
        const char *reason;   // the system's, or the store's
    };
    const Case cases[] = {
        {"a full disk", 0, false, "File too large"},
        {"a settings folder that cannot be made", -1, true, "cannot create the folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        const QString config = root.filePath(QStringLiteral("home/.config"));
        if (c.configIsAFile) {
            ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("home"))));
            QFile blocker(config);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        const Finished done = runOnAFullDisk(root.path(), RunArguments, c.limit);
        EXPECT_EQ(done.exitCode, 101) << done.output.toStdString();

        const QStringList lines = QString::fromLocal8Bit(done.output).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString &line : lines)
            EXPECT_TRUE(line.startsWith(QStringLiteral("sqltamzo: "))) << line.toStdString();
        const QString store = config + QStringLiteral("/sqltamzo/registry.ini");
        EXPECT_TRUE(lines.first().contains(QStringLiteral("Cannot write the registry file ") + store + ": " + c.reason))
            << done.output.toStdString();

        const QString errorFile = root.filePath(QStringLiteral("home/Documents/SQL Tamzo/CommandLineErrors.txt"));
        EXPECT_TRUE(lines.last().contains(errorFile)) << done.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("bin/CommandLineErrors.txt"))));
        if (c.limit < 0) {
            // Its first block names the settings, before the start-up's.
            const QString errors = errorFileText(root.path());
            const qsizetype settings = errors.indexOf(QStringLiteral("Cannot write the registry file ") + store);
            EXPECT_GE(settings, 0) << errors.toStdString();
            EXPECT_LT(settings, errors.indexOf(QStringLiteral("Installation Problem Found"))) << errors.toStdString();
        }
        if (!c.configIsAFile) {
            EXPECT_TRUE(QDir(config + QStringLiteral("/sqltamzo"))
                            .entryList({QStringLiteral(".tamzo-*")}, QDir::Files | QDir::Hidden)
                            .isEmpty());
        }
    }
}
