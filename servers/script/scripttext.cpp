/*
 * Prepares text for a SQL script: trims and tests it, fills header templates, delimits names and
 * breaks lines a batch-splitting client would read as GO. The two functions that break such lines
 * share one path: a quick search for "go", then a scan that leaves the text unchanged and collects
 * split positions, and at the end one insertion pass. Nothing is kept between calls.
 */
#include "scripttext.h"

#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::script {

void raise(const QString &Message)
{
    throw com::ComError(com::E_Fail, Message);
}

QString trimText(const QString &Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    // For " a " first stops at 1 and last at 2, so mid(1, 1) gives "a". In a text of blanks only,
    // first reaches last, the second loop does not run and the result is empty.
    while (first < last && Text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && Text.at(last - 1).unicode() <= 0x20)
        --last;
    return Text.mid(first, last - first);
}

bool isBlank(const QString &Text)
{
    // An empty text counts as blank. A no-break space (U+00A0) lies above U+0020 and counts as
    // content.
    for (const QChar c : Text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

QString replaceIgnoringCase(const QString &Text, const QString &What, const QString &With)
{
    QString result = Text;
    result.replace(What, With, Qt::CaseInsensitive);
    return result;
}

bool hasLineBreak(const QString &Text)
{
    return Text.contains(u'\r') || Text.contains(u'\n');
}

QString lineBreaksAsBlanks(const QString &Text)
{
    if (!hasLineBreak(Text))
        return Text;
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'\r' || c == u'\n') {
            // The LF of a CR LF pair is skipped here, so "a", CR, LF, "b" becomes "a b" with one
            // blank, not two.
            if (c == u'\r' && i + 1 < Text.size() && Text.at(i + 1) == u'\n')
                ++i;
            result += u' ';
        } else {
            result += c;
        }
    }
    return result;
}

QStringList fillTemplateLines(QStringList Lines, std::initializer_list<TemplateValue> Values)
{
    const QString startExecute = QStringLiteral("%StartExecute%");
    const QString endExecute = QStringLiteral("%EndExecute%");
    // Off at the start, so the lines before %StartExecute% come out as comments and do not run as
    // SQL.
    bool executable = false;
    for (QString &line : Lines) {
        // Left in, a line of just these words would become "-- ** Script Begin **" through the
        // prefix below, the same text as kScriptBegin, and so look like the end of the header.
        line = replaceIgnoringCase(line, QStringLiteral("** Script Begin **"), QString());
        // The values go in one after another, so a value that holds the placeholder of a later
        // entry has that filled in as well.
        for (const TemplateValue &v : Values)
            line = replaceIgnoringCase(line, QString::fromLatin1(v.placeholder), lineBreaksAsBlanks(v.value));
        if (line.contains(startExecute, Qt::CaseInsensitive)) {
            line = replaceIgnoringCase(line, startExecute, QStringLiteral("-- Start your script"));
            executable = true;
        }
        // Tested after the start marker, so a line with both markers leaves the block switched
        // off. The end line gets the prefix too: "%EndExecute%" becomes "-- -- End your script".
        if (line.contains(endExecute, Qt::CaseInsensitive)) {
            line = replaceIgnoringCase(line, endExecute, QStringLiteral("-- End your script"));
            executable = false;
        }
        if (!executable)
            line.prepend(QStringLiteral("-- "));
    }
    return Lines;
}

QString delimitName(const QString &Name, const QString &Left, const QString &Right)
{
    QString text;
    appendDelimitedName(text, Name, Left, Right);
    return text;
}

void appendDelimitedName(QString &Text, const QString &Name, const QString &Left, const QString &Right)
{
    // Both delimiters must match for a branch to apply. In double quotes the name a"b becomes
    // "a""b"; with any other pair, two empty ones included, the name goes in unchanged.
    if (Left == QLatin1String("[") && Right == QLatin1String("]")) {
        Text += u'[';
        Text += Name.contains(u']') ? BracketStr(Name) : Name;
        Text += u']';
    } else if (Left == QLatin1String("\"") && Right == QLatin1String("\"")) {
        Text += u'"';
        Text += QString(Name).replace(u'"', QLatin1String("\"\""));
        Text += u'"';
    } else {
        Text += Left;
        Text += Name;
        Text += Right;
    }
}

// ---- batch-end lines inside literals ----

namespace {

// The continuation that goes between the two letters of a batch-end line.
const QString kLetterContinuation = QStringLiteral("\\\r\n");

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The end of the line that starts at Start (the position of its line
// break, or the text's end).
qsizetype lineEnd(QStringView Text, qsizetype Start)
{
    // With Start at the text's end the result is Start itself, which gives the callers an empty
    // last line.
    qsizetype i = Start;
    while (i < Text.size() && !isLineBreak(Text[i]))
        ++i;
    return i;
}

// The position after the line break at Pos (CR LF counts as one).
qsizetype afterLineBreak(QStringView Text, qsizetype Pos)
{
    // Pos must be the index of a line break inside the text, as it is read without a range check.
    if (Text[Pos] == u'\r' && Pos + 1 < Text.size() && Text[Pos + 1] == u'\n')
        return Pos + 2;
    return Pos + 1;
}

// The position right after the "G" of the batch-end line that starts at
// Start.
qsizetype letterSplit(QStringView Text, qsizetype Start)
{
    // Needs no range check because it is called only for lines isBatchEndLine accepted, which hold
    // a "G" after the blanks. For "  GO" at 0 it answers 3, between the letters.
    qsizetype i = Start;
    while (Text[i].isSpace())
        ++i;
    return i + 1;
}

// Text with kLetterContinuation put at each of the positions (ascending).
void insertContinuations(QString &Text, const QList<qsizetype> &Positions)
{
    // Works from the last position back, so an insertion never shifts one still to come. With
    // positions 1 and 5, inserting at 1 first would move the second to 8.
    for (qsizetype k = Positions.size(); k-- > 0;)
        Text.insert(Positions.at(k), kLetterContinuation);
}

bool mayHoldBatchEnd(const QString &Text)
{
    // A quick filter that may say yes too often ("category" holds "go") but never misses a
    // batch-end line, whose two letters stand together.
    return Text.contains(QLatin1String("go"), Qt::CaseInsensitive);
}

} // namespace

bool isBatchEndLine(QStringView Line)
{
    qsizetype i = 0;
    const qsizetype n = Line.size();
    while (i < n && Line[i].isSpace())
        ++i;
    // The length is tested first, so both characters read after it exist.
    if (i + 2 > n || Line[i].toLower() != u'g' || Line[i + 1].toLower() != u'o')
        return false;
    i += 2;
    // Whatever follows the word (a repeat count, a comment, or text the
    // clients fail on), but not a longer word.
    if (i == n)
        return true;
    const QChar next = Line[i];
    // A digit is not excluded, so "GO2" and "GO;" count as batch-end lines while "GO_1" does not.
    return !next.isLetter() && next != u'_' && next != u'@' && next != u'#' && next != u'$';
}

void breakBatchEndLines(QString &Text)
{
    if (!mayHoldBatchEnd(Text))
        return;
    // The view reads Text's own buffer, so Text must not change until the loop is done.
    const QStringView view(Text);
    QList<qsizetype> splits;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = lineEnd(view, start);
        if (isBatchEndLine(view.mid(start, end - start)))
            splits << letterSplit(view, start);
        if (end >= view.size())
            break;
        start = afterLineBreak(view, end);
    }
    insertContinuations(Text, splits);
}

QList<int> breakBatchEndLinesInLiterals(QString &Sql)
{
    QList<int> broken;
    if (!mayHoldBatchEnd(Sql))
        return broken;
    enum class State { Code, Literal, LineComment, BlockComment, Bracketed, DoubleQuoted };
    const QStringView text(Sql);
    const qsizetype n = text.size();
    QList<qsizetype> splits;
    State state = State::Code;
    int depth = 0;
    int lineIndex = 0;
    qsizetype i = 0;
    bool lineStart = true;
    while (i < n) {
        if (lineStart) {
            lineStart = false;
            // Only a line that begins inside a literal is tested. In 'a, CR LF, GO, CR LF, b' the
            // line with index 1 is, and its split position is 5, between "G" and "O".
            if (state == State::Literal) {
                const qsizetype end = lineEnd(text, i);
                if (isBatchEndLine(text.mid(i, end - i))) {
                    splits << letterSplit(text, i);
                    broken << lineIndex;
                }
            }
        }
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (isLineBreak(c)) {
            // A line break ends only a line comment; the other states run on into the next line.
            if (state == State::LineComment)
                state = State::Code;
            i = afterLineBreak(text, i);
            ++lineIndex;
            lineStart = true;
            continue;
        }
        switch (state) {
        case State::Code:
            if (c == u'\'') {
                state = State::Literal;
            } else if (c == u'-' && next == u'-') {
                state = State::LineComment;
                ++i;
            } else if (c == u'/' && next == u'*') {
                state = State::BlockComment;
                depth = 1;
                ++i;
            } else if (c == u'[') {
                state = State::Bracketed;
            } else if (c == u'"') {
                state = State::DoubleQuoted;
            }
            break;
        case State::Literal:
            if (c == u'\'') {
                // A doubled quote is a quote within the literal: both characters are passed and
                // the state stays.
                if (next == u'\'')
                    ++i;
                else
                    state = State::Code;
            }
            break;
        case State::LineComment:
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
        case State::Bracketed:
            if (c == u']') {
                if (next == u']')
                    ++i;
                else
                    state = State::Code;
            }
            break;
        case State::DoubleQuoted:
            if (c == u'"') {
                if (next == u'"')
                    ++i;
                else
                    state = State::Code;
            }
            break;
        }
        ++i;
    }
    // A text that does not end outside every literal, name and block
    // comment is not read as the server would (a header block typed with
    // an open quote): it is left as it is rather than changed by a guess.
    if (state != State::Code && state != State::LineComment)
        return {};
    insertContinuations(Sql, splits);
    return broken;
}

} // namespace tamzo::script
