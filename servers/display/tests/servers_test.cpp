// The SQL Server 2005 and 2000 display servers: each plug-in, registered
// with the others of the plug-in folder, serves its three classes by class
// identifier under the version's interfaces from the registry store; the
// display of one database is the display core (its schema list of a SQL
// Server 2000 schema), the comparison display the shared one with the
// 2005 record, and the data comparison members these servers do not
// provide yet (the data comparison's table list) answer as not provided,
// leaving the caller's list as it was and reporting nothing.

#include "isql2000display.h"
#include "isql2005display.h"
#include "sql2000displayserver.h"
#include "sql2005displayserver.h"

#include "ioptions.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tamzo::display {
namespace {

using com::ComPtr;
using tamzo::testing::RecordingEvents;

struct ShellCase
{
    const char *library;
    std::span<const com::ServerClass> (*classes)();
    com::Guid display, compareDisplay, dataCompareDisplay;
    com::Guid displayIid, compareIid, dataIid;
};

const ShellCase kShells[] = {
    {"MsSql2005Display", sql2005DisplayClasses, catalogue::CLASS_SQL2005Display,
     catalogue::CLASS_SQL2005CompareDisplay, catalogue::CLASS_SQL2005DataCompareDisplay, ISQL2005Display::iid,
     ISQL2005CompareDisplay::iid, ISQL2005DataCompareDisplay::iid},
    {"MsSqlDisplay", sql2000DisplayClasses, catalogue::CLASS_SQLDisplay, catalogue::CLASS_SQLCompareDisplay,
     catalogue::CLASS_SQLDataCompareDisplay, ISQLDisplay::iid, ISQLCompareDisplay::iid, ISQLDataCompareDisplay::iid},
};

class DisplayServers : public ::testing::TestWithParam<ShellCase>
{
};

template <class I>
ComPtr<I> make(const com::Guid &classId, const com::Guid &iid)
{
    void *out = nullptr;
    EXPECT_EQ(com::createInstance(classId, iid, &out), com::S_Ok);
    return ComPtr<I>::adopt(static_cast<I *>(out));
}

TEST_P(DisplayServers, ThePluginFolderServesEachClassFromTheCore)
{
    const ShellCase &c = GetParam();
    tamzo::testing::ScopedRegistryFile registry;
    ASSERT_GE(com::registerPluginFolder(com::pluginFolder()), 3);
    for (const com::Guid &id : {c.display, c.compareDisplay, c.dataCompareDisplay})
        EXPECT_TRUE(QFileInfo(com::registeredServer(id)).fileName() == QLatin1String(c.library) + QLatin1String(".so"))
            << com::registeredServer(id).toStdString();

    const ComPtr<RecordingEvents> events = RecordingEvents::create();
    {
        const ComPtr<IOptions> options = CoOptions::Create();
        options->Initialise(events->asEvents());
        const ComPtr<ISQLSchema> schema = CoSQLSchema::Create();
        schema->Initialise(events->asEvents(), options.get(), nullptr);
        schema->SetDisplayName(QStringLiteral("Old"));
        schema->SetServerVersion(sv8);
        const ComPtr<ISQLTable> table = CoSQLTable::Create();
        table->Initialise(events->asEvents(), options.get());
        table->SetName(QStringLiteral("T"));
        table->SetOwner(QStringLiteral("dbo"));
        int at = 0;
        schema->Tables()->Add(table.get(), at);

        const ComPtr<IDisplay> display = make<IDisplay>(c.display, c.displayIid);
        const ComPtr<ICompareDisplay> compare = make<ICompareDisplay>(c.compareDisplay, c.compareIid);
        const ComPtr<IDataCompareDisplay> data = make<IDataCompareDisplay>(c.dataCompareDisplay, c.dataIid);
        ASSERT_TRUE(display && compare && data);
        display->Initialise(events->asEvents(), options.get());
        compare->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr, display.get(),
                            display.get());
        data->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr);

        const ComPtr<IDisplayList> rows = CoDisplayList::Create();
        rows->Initialise(events->asEvents());
        ASSERT_TRUE(display->DisplaySchema(schema.get(), rows.get(), false));
        ASSERT_EQ(rows->Count(), 1);
        ComPtr<com::IDispatch> row;
        rows->GetItem(0, row);
        EXPECT_EQ(row.query<ISchemaItem>()->FullName(), QStringLiteral("Old.dbo.T"));
        QString text;
        EXPECT_TRUE(display->DisplayDatabaseProperties(schema->Properties().get(), text));
        EXPECT_EQ(text, QStringLiteral("-- Database Properties\r\n"));

        const ComPtr<IDisplayList> list = CoDisplayList::Create();
        list->Initialise(events->asEvents());
        const ComPtr<IDisplayList> item = CoDisplayList::Create();
        list->Add(item.get());
        text = QStringLiteral("kept");
        // The data comparison display is the shared one: it empties the
        // list and reports the options it lacks.
        EXPECT_FALSE(data->LoadItemList(list.get(), nullptr));
        EXPECT_EQ(list->Count(), 0);
        EXPECT_EQ(events->callTexts(),
                  QStringList({"ErrorDetails(Error in 2005 LoadItemList: Options not assigned, 0)"}));
        events->clearLog();
        list->Add(item.get());

        // The comparison display is the shared one: it empties the lists
        // and names its 2005 class.
        EXPECT_FALSE(compare->DisplayColumns(nullptr, list.get(), list.get()));
        EXPECT_EQ(list->Count(), 0);
        EXPECT_FALSE(compare->DisplayDefinition(nullptr, 0, text, text));
        EXPECT_EQ(text, QStringLiteral("kept"));
        EXPECT_EQ(compare->ReservedCount(1), 0);
        EXPECT_EQ(events->callTexts(),
                  QStringList({"ErrorDetails(Error in DisplayColumns: Table comparison not assigned, 0)",
                               "ErrorDetails(Error in TSQL2005CompareDisplay.DisplayDefinition: Comparison object "
                               "not assigned, 0)"}));
        events->clearLog();
        schema->Clear();
    }
    EXPECT_TRUE(events->calls().isEmpty()) << events->callTexts().join(' ').toStdString();
}

TEST_P(DisplayServers, ClassRowsCarryTheirCatalogueNames)
{
    const ShellCase &c = GetParam();
    const auto classes = c.classes();
    ASSERT_EQ(classes.size(), 3u);
    for (const com::ServerClass &row : classes) {
        const catalogue::Entry *e = catalogue::findById(row.classId);
        ASSERT_NE(e, nullptr) << row.name;
        EXPECT_STREQ(e->name, row.name);
        EXPECT_STREQ(e->library, c.library);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, DisplayServers, ::testing::ValuesIn(kShells),
                         [](const auto &info) { return std::string(info.param.library); });

} // namespace
} // namespace tamzo::display
