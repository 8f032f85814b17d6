// Growth of the definition text routines along every dimension their
// input can grow: each routine is timed on inputs of one kind holding k of
// one thing (a name's length, comments before the name, candidates on one
// line, ...) and 10k of it, everything else the same, and the ratio of the
// two times per call printed. Each time is the best of many short rounds
// (at least 15 and 0.4 s of each pair), the rounds at k and 10k taken in
// turn so that a busy moment of the machine falls on both, each round of
// enough calls to last 2 ms at k: on a shared machine a short round is
// often left alone where a long one is nearly always cut into. A routine
// linear in every dimension gives about 10 in each; the goal is at most
// 12, and the worst ratio of each routine is printed at the end with
// "goal met" or "goal not met".
//
// Lines are single long lines where nothing says otherwise, as generated
// code has them. k is chosen so that the input at k is about n units.
//
//   texts_bench [n] [routine] [dimension]
//     n 100000 by default; every routine, or the one named; every
//     dimension of it, or those whose description holds the text given

#include "definitiontexts.h"
#include "preparedefinition.h"
#include "textalignment.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace tamzo;

namespace {

// Keeps results alive so that no call is optimised away.
volatile qsizetype g_sink = 0;

// One routine's input: the texts it is called with.
using Input = QStringList;

struct Dimension
{
    const char *routine;
    const char *grows;                           // what there is k of
    std::function<Input(int)> input;             // the input holding k of it
    std::function<qsizetype(const Input &)> run; // one call over it
    int unit;                                    // about the units one more of it adds
};

// Seconds per call over one round of `calls` calls.
double round(const Dimension &d, const Input &input, int calls)
{
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < calls; ++k)
        g_sink = g_sink + d.run(input);
    return double(timer.nsecsElapsed()) / 1e9 / calls;
}

// Calls enough for a round of at least 2 ms on `input`, so that the
// short times are not lost in the clock's noise.
int callsFor(const Dimension &d, const Input &input)
{
    int calls = 1;
    while (round(d, input, calls) * calls < 2e-3 && calls < (1 << 20))
        calls *= 2;
    return calls;
}

QString repeated(const char *piece, int k)
{
    return QString::fromLatin1(piece).repeated(k);
}

// ---- the routines ------------------------------------------------------------------------

qsizetype fixName(const Input &in)
{
    return definitions::fixName(in[0], QStringLiteral("create view"), in.size() > 1 ? in[1] : QStringLiteral("dbo"),
                                QStringLiteral("New"))
        .text.size();
}

qsizetype findName(const Input &in)
{
    const definitions::NamePlace place = definitions::findName(in[0], in.size() > 1 ? in[1] : QStringLiteral("V"));
    return place.pos + place.text.size();
}

// The input is the text's lines.
qsizetype findKeyword(const Input &in)
{
    return definitions::findKeyword(in, QStringLiteral("CREATE")).at;
}

Input linesOf(const QString &text)
{
    return definitions::splitLines(text);
}

qsizetype scanComments(const Input &in)
{
    definitions::CommentScanner scanner;
    return scanner.next(in[0]).size();
}

qsizetype sameExpression(const Input &in)
{
    return qsizetype(convert::SameExpression(in[0], in[1]));
}

qsizetype prepare(const Input &in, bool convertOnly)
{
    convert::DefinitionArguments arguments;
    arguments.ConvertOnly = convertOnly;
    arguments.ReplaceOwner = true;
    arguments.Owner = QStringLiteral("dbo");
    const convert::DefinitionOptions everyOption{true, true, true, true, true, true, true};
    return convert::PrepareDefinition(in[0], arguments, everyOption).Result.size();
}

// The header fix of a bracketed name on the first line, converting only.
qsizetype prepareHeader(const Input &in)
{
    convert::DefinitionArguments arguments;
    arguments.ConvertOnly = true;
    arguments.RemoveBrackets = true;
    arguments.OwnerLine = 0;
    arguments.OwnerPos = 13;
    const convert::DefinitionOptions everyOption{true, true, true, true, true, true, true};
    return convert::PrepareDefinition(in[0], arguments, everyOption).Result.size();
}

qsizetype prepareCompared(const Input &in)
{
    return prepare(in, false);
}

qsizetype prepareConverted(const Input &in)
{
    return prepare(in, true);
}

// The n units of a text of `k` items of `unit` units each.
std::vector<Dimension> dimensions()
{
    std::vector<Dimension> d;
    // fixName: the keyword "create view", the owner dbo.
    d.push_back({"fixName", "old name length", [](int k) { return Input{"CREATE VIEW dbo." + QString(k, u'x') + " AS SELECT 1"}; },
                 fixName, 1});
    d.push_back({"fixName", "bracketed old name, doubled ] and comment marks",
                 [](int k) { return Input{"CREATE VIEW [dbo].[" + repeated("a]]/*--'\" ", k) + "] AS SELECT 1"}; }, fixName, 11});
    d.push_back({"fixName", "quoted old name, doubled quotes",
                 [](int k) { return Input{"CREATE VIEW \"dbo\".\"" + repeated("a\"\"[/*", k) + "\" AS SELECT 1"}; }, fixName, 6});
    d.push_back({"fixName", "owner length",
                 [](int k) {
                     const QString owner(k, u'o');
                     return Input{"CREATE VIEW [" + owner + "].[V] AS SELECT 1", owner};
                 },
                 fixName, 1});
    d.push_back({"fixName", "comments before the name",
                 [](int k) { return Input{"CREATE VIEW " + repeated("/* c */ ", k) + "dbo.V AS SELECT 1"}; }, fixName, 8});
    d.push_back({"fixName", "candidates before the keyword",
                 [](int k) { return Input{repeated("xcreate view /*create view*/ ", k) + "create view dbo.V AS SELECT 1"}; },
                 fixName, 29});
    d.push_back({"fixName", "literals and names before the keyword",
                 [](int k) { return Input{repeated("'create view' [create view] ", k) + "create view dbo.V AS SELECT 1"}; },
                 fixName, 28});
    d.push_back({"fixName", "comment lines before the keyword",
                 [](int k) { return Input{repeated("-- create view dbo.V\r\n", k) + "CREATE VIEW dbo.V AS SELECT 1"}; },
                 fixName, 22});
    d.push_back({"fixName", "segments before the owner",
                 [](int k) { return Input{"CREATE VIEW " + repeated("a . ", k) + "dbo.V AS SELECT 1"}; }, fixName, 4});
    d.push_back({"fixName", "text after the name",
                 [](int k) { return Input{"CREATE VIEW dbo.V AS SELECT " + repeated("a, ", k) + "1"}; }, fixName, 3});

    // findName: the name V unless the input names another.
    d.push_back({"findName", "comments holding the statement before CREATE",
                 [](int k) { return Input{repeated("/* create view dbo.V */", k) + " CREATE VIEW dbo.V AS SELECT 1"}; },
                 findName, 23});
    d.push_back({"findName", "comments between kind and name",
                 [](int k) { return Input{"CREATE VIEW " + repeated("/**/ ", k) + "dbo.V AS SELECT 1"}; }, findName, 5});
    d.push_back({"findName", "comment lines between kind and name",
                 [](int k) { return Input{"CREATE VIEW\r\n" + repeated("/* x */ -- y\r\n", k) + "dbo.V AS SELECT 1"}; },
                 findName, 14});
    d.push_back({"findName", "lines of one block comment before the name",
                 [](int k) { return Input{"CREATE /*\r\n" + repeated("x\r\n", k) + "*/ VIEW dbo.V AS SELECT 1"}; },
                 findName, 3});
    d.push_back({"findName", "name length",
                 [](int k) {
                     const QString name(k, u'x');
                     return Input{"CREATE VIEW dbo." + name + " AS SELECT 1", name};
                 },
                 findName, 1});
    d.push_back({"findName", "bracketed owner, doubled ] and comment marks",
                 [](int k) { return Input{"CREATE VIEW [" + repeated("o]]/*--", k) + "].V AS SELECT 1"}; }, findName, 7});
    d.push_back({"findName", "candidates before CREATE",
                 [](int k) { return Input{repeated("xcreate create1 'create' ", k) + "create view dbo.V AS SELECT 1"}; },
                 findName, 25});
    d.push_back({"findName", "text after the name",
                 [](int k) { return Input{"CREATE VIEW dbo.V AS SELECT " + repeated("a, ", k) + "1"}; }, findName, 3});
    d.push_back({"findName", "lines after the name",
                 [](int k) { return Input{"CREATE VIEW dbo.V AS\r\n" + repeated("SELECT 1\r\n", k)}; }, findName, 10});

    // findKeyword: the keyword CREATE.
    d.push_back({"findKeyword", "candidates and comments on one line",
                 [](int k) { return linesOf(repeated("xcreate /*create*/", k) + " create"); }, findKeyword, 18});
    d.push_back({"findKeyword", "candidates run together",
                 [](int k) { return linesOf(repeated("create", k) + " create"); }, findKeyword, 6});
    d.push_back({"findKeyword", "candidates with a letter behind",
                 [](int k) { return linesOf(repeated("createx ", k) + "create"); }, findKeyword, 8});
    d.push_back({"findKeyword", "half candidates", [](int k) { return linesOf(repeated("creat ", k) + "create"); },
                 findKeyword, 6});
    d.push_back({"findKeyword", "empty comments on one line", [](int k) { return linesOf(repeated("/**/", k) + "create"); },
                 findKeyword, 4});
    d.push_back({"findKeyword", "bracketed and quoted names",
                 [](int k) { return linesOf(repeated("[a--] \"b/*\" 'c*/' ", k) + "create"); }, findKeyword, 18});
    d.push_back({"findKeyword", "unclosed brackets and quotes",
                 [](int k) { return linesOf(repeated("[ \" ' ", k) + "create"); }, findKeyword, 6});
    d.push_back({"findKeyword", "lines of candidates",
                 [](int k) { return linesOf(repeated("xcreate --create\r\n", k) + "create"); }, findKeyword, 18});

    // CommentScanner: one line.
    d.push_back({"CommentScanner", "empty comments on one line", [](int k) { return Input{repeated("/**/", k)}; },
                 scanComments, 4});
    d.push_back({"CommentScanner", "names and literals holding comment marks",
                 [](int k) { return Input{repeated("[a--] \"b/*\" 'c*/' ", k)}; }, scanComments, 18});
    d.push_back({"CommentScanner", "unclosed brackets and quotes",
                 [](int k) { return Input{repeated("[ \" ' */ ", k)}; }, scanComments, 9});

    // SameExpression: a text with parentheses against the same without them.
    d.push_back({"SameExpression", "a dotted name's segments and parentheses around it",
                 [](int k) {
                     const QString name = 'a' + repeated(".b", k / 2);
                     return Input{QString(k / 2, u'(') + name + QString(k / 2, u')'), name + ' '};
                 },
                 sameExpression, 2});
    d.push_back({"SameExpression", "nesting depth",
                 [](int k) { return Input{QString(k, u'(') + "a" + QString(k, u')'), "a"}; }, sameExpression, 2});
    d.push_back({"SameExpression", "dotted names inside nested parentheses",
                 [](int k) {
                     QString a = "(";
                     QString b;
                     for (int i = 0; i < k; ++i) {
                         a += i == 0 ? "(((x.y.z)))" : "+(((x.y.z)))";
                         b += i == 0 ? "x.y.z" : " + x.y.z";
                     }
                     return Input{a + ')', b};
                 },
                 sameExpression, 12});
    d.push_back({"SameExpression", "a dotted name's segments",
                 [](int k) { return Input{"(a" + repeated(".b", k) + ')', 'a' + repeated(" . b", k)}; }, sameExpression, 2});
    d.push_back({"SameExpression", "calls with grouped arguments",
                 [](int k) {
                     QString a = repeated("f((a.b),((1)),'x''y')+", k) + '0';
                     QString b = repeated("f(a.b,1,'x''y') + ", k) + '0';
                     return Input{a, b};
                 },
                 sameExpression, 21});
    d.push_back({"SameExpression", "literals, names and comments",
                 [](int k) {
                     return Input{"(" + repeated("N'a(b)' + [c)] /* ( */ + ", k) + "0)",
                                  repeated("N'a(b)'+[c)]/* ( */+", k) + '0'};
                 },
                 sameExpression, 24});
    d.push_back({"SameExpression", "signed numbers written with blanks",
                 [](int k) { return Input{"(" + repeated("(- 1)*", k) + "0)", repeated("-1*", k) + '0'}; },
                 sameExpression, 6});
    d.push_back({"SameExpression", "unbalanced parentheses",
                 [](int k) { return Input{repeated("((a.b)+", k), repeated("((a.b)+", k) + ' '}; }, sameExpression, 7});

    // PrepareDefinition: every option, the owner dbo rewritten.
    d.push_back({"PrepareDefinition", "TOP (100) PERCENT on one line",
                 [](int k) { return Input{"SELECT " + repeated("TOP (100) PERCENT ", k)}; }, prepareCompared, 18});
    d.push_back({"PrepareDefinition", "TOP (100) PERCENT on one line, converting only",
                 [](int k) { return Input{"SELECT " + repeated("TOP (100) PERCENT ", k)}; }, prepareConverted, 18});
    d.push_back({"PrepareDefinition", "TOP forms sharing their t",
                 [](int k) { return Input{"SELECT " + repeated("top(100)percen", k) + 't'}; }, prepareCompared, 14});
    d.push_back({"PrepareDefinition", "near TOP forms",
                 [](int k) { return Input{"SELECT " + repeated("top (100) percenx top(10)percent ttt ", k)}; },
                 prepareCompared, 37});
    d.push_back({"PrepareDefinition", "TOP forms split by comments",
                 [](int k) { return Input{"SELECT " + repeated("TOP /*c*/(100) -- c\r\nPERCENT ", k)}; }, prepareCompared,
                 28});
    d.push_back({"PrepareDefinition", "owners on one line",
                 [](int k) { return Input{"SELECT " + repeated("dbo.a, [dbo].[b], \"dbo\".c, ", k) + '1'}; },
                 prepareCompared, 28});
    d.push_back({"PrepareDefinition", "literals and comments",
                 [](int k) { return Input{"SELECT " + repeated("'a -- b' /* c 'd */ \"e\" ", k) + '1'}; },
                 prepareCompared, 25});
    d.push_back({"PrepareDefinition", "lines of one block comment",
                 [](int k) { return Input{"SELECT /*\r\n" + repeated("TOP (100) PERCENT\r\n", k) + "*/ 1"}; },
                 prepareCompared, 19});
    d.push_back({"PrepareDefinition", "header name length, brackets removed",
                 [](int k) { return Input{"CREATE VIEW [dbo].[" + QString(k, u'v') + "] AS SELECT TOP (100) PERCENT 1"}; },
                 prepareHeader, 1});
    d.push_back({"PrepareDefinition", "lines", [](int k) { return Input{repeated("SELECT TOP (100) PERCENT a\r\n", k)}; },
                 prepareCompared, 28});
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::max(100, std::atoi(argv[1])) : 100000;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString grown = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    std::printf("%-18s %-50s %9s %12s %12s %7s\n", "routine", "grows", "units", "s per call k", "at 10k", "ratio");
    std::vector<std::string> order;
    std::map<std::string, std::pair<double, std::string>> worst;
    for (const Dimension &d : dimensions()) {
        if (!only.isEmpty() && only != QLatin1StringView(d.routine))
            continue;
        if (!grown.isEmpty() && !QString::fromLatin1(d.grows).contains(grown))
            continue;
        const int k = std::max(1, n / d.unit);
        const Input small = d.input(k);
        const Input large = d.input(10 * k);
        const int calls = callsFor(d, small);
        double t1 = 1e30;
        double t10 = 1e30;
        QElapsedTimer spent;
        spent.start();
        for (int r = 0; r < 15 || spent.nsecsElapsed() < 400'000'000; ++r) {
            t1 = std::min(t1, round(d, small, calls));
            t10 = std::min(t10, round(d, large, std::max(1, calls / 10)));
        }
        const double ratio = t10 / std::max(t1, 1e-9);
        qsizetype units = 0;
        for (const QString &text : small)
            units += text.size();
        std::printf("%-18s %-50s %9lld %12.6f %12.6f %7.2f\n", d.routine, d.grows, static_cast<long long>(units), t1,
                    t10, ratio);
        std::fflush(stdout);
        if (!worst.count(d.routine)) {
            order.push_back(d.routine);
            worst[d.routine] = {ratio, d.grows};
        } else if (ratio > worst[d.routine].first) {
            worst[d.routine] = {ratio, d.grows};
        }
    }
    std::printf("\nworst growth ratio per routine (10 times one thing):\n");
    bool met = true;
    for (const std::string &routine : order) {
        const auto &[ratio, grows] = worst[routine];
        met = met && ratio <= 12.0;
        std::printf("%-18s %7.2f  (%s)\n", routine.c_str(), ratio, grows.c_str());
    }
    std::printf("%s (every ratio at most 12 for 10 times the input)\n", met ? "goal met" : "goal not met");
    return 0;
}
