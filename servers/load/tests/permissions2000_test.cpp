// The SQL Server 2000 loader's permissions over the db2000 fixture
// ("permissions" family): whole-object and column grants of tables,
// views, procedures and functions, merged with the root's lists, and the
// column bitmap read by column id.

#include "loadtestsupport.h"

#include "schemamodelserver.h"

namespace tamzo::load::testing {

namespace {

// Runs LoadPermissions against prepared answers and compares the grants that end up on the model's
// objects. SetUp selects the database and switches on the five Compare options, which decide the
// object kinds the loader asks for. A test then calls addOwners to fill the root's lists, because
// a row whose object is not in them is dropped, and permissionsOf turns the result into text by
// object name. The bitmap, kind list and query helpers are also called directly, without a load.
// The error and empty cases give their own answer to the count query that a load sends first.
class Permissions2000Test : public LoadTest
{
protected:
    Permissions2000Test() : LoadTest(LoaderKind::SQL2000) {}

    void SetUp() override
    {
        LoadTest::SetUp();
        loadFixture("db2000", "permissions");
        useDatabase("db2000");
        for (const char *option : {"CompareTables", "CompareViews", "CompareProcedures", "CompareFunctions",
                                   "CompareTriggers"})
            setOption(option, -1);
        setOption("LoadSystemDatabasesAndObjects", 0);
    }
    TSQLLoad &l() const { return *loader2000Object(); }

    // Puts a bare object with an ID, a name and the owner dbo into the list. The result is the
    // base interface, so a caller that needs more, as addOwners does for the columns of Orders,
    // has to query for it.
    template <class Co>
    com::ComPtr<IBaseObject> add(com::ComPtr<IObjectList> list, int id, const char *name)
    {
        const auto object = Co::Create();
        object->Initialise(events->asEvents(), options.get());
        object->SetID(id);
        object->SetName(QString::fromUtf8(name));
        object->SetOwner(QStringLiteral("dbo"));
        int index = 0;
        list->Add(object.get(), index);
        return com::ComPtr<IBaseObject>(object.get());
    }
    // The objects of the fixture's rows, each list in ascending ID order;
    // table 900 and trigger 601 are not loaded. Orders lost its third
    // column: its ids are 1, 2 and 4.
    void addOwners()
    {
        const auto orders = add<CoSQLTable>(root()->Tables(), 117, "Orders");
        int pos = 0;
        for (const auto &[id, name] : {std::pair{1, "id"}, {2, "qty"}, {4, "note"}}) {
            const auto column = CoSQLColumn::Create();
            column->Initialise(events->asEvents());
            // The position is the column id and not a running number. With 1, 2 and 4 the gap
            // stays visible, so a loader that took bit 4 for the fourth column in the list would
            // not find "note".
            column->SetPos(id);
            column->SetColName(QString::fromUtf8(name));
            orders.query<ITable>()->Columns()->Add(column.get(), pos);
        }
        add<CoSQLTable>(root()->Tables(), 149, "Order]Lines");
        add<CoSQLView>(root()->Views(), 301, "CustomerList");
        add<CoSQLStoredProcedure>(root()->Procedures(), 401, "GetCustomers");
        add<CoSQLUserFunction>(root()->Functions(), 517, "fnScalar");
    }
};

// Each object's permissions as "user action protecttype column", in list order.
QMap<QString, QStringList> permissionsOf(const com::ComPtr<ISQLSchema> &root)
{
    // An entry is made only when a permission is appended, so an object without grants has no key
    // at all. Objects of the same name in different lists would share one entry.
    QMap<QString, QStringList> out;
    for (const auto &list : {root->Tables(), root->Views(), root->Procedures(), root->Functions()})
        for (const auto &object : itemsOf<IBaseObject>(list))
            for (const auto &p : itemsOf<IPermission>(object->Permissions()))
                out[object->Name()] << QStringLiteral("%1 %2 %3 [%4]")
                                           .arg(p->User())
                                           .arg(p->Action())
                                           .arg(p->ProtectType())
                                           .arg(p->Column());
    return out;
}

// A column id is eight times the byte's index plus the bit's index, with two hex digits to a byte.
// "16" is binary 00010110, which sets bits 1, 2 and 4; "000080" sets bit 7 of the third byte,
// giving 2 * 8 + 7 = 23. Bit 0 of the first byte never gives an id.
TEST(BitmapColumnIds, EachSetBitNamesTheColumnOfThatId)
{
    const struct
    {
        const char *bitmap;
        QList<int> ids;
    } rows[] = {
        {"", {}},
        {"01", {}},                     // bit 0: the whole object, no column
        {"16", {1, 2, 4}},
        {"FE", {1, 2, 3, 4, 5, 6, 7}},
        {"0001", {8}},                  // the second byte starts at bit 0
        {"0102", {9}},
        {"000080", {23}},
        {"0a", {}},                     // lower-case digits count 0
    };
    for (const auto &row : rows)
        EXPECT_EQ(bitmapColumnIds(QString::fromLatin1(row.bitmap)), row.ids) << row.bitmap;
}

TEST_F(Permissions2000Test, GrantsGoToTheirObjectsAndColumnsById)
{
    addOwners();
    ASSERT_TRUE(l().LoadPermissions()) << reports().join('\n').toStdString();
    // The view was added without columns, so the names CustomerID and Region cannot come from the
    // model that addOwners built.
    const QMap<QString, QStringList> expected{
        // Bits 1, 2 and 4 name ids 1, 2 and 4; bit 3 names the dropped column: nothing.
        {"Orders", {"clerk 193 205 [id]", "clerk 193 205 [qty]", "clerk 193 205 [note]"}},
        {"Order]Lines", {"public 193 205 []", "clerk 195 206 []"}},
        // The placeholder is replaced by one grant per column, named by id.
        // Table 900's row comes before it and holds up nothing.
        {"CustomerList", {"public 193 205 []", "clerk 193 205 [CustomerID]", "clerk 193 205 [Region]"}},
        {"GetCustomers", {"clerk 224 205 []", "public 193 205 [ 06]"}},
        {"fnScalar", {"public 224 205 []"}},
    };
    const QMap<QString, QStringList> actual = permissionsOf(root());
    // The keys are compared on their own because the loop below walks only the expected names and
    // would miss a grant on some other object.
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_TRUE(reports().isEmpty());
    // The position is expected to stop at the total: after 4 of 4 two more reports follow with the
    // same numbers.
    EXPECT_EQ(progress(), QStringList({"Locating Permissions, 0, 100, -2", "Loading Permissions, 0, 4, -1",
                                       "Loading Permissions, 2, 4, -1", "Loading Permissions, 4, 4, -1",
                                       "Loading Permissions, 4, 4, -1", "Loading Permissions, 4, 4, -1"}));
}

TEST_F(Permissions2000Test, OnlyTheComparedKindsAreAskedFor)
{
    const struct
    {
        QList<const char *> on;
        const char *kinds;
    } rows[] = {
        {{"CompareTables", "LoadSystemDatabasesAndObjects"}, "'U', 'S'"},
        {{"CompareFunctions", "CompareTriggers"}, "'TF', 'FN', 'IF', 'TR'"},
        {{}, ""},
    };
    for (const auto &row : rows) {
        // Stands in for the option lookup: a name that the row does not list is off. The names are
        // compared as text, since comparing the char pointers would compare addresses.
        const auto option = [&](const QString &name) {
            for (const char *on : row.on)
                if (name == QLatin1String(on))
                    return true;
            return false;
        };
        EXPECT_EQ(permissionKindList(option), QString::fromLatin1(row.kinds));
    }
    const QStringList system = sysProtectsQuery(QStringLiteral("'S'"), true);
    // On the list, contains matches a whole line of the query. The check below joins the lines
    // first, so that it finds the word anywhere inside one.
    EXPECT_TRUE(system.contains(QStringLiteral("On sysprotects.id = sysobjects.id And sysobjects.xtype in ('S')")));
    EXPECT_FALSE(system.join(u'\n').contains(QStringLiteral("IsMSShipped")));
}

TEST_F(Permissions2000Test, NothingIsQueriedWhenNoKindIsCompared)
{
    addOwners();
    for (const char *option : {"CompareTables", "CompareViews", "CompareProcedures", "CompareFunctions",
                               "CompareTriggers"})
        setOption(option, 0);
    // Having nothing to compare counts as success, and not even the count query is sent.
    ASSERT_TRUE(l().LoadPermissions());
    EXPECT_TRUE(source->statements().isEmpty());
    EXPECT_TRUE(progress().isEmpty());
    EXPECT_TRUE(permissionsOf(root()).isEmpty());
}

TEST_F(Permissions2000Test, AFailedQueryIsReportedAndStopsTheLoad)
{
    addOwners();
    // The answer is found by the statement's text, so this string has to match the loader's count
    // query exactly.
    source->addError(QStringLiteral("select Count(*) From dbo.sysprotects WITH (NOLOCK) --sp_password"), 229,
                     QStringLiteral("SELECT permission denied"));
    EXPECT_FALSE(l().LoadPermissions());
    // This has to be an ASSERT, because first() below needs a list that is not empty.
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().first().startsWith(QStringLiteral("-150|Error in LoadPermissions: ")));
}

TEST_F(Permissions2000Test, NoRowsAtAllLeavesEveryObjectBare)
{
    addOwners();
    source->addResult(QStringLiteral("select Count(*) From dbo.sysprotects WITH (NOLOCK) --sp_password"),
                      data::Recordset({data::fixtureField("", data::adInteger)}, {{0}}));
    ASSERT_TRUE(l().LoadPermissions());
    // The one statement is the count itself: with a count of 0 the query for the rows is not sent.
    EXPECT_EQ(source->statements().size(), 1);
    EXPECT_TRUE(permissionsOf(root()).isEmpty());
}

} // namespace

} // namespace tamzo::load::testing
