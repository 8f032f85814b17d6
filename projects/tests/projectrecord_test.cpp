// Project records: the list entry written and read back, tolerant and
// strict reads, the compare type, copy names, untitled numbers and renames.

#include "listtexts.h"
#include "projectlistfile.h"
#include "projectrecord.h"

#include "options.h"
#include "shared/sharedserver.h"
#include "testsupport/optionsregistration.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamzo;
using namespace tamzo::projects;
using tamzo::testing::RecordingEvents;

namespace {

// Each test gets its own temporary folder, list document, record list and event log, so nothing
// carries over from one test to the next. Records made by make() share all four, which is how one
// record's name search or untitled number can depend on the others.
class ProjectRecordTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        tamzo::testing::registerOptionsClassesOnce();
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an
        // unusable folder.
        ASSERT_TRUE(dir.isValid());
        // The trailing slash is part of the value: tests append file names to it directly and
        // compare it with ProjectPath() as it stands.
        folder = dir.path() + QLatin1Char('/');
        NewProjectListDocument(doc);
    }

    // The caller owns the record, while list holds only a raw pointer to it. Keep the returned
    // pointer alive for as long as other records search the list.
    std::unique_ptr<TTamzoProject> make()
    {
        auto r = std::make_unique<TTamzoProject>(&doc, events->asEvents());
        r->ProjectList = &list;
        // Collects save errors as "title|message" instead of showing them. The lambda captures the
        // fixture, so a record must not outlive it.
        r->ShowSaveError = [this](const QString &t, const QString &m) { saveErrors << t + QLatin1Char('|') + m; };
        list.push_back(r.get());
        return r;
    }

    // A "Project" entry made of (element, text) pairs.
    pugi::xml_node entry(std::initializer_list<std::pair<const char *, const char *>> elements)
    {
        // The node goes into the fixture's own document and is only a handle, valid as long as doc
        // is. Elements appear in the order given and omitted ones are not created, so a test can
        // tell a missing element from an empty one.
        pugi::xml_node e = doc.document_element().child("Projects").append_child("Project");
        for (const auto &[name, text] : elements)
            e.append_child(name).text().set(text);
        return e;
    }

    tamzo::testing::ScopedRegistryFile registry; // the global options read by every new record
    QTemporaryDir dir;
    QString folder;
    pugi::xml_document doc;
    TProjectList list;
    com::ComPtr<RecordingEvents> events = RecordingEvents::create();
    QStringList saveErrors;
};

TEST_F(ProjectRecordTest, EntryRoundTripKeepsEveryElement)
{
    auto a = make();
    a->FillNew();
    a->ForceNameChange = true;
    a->SetProjectName(QStringLiteral("Sales <Q1>"));
    a->SetProjectPath(folder);
    a->SetProjectFileName(QStringLiteral("Sales <Q1>.stp"));
    a->Server1 = QStringLiteral("SRV1\\INST");
    a->Database1 = QStringLiteral("Sales");
    a->OffLine2 = true;
    // Database2 is left unset on purpose: for an offline side the snapshot path comes back as the
    // database text, which is checked after the reread.
    a->SnapShot2 = QStringLiteral("/snapshots/sales.snp");
    a->Server2 = QStringLiteral("SRV2");
    a->DataFirst = true;
    a->Disabled2 = false;
    a->LastCompared = QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9));
    // Set only to show that it gets lost: the raw bytes of the list file must not contain it, and
    // the record read back has an empty password.
    a->SetPassword1(QStringLiteral("secret"));
    ASSERT_EQ(a->SaveProject(), 0);
    ASSERT_TRUE(a->Node);

    // Element order of a new entry, and no password anywhere in the list.
    std::vector<QString> names;
    for (pugi::xml_node c : a->Node.children())
        names.push_back(QString::fromUtf8(c.name()));
    EXPECT_EQ(names, ProjectListElementNames());
    // Pins the number of elements, so adding one to the entry means changing this count as well.
    ASSERT_EQ(names.size(), 21u);
    ASSERT_TRUE(SaveProjectListDocument(doc, folder, events->asEvents()));
    QFile file(folder + ProjectListName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("secret"));

    // Read back under another locale: every date survives.
    const QLocale saved;
    // German dates are written day first with dots, so a read that relied on the default locale
    // would fail on the month/day/year text in the list.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    pugi::xml_document reread;
    // A false result is the success case here, as the entry found right after it shows.
    ASSERT_FALSE(LoadProjectListDocument(reread, folder, events->asEvents()));
    const auto entries = ProjectListEntries(reread);
    ASSERT_EQ(entries.size(), 1u);
    TTamzoProject b(&reread, events->asEvents());
    // The node has to be set before the read; without one FillProjectFromNode returns 1.
    b.Node = entries[0];
    EXPECT_EQ(b.FillProjectFromNode(folder), 0);
    // The saved locale was default constructed before the switch, so it holds the earlier
    // process-wide default.
    QLocale::setDefault(saved);

    EXPECT_EQ(b.ProjectName(), QStringLiteral("Sales <Q1>"));
    EXPECT_EQ(b.PreviousProjectName, QStringLiteral("Sales <Q1>"));
    // The project name keeps its angle brackets, but the file name loses them, so the two differ
    // from here on: "Sales <Q1>" is stored in "Sales Q1.stp".
    EXPECT_EQ(b.ProjectFileName(), QStringLiteral("Sales Q1.stp"));
    EXPECT_EQ(b.ProjectPath(), folder);
    EXPECT_EQ(b.Server1, QStringLiteral("SRV1\\INST"));
    EXPECT_EQ(b.Database1, QStringLiteral("Sales"));
    EXPECT_TRUE(b.OffLine2);
    EXPECT_EQ(b.Database2, QStringLiteral("/snapshots/sales.snp"));
    EXPECT_TRUE(b.DataFirst);
    EXPECT_EQ(b.LastCompared, a->LastCompared);
    // Compared in whole seconds because the date text holds no milliseconds. LastCompared was
    // built without any, so it can be compared directly.
    EXPECT_EQ(b.Created.toSecsSinceEpoch(), a->Created.toSecsSinceEpoch());
    EXPECT_EQ(b.LastSaved.toSecsSinceEpoch(), a->LastSaved.toSecsSinceEpoch());
    // Side 1 has a database and side 2 a snapshot, and neither is disabled, so both sides count as
    // present.
    EXPECT_EQ(b.CompareTypeField, int(ctCompare));
    EXPECT_FALSE(b.NewProject);
    EXPECT_EQ(b.Port1, -1);
    EXPECT_EQ(b.ErrorCode, 0);
    EXPECT_EQ(b.Password1(), QString());
}

TEST_F(ProjectRecordTest, DateTextsAreFixedAndZeroMeansNever)
{
    // An invalid date is written as 12/30/1899, day zero of OLE automation dates. At midnight the
    // time is left out altogether; otherwise it uses a 12-hour clock, so 13:04:05 becomes 1:04:05
    // PM.
    EXPECT_EQ(DateTimeText(QDateTime()), QStringLiteral("12/30/1899"));
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), QStringLiteral("1/2/2026"));
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2026, 11, 22), QTime(13, 4, 5))), QStringLiteral("11/22/2026 1:04:05 PM"));
    // Two results must be kept apart: the zero date gives a filled optional holding an invalid
    // date, meaning never, while unreadable text such as 22.11.2026 gives an empty optional.
    EXPECT_FALSE(DateTimeFromText(QStringLiteral("12/30/1899"))->isValid());
    EXPECT_EQ(*DateTimeFromText(QStringLiteral("11/22/2026 1:04:05 pm")),
              QDateTime(QDate(2026, 11, 22), QTime(13, 4, 5)));
    EXPECT_FALSE(DateTimeFromText(QStringLiteral("22.11.2026")));
    // Words match in any letter case and numbers are accepted too, with -1 as true. Other text
    // such as "yes" gives no value, and that makes a strict read fail.
    const std::pair<const char *, std::optional<bool>> bools[] = {
        {"True", true}, {"FALSE", false}, {"0", false}, {"-1", true}, {"yes", std::nullopt}};
    for (const auto &[text, value] : bools)
        EXPECT_EQ(BoolFromText(QString::fromLatin1(text)), value) << text;
}

TEST_F(ProjectRecordTest, TolerantAndStrictReads)
{
    struct Case
    {
        const char *what;
        pugi::xml_node node;
        int result;
        bool lost;
        int errorCode;
        QString server1;
        QString fileName;
        bool isUnNamed;
        int unNamed;
        bool newProject;
    };
    // Missing or empty Server1 is tolerated: the side becomes "(Empty)", ErrorCode is 4 and the
    // result stays 0. Unreadable Created or CompareType text does no harm either. "B" gains the
    // extension, but "u.STP" keeps its own because the check ignores case. An unreadable Offline1
    // is strict: the result is 1 and the record is marked lost, though Server1, read earlier,
    // keeps its value.
    const Case cases[] = {
        {"no Server1", entry({{"Projectname", "A"}, {"Server2", "S"}, {"Database1", "d"}, {"Database2", "d"},
                              {"CompareType", "3"}}),
         0, false, 4, QStringLiteral("(Empty)"), QString(), false, 0, false},
        {"empty Server1, bare file name, bad dates",
         entry({{"Projectname", "B"}, {"Server1", ""}, {"Server2", "S"}, {"Database1", "d"}, {"Database2", "d"},
                {"ProjectFilename", "B"}, {"Created", "garbage"}, {"CompareType", "x"}}),
         0, false, 4, QStringLiteral("(Empty)"), QStringLiteral("B.stp"), false, 0, true},
        {"STP in capitals, untitled without number",
         entry({{"Projectname", "Untitled 7"}, {"Server1", "S"}, {"Server2", "S"}, {"Database1", "d"},
                {"Database2", "d"}, {"ProjectFilename", "u.STP"}, {"CompareType", "0"}}),
         0, false, 0, QStringLiteral("S"), QStringLiteral("u.STP"), true, 7, true},
        {"Offline1 unreadable (Server2 missing before it)",
         entry({{"Projectname", "Broken"}, {"Server1", "S"}, {"Offline1", "yes"}}), 1, true, 4,
         QStringLiteral("S"), QString(), false, 0, false},
    };
    for (const Case &c : cases) {
        // The event log is shared by all rows, so it is emptied before each one to count only that
        // row's messages.
        events->clearLog();
        auto r = make();
        r->Node = c.node;
        EXPECT_EQ(r->FillProjectFromNode(folder), c.result) << c.what;
        EXPECT_EQ(r->Lost, c.lost) << c.what;
        EXPECT_EQ(r->ErrorCode, c.errorCode) << c.what;
        EXPECT_EQ(r->Server1, c.server1) << c.what;
        EXPECT_EQ(r->ProjectFileName(), c.fileName) << c.what;
        EXPECT_EQ(r->IsUnNamed, c.isUnNamed) << c.what;
        EXPECT_EQ(r->UnNamedNumber, c.unNamed) << c.what;
        // A lost record stops reading partway, so the table's newProject value means nothing for
        // it.
        if (!c.lost) {
            EXPECT_EQ(r->NewProject, c.newProject) << c.what;
        }
        const QStringList texts = events->callTexts();
        if (c.lost) {
            // Fatal on purpose, since the next lines index texts[0].
            ASSERT_EQ(texts.size(), 1) << c.what;
            EXPECT_TRUE(texts[0].startsWith(QStringLiteral(
                "ErrorDetails(Project Item Load Failure##The project Broken could not be loaded due to a corrupted "
                "project file.|")))
                << texts[0].toStdString();
            EXPECT_TRUE(texts[0].endsWith(QStringLiteral(", -15)"))) << texts[0].toStdString();
        } else {
            EXPECT_TRUE(texts.isEmpty()) << c.what;
        }
    }
    // A new project's "(Empty)" sides read back without an error code.
    auto fresh = make();
    fresh->FillNew();
    fresh->SaveProject();
    auto reread = make();
    reread->Node = fresh->Node;
    EXPECT_EQ(reread->FillProjectFromNode(folder), 0);
    EXPECT_EQ(reread->Server1, EMPTYSTR);
    // Unlike the first two rows, where Server1 was missing or blank, a written "(Empty)" is a
    // legitimate value and sets no error.
    EXPECT_EQ(reread->ErrorCode, 0);
    EXPECT_TRUE(reread->IsUnNamed);
    EXPECT_TRUE(reread->NewProject);

    auto empty = make();
    // An entry with no child elements returns 2, while a record with no node at all returns 1, the
    // same code a lost record gives.
    empty->Node = doc.document_element().child("Projects").append_child("Project");
    EXPECT_EQ(empty->FillProjectFromNode(folder), 2);
    auto none = make();
    EXPECT_EQ(none->FillProjectFromNode(folder), 1);
}

TEST_F(ProjectRecordTest, CompareTypeAndHints)
{
    struct Case
    {
        const char *what;
        QString db1, db2;
        bool off1, off2, dis1, dis2;
        QString snap1, snap2;
        int type;
        QString hint;
    };
    const QString E = EMPTYSTR;
    // A side counts as present when it is enabled and is either offline or has a real database
    // name; blank text, "(Empty)" and status texts do not count, even with spaces around them.
    // Source adds 1 and target adds 2, so A and B give 3, and disabling the target leaves 1. With
    // both sides disabled the result is 4 if any details remain, otherwise 5.
    const Case cases[] = {
        {"both empty", E, E, false, false, false, false, {}, {}, 0, "No Action - empty connections"},
        {"source only", "Sales", E, false, false, false, false, {}, {}, 1, "View Source"},
        {"target only", "", "Sales", false, false, false, false, {}, {}, 2, "View Target"},
        {"both live", "A", "B", false, false, false, false, {}, {}, 3, "Compare Source with Target"},
        {"offline source", "/a.snp", "B", true, false, false, false, "/a.snp", {}, 3,
         "Compare Offline Source with Target"},
        {"offline target", "A", "/b.snp", false, true, false, false, {}, "/b.snp", 3,
         "Compare Source with Offline Target"},
        {"status text is no database", "Connection Failed", "B", false, false, false, false, {}, {}, 2,
         "View Target"},
        {"placeholder padded", " Loading Databases... ", E, false, false, false, false, {}, {}, 0,
         "No Action - empty connections"},
        {"offline source with empty path", E, E, true, false, false, false, {}, {}, 1, "View Source"},
        {"target disabled", "A", "B", false, false, false, true, {}, {}, 1, "View Source"},
        {"both disabled with details", "A", E, false, false, true, true, {}, {}, 4, "Both connections are disabled"},
        {"both disabled and empty", E, E, false, false, true, true, {}, {}, 5,
         "Both connections are disabled and empty"},
    };
    for (const Case &c : cases) {
        auto r = make();
        r->Database1 = c.db1;
        r->Database2 = c.db2;
        r->OffLine1 = c.off1;
        r->OffLine2 = c.off2;
        r->Disabled1 = c.dis1;
        r->Disabled2 = c.dis2;
        r->SnapShot1 = c.snap1;
        r->SnapShot2 = c.snap2;
        EXPECT_EQ(r->CompareType(), c.type) << c.what;
        EXPECT_EQ(r->CompareTypeHint(), c.hint) << c.what;
    }
}

TEST_F(ProjectRecordTest, CopyNames)
{
    // The number in brackets is read as a whole, so 9 is followed by 10, and the first numbered
    // copy is 2. A suffix that is not a number restarts at 0.
    const std::pair<const char *, const char *> cases[] = {
        {"Sales", "Sales - Copy"},
        {"Sales - Copy", "Sales - Copy(2)"},
        {"Sales - Copy(2)", "Sales - Copy(3)"},
        {"Sales - Copy(9)", "Sales - Copy(10)"},
        {"Sales - Copy(x)", "Sales - Copy(0)"},
    };
    for (const auto &[from, to] : cases) {
        const QString source = QString::fromLatin1(from);
        // The callback returns true for a free name. Only the source name is taken here, so the
        // first candidate is accepted.
        EXPECT_EQ(NextCopyName(source, [&](const QString &n) { return n != source; }), QString::fromLatin1(to))
            << from;
    }
    // Taken names are skipped.
    const QStringList taken = {"Sales", "Sales - Copy", "Sales - Copy(2)"};
    // "Sales - Copy" and "Sales - Copy(2)" are both refused by the callback before (3) is
    // accepted.
    EXPECT_EQ(NextCopyName(QStringLiteral("Sales"), [&](const QString &n) { return !taken.contains(n); }),
              QStringLiteral("Sales - Copy(3)"));
}

TEST_F(ProjectRecordTest, AssignCopiesUnderAFreeName)
{
    auto source = make();
    source->FillNew();
    source->ForceNameChange = true;
    source->SetProjectName(QStringLiteral("Sales"));
    source->Server1 = QStringLiteral("SRV");
    source->Database1 = QStringLiteral("Sales");
    source->SetPassword1(QStringLiteral("pw"));
    source->Disabled2 = true;
    auto copy = make();
    copy->Assign(source.get(), folder);
    EXPECT_EQ(copy->ProjectName(), QStringLiteral("Sales - Copy"));
    EXPECT_EQ(copy->ProjectFileName(), QStringLiteral("Sales - Copy.stp"));
    EXPECT_EQ(copy->ProjectPath(), folder);
    ASSERT_NE(copy->Options(), nullptr);
    // The copy has its own options object, so changing its options leaves the source alone.
    EXPECT_NE(copy->Options(), source->Options());
    EXPECT_EQ(copy->Server1, QStringLiteral("SRV"));
    // The password passes from record to record in memory, although saving the list leaves it out.
    EXPECT_EQ(copy->Password1(), QStringLiteral("pw"));
    EXPECT_TRUE(copy->Disabled2);
    EXPECT_TRUE(copy->NewProject);
    EXPECT_TRUE(copy->InMemory);
    EXPECT_TRUE(copy->Changed);
    // The source was never saved, so there is no file to copy: the new record exists only in
    // memory and is marked changed.
    EXPECT_FALSE(copy->LastSaved.isValid());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Sales - Copy.stp")));

    // A source that was saved has its project file copied under the new
    // name, and the copy's document reads it.
    source->LastSaved = QDateTime::currentDateTime();
    auto second = make();
    second->Assign(source.get(), folder);
    // The first copy is still in the shared list, so its name is taken and the numbering moves on
    // to (2).
    EXPECT_EQ(second->ProjectName(), QStringLiteral("Sales - Copy(2)"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Sales - Copy(2).stp")));
    EXPECT_FALSE(second->Lost);
    EXPECT_TRUE(events->callTexts().isEmpty()) << events->callTexts().join(QStringLiteral("\n")).toStdString();

    // A folder that cannot be written marks the copy lost.
    source->SetProjectPath(QString());
    auto fourth = make();
    // On Linux /proc refuses new files even to root, so this fails whichever user runs the tests.
    fourth->Assign(source.get(), QStringLiteral("/proc/"));
    EXPECT_TRUE(fourth->Lost);
    ASSERT_FALSE(events->callTexts().isEmpty());
    EXPECT_TRUE(events->callTexts().last().startsWith(
        QStringLiteral("ErrorDetails(Cannot Save the Project##The project cannot be saved at this time. Please ensure "
                       "your save location /proc/ is still available.|")))
        << events->callTexts().last().toStdString();
}

TEST_F(ProjectRecordTest, UntitledNumbersGrowPastTheHighest)
{
    auto a = make();
    a->Node = entry({{"Projectname", "Untitled 7"}, {"Server1", "S"}});
    ASSERT_EQ(a->FillProjectFromNode(folder), 0);
    auto b = make();
    int highest = 0;
    for (const TTamzoProject *r : list)
        if (r->IsUnNamed)
            highest = std::max(highest, r->UnNamedNumber);
    // FillNew uses the number already in the record plus one. The caller must therefore store the
    // highest number in use first: 7 here gives "Untitled 8", while an untouched record starts at
    // "Untitled 1".
    b->UnNamedNumber = highest;
    b->FillNew();
    EXPECT_EQ(b->ProjectName(), QStringLiteral("Untitled 8"));
    EXPECT_TRUE(b->NewProject);
    EXPECT_EQ(b->Server1, EMPTYSTR);
    // Renaming away from "Untitled" forgets the number.
    b->SetProjectName(QStringLiteral("Orders"));
    EXPECT_FALSE(b->IsUnNamed);
    EXPECT_EQ(b->UnNamedNumber, 0);
}

TEST_F(ProjectRecordTest, RenameOntoAnExistingFileIsRefused)
{
    // An empty file is enough, because only its existence blocks the rename.
    QFile taken(folder + QStringLiteral("Taken.stp"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    auto r = make();
    r->FillNew();
    r->SetProjectPath(folder);
    r->SetProjectName(QStringLiteral("Taken"));
    // A refused rename does not throw: the old name stays and ProjectNameError becomes 1, so
    // callers have to check that field.
    EXPECT_EQ(r->ProjectName(), QStringLiteral("Untitled 1"));
    EXPECT_EQ(r->ProjectNameError, 1);
    r->ForceNameChange = true;
    r->SetProjectName(QStringLiteral("Taken"));
    EXPECT_EQ(r->ProjectName(), QStringLiteral("Taken"));
    EXPECT_EQ(r->ProjectNameError, 0);
    // The force flag works for one rename only. It is cleared once used, so a later forced rename
    // must set it again.
    EXPECT_FALSE(r->ForceNameChange);
    // The folder was never created, so the setter throws, but only after storing the new path with
    // a slash added. Code that catches this finds the path already changed.
    EXPECT_THROW(r->SetProjectPath(folder + QStringLiteral("gone")), std::runtime_error);
    EXPECT_EQ(r->ProjectPath(), folder + QStringLiteral("gone/"));
}

TEST_F(ProjectRecordTest, SearchesSkipDeletedRecordsAndIgnoreCase)
{
    auto a = make();
    a->FillNew();
    a->SetProjectFileName(QStringLiteral("Sales.stp"));
    // The record itself is the only one in the list, so a record's own name counts as taken.
    EXPECT_FALSE(a->ProjectNameUnique(QStringLiteral("untitled 1")));
    EXPECT_TRUE(a->ProjectExists(QStringLiteral("SALES.STP")));
    a->SaveProject();
    // Deleting marks the record but leaves it in the list, and the searches below pass over it. A
    // second delete returns false.
    EXPECT_TRUE(a->DeleteProject());
    EXPECT_TRUE(a->Deleted);
    EXPECT_FALSE(a->DeleteProject());
    EXPECT_TRUE(a->ProjectNameUnique(QStringLiteral("untitled 1")));
    EXPECT_FALSE(a->ProjectExists(QStringLiteral("Sales.stp")));
    EXPECT_EQ(TTamzoProject::RemoveSTP(QStringLiteral("a.STP")), QStringLiteral("a"));
    // Only a final ".stp" in any letter case is removed; a longer extension that starts the same
    // way is kept.
    EXPECT_EQ(TTamzoProject::RemoveSTP(QStringLiteral("a.stpx")), QStringLiteral("a.stpx"));
    QString name = QStringLiteral("a<b>c|d\"e\\f/g:h*i?j");
    // The name is corrected in place, and false reports that something had to be removed. Nine
    // characters are dropped here, leaving the ten letters.
    EXPECT_FALSE(TTamzoProject::ValidateFileName(name));
    EXPECT_EQ(name, QStringLiteral("abcdefghij"));
}

TEST_F(ProjectRecordTest, SaveIntoACorruptListWritesNothing)
{
    pugi::xml_document broken;
    // The root element is there but has no "Projects" child, so there is nowhere to add the entry.
    broken.append_child("Projectlist");
    // Built by hand because make() would tie the record to the fixture's valid document. The error
    // callback must therefore be set here too.
    TTamzoProject r(&broken, events->asEvents());
    r.ShowSaveError = [this](const QString &t, const QString &m) { saveErrors << t + QLatin1Char('|') + m; };
    r.FillNew();
    // The result is 0 even though nothing was stored. The failure shows only through ShowSaveError
    // and the node that stays null.
    EXPECT_EQ(r.SaveProject(), 0);
    EXPECT_FALSE(r.Node);
    ASSERT_EQ(saveErrors.size(), 1);
    EXPECT_TRUE(saveErrors[0].startsWith(QStringLiteral("+Save Project Error|Internal Project List Error##")));
}

} // namespace
