// The fix-script run over the real 2008 scripter and a loader double: what
// is sent per object and in which transaction, what a failure leaves, the
// log and its colours, and the error file.

#include "namefixtestsupport.h"

#include "definitiontexts.h"
#include "dialogservice.h"
#include "environment.h"
#include "ioptions.h"
#include "scriptbatches.h"
#include "tamzoconstants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tamzo::dialogs::testing {
namespace {

// A procedure whose body holds lines that look like the script's own
// control lines.
const QString kTrickyBody = QStringLiteral("CREATE PROCEDURE dbo.P AS\r\nGO\r\nIF @@ERROR <> 0\r\nSELECT 'a'\r\n"
                                           "IF @@TRANCOUNT = 1\r\nsp_rename x\r\nGO");
const QString kView = QStringLiteral("CREATE VIEW dbo.V AS SELECT * FROM dbo.T");

class FixScriptRunTest : public NameFixTest
{
};

TEST_F(FixScriptRunTest, EachTickedObjectRunsItsBodyInItsOwnTransaction)
{
    const auto p = add(otSP, "P", kTrickyBody);
    const auto skipped = add(otView, "W", "CREATE VIEW dbo.W AS SELECT 1 AS A", false);
    const auto v = add(otView, "V", kView);
    LinesLog log;
    FixScriptRun run(runSetup(FixKind::QualifyName, &log));

    ASSERT_TRUE(run.Run({0, 1, 2}));

    const QStringList &calls = side.record->log;
    ASSERT_EQ(calls.count("Begin"), 2) << calls.join('\n').toStdString();
    EXPECT_EQ(calls.count("Commit"), 2);
    EXPECT_EQ(calls.count("Rollback"), 0);
    EXPECT_EQ(calls.first(), "Begin");
    EXPECT_EQ(calls.last(), "Commit");
    const QStringList sent = side.record->sent();
    for (const QString &batch : sent) {
        // Neither the script's own transaction nor its PRINT lines reach the
        // server: the run's transaction replaces them.
        EXPECT_FALSE(batch.contains("BEGIN TRANSACTION")) << batch.toStdString();
        EXPECT_FALSE(batch.contains("COMMIT TRANSACTION")) << batch.toStdString();
        EXPECT_FALSE(batch.contains("PRINT '")) << batch.toStdString();
        EXPECT_FALSE(batch.contains("dbo.W")) << batch.toStdString();
    }
    // The definition's control-like lines travel inside its one batch (its
    // "GO" lines with a line continuation between their letters, which the
    // server drops, so that sqlcmd does not cut the batch there either).
    const QStringList withBody = sent.filter("PROCEDURE dbo.P");
    ASSERT_EQ(withBody.size(), 1);
    EXPECT_TRUE(withBody[0].contains(
        "AS\r\nG\\\r\nO\r\nIF @@ERROR <> 0\r\nSELECT ''a''\r\nIF @@TRANCOUNT = 1\r\nsp_rename x\r\nG\\\r\nO"))
        << withBody[0].toStdString();
    EXPECT_EQ(sent.filter("VIEW dbo.V").size(), 1);

    EXPECT_TRUE(p->Fixed());
    EXPECT_TRUE(v->Fixed());
    EXPECT_FALSE(skipped->Fixed());
    EXPECT_EQ(log.lines, (QStringList{"Updating dbo.P Procedure", "dbo.P Procedure Updated Successfully",
                                      "Updating dbo.V View", "dbo.V View Updated Successfully", "", "",
                                      "   *** Script Completed For Sales ***", ""}));
    EXPECT_TRUE(run.Errors().isEmpty());
    EXPECT_EQ(run.LineColour(7, log.lines[6]), LogColour::Blue);
    EXPECT_EQ(run.LineColour(2, log.lines[1]), LogColour::Plain);

    // A fixed object never runs twice.
    side.record->log.clear();
    run.Run({0, 1, 2});
    EXPECT_EQ(side.record->log, QStringList());
}

TEST_F(FixScriptRunTest, AFailureRollsTheObjectBackAndALaterRunRetriesIt)
{
    const struct
    {
        const char *name;
        bool beginFails, commitFails;
        int failBatch;
        QStringList calls; // with "Exec" for any batch
        QString message;
    } cases[] = {
        {"second batch", false, false, 2, {"Begin", "Exec", "Exec", "Rollback"}, "Invalid object name 'dbo.T'."},
        {"begin", true, false, 0, {"Begin"}, "The transaction could not be started."},
        {"commit", false, true, 0, {}, "The transaction could not be committed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto v = add(otView, "V", kView);
        side.record->beginFails = c.beginFails;
        side.record->commitFails = c.commitFails;
        if (c.failBatch)
            side.record->failBatches.insert(c.failBatch, c.message);
        LinesLog log;
        FixScriptRun run(runSetup(FixKind::StarView, &log));
        run.Run({0});

        QStringList calls;
        for (const QString &entry : side.record->log)
            calls << (entry.startsWith("Exec ") ? QStringLiteral("Exec") : entry);
        if (!c.calls.isEmpty())
            EXPECT_EQ(calls, c.calls);
        else
            EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{"Commit", "Rollback"}));
        EXPECT_FALSE(v->Fixed());
        EXPECT_EQ(run.Errors(), (QStringList{"//**** Failed To Update dbo.V View ****//", c.message, ""}));
        EXPECT_EQ(log.lines.mid(0, 2), (QStringList{"Updating dbo.V View", "Failed To Update dbo.V View"}));
        EXPECT_EQ(run.ErrorLines(), QList<int>{2});
        EXPECT_EQ(run.LineColour(2, log.lines[1]), LogColour::Red);
        EXPECT_TRUE(log.lines.filter("Updated Successfully").isEmpty());

        // The next activation tries it again.
        side.record->beginFails = side.record->commitFails = false;
        side.record->failBatches.clear();
        side.record->log.clear();
        run.Run({0});
        EXPECT_TRUE(v->Fixed());
        EXPECT_EQ(side.record->log.last(), "Commit");
    }
}

TEST_F(FixScriptRunTest, AnActivationDuringARunStartsNothing)
{
    add(otView, "V", kView);
    add(otView, "V2", "CREATE VIEW dbo.V2 AS SELECT * FROM dbo.T");
    LinesLog log;
    FixScriptRun run(runSetup(FixKind::StarView, &log));
    int refused = 0;
    log.onLine = [&](const QString &) {
        if (run.Running() && !run.Run({0, 1}))
            ++refused;
    };
    run.Run({0, 1});
    EXPECT_GT(refused, 0);
    EXPECT_EQ(side.record->count("Begin"), 2);
    EXPECT_EQ(log.lines.filter("Script Completed").size(), 1);
}

TEST_F(FixScriptRunTest, NothingToRunGivesOnlyTheCompletionLines)
{
    add(otView, "V", kView, false);
    // An encrypted object's script is one comment line: not run.
    const auto secret = add(otSP, "S", "CREATE PROCEDURE dbo.S AS SELECT 1");
    objectOf(secret.get()).query<IComplexDefinition>()->SetEncrypted(com::WordTrue);
    LinesLog log;
    FixScriptRun run(runSetup(FixKind::QualifyName, &log));
    run.Run({0, 1});
    EXPECT_EQ(log.lines, (QStringList{"", "", "   *** Script Completed For Sales ***", ""}));
    EXPECT_EQ(side.record->log, QStringList());
    EXPECT_FALSE(secret->Fixed());
}

TEST_F(FixScriptRunTest, TheErrorFileIsWrittenOnlyAfterErrors)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    options->GeneralOptions()->SetProjectListLocation(folder.path());
    const QString file = QDir(folder.path()).filePath("Tamzo.txt");
    add(otView, "V", kView);

    FixScriptRun clean(runSetup(FixKind::StarView, nullptr));
    clean.Run({0});
    EXPECT_EQ(clean.SaveErrors(), QString());
    EXPECT_FALSE(QFile::exists(file));

    SetUp();
    options->GeneralOptions()->SetProjectListLocation(folder.path());
    add(otView, "V", kView);
    side.record->failBatches.insert(1, "Boom");
    FixScriptRun failing(runSetup(FixKind::StarView, nullptr));
    failing.Run({0});
    EXPECT_EQ(failing.SaveErrors(), file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("//**** Failed To Update dbo.V View ****//\r\nBoom\r\n\r\n"));
    ASSERT_FALSE(DialogService::instance().quiet().records().isEmpty());
    EXPECT_EQ(DialogService::instance().quiet().records().last().Request.Question, DialogQuestion::OpenDocument);
}

TEST_F(FixScriptRunTest, WithoutAProjectListFolderTheErrorFileGoesHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.path()));
    QFile setting("LogSetting.txt");
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
    setting.write(home.path().toLocal8Bit() + "/");
    setting.close();

    options->GeneralOptions()->SetProjectListLocation(QString());
    add(otView, "V", kView);
    side.record->failBatches.insert(1, "Boom");
    FixScriptRun run(runSetup(FixKind::StarView, nullptr));
    run.Run({0});
    const QString written = run.SaveErrors();
    QDir::setCurrent(before);
    EXPECT_EQ(written, QDir(home.path()).filePath("Tamzo.txt"));
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath("Tamzo.txt")));
}

// Every kind's fix script ends its body with a batch end: nothing is left
// unsent after the last "GO".
TEST_F(FixScriptRunTest, NoFixScriptLeavesLinesAfterItsLastBatch)
{
    const struct
    {
        FixKind kind;
        int objectKind;
        const char *body;
    } cases[] = {
        {FixKind::QualifyName, otView, "CREATE VIEW dbo.A AS SELECT * FROM T"},
        {FixKind::QualifyName, otSP, "CREATE PROCEDURE dbo.A AS SELECT 1"},
        {FixKind::QualifyName, otTrigger, "CREATE TRIGGER dbo.A ON T FOR INSERT AS SELECT 1"},
        {FixKind::QualifyName, otFunction, "CREATE FUNCTION dbo.A() RETURNS INT AS BEGIN RETURN 1 END"},
        {FixKind::StarView, otView, "CREATE VIEW dbo.A AS SELECT * FROM T"},
        {FixKind::IncorrectName, otView, "CREATE VIEW dbo.Old AS SELECT 1 AS A"},
        {FixKind::IncorrectName, otSP, "CREATE PROCEDURE dbo.Old AS SELECT 1"},
        {FixKind::IncorrectName, otDefault, "CREATE DEFAULT dbo.Old AS 0"},
        {FixKind::IncorrectName, otRule, "CREATE RULE dbo.Old AS @v > 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.body) + " kind " + std::to_string(int(c.kind)));
        SetUp();
        const auto item = add(c.objectKind, "A", c.body);
        FixScriptRun run(runSetup(c.kind, nullptr));
        ASSERT_TRUE(run.LoadScript(item.get()));
        const QStringList &lines = run.Script();
        ASSERT_GT(lines.size(), 14);
        int last = -1;
        for (int i = ScriptBodyStart(lines); i < lines.size() - 14; ++i) {
            const bool isProtected = run.Start() >= 0 && i >= run.Start() && i < run.Start() + run.Lines();
            if (!isProtected && lines[i].trimmed().compare("GO", Qt::CaseInsensitive) == 0)
                last = i;
        }
        ASSERT_GE(last, 0);
        for (int i = last + 1; i < lines.size() - 14; ++i)
            EXPECT_TRUE(lines[i].trimmed().isEmpty()) << i << ": " << lines[i].toStdString();
    }
}

} // namespace
} // namespace tamzo::dialogs::testing
