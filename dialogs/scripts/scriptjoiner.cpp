/*
 * Joins the scripts of many objects into one, handing it piece by piece to the caller's Emit. Join
 * runs over the source twice: the first pass emits each script with its foreign key section cut
 * out, the second fetches the tables again and emits only those sections. A key can therefore
 * refer to a table that comes later in the order. Texts are first normalised to one line break,
 * which the searches for markers and the counting of lines rely on.
 */
#include "scriptjoiner.h"

#include "tamzoconstants.h"

#include <utility>

namespace tamzo::dialogs {

// Copies the runs between breaks and puts kScriptLineBreak after each. CR LF, a lone CR and a lone
// LF each count as one break, so "a", CR, "b" gives two ended lines.
QString NormaliseScriptLines(const QString &Text)
{
    if (Text.isEmpty())
        return QString();
    QString result;
    // Leaves a sixteenth of room for breaks that grow from one character to two: 1600 characters
    // reserve 1700.
    result.reserve(Text.size() + Text.size() / 16);
    qsizetype start = 0;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Text.at(i);
        if (c == u'\r' || c == u'\n') {
            result += QStringView(Text).mid(start, i - start);
            result += kScriptLineBreak;
            if (c == u'\r' && i + 1 < n && Text.at(i + 1) == u'\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Ends a last line that had no break. A text that ended in one has start equal to n here and
    // gains no extra blank line.
    if (start < n) {
        result += QStringView(Text).mid(start);
        result += kScriptLineBreak;
    }
    return result;
}

// Cuts every character up to the space, control characters included. Unlike QString::trimmed it
// keeps a no-break space.
QString TrimScriptText(const QString &Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && Text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && Text.at(last - 1).unicode() <= u' ')
        --last;
    return Text.mid(first, last - first);
}

namespace {

// The lines of a normalised text (every line ends in CR LF).
QStringList NormalisedLines(const QString &Normalised)
{
    QStringList lines = Normalised.split(kScriptLineBreak);
    // Splitting leaves an empty entry after the final break. Only that one goes, so real blank
    // lines at the end still count towards the footer.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Builds a script of its own for the keys: separator, the table's lines down to the end of its
// header block, the section, then its last kFooterLines lines. An empty answer with TooShort false
// means there is nothing to move.
QString ScriptJoiner::ForeignKeyPiece(const QString &Normalised, bool &TooShort)
{
    TooShort = false;
    const qsizetype begin = Normalised.indexOf(kForeignKeysBegin);
    if (begin < 0)
        return QString();
    const qsizetype a = begin + kForeignKeysBegin.size();
    // A script holding only the opening marker has no section to move.
    const qsizetype b = Normalised.indexOf(kForeignKeysEnd);
    // The difference is also negative, and so too small, when the closing marker stands before the
    // opening one.
    if (b < 0 || b - a < kMinForeignKeySection)
        return QString();

    const QStringList lines = NormalisedLines(Normalised);
    qsizetype mark = 0;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (lines.at(l).contains(kScriptBeginMark)) {
            mark = l;
            break;
        }
    }
    // Index of the last header line. Without a begin mark, mark stays 0 and the header is counted
    // from the top of the text.
    const qsizetype h = mark + kHeaderLinesAfterBegin;
    if (h >= lines.size() || lines.size() < kFooterLines) {
        TooShort = true;
        return QString();
    }

    QString piece = kScriptSeparator;
    for (qsizetype l = 0; l <= h; ++l) {
        piece += lines.at(l);
        piece += kScriptLineBreak;
    }
    piece += TrimScriptText(Normalised.mid(a, b - a));
    piece += kScriptLineBreak;
    piece += kScriptLineBreak;
    for (qsizetype l = lines.size() - kFooterLines; l < lines.size(); ++l) {
        piece += lines.at(l);
        piece += kScriptLineBreak;
    }
    return piece;
}

ScriptJoiner::ScriptJoiner(JoinOptions Options)
    : m_options(std::move(Options))
{
}

JoinResult ScriptJoiner::Join(const JoinSource &Source, const std::function<bool(const QString &Piece)> &Emit)
{
    JoinResult result;
    const int count = Source.Count;
    const int progressCount = 2 * count - 2;
    bool targetHoldsText = false;

    // Asks on indexes 0, 5, 10 and so on in each pass, before the object's script is fetched.
    const auto cancelled = [&](int i, int completed) {
        return i % 5 == 0 && m_options.Cancel && m_options.Cancel(m_options.CancelText, completed, progressCount);
    };
    // An empty piece counts as written without calling Emit, and targetHoldsText turns true only
    // after a piece was accepted.
    const auto emit = [&](const QString &piece) {
        if (piece.isEmpty())
            return true;
        if (!Emit(piece))
            return false;
        targetHoldsText = true;
        return true;
    };
    const auto fail = [&](JoinEnd end, int pass, int index, QString message = QString()) {
        result.End = end;
        result.FailedPass = pass;
        result.FailedIndex = index;
        result.Message = std::move(message);
        return result;
    };

    // Pass 1: every object without its foreign keys.
    for (int i = 0; i < count; ++i) {
        if (cancelled(i, i)) {
            result.End = JoinEnd::Cancelled;
            return result;
        }
        ObjectScript script;
        const ScriptAnswer answer = Source.Script(i, script);
        if (answer == ScriptAnswer::NoOperation) {
            if (m_options.NoOperation == JoinNoOperation::Fail)
                return fail(JoinEnd::Failed, 1, i);
            continue;
        }
        if (answer == ScriptAnswer::Failed)
            return fail(JoinEnd::Failed, 1, i);

        const QString text = NormaliseScriptLines(script.Script);
        const bool byPosition = m_options.Separators == JoinSeparators::ByPosition;
        QString piece;
        // By position, object 2 gets a separator even if objects 0 and 1 had no script. Otherwise
        // it gets one only when text has already gone out.
        if (byPosition ? i > 0 : targetHoldsText)
            piece += kScriptSeparator;
        const qsizetype begin = text.indexOf(kForeignKeysBegin);
        if (begin < 0) {
            piece += text;
        } else {
            const QString before = TrimScriptText(text.left(begin));
            piece += before;
            // Left out only when the separator would be the first thing in the target, unless
            // separators go by position.
            if (byPosition || targetHoldsText || !before.isEmpty())
                piece += kScriptSeparator;
            QString after;
            const qsizetype end = text.indexOf(kForeignKeysEnd);
            if (end >= 0) {
                // Text resumes on the line after the closing marker, so the rest of the marker's
                // own line is dropped.
                const qsizetype lineBreak = text.indexOf(kScriptLineBreak, end + kForeignKeysEnd.size());
                if (lineBreak >= 0)
                    after = TrimScriptText(text.mid(lineBreak + kScriptLineBreak.size()));
            }
            piece += after;
            piece += kScriptLineBreak;
        }
        if (!emit(piece))
            return fail(JoinEnd::WriteFailed, 1, i);
    }

    // Pass 2: the foreign keys of every table, in the table's own frame.
    for (int i = 0; i < count; ++i) {
        if (cancelled(i, count + i)) {
            result.End = JoinEnd::Cancelled;
            return result;
        }
        // Only the low seven bits hold the kind, so a table with a higher bit set is still taken.
        if ((Source.Kind(i) & 0x7F) != otTable)
            continue;
        ObjectScript script;
        // Stricter than pass 1: NoOperation for a table also ends the join as Failed here.
        if (Source.Script(i, script) != ScriptAnswer::Written)
            return fail(JoinEnd::Failed, 2, i);
        bool tooShort = false;
        const QString piece = ForeignKeyPiece(NormaliseScriptLines(script.Script), tooShort);
        if (tooShort)
            return fail(JoinEnd::TooShort, 2, i,
                        QStringLiteral("The table's script is shorter than its header block and footer"));
        if (!emit(piece))
            return fail(JoinEnd::WriteFailed, 2, i);
    }
    return result;
}

} // namespace tamzo::dialogs
