// PrepareDefinition as a pure function: each row a definition, the
// arguments, the options and the text expected (CR LF written as \r\n).

#include "preparedefinition.h"
#include "preparedefinition_reference.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>

#include <random>

using namespace tamzo;
using namespace tamzo::convert;

namespace {

// Options by letter: n IgnoreObjectNameCase, l IgnoreCRLF, s
// IgnoreSETStatements, c IgnoreCase, b IgnoreSpaces (blanks), t
// IgnoreTabs, m IgnoreComments; "*" all seven.
DefinitionOptions optionsOf(const char *letters)
{
    // The letters are looked up by containment, so their order and repeats do not matter, and an
    // unlisted letter is ignored without any complaint. "*" counts only when it is the whole
    // string: "*n" would set IgnoreObjectNameCase alone. The empty string turns all seven off.
    const QString l = QLatin1String(letters);
    const bool all = l == QLatin1String("*");
    DefinitionOptions o;
    // Each of the seven fields is assigned, true or false, so a row never depends on the defaults
    // that DefinitionOptions may have for them.
    o.IgnoreObjectNameCase = all || l.contains(u'n');
    o.IgnoreCRLF = all || l.contains(u'l');
    o.IgnoreSETStatements = all || l.contains(u's');
    o.IgnoreCase = all || l.contains(u'c');
    o.IgnoreSpaces = all || l.contains(u'b');
    o.IgnoreTabs = all || l.contains(u't');
    o.IgnoreComments = all || l.contains(u'm');
    return o;
}

// One case of a table. `name` is only printed when the row fails; `options` holds letters for
// optionsOf.
struct Row
{
    const char *name;
    // A plain literal given here is converted from a C string, which ends at its first NUL. A
    // definition with a NUL inside therefore has to be put together with QChar(0), as the row "NUL
    // ends the text" does.
    QString definition;
    DefinitionArguments arguments;
    const char *options;
    QString expected;
};

// Runs each row through PrepareDefinition and compares the whole text, closing CR LF included. The
// checks are EXPECT and not ASSERT, so a failing row is reported under its name and the rows after
// it still run.
void expectRows(const std::vector<Row> &rows)
{
    for (const Row &r : rows) {
        const PreparedDefinition p = PrepareDefinition(r.definition, r.arguments, optionsOf(r.options));
        EXPECT_TRUE(p.Success) << r.name << ": " << p.Error.toStdString();
        EXPECT_EQ(p.Result, r.expected) << r.name;
    }
}

// Default arguments: the options take effect, while owners and header stay as they are.
const DefinitionArguments comparing;
// With ConvertOnly set, the options that drop or squeeze text have no effect, so rows can pass "*"
// and still expect their text back, but for the TOP rule. The lambda is called on the spot so that
// the object can be const.
const DefinitionArguments scripting = [] {
    DefinitionArguments a;
    a.ConvertOnly = true;
    return a;
}();

// Arguments that ask for the owner rewrite. ReplaceOwner alone does not bring it about: with
// omLeave or an empty `owner` the lines stay as they are, and rows below check both. `owner` is
// read as Latin-1, `other` as UTF-8.
DefinitionArguments owners(const char *owner, int mode, const char *other = "", bool convertOnly = false)
{
    DefinitionArguments a;
    a.ReplaceOwner = true;
    a.ConvertOnly = convertOnly;
    a.Owner = QLatin1String(owner);
    a.OtherOwner = QString::fromUtf8(other);
    a.OwnerMode = mode;
    return a;
}

// Arguments that ask for the header fix. `line` counts from 0 but `pos` from 1: in "CREATE VIEW
// [dbo].[Sales]" twelve characters stand before the bracket, so it is at pos 13. A -1 in either
// means not set, and no fix is tried. ConvertOnly keeps the options from changing the rest of the
// text.
DefinitionArguments header(int line, int pos, bool brackets = true, bool quotes = false)
{
    DefinitionArguments a;
    a.ConvertOnly = true;
    a.RemoveBrackets = brackets;
    a.RemoveQuotes = quotes;
    a.OwnerLine = line;
    a.OwnerPos = pos;
    a.Name = QStringLiteral("Sales");
    a.Owner = QStringLiteral("dbo");
    return a;
}

} // namespace

// CR LF counts as one break, a lone CR or LF as one each, and all come out as CR LF. A line
// without a break at the end gains one, but a break at the very end opens no further line, and an
// empty text gives an empty result rather than a single CR LF.
TEST(PrepareDefinition, LinesAreSplitAndEachEndsInCrLf)
{
    expectRows({
        {"empty", "", comparing, "", ""},
        {"one line", "SELECT 1", comparing, "", "SELECT 1\r\n"},
        {"CR, LF and CR LF", "a\rb\nc\r\nd", comparing, "", "a\r\nb\r\nc\r\nd\r\n"},
        {"a break at the end makes no line", "a\r\n", comparing, "", "a\r\n"},
        {"blank lines inside stay", "a\r\n\r\n\r\nb\r\n", comparing, "", "a\r\n\r\n\r\nb\r\n"},
        {"NUL ends the text", QStringLiteral("a\r\nb") + QChar(0) + QStringLiteral("c"), comparing, "",
         "a\r\nb\r\n"},
        {"everything dropped", "\r\n \t\r\n", comparing, "l", ""},
    });
}

// The text holds something for the options to remove: a SET line with its GO, a blank line, a tab,
// upper case and both kinds of comment. Only the two parentheses may go, and the last line gains
// its CR LF.
TEST(PrepareDefinition, ScriptingKeepsTheTextButTheTopRule)
{
    const QString text = QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\n\r\nSELECT\tTOP (100) PERCENT A -- c\r\n/* x */");
    expectRows({
        {"every option set", text, scripting, "*",
         "SET ANSI_NULLS ON\r\nGO\r\n\r\nSELECT\tTOP 100 PERCENT A -- c\r\n/* x */\r\n"},
    });
}

TEST(PrepareDefinition, EachComparisonOption)
{
    expectRows({
        {"IgnoreCRLF drops blank lines", "a\r\n  \t\r\n\r\nb", comparing, "l", "a\r\nb\r\n"},
        {"IgnoreCase", "SeLeCt X", comparing, "c", "select x\r\n"},
        {"IgnoreSpaces", "a  b\tc", comparing, "b", "ab\tc\r\n"},
        {"IgnoreTabs", "a\t\tb c", comparing, "t", "ab c\r\n"},
        {"IgnoreComments", "a /* x */ b -- c", comparing, "m", "a  b \r\n"},
        {"IgnoreSETStatements drops the wrapper", "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nCREATE VIEW v\r\nGO",
         comparing, "s", "CREATE VIEW v\r\nGO\r\n"},
        {"all", "SET ANSI_NULLS ON\r\nGO\r\nSELECT  A,\tB -- c\r\n\r\nFROM T", comparing, "*",
         "selecta,b\r\nfromt\r\n"},
        {"no option", "SET ANSI_NULLS ON\r\n\tA -- c\r\n", comparing, "", "SET ANSI_NULLS ON\r\n\tA -- c\r\n"},
    });
}

// A SET line is a line that begins with the statement; only a GO line
// after it goes with it.
TEST(PrepareDefinition, SetStatementLines)
{
    // A dropped SET line affects only the line right after it. If that line is GO it goes too; if
    // not, it is treated like any other line. So in SET, SET, GO, x the second SET line is dropped
    // by the rule itself and makes the GO after it go, leaving x. A GO that follows anything else
    // stays. "ansi_nulls_x" does not match because an identifier character follows the statement's
    // words.
    expectRows({
        {"a line after a SET line that is not GO stays", "SET ANSI_NULLS ON\r\nSELECT 1", comparing, "s",
         "SELECT 1\r\n"},
        {"wrapper of two SET lines", "SET QUOTED_IDENTIFIER OFF\r\nGO\r\nSET ANSI_NULLS OFF\r\nGO\r\nx\r\nGO",
         comparing, "s", "x\r\nGO\r\n"},
        {"a SET line after a SET line goes through the rule",
         "SET ANSI_NULLS ON\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\nx", comparing, "s", "x\r\n"},
        {"GO in any case and with blanks", " \tset quoted_identifier on\r\n  go \r\nx", comparing, "s", "x\r\n"},
        {"UPDATE ... SET is no SET line", "UPDATE t SET ansi_nulls_x = 1\r\nSELECT 2", comparing, "s",
         "UPDATE t SET ansi_nulls_x = 1\r\nSELECT 2\r\n"},
        {"a longer word is no SET statement", "SET ansi_nulls_x = 1\r\nGO", comparing, "s",
         "SET ansi_nulls_x = 1\r\nGO\r\n"},
        {"a comment is no SET line", "-- set ansi_nulls on\r\nGO", comparing, "s", "-- set ansi_nulls on\r\nGO\r\n"},
        {"two blanks between the words", "SET  ANSI_NULLS ON\r\nGO", comparing, "s", "SET  ANSI_NULLS ON\r\nGO\r\n"},
        {"a SET line at the end", "x\r\nSET ANSI_NULLS ON", comparing, "s", "x\r\n"},
    });
}

// An occurrence counts as an owner only if both sides fit. Before it: the line start, a blank,
// tab, quote, "[", a comment mark, or the end of the previous occurrence. After it: a dot, or "]"
// or a quote and then a dot, with at least two characters left in the line. Thus "y dbo." stays,
// and in "dbodbo.a" the first dbo fails for want of a dot while the second follows directly on it,
// giving "dboR.a".
TEST(PrepareDefinition, OwnerRewrite)
{
    // One bare and one bracketed owner, since the replacement depends on what surrounds it. Inside
    // brackets a "]" of the new owner is doubled, inside quotes it is not, and a bare owner gains
    // brackets if the new one could not stand without them.
    const QString line = QStringLiteral("FROM dbo.a JOIN [dbo].[b]");
    // Owners are matched on the line as written, before IgnoreCase lowers it, so "DBO" is missed
    // unless IgnoreObjectNameCase is on. The U+0130 row guards the positions: lower-casing that
    // letter in a whole string can yield two units, which would shift whatever follows it.
    expectRows({
        {"placeholder", line, owners("dbo", omCompare), "", "FROM R.a JOIN [R].[b]\r\n"},
        {"other owner", line, owners("dbo", omReplace, "sales"), "", "FROM sales.a JOIN [sales].[b]\r\n"},
        {"mode 1 leaves the owners", line, owners("dbo", omLeave, "sales"), "", line + "\r\n"},
        {"not asked", line, comparing, "", line + "\r\n"},
        {"empty owner", line, owners("", omCompare), "", line + "\r\n"},
        {"scripting rewrites too", line, owners("dbo", omReplace, "sales", true), "*",
         "FROM sales.a JOIN [sales].[b]\r\n"},
        {"quoted", "x \"dbo\".a", owners("dbo", omCompare), "", "x \"R\".a\r\n"},
        {"after a comment opener", "--dbo.a /*dbo.b*/dbo.c", owners("dbo", omCompare), "",
         "--R.a /*R.b*/R.c\r\n"},
        {"after ( , or . not an owner", "(dbo.a,dbo.b x.dbo.c", owners("dbo", omCompare), "",
         "(dbo.a,dbo.b x.dbo.c\r\n"},
        {"at the end or with one character after it", "x dbo\r\ny dbo.", owners("dbo", omCompare), "",
         "x dbo\r\ny dbo.\r\n"},
        {"part of a longer name", "x mydbo.a dbox.b", owners("dbo", omCompare), "", "x mydbo.a dbox.b\r\n"},
        {"right after the previous occurrence", "dbodbo.a", owners("dbo", omCompare), "", "dboR.a\r\n"},
        {"other case, case kept", "x DBO.a dbo.b", owners("dbo", omCompare), "", "x DBO.a R.b\r\n"},
        {"other case, case ignored", "x DBO.a dbo.b", owners("dbo", omCompare), "n", "x R.a R.b\r\n"},
        {"U+0130 before the owner", QStringLiteral("x '\u0130\u0130' DBO.a"), owners("dbo", omCompare), "n",
         QStringLiteral("x '\u0130\u0130' R.a\r\n")},
        {"before lower-casing", "x DBO.a", owners("dbo", omCompare), "c", "x dbo.a\r\n"},
        {"an owner that needs delimiters", "[dbo].a dbo.b \"dbo\".c",
         owners("dbo", omReplace, "my]owner"), "", "[my]]owner].a [my]]owner].b \"my]owner\".c\r\n"},
        {"an owner with a blank", "x dbo.a", owners("dbo", omReplace, "my owner"), "", "x [my owner].a\r\n"},
    });
}

// Comments go, string literals stay; both states carry over lines.
TEST(PrepareDefinition, CommentsAndStrings)
{
    expectRows({
        {"dashes in a string", "SELECT 'it''s -- no' -- yes", comparing, "m", "SELECT 'it''s -- no' \r\n"},
        {"block opener in a string", "x = '/* no */' /* yes */", comparing, "m", "x = '/* no */' \r\n"},
        {"double-quoted", "\"a--b\" -- c", comparing, "m", "\"a--b\" \r\n"},
        {"a quote in a comment", "-- it's\r\nSELECT 'a' --b", comparing, "m", "SELECT 'a' \r\n"},
        {"block over lines", "a /* start\r\nmiddle\r\n\r\nend */ b", comparing, "m", "a \r\n\r\n b\r\n"},
        {"block over lines, blank lines dropped", "a /* start\r\nmiddle\r\n\r\nend */ b", comparing, "lm",
         "a \r\n b\r\n"},
        {"string over lines", "x = 'abc\r\n-- not a comment /*\r\ndef' -- c", comparing, "m",
         "x = 'abc\r\n-- not a comment /*\r\ndef' \r\n"},
        {"doubled quote at a line end stays in the string", "x = 'a''\r\n--b'", comparing, "m",
         "x = 'a''\r\n--b'\r\n"},
        {"SET lines do not change the state", "/*\r\nSET ANSI_NULLS ON\r\nGO\r\n*/x", comparing, "sm", "x\r\n"},
        {"closed up", "a/*x*/b", comparing, "m", "ab\r\n"},
        {"kept when scripting", "a /* x */ -- y", scripting, "m", "a /* x */ -- y\r\n"},
    });
}

// Comments and literals are found before blanks go: code never turns
// into a comment, literals keep their blanks, and texts that differ in
// meaning never come out the same.
TEST(PrepareDefinition, BlanksGoOnlyOutsideCommentsAndLiterals)
{
    // Where a removed blank, tab or comment would let two units of code join into a comment mark,
    // one blank is put between them: "@y - -1" becomes "@y- -1", and a tab between the minus signs
    // comes out as a blank. Comments that are kept still lose their blanks, as in "x--ab";
    // literals never do.
    expectRows({
        {"minus minus", "SET @x = @y - -1", comparing, "bm", "SET@x=@y- -1\r\n"},
        {"a comment after it", "SET @x = @y --1", comparing, "bm", "SET@x=@y\r\n"},
        {"minus minus, comments kept", "SET @x = @y - -1", comparing, "b", "SET@x=@y- -1\r\n"},
        {"a comment kept", "SET @x = @y --1", comparing, "b", "SET@x=@y--1\r\n"},
        {"tabs", "@y -\t-1", comparing, "tm", "@y - -1\r\n"},
        {"divided by a star", "SELECT @a / *b", comparing, "bm", "SELECT@a/ *b\r\n"},
        {"a block comment", "SELECT @a /*b*/", comparing, "bm", "SELECT@a\r\n"},
        {"a comment taken out between two minus signs", "@y -/*c*/-1", comparing, "m", "@y - -1\r\n"},
        {"dashes in a literal", "SELECT 'a -- b' -- c", comparing, "bm", "SELECT'a -- b'\r\n"},
        {"dashes in a quoted name", "SELECT \"a -- b\" - -1", comparing, "bmc", "select\"a -- b\"- -1\r\n"},
        {"a literal over lines keeps its blanks", "x = 'a \r\n  b' -- c", comparing, "bm", "x='a \r\n  b'\r\n"},
        {"blanks in a comment kept go", "x -- a b", comparing, "b", "x--ab\r\n"},
    });
    // Pairs that mean different things to SQL but lie one blank or quote apart. Only the
    // inequality is checked, so these rows hold whatever the exact normalised text is.
    const struct
    {
        const char *a, *b, *options;
    } differing[] = {
        {"SET @x = @y - -1", "SET @x = @y --1", "bm"},
        {"SET @x = @y - -1", "SET @x = @y --1", "b"},
        {"SET @x = @y - -1", "SET @x = @y --1", "*"},
        {"SELECT @a / *b", "SELECT @a /*b", "bm"},
        {"SELECT 'a b'", "SELECT 'ab'", "*"},
        {"SELECT 'a--b'", "SELECT 'a' --b'", "*"},
    };
    for (const auto &d : differing) {
        // The trace names both texts and the options, because a failing EXPECT_NE shows only the
        // two results.
        SCOPED_TRACE(std::string(d.a) + " / " + d.b + " / " + d.options);
        EXPECT_NE(PrepareDefinition(QString::fromLatin1(d.a), comparing, optionsOf(d.options)).Result,
                  PrepareDefinition(QString::fromLatin1(d.b), comparing, optionsOf(d.options)).Result);
    }
}

TEST(PrepareDefinition, TopRule)
{
    // The form must match exactly but for case: with blanks kept it is "top (100) percent", and
    // only with IgnoreSpaces "top(100)percent", which is why "TOP(100)PERCENT" stays in one row.
    // In "sharing a t" the last letter of the first form is also the first of the second, so a
    // search that resumed after the whole match would miss the second one.
    expectRows({
        {"comparing", "SELECT TOP (100) PERCENT x", comparing, "", "SELECT TOP 100 PERCENT x\r\n"},
        {"scripting", "select Top (100) Percent x", scripting, "*", "select Top 100 Percent x\r\n"},
        {"twice", "top (100) percent a, TOP (100) PERCENT b", comparing, "", "top 100 percent a, TOP 100 PERCENT b\r\n"},
        {"without blanks stays", "SELECT TOP(100)PERCENT x", comparing, "", "SELECT TOP(100)PERCENT x\r\n"},
        {"spaces ignored", "SELECT TOP (100) PERCENT x", comparing, "b", "SELECTTOP100PERCENTx\r\n"},
        {"spaces ignored, case too", "SELECT TOP (100) PERCENT x", comparing, "bc", "selecttop100percentx\r\n"},
        {"other numbers stay", "SELECT TOP (10) PERCENT x", comparing, "", "SELECT TOP (10) PERCENT x\r\n"},
        {"many on one line", QStringLiteral("top (100) percent ").repeated(1000), comparing, "",
         QStringLiteral("top 100 percent ").repeated(1000) + "\r\n"},
        {"sharing a t", "top (100) percentop (100) percent", comparing, "", "top 100 percentop 100 percent\r\n"},
    });
}

// The header loses all four delimiters or none.
TEST(PrepareDefinition, HeaderFix)
{
    const QString wrapped = QStringLiteral("SET ANSI_NULLS OFF\r\nGO\r\nCREATE VIEW [dbo].[Sales] AS SELECT 1\r\nGO");
    // Both names are read with doubled delimiters undone, then each must be able to stand bare:
    // "[Sa]]les]" is the name Sa]les, which cannot, so the owner keeps its brackets too. When
    // brackets and quotes are both asked for, brackets are looked for and a quoted header stays. A
    // wrong OwnerPos, or one past the end, leaves the line unchanged and is no failure.
    expectRows({
        {"brackets", "CREATE VIEW [dbo].[Sales] AS SELECT 1", header(0, 13), "",
         "CREATE VIEW dbo.Sales AS SELECT 1\r\n"},
        {"after the SET lines", wrapped, header(2, 13), "",
         "SET ANSI_NULLS OFF\r\nGO\r\nCREATE VIEW dbo.Sales AS SELECT 1\r\nGO\r\n"},
        {"quotes", "CREATE VIEW \"dbo\".\"Sales\" AS", header(0, 13, false, true), "",
         "CREATE VIEW dbo.Sales AS\r\n"},
        {"brackets asked, quotes left", "CREATE VIEW \"dbo\".\"Sales\" AS", header(0, 13, true, true), "",
         "CREATE VIEW \"dbo\".\"Sales\" AS\r\n"},
        {"doubled ] in the name", "CREATE VIEW [dbo].[Sa]]les] AS", header(0, 13), "",
         "CREATE VIEW [dbo].[Sa]]les] AS\r\n"},
        {"doubled ] in the owner", "CREATE VIEW [d]]bo].[Sales] AS", header(0, 13), "",
         "CREATE VIEW [d]]bo].[Sales] AS\r\n"},
        {"doubled quote", "CREATE VIEW \"dbo\".\"Sa\"\"les\" AS", header(0, 13, false, true), "",
         "CREATE VIEW \"dbo\".\"Sa\"\"les\" AS\r\n"},
        {"a blank in the name", "CREATE VIEW [dbo].[My View] AS", header(0, 13), "",
         "CREATE VIEW [dbo].[My View] AS\r\n"},
        {"a reserved word", "CREATE VIEW [dbo].[Select] AS", header(0, 13), "", "CREATE VIEW [dbo].[Select] AS\r\n"},
        {"a leading digit", "CREATE VIEW [dbo].[1x] AS", header(0, 13), "", "CREATE VIEW [dbo].[1x] AS\r\n"},
        {"letters, digits and _ @ # $", "CREATE VIEW [d_b].[S\u00e4l@#$1] AS", header(0, 13), "",
         "CREATE VIEW d_b.S\u00e4l@#$1 AS\r\n"},
        {"another shape", "CREATE VIEW [dbo] . [Sales] AS", header(0, 13), "", "CREATE VIEW [dbo] . [Sales] AS\r\n"},
        {"not at OwnerPos", "CREATE VIEW [dbo].[Sales] AS", header(0, 12), "", "CREATE VIEW [dbo].[Sales] AS\r\n"},
        {"OwnerPos beyond the line", "CREATE VIEW [dbo].[Sales]", header(0, 40), "",
         "CREATE VIEW [dbo].[Sales]\r\n"},
        {"OwnerLine not set", "CREATE VIEW [dbo].[Sales]", header(-1, 13), "", "CREATE VIEW [dbo].[Sales]\r\n"},
        {"OwnerPos not set", "CREATE VIEW [dbo].[Sales]", header(0, -1), "", "CREATE VIEW [dbo].[Sales]\r\n"},
        {"not asked", "CREATE VIEW [dbo].[Sales]", header(0, 13, false, false), "", "CREATE VIEW [dbo].[Sales]\r\n"},
    });
}

TEST(PrepareDefinition, HeaderLineMissingFails)
{
    // The text has one line, index 0, so 1 is the first index past the end. The negative case is
    // -2 because -1 means not set and succeeds.
    for (int line : {1, 5, -2}) {
        const PreparedDefinition p = PrepareDefinition(QStringLiteral("CREATE VIEW [dbo].[Sales]\r\n"),
                                                       header(line, 13), optionsOf("*"));
        EXPECT_FALSE(p.Success) << line;
        // QString compares a null and an empty string as equal, so this asks only that no text
        // comes back.
        EXPECT_EQ(p.Result, QString()) << line;
        EXPECT_EQ(p.Error, QStringLiteral("Owner line %1 is not a line of the definition (1 lines)").arg(line));
    }
    // Without a header fix the line is not looked for.
    EXPECT_TRUE(PrepareDefinition(QStringLiteral("x"), header(5, 13, false, false), optionsOf("")).Success);
}

// The loader's form of a procedure, through both modes.
TEST(PrepareDefinition, LoaderFormEndToEnd)
{
    const QString text = QStringLiteral("SET QUOTED_IDENTIFIER OFF\r\nGO\r\n"
                                        "CREATE PROCEDURE [dbo].[GetSales] @p int\r\n"
                                        "AS\r\n"
                                        "\t-- Sales of dbo.x\r\n"
                                        "\tSELECT TOP (100) PERCENT a FROM [dbo].[T] WHERE n = 'it''s' /* note\r\n"
                                        "   over lines */\r\n"
                                        "\r\n"
                                        "GO\r\n"
                                        "SET QUOTED_IDENTIFIER ON\r\nGO\r\n");
    // The comment-only line, the rest of the block comment and the blank line all go, as do both
    // SET lines with their GO; the GO after the body stays, since no SET line precedes it. The
    // placeholder comes out as "r" because owners are rewritten before the text is lower-cased.
    DefinitionArguments compare = owners("dbo", omCompare);
    expectRows({
        {"comparison", text, compare, "*",
         "createprocedure[r].[getsales]@pint\r\nas\r\nselecttop100percentafrom[r].[t]wheren='it''s'\r\ngo\r\n"},
    });
    // "CREATE PROCEDURE " is 17 characters long, so the owner opens at 18. The header fix comes
    // first and leaves dbo.GetSales, which the owner rewrite then turns into sales.GetSales. The
    // table in the SELECT is not in the header and keeps its brackets, and the owner inside the
    // comment is rewritten as well.
    DefinitionArguments script = header(2, 18);
    script.ReplaceOwner = true;
    script.OtherOwner = QStringLiteral("sales");
    script.OwnerMode = omReplace;
    expectRows({
        {"scripting", text, script, "*",
         "SET QUOTED_IDENTIFIER OFF\r\nGO\r\n"
         "CREATE PROCEDURE sales.GetSales @p int\r\n"
         "AS\r\n"
         "\t-- Sales of sales.x\r\n"
         "\tSELECT TOP 100 PERCENT a FROM [sales].[T] WHERE n = 'it''s' /* note\r\n"
         "   over lines */\r\n"
         "\r\n"
         "GO\r\n"
         "SET QUOTED_IDENTIFIER ON\r\nGO\r\n"},
    });
}

TEST(PrepareDefinition, RegularIdentifiers)
{
    // A letter or underscore first, then also digits, @, # and $. The header fix and the owner
    // rewrite depend on this answer to decide whether a name may stand without delimiters.
    for (const char *name : {"a", "_x", "Sales1", "a@b#c$", "\u00c4rger"})
        EXPECT_TRUE(IsRegularIdentifier(QString::fromUtf8(name))) << name;
    // @, # and $ are refused as first characters though allowed later, and reserved words are
    // refused in any case.
    for (const char *name : {"", "1a", "@a", "#t", "$a", "a b", "a]b", "a.b", "a-b", "select", "SELECT", "User"})
        EXPECT_FALSE(IsRegularIdentifier(QString::fromUtf8(name))) << name;
}

// Texts with comments, literals, owners, blanks and TOP forms in every
// position, each line written straight into the result: the same result
// as when each line was normalised into a buffer of its own and read
// again for the TOP rule, under every argument form and random options
// (fixed seed).
TEST(PrepareDefinition, TheSameAsBeforeOnGeneratedTexts)
{
    static const char *const pieces[] = {
        "TOP (100) PERCENT", "top(100)percent", "Top (100) Percen", "t", "T", "(", ")", "100", " ", "  ", "\t", "/*",
        "*/", "--", "-", "/", "*", "'", "\"", "''", "dbo.", "[dbo].", "\"dbo\".", "DBO.", "dbo", "[dbo]",
        "SET ANSI_NULLS ON", "set quoted_identifier off", "GO", " go ", "\r\n", "\n", "\r", "x", "@y - -1",
        "top (/**/100) percent", "top (100)\tpercent", "'top (100) percent'", "\u00e9", "\x01"};
    DefinitionArguments headerForm = header(0, 1, true, false);
    headerForm.ReplaceOwner = true;
    headerForm.OtherOwner = QStringLiteral("o]x");
    headerForm.OwnerMode = omReplace;
    // The new owners "s s", "[x]" and "o]x" cannot stand bare, so the delimiting of replacements
    // is exercised in each place an owner can occur.
    const DefinitionArguments forms[] = {comparing, scripting, owners("dbo", omCompare), owners("DBO", omReplace, "s s"),
                                         owners("dbo", omReplace, "[x]", true), headerForm};
    // The standard fixes the generator's numbers but not how the distributions use them, so the
    // texts repeat from run to run with one standard library and may differ with another.
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> count(0, 20);
    std::uniform_int_distribution<int> piece(0, int(std::size(pieces)) - 1);
    // 3000 texts, six argument forms and four option sets each make 72000 comparisons.
    for (int k = 0; k < 3000; ++k) {
        QString text;
        for (int n = count(random); n > 0; --n)
            text += QString::fromUtf8(pieces[piece(random)]);
        for (const DefinitionArguments &arguments : forms) {
            for (int o = 0; o < 4; ++o) {
                // The low seven bits fill the option fields in the order they are declared; 5, for
                // example, sets the first and the third. The failure message prints the same seven
                // bits, so a failing set can be rebuilt from it.
                const unsigned bits = random();
                const DefinitionOptions options{bool(bits & 1), bool(bits & 2),  bool(bits & 4), bool(bits & 8),
                                                bool(bits & 16), bool(bits & 32), bool(bits & 64)};
                const PreparedDefinition present = PrepareDefinition(text, arguments, options);
                const PreparedDefinition old = reference::PrepareDefinition(text, arguments, options);
                // ASSERT ends the test at the first difference, with the text that caused it,
                // instead of repeating one cause over thousands of cases.
                ASSERT_EQ(present.Success, old.Success) << text.toStdString();
                ASSERT_EQ(present.Result, old.Result) << text.toStdString() << " options " << (bits & 127);
            }
        }
    }
}
