// Growth of the definition text routines on their worst inputs: each is
// timed on an input of size n and on one of size 10n (the best of seven
// rounds of each, taken in turn, each of enough calls to last 20 ms at n)
// and the ratio of the two times per call printed. A routine linear in
// its input gives about 10; the goal is at most 12. The inputs are single
// long lines, as generated code has them:
//
//   fixName          the old name n units long
//   CommentScanner   "/**/" n times on one line
//   findName         n block comments holding the keyword before CREATE
//   findKeyword      n candidates ("xcreate", "/*create*/") before the word
//   SameExpression   a dotted name of n/2 parts inside n/2 parentheses
//   PrepareDefinition "TOP (100) PERCENT" n times on one line, every option
//
//   texts_bench [n] [routine]   (n 100000 by default; every routine)

#include "definitiontexts.h"
#include "preparedefinition.h"
#include "textalignment.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace tamzo;

namespace {

// Keeps results alive so that no call is optimised away.
volatile qsizetype g_sink = 0;

struct Routine
{
    const char *name;
    std::function<QString(int)> input;           // the worst input of size n
    std::function<qsizetype(const QString &)> run; // one call over it
};

// Seconds per call over one round of `calls` calls.
double round(const Routine &r, const QString &input, int calls)
{
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < calls; ++k)
        g_sink = g_sink + r.run(input);
    return double(timer.nsecsElapsed()) / 1e9 / calls;
}

// Calls enough for a round of at least 20 ms on `input`, so that the
// short times are not lost in the clock's noise.
int callsFor(const Routine &r, const QString &input)
{
    int calls = 1;
    for (;;) {
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < calls; ++k)
            g_sink = g_sink + r.run(input);
        if (timer.nsecsElapsed() >= 20'000'000 || calls >= (1 << 20))
            return calls;
        calls *= 2;
    }
}

QString repeated(const char *piece, int n)
{
    return QString::fromLatin1(piece).repeated(n);
}

} // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100000;
    const convert::DefinitionOptions everyOption{true, true, true, true, true, true, true};

    const Routine routines[] = {
        {"fixName",
         [](int size) { return "CREATE VIEW dbo." + QString(size, u'x') + " AS SELECT 1"; },
         [](const QString &text) {
             return definitions::fixName(text, QStringLiteral("create view"), QStringLiteral("dbo"),
                                         QStringLiteral("New"))
                 .text.size();
         }},
        {"CommentScanner", [](int size) { return repeated("/**/", size / 4); },
         [](const QString &text) {
             definitions::CommentScanner scanner;
             return scanner.next(text).size();
         }},
        {"findName",
         [](int size) { return repeated("/* create view dbo.V */", size / 23) + " CREATE VIEW dbo.V AS SELECT 1"; },
         [](const QString &text) { return qsizetype(definitions::findName(text, QStringLiteral("V")).pos); }},
        {"findKeyword", [](int size) { return repeated("xcreate /*create*/", size / 18) + " create"; },
         [](const QString &text) { return definitions::findKeyword(QStringList{text}, QStringLiteral("CREATE")).at; }},
        {"SameExpression",
         [](int size) {
             const int depth = size / 4;
             const int parts = size / 4;
             QString text = QString(depth, u'(') + u'a';
             text += repeated(".b", parts);
             return text + QString(depth, u')');
         },
         [](const QString &text) { return qsizetype(convert::SameExpression(text, text.mid(1).chopped(1) + u' ')); }},
        {"PrepareDefinition", [](int size) { return "SELECT " + repeated("TOP (100) PERCENT ", size / 18); },
         [&everyOption](const QString &text) {
             return convert::PrepareDefinition(text, convert::DefinitionArguments{}, everyOption).Result.size();
         }},
    };

    std::printf("%-18s %10s %12s %12s %8s\n", "routine", "n", "s per call n", "at 10n", "ratio");
    bool within = true;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    for (const Routine &r : routines) {
        if (!only.isEmpty() && only != QLatin1StringView(r.name))
            continue;
        const QString small = r.input(n);
        const QString large = r.input(10 * n);
        // Rounds at n and at 10n taken in turn, so that a busy moment of the
        // machine falls on both; the best of seven each.
        const int calls = callsFor(r, small);
        double t1 = 1e30;
        double t10 = 1e30;
        for (int k = 0; k < 7; ++k) {
            t1 = std::min(t1, round(r, small, calls));
            t10 = std::min(t10, round(r, large, std::max(1, calls / 10)));
        }
        const double ratio = t10 / std::max(t1, 1e-9);
        within = within && ratio <= 12.0;
        std::printf("%-18s %10lld %12.6f %12.6f %8.2f\n", r.name, static_cast<long long>(small.size()), t1, t10, ratio);
    }
    std::printf("%s (goal: every ratio at most 12 for 10 times the input)\n",
                within ? "all within the goal" : "OVER THE GOAL");
    return 0;
}
