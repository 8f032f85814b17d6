#include "testsupport/widgets/widgettestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace tamzo::testing {

namespace {

// Deletes the application after the last test of the program, so leak
// checks see it gone.
class ApplicationEnvironment : public ::testing::Environment
{
public:
    void TearDown() override;
};

QApplication *g_application = nullptr;
bool g_environmentAdded = false;

void ApplicationEnvironment::TearDown()
{
    if (g_application) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete g_application;
        g_application = nullptr;
    }
}

// The widget that takes keys sent "to" `widget`.
QWidget *keyTarget(QWidget *widget)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == widget || widget->isAncestorOf(focus)))
        return focus;
    return widget;
}

} // namespace

QApplication *EnsureApplication()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return existing;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tamzo-widget-test";
    static char *argv[] = {name, nullptr};
    g_application = new QApplication(argc, argv);
    if (!g_environmentAdded) {
        ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
        g_environmentAdded = true;
    }
    return g_application;
}

void WidgetTest::TearDown()
{
    ProcessEvents();
}

void ProcessEvents()
{
    QApplication::sendPostedEvents(nullptr, 0);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WaitForTimer(const QTimer *Timer)
{
    // The timer's owner may go while the events run (a window closed by
    // what the timer's shot does, or by the test meanwhile): that ends
    // the wait too.
    const QPointer<const QTimer> timer(Timer);
    if (timer)
        static_cast<void>(QTest::qWaitFor([&timer] { return !timer || !timer->isActive(); }, 60000));
    ProcessEvents();
}

bool ShowAndWait(QWidget *widget)
{
    widget->show();
    QApplication::setActiveWindow(widget->window());
    widget->activateWindow();
    const bool active = QTest::qWaitForWindowActive(widget, 2000);
    ProcessEvents();
    return active;
}

void KeyClick(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(keyTarget(widget), key, modifiers);
    ProcessEvents();
}

void KeyPress(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyPress(keyTarget(widget), key, modifiers);
    ProcessEvents();
}

void KeyClicks(QWidget *widget, const QString &text)
{
    // One character at a time: the focus may move after any of them.
    for (QChar c : text) {
        QTest::keyClicks(keyTarget(widget), QString(c));
        ProcessEvents();
    }
}

void MouseClick(QWidget *widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(widget, button, modifiers, pos);
    ProcessEvents();
}

void MousePress(QWidget *widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(widget, button, modifiers, pos);
    ProcessEvents();
}

void MouseRelease(QWidget *widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseRelease(widget, button, modifiers, pos);
    ProcessEvents();
}

void MouseMove(QWidget *widget, QPoint pos)
{
    QTest::mouseMove(widget, pos);
    ProcessEvents();
}

void MouseDoubleClick(QWidget *widget, QPoint pos, Qt::MouseButton button)
{
    QTest::mouseDClick(widget, button, Qt::NoModifier, pos);
    ProcessEvents();
}

void MouseDrag(QWidget *widget, QPoint from, QPoint to, Qt::MouseButton button)
{
    MousePress(widget, from, button);
    MouseMove(widget, (from + to) / 2);
    MouseMove(widget, to);
    MouseRelease(widget, to, button);
}

QString ScreenshotDir()
{
    return qEnvironmentVariable("TAMZO_SCREENSHOT_DIR");
}

bool SaveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = ScreenshotDir();
    if (dir.isEmpty() || !widget)
        return false;
    if (!QDir().mkpath(dir))
        return false;
    ProcessEvents();
    const QPixmap picture = widget->grab();
    return picture.save(QDir(dir).filePath(name + QStringLiteral(".png")), "PNG");
}

bool SaveScreenshot(QWidget *window, const QList<QWidget *> &overlays, const QString &name)
{
    const QString dir = ScreenshotDir();
    if (dir.isEmpty() || !window)
        return false;
    if (!QDir().mkpath(dir))
        return false;
    ProcessEvents();
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    QRect area(QPoint(0, 0), window->size());
    for (QWidget *overlay : overlays)
        if (overlay && overlay->isVisible())
            area |= QRect(overlay->mapToGlobal(QPoint(0, 0)) - origin, overlay->size());
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(QColor(0xE8, 0xE8, 0xE8));
    QPainter painter(&picture);
    painter.translate(-area.topLeft());
    painter.drawPixmap(0, 0, window->grab());
    for (QWidget *overlay : overlays) {
        if (!overlay || !overlay->isVisible())
            continue;
        const QPoint at = overlay->mapToGlobal(QPoint(0, 0)) - origin;
        painter.save();
        if (!overlay->mask().isEmpty())
            painter.setClipRegion(overlay->mask().translated(at));
        painter.drawPixmap(at, overlay->grab());
        painter.restore();
    }
    painter.end();
    return picture.save(QDir(dir).filePath(name + QStringLiteral(".png")), "PNG");
}

QStringList CutCaptions(QWidget *window)
{
    QStringList cut;
    const auto visibleText = [](QString Text) {
        // "&&" shows one "&"; a single "&" marks the mnemonic.
        Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        Text.remove(QLatin1Char('&'));
        Text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        return Text;
    };
    const auto note = [&cut](const QWidget *Widget, const QString &Text, int Width, int Needed) {
        cut << QStringLiteral("%1: %2 (%3 of %4 pixels)").arg(Widget->objectName(), Text).arg(Width).arg(Needed);
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->window() != window || widget->width() <= 0)
            continue;
        if (auto *tool = qobject_cast<QToolButton *>(widget)) {
            // Icon only: the text shows only while there is no icon.
            const bool iconOnly = tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull();
            if (tool->text().isEmpty() || iconOnly)
                continue;
            if (tool->width() < tool->sizeHint().width())
                note(tool, tool->text(), tool->width(), tool->sizeHint().width());
        } else if (auto *push = qobject_cast<QPushButton *>(widget)) {
            if (push->text().isEmpty())
                continue;
            const QStyle *style = push->style();
            int needed = push->fontMetrics().horizontalAdvance(visibleText(push->text())) +
                         style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
                         2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
            if (!push->icon().isNull())
                needed += push->iconSize().width() + 4;
            if (push->width() < needed)
                note(push, push->text(), push->width(), needed);
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            auto *box = static_cast<QAbstractButton *>(widget);
            if (!box->text().isEmpty() && box->width() < box->sizeHint().width())
                note(box, box->text(), box->width(), box->sizeHint().width());
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
                continue;
            // A label shows "&" as it stands unless it marks its buddy's key.
            const QString shown = label->buddy() ? visibleText(label->text()) : label->text();
            int needed = 0;
            for (const QString &line : shown.split(QLatin1Char('\n')))
                needed = std::max(needed, label->fontMetrics().horizontalAdvance(line));
            needed += std::max(0, label->indent());
            if (label->contentsRect().width() < needed)
                note(label, label->text(), label->contentsRect().width(), needed);
        }
    }
    return cut;
}

QString SamplePath(const QString &file)
{
    return QDir(QStringLiteral(TAMZO_SAMPLES_DIR)).filePath(file);
}

void UseOffscreenScreens(const QByteArray &Screens)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    // Read by the platform when the application is made: kept to the end.
    static QTemporaryFile config(QDir::temp().filePath(QStringLiteral("tamzo-screens-XXXXXX.json")));
    if (!config.isOpen() && !config.open())
        return;
    config.resize(0);
    config.write(R"({"windowFrameMargins": true, "screens": )" + Screens + "}");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
}

} // namespace tamzo::testing
