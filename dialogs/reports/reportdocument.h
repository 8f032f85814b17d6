#pragma once
// What a printed report prints, before it is laid out on pages: the lines
// of the page header, then blocks of lines. The band engine
// (reportengine.h) breaks the blocks into pages and paints them; the
// reports (reportdocuments.h) build them from the report data files.
//
// Lengths are millimetres from the left edge of the printable area. A
// block starting a page begins a new page (a group that starts on its own
// page); a block kept together moves to the next page whole when it does
// not fit the rest of the page but fits a page (a larger block is split
// between lines); a block kept with the next moves with the first line of
// the block after it (a group heading is never left alone at the bottom).
// Lines marked for alternate shading are shaded by turns: the first such
// line on each page and after each block that restarts the shading is
// shaded. Qt Core only.

#include <QString>

#include <vector>

namespace tamzo::reports {

// The fonts of the reports.
enum class ReportFont {
    Heading,      // Arial 11: the page heading
    GroupHeading, // Times New Roman bold 11: an object kind
    Name,         // Arial 10: an object's name, a comparison row
    Title,        // Arial italic 10: a detail's title ("Columns:")
    Detail,       // Arial 10: a detail line
    Caption,      // Times New Roman bold 10: a column caption
    Value,        // Times New Roman 10: a value, the page footer
};

struct ReportCell
{
    enum Kind { Text, CheckBox };

    double left = 0;  // mm
    double width = 0; // mm; 0 reaches the right edge
    QString text;
    ReportFont font = ReportFont::Detail;
    Kind kind = Text;
    bool checked = false;    // a check box's tick
    bool alignRight = false;
    bool centre = false;
    bool wrap = false;       // grows over as many lines as the text needs
};

struct ReportLine
{
    std::vector<ReportCell> cells;
    double minHeight = 0;         // mm; the line is at least this high
    bool ruleBelow = false;       // a full-width line under it
    bool dottedBelow = false;     // a grey dotted line along its bottom
    bool alternateShade = false;  // shaded by turns (light grey DDDDDD)
};

struct ReportBlock
{
    std::vector<ReportLine> lines;
    bool startsPage = false;
    bool keepTogether = true;
    bool keepWithNext = false;
    bool restartsShading = false;
};

struct ReportDocument
{
    QString title;                      // the PDF document's title
    std::vector<ReportLine> pageHeader; // on top of every page
    std::vector<ReportBlock> blocks;
    // Printed, alone, on the single page of a report without blocks.
    QString noDataText = QStringLiteral("There is nothing to report.");
};

// A line of one text cell.
ReportLine textLine(const QString &Text, ReportFont Font, double Left = 0, double Width = 0, bool Wrap = false);

} // namespace tamzo::reports
