// The name-fixing tools without a window: the kind filter, which rows Run,
// Save and Copy act on, the saved file in both encodings, failures that
// leave the file and the clipboard alone, Run's questions, the refresh on
// close, the incorrect-names editor, and the saved script and the fix
// run's error list on a full disk.

#include "namefixtestsupport.h"

#include "definitiontexts.h"
#include "dialogservice.h"
#include "ioptions.h"
#include "tamzoconstants.h"
#include "testsupport/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace tamzo::dialogs::testing {
namespace {

class NameToolTest : public NameFixTest
{
protected:
    QuietPresenter &quiet() { return DialogService::instance().quiet(); }
    QByteArray read(const QString &File)
    {
        QFile f(File);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString scriptOf(NameFixTool &Tool, int Row)
    {
        QString text;
        EXPECT_TRUE(Tool.Script(Row, text));
        return text;
    }
};

TEST_F(NameToolTest, FilterTextAndVisibleRowsByKind)
{
    add(otView, "V", "CREATE VIEW dbo.V AS SELECT a FROM T");
    add(otSP, "P", "CREATE PROCEDURE dbo.P AS SELECT a FROM T");
    add(otTrigger, "G", "CREATE TRIGGER dbo.G ON T FOR INSERT AS SELECT 1");
    add(otFunction, "F", "CREATE FUNCTION dbo.F() RETURNS INT AS BEGIN RETURN 1 END");
    NameFixTool t = tool(FixKind::QualifyName);
    const struct
    {
        QList<int> shown;
        QString text;
        QList<int> rows;
    } cases[] = {
        {{1, 2, 3, 4}, ",1,2,3,4,", {0, 1, 2, 3}},
        {{1, 3}, ",1,3,", {0, 2}},
        {{4}, ",4,", {3}},
        {{}, ",", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NameFixTool::FilterText(c.shown), c.text);
        t.ApplyFilter(c.text);
        EXPECT_EQ(t.VisibleRows(), c.rows) << c.text.toStdString();
    }
    // All kinds hidden: nothing to run, save or copy.
    QString text;
    EXPECT_FALSE(t.CopyText(text));
    EXPECT_EQ(questions().value(0), "No Updates Selected: No updates have been selected to be scripted");
}

TEST_F(NameToolTest, EligibleRowsAreVisibleTickedAndUnfixed)
{
    add(otView, "V1", "CREATE VIEW dbo.V1 AS SELECT a FROM T");
    add(otSP, "P", "CREATE PROCEDURE dbo.P AS SELECT a FROM T"); // filtered out
    add(otView, "V2", "CREATE VIEW dbo.V2 AS SELECT a FROM T", false);
    const auto fixed = add(otView, "V3", "CREATE VIEW dbo.V3 AS SELECT a FROM T");
    add(otView, "V4", "CREATE VIEW dbo.V4 AS SELECT a FROM T");
    fixed->SetFixed(com::WordTrue);
    NameFixTool t = tool(FixKind::QualifyName);
    t.ApplyFilter(",1,");
    EXPECT_EQ(t.EligibleRows(), (QList<int>{0, 4}));
    EXPECT_EQ(t.Shade(3), RowShade::Fixed);
    EXPECT_EQ(t.Shade(0), RowShade::Window);

    t.SelectNone();
    EXPECT_EQ(t.EligibleRows(), QList<int>());
    EXPECT_TRUE(t.Item(1)->Selected()); // hidden rows keep their tick
    t.SelectAll();
    EXPECT_EQ(t.EligibleRows(), (QList<int>{0, 2, 4}));
    t.ToggleSelected(2);
    EXPECT_EQ(t.EligibleRows(), (QList<int>{0, 4}));
}

TEST_F(NameToolTest, SaveWritesTheScriptsWithTheirSeparatorsInBothEncodings)
{
    add(otView, "V1", "CREATE VIEW dbo.V1 AS SELECT * FROM T");
    add(otView, "Café", "CREATE VIEW dbo.Café AS SELECT * FROM T");
    add(otView, "V3", "CREATE VIEW dbo.V3 AS SELECT * FROM T");
    NameFixTool t = tool(FixKind::StarView);
    const QString s0 = scriptOf(t, 0), s1 = scriptOf(t, 1), s2 = scriptOf(t, 2);
    ASSERT_TRUE(s0.endsWith("\r\n"));
    // The first two scripts meet without an empty line pair; each later one
    // is preceded by one.
    const QString expected = s0 + s1 + "\r\n\r\n" + s2;
    QTemporaryDir dir;
    for (const int format : {1, 0}) {
        SCOPED_TRACE(format);
        const QString file = dir.filePath(QStringLiteral("out%1.sql").arg(format));
        ASSERT_TRUE(t.SaveTo(file, format));
        const QByteArray bytes = read(file);
        QString text;
        if (format == 1) {
            ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
            QStringDecoder utf16(QStringDecoder::Utf16LE);
            text = utf16(bytes.mid(2));
        } else {
            QStringDecoder local(QStringDecoder::System);
            text = local(bytes);
        }
        EXPECT_EQ(text, expected);
        EXPECT_TRUE(text.contains("Café")); // never "?" for the é
        // The file splits at the same "GO" lines as the scripts one by one.
        const auto goLines = [](const QString &Text) {
            return int(definitions::splitLines(Text).filter(QRegularExpression("^GO$")).size());
        };
        EXPECT_EQ(goLines(text), goLines(s0) + goLines(s1) + goLines(s2));
    }
}

TEST_F(NameToolTest, AScripterFailureLeavesTheFileAndTheClipboardAlone)
{
    add(otView, "V1", "CREATE VIEW dbo.V1 AS SELECT * FROM T");
    add(otTable, "T", QString()); // not a view: its star-view script cannot be made
    NameFixTool t = tool(FixKind::StarView);
    QTemporaryDir dir;
    const QString file = dir.filePath("keep.sql");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    EXPECT_FALSE(t.SaveTo(file, 1));
    EXPECT_EQ(read(file), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.sql"});
    QString text = "clipboard";
    EXPECT_FALSE(t.CopyText(text));
    EXPECT_EQ(text, QString());
    EXPECT_EQ(questions(),
              (QStringList{"Script Save Failed: Save failed with error: The script of Table dbo.T could not be made.",
                           "Script Copy Failed: Copy failed with error: The script of Table dbo.T could not be made."}));
}

TEST_F(NameToolTest, CopyJoinsTheEligibleScripts)
{
    add(otView, "V1", "CREATE VIEW dbo.V1 AS SELECT * FROM T", false);
    add(otView, "V2", "CREATE VIEW dbo.V2 AS SELECT * FROM T");
    add(otView, "V3", "CREATE VIEW dbo.V3 AS SELECT * FROM T");
    NameFixTool t = tool(FixKind::StarView);
    QString text;
    ASSERT_TRUE(t.CopyText(text));
    EXPECT_EQ(text, scriptOf(t, 1) + "\r\n\r\n" + scriptOf(t, 2));
}

TEST_F(NameToolTest, RunAsksBeforeTheUpdateWindowAndCloseRefreshesAfterARun)
{
    add(otView, "V1", "CREATE VIEW dbo.V1 AS SELECT * FROM T");
    const struct
    {
        int answer;
        bool option;
        bool shown, refreshed;
    } cases[] = {
        {IdCancel, true, false, false},
        {IdOK, true, true, true},
        {IdOK, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer * 10 + c.option);
        events->clearLog();
        quiet().clear();
        NameFixTool t = tool(FixKind::StarView);
        t.SetRefreshAfterUpdate(c.option);
        quiet().queueAnswer(c.answer);
        QList<int> given = {-1};
        EXPECT_EQ(t.Run([&](const QList<int> &Order) { given = Order; }), c.shown);
        EXPECT_EQ(given, c.shown ? QList<int>{0} : QList<int>{-1});
        EXPECT_TRUE(questions().value(0).startsWith("Database Backup: "));
        t.Close();
        EXPECT_EQ(events->callsOf(EventsMember::RefreshStructureComparison).size(), c.refreshed ? 1 : 0);
    }
}

// A schema read from a snapshot has no database to change: Run says the
// tool needs a live one, asks nothing else and opens no update window.
TEST_F(NameToolTest, RunOnASnapshotSaysThatTheToolNeedsALiveDatabase)
{
    add(otView, "V1", "CREATE VIEW V1 AS SELECT a FROM T");
    side.schema->SetOffline(com::WordTrue);
    for (const FixKind kind : {FixKind::QualifyName, FixKind::StarView, FixKind::IncorrectName}) {
        quiet().clear();
        NameFixTool t = tool(kind);
        bool shown = false;
        EXPECT_FALSE(t.Run([&](const QList<int> &) { shown = true; }));
        EXPECT_FALSE(shown);
        ASSERT_EQ(questions().size(), 1);
        EXPECT_TRUE(questions()[0].startsWith("Live Database Required: ")) << questions()[0].toStdString();
        EXPECT_TRUE(questions()[0].contains("was loaded from a snapshot")) << questions()[0].toStdString();
    }
}

TEST_F(NameToolTest, SaveProposesTheSidesNameAndSideBUsesItsOwnObjects)
{
    FixSide b = makeSide(QStringLiteral("Other:DB"));
    add(b, otView, "dbo", "V", "CREATE VIEW dbo.V AS SELECT 1 AS A");
    NameFixTool t = tool(FixKind::IncorrectName, b);
    EXPECT_EQ(t.Load().get(), static_cast<ILoad *>(b.load.get()));
    EXPECT_EQ(t.Scripter(), b.scripter.get());
    t.Item(0)->SetCorrected(com::WordTrue);
    t.Save(); // the quiet presenter cancels the chooser
    const auto &records = quiet().records();
    ASSERT_FALSE(records.isEmpty());
    EXPECT_TRUE(records.last().Request.Content.endsWith("OtherDB.sql")) << records.last().Request.Content.toStdString();
}

// ---- the incorrect-names tool ----

TEST_F(NameToolTest, OnlyCorrectedRowsCanBeTicked)
{
    const auto plain = add(otView, "V", "CREATE VIEW dbo.Old AS SELECT 1 AS A", false);
    const auto corrected = add(otSP, "P", "CREATE PROCEDURE dbo.P AS SELECT 1", false);
    corrected->SetCorrected(com::WordTrue);
    NameFixTool t = tool(FixKind::IncorrectName);
    EXPECT_EQ(t.Shade(0), RowShade::Uncorrected);
    EXPECT_EQ(t.Shade(1), RowShade::Window);
    t.ToggleSelected(0);
    EXPECT_FALSE(plain->Selected());
    t.SelectAll();
    EXPECT_FALSE(plain->Selected());
    EXPECT_TRUE(corrected->Selected());
}

TEST_F(NameToolTest, LeavingAnEditedRowAsksAndAFailingSaveKeepsTheRow)
{
    add(otView, "V", "CREATE VIEW dbo.Old AS SELECT 1 AS A", false);
    add(otView, "W", "CREATE VIEW dbo.W AS SELECT 2 AS B", false);
    NameFixTool t = tool(FixKind::IncorrectName);
    DefinitionEdit edit(t);
    ASSERT_TRUE(edit.FocusChanging(0, QString()));
    const QString stored = edit.DefinitionOf(0);
    EXPECT_TRUE(stored.contains("CREATE VIEW dbo.Old AS SELECT 1 AS A")) << stored.toStdString();

    // Yes with a text that still names another object: refused, row kept.
    edit.TextChanged();
    quiet().queueAnswer(IdYes);
    EXPECT_FALSE(edit.FocusChanging(1, "CREATE VIEW dbo.Older AS SELECT 1 AS A"));
    EXPECT_EQ(edit.CurrentRow(), 0);
    EXPECT_TRUE(edit.Edited());
    EXPECT_EQ(questions().value(1),
              "Correct Name Not Found: The correct name could not be found in this definition.");

    // Cancel brings the stored text back.
    EXPECT_EQ(edit.Cancel(), stored);
    EXPECT_FALSE(edit.Edited());

    // Yes with the corrected name: stored, corrected, ticked, and the move
    // goes on.
    edit.TextChanged();
    quiet().queueAnswer(IdYes);
    EXPECT_TRUE(edit.FocusChanging(1, "CREATE VIEW dbo.V AS SELECT 1 AS A"));
    EXPECT_EQ(edit.CurrentRow(), 1);
    EXPECT_TRUE(t.Item(0)->Corrected());
    EXPECT_TRUE(t.Item(0)->Selected());
    EXPECT_EQ(edit.DefinitionOf(0), "CREATE VIEW dbo.V AS SELECT 1 AS A");

    // No discards the edits; refocusing the same row asks nothing.
    edit.TextChanged();
    const int asked = int(quiet().records().size());
    EXPECT_TRUE(edit.FocusChanging(1, "x"));
    EXPECT_EQ(int(quiet().records().size()), asked);
    EXPECT_TRUE(edit.FocusChanging(0, "x")); // the quiet answer is No
    EXPECT_FALSE(t.Item(1)->Corrected());
    EXPECT_EQ(edit.CurrentRow(), 0);
}

TEST_F(NameToolTest, PagesFollowWhichListsHoldItems)
{
    const struct
    {
        int a, b;
        bool showA, showB;
        QString captionA, captionB;
        int page;
    } cases[] = {
        {2, 1, true, true, "&A: One", "&B: Two", 0},
        {2, 0, true, false, "One", "", 0},
        {0, 3, false, true, "", "Two", 1},
    };
    for (const auto &c : cases) {
        const IncorrectNamePages pages = IncorrectNamePagesOf("One", c.a, "Two", c.b);
        EXPECT_EQ(pages.ShowA, c.showA);
        EXPECT_EQ(pages.ShowB, c.showB);
        EXPECT_EQ(pages.CaptionA, c.captionA);
        EXPECT_EQ(pages.CaptionB, c.captionB);
        EXPECT_EQ(pages.ActivePage, c.page);
    }
}


// ---- A full disk ---------------------------------------------------------------

// The tool's saved script and the fix run's error list, each on a disk
// that fills at its first byte, in the middle of a file larger than the
// write buffer, and at commit, where only the last piece of a small file
// is written (the piece QSaveFile's commit let go unchecked).
using tamzo::testsupport::FullDiskAt;

struct NameFixDiskCase
{
    const char *Name;
    bool ErrorList; // the fix run's "Tamzo.txt", else the tool's saved script
    FullDiskAt At;
};

class NameFixFullDiskTest : public NameToolTest, public ::testing::WithParamInterface<NameFixDiskCase>
{
protected:
    bool large() const { return GetParam().At != FullDiskAt::Commit; }
    QString fileName() const { return GetParam().ErrorList ? QStringLiteral("Tamzo.txt") : QStringLiteral("fix.sql"); }
    // The objects the case's file is made of: large, or small enough to
    // stay in the write buffer until commit.
    void addObjects()
    {
        const int count = large() ? 150 : 6;
        const QString padding(2000, u'x');
        for (int i = 0; i < count; ++i)
            add(otView, QStringLiteral("V%1").arg(i),
                QStringLiteral("CREATE VIEW dbo.V%1 AS SELECT * FROM T /* %2 */").arg(i).arg(padding));
        if (GetParam().ErrorList)
            // Every batch fails, with a long reason.
            for (int batch = 1; batch <= count * 4; ++batch)
                side.record->failBatches.insert(batch, QStringLiteral("Boom ") + padding);
    }
    // Writes the file into Folder as closing the fix window or the tool's
    // Save does; answers whether the caller was told it was written.
    bool write(NameFixTool &Tool, FixScriptRun &Run, const QString &Folder)
    {
        if (!GetParam().ErrorList)
            return Tool.SaveTo(QDir(Folder).filePath(fileName()), 0);
        options->GeneralOptions()->SetProjectListLocation(Folder);
        return !Run.SaveErrors().isEmpty();
    }
};

TEST_P(NameFixFullDiskTest, KeepsTheEarlierFileAndSaysWhy)
{
    addObjects();
    NameFixTool tool = this->tool(FixKind::StarView);
    FixScriptRun run(runSetup(FixKind::StarView, nullptr));
    if (GetParam().ErrorList)
        run.Run(tool.EligibleRows());

    // The file's size, from a write on a disk with room.
    QTemporaryDir roomy;
    ASSERT_TRUE(write(tool, run, roomy.path())) << questions().join(u'\n').toStdString();
    const qint64 size = QFileInfo(roomy.filePath(fileName())).size();
    ASSERT_TRUE(tamzo::testsupport::FullDiskSizeFits(GetParam().At, large(), size)) << size;

    QTemporaryDir dir;
    const QString file = dir.filePath(fileName());
    const QByteArray earlier = QByteArray("-- the earlier good file\r\n").repeated(1000);
    ASSERT_TRUE(tamzo::testsupport::WriteEarlierFile(file, earlier));
    quiet().clear();
    bool written = true;
    {
        const tamzo::testsupport::FileSizeLimit full(tamzo::testsupport::FullDiskLimit(GetParam().At, size));
        written = write(tool, run, dir.path());
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(read(file), earlier);
    EXPECT_EQ(tamzo::testsupport::FolderEntries(dir.path()), QStringList{fileName()}) << "no temporary file is left";
    const QString said = GetParam().ErrorList ? QStringLiteral("Error List Not Saved: The errors of this run cannot be "
                                                               "saved to ") +
                                                    file + QStringLiteral(": File too large")
                                              : QStringLiteral("Script Save Failed: Save failed with error: File too large");
    EXPECT_EQ(questions(), QStringList{said});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, NameFixFullDiskTest,
    ::testing::Values(NameFixDiskCase{"ScriptAtTheStart", false, FullDiskAt::Start},
                      NameFixDiskCase{"ScriptInTheMiddle", false, FullDiskAt::Middle},
                      NameFixDiskCase{"ScriptAtCommit", false, FullDiskAt::Commit},
                      NameFixDiskCase{"ErrorListAtTheStart", true, FullDiskAt::Start},
                      NameFixDiskCase{"ErrorListInTheMiddle", true, FullDiskAt::Middle},
                      NameFixDiskCase{"ErrorListAtCommit", true, FullDiskAt::Commit}),
    [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace tamzo::dialogs::testing
