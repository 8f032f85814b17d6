// The value zoom: which two values a double click shows in each view, the
// lines and hexadecimal digits it lays out, its keys and saving a side.

#include "datacmp.h"
#include "tablefiles.h"
#include "zoomdata.h"
#include "zoomvalues.h"

#include "dialogservice.h"
#include "tamzocmppanel.h"
#include "testsupport/widgets/widgettestsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamzo::dataresults {
namespace {

// The texts must be null-terminated literals, since QString::fromUtf16 is given no length and
// reads up to the terminator. The false is the same for each field, and pickZoomValues reads
// nothing but Text.
FieldList fields(std::initializer_list<const char16_t *> Texts)
{
    FieldList out;
    for (const char16_t *t : Texts)
        out.push_back({QString::fromUtf16(t), false});
    return out;
}

// Calls pickZoomValues directly with hand-made rows, so no table file, reader or window is
// involved. Each table entry names the status and the expected pair; the status streamed after an
// expectation tells which entry failed.
TEST(ZoomValues, PickedByViewStatusAndTag)
{
    // Standard view: Inc, Side, Status, then the values; row B the other version.
    const FieldList a = fields({u"", u"", u"", u"1", u"Anna"});
    // Differs from row a only in the last value, column 4, so the expected text shows which of the
    // two rows a side was read from.
    const FieldList b = fields({u"", u"", u"", u"1", u"Anne"});
    // Default columns are enough here, because the standard view returns before pickZoomValues
    // looks at a column's tag.
    const std::vector<GridColumn> stdColumns(5);
    struct StdCase
    {
        int status;
        // Null stands for a row without its partner. Statuses 3 and 4 then show the row's own
        // value on both sides, hence Anna/Anna in those entries.
        const FieldList *other;
        const char16_t *source, *target;
    } stdCases[] = {{0, nullptr, u"Anna", u"Anna"}, {1, nullptr, u"Anna", u""},     {2, nullptr, u"", u"Anna"},
                    {3, &b, u"Anna", u"Anne"},      {3, nullptr, u"Anna", u"Anna"}, {4, &b, u"Anne", u"Anna"},
                    {4, nullptr, u"Anna", u"Anna"}};
    for (const auto &c : stdCases) {
        const auto z = pickZoomValues(vmStandard, c.status, 4, a, c.other, stdColumns, {});
        ASSERT_TRUE(z) << c.status;
        EXPECT_EQ(z->Source, QString::fromUtf16(c.source)) << c.status;
        EXPECT_EQ(z->Target, QString::fromUtf16(c.target)) << c.status;
    }
    // Column 2 is the last fixed column of the standard view, so nothing is picked; column 3 would
    // be the first to give values.
    EXPECT_FALSE(pickZoomValues(vmStandard, 0, 2, a, nullptr, stdColumns, {}));

    // Side by side: Inc, Status, Id (tag 0), Name (tag 1), its twin (tag 2), Qty (tag 0).
    const std::vector<GridColumn> sbs{{"Inc", 0}, {"Status", 0}, {"Id", 0}, {"Name", 1}, {"Name", 2}, {"Qty", 0}};
    // One value per entry of sbs. The two Name columns hold different texts, so a mix-up between a
    // column and its twin shows in the result.
    const FieldList row = fields({u"", u"", u"7", u"A name", u"B name", u"5"});
    struct SbsCase
    {
        int status, column;
        const char16_t *source, *target;
    } sbsCases[] = {
        {0, 2, u"7", u"7"},           {0, 3, u"A name", u"A name"}, {0, 4, u"B name", u"B name"},
        {1, 2, u"7", u""},            {1, 3, u"A name", u""},       {1, 4, u"A name", u""},
        {2, 2, u"", u"7"},            {2, 3, u"", u"B name"},       {2, 4, u"", u"B name"},
        {3, 2, u"7", u"7"},           {3, 3, u"A name", u"B name"}, {3, 4, u"A name", u"B name"},
        {4, 2, u"7", u""},            {4, 3, u"A name", u"7"},      {4, 4, u"B name", u"A name"},
        {2, 5, u"", u"5"},
    };
    for (const auto &c : sbsCases) {
        // The partner row is null throughout: side by side, both versions sit in one row and the
        // Other argument is not read.
        const auto z = pickZoomValues(vmSideBySide, c.status, c.column, row, nullptr, sbs, {});
        ASSERT_TRUE(z) << c.status << "/" << c.column;
        EXPECT_EQ(z->Source, QString::fromUtf16(c.source)) << c.status << "/" << c.column;
        EXPECT_EQ(z->Target, QString::fromUtf16(c.target)) << c.status << "/" << c.column;
    }
    EXPECT_FALSE(pickZoomValues(vmSideBySide, 0, 1, row, nullptr, sbs, {}));

    // A column past the row's values: reported, the value empty.
    QStringList reports;
    // Column 6 lies outside both five-value rows, and the status-3 case checks a first and b
    // second, so the callback runs twice.
    const auto z = pickZoomValues(vmStandard, 3, 6, a, &b, stdColumns, [&](const QString &r) { reports << r; });
    ASSERT_TRUE(z);
    EXPECT_EQ(z->Source, QString());
    EXPECT_EQ(z->Target, QString());
    ASSERT_EQ(reports.size(), 2);
    // The number after the colon is the column asked for, the one after the sign is the row's
    // value count: 6 and 5. The case name tells which of the two reads failed.
    EXPECT_EQ(reports[0], QStringLiteral("Col Position outside of Field List  Std Modified A :6 >5"));
}

TEST(ZoomValues, LinesAndHex)
{
    // CR closes "ab" and LF closes the empty line after it, which is where the middle entry comes
    // from.
    EXPECT_EQ(zoomLines(QStringLiteral("ab\r\ncd"), 80, false), (QStringList{"ab", "", "cd"}));
    EXPECT_EQ(zoomLines(QString(), 80, false), QStringList{QString()});
    // Wrapped at 4: a new line starts at positions 4, 8, ...
    EXPECT_EQ(zoomLines(QStringLiteral("abcdefghij"), 4, true), (QStringList{"abc", "defg", "hij"}));
    // Same text and width as above with wrapping off: the width alone must not break a line.
    EXPECT_EQ(zoomLines(QStringLiteral("abcdefghij"), 4, false), QStringList{"abcdefghij"});
    EXPECT_EQ(zoomHex(QStringLiteral("AB"), 80, false), QStringLiteral("4142"));
    // The line feed in the text appears as its own code 0A and breaks nothing. U+0100 is the first
    // code to take four digits, so the digits per character vary within one string.
    EXPECT_EQ(zoomHex(QStringLiteral("a\n\u0100\u20AC"), 80, false), QStringLiteral("610A010020AC"));
    // Wrapped at 6: a line feed before every third character's digits.
    EXPECT_EQ(zoomHex(QStringLiteral("abcdefg"), 6, true), QStringLiteral("6162\n636465\n6667"));
}

using ZoomWindow = tamzo::testing::WidgetTest;

// Runs one window through its states in sequence. Later checks rely on earlier steps, such as the
// target set at the top that F8 saves near the end, so the order matters.
TEST_F(ZoomWindow, KeysSavingAndScreenshots)
{
    TfZoomData zoom;
    EXPECT_EQ(zoom.windowTitle(), QStringLiteral("Zoom Compare"));
    EXPECT_EQ(zoom.wrapText(), QStringLiteral("Word Wrap Off"));
    EXPECT_EQ(zoom.hexText(), QStringLiteral("Hex Off"));
    zoom.setSource(QStringLiteral("Delivery note\r\nLine two\r\nShipped to Berlin"));
    zoom.setTarget(QStringLiteral("Delivery note\r\nLine 2\r\nShipped to M\u00FCnchen \u20AC"));
    zoom.SetData();
    tamzo::testing::ShowAndWait(&zoom);
    // Laid out a second time because lineWidth measures the editor's viewport, which has its real
    // size only once the window is shown.
    zoom.SetData();
    EXPECT_EQ(zoom.panel()->LeftText(), (QStringList{"Delivery note", "", "Line two", "", "Shipped to Berlin"}));
    EXPECT_GT(zoom.lineWidth(), 10);
    tamzo::testing::SaveScreenshot(&zoom, QStringLiteral("zoomdata-text"));
    zoom.handleKey(Qt::Key_F6);
    EXPECT_EQ(zoom.hexText(), QStringLiteral("Hex On"));
    // The last three characters of the target are n, space and the euro sign: 6E, 20 and 20AC.
    EXPECT_TRUE(zoom.TargetHex().endsWith(QStringLiteral("6E2020AC")));
    // With wrapping off the digits contain no line feed, so the split gives a single line even
    // though the value itself has three lines of text.
    EXPECT_EQ(zoom.panel()->RightText(), QStringList{zoom.TargetHex()});
    tamzo::testing::SaveScreenshot(&zoom, QStringLiteral("zoomdata-hex"));
    // Hex goes off again, so the wrap checks below start from plain text.
    zoom.handleKey(Qt::Key_F6);

    // Panel wrap, then word wrap switching it off.
    zoom.handleKey(Qt::Key_F4);
    EXPECT_TRUE(zoom.GoWrap());
    EXPECT_EQ(zoom.wrapText(), QStringLiteral("Panel Wrap On"));
    zoom.handleKey(Qt::Key_F5);
    // F5 clears the panel wrap that F4 set: both share one status label and are never on together
    // after a key press.
    EXPECT_FALSE(zoom.GoWrap());
    EXPECT_TRUE(zoom.GoWrapWord());
    EXPECT_EQ(zoom.wrapText(), QStringLiteral("Word Wrap On"));

    // Saving an empty Source writes the byte-order mark only; the value, never its hex form.
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.clear();
    QTemporaryDir dir;
    const QString left = dir.filePath(QStringLiteral("left.txt"));
    zoom.setSource(QString());
    // Queues the answer to the next save question, so SaveLeft gets a file name without a user. It
    // has to come before the call.
    quiet.queueSaveFile(left);
    EXPECT_TRUE(zoom.SaveLeft());
    QFile saved(left);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("\xFF\xFE", 2));
    const QString right = dir.filePath(QStringLiteral("right.txt"));
    quiet.queueSaveFile(right);
    // handleKey drops the result of the save, so success is read from the file itself.
    zoom.handleKey(Qt::Key_F8);
    QFile savedRight(right);
    ASSERT_TRUE(savedRight.open(QIODevice::ReadOnly));
    // Skips the two bytes of the byte-order mark. Comparing with the string's memory works only on
    // a little-endian machine, since the file is written low byte first whatever the host.
    EXPECT_EQ(savedRight.readAll().mid(2), QByteArray(reinterpret_cast<const char *>(zoom.Target().utf16()),
                                                      zoom.Target().size() * 2));

    // A save that fails is said, and leaves no file.
    quiet.clear();
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/left.txt"));
    quiet.queueSaveFile(missing);
    EXPECT_FALSE(zoom.SaveLeft());
    EXPECT_FALSE(QFile::exists(missing));
    int saveReports = 0;
    // The save question is itself among the records, so it is left out and only messages are
    // counted.
    for (const auto &r : quiet.records())
        if (r.Request.Question != DialogQuestion::SaveFile) {
            ++saveReports;
            // The heading is accepted as title or as instruction, so the check does not depend on
            // which of the two carries it.
            EXPECT_TRUE(r.Request.Title == QStringLiteral("Save Text") || r.Request.Instruction == QStringLiteral("Save Text"));
            EXPECT_TRUE(dialogText(r.Request).contains(QStringLiteral("Cannot save ")));
        }
    EXPECT_EQ(saveReports, 1);
    quiet.clear();
}

TEST_F(ZoomWindow, TheViewerPicksFullValuesOfTheFocusedCell)
{
    // Long enough that a shortened cell text could not pass for the full value.
    const QString digits(2000, u'F');
    const QString binary = fixtures::lengthPrefixed(0x0002, digits);
    // Id, name, picture: row 1/2 a modified pair, row 3 short of values.
    const fixtures::TableFiles files({0, 3, 4, 0}, [&](std::size_t i, int status) {
        // Row 3 ends after its id, leaving name and picture without values; the last check of this
        // test needs that.
        if (i == 3)
            return QStringLiteral("3\u00FE");
        // The changed names carry a trailing U+00FD, which the expectations below do not contain:
        // it must be gone once the row is read.
        const QString name = status == 4 ? QStringLiteral("Bea\u00FD") : status == 3 ? QStringLiteral("Ada\u00FD")
                                                                                     : QStringLiteral("Cy");
        // A status-4 row takes the id of the row before it, so rows 1 and 2 both have id 1 and
        // form a pair.
        return QStringLiteral("%1\u0001%2\u0001").arg(status == 4 ? i - 1 : i).arg(name) + binary + u'\u00FE';
    });
    TfDataCmp viewer;
    viewer.setFile(files.name, {true, true, true, true}, {{"Id", "Id"}, {"Name", "Name"}, {"Pic", "Pic"}});
    viewer.DisplayDataPage(0);
    // Standard view: the B version's name under the A version, binary whole.
    auto z = viewer.ZoomValuesAt(2, 4);
    // Row 2 is the B version with status 4, so Ada has to come from row 1 above it. Column 4 is
    // Name, after three fixed columns and Id.
    ASSERT_TRUE(z);
    EXPECT_EQ(z->Source, QStringLiteral("Ada"));
    EXPECT_EQ(z->Target, QStringLiteral("Bea"));
    z = viewer.ZoomValuesAt(0, 5);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->Source, QStringLiteral("0x") + digits);
    EXPECT_FALSE(viewer.ZoomValuesAt(0, 2));
    // Side by side, the twin of the name: the same pair.
    viewer.ChangeView();
    // The page is displayed again after the view changes, before any cell is asked for. The pair
    // now takes one grid row, so the short row moves from 3 to 2.
    viewer.DisplayDataPage(0);
    z = viewer.ZoomValuesAt(1, 4);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->Source, QStringLiteral("Ada"));
    EXPECT_EQ(z->Target, QStringLiteral("Bea"));
    // A row short of values: said once, the values empty.
    QuietPresenter &quiet = DialogService::instance().quiet();
    quiet.clear();
    // Column 5 is the picture side by side too: two fixed columns, Id, and Name twice come before
    // it. The row's status 0 reads the value once for both sides, so one report is due.
    z = viewer.ZoomValuesAt(2, 5);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->Source, QString());
    int said = 0;
    // Counts only the message with this wording, so other records made by the error handling do
    // not disturb the count.
    for (const auto &r : quiet.records())
        said += dialogText(r.Request).contains(QStringLiteral("There is a problem reading the data to display in Zoom mode"));
    EXPECT_EQ(said, 1);
    quiet.clear();
}

} // namespace
} // namespace tamzo::dataresults
