/*
 * Restores a tool window's placement and keeps it on a screen that can be seen.
 * RestoreToolPlacement repairs the window's state and size first, then hands over to
 * SetMonitorPos, which finds a screen and a reference rectangle, lets PlaceOnMonitor work out the
 * new position and applies it through UpdatePlacement. The recenter flag travels by reference
 * through this path, from the options and back.
 */
#include "formutils.h"

#include "monitorplacement.h"

#include "ioptions.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <exception>

namespace tamzo {

void RestoreToolPlacement(QWidget *Window, IOptions *Options)
{
    if (Window->isMinimized()) {
        Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
        return;
    }
    if (Window->width() < 10 || Window->height() < 10)
        Window->resize(Window->width() < 10 ? 750 : Window->width(), Window->height() < 10 ? 510 : Window->height());
    const com::ComPtr<IGeneralOptions> general = Options ? Options->GeneralOptions() : nullptr;
    bool recenter = general ? general->MonitorOvr() != com::WordFalse : false;
    SetMonitorPos(Window, recenter, -1);
    // SetMonitorPos clears recenter when it runs to its end, so a set MonitorOvr works as a
    // one-time request. If it returns early, for example because no owner was found, the value is
    // written back unchanged.
    if (general)
        general->SetMonitorOvr(recenter ? com::WordTrue : com::WordFalse);
}

QWidget *PlacementOwner(QWidget *Control)
{
    if (!Control)
        return nullptr;
    if (QWidget *parent = Control->parentWidget())
        return parent->window();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != Control && top->isVisible() && qobject_cast<QMainWindow *>(top))
            return top;
    return nullptr;
}

void UpdatePlacement(QWidget *Form, const QRect &NormalRect)
{
    // internalWinId only reads the handle, whereas winId would create the native window as a side
    // effect.
    if (!Form || !Form->internalWinId())
        return;
    if (Form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // Qt keeps the normal geometry of such a window to itself: it is
        // set while the window is normal and the state put back.
        const Qt::WindowStates state = Form->windowState();
        Form->setWindowState(Qt::WindowNoState);
        Form->setGeometry(NormalRect);
        Form->setWindowState(state);
        return;
    }
    Form->setGeometry(NormalRect);
}

void SetMonitorPos(QWidget *Control, bool &Recenter, int MonitorIndex)
{
    try {
        if (!Control)
            return;
        QScreen *screen = nullptr;
        QRect reference;
        if (MonitorIndex == -1) {
            QWidget *owner = PlacementOwner(Control);
            if (!owner)
                return;
            reference = owner->frameGeometry();
            // screenAt gives null when the owner's centre lies outside every screen, as with a
            // window dragged mostly off the edge; the owner's own screen then serves.
            screen = QGuiApplication::screenAt(reference.center());
            if (!screen)
                screen = owner->screen();
        } else {
            const QList<QScreen *> screens = QGuiApplication::screens();
            if (MonitorIndex < 0 || MonitorIndex >= screens.size())
                return;
            screen = screens[MonitorIndex];
            reference = screen->availableGeometry();
        }
        if (!screen)
            return;
        const std::optional<QRect> placed =
            PlaceOnMonitor(Control->geometry(), screen->geometry(), reference, Recenter);
        if (placed)
            UpdatePlacement(Control, *placed);
        Recenter = false;
    } catch (const std::exception &) {
        // A window that cannot be placed stays where it is.
    }
}

} // namespace tamzo
