// The program itself, started as a user starts it on a machine without a
// display: the bundled sample runs to its script, its two HTML reports and
// its run log and ends with 0; a sample with a snapshot missing, and a
// project that is not there, end with 1 and a block in the error file.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDir SamplesDir(QStringLiteral(TAMZO_SAMPLES_DIR));

// A copy of the sample beside its output folder, as the repository holds it.
void copySample(const QString &root, bool withLiveSnapshot)
{
    QDir().mkpath(root + QStringLiteral("/samples"));
    QDir().mkpath(root + QStringLiteral("/sample-output"));
    QStringList files{QStringLiteral("sample.stp"), QStringLiteral("wholesale-v2.xml")};
    if (withLiveSnapshot)
        files << QStringLiteral("wholesale-v1.xml");
    for (const QString &name : files)
        ASSERT_TRUE(QFile::copy(SamplesDir.filePath(name), root + QStringLiteral("/samples/") + name));
}

struct Finished
{
    int exitCode = -1;
    QByteArray output;
};

// Runs the program in `root` with its own home and no display.
Finished runProgram(const QString &root, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/.config"));
    env.remove(QStringLiteral("TAMZO_REGISTRY_FILE"));
    env.remove(QStringLiteral("TAMZO_PASSWORD_KEY_FILE"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(root);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // A copy of another name, with the build's plug-ins: the updater's
    // tests look for running processes called sqltamzo.
    env.insert(QStringLiteral("TAMZO_PLUGIN_DIR"), QStringLiteral(TAMZO_PLUGINS));
    program.setProcessEnvironment(env);
    const QString copy = root + QStringLiteral("/tamzo-under-test");
    if (!QFileInfo::exists(copy))
        QFile::copy(QStringLiteral(TAMZO_PROGRAM), copy);
    program.start(copy, arguments);
    Finished done;
    if (!program.waitForStarted() || !program.waitForFinished(300000)) {
        program.kill();
        program.waitForFinished();
        return done;
    }
    done.output = program.readAll();
    done.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    return done;
}

// The error file's text wherever the project list folder lies in the home.
QString errorFileText(const QString &root)
{
    QDirIterator it(root + QStringLiteral("/home"), {QStringLiteral("CommandLineErrors.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    if (!it.hasNext())
        return QString();
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

} // namespace

TEST(ProgramTest, TheSampleRunsWithoutADisplay)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    copySample(root.path(), true);
    const Finished done =
        runProgram(root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
    EXPECT_EQ(done.exitCode, 0) << done.output.toStdString() << errorFileText(root.path()).toStdString();
    const QDir output(root.filePath(QStringLiteral("sample-output")));
    EXPECT_GT(QFileInfo(output.filePath(QStringLiteral("update-live.sql"))).size(), 0);
    const QStringList logs = output.entryList({QStringLiteral("CmdLog *.txt")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile log(output.filePath(logs.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.startsWith("SQL Tamzo Command Line Mode\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("structure differences found\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\nCompare Complete\r\n")) << text.toStdString();
    // The project's two HTML reports.
    EXPECT_TRUE(text.contains("Report Defined, 2 Report Items Specified\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Report detailed comparison report complete\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Report structure details complete\r\n")) << text.toStdString();
    for (const char *report : {"comparison.html", "structure-dev.html"}) {
        QFile html(output.filePath(QLatin1String(report)));
        ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << report;
        EXPECT_TRUE(html.readAll().contains("WholesaleDev")) << report;
    }
}

TEST(ProgramTest, AMissingSnapshotOrProjectEndsWithOne)
{
    struct Case
    {
        const char *name;
        bool liveSnapshot;
        QString project;
        QString title;
    };
    const Case cases[] = {
        {"snapshot missing", false, QStringLiteral("samples/sample.stp"), QStringLiteral("  -  Project Error\r\n")},
        {"project missing", true, QStringLiteral("missing.stp"), QStringLiteral("  -  Project Load Error\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), c.liveSnapshot);
        const Finished done = runProgram(root.path(), {c.project});
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
        EXPECT_TRUE(errorFileText(root.path()).contains(c.title)) << errorFileText(root.path()).toStdString();
    }
}

TEST(ProgramTest, AnUnattendedPdfReportIsWritten)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    copySample(root.path(), true);
    // The sample with a third report: the comparison printed to a PDF file.
    QFile project(root.filePath(QStringLiteral("samples/sample.stp")));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    QByteArray text = project.readAll();
    project.close();
    ASSERT_TRUE(text.contains("<Reports>"));
    text.replace("<Reports>", "<Reports><RItem><Name>structure compare results</Name><OutputType>PDF</OutputType>"
                              "<Filename>sample-output/compared.pdf</Filename><Side /></RItem>");
    ASSERT_TRUE(project.open(QIODevice::WriteOnly | QIODevice::Truncate));
    project.write(text);
    project.close();

    const Finished done =
        runProgram(root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
    EXPECT_EQ(done.exitCode, 0) << done.output.toStdString() << errorFileText(root.path()).toStdString();
    const QDir output(root.filePath(QStringLiteral("sample-output")));
    QFile pdf(output.filePath(QStringLiteral("compared.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    const QStringList logs = output.entryList({QStringLiteral("CmdLog *.txt")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    QFile log(output.filePath(logs.first()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray logText = log.readAll();
    EXPECT_TRUE(logText.contains("Report Defined, 3 Report Items Specified\r\n")) << logText.toStdString();
    EXPECT_TRUE(logText.contains("Report structure compare results complete\r\n")) << logText.toStdString();
}
