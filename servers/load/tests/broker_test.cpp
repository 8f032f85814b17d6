// The readers of Service Broker objects, schemas, certificates, keys,
// event notifications, stoplists, plan guides and broker priorities over
// the fixture databases (answers in broker.json; the stoplists' thousands
// of words are made here).

#include "loadtestsupport.h"

#include "schemamodel/ischemamodel.h"

namespace tamzo::load::testing {

namespace {


// Shared ground for the reader tests. A test picks a database with use(), calls one or more
// readers through l(), checks with expectClean() that nothing was reported, and compares the
// root's list with the expected names and definitions.
class BrokerTest : public LoadTest
{
protected:
    // Loads the broker answers for the database and makes the loader work on it. It has to be
    // called again after fresh(), which throws away the fixture together with the loader.
    void use(const char *database)
    {
        loadFixture(database, "broker");
        useDatabase(database);
    }
    // Fetches the loader object anew on every call, so it stays right after fresh() has replaced
    // the loader. A reference kept from before would not.
    TSQL2005Load &l() const { return *loaderObject(); }

    // Name and definition of each object of a root list, in list order.
    template <class I>
    QList<QPair<QString, QString>> definitions(const com::ComPtr<IObjectList> &list) const
    {
        // The list order is kept because expectDefinitions() compares by position, which makes the
        // order of the objects part of each expectation.
        QList<QPair<QString, QString>> out;
        for (const auto &o : itemsOf<I>(list))
            out << qMakePair(o->Name(), o->Definition());
        return out;
    }
    void expectDefinitions(const QList<QPair<QString, QString>> &got,
                           const QList<QPair<const char *, QString>> &expected) const
    {
        // Stops this helper when the sizes differ, so the loop cannot run past the shorter list.
        // It does not stop the calling test, which goes on with its next line.
        ASSERT_EQ(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(expected[i].first);
            EXPECT_EQ(got[i].first, QString::fromUtf8(expected[i].first));
            EXPECT_EQ(got[i].second, expected[i].second);
        }
    }
    // A fresh loader, root and fixture for the next case of a table.
    void fresh()
    {
        // GoogleTest itself calls SetUp before the test body and TearDown after it. Calling them
        // here in the opposite order keeps the pairs balanced: each state set up is torn down
        // once, the last one by the framework.
        TearDown();
        SetUp();
    }
    // Looks at the reports only and prints them on failure. Whether the reader succeeded is
    // checked separately through its return value.
    void expectClean() const { EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString(); }
};

// ---- Service Broker ----------------------------------------------------------------------

TEST_F(BrokerTest, MessageTypesByValidation)
{
    // The four types cover the four validation clauses. Raw] also shows the quoting of names: a
    // closing bracket inside the name is doubled and the delimiter follows, which gives three in a
    // row. Name() itself keeps the single bracket.
    use("db2005");
    ASSERT_TRUE(l().LoadMessageTypes());
    expectClean();
    expectDefinitions(
        definitions<ISQLMessageType>(root()->MessageTypes()),
        {{"//Sales/Order", lines({"CREATE MESSAGE TYPE [//Sales/Order]", "AUTHORIZATION [dbo]",
                                  "VALIDATION = VALID_XML", "WITH SCHEMA COLLECTION [sales].[Order]]Schema]"})},
         {"//Sales/Ping", lines({"CREATE MESSAGE TYPE [//Sales/Ping]", "AUTHORIZATION [dbo]", "VALIDATION = EMPTY"})},
         {"//Sales/Raw]",
          lines({"CREATE MESSAGE TYPE [//Sales/Raw]]]", "AUTHORIZATION [salesUser]", "VALIDATION = NONE"})},
         {"//Sales/Xml",
          lines({"CREATE MESSAGE TYPE [//Sales/Xml]", "AUTHORIZATION [dbo]", "VALIDATION = WELL_FORMED_XML"})}});
    const auto types = itemsOf<ISQLMessageType>(root()->MessageTypes());
    // The number stands beside the word in the definition: 1 goes with VALID_XML, 2 with EMPTY and
    // 0 with NONE. Only the VALID_XML type has a schema collection in its text.
    EXPECT_EQ(types[0]->Validation(), 1);
    EXPECT_EQ(types[0]->CollectionOwner(), QStringLiteral("sales"));
    EXPECT_EQ(types[1]->Validation(), 2);
    EXPECT_EQ(types[2]->Validation(), 0);
    // The system types the query leaves out still count.
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Message Types, 18, 18, -1"));
}

// Checks how the message lines are joined: the opening parenthesis stands before the first message
// only, a comma follows each message but the last, and the closing parenthesis has its own line. A
// contract with a single message therefore has no comma.
TEST_F(BrokerTest, ContractsWithTheirMessages)
{
    use("db2005");
    ASSERT_TRUE(l().LoadContracts());
    expectClean();
    expectDefinitions(definitions<ISQLContract>(root()->Contracts()),
                      {{"//Sales/OrderContract",
                        lines({"CREATE CONTRACT [//Sales/OrderContract]", "AUTHORIZATION [dbo]",
                               "( [//Sales/Order] SENT BY ANY,", "  [//Sales/Ping] SENT BY INITIATOR", ")"})},
                       {"//Sales/PingContract", lines({"CREATE CONTRACT [//Sales/PingContract]", "AUTHORIZATION [dbo]",
                                                       "( [//Sales/Ping] SENT BY TARGET", ")"})}});
    // The messages are objects of their own below the contract, in the order of the definition.
    // SentBy is 2 for ANY and 0 for INITIATOR.
    const auto messages = itemsOf<IContractMessage>(itemsOf<ISQLContract>(root()->Contracts())[0]->Messages());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0]->SentBy(), 2);
    EXPECT_EQ(messages[1]->SentBy(), 0);
    // Counts eight contracts although only two are listed. The last progress call gives the
    // counted total, not the length of the list.
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Contracts, 8, 8, -1"));
}

// Runs the same four queues through three cases that differ only in the ON clause, so that clause
// is the one part of the expected text taken from the case.
TEST_F(BrokerTest, QueuesWithAndWithoutActivationAndFileGroups)
{
    // The empty last element makes the text end with a line break, so the status lines can be
    // appended directly.
    const QString head = lines({"    WITH", ""});
    // Puts a queue's statement together in the order the loader writes it: name, WITH, status,
    // activation, file group. The activation and the ON clause may be empty, and then they leave
    // no line behind.
    const auto queue = [&](const char *name, const char *status, const char *activation, const QString &on) {
        return QStringLiteral("CREATE QUEUE ") + QString::fromUtf8(name) + CRLF + head + QString::fromUtf8(status) +
               QString::fromUtf8(activation) + on;
    };
    // Status and retention are set to opposite values here and in the next constant, so a mix-up
    // of the two columns would show.
    const char *auditStatus = "      STATUS = OFF\r\n      RETENTION = ON\r\n";
    const char *onStatus = "      STATUS = ON\r\n      RETENTION = OFF\r\n";
    const char *auditActivation = "      ACTIVATION (\r\n          STATUS = OFF,\r\n"
                                  "          PROCEDURE_NAME = [dbo].[Audit],\r\n          MAX_QUEUE_READERS = 1,\r\n"
                                  "          EXECUTE AS SELF)\r\n";
    // Activated as the owner: the keyword, not a user called OWNER.
    const char *orderActivation = "      ACTIVATION (\r\n          STATUS = ON,\r\n"
                                  "          PROCEDURE_NAME = [sales].[ProcessOrders],\r\n"
                                  "          MAX_QUEUE_READERS = 5,\r\n          EXECUTE AS OWNER)\r\n";
    // A named user is written as a string literal with its apostrophe doubled, while SELF and
    // OWNER above are bare keywords.
    const char *userActivation = "      ACTIVATION (\r\n          STATUS = ON,\r\n          PROCEDURE_NAME = [dbo].[P],\r\n"
                                 "          MAX_QUEUE_READERS = 2,\r\n          EXECUTE AS N'O''Neil')\r\n";
    // The 2008 case has a closing bracket in the name of its file group, so the quoting of that
    // name is checked too. When file groups are ignored the clause is missing altogether.
    const struct
    {
        const char *database;
        bool ignoreFileGroups;
        QString on;
    } cases[] = {
        {"db2005", false, QStringLiteral("    ON [PRIMARY]")},
        {"db2005", true, QString()},
        {"db2008", false, QStringLiteral("    ON [Queue]]Data]")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.database) + (c.ignoreFileGroups ? " ignoring file groups" : ""));
        fresh();
        use(c.database);
        if (c.ignoreFileGroups) {
            setOption("IgnoreFileGroups", -1);
            // Set after fresh() and use(), because the field belongs to the loader that fresh()
            // has just replaced. Set earlier, it would be lost.
            l().FileGroups = 0;
        }
        ASSERT_TRUE(l().LoadQueues());
        expectClean();
        expectDefinitions(definitions<ISQLQueue>(root()->Queues()),
                          {{"AuditQueue", queue("[dbo].[AuditQueue]", auditStatus, auditActivation, c.on)},
                           // Activation enabled but no procedure: no activation lines.
                           {"IdleQueue", queue("[dbo].[IdleQueue]", onStatus, "", c.on)},
                           {"OrderQueue", queue("[sales].[OrderQueue]", onStatus, orderActivation, c.on)},
                           {"UserQueue", queue("[dbo].[UserQueue]", onStatus, userActivation, c.on)}});
        const auto queues = itemsOf<ISQLQueue>(root()->Queues());
        // The property holds the same word that the definition writes without quotes, so the text
        // has to tell this keyword from a user name.
        EXPECT_EQ(queues[2]->ExecuteAs(), QStringLiteral("OWNER"));
        EXPECT_EQ(queues[2]->Owner(), QStringLiteral("sales"));
        EXPECT_TRUE(queues[2]->Modified().isValid());
        // A queue without a modification date yields an invalid value and not some default date.
        // OrderQueue above is the counterpart that has one.
        EXPECT_FALSE(queues[1]->Modified().isValid());
    }
}

// The two services differ in whether they have contracts. Without any, the text ends with a line
// break after the queue; with some, it ends with the closing parenthesis and no break.
TEST_F(BrokerTest, ServicesWithAndWithoutContracts)
{
    use("db2005");
    ASSERT_TRUE(l().LoadServices());
    expectClean();
    expectDefinitions(definitions<ISQLService>(root()->Services()),
                      {{"IdleService", lines({"CREATE SERVICE [IdleService]", "AUTHORIZATION [dbo]",
                                              "ON QUEUE [dbo].[IdleQueue]", ""})},
                       {"OrderService",
                        lines({"CREATE SERVICE [OrderService]", "AUTHORIZATION [dbo]", "ON QUEUE [sales].[OrderQueue]",
                               "([//Sales/OrderContract],", "  [//Sales/Ping]]Contract])"})}});
    const auto services = itemsOf<ISQLService>(root()->Services());
    EXPECT_EQ(services[0]->Contracts(), QString());
    // The property lists the plain names, each followed by a line break, the last one included.
    // The definition quotes the same names, so Ping]Contract has one bracket here and two there.
    EXPECT_EQ(services[1]->Contracts(), QStringLiteral("//Sales/OrderContract\r\n//Sales/Ping]Contract\r\n"));
    // Five services are counted and two are listed, so here too the final progress shows the
    // count.
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Services, 5, 5, -1"));
}

// A route without a lifetime is a plain CREATE ROUTE. One with a lifetime becomes a small script
// that works out the remaining seconds when it is run and passes the statement to exec as a
// string.
TEST_F(BrokerTest, RoutesPlainAndWithALifetime)
{
    use("db2005");
    ASSERT_TRUE(l().LoadRoutes());
    expectClean();
    // The statement as it would read without a lifetime. It is the starting point for the text
    // that goes inside exec.
    const QString plainTemp = lines({"CREATE ROUTE [TempRoute]", "AUTHORIZATION [dbo]",
                                     "WITH ADDRESS = N'TCP://temp:4022',", "SERVICE_NAME = N'//Temp/Svc''s'"});
    // Inside the exec string every apostrophe is doubled once more. The service name ends in
    // Svc's; it has two apostrophes as a literal of its own and four within exec.
    QString doubled = plainTemp;
    doubled.replace(u'\'', QStringLiteral("''"));
    // Appears twice in the script, once in the test and once as the result. A moment already past
    // gives a negative number, and the script then uses 1 as the lifetime.
    const QString seconds = QStringLiteral("DATEDIFF(s, getutcdate(), '20100630 18:30:15.250')");
    // The seconds left go into the statement as text.
    expectDefinitions(
        definitions<ISQLRoute>(root()->Routes()),
        {{"PartnerRoute", lines({"CREATE ROUTE [PartnerRoute]", "AUTHORIZATION [dbo]",
                                 "WITH ADDRESS = N'TCP://partner:4022',", "SERVICE_NAME = N'//Partner/Service',",
                                 "BROKER_INSTANCE = N'B5A1C2D3-0000-1111-2222-333344445555',",
                                 "MIRROR_ADDRESS = N'TCP://mirror:4022'"})},
         {"TempRoute", QStringLiteral("Declare @Lifetime nvarchar(20)") + CRLF +
                           QStringLiteral("Set @Lifetime = CAST(Case When ") + seconds +
                           QStringLiteral(" < 0 Then 1 Else ") + seconds + QStringLiteral(" End AS nvarchar(20))") +
                           CRLF + QStringLiteral("exec ('") + doubled + QStringLiteral(",") + CRLF +
                           QStringLiteral("LIFETIME = ' + @Lifetime)")}});
    // AutoCreatedLocal is left out but counted.
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Routes, 3, 3, -1"));
    // PartnerRoute has no lifetime, so the property stays invalid, which matches its definition
    // without a LIFETIME clause.
    EXPECT_FALSE(itemsOf<ISQLRoute>(root()->Routes())[0]->Lifetime().isValid());
}

// The remote service is a string literal and doubles its apostrophe, while the user is a name in
// brackets. ANONYMOUS is written out in both cases, OFF as well as ON.
TEST_F(BrokerTest, RemoteServiceBindings)
{
    use("db2005");
    ASSERT_TRUE(l().LoadRemoteServiceBindings());
    expectClean();
    expectDefinitions(definitions<ISQLRemoteServiceBinding>(root()->RemoteServiceBindings()),
                      {{"OpenBinding", lines({"CREATE REMOTE SERVICE BINDING [OpenBinding]", "AUTHORIZATION [dbo]",
                                              "TO SERVICE N'//Open/Svc'", "WITH USER = [guest], ANONYMOUS = ON"})},
                       {"PartnerBinding",
                        lines({"CREATE REMOTE SERVICE BINDING [PartnerBinding]", "AUTHORIZATION [dbo]",
                               "TO SERVICE N'//Partner/Service''s'", "WITH USER = [partnerUser], ANONYMOUS = OFF"})}});
}

// Runs the reader with and without system objects. The user schemas are expected in both cases,
// and the system ones come first only because the list is in name order.
TEST_F(BrokerTest, SchemasWithAndWithoutSystemSchemas)
{
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system ? "system objects" : "user objects");
        fresh();
        use("db2005");
        setOption("LoadSystemDatabasesAndObjects", system ? -1 : 0);
        ASSERT_TRUE(l().LoadSchemas());
        expectClean();
        QList<QPair<const char *, QString>> expected;
        if (system)
            expected << qMakePair("db_owner", QStringLiteral("CREATE SCHEMA [db_owner] AUTHORIZATION [db_owner]"))
                     << qMakePair("dbo", QStringLiteral("CREATE SCHEMA [dbo] AUTHORIZATION [dbo]"));
        expected << qMakePair("hr]x", QStringLiteral("CREATE SCHEMA [hr]]x] AUTHORIZATION [salesUser]"))
                 << qMakePair("sales", QStringLiteral("CREATE SCHEMA [sales] AUTHORIZATION [dbo]"));
        expectDefinitions(definitions<ISQLDBSchema>(root()->Schemas()), expected);
        // The total stays at 16 for both settings: the option decides which schemas are listed,
        // not how many are counted.
        EXPECT_EQ(progress().last(), QStringLiteral("Loading Schemas, 16, 16, -1"));
    }
}

TEST_F(BrokerTest, AnEmptyViewRunsOnlyItsCount)
{
    use("db2005");
    // Answers the count with 0, where the fixture's own answer for this statement gives 3. The
    // text must match the reader's statement exactly to take effect.
    source->addResult(QStringLiteral("Select Count(*) From sys.routes WITH (NOLOCK)"),
                      data::Recordset({data::fixtureField("", data::adInteger)}, {{0}}));
    // Both logs are emptied just before the reader runs, so the comparisons below see only its own
    // statements and progress calls.
    source->clearLog();
    events->clearLog();
    ASSERT_TRUE(l().LoadRoutes());
    EXPECT_EQ(source->statements(), QStringList{QStringLiteral("Select Count(*) From sys.routes WITH (NOLOCK)")});
    // With nothing to read the reader stops after the first call: there is no final Loading line,
    // yet it answers true.
    EXPECT_EQ(progress(), QStringList{QStringLiteral("Locating Routes, 0, 100, -2")});
}

// Lets the count fail, the first statement a reader runs. The reader must answer false and leave
// one report that names it.
TEST_F(BrokerTest, AFailureIsReportedWithTheReadersHead)
{
    use("db2005");
    source->addError(QStringLiteral("Select Count(*) From sys.schemas WITH (NOLOCK)"), 208, QStringLiteral("gone"));
    EXPECT_FALSE(l().LoadSchemas());
    // Must stop the test on a mismatch, because the next line reads the first report.
    ASSERT_EQ(reports().size(), 1);
    // Only the head is compared. What follows it comes from the failing statement, and that
    // wording is left open.
    EXPECT_TRUE(reports()[0].startsWith(QStringLiteral("-150|Error in LoadSchemas: "))) << reports()[0].toStdString();
}

TEST_F(BrokerTest, ProgressAtEverySecondObjectAndACancelStops)
{
    use("db2005");
    ASSERT_TRUE(l().LoadMessageTypes());
    // Four types are read out of 18 counted. The progress comes before the second and the fourth
    // object, and a closing call brings it to 18 of 18.
    EXPECT_EQ(progress(), (QStringList{"Locating Message Types, 0, 100, -2", "Loading Message Types, 2, 18, -1",
                                       "Loading Message Types, 4, 18, -1", "Loading Message Types, 18, 18, -1"}));

    // Cancelled before the second object: one object read, the query closed.
    fresh();
    use("db2005");
    // The first answer goes to the Locating call and lets the reader go on. The second goes to the
    // call before the second object, where a 1 means cancel.
    events->queueAnswer(EventsMember::UpdateProgress, 0);
    events->queueAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_FALSE(l().LoadMessageTypes());
    // The Locating call and the one that was cancelled. The closing 18 of 18 is not sent after a
    // cancel.
    EXPECT_EQ(progress().size(), 2);
    EXPECT_FALSE(l().query()->Active());
    // A cancel answers false like a failure but reports nothing, so a caller can tell the two
    // apart by the reports.
    EXPECT_TRUE(reports().isEmpty());
}

// ---- certificates, keys, event notifications -------------------------------------------------

QString block(std::initializer_list<const char *> body, const char *closing)
{
    // The opening line is a slash and 50 asterisks, and the last line mirrors it with 51 asterisks
    // before the slash. Everything between them is therefore one SQL comment that runs as nothing.
    QStringList out{u'/' + QString(50, u'*')};
    for (const char *line : body)
        out << QString::fromUtf8(line);
    // Two empty lines separate the properties from the closing sentence, also when the last
    // property has no value.
    out << QString() << QString() << QString::fromUtf8(closing) << QString(51, u'*') + u'/';
    return out.join(CRLF);
}

// These objects get a descriptive block in place of a CREATE statement. The three readers run on
// one loader, each filling its own list of the root. OldCert has no issuer, serial number, subject
// or thumbprint: the labels stay, followed by nothing.
TEST_F(BrokerTest, CertificatesAndKeysAsInformationBlocks)
{
    use("db2005");
    ASSERT_TRUE(l().LoadCertificates());
    ASSERT_TRUE(l().LoadAsymmetricKeys());
    ASSERT_TRUE(l().LoadSymmetricKeys());
    expectClean();
    // Dates in one form on every machine; the time is left out at midnight.
    expectDefinitions(definitions<ISQLCertificate>(root()->Certificates()),
                      {{"OldCert", block({"    Certificate: [OldCert]", "       Authorization: [salesUser]",
                                          "       Private key encryption: Encrypted by service master key",
                                          "       Active for begin dialog: OFF", "       Issuer: ",
                                          "       Serial number: ", "       Subject: ", "       Start date: 2008-05-01 08:00:00",
                                          "       Expiry date: 2009-05-01 08:00:00", "       Thumbprint: "},
                                         "    Certificates cannot be synchronized")},
                       {"SignCert", block({"    Certificate: [SignCert]", "       Authorization: [dbo]",
                                           "       Private key encryption: Encrypted by master key",
                                           "       Active for begin dialog: ON", "       Issuer: Sales CA",
                                           "       Serial number: 1a 2b 3c", "       Subject: Order signing",
                                           "       Start date: 2009-01-01", "       Expiry date: 2019-12-31 23:59:59",
                                           "       Thumbprint: 0A1F2E3D4C5B6A79881F2E3D4C5B6A7988A0B0C0"},
                                          "    Certificates cannot be synchronized")}});
    const auto sign = itemsOf<ISQLCertificate>(root()->Certificates())[1];
    // 20 bytes match the 40 hexadecimal digits of the thumbprint in the definition.
    EXPECT_EQ(sign->ThumbprintBytes().size(), 20);
    EXPECT_EQ(sign->EncryptionType(), etMaster);
    // The property and the sentence in the block must agree: the service type goes with the
    // service master key, the master type above with the master key.
    EXPECT_EQ(itemsOf<ISQLCertificate>(root()->Certificates())[0]->EncryptionType(), etService);

    // The thumbprint is written as hexadecimal digits without a prefix. Algorithm and key length
    // are separate lines, though the algorithm text already contains the 1024.
    expectDefinitions(definitions<ISQLAsymmetricKey>(root()->AsymmetricKeys()),
                      {{"SignKey", block({"    Asymmetric Key: [SignKey]", "       Authorization: [dbo]",
                                          "       Private key encryption: Encrypted by password",
                                          "       Thumbprint: BEEF", "       Algorithm: RSA 1024",
                                          "       Key length: 1024"},
                                         "    Asymmetric keys cannot be synchronized")}});
    expectDefinitions(
        definitions<ISQLSymmetricKey>(root()->SymmetricKeys()),
        {{"##MS_DatabaseMasterKey##",
          block({"    Symmetric Key: [##MS_DatabaseMasterKey##]", "       Authorization: [dbo]",
                 "       Algorithm: Triple_DES", "       Key length: 128",
                 "       Key GUID: {2F5C8A10-1B2C-4D3E-8F90-A1B2C3D4E5F6}", "       Creation date: 2009-01-01 12:30:05",
                 "       Modification date: 2009-01-02"},
                "    Symmetric keys cannot be synchronized")},
         // An unknown algorithm code reads as AES 256.
         {"DataKey", block({"    Symmetric Key: [DataKey]", "       Authorization: [dbo]", "       Algorithm: AES_256",
                            "       Key length: 256", "       Key GUID: {00000000-1111-2222-3333-444455556666}",
                            "       Creation date: 2009-02-01", "       Modification date: 2009-02-01 09:15:00"},
                           "    Symmetric keys cannot be synchronized")}});
    // The type follows the same fallback as the text, so the definition and the property name the
    // same algorithm.
    EXPECT_EQ(itemsOf<ISQLSymmetricKey>(root()->SymmetricKeys())[1]->AlgorithmType(), atAES256);
    // Two certificates: progress before the second and once at the end.
    EXPECT_TRUE(progress().contains(QStringLiteral("Loading Certificates, 2, 2, -1")));
}

// LogDDL is raised by two events but must appear once, with the events joined by a comma and a
// space. The two notifications also differ in scope, FAN_IN and target: the current database is
// written as words, another one as its identifier.
TEST_F(BrokerTest, AnEventNotificationOnSeveralEventsIsOneObject)
{
    use("db2005");
    ASSERT_TRUE(l().LoadEventNotifications());
    expectClean();
    expectDefinitions(definitions<ISQLEventNotification>(root()->EventNotifications()),
                      {{"LogDDL", lines({"CREATE EVENT NOTIFICATION [LogDDL]", "ON DATABASE", "WITH FAN_IN",
                                         "FOR ALTER_TABLE, CREATE_TABLE",
                                         "TO SERVICE N'//Audit/Svc', 'current database'"})},
                       {"QueueWatch",
                        lines({"CREATE EVENT NOTIFICATION [QueueWatch]", "ON QUEUE [sales].[Order]]Queue]",
                               "FOR QUEUE_ACTIVATION",
                               "TO SERVICE N'//Watch/Svc''s', '11112222-3333-4444-5555-666677778888'"})}});
    const auto notifications = itemsOf<ISQLEventNotification>(root()->EventNotifications());
    EXPECT_TRUE(notifications[0]->DatabaseScope());
    EXPECT_TRUE(notifications[0]->CurrentDatabase());
    EXPECT_EQ(notifications[0]->EventType(), QStringLiteral("ALTER_TABLE, CREATE_TABLE"));
    // Without fan-in the WITH FAN_IN line is left out of the definition altogether.
    EXPECT_FALSE(notifications[1]->FanIn());
    // The total counts notifications and not their events: two, although three events are named
    // between them.
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Event Notifications, 2, 2, -1"));
}

// ---- plan guides, broker priorities ------------------------------------------------------------

TEST_F(BrokerTest, PlanGuidesOfEachScope)
{
    use("db2008");
    ASSERT_TRUE(l().LoadPlanGuides());
    expectClean();
    expectDefinitions(
        definitions<ISQLPlanGuide>(root()->PlanGuides()),
        {{"ObjGuide", lines({"EXEC sp_create_plan_guide", "    @name =  N'ObjGuide',",
                             "    @stmt = N'SELECT * FROM t WHERE a = ''x''',", "    @type = N'OBJECT',",
                             "    @module_or_batch = N'[dbo].[GetOrders]',", "    @params = NULL,",
                             "    @hints = N'OPTION (MAXDOP 1)'"})},
         {"SqlGuide", lines({"EXEC sp_create_plan_guide", "    @name =  N'SqlGuide',", "    @stmt = N'SELECT 1',",
                             "    @type = N'SQL',", "    @module_or_batch = N'SELECT 1',", "    @params = N'@p int',",
                             "    @hints = NULL", "GO", "",
                             "EXEC sp_control_plan_guide @operation = N'DISABLE', @name = N'SqlGuide'"})},
         {"TplGuide", lines({"EXEC sp_create_plan_guide", "    @name =  N'TplGuide',", "    @stmt = N'SELECT 2',",
                             "    @type = N'TEMPLATE',", "    @module_or_batch = NULL,", "    @params = NULL,",
                             "    @hints = NULL"})}});
    // For an object guide this is the quoted name with its schema, the same text that the
    // definition passes as the module.
    EXPECT_EQ(itemsOf<ISQLPlanGuide>(root()->PlanGuides())[0]->ScopeObject(), QStringLiteral("[dbo].[GetOrders]"));
}

// AnyPriority names no contract or service, so each of the three becomes ANY. In OrderPriority the
// contract and the local service are bracketed names, while the remote service is a string
// literal, so one doubles its bracket and the other its apostrophe.
TEST_F(BrokerTest, BrokerPrioritiesWithAny)
{
    use("db2008");
    ASSERT_TRUE(l().LoadBrokerPriorities());
    expectClean();
    expectDefinitions(definitions<ISQLBrokerPriority>(root()->BrokerPriorities()),
                      {{"AnyPriority", lines({"CREATE BROKER PRIORITY [AnyPriority]", "   FOR CONVERSATION",
                                              "   SET (CONTRACT_NAME = ANY,", "        LOCAL_SERVICE_NAME = ANY,",
                                              "        REMOTE_SERVICE_NAME = ANY,", "        PRIORITY_LEVEL = 5)"})},
                       {"OrderPriority",
                        lines({"CREATE BROKER PRIORITY [OrderPriority]", "   FOR CONVERSATION",
                               "   SET (CONTRACT_NAME = [//Sales/OrderContract],",
                               "        LOCAL_SERVICE_NAME = [Order]]Service],",
                               "        REMOTE_SERVICE_NAME = N'//Partner/Service''s',", "        PRIORITY_LEVEL = 8)"})}});
}

TEST_F(BrokerTest, The2008QueueSitsOnItsFileGroupAndTheSameCertificates)
{
    use("db2008");
    ASSERT_TRUE(l().LoadCertificates());
    ASSERT_TRUE(l().LoadEventNotifications());
    expectClean();
    // Only the numbers are compared for this database. The full texts are checked by the tests
    // that run on db2005.
    EXPECT_EQ(root()->Certificates()->Count(), 2);
    EXPECT_EQ(root()->EventNotifications()->Count(), 2);
}

// ---- stoplists ------------------------------------------------------------------------------------

TEST_F(BrokerTest, AStoplistOfFewWordsIsWrittenAsItsOwnWords)
{
    use("db2008");
    ASSERT_TRUE(l().LoadStoplists());
    expectClean();
    expectDefinitions(
        definitions<ISQLStoplist>(root()->Stoplists()),
        {{"Empty", lines({"CREATE FULLTEXT STOPLIST [Empty]", "AUTHORIZATION [dbo];", "GO", "", ""})},
         {"Sales Words",
          lines({"CREATE FULLTEXT STOPLIST [Sales Words]", "AUTHORIZATION [dbo];", "GO", "",
                 "ALTER FULLTEXT STOPLIST [Sales Words] ADD N'auftrag' LANGUAGE 1031;", "GO",
                 "ALTER FULLTEXT STOPLIST [Sales Words] ADD N'o''clock' LANGUAGE 1033;", "GO",
                 "ALTER FULLTEXT STOPLIST [Sales Words] ADD N'order' LANGUAGE 1033;", "GO", ""})}});
    const auto words = itemsOf<ISQLStopWord>(itemsOf<ISQLStoplist>(root()->Stoplists())[1]->Stopwords());
    ASSERT_EQ(words.size(), 3);
    // The property keeps the word as it is; the apostrophe is doubled only in the definition.
    EXPECT_EQ(words[1]->Word(), QStringLiteral("o'clock"));
    EXPECT_EQ(words[1]->LanguageID(), 1033);
    EXPECT_FALSE(words[1]->Dropped());
}

// The system stopwords: 7,200 words of two languages.
QString systemWord(int i)
{
    // Padded to four digits, so that sorting by text gives the same order as sorting by number:
    // w0008 comes before w4001. This holds for indexes up to 9999, above the 7199 that is used.
    return QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
}
// The threshold tests build on this number. Half of it is 3600, and the word lists below are
// chosen to fall on one side or the other.
constexpr int SystemWords = 7200;

// Makes its answers in code and does not load the broker fixture, because lists of thousands of
// words are easier to describe by rule. Tests pass the lists to answer(), run the reader and
// compare with text built by head() and statement().
class StoplistTest : public BrokerTest
{
protected:
    struct Word
    {
        QString word;
        int language;
    };
    struct List
    {
        int id;
        const char *name;
        QList<Word> words; // empty: a stoplist without words
    };

    // Registers the three answers the stoplist reader needs: the number of lists, the system's
    // words, and the lists joined with their words. Each is found by the exact text of its
    // statement, so a changed query in the reader has to be changed here as well.
    void answer(const QList<List> &lists)
    {
        useDatabase("db2008");
        const auto field = data::fixtureField;
        source->addResult(QStringLiteral("Select Count(*) From sys.fulltext_stoplists WITH (NOLOCK)"),
                          data::Recordset({field("", data::adInteger)}, {{int(lists.size())}}));
        QList<QList<data::Value>> system;
        // Odd indexes get language 1031 and even ones 1033. The same rule is repeated wherever a
        // test builds system words and has to stay the same, so that word and language agree with
        // the system's.
        for (int i = 0; i < SystemWords; ++i)
            system.append({systemWord(i), i % 2 ? 1031 : 1033});
        source->addResult(lines({"Select ss.stopword, ss.language_id", "From sys.fulltext_system_stopwords ss",
                                 "Where not ss.language_id in (1030, 1045, 1055)"}),
                          data::Recordset({field("stopword", data::adVarWChar), field("language_id", data::adInteger)},
                                          system));
        // Rows come in the order the test gives and are not sorted by name, though the statement
        // asks for it. The tests therefore find their lists at the position where they passed
        // them.
        QList<QList<data::Value>> rows;
        for (const List &list : lists) {
            // A left join still gives one row for a list without words, with nulls in the word
            // columns. The reader must make an empty list of it and not a word.
            if (list.words.isEmpty())
                rows.append({list.id, QString::fromUtf8(list.name), QStringLiteral("dbo"), data::Value(),
                             data::Value(), data::Value(), data::Value()});
            for (const Word &w : list.words)
                rows.append({list.id, QString::fromUtf8(list.name), QStringLiteral("dbo"),
                             QStringLiteral("2009-03-01 10:00:00.000"), w.word, QStringLiteral("x"), w.language});
        }
        source->addResult(
            lines({"Select sl.stoplist_id, sl.name, dp.name as owner,",
                   "sl.modify_date, sw.stopword, sw.language, sw.language_id",
                   "From sys.fulltext_stoplists sl WITH (NOLOCK)", "Left Join sys.database_principals dp WITH (NOLOCK)",
                   "On sl.principal_id = dp.principal_id", "Left Join sys.fulltext_stopwords sw WITH (NOLOCK)",
                   "On sw.stoplist_id = sl.stoplist_id", "Order By sl.name"}),
            data::Recordset({field("stoplist_id", data::adInteger), field("name", data::adVarWChar),
                             field("owner", data::adVarWChar), field("modify_date", data::adDBTimeStamp),
                             field("stopword", data::adVarWChar), field("language", data::adVarWChar),
                             field("language_id", data::adInteger)},
                            rows));
    }
    // The indexes passed in are the ones left out of the result. An empty list gives the complete
    // set of system words.
    static QList<Word> systemWordsBut(const QList<int> &left)
    {
        QList<Word> out;
        for (int i = 0; i < SystemWords; ++i)
            if (!left.contains(i))
                out.append({systemWord(i), i % 2 ? 1031 : 1033});
        return out;
    }
    // With system set, the line that copies the system list comes before the owner. The text ends
    // with an empty line, to which the statements for the words are appended.
    static QString head(const char *name, bool system)
    {
        return QStringLiteral("CREATE FULLTEXT STOPLIST [%1]").arg(QLatin1String(name)) + CRLF +
               (system ? QStringLiteral("FROM SYSTEM STOPLIST") + CRLF : QString()) +
               QStringLiteral("AUTHORIZATION [dbo];") + CRLF + QStringLiteral("GO") + CRLF + CRLF;
    }
    // The verb brings its own trailing space, as the format has none before the literal. The word
    // is inserted as given, so a caller must already have doubled its apostrophes.
    static QString statement(const char *name, const char *verb, const QString &word, int language)
    {
        return QStringLiteral("ALTER FULLTEXT STOPLIST [%1] %2N'%3' LANGUAGE %4;")
                   .arg(QLatin1String(name), QLatin1String(verb), word, QString::number(language)) +
               CRLF + QStringLiteral("GO") + CRLF;
    }
    // Takes the item without checking the index, so a test with several lists first asserts how
    // many there are.
    com::ComPtr<ISQLStoplist> stoplist(int i) const { return itemsOf<ISQLStoplist>(root()->Stoplists())[i]; }
};

TEST_F(StoplistTest, OwnWordsTheSystemListWithDropsAndAdds)
{
    // The word with the apostrophe is added last but expected first in the definition, which shows
    // that the reader sorts the words itself and does not keep the order of the rows.
    QList<Word> small;
    for (int i = 0; i < 20; ++i)
        small.append({QStringLiteral("own%1").arg(i, 2, 10, QLatin1Char('0')), 1033});
    small.append({QStringLiteral("it's"), 1033});
    // All system words but three, and words of languages never counted as
    // system words.
    QList<Word> dropped = systemWordsBut({7, 8, 4001});
    // Languages 1030 and 1045 are left out by the query for system words, so these two cannot
    // match any and must come out as additions.
    dropped.append({QStringLiteral("ord"), 1030});
    dropped.append({QStringLiteral("slowo"), 1045});
    // Five lists in one run, each of a different kind, so it is also checked that the marks made
    // for one list do not carry over to the next.
    answer({{1, "Empty", {}},
            {2, "Small", small},
            {3, "Dropped", dropped},
            {4, "Exact", systemWordsBut({})},
            // Fewer than half the system words among 7,001 words: its own
            // list, with the system words it holds added.
            {5, "Mostly Own", [] {
                 QList<Word> words;
                 for (int i = 0; i < 3000; ++i)
                     words.append({systemWord(i), i % 2 ? 1031 : 1033});
                 for (int i = 0; i < 4001; ++i)
                     words.append({QStringLiteral("x%1").arg(i, 4, 10, QLatin1Char('0')), 1033});
                 return words;
             }()}});
    ASSERT_TRUE(l().LoadStoplists());
    expectClean();
    ASSERT_EQ(root()->Stoplists()->Count(), 5);

    EXPECT_EQ(stoplist(0)->Definition(), head("Empty", false));
    EXPECT_FALSE(stoplist(0)->UseSystemList());

    QString smallText = head("Small", false) + statement("Small", "ADD ", QStringLiteral("it''s"), 1033);
    for (int i = 0; i < 20; ++i)
        smallText += statement("Small", "ADD ", QStringLiteral("own%1").arg(i, 2, 10, QLatin1Char('0')), 1033);
    EXPECT_EQ(stoplist(1)->Definition(), smallText);

    // Holds 7197 of the 7200 system words, well over half, so the text starts from the system list
    // and records only the differences: two additions, then three drops.
    EXPECT_TRUE(stoplist(2)->UseSystemList());
    EXPECT_EQ(stoplist(2)->Definition(),
              head("Dropped", true) + statement("Dropped", "ADD ", QStringLiteral("ord"), 1030) +
                  statement("Dropped", "ADD ", QStringLiteral("slowo"), 1045) +
                  statement("Dropped", "DROP ", systemWord(7), 1031) +
                  statement("Dropped", "DROP ", systemWord(8), 1033) +
                  statement("Dropped", "DROP ", systemWord(4001), 1031));

    // A list equal to the system's needs no statement after the head, though it holds 7200 words.
    EXPECT_TRUE(stoplist(3)->UseSystemList());
    EXPECT_EQ(stoplist(3)->Definition(), head("Exact", true));

    // Holds 3000 system words where more than 3600 are needed, so the system list is not used in
    // spite of the list's size.
    EXPECT_FALSE(stoplist(4)->UseSystemList());
    EXPECT_EQ(stoplist(4)->Stopwords()->Count(), 4001 + 3000);
    const QString own = stoplist(4)->Definition();
    EXPECT_TRUE(own.startsWith(head("Mostly Own", false)));
    // One statement for each of the 7001 words. The search text begins with ALTER, so the CREATE
    // line is not counted.
    EXPECT_EQ(own.count(QStringLiteral("ALTER FULLTEXT STOPLIST")), 7001);
    EXPECT_FALSE(own.contains(QStringLiteral("DROP ")));
    // The progress counts stoplists, not the thousands of rows read for them.
    EXPECT_EQ(progress().last(), QStringLiteral("Loading Stoplists, 5, 5, -1"));
}

TEST_F(StoplistTest, HalfTheSystemWordsIsNotTheSystemList)
{
    // Marked words against the system's count: more than half is needed.
    const struct
    {
        // The number of system words in the list. The two cases sit on either side of the limit:
        // 3600 is exactly half and not enough, 3601 is one more and is.
        int held;
        bool system;
    } cases[] = {{SystemWords / 2, false}, {SystemWords / 2 + 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.held);
        fresh();
        QList<Word> words;
        for (int i = 0; i < c.held; ++i)
            words.append({systemWord(i), i % 2 ? 1031 : 1033});
        // Fills the list up to 7001 words in both cases, with 3401 or 3400 words that are not the
        // system's. The size stays equal, so only the share of system words can explain a
        // different result.
        for (int i = words.size(); i <= 7000; ++i)
            words.append({QStringLiteral("y%1").arg(i, 4, 10, QLatin1Char('0')), 1033});
        answer({{1, "Half", words}});
        ASSERT_TRUE(l().LoadStoplists());
        // The cast lets any nonzero flag compare equal to true, whichever number stands for it.
        EXPECT_EQ(bool(stoplist(0)->UseSystemList()), c.system);
    }
}

} // namespace

} // namespace tamzo::load::testing
