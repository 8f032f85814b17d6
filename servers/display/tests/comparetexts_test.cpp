// What the comparison display shows beside the result list for one pair
// (TSQL2008CompareDisplay): the definition texts of both sides, the
// compression line taken out of one side, the diagrams' property rows,
// a table's summary, the database property scripts and the script rows
// (failing sides, diagram rows of two diagrams or one, the summary,
// scripts and script rows the same through TSQL2005CompareDisplay).

#include "listfixture.h"

#include "sql2005displayserver.h"

#include "comparetexts.h"
#include "display.h"
#include "tamzoconstants.h"

namespace tamzo::display::testing {
namespace {

// A table pair that answers as Real does, except that the count member
// numbered Failing (0 Columns ... 7 Full-Text Indexes) answers false.
class TableCompareStandIn final : public com::ComObject<ITableCompare>
{
public:
    // A Failing number outside 0 to 7 matches no count member, so the pair then answers every call
    // just as Real does.
    TableCompareStandIn(ITableCompare *Real, int Failing) : m_real(Real), m_failing(Failing) {}

    int Status() override { return m_real->Status(); }
    ComPtr<com::IDispatch> LeftItem() override { return m_real->LeftItem(); }
    ComPtr<com::IDispatch> RightItem() override { return m_real->RightItem(); }
    int FixStatus() override { return m_real->FixStatus(); }
    bool SetFixStatus(int Value) override { return m_real->SetFixStatus(Value); }
    int Difference() override { return m_real->Difference(); }
    QString GetValue(const QString &Name) override { return m_real->GetValue(Name); }
    ComPtr<IComparisonList> Properties() override { return m_real->Properties(); }
    ComPtr<IComparisonList> Permissions() override { return m_real->Permissions(); }
    ComPtr<IComparisonList> ColumnCompares() override { return m_real->ColumnCompares(); }
    ComPtr<IComparisonList> OrderedColumnCompares() override { return m_real->OrderedColumnCompares(); }
    ComPtr<IComparisonList> IndexCompares() override { return m_real->IndexCompares(); }
    ComPtr<IComparisonList> ConstraintCompares() override { return m_real->ConstraintCompares(); }
    ComPtr<IComparisonList> ForeignKeyCompares() override { return m_real->ForeignKeyCompares(); }
    ComPtr<IComparisonList> TriggerCompares() override { return m_real->TriggerCompares(); }
    ComPtr<IFullTextIndexCompare> FullTextIndexCompare() override { return m_real->FullTextIndexCompare(); }
#define TAMZO_TEST_COUNTS(Number, Member)                                                              \
    bool Member(int &Same, int &Deleted, int &Added, int &Modified) override                           \
    {                                                                                                  \
        return m_failing != Number && m_real->Member(Same, Deleted, Added, Modified);                  \
    }
    // The numbers follow the order of the summary's rows, which lets a test expect exactly Failing
    // rows before the break. When the number matches, the && stops before Real is asked, so the
    // four counts keep whatever the caller had put in them.
    TAMZO_TEST_COUNTS(0, ColumnCounts)
    TAMZO_TEST_COUNTS(1, PrimaryKeyCounts)
    TAMZO_TEST_COUNTS(2, ForeignKeyCounts)
    TAMZO_TEST_COUNTS(3, IndexCounts)
    TAMZO_TEST_COUNTS(4, ConstraintCounts)
    TAMZO_TEST_COUNTS(5, PropertyCounts)
    TAMZO_TEST_COUNTS(6, PermissionCounts)
    TAMZO_TEST_COUNTS(7, FullTextIndexCounts)
#undef TAMZO_TEST_COUNTS
    bool SetForeignKeyCheck(bool IsLeft, const QString &Name, int CheckMode) override
    {
        return m_real->SetForeignKeyCheck(IsLeft, Name, CheckMode);
    }
    bool SetConstraintCheck(bool IsLeft, const QString &Name, int CheckMode) override
    {
        return m_real->SetConstraintCheck(IsLeft, Name, CheckMode);
    }

private:
    // Held through a ComPtr because the constructor is handed a plain pointer; the calls above go
    // through it without a null check, so Real must not be null.
    ComPtr<ITableCompare> m_real;
    int m_failing;
};

class CompareTextsTest : public ListTest
{
protected:
    // The base set-up comes first because the lists and the option reset build on the fixture it
    // prepares. The diagram test also calls this by hand between its cases, so it has to work
    // repeatedly within one test.
    void SetUp() override
    {
        ListTest::SetUp();
        clearTableOptions();
        listA = newList();
        listB = newList();
        // Created bare here; a test has to call useEngine before it asks this display for
        // anything, as that is where events, options, engine and schemas reach it.
        compare2005 = com::makeObject<TSQL2005CompareDisplay, ICompareDisplay>();
    }
    void TearDown() override
    {
        // Let go before the base class tears down, since the display was initialised with objects
        // that belong to the base fixture.
        compare2005 = nullptr;
        ListTest::TearDown();
    }

    // Initialises the 2008 and the 2005 display alike, so that one loop can put the same question
    // to both. The engine pointer is read at the moment of the call: call this after the
    // comparison has run, or the displays get the engine as it was before. A side without a
    // display of its own gets the fixture's.
    void useEngine(IDisplay *DisplayA = nullptr, IDisplay *DisplayB = nullptr)
    {
        for (ICompareDisplay *d : {static_cast<ICompareDisplay *>(compare.get()), compare2005.get()})
            d->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                          DisplayA ? DisplayA : display.get(), DisplayB ? DisplayB : display.get());
    }

    // The pair of kind Kind named Name, after comparing A and B.
    ComPtr<IBaseCompare> pairOf(int Kind, const QString &Name)
    {
        // The comparison runs here only if there is no engine yet. With an engine at hand its
        // lists are used as they are, so all objects a test needs must be added before the first
        // comparison.
        if (!engine && !compareSchemas())
            return {};
        const ComPtr<IComparisonList> pairs = engine->CompareList(Kind);
        // A kind for which the engine has no list counts as an empty one, and the caller gets a
        // null pair instead of a crash.
        for (int i = 0, n = pairs ? pairs->Count() : 0; i < n; ++i) {
            ComPtr<com::IDispatch> entry;
            pairs->GetItem(i, entry);
            const auto pair = entry.query<IBaseCompare>();
            // The name is compared exactly, letter case included, and the first match wins.
            // Entries that do not offer IBaseCompare are passed over.
            if (pair && pair->GetValue(QStringLiteral("Name")) == Name)
                return pair;
        }
        return {};
    }

    ComPtr<IBaseObject> view(ISQLSchema *Schema, const QString &Name, const QString &Definition)
    {
        // The text is set through IBaseDefinition, while the object itself is handed back as
        // IBaseObject, the type the tests later pass to DisplayDefinition.
        const auto v = object(Schema, otView, Name);
        com::queryAs<IBaseDefinition>(v.get())->SetDefinition(Definition);
        return v;
    }

    ComPtr<ISQLDiagram> diagram(ISQLSchema *Schema, const QString &Version)
    {
        // Name and GUID are the same for every call, so a diagram added to A and one added to B
        // form one pair named Dia, and between them only the version differs.
        const auto d = com::queryAs<ISQLDiagram>(object(Schema, otDiagram, QStringLiteral("Dia"), QString()).get());
        d->SetVersion(Version);
        d->SetSchemaGUID(QStringLiteral("{G}"));
        return d;
    }

    // Tests pass the same two lists to call after call and expect exact contents each time, so
    // they also rely on a display emptying a list before it fills it.
    ComPtr<IDisplayList> listA, listB;
    // The 2008 counterpart is the base fixture's compare member; loops over both displays cast
    // that one to ICompareDisplay to get a common element type.
    ComPtr<ICompareDisplay> compare2005;
};

// ---- definitions -----------------------------------------------------------------------

TEST_F(CompareTextsTest, DefinitionsComeFromEachSidesDisplayAndAreEmptyForAMissingSide)
{
    // The two definitions of Both end in different numbers, so a display that swapped the sides,
    // or used one side twice, would fail the comparison below.
    const auto onlyB = view(b.get(), QStringLiteral("OnlyB"), QStringLiteral("CREATE VIEW OnlyB AS SELECT 1"));
    const auto bothA = view(a.get(), QStringLiteral("Both"), QStringLiteral("CREATE VIEW Both AS SELECT 1"));
    const auto bothB = view(b.get(), QStringLiteral("Both"), QStringLiteral("CREATE VIEW Both AS SELECT 2"));
    const auto onlyA = view(a.get(), QStringLiteral("OnlyA"), QStringLiteral("CREATE VIEW OnlyA AS SELECT 3"));
    ASSERT_TRUE(compareSchemas());
    useEngine();
    // The expected text is asked of the single-side display instead of being written out. The test
    // thereby checks which object's text lands on which side, and does not depend on how a
    // definition is laid out.
    const auto own = [&](IBaseObject *Object) {
        QString text;
        EXPECT_TRUE(display->DisplayDefinition(Object, otView, text));
        return text;
    };
    struct Case
    {
        const char *name;
        IBaseObject *left;
        IBaseObject *right;
    } cases[] = {{"OnlyB", nullptr, onlyB.get()}, {"Both", bothA.get(), bothB.get()}, {"OnlyA", onlyA.get(), nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both texts start out filled, so an empty result for the missing side proves that the
        // call cleared it and did not merely leave it alone.
        QString textA = QStringLiteral("old A"), textB = QStringLiteral("old B");
        ASSERT_TRUE(compare->DisplayDefinition(pairOf(otView, QLatin1StringView(c.name)).get(), otView, textA, textB));
        EXPECT_EQ(textA, c.left ? own(c.left) : QString());
        EXPECT_EQ(textB, c.right ? own(c.right) : QString());
        // Guards the two checks above: if the single-side display gave nothing either, empty would
        // equal empty and they would pass without showing anything.
        EXPECT_FALSE(textB.isEmpty() && textA.isEmpty());
    }
    // A missing side is an ordinary case here and must not be reported as an error.
    EXPECT_EQ(events->callTexts(), QStringList());
}

TEST_F(CompareTextsTest, CatalogAndDiagramTextsComeFromEachSidesDisplay)
{
    diagram(a.get(), QStringLiteral("1"));
    diagram(b.get(), QStringLiteral("2"));
    // The catalog exists in B alone, which makes its pair the one-sided case of this test, while
    // the diagram stands on both sides.
    object(b.get(), otCatalog, QStringLiteral("Cat"), QString());
    ASSERT_TRUE(compareSchemas());
    useEngine();
    // The pair hands out its items as IDispatch. They are first queried for IBaseObject and then,
    // at each use, for the interface the single-side display takes.
    const auto side = [](const ComPtr<com::IDispatch> &Object) { return Object.query<IBaseObject>(); };

    const auto diagrams = pairOf(otDiagram, QStringLiteral("Dia"));
    QString textA, textB, ownA, ownB;
    ASSERT_TRUE(compare->DisplayDiagramDefinition(diagrams.get(), textA, textB));
    ASSERT_TRUE(display->DisplayDiagramDefinition(side(diagrams->LeftItem()).query<IDiagram>().get(), ownA));
    ASSERT_TRUE(display->DisplayDiagramDefinition(side(diagrams->RightItem()).query<IDiagram>().get(), ownB));
    EXPECT_EQ(textA, ownA);
    EXPECT_EQ(textB, ownB);
    // The versions 1 and 2 must show in the texts; without this check, one side's text given twice
    // could go unnoticed.
    EXPECT_NE(textA, textB);

    const auto catalogs = pairOf(otCatalog, QStringLiteral("Cat"));
    // Preloaded because side A has no catalog: the text has to come back empty. textB still holds
    // the diagram's text from above and must be replaced.
    textA = QStringLiteral("old");
    ASSERT_TRUE(compare->DisplayCatalogDefinition(catalogs.get(), textA, textB));
    ASSERT_TRUE(display->DisplayCatalogDefinition(side(catalogs->RightItem()).query<ICatalog>().get(), ownB));
    EXPECT_EQ(textA, QString());
    EXPECT_EQ(textB, ownB);
    EXPECT_EQ(events->callTexts(), QStringList());
}

TEST_F(CompareTextsTest, AFailingSideAStopsWithoutAMessageAndLeavesTextBUntouched)
{
    view(a.get(), QStringLiteral("V"), QStringLiteral("CREATE VIEW V AS SELECT 1"));
    view(b.get(), QStringLiteral("V"), QStringLiteral("CREATE VIEW V AS SELECT 1"));
    // Both sides own both objects, so side B would have a text to give in each call, and only the
    // failure on side A can keep it out.
    table(a.get(), QStringLiteral("T"));
    table(b.get(), QStringLiteral("T"));
    ASSERT_TRUE(compareSchemas());
    const auto failing = com::makeObject<FixedTextDisplay>();
    failing->fail = true;
    // This display would succeed and has a recognisable text. If side B were asked in spite of the
    // failure, its text would replace the old B below.
    const auto other = com::makeObject<FixedTextDisplay>();
    other->text = QStringLiteral("B's text");
    useEngine(failing.get(), other.get());

    const auto tables = pairOf(otTable, QStringLiteral("T")).query<ITableCompare>();
    for (ICompareDisplay *d : {static_cast<ICompareDisplay *>(compare.get()), compare2005.get()}) {
        // The texts are not reset between the two calls, so textB has to survive both failures.
        // Nothing is checked about textA, whose content after a failure is left open here.
        QString textA = QStringLiteral("old A"), textB = QStringLiteral("old B");
        EXPECT_FALSE(d->DisplayDefinition(pairOf(otView, QStringLiteral("V")).get(), otView, textA, textB));
        EXPECT_EQ(textB, QStringLiteral("old B"));
        EXPECT_FALSE(d->DisplayTableDefintion(tables.get(), textA, textB));
        EXPECT_EQ(textB, QStringLiteral("old B"));
    }
    // The display notes the schema of each table text it is asked for, so an empty list shows that
    // side B was never reached, not just that its answer was dropped.
    EXPECT_TRUE(other->schemas.isEmpty());
    EXPECT_EQ(events->callTexts(), QStringList());
}

TEST_F(CompareTextsTest, TheNoCompressionLineLeavesTheOneSideThatAloneWritesIt)
{
    // The line end belongs to the searched text. Taking the line out of head + none + GO therefore
    // gives exactly head + GO, with no blank line left behind.
    const QString none = QStringLiteral("WITH (DATA_COMPRESSION = NONE)\r\n");
    const QString page = QStringLiteral("WITH (DATA_COMPRESSION = PAGE)\r\n");
    const QString head = QStringLiteral("CREATE TABLE [dbo].[T] (\r\n)\r\n");
    const QString go = QStringLiteral("GO");
    struct Case
    {
        // Removal needs the line on one side and no compression clause on the other. With NONE in
        // A and nothing in B, A loses the line; with NONE in A and PAGE in B both texts stay as
        // they are, since there the difference is a real one. Of two NONE lines in A one remains,
        // because just one is taken out.
        const char *name;
        QString a, b;
        QString wantA, wantB;
    } cases[] = {
        {"only A writes NONE", head + none + go, head + go, head + go, head + go},
        {"only B writes NONE", head + go, head + none + go, head + go, head + go},
        {"both write NONE", head + none + go, head + none + go, head + none + go, head + none + go},
        {"A NONE, B PAGE", head + none + go, head + page + go, head + none + go, head + page + go},
        {"A PAGE, B nothing", head + page + go, head + go, head + page + go, head + go},
        {"only the first NONE line goes", head + none + none + go, head + go, head + none + go, head + go},
        {"the search heeds letter case", head + none.toLower() + go, head + go, head + none.toLower() + go, head + go},
        {"NONE without its line end stays", head + QStringLiteral("WITH (DATA_COMPRESSION = NONE)"), head + go,
         head + QStringLiteral("WITH (DATA_COMPRESSION = NONE)"), head + go},
    };
    table(a.get(), QStringLiteral("T"));
    table(b.get(), QStringLiteral("T"));
    // Added before the comparison so that its one-sided pair is there for the last part of the
    // test.
    table(a.get(), QStringLiteral("OnlyA"));
    const auto pair = compareTables(QStringLiteral("T"));
    ASSERT_TRUE(pair);
    // Displays with a settable text let each case dictate what both sides write, without building
    // tables that would produce it. They are initialised once, and only their text changes from
    // case to case.
    const auto sideA = com::makeObject<FixedTextDisplay>();
    const auto sideB = com::makeObject<FixedTextDisplay>();
    useEngine(sideA.get(), sideB.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sideA->text = c.a;
        sideB->text = c.b;
        QString textA, textB;
        ASSERT_TRUE(compare->DisplayTableDefintion(pair.get(), textA, textB));
        EXPECT_EQ(textA, c.wantA);
        EXPECT_EQ(textB, c.wantB);
    }
    // Each side's text is built with the other side's schema.
    EXPECT_EQ(sideA->schemas.value(0), static_cast<ISchema *>(b.get()));
    // The eight cases have each added a record, and value(0) reads the first. If nothing had been
    // recorded it would give null and the check would fail without reading past the end.
    EXPECT_EQ(sideB->schemas.value(0), static_cast<ISchema *>(a.get()));

    // One side only: nothing is aligned.
    sideA->text = head + none + go;
    // The same NONE line that went in the first case stays here: side B has no table, hence no
    // text to align with, and its old content gives way to an empty one.
    QString textA, textB = QStringLiteral("old");
    ASSERT_TRUE(compare->DisplayTableDefintion(pairOf(otTable, QStringLiteral("OnlyA")).query<ITableCompare>().get(),
                                               textA, textB));
    EXPECT_EQ(textA, head + none + go);
    EXPECT_EQ(textB, QString());
}

// ---- diagram rows ----------------------------------------------------------------------

TEST_F(CompareTextsTest, DiagramRowsTakeTheirStatusFromTheValuesOrTheMissingSide)
{
    struct Case
    {
        const char *name;
        QString versionA, versionB; // a null text: no diagram on that side
        bool ignoreCase;
        // One digit per row, in row order. "300000" means that the first of six rows differs and
        // the other five agree. A diagram in A alone gives 2 on all its rows and 0 on the blank
        // rows of side B; one in B alone gives 1 on side B and 0 on side A.
        QString statusA, statusB;   // per row
    } cases[] = {
        {"case only, ignored", QStringLiteral("AbC"), QStringLiteral("abc"), true, "000000", "000000"},
        {"case only, heeded", QStringLiteral("AbC"), QStringLiteral("abc"), false, "300000", "300000"},
        {"only in A", QStringLiteral("1"), QString(), true, "222222", "000000"},
        {"only in B", QString(), QStringLiteral("1"), true, "000000", "111111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs schemas without the previous case's diagram. The test framework has
        // already run SetUp before the body, so the first pass takes that one down, and the SetUp
        // of the last pass is taken down by the framework after the body.
        TearDown();
        SetUp();
        // The check is isNull, not isEmpty: an empty version would still create a diagram, and
        // only a null text leaves the side without one.
        if (!c.versionA.isNull())
            diagram(a.get(), c.versionA);
        if (!c.versionB.isNull())
            diagram(b.get(), c.versionB);
        // The comparison inside pairOf runs with case ignored in every case; the option gets the
        // case's own value only afterwards. The 3 in the heeded case can therefore only come from
        // comparing the two values when the rows are built.
        options->GeneralOptions()->SetIgnoreObjectNameCase(com::WordTrue);
        const auto pair = pairOf(otDiagram, QStringLiteral("Dia"));
        ASSERT_TRUE(pair);
        // Has to follow pairOf, which creates the engine that is handed on here.
        useEngine();
        options->GeneralOptions()->SetIgnoreObjectNameCase(c.ignoreCase ? com::WordTrue : com::WordFalse);
        const auto statuses = [](IDisplayList *List) {
            QString out;
            for (const auto &row : itemsOf<IDiagramItem>(List))
                out += QString::number(row->Status());
            return out;
        };
        for (ICompareDisplay *d : {static_cast<ICompareDisplay *>(compare.get()), compare2005.get()}) {
            ASSERT_TRUE(d->DisplayDiagramProperties(pair.get(), listA.get(), listB.get()));
            EXPECT_EQ(statuses(listA.get()), c.statusA);
            EXPECT_EQ(statuses(listB.get()), c.statusB);
        }
    }
}

// ---- the table summary -----------------------------------------------------------------

TEST_F(CompareTextsTest, TheSummaryHasEightRowsInOrderAndStopsAtAFailingSection)
{
    const auto ta = table(a.get(), QStringLiteral("T"));
    const auto tb = table(b.get(), QStringLiteral("T"));
    // These seven columns give the Columns row 1|1|2|1: one the same, onlyA deleted, onlyB and
    // onlyB2 added, and changed modified because int faces bigint.
    column(ta.get(), QStringLiteral("same"));
    column(tb.get(), QStringLiteral("same"));
    column(ta.get(), QStringLiteral("onlyA"));
    column(tb.get(), QStringLiteral("onlyB"));
    column(tb.get(), QStringLiteral("onlyB2"));
    column(ta.get(), QStringLiteral("changed"), QStringLiteral("int"));
    column(tb.get(), QStringLiteral("changed"), QStringLiteral("bigint"));
    // A primary key in A alone counts as deleted in the Primary Key row, and the Indexes row stays
    // at zero, so a key is not counted a second time as an index.
    index(ta.get(), QStringLiteral("PK"), itPrimary);
    // The property has one name and two values, so it counts as modified, while the permission
    // stands in B alone and counts as added.
    property(ta.get(), QStringLiteral("p"), QStringLiteral("1"));
    property(tb.get(), QStringLiteral("p"), QStringLiteral("2"));
    permission(tb.get(), QStringLiteral("u"), 193, QStringLiteral("SELECT"));
    const auto pair = compareTables(QStringLiteral("T"));
    ASSERT_TRUE(pair);
    useEngine();
    // Reads listA at the time of the call, so it can be used again after each refill. Deleted
    // stands before Added in the joined text.
    const auto rows = [&] {
        QStringList out;
        for (const auto &row : itemsOf<ISummaryItem>(listA.get()))
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(row->ItemType())
                       .arg(row->Same())
                       .arg(row->Deleted())
                       .arg(row->Added())
                       .arg(row->Modified());
        return out;
    };
    for (ICompareDisplay *d : {static_cast<ICompareDisplay *>(compare.get()), compare2005.get()}) {
        ASSERT_TRUE(d->DisplayTableSummary(pair.get(), listA.get()));
        EXPECT_EQ(rows(), QStringList({"Columns|1|1|2|1", "Primary Key|0|1|0|0", "Foreign Keys|0|0|0|0",
                                       "Indexes|0|0|0|0", "Constraints|0|0|0|0", "Extended Properties|0|0|0|1",
                                       "Permissions|0|0|1|0", "Full-Text Indexes|0|0|0|0"}));

        // The sections are filled in order until one fails, and the rows made before it stay. With
        // 2 failing, Columns and Primary Key remain, which makes 2 rows. With 0 the list must end
        // up empty although the previous call left eight rows in it, so it is emptied before the
        // first section is read.
        for (int failing : {0, 2, 5, 7}) {
            SCOPED_TRACE(failing);
            const auto standIn = com::makeObject<TableCompareStandIn>(pair.get(), failing);
            EXPECT_FALSE(d->DisplayTableSummary(standIn.get(), listA.get()));
            EXPECT_EQ(listA->Count(), failing);
        }
    }
    // Also covers the failing sections above: the summary answers false for them but reports
    // nothing.
    EXPECT_EQ(events->callTexts(), QStringList());
}

// ---- database property scripts ---------------------------------------------------------

TEST_F(CompareTextsTest, DatabasePropertyScriptsKeepInStepWithOneSidedPairsAndQuotes)
{
    // Adds to the schema's own property list, which holds the properties of the database as a
    // whole and not those of a table.
    const auto dbProperty = [&](ISQLSchema *Schema, const QString &Name, const QString &Value) {
        auto p = CoSQLExtendedProperty::Create();
        p->Initialise(events->asEvents());
        p->SetPropName(Name);
        p->SetPropValue(Value);
        add(Schema->Properties().get(), p.get());
    };
    // The value holds a quote, which must come out doubled, N'it''s', or the literal in the script
    // would end early.
    dbProperty(a.get(), QStringLiteral("A1"), QStringLiteral("it's"));
    dbProperty(a.get(), QStringLiteral("Both"), QStringLiteral("1"));
    dbProperty(b.get(), QStringLiteral("Both"), QStringLiteral("2"));
    dbProperty(b.get(), QStringLiteral("B1"), QStringLiteral("x"));
    ASSERT_TRUE(compareSchemas());
    useEngine();
    const auto properties = engine->Properties();
    QStringList order;
    for (int i = 0; i < properties->Count(); ++i) {
        ComPtr<com::IDispatch> entry;
        properties->GetItem(i, entry);
        order << entry.query<IBaseCompare>()->GetValue(QStringLiteral("Name"));
    }
    // The scripts expected below depend on this order. It is by name and not by insertion, as Both
    // was added to B before B1; an assertion stops the test here rather than letting the long
    // texts fail without a clear cause.
    ASSERT_EQ(order, QStringList({"A1", "B1", "Both"}));

    QString scriptA, scriptB;
    ASSERT_TRUE(compare->DisplayDatabaseProperties(properties.get(), scriptA, scriptB));
    EXPECT_TRUE(tamzo::testing::sameText(scriptA, QStringLiteral("-- Database Properties\r\n"
                              "sp_addextendedproperty N'A1', N'it''s'\r\nGO\r\n"
                              "\r\n\r\n"
                              "\r\nsp_addextendedproperty N'Both', N'1'\r\nGO")));
    EXPECT_TRUE(tamzo::testing::sameText(scriptB, QStringLiteral("-- Database Properties\r\n"
                              "\r\n\r\n"
                              "\r\nsp_addextendedproperty N'B1', N'x'\r\nGO\r\n"
                              "sp_addextendedproperty N'Both', N'2'\r\nGO")));
    QString scriptA2005, scriptB2005;
    ASSERT_TRUE(compare2005->DisplayDatabaseProperties(properties.get(), scriptA2005, scriptB2005));
    // Checked against the 2008 result, which was itself checked in full above, so the expected
    // texts need not be repeated.
    EXPECT_EQ(scriptA2005, scriptA);
    EXPECT_EQ(scriptB2005, scriptB);

    // No pairs: two empty scripts without a heading.
    const auto empty = CoComparisonList::Create();
    empty->Initialise(otDB, events->asEvents());
    // Old contents show that an empty list clears both scripts instead of returning early with
    // them untouched.
    scriptA = scriptB = QStringLiteral("old");
    ASSERT_TRUE(compare->DisplayDatabaseProperties(empty.get(), scriptA, scriptB));
    EXPECT_EQ(scriptA, QString());
    EXPECT_EQ(scriptB, QString());
}


// ---- script rows ----------------------------------------------------------------------

class ScriptItemsTest : public CompareTextsTest
{
protected:
    // A row as Side|ObjectType|Name|Status|StatusText|FixStatus|FixText|ScriptState|holds its order item
    QStringList rows(IDisplayList *List, const QString &Side)
    {
        // The side is not part of a row, so the caller passes it in as the first field; the rows
        // of both lists can then be joined and still be told apart.
        QStringList out;
        for (const auto &row : itemsOf<IScriptItem>(List))
            out << QStringList({Side, QString::number(row->ObjectType()), row->Name(), QString::number(row->Status()),
                                row->StatusText(), QString::number(row->FixStatus()), row->FixText(),
                                QString::number(row->ScriptState()), row->OrderItem() ? "item" : "none"})
                       .join(u'|');
        return out;
    }

    // Pair may be null, which is how the entry for the database properties is made. The position
    // passed to Add has to be a variable, but its value is not used afterwards.
    void addOrder(ISchemaOrderList *List, int Kind, com::IDispatch *Pair)
    {
        auto entry = CoSchemaOrderItem::Create();
        entry->Initialise();
        entry->SetObjectType(Kind);
        entry->SetItem(Pair);
        int at = 0;
        List->Add(entry.get(), at);
    }
};

TEST_F(ScriptItemsTest, EveryActionGoesToTheSideItChangesWithItsNameSentencesAndState)
{
    // The bodies differ, so the pair has status 3, and only A's procedure is encrypted. State 3 is
    // thus expected just for the actions that write B from A's source, add right and modify right;
    // the same actions towards A read B's plain text and give 0.
    const auto procedure = [&](ISQLSchema *Schema, const QString &Owner, bool Encrypted, const QString &Body) {
        const auto p = com::queryAs<ISQLStoredProcedure>(object(Schema, otSP, QStringLiteral("p"), Owner).get());
        p->SetDefinition(QStringLiteral("CREATE PROCEDURE p AS ") + Body);
        p->SetEncrypted(Encrypted ? com::WordTrue : com::WordFalse);
    };
    procedure(a.get(), QStringLiteral("dbo"), true, QStringLiteral("SELECT 1"));
    procedure(b.get(), QStringLiteral("dbo"), false, QStringLiteral("SELECT 2"));
    // Certificates and symmetric keys get state 3 when they are to be created or updated, with no
    // encrypted definition involved, and 0 when they are dropped.
    object(a.get(), otCertificate, QStringLiteral("cert"), QString());
    object(b.get(), otCertificate, QStringLiteral("cert"), QString());
    object(b.get(), otSymmetricKey, QStringLiteral("key"), QString());
    object(a.get(), otUser, QStringLiteral("u"), QString());
    // A property in A alone makes the database properties differ, which gives the row for them its
    // status 3.
    auto dbp = CoSQLExtendedProperty::Create();
    dbp->Initialise(events->asEvents());
    dbp->SetPropName(QStringLiteral("x"));
    dbp->SetPropValue(QStringLiteral("1"));
    add(a->Properties().get(), dbp.get());
    ASSERT_TRUE(compareSchemas());
    useEngine();
    const auto p = pairOf(otSP, QStringLiteral("p"));
    const auto cert = pairOf(otCertificate, QStringLiteral("cert"));
    const auto key = pairOf(otSymmetricKey, QStringLiteral("key"));
    const auto user = pairOf(otUser, QStringLiteral("u"));
    ASSERT_TRUE(p && cert && key && user);

    struct Case
    {
        IBaseCompare *pair;
        int kind;
        int fix;
        // Format as in rows above. The first row reads: list A, kind 2, dbo.p, status 3 with its
        // sentence, action 1 with its sentence, state 0, order item present. Ignore and same
        // change neither side; they are listed under B with no action text.
        const char *row;
    } cases[] = {
        {p.get(), otSP, fxAddLeft, "A|2|dbo.p|3|dbo.p objects are different|1|Create on DB A|0|item"},
        {p.get(), otSP, fxDeleteLeft, "A|2|dbo.p|3|dbo.p objects are different|2|Drop from DB A|0|item"},
        {p.get(), otSP, fxAddRight, "B|2|dbo.p|3|dbo.p objects are different|3|Create on DB B|3|item"},
        {p.get(), otSP, fxDeleteRight, "B|2|dbo.p|3|dbo.p objects are different|4|Drop from DB B|0|item"},
        {p.get(), otSP, fxModifyLeft, "A|2|dbo.p|3|dbo.p objects are different|5|Update on DB A|0|item"},
        {p.get(), otSP, fxModifyRight, "B|2|dbo.p|3|dbo.p objects are different|6|Update on DB B|3|item"},
        {p.get(), otSP, fxIgnore, "B|2|dbo.p|3|dbo.p objects are different|7||0|item"},
        {p.get(), otSP, fxSame, "B|2|dbo.p|3|dbo.p objects are different|0||0|item"},
        {cert.get(), otCertificate, fxModifyLeft, "A|26|cert|0|cert objects are identical|5|Update on DB A|3|item"},
        {cert.get(), otCertificate, fxDeleteRight, "B|26|cert|0|cert objects are identical|4|Drop from DB B|0|item"},
        {key.get(), otSymmetricKey, fxAddLeft, "A|28|key|1|key not found in DB A|1|Create on DB A|3|item"},
        {user.get(), otUser, fxAddRight, "B|8|u|2|u not found in DB B|3|Create on DB B|0|item"},
        {nullptr, otDB, fxModifyRight, "B|10|Database Properties|3|Database Properties objects are different|6|"
                                       "Update on DB B|0|none"},
    };
    const ComPtr<ISchemaOrderList> order = CoSchemaOrderList::Create();
    order->Initialise(events->asEvents());
    QStringList want;
    for (const Case &c : cases) {
        order->Clear();
        if (c.pair) {
            // The action is stored on the pair, and the order entry only points to that pair. The
            // database properties have no pair, so their action is set on the engine and their
            // entry carries null.
            ASSERT_TRUE(c.pair->SetFixStatus(c.fix));
            addOrder(order.get(), c.kind, c.pair);
        } else {
            ASSERT_TRUE(engine->SetDatabaseFixStatus(c.fix));
            addOrder(order.get(), otDB, nullptr);
        }
        SCOPED_TRACE(c.row);
        for (ICompareDisplay *d : {static_cast<ICompareDisplay *>(compare.get()), compare2005.get()}) {
            ASSERT_TRUE(d->DisplayScriptItems(order.get(), listA.get(), listB.get()));
            // Comparing the two lists joined together with a single row also proves that the other
            // list is empty.
            EXPECT_EQ(rows(listA.get(), QStringLiteral("A")) + rows(listB.get(), QStringLiteral("B")),
                      QStringList{QLatin1StringView(c.row)});
        }
    }
    EXPECT_EQ(events->callTexts(), QStringList());
}

TEST_F(CompareTextsTest, ScriptItemNamesTheObjectTheActionConcernsOrTheOtherOne)
{
    // Left is dbo.L, right is s.R; "" for none.
    struct Case
    {
        int fix;
        bool left, right;
        const char *name;
        // True needs a source that exists and is encrypted. Add right and modify right read the
        // left object, so they give true; add right without a left object gives false, and its
        // name falls back to s.R.
        bool encryptedSource; // left encrypted, right not
    } cases[] = {
        {fxSame, true, true, "s.R", false},        {fxAddLeft, true, true, "s.R", false},
        {fxDeleteLeft, true, true, "dbo.L", false}, {fxAddRight, true, true, "dbo.L", true},
        {fxDeleteRight, true, true, "s.R", false},  {fxModifyLeft, true, true, "dbo.L", false},
        {fxModifyRight, true, true, "s.R", true},   {fxIgnore, true, true, "s.R", false},
        {fxAddRight, false, true, "s.R", false},    {fxDeleteRight, true, false, "dbo.L", false},
        {fxAddLeft, false, false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fix);
        auto left = CoSQLStoredProcedure::Create();
        left->SetName(QStringLiteral("L"));
        left->SetOwner(QStringLiteral("dbo"));
        // Left is encrypted in every case and right in none, so a true answer can only mean that
        // left was taken as the source.
        left->SetEncrypted(com::WordTrue);
        auto right = CoSQLStoredProcedure::Create();
        right->SetName(QStringLiteral("R"));
        right->SetOwner(QStringLiteral("s"));
        const auto l = c.left ? com::queryAs<IBaseObject>(left.get()) : nullptr;
        const auto r = c.right ? com::queryAs<IBaseObject>(right.get()) : nullptr;
        // Both functions are called directly with plain objects, so neither an engine nor an
        // initialised display is needed. With no object on either side the name must be empty.
        EXPECT_EQ(MakeScriptItemName(l.get(), r.get(), c.fix), QLatin1StringView(c.name));
        EXPECT_EQ(SourceIsEncrypted(l.get(), r.get(), c.fix), c.encryptedSource);
    }
}

} // namespace
} // namespace tamzo::display::testing
