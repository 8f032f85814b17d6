// Pieces a user reaches only through the main window, driven from it as
// the program builds it: the project editor's Create Database button in
// the docked project manager, with the loader class replaced where the
// program finds it (the class catalogue); the definition view of a
// procedure whose definitions are long, cancelled or closed while it
// compares, and the HTML comparison report of it, cancelled in the
// progress window.

#include "mainwindowtestsupport.h"

#include "connectpop.h"
#include "databasenameform.h"
#include "programdialogs.h"
#include "reportwizardwindow.h"
#include "restorebackupform.h"
#include "loaddouble.h"
#include "maxiform.h"
#include "ui_maxiform.h"

#include "uikit/dropdownedit.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

namespace tamzo::mainwindowtest {
namespace {

using projects::TMaxiForm;
using projects::testdoubles::LoadDouble;
using projects::testdoubles::LoadScript;

using ReachableTest = MainWindowTest;

// New Project on the ribbon, a server typed into the editor's source side,
// its database list dropped down and Create Database clicked: the dialog
// asks for the name, and the loader the program makes for the server runs
// the statement with the name quoted; the new database is chosen in the
// list. Restore Database beside it opens its dialog over the server's
// databases.
TEST_F(ReachableTest, TheDockedEditorsCreateAndRestoreDatabaseButtonsOpenTheirDialogs)
{
    // The SQL Server 2005 loader class, as the connection manager makes it.
    auto script = std::make_shared<LoadScript>();
    com::registerClassObject(catalogue::CLASS_SQL2005Load,
                             com::makeClassFactory([script]() -> com::ComPtr<com::IUnknown> {
                                 return com::makeObject<LoadDouble, ILoad>(2005, script);
                             }));
    startUp();
    TMainProjectManagerForm *manager = form->ProjectManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->isVisible());

    tamzo::testing::MouseClick(form->ui->bNewProject, form->ui->bNewProject->rect().center());
    tamzo::testing::ProcessEvents();
    TMaxiForm *editor = manager->MaxiForm();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    auto &controls = editor->Controls();
    controls.ddeServer1->setFocus();
    tamzo::testing::KeyClicks(controls.ddeServer1, QStringLiteral("SRV"));
    tamzo::testing::MouseClick(controls.cbDatabase1->Button(), controls.cbDatabase1->Button()->rect().center());
    tamzo::testing::ProcessEvents();
    ASSERT_TRUE(editor->DatabasePanel()->isVisible());
    auto *create = editor->DatabasePanel()->findChild<QPushButton *>(QStringLiteral("bCreate"));
    ASSERT_NE(create, nullptr);

    // A name holding the closing bracket: quoted, it stays one name.
    const QString name = QStringLiteral("Sales ]Archive");
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<projects::TfDatabaseName *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogShown = dialog->isVisible();
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("eName"));
        ASSERT_NE(edit, nullptr);
        tamzo::testing::KeyClicks(edit, name);
        tamzo::testing::SaveScreenshot(dialog, QStringLiteral("mainwindow-newdatabase"));
        script->databases = QStringLiteral("\"master\",\"Sales\",\"Sales ]Archive\"");
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("bOk"));
        ASSERT_NE(ok, nullptr);
        tamzo::testing::MouseClick(ok, ok->rect().center());
    });
    tamzo::testing::MouseClick(create, create->rect().center());
    tamzo::testing::ProcessEvents();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(script->executed, QStringList{QStringLiteral("CREATE DATABASE ") + QuoteName(name)});
    EXPECT_EQ(script->executed.value(0), QStringLiteral("CREATE DATABASE [Sales ]]Archive]"));
    ASSERT_NE(editor->DatabaseList()->currentItem(), nullptr);
    EXPECT_EQ(editor->DatabaseList()->currentItem()->text(), name);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-databasecreated"));

    // Restore Database beside it: its dialog offers the server's databases;
    // cancelled, nothing runs.
    auto *restore = editor->DatabasePanel()->findChild<QPushButton *>(QStringLiteral("bRestore"));
    ASSERT_NE(restore, nullptr);
    script->executed.clear();
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<projects::TfRestoreBackup *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *target = dialog->findChild<QComboBox *>(QStringLiteral("cbDatabase"));
        ASSERT_NE(target, nullptr);
        for (int i = 0; i < target->count(); ++i)
            offered << target->itemText(i);
        tamzo::testing::SaveScreenshot(dialog, QStringLiteral("mainwindow-restoredatabase"));
        dialog->reject();
    });
    tamzo::testing::MouseClick(restore, restore->rect().center());
    EXPECT_EQ(offered, (QStringList{"master", "Sales", "Sales ]Archive", "<New Database>"}));
    EXPECT_TRUE(script->executed.isEmpty());
}

// The bundled sample's snapshot From written to To with Lines added to the
// body of Sales.GetCustomerOrders (after its SET NOCOUNT ON).
void growProcedure(const QString &From, const QString &To, const QStringList &Lines)
{
    QFile in(From);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QString xml = QString::fromUtf8(in.readAll());
    const qsizetype name = xml.indexOf(QStringLiteral("<Name>GetCustomerOrders</Name>"));
    ASSERT_GE(name, 0);
    const qsizetype body = xml.indexOf(QStringLiteral("SET NOCOUNT ON;"), name);
    ASSERT_GT(body, name);
    const qsizetype next = xml.indexOf(QLatin1Char('\n'), body) + 1;
    ASSERT_GT(next, body);
    ASSERT_LT(next, xml.indexOf(QStringLiteral("</Definition>"), name));
    // The lines end as the file's do.
    const QString end = xml.at(next - 2) == QLatin1Char('\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
    xml.insert(next, Lines.join(end) + end);
    QFile out(To);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(xml.toUtf8()), xml.toUtf8().size());
}

// The structure results over the sample whose procedure GetCustomerOrders
// has two definitions of more than 200,000 lines, the second with every
// hundredth line swapped with the next (a long line difference). Focusing
// its row shows the definition view, whose comparison lets events run:
// the user's Cancel in its top strip, or Esc in an editor, delivered by a
// zero timer (it fires only while the comparison lets the event loop run),
// stops it, and the panel says so; the object's names head the view
// meanwhile. The next object's definitions compare to the end.
// The window's fixture with the sample's procedure GetCustomerOrders grown
// to two definitions of more than kLines lines, the second with every
// hundredth line swapped with the next (a long line difference).
class LongDefinitionTest : public MainWindowTest
{
protected:
    static constexpr int kLines = 200000;

    // The sample's comparison shown with the grown snapshots beside its copy.
    results::TfCompareResults *runLongSample(results::CompareResultViews &Views)
    {
        QStringList left;
        left.reserve(kLines);
        for (int i = 0; i < kLines; ++i)
            left << QStringLiteral("    SELECT %1 AS Step FROM Orders WHERE OrderId = %1;").arg(i);
        QStringList right = left;
        for (int i = 0; i + 1 < kLines; i += 100)
            right.swapItemsAt(i, i + 1);
        growProcedure(tamzo::testing::SamplePath(QStringLiteral("wholesale-v1.xml")),
                      home.filePath(QStringLiteral("wholesale-v1.xml")), right);
        growProcedure(tamzo::testing::SamplePath(QStringLiteral("wholesale-v2.xml")),
                      home.filePath(QStringLiteral("wholesale-v2.xml")), left);
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        return runSample(Views);
    }

    void TearDown() override
    {
        results::CloseCompareResults(core.Events.get());
        results::SetResultsMainWindow(nullptr);
        form->SetResultViews(nullptr);
        MainWindowTest::TearDown();
    }
};

TEST_F(LongDefinitionTest, CancelInTheDefinitionViewStopsALongComparisonOfAProceduresDefinitions)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runLongSample(views);
    ASSERT_NE(shown, nullptr);
    const int procedure = sampleRow(shown, QStringLiteral("GetCustomerOrders"), otSP);
    const int other = sampleRow(shown, QStringLiteral("PlaceOrder"), otSP);
    ASSERT_GE(procedure, 0);
    ASSERT_GE(other, 0);

    const auto clickCancel = [](cmppanel::TTamzoCmpPanel &P) {
        tamzo::testing::MouseClick(P.CancelBtn(), P.CancelBtn()->rect().center());
    };
    struct Control
    {
        const char *name;
        std::function<void(cmppanel::TTamzoCmpPanel &)> cancel;
    };
    const Control controls[] = {
        {"the Cancel button of the top strip", clickCancel},
        {"Esc in an editor",
         [](cmppanel::TTamzoCmpPanel &P) {
             P.SynEditRight()->setFocus();
             tamzo::testing::KeyClick(P.SynEditRight(), Qt::Key_Escape);
         }},
    };
    for (const Control &control : controls) {
        SCOPED_TRACE(control.name);
        int ticks = 0;
        bool comparingShown = false;
        QStringList namesShown;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            results::TfDefinitionCompare *view = results::DefinitionCompareForm();
            if (!view || !view->defCompare->IsComparing())
                return;
            if (++ticks != 3)
                return;
            ticker.stop();
            cmppanel::TTamzoCmpPanel *panel = view->defCompare;
            comparingShown = panel->IsHintVisible() && panel->CancelBtn()->isVisible();
            namesShown = {view->lObjectNameA->text(), view->lObjectNameB->text()};
            tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-definition-comparing"));
            control.cancel(*panel);
        });
        ticker.start();
        focusSampleRow(shown, procedure);
        ticker.stop();

        results::TfDefinitionCompare *view = results::DefinitionCompareForm();
        ASSERT_NE(view, nullptr);
        cmppanel::TTamzoCmpPanel *panel = view->defCompare;
        EXPECT_EQ(ticks, 3); // the window ran its events during the comparison
        EXPECT_TRUE(comparingShown);
        // The object compared is named above its texts meanwhile.
        EXPECT_EQ(namesShown, (QStringList{QStringLiteral("SAMPLE.WholesaleDev.Sales.GetCustomerOrders"),
                                           QStringLiteral("SAMPLE.WholesaleLive.Sales.GetCustomerOrders")}));
        EXPECT_GT(panel->LeftText().size(), kLines);
        EXPECT_FALSE(panel->IsComparing());
        EXPECT_TRUE(panel->CompareCancelled());
        EXPECT_TRUE(panel->IsHintVisible());
        auto *hint = panel->findChild<QLabel *>(QStringLiteral("HintStrip"));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text().trimmed(), QStringLiteral("The comparison was cancelled"));
        EXPECT_TRUE(panel->CancelBtn()->isHidden());
        EXPECT_TRUE(panel->SynEditLeft()->text().isEmpty());
        tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-definition-cancelled"));

        // Another procedure's short definitions compare to the end.
        focusSampleRow(shown, other);
        ASSERT_NE(results::DefinitionCompareForm(), nullptr);
        panel = results::DefinitionCompareForm()->defCompare;
        EXPECT_FALSE(panel->CompareCancelled());
        EXPECT_FALSE(panel->IsHintVisible());
        EXPECT_TRUE(panel->SynEditLeft()->text().contains(QStringLiteral("PlaceOrder")));
    }
}

// The info panel's close button clicked while the long definitions are
// compared (delivered by a zero timer, as in the test above): the
// comparison stops, the results and their definition view close, and the
// window goes on without an error.
TEST_F(LongDefinitionTest, ClosingTheResultsDuringALongDefinitionComparisonClosesThem)
{
    results::CompareResultViews views;
    results::TfCompareResults *shown = runLongSample(views);
    ASSERT_NE(shown, nullptr);
    const int procedure = sampleRow(shown, QStringLiteral("GetCustomerOrders"), otSP);
    ASSERT_GE(procedure, 0);
    int ticks = 0;
    QString clicked;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        results::TfDefinitionCompare *view = results::DefinitionCompareForm();
        if (!view || !view->defCompare->IsComparing() || ++ticks != 3)
            return;
        ticker.stop();
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
            if (button->objectName().startsWith(QStringLiteral("bCloseComp")) && button->isVisible()) {
                clicked = button->objectName();
                tamzo::testing::MouseClick(button, button->rect().center());
                break;
            }
    });
    ticker.start();
    const QStringList errors = errorsOf([&] {
        focusSampleRow(shown, procedure);
        QTest::qWait(300);
    });
    ticker.stop();
    EXPECT_FALSE(clicked.isEmpty());
    EXPECT_EQ(results::CompareResultsForm(), nullptr);
    EXPECT_EQ(results::DefinitionCompareForm(), nullptr);
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(reports.sent.size(), 0);
    tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("mainwindow-results-closed-while-comparing"));
}

// The combined comparison report of the Reports page, in the report
// wizard the program binds, saved as HTML: aligning the long procedure's
// definitions opens the progress window, whose Cancel, clicked while the
// report runs, stops it; no file is made and the progress window closes.
TEST_F(LongDefinitionTest, CancelInTheProgressWindowStopsTheHtmlComparisonReport)
{
    ProgramDialogs programDialogs;
    results::CompareResultViews views;
    ASSERT_NE(runLongSample(views), nullptr);
    form->ui->pager->setCurrentWidget(form->ui->apReports);
    tamzo::testing::ProcessEvents();
    QToolButton *button = form->ui->bCombinedComparisonReport;
    ASSERT_TRUE(button->isEnabled());

    const QString file = home.filePath(QStringLiteral("Long Report.html"));
    quiet().queueSaveFile(file);
    bool wizardShown = false, progressShown = false, cancelled = false, progressClosed = false;
    int ticks = 0;
    QString progressText;
    QTimer::singleShot(0, form.get(), [&] {
        auto *wizard = qobject_cast<reports::TfReportWizard *>(QApplication::activeModalWidget());
        ASSERT_NE(wizard, nullptr);
        wizardShown = true;
        auto *save = wizard->findChild<QPushButton *>(QStringLiteral("bSave"));
        ASSERT_NE(save, nullptr);
        // The user's Cancel: a zero timer fires only while the report lets
        // the event loop run.
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            TfWait *wait = form->WaitWindow();
            if (!wait || !wait->isVisible() || ++ticks < 3)
                return;
            ticker.stop();
            progressShown = true;
            progressText = wait->lProcessing->text();
            tamzo::testing::SaveScreenshot(wait, QStringLiteral("mainwindow-report-progress"));
            tamzo::testing::MouseClick(wait->bCancel, wait->bCancel->rect().center());
            cancelled = true;
        });
        ticker.start();
        tamzo::testing::MouseClick(save, save->rect().center());
        ticker.stop();
        progressClosed = !form->WaitWindow() || !form->WaitWindow()->isVisible();
        wizard->reject();
    });
    EXPECT_EQ(errorsOf([&] { tamzo::testing::MouseClick(button, button->rect().center()); }), QStringList());
    EXPECT_TRUE(wizardShown);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(progressText, QStringLiteral("Comparing the definitions of Sales.GetCustomerOrders..."));
    EXPECT_TRUE(cancelled);
    // The report was asked for where to go, and said nothing more.
    ASSERT_EQ(quiet().records().size(), 1);
    EXPECT_EQ(quiet().records().first().Request.Title, QStringLiteral("Save Web (HTML) File to Disk"));
    EXPECT_TRUE(progressClosed);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(reports.sent.size(), 0);
}

} // namespace
} // namespace tamzo::mainwindowtest
