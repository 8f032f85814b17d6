// The fix-script batch splitter: control lines outside the definition's
// protected range, the same lines sent as written inside it.

#include "scriptbatches.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tamzo
