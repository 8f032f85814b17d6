// The project list document and the recent snapshot files.

#include "projectlistfile.h"

#include "testsupport/recordingevents.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;
using tamzo::testing::RecordingEvents;

namespace {

// A file that can't be opened reads as empty bytes, so the result alone can't tell a missing file
// from an empty one. The comparisons below expect non-empty content, so a missing file still fails
// them.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes without the Text flag, so line ends and byte order marks reach the disk exactly as given.
// A failed ASSERT leaves only this helper; the calling test is marked failed but runs on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// GoogleTest builds a new fixture for each test, so no test sees another's files or recorded
// events.
class ListFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash is needed because file names are appended to the folder directly.
        folder = dir.path() + QLatin1Char('/');
    }
    // An existing file in the folder.
    QString file(const QString &name)
    {
        writeAll(folder + name, "x");
        return folder + name;
    }

    QTemporaryDir dir;
    QString folder;
    com::ComPtr<RecordingEvents> events = RecordingEvents::create();
};

TEST_F(ListFileTest, UnreadableListIsMovedAsideBeforeAnySave)
{
    const QByteArray broken = "<Projectlist><Projects><Project>";
    writeAll(folder + ProjectListName, broken);
    // Takes the first choice of name, so the broken list has to go to ".unreadable.2" and the
    // older copy must survive.
    writeAll(folder + ProjectListName + QStringLiteral(".unreadable"), "older");
    pugi::xml_document doc;
    // The result holds the path the broken file was moved to; it is empty when nothing had to be
    // moved.
    const auto aside = LoadProjectListDocument(doc, folder, events->asEvents());
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, folder + ProjectListName + QStringLiteral(".unreadable.2"));
    EXPECT_EQ(readAll(*aside), broken);
    EXPECT_EQ(readAll(folder + ProjectListName + QStringLiteral(".unreadable")), QByteArray("older"));
    const QStringList texts = events->callTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("ErrorDetails(The Project List File Cannot Be Loaded##")));
    EXPECT_TRUE(texts[0].contains(*aside));
    // The list is new and empty; saving it leaves the old file alone.
    EXPECT_TRUE(doc.document_element().child("Projects"));
    EXPECT_TRUE(ProjectListEntries(doc).empty());
    ASSERT_TRUE(SaveProjectListDocument(doc, folder, events->asEvents()));
    EXPECT_EQ(readAll(*aside), broken);
}

TEST_F(ListFileTest, EntriesStopAtTheFirstOtherElement)
{
    // Note is skipped because no project has been found yet. PROJECT counts despite its case.
    // Other then ends the run, so C is never reached and two entries remain.
    writeAll(folder + ProjectListName,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Projectlist><Projects>\n"
             "  <Note/>\n  <Project><Projectname>A</Projectname></Project>\n"
             "  <PROJECT><Projectname>B</Projectname></PROJECT>\n"
             "  <Other/>\n  <Project><Projectname>C</Projectname></Project>\n"
             "</Projects></Projectlist>\n");
    pugi::xml_document doc;
    EXPECT_FALSE(LoadProjectListDocument(doc, folder, events->asEvents()));
    const auto entries = ProjectListEntries(doc);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[1].child_value("Projectname"), "B");
    EXPECT_TRUE(events->callTexts().isEmpty());
}

TEST_F(ListFileTest, MissingOrEmptyListGivesANewOne)
{
    pugi::xml_document doc;
    EXPECT_FALSE(LoadProjectListDocument(doc, folder, events->asEvents()));
    EXPECT_TRUE(doc.document_element().child("Projects"));
    ASSERT_TRUE(SaveProjectListDocument(doc, folder, events->asEvents()));
    EXPECT_TRUE(readAll(folder + ProjectListName).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The target folder doesn't exist, so the save fails and reports it. The count of one also
    // shows that the missing list and the first save reported nothing.
    EXPECT_FALSE(SaveProjectListDocument(doc, folder + QStringLiteral("gone/"), events->asEvents()));
    ASSERT_EQ(events->callTexts().size(), 1);
    EXPECT_TRUE(events->callTexts()[0].contains(QStringLiteral("Cannot Save Project List##The directory ")));
}

TEST_F(ListFileTest, RecentFiles)
{
    // The files must really exist, since entries without a file are dropped from the list.
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << file(QStringLiteral("s%1.snp").arg(i));
    struct Case
    {
        const char *what;
        QStringList before;
        QString add;
        QStringList after;
    };
    const QStringList eight = nine.mid(0, 8);
    // The list holds at most eight: adding s9 to s1..s8 gives s9, s1..s7. An empty "after" marks
    // the case whose expected order is worked out in the loop.
    const Case cases[] = {
        {"new to the top", {nine[0]}, nine[1], {nine[1], nine[0]}},
        {"ninth drops the oldest", eight, nine[8], QStringList{nine[8]} + eight.mid(0, 7)},
        {"listed moves up, other case", eight, nine[5].toUpper(), {}},
        {"missing entries go", {folder + QStringLiteral("gone.snp"), nine[0]}, nine[2], {nine[2], nine[0]}},
    };
    for (const Case &c : cases) {
        TRecentFiles r;
        QString text = c.before.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        writeAll(folder + RecentFilesName, text.toUtf8());
        // Read comes before Add: Add gets no folder, yet the file in this folder is expected to
        // change.
        ASSERT_TRUE(r.Read(folder, events->asEvents()));
        r.Add(c.add);
        QStringList expected = c.after;
        if (expected.isEmpty()) {
            // The case-insensitive match moves the listed line itself.
            expected = eight;
            // Index 5 is s6, so the order becomes s6, s1..s5, s7, s8, with s6 in its listed
            // spelling and not the upper-case one passed to Add.
            expected.move(5, 0);
        }
        EXPECT_EQ(r.Files(), expected) << c.what;
        EXPECT_EQ(QString::fromUtf8(readAll(folder + RecentFilesName)),
                  expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            << c.what;
    }
}

TEST_F(ListFileTest, RecentFilesDropBlankAndMissingLinesOnRead)
{
    const QString a = file(QStringLiteral("a.snp"));
    writeAll(folder + RecentFilesName, (QStringLiteral("\r\n") + a + QStringLiteral("\r\n/nowhere/x.snp\r\n")).toUtf8());
    TRecentFiles r;
    ASSERT_TRUE(r.Read(folder, events->asEvents()));
    EXPECT_EQ(r.Files(), QStringList{a});
    // No Add was called, so Read itself must have written the cleaned list back.
    EXPECT_EQ(readAll(folder + RecentFilesName), (a + QStringLiteral("\r\n")).toUtf8());
}

TEST_F(ListFileTest, RecentFilesKeepTheirByteOrderMark)
{
    const QString a = file(QStringLiteral("ä.snp"));
    const QString b = file(QStringLiteral("b.snp"));
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    writeAll(folder + RecentFilesName, utf16(a + QStringLiteral("\r\n")));
    TRecentFiles r;
    ASSERT_TRUE(r.Read(folder, events->asEvents()));
    EXPECT_EQ(r.Files(), QStringList{a});
    r.Add(b);
    // An encoder writes the mark only at the start of its stream. The first one has already done
    // so, hence a second for the expected bytes.
    QStringEncoder again(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    EXPECT_EQ(readAll(folder + RecentFilesName), QByteArray(again(b + QStringLiteral("\r\n") + a + QStringLiteral("\r\n"))));

    // A new list is UTF-8 without a mark.
    QFile::remove(folder + RecentFilesName);
    // A new object, so the UTF-16 choice of the earlier one can't carry over.
    TRecentFiles fresh;
    ASSERT_TRUE(fresh.Read(folder, events->asEvents()));
    fresh.Add(a);
    EXPECT_EQ(readAll(folder + RecentFilesName), (a + QStringLiteral("\r\n")).toUtf8());
}

} // namespace
