// The SQL Server 2000 loader's readers of user-defined types, users,
// roles, full-text catalogs, diagrams and dependencies over the db2000
// fixture ("types" and "principals" families), with the definition texts
// they write.

#include "loadtestsupport.h"

#include "schemamodelserver.h"

namespace tamzo::load::testing {

namespace {

// SetUp only puts recorded answers in place and selects db2000; it runs no pass. Each test
// therefore adds the objects its pass looks up, calls the pass through l() and then checks the
// root, the reports and the progress texts.
class Types2000Test : public LoadTest
{
protected:
    Types2000Test() : LoadTest(LoaderKind::SQL2000) {}

    void SetUp() override
    {
        LoadTest::SetUp();
        loadFixture("db2000", "types");
        loadFixture("db2000", "principals");
        useDatabase("db2000");
    }
    TSQLLoad &l() const { return *loader2000Object(); }

    // Finds a loaded object by kind and ID and asks it for interface I. A missing object shows as
    // an empty pointer, so a test has to check the result before it reads from it where the object
    // may be absent.
    template <class I>
    com::ComPtr<I> object(int kind, int id) const
    {
        return root()->FindObjectByID(kind, id).template query<I>();
    }
    // An object of the root's list, as its reader leaves it.
    template <class Co>
    com::ComPtr<IBaseObject> add(com::ComPtr<IObjectList> list, int id, const char *name, const char *owner = "dbo")
    {
        // Puts a ready-made object in a list without running its own reader, so a pass that only
        // looks objects up by ID, or resolves a binding to one, can be tested alone. The ID has to
        // match the one in the recorded rows.
        const auto object = Co::Create();
        object->Initialise(events->asEvents(), options.get());
        object->SetID(id);
        object->SetName(QString::fromUtf8(name));
        object->SetOwner(QString::fromUtf8(owner));
        // Add takes a variable for the position; nothing reads it afterwards.
        int index = 0;
        list->Add(object.get(), index);
        // Returned by its base interface, so a caller that needs more queries for it, as the types
        // test does for ITable.
        return com::ComPtr<IBaseObject>(object.get());
    }
    // The reports are joined into the failure text, because a bare false would not tell which one
    // came up.
    void expectQuiet() const { EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString(); }
};

// Lists what an object depends on in the order of its collection, so a comparison with an expected
// list checks the order and any duplicates too. On the way it checks that each entry names this
// object as its parent.
QList<int> dependencyIds(const com::ComPtr<IComplexDefinition> &object)
{
    QList<int> out;
    for (const auto &d : itemsOf<IDependency>(object->Dependencies())) {
        EXPECT_EQ(d->ParentID(), object->ID());
        out << d->DependencyID();
    }
    return out;
}

// ---- user-defined types -------------------------------------------------------------------------

TEST_F(Types2000Test, TypesWithSizesBindingsAndColumns)
{
    // The default and the rule must be in the lists before the pass runs, since type 262 finds the
    // names of its bindings there. The odd characters need two steps of quoting: a ] is doubled
    // inside brackets, then a ' inside the N'...' literal. Owner own]er and name d'1 thus become
    // N'[own]]er].[d''1]'.
    add<CoSQLDefault>(root()->Defaults(), 901, "d'1", "own]er");
    add<CoSQLRule>(root()->Rules(), 902, "r]1");
    const auto table = add<CoSQLTable>(root()->Tables(), 101, "Customers").query<ITable>();
    // Three cases for the column step of the pass: 257 is a loaded type, so the column takes its
    // name; -1 means no user-defined type, so int stays; 999 matches no type, so the column keeps
    // the number as text.
    const struct
    {
        const char *name;
        int udtType;
        const char *dataType;
    } columns[] = {{"Ssn", 257, "ssn"}, {"Id", -1, "int"}, {"Code", 999, "999"}};
    for (const auto &c : columns) {
        const auto column = CoSQLColumn::Create();
        column->Initialise(events->asEvents());
        column->SetColName(QString::fromLatin1(c.name));
        // A column of a user-defined type starts with the type number as its data type. That makes
        // the replacement visible: "257" has to turn into "ssn".
        column->SetDataType(c.udtType < 0 ? QStringLiteral("int") : QString::number(c.udtType));
        column->SetUDTType(c.udtType);
        int index = 0;
        table->Columns()->Add(column.get(), index);
    }

    ASSERT_TRUE(l().LoadUDTs());
    // Nullable reads back as -1 or 0 and is written as 'NULL' or 'NOT NULL'. The size goes in
    // brackets after the base type, with precision and scale together as in decimal(10, 2), and
    // int has none. The part for rules and defaults appears only when a binding was found, so 263
    // ends after its first GO.
    const struct
    {
        int id;
        const char *values; // Name|Owner|BaseType|Size|Nullable|DefaultName|DefaultOwner|RuleName|RuleOwner
        const char *definition;
    } rows[] = {
        {257, "ssn|dbo|varchar|11|0||||", "sp_addtype [ssn], 'varchar(11)', 'NOT NULL', [dbo]\r\nGO"},
        {258, "wide_name|dbo|nvarchar|50|-1||||", "sp_addtype [wide_name], 'nvarchar(50)', 'NULL', [dbo]\r\nGO"},
        {259, "money_amt|dbo|decimal|10, 2|-1||||", "sp_addtype [money_amt], 'decimal(10, 2)', 'NULL', [dbo]\r\nGO"},
        {260, "counter||int||0||||", "sp_addtype [counter], 'int', 'NOT NULL', []\r\nGO"},
        {262, "o'brien]type|we]ird|char|5|-1|d'1|own]er|r]1|dbo",
         "sp_addtype [o'brien]]type], 'char(5)', 'NULL', [we]]ird]\r\nGO\r\n\r\n-- Rules & Defaults\r\n"
         "sp_bindefault N'[own]]er].[d''1]', N'[o''brien]]type]', futureonly\r\nGO\r\n"
         "sp_bindrule N'[dbo].[r]]1]', N'[o''brien]]type]', futureonly\r\nGO"},
        // Its default is not among the loaded ones.
        {263, "unbound|dbo|binary|8|-1||||", "sp_addtype [unbound], 'binary(8)', 'NULL', [dbo]\r\nGO"},
    };
    // The recorded answer has seven types; 261 has no name, is reported below and stays out of the
    // list. Stopping here keeps the later lookups from working on a wrong set.
    ASSERT_EQ(root()->UDTs()->Count(), 6);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.id);
        const auto type = object<ISQLUDT>(otUDT, r.id);
        ASSERT_TRUE(type);
        QStringList values;
        // All nine values are read by name through GetColumnValue and joined, so one comparison
        // covers them and an empty value still keeps its place between the bars.
        for (const char *name : {"Name", "Owner", "BaseType", "Size", "Nullable", "DefaultName", "DefaultOwner",
                                 "RuleName", "RuleOwner"})
            values << type->GetColumnValue(QString::fromLatin1(name));
        EXPECT_EQ(values.join(u'|'), QString::fromUtf8(r.values));
        EXPECT_EQ(type->Definition(), QString::fromUtf8(r.definition));
        EXPECT_FALSE(type->SystemObject());
    }
    // The columns were added before the pass and are read again here, because the pass changes
    // them in place.
    const auto cols = itemsOf<IColumn>(table->Columns());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cols[i]->DataType(), QString::fromLatin1(columns[i].dataType)) << columns[i].name;
    // One report for the nameless type and nothing else: the missing default of 263 and the
    // unknown type number 999 raise none. The pass still returned true.
    EXPECT_EQ(reports(), QStringList{"-15|Name is Unexpectedly Null##UDT 261 does not have name which may indicate a "
                                     "problem with the definition. You may need to repair the database.\\n\\nAlert! "
                                     "This UDT cannot be compared and has been ignored."});
    // One text while counting, then one at every second type. The total is 7 because the skipped
    // type counts as well, and the seventh type, being odd, gives no text.
    EXPECT_EQ(progress(), (QStringList{"Locating User Defined Data Types, 0, 100, -2",
                                       "Loading User Defined Data Types, 2, 7, -1",
                                       "Loading User Defined Data Types, 4, 7, -1",
                                       "Loading User Defined Data Types, 6, 7, -1"}));
    EXPECT_FALSE(l().query()->Active());
}

// ---- users and roles ----------------------------------------------------------------------------

TEST_F(Types2000Test, UsersByTheirLogins)
{
    ASSERT_TRUE(l().LoadUsers());
    // Builds the expected script from a login, the procedure that creates it and the user name.
    // Callers pass names with quotes already doubled. The three values go into a single arg call,
    // which fills all places at once, so text inserted for one place is not searched for the next.
    const auto text = [](const char *login, const char *add, const char *user) {
        return QStringLiteral("if not exists (select * from master.dbo.syslogins where loginname = N'%1')\r\n"
                              "exec %2 N'%1'\r\nGO\r\nsp_grantdbaccess N'%1', N'%3'\r\nGO")
            .arg(QString::fromUtf8(login), QLatin1String(add), QString::fromUtf8(user));
    };
    // SALES\o'neil is expected with sp_grantlogin and the plain names with sp_addlogin. The quote
    // in o'neil is doubled in the script but not in Name or in the login's name.
    const struct
    {
        int id;
        const char *name;
        const char *login;
        QString definition;
    } rows[] = {
        {1, "dbo", "sa", text("sa", "sp_addlogin", "dbo")},
        {5, "clerk", "clerk_login", text("clerk_login", "sp_addlogin", "clerk")},
        {6, "o'neil", "SALES\\o'neil", text("SALES\\o''neil", "sp_grantlogin", "o''neil")},
        // Its login is not on the server: the user stands for it.
        {7, "orphan", "", text("orphan", "sp_addlogin", "orphan")},
    };
    const auto users = itemsOf<ISQLUser>(root()->Users());
    // The loop below indexes both lists together, so a wrong count has to end the test first.
    ASSERT_EQ(users.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(users[i]->ID(), rows[i].id);
        EXPECT_EQ(users[i]->Name(), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(users[i]->Owner(), QString());
        // For user 7 the login's name stays empty although the script uses "orphan" as login: the
        // user name steps in only when the text is written, not in the loaded login.
        EXPECT_EQ(users[i]->Login()->Name(), QString::fromUtf8(rows[i].login));
        EXPECT_EQ(users[i]->Definition(), rows[i].definition);
    }
    expectQuiet();
}

TEST_F(Types2000Test, RolesWithTheirMembers)
{
    ASSERT_TRUE(l().LoadRoles());
    // Members are one string with a line break between names, and a quote in a name is already
    // doubled there, as in o''neil. The definition does not list them. An application role is
    // created with sp_addapprole and an empty password text instead of sp_addrole.
    const struct
    {
        const char *name;
        bool appRole;
        const char *members;
        const char *definition;
    } rows[] = {
        {"public", false, "", "sp_addrole N'public'\r\nGO"},
        {"db_owner", false, "dbo", "sp_addrole N'db_owner'\r\nGO"},
        {"clerks", false, "clerk\r\no''neil\r\ndbo", "sp_addrole N'clerks'\r\nGO"},
        {"Reporting'App", true, "", "sp_addapprole N'Reporting''App', ''\r\nGO"},
    };
    const auto roles = itemsOf<ISQLRole>(root()->Roles());
    ASSERT_EQ(roles.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(roles[i]->Name(), QString::fromUtf8(rows[i].name));
        // AppRole is a number rather than a bool, so any value but zero counts as true.
        EXPECT_EQ(roles[i]->AppRole() != 0, rows[i].appRole);
        EXPECT_EQ(roles[i]->Users(), QString::fromUtf8(rows[i].members));
        EXPECT_EQ(roles[i]->Definition(), QString::fromUtf8(rows[i].definition));
    }
    // The question at every second role, repeated for each of its rows.
    EXPECT_EQ(progress(), (QStringList{"Locating Roles, 0, 100, -2", "Loading Roles, 2, 4, -1",
                                       "Loading Roles, 4, 4, -1", "Loading Roles, 4, 4, -1",
                                       "Loading Roles, 4, 4, -1", "Loading Roles, 4, 4, -1"}));
    expectQuiet();
}

// ---- catalogs and diagrams ----------------------------------------------------------------------

TEST_F(Types2000Test, CatalogsAlsoQueriedWhenNoneCounted)
{
    ASSERT_TRUE(l().LoadCatalogs());
    QStringList names;
    // ID and name are joined, so the comparison also fixes which name belongs to which ID and the
    // order of the list.
    for (const auto &c : itemsOf<ISQLCatalog>(root()->Catalogs()))
        names << QStringLiteral("%1 %2").arg(c->ID()).arg(c->Name());
    EXPECT_EQ(names, (QStringList{"5 SalesCatalog", "9 DocsCatalog"}));

    // The second run needs an empty root and an empty log, or the two catalogs and the statements
    // of the first run would be counted again.
    root()->Clear();
    source->clearLog();
    // Replaces the recorded count with a single unnamed integer column holding 0. The text has to
    // be the very statement the pass sends, as answers are found by statement.
    source->addResult(QStringLiteral("Select Count(*) From dbo.sysfulltextcatalogs WITH (NOLOCK) --sp_password"),
                      data::Recordset({data::fixtureField("", data::adInteger)}, {{0}}));
    ASSERT_TRUE(l().LoadCatalogs());
    // The count and the catalog query: a count of 0 does not stop the second one.
    EXPECT_EQ(source->statements().size(), 2);
    EXPECT_EQ(root()->Catalogs()->Count(), 2) << "the count is the reports' total only";
    expectQuiet();
}

TEST_F(Types2000Test, DiagramsFromTheirPropertyRows)
{
    ASSERT_TRUE(l().LoadDiagrams());
    const auto diagrams = itemsOf<ISQLDiagram>(root()->Diagrams());
    ASSERT_EQ(diagrams.size(), 2);
    // One diagram is put together from several property rows with the same objectid. The byte
    // counts arrive as text, and each binary value is kept twice, as raw bytes and as upper-case
    // hex: 3 bytes give "0A1BFF", 5 bytes give "00010203AB".
    const auto &first = diagrams[0];
    EXPECT_EQ(first->ID(), 1);
    EXPECT_EQ(first->Name(), QStringLiteral("Sales overview"));
    EXPECT_EQ(first->SchemaGUID(), QStringLiteral("{EA3E6268-D998-11CE-9454-00AA00A3F36E}"));
    EXPECT_EQ(first->DSRefBytes(), QStringLiteral("3"));
    EXPECT_EQ(first->Version(), QStringLiteral("7"));
    EXPECT_EQ(first->DSRefData(), QStringLiteral("0A1BFF"));
    EXPECT_EQ(first->DSRefBinary(), QByteArray::fromHex("0a1bff"));
    EXPECT_EQ(first->SchemaBytes(), QStringLiteral("5"));
    EXPECT_EQ(first->SchemaData(), QStringLiteral("00010203AB"));
    EXPECT_EQ(first->SchemaBinary(), QByteArray::fromHex("00010203ab"));
    EXPECT_EQ(diagrams[1]->Name(), QStringLiteral("Orders"));
    EXPECT_EQ(diagrams[1]->DSRefData(), QStringLiteral("C0"));
    EXPECT_FALSE(root()->DiagramsFailed());
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Diagrams, 100, 100, -1"));

    // SQL Server 7.0 keeps the values in the column "value".
    root()->Clear();
    // The server version picks the statement, and the recorded answer for the older one holds a
    // single, different diagram. Seeing "Legacy diagram" therefore proves that the other column
    // was queried.
    root()->SetServerVersion(sv7);
    ASSERT_TRUE(l().LoadDiagrams());
    const auto legacy = itemsOf<ISQLDiagram>(root()->Diagrams());
    ASSERT_EQ(legacy.size(), 1);
    EXPECT_EQ(legacy[0]->Name(), QStringLiteral("Legacy diagram"));
    EXPECT_EQ(legacy[0]->SchemaData(), QStringLiteral("FE01"));
    expectQuiet();

    // A row that cannot be read: the diagrams before it stay, the schema
    // is marked, nothing is reported and the load goes on.
    root()->Clear();
    // The version must go back to sv8 before the pass runs, or it would send the older statement
    // and not meet the response prepared below.
    root()->SetServerVersion(sv8);
    const QString statement = lines({"--sp_password", "Select objectid, property, uvalue, lvalue, version",
                                     "From dbo.dtproperties WITH (NOLOCK)", "Order By objectid, id"});
    // The fields follow the order of the select list, and each row below gives its values in that
    // same order.
    QList<data::FieldInfo> fields;
    for (const auto &[name, type] : {std::pair<const char *, int>{"objectid", data::adInteger},
                                     {"property", data::adVarWChar},
                                     {"uvalue", data::adVarWChar},
                                     {"lvalue", data::adLongVarBinary},
                                     {"version", data::adInteger}})
        fields << data::fixtureField(QString::fromLatin1(name), type);
    const data::Value null;
    data::RecordedResponse response;
    // Each diagram has just one row here, its name, so the names left in the list show how far the
    // reader came before the error.
    response.recordsets << data::Recordset(fields, {{1, "DtgSchemaNAME", "First", null, 0},
                                                    {2, "DtgSchemaNAME", "Second", null, 0},
                                                    {3, "DtgSchemaNAME", "Third", null, 0}});
    // The response itself succeeds and only fetching a row fails. This is a different path from a
    // statement that fails at once, which the failure test at the end covers.
    response.failingRow = 2;
    response.rowError.message = QStringLiteral("Communication link failure");
    source->addResponse(statement, response);
    ASSERT_TRUE(l().LoadDiagrams());
    QStringList names;
    for (const auto &d : itemsOf<ISQLDiagram>(root()->Diagrams()))
        names << d->Name();
    EXPECT_EQ(names, QStringList{"First"});
    EXPECT_TRUE(root()->DiagramsFailed());
    expectQuiet();
    EXPECT_FALSE(l().query()->Active());
}

// ---- dependencies -------------------------------------------------------------------------------

TEST_F(Types2000Test, DependenciesByKindAndId)
{
    // Nothing compared: no statement.
    for (const char *option : {"CompareViews", "CompareProcedures", "CompareFunctions", "CompareTriggers"})
        setOption(option, 0);
    // True with nothing sent: having no kind to compare is a normal end, not a failure. The empty
    // log also means that the first statement found further down belongs to the next run.
    ASSERT_TRUE(l().LoadDependencies());
    EXPECT_TRUE(source->log().isEmpty());

    // Views 301 and 381 (317 not loaded), procedures, triggers in parent
    // order (not by ID), one function.
    for (const int id : {301, 381})
        add<CoSQLView>(root()->Views(), id, "v");
    for (const int id : {401, 433})
        add<CoSQLStoredProcedure>(root()->Procedures(), id, "p");
    // The IDs are out of order on purpose of the check: going through rows and list in step would
    // give a trigger the wrong entry. Each must get its own: 617 the table 101, 649 the object
    // 170, 665 the view 301.
    for (const int id : {665, 617, 649})
        add<CoSQLTrigger>(root()->Triggers(), id, "t");
    add<CoSQLUserFunction>(root()->Functions(), 517, "f");

    // Only triggers compared.
    setOption("CompareTriggers", -1);
    ASSERT_TRUE(l().LoadDependencies());
    // The filter names only the kinds that are switched on. Asking with value(0) gives an empty
    // string if nothing was sent, so the check fails instead of reading past the end.
    EXPECT_TRUE(source->statements().value(0).contains(QLatin1String("Where sysobjects1.xtype in ('TR')")));
    EXPECT_EQ(dependencyIds(object<IComplexDefinition>(otTrigger, 617)), QList<int>{101});
    EXPECT_EQ(dependencyIds(object<IComplexDefinition>(otTrigger, 649)), QList<int>{170});
    EXPECT_EQ(dependencyIds(object<IComplexDefinition>(otTrigger, 665)), QList<int>{301});
    // View 301 is loaded and is what trigger 665 depends on, but it has no entries of its own
    // while views are not compared.
    EXPECT_EQ(dependencyIds(object<IComplexDefinition>(otView, 301)), QList<int>{});

    for (const char *option : {"CompareViews", "CompareProcedures", "CompareFunctions"})
        setOption(option, -1);
    // The run before has already filled the triggers. Emptying all four kinds makes sure that the
    // lists below hold only what the next run finds. The loop goes over pointers to the list
    // getters, and ->* needs the raw interface pointer, hence get().
    for (const auto list : {&ISchema::Views, &ISchema::Procedures, &ISchema::Triggers, &ISchema::Functions})
        for (const auto &item : itemsOf<IComplexDefinition>((root().get()->*list)()))
            item->Dependencies()->Clear();
    ASSERT_TRUE(l().LoadDependencies());
    // The target of a dependency need not be loaded: 101, 117, 170 and 349 are not in the root and
    // still appear by ID. A procedure may depend on another one, as 433 does on 401.
    const struct
    {
        int kind, id;
        QList<int> dependencies;
    } rows[] = {
        {otView, 301, {101, 117}}, {otView, 381, {349}},      {otSP, 401, {101}},       {otSP, 433, {401}},
        {otTrigger, 617, {101}},   {otTrigger, 649, {170}},   {otTrigger, 665, {301}}, {otFunction, 517, {101}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(dependencyIds(object<IComplexDefinition>(r.kind, r.id)), r.dependencies);
    }
    expectQuiet();
}

// ---- failures -----------------------------------------------------------------------------------

// The first statement of a pass fails: its own report, Q closed; the
// diagrams only mark the schema. Without the connection objects: the
// assignment report with the pass's number.
TEST_F(Types2000Test, FailuresAreReportedWithThePassesNames)
{
    // The passes for views, procedures, functions and triggers are run here too, and their answers
    // are in this further family.
    loadFixture("db2000", "code");
    const struct
    {
        const char *name;
        bool (TSQLLoad::*pass)();
        // The number the pass puts in its report about a missing query object. The loop below also
        // uses 234 to tell the diagrams, which follow another rule, from the rest.
        int number;
    } rows[] = {
        {"LoadViews", &TSQLLoad::LoadViews, 224},
        {"LoadProcedures", &TSQLLoad::LoadProcedures, 226},
        {"LoadFunctions", &TSQLLoad::LoadFunctions, 228},
        {"LoadTriggers", &TSQLLoad::LoadTriggers, 229},
        {"LoadUDTs", &TSQLLoad::LoadUDTs, 230},
        {"LoadUsers", &TSQLLoad::LoadUsers, 231},
        {"LoadRoles", &TSQLLoad::LoadRoles, 232},
        {"LoadCatalogs", &TSQLLoad::LoadCatalogs, 233},
        {"LoadDiagrams", &TSQLLoad::LoadDiagrams, 234},
        {"LoadDependencies", &TSQLLoad::LoadDependencies, 236},
    };
    // Each pass runs twice. The first run succeeds or not, but shows which statement it sends
    // first; the second meets an error on exactly that statement. So the test does not need the
    // text of any query.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        root()->Clear();
        // The mark must be down before each pass, or the one set by the diagrams would make the
        // check for the dependencies after them fail.
        root()->SetDiagramsFailed(com::WordFalse);
        source->clearLog();
        (l().*r.pass)();
        const QString first = source->statements().value(0);
        // Without a first statement there would be nothing to attach the error to, so the test
        // ends here.
        ASSERT_FALSE(first.isEmpty());
        source->addError(first, 208, "Invalid object name 'sysobjects'.");
        // Drops whatever the first run reported, so only the failing run is compared.
        events->clearLog();
        const bool diagrams = r.number == 234;
        // A failed statement makes a pass return false, except for the diagrams: they return true,
        // report nothing and set DiagramsFailed, so a load can go on without them.
        EXPECT_EQ((l().*r.pass)(), diagrams);
        EXPECT_EQ(reports(), diagrams ? QStringList{}
                                      : QStringList{QStringLiteral("-150|Error in %1: Invalid object name 'sysobjects'.")
                                                        .arg(QLatin1String(r.name))});
        EXPECT_EQ(root()->DiagramsFailed() != 0, diagrams);
        EXPECT_FALSE(l().query()->Active());
    }
    // Taking away the objects given at the start leaves the loader without a query. It stays so
    // for the rest of the test, so this part has to come last.
    subject->Initialise(nullptr, nullptr);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        events->clearLog();
        EXPECT_FALSE((l().*r.pass)());
        // Here the diagrams are no exception: they return false and report like the others,
        // LoadViews for example with "In 2000 Q not assigned 224".
        EXPECT_EQ(reports(), QStringList{QStringLiteral("-200|In 2000 Q not assigned %1").arg(r.number)});
    }
}

} // namespace

} // namespace tamzo::load::testing
