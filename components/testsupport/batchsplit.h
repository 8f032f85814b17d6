#pragma once
// A script cut into batches the way sqlcmd and SSMS cut it, for tests of
// saved scripts: a batch ends at every line that holds only "GO" (any
// letter case, blanks around it, optionally a repeat count), whatever
// quotes, brackets or comments that line stands in, and the GO line is in
// no batch. Lines end at LF (a CR before it belongs to the line end).

#include <QString>
#include <QStringList>

namespace tamzo::testing {

// The batches of Script, each without its GO line; a batch is the text of
// its lines joined by LF.
QStringList sqlcmdBatches(const QString &Script);

// The lines of Script that those tools read as a GO command they cannot
// parse, and stop the script at with "Incorrect syntax was encountered
// while parsing GO": the word GO at the start of a line (after blanks; not
// a longer word such as GOTO) followed by anything but a repeat count and
// a "--" comment ("GO;", "Go to the next page").
QStringList unparsableGoLines(const QString &Script);

// What a batch leaves open at its end, as the server reads it: "" when
// every string literal, bracketed or double-quoted name and block comment
// it opens is closed again; else "literal", "bracketed name", "quoted
// name" or "block comment".
QString openAtEnd(const QString &Batch);

// The first batch of Script that leaves something open, with what: ""
// when there is none. For the message of a failed test.
QString firstOpenBatch(const QString &Script);

} // namespace tamzo::testing
