/*
 * Reads the lines of an SQL script in order, carrying the lexical state from each to the next, and
 * decides which of them steer the batch splitting. ScanSqlLine moves the state over one line and
 * ControlLineKind judges a line by its text alone. The ScriptLines constructor joins the two, so
 * that the text counts only where a line starts in code and outside the protected range. It stores
 * the results once, and later queries of a line's kind and state just look them up.
 */
#include "scriptlines.h"

namespace tamzo {

namespace {

bool isSqlBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\n';
}

// The character that closes a literal or name opened in Where.
char16_t closerOf(SqlLexState::Where Where)
{
    switch (Where) {
    case SqlLexState::Literal:
        return u'\'';
    case SqlLexState::QuotedName:
        return u'"';
    default:
        return u']';
    }
}

// Text equals Lower (ASCII lower case) with ASCII letters in any case.
bool equalsAsciiNoCase(QStringView Text, QLatin1StringView Lower)
{
    if (Text.size() != Lower.size())
        return false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        char16_t c = Text[i].unicode();
        // Only ASCII letters are folded, so a long s (U+017F), which Unicode case folding equates
        // with s, does not match.
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (c != char16_t(Lower[i].unicode()))
            return false;
    }
    return true;
}

} // namespace

SqlLineScan ScanSqlLine(QStringView Line, SqlLexState &State)
{
    SqlLineScan scan;
    scan.start = State;
    // A line that continues a literal or name continues a statement.
    scan.hasCode = State.where == SqlLexState::Literal || State.where == SqlLexState::QuotedName ||
                   State.where == SqlLexState::BracketedName;
    const qsizetype n = Line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Line[i];
        // Null at the end of the line, so a doubled closing character is recognised only within
        // one line.
        const QChar next = i + 1 < n ? Line[i + 1] : QChar();
        switch (State.where) {
        case SqlLexState::Code:
            if (c == u'-' && next == u'-') {
                i = n; // the rest of the line is a comment
            } else if (c == u'/' && next == u'*') {
                State.where = SqlLexState::BlockComment;
                State.commentDepth = 1;
                ++i;
            } else if (!isSqlBlank(c)) {
                scan.hasCode = true;
                if (c == u'\'')
                    State.where = SqlLexState::Literal;
                else if (c == u'"')
                    State.where = SqlLexState::QuotedName;
                else if (c == u'[')
                    State.where = SqlLexState::BracketedName;
            }
            break;
        case SqlLexState::Literal:
        case SqlLexState::QuotedName:
        case SqlLexState::BracketedName:
            scan.hasCode = true;
            if (c == closerOf(State.where)) {
                // In '''' the first quote opens the literal, the second and third are one quote of
                // its text, and the fourth closes it.
                if (next == c)
                    ++i; // doubled: part of the text
                else
                    State.where = SqlLexState::Code;
            }
            break;
        case SqlLexState::BlockComment:
            if (c == u'/' && next == u'*') {
                ++State.commentDepth;
                ++i;
            } else if (c == u'*' && next == u'/') {
                ++i;
                if (--State.commentDepth == 0)
                    State.where = SqlLexState::Code;
            }
            break;
        }
    }
    if (State.where != SqlLexState::BlockComment)
        State.commentDepth = 0;
    scan.end = State;
    return scan;
}

ScriptLineKind ControlLineKind(QStringView Line)
{
    struct Exact
    {
        QLatin1StringView text;
        ScriptLineKind kind;
    };
    // Compared as whole lines, letter case and leading blanks included: a single blank after "IF
    // @@ERROR <> 0" already makes the line Text.
    static const Exact exact[] = {
        {QLatin1StringView("IF @@ERROR <> 0"), ScriptLineKind::ErrorGuard},
        {QLatin1StringView("IF @@TRANCOUNT = 1"), ScriptLineKind::TranCountGuard},
        {QLatin1StringView("-- Dropping Full-Text Indexes"), ScriptLineKind::DropFullText},
        {QLatin1StringView("-- Finished Dropping Full-Text Indexes"), ScriptLineKind::DropFullTextEnd},
        {QLatin1StringView("-- Adding Full-Text Indexes"), ScriptLineKind::AddFullText},
        {QLatin1StringView("-- Finished Adding Full-Text Indexes"), ScriptLineKind::AddFullTextEnd},
        {QLatin1StringView("-- Adding Foreign Keys"), ScriptLineKind::ForeignKeys},
        {QLatin1StringView("-- Finished Adding Foreign Keys"), ScriptLineKind::ForeignKeysEnd},
        {QLatin1StringView("   IF @@ERROR = 0"), ScriptLineKind::FullTextGuard},
        {QLatin1StringView("      BEGIN TRANSACTION"), ScriptLineKind::FullTextBegin},
    };
    for (const Exact &e : exact)
        if (Line == e.text)
            return e.kind;
    if (equalsAsciiNoCase(Line, QLatin1StringView("go")))
        return ScriptLineKind::Go;
    // Just the first nine characters count, so "sp_renamedb" matches too, while "EXEC sp_rename"
    // does not.
    if (equalsAsciiNoCase(Line.left(9), QLatin1StringView("sp_rename")))
        return ScriptLineKind::Rename;
    return ScriptLineKind::Text;
}

ScriptLines::ScriptLines(const QStringList &Lines, int Start, int Count) : m_start(Start), m_count(Count)
{
    m_lines.reserve(Lines.size());
    SqlLexState state;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        // Protected lines are scanned as well, because the state they leave behind decides how the
        // lines after them are read.
        const SqlLineScan scan = ScanSqlLine(Lines[i], state);
        Line line;
        line.startsInCode = scan.start.inCode();
        line.hasCode = scan.hasCode;
        line.endsInCode = scan.end.inCode();
        if (scan.start.inCode() && !isProtected(i))
            line.kind = ControlLineKind(Lines[i]);
        m_lines.append(line);
    }
    m_whole = state.inCode();
}

ScriptLineKind ScriptLines::kind(int Index) const
{
    return Index >= 0 && Index < size() ? m_lines[Index].kind : ScriptLineKind::Text;
}

bool ScriptLines::startsInCode(int Index) const
{
    return Index >= 0 && Index < size() && m_lines[Index].startsInCode;
}

bool ScriptLines::hasCode(int Index) const
{
    return Index >= 0 && Index < size() && m_lines[Index].hasCode;
}

bool ScriptLines::endsInCode(int Index) const
{
    return Index < 0 || Index >= size() || m_lines[Index].endsInCode;
}

bool ScriptLines::isProtected(qint64 Index) const
{
    // Start 10 and Count 3 protect the indexes 10 to 12. The difference is taken only once Index
    // is known to be at least m_start, so it is never negative and a Count of 0 or less protects
    // nothing.
    return m_start >= 0 && Index >= m_start && Index - m_start < qint64(m_count);
}

int ScriptLines::guardLength(int Index) const
{
    int length = 1;
    // A guard at 20 with the protected range starting at 22 gives 2; with no protected line in
    // reach it gives 4, even past the end of the script, so the caller must test the index it
    // lands on.
    while (length < 4 && !isProtected(qint64(Index) + length))
        ++length;
    return length;
}

} // namespace tamzo
