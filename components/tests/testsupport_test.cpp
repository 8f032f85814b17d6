// The test support: the recording events object, the private registry
// store and the reader of T-SQL string values.

#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"
#include "testsupport/tsqlliteral.h"

#include "com/errors.h"
#include "registry/registry.h"

#include <QFileInfo>

#include <functional>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace tamzo;
using tamzo::testing::RecordingEvents;

namespace {

// Answers queued for a member are used up in order, and its default takes over after that:
// DataError with 3 queued and a default of 2 answers 3, 2, 2.
TEST(RecordingEvents, AnswersFromItsScriptThenFromDefaults)
{
    const auto events = RecordingEvents::create();
    IEvents *e = events->asEvents();

    struct Case
    {
        EventsMember member;
        std::function<int()> call;
        QList<int> queued;
        int defaultAnswer; // -1: leave the built-in default
        QList<int> expected;
    } cases[] = {
        {EventsMember::UpdateProgress, [e] { return int(e->UpdateProgress("p", 0, 1, -1)); }, {1, 0}, -1, {1, 0, 0}},
        {EventsMember::DataError, [e] { return e->DataError("t", "m"); }, {3}, 2, {3, 2, 2}},
        {EventsMember::ShowRespMsgDialog,
         [e] { return e->ShowRespMsgDialog("t", "i", "c", "f", "cb", "0", "A|B", 1, 1); }, {1101}, -1,
         {1101, 100, 100}},
    };
    // The three rows share one events object, so the count checked for a row holds only if calls
    // are counted per member.
    for (const Case &c : cases) {
        SCOPED_TRACE(RecordingEvents::memberName(c.member).toStdString());
        for (int answer : c.queued)
            events->queueAnswer(c.member, answer);
        // Only the DataError row sets a default; the other two show the built-in ones, 0 for
        // UpdateProgress and 100 for ShowRespMsgDialog.
        if (c.defaultAnswer >= 0)
            events->setDefaultAnswer(c.member, c.defaultAnswer);
        QList<int> got;
        // The length of expected decides how many calls are made, so a row must expect more
        // answers than it queues to reach the default.
        for (int i = 0; i < c.expected.size(); ++i)
            got << c.call();
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(events->count(c.member), c.expected.size());
    }
}

TEST(RecordingEvents, LogsCallsInOrderAndFailsWhenToldTo)
{
    const auto events = RecordingEvents::create();
    IEvents *e = events->asEvents();
    e->ShowProgress();
    e->UpdateStructureComparisonTabs("\"Columns\"");
    e->ErrorDetails("Error in Load: x", -15);
    // Arguments are logged bare, joined by a comma and a blank: the quotes around Columns are part
    // of the argument passed above.
    EXPECT_EQ(events->callTexts(), (QStringList{"ShowProgress()", "UpdateStructureComparisonTabs(\"Columns\")",
                                                "ErrorDetails(Error in Load: x, -15)"}));
    const auto errors = events->callsOf(EventsMember::ErrorDetails);
    // An assertion that ends the test, because front() on an empty list is undefined.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front().args, (QStringList{"Error in Load: x", "-15"}));

    events->setFailure(EventsMember::ErrorDetails, "events object gone");
    EXPECT_THROW(e->ErrorDetails("y", 0), com::ComError);
    EXPECT_EQ(events->count(EventsMember::ErrorDetails), 2); // the failed call is logged too
    events->clearFailure(EventsMember::ErrorDetails);
    EXPECT_NO_THROW(e->ErrorDetails("z", 0));

    events->clearLog();
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST(RecordingEvents, CanFailInEveryMemberAtOnce)
{
    const auto events = RecordingEvents::create();
    IEvents *e = events->asEvents();
    events->setFailureForAll("sink gone");
    // Written by hand, so a member left out of this list goes untested here.
    const std::function<void()> calls[] = {
        [e] { e->UpdateProgress("p", 0, 1, -1); },
        [e] { e->ErrorDetails("m", 0); },
        [e] { e->DataError("t", "m"); },
        [e] { e->ShowProgress(); },
        [e] { e->CloseProgress(); },
        [e] { e->StartProgressDebugMode(); },
        [e] { e->EndProgressDebugMode(); },
        [e] { e->UpdateStructureComparisonTabs("x"); },
        [e] { e->RefreshStructureComparison(); },
        [e] { e->RefreshRowComparison(); },
        [e] { e->DisplayRowComparisonResults(); },
        [e] { e->ClearRowComparisonResults(); },
        [e] { e->CloseRowComparisonResults(); },
        [e] { e->UpdateRowComparisonTabs("x"); },
        [e] { e->CloseSplash(); },
        [e] { e->ShowRespMsgDialog("t", "i", "c", "f", "cb", "0", "A|B", 1, 1); },
    };
    for (const auto &call : calls) {
        // Caught by hand rather than with EXPECT_THROW, because the message is checked too. A
        // missing exception is noted and the loop goes on to the next member.
        try {
            call();
            ADD_FAILURE() << "no failure after call " << events->calls().size();
        } catch (const com::ComError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("sink gone"));
        }
    }
    // Each call is logged exactly once although it threw.
    EXPECT_EQ(events->calls().size(), qsizetype(std::size(calls)));

    // One member can be let through again.
    events->clearFailure(EventsMember::ShowProgress);
    EXPECT_NO_THROW(e->ShowProgress());
    // CloseProgress already threw in the loop, so a failure stays set after it has been thrown,
    // and clearing one member's leaves this one in place.
    EXPECT_THROW(e->CloseProgress(), com::ComError);
}

TEST(ScopedRegistryFile, GivesEachTestAnEmptyStoreAndRestoresTheSetting)
{
    const QByteArray before = qgetenv("TAMZO_REGISTRY_FILE");
    // qgetenv gives an empty array for an unset variable as well as for an empty one; this flag
    // tells the two apart.
    const bool wasSet = qEnvironmentVariableIsSet("TAMZO_REGISTRY_FILE");
    // Declared outside the block so that the path is still known once the registry object is gone.
    QString file;
    {
        tamzo::testing::ScopedRegistryFile registry;
        file = registry.fileName();
        EXPECT_EQ(platform::Registry::storeFile(), file);
        {
            // The inner block ends this object before the file is looked for.
            platform::Registry reg;
            ASSERT_TRUE(reg.openKey("\\Software\\SQL Tamzo V4\\Options", true));
            reg.writeString("Website", "example");
        }
        EXPECT_TRUE(QFileInfo::exists(file));
        {
            tamzo::testing::ScopedRegistryFile inner; // nests: a fresh, empty store
            platform::Registry other;
            // The key was written to the outer store, so finding it here would mean that the two
            // stores share a file.
            EXPECT_FALSE(other.keyExists("\\Software\\SQL Tamzo V4\\Options"));
        }
        // The end of the inner object must bring back the outer one's file, not the setting from
        // before both.
        EXPECT_EQ(platform::Registry::storeFile(), file);
    }
    EXPECT_FALSE(QFileInfo::exists(file)); // removed with its folder
    EXPECT_EQ(qEnvironmentVariableIsSet("TAMZO_REGISTRY_FILE"), wasSet);
    EXPECT_EQ(qgetenv("TAMZO_REGISTRY_FILE"), before);
}

// The reader takes a value as the server would: quotes doubled, a
// backslash with the line break right after it dropped, pieces joined.
TEST(TsqlStringValue, ReadsLiteralsAsTheServerDoes)
{
    // A lone CR is no line break here, so its backslash stays. Of two backslashes before two line
    // breaks, the second goes with the first break, leaving one backslash and one break. A
    // backslash from NCHAR(92) stands outside the literals, so the break opening the next piece is
    // kept.
    const struct
    {
        QString expression;
        QString value;
    } rows[] = {
        {"'O''Brien'", "O'Brien"},
        {"N''", ""},
        {"N'a\\\r\nb'", "ab"},
        {"'a\\\nb'", "ab"},
        {"'a\\\rb'", "a\\\rb"},
        {"N'a\\\\\r\n\r\nb'", "a\\\r\nb"},
        {"N'a' + NCHAR(92)\r\n+ N'\r\nb'", "a\\\r\nb"},
        {"'x'+CHAR(0)+'y'", QStringLiteral("x") + QChar(0) + QStringLiteral("y")},
        {"N'<{CRLF}>'", "<{CRLF}>"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(tamzo::testing::tsqlStringValue(row.expression), row.value) << row.expression.toStdString();
    // The marker occurs twice and the first one counts. Text after the literal is ignored here,
    // whereas tsqlStringValue throws on it, as the last bad row below shows.
    EXPECT_EQ(tamzo::testing::tsqlStringAfter("SET [a] = N'x''y' WHERE [b] = 1", " = "), "x'y");
    // In turn: a literal never closed, a plus with nothing after it, an expression that is no
    // string, and text left over after the value.
    for (const char *bad : {"'open", "N'a' +", "[a]", "'a' b"})
        EXPECT_THROW(tamzo::testing::tsqlStringValue(QString::fromLatin1(bad)), std::runtime_error) << bad;
}

} // namespace
