// The schema selection list file ("users.xml") and the object filters that
// load it.

#include "optionsfixture.h"
#include "xmlschemalist.h"

#include "xml/xmlnodes.h"

#include <QFile>

using namespace tamzo;
using namespace tamzo::options::testing;
using tamzo::EventsMember;

namespace {

// Each test gets a fresh home folder and events log from the base fixture, so files written here
// and reports recorded here do not reach another test.
class SchemaListTest : public OptionsFixture
{
protected:
    // Opening with WriteOnly alone truncates, so writing the same name again replaces the earlier
    // content. The file object closes on return, which flushes the bytes before a reader opens the
    // path.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // The error reports: "message|code".
    QStringList reports()
    {
        // The recorded arguments are joined in call order, so a report with the code -15 ends in
        // "|-15".
        QStringList texts;
        for (const auto &call : events().callsOf(EventsMember::ErrorDetails))
            texts.append(call.args.join(QLatin1Char('|')));
        return texts;
    }
};

TEST_F(SchemaListTest, ReadsTheItemsOfTheFile)
{
    const QString notFound = QStringLiteral(
        "Error with users.xml##The userlist node was not found in the users.xml file located in the installation "
        "directory.|-15");
    // The answer and the existence of a list are expected separately, because a file without items
    // answers true and still builds no list.
    struct Case
    {
        const char *name;
        QByteArray content;
        bool result;
        bool listBuilt;
        Schemas schemas;
        QStringList reports;
    };
    // In the "deeper down" case the search enters the group first and finds a; b follows as its
    // sibling, while c sits beside the group and is not read. In the last case the missing name
    // gives "", "yes" does not read as a Boolean and falls back to 0, and 2 counts as true and
    // gives -1.
    const Case cases[] = {
        {"root in capitals",
         "<UserList><USERITEM><UserName>dbo</UserName><Default>TRUE</Default></USERITEM>"
         "<useritem><username>sales</username><default>false</default></useritem></UserList>",
         true, true, {{"dbo", -1}, {"sales", 0}}, {}},
        {"another root", "<users><useritem><username>dbo</username></useritem></users>", false, false, {},
         {notFound}},
        {"no items", "<?xml version=\"1.0\"?>\n<userlist>\n  <!-- none yet -->\n</userlist>\n", true, false, {}, {}},
        {"comments and other elements between items",
         "<userlist><useritem><username>a</username><default>1</default></useritem><!-- b is gone -->"
         "<other><username>x</username></other>\n<UserItem><username>c</username><default>-1</default></UserItem>"
         "</userlist>",
         true, true, {{"a", -1}, {"c", -1}}, {}},
        {"first item deeper down: only it and its siblings",
         "<userlist><group><useritem><username>a</username></useritem><useritem><username>b</username></useritem>"
         "</group><useritem><username>c</username></useritem></userlist>",
         true, true, {{"a", 0}, {"b", 0}}, {}},
        {"missing and unreadable values",
         "<userlist><useritem><default>1</default></useritem>"
         "<useritem><username>yes</username><default>yes</default></useritem>"
         "<useritem><username>two\nlines</username><default>2</default></useritem></userlist>",
         true, true, {{"", -1}, {"yes", 0}, {"twolines", -1}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture and outlives one pass, so it is emptied to keep the
        // reports of one case out of the next.
        events().clearLog();
        // A new reader for each case starts with a null list; a kept one could still hold the list
        // of the case before.
        options::TXMLSchemaList reader;
        EXPECT_EQ(reader.Load(writeFile(QStringLiteral("users.xml"), c.content), events().asEvents()), c.result);
        EXPECT_EQ(bool(reader.SchemaList()), c.listBuilt);
        EXPECT_EQ(schemasOf(reader.SchemaList().get()), c.schemas);
        EXPECT_EQ(reports(), c.reports);
    }
}

TEST_F(SchemaListTest, UnreadableFilesAreReported)
{
    // One file is malformed, with useritem never closed, and the other does not exist. Both must
    // end in the same kind of report.
    for (const QString &path : {writeFile(QStringLiteral("broken.xml"), "<userlist><useritem></userlist>"),
                                homePath() + QStringLiteral("/missing.xml")}) {
        SCOPED_TRACE(path.toStdString());
        events().clearLog();
        options::TXMLSchemaList reader;
        EXPECT_FALSE(reader.Load(path, events().asEvents()));
        const QStringList texts = reports();
        ASSERT_EQ(texts.size(), 1);
        // Only the prefix and the code are compared, since the text between them comes from the
        // loader and differs between the two failures.
        EXPECT_TRUE(texts.front().startsWith(QStringLiteral("Error in TXMLSchemaList.Load: "))) << texts.front().toStdString();
        EXPECT_TRUE(texts.front().endsWith(QStringLiteral("|0")));
    }
    // Without an events object nothing is shown and the answer is the same.
    options::TXMLSchemaList reader;
    EXPECT_FALSE(reader.Load(homePath() + QStringLiteral("/missing.xml"), nullptr));
}

// A file written with the node helpers loads into the options, the
// selections kept in the registry apply on top, and LoadDefaults loads the
// file again.
TEST_F(SchemaListTest, UsersFileRoundTripsThroughTheOptions)
{
    // The names carry a space, an apostrophe, an ampersand and quotes, so the comparison also
    // covers XML escaping on the way out and back.
    const Schemas written{{"dbo", -1}, {"Sales Team", 0}, {"O'Brien & \"Co\"", -1}};
    pugi::xml_document document;
    pugi::xml_node root = xml::appendElement(document, QStringLiteral("userlist"));
    for (const auto &[name, selected] : written) {
        pugi::xml_node item = xml::appendElement(root, QStringLiteral("useritem"));
        xml::appendTextElement(item, QStringLiteral("username"), name);
        xml::appendBoolElement(item, QStringLiteral("default"), selected != 0);
    }
    const QString usersFile = homePath() + QStringLiteral("/users.xml");
    ASSERT_TRUE(xml::saveFile(document, usersFile));

    {
        // SALES TEAM differs from the file's name in letter case and must still match it; guest is
        // not in the file and must be added. The key object is released at the end of this block,
        // before the options load.
        const auto reg = openKey(kOptionsKey + QStringLiteral("\\SchemaSelectionList"));
        reg->writeInteger(QStringLiteral("SALES TEAM"), 1);
        reg->writeInteger(QStringLiteral("guest"), 0);
    }
    const com::ComPtr<IOptions> options = newOptions();
    ASSERT_TRUE(options->LoadOptions(kOptionsKey, usersFile));
    // This pointer is kept through all the later loads, so the checks below hold only if the
    // filters refill this list object instead of replacing it.
    const auto list = options->ObjectFilters()->SchemaSelectionList();
    // Sales Team goes from 0 to -1 through the registry value 1, dbo keeps its flag from the file,
    // and guest comes last with 0.
    EXPECT_EQ(schemasOf(list.get()),
              (Schemas{{"dbo", -1}, {"Sales Team", -1}, {"O'Brien & \"Co\"", -1}, {"guest", 0}}));

    ASSERT_TRUE(options->LoadDefaults());
    EXPECT_EQ(schemasOf(list.get()), written);
    EXPECT_TRUE(reports().isEmpty());

    // A missing file is no error: the list stays, the file is forgotten.
    EXPECT_FALSE(options->ObjectFilters()->LoadSchemaSelectionList(homePath() + QStringLiteral("/gone.xml")));
    EXPECT_EQ(schemasOf(list.get()), written);
    // With the file forgotten there is nothing to load again, so the defaults are an empty list,
    // reached without a report.
    ASSERT_TRUE(options->LoadDefaults());
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(reports().isEmpty());

    // A malformed file is reported by the reader and leaves the list.
    ASSERT_TRUE(options->ObjectFilters()->LoadSchemaSelectionList(usersFile));
    EXPECT_FALSE(options->ObjectFilters()->LoadSchemaSelectionList(
        writeFile(QStringLiteral("bad.xml"), "<userlist><useritem>")));
    EXPECT_EQ(schemasOf(list.get()), written);
    // The log is not cleared anywhere in this test, so a count of one also shows that the steps
    // before the malformed file reported nothing.
    EXPECT_EQ(reports().size(), 1);
}

} // namespace
