// The scripter base as a component: the members a server version's
// scripter provides answer false and change nothing, the stored settings,
// and what Initialise resets.

#include "scripttestsupport.h"

#include <functional>

namespace tamzo::script::testing {

namespace {

// Checks the scripter base by itself, through rows and single calls. A table of callables drives
// the members that answer false; each callable gets a marked text, and one loop judges the
// answers, the text and, at the end, the logs of the events object and the source. The remaining
// tests call the base directly and compare its state before and after. The settings test relies on
// its order: values are changed first, then Initialise is called, then the values are read.
class BaseTest : public ScriptTest
{
};

// Each member that the base leaves to a server version's scripter.
struct DefaultRow
{
    // Points at a string literal, so it stays valid for as long as the rows do; it is printed when
    // a check on the row fails.
    const char *name;
    // Gives true when the member did something it should not have, which for some rows means more
    // than the member's own answer.
    std::function<bool(IScripter &, QString &)> call;
};

QList<DefaultRow> defaultRows()
{
    QList<DefaultRow> rows;
    rows << DefaultRow{"CreatePropertyScript",
                       [](IScripter &s, QString &script) { return s.CreatePropertyScript(1, nullptr, script); }};
#define TAMZO_TEST_OBJECT_SCRIPT_Item(Name)                                                            \
    rows << DefaultRow{#Name, [](IScripter &s, QString &script) { return s.Name(nullptr, script); }};
// Folds three checks into the one answer: the row gives true if the member answers true or if
// either number is no longer 7. The 7 is a marker, so a member that sets a number to 0 is noticed
// too.
#define TAMZO_TEST_OBJECT_SCRIPT_Lines(Name)                                                           \
    rows << DefaultRow{#Name, [](IScripter &s, QString &script) {                                    \
                           int lines = 7;                                                              \
                           int start = 7;                                                              \
                           const bool done = s.Name(nullptr, script, lines, start);                    \
                           return done || lines != 7 || start != 7;                                    \
                       }};
// Form is pasted onto the macro name, so each entry of the list must be tagged Item or Lines;
// another tag does not compile.
#define TAMZO_TEST_OBJECT_SCRIPT(Form, Name) TAMZO_TEST_OBJECT_SCRIPT_##Form(Name)
    TAMZO_SCRIPTER_OBJECT_SCRIPTS(TAMZO_TEST_OBJECT_SCRIPT)
#undef TAMZO_TEST_OBJECT_SCRIPT
#undef TAMZO_TEST_OBJECT_SCRIPT_Lines
#undef TAMZO_TEST_OBJECT_SCRIPT_Item
    rows << DefaultRow{"CreateQualifyNameScript", [](IScripter &s, QString &script) {
                           // These numbers only fill the parameters; the loop judges this row by
                           // its answer and the script text.
                           int lines = 0;
                           int start = 0;
                           return s.CreateQualifyNameScript("S.D", nullptr, script, lines, start);
                       }};
    rows << DefaultRow{"CreateStarViewScript", [](IScripter &s, QString &script) {
                           int lines = 0;
                           int start = 0;
                           return s.CreateStarViewScript("S.D", nullptr, script, lines, start);
                       }};
    rows << DefaultRow{"CreateIncorrectNameScript", [](IScripter &s, QString &script) {
                           int lines = 0;
                           int start = 0;
                           return s.CreateIncorrectNameScript("S.D", nullptr, nullptr, script, lines, start);
                       }};
    rows << DefaultRow{"SaveIncorrectNameDefinition",
                       [](IScripter &s, QString &) { return s.SaveIncorrectNameDefinition(nullptr, "x"); }};
    rows << DefaultRow{"CopyDiagram",
                       [](IScripter &s, QString &text) { return s.CopyDiagram(nullptr, nullptr, 3, text); }};
    // The text is not handed to the member here, so for this row only the answer can fail.
    rows << DefaultRow{"ReservedDeleteScript",
                       [](IScripter &s, QString &) { return s.ReservedDeleteScript(1, 2, 3, 4, 5, 6); }};
    rows << DefaultRow{"ReservedUpdateScript",
                       [](IScripter &s, QString &) { return s.ReservedUpdateScript(1, 2, 3, 4, 5, 6, 7); }};
    rows << DefaultRow{"ReservedInsertScript",
                       [](IScripter &s, QString &) { return s.ReservedInsertScript(1, 2, 3, 4, 5, 6); }};
    return rows;
}

TEST_F(BaseTest, MembersLeftToAServerVersionAnswerFalseAndChangeNothing)
{
    const QList<DefaultRow> rows = defaultRows();
    // Nine rows are written out by hand, so the list macro has to supply the other 29 of the 38. A
    // member added to the list fails here until the sum is adjusted.
    EXPECT_EQ(rows.size(), 30 + 5 + 3);
    IScripter &bare = *scripter;
    for (const DefaultRow &row : rows) {
        // Set afresh for each row, so one member's change cannot fail the next row; being
        // non-empty, it shows clearing as well as appending.
        QString script = QStringLiteral("kept");
        EXPECT_FALSE(row.call(bare, script)) << row.name;
        EXPECT_EQ(script, QStringLiteral("kept")) << row.name;
    }
    // Read once after the loop, so a failure here covers the rows together and does not say which
    // one caused it.
    EXPECT_TRUE(events->calls().isEmpty());
    EXPECT_TRUE(source->log().isEmpty());
}

// The base re-creates no index or constraint: nothing is written, and the
// restore goes on.
TEST_F(BaseTest, IndexesAndConstraintsAreNotRecreatedByTheBase)
{
    QString script = QStringLiteral("kept");
    const ComPtr<ITable> table = newTable("dbo", "Orders");
    EXPECT_TRUE(scripter->CreateIndexesAndConstraintsForTables(table.get(), "PK", "[Id]", script));
    EXPECT_EQ(script, QStringLiteral("kept"));
}

TEST_F(BaseTest, InitialiseResetsTheSettings)
{
    IScripter &bare = *scripter;
    bare.SetExecutableScriptMode(com::WordTrue);
    // Proves that the setter took effect; otherwise the WordFalse read after Initialise would show
    // nothing.
    EXPECT_EQ(bare.ExecutableScriptMode(), com::WordTrue);
    // Each value differs from the one expected after the reset, such as 3 against 25, so a setting
    // that Initialise skips is caught.
    scripter->DisplayBreak = 3;
    scripter->DelayedExec = true;
    scripter->DontExecScript = true;
    scripter->FNoTransactions = true;

    bare.Initialise(events->asEvents(), options.get(), nullptr, nullptr, nullptr, nullptr, nullptr, warnings.get());
    EXPECT_EQ(bare.ExecutableScriptMode(), com::WordFalse);
    EXPECT_EQ(scripter->DisplayBreak, 25);
    EXPECT_FALSE(scripter->DelayedExec);
    EXPECT_FALSE(scripter->DontExecScript);
    EXPECT_FALSE(scripter->FNoTransactions);
}

} // namespace

} // namespace tamzo::script::testing
