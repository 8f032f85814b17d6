#pragma once
// The batches of a name-fixing script as the fix-script windows send
// them to the server inside their own transaction.
//
// A fix script has a leading section (header, BEGIN TRANSACTION, the
// isolation level, the progress PRINT line and its "GO"), a body and a
// closing section of always 14 lines (guard, commit or failure PRINT).
// Only the body is sent. The control lines are those of ScriptLines
// (scriptlines.h), the script runner's own: "IF @@ERROR <> 0" (exact)
// drops itself and the 3 lines after it (only those before the protected
// range when that comes sooner), "IF @@TRANCOUNT = 1" (exact) drops
// itself, a line "GO" in any case ends a batch without being part of it,
// and a line beginning "sp_rename" in any case ends a batch as its last
// line (when it opens a literal, with the line that closes it). None of
// this applies to the object's own definition lines, the protected range
// Start <= i < Start + Count (none when Start is negative; taken without
// overflow for any values), nor to a line that starts inside a string
// literal, a quoted or bracketed name or a block comment: those are sent
// as written. Lines left in the batch at the end of the body are not
// sent.
//
// Pure functions over QString; any thread.

#include <QString>
#include <QStringList>

namespace tamzo {

// The index of the first body line: the line after the "GO" that follows
// the first line beginning "PRINT '" after "SET TRANSACTION ISOLATION
// LEVEL SERIALIZABLE"; Lines.size() when there is none.
int ScriptBodyStart(const QStringList &Lines);

// The batches of Lines (the script split at line breaks), each line
// followed by CR LF, in the order they are sent. A script that ends inside
// a literal, a name or a block comment has no batch that could be sent
// whole: the answer is empty and *Whole (when given) false.
QStringList ScriptBatches(const QStringList &Lines, int Start, int Count, bool *Whole = nullptr);

} // namespace tamzo
