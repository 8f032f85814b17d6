/*
 * Turns loaded report tables into ReportDocument values: a page header, then one block per object
 * row. The structure and comparison reports compare each row's Type with the row before and add a
 * heading block when it changes, so a kind gets a single heading only if its rows are adjacent.
 * The structure report also looks up each object's details by OID in the groups that load fills.
 * Positions are fixed millimetres; measuring and page breaks are left to ReportLayout, which
 * prints the no-data text for a table without rows.
 */
#include "reportdocuments.h"

namespace tamzo::reports {

// The extern declaration in the header gives this const external linkage; without that include it
// would be private to this file.
const QString kReportObjectsFile = QStringLiteral("TamzoObjects.txt");

// Callers such as headingLine adjust the result through cells.front(), so the line must hold
// exactly one cell.
ReportLine textLine(const QString &Text, ReportFont Font, double Left, double Width, bool Wrap)
{
    ReportLine line;
    ReportCell cell;
    cell.left = Left;
    cell.width = Width;
    cell.text = Text;
    cell.font = Font;
    cell.wrap = Wrap;
    line.cells.push_back(std::move(cell));
    return line;
}

namespace {

// A line text whose builder may raise: the message goes to Errors and the
// line stays empty.
template <typename Build>
QString guarded(const ReportErrors &Errors, Build &&Text)
{
    // Only exceptions derived from std::exception are caught; others pass through. With an empty
    // Errors the message is dropped, but the line still comes back empty.
    try {
        return Text();
    } catch (const std::exception &e) {
        if (Errors)
            Errors(QString::fromStdString(e.what()));
        return QString();
    }
}

ReportLine headingLine(const QString &Text)
{
    ReportLine line = textLine(Text, ReportFont::Heading);
    line.cells.front().centre = true;
    line.ruleBelow = true;
    line.minHeight = 7;
    return line;
}

ReportBlock groupHeading(const QString &Text, bool StartsPage)
{
    ReportBlock block;
    ReportLine line = textLine(Text, ReportFont::GroupHeading);
    line.minHeight = 8;
    block.lines.push_back(std::move(line));
    block.startsPage = StartsPage;
    // The layout adds the height of the next block when it checks whether the heading still fits
    // on the page: an 8 mm heading before a 6 mm row asks for 14 mm.
    block.keepWithNext = true;
    block.restartsShading = true;
    return block;
}

// The structure report's detail positions.
constexpr double kTitleIndent = 5.8;
constexpr double kDetailIndent = 15.6;
constexpr double kDetailWidth = 187.3;
constexpr double kFullTextColumnIndent = 25.7;

// A deeper indent is taken from the width, so the right edge stays at 15.6 + 187.3 = 202.9 mm: at
// 25.7 the width is 187.3 - 10.1 = 177.2. The default page has 203.2 mm between its margins.
void addDetailLine(ReportBlock &Block, const QString &Text, double Indent = kDetailIndent)
{
    Block.lines.push_back(textLine(Text, ReportFont::Detail, Indent, kDetailWidth - (Indent - kDetailIndent), true));
}

// One sub-report: its title and a line per detail row of the object.
template <typename Line>
void addSection(ReportBlock &Block, const char *Title, const std::vector<ReportRecord> &Rows, Line &&Text)
{
    // An object without such details gets no title either.
    if (Rows.empty())
        return;
    Block.lines.push_back(textLine(QLatin1String(Title), ReportFont::Title, kTitleIndent));
    for (const ReportRecord &row : Rows)
        addDetailLine(Block, Text(row));
}

} // namespace

// The first file that raises ends the load, so a caller never gets a partly filled result. Names
// are appended to Folder as it stands, hence the need for its trailing separator.
StructureReportData StructureReportData::load(const QString &Folder, QChar Separator)
{
    const auto table = [&](const char *Name) {
        return loadReportData(Folder + QLatin1String(Name), Separator);
    };
    StructureReportData data;
    data.objects = table("TamzoObjects.txt");
    data.columns = ReportGroups(table("TamzoColumns.txt"));
    data.indexes = ReportGroups(table("TamzoIndexes.txt"));
    data.constraints = ReportGroups(table("TamzoConstraints.txt"));
    data.foreignKeys = ReportGroups(table("TamzoForeignKeys.txt"));
    data.properties = ReportGroups(table("TamzoProperties.txt"));
    data.permissions = ReportGroups(table("TamzoPermissions.txt"));
    data.definitions = ReportGroups(table("TamzoDefinitions.txt"));
    data.fullText = ReportGroups(table("TamzoFullTextIndexes.txt"));
    return data;
}

ReportDocument structureReport(const StructureReportData &Data, const QString &DisplayName, StructureLayout Layout,
                               const ReportErrors &Errors)
{
    ReportDocument doc;
    doc.title = QStringLiteral("Structure Report");
    doc.pageHeader.push_back(headingLine(structureHeading(DisplayName)));
    const auto text = [&](const ReportRecord &Row, const char *Field) { return Row.text(QLatin1String(Field)); };
    QString kind;
    for (size_t i = 0; i < Data.objects.rows.size(); ++i) {
        const ReportRecord object(Data.objects, i);
        const QString type = text(object, "Type");
        // The i == 0 test matters when the first Type is empty: it would equal the fresh kind, and
        // the first group would lose its heading.
        if (i == 0 || type != kind)
            doc.blocks.push_back(groupHeading(structureKindText(object), true));
        kind = type;

        ReportBlock block;
        ReportLine name = textLine(structureObjectName(object, Layout), ReportFont::Name, 0, 0, true);
        name.minHeight = 6;
        block.lines.push_back(std::move(name));
        const QString oid = text(object, "OID");
        // Adapts a builder that takes a layout to the one-argument form addSection calls. Build is
        // copied because it is a parameter of this lambda and is gone once the inner one is
        // returned; Errors and Layout outlive the calls.
        const auto line = [&](QString (*Build)(const ReportRecord &, StructureLayout)) {
            return [&, Build](const ReportRecord &Row) { return guarded(Errors, [&] { return Build(Row, Layout); }); };
        };
        addSection(block, "Columns:", Data.columns.rows(oid), line(columnLine));
        addSection(block, "Primary Key & Indexes:", Data.indexes.rows(oid), line(indexLine));
        addSection(block, "Constraints:", Data.constraints.rows(oid), line(constraintLine));
        addSection(block, "Foreign Keys:", Data.foreignKeys.rows(oid),
                   [&](const ReportRecord &Row) { return guarded(Errors, [&] { return foreignKeyLine(Row); }); });

        // Full-text indexes: a heading per catalog, then its columns.
        const std::vector<ReportRecord> fullText = Data.fullText.rows(oid);
        if (!fullText.empty()) {
            block.lines.push_back(textLine(QStringLiteral("Full-Text Indexes:"), ReportFont::Title, kTitleIndent));
            QString catalog;
            for (size_t f = 0; f < fullText.size(); ++f) {
                const ReportRecord &row = fullText[f];
                // Rows of one catalog must be adjacent: catalogs A, A, B give a heading and title
                // for A, two columns, then a heading and title for B and one column.
                if (f == 0 || text(row, "Catalog") != catalog) {
                    addDetailLine(block, guarded(Errors, [&] { return fullTextIndexLine(row, Layout); }));
                    block.lines.push_back(textLine(QStringLiteral("Columns:"), ReportFont::Title, kDetailIndent));
                }
                catalog = text(row, "Catalog");
                addDetailLine(block, fullTextColumnLine(row, Layout), kFullTextColumnIndent);
            }
        }
        const auto plain = [&](const ReportRecord &Row) { return text(Row, "Text"); };
        addSection(block, "Definition:", Data.definitions.rows(oid), plain);
        addSection(block, "Properties:", Data.properties.rows(oid), plain);
        addSection(block, "Permissions:", Data.permissions.rows(oid), plain);
        doc.blocks.push_back(std::move(block));
    }
    return doc;
}

ReportDocument comparisonReport(const ReportTable &Objects, const QString &DisplayNameA, const QString &DisplayNameB,
                                const ReportErrors &Errors)
{
    ReportDocument doc;
    doc.title = QStringLiteral("Comparison Report");
    doc.pageHeader.push_back(headingLine(comparisonHeading(DisplayNameA, DisplayNameB)));
    QString kind;
    for (size_t i = 0; i < Objects.rows.size(); ++i) {
        const ReportRecord row(Objects, i);
        const QString type = row.text(QStringLiteral("Type"));
        // Kinds follow each other on the same page here. A code that comparisonKindText rejects
        // still adds a heading block, with empty text.
        if (i == 0 || type != kind)
            doc.blocks.push_back(groupHeading(
                guarded(Errors, [&] { return comparisonKindText(row.integer(QStringLiteral("Type"))); }), false));
        kind = type;

        ReportLine line;
        line.alternateShade = true;
        line.minHeight = 6;
        // Appends to the line above, so the calls must come before that line is moved into its
        // block. The three cells end at 84.1, 121.7 and 202.2 mm.
        const auto cell = [&](double Left, double Width, const QString &Text) {
            ReportCell c;
            c.left = Left;
            c.width = Width;
            c.text = Text;
            c.font = ReportFont::Name;
            c.wrap = true;
            line.cells.push_back(std::move(c));
        };
        cell(0, 84.1, comparisonObjectName(row));
        cell(87.0, 34.7, guarded(Errors, [&] { return comparisonStatusText(row.integer(QStringLiteral("Status"))); }));
        cell(124.9, 77.3, guarded(Errors, [&] {
                 return comparisonActionText(row.integer(QStringLiteral("FixStatus")), DisplayNameA, DisplayNameB);
             }));
        // One block per row: with a whole kind in one block, keepTogether would try to hold all
        // its rows on one page.
        ReportBlock block;
        block.lines.push_back(std::move(line));
        doc.blocks.push_back(std::move(block));
    }
    return doc;
}

namespace {

// The columns of the data comparison report: left, width, and for the
// three counts that can be synchronised the check box's left.
struct DataColumn
{
    const char *caption;
    const char *field;
    double left;
    double width;
    const char *flag;
    // Lies 0.5 mm after the right edge of the count: for Modified, 73.8 + 22.5 = 96.3 and the box
    // is at 96.8. It ends at 100.4, before the next column at 102.9.
    double box;
};
// Captions and rows are both built from this table, so they stay aligned when a position changes;
// its order is the printed order.
const DataColumn kDataColumns[] = {
    {"Name", "DisplayName", 0, 43.9, nullptr, 0},
    {"Identical Records", "Identical", 45.5, 26.0, nullptr, 0},
    {"Modified Records", "Modified", 73.8, 22.5, "UpdateModified", 96.8},
    {"Missing Records", "Missing", 102.9, 21.5, "UpdateMissing", 124.9},
    {"Added Records", "Added", 133.1, 18.8, "UpdateAdded", 152.4},
    {"Action", "Action", 158.0, 43.9, nullptr, 0},
};
constexpr double kCheckBoxSize = 3.6;

} // namespace

ReportDocument dataComparisonReport(const ReportTable &Objects, const QString &DisplayNameA,
                                    const QString &DisplayNameB)
{
    ReportDocument doc;
    doc.title = QStringLiteral("Data Comparison Report");
    doc.pageHeader.push_back(headingLine(dataComparisonHeading(DisplayNameA, DisplayNameB)));
    ReportLine captions;
    for (const DataColumn &column : kDataColumns) {
        ReportCell c;
        c.left = column.left;
        c.width = column.width;
        c.text = QLatin1String(column.caption);
        c.font = ReportFont::Caption;
        c.wrap = true;
        // Captions of counts are right aligned like their values: the columns with a flag, and
        // Identical, a count without a check box. QLatin1String compares characters, where == on
        // the plain pointers would compare addresses.
        c.alignRight = column.flag || QLatin1String(column.field) == QLatin1String("Identical");
        captions.cells.push_back(std::move(c));
    }
    captions.ruleBelow = true;
    doc.pageHeader.push_back(std::move(captions));

    for (size_t i = 0; i < Objects.rows.size(); ++i) {
        const ReportRecord row(Objects, i);
        ReportLine line;
        line.dottedBelow = true;
        line.minHeight = 6;
        for (const DataColumn &column : kDataColumns) {
            ReportCell c;
            c.left = column.left;
            c.width = column.width;
            c.text = row.text(QLatin1String(column.field));
            c.font = ReportFont::Value;
            // Name and action are text and may wrap; the other columns are counts, kept on one
            // line and set right, next to their check box.
            const bool name = QLatin1String(column.field) == QLatin1String("DisplayName");
            const bool action = QLatin1String(column.field) == QLatin1String("Action");
            c.wrap = name || action;
            c.alignRight = !name && !action;
            line.cells.push_back(std::move(c));
            if (column.flag) {
                ReportCell box;
                box.kind = ReportCell::CheckBox;
                box.left = column.box;
                box.width = kCheckBoxSize;
                box.checked = row.flag(QLatin1String(column.flag));
                line.cells.push_back(std::move(box));
            }
        }
        ReportBlock block;
        block.lines.push_back(std::move(line));
        doc.blocks.push_back(std::move(block));
    }
    return doc;
}

} // namespace tamzo::reports
