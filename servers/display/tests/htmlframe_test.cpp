// The HTML report frame: escaping, the bytes of both encodings, the report
// file's all-or-nothing write, and the fixed fragments of a page.

#include "htmlframe.h"
#include "listfixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::display;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. The callers below
// expect some bytes, so a missing file still fails their comparison.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(HtmlFrameTest, EscapesTheFourMarkupCharacters)
{
    struct Case { QString raw, escaped; };
    // Existing references are not recognised: "&amp;" becomes "&amp;amp;", so text must be escaped
    // exactly once. The ampersands that the escaping itself adds must not be escaped again, or "<"
    // would end as "&amp;lt;". The apostrophe stays as it is, which is enough for attribute values
    // in double quotes, and other characters pass through for the encoding step to handle.
    const Case cases[] = {
        {QStringLiteral("a<b>&\"c'"), QStringLiteral("a&lt;b&gt;&amp;&quot;c'")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        {QStringLiteral("\u00e9\u4e2d"), QStringLiteral("\u00e9\u4e2d")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlEscape(c.raw), c.escaped) << c.raw.toStdString();
}

TEST(HtmlFrameTest, LinkTargetIsTheFileNamePercentEncodedThenEscaped)
{
    struct Case { QString file, target; };
    // The folder is cut off at a slash or a backslash, whatever the platform. Then the UTF-8 bytes
    // are percent-encoded: U+00E9 is C3 A9 and gives "%C3%A9". The "#" has to become "%23", since
    // a browser would otherwise take the rest of the name as a position within the page.
    const Case cases[] = {
        {QStringLiteral("/tmp/out dir/data report#1.html"), QStringLiteral("data%20report%231.html")},
        {QStringLiteral("C:\\Reports\\a&b\"<c>.htm"), QStringLiteral("a%26b%22%3Cc%3E.htm")},
        {QStringLiteral("r\u00e9sum\u00e9.html"), QStringLiteral("r%C3%A9sum%C3%A9.html")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlLinkTarget(c.file), c.target) << c.file.toStdString();
}

TEST(HtmlFrameTest, BytesOfBothEncodings)
{
    struct Case { QString text; TSaveFormat encoding; QByteArray bytes; };
    // The ANSI form keeps ASCII and writes the rest as decimal references, for example U+4E2D as
    // 20013. The four bytes F0 9F 98 80 are U+1F600, which QString stores as two units; they must
    // give the single reference 128512, not two references to halves. The "<" stays, so HtmlBytes
    // does not escape markup, and an empty text gives no bytes in either encoding.
    const Case cases[] = {
        {QStringLiteral("a<\u00e9"), sfANSI, QByteArray("a<&#233;")},
        {QString::fromUtf8("x\xF0\x9F\x98\x80y"), sfANSI, QByteArray("x&#128512;y")}, // one reference per pair
        {QStringLiteral("\u4e2d"), sfANSI, QByteArray("&#20013;")},
        {QStringLiteral("A\u00e9"), sfUnicode, QByteArray("A\0\xE9\0", 4)},
        {QString(), sfUnicode, QByteArray()},
        {QString(), sfANSI, QByteArray()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlBytes(c.text, c.encoding), c.bytes) << c.text.toStdString();
}

TEST(HtmlFrameTest, ReportFileStartsWithTheMarkOnlyForUnicode)
{
    QTemporaryDir dir;
    for (const TSaveFormat encoding : {sfUnicode, sfANSI}) {
        const QString path = dir.filePath(encoding == sfUnicode ? QStringLiteral("u.html") : QStringLiteral("a.html"));
        HtmlReportFile file(path, encoding);
        // Text is written between open and commit. Each step is asserted, because the comparison
        // below means nothing without a finished file.
        ASSERT_TRUE(file.open());
        file.WriteText(QStringLiteral("<a>"));
        file.WriteText(QString()); // writes nothing, adds no line ending
        ASSERT_TRUE(file.commit());
        // The Unicode file has 8 bytes: the mark FF FE, then two for each of the three characters.
        // The length is given because the literal contains zeros. The file object still exists at
        // this point, so it is commit, not the destructor, that puts the report in place.
        EXPECT_EQ(fileBytes(path), encoding == sfUnicode ? QByteArray("\xFF\xFE<\0a\0>\0", 8) : QByteArray("<a>"));
    }
}

TEST(HtmlFrameTest, AnUncommittedReportKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.html"));
    {
        // The block closes this file before the report is opened, so its bytes are on disk by
        // then.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    {
        // Leaving the block destroys the report without a commit, as happens when a report is
        // abandoned halfway. What was written has to be thrown away.
        HtmlReportFile file(path, sfANSI);
        ASSERT_TRUE(file.open());
        file.WriteText(QStringLiteral("<html>half a page"));
        // the report stops here: no commit
    }
    EXPECT_EQ(fileBytes(path), QByteArray("earlier"));
    // The folder must hold nothing but the earlier file, so no temporary remains of the abandoned
    // report are left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("r.html")});

    // The folder "missing" does not exist and is not created. A commit after the failed open
    // answers false too, so a caller that looks only at commit still learns of the failure.
    HtmlReportFile blocked(dir.filePath(QStringLiteral("missing/r.html")), sfANSI);
    EXPECT_FALSE(blocked.open());
    EXPECT_FALSE(blocked.commit());
}

// Adds nothing to ListTest and exists for its name: GoogleTest does not allow one suite to mix
// TEST and TEST_F, and HtmlFrameTest uses TEST. The options object comes from the base.
class HtmlEncodingTest : public tamzo::display::testing::ListTest
{
};

TEST_F(HtmlEncodingTest, SaveFormatOneIsUnicodeEveryOtherValueAscii)
{
    struct Case { int saveFormat; TSaveFormat encoding; };
    // Only 1 selects Unicode. The 2 stands for values beyond the two usual ones, which fall back
    // to ANSI, as does a null options object in the check after the loop.
    const Case cases[] = {{1, sfUnicode}, {0, sfANSI}, {2, sfANSI}};
    for (const Case &c : cases) {
        options->GeneralOptions()->SetSaveFormat(c.saveFormat);
        EXPECT_EQ(HtmlReportEncoding(options.get()), c.encoding) << c.saveFormat;
    }
    EXPECT_EQ(HtmlReportEncoding(nullptr), sfANSI);
}

TEST(HtmlFrameTest, KindTableOrderAndKindsWithoutRow)
{
    const auto kinds = HtmlReportKinds();
    // The size is asserted before the rows at 10 and 11 are read by position. Adding a kind
    // changes this number and the count of anchors at the end.
    ASSERT_EQ(kinds.size(), 33u);
    EXPECT_EQ(kinds.front().kind, otTable);
    EXPECT_EQ(kinds[10].kind, otCatalog); // catalogs come before the database properties
    EXPECT_EQ(kinds[11].kind, otDB);
    EXPECT_STREQ(kinds[11].anchor, "Properties");
    EXPECT_STREQ(HtmlReportKindOf(otPartitionFunction)->label, "Partition Functions");
    EXPECT_EQ(kinds.back().kind, otBrokerPriority);
    // A kind without a row answers null, so callers have to test the result before using it.
    for (const int none : {int(otSequence), int(otPackage), int(otLogin), int(otUnknown)})
        EXPECT_EQ(HtmlReportKindOf(none), nullptr) << none;
    QStringList anchors;
    for (const HtmlReportKind &k : kinds)
        anchors << QString::fromLatin1(k.anchor);
    // Removing duplicates must leave the number unchanged. A summary row links to its group by
    // anchor, and with two equal ones a link would lead to the wrong group.
    anchors.removeDuplicates();
    EXPECT_EQ(anchors.size(), 33);
}

TEST(HtmlFrameTest, StructurePageHeadExactly)
{
    // Compared character by character, with CRLF line ends. ShowComparison is the function that
    // the expander cells call: it shows or hides the given row and switches the link between "+"
    // and "-".
    const QString expected = QStringLiteral(
        "<html>\r\n<head>\r\n<title>SQL Tamzo Database Structure Report</title>\r\n"
        "<script language=\"javascript\">\r\n"
        "   function ShowComparison(oLink, oDisplay) {\r\n"
        "      if (oDisplay.style.display == 'none') {\r\n"
        "         oDisplay.style.display = '';\r\n"
        "         oLink.innerText = '-';\r\n"
        "      } else {\r\n"
        "         oDisplay.style.display = 'none';\r\n"
        "         oLink.innerText = '+';\r\n"
        "      }\r\n"
        "   }\r\n"
        "</script>\r\n<style>\r\n"
        ".headingtxt {font:16pt,verdana, Arial, Helvetica, sans-serif; font-weight: bold; background-color: "
        "#E8A623; color: #FFFFFF; line-height: 35px; BORDER-TOP: black 1px solid; BORDER-BOTTOM: black 1px solid}\r\n"
        ".sectiontxt {font:12pt,verdana, Arial, Helvetica, sans-serif; font-weight: bold; color: #000000}\r\n"
        ".headertxt {font: 10pt, verdana, Arial, Helvetica, sans-serif; font-weight: bold; color: #000000}\r\n"
        ".itemtxt {font: 10pt, verdana, Arial, Helvetica, sans-serif; color: #E8A623}\r\n"
        ".bodytxt {font: 10pt, verdana, Arial, Helvetica, sans-serif; text-decoration:none; color: #000000}\r\n"
        ".normlink {font: 10pt, verdana, Arial, Helvetica, sans-serif; text-decoration:none; color: blue}\r\n"
        ".added {font: 10pt, verdana, Arial, Helvetica, sans-serif; color: red}\r\n"
        ".deleted {font: 10pt, verdana, Arial, Helvetica, sans-serif; color: blue}\r\n"
        ".smltxt {font: 8pt, Arial, Helvetica, sans-serif; color: #000000}\r\n"
        "</style>\r\n</head>\r\n");
    EXPECT_EQ(HtmlPageHead(HtmlPage::StructureReport), expected);
}

TEST(HtmlFrameTest, DataPagesHaveNoScriptAndTheirOwnClasses)
{
    struct Case { HtmlPage page; size_t classes; bool script; const char *last; };
    // Each row gives the number of style classes, whether the page carries the script, and the
    // beginning of the class that must come last.
    const Case cases[] = {
        {HtmlPage::ComparisonReport, 11, true, ".modified {font: 8pt"},
        {HtmlPage::DataOverview, 10, false, ".smltxt {font: 8pt"},
        {HtmlPage::DataTable, 13, false, ".disablednavigation {font: 9pt"},
    };
    for (const Case &c : cases) {
        const QString head = HtmlPageHead(c.page);
        EXPECT_EQ(HtmlPageClasses(c.page).size(), c.classes);
        EXPECT_EQ(head.contains(QStringLiteral("<script")), c.script);
        // Finds the last class, then compares two positions: the first closing brace after it, and
        // the brace that is directly followed by the end of the head. They are equal only if no
        // further class comes between. If the ending were missing, the search would give -1 and
        // the comparison would fail.
        const qsizetype last = head.lastIndexOf(QString::fromLatin1(c.last));
        ASSERT_GE(last, 0);
        EXPECT_EQ(head.indexOf(QStringLiteral("}\r\n</style>\r\n</head>\r\n"), last), head.indexOf(u'}', last));
    }
}

TEST(HtmlFrameTest, TwoDatabaseBlockEscapesNamesAndLinks)
{
    // The names are passed raw and escaped by the block, so a caller must not escape them first.
    // The path loses its folder and becomes "my%20data%231.html".
    const QString block = HtmlTwoDatabaseBlock(QStringLiteral("srv\\<A&B>"), QStringLiteral("\"B\""),
                                               QStringLiteral("17/12/2026"), HtmlCrossLink::ToDataReport,
                                               QStringLiteral("/x/my data#1.html"));
    const QString expected = QStringLiteral(
        "<P align=\"left\">\r\n<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">\r\n"
        "<tr class=\"sectiontxt\"><td>Databases</td><td align=\"right\"><a href=\"my%20data%231.html\" "
        "class=\"datalink\">View Data Comparison Report</a></td><td width=\"3%\"></td></tr>\r\n"
        "</table>\r\n<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"80%\">\r\n"
        "<tr height=\"4\"><td colspan=\"3\"></td></tr>\r\n"
        "<tr><td width=\"1%\"></td><td width=\"19%\" nowrap class=\"itemtxt\">Database A:</td>"
        "<td width=\"80%\" nowrap class=\"bodytxt\">srv\\&lt;A&amp;B&gt;</td></tr>\r\n"
        "<tr height=\"4\"><td colspan=\"3\"></td></tr>\r\n"
        "<tr><td></td><td nowrap class=\"itemtxt\">Database B:</td><td nowrap class=\"bodytxt\">&quot;B&quot;</td></tr>\r\n"
        "<tr height=\"4\"><td colspan=\"3\"></td></tr>\r\n"
        "<tr><td></td><td nowrap class=\"itemtxt\">Comparison Date:</td><td nowrap class=\"bodytxt\">17/12/2026</td></tr>\r\n"
        "</table></P>\r\n");
    EXPECT_EQ(block, expected);

    struct Case { HtmlCrossLink link; QString cell; };
    // Without a link the file name is ignored and the heading row has a single cell. The link back
    // puts "../" before the name, so it suits a page stored one folder below the data report.
    const Case cases[] = {
        {HtmlCrossLink::None, QStringLiteral("<td>Databases</td></tr>\r\n")},
        {HtmlCrossLink::ToStructureReport,
         QStringLiteral("<td align=\"right\"><a href=\"s.html\" class=\"datalink\">View Structure Comparison Report</a>")},
        {HtmlCrossLink::BackToDataReport,
         QStringLiteral("<td align=\"right\"><a href=\"../s.html\" class=\"datalink\">Back To Data Comparison Report</a>")},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(HtmlTwoDatabaseBlock(QString(), QString(), QString(), c.link, QStringLiteral("s.html")).contains(c.cell))
            << int(c.link);
}

TEST(HtmlFrameTest, SummaryRows)
{
    const HtmlReportKind &udt = *HtmlReportKindOf(otUDT);
    // Includes a zero on purpose: a count of 0 is printed as "0", unlike a count that is not
    // given, which leaves the cell blank.
    const int four[] = {1, 0, 22, 3};
    const int one[] = {5};
    struct Case { std::span<const int> counts; bool linked; int columns; QString row; };
    // With no counts the row is filled with blank cells, one for each of the 4 columns, and has no
    // link even though linked is true, since there would be no group to go to. With counts the
    // label links to "#UDTs" if linked is set, and is plain text otherwise.
    const Case cases[] = {
        {{}, true, 4, QStringLiteral("<tr height=\"25\"><td nowrap>User Types</td><td nowrap align=\"right\">&nbsp;</td>"
                                     "<td nowrap align=\"right\">&nbsp;</td><td nowrap align=\"right\">&nbsp;</td>"
                                     "<td nowrap align=\"right\">&nbsp;</td></tr>\r\n")},
        {four, true, 4, QStringLiteral("<tr height=\"25\"><td nowrap><a href=\"#UDTs\" class=\"normlink\">User Types</a></td>"
                                       "<td nowrap align=\"right\">1&nbsp;</td><td nowrap align=\"right\">0&nbsp;</td>"
                                       "<td nowrap align=\"right\">22&nbsp;</td><td nowrap align=\"right\">3&nbsp;</td></tr>\r\n")},
        {one, false, 1, QStringLiteral("<tr height=\"25\"><td nowrap>User Types</td><td nowrap align=\"right\">5&nbsp;</td></tr>\r\n")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlSummaryRow(udt, c.counts, c.linked, c.columns), c.row);
}

TEST(HtmlFrameTest, SectionGroupAndExpanderFragments)
{
    EXPECT_EQ(HtmlSectionOpening(QStringLiteral("Object Details")),
              QStringLiteral("<P align=\"left\"><div class=\"sectiontxt\">Object Details</div><table border=\"0\" "
                             "cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">\r\n"
                             "<tr height=\"8\"><td colspan=\"2\"></td></tr>\r\n"));
    EXPECT_EQ(HtmlGroupHeading(*HtmlReportKindOf(otCatalog)),
              QStringLiteral("<tr height=\"15\"><td width=\"1%\"></td><td><a name=\"Catalogs\" "
                             "class=\"itemtxt\">Full-Text Catalogs</a></td></tr>\r\n"));
    // The argument decides the number of spacer rows before the table: 2 gives two and 1 gives
    // one.
    EXPECT_EQ(HtmlGroupTableStart(2).count(QStringLiteral("<tr height=\"8\">")), 2);
    EXPECT_EQ(HtmlGroupTableStart(1),
              QStringLiteral("<tr height=\"8\"><td colspan=\"2\"></td></tr>\r\n<tr><td></td><td width=\"99%\">\r\n"
                             "<table class=\"bodytxt\" border=\"1\" cellpadding=\"2\" width=\"100%\" "
                             "bordercolordark=\"#FFFFFF\">\r\n"));
    // The number ties the link V7 to the row T7, so this cell and the hidden row after it must be
    // built with the same number, and a number must not be used twice on a page. The link starts
    // as "+" because the row starts hidden; the first click shows the row and turns the link to
    // "-".
    EXPECT_EQ(HtmlExpanderCell(7),
              QStringLiteral("<td nowrap align=\"center\"><a id=\"V7\" class=\"bodytxt\" "
                             "href=\"javascript:ShowComparison(V7, T7)\">+</a></td>"));
    EXPECT_EQ(HtmlHiddenRowStart(7, 3),
              QStringLiteral("<tr style=\"DISPLAY: none\" id=\"T7\"><td colspan=\"3\">\r\n"));
    // Closes the table opened by HtmlGroupTableStart together with its surrounding cell and row,
    // and with true adds a spacer row.
    EXPECT_EQ(HtmlGroupClose(true),
              QStringLiteral("</table></td></tr>\r\n<tr height=\"8\"><td colspan=\"2\"></td></tr>\r\n"));
    // Closes the table and paragraph that HtmlSectionOpening starts, then the page itself, so it
    // belongs after the last group is closed.
    EXPECT_EQ(HtmlPageEnd(), QStringLiteral("</table></P></body></html>\r\n"));
}

} // namespace
