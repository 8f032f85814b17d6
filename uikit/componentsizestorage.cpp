#include "uikit/componentsizestorage.h"

#include "uikit/splitter.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <exception>

namespace tamzo {

namespace {

std::function<TScreenMetrics()> &ScreenMetricsSource()
{
    static std::function<TScreenMetrics()> source;
    return source;
}

TScreenMetrics PrimaryScreenMetrics()
{
    TScreenMetrics metrics;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return metrics;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const qreal ratio = screen->devicePixelRatio();
        const QSize size = screen->geometry().size();
        metrics.Size = QSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
        metrics.PixelsPerInch = qRound(screen->logicalDotsPerInch());
    }
    return metrics;
}

// A window's TTSplitter handles in the order they were made. A splitter's
// first handle is never shown (nothing lies before it) and is not counted.
QList<TTSplitter *> WindowSplitters(QWidget *widget)
{
    QList<TTSplitter *> splitters = widget->findChildren<TTSplitter *>();
    splitters.removeIf([](TTSplitter *handle) {
        QSplitter *box = handle->splitter();
        return !box || box->indexOf(handle) <= 0;
    });
    std::stable_sort(splitters.begin(), splitters.end(), [](const TTSplitter *a, const TTSplitter *b) {
        return a->CreationOrder() < b->CreationOrder();
    });
    return splitters;
}

QString ValueOf(const QString &key, const char *name)
{
    return key + QStringLiteral("\\") + QLatin1String(name);
}

// The frame the window manager put around a window, when it did.
QMargins OwnFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->isVisible() ? handle->frameMargins() : QMargins();
}

bool Frameless(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The window's frame: its own, else that of another framed window of the
// program (the window manager frames them alike), else none.
QMargins FrameOf(const QWidget *window)
{
    if (Frameless(window))
        return {};
    const QMargins own = OwnFrame(window);
    if (!own.isNull())
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || Frameless(other))
            continue;
        const QMargins frame = OwnFrame(other);
        if (!frame.isNull())
            return frame;
    }
    return {};
}

// Windows the store and the guard place: framed windows of their own.
bool Placeable(const QWidget *window)
{
    if (!window || !window->isWindow() || Frameless(window))
        return false;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
        return false;
    default:
        return !(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    }
}

// Every top-level window brought inside the screen when shown, and once
// more when its frame first becomes known (the window manager frames a
// window only after it is mapped).
class TScreenGuard final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            auto *window = qobject_cast<QWidget *>(watched);
            if (!window || event->spontaneous() || !Placeable(window))
                return false;
            KeepOnScreen(window);
            if (OwnFrame(window).isNull() && indexOf(window) < 0)
                FAwaitingFrame.append({window, window->geometry()});
            return false;
        }
        // The frame shows by the time the window is painted, moved or
        // made active; a window hidden meanwhile waits for its next show.
        if (FAwaitingFrame.isEmpty() || !watched->isWidgetType())
            return false;
        if (type != QEvent::Paint && type != QEvent::Move && type != QEvent::Resize &&
            type != QEvent::WindowActivate && type != QEvent::Hide)
            return false;
        auto *window = static_cast<QWidget *>(watched);
        const qsizetype at = indexOf(window);
        if (at < 0)
            return false;
        // The program's own move or resize (not one the window system
        // reports) is the place it now gives.
        if ((type == QEvent::Move || type == QEvent::Resize) && !event->spontaneous())
            FAwaitingFrame[at].Asked = window->geometry();
        if (type == QEvent::Hide) {
            FAwaitingFrame.removeAt(at);
        } else if (!OwnFrame(window).isNull()) {
            // The place the program gave, judged with the frame now known:
            // while the window manager maps a window it may report it
            // anywhere on the way (at the screen's corner, say) before it
            // puts it where it was asked to go. A window the program never
            // placed is judged where it stands.
            const QRect asked = window->testAttribute(Qt::WA_Moved) ? FAwaitingFrame[at].Asked : QRect();
            FAwaitingFrame.removeAt(at);
            // Not inside the window manager's own move of the window.
            QTimer::singleShot(0, window, [window, asked] {
                if (asked.isNull())
                    KeepOnScreen(window);
                else
                    KeepOnScreenFrom(window, asked);
            });
        }
        FAwaitingFrame.removeIf([](const Awaiting &a) { return a.Window.isNull(); });
        return false;
    }

private:
    struct Awaiting
    {
        QPointer<QWidget> Window;
        QRect Asked; // its geometry when it was shown, or as the program last set it
    };

    qsizetype indexOf(const QWidget *window) const
    {
        for (qsizetype i = 0; i < FAwaitingFrame.size(); ++i)
            if (FAwaitingFrame[i].Window == window)
                return i;
        return -1;
    }

    QList<Awaiting> FAwaitingFrame;
};

} // namespace

void KeepOnScreen(QWidget *window)
{
    if (window)
        KeepOnScreenFrom(window, window->geometry());
}

void KeepOnScreenFrom(QWidget *window, const QRect &geometry)
{
    if (!Placeable(window))
        return;
    const QMargins frame = FrameOf(window);
    QRect outer = geometry.marginsAdded(frame);
    QScreen *screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (FittedInArea(outer, area) == outer)
        return;
    if (!window->testAttribute(Qt::WA_Moved)) {
        // Never placed: over its parent window, else in the middle.
        const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        outer.moveCenter(parent && parent->isVisible() ? parent->frameGeometry().center() : area.center());
    }
    const QRect inner = FittedInArea(outer, area).marginsRemoved(frame);
    window->setGeometry(inner);
    // A window that cannot be made that small shows its top left corner.
    if (window->size() != inner.size()) {
        const QPoint corner = FittedInArea(window->geometry().marginsAdded(frame), area).marginsRemoved(frame).topLeft();
        window->setGeometry(QRect(corner, window->size()));
    }
}

void KeepWindowsOnScreen()
{
    static QPointer<TScreenGuard> guard;
    QCoreApplication *application = QCoreApplication::instance();
    if (guard || !application)
        return;
    guard = new TScreenGuard(application);
    application->installEventFilter(guard);
}

// --- The owner widget ---------------------------------------------------

TWidgetPlacementWindow::TWidgetPlacementWindow(QWidget *widget)
    : FWidget(widget)
{
}

QString TWidgetPlacementWindow::Name() const
{
    return FWidget ? FWidget->objectName() : QString();
}

bool TWidgetPlacementWindow::IsVisible() const
{
    return FWidget && (TreatAsVisible || FWidget->isVisible());
}

TWindowState TWidgetPlacementWindow::WindowState() const
{
    if (!FWidget)
        return wsNormal;
    const Qt::WindowStates state = FWidget->windowState();
    if (state & Qt::WindowMinimized)
        return wsMinimized;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return wsMaximized;
    return wsNormal;
}

void TWidgetPlacementWindow::SetWindowState(TWindowState state)
{
    if (!FWidget)
        return;
    Qt::WindowStates states = FWidget->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized)
        states |= Qt::WindowMinimized;
    else if (state == wsMaximized)
        states |= Qt::WindowMaximized;
    FWidget->setWindowState(states);
}

TPlacementRect TWidgetPlacementWindow::NormalRect() const
{
    if (!FWidget)
        return {};
    QRect r = FWidget->normalGeometry();
    if (r.isEmpty())
        r = FWidget->geometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void TWidgetPlacementWindow::SetNormalRect(const TPlacementRect &rect)
{
    if (!FWidget)
        return;
    // A window showing maximised or minimised takes its normal rectangle
    // back first; the state is applied after.
    if (FWidget->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        FWidget->setWindowState(FWidget->windowState()
                                & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    FWidget->setGeometry(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

QRect TWidgetPlacementWindow::Bounds() const
{
    return FWidget ? FWidget->geometry() : QRect();
}

QList<TSplitterPosition> TWidgetPlacementWindow::Splitters() const
{
    QList<TSplitterPosition> result;
    if (!FWidget)
        return result;
    for (const TTSplitter *splitter : WindowSplitters(FWidget))
        result.append({splitter->objectName(), splitter->LastManPosition.y()});
    return result;
}

void TWidgetPlacementWindow::SetSplitterTop(int index, int top)
{
    if (!FWidget)
        return;
    const QList<TTSplitter *> splitters = WindowSplitters(FWidget);
    if (index >= 0 && index < splitters.size())
        splitters.at(index)->LastManPosition.setY(top);
}

void TWidgetPlacementWindow::Update()
{
    if (FWidget)
        FWidget->update();
}

void TWidgetPlacementWindow::KeepOnScreen()
{
    if (FWidget)
        tamzo::KeepOnScreen(FWidget);
}

// --- The store ----------------------------------------------------------

TComponentSizeStorage::TComponentSizeStorage(QObject *owner)
    : QObject(owner)
{
    if (auto *widget = qobject_cast<QWidget *>(owner)) {
        FOwnerWindow = std::make_unique<TWidgetPlacementWindow>(widget);
        FOptions = TPlacementOptions(fpState | fpSize | fpLocation);
    }
}

TComponentSizeStorage::~TComponentSizeStorage()
{
    if (FHooked)
        FHooked->removeEventFilter(this);
}

void TComponentSizeStorage::SetAppStoragePath(const QString &value)
{
    FAppStoragePath = OptimizePaths({value});
}

void TComponentSizeStorage::SetFormStorageKey(const QString &value)
{
    if (value.isEmpty())
        return;
    FFormStorageKey = value;
    if (TPlacementWindow *window = Window())
        FFormStorageKey = ResolveFormStorageKey(FFormStorageKey, window->Name());
}

void TComponentSizeStorage::SetPath(const QString &value)
{
    FPath = OptimizePaths({value});
}

void TComponentSizeStorage::Loaded()
{
    if (TPlacementWindow *window = Window())
        FFormStorageKey = ResolveFormStorageKey(FFormStorageKey, window->Name());
    auto *widget = qobject_cast<QWidget *>(parent());
    if (widget && !FHooked) {
        FHooked = widget;
        FHookedClass = widget->metaObject();
        widget->installEventFilter(this);
    }
    SetAppStoragePath(FAppStoragePath);
}

TPlacementWindow *TComponentSizeStorage::Window() const
{
    if (FWindow)
        return FWindow;
    return FOwnerWindow.get();
}

void TComponentSizeStorage::SetWindow(TPlacementWindow *window)
{
    FWindow = window;
}

void TComponentSizeStorage::SetRegistry(TRegistryAccess *registry)
{
    FRegistry = registry;
}

TRegistryAccess &TComponentSizeStorage::Registry()
{
    if (FRegistry)
        return *FRegistry;
    if (!FPlatformRegistry)
        FPlatformRegistry = std::make_unique<TPlatformRegistryAccess>();
    return *FPlatformRegistry;
}

TScreenMetrics TComponentSizeStorage::ScreenMetrics()
{
    if (ScreenMetricsSource())
        return ScreenMetricsSource()();
    return PrimaryScreenMetrics();
}

void TComponentSizeStorage::SetScreenMetricsSource(std::function<TScreenMetrics()> source)
{
    ScreenMetricsSource() = std::move(source);
}

// --- Values -------------------------------------------------------------

TRegValuePath TComponentSizeStorage::ValuePath(const QString &path) const
{
    return ComposeValuePath(FRegRoot, FAppStoragePath, FPath, path);
}

qint32 TComponentSizeStorage::ReadInteger(const QString &path, qint32 def)
{
    return RegReadIntegerDef(Registry(), FRegRoot, ValuePath(path), def);
}

void TComponentSizeStorage::WriteInteger(const QString &path, qint32 value)
{
    const TRegValuePath where = ValuePath(path);
    Registry().WriteInteger(FRegRoot, where.Key, where.Name, value);
}

QString TComponentSizeStorage::ReadString(const QString &path, const QString &def)
{
    return RegReadStringDef(Registry(), FRegRoot, ValuePath(path), def);
}

void TComponentSizeStorage::WriteString(const QString &path, const QString &value)
{
    const TRegValuePath where = ValuePath(path);
    Registry().WriteString(FRegRoot, where.Key, where.Name, value);
}

bool TComponentSizeStorage::ValueStored(const QString &path)
{
    const TRegValuePath where = ValuePath(path);
    return Registry().ReadValue(FRegRoot, where.Key, where.Name).has_value();
}

QString TComponentSizeStorage::CrtResString() const
{
    return ResolutionSuffix(ScreenMetrics().Size);
}

QString TComponentSizeStorage::ReadPosStr(const QString &path)
{
    const QString suffixed = path + CrtResString();
    if (ValueStored(suffixed))
        return ReadString(suffixed, QString());
    return ReadString(path, QString());
}

void TComponentSizeStorage::WritePosStr(const QString &path, const QString &value)
{
    WriteString(path + CrtResString(), value);
    WriteString(path, value);
}

QString TComponentSizeStorage::GetGridColWidths(const QString &gridName)
{
    return ReadString(FFormStorageKey + QStringLiteral("\\") + gridName, QString());
}

void TComponentSizeStorage::SaveGridColWidths(const QString &gridName, const QString &widths)
{
    WriteString(FFormStorageKey + QStringLiteral("\\") + gridName, widths);
}

// --- Placement ----------------------------------------------------------

void TComponentSizeStorage::SaveFormPlacement()
{
    if (!StorageIsDefined())
        return;
    if (OnSavePlacement)
        OnSavePlacement(this);
    if (TPlacementWindow *window = Window())
        InternalSaveFormPlacement(*window, FFormStorageKey, FOptions);
    FSaved = true;
}

void TComponentSizeStorage::RestoreFormPlacement()
{
    if (!StorageIsDefined())
        return;
    FSaved = false;
    if (TPlacementWindow *window = Window())
        InternalRestoreFormPlacement(*window, FFormStorageKey, FOptions);
    if (OnRestorePlacement)
        OnRestorePlacement(this);
    UpdatePlacement();
    // Designed or remembered, the window fits the screen it opens on.
    if (TPlacementWindow *window = Window())
        window->KeepOnScreen();
}

void TComponentSizeStorage::UpdatePlacement()
{
}

void TComponentSizeStorage::InternalSaveFormPlacement(TPlacementWindow &form, const QString &key,
                                                      TPlacementOptions options)
{
    if (!form.IsVisible())
        return;
    if (options.testFlag(fpState))
        WriteInteger(ValueOf(key, "ShowCmd"), ShowCmdFromState(form.WindowState()));
    if (options & (fpSize | fpLocation)) {
        WriteInteger(ValueOf(key, "PixelsPerInch"), ScreenMetrics().PixelsPerInch);
        WritePosStr(ValueOf(key, "MinMaxPos"), PositionText(-1, -1, -1, -1));
        const TPlacementRect r = form.NormalRect();
        WritePosStr(ValueOf(key, "NormPos"), PositionText(r.Left, r.Top, r.Right, r.Bottom));
    }
    if (options.testFlag(fpSplitters))
        WritePosStr(ValueOf(key, "SplitterPos"), tamzo::SplitterText(form.Splitters()));
}

void TComponentSizeStorage::InternalRestoreFormPlacement(TPlacementWindow &form, const QString &key,
                                                         TPlacementOptions options)
{
    if (options & (fpSize | fpLocation)) {
        bool found = !ReadPosStr(ValueOf(key, "MinMaxPos")).isEmpty();
        TPlacementRect rect = form.NormalRect();
        const QString normPos = ReadPosStr(ValueOf(key, "NormPos"));
        if (!normPos.isEmpty()) {
            found = true;
            const QRect bounds = form.Bounds();
            rect = RestoredNormalRect(normPos, options, bounds.left(), bounds.top(), bounds.width(),
                                      bounds.height());
        }
        if (found) {
            const int ppi = ScreenMetrics().PixelsPerInch;
            found = ReadInteger(ValueOf(key, "PixelsPerInch"), ppi) == ppi;
        }
        if (found && rect.Right > rect.Left)
            form.SetNormalRect(rect);
    }
    if (options.testFlag(fpState)) {
        const TWindowState initial = FDefaultMaximized ? wsMaximized : wsNormal;
        form.SetWindowState(StateFromShowCmd(ReadInteger(ValueOf(key, "ShowCmd"), 0), initial));
    }
    if (options.testFlag(fpSplitters)) {
        FSplitterText = ReadPosStr(ValueOf(key, "SplitterPos"));
        if (!FSplitterText.isEmpty()) {
            const QList<TSplitterPosition> splitters = form.Splitters();
            for (int i = 0; i < splitters.size(); ++i) {
                const TSplitterPosition &s = splitters.at(i);
                if (!s.Name.isEmpty() && FSplitterText.contains(s.Name))
                    form.SetSplitterTop(i, SplitterTopFromText(FSplitterText, s.Name, s.Top));
            }
        }
    }
    form.Update();
}

// --- The window's hooks -------------------------------------------------

void TComponentSizeStorage::AutoSave()
{
    try {
        SaveFormPlacement();
    } catch (const std::exception &) {
        // An automatic save never stops the window from closing.
    }
}

void TComponentSizeStorage::SaveWhileHiding()
{
    auto *adapter = dynamic_cast<TWidgetPlacementWindow *>(Window());
    if (adapter)
        adapter->TreatAsVisible = true;
    AutoSave();
    if (adapter)
        adapter->TreatAsVisible = false;
}

bool TComponentSizeStorage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FHooked || !FHooked)
        return false;
    QWidget *window = FHooked;
    switch (event->type()) {
    case QEvent::Show:
        if (!event->spontaneous() && !FShownOnce) {
            FShownOnce = true;
            if (IsActive()) {
                try {
                    RestoreFormPlacement();
                } catch (const std::exception &e) {
                    qWarning("Restoring the placement of %s failed: %s", qPrintable(window->objectName()), e.what());
                }
            }
        }
        return false;
    case QEvent::Close: {
        if (FInClose)
            return false;
        // The window decides in its own close handler; the placement is
        // written only when it lets the close happen. A dialog's close hides
        // it inside that handler (see the Hide case).
        FInClose = true;
        FSavedInClose = false;
        static_cast<QObject *>(window)->event(event);
        FInClose = false;
        if (event->isAccepted() && !FSavedInClose && IsActive() && window->testAttribute(Qt::WA_WState_Created))
            AutoSave();
        return true;
    }
    case QEvent::Hide: {
        if (event->spontaneous() || !IsActive())
            return false;
        if (FInClose) {
            SaveWhileHiding();
            FSavedInClose = true;
            return false;
        }
        // Inside the window's destructor its class is already gone; a bare
        // QWidget cannot be told apart, so any hide of one counts.
        const bool destroying = window->metaObject() != FHookedClass || FHookedClass == &QWidget::staticMetaObject;
        const bool dialogEnds = !destroying && qobject_cast<QDialog *>(window);
        if (dialogEnds || (destroying && !FSaved))
            SaveWhileHiding();
        return false;
    }
    default:
        return false;
    }
}

} // namespace tamzo
