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
// form <open>Owner<close>.<open>Name<close> there and both parts could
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
        m_topNumber = m_top.indexOf(QLatin1Char('('));
        m_result.reserve(size + size / 16 + 2);
    }

    void line(QStringView text);
    QString result() { return std::move(m_result); }

private:
    bool rewriteOwners(QStringView line);
    QString replacementAt(QStringView line, qsizetype at, qsizetype end) const;
    void squeeze(QStringView line);
    void removeComments(QStringView line);
    qsizetype findTop(QStringView line) const;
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
    QString m_owners;   // the line with its owners rewritten
    QString m_squeezed; // lower-cased, without blanks and tabs
    QString m_uncommented;
    QString m_top100;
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
        if (m_squeeze) {
            squeeze(text);
            text = m_squeezed;
        }
        if (m_options.IgnoreComments && !isBlank(text)) {
            removeComments(text);
            text = m_uncommented;
            if (isBlank(text))
                return;
        }
    }
    appendLine(text);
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

void Normaliser::squeeze(QStringView line)
{
    m_squeezed.resize(line.size());
    char16_t *d = reinterpret_cast<char16_t *>(m_squeezed.data());
    qsizetype w = 0;
    for (QChar qc : line) {
        const char16_t c = qc.unicode();
        if ((c == kBlank && m_options.IgnoreSpaces) || (c == kTab && m_options.IgnoreTabs))
            continue;
        d[w++] = m_options.IgnoreCase ? LowerChar(c) : c;
    }
    m_squeezed.resize(w);
}

// Builds m_uncommented from the line without its comments. String
// literals (in single or double quotes, a doubled quote inside) are kept
// whole; the states carry over to the next line.
void Normaliser::removeComments(QStringView line)
{
    const char16_t *s = line.utf16();
    const qsizetype n = line.size();
    m_uncommented.resize(n);
    char16_t *d = reinterpret_cast<char16_t *>(m_uncommented.data());
    qsizetype w = 0;
    qsizetype u = 0;
    while (u < n) {
        if (m_inBlockComment) {
            for (; u < n; ++u) {
                if (s[u] == u'*' && u + 1 < n && s[u + 1] == u'/') {
                    u += 2;
                    m_inBlockComment = false;
                    break;
                }
            }
            continue;
        }
        if (m_inString) {
            while (u < n) {
                const char16_t c = s[u];
                d[w++] = c;
                ++u;
                if (c != m_quoteChar)
                    continue;
                if (u < n && s[u] == m_quoteChar) {
                    d[w++] = c;
                    ++u;
                    continue;
                }
                m_inString = false;
                break;
            }
            continue;
        }
        const char16_t c = s[u];
        if (c == u'/' && u + 1 < n && s[u + 1] == u'*') {
            u += 2;
            m_inBlockComment = true;
        } else if (c == u'-' && u + 1 < n && s[u + 1] == u'-') {
            break;
        } else {
            if (c == u'\'' || c == kQuote) {
                m_quoteChar = c;
                m_inString = true;
            }
            d[w++] = c;
            ++u;
        }
    }
    m_uncommented.resize(w);
}

// The first place of the TOP form in the line, lower-cased; -1 if none.
qsizetype Normaliser::findTop(QStringView line) const
{
    static constexpr QStringView number = u"(100)";
    for (qsizetype at = line.indexOf(number); at >= 0; at = line.indexOf(number, at + 1)) {
        if (loweredAt(line, at - m_topNumber, m_top))
            return at - m_topNumber;
    }
    return -1;
}

void Normaliser::appendLine(QStringView line)
{
    if (qsizetype at = findTop(line); at >= 0) {
        // Each change starts the search again from the start of the line.
        m_top100 = line.toString();
        const qsizetype close = m_top.indexOf(QLatin1Char(')'));
        do {
            m_top100.remove(at + close, 1);
            m_top100.remove(at + m_topNumber, 1);
            at = findTop(m_top100);
        } while (at >= 0);
        line = m_top100;
    }
    m_result.append(line).append(u"\r\n");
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
