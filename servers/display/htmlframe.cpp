/*
 * Builds the HTML pieces that report pages are put together from, and writes them to a file in the
 * chosen encoding. A page is the head, the body start, an optional database block and summary,
 * then sections of groups, and the page end. Several pieces leave tables, cells or paragraphs open
 * for a later piece to close, so the order of calls decides whether the page is well formed.
 * Summary links, group headings and expander cells find each other through shared anchors and
 * keys. The text functions return strings and touch no file; HtmlReportFile does the encoding and
 * writing.
 */
#include "htmlframe.h"

#include "ioptions.h"
#include "reportitemkinds.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <array>

namespace tamzo::display {

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString htmlSpacerRow()
{
    return QStringLiteral("<tr height=\"4\"><td colspan=\"3\"></td></tr>\r\n");
}

} // namespace

// Works in one pass over the source, so the ampersands of the entities it adds are not escaped
// again. Apostrophes stay as they are, so the result fits element text and attributes in double
// quotes, not attributes in single quotes.
QString HtmlEscape(const QString &Text)
{
    QString out;
    // A lower bound only; the string grows further when characters are replaced.
    out.reserve(Text.size());
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// Reduces a path to a relative link to the bare file name: "C:\Out\My Report.htm" becomes
// "My%20Report.htm". The folder is dropped, so the target must lie beside the page unless the
// caller puts a relative folder in front.
QString HtmlLinkTarget(const QString &FileName)
{
    QString name = FileName;
    // Backslashes become slashes first, so that the file name is split off the same way on every
    // platform.
    name.replace(u'\\', u'/');
    name = QFileInfo(name).fileName();
    const QStringList segments = name.split(u'/');
    QStringList encoded;
    // Percent encoding works on the UTF-8 bytes, so é becomes %C3%A9 and the link does not depend
    // on the page's encoding.
    for (const QString &segment : segments)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return HtmlEscape(encoded.join(u'/'));
}

// Only the value 1 selects Unicode; any other value, or no options at all, gives ANSI.
TSaveFormat HtmlReportEncoding(IOptions *Options)
{
    return Options && Options->GetColumnIntValue(QStringLiteral("SaveFormat")) == 1 ? sfUnicode : sfANSI;
}

// Converts text to the bytes of a page without a byte-order mark, so a page can be written piece
// by piece. In ANSI, é (U+00E9) becomes the numeric character reference 233. Markup characters
// pass unchanged, so data must have gone through HtmlEscape before. A surrogate pair must not be
// split between two calls, because each call sees only its own text.
QByteArray HtmlBytes(const QString &Text, TSaveFormat Encoding)
{
    QByteArray bytes;
    if (Text.isEmpty())
        return bytes;
    if (Encoding == sfUnicode) {
        // On a little-endian machine the string's memory already is UTF-16LE, two bytes per unit,
        // and is copied as it stands. Other machines take the loop below.
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            return QByteArray(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
        bytes.reserve(Text.size() * 2);
        for (const QChar c : Text) {
            // Low byte first: U+20AC is written as AC 20.
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    bytes.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text.at(i).unicode();
        if (c < 0x80) {
            bytes.append(char(c));
            continue;
        }
        char32_t point = c;
        // A surrogate pair forms one code point and gives one reference: D83D DE00 becomes 128512.
        // The length test comes first so that a high surrogate at the end does not read past the
        // text.
        if (QChar::isHighSurrogate(c) && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate()) {
            point = QChar::surrogateToUcs4(c, Text.at(i + 1).unicode());
            // Skips the low half, which would otherwise be written a second time.
            ++i;
        }
        bytes.append("&#").append(QByteArray::number(quint32(point))).append(';');
    }
    return bytes;
}

// The encoding is fixed here for the whole file. Call open() next, then WriteText() as often as
// needed, and commit() last.
HtmlReportFile::HtmlReportFile(const QString &FileName, TSaveFormat Encoding)
    : FFile(FileName), FEncoding(Encoding)
{
}

bool HtmlReportFile::open()
{
    if (!FFile.open(QIODevice::WriteOnly))
        return false;
    // The UTF-16LE byte-order mark is written once, here, because HtmlBytes adds none. An ANSI
    // page holds only ASCII bytes and needs no mark.
    if (FEncoding == sfUnicode)
        FFile.write("\xFF\xFE", 2);
    return true;
}

void HtmlReportFile::WriteText(const QString &Text)
{
    // After a failed open or write the remaining text is dropped, so callers can write a whole
    // page without testing each call.
    if (FFile.isOpen() && !FFile.hasFailed() && !Text.isEmpty())
        FFile.write(HtmlBytes(Text, FEncoding));
}

// Gives false for a file that was never opened, so a failed open() also shows up here.
bool HtmlReportFile::commit()
{
    return FFile.isOpen() && FFile.commit();
}

QString HtmlReportFile::failure() const
{
    // The path is made absolute and given the platform's separators, so the user can find the file
    // even when a relative name was passed.
    return QStringLiteral("The report file ") + QDir::toNativeSeparators(QFileInfo(FFile.fileName()).absoluteFilePath()) +
           QStringLiteral(" cannot be written: ") + errorString();
}

// Gives the first Kinds rows of the one table. The order of rows is therefore part of the
// contract: 30 ends with Event Notifications and leaves out Stoplists, Plan Guides and Broker
// Priorities. A row put in the middle would shift that cut. Each row holds the kind, the anchor
// used in links, which has no spaces, and the label shown.
std::span<const HtmlReportKind> HtmlReportKinds(int Kinds)
{
    // Static, because the returned span, and the row pointers taken from it, refer to this array
    // after the call.
    static constexpr std::array<HtmlReportKind, 33> kinds{{
        {otTable, "Tables", "Tables"},
        {otView, "Views", "Views"},
        {otSP, "Procedures", "Procedures"},
        {otTrigger, "Triggers", "Triggers"},
        {otFunction, "Functions", "Functions"},
        {otDefault, "Defaults", "Defaults"},
        {otRule, "Rules", "Rules"},
        {otUDT, "UDTs", "User Types"},
        {otUser, "Users", "Users"},
        {otRole, "Roles", "Roles"},
        {otCatalog, "Catalogs", "Full-Text Catalogs"},
        {otDB, "Properties", "Database Properties"},
        {otDiagram, "Diagrams", "Diagrams"},
        {otSynonym, "Synonyms", "Synonyms"},
        {otDDLTrigger, "DDLTriggers", "DDL Triggers"},
        {otAssembly, "Assemblies", "Assemblies"},
        {otXMLSchemaCollection, "XMLSchemaCollections", "XML Schema Collections"},
        {otMessageType, "MessageTypes", "Message Types"},
        {otContract, "Contracts", "Contracts"},
        {otQueue, "Queues", "Queues"},
        {otService, "Services", "Services"},
        {otRoute, "Routes", "Routes"},
        {otRemoteServiceBinding, "RemoteServiceBindings", "Remote Service Bindings"},
        {otSchema, "Schemas", "Schemas"},
        {otPartitionFunction, "PartitionFunctions", "Partition Functions"},
        {otPartitionScheme, "PartitionSchemes", "Partition Schemes"},
        {otCertificate, "Certificates", "Certificates"},
        {otAsymmetricKey, "AsymmetricKeys", "Asymmetric Keys"},
        {otSymmetricKey, "SymmetricKeys", "Symmetric Keys"},
        {otEventNotification, "EventNotifications", "Event Notifications"},
        {otStoplist, "Stoplists", "Stoplists"},
        {otPlanGuide, "PlanGuides", "Plan Guides"},
        {otBrokerPriority, "BrokerPriorities", "Broker Priorities"},
    }};
    // Stops the build when the table and the declared number of kinds drift apart.
    static_assert(kinds.size() == kReportKinds2008);
    // Clamping keeps the span inside the table: -1 gives no rows and 50 gives all 33.
    return std::span<const HtmlReportKind>(kinds).first(size_t(std::clamp(Kinds, 0, int(kinds.size()))));
}

// Searches only the first Kinds rows, so a kind beyond them gives null just like an unknown one.
// The pointer refers to the static table and must not be freed.
const HtmlReportKind *HtmlReportKindOf(int Kind, int Kinds)
{
    for (const HtmlReportKind &row : HtmlReportKinds(Kinds))
        if (row.kind == Kind)
            return &row;
    return nullptr;
}

// Gives the style rule of one class without a line break, which HtmlPageHead adds. The names in
// these rules must match the class attributes written by the other functions here, or the text
// loses its style.
QString HtmlClassRule(HtmlClass Class)
{
    switch (Class) {
    case HtmlClass::headingtxt:
        return QStringLiteral(".headingtxt {font:16pt,verdana, Arial, Helvetica, sans-serif; font-weight: bold; "
                              "background-color: #E8A623; color: #FFFFFF; line-height: 35px; BORDER-TOP: black 1px "
                              "solid; BORDER-BOTTOM: black 1px solid}");
    case HtmlClass::sectiontxt:
        return QStringLiteral(
            ".sectiontxt {font:12pt,verdana, Arial, Helvetica, sans-serif; font-weight: bold; color: #000000}");
    case HtmlClass::datalink:
        return QStringLiteral(".datalink {font:12pt,verdana, Arial, Helvetica, sans-serif; font-weight: bold; "
                              "text-decoration:none; color: blue}");
    case HtmlClass::headertxt:
        return QStringLiteral(
            ".headertxt {font: 10pt, verdana, Arial, Helvetica, sans-serif; font-weight: bold; color: #000000}");
    case HtmlClass::itemtxt:
        return QStringLiteral(".itemtxt {font: 10pt, verdana, Arial, Helvetica, sans-serif; color: #E8A623}");
    case HtmlClass::bodytxt:
        return QStringLiteral(
            ".bodytxt {font: 10pt, verdana, Arial, Helvetica, sans-serif; text-decoration:none; color: #000000}");
    case HtmlClass::normlink:
        return QStringLiteral(
            ".normlink {font: 10pt, verdana, Arial, Helvetica, sans-serif; text-decoration:none; color: blue}");
    case HtmlClass::added:
        return QStringLiteral(".added {font: 10pt, verdana, Arial, Helvetica, sans-serif; color: red}");
    case HtmlClass::deleted:
        return QStringLiteral(".deleted {font: 10pt, verdana, Arial, Helvetica, sans-serif; color: blue}");
    case HtmlClass::smltxt:
        return QStringLiteral(".smltxt {font: 8pt, Arial, Helvetica, sans-serif; color: #000000}");
    case HtmlClass::modified:
        return QStringLiteral(".modified {font: 8pt, Arial, Helvetica, sans-serif; color: red}");
    case HtmlClass::navigation:
        return QStringLiteral(
            ".navigation {font: 9pt, verdana, Arial, Helvetica, sans-serif; text-decoration:none; color: #E8A623}");
    case HtmlClass::navigationtext:
        return QStringLiteral(".navigationtext {font: 9pt, verdana, Arial, Helvetica, sans-serif; "
                              "text-decoration:none; color: #000000}");
    case HtmlClass::disablednavigation:
        return QStringLiteral(".disablednavigation {font: 9pt, verdana, Arial, Helvetica, sans-serif; "
                              "text-decoration:none; color: gray}");
    }
    // Reached only by a value that is none of the cases above. As there is no default label,
    // compilers can warn about a class added to the enumeration but not handled here.
    return {};
}

// Lists the classes a page defines, in the order their rules are written. Only the comparison page
// has the modified class, and only the data table page has the navigation classes. A class used in
// a page's body but not listed for it would go unstyled.
std::span<const HtmlClass> HtmlPageClasses(HtmlPage Page)
{
    using C = HtmlClass;
    // Static for the same reason as the kinds table: the returned span refers to it. The array's
    // size follows from the list.
    static constexpr std::array structure{C::headingtxt, C::sectiontxt, C::headertxt, C::itemtxt, C::bodytxt,
                                          C::normlink,   C::added,      C::deleted,   C::smltxt};
    static constexpr std::array comparison{C::headingtxt, C::sectiontxt, C::datalink, C::headertxt,
                                           C::itemtxt,    C::bodytxt,    C::normlink, C::added,
                                           C::deleted,    C::smltxt,     C::modified};
    static constexpr std::array overview{C::headingtxt, C::sectiontxt, C::datalink, C::headertxt, C::itemtxt,
                                         C::bodytxt,    C::normlink,   C::added,    C::deleted,   C::smltxt};
    static constexpr std::array table{C::headingtxt, C::sectiontxt, C::datalink, C::headertxt,  C::itemtxt,
                                      C::bodytxt,    C::normlink,   C::added,    C::deleted,    C::smltxt,
                                      C::navigation, C::navigationtext, C::disablednavigation};
    switch (Page) {
    case HtmlPage::StructureReport: return structure;
    case HtmlPage::ComparisonReport: return comparison;
    case HtmlPage::DataOverview: return overview;
    case HtmlPage::DataTable: return table;
    }
    return {};
}

// Writes everything up to the end of the head; the html element stays open until HtmlPageEnd.
QString HtmlPageHead(HtmlPage Page)
{
    // Both data pages share the last title.
    const QString &title = Page == HtmlPage::StructureReport    ? StructureReportTitle
                           : Page == HtmlPage::ComparisonReport ? ComparisonReportTitle
                                                                : DataComparisonReportTitle;
    QString head = QStringLiteral("<html>\r\n<head>\r\n<title>") + title + QStringLiteral("</title>\r\n");
    // The script serves the cells of HtmlExpanderCell, so only pages that include it can use them.
    // It shows or hides the row and switches the link's text between plus and minus.
    if (Page == HtmlPage::StructureReport || Page == HtmlPage::ComparisonReport)
        head += QStringLiteral("<script language=\"javascript\">\r\n"
                               "   function ShowComparison(oLink, oDisplay) {\r\n"
                               "      if (oDisplay.style.display == 'none') {\r\n"
                               "         oDisplay.style.display = '';\r\n"
                               "         oLink.innerText = '-';\r\n"
                               "      } else {\r\n"
                               "         oDisplay.style.display = 'none';\r\n"
                               "         oLink.innerText = '+';\r\n"
                               "      }\r\n"
                               "   }\r\n"
                               "</script>\r\n");
    head += QStringLiteral("<style>\r\n");
    for (const HtmlClass c : HtmlPageClasses(Page))
        head += HtmlClassRule(c) + CRLF;
    head += QStringLiteral("</style>\r\n</head>\r\n");
    return head;
}

// Title goes in as given, unlike the names and date of the database block, which are escaped.
QString HtmlBodyStart(const QString &Title)
{
    return QStringLiteral("<body>\r\n<P align=\"center\" class=\"headingtxt\">") + Title + QStringLiteral("</P>\r\n");
}

// Writes two tables: a heading line, with a link to the related report if asked for, and below it
// the two names and the date. The block closes all it opens, so it can be followed by any section.
QString HtmlTwoDatabaseBlock(const QString &DisplayNameA, const QString &DisplayNameB, const QString &Date,
                             HtmlCrossLink Link, const QString &LinkFileName)
{
    QString block = QStringLiteral("<P align=\"left\">\r\n<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" "
                                   "width=\"100%\">\r\n<tr class=\"sectiontxt\"><td>Databases</td>");
    if (Link == HtmlCrossLink::None) {
        block += QStringLiteral("</tr>\r\n");
    } else {
        // The way back leads one folder up, so "Data.htm" becomes "../Data.htm". HtmlLinkTarget
        // removes folders from the name, so the step up has to be added here.
        block += Link == HtmlCrossLink::BackToDataReport ? QStringLiteral("<td align=\"right\"><a href=\"../")
                                                         : QStringLiteral("<td align=\"right\"><a href=\"");
        block += HtmlLinkTarget(LinkFileName);
        block += Link == HtmlCrossLink::ToDataReport        ? QStringLiteral("\" class=\"datalink\">View Data Comparison Report</a>")
                 : Link == HtmlCrossLink::ToStructureReport ? QStringLiteral("\" class=\"datalink\">View Structure Comparison Report</a>")
                                                            : QStringLiteral("\" class=\"datalink\">Back To Data Comparison Report</a>");
        block += QStringLiteral("</td><td width=\"3%\"></td></tr>\r\n");
    }
    block += QStringLiteral("</table>\r\n<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"80%\">\r\n");
    block += htmlSpacerRow();
    // This first row sets the column widths; the later rows leave them out.
    block += QStringLiteral("<tr><td width=\"1%\"></td><td width=\"19%\" nowrap class=\"itemtxt\">Database A:</td>"
                            "<td width=\"80%\" nowrap class=\"bodytxt\">")
             + HtmlEscape(DisplayNameA) + QStringLiteral("</td></tr>\r\n");
    block += htmlSpacerRow();
    block += QStringLiteral("<tr><td></td><td nowrap class=\"itemtxt\">Database B:</td><td nowrap class=\"bodytxt\">")
             + HtmlEscape(DisplayNameB) + QStringLiteral("</td></tr>\r\n");
    block += htmlSpacerRow();
    block += QStringLiteral(
                 "<tr><td></td><td nowrap class=\"itemtxt\">Comparison Date:</td><td nowrap class=\"bodytxt\">")
             + HtmlEscape(Date) + QStringLiteral("</td></tr>\r\n");
    block += QStringLiteral("</table></P>\r\n");
    return block;
}

// Turns the numbers into texts and hands them to the overload below. An empty span stays empty and
// so gives the row of blank cells.
QString HtmlSummaryRow(const HtmlReportKind &Kind, std::span<const int> Counts, bool Linked, int CountColumns)
{
    QStringList texts;
    for (const int count : Counts)
        texts << QString::number(count);
    return HtmlSummaryRow(Kind, texts, Linked, CountColumns);
}

// With no counts the row gets CountColumns blank cells, which keeps the table's columns in line.
// Otherwise the number of cells follows Counts, and CountColumns is not used.
QString HtmlSummaryRow(const HtmlReportKind &Kind, const QStringList &Counts, bool Linked, int CountColumns,
                       const QString &LinkedLabel)
{
    const QString label = QString::fromLatin1(Kind.label);
    QString row;
    if (Counts.isEmpty()) {
        row = QStringLiteral("<tr height=\"25\"><td nowrap>") + label + QStringLiteral("</td>");
        for (int i = 0; i < CountColumns; ++i)
            row += QStringLiteral("<td nowrap align=\"right\">&nbsp;</td>");
        return row + QStringLiteral("</tr>\r\n");
    }
    // The link leads to the anchor HtmlGroupHeading writes for the same kind, so Linked belongs
    // only to kinds whose group is on the page. LinkedLabel, when given, replaces the label in the
    // linked form only.
    row = Linked ? QStringLiteral("<tr height=\"25\"><td nowrap><a href=\"#") + QString::fromLatin1(Kind.anchor)
                       + QStringLiteral("\" class=\"normlink\">") + (LinkedLabel.isEmpty() ? label : LinkedLabel)
                       + QStringLiteral("</a></td>")
                 : QStringLiteral("<tr height=\"25\"><td nowrap>") + label + QStringLiteral("</td>");
    // Each cell after the first begins by closing the one before it, and the return below closes
    // the last. For the counts 3 and 5, the second pass ends the cell of 3 and opens that of 5.
    for (qsizetype i = 0; i < Counts.size(); ++i)
        row += (i == 0 ? QStringLiteral("<td nowrap align=\"right\">")
                       : QStringLiteral("&nbsp;</td><td nowrap align=\"right\">"))
               + HtmlEscape(Counts[i]);
    return row + QStringLiteral("&nbsp;</td></tr>\r\n");
}

// Leaves the paragraph and its two-column table open for the groups; HtmlPageEnd closes both.
QString HtmlSectionOpening(const QString &Title)
{
    return QStringLiteral("<P align=\"left\"><div class=\"sectiontxt\">") + HtmlEscape(Title)
           + QStringLiteral("</div><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">\r\n"
                            "<tr height=\"8\"><td colspan=\"2\"></td></tr>\r\n");
}

// The anchor's name must stay the one HtmlSummaryRow links to; both take it from the same row of
// the kinds table.
QString HtmlGroupHeading(const HtmlReportKind &Kind)
{
    return QStringLiteral("<tr height=\"15\"><td width=\"1%\"></td><td><a name=\"") + QString::fromLatin1(Kind.anchor)
           + QStringLiteral("\" class=\"itemtxt\">") + QString::fromLatin1(Kind.label)
           + QStringLiteral("</a></td></tr>\r\n");
}

// Closes the group's inner table and the outer row around it, both opened by HtmlGroupTableStart.
// The gap row is added only when another group follows.
QString HtmlGroupClose(bool BeforeNextGroup)
{
    return BeforeNextGroup
               ? QStringLiteral("</table></td></tr>\r\n<tr height=\"8\"><td colspan=\"2\"></td></tr>\r\n")
               : QStringLiteral("</table></td></tr>\r\n");
}

// Adds Spacers gap rows, none for zero or less, then opens a bordered table nested in the outer
// table's second cell. The caller adds its rows and ends it with HtmlGroupClose.
QString HtmlGroupTableStart(int Spacers)
{
    QString text;
    for (int i = 0; i < Spacers; ++i)
        text += QStringLiteral("<tr height=\"8\"><td colspan=\"2\"></td></tr>\r\n");
    return text + QStringLiteral("<tr><td></td><td width=\"99%\">\r\n<table class=\"bodytxt\" border=\"1\" "
                                 "cellpadding=\"2\" width=\"100%\" bordercolordark=\"#FFFFFF\">\r\n");
}

// Ties a link to its hidden row by Key: 12 gives the link V12 and the row T12. The script call
// uses these ids as bare names, so Key must be valid inside a JavaScript identifier and unique on
// the page. The text starts as a plus because the row starts hidden.
QString HtmlExpanderCell(const QString &Key)
{
    return QStringLiteral("<td nowrap align=\"center\"><a id=\"V") + Key
           + QStringLiteral("\" class=\"bodytxt\" href=\"javascript:ShowComparison(V") + Key + QStringLiteral(", T")
           + Key + QStringLiteral(")\">+</a></td>");
}

// Takes the same Key as the expander cell, and a Span equal to the columns of the surrounding
// table. The cell stays open for a table that the caller starts.
QString HtmlHiddenRowStart(const QString &Key, int Span)
{
    return QStringLiteral("<tr style=\"DISPLAY: none\" id=\"T") + Key
           + QStringLiteral("\"><td colspan=\"") + QString::number(Span) + QStringLiteral("\">\r\n");
}

QString HtmlHiddenRowEnd()
{
    // Also closes the table inside the hidden cell, which HtmlHiddenRowStart does not open.
    return QStringLiteral("</table></td></tr>\r\n");
}

QString HtmlPageEnd()
{
    // Ends the table and paragraph opened by HtmlSectionOpening, then the body and the page.
    return QStringLiteral("</table></P></body></html>\r\n");
}

namespace {
// Null means the system date. The pointer is shared by all reports and has no lock, so it must not
// be changed while another thread makes a report.
HtmlReportClock reportClock = nullptr;
} // namespace

QString HtmlReportDate()
{
    const QDate today = reportClock ? reportClock() : QDate::currentDate();
    // Uses the application's default locale, so the same day can read differently from one setup
    // to another.
    return QLocale().toString(today, QLocale::ShortFormat);
}

// Replaces the source of the date for later reports; passing null brings the system date back.
void SetHtmlReportClock(HtmlReportClock Clock)
{
    reportClock = Clock;
}

} // namespace tamzo::display
