// The program on a screen of 1024 x 768 pixels (the offscreen platform
// given that screen before the application is made): every window it
// opens, with its designed size or with a remembered one larger than the
// screen, lies inside the screen's available area, frame included.

#include "mainwindowtestsupport.h"

#include "programdialogs.h"
#include "reportwizardwindow.h"
#include "uikit/componentsizestorage.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryFile>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

class ScreenFitTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        // The screen, set before the first window test makes the
        // application (this program's tests all run on it).
        static QTemporaryFile config(QDir::temp().filePath(QStringLiteral("tamzo-screen-XXXXXX.json")));
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if ((platform.isEmpty() || platform == "offscreen") && config.open()) {
            config.write(R"({"windowFrameMargins": true, "screens": [{"name": "Screen1024", "x": 0, "y": 0,
                "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            config.flush();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
        }
        MainWindowTest::SetUpTestSuite();
    }

    // A placement stored for a window key, larger than the screen.
    static void rememberOversized(const QString &Key)
    {
        TComponentSizeStorage store;
        store.SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
        store.WriteInteger(Key + QStringLiteral("\\PixelsPerInch"), TComponentSizeStorage::ScreenMetrics().PixelsPerInch);
        store.WriteString(Key + QStringLiteral("\\MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
        store.WriteString(Key + QStringLiteral("\\NormPos"), QStringLiteral("-40,300,1560,1400"));
        store.WriteInteger(Key + QStringLiteral("\\ShowCmd"), 1);
    }

    // Every window showing, frame included, inside the available area.
    void expectAllInside(const QString &Step)
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_EQ(area.size(), QSize(1024, 768));
        int shown = 0;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
                continue;
            ++shown;
            EXPECT_TRUE(area.contains(window->frameGeometry()))
                << Step.toStdString() << ": " << window->objectName().toStdString() << " at "
                << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        }
        EXPECT_GT(shown, 0) << Step.toStdString();
    }

    // The windows Open shows (a modal one while it runs), checked with
    // everything under them and closed again; their names.
    QStringList checkOpened(const QString &Step, const std::function<void()> &Open)
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        QStringList names;
        const auto checkNew = [&] {
            expectAllInside(Step);
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window != form.get() && !before.contains(window)) {
                    names << window->objectName();
                    tamzo::testing::SaveScreenshot(window, QStringLiteral("screenfit-") + Step);
                    // A script manager asks before it closes unrun: Continue.
                    quiet().queueAnswer(IdFirstCustom);
                    if (auto *dialog = qobject_cast<QDialog *>(window))
                        dialog->reject();
                    else
                        window->close();
                    quiet().clear();
                }
        };
        // A modal window is checked once its own loop runs.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget()) {
                poll.stop();
                checkNew();
            }
        });
        poll.start();
        Open();
        poll.stop();
        tamzo::testing::ProcessEvents();
        checkNew();
        return names;
    }
};

// The main window and the windows a user opens from it, first with their
// designed sizes, then with remembered ones larger than the screen.
TEST_F(ScreenFitTest, EveryWindowLiesInsideTheScreen)
{
    registerStructureScriptClasses();
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered" : "designed");
        if (remembered) {
            for (const char *key : {"fCompare", "fReportWizard", "fOptions", "ZoomEdit", "fScriptMgr"})
                rememberOversized(QLatin1String(key));
        }
        ProgramDialogs programDialogs(form.get());
        results::CompareResultViews views;
        if (!remembered) {
            ASSERT_NE(runSample(views), nullptr);
        } else {
            form->SetResultViews(&views);
            results::SetResultsMainWindow(form.get());
            startUp();
            runListedSample();
        }
        tamzo::testing::ProcessEvents();
        expectAllInside(QStringLiteral("main"));
        tamzo::testing::SaveScreenshot(form.get(), QStringLiteral("screenfit-main"));

        // The zoom window of the detail pages.
        form->bZoomClick();
        tamzo::testing::ProcessEvents();
        ASSERT_NE(form->Zoom(), nullptr);
        ASSERT_TRUE(form->Zoom()->isVisible());
        expectAllInside(QStringLiteral("zoom"));
        form->Zoom()->close();

        EXPECT_EQ(checkOpened(QStringLiteral("global-options"), [&] { form->bOptionsClick(); }),
                  QStringList{QStringLiteral("TfOptions")});
        EXPECT_EQ(checkOpened(QStringLiteral("about"), [&] { form->bAboutClick(); }),
                  QStringList{QStringLiteral("fAbout")});
        // The combined report of the Reports page, in the report wizard.
        form->ui->pager->setCurrentWidget(form->ui->apReports);
        tamzo::testing::ProcessEvents();
        EXPECT_EQ(checkOpened(QStringLiteral("report-wizard"),
                             [&] {
                                 tamzo::testing::MouseClick(form->ui->bCombinedComparisonReport,
                                                            form->ui->bCombinedComparisonReport->rect().center());
                             }),
                  QStringList{QStringLiteral("fReportWizard")});
        // Synchronize: the script manager.
        form->ui->pager->setCurrentIndex(1);
        core.Options = options;
        EXPECT_FALSE(checkOpened(QStringLiteral("script-manager"), [&] { form->aSyncExecute(); }).isEmpty());
        // Qualify Names of the source: the name tool.
        EXPECT_FALSE(
            checkOpened(QStringLiteral("qualify-names"), [&] { form->mQualifyNamesDatabaseAClick(); }).isEmpty());

        reopenWindow();
    }
}

} // namespace
