#pragma once
// The form-placement store: a window keeps one to remember where it was,
// how large, whether maximised, and where its splitter handles stood, in
// the registry (one key per window; the layout is in placementlogic.h),
// and to get it all back the next time it is shown. Windows set
// AppStoragePath to "Software\SQL Tamzo V4\Screens" and FormStorageKey to
// their own name, so each placement lies under
// HKEY_CURRENT_USER\Software\SQL Tamzo V4\Screens\<window>.
//
//   auto *storage = new TComponentSizeStorage(this);   // in the window
//   storage->SetAppStoragePath("Software\\SQL Tamzo V4\\Screens");
//   storage->SetFormStorageKey("fReportWizard");
//   storage->Loaded();   // restore on first show, save on close
//
// Loaded() ends the window's setup of the store (as reading a form would):
// it resolves "%FORM_NAME%" in the key, normalises the path and hooks the
// owner window through an event filter: the placement is restored before
// the window's first show, saved when a close is accepted (for a dialog:
// whenever it hides, which is how accept, reject and close end it), and
// saved when the window is hidden for destruction without a save since it
// was last restored. A store made in code without Loaded() hooks nothing;
// its window calls RestoreFormPlacement and SaveFormPlacement itself.
//
// The window is reached through TPlacementWindow (the owner widget's
// adapter unless SetWindow names another), so the whole store runs
// without a window in tests. Registry failures never raise: a key that
// cannot be written is skipped, a read that fails gives the caller's
// default.
//
// Qt keeps no minimised or maximised positions of a window: MinMaxPos is
// written "-1,-1,-1,-1" and read only to tell whether a placement exists;
// the stored rectangle is applied as the window's normal geometry (its
// client rectangle), and the state after it.
//
// Every window fits the screen: the store brings its window inside the
// available area of its screen after each restore (KeepOnScreen), whether
// the size is the designed one or a remembered one, and
// KeepWindowsOnScreen does the same for every window of the program when
// it is shown, windows without a store included.
//
// Main thread only.

#include "uikit/kittypes.h"
#include "uikit/placementlogic.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tamzo {

// What the store needs of its window.
class TPlacementWindow
{
public:
    virtual ~TPlacementWindow() = default;
    // The window's name ("%FORM_NAME%" in a key stands for it).
    virtual QString Name() const = 0;
    // Nothing is saved from a window that is not visible.
    virtual bool IsVisible() const = 0;
    virtual TWindowState WindowState() const = 0;
    virtual void SetWindowState(TWindowState state) = 0;
    // The rectangle the window has when neither minimised nor maximised.
    virtual TPlacementRect NormalRect() const = 0;
    virtual void SetNormalRect(const TPlacementRect &rect) = 0;
    // The current left, top, width and height.
    virtual QRect Bounds() const = 0;
    // The window's splitter handles in creation order: name and the top of
    // LastManPosition.
    virtual QList<TSplitterPosition> Splitters() const = 0;
    virtual void SetSplitterTop(int index, int top) = 0;
    // Repaints the window.
    virtual void Update() = 0;
    // Brings the window inside the screen's available area.
    virtual void KeepOnScreen() {}
};

// A top-level widget as a placement window (its client geometry; its
// TTSplitter handles found among all its descendants, but for each
// splitter's first handle, which never shows).
class TWidgetPlacementWindow : public TPlacementWindow
{
public:
    explicit TWidgetPlacementWindow(QWidget *widget);

    QWidget *Widget() const { return FWidget; }
    // Set while a window that is hiding is saved: it counts as visible.
    bool TreatAsVisible = false;

    QString Name() const override;
    bool IsVisible() const override;
    TWindowState WindowState() const override;
    void SetWindowState(TWindowState state) override;
    TPlacementRect NormalRect() const override;
    void SetNormalRect(const TPlacementRect &rect) override;
    QRect Bounds() const override;
    QList<TSplitterPosition> Splitters() const override;
    void SetSplitterTop(int index, int top) override;
    void Update() override;
    void KeepOnScreen() override;

private:
    QPointer<QWidget> FWidget;
};

// Brings a top-level window, its frame included, inside the available
// area of its screen (the screen under its centre, else its own, else the
// primary one): no larger than the area, moved in as little as it takes.
// A window that was never placed (neither moved by the program nor
// positioned by Qt, as a dialog over its parent is) is centred over its
// parent window, else on the screen, once it had to change. The frame is
// the window's own once the window manager has put it around the window;
// before that, that of another framed window of the program. Maximised,
// minimised and full-screen windows, pop-ups, tool tips and frameless
// drop-down panels are left alone.
void KeepOnScreen(QWidget *window);
// The same, judging the window at `geometry` (the place it was given)
// rather than where it stands: a window whose given place fits is left
// where it is.
void KeepOnScreenFrom(QWidget *window, const QRect &geometry);

// Keeps every top-level window of the application on the screen: each is
// brought inside (KeepOnScreen) when it is shown, and once more when its
// frame first becomes known (a window the program placed judged at the
// place it was given, with that frame). Installed once; later calls
// change nothing.
void KeepWindowsOnScreen();

// The primary screen: its size in device pixels (for the resolution
// suffix) and its logical dots per inch.
struct TScreenMetrics
{
    QSize Size;
    int PixelsPerInch = 96;
};

class TComponentSizeStorage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(tamzo::TRegKey RegRoot READ RegRoot WRITE SetRegRoot)
    Q_PROPERTY(QString AppStoragePath READ AppStoragePath WRITE SetAppStoragePath)
    Q_PROPERTY(QString FormStorageKey READ FormStorageKey WRITE SetFormStorageKey)
    Q_PROPERTY(tamzo::TPlacementOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(bool DefaultMaximized READ DefaultMaximized WRITE SetDefaultMaximized)
public:
    // `owner` is the window (and the QObject parent). Options default to
    // state, size and location when the owner is a widget, else none.
    explicit TComponentSizeStorage(QObject *owner = nullptr);
    ~TComponentSizeStorage() override;

    // False: the automatic restore and saves do nothing (explicit calls
    // still work). Default true.
    bool Active() const { return FActive; }
    void SetActive(bool value) { FActive = value; }
    TRegKey RegRoot() const { return FRegRoot; }
    void SetRegRoot(TRegKey value) { FRegRoot = value; }
    // Normalised when set ("\Software\X\..\Y\" reads back "Software\Y").
    QString AppStoragePath() const { return FAppStoragePath; }
    void SetAppStoragePath(const QString &value);
    // This window's sub-key; "%FORM_NAME%" (any case) becomes the window's
    // name. Setting an empty text keeps the current key.
    QString FormStorageKey() const { return FFormStorageKey; }
    void SetFormStorageKey(const QString &value);
    TPlacementOptions Options() const { return FOptions; }
    void SetOptions(TPlacementOptions value) { FOptions = value; }
    // The state a window without a stored one comes up in: the main
    // window sets it to come up maximised the first time.
    bool DefaultMaximized() const { return FDefaultMaximized; }
    void SetDefaultMaximized(bool value) { FDefaultMaximized = value; }

    // The current sub-path put before every value path (normalised).
    QString GetPath() const { return FPath; }
    void SetPath(const QString &value);

    // Fired before the placement is written, and after it was read and
    // applied; the sender is the store.
    TNotifyEvent OnSavePlacement;
    TNotifyEvent OnRestorePlacement;

    // The end of the window's setup: see the file comment.
    void Loaded();

    // When the storage is defined: fires OnSavePlacement, writes the
    // placement with the current Options and marks it saved.
    void SaveFormPlacement();
    // When the storage is defined: clears the saved mark, reads and
    // applies the placement, fires OnRestorePlacement, UpdatePlacement.
    void RestoreFormPlacement();
    // The platform's correction of a maximised position; Qt needs none.
    void UpdatePlacement();
    // A grid's column-width text ("" when absent), and storing it; neither
    // looks at Active or whether the storage is defined.
    QString GetGridColWidths(const QString &gridName);
    void SaveGridColWidths(const QString &gridName, const QString &widths);

    bool IsActive() const { return FActive && StorageIsDefined(); }
    bool StorageIsDefined() const { return !FAppStoragePath.isEmpty() && !FFormStorageKey.isEmpty(); }
    // Whether the placement was written since it was last restored.
    bool Saved() const { return FSaved; }

    // Typed values by a path relative to the store (the window key, "\"
    // and the value name for a placement value).
    qint32 ReadInteger(const QString &path, qint32 def);
    void WriteInteger(const QString &path, qint32 value);
    QString ReadString(const QString &path, const QString &def);
    void WriteString(const QString &path, const QString &value);
    // The value under the path with the resolution suffix when that
    // exists, else under the path; "" when neither does.
    QString ReadPosStr(const QString &path);
    // Writes the path with the resolution suffix, then the plain path.
    void WritePosStr(const QString &path, const QString &value);
    bool ValueStored(const QString &path);
    // The resolution suffix "(<width>x<height>)" of the primary screen.
    QString CrtResString() const;
    // Where a value path lies in the registry.
    TRegValuePath ValuePath(const QString &path) const;

    // Placement of a window under `key` with `options`.
    void InternalSaveFormPlacement(TPlacementWindow &form, const QString &key, TPlacementOptions options);
    void InternalRestoreFormPlacement(TPlacementWindow &form, const QString &key, TPlacementOptions options);
    // The splitter text last read.
    QString SplitterText() const { return FSplitterText; }

    // The window placed: SetWindow's, else the owner widget's adapter,
    // else nullptr.
    TPlacementWindow *Window() const;
    void SetWindow(TPlacementWindow *window); // not owned; nullptr: the owner's
    // The registry used (not owned; nullptr: the platform's store).
    void SetRegistry(TRegistryAccess *registry);

    // The primary screen as the store sees it; tests replace the source
    // (an empty function puts the screen's own back).
    static TScreenMetrics ScreenMetrics();
    static void SetScreenMetricsSource(std::function<TScreenMetrics()> source);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TRegistryAccess &Registry();
    void SaveWhileHiding();
    void AutoSave();

    bool FActive = true;
    TRegKey FRegRoot = hkCurrentUser;
    QString FAppStoragePath;
    QString FFormStorageKey = QStringLiteral("%FORM_NAME%");
    TPlacementOptions FOptions;
    bool FDefaultMaximized = false;
    QString FPath;
    QString FSplitterText;
    bool FSaved = false;

    TPlacementWindow *FWindow = nullptr;
    std::unique_ptr<TWidgetPlacementWindow> FOwnerWindow;
    TRegistryAccess *FRegistry = nullptr;
    std::unique_ptr<TPlatformRegistryAccess> FPlatformRegistry;

    // The hooked window, its class when hooked, and the hook's state.
    QPointer<QWidget> FHooked;
    const QMetaObject *FHookedClass = nullptr;
    bool FShownOnce = false;
    bool FInClose = false;
    bool FSavedInClose = false;
};

} // namespace tamzo
