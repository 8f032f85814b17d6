#include "preparedefinition.h"

#include "texthelpers.h"

#include <QSet>

#include <array>

namespace tamzo::convert {

namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr char16_t kTab = u'\t';
constexpr char16_t kBlank = u' ';
constexpr char16_t kQuote = u'"';

// A line of nothing but characters up to and including the blank.
bool isBlank(QStringView line)
{
    for (QChar c : line)
        if (c.unicode() > kBlank)
            return false;
    return true;
}

// Whether `word` (lower-case ASCII) stands at `at`, the line lower-cased.
bool loweredAt(QStringView line, qsizetype at, QLatin1StringView word)
{
    if (at < 0 || at + word.size() > line.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k)
        if (LowerChar(line[at + k].unicode()) != char16_t(word[k].unicode()))
            return false;
    return true;
}

bool isIdentifierChar(QChar c)
{
    return c.isLetter() || c.isDigit() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// "GO" alone on its line, in any case, blanks and control characters
// around it.
bool isGoLine(QStringView line)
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
bool isSetLine(QStringView line)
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

// The reserved words of Transact-SQL (ODBC and future ones left out): a
// name that is one of them needs its delimiters.
const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = [] {
        static constexpr std::array list = {
            "add", "all", "alter", "and", "any", "as", "asc", "authorization", "backup", "begin", "between",
            "break", "browse", "bulk", "by", "cascade", "case", "check", "checkpoint", "close", "clustered",
            "coalesce", "collate", "column", "commit", "compute", "constraint", "contains", "containstable",
            "continue", "convert", "create", "cross", "current", "current_date", "current_time",
            "current_timestamp", "current_user", "cursor", "database", "dbcc", "deallocate", "declare",
            "default", "delete", "deny", "desc", "disk", "distinct", "distributed", "double", "drop", "dump",
            "else", "end", "errlvl", "escape", "except", "exec", "execute", "exists", "exit", "external",
            "fetch", "file", "fillfactor", "for", "foreign", "freetext", "freetexttable", "from", "full",
            "function", "goto", "grant", "group", "having", "holdlock", "identity", "identity_insert",
            "identitycol", "if", "in", "index", "inner", "insert", "intersect", "into", "is", "join", "key",
            "kill", "left", "like", "lineno", "load", "merge", "national", "nocheck", "nonclustered", "not",
            "null", "nullif", "of", "off", "offsets", "on", "open", "opendatasource", "openquery",
            "openrowset", "openxml", "option", "or", "order", "outer", "over", "percent", "pivot", "plan",
            "precision", "primary", "print", "proc", "procedure", "public", "raiserror", "read", "readtext",
            "reconfigure", "references", "replication", "restore", "restrict", "return", "revert", "revoke",
            "right", "rollback", "rowcount", "rowguidcol", "rule", "save", "schema", "securityaudit",
            "select", "session_user", "set", "setuser", "shutdown", "some", "statistics", "system_user",
            "table", "tablesample", "textsize", "then", "to", "top", "tran", "transaction", "trigger",
            "truncate", "tsequal", "union", "unique", "unpivot", "update", "updatetext", "use", "user",
            "values", "varying", "view", "waitfor", "when", "where", "while", "with", "writetext", "go"};
        QSet<QString> set;
        for (const char *w : list)
            set.insert(QLatin1String(w));
        return set;
    }();
    return words;
}

// Reads the delimited identifier that opens at `at` (`close` doubled
// inside stands for one); answers the index of its closing delimiter, or
// -1 when there is none there. `name` receives the identifier.
qsizetype readDelimited(QStringView line, qsizetype at, QChar open, QChar close, QString &name)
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
QString fixHeader(QStringView line, int ownerPos, QChar open, QChar close)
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
        m_topOpen = m_top.indexOf(QLatin1Char('('));
        m_topClose = m_top.indexOf(QLatin1Char(')'));
        m_result.reserve(size + size / 16 + 2);
    }

    void line(QStringView text);
    QString result() { return std::move(m_result); }

private:
    bool rewriteOwners(QStringView line);
    QString replacementAt(QStringView line, qsizetype at, qsizetype end) const;
    void normalise(QStringView line);

    // A line is written once, straight at the end of the result, with the
    // TOP rule applied unit by unit as it is written: room for `units`
    // (no line grows) is made first, and the line is then closed with CR LF
    // or taken back.
    void beginLine(qsizetype units);
    inline void put(char16_t c);
    QStringView written() const { return QStringView(m_out + m_lineStart, m_w - m_lineStart); }
    void endLine();
    void dropLine() { m_result.resize(m_lineStart); }

    const DefinitionArguments &m_args;
    const DefinitionOptions &m_options;
    bool m_rewriteOwners = false;
    bool m_squeeze = false;
    QString m_ownerKey;
    QLatin1StringView m_top;

    bool m_skipNext = false; // the line after a SET line, dropped when it is a GO line
    bool m_inBlockComment = false;
    bool m_inString = false;
    char16_t m_quoteChar = 0;

    QString m_result;
    QString m_owners; // the line with its owners rewritten

    // The line being written: its start in the result, the result's units
    // and the end of what is written so far.
    qsizetype m_lineStart = 0;
    char16_t *m_out = nullptr;
    qsizetype m_w = 0;
    qsizetype m_topOpen = 0;  // where "(" stands in m_top
    qsizetype m_topClose = 0; // where ")" stands in m_top
};

void Normaliser::line(QStringView text)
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
            // The TOP rule takes out parentheses only from a line holding
            // its form, so it never makes a line blank.
            const bool wasBlank = isBlank(text);
            beginLine(text.size());
            normalise(text);
            if (m_options.IgnoreComments && !wasBlank && isBlank(written()))
                dropLine();
            else
                endLine();
            return;
        }
    }
    beginLine(text.size());
    for (const QChar c : text)
        put(c.unicode());
    endLine();
}

// Builds m_owners from the line with every owner qualifier rewritten;
// false (m_owners untouched) when the line has none.
bool Normaliser::rewriteOwners(QStringView line)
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
QString Normaliser::replacementAt(QStringView line, qsizetype at, qsizetype end) const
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

// Writes the line in one pass that knows comments and string literals (in
// single or double quotes, a doubled quote inside) first, their states
// carried over to the next line: comments go (IgnoreComments); blanks and
// tabs go (IgnoreSpaces, IgnoreTabs) outside literals, which keep theirs;
// every unit is lower-cased (IgnoreCase). Where something taken out of
// code would join two units into a comment mark ("@y - -1" is no
// comment), one blank stays between them: at most one blank for each run
// taken out, so the line never grows.
void Normaliser::normalise(QStringView line)
{
    const char16_t *s = line.utf16();
    const qsizetype n = line.size();
    const bool dropComments = m_options.IgnoreComments;
    const bool dropBlanks = m_squeeze && m_options.IgnoreSpaces;
    const bool dropTabs = m_squeeze && m_options.IgnoreTabs;
    const bool lower = m_squeeze && m_options.IgnoreCase;
    bool gap = false; // something was taken out of code since the last unit written
    const auto dropped = [&](char16_t c) { return (c == kBlank && dropBlanks) || (c == kTab && dropTabs); };
    const auto write = [&](char16_t c) { put(lower ? LowerChar(c) : c); };
    // A unit of code, after what was taken out before it. The unit written
    // last is never one the TOP rule takes out.
    const auto code = [&](char16_t c) {
        if (gap && m_w > m_lineStart) {
            const char16_t p = m_out[m_w - 1];
            if ((p == u'-' && c == u'-') || (p == u'/' && c == u'*') || (p == u'*' && c == u'/'))
                put(kBlank);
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
}

void Normaliser::beginLine(qsizetype units)
{
    m_lineStart = m_result.size();
    m_result.resize(m_lineStart + units);
    m_out = reinterpret_cast<char16_t *>(m_result.data());
    m_w = m_lineStart;
}

// One unit of the line, every TOP form losing its two parentheses: the
// form is looked for where each "t" is written, so that a form made by an
// earlier change is found too.
inline void Normaliser::put(char16_t c)
{
    m_out[m_w++] = c;
    // "t" and "T" are the only units whose lower case is "t".
    if ((c | 0x20) != u't')
        return;
    const qsizetype length = m_top.size();
    if (m_w - m_lineStart < length ||
        !loweredAt(QStringView(m_out + m_w - length, length), 0, m_top))
        return;
    // The form ends here: its two parentheses go.
    char16_t *const d = m_out;
    const qsizetype at = m_w - length;
    for (qsizetype k = at + m_topOpen; k < at + m_topClose - 1; ++k)
        d[k] = d[k + 1];
    for (qsizetype k = at + m_topClose - 1; k < m_w - 2; ++k)
        d[k] = d[k + 2];
    m_w -= 2;
}

void Normaliser::endLine()
{
    m_result.resize(m_w);
    m_result.append(u"\r\n");
}

} // namespace

bool IsRegularIdentifier(QStringView Name)
{
    if (Name.isEmpty() || !(Name.front().isLetter() || Name.front() == u'_'))
        return false;
    for (QChar c : Name)
        if (!isIdentifierChar(c))
            return false;
    return !reservedWords().contains(Lower(Name.toString(), true, false));
}

PreparedDefinition PrepareDefinition(const QString &Definition, const DefinitionArguments &Arguments,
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

} // namespace tamzo::convert
