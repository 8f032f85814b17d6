// How the program's windows draw what they show, judged on the widgets'
// state or on the pixels of a known element, each window opened by its
// command from the main window: the Options dialog's section rules.

#include "mainwindowtestsupport.h"

#include "uikit/generalrescomps.h"
#include "uikit/kitcontrolslogic.h"

#include <QDialog>
#include <QImage>

using namespace tamzo;
using namespace tamzo::roadtest;
using namespace tamzo::mainwindowtest;

namespace {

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

} // namespace
