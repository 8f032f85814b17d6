/*
 * Produces a pair of SQL-like texts that differ in about one line in a hundred, and the set-up for
 * timing a comparison of them. prepareTextPair reads the arguments, looks up the diff program and
 * has writeTexts create both files in the pair's temporary folder. writeTexts draws its lines from
 * sqlLine and its edits from one generator with a constant seed, so the line count alone decides
 * the texts.
 */
#include "benchtexts.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace tamzo::bench {

namespace {

// One line of a generated script: a fifth are the lines every script
// repeats (GO, BEGIN, END, blank ...), the rest statements and column lines
// whose numbers make most of them distinct.
QByteArray sqlLine(std::mt19937 &rng)
{
    static const char *const repeated[] = {"GO", "BEGIN", "END", "", "AS", ")", "(", "    SET NOCOUNT ON;",
                                           "    RETURN 0;", "END;"};
    // Gives 0 to range - 1; lengths are written as 1 + n(...) so that nvarchar(0) cannot occur.
    const auto n = [&rng](unsigned range) { return int(rng() % range); };
    char buffer[160];
    switch (rng() % 10) {
    case 0:
    case 1:
        return repeated[rng() % std::size(repeated)];
    case 2:
        std::snprintf(buffer, sizeof buffer, "CREATE PROCEDURE [dbo].[Procedure%d] @Id int, @Name nvarchar(%d)",
                      n(100000), 1 + n(200));
        break;
    case 3:
        std::snprintf(buffer, sizeof buffer, "    [Column%d] nvarchar(%d) NOT NULL,", n(5000), 1 + n(400));
        break;
    case 4:
        std::snprintf(buffer, sizeof buffer, "    UPDATE [dbo].[Table%d] SET [Column%d] = [Column%d] + %d WHERE [Id] = @Id",
                      n(2000), n(50), n(50), n(1000));
        break;
    case 5:
        std::snprintf(buffer, sizeof buffer, "    INSERT INTO [dbo].[Log%d] ([When], [What]) VALUES (GETDATE(), N'step %d')",
                      n(100), n(100000));
        break;
    case 6:
        std::snprintf(buffer, sizeof buffer, "    DECLARE @Value%d int = %d;", n(100), n(1000000));
        break;
    // Takes the draws 7, 8 and 9, so about three lines in ten are selects.
    default:
        std::snprintf(buffer, sizeof buffer, "    SELECT [Column%d], [Column%d] FROM [dbo].[Table%d] WHERE [Id] = %d",
                      n(50), n(50), n(2000), n(1000000));
        break;
    }
    return buffer;
}

} // namespace

int writeTexts(const QString &file1, const QString &file2, int lines)
{
    std::mt19937 rng(20240601);
    std::vector<QByteArray> text;
    text.reserve(std::size_t(lines));
    for (int i = 0; i < lines; ++i)
        text.push_back(sqlLine(rng));

    // One edit for each full hundred lines, but at least one: 250 lines give 2, 50 lines give 1.
    const int edits = std::max(1, lines / 100);
    std::set<int> places;
    // The set ignores repeated draws, so the loop runs until there are enough distinct places.
    // lines must be at least 1, as the remainder below divides by it.
    while (int(places.size()) < edits)
        places.insert(int(rng() % unsigned(lines)));

    QByteArray first, second;
    first.reserve(lines * 48);
    second.reserve(lines * 48);
    // The set is sorted, so one iterator moving along with i meets every place in a single pass.
    auto place = places.begin();
    for (int i = 0; i < lines; ++i) {
        first += text[std::size_t(i)];
        first += '\n';
        if (place != places.end() && *place == i) {
            ++place;
            // Both continue statements skip the copy of the original line below; an insertion
            // falls through to it and so yields two lines. A replacement may happen to equal the
            // old line, so the result counts edited places, not differing lines.
            switch (rng() % 3) {
            case 0: // changed
                second += sqlLine(rng);
                second += '\n';
                continue;
            case 1: // a line inserted before it
                second += sqlLine(rng);
                second += '\n';
                break;
            default: // deleted
                continue;
            }
        }
        second += text[std::size_t(i)];
        second += '\n';
    }
    for (const auto &[name, bytes] : {std::pair{file1, &first}, std::pair{file2, &second}}) {
        QFile out(name);
        // A short write counts as a failure too. The first file may already exist when the second
        // one fails.
        if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size())
            return -1;
    }
    return edits;
}

bool prepareTextPair(TextPair &Pair, const QStringList &Arguments, int DefaultLines)
{
    Pair.lines = DefaultLines;
    // Anything other than --runs= is taken as the line count, the last one winning. Text that is
    // not a number converts to 0 and is raised to 1, as is a run count below 1.
    for (const QString &a : Arguments) {
        if (a.startsWith(QLatin1String("--runs=")))
            Pair.runs = std::max(1, a.mid(7).toInt());
        else
            Pair.lines = std::max(1, a.toInt());
    }
    Pair.diffProgram = QStandardPaths::findExecutable(QStringLiteral("diff"));
    if (Pair.diffProgram.isEmpty()) {
        std::fprintf(stderr, "GNU diff (diffutils) is not installed\n");
        return false;
    }
    // The files live in Pair's temporary folder, which is removed together with Pair, so Pair must
    // outlast their use.
    Pair.file1 = Pair.dir.filePath(QStringLiteral("old.sql"));
    Pair.file2 = Pair.dir.filePath(QStringLiteral("new.sql"));
    Pair.edits = writeTexts(Pair.file1, Pair.file2, Pair.lines);
    if (Pair.edits < 0) {
        std::fprintf(stderr, "cannot write the texts\n");
        return false;
    }
    return true;
}

} // namespace tamzo::bench
