#pragma once
// Pieces of script text the SQL Server 2008 scripter writes in many
// places: the error check before a guarded statement, bracketed names and
// literal texts.

#include "scripttext.h"

#include "texthelpers.h"

#include <QString>

namespace tamzo::script {

// The error check that precedes a statement which may run only while the
// script's transaction is still open (each line ended by CR LF; the
// statement follows indented by three blanks).
inline const QString kErrorCheck = QStringLiteral("IF @@ERROR <> 0\r\n"
                                                  "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\n"
                                                  "GO\r\n"
                                                  "\r\n"
                                                  "IF @@TRANCOUNT = 1\r\n");

// Statement after the error check, indented by three blanks; alone and
// unindented when NoTransactions.
inline QString guardedStatement(const QString &Statement, bool NoTransactions)
{
    return NoTransactions ? Statement : kErrorCheck + QStringLiteral("   ") + Statement;
}

// "[Owner].[Name]", each part bracketed with "]" doubled.
inline QString qualifiedName(const QString &Owner, const QString &Name)
{
    return QuoteName(Owner) + u'.' + QuoteName(Name);
}

// A value the model holds with its single quotes already doubled, for a
// literal: written as held, except that a run of an odd number of quotes
// (which a value that did not come through the loader may hold) gets one
// more, so the value cannot end the literal.
QString heldLiteralText(const QString &Held);

} // namespace tamzo::script
