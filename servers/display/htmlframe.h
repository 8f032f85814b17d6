#pragma once
// The frame the HTML reports share: the report file and its encoding, the
// one escaping routine every outside text passes through, the page head
// with its script and class rules, the title blocks, the kind table with
// its summary rows and group headings, and the expandable detail rows.
// Every fragment is returned as text; the report hands it to its file in
// the order of the page.

#include "tamzoconstants.h"

#include "files/savefile.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

namespace tamzo {
class IOptions;
}

namespace tamzo::display {

// Replaces &, <, > and the double quote by their entities.
QString HtmlEscape(const QString &Text);

// A link to FileName as it enters an href: the file-name part only, each
// path segment percent-encoded, then escaped.
QString HtmlLinkTarget(const QString &FileName);

// The report encoding "SaveFormat" chooses: 1 UTF-16LE, anything else 7-bit
// ASCII. A null options object gives ASCII.
TSaveFormat HtmlReportEncoding(IOptions *Options);

// The bytes of Text in Encoding: UTF-16LE, or 7-bit ASCII where every
// character outside it becomes a numeric character reference (&#N; with
// the code point, a surrogate pair giving one reference), so nothing of a
// page is lost. Empty text gives no bytes.
QByteArray HtmlBytes(const QString &Text, TSaveFormat Encoding);

// A report file written through SaveFile: it replaces an earlier file of
// its name only when commit() succeeds, which it does only when every byte
// reached the disk, so a failing report (a full disk included) leaves the
// earlier one in place. open() writes FF FE for UTF-16.
class HtmlReportFile
{
public:
    HtmlReportFile(const QString &FileName, TSaveFormat Encoding);
    bool open();
    // Appends Text (nothing for empty text, no line ending added). A
    // failed write is kept: commit() then fails with its reason.
    void WriteText(const QString &Text);
    // Completes the file; false (and the earlier file kept) on any failure,
    // with the system's words in errorString().
    bool commit();
    TSaveFormat encoding() const { return FEncoding; }
    QString errorString() const { return FFile.errorString(); }
    // The failure of open() or commit() with the file named: "The report
    // file <absolute path> cannot be written: " + errorString().
    QString failure() const;

private:
    SaveFile FFile;
    TSaveFormat FEncoding;
};

// One row of the kind table: the kinds the reports show, in the order of
// their summary rows.
struct HtmlReportKind
{
    TObjectType kind;
    const char *anchor;
    const char *label;
};
// The first Kinds rows (reportitemkinds.h: SQL Server 2005 knows thirty,
// SQL Server 2008 every row).
std::span<const HtmlReportKind> HtmlReportKinds(int Kinds = 33);
// The row of Kind among the first Kinds; null for a kind without one
// (sequences, packages ...).
const HtmlReportKind *HtmlReportKindOf(int Kind, int Kinds = 33);

// The style classes of the pages, each with its fixed rule.
enum class HtmlClass {
    headingtxt, sectiontxt, datalink, headertxt, itemtxt, bodytxt, normlink, added, deleted, smltxt,
    modified, navigation, navigationtext, disablednavigation
};
QString HtmlClassRule(HtmlClass Class);

// The pages and their class lists.
enum class HtmlPage { StructureReport, ComparisonReport, DataOverview, DataTable };
std::span<const HtmlClass> HtmlPageClasses(HtmlPage Page);

inline const QString StructureReportTitle = QStringLiteral("SQL Tamzo Database Structure Report");
inline const QString ComparisonReportTitle = QStringLiteral("SQL Tamzo Structure Comparison Report");
inline const QString DataComparisonReportTitle = QStringLiteral("SQL Tamzo Data Comparison Report");

// <html> to </head>: the title, the expand script of the structure and
// comparison pages, and the page's class rules.
QString HtmlPageHead(HtmlPage Page);
// <body> and the heading paragraph.
QString HtmlBodyStart(const QString &Title);

// The cross link of a two-database title block.
enum class HtmlCrossLink { None, ToDataReport, ToStructureReport, BackToDataReport };
// The block naming both databases and the date (texts raw; escaped here).
QString HtmlTwoDatabaseBlock(const QString &DisplayNameA, const QString &DisplayNameB, const QString &Date,
                             HtmlCrossLink Link = HtmlCrossLink::None, const QString &LinkFileName = {});

// A summary row. Counts empty: the kind has nothing to show. Linked: the
// kind's report-details flag is set.
QString HtmlSummaryRow(const HtmlReportKind &Kind, std::span<const int> Counts, bool Linked, int CountColumns);
// The same with the counts as texts, written as they are (escaped);
// LinkedLabel, when given, replaces the label of a linked row.
QString HtmlSummaryRow(const HtmlReportKind &Kind, const QStringList &Counts, bool Linked, int CountColumns,
                       const QString &LinkedLabel = {});

// The opening of the detail section (Title raw).
QString HtmlSectionOpening(const QString &Title);
QString HtmlGroupHeading(const HtmlReportKind &Kind);
// Written before every group heading but the first, and after the last
// object when a group was opened.
QString HtmlGroupClose(bool BeforeNextGroup);
// The start of a group's table after its heading (spacers: two in the
// structure report, one in the comparison report).
QString HtmlGroupTableStart(int Spacers);
// The "+" cell of an object's row and the start of its hidden row.
QString HtmlExpanderCell(const QString &Key);
QString HtmlHiddenRowStart(const QString &Key, int Span);
inline QString HtmlExpanderCell(int Key)
{
    return HtmlExpanderCell(QString::number(Key));
}
inline QString HtmlHiddenRowStart(int Key, int Span)
{
    return HtmlHiddenRowStart(QString::number(Key), Span);
}
QString HtmlHiddenRowEnd();
// The end of every page.
QString HtmlPageEnd();

// Today's date as the reports write it: the short date form of the
// default locale (QLocale()). The clock is the system's unless a test
// sets one (null: the system's again).
QString HtmlReportDate();
using HtmlReportClock = QDate (*)();
void SetHtmlReportClock(HtmlReportClock Clock);

} // namespace tamzo::display
