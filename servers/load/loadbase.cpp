/*
 * Serves as the common base of the database loaders: it holds the events, options, schema root and
 * login details, answers unimplemented reads with a reported failure, and tests connections.
 * BaseInitialise comes first, since takeSchema hands its events and options to the root and the
 * test reads the driver id from the options. BaseTestConnection opens the server through
 * TryProvider, then CheckServerVersion and CheckCompatibilityLevel settle the version, which is
 * kept both here and in the root. Failures leave by two routes: ReportError passes them to the
 * events object, while DescribeConnectionError writes into the text of the test's caller.
 */
#include "loadbase.h"

#include "eventhelpers.h"
#include "texthelpers.h"

#include "com/errors.h"

#include <stdexcept>

namespace tamzo::load {

namespace {

// ADODriverID: which provider profile the connection test uses.
constexpr int NativeClient = 1; // "SQLNCLI"
constexpr int NativeClient10 = 2; // "SQLNCLI10"
constexpr int SqlOleDb = 3; // "SQLOLEDB"

// The seconds the connection test waits for a login and for each query.
constexpr int TestTimeout = 10;

// The cast to unsigned keeps negative codes readable: -1 gives FFFFFFFF rather than a minus sign
// and digits, and 18456 gives 4818.
QString hexNumber(int number)
{
    return QString::number(quint32(number), 16).toUpper();
}

} // namespace

// The two library exception types are tried first because they carry their text as a QString;
// anything else falls back to what(), read as UTF-8.
QString exceptionText(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const data::DataError *>(&e))
        return d->message();
    if (const auto *c = dynamic_cast<const com::ComError *>(&e))
        return c->message();
    return QString::fromUtf8(e.what());
}

// Matches only the start of the version text, so "8.00.2039" gives sv8 and "10.50.1600.1" gives
// sv10. Versions starting with 11 share the values of 10. For other text, such as "12.0", it
// returns false and leaves both outputs untouched.
bool serverVersionOfProduct(const QString &version, int &serverVersion, int &serverType)
{
    if (version.startsWith(u'7')) {
        serverVersion = sv7;
        serverType = stSQLServer;
    } else if (version.startsWith(u'8')) {
        serverVersion = sv8;
        serverType = stSQLServer;
    } else if (version.startsWith(u'9')) {
        serverVersion = sv9;
        serverType = stSQLServer2005;
    } else if (version.startsWith(QLatin1String("10")) || version.startsWith(QLatin1String("11"))) {
        serverVersion = sv10;
        serverType = stSQLServer2008;
    } else {
        return false;
    }
    return true;
}

// Levels are compared as whole text, unlike the prefixes above: "80" matches, "80.0" does not. An
// unknown level leaves serverVersion as it was.
bool serverVersionOfLevel(const QString &level, int &serverVersion)
{
    if (level == QLatin1String("70"))
        serverVersion = sv7;
    else if (level == QLatin1String("80"))
        serverVersion = sv8;
    else if (level == QLatin1String("90"))
        serverVersion = sv9;
    else if (level == QLatin1String("100") || level == QLatin1String("110"))
        serverVersion = sv10;
    else
        return false;
    return true;
}

QString productVersionQuery()
{
    return QStringLiteral("master..xp_msver 'ProductVersion' --sp_password");
}

// The name lands inside an N'...' literal, hence the pass through QuoteStr. NOLOCK lets the read
// go on without waiting for locks on the system table, and the tail after the two dashes is a
// comment to the server.
QString compatibilityLevelQuery(const QString &database)
{
    return QStringLiteral("Select cmptlevel From master.dbo.sysdatabases WITH (NOLOCK) Where name = N'") +
           QuoteStr(database) + QStringLiteral("' --sp_password");
}

// ---- LoadBase ------------------------------------------------------------------------

LoadBase::LoadBase() = default;

// The test objects go first, then the root is detached from this loader, so that it is not left
// naming a loader that no longer exists.
LoadBase::~LoadBase()
{
    FreeTestObjects();
    releaseSchema();
}

// The flag records that this root was given a loader, which releaseSchema has to take back. A root
// that arrives through setSchema never sets it, so its own loader is left alone.
void LoadBase::takeSchema(const com::ComPtr<ISchema> &root, com::IDispatch *loader)
{
    releaseSchema();
    root->Initialise(FEvents.get(), FOptions.get(), loader);
    FSchema = root;
    m_schemaNamesLoader = true;
}

void LoadBase::setSchema(ISchema *root)
{
    // Setting the root already held must change nothing: going on would release it and drop the
    // flag that takeSchema set.
    if (root == FSchema.get())
        return;
    releaseSchema();
    FSchema = com::ComPtr<ISchema>(root);
}

void LoadBase::releaseSchema()
{
    // The root does not hold its loader: take the loader away from it
    // before the loader may go.
    if (FSchema && m_schemaNamesLoader)
        FSchema->Initialise(FSchema->Events().get(), FSchema->Options().get(), nullptr);
    m_schemaNamesLoader = false;
    FSchema = nullptr;
}

// The new events and options are in place before the old root is released; releaseSchema reads the
// root's own pair, so the swap does not affect it. Login details and versions then restart from
// empty, and a new root has to be supplied afterwards.
void LoadBase::BaseInitialise(IEvents *Events, IOptions *Options)
{
    FEvents = com::ComPtr<IEvents>(Events);
    FOptions = com::ComPtr<IOptions>(Options);
    releaseSchema();
    FServer.clear();
    FUser.clear();
    FPassword.clear();
    FDatabase.clear();
    FSnapshot.clear();
    FConnectionString.clear();
    FPort = 0;
    FServerType = 0;
    FAuthMode = 0;
    m_serverVersion = 0;
}

// Returns false so that a default reader can report and fail in one statement. With Colon the text
// reads "TLoad.LoadTables: function not overridden"; without it, "TLoad.LoadViews function not
// overridden".
bool LoadBase::NotOverridden(const char *Name, bool Colon)
{
    ReportError(QStringLiteral("TLoad.") + QString::fromLatin1(Name) + (Colon ? QStringLiteral(":") : QString()) +
                    QStringLiteral(" function not overridden"),
                0);
    return false;
}

void LoadBase::ReportError(const QString &Text, int Code)
{
    StoreErrorDetails(FEvents.get(), Text, Code);
}

// Generates one failing body per reader. The # operator turns the method name into the text that
// is reported, so the two cannot drift apart.
#define TAMZO_READER_DEFAULT(Name, Colon)                                                                       \
    bool LoadBase::Name() { return NotOverridden(#Name, Colon); }
TAMZO_READER_DEFAULT(LoadTables, true)
TAMZO_READER_DEFAULT(LoadColumns, true)
TAMZO_READER_DEFAULT(LoadConstraintsDefaultsAndRules, false)
TAMZO_READER_DEFAULT(LoadIndexes, false)
TAMZO_READER_DEFAULT(LoadForeignKeys, false)
TAMZO_READER_DEFAULT(LoadFullTextIndexes, false)
TAMZO_READER_DEFAULT(LoadViews, false)
TAMZO_READER_DEFAULT(LoadProcedures, false)
TAMZO_READER_DEFAULT(LoadFunctions, false)
TAMZO_READER_DEFAULT(LoadTriggers, false)
TAMZO_READER_DEFAULT(LoadUDTs, false)
TAMZO_READER_DEFAULT(LoadUsers, false)
TAMZO_READER_DEFAULT(LoadRoles, false)
TAMZO_READER_DEFAULT(LoadCatalogs, false)
TAMZO_READER_DEFAULT(LoadDiagrams, false)
TAMZO_READER_DEFAULT(LoadDependencies, false)
TAMZO_READER_DEFAULT(LoadProperties, false)
TAMZO_READER_DEFAULT(LoadPermissions, false)
TAMZO_READER_DEFAULT(UpdateDefinitions, false)
#undef TAMZO_READER_DEFAULT

bool LoadBase::UpdateItem(IBaseObject *)
{
    return NotOverridden("UpdateItem", false);
}

bool LoadBase::UpdateDefinition(IBaseObject *)
{
    return NotOverridden("UpdateDefinition", false);
}

bool LoadBase::InsertOwner(IBaseObject *)
{
    return NotOverridden("InsertOwner", false);
}

// The root's version wins while there is a root; the loader's own copy answers only without one.
int LoadBase::rootServerVersion() const
{
    return FSchema ? FSchema->ServerVersion() : m_serverVersion;
}

// Writes both copies, so the version found during a test is still there after the root is
// released.
void LoadBase::setRootServerVersion(int value)
{
    m_serverVersion = value;
    if (FSchema)
        FSchema->SetServerVersion(value);
}

int LoadBase::intOption(const QString &id) const
{
    if (!FOptions)
        throw std::runtime_error("Options not assigned");
    return FOptions->GetColumnIntValue(id);
}

// The option comes back as a number, and any nonzero value counts as true.
bool LoadBase::boolOption(const QString &id) const
{
    if (!FOptions)
        throw std::runtime_error("Options not assigned");
    return FOptions->GetColumnBoolValue(id) != 0;
}

// Missing options throw instead of yielding 0, because 0 is a real setting here: it asks
// BaseTestConnection to detect the provider.
int LoadBase::driverId() const
{
    if (!FOptions)
        throw std::runtime_error("Options not assigned");
    const com::ComPtr<IGeneralOptions> general = FOptions->GeneralOptions();
    if (!general)
        throw std::runtime_error("General options not assigned");
    return general->ADODriverID();
}

void LoadBase::setDriverId(int value)
{
    if (!FOptions)
        throw std::runtime_error("Options not assigned");
    const com::ComPtr<IGeneralOptions> general = FOptions->GeneralOptions();
    if (!general)
        throw std::runtime_error("General options not assigned");
    general->SetADODriverID(value);
}

// ---- the connection test ---------------------------------------------------------------

void LoadBase::CreateTestObjects()
{
    // Frees leftovers first, so a repeated call starts with a fresh pair. The connection must
    // exist before the query, which is built on its raw pointer.
    FreeTestObjects();
    FDB = data::DataSource::current()->createConnection();
    FDB->setLoginTimeout(60);
    FDB->setCommandTimeout(600);
    FQ = std::make_unique<LoadQuery>(FDB.get());
    FQ->SetCacheSize(25);
    FQ->SetCommandTimeout(600);
}

// Also runs from the destructor, so an exception from closing the query is swallowed. The query is
// destroyed before the connection it was built on. Calling this with nothing created is harmless.
void LoadBase::FreeTestObjects()
{
    try {
        if (FQ)
            FQ->Close();
    } catch (...) {
    }
    FQ.reset();
    if (FDB)
        FDB->close(); // never throws
    FDB.reset();
}

// Number only marks the caller in the reported text: 70 comes from CheckServerVersion and 80 from
// CheckCompatibilityLevel.
bool LoadBase::CheckAssignment(int Number)
{
    try {
        if (!FQ) {
            ReportError(QStringLiteral("Q not assigned ") + QString::number(Number), -200);
            return false;
        }
        if (!FDB) {
            ReportError(QStringLiteral("DB not assigned ") + QString::number(Number), -200);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        ReportError(QStringLiteral("Error in Check Assignment: ") + exceptionText(e), 0);
        return false;
    }
}

// Gives "server.database", or the server alone when the database is blank or only spaces.
QString LoadBase::serverLabel() const
{
    if (FDatabase.trimmed().isEmpty())
        return FServer;
    return FServer + u'.' + FDatabase;
}

// Blanks the names in the root as well, so that it does not go on showing a server that could not
// be opened. The root itself and the server type stay.
void LoadBase::ClearConnectionDetails()
{
    FServer.clear();
    FUser.clear();
    FPassword.clear();
    FDatabase.clear();
    FSnapshot.clear();
    FConnectionString.clear();
    FPort = 0;
    if (FSchema) {
        FSchema->SetDisplayName(QString());
        FSchema->SetServerName(QString());
        FSchema->SetDatabaseName(QString());
    }
}

// Kind 1 words the failure as a server not found, 2 as a paused service, and any other value as a
// general failure. Only the first diagnostic record is used, and without one the text rests on
// Message.
void LoadBase::DescribeConnectionError(const QString &Message, int Kind)
{
    // The target is set only while BaseTestConnection runs; outside it there is nowhere to write.
    if (!m_errorText)
        return;
    const bool hasRecord = !m_lastErrors.isEmpty();
    const int number = hasRecord ? m_lastErrors.first().nativeError : 0;
    const QString description = hasRecord ? m_lastErrors.first().message : QString();
    const QString label = serverLabel();
    QString text;
    if (Kind == 1) {
        text = QStringLiteral("The Database Server ") + label +
               QStringLiteral(" was not found. Check your server name or IP address.|Error Message: ") + Message;
        if (hasRecord)
            text += u' ' + QString::number(number);
    } else if (Kind == 2) {
        text = hasRecord ? Message + QStringLiteral("|Error Code: ") + QString::number(number)
                         : QStringLiteral("Connection Failure ") + Message;
    } else if (!hasRecord) {
        text = QStringLiteral("Connection Error|") + Message;
    } else {
        const QString details =
            QStringLiteral(".|Error Number: ") + hexNumber(number) + QStringLiteral(" <br><br>Error: ") + description;
        if (number == 214774)
            text = QStringLiteral("Your selected server cannot authenticate you, Please check your password for ") +
                   label + details;
        else if (number == 147500037)
            text = QStringLiteral("Cannot find your selected server, ") + label +
                   QStringLiteral(" may be offline or is unknown") + details;
        else
            text = QStringLiteral("Cannot open your server, ") + label + details;
    }
    *m_errorText = text;
}

bool LoadBase::TryNativeClient(bool Silent)
{
    return TryProvider(NativeClient, Silent);
}

bool LoadBase::TryNativeClient10(bool Silent)
{
    return TryProvider(NativeClient10, Silent);
}

bool LoadBase::TrySqlOleDb(bool Silent)
{
    return TryProvider(SqlOleDb, Silent);
}

// One connection attempt through the profile of an ADODriverID. The loader
// keeps the string without the database; the test connection opens the
// one with it.
bool LoadBase::TryProvider(int DriverId, bool Silent)
{
    const data::ProviderProfile *profile = data::providerProfile(DriverId);
    FConnectionString = data::serverConnectionString(*profile, FServer, FUser, FPassword);
    const QString opened = data::serverConnectionString(*profile, FServer, FUser, FPassword, FDatabase);
    // A query or connection may still be open here: the SQL Server 7 retry arrives after
    // CheckServerVersion has used both. They are closed before the string is replaced.
    if (FQ)
        FQ->Close();
    FDB->close();
    FDB->setConnectionString(opened);
    QString message;
    try {
        FDB->open();
        // Drops the records of earlier silent attempts, which no longer matter once a provider has
        // connected.
        m_lastErrors.clear();
        // Stores the provider that worked, which is how BaseTestConnection learns the outcome of
        // detection.
        setDriverId(DriverId);
        // Opening was the whole test. CheckServerVersion opens the connection again when it needs
        // it.
        FDB->close();
        return true;
    } catch (const data::DataError &e) {
        m_lastErrors = e.diagnostics();
        message = e.message();
    } catch (const std::exception &e) {
        m_lastErrors.clear();
        message = exceptionText(e);
    }
    // A silent failure must leave before the details are cleared, because the next provider in the
    // detection chain still needs the server, user and password.
    if (Silent)
        return false;
    // Lower case makes the phrase search independent of capitals in the provider's message.
    const QString lower = message.toLower();
    int kind = 1;
    if (lower.contains(QLatin1String("target machine actively refused it")))
        kind = 1;
    else if (lower.contains(QLatin1String("sql server service has been paused.")))
        kind = 2;
    // The description has to come before the clearing, as its label is built from the server and
    // database names.
    DescribeConnectionError(message, kind);
    ClearConnectionDetails();
    return false;
}

// Returns true once the server could be opened, even if its version stays unknown. When it returns
// false, ServerType keeps the value the caller gave it.
bool LoadBase::BaseTestConnection(const QString &Server, int Port, const QString &User, const QString &Password,
                                  const QString &Database, int AuthMode, int &ServerType, QString &ErrorText)
{
    Q_UNUSED(AuthMode);
    ErrorText.clear();
    // Lends the caller's string to DescribeConnectionError for the length of this call; it is
    // taken back before returning, since the reference may not outlive it.
    m_errorText = &ErrorText;
    m_lastErrors.clear();
    bool result = false;
    try {
        CreateTestObjects();
        // Replaces the long limits from CreateTestObjects, 60 and 600 seconds, so that an
        // unreachable server does not hold up the test for that long.
        FDB->setLoginTimeout(TestTimeout);
        FDB->setCommandTimeout(TestTimeout);
        FQ->SetCommandTimeout(TestTimeout);

        FServer = Server;
        FPort = Port;
        FUser = User;
        FPassword = Password;
        FDatabase = Database;
        FSnapshot.clear();
        FConnectionString.clear();
        if (FSchema) {
            FSchema->SetDisplayName(Server + u'.' + Database);
            FSchema->SetServerName(Server);
            FSchema->SetDatabaseName(Database);
        }

        // A blank server name skips every attempt: the result stays false and ErrorText stays
        // empty.
        if (!Server.trimmed().isEmpty()) {
            bool connected = false;
            switch (driverId()) {
            case 0:
                // Detect: the newest provider first, silently; the last
                // attempt describes its failure.
                connected = TryNativeClient10(true) || TryNativeClient(true) || TrySqlOleDb(true) || TrySqlOleDb(false);
                break;
            case NativeClient:
                connected = TryNativeClient(false);
                break;
            case NativeClient10:
                connected = TryNativeClient10(false);
                break;
            case SqlOleDb:
                connected = TrySqlOleDb(false);
                break;
            default:
                break;
            }
            // Read again because TryProvider has overwritten the option. With detection at 0, if
            // NativeClient10 fails and NativeClient opens, this gives 1.
            const int used = connected ? driverId() : 0;
            if (used >= NativeClient && used <= SqlOleDb) {
                // TryProvider left the string without the database; from here the loader keeps the
                // one that was actually opened.
                FConnectionString = FDB->connectionString();
                // The login worked but the version could not be told, so the test still succeeds,
                // with an unknown type.
                if (!CheckServerVersion(false)) {
                    ServerType = stUnknown;
                    result = true;
                } else {
                    // This may be the database's level rather than the server's version. A "10.50"
                    // server first gives sv10, then a database at level 80 lowers it to sv8, so
                    // the caller gets stSQLServer while FServerType stays at stSQLServer2008.
                    const int version = rootServerVersion();
                    if (version >= sv9) {
                        ServerType = version == sv9 ? stSQLServer2005 : stSQLServer2008;
                        result = true;
                    } else if (version == sv8) {
                        ServerType = stSQLServer;
                        result = true;
                    } else {
                        // SQL Server 7: the Native Client providers do not
                        // reach it; the older profile must.
                        bool reached = true;
                        if (used == NativeClient || used == NativeClient10) {
                            reached = TrySqlOleDb(false);
                            if (reached)
                                FConnectionString = FDB->connectionString(); // keeps the database
                        }
                        if (!reached) {
                            DescribeConnectionError(
                                QStringLiteral("Attempt to connect to a SQL Server 7 database however only Native "
                                               "Client is available and does not support SQL Server 7"),
                                0);
                            ClearConnectionDetails();
                        } else {
                            ServerType = stSQLServer;
                            result = true;
                        }
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        DescribeConnectionError(exceptionText(e), 0);
        ClearConnectionDetails();
        result = false;
    }
    // Reached after success and after a caught exception alike; the connection string has been
    // copied out by now.
    FreeTestObjects();
    m_errorText = nullptr;
    return result;
}

// Report changes how much the compatibility level counts. When false, a failed level check is
// ignored once the product version is known. When true, the level decides the result, and it also
// stands in if the version query throws.
bool LoadBase::CheckServerVersion(bool Report)
{
    if (!CheckAssignment(70))
        return false;
    try {
        FQ->Close();
        if (!FDB->isOpen())
            FDB->open();
        FQ->Attach(FDB->query(productVersionQuery()));
        // Column 3, counted from zero, is the Character_Value of xp_msver, which holds the version
        // as text.
        const QString version = FQ->Recordset()->value(3).toString();
        int serverVersion = 0;
        int serverType = 0;
        const bool known = serverVersionOfProduct(version, serverVersion, serverType);
        if (known) {
            setRootServerVersion(serverVersion);
            FServerType = std::uint8_t(serverType);
        }
        // Closed before the branches below, because CheckCompatibilityLevel attaches its own
        // result to the same query.
        FQ->Close();
        if (!known) {
            ReportError(QStringLiteral("Unknown Server Version##Your database server reported a version number of ") +
                            version + QStringLiteral(" which is not supported."),
                        -15);
            return false;
        }
        if (!Report) {
            CheckCompatibilityLevel(false);
            return true;
        }
        return CheckCompatibilityLevel(false);
    } catch (const std::exception &) {
        if (FQ)
            FQ->Close();
        if (Report)
            return CheckCompatibilityLevel(true);
        return false;
    }
}

// Refines the version already found: a known level overwrites it, an unknown one leaves it and
// returns false. Report governs only the message for an exception; an unsupported level is
// reported either way.
bool LoadBase::CheckCompatibilityLevel(bool Report)
{
    if (!CheckAssignment(80))
        return false;
    try {
        const QString database = FSchema ? FSchema->DatabaseName() : FDatabase;
        // Without a database there is no level to ask for, so the server's version stands and the
        // check passes.
        if (database.isEmpty())
            return true;
        FQ->Close();
        if (!FDB->isOpen())
            FDB->open();
        FQ->Attach(FDB->query(compatibilityLevelQuery(database)));
        const QString level = FQ->Recordset()->value(0).toString();
        int serverVersion = 0;
        const bool known = serverVersionOfLevel(level, serverVersion);
        if (known)
            setRootServerVersion(serverVersion);
        FQ->Close();
        if (!known) {
            ReportError(QStringLiteral("Your selected database reported a version number of ") + level +
                            QStringLiteral(" which is not supported."),
                        100);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        if (FQ)
            FQ->Close();
        if (Report)
            ReportError(QStringLiteral("An error has occured while determining your SQL Server version.|") +
                            exceptionText(e),
                        100);
        return false;
    }
}

} // namespace tamzo::load
