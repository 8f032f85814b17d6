// The reports of an unattended run: the runner's report handler (names,
// file names, requirements and what each failure leaves), the report
// filters and number lists a definition makes, the named entries, and the
// writers on the bundled sample compared as the road compares it.

#include "commandlinetestsupport.h"
#include "unattendedreports.h"

#include "displaycore/idisplaycore.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "project/xmlcomponent.h"
#include "schemamodel/ischemamodel.h"
#include "sql2005displayserver.h"
#include "shared/ishared.h"
#include "tamzoconstants.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace tamzo;
using namespace tamzo::cmdtest;

namespace {

// Builds the bare definition a test starts from. The filter records and StructureSetup stay
// absent, and an absent record means something different from one with every field clear, so a
// test that needs one assigns it afterwards. Leaving Side out gives a null string.
std::unique_ptr<TReport> makeReport(const QString &Name, const QString &OutputType, const QString &Filename,
                                    const QString &Side = QString())
{
    auto report = std::make_unique<TReport>();
    report->Name = Name;
    report->OutputType = OutputType;
    report->Filename = Filename;
    report->Side = Side;
    return report;
}

// Sets every type filter to one value. A true field leaves its kind out of a report, so
// allTypes(false) keeps every kind that has a field and allTypes(true) drops them all.
TTypeFilters allTypes(bool Value)
{
    TTypeFilters types;
// TAMZO_TYPE_FILTERS applies this macro to each field it lists, so a field added to that list is
// set here without an edit. The macro brings its own semicolon, which is why the next line has
// none.
#define TAMZO_SET_TYPE(Name) types.Name = Value;
    TAMZO_TYPE_FILTERS(TAMZO_SET_TYPE)
#undef TAMZO_SET_TYPE
    return types;
}

// Spells numbers the way the report rules do, with a comma before, between and after: {0, 4} gives
// ",0,4," and an empty list gives ",". The results are compared as text, so the order of the
// arguments matters.
QString numberList(std::initializer_list<int> Numbers)
{
    QString list(QLatin1Char(','));
    for (const int n : Numbers)
        list += QString::number(n) + QLatin1Char(',');
    return list;
}

// The kinds and the owner-qualified names of a list's rows, in order.
QList<int> kindsOf(IDisplayList *List)
{
    // A row that answers to neither interface is skipped without a trace, so a position in the
    // result equals the row's position only when every row is a comparison or schema item.
    QList<int> kinds;
    for (int i = 0; i < List->Count(); ++i) {
        com::ComPtr<com::IDispatch> row;
        List->GetItem(i, row);
        if (const auto compare = row.query<ICompareItem>())
            kinds << compare->ObjectType();
        else if (const auto schema = row.query<ISchemaItem>())
            kinds << schema->ObjectType();
    }
    return kinds;
}

QStringList namesOf(IDisplayList *List)
{
    // Only schema items are named here. Tests take an index from kindsOf and use it in this
    // result, which works because the lists they pass come from DisplaySchema and give one kind
    // and one name for each row.
    QStringList names;
    for (int i = 0; i < List->Count(); ++i) {
        com::ComPtr<com::IDispatch> row;
        List->GetItem(i, row);
        if (const auto schema = row.query<ISchemaItem>())
            names << schema->Owner() + QLatin1Char('.') + schema->Name();
    }
    return names;
}

class UnattendedReportTest : public CommandLineTest
{
protected:
    void SetUp() override
    {
        // The base part goes first because run is used on the next line. The path is kept so that
        // tests can delete the error file and check whether it exists.
        CommandLineTest::SetUp();
        errorFile = run->ErrorFilePath();
    }

    // The bundled sample compared, both sides loaded.
    void compareLoadedSample()
    {
        // An ASSERT returns from the function it stands in, so this helper has to be void, and a
        // failure here ends the helper but not the test that called it.
        ASSERT_TRUE(compareSample()) << reports().join('\n').toStdString();
        // The handler refuses a report whose comparison or load has not been made, so these three
        // flags are checked before any test relies on a report being accepted.
        ASSERT_TRUE(road->StructureCompared && road->StructureALoaded && road->StructureBLoaded);
    }

    // The handler's answer for Report, starting from Success true, with a
    // fresh error file.
    bool handle(const TReport &Report, bool Success = true)
    {
        // Only the error file is renewed. What reports() returns is not reset, so after several
        // calls it holds the entries of all of them, while errorTitles() shows the last call
        // alone.
        QFile::remove(errorFile);
        // Success is passed on to the handler and may be changed by it: a refusal clears it, and a
        // report with nothing to do leaves it as it came. Starting from true is what makes a
        // refusal visible.
        run->xmlProjectGenerateReport(nullptr, &Report, Success);
        return Success;
    }

    // The rows the sample's comparison display lists, and a schema's.
    com::ComPtr<IDisplayList> comparisonRows()
    {
        // Needs a finished comparison, since it reads the road's SchemaCompare and both loads. One
        // display serves both sides. Each call builds a new list, because the Keep functions
        // remove rows from the list they are given and a test needs the full rows again for its
        // next step.
        auto display = com::createObject<IDisplay>(catalogue::CLASS_SQL2008Display);
        display->Initialise(events->asEvents(), options.get());
        auto compare = com::createObject<ICompareDisplay>(catalogue::CLASS_SQL2008CompareDisplay);
        compare->Initialise(events->asEvents(), options.get(), road->CompareSettings.get(), road->SchemaCompare.get(),
                            road->LoadA->Schema().get(), road->LoadB->Schema().get(), display.get(), display.get());
        auto list = newList();
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(compare->DisplaySchemaCompare(list.get(), true));
        return list;
    }
    com::ComPtr<IDisplayList> schemaRows(ILoad *Load)
    {
        // Lists one loaded database by itself, without the comparison. The rows come back
        // unselected, which matters to KeepSchemaRows.
        auto display = com::createObject<IDisplay>(catalogue::CLASS_SQL2008Display);
        display->Initialise(events->asEvents(), options.get());
        auto list = newList();
        EXPECT_TRUE(display->DisplaySchema(Load->Schema().get(), list.get(), true));
        return list;
    }
    com::ComPtr<IDisplayList> newList()
    {
        auto list = CoDisplayList::Create<IDisplayList>();
        list->Initialise(events->asEvents());
        // The fixture keeps its own reference to each list, so TearDown can empty it even after
        // the test has dropped its pointer.
        lists.push_back(list);
        return list;
    }

    void TearDown() override
    {
        // The lists are emptied and released before the base part is torn down, so none of them
        // outlives the objects it was set up with.
        for (const auto &list : lists)
            list->Clear();
        lists.clear();
        CommandLineTest::TearDown();
    }

    QString errorFile;
    std::vector<com::ComPtr<IDisplayList>> lists;
};

// ---- The handler ------------------------------------------------------------------------------

TEST_F(UnattendedReportTest, EachRefusedReportWritesItsBlockAndFails)
{
    // The folder must not exist, so no test may create "nowhere" under the test's path. The
    // expected message names both the folder and the full file name.
    const QString missingFolder = path(QStringLiteral("nowhere/report.html"));
    const QString sideText = QStringLiteral(
        "Please ensure a <SIDE> is defined in the report part of the project. For example <SIDE>B</SIDE>");
    struct Case
    {
        const char *name;
        std::unique_ptr<TReport> report;
        QString title, text; // "" for no block
        bool success;
    };
    // Nothing is loaded or compared in this test, so a known report name that gets past the file
    // name and folder checks stops at its requirement. The cases also show the order of the
    // checks: "no file, HTML" succeeds although side A is not loaded, because the empty file name
    // is answered first.
    Case cases[] = {
        // Nothing asked: no file name and no printer.
        {"no file, HTML", makeReport("structure details", "HTML", "", "A"), "", "", true},
        {"no file, text", makeReport("detailed comparison report", "PDF", ""), "", "", true},
        // The printer needs no file: the handler goes on to the requirement.
        {"no file, PRINTER", makeReport("structure details", "PRINTER", "", "A"), "Cannot generate structure report ",
         sideText, false},
        {"no file, printer", makeReport("structure details", "printer", "", "A"), "Cannot generate structure report ",
         sideText, false},
        {"missing folder", makeReport("detailed comparison report", "HTML", missingFolder), "Reporting",
         QStringLiteral("The folder \"") + path(QStringLiteral("nowhere")) + QStringLiteral("\" for the report \"") +
             missingFolder +
             QStringLiteral("\" was not found. Please create the folder or change the report's file name in the "
                            "project."),
         false},
        // Every name in any case, its comparison not made.
        {"detailed, nothing compared", makeReport("Detailed Comparison REPORT", "HTML", "r.html"),
         "Cannot generate report ", "The structure and data must be compare before the report can be generated.",
         false},
        {"compare results, nothing compared", makeReport("Structure Compare Results", "HTML", "r.html"),
         "Cannot generate report ", "The structure must be compare before the report can be generated.", false},
        {"details, nothing loaded", makeReport("STRUCTURE DETAILS", "HTML", "r.html", "a"),
         "Cannot generate structure report ", sideText, false},
        {"data, nothing compared", makeReport("Data Compare Results", "HTML", "r.html"),
         "Cannot generate data report ", "The data must be compared before the report can be generated.", false},
        {"unknown name", makeReport("weekly summary", "HTML", "r.html"), "Cannot find report name ",
         "The report weekly summary is not a valid report name. Options are:detailed comparison report\r\nstructure "
         "compare results\r\nstructure details\r\ndata compare results\r\n",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(handle(*c.report), c.success);
        // Compares the whole list of titles, so a second block would fail as well as a missing
        // one. The blank at the end of several titles is part of the text.
        EXPECT_EQ(errorTitles(), c.title.isEmpty() ? QStringList() : QStringList{c.title});
        if (!c.text.isEmpty()) {
            EXPECT_TRUE(errorFileText().endsWith(c.text + QStringLiteral("\r\n"))) << errorFileText().toStdString();
        }
    }

    // The project's record keeps its own file name.
    const auto bare = makeReport("structure details", "HTML", "r.html", "A");
    EXPECT_FALSE(handle(*bare));
    EXPECT_EQ(bare->Filename, "r.html");
}

TEST_F(UnattendedReportTest, TheSideNamesALoadedDatabaseExactly)
{
    // Only the flag is set and no database is loaded, so the refusals below must come from reading
    // Side and the flags. "B" is a valid side whose flag is clear, " a" and "a " show that blanks
    // are not trimmed, and "AB" that a matching first letter is not enough. A plain "a" would be
    // accepted, so it is not in the list.
    road->StructureALoaded = true; // only A loaded
    for (const char *side : {" a", "a ", "B", "", "AB"}) {
        SCOPED_TRACE(side);
        EXPECT_FALSE(handle(*makeReport("structure details", "HTML", "r.html", side)));
        EXPECT_EQ(errorTitles(), QStringList{"Cannot generate structure report "});
    }
}

TEST_F(UnattendedReportTest, ABareNameGoesIntoTheProjectListAndBothSidesReport)
{
    compareLoadedSample();
    // A bare file name and a lower-case side: the file must end up in the projects folder, while
    // the record itself keeps "dev.html".
    auto report = makeReport("structure details", "HTML", "dev.html", "a");
    report->StructureSetup = std::make_unique<TStructureSetup>();
    // Schema rows start unselected, so without SelectAll the report would be written with no
    // objects and the name check below would fail.
    report->StructureSetup->SelectAll = true;
    EXPECT_TRUE(handle(*report)) << errorFileText().toStdString();
    EXPECT_EQ(report->Filename, "dev.html");
    // Each side's own objects: the development side's new view, the live
    // side's dropped one.
    const QString devText = roadtest::fileText(projects + QStringLiteral("dev.html"));
    EXPECT_TRUE(devText.contains(QStringLiteral("RecentOrders"))) << devText.left(200).toStdString();
    EXPECT_FALSE(devText.contains(QStringLiteral("OpenPurchaseOrders")));

    // The same record is used again with a full path and the other side. StructureSetup is still
    // in place, so every object of side B is selected too.
    report->Filename = path(QStringLiteral("live.html"));
    report->Side = QStringLiteral("b");
    EXPECT_TRUE(handle(*report)) << errorFileText().toStdString();
    const QString liveText = roadtest::fileText(path(QStringLiteral("live.html")));
    EXPECT_TRUE(liveText.contains(QStringLiteral("OpenPurchaseOrders"))) << liveText.left(200).toStdString();
    EXPECT_FALSE(liveText.contains(QStringLiteral("RecentOrders")));
    // reports() covers both calls above. The error file check covers the second call only, since
    // handle deletes the file at its start.
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(errorFile));

    // The detailed report after the structure comparison alone.
    const auto detailed = makeReport("Detailed Comparison Report", "whatever", path(QStringLiteral("cmp.html")));
    EXPECT_TRUE(handle(*detailed));
    EXPECT_GT(QFileInfo(path(QStringLiteral("cmp.html"))).size(), 0);
}

// Before the report library is bound, another output type fails with the
// wrapper's report, and the handler passes the failure on.
TEST_F(UnattendedReportTest, AnotherOutputTypeFailsWithoutTheReportLibrary)
{
    compareLoadedSample();
    const auto compared = makeReport("structure compare results", "PDF", path(QStringLiteral("cmp.pdf")));
    EXPECT_FALSE(handle(*compared));
    const auto details = makeReport("structure details", "RTF", path(QStringLiteral("dev")), "A");
    EXPECT_FALSE(handle(*details));
    // Both entries are expected, in the order of the calls, because handle does not clear this
    // list between them.
    EXPECT_EQ(reports(), QStringList({"0|Error in SaveStructureComparisonReport: The report dialogs are not available",
                                      "0|Error in SaveStructureReport: The report dialogs are not available"}));
    // "HTML" in any case is the HTML report.
    const auto html = makeReport("structure compare results", "html", path(QStringLiteral("cmp.html")));
    EXPECT_TRUE(handle(*html));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("cmp.html"))));
}

// ---- Filters and number lists --------------------------------------------------------------------

TEST(ReportRulesTest, TheNumberListsOfADefinition)
{
    // The numbers 0 to 34 without 10, which makes 34 of them. 10 belongs to the
    // database-properties row, which has no field in the type filters and so appears in neither
    // the kept nor the excluded list.
    const QList<int> everyKind = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18,
                                  19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
    QString everyKindList(QLatin1Char(','));
    for (const int kind : everyKind)
        everyKindList += QString::number(kind) + QLatin1Char(',');

    // Four fields are set, but only three numbers, 0, 11 and 34, leave the kind list: not every
    // field has a number of its own, as typeFilterKind(11) being -1 shows further down.
    TTypeFilters mixedTypes = allTypes(false);
    mixedTypes.Tables = mixedTypes.Catalogs = mixedTypes.Properties = mixedTypes.BrokerPriorities = true;
    TStatusFilters mixedStatus;
    // Takes one number out of the outcome list: ",0,4,2,1,3," becomes ",0,4,1,3,".
    mixedStatus.Missing = true;
    TUpdateFilters mixedUpdate;
    // Two fields take three numbers out of the action list: ",0,1,3,2,4,5,6,7," loses 2, 4 and 7
    // and becomes ",0,1,3,5,6,". A field can therefore stand for more than one action.
    mixedUpdate.Deleted = mixedUpdate.Ignored = true;
    const TTypeFilters noTypes = allTypes(false), everyType = allTypes(true);
    // Records made without values have every field clear, which leaves nothing out. The braces set
    // all four fields.
    const TStatusFilters noStatus, everyStatus{true, true, true, true};
    const TUpdateFilters noUpdate, everyUpdate{true, true, true, true};

    // The records are held as pointers so that a case can pass none at all. An absent record gives
    // an empty string, while a record that leaves everything out gives ",", and the two must stay
    // apart: the first lets every number pass and the second none.
    struct Case
    {
        const char *name;
        const TTypeFilters *types;
        const TStatusFilters *status;
        const TUpdateFilters *update;
        QString kinds, excluded, outcomes, actions;
    };
    QString mixedKinds(QLatin1Char(','));
    for (const int kind : everyKind)
        if (kind != 0 && kind != 11 && kind != 34)
            mixedKinds += QString::number(kind) + QLatin1Char(',');
    // In "every field set" the action list is ",0," and not ",", because no field takes action 0
    // out. The order of the numbers is fixed by the functions and is not ascending, so an expected
    // list must not be sorted.
    const Case cases[] = {
        {"records absent", nullptr, nullptr, nullptr, "", "", "", ""},
        {"every field clear", &noTypes, &noStatus, &noUpdate, everyKindList, ",", numberList({0, 4, 2, 1, 3}),
         numberList({0, 1, 3, 2, 4, 5, 6, 7})},
        {"every field set", &everyType, &everyStatus, &everyUpdate, ",", everyKindList, ",", ",0,"},
        {"mixed", &mixedTypes, &mixedStatus, &mixedUpdate, mixedKinds, numberList({0, 11, 34}),
         numberList({0, 4, 1, 3}), numberList({0, 1, 3, 5, 6})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reportrules::KindList(c.types), c.kinds);
        EXPECT_EQ(reportrules::ExcludedKinds(c.types), c.excluded);
        EXPECT_EQ(reportrules::OutcomeList(c.status), c.outcomes);
        EXPECT_EQ(reportrules::ActionList(c.update), c.actions);
    }
    // No field stands for the database-properties row.
    for (int position = 0; position < 35; ++position)
        EXPECT_NE(reportrules::typeFilterKind(position), 10);
    // A field's position and its kind number part at 10: position 10 gives kind 11, since kind 10
    // has no field, and position 11 gives -1, for a field without a kind. A position must
    // therefore go through typeFilterKind before it is used as a kind.
    EXPECT_EQ(reportrules::typeFilterKind(10), 11);
    EXPECT_EQ(reportrules::typeFilterKind(11), -1);
}

TEST(ReportRulesTest, ANumberPassesOnlyWhole)
{
    // The empty string is no restriction, so even 10 passes, while "," is a list that holds
    // nothing. The commas on both sides keep 1 from being found inside ",11,": a number counts
    // only when it stands between two commas.
    EXPECT_TRUE(reportrules::Passes(QString(), 10));
    EXPECT_FALSE(reportrules::Passes(QStringLiteral(","), 0));
    EXPECT_FALSE(reportrules::Passes(QStringLiteral(",11,"), 1));
    EXPECT_TRUE(reportrules::Passes(QStringLiteral(",3,11,"), 11));
}

TEST_F(UnattendedReportTest, TheSettingsWrittenAndReadBack)
{
    const com::ComPtr<IReportFilters> filters = options->ReportFilters();
    TTypeFilters types = allTypes(false);
    types.Tables = types.Catalogs = types.Properties = true;
    TStatusFilters status;
    status.Identical = true;
    TUpdateFilters update;
    update.Ignored = true;
    TDetailFilters details;
    details.Columns = details.Definitions = true;
    // Cleared beforehand so that a later write would show. Both the round with records and the
    // round without must leave it false, because the kind filters have no field for it.
    filters->SetDisplayDatabaseProperties(com::WordFalse);

    // The first three calls turn the meaning round, since their fields say what to leave out and
    // the options say what to display: types.Tables true gives DisplayTables false. The detail
    // fields already say what to show, so Columns true gives DisplayColumns true.
    reportrules::setKindFilters(filters.get(), &types);
    reportrules::setStatusFilters(filters.get(), &status);
    reportrules::setUpdateFilters(filters.get(), &update);
    reportrules::setDetailFilters(filters.get(), &details);
    // Type, status and update the opposite of their fields; details as
    // they are.
    EXPECT_FALSE(filters->DisplayTables());
    EXPECT_FALSE(filters->DisplayCatalogs());
    EXPECT_TRUE(filters->DisplayViews());
    EXPECT_TRUE(filters->DisplayBrokerPriorities());
    EXPECT_TRUE(filters->DisplaySequences());
    EXPECT_FALSE(filters->DisplayDatabaseProperties()); // no field of its own
    EXPECT_FALSE(filters->DisplayIdentical());
    EXPECT_TRUE(filters->DisplayMissing() && filters->DisplayAdditional() && filters->DisplayDifferent());
    EXPECT_FALSE(filters->DisplayIgnoredObjects());
    EXPECT_TRUE(filters->DisplayAddedObjects() && filters->DisplayDeletedObjects() &&
                filters->DisplayModifiedObjects());
    EXPECT_TRUE(filters->DisplayColumns() && filters->DisplayDefinitions());
    EXPECT_FALSE(filters->DisplayPrimaryKeysAndIndexes() || filters->DisplayConstraints() ||
                 filters->DisplayForeignKeys() || filters->DisplayPermissions() || filters->DisplayProperties() ||
                 filters->DisplayFullTextIndexes());

    // Absent records show everything of their group.
    reportrules::setKindFilters(filters.get(), nullptr);
    reportrules::setStatusFilters(filters.get(), nullptr);
    reportrules::setUpdateFilters(filters.get(), nullptr);
    reportrules::setDetailFilters(filters.get(), nullptr);
    // The second round starts from options that the first had partly switched off, so these checks
    // show that an absent record writes true and does not just leave the old value standing.
    // DisplayTables, for one, goes from false back to true.
    EXPECT_TRUE(filters->DisplayTables() && filters->DisplayCatalogs() && filters->DisplayIdentical() &&
                filters->DisplayIgnoredObjects() && filters->DisplayPrimaryKeysAndIndexes() &&
                filters->DisplayFullTextIndexes());
    EXPECT_FALSE(filters->DisplayDatabaseProperties());
}

// ---- Named entries --------------------------------------------------------------------------------

TEST_F(UnattendedReportTest, AnEntrySelectsTheFirstRowOfItsName)
{
    struct Row
    {
        const char *owner, *name;
    };
    // Two rows share the name "Orders" under different owners, so that a name alone and an owner
    // with a name can give different rows.
    const Row rows[] = {{"dbo", "Orders"}, {"sales", "Orders"}, {"dbo", "Customers"}};
    // Builds the owned list a definition holds. Each pair is a name and the selected state the
    // entry gives to its row.
    const auto entries = [](std::initializer_list<std::pair<const char *, bool>> Entries) {
        TOwnedList<TSelectedItem> list;
        for (const auto &[name, selected] : Entries)
            list.push_back(std::make_unique<TSelectedItem>(TSelectedItem{QString::fromLatin1(name), selected}));
        return list;
    };
    struct Case
    {
        const char *name;
        TOwnedList<TSelectedItem> entries;
        bool ignoreCase;
        QList<bool> selected;
    };
    // The expected flags follow the order of the rows above. In "later entries win", "Orders"
    // selects row 0 and "dbo.Orders" then clears it, so nothing is left selected. In "no such
    // row", "hr.Orders" does not fall back to an "Orders" of another owner.
    Case cases[] = {
        {"name alone: the first of that name", entries({{"Orders", true}}), false, {true, false, false}},
        {"owner and name", entries({{"sales.Orders", true}}), false, {false, true, false}},
        {"letter case kept", entries({{"sales.orders", true}, {"CUSTOMERS", true}}), false, {false, false, false}},
        {"letter case ignored", entries({{"sales.orders", true}, {"CUSTOMERS", true}}), true, {false, true, true}},
        {"no such row", entries({{"Invoices", true}, {"hr.Orders", true}}), true, {false, false, false}},
        {"later entries win", entries({{"Orders", true}, {"dbo.Orders", false}}), false, {false, false, false}},
    };
    // Every case runs over both row types, because ApplySelectedEntries gets comparison lists and
    // schema lists, and each type has its own Selected flag behind its own interface.
    for (const bool comparison : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (comparison ? " (comparison rows)" : " (schema rows)"));
            const auto list = newList();
            for (const Row &row : rows) {
                if (comparison) {
                    auto item = CoCompareItem::Create<ICompareItem>();
                    item->SetOwner(QString::fromLatin1(row.owner));
                    item->SetName(QString::fromLatin1(row.name));
                    list->Add(item.get());
                } else {
                    // Selected is not set on either row type. The cases that match nothing
                    // therefore also show that a new row starts unselected and stays so.
                    auto item = CoSchemaItem::Create<ISchemaItem>();
                    item->SetOwner(QString::fromLatin1(row.owner));
                    item->SetName(QString::fromLatin1(row.name));
                    list->Add(item.get());
                }
            }
            ApplySelectedEntries(list.get(), c.entries, c.ignoreCase);
            QList<bool> selected;
            for (int i = 0; i < list->Count(); ++i) {
                com::ComPtr<com::IDispatch> row;
                list->GetItem(i, row);
                const com::WordBool flag = row.query<ICompareItem>() ? row.query<ICompareItem>()->Selected()
                                                                     : row.query<ISchemaItem>()->Selected();
                // Selected returns a WordBool, so it is compared with WordFalse and turned into a
                // plain bool before it goes into the list.
                selected << (flag != com::WordFalse);
            }
            EXPECT_EQ(selected, c.selected);
        }
    }
}

// ---- The writers on the sample ---------------------------------------------------------------------

TEST_F(UnattendedReportTest, TheRowsAComparisonReportKeeps)
{
    compareLoadedSample();
    const QList<int> all = kindsOf(comparisonRows().get());
    // Exactly one such row must be there, or the check below that type filters drop it would prove
    // nothing.
    ASSERT_EQ(all.count(otDB), 1) << "the sample compares its database properties";

    // Without filters every row stays.
    auto report = makeReport("detailed comparison report", "HTML", "x");
    auto rows = comparisonRows();
    KeepComparisonRows(rows.get(), *report, true);
    EXPECT_EQ(kindsOf(rows.get()), all);

    // Any type filters drop the database-properties row.
    report->TypeFilters = std::make_unique<TTypeFilters>(allTypes(false));
    rows = comparisonRows();
    KeepComparisonRows(rows.get(), *report, true);
    QList<int> withoutProperties = all;
    withoutProperties.removeAll(otDB);
    EXPECT_EQ(kindsOf(rows.get()), withoutProperties);

    // Tables left out, and a named table brought back is not: the kind
    // list comes first.
    report->TypeFilters->Tables = true;
    report->StructureSetup = std::make_unique<TStructureSetup>();
    report->StructureSetup->Selected.push_back(std::make_unique<TSelectedItem>(TSelectedItem{"Customer", true}));
    rows = comparisonRows();
    KeepComparisonRows(rows.get(), *report, true);
    EXPECT_FALSE(kindsOf(rows.get()).contains(otTable));
    // Guards the check above, which an empty list would also satisfy: leaving tables out must keep
    // the other kinds.
    EXPECT_FALSE(kindsOf(rows.get()).isEmpty());
}

// Outcomes and actions: the rows whose outcome or action the report
// leaves out go.
TEST_F(UnattendedReportTest, TheOutcomesAndActionsAComparisonReportKeeps)
{
    compareLoadedSample();
    const auto read = [](IDisplayList *List) {
        QList<std::pair<int, int>> rows; // status, action
        for (int i = 0; i < List->Count(); ++i) {
            com::ComPtr<com::IDispatch> row;
            List->GetItem(i, row);
            const auto item = row.query<ICompareItem>();
            // Only the low seven bits of the status and the low eight of the action are read, so
            // anything carried above them does not disturb the comparison with the os and fx
            // constants.
            rows << std::pair(item->Status() & 0x7F, item->FixStatus() & 0xFF);
        }
        return rows;
    };
    const auto all = read(comparisonRows().get());
    // Counts over the unfiltered rows. The expected sizes below are worked out from the sample
    // itself and need no change when its contents do.
    const auto count = [&all](auto Keep) { return std::count_if(all.begin(), all.end(), Keep); };
    // At least one identical row and one row to add on the right must exist. Without them the
    // filters would have nothing to remove and the counts would agree even if the filters did
    // nothing.
    ASSERT_GT(count([](auto r) { return r.first == osSame; }), 0);
    ASSERT_GT(count([](auto r) { return r.second == fxAddRight; }), 0);

    auto report = makeReport("detailed comparison report", "HTML", "x");
    report->StatusFilters = std::make_unique<TStatusFilters>();
    report->StatusFilters->Identical = true;
    auto rows = comparisonRows();
    KeepComparisonRows(rows.get(), *report, true);
    // One field, two outcomes: Identical also leaves out the rows that differ only by
    // osColOrderDiffers.
    EXPECT_EQ(rows->Count(), count([](auto r) { return r.first != osSame && r.first != osColOrderDiffers; }));

    // The status filters are removed first, so that the next count depends on the update filters
    // alone. Added takes out additions to either side.
    report->StatusFilters.reset();
    report->UpdateFilters = std::make_unique<TUpdateFilters>();
    report->UpdateFilters->Added = true;
    rows = comparisonRows();
    KeepComparisonRows(rows.get(), *report, true);
    EXPECT_EQ(rows->Count(), count([](auto r) { return r.second != fxAddLeft && r.second != fxAddRight; }));
}

// The writer reads "IgnoreObjectNameCase" from the run's options.
TEST_F(UnattendedReportTest, TheNamesFollowTheRunsLetterCaseOption)
{
    compareLoadedSample();
    // Finds the first table through its kind and reads its name at the same index. A null string
    // means that side A has no table, which the next check stops on.
    const QString firstTable = [&] {
        const auto rows = schemaRows(road->LoadA.get());
        const int table = kindsOf(rows.get()).indexOf(otTable);
        return table < 0 ? QString() : namesOf(rows.get()).at(table);
    }();
    ASSERT_FALSE(firstTable.isEmpty());
    UnattendedReports writers(core, *road);
    auto report = makeReport("structure details", "HTML", path(QStringLiteral("one.html")), "A");
    report->StructureSetup = std::make_unique<TStructureSetup>();
    // The entry is the lower-case form of the name, so it finds the table only when letter case is
    // ignored. This depends on the table's name having a capital letter.
    report->StructureSetup->Selected.push_back(std::make_unique<TSelectedItem>(TSelectedItem{firstTable.toLower(), true}));
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        // The option changes while the same writers object stays in use, so it has to be read for
        // each report and not once when the object is made.
        options->GeneralOptions()->SetIgnoreObjectNameCase(ignore ? com::WordTrue : com::WordFalse);
        // Without this, the second pass could read the file of the first. The writer must succeed
        // in both passes, and only the contents differ.
        QFile::remove(path(QStringLiteral("one.html")));
        EXPECT_TRUE(writers.WriteStructureDetailsHTML(*report, road->LoadA.get()));
        // Without a match the report is written without rows.
        EXPECT_EQ(roadtest::fileText(path(QStringLiteral("one.html"))).contains(firstTable), ignore);
    }
}

TEST_F(UnattendedReportTest, TheRowsAStructureReportKeeps)
{
    compareLoadedSample();
    const QList<int> all = kindsOf(schemaRows(road->LoadA.get()).get());
    ASSERT_TRUE(all.contains(otDB));

    // A listing's rows start unselected: without StructureSetup nothing is
    // left; with SelectAll everything, the database properties too, even
    // under type filters.
    auto report = makeReport("structure details", "HTML", "x", "A");
    auto rows = schemaRows(road->LoadA.get());
    KeepSchemaRows(rows.get(), *report, true);
    EXPECT_EQ(rows->Count(), 0);

    report->StructureSetup = std::make_unique<TStructureSetup>();
    report->StructureSetup->SelectAll = true;
    report->TypeFilters = std::make_unique<TTypeFilters>(allTypes(false));
    report->TypeFilters->Properties = true;
    rows = schemaRows(road->LoadA.get());
    KeepSchemaRows(rows.get(), *report, true);
    // SelectAll selects the rows, and the type filters here leave none of them out. Unlike
    // KeepComparisonRows, KeepSchemaRows keeps the database-properties row although a type record
    // is present.
    EXPECT_EQ(kindsOf(rows.get()), all);

    // Views left out; the first table deselected by owner and name.
    const int table = all.indexOf(otTable);
    ASSERT_GE(table, 0);
    // The list has been through KeepSchemaRows but still has all its rows, as just checked, so the
    // index found in all is valid for its names.
    const QString tableName = namesOf(rows.get()).at(table);
    report->TypeFilters->Views = true;
    // Comes on top of SelectAll: everything is selected first, then this entry clears its one row.
    // The upper-case name still matches because the last argument of KeepSchemaRows asks for
    // letter case to be ignored.
    report->StructureSetup->Selected.push_back(
        std::make_unique<TSelectedItem>(TSelectedItem{tableName.toUpper(), false}));
    rows = schemaRows(road->LoadA.get());
    KeepSchemaRows(rows.get(), *report, true);
    QList<int> expected = all;
    // The table goes first, while its index still fits the full list. Removing the views before it
    // could shift the index to another row.
    expected.removeAt(table);
    expected.removeAll(otView);
    EXPECT_EQ(kindsOf(rows.get()), expected);
    EXPECT_FALSE(namesOf(rows.get()).contains(tableName));
}

// A report whose rows are all filtered out is still written, without
// rows, over whatever an earlier run left in its file.
TEST_F(UnattendedReportTest, EveryRowFilteredWritesTheReportWithoutRows)
{
    compareLoadedSample();
    const QStringList names = namesOf(schemaRows(road->LoadA.get()).get());
    ASSERT_FALSE(names.isEmpty());
    UnattendedReports writers(core, *road);
    const QString file = path(QStringLiteral("none.html"));
    auto report = makeReport("detailed comparison report", "HTML", file);
    // Every kind is left out, and there is no StructureSetup either, so neither writer has a row
    // to show.
    report->TypeFilters = std::make_unique<TTypeFilters>(allTypes(true));
    using Writer = std::function<bool()>;
    // The writers are called directly, past the handler, so the one record serves both although
    // its name is that of the comparison report.
    const std::pair<const char *, Writer> writes[] = {
        {"detailed comparison", [&] { return writers.WriteDetailedComparisonReport(*report, true); }},
        {"structure details", [&] { return writers.WriteStructureDetailsHTML(*report, road->LoadA.get()); }},
    };
    for (const auto &[what, write] : writes) {
        SCOPED_TRACE(what);
        QFile stale(file);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Old contents make the difference between a report that was written and one that was
        // skipped visible. A mere check that the file exists would pass in both cases.
        stale.write("yesterday's report");
        stale.close();
        // Cleared before each writer so that the check afterwards sees only the file that this one
        // recorded.
        writers.WrittenFiles.clear();
        EXPECT_TRUE(write());
        EXPECT_EQ(writers.WrittenFiles, QStringList{file});
        const QString text = roadtest::fileText(file);
        EXPECT_FALSE(text.contains(QStringLiteral("yesterday"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<html"), Qt::CaseInsensitive)) << text.toStdString();
        // A name is looked for as the complete text of an element, between ">" and "<", so the
        // same letters inside a longer text do not count as a row.
        for (const QString &name : names)
            EXPECT_FALSE(text.contains(u'>' + name + u'<')) << name.toStdString();
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(UnattendedReportTest, ADisplayThatCannotBeMadeFailsItsWriter)
{
    compareLoadedSample();
    // With the class revoked, the comparison display cannot be created. Both writers need it, and
    // each must report this under its own title, return false and leave no file behind.
    com::revokeClassObject(catalogue::CLASS_SQL2008CompareDisplay);
    UnattendedReports writers(core, *road);
    const auto report = makeReport("detailed comparison report", "HTML", path(QStringLiteral("cmp.html")));
    EXPECT_FALSE(writers.WriteDetailedComparisonReport(*report, false));
    EXPECT_FALSE(writers.WriteStructureCompareResults(*report));
    EXPECT_EQ(errorTitles(),
              QStringList({"Error creating detailed comparison report", "Error creating structure compare results"}));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("cmp.html"))));
}

// The SQL Server 2005 displays write the structure report of one database
// and the comparison report of the pair.
TEST_F(UnattendedReportTest, ASqlServer2005PairWritesItsStructureAndComparisonReports)
{
    // The 2005 displays must be registered before the reports are made from sv9 snapshots. They
    // are registered for the whole process, so the end of the test takes them out again.
    display::registerSql2005DisplayClassesInProcess();
    // The two sides share no object: dbo.T is in A only and dbo.U in B only. The comparison report
    // must therefore list both, which the check on its cells looks for.
    const TConnectionItem a =
        snapshotSide(writeSnapshot(QStringLiteral("a.xml"), 7, sv9, {{QStringLiteral("dbo"), QStringLiteral("T")}}));
    const TConnectionItem b =
        snapshotSide(writeSnapshot(QStringLiteral("b.xml"), 7, sv9, {{QStringLiteral("dbo"), QStringLiteral("U")}}));
    TStructureComparison structure;
    // Starts false, the reverse of handle, so the comparison handler has to set it to true itself.
    bool success = false;
    run->xmlProjectCompareStructure(nullptr, &structure, &a, &b, success);
    ASSERT_TRUE(success) << reports().join('\n').toStdString();
    ASSERT_TRUE(road->StructureCompared);

    auto details = makeReport("structure details", "HTML", path(QStringLiteral("a.html")), "A");
    details->StructureSetup = std::make_unique<TStructureSetup>();
    details->StructureSetup->SelectAll = true;
    EXPECT_TRUE(handle(*details)) << reports().join('\n').toStdString();
    EXPECT_TRUE(handle(*makeReport("detailed comparison report", "HTML", path(QStringLiteral("cmp.html")))))
        << reports().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("a.html"))));
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("cmp.html"))));
    const QString text = roadtest::fileText(path(QStringLiteral("cmp.html")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td nowrap>dbo.T</td>")) &&
                text.contains(QStringLiteral("<td nowrap>dbo.U</td>")))
        << text.toStdString();
    display::revokeSql2005DisplayClassesInProcess();
}

// The bundled sample's two snapshots read as SQL Server 2005 databases:
// the comparison report lists the thirty 2005 kinds, and every "+" opens
// its definitions side by side, both cells in every row.
TEST_F(UnattendedReportTest, TheSampleAsSqlServer2005GivesAlignedComparisonListings)
{
    display::registerSql2005DisplayClassesInProcess();
    const QDir samples(QStringLiteral(TAMZO_SAMPLES_DIR));
    // Writes an altered copy into the test's own folder and leaves the bundled sample as it is.
    // The replacement depends on the samples spelling the element exactly like this, since replace
    // changes nothing when the text is not found. The output file is closed when the lambda
    // returns, before anyone reads the copy.
    const auto as2005 = [&](const QString &Name) {
        QFile in(samples.filePath(Name));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        text.replace("<ServerVersion>3</ServerVersion>", "<ServerVersion>2</ServerVersion>");
        QFile out(path(Name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return path(Name);
    };
    const TConnectionItem a = snapshotSide(as2005(QStringLiteral("wholesale-v1.xml")));
    const TConnectionItem b = snapshotSide(as2005(QStringLiteral("wholesale-v2.xml")));
    TStructureComparison structure;
    bool success = false;
    run->xmlProjectCompareStructure(nullptr, &structure, &a, &b, success);
    ASSERT_TRUE(success) << reports().join('\n').toStdString();
    ASSERT_TRUE(handle(*makeReport("detailed comparison report", "HTML", path(QStringLiteral("cmp.html")))))
        << reports().join('\n').toStdString();

    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("cmp.html"))));
    const QString text = roadtest::fileText(path(QStringLiteral("cmp.html")));
    // Takes the part before the first "Comparison Results", so the count below covers the summary
    // table and not the rows of the listings after it.
    const QString summary = text.section(QStringLiteral("Comparison Results"), 0, 0);
    EXPECT_EQ(summary.count(QStringLiteral("<tr height=\"25\"><td nowrap>")), 30);
    const qsizetype expanders = text.count(QStringLiteral(">+</a>"));
    // The loop below checks only the hidden rows it finds, so a report without listings would pass
    // it. This asks for enough of them to make the loop mean something.
    EXPECT_GT(expanders, 10);
    // Every hidden row's lines: a left cell, a mark and a right cell.
    int hidden = 0;
    // Searching again from at + 1 moves past the row just handled and finds the next one, so each
    // hidden row is counted once.
    for (qsizetype at = text.indexOf(QStringLiteral("<tr style=\"DISPLAY: none\"")); at >= 0;
         at = text.indexOf(QStringLiteral("<tr style=\"DISPLAY: none\""), at + 1)) {
        ++hidden;
        const qsizetype end = text.indexOf(QStringLiteral("</table></td></tr>"), at);
        // Cuts the block up to the end of its inner table and splits it into lines. The first two
        // lines are skipped as they are not part of the listing, and each line after them must
        // hold one complete row, so the writer has to keep a row on a single line.
        const QStringList rows = text.mid(at, end - at).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(2);
        ASSERT_FALSE(rows.isEmpty());
        for (const QString &row : rows)
            EXPECT_EQ(row.count(QStringLiteral("<td")), 3) << row.toStdString();
    }
    // Each "+" must have exactly one hidden row to open. An expander without a listing, or a
    // listing that nothing opens, breaks the equality.
    EXPECT_EQ(hidden, expanders);
    display::revokeSql2005DisplayClassesInProcess();
}

// ---- Whole runs ---------------------------------------------------------------------------------------

TEST_F(UnattendedReportTest, AFailedReportFailsTheRun)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<TReport> report;
        QString logLine;
        QString named; // the block naming the report's file
    };
    // Here the failure is followed through a whole run: the line in the log, the block in the
    // error file and the exit code. The second text ends in ": " because the reason after it comes
    // from the report library and is not fixed here.
    Case cases[] = {
        {"missing folder", makeReport("detailed comparison report", "HTML", path(QStringLiteral("gone/r.html"))),
         QStringLiteral("Report Directory Error ") + path(QStringLiteral("gone")) + QStringLiteral(" was not found (") +
             path(QStringLiteral("gone/r.html")) + QStringLiteral(")"),
         QStringLiteral("The folder \"") + path(QStringLiteral("gone")) + QStringLiteral("\" for the report \"") +
             path(QStringLiteral("gone/r.html")) + QStringLiteral("\" was not found.")},
        // The writer fails inside the report library, which names no file:
        // the handler names it, with the library's reason.
        {"another output type", makeReport("structure compare results", "PDF", path(QStringLiteral("r.pdf"))),
         QStringLiteral("Report Write Error ") + path(QStringLiteral("r.pdf")),
         QStringLiteral("The report \"structure compare results\" was not written to \"") +
             path(QStringLiteral("r.pdf")) + QStringLiteral("\": ")},
    };
    // The cases are not const because each report is moved into its project below.
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString project = twoSidedProject();
        TXMLComponent document;
        document.LoadFile(project);
        // The name is copied before the move on the next line, after which c.report is empty.
        const QString name = c.report->Name;
        document.ReportItems.push_back(std::move(c.report));
        document.SaveFile(project);
        // This test does not go through handle, so it clears the error file itself. Otherwise the
        // second case could find the "Reporting" title left by the first.
        QFile::remove(errorFile);

        run->Parameters = {"sqltamzo", project, "/LOG:" + logs};
        // The run must end with 1 when a report fails, even though the comparison before it went
        // through. The log counting one report item shows that the project had none of its own.
        EXPECT_EQ(run->RunCommandLine(), 1);
        const QString log = logText();
        EXPECT_TRUE(log.contains(QStringLiteral("Report Defined, 1 Report Items Specified\r\n"))) << log.toStdString();
        EXPECT_TRUE(log.contains(c.logLine + QStringLiteral("\r\n"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Report ") + name + QStringLiteral(" failed\r\n"))) << log.toStdString();
        EXPECT_TRUE(errorTitles().contains(QStringLiteral("Reporting"))) << errorTitles().join(u',').toStdString();
        EXPECT_TRUE(errorFileText().contains(c.named)) << errorFileText().toStdString();
    }
}

} // namespace
