// The owners page's editor: when Save is allowed, the duplicate check, New,
// Save, Delete and row selection, and the pairs' way into the owner
// options and back.

#include "ownermapping.h"
#include "optionslogic.h"
#include "optionstestsupport.h"

using namespace tamzo;
using namespace tamzo::testing;

namespace {

using Rows = QList<OwnerMappingEditor::Row>;

// Tests the editor behind the owners page, alone and inside a TOptionsLogic. The pairs start as
// comma text in the owner options, become rows on loading, are edited through New, SelectRow,
// SaveEdit and Delete, and reach the options again only with the dialog's OK. An ID of -1 marks a
// row that is not a stored pair, such as a new one before it is saved. The case rule decides when
// two names count as equal, so it is set before the names are judged.
class OwnerMappingTest : public OptionsDialogFixture
{
protected:
    // Stores the pairs as the owner options hold them and loads an editor.
    OwnerMappingEditor loadedWith(const Rows &Pairs, bool CaseSensitive = false)
    {
        // The stored form has two layers: each pair is joined into a comma text, and the list of
        // these is packed into another. Clearing MappingChanged last makes a later true value the
        // work of the test.
        QStringList entries;
        for (const auto &[a, b] : Pairs)
            entries << OwnerMappingEditor::JoinEntry(a, b);
        options->OwnerOptions()->SetOwnerMapping(ListToCommaText(entries));
        options->OwnerOptions()->SetMappingChanged(com::WordFalse);
        OwnerMappingEditor editor;
        editor.SetEvents(events->asEvents());
        editor.SetCaseSensitive(CaseSensitive);
        editor.Load(options->OwnerOptions().get());
        return editor;
    }
    static OwnerMappingEditor::Row pair(const char *A, const char *B)
    {
        return {QString::fromUtf8(A), QString::fromUtf8(B)};
    }
};

TEST_F(OwnerMappingTest, SaveIsAllowedForTwoDifferentNamesUnderTheCaseRule)
{
    struct Case
    {
        const char *A;
        const char *B;
        bool CaseSensitive;
        bool Enabled;
    };
    // Names are compared without their outer blanks, so "dbo " and " dbo" are the same even when
    // case counts. A blank name is refused under both rules, and ignoring case reaches beyond
    // ASCII, as the pair with the umlaut shows.
    const Case cases[] = {
        {"dev", "dbo", false, true},  {"dbo", "dbo", false, false}, {"dbo", "DBO", false, false},
        {"dbo", "DBO", true, true},   {"dbo", "dbo", true, false},  {" ", "dbo", false, false},
        {"dbo", "", true, false},     {"dbo ", " dbo", true, false}, {"\u00c4rger", "\u00e4rger", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.A) + "|" + c.B);
        OwnerMappingEditor editor = loadedWith({});
        editor.SetCaseSensitive(c.CaseSensitive);
        editor.SetEditA(QString::fromUtf8(c.A));
        editor.SetEditB(QString::fromUtf8(c.B));
        EXPECT_EQ(editor.SaveEnabled(), c.Enabled);
    }
}

TEST_F(OwnerMappingTest, ADuplicateOfAnotherRowIsRefused)
{
    struct Case
    {
        const char *A;
        const char *B;
        bool CaseSensitive;
        bool Refused;
    };
    // Row 1 is the one being edited, so these names are compared with row 0, dev to dbo. DEV to
    // Dbo clashes only while case is ignored, and sharing just one of the two names is no
    // duplicate.
    const Case cases[] = {{"dev", "dbo", false, true}, {"DEV", "Dbo", false, true}, {"DEV", "Dbo", true, false},
                          {"dev", "sales", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.A) + "|" + c.B);
        quiet().clear();
        OwnerMappingEditor editor = loadedWith({pair("dev", "dbo"), pair("test", "dbo")}, c.CaseSensitive);
        editor.SelectRow(1);
        editor.SetEditA(QString::fromUtf8(c.A));
        editor.SetEditB(QString::fromUtf8(c.B));
        EXPECT_EQ(editor.SaveEdit(), !c.Refused);
        if (c.Refused) {
            ASSERT_EQ(quiet().records().size(), 1);
            EXPECT_EQ(askedTitles(), QStringList{"Owner Mapping Invalid"});
            EXPECT_EQ(quiet().records()[0].Request.Content,
                      QStringLiteral("The mapping of %1 to %2 is invalid.").arg(c.A, c.B));
            // A refused save leaves the rows and the changed flag as they were.
            EXPECT_EQ(editor.Rows(), (Rows{pair("dev", "dbo"), pair("test", "dbo")}));
            EXPECT_FALSE(editor.Changed());
        } else {
            EXPECT_EQ(editor.Rows()[1], pair(c.A, c.B));
            EXPECT_TRUE(editor.Changed());
        }
    }
}

TEST_F(OwnerMappingTest, SavingTheSelectedRowUnchangedLeavesChanged)
{
    OwnerMappingEditor editor = loadedWith({pair("dev", "dbo"), pair("test", "sales")});
    editor.SelectRow(1);
    EXPECT_EQ(editor.EditA(), "test");
    // The row being saved is not held against itself as a duplicate, and writing back equal names
    // does not count as a change.
    EXPECT_TRUE(editor.SaveEdit());
    EXPECT_FALSE(editor.Changed());
    // Differs only in case. The editor ignores case here, yet the new spelling is stored and
    // counts as a change.
    editor.SetEditB(QStringLiteral("Sales"));
    EXPECT_TRUE(editor.SaveEdit());
    EXPECT_TRUE(editor.Changed());
    EXPECT_EQ(editor.OwnerMapping()[1], OwnerMappingEditor::JoinEntry("test", "Sales"));
}

TEST_F(OwnerMappingTest, NewThenSaveAppendsAPair)
{
    // With no pairs the editor shows a blank row, which must not remain beside the saved one: one
    // pair is expected from the empty start and two from the other.
    for (const Rows &start : {Rows{}, Rows{pair("dev", "dbo")}}) {
        OwnerMappingEditor editor = loadedWith(start);
        editor.New();
        EXPECT_EQ(editor.ID(), -1);
        EXPECT_EQ(editor.EditA(), "");
        editor.SetEditA(QStringLiteral("qa"));
        editor.SetEditB(QStringLiteral("dbo"));
        EXPECT_TRUE(editor.SaveEdit());
        Rows expected = start;
        expected << pair("qa", "dbo");
        EXPECT_EQ(editor.Rows(), expected);
        EXPECT_EQ(editor.OwnerMapping().size(), expected.size());
        // Once saved, the row takes its index as ID: 0 after the empty start, 1 after the other.
        EXPECT_EQ(editor.ID(), expected.size() - 1);
        EXPECT_TRUE(editor.Changed());
    }
}

TEST_F(OwnerMappingTest, NewThenDeleteRemovesOnlyTheNewRow)
{
    OwnerMappingEditor editor = loadedWith({pair("dev", "dbo")});
    editor.New();
    // The unsaved row is already among the rows, though it is no stored pair.
    EXPECT_EQ(editor.Rows().size(), 2);
    editor.Delete();
    EXPECT_EQ(editor.Rows(), Rows{pair("dev", "dbo")});
    EXPECT_EQ(editor.ID(), 0);
    EXPECT_EQ(editor.EditA(), "dev");
    // Dropping a row that was never saved leaves the mapping unchanged; the selection returns to
    // the first pair.
    EXPECT_FALSE(editor.Changed());
    // Selecting a stored row also drops an unsaved new one.
    editor.New();
    editor.SelectRow(0);
    EXPECT_EQ(editor.Rows().size(), 1);
    // A row without an owner cannot be selected.
    editor.New();
    // Row 1 is the blank new row, so the call does nothing and the new edit stays open.
    editor.SelectRow(1);
    EXPECT_EQ(editor.ID(), -1);
}

TEST_F(OwnerMappingTest, DeletingTheLastPairLeavesOneEmptyRowAndMarksTheChangeOnOk)
{
    options->OwnerOptions()->SetUseOwnerMapping(com::WordTrue);
    // Called only to store the pair; the editor it returns is dropped, as the logic object has its
    // own.
    loadedWith({pair("dev", "dbo")});
    TOptionsLogic logic;
    logic.Setup(options.get(), events->asEvents(), nullptr, true);
    logic.Load();
    logic.Owners().Delete();
    // The blank row is there only for display: OK stores an empty mapping, not a pair of empty
    // names.
    EXPECT_EQ(logic.Owners().Rows(), Rows{OwnerMappingEditor::Row()});
    EXPECT_EQ(logic.Owners().ID(), -1);
    EXPECT_EQ(logic.Owners().EditA(), "");
    ASSERT_TRUE(logic.Ok());
    EXPECT_EQ(options->OwnerOptions()->OwnerMapping(), "");
    EXPECT_TRUE(options->OwnerOptions()->MappingChanged());
}

TEST_F(OwnerMappingTest, DeletingAMiddlePairSelectsTheFirst)
{
    OwnerMappingEditor editor = loadedWith({pair("a", "b"), pair("c", "d"), pair("e", "f")});
    editor.SelectRow(1);
    editor.Delete();
    EXPECT_EQ(editor.Rows(), (Rows{pair("a", "b"), pair("e", "f")}));
    // The selection goes to the first row, not to the neighbour of the deleted one, and the edits
    // follow it.
    EXPECT_EQ(editor.SelectedRow(), 0);
    EXPECT_EQ(editor.EditB(), "b");
    EXPECT_TRUE(editor.Changed());
}

// Names with blanks, commas and quotes survive OK and a fresh load.
TEST_F(OwnerMappingTest, AwkwardNamesSurviveOkAndReload)
{
    const Rows pairs{pair("dev team", "dbo"), pair("a,b", "\"quoted\""), pair("x \"y\", z", "Sales")};
    loadedWith({});
    TOptionsLogic logic;
    logic.Setup(options.get(), events->asEvents(), nullptr, true);
    logic.Load();
    logic.Owners().SetUseOwnerMapping(true);
    for (const auto &[a, b] : pairs) {
        // Without New, the next save would overwrite the pair just saved, which stays selected.
        logic.Owners().New();
        logic.Owners().SetEditA(a);
        logic.Owners().SetEditB(b);
        ASSERT_TRUE(logic.Owners().SaveEdit());
    }
    ASSERT_TRUE(logic.Ok());
    EXPECT_TRUE(options->OwnerOptions()->UseOwnerMapping());
    EXPECT_TRUE(options->OwnerOptions()->MappingChanged());
    // The stored text is the comma text of the comma-text entries.
    const QStringList entries = CommaTextToList(options->OwnerOptions()->OwnerMapping());
    ASSERT_EQ(entries.size(), 3);
    // Decoding twice gives the names back. The first pass yields the three entries, the second
    // splits this one into its two names with the inner quotes and comma intact.
    EXPECT_EQ(CommaTextToList(entries[2]), (QStringList{"x \"y\", z", "Sales"}));
    TOptionsLogic again;
    again.Setup(options.get(), events->asEvents(), nullptr, true);
    again.Load();
    EXPECT_EQ(again.Owners().Rows(), pairs);
    EXPECT_EQ(again.Owners().EditA(), "dev team");
    EXPECT_FALSE(again.Owners().Changed());
}

TEST_F(OwnerMappingTest, IgnoringOwnersClearsTheMappingBoxAndKeepsThePairs)
{
    options->OwnerOptions()->SetUseOwnerMapping(com::WordTrue);
    loadedWith({pair("dev", "dbo")});
    const QString stored = options->OwnerOptions()->OwnerMapping();
    TOptionsLogic logic;
    logic.Setup(options.get(), events->asEvents(), nullptr, true);
    logic.Load();
    EXPECT_TRUE(logic.Owners().MappingAreaOn());
    // Ignoring owners clears the mapping box and disables it together with its area, all before
    // OK. The pairs are left alone, so the stored text comes through unchanged.
    logic.Owners().SetCompareOwners(false);
    EXPECT_FALSE(logic.Owners().UseOwnerMapping());
    EXPECT_FALSE(logic.Owners().MappingBoxEnabled());
    EXPECT_FALSE(logic.Owners().MappingAreaOn());
    ASSERT_TRUE(logic.Ok());
    EXPECT_FALSE(options->OwnerOptions()->CompareOwners());
    EXPECT_FALSE(options->OwnerOptions()->UseOwnerMapping());
    EXPECT_EQ(options->OwnerOptions()->OwnerMapping(), stored);
    EXPECT_FALSE(options->OwnerOptions()->MappingChanged());
    // Loading ignored owners shows the box cleared whatever was stored.
    options->OwnerOptions()->SetUseOwnerMapping(com::WordTrue);
    // OK stored CompareOwners as false, and that outweighs the mapping flag set to true just
    // above.
    logic.Load();
    EXPECT_FALSE(logic.Owners().UseOwnerMapping());
    EXPECT_FALSE(logic.Owners().CompareOwners());
}

// The structure page's case box switches the rule of the owners page.
TEST_F(OwnerMappingTest, TheCaseBoxSwitchesTheRule)
{
    loadedWith({});
    TOptionsLogic logic;
    logic.Setup(options.get(), events->asEvents(), nullptr, true);
    logic.Load();
    logic.Owners().SetEditA(QStringLiteral("dbo"));
    logic.Owners().SetEditB(QStringLiteral("DBO"));
    EXPECT_FALSE(logic.Owners().SaveEnabled());
    // The box is inverted: ticking it makes case count, so dbo and DBO become different names. The
    // editor takes the rule over at once, without OK or a new load.
    logic.SetChecked(QStringLiteral("cbIgnoreObjectNameCase"), true);
    EXPECT_TRUE(logic.Owners().SaveEnabled());
}

} // namespace
