#pragma once
// The one look of every list's column headers: a two-part ("mirror")
// gradient per section, lighter under the mouse, flat blue while pressed,
// with a border line on request.
//
// AdvHeaderDraw paints one section's background when the caller asks for
// the background alone; for any other element it paints nothing (the list
// draws captions and sort glyphs itself). TGridHeaderView is a header
// view that paints every section that way and draws the caption and the
// sort glyph over it; lists install it with setHeader().
//
// Main thread only.

#include <QColor>
#include <QHeaderView>
#include <QLine>
#include <QList>
#include <QRect>

class QPainter;

namespace tamzo {

// The pieces of a header section a list may ask to draw itself.
enum THeaderPaintElement : int {
    hpeBackground = 0x1,
    hpeDropMark = 0x2,
    hpeHeaderGlyph = 0x4,
    hpeSortGlyph = 0x8,
    hpeText = 0x10,
};

// One section to paint.
struct THeaderPaintInfo
{
    QPainter *TargetCanvas = nullptr;
    QRect PaintRectangle;
    bool IsDownIndex = false;  // pressed
    bool IsHoverIndex = false; // under the mouse
    int Position = 0;          // the column's visual position
};

// The colours of a section: the upper gradient Color to ColorTo, the lower
// one MirrorColor to MirrorColorTo, and the border pen.
struct THeaderLook
{
    QColor Color, ColorTo, MirrorColor, MirrorColorTo, Pen;
    bool operator==(const THeaderLook &) const = default;
};
THeaderLook GridHeaderLook(bool Pressed, bool Hot);

// The border of a section (inclusive rectangle): the left edge only for
// the column at position 0 (the others share their neighbour's right
// edge), then the bottom, right and top edges.
QList<QLine> GridHeaderBorder(const QRect &Rect, int Position);

// Paints the section when Elements is exactly hpeBackground; answers
// whether it painted.
bool AdvHeaderDraw(THeaderPaintInfo &PaintInfo, int Elements, bool DrawBorder);

// A horizontal header painted with AdvHeaderDraw (with its border).
class TGridHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit TGridHeaderView(QWidget *Parent = nullptr);

protected:
    void paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const override;
};

// Paints every shown section of a view's header (from the paint event of
// its viewport, which the caller filters) with AdvHeaderDraw's look: the
// model's caption centred, the hover and pressed states under the mouse
// and the sort glyph. For views whose header is a class of their own.
void PaintSharedHeader(QHeaderView *Header);

} // namespace tamzo
