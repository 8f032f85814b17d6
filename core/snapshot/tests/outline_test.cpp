/*
 * Tests of the outline scan and of reading a file in pieces. The first test scans each sample text
 * in one stretch, writes the resulting outline as a string, then scans the text again in growing
 * numbers of stretches and expects the same verdict and, for accepted texts, the same string.
 * Fixed expectations on a few samples follow, since agreement alone would not show that the single
 * scan is right. The second test compares a temporary file's bytes with what the piecewise reader
 * returns.
 */
#include "outline.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <unistd.h>

using namespace tamzo::snapshot;

namespace {

const NameSet &wanted()
{
    // The order matters: the test passes positions as numbers, so first(1) is Tables, first(2)
    // Views and first(4) Columns. The set keeps only the pointers, which string literals satisfy.
    static const NameSet names({"Server", "Tables", "Views", "Table", "Columns"});
    return names;
}
const NameSet &items()
{
    // Positions again: 0 is Table, 1 View, 2 Property. Table is also in the other set, and the
    // scan matches each set separately.
    static const NameSet names({"Table", "View", "Property"});
    return names;
}

// Everything an outline answers, as one text.
std::string describe(const Outline &outline, const char *text)
{
    std::string out;
    const auto &elements = outline.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Outline::Element &e = elements[i];
        // The name is written with its offset in the text, so a result pointing at an equal name
        // elsewhere would differ.
        out += std::to_string(i) + ": " + std::string(e.name, e.nameLength) + " at " + std::to_string(e.name - text) +
               " depth " + std::to_string(e.depth) + (e.hasChildNodes ? " full" : " empty") + " [" +
               std::to_string(e.begin) + ", " + std::to_string(e.end) + ") parent " + std::to_string(e.parent) +
               " next " + std::to_string(e.nextSibling) + "\n";
        // Only level-2 elements have a row of item names.
        if (e.depth == 2)
            for (std::size_t n = 0; n < items().size(); ++n)
                out += "  within " + std::string(items().name(n)) + " " +
                       std::to_string(outline.firstWithin(int(i), n)) +
                       (outline.deepElsewhere(int(i), n) ? " deep elsewhere" : "") + "\n";
    }
    for (std::size_t w = 0; w < wanted().size(); ++w)
        out += "first " + std::string(wanted().name(w)) + " " + std::to_string(outline.first(w)) + "\n";
    return out;
}

// A text read in any number of stretches gives the outline (or the
// refusal) of one read from end to end, wherever the cuts fall: inside
// an item, between the levels, in the header, just before the end.
TEST(OutlineTest, StretchesReadAsOneRead)
{
    // Offsets count from the byte order mark: 3 bytes, a declaration of 38 and a line break put
    // the root at 42.
    QByteArray many = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Data><Server>S</Server><Tables>";
    for (int i = 0; i < 12; ++i)
        many += "<Table><ID>" + QByteArray::number(i) + "</ID><Columns><Column><Name>c</Name></Column><Table/></Columns>"
                "<Properties><Property>p</Property></Properties></Table><Other/>";
    many += "</Tables><Views><View/><view><Property/></view></Views></Data>\n";
    // In the fourth text, Table first occurs at level 6, so its first() is Deep although a level-3
    // Table follows.
    const QByteArray texts[] = {
        many,
        "<Data/>",
        "  <Data><Tables><x:Table><Server>deep</Server></x:Table></Tables><Views/></Data>  ",
        "<Data><A><B><C><D><Table/></D></C></B></A><Tables><Table></Table></Tables></Data>",
        "<Data><Tables><Table><Columns><Columns><View/></Columns></Columns></Table></Tables></Data>",
        // Refused.
        "<Data><Tables><Table></Tables></Table></Data>",
        "<Data><Tables></Tables></Data></Data>",
        "<Data><Tables><Table></Table></Tables>",
        "<Data></Data><Data></Data>",
        "<Data></Data>text",
        "text<Data></Data>",
        "<Data><Tables><Table a=\"1\"></Table></Tables></Data>",
        "<Data><Tables><!-- <Table> --></Tables></Data>",
        "<Data><Tables><Table></Tabl></Tables></Data>",
        "<Data><Tables><Table></Table ></Tables></Data>",
        "<Data><Tables><Table></Table></Tables></Dat",
        "</Data><Data></Data>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Data/>",
        "",
    };
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        Outline whole;
        const bool read = whole.scan(text.constData(), std::size_t(text.size()), wanted(), items());
        const std::string expected = describe(whole, text.constData());
        // Cuts are made only at a "<", so the upper bound asks for more stretches than there are
        // tags, up to 64. The empty text gives a bound of 1 and skips this loop.
        for (std::size_t stretches = 2; stretches <= std::min<std::size_t>(64, std::size_t(text.count('<')) + 1); ++stretches) {
            SCOPED_TRACE(stretches);
            Outline parts;
            ASSERT_EQ(parts.scan(text.constData(), std::size_t(text.size()), wanted(), items(), stretches), read);
            // A refused scan may have joined some stretches before it stopped, so its contents
            // depend on the cuts and are not compared.
            if (read) {
                EXPECT_EQ(describe(parts, text.constData()), expected);
            }
        }
    }
    // What one read gives for a few of them.
    Outline outline;
    ASSERT_TRUE(outline.scan(many.constData(), std::size_t(many.size()), wanted(), items(), 5));
    // This reference points into the outline's own vector, which the next scan clears.
    const Outline::Element &tables = outline.element(outline.first(1));
    EXPECT_EQ(std::string(tables.name, tables.nameLength), "Tables");
    EXPECT_EQ(outline.first(4), Outline::Deep) << "Columns lie below the items";
    EXPECT_FALSE(outline.deepElsewhere(outline.first(1), 0)) << "a Table inside a table";
    EXPECT_TRUE(outline.deepElsewhere(outline.first(1), 2)) << "a Property inside a table";
    // The Property sits at level 4 under "view", which matches View regardless of case and so is
    // an item of another name.
    EXPECT_TRUE(outline.deepElsewhere(outline.first(2), 2)) << "a Property inside a view";
    // The final line break lies outside the root, hence one less than the size.
    EXPECT_EQ(outline.elements().front().end, std::size_t(many.size()) - 1);
    for (const char *refused : {"<Data><Tables><Table></Tables></Table></Data>", "<Data></Data>text", ""})
        EXPECT_FALSE(outline.scan(refused, std::strlen(refused), wanted(), items(), 3)) << refused;
    // The length is given because the text would otherwise end at the null, after 14 bytes.
    const QByteArray withNull("<Data><Tables>\0</Tables></Data>", 31);
    EXPECT_FALSE(outline.scan(withNull.constData(), std::size_t(withNull.size()), wanted(), items(), 2));
}

// A file is read whole in any number of pieces; a shorter one is not.
TEST(OutlineTest, ReadsAFileInPieces)
{
    char name[] = "/tmp/tamzo_outline_XXXXXX";
    const int descriptor = mkstemp(name);
    ASSERT_GE(descriptor, 0);
    // The open descriptor keeps the file usable, and no name is left behind if an assertion ends
    // the test early.
    unlink(name);
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i) + ",";
    // The position is now at the end, which does not matter because readFile passes explicit
    // offsets.
    ASSERT_EQ(write(descriptor, text.data(), text.size()), ssize_t(text.size()));
    // The text has 23890 bytes. Three pieces get 7963 each, and the last also takes the one left
    // over.
    for (const std::size_t parts : std::initializer_list<std::size_t>{1, 3, 8, 64}) {
        std::string read(text.size(), '\0');
        EXPECT_TRUE(readFile(descriptor, read.data(), read.size(), parts)) << parts;
        EXPECT_EQ(read, text) << parts;
        std::string longer(text.size() + 10, '\0');
        // The last piece meets the end of the file 10 bytes early, leaves its flag unset and so
        // fails the whole read.
        EXPECT_FALSE(readFile(descriptor, longer.data(), longer.size(), parts)) << parts;
    }
    close(descriptor);
}

} // namespace
