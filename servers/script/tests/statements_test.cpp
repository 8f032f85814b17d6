// The row statements of a data update: DELETE, UPDATE and INSERT as
// written to the script and as sent through the loader.

#include "scripttestsupport.h"

#include "testsupport/tsqlliteral.h"

#include "tamzoconstants.h"
#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::script::testing {

namespace {

// The table [dbo].[Orders]: Id int (the key), Na]me nvarchar, Total
// decimal, Stamp timestamp, Calc computed, Data varbinary; field indexes
// in that order.
class StatementsTest : public ScriptTest
{
protected:
    // GoogleTest builds a new fixture object for each test and calls this first, so pairs starts
    // out empty and the positions given out below run from 0 to 5.
    void SetUp() override
    {
        ScriptTest::SetUp();
        table = newTable("dbo", "Orders");
        const struct
        {
            const char *name;
            const char *type;
            int code;
        } columns[] = {{"Id", "int", 3},          {"Na]me", "nvarchar", 202}, {"Total", "decimal", 131},
                       {"Stamp", "timestamp", 128}, {"Calc", "int", 3},         {"Data", "varbinary", 204}};
        for (const auto &c : columns) {
            const ComPtr<IColumn> column = newColumn(c.name, c.type);
            if (QLatin1String(c.name) == QLatin1String("Calc"))
                column->SetComputed(com::WordTrue);
            // The size is read before the pair is appended, so each pair gets its own position as
            // field index: Id 0, Na]me 1, up to Data 5. Rows built with newRow list their values
            // in this order.
            pairs << newPair(column.get(), int(pairs.size()), c.code);
        }
        item = itemWithKeys(mvLeft, {0});
    }

    // Keys holds positions in pairs, so pairs has to be filled first and each position must exist.
    // The keys are added in the order given. An empty list yields an item without key columns,
    // which UpdateFailures relies on.
    ComPtr<IDataCompareItem> itemWithKeys(int Direction, const QList<int> &Keys)
    {
        ComPtr<IDataCompareItem> made = newItem(table.get(), table.get(), Direction);
        for (const int key : Keys)
            made->KeyCols()->Add(pairs.at(key).get());
        return made;
    }

    // Hands over Stamp and Calc as well, so that leaving them out is the work of the scripter and
    // not of the test.
    ComPtr<IColumnList> allColumns() { return newColumnList(pairs); }

    const QString tableName = QStringLiteral("[dbo].[Orders]");
    ComPtr<ITable> table;
    QList<ComPtr<IColumnListItem>> pairs;
    // The item used by default: key Id and direction mvLeft, with which an update takes its values
    // from the second row passed.
    ComPtr<IDataCompareItem> item;
};

// The message of the exception a call raises ("" when none).
template <class Call>
QString failureOf(Call call)
{
    // Only com::ComError is caught; another exception leaves the helper and fails the test. A call
    // that does not throw gives an empty text, so a missing failure shows up as a mismatch with
    // the expected message.
    try {
        call();
    } catch (const com::ComError &e) {
        return e.message();
    }
    return QString();
}

TEST_F(StatementsTest, Delete)
{
    QString script = QStringLiteral("before\r\n");
    EXPECT_TRUE(scripter->ScriptDeleteRow(item.get(), newRow({"5", "O'Brien"}).get(), false, tableName, script,
                                          false));
    // Two keys, one of them NULL: IS NULL, never = NULL.
    const ComPtr<IDataCompareItem> twoKeys = itemWithKeys(mvRight, {0, 1});
    EXPECT_TRUE(scripter->ScriptDeleteRow(twoKeys.get(), newRow({"5", nullValue()}).get(), false, tableName, script,
                                          false));
    EXPECT_SAME_TEXT(script, "before\r\n"
                             "DELETE FROM [dbo].[Orders] WHERE [Id] = 5\r\n"
                             "DELETE FROM [dbo].[Orders] WHERE [Id] = 5 AND [Na]]me] IS NULL\r\n");
    EXPECT_TRUE(source->log().isEmpty());

    // The second key reads field 1, which a row with the single value 5 does not have. A WHERE
    // with only the first key could match more rows, so the call has to fail.
    EXPECT_EQ(failureOf([&] {
                  scripter->ScriptDeleteRow(twoKeys.get(), newRow({"5"}).get(), false, tableName, script, false);
              }),
              QStringLiteral("Cannot set using source data, source field missing."));
}

// Only changed columns are set, from the side being copied; timestamp and
// computed columns never.
TEST_F(StatementsTest, Update)
{
    // Field indexes marked as changed. Stamp (3) and Calc (4) are among them, so their absence
    // from the statements comes from their kind and not from being unchanged; Data (5) is not
    // listed and has equal values.
    const QList<int> changed{1, 2, 3, 4};
    const ComPtr<IFieldList> rowA = newRow({"5", "Old", "10", "0x01", "1", "0xAB"}, changed);
    const ComPtr<IFieldList> rowB = newRow({"5", "N'ew", "12,5", "0x02", "2", "0xAB"}, changed);
    QString script;
    EXPECT_TRUE(scripter->ScriptUpdateRow(item.get(), rowA.get(), rowB.get(), allColumns().get(), false, tableName,
                                          script, false));
    // With mvRight the values come from row A, so the same two rows now give Old and 10 where
    // mvLeft gave N'ew and 12.5. The key is 5 in both.
    const ComPtr<IDataCompareItem> toB = itemWithKeys(mvRight, {0});
    EXPECT_TRUE(scripter->ScriptUpdateRow(toB.get(), rowA.get(), rowB.get(), allColumns().get(), false, tableName,
                                          script, false));
    EXPECT_SAME_TEXT(script, "UPDATE [dbo].[Orders] SET [Na]]me] = N'N''ew', [Total] = 12.5 WHERE [Id] = 5\r\n"
                             "UPDATE [dbo].[Orders] SET [Na]]me] = N'Old', [Total] = 10 WHERE [Id] = 5\r\n");

    // Nothing changed: no statement, and success.
    script.clear();
    const ComPtr<IFieldList> same = newRow({"5", "Old", "10", "0x01", "1", "0xAB"});
    EXPECT_TRUE(scripter->ScriptUpdateRow(item.get(), same.get(), same.get(), allColumns().get(), false, tableName,
                                          script, false));
    EXPECT_EQ(script, QString());

    // A binary value always makes the statement an Exec call.
    const ComPtr<IFieldList> binaryA = newRow({"5", "a", "1", "0x01", "1", "0x01"}, {5});
    const ComPtr<IFieldList> binaryB = newRow({"5", "a", "1", "0x01", "1", "0xABCD"}, {5});
    EXPECT_TRUE(scripter->ScriptUpdateRow(item.get(), binaryA.get(), binaryB.get(), allColumns().get(), false,
                                          tableName, script, false));
    EXPECT_SAME_TEXT(script, "Exec(N'UPDATE [dbo].[Orders] SET [Data] = 0xABCD WHERE [Id] = 5')\r\n");
}

TEST_F(StatementsTest, UpdateFailures)
{
    QString script;
    // The field of a changed column is missing on the side copied.
    const ComPtr<IFieldList> shortRow = newRow({"5", "x"}, {1});
    // Field 2 (Total) is marked as changed here while shortRow ends at field 1; passing shortRow
    // second with mvLeft makes it the side to read from.
    const ComPtr<IFieldList> fullRow = newRow({"5", "y", "1", "0x01", "1", "0x01"}, {1, 2});
    EXPECT_EQ(failureOf([&] {
                  scripter->ScriptUpdateRow(item.get(), fullRow.get(), shortRow.get(), allColumns().get(), false,
                                            tableName, script, false);
              }),
              QStringLiteral("Cannot update using target data, target field missing."));
    // No key columns: no WHERE clause.
    const ComPtr<IDataCompareItem> noKeys = itemWithKeys(mvLeft, {});
    // fullRow has all six fields, so the missing key is what makes this call fail. An UPDATE
    // without WHERE would change every row of the table.
    EXPECT_EQ(failureOf([&] {
                  scripter->ScriptUpdateRow(noKeys.get(), fullRow.get(), fullRow.get(), allColumns().get(), false,
                                            tableName, script, false);
              }),
              QStringLiteral("The script generator returned an empty where clause for the update script."));
    EXPECT_EQ(script, QString());
}

// Every column but timestamp and computed ones; names and texts quoted.
TEST_F(StatementsTest, Insert)
{
    QString script;
    // The quote in the text is doubled, so the rest, with its bracket and comment dashes, stays
    // inside the literal as data. The last value comes without a prefix and gets one: ABCD becomes
    // 0xABCD.
    EXPECT_TRUE(scripter->ScriptInsertRow(item.get(), newRow({"5", "x'); DROP TABLE t; --", "12,5", "0x01", "3", "ABCD"}).get(),
                                          allColumns().get(), false, tableName, script, false));
    // nullValue() becomes a bare NULL without quotes, and 0x, a binary value of no bytes, stays
    // 0x.
    EXPECT_TRUE(scripter->ScriptInsertRow(item.get(), newRow({"6", nullValue(), "1", "0x01", "3", "0x"}).get(),
                                          allColumns().get(), false, tableName, script, false));
    // An insert with a binary value stays a plain statement, unlike the update that becomes an
    // Exec call for the same column.
    EXPECT_SAME_TEXT(script, "INSERT INTO [dbo].[Orders] ([Id], [Na]]me], [Total], [Data]) "
                             "VALUES (5, N'x''); DROP TABLE t; --', 12.5, 0xABCD)\r\n"
                             "INSERT INTO [dbo].[Orders] ([Id], [Na]]me], [Total], [Data]) "
                             "VALUES (6, NULL, 1, 0x)\r\n");

    EXPECT_EQ(failureOf([&] {
                  scripter->ScriptInsertRow(item.get(), newRow({"5"}).get(), allColumns().get(), false, tableName,
                                            script, false);
              }),
              QStringLiteral("Cannot insert using target data, target field missing."));
}

// Values and names reach the database as they were recorded: no marker
// stands for a line break, and a backslash right before a line break
// survives the literal it stands in, also when a long statement is sent
// as an Exec call (the server's reading of each literal is done by the
// test's T-SQL reader).
TEST_F(StatementsTest, TextsAreKeptByteForByte)
{
    const QString padding(2100, u'z'); // makes the statement an Exec call
    const struct
    {
        const char *what;
        // In the names below the escape sequences end earlier than they seem to: N\\\r\name is N,
        // a backslash, CR, LF and then ame, so the line break is inside the column name.
        QString name;
        QString value;
        bool longValue;
    } rows[] = {
        {"marker", "Na<{CRLF}>me", "a<{CRLF}>b", false},
        {"backslash, CR LF", "N\\\r\name", "C:\\Data\\\r\nnext", false},
        {"backslash, LF", "N\\\name", "x\\\ny", false},
        {"two backslashes", "N\\\\\r\n", "\\\\\r\n", false},
        {"marker, Exec call", "Na<{CRLF}>me", "a<{CRLF}>b", true},
        {"backslash, CR LF, Exec call", "N\\\r\name", "C:\\Data\\\r\nnext", true},
        {"backslash, LF, Exec call", "N\\\name", "x\\\ny", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Only the written value is padded; the key keeps row.value, so WHERE stays short and the
        // delete is the same with and without padding.
        const QString value = row.longValue ? row.value + padding : row.value;
        const ComPtr<IColumn> key = newColumn(row.name + QStringLiteral("Id"), QStringLiteral("nvarchar"));
        const ComPtr<IColumn> text = newColumn(row.name, QStringLiteral("nvarchar"));
        // Positions here refer to the two-field rows of this test and not to the fixture's pairs;
        // hence KeyCols is filled directly and not through itemWithKeys.
        const QList<ComPtr<IColumnListItem>> columns{newPair(key.get(), 0, 202), newPair(text.get(), 1, 202)};
        const ComPtr<IDataCompareItem> keyed = newItem(table.get(), table.get(), mvLeft);
        keyed->KeyCols()->Add(columns.at(0).get());
        const ComPtr<IFieldList> rowA = newRow({row.value, QStringLiteral("old")}, {1});
        const ComPtr<IFieldList> rowB = newRow({row.value, value}, {1});

        QString update;
        QString remove;
        QString insert;
        ASSERT_TRUE(scripter->ScriptUpdateRow(keyed.get(), rowA.get(), rowB.get(), newColumnList(columns).get(), false,
                                              tableName, update, false));
        ASSERT_TRUE(scripter->ScriptDeleteRow(keyed.get(), rowB.get(), false, tableName, remove, false));
        ASSERT_TRUE(scripter->ScriptInsertRow(keyed.get(), rowB.get(), newColumnList(columns).get(), false, tableName,
                                              insert, false));
        // What the server runs: the statement, or the text of its Exec call.
        const auto statementOf = [&](const QString &Written) {
            // Cuts the closing CR LF of the statement by count and not by trimming, so line breaks
            // that belong to a name or value are left alone.
            const QString line = Written.chopped(2);
            // For an Exec call the outer literal is read first, which undoes one level of quoting;
            // the checks below can then treat both forms alike.
            return line.startsWith(QLatin1String("Exec(")) ? ::tamzo::testing::tsqlStringAfter(line, "Exec(") : line;
        };
        const QString name = QuoteName(row.name);
        const QString keyName = QuoteName(row.name + QStringLiteral("Id"));
        const QString updated = statementOf(update);
        EXPECT_EQ(update.startsWith(QLatin1String("Exec(")), row.longValue);
        EXPECT_TRUE(updated.startsWith(QStringLiteral("UPDATE [dbo].[Orders] SET ") + name + QStringLiteral(" = ")))
            << updated.toStdString();
        // The reader returns the text the literal stands for, so a value written in pieces, such
        // as N'x'+NCHAR(92)+N'y', is compared as one text.
        EXPECT_EQ(::tamzo::testing::tsqlStringAfter(updated, name + QStringLiteral(" = ")), value);
        EXPECT_EQ(::tamzo::testing::tsqlStringAfter(updated, keyName + QStringLiteral(" = ")), row.value);
        const QString removed = statementOf(remove);
        EXPECT_EQ(::tamzo::testing::tsqlStringAfter(removed, QStringLiteral("DELETE FROM [dbo].[Orders] WHERE ") +
                                                                 keyName + QStringLiteral(" = ")),
                  row.value);
        const QString inserted = statementOf(insert);
        EXPECT_TRUE(inserted.startsWith(QStringLiteral("INSERT INTO [dbo].[Orders] (") + keyName + QStringLiteral(", ") +
                                        name + QStringLiteral(") VALUES (")))
            << inserted.toStdString();
        // 10 is the length of the search text, which puts the position on the first character of
        // the key's literal.
        qsizetype at = inserted.indexOf(QStringLiteral(") VALUES (")) + 10;
        EXPECT_EQ(::tamzo::testing::readTsqlString(inserted, at), row.value);
        // Moves on to the second literal; searching for the comma works because no value in rows
        // contains one.
        at = inserted.indexOf(u',', at) + 1;
        EXPECT_EQ(::tamzo::testing::readTsqlString(inserted, at), value);
    }
}

// With Execute, a statement goes to the database on its own unless
// statements are collected in batches (or, for deletes, written to a
// file); the loader's error text fails the row.
TEST_F(StatementsTest, StatementsSentThroughTheLoader)
{
    // Written without the closing CR LF: this same text is expected in the log and, with CR LF
    // added, in the script. The value 01 of the row becomes 0x01.
    const QString insert = QStringLiteral("INSERT INTO [dbo].[Orders] ([Id], [Na]]me], [Total], [Data]) VALUES (5, "
                                          "N'a', 1, 0x01)");
    const QString remove = QStringLiteral("DELETE FROM [dbo].[Orders] WHERE [Id] = 5");
    source->addRowCount(insert, 1);
    source->addError(remove, 547, "The DELETE statement conflicted with the REFERENCE constraint \"FK\".");
    const ComPtr<IFieldList> row = newRow({"5", "a", "1", "0x01", "3", "01"});

    QString script;
    // A value other than the 100 expected after the insert, so that the check shows the call has
    // set it.
    scripter->DisplayBreak = 25;
    EXPECT_TRUE(scripter->ScriptInsertRow(item.get(), row.get(), allColumns().get(), false, tableName, script, true));
    EXPECT_EQ(fixtureLog(), QStringList{insert});
    EXPECT_EQ(scripter->DisplayBreak, 100);

    EXPECT_EQ(failureOf([&] {
                  scripter->ScriptDeleteRow(item.get(), row.get(), false, tableName, script, true);
              }),
              QStringLiteral("The DELETE statement conflicted with the REFERENCE constraint \"FK\"."));
    // The delete is in the script although it failed: its text is written even when the source
    // refuses it.
    EXPECT_SAME_TEXT(script, insert + QStringLiteral("\r\n") + remove + QStringLiteral("\r\n"));

    source->clearLog();
    scripter->DelayedExec = true;
    EXPECT_TRUE(scripter->ScriptInsertRow(item.get(), row.get(), allColumns().get(), false, tableName, script, true));
    // Switched off again so that DontExecScript alone holds back the delete.
    scripter->DelayedExec = false;
    scripter->DontExecScript = true;
    EXPECT_TRUE(scripter->ScriptDeleteRow(item.get(), row.get(), false, tableName, script, true));
    EXPECT_TRUE(fixtureLog().isEmpty());
    EXPECT_TRUE(reports().isEmpty());
}

// Server type 3: double-quoted names, ";" after each statement, and a
// statement sent inside BEGIN ... END;.
TEST_F(StatementsTest, StatementsOfServerType3)
{
    setServerType(stOracle);
    scripter->SetServerDelimiters(true);
    scripter->DelayedExec = false;
    const QString oracleTable = QStringLiteral("\"dbo\".\"Orders\"");
    // A closing bracket needs no doubling inside double quotes, and the text has no N in front,
    // unlike in the tests above.
    const QString update = QStringLiteral("UPDATE \"dbo\".\"Orders\" SET \"Na]me\" = 'b' WHERE \"Id\" = 5");
    source->addRowCount(QStringLiteral("BEGIN\r\n") + update + QStringLiteral("\r\nEND;"), 1);

    QString script;
    const ComPtr<IFieldList> rowA = newRow({"5", "a", "1", "0x01", "3", "01"}, {1});
    const ComPtr<IFieldList> rowB = newRow({"5", "b", "1", "0x01", "3", "01"}, {1});
    EXPECT_TRUE(scripter->ScriptUpdateRow(item.get(), rowA.get(), rowB.get(), allColumns().get(), false, oracleTable,
                                          script, true));
    // Written only and not sent, so the log has the update alone. The two pairs keep field indexes
    // 0 and 1, which are all the insert reads.
    EXPECT_TRUE(scripter->ScriptInsertRow(item.get(), rowB.get(), newColumnList({pairs.at(0), pairs.at(1)}).get(),
                                          false, oracleTable, script, false));
    EXPECT_SAME_TEXT(script, update + QStringLiteral(";\r\nINSERT INTO \"dbo\".\"Orders\" (\"Id\", \"Na]me\") VALUES "
                                                     "(5, 'b');\r\n"));
    EXPECT_EQ(fixtureLog(), QStringList{QStringLiteral("BEGIN\r\n") + update + QStringLiteral("\r\nEND;")});
}

} // namespace

} // namespace tamzo::script::testing
