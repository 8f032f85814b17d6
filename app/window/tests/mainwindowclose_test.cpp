// The main window offscreen: closing the window and the interactive start-up's window steps.

#include "mainwindowtestsupport.h"

#include "commandlinerun.h"
#include "maxiform.h"
#include "programstartup.h"
#include "taskdialog.h"
#include "uikit/componentsizestorage.h"
#include "ui_maxiform.h"
#include "widgetpresenter.h"

#include <QAbstractButton>

#include <QPointer>
#include <QSet>

#include <stdexcept>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

class MainWindowCloseTest : public MainWindowTest
{
protected:
    // The window's close from its close box, the project manager's
    // question about unsaved projects answered "Discard all changes":
    // whether it closed.
    bool closeByEvent()
    {
        quiet().clear();
        quiet().queueAnswer(IdFirstCustom + 1);
        const bool closed = form->close();
        quiet().clear();
        return closed;
    }

    QString lastReport() const { return reports.sent.isEmpty() ? QString() : reports.sent.last().ErrorMsg; }
};

// The top-level windows that exist now.
QSet<QWidget *> closeTestTopLevels()
{
    const QWidgetList list = QApplication::topLevelWidgets();
    return QSet<QWidget *>(list.begin(), list.end());
}


TEST_F(MainWindowCloseTest, ClosingTakesTheWindowStepsAroundTheProgramsSteps)
{
    RecordingResults results;
    startCompared(results);
    form->bZoomClick();
    form->SetZoomActive(true);
    ASSERT_NE(form->Zoom(), nullptr);
    ASSERT_NE(filters::fFilterMgr, nullptr);
    ASSERT_FALSE(filters::fFilterMgr->Toggles().records(filters::FilterMode::fmMain).empty());
    form->Storage()->SetOptions(form->Storage()->Options() | fpSplitters);
    form->ShowStatusText(QStringLiteral("Comparing"), 1);
    int helped = 0;
    SetHelpContextHandler([&](int) { ++helped; });

    QStringList order;
    form->CloseQuerySteps = [&] { order << QStringLiteral("query steps"); };
    form->CloseSteps = [&] {
        // The windows are closed before the objects they show go.
        order << QStringLiteral("close steps");
        EXPECT_TRUE(results.log.contains(QStringLiteral("CloseCompareResults")));
        EXPECT_TRUE(results.log.contains(QStringLiteral("CloseDataSummary")));
        EXPECT_EQ(form->ProjectManager()->FEvents, nullptr);
        EXPECT_EQ(form->ProjectManager()->xOptions, nullptr);
    };
    results.log.clear();

    EXPECT_TRUE(closeByEvent());
    EXPECT_EQ(order, (QStringList{QStringLiteral("query steps"), QStringLiteral("close steps")}));
    EXPECT_FALSE(form->ZoomActive());
    EXPECT_FALSE(form->Zoom()->isVisible());
    ASSERT_NE(filters::fFilterMgr, nullptr);
    EXPECT_TRUE(filters::fFilterMgr->Toggles().records(filters::FilterMode::fmMain).empty());
    EXPECT_FALSE(form->Storage()->Options().testFlag(fpSplitters));
    EXPECT_TRUE(form->StatusPanel(1)->text().isEmpty());
    ShowHelpContext(TfCompare::HelpContext);
    EXPECT_EQ(helped, 0);
    EXPECT_TRUE(reports.sent.isEmpty()) << lastReport().toStdString();

    // Closed once: a second close takes no step again.
    order.clear();
    form->close();
    EXPECT_TRUE(order.isEmpty());
}

TEST_F(MainWindowCloseTest, ACancelledCloseKeepsTheComparisonAndShowsNoProgress)
{
    RecordingResults results;
    startCompared(results);
    projects::TTamzoProject *sample = addSample();
    ASSERT_NE(sample, nullptr);
    int querySteps = 0, closeSteps = 0;
    form->CloseQuerySteps = [&] { ++querySteps; };
    form->CloseSteps = [&] { ++closeSteps; };

    // Unsaved projects, and the question closed with Escape.
    sample->Changed = true;
    quiet().clear();
    quiet().queueAnswer(IdCancel);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(quiet().records().size(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(querySteps, 0);
    EXPECT_EQ(closeSteps, 0);
    EXPECT_NE(filters::fFilterMgr, nullptr);
    EXPECT_FALSE(results.log.contains(QStringLiteral("CloseCompareResults")));

    // Discarding the changes closes.
    EXPECT_TRUE(closeByEvent());
    EXPECT_EQ(querySteps, 1);
    EXPECT_EQ(closeSteps, 1);
}

// The question about unsaved projects, drawn by the program's own dialog,
// answered with Escape or with its window's close box: the closing is
// called off, the window stays open and the project is neither saved nor
// dropped. "Discard all changes" then closes.
TEST_F(MainWindowCloseTest, EscapeOrTheCloseBoxOfTheUnsavedProjectsQuestionKeepsTheWindowOpen)
{
    startUp();
    projects::TTamzoProject *sample = addSample();
    ASSERT_NE(sample, nullptr);
    TMainProjectManagerForm *manager = form->ProjectManager();
    const QString file = sample->ProjectPath() + sample->ProjectFileName();
    QFile project(file);
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray saved = project.readAll();
    project.close();
    const int rows = manager->Rows().Count();

    const auto presenter = std::make_shared<WidgetPresenter>();
    DialogService::instance().setPresenter(presenter);
    struct PresenterGone
    {
        ~PresenterGone() { DialogService::instance().setPresenter(nullptr); }
    } gone;
    int querySteps = 0;
    form->CloseQuerySteps = [&] { ++querySteps; };
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Escape");
        sample->SetProjectName(QStringLiteral("Sample renamed"));
        sample->Changed = true;
        QString asked;
        presenter->OnShow = [&](TaskDialog &dialog) {
            asked = dialog.windowTitle();
            ASSERT_NE(dialog.Button(IdFirstCustom), nullptr);
            EXPECT_EQ(dialog.Button(IdFirstCustom)->text(), QStringLiteral("Save all"));
            ASSERT_NE(dialog.Button(IdFirstCustom + 1), nullptr);
            EXPECT_EQ(dialog.Button(IdFirstCustom + 1)->text(), QStringLiteral("Discard all changes"));
            ASSERT_TRUE(tamzo::testing::ShowAndWait(&dialog));
            if (closeBox)
                dialog.close();
            else
                tamzo::testing::KeyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.ClickedButton(), IdFirstCustom + 2);
            // A dialog that ignored them would wait for a click.
            if (dialog.ClickedButton() == IdNone)
                dialog.Button(IdFirstCustom + 1)->click();
        };
        EXPECT_FALSE(form->close());
        EXPECT_EQ(asked, QStringLiteral("Closing SQL Tamzo"));
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(querySteps, 0);
        // Neither saved nor discarded.
        EXPECT_TRUE(sample->Changed);
        EXPECT_EQ(manager->Rows().Count(), rows);
        EXPECT_EQ(manager->Rows().Record(manager->Rows().RowOf(sample)), sample);
        EXPECT_EQ(sample->ProjectName(), QStringLiteral("Sample renamed"));
        ASSERT_TRUE(project.open(QIODevice::ReadOnly));
        EXPECT_EQ(project.readAll(), saved);
        project.close();
        EXPECT_FALSE(QFile::exists(sample->ProjectPath() + QStringLiteral("Sample renamed.stp")));
    }

    // "Discard all changes" closes without saving.
    presenter->OnShow = [](TaskDialog &dialog) { dialog.Button(IdFirstCustom + 1)->click(); };
    EXPECT_TRUE(form->close());
    EXPECT_EQ(querySteps, 1);
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    EXPECT_EQ(project.readAll(), saved);
}

// The question about unsaved projects called off (its Escape answer)
// while the project editor is open under the sample's row: the editor is
// still open there, with what was typed into it, and the list holds no
// row of its own besides the projects' rows and the editor's.
TEST_F(MainWindowCloseTest, ACalledOffCloseKeepsTheProjectEditorOpenUnderItsRow)
{
    startUp();
    projects::TTamzoProject *sample = addSample();
    ASSERT_NE(sample, nullptr);
    TMainProjectManagerForm *manager = form->ProjectManager();
    const int row = manager->Rows().RowOf(sample);
    manager->FocusChanged(row);
    manager->mEditProjectClick();
    tamzo::testing::ProcessEvents();
    ASSERT_EQ(manager->ExpandedRow(), row);
    projects::TMaxiForm *editor = manager->MaxiForm();
    ASSERT_TRUE(editor->isVisible());
    QLineEdit *server = editor->Controls().ddeServer1;
    server->setText(QStringLiteral("TYPED"));
    sample->Changed = true;

    quiet().clear();
    quiet().queueAnswer(IdFirstCustom + 2);
    EXPECT_FALSE(form->close());
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(form->isVisible());

    // The editor open under its row, as before the question.
    EXPECT_EQ(manager->ExpandedRow(), row);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(server->text(), QStringLiteral("TYPED"));
    EXPECT_TRUE(manager->VEd->IsEditing());
    const QModelIndex parent = manager->IndexOfRow(row);
    const QModelIndex place = manager->Model->index(0, 0, parent);
    ASSERT_TRUE(manager->VEd->isExpanded(parent));
    const QRect placeRect = manager->VEd->visualRect(place);
    const QRect editorRect(editor->mapTo(manager->VEd->viewport(), QPoint(0, 0)), editor->size());
    EXPECT_TRUE(placeRect.intersects(editorRect));
    EXPECT_GE(placeRect.height(), editor->height());
    // Every row a user can reach is a project's.
    for (int r = 0; r < manager->Rows().Count(); ++r) {
        const QModelIndex project = manager->IndexOfRow(r);
        if (r != row) {
            EXPECT_FALSE(manager->VEd->isExpanded(project)) << r;
        }
    }
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-close-called-off"));

    // The editor closes as usual and the window then closes.
    manager->CloseProjectEditor();
    EXPECT_FALSE(manager->VEd->isExpanded(parent));
    EXPECT_TRUE(closeByEvent());
}

TEST_F(MainWindowCloseTest, AFailingCloseQueryStepIsReportedSilentlyAndTheWindowCloses)
{
    startUp();
    form->CloseQuerySteps = [] { throw std::runtime_error("no progress window"); };
    bool closed = false;
    form->CloseSteps = [&] { closed = true; };
    EXPECT_TRUE(closeByEvent());
    EXPECT_TRUE(closed);
    ASSERT_EQ(reports.sent.size(), 1);
    EXPECT_TRUE(reports.sent.first().Silent);
    EXPECT_TRUE(reports.sent.first().ErrorMsg.contains(
        QStringLiteral("Error in Form Close Query: no progress window - 1")))
        << lastReport().toStdString();
}

TEST_F(MainWindowCloseTest, AShrunkSplashClosesAtTheFirstShow)
{
    form->InitMainWindow();
    form->DoSplash();
    QPointer<TfStartUp> splash = form->SplashScreen();
    ASSERT_TRUE(splash);
    ASSERT_TRUE(splash->isVisible());
    core.Events->CloseSplash();
    EXPECT_FALSE(splash->isVisible());
    // A hidden splash is left alone by a second request.
    core.Events->CloseSplash();
    form->ShowStartUpPM(QString());
    ASSERT_TRUE(tamzo::testing::ShowAndWait(form.get()));
    tamzo::testing::ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->SplashScreen(), nullptr);
    EXPECT_FALSE(splash);
}

// The program's own start: the window made, the update offer, the splash,
// the project manager and the first show; the message loop ends when the
// window is closed through its close event, and every window the start
// opened is gone once the window is freed.
TEST_F(MainWindowCloseTest, TheInteractiveStartEndsWithEveryWindowGone)
{
    CommandLineRun run(core, *road);
    ProgramStartup startup(core, *road, run);
    startup.Sleep = [](int) {};
    form->CloseQuerySteps = [&] { startup.FormCloseQuery(); };
    QString progress;
    form->CloseSteps = [&] {
        if (TfWait *wait = form->WaitWindow(); wait && wait->isVisible())
            progress = wait->lProcessing->text();
        startup.FormClose();
    };

    const QSet<QWidget *> before = closeTestTopLevels();
    int offered = 0;
    bool splashShown = false;
    form->StartInteractive(QString(), [&] {
        ++offered;
        splashShown = form->SplashScreen() != nullptr;
        return false;
    });
    // A fresh installation is offered the update check once, before the
    // splash.
    EXPECT_EQ(offered, 1);
    EXPECT_FALSE(splashShown);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_NE(form->ProjectManager(), nullptr);
    EXPECT_TRUE(form->ProjectManager()->isVisible());
    EXPECT_EQ(form->SplashScreen(), nullptr);

    // The closing progress shows and goes within the close.
    QList<QPointer<QWidget>> opened;
    for (QWidget *window : closeTestTopLevels() - before)
        opened << window;
    QTimer::singleShot(0, form.get(), [this] { EXPECT_TRUE(closeByEvent()); });
    // A close that does not end the loop ends it as a failure.
    QTimer failed;
    failed.setSingleShot(true);
    QObject::connect(&failed, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    failed.start(20000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(progress, QStringLiteral("Closing application..."));
    EXPECT_EQ(form->WaitWindow(), nullptr);
    EXPECT_EQ(core.Events, nullptr);
    EXPECT_EQ(core.GlobalOptions, nullptr);
    EXPECT_EQ(road->SchemaCompare, nullptr);
    EXPECT_TRUE(reports.sent.isEmpty()) << lastReport().toStdString();

    form.reset();
    tamzo::testing::ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget> &window : opened)
        EXPECT_TRUE(window.isNull()) << (window ? window->metaObject()->className() : "");
    QStringList left;
    for (QWidget *window : closeTestTopLevels() - before)
        left << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') + window->objectName();
    EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(", ")).toStdString();
}

// "/DR" answered No: the program goes on interactively, the named project
// found in the list and run in the window.
TEST_F(MainWindowCloseTest, ADeclinedSilentRunOpensTheWindowWithTheProjectRun)
{
    startUp();
    projects::TTamzoProject *sample = addSample();
    ASSERT_NE(sample, nullptr);
    const QString file = sample->ProjectPath() + sample->ProjectFileName();
    form->hide();

    CommandLineRun run(core, *road);
    run.Sleep = [](int) {};
    run.Parameters = {QStringLiteral("sqltamzo"), file, QStringLiteral("/DR")};
    core.ReadCommandLine(run.Parameters.mid(1));
    ASSERT_TRUE(core.CommandLine);
    bool shutDown = false;
    run.ShutDownApplication = [&] { shutDown = true; };
    QString opened;
    run.OpenInteractive = [&](const QString &ProjectFile) {
        opened = ProjectFile;
        core.ReadCommandLine({});
        form->StartInteractive(ProjectFile, {});
        return true;
    };
    quiet().clear();
    EXPECT_EQ(run.RunCommandLine(), 0);
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_TRUE(quiet().texts().first().contains(QStringLiteral("Run this compare and script silently ?")));
    EXPECT_EQ(opened, file);
    EXPECT_FALSE(core.CommandLine);
    EXPECT_FALSE(DialogService::instance().unattended());
    EXPECT_FALSE(CommandLineMode);
    EXPECT_FALSE(shutDown);
    EXPECT_TRUE(road->ItsDblClick);
    EXPECT_TRUE(road->StructureCompared);
    EXPECT_TRUE(form->isVisible());
}

} // namespace
