// The structure script manager and the script progress window offscreen,
// over the bundled sample's two snapshots compared through the road: the
// pages by which side has changes, the status filters, the script view,
// save and copy of a side, the close question and a run of a side made
// live with a recording loader.

#include "runnertestsupport.h"

#include "filtermgr.h"
#include "helpcontext.h"
#include "scriptmgr.h"
#include "scriptprogress.h"
#include "ui_scriptmgr.h"

#include "comparisonroad.h"
#include "converterclasses.h"
#include "dependencyengine.h"
#include "iload.h"
#include "ioptions.h"
#include "options.h"
#include "schemadiffserver.h"
#include "schemamodelserver.h"
#include "settingsserver.h"
#include "shellcore.h"
#include "sql2005load.h"
#include "sql2008displayserver.h"
#include "sql2008server.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"
#include "dialogservice.h"
#include "displaycore/displaycoreserver.h"
#include "events/eventsserver.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/widgets/widgettestsupport.h"
#include "uikit/editlinks.h"
#include "uikit/imgbutton.h"
#include "uikit/placementlogic.h"
#include "uikit/searchtree.h"

#include <Qsci/qsciscintilla.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace tamzo::dialogs::testing {
namespace {

using tamzo::testing::SamplePath;
using tamzo::testing::SaveScreenshot;

class ScriptMgrWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::EnsureApplication();
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        registerEventsClassesInProcess();
        display::registerDisplayCoreClassesInProcess();
        display::registerSql2008DisplayClassesInProcess();
        com::registerClassesInProcess(options::optionsClasses());
        com::registerClassesInProcess(load::sql2005LoadClasses());
        com::registerClassesInProcess(settings::settingsClasses());
        com::registerClassesInProcess(schemaDiffClasses());
        com::registerClassesInProcess(warnings::warningsClasses());
        com::registerClassesInProcess(script::sql2008ScripterClasses());
        dependency::registerDependencyClassesInProcess();
        for (const convert::ConverterClass &converter : convert::converterClasses())
            com::registerClassesInProcess(convert::converterServerClasses(converter.library));
    }

    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        registry = std::make_unique<tamzo::testing::ScopedRegistryFile>();
        events = tamzo::testing::RecordingEvents::create();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        options->GeneralOptions()->SetTempLocation(temp.path());
        options->GeneralOptions()->SetProjectListLocation(temp.path());
        options->GeneralOptions()->SetSaveDirectory(temp.path());
        DialogService &dialogs = DialogService::instance();
        dialogs.setPresenter(nullptr);
        dialogs.quiet().clear();
        core.Events = com::ComPtr<IEvents>(events->asEvents());
        core.GlobalOptions = CoOptions::Create();
        ASSERT_TRUE(core.GlobalOptions->Initialise(events->asEvents()));
        core.Options = options;
        road = std::make_unique<ComparisonRoad>(core);
        mainWindow = std::make_unique<QWidget>();
        filters::InitialiseFilterMgr(mainWindow.get(), events->asEvents());
    }

    void TearDown() override
    {
        window.reset();
        filters::FreeFilterMgr();
        mainWindow.reset();
        if (road) {
            road->KillSchema(road->LoadA, true);
            road->KillSchema(road->LoadB, true);
        }
        road.reset();
        core.Options = nullptr;
        core.GlobalOptions = nullptr;
        core.Events = nullptr;
        tamzo::testing::ProcessEvents();
    }

    com::ComPtr<ILoad> sampleLoader(const QString &File)
    {
        auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(SamplePath(File));
        return load;
    }

    enum class Sides { BOnly, Both, None };

    // The sample compared (v2 side A, v1 side B; v1 against itself for no
    // changes), every change made to B, and for Both one table only in A
    // dropped from A instead.
    bool compare(Sides Which)
    {
        road->LoadA = sampleLoader(Which == Sides::None ? QStringLiteral("wholesale-v1.xml")
                                                        : QStringLiteral("wholesale-v2.xml"));
        road->LoadB = sampleLoader(QStringLiteral("wholesale-v1.xml"));
        if (!road->RunStructureCompare(true))
            return false;
        road->SchemaCompare->MakeBEqualA();
        if (Which == Sides::Both) {
            const com::ComPtr<IComparisonList> tables = road->SchemaCompare->CompareList(otTable);
            for (int i = 0, n = tables->Count(); i < n; ++i) {
                com::ComPtr<com::IDispatch> entry;
                tables->GetItem(i, entry);
                const auto pair = com::queryAs<IBaseCompare>(entry.get());
                if (pair && pair->Status() == osDeleted) {
                    pair->SetFixStatus(fxDeleteLeft);
                    break;
                }
            }
        }
        return true;
    }

    StructureScriptInputs inputs()
    {
        StructureScriptInputs in;
        in.Events = events->asEvents();
        in.Options = options.get();
        in.SchemaA = road->LoadA->Schema().get();
        in.SchemaB = road->LoadB->Schema().get();
        in.SchemaCompare = road->SchemaCompare.get();
        in.CompareSettings = road->CompareSettings.get();
        in.ConverterA = road->ConverterA.get();
        in.ConverterB = road->ConverterB.get();
        return in;
    }

    // The manager prepared over the comparison and shown (not modal).
    TfScriptMgr *open(Sides Which)
    {
        if (!compare(Which)) {
            ADD_FAILURE() << "the sample comparison failed";
            return nullptr;
        }
        window = std::make_unique<TfScriptMgr>(mainWindow.get());
        window->ItemScript = [this, base = window->ItemScript](ScriptSide Side, IScriptItem *Item, ScriptUse Use,
                                                               ObjectScript &Result) {
            ++scripterCalls;
            return base(Side, Item, Use, Result);
        };
        if (!window->Prepare(inputs())) {
            ADD_FAILURE() << "the manager was not prepared";
            return nullptr;
        }
        window->resize(900, 560);
        tamzo::testing::ShowAndWait(window.get());
        return window.get();
    }

    Ui::TfScriptMgr *ui() const { return window->Form(); }
    int visibleRows(ScriptSide Side) const { return int(window->VisibleRows(Side).size()); }
    QStringList questions() const { return DialogService::instance().quiet().texts(); }
    int documentsOpened() const
    {
        int n = 0;
        for (const auto &record : DialogService::instance().quiet().records())
            n += record.Request.Question == DialogQuestion::OpenDocument;
        return n;
    }

    QTemporaryDir temp;
    std::unique_ptr<tamzo::testing::ScopedRegistryFile> registry;
    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<IOptions> options;
    ShellCore core;
    std::unique_ptr<ComparisonRoad> road;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<TfScriptMgr> window;
    int scripterCalls = 0;
};

TEST_F(ScriptMgrWindowTest, PagesFollowTheSidesWithChanges)
{
    const struct
    {
        const char *name;
        Sides sides;
        bool tabA, tabB, tabNone;
        int active;
        const char *captionA, *captionB;
        bool saveAndCopy;
        const char *screenshot;
    } rows[] = {
        {"both", Sides::Both, true, true, false, 0, "&A: Changes to ", "&B: Changes to ", true, "scriptmgr-page-a"},
        {"B only", Sides::BOnly, false, true, false, 1, "Database A", "Changes to ", true, "scriptmgr-page-b"},
        {"none", Sides::None, false, false, true, 2, "Database A", "Database B", false, "scriptmgr-no-changes"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(open(row.sides));
        EXPECT_EQ(ui()->pager->isTabVisible(0), row.tabA);
        EXPECT_EQ(ui()->pager->isTabVisible(1), row.tabB);
        EXPECT_EQ(ui()->pager->isTabVisible(2), row.tabNone);
        EXPECT_EQ(ui()->pager->currentIndex(), row.active);
        EXPECT_TRUE(window->PageCaption(ScriptSide::A).startsWith(QLatin1String(row.captionA)));
        EXPECT_TRUE(window->PageCaption(ScriptSide::B).startsWith(QLatin1String(row.captionB)));
        EXPECT_EQ(ui()->pDatabaseA->isVisible(), row.active == 0);
        EXPECT_EQ(ui()->pDatabaseB->isVisible(), row.active == 1);
        EXPECT_EQ(ui()->pNoChanges->isVisible(), row.active == 2);
        EXPECT_EQ(ui()->bSave->isEnabled(), row.saveAndCopy);
        EXPECT_EQ(ui()->bCopy->isEnabled(), row.saveAndCopy);
        // Both sides are snapshots: never run.
        EXPECT_FALSE(ui()->bRun->isEnabled());
        if (row.active < 2) {
            const ScriptSide shown = row.active == 0 ? ScriptSide::A : ScriptSide::B;
            EXPECT_EQ(window->ShownSide(), shown);
            // The first row is focused and its script shown.
            EXPECT_GT(visibleRows(shown), 0);
            EXPECT_EQ(window->Tree(shown)->currentIndex().row(), window->VisibleRows(shown).first());
            EXPECT_FALSE(window->ScriptView(shown)->text().isEmpty());
        }
        SaveScreenshot(window.get(), QLatin1String(row.screenshot));
    }
}

TEST_F(ScriptMgrWindowTest, EveryStatusHiddenEmptiesTheSide)
{
    // The help pages are there (their handler installed before the window
    // opens, as the program does at its start).
    int helpTopic = 0;
    SetHelpContextHandler([&helpTopic](int Context) { helpTopic = Context; });
    ASSERT_TRUE(open(Sides::BOnly));
    ASSERT_GT(visibleRows(ScriptSide::B), 0);
    window->SetAllStatusHidden(ScriptSide::B, true);
    EXPECT_EQ(visibleRows(ScriptSide::B), 0);
    EXPECT_TRUE(window->ScriptView(ScriptSide::B)->text().isEmpty());
    EXPECT_FALSE(ui()->bRun->isEnabled());
    EXPECT_TRUE(window->Notice(ScriptSide::B)->isVisible());
    {
        // The notice, taller than the strip beside the tool bars, scrolls
        // there: its whole text is laid out and its end can be brought into
        // view.
        tamzo::testing::ProcessEvents();
        QLabel *notice = window->Notice(ScriptSide::B);
        EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));
        auto *box = qobject_cast<QScrollArea *>(notice->parentWidget()->parentWidget());
        ASSERT_NE(box, nullptr);
        QScrollBar *bar = box->verticalScrollBar();
        bar->setValue(bar->maximum());
        EXPECT_GE(box->viewport()->height() + bar->value(), notice->height());
    }
    EXPECT_TRUE(window->findChild<QAction *>(QStringLiteral("mAddedObjects2"))->isChecked());
    EXPECT_EQ(ui()->bModifiedObjects2->toolTip(), QStringLiteral("Currently filtering objects that are Modified"));
    // The refresh box is the general option.
    ui()->cbRefresh->click();
    EXPECT_EQ(options->GeneralOptions()->RefreshAfterUpdate(),
              ui()->cbRefresh->isChecked() ? com::WordTrue : com::WordFalse);
    // The pager's help button asks for topic 510.
    window->findChild<QToolButton *>(QStringLiteral("pagerHelp"))->click();
    SetHelpContextHandler(nullptr);
    EXPECT_EQ(helpTopic, 510);
    // "Show All" brings them back; a status button mirrors its menu item.
    window->SetAllStatusHidden(ScriptSide::B, false);
    const int all = visibleRows(ScriptSide::B);
    EXPECT_GT(all, 0);
    EXPECT_FALSE(window->Notice(ScriptSide::B)->isVisible());
    ui()->bAddedObjects2->click();
    EXPECT_TRUE(window->findChild<QAction *>(QStringLiteral("mAddedObjects2"))->isChecked());
    EXPECT_LT(visibleRows(ScriptSide::B), all);
}

TEST_F(ScriptMgrWindowTest, TheSameRowTwiceAsksTheScripterOnce)
{
    ASSERT_TRUE(open(Sides::BOnly));
    const QList<int> rows = window->VisibleRows(ScriptSide::B);
    ASSERT_GE(rows.size(), 2);
    TSearchTree *tree = window->Tree(ScriptSide::B);
    const auto focus = [&](int Row) { tree->setCurrentIndex(tree->model()->index(Row, 0)); };
    const int before = scripterCalls;
    focus(rows[1]);
    EXPECT_EQ(scripterCalls, before + 1);
    focus(rows[1]);
    window->FocusChanged(ScriptSide::B, rows[1]);
    EXPECT_EQ(scripterCalls, before + 1);
    focus(rows[0]);
    EXPECT_EQ(scripterCalls, before + 2);
    // The find matches the row's name: any case, whole words on request.
    const QModelIndex node = tree->model()->index(rows[0], 0);
    const QString name = node.siblingAtColumn(1).data().toString();
    ASSERT_GE(name.size(), 4);
    EXPECT_EQ(tree->DoSearch(node, name.left(3).toLower()), 0);
    EXPECT_NE(tree->DoSearch(node, QStringLiteral("no such name")), 0);
    tree->SearchOptions()->SetMatchCase(true);
    EXPECT_EQ(name.left(3).toLower() == name.left(3), tree->DoSearch(node, name.left(3).toLower()) == 0);
    tree->SearchOptions()->SetMatchCase(false);
    tree->SearchOptions()->SetWholeWord(true);
    EXPECT_EQ(tree->DoSearch(node, name), 0);
    EXPECT_NE(tree->DoSearch(node, name.left(name.size() - 1)), 0);
}

TEST_F(ScriptMgrWindowTest, SaveAndCopyJoinTheVisibleScripts)
{
    ASSERT_TRUE(open(Sides::BOnly));
    options->GeneralOptions()->SetSaveFormat(1);
    QuietPresenter &quiet = DialogService::instance().quiet();
    const QString file = temp.filePath(QStringLiteral("b.structure.sql"));
    quiet.queueSaveFile(file);
    quiet.queueAnswer(IdYes); // display it
    window->bSaveClick();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QLatin1String("CREATE TABLE")));
    EXPECT_TRUE(window->PageCaption(ScriptSide::B).endsWith(QLatin1String(" - Saved")));
    EXPECT_EQ(documentsOpened(), 1);
    EXPECT_EQ(options->GeneralOptions()->SaveDirectory(), temp.path());

    // Copy: the same text on the clipboard (its header's time may have
    // moved on to the next minute), the page marked once.
    window->bCopyClick();
    const auto timeless = [](QString Script) {
        static const QRegularExpression generated(QStringLiteral("^-- Generated [^\r\n]*"),
                                                  QRegularExpression::MultilineOption);
        return Script.remove(generated);
    };
    EXPECT_EQ(timeless(QGuiApplication::clipboard()->text()), timeless(text));
    EXPECT_TRUE(window->PageCaption(ScriptSide::B).endsWith(QLatin1String(" - Saved - Copied")));

    // Cancelled at the first question: an empty clipboard.
    events->queueAnswer(EventsMember::UpdateProgress, 1);
    window->bCopyClick();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(window->PageCaption(ScriptSide::B).count(QLatin1String(" - Copied")), 1);
}

TEST_F(ScriptMgrWindowTest, ClosingAsksWhileAShownSideIsUntouched)
{
    ASSERT_TRUE(open(Sides::Both));
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.queueSaveFile(temp.filePath(QStringLiteral("a.structure.sql")));
    window->bSaveClick();
    ASSERT_TRUE(window->PageCaption(ScriptSide::A).endsWith(QLatin1String(" - Saved")));
    quiet.clear();
    // Cancel (the quiet answer) keeps the window open.
    window->reject();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(quiet.records().size(), 1);
    EXPECT_TRUE(questions().first().contains(QLatin1String("Structure Update Not Executed")));
    quiet.queueAnswer(IdFirstCustom);
    window->reject();
    EXPECT_FALSE(window->isVisible());
    // The components are let go.
    EXPECT_FALSE(window->Components().ListA);
    EXPECT_FALSE(window->Components().ScripterB);
}

// A run of side B made live: the progress window runs the visible rows
// once, greys the completed ones, writes and opens the error list of one
// failed object; a second run asks first.
TEST_F(ScriptMgrWindowTest, ARunGreysCompletedRowsAndAsksBeforeRunningAgain)
{
    ASSERT_TRUE(compare(Sides::BOnly));
    ISchema *schemaB = road->LoadB->Schema().get();
    schemaB->SetOffline(com::WordFalse);
    auto record = std::make_shared<LoadRecord>();
    window = std::make_unique<TfScriptMgr>(mainWindow.get());
    window->SideLoader = [record](ISchema *Schema) {
        return com::makeObject<RecordingLoad, ILoad>(record, Schema);
    };
    ASSERT_TRUE(window->Prepare(inputs()));
    tamzo::testing::ShowAndWait(window.get());
    ASSERT_TRUE(ui()->bRun->isEnabled());
    // The catalog's script has nothing to run (it would stay to run
    // forever): filtered out through the panel's side B toggle.
    for (int i = 0, n = int(filters::fFilterMgr->Toggles().records(filters::FilterMode::fmToolB).size()); i < n; ++i)
        if (filters::fFilterMgr->Toggles().records(filters::FilterMode::fmToolB)[size_t(i)].ObjectType == otCatalog)
            filters::fFilterMgr->RecordAction(filters::FilterMode::fmToolB, i)->trigger();
    ASSERT_TRUE(window->Notice(ScriptSide::B)->isVisible());
    const QList<int> rows = window->VisibleRows(ScriptSide::B);
    ASSERT_FALSE(rows.isEmpty());
    // The first batch of the run fails: one object fails.
    record->failBatches.insert(1, QStringLiteral("Invalid object name 'dbo.Missing'."));

    // The progress window: its log and button once the run has ended.
    QStringList logLines;
    int progressRuns = -1;
    bool closeEnabled = false;
    QString closeCaption;
    bool shot = false;
    int problemStyle = -1, completedStyle = -1, plainStyle = -1;
    const auto closeProgress = [&] {
        auto *progress = qobject_cast<TfScriptProgress *>(QApplication::activeModalWidget());
        if (!progress || !progress->bCancel()->isEnabled())
            return false;
        QsciScintilla *log = progress->reDef();
        logLines = log->text().split(u'\n');
        log->recolor();
        const auto styleOfLine = [log](const QString &Holding) {
            for (int line = 0; line < log->lines(); ++line)
                if (log->text(line).contains(Holding))
                    return int(log->SendScintilla(QsciScintilla::SCI_GETSTYLEAT,
                                                  log->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, long(line))));
            return -1;
        };
        problemStyle = styleOfLine(QStringLiteral("Problem:"));
        completedStyle = styleOfLine(QStringLiteral("*** Script Completed"));
        plainStyle = styleOfLine(QStringLiteral("Deleted Successfully"));
        progressRuns = progress->RunsStarted();
        closeEnabled = progress->bCancel()->isEnabled();
        closeCaption = progress->bCancel()->Caption();
        // Activating it again starts nothing.
        QApplication::setActiveWindow(window.get());
        QApplication::setActiveWindow(progress);
        tamzo::testing::ProcessEvents();
        progressRuns = progress->RunsStarted();
        if (!shot)
            shot = SaveScreenshot(progress, QStringLiteral("scriptprogress-one-failed")) || true;
        progress->bCancel()->click();
        return true;
    };
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (closeProgress())
            poll.stop();
    });
    poll.start();
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.queueAnswer(IdOK); // the backup question
    window->bRunClick();
    poll.stop();

    EXPECT_EQ(progressRuns, 1);
    EXPECT_TRUE(closeEnabled);
    EXPECT_EQ(closeCaption, QStringLiteral("&Close"));
    // The runner's colours: red problems, the blue summary, plain others,
    // each its own style of the log.
    EXPECT_NE(problemStyle, -1);
    EXPECT_NE(completedStyle, -1);
    EXPECT_NE(problemStyle, completedStyle);
    EXPECT_NE(problemStyle, plainStyle);
    EXPECT_NE(completedStyle, plainStyle);
    EXPECT_TRUE(logLines.join(u'\n').contains(QLatin1String("*** Script Completed For ")));
    EXPECT_TRUE(logLines.join(u'\n').contains(QLatin1String("   There was 1 error during scripting.")));
    EXPECT_TRUE(QFile::exists(temp.filePath(QStringLiteral("Tamzo.txt"))));
    EXPECT_EQ(documentsOpened(), 1);
    EXPECT_TRUE(window->PageCaption(ScriptSide::B).endsWith(QLatin1String(" - Executed")));
    EXPECT_TRUE(window->RefreshResults);
    EXPECT_TRUE(questions().join(u'\n').contains(QLatin1String("Structure Update Completed")));
    // Completed rows are grey, the failed one is not; Run stays for it.
    int completed = 0;
    for (int row : rows) {
        const auto item = ScriptItemAt(window->Components().ListB.get(), row);
        const QVariant background =
            window->Tree(ScriptSide::B)->model()->data(window->Tree(ScriptSide::B)->model()->index(row, 1),
                                                        Qt::BackgroundRole);
        EXPECT_EQ(background.isValid(), item->UpdateStatus() >= usCompleted) << row;
        completed += item->UpdateStatus() == usCompleted;
    }
    EXPECT_EQ(completed, rows.size() - 1);
    EXPECT_TRUE(ui()->bRun->isEnabled());

    // Again: the question first; Cancel (the quiet answer) runs nothing.
    const int sent = int(record->sent().size());
    quiet.clear();
    quiet.queueAnswer(IdOK);
    window->bRunClick();
    EXPECT_EQ(int(record->sent().size()), sent);
    EXPECT_TRUE(questions().join(u'\n').contains(QLatin1String("Structure Update Already Executed")));

    // Continue: the one left runs and Run is disabled.
    record->failBatches.clear();
    quiet.queueAnswer(IdOK);
    quiet.queueAnswer(IdFirstCustom);
    poll.start();
    window->bRunClick();
    poll.stop();
    EXPECT_GT(int(record->sent().size()), sent);
    EXPECT_FALSE(ui()->bRun->isEnabled());

    // Closing asks nothing (the page was run) and has the comparison
    // repeated.
    quiet.clear();
    window->reject();
    EXPECT_TRUE(quiet.records().isEmpty());
    EXPECT_EQ(events->callsOf(EventsMember::RefreshStructureComparison).size(), 1);
}

} // namespace
} // namespace tamzo::dialogs::testing

namespace tamzo::dialogs::testing {
namespace {

// The modal routine: shown until closed, fScriptMgr meanwhile; a
// component whose class nobody registered shows the registration message
// naming its interface and no window.
TEST_F(ScriptMgrWindowTest, ShowScriptMgrIsModalAndNamesAMissingClass)
{
    ASSERT_TRUE(compare(Sides::BOnly));
    QuietPresenter &quiet = DialogService::instance().quiet();
    bool wasOpen = false;
    QTimer::singleShot(0, [&] {
        wasOpen = fScriptMgr && fScriptMgr->isVisible();
        if (fScriptMgr) {
            DialogService::instance().quiet().queueAnswer(IdFirstCustom); // leave the untouched side
            fScriptMgr->reject();
        }
    });
    ShowScriptMgr(mainWindow.get(), inputs());
    EXPECT_TRUE(wasOpen);
    EXPECT_EQ(fScriptMgr, nullptr);
    EXPECT_TRUE(events->callsOf(EventsMember::RefreshStructureComparison).isEmpty());

    quiet.clear();
    com::revokeClassObject(catalogue::CLASS_Warnings);
    wasOpen = false;
    QTimer::singleShot(0, [&] { wasOpen = fScriptMgr && fScriptMgr->isVisible(); });
    ShowScriptMgr(mainWindow.get(), inputs());
    com::registerClassesInProcess(warnings::warningsClasses());
    tamzo::testing::ProcessEvents();
    EXPECT_FALSE(wasOpen);
    ASSERT_EQ(quiet.records().size(), 1);
    const QString text = questions().first();
    EXPECT_TRUE(text.contains(QLatin1String("Script Window Failed")));
    EXPECT_TRUE(text.contains(QLatin1String("(IWarnings "))) << text.toStdString();
}

} // namespace
} // namespace tamzo::dialogs::testing

namespace tamzo::dialogs::testing {
namespace {

// A stored placement without height opens the window 510 pixels high.
TEST_F(ScriptMgrWindowTest, AStoredPlacementWithoutHeightOpens510High)
{
    TPlatformRegistryAccess access;
    const QString key = QStringLiteral("Software\\SQL Tamzo V4\\Screens\\fScriptMgr");
    ASSERT_TRUE(access.WriteInteger(hkCurrentUser, key, QStringLiteral("ShowCmd"), 1));
    ASSERT_TRUE(access.WriteString(hkCurrentUser, key, QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1")));
    ASSERT_TRUE(access.WriteString(hkCurrentUser, key, QStringLiteral("NormPos"), QStringLiteral("100,100,800,100")));
    mainWindow->setGeometry(20, 20, 900, 700);
    tamzo::testing::ShowAndWait(mainWindow.get());
    TfScriptMgr manager(mainWindow.get());
    tamzo::testing::ShowAndWait(&manager);
    EXPECT_EQ(manager.height(), 510);
    EXPECT_EQ(manager.width(), 700);
    manager.hide();
}

} // namespace
} // namespace tamzo::dialogs::testing

namespace tamzo::dialogs::testing {
namespace {

// A scripter that answers false part way keeps what the copy built so far
// and marks nothing; a file that cannot be written shows "Script Save
// Failed" and marks nothing either.
TEST_F(ScriptMgrWindowTest, FailuresMarkNothingAndCopyKeepsWhatWasBuilt)
{
    ASSERT_TRUE(open(Sides::BOnly));
    const QList<int> rows = window->VisibleRows(ScriptSide::B);
    ASSERT_GE(rows.size(), 3);
    const QString failing = ScriptItemAt(window->Components().ListB.get(), rows[2])->Name();
    const auto base = window->ItemScript;
    window->ItemScript = [base, failing](ScriptSide Side, IScriptItem *Item, ScriptUse Use,
                                                              ObjectScript &Result) {
        if (Use == ScriptUse::Save && Item->Name() == failing)
            return ScriptAnswer::Failed;
        return base(Side, Item, Use, Result);
    };
    const QString caption = window->PageCaption(ScriptSide::B);
    window->bCopyClick();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(copied.isEmpty());
    EXPECT_TRUE(copied.contains(ScriptItemAt(window->Components().ListB.get(), rows[1])->Name()));
    EXPECT_EQ(window->PageCaption(ScriptSide::B), caption);

    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.clear();
    quiet.queueSaveFile(temp.filePath(QStringLiteral("no-such-folder/b.structure.sql")));
    window->ItemScript = base;
    window->bSaveClick();
    EXPECT_TRUE(questions().join(u'\n').contains(QLatin1String("Script Save Failed")));
    EXPECT_TRUE(questions().join(u'\n').contains(QLatin1String("Save failed with error: ")));
    EXPECT_EQ(window->PageCaption(ScriptSide::B), caption);
}

} // namespace
} // namespace tamzo::dialogs::testing
