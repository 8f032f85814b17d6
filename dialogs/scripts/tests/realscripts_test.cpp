// Scripts the SQL Server 2008 scripter writes, run by the script runner:
// the scripter's own goldens, and objects scripted on the spot by the
// real scripter whose texts hold control lines (a procedure's definition,
// a table's extended property), run unattended against the recording
// loader.

#include "runnertestsupport.h"

#include "definitiontexts.h"
#include "diffkinds.h"
#include "ioptions.h"
#include "options.h"
#include "pairs.h"
#include "schemamodel.h"
#include "scriptbatches.h"
#include "sql2008scripter.h"

#include "com/server.h"

#include <QFile>
#include <QRegularExpression>

namespace tamzo::dialogs::testing {
namespace {

// A file that cannot be opened is recorded as a failure but does not stop the test, which then
// goes on with empty text. Callers that index into the lines must check their number first.
QStringList golden(const char *Name)
{
    QFile file(QStringLiteral(TAMZO_SQL2008_GOLDEN_DIR) + u'/' + QLatin1StringView(Name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name;
    return definitions::splitLines(QString::fromUtf8(file.readAll()));
}

class RealScriptsTest : public RunnerTest
{
};

// Scripts without a foreign-key section: the runner sends what the fix
// scripts' splitter makes of them, in one transaction; the trigger's
// definition with its range, the rebuilt table's triggers inside their
// exec literals without one.
TEST_F(RealScriptsTest, GoldensWithoutForeignKeys)
{
    const struct
    {
        const char *file;
        int kind;
        bool range;
    } rows[] = {
        {"database_trigger_made_again.sql", otDDLTrigger, true},
        {"rebuild_triggers.sql", otTable, false},
        {"rebuild_bound_defaults_rules.sql", otTable, false},
        {"rebuild_partition_compression.sql", otTable, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        // Each file starts from a fresh set-up, so that item 0 and the record below belong to this
        // row alone.
        SetUp();
        const QStringList script = golden(row.file);
        // Ends the test on a missing or cut-off file before the range is searched for.
        ASSERT_GT(script.size(), 20);
        int start = -1;
        int count = 0;
        if (row.range) {
            // The range runs from the line the pattern finds up to, but not including, the next
            // line that is exactly the closing quote and parenthesis. With the start at 12 and
            // that line at 20, the count is 8.
            start = int(script.indexOf(QRegularExpression("^exec\\(N'")));
            count = int(script.indexOf("')", start)) - start;
        }
        addItem(row.kind, "object", script, start, count);
        auto run = runner();
        EXPECT_TRUE(run->ExecuteScriptsCLV()) << run->Errors().join('\n').toStdString();
        QStringList expected;
        // The splitter's batches end with CR LF and the runner's do not, so the last two
        // characters are cut before comparing.
        for (QString batch : ScriptBatches(script, start, count))
            expected << batch.chopped(2);
        EXPECT_EQ(record->sent(), expected);
        // Begin first, Commit last and a single Begin together show that all batches ran in one
        // transaction.
        EXPECT_EQ(record->log.first(), "Begin");
        EXPECT_EQ(record->log.last(), "Commit");
        EXPECT_EQ(record->log.count("Begin"), 1);
        EXPECT_EQ(statusOf(0), usCompleted);
    }
}

// The rebuilt table: its statements up to the rename in the first pass,
// the keys dropped and made again after it in the second.
TEST_F(RealScriptsTest, GoldenWithForeignKeys)
{
    // No range is given: a table script has no definition, so its control lines are told apart by
    // literals and comments alone.
    addItem(otTable, "dbo.Orders", golden("rebuild_foreign_keys.sql"));
    auto run = runner();
    EXPECT_TRUE(run->ExecuteScriptsCLV());
    // The two guards make each key statement harmless to repeat: a drop runs only while the key
    // exists, an add only while it does not.
    const QString exists = "   IF EXISTS (SELECT name FROM sysobjects WHERE name = N'";
    const QString missing = "   IF NOT EXISTS (SELECT name FROM sysobjects WHERE name = N'";
    // The first pass lies between Begin and Commit. It drops the keys before the table, because
    // SQL Server refuses to drop a table that a foreign key still refers to, and sends the rename
    // as a batch of its own. The second pass follows the Commit without a Begin of its own. It
    // repeats the drop of FK_Orders_Cust, which its guard turns into nothing if the key is already
    // gone, and then adds both keys.
    EXPECT_EQ(record->log,
              (QStringList{
                  "Begin",
                  "Exec \r\nSET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, QUOTED_IDENTIFIER, "
                  "CONCAT_NULL_YIELDS_NULL ON",
                  "Exec \r\nSET NUMERIC_ROUNDABORT OFF",
                  "Exec \r\n" + exists + "FK_Lines_Orders' AND parent_obj = OBJECT_ID(N'[dbo].[Lines]'))\r\n"
                                         "      ALTER TABLE [dbo].[Lines] DROP CONSTRAINT [FK_Lines_Orders]",
                  "Exec " + exists + "FK_Orders_Cust' AND parent_obj = OBJECT_ID(N'[dbo].[Orders]'))\r\n"
                                            "      ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [FK_Orders_Cust]",
                  "Exec \r\n   CREATE TABLE [dbo].[tmp_Orders] (\r\n   [Id] [int] NOT NULL,\r\n   [CustId] [int] NULL,\r\n"
                  "   [Qty] [int] NOT NULL\r\n)",
                  "Exec \r\n   INSERT INTO [dbo].[tmp_Orders] ([Id], [CustId], [Qty])\r\n   SELECT [Id], [CustId], 0\r\n"
                  "   FROM [dbo].[Orders]",
                  "Exec \r\n   DROP TABLE [dbo].[Orders]",
                  "Exec \r\nsp_rename N'[dbo].[tmp_Orders]', N'Orders'",
                  "Commit",
                  "Exec " + exists + "FK_Orders_Cust' AND parent_obj = OBJECT_ID(N'[dbo].[Orders]'))\r\n"
                                     "      ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [FK_Orders_Cust]",
                  "Exec " + missing + "FK_Orders_Cust' AND parent_obj = OBJECT_ID(N'[dbo].[Orders]'))\r\n"
                                      "      ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [FK_Orders_Cust] FOREIGN KEY "
                                      "([CustId]) REFERENCES [dbo].[Cust] ([Id])",
                  "Exec " + missing + "FK_Lines_Orders' AND parent_obj = OBJECT_ID(N'[dbo].[Lines]'))\r\n"
                                      "      ALTER TABLE [dbo].[Lines] ADD CONSTRAINT [FK_Lines_Orders] FOREIGN KEY "
                                      "([OrderId]) REFERENCES [dbo].[Orders] ([Id])"}));
    // Two lines come from each pass, progress and success, so the key section is reported
    // separately from the table itself.
    EXPECT_EQ(log.lines, (QStringList{"Updating dbo.Orders Table", "dbo.Orders Table Updated Successfully",
                                      "Adding Foreign Keys To dbo.Orders Table",
                                      "Foreign Keys Added To dbo.Orders Table Successfully"}));
    // A table whose keys still had to be added would be at usExecuteKeys, so this status shows
    // that the second pass finished too.
    EXPECT_EQ(statusOf(0), usCompleted);
}

// ---- objects scripted by the 2008 scripter ----------------------------------------------

class ScriptedObjectsTest : public RunnerTest
{
protected:
    // This hides the base class's static function of the same name, so the base version has to be
    // called explicitly.
    static void SetUpTestSuite()
    {
        RunnerTest::SetUpTestSuite();
        // The static is initialised once per process, so the classes are not registered again when
        // the suite is set up more than once, as when tests are repeated.
        static const bool registered = [] {
            com::registerClassesInProcess(options::optionsClasses());
            return true;
        }();
        (void)registered;
    }

    void SetUp() override
    {
        // Must come first: events and schema, used below, belong to the base fixture. A fatal
        // failure in SetUp keeps the test body from running, so the test never works with
        // half-made options.
        RunnerTest::SetUp();
        options = CoOptions::Create();
        ASSERT_TRUE(options->Initialise(events->asEvents()));
        ASSERT_TRUE(options->LoadDefaults());
        options->DefinitionCompareOptions()->SetScriptHeader(
            QStringLiteral("%Action% %ObjectType% %ObjectName% on %ApplyDatabase%"));
        schemaA = newSchema(QStringLiteral("SalesA"));
        // The base fixture's schema serves as side B, the database the scripts are applied to;
        // schemaA is the side the objects come from.
        schema->SetDisplayName(QStringLiteral("SalesB"));
        schema->SetServerName(QStringLiteral("SRV"));
        schema->SetDatabaseName(QStringLiteral("SalesB"));
        scripter = com::makeObject<script::TSQL2008Scripter>().query<IScripter>();
        // The four nulls stand for the comparison settings, the two converters and the warnings
        // list, which are not supplied to these scripts.
        scripter->Initialise(events->asEvents(), options.get(), schemaA.get(), schema.get(), nullptr, nullptr,
                             nullptr, nullptr);
    }

    ComPtr<ISchema> newSchema(const QString &Name)
    {
        const ComPtr<ISchema> s = CoSQLSchema::Create<ISchema>();
        s->Initialise(events->asEvents(), nullptr, nullptr);
        s->SetDisplayName(Name);
        s->SetServerName(QStringLiteral("SRV"));
        s->SetDatabaseName(Name);
        return s;
    }

    // A script item for Object, to be added to database B.
    void addObject(int Kind, com::IDispatch *Object, const QString &Name)
    {
        // Only the left side of the pair gets an object, and the fix is fxAddRight: the object
        // exists in A and has to be created in B.
        const diff::NewPair pair = diff::rowOfList(Kind)->makePair();
        pair.state->left = ComPtr<com::IDispatch>(Object);
        pair.state->fix = quint8(fxAddRight);
        // The item does not hold the pair itself. It leads to an order item, which holds it, so
        // leaving out either link would leave the scripter without an object.
        const ComPtr<ISchemaOrderItem> order = CoSchemaOrderItem::Create<ISchemaOrderItem>();
        order->Initialise();
        order->SetObjectType(Kind);
        order->SetItem(pair.object.get());
        const ComPtr<IScriptItem> item = CoScriptItem::Create<IScriptItem>();
        item->Initialise();
        item->SetObjectType(Kind);
        item->SetName(Name);
        item->SetOrderItem(order.get());
        items->Add(item.get());
    }

    ComPtr<IExtendedProperty> property(const QString &Owner, const QString &Parent, const QString &Value)
    {
        // Extended properties are made through the database's list type, while the parent fields
        // set below attach this one to a table.
        const ComPtr<IExtendedProperty> p = model::kindOfListType(otDB)->make().query<IExtendedProperty>();
        p->SetPropName(QStringLiteral("MS_Description"));
        p->SetPropValue(Value);
        p->SetParentOwner(Owner);
        p->SetParentType(QStringLiteral("TABLE"));
        p->SetParent(Parent);
        return p;
    }

    ComPtr<IOptions> options;
    ComPtr<ISchema> schemaA;
    ComPtr<IScripter> scripter;
};

// A procedure whose definition holds "GO" and "-- Adding Foreign Keys"
// lines, and a table whose extended property's value holds a "GO" line:
// every statement reaches the server whole and the run reports no error.
TEST_F(ScriptedObjectsTest, ControlLinesInsideDefinitionsAndValuesArriveWhole)
{
    // Three of these lines would be control lines if read outside the definition: GO would cut the
    // batch, the foreign-key marker would end the object part, and the error check would be
    // dropped.
    const QString definition = QStringLiteral("CREATE PROCEDURE dbo.Post AS\r\n"
                                              "SELECT 'first'\r\n"
                                              "GO\r\n"
                                              "-- Adding Foreign Keys\r\n"
                                              "IF @@ERROR <> 0\r\n"
                                              "SELECT 'last'\r\n");
    const ComPtr<IComplexDefinition> procedure =
        model::kindOfListType(otSP)->make().query<IComplexDefinition>();
    procedure->SetObjectType(otSP);
    procedure->SetOwner(QStringLiteral("dbo"));
    procedure->SetName(QStringLiteral("Post"));
    procedure->SetQuoted(com::WordTrue);
    procedure->SetAnsiNulls(com::WordTrue);
    procedure->SetDefinition(definitions::wrapInSettings(definition, true, true).text);
    addObject(otSP, procedure.get(), QStringLiteral("dbo.Post"));

    const ComPtr<ISQLTable> table = CoSQLTable::Create<ISQLTable>();
    table->Initialise(events->asEvents(), options.get());
    table->SetOwner(QStringLiteral("dbo"));
    table->SetName(QStringLiteral("Notes"));
    const ComPtr<ISQLColumn> column = CoSQLColumn::Create<ISQLColumn>();
    column->SetColName(QStringLiteral("Id"));
    column->SetDataType(QStringLiteral("int"));
    column->SetBaseType(QStringLiteral("int"));
    column->SetSize(QStringLiteral("4"));
    column->SetNullable(com::WordFalse);
    int at = 0;
    table->Columns()->Add(column.get(), at);
    const QString value = QStringLiteral("Notes kept per order.\r\nGO\r\nIF @@TRANCOUNT = 1\r\nsp_rename is not run");
    table->Properties()->Add(property("dbo", "Notes", value).get(), at);
    addObject(otTable, table.get(), QStringLiteral("dbo.Notes"));

    const ComPtr<ILoad> load = com::makeObject<RecordingLoad, ILoad>(record, schema.get());
    // The run takes its server version from the loader's schema, so it has to be set before the
    // call.
    schema->SetServerVersion(sv10);
    // The last argument, the comparison, may be null here because neither a procedure nor a table
    // needs one; the database properties would.
    EXPECT_TRUE(ExecuteUpdateScript(events->asEvents(), options.get(), load.get(), "SalesB", "SalesB", items.get(),
                                    scripter.get(), nullptr));
    // After a failed run this buffer holds the error list, so an empty one confirms the true
    // answer, and its content is printed if the check fails.
    EXPECT_TRUE(GlobalErrorBuffer.isEmpty()) << GlobalErrorBuffer.toStdString();
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    EXPECT_EQ(statusOf(0), usCompleted);
    EXPECT_EQ(statusOf(1), usCompleted);

    const QStringList sent = record->sent();
    // A "GO" line inside a literal is written with a line continuation
    // between its letters (which the server drops), so that sqlcmd and
    // SSMS do not cut the batch there either.
    const auto goBroken = [](QString Text) { return Text.replace("\r\nGO\r\n", "\r\nG\\\r\nO\r\n"); };
    // The definition sits inside a literal, so its quotes are doubled: SELECT 'first' is sent as
    // SELECT ''first''. The string stops before the literal's end, so whatever closes the
    // statement does not matter.
    const QString exec = "exec(N'" + goBroken(QString(definition).replace("'", "''"));
    const QString addProperty = "exec sp_addextendedproperty  N'MS_Description', N'" + goBroken(value) +
                                "', 'Schema', N'dbo', 'TABLE', N'Notes'";
    int execs = 0;
    int properties = 0;
    // Each match adds 1, so the sums checked below prove that each statement was sent once, whole
    // and within a single batch. A statement cut at its inner GO would match nowhere and leave its
    // sum at 0.
    for (const QString &batch : sent) {
        // Every batch stands on its own: no literal or comment is cut.
        EXPECT_TRUE(ScriptLines(definitions::splitLines(batch), -1, 0).whole()) << batch.toStdString();
        execs += batch.contains(exec);
        properties += batch.contains(addProperty);
    }
    EXPECT_EQ(execs, 1) << sent.join("\n----\n").toStdString();
    EXPECT_EQ(properties, 1) << sent.join("\n----\n").toStdString();
    EXPECT_TRUE(sent.filter("CREATE TABLE [dbo].[Notes]").size() == 1) << sent.join("\n----\n").toStdString();
    // The unattended entry point opens and closes the connection itself, so these two calls
    // enclose everything else in the log.
    EXPECT_EQ(record->log.first(), "Open");
    // One transaction for each of the two objects, both committed.
    EXPECT_EQ(record->log.count("Begin"), 2);
    EXPECT_EQ(record->log.count("Commit"), 2);
    EXPECT_EQ(record->log.count("Rollback"), 0);
    EXPECT_EQ(record->log.last(), "Close");
}

} // namespace
} // namespace tamzo::dialogs::testing
