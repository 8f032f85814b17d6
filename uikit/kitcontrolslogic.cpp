/*
 * Turns sizes, texts and property values of owner-drawn controls into rectangles, segments,
 * colours and entries, and paints nothing itself. The functions keep no changing state between
 * calls, so a result depends on the arguments alone. The splitter's hover look is built from one
 * or two gradients, whose bands must be painted in list order because neighbours can overlap.
 */
#include "uikit/kitcontrolslogic.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tamzo {

// --- Splitter handle ----------------------------------------------------

namespace {

constexpr int kGradientBands = 32;

int GradientChannel(int from, int to, int band)
{
    // A band takes the colour at its start, so the last one stops a step short of the end colour:
    // from 0 to 255, band 31 gives round(31 x 255 / 32) = 247.
    return from + qRound(double(band) * (to - from) / kGradientBands);
}

} // namespace

QVector<TGradientBand> GradientBands(const QRect &rect, const QColor &from, const QColor &to, bool leftToRight)
{
    QVector<TGradientBand> bands;
    if (rect.isEmpty())
        return bands;
    const int size = leftToRight ? rect.width() : rect.height();
    const int start = leftToRight ? rect.left() : rect.top();
    const int end = start + size; // exclusive
    bands.reserve(kGradientBands);
    for (int i = 0; i < kGradientBands; ++i) {
        // Starts can lie closer together than a band is wide, which leaves no gaps but makes bands
        // overlap: at size 100 band 1 covers 3 to 6 and band 2 starts at 6. Painted in order, the
        // later band wins the shared pixel.
        const int first = start + qRound(double(i) * size / kGradientBands);
        const int last = std::min(end, first + size / kGradientBands + 1); // exclusive
        // In a small rectangle a start can round up to the end itself: at size 10, band 31 starts
        // at round(9.69) = 10 and is dropped.
        if (last <= first)
            continue;
        TGradientBand band;
        band.Color = QColor(GradientChannel(from.red(), to.red(), i), GradientChannel(from.green(), to.green(), i),
                            GradientChannel(from.blue(), to.blue(), i));
        band.Rect = leftToRight ? QRect(first, rect.top(), last - first, rect.height())
                                : QRect(rect.left(), first, rect.width(), last - first);
        bands.append(band);
    }
    return bands;
}

QVector<TGradientBand> SplitterHoverBands(const QRect &client, const QColor &color, const QColor &colorTo,
                                          const QColor &mirrorFrom, const QColor &mirrorTo)
{
    if (!color.isValid())
        return {};
    if (!mirrorFrom.isValid())
        return GradientBands(client, color, colorTo, true);
    const int half = client.height() / 2;
    QVector<TGradientBand> bands =
        GradientBands(QRect(client.left(), client.top(), client.width(), half), color, colorTo, false);
    bands += GradientBands(QRect(client.left(), client.top() + half, client.width(), client.height() - half),
                           mirrorFrom, mirrorTo, false);
    return bands;
}

QVector<QRect> SplitterGripDots(const QRect &client, TAlign align)
{
    QVector<QRect> dots;
    if (align == alTop || align == alBottom) {
        const int y = client.top() + client.height() / 2 - 1;
        // Nine dots at a pitch of 4 span 8 x 4 + 2 = 34 pixels. A width of 100 puts the first dot
        // at 34 and the last at 66.
        const int x = (client.width() - 34) / 2 + 1;
        for (int i = 0; i < 9; ++i)
            dots.append(QRect(x + 4 * i, y, 2, 2));
    } else if (align == alLeft || align == alRight) {
        const int x = client.left() + client.width() / 2 - 1;
        const int y = (client.height() - 34) / 2 + 1;
        for (int i = 0; i < 9; ++i)
            dots.append(QRect(x, y + 4 * i, 2, 2));
    }
    return dots;
}

QColor SplitterDotsColor(TAlign align, bool mouseInControl, const QColor &dotsColor, const QColor &dotsHighColor)
{
    if (align == alTop || align == alBottom)
        return mouseInControl ? dotsHighColor : dotsColor;
    return QColor(0xA5, 0xA5, 0xA5);
}

// --- Image button -------------------------------------------------------

TImgButtonLayout ImgButtonLayout(const TImgButtonLayoutInput &input)
{
    const int width = input.Client.width();
    const int height = input.Client.height();
    const int margin = std::max(0, input.OverMargin);
    TImgButtonLayout layout;
    layout.Face = QRect(0, margin, width, height - 2 * margin);
    const QRect content(margin, margin, width - 2 * margin, height - 2 * margin);
    layout.Focus = content.adjusted(2, 2, -2, -2);

    // Without text the margin drops out as well, which centres the picture on the full width. With
    // width 100, margin 2, text 40 and a 16-pixel picture, textRight is 42 and x0 is (100 - 42 -
    // 16) / 2 = 21.
    const int textRight = input.NoText ? 0 : margin + input.TextWidth;
    const int x0 = (width - textRight - input.Picture.width()) / 2;
    const int y0 = (height - input.Picture.height()) / 2;
    layout.Picture = QRect(QPoint(x0, y0), input.Picture);
    int captionLeft = x0;
    if (input.DrawnPictureWidth >= 0)
        captionLeft = x0 + input.DrawnPictureWidth + 4;
    // right() is the last pixel inside a QRect, so 1 is added to get the exclusive edge. In the
    // same example, with 16 pixels drawn, the caption starts at 41 and is 98 - 41 = 57 wide.
    layout.Caption = QRect(captionLeft, content.top(), content.right() + 1 - captionLeft, content.height());
    if (input.Pressed) {
        layout.Picture.translate(1, 1);
        layout.Caption.translate(1, 1);
    }
    return layout;
}

// --- Image list box -----------------------------------------------------

TResListEntry ResListEntryWithImages(const QString &text, int index, int imagesCount, int imageIndex,
                                     bool useFirst)
{
    TResListEntry entry;
    entry.Text = text;
    if (useFirst && imagesCount > 0) {
        entry.Picture = 0;
        return entry;
    }
    if (imageIndex != -1) {
        entry.Picture = imageIndex;
        return entry;
    }
    static const QLatin1String kMarker("IDX:");
    // The marker is matched with case. "IDX:3 Save" gives picture 3 and the text "Save"; "IDX:x
    // Save" loses its prefix too, but stays at -1 and falls through to the entry's own index
    // below.
    if (text.startsWith(kMarker)) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '), kMarker.size());
        if (blank >= 0) {
            bool ok = false;
            const int number = text.mid(kMarker.size(), blank - kMarker.size()).toInt(&ok, 10);
            entry.Picture = ok ? number : -1;
            entry.Text = text.mid(blank + 1);
        }
    }
    if (entry.Picture == -1 && index < imagesCount)
        entry.Picture = index;
    return entry;
}

TResListEntry ResListEntryWithNames(const QString &text, int index, int namesCount, bool useFirst)
{
    TResListEntry entry;
    entry.Text = text;
    if (useFirst && namesCount > 0)
        entry.Picture = 0;
    else if (index < namesCount)
        entry.Picture = index;
    return entry;
}

// --- Line label ---------------------------------------------------------

TResLabelRules ResLabelRuleGeometry(int width, int height, bool showLine, int leftLine, int lineMargin,
                                    int textWidth)
{
    TResLabelRules rules;
    if (!showLine)
        return rules;
    const int y = height / 2;
    rules.Rules.append({QPoint(0, y), QPoint(leftLine, y)});
    rules.TextLeft = leftLine + lineMargin;
    // With leftLine 10, lineMargin 5 and a 60-pixel text, the caption starts at 15 and the second
    // rule at 80.
    const int start = rules.TextLeft + textWidth + lineMargin;
    if (start < width)
        rules.Rules.append({QPoint(start, y), QPoint(width, y)});
    return rules;
}

// --- Search edit with progress --------------------------------------------

TProgressBarGeometry ProgressBarGeometry(int clientWidth, int clientHeight, bool leftButtonVisible, int position,
                                         int maxPos)
{
    TProgressBarGeometry bar;
    bar.Left = leftButtonVisible ? 18 : 0;
    position = std::max(1, position);
    maxPos = std::max(1, maxPos);
    // Computed in double so that the product cannot overflow an int. Width 217 with the left
    // button leaves 182 pixels, so 50 of 100 gives 91. A client narrower than the reserved pixels
    // makes the span negative, which becomes width 0.
    const double span = double(clientWidth - 17 - bar.Left) * position / maxPos;
    bar.Width = std::max(0, int(std::lround(span)));
    const int top = 1;
    const int bottom = clientHeight - 1; // exclusive
    const int third = bottom / 3;
    bar.Upper = QRect(bar.Left, top, bar.Width, std::max(0, third - top));
    bar.Lower = QRect(bar.Left, third, bar.Width, std::max(0, bottom - third));
    return bar;
}

QColor GradientVertexColor(const QColor &color)
{
    // Dropping the low byte lowers each nonzero channel by one: 255 becomes 65025 >> 8 = 254,
    // while 0 stays 0.
    auto channel = [](int c) { return (c * 255) >> 8; };
    return QColor(channel(color.red()), channel(color.green()), channel(color.blue()));
}

// --- Bordered edit with placeholder ---------------------------------------

bool ShowsPlaceholder(const QString &text, bool focused, const QString &emptyText)
{
    return text.isEmpty() && !focused && !emptyText.isEmpty();
}

// --- HTML check box -------------------------------------------------------

QString HtmlCaptionToRichText(const QString &caption)
{
    QString result;
    result.reserve(caption.size() + 16);
    bool inTag = false;
    bool previousBlank = false;
    for (const QChar c : caption) {
        if (inTag) {
            result += c;
            if (c == QLatin1Char('>'))
                inTag = false;
            continue;
        }
        if (c == QLatin1Char('<')) {
            inTag = true;
            previousBlank = false;
            result += c;
            continue;
        }
        if (c == QLatin1Char(' ')) {
            // Rich text folds a run of plain blanks into one, so the later ones are replaced. The
            // first stays plain, which still lets a line wrap there.
            result += previousBlank ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            previousBlank = true;
            continue;
        }
        previousBlank = false;
        result += c;
    }
    return result;
}

QStringList HtmlCaptionPictureSources(const QString &caption)
{
    static const QRegularExpression kPicture(
        QStringLiteral("<img\\b[^>]*?\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList sources;
    QRegularExpressionMatchIterator it = kPicture.globalMatch(caption);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString source = m.captured(1);
        // A start below 0 means the group took no part in the match, which an empty string alone
        // would not tell: an empty double-quoted source is kept as empty.
        if (m.capturedStart(1) < 0)
            source = m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
        if (!sources.contains(source))
            sources.append(source);
    }
    return sources;
}

int HtmlPictureIndex(const QString &source)
{
    static const QLatin1String kIndex("idx:");
    if (!source.startsWith(kIndex, Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const int index = source.mid(kIndex.size()).trimmed().toInt(&ok, 10);
    // "idx: 7" gives 7, since blanks around the number are trimmed; "idx:-2" and "idx:x" both give
    // -1.
    return ok && index >= 0 ? index : -1;
}

} // namespace tamzo
