/*
 * Cuts the body out of a fix script and splits it into the batches to send. ScriptBodyStart finds
 * the first body line by text alone; ScriptBatches walks from there to the closing section and
 * lets ScriptLines decide which lines are dropped, end a batch or are plain text. Kept lines
 * gather in one string, which joins the answer at each batch end.
 */
#include "scriptbatches.h"

#include "scriptlines.h"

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

QStringList ScriptBatches(const QStringList &Lines, int Start, int Count, bool *Whole)
{
    const ScriptLines lines(Lines, Start, Count);
    if (Whole)
        *Whole = lines.whole();
    if (!lines.whole())
        return {};
    QStringList batches;
    QString batch;
    bool sendAfter = false; // a rename waits for the line that ends its statement
    // With 40 lines this is 26, so index 25 is the last one gathered; with fewer than 14 it is
    // negative and the loop does not run.
    const int end = lines.size() - kClosingLines;
    int i = ScriptBodyStart(Lines);
    while (i < end) {
        switch (lines.kind(i)) {
        case ScriptLineKind::ErrorGuard:
            i += lines.guardLength(i);
            continue;
        case ScriptLineKind::TranCountGuard:
            ++i;
            continue;
        case ScriptLineKind::Go:
            batches.append(batch);
            batch.clear();
            sendAfter = false;
            ++i;
            continue;
        case ScriptLineKind::Rename:
            sendAfter = true;
            // Leaves only the switch: the rename line still joins the batch below before that is
            // sent.
            break;
        default:
            break;
        }
        batch += Lines[i] + QLatin1StringView("\r\n");
        if (sendAfter && lines.endsInCode(i)) {
            batches.append(batch);
            batch.clear();
            sendAfter = false;
        }
        ++i;
    }
    return batches;
}

} // namespace tamzo
