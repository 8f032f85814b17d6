#pragma once
// Text helpers of the scripters: line ends, trimming and line lists the
// way the scripts are cut, and the names written into them.
//
// Scripts end every line with CR LF. A "line list" is split the way the
// header templates and multi-line scripts are read: at CR LF, a lone CR or
// a lone LF; a line break at the very end does not start another line; an
// empty text has no lines.

#include "definitiontexts.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace tamzo::script {

inline const QString CrLf = QStringLiteral("\r\n");

// The line that ends a script's header; the runners look for it.
inline const QString kScriptBegin = QStringLiteral("-- ** Script Begin **");

// Raises the scripters' failure (ComError E_Fail) with the message.
[[noreturn]] void raise(const QString &Message);

// The text without the characters up to U+0020 (blanks and control
// characters) at both ends.
QString trimText(const QString &Text);
// True when nothing but characters up to U+0020 is in the text.
bool isBlank(const QString &Text);

// The lines of a text (see above), without their line ends, and each line
// followed by CR LF: the definition texts' own.
using definitions::joinLines;
using definitions::splitLines;

// Every occurrence of What replaced by With, letters compared without
// regard to case.
QString replaceIgnoringCase(const QString &Text, const QString &What, const QString &With);

// Whether the text holds a CR or an LF.
bool hasLineBreak(const QString &Text);
// The text with every CR LF, CR and LF written as one blank.
QString lineBreaksAsBlanks(const QString &Text);

// The lines of a header template with its placeholders filled in: in
// each line every "** Script Begin **" is removed and each placeholder of
// Values (its name, such as "%Action%", and its value; letter case
// ignored) replaced, a line break in a value written as a blank; a line
// holding %StartExecute% or %EndExecute% gets "-- Start your script" or
// "-- End your script" in its place and switches the executable block on
// or off; every line outside the block is commented with "-- " (the line
// with %EndExecute% too).
struct TemplateValue
{
    const char *placeholder;
    QString value;
};
QStringList fillTemplateLines(QStringList Lines, std::initializer_list<TemplateValue> Values);

// ---- batch-end lines inside literals ----
//
// The batch-splitting clients (sqlcmd, SSMS) end a batch at every line
// that holds only "GO" (any letter case, blanks around it, optionally a
// repeat count, optionally a "--" comment after it), whatever quotes the
// line stands in; a line that starts with the word GO and goes on with
// anything else ("GO;", "Go to the next page") they read as a GO command
// they cannot parse, and stop the script with an error. Inside a string
// literal every such line is written with a line continuation between its
// two letters ("G", backslash, CR LF, "O"): the server drops the backslash
// with the line break inside a literal, so it receives the same text, and
// no line of the script starts with the word GO.

// Whether Line (without its line end) starts with the word GO as such a
// line does: after blanks, "GO" in any letter case that no letter, "_",
// "@", "#" or "$" follows (so "GOTO" is not one).
bool isBatchEndLine(QStringView Line);

// Text that is to stand inside a string literal, with each of its lines
// that is a batch-end line broken as above. Lines end at CR LF, a lone CR
// or a lone LF; nothing else changes.
void breakBatchEndLines(QString &Text);

// The same for the literals of a piece of SQL: every batch-end line that
// starts inside a '...' or N'...' literal is broken as above (comments,
// bracketed and double-quoted names are passed over as the server reads
// them; a line outside a literal is left as it is). A text that ends
// inside a literal, a name or a block comment is left whole. Answers the
// indexes (in the text as it was) of the lines that were broken, in order.
QList<int> breakBatchEndLinesInLiterals(QString &Sql);

// A name between the delimiters of a server: "[" and "]" (the name through
// QuoteName), double quotes (a double quote inside doubled), or none.
QString delimitName(const QString &Name, const QString &Left, const QString &Right);
// The same appended to Text.
void appendDelimitedName(QString &Text, const QString &Name, const QString &Left, const QString &Right);

} // namespace tamzo::script
