#pragma once
// The kit's splitter: a QSplitter (TSplitterBox) whose handles are
// TTSplitter, the handle with a hover look (a 32-band colour gradient while
// the mouse is over it, and nine grip dots), a programmatic drag
// (ManualResize) that is queued while the handle has no visible control to
// resize, and a visibility switch (VisibleEx) that replays the queued
// drags. The form-placement store saves and restores each handle's
// LastManPosition by the handle's object name.
//
// A handle's Align says which side it resizes, as the edge of an aligned
// panel would: a handle of a vertical splitter (a horizontal bar) is
// alBottom (the control after it) or alTop (the one before it); one of a
// horizontal splitter alRight (after) or alLeft (before). New handles take
// alBottom or alRight.
//
// TPanelFinder is a designer aid with no effect at run time.
//
// Main thread only.

#include "uikit/kitcolors.h"
#include "uikit/kittypes.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>

class QFrame;

namespace tamzo {

class TTSplitter : public QSplitterHandle
{
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor ColorFrom READ ColorFrom WRITE SetColorFrom)
    Q_PROPERTY(QColor ColorTo READ ColorTo WRITE SetColorTo)
    Q_PROPERTY(QColor MirrorColorFrom READ MirrorColorFrom WRITE SetMirrorColorFrom)
    Q_PROPERTY(QColor MirrorColorTo READ MirrorColorTo WRITE SetMirrorColorTo)
    Q_PROPERTY(QColor DotsColor READ DotsColor WRITE SetDotsColor)
    Q_PROPERTY(QColor DotsHighColor READ DotsHighColor WRITE SetDotsHighColor)
    Q_PROPERTY(bool AllowDelayedSize READ AllowDelayedSize WRITE SetAllowDelayedSize)
    Q_PROPERTY(bool VisibleEx READ VisibleEx WRITE SetVisibleEx)
    Q_PROPERTY(tamzo::TAlign Align READ Align WRITE SetAlign)
public:
    TTSplitter(Qt::Orientation orientation, QSplitter *parent);
    ~TTSplitter() override;

    // The start colour of the hover gradient (clBtnFace; clNone switches
    // the hover look off).
    QColor Color() const { return FColor; }
    void SetColor(const QColor &value);
    // Kept with the form; the painting does not use it.
    QColor ColorFrom() const { return FColorFrom; }
    void SetColorFrom(const QColor &value) { FColorFrom = value; }
    // The end colour of the gradient (of the upper half when mirrored).
    QColor ColorTo() const { return FColorTo; }
    void SetColorTo(const QColor &value);
    // The lower half's colours; clNone switches the mirror off.
    QColor MirrorColorFrom() const { return FMirrorColorFrom; }
    void SetMirrorColorFrom(const QColor &value);
    QColor MirrorColorTo() const { return FMirrorColorTo; }
    void SetMirrorColorTo(const QColor &value);
    // The grip dots of a top- or bottom-aligned handle, plain and under
    // the mouse.
    QColor DotsColor() const { return FDotsColor; }
    void SetDotsColor(const QColor &value);
    QColor DotsHighColor() const { return FDotsHighColor; }
    void SetDotsHighColor(const QColor &value);

    // Whether VisibleEx replays the queued drags (default false).
    bool AllowDelayedSize() const { return FAllowDelayedSize; }
    void SetAllowDelayedSize(bool value) { FAllowDelayedSize = value; }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);

    // The handle's visibility; writing it then replays, while
    // AllowDelayedSize, the drags queued when it was written, oldest first.
    bool VisibleEx() const { return !isHidden(); }
    void SetVisibleEx(bool value);
    bool GetVisibleEx() const { return VisibleEx(); }

    // A drag as if the mouse were pressed at (x, 1), moved to (x, y) and
    // released there, in the handle's coordinates: a horizontal bar moves
    // by y - 1 (within the splitter's own limits), a vertical one by 0.
    // LastManPosition then holds the handle's left and top. Without a
    // control to resize the drag is queued instead.
    virtual void ManualResize(int x, int y);

    // The control the handle resizes: walking from the handle towards its
    // Align side, the first widget of the splitter that is not hidden,
    // when it is enabled; nullptr otherwise.
    QWidget *FindControl() const;

    // The drags waiting for a control, oldest first.
    QList<QPoint> DelayedMoves() const { return FDelayedMove; }
    bool MouseInControl() const { return FMouseInControl; }
    // Made earlier than another handle (the store reads handles in this
    // order).
    quint64 CreationOrder() const { return FCreationOrder; }

    // The handle's left and top after the last programmatic drag; the
    // window may write it too, and the placement store saves its top.
    QPoint LastManPosition;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor FColor = KitColors::clBtnFace;
    QColor FColorFrom = KitColors::clBlack;
    QColor FColorTo = KitColors::clBlack;
    QColor FMirrorColorFrom = KitColors::clBlack;
    QColor FMirrorColorTo = KitColors::clBlack;
    QColor FDotsColor = KitColors::clBlack;
    QColor FDotsHighColor = KitColors::clBlack;
    bool FAllowDelayedSize = false;
    bool FMouseInControl = false;
    TAlign FAlign;
    QList<QPoint> FDelayedMove;
    quint64 FCreationOrder;
};

// A splitter whose handles are TTSplitter.
class TSplitterBox : public QSplitter
{
    Q_OBJECT
public:
    explicit TSplitterBox(QWidget *parent = nullptr);
    explicit TSplitterBox(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The handle before widget `index` (index 0's is never shown).
    TTSplitter *Splitter(int index) const;

protected:
    QSplitterHandle *createHandle() override;
};

// A designer aid: it remembers a control and a panel to bring to the
// front while a form is designed; at run time it does nothing.
class TPanelFinder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWidget *Active READ Active WRITE SetActive)
    Q_PROPERTY(QFrame *ActivePanel READ ActivePanel WRITE SetActivePanel)
public:
    explicit TPanelFinder(QObject *parent = nullptr);

    QWidget *Active() const { return FActive; }
    void SetActive(QWidget *value) { FActive = value; }
    QFrame *ActivePanel() const;
    void SetActivePanel(QFrame *value);

private:
    QPointer<QWidget> FActive;
    QPointer<QWidget> FActivePanel;
};

} // namespace tamzo
