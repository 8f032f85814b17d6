#pragma once
// The plain geometry and rules of the kit's owner-drawn controls: the
// splitter handle's hover gradient and grip dots, the image button's face,
// picture and caption, the list box's picture choice, the line label's
// rules, the search edit's progress bar, the placeholder of the bordered
// edit and the captions of the HTML check box.
//
// Rectangles are Qt rectangles; a line segment (TSegment) runs from its
// start up to, not including, its end point.

#include "uikit/kittypes.h"

#include <QColor>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tamzo {

// --- Splitter handle ----------------------------------------------------

// One band of a gradient: a rectangle filled and outlined in one colour.
struct TGradientBand
{
    QRect Rect;
    QColor Color;
    bool operator==(const TGradientBand &) const = default;
};

// A gradient of 32 bands over `rect`, changing left to right
// (`leftToRight`) or top to bottom. Band i has per channel start +
// round(i x (end - start) / 32) and covers from the rectangle's start +
// round(i x size / 32) for trunc(size / 32) + 1 pixels, clipped to the
// rectangle, across the whole other extent.
QVector<TGradientBand> GradientBands(const QRect &rect, const QColor &from, const QColor &to, bool leftToRight);

// The hover look of a handle: nothing when `color` is clNone (invalid);
// with `mirrorFrom` clNone one gradient from `color` to `colorTo` left to
// right over the whole rectangle; otherwise top to bottom, the upper half
// (height / 2) from `color` to `colorTo` and the rest from `mirrorFrom` to
// `mirrorTo`.
QVector<TGradientBand> SplitterHoverBands(const QRect &client, const QColor &color, const QColor &colorTo,
                                          const QColor &mirrorFrom, const QColor &mirrorTo);

// The nine 2 x 2 grip dots, 4 pixels apart: a top- or bottom-aligned
// handle in a row at y = top + height / 2 - 1 from x = (width - 34) / 2 +
// 1; a left- or right-aligned one in a column at x = left + width / 2 - 1
// from y = (height - 34) / 2 + 1; none for other alignments.
QVector<QRect> SplitterGripDots(const QRect &client, TAlign align);

// The colour of the dots: a top- or bottom-aligned handle's hover or plain
// dots colour; gray A5A5A5 for the others.
QColor SplitterDotsColor(TAlign align, bool mouseInControl, const QColor &dotsColor, const QColor &dotsHighColor);

// --- Image button -------------------------------------------------------

struct TImgButtonLayoutInput
{
    QSize Client;        // the button's size
    int OverMargin = 0;  // empty band above and below the face (>= 0)
    QSize Picture;       // the picture's size (ImageSize x ImageSize without one)
    // The width the drawn picture takes before the caption's 4-pixel gap;
    // -1 when no picture is drawn (the caption then starts at x0).
    int DrawnPictureWidth = -1;
    int TextWidth = 0;   // the caption's single-line width
    bool NoText = false;
    bool Pressed = false;
};

struct TImgButtonLayout
{
    QRect Face;     // the face, before the press offset (the shape is drawn here)
    QRect Picture;  // where the picture goes (moved by 1, 1 when pressed)
    QRect Caption;  // the rectangle the caption is drawn in, left-aligned
    QRect Focus;    // the focus rectangle
};

// The face is the client without OverMargin at its top and bottom; the
// content the client shrunk by OverMargin on all sides; picture and caption
// are centred together: x0 = (width - m - picture width) / 2, where m =
// OverMargin + the text width (0 with NoText), y0 = (height - picture
// height) / 2; the caption starts 4 pixels right of the picture and runs to
// the content's right. Pressing moves picture and caption by (1, 1). The
// focus rectangle is the content shrunk by 2 more.
TImgButtonLayout ImgButtonLayout(const TImgButtonLayoutInput &input);

// --- Image list box -----------------------------------------------------

// The picture and text of a list entry.
struct TResListEntry
{
    int Picture = -1;    // the picture's index, -1 for none
    QString Text;        // the text shown
    bool operator==(const TResListEntry &) const = default;
};

// With an image list (`imagesCount` pictures): 0 with `useFirst` when the
// list has pictures; else `imageIndex` unless -1; else an entry beginning
// "IDX:" and a number followed by a blank (from the marker on) shows that
// picture and the text after the blank (a number that does not parse gives
// -1 and still the text after the blank); without the marker or without a
// blank after it the picture is -1; and a picture still -1 becomes the
// entry's index when that is below the list's count.
TResListEntry ResListEntryWithImages(const QString &text, int index, int imagesCount, int imageIndex,
                                     bool useFirst);
// With picture names (`namesCount` names) instead: 0 with `useFirst` when
// there are names, else the entry's index when below the count; the text is
// the entry's own.
TResListEntry ResListEntryWithNames(const QString &text, int index, int namesCount, bool useFirst);

// --- Line label ---------------------------------------------------------

struct TSegment
{
    QPoint From;
    QPoint To; // not included
    bool operator==(const TSegment &) const = default;
};

struct TResLabelRules
{
    int TextLeft = 0;            // where the caption starts
    QVector<TSegment> Rules;     // the rules to draw
};

// With `showLine`: y = height / 2; a rule from (0, y) to (leftLine, y);
// the caption from leftLine + lineMargin; a second rule from (text right
// + lineMargin, y) to (width, y) when that start is left of the width.
// Without: no rules, the caption at 0.
TResLabelRules ResLabelRuleGeometry(int width, int height, bool showLine, int leftLine, int lineMargin,
                                    int textWidth);

// --- Search edit with progress --------------------------------------------

struct TProgressBarGeometry
{
    int Left = 0;   // 18 with the left button, else 0
    int Width = 0;  // the bar runs from Left to Left + Width
    QRect Upper;    // from the top to a third: ProgressColorFrom to ProgressColorTo
    QRect Lower;    // from a third to the bottom: ProgressColorTo to ProgressColorFrom
};

// Position and maxPos below 1 count as 1; width = round((clientWidth - 17 -
// Left) x position / maxPos). The bar lies on the client shrunk by 1 (from
// y 1 to clientHeight - 1), split at (clientHeight - 1) / 3.
TProgressBarGeometry ProgressBarGeometry(int clientWidth, int clientHeight, bool leftButtonVisible, int position,
                                         int maxPos);

// A gradient end as a 16-bit gradient vertex gives it back: each channel x
// 255, then its high byte.
QColor GradientVertexColor(const QColor &color);

// --- Bordered edit with placeholder ---------------------------------------

// The placeholder shows while the edit is empty, unfocused and has one.
bool ShowsPlaceholder(const QString &text, bool focused, const QString &emptyText);

// --- HTML check box -------------------------------------------------------

// The caption as Qt rich text: runs of blanks outside tags kept (the
// second and later blank of a run become non-breaking spaces) and every
// picture's source kept as written.
QString HtmlCaptionToRichText(const QString &caption);
// The sources of the caption's pictures (<IMG src="..."> in any case), in
// order, each once.
QStringList HtmlCaptionPictureSources(const QString &caption);
// The image-list index a source names ("IDX:n" or "idx:n"), or -1 when
// it names a picture of the container.
int HtmlPictureIndex(const QString &source);

} // namespace tamzo
