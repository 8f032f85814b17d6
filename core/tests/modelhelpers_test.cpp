// The helpers that work on the schema model: the cancel questions that
// clear a schema or stop a comparison, and the sub-item copies.

#include "eventhelpers.h"
#include "sqlv4constants.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "testsupport/recordingevents.h"
#include "schemadiff/ischemadiff.h"
#include "schemadiff/schemacompare.h"
#include "schemamodel/ischemamodel.h"
#include "schemamodel/schemamodelserver.h"
#include "shared/ishared.h"
#include "shared/sharedserver.h"

#include <gtest/gtest.h>

using namespace tamzo;
using tamzo::testing::RecordingEvents;

namespace {

// Runs helpers that change a schema model against model objects made through registered classes,
// with a RecordingEvents object giving the user's answer. The cancel tests check the returned
// answer and its effect: a cleared schema, or one more CancelCompare call on the engine. The copy
// tests fill a source list, copy it into a target and look at what the target holds. Creating
// objects by class needs the registrations made in SetUp, so newList must not be used before it.
class ModelHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        m_events = RecordingEvents::create();
    }
    void TearDown() override
    {
        // Classes are revoked in the reverse of the order they were registered in.
        revokeSchemaModelClassesInProcess();
        revokeSharedClassesInProcess();
    }

    com::ComPtr<IPropertyList> newList(int kind)
    {
        auto list = com::createObject<IPropertyList>(catalogue::CLASS_PropertyList);
        list->Initialise(kind, m_events->asEvents());
        return list;
    }

    com::ComPtr<RecordingEvents> m_events;
};

// The comparison engine, counting the calls of CancelCompare.
class CountingEngine final : public diff::TSQLSchemaCompare
{
public:
    void CancelCompare() override
    {
        ++cancels;
        // The base call keeps the real stop running, so the engine behaves as it would without the
        // counter.
        TSQLSchemaCompare::CancelCompare();
    }
    int cancels = 0;
};

TEST_F(ModelHelpersTest, CancelClearsTheSchemaOnlyWhenAsked)
{
    auto schema = com::createObject<ISQLSchema>(catalogue::CLASS_SQLSchema);
    com::ComPtr<ISchema> root = schema.query<ISchema>();
    root->Initialise(m_events->asEvents(), nullptr, nullptr);
    auto table = com::createObject<ISQLTable>(catalogue::CLASS_SQLTable);
    int index = 0;
    ASSERT_TRUE(root->Tables()->Add(table.get(), index));
    root->SetDisplayName(QStringLiteral("left"));

    struct Case
    {
        bool commandLine;
        bool userCancels;
        bool answer;
        // The rows share one schema and the table is never put back, so the row that clears it has
        // to come last; placed first, the others would find 0 tables instead of 1.
        int tablesLeft;
    } cases[] = {
        {false, false, false, 1},
        {true, true, false, 1}, // unattended: never asks
        {false, true, true, 0},
    };
    for (const Case &c : cases) {
        m_events->clearLog();
        // Rows two and three both queue 1. The unattended row asks nothing and uses none, so even
        // a left-over answer would give the third row the 1 it expects.
        m_events->queueAnswer(EventsMember::UpdateProgress, c.userCancels ? 1 : 0);
        EXPECT_EQ(CancelProcess(c.commandLine, m_events->asEvents(), root.get(), QStringLiteral("Loading"), 1, 2, 3),
                  c.answer);
        EXPECT_EQ(root->Tables()->Count(), c.tablesLeft);
        EXPECT_EQ(m_events->count(EventsMember::UpdateProgress), c.commandLine ? 0 : 1);
    }
    // Clearing takes the display name "left" as well as the tables.
    EXPECT_EQ(root->DisplayName(), QString());
    root->Initialise(nullptr, nullptr, nullptr);
}

TEST_F(ModelHelpersTest, CancelStopsTheComparison)
{
    com::ComPtr<ISQLSchemaCompare> engine(new CountingEngine);
    // The cast holds because the object was made as a CountingEngine just above; the pointer is
    // good only while the engine lives.
    auto *counting = static_cast<CountingEngine *>(engine.get());
    com::ComPtr<ISchemaCompare> root = engine.query<ISchemaCompare>();

    m_events->queueAnswer(EventsMember::UpdateProgress, 0);
    EXPECT_FALSE(CancelProcess(false, m_events->asEvents(), root.get(), QStringLiteral("Comparing"), 1, 2, 3));
    EXPECT_EQ(counting->cancels, 0);
    m_events->queueAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_TRUE(CancelProcess(false, m_events->asEvents(), root.get(), QStringLiteral("Comparing"), 1, 2, 3));
    EXPECT_EQ(counting->cancels, 1);

    // A failing events object: "DLL Error: " and carry on.
    QStringList shown;
    com::setMessageSink([&](const QString &t) { shown << t; });
    m_events->setFailure(EventsMember::UpdateProgress, QStringLiteral("gone"));
    EXPECT_FALSE(CancelProcess(false, m_events->asEvents(), root.get(), QStringLiteral("Comparing"), 1, 2, 3));
    // The sink refers to the local list, so it is removed before the ASSERT below, which can leave
    // the test early.
    com::setMessageSink({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(QStringLiteral("DLL Error: "))) << shown.front().toStdString();
    EXPECT_EQ(counting->cancels, 1);
}

TEST_F(ModelHelpersTest, SubItemCopiesMakeNewItemsWithTheSameValues)
{
    auto source = newList(10);
    for (int i = 0; i < 3; ++i) {
        auto p = com::createObject<ISQLExtendedProperty>(catalogue::CLASS_SQLExtendedProperty);
        p->Initialise(m_events->asEvents());
        // Numbered names let the loop below check that the order is kept, not just the count.
        p->SetPropName(QStringLiteral("MS_Description%1").arg(i));
        p->SetPropValue(QStringLiteral("line one\r\nline two"));
        int index = 0;
        ASSERT_TRUE(source->Add(p.get(), index));
    }
    auto target = newList(10);
    ASSERT_TRUE(CopySQLServerProperties(m_events->asEvents(), source.get(), target.get()));
    ASSERT_EQ(target->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        com::ComPtr<com::IDispatch> a, b;
        ASSERT_TRUE(source->GetItem(i, a));
        ASSERT_TRUE(target->GetItem(i, b));
        EXPECT_NE(a.get(), b.get()); // a copy, not the same object
        auto copy = b.query<ISQLExtendedProperty>();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->PropName(), QStringLiteral("MS_Description%1").arg(i));
        EXPECT_EQ(copy->PropValue(), QStringLiteral("line one\r\nline two"));
    }

    // An empty source adds nothing and succeeds.
    EXPECT_TRUE(CopySQLServerPermissions(m_events->asEvents(), newList(10).get(), target.get()));
    // The target holds properties, yet the permission copy succeeds: with no source items it meets
    // nothing of a wrong kind.
    EXPECT_EQ(target->Count(), 3);
}

TEST_F(ModelHelpersTest, SubItemCopyOfTheWrongKindStopsAndKeepsWhatWasAdded)
{
    auto source = newList(10);
    auto perm = com::createObject<ISQLPermission>(catalogue::CLASS_SQLPermission);
    perm->Initialise(m_events->asEvents());
    auto prop = com::createObject<ISQLExtendedProperty>(catalogue::CLASS_SQLExtendedProperty);
    prop->Initialise(m_events->asEvents());
    int index = 0;
    // The order matters: the permission is copied, then the property stops the routine, which
    // gives a count of 1. The other way round nothing would be added before the stop.
    ASSERT_TRUE(source->Add(perm.get(), index));
    ASSERT_TRUE(source->Add(prop.get(), index));
    auto target = newList(10);
    EXPECT_FALSE(CopySQLServerPermissions(m_events->asEvents(), source.get(), target.get()));
    EXPECT_EQ(target->Count(), 1);

    // A missing list is an error reported with the routine's name.
    m_events->clearLog();
    EXPECT_FALSE(CopySQLServerDependencies(m_events->asEvents(), nullptr, target.get()));
    const QStringList log = m_events->callTexts();
    // A null source makes exactly one report; the text after the routine's name is left open.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().startsWith(QStringLiteral("ErrorDetails(Error in CopySQLServerDependencies: ")))
        << log.front().toStdString();
}

} // namespace
