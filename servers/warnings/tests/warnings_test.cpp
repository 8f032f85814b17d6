// The warning and the warning list: stored values, list operations with
// their index checks and reports, releases, the state before Initialise,
// and the classes as the plug-in serves them.

#include "warnings.h"

#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/errors.h"
#include "com/server.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace tamzo {
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
} // namespace tamzo

namespace tamzo::warnings {
namespace {

using com::ComPtr;
using testing::RecordingEvents;

// An object that notes its own end in a shared log, to show who released
// it and when.
class Probe final : public com::ComObject<com::IDispatch>
{
public:
    // The log is borrowed, not owned: it must outlive the probe, whose destructor still writes to
    // it.
    Probe(QString name, QStringList *ended) : m_name(std::move(name)), m_ended(ended) {}
    ~Probe() override { m_ended->append(m_name); }

private:
    QString m_name;
    QStringList *m_ended;
};

// Gives each test a fresh recording events object and a fresh list, and catches plain messages
// beside them. Tests watch lifetimes through probes that write to ended, and reports through the
// events log.
class WarningsTest : public ::testing::Test
{
protected:
    // The classes are registered once for the suite, so that the Create calls in the tests are
    // served from this process without the built plug-in.
    static void SetUpTestSuite() { com::registerClassesInProcess(warningsClasses()); }
    static void TearDownTestSuite() { com::revokeClassesInProcess(warningsClasses()); }

    void SetUp() override
    {
        // The sink captures this fixture, so TearDown has to take it out again before the fixture
        // is destroyed.
        com::setMessageSink([this](const QString &text) { plainMessages << text; });
        events = RecordingEvents::create();
        // The list is left without Initialise: most tests call it themselves, and one needs the
        // state before it.
        list = CoWarnings::Create();
    }
    void TearDown() override { com::setMessageSink({}); }

    // A new warning with this text; with `probe`, its Item is a probe of
    // that name.
    ComPtr<IWarning> warning(const QString &message, bool probe = false)
    {
        const ComPtr<IWarning> w = CoWarning::Create();
        w->SetMessage(message);
        // The temporary pointer to the probe ends with this statement, so the warning then holds
        // the sole reference and the probe's end marks the moment the warning lets go.
        if (probe)
            w->SetItem(com::makeObject<Probe, com::IDispatch>(message, &ended).get());
        return w;
    }

    // The list's messages in order, "-" for a null entry.
    QStringList contents()
    {
        // Works on an initialised list only, since WarningCount raises before that. It stays
        // within the valid positions and so adds no index report of its own.
        QStringList out;
        for (int i = 0; i < list->WarningCount(); ++i) {
            const ComPtr<IWarning> w = list->GetWarning(i);
            out << (w ? w->Message() : QStringLiteral("-"));
        }
        return out;
    }

    QStringList reports() const
    {
        // Puts the second argument, the code, before the first, the message: a bad index 0 reads
        // "0|Error in GetWarning: List index out of bounds (0)".
        QStringList out;
        for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
            out << call.args.value(1) + u'|' + call.args.value(0);
        return out;
    }

    ComPtr<RecordingEvents> events;
    ComPtr<IWarnings> list;
    // Declared after list and so destroyed before it: a test must have its probes released before
    // the fixture goes.
    QStringList ended;         // probes released, in order
    QStringList plainMessages; // what went past the events object
};

TEST_F(WarningsTest, WarningKeepsEnumerationsInOneByteAndHoldsItsItem)
{
    const ComPtr<IWarning> w = CoWarning::Create();
    EXPECT_EQ(w->AdviceType(), int(atWarning));
    EXPECT_EQ(w->Item(), nullptr);
    EXPECT_EQ(w->ItemType(), int(itObject));
    EXPECT_EQ(w->Message(), QString());

    // Only the low 8 bits survive, read back unsigned: 258 is 0x102 and gives 2, -1 gives 255, and
    // 0x1FF01 gives 1.
    const struct
    {
        int put;
        int read;
    } rows[] = {{0, 0}, {1, 1}, {2, 2}, {258, 2}, {-1, 255}, {0x1FF01, 1}};
    for (const auto &row : rows) {
        w->SetAdviceType(row.put);
        EXPECT_EQ(w->AdviceType(), row.read) << row.put;
        w->SetItemType(row.put);
        EXPECT_EQ(w->ItemType(), row.read) << row.put;
    }

    ComPtr<com::IDispatch> x = com::makeObject<Probe, com::IDispatch>(QStringLiteral("x"), &ended);
    w->SetItem(x.get());
    EXPECT_EQ(w->Item(), x);
    // Drops the test's own reference; the probe would end here if SetItem had stored a bare
    // pointer.
    x = nullptr;
    EXPECT_TRUE(ended.isEmpty()); // the warning holds its own reference
    w->SetItem(nullptr);
    EXPECT_EQ(ended, QStringList{"x"});

    // Initialise resets every value and lets the item go.
    w->SetItem(com::makeObject<Probe, com::IDispatch>(QStringLiteral("y"), &ended).get());
    // Values are set again first, so that the checks after Initialise see a reset and not
    // leftovers of a new warning.
    w->SetMessage("text");
    w->SetAdviceType(atCriticalIssue);
    w->SetItemType(itComparisonObject);
    w->Initialise();
    EXPECT_EQ(ended, (QStringList{"x", "y"}));
    EXPECT_EQ(w->AdviceType(), 0);
    EXPECT_EQ(w->ItemType(), 0);
    EXPECT_EQ(w->Message(), QString());
    EXPECT_EQ(w->Item(), nullptr);
}

// Each operation on the list [a, b, c]: its answer, the list afterwards,
// and what was reported.
TEST_F(WarningsTest, ListOperationsCheckTheIndexBeforeAnyChange)
{
    using Op = std::function<QString(IWarnings *, IWarning *x)>;
    // Answers become text so that operations returning a flag and those returning a warning fit
    // the same table column.
    auto flag = [](bool ok) { return ok ? QStringLiteral("true") : QStringLiteral("false"); };
    // The returned function outlives this call, so it copies its parameter with [=]; a captured
    // reference to withX would dangle by the time the row runs. The helpers below do the same with
    // index.
    auto add = [&](bool withX) -> Op {
        return [=](IWarnings *l, IWarning *x) { return flag(l->AddWarning(withX ? x : nullptr)); };
    };
    auto insert = [&](int index) -> Op {
        return [=](IWarnings *l, IWarning *x) { return flag(l->InsertWarning(index, x)); };
    };
    auto remove = [&](int index) -> Op { return [=](IWarnings *l, IWarning *) { return flag(l->DeleteWarning(index)); }; };
    // A null entry and a failure both give "nil"; the report column of the table tells them apart.
    auto get = [](int index) -> Op {
        return [=](IWarnings *l, IWarning *) {
            const ComPtr<IWarning> w = l->GetWarning(index);
            return w ? w->Message() : QStringLiteral("nil");
        };
    };
    const Op clear = [&](IWarnings *l, IWarning *) { return flag(l->ClearList()); };

    // The leading "0|" matches the code that reports() puts first. With "InsertWarning" and 4 it
    // becomes "0|Error in InsertWarning: List index out of bounds (4)".
    const QString bounds = QStringLiteral("0|Error in %1: List index out of bounds (%2)");
    // With three entries, insert accepts 0 to 3, because the count itself appends, while delete
    // and get accept 0 to 2. The rows try both edges and one step beyond each. An empty report
    // means that none is expected.
    const struct
    {
        const char *name;
        Op op;
        QString answer;
        QStringList after;
        QString report;
    } rows[] = {
        {"add", add(true), "true", {"a", "b", "c", "x"}, {}},
        {"add nil", add(false), "true", {"a", "b", "c", "-"}, {}},
        {"insert at 0", insert(0), "true", {"x", "a", "b", "c"}, {}},
        {"insert at 1", insert(1), "true", {"a", "x", "b", "c"}, {}},
        {"insert at count", insert(3), "true", {"a", "b", "c", "x"}, {}},
        {"insert past count", insert(4), "false", {"a", "b", "c"}, bounds.arg("InsertWarning").arg(4)},
        {"insert at -1", insert(-1), "false", {"a", "b", "c"}, bounds.arg("InsertWarning").arg(-1)},
        {"delete first", remove(0), "true", {"b", "c"}, {}},
        {"delete last", remove(2), "true", {"a", "b"}, {}},
        {"delete at count", remove(3), "false", {"a", "b", "c"}, bounds.arg("DeleteWarning").arg(3)},
        {"delete at -1", remove(-1), "false", {"a", "b", "c"}, bounds.arg("DeleteWarning").arg(-1)},
        {"get", get(2), "c", {"a", "b", "c"}, {}},
        {"get at count", get(3), "nil", {"a", "b", "c"}, bounds.arg("GetWarning").arg(3)},
        {"get at -1", get(-1), "nil", {"a", "b", "c"}, bounds.arg("GetWarning").arg(-1)},
        {"clear", clear, "true", {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from its own list, so a change made by one row cannot reach the next.
        list = CoWarnings::Create();
        list->Initialise(events->asEvents());
        for (const char *m : {"a", "b", "c"})
            ASSERT_TRUE(list->AddWarning(warning(m).get()));
        // Clears whatever the preparation logged, leaving only the report of the operation under
        // test.
        events->clearLog();
        const ComPtr<IWarning> x = warning("x");
        EXPECT_EQ(row.op(list.get(), x.get()), row.answer);
        // Reading the contents before the reports is harmless, as contents() asks for valid
        // positions only.
        EXPECT_EQ(contents(), row.after);
        EXPECT_EQ(reports(), row.report.isEmpty() ? QStringList() : QStringList{row.report});
    }
    // Index errors must travel through the events object alone, not also as plain messages.
    EXPECT_TRUE(plainMessages.isEmpty());
}

TEST_F(WarningsTest, EmptyListGetsAnIndexErrorAndClearsQuietly)
{
    list->Initialise(events->asEvents());
    // Position 0 equals the count of an empty list, so it is already out of range.
    EXPECT_EQ(list->GetWarning(0), nullptr);
    EXPECT_EQ(reports(), QStringList{"0|Error in GetWarning: List index out of bounds (0)"});
    events->clearLog();
    EXPECT_TRUE(list->ClearList());
    EXPECT_EQ(list->WarningCount(), 0);
    EXPECT_TRUE(reports().isEmpty());

    // Without an events object the reports go nowhere.
    list->Initialise(nullptr);
    // The answer is still false without an events object; neither the recorder used before nor the
    // plain message sink may receive anything.
    EXPECT_FALSE(list->DeleteWarning(0));
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(plainMessages.isEmpty());
}

TEST_F(WarningsTest, ListHoldsTheSameObjectsItWasGiven)
{
    list->Initialise(events->asEvents());
    const ComPtr<IWarning> w = warning("first");
    ASSERT_TRUE(list->AddWarning(w.get()));
    EXPECT_TRUE(com::sameObject(list->GetWarning(0).get(), w.get()));
    // The change is made through the test's pointer and read through the list, which would fail if
    // the list kept a copy.
    w->SetMessage("changed");
    EXPECT_EQ(list->GetWarning(0)->Message(), QStringLiteral("changed"));
}

TEST_F(WarningsTest, ClearListAndTheListsReleaseLetWarningsGoInListOrder)
{
    list->Initialise(events->asEvents());
    // Each warning is a temporary, so after AddWarning the list holds its only reference and the
    // probe ends exactly when the list releases the entry.
    for (const char *m : {"a", "b", "c"})
        ASSERT_TRUE(list->AddWarning(warning(m, true).get()));
    // A null entry at the end checks that clearing copes with a position that has nothing to
    // release.
    ASSERT_TRUE(list->AddWarning(nullptr));
    EXPECT_TRUE(ended.isEmpty());
    // Removing position 1 ends "b" at once and leaves a, c and the null entry. Clearing then adds
    // "a" and "c" in that order.
    ASSERT_TRUE(list->DeleteWarning(1));
    EXPECT_EQ(ended, QStringList{"b"});
    EXPECT_TRUE(list->ClearList());
    EXPECT_EQ(ended, (QStringList{"b", "a", "c"}));
    EXPECT_EQ(list->WarningCount(), 0);

    // The list's own release runs ClearList; a warning held elsewhere lives on.
    ended.clear();
    // The list stays initialised after ClearList, so it takes new entries directly. This warning
    // keeps a second reference in the test.
    const ComPtr<IWarning> kept = warning("kept", true);
    ASSERT_TRUE(list->AddWarning(warning("d", true).get()));
    ASSERT_TRUE(list->AddWarning(kept.get()));
    ASSERT_TRUE(list->AddWarning(warning("e", true).get()));
    // Drops the last reference to the list. "kept" stood between "d" and "e" but is missing from
    // the log, because the test still holds it.
    list = nullptr;
    EXPECT_EQ(ended, (QStringList{"d", "e"}));
    EXPECT_EQ(kept->Message(), QStringLiteral("kept"));
    EXPECT_TRUE(reports().isEmpty());

    // Initialising again lets the old entries go.
    ended.clear();
    list = CoWarnings::Create();
    list->Initialise(events->asEvents());
    ASSERT_TRUE(list->AddWarning(warning("f", true).get()));
    // The second Initialise releases the old list, and the list's reference was the only one to
    // "f".
    list->Initialise(events->asEvents());
    EXPECT_EQ(ended, QStringList{"f"});
    EXPECT_EQ(list->WarningCount(), 0);
}

// The fixture's list is used as created. Members with an answer show failure in it, while
// WarningCount has no value to spare for that and raises.
TEST_F(WarningsTest, BeforeInitialiseEveryOperationFailsUnreported)
{
    const ComPtr<IWarning> w = warning("w", true);
    EXPECT_FALSE(list->AddWarning(w.get()));
    EXPECT_FALSE(list->InsertWarning(0, w.get()));
    EXPECT_FALSE(list->DeleteWarning(0));
    EXPECT_EQ(list->GetWarning(0), nullptr);
    EXPECT_FALSE(list->ClearList());
    EXPECT_THROW(list->WarningCount(), com::ComError);
    // The list has not been given the events object yet, so the plain message sink is checked as
    // well for a stray report.
    EXPECT_TRUE(events->calls().isEmpty());
    EXPECT_TRUE(plainMessages.isEmpty());
    list = nullptr; // a list never initialised goes quietly
    EXPECT_TRUE(plainMessages.isEmpty());
    EXPECT_TRUE(ended.isEmpty()); // nothing was taken
}

// The built plug-in, registered in a registry store of the test's own,
// serves both classes and no other.
TEST(WarningsPlugin, ServesTheWarningAndTheList)
{
    // Must come first, so that the registration below is written to the test's own store.
    tamzo::testing::ScopedRegistryFile registry;
    // The path is made absolute because the registered server is compared with it below.
    const QString path =
        QFileInfo(QDir(com::pluginFolder()).filePath(QStringLiteral("WarningsAdvisor.so"))).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    // Takes the in-process classes away, so that the Create calls below go to the registered
    // plug-in.
    com::revokeClassesInProcess(warningsClasses());
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    EXPECT_EQ(com::registeredServer(catalogue::CLASS_Warning), path);
    EXPECT_EQ(com::registeredServer(catalogue::CLASS_Warnings), path);
    {
        // The inner block releases both objects before the plug-in that made them is unregistered.
        const ComPtr<IWarnings> list = CoWarnings::Create();
        list->Initialise(nullptr);
        const ComPtr<IWarning> w = CoWarning::Create();
        // The text holds a "|" between prefix and error; it has to come back whole, as splitting
        // it is left to the reader of the list.
        w->SetMessage("Line 3|Invalid object name 'x'.");
        ASSERT_TRUE(list->AddWarning(w.get()));
        EXPECT_EQ(list->WarningCount(), 1);
        EXPECT_EQ(list->GetWarning(0)->Message(), QStringLiteral("Line 3|Invalid object name 'x'."));
    }
    EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
    // Unregistering must remove the class entry too, not just answer success.
    EXPECT_FALSE(com::isClassRegistered(catalogue::CLASS_Warnings));
}

} // namespace
} // namespace tamzo::warnings
