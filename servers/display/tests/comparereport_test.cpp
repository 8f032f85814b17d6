// The report data files of the comparisons, read back with the tests'
// report reader: the structure comparison's file over schemas compared by
// the engine (kinds switched off, every exclusion of the report filter,
// the object of a pair only in B, names holding quotes and the separator,
// a tab separator, the database properties' rows), the data comparison's
// file from hand-filled items, the report items of the comparison HTML
// report, the folders they are written in and their clean-up.

#include "listfixture.h"
#include "reportreader.h"

#include "comparereport.h"
#include "reportfolder.h"
#include "sql2005displayserver.h"
#include "tamzoconstants.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tamzo::display::testing {
namespace {

// A field as read: a quoted text in double quotes, anything else as it is.
QString fieldText(const ReportField &Field)
{
    // Quotes inside the text are not escaped, so a name such as Only,"A" comes out as "Only,"A""
    // and the expected rows are written the same way.
    return Field.form == ReportField::Quoted ? u'"' + Field.text + u'"' : Field.text;
}

// Joins the fields with a bar whatever separator the file used, so one set of expected rows serves
// files written with a comma, a semicolon or a tab.
QStringList tableRows(const ReportTable &Table)
{
    QStringList rows;
    for (const auto &row : Table.rows) {
        QStringList fields;
        for (const ReportField &field : row)
            fields << fieldText(field);
        rows << fields.join(u'|');
    }
    return rows;
}

// Gives each test its own temporary directory as TempLocation and the helpers to switch report
// options, fill two schemas and read the written file back.
class ComparisonReportTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // TempLocation that was never set.
        ASSERT_TRUE(temp.isValid());
        options->GeneralOptions()->SetTempLocation(temp.path());
    }

    // Finds the setter by name: the option list is expanded into one comparison per option, and
    // the first match sets the value and returns. An unknown name reaches FAIL, which marks the
    // test as failed but leaves this helper alone, so the calling test runs on.
    void setReportOption(const QString &Name, bool On)
    {
        const auto group = options->ReportFilters();
// Only options of type WordBool can match a name. As this function is no template, the branch
// dropped by if constexpr is still compiled, so the setter of every listed option has to accept a
// WordBool argument.
#define TAMZO_TEST_REPORT_OPTION(Option, Type, ...)                                                    \
    if constexpr (std::is_same_v<TAMZO_OPTION_TYPE(Type), com::WordBool>)                              \
        if (Name == QLatin1StringView(#Option))                                                         \
            return group->Set##Option(On ? com::WordTrue : com::WordFalse);
        TAMZO_REPORTFILTERS_OPTIONS(TAMZO_TEST_REPORT_OPTION)
#undef TAMZO_TEST_REPORT_OPTION
        FAIL() << "no report option " << Name.toStdString();
    }

    // The file lies in the private folder below the location, not in the location itself; the
    // folder tests check both paths.
    QString reportPath(const QString &Location) const
    {
        return privateReportFolderPath(Location) + QStringLiteral("TamzoObjects.txt");
    }

    // Reads below the test's own directory, so it fits as long as TempLocation points there, with
    // or without a trailing delimiter.
    ReportTable readReport(QChar Separator) const { return readReportFile(reportPath(temp.path()), Separator); }

    // Pairs of several kinds: a table only in A, one in both that differs,
    // a view only in B (owner "b"), a procedure in both, names with a
    // double quote and the separator, two database properties only in A,
    // a schema (a kind the file leaves out).
    void compareFixture()
    {
        const auto ta = table(a.get(), QStringLiteral("Both"));
        const auto tb = table(b.get(), QStringLiteral("Both"));
        // The column type is the one difference between the two tables, which gives the pair
        // status 3 (different) with fix status 6.
        column(ta.get(), QStringLiteral("c"), QStringLiteral("int"));
        column(tb.get(), QStringLiteral("c"), QStringLiteral("bigint"));
        table(a.get(), QStringLiteral("Only,\"A\""));
        object(b.get(), otView, QStringLiteral("V"), QStringLiteral("b"));
        // The same procedure goes into both schemas, which makes the one identical pair, 0/0. Its
        // owner holds a tab so that the file with the tab separator has the separator inside a
        // field.
        for (ISQLSchema *side : {a.get(), b.get()})
            object(side, otSP, QStringLiteral("P"), QStringLiteral("o\tx"));
        object(a.get(), otSchema, QStringLiteral("s"), QString());
        // The properties exist in A alone, yet their rows carry 3/6 and not the 2/3 of a table
        // only in A: each row shows the state of the database properties as a whole.
        for (const char *name : {"p1", "p2"}) {
            auto p = CoSQLExtendedProperty::Create();
            p->Initialise(events->asEvents());
            p->SetPropName(QLatin1StringView(name));
            p->SetPropValue(QStringLiteral("1"));
            add(a->Properties().get(), p.get());
        }
        // The engine has to compare before the file is prepared, because the statuses and fix
        // statuses in the rows are the results of this comparison.
        ASSERT_TRUE(compareSchemas());
        compare->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                            display.get(), display.get());
    }

    // Removes the directory with whatever is left in it when the fixture is destroyed, so tests
    // need not delete their reports.
    QTemporaryDir temp;
};

// ---- the structure comparison's file --------------------------------------------------

TEST_F(ComparisonReportTest, TheStructureFileHoldsTheReportedPairsKindByKind)
{
    compareFixture();
    // Both dbo.Both 3/6, dbo.Only,"A" 2/3, b.V 1/4, o\tx.P 0/0, database 3/6.
    const QStringList all = {
        "0|0|\"dbo\"|\"Both\"|3|6",
        "1|0|\"dbo\"|\"Only,\"A\"\"|2|3",
        "2|1|\"b\"|\"V\"|1|4",
        "3|2|\"o\tx\"|\"P\"|0|0",
        "4|10|\"\"|\"Database Properties\"|3|6",
        "5|10|\"\"|\"Database Properties\"|3|6",
    };
    // One run of the file with some options off. The expected rows are given as indexes into the
    // full list, so a case states which pairs stay and the loop works out their new numbers.
    struct Case
    {
        const char *name;
        QStringList off;     // report options switched off
        QList<int> rows;     // of `all`, renumbered from 0
    } cases[] = {
        {"everything", {}, {0, 1, 2, 3, 4, 5}},
        {"no tables", {"DisplayTables"}, {2, 3, 4, 5}},
        {"no views, procedures, database properties", {"DisplayViews", "DisplayProcedures", "DisplayDatabaseProperties"},
         {0, 1}},
        {"no identical", {"DisplayIdentical"}, {0, 1, 2, 4, 5}},
        {"no missing (only in B)", {"DisplayMissing"}, {0, 1, 3, 4, 5}},
        {"no additional (only in A)", {"DisplayAdditional"}, {0, 2, 3, 4, 5}},
        {"no different", {"DisplayDifferent"}, {1, 2, 3}},
        {"no added objects", {"DisplayAddedObjects"}, {0, 2, 3, 4, 5}},
        {"no deleted objects", {"DisplayDeletedObjects"}, {0, 1, 3, 4, 5}},
        {"no modified objects", {"DisplayModifiedObjects"}, {1, 2, 3}},
        {"no ignored objects, nothing ignored", {"DisplayIgnoredObjects"}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The options are switched off for this case and on again at its end, so each case starts
        // from the full report.
        for (const QString &name : c.off)
            setReportOption(name, false);
        // The separator argument has two characters, but the file is read back with the comma
        // alone: the first character is the one that separates.
        ASSERT_TRUE(compare->PrepareSchemaDiffReportFiles(QStringLiteral(",;")));
        const ReportTable report = readReport(u',');
        EXPECT_TRUE(report.bom);
        EXPECT_EQ(report.error, QString());
        EXPECT_EQ(report.header, QStringList({"OID", "Type", "Owner", "Name", "Status", "FixStatus"}));
        QStringList want;
        for (int row : c.rows) {
            QString line = all[row];
            // The OID counts the rows written, not the pairs compared, so the old number up to the
            // first bar is replaced. With tables off, the first row kept is 2|1|"b"|"V"|1|4; the
            // list is still empty, so it becomes 0|1|"b"|"V"|1|4.
            want << QString::number(want.size()) + line.mid(line.indexOf(u'|'));
        }
        EXPECT_EQ(tableRows(report), want);
        for (const QString &name : c.off)
            setReportOption(name, true);
    }
    // Errors are reported through the events object, so an empty log shows that no case raised a
    // message.
    EXPECT_EQ(events->callTexts(), QStringList());
}

TEST_F(ComparisonReportTest, IgnoredPairsTabsAndEveryKindSwitchedOff)
{
    compareFixture();
    // With the selection cleared, the pairs that differ count as ignored, and switching off
    // DisplayIgnoredObjects drops them. The procedure moves from number 3 to 0 as the sole row
    // left.
    ASSERT_TRUE(engine->ClearSelection());
    setReportOption(QStringLiteral("DisplayIgnoredObjects"), false);
    ASSERT_TRUE(compare->PrepareSchemaDiffReportFiles(QStringLiteral("\t")));
    ReportTable report = readReport(u'\t');
    EXPECT_EQ(report.error, QString());
    // Only the identical procedure keeps its action (none).
    EXPECT_EQ(tableRows(report), QStringList{"0|2|\"o\tx\"|\"P\"|0|0"});

    // DisplayIgnoredObjects is still off here. With these four kinds off as well nothing remains
    // to report, and the call still succeeds and writes a file with the header alone.
    for (const char *kind : {"DisplayTables", "DisplayViews", "DisplayProcedures", "DisplayDatabaseProperties"})
        setReportOption(QLatin1StringView(kind), false);
    ASSERT_TRUE(compare->PrepareSchemaDiffReportFiles(QStringLiteral(",")));
    report = readReport(u',');
    EXPECT_EQ(report.error, QString());
    EXPECT_EQ(report.header.size(), 6);
    EXPECT_TRUE(report.rows.empty());
    // The raw bytes are compared here because the report reader would hide them: the byte order
    // mark FF FE, UTF-16 in little-endian order and a line ending of CR and LF.
    QFile file(reportPath(temp.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xFF\xFE", 2) + utf16LittleEndian(QStringLiteral(
                                                              "OID,Type,Owner,Name,Status,FixStatus\r\n")));
}

TEST_F(ComparisonReportTest, IsReportableExcludesByEachOption)
{
    // The sample pairs show what an option must exclude, and the count over the whole grid shows
    // that it excludes nothing more. Options on the status take whole rows of eight:
    // DisplayIdentical covers statuses 0 and 4, so 16. Options on the fix status take columns of
    // five: DisplayAddedObjects covers 1 and 3, so 10, while DisplayIgnoredObjects covers 7 alone,
    // so 5.
    struct Case
    {
        const char *option;
        // The fix status 0x103 lies outside the grid and is not part of the count. It has the same
        // low byte as 3 and must be excluded along with it, so bits above that byte do not hide an
        // added object.
        QList<QPair<int, int>> excluded; // (status, fix status)
        int count;                       // of the 40 pairs of statuses 0-4 and fix statuses 0-7
    } cases[] = {
        {"DisplayIdentical", {{0, 0}, {4, 6}}, 16},
        {"DisplayMissing", {{1, 4}}, 8},
        {"DisplayAdditional", {{2, 3}}, 8},
        {"DisplayDifferent", {{3, 6}}, 8},
        {"DisplayAddedObjects", {{2, 1}, {1, 3}, {1, 0x103}}, 10},
        {"DisplayDeletedObjects", {{2, 2}, {1, 4}}, 10},
        {"DisplayModifiedObjects", {{3, 5}, {3, 6}}, 10},
        {"DisplayIgnoredObjects", {{3, 7}}, 5},
    };
    QList<QPair<int, int>> every;
    for (int status = 0; status <= 4; ++status)
        for (int fix = 0; fix <= 7; ++fix)
            every << qMakePair(status, fix);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        // With every option on all 40 pairs are reportable. This also shows that the case before
        // has restored its option.
        for (const auto &[status, fix] : every)
            EXPECT_TRUE(IsReportable(options.get(), status, fix));
        setReportOption(QLatin1StringView(c.option), false);
        for (const auto &[status, fix] : c.excluded)
            EXPECT_FALSE(IsReportable(options.get(), status, fix)) << status << " " << fix;
        int excluded = 0;
        // The negated result adds 1 for each pair left out and 0 for the others.
        for (const auto &[status, fix] : every)
            excluded += !IsReportable(options.get(), status, fix);
        EXPECT_EQ(excluded, c.count);
        setReportOption(QLatin1StringView(c.option), true);
    }
}

// ---- folders and clean-up ---------------------------------------------------------------

TEST_F(ComparisonReportTest, TheFileLiesInThePrivateFolderAndDeleteReportFilesRemovesIt)
{
    compareFixture();
    // The option and the folder really used are kept apart, since a trailing delimiter must not
    // change the path and a missing folder must lead to another one.
    struct Case
    {
        const char *name;
        QString option;   // TempLocation
        QString location; // where the private folder is made
    } cases[] = {
        {"TempLocation", temp.path(), temp.path()},
        {"TempLocation with a trailing delimiter", temp.path() + u'/', temp.path()},
        {"a missing TempLocation falls back to the temporary folder", temp.path() + QStringLiteral("/gone"),
         QDir::tempPath()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        options->GeneralOptions()->SetTempLocation(c.option);
        ASSERT_TRUE(compare->PrepareSchemaDiffReportFiles(QStringLiteral(",")));
        const QString path = reportPath(c.location);
        ASSERT_TRUE(QFileInfo::exists(path));
        // The private folder is there to keep the report from other users, so neither the group
        // nor others may have read permission on the file.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        EXPECT_FALSE(QFileInfo::exists(c.location + QStringLiteral("/TamzoObjects.txt")));
        // Deleting takes the private folder away as well as the file, so nothing is left behind in
        // the location, be it the test's directory or the system's temporary folder.
        compare->DeleteReportFiles();
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_FALSE(QFileInfo::exists(privateReportFolderPath(c.location)));
    }
    compare->DeleteReportFiles(); // nothing there: silent
    EXPECT_EQ(events->callTexts(), QStringList());
}

TEST_F(ComparisonReportTest, NeitherFolderGivesTheTempFileMessageAndWritesNothing)
{
    compareFixture();
    const QString gone = temp.path() + QStringLiteral("/gone");
    // On Unix QDir::tempPath() follows TMPDIR. Pointing it at a missing folder takes away the
    // fallback that would otherwise let the call succeed.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", gone.toUtf8());
    options->GeneralOptions()->SetTempLocation(gone);
    // The result is kept and checked later, so that the environment is restored before an
    // assertion can end the test and leave other tests with a broken TMPDIR.
    const bool written = compare->PrepareSchemaDiffReportFiles(QStringLiteral(","));
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed again instead of being set to an empty text.
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    EXPECT_FALSE(written);
    const QStringList calls = events->callTexts();
    // The failure gives two messages: the first names the configured folder with code -15, the
    // second comes from the method that was called.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], QStringLiteral("ErrorDetails(Cannot Create Temp File##Please ensure the temp location in "
                                       "options has been set correctly.") +
                            gone + QStringLiteral(", -15)"));
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("ErrorDetails(Error in PrepareSchemaDiffReportFiles: ")));
    EXPECT_FALSE(QFileInfo::exists(gone));

    // No separator: nothing is made.
    options->GeneralOptions()->SetTempLocation(temp.path());
    // Clears the two messages above, so that the last check sees the message about the separator
    // alone.
    events->clearLog();
    // TempLocation is valid again, so the empty separator is the sole reason for the refusal, and
    // it is refused before the private folder is made.
    EXPECT_FALSE(compare->PrepareSchemaDiffReportFiles(QString()));
    EXPECT_FALSE(QFileInfo::exists(privateReportFolderPath(temp.path())));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in PrepareSchemaDiffReportFiles: No separator given, 0)"});
}

// ---- the data comparison's file ----------------------------------------------------------

TEST_F(ComparisonReportTest, TheDataFileHasARowPerSelectedTable)
{
    const auto data = com::makeObject<TSQL2008DataCompareDisplay>();
    // No comparison objects are passed in the last two arguments; the rows come from the items
    // handed to the prepare call.
    data->Initialise(events->asEvents(), options.get(), a.get(), b.get(), nullptr, nullptr);
    const auto items = newList();
    // The values of one display item. The second row is not selected and must not reach the file;
    // the third has a name with quotes, a comma and a tab, so it contains the separator in both
    // runs.
    struct Item
    {
        QString name;
        int identical, modified, missing, added;
        bool updateModified, updateMissing, updateAdded;
        int direction;
        bool selected;
    } rows[] = {
        {QStringLiteral("dbo.Orders"), 10, 2, 1, 0, true, false, true, mvRight, true},
        {QStringLiteral("dbo.Skipped"), 1, 1, 1, 1, true, true, true, mvLeft, false},
        {QStringLiteral("dbo.\"Odd\",\tname"), 0, 0, 0, 3, false, false, false, mvLeft, true},
    };
    for (const Item &row : rows) {
        const auto item = CoDataDisplayItem::Create();
        item->Initialise();
        item->SetDisplayName(row.name);
        item->SetDisplayNameA(QStringLiteral("A.") + row.name);
        item->SetDisplayNameB(QStringLiteral("B.") + row.name);
        item->SetIdenticalCount(row.identical);
        item->SetModifiedCount(row.modified);
        item->SetMissingCount(row.missing);
        item->SetAddedCount(row.added);
        item->SetUpdateModified(wordBool(row.updateModified));
        item->SetUpdateMissing(wordBool(row.updateMissing));
        item->SetUpdateAdded(wordBool(row.updateAdded));
        item->SetDirection(row.direction);
        item->SetSelected(wordBool(row.selected));
        items->Add(item.get());
    }
    const QStringList header = {"DisplayName",   "Identical",     "Modified",    "Missing", "Added",
                                "UpdateModified", "UpdateMissing", "UpdateAdded", "Action"};
    for (const QChar separator : {QChar(u','), QChar(u'\t')}) {
        SCOPED_TRACE(int(separator.unicode()));
        // Flags are written as numbers, -1 for true and 0 for false. The action names the side
        // that is changed: mvRight on dbo.Orders gives "Update B.dbo.Orders" from its display name
        // in B, and mvLeft takes the name in A.
        ASSERT_TRUE(data->PrepareRowComparisonReportFiles(items.get(), QString(separator)));
        const ReportTable report = readReport(separator);
        EXPECT_TRUE(report.bom);
        EXPECT_EQ(report.error, QString());
        EXPECT_EQ(report.header, header);
        EXPECT_EQ(tableRows(report),
                  QStringList({"\"dbo.Orders\"|10|2|1|0|-1|0|-1|\"Update B.dbo.Orders\"",
                               "\"dbo.\"Odd\",\tname\"|0|0|0|3|0|0|0|\"Update A.dbo.\"Odd\",\tname\""}));
    }

    // Nothing selected: the header alone; written again, the file is
    // replaced.
    for (const auto &item : itemsOf<IDataDisplayItem>(items.get()))
        item->SetSelected(com::WordFalse);
    ASSERT_TRUE(data->PrepareRowComparisonReportFiles(items.get(), QStringLiteral(",")));
    const ReportTable report = readReport(u',');
    EXPECT_EQ(report.header, header);
    EXPECT_TRUE(report.rows.empty());

    const QString path = reportPath(temp.path());
    ASSERT_TRUE(QFileInfo::exists(path));
    // The file was written without the trailing delimiter and is deleted with it, so both
    // spellings must lead to the same private folder.
    options->GeneralOptions()->SetTempLocation(temp.path() + u'/');
    data->DeleteReportFiles();
    EXPECT_FALSE(QFileInfo::exists(path));
    data->DeleteReportFiles();
    EXPECT_EQ(events->callTexts(), QStringList());

    // A missing TempLocation: reported, nothing written.
    options->GeneralOptions()->SetTempLocation(temp.path() + QStringLiteral("/gone"));
    // Unlike the structure file, the data file does not fall back to the system's temporary
    // folder: a missing TempLocation fails the call with one message.
    EXPECT_FALSE(data->PrepareRowComparisonReportFiles(items.get(), QStringLiteral(",")));
    ASSERT_EQ(events->callTexts().size(), 1);
    EXPECT_TRUE(events->callTexts()[0].startsWith(QStringLiteral("ErrorDetails(Error in PrepareRowComparisonReportFiles: ")));
    EXPECT_FALSE(QFileInfo::exists(temp.path() + QStringLiteral("/gone")));
}

// ---- the report items ----------------------------------------------------------------------

TEST_F(ComparisonReportTest, ReportItemsAreTheSelectedItemsOfReportedKinds)
{
    const auto items = newList();
    // Of these eight items the view is not selected, and the procedure and the user lose their
    // options below, which leaves five. The table appears twice and both entries are kept, in the
    // order of the list.
    struct Row
    {
        int kind;
        bool selected;
    } rows[] = {{otTable, true},  {otView, false}, {otSP, true},       {otDB, true},
                {otUser, true},   {otSequence, true}, {otStoplist, true}, {otTable, true}};
    for (const Row &row : rows) {
        const auto item = CoCompareItem::Create();
        item->Initialise();
        item->SetObjectType(row.kind);
        item->SetName(ObjectTypeName(row.kind));
        item->SetSelected(wordBool(row.selected));
        items->Add(item.get());
    }
    const auto details = CoReportDetails::Create();
    details->SetViewsSelected(com::WordTrue); // reset by the call
    const auto reportItems = newList();
    reportItems->Add(CoCompareItem::Create().get()); // emptied by the call

    setReportOption(QStringLiteral("DisplayProcedures"), false);
    setReportOption(QStringLiteral("DisplayUsers"), false);
    ASSERT_TRUE(compare->PrepareSchemaDiffReportItems(items.get(), reportItems.get(), details.get()));
    QStringList names;
    for (const auto &item : itemsOf<ICompareItem>(reportItems.get()))
        names << item->Name();
    EXPECT_EQ(names, QStringList({"Table", "Database Properties", "Sequence", "Stoplist", "Table"}));
    EXPECT_TRUE(details->TablesSelected());
    EXPECT_TRUE(details->DatabasePropertiesSelected());
    EXPECT_TRUE(details->StoplistsSelected());
    EXPECT_FALSE(details->ViewsSelected());
    EXPECT_FALSE(details->ProceduresSelected());
    EXPECT_FALSE(details->UsersSelected());
    // The sequence is in the report items, yet its flag stays false: being listed does not by
    // itself set a flag.
    EXPECT_FALSE(details->SequencesSelected());

    // A stray entry: the report items are emptied again, the flags set so
    // far stay.
    items->Add(newList().get());
    // Entries are numbered from 0, so the list added after the eight items is entry 8 in the
    // message.
    EXPECT_FALSE(compare->PrepareSchemaDiffReportItems(items.get(), reportItems.get(), details.get()));
    EXPECT_EQ(reportItems->Count(), 0);
    EXPECT_TRUE(details->TablesSelected());
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in PrepareSchemaDiffReportItems: Entry 8 of the list is not a "
                          "comparison item, 0)"});
}

// ---- the SQL Server 2005 comparison display ----------------------------------------------

// The 2005 comparison display over the fixture's comparison: its file
// differs from the 2008 one only in the database properties, one row for
// the comparison as a whole.
TEST_F(ComparisonReportTest, TheSql2005StructureFileGivesTheDatabasePropertiesOneRow)
{
    compareFixture();
    const ComPtr<TSQL2005CompareDisplay> compare2005 = com::makeObject<TSQL2005CompareDisplay>();
    compare2005->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                            display.get(), display.get());
    // Both displays write to the same path, so the 2008 rows have to be read before the 2005
    // display replaces the file.
    ASSERT_TRUE(compare->PrepareSchemaDiffReportFiles(QStringLiteral(",")));
    const QStringList rows2008 = tableRows(readReport(u','));
    // Has to be fatal, as the cases below take single rows out of this list by index.
    ASSERT_EQ(rows2008.size(), 6);

    // The expected rows come from the 2008 file where the numbers agree. Without the identical
    // procedure, number 3, the properties row moves up from 4 to 3, so it is written out. A null
    // option name means that nothing is switched off.
    struct Case
    {
        const char *name;
        const char *off;
        QStringList rows;
    } cases[] = {
        {"everything", nullptr, rows2008.mid(0, 5)},
        {"no identical: consecutive numbers", "DisplayIdentical",
         {rows2008[0], rows2008[1], rows2008[2], "3|10|\"\"|\"Database Properties\"|3|6"}},
        {"no different: no properties row", "DisplayDifferent", {"0|0|\"dbo\"|\"Only,\"A\"\"|2|3",
                                                                  "1|1|\"b\"|\"V\"|1|4", "2|2|\"o\tx\"|\"P\"|0|0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.off)
            setReportOption(QLatin1StringView(c.off), false);
        ASSERT_TRUE(compare2005->PrepareSchemaDiffReportFiles(QStringLiteral(";,")));
        const ReportTable report = readReport(u';');
        EXPECT_TRUE(report.bom);
        EXPECT_EQ(report.header, QStringList({"OID", "Type", "Owner", "Name", "Status", "FixStatus"}));
        EXPECT_EQ(tableRows(report), c.rows);
        if (c.off)
            setReportOption(QLatin1StringView(c.off), true);
    }

    // No property at all: no row, whatever the comparison's status.
    a->Properties()->Clear();
    // The engine still holds the results from before the properties were cleared, so the schemas
    // are compared again and the display is initialised anew.
    ASSERT_TRUE(compareSchemas());
    compare2005->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                            display.get(), display.get());
    ASSERT_TRUE(compare2005->PrepareSchemaDiffReportFiles(QStringLiteral(",")));
    // The first four rows are the two tables, the view and the procedure; the properties row is
    // gone.
    EXPECT_EQ(tableRows(readReport(u',')), rows2008.mid(0, 4));

    // Removed from the private folder; twice is silent.
    compare2005->DeleteReportFiles();
    EXPECT_FALSE(QFileInfo::exists(reportPath(temp.path())));
    compare2005->DeleteReportFiles();
    EXPECT_EQ(events->callTexts(), QStringList());
}

// SQL Server 2005 knows thirty kinds: a kind beyond them (a stoplist) is
// listed without its option and sets no flag.
TEST_F(ComparisonReportTest, Sql2005ReportItemsKnowThirtyKinds)
{
    const auto items = newList();
    for (const int kind : {int(otTable), int(otEventNotification), int(otStoplist), int(otView)}) {
        const auto item = CoCompareItem::Create();
        item->Initialise();
        item->SetObjectType(kind);
        item->SetName(ObjectTypeName(kind));
        item->SetSelected(com::WordTrue);
        items->Add(item.get());
    }
    const ComPtr<TSQL2005CompareDisplay> compare2005 = com::makeObject<TSQL2005CompareDisplay>();
    compare2005->Initialise(events->asEvents(), options.get(), nullptr, nullptr, a.get(), b.get(), display.get(),
                            display.get());
    // Both options are off, but they act differently here: the view is left out, while the
    // stoplist stays because the 2005 display does not look at an option for that kind.
    setReportOption(QStringLiteral("DisplayStoplists"), false);
    setReportOption(QStringLiteral("DisplayViews"), false);
    const auto details = CoReportDetails::Create();
    const auto reportItems = newList();
    ASSERT_TRUE(compare2005->PrepareSchemaDiffReportItems(items.get(), reportItems.get(), details.get()));
    QStringList names;
    for (const auto &item : itemsOf<ICompareItem>(reportItems.get()))
        names << item->Name();
    EXPECT_EQ(names, QStringList({ObjectTypeName(otTable), ObjectTypeName(otEventNotification),
                                  ObjectTypeName(otStoplist)}));
    EXPECT_TRUE(details->EventNotificationsSelected());
    EXPECT_FALSE(details->StoplistsSelected());

    // The 2008 display knows stoplists: its option leaves them out.
    compare->Initialise(events->asEvents(), options.get(), nullptr, nullptr, a.get(), b.get(), display.get(),
                        display.get());
    // The same result objects are passed again without being emptied by the test. The count of 2,
    // the table and the event notification, shows that the call replaces the three entries from
    // before.
    ASSERT_TRUE(compare->PrepareSchemaDiffReportItems(items.get(), reportItems.get(), details.get()));
    EXPECT_EQ(reportItems->Count(), 2);
    EXPECT_EQ(events->callTexts(), QStringList());
}

} // namespace
} // namespace tamzo::display::testing
