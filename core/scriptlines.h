#pragma once
// The lines of an object script or a fix script as the batch splitters
// read them: the script runner (dialogs/scripts) and ScriptBatches
// (scriptbatches.h) take every control line from here, so the two never
// disagree about where a batch ends.
//
// A line is a control line (a batch end, an error guard, a rename, a
// section marker) only when it is outside the definition's protected
// range and starts outside any string literal, quoted or bracketed name
// and block comment. The lexical state is carried from line to line over
// the whole script, the protected range included:
//   '...' and N'...'  string literals, '' inside is a quote;
//   "..."             quoted names (or literals under QUOTED_IDENTIFIER
//                     OFF), "" inside is a quote;
//   [...]             bracketed names, ]] inside is a bracket;
//   /* ... */         block comments, nested;
//   -- ...            a comment to the end of its line.
// So a "GO" line inside an extended property's value, a default's exec
// text or an XML schema document is text, not a batch end.
//
// The protected range is Start <= i < Start + Count (none when Start is
// negative or Count not positive; taken in 64 bits, so no values
// overflow).
//
// Pure; any thread.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

namespace tamzo {

// What a line is to the batch splitters.
enum class ScriptLineKind : std::uint8_t {
    Text,             // sent as written
    Go,               // "GO" in any letter case: ends a batch
    ErrorGuard,       // "IF @@ERROR <> 0": dropped with the lines of its guard
    TranCountGuard,   // "IF @@TRANCOUNT = 1": dropped
    Rename,           // begins "sp_rename" in any letter case: ends a batch as its last line
    DropFullText,     // "-- Dropping Full-Text Indexes"
    DropFullTextEnd,  // "-- Finished Dropping Full-Text Indexes"
    AddFullText,      // "-- Adding Full-Text Indexes"
    AddFullTextEnd,   // "-- Finished Adding Full-Text Indexes"
    ForeignKeys,      // "-- Adding Foreign Keys"
    ForeignKeysEnd,   // "-- Finished Adding Foreign Keys"
    FullTextGuard,    // "   IF @@ERROR = 0" (dropped inside a full-text section)
    FullTextBegin,    // "      BEGIN TRANSACTION" (dropped inside a full-text section)
};

// The lexical state between two lines.
struct SqlLexState
{
    enum Where : std::uint8_t { Code, Literal, QuotedName, BracketedName, BlockComment };
    Where where = Code;
    int commentDepth = 0; // nesting of block comments while where is BlockComment

    bool inCode() const { return where == Code; }
};

// What one line holds, read from the state its line starts in.
struct SqlLineScan
{
    SqlLexState start;    // the state the line starts in
    SqlLexState end;      // the state after the line (a "--" comment ends with it)
    bool hasCode = false; // anything but blanks and comments (a literal's text counts)
};

// Reads Line from State and leaves State as it is after the line.
SqlLineScan ScanSqlLine(QStringView Line, SqlLexState &State);

// The kind a line would be as a control line, from its text alone.
ScriptLineKind ControlLineKind(QStringView Line);

// A whole script classified.
class ScriptLines
{
public:
    ScriptLines() = default;
    // Lines: the script split at its line breaks; Start and Count: the
    // protected range.
    ScriptLines(const QStringList &Lines, int Start, int Count);

    int size() const { return int(m_lines.size()); }
    ScriptLineKind kind(int Index) const;
    // The line starts outside any literal, name or block comment; false
    // outside the script.
    bool startsInCode(int Index) const;
    // The line holds code (see SqlLineScan); false outside the script.
    bool hasCode(int Index) const;
    // The line ends outside any literal, name or block comment, so a
    // statement can end with it; true outside the script.
    bool endsInCode(int Index) const;
    bool isProtected(qint64 Index) const;
    // False when the script ends inside a literal, a name or a block
    // comment: no batch of it can be sent whole.
    bool whole() const { return m_whole; }
    // The lines an error guard at Index drops: itself and up to three
    // after it, never into the protected range.
    int guardLength(int Index) const;

private:
    struct Line
    {
        ScriptLineKind kind = ScriptLineKind::Text;
        bool startsInCode = true;
        bool hasCode = false;
        bool endsInCode = true;
    };
    QList<Line> m_lines;
    int m_start = -1;
    int m_count = 0;
    bool m_whole = true;
};

} // namespace tamzo
