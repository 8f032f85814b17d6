#include "scriptbatches.h"

namespace tamzo {

namespace {

// The closing section's length: guard, commit and failure PRINT lines.
constexpr int kClosingLines = 14;

} // namespace

int ScriptBodyStart(const QStringList &Lines)
{
    const int count = int(Lines.size());
    int i = 0;
    while (i < count && Lines[i] != QLatin1StringView("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"))
        ++i;
    while (i < count && !Lines[i].startsWith(QLatin1StringView("PRINT '")))
        ++i;
    while (i < count && Lines[i].toUpper() != QLatin1StringView("GO"))
        ++i;
    return i < count ? i + 1 : count;
}

QStringList ScriptBatches(const QStringList &Lines, int Start, int Count)
{
    // In 64 bits, so that no Start and Count overflow.
    const auto isProtected = [&](qint64 i) { return Start >= 0 && i >= Start && i - Start < qint64(Count); };
    QStringList batches;
    QString batch;
    const int end = int(Lines.size()) - kClosingLines;
    int i = ScriptBodyStart(Lines);
    while (i < end) {
        const QString &line = Lines[i];
        const bool guarded = isProtected(i);
        if (!guarded && line == QLatin1StringView("IF @@ERROR <> 0")) {
            // The guard and its three lines, but never into the definition.
            int skip = 1;
            while (skip < 4 && !isProtected(qint64(i) + skip))
                ++skip;
            i += skip;
            continue;
        }
        if (!guarded && line == QLatin1StringView("IF @@TRANCOUNT = 1")) {
            ++i;
            continue;
        }
        const bool go = !guarded && line.toUpper() == QLatin1StringView("GO");
        const bool rename = !guarded && line.left(9).toLower() == QLatin1StringView("sp_rename");
        if (!go)
            batch += line + QLatin1StringView("\r\n");
        if (go || rename) {
            batches.append(batch);
            batch.clear();
        }
        ++i;
    }
    return batches;
}

} // namespace tamzo
