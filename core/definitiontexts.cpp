#include "definitiontexts.h"

#include <optional>

namespace tamzo::definitions {

namespace {

const QString CRLF = QStringLiteral("\r\n");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The two units at `at` are "/*", "*/" or "--".
bool commentMarkAt(QStringView text, qsizetype at)
{
    if (at < 0 || at + 1 >= text.size())
        return false;
    const QStringView two = text.mid(at, 2);
    return two == u"/*" || two == u"*/" || two == u"--";
}

// What may stand right before a name: a tab, a blank, a double quote, a
// dot or "[".
bool opensName(QChar c)
{
    return isBlank(c) || c == u'"' || c == u'.' || c == u'[';
}

// What stands before a name or owner found at `at` (`within` units into
// what was left of the line) lets it start there: nothing, an opener, or
// a comment mark; it is bracketed or quoted by a "[" or a double quote.
bool opensHere(QStringView low, qsizetype at, qsizetype within, bool &bracketed, bool &quoted)
{
    if (within == 0)
        return true;
    const QChar before = low[at - 1];
    if (!opensName(before) && !(within > 1 && commentMarkAt(low, at - 2)))
        return false;
    bracketed = before == u'[';
    quoted = before == u'"';
    return true;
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

QString doubled(const QString &text, QChar mark)
{
    QString out = text;
    return out.replace(mark, QString(2, mark));
}

// The occurrences of `word` in `line` from `from` on, each tested by
// `accept` with its index and its index within what was left of the
// line when it was found (the text up to the end of the previous one is
// dropped before each search, so one that follows another directly stands
// at the start of what is left). The first accepted outside a comment
// span wins.
template <class Accept>
std::optional<qsizetype> firstWord(QStringView line, QStringView word, qsizetype from, const QList<Span> &spans,
                                   Accept &&accept)
{
    if (word.isEmpty())
        return std::nullopt;
    for (qsizetype at = line.indexOf(word, from); at >= 0; at = line.indexOf(word, from)) {
        if (accept(at, at - from) && !inSpans(spans, at))
            return at;
        from = at + word.size();
    }
    return std::nullopt;
}

// The start of the bracketed or quoted name whose closing mark is the unit
// at `end`, read from the start of the line (comments passed over); -1
// when no such name ends there.
qsizetype delimitedNameEndingAt(QStringView line, const QList<Span> &spans, qsizetype end)
{
    qsizetype i = 0;
    while (i <= end) {
        bool skipped = false;
        for (const Span &s : spans) {
            if (i >= s.first && i <= s.last) {
                i = s.last + 1;
                skipped = true;
                break;
            }
        }
        if (skipped)
            continue;
        const QChar c = line[i];
        if (c != u'[' && c != u'"') {
            ++i;
            continue;
        }
        const QChar close = c == u'[' ? QChar(u']') : QChar(u'"');
        qsizetype j = i + 1;
        while (j < line.size()) {
            if (line[j] == close) {
                if (j + 1 < line.size() && line[j + 1] == close) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        if (j == end)
            return i;
        if (j > end)
            return -1;
        i = j + 1;
    }
    return -1;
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
    while (i < n) {
        const qsizetype dash = line.indexOf(u"--", i);
        const qsizetype open = line.indexOf(u"/*", i);
        const qsizetype close = line.indexOf(u"*/", i);
        qsizetype first = -1;
        for (const qsizetype at : {dash, open, close})
            if (at >= 0 && (first < 0 || at < first))
                first = at;
        if (first < 0)
            break;
        if (first == dash) {
            spans.append({dash, n - 1});
            break;
        }
        if (first == open) {
            const qsizetype end = line.indexOf(u"*/", open + 2);
            if (end < 0) {
                spans.append({open, n - 1});
                m_inBlock = true;
                break;
            }
            spans.append({open, end + 1});
            i = end + 2;
            continue;
        }
        // A comment end with no start before it on this line.
        spans.append({i, close + 1});
        i = close + 2;
    }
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
    QStringList lines = splitLines(definition);
    // The name as written: as it is, and, when it holds a closing bracket
    // or a double quote, with that mark doubled as inside brackets or quotes.
    const QString lowered = asciiLower(name);
    QStringList forms{lowered};
    if (lowered.contains(u']'))
        forms << doubled(lowered, u']');
    if (lowered.contains(u'"'))
        forms << doubled(lowered, u'"');
    CommentScanner comments;
    for (int index = 0; index < lines.size(); ++index) {
        const QString low = asciiLower(lines[index]);
        const QList<Span> spans = comments.next(low);
        std::optional<qsizetype> found;
        qsizetype n = 0;
        for (const QString &wanted : forms) {
            n = wanted.size();
            found = firstWord(low, wanted, 0, spans, [&](qsizetype at, qsizetype within) {
                bool bracketed = false;
                bool quoted = false;
                if (!opensHere(low, at, within, bracketed, quoted))
                    return false;
                const qsizetype after = at + n;
                const qsizetype following = low.size() - after;
                if (following == 0)
                    return !bracketed && !quoted;
                const QChar c1 = low[after];
                if (following == 1)
                    return bracketed ? c1 == u']' : quoted ? c1 == u'"' : isBlank(c1) || c1 == u'(';
                const QChar c2 = low[after + 1];
                return ((isBlank(c1) || c1 == u'(') && !bracketed && !quoted) ||
                       (bracketed && c1 == u']' && c2 != u'.') || (quoted && c1 == u'"' && c2 != u'.') ||
                       commentMarkAt(low, after);
            });
            if (found)
                break;
        }
        if (!found)
            continue;

        QString line = lines[index];
        const qsizetype at = *found;
        const qsizetype after = at + n;
        qsizetype g = at; // where the name starts, with its opening mark
        if (after < line.size() && line[after] == u']') {
            place.bracketed = true;
            g = at - 1;
        } else if (after < line.size() && line[after] == u'"') {
            place.quoted = true;
            g = at - 1;
        }
        place.line = index;
        if (g > 0 && line[g - 1] == u'.') {
            // The owner and its dot go.
            const qsizetype ownerEnd = g - 2;
            const qsizetype start = ownerEnd >= 0 && (line[ownerEnd] == u']' || line[ownerEnd] == u'"')
                                        ? delimitedNameEndingAt(line, spans, ownerEnd)
                                        : -1;
            if (start >= 0) {
                const QChar close = line[ownerEnd];
                place.owner = line.mid(start + 1, ownerEnd - start - 1).replace(QString(2, close), QString(close));
                line.remove(start, g - start);
                g = start;
            } else {
                for (qsizetype i = g - 1; i >= 0; --i) {
                    const QChar c = line[i];
                    if (isBlank(c))
                        break;
                    if (c == u'[') {
                        line.remove(i, 1);
                        --g;
                        break;
                    }
                    if (i >= 1 && c == u'/' && line[i - 1] == u'*')
                        break;
                    if (c != u'"' && c != u'.' && c != u']')
                        place.owner.prepend(c);
                    line.remove(i, 1);
                    --g;
                }
            }
            place.qualified = true;
            lines[index] = line;
            place.text = joinLines(lines);
        }
        place.pos = int(g) + 1;
        return place;
    }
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
    const QString word = asciiLower(keyword);
    CommentScanner comments;
    for (int index = 0; index < lines.size(); ++index) {
        const QString low = asciiLower(lines[index]);
        QList<Span> spans = comments.next(low);
        const auto found = firstWord(low, word, 0, spans, [&](qsizetype at, qsizetype within) {
            if (within > 0 && !isBlank(low[at - 1]) && !(within > 1 && commentMarkAt(low, at - 2)))
                return false;
            const qsizetype after = at + word.size();
            const qsizetype following = low.size() - after;
            return following == 0 || isBlank(low[after]) || (following > 1 && commentMarkAt(low, after));
        });
        if (found) {
            place.line = index;
            place.at = *found;
            place.spans = std::move(spans);
            return place;
        }
    }
    return place;
}

NameFix fixName(const QString &definition, const QString &keyword, const QString &owner, const QString &name)
{
    NameFix fix;
    fix.text = definition;
    QStringList lines = splitLines(definition);
    const QString word = asciiLower(keyword);
    const KeywordPlace keywordPlace = findKeyword(lines, keyword);
    fix.line = keywordPlace.line;
    if (fix.line < 0)
        return fix;
    const QList<Span> &spans = keywordPlace.spans;
    const qsizetype keywordAt = keywordPlace.at;

    // The owner, behind the keyword and the unit that follows it.
    QString line = lines[fix.line];
    const QString low = asciiLower(line);
    const QString wantedOwner = asciiLower(owner);
    const qsizetype m = wantedOwner.size();
    const qsizetype from = keywordAt + word.size() + 1;
    if (from > low.size())
        return fix;
    const auto ownerAt = firstWord(low, wantedOwner, from, spans, [&](qsizetype at, qsizetype within) {
        bool bracketed = false;
        bool quoted = false;
        if (!opensHere(low, at, within, bracketed, quoted))
            return false;
        const qsizetype after = at + m;
        const QChar c1 = after < low.size() ? low[after] : QChar();
        const QChar c2 = after + 1 < low.size() ? low[after + 1] : QChar();
        return (!bracketed && !quoted && c1 == u'.') || (bracketed && c1 == u']' && c2 == u'.') ||
               (quoted && c1 == u'"' && c2 == u'.') || commentMarkAt(low, after);
    });
    if (!ownerAt)
        return fix;
    fix.ownerFound = true;

    qsizetype p = *ownerAt + m;
    if (p < line.size() && line[p] == u']') {
        fix.bracketed = true;
        ++p;
    } else if (p < line.size() && line[p] == u'"') {
        fix.quoted = true;
        ++p;
    }
    if (p >= line.size() || line[p] != u'.')
        return fix;
    // The old name, in the style it is written in.
    qsizetype s = p + 1;
    fix.bracketed = s < line.size() && line[s] == u'[';
    fix.quoted = s < line.size() && line[s] == u'"';
    if (fix.bracketed || fix.quoted)
        ++s;
    const QChar close = fix.bracketed ? QChar(u']') : QChar(u'"');
    while (s < line.size()) {
        const QChar c = line[s];
        if (fix.bracketed || fix.quoted) {
            if (c == close) {
                if (s + 1 < line.size() && line[s + 1] == close) {
                    line.remove(s, 2);
                    continue;
                }
                break;
            }
        } else if (isBlank(c) || c == u'(') {
            break;
        }
        if (commentMarkAt(line, s))
            break;
        line.remove(s, 1);
    }
    line.insert(s, fix.bracketed ? doubled(name, u']')
                   : fix.quoted  ? doubled(name, u'"')
                   : isPlainName(name) ? name
                                       : u'[' + doubled(name, u']') + u']');
    lines[fix.line] = line;
    fix.text = joinLines(lines);
    fix.fixed = true;
    return fix;
}

} // namespace tamzo::definitions
