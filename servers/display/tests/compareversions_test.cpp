// The comparison displays of SQL Server 2005 (TSQL2005CompareDisplay) and
// 2000 (TSQLCompareDisplay) beside the 2008 one over the same comparison:
// the side-by-side lists and texts of a pair differ only where the 2005
// record says (no SQL Server 2008 notes and sort keys, no alignment of a
// compression clause, no marks on the diagram rows of a pair without
// diagrams, messages naming the 2005 class), and the 2000 display answers
// as the 2005 one.

#include "listfixture.h"

#include "sql2000displayserver.h"
#include "sql2005displayserver.h"


namespace tamzo::display::testing {
namespace {

// A pair without either object.
class EmptyPair final : public com::ComObject<IBaseCompare>
{
public:
    // Reports the sides as the same although both are missing. Any mark a display puts on its rows
    // can therefore not stem from the pair's status, only from the missing items.
    int Status() override { return osSame; }
    ComPtr<com::IDispatch> LeftItem() override { return {}; }
    ComPtr<com::IDispatch> RightItem() override { return {}; }
    int FixStatus() override { return fxSame; }
    bool SetFixStatus(int) override { return false; }
    int Difference() override { return 0; }
    QString GetValue(const QString &) override { return {}; }
};

struct Version
{
    // A plain C string, so a comparison with a literal has to go by content, as through
    // std::string_view, and not by pointer.
    const char *name;
    ComPtr<ICompareDisplay> display;
};

class CompareVersionsTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        clearTableOptions();
        tableA = table(a.get(), QStringLiteral("T"));
        tableB = table(b.get(), QStringLiteral("T"));
        // The order is fixed: tests pick a display by index, 0 for 2008, 1 for 2005 and 2 for
        // 2000, and lists of expected values are laid out the same way.
        versions = {{"2008", ComPtr<ICompareDisplay>(compare.get())},
                    {"2005", com::makeObject<TSQL2005CompareDisplay, ICompareDisplay>()},
                    {"2000", com::makeObject<TSQLCompareDisplay, ICompareDisplay>()}};
        // This first round suffices for tests that compare nothing. A test that runs a comparison
        // calls useDisplays again afterwards, so that the displays get the engine it created.
        useDisplays(display.get(), display.get());
    }
    void TearDown() override
    {
        // Gives up the displays while the fixture objects they were initialised with are still
        // there.
        versions.clear();
        ListTest::TearDown();
    }

    // Can be called repeatedly; each call initialises all three displays anew with the current
    // engine and the given pair of single-side displays.
    void useDisplays(IDisplay *DisplayA, IDisplay *DisplayB)
    {
        for (const Version &v : versions)
            v.display->Initialise(events->asEvents(), options.get(), nullptr, engine.get(), a.get(), b.get(),
                                  DisplayA, DisplayB);
    }

    // Every row of the seven side-by-side lists of Pair, side A then B,
    // each led by its list's name and followed by its status.
    QStringList allRows(ICompareDisplay *Display, ITableCompare *Pair)
    {
        QStringList out;
        // Operation is a pointer to a member of ICompareDisplay and Row the function that turns
        // one item into text, so a single body serves all seven lists. Each call uses new lists,
        // which keeps rows of one kind out of the next.
        const auto lists = [&](const char *Name, auto Operation, auto Row) {
            const auto listA = newList(), listB = newList();
            EXPECT_TRUE((Display->*Operation)(Pair, listA.get(), listB.get())) << Name;
            for (IDisplayList *list : {listA.get(), listB.get()}) {
                const QStringList rows = rowsOf(list, Row);
                for (const QString &row : rows)
                    out << QString::fromLatin1(Name) +
                               (list == listA.get() ? QStringLiteral(" A ") : QStringLiteral(" B ")) + row;
            }
        };
        // The list names must not contain a blank: a test cuts each row at its second blank to get
        // name and side, as in "columns A". Hence "full-text" with a hyphen.
        lists("columns", &ICompareDisplay::DisplayColumns, columnRow);
        lists("indexes", &ICompareDisplay::DisplayIndexes, indexRow);
        lists("constraints", &ICompareDisplay::DisplayConstraints, constraintRow);
        lists("keys", &ICompareDisplay::DisplayForeignKeys, foreignKeyRow);
        lists("properties", &ICompareDisplay::DisplayProperties, propertyRow);
        lists("permissions", &ICompareDisplay::DisplayPermissions, permissionRow);
        lists("full-text", &ICompareDisplay::DisplayFullTextColumns, fullTextRow);
        return out;
    }

    ComPtr<ISQLTable> tableA, tableB;
    std::vector<Version> versions;
};

// The rows of one list that are not in the other, "-" and "+" marked.
QStringList changedRows(const QStringList &From, const QStringList &To)
{
    // Looks only at whether a row occurs at all. Changes in order or in the number of equal rows
    // go unseen, which is why the caller also compares sizes and places.
    QStringList out;
    for (const QString &row : From)
        if (!To.contains(row))
            out << QStringLiteral("- ") + row;
    for (const QString &row : To)
        if (!From.contains(row))
            out << QStringLiteral("+ ") + row;
    return out;
}

TEST_F(CompareVersionsTest, SideBySideListsDifferOnlyInTheSql2008Notes)
{
    const auto r = table(a.get(), QStringLiteral("R"));
    // R stands on both sides, but the foreign key of side B will point to R2, so the two keys
    // named FK_T differ in their target.
    table(b.get(), QStringLiteral("R"));
    column(tableA.get(), QStringLiteral("id"));
    column(tableB.get(), QStringLiteral("id"));
    const auto note = column(tableB.get(), QStringLiteral("note"), QStringLiteral("nvarchar"));
    note->SetSize(QStringLiteral("-1"));
    // Sparse on side A only. The 2008 display notes it in the row of column s; the 2005 display
    // leaves that field empty and changes nothing else in the row.
    column(tableA.get(), QStringLiteral("s"))->SetIsSparse(com::WordTrue);
    column(tableB.get(), QStringLiteral("s"));
    index(tableA.get(), QStringLiteral("PK_T"), itPrimary);
    index(tableB.get(), QStringLiteral("PK_T"), itPrimary)->SetFillFactor(90);
    index(tableA.get(), QStringLiteral("IX_T"));
    // A spatial index in B alone, next to IX_T in A alone and the primary key on both sides, so
    // the index lists cover matched rows as well as blank ones on either side.
    index(tableB.get(), QStringLiteral("SP_T"), itSpatial);
    for (ISQLTable *t : {tableA.get(), tableB.get()}) {
        constraint(t, QStringLiteral("CK_T"), ctCheck, QStringLiteral("([id]>(0))"))->SetNotTrusted(com::WordTrue);
        foreignKey(t, QStringLiteral("FK_T"), t == tableA.get() ? r.get() : table(b.get(), QStringLiteral("R2")).get());
        fullTextColumn(t, QStringLiteral("Body"), t == tableA.get() ? 1033 : 1031);
    }
    property(tableA.get(), QStringLiteral("MS_Description"), QStringLiteral("left"));
    permission(tableB.get(), QStringLiteral("Sales"), 193, QStringLiteral("SELECT"));
    const ComPtr<ITableCompare> pair = compareTables(QStringLiteral("T"));
    ASSERT_TRUE(pair);
    // Needed again because the comparison ran after SetUp had initialised the displays.
    useDisplays(display.get(), display.get());

    const QStringList rows2008 = allRows(versions[0].display.get(), pair.get());
    const QStringList rows2005 = allRows(versions[1].display.get(), pair.get());
    // Eleven rows a side: three columns (id, note, s), three indexes (PK_T, IX_T, SP_T), and one
    // row each for constraint, foreign key, property, permission and full-text column. An object
    // missing on one side still takes a row there.
    EXPECT_EQ(rows2008.size(), 22);
    EXPECT_EQ(rows2005.size(), rows2008.size());
    // Three rows change. The column s loses its note, and SP_T gets the sort key prefix X in place
    // of Z on both sides, since side A's blank row carries the key of its partner. Side B's row
    // also loses the description of the spatial index.
    EXPECT_EQ(changedRows(rows2008, rows2005),
              QStringList({"- columns A s|int|||Sparse|0|2", "- indexes A ZSP_T|||0|0|",
                           "- indexes B ZSP_T|SP_T|[c1]|0|0|Spatial Index Using Geography Grid",
                           "+ columns A s|int||||0|2", "+ indexes A XSP_T|||0|0|",
                           "+ indexes B XSP_T|SP_T|[c1]|0|0|"}));
    // The rows keep their places: only the differing rows changed.
    for (int i = 0; i < rows2008.size(); ++i)
        EXPECT_EQ(rows2008[i].section(u' ', 0, 1), rows2005.value(i).section(u' ', 0, 1)) << i;
    // The complete rows are compared here, order included, so the 2000 display may not differ from
    // the 2005 one in any of the seven lists.
    EXPECT_EQ(allRows(versions[2].display.get(), pair.get()), rows2005);
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(u'\n').toStdString();
}

TEST_F(CompareVersionsTest, OptionsAndRefreshesAsThe2008Display)
{
    const auto r = table(a.get(), QStringLiteral("R"));
    table(b.get(), QStringLiteral("R"));
    for (ISQLTable *t : {tableA.get(), tableB.get()}) {
        // An index marked as a statistic, the only one in the table: the index lists hold one row
        // while statistics are shown and none once they are ignored.
        index(t, QStringLiteral("ST_T"))->SetStatistic(com::WordTrue);
        constraint(t, QStringLiteral("CK_T"), ctCheck, QStringLiteral("([c1]>(0))"))->SetNotTrusted(com::WordTrue);
        foreignKey(t, QStringLiteral("FK_T"), t == tableA.get() ? r.get() : table(b.get(), QStringLiteral("R2")).get())
            ->SetNotTrusted(com::WordTrue);
    }
    const ComPtr<ITableCompare> pair = compareTables(QStringLiteral("T"));
    ASSERT_TRUE(pair);
    useDisplays(display.get(), display.get());
    // Changes the check mode of the left key only. Both keys are untrusted, yet side A is to read
    // "Force trusted" and side B still "Not trusted".
    ASSERT_TRUE(pair->SetForeignKeyCheck(true, QStringLiteral("FK_T"), -1));
    const ComPtr<ICompareDisplay> &display2005 = versions[1].display;
    const auto listA = newList(), listB = newList();
    struct Case
    {
        bool ignoreStatistics, ignoreWithNoCheck;
        int indexRows;
        QString constraintA, keyA, keyB;
    } cases[] = {
        {false, false, 1, "ECK_T|CK_T|([c1]>(0))|Not Trusted", "FK_T|FK_T|[c1]|R|[id]|Force trusted",
         "FK_T|FK_T|[c1]|R2|[id]|Not trusted"},
        {true, true, 0, "ECK_T|CK_T|([c1]>(0))|", "FK_T|FK_T|[c1]|R|[id]|", "FK_T|FK_T|[c1]|R2|[id]|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ignoreWithNoCheck);
        // The displays were given this same options object, so a changed option takes effect at
        // the next call without initialising them again.
        setOption("IgnoreStatistics", c.ignoreStatistics);
        setOption("IgnoreWithNoCheck", c.ignoreWithNoCheck);
        ASSERT_TRUE(display2005->DisplayIndexes(pair.get(), listA.get(), listB.get()));
        EXPECT_EQ(listA->Count(), c.indexRows);
        EXPECT_EQ(listB->Count(), c.indexRows);
        ASSERT_TRUE(display2005->DisplayConstraints(pair.get(), listA.get(), listB.get()));
        EXPECT_EQ(rowsOf(listA.get(), constraintRow), QStringList{c.constraintA});
        ASSERT_TRUE(display2005->DisplayForeignKeys(pair.get(), listA.get(), listB.get()));
        EXPECT_EQ(rowsOf(listA.get(), foreignKeyRow), QStringList{c.keyA});
        EXPECT_EQ(rowsOf(listB.get(), foreignKeyRow), QStringList{c.keyB});
    }

    // The option changes back and the rows follow on refresh.
    setOption("IgnoreWithNoCheck", false);
    // The row was built in the last pass, with the option on, and so has no trust note. Turning
    // the option off does not touch it; the refresh loads it again in place and brings back "Force
    // trusted".
    const auto keyA = itemsOf<IForeignKeyItem>(listA.get())[0];
    ASSERT_TRUE(display2005->RefreshForeignKey(keyA.get()));
    EXPECT_EQ(foreignKeyRow(keyA.get()), "FK_T|FK_T|[c1]|R|[id]|Force trusted");
    // The opposite direction: the rows are built with the note, then the option is turned on, and
    // the refresh has to remove the note. listA now holds constraints, but keyA stays usable and
    // serves again below.
    ASSERT_TRUE(display2005->DisplayConstraints(pair.get(), listA.get(), listB.get()));
    setOption("IgnoreWithNoCheck", true);
    const auto checkA = itemsOf<IConstraintItem>(listA.get())[0];
    ASSERT_TRUE(display2005->RefreshConstriant(checkA.get()));
    EXPECT_EQ(constraintRow(checkA.get()), "ECK_T|CK_T|([c1]>(0))|");

    // An action text that is no integer ends the list with the loader's
    // report; the rows made before stay.
    const auto keyWithText = [](ISQLForeignKey *Key) {
        // Only DeleteAction is answered with the unusable text "x"; for other names the override
        // gives an empty text.
        const auto standIn = com::makeObject<ForeignKeyStandIn>(Key);
        standIn->overrideText = [](const QString &ID) {
            return ID == QLatin1String("DeleteAction") ? QStringLiteral("x") : QString();
        };
        return standIn;
    };
    // This key is made after the comparison and belongs to R, so the pair under test does not
    // change.
    const auto odd = keyWithText(foreignKey(r.get(), QStringLiteral("FK_R"), r.get()).get());
    keyA->SetItem(odd.get());
    EXPECT_FALSE(display2005->RefreshForeignKey(keyA.get()));
    // One message in the whole log, which also shows that the displays and refreshes before it
    // reported nothing.
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in LoadForeignKeyDetails: 'x' is not a valid integer value, 0)"});
}

TEST_F(CompareVersionsTest, TableTextsAreNotAlignedOnACompressionClause)
{
    const QString head = QStringLiteral("CREATE TABLE [dbo].[T] (\r\n)\r\n");
    const QString none = QStringLiteral("WITH (DATA_COMPRESSION = NONE)\r\n");
    table(a.get(), QStringLiteral("OnlyA"));
    const ComPtr<ITableCompare> pair = compareTables(QStringLiteral("T"));
    ASSERT_TRUE(pair);
    const auto sideA = com::makeObject<FixedTextDisplay>();
    const auto sideB = com::makeObject<FixedTextDisplay>();
    // The two texts differ in nothing but the NONE line, so any change to either of them shows
    // directly.
    sideA->text = head + none + QStringLiteral("GO");
    sideB->text = head + QStringLiteral("GO");
    useDisplays(sideA.get(), sideB.get());
    for (const Version &v : versions) {
        SCOPED_TRACE(v.name);
        QString textA, textB;
        ASSERT_TRUE(v.display->DisplayTableDefintion(pair.get(), textA, textB));
        // Only the 2008 display takes the line out of side A; the other two return the text as
        // side A wrote it. The name goes through std::string_view so that contents are compared
        // and not addresses.
        EXPECT_EQ(textA, v.name == std::string_view("2008") ? head + QStringLiteral("GO") : sideA->text);
        EXPECT_EQ(textB, sideB->text);
        // Each side's text is built with the other side's schema.
        EXPECT_EQ(sideA->schemas.value(0), static_cast<ISchema *>(b.get()));
        EXPECT_EQ(sideB->schemas.value(0), static_cast<ISchema *>(a.get()));
        // The records are cleared for each version. Otherwise value(0) would keep returning the
        // first version's record, and the check that side B was not asked could not hold.
        sideA->schemas.clear();
        sideB->schemas.clear();

        // A table of side A alone: side B's text empty, side B's display
        // not asked.
        textB = QStringLiteral("old");
        ASSERT_TRUE(v.display->DisplayTableDefintion(
            tablePair(QStringLiteral("OnlyA")).get(), textA, textB));
        EXPECT_EQ(textA, sideA->text);
        EXPECT_EQ(textB, QString());
        EXPECT_TRUE(sideB->schemas.isEmpty());
        sideA->schemas.clear();
    }
}

// Side B's permissions could not be read: side A's table text (built with
// schema B) leaves its permissions out as well, side B's keeps none.
TEST_F(CompareVersionsTest, UnreadablePermissionsOfOneSideStayOutOfBothTableTexts)
{
    // Side A alone has a permission to grant. Side B's text can never contain the grant, so only
    // side A's text shows the effect of the flag.
    column(tableA.get(), QStringLiteral("id"));
    column(tableB.get(), QStringLiteral("id"));
    permission(tableA.get(), QStringLiteral("Sales"), 193, QStringLiteral("SELECT"));
    const ComPtr<ITableCompare> pair = compareTables(QStringLiteral("T"));
    ASSERT_TRUE(pair);
    // Both sides get a real 2005 display in place of one with a fixed text, because the point is
    // what is left out when the text is generated from the table.
    const auto display2005 = com::makeObject<TSQL2005Display, IDisplay>();
    display2005->Initialise(events->asEvents(), options.get());
    useDisplays(display2005.get(), display2005.get());
    const QString grant = QStringLiteral("GRANT SELECT");
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable);
        // Set on schema B after the comparison, so it takes effect when the text is built: side
        // A's text gets schema B as the other schema and drops its own grant because of it.
        b->SetPermissionsUnavailable(unreadable ? com::WordTrue : com::WordFalse);
        // Starts at 1, as only the 2005 and 2000 comparison displays are covered here.
        for (size_t i = 1; i < versions.size(); ++i) {
            QString textA, textB;
            ASSERT_TRUE(versions[i].display->DisplayTableDefintion(pair.get(), textA, textB));
            // Tested both ways: with readable permissions the grant must be there, so its absence
            // in the second pass is due to the flag alone.
            EXPECT_EQ(textA.contains(grant), !unreadable) << textA.toStdString();
            EXPECT_FALSE(textB.contains(grant));
            // Shows that side B did produce a table text, so the missing grant above is not just
            // the result of an empty string.
            EXPECT_TRUE(textB.contains(QStringLiteral("CREATE TABLE")));
        }
    }
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(u'\n').toStdString();
}

TEST_F(CompareVersionsTest, ADiagramPairWithoutDiagramsMarksNoRowIn2005)
{
    const auto sides = com::makeObject<FixedTextDisplay>();
    useDisplays(sides.get(), sides.get());
    const auto pair = com::makeObject<EmptyPair>();
    const auto statuses = [](IDisplayList *List) {
        QString out;
        for (const auto &row : itemsOf<IDiagramItem>(List))
            out += QString::number(row->Status());
        return out;
    };
    // In version order. The 2008 display sees no left item and marks both rows of side B with 1,
    // as for a diagram that exists in B alone, although the right item is missing too. The other
    // two leave them at 0.
    const QString wantB[] = {"11", "00", "00"};
    for (size_t i = 0; i < versions.size(); ++i) {
        SCOPED_TRACE(versions[i].name);
        const auto listA = newList(), listB = newList();
        ASSERT_TRUE(versions[i].display->DisplayDiagramProperties(pair.get(), listA.get(), listB.get()));
        EXPECT_EQ(statuses(listA.get()), QStringLiteral("00"));
        EXPECT_EQ(statuses(listB.get()), wantB[i]);
    }
}

TEST_F(CompareVersionsTest, MessagesNameTheVersionsComparisonClass)
{
    const auto sides = com::makeObject<FixedTextDisplay>();
    useDisplays(sides.get(), sides.get());
    const auto listA = newList(), listB = newList();
    QString textA, textB;
    // The 2000 display reports under the 2005 class name, so the third entry repeats the second.
    const char *classes[] = {"TSQL2008CompareDisplay", "TSQL2005CompareDisplay", "TSQL2005CompareDisplay"};
    for (size_t i = 0; i < versions.size(); ++i) {
        SCOPED_TRACE(versions[i].name);
        ICompareDisplay *d = versions[i].display.get();
        // Each version's messages are compared as a complete list, so those of the version before
        // have to go first.
        events->clearLog();
        // Null is passed for the pair or list in all eight calls. Each must return false and log
        // exactly one message, and the calls stand in the order of the messages expected below.
        // The last message, from the summary, names no class and is therefore the same for all
        // versions.
        EXPECT_FALSE(d->DisplayTableDefintion(nullptr, textA, textB));
        EXPECT_FALSE(d->DisplayDefinition(nullptr, otView, textA, textB));
        EXPECT_FALSE(d->DisplayCatalogDefinition(nullptr, textA, textB));
        EXPECT_FALSE(d->DisplayDiagramDefinition(nullptr, textA, textB));
        EXPECT_FALSE(d->DisplayDiagramProperties(nullptr, listA.get(), listB.get()));
        EXPECT_FALSE(d->DisplayDatabaseProperties(nullptr, textA, textB));
        EXPECT_FALSE(d->DisplayScriptItems(nullptr, listA.get(), listB.get()));
        EXPECT_FALSE(d->DisplayTableSummary(nullptr, listA.get()));
        const QString name = QLatin1StringView(classes[i]);
        EXPECT_EQ(events->callTexts(),
                  QStringList({"ErrorDetails(Error in " + name + ".DisplayTableDefintion: Table comparison not assigned, 0)",
                               "ErrorDetails(Error in " + name + ".DisplayDefinition: Comparison object not assigned, 0)",
                               "ErrorDetails(Error in " + name +
                                   ".DisplayCatalogDefinition: Comparison object not assigned, 0)",
                               "ErrorDetails(Error in " + name +
                                   ".DisplayDiagramDefinition: Comparison object not assigned, 0)",
                               "ErrorDetails(Error in " + name +
                                   ".DisplayDiagramProperties: Comparison object not assigned, 0)",
                               "ErrorDetails(Error in " + name +
                                   ".DisplayDatabaseProperties: Property comparison list not assigned, 0)",
                               "ErrorDetails(Error in " + name + ".DisplayScriptItems: Order list not assigned, 0)",
                               "ErrorDetails(Error in DisplayTableSummary: Table comparison not assigned, 0)"}));
    }
}

} // namespace
} // namespace tamzo::display::testing
