// The fix-script batch splitter: control lines outside the definition's
// protected range, the same lines sent as written inside it.

#include "scriptbatches.h"

#include <gtest/gtest.h>

#include <climits>

namespace tamzo {
namespace {

QStringList leading()
{
    return {"/* header */", "BEGIN TRANSACTION", "GO", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", "GO", "",
            "PRINT 'Updating dbo.V View'", "GO"};
}

QStringList closing()
{
    return {"",        "IF @@ERROR <> 0", "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", "GO", "",
            "IF @@TRANCOUNT = 1", "BEGIN", "   PRINT 'dbo.V View Updated Successfully'", "   COMMIT TRANSACTION",
            "END ELSE", "BEGIN", "   PRINT 'Failed To Update dbo.V View'", "END", "GO"};
}

TEST(ScriptBatches, BodyStartsAfterTheProgressLinesGo)
{
    EXPECT_EQ(ScriptBodyStart(leading() + closing()), 8);
    EXPECT_EQ(ScriptBodyStart({"no", "progress"}), 2);
}

TEST(ScriptBatches, ControlLinesOutsideTheDefinition)
{
    const QStringList body{"SET ANSI_NULLS ON", "go", "", "IF @@ERROR <> 0", "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION",
                           "GO", "", "IF @@TRANCOUNT = 1", "  DROP VIEW [dbo].[V]", "GO", "if @@error <> 0",
                           "SP_RENAME 'a', 'b'", "left over"};
    const QStringList batches = ScriptBatches(leading() + body + closing(), -1, -1);
    EXPECT_EQ(batches, (QStringList{"SET ANSI_NULLS ON\r\n", "\r\n  DROP VIEW [dbo].[V]\r\n",
                                    "if @@error <> 0\r\nSP_RENAME 'a', 'b'\r\n"}));
}

// Each control line at the start, in the middle and at the end of the
// definition's range reaches the server inside the definition's batch.
TEST(ScriptBatches, DefinitionLinesAreSentAsWritten)
{
    const QStringList controls{"GO", "IF @@ERROR <> 0", "IF @@TRANCOUNT = 1", "sp_rename x"};
    for (const QString &control : controls) {
        for (int place = 0; place < 3; ++place) {
            QStringList definition{"CREATE VIEW V AS", "SELECT 1 AS A", "-- end"};
            definition.insert(place == 0 ? 0 : place == 1 ? 2 : 3, control);
            const QStringList head = leading() + QStringList{"", "exec(N'"};
            const QStringList script = head + definition + QStringList{"')", "GO"} + closing();
            const QStringList batches = ScriptBatches(script, int(head.size()), int(definition.size()));
            const QString expected = "\r\nexec(N'\r\n" + definition.join("\r\n") + "\r\n')\r\n";
            ASSERT_EQ(batches.size(), 1) << control.toStdString() << ' ' << place;
            EXPECT_EQ(batches[0], expected) << control.toStdString() << ' ' << place;
        }
    }
}

// An error guard standing one, two or three lines before the definition
// skips only the lines before it; a range at the far end of the integers
// neither overflows nor protects lines it does not hold.
TEST(ScriptBatches, GuardsAndLargeRangesNeverCutTheDefinition)
{
    const QStringList definition{"CREATE PROCEDURE P AS", "IF @@ERROR <> 0", "GO", "sp_rename x"};
    const QString whole = "exec(N'" + definition.join("\r\n") + "\r\n')\r\n";
    for (int gap = 0; gap < 4; ++gap) {
        SCOPED_TRACE(gap);
        QStringList head = leading() + QStringList{"IF @@ERROR <> 0"};
        for (int k = 0; k < gap; ++k)
            head << "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION";
        QStringList exec = definition;
        exec[0].prepend("exec(N'");
        const QStringList script = head + exec + QStringList{"')", "GO"} + closing();
        EXPECT_EQ(ScriptBatches(script, int(head.size()), int(definition.size())), QStringList{whole});
    }

    const QStringList body{"GO", "IF @@ERROR <> 0", "a", "b", "c", "sp_rename y", "tail", "GO"};
    const QStringList script = leading() + body + closing();
    const int first = int(leading().size());
    const struct
    {
        int start, count;
        QStringList batches;
    } rows[] = {
        {first, INT_MAX, {}}, // everything protected: nothing ends a batch
        {INT_MAX, INT_MAX, {"", "sp_rename y\r\n", "tail\r\n"}},
        {INT_MAX - 1, 2, {"", "sp_rename y\r\n", "tail\r\n"}},
        {-5, 100, {"", "sp_rename y\r\n", "tail\r\n"}},
        {first + 2, 0, {"", "sp_rename y\r\n", "tail\r\n"}},
        {first + 2, -3, {"", "sp_rename y\r\n", "tail\r\n"}},
        {first + 3, 1, {"", "b\r\nc\r\nsp_rename y\r\n", "tail\r\n"}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(r.start).arg(r.count).toStdString());
        EXPECT_EQ(ScriptBatches(script, r.start, r.count), r.batches);
    }
}

// Outside the definition's range the lexical state decides: a "GO" inside
// an extended property's value or a comment is text, a rename whose
// literal spans lines ends its batch with the line that closes it, and a
// script that ends inside a literal has no batches.
TEST(ScriptBatches, LiteralsAndCommentsOutsideTheDefinition)
{
    const QStringList body{"exec sp_addextendedproperty N'MS_Description', N'first", "GO", "IF @@ERROR <> 0",
                           "last'", "GO", "/* GO", "sp_rename */ SELECT 1", "GO",
                           "sp_rename N'[dbo].[a", "b]', N'c'", "tail", "GO"};
    bool whole = false;
    EXPECT_EQ(ScriptBatches(leading() + body + closing(), -1, 0, &whole),
              (QStringList{"exec sp_addextendedproperty N'MS_Description', N'first\r\nGO\r\nIF @@ERROR <> 0\r\nlast'\r\n",
                           "/* GO\r\nsp_rename */ SELECT 1\r\n", "sp_rename N'[dbo].[a\r\nb]', N'c'\r\n",
                           "tail\r\n"}));
    EXPECT_TRUE(whole);

    const QStringList open{"SELECT 'never closed", "GO", "SELECT 2", "GO"};
    EXPECT_EQ(ScriptBatches(leading() + open + closing(), -1, 0, &whole), QStringList());
    EXPECT_FALSE(whole);
}

} // namespace
} // namespace tamzo
