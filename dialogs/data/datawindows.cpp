/*
 * Creates the store that remembers a tool window's placement, gives it a callback that corrects
 * the window after a restore, and colours the selected rows of a grid. The callback holds the
 * window through a QPointer, so a run after the window is destroyed does nothing.
 */
#include "datawindows.h"

#include "formutils.h"

#include "ioptions.h"

#include <QAbstractItemView>
#include <QPalette>
#include <QPointer>

namespace tamzo::dialogs {

TComponentSizeStorage *DataWindowPlacement(QWidget *Window, const QString &Key, TPlacementOptions Options,
                                           IOptions *GeneralOptions)
{
    auto *storage = new TComponentSizeStorage(Window);
    storage->setObjectName(QStringLiteral("ComponentSizeStorage1"));
    storage->SetAppStoragePath(QStringLiteral("Software\\SQL Tamzo V4\\Screens"));
    storage->SetFormStorageKey(Key);
    storage->SetOptions(Options);
    const com::ComPtr<IOptions> options(GeneralOptions);
    QPointer<QWidget> window(Window);
    storage->OnRestorePlacement = [window, options](QObject *) {
        if (!window)
            return;
        // A minimised window is only made normal: the return skips the size and monitor steps and
        // leaves MonitorOvr unwritten.
        if (window->windowState() & Qt::WindowMinimized) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            return;
        }
        QSize size = window->size();
        // Width and height are corrected separately, so 5 by 600 becomes 750 by 600.
        if (size.width() < 10)
            size.setWidth(750);
        if (size.height() < 10)
            size.setHeight(510);
        if (size != window->size())
            window->resize(size);
        const com::ComPtr<IGeneralOptions> general = options ? options->GeneralOptions() : nullptr;
        bool recenter = general ? general->MonitorOvr() != com::WordFalse : true;
        SetMonitorPos(window, recenter, -1);
        if (general)
            general->SetMonitorOvr(recenter ? com::WordTrue : com::WordFalse);
    };
    // Comes last, so that whatever it starts finds the path, key, options and callback set.
    storage->Loaded();
    return storage;
}

void NavySelection(QAbstractItemView *View)
{
    QPalette palette = View->palette();
    palette.setColor(QPalette::Highlight, QColor(204, 232, 255));
    palette.setColor(QPalette::HighlightedText, QColor(0, 0, 128));
    View->setPalette(palette);
}

} // namespace tamzo::dialogs
