#pragma once
// Pieces of change-script text every server version's object scripts
// write, and the outcome rule of their operations.
//
// Text: every line ends with CR LF; a line holding only "GO" ends a batch
// and no statement shares its line with it. Names go between square
// brackets with "]" doubled (core's QuoteName), a name with a schema as
// [owner].[name]; a text value inside N'...' has its single quotes doubled
// (QuoteStr), and once more when the literal itself stands inside the
// quoted argument of a dynamic exec('...').
//
// Outcome: an operation runs its whole body under runReported(); an
// exception anywhere in it is reported to the events object as
// "Error in <operation><version>: <message>" with code 0 and the operation
// answers false, keeping the text it had written; a false from a step it
// called is passed on without a further report; an outside object's call
// that answers failure is turned into an exception (raiseUnless) so that
// it takes the same way.
//
// Header only: shared by the scripters of every server version.

#include "scripttext.h"

#include "eventhelpers.h"
#include "texthelpers.h"

#include "com/errors.h"

#include <QString>

namespace tamzo::script {

// ---- lines and batches ----

// The line that ends a batch, with its line end.
inline const QString kGoLine = QStringLiteral("GO\r\n");

// Text followed by CR LF.
inline QString line(const QString &Text)
{
    return Text + CrLf;
}

// Statement on its line(s), then the "GO" line.
inline QString batch(const QString &Statement)
{
    return Statement + CrLf + kGoLine;
}

// ---- the transaction guard ----

// The lines that stand before a statement which may run only while the
// script's transaction is still open: a failure so far rolls it back, and
// the statement runs only inside it (indented by three blanks after the
// last line). Each line ended by CR LF.
inline const QString kTransactionGuard = QStringLiteral("IF @@ERROR <> 0\r\n"
                                                        "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\n"
                                                        "GO\r\n"
                                                        "\r\n"
                                                        "IF @@TRANCOUNT = 1\r\n");
// The same without its last line, for a statement that must open its own
// batch (CREATE SCHEMA) and so cannot stand under the IF.
inline const QString kTransactionGuardNoTest = QStringLiteral("IF @@ERROR <> 0\r\n"
                                                              "   IF @@TRANCOUNT = 1 ROLLBACK TRANSACTION\r\n"
                                                              "GO\r\n"
                                                              "\r\n");
// The guard after an empty line.
inline QString guardAfterEmptyLine(const QString &Guard = kTransactionGuard)
{
    return CrLf + Guard;
}

// Statement after the guard, indented by three blanks; alone and
// unindented when NoTransactions.
inline QString guardedStatement(const QString &Statement, bool NoTransactions = false)
{
    return NoTransactions ? Statement : kTransactionGuard + QStringLiteral("   ") + Statement;
}

// Statement after an empty line and the transaction guard, indented by
// three blanks, in its own batch.
inline QString guardedBatch(const QString &Statement)
{
    return guardAfterEmptyLine() + batch(QStringLiteral("   ") + Statement);
}

// ---- names and literals ----

// The one escaping rule of text that goes inside a string literal: inside
// a literal the server drops a backslash that ends a line together with
// the line break, so each backslash right before a line break is doubled
// and the line break written twice. First every backslash before CR LF
// (becoming two backslashes, CR LF, CR LF), then every backslash before a
// lone LF (two backslashes, LF, LF); left to right. Then every line that a
// batch-splitting client would take for the end of a batch ("GO" alone)
// gets a line continuation between its two letters (breakBatchEndLines),
// which the server drops again; nothing else changed. A name or a piece
// of SQL inside a literal takes the rule as well; a name outside one does
// not (the server reads brackets as they stand).
inline void EscapeLineContinuations(QString &Text)
{
    Text.replace(QStringLiteral("\\\r\n"), QStringLiteral("\\\\\r\n\r\n"));
    Text.replace(QStringLiteral("\\\n"), QStringLiteral("\\\\\n\n"));
    breakBatchEndLines(Text);
}

// Text ready to stand between the quotes of a literal: the escaping rule
// above, then its single quotes doubled.
inline QString literalText(const QString &Text)
{
    QString escaped = Text;
    EscapeLineContinuations(escaped);
    return QuoteStr(escaped);
}

// "[Owner].[Name]", each part bracketed with "]" doubled.
inline QString qualifiedName(const QString &Owner, const QString &Name)
{
    return QuoteName(Owner) + u'.' + QuoteName(Name);
}

// Prefix and Name bracketed, or nothing for an empty name: a clause that
// names no principal, language or user is left out (the server refuses
// "[]" and takes its own default without the clause).
inline QString namedClause(const QString &Prefix, const QString &Name)
{
    return Name.isEmpty() ? QString() : Prefix + QuoteName(Name);
}

// N'Text' (literalText).
inline QString nationalLiteral(const QString &Text)
{
    return QStringLiteral("N'") + literalText(Text) + u'\'';
}

// 'Text' (literalText), for the arguments that take no national text.
inline QString textLiteral(const QString &Text)
{
    return u'\'' + literalText(Text) + u'\'';
}

// A piece of SQL (literals included) as it is written inside the quoted
// argument of a dynamic exec('...'): the literal rule once more (its
// single quotes doubled again). nationalLiteral(T) there is
// inExec(nationalLiteral(T)).
inline QString inExec(const QString &Sql)
{
    return literalText(Sql);
}

// A value the model holds with its single quotes already doubled, for a
// literal: written as held, except that a run of an odd number of quotes
// (which a value that did not come through the loader may hold) gets one
// more, so the value cannot end the literal; then the escaping rule of
// line continuations.
inline QString heldLiteralText(const QString &Held)
{
    QString text;
    text.reserve(Held.size() + 2);
    qsizetype i = 0;
    while (i < Held.size()) {
        if (Held.at(i) != u'\'') {
            text += Held.at(i++);
            continue;
        }
        qsizetype run = 0;
        while (i < Held.size() && Held.at(i) == u'\'') {
            ++run;
            ++i;
        }
        text += QString(run + run % 2, u'\'');
    }
    EscapeLineContinuations(text);
    return text;
}

// ---- principals created with a password ----

// The block that creates a principal (a SQL Server login, an application
// role) with a password the server makes when the script runs, so that no
// script, which is shown, saved and logged, ever holds one; an
// administrator sets the real password afterwards. BEGIN, the comment
// line, @Password set to a random text (lower- and upper-case letters,
// digits and "-", which passes the password policy), a dynamic exec of
// Before, the password as a national literal and After, then END; the
// lines inside indented by three blanks, each line ended by CR LF, no
// "GO". Before and After are SQL as it stands outside exec (names
// bracketed, literals quoted); their quotes are doubled once more here.
inline QString randomPasswordBlock(const QString &Comment, const QString &Before, const QString &After)
{
    return QStringLiteral("BEGIN\r\n   ") + Comment +
           QStringLiteral("\r\n"
                          "   DECLARE @Password nvarchar(128)\r\n"
                          "   SET @Password = LOWER(CONVERT(nvarchar(36), NEWID())) + "
                          "CONVERT(nvarchar(36), NEWID())\r\n"
                          "   exec (N'") +
           inExec(Before) + QStringLiteral("N''' + @Password + N'''") + inExec(After) +
           QStringLiteral("')\r\nEND\r\n");
}

// ---- outcome ----

// Raises when an outside object's call answered failure; What names the
// call ("A work list refused an entry").
inline void raiseUnless(bool Done, const QString &What)
{
    if (!Done)
        throw com::ComError(com::E_Fail, What);
}

// Runs Body (answering the operation's result). An exception is reported
// through Events (none: nothing reported) as "Error in " + Operation +
// Version + ": " + its message with code 0, and the answer is false.
// Version is the scripter's own word after the name (" 2008").
template <class Body>
bool runReported(IEvents *Events, const char *Operation, const char *Version, Body &&Run)
{
    try {
        return Run();
    } catch (...) {
        StoreErrorDetails(Events,
                          QStringLiteral("Error in ") + QLatin1StringView(Operation) + QLatin1StringView(Version) +
                              QStringLiteral(": ") + com::currentExceptionMessage(),
                          0);
        return false;
    }
}

} // namespace tamzo::script
