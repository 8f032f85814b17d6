// The converter servers as built plug-ins, registered through a registry
// store of the test's own: each serves exactly its one class with the
// registry entries of its type library, ConverterCore serves none; and a
// structure comparison's pair of converters, chosen by the two server
// types and made by the plug-ins, sets both sides' settings so that after
// the merge nothing is compared that one side's version lacks.

#include "conversionfixture.h"
#include "converterclasses.h"
#include "qstringprinter.h"

#include "converterchoice.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"
#include "registry/registry.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <string>

using namespace tamzo;
using namespace tamzo::convert;
using namespace tamzo::convert::testing;

namespace {

// Tests the built converter plug-ins as shared libraries and as registered classes. A path made
// here is registered, read back from the registry and opened directly, so the answers of a
// plug-in's own entry points can be set beside what class creation through the registry gives.
// Each test registers the plug-ins it needs before it creates an object and unregisters them at
// its end, within the registry store the fixture holds. The later tests go on to use the created
// converters: they initialise them, let them set compare rules or convert objects, and check the
// results and that no error events were raised.
QString pluginPath(const char *library)
{
    // The absolute form matters because the tests compare this same string with the registered
    // server path and with the InprocServer32 value.
    return QFileInfo(QDir(com::pluginFolder()).filePath(QLatin1String(library) + QStringLiteral(".so")))
        .absoluteFilePath();
}

// An opened plug-in and its entries.
class OpenedServer
{
public:
    // RTLD_NOW resolves the library's symbols at load, so an unresolved one makes the open fail
    // here instead of at a later call.
    explicit OpenedServer(const QString &path) : m_handle(dlopen(QFile::encodeName(path).constData(), RTLD_NOW))
    {
        // A null handle must not reach dlsym: on glibc it equals RTLD_DEFAULT and would search the
        // whole process, possibly finding another library's entry of the same name.
        if (m_handle) {
            // The lookup is by plain name, so a plug-in has to export its entries with C linkage;
            // a missing one leaves the pointer null.
            getClassObject = reinterpret_cast<com::DllGetClassObjectFn>(dlsym(m_handle, "DllGetClassObject"));
            canUnloadNow = reinterpret_cast<com::DllCanUnloadNowFn>(dlsym(m_handle, "DllCanUnloadNow"));
        }
    }
    ~OpenedServer()
    {
        // dlopen counts its opens, so this gives back one count; a library also loaded through
        // class creation stays mapped until that count is returned too.
        if (m_handle)
            dlclose(m_handle);
    }
    // A copy would close the same handle a second time.
    OpenedServer(const OpenedServer &) = delete;
    OpenedServer &operator=(const OpenedServer &) = delete;

    // Whether the entry hands out a class factory for the class.
    com::HResult serves(const com::Guid &classId) const
    {
        // The pointer starts as a non-null marker, so a refusal that leaves the output untouched
        // is noticed: a failing call has to set it to null, which the check below expects.
        void *factory = reinterpret_cast<void *>(0x1);
        const com::HResult status = getClassObject(&classId, &com::IClassFactory::iid, &factory);
        // A successful call hands out a reference; it is dropped at once because the caller wants
        // just the status.
        if (factory && com::succeeded(status))
            static_cast<com::IClassFactory *>(factory)->release();
        else
            EXPECT_EQ(factory, nullptr);
        return status;
    }

    // Both entries stay null when the open or the lookup fails. serves() calls through this one
    // unchecked, so a test asserts it first.
    com::DllGetClassObjectFn getClassObject = nullptr;
    com::DllCanUnloadNowFn canUnloadNow = nullptr;

private:
    void *m_handle;
};

// Every converter class of the catalogue and the two classes of
// ConverterCore.
std::vector<const catalogue::Entry *> converterCatalogueClasses()
{
    // The result points at the catalogue's entries and does not copy them, so it is valid only as
    // long as they are.
    std::vector<const catalogue::Entry *> out;
    for (const catalogue::Entry &e : catalogue::entries()) {
        if (e.kind != catalogue::EntryKind::Class)
            continue;
        // For a class, related names its interface; for that interface, related is compared with
        // IConverter below. The lookup can find nothing, hence the null test there.
        const catalogue::Entry *iface = catalogue::find(catalogue::EntryKind::Interface, e.related);
        // The ConverterCore classes are taken by library, whatever their interface; from the other
        // libraries a class counts only through its interface.
        if (QLatin1String(e.library) == QLatin1String("ConverterCore")
            || (iface && QLatin1String(iface->related) == QLatin1String("IConverter")))
            out.push_back(&e);
    }
    return out;
}

// Absence comes back as a text in parentheses, so one string comparison can tell a missing key, a
// missing value and an empty value apart. SQL2000To2008Converter needs this, as its expected
// description is empty.
std::string registryValue(const QString &key, const QString &name = QString())
{
    platform::Registry reg(platform::RegRoot::ClassesRoot);
    if (!reg.openKeyReadOnly(key))
        return "(no key)";
    if (!reg.valueExists(name))
        return "(no value)";
    return reg.readString(name).toStdString();
}

class ConverterServers : public ConversionTest
{
protected:
    // GoogleTest builds a new fixture for each test, so registrations left by a test that stopped
    // early do not reach the next one.
    tamzo::testing::ScopedRegistryFile registry;
};

// Each converter plug-in: its class, and only that, by the entry point and
// through the registry; the keys of its registration; two creations, two
// objects; unregistration removes the class.
TEST_F(ConverterServers, EachPluginServesExactlyItsClass)
{
    // The class description each registers (none given: "<Class> Object").
    const std::map<std::string, std::string> descriptions = {
        {"SQL2008To2005Converter", "SQL2008To2005Converter Object"},
        {"SQL2005To2000Converter", "SQL2005To2000Converter Object"},
        {"SQL2005To2008Converter", "SQL2005To2008Converter Object"},
        {"SQL2005Converter", "SQL2005Converter Object"},
        {"SQL2000To2005Converter", "SQL2000To2005Converter Object"},
        {"SQL2000To2008Converter", ""},
        {"SQLConverter", "SQLConverter"},
        {"SQL2008Converter", "SQL2008Converter Object"},
    };
    const auto others = converterCatalogueClasses();
    // Pins the size of the list, so that a changed catalogue fails here and does not silently
    // alter what the loops below cover.
    ASSERT_EQ(others.size(), std::size_t(11)); // nine converters, Converter, ConverterDummy
    // With equal sizes a description left over for a class no longer in the table is noticed; a
    // class without one makes at() throw further down.
    ASSERT_EQ(converterClasses().size(), descriptions.size());
    for (const ConverterClass &c : converterClasses()) {
        // All classes run through the same lines, so a failure message needs the name to tell
        // which one it was.
        SCOPED_TRACE(c.name);
        const QString path = pluginPath(c.library);
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        ASSERT_EQ(com::registerServer(path), com::S_Ok);
        EXPECT_EQ(com::registeredServer(c.classId), path);

        const QString key = QStringLiteral("\\CLSID\\") + com::guidToString(c.classId);
        // The ProgID is library, dot, class: MsSql2008Converter and SQL2008Converter give
        // MsSql2008Converter.SQL2008Converter.
        const QString progId = QLatin1String(c.library) + u'.' + QLatin1String(c.name);
        const std::string description = descriptions.at(c.name);
        EXPECT_EQ(registryValue(key), description);
        EXPECT_EQ(registryValue(key + QStringLiteral("\\InprocServer32")), path.toStdString());
        EXPECT_EQ(registryValue(key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
                  "Apartment");
        EXPECT_EQ(registryValue(key + QStringLiteral("\\ProgID")), progId.toStdString());
        EXPECT_EQ(registryValue(key + QStringLiteral("\\Version")), "1.0");
        EXPECT_EQ(registryValue(key + QStringLiteral("\\TypeLib")), com::guidToString(c.libraryId).toStdString());
        EXPECT_EQ(registryValue(u'\\' + progId), description);
        // The two keys have to point at each other: the class key names the ProgID, and the ProgID
        // key leads back to the class id.
        EXPECT_EQ(registryValue(u'\\' + progId + QStringLiteral("\\CLSID")), com::guidToString(c.classId).toStdString());
        // Tests just that the key for version 1.0 exists; a key without a value would pass as
        // well, since that reads as a different text.
        EXPECT_NE(registryValue(QStringLiteral("\\TypeLib\\") + com::guidToString(c.libraryId) + QStringLiteral("\\1.0")),
                  "(no key)");

        const OpenedServer server(path);
        ASSERT_TRUE(server.getClassObject && server.canUnloadNow);
        // The list includes the class under test, so the loop expects one success and ten refusals
        // from the entry point.
        for (const catalogue::Entry *other : others)
            EXPECT_EQ(server.serves(other->id), other->id == c.classId ? com::S_Ok : com::Class_E_ClassNotAvailable)
                << other->name;

        // The factory obtained in the loop has been released and no object exists yet, so nothing
        // should hold the library.
        EXPECT_EQ(server.canUnloadNow(), com::S_Ok);
        {
            // Both objects live in this inner block, so that they are released before the library
            // is asked again whether it can unload.
            const auto first = com::createObject<IConverter>(c.classId);
            const auto second = com::createObject<IConverter>(c.classId);
            EXPECT_FALSE(com::sameObject(first.get(), second.get()));
            void *out = nullptr;
            // A successful query adds a reference, which the next line returns; if it were kept,
            // the object would outlive the block and the last unload check would fail.
            ASSERT_EQ(first->queryInterface(c.interfaceId, &out), com::S_Ok);
            static_cast<com::IUnknown *>(out)->release();
            // Opening the same file twice yields one loaded image, so this entry sees the objects
            // that were created through the registry.
            EXPECT_EQ(server.canUnloadNow(), com::S_False);
        }
        EXPECT_EQ(server.canUnloadNow(), com::S_Ok);

        ASSERT_EQ(com::unregisterServer(path), com::S_Ok);
        EXPECT_FALSE(com::isClassRegistered(c.classId));
        EXPECT_EQ(registryValue(u'\\' + progId), "(no key)");
    }
}

// ConverterCore registers its type library and no class: Converter and
// ConverterDummy cannot be created.
TEST_F(ConverterServers, ConverterCoreRegistersOnlyItsLibrary)
{
    const QString path = pluginPath("ConverterCore");
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    // The key without a version, so that the check after unregistration shows the whole library
    // entry gone and not merely its 1.0 subkey.
    const QString library = QStringLiteral("\\TypeLib\\") + com::guidToString(catalogue::LIBID_ConverterCore);
    EXPECT_EQ(registryValue(library + QStringLiteral("\\1.0")), "ConverterCore Library");

    const OpenedServer server(path);
    ASSERT_TRUE(server.getClassObject);
    for (const catalogue::Entry *e : converterCatalogueClasses()) {
        SCOPED_TRACE(e->name);
        // This refusal comes from the plug-in's entry point, whereas createInstance below fails
        // earlier, at the registry lookup, and so with a different status.
        EXPECT_EQ(server.serves(e->id), com::Class_E_ClassNotAvailable);
        EXPECT_EQ(registryValue(QStringLiteral("\\CLSID\\") + com::guidToString(e->id)), "(no key)");
    }
    for (const com::Guid &classId : {catalogue::CLASS_Converter, catalogue::CLASS_ConverterDummy}) {
        void *out = nullptr;
        EXPECT_EQ(com::createInstance(classId, com::IUnknown::iid, &out), com::RegDB_E_ClassNotReg);
        EXPECT_EQ(out, nullptr);
    }
    ASSERT_EQ(com::unregisterServer(path), com::S_Ok);
    EXPECT_EQ(registryValue(library), "(no key)");
}

namespace {

// The schema version level of a side of each server type.
int versionLevel(int serverType)
{
    // Any type other than the two named gets level 1, so stUnknown is treated like stSQLServer.
    return serverType == stSQLServer2008 ? 3 : serverType == stSQLServer2005 ? 2 : 1;
}

bool sql2005OrLater(int serverType)
{
    return serverType == stSQLServer2005 || serverType == stSQLServer2008;
}

} // namespace

// Per pair of server types: both converters come from their plug-ins and
// set their side's settings; after the merge, what only SQL Server 2008
// has is compared only when both sides are 2008, the kinds SQL Server 2005
// brought only when neither side is 2000.
TEST_F(ConverterServers, EveryPairFromThePlugInsEndToEnd)
{
    // Which converters a pair needs is known only inside the loops, so all plug-ins are registered
    // beforehand.
    for (const ConverterClass &c : converterClasses())
        ASSERT_EQ(com::registerServer(pluginPath(c.library)), com::S_Ok) << c.name;

    // Four types for each side give sixteen ordered pairs; 2005/2008 and 2008/2005 both run, as
    // the converter of a side is chosen from the pair.
    const int types[] = {stSQLServer, stSQLServer2005, stSQLServer2008, stUnknown};
    for (const int a : types) {
        for (const int b : types) {
            SCOPED_TRACE(std::to_string(a) + "/" + std::to_string(b));
            const ConverterChoice choice = chooseConverters(a, b);
            EXPECT_FALSE(com::registeredServer(choice.ConverterA).isEmpty());
            EXPECT_FALSE(com::registeredServer(choice.ConverterB).isEmpty());
            const auto converterA = com::createObject<IConverter>(choice.ConverterA);
            const auto converterB = com::createObject<IConverter>(choice.ConverterB);

            // Prepares one side in the order the converter needs: settings and schema first, with
            // the server version already set, then Initialise, which receives both, then
            // SetCompareRules. The returned pointer keeps the settings alive for the merge, while
            // the schema reference held here ends with the call.
            const auto side = [&](IConverter *converter, int serverType) {
                const auto settings = CoSQLCompareSettings::Create<ISQLCompareSettings>();
                settings->Initialise();
                const auto schema = CoSQLSchema::Create<ISchema>();
                schema->SetServerVersion(versionLevel(serverType));
                converter->Initialise(m_events->asEvents(), m_options.get(), settings.get(), schema.get());
                EXPECT_TRUE(converter->SetCompareRules());
                return settings;
            };
            const auto settingsA = side(converterA.get(), a);
            const auto settingsB = side(converterB.get(), b);
            const auto merged = CoSQLCompareSettings::Create<ISQLCompareSettings>();
            merged->Initialise();
            ASSERT_TRUE(merged->MergeSettings(settingsA.get(), settingsB.get(), m_events->asEvents()));

            // For 2008 against 2005 this is false while no2000 is true; for 2008 against stUnknown
            // both are false. wordBool gives the COM form of a boolean, the type the getters are
            // compared in.
            const com::WordBool both2008 = wordBool(a == stSQLServer2008 && b == stSQLServer2008);
            const com::WordBool no2000 = wordBool(sql2005OrLater(a) && sql2005OrLater(b));
// Expanded once per flag of a table. The names object and expected come from the block of the
// macro below; Default is part of the table's format and is not used, since the merged value is
// what counts.
#define TAMZO_TEST_FLAG(Name, Default) EXPECT_EQ(object->Get##Name(), expected) << #Name;
// The braces give each use its own object and expected, so the macro can be used repeatedly in one
// scope. The assertion stops the test when a settings object lacks the queried interface, before a
// getter is called on null.
#define TAMZO_TEST_FLAGS(Object, Table, Expected)                                                  \
    {                                                                                              \
        const auto object = Object;                                                                \
        ASSERT_TRUE(object);                                                                       \
        const com::WordBool expected = Expected;                                                   \
        Table(TAMZO_TEST_FLAG, )                                                                    \
    }
            TAMZO_TEST_FLAGS(merged, TAMZO_FLAGS_SQLCompare, both2008)
            TAMZO_TEST_FLAGS(merged->GetColumnSettings().query<ISQLColumnSettings>(), TAMZO_FLAGS_SQLColumn, both2008)
            TAMZO_TEST_FLAGS(merged->GetIndexSettings().query<ISQLIndexSettings>(), TAMZO_FLAGS_SQLIndex, both2008)
            TAMZO_TEST_FLAGS(merged->GetTableSettings().query<ISQLTableSettings>(), TAMZO_FLAGS_SQLTable, both2008)
            TAMZO_TEST_FLAGS(merged->GetViewSettings().query<ISQLViewSettings>(), TAMZO_FLAGS_SQLView, both2008)
            TAMZO_TEST_FLAGS(merged->GetStoredProcedureSettings().query<ISQLStoredProcedureSettings>(),
                             TAMZO_FLAGS_SQLStoredProcedure, both2008)
            TAMZO_TEST_FLAGS(merged->GetUserFunctionSettings().query<ISQLUserFunctionSettings>(),
                             TAMZO_FLAGS_SQLUserFunction, both2008)
            TAMZO_TEST_FLAGS(merged->GetUDTSettings().query<ISQLUDTSettings>(), TAMZO_FLAGS_SQLUDT, both2008)
            TAMZO_TEST_FLAGS(merged->GetFullTextIndexSettings().query<ISQLFullTextIndexSettings>(),
                             TAMZO_FLAGS_SQLFullTextIndex, both2008)
            for (const char *kind : {"Synonyms", "DDLTriggers", "Assemblies", "XMLSchemaCollections", "MessageTypes",
                                     "Contracts", "Queues", "Services", "Routes", "RemoteServiceBindings", "Schemas",
                                     "PartitionFunctions", "PartitionSchemes", "Certificates", "AsymmetricKeys",
                                     "SymmetricKeys", "EventNotifications"})
                EXPECT_EQ(merged->GetColumnBoolValue(QLatin1String(kind)), no2000) << kind;
#undef TAMZO_TEST_FLAGS
#undef TAMZO_TEST_FLAG
        }
    }
    // Checked after the loops, so an error event raised for any of the sixteen pairs is caught.
    EXPECT_EQ(errorTexts(*m_events), QStringList());
    for (const ConverterClass &c : converterClasses())
        EXPECT_EQ(com::unregisterServer(pluginPath(c.library)), com::S_Ok) << c.name;
}

// SQL2008Converter, from its plug-in, converts what a SQL Server 2008
// side has: a view (its definition normalised as every converter does), a
// column (aligned as SQL Server 2005 with itself) and a stoplist.
TEST_F(ConverterServers, Sql2008ConverterConvertsAViewAColumnAndAStoplist)
{
    ASSERT_EQ(com::registerServer(pluginPath("MsSql2008Converter")), com::S_Ok);
    const auto converter = com::createObject<IConverter>(catalogue::CLASS_SQL2008Converter);
    // Settings and schema are null here: the three conversions below have to work without them,
    // since SetCompareRules is not called in this test.
    converter->Initialise(m_events->asEvents(), m_options.get(), nullptr, nullptr);
    ASSERT_TRUE(converter.query<ISQL2008Converter>());

    // Mixed case, parentheses, runs of blanks and a trailing comment are all in this text. In the
    // expected result the letters are lower case, the parentheses, blanks and comment are gone,
    // and the line breaks remain.
    const QString text = QStringLiteral("CREATE VIEW dbo.Sales\r\nAS\r\n  SELECT TOP (100) PERCENT *   FROM t -- all\r\n");
    const auto source = view(QStringLiteral("dbo"), text);
    ComPtr<IView> newView;
    EXPECT_TRUE(converter->ConvertView(source.get(), nullptr, newView, false, omCompare));
    ASSERT_TRUE(newView && !com::sameObject(newView.get(), source.get()));
    EXPECT_EQ(newView->Definition(), QStringLiteral("createviewdbo.sales\r\nas\r\nselecttop100percent*fromt\r\n"));
    // The conversion must write to the new view alone; the source keeps its text exactly.
    EXPECT_EQ(source->Definition(), text);

    // Builds columns that are alike except for the default value, so a difference in the result
    // can be traced to the alignment.
    const auto column = [&](const char *defaultValue) {
        const auto c = CoSQLColumn::Create<IColumn>();
        c->Initialise(m_events->asEvents());
        c->SetColName(QStringLiteral("Amount"));
        c->SetDataType(QStringLiteral("nvarchar"));
        c->SetSize(QStringLiteral("-1"));
        c->SetDefaultValue(QLatin1String(defaultValue));
        c->SetUDTOwner(QStringLiteral("dbo"));
        return c;
    };
    const auto sourceColumn = column("(0)");
    const auto otherColumn = column("((0))");
    ComPtr<IColumn> newColumn;
    EXPECT_TRUE(converter->ConvertColumn(sourceColumn.get(), otherColumn.get(), newColumn));
    ASSERT_TRUE(newColumn);
    // The source's (0) takes on the parentheses of the other column and becomes ((0)); the size
    // and the UDT owner pass through unchanged.
    EXPECT_EQ(newColumn->DefaultValue(), QStringLiteral("((0))"));
    EXPECT_EQ(newColumn->Size(), QStringLiteral("-1"));
    EXPECT_EQ(newColumn->UDTOwner(), QStringLiteral("dbo"));

    const auto stoplist = CoSQLStoplist::Create<IBaseObject>();
    stoplist->Initialise(m_events->asEvents(), m_options.get());
    stoplist->SetName(QStringLiteral("Words"));
    ComPtr<IBaseObject> newStoplist;
    EXPECT_TRUE(converter->ConvertStoplist(stoplist.get(), newStoplist));
    // The result arrives as a plain IBaseObject, so the query confirms that it really is a
    // stoplist.
    ASSERT_TRUE(newStoplist && newStoplist.query<ISQLStoplist>());
    EXPECT_FALSE(com::sameObject(newStoplist.get(), stoplist.get()));
    EXPECT_EQ(newStoplist->Name(), QStringLiteral("Words"));

    EXPECT_EQ(errorTexts(*m_events), QStringList());
    EXPECT_EQ(com::unregisterServer(pluginPath("MsSql2008Converter")), com::S_Ok);
}

} // namespace
