// The program itself, started as a user starts it on a machine without a
// display: the bundled sample runs to its script, its two HTML reports and
// its run log and ends with 0; a sample with a snapshot missing, and a
// project that is not there, end with 1 and a block in the error file.

#include "programtestsupport.h"

#include "passwords.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tamzo::programtest;

namespace {

// The sample project of a copy with a third report: the comparison printed
// to a PDF file, sample-output/compared.pdf.
void addPdfReport(const QString &root)
{
    editProject(root, {{"<Reports>", "<Reports><RItem><Name>structure compare results</Name>"
                                     "<OutputType>PDF</OutputType><Filename>../sample-output/compared.pdf"
                                     "</Filename><Side /></RItem>"}});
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
        QString cause; // its line on stderr, after "sqltamzo: "
    };
    const Case cases[] = {
        {"snapshot missing", false, QStringLiteral("samples/sample.stp"), QStringLiteral("  -  Project Error\r\n"),
         QStringLiteral("The snapshot file @/samples/wholesale-v1.xml was not found.\n")},
        {"project missing", true, QStringLiteral("missing.stp"), QStringLiteral("  -  Project Load Error\r\n"),
         QStringLiteral("Project Load Error: The project file could not be located. Try adding the path to the "
                        "filename and confirming the file exists. Filename: missing.stp. Not found: @/missing.stp")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), c.liveSnapshot);
        const Finished done = runProgram(root.path(), {c.project});
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
        EXPECT_TRUE(errorFileText(root.path()).contains(c.title)) << errorFileText(root.path()).toStdString();
        // The cause on stderr too, one line, and where the details are.
        const QString output = QString::fromLocal8Bit(done.output);
        EXPECT_TRUE(output.contains(QStringLiteral("sqltamzo: ") + QString(c.cause).replace(u'@', root.path())))
            << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("\nsqltamzo: details: ") + root.path() +
                                    QStringLiteral("/home/Documents/SQL Tamzo/CommandLineErrors.txt\n")))
            << output.toStdString();
    }
}

TEST(ProgramTest, AnUnattendedPdfReportIsWritten)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    copySample(root.path(), true);
    addPdfReport(root.path());
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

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

namespace {

// The run log written anywhere under root ("" when none).
QString logText(const QString &root)
{
    QDirIterator it(root, {QStringLiteral("CmdLog *.txt")}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext())
        return QString();
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll());
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// What no failure may leave: raw message markup, an empty cause, a failed
// step without a reason.
void expectNoRawMarkupOrEmptyCause(const QString &errors, const QString &log)
{
    EXPECT_FALSE(errors.contains(QStringLiteral("##"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(u'|')) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Error: \r\n"))) << errors.toStdString();
    EXPECT_FALSE(errors.trimmed().endsWith(QStringLiteral("Error:"))) << errors.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("No error message was reported."))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("##"))) << log.toStdString();
    EXPECT_FALSE(log.contains(u'|')) << log.toStdString();
}

} // namespace

// A stored data comparison whose table's key was renamed since it was
// saved: the run stops before comparing anything, names the table and
// ends with 1, alone or beside a table whose key is still there.
TEST(ProgramTest, AStoredTableWhoseKeyIsGoneFailsTheRunNamingIt)
{
    const auto table = [](const char *name, const char *key) {
        return QByteArray("<SItem><LeftItemName>") + name + "</LeftItemName><RightItemName>" + name +
               "</RightItemName><Key>" + key + "</Key><AllColumnsSelected>true</AllColumnsSelected></SItem>";
    };
    const QByteArray renamed = table("Sales.Invoices", "PK_Invoices_Renamed");
    const QByteArray kept = table("Stock.Inventory", "PK_Inventory");
    for (const QByteArray &tables : {renamed, kept + renamed, renamed + kept}) {
        SCOPED_TRACE(tables.toStdString());
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        editProject(root.path(), {{"<Reports>", "<Data><Filename>../sample-output/data-live.sql</Filename>"
                                                "<Direction>b</Direction><Selected>" +
                                                    tables + "</Selected></Data><Reports>"}});
        const Finished done =
            runProgram(root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
        const QString missing = QStringLiteral("Comparison Key Missing: [Sales].[Invoices] requires a comparison "
                                               "key, normally a primary key which is missing in this case.");
        const QString errors = errorFileText(root.path());
        const QString log = logText(root.path());
        EXPECT_TRUE(errors.contains(missing)) << errors.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Cause: ")) && log.contains(missing)) << log.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("[Stock].[Inventory] requires"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("no longer available"))) << errors.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Compare Complete"))) << log.toStdString();
    }
}

// A live side whose stored password cannot be read because the password
// key file is damaged: the run connects to nothing, and the log and the
// error file name the key file and say that the stored password could not
// be read.
TEST(ProgramTest, ADamagedPasswordKeyFileIsNamedByTheRun)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray(const QByteArray &)> damage; // of a sound key file's text
        QString reason;
    };
    const Case cases[] = {
        {"cut off", [](const QByteArray &sound) { return sound.left(sound.indexOf("WorkingKey")); },
         QStringLiteral("does not hold an outer key and a working key")},
        {"working key changed",
         [](const QByteArray &sound) {
             QByteArray text = sound;
             const qsizetype at = text.indexOf("WorkingKey=") + 11;
             for (qsizetype i = at; i < at + 16; ++i)
                 text[i] = text[i] == '0' ? '1' : '0';
             return text;
         },
         QStringLiteral("holds no usable working key")},
    };
    // Where the password is stored: the live side's connection, or the
    // login of a notification e-mail (both snapshots compared).
    struct Place
    {
        const char *name;
        QString said;
        QString title;
    };
    const Place places[] = {
        {"connection", QStringLiteral("The stored password of the target connection could not be read."),
         QStringLiteral("  -  Cannot Read Stored Password\r\n")},
        {"e-mail", QStringLiteral("Email 1: the stored password could not be read."), QString()},
    };
    for (const Place &place : places)
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(place.name) + ", " + c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        // The key file where the program looks for it in its home.
        const QString keyFile = root.filePath(QStringLiteral("home/.config/sqltamzo/password.key"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(keyFile).absolutePath()));
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(keyFile));
        const QByteArray stored = tamzo::EncodePassword(QStringLiteral("Secret-42")).toUtf8();
        qunsetenv("TAMZO_PASSWORD_KEY_FILE");
        QFile key(keyFile);
        ASSERT_TRUE(key.open(QIODevice::ReadOnly));
        const QByteArray damaged = c.damage(key.readAll());
        key.close();
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write(damaged);
        key.close();
        if (place.title.isEmpty()) {
            // Port 1 of this machine: a login attempt would fail to connect.
            editProject(root.path(), {{"</Project>", "<Emails><EItem><Host>127.0.0.1</Host><Port>1</Port>"
                                                     "<User>tamzo</User><Password>" + stored + "</Password>"
                                                     "<To>dba@example.com</To><From>tamzo@example.com</From></EItem>"
                                                     "</Emails></Project>"}});
        } else {
            // The live database stands for side B with a user and a stored password.
            editProject(root.path(), {{"<Offline>wholesale-v1.xml</Offline>", "<Offline />"},
                                      {"<Password />", "<Password>" + stored + "</Password>"},
                                      {"<User />", "<User>tamzo</User>"}});
        }

        const Finished done =
            runProgram(root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
        const QString &said = place.said;
        const QString errors = errorFileText(root.path());
        const qsizetype block = errors.indexOf(place.title.isEmpty() ? said : place.title);
        ASSERT_GE(block, 0) << errors.toStdString();
        const QString text = errors.mid(block);
        EXPECT_TRUE(text.contains(said)) << text.toStdString();
        EXPECT_TRUE(text.contains(u'"' + keyFile + u'"')) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        const QString log = logText(root.path());
        EXPECT_TRUE(log.contains(said)) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Unable to connect"))) << log.toStdString();
        EXPECT_TRUE(log.contains(u'"' + keyFile + u'"')) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Compare Complete"))) << log.toStdString();
    }
}

// A stored key of two columns of which one was renamed since it was saved:
// the run stops before comparing anything, naming the table and the
// column, and ends with 1. With both columns there the key check passes
// (the run then fails only at the data sides, which are snapshots here).
TEST(ProgramTest, AStoredKeyLackingOneOfItsColumnsFailsTheRunNamingIt)
{
    struct Row
    {
        const char *key;
        bool missing;
    };
    const Row rows[] = {{"[InvoiceId],[InvoiceNo]", true}, {"[InvoiceNo],[InvoiceId]", true},
                        {"[InvoiceId],[OrderId]", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        editProject(root.path(),
                    {{"<Reports>", QByteArray("<Data><Filename>../sample-output/data-live.sql</Filename>"
                                              "<Direction>b</Direction><Selected><SItem><LeftItemName>Sales.Invoices"
                                              "</LeftItemName><RightItemName>Sales.Invoices</RightItemName><Key>") +
                                       row.key +
                                       "</Key><AllColumnsSelected>true</AllColumnsSelected></SItem></Selected>"
                                       "</Data><Reports>"}});
        const Finished done =
            runProgram(root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
        const QString missing = QStringLiteral("Comparison Key Missing: [Sales].[Invoices] requires a comparison "
                                               "key, normally a primary key which is missing in this case. Its "
                                               "stored comparison key names the column [InvoiceNo], which the table "
                                               "no longer has.");
        const QString errors = errorFileText(root.path());
        const QString log = logText(root.path());
        const QString output = QString::fromLocal8Bit(done.output);
        if (row.missing) {
            EXPECT_TRUE(errors.contains(missing)) << errors.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("Cause: ")) && log.contains(missing)) << log.toStdString();
            EXPECT_TRUE(output.contains(missing)) << output.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("Compare Complete"))) << log.toStdString();
        } else {
            EXPECT_FALSE(errors.contains(QStringLiteral("Comparison Key Missing"))) << errors.toStdString();
        }
    }
}

// Every way a run can fail says what failed and where: the error file's
// block under its title names the absolute path tried and the reason, the
// run log names the same path, and the run ends with 1.
TEST(ProgramTest, EveryFailureNamesItsCauseAndPath)
{
    struct Case
    {
        const char *name;
        QList<QPair<QByteArray, QByteArray>> edits; // of the sample project
        QStringList arguments;                      // after the project; "@" stands for the copy's root
        QString project = QStringLiteral("samples/sample.stp");
        QString makeFolder;                         // made first, under the root
        QString title;                              // of the failure's block
        QString path;                               // named in the block and the log, under the root
        QString reason;                             // in the block
        bool logWritten = true;
    };
    const QString logSwitch = QStringLiteral("/LOG:sample-output");
    const Case cases[] = {
        {"script folder missing",
         {{"../sample-output/update-live.sql", "../nowhere/update-live.sql"}},
         {logSwitch}, QStringLiteral("samples/sample.stp"), QString(), QStringLiteral("Saving Script Failed"),
         QStringLiteral("/nowhere/update-live.sql"), QStringLiteral("/nowhere was not found")},
        {"script file is a folder",
         {{"../sample-output/update-live.sql", "../sample-output/taken"}},
         {logSwitch}, QStringLiteral("samples/sample.stp"), QStringLiteral("sample-output/taken"),
         QStringLiteral("Saving Script Failed"), QStringLiteral("/sample-output/taken"), QStringLiteral("cannot be written")},
        {"snapshot missing",
         {{"<Offline>wholesale-v1.xml", "<Offline>old/wholesale-v1.xml"}},
         {logSwitch}, QStringLiteral("samples/sample.stp"), QString(), QStringLiteral("Project Error"),
         QStringLiteral("/samples/old/wholesale-v1.xml"), QStringLiteral("was not found")},
        {"snapshot run as the project", {}, {logSwitch}, QStringLiteral("samples/wholesale-v2.xml"), QString(),
         QStringLiteral("Project Load Error"), QStringLiteral("/samples/wholesale-v2.xml"),
         QStringLiteral("is not a SQL Tamzo project")},
        {"no side named",
         {{"<Side>A</Side>", "<Side>Dev</Side>"}, {"<Side>B</Side>", "<Side>Live</Side>"}},
         {logSwitch}, QStringLiteral("samples/sample.stp"), QString(), QStringLiteral("Project Error"),
         QStringLiteral("/samples/sample.stp"), QStringLiteral("The project names no connection")},
        {"project missing", {}, {logSwitch}, QStringLiteral("samples/nightly.stp"), QString(),
         QStringLiteral("Project Load Error"), QStringLiteral("/samples/nightly.stp"), QStringLiteral("Not found: ")},
        {"report folder missing",
         {{"../sample-output/comparison.html", "../reports/comparison.html"}},
         {logSwitch}, QStringLiteral("samples/sample.stp"), QString(), QStringLiteral("Reporting"),
         QStringLiteral("/reports"), QStringLiteral("was not found")},
        {"report file is a folder",
         {{"../sample-output/comparison.html", "../sample-output/taken.html"}},
         {logSwitch}, QStringLiteral("samples/sample.stp"), QStringLiteral("sample-output/taken.html"),
         QStringLiteral("Reporting"), QStringLiteral("/sample-output/taken.html"), QStringLiteral("cannot be written")},
        {"snapshot save folder missing",
         {{"<SchemaA />", "<SchemaA>../nowhere/dev.xml</SchemaA>"}},
         {logSwitch}, QStringLiteral("samples/sample.stp"), QString(), QStringLiteral("Cannot Save Offline Schema"),
         QStringLiteral("/nowhere/dev.xml"), QStringLiteral("/nowhere was not found")},
        {"snapshot save file is a folder",
         {{"<SchemaB />", "<SchemaB>../sample-output/taken.xml</SchemaB>"}},
         {logSwitch}, QStringLiteral("samples/sample.stp"), QStringLiteral("sample-output/taken.xml"),
         QStringLiteral("Cannot Save Offline Schema"), QStringLiteral("/sample-output/taken.xml"),
         QStringLiteral("Cannot write")},
        {"log folder missing", {}, {QStringLiteral("/LOG:logs")}, QStringLiteral("samples/sample.stp"), QString(),
         QStringLiteral("Project Log File Error"), QStringLiteral("/logs"), QStringLiteral("was not found")},
        {"log file cannot be made",
         {},
         {logSwitch, QStringLiteral("/LOGNAME:taken.txt")},
         QStringLiteral("samples/sample.stp"), QStringLiteral("sample-output/taken.txt"),
         QStringLiteral("Project Log File Error"), QStringLiteral("/sample-output/taken.txt"),
         QStringLiteral("change the /LOG: or /LOGNAME: switch"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        editProject(root.path(), c.edits);
        if (!c.makeFolder.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(root.filePath(c.makeFolder)));
        }
        const Finished done = runProgram(root.path(), QStringList{c.project} + c.arguments);
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();

        const QString errors = errorFileText(root.path());
        const QString log = logText(root.path());
        const QString path = root.path() + c.path;
        const qsizetype block = errors.indexOf(QStringLiteral("  -  ") + c.title + QStringLiteral("\r\n"));
        ASSERT_GE(block, 0) << errors.toStdString();
        const QString text = errors.mid(block);
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("SQL Tamzo GUI"))) << text.toStdString();
        if (c.logWritten) {
            EXPECT_TRUE(log.contains(path)) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("Compare Complete"))) << log.toStdString();
        }
        expectNoRawMarkupOrEmptyCause(errors, log);
    }
}

// A file's folder that lies on a path through a file (afile is a file in
// sample-output/afile/x.sql) is said to be no folder in the system's words,
// "Not a directory", never to be missing, for every file a run writes.
TEST(ProgramTest, APathThroughAFileSaysNotADirectory)
{
    struct Case
    {
        const char *name;
        QList<QPair<QByteArray, QByteArray>> edits; // of the sample project
        QStringList arguments;                      // after the project; "@" stands for the copy's root
        QString title;                              // of the failure's block
        QString path;                               // named in the block, under the root
    };
    const QString logSwitch = QStringLiteral("/LOG:sample-output");
    const Case cases[] = {
        {"a script", {{"../sample-output/update-live.sql", "../sample-output/afile/x.sql"}}, {logSwitch},
         QStringLiteral("Saving Script Failed"), QStringLiteral("/sample-output/afile/x.sql")},
        {"a report", {{"../sample-output/comparison.html", "../sample-output/afile/c.html"}}, {logSwitch},
         QStringLiteral("Reporting"), QStringLiteral("/sample-output/afile")},
        {"a side's snapshot", {{"<SchemaA />", "<SchemaA>../sample-output/afile/a.xml</SchemaA>"}}, {logSwitch},
         QStringLiteral("Cannot Save Offline Schema"), QStringLiteral("/sample-output/afile/a.xml")},
        {"the log folder", {}, {QStringLiteral("/LOG:@/sample-output/afile/logs")},
         QStringLiteral("Project Log File Error"), QStringLiteral("/sample-output/afile/logs")},
        {"the log's name", {}, {logSwitch, QStringLiteral("/LOGNAME:afile/run.txt")},
         QStringLiteral("Project Log File Error"), QStringLiteral("/sample-output/afile/run.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        editProject(root.path(), c.edits);
        {
            QFile file(root.filePath(QStringLiteral("sample-output/afile")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("a file, not a folder\n");
        }
        QStringList arguments{QStringLiteral("samples/sample.stp")};
        for (const QString &argument : c.arguments)
            arguments << QString(argument).replace(u'@', root.path());
        const Finished done = runProgram(root.path(), arguments);
        EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();

        const QString errors = errorFileText(root.path());
        const qsizetype block = errors.indexOf(QStringLiteral("  -  ") + c.title + QStringLiteral("\r\n"));
        ASSERT_GE(block, 0) << errors.toStdString();
        const QString text = errors.mid(block);
        EXPECT_TRUE(text.contains(root.path() + c.path)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Not a directory"))) << text.toStdString();
        for (const QString &said : {errors, QString::fromLocal8Bit(done.output), logText(root.path())})
            EXPECT_FALSE(said.contains(QStringLiteral("was not found"))) << said.toStdString();
    }
}

// A project run from any folder (cron starts in the home folder) finds its
// snapshots and writes its files beside the project file; an absolute path
// stays as it is.
TEST(ProgramTest, RelativePathsLeadFromTheProjectFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    copySample(root.path(), true);
    const QString absoluteReport = root.filePath(QStringLiteral("elsewhere/details.html"));
    editProject(root.path(), {{"../sample-output/structure-dev.html", absoluteReport.toUtf8()},
                              {"<SchemaA />", "<SchemaA>../sample-output/dev-snapshot.xml</SchemaA>"}});
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("home/cron"))));
    // Started in another folder, the project named by its full path.
    const QString project = root.filePath(QStringLiteral("samples/sample.stp"));
    const Finished done = runProgram(root.path(), {project, QStringLiteral("/LOG:") + root.filePath("sample-output")},
                                     root.filePath(QStringLiteral("home/cron")));
    EXPECT_EQ(done.exitCode, 0) << done.output.toStdString() << errorFileText(root.path()).toStdString();
    const QDir output(root.filePath(QStringLiteral("sample-output")));
    EXPECT_GT(QFileInfo(output.filePath(QStringLiteral("update-live.sql"))).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(output.filePath(QStringLiteral("comparison.html"))));
    EXPECT_TRUE(QFileInfo::exists(absoluteReport));
    // The side's snapshot the project asks for, beside the other outputs.
    EXPECT_GT(QFileInfo(output.filePath(QStringLiteral("dev-snapshot.xml"))).size(), 0);
    EXPECT_TRUE(logText(root.path()).contains(QStringLiteral("Snapshot written: ") +
                                              output.filePath(QStringLiteral("dev-snapshot.xml"))));
    EXPECT_TRUE(QDir(root.filePath(QStringLiteral("home/cron"))).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(logText(root.path()).contains(QStringLiteral("Relative paths of the project are taken from ") +
                                              root.filePath(QStringLiteral("samples"))));
}

// A change that can lose data is named in the run log as the warnings list
// holds it: table, column and both types.
TEST(ProgramTest, ColumnChangeWarningsReachTheLog)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    copySample(root.path(), true);
    // The development side narrows HR.Employees.FirstName to nvarchar(20).
    QFile snapshot(root.filePath(QStringLiteral("samples/wholesale-v2.xml")));
    ASSERT_TRUE(snapshot.open(QIODevice::ReadOnly));
    QByteArray text = snapshot.readAll();
    snapshot.close();
    const QByteArray before = "<ColName>FirstName</ColName><Pos>2</Pos><UDTType>-1</UDTType><DataType>nvarchar</DataType>"
                              "<BaseType>nvarchar</BaseType><Size>50</Size>";
    const qsizetype at = text.indexOf(before);
    ASSERT_GE(at, 0);
    text.replace(at, before.size(), QByteArray(before).replace("<Size>50</Size>", "<Size>20</Size>"));
    ASSERT_TRUE(snapshot.open(QIODevice::WriteOnly | QIODevice::Truncate));
    snapshot.write(text);
    snapshot.close();

    const Finished done =
        runProgram(root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
    EXPECT_EQ(done.exitCode, 0) << done.output.toStdString();
    EXPECT_TRUE(logText(root.path()).contains(
        QStringLiteral("Warning (Column Change): Column [FirstName] of table [HR].[Employees] changes from [nvarchar] "
                       "(50) to [nvarchar] (20): some of its values can be lost or changed.\r\n")))
        << logText(root.path()).toStdString();
}

// A side of another server version: the comparison finds the recorded
// changes and the two edited here, none of the check clauses that both
// databases hold alike, and the script carries each changed text as its
// database holds it, not in the form it was compared in (lower-cased,
// without blanks, with the other side's parentheses).
TEST(ProgramTest, AnotherServerVersionComparesAndScriptsTheDatabasesOwnTexts)
{
    struct Case
    {
        const char *name;
        QByteArray side, serverType, serverVersion, snapshot, direction;
        QList<QPair<QByteArray, QByteArray>> changes; // made in the side's snapshot
        QString found;                                // the log's line of what was found
        QStringList scripted, notScripted;
    };
    const Case cases[] = {
        // The live side brought up to the development side, whose
        // converter compares its check clauses lower-cased and without
        // blanks.
        {"development as SQL Server 2005",
         "A",
         "2",
         "2",
         "wholesale-v2.xml",
         "b",
         {{"([Rating]&gt;=(1) AND [Rating]&lt;=(5))", "([Rating]&gt;=(1) AND [Rating]&lt;=(10))"},
          {"<DefaultValue>((7))</DefaultValue>", "<DefaultValue>((14))</DefaultValue>"}},
         QStringLiteral("\r\n54 structure differences found\r\n"),
         {QStringLiteral("ADD CONSTRAINT [CK_Suppliers_Rating] CHECK ([Rating]>=(1) AND [Rating]<=(10))\r\n"),
          QStringLiteral("ADD CONSTRAINT [DF_SupplierProducts_LeadDays] DEFAULT ((14)) FOR [LeadDays]\r\n")},
         {QStringLiteral("CK_Invoices_Due"), QStringLiteral("CK_Inventory_Quantity"), QStringLiteral("[rating]")}},
        // The development side brought up to the live side (the script
        // file the project names first), whose converter aligns its check
        // clauses with the development side's; SQL Server 2000 writes a
        // check clause with blanks and without the parentheses around
        // numbers.
        {"live as SQL Server 2000",
         "B",
         "1",
         "1",
         "wholesale-v1.xml",
         "a",
         {{"([Rating]&gt;=(1) AND [Rating]&lt;=(5))", "([Rating] &gt;= 1 AND [Rating] &lt;= 9)"}},
         QStringLiteral("\r\n34 structure differences found\r\n"),
         {QStringLiteral("ADD CONSTRAINT [CK_Suppliers_Rating] CHECK ([Rating] >= 1 AND [Rating] <= 9)\r\n")},
         {QStringLiteral("CK_Invoices_Due"), QStringLiteral("CK_Inventory_Quantity"), QStringLiteral("[rating]")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        editProject(root.path(), {{"<Side>" + c.side + "</Side>\n      <Connect />\n      <ServerType>7</ServerType>",
                                   "<Side>" + c.side + "</Side>\n      <Connect />\n      <ServerType>" + c.serverType +
                                       "</ServerType>"},
                                  {"<Direction>b</Direction>", "<Direction>" + c.direction + "</Direction>"}});
        editSampleFile(root.path(), QString::fromLatin1(c.snapshot),
                       QList<QPair<QByteArray, QByteArray>>{
                           {"<ServerType>7</ServerType><ServerVersion>3</ServerVersion>",
                            "<ServerType>" + c.serverType + "</ServerType><ServerVersion>" + c.serverVersion +
                                "</ServerVersion>"}} +
                           c.changes);
        const Finished done =
            runProgram(root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
        EXPECT_EQ(done.exitCode, 0) << done.output.toStdString() << errorFileText(root.path()).toStdString();
        EXPECT_TRUE(logText(root.path()).contains(c.found)) << logText(root.path()).toStdString();
        const QString script = fileText(root.filePath(QStringLiteral("sample-output/update-live.sql")));
        for (const QString &text : c.scripted)
            EXPECT_TRUE(script.contains(text)) << text.toStdString() << "\n" << script.toStdString();
        for (const QString &text : c.notScripted)
            EXPECT_FALSE(script.contains(text)) << text.toStdString();
    }
}

// Every file the project names holds this run's outcome, whatever an
// earlier run left there: a script without statements saying why, a report
// without rows; the log names each file and says what was found.
TEST(ProgramTest, ACleanRunRewritesStaleScriptsAndReports)
{
    struct Case
    {
        const char *name;
        QList<QPair<QByteArray, QByteArray>> edits;
        QString liveScriptNote;   // in update-live.sql ("" : it holds statements)
        QString devScriptNote;    // in update-dev.sql
        QString found;            // the log's line of what was found
    };
    const QByteArray bothLive = "<Offline>wholesale-v1.xml";
    const Case cases[] = {
        // Both sides read from the live snapshot (both named as it names its
        // database).
        {"identical databases",
         {{"<Offline>wholesale-v2.xml", bothLive}},
         QStringLiteral("-- No differences found: SAMPLE.WholesaleLive already matches SAMPLE.WholesaleLive."),
         QStringLiteral("-- No differences found: SAMPLE.WholesaleLive already matches SAMPLE.WholesaleLive."),
         QStringLiteral("\r\nNo differences found\r\n")},
        {"changes for the live side only", {}, QString(),
         QStringLiteral("-- Nothing to change in SAMPLE.WholesaleDev: this run's changes are all for "
                        "SAMPLE.WholesaleLive."),
         QStringLiteral("\r\n52 structure differences found\r\n")},
        {"every report row filtered out",
         {{"<Offline>wholesale-v2.xml", bothLive},
          {"<OutputType>HTML</OutputType>\n      <Filename>../sample-output/comparison.html</Filename>",
           "<OutputType>HTML</OutputType>\n      <Filename>../sample-output/comparison.html</Filename><StatusFilters>"
           "<Identical>true</Identical><Missing>true</Missing><Additional>true</Additional><Different>true</Different>"
           "</StatusFilters>"}},
         QStringLiteral("-- No differences found"), QStringLiteral("-- No differences found"),
         QStringLiteral("\r\nNo differences found\r\n")},
    };
    const QStringList files{QStringLiteral("update-live.sql"), QStringLiteral("update-dev.sql"),
                            QStringLiteral("comparison.html"), QStringLiteral("structure-dev.html")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        editProject(root.path(), c.edits);
        // Yesterday's files.
        const QDir output(root.filePath(QStringLiteral("sample-output")));
        for (const QString &name : files) {
            QFile stale(output.filePath(name));
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("DROP TABLE [dbo].[Yesterday]\r\nGO\r\n");
        }
        const Finished done =
            runProgram(root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
        EXPECT_EQ(done.exitCode, 0) << done.output.toStdString() << errorFileText(root.path()).toStdString();

        const QString log = logText(root.path());
        for (const QString &name : files) {
            const QString text = fileText(output.filePath(name));
            EXPECT_FALSE(text.contains(QStringLiteral("Yesterday"))) << name.toStdString();
            EXPECT_TRUE(log.contains((name.endsWith(QStringLiteral(".sql")) ? QStringLiteral("Script written: ")
                                                                             : QStringLiteral("Report written: ")) +
                                     output.filePath(name)))
                << name.toStdString() << log.toStdString();
        }
        const auto expectNote = [&](const QString &name, const QString &note) {
            const QString text = fileText(output.filePath(name));
            if (note.isEmpty()) {
                EXPECT_TRUE(text.contains(QStringLiteral("ALTER TABLE"))) << name.toStdString();
                return;
            }
            EXPECT_TRUE(text.contains(QStringLiteral("-- ** Script Begin **"))) << text.toStdString();
            EXPECT_TRUE(text.contains(note)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("-- This script holds no statements."))) << text.toStdString();
            // Nothing but comments.
            for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                EXPECT_TRUE(line.startsWith(QStringLiteral("--"))) << line.toStdString();
        };
        expectNote(QStringLiteral("update-live.sql"), c.liveScriptNote);
        expectNote(QStringLiteral("update-dev.sql"), c.devScriptNote);
        EXPECT_TRUE(log.contains(c.found)) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("no output or script options"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("\r\nCompare Complete\r\n"))) << log.toStdString();
    }
}

namespace {

// The sample run in Root with one notification mail to To (the project's
// text), sent to port 1 of this machine: nobody listens there.
Finished runWithMailTo(const QString &Root, const QByteArray &To)
{
    copySample(Root, true);
    editProject(Root, {{"</Project>", "<Emails><EItem><Host>127.0.0.1</Host><Port>1</Port><To>" + To +
                                          "</To><From>tamzo@example.com</From></EItem></Emails></Project>"}});
    return runProgram(Root, {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
}

} // namespace

// A notification that could not be sent fails the run, and its log ends
// saying so and why instead of "Compare Complete".
TEST(ProgramTest, AFailedMailEndsTheLogWithTheFailure)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const Finished done = runWithMailTo(root.path(), "dba@example.com");
    EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
    const QString log = logText(root.path());
    EXPECT_FALSE(log.contains(QStringLiteral("Compare Complete"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\r\nThe run failed: "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Cause: Error within script processor: Unable to connect to SMTP Server")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Details: ") + root.path() + QStringLiteral("/home/")))
        << log.toStdString();
}

// Recipients written as a person writes them: an unquoted comma splits a
// name off as an entry of its own, which is named; with no address among
// the entries no mail goes out, and the run fails saying which entry.
TEST(ProgramTest, ARecipientThatIsNoAddressIsNamed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const Finished done = runWithMailTo(root.path(), "M\xc3\xbcller; the team");
    EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
    const QString output = QString::fromUtf8(done.output);
    // Nothing was tried with the server (nobody listens there).
    EXPECT_FALSE(output.contains(QStringLiteral("Unable to connect"))) << output.toStdString();
    for (const QString &text : {QStringLiteral("No recipient is an e-mail address; no mail was sent"),
                                QStringLiteral("\"Müller\" is not an e-mail address (not of the form user@domain)"),
                                QStringLiteral("\"the team\" is not an e-mail address")})
        EXPECT_TRUE(output.contains(text)) << text.toStdString() << "\n" << output.toStdString();
}

// Without a display and without a project the program says what it needs
// and ends with 1 before Qt looks for a display.
TEST(ProgramTest, WithoutADisplayOrAProjectTheProgramSaysSo)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const Finished done = runProgram(root.path(), {});
    EXPECT_EQ(done.exitCode, 1) << done.output.toStdString();
    EXPECT_TRUE(done.output.contains("the desktop program needs a display")) << done.output.toStdString();
    EXPECT_TRUE(done.output.contains("sqltamzo PROJECT.stp")) << done.output.toStdString();
    EXPECT_FALSE(done.output.contains("could not connect to display")) << done.output.toStdString();
}

// A run that fails leaves no file the project names looking like its own
// output while it holds the run before's: each file this run did not write
// becomes, whole, a script without statements or a page saying that the
// run failed and why (the detailed report's data page beside it too), and
// the PDF report is removed; a file the failing run did write stays its
// own. Nothing is cut off.
TEST(ProgramTest, AFailedRunLeavesNoNamedFileOfTheRunBefore)
{
    struct Case
    {
        const char *name;
        QList<QPair<QByteArray, QByteArray>> edits; // of the project, for the failing run
        bool removeLiveSnapshot;
        QStringList writtenAgain; // files the failing run writes itself
        QString cause;            // "@" stands for the copy's root
    };
    const QStringList scripts{QStringLiteral("update-live.sql"), QStringLiteral("update-dev.sql")};
    const QStringList pages{QStringLiteral("comparison.html"), QStringLiteral("structure-dev.html"),
                            QStringLiteral("comparison_Data.html")};
    const Case cases[] = {
        {"snapshot missing", {}, true, {}, QStringLiteral("The snapshot file @/samples/wholesale-v1.xml was not found.")},
        // The scripts are written before the side's snapshot fails.
        {"snapshot save folder missing",
         {{"<SchemaA />", "<SchemaA>../nowhere/dev.xml</SchemaA>"}},
         false,
         scripts,
         QStringLiteral("@/nowhere was not found")},
    };
    const QStringList arguments{QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        addPdfReport(root.path());
        const QDir output(root.filePath(QStringLiteral("sample-output")));
        const Finished first = runProgram(root.path(), arguments);
        ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
        ASSERT_TRUE(fileText(output.filePath(QStringLiteral("update-live.sql"))).contains(QStringLiteral("ALTER TABLE")));
        ASSERT_TRUE(QFileInfo::exists(output.filePath(QStringLiteral("compared.pdf"))));
        // The data page of an earlier run that compared data too.
        {
            QFile data(output.filePath(QStringLiteral("comparison_Data.html")));
            ASSERT_TRUE(data.open(QIODevice::WriteOnly));
            data.write("<html><body><h1>WholesaleDev - Data Compare Results</h1><p>[Sales].[Invoices]: 3 rows "
                       "differ</p></body></html>\r\n");
        }

        editProject(root.path(), c.edits);
        if (c.removeLiveSnapshot) {
            ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("samples/wholesale-v1.xml"))));
        }
        const Finished failed = runProgram(root.path(), arguments);
        EXPECT_EQ(failed.exitCode, 1) << failed.output.toStdString();
        const QString cause = QString(c.cause).replace(u'@', root.path());
        // The cause on stderr, on a line of its own.
        const QString said = QString::fromLocal8Bit(failed.output);
        const qsizetype at = said.indexOf(cause);
        EXPECT_GE(at, 0) << said.toStdString();
        EXPECT_GE(said.lastIndexOf(QStringLiteral("sqltamzo: "), at), said.lastIndexOf(u'\n', at)) << said.toStdString();

        for (const QString &name : scripts + pages) {
            SCOPED_TRACE(name.toStdString());
            const QString text = fileText(output.filePath(name));
            if (c.writtenAgain.contains(name)) {
                EXPECT_FALSE(text.contains(QStringLiteral("this run failed"))) << text.toStdString();
                continue;
            }
            EXPECT_FALSE(text.contains(QStringLiteral("ALTER TABLE"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("WholesaleDev"))) << text.toStdString();
            EXPECT_TRUE(text.contains(cause)) << text.toStdString();
            if (name.endsWith(QStringLiteral(".sql"))) {
                EXPECT_TRUE(text.startsWith(QStringLiteral("-- SQL Tamzo: this run failed"))) << text.toStdString();
                EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n-- This script holds no statements.\r\n")))
                    << text.toStdString();
                for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                    EXPECT_TRUE(line.startsWith(QStringLiteral("--"))) << line.toStdString();
            } else {
                EXPECT_TRUE(text.contains(QStringLiteral("<h1>The run failed</h1>"))) << text.toStdString();
                EXPECT_TRUE(text.endsWith(QStringLiteral("</html>\r\n"))) << text.toStdString();
            }
        }
        EXPECT_FALSE(QFileInfo::exists(output.filePath(QStringLiteral("compared.pdf"))));
    }
}

namespace {

// The text of a PDF file as pdftotext reads it ("" when it reads none).
QString pdfText(const QString &FileName)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {FileName, QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return QString();
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The paths the run log's lines that start with Prefix name.
QStringList loggedPaths(const QString &Log, const QString &Prefix)
{
    QStringList paths;
    for (const QString &line : Log.split(QStringLiteral("\r\n")))
        if (line.startsWith(Prefix))
            paths << line.mid(Prefix.size()).section(QStringLiteral(" ("), 0, 0);
    return paths;
}

} // namespace

// A report of another output type than HTML is written as a PDF file of
// its own name + ".pdf" (a PDF report to its name): the log names that
// file, the mail that lists the report's name attaches it, and a failed
// run after a clean one removes each of them.
TEST(ProgramTest, ReportsOfOtherTypesAreTheFilesTheyAreWrittenTo)
{
    struct Report
    {
        const char *name, *type, *file, *written, *heading;
    };
    const Report reports[] = {
        {"structure compare results", "PDF", "compared.pdf", "compared.pdf", "Database Comparison of"},
        {"structure compare results", "Excel", "results.xlsx", "results.xlsx.pdf", "Database Comparison of"},
        {"structure details", "RTF", "dev.rtf", "dev.rtf.pdf", "Database Structure of"},
        {"structure details", "BMP", "dev.bmp", "dev.bmp.pdf", "Database Structure of"},
        {"structure compare results", "JPEG", "compared.jpg", "compared.jpg.pdf", "Database Comparison of"},
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    copySample(root.path(), true);
    QByteArray items;
    for (const Report &r : reports)
        items += "<RItem><Name>" + QByteArray(r.name) + "</Name><OutputType>" + r.type +
                 "</OutputType><Filename>../sample-output/" + r.file + "</Filename><Side>A</Side></RItem>";
    // A mail that lists two of the reports by their names, and a file that
    // is not there. Nobody listens on port 1, so the run ends with 1 once
    // its steps are done; the log says which attachments were missing.
    editProject(root.path(),
                {{"<Reports>", "<Reports>" + items},
                 {"</Project>", "<Emails><EItem><Host>127.0.0.1</Host><Port>1</Port><To>dba@example.com</To>"
                                "<From>tamzo@example.com</From><ShowErrors>true</ShowErrors><Files>"
                                "<FItem><Name>../sample-output/results.xlsx</Name></FItem>"
                                "<FItem><Name>../sample-output/dev.rtf</Name></FItem>"
                                "<FItem><Name>../sample-output/notes.txt</Name></FItem>"
                                "</Files></EItem></Emails></Project>"}});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const QDir output(root.filePath(QStringLiteral("sample-output")));
    const QStringList arguments{QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")};

    const Finished first = runProgram(root.path(), arguments);
    EXPECT_EQ(first.exitCode, 1) << first.output.toStdString();
    QString log = logText(root.path());
    EXPECT_TRUE(log.contains(QStringLiteral("Cause: Error within script processor: Unable to connect to SMTP Server")))
        << log.toStdString();
    const QStringList written = loggedPaths(log, QStringLiteral("Report written: "));
    for (const QString &file : written)
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString() << " is named but not there";
    for (const Report &r : reports) {
        SCOPED_TRACE(r.file);
        const QString file = output.filePath(QLatin1String(r.written));
        EXPECT_TRUE(written.contains(file)) << log.toStdString();
        EXPECT_TRUE(pdfText(file).contains(QLatin1String(r.heading) + QStringLiteral(" SAMPLE.WholesaleDev")));
        if (QLatin1String(r.written) != QLatin1String(r.file)) {
            EXPECT_FALSE(QFileInfo::exists(output.filePath(QLatin1String(r.file))));
        }
    }
    // The reports are attached; only the file that is not there is missing.
    EXPECT_TRUE(log.contains(QStringLiteral("Email 1 attachment notes.txt not found"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral(" attachment ")), 1) << log.toStdString();

    // A failed run leaves none of them.
    for (const QString &logFile : logFiles(root.path()))
        ASSERT_TRUE(QFile::remove(logFile));
    ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("samples/wholesale-v1.xml"))));
    const Finished failed = runProgram(root.path(), arguments);
    EXPECT_EQ(failed.exitCode, 1) << failed.output.toStdString();
    log = logText(root.path());
    const QStringList removed = loggedPaths(log, QStringLiteral("Report removed: "));
    for (const Report &r : reports) {
        SCOPED_TRACE(r.written);
        const QString file = output.filePath(QLatin1String(r.written));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(removed.contains(file)) << log.toStdString();
    }
}

// The sound at a run's end, named relative to the project like every other
// file, is found when the run is started from another folder (cron starts
// in the home folder); a failed run plays its error sound, and without one
// plays nothing. A player on the PATH notes what it was asked to play.
TEST(ProgramTest, TheRunsSoundsLeadFromTheProjectFolder)
{
    struct Case
    {
        const char *name;
        bool failing;
        QByteArray sounds; // the project's elements
        QString played;    // under the root; "" none
    };
    const Case cases[] = {
        {"a clean run", false, "<SOUND>sounds/done.wav</SOUND><ERRORSOUND>sounds/failed.wav</ERRORSOUND>",
         QStringLiteral("/samples/sounds/done.wav")},
        {"a failed run", true, "<SOUND>sounds/done.wav</SOUND><ERRORSOUND>sounds/failed.wav</ERRORSOUND>",
         QStringLiteral("/samples/sounds/failed.wav")},
        {"a failed run without an error sound", true, "<SOUND>sounds/done.wav</SOUND>", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), !c.failing);
        editProject(root.path(), {{"</Project>", c.sounds + "</Project>"}});
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("samples/sounds"))));
        for (const char *sound : {"done.wav", "failed.wav"}) {
            QFile file(root.filePath(QStringLiteral("samples/sounds/")) + QLatin1String(sound));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        const QString played = root.filePath(QStringLiteral("played.txt"));
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("players"))));
        {
            QFile player(root.filePath(QStringLiteral("players/paplay")));
            ASSERT_TRUE(player.open(QIODevice::WriteOnly));
            player.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(played) + "'\n");
            player.close();
            ASSERT_TRUE(player.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner));
        }
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("PATH"), root.filePath(QStringLiteral("players")) + u':' +
                                                 qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
        ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("home/cron"))));
        const Finished done =
            runProgram(root.path(), {root.filePath(QStringLiteral("samples/sample.stp")), QStringLiteral("NOLOG")},
                       root.filePath(QStringLiteral("home/cron")), extra);
        EXPECT_EQ(done.exitCode, c.failing ? 1 : 0) << done.output.toStdString();
        EXPECT_EQ(QString::fromLocal8Bit(fileBytes(played)),
                  c.played.isEmpty() ? QString() : root.path() + c.played + u'\n');
    }
}

namespace {

// A locale of the given name with the given character set, made with
// localedef into Folder (for LOCPATH) when the system has none of that
// name; "" when it is there (or could be made) and the system's reason
// otherwise.
QString prepareLocale(const QString &Name, const QString &Source, const QString &Charset, const QString &Folder,
                      QProcessEnvironment &Environment)
{
    QProcess probe;
    probe.start(QStringLiteral("locale"), {QStringLiteral("-a")});
    probe.waitForFinished(60000);
    const QString normalized = Source + QLatin1Char('.') + QString(Charset).remove(u'-').toLower();
    if (QString::fromLocal8Bit(probe.readAllStandardOutput()).split(u'\n').contains(normalized))
        return QString();
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("localedef"),
               {QStringLiteral("-i"), Source, QStringLiteral("-f"), Charset, QDir(Folder).filePath(Name)});
    if (!make.waitForStarted())
        return QStringLiteral("localedef cannot be started (package locales)");
    make.waitForFinished(120000);
    if (make.exitStatus() != QProcess::NormalExit || !QFileInfo(QDir(Folder).filePath(Name)).isDir())
        return QStringLiteral("localedef failed: ") + QString::fromLocal8Bit(make.readAll());
    Environment.insert(QStringLiteral("LOCPATH"), Folder);
    return QString();
}

} // namespace

// The run log is written in the character set of the user's locale: a
// script named "Änderungen.sql" is named in ISO-8859-1 bytes under
// de_DE.ISO-8859-1, in UTF-8 under a UTF-8 locale and under the C locale,
// whose ASCII could not name it.
TEST(ProgramTest, TheRunLogIsInTheLocalesCharacterSet)
{
    struct Case
    {
        const char *name;
        QString locale;
        QByteArray scriptName; // as the log's bytes name it
    };
    const Case cases[] = {
        {"de_DE.ISO-8859-1", QStringLiteral("de_DE.ISO-8859-1"), "\xC4nderungen.sql"},
        {"C.UTF-8", QStringLiteral("C.UTF-8"), "\xC3\x84nderungen.sql"},
        {"C", QStringLiteral("C"), "\xC3\x84nderungen.sql"},
    };
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("LC_ALL"), c.locale);
        if (c.locale.startsWith(QStringLiteral("de_DE"))) {
            const QString problem = prepareLocale(c.locale, QStringLiteral("de_DE"), QStringLiteral("ISO-8859-1"),
                                                  locales.path(), extra);
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        copySample(root.path(), true);
        editProject(root.path(), {{"../sample-output/update-live.sql", "../sample-output/\xC3\x84nderungen.sql"}});
        const Finished done = runProgram(
            root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")}, QString(), extra);
        EXPECT_EQ(done.exitCode, 0) << done.output.toStdString();
        const QStringList logs = logFiles(root.path());
        ASSERT_EQ(logs.size(), 1);
        const QByteArray log = fileBytes(logs.first());
        const QByteArray folder = QFile::encodeName(root.filePath(QStringLiteral("sample-output/")));
        EXPECT_TRUE(log.contains("\r\nScript written: " + folder + c.scriptName + "\r\n")) << log.toStdString();
    }
}

// Two runs started in the same second never share a log: a log name that
// is taken (here by files made beforehand for every second of the runs) is
// left as it is and each run takes the next free one, so a failing run and
// a clean run leave two whole logs, each with its own ending.
TEST(ProgramTest, TwoRunsStartedTogetherLeaveTwoWholeLogs)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    copySample(root.path(), true);
    const QString failing = root.filePath(QStringLiteral("samples/failing.stp"));
    ASSERT_TRUE(QFile::copy(root.filePath(QStringLiteral("samples/sample.stp")), failing));
    {
        QFile project(failing);
        ASSERT_TRUE(project.open(QIODevice::ReadWrite));
        QByteArray text = project.readAll();
        text.replace("<Offline>wholesale-v1.xml", "<Offline>gone.xml");
        ASSERT_TRUE(project.resize(0));
        project.write(text);
    }
    const QDir logs(root.filePath(QStringLiteral("sample-output")));
    QStringList taken;
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = -2; second < 300; ++second) {
        const QString name =
            now.addSecs(second).toString(QStringLiteral("'CmdLog 'yyMMdd-HHmmss'.txt'"));
        QFile file(logs.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("another run's log\r\n");
        taken << name;
    }

    QProcess clean, failed;
    startProgram(clean, root.path(), {QStringLiteral("samples/sample.stp"), QStringLiteral("/LOG:sample-output")});
    startProgram(failed, root.path(), {failing, QStringLiteral("/LOG:sample-output")});
    EXPECT_EQ(finishProgram(clean).exitCode, 0);
    EXPECT_EQ(finishProgram(failed).exitCode, 1);

    QStringList written;
    for (const QString &name : logs.entryList({QStringLiteral("CmdLog *.txt")}, QDir::Files)) {
        if (!taken.contains(name))
            written << name;
        else
            EXPECT_EQ(fileText(logs.filePath(name)), QStringLiteral("another run's log\r\n")) << name.toStdString();
    }
    ASSERT_EQ(written.size(), 2) << written.join(u',').toStdString();
    int completed = 0, failures = 0;
    for (const QString &name : written) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(name.endsWith(QStringLiteral(" (2).txt")) || name.endsWith(QStringLiteral(" (3).txt")));
        const QString text = fileText(logs.filePath(name));
        EXPECT_TRUE(text.startsWith(QStringLiteral("SQL Tamzo Command Line Mode\r\n"))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("SQL Tamzo Command Line Mode")), 1) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("\r\nEnded at: ")), 1) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << text.toStdString();
        const bool complete = text.contains(QStringLiteral("\r\nCompare Complete\r\n"));
        const bool errors = text.contains(QStringLiteral("\r\nThe Compare completed with errors.\r\n"));
        EXPECT_NE(complete, errors) << text.toStdString();
        completed += complete;
        failures += errors;
        if (errors) {
            EXPECT_TRUE(text.contains(QStringLiteral("gone.xml was not found"))) << text.toStdString();
        }
    }
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failures, 1);
}

// A Linux user's questions: -h and --help print the command line's usage
// with every switch, --version the version the build stamped; all end
// with 0 and run nothing.
TEST(ProgramTest, HelpAndVersionAreAnswered)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char *question : {"-h", "--help"}) {
        SCOPED_TRACE(question);
        const Finished done = runProgram(root.path(), {QString::fromLatin1(question)});
        EXPECT_EQ(done.exitCode, 0);
        const QString text = QString::fromLocal8Bit(done.output);
        for (const char *named : {"sqltamzo PROJECT.stp", "/LOG:folder", "/LOGNAME:name", "NOLOG, /NOLOG", "/DR",
                                  "/CR", "--version", "Exit codes: 0"})
            EXPECT_TRUE(text.contains(QLatin1String(named))) << named << "\n" << text.toStdString();
    }
    const Finished version = runProgram(root.path(), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, QByteArray("sqltamzo (SQL Tamzo) " TAMZO_VERSION "\n"));
    // No project was looked for, no error file written.
    EXPECT_TRUE(errorFileText(root.path()).isEmpty());
}
