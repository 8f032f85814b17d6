// The readers of extended properties and permissions over a root whose
// owners are put in place by the test, with answers shaped like the
// catalog views and their joins.

#include "loadtestsupport.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

namespace tamzo::load::testing {

namespace {

using data::fixtureField;
using data::Value;

// The loaders send a count statement first and go on to the main query when the count is above
// zero. The tests compare the sent statements with these texts as a whole, so case and spacing
// must match the loaders' own text.
const QString PropertyCount = QStringLiteral("select Count(*) From sys.extended_properties WITH (NOLOCK)");
const QString PermissionCount = QStringLiteral("select Count(*) From sys.database_permissions WITH (NOLOCK)");

// Builds the answer to a count statement: one row with one unnamed integer column. The number
// decides whether a main query follows and appears as the total in the progress lines.
data::Recordset countOf(int n)
{
    return data::Recordset({fixtureField("", data::adInteger)}, {{n}});
}

// A null column value.
const Value N;

// Holds a root filled with owners that both the property and the permission tests load onto. A
// test records answers on the source, runs a loader, then reads the lists of the owners. The IDs,
// names and owners set here are repeated in the recorded rows and expected texts below, so a
// change here must be made there too.
class PropertiesTest : public LoadTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the rest of this method uses its root, events and
        // options.
        LoadTest::SetUp();
        useDatabase("db2008");
        // The owners, with the IDs the catalog gives them.
        table = add<ISQLTable>(otTable, catalogue::CLASS_SQLTable, 101, "Customers", "dbo");
        // The view has another owner than the table, so a "rep" in an expected text shows that the
        // owner was taken from the object found and is not a fixed "dbo".
        view = add<ISQLView>(otView, catalogue::CLASS_SQLView, 201, "vCustomers", "rep");
        add<IBaseObject>(otFunction, catalogue::CLASS_SQLUserFunction, 301, "fnTotal", "dbo");
        // This aggregate sits in the same list as the ordinary function. Its property is expected
        // to say "Aggregate" because the row carries the type "AF", while "fnTotal" comes with
        // "FN", "TF" or "IF" and is called "Function".
        add<IBaseObject>(otFunction, catalogue::CLASS_SQLUserFunction, 302, "Concat", "clr");
        add<IBaseObject>(otSP, catalogue::CLASS_SQLStoredProcedure, 401, "spOrders", "sales");
        add<IBaseObject>(otDefault, catalogue::CLASS_SQLDefault, 501, "dZero", "dbo");
        add<IBaseObject>(otRule, catalogue::CLASS_SQLRule, 502, "rCode", "dbo");
        add<IBaseObject>(otSynonym, catalogue::CLASS_SQLSynonym, 503, "Clients", "dbo");
        add<IBaseObject>(otQueue, catalogue::CLASS_SQLQueue, 504, "OrderQueue", "q");
        add<IBaseObject>(otDDLTrigger, catalogue::CLASS_SQLTrigger, 601, "trDdl", "");
        // Two notifications share the ID 700 and the name, and differ in their queue. The property
        // row names no queue, so it can match both; the test expects it on the first one, with
        // "FirstQueue" as the parent and "q" as the parent's owner.
        for (const char *queue : {"FirstQueue", "SecondQueue"}) {
            const auto note = add<IEventNotification>(otEventNotification, catalogue::CLASS_SQLEventNotification,
                                                      700, "enChanges", "");
            note->SetQueueName(QString::fromLatin1(queue));
            note->SetQueueOwner(QStringLiteral("q"));
        }
        // From here on the objects are not schema objects in the main, and their IDs are numbered
        // per kind. An ID is therefore meaningful only together with the class of the row, which
        // picks the list to search.
        add<IBaseObject>(otSchema, catalogue::CLASS_SQLDBSchema, 5, "sales", "");
        add<IBaseObject>(otUser, catalogue::CLASS_SQLUser, 6, "ann", "");
        add<IBaseObject>(otRole, catalogue::CLASS_SQLRole, 7, "Readers", "");
        add<IBaseObject>(otRole, catalogue::CLASS_SQLRole, 8, "AppRole", "");
        add<IBaseObject>(otAssembly, catalogue::CLASS_SQLAssembly, 65536, "Tools", "");
        add<IBaseObject>(otUDT, catalogue::CLASS_SQLUDT, 257, "Phone", "dbo");
        add<IBaseObject>(otXMLSchemaCollection, catalogue::CLASS_SQLXMLSchemaCollection, 65537, "OrderDocs", "sales");
        add<IBaseObject>(otMessageType, catalogue::CLASS_SQLMessageType, 65538, "OrderMsg", "");
        add<IBaseObject>(otContract, catalogue::CLASS_SQLContract, 65539, "OrderContract", "");
        add<IBaseObject>(otService, catalogue::CLASS_SQLService, 65540, "OrderService", "");
        add<IBaseObject>(otRemoteServiceBinding, catalogue::CLASS_SQLRemoteServiceBinding, 65541, "Binding", "");
        add<IBaseObject>(otRoute, catalogue::CLASS_SQLRoute, 65542, "Route1", "");
        add<IBaseObject>(otPartitionScheme, catalogue::CLASS_SQLPartitionScheme, 65543, "psDate", "");
        add<IBaseObject>(otPartitionFunction, catalogue::CLASS_SQLPartitionFunction, 65544, "pfDate", "");
        add<IBaseObject>(otPlanGuide, catalogue::CLASS_SQLPlanGuide, 65545, "Guide1", "");
        add<IBaseObject>(otCatalog, catalogue::CLASS_SQLCatalog, 9, "ftMain", "");
        add<IBaseObject>(otSymmetricKey, catalogue::CLASS_SQLSymmetricKey, 256, "SymKey", "");
        // The certificate has the same ID, 257, as the type "Phone" above. A permission of class 6
        // must reach the type and one of class 25 the certificate, which fails if the search goes
        // by ID alone.
        add<IBaseObject>(otCertificate, catalogue::CLASS_SQLCertificate, 257, "SignCert", "");
        add<IBaseObject>(otAsymmetricKey, catalogue::CLASS_SQLAsymmetricKey, 258, "AsymKey", "");
        // Two columns, a table trigger and a view trigger.
        for (const auto &[pos, name] : {std::pair{1, "CustomerID"}, std::pair{3, "Name"}}) {
            const auto column = com::createObject<IColumn>(catalogue::CLASS_SQLColumn);
            column->Initialise(events->asEvents());
            // The positions are 1 and 3, with a gap, so a column has to be found by its position
            // and not by its index in the list. A permission with minor ID 3 gives "Name"; one
            // with minor ID 9 finds no column and has an empty column text.
            column->SetPos(pos);
            column->SetColName(QString::fromLatin1(name));
            int index = 0;
            table->Columns()->Add(column.get(), index);
        }
        // Each trigger is put both in the root's trigger list, by add, and in the list of its
        // table or view below. The property rows carry the ID of the parent and the name of the
        // trigger, never 111 or 211, so the trigger has to be found by name.
        tableTrigger = add<ITrigger>(otTrigger, catalogue::CLASS_SQLTrigger, 111, "trCustomers", "dbo");
        viewTrigger = add<ITrigger>(otTrigger, catalogue::CLASS_SQLTrigger, 211, "trView", "rep");
        int index = 0;
        table->Triggers()->Add(tableTrigger.get(), index);
        view->Triggers()->Add(viewTrigger.get(), index);
        // Drops whatever the set-up itself caused to be logged, so that the progress lines and
        // reports a test compares come from the loader alone.
        events->clearLog();
    }

    // Creates an object of the given class, fills in its ID, name and owner, and puts it in one of
    // the root's lists. The result is the same object under the interface asked for; callers that
    // ignore it reach the object later through the root. An empty owner stands for a kind that has
    // no schema.
    template <class I>
    com::ComPtr<I> add(int list, const com::Guid &cls, int id, const char *name, const char *owner)
    {
        const auto object = com::createObject<IBaseObject>(cls);
        object->Initialise(events->asEvents(), options.get());
        object->SetID(id);
        object->SetName(QString::fromLatin1(name));
        object->SetOwner(QString::fromLatin1(owner));
        int index = 0;
        root()->List(list)->Add(object.get(), index);
        return object.query<I>();
    }
    // Finds an object of the set-up by name and gives the first match, so "enChanges" gives the
    // notification on "FirstQueue". The result is empty when the name is not in that list, and the
    // tests use it without a check, so the name must be one that SetUp adds.
    com::ComPtr<IBaseObject> object(int list, const char *name) const
    {
        for (const auto &o : itemsOf<IBaseObject>(root()->List(list)))
            if (o->Name() == QLatin1String(name))
                return o;
        return {};
    }

    // failingRow: the reader cannot read that row (-1: none).
    void recordProperties(const QList<QList<Value>> &rows, int count = -1, int failingRow = -1)
    {
        // A negative count means the number of rows given. The count has its own answer because
        // the loader asks for it in a separate statement before the rows.
        source->addResult(PropertyCount, countOf(count < 0 ? int(rows.size()) : count));
        // The order of these columns is the order of the values in prop. "name" stands twice,
        // first for the property and then for the object, so the position tells them apart. "type"
        // is the type of the owner and "otype" that of the object itself: a foreign key on a table
        // has "U " in one and "F " in the other.
        const char *names[] = {"name",      "value",        "class",       "object_id",  "type",
                               "name",      "parent_name",  "trigger_name", "event_name", "column_name",
                               "parameter_name", "index_name", "otype"};
        const int types[] = {data::adVarWChar, data::adVariant, data::adUnsignedTinyInt, data::adInteger,
                             data::adWChar,    data::adVarWChar, data::adVarWChar,       data::adVarWChar,
                             data::adVarWChar, data::adVarWChar, data::adVarWChar,       data::adVarWChar,
                             data::adWChar};
        QList<data::FieldInfo> fields;
        // The bound must equal the length of both arrays and the number of values prop returns; a
        // column added to one has to be added to all.
        for (int i = 0; i < 13; ++i)
            fields << fixtureField(QString::fromLatin1(names[i]), types[i]);
        // A full response is built here, unlike for the permissions, because it can also carry a
        // row that fails to read. With failingRow at -1 the error message set below has no effect.
        data::RecordedResponse response;
        response.recordsets << data::Recordset(fields, rows);
        response.failingRow = failingRow;
        response.rowError.message = QStringLiteral("Conversion failed");
        source->addResponse(propertyStatement(), response);
    }
    void recordPermissions(const QList<QList<Value>> &rows, int count = -1)
    {
        // As with the properties, the count is recorded apart from the rows and a negative one
        // means the number of rows.
        source->addResult(PermissionCount, countOf(count < 0 ? int(rows.size()) : count));
        // The order matches the values of perm. "type" stands twice: first the code of the
        // permission, such as "SL", then the kind of the grantee. "muser_type" is the kind of the
        // principal the permission is on, and "view_column" carries a column name for views.
        const char *names[] = {"class",    "type",      "state",      "grantee_principal_id", "type",     "user_name",
                               "major_id", "muser_type", "minor_id", "object_type",          "view_column"};
        const int types[] = {data::adUnsignedTinyInt, data::adWChar,   data::adWChar,   data::adInteger,
                             data::adWChar,           data::adVarWChar, data::adInteger, data::adWChar,
                             data::adInteger,         data::adWChar,   data::adVarWChar};
        QList<data::FieldInfo> fields;
        for (int i = 0; i < 11; ++i)
            fields << fixtureField(QString::fromLatin1(names[i]), types[i]);
        source->addResult(permissionStatement(), data::Recordset(fields, rows));
    }

    // The property of that name in a list, as "OwnerName|OwnerType|TypeDesc|
    // Parent|ParentType|ParentOwner|ForeignKey|PropValue".
    static QString propertyIn(const com::ComPtr<IPropertyList> &list, const QString &name)
    {
        // The first property of that name is turned into one text. For a table this is
        // "Customers|Table|Table|||dbo||v": no parent, no parent type, the owner "dbo", no foreign
        // key mark and the value "v".
        for (const auto &p : itemsOf<IExtendedProperty>(list))
            if (p->PropName() == name)
                return QStringList{p->OwnerName(),   p->OwnerType(),
                                   p->TypeDesc(),    p->Parent(),
                                   p->ParentType(),  p->ParentOwner(),
                                   p->ForeignKey() ? QStringLiteral("FK") : QString(), p->PropValue()}
                    .join(u'|');
        // A text that no property can equal in these tests, so a missing property shows up as a
        // readable difference in the comparison.
        return QStringLiteral("(none)");
    }
    // "User|ActionName|ProtectType|DatabasePermission|OwnerClass|
    // IncludeOwner|Column" of each permission in a list.
    static QStringList permissionsIn(const com::ComPtr<IPropertyList> &list)
    {
        // The entries keep the order of the list, so comparing the result also checks the order in
        // which permissions were attached. An example is "ann|CREATE TABLE|205|db|||", where owner
        // class, owner mark and column are empty.
        QStringList out;
        for (const auto &p : itemsOf<IPermission>(list))
            out << QStringList{p->User(),
                               p->ActionName(),
                               QString::number(p->ProtectType()),
                               p->DatabasePermission() ? QStringLiteral("db") : QString(),
                               p->OwnerClass(),
                               p->IncludeOwner() ? QStringLiteral("owner") : QString(),
                               p->Column()}
                       .join(u'|');
        return out;
    }
    // Adds up the properties on the root itself and on the objects in its lists. Together with the
    // checks of single owners this shows that a dropped row did not land on some other object.
    int attachedProperties() const
    {
        int n = root()->Properties()->Count();
        // The loop relies on otBrokerPriority being the last list; a list numbered after it would
        // be left out of the sum. Triggers are counted once, through the root's own list, as the
        // lists inside tables and views are not walked.
        for (int list = 0; list <= otBrokerPriority; ++list)
            for (const auto &o : itemsOf<IBaseObject>(root()->List(list)))
                if (o)
                    n += o->Properties()->Count();
        return n;
    }

    TSQL2005Load &l() const { return *loaderObject(); }

    // Kept as typed pointers because the tests reach the lists of these four directly, and two of
    // them share an owner's ID in the rows.
    com::ComPtr<ISQLTable> table;
    com::ComPtr<ISQLView> view;
    com::ComPtr<ITrigger> tableTrigger, viewTrigger;
};

// One property row: name, value, class, object_id, type, object name,
// parent_name, trigger_name, event_name, column_name, parameter_name,
// index_name, otype.
QList<Value> prop(const char *name, int cls, int id, const Value &type, const Value &objectName,
                  const Value &parent = N, const Value &trigger = N, const Value &event = N, const Value &column = N,
                  const Value &parameter = N, const Value &index = N, const Value &otype = N)
{
    // The value is "v" in all rows built here; a test that needs another one replaces element 1
    // afterwards. Types are given as the catalog returns them, two characters padded with a blank,
    // as in "U ".
    return {Value(name), Value(QStringLiteral("v")), cls,    id,        type,  objectName, parent,
            trigger,     event,                      column, parameter, index, otype};
}

// Each owner rule: the list the property lands in and the words it gets.
TEST_F(PropertiesTest, EveryClassAndObjectTypeLandsOnItsOwner)
{
    // Columns, constraints, indexes, parameters and triggers carry the ID and type of the object
    // they belong to. The row "fk" has the ID 101 and type "U " of the table, its own name as
    // object name, "Customers" as the parent and "F " as its own type. Rows whose owner cannot be
    // found are mixed in between, so the loader must go on after them.
    recordProperties({
        prop("db", 0, 0, "", N),
        prop("table", 1, 101, "U ", "Customers"),
        prop("column", 1, 101, "U ", "Customers", N, N, N, "Name"),
        prop("fk", 1, 101, "U ", "FK_Customers_Region", "Customers", N, N, N, N, N, "F "),
        prop("pk", 1, 101, "U ", "PK_Customers", "Customers", N, N, N, N, N, "PK"),
        prop("tableTrigger", 1, 101, "U ", "trCustomers", "Customers", "trCustomers", N, N, N, N, "TR"),
        prop("lostTrigger", 1, 101, "U ", "trGone", "Customers", "trGone", N, N, N, N, "TR"),
        prop("view", 1, 201, "V ", "vCustomers"),
        prop("viewColumn", 1, 201, "V ", "vCustomers", N, N, N, "ID"),
        prop("viewTrigger", 1, 201, "V ", "trView", "vCustomers", "trView", N, N, N, N, "TR"),
        prop("function", 1, 301, "FN", "fnTotal"),
        prop("functionConstraint", 1, 301, "TF", "PK_fn", "fnTotal", N, N, N, N, N, "PK"),
        prop("aggregate", 1, 302, "AF", "Concat"),
        prop("procedure", 1, 401, "P ", "spOrders"),
        prop("default", 1, 501, "D ", "dZero"),
        prop("rule", 1, 502, "R ", "rCode"),
        prop("synonym", 1, 503, "SN", "Clients"),
        prop("queue", 1, 504, "SQ", "OrderQueue"),
        prop("ddlTrigger", 1, 601, "", N, N, "trDdl"),
        prop("event", 1, 700, "", N, N, N, "enChanges"),
        prop("noKind", 1, 900, "", N),
        prop("tableType", 1, 258, "TT", "PhoneList", N, N, N, "Number"),
        prop("missingTable", 1, 999, "U ", "Gone"),
        prop("procParameter", 2, 401, "P ", "spOrders", N, N, N, N, "@from"),
        prop("fnParameter", 2, 301, "IF", "fnTotal", N, N, N, N, "@id"),
        prop("viewParameter", 2, 201, "V ", "vCustomers", N, N, N, N, "@x"),
        prop("tableIndex", 7, 101, "U ", "Customers", N, N, N, N, N, "IX_Name"),
        prop("viewIndex", 7, 201, "V ", "vCustomers", N, N, N, N, N, "IX_View"),
        prop("schema", 3, 5, "", N),
        prop("user", 4, 6, "", N),
        prop("role", 4, 7, "", N),
        prop("assembly", 5, 65536, "", N),
        prop("type", 6, 257, "", N),
        prop("collection", 10, 65537, "", N),
        prop("messageType", 15, 65538, "", N),
        prop("contract", 16, 65539, "", N),
        prop("service", 17, 65540, "", N),
        prop("binding", 18, 65541, "", N),
        prop("route", 19, 65542, "", N),
        prop("scheme", 20, 65543, "", N),
        prop("function2", 21, 65544, "", N),
        prop("file", 22, 1, "", N),
        prop("guide", 27, 65545, "", N),
    });
    // Rows without an owner are no failure: the load still succeeds, reports nothing and leaves
    // the failed flag unset. The reports are printed if it does fail.
    ASSERT_TRUE(l().LoadProperties()) << reports().join('\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_FALSE(root()->PropertiesFailed());

    // The lists are fetched after the load. Properties of columns, constraints, indexes and
    // parameters are expected in the list of the table, view, function or procedure with that one
    // as parent, while a trigger has a list of its own. The property of a role is expected with
    // the word "User", the same as for a user.
    const struct
    {
        const char *name;
        com::ComPtr<IPropertyList> list;
        const char *expected;
    } rows[] = {
        {"table", table->Properties(), "Customers|Table|Table|||dbo||v"},
        {"column", table->Properties(), "Name|Column|Column|Customers|Table|dbo||v"},
        {"fk", table->Properties(), "FK_Customers_Region|Constraint|Constraint|Customers|Table|dbo|FK|v"},
        {"pk", table->Properties(), "PK_Customers|Constraint|Constraint|Customers|Table|dbo||v"},
        {"tableTrigger", tableTrigger->Properties(), "trCustomers|Trigger|Trigger|Customers|Table|dbo||v"},
        {"view", view->Properties(), "vCustomers|View|View|||rep||v"},
        {"viewColumn", view->Properties(), "ID|Column|Column|vCustomers|View|rep||v"},
        {"viewTrigger", viewTrigger->Properties(), "trView|Trigger|Trigger|vCustomers|View|rep||v"},
        {"function", object(otFunction, "fnTotal")->Properties(), "fnTotal|Function|Function|||dbo||v"},
        {"functionConstraint", object(otFunction, "fnTotal")->Properties(),
         "PK_fn|Constraint|Constraint|fnTotal|Function|dbo||v"},
        {"aggregate", object(otFunction, "Concat")->Properties(), "Concat|Aggregate|Aggregate Function|||clr||v"},
        {"procedure", object(otSP, "spOrders")->Properties(), "spOrders|Procedure|Procedure|||sales||v"},
        {"default", object(otDefault, "dZero")->Properties(), "dZero|Default|Default|||dbo||v"},
        {"rule", object(otRule, "rCode")->Properties(), "rCode|Rule|Rule|||dbo||v"},
        {"synonym", object(otSynonym, "Clients")->Properties(), "Clients|Synonym|Synonym|||dbo||v"},
        {"queue", object(otQueue, "OrderQueue")->Properties(), "OrderQueue|Queue|Queue|||q||v"},
        {"ddlTrigger", object(otDDLTrigger, "trDdl")->Properties(), "trDdl|Trigger|DDL Trigger|||||v"},
        {"event", object(otEventNotification, "enChanges")->Properties(),
         "enChanges|Event Notification|Event Notification|FirstQueue|Queue|q||v"},
        {"procParameter", object(otSP, "spOrders")->Properties(), "@from|Parameter|Parameter|spOrders|Procedure|sales||v"},
        {"fnParameter", object(otFunction, "fnTotal")->Properties(), "@id|Parameter|Parameter|fnTotal|Function|dbo||v"},
        {"tableIndex", table->Properties(), "IX_Name|Index|Index|Customers|Table|dbo||v"},
        {"viewIndex", view->Properties(), "IX_View|Index|Index|vCustomers|View|rep||v"},
        {"schema", object(otSchema, "sales")->Properties(), "sales|Schema|Schema|||||v"},
        {"user", object(otUser, "ann")->Properties(), "ann|User|User|||||v"},
        {"role", object(otRole, "Readers")->Properties(), "Readers|User|User|||||v"},
        {"assembly", object(otAssembly, "Tools")->Properties(), "Tools|Assembly|Assembly|||||v"},
        {"type", object(otUDT, "Phone")->Properties(), "Phone|Type|Type|||dbo||v"},
        {"collection", object(otXMLSchemaCollection, "OrderDocs")->Properties(),
         "OrderDocs|XML Schema Collection|XML Schema Collection|||sales||v"},
        {"messageType", object(otMessageType, "OrderMsg")->Properties(), "OrderMsg|Message Type|Message Type|||||v"},
        {"contract", object(otContract, "OrderContract")->Properties(),
         "OrderContract|Contract|Service Contract|||||v"},
        {"service", object(otService, "OrderService")->Properties(), "OrderService|Service|Service|||||v"},
        {"binding", object(otRemoteServiceBinding, "Binding")->Properties(),
         "Binding|Remote Service Binding|Remote Service Binding|||||v"},
        {"route", object(otRoute, "Route1")->Properties(), "Route1|Route|Route|||||v"},
        {"scheme", object(otPartitionScheme, "psDate")->Properties(), "psDate|Partition Scheme|Partition Scheme|||||v"},
        {"function2", object(otPartitionFunction, "pfDate")->Properties(),
         "pfDate|Partition Function|Partition Function|||||v"},
        {"guide", object(otPlanGuide, "Guide1")->Properties(), "Guide1|Plan Guide|Plan Guide|||||v"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(propertyIn(r.list, QString::fromLatin1(r.name)), QString::fromLatin1(r.expected)) << r.name;
    // The row of class 0 belongs to the database and lands on the root itself. It is not in the
    // table above and is the one added to the sum at the end.
    EXPECT_EQ(itemsOf<IExtendedProperty>(root()->Properties()).value(0)->PropName(), QStringLiteral("db"));
    // The second notification of the same name gets nothing; dropped rows
    // (a lost trigger, a table type's column, a missing table, a parameter
    // of a view, a database file, a row of no kind) land nowhere.
    const auto notes = itemsOf<IBaseObject>(root()->EventNotifications());
    EXPECT_EQ(notes.value(1)->Properties()->Count(), 0);
    // The 43 rows recorded less the 6 dropped ones leave 37, which is the 36 expected rows and the
    // one on the root. A row attached twice would raise the sum.
    EXPECT_EQ(attachedProperties(), int(std::size(rows)) + 1);
}

// Values: NULL gives an empty text, quotes are doubled, numbers and dates
// in their text form.
TEST_F(PropertiesTest, ValuesAreTextWithQuotesDoubled)
{
    QList<QList<Value>> rows;
    // The last value already contains two quotes. Both are doubled again, giving four, because the
    // text is taken as it is and not as one already prepared.
    const Value values[] = {N, Value(QStringLiteral("O'Brien")), Value(42), Value(QStringLiteral("a''b"))};
    int i = 0;
    for (const Value &v : values) {
        // All the rows go to class 3 and ID 5, the schema "sales", so the four values end up in
        // one list in the order they were recorded.
        auto row = prop("", 3, 5, "", N);
        row[0] = Value(QStringLiteral("p%1").arg(i++));
        row[1] = v;
        rows << row;
    }
    recordProperties(rows);
    ASSERT_TRUE(l().LoadProperties());
    QStringList got;
    for (const auto &p : itemsOf<IExtendedProperty>(object(otSchema, "sales")->Properties()))
        got << p->PropValue();
    // NULL and an empty text cannot be told apart after the load, as both the missing value and an
    // empty one have the text "".
    EXPECT_EQ(got, (QStringList{"", "O''Brien", "42", "a''''b"}));
}

// Progress before every second row and at the end; no main query for an
// empty view or when properties cannot be read; cancel stops the load.
TEST_F(PropertiesTest, ProgressEmptyViewFailedFlagAndCancel)
{
    QList<QList<Value>> five;
    for (int i = 0; i < 5; ++i)
        five << prop("p", 3, 5, "", N);
    recordProperties(five);
    ASSERT_TRUE(l().LoadProperties());
    // With five rows there is a line at 2 and at 4, then the closing one at 5. The line "Locating"
    // comes before the count is known and so has the fixed total 100.
    EXPECT_EQ(progress(), (QStringList{"Locating Properties, 0, 100, -2", "Loading Properties, 2, 5, -1",
                                       "Loading Properties, 4, 5, -1", "Loading Properties, 5, 5, -1"}));

    // Both logs are cleared between the parts of this test, so that each comparison sees the
    // statements and progress of one load.
    source->clearLog();
    events->clearLog();
    source->addResult(PropertyCount, countOf(0));
    EXPECT_TRUE(l().LoadProperties());
    EXPECT_EQ(source->statements(), QStringList{PropertyCount});

    source->clearLog();
    events->clearLog();
    // With the flag set, the loader shows its first progress line and then returns true without
    // sending even the count. A database whose properties cannot be read thus does not stop the
    // load.
    root()->SetPropertiesFailed(com::WordTrue);
    EXPECT_TRUE(l().LoadProperties());
    EXPECT_TRUE(source->statements().isEmpty());
    EXPECT_EQ(progress(), QStringList{"Locating Properties, 0, 100, -2"});
    // The flag has to be taken back, or it would still be set for the cancelled load below.
    root()->SetPropertiesFailed(com::WordFalse);

    events->clearLog();
    // The answer to a progress call decides whether the load goes on: 1 cancels it, and both
    // loaders then return false.
    events->setDefaultAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_FALSE(l().LoadProperties());
    EXPECT_FALSE(l().LoadPermissions());
}

// A failure of the reading marks the root and lets the load go on with
// what was attached; nothing is reported.
TEST_F(PropertiesTest, AReadingFailureSetsTheFlagQuietly)
{
    // The failing row is counted from zero: rows 0 and 1 are attached and row 2 fails, which
    // leaves the two properties checked at the end. The count stays at three, the number of rows.
    recordProperties({prop("kept", 3, 5, "", N), prop("second", 3, 5, "", N), prop("lost", 3, 5, "", N)}, -1, 2);
    // The result is true although a row failed. The flag on the root is what tells a caller that
    // the properties are incomplete.
    EXPECT_TRUE(l().LoadProperties());
    EXPECT_TRUE(root()->PropertiesFailed());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_EQ(object(otSchema, "sales")->Properties()->Count(), 2);
}

// ---- permissions ---------------------------------------------------------------------------

namespace {

// class, code, state, grantee id, grantee type, user name, major id,
// principal type, minor id, object type, view column.
QList<Value> perm(int cls, const char *code, const char *state, int grantee, const char *granteeType,
                  const char *user, int major, const char *principalType = "", int minor = 0,
                  const char *objectType = "", const char *viewColumn = "")
{
    // Arguments left out become empty texts and a minor ID of 0, not nulls. The minor ID is the
    // position of a column, with 0 for the whole object.
    return {cls,   Value(code), Value(state), grantee, Value(granteeType), Value(user), major, Value(principalType),
            minor, Value(objectType), Value(viewColumn)};
}

} // namespace

// A permission belongs to the object it is granted on, not to the grantee: "IMPERSONATE" for
// "Readers" on user 6 lands on "ann". Class 0 is the exception, where the database permission is
// put on the grantee itself, as with "CREATE TABLE" for "ann".
TEST_F(PropertiesTest, EveryPermissionClassLandsOnItsSecurable)
{
    // Among the rows are some that have nowhere to go: a grantee 99 and an object 999 that do not
    // exist, a default, and class 20. The row with the code "XX" and the state "Z" does have an
    // owner and is kept, with an empty action and the protect type 0.
    recordPermissions({
        perm(0, "CRTB", "G", 6, "S", "ann", 0),
        perm(0, "CRVW", "W", 7, "R", "Readers", 0),
        perm(0, "CRPR", "D", 8, "A", "AppRole", 0),
        perm(0, "CRFN", "G", 99, "S", "gone", 0),
        perm(1, "SL", "G", 6, "S", "ann", 101, "", 0, "U "),
        perm(1, "UP", "G", 6, "S", "ann", 101, "", 3, "U "),
        perm(1, "RF", "G", 6, "S", "ann", 101, "", 9, "U "),
        perm(1, "SL", "D", 6, "S", "ann", 201, "", 2, "V ", "ID"),
        perm(1, "EX", "G", 7, "R", "Readers", 401, "", 0, "P "),
        perm(1, "SL", "G", 7, "R", "Readers", 301, "", 4, "TF"),
        perm(1, "RC", "G", 7, "R", "Readers", 504, "", 0, "SQ"),
        perm(1, "SL", "G", 7, "R", "Readers", 503, "", 0, "SN"),
        perm(1, "SL", "G", 7, "R", "Readers", 501, "", 0, "D "),
        perm(1, "SL", "G", 7, "R", "Readers", 999, "", 0, "U "),
        perm(3, "AL", "G", 6, "S", "ann", 5),
        perm(4, "IM", "G", 7, "R", "Readers", 6, "S"),
        perm(4, "CL", "G", 6, "S", "ann", 7, "R"),
        perm(4, "AL", "G", 6, "S", "ann", 8, "A"),
        perm(5, "RF", "G", 6, "S", "ann", 65536),
        perm(6, "RF", "G", 6, "S", "ann", 257),
        perm(10, "RF", "G", 6, "S", "ann", 65537),
        perm(15, "RF", "G", 6, "S", "ann", 65538),
        perm(16, "RF", "G", 6, "S", "ann", 65539),
        perm(17, "SN", "G", 6, "S", "ann", 65540),
        perm(18, "VW", "G", 6, "S", "ann", 65541),
        perm(19, "VW", "G", 6, "S", "ann", 65542),
        perm(23, "RF", "G", 6, "S", "ann", 9),
        perm(24, "VW", "G", 6, "S", "ann", 256),
        perm(25, "CL", "G", 6, "S", "ann", 257),
        perm(26, "TO", "G", 6, "S", "ann", 258),
        perm(20, "VW", "G", 6, "S", "", 65543),
        perm(3, "XX", "Z", 6, "S", "", 5),
    });
    ASSERT_TRUE(l().LoadPermissions()) << reports().join('\n').toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    // The state gives the protect type: "G" 205, "W" 204, "D" 206. For a table the column name is
    // looked up by position; for a view it comes from the row, as the view here has no columns.
    // The owner mark is set for classes 1, 6 and 10. In class 4 the principal's type picks the
    // word: "S" USER, "R" ROLE, "A" APPLICATION ROLE.
    const struct
    {
        com::ComPtr<IPropertyList> list;
        QStringList expected;
    } rows[] = {
        {object(otUser, "ann")->Permissions(),
         {"ann|CREATE TABLE|205|db|||", "Readers|IMPERSONATE|205||USER||"}},
        {object(otRole, "Readers")->Permissions(),
         {"Readers|CREATE VIEW|204|db|||", "ann|CONTROL|205||ROLE||"}},
        {object(otRole, "AppRole")->Permissions(),
         {"AppRole|CREATE PROCEDURE|206|db|||", "ann|ALTER|205||APPLICATION ROLE||"}},
        {table->Permissions(),
         {"ann|SELECT|205||OBJECT|owner|", "ann|UPDATE|205||OBJECT|owner|Name", "ann|REFERENCES|205||OBJECT|owner|"}},
        {view->Permissions(), {"ann|SELECT|206||OBJECT|owner|ID"}},
        {object(otSP, "spOrders")->Permissions(), {"Readers|EXECUTE|205||OBJECT|owner|"}},
        {object(otFunction, "fnTotal")->Permissions(), {"Readers|SELECT|205||OBJECT|owner|"}},
        {object(otQueue, "OrderQueue")->Permissions(), {"Readers|RECEIVE|205||OBJECT|owner|"}},
        {object(otSynonym, "Clients")->Permissions(), {"Readers|SELECT|205||OBJECT|owner|"}},
        {object(otDefault, "dZero")->Permissions(), {}},
        {object(otSchema, "sales")->Permissions(), {"ann|ALTER|205||SCHEMA||", "||0||SCHEMA||"}},
        {object(otAssembly, "Tools")->Permissions(), {"ann|REFERENCES|205||ASSEMBLY||"}},
        {object(otUDT, "Phone")->Permissions(), {"ann|REFERENCES|205||TYPE|owner|"}},
        {object(otXMLSchemaCollection, "OrderDocs")->Permissions(),
         {"ann|REFERENCES|205||XML SCHEMA COLLECTION|owner|"}},
        {object(otMessageType, "OrderMsg")->Permissions(), {"ann|REFERENCES|205||MESSAGE TYPE||"}},
        {object(otContract, "OrderContract")->Permissions(), {"ann|REFERENCES|205||CONTRACT||"}},
        {object(otService, "OrderService")->Permissions(), {"ann|SEND|205||SERVICE||"}},
        {object(otRemoteServiceBinding, "Binding")->Permissions(),
         {"ann|VIEW DEFINITION|205||REMOTE SERVICE BINDING||"}},
        {object(otRoute, "Route1")->Permissions(), {"ann|VIEW DEFINITION|205||ROUTE||"}},
        {object(otCatalog, "ftMain")->Permissions(), {"ann|REFERENCES|205||FULLTEXT CATALOG||"}},
        {object(otSymmetricKey, "SymKey")->Permissions(), {"ann|VIEW DEFINITION|205||SYMMETRIC KEY||"}},
        {object(otCertificate, "SignCert")->Permissions(), {"ann|CONTROL|205||CERTIFICATE||"}},
        {object(otAsymmetricKey, "AsymKey")->Permissions(), {"ann|TAKE OWNERSHIP|205||ASYMMETRIC KEY||"}},
        {object(otPartitionScheme, "psDate")->Permissions(), {}},
    };
    // Whole lists are compared, so an extra permission on one of these objects fails as well. The
    // default and the partition scheme are listed with empty lists to show that their rows were
    // dropped.
    for (const auto &r : rows)
        EXPECT_EQ(permissionsIn(r.list), r.expected);
}

TEST_F(PropertiesTest, PermissionProgressEmptyViewAndFailure)
{
    // The four rows are identical and all are attached; the loader does not merge repeated
    // permissions, as the count of 4 at the end shows.
    QList<QList<Value>> four;
    for (int i = 0; i < 4; ++i)
        four << perm(3, "AL", "G", 6, "S", "ann", 5);
    recordPermissions(four);
    ASSERT_TRUE(l().LoadPermissions());
    // With an even number of rows the line for row 4 and the closing line are the same, so it
    // appears twice.
    EXPECT_EQ(progress(), (QStringList{"Locating Permissions, 0, 100, -2", "Loading Permissions, 2, 4, -1",
                                       "Loading Permissions, 4, 4, -1", "Loading Permissions, 4, 4, -1"}));
    // Negative IDs, which the server gives to system objects, are kept out by the statement
    // itself. This has to be checked before the log is cleared below.
    EXPECT_TRUE(lastStatement().contains(QLatin1String("Where dp.major_id >= 0")));

    source->clearLog();
    source->addResult(PermissionCount, countOf(0));
    EXPECT_TRUE(l().LoadPermissions());
    EXPECT_EQ(source->statements(), QStringList{PermissionCount});

    events->clearLog();
    // The count must be above zero here, or the loader would stop before the main statement that
    // is set to fail.
    source->addResult(PermissionCount, countOf(2));
    source->addError(permissionStatement(), 229, QStringLiteral("The SELECT permission was denied"));
    // Unlike the row failure of the properties above, a failing permission statement makes the
    // loader return false and send one report. The check of the number of reports comes before the
    // first one is read.
    EXPECT_FALSE(l().LoadPermissions());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().first().startsWith(QLatin1String("-150|Error in LoadPermissions: ")));
    // The four permissions come from the first load of this test. Neither the empty load nor the
    // failed one clears the lists.
    EXPECT_EQ(object(otSchema, "sales")->Permissions()->Count(), 4) << "attached before the failure stay";
}

} // namespace

} // namespace tamzo::load::testing
