// The connection test: provider fall-back, failure texts, version and
// compatibility detection, connection string quoting; the loader base's,
// run over both loaders.

#include "loadtestsupport.h"

#include <QFile>

#include <string>
#include <tuple>

namespace tamzo::load::testing {

namespace {

// FallbackTest raises this text with native error 17, and NotFound below repeats it word for word
// with that number at the end, so the two have to change together.
const QString RefusedMessage = QStringLiteral("Unable to connect: Adaptive Server is unavailable or does not exist");

// Expected strings come from the data layer's own builder, so the tests compare the choice of
// profile and values rather than spelling. The profile lookup is dereferenced unchecked: driverId
// has to be one that exists, such as the 1, 2 and 3 used here.
QString profileString(int driverId, const QString &server, const QString &user, const QString &password,
                      const QString &database = QString())
{
    return data::serverConnectionString(*data::providerProfile(driverId), server, user, password, database);
}

// The tests over each loader kind.
class ConnectionTest : public LoadTest, public ::testing::WithParamInterface<LoaderKind>
{
protected:
    ConnectionTest() : LoadTest(GetParam()) {}
};

// The name of a test of a table over each loader kind.
template <class Case>
std::string kindAndCaseName(const ::testing::TestParamInfo<std::tuple<LoaderKind, Case>> &info)
{
    // GoogleTest accepts letters, digits and underscores in a test name and wants it unique within
    // the suite, so case names must keep to that. Sql2008 over the 2000 loader becomes
    // SQL2000_Sql2008.
    return std::string(std::get<0>(info.param) == LoaderKind::SQL2000 ? "SQL2000_" : "SQL2005_") +
           std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Loaders, ConnectionTest, ::testing::Values(LoaderKind::SQL2005, LoaderKind::SQL2000),
                         loaderKindName);

// One run of the provider choice.
struct FallbackCase
{
    const char *name;
    // 0 leaves the choice to the loader, which tries 2, 1, 3 and then 3 again; 1 or 2 fixes one
    // profile and one attempt; 7 matches no profile, so nothing is opened.
    int driverId; // ADODriverID before the test
    // A count of -1 keeps the profile failing for the whole test, while 1 is used up by the first
    // open. With {3, 1} the first try of profile 3 fails and the second gets through.
    QList<std::pair<int, int>> failures; // (ADODriverID, times) whose opens fail
    QList<int> expectedOpens; // the profiles tried, in order
    bool expectedResult;
    // A working fall-back is kept: 0 turns into the profile that opened, for instance 3. When all
    // attempts fail the setting is 0 as before.
    int expectedDriverId; // after the test
    const char *expectedErrorText;
};

class FallbackTest : public LoadTest, public ::testing::WithParamInterface<std::tuple<LoaderKind, FallbackCase>>
{
protected:
    FallbackTest() : LoadTest(std::get<0>(GetParam())) {}
};

TEST_P(FallbackTest, TriesTheProvidersInTurn)
{
    const FallbackCase &c = std::get<1>(GetParam());
    setDriverId(c.driverId);
    for (const auto &[id, times] : c.failures)
        source->failConnections(id, 17, RefusedMessage, times);
    recordProductVersion("9.00.4035.00");
    recordCompatibilityLevel("Sales", "90");

    int serverType = -1;
    // Starting with a text shows that the call overwrites it, also on success, where the expected
    // text is empty.
    QString errorText = "stale";
    EXPECT_EQ(subject->TestConnection("MAIN", 1433, "sa", "secret", "Sales", 0, serverType, errorText),
              c.expectedResult);
    EXPECT_EQ(errorText, QString::fromUtf8(c.expectedErrorText));
    EXPECT_EQ(driverId(), c.expectedDriverId);

    QStringList expectedOpens;
    for (int id : c.expectedOpens)
        expectedOpens << data::maskPassword(profileString(id, "MAIN", "sa", "secret", "Sales"));
    // The last profile listed is the one that worked, so its string is added once more.
    // TheFourthAttemptWorks lists 2, 1, 3, 3 and so expects five opens, the last three with
    // profile 3.
    if (c.expectedResult)
        expectedOpens << expectedOpens.last(); // the version detection opens it again
    EXPECT_EQ(openedStrings(), expectedOpens);

    // Three endings are told apart: success stores the details, a failure with a text clears them,
    // and a failure without one, as for the unknown choice 7, gets no check of the details here.
    if (c.expectedResult) {
        EXPECT_EQ(serverType, stSQLServer2005);
        EXPECT_EQ(subject->ConnectionString(), profileString(c.expectedDriverId, "MAIN", "sa", "secret", "Sales"));
        EXPECT_EQ(subject->Server(), QStringLiteral("MAIN"));
    } else if (*c.expectedErrorText) {
        EXPECT_EQ(subject->Server(), QString()); // the details are cleared
        EXPECT_EQ(subject->ConnectionString(), QString());
        EXPECT_EQ(subject->Schema()->DisplayName(), QString());
    }
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

const char *const NotFound = "The Database Server MAIN.Sales was not found. Check your server name or IP address."
                             "|Error Message: Unable to connect: Adaptive Server is unavailable or does not exist 17";

INSTANTIATE_TEST_SUITE_P(
    Providers, FallbackTest,
    ::testing::Combine(
        ::testing::Values(LoaderKind::SQL2005, LoaderKind::SQL2000),
        ::testing::Values(
            FallbackCase{"AllFailTheLastAttemptDescribes", 0, {{2, -1}, {1, -1}, {3, -1}}, {2, 1, 3, 3}, false, 0,
                         NotFound},
            FallbackCase{"TheFourthAttemptWorks", 0, {{2, -1}, {1, -1}, {3, 1}}, {2, 1, 3, 3}, true, 3, ""},
            FallbackCase{"OnlyTheOlderProfileWorks", 0, {{2, -1}, {1, -1}}, {2, 1, 3}, true, 3, ""},
            FallbackCase{"TheNewestProfileFirst", 0, {}, {2}, true, 2, ""},
            FallbackCase{"ExplicitProviderOnceWithText", 2, {{2, -1}}, {2}, false, 2, NotFound},
            FallbackCase{"ExplicitProviderWorks", 1, {}, {1}, true, 1, ""},
            FallbackCase{"UnknownProviderChoice", 7, {}, {}, false, 7, ""})),
    kindAndCaseName<FallbackCase>);

TEST_P(ConnectionTest, ABlankServerStopsWithoutTextAndKeepsTheDetails)
{
    int serverType = -1;
    QString errorText;
    // Two spaces count as blank although the string is not empty. The call returns false before a
    // connection is tried and, unlike a failed attempt, leaves the details it was given in place:
    // the display name joins server and database with a dot.
    EXPECT_FALSE(subject->TestConnection("  ", 5, "sa", "pw", "Sales", 0, serverType, errorText));
    EXPECT_EQ(errorText, QString());
    EXPECT_EQ(subject->User(), QStringLiteral("sa"));
    EXPECT_EQ(subject->Schema()->DisplayName(), QStringLiteral("  .Sales"));
    EXPECT_TRUE(openedStrings().isEmpty());
}

// Product version and compatibility level: what the test answers, what the
// root and the loader keep, and what is reported.
struct VersionCase
{
    const char *product;
    // The level outranks the product version for the answer and the root: product 9.00.5000.00 at
    // level 80 gives 1 for both. With no database the product version decides alone.
    const char *level; // "" for no database
    int serverType; // answered by TestConnection
    // The test sets the root to -1 beforehand, so -1 in a row means that an unknown product was
    // not turned into a version.
    int rootVersion;
    // Follows the product version, whatever the level: 10.50.1600.1 at level 90 leaves 7 here
    // while TestConnection answers 2.
    int loaderType; // the loader's own ServerType field
    const char *report; // "code|text" or ""
    const char *name;
};

class VersionTest : public LoadTest, public ::testing::WithParamInterface<std::tuple<LoaderKind, VersionCase>>
{
protected:
    VersionTest() : LoadTest(std::get<0>(GetParam())) {}
};

// TestConnection has to return true in every row, even for a product it does not support; such a
// server shows in serverType 0 and in the report, not in the result or errorText.
TEST_P(VersionTest, DetectsServerTypeAndVersion)
{
    const VersionCase &c = std::get<1>(GetParam());
    const QString database = *c.level ? QStringLiteral("Sales") : QString();
    setDriverId(3);
    recordProductVersion(c.product);
    if (*c.level)
        recordCompatibilityLevel(database, c.level);
    subject->Schema()->SetServerVersion(-1);

    int serverType = -1;
    QString errorText;
    EXPECT_TRUE(subject->TestConnection("MAIN", 0, "sa", "pw", database, 0, serverType, errorText));
    EXPECT_EQ(errorText, QString());
    EXPECT_EQ(serverType, c.serverType);
    EXPECT_EQ(subject->Schema()->ServerVersion(), c.rootVersion);
    EXPECT_EQ(subject->ServerType(), c.loaderType);
    EXPECT_EQ(reports(), *c.report ? QStringList{QString::fromUtf8(c.report)} : QStringList());
}

// An unknown level falls back on the product: 9.00 at 65 still gives 2, 2 and 2, with a report
// under code 100. An unknown product is not rescued by a known level: 12.0 at 110 gives 0, -1 and
// 0 under code -15.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionTest,
    ::testing::Combine(
        ::testing::Values(LoaderKind::SQL2005, LoaderKind::SQL2000),
        ::testing::Values(
            VersionCase{"8.00.2039", "80", 1, 1, 1, "", "Sql2000"},
            VersionCase{"9.00.4035.00", "90", 2, 2, 2, "", "Sql2005"},
            VersionCase{"9.00.5000.00", "80", 1, 1, 2, "", "Sql2005AtLevel80"},
            VersionCase{"10.0.5500.0", "100", 7, 3, 7, "", "Sql2008"},
            VersionCase{"10.50.1600.1", "90", 2, 2, 7, "", "Sql2008R2AtLevel90"},
            VersionCase{"11.0.2100.60", "110", 7, 3, 7, "", "Sql2012"},
            VersionCase{"10.50.1600.1", "", 7, 3, 7, "", "NoDatabase"},
            VersionCase{"9.00.4035.00", "65", 2, 2, 2,
                        "100|Your selected database reported a version number of 65 which is not supported.",
                        "UnknownLevel"},
            VersionCase{"12.0.2000.8", "110", 0, -1, 0,
                        "-15|Unknown Server Version##Your database server reported a version number of 12.0.2000.8 "
                        "which is not supported.",
                        "UnknownProduct"},
            VersionCase{"1.5", "", 0, -1, 0,
                        "-15|Unknown Server Version##Your database server reported a version number of 1.5 which is "
                        "not supported.",
                        "UnknownShortProduct"})),
    kindAndCaseName<VersionCase>);

// The open through profile 2 succeeds here; it is the answer 7.00 that makes the loader switch to
// profile 3 and connect again. The database has to be carried into the new string, and the switch
// shows in the driver setting too.
TEST_P(ConnectionTest, SqlServer7ThroughNativeClientMovesToTheOlderProfileKeepingTheDatabase)
{
    setDriverId(2);
    recordProductVersion("7.00.1063");
    recordCompatibilityLevel("Sales", "70");
    int serverType = -1;
    QString errorText;
    EXPECT_TRUE(subject->TestConnection("OLD", 0, "sa", "pw", "Sales", 0, serverType, errorText));
    EXPECT_EQ(serverType, stSQLServer);
    EXPECT_EQ(driverId(), 3);
    EXPECT_EQ(subject->ConnectionString(), profileString(3, "OLD", "sa", "pw", "Sales"));
    EXPECT_EQ(subject->Schema()->ServerVersion(), sv7);
}

// Values that could end a pair early or add a key stay inside their
// braces; the password is in no text the test gives out.
TEST_P(ConnectionTest, ConnectionStringsQuoteEveryValueAndHideThePassword)
{
    // Without braces the semicolon would end the pair, and the rest would read as a key of its own
    // that turns on integrated security.
    const QString server = QStringLiteral("MAIN;Trusted_Connection=Yes");
    const QString user = QStringLiteral(" DOM\\sa=x ");
    const QString password = QStringLiteral("p;w=d '{x");
    // A closing brace ends a braced value unless it is escaped, so this name tests the escaping.
    // It holds no semicolon, whereas the refused password further down has a brace and then a
    // semicolon.
    const QString database = QStringLiteral("Sa}les=x");
    setDriverId(3);
    recordProductVersion("9.00.4035.00");
    recordCompatibilityLevel(database, "90");

    int serverType = -1;
    QString errorText;
    ASSERT_TRUE(subject->TestConnection(server, 0, user, password, database, 0, serverType, errorText))
        << errorText.toStdString();
    const QString stored = subject->ConnectionString();
    EXPECT_EQ(data::connectionStringValue(stored, "Server"), server);
    EXPECT_EQ(data::connectionStringValue(stored, "UID"), user);
    EXPECT_EQ(data::connectionStringValue(stored, "PWD"), password);
    EXPECT_EQ(data::connectionStringValue(stored, "Database"), database);
    // An absent key converts to false, which proves that the key written inside the server name
    // did not become a pair.
    EXPECT_FALSE(data::connectionStringValue(stored, "Trusted_Connection"));

    // A failing connection: neither the failure text nor any log holds it.
    source->failConnections(0, 18456, QStringLiteral("Login failed for user 'dom\\sa}x'."));
    // The failure set for id 0 also catches profile 3, the one in use.
    EXPECT_FALSE(subject->TestConnection(server, 0, user, password, database, 0, serverType, errorText));
    EXPECT_FALSE(errorText.isEmpty());
    EXPECT_FALSE(subject->OpenConnection());
    // Everything the failures gave out is gathered in one list: the reports, the text of the
    // failed test and the whole log of the source.
    QStringList texts = reports();
    texts << errorText;
    for (const data::FixtureLogEntry &e : source->log())
        texts << e.text;
    for (const QString &t : texts)
        EXPECT_FALSE(t.contains(password)) << t.toStdString();

    // A value the driver cannot be given safely is refused, without its text.
    const QString refused = QStringLiteral("p}w;d");
    EXPECT_FALSE(subject->TestConnection("MAIN", 0, "sa", refused, "", 0, serverType, errorText));
    EXPECT_TRUE(errorText.startsWith("Connection Error|")) << errorText.toStdString();
    EXPECT_FALSE(errorText.contains(refused));

    // A blank user name: integrated security, no password at all.
    source = std::make_shared<data::FixtureSource>();
    // The old source still fails its connections, so a new one is put in its place; the same
    // loader then works on with it.
    data::DataSource::setCurrent(source);
    recordProductVersion("9.00.4035.00");
    // A password is passed all the same, to show that it is dropped along with the blank user
    // rather than sent beside Trusted_Connection.
    ASSERT_TRUE(subject->TestConnection("MAIN", 0, "  ", password, "", 0, serverType, errorText));
    const QString integrated = subject->ConnectionString();
    EXPECT_EQ(data::connectionStringValue(integrated, "Trusted_Connection"), QStringLiteral("Yes"));
    EXPECT_FALSE(data::connectionStringValue(integrated, "UID"));
    EXPECT_FALSE(data::connectionStringValue(integrated, "PWD"));
    EXPECT_FALSE(integrated.contains(password));
}

// The load-time check of the 2005 loader on its own connection: the
// compatibility level has the last word, and when it cannot be read the
// schema is taken for SQL Server 2005.
struct LoadTimeCase
{
    const char *product; // nullptr: the version query fails
    const char *level; // nullptr: the level query fails
    // Handed to CheckServerVersion. For level 65 it turns the result round, true giving false and
    // false giving true, while the message is the same in both rows.
    bool report;
    bool result;
    int rootVersion;
    // Taken from the product version, so it is 0 where the product cannot be read, even if the
    // level is known.
    int loaderType;
    const char *message;
};

class LoadTimeVersionTest : public LoadTest, public ::testing::WithParamInterface<LoadTimeCase>
{
};

TEST_P(LoadTimeVersionTest, ChecksOnTheWorkingConnection)
{
    const LoadTimeCase &c = GetParam();
    if (c.product)
        recordProductVersion(c.product);
    else
        source->addError(productVersionQuery(), 2812, "Could not find stored procedure 'master..xp_msver'.");
    if (c.level)
        recordCompatibilityLevel("Sales", c.level);
    else
        source->addError(compatibilityLevelQuery("Sales"), 229, "The SELECT permission was denied.");
    // The connection string below names no database, so the level query has to take Sales from the
    // schema; without this name it would not match the recorded query.
    loader->Schema()->SetDatabaseName("Sales");
    loader->Schema()->SetServerVersion(-1);
    loader->SetConnectionString(data::serverConnectionString(*data::providerProfile(2), "MAIN", "sa", "pw"));
    ASSERT_TRUE(loader->OpenConnection());

    EXPECT_EQ(loaderObject()->CheckServerVersion(c.report), c.result);
    EXPECT_EQ(loader->Schema()->ServerVersion(), c.rootVersion);
    EXPECT_EQ(loader->ServerType(), c.loaderType);
    EXPECT_EQ(reports(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
}

// When product 10.0 is read but the level is not, the root becomes 2 and the loader type 7,
// without a message. When neither can be read and the flag is set, the root is again 2, the type
// is 0 and the level query's error is reported.
INSTANTIATE_TEST_SUITE_P(
    LoadTime, LoadTimeVersionTest,
    ::testing::Values(
        LoadTimeCase{"10.50.1600.1", "90", true, true, 2, 7, ""},
        LoadTimeCase{"9.00.4035.00", "80", true, true, 1, 2, ""},
        LoadTimeCase{"11.0.2100.60", "110", true, true, 3, 7, ""},
        LoadTimeCase{"12.0.2000.8", "110", true, false, -1, 0,
                     "-15|Unknown Server Version##Your database server reported a version number of 12.0.2000.8 "
                     "which is not supported."},
        LoadTimeCase{"9.00.4035.00", "65", true, false, 2, 2,
                     "100|Unknown Server Version##Your database server reported a version number of 65 which is "
                     "not supported."},
        LoadTimeCase{"9.00.4035.00", "65", false, true, 2, 2,
                     "100|Unknown Server Version##Your database server reported a version number of 65 which is "
                     "not supported."},
        LoadTimeCase{"10.0.5500.0", nullptr, true, true, 2, 7, ""},
        LoadTimeCase{nullptr, "100", false, false, -1, 0, ""},
        LoadTimeCase{nullptr, nullptr, true, true, 2, 0,
                     "100|Cannot Determine Server Version##An error has occured while determining your SQL Server "
                     "version.|The SELECT permission was denied."}));

TEST(VersionQueries, TheDatabaseNameIsALiteralWithQuotesDoubled)
{
    // The name goes into the statement as text, so a quote left single would end the literal after
    // the O. Doubling turns O'Brien into N'O''Brien'.
    EXPECT_EQ(compatibilityLevelQuery("O'Brien"),
              QStringLiteral("Select cmptlevel From master.dbo.sysdatabases WITH (NOLOCK) Where name = N'O''Brien' "
                             "--sp_password"));
}

TEST_F(LoadTest, TypeNamesOfParameters)
{
    const com::ComPtr<IUDT> phone = CoSQLUDT::Create<IUDT>();
    phone->Initialise(events->asEvents(), options.get());
    // A numeric text is looked up as a type id. 257 is this type's, and its closing bracket comes
    // back doubled; 56 gives [int] without having been added here; 999 matches nothing and gives
    // an empty name. A text that is no number is returned as it is.
    phone->SetID(257);
    phone->SetOwner("dbo");
    phone->SetName("Ph]one");
    int index = 0;
    ASSERT_TRUE(loader->Schema()->UDTs()->Add(phone.get(), index));

    const struct
    {
        const char *text;
        const char *name;
    } rows[] = {{"56", "[int]"}, {"257", "[dbo].[Ph]]one]"}, {"999", ""}, {"nvarchar(20)", "nvarchar(20)"}};
    for (const auto &row : rows) {
        QString name = "stale";
        loaderObject()->GetDatatypeName(row.text, name);
        EXPECT_EQ(name, QString::fromUtf8(row.name)) << row.text;
    }
}

// The failure texts of the test, by what the provider reported.
TEST_P(ConnectionTest, FailureTextsNameTheServerAndTheProviderError)
{
    const struct
    {
        const char *name;
        int driverId;
        const char *version; // nullptr: the first attempt fails with the error below
        // Shown in decimal when the first attempt fails, as in 17142, but in hexadecimal once SQL
        // Server 7 has been detected: 18456 becomes 4818 and 214774 becomes 346F6.
        int native;
        const char *message;
        const char *text;
    } rows[] = {
        {"paused", 2, nullptr, 17142, "SQL Server service has been paused. No new connections will be allowed.",
         "SQL Server service has been paused. No new connections will be allowed.|Error Code: 17142"},
        {"refused", 1, nullptr, 10061, "No connection could be made because the target machine actively refused it.",
         "The Database Server MAIN.Sales was not found. Check your server name or IP address.|Error Message: No "
         "connection could be made because the target machine actively refused it. 10061"},
        // SQL Server 7 reached only through a Native Client profile: the
        // older profile fails; its details are already cleared.
        {"sql7 password", 2, "7.00.1063", 214774, "Login failed.",
         "Your selected server cannot authenticate you, Please check your password for .|Error Number: 346F6 "
         "<br><br>Error: Login failed."},
        {"sql7 unknown", 1, "7.00.1063", 147500037, "Server not found.",
         "Cannot find your selected server,  may be offline or is unknown.|Error Number: 8CAAC05 <br><br>Error: "
         "Server not found."},
        {"sql7 other", 2, "7.00.1063", 18456, "Login failed for user 'sa'.",
         "Cannot open your server, .|Error Number: 4818 <br><br>Error: Login failed for user 'sa'."},
    };
    for (const auto &row : rows) {
        // A new source per row, since the failures and answers recorded for the row before would
        // otherwise still apply.
        source = std::make_shared<data::FixtureSource>();
        data::DataSource::setCurrent(source);
        setDriverId(row.driverId);
        if (row.version) {
            recordProductVersion(row.version);
            recordCompatibilityLevel("Sales", "70");
            // Profile 3 is the one the SQL Server 7 switch goes to. The first open under
            // row.driverId succeeds and tells the version, and this failure then meets the second
            // attempt.
            source->failConnections(3, row.native, row.message);
        } else {
            source->failConnections(row.driverId, row.native, row.message);
        }
        int serverType = -1;
        QString errorText;
        EXPECT_FALSE(subject->TestConnection("MAIN", 0, "sa", "pw", "Sales", 0, serverType, errorText)) << row.name;
        EXPECT_EQ(errorText, QString::fromUtf8(row.text)) << row.name;
        EXPECT_EQ(subject->Server(), QString()) << row.name;
        EXPECT_EQ(subject->ConnectionString(), QString()) << row.name;
    }
    EXPECT_TRUE(reports().isEmpty());
}

// The plug-in serves the class; a loader made through it uses the same
// data source and schema model as the program.
TEST_F(LoadTest, PluginServesTheLoader)
{
    const QString plugin = com::pluginFolder() + QStringLiteral("/MsSql2005Load.so");
    ASSERT_TRUE(QFile::exists(plugin)) << plugin.toStdString();
    // With the class still registered in the process it could be served from here, and the plug-in
    // would go untested.
    com::revokeClassesInProcess(sql2005LoadClasses());
    struct Restore
    {
        // Runs however the test is left, by a failed ASSERT too, so that later tests find the
        // class in the process again.
        ~Restore() { com::registerClassesInProcess(sql2005LoadClasses()); }
    } restore;
    ASSERT_EQ(com::registerServer(plugin), com::S_Ok);
    EXPECT_TRUE(com::registeredServer(catalogue::CLASS_SQL2005Load).endsWith(QStringLiteral("MsSql2005Load.so")));

    const com::ComPtr<ILoad> remote = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
    remote->Initialise(events->asEvents(), options.get());
    setDriverId(0);
    recordProductVersion("10.50.1600.1");
    recordCompatibilityLevel("Sales", "100");
    int serverType = -1;
    QString errorText;
    // The answers were recorded in the program's own source, so a right server type proves that
    // the plug-in works on that source and not on one of its own.
    EXPECT_TRUE(remote->TestConnection("MAIN", 0, "sa", "pw", "Sales", 0, serverType, errorText));
    EXPECT_EQ(serverType, stSQLServer2008);
    EXPECT_TRUE(remote.query<ISQL2005Load>());
    // Passing nothing takes the place of the events and options given above, which come from the
    // fixture. The schema is reached through the loader and goes first.
    remote->Schema()->Initialise(nullptr, nullptr, nullptr);
    remote->Initialise(nullptr, nullptr);
}

} // namespace

} // namespace tamzo::load::testing
