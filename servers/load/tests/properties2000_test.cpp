// The SQL Server 2000 loader's extended properties over the db2000
// fixture ("properties" family): each row of sysproperties attached by the
// rules of its type, object type and xtype.

#include "loadtestsupport.h"

#include "schemamodelserver.h"

namespace tamzo::load::testing {

namespace {

// Loads the rows of sysproperties and checks which model object each property ends up on and how
// its parent and type are described. addOwners has to run before LoadProperties, because a
// property is attached to an object already in the root's lists, and a row without one is dropped.
// Properties of the database itself go to the root and need no owner. propertiesOf then searches
// the lists and gives one line of text for each property name. Two tests replace the answer of the
// count query, to show a refused table and a single row.
class Properties2000Test : public LoadTest
{
protected:
    Properties2000Test() : LoadTest(LoaderKind::SQL2000) {}

    void SetUp() override
    {
        LoadTest::SetUp();
        loadFixture("db2000", "properties");
        useDatabase("db2000");
    }
    TSQLLoad &l() const { return *loader2000Object(); }

    // Adds a bare object that knows only its ID, name and owner. A trigger is therefore not told
    // its table, and the parent expected for it below has to come from the fixture's row.
    template <class Co>
    com::ComPtr<IBaseObject> add(com::ComPtr<IObjectList> list, int id, const char *name, const char *owner = "dbo")
    {
        const auto object = Co::Create();
        object->Initialise(events->asEvents(), options.get());
        object->SetID(id);
        object->SetName(QString::fromUtf8(name));
        object->SetOwner(QString::fromUtf8(owner));
        int index = 0;
        list->Add(object.get(), index);
        return com::ComPtr<IBaseObject>(object.get());
    }
    // The objects the fixture's rows belong to (table 900 is not loaded).
    void addOwners()
    {
        // The table belongs to sales and not to the default dbo, so the expected lines show
        // whether the parent's own owner was used.
        add<CoSQLTable>(root()->Tables(), 100, "orders", "sales");
        add<CoSQLView>(root()->Views(), 200, "v_orders");
        add<CoSQLUserFunction>(root()->Functions(), 300, "fn_t");
        add<CoSQLStoredProcedure>(root()->Procedures(), 400, "usp_a");
        add<CoSQLTrigger>(root()->Triggers(), 500, "tr_orders");
        add<CoSQLTrigger>(root()->Triggers(), 600, "tr_v");
        add<CoSQLDefault>(root()->Defaults(), 700, "df_zero");
        add<CoSQLRule>(root()->Rules(), 800, "r_pos");
        add<CoSQLUDT>(root()->UDTs(), 257, "ssn");
        add<CoSQLUser>(root()->Users(), 5, "clerk", "");
    }
};

// Each property as "list owner|Parent|ParentType|ParentOwner|OwnerName|
// OwnerType|TypeDesc|PropValue|ForeignKey", by its name.
QMap<QString, QString> propertiesOf(const com::ComPtr<ISQLSchema> &root)
{
    // The map is keyed by property name and a second insert replaces the first, so each property
    // in the fixture needs a name of its own. The size check in the test relies on this.
    QMap<QString, QString> out;
    // The first field is the object whose list held the property, so one attached to the wrong
    // object gives a different line. Empty fields keep their bars: a database property has six of
    // them between "<db>" and its value.
    const auto record = [&out](const QString &where, const com::ComPtr<IExtendedProperty> &p) {
        out.insert(p->PropName(), QStringList{where, p->Parent(), p->ParentType(), p->ParentOwner(), p->OwnerName(),
                                              p->OwnerType(), p->TypeDesc(), p->PropValue(),
                                              p->ForeignKey() ? QStringLiteral("FK") : QString()}
                                      .join(u'|'));
    };
    for (const auto &p : itemsOf<IExtendedProperty>(root->Properties()))
        record(QStringLiteral("<db>"), p);
    for (const auto &list : {root->Tables(), root->Views(), root->Functions(), root->Procedures(), root->Triggers(),
                             root->Defaults(), root->Rules(), root->UDTs(), root->Users()})
        for (const auto &object : itemsOf<IBaseObject>(list))
            for (const auto &p : itemsOf<IExtendedProperty>(object->Properties()))
                record(object->Name(), p);
    return out;
}

TEST_F(Properties2000Test, EachRowToItsOwnerByTheRules)
{
    addOwners();
    ASSERT_TRUE(l().LoadProperties());
    // Constraints, columns, indexes and parameters are kept on the object they belong to, which is
    // also their Parent. A trigger keeps its own properties, and only its Parent names the table
    // or view. Tables, views, routines, defaults and rules leave Parent empty but fill
    // ParentOwner; types and users leave both empty. Single quotes in a value are doubled and
    // double quotes are not, as "col" shows.
    const QMap<QString, QString> expected{
        {"db", "<db>|||||||db''s|"},
        {"udt", "ssn||||ssn|Type|Type|t|"},
        {"user", "clerk||||clerk|User|User|u|"},
        {"table", "orders|||sales|orders|Table|Table|tab|"},
        {"pk", "orders|orders|Table|sales|PK_orders|Constraint|Primary Key|pk|"},
        {"fk", "orders|orders|Table|sales|FK_o|Constraint|Foreign Key|fk|FK"},
        // No table 300: the constraint's holder is the function.
        {"fnck", "fn_t|fn_t|Function|dbo|CK_f|Constraint|Constraint|ck|"},
        {"view", "v_orders|||dbo|v_orders|View|View||"},
        {"proc", "usp_a|||dbo|usp_a|Procedure|Procedure|p|"},
        {"fn", "fn_t|||dbo|fn_t|Function|Function|f|"},
        {"trig", "tr_orders|orders|Table|sales|tr_orders|Trigger|Trigger|tr|"},
        {"vtrig", "tr_v|v_orders|View|dbo|tr_v|Trigger|Trigger|trv|"},
        {"def", "df_zero|||dbo|df_zero|Default|Default|d|"},
        {"rule", "r_pos|||dbo|r_pos|Rule|Rule|r|"},
        {"col", "orders|orders|Table|sales|qty|Column|Column|it''s \"q\"|"},
        {"vcol", "v_orders|v_orders|View|dbo|a|Column|Column|vc|"},
        {"fcol", "fn_t|fn_t|Function|dbo|c|Column|Column|fc|"},
        {"par", "usp_a|usp_a|Procedure|dbo|@x|Parameter|Parameter|pa|"},
        {"fpar", "fn_t|fn_t|Function|dbo|@y|Parameter|Parameter|fp|"},
        {"ix", "orders|orders|Table|sales|IX_o|Index|Index|i|"},
        {"vix", "v_orders|v_orders|View|dbo|IX_v|Index|Index|vi|"},
    };
    const QMap<QString, QString> actual = propertiesOf(root());
    // A missing property gives an empty string here and so fails by name, while the size check
    // below catches the ones that should not be there.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(actual.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    // Rows of no object, of a table not loaded and of an unknown type are dropped.
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_FALSE(root()->PropertiesUnavailable());
    EXPECT_TRUE(reports().isEmpty());
    // The view designer's layout rows are left out by the query itself.
    EXPECT_TRUE(lastStatement().contains(QStringLiteral("And not sysproperties.name like N'MS_DiagramPane%'")));
    // The position counts the dropped rows too: it ends at 25, while only 21 properties are
    // attached.
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Properties, 25, 25, -1"));
}

TEST_F(Properties2000Test, NoOwnersLoadedDropsAllButTheDatabase)
{
    // addOwners is left out on purpose. Rows without an owner do not make the load fail; they are
    // skipped.
    ASSERT_TRUE(l().LoadProperties());
    const QMap<QString, QString> actual = propertiesOf(root());
    EXPECT_EQ(actual.keys(), QStringList{QStringLiteral("db")});
}

TEST_F(Properties2000Test, RefusedSysPropertiesMarksTheRootQuietly)
{
    source->addError(QStringLiteral("select Count(*) From dbo.sysproperties WITH (NOLOCK) --sp_password"), 229,
                     QStringLiteral("SELECT permission denied on object 'sysproperties'"));
    // Unlike a refused permissions query, this one is not an error: the load succeeds and reports
    // nothing. The flag on the root is what tells this case from a database that has no
    // properties.
    ASSERT_TRUE(l().LoadProperties());
    EXPECT_TRUE(root()->PropertiesUnavailable());
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(root()->Properties()->Count(), 0);
}

// One row: no question during the rows, then the closing report of 1 of 1.
TEST_F(Properties2000Test, OneRowClosesWithOneOfOne)
{
    // This first load serves only to learn the text of the row query, which is needed below as the
    // key for its new answer.
    ASSERT_TRUE(l().LoadProperties());
    const QString query = lastStatement();
    // The first load leaves the database's property and its progress lines behind; both have to
    // go, or they would be counted with the second load.
    ASSERT_TRUE(root()->Properties()->Clear());
    events->clearLog();
    source->addResult(QStringLiteral("select Count(*) From dbo.sysproperties WITH (NOLOCK) --sp_password"),
                      data::Recordset({data::fixtureField("", data::adInteger)}, {{1}}));
    QList<data::FieldInfo> fields;
    for (const char *name : {"PropName", "PropValue"})
        fields << data::fixtureField(QString::fromLatin1(name), data::adVarWChar);
    for (const char *name : {"type", "xtype", "oid", "smallid", "colname", "indexname", "owner", "objecttype", "id"})
        fields << data::fixtureField(QString::fromLatin1(name), data::adInteger);
    // The values follow the order of the fields above. The third, type, is 0 and no object is
    // named, which makes this a property of the database, so it is looked for on the root.
    source->addResult(query, data::Recordset(fields, {{"only", "it's", 0, {}, {}, 0, {}, {}, {}, 0, {}}}));
    ASSERT_TRUE(l().LoadProperties());
    EXPECT_EQ(progress(), (QStringList{"Locating Properties, 0, 100, -2", "Loading Properties, 1, 1, -1"}));
    const auto properties = itemsOf<IExtendedProperty>(root()->Properties());
    // Has to stop the test when it fails, because the next line reads the first element.
    ASSERT_EQ(properties.size(), 1);
    EXPECT_EQ(properties[0]->PropValue(), QStringLiteral("it''s"));
}

} // namespace

} // namespace tamzo::load::testing
