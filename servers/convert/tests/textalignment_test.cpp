// The alignment walk and the two tests the converters put around it.

#include "textalignment.h"
#include "qstringprinter.h"
#include "textalignment_reference.h"

#include <gtest/gtest.h>

#include <random>

using namespace tamzo::convert;

TEST(AlignParentheses, Table)
{
    struct Row
    {
        const char *text, *reference, *result;
        bool changed;
    };
    const Row rows[] = {
        {"(0)", "((0))", "((0))", true},
        {"((0))", "(0)", "(0)", true},
        {"getdate()", "(getdate())", "(getdate())", true},
        {"(getdate())", "getdate()", "getdate()", true},
        {"( 0 )", "(0)", "(0)", true},
        {"(0)", "( 0 )", "( 0 )", true},
        // Differing digits are passed over; the marks around them still follow.
        {"((1))", "(2)", "(1)", true},
        // Only the leading marks of the reference are taken over.
        {"", "(0)", "(", true},
        // Leading marks are deleted up to the first other character.
        {"(0)", "", "0)", true},
        {"[a]+[b]", "([a]+[b])", "([a]+[b])", true},
        {"[a] > 0", "([a] > (0))", "([a] > (0))", true},
        // Once the reference is used up, the marks the text has left up to
        // its first other character go, whichever text was the longer.
        {"([a]>(0))", "([a] > 0)", "([a] > 0)", true},
        {"([a]>=(1) AND [a]<=(5))", "([a] >= 1 AND [a] <= 5)", "([a] >= 1 AND [a] <= 5)", true},
        {"( 0 )", "((0))", "((0))", true},
        {"(0) ", "((0))", "((0))", true},
        // Trailing blanks: deleted when the reference lacks them, appended
        // when it has them.
        {"(0) ", "(0)", "(0)", true},
        {"(0)", "(0) ", "(0) ", true},
        {"(0)", "(0)", "(0)", false},
        {"abc", "xyz", "abc", false},
        // The walk only sees marks: it regroups and changes literals.
        {"(a+b)*c", "a+(b*c)", "a+(b*c)", true},
        {"('a b')", "(('ab'))", "(('ab'))", true},
        // A longer text stops at its first other character past the end.
        {"(0)x)", "(0", "(0x)", true},
    };
    for (const Row &r : rows) {
        QString text = QString::fromUtf8(r.text);
        EXPECT_EQ(AlignParentheses(text, QString::fromUtf8(r.reference)), r.changed) << r.text << " / " << r.reference;
        EXPECT_EQ(text, QString::fromUtf8(r.result)) << r.text << " / " << r.reference;
    }
}

// Long texts go through in one pass.
TEST(AlignParentheses, LongTexts)
{
    QString text = QString(100000, u'a');
    const QString reference = u'(' + QString(100000, u'a') + u')';
    EXPECT_TRUE(AlignParentheses(text, reference));
    EXPECT_EQ(text, reference);
}

TEST(SameExpression, Table)
{
    struct Row
    {
        const char *a, *b;
        bool same;
    };
    const Row rows[] = {
        // Parentheses around the whole text, around one operand, around
        // another pair; blanks outside literals.
        {"(0)", "((0))", true},
        {"getdate()", "(getdate())", true},
        {"(N'ABC')", "((N'ABC'))", true},
        {"([a] > 0)", "([a]>(0))", true},
        {"[a]>0and[b]<5", "[a]>(0)and[b]<(5)", true},
        {"(-1)", "((-1))", true},
        {"( - 1 )", "(-1)", true},
        {"a-1", "a - 1", true},
        {"(([a]+[b])*(2))", "([a]+[b])*2", true},
        {"isnull([a],(0))", "isnull([a],0)", true},
        {"[dbo].[f]((1))", "([dbo].[f](1))", true},
        {"([a] IS NOT NULL)", "[a] IS NOT NULL", true},
        {"(case when [a]=(1) then (1) else (0) end)", "(case when [a] = 1 then 1 else 0 end)", true},
        {"(1.5e-3)", "1.5e-3", true},
        {"(0x1F)", "0x1F", true},
        // Regrouping.
        {"(a+b)*c", "a+(b*c)", false},
        {"a*(b+c)", "a*b+c", false},
        // Literals and names keep their blanks and their prefix.
        {"('a b')", "(('ab'))", false},
        {"'it''s'", "'it' 's'", false},
        {"N'a'", "'a'", false},
        {"[a b]", "[ab]", false},
        // Blanks that separate words, and a parenthesis inside a word.
        {"a b", "ab", false},
        {"ab", "a(b)", false},
        // Call and list parentheses stay.
        {"f(x)", "f x", false},
        {"[a] in (1)", "[a] in 1", false},
        {"getdate()", "getdate", false},
        // Parentheses that do not balance: token by token as they stand.
        {"(0", "((0", false},
        {"0)", "0)", true},
        {"(0)", "0)", false},
        // Comments are tokens: "a-(-1)" without its parentheses is a
        // comment after a.
        {"a-(-1)", "a--1", false},
        {"1 /* x */", "(1)", false},
        // Different expressions that mention null.
        {"([a] IS NOT NULL)", "([a] is not null and [b]>(0))", false},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(SameExpression(QString::fromUtf8(r.a), QString::fromUtf8(r.b)), r.same) << r.a << " / " << r.b;
        EXPECT_EQ(SameExpression(QString::fromUtf8(r.b), QString::fromUtf8(r.a)), r.same) << r.b << " / " << r.a;
    }
}

// Nesting far deeper than any stack would take by recursion, in texts a
// crafted snapshot can hold.
TEST(SameExpression, DeepNesting)
{
    constexpr int depth = 100000;
    const auto nested = [](const QString &open, const QString &inner, int levels) {
        return open.repeated(levels) + inner + QString(levels, u')');
    };
    const struct
    {
        const char *what;
        QString a, b;
        bool same;
    } rows[] = {
        {"parentheses around a number", nested("(", "1", depth), "1", true},
        {"around a dotted name", nested("(", "a.b.c", depth), "(a.b.c)", true},
        {"around a call", nested("(", "[dbo].[f](1)", depth), "[dbo].[f]((1))", true},
        {"nested calls", nested("f(", "1", depth), nested("f(", "(1)", depth), true},
        {"nested groups of sums", nested("(1+", "1", depth), nested("(1 + ", "(1)", depth), true},
        {"a different number deep inside", nested("(", "1", depth), nested("(", "2", depth), false},
        {"one call less", nested("f(", "1", depth), nested("f(", "1", depth - 1), false},
        {"unbalanced", nested("(", "1", depth).chopped(1), "1", false},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(SameExpression(r.a, r.b), r.same) << r.what;
        EXPECT_EQ(SameExpression(r.b, r.a), r.same) << r.what;
    }
    QString text = nested("(", "0", depth);
    EXPECT_TRUE(AlignParentheses(text, nested("(", "0", depth + 1)));
    EXPECT_EQ(text, nested("(", "0", depth + 1));
}

namespace {

// An expression written at random: `shape` draws what it is, `style`
// the extra parentheses and blanks around its segments, so that two writings
// from equal shapes are the same expression written two ways.
QString expression(std::mt19937 &shape, std::mt19937 &style, int depth)
{
    static const char *const atoms[] = {"1", "-1", "- 1", "a", "[b]]c]", "\"d\"", "'x''y'", "N'z'", "0x1F",
                                        "1.5e3", "@v", "null", "'a--b'", "[c/*]", "'", "["};
    static const char *const operators[] = {"+", "-", "*", "/", "=", "<>", ">=", "and", "or", "is", "like", "--c\n",
                                            "/*c*/", ","};
    static const char *const callees[] = {"f", "[dbo].[f]", "isnull", "x.y.f", "not", "case when", "select"};
    const auto pick = [&](std::size_t n) { return std::size_t(shape() % n); };
    const auto blank = [&] { return style() % 4 == 0 ? QStringLiteral(" ") : QString(); };
    QString out;
    switch (depth <= 0 ? 0 : pick(6)) {
    case 0:
        out = QString::fromUtf8(atoms[pick(std::size(atoms))]);
        break;
    case 1:
        out = '(' + expression(shape, style, depth - 1) + ')';
        break;
    case 2:
    case 3:
        out = expression(shape, style, depth - 1) + blank() + QString::fromUtf8(operators[pick(std::size(operators))]) +
              blank() + expression(shape, style, depth - 1);
        break;
    case 4: {
        out = QString::fromUtf8(callees[pick(std::size(callees))]) + blank() + '(';
        for (std::size_t k = pick(3); k > 0; --k)
            out += expression(shape, style, depth - 1) + (k > 1 ? "," : "");
        out += ')';
        break;
    }
    default:
        out = expression(shape, style, 0) + blank() + '.' + blank() + expression(shape, style, 0);
        break;
    }
    for (int k = int(style() % 5); k > 2; --k)
        out = '(' + blank() + out + blank() + ')';
    return out;
}

} // namespace

// Expressions with literals, names, comments and parentheses everywhere,
// written two ways (and against another expression): the same answer as
// the comparison gave when each nesting level kept its group's indexes.
TEST(SameExpression, TheSameAsBeforeOnGeneratedExpressions)
{
    std::mt19937 seeds(20261218);
    int same = 0;
    for (int k = 0; k < 5000; ++k) {
        const auto seed = seeds();
        std::mt19937 shapeA(seed), shapeB(seed), shapeC(seed + 1);
        std::mt19937 styleA(seeds()), styleB(seeds());
        const QString a = expression(shapeA, styleA, 4);
        const QString b = expression(shapeB, styleB, 4);
        const QString c = expression(shapeC, styleB, 4);
        for (const QString &other : {b, c, a.chopped(std::min<qsizetype>(1, a.size()))}) {
            const bool expected = reference::SameExpression(a, other);
            ASSERT_EQ(SameExpression(a, other), expected) << a.toStdString() << " / " << other.toStdString();
            ASSERT_EQ(SameExpression(other, a), reference::SameExpression(other, a))
                << other.toStdString() << " / " << a.toStdString();
            same += expected ? 1 : 0;
        }
    }
    // Enough of both answers to have compared something.
    EXPECT_GT(same, 1000);
    EXPECT_LT(same, 14000);
}

TEST(DifferOnlyInNullCase, Table)
{
    struct Row
    {
        const char *a, *b;
        bool only;
    };
    const Row rows[] = {
        {"([a] IS NOT NULL)", "([a] is not null)", true},
        {"([a] Is Null)", "([a] is null)", true},
        {"([a]ISNOTNULL)", "([a]isnotnull)", true},
        {"(ISNULL([a],(0))=(1))", "(isnull([a],(0))=(1))", true},
        // Anything else that differs.
        {"([a] IS NOT NULL)", "([a] is not null and [b]>(0))", false},
        {"([a] IS NOT NULL AND [b]>(0))", "([a] is not null and [b]>(0))", false},
        {"([NullCount]>(0))", "([nullcount]>(0))", false},
        {"([a]=N'NULL')", "([a]=N'null')", false},
        {"([Nota] IS NULL)", "([nota] is null)", false},
        {"([a] IS NOT NULL)", "([a]  is not null)", false},
    };
    for (const Row &r : rows)
        EXPECT_EQ(DifferOnlyInNullCase(QString::fromUtf8(r.a), QString::fromUtf8(r.b)), r.only) << r.a << " / " << r.b;
}
