#pragma once
// What every window test needs: one offscreen QApplication for the test
// program, key and mouse helpers that let the event loop settle after each
// step, screenshots for the eye and the path of the bundled samples.
//
//   class ResultsWindowTest : public tamzo::testing::WidgetTest {};
//   TEST_F(ResultsWindowTest, FillsFromSamples) {
//       ResultsWindow window;
//       window.load(tamzo::testing::SamplePath("tamzo-sample.sdp"));
//       tamzo::testing::ShowAndWait(&window);
//       tamzo::testing::KeyClick(window.grid(), Qt::Key_Down);
//       tamzo::testing::SaveScreenshot(&window, "results");
//   }
//
// Everything here runs on the main thread.

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

#include <gtest/gtest.h>

class QApplication;
class QTimer;
class QWidget;

namespace tamzo::testing {

// The test program's application, made on first call (offscreen unless
// QT_QPA_PLATFORM names another platform) and deleted after the last test.
QApplication *EnsureApplication();

// Base fixture of window tests: the application exists before each test,
// and posted events (deferred deletes among them) are run after it.
class WidgetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void TearDown() override;
};

// Runs the events that are waiting (posted and deferred deletes included).
void ProcessEvents();

// Waits until Timer (none: nothing to wait for) is no longer running, its
// shot taken, or gone with its owner, and runs the events that shot left
// waiting. Gives up after a minute, however loaded the machine.
void WaitForTimer(const QTimer *Timer);

// Shows a top-level widget, makes it the active window and waits until it
// is; false when the platform did not activate it.
bool ShowAndWait(QWidget *widget);

// Keys, sent to the widget with the keyboard focus inside `widget` (the
// widget itself when nothing inside has the focus).
void KeyClick(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void KeyPress(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void KeyClicks(QWidget *widget, const QString &text);

// Mouse, at a point of `widget` (of an item view: of its viewport).
void MouseClick(QWidget *widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void MousePress(QWidget *widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void MouseRelease(QWidget *widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void MouseMove(QWidget *widget, QPoint pos);
void MouseDoubleClick(QWidget *widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
// Press at `from`, move to `to` with the button held, release there.
void MouseDrag(QWidget *widget, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton);

// The folder of TAMZO_SCREENSHOT_DIR, or empty when it is not set.
QString ScreenshotDir();

// Writes the widget as "<name>.png" (QWidget::grab) into
// TAMZO_SCREENSHOT_DIR when that is set (the folder is made when missing);
// writes nothing otherwise. True when a file was written.
bool SaveScreenshot(QWidget *widget, const QString &name);
// The same for a window with windows of its own over it (drop-down lists,
// balloons, pop-ups): each visible one is drawn at its place on the
// screen, clipped to its mask, over the window's picture; the picture
// grows to hold them all.
bool SaveScreenshot(QWidget *window, const QList<QWidget *> &overlays, const QString &name);

// The captions inside `window` that do not show whole, as
// "objectName: caption"; empty when every one does. Looked at: the shown
// tool buttons, push buttons, check boxes, radio buttons and one-line
// labels with a text (a tool button narrower than its size hint elides its
// text; a push button, box or label narrower than its text cuts it).
QStringList CutCaptions(QWidget *window);

// The path of `file` inside the repository's samples/ folder.
QString SamplePath(const QString &file);

// Lays out the screens of the offscreen platform for the application a
// test program makes afterwards: Screens is the JSON list of screens the
// platform's configuration file takes ({"name": ..., "x": ..., "width":
// ..., ...}), the window frames' margins on. Does nothing when the tests
// run on another platform. Call before the application is made.
void UseOffscreenScreens(const QByteArray &Screens);

} // namespace tamzo::testing
