// Emptying a loader's schema before the loader is let go: nothing without
// a loader, only the re-initialisation without a schema, every table let go
// of its objects and the schema emptied, the reference kept without
// Release, and a failure that leaves the reference in place.

#include "roadtestsupport.h"

#include "iload.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "schemamodel/ischemamodel.h"

#include <functional>

using namespace tamzo;
using namespace tamzo::roadtest;

TEST_F(RoadTest, KillSchemaCases)
{
    const QString file = writeSnapshot(QStringLiteral("two.xml"), 7, sv10, {{"dbo", "T1"}, {"dbo", "T2"}});
    std::shared_ptr<LoaderScript> script = registerLoaderDouble(catalogue::CLASS_SQLLoad);
    struct Case
    {
        const char *name;
        std::function<com::ComPtr<ILoad>()> make;
        bool release;
        const char *throwAt;
        bool kept;
        QStringList doubleLog; // what the double was asked
        QStringList reports;
    };
    const auto loadedSnapshot = [&]() {
        auto load = com::createObject<ILoad>(catalogue::CLASS_SQL2005Load);
        load->Initialise(events->asEvents(), options.get());
        load->SetSnapshot(file);
        EXPECT_TRUE(road->LoadOfflineSchema(load.get()));
        EXPECT_EQ(load->Schema()->Tables()->Count(), 2);
        return load;
    };
    const auto bareDouble = [] { return com::createObject<ILoad>(catalogue::CLASS_SQLLoad); };
    const Case cases[] = {
        {"no loader", [] { return com::ComPtr<ILoad>(); }, true, "", false, {}, {}},
        {"no schema: re-initialised and let go", bareDouble, true, "", false, {"Initialise(nothing)"}, {}},
        {"loaded, kept", loadedSnapshot, false, "", true, {}, {}},
        {"loaded, let go", loadedSnapshot, true, "", false, {}, {}},
        {"re-initialisation fails: the reference stays", bareDouble, true, "Initialise(nothing)", true,
         {"Initialise(nothing)"}, {"-200|Error in Kill S: broken"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        com::ComPtr<ILoad> load = c.make();
        events->clearLog();
        script->log.clear();
        script->throwAt = QString::fromLatin1(c.throwAt);
        if (load && !script->throwAt.isEmpty()) {
            ASSERT_FALSE(load->Schema());
        }
        const com::ComPtr<ISchema> schema = load ? load->Schema() : com::ComPtr<ISchema>();
        road->KillSchema(load, c.release);
        EXPECT_EQ(bool(load), c.kept);
        EXPECT_EQ(script->log, c.doubleLog);
        EXPECT_EQ(reports(), c.reports);
        if (schema) {
            EXPECT_EQ(schema->Tables()->Count(), 0);
        }
        script->throwAt.clear();
        road->KillSchema(load, true);
        EXPECT_FALSE(load);
    }
}
