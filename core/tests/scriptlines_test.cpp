// The line classification of the batch splitters: the lexical state from
// line to line, the control lines outside it and outside the protected
// range, and a script that ends inside a literal or comment.

#include "scriptlines.h"

#include <gtest/gtest.h>

#include <climits>

namespace tamzo {
namespace {

using K = ScriptLineKind;

// A letter per kind, so that a whole script's classification reads as one
// word: t text, g GO, e error guard, c TRANCOUNT guard, r rename, D/d the
// dropping markers, A/a the adding full-text markers, F/f the foreign-key
// markers, x/b the full-text guard and BEGIN TRANSACTION lines.
QString kinds(const ScriptLines &Lines)
{
    QString text;
    for (int i = 0; i < Lines.size(); ++i) {
        switch (Lines.kind(i)) {
        case K::Text: text += u't'; break;
        case K::Go: text += u'g'; break;
        case K::ErrorGuard: text += u'e'; break;
        case K::TranCountGuard: text += u'c'; break;
        case K::Rename: text += u'r'; break;
        case K::DropFullText: text += u'D'; break;
        case K::DropFullTextEnd: text += u'd'; break;
        case K::AddFullText: text += u'A'; break;
        case K::AddFullTextEnd: text += u'a'; break;
        case K::ForeignKeys: text += u'F'; break;
        case K::ForeignKeysEnd: text += u'f'; break;
        case K::FullTextGuard: text += u'x'; break;
        case K::FullTextBegin: text += u'b'; break;
        }
    }
    return text;
}

TEST(ScriptLines, EveryControlLineByItsText)
{
    const struct
    {
        QString line;
        K kind;
    } rows[] = {
        {"GO", K::Go},
        {"go", K::Go},
        {"Go", K::Go},
        {"gO", K::Go},
        {" GO", K::Text},
        {"GO ", K::Text},
        {"GO;", K::Text},
        {"IF @@ERROR <> 0", K::ErrorGuard},
        {"if @@error <> 0", K::Text},
        {"IF @@ERROR <> 0 ", K::Text},
        {"IF @@TRANCOUNT = 1", K::TranCountGuard},
        {"   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION", K::Text},
        {"sp_rename N'a', N'b'", K::Rename},
        {"SP_RENAME x", K::Rename},
        {"sp_renamedb x", K::Rename}, // the first nine characters decide
        {" sp_rename x", K::Text},
        {"exec sp_rename x", K::Text},
        {QString(QChar(0x17F)) + "p_rename x", K::Text}, // a long s is no s
        {"-- Dropping Full-Text Indexes", K::DropFullText},
        {"-- Finished Dropping Full-Text Indexes", K::DropFullTextEnd},
        {"-- Adding Full-Text Indexes", K::AddFullText},
        {"-- Finished Adding Full-Text Indexes", K::AddFullTextEnd},
        {"-- Adding Foreign Keys", K::ForeignKeys},
        {"-- adding foreign keys", K::Text},
        {"-- Adding Foreign Keys ", K::Text},
        {"-- Finished Adding Foreign Keys", K::ForeignKeysEnd},
        {"   IF @@ERROR = 0", K::FullTextGuard},
        {"      BEGIN TRANSACTION", K::FullTextBegin},
        {"BEGIN TRANSACTION", K::Text},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ControlLineKind(row.line), row.kind) << row.line.toStdString();
}

// Each control line inside a literal, a quoted or bracketed name or a
// block comment that spans lines is text; after the literal closes it is a
// control line again.
TEST(ScriptLines, ControlLinesInsideLiteralsNamesAndComments)
{
    const struct
    {
        const char *what;
        QStringList lines;
        QString kinds;
        bool whole;
    } rows[] = {
        {"a literal across lines", {"EXEC p N'one", "GO", "IF @@ERROR <> 0", "sp_rename x", "-- Adding Foreign Keys", "end'", "GO"},
         "ttttttg", true},
        {"doubled quotes keep the literal open", {"SELECT 'it''s", "GO", "'' still'", "GO"}, "tttg", true},
        {"a literal closed and a new one opened on one line", {"SELECT 'a', 'b", "GO", "'", "GO"}, "tttg", true},
        {"a quoted name", {"CREATE TABLE \"a", "GO", "\"\"b\" (x int)", "GO"}, "tttg", true},
        {"a bracketed name", {"CREATE TABLE [a", "GO", "]]", "-- Adding Foreign Keys", "b] (x int)", "GO"}, "tttttg",
         true},
        {"a block comment", {"/* note", "GO", "IF @@TRANCOUNT = 1", "*/", "GO"}, "ttttg", true},
        {"nested block comments", {"/* a /* b */", "GO", "*/", "GO"}, "tttg", true},
        {"a quote inside a comment opens nothing", {"-- don't", "GO", "/* it's */", "GO"}, "tgtg", true},
        {"comment marks inside a literal are text", {"SELECT '/*', '--'", "GO"}, "tg", true},
        {"a line comment ends with its line", {"SELECT 1 -- /* not a block", "GO"}, "tg", true},
        {"N before a literal", {"SELECT N'x", "sp_rename y", "'", "sp_rename y"}, "tttr", true},
        {"an unterminated literal", {"SELECT 'x", "GO"}, "tt", false},
        {"an unterminated comment", {"/* x", "GO", "/* y */"}, "ttt", false},
        {"an unterminated bracket", {"SELECT [x", "GO"}, "tt", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ScriptLines classified(row.lines, -1, 0);
        ASSERT_EQ(row.kinds.size(), row.lines.size());
        EXPECT_EQ(kinds(classified), row.kinds);
        EXPECT_EQ(classified.whole(), row.whole);
    }
}

TEST(ScriptLines, WhatALineHolds)
{
    const struct
    {
        QString line;
        bool hasCode, endsInCode;
    } rows[] = {
        {"", false, true},
        {"   \t", false, true},
        {"-- a comment", false, true},
        {"/* a */  /* b */", false, true},
        {"/* open", false, false},
        {"SELECT 1 /* and", true, false},
        {"N'x", true, false},
        {"END", true, true},
    };
    for (const auto &row : rows) {
        SqlLexState state;
        const SqlLineScan scan = ScanSqlLine(row.line, state);
        EXPECT_EQ(scan.hasCode, row.hasCode) << row.line.toStdString();
        EXPECT_EQ(scan.end.inCode(), row.endsInCode) << row.line.toStdString();
    }
    // A blank line inside a literal continues a statement.
    SqlLexState inLiteral{SqlLexState::Literal, 0};
    EXPECT_TRUE(ScanSqlLine(u"", inLiteral).hasCode);
    SqlLexState inComment{SqlLexState::BlockComment, 2};
    EXPECT_FALSE(ScanSqlLine(u"x */", inComment).hasCode);
    EXPECT_EQ(inComment.where, SqlLexState::BlockComment);
    EXPECT_EQ(inComment.commentDepth, 1);
}

// The protected range: its lines are text whatever they hold; the lexical
// state still runs through it.
TEST(ScriptLines, ProtectedRange)
{
    const QStringList lines{"GO", "exec(N'CREATE PROCEDURE p AS", "GO", "-- Adding Foreign Keys", "')", "GO", "GO"};
    EXPECT_EQ(kinds(ScriptLines(lines, 1, 4)), "gttttgg");
    // Without the range the literal alone protects the lines inside it.
    EXPECT_EQ(kinds(ScriptLines(lines, -1, 0)), "gttttgg");
    // A range that reaches past the literal protects the lines after it.
    EXPECT_EQ(kinds(ScriptLines(lines, 1, 5)), "gtttttg");
    const struct
    {
        int start, count;
        QString kinds;
    } ranges[] = {
        {INT_MAX, INT_MAX, "gttttgg"},
        {-3, 100, "gttttgg"},
        {0, 0, "gttttgg"},
        {0, -4, "gttttgg"},
        {0, INT_MAX, "ttttttt"},
        {6, 1, "gttttgt"},
    };
    for (const auto &r : ranges)
        EXPECT_EQ(kinds(ScriptLines(lines, r.start, r.count)), r.kinds) << r.start << ' ' << r.count;
}

TEST(ScriptLines, AGuardNeverReachesIntoTheRange)
{
    const QStringList lines{"IF @@ERROR <> 0", "a", "b", "c", "d"};
    EXPECT_EQ(ScriptLines(lines, -1, 0).guardLength(0), 4);
    EXPECT_EQ(ScriptLines(lines, 2, 2).guardLength(0), 2);
    EXPECT_EQ(ScriptLines(lines, 1, 1).guardLength(0), 1);
    EXPECT_EQ(ScriptLines(lines, INT_MAX, INT_MAX).guardLength(0), 4);
}

} // namespace
} // namespace tamzo
