/*
 * Tests that TXMLComponent saves and loads project files, and that FormatDateTime turns date
 * patterns into text. Most project tests write a file into the fixture's temporary folder, load it
 * into a component and compare the fields; the round trips start from a component filled in code
 * and save it first. Passwords bring in shared state: the key that encodes them lies in a file
 * named by an environment variable, which the fixture sets before each test and clears after it.
 * Failures are tested as well: damaged, cut or deeply nested files, a key that cannot be used and
 * a disk that is full, with checks on what the exception says and what stays on disk. Generated
 * file names are checked within one load and across two loads of the same component.
 */
#include "passwords.h"
#include "project/datetimeformat.h"
#include "project/xmlcomponent.h"
#include "testsupport/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>

using namespace tamzo;

namespace {

// Gives each test its own folder and its own password key. gtest builds a new fixture object for
// every test, so no file or key passes from one test to the next.
class ProjectFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a folder
        // that was never made.
        ASSERT_TRUE(m_dir.isValid());
        // The key file need not exist yet; the path only has to be writable.
        // ADamagedKeyFileFailsTheSaveNamingIt relies on this exact name when it reads and changes
        // the key.
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("password.key"))));
    }
    // The variable belongs to the whole process, so it would otherwise still name a file in a
    // deleted folder when the next suite runs. It also clears the value that a test has put in
    // place of the one from SetUp.
    void TearDown() override { qunsetenv("TAMZO_PASSWORD_KEY_FILE"); }

    // Joins the name to the temporary folder and does not check that anything exists there.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Creates or overwrites a file and returns its full path, so a call can stand directly as the
    // argument of LoadFile.
    QString write(const QString &name, const QByteArray &content) const
    {
        QFile f(path(name));
        // EXPECT and not ASSERT, because the fatal gtest macros return without a value and compile
        // only in functions returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // The content reaches the disk when f is destroyed at the end of the function, so the
        // caller can open the returned path at once.
        return f.fileName();
    }

    QByteArray read(const QString &file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Deletes the folder with all it holds when the fixture is destroyed, after TearDown.
    QTemporaryDir m_dir;
};

// ---- Round trip -------------------------------------------------------------------

void fillProject(TXMLComponent &p)
{
    // The values filled in here are the ones EverySectionRoundTrips compares one by one, so a
    // change here needs the same change there. Neighbouring flags mostly differ, so two that are
    // swapped on the way show up.
    p.Comment = QStringLiteral("Nightly check");
    p.StartUp = 2;
    // This password is handed over already encoded, and its PassIsClear flag is expected to be
    // false after the load. Connection B takes the other way, with clear text that the save has to
    // encode.
    p.AddConnectionItem("A", "conn-a", "srv1", "sa", EncodePassword("stored-secret"), "Sales", "", 2, 1433, 1, 90,
                        "left");
    p.AddConnectionItem("B", "conn-b", "srv2", "bob", "", "Sales2", "/snap/b.xml", 7, 0, 0, 100, "");
    p.ConnectionItems[0]->ServiceName = "svc";
    p.ConnectionItems[1]->Password = "typed";
    // Marks "typed" as clear text. The saved file must then contain neither that word nor a Clear
    // attribute.
    p.ConnectionItems[1]->PassIsClear = true;

    p.AddStructureComparison("a.snp", "b.snp", "s.sql", "s2.sql", "AtoB", true, false, false, true, false, true);
    // One item has its own direction and no update, the other an update and an empty direction, so
    // the two can't be mistaken for each other.
    p.AddStructureItem("dbo.T1", false, "BtoA");
    p.AddStructureItem("dbo.T2", true, "");

    p.AddRowComparison(false, true, false, true, "d.sql", "d2.sql", "AtoB", false, true, false, true, false, true, 3);
    // Set through p.Data, because it is not among the arguments of AddRowComparison; the line has
    // to come after that call.
    p.Data->IgnoreStructureErrors = true;
    // The seven flags at the end alternate from false to false: Update false, UpdateModified true,
    // UpdateMissing false, UpdateAdded true, then the three Disable flags false, true, false. A
    // shift by one place would turn every one of them round.
    p.AddDataItem("dbo.L", "dbo.R", true, "ID", "ID,Name", "Name", true, false, "x>1", "", "BtoA", false, true, false,
                  true, false, true, false);

    auto r = TXMLComponent::CreateReport();
    r->Name = "Full";
    r->OutputType = "HTML";
    r->Filename = "r.html";
    r->Side = "A";
    // The blocks of a report are optional and held by unique_ptr. This report gets all six; where
    // a block has a flag set, its other flags stay as constructed, so the check can tell the set
    // flag from its neighbours.
    r->TypeFilters = std::make_unique<TTypeFilters>();
    r->TypeFilters->Views = true;
    r->TypeFilters->BrokerPriorities = true;
    r->StatusFilters = std::make_unique<TStatusFilters>();
    r->StatusFilters->Missing = true;
    r->UpdateFilters = std::make_unique<TUpdateFilters>();
    r->UpdateFilters->Ignored = true;
    r->DetailFilters = std::make_unique<TDetailFilters>();
    r->DetailFilters->Definitions = true;
    r->StructureSetup = std::make_unique<TStructureSetup>();
    r->StructureSetup->Selected.push_back(std::make_unique<TSelectedItem>(TSelectedItem{"dbo.V", true}));
    r->DataSetup = std::make_unique<TDataSetup>();
    r->DataSetup->SpiltData = true;
    r->DataSetup->Selected.push_back(std::make_unique<TSelectedItem>(TSelectedItem{"dbo.L", false}));
    // r is empty after the move, so everything about the report has to be set before this line.
    p.ReportItems.push_back(std::move(r));
    // The second report has a name and no blocks, which shows what the load makes of blocks that
    // were not written.
    auto plain = TXMLComponent::CreateReport();
    plain->Name = "Plain";
    p.ReportItems.push_back(std::move(plain));

    auto e = TXMLComponent::CreateEmail();
    e->Host = "mail.example.com";
    e->Port = 587;
    e->User = "robot";
    e->Password = "mail-secret";
    e->SendTo = "a@example.com, b@example.com";
    e->CC = "c@example.com";
    e->BCC = "d@example.com";
    e->SendAs = "Tamzo <tamzo@example.com>";
    e->ShowErrors = true;
    e->NotifyChanges = true;
    e->NotifyErrors = true;
    e->Subject = "Run";
    // The line ends are CR LF here because that is how the load gives them back; see the e-mail
    // case in readCases, where a lone line feed becomes CR LF.
    e->Body = "Line one\r\nLine two\r\n";
    e->Files = QStringList{"one.html", "two.sql", "three.log"};
    p.EmailItems.push_back(std::move(e));

    TTamzoOptions &o = p.TamzoOptions;
    // Options not named here keep the values of a newly made component. Those are not the defaults
    // a load applies to a project without options: CompareViews, for one, is expected to come back
    // false.
    o.CompareTables = true;
    o.CompareBrokerPriorities = true;
    o.IgnoreFulltextIndexes = true;
    o.SortColsBy = 2;
    o.ScriptHeader = "first\r\nsecond\r\n";
    o.DataScriptHeader = "data\r\n";
    // A blank and a double quote inside the names test the quoting of the list, which is stored as
    // one comma-separated text such as dbo,"Sales dept",x.
    o.OwnerMapping = QStringList{"dbo", "Sales Dept", "A\"b"};
    o.ConnectionTimeout = 15;
    // Zero has to be written like any other number. If it were left out as empty, the load would
    // put in its default of 600.
    o.CommandTimeout = 0;
    o.RowDeliminiter = 5;
    o.ColumnDeliminiter = 3;
    o.TextQualifier = 1;
    o.SaveFormat = 1;
    o.DisplayFilters = "filters";
    o.DropAndRecreateTables = true;
    o.AddUseInData = true;
    o.AutoFixIncorrectNames = true;
    o.SchemaSelectionList.push_back(std::make_unique<TSchemaSelectionItem>(TSchemaSelectionItem{"dbo", true}));
    o.SchemaSelectionList.push_back(std::make_unique<TSchemaSelectionItem>(TSchemaSelectionItem{"hr", false}));
}

// Saves the filled project, loads it into a fresh component and compares each section, then saves
// twice more to see that the file has settled.
TEST_F(ProjectFile, EverySectionRoundTrips)
{
    TXMLComponent saved;
    fillProject(saved);
    const QString file = path("full.sdp");
    ASSERT_TRUE(saved.SaveFile(file));

    // No password is written in clear text.
    const QByteArray text = read(file);
    // The two clear texts come from connection B and the e-mail. Searching the raw bytes finds
    // them wherever in the file they might stand.
    EXPECT_FALSE(text.contains("typed"));
    EXPECT_FALSE(text.contains("mail-secret"));
    EXPECT_FALSE(text.contains("Clear="));

    TXMLComponent p;
    ASSERT_TRUE(p.LoadFile(file));
    // LoadPosition counts the steps of the load, and 12 is its value after a complete one. A load
    // that breaks off leaves a lower number, as UnreadableValuesEndTheLoad shows.
    EXPECT_EQ(p.LoadPosition, 12);
    // fillProject sets no version, so this value is supplied by the save.
    EXPECT_EQ(p.Version, "5.0");
    EXPECT_EQ(p.Comment, "Nightly check");
    EXPECT_EQ(p.StartUp, 2);

    ASSERT_EQ(p.ConnectionItems.size(), 2u);
    const TConnectionItem &a = *p.ConnectionItems[0];
    EXPECT_EQ(a.Side, "A");
    EXPECT_EQ(a.Connect, "conn-a");
    EXPECT_EQ(a.ServerType, 2);
    EXPECT_EQ(a.ServerName, "srv1");
    EXPECT_EQ(a.Port, 1433);
    EXPECT_EQ(a.User, "sa");
    // A connection password stays in its stored form after the load and has to be decoded for the
    // comparison. The e-mail password further down comes back in clear text.
    EXPECT_EQ(DecodePassword(a.Password), "stored-secret");
    EXPECT_FALSE(a.PassIsClear);
    EXPECT_EQ(a.Database, "Sales");
    EXPECT_EQ(a.AuthMode, 1);
    EXPECT_EQ(a.CompatabilityLevel, 90);
    EXPECT_EQ(a.ServiceName, "svc");
    EXPECT_EQ(a.UseAs, "left");
    const TConnectionItem &b = *p.ConnectionItems[1];
    EXPECT_EQ(b.Offline, "/snap/b.xml");
    EXPECT_FALSE(b.PassIsClear); // written in the stored form, without the attribute
    EXPECT_EQ(DecodePassword(b.Password), "typed");

    TStructureComparison *s = nullptr;
    // Fatal, because s stays null when there is no such section and the lines below dereference
    // it.
    ASSERT_TRUE(p.GetStructureComparison(s));
    EXPECT_EQ(s->SchemaA, "a.snp");
    EXPECT_EQ(s->SchemaB, "b.snp");
    EXPECT_EQ(s->Filename, "s.sql");
    EXPECT_EQ(s->FilenameAlt, "s2.sql");
    EXPECT_TRUE(s->Execute);
    EXPECT_FALSE(s->ExecuteAlt);
    EXPECT_EQ(s->Direction, "AtoB");
    EXPECT_FALSE(s->SelectAll);
    EXPECT_TRUE(s->SelectModified);
    EXPECT_FALSE(s->SelectMissing);
    EXPECT_TRUE(s->SelectAdded);
    // The size is asserted before any indexing, since operator[] does not check its range and an
    // empty list would crash the test program.
    ASSERT_EQ(s->Selected.size(), 2u);
    EXPECT_EQ(s->Selected[0]->Name, "dbo.T1");
    EXPECT_FALSE(s->Selected[0]->Update);
    EXPECT_EQ(s->Selected[0]->Direction, "BtoA");
    EXPECT_TRUE(s->Selected[1]->Update);

    TData *d = nullptr;
    ASSERT_TRUE(p.GetRowComparison(d));
    EXPECT_FALSE(d->StoreIdentical);
    EXPECT_TRUE(d->StoreModified);
    EXPECT_FALSE(d->StoreMissing);
    EXPECT_TRUE(d->StoreAdded);
    EXPECT_EQ(d->Filename, "d.sql");
    EXPECT_EQ(d->FilenameAlt, "d2.sql");
    EXPECT_FALSE(d->Execute);
    EXPECT_TRUE(d->ExecuteAlt);
    EXPECT_EQ(d->ErrorMode, 3);
    EXPECT_FALSE(d->SelectAll);
    EXPECT_TRUE(d->DisableForeignKeys);
    EXPECT_FALSE(d->DisableTriggers);
    EXPECT_TRUE(d->DisableIndexesAndConstraints);
    EXPECT_TRUE(d->IgnoreStructureErrors);
    ASSERT_EQ(d->Selected.size(), 1u);
    const TSelectedData &t = *d->Selected[0];
    EXPECT_EQ(t.LeftItemName, "dbo.L");
    EXPECT_EQ(t.RightItemName, "dbo.R");
    EXPECT_EQ(t.Key, "ID");
    EXPECT_EQ(t.Columns, "ID,Name");
    EXPECT_EQ(t.SelectedColumns, "Name");
    EXPECT_TRUE(t.AllColumnsSelected);
    EXPECT_FALSE(t.InsertAll);
    EXPECT_EQ(t.FilterA, "x>1");
    EXPECT_EQ(t.Direction, "BtoA");
    EXPECT_FALSE(t.Update);
    EXPECT_TRUE(t.UpdateModified);
    EXPECT_FALSE(t.UpdateMissing);
    EXPECT_TRUE(t.UpdateAdded);
    EXPECT_FALSE(t.DisableForeignKeys);
    EXPECT_TRUE(t.DisableTriggers);
    EXPECT_FALSE(t.DisableIndexesAndConstraints);

    ASSERT_EQ(p.ReportItems.size(), 2u);
    const TReport &r = *p.ReportItems[0];
    EXPECT_EQ(r.Name, "Full");
    EXPECT_EQ(r.OutputType, "HTML");
    EXPECT_EQ(r.Filename, "r.html");
    EXPECT_EQ(r.Side, "A");
    // The lines after this one dereference all six blocks, so a missing one has to end the test
    // here.
    ASSERT_TRUE(r.TypeFilters && r.StatusFilters && r.UpdateFilters && r.DetailFilters && r.StructureSetup
                && r.DataSetup);
    EXPECT_TRUE(r.TypeFilters->Views);
    EXPECT_TRUE(r.TypeFilters->BrokerPriorities);
    // A flag that was never set must come back false. The block is present, so this shows that the
    // load did not fill it with other values.
    EXPECT_FALSE(r.TypeFilters->Tables);
    EXPECT_TRUE(r.StatusFilters->Missing);
    EXPECT_FALSE(r.StatusFilters->Identical);
    EXPECT_TRUE(r.UpdateFilters->Ignored);
    EXPECT_TRUE(r.DetailFilters->Definitions);
    EXPECT_FALSE(r.DetailFilters->Columns);
    EXPECT_FALSE(r.StructureSetup->SelectAll);
    ASSERT_EQ(r.StructureSetup->Selected.size(), 1u);
    EXPECT_EQ(r.StructureSetup->Selected[0]->Name, "dbo.V");
    EXPECT_TRUE(r.DataSetup->SpiltData);
    EXPECT_FALSE(r.DataSetup->Identical);
    ASSERT_EQ(r.DataSetup->Selected.size(), 1u);
    EXPECT_FALSE(r.DataSetup->Selected[0]->Selected);
    // A report made by CreateReport writes only its texts; it reads back
    // with the type filters block (all false) and no other block.
    const TReport &plain = *p.ReportItems[1];
    ASSERT_TRUE(plain.TypeFilters);
    EXPECT_FALSE(plain.TypeFilters->Views);
    EXPECT_FALSE(plain.StatusFilters || plain.UpdateFilters || plain.DetailFilters || plain.StructureSetup
                 || plain.DataSetup);

    ASSERT_EQ(p.EmailItems.size(), 1u);
    const TEmail &e = *p.EmailItems[0];
    EXPECT_EQ(e.Host, "mail.example.com");
    EXPECT_EQ(e.Port, 587);
    EXPECT_EQ(e.User, "robot");
    // Compared without DecodePassword: the load itself has turned the stored form back into clear
    // text.
    EXPECT_EQ(e.Password, "mail-secret");
    EXPECT_EQ(e.SendTo, "a@example.com, b@example.com");
    EXPECT_EQ(e.CC, "c@example.com");
    EXPECT_EQ(e.BCC, "d@example.com");
    EXPECT_EQ(e.SendAs, "Tamzo <tamzo@example.com>");
    EXPECT_TRUE(e.ShowErrors);
    EXPECT_TRUE(e.NotifyChanges);
    // A missing Notify element is read as true, so false here shows that the save writes the
    // switches that are off as well.
    EXPECT_FALSE(e.NotifyScript);
    EXPECT_FALSE(e.NotifyExecute);
    EXPECT_TRUE(e.NotifyErrors);
    EXPECT_FALSE(e.NotifyAlways);
    EXPECT_EQ(e.Subject, "Run");
    EXPECT_EQ(e.Body, "Line one\r\nLine two\r\n");
    EXPECT_EQ(e.Files, (QStringList{"one.html", "two.sql", "three.log"}));

    const TTamzoOptions &o = p.TamzoOptions;
    EXPECT_TRUE(o.CompareTables);
    EXPECT_FALSE(o.CompareViews);
    EXPECT_TRUE(o.CompareBrokerPriorities);
    EXPECT_TRUE(o.IgnoreFulltextIndexes);
    // The load's default for this option is true; reading false proves that the save wrote the
    // value out.
    EXPECT_FALSE(o.IgnoreDefaultNames);
    EXPECT_EQ(o.SortColsBy, 2);
    EXPECT_EQ(o.ScriptHeader, "first\r\nsecond\r\n");
    EXPECT_EQ(o.DataScriptHeader, "data\r\n");
    EXPECT_EQ(o.OwnerMapping, (QStringList{"dbo", "Sales Dept", "A\"b"}));
    EXPECT_EQ(o.ConnectionTimeout, 15);
    EXPECT_EQ(o.CommandTimeout, 0);
    EXPECT_EQ(o.RowDeliminiter, 5);
    EXPECT_EQ(o.ColumnDeliminiter, 3);
    EXPECT_EQ(o.TextQualifier, 1);
    EXPECT_EQ(o.SaveFormat, 1);
    EXPECT_EQ(o.DisplayFilters, "filters");
    EXPECT_TRUE(o.DropAndRecreateTables);
    EXPECT_FALSE(o.AddUseInSchema);
    EXPECT_TRUE(o.AddUseInData);
    EXPECT_TRUE(o.AutoFixIncorrectNames);
    ASSERT_EQ(o.SchemaSelectionList.size(), 2u);
    EXPECT_EQ(o.SchemaSelectionList[0]->Name, "dbo");
    EXPECT_TRUE(o.SchemaSelectionList[0]->Selected);
    EXPECT_EQ(o.SchemaSelectionList[1]->Name, "hr");
    EXPECT_FALSE(o.SchemaSelectionList[1]->Selected);

    // Saving what was read gives the same file.
    const QString again = path("again.sdp");
    // The second file is saved from what the load returned and not from fillProject, so any change
    // made by reading goes into it.
    ASSERT_TRUE(p.SaveFile(again));
    TXMLComponent p2;
    ASSERT_TRUE(p2.LoadFile(again));
    ASSERT_TRUE(p2.SaveFile(path("third.sdp")));
    // Compares the third file with the second. A value that grows with each pass, such as a line
    // end or a quote that gets doubled, would make the third file longer.
    EXPECT_EQ(read(path("third.sdp")).size(), read(again).size());
}

// A project saved as it was read keeps what its run relies on that no
// window shows: the success and error sounds, and an e-mail's "ShowErrors"
// switched off.
TEST_F(ProjectFile, ASaveKeepsTheSoundsAndTheMailsErrorSwitch)
{
    // One sound stands directly under the root in capitals and the other inside an unknown
    // element, so the load has to find both by name, whatever the depth and letter case.
    const QString file = write("sounds.stp", "<Project><Version>5.0</Version><SOUND>done.wav</SOUND>"
                                             "<x><ErrorSound>sounds/failed.wav</ErrorSound></x>"
                                             "<Emails><EItem><Host>mail</Host><To>a@example.com</To>"
                                             "<ShowErrors>false</ShowErrors></EItem></Emails></Project>");
    TXMLComponent loaded;
    ASSERT_TRUE(loaded.LoadFile(file));
    // Saved straight after the load with nothing changed in between, as when a user opens a
    // project and stores it again.
    ASSERT_TRUE(loaded.SaveFile(path("saved.stp")));

    TXMLComponent back;
    ASSERT_TRUE(back.LoadFile(path("saved.stp")));
    EXPECT_EQ(back.PlayNode, "done.wav");
    EXPECT_EQ(back.ErrorPlay, "sounds/failed.wav");
    ASSERT_EQ(back.EmailItems.size(), 1u);
    // A missing ShowErrors element would be read as true, so the save has to write the false.
    EXPECT_FALSE(back.EmailItems[0]->ShowErrors);

    // A project without sounds is written without them.
    TXMLComponent none;
    ASSERT_TRUE(none.SaveFile(path("none.stp")));
    const QByteArray text = read(path("none.stp"));
    EXPECT_FALSE(text.contains("SOUND")) << text.toStdString();
}

TEST_F(ProjectFile, APasswordThatCannotBeStoredFailsTheSave)
{
    // The key file's folder cannot be made: a password cannot be put in its
    // stored form, so the save fails with the reason and the file on disk
    // stays as it was.
    write("plain", "not a folder");
    // "plain" is an ordinary file, so no folder can be made below it, whoever runs the test.
    // Taking away write permission would not stop an administrator.
    const QString badKey = path("plain/sqltamzo/password.key");
    // Small known content, so that the check after each failed save can compare the whole file.
    const QString target = write("kept.sdp", "<Project><Comment>before</Comment></Project>");

    struct Case
    {
        const char *name;
        // Puts one password into an empty project. Each case has a single password, so each kind
        // is shown to stop the save by itself.
        std::function<void(TXMLComponent &)> fill;
    };
    const Case cases[] = {
        {"e-mail password",
         [](TXMLComponent &p) {
             auto e = TXMLComponent::CreateEmail();
             e->Password = "mail-secret";
             p.EmailItems.push_back(std::move(e));
         }},
        {"connection password typed in clear",
         [](TXMLComponent &p) {
             p.AddConnectionItem("A", "", "srv", "sa", "typed", "db", "", 2, 0, 1, 90, "");
             p.ConnectionItems[0]->PassIsClear = true;
         }},
    };
    // Replaces the path that SetUp chose, for the rest of this test.
    qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(badKey));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TXMLComponent p;
        // Differs from "before" in the file on disk, so a save that wrote anything before it
        // failed would be noticed.
        p.Comment = "after";
        c.fill(p);
        try {
            p.SaveFile(target);
            // Reached when nothing was thrown. The failure is not fatal, so the content check
            // below and the next case still run.
            ADD_FAILURE() << "saved";
        } catch (const EXMLComponentError &e) {
            // The message has to name both files: the project that was not saved and the key file
            // that is the cause.
            EXPECT_TRUE(e.message().contains(target)) << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(badKey)) << qPrintable(e.message());
        }
        EXPECT_EQ(read(target), "<Project><Comment>before</Comment></Project>");
    }

    // Without a password to store, the key file is not needed.
    TXMLComponent p;
    p.AddConnectionItem("A", "", "srv", "sa", "", "db", "", 2, 0, 1, 90, "");
    p.EmailItems.push_back(TXMLComponent::CreateEmail());
    // The same target and the same unusable key path as above, so the missing passwords are what
    // makes this save succeed. This time the file is really overwritten.
    EXPECT_NO_THROW(p.SaveFile(target));
    EXPECT_FALSE(QFile::exists(badKey));
}

TEST_F(ProjectFile, ADamagedKeyFileFailsTheSaveNamingIt)
{
    // A key file whose working key is no longer hexadecimal (a fuzz
    // finding): the save fails with the password error naming the key file,
    // not with the cipher's own words, and the project on disk stays.
    const QString key = path("password.key");
    TXMLComponent first;
    auto e = TXMLComponent::CreateEmail();
    e->Password = "mail-secret";
    first.EmailItems.push_back(std::move(e));
    const QString target = path("kept.sdp");
    // This save has a password to encode and so creates the key file that is read and changed
    // below. It also leaves the project that the failed save must not touch.
    ASSERT_TRUE(first.SaveFile(target));
    const QByteArray saved = read(target);

    QByteArray keyText = read(key);
    // The label "WorkingKey=" has 11 characters, so the sum is the index of the first character
    // after it. When the label is not found, indexOf gives -1 and the sum is 10.
    const qsizetype at = keyText.indexOf("WorkingKey=") + 11;
    // Stops the test before a wrong byte is changed: 10 means the label is missing, and 11 would
    // put it at the very start of the file, where it is not expected.
    ASSERT_GT(at, 11);
    // Replaces one digit in place. The length of the key stays the same, so the bad character is
    // the only thing wrong with it.
    keyText[at + 5] = 'q';
    write("password.key", keyText);

    TXMLComponent second;
    second.Comment = "after";
    // The second project needs a password of its own, because without one the save would not use
    // the key at all.
    auto again = TXMLComponent::CreateEmail();
    again->Password = "other-secret";
    second.EmailItems.push_back(std::move(again));
    try {
        second.SaveFile(target);
        ADD_FAILURE() << "saved";
    } catch (const EXMLComponentError &error) {
        EXPECT_TRUE(error.message().contains(key)) << qPrintable(error.message());
        EXPECT_FALSE(error.message().contains("hexadecimal")) << qPrintable(error.message());
    }
    EXPECT_EQ(read(target), saved);
}

// ---- Reading cases ------------------------------------------------------------------

struct ReadCase
{
    const char *name;
    // May be null: DeeplyNestedFilesLoad builds its files at run time and uses just the name and
    // the check.
    const char *xml;
    // Runs after the load. An ASSERT that fails in it returns from the check, not from the test
    // that called it.
    std::function<void(const TXMLComponent &)> check;
};

// Each entry is a small file and what the load must make of it. Most show how it forgives: missing
// elements, other letter cases and unreadable numbers lead to defaults, not to an error. Several
// cases depend on the version, since a file without a Version element counts as 1.0 and its export
// settings are read as words.
const ReadCase readCases[] = {
    {"version missing, the option defaults without Options element",
     "<Project><Comment>c</Comment></Project>",
     [](const TXMLComponent &p) {
         EXPECT_EQ(p.Version, "1.0");
         EXPECT_TRUE(p.TamzoOptions.CompareTables);
         EXPECT_EQ(p.TamzoOptions.CommandTimeout, 600);
         EXPECT_EQ(p.TamzoOptions.ScriptHeader, TXMLComponent::DefaultScriptHeader());
         // A section that is absent from the file gives a null pointer and not an empty object, so
         // code that uses it has to test for that.
         EXPECT_EQ(p.StructureComparison, nullptr);
         EXPECT_EQ(p.Data, nullptr);
     }},
    {"any root element, sounds at any depth and letter case",
     "<Other><Version>4.0</Version><x><Sound>ok.wav</Sound></x><ErrorSound>bad.wav</ErrorSound></Other>",
     [](const TXMLComponent &p) {
         EXPECT_EQ(p.Version, "4.0");
         EXPECT_EQ(p.PlayNode, "ok.wav");
         EXPECT_EQ(p.ErrorPlay, "bad.wav");
     }},
    {"older compatibility element, clear password, later side wins",
     "<Project><Connections>"
     "<LItem><Side>A</Side><CompatabilityLevel>80</CompatabilityLevel><Password Clear=\"1\">pw</Password></LItem>"
     "<LItem><Side>A</Side><Password clear=\"\">x</Password></LItem>"
     "<litem><Side>B</Side></litem><Other/><LItem></LItem>"
     "</Connections></Project>",
     [](const TXMLComponent &p) {
         // Two LItem elements for side A, the lower-case litem and the empty LItem make four; the
         // element Other is passed over.
         ASSERT_EQ(p.ConnectionItems.size(), 4u);
         EXPECT_EQ(p.ConnectionItems[0]->CompatabilityLevel, 80);
         EXPECT_TRUE(p.ConnectionItems[0]->PassIsClear);
         // An empty clear attribute does not mark the password as clear text.
         EXPECT_FALSE(p.ConnectionItems[1]->PassIsClear);
         // The value -1 tells that the file gave no level.
         EXPECT_EQ(p.ConnectionItems[1]->CompatabilityLevel, -1);
         EXPECT_EQ(p.ConnectionItems[3]->Side, ""); // an empty item still counts
         TConnectionItem *a = nullptr, *b = nullptr;
         p.GetConnections(a, b);
         // Both of the first two items have side A, and the second one is returned. Side B is
         // found in the item with the lower-case tag.
         EXPECT_EQ(a, p.ConnectionItems[1].get());
         EXPECT_EQ(b, p.ConnectionItems[2].get());
     }},
    {"numeric and word Booleans, strict true only for IgnoreStructureErrors",
     "<Project><Structure><Execute>1</Execute><ExecuteAlt>TRUE</ExecuteAlt><SelectAll>0</SelectAll>"
     "<Selected><SItem><Name>t</Name><Direction>BtoA</Direction></SItem></Selected></Structure>"
     "<Data><IgnoreStructureErrors>1</IgnoreStructureErrors><Execute>-2</Execute><Selected><SItem/></Selected>"
     "</Data></Project>",
     [](const TXMLComponent &p) {
         ASSERT_TRUE(p.StructureComparison && p.Data);
         // Booleans may be words in any letter case or numbers: TRUE and 1 are true, 0 is false
         // and -2 is true, as any number but zero.
         EXPECT_TRUE(p.StructureComparison->Execute);
         EXPECT_TRUE(p.StructureComparison->ExecuteAlt);
         EXPECT_FALSE(p.StructureComparison->SelectAll);
         // The select flags that a Structure section leaves out are taken as true.
         EXPECT_TRUE(p.StructureComparison->SelectAdded);
         // A missing section Direction finds the first selected object's.
         EXPECT_EQ(p.StructureComparison->Direction, "BtoA");
         // The file says 1, which Execute would read as true; this one element accepts the word
         // alone.
         EXPECT_FALSE(p.Data->IgnoreStructureErrors);
         EXPECT_TRUE(p.Data->Execute);
         EXPECT_TRUE(p.Data->StoreIdentical);
         ASSERT_EQ(p.Data->Selected.size(), 1u); // an empty first data item counts
         EXPECT_TRUE(p.Data->Selected[0]->UpdateMissing);
         // The flags of a data item do not share one default: without elements UpdateMissing is
         // true and InsertAll is false.
         EXPECT_FALSE(p.Data->Selected[0]->InsertAll);
     }},
    {"e-mail defaults: port not a number, clear password of older files",
     "<Project><Emails><EItem><Host>h</Host><Port>abc</Port><Password>plain</Password>"
     "<Body>a\nb</Body><Files><FItem><Name>1</Name></FItem><fitem><Name>2</Name></fitem></Files></EItem>"
     "<EItem></EItem></Emails></Project>",
     [](const TXMLComponent &p) {
         ASSERT_EQ(p.EmailItems.size(), 2u); // only an empty first item means an empty list
         // The same port results whether the element is missing, as here, or not a number, as in
         // the first item.
         EXPECT_EQ(p.EmailItems[1]->Port, 25);
         const TEmail &e = *p.EmailItems[0];
         EXPECT_EQ(e.Port, 25);
         // A text that is not in the stored form is kept as it is, so older files with a clear
         // password still work.
         EXPECT_EQ(e.Password, "plain");
         // A lone line feed in the file becomes CR LF in memory.
         EXPECT_EQ(e.Body, "a\r\nb");
         EXPECT_TRUE(e.ShowErrors && e.NotifyChanges && e.NotifyScript && e.NotifyExecute && e.NotifyErrors
                     && e.NotifyAlways);
         EXPECT_EQ(e.Files, (QStringList{"1", "2"}));
     }},
    {"an empty first item means no e-mails",
     "<Project><Emails><EItem/><EItem><Host>h</Host></EItem></Emails></Project>",
     [](const TXMLComponent &p) { EXPECT_TRUE(p.EmailItems.empty()); }},
    {"report blocks: missing status filters none, missing type filters all false",
     "<Project><Reports><RItem><Name>r</Name><DetailFilters><Columns>false</Columns></DetailFilters>"
     "<DataSetup><Selected><SItem/></Selected></DataSetup><StructureSetup><Selected><SItem/></Selected>"
     "</StructureSetup></RItem></Reports></Project>",
     [](const TXMLComponent &p) {
         ASSERT_EQ(p.ReportItems.size(), 1u);
         const TReport &r = *p.ReportItems[0];
         // The two kinds of filter differ when their block is missing: status filters stay null,
         // while type filters get an object with every flag false. Code that reads them has to
         // treat the two differently.
         EXPECT_EQ(r.StatusFilters, nullptr);
         ASSERT_TRUE(r.TypeFilters);
         EXPECT_FALSE(r.TypeFilters->Tables);
         ASSERT_TRUE(r.DetailFilters);
         EXPECT_FALSE(r.DetailFilters->Columns);
         // The block is present but does not name this flag, and then the flag is true. Columns is
         // false because the file says so.
         EXPECT_TRUE(r.DetailFilters->Definitions);
         ASSERT_TRUE(r.DataSetup && r.StructureSetup);
         EXPECT_TRUE(r.DataSetup->Missing);
         EXPECT_EQ(r.DataSetup->Selected.size(), 1u);      // an empty first item counts here
         EXPECT_EQ(r.StructureSetup->Selected.size(), 0u); // and not here
     }},
    {"empty Options element gives the project defaults",
     "<Project><Version>5.0</Version><Options/></Project>",
     [](const TXMLComponent &p) {
         const TTamzoOptions &o = p.TamzoOptions;
         // An empty Options element is not read as "everything off": it gives the same defaults as
         // no element at all.
         EXPECT_TRUE(o.CompareTables && o.CompareBrokerPriorities && o.CompareSchemas);
         EXPECT_TRUE(o.IgnoreDefaultNames);
         // The Ignore options have no common default; most of those checked here are true, this
         // one is false.
         EXPECT_FALSE(o.IgnoreCheckConstraints);
         EXPECT_TRUE(o.IgnoreFileGroups && o.IgnoreComments && o.IgnoreTimestamps && o.CompareOwners);
         EXPECT_EQ(o.ConnectionTimeout, 60);
         EXPECT_EQ(o.CommandTimeout, 600);
         EXPECT_EQ(o.ScriptHeader, TXMLComponent::DefaultScriptHeader());
         EXPECT_EQ(o.DataScriptHeader, TXMLComponent::DefaultDataScriptHeader());
     }},
    {"empty header elements are empty headers; text, CDATA or none as before",
     "<Project><Options><ScriptHeader/><DataScriptHeader><![CDATA[x]]></DataScriptHeader></Options></Project>",
     [](const TXMLComponent &p) {
         // An empty element means that the user wants no header, which differs from a missing
         // element, where the default header is used.
         EXPECT_EQ(p.TamzoOptions.ScriptHeader, "");
         // CDATA is not taken as the header's text, so the default stays in place of "x".
         EXPECT_EQ(p.TamzoOptions.DataScriptHeader, TXMLComponent::DefaultDataScriptHeader());
     }},
    {"a broken SortColsBy stops the options reading",
     "<Project><Version>5.0</Version><Options><CompareTables>false</CompareTables><SortColsBy>x</SortColsBy>"
     "<IgnoreDefaults>true</IgnoreDefaults><CommandTimeout>5</CommandTimeout></Options>"
     "<Structure><Execute>true</Execute></Structure></Project>",
     [](const TXMLComponent &p) {
         // CompareTables is read before SortColsBy and keeps the value from the file.
         // IgnoreDefaults and CommandTimeout are read after it and keep their defaults, 600 and
         // not 5 for the timeout.
         EXPECT_FALSE(p.TamzoOptions.CompareTables);
         EXPECT_FALSE(p.TamzoOptions.IgnoreDefaults);
         EXPECT_EQ(p.TamzoOptions.CommandTimeout, 600);
         ASSERT_TRUE(p.StructureComparison); // the load goes on
         EXPECT_TRUE(p.StructureComparison->Execute);
     }},
    {"current files: numeric export settings and the later flags",
     "<Project><Version>5.0</Version><Options><RowDeliminiter>3</RowDeliminiter>"
     "<ColumnDeliminiter>x</ColumnDeliminiter><SaveFormat>1</SaveFormat><ConnectionTimeout>abc</ConnectionTimeout>"
     "<DropAndRecreateTables>1</DropAndRecreateTables><OwnerMapping>dbo,\"Sales dept\",x</OwnerMapping>"
     "<ScriptHeader>a\nb\n</ScriptHeader>"
     "<UserList><UserItem><Username>u1</Username></UserItem><userItem><Username>u2</Username>"
     "<Selected>true</Selected></userItem></UserList></Options></Project>",
     [](const TXMLComponent &p) {
         const TTamzoOptions &o = p.TamzoOptions;
         // A readable number is taken as it is, while the "x" of the column setting becomes 0 and
         // the "abc" of the timeout becomes 60, without an exception.
         EXPECT_EQ(o.RowDeliminiter, 3);
         EXPECT_EQ(o.ColumnDeliminiter, 0);
         EXPECT_EQ(o.SaveFormat, 1);
         EXPECT_EQ(o.ConnectionTimeout, 60);
         // Read because the file has version 5.0. The next case has the same element without a
         // version, and there it is ignored.
         EXPECT_TRUE(o.DropAndRecreateTables);
         // Owner names keep their case: servers with a case-sensitive
         // collation tell "dbo" from "DBO".
         EXPECT_EQ(o.OwnerMapping, (QStringList{"dbo", "Sales dept", "x"}));
         EXPECT_EQ(o.ScriptHeader, "a\r\nb\r\n");
         ASSERT_EQ(o.SchemaSelectionList.size(), 2u);
         // The first entry has no Selected element and counts as not selected. The second is found
         // although its tag starts with a small letter.
         EXPECT_FALSE(o.SchemaSelectionList[0]->Selected);
         EXPECT_EQ(o.SchemaSelectionList[1]->Name, "u2");
         EXPECT_TRUE(o.SchemaSelectionList[1]->Selected);
     }},
    {"older files: word forms of the export settings, later flags not read",
     "<Project><Options><RowDeliminiter>Semicolon</RowDeliminiter><ColumnDeliminiter> tab</ColumnDeliminiter>"
     "<TextQualifier>Single Quote {'}</TextQualifier><SaveFormat>3</SaveFormat>"
     "<DisplayFilters>f</DisplayFilters><DropAndRecreateTables>true</DropAndRecreateTables></Options></Project>",
     [](const TXMLComponent &p) {
         const TTamzoOptions &o = p.TamzoOptions;
         // Without a version the settings are looked up as words: "Semicolon" gives 3, " tab" with
         // its leading blank gives 2, and the quote text gives 1.
         EXPECT_EQ(o.RowDeliminiter, 3);
         EXPECT_EQ(o.ColumnDeliminiter, 2);
         EXPECT_EQ(o.TextQualifier, 1);
         EXPECT_EQ(o.SaveFormat, 0); // a number is no word
         EXPECT_EQ(o.DisplayFilters, "f");
         EXPECT_FALSE(o.DropAndRecreateTables);
     }},
    {"older files: a column word without its leading blank is unknown",
     "<Project><Options><ColumnDeliminiter>tab</ColumnDeliminiter><RowDeliminiter>3</RowDeliminiter></Options>"
     "</Project>",
     [](const TXMLComponent &p) {
         // The words have to match exactly: "tab" without the blank gives 0, and so does the digit
         // 3 for the rows, which is not a word.
         EXPECT_EQ(p.TamzoOptions.ColumnDeliminiter, 0);
         EXPECT_EQ(p.TamzoOptions.RowDeliminiter, 0);
     }},
};

TEST_F(ProjectFile, ReadingCases)
{
    // Numbers the files, so every case is loaded from a file of its own, named case1.sdp,
    // case2.sdp and so on.
    int n = 0;
    for (const ReadCase &c : readCases) {
        SCOPED_TRACE(c.name);
        TXMLComponent p;
        const QString file = write(QStringLiteral("case%1.sdp").arg(++n), c.xml);
        // Fatal for the whole test: when one file throws, the cases after it are not run.
        ASSERT_NO_THROW(p.LoadFile(file));
        c.check(p);
    }
}

TEST_F(ProjectFile, OptionsRoundTripAndDefaults)
{
    // Empty headers are saved as empty elements and come back empty.
    TXMLComponent saved;
    saved.TamzoOptions.ScriptHeader.clear();
    saved.TamzoOptions.DataScriptHeader.clear();
    saved.TamzoOptions.CompareTables = true;
    ASSERT_TRUE(saved.SaveFile(path("empty-headers.sdp")));
    TXMLComponent p;
    ASSERT_TRUE(p.LoadFile(path("empty-headers.sdp")));
    EXPECT_EQ(p.TamzoOptions.ScriptHeader, "");
    EXPECT_EQ(p.TamzoOptions.DataScriptHeader, "");
    EXPECT_TRUE(p.TamzoOptions.CompareTables);

    // A project without options loaded into the same component gets the
    // defaults, not the options of the project loaded before.
    p.TamzoOptions.CompareTables = false;
    p.TamzoOptions.CommandTimeout = 5;
    p.TamzoOptions.SchemaSelectionList.push_back(std::make_unique<TSchemaSelectionItem>(TSchemaSelectionItem{"x", true}));
    ASSERT_TRUE(p.LoadFile(write("no-options.sdp", "<Project><Version>5.0</Version></Project>")));
    EXPECT_TRUE(p.TamzoOptions.CompareTables);
    EXPECT_EQ(p.TamzoOptions.CommandTimeout, 600);
    EXPECT_EQ(p.TamzoOptions.ScriptHeader, TXMLComponent::DefaultScriptHeader());
    EXPECT_EQ(p.TamzoOptions.DataScriptHeader, TXMLComponent::DefaultDataScriptHeader());
    EXPECT_TRUE(p.TamzoOptions.SchemaSelectionList.empty());
}

struct FailCase
{
    const char *xml;
    // The value LoadPosition must have after the exception, which tells how far the load got.
    int position;
};

TEST_F(ProjectFile, UnreadableValuesEndTheLoad)
{
    // The positions follow the order in which the load reads the sections: 0 while the XML is
    // parsed, 1 for the version, 3 for StartUp, 8 for Structure, 9 for Data and 11 for the
    // e-mails. A step added to the load moves the numbers behind it, and the 12 expected after a
    // full load.
    const FailCase cases[] = {
        {"<Project", 0},
        {"<Project><Version>5.0<b/></Version></Project>", 1},
        {"<Project><StartUp>x</StartUp></Project>", 3},
        {"<Project><Structure><Execute>maybe</Execute></Structure></Project>", 8},
        {"<Project><Data><ErrorMode>two</ErrorMode></Data></Project>", 9},
        {"<Project><Emails><EItem><NotifyAlways>yes</NotifyAlways></EItem></Emails></Project>", 11},
    };
    int n = 0;
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.xml);
        TXMLComponent p;
        EXPECT_THROW(p.LoadFile(write(QStringLiteral("bad%1.sdp").arg(++n), c.xml)), EXMLComponentError);
        // The component remains usable after the exception, so a caller can still ask where the
        // load stopped.
        EXPECT_EQ(p.LoadPosition, c.position);
    }
}

// ---- Hostile files ------------------------------------------------------------------------

// `depth` nested elements named `wrapper` around `inner`.
QByteArray nested(const char *wrapper, int depth, const QByteArray &inner)
{
    // For example nested("x", 2, "i") gives <x><x>i</x></x>. The wrapper has to be a bare element
    // name, because the same text also makes the closing tag.
    const QByteArray open = QByteArray("<") + wrapper + ">", close = QByteArray("</") + wrapper + ">";
    return open.repeated(depth) + inner + close.repeated(depth);
}

// Runs `work` on a thread with a 512 KiB stack: a reader that recursed once
// per level of nesting would run out of it at the depths used here.
void onSmallStack(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    // Takes effect only when set before the thread starts.
    thread->setStackSize(512 * 1024);
    thread->start();
    // Blocks until the work is done. The work may use the caller's local variables by reference,
    // and a QThread must not be destroyed while it runs.
    thread->wait();
}

TEST_F(ProjectFile, DeeplyNestedFilesLoad)
{
    // Shared among 30,000 levels, the 524,288 bytes of the small stack leave about 17 bytes for
    // each, less than a recursive call needs. The first file nests two such groups and so reaches
    // 60,000 levels.
    constexpr int deep = 30000;
    // The XML is null in these entries; the content for cases[i] is files[i], so both arrays have
    // to keep the same order and length.
    const ReadCase cases[] = {
        {"options and their schema list below 30,000 levels, a section after them", nullptr,
         [](const TXMLComponent &p) {
             const TTamzoOptions &o = p.TamzoOptions;
             EXPECT_FALSE(o.CompareTables);
             EXPECT_EQ(o.CommandTimeout, 5);
             ASSERT_EQ(o.SchemaSelectionList.size(), 2u);
             EXPECT_EQ(o.SchemaSelectionList[0]->Name, "dbo");
             EXPECT_TRUE(o.SchemaSelectionList[0]->Selected);
             EXPECT_EQ(o.SchemaSelectionList[1]->Name, "sales");
             ASSERT_TRUE(p.StructureComparison);
             EXPECT_TRUE(p.StructureComparison->Execute);
         }},
        {"a connection's fields below 30,000 levels, a generated name configured after them", nullptr,
         [](const TXMLComponent &p) {
             ASSERT_EQ(p.ConnectionItems.size(), 1u);
             EXPECT_EQ(p.ConnectionItems[0]->Side, "A");
             EXPECT_EQ(p.ConnectionItems[0]->ServerName, "deep");
             ASSERT_TRUE(p.Data);
             // Just the end is compared, since a folder may stand before the name. The pattern for
             // index 4 comes after the Data section that uses it, so the load has to know all
             // patterns before it fills in names.
             EXPECT_TRUE(p.Data->Filename.endsWith("deep.sql")) << qPrintable(p.Data->Filename);
         }},
    };
    const QByteArray files[] = {
        "<Project><Version>5.0</Version>"
            + nested("x", deep,
                     "<Options><CompareTables>false</CompareTables><CommandTimeout>5</CommandTimeout>"
                     "<UserList>" + nested("group", deep, "<UserItem><Username>dbo</Username><Selected>true</Selected>"
                                                          "</UserItem><UserItem><Username>sales</Username></UserItem>")
                         + "</UserList></Options>")
            + "<Structure><Execute>true</Execute></Structure></Project>",
        "<Project><Connections><LItem><Side>A</Side>" + nested("x", deep, "<ServerName>deep</ServerName>")
            + "</LItem></Connections><Data><Filename><RANDOMFILE>4</RANDOMFILE></Filename></Data>"
            + nested("y", deep, "<CFGRANDOMFILE ID=\"4\">'deep.sql'</CFGRANDOMFILE>") + "</Project>",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Written on the test's own thread, which leaves the small stack to the load, the check
        // and the component's destruction.
        const QString file = write(QStringLiteral("deep%1.sdp").arg(i), files[i]);
        onSmallStack([&] {
            TXMLComponent p;
            // The assertion stands inside the lambda, so a failure skips the check of this file
            // and the loop goes on with the next.
            ASSERT_NO_THROW(p.LoadFile(file));
            cases[i].check(p);
        });
    }
}

TEST_F(ProjectFile, TruncatedFilesFailTheLoad)
{
    TXMLComponent saved;
    fillProject(saved);
    ASSERT_TRUE(saved.SaveFile(path("whole.sdp")));
    // Trailing white space is removed because a cut within it would leave a complete document,
    // which loads and would be counted as a failure.
    const QByteArray whole = read(path("whole.sdp")).trimmed();
    // Cuts short of the whole file (at every tag boundary and every few
    // characters between): refused with a message, never read in part.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        // Skips a cut unless it falls before a "<", after a ">" or on a multiple of 11: 22 is
        // always tried, 23 only at the edge of a tag. The test for zero keeps the index cut - 1
        // from going below the start.
        if (whole[cut] != '<' && (cut == 0 || whole[cut - 1] != '>') && cut % 11 != 0)
            continue;
        TXMLComponent p;
        try {
            p.LoadFile(write(QStringLiteral("cut%1.sdp").arg(cut), whole.left(cut)));
            ADD_FAILURE() << "a file cut at " << cut << " loaded";
        } catch (const EXMLComponentError &e) {
            EXPECT_FALSE(e.message().isEmpty());
            // Position 0 is the parsing of the XML, so the load gave up before it took over any
            // section.
            EXPECT_EQ(p.LoadPosition, 0) << cut;
            EXPECT_TRUE(p.ConnectionItems.empty()) << cut;
        }
    }
}

// ---- A full disk ---------------------------------------------------------------------------

// Where a full disk stops the project file: its first byte, the middle of
// a file larger than a write buffer, and the last buffered piece that only
// the commit writes.
struct ProjectDiskCase
{
    const char *name;
    // The size in bytes at which FileSizeLimit stops the writing.
    qint64 limit;
    // Length of the comment in ASCII letters, each at least one byte in the file, so the file is
    // longer than this number and passes the limit in every case.
    int commentChars; // the file is a little longer
};

// Joins the folder and the key of ProjectFile with a gtest parameter, so TEST_P can use path, read
// and fillProject as the other tests do.
class ProjectOnAFullDisk : public ProjectFile, public ::testing::WithParamInterface<ProjectDiskCase>
{
};

// The earlier project stays byte for byte, nothing is left beside it, and
// the save raises naming the file in the system's words.
TEST_P(ProjectOnAFullDisk, KeepsTheEarlierProjectAndSaysWhy)
{
    const ProjectDiskCase c = GetParam();
    const QString target = path(QStringLiteral("nightly.sdp"));
    TXMLComponent first;
    fillProject(first);
    ASSERT_TRUE(first.SaveFile(target));
    const QByteArray earlier = read(target);
    // Taken after the first save, so the list already holds the key file which that save created.
    // Taken earlier, it would differ at the end even without a file left over.
    const QStringList before = tamzo::testsupport::FolderEntries(m_dir.path());

    TXMLComponent second;
    fillProject(second);
    second.Comment = QString(c.commentChars, u'c');
    // Keeps this text when nothing is thrown, and the comparison below then fails showing "saved"
    // in place of a message.
    QString raised = QStringLiteral("saved");
    {
        // Holds the limit for this block alone. It has to end before the later save, which is
        // expected to succeed.
        tamzo::testsupport::FileSizeLimit full(c.limit);
        try {
            second.SaveFile(target);
        } catch (const EXMLComponentError &e) {
            raised = e.message();
        }
    }
    // The disk is simulated by a limit on the size of a file, so the system's words are those for
    // a file that is too large and not those for a lack of space.
    EXPECT_EQ(raised.toStdString(),
              QStringLiteral("Cannot write file \"%1\": File too large").arg(target).toStdString());
    // Compared inside EXPECT_TRUE, so a failure prints this sentence and not the bytes of both
    // files.
    EXPECT_TRUE(read(target) == earlier) << "the earlier project was changed";
    EXPECT_EQ(tamzo::testsupport::FolderEntries(m_dir.path()), before) << "no temporary file is left";

    // With room again the project is saved and reads back.
    ASSERT_TRUE(second.SaveFile(target));
    // A fresh component, so the comment can only come from the file and not from an earlier load.
    TXMLComponent again;
    again.LoadFile(target);
    EXPECT_EQ(again.Comment.size(), c.commentChars);
}

// With limit 0 not even the first byte fits; 100,000 lies well inside a file of over 300,000
// bytes; 4,000 is passed by a file of little more than 10,000. The last argument makes each case's
// name part of the test name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Writes, ProjectOnAFullDisk,
                         ::testing::Values(ProjectDiskCase{"AtTheStart", 0, 300000},
                                           ProjectDiskCase{"InTheMiddle", 100000, 300000},
                                           ProjectDiskCase{"AtCommit", 4000, 10000}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Generated file names --------------------------------------------------------------

TEST_F(ProjectFile, GeneratedFileNames)
{
    // This folder has to exist before the load, because a DIR that does not exist is dropped from
    // the name, as the second pattern shows.
    QDir(m_dir.path()).mkdir("out");
    const QString out = path("out");
    // The call to arg with four texts fills all places in one pass, so a percent sign in a path is
    // not taken for a place. The 501 letters of the third folder are one more than the 500
    // allowed, and the 256 letters of its pattern are already too many.
    const QString xml = QStringLiteral(
        "<Project><CFGRANDOMFILE ID=\"1\" DIR=\"%1\">'cmp_'yyyy'.sql'</CFGRANDOMFILE>"
        "<x><CFGRANDOMFILE id=\"2\" Dir=\"%2\">'n'hh:nn'.log'</CFGRANDOMFILE></x>"
        "<CFGRANDOMFILE ID=\"3\" DIR=\"%3\">%4</CFGRANDOMFILE>"
        "<Structure><Filename><RANDOMFILE>1</RANDOMFILE></Filename><FilenameAlt><RANDOMFILE>1</RANDOMFILE>"
        "</FilenameAlt><SchemaA><RANDOMFILE>10</RANDOMFILE></SchemaA><SchemaB><RANDOMFILE>x</RANDOMFILE></SchemaB>"
        "</Structure>"
        "<Data><Filename><RANDOMFILE>2</RANDOMFILE></Filename><FilenameAlt><RANDOMFILE>3</RANDOMFILE></FilenameAlt>"
        "</Data>"
        "<Reports><RItem><Filename><RANDOMFILE>5</RANDOMFILE></Filename></RItem>"
        "<RItem><Filename><RANDOMFILE>5</RANDOMFILE></Filename></RItem></Reports></Project>")
        .arg(out, path("missing"), QString(501, u'd'), QString(256, u'y'));

    TXMLComponent p;
    // The folder used for index 3, whose own DIR is too long. It has to be set before the load,
    // which makes the names.
    p.DefaultPath = m_dir.path();
    ASSERT_NO_THROW(p.LoadFile(write("random.sdp", xml.toUtf8())));
    const QString year = QString::number(QDate::currentDate().year());
    // The quoted parts of the pattern are copied and yyyy becomes the year, so in 2024 the name
    // would be cmp_2024.sql.
    EXPECT_EQ(p.StructureComparison->Filename, out + "/cmp_" + year + ".sql");
    EXPECT_EQ(p.StructureComparison->FilenameAlt, p.StructureComparison->Filename); // same index, same name
    // Neither 10 nor "x" is accepted as an index. The name is then left empty and the load goes
    // on.
    EXPECT_EQ(p.StructureComparison->SchemaA, "");
    EXPECT_EQ(p.StructureComparison->SchemaB, "");
    // A folder that does not exist gives a name without folder; the ":"
    // of the pattern cannot stand in a file name.
    EXPECT_TRUE(QRegularExpression("^n\\d\\d_\\d\\d\\.log$").match(p.Data->Filename).hasMatch()) << qPrintable(p.Data->Filename);
    // A folder over 500 characters gives the default folder, a pattern of
    // 256 characters the fallback name.
    const QRegularExpression fallback("^\\d{12}script(_\\d+)?\\.sql$");
    // Fatal, because the next line cuts off the folder and the slash by length and would otherwise
    // compare a wrong piece of the name.
    ASSERT_TRUE(p.Data->FilenameAlt.startsWith(m_dir.path() + "/"));
    EXPECT_TRUE(fallback.match(p.Data->FilenameAlt.mid(m_dir.path().size() + 1)).hasMatch());
    // Without a configuration the fallback name is made afresh each time and
    // two of them never collide.
    const QString r1 = p.ReportItems[0]->Filename, r2 = p.ReportItems[1]->Filename;
    EXPECT_TRUE(fallback.match(r1).hasMatch()) << qPrintable(r1);
    EXPECT_TRUE(fallback.match(r2).hasMatch()) << qPrintable(r2);
    // Both names come from the same load, so their digits may well be equal; the optional
    // underscore and number in the fallback pattern are what can tell them apart.
    EXPECT_NE(r1, r2);
    // A fallback name is not remembered for its index, unlike a name made from a pattern. If it
    // were, the second report would have been given the first one's name.
    EXPECT_EQ(p.RFileNames[5], "");

    // Remembered names outlive the load: a later project asking for index 1
    // gets the same name, and saving writes the names, not the elements.
    ASSERT_NO_THROW(p.LoadFile(write("random2.sdp",
                                     "<Project><Structure><Filename><RANDOMFILE>1</RANDOMFILE></Filename>"
                                     "</Structure></Project>")));
    // The second file has no CFGRANDOMFILE element, so this name can come only from what the
    // component kept from the first load.
    EXPECT_EQ(p.StructureComparison->Filename, out + "/cmp_" + year + ".sql");
    ASSERT_TRUE(p.SaveFile(path("saved.sdp")));
    EXPECT_FALSE(read(path("saved.sdp")).contains("RANDOMFILE"));
}

// ---- Date-time patterns ------------------------------------------------------------------

TEST(DateTimeFormat, Tokens)
{
    // Month, day, minute and second have one digit each, so forms with and without a leading zero
    // differ. The 45 milliseconds do the same for z and zzz.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    // Half past midnight, which a 12-hour clock has to show as 12 and not as 0.
    const QDateTime morning(QDate(2024, 12, 25), QTime(0, 30, 0));
    // The meaning of mm depends on what stands before it: in "dd-MM-yyyy HH:mm" the first is the
    // month, 03, and the one after the hours is the minutes, 07. The token nn is always minutes,
    // so "mmddyyhhnnss" gives 03 05 24 14 07 09 without the blanks.
    struct Case
    {
        const char *pattern;
        // The pattern "c" is tried at three times because it leaves out the time at exactly
        // midnight; half a second later it shows 12:00:00 AM.
        QDateTime when;
        // Names of months and days are the English ones, and text in single or double quotes is
        // copied without the quotes. Characters that are no token, such as brackets, stay as they
        // are.
        const char *expected;
    } cases[] = {
        {"mmddyyhhnnss", when, "030524140709"},
        {"d/m/y h:n:s", when, "5/3/24 14:7:9"},
        {"dd-MM-yyyy HH:mm", when, "05-03-2024 14:07"},
        {"ddd dddd mmm mmmm", when, "Tue Tuesday Mar March"},
        {"ddddd", when, "3/5/2024"},
        {"dddddd", when, "Tuesday, March 5, 2024"},
        {"hh:nn am/pm", when, "02:07 pm"},
        {"h a/p", morning, "12 a"},
        {"hh AMPM", when, "02 PM"},
        {"z zzz", when, "45 045"},
        {"c", when, "3/5/2024 2:07:09 PM"},
        {"c", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "3/5/2024"},
        {"c", QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 500)), "3/5/2024 12:00:00 AM"},
        {"t|tt", when, "2:07 PM|2:07:09 PM"},
        {"'yyyy'\"mm\"yyy", when, "yyyymm2024"},
        {"[x]#", when, "[x]#"},
        {"g e", when, "AD 2024"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.when), QString::fromUtf8(c.expected)) << c.pattern;
}

// Covers three ways to get an invalid value: nothing set, a day that does not exist (30 February)
// and a time without a date.
TEST(DateTimeFormat, AnInvalidDateFormatsAsEmpty)
{
    // Month and day names would be looked up with index -1.
    const QDateTime invalid[] = {QDateTime(), QDateTime(QDate(2024, 2, 30), QTime(1, 2, 3)),
                                 QDateTime(QDate(), QTime(10, 0))};
    // Tries each date with each pattern. The quoted 'x' needs no date at all and must still give
    // nothing, so validity is decided for the whole call and not token by token.
    for (const QDateTime &when : invalid)
        for (const char *pattern : {"mmm", "mmmm", "ddd", "dddd", "dddddd", "c", "mmddyyhhnnss", "'x'"})
            EXPECT_EQ(FormatDateTime(QString::fromUtf8(pattern), when), QString()) << pattern;
}

} // namespace
