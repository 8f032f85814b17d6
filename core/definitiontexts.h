#pragma once
// Definition texts of code objects (views, procedures, functions,
// triggers, defaults, rules) as the server keeps them: where the CREATE
// statement stands and where it names its object, cutting the owner out of
// that name and writing it back, the SET statements that restore an
// object's settings, and the repair of a CREATE line that still names an
// object by an old name. The loader's definition pass and the scripters'
// CREATE-to-ALTER rewrite and name check share them.
//
// A text is a list of lines: split at CR LF, LF or CR, joined with CR LF
// after every line, the last one included. Names are compared after
// lowering ASCII capitals only. Positions handed out (OwnerPos) count
// from 1; everything else here counts from 0. Comments are found line by
// line with one scanner, a block comment carried from line to line;
// comment marks inside a bracketed or quoted name or a string literal
// closed on its line are the name's or literal's, but words in literals
// are not told apart from code. Every routine runs in time linear in the
// text, however long its lines.
//
// Pure functions over QString (UTF-16 units); no state, any thread.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tamzo::definitions {

// The lines of a text: a line break at the very end makes no empty last
// line, so joinLines(splitLines(t)) is t with every break written as CR
// LF and one after the last line.
QStringList splitLines(const QString &text);
QString joinLines(const QStringList &lines);

// The text without the blanks and control characters (up to U+0020) at
// either end.
QString trimmed(const QString &text);

// The text with ASCII capitals lowered, every other unit kept.
QString asciiLower(QStringView text);

// ---- comments ---------------------------------------------------------------------------

// A comment span of one line: the units first to last, both included.
struct Span
{
    qsizetype first = 0;
    qsizetype last = 0;
};

// The comment spans of the lines of one text, taken in order. Each line
// is read from left to right: inside a block comment up to its "*/"; a
// "--" starts a comment to the end of the line; a "/*" one up to its "*/"
// or, without one, to the end of the line and on into the next lines; a
// "*/" with no "/*" before it on the line (the end of a comment opened
// inside another) makes the line up to it a comment. Outside comments, a
// "[", a double quote or a single quote whose closing mark stands on the
// line (doubled ones inside passed over) opens a name or literal that
// holds no comment marks.
class CommentScanner
{
public:
    QList<Span> next(QStringView line);
    bool inBlock() const { return m_inBlock; }

private:
    bool m_inBlock = false;
};

bool inSpans(const QList<Span> &spans, qsizetype position);

// ---- the CREATE keyword --------------------------------------------------------------

// Where a keyword stands as a word in a list of lines: the first line, and
// the first place in it outside comments, where it stands at the start of
// what is left of the line after the previous occurrence, or after a tab,
// a blank or a comment mark, and is followed by the end of the line, a
// tab, a blank or a comment mark. Letters are compared after lowering
// ASCII capitals, so positions are the line's own. `spans` are that
// line's comment spans.
struct KeywordPlace
{
    int line = -1; // -1: not found
    qsizetype at = -1;
    QList<Span> spans;
};
KeywordPlace findKeyword(const QStringList &lines, const QString &keyword);

// ---- the object's name and its owner ------------------------------------------------------

// Where the name stands: its line, the 1-based position of the name with
// its opening bracket or quote (where the owner goes), how it is written,
// and whether an owner stood before it. `text` is the definition with
// that owner and its dot cut out (unchanged when not qualified).
struct NamePlace
{
    int line = -1; // -1: the name was not found; text is the definition unchanged
    int pos = -1;
    bool qualified = false;
    bool bracketed = false;
    bool quoted = false;
    QString text;
    // The owner as written before the name, without its brackets or quotes
    // (doubled closing marks made single).
    QString owner;
};

// The name the CREATE statement gives its object, when it is `name`:
// behind the first "create" keyword outside comments (as findKeyword
// finds it), the kind (one word, after "or alter" when written) and any
// blanks, comments and line breaks, the dotted name on its line - parts
// plain, in brackets or in double quotes (each taken whole, doubled
// closing marks included), blanks and tabs allowed around the dots. Its
// last part, compared after lowering ASCII capitals, must be the name; an
// owner and anything before it are cut up to the name. A keyword of the
// statement is never taken for the name, and a name elsewhere in the text
// does not count. An empty name is never found.
NamePlace findName(const QString &definition, const QString &name);

// The owner as written in front of the name, with its dot: "[owner]." for a
// bracketed name, "\"owner\"." for a quoted one (closing marks doubled),
// else "owner." or, when the owner is not made of ASCII letters, digits and
// underscores or starts with a digit, "[owner].". "" for an empty owner.
QString ownerPrefix(const QString &owner, bool bracketed, bool quoted);

// The definition with ownerPrefix written at position `pos` (1-based) of
// line `line`; the definition itself when the place is not in the text or
// the owner is empty.
QString insertOwner(const QString &definition, int line, int pos, bool bracketed, bool quoted,
                    const QString &owner);

// ---- the SET statements -----------------------------------------------------------------

// The body followed by CR LF "GO" CR LF, with "SET ANSI_NULLS OFF" and
// "SET QUOTED_IDENTIFIER OFF" batches in front for the settings that are
// off and their "ON" batches behind. `lineShift` is the number of lines
// put in front, `setPos` the length of the text before the closing SET
// batches.
struct Wrapped
{
    QString text;
    int lineShift = 0;
    int setPos = 0;
};
Wrapped wrapInSettings(const QString &body, bool ansiNulls, bool quoted);

// ---- repair of a renamed object --------------------------------------------------------

// The CREATE line of an object renamed on the server, rewritten to name it
// by `name`. `keyword` is "create view", "create procedure" and so on; the
// line is the first, outside comments, holding the keyword as a word, and
// the dotted name right behind it on that line (comments and blanks
// between) must be the owner (letters compared after lowering ASCII
// capitals) and the old name. The old name, plain, in brackets or in
// quotes, is replaced whole, doubled closing marks and comment marks
// inside brackets or quotes included; the new one is written in its
// style.
struct NameFix
{
    int line = -1;       // the keyword's line; -1: not found
    bool ownerFound = false;
    bool bracketed = false;
    bool quoted = false;
    bool fixed = false;  // text holds the rewritten definition
    QString text;
};
NameFix fixName(const QString &definition, const QString &keyword, const QString &owner, const QString &name);

} // namespace tamzo::definitions
