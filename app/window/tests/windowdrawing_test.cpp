// How the program's windows draw what they show, judged on the widgets'
// state or on the pixels of a known element, each window opened by its
// command from the main window: the Options dialog's section rules, the
// project editor's header.

#include "mainwindowtestsupport.h"

#include "maxiform.h"
#include "ui_maxiform.h"
#include "uikit/generalrescomps.h"
#include "uikit/kitcontrolslogic.h"

#include <QDialog>
#include <QImage>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

// Where a label draws its caption (in its parent's coordinates).
QRect drawnCaption(const QLabel *Label)
{
    const QSize text = Label->fontMetrics().size(0, Label->text());
    return QStyle::alignedRect(Label->layoutDirection(), Label->alignment(), text, Label->contentsRect())
        .translated(Label->pos());
}

class WindowDrawingTest : public MainWindowTest
{
protected:
    // Runs Open; once a modal window's own loop runs, Check gets that
    // window, which is then closed. Whether Check ran.
    static bool whileModal(const std::function<void()> &Open, const std::function<void(QDialog &)> &Check)
    {
        bool ran = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            ran = true;
            tamzo::testing::ProcessEvents();
            Check(*dialog);
            dialog->reject();
        });
        poll.start();
        Open();
        poll.stop();
        tamzo::testing::ProcessEvents();
        return ran;
    }
};

// "Set Options": every section heading of the dialog draws its rules in
// the dialog's colour (blue-green-red E7B861), on both sides of its caption.
TEST_F(WindowDrawingTest, TheOptionsDialogsSectionRulesAreDrawnInItsColour)
{
    startUp();
    const QColor rule(0x61, 0xB8, 0xE7);
    int headings = 0;
    EXPECT_TRUE(whileModal([&] { form->bOptionsClick(); },
                           [&](QDialog &Dialog) {
                               tamzo::testing::SaveScreenshot(&Dialog, QStringLiteral("options-rules"));
                               for (TResLabel *heading : Dialog.findChildren<TResLabel *>()) {
                                   if (!heading->isVisible())
                                       continue;
                                   SCOPED_TRACE(heading->objectName().toStdString());
                                   ++headings;
                                   const QImage drawn = heading->grab().toImage();
                                   const TResLabelRules rules = heading->RuleGeometry();
                                   ASSERT_EQ(rules.Rules.size(), 2);
                                   for (const TSegment &segment : rules.Rules) {
                                       const QPoint middle((segment.From.x() + segment.To.x() - 1) / 2,
                                                           segment.From.y());
                                       EXPECT_EQ(drawn.pixelColor(middle), rule)
                                           << middle.x() << "," << middle.y();
                                   }
                               }
                           }));
    EXPECT_GT(headings, 1);
    EXPECT_EQ(reports.sent.size(), 0);
}

// The project editor of the compared (active) sample, opened by "Edit
// Project" with the window at several widths: the project's name, centred
// in the header, is drawn clear of "Project Active" and of the close button.
TEST_F(WindowDrawingTest, TheProjectEditorsHeaderDrawsTheNameClearOfProjectActive)
{
    results::CompareResultViews views;
    ASSERT_NE(runSample(views), nullptr);
    form->ui->pager->setCurrentIndex(0);
    TMainProjectManagerForm *manager = form->ProjectManager();
    for (const int width : {1024, 1280, 1440, 1920}) {
        SCOPED_TRACE(width);
        form->resize(width, 800);
        tamzo::testing::ProcessEvents();
        manager->mEditProjectClick();
        tamzo::testing::ProcessEvents();
        projects::TMaxiForm *editor = manager->MaxiForm();
        ASSERT_TRUE(editor->isVisible());
        Ui::MaxiForm &header = editor->Controls();
        ASSERT_TRUE(header.lMode->isVisible());
        EXPECT_EQ(header.lMode->text(), QStringLiteral("Project Active"));
        EXPECT_EQ(header.lDetail->text(), QStringLiteral("Project Name:  sample"));
        const QRect name = drawnCaption(header.lDetail), mode = drawnCaption(header.lMode);
        EXPECT_FALSE(name.intersects(mode)) << name.right() << " " << mode.left();
        EXPECT_FALSE(name.intersects(header.bUp->geometry()));
        EXPECT_TRUE(header.pHeader->rect().contains(mode));
        EXPECT_LE(std::abs(name.center().x() - header.pHeader->width() / 2), 1);
        tamzo::testing::SaveScreenshot(editor, QStringLiteral("projecteditor-header-%1").arg(width));
        manager->CloseProjectEditor();
    }
    EXPECT_EQ(reports.sent.size(), 0);
    closeResults();
}

} // namespace
