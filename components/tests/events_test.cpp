// The events object: creation by class identifier, the hand-over of every
// member to the connected sinks, connections, and the server library.

#include "events/eventsserver.h"
#include "events/ievents.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/errors.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using namespace tamzo;
using tamzo::testing::RecordingEvents;

namespace {

// Checks how an events object passes calls to the sinks connected to it, and what then comes back
// to the caller. The fixture registers the classes in this process around each test, connect()
// joins a recording sink, and a test then calls the object and reads the sink's log. One table of
// member cases drives a common loop, while separate tests cover no sink, two sinks, refused
// connections, a failing sink and a sink that leaves during a call. The last test stands outside
// the fixture and goes through the server libraries instead.
class EventsTest : public ::testing::Test
{
protected:
    void SetUp() override { registerEventsClassesInProcess(); }
    void TearDown() override { revokeEventsClassesInProcess(); }

    static com::ComPtr<IEvents> newEvents() { return CoTEvents::Create(); }

    // The returned cookie is what unadviseEvents() needs later to end this one connection; tests
    // that never disconnect ignore it. Zero counts as no connection, so a successful call must
    // give something else. The checks here do not stop the calling test when they fail.
    static std::uint32_t connect(IEvents *events, RecordingEvents *sink)
    {
        std::uint32_t cookie = 0;
        EXPECT_EQ(adviseEvents(events, sink->asUnknown(), cookie), com::S_Ok);
        EXPECT_NE(cookie, 0u);
        return cookie;
    }
};

// One member: how to call it, what the sink must log, and what the caller
// gets back for a scripted answer.
struct MemberCase
{
    // Selects the sink's answer queue for this row, and gives the name printed when a check fails.
    EventsMember member;
    std::function<int(IEvents *)> call; // the answer as an integer (0 for none)
    const char *logged;
    // Queued on the sink before the call. For members without a result it has no effect on the
    // outcome, because the row's lambda returns 0 itself.
    int scripted;
    // Differs from the scripted answer only for UpdateProgress: the member answers a bool, so a
    // scripted 7 arrives as true, and int(true) is 1.
    int expected;
};

// The test asserts 16 rows, so a new row needs that number changed too. The logged text is the
// member name with its arguments joined by a comma and a space, without added quotation marks; an
// empty string therefore leaves nothing between the brackets, as in the UpdateRowComparisonTabs
// row.
const MemberCase kMembers[] = {
    {EventsMember::UpdateProgress, [](IEvents *e) { return int(e->UpdateProgress("Loading Tables", 3, 10, -1)); },
     "UpdateProgress(Loading Tables, 3, 10, -1)", 7, 1},
    {EventsMember::ErrorDetails, [](IEvents *e) { e->ErrorDetails("Oops##It failed|details", -15); return 0; },
     "ErrorDetails(Oops##It failed|details, -15)", 0, 0},
    {EventsMember::DataError, [](IEvents *e) { return e->DataError("dbo.T", "bad row"); },
     "DataError(dbo.T, bad row)", 2, 2},
    {EventsMember::ShowProgress, [](IEvents *e) { e->ShowProgress(); return 0; }, "ShowProgress()", 0, 0},
    {EventsMember::CloseProgress, [](IEvents *e) { e->CloseProgress(); return 0; }, "CloseProgress()", 0, 0},
    {EventsMember::StartProgressDebugMode, [](IEvents *e) { e->StartProgressDebugMode(); return 0; },
     "StartProgressDebugMode()", 0, 0},
    {EventsMember::EndProgressDebugMode, [](IEvents *e) { e->EndProgressDebugMode(); return 0; },
     "EndProgressDebugMode()", 0, 0},
    {EventsMember::UpdateStructureComparisonTabs,
     [](IEvents *e) { e->UpdateStructureComparisonTabs("\"Columns\",\"Indexes\""); return 0; },
     "UpdateStructureComparisonTabs(\"Columns\",\"Indexes\")", 0, 0},
    {EventsMember::RefreshStructureComparison, [](IEvents *e) { e->RefreshStructureComparison(); return 0; },
     "RefreshStructureComparison()", 0, 0},
    {EventsMember::RefreshRowComparison, [](IEvents *e) { e->RefreshRowComparison(); return 0; },
     "RefreshRowComparison()", 0, 0},
    {EventsMember::DisplayRowComparisonResults, [](IEvents *e) { e->DisplayRowComparisonResults(); return 0; },
     "DisplayRowComparisonResults()", 0, 0},
    {EventsMember::ClearRowComparisonResults, [](IEvents *e) { e->ClearRowComparisonResults(); return 0; },
     "ClearRowComparisonResults()", 0, 0},
    {EventsMember::CloseRowComparisonResults, [](IEvents *e) { e->CloseRowComparisonResults(); return 0; },
     "CloseRowComparisonResults()", 0, 0},
    {EventsMember::UpdateRowComparisonTabs, [](IEvents *e) { e->UpdateRowComparisonTabs(""); return 0; },
     "UpdateRowComparisonTabs()", 0, 0},
    {EventsMember::CloseSplash, [](IEvents *e) { e->CloseSplash(); return 0; }, "CloseSplash()", 0, 0},
    {EventsMember::ShowRespMsgDialog,
     [](IEvents *e) {
         // The button text holds a backslash followed by the letter n, not a line break, and the
         // log must show the same two characters.
         return e->ShowRespMsgDialog("Data Compare", "Cancel?", "Content", "Footer", "Perform the same for all", "0",
                                     "Skip\\nNext|Cancel", 1, 1);
     },
     "ShowRespMsgDialog(Data Compare, Cancel?, Content, Footer, Perform the same for all, 0, Skip\\nNext|Cancel, 1, 1)",
     1101, 1101},
};

TEST_F(EventsTest, CreatedByClassIdentifierAnswersItsInterfaces)
{
    const com::ComPtr<IEvents> events = newEvents();
    ASSERT_TRUE(events);
    EXPECT_TRUE(events.query<com::IDispatch>());
    EXPECT_TRUE(events.query<com::IConnectionPointContainer>());
    EXPECT_FALSE(events.query<IEventsLink>()); // outgoing only
    // Both pointers must lead back to one object identity, even though they are different
    // interfaces of it.
    EXPECT_TRUE(com::sameObject(events.get(), events.query<com::IConnectionPointContainer>().get()));
}

TEST_F(EventsTest, EveryMemberReachesTheSinkWithItsArgumentsAndReturnsItsAnswer)
{
    ASSERT_EQ(std::size(kMembers), 16u);
    const com::ComPtr<IEvents> events = newEvents();
    const auto sink = RecordingEvents::create();
    connect(events.get(), sink.get());

    for (const MemberCase &c : kMembers) {
        const QString name = RecordingEvents::memberName(c.member);
        // One sink serves all rows, so its log is emptied before each call; otherwise the second
        // row would already find two entries where one is expected. The answer has to be queued
        // before the call that uses it up.
        sink->clearLog();
        sink->queueAnswer(c.member, c.scripted);
        EXPECT_EQ(c.call(events.get()), c.expected) << name.toStdString();
        // Stops the test on a wrong count, because front() on an empty list would be invalid.
        ASSERT_EQ(sink->calls().size(), 1) << name.toStdString();
        EXPECT_EQ(sink->calls().front().text(), QString::fromUtf8(c.logged)) << name.toStdString();
    }
}

TEST_F(EventsTest, WithoutSinkMembersGiveTheDocumentedAnswersAndErrorsAreNotLost)
{
    const com::ComPtr<IEvents> events = newEvents();
    QStringList shown;
    // The lambda refers to the local list, so it must be taken out again before that list goes out
    // of scope. The checks in between carry on after a failure, so the reset still runs.
    com::setMessageSink([&](const QString &text) { shown << text; });

    EXPECT_FALSE(events->UpdateProgress("x", 1, 2, -1));
    EXPECT_EQ(events->DataError("t", "m"), 0);
    // Without a sink this call gives 100 where DataError gives 0, so 0 is not a general sign that
    // nobody answered.
    EXPECT_EQ(events->ShowRespMsgDialog("", "", "", "", "", "", "0", 0, 0), 100);
    events->ShowProgress();
    events->ErrorDetails("Error in Load: broken", 0);
    com::setMessageSink({});

    // Only the ErrorDetails text arrives here. DataError and ShowProgress were also called while
    // the message sink was set, yet they add nothing.
    EXPECT_EQ(shown, QStringList{"Error in Load: broken"});
}

TEST_F(EventsTest, TwoSinksBothHearInOrderAndTheLastAnswers)
{
    const com::ComPtr<IEvents> events = newEvents();
    const auto first = RecordingEvents::create();
    const auto second = RecordingEvents::create();
    const std::uint32_t c1 = connect(events.get(), first.get());
    const std::uint32_t c2 = connect(events.get(), second.get());
    EXPECT_NE(c1, c2);

    // The two answers differ, so a result of 3 can only come from the sink connected last. The
    // counts of 1 show that the first sink was called as well, although its answer was dropped.
    first->queueAnswer(EventsMember::DataError, 1);
    second->queueAnswer(EventsMember::DataError, 3);
    EXPECT_EQ(events->DataError("dbo.A", "m"), 3);
    EXPECT_EQ(first->count(EventsMember::DataError), 1);
    EXPECT_EQ(second->count(EventsMember::DataError), 1);

    // After disconnecting the second, the first answers alone.
    EXPECT_EQ(unadviseEvents(events.get(), c2), com::S_Ok);
    first->queueAnswer(EventsMember::UpdateProgress, 1);
    EXPECT_TRUE(events->UpdateProgress("p", 0, 1, -1));
    EXPECT_EQ(second->count(EventsMember::UpdateProgress), 0);

    // A cookie ends its connection once. Using it again is an error and leaves the other
    // connection to be ended by its own cookie.
    EXPECT_EQ(unadviseEvents(events.get(), c2), com::Connect_E_NoConnection);
    EXPECT_EQ(unadviseEvents(events.get(), c1), com::S_Ok);
    events->CloseSplash();
    EXPECT_EQ(first->count(EventsMember::CloseSplash), 0);
}

TEST_F(EventsTest, ConnectionPointRefusesWhatIsNoSink)
{
    const com::ComPtr<IEvents> events = newEvents();
    const auto container = events.query<com::IConnectionPointContainer>();
    com::ComPtr<com::IConnectionPoint> point;
    // A connection point exists for the outgoing interface only; asking for the incoming one fails
    // and leaves the pointer empty.
    EXPECT_EQ(container->findConnectionPoint(IEvents::iid, point), com::Connect_E_NoConnection);
    EXPECT_FALSE(point);
    ASSERT_EQ(container->findConnectionPoint(IEventsLink::iid, point), com::S_Ok);
    EXPECT_EQ(point->connectionInterface(), catalogue::DIID_IEventsLink);

    // Another events object answers IEvents but not IEventsLink.
    const com::ComPtr<IEvents> notASink = newEvents();
    // Starts at a value other than zero, so that the zero found afterwards proves a refused
    // advise() resets the cookie.
    std::uint32_t cookie = 99;
    EXPECT_EQ(point->advise(notASink.get(), cookie), com::Connect_E_CannotConnect);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point->advise(nullptr, cookie), com::E_Pointer);
}

TEST_F(EventsTest, FailingSinkReachesTheCallerAsAnError)
{
    const com::ComPtr<IEvents> events = newEvents();
    const auto sink = RecordingEvents::create();
    connect(events.get(), sink.get());
    // The text set here must come back unchanged as the message of the ComError caught below.
    sink->setFailure(EventsMember::ErrorDetails, "window gone");
    try {
        events->ErrorDetails("x", 0);
        // Reached only if nothing was thrown. It records the failure and returns from the test.
        FAIL() << "the sink's failure did not reach the caller";
    } catch (const com::ComError &e) {
        EXPECT_EQ(e.message(), "window gone");
    }
}

TEST_F(EventsTest, SinkMayDisconnectItselfDuringACall)
{
    const com::ComPtr<IEvents> events = newEvents();

    // A sink that disconnects itself in its first handler.
    struct SelfRemovingSink final : com::ComObject<IEventsLink>
    {
        // Borrowed pointer: the test's own ComPtr keeps the events object alive during the calls.
        IEvents *events = nullptr;
        // Filled in directly by adviseEvents(), so it is already valid when the first call
        // arrives.
        std::uint32_t cookie = 0;
        int calls = 0;
        bool UpdateProgress(const QString &, int, int, int) override
        {
            ++calls;
            // Removes the connection while the events object is still inside the call that it made
            // on this sink, so its walk over the connections has to survive the change.
            unadviseEvents(events, cookie);
            return true;
        }
        // The test raises UpdateProgress alone; the handlers from here on just complete the
        // interface.
        void ErrorDetails(const QString &, int) override {}
        int DataError(const QString &, const QString &) override { return 0; }
        void ShowProgress() override {}
        void CloseProgress() override {}
        void StartProgressDebugMode() override {}
        void EndProgressDebugMode() override {}
        void UpdateStructureComparisonTabs(const QString &) override {}
        void RefreshStructureComparison() override {}
        void RefreshRowComparison() override {}
        void DisplayRowComparisonResults() override {}
        void ClearRowComparisonResults() override {}
        void CloseRowComparisonResults() override {}
        void UpdateRowComparisonTabs(const QString &) override {}
        void CloseSplash() override {}
        int ShowRespMsgDialog(const QString &, const QString &, const QString &, const QString &, const QString &,
                              const QString &, const QString &, int, int) override
        {
            return 0;
        }
    };
    const auto sink = com::makeObject<SelfRemovingSink>();
    sink->events = events.get();
    ASSERT_EQ(adviseEvents(events.get(), static_cast<IEventsLink *>(sink.get()), sink->cookie), com::S_Ok);

    // The first call still returns the sink's true, although the sink left during it. The second
    // finds no sink, so it gives false and the count stays at 1.
    EXPECT_TRUE(events->UpdateProgress("p", 0, 1, -1));
    EXPECT_FALSE(events->UpdateProgress("p", 0, 1, -1));
    EXPECT_EQ(sink->calls, 1);
}

// The server libraries register themselves and serve their classes from
// the plug-in folder.
TEST(ComponentServers, RegisterAndServeTheirClassesFromThePluginFolder)
{
    // Declared first, so it outlives the registrations made below. No in-process registration is
    // made in this test, so creation has to go through the registered library.
    tamzo::testing::ScopedRegistryFile registry;
    const QDir plugins(com::pluginFolder());
    // Shared.so appears twice with different classes, so registering a library a second time must
    // succeed as well.
    struct Server
    {
        const char *file;
        com::Guid classId;
        com::Guid defaultInterface;
    } servers[] = {
        {"TamzoEvents.so", catalogue::CLASS_TEvents, catalogue::IID_IEvents},
        {"Shared.so", catalogue::CLASS_ObjectList, catalogue::IID_IObjectList},
        {"Shared.so", catalogue::CLASS_SchemaSelectionItem, catalogue::IID_ISchemaSelectionItem},
    };
    for (const Server &s : servers) {
        const QString path = plugins.filePath(QString::fromUtf8(s.file));
        ASSERT_EQ(com::registerServer(path), com::S_Ok) << s.file;
        EXPECT_EQ(com::registeredServer(s.classId), QFileInfo(path).absoluteFilePath()) << s.file;
        void *out = nullptr;
        ASSERT_EQ(com::createInstance(s.classId, s.defaultInterface, &out), com::S_Ok) << s.file;
        // createInstance() hands over a reference through the untyped pointer, and no ComPtr takes
        // it up, so it is released by hand.
        static_cast<com::IUnknown *>(out)->release();
    }
}

} // namespace
