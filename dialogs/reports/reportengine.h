#pragma once
// The band engine of the printed reports: lays a ReportDocument
// (reportdocument.h) out on Letter pages with margins of 6.35 mm, then
// paints the pages on any paged device (a printer, the preview's printer,
// a PDF writer) or on an image.
//
// Every page carries the document's page header on top and, at the
// bottom, a line with the print date and time at the left and
// "Page N of M" at the right. The layout pass places every line without
// painting (so that the page count is known before the first page is
// painted and is testable alone); the paint pass draws the pages.
//
//   const ReportLayout layout(document);
//   QPdfWriter writer(&file);
//   layout.paint(writer, QDateTime::currentDateTime());
//
// Text is measured and drawn in units of a tenth of a point (1/720 inch)
// with fonts sized in those units, so that the layout does not depend on
// the device's resolution. Arial and Times New Roman are asked for; the
// font configuration substitutes what is installed. Needs a
// QGuiApplication; main thread.

#include "reportdocument.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace tamzo::reports {

// The paper: Letter, 215.9 mm by 279.4 mm, margins of 6.35 mm.
struct PageFormat
{
    double width = 215.9;
    double height = 279.4;
    double margin = 6.35;

    double contentWidth() const { return width - 2 * margin; }
    double contentHeight() const { return height - 2 * margin; }
};

// The font of a report role, sized in the engine's units.
QFont reportFont(ReportFont Font);

// One line on a page: its top and height in mm from the top of the
// printable area.
struct PlacedLine
{
    const ReportLine *line = nullptr;
    double top = 0;
    double height = 0;
    bool shaded = false;
};

struct ReportPage
{
    std::vector<PlacedLine> lines;
};

class ReportLayout
{
public:
    explicit ReportLayout(const ReportDocument &Document, PageFormat Format = {});
    // The placed lines point into the layout's own copy of the document.
    ReportLayout(const ReportLayout &) = delete;
    ReportLayout &operator=(const ReportLayout &) = delete;

    const ReportDocument &document() const { return m_document; }
    const PageFormat &format() const { return m_format; }
    int pageCount() const { return int(m_pages.size()); }
    const std::vector<ReportPage> &pages() const { return m_pages; }
    // The band between header and footer, in mm from the top of the
    // printable area.
    double bodyTop() const { return m_bodyTop; }
    double bodyBottom() const { return m_bodyBottom; }

    // The height of a line in mm: its tallest cell (wrapped text grows),
    // at least its own minimum.
    static double lineHeight(const ReportLine &Line, const PageFormat &Format);
    // "Page N of M" (Page counted from 1).
    QString pageNumberText(int Page) const;

    // Paints every page on Device (its page size and margins set here).
    void paint(QPagedPaintDevice &Device, const QDateTime &Printed) const;
    // Paints page Page (from 0) with Painter already mapping the engine's
    // units from the top left of the printable area.
    void paintPage(QPainter &Painter, int Page, const QDateTime &Printed) const;
    // Page Page as an image of the whole sheet at Dpi dots per inch.
    QImage renderPage(int Page, int Dpi, const QDateTime &Printed) const;

private:
    void paintLine(QPainter &Painter, const ReportLine &Line, double Top, double Height, bool Shaded) const;

    ReportDocument m_document;
    PageFormat m_format;
    std::vector<ReportPage> m_pages;
    ReportLine m_noData;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
};

// Millimetres to the engine's units and back.
double mmToUnits(double Mm);
double unitsToMm(double Units);

} // namespace tamzo::reports
