// Definition normalisation benchmark: generates procedure texts in the
// loader's form (SET/GO wrappers, a bracketed owner-qualified header,
// owner-qualified names, single- and multi-line comments, strings with
// doubled quotes and "--", tabs, blank lines, TOP (100) PERCENT, mixed
// case) from a fixed seed, and normalises them all with PrepareDefinition
// in comparison mode (every option, owner rewrite) and in scripting mode
// (ConvertOnly, header fix, another owner). The peer is a normaliser built
// on QRegularExpression (PCRE2, compiled with its JIT) over the same
// in-memory UTF-16 texts: string-aware comment removal, then blanks and
// tabs, blank lines, and lower case. Prints input size, throughput of each
// and the comparison mode's ratio to the peer (best of three rounds each).
//
//   convert_bench [procedures] [seed]

#include "preparedefinition.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace tamzo;
using namespace tamzo::convert;

namespace {

struct Procedure
{
    QString text;
    // Zero-based index of the CREATE line within text: 0 without wrappers, 2 with one SET/GO pair
    // before it, 4 with both.
    int ownerLine;
};

// One procedure of 5 to 200 lines.
Procedure generate(int index, std::mt19937 &rng)
{
    // Gives 0 to n - 1 and takes one number from rng per call, so adding, removing or reordering
    // calls changes all later text for the same seed. n must be above 0.
    const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    const int lines = 5 + pick(196);
    QStringList out;
    // pick(4) is 0 about one time in four, and that is when the wrapper is written.
    const bool quoted = pick(4) != 0;
    const bool ansiNulls = pick(4) != 0;
    if (!quoted)
        out << QStringLiteral("SET QUOTED_IDENTIFIER OFF") << QStringLiteral("GO");
    if (!ansiNulls)
        out << QStringLiteral("SET ANSI_NULLS OFF") << QStringLiteral("GO");
    const int ownerLine = int(out.size());
    // Both spellings have the same length, so [dbo] starts at the same column in each; main's
    // fixed OwnerPos depends on this.
    out << (pick(3) ? QStringLiteral("CREATE PROCEDURE [dbo].[Proc_%1]") : QStringLiteral("create procedure [dbo].[Proc_%1]"))
               .arg(index);
    out << QStringLiteral("\t@Id int,") << QStringLiteral("\t@Name nvarchar(100) = N'O''Brien'") << QStringLiteral("AS");
    // The wrappers are not counted in lines. The header takes four lines and the closing GO one,
    // so with lines = 5 the body stays empty. A case that adds two or three lines can pass the
    // target by one or two.
    while (out.size() < ownerLine + lines - 1) {
        const int t = pick(12);
        // Drawn even for the cases that don't use it, so each turn takes two numbers from rng.
        const int n = pick(500);
        switch (t) {
        case 0:
            out << QStringLiteral("\tSELECT TOP (100) PERCENT a.Col%1, b.Name FROM dbo.Table%1 a").arg(n);
            out << QStringLiteral("\t\tJOIN [dbo].[Other%1] b ON a.ID = b.ID -- join on the key").arg(n);
            break;
        case 1:
            // The apostrophe in "it's" lies inside a comment and must not open a string.
            out << QStringLiteral("\t-- Reads dbo.Table%1 and writes the log; it's quick").arg(n);
            break;
        case 2:
            out << QStringLiteral("    /* A comment over lines that mentions dbo.Table%1").arg(n)
                << QStringLiteral("       and a quote ' that is no string")
                << QStringLiteral("    */");
            break;
        case 3:
            // The reverse trap: comment marks and a doubled quote inside a string, which has to
            // survive comment removal whole.
            out << QStringLiteral("\tSET @Msg = N'it''s -- not a comment /* nor this */ for dbo.x'");
            break;
        case 4:
            // An empty line and one of blanks only; the second becomes empty only once blanks are
            // removed.
            out << QString() << QStringLiteral("  \t ");
            break;
        case 5:
            out << QStringLiteral("\tUPDATE dbo.T%1 SET Col = 'x', Other = \"q--\" WHERE Id = @Id").arg(n);
            break;
        case 6:
            out << QStringLiteral("    IF @Id > %1  BEGIN  RETURN 1  END").arg(n);
            break;
        case 7:
            out << QStringLiteral("\tSelect Name, Value From Sales.Customers Where Id In (Select Id From DBO.Keys)");
            break;
        case 8:
            // Holds a comment mark within a string and a real comment after it, so the two must be
            // told apart on one line.
            out << QStringLiteral("\t\tINSERT INTO [dbo].[Log] (Msg, At) VALUES ('done /* x */', GETDATE()) /* logged */");
            break;
        case 9:
            out << QStringLiteral("\tDECLARE @Total money   ;   SET @Total = 0");
            break;
        case 10:
            out << QStringLiteral("\tEXEC dbo.Helper%1 @Id, 'a''b''c'").arg(n);
            break;
        default:
            out << QStringLiteral("\t\tWHERE x.Col%1 = @Id AND x.Flag = 1  -- filter").arg(n);
            break;
        }
    }
    // The settings are restored in the reverse order of the wrappers at the top.
    out << QStringLiteral("GO");
    if (!ansiNulls)
        out << QStringLiteral("SET ANSI_NULLS ON") << QStringLiteral("GO");
    if (!quoted)
        out << QStringLiteral("SET QUOTED_IDENTIFIER ON") << QStringLiteral("GO");
    return {out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), ownerLine};
}

// The peer: the same core work with regular expressions.
class RegexNormaliser
{
public:
    // Strings and comments share one pattern so that whichever starts first takes the whole
    // stretch: "--" in a string is consumed with the string, and a quote in a comment with the
    // comment. A doubled quote continues the string, so 'a''b' is one match.
    RegexNormaliser()
        : m_comments(QStringLiteral(R"('(?:[^']|'')*'|"(?:[^"]|"")*"|--[^\r\n]*|/\*[\s\S]*?\*/)")),
          m_blanks(QStringLiteral("[ \\t]+")), m_breaks(QStringLiteral("(?:\\r\\n?|\\n)+"))
    {
        // Compiles the patterns now, so that this cost falls outside the timed rounds.
        m_comments.optimize();
        m_blanks.optimize();
        m_breaks.optimize();
    }

    // Copies the text between matches, puts matched strings back and drops matched comments; from
    // marks the end of the last match. The later steps then work on the whole result, strings
    // included.
    QString operator()(const QString &text) const
    {
        QString kept;
        kept.reserve(text.size());
        qsizetype from = 0;
        for (auto it = m_comments.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            kept.append(QStringView(text).mid(from, m.capturedStart() - from));
            const QChar first = text[m.capturedStart()];
            if (first == u'\'' || first == u'"')
                kept.append(m.capturedView());
            from = m.capturedEnd();
        }
        kept.append(QStringView(text).mid(from));
        // Must come before the line breaks are merged: a line of blanks becomes empty here, and
        // the next step then folds "A\r\n\r\nB" into "A\r\nB".
        kept.remove(m_blanks);
        kept.replace(m_breaks, QStringLiteral("\r\n"));
        return kept.toLower();
    }

private:
    // Matches string literals as well as comments; operator() tells them apart by the first
    // character.
    QRegularExpression m_comments;
    QRegularExpression m_blanks;
    QRegularExpression m_breaks;
};

// Best seconds of three rounds of `work` over every text; `size` gets the
// characters produced.
double bestOfThree(const std::vector<Procedure> &procedures,
                   const std::function<QString(const Procedure &)> &work, qint64 &size)
{
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        // Starts again each round, so size reports the output of one pass and not the sum of
        // three.
        qint64 produced = 0;
        QElapsedTimer timer;
        timer.start();
        for (const Procedure &p : procedures)
            produced += work(p).size();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
        size = produced;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // Text that is no number reads as 0 and is raised to 1, so there is at least one procedure.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 20240917u;

    // One generator runs through all texts, so with the same seed a smaller count yields the first
    // texts of a larger run.
    std::mt19937 rng(seed);
    std::vector<Procedure> procedures;
    procedures.reserve(count);
    qint64 characters = 0;
    for (int i = 0; i < count; ++i) {
        procedures.push_back(generate(i, rng));
        characters += procedures.back().text.size();
    }
    // A UTF-16 unit takes two bytes: 5,000,000 characters count as 10.0 MB.
    const double megabytes = double(characters) * 2 / 1e6;

    DefinitionOptions all;
    all.IgnoreObjectNameCase = all.IgnoreCRLF = all.IgnoreSETStatements = all.IgnoreCase = all.IgnoreSpaces =
        all.IgnoreTabs = all.IgnoreComments = true;

    DefinitionArguments comparing;
    comparing.ReplaceOwner = true;
    comparing.Owner = QStringLiteral("dbo");
    comparing.OwnerMode = omCompare;

    DefinitionArguments scripting;
    scripting.ConvertOnly = true;
    scripting.RemoveBrackets = true;
    scripting.ReplaceOwner = true;
    // "CREATE PROCEDURE " has 17 characters, so the bracket of [dbo] is the 18th.
    scripting.OwnerPos = 18;
    scripting.Owner = QStringLiteral("dbo");
    scripting.OtherOwner = QStringLiteral("sales");
    scripting.OwnerMode = omReplace;

    qint64 comparedSize = 0;
    qint64 scriptedSize = 0;
    qint64 peerSize = 0;
    int failures = 0;
    const double compareSeconds = bestOfThree(
        procedures,
        [&](const Procedure &p) {
            PreparedDefinition r = PrepareDefinition(p.text, comparing, all);
            // Counted in every round, so a text that fails each time adds three per mode.
            failures += !r.Success;
            return r.Result;
        },
        comparedSize);
    const double scriptSeconds = bestOfThree(
        procedures,
        [&](const Procedure &p) {
            // The CREATE line differs between texts, so each call fills in its own copy of the
            // shared arguments; the copying is part of the measured time.
            DefinitionArguments a = scripting;
            a.OwnerLine = p.ownerLine;
            PreparedDefinition r = PrepareDefinition(p.text, a, all);
            failures += !r.Success;
            return r.Result;
        },
        scriptedSize);
    const RegexNormaliser peer;
    const double peerSeconds = bestOfThree(procedures, [&](const Procedure &p) { return peer(p.text); }, peerSize);

    std::printf("convert_bench: %d procedure texts of 5-200 lines, seed %u\n", count, seed);
    std::printf("input                                   %8.1f MB (UTF-16)\n", megabytes);
    // The rates of all three are based on the input size, so a mode that produces less output is
    // not rated lower for it.
    std::printf("PrepareDefinition, comparison mode      %8.1f MB/s  (%.3f s, output %.1f MB)\n",
                megabytes / compareSeconds, compareSeconds, double(comparedSize) * 2 / 1e6);
    std::printf("PrepareDefinition, scripting mode       %8.1f MB/s  (%.3f s, output %.1f MB)\n",
                megabytes / scriptSeconds, scriptSeconds, double(scriptedSize) * 2 / 1e6);
    std::printf("QRegularExpression peer (JIT)           %8.1f MB/s  (%.3f s, output %.1f MB)\n",
                megabytes / peerSeconds, peerSeconds, double(peerSize) * 2 / 1e6);
    // Both ran over the same input, so the inverse ratio of the times is the ratio of the speeds:
    // 2 s for the peer against 0.5 s gives 4.00.
    std::printf("comparison mode / peer                  %8.2f  (goal >= 1)\n", peerSeconds / compareSeconds);
    if (failures)
        std::printf("failures: %d\n", failures);
    // The exit code reflects failed texts alone; missing the speed goal doesn't change it.
    return failures ? 1 : 0;
}
