/*
 * Cuts a script into batches at its GO lines, lists the GO lines that cannot be parsed, and scans
 * a batch for a literal, name or comment left open. The cut looks at whole lines and ignores
 * quoting, so a GO line inside a literal splits it, and the scan then finds the batch before that
 * line open. firstOpenBatch joins the two steps for a whole script.
 */
#include "batchsplit.h"

#include <QRegularExpression>

namespace tamzo::testing {

namespace {

// The lines of Script, cut at LF, each without the CR before its LF.
QStringList scriptLines(const QString &Script)
{
    // Empty lines are kept, so a script ending in LF yields a last empty line.
    QStringList lines = Script.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

} // namespace

QStringList sqlcmdBatches(const QString &Script)
{
    static const QRegularExpression goLine(QStringLiteral("^\\s*GO(\\s+\\d+)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList batches;
    QStringList current;
    for (const QString &line : scriptLines(Script)) {
        if (goLine.match(line).hasMatch()) {
            // Added even when empty, so two GO lines in a row give an empty batch. A repeat count
            // does not repeat the batch.
            batches << current.join(u'\n');
            current.clear();
        } else {
            current << line;
        }
    }
    // "A\nGO" gives one batch, but "A\nGO\n" gives a second, empty one from the empty line after
    // the last LF.
    if (!current.isEmpty())
        batches << current.join(u'\n');
    return batches;
}

QStringList unparsableGoLines(const QString &Script)
{
    // The lookahead passes over GOTO and GO_x but lets "GO;" and "GO1" through; goCommand then
    // accepts neither, so both are reported.
    static const QRegularExpression goWord(QStringLiteral("^\\s*GO(?![A-Za-z_@#$])"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression goCommand(QStringLiteral("^\\s*GO(\\s+\\d+)?\\s*(--.*)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList lines;
    for (const QString &line : scriptLines(Script)) {
        if (goWord.match(line).hasMatch() && !goCommand.match(line).hasMatch())
            lines << line;
    }
    return lines;
}

QString openAtEnd(const QString &Batch)
{
    // One state is enough because an opener inside another construct is plain text: the dashes in
    // '--' start no comment.
    enum class State { Code, Literal, LineComment, BlockComment, Bracketed, Quoted };
    State state = State::Code;
    int depth = 0;
    const qsizetype n = Batch.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Batch.at(i);
        // At the last character this is a null QChar, which matches none of the characters tested
        // below.
        const QChar next = i + 1 < n ? Batch.at(i + 1) : QChar();
        switch (state) {
        case State::Code:
            if (c == u'\'') {
                state = State::Literal;
            } else if (c == u'[') {
                state = State::Bracketed;
            } else if (c == u'"') {
                state = State::Quoted;
            } else if (c == u'-' && next == u'-') {
                state = State::LineComment;
                ++i;
            } else if (c == u'/' && next == u'*') {
                state = State::BlockComment;
                depth = 1;
                ++i;
            }
            break;
        case State::Literal:
        case State::Bracketed:
        case State::Quoted: {
            const QChar close = state == State::Literal ? u'\'' : state == State::Bracketed ? u']' : u'"';
            if (c == close) {
                // A doubled closer stands for the character itself: in 'a''b' both middle quotes
                // are skipped and the literal goes on.
                if (next == close)
                    ++i;
                else
                    state = State::Code;
            }
            break;
        }
        case State::LineComment:
            if (c == u'\n' || c == u'\r')
                state = State::Code;
            break;
        case State::BlockComment:
            if (c == u'/' && next == u'*') {
                ++depth;
                ++i;
            } else if (c == u'*' && next == u'/') {
                ++i;
                if (--depth == 0)
                    state = State::Code;
            }
            break;
        }
    }
    switch (state) {
    case State::Literal: return QStringLiteral("literal");
    case State::Bracketed: return QStringLiteral("bracketed name");
    case State::Quoted: return QStringLiteral("quoted name");
    case State::BlockComment: return QStringLiteral("block comment");
    // A line comment running to the end counts as closed.
    default: return QString();
    }
}

QString firstOpenBatch(const QString &Script)
{
    const QStringList batches = sqlcmdBatches(Script);
    for (qsizetype i = 0; i < batches.size(); ++i) {
        const QString open = openAtEnd(batches.at(i));
        // The batch text is filled in last, together with open, so a "%1" in the script stays as
        // written.
        if (!open.isEmpty())
            return QStringLiteral("batch %1 of %2 leaves a %3 open:\n%4")
                .arg(i + 1)
                .arg(batches.size())
                .arg(open, batches.at(i));
    }
    return QString();
}

} // namespace tamzo::testing
