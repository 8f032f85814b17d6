// The SQL Server 2005 and 2000 display shells: each plug-in serves its
// three classes by class identifier under the version's interfaces, and
// every object answers as not provided, leaving the caller's list as it
// was and reporting nothing.

#include "isql2000display.h"
#include "isql2005display.h"
#include "sql2000displayserver.h"
#include "sql2005displayserver.h"

#include "shared/ishared.h"
#include "shared/sharedserver.h"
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

// Each row of kShells drives every test of the suite once. The library name without its ending
// gives the plug-in's file and the test's name, and must also match the catalogue's library text;
// classes yields the plug-in's own class rows. The three class identifiers and the three interface
// identifiers go in pairs: make asks display for displayIid, compareDisplay for compareIid and
// dataCompareDisplay for dataIid.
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

class DisplayShells : public ::testing::TestWithParam<ShellCase>
{
protected:
    // Registration and revocation go in pairs around each test, so that no test starts with what
    // another one registered.
    void SetUp() override { registerSharedClassesInProcess(); }
    void TearDown() override { revokeSharedClassesInProcess(); }
};

template <class I>
ComPtr<I> make(const com::Guid &classId, const com::Guid &iid)
{
    // Starts as null because EXPECT_EQ does not stop the helper: when creation fails and leaves
    // out alone, the caller gets an empty pointer, which its ASSERT_TRUE catches before the first
    // call.
    void *out = nullptr;
    EXPECT_EQ(com::createInstance(classId, iid, &out), com::S_Ok);
    // adopt takes over the reference createInstance handed out instead of adding one. The cast
    // goes from void, so nothing checks it: iid must name an interface whose pointer can be used
    // as I.
    return ComPtr<I>::adopt(static_cast<I *>(out));
}

TEST_P(DisplayShells, ThePluginServesEachClassAnsweringNotProvided)
{
    const ShellCase &c = GetParam();
    // Declared ahead of the registration, so it lasts until after unregisterServer at the end of
    // the test.
    tamzo::testing::ScopedRegistryFile registry;
    const QString path = QFileInfo(QDir(com::pluginFolder()).filePath(QLatin1String(c.library) + QLatin1String(".so")))
                             .absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    EXPECT_FALSE(com::registeredServer(c.display).isEmpty());

    // Lives outside the block below, so the log can still be read once the display objects are
    // gone. Leaving that block releases them before the plug-in is unregistered.
    const ComPtr<RecordingEvents> events = RecordingEvents::create();
    {
        const ComPtr<IDisplay> display = make<IDisplay>(c.display, c.displayIid);
        const ComPtr<ICompareDisplay> compare = make<ICompareDisplay>(c.compareDisplay, c.compareIid);
        const ComPtr<IDataCompareDisplay> data = make<IDataCompareDisplay>(c.dataCompareDisplay, c.dataIid);
        ASSERT_TRUE(display && compare && data);
        display->Initialise(events->asEvents(), nullptr);
        compare->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr, display.get(),
                            display.get());
        data->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr);

        const ComPtr<IDisplayList> list = CoDisplayList::Create();
        list->Initialise(events->asEvents());
        const ComPtr<IDisplayList> item = CoDisplayList::Create();
        list->Add(item.get());
        QString text = QStringLiteral("kept");

        // The calls pass null objects on purpose: no event may be logged for them, which the check
        // after the block proves. The list must still hold its one entry afterwards.
        EXPECT_FALSE(display->DisplaySchema(nullptr, list.get(), false));
        EXPECT_FALSE(display->DisplayDefinition(nullptr, 0, text));
        EXPECT_FALSE(display->SaveHTMLReport(nullptr, list.get(), QString(), false));
        EXPECT_FALSE(compare->DisplaySchemaCompare(list.get(), false));
        EXPECT_EQ(compare->ReservedCount(1), 0);
        EXPECT_FALSE(data->LoadItemList(list.get(), nullptr));
        EXPECT_EQ(list->Count(), 1);
        EXPECT_EQ(text, QStringLiteral("kept"));
    }
    EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_P(DisplayShells, ClassRowsCarryTheirCatalogueNames)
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

// The library names serve as test name endings, which works because they are unique and made of
// letters and digits alone, as googletest asks.
INSTANTIATE_TEST_SUITE_P(Versions, DisplayShells, ::testing::ValuesIn(kShells),
                         [](const auto &info) { return std::string(info.param.library); });

} // namespace
} // namespace tamzo::display
