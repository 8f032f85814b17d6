/*
 * Checks that a database schema survives being saved to an XML snapshot file and loaded again.
 * Helper functions build a tree of schema objects with fixed values, saveAll and loadAll send it
 * through the writers and readers of TDBxmlSchema, and the tests then compare objects by value,
 * look for pieces of the saved text, or read the error reports that the events recorder collected.
 * A save runs StartSave, the Save calls and then EndSave with a file name; a load runs StartLoad,
 * the Load calls and then the list getters. Class registration is shared by the whole process, so
 * a test that revokes a class registers the classes again before it goes on.
 */
#include "dbxmlschema.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
#include "testsupport/fulldisk.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "passwords.h"

#include "com/classes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace tamzo;
using tamzo::testing::RecordingEvents;

namespace {

// Registration happens once for a suite, while the folder, the password key path and the event log
// are new for each test, because GoogleTest builds a fresh fixture object every time.
// SnapshotOnAFullDisk derives from this class, so the suite-level pair of functions also runs for
// that suite.
class SnapshotTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The objects are created by class id, so nothing in the tests can be made before both
        // calls have run. TearDownTestSuite undoes them in reverse order.
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
    }
    static void TearDownTestSuite()
    {
        revokeSchemaModelClassesInProcess();
        revokeSharedClassesInProcess();
    }

    void SetUp() override
    {
        // A failed ASSERT leaves SetUp at once and GoogleTest then skips the test body, so no test
        // works with file names in a folder that does not exist.
        ASSERT_TRUE(m_dir.isValid());
        // Stored passwords under a key of the test's own.
        qputenv("TAMZO_PASSWORD_KEY_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("password.key"))));
        // One recorder for each test, so that errors() shows only what this test caused.
        m_events = RecordingEvents::create();
    }
    // The environment belongs to the process, not to the test. If the variable stayed set, a later
    // test would be pointed at a key file in a folder that is already deleted.
    void TearDown() override { qunsetenv("TAMZO_PASSWORD_KEY_FILE"); }

    // Only builds the name; the file need not exist, which the tests for missing and unwritable
    // files make use of. Names are taken as Latin-1.
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    // Writes the bytes as they are and returns the full path. The QFile is closed by its
    // destructor on return, so the text is on disk before the caller loads it. WriteOnly empties
    // an existing file, which lets loops use one name again and again. A failed open is recorded
    // as a test failure but a path is still returned.
    QString write(const char *name, const QByteArray &text) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
    // The error reports received, as "code: text".
    QStringList errors() const
    {
        // The recorder keeps the arguments of each call as texts: argument 0 is the message and
        // argument 1 the code, so they are swapped here. value() gives an empty text for an
        // argument that is not there, so an incomplete call shows up as an odd line and does not
        // stop the test.
        QStringList result;
        for (const auto &call : m_events->callsOf(EventsMember::ErrorDetails))
            result << call.args.value(1) + QStringLiteral(": ") + call.args.value(0);
        return result;
    }

    // A class revoked in process is looked up in the registry store next:
    // one of the test's own, so that nothing another program registered for
    // this user can answer for it.
    tamzo::testing::ScopedRegistryFile m_registry;
    // Deleted with everything in it when the fixture object goes, so tests can use the same file
    // names without meeting each other's files.
    QTemporaryDir m_dir;
    com::ComPtr<RecordingEvents> m_events;
};

// Creates an object by its class id and returns it through the interface I. This goes through the
// class registration, so it works only while the class is registered; two tests revoke classes for
// a moment and must register them again before calling this.
template <class I>
com::ComPtr<I> make(const com::Guid &classId)
{
    return com::createObject<I>(classId);
}

// Appends an item. Add wants an index variable as its second argument; the tests address items by
// the order in which they were added, so its value is dropped.
void add(IObjectList *list, com::IDispatch *item)
{
    int index = 0;
    list->Add(item, index);
}
// The same for a property list. The compiler chooses by the type of the list pointer, so the code
// that builds the fixture need not tell the two list interfaces apart.
void add(IPropertyList *list, com::IDispatch *item)
{
    int index = 0;
    list->Add(item, index);
}

// The milliseconds are not zero on purpose: a writer or reader that lost them would make the
// comparison by value fail.
const QDateTime kModified(QDate(2024, 3, 15), QTime(14, 30, 5, 123));

// Fills the fields that the top-level objects have in common. Ids are chosen by the caller and
// used as links by other objects, for example 101 for the Orders table, which a trigger, a synonym
// and two dependencies refer to.
void setBase(IBaseObject *object, int id, const QString &owner, const QString &name)
{
    object->SetID(id);
    object->SetOwner(owner);
    object->SetName(name);
    object->SetSystemObject(com::WordFalse);
    // Each id gets a date of its own, so values that end up on the wrong object are noticed. Id
    // 101 gives 15 March 2024 plus 101 days, which is 24 June 2024 at 14:30:05.123;
    // ValueFormsInTheFile looks for exactly that date in the text.
    object->SetModified(kModified.addDays(id));
    object->SetPrincipal(QStringLiteral("dbo"));
}

// Fills the extra fields of views, procedures, triggers and functions. The flags are set and the
// three numbers 2, 14 and 3 differ, so a field that is left out or exchanged with another is seen
// after loading.
void setCode(IComplexDefinition *object, const QString &definition)
{
    object->SetDefinition(definition);
    object->SetQualifiedName(com::WordTrue);
    object->SetOwnerLine(2);
    object->SetOwnerPos(14);
    object->SetBracketName(com::WordTrue);
    object->SetQuoted(com::WordTrue);
    object->SetAnsiNulls(com::WordTrue);
    object->SetSetPos(3);
}

// Only name and value come from the caller. The parent and owner texts are the same whatever
// object the property is put on, and are all different from one another, so two exchanged fields
// show up in the comparison.
void addProperty(IPropertyList *list, const QString &name, const QString &value)
{
    auto property = make<ISQLExtendedProperty>(catalogue::CLASS_SQLExtendedProperty);
    property->SetParent(QStringLiteral("Orders"));
    property->SetParentType(QStringLiteral("TABLE"));
    property->SetParentOwner(QStringLiteral("dbo"));
    property->SetOwnerName(QStringLiteral("OrderID"));
    property->SetOwnerType(QStringLiteral("COLUMN"));
    property->SetTypeDesc(QStringLiteral("OBJECT_OR_COLUMN"));
    property->SetPropName(name);
    property->SetPropValue(value);
    add(list, property.get());
}

// Only the user differs from call to call; the other values are fixed so that every permission in
// the fixture has all its fields filled.
void addPermission(IPropertyList *list, const QString &user)
{
    auto permission = make<ISQLPermission>(catalogue::CLASS_SQLPermission);
    permission->SetUser(user);
    permission->SetAction(193);
    permission->SetProtectType(205);
    permission->SetActionName(QStringLiteral("SELECT"));
    permission->SetIncludeOwner(com::WordTrue);
    add(list, permission.get());
}

// `parent` is the id of the object that owns the list and `on` the id of the object it depends on.
// The view calls it with 201 and 101: view 201 depends on table 101.
void addDependency(IPropertyList *list, int parent, int on)
{
    auto dependency = make<ISQLDependency>(catalogue::CLASS_SQLDependency);
    dependency->SetParentID(parent);
    dependency->SetDependencyID(on);
    add(list, dependency.get());
}

// Serves index columns, constraint columns and both sides of a foreign key, since all of these
// lists hold the same kind of entry. `pos` counts from 1.
void addKeyColumn(IPropertyList *list, const QString &name, int pos, int sort)
{
    auto column = make<ISQLConstraintCol>(catalogue::CLASS_SQLConstraintCol);
    column->SetColName(name);
    column->SetColPos(pos);
    column->SetSortDir(sort);
    add(list, column.get());
}

// Appends a column with its basic values and returns it. The list holds the object itself and no
// copy, so what the caller sets afterwards is part of the table: the fixture sets the multi-line
// default of OrderDate after this call, and the round trip test finds it through the list.
com::ComPtr<ISQLColumn> addColumn(IPropertyList *list, const QString &name, int pos, const QString &type)
{
    auto column = make<ISQLColumn>(catalogue::CLASS_SQLColumn);
    column->SetColName(name);
    column->SetPos(pos);
    column->SetUDTType(-1);
    column->SetDataType(type);
    column->SetBaseType(type);
    add(list, column.get());
    return column;
}

// Appends an index with two key columns whose positions and sort values both differ, so that an
// exchange of the two is visible. A null `filter` stands for an index without one. The key columns
// go into the index's own list before the index is added to the table, view or table type.
void addIndex(IPropertyList *list, const QString &name, const QString &filter)
{
    auto index = make<ISQLIndex>(catalogue::CLASS_SQLIndex);
    index->SetIndexName(name);
    index->SetIndexType(1);
    index->SetIsUnique(com::WordTrue);
    index->SetFillFactor(80);
    index->SetIndexGroup(QStringLiteral("PRIMARY"));
    index->SetIncluded(QStringLiteral("[Total]"));
    index->SetIndexID(2);
    index->SetPartitionCol(QStringLiteral("OrderDate"));
    index->SetFilterDefinition(filter);
    index->SetBoxXMax(100);
    index->SetCellsPerObject(16);
    addKeyColumn(index->Columns().get(), QStringLiteral("CustomerID"), 1, 1);
    addKeyColumn(index->Columns().get(), QStringLiteral("OrderDate"), 2, 2);
    add(list, index.get());
}

// The single quote matters: inside a T-SQL literal it is doubled, so a search for the clear
// password alone would miss it in a definition. The tests therefore look for the doubled form as
// well.
const char kLoginPassword[] = "Zq7#login'pw";
// The angle brackets have to be escaped in XML, so this password could appear in the file in two
// spellings; the tests search for both.
const char kRolePassword[] = "Ar9!role<pw>";

// Users with logins (SQL, Windows, none), roles (with members, an
// application role with its password), schemas, certificates and keys.
void addSecurityObjects(ISQLSchema *schema)
{
    // The order of the objects added here is relied on elsewhere. SecurityObjectsReadBack expects
    // this user at index 0, the Windows user at index 1, the application role as the second role,
    // and the certificate and the asymmetric key as the first of their lists.
    auto user = make<ISQLUser>(catalogue::CLASS_SQLUser);
    setBase(user.get(), 1201, QString(), QStringLiteral("appuser"));
    // The definition carries the password clause masked, as the loaders
    // write it; the password is the login's own.
    user->SetDefinition(QStringLiteral("CREATE LOGIN [applogin] WITH PASSWORD = N'********', "
                                       "DEFAULT_LANGUAGE = [us_english]\r\nGO\r\n"
                                       "CREATE USER [appuser] FOR LOGIN [applogin]\r\nGO"));
    user->SetHasDBAccess(com::WordTrue);
    user->SetDefaultSchema(QStringLiteral("sales"));
    addProperty(user->Properties().get(), QStringLiteral("MS_Description"), QStringLiteral("the app"));
    addPermission(user->Permissions().get(), QStringLiteral("appuser"));
    // Login() hands out the login that belongs to the user. Values set through it are the user's
    // own data, and nothing has to be added to a list.
    const auto login = user->Login();
    login->SetID(301);
    login->SetName(QStringLiteral("applogin"));
    login->SetModified(kModified);
    login->SetLanguage(QStringLiteral("us_english"));
    login->SetCredential(QStringLiteral("cred"));
    login->SetCredentialIdentity(QStringLiteral("DOMAIN\\svc"));
    login->SetCredentialID(65536);
    login->SetPolicyChecked(com::WordTrue);
    login->SetExpirationChecked(com::WordTrue);
    // Set in clear in memory. The writer must turn it into the stored form, which begins with an
    // exclamation mark in the file.
    login->SetPassword(QString::fromUtf8(kLoginPassword));
    add(schema->Users().get(), user.get());

    // This login has no password, so an empty password must stay empty and must not be turned into
    // a stored one. SecurityObjectsReadBack checks that it reads back empty.
    auto winUser = make<ISQLUser>(catalogue::CLASS_SQLUser);
    setBase(winUser.get(), 1202, QString(), QStringLiteral("DOMAIN\\ann"));
    winUser->SetUserType(1);
    winUser->Login()->SetName(QStringLiteral("DOMAIN\\ann"));
    winUser->Login()->SetLoginType(1);
    winUser->Login()->SetDisabled(com::WordTrue);
    winUser->Login()->SetModified(kModified);
    add(schema->Users().get(), winUser.get());

    auto certUser = make<ISQLUser>(catalogue::CLASS_SQLUser);
    setBase(certUser.get(), 1203, QString(), QStringLiteral("certuser"));
    certUser->SetUserType(3);
    certUser->SetCertificate(QStringLiteral("SignCert"));
    // The date alone makes the login count as filled. It has to reach the file, since otherwise
    // the loaded login would have no date and differ from this one.
    certUser->Login()->SetModified(kModified); // a login without a name
    add(schema->Users().get(), certUser.get());

    auto role = make<ISQLRole>(catalogue::CLASS_SQLRole);
    setBase(role.get(), 1301, QString(), QStringLiteral("readers"));
    role->SetDefinition(QStringLiteral("CREATE ROLE [readers]\r\nGO"));
    // Three members, one on each line, separated by carriage return and line feed. The doubled
    // quote in the second name is part of the value and must come back as it is, neither halved
    // nor doubled again.
    role->SetUsers(QStringLiteral("appuser\r\nO''Brien\r\nDOMAIN\\ann"));
    addPermission(role->Permissions().get(), QStringLiteral("readers"));
    add(schema->Roles().get(), role.get());
    auto appRole = make<ISQLRole>(catalogue::CLASS_SQLRole);
    setBase(appRole.get(), 1302, QString(), QStringLiteral("app"));
    appRole->SetAppRole(com::WordTrue);
    appRole->SetDefaultSchema(QStringLiteral("sales"));
    appRole->SetPassword(QString::fromUtf8(kRolePassword));
    // Masked like the login above. The real password is kept only in the password property, so
    // definition and password are checked independently of each other.
    appRole->SetDefinition(QStringLiteral("CREATE APPLICATION ROLE [app] WITH PASSWORD = N'********', "
                                          "DEFAULT_SCHEMA = [sales]\r\nGO"));
    add(schema->Roles().get(), appRole.get());

    auto dbSchema = make<ISQLDBSchema>(catalogue::CLASS_SQLDBSchema);
    setBase(dbSchema.get(), 1401, QStringLiteral("dbo"), QStringLiteral("sales"));
    dbSchema->SetDefinition(QStringLiteral("CREATE SCHEMA [sales] AUTHORIZATION [dbo]\r\nGO"));
    addProperty(dbSchema->Properties().get(), QStringLiteral("P"), QStringLiteral("v"));
    addPermission(dbSchema->Permissions().get(), QStringLiteral("readers"));
    add(schema->Schemas().get(), dbSchema.get());

    auto certificate = make<ISQLCertificate>(catalogue::CLASS_SQLCertificate);
    setBase(certificate.get(), 1501, QStringLiteral("dbo"), QStringLiteral("SignCert"));
    certificate->SetDefinition(QStringLiteral("CREATE CERTIFICATE [SignCert]\r\nWITH SUBJECT = N'Signing'"));
    certificate->SetEncryptionType(2);
    certificate->SetActive(com::WordTrue);
    certificate->SetIssuer(QStringLiteral("CN=Issuer"));
    certificate->SetSerialNumber(QStringLiteral("1a 2b"));
    certificate->SetSubject(QStringLiteral("Signing"));
    // Midnight here and the last millisecond of a day for the expiry date below are the two ends
    // of the time part; rounding or dropping a part would move one of them.
    certificate->SetStartDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    certificate->SetExpiryDate(QDateTime(QDate(2034, 12, 31), QTime(23, 59, 59, 999)));
    // Eight hexadecimal digits, which ThumbprintBytes must give as four bytes after loading. The
    // comparison by value does not cover those bytes, so they have a check of their own.
    certificate->SetThumbprint(QStringLiteral("0A1B2C3D"));
    addPermission(certificate->Permissions().get(), QStringLiteral("appuser"));
    add(schema->Certificates().get(), certificate.get());

    auto asymmetric = make<ISQLAsymmetricKey>(catalogue::CLASS_SQLAsymmetricKey);
    setBase(asymmetric.get(), 1601, QStringLiteral("dbo"), QStringLiteral("AsymKey"));
    asymmetric->SetDefinition(QStringLiteral("CREATE ASYMMETRIC KEY [AsymKey]\r\nWITH ALGORITHM = RSA_2048"));
    asymmetric->SetEncryptionType(1);
    asymmetric->SetThumbprint(QStringLiteral("FFEE"));
    asymmetric->SetAlgorithmType(2);
    asymmetric->SetKeyLength(2048);
    addProperty(asymmetric->Properties().get(), QStringLiteral("P"), QStringLiteral("key"));
    add(schema->AsymmetricKeys().get(), asymmetric.get());

    auto symmetric = make<ISQLSymmetricKey>(catalogue::CLASS_SQLSymmetricKey);
    setBase(symmetric.get(), 1701, QStringLiteral("dbo"), QStringLiteral("SymKey"));
    symmetric->SetDefinition(QStringLiteral("CREATE SYMMETRIC KEY [SymKey]\r\nWITH ALGORITHM = AES_256"));
    symmetric->SetAlgorithmType(10);
    symmetric->SetKeyLength(256);
    symmetric->SetKeyGUID(QStringLiteral("{2B0A3A8E-0000-0000-0000-000000000002}"));
    // The parts have one digit and the milliseconds are 10, so the text must be padded: a fraction
    // written as .10 would read back as 100 milliseconds.
    symmetric->SetCreated(QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9, 10)));
    add(schema->SymmetricKeys().get(), symmetric.get());
}

// One object of each Service Broker kind, and in addition a contract and a service with nothing
// but their base values. SecurityBrokerAndOtherKindsInTheFile and TruncatedAndMangledFiles look
// for literal pieces of the text made from these values, so a change here has to be made there
// too.
void addBrokerObjects(ISQLSchema *schema)
{
    auto messageType = make<ISQLMessageType>(catalogue::CLASS_SQLMessageType);
    setBase(messageType.get(), 1801, QStringLiteral("dbo"), QStringLiteral("//Orders/Request"));
    messageType->SetDefinition(QStringLiteral("CREATE MESSAGE TYPE [//Orders/Request]\r\nVALIDATION = VALID_XML"));
    messageType->SetCollectionName(QStringLiteral("OrderSchemas"));
    messageType->SetCollectionOwner(QStringLiteral("dbo"));
    messageType->SetValidation(1);
    addPermission(messageType->Permissions().get(), QStringLiteral("appuser"));
    add(schema->MessageTypes().get(), messageType.get());

    auto contract = make<ISQLContract>(catalogue::CLASS_SQLContract);
    setBase(contract.get(), 1901, QStringLiteral("dbo"), QStringLiteral("//Orders/Contract"));
    contract->SetDefinition(QStringLiteral("CREATE CONTRACT [//Orders/Contract]\r\n(...)"));
    // The sender value and the name both follow the counter, giving M0 with 0, M1 with 1 and M2
    // with 2, so a message joined with the wrong sender is noticed.
    for (int sentBy = 0; sentBy < 3; ++sentBy) {
        auto message = make<ISQLContractMessage>(catalogue::CLASS_SQLContractMessage);
        message->SetName(QStringLiteral("//Orders/M%1").arg(sentBy));
        message->SetSentBy(sentBy);
        add(contract->Messages().get(), message.get());
    }
    addProperty(contract->Properties().get(), QStringLiteral("P"), QStringLiteral("c"));
    add(schema->Contracts().get(), contract.get());
    // Has no messages, for which the writer must leave out the Messages element altogether.
    auto bareContract = make<ISQLContract>(catalogue::CLASS_SQLContract);
    setBase(bareContract.get(), 1902, QStringLiteral("dbo"), QStringLiteral("//Empty"));
    add(schema->Contracts().get(), bareContract.get());

    auto queue = make<ISQLQueue>(catalogue::CLASS_SQLQueue);
    setBase(queue.get(), 2001, QStringLiteral("dbo"), QStringLiteral("OrderQueue"));
    queue->SetDefinition(QStringLiteral("CREATE QUEUE [dbo].[OrderQueue]\r\nWITH STATUS = ON"));
    queue->SetMaxReaders(5);
    queue->SetActivationProcedure(QStringLiteral("[dbo].[Activate]"));
    queue->SetExecuteAs(QStringLiteral("SELF"));
    queue->SetActivationEnabled(com::WordTrue);
    queue->SetReceiveEnabled(com::WordTrue);
    queue->SetRetentionEnabled(com::WordTrue);
    queue->SetFileGroup(QStringLiteral("PRIMARY"));
    add(schema->Queues().get(), queue.get());

    auto service = make<ISQLService>(catalogue::CLASS_SQLService);
    setBase(service.get(), 2101, QStringLiteral("dbo"), QStringLiteral("//Orders/Service"));
    service->SetDefinition(QStringLiteral("CREATE SERVICE [//Orders/Service]\r\nON QUEUE [dbo].[OrderQueue]"));
    service->SetQueueName(QStringLiteral("OrderQueue"));
    service->SetQueueOwner(QStringLiteral("dbo"));
    // One contract on each line, written with plain line breaks like the members of a role, and
    // not with the escaped ones used for plan guide texts.
    service->SetContracts(QStringLiteral("//Orders/Contract\r\nDEFAULT"));
    add(schema->Services().get(), service.get());
    // Without queue and contracts. Unlike an empty list of messages, these plain fields are still
    // written, as empty elements.
    auto bareService = make<ISQLService>(catalogue::CLASS_SQLService);
    setBase(bareService.get(), 2102, QStringLiteral("dbo"), QStringLiteral("//Bare"));
    add(schema->Services().get(), bareService.get());

    auto route = make<ISQLRoute>(catalogue::CLASS_SQLRoute);
    setBase(route.get(), 2201, QStringLiteral("dbo"), QStringLiteral("OrderRoute"));
    route->SetDefinition(QStringLiteral("CREATE ROUTE [OrderRoute]\r\nWITH ADDRESS = N'TCP://h:4022'"));
    route->SetServiceName(QStringLiteral("//Orders/Service"));
    route->SetBrokerInstance(QStringLiteral("D8D4D268-0000-0000-0000-000000000003"));
    // The parts with one digit and the 6 milliseconds check the padding: the file must hold
    // 2030-01-02T03:04:05.006. The same text is replaced by a word in TruncatedAndMangledFiles.
    route->SetLifetime(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5, 6)));
    route->SetAddress(QStringLiteral("TCP://h:4022"));
    route->SetMirrorAddress(QStringLiteral("TCP://m:4022"));
    add(schema->Routes().get(), route.get());

    auto binding = make<ISQLRemoteServiceBinding>(catalogue::CLASS_SQLRemoteServiceBinding);
    setBase(binding.get(), 2301, QStringLiteral("dbo"), QStringLiteral("OrderBinding"));
    binding->SetDefinition(QStringLiteral("CREATE REMOTE SERVICE BINDING [OrderBinding]\r\nTO SERVICE N'x'"));
    binding->SetServiceName(QStringLiteral("//Remote/Service"));
    binding->SetRemoteUser(QStringLiteral("appuser"));
    binding->SetAnonymous(com::WordTrue);
    add(schema->RemoteServiceBindings().get(), binding.get());

    auto notification = make<ISQLEventNotification>(catalogue::CLASS_SQLEventNotification);
    setBase(notification.get(), 2401, QStringLiteral("dbo"), QStringLiteral("NotifyDDL"));
    notification->SetDefinition(QStringLiteral("CREATE EVENT NOTIFICATION [NotifyDDL]\r\nON DATABASE"));
    notification->SetDatabaseScope(com::WordTrue);
    notification->SetQueueName(QStringLiteral("OrderQueue"));
    notification->SetQueueOwner(QStringLiteral("dbo"));
    notification->SetServiceName(QStringLiteral("//Orders/Service"));
    notification->SetBrokerInstance(QStringLiteral("current database"));
    notification->SetCurrentDatabase(com::WordTrue);
    notification->SetFanIn(com::WordTrue);
    notification->SetEventType(QStringLiteral("DDL_TABLE_EVENTS"));
    addProperty(notification->Properties().get(), QStringLiteral("P"), QStringLiteral("n"));
    add(schema->EventNotifications().get(), notification.get());

    auto priority = make<ISQLBrokerPriority>(catalogue::CLASS_SQLBrokerPriority);
    setBase(priority.get(), 2501, QStringLiteral("dbo"), QStringLiteral("HighOrders"));
    priority->SetServiceContract(QStringLiteral("//Orders/Contract"));
    priority->SetLocalService(QStringLiteral("//Orders/Service"));
    // TruncatedAndMangledFiles searches the saved text for this very number to put unreadable
    // values in its place.
    priority->SetPriority(8);
    priority->SetDefinition(QStringLiteral("CREATE BROKER PRIORITY [HighOrders]\r\nFOR CONVERSATION"));
    addProperty(priority->Properties().get(), QStringLiteral("P"), QStringLiteral("p"));
    add(schema->BrokerPriorities().get(), priority.get());
}

// Full-text catalogs, assemblies with files, XML schema collections,
// partition functions and schemes, stoplists with stopwords, plan guides.
void addOtherObjects(ISQLSchema *schema)
{
    // The file has no definition and no property list for a catalog, so none is set here; only its
    // permissions are a sub-list.
    auto catalog = make<ISQLCatalog>(catalogue::CLASS_SQLCatalog);
    setBase(catalog.get(), 2601, QStringLiteral("dbo"), QStringLiteral("FT"));
    catalog->SetPath(QStringLiteral("C:\\FT"));
    catalog->SetDefault(com::WordTrue);
    catalog->SetAccentSensitive(com::WordTrue);
    catalog->SetFileGroup(QStringLiteral("FTGROUP"));
    addPermission(catalog->Permissions().get(), QStringLiteral("appuser"));
    add(schema->Catalogs().get(), catalog.get());

    auto assembly = make<ISQLAssembly>(catalogue::CLASS_SQLAssembly);
    setBase(assembly.get(), 2701, QStringLiteral("dbo"), QStringLiteral("Utils"));
    assembly->SetDefinition(QStringLiteral("CREATE ASSEMBLY [Utils]\r\nFROM 0x4D5A"));
    assembly->SetAccess(1);
    assembly->SetVisible(com::WordTrue);
    addPermission(assembly->Permissions().get(), QStringLiteral("appuser"));
    // Two files that differ in id and name but share the content, so the entries can be told apart
    // and their order checked.
    for (int id = 1; id <= 2; ++id) {
        auto file = make<ISQLAssemblyFile>(catalogue::CLASS_SQLAssemblyFile);
        file->SetID(id);
        file->SetName(QStringLiteral("utils%1.dll").arg(id));
        // Four lines of hexadecimal digits, each but the last ending in a backslash, which is how
        // T-SQL continues a constant on the next line. In the file every such break becomes the
        // two characters backslash and n, so the whole content stands on one line; the reader has
        // to restore the original breaks.
        file->SetContent(QStringLiteral("0x4D5A9000\\\r\n03000000\\\r\n0400\\\r\nFFFF"));
        add(assembly->Files().get(), file.get());
    }
    add(schema->Assemblies().get(), assembly.get());
    // An assembly without files, permissions or definition; no Files element may be written for
    // it.
    auto bareAssembly = make<ISQLAssembly>(catalogue::CLASS_SQLAssembly);
    setBase(bareAssembly.get(), 2702, QStringLiteral("dbo"), QStringLiteral("Bare"));
    add(schema->Assemblies().get(), bareAssembly.get());

    auto collection = make<ISQLXMLSchemaCollection>(catalogue::CLASS_SQLXMLSchemaCollection);
    setBase(collection.get(), 2801, QStringLiteral("dbo"), QStringLiteral("OrderSchemas"));
    collection->SetDefinition(QStringLiteral("CREATE XML SCHEMA COLLECTION [dbo].[OrderSchemas]\r\nAS N'...'"));
    // The value is itself XML. It has to be escaped, since otherwise its elements would become
    // part of the snapshot's own tree.
    collection->SetContent(QStringLiteral("<xsd:schema>\r\n  <xsd:element name=\"a\"/>\r\n</xsd:schema>"));
    addProperty(collection->Properties().get(), QStringLiteral("P"), QStringLiteral("x"));
    add(schema->XMLSchemaCollections().get(), collection.get());

    auto function = make<ISQLPartitionFunction>(catalogue::CLASS_SQLPartitionFunction);
    setBase(function.get(), 2901, QString(), QStringLiteral("pfYears"));
    function->SetDefinition(QStringLiteral("CREATE PARTITION FUNCTION [pfYears](int)\r\nAS RANGE RIGHT"));
    function->SetRightBoundary(com::WordTrue);
    addProperty(function->Properties().get(), QStringLiteral("P"), QStringLiteral("f"));
    add(schema->PartitionFunctions().get(), function.get());

    auto scheme = make<ISQLPartitionScheme>(catalogue::CLASS_SQLPartitionScheme);
    setBase(scheme.get(), 3001, QString(), QStringLiteral("psYears"));
    scheme->SetDefinition(QStringLiteral("CREATE PARTITION SCHEME [psYears]\r\nAS PARTITION [pfYears]"));
    scheme->SetFunctionName(QStringLiteral("pfYears"));
    add(schema->PartitionSchemes().get(), scheme.get());

    auto stoplist = make<ISQLStoplist>(catalogue::CLASS_SQLStoplist);
    setBase(stoplist.get(), 3101, QStringLiteral("dbo"), QStringLiteral("SL"));
    stoplist->SetDefinition(QStringLiteral("CREATE FULLTEXT STOPLIST [SL]\r\nFROM SYSTEM STOPLIST"));
    stoplist->SetUseSystemList(com::WordTrue);
    // Two entries; the check of stray text inside the Stopwords element counts on exactly two
    // being read.
    for (const char *word : {"und", "the"}) {
        auto stopword = make<ISQLStopWord>(catalogue::CLASS_SQLStopword);
        stopword->SetStoplist(QStringLiteral("SL"));
        stopword->SetWord(QLatin1String(word));
        stopword->SetLanguage(QStringLiteral("German"));
        stopword->SetLanguageID(1031);
        stopword->SetDropped(com::WordTrue);
        add(stoplist->Stopwords().get(), stopword.get());
    }
    addProperty(stoplist->Properties().get(), QStringLiteral("P"), QStringLiteral("s"));
    add(schema->Stoplists().get(), stoplist.get());

    auto guide = make<ISQLPlanGuide>(catalogue::CLASS_SQLPlanGuide);
    setBase(guide.get(), 3201, QString(), QStringLiteral("pgOrders"));
    guide->SetDefinition(QStringLiteral("EXEC sp_create_plan_guide\r\n  @name = N'pgOrders'"));
    guide->SetDisabled(com::WordTrue);
    // Mixes a CR LF, a lone LF and a CR followed by blanks at the very end. An XML parser turns a
    // raw CR LF or CR into LF, so the writer has to put every CR into the file as a character
    // reference. Trimming the text would also lose the end of this value.
    guide->SetQuery(QStringLiteral("SELECT *\r\nFROM Orders\nWHERE a < @p\r  "));
    guide->SetScopeType(2);
    guide->SetScopeObject(QStringLiteral("[dbo].[GetOrders]"));
    // Starts and ends with a line break, so any trimming on the way out or in changes the value.
    guide->SetScopeBatch(QStringLiteral("\r\nSELECT 1;\r\n"));
    guide->SetParameters(QStringLiteral("@p int,\r\n@q int"));
    guide->SetHints(QStringLiteral("OPTION (MAXDOP 1,\n  RECOMPILE)"));
    addProperty(guide->Properties().get(), QStringLiteral("P"), QStringLiteral("g"));
    add(schema->PlanGuides().get(), guide.get());
}

// A schema holding every kind the snapshot file carries here and every
// value form: empty and multi-line texts, texts kept exactly, markup and
// non-ASCII characters, flags, numbers, dates with milliseconds,
// hexadecimal diagram data, sub-lists never touched.
com::ComPtr<ISQLSchema> fixtureSchema()
{
    // Every call builds a new tree, so a test may change or release its own. Objects refer to each
    // other by id: 101 is the Orders table and 102 the Customers table. Orders must stay the first
    // table, because several tests take it from index 0.
    auto schema = make<ISQLSchema>(catalogue::CLASS_SQLSchema);

    auto orders = make<ISQLTable>(catalogue::CLASS_SQLTable);
    setBase(orders.get(), 101, QStringLiteral("dbo"), QStringLiteral("Orders"));
    orders->SetFileGroup(QStringLiteral("PRIMARY"));
    orders->SetPartitionCol(QStringLiteral("OrderDate"));
    orders->SetFilestream(QStringLiteral("FS1"));
    orders->SetLockEscalation(3);
    orders->SetTrackChanges(com::WordTrue);
    auto id = addColumn(orders->Columns().get(), QStringLiteral("OrderID"), 1, QStringLiteral("int"));
    id->SetIdentity(com::WordTrue);
    id->SetIdentitySettings(QStringLiteral("(1, 1)"));
    auto date = addColumn(orders->Columns().get(), QStringLiteral("OrderDate"), 2, QStringLiteral("datetime"));
    date->SetNullable(com::WordTrue);
    // Line breaks and leading blanks lie inside the value. The round trip test changes this
    // default on the loaded side and expects the original text in the message about the
    // difference.
    date->SetDefaultValue(QStringLiteral("(\r\n  getdate()\r\n)"));
    date->SetDefaultID(7);
    // One blank is a case of its own: parsers such as pugixml drop text made only of white space
    // unless they are told to keep it.
    date->SetCollation(QStringLiteral(" ")); // blanks alone
    // Has letters outside ASCII as well as an ampersand and angle brackets, so both the UTF-8
    // encoding and the escaping of markup are tried in a single value.
    auto note = addColumn(orders->Columns().get(), QStringLiteral("Größe & <Note>"), 3, QStringLiteral("nvarchar"));
    note->SetSize(QStringLiteral("-1"));
    note->SetCollation(QStringLiteral("Latin1_General_CI_AS"));
    note->SetComputed(com::WordTrue);
    note->SetComputedValue(QStringLiteral("([a]+N'\u00e9')"));
    note->SetIsSparse(com::WordTrue);
    note->SetIsColumnSet(com::WordTrue);
    // The filter holds all three kinds of line end: LF, CR LF and a lone CR. The LFs are written
    // raw and the CRs as character references, so that each of the three comes back as it was.
    addIndex(orders->Indexes().get(), QStringLiteral("IX_Orders"), QStringLiteral("[a] > 1\nAND [b] < 2\r\n  OR\r[c] = 3"));
    auto check = make<ISQLConstraint>(catalogue::CLASS_SQLConstraint);
    check->SetConstraintName(QStringLiteral("CK_Orders"));
    check->SetConstraintType(1);
    check->SetCheckClause(QStringLiteral("([Total] >= 0\r\nAND [Total] < 1000)"));
    check->SetNotTrusted(com::WordTrue);
    // A number where the neighbouring value is a flag, so a reader that took it for a flag would
    // not give 2 again.
    check->SetForceTrusted(2);
    addKeyColumn(check->Columns().get(), QStringLiteral("Total"), 1, 0);
    add(orders->Constraints().get(), check.get());
    auto key = make<ISQLForeignKey>(catalogue::CLASS_SQLForeignKey);
    key->SetID(501);
    key->SetKeyName(QStringLiteral("FK_Orders_Customers"));
    key->SetIndex(QStringLiteral("PK_Customers"));
    key->SetUpdateAction(1);
    key->SetDeleteAction(2);
    key->SetDisabled(com::WordTrue);
    // The id of the Customers table added below. The table the key belongs to is linked as an
    // object on the next line.
    key->SetRefTableID(102);
    // The link back from the key to the table that owns it. The comparison by value does not look
    // at it, so two tests check by object identity that loading sets it again.
    key->SetTable(orders.get());
    addKeyColumn(key->Columns().get(), QStringLiteral("CustomerID"), 1, 0);
    addKeyColumn(key->References().get(), QStringLiteral("ID"), 1, 0);
    add(orders->ForeignKeys().get(), key.get());
    addProperty(orders->Properties().get(), QStringLiteral("MS_Description"), QStringLiteral("Line one\r\nLine two"));
    addPermission(orders->Permissions().get(), QStringLiteral("public"));
    // The values go to the full-text index object the table already has, reached through its SQL
    // Server interface; no new object is attached to the table.
    auto fullText = com::queryAs<ISQLFullTextIndex>(orders->FullTextIndex().get());
    fullText->SetCatalog(QStringLiteral("FT"));
    fullText->SetUniqueIndex(QStringLiteral("PK_Orders"));
    fullText->SetActive(com::WordTrue);
    fullText->SetTrackChanges(1);
    fullText->SetStoplist(QStringLiteral("SL"));
    auto ftColumn = make<ISQLFullTextColumn>(catalogue::CLASS_SQLFullTextColumn);
    ftColumn->SetColName(QStringLiteral("Note"));
    ftColumn->SetLanguage(1033);
    add(fullText->FullTextColumns().get(), ftColumn.get());
    // Number and compression take the same value, so the entries are 1 with 1 and 2 with 2 and
    // differ in both fields.
    for (int p = 1; p <= 2; ++p) {
        auto partition = make<ISQLTablePartition>(catalogue::CLASS_SQLTablePartition);
        partition->SetPartition(p);
        partition->SetCompression(p);
        add(orders->TablePartitions().get(), partition.get());
    }
    add(schema->Tables().get(), orders.get());

    // A table with empty values and sub-lists never asked for.
    auto customers = make<ISQLTable>(catalogue::CLASS_SQLTable);
    // setBase is not called, so owner and principal stay as the class leaves them.
    // ValueFormsInTheFile reads the text of this table to see that a sub-list without entries,
    // here the indexes, leaves no element.
    customers->SetID(102);
    customers->SetName(QStringLiteral("Customers"));
    customers->SetModified(kModified);
    addColumn(customers->Columns().get(), QStringLiteral("ID"), 1, QStringLiteral("int"));
    add(schema->Tables().get(), customers.get());

    auto view = make<ISQLView>(catalogue::CLASS_SQLView);
    setBase(view.get(), 201, QStringLiteral("sales"), QStringLiteral("vOrders"));
    setCode(view.get(), QStringLiteral("CREATE VIEW [sales].[vOrders]\r\nWITH SCHEMABINDING\r\nAS SELECT 1 AS [x]"));
    view->SetSchemaBound(com::WordTrue);
    view->SetWithCheck(com::WordTrue);
    // A property with a name and a null value, which must load as an empty text and not make the
    // property disappear.
    addProperty(view->Properties().get(), QStringLiteral("P"), QString());
    addPermission(view->Permissions().get(), QStringLiteral("reader"));
    addDependency(view->Dependencies().get(), 201, 101);
    addIndex(view->Indexes().get(), QStringLiteral("IX_v"), QString());
    // Only the catalog is set, so the index of a view is saved with its other fields empty.
    view->FullTextIndex()->SetCatalog(QStringLiteral("FTV"));
    add(schema->Views().get(), view.get());

    auto procedure = make<ISQLStoredProcedure>(catalogue::CLASS_SQLStoredProcedure);
    setBase(procedure.get(), 301, QStringLiteral("dbo"), QStringLiteral("GetOrders"));
    setCode(procedure.get(), QStringLiteral("CREATE PROCEDURE GetOrders\r\nAS\r\nSELECT * FROM Orders"));
    procedure->SetProcedureType(1);
    addDependency(procedure->Dependencies().get(), 301, 101);
    // Numbered procedures belong to the main procedure and share its name; the number after the
    // semicolon tells them apart. One definition has a line break and the other has none.
    procedure->AddNumberedProcedure(2, QStringLiteral("CREATE PROCEDURE GetOrders;2\r\nAS SELECT 2"));
    procedure->AddNumberedProcedure(3, QStringLiteral("CREATE PROCEDURE GetOrders;3 AS SELECT 3"));
    add(schema->Procedures().get(), procedure.get());

    auto trigger = make<ISQLTrigger>(catalogue::CLASS_SQLTrigger);
    setBase(trigger.get(), 401, QStringLiteral("dbo"), QStringLiteral("trOrders"));
    setCode(trigger.get(), QStringLiteral("CREATE TRIGGER trOrders ON Orders\r\nFOR INSERT AS RETURN"));
    trigger->SetParentID(101);
    trigger->SetEnabled(com::WordTrue);
    trigger->SetOwnerOwner(QStringLiteral("dbo"));
    trigger->SetOwnerName(QStringLiteral("Orders"));
    add(schema->Triggers().get(), trigger.get());

    auto function = make<ISQLUserFunction>(catalogue::CLASS_SQLUserFunction);
    setBase(function.get(), 501, QStringLiteral("dbo"), QStringLiteral("fTotal"));
    setCode(function.get(), QStringLiteral("CREATE FUNCTION fTotal()\r\nRETURNS int AS BEGIN RETURN 1 END"));
    function->SetFunctionType(1);
    function->SetNullOnNullInput(com::WordTrue);
    add(schema->Functions().get(), function.get());

    auto defaultObject = make<ISQLDefault>(catalogue::CLASS_SQLDefault);
    setBase(defaultObject.get(), 601, QStringLiteral("dbo"), QStringLiteral("dfZero"));
    defaultObject->SetDefinition(QStringLiteral("CREATE DEFAULT dfZero AS 0"));
    defaultObject->SetNameFixed(com::WordTrue);
    add(schema->Defaults().get(), defaultObject.get());

    auto rule = make<ISQLRule>(catalogue::CLASS_SQLRule);
    setBase(rule.get(), 701, QStringLiteral("dbo"), QStringLiteral("rPositive"));
    rule->SetDefinition(QStringLiteral("CREATE RULE rPositive AS @v >= 0"));
    addPermission(rule->Permissions().get(), QStringLiteral("public"));
    add(schema->Rules().get(), rule.get());

    auto tableType = make<ISQLUDT>(catalogue::CLASS_SQLUDT);
    setBase(tableType.get(), 801, QStringLiteral("dbo"), QStringLiteral("OrderList"));
    tableType->SetUDTType(2);
    // A table type carries a table of its own, with the id 802 next to the type's 801. The column
    // and the index below go into the table that Table() returns after this call, not into the
    // type itself.
    tableType->CreateTableType(802, QStringLiteral("TT_OrderList"), QStringLiteral("dbo"));
    addColumn(tableType->Table()->Columns().get(), QStringLiteral("OrderID"), 1, QStringLiteral("int"));
    addIndex(tableType->Table()->Indexes().get(), QStringLiteral("PK_TT"), QString());
    add(schema->UDTs().get(), tableType.get());
    // An alias type with a base type and no table, so both shapes of the kind stand next to each
    // other in one list.
    auto alias = make<ISQLUDT>(catalogue::CLASS_SQLUDT);
    setBase(alias.get(), 803, QStringLiteral("dbo"), QStringLiteral("Money2"));
    alias->SetBaseType(QStringLiteral("decimal"));
    alias->SetSize(QStringLiteral("18, 2"));
    alias->SetNullable(com::WordTrue);
    alias->SetAssemblyClass(QStringLiteral("Ns.Class"));
    addProperty(alias->Properties().get(), QStringLiteral("MS_Description"), QStringLiteral("money"));
    add(schema->UDTs().get(), alias.get());

    auto diagram = make<ISQLDiagram>(catalogue::CLASS_SQLDiagram);
    setBase(diagram.get(), 901, QStringLiteral("dbo"), QStringLiteral("Main"));
    diagram->SetVersion(QStringLiteral("1"));
    diagram->SetSchemaGUID(QStringLiteral("{5F1C6E92-0000-0000-0000-000000000001}"));
    // Agrees with the data on the next line: the six digits 0A1BFF make three bytes. The schema
    // part below has the length 0 and no data.
    diagram->SetDSRefBytes(QStringLiteral("3"));
    diagram->SetDSRefData(QStringLiteral("0A1BFF"));
    diagram->SetSchemaBytes(QStringLiteral("0"));
    add(schema->Diagrams().get(), diagram.get());

    auto dbProperty = make<ISQLExtendedProperty>(catalogue::CLASS_SQLExtendedProperty);
    dbProperty->SetPropName(QStringLiteral("Version"));
    dbProperty->SetPropValue(QStringLiteral("5.0\r\nbuild 7"));
    dbProperty->SetForeignKey(com::WordTrue);
    add(schema->Properties().get(), dbProperty.get());

    auto synonym = make<ISQLSynonym>(catalogue::CLASS_SQLSynonym);
    setBase(synonym.get(), 1001, QStringLiteral("dbo"), QStringLiteral("sOrders"));
    synonym->SetReference(QStringLiteral("[dbo].[Orders]"));
    synonym->SetReferenceID(101);
    add(schema->Synonyms().get(), synonym.get());

    // A trigger on the database has no owner and goes into a list apart from the triggers of
    // tables, though both are objects of one class.
    auto ddlTrigger = make<ISQLTrigger>(catalogue::CLASS_SQLTrigger);
    setBase(ddlTrigger.get(), 1101, QString(), QStringLiteral("trDDL"));
    setCode(ddlTrigger.get(), QStringLiteral("CREATE TRIGGER trDDL ON DATABASE\r\nFOR CREATE_TABLE AS RETURN"));
    ddlTrigger->SetTriggerOwner(2);
    add(schema->DDLTriggers().get(), ddlTrigger.get());
    addSecurityObjects(schema.get());
    addBrokerObjects(schema.get());
    addOtherObjects(schema.get());
    return schema;
}

// Saves all collections of the schema in the order they take in the file, which other checks rely
// on: the catalogs must follow the roles, and the broker priorities must come last. The caller has
// to call StartSave first and EndSave afterwards. EXPECT is used, so one failing writer does not
// keep the others from running. Sequences and packages are not saved here.
void saveAll(TDBxmlSchema &doc, ISQLSchema *schema)
{
    EXPECT_TRUE(doc.SaveTables(schema->Tables().get()));
    EXPECT_TRUE(doc.SaveViews(schema->Views().get()));
    EXPECT_TRUE(doc.SaveProcedures(schema->Procedures().get()));
    EXPECT_TRUE(doc.SaveTriggers(schema->Triggers().get()));
    EXPECT_TRUE(doc.SaveFunctions(schema->Functions().get()));
    EXPECT_TRUE(doc.SaveDefaults(schema->Defaults().get()));
    EXPECT_TRUE(doc.SaveRules(schema->Rules().get()));
    EXPECT_TRUE(doc.SaveUDTs(schema->UDTs().get()));
    EXPECT_TRUE(doc.SaveDiagrams(schema->Diagrams().get()));
    EXPECT_TRUE(doc.SaveProperties(schema->Properties().get()));
    EXPECT_TRUE(doc.SaveSynonyms(schema->Synonyms().get()));
    EXPECT_TRUE(doc.SaveDDLTriggers(schema->DDLTriggers().get()));
    EXPECT_TRUE(doc.SaveUsers(schema->Users().get()));
    EXPECT_TRUE(doc.SaveRoles(schema->Roles().get()));
    EXPECT_TRUE(doc.SaveCatalogs(schema->Catalogs().get()));
    EXPECT_TRUE(doc.SaveAssemblies(schema->Assemblies().get()));
    EXPECT_TRUE(doc.SaveXMLSchemaCollections(schema->XMLSchemaCollections().get()));
    EXPECT_TRUE(doc.SaveMessageTypes(schema->MessageTypes().get()));
    EXPECT_TRUE(doc.SaveContracts(schema->Contracts().get()));
    EXPECT_TRUE(doc.SaveQueues(schema->Queues().get()));
    EXPECT_TRUE(doc.SaveServices(schema->Services().get()));
    EXPECT_TRUE(doc.SaveRoutes(schema->Routes().get()));
    EXPECT_TRUE(doc.SaveRemoteServiceBindings(schema->RemoteServiceBindings().get()));
    EXPECT_TRUE(doc.SaveSchemas(schema->Schemas().get()));
    EXPECT_TRUE(doc.SavePartitionFunctions(schema->PartitionFunctions().get()));
    EXPECT_TRUE(doc.SavePartitionSchemes(schema->PartitionSchemes().get()));
    EXPECT_TRUE(doc.SaveCertificates(schema->Certificates().get()));
    EXPECT_TRUE(doc.SaveAsymmetricKeys(schema->AsymmetricKeys().get()));
    EXPECT_TRUE(doc.SaveSymmetricKeys(schema->SymmetricKeys().get()));
    EXPECT_TRUE(doc.SaveEventNotifications(schema->EventNotifications().get()));
    EXPECT_TRUE(doc.SaveStoplists(schema->Stoplists().get()));
    EXPECT_TRUE(doc.SavePlanGuides(schema->PlanGuides().get()));
    EXPECT_TRUE(doc.SaveBrokerPriorities(schema->BrokerPriorities().get()));
}

// The fixture schema saved to `file`.
void saveFixtureFile(IEvents *events, const QString &file)
{
    // The document and the schema are local, so everything built for the save is released on
    // return; ReleasingTheDocumentFreesWhatWasRead takes its count after that. The header becomes
    // server S, database D, server type 2 and version 3. EndSave throws if it cannot write the
    // file, which then ends the calling test.
    TDBxmlSchema doc;
    doc.StartSave(events, QStringLiteral("S"), QStringLiteral("D"), 2, 3);
    saveAll(doc, fixtureSchema().get());
    doc.EndSave(file);
}

// Calls every reader after a StartLoad. A reader answers true even when its collection is missing
// from the file or when StartLoad failed, so true means only that no error came up; whether
// something was read is seen from the lists.
void loadAll(TDBxmlSchema &doc)
{
    EXPECT_TRUE(doc.LoadTables());
    EXPECT_TRUE(doc.LoadViews());
    EXPECT_TRUE(doc.LoadProcedures());
    EXPECT_TRUE(doc.LoadTriggers());
    EXPECT_TRUE(doc.LoadFunctions());
    EXPECT_TRUE(doc.LoadDefaults());
    EXPECT_TRUE(doc.LoadRules());
    EXPECT_TRUE(doc.LoadUDTs());
    EXPECT_TRUE(doc.LoadDiagrams());
    EXPECT_TRUE(doc.LoadProperties());
    EXPECT_TRUE(doc.LoadSynonyms());
    EXPECT_TRUE(doc.LoadDDLTriggers());
    EXPECT_TRUE(doc.LoadUsers());
    EXPECT_TRUE(doc.LoadRoles());
    EXPECT_TRUE(doc.LoadCatalogs());
    EXPECT_TRUE(doc.LoadAssemblies());
    EXPECT_TRUE(doc.LoadXMLSchemaCollections());
    EXPECT_TRUE(doc.LoadMessageTypes());
    EXPECT_TRUE(doc.LoadContracts());
    EXPECT_TRUE(doc.LoadQueues());
    EXPECT_TRUE(doc.LoadServices());
    EXPECT_TRUE(doc.LoadRoutes());
    EXPECT_TRUE(doc.LoadRemoteServiceBindings());
    EXPECT_TRUE(doc.LoadSchemas());
    EXPECT_TRUE(doc.LoadPartitionFunctions());
    EXPECT_TRUE(doc.LoadPartitionSchemes());
    EXPECT_TRUE(doc.LoadCertificates());
    EXPECT_TRUE(doc.LoadAsymmetricKeys());
    EXPECT_TRUE(doc.LoadSymmetricKeys());
    EXPECT_TRUE(doc.LoadEventNotifications());
    // saveAll writes no sequences and no packages, so for the fixture file this reader and the
    // next meet a missing collection and leave their lists unassigned.
    EXPECT_TRUE(doc.LoadSequences());
    EXPECT_TRUE(doc.LoadPackages());
    EXPECT_TRUE(doc.LoadStoplists());
    EXPECT_TRUE(doc.LoadPlanGuides());
    EXPECT_TRUE(doc.LoadBrokerPriorities());
}

// The kinds of the file and the root's list types.
const int kListTypes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 10, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 32, 33, 34};

// Saves the fixture with one document and loads it with another, then compares each list with the
// tree that was saved. Afterwards it changes one loaded value to prove that the comparison can
// fail at all, and reads the file once more with the elements released along the way.
TEST_F(SnapshotTest, FixtureSchemaRoundTripsByValue)
{
    // Kept for the whole test as the expected side of every comparison.
    const auto schema = fixtureSchema();
    const QString file = path("fixture.xml");
    {
        TDBxmlSchema doc;
        // Server type 7 and version 3 differ from each other, so a header that exchanged them
        // would be found below.
        doc.StartSave(m_events->asEvents(), QStringLiteral("SRV1"), QStringLiteral("Sales"), 7, 3);
        saveAll(doc, schema.get());
        doc.EndSave(file);
        // Clearing the writing document must not empty the lists it was given, since the
        // comparisons below still need the schema whole.
        doc.ClearLists();
    }
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
    EXPECT_EQ(doc.Server(), QStringLiteral("SRV1"));
    EXPECT_EQ(doc.Database(), QStringLiteral("Sales"));
    EXPECT_EQ(doc.ServerType(), 7);
    EXPECT_EQ(doc.ServerVersion(), 3);
    // The time of saving differs with each run, so the test checks only that the text can be read
    // as a date.
    bool ok = false;
    parseSnapshotDate(doc.Saved(), ok);
    EXPECT_TRUE(ok) << doc.Saved().toStdString();
    loadAll(doc);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();

    // kListTypes has 33 entries, as many as there are Save calls in saveAll; the types 30 and 31
    // are not among them. The result of kindOfListType is used without a check, so only types it
    // knows may be put into that array.
    for (const int type : kListTypes) {
        QString where;
        // When the lists differ, sameLists puts the path of the difference and both values into
        // `where`, starting from the name given as the last argument. That text is the failure
        // message.
        EXPECT_TRUE(model::sameLists(*model::kindOfListType(type), schema->List(type).get(), doc.List(type).get(),
                                     &where, QStringLiteral("List(%1)").arg(type)))
            << where.toStdString();
        EXPECT_EQ(doc.List(type)->Count(), schema->List(type)->Count()) << type;
    }

    // What the field tables do not carry: links and binary forms.
    com::ComPtr<com::IDispatch> item;
    doc.Tables()->GetItem(0, item);
    const auto orders = com::queryAs<ISQLTable>(item.get());
    com::ComPtr<com::IDispatch> keyItem;
    orders->ForeignKeys()->GetItem(0, keyItem);
    // The loaded key must point at the very table object it was reached through; an equal copy
    // would not do.
    EXPECT_TRUE(com::sameObject(com::queryAs<IForeignKey>(keyItem.get())->Table().get(), orders.get()));
    doc.Diagrams()->GetItem(0, item);
    EXPECT_EQ(com::queryAs<IDiagram>(item.get())->DSRefBinary(), QByteArray::fromHex("0A1BFF"));

    // The comparison sees a difference deep in a table.
    com::ComPtr<com::IDispatch> column;
    // Index 1 is OrderDate, whose default the fixture set to a text of three lines.
    orders->Columns()->GetItem(1, column);
    com::queryAs<IColumn>(column.get())->SetDefaultValue(QStringLiteral("(getdate())"));
    QString where;
    EXPECT_FALSE(model::sameLists(model::kind_SQLTable(), schema->Tables().get(), doc.Tables().get(), &where,
                                  QStringLiteral("Tables")));
    // The path names table 0, column 1 and the field. The expected value stands first and the
    // loaded one second, in the order the two lists were passed.
    EXPECT_EQ(where, QStringLiteral("Tables[0].Columns[1].DefaultValue: \"(\r\n  getdate()\r\n)\" / \"(getdate())\""));
    doc.ClearLists();
    EXPECT_FALSE(doc.Tables());

    // Releasing each item's elements as it is read builds the same lists.
    TDBxmlSchema once;
    // Set before StartLoad, so that it holds for the whole load.
    once.ReleaseReadItems = true;
    ASSERT_TRUE(once.StartLoad(file, m_events->asEvents(), nullptr));
    loadAll(once);
    for (const int type : kListTypes) {
        QString where;
        EXPECT_TRUE(model::sameLists(*model::kindOfListType(type), schema->List(type).get(), once.List(type).get(),
                                     &where, QStringLiteral("List(%1)").arg(type)))
            << where.toStdString();
    }
    // The elements of the tables are gone after the first read. The second call still answers true
    // and must leave the list alone; a reader that put a new list in place would end with none
    // instead of the two tables.
    EXPECT_TRUE(once.LoadTables()) << "read again: nothing left, the list stays";
    EXPECT_EQ(once.Tables()->Count(), 2);
}

// A file of the plain form is read item by item, any other parsed whole:
// both give the same header and lists, read once and again, with and
// without letting the read items go, also for the looser forms the
// readers accept; a file whose elements the readers would look for below
// the upper levels is parsed whole.
TEST_F(SnapshotTest, ItemByItemReadsAsTheWholeTree)
{
    const QString fixture = path("fixture.xml");
    saveFixtureFile(m_events->asEvents(), fixture);
    QFile fixtureFile(fixture);
    ASSERT_TRUE(fixtureFile.open(QIODevice::ReadOnly));
    // One text to load and whether the plain version of it is expected to be read item by item.
    struct Case
    {
        const char *name;
        QByteArray text;
        bool itemByItem;
    };
    // Enough tables to be read on several threads.
    QByteArray many = "<Data><Server>S</Server><Tables>";
    // A single call of arg fills every %1, so table 7 has the id 7, the name T7, a column d7, an
    // index ix7 and a key fk7. If parts of tables read at the same time were mixed up, the numbers
    // would no longer agree with those of the whole parse.
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("<Table><ID>%1</ID><Name>T%1</Name><Owner>dbo</Owner><Columns><Column><ColName>c</ColName>"
                               "<Pos>1</Pos></Column><Column><ColName>d%1</ColName></Column></Columns><Indexes><Index>"
                               "<IndexName>ix%1</IndexName><IColumns><IColumn><ColName>c</ColName></IColumn></IColumns>"
                               "</Index></Indexes><ForeignKeys><ForeignKey><KeyName>fk%1</KeyName></ForeignKey>"
                               "</ForeignKeys></Table>")
                    .arg(i)
                    .toUtf8();
    many += "</Tables></Data>";
    // The first five texts are loose in their spelling but keep their structure plain, so they are
    // read item by item. The last five have something the outline does not take: a collection
    // inside an item, an item name under a foreign element, a header value too deep, an attribute,
    // or another encoding. For these the flag is false, and both documents end up parsing the
    // whole text.
    const Case cases[] = {
        {"the writer's file", fixtureFile.readAll(), true},
        {"many tables", many, true},
        {"older and looser", R"(<?xml version="1.0"?>
<data><server>OLD</server>
<Tables>
  <table><ID>5</ID><Name>A
B</Name><Modified>3/15/2024 2:30:05 PM</Modified><SystemObject>TRUE</SystemObject>
    <Columns><Column><ColName>c1</ColName><Nullable>1</Nullable></Column></Columns>
    <ForeignKeys><ForeignKey><KeyName>fk</KeyName><IColumns/><Reference><ColName>r</ColName></Reference></ForeignKey></ForeignKeys>
  </table>
  <Comment/>
  <TABLE><ID>6</ID><Modified>2024-03-15T14:30:05.123</Modified></TABLE>
</Tables>
<Views><View/></Views>
<Diagrams><Diagram><ID>1</ID><DSRefData> ABC </DSRefData></Diagram></Diagrams>
</data>
)",
         true},
        {"names in any case, prefixed, blank and empty items",
         "\xEF\xBB\xBF<DATA><details><SERVER>S</SERVER><servertype>2</servertype></details>"
         "<x:Tables><x:TABLE> </x:TABLE><x:table><ID>2</ID><y:Name>T&amp;U</y:Name><\xC3\x9Cnknown/><columns><Column><ColName>c</ColName>"
         "</Column></columns></x:table><Table><ID>3</ID></Table></x:Tables><VIEWS><view><ID>3</ID>"
         "<Definition>a\r\nb&#13;&#10;c</Definition></view><VIEW/></VIEWS><Procedures/><Sequences><Sequence>x"
         "</Sequence></Sequences><Packages><Package/></Packages></DATA>",
         true},
        {"SQL Server classes left out", "<Data><Details><Server>O</Server><ServerVersion>5</ServerVersion></Details>"
                                        "<Tables><Table><ID>1</ID></Table></Tables><Defaults><Default><ID>2</ID>"
                                        "</Default></Defaults></Data>",
         true},
        {"a collection inside an item", "<Data><Server>S</Server><Tables><Table><ID>1</ID><Views><View><ID>2</ID>"
                                        "</View></Views></Table></Tables></Data>",
         false},
        {"an item name below another element of the collection",
         "<Data><Server>S</Server><Views><View><ID>1</ID></View><Group><View><ID>2</ID></View></Group></Views></Data>",
         false},
        {"a header value below the upper levels",
         "<Data><Details><Info><Server>S</Server></Info></Details><Tables><Table><ID>1</ID></Table></Tables></Data>",
         false},
        {"an attribute", "<Data a=\"1\"><Server>S</Server><Tables><Table><ID>1</ID></Table></Tables></Data>", false},
        {"another encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Data><Server>S\xE9</Server><Tables><Table><ID>1</ID>"
         "<Name>caf\xE9</Name></Table></Tables></Data>",
         false},
    };
    // Numbers the pairs of files, so that each of the 20 runs, ten texts with and without release,
    // loads files of its own.
    int n = 0;
    for (const Case &c : cases) {
        for (const bool release : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(c.name), release ? "released" : "kept").toStdString());
            const QByteArray plainName = QByteArray("plain") + QByteArray::number(n) + ".xml";
            // The number is raised only here, after both names of the pair have used it:
            // plain0.xml goes with whole0.xml.
            const QByteArray wholeName = QByteArray("whole") + QByteArray::number(n++) + ".xml";
            // A comment after the root: the parser skips it, the outline
            // does not take it.
            const QString plain = write(plainName.constData(), c.text);
            // Adds nothing but a comment behind the root, so the content is the same while the
            // reading takes the other way. Document b is thereby the reference for document a.
            const QString whole = write(wholeName.constData(), c.text + "<!-- parsed whole -->");
            TDBxmlSchema a;
            TDBxmlSchema b;
            a.ReleaseReadItems = release;
            b.ReleaseReadItems = release;
            ASSERT_TRUE(a.StartLoad(plain, m_events->asEvents(), nullptr));
            ASSERT_TRUE(b.StartLoad(whole, m_events->asEvents(), nullptr));
            EXPECT_EQ(a.readsItemByItem(), c.itemByItem);
            EXPECT_FALSE(b.readsItemByItem());
            EXPECT_EQ(a.Server(), b.Server());
            // The bytes of the ISO-8859-1 text are not valid UTF-8. If the encoding were ignored,
            // the letter would turn into the replacement character, and it would do so in both
            // documents, so comparing them would not reveal it.
            EXPECT_FALSE(a.Server().contains(QChar::ReplacementCharacter));
            EXPECT_EQ(a.ServerType(), b.ServerType());
            EXPECT_EQ(a.OracleServer, b.OracleServer);
            // The second round loads over the lists of the first. Without release it reads
            // everything again, with release it finds the elements gone; both documents must
            // behave alike in either case.
            for (int round = 0; round < 2; ++round) {
                // Holds on to the lists that document a had before this round until the round
                // ends, as a caller does who took them earlier.
                std::vector<com::ComPtr<IObjectList>> before;
                for (int type = 0; type <= 34; ++type)
                    before.push_back(a.List(type));
                loadAll(a);
                loadAll(b);
                // Runs over all numbers from 0 to 34, also those missing from kListTypes. Where no
                // kind is known for a number, only the presence of the list and its count are
                // compared.
                for (int type = 0; type <= 34; ++type) {
                    SCOPED_TRACE(QStringLiteral("round %1, list %2").arg(round).arg(type).toStdString());
                    const com::ComPtr<IObjectList> x = a.List(type);
                    const com::ComPtr<IObjectList> y = b.List(type);
                    // Checked first, because below both pointers are used after testing only x. If
                    // both are unassigned there is nothing more to compare.
                    ASSERT_EQ(bool(x), bool(y));
                    if (!x)
                        continue;
                    EXPECT_EQ(x->Count(), y->Count());
                    QString where;
                    if (const model::KindInfo *kind = model::kindOfListType(type)) {
                        EXPECT_TRUE(model::sameLists(*kind, x.get(), y.get(), &where)) << where.toStdString();
                    }
                }
            }
            EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
            if (std::strcmp(c.name, "names in any case, prefixed, blank and empty items") == 0 && !release) {
                com::ComPtr<com::IDispatch> item;
                // Index 1 and not 0: the blank element in front of it still makes a table of its
                // own. An element with no content at all in first place behaves otherwise and
                // gives no list, as ReadsOlderAndLooserFiles shows.
                a.Tables()->GetItem(1, item);
                EXPECT_EQ(com::queryAs<ITable>(item.get())->Name(), QStringLiteral("T&U")) << "a prefixed name";
            }
        }
    }
}

// Releasing the document and what was taken from it frees every object
// read, although each foreign key points at its table; lists taken from
// the document outlive it whole.
TEST_F(SnapshotTest, ReleasingTheDocumentFreesWhatWasRead)
{
    const QString file = path("fixture.xml");
    saveFixtureFile(m_events->asEvents(), file);
    // Taken after the fixture's own objects are gone, so whatever lies above this number later was
    // made by the load.
    const long before = com::moduleObjectCount();
    com::ComPtr<IObjectList> tables;
    {
        TDBxmlSchema doc;
        ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
        loadAll(doc);
        // Only the tables are taken out. The other lists go with the document at the end of this
        // block, and this one has to stay complete without it.
        tables = doc.Tables();
        EXPECT_GT(com::moduleObjectCount(), before);
    }
    ASSERT_EQ(tables->Count(), 2);
    com::ComPtr<com::IDispatch> item, keyItem;
    tables->GetItem(0, item);
    auto orders = com::queryAs<ITable>(item.get());
    orders->ForeignKeys()->GetItem(0, keyItem);
    EXPECT_TRUE(com::sameObject(com::queryAs<IForeignKey>(keyItem.get())->Table().get(), orders.get()));
    // The references are dropped step by step until only `orders` is left, which must keep the
    // table alive by itself. If the key's link to its table also kept the table alive, the two
    // would hold each other and the count at the end would not come back to its start.
    item = nullptr;
    keyItem = nullptr;
    tables = nullptr;
    EXPECT_GT(com::moduleObjectCount(), before) << "the table is still held here";
    orders = nullptr;
    EXPECT_EQ(com::moduleObjectCount(), before);
}

// A user whose login was never filled is written without a "Login"
// element, so its login reads back as it was instead of with a date of
// now; a filled login (even one without a name) is written.
TEST_F(SnapshotTest, AnUntouchedLoginIsNotWritten)
{
    // Two users: the first has a login nobody touched, the second one with a type and a date but
    // no name.
    auto schema = make<ISQLSchema>(catalogue::CLASS_SQLSchema);
    auto plain = make<ISQLUser>(catalogue::CLASS_SQLUser);
    setBase(plain.get(), 1, QString(), QStringLiteral("plain"));
    add(schema->Users().get(), plain.get());
    auto withLogin = make<ISQLUser>(catalogue::CLASS_SQLUser);
    setBase(withLogin.get(), 2, QString(), QStringLiteral("other"));
    withLogin->Login()->SetLoginType(2);
    withLogin->Login()->SetModified(kModified);
    add(schema->Users().get(), withLogin.get());

    TDBxmlSchema doc;
    doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
    ASSERT_TRUE(doc.SaveUsers(schema->Users().get()));
    const QByteArray text = doc.documentText();
    // Exactly one login element, and by the next check it stands behind the name of the second
    // user, so it cannot belong to the first.
    EXPECT_EQ(text.count("<Login>"), 1) << text.constData();
    EXPECT_LT(text.indexOf("<Name>other</Name>"), text.indexOf("<Login>"));

    const QString file = path("users.xml");
    doc.EndSave(file);
    TDBxmlSchema read;
    ASSERT_TRUE(read.StartLoad(file, m_events->asEvents(), nullptr));
    ASSERT_TRUE(read.LoadUsers());
    QString where;
    EXPECT_TRUE(model::sameLists(model::kind_SQLUser(), schema->Users().get(), read.Users().get(), &where,
                                 QStringLiteral("Users")))
        << where.toStdString();
    com::ComPtr<com::IDispatch> item;
    read.Users()->GetItem(0, item);
    // If an element had been written for the untouched login, its empty date could have come back
    // as something else; the loaded login must have no date, just like the one that was saved.
    EXPECT_FALSE(com::queryAs<IUser>(item.get())->Login()->Modified().isValid());
}

// A route without a lifetime is saved with the zero date and reads back
// without one, as the loader gives it, not as a lifetime that ends now.
TEST_F(SnapshotTest, ARouteWithoutLifetimeKeepsNone)
{
    auto schema = make<ISQLSchema>(catalogue::CLASS_SQLSchema);
    auto route = make<ISQLRoute>(catalogue::CLASS_SQLRoute);
    setBase(route.get(), 1, QString(), QStringLiteral("Remote"));
    add(schema->Routes().get(), route.get());

    TDBxmlSchema doc;
    doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
    ASSERT_TRUE(doc.SaveRoutes(schema->Routes().get()));
    // 30 December 1899 is day zero of OLE Automation dates. A missing date is written as this day
    // and has to be recognised again when it is read.
    EXPECT_TRUE(doc.documentText().contains("<Lifetime>1899-12-30T00:00:00.000</Lifetime>"));
    const QString file = path("routes.xml");
    doc.EndSave(file);
    TDBxmlSchema read;
    ASSERT_TRUE(read.StartLoad(file, m_events->asEvents(), nullptr));
    ASSERT_TRUE(read.LoadRoutes());
    com::ComPtr<com::IDispatch> item;
    read.Routes()->GetItem(0, item);
    EXPECT_FALSE(com::queryAs<IRoute>(item.get())->Lifetime().isValid());
}

// An empty date and the zero date read back as no date, whatever the
// kind (as the loader leaves a date it has none for), so that a database
// compared with its own snapshot shows no change; an unreadable one still
// reads as the time of reading.
TEST_F(SnapshotTest, EmptyAndZeroDatesReadBackAsNone)
{
    // One date text and whether it stands for no date. The last row is the counter-check: a real
    // date must not be taken for none.
    const struct
    {
        const char *what;
        const char *date;
        bool none;
    } rows[] = {
        {"empty element", "", true},
        {"blank", "  ", true},
        {"zero date", "1899-12-30T00:00:00.000", true},
        {"zero date without milliseconds", "1899-12-30T00:00:00", true},
        {"zero date of an older file", "12/30/1899", true},
        {"a date", "2024-06-24T14:30:05.123", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const QString date = QString::fromLatin1(row.date);
        // The same text goes into three dates of two kinds, a table's modification date and both
        // dates of a certificate, because the rule must not depend on the kind. Each row
        // overwrites the file of the row before.
        const QString file =
            write("dates.xml", ("<Data><Server>S</Server><Tables><Table><ID>5</ID><Name>T</Name><Modified>" + date +
                                "</Modified></Table></Tables><Certificates><Certificate><ID>9</ID><StartDate>" + date +
                                "</StartDate><ExpiryDate>" + date + "</ExpiryDate></Certificate></Certificates></Data>")
                                   .toUtf8());
        TDBxmlSchema doc;
        ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
        ASSERT_TRUE(doc.LoadTables());
        ASSERT_TRUE(doc.LoadCertificates());
        com::ComPtr<com::IDispatch> item;
        doc.Tables()->GetItem(0, item);
        const auto table = com::queryAs<ISQLTable>(item.get());
        doc.Certificates()->GetItem(0, item);
        const auto certificate = com::queryAs<ISQLCertificate>(item.get());
        for (const QDateTime &read : {table->Modified(), certificate->StartDate(), certificate->ExpiryDate()}) {
            if (row.none)
                EXPECT_FALSE(read.isValid()) << read.toString(Qt::ISODate).toStdString();
            else
                EXPECT_EQ(read, QDateTime(QDate(2024, 6, 24), QTime(14, 30, 5, 123)));
        }
    }
}

// Dates in ISO form read as QDateTime reads them, the writer's own form
// (read field by field) and the looser ones alike; days and times that do
// not exist are not read.
TEST_F(SnapshotTest, IsoDatesReadAsQtReadsThem)
{
    // The texts cover a leap day, the year 100, blanks around the date, 24:00 as the end of a day,
    // a fraction of two digits, a blank in place of the T, and a time in UTC. A fraction of .12
    // means 120 milliseconds, not 12.
    for (const char *text : {"2024-06-24T14:30:05.123", "2024-06-24T14:30:05", "2024-02-29T23:59:59.999",
                             "0100-01-01T00:00:00.000", " 2024-06-24T14:30:05.123 ", "2024-06-24T24:00:00",
                             "2024-06-24T14:30:05.12", "2024-06-24 14:30:05.123", "2024-06-24T14:30:05Z"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromLatin1(text);
        // Qt's own result is the expected value, so the list needs only the texts. Blanks are
        // trimmed for Qt, while the reader is given the text with them.
        const QDateTime qt = QDateTime::fromString(t.trimmed(), Qt::ISODateWithMs);
        // Stops if Qt itself refuses the text, since a comparison with an invalid date would prove
        // nothing.
        ASSERT_TRUE(qt.isValid());
        bool ok = false;
        const QDateTime read = parseSnapshotDate(t, ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(read, qt);
        // Two QDateTime values are equal when they name the same moment, even if one is in local
        // time and the other in UTC. The kind of time and the printed text are therefore compared
        // as well.
        EXPECT_EQ(read.timeSpec(), qt.timeSpec());
        EXPECT_EQ(read.toString(Qt::ISODateWithMs), qt.toString(Qt::ISODateWithMs));
    }
    // In turn: a 29 February in a common year, month 13, minute 60, a letter in the month and a
    // letter in the fraction.
    for (const char *text : {"2023-02-29T10:00:00.000", "2024-13-01T10:00:00", "2024-06-24T14:60:00",
                             "2024-0a-24T14:30:05", "2024-06-24T14:30:05.1x3"}) {
        SCOPED_TRACE(text);
        // Starts as true, so the test passes only if the function itself reports the failure.
        bool ok = true;
        EXPECT_FALSE(parseSnapshotDate(QString::fromLatin1(text), ok).isValid());
        EXPECT_FALSE(ok);
    }
}

// The saved text keeps what must survive exactly and is well-formed after
// a failed writer.
TEST_F(SnapshotTest, ValueFormsInTheFile)
{
    // Looks at documentText() before any EndSave, so nothing is written to disk here.
    TDBxmlSchema doc;
    doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
    saveAll(doc, fixtureSchema().get());
    EXPECT_TRUE(doc.SaveRules(nullptr)) << "an unassigned list writes nothing";
    const QByteArray text = doc.documentText();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Data><Details><Server>S</Server>"));
    EXPECT_TRUE(text.contains("<Modified>2024-06-24T14:30:05.123</Modified>")) << "dates in ISO form";
    // Shows the three line ends of the filter in the file: each LF raw, each CR as a character
    // reference, whether an LF follows it or not.
    EXPECT_TRUE(text.contains("<FilterDefinition>[a] &gt; 1\nAND [b] &lt; 2&#13;\n  OR&#13;[c] = 3</FilterDefinition>"));
    EXPECT_TRUE(text.contains("<ColName>Größe &amp; &lt;Note&gt;</ColName>"));
    // A plain field without a value is still written, as an empty element; only sub-lists are left
    // out.
    EXPECT_TRUE(text.contains("<TextFileGroup/>"));
    EXPECT_TRUE(text.contains("<DSRefData>0A1BFF</DSRefData>"));
    // Sub-lists written only when they have entries.
    const QByteArray customers = text.mid(text.indexOf("<Name>Customers</Name>"));
    // The text is cut off at the end of this table, because other tables and views in the file do
    // have indexes.
    EXPECT_FALSE(customers.left(customers.indexOf("</Table>")).contains("<Indexes>"));
}

// Files of the older form: dates in the local short form, text values
// with line breaks in one-line fields, elements found in any case and
// taken from the first sub-element that has them, flags as numbers.
TEST_F(SnapshotTest, ReadsOlderAndLooserFiles)
{
    // Deliberately mixes what older files may hold: a lower-case root, tables in two spellings, a
    // name broken over two lines, a date with AM or PM, flags as TRUE, 1 and yes, a foreign
    // element between two tables, and a misspelt Reference element.
    const QString file = write("old.xml", R"(<?xml version="1.0"?>
<data><server>OLD</server>
<Tables>
  <table><ID>5</ID><Name>A
B</Name><Modified>3/15/2024 2:30:05 PM</Modified><SystemObject>TRUE</SystemObject>
    <Columns><Column><ColName>c1</ColName><Nullable>1</Nullable><Identity>yes</Identity></Column></Columns>
    <Indexes><Index><IndexName>ix</IndexName><PartitionCol>pc</PartitionCol></Index></Indexes>
    <ForeignKeys><ForeignKey><KeyName>fk</KeyName><IColumns/><Reference><ColName>r</ColName></Reference></ForeignKey></ForeignKeys>
    <Partitions><Partition><Partition>4</Partition><Compression>2</Compression></Partition></Partitions>
  </table>
  <Comment/>
  <TABLE><ID>6</ID><Modified>not a date</Modified></TABLE>
</Tables>
<Views><View/></Views>
<Diagrams><Diagram><ID>1</ID><DSRefData> ABC </DSRefData><SchemaData>ab</SchemaData></Diagram></Diagrams>
</data>)");
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
    EXPECT_EQ(doc.Server(), QStringLiteral("OLD"));
    // Taken before the load, so that a date replaced by the time of reading cannot lie much
    // earlier than this.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(doc.LoadTables());
    ASSERT_TRUE(doc.LoadViews());
    EXPECT_FALSE(doc.Views()) << "an empty first item gives no list";
    ASSERT_TRUE(doc.LoadProcedures());
    EXPECT_FALSE(doc.Procedures()) << "no collection: the list stays unassigned";
    // Both spellings of the table element count and the foreign element between them does not.
    ASSERT_EQ(doc.Tables()->Count(), 2);

    com::ComPtr<com::IDispatch> item;
    doc.Tables()->GetItem(0, item);
    const auto a = com::queryAs<ISQLTable>(item.get());
    // The line break in the name is dropped without a blank in its place.
    EXPECT_EQ(a->Name(), QStringLiteral("AB"));
    // Month before day, and 2:30:05 PM is 14:30:05. The short form has no milliseconds, so they
    // are zero.
    EXPECT_EQ(a->Modified(), QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)));
    EXPECT_TRUE(a->SystemObject());
    EXPECT_EQ(a->PartitionCol(), QStringLiteral("pc")) << "taken from the first index";
    com::ComPtr<com::IDispatch> part;
    a->Columns()->GetItem(0, part);
    // A 1 counts as true. The next check shows that yes does not, so it reads as false.
    EXPECT_TRUE(com::queryAs<IColumn>(part.get())->Nullable());
    EXPECT_FALSE(com::queryAs<IColumn>(part.get())->Identity());
    a->ForeignKeys()->GetItem(0, part);
    EXPECT_EQ(com::queryAs<IForeignKey>(part.get())->References()->Count(), 0)
        << "no References element: no referenced columns";
    a->TablePartitions()->GetItem(0, part);
    EXPECT_EQ(com::queryAs<ISQLTablePartition>(part.get())->Partition(), 4);

    doc.Tables()->GetItem(1, item);
    EXPECT_GE(com::queryAs<ITable>(item.get())->Modified(), before.addSecs(-1)) << "unreadable date: now";

    // Diagram data: an odd number of digits gets a leading 0; lower-case
    // digits count 0.
    ASSERT_TRUE(doc.LoadDiagrams());
    doc.Diagrams()->GetItem(0, item);
    const auto diagram = com::queryAs<IDiagram>(item.get());
    // The blanks around the digits are ignored, and ABC becomes 0ABC, the two bytes 0A and BC. The
    // two lower-case digits below still make one byte, with the value zero.
    EXPECT_EQ(diagram->DSRefBinary(), QByteArray::fromHex("0ABC"));
    EXPECT_EQ(diagram->SchemaBinary(), QByteArray(1, '\0'));
}

// Version code 5 in the header makes the document treat the file as one of an Oracle server. The
// tables list is then created but stays empty, whereas the default is read all the same.
TEST_F(SnapshotTest, OracleVersionSkipsSqlServerClasses)
{
    const QString file = write("oracle.xml", R"(<Data><Details><Server>O</Server><ServerVersion>5</ServerVersion></Details>
<Tables><Table><ID>1</ID></Table></Tables><Defaults><Default><ID>2</ID><Definition>d</Definition></Default></Defaults></Data>)");
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
    EXPECT_TRUE(doc.OracleServer);
    ASSERT_TRUE(doc.LoadTables());
    ASSERT_TRUE(doc.LoadDefaults());
    // The list exists with no entries, which differs from a missing collection, where the getter
    // gives no list at all.
    EXPECT_EQ(doc.Tables()->Count(), 0);
    EXPECT_EQ(doc.Defaults()->Count(), 1);
}

// The errors of the snapshot file with their texts and codes.
TEST_F(SnapshotTest, ErrorCases)
{
    const QString broken = write("broken.xml", "<Data><Details>");
    const QString noServer = write("noserver.xml", "<Data><Details><Database>D</Database></Details></Data>");
    const QString good = write("good.xml", "<Data><Server>S</Server><Tables><Table><ID>1</ID></Table></Tables></Data>");
    const QString missing = path("missing.xml");
    // What follows the bar at the end depends on the parser, so the cases using this text compare
    // only the beginning of the report.
    const QString invalidFile = QStringLiteral("-15: Invalid Snapshot File##The selected file \"%1\" is not a valid SQL "
                                               "Tamzo snapshot file. SQL Tamzo only supports snapshot files generated "
                                               "by SQL Tamzo.|");

    // A step that must fail and the one report it must cause.
    struct Case
    {
        const char *name;
        std::function<bool()> run;
        QString expected; // the report, or its beginning when `prefix`
        bool prefix;
    };
    // One document serves all cases, so a failed load must leave it usable for the next. The order
    // counts too: the last case starts a save, and the text of that save is parsed after the loop.
    TDBxmlSchema doc;
    const Case cases[] = {
        {"unparsable file", [&] { return doc.StartLoad(broken, m_events->asEvents(), nullptr); },
         invalidFile.arg(broken), true},
        {"missing file", [&] { return doc.StartLoad(missing, m_events->asEvents(), nullptr); },
         invalidFile.arg(missing), true},
        {"no server", [&] { return doc.StartLoad(noServer, m_events->asEvents(), nullptr); },
         QStringLiteral("-15: Invalid Snapshot##The selected file \"%1\" does not contain valid or the neccessary SQL "
                        "Tamzo snapshot elements. Please check to ensure the file is not corrupt and you have "
                        "selected a valid snapshot.")
             .arg(noServer),
         false},
        {"class not registered",
         [&] {
             // The file is loaded and the log cleared while the class is still registered, so the
             // one report left comes from LoadTables. The class is revoked only around that call
             // and registered again before returning, since the next case creates objects. The
             // fixture's own registry store keeps the lookup from finding the class elsewhere.
             EXPECT_TRUE(doc.StartLoad(good, m_events->asEvents(), nullptr));
             m_events->clearLog();
             com::revokeClassObject(catalogue::CLASS_SQLTable);
             const bool result = doc.LoadTables();
             registerSchemaModelClassesInProcess();
             return result;
         },
         QStringLiteral("0: Error in TDBxmlSchema.LoadTables: "), true},
        {"wrong item in a list",
         [&] {
             // The list is a proper object list, but it holds a view where SaveTables needs
             // tables. The report must name the position and the expected class.
             doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 2);
             const auto list = com::createObject<IObjectList>(catalogue::CLASS_ObjectList);
             add(list.get(), make<ISQLView>(catalogue::CLASS_SQLView).get());
             return doc.SaveTables(list.get());
         },
         QStringLiteral("0: Error in TDBxmlSchema.SaveTables: item 0 of the list is not a SQLTable"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_events->clearLog();
        EXPECT_FALSE(c.run());
        const QStringList reports = errors();
        // Exactly one report: a failure must neither go unnoticed nor be reported twice. ASSERT is
        // needed because the first entry is used below.
        ASSERT_EQ(reports.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
        if (c.prefix)
            EXPECT_TRUE(reports[0].startsWith(c.expected)) << reports[0].toStdString();
        else
            EXPECT_EQ(reports[0], c.expected);
    }
    // After the failed writer the document is still well-formed.
    pugi::xml_document check;
    EXPECT_TRUE(check.load_string(doc.documentText().constData()));
    // A file that cannot be written is raised to the caller.
    EXPECT_THROW(doc.EndSave(path("no/such/folder/x.xml")), ESnapshotError);
}


// ---- Principals, security, Service Broker and the other kinds -----------------------------------------

com::ComPtr<com::IDispatch> itemOf(IObjectList *list, int index)
{
    // Returns an empty pointer for a list that was never assigned, so the caller can test the
    // result instead of using a null list.
    com::ComPtr<com::IDispatch> item;
    if (list)
        list->GetItem(index, item);
    return item;
}

// What the saved text must hold for these kinds: passwords only stored,
// texts whose line breaks matter, the order of the odd kinds.
TEST_F(SnapshotTest, SecurityBrokerAndOtherKindsInTheFile)
{
    // Reads the text of the whole fixture without writing a file. Several checks join the end of
    // one element to the start of the next, so they cover the order of the elements as well as
    // their values.
    TDBxmlSchema doc;
    doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
    saveAll(doc, fixtureSchema().get());
    const QByteArray text = doc.documentText();
    ASSERT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();

    // Passwords: never in the clear, not even escaped; empty stays empty.
    for (const char *password : {kLoginPassword, kRolePassword}) {
        EXPECT_FALSE(text.contains(password)) << password;
        EXPECT_FALSE(text.contains(QByteArray(password).replace("<", "&lt;").replace(">", "&gt;"))) << password;
    }
    // The login of appuser and the application role are the two objects with a password, so the
    // stored form must occur exactly twice.
    EXPECT_EQ(text.count("<Password>!"), 2);
    EXPECT_FALSE(text.contains("login''pw")) << "nor in a definition";
    EXPECT_TRUE(text.contains("CREATE LOGIN [applogin] WITH PASSWORD = N'********', DEFAULT_LANGUAGE"));
    EXPECT_TRUE(text.contains("CREATE APPLICATION ROLE [app] WITH PASSWORD = N'********', DEFAULT_SCHEMA"));
    EXPECT_TRUE(text.contains("<Password/>"));
    EXPECT_TRUE(text.contains("<Login><ID>301</ID><Name>applogin</Name><Owner/><ObjectType>38</ObjectType>"));

    struct Expectation
    {
        const char *what;
        const char *fragment;
    };
    // Two treatments of line breaks meet here. Role members and service contracts have them raw,
    // since their reader puts them back as CR LF, while plan guide texts have every CR as a
    // reference, because their line ends must come back exactly.
    const Expectation expected[] = {
        {"role members one per line", "<Users>appuser\r\nO''Brien\r\nDOMAIN\\ann</Users>"},
        {"service contracts one per line", "<Contracts>//Orders/Contract\r\nDEFAULT</Contracts>"},
        {"a service without contracts", "<QueueOwner/><Contracts/>"},
        {"plan guide query kept exactly", "<Query>SELECT *&#13;\nFROM Orders\nWHERE a &lt; @p&#13;  </Query>"},
        {"plan guide batch kept exactly", "<ScopeBatch>&#13;\nSELECT 1;&#13;\n</ScopeBatch>"},
        {"assembly file content on one line", "<Content>0x4D5A9000\\n03000000\\n0400\\nFFFF</Content>"},
        {"broker priority definition after the priority",
         "<Priority>8</Priority><Definition>CREATE BROKER PRIORITY [HighOrders]\r\nFOR CONVERSATION</Definition>"
         "<Properties>"},
        {"stopwords before the stoplist's properties", "<UseSystemList>true</UseSystemList><Stopwords><Stopword>"},
        {"contract messages after permissions and properties", "</Properties><Messages><Message><Name>//Orders/M0"},
        {"assembly files after permissions", "</Permissions><Files><File><ID>1</ID>"},
        {"dates in ISO form", "<Lifetime>2030-01-02T03:04:05.006</Lifetime>"},
        {"collections in file order", "</Roles><Catalogs>"},
        {"the last collection", "</BrokerPriorities></Data>"},
    };
    // Leaves exactly one closing root tag at the end, whether the text already has it or not: if
    // it does, the added one makes a pair, which is reduced to one.
    QByteArray closed = text + "</Data>";
    closed.replace("</Data></Data>", "</Data>");
    for (const Expectation &e : expected)
        EXPECT_TRUE(closed.contains(e.fragment)) << e.what;

    // Elements that some kinds do not have.
    const auto between = [&text](const char *from, const char *to) {
        // Gives the text from the first `from` up to the next `to`, without the latter. Both marks
        // are expected to be in the text.
        const qsizetype start = text.indexOf(from);
        return text.mid(start, text.indexOf(to, start) - start);
    };
    EXPECT_FALSE(between("<Catalog>", "</Catalog>").contains("<Definition")) << "a catalog has no definition";
    EXPECT_FALSE(between("<Catalog>", "</Catalog>").contains("<Properties"));
    // The contract named //Empty and, below, the assembly named Bare have empty sub-lists, and
    // neither may leave an element for them.
    EXPECT_FALSE(between("<Name>//Empty</Name>", "</Contract>").contains("<Messages")) << "no messages, no element";
    EXPECT_FALSE(between("<Name>Bare</Name>", "</Assembly>").contains("<Files"));
    EXPECT_FALSE(between("<PartitionFunctions>", "</PartitionFunctions>").contains("<Permissions"));

    // The sub-list writers: the odd ones write an empty element; before a
    // save is started they raise instead of writing.
    const auto roles = com::createObject<IPropertyList>(catalogue::CLASS_PropertyList);
    int index = 0;
    // The list gets one entry, because an empty list could be passed over without showing whether
    // the save was started.
    roles->Add(make<ISQLPermission>(catalogue::CLASS_SQLPermission).get(), index);
    TDBxmlSchema unsaved;
    EXPECT_THROW(unsaved.SaveSubMessages(roles.get()), std::logic_error);
    EXPECT_THROW(unsaved.SaveQuotas(roles.get()), std::logic_error);

    // Sequences and packages: an empty element for a list with entries.
    const auto sequences = com::createObject<IObjectList>(catalogue::CLASS_ObjectList);
    // An empty list succeeds and leaves no trace in the text.
    EXPECT_TRUE(doc.SaveSequences(sequences.get()));
    EXPECT_FALSE(doc.documentText().contains("<Sequences"));
    // Any entry will do, here a table: only the number of entries decides whether the empty
    // element is written.
    add(sequences.get(), make<ISQLTable>(catalogue::CLASS_SQLTable).get());
    EXPECT_TRUE(doc.SaveSequences(sequences.get()));
    EXPECT_TRUE(doc.SavePackages(sequences.get()));
    EXPECT_TRUE(doc.documentText().endsWith("<Sequences/><Packages/></Data>"));
}

// What the field tables do not carry, read back from the fixture: the
// thumbprint bytes, the passwords through their stored form.
TEST_F(SnapshotTest, SecurityObjectsReadBack)
{
    // Saving and loading use the key file named in SetUp, so the passwords stored by one document
    // can be read by the other.
    const auto schema = fixtureSchema();
    const QString file = path("security.xml");
    {
        TDBxmlSchema doc;
        doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
        saveAll(doc, schema.get());
        doc.EndSave(file);
    }
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
    loadAll(doc);
    const auto user = com::queryAs<ISQLUser>(itemOf(doc.Users().get(), 0).get());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->Login()->Password(), QString::fromUtf8(kLoginPassword));
    EXPECT_EQ(user->Login()->Name(), QStringLiteral("applogin"));
    const auto winUser = com::queryAs<ISQLUser>(itemOf(doc.Users().get(), 1).get());
    EXPECT_TRUE(winUser->Login()->Password().isEmpty());
    const auto appRole = com::queryAs<ISQLRole>(itemOf(doc.Roles().get(), 1).get());
    EXPECT_EQ(appRole->Password(), QString::fromUtf8(kRolePassword));
    const auto certificate = com::queryAs<ISQLCertificate>(itemOf(doc.Certificates().get(), 0).get());
    EXPECT_EQ(certificate->ThumbprintBytes(), QByteArray::fromHex("0A1B2C3D"));
    const auto key = com::queryAs<ISQLAsymmetricKey>(itemOf(doc.AsymmetricKeys().get(), 0).get());
    EXPECT_EQ(key->ThumbprintBytes(), QByteArray::fromHex("FFEE"));
    EXPECT_FALSE(doc.Sequences()) << "nothing written, nothing read";

    // The comparison by value sees a changed password and a changed login.
    user->Login()->SetPassword(QStringLiteral("other"));
    QString where;
    EXPECT_FALSE(model::sameLists(model::kind_SQLUser(), schema->Users().get(), doc.Users().get(), &where,
                                  QStringLiteral("Users")));
    EXPECT_TRUE(where.startsWith(QStringLiteral("Users[0].Login.Password"))) << where.toStdString();

    // Copies carry the login and the thumbprint bytes.
    auto copy = make<ISQLUser>(catalogue::CLASS_SQLUser);
    ASSERT_TRUE(copy->CopyFrom(user.get(), true));
    EXPECT_EQ(copy->Login()->Password(), QStringLiteral("other"));
    // The copy must have a login of its own. If both users shared one, a later change to the copy
    // would alter the source as well.
    EXPECT_FALSE(com::sameObject(copy->Login().get(), user->Login().get()));
    auto certificateCopy = make<ISQLCertificate>(catalogue::CLASS_SQLCertificate);
    ASSERT_TRUE(certificateCopy->CopyFrom(certificate.get(), true));
    EXPECT_EQ(certificateCopy->ThumbprintBytes(), QByteArray::fromHex("0A1B2C3D"));
}

// A definition that still holds its password in clear (as older loaders
// wrote it) is saved masked and read back masked; the password itself
// travels only in its stored form.
TEST_F(SnapshotTest, APasswordInClearInADefinitionIsSavedMasked)
{
    auto schema = make<ISQLSchema>(catalogue::CLASS_SQLSchema);
    auto user = make<ISQLUser>(catalogue::CLASS_SQLUser);
    setBase(user.get(), 1, QString(), QStringLiteral("u"));
    // The quote inside the password is doubled as T-SQL demands, so the masking must not take the
    // first of the two for the end of the literal. A clause follows the password to show that the
    // rest of the statement stays.
    user->SetDefinition(QStringLiteral("CREATE LOGIN [l] WITH PASSWORD = N'Zq7#login''pw', CHECK_POLICY = ON"));
    user->Login()->SetName(QStringLiteral("l"));
    user->Login()->SetPassword(QString::fromUtf8(kLoginPassword));
    add(schema->Users().get(), user.get());
    auto role = make<ISQLRole>(catalogue::CLASS_SQLRole);
    setBase(role.get(), 2, QString(), QStringLiteral("app"));
    role->SetAppRole(com::WordTrue);
    role->SetPassword(QString::fromUtf8(kRolePassword));
    role->SetDefinition(QStringLiteral("CREATE APPLICATION ROLE [app] WITH PASSWORD = N'Ar9!role<pw>'\r\nGO"));
    add(schema->Roles().get(), role.get());

    const QString file = path("clear.xml");
    {
        TDBxmlSchema doc;
        doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
        ASSERT_TRUE(doc.SaveUsers(schema->Users().get()));
        ASSERT_TRUE(doc.SaveRoles(schema->Roles().get()));
        const QByteArray text = doc.documentText();
        EXPECT_FALSE(text.contains("login''pw"));
        // Looks for the escaped spelling, because an angle bracket could not stand in the text in
        // any other form.
        EXPECT_FALSE(text.contains("role&lt;pw"));
        doc.EndSave(file);
    }
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
    ASSERT_TRUE(doc.LoadUsers());
    ASSERT_TRUE(doc.LoadRoles());
    const auto readUser = com::queryAs<ISQLUser>(itemOf(doc.Users().get(), 0).get());
    ASSERT_TRUE(readUser);
    // Only the literal is replaced; the policy clause after it is unchanged. The mask has eight
    // characters although the password has twelve, so it does not show the length.
    EXPECT_EQ(readUser->Definition(),
              QStringLiteral("CREATE LOGIN [l] WITH PASSWORD = N'********', CHECK_POLICY = ON"));
    EXPECT_EQ(readUser->Login()->Password(), QString::fromUtf8(kLoginPassword));
    const auto readRole = com::queryAs<ISQLRole>(itemOf(doc.Roles().get(), 0).get());
    ASSERT_TRUE(readRole);
    EXPECT_EQ(readRole->Definition(), QStringLiteral("CREATE APPLICATION ROLE [app] WITH PASSWORD = N'********'\r\nGO"));
    EXPECT_EQ(readRole->Password(), QString::fromUtf8(kRolePassword));
}

// Hand-written files: the reading rules of these kinds.
TEST_F(SnapshotTest, ReadsSecurityBrokerAndOtherKindsLoosely)
{
    // Encoded here and not written as a constant, because the result depends on the key of this
    // test.
    const QByteArray stored = EncodePassword(QStringLiteral("pw")).toUtf8();
    const QString file = write("loose.xml", R"(<Data><Server>S</Server>
<Users><User><ID>2</ID><Name>u1</Name><Login/></User>
        <User><ID>3</ID><Name>u2</Name><Login><Name>L</Name><Modified>bad</Modified><Password/></Login></User></Users>
<Roles><Role><ID>1</ID><Name>r</Name><Users>a
b</Users><Password>)" + stored + R"(</Password><Definition>CREATE APPLICATION ROLE [r] WITH PASSWORD = N'********'</Definition></Role>
       <Role><ID>8</ID><Definition>CREATE APPLICATION ROLE [q] WITH PASSWORD = N'********'</Definition></Role></Roles>
<Contracts><Contract><ID>4</ID><Messages><Message/><Message><Name>m</Name></Message></Messages></Contract></Contracts>
<Routes><Route><ID>5</ID><Lifetime/></Route></Routes>
<Certificates><Certificate><Thumbprint> ABC </Thumbprint></Certificate><Certificate><Thumbprint>ab</Thumbprint></Certificate>
  <Certificate><ID>9</ID><Thumbprint/></Certificate></Certificates>
<Assemblies><Assembly><ID>6</ID><Files><File><Content>00\n11
22</Content></File></Files></Assembly></Assemblies>
<PlanGuides><PlanGuide><Query>a
b</Query><Hints>x</Hints></PlanGuide></PlanGuides>
<Sequences><Sequence><ID>1</ID></Sequence><Sequence/></Sequences>
<Packages><Package/></Packages>
<Stoplists><Stoplist><ID>7</ID><Stopwords><Stopword/></Stopwords></Stoplist></Stoplists>
</Data>)");
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
    loadAll(doc);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
    // Taken after the load, unlike in the other tests. The second taken off here and the five
    // taken off below allow for the time between reading the date and this line.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    const auto role = com::queryAs<ISQLRole>(itemOf(doc.Roles().get(), 0).get());
    // The file has a bare LF between the members, and the reader gives CR LF, the form the fixture
    // uses for them.
    EXPECT_EQ(role->Users(), QStringLiteral("a\r\nb")) << "members stay one per line";
    EXPECT_EQ(role->Members(), role->Users());
    EXPECT_EQ(com::queryAs<ISQLRole>(itemOf(doc.Roles().get(), 1).get())->Definition(),
              QStringLiteral("CREATE APPLICATION ROLE [q] WITH PASSWORD = N'********'"))
        << "without a stored password the mask stays";
    EXPECT_EQ(role->Password(), QStringLiteral("pw"));
    EXPECT_EQ(role->Definition(), QStringLiteral("CREATE APPLICATION ROLE [r] WITH PASSWORD = N'********'"))
        << "the stored password stays in its own property, never in the definition";

    ASSERT_TRUE(doc.Users());
    ASSERT_EQ(doc.Users()->Count(), 2);
    const auto u1 = com::queryAs<ISQLUser>(itemOf(doc.Users().get(), 0).get());
    EXPECT_TRUE(u1->Login()->Name().isEmpty()) << "an empty Login element leaves the login untouched";
    EXPECT_FALSE(u1->Login()->Modified().isValid());
    const auto u2 = com::queryAs<ISQLUser>(itemOf(doc.Users().get(), 1).get());
    EXPECT_EQ(u2->Login()->Name(), QStringLiteral("L"));
    EXPECT_GE(u2->Login()->Modified(), before.addSecs(-5));

    const auto contract = com::queryAs<ISQLContract>(itemOf(doc.Contracts().get(), 0).get());
    // The second message has a name and is not read either: an empty first entry ends the reading
    // of the whole sub-list.
    EXPECT_EQ(contract->Messages()->Count(), 0) << "a first message without content adds none";
    const auto route = com::queryAs<ISQLRoute>(itemOf(doc.Routes().get(), 0).get());
    EXPECT_FALSE(route->Lifetime().isValid()) << "an empty lifetime reads as none";

    // The expected bytes for the three certificates: ABC between blanks is padded to 0ABC, two
    // lower-case digits make one zero byte, and an empty element gives no bytes.
    const QByteArray thumbprints[] = {QByteArray::fromHex("0ABC"), QByteArray(1, '\0'), QByteArray()};
    for (int i = 0; i < 3; ++i) {
        const auto certificate = com::queryAs<ISQLCertificate>(itemOf(doc.Certificates().get(), i).get());
        EXPECT_EQ(certificate->ThumbprintBytes(), thumbprints[i]) << i;
    }

    const auto assembly = com::queryAs<ISQLAssembly>(itemOf(doc.Assemblies().get(), 0).get());
    com::ComPtr<com::IDispatch> fileItem;
    assembly->Files()->GetItem(0, fileItem);
    // The two characters backslash and n separate 00 from 11 and become a backslash with a real
    // line end. The real line break between 11 and 22 is dropped, so those digits join to 1122.
    EXPECT_EQ(com::queryAs<IAssemblyFile>(fileItem.get())->Content(), QStringLiteral("00\\\r\n1122"))
        << "backslash n turns into a line end; real line breaks are dropped";
    EXPECT_EQ(com::queryAs<IAssemblyFile>(fileItem.get())->ContentBinary(), QByteArray::fromHex("001122"))
        << "the bytes come from the hexadecimal lines";

    const auto guide = com::queryAs<ISQLPlanGuide>(itemOf(doc.PlanGuides().get(), 0).get());
    // Compare the role members above: their LF becomes CR LF, while a plan guide text is not
    // changed on reading.
    EXPECT_EQ(guide->Query(), QStringLiteral("a\nb")) << "kept as read";

    ASSERT_TRUE(doc.Sequences());
    // The first sequence has content, so the list is created, but no object is made from it.
    EXPECT_EQ(doc.Sequences()->Count(), 0);
    EXPECT_FALSE(doc.Packages()) << "a first item without content gives no list";
    const auto stoplist = com::queryAs<ISQLStoplist>(itemOf(doc.Stoplists().get(), 0).get());
    EXPECT_EQ(stoplist->Stopwords()->Count(), 0);
}

// Without a "Users" collection the lookup meets a role's "Users" first and
// reads no users; with the Oracle version code no user is created and no
// login read.
TEST_F(SnapshotTest, UsersLookupAndOracleVersion)
{
    // The only Users element in this file belongs to a role and holds names, not user elements.
    // The role itself must still be read normally afterwards.
    const QString rolesOnly = write("roles.xml", R"(<Data><Server>S</Server>
<Roles><Role><ID>1</ID><Users>x</Users></Role></Roles></Data>)");
    TDBxmlSchema doc;
    ASSERT_TRUE(doc.StartLoad(rolesOnly, m_events->asEvents(), nullptr));
    ASSERT_TRUE(doc.LoadUsers());
    EXPECT_FALSE(doc.Users());
    ASSERT_TRUE(doc.LoadRoles());
    EXPECT_EQ(doc.Roles()->Count(), 1);

    // Here the version stands directly under the root, and code 4 has the effect that code 5 has
    // in OracleVersionSkipsSqlServerClasses.
    const QString oracle = write("oracleusers.xml", R"(<Data><Server>O</Server><ServerVersion>4</ServerVersion>
<Users><User><ID>1</ID><Login><Name>L</Name></Login></User></Users>
<DBSchemas><DBSchema><ID>2</ID></DBSchema></DBSchemas>
<Catalogs><Catalog><ID>3</ID></Catalog></Catalogs></Data>)");
    TDBxmlSchema odoc;
    ASSERT_TRUE(odoc.StartLoad(oracle, m_events->asEvents(), nullptr));
    ASSERT_TRUE(odoc.LoadUsers());
    ASSERT_TRUE(odoc.LoadSchemas());
    ASSERT_TRUE(odoc.LoadCatalogs());
    EXPECT_EQ(odoc.Users()->Count(), 0);
    EXPECT_EQ(odoc.Schemas()->Count(), 1) << "schemas are made whatever the version";
    EXPECT_EQ(odoc.Catalogs()->Count(), 0);

    // Saving under that code leaves the login out.
    auto user = make<ISQLUser>(catalogue::CLASS_SQLUser);
    user->Login()->SetName(QStringLiteral("L"));
    const auto list = com::createObject<IObjectList>(catalogue::CLASS_ObjectList);
    add(list.get(), user.get());
    // Version code 6 leaves the login out and code 3 writes it. The second StartSave on the same
    // document begins a new text, so the two results do not mix.
    odoc.StartSave(m_events->asEvents(), QStringLiteral("O"), QStringLiteral("D"), 0, 6);
    ASSERT_TRUE(odoc.SaveUsers(list.get()));
    EXPECT_FALSE(odoc.documentText().contains("<Login"));
    odoc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 0, 3);
    ASSERT_TRUE(odoc.SaveUsers(list.get()));
    EXPECT_TRUE(odoc.documentText().contains("<Login>"));
}

// Every reader's and writer's error text, with the six writers named
// without "Save".
TEST_F(SnapshotTest, ErrorTextsOfEveryKind)
{
    const QString file = path("all.xml");
    saveFixtureFile(m_events->asEvents(), file);
    // The names are those expected in the error texts and the pointers the methods to call. They
    // are listed separately because some writers report a name that differs from that of the
    // method.
    struct Kind
    {
        const char *load;
        const char *save;
        // A reference to the class id constant, which lives as long as the process, so nothing is
        // copied.
        const com::Guid &classId;
        bool (TDBxmlSchema::*loader)();
        bool (TDBxmlSchema::*saver)(IObjectList *);
    };
    const Kind kinds[] = {
        {"LoadUsers", "SaveUsers", catalogue::CLASS_SQLUser, &TDBxmlSchema::LoadUsers, &TDBxmlSchema::SaveUsers},
        {"LoadRoles", "SaveRoles", catalogue::CLASS_SQLRole, &TDBxmlSchema::LoadRoles, &TDBxmlSchema::SaveRoles},
        {"LoadSchemas", "SaveSchemas", catalogue::CLASS_SQLDBSchema, &TDBxmlSchema::LoadSchemas,
         &TDBxmlSchema::SaveSchemas},
        {"LoadCertificates", "SaveCertificates", catalogue::CLASS_SQLCertificate, &TDBxmlSchema::LoadCertificates,
         &TDBxmlSchema::SaveCertificates},
        {"LoadAsymmetricKeys", "SaveAsymmetricKeys", catalogue::CLASS_SQLAsymmetricKey,
         &TDBxmlSchema::LoadAsymmetricKeys, &TDBxmlSchema::SaveAsymmetricKeys},
        {"LoadSymmetricKeys", "SaveSymmetricKeys", catalogue::CLASS_SQLSymmetricKey, &TDBxmlSchema::LoadSymmetricKeys,
         &TDBxmlSchema::SaveSymmetricKeys},
        {"LoadMessageTypes", "SaveMessageTypes", catalogue::CLASS_SQLMessageType, &TDBxmlSchema::LoadMessageTypes,
         &TDBxmlSchema::SaveMessageTypes},
        {"LoadContracts", "SaveContracts", catalogue::CLASS_SQLContract, &TDBxmlSchema::LoadContracts,
         &TDBxmlSchema::SaveContracts},
        {"LoadQueues", "SaveQueues", catalogue::CLASS_SQLQueue, &TDBxmlSchema::LoadQueues, &TDBxmlSchema::SaveQueues},
        {"LoadServices", "SaveServices", catalogue::CLASS_SQLService, &TDBxmlSchema::LoadServices,
         &TDBxmlSchema::SaveServices},
        {"LoadRoutes", "SaveRoutes", catalogue::CLASS_SQLRoute, &TDBxmlSchema::LoadRoutes, &TDBxmlSchema::SaveRoutes},
        {"LoadRemoteServiceBindings", "SaveRemoteServiceBindings", catalogue::CLASS_SQLRemoteServiceBinding,
         &TDBxmlSchema::LoadRemoteServiceBindings, &TDBxmlSchema::SaveRemoteServiceBindings},
        {"LoadBrokerPriorities", "BrokerPriorities", catalogue::CLASS_SQLBrokerPriority,
         &TDBxmlSchema::LoadBrokerPriorities, &TDBxmlSchema::SaveBrokerPriorities},
        {"LoadEventNotifications", "EventNotifications", catalogue::CLASS_SQLEventNotification,
         &TDBxmlSchema::LoadEventNotifications, &TDBxmlSchema::SaveEventNotifications},
        {"LoadCatalogs", "SaveCatalogs", catalogue::CLASS_SQLCatalog, &TDBxmlSchema::LoadCatalogs,
         &TDBxmlSchema::SaveCatalogs},
        {"LoadAssemblies", "SaveAssemblies", catalogue::CLASS_SQLAssembly, &TDBxmlSchema::LoadAssemblies,
         &TDBxmlSchema::SaveAssemblies},
        {"LoadXMLSchemaCollections", "SaveXMLSchemaCollections", catalogue::CLASS_SQLXMLSchemaCollection,
         &TDBxmlSchema::LoadXMLSchemaCollections, &TDBxmlSchema::SaveXMLSchemaCollections},
        {"LoadPartitionFunctions", "SavePartitionFunctions", catalogue::CLASS_SQLPartitionFunction,
         &TDBxmlSchema::LoadPartitionFunctions, &TDBxmlSchema::SavePartitionFunctions},
        {"LoadPartitionSchemes", "SavePartitionSchemes", catalogue::CLASS_SQLPartitionScheme,
         &TDBxmlSchema::LoadPartitionSchemes, &TDBxmlSchema::SavePartitionSchemes},
        {"LoadStoplists", "Stoplists", catalogue::CLASS_SQLStoplist, &TDBxmlSchema::LoadStoplists,
         &TDBxmlSchema::SaveStoplists},
        {"LoadPlanGuides", "PlanGuides", catalogue::CLASS_SQLPlanGuide, &TDBxmlSchema::LoadPlanGuides,
         &TDBxmlSchema::SavePlanGuides},
    };
    // A list whose entry is of no kind of these.
    const auto wrong = com::createObject<IObjectList>(catalogue::CLASS_ObjectList);
    add(wrong.get(), make<ISQLExtendedProperty>(catalogue::CLASS_SQLExtendedProperty).get());
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.load);
        TDBxmlSchema doc;
        // The file is opened while the class is still registered, and the log is cleared
        // afterwards, so the single report counted below comes from the reader.
        ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
        m_events->clearLog();
        com::revokeClassObject(kind.classId);
        const bool loaded = (doc.*kind.loader)();
        // Comes before the checks on purpose. A failing ASSERT leaves the test at once, and with
        // the class still revoked the tests that follow could not create their objects.
        registerSchemaModelClassesInProcess();
        EXPECT_FALSE(loaded);
        ASSERT_EQ(errors().size(), 1);
        EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("0: Error in TDBxmlSchema.%1: ").arg(QLatin1String(kind.load))))
            << errors()[0].toStdString();

        m_events->clearLog();
        // The document that has just failed to load is used for a save, so a failed reader must
        // not stand in the way of a new StartSave.
        doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
        EXPECT_FALSE((doc.*kind.saver)(wrong.get()));
        ASSERT_EQ(errors().size(), 1);
        // The text is compared only up to the common start of the class names, which lets one
        // pattern serve every kind.
        EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("0: Error in TDBxmlSchema.%1: item 0 of the list is not a SQL")
                                               .arg(QLatin1String(kind.save))))
            << errors()[0].toStdString();
        pugi::xml_document check;
        EXPECT_TRUE(check.load_string(doc.documentText().constData())) << "well-formed after the failure";
    }
}

// Snapshots cut short or with values of the wrong type: a clear report for
// a file that is no longer XML, the value form's default for a value that
// cannot be read; never a crash.
TEST_F(SnapshotTest, TruncatedAndMangledFiles)
{
    // The text is built once and serves both halves of the test: first cut off at many places,
    // then complete but with single values replaced.
    QByteArray text;
    {
        TDBxmlSchema doc;
        doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
        saveAll(doc, fixtureSchema().get());
        text = doc.documentText();
    }
    // Cut anywhere: the file is rejected as a whole.
    for (const char *cutBefore : {"<Users>", "<Login>", "<Password>!", "<Messages>", "</Route>", "<Content>",
                                  "<Stopword>", "<Query>", "</BrokerPriorities>", "</Data>"}) {
        SCOPED_TRACE(cutBefore);
        const qsizetype at = text.indexOf(cutBefore);
        // Makes sure that the mark was found; indexOf gives -1 for a missing one, and the cut
        // would then fall at the start of the text.
        ASSERT_GT(at, 0);
        // Keeps three characters of the mark, so the cut lies inside a tag: for the Users
        // collection the file ends in the opening bracket, U and s.
        const QString file = write("cut.xml", text.left(at + 3));
        m_events->clearLog();
        TDBxmlSchema doc;
        EXPECT_FALSE(doc.StartLoad(file, m_events->asEvents(), nullptr));
        ASSERT_EQ(errors().size(), 1);
        EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("-15: Invalid Snapshot File##The selected file \"%1\"")
                                               .arg(file)));
        loadAll(doc); // nothing to read: every reader answers true
        // No list is assigned after a failed StartLoad, even for a collection that stood complete
        // in front of the cut.
        EXPECT_FALSE(doc.Users());
    }

    // Values of the wrong type.
    struct Case
    {
        // `from` is replaced by `to` in the whole text, and `check` then looks at the object that
        // received the odd value.
        const char *what;
        const char *from;
        const char *to;
        std::function<void(TDBxmlSchema &)> check;
    };
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    const Case cases[] = {
        {"text for an integer", "<KeyLength>2048</KeyLength>", "<KeyLength>long</KeyLength>",
         [](TDBxmlSchema &doc) {
             // Only the asymmetric key has the length 2048, so the replaced text is certainly its
             // own. An unreadable number reads as 0.
             EXPECT_EQ(com::queryAs<IAsymmetricKey>(itemOf(doc.AsymmetricKeys().get(), 0).get())->KeyLength(), 0);
         }},
        {"an integer out of range", "<Priority>8</Priority>", "<Priority>99999999999</Priority>",
         [](TDBxmlSchema &doc) {
             // The number does not fit into 32 bits. It reads as 0 and is neither cut down nor
             // limited to the largest value.
             EXPECT_EQ(com::queryAs<ISQLBrokerPriority>(itemOf(doc.BrokerPriorities().get(), 0).get())->Priority(), 0);
         }},
        {"elements for a text", "<Priority>8</Priority>", "<Priority><x>8</x></Priority>",
         [](TDBxmlSchema &doc) {
             // The 8 lies in an element below and is not taken as the text of the field.
             EXPECT_EQ(com::queryAs<ISQLBrokerPriority>(itemOf(doc.BrokerPriorities().get(), 0).get())->Priority(), 0);
         }},
        {"a word for a flag", "<Anonymous>true</Anonymous>", "<Anonymous>maybe</Anonymous>",
         [](TDBxmlSchema &doc) {
             EXPECT_FALSE(com::queryAs<IRemoteServiceBinding>(itemOf(doc.RemoteServiceBindings().get(), 0).get())
                              ->Anonymous());
         }},
        {"a word for a date", "<Lifetime>2030-01-02T03:04:05.006</Lifetime>", "<Lifetime>soon</Lifetime>",
         [&before](TDBxmlSchema &doc) {
             // A word is no date, so the time of reading takes its place, whereas an empty or zero
             // date would read as none.
             EXPECT_GE(com::queryAs<IRoute>(itemOf(doc.Routes().get(), 0).get())->Lifetime(), before);
         }},
        {"a stored password that is not one", "<Password>!", "<Password>!not base64 at all&amp;",
         [](TDBxmlSchema &doc) {
             // Only inequality is asked for: the text after the mark is no valid stored password,
             // and the test does not lay down what comes out instead.
             EXPECT_NE(com::queryAs<IUser>(itemOf(doc.Users().get(), 0).get())->Login()->Password(),
                       QString::fromUtf8(kLoginPassword));
         }},
        {"text where a sub-list belongs", "<Stopwords><Stopword>", "<Stopwords>words<Stopword>",
         [](TDBxmlSchema &doc) {
             // The stray text in front of the entries is skipped, and both stopwords are still
             // read.
             EXPECT_EQ(com::queryAs<ISQLStoplist>(itemOf(doc.Stoplists().get(), 0).get())->Stopwords()->Count(), 2);
         }},
        {"a login with text only", "<Login><ID>301</ID>", "<Login>x</Login><Login><ID>301</ID>",
         [](TDBxmlSchema &doc) {
             // Two login elements stand side by side. The first one is taken, and since it holds
             // only text, the name stays empty although the second has one.
             EXPECT_TRUE(com::queryAs<IUser>(itemOf(doc.Users().get(), 0).get())->Login()->Name().isEmpty());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray mangled = text + "</Data>";
        mangled.replace("</Data></Data>", "</Data>");
        ASSERT_TRUE(mangled.contains(c.from));
        // Replaces only the first occurrence. For the password this is the login's, because the
        // users come before the roles in the file.
        mangled.replace(mangled.indexOf(c.from), qsizetype(std::strlen(c.from)), c.to);
        const QString file = write("mangled.xml", mangled);
        m_events->clearLog();
        TDBxmlSchema doc;
        ASSERT_TRUE(doc.StartLoad(file, m_events->asEvents(), nullptr));
        loadAll(doc);
        // A value that cannot be read is no error: it falls back to a default without any report.
        EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
        c.check(doc);
    }
}

// ---- A full disk ----------------------------------------------------------------------------------------

// Where a full disk stops the snapshot: its first byte, the middle of a
// file larger than a write buffer, and the last buffered piece that only
// the commit writes.
struct SnapshotDiskCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, as
    // GoogleTest requires.
    const char *name;
    // The number of bytes a file may reach before writing to it fails.
    qint64 limit;
    int definitionChars; // the one view's text; the file is a little longer
};

// Takes the folder, key and recorder from SnapshotTest and adds one disk case as the parameter of
// each run.
class SnapshotOnAFullDisk : public SnapshotTest, public ::testing::WithParamInterface<SnapshotDiskCase>
{
};

// The earlier snapshot stays byte for byte, nothing is left beside it, and
// the save raises naming the file in the system's words.
TEST_P(SnapshotOnAFullDisk, KeepsTheEarlierSnapshotAndSaysWhy)
{
    const SnapshotDiskCase c = GetParam();
    const QString file = path("snapshot.xml");
    saveFixtureFile(m_events->asEvents(), file);
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray earlier = stored.readAll();
    // Closed so that the same object can open the file again after the failed save and read what
    // is there then.
    stored.close();

    const auto views = make<IObjectList>(catalogue::CLASS_ObjectList);
    auto view = make<ISQLView>(catalogue::CLASS_SQLView);
    setBase(view.get(), 1, QStringLiteral("dbo"), QStringLiteral("Wide"));
    // The row of w characters sets the size of the file, since one view is all that is saved. Its
    // length is chosen with the limit, so that writing fails at the intended place.
    setCode(view.get(), QStringLiteral("CREATE VIEW [dbo].[Wide] AS\r\nSELECT '") + QString(c.definitionChars, u'w') +
                            QStringLiteral("' AS w"));
    add(views.get(), view.get());
    TDBxmlSchema doc;
    doc.StartSave(m_events->asEvents(), QStringLiteral("S"), QStringLiteral("D"), 2, 3);
    ASSERT_TRUE(doc.SaveViews(views.get()));
    // Confirms that the text is longer than the view's own characters and so goes beyond the limit
    // in each of the three cases.
    ASSERT_GT(doc.documentText().size(), c.definitionChars);

    // Listed after the first save, so everything that save left in the folder is part of the
    // expected state and only a leftover of the failing save can make a difference.
    const QStringList before = tamzo::testsupport::FolderEntries(m_dir.path());
    QString raised;
    {
        // The limit holds only inside this block. It has to be gone before the file is checked and
        // written again.
        tamzo::testsupport::FileSizeLimit full(c.limit);
        try {
            doc.EndSave(file);
        } catch (const ESnapshotError &e) {
            // If nothing is thrown, `raised` stays empty and the comparison with the expected
            // message fails.
            raised = e.message();
        }
    }
    // The end of the message is the system's text for a file that exceeds the size limit, which is
    // what simulates the full disk here.
    EXPECT_EQ(raised.toStdString(), QStringLiteral("Cannot write \"%1\": File too large").arg(file).toStdString());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a failure prints the short message and not two whole files.
    EXPECT_TRUE(stored.readAll() == earlier) << "the earlier snapshot was changed";
    stored.close();
    EXPECT_EQ(tamzo::testsupport::FolderEntries(m_dir.path()), before) << "no temporary file is left";

    // With room again the snapshot is written and reads back.
    doc.EndSave(file);
    TDBxmlSchema read;
    ASSERT_TRUE(read.StartLoad(file, m_events->asEvents(), nullptr));
    ASSERT_TRUE(read.LoadViews());
    EXPECT_EQ(read.Views()->Count(), 1);
}

// With a limit of 0 not one byte fits. With 100000 of some 300000 the failure comes while the text
// is being written. In the last case the text of a little over 10000 is small enough to wait in
// the buffer, so the limit of 4000 is met only at the commit.
INSTANTIATE_TEST_SUITE_P(Writes, SnapshotOnAFullDisk,
                         ::testing::Values(SnapshotDiskCase{"AtTheStart", 0, 300000},
                                           SnapshotDiskCase{"InTheMiddle", 100000, 300000},
                                           SnapshotDiskCase{"AtCommit", 4000, 10000}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
