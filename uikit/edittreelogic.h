#pragma once
// The plain rules behind the editable tree's painting and typing: picture
// placement, the check-box pictures and which typed characters start an
// edit.

#include "uikit/kittypes.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

namespace tamzo {

// Where a picture of `size` goes in `cell` (Qt rectangle): from the cell's
// top-left; centred (width above 1) x = left + max(0, (width - size.x) / 2);
// right-aligned (width above 1) x = max(0, right edge - size.x), 0 and not
// the cell's left being the floor; when the cell is taller than 16 pixels,
// whatever the picture's height, y = top + max(0, (height - size.y) / 2).
QPoint SetAlign(const QRect &cell, const QPoint &size, TAlDirection direction);

// Size of a check-box picture.
constexpr int kCheckPictureSize = 16;

// Where a check column draws its 16 x 16 picture: centred or right-aligned
// by SetAlign, or left-aligned and then `margin` further right.
QPoint CheckPicturePlacement(const QRect &cell, Qt::Alignment alignment, int margin);

// The horizontal direction of an alignment.
TAlDirection AlignDirection(Qt::Alignment alignment);

// The four check-box pictures.
enum class CheckPicture {
    Ticked,       // dark frame, green tick
    Empty,        // dark frame, empty
    DimmedTicked, // dimmed frame, dimmed tick
    DimmedEmpty   // dimmed frame, empty
};

// The picture a check cell's value selects, compared without case: "1" or
// "true" ticked; "2" or "disable" dimmed with tick; "3" or "disablechecked"
// dimmed and empty; "-1" or "none" no picture; anything else empty.
std::optional<CheckPicture> CheckPictureFor(const QString &value);

// The picture itself, 16 x 16 with a transparent surround, drawn here.
QImage DrawCheckPicture(CheckPicture picture);

// Whether a typed character of this code (0 to 255) starts an edit of the
// focused cell: 41, 44, 46, 48 to 105, 108, 110 and 112 to 255. The space,
// the hyphen and j, k, m and o among others do not.
bool StartsEditByTyping(int code);

} // namespace tamzo
