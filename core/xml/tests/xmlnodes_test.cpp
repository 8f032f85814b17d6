// The node helpers: element search order, text and value conventions.

#include "xml/xmlnodes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

using namespace tamzo::xml;

namespace {

// Nodes are only handles into their document, so it is returned whole and each caller keeps it in
// a local while it uses nodes.
pugi::xml_document parse(const char *text)
{
    pugi::xml_document doc;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(doc.load_string(text));
    return doc;
}

// Every element carries an "id" attribute so that the tests can tell which
// of several equally named elements a search found.
QString idOf(pugi::xml_node node) { return node ? QString::fromUtf8(node.attribute("id").value()) : QStringLiteral("<none>"); }

// The first Direction is three levels below Structure, the second directly below Data, so the id
// found shows whether a search went deep before moving on to the next section.
const char *kSections = R"(<?xml version="1.0"?>
<Project id="root">
  <Structure id="s">
    <Objects id="objs"><Object id="o1"><Direction id="deep">1</Direction></Object></Objects>
  </Structure>
  <Data id="d"><Direction id="data">2</Direction></Data>
  <x:SOUND id="ns" xmlns:x="urn:x">beep.wav</x:SOUND>
</Project>)";

} // namespace

TEST(XmlNodes, SearchesPreOrderWithoutRegardToCase)
{
    const pugi::xml_document doc = parse(kSections);
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node structure = GetNode(root, QStringLiteral("structure"));
    const pugi::xml_node data = GetNode(root, QStringLiteral("DATA"));

    struct Case
    {
        pugi::xml_node base;
        const char *name;
        const char *expected;
    };
    const Case cases[] = {
        // A section's own element is not there, so the search runs on to
        // the first element of that name further down.
        {structure, "direction", "deep"},
        {data, "Direction", "data"},
        // From the document: depth first, the first Direction is the deep one.
        {doc, "DIRECTION", "deep"},
        // GetNode excludes the base itself.
        {root, "project", "<none>"},
        {doc, "project", "root"},
        // A namespace prefix is not part of the name compared.
        {doc, "sound", "ns"},
        {doc, "missing", "<none>"},
        {pugi::xml_node(), "project", "<none>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idOf(GetNode(c.base, QString::fromUtf8(c.name))), QString::fromUtf8(c.expected)) << c.name;

    // GetChildNode starts at the base itself and continues with its siblings.
    EXPECT_EQ(idOf(GetChildNode(structure, QStringLiteral("structure"))), QStringLiteral("s"));
    // The walk covers Structure and its subtree, then moves on to the next sibling, Data.
    EXPECT_EQ(idOf(GetChildNode(structure, QStringLiteral("data"))), QStringLiteral("d"));
    // Objects lies under Structure, which precedes Data; the walk does not go back to earlier
    // siblings.
    EXPECT_FALSE(GetChildNode(data, QStringLiteral("objects")));

    EXPECT_TRUE(hasName(structure, QStringLiteral("STRUCTURE")));
    EXPECT_TRUE(hasName(GetNode(doc, QStringLiteral("sound")), QStringLiteral("Sound")));
    // A matching beginning is not enough: after "struct" the candidate still has "ure" left over.
    EXPECT_FALSE(hasName(structure, QStringLiteral("struct")));
    // The first child of SOUND is its text node, whose name is empty and would equal the empty
    // name asked for, so the result rests on hasName testing for an element first.
    EXPECT_FALSE(hasName(GetNode(doc, QStringLiteral("sound")).first_child(), QString()));
}

// XML attribute names are case-sensitive, so an element may carry both id and ID, while the
// helpers see two attributes of one name.
TEST(XmlNodes, AttributeSearches)
{
    const pugi::xml_document doc = parse(R"(<P>
        <CFGRANDOMFILE id="a" ID="7">x</CFGRANDOMFILE>
        <CfgRandomFile id="b" Dir="/tmp" ID="3">y</CfgRandomFile>
    </P>)");
    // The first element has the right name but the values a and 7, so the search goes on to the
    // second, which matches through its ID.
    EXPECT_EQ(idOf(GetNodeAttr(doc, QStringLiteral("cfgrandomfile"), QStringLiteral("3"))), QStringLiteral("b"));
    EXPECT_EQ(idOf(GetNodeAttr(doc, QStringLiteral("cfgrandomfile"), QStringLiteral("A"))), QStringLiteral("a"));
    EXPECT_FALSE(GetNodeAttr(doc, QStringLiteral("cfgrandomfile"), QStringLiteral("9")));
    // Attribute names compare without regard to case; the first that matches wins.
    EXPECT_EQ(GetNodeAttrText(doc, QStringLiteral("cfgrandomfile"), QStringLiteral("Id")), QStringLiteral("a"));
    // Only the first element of the name is looked at. It has no Dir, and the one of the second
    // element is not fetched in its place.
    EXPECT_EQ(GetNodeAttrText(doc, QStringLiteral("cfgrandomfile"), QStringLiteral("dir")), QString());
    EXPECT_EQ(GetNodeAttrText(pugi::xml_node(), QStringLiteral("cfgrandomfile"), QStringLiteral("id")), QString());
}

TEST(XmlNodes, TextAndValueConventions)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r>"
                                "<multi>one\r\ntwo\nthree\rfour</multi>"
                                "<cdata><![CDATA[hidden]]></cdata>"
                                "<mixed>a<b/>c</mixed>"
                                "<empty/>"
                                "<i1> 42 </i1><i2>-7</i2><i3>4x</i3><i4>99999999999</i4>"
                                "<b1>TRUE</b1><b2>False</b2><b3>0</b3><b4>-1</b4><b5>2.5</b5><b6>yes</b6>"
                                "</r>"));
    const pugi::xml_node r = doc.document_element();

    // Line ends come back as CR LF; FindNodeText strips them into one line.
    // (The parser has already turned the CR LF and the lone CR into LF.)
    EXPECT_EQ(FindNodeTextNoStrip(r, QStringLiteral("multi")), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
    // Nothing replaces a removed line end, so the words run together.
    EXPECT_EQ(FindNodeText(r, QStringLiteral("MULTI")), QStringLiteral("onetwothreefour"));
    EXPECT_EQ(FindNodeUpperText(r, QStringLiteral("multi")), QStringLiteral("ONETWOTHREEFOUR"));
    // Only an element with a single text child is a text element.
    EXPECT_EQ(FindNodeText(r, QStringLiteral("cdata")), QString());
    EXPECT_EQ(FindNodeText(r, QStringLiteral("mixed")), QString());
    EXPECT_EQ(FindNodeText(r, QStringLiteral("empty")), QString());

    struct IntCase
    {
        const char *name;
        int expected;
    };
    // i1 is trimmed before it is read, i3 fails as a whole instead of yielding 4, and i4 exceeds
    // the 32-bit maximum of 2147483647.
    for (const IntCase &c : {IntCase{"i1", 42}, IntCase{"i2", -7}, IntCase{"i3", 5}, IntCase{"i4", 5},
                             IntCase{"empty", 5}, IntCase{"nothing", 5}})
        EXPECT_EQ(FindNodeInt(r, QString::fromUtf8(c.name), 5), c.expected) << c.name;

    struct BoolCase
    {
        const char *name;
        bool defaultValue;
        bool expected;
    };
    // For b1 to b5 the default is the opposite of the expected result, so a wrong fallback would
    // show. b6 holds an unreadable word and is asked with both defaults to show that either one is
    // passed through.
    for (const BoolCase &c : {BoolCase{"b1", false, true}, BoolCase{"b2", true, false}, BoolCase{"b3", true, false},
                              BoolCase{"b4", false, true}, BoolCase{"b5", false, true}, BoolCase{"b6", true, true},
                              BoolCase{"b6", false, false}, BoolCase{"empty", true, true},
                              BoolCase{"nothing", false, false}})
        EXPECT_EQ(FindNodeBool(r, QString::fromUtf8(c.name), c.defaultValue), c.expected) << c.name;

    // Starts as true so that the check proves parseBool cleared it for the empty text.
    bool ok = true;
    parseBool(QString(), ok);
    EXPECT_FALSE(ok);
}

// A round trip through a real file, written from one document and read into another, so that no
// value can come from the tree that was built.
TEST(XmlNodes, WrittenValuesReadBackThroughAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("values.xml"));

    pugi::xml_document out;
    pugi::xml_node root = appendElement(out, QStringLiteral("Options"));
    // The leading blank, the markup characters and the final line end must all survive escaping,
    // parsing and the line-end conversion in elementText.
    appendTextElement(root, QStringLiteral("Header"), QStringLiteral(" line 1\r\n<line 2> & \"three\"\r\n"));
    appendTextElement(root, QStringLiteral("Nothing"), QString());
    appendIntElement(root, QStringLiteral("Timeout"), -600);
    appendBoolElement(root, QStringLiteral("Flag"), true);
    appendBoolElement(root, QStringLiteral("Other"), false);
    appendTextElement(root, QStringLiteral("Unicode"), QStringLiteral("Ünïcødé ✓"));
    ASSERT_TRUE(saveFile(out, file));

    pugi::xml_document in;
    QString error;
    ASSERT_TRUE(loadFile(in, file, &error)) << error.toStdString();
    EXPECT_EQ(FindNodeTextNoStrip(in, QStringLiteral("header")), QStringLiteral(" line 1\r\n<line 2> & \"three\"\r\n"));
    EXPECT_EQ(FindNodeText(in, QStringLiteral("nothing")), QString());
    // The default differs from the value written, here and in the two Boolean reads below, so a
    // missing element would fail the test.
    EXPECT_EQ(FindNodeInt(in, QStringLiteral("timeout"), 0), -600);
    EXPECT_TRUE(FindNodeBool(in, QStringLiteral("flag"), false));
    EXPECT_FALSE(FindNodeBool(in, QStringLiteral("other"), true));
    EXPECT_EQ(FindNodeText(in, QStringLiteral("unicode")), QStringLiteral("Ünïcødé ✓"));
    // Bypasses the helpers to check the stored word itself, since FindNodeBool would also accept 1
    // or TRUE. The child lookup of pugixml is case-sensitive, so the spelling of the element name
    // is checked too.
    EXPECT_EQ(QString::fromUtf8(in.document_element().child("Flag").child_value()), QStringLiteral("true"));
}

TEST(XmlNodes, LoadFailuresAreReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<userlist><useritem></userlist>");
    // Closing flushes the buffered bytes; loadFile opens the path anew and must find them there.
    f.close();

    pugi::xml_document doc;
    QString error;
    EXPECT_FALSE(loadFile(doc, broken, &error));
    // This wording comes from the parse branch of loadFile, so the file was opened and read.
    EXPECT_TRUE(error.contains(QStringLiteral("not well-formed"))) << error.toStdString();
    // The parser has already built nodes when it meets the wrong end tag; loadFile has to drop
    // them.
    EXPECT_FALSE(doc.document_element());

    // Otherwise the message of the first failure would satisfy the last check.
    error.clear();
    EXPECT_FALSE(loadFile(doc, dir.filePath(QStringLiteral("missing.xml")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// ---- Hostile input ------------------------------------------------------------------------

namespace {

// `depth` nested elements named `wrapper` around `inner`, followed (inside
// `root`) by `after`.
QByteArray nested(const char *root, const char *wrapper, int depth, const QByteArray &inner, const QByteArray &after)
{
    QByteArray text = QByteArray("<") + root + ">";
    const QByteArray open = QByteArray("<") + wrapper + ">", close = QByteArray("</") + wrapper + ">";
    text.reserve(text.size() + depth * (open.size() + close.size()) + inner.size() + after.size() + 16);
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    // All wrappers are closed before the text in after is added, which makes that text a sibling
    // of the outermost wrapper.
    for (int i = 0; i < depth; ++i)
        text += close;
    return text + after + "</" + root + ">";
}

// Spread over a stack of 524,288 bytes this leaves about 17 bytes per level, less than a recursive
// call would need.
constexpr int kDeep = 30000;

// Runs `work` on a thread with a 512 KiB stack: a reader that recursed once
// per level would run out of it well before the depth used here.
void onSmallStack(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    // The stack size counts only if it is set before the thread starts.
    thread->setStackSize(512 * 1024);
    thread->start();
    // Blocking here lets the work capture the caller's locals by reference, and lets the thread
    // object be destroyed on return: a QThread must not be deleted while it runs.
    thread->wait();
}

} // namespace

TEST(XmlNodes, DeepNestingIsWalkedWithoutRecursion)
{
    // A users.xml-shaped file and a project-shaped one, each with its items
    // buried 30,000 levels down and more after the deep branch: every
    // search walks all the way down and climbs all the way back.
    const QByteArray users =
        nested("userlist", "group", kDeep,
               "<useritem id=\"deep\"><username>dbo</username><default>true</default></useritem>"
               "<UserItem id=\"next\"><username>sales</username></UserItem>",
               "<useritem id=\"after\"><username>hr</username></useritem>");
    const QByteArray project = nested("Project", "Options", kDeep, "<CFGRANDOMFILE id=\"cfg\" ID=\"2\">x</CFGRANDOMFILE>",
                                      "<Structure id=\"s\"><Execute>true</Execute></Structure>");

    struct Case
    {
        const char *name;
        const QByteArray *xml;
        // Takes the document as a parameter because each case parses its own inside the thread.
        std::function<pugi::xml_node(const pugi::xml_document &)> search;
        const char *expected;
    };
    const Case cases[] = {
        {"first item below the deep branch", &users,
         [](const pugi::xml_document &d) { return GetNode(d, QStringLiteral("useritem")); }, "deep"},
        {"element after the deep branch", &project,
         [](const pugi::xml_document &d) { return GetNode(d.document_element(), QStringLiteral("structure")); }, "s"},
        {"missing element: the whole tree walked", &users,
         [](const pugi::xml_document &d) { return GetNode(d, QStringLiteral("missing")); }, "<none>"},
        {"attribute search below the deep branch", &project,
         [](const pugi::xml_document &d) { return GetNodeAttr(d, QStringLiteral("cfgrandomfile"), QStringLiteral("2")); },
         "cfg"},
        {"attribute search with no match", &project,
         [](const pugi::xml_document &d) { return GetNodeAttr(d, QStringLiteral("cfgrandomfile"), QStringLiteral("3")); },
         "<none>"},
        {"siblings walk from a deep item", &users,
         [](const pugi::xml_document &d) {
             // The base is tested before its siblings, so the item found first is returned again
             // and not the one after it.
             return GetChildNode(GetNode(d, QStringLiteral("useritem")), QStringLiteral("USERITEM"));
         },
         "deep"},
        {"a sibling walk ends at its own level", &users,
         [](const pugi::xml_document &d) {
             // Starts at the item "next", tries it and its username, then climbs to the innermost
             // group, the parent of the start, and ends. Every group is an ancestor of the start,
             // and ancestors are not tested.
             return GetChildNode(GetNode(d, QStringLiteral("useritem")).next_sibling(), QStringLiteral("group"));
         },
         "<none>"},
    };
    onSmallStack([&] {
        for (const Case &c : cases) {
            // Local to the thread's work, so parsing and freeing the deep tree also happen on the
            // small stack.
            pugi::xml_document doc;
            // A failed ASSERT leaves only the lambda: the remaining cases are skipped and the
            // thread still ends normally.
            ASSERT_TRUE(doc.load_buffer(c.xml->constData(), size_t(c.xml->size()))) << c.name;
            EXPECT_EQ(idOf(c.search(doc)), QString::fromUtf8(c.expected)) << c.name;
        }

        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(users.constData(), size_t(users.size())));
        EXPECT_EQ(FindNodeText(doc, QStringLiteral("username")), QStringLiteral("dbo"));
        EXPECT_TRUE(FindNodeBool(doc, QStringLiteral("default"), false));
        EXPECT_EQ(GetNodeAttrText(doc, QStringLiteral("useritem"), QStringLiteral("ID")), QStringLiteral("deep"));
    });
}

// A file cut off at any point must give a failure, a message and an empty document, not a partial
// list of users.
TEST(XmlNodes, TruncatedFilesAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The text is 838 bytes long, so the cuts run from 0, an empty file with no root element, to
    // 837, where only the closing bracket of the last end tag is missing.
    const QByteArray whole = nested("userlist", "group", 50, "<useritem><username>dbo</username></useritem>",
                                    "<!-- end --><x a=\"1\"/>");
    // Cut at every length except the whole: none is well-formed.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        const QString file = dir.filePath(QStringLiteral("users%1.xml").arg(cut));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(cut));
        f.close();
        pugi::xml_document doc;
        QString error;
        EXPECT_FALSE(loadFile(doc, file, &error)) << cut;
        EXPECT_FALSE(error.isEmpty()) << cut;
        // In the longer cuts the useritem is complete before the text breaks off, so this holds
        // only because loadFile resets the document after a parse error.
        EXPECT_FALSE(GetNode(doc, QStringLiteral("useritem"))) << cut;
    }
}
