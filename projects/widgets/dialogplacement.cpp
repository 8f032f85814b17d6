/*
 * Gives a window a store for its position and corrects what was restored, and offers a wait cursor
 * bound to a scope. The correction runs as a callback of the store, which the window owns.
 */
#include "dialogplacement.h"

#include "eventhelpers.h"
#include "formutils.h"
#include "uikit/componentsizestorage.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace tamzo::projects {

const QString ScreensStoragePath = QStringLiteral("Software\\SQL Tamzo V4\\Screens");

void KeepDialogPlacement(QWidget *Form, const QString &Key, IEvents *Events, const QString &FailurePrefix)
{
    auto *Storage = new TComponentSizeStorage(Form);
    Storage->setObjectName(QStringLiteral("Placement"));
    Storage->SetAppStoragePath(ScreensStoragePath);
    Storage->SetFormStorageKey(Key);
    Storage->SetOptions(fpLocation);
    // The callback outlives this call, so it holds the window weakly and keeps its own reference
    // to the events object.
    QPointer<QWidget> Window(Form);
    com::ComPtr<IEvents> Report(Events);
    Storage->OnRestorePlacement = [Window, Report, FailurePrefix](QObject *) {
        if (!Window)
            return;
        try {
            if (Window->windowState() & Qt::WindowMinimized) {
                Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
            } else {
                // Width and height are corrected separately: 5 by 400 becomes 750 by 400.
                if (Window->width() < 10)
                    Window->resize(750, Window->height());
                if (Window->height() < 10)
                    Window->resize(Window->width(), 510);
                bool Recenter = false;
                SetMonitorPos(Window, Recenter, -1);
            }
        } catch (const std::exception &E) {
            if (!FailurePrefix.isEmpty())
                StoreErrorDetails(Report.get(), FailurePrefix + QString::fromUtf8(E.what()), 0);
        }
    };
    // Comes last, when the path, key, options and callback are all set.
    Storage->Loaded();
}

TWaitCursor::TWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Qt stacks override cursors, so each object removes just the one it pushed, also when an
// exception leaves the scope.
TWaitCursor::~TWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace tamzo::projects
