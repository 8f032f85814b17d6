// The readers of defaults, rules, foreign keys, full-text indexes, views,
// procedures, functions, triggers and dependencies over the fixture
// databases (answers keyed by each query variant's lines, so a reader that
// sends anything else fails), the definition pass on model objects, and
// whole loads of both databases with the kinds of later readers switched
// off.

#include "loadtestsupport.h"

#include "schemamodel.h"
#include "schemamodelserver.h"

#include <functional>

namespace tamzo::load::testing {

namespace {

using data::fixtureField;
using L = TSQL2005Load;

// Formats a time stamp down to whole seconds, so fractions never enter a comparison. An invalid
// date gives an empty string, which lets a test check a missing date by comparing with QString().
QString stampSeconds(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

// Runs single readers against recorded answers. A test calls use() first, because it sets is2008,
// the recorded answers and the counts. It then calls readTables() if the reader works on tables or
// columns, and last the reader it checks. Results are read from the model under root(), progress
// and messages from the event log.
class CodeTest : public LoadTest
{
protected:
    // A fixture database with the counts of its count pass and the
    // answers of the table readers and of these readers.
    void use(const char *database)
    {
        // This comes first because the counts below and readTables() branch on it.
        is2008 = QLatin1String(database) == QLatin1String("db2008");
        loadFixture(database, "tables");
        loadFixture(database, "code");
        useDatabase(database);
        TSQL2005Load &c = l();
        // The readers are called directly here, so the counts are set by hand. They show up in the
        // progress totals: on db2005 LoadDefaults reports a total of 4, three tables plus one
        // default, although the recorded rows bring two defaults, 1002 and 1004.
        c.Tables = is2008 ? 4 : 3;
        c.Views = 1;
        c.UDTs = 1;
        c.UDTTypeTables = is2008 ? 1 : 0;
        c.Defaults = is2008 ? 0 : 1;
        c.ColDefaults = is2008 ? 0 : 1;
        c.Rules = is2008 ? 0 : 1;
        c.CheckConstraints = is2008 ? 2 : 5;
        c.Procedures = is2008 ? 1 : 2;
        c.Functions = is2008 ? 2 : 1;
        // On 2008 the count of two covers the trigger on Orders and the database trigger, and
        // LoadTriggers reports "2, 2" from it.
        c.Triggers = is2008 ? 2 : 1;
        c.FullTextIndexes = 1;
    }
    // The tables (with the table type's on 2008) and their columns, as
    // the table readers leave them.
    void readTables()
    {
        // A failed ASSERT leaves just this helper, not the test that called it, so later failures
        // in the same test may stem from a failure here.
        ASSERT_TRUE(l().LoadTables());
        if (is2008) {
            // The table type's own table has to exist before LoadColumns runs, as its columns are
            // read together with those of the ordinary tables. The test of 2008 defaults later
            // finds Qty there.
            ASSERT_TRUE(l().LoadUDTTables());
        }
        ASSERT_TRUE(l().LoadColumns());
        // Drops the progress and messages of the table readers, so that progress() and reports()
        // show just what the reader under test adds.
        events->clearLog();
    }
    // Gives the loader by its class rather than by its interface, so a test can call one reader at
    // a time and set the count members.
    TSQL2005Load &l() const { return *loaderObject(); }

    com::ComPtr<ISQLTable> table(int id) const { return root()->FindObjectByID(otTable, id).query<ISQLTable>(); }
    // Walks the columns in list order and returns the first one with exactly this name, case
    // included. The result is an empty pointer if the table has no such column.
    com::ComPtr<IColumn> column(const com::ComPtr<ISQLTable> &t, const char *name) const
    {
        for (const auto &c : itemsOf<IColumn>(t->Columns()))
            if (c->ColName() == QLatin1String(name))
                return c;
        return {};
    }
    // Looks an object up by list and ID and asks it for interface I. The list matters as well as
    // the ID: for example otView with 201 finds the view, otDefault with 1002 a stand-alone
    // default.
    template <class I>
    com::ComPtr<I> object(int list, int id) const
    {
        return root()->FindObjectByID(list, id).template query<I>();
    }
    // Turns the columns of a key into "name position" strings in list order, such as "CustomerID
    // 1", so one comparison covers the names, the stored positions and the order of the list.
    static QStringList parts(const com::ComPtr<IPropertyList> &list)
    {
        QStringList out;
        for (const auto &c : itemsOf<IConstraintCol>(list))
            out << QStringLiteral("%1 %2").arg(c->ColName()).arg(c->ColPos());
        return out;
    }
    // Collects the IDs in list order without sorting or dropping repeats, so a comparison also
    // catches a wrong order or an object added twice.
    static QList<int> ids(const com::ComPtr<IObjectList> &list)
    {
        QList<int> out;
        for (const auto &o : itemsOf<IBaseObject>(list))
            out << o->ID();
        return out;
    }
    QStringList unexpected() const { return source->unexpectedQueries(); }
    // Re-records the last statement with other rows.
    void answerLastWith(const QList<data::FieldInfo> &fields, const QList<QList<data::Value>> &rows)
    {
        // Answers are keyed by statement text, so the reader must have run once before this call
        // and must have sent its statement last. When the same reader runs again with the same
        // text it gets these rows. Callers clear the model in between, or objects of the first run
        // would still be in the lists.
        source->addResult(lastStatement(), data::Recordset(fields, rows));
    }

    // Set by use() and read by readTables(), which is why use() has to run first.
    bool is2008 = false;
};

const data::Value True = data::Value::fromBool(true);
const data::Value False = data::Value::fromBool(false);

// ---- defaults and rules -----------------------------------------------------------------

TEST_F(CodeTest, DefaultConstraintsStandAloneDefaultsAndBindings)
{
    use("db2005");
    readTables();
    const auto customers = table(101);
    // A column bound to the default whose name holds "]"; a column with a
    // default constraint keeps it even when its id is a default's.
    column(table(103), "ID")->SetDefaultID(1004);
    column(customers, "RowGuid")->SetDefaultID(1002);
    // The IDs set above have to be in place before this call, since it is the reader that turns a
    // column's default ID into a name, an owner and a value.
    ASSERT_TRUE(l().LoadDefaults());

    const auto rowGuid = column(customers, "RowGuid");
    EXPECT_EQ(rowGuid->DefaultName(), QStringLiteral("DF_Customers_RowGuid"));
    EXPECT_EQ(rowGuid->DefaultOwner(), QStringLiteral("dbo"));
    // The constraint's own expression stands here although the column's default ID was set to 1002
    // above. If the ID won, the value would be [dbo].[ZeroDefault].
    EXPECT_EQ(rowGuid->DefaultValue(), QStringLiteral("(newid())"));
    const auto orderDate = column(table(102), "OrderDate");
    EXPECT_EQ(orderDate->DefaultName(), QStringLiteral("DF_Orders_OrderDate"));
    EXPECT_EQ(orderDate->DefaultOwner(), QStringLiteral("sales"));
    EXPECT_EQ(orderDate->DefaultValue(), QStringLiteral("(getdate())"));
    // This column was given no ID by the test; its binding comes from the recorded column rows. A
    // bound column takes the bracketed, qualified name of the default as its value, where a
    // constraint gives its expression.
    const auto balance = column(customers, "Balance");
    EXPECT_EQ(balance->DefaultName(), QStringLiteral("ZeroDefault"));
    EXPECT_EQ(balance->DefaultOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(balance->DefaultValue(), QStringLiteral("[dbo].[ZeroDefault]"));
    // A closing bracket inside a name is doubled when the name is bracketed, so Odd]Default
    // becomes [Odd]]Default].
    EXPECT_EQ(column(table(103), "ID")->DefaultValue(), QStringLiteral("[dbo].[Odd]]Default]"));
    // A column with neither a constraint nor a binding keeps an empty default name.
    EXPECT_EQ(column(customers, "Name")->DefaultName(), QString());

    const auto zero = object<IDefault>(otDefault, 1002);
    ASSERT_TRUE(zero);
    // The reader already ends the text with a line break and GO, but without a line break after
    // GO. UpdateDefinitions later brings it to the common ending.
    EXPECT_EQ(zero->Definition(), QStringLiteral("CREATE DEFAULT dbo.ZeroDefault AS 0\r\nGO"));
    EXPECT_EQ(stampSeconds(zero->Modified()), QStringLiteral("2009-03-01 10:00:00"));
    EXPECT_FALSE(zero->SystemObject());
    EXPECT_EQ(object<IDefault>(otDefault, 1004)->Definition(),
              QStringLiteral("CREATE DEFAULT [dbo].[Odd]]Default] AS 1\r\nGO"));
    // This default has no modification date, which must leave the date invalid instead of giving
    // some stand-by value.
    EXPECT_EQ(stampSeconds(object<IDefault>(otDefault, 1004)->Modified()), QString());
    // Each entry is the text, the position, the total and a last number. The total 4 is three
    // tables plus the one default counted in use(), and the table positions go up in steps of two:
    // 0, 2, 4.
    EXPECT_EQ(progress(), (QStringList{"Locating Defaults, 0, 100, -2", "Loading Defaults, 0, 4, -1",
                                       "Loading Defaults, 2, 4, -1", "Loading Defaults, 4, 4, -2",
                                       "Loading Defaults, 4, 4, -2", "Loading Defaults, 4, 4, -1",
                                       "Loading Defaults, 4, 4, -2", "Loading Defaults, 4, 4, -1"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // The readers share one query object, so each has to close it before the next can open it.
    EXPECT_FALSE(l().query()->Active());
}

TEST_F(CodeTest, DefaultConstraintsOfTableTypesOn2008)
{
    use("db2008");
    readTables();
    ASSERT_TRUE(l().LoadDefaults());
    EXPECT_EQ(column(table(102), "OrderDate")->DefaultName(), QStringLiteral("DF_Orders_OrderDate"));
    const auto type = object<ISQLUDT>(otUDT, 258);
    ASSERT_TRUE(type);
    // The table type keeps its columns in a table of its own, which is reached through the type
    // and not by an ID in the table list. The reader has to cover these columns as well.
    const auto qty = column(type->Table(), "Qty");
    EXPECT_EQ(qty->DefaultName(), QStringLiteral("DF__TT_OrderL__Qty"));
    EXPECT_EQ(qty->DefaultValue(), QStringLiteral("((1))"));
    // The column defaults above are constraints, which are stored on their columns and must not
    // appear in the list of stand-alone defaults.
    EXPECT_EQ(root()->Defaults()->Count(), 0);
    // Four tables, no stand-alone default, one table type.
    EXPECT_EQ(progress(), (QStringList{"Locating Defaults, 0, 100, -2", "Loading Defaults, 0, 5, -1",
                                       "Loading Defaults, 2, 5, -1", "Loading Defaults, 5, 5, -2",
                                       "Loading Defaults, 4, 5, -1", "Loading Defaults, 5, 5, -2",
                                       "Loading Defaults, 5, 5, -2", "Loading Defaults, 5, 5, -1"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(CodeTest, RulesAndTheirBindings)
{
    use("db2005");
    readTables();
    ASSERT_TRUE(l().LoadRules());
    const auto rule = object<IRule>(otRule, 1003);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->Name(), QStringLiteral("CodeRule"));
    EXPECT_EQ(rule->Definition(), QStringLiteral("CREATE RULE dbo.CodeRule AS @v LIKE '[A-Z]%'\r\nGO"));
    // The column was read before the rule, so LoadRules has to go back to a column already in the
    // model and fill in the rule's name and owner.
    const auto code = column(table(101), "Code");
    EXPECT_EQ(code->RuleName(), QStringLiteral("CodeRule"));
    EXPECT_EQ(code->RuleOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(progress(), (QStringList{"Locating Rules, 0, 100, -2", "Loading Rules, 100, 100, -2",
                                       "Loading Rules, 100, 100, -1"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// ---- foreign keys -----------------------------------------------------------------------

TEST_F(CodeTest, ForeignKeysWithColumnsReferencesAndActions)
{
    use("db2005");
    readTables();
    ASSERT_TRUE(l().LoadForeignKeys());
    const auto customers = table(101);
    const auto self = itemsOf<IForeignKey>(customers->ForeignKeys());
    ASSERT_EQ(self.size(), 1);
    EXPECT_EQ(self[0]->KeyName(), QStringLiteral("FK_Customers_Self"));
    // The key must point at the very table object in the model, not at a copy. The cast brings
    // both sides to the same interface type, because two interfaces of one object may have
    // different addresses. This key refers to its own table, so RefTable() and Table() give the
    // same object.
    EXPECT_EQ(self[0]->RefTable().get(), static_cast<ITable *>(customers.get()));
    EXPECT_EQ(self[0]->Table().get(), static_cast<ITable *>(customers.get()));
    EXPECT_TRUE(self[0]->Disabled());
    EXPECT_EQ(parts(self[0]->Columns()), QStringList{"Phone 1"});
    // Columns and references are two lists matched by position: Phone at 1 refers to CustomerID at
    // 1.
    EXPECT_EQ(parts(self[0]->References()), QStringList{"CustomerID 1"});

    // The key to a table not loaded is left out; the next key of the
    // table is read.
    const auto keys = itemsOf<IForeignKey>(table(102)->ForeignKeys());
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0]->KeyName(), QStringLiteral("FK_Orders_Customers"));
    EXPECT_EQ(keys[0]->RefTableID(), 101);
    EXPECT_EQ(keys[0]->Index(), QStringLiteral("PK_Customers"));
    EXPECT_EQ(keys[0]->UpdateAction(), raSetNull);
    EXPECT_EQ(keys[0]->DeleteAction(), raCascade);
    // With two columns the pairs are read across both lists: CustomerID goes with CustomerID at
    // position 1, and OrderDate with Name at position 2.
    EXPECT_EQ(parts(keys[0]->Columns()), (QStringList{"CustomerID 1", "OrderDate 2"}));
    EXPECT_EQ(parts(keys[0]->References()), (QStringList{"CustomerID 1", "Name 2"}));
    EXPECT_EQ(keys[1]->KeyName(), QStringLiteral("FK_Orders_Odd"));
    EXPECT_EQ(keys[1]->RefTable().get(), static_cast<ITable *>(table(103).get()));
    // A key without a recorded index name still loads and keeps an empty string.
    EXPECT_EQ(keys[1]->Index(), QString());
    EXPECT_EQ(keys[1]->UpdateAction(), raSetDefault);
    EXPECT_EQ(keys[1]->DeleteAction(), raNone) << "an action the server does not know is left unset";
    EXPECT_TRUE(keys[1]->NotTrusted());
    EXPECT_TRUE(keys[1]->NotReplicated());
    EXPECT_EQ(parts(keys[1]->References()), QStringList{"ID 1"});

    // A report is a code, a bar and the message; here a second bar sets off the detail that names
    // the key. The doubled backslashes mean that the compared text holds a backslash and an n, not
    // a line break.
    EXPECT_EQ(reports(), QStringList{"-15|Unable to Load Foreign Keys##This problem is normally caused when the "
                                     "database login has insufficient permission to select the Foreign Key "
                                     "reference table Orders.\\n\\nYou should run a compare using a login with "
                                     "administrator level rights.|The reference table ID could not be located for "
                                     "the FK_Orders_Archive foreign key"});
    // The total is the three tables. Every second table is reported, so 0 and 2 appear, and a
    // closing entry at 100 of 100 follows.
    EXPECT_EQ(progress(), (QStringList{"Locating Foreign Keys, 0, 100, -2", "Loading Foreign Keys, 0, 3, -1",
                                       "Loading Foreign Keys, 2, 3, -1", "Loading Foreign Keys, 100, 100, -1"}));

    // A failure is reported with code 0.
    root()->Clear();
    // The message about the unloaded table is still in the log and would spoil the count of one
    // report below.
    events->clearLog();
    // The last statement sent is that of LoadForeignKeys, so the error meets the same reader on
    // its next run.
    source->addError(lastStatement(), 229, QStringLiteral("denied"));
    EXPECT_FALSE(l().LoadForeignKeys());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith(QLatin1String("0|Error in LoadForeignKeys: "))) << reports()[0].toStdString();
    // The query has to be closed on the failure path too, or the next reader would find it still
    // open.
    EXPECT_FALSE(l().query()->Active());
}

// ---- full-text indexes ------------------------------------------------------------------

TEST_F(CodeTest, FullTextIndexesOfTablesAndOn2008OfViews)
{
    for (const char *database : {"db2005", "db2008"}) {
        SCOPED_TRACE(database);
        // Each database gets a fresh source, so the answers of the first cannot serve the second.
        // The loader is then initialised again to start from an empty state before use() loads the
        // new answers.
        source = std::make_shared<data::FixtureSource>();
        data::DataSource::setCurrent(source);
        loader->Initialise(events->asEvents(), options.get());
        use(database);
        readTables();
        // The views must be in the model before the full-text reader runs, since on 2008 it puts
        // an index on view 201.
        ASSERT_TRUE(l().LoadViews());
        // LoadViews has logged progress of its own, which would otherwise stand in front of the
        // entries compared below.
        events->clearLog();
        ASSERT_TRUE(l().LoadFullTextIndexes());
        EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
        const auto view = object<ISQLView>(otView, 201);
        const auto viewIndex = view->FullTextIndex().query<ISQLFullTextIndex>();
        // Describes each column as name, type column and language. With no type column the middle
        // part is empty and two blanks remain, as in "Name  1033"; with one it reads "Content Tag
        // 1033".
        const auto columnsOf = [](const com::ComPtr<IFullTextIndex> &index) {
            QStringList out;
            for (const auto &c : itemsOf<IFullTextColumn>(index->FullTextColumns()))
                out << QStringLiteral("%1 %2 %3").arg(c->ColName(), c->TypeCol()).arg(c->Language());
            return out;
        };
        if (!is2008) {
            const auto index = table(101)->FullTextIndex();
            EXPECT_EQ(index->Catalog(), QStringLiteral("ftSales"));
            EXPECT_EQ(index->UniqueIndex(), QStringLiteral("PK_Customers"));
            EXPECT_TRUE(index->Active());
            EXPECT_EQ(index->TrackChanges(), tcAuto);
            EXPECT_EQ(columnsOf(index), (QStringList{"Name  1033", "Notes  1031"}));
            // A table without a full-text index still hands out an index object. Its empty catalog
            // is what tells that there is no index, so code should test the catalog and not the
            // pointer.
            EXPECT_EQ(table(102)->FullTextIndex()->Catalog(), QString());
            // On SQL Server 2005 a view's rows are passed over.
            EXPECT_EQ(viewIndex->Catalog(), QString());
            EXPECT_EQ(viewIndex->FullTextColumns()->Count(), 0);
            // The total 8 is two passes, one for indexes and one for their columns, over three
            // tables and one view. The second pass starts counting at 4, where the first one ends.
            EXPECT_EQ(progress(), (QStringList{"Locating Full-Text Indexes, 0, 100, -2",
                                               "Loading Full-Text Indexes, 0, 8, -1",
                                               "Loading Full-Text Indexes, 2, 8, -1",
                                               "Loading Full-Text Indexes, 4, 8, -1",
                                               "Loading Full-Text Indexes, 100, 100, -1"}));
            continue;
        }
        const auto documents = table(103)->FullTextIndex().query<ISQLFullTextIndex>();
        EXPECT_EQ(documents->Catalog(), QStringLiteral("ftDocuments"));
        EXPECT_EQ(documents->TrackChanges(), tcOff);
        EXPECT_EQ(documents->Stoplist(), QStringLiteral("docStoplist"));
        // Meta has neither a type column nor a language, so it comes out as an empty middle part
        // and 0.
        EXPECT_EQ(columnsOf(documents), (QStringList{"Content Tag 1033", "Meta  0"}));
        const auto places = table(104)->FullTextIndex().query<ISQLFullTextIndex>();
        EXPECT_EQ(places->TrackChanges(), tcManual);
        // No recorded stoplist gives an empty string, while the table before it has one by name.
        EXPECT_EQ(places->Stoplist(), QString());
        EXPECT_EQ(viewIndex->Catalog(), QStringLiteral("ftDocuments"));
        EXPECT_EQ(viewIndex->UniqueIndex(), QStringLiteral("IX_vOrderTotals"));
        EXPECT_FALSE(viewIndex->Active());
        EXPECT_EQ(columnsOf(viewIndex), QStringList{"CustomerID  1033"});
    }
}

// With 25 tables and 5 views: the index pass reports every second owner,
// the column pass every tenth count from 30 on.
TEST_F(CodeTest, FullTextProgressOfBothPasses)
{
    use("db2008");
    // IDs 1 to 25 become tables and 26 to 30 views, in rising order. The objects are built by
    // hand, because the recorded databases are too small to show the reporting steps.
    for (int i = 1; i <= 30; ++i) {
        // Add() takes this by reference; the test has no use for the value.
        int index = 0;
        if (i <= 25) {
            const auto t = CoSQLTable::Create();
            t->Initialise(events->asEvents(), options.get());
            t->SetID(i);
            root()->Tables()->Add(t.get(), index);
        } else {
            const auto v = CoSQLView::Create();
            v->Initialise(events->asEvents(), options.get());
            v->SetID(i);
            root()->Views()->Add(v.get(), index);
        }
    }
    // This first run serves to learn the exact text of the two statements, which the answers below
    // are keyed by.
    ASSERT_TRUE(l().LoadFullTextIndexes());
    const QStringList sent = source->statements();
    // The order matters below: the first statement asks for the indexes, the second for their
    // columns.
    ASSERT_EQ(sent.size(), 2);
    // The rows belong to the last table, 25, and the last view, 30, so the pass has to walk both
    // lists to their ends to place them. The last field tells the two kinds apart: 0 for the
    // table, 1 for the view.
    source->addResult(sent[0], data::Recordset({fixtureField("object_id", data::adInteger),
                                                fixtureField("catalog", data::adVarWChar),
                                                fixtureField("indexname", data::adVarWChar),
                                                fixtureField("is_enabled", data::adBoolean),
                                                fixtureField("change_tracking_state", data::adVarWChar),
                                                fixtureField("stoplistname", data::adVarWChar),
                                                fixtureField("objecttype", data::adInteger)},
                                               {{25, "c", "pk", True, "A", {}, 0}, {30, "c", "ix", True, "A", {}, 1}}));
    // The columns follow the same plan, one for table 25 and one for view 30, so the second pass
    // also has to reach the end of both lists.
    source->addResult(sent[1], data::Recordset({fixtureField("object_id", data::adInteger),
                                                fixtureField("name", data::adVarWChar),
                                                fixtureField("typecol", data::adVarWChar),
                                                fixtureField("language_id", data::adInteger),
                                                fixtureField("objecttype", data::adInteger)},
                                               {{25, "a", {}, 0, 0}, {30, "b", {}, 0, 1}}));
    events->clearLog();
    ASSERT_TRUE(l().LoadFullTextIndexes());
    QStringList expected{"Locating Full-Text Indexes, 0, 100, -2"};
    // The total 60 is twice the 30 owners in the model. It cannot come from the counts set in
    // use(), which are 4 tables and 1 view.
    for (int i = 0; i < 25; i += 2)
        expected << QStringLiteral("Loading Full-Text Indexes, %1, 60, -1").arg(i);
    // The tables end with position 24, and the step of two starts afresh with the views at 25,
    // giving 25, 27 and 29. The value 30 stands twice at the change from the index pass to the
    // column pass, which goes on with 40 and 50.
    for (int j : {25, 27, 29, 30, 30, 40, 50})
        expected << QStringLiteral("Loading Full-Text Indexes, %1, 60, -1").arg(j);
    expected << "Loading Full-Text Indexes, 100, 100, -1";
    EXPECT_EQ(progress(), expected);
    // Shows that the second pass got as far as the last view and attached its column there.
    EXPECT_EQ(object<ISQLView>(otView, 30)->FullTextIndex()->FullTextColumns()->Count(), 1);
}

// ---- views, procedures, functions -------------------------------------------------------

TEST_F(CodeTest, ViewsWithSettingsAndOwnerNullRows)
{
    use("db2005");
    // The views are read without any tables in the model, so this reader does not depend on
    // readTables().
    ASSERT_TRUE(l().LoadViews());
    const auto view = object<ISQLView>(otView, 201);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Name(), QStringLiteral("vCustomers"));
    EXPECT_EQ(view->Owner(), QStringLiteral("dbo"));
    // No separate principal is recorded for this view, which gives an empty string, not the
    // owner's name.
    EXPECT_EQ(view->Principal(), QString());
    EXPECT_EQ(stampSeconds(view->Modified()), QStringLiteral("2009-03-03 10:00:00"));
    EXPECT_TRUE(view->Quoted());
    EXPECT_TRUE(view->AnsiNulls());
    EXPECT_TRUE(view->SchemaBound());
    EXPECT_FALSE(view->ViewMetadata());
    EXPECT_FALSE(view->Encrypted());
    EXPECT_TRUE(view->Definition().startsWith(QLatin1String("CREATE VIEW [dbo].[vCustomers] WITH SCHEMABINDING\r\n")));
    // The view reader logs just the entry for locating; unlike the other readers here it has no
    // loading entries.
    EXPECT_EQ(progress(), QStringList{"Locating Views, 0, 100, -2"});

    const QList<data::FieldInfo> fields = {
        fixtureField("object_id", data::adInteger), fixtureField("name", data::adVarWChar),
        fixtureField("owner", data::adVarWChar), fixtureField("principal", data::adVarWChar),
        fixtureField("modify_date", data::adDBTimeStamp), fixtureField("quoted", data::adBoolean),
        fixtureField("ansi_nulls", data::adBoolean), fixtureField("schema_bound", data::adBoolean),
        fixtureField("has_opaque_metadata", data::adBoolean), fixtureField("with_check_option", data::adBoolean),
        fixtureField("definition", data::adVarWChar), fixtureField("IsMSShipped", data::adBoolean)};
    // Builds one row in the order of the fields above. Owner and definition vary; principal, date
    // and schema_bound are null. The remaining flags differ from the recorded view, so the checks
    // on the kept view show that these rows were the ones read.
    const auto row = [](int id, const char *name, const data::Value &owner, const data::Value &definition) {
        return QList<data::Value>{id, name, owner, {}, {}, False, True, {}, True, True, definition, False};
    };
    // The expected text comes from the same function the loader side offers, with the first lost
    // view's name, so the test does not repeat the wording.
    const QString first = OwnerNullMessage(SQL2005Flavour, QStringLiteral("View "), QStringLiteral("Lost1"));
    // One lost view gives its own message alone. With three, the first is still named, but Lost2
    // and Lost3 get no message of their own; a summary with the count of 3 stands for them.
    const struct
    {
        int lost;
        QStringList reports;
    } rows[] = {
        {1, {"-15|" + first}},
        {3, {"-15|" + first, "-15|Multiple errors in processing##3 Owner or Schema is Unexpectedly Null errors "
                             "occurred, those views were ignored."}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.lost);
        // The good row comes first and has the lowest ID; the lost ones follow with 201 and up and
        // a null owner.
        QList<QList<data::Value>> answer{row(200, "Kept", "sales", "")};
        for (int i = 1; i <= r.lost; ++i)
            answer << row(200 + i, qPrintable(QStringLiteral("Lost%1").arg(i)), {}, "x");
        answerLastWith(fields, answer);
        // The model and the log are emptied for each case, as the views and messages of the run
        // before would add to those expected here.
        root()->Clear();
        events->clearLog();
        ASSERT_TRUE(l().LoadViews());
        EXPECT_EQ(reports(), r.reports);
        EXPECT_EQ(ids(root()->Views()), QList<int>{200});
    }
    // An empty text counts as encrypted; settings are still read.
    const auto kept = object<ISQLView>(otView, 200);
    EXPECT_TRUE(kept->Encrypted());
    EXPECT_EQ(kept->Definition(), QString());
    EXPECT_FALSE(kept->Quoted());
    EXPECT_TRUE(kept->ViewMetadata());
    EXPECT_TRUE(kept->WithCheck());
}

TEST_F(CodeTest, ProceduresAndTheirNumberedParts)
{
    use("db2005");
    ASSERT_TRUE(l().LoadProcedures());
    // This has to follow LoadProcedures, because the numbered parts are attached to procedures
    // already in the model.
    ASSERT_TRUE(l().LoadNumberedProcedures());
    EXPECT_EQ(ids(root()->Procedures()), (QList<int>{301, 302}));
    const auto orders = object<ISQLStoredProcedure>(otSP, 301);
    EXPECT_EQ(orders->Owner(), QStringLiteral("sales"));
    EXPECT_EQ(orders->Principal(), QStringLiteral("salesadmin"));
    EXPECT_EQ(orders->ProcedureType(), ptSQL);
    EXPECT_FALSE(orders->Quoted());
    EXPECT_TRUE(orders->AnsiNulls());
    EXPECT_FALSE(orders->SystemObject());
    QStringList numbered;
    // A numbered part has its number as its ID, so 2 here is the part called GetOrders;2. Part 3
    // has no readable text and is kept with an empty definition.
    for (const auto &p : itemsOf<IStoredProcedure>(orders->NumberedProcedures()))
        numbered << QStringLiteral("%1:%2").arg(p->ID()).arg(p->Definition());
    EXPECT_EQ(numbered, (QStringList{"2:CREATE PROCEDURE sales.GetOrders;2 AS SELECT 2", "3:"}));
    const auto secret = object<ISQLStoredProcedure>(otSP, 302);
    EXPECT_TRUE(secret->Encrypted());
    EXPECT_EQ(secret->Definition(), QString());
    EXPECT_TRUE(secret->Quoted());
    EXPECT_EQ(secret->NumberedProcedures()->Count(), 0);
    EXPECT_EQ(progress(), (QStringList{"Locating Procedures, 0, 100, -2", "Loading Procedures, 2, 2, -1",
                                       "Locating Numbered Procedures, 0, 100, -2",
                                       "Loading Numbered Procedures, 0, 2, -1",
                                       "Loading Numbered Procedures, 100, 100, -1"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    // Numbered procedures that cannot be read leave the procedures alone.
    events->clearLog();
    // Now the last statement is the one for the numbered parts, so the error strikes that query
    // and not the one for the procedures.
    source->addError(lastStatement(), 229, QStringLiteral("denied"));
    // Unlike LoadForeignKeys, this reader returns true after a failed query and reports nothing;
    // the lone progress entry shows that it stopped after the query.
    EXPECT_TRUE(l().LoadNumberedProcedures());
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(progress(), QStringList{"Locating Numbered Procedures, 0, 100, -2"});

    // No procedures: the query runs, nothing is walked.
    root()->Clear();
    // Replaces the error recorded above with a row for procedure 301, which is no longer in the
    // model. The row must be passed over without harm, and progress goes straight to the closing
    // entry.
    source->addResult(lastStatement(), data::Recordset({fixtureField("object_id", data::adInteger)}, {{301}}));
    events->clearLog();
    EXPECT_TRUE(l().LoadNumberedProcedures());
    EXPECT_EQ(progress(), (QStringList{"Locating Numbered Procedures, 0, 100, -2",
                                       "Loading Numbered Procedures, 100, 100, -1"}));
}

// Shipped objects in each reader's words: marked with the option on (the
// tools property counts only while extended properties can be read), left
// out by the query with it off.
TEST_F(CodeTest, ShippedObjectFormsOfTheCodeReaders)
{
    // Each row gives the option, whether extended properties failed to load, the procedure IDs
    // expected, and whether 303 ends up marked as a system object. The last two rows differ in the
    // mark alone: 303 is loaded both times, but marked just when properties could be read.
    const struct
    {
        bool system;
        bool propertiesFailed;
        QList<int> procedures;
        bool toolMarked;
    } rows[] = {
        {false, false, {301, 302}, false},
        {false, true, {301, 302}, false},
        {true, false, {301, 302, 303}, true},
        {true, true, {301, 302, 303}, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(r.system).arg(r.propertiesFailed).toStdString());
        root()->Clear();
        // The option and the flag are put back before the tables are read, because the row before
        // may have left them on. The table readers thus work under the same settings in each row.
        setOption("LoadSystemDatabasesAndObjects", 0);
        root()->SetPropertiesFailed(com::WordFalse);
        use("db2005");
        readTables();
        // Switched on after the tables are in, so just the code readers below meet the changed
        // settings. On is stored as -1, the COM form of true.
        setOption("LoadSystemDatabasesAndObjects", r.system ? -1 : 0);
        root()->SetPropertiesFailed(r.propertiesFailed ? com::WordTrue : com::WordFalse);
        // The dependencies come last, as they are attached to views, procedures, functions and
        // triggers that must already be in the model.
        for (auto reader : {&TSQL2005Load::LoadDefaults, &TSQL2005Load::LoadViews, &TSQL2005Load::LoadProcedures,
                            &TSQL2005Load::LoadFunctions, &TSQL2005Load::LoadTriggers, &TSQL2005Load::LoadForeignKeys,
                            &TSQL2005Load::LoadDependencies})
            EXPECT_TRUE((l().*reader)());
        // 303 is the shipped procedure; it is expected just in the two rows with the option on.
        EXPECT_EQ(ids(root()->Procedures()), r.procedures);
        if (r.system) {
            EXPECT_EQ(object<IStoredProcedure>(otSP, 303)->SystemObject() != 0, r.toolMarked);
        }
        EXPECT_TRUE(unexpected().isEmpty()) << unexpected().join('\n').toStdString();
        // readTables() clears the log in each row, so this counts the messages of one row and not
        // of the whole loop.
        EXPECT_EQ(reports().size(), 1) << "the key to a table not loaded: " << reports().join('\n').toStdString();
    }
}

TEST_F(CodeTest, FunctionsOfEachTypeAndTheirNullInputOn2008)
{
    use("db2005");
    ASSERT_TRUE(l().LoadFunctions());
    const auto total = object<ISQLUserFunction>(otFunction, 401);
    EXPECT_EQ(total->FunctionType(), ftScalar);
    EXPECT_EQ(total->Owner(), QStringLiteral("sales"));
    EXPECT_FALSE(total->SchemaBound());
    // The 2005 side has to leave this at false; it is set from recorded data in the 2008 half
    // below.
    EXPECT_FALSE(total->NullOnNullInput());

    // The 2008 half needs its own answers and a freshly initialised loader, since function 401
    // exists in both databases as different kinds: scalar on 2005, inline on 2008.
    source = std::make_shared<data::FixtureSource>();
    data::DataSource::setCurrent(source);
    loader->Initialise(events->asEvents(), options.get());
    use("db2008");
    ASSERT_TRUE(l().LoadFunctions());
    const auto inlineFunction = object<ISQLUserFunction>(otFunction, 401);
    EXPECT_EQ(inlineFunction->FunctionType(), ftInline);
    EXPECT_TRUE(inlineFunction->SchemaBound());
    EXPECT_FALSE(inlineFunction->NullOnNullInput());
    const auto table = object<ISQLUserFunction>(otFunction, 402);
    EXPECT_EQ(table->FunctionType(), ftTable);
    EXPECT_TRUE(table->NullOnNullInput());
    EXPECT_FALSE(table->Quoted());
    EXPECT_FALSE(table->AnsiNulls());
}

// ---- triggers ---------------------------------------------------------------------------

TEST_F(CodeTest, TableViewAndDatabaseTriggers)
{
    use("db2008");
    readTables();
    ASSERT_TRUE(l().LoadTriggers());
    // A trigger on the database goes into a list of its own. It has no parent object, so its
    // parent ID is 0, it stays unattached and its owner fields are empty.
    const auto ddl = itemsOf<ITrigger>(root()->DDLTriggers());
    ASSERT_EQ(ddl.size(), 1);
    EXPECT_EQ(ddl[0]->Name(), QStringLiteral("trSchemaLog"));
    EXPECT_EQ(ddl[0]->ParentID(), 0);
    EXPECT_EQ(ddl[0]->TriggerOwner(), toDB);
    EXPECT_EQ(ddl[0]->ObjectType(), otDDLTrigger);
    EXPECT_FALSE(ddl[0]->Attached());
    EXPECT_EQ(ddl[0]->Owner(), QString());
    EXPECT_EQ(ddl[0]->OwnerName(), QString());
    const auto orders = object<ITrigger>(otTrigger, 501);
    EXPECT_EQ(orders->TriggerOwner(), toTable);
    EXPECT_EQ(orders->TriggerType(), ttSQL);
    EXPECT_FALSE(orders->Enabled());
    EXPECT_TRUE(orders->Attached());
    EXPECT_EQ(orders->Owner(), QStringLiteral("sales"));
    // Owner() is the trigger's own schema, while OwnerOwner() and OwnerName() tell the schema and
    // name of the table it sits on.
    EXPECT_EQ(orders->OwnerOwner(), QStringLiteral("sales"));
    EXPECT_EQ(orders->OwnerName(), QStringLiteral("Orders"));
    // An attached trigger is found in two places: in the root's list, by which it was looked up
    // above, and in the list of its table.
    EXPECT_EQ(ids(table(102)->Triggers()), QList<int>{501});
    EXPECT_EQ(progress(), (QStringList{"Locating Triggers, 0, 100, -2", "Loading Triggers, 2, 2, -1",
                                       "Loading Triggers, 100, 100, -1"}));
}

// A trigger whose parent was not loaded costs only its own attachment: the
// triggers after it in parent order are attached (to tables and views).
TEST_F(CodeTest, TriggersAfterOneWithoutItsParentAreAttached)
{
    use("db2005");
    readTables();
    // View 201 must be in the model, as the last of the rows below is a trigger on it.
    ASSERT_TRUE(l().LoadViews());
    // This run is needed to make the trigger statement the last one sent, so that answerLastWith()
    // can give it new rows.
    ASSERT_TRUE(l().LoadTriggers());
    const QList<data::FieldInfo> fields = {
        fixtureField("object_id", data::adInteger), fixtureField("name", data::adVarWChar),
        fixtureField("parent_id", data::adInteger), fixtureField("modify_date", data::adDBTimeStamp),
        fixtureField("quoted", data::adBoolean), fixtureField("ansi_nulls", data::adBoolean),
        fixtureField("definition", data::adVarWChar), fixtureField("TableTrigger", data::adBoolean),
        fixtureField("IsMSShipped", data::adBoolean), fixtureField("parent_owner", data::adVarWChar),
        fixtureField("parent_name", data::adVarWChar), fixtureField("parent_class", data::adInteger),
        fixtureField("is_disabled", data::adBoolean)};
    // Varies the trigger ID, the parent, whether the parent is a table, and the parent's owner as
    // the query tells it; the other fields are the same for each row.
    const auto row = [](int id, int parent, const data::Value &onTable, const data::Value &owner) {
        return QList<data::Value>{id, "t", parent, {}, True, True, "CREATE TRIGGER t", onTable, False, owner, "p", 1,
                                  False};
    };
    // The rows come in rising parent order: 100, 101, 101, 102, 201. Parent 100 is not in the
    // model and sorts before the first table, so a walk that waited for it would attach none of
    // the triggers behind it.
    answerLastWith(fields, {row(510, 100, True, {}), row(511, 101, True, "x"), row(512, 101, True, "x"),
                            row(513, 102, True, "sales"), row(514, 201, False, "dbo")});
    root()->Triggers()->Clear();
    // The first run has already attached trigger 501 to this table. Clearing the root's list alone
    // would leave it here, and the IDs 511 and 512 expected below would not match.
    table(101)->Triggers()->Clear();
    ASSERT_TRUE(l().LoadTriggers());
    EXPECT_FALSE(object<ITrigger>(otTrigger, 510)->Attached());
    // With no parent found and a null owner in the row, the trigger is still kept in the root's
    // list, but with an empty owner.
    EXPECT_EQ(object<ITrigger>(otTrigger, 510)->Owner(), QString());
    EXPECT_EQ(ids(table(101)->Triggers()), (QList<int>{511, 512}));
    // The row says "x" as owner, yet "dbo" is expected: once a trigger is attached, the owner of
    // the loaded table takes the place of the one in the row.
    EXPECT_EQ(object<ITrigger>(otTrigger, 511)->Owner(), QStringLiteral("dbo")) << "the parent's owner";
    EXPECT_EQ(ids(table(102)->Triggers()), QList<int>{513});
    EXPECT_EQ(ids(object<IView>(otView, 201)->Triggers()), QList<int>{514});
    EXPECT_TRUE(object<ITrigger>(otTrigger, 514)->Attached());
    EXPECT_EQ(object<ITrigger>(otTrigger, 514)->TriggerOwner(), toView);
}

// ---- dependencies -----------------------------------------------------------------------

TEST_F(CodeTest, DependenciesOfEveryKind)
{
    use("db2005");
    readTables();
    for (auto reader : {&TSQL2005Load::LoadViews, &TSQL2005Load::LoadProcedures, &TSQL2005Load::LoadFunctions,
                        &TSQL2005Load::LoadTriggers})
        ASSERT_TRUE((l().*reader)());
    events->clearLog();
    ASSERT_TRUE(l().LoadDependencies());
    // Lists what an object depends on, in stored order, and checks on the way that each entry
    // names that object as its parent. An object without entries gives an empty list.
    const auto dependsOn = [this](int list, int id) {
        QList<int> out;
        for (const auto &d : itemsOf<IDependency>(object<IComplexDefinition>(list, id)->Dependencies())) {
            EXPECT_EQ(d->ParentID(), id);
            out << d->DependencyID();
        }
        return out;
    };
    EXPECT_EQ(dependsOn(otView, 201), QList<int>{101});
    EXPECT_EQ(dependsOn(otSP, 301), (QList<int>{102, 401}));
    // The procedure between two others that have rows gets none itself; the rows of its neighbours
    // must not slip over to it.
    EXPECT_EQ(dependsOn(otSP, 302), QList<int>{});
    EXPECT_EQ(dependsOn(otTrigger, 501), QList<int>{101});
    EXPECT_EQ(dependsOn(otFunction, 401), QList<int>{102});
    EXPECT_EQ(progress(), (QStringList{"Locating Dependencies, 0, 100, -2", "Loading Dependencies, 0, 4, -1",
                                       "Loading Dependencies, 2, 4, -1", "Loading Dependencies, 4, 4, -1",
                                       "Loading Dependencies, 4, 4, -1"}));

    // Triggers come in parent order, not in ID order: each still gets its
    // rows.
    const QList<data::FieldInfo> fields = {fixtureField("object_id", data::adInteger),
                                           fixtureField("referenced_major_id", data::adInteger),
                                           fixtureField("type", data::adInteger)};
    // The rows are sorted by object ID, 505 before 510, while the triggers below are added as 510,
    // 505, by parent 101 and 102. A single walk through both lists side by side would miss 505, so
    // the reader has to cope with the differing orders.
    answerLastWith(fields, {{505, 102, 2}, {510, 101, 2}});
    // Trigger 501 goes out, and the list is filled by hand in the order the case needs.
    root()->Triggers()->Clear();
    for (const auto &[id, parent] : {std::pair{510, 101}, {505, 102}}) {
        const auto trigger = CoSQLTrigger::Create();
        trigger->Initialise(events->asEvents(), options.get());
        trigger->SetID(id);
        trigger->SetParentID(parent);
        int index = 0;
        root()->Triggers()->Add(trigger.get(), index);
    }
    ASSERT_TRUE(l().LoadDependencies());
    EXPECT_EQ(dependsOn(otTrigger, 510), QList<int>{101});
    EXPECT_EQ(dependsOn(otTrigger, 505), QList<int>{102});

    // Nothing to read: no query, no report.
    for (int L::*count : {&L::Views, &L::Procedures, &L::Functions, &L::Triggers})
        l().*count = 0;
    source->clearLog();
    events->clearLog();
    EXPECT_TRUE(l().LoadDependencies());
    EXPECT_TRUE(source->statements().isEmpty());
    EXPECT_TRUE(progress().isEmpty());
}

// ---- the definition pass ----------------------------------------------------------------

namespace {

// One case for UpdateItem followed by InsertOwner: the text and properties going in, what the
// first call must leave, and the text after the second. UpdateItem cuts the owner from the name
// and notes where it stood; InsertOwner writes it back at that place.
struct ItemCase
{
    const char *label;
    int kind; // otView, otSP, otFunction, otTrigger or otDDLTrigger
    const char *text;
    const char *name;
    const char *owner;
    bool quoted, ansiNulls, encrypted, autoFix;
    // after UpdateItem
    const char *updated;
    int ownerLine, ownerPos;
    // The first three tell how the name was written, so that the owner returns in the same style:
    // dbo, [dbo] or "my schema". The last two tell that the name in the text differs from the
    // item's name, and whether it was replaced.
    bool qualified, bracketed, quotedName, incorrect, fixed;
    // after InsertOwner
    const char *inserted;
};

// Builds an item of the wanted kind and fills it the way a reader would. The returned pointer
// keeps the object alive after the local one from Create() is gone.
com::ComPtr<IComplexDefinition> makeItem(const ItemCase &c, IEvents *events, IOptions *options)
{
    com::ComPtr<IComplexDefinition> item;
    switch (c.kind) {
    case otView: item = com::ComPtr<IComplexDefinition>(CoSQLView::Create().get()); break;
    case otSP: item = com::ComPtr<IComplexDefinition>(CoSQLStoredProcedure::Create().get()); break;
    case otFunction: item = com::ComPtr<IComplexDefinition>(CoSQLUserFunction::Create().get()); break;
    // Serves table triggers and database triggers alike, as both use one class. They differ in the
    // object type set below.
    default: item = com::ComPtr<IComplexDefinition>(CoSQLTrigger::Create().get()); break;
    }
    item->Initialise(events, options);
    // Without this a database trigger would count as an ordinary one, and the case that expects no
    // repair would not test what it says.
    if (c.kind == otDDLTrigger)
        item->SetObjectType(otDDLTrigger);
    item->SetDefinition(QString::fromLatin1(c.text));
    item->SetName(QString::fromLatin1(c.name));
    item->SetOwner(QString::fromLatin1(c.owner));
    item->SetQuoted(c.quoted ? com::WordTrue : com::WordFalse);
    item->SetAnsiNulls(c.ansiNulls ? com::WordTrue : com::WordFalse);
    item->SetEncrypted(c.encrypted ? com::WordTrue : com::WordFalse);
    return item;
}

// The closing lines for an item created with quoted identifiers off; the test below uses them to
// work out how a definition must end.
const char *const QuotedOn = "SET QUOTED_IDENTIFIER ON\r\nGO\r\n";

} // namespace

TEST_F(CodeTest, UpdateItemAndInsertOwnerCases)
{
    const ItemCase rows[] = {
        {"bracketed", otView, "CREATE VIEW [dbo].[Sales] AS SELECT 1", "Sales", "dbo", true, true, false, false,
         "CREATE VIEW [Sales] AS SELECT 1\r\nGO\r\n", 0, 13, true, true, false, false, false,
         "CREATE VIEW [dbo].[Sales] AS SELECT 1\r\nGO\r\n"},
        {"plain, quoted identifiers off", otSP, "CREATE PROCEDURE dbo.GetSales AS SELECT 1", "GetSales", "dbo",
         false, true, false, false,
         "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nCREATE PROCEDURE GetSales AS SELECT 1\r\nGO\r\nSET QUOTED_IDENTIFIER "
         "ON\r\nGO\r\n",
         2, 18, true, false, false, false, false,
         "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nCREATE PROCEDURE dbo.GetSales AS SELECT 1\r\nGO\r\nSET "
         "QUOTED_IDENTIFIER ON\r\nGO\r\n"},
        {"not qualified, ANSI nulls off", otSP, "CREATE PROCEDURE GetSales AS SELECT 1", "GetSales", "dbo", true,
         false, false, false,
         "SET ANSI_NULLS OFF\r\nGO\r\nCREATE PROCEDURE GetSales AS SELECT 1\r\nGO\r\nSET ANSI_NULLS ON\r\nGO\r\n", 2,
         18, false, false, false, false, false,
         "SET ANSI_NULLS OFF\r\nGO\r\nCREATE PROCEDURE dbo.GetSales AS SELECT 1\r\nGO\r\nSET ANSI_NULLS ON\r\nGO\r\n"},
        {"quoted owner with a blank, both off, blank lines around", otFunction,
         "\r\n  \r\n-- header\r\nCREATE FUNCTION \"my schema\".\"f\"() RETURNS int AS BEGIN RETURN 1 END\r\n\r\n", "f",
         "my schema", false, false, false, false,
         "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nSET ANSI_NULLS OFF\r\nGO\r\n-- header\r\nCREATE FUNCTION \"f\"() RETURNS "
         "int AS BEGIN RETURN 1 END\r\nGO\r\nSET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n",
         5, 17, true, false, true, false, false,
         "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nSET ANSI_NULLS OFF\r\nGO\r\n-- header\r\nCREATE FUNCTION \"my "
         "schema\".\"f\"() RETURNS int AS BEGIN RETURN 1 END\r\nGO\r\nSET ANSI_NULLS ON\r\nGO\r\nSET "
         "QUOTED_IDENTIFIER ON\r\nGO\r\n"},
        {"doubled bracket in the owner", otTrigger, "CREATE TRIGGER [we]]ird].[tr] ON [we]]ird].[t] AFTER INSERT AS",
         "tr", "we]ird", true, true, false, false, "CREATE TRIGGER [tr] ON [we]]ird].[t] AFTER INSERT AS\r\nGO\r\n", 0,
         16, true, true, false, false, false,
         "CREATE TRIGGER [we]]ird].[tr] ON [we]]ird].[t] AFTER INSERT AS\r\nGO\r\n"},
        {"encrypted", otView, "", "Hidden", "dbo", true, true, true, false,
         "-- The text for this item has been encrypted", 0, 0, false, false, false, false, false,
         "-- The text for this item has been encrypted"},
        {"renamed, left as it is", otView, "CREATE VIEW dbo.OldSales AS SELECT 1", "Sales", "dbo", true, true, false,
         false, "CREATE VIEW dbo.OldSales AS SELECT 1\r\nGO\r\n", -1, -1, true, false, false, true, false,
         "CREATE VIEW dbo.OldSales AS SELECT 1\r\nGO\r\n"},
        {"renamed and repaired", otView, "CREATE VIEW dbo.OldSales AS SELECT 1", "Sales", "dbo", true, true, false,
         true, "CREATE VIEW dbo.Sales AS SELECT 1\r\nGO\r\n", 0, -1, true, false, false, true, true,
         "CREATE VIEW dbo.Sales AS SELECT 1\r\nGO\r\n"},
        // Named like the kind: the owner goes back in front of the name.
        {"a procedure named Procedure", otSP, "CREATE PROCEDURE [dbo].[Procedure] AS SELECT 1", "Procedure", "dbo",
         true, true, false, false, "CREATE PROCEDURE [Procedure] AS SELECT 1\r\nGO\r\n", 0, 18, true, true, false,
         false, false, "CREATE PROCEDURE [dbo].[Procedure] AS SELECT 1\r\nGO\r\n"},
        {"a view named View, not qualified", otView, "CREATE VIEW View AS SELECT 1", "View", "dbo", true, true, false,
         false, "CREATE VIEW View AS SELECT 1\r\nGO\r\n", 0, 13, false, false, false, false, false,
         "CREATE VIEW dbo.View AS SELECT 1\r\nGO\r\n"},
        {"renamed, comment marks in the old name", otView, "CREATE VIEW [dbo].[Old--Name] AS SELECT 1", "NewName",
         "dbo", true, true, false, true, "CREATE VIEW [dbo].[NewName] AS SELECT 1\r\nGO\r\n", 0, -1, true, true,
         false, true, true, "CREATE VIEW [dbo].[NewName] AS SELECT 1\r\nGO\r\n"},
        {"DDL trigger never repaired", otDDLTrigger, "CREATE TRIGGER trOld ON DATABASE FOR CREATE_TABLE AS PRINT 1",
         "trNew", "", true, true, false, true,
         "CREATE TRIGGER trOld ON DATABASE FOR CREATE_TABLE AS PRINT 1\r\nGO\r\n", -1, -1, true, false, false, true,
         false, "CREATE TRIGGER trOld ON DATABASE FOR CREATE_TABLE AS PRINT 1\r\nGO\r\n"},
    };
    for (const ItemCase &c : rows) {
        SCOPED_TRACE(c.label);
        // Decides whether a wrong name in the text is replaced or just flagged. It is set for each
        // case because the option object is shared by them.
        options->DefinitionCompareOptions()->SetAutoFixIncorrectNames(c.autoFix ? com::WordTrue : com::WordFalse);
        // UpdateItem raises this flag on the root for a wrong name. Without the reset, one renamed
        // case would make the check fail for the cases after it.
        root()->SetHasIncorrectNames(com::WordFalse);
        const auto item = makeItem(c, events->asEvents(), options.get());
        // Gives both values a known start, so the encrypted case can expect 0 and 0.
        item->SetOwnerLine(0);
        item->SetOwnerPos(0);
        ASSERT_TRUE(l().UpdateItem(item.get()));
        EXPECT_EQ(item->Definition(), QString::fromLatin1(c.updated));
        EXPECT_EQ(item->OwnerLine(), c.ownerLine);
        EXPECT_EQ(item->OwnerPos(), c.ownerPos);
        EXPECT_EQ(item->QualifiedName() != 0, c.qualified);
        EXPECT_EQ(item->BracketName() != 0, c.bracketed);
        EXPECT_EQ(item->QuoteName() != 0, c.quotedName);
        EXPECT_EQ(item->IncorrectName() != 0, c.incorrect);
        EXPECT_EQ(root()->HasIncorrectNames() != 0, c.incorrect);
        EXPECT_EQ(item->NameFixed() != 0, c.fixed);
        // This relies on the line, position and name style that UpdateItem stored on the same
        // item, so the two calls cannot change places.
        ASSERT_TRUE(l().InsertOwner(item.get()));
        EXPECT_EQ(item->Definition(), QString::fromLatin1(c.inserted));
        // Left out are the encrypted item and those whose position is -1, since no owner is
        // written into their text.
        if (!c.encrypted && c.ownerPos != -1) {
            // SetPos counts the owner as written: it ends where the
            // closing SET statements begin.
            const QString tail = (c.ansiNulls ? QString() : QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\n")) +
                                 (c.quoted ? QString() : QString::fromLatin1(QuotedOn));
            // For the procedure with quoted identifiers off, what follows SetPos() is exactly "SET
            // QUOTED_IDENTIFIER ON" with its GO. With both settings on nothing follows, so the
            // rest must be empty.
            EXPECT_EQ(item->Definition().mid(item->SetPos()), tail) << item->SetPos();
        }
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // A null item is refused with false instead of being read.
    EXPECT_FALSE(l().UpdateItem(nullptr));
}

// The pass over the root's lists, and the owners written back before a
// comparison; a schema that came from a snapshot is left alone.
TEST_F(CodeTest, UpdateDefinitionsAndInsertOwnersOverTheRoot)
{
    use("db2005");
    readTables();
    for (auto reader : {&TSQL2005Load::LoadDefaults, &TSQL2005Load::LoadRules, &TSQL2005Load::LoadViews,
                        &TSQL2005Load::LoadProcedures, &TSQL2005Load::LoadNumberedProcedures,
                        &TSQL2005Load::LoadFunctions, &TSQL2005Load::LoadTriggers})
        ASSERT_TRUE((l().*reader)());
    // Has to run after the readers, because it rewrites the definitions they left in the root's
    // lists.
    ASSERT_TRUE(l().UpdateDefinitions());
    EXPECT_FALSE(root()->HasIncorrectNames()) << "numbered parts have no name of their own";
    const auto orders = object<ISQLStoredProcedure>(otSP, 301);
    // The comment line holds the procedure's name too, but must be passed over: the owner is cut
    // from the CREATE line, and sales.Orders in the body stays as it is.
    EXPECT_EQ(orders->Definition(),
              QStringLiteral("SET QUOTED_IDENTIFIER OFF\r\nGO\r\n-- Lists GetOrders results\r\nCREATE PROCEDURE "
                             "GetOrders @CustomerID int\r\nAS\r\nSELECT * FROM sales.Orders WHERE CustomerID = "
                             "@CustomerID\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"));
    EXPECT_EQ(orders->OwnerLine(), 3);
    // The reader had already added GO to this text. The pass must not add a second one; it just
    // completes the line break after it.
    EXPECT_EQ(object<IDefault>(otDefault, 1002)->Definition(),
              QStringLiteral("CREATE DEFAULT ZeroDefault AS 0\r\nGO\r\n"));
    EXPECT_EQ(object<IStoredProcedure>(otSP, 302)->Definition(),
              QStringLiteral("-- The text for this item has been encrypted"));

    // A snapshot's schema: nothing is written.
    l().SetSnapshot(QStringLiteral("sales.snp"));
    EXPECT_TRUE(l().InsertOwnersIntoDefinitions());
    EXPECT_TRUE(orders->Definition().contains(QLatin1String("CREATE PROCEDURE GetOrders")));
    // An empty snapshot name marks the schema as read from a server again, so the next call does
    // write the owners.
    l().SetSnapshot(QString());
    EXPECT_TRUE(l().InsertOwnersIntoDefinitions());
    EXPECT_TRUE(orders->Definition().contains(QLatin1String("\r\nCREATE PROCEDURE sales.GetOrders @CustomerID")));
    EXPECT_EQ(object<IDefault>(otDefault, 1002)->Definition(),
              QStringLiteral("CREATE DEFAULT dbo.ZeroDefault AS 0\r\nGO\r\n"));
    EXPECT_EQ(object<IRule>(otRule, 1003)->Definition(),
              QStringLiteral("CREATE RULE dbo.CodeRule AS @v LIKE '[A-Z]%'\r\nGO\r\n"));
    // The trigger's own owner returns in front of its name. The table after ON was not touched by
    // the pass and keeps the one it had.
    EXPECT_EQ(object<ITrigger>(otTrigger, 501)->Definition(),
              QStringLiteral("CREATE TRIGGER [dbo].[trCustomersAudit] ON [dbo].[Customers] AFTER INSERT\r\nAS\r\nSET "
                             "NOCOUNT ON\r\nGO\r\n"));
    EXPECT_EQ(object<IStoredProcedure>(otSP, 302)->Definition(),
              QStringLiteral("-- The text for this item has been encrypted"));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// ---- whole loads --------------------------------------------------------------------------

// Both databases load whole with the kinds of readers not built here
// switched off; definitions come out normalised and go back with their
// owners.
TEST_F(CodeTest, WholeLoadsOfBothDatabases)
{
    for (const char *database : {"db2005", "db2008"}) {
        SCOPED_TRACE(database);
        source = std::make_shared<data::FixtureSource>();
        // Fails the test at the moment a statement without a recorded answer is sent, with its
        // text, so the reader at fault can be told from the output.
        source->setUnexpectedQueryHandler(
            [](const QString &sql) { ADD_FAILURE() << "unexpected statement: " << sql.toStdString(); });
        data::DataSource::setCurrent(source);
        loader->Initialise(events->asEvents(), options.get());
        events->clearLog();
        // A whole load sends more than the readers' own statements, so the "driver" answers are
        // needed here besides the two families that use() loads.
        for (const char *family : {"driver", "tables", "code"})
            loadFixture(database, family);
        // A kind left on would send statements that have no recorded answer, and the handler above
        // would fail the test. Defaults and rules are switched off as well, yet the checks at the
        // end still expect their bindings on the columns.
        for (const char *option :
             {"CompareUDTs", "CompareUsers", "CompareRoles", "CompareCatalogs", "CompareDiagrams",
              "ComparePermissions", "CompareProperties", "CompareSynonyms", "CompareAssemblies",
              "CompareXMLSchemaCollections", "CompareMessageTypes", "CompareContracts", "CompareQueues",
              "CompareServices", "CompareRoutes", "CompareRemoteServiceBindings", "CompareSchemas",
              "ComparePartitionFunctions", "ComparePartitionSchemes", "CompareCertificates",
              "CompareAsymmetricKeys", "CompareSymmetricKeys", "CompareEventNotifications", "CompareStoplists",
              "ComparePlanGuides", "CompareBrokerPriorities", "CompareDefaults", "CompareRules"})
            setOption(option, 0);
        setOption("IgnoreFileGroups", 0);
        loader->SetConnectionString(data::serverConnectionString(*data::providerProfile(2), "MAIN", "sa", "pw"));
        // use() is not called in this test, so is2008 is not set for the database at hand and the
        // loop keeps its own flag. The counts are not set by hand either; they are left to
        // LoadSchema().
        const bool newer = QLatin1String(database) == QLatin1String("db2008");
        root()->SetDatabaseName(newer ? QStringLiteral("Sales2008") : QStringLiteral("Sales2005"));
        root()->SetDisplayName(QStringLiteral("MAIN.Sales"));
        ASSERT_TRUE(loader->LoadSchema()) << reports().join('\n').toStdString();
        // Messages are allowed for db2005 here; how many is checked further down.
        EXPECT_TRUE(reports().isEmpty() || !newer) << reports().join('\n').toStdString();
        EXPECT_TRUE(unexpected().isEmpty());
        EXPECT_FALSE(root()->HasIncorrectNames());

        const auto view = object<ISQLView>(otView, 201);
        ASSERT_TRUE(view);
        EXPECT_EQ(itemsOf<IDependency>(view->Dependencies()).size(), 1);
        EXPECT_GT(itemsOf<IIndex>(view->Indexes()).size(), 0);
        // value(0) gives an empty pointer when the list is empty, so the ASSERT below reports a
        // missing key where an index into the list would crash.
        const auto key = itemsOf<IForeignKey>(table(102)->ForeignKeys()).value(0);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->RefTable().get(), static_cast<ITable *>(table(101).get()));
        // LoadSchema() has already cut the owners from the definitions, so they must be written
        // back before the texts below can show [sales] or [dbo] in front of the name.
        ASSERT_TRUE(loader->InsertOwnersIntoDefinitions());
        if (newer) {
            EXPECT_EQ(view->Definition(),
                      QStringLiteral("CREATE VIEW [sales].[vOrderTotals] WITH SCHEMABINDING, VIEW_METADATA\r\nAS\r\n"
                                     "SELECT CustomerID, COUNT_BIG(*) AS Orders FROM sales.Orders GROUP BY "
                                     "CustomerID\r\nGO\r\n"));
            continue;
        }
        // The key to a table not loaded is the one message of the load.
        EXPECT_EQ(reports().size(), 1);
        EXPECT_EQ(view->Definition(), QStringLiteral("CREATE VIEW [dbo].[vCustomers] WITH SCHEMABINDING\r\nAS\r\n"
                                                     "SELECT CustomerID, Name FROM dbo.Customers\r\nGO\r\n"));
        const auto trigger = object<ITrigger>(otTrigger, 501);
        EXPECT_TRUE(trigger->Attached());
        EXPECT_EQ(ids(table(101)->Triggers()), QList<int>{501});
        EXPECT_EQ(itemsOf<IDependency>(trigger->Dependencies()).size(), 1);
        EXPECT_EQ(column(table(101), "Balance")->DefaultValue(), QStringLiteral("[dbo].[ZeroDefault]"));
        EXPECT_EQ(column(table(101), "Code")->RuleName(), QStringLiteral("CodeRule"));
        // These are the parts 2 and 3, which shows that the whole load reads the numbered parts
        // along with the procedures.
        EXPECT_EQ(object<ISQLStoredProcedure>(otSP, 301)->NumberedProcedures()->Count(), 2);
    }
}

} // namespace

} // namespace tamzo::load::testing
