// The definition text routines as they were written before they read
// lines and comment spans in place: each line split off and lowered, its
// spans listed, every segment of a dotted name copied. Kept only as the
// reference the tests compare the present routines with.

#pragma once

#include "definitiontexts.h"

namespace tamzo::definitions::reference {

// The scanner as it listed a line's spans in one call.
class OldScanner
{
public:
    QList<Span> next(QStringView line);

private:
    bool m_inBlock = false;
};

namespace detail {

inline bool isPlainName(const QString &name)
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

inline const QString CRLF = QStringLiteral("\r\n");

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The two units at `at` are "/*", "*/" or "--".
inline bool commentMarkAt(QStringView text, qsizetype at)
{
    if (at < 0 || at + 1 >= text.size())
        return false;
    const QStringView two = text.mid(at, 2);
    return two == u"/*" || two == u"*/" || two == u"--";
}


inline QString doubled(const QString &text, QChar mark)
{
    QString out = text;
    return out.replace(mark, QString(2, mark));
}

// The closing mark of the name or literal opened at `open` (the mark
// doubled inside stands for itself), on the line; -1 when there is none.
inline qsizetype closingMark(QStringView line, qsizetype open, QChar close)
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

// Whether positions of one line, asked in growing order, lie in its
// comment spans (taken in order, as the scanner gives them): each answer
// in constant time over the whole walk.
class SpanCursor
{
public:
    explicit SpanCursor(const QList<Span> &spans) : m_spans(&spans) {}

    bool contains(qsizetype position)
    {
        while (m_next < m_spans->size() && (*m_spans)[m_next].last < position)
            ++m_next;
        return m_next < m_spans->size() && (*m_spans)[m_next].first <= position;
    }
    // The end of the span holding `position` plus one; `position` itself
    // outside the spans.
    qsizetype past(qsizetype position)
    {
        return contains(position) ? (*m_spans)[m_next].last + 1 : position;
    }

private:
    const QList<Span> *m_spans;
    qsizetype m_next = 0;
};

// The lines of a text read in order with one comment scanner: the current
// line, its comment spans and a position in it.
class TextWalk
{
public:
    explicit TextWalk(const QStringList &lines) : m_lines(lines) {}

    int line() const { return m_line; }
    qsizetype position() const { return m_pos; }
    const QList<Span> &spans() const { return m_spans; }
    const QString &currentLine() const { return m_lines[m_line]; }

    // The first place, from the first line, where the lowered `word`
    // stands as a keyword (see findKeyword); the walk stands behind it.
    bool findKeyword(const QString &word)
    {
        if (word.isEmpty())
            return false;
        while (nextLine()) {
            const QString low = asciiLower(m_lines[m_line]);
            SpanCursor inComment(m_spans);
            qsizetype from = 0;
            for (qsizetype at = low.indexOf(word, from); at >= 0; at = low.indexOf(word, from)) {
                const qsizetype within = at - from;
                const qsizetype after = at + word.size();
                const qsizetype following = low.size() - after;
                const bool before = within == 0 || isBlank(low[at - 1]) || (within > 1 && commentMarkAt(low, at - 2));
                const bool behind =
                    following == 0 || isBlank(low[after]) || (following > 1 && commentMarkAt(low, after));
                if (before && behind && !inComment.contains(at)) {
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
            const QString &text = m_lines[m_line];
            SpanCursor inComment(m_spans);
            while (m_pos < text.size()) {
                const qsizetype past = inComment.past(m_pos);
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
        const QString &text = m_lines[m_line];
        const qsizetype start = m_pos;
        while (m_pos < text.size() && isAsciiLetter(text[m_pos]))
            ++m_pos;
        return asciiLower(QStringView(text).mid(start, m_pos - start));
    }

private:
    static bool isAsciiLetter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    }

    // On to the next line (the first at the start), its spans scanned.
    bool nextLine()
    {
        if (m_line + 1 >= m_lines.size())
            return false;
        ++m_line;
        m_spans = m_scanner.next(m_lines[m_line]);
        m_pos = 0;
        return true;
    }

    const QStringList &m_lines;
    OldScanner m_scanner;
    int m_line = -1;
    QList<Span> m_spans;
    qsizetype m_pos = 0;
    qsizetype m_at = -1;
};

// One segment of a dotted name as written: [start, end) in its line, the
// segment itself (brackets or quotes gone, doubled closing marks single) and
// its opening mark ("[", a double quote or none).
struct NamePart
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
    QChar open;
};

// What ends a name written without brackets or quotes.
inline bool endsPlainName(QStringView line, qsizetype at)
{
    const QChar c = line[at];
    return c.unicode() <= 0x20 || c == u'.' || c == u'(' || c == u')' || c == u'[' || c == u'"' || c == u';' ||
           c == u',' || c == u'\'' || (at + 1 < line.size() && (line.mid(at, 2) == u"--" || line.mid(at, 2) == u"/*"));
}

// The dotted name (owner.name, or a name alone) that starts at `at` of
// the line: its segments, blanks and tabs allowed around the dots; none when
// no name stands there or a bracket or quote is not closed on the line.
inline QList<NamePart> readDottedName(QStringView line, qsizetype at)
{
    QList<NamePart> parts;
    const qsizetype n = line.size();
    for (;;) {
        if (at >= n)
            return {};
        NamePart part;
        part.start = at;
        const QChar first = line[at];
        if (first == u'[' || first == u'"') {
            const QChar close = first == u'[' ? QChar(u']') : first;
            part.open = first;
            qsizetype i = at + 1;
            for (;; ++i) {
                if (i >= n)
                    return {};
                if (line[i] != close)
                    continue;
                if (i + 1 < n && line[i + 1] == close) {
                    ++i;
                    continue;
                }
                break;
            }
            part.text = line.mid(at + 1, i - at - 1).toString().replace(QString(2, close), QString(close));
            part.end = i + 1;
        } else {
            qsizetype i = at;
            while (i < n && !endsPlainName(line, i))
                ++i;
            if (i == at)
                return {};
            part.text = line.mid(at, i - at).toString();
            part.end = i;
        }
        parts.append(part);
        qsizetype next = part.end;
        while (next < n && isBlank(line[next]))
            ++next;
        if (next >= n || line[next] != u'.')
            return parts;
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
inline QList<NamePart> createdName(TextWalk &walk)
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
    return readDottedName(QStringView(walk.currentLine()), walk.position());
}

} // namespace detail

using namespace detail;

inline QList<Span> OldScanner::next(QStringView line)
{
    // One pass from left to right: the first mark found decides, a block
    // comment's end is looked for once, from its start on, and so is the
    // closing mark of a name or literal; one that has none on the line
    // makes every later opening mark of its kind an ordinary unit.
    QList<Span> spans;
    const qsizetype n = line.size();
    qsizetype i = 0;
    if (m_inBlock) {
        const qsizetype end = line.indexOf(u"*/");
        if (end < 0) {
            if (n > 0)
                spans.append({0, n - 1});
            return spans;
        }
        spans.append({0, end + 1});
        m_inBlock = false;
        i = end + 2;
    }
    bool unclosed[3] = {false, false, false}; // "]", double quote, single quote
    qsizetype free = i; // the start of the text after the last span
    while (i < n) {
        const QChar c = line[i];
        const QChar d = i + 1 < n ? line[i + 1] : QChar();
        if (c == u'-' && d == u'-') {
            spans.append({i, n - 1});
            break;
        }
        if (c == u'/' && d == u'*') {
            const qsizetype end = line.indexOf(u"*/", i + 2);
            if (end < 0) {
                spans.append({i, n - 1});
                m_inBlock = true;
                break;
            }
            spans.append({i, end + 1});
            i = free = end + 2;
            continue;
        }
        if (c == u'*' && d == u'/') {
            // A comment end with no start before it on this line.
            spans.append({free, i + 1});
            i = free = i + 2;
            continue;
        }
        const int kind = c == u'[' ? 0 : c == u'"' ? 1 : c == u'\'' ? 2 : -1;
        if (kind >= 0 && !unclosed[kind]) {
            const qsizetype end = closingMark(line, i, kind == 0 ? QChar(u']') : c);
            if (end < 0)
                unclosed[kind] = true;
            else
                i = end;
        }
        ++i;
    }
    return spans;
}

inline NamePlace findName(const QString &definition, const QString &name)
{
    NamePlace place;
    place.text = definition;
    if (name.isEmpty())
        return place;
    QStringList lines = splitLines(definition);
    TextWalk walk(lines);
    const QList<NamePart> parts = createdName(walk);
    if (parts.isEmpty() || asciiLower(parts.last().text) != asciiLower(name))
        return place;
    const NamePart &found = parts.last();
    place.line = walk.line();
    place.bracketed = found.open == u'[';
    place.quoted = found.open == u'"';
    const qsizetype start = parts.first().start;
    if (parts.size() > 1) {
        // The owner, its dot and every segment before them go.
        place.qualified = true;
        place.owner = parts[parts.size() - 2].text;
        QString &line = lines[place.line];
        line.remove(start, found.start - start);
        place.text = joinLines(lines);
    }
    place.pos = int(start) + 1;
    return place;
}

inline KeywordPlace findKeyword(const QStringList &lines, const QString &keyword)
{
    KeywordPlace place;
    TextWalk walk(lines);
    if (walk.findKeyword(asciiLower(keyword))) {
        place.line = walk.line();
        place.at = walk.keywordAt();
        place.spans = walk.spans();
    }
    return place;
}

inline NameFix fixName(const QString &definition, const QString &keyword, const QString &owner, const QString &name)
{
    NameFix fix;
    fix.text = definition;
    QStringList lines = splitLines(definition);
    TextWalk walk(lines);
    if (!walk.findKeyword(asciiLower(keyword)))
        return fix;
    fix.line = walk.line();
    // The dotted name behind the keyword, on its line.
    if (!walk.skipFiller(true))
        return fix;
    const QList<NamePart> parts = readDottedName(QStringView(walk.currentLine()), walk.position());
    if (parts.size() < 2 || asciiLower(parts[parts.size() - 2].text) != asciiLower(owner))
        return fix;
    fix.ownerFound = true;
    const NamePart &old = parts.last();
    fix.bracketed = old.open == u'[';
    fix.quoted = old.open == u'"';
    const QString written = fix.bracketed ? u'[' + doubled(name, u']') + u']'
                            : fix.quoted  ? u'"' + doubled(name, u'"') + u'"'
                            : isPlainName(name) ? name
                                                : u'[' + doubled(name, u']') + u']';
    QString &line = lines[fix.line];
    line.replace(old.start, old.end - old.start, written);
    fix.text = joinLines(lines);
    fix.fixed = true;
    return fix;
}

} // namespace tamzo::definitions::reference
