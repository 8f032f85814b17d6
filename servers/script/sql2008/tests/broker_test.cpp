// Service Broker scripts as whole texts through the interface members:
// message types of each validation and their changes (also of the
// collection alone), contracts with their message lists and re-created on
// a changed message, services with their contract lists and queue,
// queues with and without activation altered one clause per batch or
// re-created on another file group, routes in plain and lifetime form
// created, altered value by value or re-created when a value is removed;
// "IgnoreObjectNameCase" both ways where it is read; "]" and "'" in names.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"

#include <QDateTime>

namespace tamzo::script::testing {
namespace {

// Fixture for the broker writers. Its builders fill objects in memory, newPair sets two of them
// against each other, script() runs one interface member on the pair, and the whole text is
// compared with lines put together by added(), updated() or dropped(). In a pair the left object
// is the target to be changed and the right one the source.
class BrokerTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first; initialise() and the builders below work on what the base
        // class provides, such as options, labels and scripter.
        ScripterTest::SetUp();
        initialise(false); // the writers get the objects as loaded
    }

    // The option stays as set until the next call, so the table tests call this for each row, also
    // for rows that want it off. Otherwise a row would run under the setting of the row before it.
    void ignoreCase(bool Value)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(Value ? com::WordTrue : com::WordFalse);
    }

    // Common start of the builders: T must be an interface with owner, name and principal setters.
    // The label is the bare name without the owner, set on the same object the caller gets back,
    // so a builder can go on filling it.
    template <class T>
    ComPtr<T> object(int ObjectType, const QString &Owner, const QString &Name, const QString &Principal)
    {
        const ComPtr<T> o = newObject<T>(ObjectType);
        o->SetOwner(Owner);
        o->SetName(Name);
        o->SetPrincipal(Principal);
        labels->set(o, Name);
        return o;
    }
    // Validation is the stored number: the tests expect 0 to give NONE, 2 EMPTY and 1 one of the
    // two XML forms. For 1 the collection name decides: empty gives WELL_FORMED_XML, a name gives
    // VALID_XML with the collection.
    ComPtr<IMessageType> messageType(const QString &Name, const QString &Principal, int Validation,
                                     const QString &CollectionOwner = {}, const QString &CollectionName = {})
    {
        const ComPtr<IMessageType> m = object<IMessageType>(otMessageType, "dbo", Name, Principal);
        m->SetValidation(Validation);
        m->SetCollectionOwner(CollectionOwner);
        m->SetCollectionName(CollectionName);
        return m;
    }
    // Messages are pairs of name and sender number. The expected texts read 0 as INITIATOR, 1 as
    // TARGET and 2 as ANY. The list order is kept, as the script lists the messages in that order.
    ComPtr<IContract> contract(const QString &Name, const QString &Principal,
                               const QList<std::pair<QString, int>> &Messages)
    {
        const ComPtr<IContract> c = object<IContract>(otContract, "dbo", Name, Principal);
        for (const auto &[name, sentBy] : Messages) {
            const ComPtr<IContractMessage> m = CoSQLContractMessage::Create<IContractMessage>();
            m->SetName(name);
            m->SetSentBy(sentBy);
            // Add takes a position variable as its second argument; nothing here reads it
            // afterwards. A fresh one per message keeps one call from influencing the next.
            int at = 0;
            c->Messages()->Add(m.get(), at);
        }
        return c;
    }
    // Contracts is a single text with one contract name per line, not a list. Names are given
    // unquoted; the writer adds the brackets, so "Bill]ing's" comes out as [Bill]]ing's].
    ComPtr<IService> service(const QString &Name, const QString &Principal, const QString &QueueOwner,
                             const QString &QueueName, const QString &Contracts)
    {
        const ComPtr<IService> s = object<IService>(otService, "dbo", Name, Principal);
        s->SetQueueOwner(QueueOwner);
        s->SetQueueName(QueueName);
        s->SetContracts(Contracts);
        return s;
    }
    // One queue's settings. The defaults describe a queue that is on, without retention and
    // without activation; a test changes the fields it is about and leaves the rest.
    struct QueueRow
    {
        bool receive = true;
        bool retention = false;
        // Holds the name already in brackets, such as "[sales].[Receive]", and the script shows it
        // unchanged. An empty text means no activation at all: the fields below for activation,
        // readers and user are then left out of the script.
        QString procedure;
        bool activation = true;
        int readers = 5;
        // SELF, CALLER and OWNER in upper case are written as keywords. Other text is a user name
        // and becomes a literal: O'Neil gives N'O''Neil', and "self" in lower case gives N'self'.
        QString executeAs = "SELF";
        // Unquoted, unlike the procedure. Empty means that the script gets no ON line.
        QString fileGroup;
    };
    // Queues get an empty principal, and none of the expected queue scripts has an AUTHORIZATION
    // line. The flags are turned into the COM words for true and false that the setters take.
    ComPtr<IQueue> queue(const QString &Owner, const QString &Name, const QueueRow &Row)
    {
        const ComPtr<IQueue> q = object<IQueue>(otQueue, Owner, Name, "");
        q->SetReceiveEnabled(Row.receive ? com::WordTrue : com::WordFalse);
        q->SetRetentionEnabled(Row.retention ? com::WordTrue : com::WordFalse);
        q->SetActivationProcedure(Row.procedure);
        q->SetActivationEnabled(Row.activation ? com::WordTrue : com::WordFalse);
        q->SetMaxReaders(Row.readers);
        q->SetExecuteAs(Row.executeAs);
        q->SetFileGroup(Row.fileGroup);
        return q;
    }
    // One route's settings. The defaults make the smallest route the tests use, with an owner and
    // an address; a value left empty produces no clause in the script.
    struct RouteRow
    {
        QString principal = "dbo";
        QString address = "TCP://remote:4022";
        QString service;
        QString broker;
        QString mirror;
        // A default QDateTime is null and stands for no lifetime. A set one switches the script to
        // the dynamic form, because the number of seconds has to be worked out when the script
        // runs.
        QDateTime lifetime;
    };
    // Routes have no owning schema here, so the owner is empty. The principal is the one that
    // appears after AUTHORIZATION.
    ComPtr<IRoute> route(const QString &Name, const RouteRow &Row)
    {
        const ComPtr<IRoute> r = object<IRoute>(otRoute, "", Name, Row.principal);
        r->SetAddress(Row.address);
        r->SetServiceName(Row.service);
        r->SetBrokerInstance(Row.broker);
        r->SetMirrorAddress(Row.mirror);
        r->SetLifetime(Row.lifetime);
        return r;
    }
    // Adds the permission to the object's own list and also returns it, because the test has to
    // put it into a sub pair as well: the expected REVOKE and GRANT lines follow those pairs.
    ComPtr<IPermission> permission(IGeneralDefinition *On, const QString &User, const QString &Action)
    {
        const ComPtr<IPermission> p = CoSQLPermission::Create<IPermission>();
        p->SetUser(User);
        p->SetActionName(Action);
        p->SetProtectType(205);
        labels->set(p, User);
        int at = 0;
        On->Permissions()->Add(p.get(), at);
        return p;
    }

    // The script of a pair through the kind's interface member.
    QString script(bool (TSQL2008Scripter::*Member)(IBaseCompare *, QString &), IBaseCompare *Item)
    {
        // The string starts out filled, and no expected text contains "old". A member that
        // appended to the string instead of replacing its content would therefore fail the
        // comparison.
        QString text = QStringLiteral("old");
        // The raw pointer is needed because ->* does not go through a smart pointer's operator->.
        // The member's return value goes into ok, since this method already returns the text;
        // check ok after the call, not before.
        ok = (scripter.get()->*Member)(Item, text);
        return text;
    }

    // Result of the latest script() call, false before the first one. The next call overwrites it,
    // so a loop has to check it inside each pass.
    bool ok = false;
};

// Expected text of a creation: an empty line, the guard lines, the statement's lines and one
// closing GO, framed for Name. Name is passed raw, since the frame shows it without brackets.
// Routes do not use this helper because their lifetime block already brings its own GO.
QStringList added(const char *Kind, const QString &Name, const QStringList &Statements)
{
    return objectScriptLines("Create", Kind, Name, afterEmptyLine(kGuardLines) + Statements + QStringList{"GO"});
}
// Lines is taken as it stands, with its own guards and GO lines. An empty list still gives the
// frame, which is what the tests expect of a pair without differences: the member succeeds and
// writes a script with no statement in it.
QStringList updated(const char *Kind, const QString &Name, const QStringList &Lines)
{
    return objectScriptLines("Update", Kind, Name, Lines);
}
// Drops are a single statement without guard lines. Name is the raw name for the frame, while Drop
// already holds the quoted one.
QStringList dropped(const char *Kind, const QString &Name, const QString &Drop)
{
    return objectScriptLines("Delete", Kind, Name, QStringList{"", Drop, "GO"});
}

// ---- message types ----

TEST_F(BrokerTest, MessageTypeAddedWithEachValidation)
{
    // Each row gives the lines that follow AUTHORIZATION; the lines before them are the same for
    // the whole table apart from the name.
    const struct
    {
        const char *what;
        QString name;
        int validation;
        QString collection;
        QStringList clause;
    } rows[] = {
        {"none", "Order", 0, "", {"      VALIDATION = NONE"}},
        {"empty", "Order", 2, "", {"      VALIDATION = EMPTY"}},
        {"XML without a collection", "Order", 1, "", {"      VALIDATION = WELL_FORMED_XML"}},
        {"XML against a collection",
         "Order",
         1,
         "OrderSchemas",
         {"      VALIDATION = VALID_XML", "   WITH SCHEMA COLLECTION [sales].[OrderSchemas]"}},
        {"\"]\" and \"'\" in the name", "Ord]er's", 0, "", {"      VALIDATION = NONE"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Every row passes "sales" as collection owner, also those without a collection. The
        // well-formed row thus shows that an owner alone does not bring in a WITH SCHEMA
        // COLLECTION line. The principal's bracket is doubled in the script: app]owner becomes
        // [app]]owner].
        const ComPtr<IMessageType> m = messageType(row.name, "app]owner", row.validation, "sales", row.collection);
        // For an addition the left side is null and the source stands on the right. The deletion
        // below is the mirror image, with the object on the left and null on the right.
        const ComPtr<IBaseCompare> item = newPair(otMessageType, nullptr, m.get(), fxAddLeft);
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateMessageTypeScript, item.get()),
                         crlf(added("Message Type", row.name,
                                    QStringList{"   CREATE MESSAGE TYPE " + QuoteName(row.name),
                                                "      AUTHORIZATION [app]]owner]"} +
                                        row.clause)));
        EXPECT_TRUE(ok);
    }
    // The same name in two forms: the frame shows Ord]er's as it is, the statement [Ord]]er's].
    // The single quote is not doubled, because a bracketed name is not a string literal.
    const ComPtr<IMessageType> m = messageType("Ord]er's", "dbo", 0);
    const ComPtr<IBaseCompare> item = newPair(otMessageType, m.get(), nullptr, fxDeleteLeft);
    EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateMessageTypeScript, item.get()),
                     crlf(dropped("Message Type", "Ord]er's", "DROP MESSAGE TYPE [Ord]]er's]")));
    EXPECT_TRUE(reports().isEmpty());
}

// A new validation, also VALID_XML against another collection, and the
// owner; a revoked permission names the source's type, a granted one too.
TEST_F(BrokerTest, MessageTypeModified)
{
    // Shared by two rows, since the statement states the complete new validation: the result is
    // the same whether the type had another collection before or was only well-formed.
    const QStringList validXml = guardedLines({"   ALTER MESSAGE TYPE [Order]", "      VALIDATION = VALID_XML",
                                               "   WITH SCHEMA COLLECTION [sales].[OrderSchemas2]"});
    const struct
    {
        const char *what;
        int leftValidation;
        QString leftCollection;
        int rightValidation;
        QString rightCollection;
        QString rightPrincipal;
        // Matters for the owner rows: "dbo" against "DBO" gives an ALTER AUTHORIZATION with the
        // option off and no statement with it on.
        bool ignoreCase;
        QStringList lines;
    } rows[] = {
        {"none to empty", 0, "", 2, "", "dbo", false,
         guardedLines({"   ALTER MESSAGE TYPE [Order]", "      VALIDATION = EMPTY"})},
        {"another collection only", 1, "OrderSchemas", 1, "OrderSchemas2", "dbo", false, validXml},
        {"well-formed to a collection", 1, "", 1, "OrderSchemas2", "dbo", false, validXml},
        {"owner differing in letter case, option off", 0, "", 0, "", "DBO", false,
         guardedLines({"   ALTER AUTHORIZATION ON Message Type::[Order] TO [DBO]"})},
        {"owner differing in letter case, option on", 0, "", 0, "", "DBO", true, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.ignoreCase);
        // The left type always belongs to "dbo", so rows whose right principal is "dbo" as well
        // test the validation alone. The collection owner is "sales" on both sides, which leaves
        // the collection name as the difference.
        const ComPtr<IMessageType> a = messageType("Order", "dbo", row.leftValidation, "sales", row.leftCollection);
        const ComPtr<IMessageType> b =
            messageType("Order", row.rightPrincipal, row.rightValidation, "sales", row.rightCollection);
        const ComPtr<IBaseCompare> item = newPair(otMessageType, a.get(), b.get(), fxModifyLeft);
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateMessageTypeScript, item.get()),
                         crlf(updated("Message Type", "Order", row.lines)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- contracts ----

const QStringList kThreeMessages = {"      ( [Order] SENT BY INITIATOR,", "         [Receipt] SENT BY TARGET,",
                                    "         [Note's]]] SENT BY ANY", "      )"};

// Covers the layout of the message list. The first message shares its line with the opening
// parenthesis, later ones are indented further, a comma ends each line but the last, and the
// closing parenthesis has its own line.
TEST_F(BrokerTest, ContractAddedWithOneAndThreeMessages)
{
    {
        // With a single message the first line is also the last, so it has no comma.
        const ComPtr<IContract> c = contract("Ordering", "dbo", {{"Order", 0}});
        const ComPtr<IBaseCompare> item = newPair(otContract, nullptr, c.get(), fxAddLeft);
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateContractScript, item.get()),
                         crlf(added("Contract", "Ordering",
                                    {"   CREATE CONTRACT [Ordering]", "      AUTHORIZATION [dbo]",
                                     "      ( [Order] SENT BY INITIATOR", "      )"})));
        EXPECT_TRUE(ok);
    }
    {
        // Uses the three sender numbers in one contract. The name "Note's]" becomes [Note's]]]:
        // its own bracket doubled, then the closing one, with the quote left alone.
        const ComPtr<IContract> c = contract("Order]ing's", "dbo", {{"Order", 0}, {"Receipt", 1}, {"Note's]", 2}});
        const ComPtr<IBaseCompare> item = newPair(otContract, nullptr, c.get(), fxAddLeft);
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateContractScript, item.get()),
                         crlf(added("Contract", "Order]ing's",
                                    QStringList{"   CREATE CONTRACT [Order]]ing's]", "      AUTHORIZATION [dbo]"} +
                                        kThreeMessages)));
        EXPECT_TRUE(ok);
    }
    const ComPtr<IContract> c = contract("Ordering", "dbo", {{"Order", 0}});
    EXPECT_SAME_TEXT(
        script(&TSQL2008Scripter::CreateContractScript, newPair(otContract, c.get(), nullptr, fxDeleteLeft).get()),
        crlf(dropped("Contract", "Ordering", "DROP CONTRACT [Ordering]")));
    EXPECT_TRUE(reports().isEmpty());
}

// Handed directly: name and principal come from the object to create, the
// messages from the loaded source.
TEST_F(BrokerTest, ContractMessagesComeFromTheLoadedSource)
{
    // The two contracts differ in name, principal and message, so each part of the expected text
    // points to one of them. Messages taken from the first would read "[Other] SENT BY TARGET"
    // instead of "[Order] SENT BY INITIATOR".
    const ComPtr<IContract> made = contract("Renamed", "app", {{"Other", 1}});
    const ComPtr<IContract> loaded = contract("Ordering", "dbo", {{"Order", 0}});
    QString text;
    EXPECT_TRUE(scripter->ScriptAddedContract(text, made.get(), loaded.get(), "DispA", nullptr));
    EXPECT_SAME_TEXT(text, crlf(added("Contract", "Renamed",
                                      {"   CREATE CONTRACT [Renamed]", "      AUTHORIZATION [app]",
                                       "      ( [Order] SENT BY INITIATOR", "      )"})));
}

// Re-created with the source's whole message list as soon as one message
// pair is not the same; otherwise only the owner in place.
TEST_F(BrokerTest, ContractModified)
{
    const struct
    {
        const char *what;
        // State of the second message pair; the first pair is the same in each row. One pair that
        // is not fxSame is enough to have the contract dropped and created again.
        int secondFix;
        QString rightPrincipal;
        bool ignoreCase;
        QStringList lines;
    } rows[] = {
        {"one changed message: re-created", fxModifyLeft, "dbo", false,
         QStringList{"", "DROP CONTRACT [Ordering]", "GO"} + kGuardLines +
             QStringList{"   CREATE CONTRACT [Ordering]", "      AUTHORIZATION [dbo]"} + kThreeMessages +
             QStringList{"GO"}},
        {"one added message: re-created", fxAddLeft, "dbo", false,
         QStringList{"", "DROP CONTRACT [Ordering]", "GO"} + kGuardLines +
             QStringList{"   CREATE CONTRACT [Ordering]", "      AUTHORIZATION [dbo]"} + kThreeMessages +
             QStringList{"GO"}},
        {"messages the same: nothing", fxSame, "dbo", false, {}},
        {"owner differing in letter case, option off", fxSame, "DBO", false,
         guardedLines({"   ALTER AUTHORIZATION ON Contract::[Ordering] TO [DBO]"})},
        {"owner differing in letter case, option on", fxSame, "DBO", true, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.ignoreCase);
        // The message lists of the two contracts differ in all rows: Receipt has another sender
        // and a third message exists on the right. The rows marked fxSame still expect no
        // re-creation, so the decision rests on the sub pairs and not on a comparison of the
        // lists.
        const ComPtr<IContract> a = contract("Ordering", "dbo", {{"Order", 0}, {"Receipt", 0}});
        const ComPtr<IContract> b =
            contract("Ordering", row.rightPrincipal, {{"Order", 0}, {"Receipt", 1}, {"Note's]", 2}});
        const ComPtr<IBaseCompare> item = newPair(otContract, a.get(), b.get(), fxModifyLeft);
        // The sub pairs carry just their state, with null on both sides. Two pairs stand against
        // three messages on the right, and the re-created contract lists all three: the list is
        // read from the source contract, not from the pairs.
        addSubPairs(item.get(), diff::slMessages,
                    {newPair(otDB, nullptr, nullptr, fxSame), newPair(otDB, nullptr, nullptr, row.secondFix)});
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateContractScript, item.get()),
                         crlf(updated("Contract", "Ordering", row.lines)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- services ----

TEST_F(BrokerTest, ServiceAddedWithAndWithoutContracts)
{
    // The contract list is optional and is left out with its parentheses when there are no names.
    // With several names the second line is indented one space more, to stand under the first name
    // after the parenthesis.
    const struct
    {
        const char *what;
        QString contracts;
        QStringList list;
    } rows[] = {
        {"no contracts: no list", "", {}},
        {"one contract", "Ordering\r\n", {"      ([Ordering])"}},
        {"two, an empty line dropped",
         "Ordering\r\n\r\nBill]ing's\r\n",
         {"      ([Ordering],", "       [Bill]]ing's])"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Schema and queue name are quoted separately: sa]les and Order's give
        // [sa]]les].[Order's].
        const ComPtr<IService> s = service("Orders", "dbo", "sa]les", "Order's", row.contracts);
        const ComPtr<IBaseCompare> item = newPair(otService, nullptr, s.get(), fxAddLeft);
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateServiceScript, item.get()),
                         crlf(added("Service", "Orders",
                                    QStringList{"   CREATE SERVICE [Orders]", "      AUTHORIZATION [dbo]",
                                                "      ON QUEUE [sa]]les].[Order's]"} +
                                        row.list)));
        EXPECT_TRUE(ok);
    }
    const ComPtr<IService> s = service("Orders", "dbo", "sales", "Orders", "");
    EXPECT_SAME_TEXT(
        script(&TSQL2008Scripter::CreateServiceScript, newPair(otService, s.get(), nullptr, fxDeleteLeft).get()),
        crlf(dropped("Service", "Orders", "DROP SERVICE [Orders]")));
    EXPECT_TRUE(reports().isEmpty());
}

// One contract change as a batch of its own, followed by an empty line. Contract must already be
// in brackets: "ADD" with "[Returns]" gives the line "(ADD CONTRACT [Returns])" under ALTER
// SERVICE. Several changes are joined by adding up the results.
QStringList contractChange(const char *Action, const QString &Contract)
{
    return guardedLines(
               {"   ALTER SERVICE [Orders]", QStringLiteral("      (") + Action + " CONTRACT " + Contract + ")"}) +
           QStringList{""};
}

// The left service is the same in all rows, with the contracts Ordering and Billing on the queue
// [sales].[Orders]. A row states what the right side has instead.
TEST_F(BrokerTest, ServiceModified)
{
    // Schema and name together identify the queue. Here the name stays Orders and just the schema
    // changes, which still needs the ON QUEUE clause.
    const QStringList moved = guardedLines({"   ALTER SERVICE [Orders]", "      ON QUEUE [archive].[Orders]"});
    const struct
    {
        const char *what;
        QString rightQueueOwner;
        QString rightQueue;
        QString rightPrincipal;
        // Compared as a set of names, so order and a missing last line end do not matter. For
        // "Shipping, Ordering, Returns" against "Ordering, Billing" the script drops Billing, then
        // adds Shipping and Returns, and leaves Ordering alone.
        QString rightContracts;
        // Applies to the queue's owner and the principal, but not to contract names: with the
        // option on, "ordering" against "Ordering" is still a drop and an add.
        bool ignoreCase;
        QStringList lines;
    } rows[] = {
        {"contracts reordered: nothing", "sales", "Orders", "dbo", "Billing\r\nOrdering\r\n", false, {}},
        {"one dropped, two added in the source's order", "sales", "Orders", "dbo", "Shipping\r\nOrdering\r\nReturns",
         false,
         contractChange("DROP", "[Billing]") + contractChange("ADD", "[Shipping]") +
             contractChange("ADD", "[Returns]")},
        {"a contract differing in letter case is dropped and added", "sales", "Orders", "dbo",
         "ordering\r\nBilling\r\n", true, contractChange("DROP", "[Ordering]") + contractChange("ADD", "[ordering]")},
        {"queue moved to another schema, same name", "archive", "Orders", "dbo", "Ordering\r\nBilling", false, moved},
        {"queue owner differing in letter case, option on: nothing",
         "SALES",
         "Orders",
         "dbo",
         "Ordering\r\nBilling",
         true,
         {}},
        {"queue owner differing in letter case, option off", "SALES", "Orders", "dbo", "Ordering\r\nBilling", false,
         guardedLines({"   ALTER SERVICE [Orders]", "      ON QUEUE [SALES].[Orders]"})},
        {"owner, option off", "sales", "Orders", "DBO", "Ordering\r\nBilling", false,
         guardedLines({"   ALTER AUTHORIZATION ON Service::[Orders] TO [DBO]"})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.ignoreCase);
        const ComPtr<IService> a = service("Orders", "dbo", "sales", "Orders", "Ordering\r\nBilling\r\n");
        const ComPtr<IService> b =
            service("Orders", row.rightPrincipal, row.rightQueueOwner, row.rightQueue, row.rightContracts);
        const ComPtr<IBaseCompare> item = newPair(otService, a.get(), b.get(), fxModifyLeft);
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateServiceScript, item.get()),
                         crlf(updated("Service", "Orders", row.lines)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// Permissions: a service revokes on the target's name and grants on the
// source's; a route does both on the target's.
TEST_F(BrokerTest, PermissionsNameTheKindsSecurable)
{
    {
        // The two names differ in letter case so that the expected text shows whose name was used:
        // REVOKE has [Orders] from the left, GRANT has [orders] from the right. The difference in
        // the names brings no statement of its own.
        const ComPtr<IService> a = service("Orders", "dbo", "sales", "Orders", "");
        const ComPtr<IService> b = service("orders", "dbo", "sales", "Orders", "");
        const ComPtr<IPermission> clerk = permission(a.get(), "clerk", "SEND");
        const ComPtr<IPermission> reader = permission(b.get(), "reader", "SEND");
        const ComPtr<IBaseCompare> item = newPair(otService, a.get(), b.get(), fxModifyLeft);
        // A permission found on the left alone is revoked, one found on the right alone is
        // granted. The REVOKE comes first and has no guard lines, whereas the GRANT is guarded.
        addSubPairs(
            item.get(), diff::slPermissions,
            {newPair(otDB, clerk.get(), nullptr, fxDeleteLeft), newPair(otDB, nullptr, reader.get(), fxAddLeft)});
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateServiceScript, item.get()),
                         crlf(updated("Service", "Orders",
                                      QStringList{"REVOKE SEND ON [Orders] TO [clerk]", "GO"} +
                                          guardedLines({"   GRANT SEND ON [orders] TO [reader]"}))));
        EXPECT_TRUE(ok);
    }
    {
        // Same setup as for the service, but here both statements use the left name, [Remote];
        // "remote" does not appear in the expected text.
        const ComPtr<IRoute> a = route("Remote", {});
        const ComPtr<IRoute> b = route("remote", {});
        const ComPtr<IPermission> clerk = permission(a.get(), "clerk", "ALTER");
        const ComPtr<IPermission> reader = permission(b.get(), "reader", "ALTER");
        const ComPtr<IBaseCompare> item = newPair(otRoute, a.get(), b.get(), fxModifyLeft);
        addSubPairs(
            item.get(), diff::slPermissions,
            {newPair(otDB, clerk.get(), nullptr, fxDeleteLeft), newPair(otDB, nullptr, reader.get(), fxAddLeft)});
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateRouteScript, item.get()),
                         crlf(updated("Route", "Remote",
                                      QStringList{"REVOKE ALTER ON [Remote] TO [clerk]", "GO"} +
                                          guardedLines({"   GRANT ALTER ON [Remote] TO [reader]"}))));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- queues ----

QStringList activation(const char *Status, const QString &ExecuteAs)
{
    // The lines inside "ACTIVATION (", including the parenthesis that closes it. Procedure and
    // reader count are fixed and must match the rows: [sales].[Receive] and the default of 5.
    // ExecuteAs is given as the script shows it, so a user name comes with its N'' and doubled
    // quotes.
    return {QStringLiteral("          STATUS = ") + Status + ",", "          PROCEDURE_NAME = [sales].[Receive],",
            "          MAX_QUEUE_READERS = 5,", "          EXECUTE AS " + ExecuteAs + ")"};
}

// Besides the clauses, the table checks the comma after RETENTION: it is there when an ACTIVATION
// clause follows and missing when RETENTION is the last setting.
TEST_F(BrokerTest, QueueAddedWithAndWithoutActivation)
{
    // Sets the procedure, without which the user would have no effect on the script, and leaves
    // the other settings at their defaults.
    const auto withActivation = [](const QString &ExecuteAs) {
        QueueRow row;
        row.procedure = "[sales].[Receive]";
        row.executeAs = ExecuteAs;
        return row;
    };
    // STATUS always ends in a comma because RETENTION follows in each form. RETENTION is left out
    // of these shared lines, since its comma depends on the row.
    const QStringList open = {"   CREATE QUEUE [sa]]les].[Order's] WITH", "      STATUS = ON,"};
    const QStringList withActivationLines = {"      RETENTION = OFF,", "      ACTIVATION ("};
    QueueRow plain;
    QueueRow onFileGroup;
    // Turns the two flags round against the defaults, so this row also covers STATUS = OFF and
    // RETENTION = ON. It has no activation, and the ON line follows RETENTION directly.
    onFileGroup.receive = false;
    onFileGroup.retention = true;
    onFileGroup.fileGroup = "Queue]s";
    const struct
    {
        const char *what;
        QueueRow row;
        QStringList lines;
    } rows[] = {
        {"no activation: RETENTION without a comma ends the WITH lines", plain,
         open + QStringList{"      RETENTION = OFF"}},
        {"on a file group",
         onFileGroup,
         {"   CREATE QUEUE [sa]]les].[Order's] WITH", "      STATUS = OFF,", "      RETENTION = ON",
          "    ON [Queue]]s]"}},
        {"as SELF", withActivation("SELF"), open + withActivationLines + activation("ON", "SELF")},
        {"as CALLER", withActivation("CALLER"), open + withActivationLines + activation("ON", "CALLER")},
        {"as OWNER: the keyword", withActivation("OWNER"), open + withActivationLines + activation("ON", "OWNER")},
        {"as a user holding a quote", withActivation("O'Neil"),
         open + withActivationLines + activation("ON", "N'O''Neil'")},
        {"self in lower case is a user", withActivation("self"),
         open + withActivationLines + activation("ON", "N'self'")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IQueue> q = queue("sa]les", "Order's", row.row);
        // The frame shows the queue as schema and name joined by a dot and unquoted,
        // sa]les.Order's, while the statement has both parts in brackets.
        const ComPtr<IBaseCompare> item = newPair(otQueue, nullptr, q.get(), fxAddLeft);
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateQueueScript, item.get()),
                         crlf(added("Queue", "sa]les.Order's", row.lines)));
        EXPECT_TRUE(ok);
    }
    const ComPtr<IQueue> q = queue("sa]les", "Order's", plain);
    EXPECT_SAME_TEXT(
        script(&TSQL2008Scripter::CreateQueueScript, newPair(otQueue, q.get(), nullptr, fxDeleteLeft).get()),
        crlf(dropped("Queue", "sa]les.Order's", "DROP QUEUE [sa]]les].[Order's]")));
    EXPECT_TRUE(reports().isEmpty());
}

// The rows start from a queue with activation; apart from the file group row, the left side is
// that queue unchanged. Clauses that ALTER QUEUE is used for get a batch each, a file group change
// replaces the queue.
TEST_F(BrokerTest, QueueModified)
{
    QueueRow current;
    current.procedure = "[sales].[Receive]";
    // One expected ALTER QUEUE batch with the empty line before it. Rows with two changed settings
    // add up two of these.
    const auto alter = [](const QStringList &Lines) {
        return afterEmptyLine(guardedLines(QStringList{"   ALTER QUEUE [sales].[Orders]"} + Lines));
    };
    QueueRow statusAndRetention = current;
    statusAndRetention.receive = false;
    statusAndRetention.retention = true;
    QueueRow noActivation = current;
    // Clearing the procedure alone is what removes activation. The readers and the user are still
    // equal on both sides, and the expected clause is ACTIVATION (DROP).
    noActivation.procedure.clear();
    QueueRow asOwner = current;
    // Two activation settings change together and still give one batch. It states the whole clause
    // again, including the procedure and the reader count that stayed the same.
    asOwner.executeAs = "OWNER";
    asOwner.activation = false;
    // Differs from currentOnPrimary in letter case only. That counts as another file group, so the
    // queue is dropped and created again with the right side's settings and ON [primary].
    QueueRow fileGroup = current;
    fileGroup.fileGroup = "primary";
    QueueRow currentOnPrimary = current;
    currentOnPrimary.fileGroup = "PRIMARY";
    const struct
    {
        const char *what;
        QueueRow left;
        QueueRow right;
        QStringList lines;
    } rows[] = {
        {"status and retention: two batches, status first", current, statusAndRetention,
         alter({"      WITH STATUS = OFF"}) + alter({"      WITH RETENTION = ON"})},
        {"activation removed", current, noActivation, alter({"      WITH ACTIVATION (DROP)"})},
        {"activation changed", current, asOwner,
         alter(QStringList{"      WITH ACTIVATION ("} + activation("OFF", "OWNER"))},
        {"nothing changed", current, current, {}},
        {"file group differing in letter case: re-created", currentOnPrimary, fileGroup,
         QStringList{"", "DROP QUEUE [sales].[Orders]", "GO"} + kGuardLines +
             QStringList{"   CREATE QUEUE [sales].[Orders] WITH", "      STATUS = ON,", "      RETENTION = OFF,",
                         "      ACTIVATION ("} +
             activation("ON", "SELF") + QStringList{"    ON [primary]", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IQueue> a = queue("sales", "Orders", row.left);
        const ComPtr<IQueue> b = queue("sales", "Orders", row.right);
        const ComPtr<IBaseCompare> item = newPair(otQueue, a.get(), b.get(), fxModifyLeft);
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateQueueScript, item.get()),
                         crlf(updated("Queue", "sales.Orders", row.lines)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// ---- routes ----

const QDateTime kLifetime(QDate(2027, 3, 1), QTime(14, 5, 9, 7));
// Midnight checks that the time is written in full: the script has '20280102 00:00:00.000', not
// the date alone.
const QDateTime kLaterLifetime(QDate(2028, 1, 2), QTime(0, 0));

// The guarded block that works out the lifetime and runs Statement.
QStringList lifetimeBlock(const QString &Until, const QStringList &Statement)
{
    // A route's lifetime is a number of seconds, so the stored end time is converted when the
    // script runs: 90 seconds ahead gives 90, and an end that has passed gives 1 instead of a
    // negative number. The variable is text because the statement is put together by
    // concatenation. BEGIN and END hold the declaration, the calculation and Statement together as
    // one block.
    return kGuardLines +
           QStringList{"BEGIN", "   Declare @Lifetime nvarchar(11)",
                       "   Set @Lifetime = Case When DATEDIFF(s, getutcdate(), '" + Until +
                           "') < 0 Then 1 Else DATEDIFF(s, getutcdate(), '" + Until + "') End"} +
           Statement + QStringList{"END", "GO"};
}

// Covers both forms of CREATE ROUTE. Without a lifetime it is a plain statement; with one it
// becomes a string for exec, to which @Lifetime is appended. In both, a comma ends each clause
// except the last.
TEST_F(BrokerTest, RouteAddedInPlainAndLifetimeForm)
{
    RouteRow addressOnly;
    RouteRow everything;
    everything.principal = "app]owner";
    // The quote shows the levels of escaping. In the plain form it is doubled once, o''neil; in
    // the exec form the literal sits inside another literal, so it is doubled again, o''''neil.
    everything.address = "TCP://o'neil:4022";
    everything.service = "//Orders";
    everything.broker = "D8D4D268-02A3-4C62-8F91-634B89C1E315";
    everything.mirror = "TCP://mirror:4022";
    RouteRow zeroDate = addressOnly;
    // This day is the zero of the COM date type, so an empty date can arrive in this form. The
    // expected text is the same as for a route without a lifetime.
    zeroDate.lifetime = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    RouteRow withLifetime = everything;
    withLifetime.lifetime = kLifetime;
    RouteRow addressAndLifetime = addressOnly;
    addressAndLifetime.lifetime = kLifetime;
    // The end time as the script writes it: date without separators and milliseconds in three
    // digits, so the 7 milliseconds of kLifetime appear as .007.
    const QString until = "20270301 14:05:09.007";
    const struct
    {
        const char *what;
        QString name;
        RouteRow row;
        QStringList lines;
    } rows[] = {
        {"address only: its line, then GO", "Remote", addressOnly,
         QStringList{""} + kGuardLines +
             QStringList{"   CREATE ROUTE [Remote]", "      AUTHORIZATION [dbo]",
                         "      WITH ADDRESS = N'TCP://remote:4022'", "GO"}},
        {"the zero date is no lifetime", "Remote", zeroDate,
         QStringList{""} + kGuardLines +
             QStringList{"   CREATE ROUTE [Remote]", "      AUTHORIZATION [dbo]",
                         "      WITH ADDRESS = N'TCP://remote:4022'", "GO"}},
        {"every value, quotes doubled", "Rem]ote's", everything,
         QStringList{""} + kGuardLines +
             QStringList{"   CREATE ROUTE [Rem]]ote's]", "      AUTHORIZATION [app]]owner]",
                         "      WITH ADDRESS = N'TCP://o''neil:4022',", "      SERVICE_NAME = N'//Orders',",
                         "      BROKER_INSTANCE = N'D8D4D268-02A3-4C62-8F91-634B89C1E315',",
                         "      MIRROR_ADDRESS = N'TCP://mirror:4022'", "GO"}},
        {"lifetime with the address only", "Remote", addressAndLifetime,
         QStringList{""} +
             lifetimeBlock(until, {"   exec (N'CREATE ROUTE [Remote]", "      AUTHORIZATION [dbo]",
                                   "      WITH ADDRESS = N''TCP://remote:4022'',", "      LIFETIME = ' + @Lifetime)"})},
        {"lifetime with every value: quotes doubled once more", "Rem]ote's", withLifetime,
         QStringList{""} +
             lifetimeBlock(until,
                           {"   exec (N'CREATE ROUTE [Rem]]ote''s]", "      AUTHORIZATION [app]]owner]",
                            "      WITH ADDRESS = N''TCP://o''''neil:4022'',", "      SERVICE_NAME = N''//Orders'',",
                            "      BROKER_INSTANCE = N''D8D4D268-02A3-4C62-8F91-634B89C1E315'',",
                            "      MIRROR_ADDRESS = N''TCP://mirror:4022'',", "      LIFETIME = ' + @Lifetime)"})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IRoute> r = route(row.name, row.row);
        const ComPtr<IBaseCompare> item = newPair(otRoute, nullptr, r.get(), fxAddLeft);
        // The frame is built directly here instead of through added(), because the rows already
        // hold their leading empty line, guard lines and final GO.
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateRouteScript, item.get()),
                         crlf(objectScriptLines("Create", "Route", row.name, row.lines)));
        EXPECT_TRUE(ok);
    }
    const ComPtr<IRoute> r = route("Rem]ote's", addressOnly);
    EXPECT_SAME_TEXT(
        script(&TSQL2008Scripter::CreateRouteScript, newPair(otRoute, r.get(), nullptr, fxDeleteLeft).get()),
        crlf(dropped("Route", "Rem]ote's", "DROP ROUTE [Rem]]ote's]")));
    EXPECT_TRUE(reports().isEmpty());
}

// The left route is "current" in all rows, with service name, mirror address and lifetime set. A
// changed value is altered in place in its own batch; a value that is gone on the right makes the
// script drop and create the route.
TEST_F(BrokerTest, RouteModified)
{
    RouteRow current;
    current.service = "//Orders";
    current.mirror = "TCP://mirror:4022";
    current.lifetime = kLifetime;
    // Clearing one value re-creates the route from the right side: service name and lifetime are
    // written again, and the MIRROR_ADDRESS clause is missing.
    RouteRow mirrorCleared = current;
    mirrorCleared.mirror.clear();
    // Without a lifetime on the right, the re-created route takes the plain form, with no exec and
    // no variable.
    RouteRow lifetimeRemoved = current;
    lifetimeRemoved.lifetime = QDateTime();
    RouteRow later = current;
    later.lifetime = kLaterLifetime;
    // Two values change at once, which fixes the order of the batches: the service name comes
    // before the address, although CREATE ROUTE lists them the other way round.
    RouteRow newAddress = current;
    newAddress.address = "TCP://o'neil:4022";
    newAddress.service = "//Orders2";
    RouteRow owner = current;
    owner.principal = "DBO";
    // Ends with an empty line after GO, unlike the re-created contracts and queues above, whose
    // guard lines follow the GO directly.
    const QStringList drop = {"", "DROP ROUTE [Remote]", "GO", ""};
    const struct
    {
        const char *what;
        RouteRow right;
        bool ignoreCase;
        QStringList lines;
    } rows[] = {
        {"mirror address cleared: re-created", mirrorCleared, false,
         drop + lifetimeBlock("20270301 14:05:09.007",
                              {"   exec (N'CREATE ROUTE [Remote]", "      AUTHORIZATION [dbo]",
                               "      WITH ADDRESS = N''TCP://remote:4022'',", "      SERVICE_NAME = N''//Orders'',",
                               "      LIFETIME = ' + @Lifetime)"})},
        {"lifetime removed: re-created without one", lifetimeRemoved, false,
         drop + kGuardLines +
             QStringList{"   CREATE ROUTE [Remote]", "      AUTHORIZATION [dbo]",
                         "      WITH ADDRESS = N'TCP://remote:4022',", "      SERVICE_NAME = N'//Orders',",
                         "      MIRROR_ADDRESS = N'TCP://mirror:4022'", "GO"}},
        {"a later lifetime: the dynamic ALTER ROUTE in its block", later, false,
         afterEmptyLine(lifetimeBlock("20280102 00:00:00.000",
                                      {"   exec (N'ALTER ROUTE [Remote]", "      WITH LIFETIME = ' + @Lifetime)"}))},
        {"service name and address: one batch each, service name first", newAddress, false,
         afterEmptyLine(guardedLines({"   ALTER ROUTE [Remote] WITH SERVICE_NAME = N'//Orders2'"})) +
             afterEmptyLine(guardedLines({"   ALTER ROUTE [Remote] WITH ADDRESS = N'TCP://o''neil:4022'"}))},
        {"owner differing in letter case, option off", owner, false,
         guardedLines({"   ALTER AUTHORIZATION ON Route::[Remote] TO [DBO]"})},
        {"owner differing in letter case, option on", owner, true, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The ignore option matters for the owner rows; the others run with it off.
        ignoreCase(row.ignoreCase);
        const ComPtr<IRoute> a = route("Remote", current);
        const ComPtr<IRoute> b = route("Remote", row.right);
        const ComPtr<IBaseCompare> item = newPair(otRoute, a.get(), b.get(), fxModifyLeft);
        EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateRouteScript, item.get()),
                         crlf(updated("Route", "Remote", row.lines)));
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(reports().isEmpty());
}

// A lifetime that is no lifetime on both sides (none, and the zero date
// older snapshots hold) is no change.
TEST_F(BrokerTest, RouteWithoutLifetimeOnBothSidesIsUnchanged)
{
    // Left side null, right side the zero date. If the two were compared as plain values they
    // would differ, and the script would hold an ALTER ROUTE for a lifetime that neither route
    // has.
    RouteRow none;
    RouteRow zero;
    zero.lifetime = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // The two routes are temporaries whose ComPtr is gone after this statement, so the pair has to
    // keep its own references until script() runs.
    const ComPtr<IBaseCompare> item =
        newPair(otRoute, route("Remote", none).get(), route("Remote", zero).get(), fxModifyLeft);
    // Success with an empty frame is the expected result for a pair without differences, even
    // though it is marked fxModifyLeft.
    EXPECT_SAME_TEXT(script(&TSQL2008Scripter::CreateRouteScript, item.get()), crlf(updated("Route", "Remote", {})));
    EXPECT_TRUE(ok);
}

} // namespace
} // namespace tamzo::script::testing
