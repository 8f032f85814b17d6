// Row update selections: a table of call sequences and the answers of
// GetUpdateStatus afterwards, covering both codings of RecordType.

#include "itemtestsupport.h"

#include <vector>

namespace tamzo::rowcompare::testing {

namespace {

// One call: SelectAllUpdates, DeselectAllUpdates or SetUpdateStatus.
struct Call
{
    enum Kind { Select, Deselect, Flip } kind;
    // The same number can mean different rows in the two codings: Deselect with 1 clears the
    // missing rows, while Flip with 1 touches a modified row.
    int recordType;
    // Left out for Select and Deselect, which act on a whole kind; the loop below passes it on
    // only for Flip.
    int id = 0;
};

// GetUpdateStatus(recordType, id) is expected to answer `selected`.
struct Answer
{
    int recordType;
    int id;
    bool selected;
};

using Selections = ItemTest;

} // namespace

// A flip inverts one row's answer instead of setting it: after Deselect 0, flipping row 17 through
// code 1 turns it true while 18 stays false, and code 4 sees the same change. On a fresh item the
// first flip gives false and a second brings back true. The large numbers test the mask of the
// whole-kind calls: 259 is 256 + 3 and so means all three, whereas the per-row calls read 256 as
// an added row.
TEST_F(Selections, CallsAndTheAnswersOfGetUpdateStatus)
{
    // Per-row coding: 1 and 4 read modified rows, 2 missing, any other
    // added. Whole-kind coding (low 8 bits): 0 modified, 1 missing, 2
    // added, 3 all, any other none.
    const struct
    {
        const char *name;
        std::vector<Call> calls;
        // Asked only after the last call of the row, so a state between two calls needs a row of
        // its own.
        std::vector<Answer> answers;
    } rows[] = {
        {"fresh item: every row selected",
         {},
         {{0, 1, true}, {1, 5, true}, {2, -3, true}, {3, 0, true}, {4, 9, true}, {99, 1, true}}},
        {"deselect 0 clears modified rows, read as 1 and 4",
         {{Call::Deselect, 0}},
         {{1, 1, false}, {4, 7, false}, {2, 1, true}, {0, 1, true}, {3, 1, true}}},
        {"deselect 1 clears missing rows, read as 2",
         {{Call::Deselect, 1}},
         {{2, 1, false}, {1, 1, true}, {0, 1, true}}},
        {"deselect 2 clears added rows, read as 0, 3 and any other",
         {{Call::Deselect, 2}},
         {{0, 1, false}, {3, 1, false}, {5, 1, false}, {256, 1, false}, {-1, 1, false}, {1, 1, true},
          {2, 1, true}}},
        {"one row of a cleared kind selected",
         {{Call::Deselect, 0}, {Call::Flip, 1, 17}},
         {{1, 17, true}, {1, 18, false}, {4, 17, true}}},
        {"the same row flipped twice",
         {{Call::Flip, 2, 5}, {Call::Flip, 2, 5}},
         {{2, 5, true}}},
        {"flips of different kinds stay apart",
         {{Call::Flip, 1, 5}, {Call::Flip, 0, 6}},
         {{1, 5, false}, {2, 5, true}, {0, 5, true}, {0, 6, false}, {1, 6, true}}},
        {"deselect 3 clears all three kinds",
         {{Call::Deselect, 3}},
         {{0, 1, false}, {1, 1, false}, {2, 1, false}}},
        {"select 3 resets all kinds and forgets single rows",
         {{Call::Deselect, 3}, {Call::Flip, 1, 2}, {Call::Flip, 2, 2}, {Call::Select, 3}},
         {{0, 2, true}, {1, 2, true}, {2, 2, true}}},
        {"select all of a kind discards its single rows only",
         {{Call::Flip, 1, 3}, {Call::Flip, 2, 3}, {Call::Select, 0}},
         {{1, 3, true}, {2, 3, false}}},
        {"7 and 4 name no kind",
         {{Call::Deselect, 3}, {Call::Select, 7}, {Call::Select, 4}},
         {{0, 1, false}, {1, 1, false}, {2, 1, false}}},
        {"256 is 0 and 257 is 1 for the whole-kind operations",
         {{Call::Deselect, 256}, {Call::Deselect, 257}},
         {{1, 1, false}, {2, 1, false}, {0, 1, true}}},
        {"259 is all three",
         {{Call::Deselect, 259}},
         {{0, 1, false}, {1, 1, false}, {2, 1, false}}},
        {"-1 names no kind for the whole-kind operations and added rows per row",
         {{Call::Deselect, -1}, {Call::Flip, -1, 8}},
         {{0, 8, false}, {0, 9, true}, {1, 8, true}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Selections stay in the item, so a shared one would carry the calls of one row into the
        // answers of the next.
        const ComPtr<IDataCompareItem> fresh = newItem();
        for (const Call &call : row.calls) {
            switch (call.kind) {
            case Call::Select:
                // True is expected for 7 and 4 as well, so the return value does not tell whether
                // a kind was changed.
                EXPECT_TRUE(fresh->SelectAllUpdates(call.recordType));
                break;
            case Call::Deselect:
                EXPECT_TRUE(fresh->DeselectAllUpdates(call.recordType));
                break;
            case Call::Flip:
                EXPECT_TRUE(fresh->SetUpdateStatus(call.recordType, call.id));
                break;
            }
        }
        for (const Answer &answer : row.answers) {
            // Preset to the opposite of the expected answer, so that a call that returns true
            // without writing to it fails the comparison.
            com::WordBool update = answer.selected ? com::WordFalse : com::WordTrue; // not read
            EXPECT_TRUE(fresh->GetUpdateStatus(answer.recordType, answer.id, update));
            EXPECT_EQ(update, answer.selected ? com::WordTrue : com::WordFalse)
                << "GetUpdateStatus(" << answer.recordType << ", " << answer.id << ")";
        }
    }
    // Checked once for the whole table: numbers that name no kind must not lead to a report
    // either.
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(Selections, BeforeInitialiseTheOperationsFail)
{
    const ComPtr<IDataCompareItem> raw = CoDataCompareItem::Create();
    com::WordBool update = com::WordTrue;
    EXPECT_FALSE(raw->SelectAllUpdates(0));
    EXPECT_FALSE(raw->SetUpdateStatus(0, 1));
    EXPECT_FALSE(raw->GetUpdateStatus(0, 1, update));
    // No events object yet: the reports go nowhere.
    EXPECT_TRUE(events->calls().isEmpty());
    // The failed calls must not spoil the item: the same object accepts a selection call once
    // Initialise has run.
    raw->Initialise(events->asEvents());
    EXPECT_TRUE(raw->DeselectAllUpdates(0));
}

} // namespace tamzo::rowcompare::testing
