/*
 * Writes two HTML reports, one on the structure of a schema and one on the comparison of two
 * schemas, and reports failures through the events object. Each save function opens an
 * HtmlReportFile, hands it to a writer that appends the page from top to bottom, and commits at
 * the end, so an exception on the way leaves the earlier file in place. A writer first lets the
 * display fill an item list and a details object; the summary table reads the details for its
 * links, and the detail section walks the list, opening a new group when the kind changes.
 * Failures travel as exceptions: ReportStopped ends a report quietly, and other standard
 * exceptions become a stored message.
 */
#include "htmlreports.h"

#include "displaylists.h"
#include "htmlframe.h"
#include "idisplay.h"
#include "reportitemkinds.h"

#include "aligndefinitions.h"
#include "definitiontexts.h"
#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace tamzo::display {

namespace {

// Clears a report's item list when the report ends, however it ends, so
// that its items are released.
template <class List>
struct ReportListClearing
{
    // Not owned. The guard has to be declared after the pointer that holds the list, so that it is
    // destroyed first and Clear() still has a live list.
    List *list;
    ~ReportListClearing() { list->Clear(); }
};

// A report that stops without a further message: the step that failed
// has reported itself, or the user cancelled it.
struct ReportStopped
{
};

// Looks the kind up among the first Kinds rows and calls the details getter that the row stores as
// a member pointer. A kind without a row gives false, so its summary row gets no link.
bool reportFlag(IReportDetails *Details, int Kind, int Kinds = kReportKinds2008)
{
    const ReportItemKind *row = reportItemKind(Kind, Kinds);
    return row && (Details->*row->flag)() != 0;
}

// The name cell: owner "." name, or the name alone without an owner.
QString htmlNameCell(const QString &Owner, const QString &Name)
{
    // With owner dbo and name Orders the cell reads dbo.Orders; with an empty owner the dot is
    // dropped too. Both parts are escaped separately, and the row is left open for the caller to
    // add to.
    return QStringLiteral("<td nowrap>") + (Owner.isEmpty() ? QString() : HtmlEscape(Owner) + u'.') +
           HtmlEscape(Name) + QStringLiteral("</td>");
}

// Opens the group of Kind: closes the previous one, the heading (none for
// a kind without a row among the first Kinds of the kind table), the
// group table and its header row.
QString htmlGroupOpening(int Kind, bool First, int Spacers, const QString &HeaderRow, int Kinds = kReportKinds2008)
{
    // The first group has nothing before it to close; every later one closes its predecessor here,
    // which is why the writers close only the last group themselves.
    QString text = First ? QString() : HtmlGroupClose(true);
    // A kind without a row loses only its heading. The table start and header row still follow, so
    // its object rows have a table to stand in.
    if (const HtmlReportKind *row = HtmlReportKindOf(Kind, Kinds))
        text += HtmlGroupHeading(*row);
    return text + HtmlGroupTableStart(Spacers) + HeaderRow;
}

// While a report aligns a long pair of definitions: the window is kept
// alive and the user can stop the report. At the line difference's first
// yield point the progress window opens (closed again when the report
// ends); at every yield pending events run and the progress window is
// asked whether the user cancelled, which cancels the difference.
//
// The display server keeps no unattended flag of its own: the program
// answers the cancel question with "carry on" in its unattended run.
class AlignmentProgress
{
public:
    // Registers a handler that captures this object's address, so Diff must outlive the object,
    // and the object must stay where it is while the handler is set.
    AlignmentProgress(linediff::TDiff &Diff, IEvents *Events) : m_diff(Diff), m_events(Events)
    {
        m_diff.setYieldHandler([this] { yield(); });
    }
    ~AlignmentProgress()
    {
        // Detaches the handler first, since the difference may live on and would otherwise call
        // into a destroyed object.
        m_diff.setYieldHandler({});
        // The window is closed only if a yield opened it; a report whose alignments never reached
        // a yield point leaves the progress window alone.
        if (m_shown)
            CloseProgress(m_events);
    }
    // A copy would share the difference, but the handler would still point at the original, and
    // both destructors would detach it and could close the window twice.
    AlignmentProgress(const AlignmentProgress &) = delete;
    AlignmentProgress &operator=(const AlignmentProgress &) = delete;

    // The item whose definitions are aligned next (Index of Count, from 0).
    void setItem(const QString &Subject, int Index, int Count)
    {
        // Call this before each alignment: yield() passes these values to the cancel question, and
        // they would otherwise still describe the previous item.
        m_text = QStringLiteral("Comparing the definitions of ") + Subject + QStringLiteral("...");
        m_index = Index;
        m_count = Count;
    }

private:
    // Runs inside the alignment, on the thread that called it. Without an events object the
    // pending events are still processed, but no window opens and no cancellation is asked for.
    void yield()
    {
        // m_shown stays set for the rest of the report, so later items reuse the window that the
        // first yield opened.
        if (m_events && !m_shown) {
            m_shown = true;
            ShowProgress(m_events);
        }
        QCoreApplication::processEvents();
        // The stored index counts from 0 and the question from 1: item 0 of 12 is passed as 1 of
        // 12. Cancel() only marks the difference; the report itself stops when the writer checks
        // Cancelled() after the alignment.
        if (m_events && CancelProcess(false, m_events, m_text, m_index + 1, m_count, -1))
            m_diff.Cancel();
    }

    linediff::TDiff &m_diff;
    IEvents *m_events;
    QString m_text;
    int m_index = 0;
    int m_count = 0;
    bool m_shown = false;
};

const QString kHiddenTableStart = QStringLiteral("<table class=\"smltxt\" width=\"100%\" cellspacing=\"0\">\r\n");

// ---- the structure report ------------------------------------------------------------

const QString kStructureTitleBlockEnd = QStringLiteral("</td></tr>\r\n</table></P>\r\n");

// Takes the raw database name and escapes it here, as it does the date. It begins with the body
// start, so it has to follow the page head directly.
QString structureTitleBlock(const QString &DatabaseName)
{
    return HtmlBodyStart(StructureReportTitle) +
           QStringLiteral("<P align=\"left\"><div class=\"sectiontxt\">Database Details</div>\r\n"
                          "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"80%\">\r\n"
                          "<tr height=\"4\"><td colspan=\"3\"></td></tr>\r\n"
                          "<tr><td width=\"1%\"></td><td width=\"19%\" nowrap class=\"itemtxt\">Database:</td>"
                          "<td width=\"80%\" nowrap class=\"bodytxt\">") +
           HtmlEscape(DatabaseName) +
           QStringLiteral("</td></tr>\r\n"
                          "<tr height=\"4\"><td colspan=\"3\"></td></tr>\r\n"
                          "<tr><td></td><td nowrap class=\"itemtxt\">Structure Date:</td>"
                          "<td nowrap class=\"bodytxt\">") +
           HtmlEscape(HtmlReportDate()) + kStructureTitleBlockEnd;
}

// The definition text of one entry of the structure report's object
// list; false when the display's operation failed (it has reported).
bool structureText(IDisplay *Display, ISchema *Schema, int Kind, int Kinds, com::IDispatch *Object, QString &Text)
{
    // The kind decides which interface the object is queried for. The database case takes its
    // properties from Schema instead, because the list entry that stands for it is null.
    switch (Kind) {
    case otTable: {
        const auto table = com::queryAs<ITable>(Object);
        return Display->DisplayTableDefintion(table.get(), Schema, Text);
    }
    case otDB: return Display->DisplayDatabaseProperties(Schema->Properties().get(), Text);
    case otCatalog: {
        const auto catalog = com::queryAs<ICatalog>(Object);
        return Display->DisplayCatalogDefinition(catalog.get(), Text);
    }
    case otDiagram: {
        const auto diagram = com::queryAs<IDiagram>(Object);
        return Display->DisplayDiagramDefinition(diagram.get(), Text);
    }
    default:
        // Success with Text untouched: the caller sees an empty text and writes the object's name
        // row without a hidden definition row. Returning false would stop the whole report.
        if (!HtmlReportKindOf(Kind, Kinds))
            return true;
        const auto object = com::queryAs<IBaseObject>(Object);
        return Display->DisplayDefinition(object.get(), Kind, Text);
    }
}

// Writes the page in order: head, title block, summary table, then the grouped details. It neither
// opens nor commits File; an exception leaves it uncommitted.
void writeStructureReport(HtmlReportFile &File, const StructureReportForm &Form, IDisplay *Display, IEvents *Events,
                          ISchema *Schema, IDisplayList *SchemaObjects, bool SummaryMode)
{
    required(Schema, "Schema");
    const com::ComPtr<IObjectList> objects = CoObjectList::Create();
    objects->Initialise(otUnknown, Events);
    const com::ComPtr<IReportDetails> details = CoReportDetails::Create();
    details->Clear();
    const ReportListClearing<IObjectList> clearing{objects.get()};

    // Fills both the object list and the details, so it has to run before the summary, which reads
    // the flags, and before the detail loop, which reads the objects.
    if (!Display->PrepareSchemaReportItems(Schema, SchemaObjects, objects.get(), details.get()))
        throw ReportStopped{};

    File.WriteText(HtmlPageHead(HtmlPage::StructureReport));
    File.WriteText(structureTitleBlock(Schema->DisplayName()));

    File.WriteText(QStringLiteral(
        "<P align=\"left\"><div class=\"sectiontxt\">Structure Summary</div>\r\n"
        "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"40%\">\r\n"
        "<tr height=\"15\"><td colspan=\"2\"></td></tr>\r\n"
        "<tr><td width=\"1%\"></td><td width=\"99%\">\r\n"
        "<table class=\"bodytxt\" border=\"1\" cellpadding=\"2\" width=\"100%\" bordercolordark=\"#FFFFFF\">\r\n"
        "<tr height=\"25\" class=\"headertxt\"><td width=\"80%\" nowrap>Object Type</td>"
        "<td width=\"20%\" nowrap align=\"center\">Count</td></tr>\r\n"));
    for (const HtmlReportKind &kind : HtmlReportKinds(Form.kinds)) {
        const com::ComPtr<IObjectList> list = Schema->List(kind.kind);
        // A null list counts as zero, the same as an empty one.
        const int count = list ? list->Count() : 0;
        // An empty span marks a kind with nothing to show. Otherwise the span points at the local
        // count, which is enough because the row is built as text within this iteration.
        if (count < 1)
            File.WriteText(HtmlSummaryRow(kind, std::span<const int>(), false, 1));
        else
            File.WriteText(HtmlSummaryRow(kind, std::span<const int>(&count, 1),
                                          reportFlag(details.get(), kind.kind, Form.kinds), 1));
    }
    File.WriteText(QStringLiteral("</table></td></tr></table></P>\r\n"));

    File.WriteText(HtmlSectionOpening(QStringLiteral("Structure Details")));
    // The header must match the cells of the object rows: the narrow first column exists only when
    // the rows carry an expander, which summary mode leaves out.
    const QString headerRow =
        SummaryMode ? QStringLiteral("<tr height=\"25\" class=\"headertxt\"><td width=\"100%\" nowrap>Name</td></tr>\r\n")
                    : QStringLiteral("<tr height=\"25\" class=\"headertxt\"><td width=\"5%\">&nbsp;</td>"
                                     "<td width=\"95%\" nowrap>Name</td></tr>\r\n");
    int group = -1;
    bool opened = false;
    for (int i = 0, n = objects->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> entry;
        objects->GetItem(i, entry);
        const com::ComPtr<IBaseObject> object = entry.query<IBaseObject>();
        // Separates two cases that both give a null object: an empty entry is legitimate, while a
        // non-empty one that lacks the interface is an error.
        if (entry && !object)
            throw com::ComError(com::E_NoInterface,
                                QStringLiteral("Entry %1 of the report's objects is not a schema object").arg(i));
        // The empty entry stands for the database's properties.
        const int kind = object ? namedInt(object.get(), "ObjectType") : int(otDB);
        // Only neighbouring entries are compared, so the list must arrive ordered by kind: table,
        // table, view gives two groups, but table, view, table would give three. A database entry
        // opens its own group even after another one.
        if (!opened || kind != group || kind == otDB) {
            File.WriteText(htmlGroupOpening(kind, !opened, 2, headerRow, Form.kinds));
            group = kind;
            opened = true;
        }

        // Each entry is keyed by its number, which no other entry has.
        const QString key =
            !object && Form.propertiesKey ? QStringLiteral("Properties") : QString::number(i);
        QString row = QStringLiteral("<tr height=\"25\">");
        if (!SummaryMode)
            row += HtmlExpanderCell(key);
        row += object ? htmlNameCell(namedText(object.get(), "Owner"), namedText(object.get(), "Name"))
                      : QStringLiteral("<td nowrap>Database Properties</td>");
        File.WriteText(row);
        if (SummaryMode)
            continue;

        QString text;
        // The name row has already been written at this point. That does no harm, since stopping
        // here skips the commit and the partial report is dropped.
        if (!structureText(Display, Schema, kind, Form.kinds, entry.get(), text))
            throw ReportStopped{};
        if (text.isEmpty())
            continue;
        // The key must equal the one given to the expander cell, which ties the two rows together;
        // the span of 2 covers the expander and name columns.
        QString hidden = HtmlHiddenRowStart(key, 2) + kHiddenTableStart;
        // One table row per line of the definition, each escaped on its own, so markup characters
        // in the text cannot break the table.
        for (const QString &line : definitions::splitLines(text))
            hidden += QStringLiteral("<tr><td>") + HtmlEscape(line) + QStringLiteral("</td></tr>\r\n");
        File.WriteText(hidden + HtmlHiddenRowEnd());
    }
    // An empty object list opened no group, so there is nothing to close.
    if (opened)
        File.WriteText(HtmlGroupClose(false));
    File.WriteText(HtmlPageEnd());
}

// ---- the comparison report -----------------------------------------------------------

QString comparisonStatusCell(int Status)
{
    // Statuses 0 and 4 share the equal sign. Statuses 1, 2 and 3 use the marks that
    // appendComparisonRow puts between single lines, and any other status adds no cell.
    switch (Status) {
    case 0:
    case 4: return QStringLiteral("<td nowrap align=\"center\">==</td>");
    case 1: return QStringLiteral("<td nowrap align=\"center\"><font class=\"added\"><<</font></td>");
    case 2: return QStringLiteral("<td nowrap align=\"center\"><font class=\"deleted\">>></font></td>");
    case 3:
        return QStringLiteral(
            "<td nowrap align=\"center\"><font class=\"added\"><</font><font class=\"deleted\">></font></td>");
    default: return QString();
    }
}

// One row of the side-by-side listing: each cell its line escaped, or
// &nbsp; for an empty line; lines compared exactly.
void appendComparisonRow(QString &Out, const QString &Left, const QString &Right)
{
    // An empty line becomes a non-breaking space before the comparison below. It still cannot
    // match a line that literally reads &nbsp; because escaping turns that one into &amp;nbsp;.
    const QString left = Left.isEmpty() ? QStringLiteral("&nbsp;") : HtmlEscape(Left);
    const QString right = Right.isEmpty() ? QStringLiteral("&nbsp;") : HtmlEscape(Right);
    const bool same = left == right;
    if (same)
        Out += QStringLiteral("<tr><td>") + left + QStringLiteral("</td>");
    else
        Out += QStringLiteral("<tr><td><font class=\"modified\">") + left + QStringLiteral("</font></td>");
    // Equality is tested first, so two empty lines get the equal sign. After that, an empty left
    // side against "go" gives <<, "go" against an empty right side gives >>, and two different
    // non-empty lines give both marks.
    if (same)
        Out += QStringLiteral("<td align=\"center\">==</td>");
    else if (Left.isEmpty())
        Out += QStringLiteral("<td align=\"center\"><font class=\"added\"><<</font></td>");
    else if (Right.isEmpty())
        Out += QStringLiteral("<td align=\"center\"><font class=\"deleted\">>></font></td>");
    else
        Out += QStringLiteral("<td align=\"center\"><font class=\"added\"><</font><font class=\"deleted\">></font></td>");
    if (same)
        Out += QStringLiteral("<td>") + right + QStringLiteral("</td></tr>\r\n");
    else
        Out += QStringLiteral("<td><font class=\"modified\">") + right + QStringLiteral("</font></td></tr>\r\n");
}

// Both definition texts of an item; false when the display's operation
// failed (it has reported).
bool comparisonTexts(ICompareDisplay *Display, ISchemaCompare *Compare, int Kind, int Kinds, com::IDispatch *Pair,
                     QString &TextA, QString &TextB)
{
    // Comes before any query of Pair, which is null for the database; the properties come from the
    // comparison itself.
    if (Kind == otDB)
        return Display->DisplayDatabaseProperties(Compare->Properties().get(), TextA, TextB);
    // Returns success with both texts empty, so the caller keeps the item's row and adds no hidden
    // listing.
    if (!HtmlReportKindOf(Kind, Kinds))
        return true;
    if (Kind == otTable) {
        const auto table = com::queryAs<ITableCompare>(Pair);
        return Display->DisplayTableDefintion(table.get(), TextA, TextB);
    }
    // Tables need their own interface; catalogs, diagrams and the remaining kinds share this one
    // and differ only in the display call.
    const auto pair = com::queryAs<IBaseCompare>(Pair);
    if (Kind == otCatalog)
        return Display->DisplayCatalogDefinition(pair.get(), TextA, TextB);
    if (Kind == otDiagram)
        return Display->DisplayDiagramDefinition(pair.get(), TextA, TextB);
    return Display->DisplayDefinition(pair.get(), Kind, TextA, TextB);
}

// Follows the same course as the structure report, with two texts per item aligned line by line. A
// failed display step or a cancelled alignment leaves through ReportStopped, before the caller can
// commit.
void writeComparisonReport(HtmlReportFile &File, const ComparisonReportForm &Form, ICompareDisplay *Display,
                           IEvents *Events, ISchemaCompare *Compare, ISchema *SchemaA, ISchema *SchemaB, IDisplayList *SchemaObjects,
                           const QString &DataReportFileName, bool SummaryMode)
{
    required(Compare, "Schema comparison");
    required(SchemaA, "Schema A");
    required(SchemaB, "Schema B");
    const com::ComPtr<IDisplayList> items = CoDisplayList::Create();
    items->Initialise(Events);
    const com::ComPtr<IReportDetails> details = CoReportDetails::Create();
    details->Clear();
    const ReportListClearing<IDisplayList> clearing{items.get()};
    // Declared before progress, so it is destroyed after it and the progress destructor can still
    // detach its handler. The one difference object serves all items of the report.
    linediff::TDiff textDif;
    AlignmentProgress progress(textDif, Events);

    // Fills the items and the detail flags together; the summary links below depend on the flags.
    if (!Display->PrepareSchemaDiffReportItems(SchemaObjects, items.get(), details.get()))
        throw ReportStopped{};

    File.WriteText(HtmlPageHead(HtmlPage::ComparisonReport));
    File.WriteText(HtmlBodyStart(ComparisonReportTitle) +
                   HtmlTwoDatabaseBlock(SchemaA->DisplayName(), SchemaB->DisplayName(), HtmlReportDate(),
                                        DataReportFileName.isEmpty() ? HtmlCrossLink::None
                                                                     : HtmlCrossLink::ToDataReport,
                                        DataReportFileName));

    File.WriteText(QStringLiteral(
        "<P align=\"left\"><div class=\"sectiontxt\">Comparison Summary</div>\r\n"
        "<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"80%\">\r\n"
        "<tr height=\"15\"><td colspan=\"2\"></td></tr>\r\n"
        "<tr><td width=\"1%\"></td><td width=\"99%\">\r\n"
        "<table class=\"bodytxt\" border=\"1\" cellpadding=\"2\" width=\"100%\" bordercolordark=\"#FFFFFF\">\r\n"
        "<tr height=\"25\" class=\"headertxt\"><td width=\"30%\" nowrap>Object Type</td>"
        "<td width=\"17%\" nowrap align=\"center\">Identical</td>"
        "<td width=\"18%\" nowrap align=\"center\">Missing From A</td>"
        "<td width=\"18%\" nowrap align=\"center\">Missing From B</td>"
        "<td width=\"17%\" nowrap align=\"center\">Modified</td></tr>\r\n"));
    const std::span<const HtmlReportKind> kinds = HtmlReportKinds(Form.kinds);
    const bool bothSql2005 = SchemaA->ServerVersion() == 2 && SchemaB->ServerVersion() == 2;
    // The full kind table is used only when both servers report version 2; otherwise just its
    // first commonSummaryKinds rows. The minimum in the loop keeps first() within the span: 33
    // asked of 30 rows gives 30.
    const std::size_t summaryKinds = bothSql2005 ? kinds.size() : std::size_t(Form.commonSummaryKinds);
    for (const HtmlReportKind &kind : kinds.first(std::min(summaryKinds, kinds.size()))) {
        const com::ComPtr<IComparisonList> list =
            kind.kind == otDB ? Compare->Properties() : Compare->CompareList(kind.kind);
        QString same, missingA, missingB, modified;
        if (!Compare->GetStatusCounts(list.get(), same, missingA, missingB, modified))
            throw std::runtime_error("The comparison gave no counts of " + std::string(kind.label));
        // The counts arrive as texts, so a kind is empty only when all four are blank. A single
        // "3", or even a "0", is enough for a full row.
        if ((same + missingA + missingB + modified).trimmed().isEmpty()) {
            File.WriteText(HtmlSummaryRow(kind, QStringList(), false, 4));
            continue;
        }
        // (the linked label of this kind is spelt so)
        const QString linkedLabel =
            Form.spacedPartitionFunctions && kind.kind == otPartitionFunction ? QStringLiteral("Partition  Functions")
                                                                               : QString();
        File.WriteText(HtmlSummaryRow(kind, {same, missingA, missingB, modified},
                                      reportFlag(details.get(), kind.kind, Form.kinds), 4, linkedLabel));
    }
    File.WriteText(QStringLiteral("</table></td></tr></table></P>\r\n"));

    File.WriteText(HtmlSectionOpening(QStringLiteral("Comparison Results")));
    // Both variants add up to 100 percent: without the expander column its 5 percent goes to the
    // name, 35 instead of 5 and 30.
    const QString headerRow =
        SummaryMode
            ? QStringLiteral("<tr height=\"25\" class=\"headertxt\"><td width=\"35%\" nowrap>Name</td>"
                             "<td width=\"10%\" nowrap align=\"center\">Status</td>"
                             "<td width=\"55%\" nowrap align=\"center\">Action</td></tr>\r\n")
            : QStringLiteral("<tr height=\"25\" class=\"headertxt\"><td width=\"5%\">&nbsp;</td>"
                             "<td width=\"30%\" nowrap>Name</td><td width=\"10%\" nowrap align=\"center\">Status</td>"
                             "<td width=\"55%\" nowrap align=\"center\">Action</td></tr>\r\n");
    int group = -1;
    bool opened = false;
    QStringList linesA, linesB;
    for (int i = 0, n = items->Count(); i < n; ++i) {
        const com::ComPtr<ICompareItem> item = entryAs<ICompareItem>(items.get(), i, "comparison item");
        const int kind = item->ObjectType();
        // As in the structure report, grouping relies on items of one kind being adjacent, but
        // here the database gets no special treatment.
        if (!opened || kind != group) {
            File.WriteText(htmlGroupOpening(kind, !opened, 1, headerRow, Form.kinds));
            group = kind;
            opened = true;
        }

        QString row = QStringLiteral("<tr height=\"25\">");
        if (!SummaryMode)
            row += HtmlExpanderCell(i);
        row += htmlNameCell(item->Owner(), item->Name());
        row += comparisonStatusCell(item->Status());
        const QString action = item->FixText();
        row += action.isEmpty() ? QStringLiteral("<td nowrap>&nbsp;</td></tr>\r\n")
                                : QStringLiteral("<td nowrap>") + HtmlEscape(action) +
                                      QStringLiteral("</td></tr>\r\n");
        File.WriteText(row);
        if (SummaryMode)
            continue;

        QString textA, textB;
        // The database has no pair of objects to fetch; comparisonTexts does not touch the pair
        // for that kind.
        const com::ComPtr<com::IDispatch> pair = kind == otDB ? nullptr : item->CompareObject();
        if (!comparisonTexts(Display, Compare, kind, Form.kinds, pair.get(), textA, textB))
            throw ReportStopped{};
        // Both sides must be empty to skip the listing. An object present on one side still gets
        // one, with its non-empty lines marked as one-sided.
        if (textA.isEmpty() && textB.isEmpty())
            continue;
        linesA = definitions::splitLines(textA);
        linesB = definitions::splitLines(textB);
        // Equal texts split into equal lines and already pair up by position, so the alignment,
        // which can be slow, is left out.
        if (textA != textB) {
            linediff::TDiffRows rowsA, rowsB;
            // Set before the alignment starts, so that a cancel question raised during it names
            // this item. The owner and its dot are dropped when the owner is empty.
            progress.setItem(item->Owner().isEmpty() ? item->Name() : item->Owner() + u'.' + item->Name(), i, n);
            // A report the user cancelled stops here, its file not made.
            if (!linediff::alignDefinitions(textDif, linesA, linesB, rowsA, rowsB) && textDif.Cancelled())
                throw ReportStopped{};
        }
        // One row per line of the longer side, so that no line of B is lost
        // when the alignment was refused.
        QString hidden = HtmlHiddenRowStart(i, 4) + kHiddenTableStart;
        // The shorter side is filled with empty strings: 3 lines against 5 give 5 rows, the last
        // two with an empty left cell.
        for (qsizetype line = 0, lines = std::max(linesA.size(), linesB.size()); line < lines; ++line)
            appendComparisonRow(hidden, line < linesA.size() ? linesA.at(line) : QString(),
                                line < linesB.size() ? linesB.at(line) : QString());
        File.WriteText(hidden + HtmlHiddenRowEnd());
    }
    if (opened)
        File.WriteText(HtmlGroupClose(false));
    File.WriteText(HtmlPageEnd());
}

QString messageOf(const std::exception &Error)
{
    // Reads the message as UTF-8, which matches the toStdString() used when failure texts are
    // thrown, so file names outside ASCII survive the round trip.
    return QString::fromUtf8(Error.what());
}

} // namespace

// Returns true only after a successful commit. The file object lives inside the try block, so
// leaving by an exception destroys it uncommitted.
bool saveStructureHtmlReport(const StructureReportForm &Form, IDisplay *Display, IEvents *Events, IOptions *Options,
                             ISchema *Schema, IDisplayList *SchemaObjects, const QString &FileName, bool SummaryMode)
{
    try {
        HtmlReportFile file(FileName, HtmlReportEncoding(Options));
        if (!file.open()) {
            // A failed open has its own message, with the form's file code and the system's
            // reason, and returns directly instead of passing through the general handler below.
            StoreErrorDetails(Events,
                              QStringLiteral("Cannot Save Report##The report cannot be saved, please ensure the "
                                             "filename is valid ") +
                                  FileName + QStringLiteral(".|") + QLatin1StringView(Form.fileCode) +
                                  QStringLiteral(", ") + file.errorString(),
                              -15);
            return false;
        }
        writeStructureReport(file, Form, Display, Events, Schema, SchemaObjects, SummaryMode);
        // A failed commit is thrown so that the handler below stores it, with the file name and
        // reason already in the text.
        if (!file.commit())
            throw std::runtime_error(file.failure().toStdString());
        return true;
    } catch (const ReportStopped &) {
        // ReportStopped does not derive from std::exception, so without its own handler it would
        // escape to the caller.
        return false;
    } catch (const std::exception &error) {
        StoreErrorDetails(Events,
                          QStringLiteral("Error in Save Structure HTML Report (") + QLatin1StringView(Form.tag) +
                              QStringLiteral("): ") + messageOf(error),
                          0);
        return false;
    }
}

// Works like the structure variant, except that a failed open is thrown as well and ends in the
// same general message as the other errors.
bool saveComparisonHtmlReport(const ComparisonReportForm &Form, ICompareDisplay *Display, IEvents *Events, IOptions *Options, ISchemaCompare *Compare,
                              ISchema *SchemaA, ISchema *SchemaB, IDisplayList *SchemaObjects,
                              const QString &FileName, const QString &DataReportFileName, bool SummaryMode)
{
    try {
        HtmlReportFile file(FileName, HtmlReportEncoding(Options));
        if (!file.open())
            throw std::runtime_error(file.failure().toStdString());
        writeComparisonReport(file, Form, Display, Events, Compare, SchemaA, SchemaB, SchemaObjects, DataReportFileName,
                              SummaryMode);
        if (!file.commit())
            throw std::runtime_error(file.failure().toStdString());
        return true;
    } catch (const ReportStopped &) {
        // Nothing is stored here: the failed step has already reported itself, or the user
        // cancelled, and a second message would be misleading.
        return false;
    } catch (const std::exception &error) {
        StoreErrorDetails(Events, QStringLiteral("Error in SaveHTMLReport: ") + messageOf(error), 0);
        return false;
    }
}

} // namespace tamzo::display
