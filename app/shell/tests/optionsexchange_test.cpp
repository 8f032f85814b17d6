/*
 * Checks the exchange of options between a project document and an options object, and the reports
 * made when a step fails. LoadProjectOptions copies from document to options; WriteProjectOptions
 * copies options into the current project's document and saves its file. The tests hold the copy
 * table, projectOptionRows, against a second list, fields, which says how to set an option and how
 * it reads. FaultyOptions makes single steps fail, and the recorder installed in SetUp collects
 * the reports. Values are mostly read back by ID, a path the planted failures leave alone.
 */
#include "faultyoptions.h"
#include "shelltestsupport.h"

#include "project/projectoptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <map>

using namespace tamzo;
using shelltest::Faults;
using shelltest::FaultyOptions;
using shelltest::ShellTest;

namespace {

using O = TTamzoOptions;

// Every option a project carries, written out apart from the copy table:
// how a test gives it a value other than a new record's, and that value as
// the options object's lookup shows it.
struct Field
{
    bool flag; // answered by GetColumnBoolValue, the others by GetColumnValue
    void (*seed)(O &);
    QString (*text)(const O &);
};

#define TAMZO_FLAG_FIELD(F)                                                                            \
    {#F, {true, [](O &o) { o.F = true; }, [](const O &o) { return QString::number(o.F ? -1 : 0); }}},
#define TAMZO_NUMBER_FIELD(F, V)                                                                       \
    {#F, {false, [](O &o) { o.F = V; }, [](const O &o) { return QString::number(o.F); }}},
// The seed contains the option's own name, so two swapped headers would differ, and a line break
// that has to survive both the copy and the project file.
#define TAMZO_TEXT_FIELD(F)                                                                            \
    {#F, {false, [](O &o) { o.F = QStringLiteral(#F " line\r\n-- two"); }, [](const O &o) { return o.F; }}},

// The keys are the member names as written in the macros, and they must equal the Field names of
// the copy table. A std::map keeps one entry for a repeated key, so its size counts distinct
// options.
const std::map<QString, Field> &fields()
{
    // Built on the first call and kept for the whole run, so references into it stay valid.
    // OwnerMapping is spelled out because it is a list; its entries contain commas, quotes and a
    // space, which the comma text must carry without splitting an entry.
    static const std::map<QString, Field> all = {
        TAMZO_PROJECT_COMPARE_FLAGS(TAMZO_FLAG_FIELD)
        TAMZO_FLAG_FIELD(PreserveColOrder) TAMZO_FLAG_FIELD(IgnoreDefaults) TAMZO_FLAG_FIELD(IgnoreDefaultNames)
        TAMZO_FLAG_FIELD(IgnoreBindings) TAMZO_FLAG_FIELD(IgnoreIndexesAndConstraints)
        TAMZO_FLAG_FIELD(IgnoreStatistics) TAMZO_FLAG_FIELD(IgnoreCheckConstraints)
        TAMZO_FLAG_FIELD(IgnoreForeignKeys) TAMZO_FLAG_FIELD(IgnoreFillFactors)
        TAMZO_FLAG_FIELD(IgnoreIndexAndConstraintNames) TAMZO_FLAG_FIELD(IgnoreWithNoCheck)
        TAMZO_FLAG_FIELD(IgnoreCollationOrder) TAMZO_FLAG_FIELD(IgnoreFileGroups)
        TAMZO_FLAG_FIELD(IgnoreFulltextIndexes) TAMZO_FLAG_FIELD(IgnoreIdentitySettings)
        TAMZO_FLAG_FIELD(IgnoreDataCompression) TAMZO_FLAG_FIELD(IgnoreChangeTracking)
        TAMZO_FLAG_FIELD(IgnoreLockEscalation) TAMZO_FLAG_FIELD(IgnoreReplicationSettings)
        TAMZO_FLAG_FIELD(IncludeWithValues) TAMZO_NUMBER_FIELD(SortColsBy, 2)
        TAMZO_FLAG_FIELD(IgnoreComments) TAMZO_FLAG_FIELD(IgnoreCRLF) TAMZO_FLAG_FIELD(IgnoreTabs)
        TAMZO_FLAG_FIELD(IgnoreSpaces) TAMZO_FLAG_FIELD(IgnoreCase) TAMZO_FLAG_FIELD(IgnoreSETStatements)
        TAMZO_FLAG_FIELD(DropAndRecreate) TAMZO_FLAG_FIELD(DropAndRecreateTables) TAMZO_FLAG_FIELD(AddUseInSchema)
        TAMZO_FLAG_FIELD(AutoFixIncorrectNames) TAMZO_TEXT_FIELD(ScriptHeader)
        TAMZO_FLAG_FIELD(IgnoreDataCase) TAMZO_FLAG_FIELD(IgnoreTimestamps) TAMZO_FLAG_FIELD(IgnoreBlobs)
        TAMZO_FLAG_FIELD(IgnoreGUIDs) TAMZO_FLAG_FIELD(DisableForeignKeys) TAMZO_FLAG_FIELD(DisableTriggers)
        TAMZO_FLAG_FIELD(DisableIndexesAndConstraints) TAMZO_FLAG_FIELD(ShowOnlyModifiedColumns)
        TAMZO_FLAG_FIELD(MatchNullToEmptyString) TAMZO_FLAG_FIELD(AddUseInData) TAMZO_TEXT_FIELD(DataScriptHeader)
        TAMZO_FLAG_FIELD(CompareOwners) TAMZO_FLAG_FIELD(UseOwnerMapping)
        {"OwnerMapping",
         {false, [](O &o) { o.OwnerMapping = {"DBO,SALES", "HR,\"P Q\""}; },
          [](const O &o) { return commaText(o.OwnerMapping); }}},
        TAMZO_FLAG_FIELD(IgnoreObjectNameCase) TAMZO_FLAG_FIELD(LoadSystemDatabasesAndObjects)
        TAMZO_NUMBER_FIELD(ConnectionTimeout, 17) TAMZO_NUMBER_FIELD(CommandTimeout, 321)
        TAMZO_NUMBER_FIELD(RowDeliminiter, 5) TAMZO_NUMBER_FIELD(ColumnDeliminiter, 3)
        TAMZO_NUMBER_FIELD(TextQualifier, 1) TAMZO_NUMBER_FIELD(SaveFormat, 1)};
    return all;
}

#undef TAMZO_FLAG_FIELD
#undef TAMZO_NUMBER_FIELD
#undef TAMZO_TEXT_FIELD

const Field &fieldOf(const ProjectOptionRow &row)
{
    // at throws for an unknown key, so a row added to the copy table without an entry in fields
    // fails the tests instead of passing unnoticed.
    return fields().at(QString::fromLatin1(row.Field));
}

// The option of a row as the options object's lookup shows it.
QString optionText(IOptions *options, const ProjectOptionRow &row)
{
    const QString id = QString::fromLatin1(row.Option).toLower();
    // Flags are brought to -1 or 0, the same spelling the flag entries of fields use, so the two
    // texts can be compared.
    if (fieldOf(row).flag)
        return QString::number(options->GetColumnBoolValue(id) != 0 ? -1 : 0);
    return options->GetColumnValue(id);
}

// The view filters of the display filter string, by position.
const QStringList displayFilterIds = {
    "viewtables", "viewviews", "viewprocedures", "viewtriggers", "viewfunctions", "viewdefaults", "viewrules",
    "viewudts", "viewusers", "viewroles", "viewcatalogs", "viewdiagrams", "viewdatabaseproperties", "viewsynonyms",
    "viewddltriggers", "viewassemblies", "viewxmlschemacollections", "viewmessagetypes", "viewcontracts",
    "viewqueues", "viewservices", "viewroutes", "viewremoteservicebindings", "viewschemas",
    "viewpartitionfunctions", "viewpartitionschemes", "viewcertificates", "viewasymmetrickeys",
    "viewsymmetrickeys", "vieweventnotifications", "viewidentical", "viewmissing", "viewadditional",
    "viewdifferent", "viewstoplists", "viewplanguides", "viewbrokerpriorities", "viewsequences", "viewpackages"};

// The positions whose view filter is on.
QList<int> viewFiltersOn(IOptions *options)
{
    QList<int> on;
    // Positions count from 1 and the list from 0: viewtables is position 1, viewqueues 20,
    // viewmissing 32 and viewpackages 39.
    for (int i = 0; i < displayFilterIds.size(); ++i)
        if (options->GetColumnBoolValue(displayFilterIds[i]))
            on << i + 1;
    return on;
}

// Compared character by character with the report. The \\n here stands for a backslash and an n,
// not a line break, whereas cannotConfigure contains real ones. The tests append the exception
// text, the step and the error number.
const QString oldVersionConflict = QStringLiteral(
    "Old Version Conflict During Project Load##Version 4 and Version 5 of SQL Tamzo are not compatible and this "
    "error during project loading normally indicates an attempt to assign important SQL Server 2008 settings using "
    "the Version 4 Options DLL.\\n\\nPlease uninstall Version 4 of SQL Tamzo. You may also need to reinstall "
    "Version 5 to ensure the registry settings are correct.\\n\\nSQL Tamzo will continue however other errors may "
    "occur due to DLL conlficts.|");

const QString cannotConfigure = QStringLiteral(
    "Cannot Configure the Project##While assigning settings to the project SQL Tamzo encountered an assignment "
    "error. This error means you will more than likely receive more project related errors.\r\n\r\nA common cause "
    "of this error is an out of date DLL which does not contain the latest project options.\r\n\r\nPlease run SQL "
    "Tamzo Update to fix this error. SQL Tamzo cannot run until this is fixed.|");

class OptionsExchange : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        core.Events = com::ComPtr<IEvents>(recorder->asEvents());
        // Loading takes the driver from the global options, and the view filters too when the
        // filter string is empty, so a test needs them unless it checks their absence.
        core.GlobalOptions = newOptions();
        document = std::make_unique<TXMLComponent>();
    }

    // A project whose document is saved at `fileName` (none: never saved).
    void useProject(const QString &fileName)
    {
        // A second call starts again with an empty document, so options left by an earlier part of
        // a test do not carry over.
        project.Document = std::make_unique<TXMLComponent>();
        project.Document->FileName = fileName;
        core.Project = &project;
    }

    QString projectFile() const { return QDir(homePath()).filePath("project.stp"); }

    std::unique_ptr<TXMLComponent> document;
    BasicProjectHandle project;
};

TEST_F(OptionsExchange, TheTableCoversEveryOptionOnce)
{
    const auto rows = projectOptionRows();
    // Equal counts, together with the checks below that a row is known and not seen before, make
    // the match one to one.
    ASSERT_EQ(rows.size(), fields().size());
    QSet<QString> seen;
    int lastStep = 0;
    for (const ProjectOptionRow &row : rows) {
        SCOPED_TRACE(row.Field);
        EXPECT_TRUE(fields().count(QString::fromLatin1(row.Field)));
        EXPECT_FALSE(seen.contains(row.Field));
        seen << row.Field;
        // Steps never go back, except from the 2008 sub-block (91-99) to 10.
        if (lastStep < 90) {
            // The comparison is left out after a step of 90 or more, which lets the first row
            // behind the sub-block fall back to 10.
            EXPECT_GE(row.Step, lastStep);
        }
        lastStep = row.Step;
    }
    // These two rows pin the places on either side of the sub-block, the last step before it and
    // the first after it.
    EXPECT_EQ(QString(rows[49].Field), "IgnoreFulltextIndexes");
    EXPECT_EQ(rows[49].Step, 9);
    EXPECT_EQ(QString(rows[60].Field), "IgnoreCase");
    EXPECT_EQ(rows[60].Step, 10);
}

TEST_F(OptionsExchange, EveryRowReadsBackAfterLoadAndAfterWrite)
{
    useProject(projectFile());
    for (const ProjectOptionRow &seeded : projectOptionRows()) {
        SCOPED_TRACE(seeded.Field);
        // The record is reset so that a single option differs from a new record. All rows are then
        // compared, not just the seeded one, so a value copied into the wrong member shows up in
        // the row it landed in.
        document->TamzoOptions = O();
        fieldOf(seeded).seed(document->TamzoOptions);
        const com::ComPtr<IOptions> options = newOptions();
        core.LoadProjectOptions(options.get(), document.get());
        for (const ProjectOptionRow &row : projectOptionRows())
            ASSERT_EQ(optionText(options.get(), row), fieldOf(row).text(document->TamzoOptions)) << row.Field;

        // DisplayFilters is not a row of the copy table. Writing must therefore leave the
        // project's own string alone, although the rest of the record is filled from the options
        // object.
        project.Document->TamzoOptions.DisplayFilters = "kept";
        core.WriteProjectOptions(options.get());
        TXMLComponent saved;
        // Reading the file into a new component checks what was really saved, not what the project
        // still holds in memory.
        ASSERT_TRUE(saved.LoadFile(projectFile()));
        for (const ProjectOptionRow &row : projectOptionRows())
            ASSERT_EQ(fieldOf(row).text(saved.TamzoOptions), fieldOf(row).text(document->TamzoOptions)) << row.Field;
        EXPECT_EQ(saved.TamzoOptions.DisplayFilters, "kept");
    }
    EXPECT_EQ(errorReports(), QStringList());
}

TEST_F(OptionsExchange, DisplayFilterStrings)
{
    const auto load = [&](const QString &filters) {
        document->TamzoOptions.DisplayFilters = filters;
        // A new options object has all 39 view filters on, so a position that reads as off was
        // switched off by this load.
        const com::ComPtr<IOptions> options = newOptions();
        core.LoadProjectOptions(options.get(), document.get());
        return viewFiltersOn(options.get());
    };
    EXPECT_EQ(load("1" + QString(38, '0')), QList<int>{1});
    EXPECT_EQ(load("1"), QList<int>{1}) << "missing positions are off";
    EXPECT_EQ(load("x1Y"), QList<int>{2}) << "only \"1\" is on";
    EXPECT_EQ(load(QString(39, '1')).size(), 39);
    // One position at a time: a full string of 1s would not reveal two filters that had been
    // swapped.
    for (int position = 1; position <= 39; ++position) {
        QString filters(39, '0');
        filters[position - 1] = '1';
        EXPECT_EQ(load(filters), QList<int>{position});
    }

    // Empty: the global options' view filters and three general options.
    IViewFilters &global = *core.GlobalOptions->ViewFilters();
    global.SetViewTables(com::WordFalse);
    global.SetViewMissing(com::WordFalse);
    // This filter lies outside the 39 positions. It is switched off here to show that its global
    // value is not taken over.
    global.SetViewDataMissing(com::WordFalse);
    core.GlobalOptions->GeneralOptions()->SetSaveDirectory("/srv/scripts/");
    core.GlobalOptions->GeneralOptions()->SetRefreshAfterUpdate(com::WordFalse);
    core.GlobalOptions->GeneralOptions()->SetDisplayExtendedHelp(com::WordTrue);
    document->TamzoOptions.DisplayFilters.clear();
    const com::ComPtr<IOptions> options = newOptions();
    core.LoadProjectOptions(options.get(), document.get());
    // Positions 1 and 32 are viewtables and viewmissing, the two switched off in the global
    // options, which leaves 37.
    QList<int> allButTwo;
    for (int position = 1; position <= 39; ++position)
        if (position != 1 && position != 32)
            allButTwo << position;
    EXPECT_EQ(viewFiltersOn(options.get()), allButTwo);
    EXPECT_TRUE(options->GetColumnBoolValue("viewdatamissing")) << "the data view filters stay";
    EXPECT_EQ(options->GetColumnValue("savedirectory"), "/srv/scripts/");
    EXPECT_FALSE(options->GetColumnBoolValue("refreshafterupdate"));
    EXPECT_TRUE(options->GetColumnBoolValue("displayextendedhelp"));
    EXPECT_EQ(errorReports(), QStringList());
}

TEST_F(OptionsExchange, ARaisingSql2008StepIsReportedOnceAndTheCopyGoesOn)
{
    O &source = document->TamzoOptions;
    source.IgnoreIdentitySettings = source.IgnoreDataCompression = source.IgnoreChangeTracking = true;
    source.IgnoreComments = false; // the options' own default is true
    source.IgnoreCase = false;     // likewise
    source.IgnoreDataCase = true;
    source.DisplayFilters = "01";
    // Two setters would raise, yet one report is expected: the first failure, at step 92, leaves
    // the sub-block, so SetIgnoreLockEscalation is not reached.
    const com::ComPtr<IOptions> options(
        new FaultyOptions(newOptions(), Faults{{"SetIgnoreDataCompression", "SetIgnoreLockEscalation"}, {}}));
    core.LoadProjectOptions(options.get(), document.get());

    EXPECT_EQ(errorReports(),
              QStringList{oldVersionConflict + "SetIgnoreDataCompression is not supported:92 @ -15"});
    EXPECT_TRUE(options->GetColumnBoolValue("ignoreidentitysettings")) << "before the failure";
    EXPECT_FALSE(options->GetColumnBoolValue("ignorechangetracking")) << "the rest of the sub-block is skipped";
    // The project says false here, so the true still found is the options object's own default and
    // shows that the value was not copied.
    EXPECT_TRUE(options->GetColumnBoolValue("ignorecomments")) << "the rest of the sub-block is skipped";
    EXPECT_FALSE(options->GetColumnBoolValue("ignorecase")) << "the copy goes on with IgnoreCase";
    EXPECT_TRUE(options->GetColumnBoolValue("ignoredatacase"));
    // The string "01" has its 1 in second place; the view filters are still copied after the
    // failure.
    EXPECT_EQ(viewFiltersOn(options.get()), QList<int>{2});
}

TEST_F(OptionsExchange, ARaisingMainStepEndsTheBlockButNotTheViewFilters)
{
    core.GlobalOptions->GeneralOptions()->SetADODriverID(4);
    O &source = document->TamzoOptions;
    // One flag is copied before IgnoreStatistics and the other after it, so together they show
    // where the block ended.
    source.IgnoreBindings = source.IgnoreCheckConstraints = true;
    source.DisplayFilters = "001";
    const com::ComPtr<IOptions> options(new FaultyOptions(newOptions(), Faults{{"SetIgnoreStatistics"}, {}}));
    core.LoadProjectOptions(options.get(), document.get());

    EXPECT_EQ(errorReports(), QStringList{cannotConfigure + "SetIgnoreStatistics is not supported:7 @ -15"});
    EXPECT_TRUE(options->GetColumnBoolValue("ignorebindings"));
    EXPECT_FALSE(options->GetColumnBoolValue("ignorecheckconstraints"));
    // The third character is the 1, so position 3 alone is on. Like the driver number 4 below, it
    // arrives although the main block was broken off.
    EXPECT_EQ(viewFiltersOn(options.get()), QList<int>{3});
    EXPECT_EQ(options->GeneralOptions()->ADODriverID(), 4);
}

TEST_F(OptionsExchange, GuardsAndQuietHeaders)
{
    // No document, no options object, no object filter group: a silent
    // report each and nothing copied.
    core.LoadProjectOptions(newOptions().get(), nullptr);
    core.LoadProjectOptions(nullptr, document.get());
    document->TamzoOptions.DisplayFilters = "1";
    const com::ComPtr<IOptions> noFilters(new FaultyOptions(newOptions(), Faults{{}, {"ObjectFilters"}}));
    core.LoadProjectOptions(noFilters.get(), document.get());
    EXPECT_EQ(errorReports(), QStringList({"XML Project Empty @ -200", "Project Options Empty @ -200",
                                           "ProjectOptions.ObjectFilters Empty @ -200"}));
    // The string "1" would have left a single filter on, so 39 shows that the missing group stops
    // the load before anything is copied.
    EXPECT_EQ(viewFiltersOn(noFilters.get()).size(), 39) << "untouched";

    // Headers that cannot be set are skipped without a word.
    recorder->clearLog();
    O &source = document->TamzoOptions;
    source.ScriptHeader = "-- mine";
    source.IgnoreDataCase = true;
    source.CompareOwners = false;
    const com::ComPtr<IOptions> options(
        new FaultyOptions(newOptions(), Faults{{"SetScriptHeader", "SetDataScriptHeader"}, {}}));
    core.LoadProjectOptions(options.get(), document.get());
    // A header that fails does not end the block as other setters do: IgnoreDataCase still arrives
    // and nothing is reported.
    EXPECT_EQ(errorReports(), QStringList());
    EXPECT_NE(options->GetColumnValue("scriptheader"), "-- mine");
    EXPECT_TRUE(options->GetColumnBoolValue("ignoredatacase"));
    EXPECT_FALSE(options->GetColumnBoolValue("compareowners"));

    // A view filter group that fails names its step.
    recorder->clearLog();
    source.DisplayFilters = QString(39, '1');
    const com::ComPtr<IOptions> badView(new FaultyOptions(newOptions(), Faults{{"SetViewQueues"}, {}}));
    core.LoadProjectOptions(badView.get(), document.get());
    // The number after the colon is the step within the view filters. It is 19 for viewqueues,
    // which is the 20th position.
    EXPECT_EQ(errorReports(),
              QStringList{"Project Read Error##The display filter settings could not be calculated. Some of your "
                          "settings may revert to the defaults.| SetViewQueues is not supported:19 @ -15"});
}

TEST_F(OptionsExchange, TheDriverIsAlwaysTheGlobalOne)
{
    // With a filter string present the view filters do not come from the global options, so the
    // test can take those away below without causing a report.
    document->TamzoOptions.DisplayFilters = "1";
    core.GlobalOptions->GeneralOptions()->SetADODriverID(7);
    com::ComPtr<IOptions> options = newOptions();
    // A number that is neither the global 7 nor the fallback 0, so the result shows that loading
    // overwrote it.
    options->GeneralOptions()->SetADODriverID(3);
    core.LoadProjectOptions(options.get(), document.get());
    EXPECT_EQ(options->GeneralOptions()->ADODriverID(), 7);

    // The former global options become the inner object, which keeps them alive while
    // core.GlobalOptions is replaced. Just reading the driver fails.
    core.GlobalOptions = com::ComPtr<IOptions>(new FaultyOptions(core.GlobalOptions, Faults{{"ADODriverID"}, {}}));
    options->GeneralOptions()->SetADODriverID(3);
    core.LoadProjectOptions(options.get(), document.get());
    // An unreadable driver gives 0 and does not leave the 3 in place; the check at the end shows
    // that this goes unreported.
    EXPECT_EQ(options->GeneralOptions()->ADODriverID(), 0) << "the global value cannot be read";

    core.GlobalOptions = nullptr;
    options->GeneralOptions()->SetADODriverID(3);
    core.LoadProjectOptions(options.get(), document.get());
    EXPECT_EQ(options->GeneralOptions()->ADODriverID(), 0) << "no global options";
    EXPECT_EQ(errorReports(), QStringList());
}

TEST_F(OptionsExchange, CopyFilterOptions)
{
    // Holds the global options while core lets go of them, so that they can be put back.
    const com::ComPtr<IOptions> global = core.GlobalOptions;
    core.GlobalOptions = nullptr;
    core.CopyFilterOptions(newOptions().get());
    core.GlobalOptions = global;
    core.CopyFilterOptions(nullptr);
    EXPECT_EQ(errorReports(), QStringList({"Global Options Empty - copyfilter @ -200",
                                           "Project Options Empty - copyfilter @ -200"}));

    recorder->clearLog();
    // Off in the global options but on in a new object, so the final value tells whether the copy
    // got as far as this filter.
    global->ViewFilters()->SetViewPackages(com::WordFalse);
    const com::ComPtr<IOptions> options(new FaultyOptions(newOptions(), Faults{{"SetViewQueues"}, {}}));
    core.CopyFilterOptions(options.get());
    EXPECT_EQ(errorReports(), QStringList{"Options transfer failed##An internal process of copying options has "
                                          "failed. One cause of this problem is a corrupt project file.|IntP (4) "
                                          "SetViewQueues is not supported @ -15"});
    EXPECT_TRUE(options->GetColumnBoolValue("viewpackages")) << "the copy stopped before";
}

TEST_F(OptionsExchange, WritingNeedsAProjectSavedToAFile)
{
    const com::ComPtr<IOptions> options = newOptions();
    // Having no project, or one without a file name, is an ordinary state here: writing returns
    // without a report.
    core.WriteProjectOptions(options.get()); // no project
    useProject(QString());
    core.WriteProjectOptions(options.get()); // never saved to a file
    EXPECT_EQ(errorReports(), QStringList());

    // Headers that cannot be read keep the project's.
    useProject(projectFile());
    project.Document->TamzoOptions.ScriptHeader = "-- kept";
    options->TableCompareOptions()->SetIgnoreBindings(com::WordTrue);
    // The wrapper shares the options object set up above, and just reading the script header
    // fails. IgnoreBindings must still reach the file, so the failure costs no more than the
    // header.
    const com::ComPtr<IOptions> faulty(new FaultyOptions(options, Faults{{"ScriptHeader"}, {}}));
    core.WriteProjectOptions(faulty.get());
    TXMLComponent saved;
    ASSERT_TRUE(saved.LoadFile(projectFile()));
    EXPECT_EQ(saved.TamzoOptions.ScriptHeader, "-- kept");
    EXPECT_TRUE(saved.TamzoOptions.IgnoreBindings);
    EXPECT_EQ(errorReports(), QStringList());

    // A file that cannot be written.
    const QString unreachable = QDir(homePath()).filePath("missing/folder/project.stp");
    useProject(unreachable);
    // The real options are used, so copying succeeds and the missing folder is the one cause of
    // the report. The folder is not created for the sake of saving.
    core.WriteProjectOptions(options.get());
    const QStringList reports = errorReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("Cannot Update The Project##There was a problem saving the project details to "
                                      "file (" +
                                      unreachable + "). Please ensure the project path is accessible.|"))
        << reports[0].toStdString();
    // The start and the end are compared separately, which leaves the details after the bar open.
    EXPECT_TRUE(reports[0].endsWith(" @ -15"));
    EXPECT_FALSE(QFile::exists(unreachable));
}

} // namespace
