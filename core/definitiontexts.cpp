#include "definitiontexts.h"

#include <algorithm>
#include <vector>

namespace tamzo::definitions {

namespace {

const QString CRLF = QStringLiteral("\r\n");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The unit with an ASCII capital lowered.
char16_t lowered(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

// The two units at `at` are "/*", "*/" or "--".
bool commentMarkAt(QStringView text, qsizetype at)
{
    if (at < 0 || at + 1 >= text.size())
        return false;
    const QChar a = text[at];
    const QChar b = text[at + 1];
    return (a == u'/' && b == u'*') || (a == u'*' && b == u'/') || (a == u'-' && b == u'-');
}

// A name or owner written as it is: ASCII letters, digits and underscores,
// not starting with a digit.
bool isPlainName(const QString &name)
{
    if (name.isEmpty() || (name[0] >= u'0' && name[0] <= u'9'))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'))
            return false;
    }
    return true;
}

// The text with every `mark` written twice.
QString doubled(QStringView text, QChar mark)
{
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        out += c;
        if (c == mark)
            out += c;
    }
    return out;
}

// The closing mark of the name or literal opened at `open` (the mark
// doubled inside stands for itself), on the line; -1 when there is none.
qsizetype closingMark(QStringView line, qsizetype open, QChar close)
{
    for (qsizetype i = open + 1; i < line.size(); ++i) {
        if (line[i] != close)
            continue;
        if (i + 1 < line.size() && line[i + 1] == close)
            ++i;
        else
            return i;
    }
    return -1;
}

// Where the first "*/" at or after `from` starts; -1 when there is none.
qsizetype blockEnd(QStringView line, qsizetype from)
{
    for (qsizetype i = from; i + 1 < line.size(); ++i)
        if (line[i] == u'*' && line[i + 1] == u'/')
            return i;
    return -1;
}

// The lines of a text as splitLines cuts them, read in place.
class LineReader
{
public:
    explicit LineReader(QStringView text) : m_text(text) {}

    // The next line; false past the last one.
    bool next(QStringView &line)
    {
        const qsizetype n = m_text.size();
        if (m_next >= n)
            return false;
        qsizetype end = m_next;
        while (end < n && m_text[end] != u'\r' && m_text[end] != u'\n')
            ++end;
        line = m_text.mid(m_next, end - m_next);
        m_next = end;
        if (end < n)
            m_next += m_text[end] == u'\r' && end + 1 < n && m_text[end + 1] == u'\n' ? 2 : 1;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_next = 0;
};

// The text's lines, each followed by CR LF, with the units [from, to) of
// line `lineIndex` replaced by `insert`: the text written once.
QString rewritten(QStringView text, int lineIndex, qsizetype from, qsizetype to, QStringView insert)
{
    QString out;
    out.reserve(text.size() + insert.size() + 16);
    LineReader reader(text);
    QStringView line;
    for (int index = 0; reader.next(line); ++index) {
        if (index == lineIndex)
            out.append(line.left(from)).append(insert).append(line.mid(to));
        else
            out.append(line);
        out.append(CRLF);
    }
    return out;
}

// The comment spans of one line, read one at a time from left to right
// as CommentScanner::next finds them, with no list kept: a caller asking
// about positions in growing order reads the line once. The first span is
// read on construction.
class SpanReader
{
public:
    SpanReader() = default;
    SpanReader(QStringView line, bool inBlock) : m_line(line), m_inBlock(inBlock), m_opening(inBlock)
    {
        m_has = read(m_span);
    }

    bool contains(qsizetype position)
    {
        while (m_has && m_span.last < position)
            m_has = read(m_span);
        return m_has && m_span.first <= position;
    }
    // The end of the span holding `position` plus one; `position` itself
    // outside the spans.
    qsizetype past(qsizetype position) { return contains(position) ? m_span.last + 1 : position; }

    // The spans not yet passed, the line read to its end.
    QList<Span> rest()
    {
        QList<Span> spans;
        while (m_has) {
            spans.append(m_span);
            m_has = read(m_span);
        }
        return spans;
    }
    // Whether a block comment runs on past the line; the line is read to
    // its end.
    bool inBlockAfter()
    {
        while (m_has)
            m_has = read(m_span);
        return m_inBlock;
    }

private:
    // The next span; false when the line holds no more. The first mark
    // found decides, a block comment's end is looked for once, from its
    // start on, and so is the closing mark of a name or literal; one that
    // has none on the line makes every later opening mark of its kind an
    // ordinary unit.
    bool read(Span &span)
    {
        const qsizetype n = m_line.size();
        if (m_done)
            return false;
        if (m_opening) {
            m_opening = false;
            const qsizetype end = blockEnd(m_line, 0);
            if (end < 0) {
                m_done = true;
                span = {0, n - 1};
                return n > 0;
            }
            span = {0, end + 1};
            m_inBlock = false;
            m_i = m_free = end + 2;
            return true;
        }
        while (m_i < n) {
            const qsizetype i = m_i;
            const QChar c = m_line[i];
            const QChar d = i + 1 < n ? m_line[i + 1] : QChar();
            if (c == u'-' && d == u'-') {
                span = {i, n - 1};
                m_done = true;
                return true;
            }
            if (c == u'/' && d == u'*') {
                const qsizetype end = blockEnd(m_line, i + 2);
                if (end < 0) {
                    span = {i, n - 1};
                    m_inBlock = true;
                    m_done = true;
                    return true;
                }
                span = {i, end + 1};
                m_i = m_free = end + 2;
                return true;
            }
            if (c == u'*' && d == u'/') {
                // A comment end with no start before it on this line.
                span = {m_free, i + 1};
                m_i = m_free = i + 2;
                return true;
            }
            const int kind = c == u'[' ? 0 : c == u'"' ? 1 : c == u'\'' ? 2 : -1;
            if (kind >= 0 && !m_unclosed[kind]) {
                const qsizetype end = closingMark(m_line, i, kind == 0 ? QChar(u']') : c);
                if (end < 0)
                    m_unclosed[kind] = true;
                else
                    m_i = end;
            }
            ++m_i;
        }
        m_done = true;
        return false;
    }

    QStringView m_line;
    bool m_inBlock = false; // a block comment open at the scan's place
    bool m_opening = false; // the line starts inside a block comment not yet read
    bool m_done = false;
    bool m_unclosed[3] = {false, false, false}; // "]", double quote, single quote
    qsizetype m_i = 0;
    qsizetype m_free = 0; // the start of the text after the last span
    Span m_span;
    bool m_has = false; // m_span holds the span reached
};

// A lowered word found in a text read with its ASCII capitals lowered,
// one pass however the word's beginnings repeat in the text (the
// Knuth-Morris-Pratt table of the word).
class WordFinder
{
public:
    explicit WordFinder(QStringView word) : m_word(word), m_fallback(std::size_t(word.size()), 0)
    {
        for (qsizetype i = 1, k = 0; i < word.size(); ++i) {
            while (k > 0 && word[i] != word[k])
                k = m_fallback[std::size_t(k - 1)];
            if (word[i] == word[k])
                ++k;
            m_fallback[std::size_t(i)] = k;
        }
    }

    // The first place at or after `from` where the word starts; -1.
    qsizetype find(QStringView text, qsizetype from) const
    {
        const qsizetype m = m_word.size();
        const qsizetype n = text.size();
        const char16_t first = m_word[0].unicode();
        qsizetype k = 0;
        for (qsizetype i = std::max<qsizetype>(from, 0); i < n; ++i) {
            if (k == 0) {
                // Nothing matched yet: on to the word's first unit.
                while (i < n && lowered(text[i]) != first)
                    ++i;
                if (i == n)
                    return -1;
            }
            const char16_t c = lowered(text[i]);
            while (k > 0 && c != m_word[k].unicode())
                k = m_fallback[std::size_t(k - 1)];
            if (c == m_word[k].unicode() && ++k == m)
                return i - m + 1;
        }
        return -1;
    }

private:
    QStringView m_word;
    std::vector<qsizetype> m_fallback; // the longest border of each prefix
};

// The lines of a text read in order, each once, with its comment spans
// read as positions are asked in growing order: the current line, its
// spans and a position in it. The lines are a list's or a text's, read in
// place.
class TextWalk
{
public:
    explicit TextWalk(const QStringList &lines) : m_list(&lines), m_reader(QStringView()) {}
    explicit TextWalk(QStringView text) : m_reader(text) {}

    int line() const { return m_line; }
    qsizetype position() const { return m_pos; }
    QStringView currentLine() const { return m_current; }
    bool lineStartsInBlock() const { return m_startsInBlock; }

    // The first place, from the first line, where the lowered `word`
    // stands as a keyword (see findKeyword); the walk stands behind it.
    bool findKeyword(const QString &word)
    {
        if (word.isEmpty())
            return false;
        const WordFinder finder(word);
        while (nextLine()) {
            const QStringView text = m_current;
            qsizetype from = 0;
            for (qsizetype at = finder.find(text, from); at >= 0; at = finder.find(text, from)) {
                const qsizetype within = at - from;
                const qsizetype after = at + word.size();
                const qsizetype following = text.size() - after;
                const bool before =
                    within == 0 || isBlank(text[at - 1]) || (within > 1 && commentMarkAt(text, at - 2));
                const bool behind =
                    following == 0 || isBlank(text[after]) || (following > 1 && commentMarkAt(text, after));
                if (before && behind && !m_spans.contains(at)) {
                    m_pos = after;
                    m_at = at;
                    return true;
                }
                from = after;
            }
        }
        return false;
    }
    qsizetype keywordAt() const { return m_at; }

    // Past blanks, control characters and comments, on this line only or
    // on to the next ones; false at the end of the line or the text.
    bool skipFiller(bool sameLine)
    {
        for (;;) {
            const QStringView text = m_current;
            while (m_pos < text.size()) {
                const qsizetype past = m_spans.past(m_pos);
                if (past != m_pos)
                    m_pos = past;
                else if (text[m_pos].unicode() <= 0x20)
                    ++m_pos;
                else
                    return true;
            }
            if (sameLine || !nextLine())
                return false;
        }
    }

    // The ASCII letters standing here, lowered; the walk passes them.
    QString word()
    {
        const QStringView text = m_current;
        const qsizetype start = m_pos;
        while (m_pos < text.size() && isAsciiLetter(text[m_pos]))
            ++m_pos;
        return asciiLower(text.mid(start, m_pos - start));
    }

private:
    static bool isAsciiLetter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    }

    // On to the next line (the first at the start), the block comment
    // state carried over from the end of the one left.
    bool nextLine()
    {
        const bool inBlock = m_line >= 0 && m_spans.inBlockAfter();
        if (m_list) {
            if (m_line + 1 >= m_list->size())
                return false;
            m_current = (*m_list)[m_line + 1];
        } else if (!m_reader.next(m_current)) {
            return false;
        }
        ++m_line;
        m_startsInBlock = inBlock;
        m_spans = SpanReader(m_current, inBlock);
        m_pos = 0;
        return true;
    }

    const QStringList *m_list = nullptr;
    LineReader m_reader;
    int m_line = -1;
    QStringView m_current;
    bool m_startsInBlock = false;
    SpanReader m_spans;
    qsizetype m_pos = 0;
    qsizetype m_at = -1;
};

// One segment of a dotted name as written: [start, end) in its line and its
// opening mark ("[", a double quote or none).
struct NamePart
{
    qsizetype start = 0;
    qsizetype end = 0;
    QChar open;

    QChar close() const { return open == u'[' ? QChar(u']') : open; }
    // What stands between its marks (the whole segment when it has none).
    QStringView content(QStringView line) const
    {
        return open.isNull() ? line.mid(start, end - start) : line.mid(start + 1, end - start - 2);
    }
};

// The name a segment spells: its doubled closing marks made single.
QString partText(QStringView line, const NamePart &part)
{
    const QStringView content = part.content(line);
    if (part.open.isNull())
        return content.toString();
    const QChar close = part.close();
    QString out;
    out.reserve(content.size());
    for (qsizetype i = 0; i < content.size(); ++i) {
        out += content[i];
        if (content[i] == close)
            ++i;
    }
    return out;
}

// Whether the segment names `name`, ASCII capitals lowered on both sides.
bool partIs(QStringView line, const NamePart &part, QStringView name)
{
    const QStringView content = part.content(line);
    const bool delimited = !part.open.isNull();
    const QChar close = part.close();
    qsizetype k = 0;
    for (qsizetype i = 0; i < content.size(); ++i, ++k) {
        if (k >= name.size() || lowered(content[i]) != lowered(name[k]))
            return false;
        if (delimited && content[i] == close)
            ++i;
    }
    return k == name.size();
}

// What ends a name written without brackets or quotes.
bool endsPlainName(QStringView line, qsizetype at)
{
    const QChar c = line[at];
    if (c.unicode() <= 0x20 || c == u'.' || c == u'(' || c == u')' || c == u'[' || c == u'"' || c == u';' ||
        c == u',' || c == u'\'')
        return true;
    const QChar d = at + 1 < line.size() ? line[at + 1] : QChar();
    return (c == u'-' && d == u'-') || (c == u'/' && d == u'*');
}

// A dotted name (owner.name, or a name alone): the number of its segments
// (0: none), where it starts, and its last two segments.
struct DottedName
{
    int parts = 0;
    qsizetype start = 0;
    NamePart owner; // the segment before the last, when there are two or more
    NamePart last;
};

// The dotted name that starts at `at` of the line, blanks and tabs
// allowed around the dots; none when no name stands there or a bracket or
// quote is not closed on the line.
DottedName readDottedName(QStringView line, qsizetype at)
{
    DottedName name;
    name.start = at;
    const qsizetype n = line.size();
    for (;;) {
        if (at >= n)
            return {};
        NamePart part;
        part.start = at;
        const QChar first = line[at];
        if (first == u'[' || first == u'"') {
            part.open = first;
            const qsizetype close = closingMark(line, at, part.close());
            if (close < 0)
                return {};
            part.end = close + 1;
        } else {
            qsizetype i = at;
            while (i < n && !endsPlainName(line, i))
                ++i;
            if (i == at)
                return {};
            part.end = i;
        }
        name.owner = name.last;
        name.last = part;
        ++name.parts;
        qsizetype next = part.end;
        while (next < n && isBlank(line[next]))
            ++next;
        if (next >= n || line[next] != u'.')
            return name;
        ++next;
        while (next < n && isBlank(line[next]))
            ++next;
        at = next;
    }
}

// The name a CREATE statement gives its object: behind the first CREATE
// keyword outside comments, its kind (one word, after OR ALTER when
// written) and comments or line breaks, the dotted name on its line. The
// walk stands on that name's line.
DottedName createdName(TextWalk &walk)
{
    if (!walk.findKeyword(QStringLiteral("create")) || !walk.skipFiller(false))
        return {};
    QString kind = walk.word();
    if (kind == u"or") {
        if (!walk.skipFiller(false) || walk.word() != u"alter" || !walk.skipFiller(false))
            return {};
        kind = walk.word();
    }
    if (kind.isEmpty() || !walk.skipFiller(false))
        return {};
    return readDottedName(walk.currentLine(), walk.position());
}

} // namespace

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString joinLines(const QStringList &lines)
{
    QString out;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    out.reserve(size);
    for (const QString &line : lines)
        out += line + CRLF;
    return out;
}

QString trimmed(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && text[first].unicode() <= 0x20)
        ++first;
    while (last >= first && text[last].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first + 1);
}

QString asciiLower(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *d++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return out;
}

// ---- comments ---------------------------------------------------------------------------

QList<Span> CommentScanner::next(QStringView line)
{
    SpanReader reader(line, m_inBlock);
    QList<Span> spans = reader.rest();
    m_inBlock = reader.inBlockAfter();
    return spans;
}

bool inSpans(const QList<Span> &spans, qsizetype position)
{
    for (const Span &s : spans)
        if (position >= s.first && position <= s.last)
            return true;
    return false;
}

// ---- the object's name and its owner ------------------------------------------------------

NamePlace findName(const QString &definition, const QString &name)
{
    NamePlace place;
    place.text = definition;
    if (name.isEmpty())
        return place;
    TextWalk walk{QStringView(definition)};
    const DottedName dotted = createdName(walk);
    const QStringView line = walk.currentLine();
    if (dotted.parts == 0 || !partIs(line, dotted.last, name))
        return place;
    place.line = walk.line();
    place.bracketed = dotted.last.open == u'[';
    place.quoted = dotted.last.open == u'"';
    if (dotted.parts > 1) {
        // The owner, its dot and every segment before them go.
        place.qualified = true;
        place.owner = partText(line, dotted.owner);
        place.text = rewritten(definition, place.line, dotted.start, dotted.last.start, {});
    }
    place.pos = int(dotted.start) + 1;
    return place;
}

QString ownerPrefix(const QString &owner, bool bracketed, bool quoted)
{
    if (owner.isEmpty())
        return {};
    if (bracketed)
        return u'[' + doubled(owner, u']') + QStringLiteral("].");
    if (quoted)
        return u'"' + doubled(owner, u'"') + QStringLiteral("\".");
    if (isPlainName(owner))
        return owner + u'.';
    return u'[' + doubled(owner, u']') + QStringLiteral("].");
}

QString insertOwner(const QString &definition, int line, int pos, bool bracketed, bool quoted, const QString &owner)
{
    if (line < 0 || pos < 1 || owner.isEmpty())
        return definition;
    QStringList lines = splitLines(definition);
    if (line >= lines.size() || pos - 1 > lines[line].size())
        return definition;
    lines[line].insert(pos - 1, ownerPrefix(owner, bracketed, quoted));
    return joinLines(lines);
}

// ---- the SET statements -----------------------------------------------------------------

Wrapped wrapInSettings(const QString &body, bool ansiNulls, bool quoted)
{
    static const QString quotedOff = QStringLiteral("SET QUOTED_IDENTIFIER OFF\r\nGO\r\n");
    static const QString quotedOn = QStringLiteral("SET QUOTED_IDENTIFIER ON\r\nGO\r\n");
    static const QString nullsOff = QStringLiteral("SET ANSI_NULLS OFF\r\nGO\r\n");
    static const QString nullsOn = QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\n");
    QString before;
    QString behind;
    Wrapped w;
    if (!quoted) {
        before += quotedOff;
        behind.prepend(quotedOn);
        w.lineShift += 2;
    }
    if (!ansiNulls) {
        before += nullsOff;
        behind.prepend(nullsOn);
        w.lineShift += 2;
    }
    w.text = before + body + CRLF + QStringLiteral("GO") + CRLF;
    w.setPos = int(w.text.size());
    w.text += behind;
    return w;
}

// ---- repair of a renamed object --------------------------------------------------------

KeywordPlace findKeyword(const QStringList &lines, const QString &keyword)
{
    KeywordPlace place;
    TextWalk walk(lines);
    if (walk.findKeyword(asciiLower(keyword))) {
        place.line = walk.line();
        place.at = walk.keywordAt();
        place.spans = SpanReader(walk.currentLine(), walk.lineStartsInBlock()).rest();
    }
    return place;
}

NameFix fixName(const QString &definition, const QString &keyword, const QString &owner, const QString &name)
{
    NameFix fix;
    fix.text = definition;
    TextWalk walk{QStringView(definition)};
    if (!walk.findKeyword(asciiLower(keyword)))
        return fix;
    fix.line = walk.line();
    // The dotted name behind the keyword, on its line.
    if (!walk.skipFiller(true))
        return fix;
    const QStringView line = walk.currentLine();
    const DottedName dotted = readDottedName(line, walk.position());
    if (dotted.parts < 2 || !partIs(line, dotted.owner, owner))
        return fix;
    fix.ownerFound = true;
    const NamePart &old = dotted.last;
    fix.bracketed = old.open == u'[';
    fix.quoted = old.open == u'"';
    const QString written = fix.bracketed ? u'[' + doubled(name, u']') + u']'
                            : fix.quoted  ? u'"' + doubled(name, u'"') + u'"'
                            : isPlainName(name) ? name
                                                : u'[' + doubled(name, u']') + u']';
    fix.text = rewritten(definition, fix.line, old.start, old.end, written);
    fix.fixed = true;
    return fix;
}

} // namespace tamzo::definitions
