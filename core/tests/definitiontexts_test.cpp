// The definition texts: comment spans, finding an object's name with its
// owner cut out and written back, the SET statements, and the repair of
// a renamed object's CREATE line.

#include "definitiontexts.h"
#include "definitiontexts_reference.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tamzo::definitions {

namespace {

QString spansOf(const QList<Span> &spans)
{
    QStringList out;
    for (const Span &s : spans)
        out << QStringLiteral("%1-%2").arg(s.first).arg(s.last);
    return out.join(u' ');
}

} // namespace

TEST(DefinitionLines, SplitAtEveryBreakAndJoinWithCrLf)
{
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n")), QStringList{"a"});
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
    EXPECT_EQ(joinLines({"a", "", "b"}), QStringLiteral("a\r\n\r\nb\r\n"));
    EXPECT_EQ(trimmed(QStringLiteral("\t \r\nCREATE x \r\n\x01")), QStringLiteral("CREATE x"));
}

// Lines taken in order by one scanner: the spans of each.
TEST(CommentScanner, SpansOfEachLineWithBlocksCarriedOver)
{
    const struct
    {
        const char *line;
        const char *spans;
        bool inBlockAfter;
    } rows[] = {
        {"select 1 -- note", "9-15", false},
        {"/* a */ x /* b */ y", "0-6 10-16", false},
        {"x /* open", "2-8", true},
        {"still inside", "0-11", true},
        {"end */ code -- c", "0-5 12-15", false},
        {"stray */ name", "0-7", false},           // a comment end with no start
        {"a */ -- b", "0-3 5-8", false},             // the stray end counts first
        {"/* x */ -- y /* z */ w", "0-6 8-21", false}, // "--" after a block comment still runs to the end
        {"/*/ not closed", "0-13", true},            // "/*/" opens only
        {"*/", "0-1", false},
        {"-- a /* b", "0-8", false},
        // Marks inside names and literals closed on the line are theirs.
        {"[a--b] -- c", "7-10", false},
        {"\"x*/\" 'y--' [z]]/*]", "", false},
        {"it's -- c", "5-8", false}, // a quote never closed is a unit
        {"[a /* b", "3-6", true},
        {"]'*/ x", "0-3", false},
    };
    CommentScanner scanner;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(spansOf(scanner.next(QString::fromLatin1(r.line))), QString::fromLatin1(r.spans));
        EXPECT_EQ(scanner.inBlock(), r.inBlockAfter);
    }
}

// (text, name, owner) -> text with the owner cut out, place and style,
// and the text once the owner is written back.
TEST(FindName, CutsTheOwnerAndInsertOwnerGivesTheTextBack)
{
    const struct
    {
        const char *text;
        const char *name;
        const char *owner;
        const char *cut;
        int line;
        int pos;
        bool qualified, bracketed, quoted;
        const char *restored;
    } rows[] = {
        {"CREATE VIEW [dbo].[Sales] AS SELECT 1", "Sales", "dbo", "CREATE VIEW [Sales] AS SELECT 1\r\n", 0, 13, true,
         true, false, "CREATE VIEW [dbo].[Sales] AS SELECT 1\r\n"},
        {"CREATE PROCEDURE dbo.GetSales AS SELECT 1", "GetSales", "dbo", "CREATE PROCEDURE GetSales AS SELECT 1\r\n",
         0, 18, true, false, false, "CREATE PROCEDURE dbo.GetSales AS SELECT 1\r\n"},
        // Not qualified: the text stays as it is; the owner is written in.
        {"CREATE PROCEDURE GetSales AS SELECT 1", "GetSales", "dbo", "CREATE PROCEDURE GetSales AS SELECT 1", 0, 18,
         false, false, false, "CREATE PROCEDURE dbo.GetSales AS SELECT 1\r\n"},
        // Owner and object of the same name: the last part is the name.
        {"CREATE VIEW [Sales].[Sales] AS SELECT 1", "Sales", "Sales", "CREATE VIEW [Sales] AS SELECT 1\r\n", 0, 13,
         true, true, false, "CREATE VIEW [Sales].[Sales] AS SELECT 1\r\n"},
        {"CREATE VIEW \"dbo\".\"v\" AS SELECT 1", "v", "dbo", "CREATE VIEW \"v\" AS SELECT 1\r\n", 0, 13, true, false,
         true, "CREATE VIEW \"dbo\".\"v\" AS SELECT 1\r\n"},
        // Owners holding blanks and doubled closing marks are cut whole.
        {"CREATE VIEW [my schema].[v] AS SELECT 1", "v", "my schema", "CREATE VIEW [v] AS SELECT 1\r\n", 0, 13, true,
         true, false, "CREATE VIEW [my schema].[v] AS SELECT 1\r\n"},
        {"CREATE VIEW \"my schema\".\"v\" AS SELECT 1", "v", "my schema", "CREATE VIEW \"v\" AS SELECT 1\r\n", 0, 13,
         true, false, true, "CREATE VIEW \"my schema\".\"v\" AS SELECT 1\r\n"},
        {"CREATE VIEW [we]]ird].[v] AS SELECT 1", "v", "we]ird", "CREATE VIEW [v] AS SELECT 1\r\n", 0, 13, true, true,
         false, "CREATE VIEW [we]]ird].[v] AS SELECT 1\r\n"},
        {"CREATE VIEW \"we\"\"ird\".\"v\" AS SELECT 1", "v", "we\"ird", "CREATE VIEW \"v\" AS SELECT 1\r\n", 0, 13,
         true, false, true, "CREATE VIEW \"we\"\"ird\".\"v\" AS SELECT 1\r\n"},
        {"CREATE PROCEDURE [my schema].GetSales AS", "GetSales", "my schema", "CREATE PROCEDURE GetSales AS\r\n", 0,
         18, true, false, false, "CREATE PROCEDURE [my schema].GetSales AS\r\n"},
        // A name holding a closing mark is written with it doubled.
        {"CREATE DEFAULT [dbo].[Odd]]Default] AS 1", "Odd]Default", "dbo", "CREATE DEFAULT [Odd]]Default] AS 1\r\n", 0,
         16, true, true, false, "CREATE DEFAULT [dbo].[Odd]]Default] AS 1\r\n"},
        {"CREATE VIEW \"dbo\".\"a\"\"b\" AS SELECT 1", "a\"b", "dbo", "CREATE VIEW \"a\"\"b\" AS SELECT 1\r\n", 0, 13,
         true, false, true, "CREATE VIEW \"dbo\".\"a\"\"b\" AS SELECT 1\r\n"},
        // Names in comments are passed over.
        {"-- Sales report\r\nCREATE VIEW dbo.Sales AS SELECT 1", "Sales", "dbo",
         "-- Sales report\r\nCREATE VIEW Sales AS SELECT 1\r\n", 1, 13, true, false, false,
         "-- Sales report\r\nCREATE VIEW dbo.Sales AS SELECT 1\r\n"},
        {"/* Sales\r\n   [Sales] */\r\nCREATE VIEW dbo.Sales AS SELECT 1", "Sales", "dbo",
         "/* Sales\r\n   [Sales] */\r\nCREATE VIEW Sales AS SELECT 1\r\n", 2, 13, true, false, false,
         "/* Sales\r\n   [Sales] */\r\nCREATE VIEW dbo.Sales AS SELECT 1\r\n"},
        {"-- about Sales\r\nCREATE VIEW Sales AS SELECT 1", "Sales", "dbo",
         "-- about Sales\r\nCREATE VIEW Sales AS SELECT 1", 1, 13, false, false, false,
         "-- about Sales\r\nCREATE VIEW dbo.Sales AS SELECT 1\r\n"},
        {"old Sales */ CREATE VIEW dbo.Sales AS SELECT 1", "Sales", "dbo",
         "old Sales */ CREATE VIEW Sales AS SELECT 1\r\n", 0, 26, true, false, false,
         "old Sales */ CREATE VIEW dbo.Sales AS SELECT 1\r\n"},
        {"/* x */ -- Sales /* y */\r\nCREATE VIEW dbo.Sales AS SELECT 1", "Sales", "dbo",
         "/* x */ -- Sales /* y */\r\nCREATE VIEW Sales AS SELECT 1\r\n", 1, 13, true, false, false,
         "/* x */ -- Sales /* y */\r\nCREATE VIEW dbo.Sales AS SELECT 1\r\n"},
        // The owner is cut back to a comment's end; letters compare without case.
        {"CREATE VIEW /*x*/dbo.Sales AS", "Sales", "dbo", "CREATE VIEW /*x*/Sales AS\r\n", 0, 18, true, false, false,
         "CREATE VIEW /*x*/dbo.Sales AS\r\n"},
        {"create function DBO.FNTOTAL(@a int)", "fnTotal", "DBO", "create function FNTOTAL(@a int)\r\n", 0, 17, true,
         false, false, "create function DBO.FNTOTAL(@a int)\r\n"},
        // Not found: nothing changes and nothing is written back.
        {"CREATE VIEW dbo.Other AS SELECT 1", "Sales", "dbo", "CREATE VIEW dbo.Other AS SELECT 1", -1, -1, false,
         false, false, "CREATE VIEW dbo.Other AS SELECT 1"},
        {"CREATE PROCEDURE dbo.p;2 AS SELECT 2", "", "dbo", "CREATE PROCEDURE dbo.p;2 AS SELECT 2", -1, -1, false,
         false, false, "CREATE PROCEDURE dbo.p;2 AS SELECT 2"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        const NamePlace place = findName(QString::fromLatin1(r.text), QString::fromLatin1(r.name));
        EXPECT_EQ(place.text, QString::fromLatin1(r.cut));
        EXPECT_EQ(place.line, r.line);
        EXPECT_EQ(place.pos, r.pos);
        EXPECT_EQ(place.qualified, r.qualified);
        EXPECT_EQ(place.bracketed, r.bracketed);
        EXPECT_EQ(place.quoted, r.quoted);
        EXPECT_EQ(place.owner, r.qualified ? QString::fromLatin1(r.owner) : QString());
        EXPECT_EQ(insertOwner(place.text, place.line, place.pos, place.bracketed, place.quoted,
                              QString::fromLatin1(r.owner)),
                  QString::fromLatin1(r.restored));
    }
}

// An object named like a word of its CREATE statement, with each way of
// writing its owner: the name is the one behind the kind, and the owner
// goes back in front of it, never in front of the kind.
TEST(FindName, TheNameStandsBehindTheKindWhateverItIsCalled)
{
    const char *const kinds[] = {"VIEW", "PROCEDURE", "PROC", "FUNCTION", "TRIGGER", "DEFAULT", "RULE", "AGGREGATE"};
    const struct
    {
        const char *written; // %1 the name
        const char *owner;
        bool qualified, bracketed, quoted;
    } styles[] = {
        {"dbo.%1", "dbo", true, false, false},
        {"[dbo].[%1]", "dbo", true, true, false},
        {"\"dbo\".\"%1\"", "dbo", true, false, true},
        {"[my schema] . %1", "my schema", true, false, false},
        {"%1", "dbo", false, false, false},
        {"[%1]", "dbo", false, true, false},
    };
    for (const char *kind : kinds) {
        for (const auto &style : styles) {
            // The name as the kind's word, in the case a person gives it.
            const QString keyword = QString::fromLatin1(kind);
            const QString name = keyword.left(1) + keyword.mid(1).toLower();
            const QString head = "CREATE " + keyword + u' ';
            const QString written = QString::fromLatin1(style.written).arg(name);
            const QString text = "-- the " + name + "\r\n" + head + written + " AS SELECT 1";
            SCOPED_TRACE(text.toStdString());
            const NamePlace place = findName(text, name);
            const QString bare = QString(written).remove(0, written.lastIndexOf(name) - (style.bracketed || style.quoted));
            EXPECT_EQ(place.line, 1);
            EXPECT_EQ(place.pos, head.size() + 1);
            EXPECT_EQ(place.qualified, style.qualified);
            EXPECT_EQ(place.bracketed, style.bracketed);
            EXPECT_EQ(place.quoted, style.quoted);
            EXPECT_EQ(place.owner, style.qualified ? QString::fromLatin1(style.owner) : QString());
            EXPECT_EQ(place.text, style.qualified ? "-- the " + name + "\r\n" + head + bare + " AS SELECT 1\r\n" : text);
            const QString restored = insertOwner(place.text, place.line, place.pos, place.bracketed, place.quoted,
                                                 QString::fromLatin1(style.owner));
            EXPECT_TRUE(restored.contains(head + ownerPrefix(QString::fromLatin1(style.owner), style.bracketed,
                                                             style.quoted) + bare + " AS"))
                << restored.toStdString();
        }
    }
}

// Where the name stands is read from the statement's own syntax: names
// elsewhere in the text, keywords and comment marks inside brackets do
// not count.
TEST(FindName, OnlyTheCreatedNameCounts)
{
    const struct
    {
        const char *text;
        const char *name;
        int line, pos;
        const char *owner;
        const char *cut; // null: the text stays
    } rows[] = {
        // The object's name used later, the created name another one.
        {"CREATE VIEW dbo.Other AS SELECT * FROM dbo.Sales", "Sales", -1, -1, "", nullptr},
        {"CREATE PROCEDURE dbo.P AS EXEC dbo.Q", "Q", -1, -1, "", nullptr},
        // The name on the next line, behind comments.
        {"CREATE PROCEDURE /* x */ -- y\r\n\t[dbo].[P] AS", "P", 1, 2, "dbo", "CREATE PROCEDURE /* x */ -- y\r\n\t[P] AS\r\n"},
        {"create or alter procedure dbo.P as", "P", 0, 27, "dbo", "create or alter procedure P as\r\n"},
        {"CREATE/*c*/PROCEDURE[dbo].[P]AS", "P", 0, 21, "dbo", "CREATE/*c*/PROCEDURE[P]AS\r\n"},
        // Comment marks and dots inside brackets and quotes are the name's.
        {"CREATE VIEW [dbo].[a--b] AS", "a--b", 0, 13, "dbo", "CREATE VIEW [a--b] AS\r\n"},
        {"CREATE VIEW [d.b/*o].\"x*/.y\" AS", "x*/.y", 0, 13, "d.b/*o", "CREATE VIEW \"x*/.y\" AS\r\n"},
        // A numbered procedure's number ends the name.
        {"CREATE PROCEDURE dbo.p;1 AS", "p", 0, 18, "dbo", "CREATE PROCEDURE p;1 AS\r\n"},
        // No CREATE outside comments, or a bracket never closed.
        {"/* CREATE VIEW v */ SELECT 1", "v", -1, -1, "", nullptr},
        {"CREATE VIEW [dbo].[v AS", "v", -1, -1, "", nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        const QString text = QString::fromLatin1(r.text);
        const NamePlace place = findName(text, QString::fromLatin1(r.name));
        EXPECT_EQ(place.line, r.line);
        EXPECT_EQ(place.pos, r.pos);
        EXPECT_EQ(place.owner, QString::fromLatin1(r.owner));
        EXPECT_EQ(place.text, r.cut ? QString::fromLatin1(r.cut) : text);
    }
}

TEST(InsertOwner, WritesTheOwnerInTheNamesStyleAndLeavesBadPlacesAlone)
{
    const QString text = QStringLiteral("CREATE VIEW v AS SELECT 1");
    EXPECT_EQ(ownerPrefix(QStringLiteral("dbo"), false, false), QStringLiteral("dbo."));
    EXPECT_EQ(ownerPrefix(QStringLiteral("1st"), false, false), QStringLiteral("[1st]."));
    EXPECT_EQ(ownerPrefix(QStringLiteral("a]b"), false, false), QStringLiteral("[a]]b]."));
    EXPECT_EQ(ownerPrefix(QStringLiteral("a]b"), true, false), QStringLiteral("[a]]b]."));
    EXPECT_EQ(ownerPrefix(QStringLiteral("a\"b"), false, true), QStringLiteral("\"a\"\"b\"."));
    EXPECT_EQ(ownerPrefix(QString(), true, false), QString());
    for (const auto &[line, pos] : {std::pair{-1, 13}, {0, -1}, {0, 0}, {1, 1}, {0, 27}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(line).arg(pos).toStdString());
        EXPECT_EQ(insertOwner(text, line, pos, false, false, QStringLiteral("dbo")), text);
    }
    EXPECT_EQ(insertOwner(text, 0, 26, false, false, QStringLiteral("dbo")),
              QStringLiteral("CREATE VIEW v AS SELECT 1dbo.\r\n"));
    EXPECT_EQ(insertOwner(text, 0, 13, false, false, QString()), text);
}

TEST(WrapInSettings, TheFourSettingsWithTheirLineShiftAndSetPos)
{
    const struct
    {
        bool ansiNulls, quoted;
        const char *text;
        int lineShift;
        const char *tail;
    } rows[] = {
        {true, true, "B\r\nGO\r\n", 0, ""},
        {false, true, "SET ANSI_NULLS OFF\r\nGO\r\nB\r\nGO\r\nSET ANSI_NULLS ON\r\nGO\r\n", 2,
         "SET ANSI_NULLS ON\r\nGO\r\n"},
        {true, false, "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nB\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n", 2,
         "SET QUOTED_IDENTIFIER ON\r\nGO\r\n"},
        {false, false,
         "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nSET ANSI_NULLS OFF\r\nGO\r\nB\r\nGO\r\nSET ANSI_NULLS ON\r\nGO\r\nSET "
         "QUOTED_IDENTIFIER ON\r\nGO\r\n",
         4, "SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        const Wrapped w = wrapInSettings(QStringLiteral("B"), r.ansiNulls, r.quoted);
        EXPECT_EQ(w.text, QString::fromLatin1(r.text));
        EXPECT_EQ(w.lineShift, r.lineShift);
        EXPECT_EQ(w.text.mid(w.setPos), QString::fromLatin1(r.tail));
    }
}

// (text, keyword, owner, new name) -> the repaired text.
TEST(FindKeyword, FirstWordOutsideCommentsWithItsLinesPosition)
{
    const struct
    {
        QStringList lines;
        int line;
        qsizetype at;
    } rows[] = {
        {{"/* v2: create", "   replaced */ --create", "\tCREATE/*dbo*/PROCEDURE [sales].[Post]"}, 2, 1},
        {{"CREATE /* old */ PROCEDURE p"}, 0, 0},
        {{"-- create the work table", "CREATE PROCEDURE p"}, 1, 0},
        {{"CREATEVIEW x", "xcreate view", "create"}, 2, 0},
        // After an earlier occurrence the rest counts as a line's start.
        {{"createcreate x"}, 0, 6},
        {{"x--create"}, -1, -1},
        {{"a*/create x"}, 0, 3},
        {{"/* create", "create", "*/ CREATE VIEW"}, 2, 3},
        {{"select 'create' as x"}, -1, -1},
        {{"select ' create ' as x"}, 0, 9},
        {{}, -1, -1},
        {{"", "  "}, -1, -1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.lines.join(u'|').toStdString());
        const KeywordPlace place = findKeyword(r.lines, QStringLiteral("CREATE"));
        EXPECT_EQ(place.line, r.line);
        EXPECT_EQ(place.at, r.at);
    }
}

TEST(FixName, RewritesTheOldNameBehindTheOwner)
{
    const struct
    {
        const char *text;
        const char *keyword;
        const char *name;
        const char *fixed; // null: unchanged
        int line;
        bool bracketed, quoted;
    } rows[] = {
        {"CREATE PROCEDURE dbo.GetSalesOld AS SELECT 1", "create procedure", "GetSales",
         "CREATE PROCEDURE dbo.GetSales AS SELECT 1\r\n", 0, false, false},
        {"CREATE PROCEDURE [dbo].[GetSalesOld] AS SELECT 1", "create procedure", "GetSales",
         "CREATE PROCEDURE [dbo].[GetSales] AS SELECT 1\r\n", 0, true, false},
        {"create view dbo.oldname as select 1", "create view", "NewName", "create view dbo.NewName as select 1\r\n", 0,
         false, false},
        {"-- create view dbo.x\r\ncreate view \"dbo\".\"old\" as select 1", "create view", "New",
         "-- create view dbo.x\r\ncreate view \"dbo\".\"New\" as select 1\r\n", 1, false, true},
        {"CREATE FUNCTION dbo.fnOld(@a int) RETURNS int", "create function", "fnNew",
         "CREATE FUNCTION dbo.fnNew(@a int) RETURNS int\r\n", 0, false, false},
        {"CREATE VIEW [dbo].[old name] AS SELECT 1", "create view", "New", "CREATE VIEW [dbo].[New] AS SELECT 1\r\n",
         0, true, false},
        {"CREATE VIEW [dbo].[old]]name] AS SELECT 1", "create view", "a]b", "CREATE VIEW [dbo].[a]]b] AS SELECT 1\r\n",
         0, true, false},
        // The name's own style counts, not the owner's.
        {"CREATE VIEW [dbo].oldname AS SELECT 1", "create view", "New Name",
         "CREATE VIEW [dbo].[New Name] AS SELECT 1\r\n", 0, false, false},
        // No owner before the name, no keyword, a DDL trigger: unchanged.
        {"CREATE VIEW oldname AS SELECT 1", "create view", "New", nullptr, 0, false, false},
        {"CREATE  VIEW dbo.oldname AS SELECT 1", "create view", "New", nullptr, -1, false, false},
        {"CREATE TRIGGER trOld ON DATABASE FOR CREATE_TABLE AS PRINT 1", "create ddl trigger", "trNew", nullptr, -1,
         false, false},
        // Comment marks inside the old name are the name's: it goes whole.
        {"CREATE VIEW [dbo].[Old--Name] AS SELECT 1", "create view", "NewName",
         "CREATE VIEW [dbo].[NewName] AS SELECT 1\r\n", 0, true, false},
        {"CREATE VIEW \"dbo\".\"Old*/ x\"\"y\" AS SELECT 1", "create view", "New",
         "CREATE VIEW \"dbo\".\"New\" AS SELECT 1\r\n", 0, false, true},
        {"CREATE VIEW [dbo].[Old]]/*x] AS SELECT 1", "create view", "New", "CREATE VIEW [dbo].[New] AS SELECT 1\r\n",
         0, true, false},
        // An object named like its kind; the owner only right behind the
        // keyword counts, not one further on the line.
        {"CREATE PROCEDURE dbo.Procedure AS SELECT 1", "create procedure", "Proc2",
         "CREATE PROCEDURE dbo.Proc2 AS SELECT 1\r\n", 0, false, false},
        {"CREATE VIEW /* old */ dbo.View AS SELECT 1", "create view", "View2",
         "CREATE VIEW /* old */ dbo.View2 AS SELECT 1\r\n", 0, false, false},
        {"CREATE VIEW old AS SELECT * FROM dbo.t", "create view", "New", nullptr, 0, false, false},
        {"CREATE VIEW other.old AS SELECT 1", "create view", "New", nullptr, 0, false, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        const QString text = QString::fromLatin1(r.text);
        const NameFix fix =
            fixName(text, QString::fromLatin1(r.keyword), QStringLiteral("DBO"), QString::fromLatin1(r.name));
        EXPECT_EQ(fix.fixed, r.fixed != nullptr);
        EXPECT_EQ(fix.text, r.fixed ? QString::fromLatin1(r.fixed) : text);
        EXPECT_EQ(fix.line, r.line);
        EXPECT_EQ(fix.bracketed, r.bracketed);
        EXPECT_EQ(fix.quoted, r.quoted);
    }
}

// ---- the routines read in place against the way they were written before ------------------

namespace {

// The pieces generated texts are made of: keywords, names in every style,
// comment marks, literals, brackets and line breaks, so that each stands
// in every position of the CREATE statement and its name.
const char *const kPieces[] = {
    "create", "CREATE", "Create", " create ", "view", "VIEW", " view ", "procedure", "or", "alter", " or alter ",
    "dbo", "DBO", "[dbo]", "\"dbo\"", "[d]]bo]", "V", "v", "[V]", "\"V\"", "[v]]x]", "\"V\"\"\"", "x", "xcreate",
    "createx", ".", " . ", "..", " ", "  ", "\t", "/*", "*/", "/**/", "--", "-", "/", "*", "[", "]", "]]", "\"",
    "\"\"", "'", "''", "'create view'", "(", ")", ",", ";", "\r\n", "\n", "\r", "1", "\x01", "AS SELECT 1",
    "/* create view dbo.V */", "-- create\r\n", "[a--b]", "\"x*/\"", "'y/*'", "N'z'", "@a", "_b", "\u00e9",
};

QString generated(std::mt19937 &random)
{
    std::uniform_int_distribution<int> count(0, 24);
    std::uniform_int_distribution<int> piece(0, int(std::size(kPieces)) - 1);
    QString text;
    for (int k = count(random); k > 0; --k)
        text += QString::fromUtf8(kPieces[piece(random)]);
    return text;
}

// A statement the routines find, with `filler` in each gap.
QString statement(const QString &filler)
{
    return "CREATE" + filler + "VIEW" + filler + "[dbo]" + filler + '.' + filler + "V AS SELECT 1";
}

void expectSameSpans(const QString &text)
{
    CommentScanner present;
    reference::OldScanner old;
    for (const QString &line : splitLines(text)) {
        ASSERT_EQ(spansOf(present.next(line)), spansOf(old.next(line))) << line.toStdString();
    }
}

void expectSameKeyword(const QString &text, const QString &keyword)
{
    const QStringList lines = splitLines(text);
    const KeywordPlace present = findKeyword(lines, keyword);
    const KeywordPlace old = reference::findKeyword(lines, keyword);
    EXPECT_EQ(present.line, old.line) << keyword.toStdString();
    EXPECT_EQ(present.at, old.at) << keyword.toStdString();
    EXPECT_EQ(spansOf(present.spans), spansOf(old.spans)) << keyword.toStdString();
}

void expectSameName(const QString &text, const QString &name)
{
    const NamePlace present = findName(text, name);
    const NamePlace old = reference::findName(text, name);
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(present.line, old.line);
    EXPECT_EQ(present.pos, old.pos);
    EXPECT_EQ(present.qualified, old.qualified);
    EXPECT_EQ(present.bracketed, old.bracketed);
    EXPECT_EQ(present.quoted, old.quoted);
    EXPECT_EQ(present.text, old.text);
    EXPECT_EQ(present.owner, old.owner);
}

void expectSameFix(const QString &text, const QString &keyword, const QString &owner, const QString &name)
{
    const NameFix present = fixName(text, keyword, owner, name);
    const NameFix old = reference::fixName(text, keyword, owner, name);
    SCOPED_TRACE((keyword + '|' + owner + '|' + name).toStdString());
    EXPECT_EQ(present.line, old.line);
    EXPECT_EQ(present.ownerFound, old.ownerFound);
    EXPECT_EQ(present.bracketed, old.bracketed);
    EXPECT_EQ(present.quoted, old.quoted);
    EXPECT_EQ(present.fixed, old.fixed);
    EXPECT_EQ(present.text, old.text);
}

void expectSameEverywhere(const QString &text)
{
    SCOPED_TRACE(text.toStdString());
    expectSameSpans(text);
    for (const char *keyword : {"create", "CREATE VIEW", "create procedure", "view", "or alter"})
        expectSameKeyword(text, QString::fromLatin1(keyword));
    for (const char *name : {"V", "v", "x", "dbo", "view", "v]x", "V\"", ""})
        expectSameName(text, QString::fromLatin1(name));
    for (const char *keyword : {"create view", "CREATE PROCEDURE"})
        for (const char *owner : {"dbo", "d]bo", "x"})
            for (const char *name : {"New", "a]b", "New Name"})
                expectSameFix(text, QString::fromLatin1(keyword), QString::fromLatin1(owner), QString::fromLatin1(name));
}

} // namespace

// Comments, literals, brackets and quotes, in every gap of a statement and
// before it: the same answers as the routines gave when they split and
// lowered every line and listed its spans.
TEST(DefinitionTextsInPlace, TheSameAsTheListingRoutinesInEveryGap)
{
    const char *const fillers[] = {" ", "\t", " /* c */ ", "/**/", " -- c\r\n", "\r\n", " /* a\r\nb */ ",
                                   " [x] ", " 'y' ", " \"z\" ", "*/", " /* unclosed", " [", " ' ", "\r"};
    for (const char *filler : fillers) {
        const QString f = QString::fromLatin1(filler);
        expectSameEverywhere(statement(f));
        expectSameEverywhere(f + statement(" "));
        expectSameEverywhere("/* create view dbo.V */" + f + statement(" ") + f);
        expectSameEverywhere("create" + f + "or" + f + "alter" + f + "view" + f + "dbo" + f + '.' + f + "[V]");
    }
    // Long lines of the shapes the benchmark grows.
    expectSameEverywhere("CREATE VIEW [dbo].[" + QStringLiteral("a]]/*--'\" ").repeated(500) + "] AS SELECT 1");
    expectSameEverywhere(QStringLiteral("xcreate view /*create view*/ ").repeated(300) + "create view dbo.V AS SELECT 1");
    expectSameEverywhere("CREATE VIEW " + QStringLiteral("a . ").repeated(300) + "dbo.V AS SELECT 1");
    expectSameEverywhere(QStringLiteral("createcreat ").repeated(300) + "create view [dbo].[V]");
}

// Texts made at random of the same pieces, with a fixed seed.
TEST(DefinitionTextsInPlace, TheSameAsTheListingRoutinesOnGeneratedTexts)
{
    std::mt19937 random(20261218);
    for (int k = 0; k < 3000; ++k) {
        expectSameEverywhere(generated(random));
        if (HasFailure())
            return;
    }
}

} // namespace tamzo::definitions
