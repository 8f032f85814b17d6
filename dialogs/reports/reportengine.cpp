/*
 * Places the lines of a report on pages in millimetres, then paints them in units of 1/720 inch.
 * The constructor copies the document, measures its lines and records in m_pages a pointer,
 * position, height and shading for each body line. paint and renderPage set up the mapping from
 * units to a device or an image, and both draw through paintPage, which adds the page header and
 * the footer. Measuring and drawing share reportFont, textFlags and cellWidth and must go on doing
 * so, or wrapped text would no longer fit the heights found by the layout.
 */
#include "reportengine.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace tamzo::reports {

namespace {

constexpr double kUnitsPerInch = 720.0;
constexpr double kPadding = 0.8;       // mm above and below a line's text
constexpr double kFooterHeight = 8.0;  // mm
constexpr double kHeaderGap = 2.0;     // mm under the page header
constexpr double kRuleWidth = 0.3;     // mm
const QColor kShade(0xDD, 0xDD, 0xDD);

// A font pixel is one engine unit, so 11 points become 110. A size in points would bring in the
// device's resolution, and lines could then wrap differently from one device to another.
QFont makeFont(const char *Family, int Points, bool Bold, bool Italic)
{
    QFont font(QString::fromLatin1(Family));
    font.setStyleHint(QLatin1String(Family) == QLatin1String("Arial") ? QFont::SansSerif : QFont::Serif);
    font.setPixelSize(Points * 10);
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: the text of a PDF copies and searches as written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

int textFlags(const ReportCell &Cell)
{
    int flags = Qt::AlignTop;
    flags |= Cell.alignRight ? Qt::AlignRight : Cell.centre ? Qt::AlignHCenter : Qt::AlignLeft;
    if (Cell.wrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

// The width of a cell in mm: its own, or to the right edge.
double cellWidth(const ReportCell &Cell, const PageFormat &Format)
{
    return Cell.width > 0 ? Cell.width : Format.contentWidth() - Cell.left;
}

// Height of the content in mm, without padding. Text counts as at least one line, even when empty;
// wrapped text is measured at the cell's width in a rectangle so tall that only the width limits
// it. A check box is square, so its width is its height.
double cellHeight(const ReportCell &Cell, const PageFormat &Format)
{
    if (Cell.kind == ReportCell::CheckBox)
        return Cell.width;
    const QFontMetricsF metrics(reportFont(Cell.font));
    double height = metrics.height();
    if (Cell.wrap && !Cell.text.isEmpty()) {
        const QRectF bounds(0, 0, mmToUnits(cellWidth(Cell, Format)), 1e7);
        height = std::max(height, metrics.boundingRect(bounds, textFlags(Cell), Cell.text).height());
    }
    return unitsToMm(height);
}

} // namespace

// The 203.2 mm content width of the default page gives 203.2 / 25.4 * 720 = 5760 units.
double mmToUnits(double Mm) { return Mm / 25.4 * kUnitsPerInch; }
double unitsToMm(double Units) { return Units / kUnitsPerInch * 25.4; }

QFont reportFont(ReportFont Font)
{
    switch (Font) {
    case ReportFont::Heading:
        return makeFont("Arial", 11, false, false);
    case ReportFont::GroupHeading:
        return makeFont("Times New Roman", 11, true, false);
    case ReportFont::Title:
        return makeFont("Arial", 10, false, true);
    case ReportFont::Caption:
        return makeFont("Times New Roman", 10, true, false);
    case ReportFont::Value:
        return makeFont("Times New Roman", 10, false, false);
    case ReportFont::Name:
    case ReportFont::Detail:
        break;
    }
    return makeFont("Arial", 10, false, false);
}

// minHeight includes the padding: a 3.6 mm check box alone needs 3.6 + 1.6 = 5.2 mm, so a minimum
// of 6 wins.
double ReportLayout::lineHeight(const ReportLine &Line, const PageFormat &Format)
{
    double height = 0;
    for (const ReportCell &cell : Line.cells)
        height = std::max(height, cellHeight(cell, Format));
    return std::max(Line.minHeight, height + 2 * kPadding);
}

ReportLayout::ReportLayout(const ReportDocument &Document, PageFormat Format)
    : m_document(Document), m_format(Format)
{
    double header = 0;
    for (const ReportLine &line : m_document.pageHeader)
        header += lineHeight(line, m_format);
    // With the default page and a 7 mm header the body runs from 9 to 266.7 - 8 = 258.7, which
    // leaves 249.7 mm of room.
    m_bodyTop = header + kHeaderGap;
    m_bodyBottom = m_format.contentHeight() - kFooterHeight;
    const double room = m_bodyBottom - m_bodyTop;

    m_pages.emplace_back();
    if (m_document.blocks.empty()) {
        // Held in a member because the placed line points to it; a local would be gone by the time
        // the page is painted.
        m_noData = textLine(m_document.noDataText, ReportFont::Name);
        m_pages.back().lines.push_back({&m_noData, m_bodyTop, lineHeight(m_noData, m_format), false});
        return;
    }

    // Heights once, line by line.
    std::vector<std::vector<double>> heights;
    for (const ReportBlock &block : m_document.blocks) {
        std::vector<double> h;
        for (const ReportLine &line : block.lines)
            h.push_back(lineHeight(line, m_format));
        heights.push_back(std::move(h));
    }
    const auto sum = [](const std::vector<double> &H) {
        double s = 0;
        for (double h : H)
            s += h;
        return s;
    };

    double y = 0; // used height of the current page's body
    bool shade = true;
    const auto newPage = [&] {
        m_pages.emplace_back();
        y = 0;
        shade = true;
    };
    for (size_t b = 0; b < m_document.blocks.size(); ++b) {
        const ReportBlock &block = m_document.blocks[b];
        const std::vector<double> &h = heights[b];
        // Testing y keeps a first block that starts a page from leaving an empty page before it.
        if (block.startsPage && y > 0) {
            newPage();
        } else if (y > 0) {
            // What must fit below: the whole block kept together (or its
            // first line), and the first line of the next one for a block
            // kept with it.
            double need = block.keepTogether ? sum(h) : (h.empty() ? 0 : h.front());
            // With 249.7 mm of room and 240 used, an 8 mm heading kept with a 6 mm row needs 14;
            // 254 exceeds the room, so the heading opens a new page. Alone it would have fitted,
            // at 248.
            if (block.keepWithNext && b + 1 < m_document.blocks.size() && !heights[b + 1].empty())
                need += m_document.blocks[b + 1].keepTogether ? sum(heights[b + 1]) : heights[b + 1].front();
            if (y + need > room)
                newPage();
        }
        if (block.restartsShading)
            shade = true;
        for (size_t l = 0; l < block.lines.size(); ++l) {
            // Splits a block that is too tall for a page between its lines. The test of y lets the
            // first line of a page be placed whatever its height.
            if (y > 0 && y + h[l] > room)
                newPage();
            const ReportLine &line = block.lines[l];
            bool shaded = false;
            if (line.alternateShade) {
                shaded = shade;
                shade = !shade;
            }
            // The pointer goes into m_document, not into the constructor's argument, so it holds
            // as long as the layout lives and its blocks are not changed.
            m_pages.back().lines.push_back({&line, m_bodyTop + y, h[l], shaded});
            y += h[l];
        }
    }
}

// Page counts from 0: page 0 of 3 gives "Page 1 of 3".
QString ReportLayout::pageNumberText(int Page) const
{
    return QStringLiteral("Page %1 of %2").arg(Page + 1).arg(pageCount());
}

void ReportLayout::paintLine(QPainter &Painter, const ReportLine &Line, double Top, double Height, bool Shaded) const
{
    const double width = m_format.contentWidth();
    if (Shaded)
        Painter.fillRect(QRectF(0, mmToUnits(Top), mmToUnits(width), mmToUnits(Height)), kShade);
    for (const ReportCell &cell : Line.cells) {
        const double left = mmToUnits(cell.left);
        const double top = mmToUnits(Top + kPadding);
        if (cell.kind == ReportCell::CheckBox) {
            const double size = mmToUnits(cell.width);
            const QRectF box(left, top, size, size);
            Painter.setPen(QPen(Qt::black, mmToUnits(0.25)));
            Painter.setBrush(Qt::NoBrush);
            Painter.drawRect(box);
            if (cell.checked) {
                Painter.setPen(QPen(Qt::black, mmToUnits(0.5)));
                // Points are fractions of the box: at 3.6 mm the tick runs from (0.72, 1.8) down
                // to (1.51, 2.7) and up to (2.88, 0.79).
                const QPointF tick[] = {box.topLeft() + QPointF(size * 0.2, size * 0.5),
                                        box.topLeft() + QPointF(size * 0.42, size * 0.75),
                                        box.topLeft() + QPointF(size * 0.8, size * 0.22)};
                Painter.drawPolyline(tick, 3);
            }
            continue;
        }
        Painter.setPen(Qt::black);
        Painter.setFont(reportFont(cell.font));
        const QRectF rect(left, top, mmToUnits(cellWidth(cell, m_format)), mmToUnits(Height - 2 * kPadding));
        Painter.drawText(rect, textFlags(cell), cell.text);
    }
    const double bottom = mmToUnits(Top + Height);
    if (Line.ruleBelow) {
        Painter.setPen(QPen(Qt::black, mmToUnits(kRuleWidth)));
        Painter.drawLine(QPointF(0, bottom), QPointF(mmToUnits(width), bottom));
    }
    if (Line.dottedBelow) {
        QPen pen(Qt::gray, mmToUnits(0.3));
        pen.setStyle(Qt::DotLine);
        Painter.setPen(pen);
        Painter.drawLine(QPointF(0, bottom), QPointF(mmToUnits(width), bottom));
    }
}

void ReportLayout::paintPage(QPainter &Painter, int Page, const QDateTime &Printed) const
{
    if (Page < 0 || Page >= pageCount())
        throw std::out_of_range("no such report page");
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    double y = 0;
    // Measured with the same lineHeight as in the constructor, so the header ends kHeaderGap above
    // m_bodyTop, where the placed lines begin.
    for (const ReportLine &line : m_document.pageHeader) {
        const double h = lineHeight(line, m_format);
        paintLine(Painter, line, y, h, false);
        y += h;
    }
    for (const PlacedLine &placed : m_pages[size_t(Page)].lines)
        paintLine(Painter, *placed.line, placed.top, placed.height, placed.shaded);

    // The footer: a line, the print date left, the page number right.
    const double footerTop = m_bodyBottom + 1.0;
    const double width = mmToUnits(m_format.contentWidth());
    Painter.setPen(QPen(Qt::black, mmToUnits(kRuleWidth)));
    Painter.drawLine(QPointF(0, mmToUnits(footerTop)), QPointF(width, mmToUnits(footerTop)));
    Painter.setFont(reportFont(ReportFont::Value));
    Painter.setPen(Qt::black);
    // On the default page the footer's rule is at 259.7 mm and this rectangle runs from 260.7 to
    // 266.7, the bottom of the printable area.
    const QRectF text(0, mmToUnits(footerTop + 1.0), width, mmToUnits(kFooterHeight - 2.0));
    Painter.drawText(text, Qt::AlignLeft | Qt::AlignTop,
                     QLocale().toString(Printed, QLocale::ShortFormat));
    Painter.drawText(text, Qt::AlignRight | Qt::AlignTop, pageNumberText(Page));
    Painter.restore();
}

void ReportLayout::paint(QPagedPaintDevice &Device, const QDateTime &Printed) const
{
    const QMarginsF margins(m_format.margin, m_format.margin, m_format.margin, m_format.margin);
    // Must come before the painter is created and before Device.width() is read, since that width
    // has to be the printable width of this page.
    Device.setPageLayout(QPageLayout(QPageSize(QSizeF(m_format.width, m_format.height), QPageSize::Millimeter),
                                     QPageLayout::Portrait, margins, QPageLayout::Millimeter));
    QPainter painter(&Device);
    if (!painter.isActive())
        throw std::runtime_error("The report cannot be painted on its device");
    // At 1200 dpi the 8 inch content width is 9600 pixels, so the scale is 9600 / 5760 = 1.667.
    const double scale = Device.width() / mmToUnits(m_format.contentWidth());
    painter.scale(scale, scale);
    for (int page = 0; page < pageCount(); ++page) {
        // The painter starts on the first page by itself; a call before page 0 would add an empty
        // one.
        if (page > 0)
            Device.newPage();
        paintPage(painter, page, Printed);
    }
}

QImage ReportLayout::renderPage(int Page, int Dpi, const QDateTime &Printed) const
{
    const double dotsPerMm = Dpi / 25.4;
    QImage image(int(m_format.width * dotsPerMm + 0.5), int(m_format.height * dotsPerMm + 0.5), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerMm * 1000));
    image.setDotsPerMeterY(int(dotsPerMm * 1000));
    // A new QImage has undefined pixels, and paintPage draws no background.
    image.fill(Qt::white);
    QPainter painter(&image);
    // At 96 dpi the sheet is 816 by 1056 pixels and the margin 24. Translating before scaling
    // keeps the margin in pixels; after it, the offset would shrink by 96 / 720.
    painter.translate(m_format.margin * dotsPerMm, m_format.margin * dotsPerMm);
    const double scale = Dpi / kUnitsPerInch;
    painter.scale(scale, scale);
    paintPage(painter, Page, Printed);
    return image;
}

} // namespace tamzo::reports
