#include "uikit/splitter.h"

#include "uikit/kitcontrolslogic.h"

#include <QFrame>
#include <QPainter>

#include <atomic>

namespace tamzo {

namespace {

std::atomic<quint64> g_nextSplitterOrder{1};

} // namespace

TTSplitter::TTSplitter(Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent)
    , FAlign(orientation == Qt::Vertical ? alBottom : alRight)
    , FCreationOrder(g_nextSplitterOrder.fetch_add(1))
{
}

TTSplitter::~TTSplitter() = default;

void TTSplitter::SetColor(const QColor &value)
{
    FColor = value;
    update();
}

void TTSplitter::SetColorTo(const QColor &value)
{
    FColorTo = value;
    update();
}

void TTSplitter::SetMirrorColorFrom(const QColor &value)
{
    FMirrorColorFrom = value;
    update();
}

void TTSplitter::SetMirrorColorTo(const QColor &value)
{
    FMirrorColorTo = value;
    update();
}

void TTSplitter::SetDotsColor(const QColor &value)
{
    FDotsColor = value;
    update();
}

void TTSplitter::SetDotsHighColor(const QColor &value)
{
    FDotsHighColor = value;
    update();
}

void TTSplitter::SetAlign(TAlign value)
{
    FAlign = value;
    update();
}

QWidget *TTSplitter::FindControl() const
{
    QSplitter *box = splitter();
    if (!box)
        return nullptr;
    const int handleIndex = box->indexOf(const_cast<TTSplitter *>(this));
    if (handleIndex < 0)
        return nullptr;
    // Handle i lies between widget i - 1 and widget i.
    int step = 0;
    int index = -1;
    switch (FAlign) {
    case alTop:
    case alLeft:
        step = -1;
        index = handleIndex - 1;
        break;
    case alBottom:
    case alRight:
        step = 1;
        index = handleIndex;
        break;
    default:
        return nullptr;
    }
    for (; index >= 0 && index < box->count(); index += step) {
        QWidget *widget = box->widget(index);
        if (widget->isHidden())
            continue;
        return widget->isEnabled() ? widget : nullptr;
    }
    return nullptr;
}

void TTSplitter::ManualResize(int x, int y)
{
    if (!FindControl()) {
        FDelayedMove.append(QPoint(x, y));
        return;
    }
    // Pressed at (x, 1), moved to (x, y): a horizontal bar follows the
    // vertical movement, a vertical bar the horizontal one (none).
    const bool horizontalBar = orientation() == Qt::Vertical;
    const int current = horizontalBar ? pos().y() : pos().x();
    const int delta = horizontalBar ? y - 1 : x - x;
    moveSplitter(current + delta);
    LastManPosition = pos();
}

void TTSplitter::SetVisibleEx(bool value)
{
    setVisible(value);
    if (!FAllowDelayedSize)
        return;
    const QList<QPoint> queued = FDelayedMove;
    FDelayedMove.clear();
    for (const QPoint &move : queued)
        ManualResize(move.x(), move.y());
}

void TTSplitter::paintEvent(QPaintEvent *event)
{
    QSplitterHandle::paintEvent(event);
    QPainter painter(this);
    const QRect client = rect();
    if (FMouseInControl) {
        for (const TGradientBand &band :
             SplitterHoverBands(client, FColor, FColorTo, FMirrorColorFrom, FMirrorColorTo))
            painter.fillRect(band.Rect, band.Color);
    }
    const QColor dots = SplitterDotsColor(FAlign, FMouseInControl, FDotsColor, FDotsHighColor);
    for (const QRect &dot : SplitterGripDots(client, FAlign))
        painter.fillRect(dot, dots);
}

void TTSplitter::enterEvent(QEnterEvent *event)
{
    QSplitterHandle::enterEvent(event);
    FMouseInControl = true;
    update();
}

void TTSplitter::leaveEvent(QEvent *event)
{
    QSplitterHandle::leaveEvent(event);
    FMouseInControl = false;
    update();
}

TSplitterBox::TSplitterBox(QWidget *parent)
    : QSplitter(parent)
{
}

TSplitterBox::TSplitterBox(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
}

TTSplitter *TSplitterBox::Splitter(int index) const
{
    return qobject_cast<TTSplitter *>(handle(index));
}

QSplitterHandle *TSplitterBox::createHandle()
{
    return new TTSplitter(orientation(), this);
}

TPanelFinder::TPanelFinder(QObject *parent)
    : QObject(parent)
{
}

QFrame *TPanelFinder::ActivePanel() const
{
    return qobject_cast<QFrame *>(FActivePanel.data());
}

void TPanelFinder::SetActivePanel(QFrame *value)
{
    FActivePanel = value;
}

} // namespace tamzo
