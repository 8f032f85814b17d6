// The schema list of one database (DisplaySchema of the display core): one
// item per object, kind by kind; the database properties first; triggers
// after their table or view and in their own section; numbered
// procedures; the section prefix of a failure. The triggers' rows through
// the 2008 and the 2005 display alike, the 2005 one without the kinds after
// the event notifications.

#include "listfixture.h"
#include "sql2005displayserver.h"

#include "catalogue/catalogue.h"

namespace tamzo::display::testing {
namespace {

// Only schema A is filled, since this list shows a single database. buildSchema() adds to what is
// there, so a test that builds more than once has to clear the schema in between.
class SchemaListTest : public ListTest
{
protected:
    // A schema with one object of several kinds: a table with a trigger,
    // a view (IncorrectName set) with a trigger, a procedure with two
    // numbered procedures, a database trigger in the Triggers list, a
    // user, a DDL trigger, a stoplist (when Objects); extended properties
    // when Properties.
    void buildSchema(bool Objects, bool Properties)
    {
        if (Properties) {
            auto p = CoSQLExtendedProperty::Create();
            p->Initialise(events->asEvents());
            p->SetPropName(QStringLiteral("MS_Description"));
            add(a->Properties().get(), p.get());
        }
        // Leaves a schema that is empty or holds just its properties, for the cases that expect no
        // object rows.
        if (!Objects)
            return;
        const auto t = table(a.get(), QStringLiteral("T1"));
        const auto v = com::queryAs<IView>(object(a.get(), otView, QStringLiteral("V1")).get());
        v->SetIncorrectName(com::WordTrue);
        const auto p = com::queryAs<ISQLStoredProcedure>(object(a.get(), otSP, QStringLiteral("P1")).get());
        p->AddNumberedProcedure(2, QStringLiteral("CREATE PROCEDURE P1;2 AS SELECT 2"));
        p->AddNumberedProcedure(3, QStringLiteral("CREATE PROCEDURE P1;3 AS SELECT 3"));
        // Each trigger goes into the schema's Triggers list, and with a Parent also into that
        // table's or view's own list. This double entry lets the same trigger appear after its
        // parent, in the Triggers section, or in both. IncorrectName is set for table triggers
        // only, so TrT shows 1 in its row where TrV and TrDB show 0.
        const auto trigger = [&](const QString &Name, int Owner, IObjectList *Parent) {
            const auto tr = com::queryAs<ITrigger>(object(a.get(), otTrigger, Name).get());
            tr->SetTriggerOwner(Owner);
            tr->SetIncorrectName(Owner == toTable ? com::WordTrue : com::WordFalse);
            if (Parent)
                add(Parent, tr.get());
        };
        trigger(QStringLiteral("TrT"), toTable, t->Triggers().get());
        trigger(QStringLiteral("TrV"), toView, v->Triggers().get());
        trigger(QStringLiteral("TrDB"), toDB, nullptr);
        object(a.get(), otUser, QStringLiteral("u1"), QString());
        // The owner given here must not appear: the expected row is "14|ddl1||1|DB A.ddl1", with
        // an empty owner and none in the full name. The stoplist below is built the same way.
        const auto ddl = object(a.get(), otDDLTrigger, QStringLiteral("ddl1"), QStringLiteral("ignored"));
        com::queryAs<ITrigger>(ddl.get())->SetIncorrectName(com::WordTrue);
        object(a.get(), otStoplist, QStringLiteral("sl1"), QStringLiteral("ignored"));
    }
};

TEST_F(SchemaListTest, ListsEveryKindWithTheRowsTheSectionsSay)
{
    // The fields are the object type, name, owner, IncorrectName flag and full name. The
    // properties have one row for the whole list, however many there are.
    const QString props = "10|Database Properties||0|Database Properties";
    const QString t1 = "0|T1|dbo|0|DB A.dbo.T1";
    const QString trT = "3|TrT|dbo|1|DB A.dbo.TrT";
    const QString v1 = "1|V1|dbo|1|DB A.dbo.V1";
    const QString trV = "3|TrV|dbo|0|DB A.dbo.TrV";
    const QString p1 = "2|P1|dbo|0|DB A.dbo.P1";
    const QString p2 = "2|P1; 2|dbo|0|DB A.dbo.P1; 2";
    const QString p3 = "2|P1; 3|dbo|0|DB A.dbo.P1; 3";
    const QString trDB = "3|TrDB|dbo|0|DB A.dbo.TrDB";
    // These rows end every list that has objects, whatever the options. The one starting with
    // "32|" is the stoplist, which the 2005 display does not list.
    const QString rest[] = {"8|u1||0|DB A.u1", "14|ddl1||1|DB A.ddl1", "32|sl1||0|DB A.sl1"};
    struct Case
    {
        const char *name;
        bool objects, properties, flat, compareTables, compareViews;
        QStringList rows; // before the users, DDL triggers and stoplists
    };
    // CompareTables and CompareViews decide whether a trigger that already follows its parent is
    // listed again. With tables off, trT comes twice; with both off, trT and trV do. The flat list
    // shows each trigger once, in the Triggers section, but leaves the numbered procedures behind
    // P1.
    const Case cases[] = {
        {"nothing at all", false, false, false, true, true, {}},
        {"only database properties", false, true, false, true, true, {props}},
        {"compared tables and views: their triggers follow them; the Triggers section keeps the database trigger",
         true, true, false, true, true, {props, t1, trT, v1, trV, p1, p2, p3, trDB}},
        {"tables not compared: a table's trigger also in the Triggers section", true, false, false, false, true,
         {t1, trT, v1, trV, p1, p2, p3, trT, trDB}},
        {"neither compared", true, false, false, false, false, {t1, trT, v1, trV, p1, p2, p3, trT, trV, trDB}},
        {"flat: every trigger in its section only, numbered procedures still", true, true, true, true, true,
         {props, t1, v1, p1, p2, p3, trT, trV, trDB}},
    };
    const ComPtr<TSQL2005Display> display2005 = com::makeObject<TSQL2005Display>();
    display2005->Initialise(events->asEvents(), options.get());
    for (const bool sql2005 : {false, true}) {
        // Both displays are driven through the common interface, so one loop checks them against
        // the same rows.
        IDisplay *const shown = sql2005 ? static_cast<IDisplay *>(display2005.get()) : display.get();
        for (const Case &c : cases) {
            SCOPED_TRACE(sql2005 ? "2005" : "2008");
            // The schema is shared by all cases and both displays; without clearing it, the
            // objects of the case before would be listed again.
            a->Clear();
            buildSchema(c.objects, c.properties);
            setOption("CompareTables", c.compareTables);
            setOption("CompareViews", c.compareViews);
            events->clearLog();
            const auto list = newList();
            ASSERT_TRUE(shown->DisplaySchema(a.get(), list.get(), c.flat)) << c.name;
            QStringList expected = c.rows;
            if (c.objects)
                for (const QString &row : rest)
                    if (!sql2005 || !row.startsWith(QStringLiteral("32|")))
                        expected << row;
            EXPECT_EQ(rowsOf(list.get(), schemaRow), expected) << c.name;
            EXPECT_TRUE(events->calls().isEmpty()) << c.name;
        }
    }
}

TEST_F(SchemaListTest, EachItemHoldsItsObjectAndTheDatabasePropertiesRowTheList)
{
    buildSchema(true, true);
    const auto list = newList();
    ASSERT_TRUE(display->DisplaySchema(a.get(), list.get(), false));
    const auto items = itemsOf<ISchemaItem>(list.get());
    ASSERT_GE(items.size(), 3);
    // The first item holds the Properties list itself and not a single property, while the next
    // one holds the table object that is in the schema.
    EXPECT_TRUE(com::sameObject(items[0]->Item().get(), a->Properties().get()));
    ComPtr<com::IDispatch> t1;
    a->Tables()->GetItem(0, t1);
    EXPECT_TRUE(com::sameObject(items[1]->Item().get(), t1.get()));
    EXPECT_EQ(items[1]->GetColumnValue(QStringLiteral("fullname")), QStringLiteral("DB A.dbo.T1"));
}

TEST_F(SchemaListTest, AFailureStopsWithItsSectionsPrefixAndKeepsTheItemsAdded)
{
    // The spoil function runs after the schema is built and damages one part of it. The kept
    // number counts the items added before the failure.
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        QString report;
        int kept;
    };
    // The kept counts follow the walk. A bad second view leaves the properties, T1, TrT, V1 and
    // TrV, which makes 5; a bad second stoplist leaves all 12 regular items. Without options the
    // first 8 are still made, because the Triggers section is the first to need them.
    const Case cases[] = {
        {"a view list holding a table",
         [&] { add(a->Views().get(), table(b.get(), QStringLiteral("Stray")).get()); },
         "ErrorDetails(Error in DisplaySchema - Views: Entry 1 of the list is not a View, 0)", 5},
        {"an empty entry in the stoplists",
         [&] { add(a->Stoplists().get(), nullptr); },
         "ErrorDetails(Error in DisplaySchema - Stoplists: Entry 1 of the list is not a Stoplist, 0)", 12},
        {"a table's trigger list holding a view",
         [&] {
             ComPtr<com::IDispatch> t1, v1;
             a->Tables()->GetItem(0, t1);
             a->Views()->GetItem(0, v1);
             add(t1.query<ITable>()->Triggers().get(), v1.get());
         },
         "ErrorDetails(Error in DisplaySchema - Table Triggers: Entry 1 of the list is not a trigger, 0)", 3},
        {"no options object",
         [&] { display->Initialise(events->asEvents(), nullptr); },
         "ErrorDetails(Error in DisplaySchema - Triggers: Options not assigned, 0)", 8},
    };
    for (const Case &c : cases) {
        a->Clear();
        // Gives the display its options back before each case, so the one that removes them can
        // stand anywhere in the table.
        display->Initialise(events->asEvents(), options.get());
        buildSchema(true, true);
        c.spoil();
        events->clearLog();
        const auto list = newList();
        EXPECT_FALSE(display->DisplaySchema(a.get(), list.get(), false)) << c.name;
        EXPECT_EQ(events->callTexts(), QStringList{c.report}) << c.name;
        EXPECT_EQ(list->Count(), c.kept) << c.name;
    }

    // No schema at all: reported in the first section.
    events->clearLog();
    // The properties are the first section, so a missing schema is reported under that prefix.
    const auto list = newList();
    EXPECT_FALSE(display->DisplaySchema(nullptr, list.get(), true));
    EXPECT_EQ(events->callTexts(),
              QStringList{"ErrorDetails(Error in DisplaySchema - Properties: Schema not assigned, 0)"});
}

} // namespace
} // namespace tamzo::display::testing
