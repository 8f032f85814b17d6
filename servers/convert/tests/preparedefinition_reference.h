// PrepareDefinition as it was written before each line went straight
// into the result: the line normalised into a buffer of its own, then
// copied into the result and read again for the TOP rule. Kept only as
// the reference the tests compare the present routine with.

#pragma once

#include "preparedefinition.h"
#include "texthelpers.h"

namespace tamzo::convert::reference {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr char16_t kTab = u'\t';
constexpr char16_t kBlank = u' ';
constexpr char16_t kQuote = u'"';

// A line of nothing but characters up to and including the blank.
inline bool isBlank(QStringView line)
{
    for (QChar c : line)
        if (c.unicode() > kBlank)
            return false;
    return true;
}

// Whether `word` (lower-case ASCII) stands at `at`, the line lower-cased.
inline bool loweredAt(QStringView line, qsizetype at, QLatin1StringView word)
{
    if (at < 0 || at + word.size() > line.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k)
        if (LowerChar(line[at + k].unicode()) != char16_t(word[k].unicode()))
            return false;
    return true;
}

inline bool isIdentifierChar(QChar c)
{
    return c.isLetter() || c.isDigit() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// "GO" alone on its line, in any case, blanks and control characters
// around it.
inline bool isGoLine(QStringView line)
{
    qsizetype b = 0;
    qsizetype e = line.size();
    while (b < e && line[b].unicode() <= kBlank)
        ++b;
    while (e > b && line[e - 1].unicode() <= kBlank)
        --e;
    return e - b == 2 && loweredAt(line, b, QLatin1StringView("go"));
}

// A line that begins, after blanks and tabs, with "set ansi_nulls" or "set
// quoted_identifier" as whole words (single blank between them).
inline bool isSetLine(QStringView line)
{
    qsizetype b = 0;
    while (b < line.size() && (line[b] == kBlank || line[b] == kTab))
        ++b;
    for (QLatin1StringView statement : {QLatin1StringView("set ansi_nulls"), QLatin1StringView("set quoted_identifier")}) {
        if (!loweredAt(line, b, statement))
            continue;
        const qsizetype after = b + statement.size();
        if (after == line.size() || !isIdentifierChar(line[after]))
            return true;
    }
    return false;
}

// Reads the delimited identifier that opens at `at` (`close` doubled
// inside stands for one); answers the index of its closing delimiter, or
// -1 when there is none there. `name` receives the identifier.
inline qsizetype readDelimited(QStringView line, qsizetype at, QChar open, QChar close, QString &name)
{
    name.clear();
    if (at < 0 || at >= line.size() || line[at] != open)
        return -1;
    for (qsizetype j = at + 1; j < line.size(); ++j) {
        if (line[j] != close) {
            name += line[j];
        } else if (j + 1 < line.size() && line[j + 1] == close) {
            name += close;
            ++j;
        } else {
            return j;
        }
    }
    return -1;
}

// The header line without the delimiters of the owner-qualified name that
// opens at the one-based `ownerPos`; unchanged unless the name has the
// form <open>Owner<close>.<open>Name<close> there and both names could
// stand undelimited.
inline QString fixHeader(QStringView line, int ownerPos, QChar open, QChar close)
{
    QString owner;
    QString name;
    const qsizetype at = qsizetype(ownerPos) - 1;
    const qsizetype ownerEnd = readDelimited(line, at, open, close, owner);
    if (ownerEnd < 0 || ownerEnd + 1 >= line.size() || line[ownerEnd + 1] != u'.')
        return line.toString();
    const qsizetype nameEnd = readDelimited(line, ownerEnd + 2, open, close, name);
    if (nameEnd < 0 || !IsRegularIdentifier(owner) || !IsRegularIdentifier(name))
        return line.toString();
    QString fixed;
    fixed.reserve(line.size() - 4);
    fixed.append(line.left(at)).append(owner).append(u'.').append(name).append(line.mid(nameEnd + 1));
    return fixed;
}

// One call's normalisation: its arguments, the states carried from line
// to line, and working buffers reused for every line.
class Normaliser
{
public:
    Normaliser(const DefinitionArguments &arguments, const DefinitionOptions &options, qsizetype size)
        : m_args(arguments), m_options(options)
    {
        m_rewriteOwners = arguments.ReplaceOwner && arguments.OwnerMode != omLeave && !arguments.Owner.isEmpty();
        if (m_rewriteOwners)
            m_ownerKey = Lower(arguments.Owner, options.IgnoreObjectNameCase, false);
        m_squeeze = !arguments.ConvertOnly && (options.IgnoreCase || options.IgnoreSpaces || options.IgnoreTabs);
        const bool compact = !arguments.ConvertOnly && options.IgnoreSpaces;
        m_top = compact ? QLatin1StringView("top(100)percent") : QLatin1StringView("top (100) percent");
        m_topNumber = m_top.indexOf(QLatin1Char('('));
        m_result.reserve(size + size / 16 + 2);
    }

    void line(QStringView text);
    QString result() { return std::move(m_result); }

private:
    bool rewriteOwners(QStringView line);
    QString replacementAt(QStringView line, qsizetype at, qsizetype end) const;
    void normalise(QStringView line);
    void appendLine(QStringView line);

    const DefinitionArguments &m_args;
    const DefinitionOptions &m_options;
    bool m_rewriteOwners = false;
    bool m_squeeze = false;
    QString m_ownerKey;
    QLatin1StringView m_top;
    qsizetype m_topNumber = 0; // where "(100)" stands in m_top

    bool m_skipNext = false; // the line after a SET line, dropped when it is a GO line
    bool m_inBlockComment = false;
    bool m_inString = false;
    char16_t m_quoteChar = 0;

    QString m_result;
    QString m_owners;     // the line with its owners rewritten
    QString m_normalised; // lower-cased, without blanks, tabs or comments
};

inline void Normaliser::line(QStringView text)
{
    if (m_skipNext) {
        m_skipNext = false;
        if (isGoLine(text))
            return;
    }
    if (m_rewriteOwners && rewriteOwners(text))
        text = m_owners;
    if (!m_args.ConvertOnly) {
        if (m_options.IgnoreCRLF && isBlank(text))
            return;
        if (m_options.IgnoreSETStatements && isSetLine(text)) {
            m_skipNext = true;
            return;
        }
        if (m_squeeze || m_options.IgnoreComments) {
            const bool wasBlank = isBlank(text);
            normalise(text);
            text = m_normalised;
            if (m_options.IgnoreComments && !wasBlank && isBlank(text))
                return;
        }
    }
    appendLine(text);
}

// Builds m_owners from the line with every owner qualifier rewritten;
// false (m_owners untouched) when the line has none.
inline bool Normaliser::rewriteOwners(QStringView line)
{
    const bool lower = m_options.IgnoreObjectNameCase;
    const qsizetype n = line.size();
    const qsizetype o = m_ownerKey.size();
    const char16_t *s = line.utf16();
    const char16_t *key = QStringView(m_ownerKey).utf16();
    qsizetype copied = 0;  // line copied into m_owners up to here
    qsizetype prevEnd = 0; // end of the previous occurrence in this line
    bool found = false;
    for (qsizetype i = 0; i + o <= n;) {
        qsizetype k = 0;
        while (k < o && (lower ? LowerChar(s[i + k]) : s[i + k]) == key[k])
            ++k;
        if (k < o) {
            ++i;
            continue;
        }
        const qsizetype end = i + o;
        const bool before = i == prevEnd || s[i - 1] == kTab || s[i - 1] == kBlank || s[i - 1] == kQuote
            || s[i - 1] == u'['
            || (i - 2 >= prevEnd
                && ((s[i - 2] == u'/' && s[i - 1] == u'*') || (s[i - 2] == u'*' && s[i - 1] == u'/')
                    || (s[i - 2] == u'-' && s[i - 1] == u'-')));
        const bool after = n - end >= 2
            && (s[end] == u'.' || ((s[end] == u']' || s[end] == kQuote) && s[end + 1] == u'.'));
        if (before && after) {
            if (!found) {
                m_owners.resize(0);
                found = true;
            }
            m_owners.append(line.mid(copied, i - copied)).append(replacementAt(line, i, end));
            copied = end;
        }
        prevEnd = end;
        i = end;
    }
    if (found)
        m_owners.append(line.mid(copied));
    return found;
}

// What replaces the owner qualifier at [at, end): the placeholder, or the
// other owner written to stay one identifier where it stands.
inline QString Normaliser::replacementAt(QStringView line, qsizetype at, qsizetype end) const
{
    if (m_args.OwnerMode == omCompare)
        return QStringLiteral("R");
    const QString &other = m_args.OtherOwner;
    const QChar opening = at > 0 ? line[at - 1] : QChar();
    if (opening == u'[')
        return BracketStr(other);
    if (opening == kQuote && line[end] == kQuote)
        return DblQuoteStr(other);
    if (other.isEmpty() || IsRegularIdentifier(other))
        return other;
    return QuoteName(other);
}

// Builds m_normalised from the line in one pass that knows comments and
// string literals (in single or double quotes, a doubled quote inside)
// first, their states carried over to the next line: comments go
// (IgnoreComments); blanks and tabs go (IgnoreSpaces, IgnoreTabs) outside
// literals, which keep theirs; every unit is lower-cased (IgnoreCase).
// Where something taken out of code would join two units into a comment
// mark ("@y - -1" is no comment), one blank stays between them.
inline void Normaliser::normalise(QStringView line)
{
    const char16_t *s = line.utf16();
    const qsizetype n = line.size();
    const bool dropComments = m_options.IgnoreComments;
    const bool dropBlanks = m_squeeze && m_options.IgnoreSpaces;
    const bool dropTabs = m_squeeze && m_options.IgnoreTabs;
    const bool lower = m_squeeze && m_options.IgnoreCase;
    // At most one blank for each run taken out: never longer than the line.
    m_normalised.resize(n);
    char16_t *d = reinterpret_cast<char16_t *>(m_normalised.data());
    qsizetype w = 0;
    bool gap = false; // something was taken out of code since the last unit written
    const auto dropped = [&](char16_t c) { return (c == kBlank && dropBlanks) || (c == kTab && dropTabs); };
    const auto write = [&](char16_t c) { d[w++] = lower ? LowerChar(c) : c; };
    // A unit of code, after what was taken out before it.
    const auto code = [&](char16_t c) {
        if (gap && w > 0) {
            const char16_t p = d[w - 1];
            if ((p == u'-' && c == u'-') || (p == u'/' && c == u'*') || (p == u'*' && c == u'/'))
                d[w++] = kBlank;
        }
        gap = false;
        write(c);
    };
    // The units [from, to) of a comment that stays: without their blanks
    // and tabs when those go.
    const auto keptComment = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            if (!dropped(s[k]))
                k == from ? code(s[k]) : write(s[k]);
    };
    qsizetype u = 0;
    while (u < n) {
        if (m_inBlockComment) {
            qsizetype end = u;
            while (end + 1 < n && !(s[end] == u'*' && s[end + 1] == u'/'))
                ++end;
            const bool closed = end + 1 < n;
            const qsizetype stop = closed ? end + 2 : n;
            if (dropComments)
                gap = true;
            else
                keptComment(u, stop);
            m_inBlockComment = !closed;
            u = stop;
            continue;
        }
        if (m_inString) {
            while (u < n) {
                const char16_t c = s[u++];
                write(c);
                if (c != m_quoteChar)
                    continue;
                if (u < n && s[u] == m_quoteChar) {
                    write(s[u++]);
                    continue;
                }
                m_inString = false;
                break;
            }
            continue;
        }
        const char16_t c = s[u];
        const char16_t next = u + 1 < n ? s[u + 1] : 0;
        if (c == u'/' && next == u'*') {
            m_inBlockComment = true;
            if (dropComments) {
                gap = true;
            } else {
                code(c);
                write(next);
            }
            u += 2;
        } else if (c == u'-' && next == u'-') {
            if (dropComments)
                gap = true;
            else
                keptComment(u, n);
            break;
        } else if (dropped(c)) {
            gap = true;
            ++u;
        } else {
            if (c == u'\'' || c == kQuote) {
                m_quoteChar = c;
                m_inString = true;
            }
            code(c);
            ++u;
        }
    }
    m_normalised.resize(w);
}

// The line appended with every TOP form losing its two parentheses: one
// pass that looks for the form where each "t" is written, so that a form
// made by an earlier change is found too.
inline void Normaliser::appendLine(QStringView line)
{
    const qsizetype start = m_result.size();
    m_result.append(line);
    const qsizetype length = m_top.size();
    const qsizetype open = m_topNumber;
    const qsizetype close = m_top.indexOf(QLatin1Char(')'));
    char16_t *d = reinterpret_cast<char16_t *>(m_result.data());
    qsizetype w = start;
    for (qsizetype r = start; r < m_result.size(); ++r) {
        const char16_t c = d[r];
        d[w++] = c;
        if (LowerChar(c) != u't' || w - start < length || !loweredAt(QStringView(d + w - length, length), 0, m_top))
            continue;
        // The form ends here: its two parentheses go.
        const qsizetype at = w - length;
        for (qsizetype k = at + open; k < at + close - 1; ++k)
            d[k] = d[k + 1];
        for (qsizetype k = at + close - 1; k < w - 2; ++k)
            d[k] = d[k + 2];
        w -= 2;
    }
    m_result.resize(w);
    m_result.append(u"\r\n");
}

inline PreparedDefinition PrepareDefinition(const QString &Definition, const DefinitionArguments &Arguments,
                                     const DefinitionOptions &Options)
{
    QStringView text(Definition);
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text = text.left(nul);

    const bool fixHeaderLine = (Arguments.RemoveBrackets || Arguments.RemoveQuotes) && Arguments.OwnerLine != -1
        && Arguments.OwnerPos != -1;
    const QChar open = Arguments.RemoveBrackets ? QChar(u'[') : QChar(kQuote);
    const QChar close = Arguments.RemoveBrackets ? QChar(u']') : QChar(kQuote);

    Normaliser normaliser(Arguments, Options, text.size());
    int index = 0;
    for (qsizetype pos = 0; pos < text.size(); ++index) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != kCR && text[end] != kLF)
            ++end;
        const QStringView line = text.mid(pos, end - pos);
        pos = end;
        if (pos < text.size())
            pos += (text[pos] == kCR && pos + 1 < text.size() && text[pos + 1] == kLF) ? 2 : 1;
        if (fixHeaderLine && index == Arguments.OwnerLine)
            normaliser.line(fixHeader(line, Arguments.OwnerPos, open, close));
        else
            normaliser.line(line);
    }
    if (fixHeaderLine && (Arguments.OwnerLine < 0 || Arguments.OwnerLine >= index))
        return {false, QString(),
                QStringLiteral("Owner line %1 is not a line of the definition (%2 lines)")
                    .arg(Arguments.OwnerLine)
                    .arg(index)};
    return {true, normaliser.result(), QString()};
}

} // namespace tamzo::convert::reference
