// The data update script file: the statements of a data update written to
// a UTF-16 file instead of being sent, each table in a transaction of its
// own that prints whether it was applied, between the statements that drop
// and restore keys, indexes and triggers.

#include "scripter.h"

#include "scriptpieces.h"
#include "scripttext.h"

#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "iwarnings.h"
#include "texthelpers.h"

#include "com/errors.h"
#include "project/datetimeformat.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

namespace tamzo::script {

namespace {


} // namespace

// Works in numbered stages: the template's placeholders are filled, the limiter note, kScriptBegin
// and, for SQL Server, USE and the SET batches are added. An exception in one of them is reported
// and answered with a short fallback header, which carries kScriptBegin too, so the caller gets
// text to write either way.
QString ScripterBase::BuildHeader(const QString &Template, const QString &ObjectName, const QString &Database,
                                  const QString &Server, const QString &Action, bool Limiter)
{
    // Set ahead of each step and shown in the error report, so that a failure can be traced to its
    // step: 2 is the time stamp, 6 the USE statement.
    int stage = 0;
    try {
        stage = 1;
        QStringList lines = splitLines(Template);
        stage = 2;
        const QString timeStamp = FormatDateTime(QStringLiteral("dddd, mmmm d, yyyy, \"at\" hh:mm AM/PM"), Now());
        stage = 3;
        lines = fillTemplateLines(lines, {{"%Action%", Action},
                                          {"%ObjectName%", ObjectName},
                                          {"%ApplyServer%", Server},
                                          {"%ApplyDatabase%", Database},
                                          {"%TimeStamp%", timeStamp}});
        stage = 4;
        if (Limiter) {
            // Two dashes and 39 blanks make 41 characters, the length of "-- !! Display row
            // limiter is active !! – " in the first line, so the continuation lines start under
            // its "For some". A change to that wording needs a new count here.
            const QString indent = QStringLiteral("--") + QString(39, u' ');
            lines << QStringLiteral("-- !! Display row limiter is active !! \u2013 For some scripts a maximum of 712 "
                                    "core rows are generated ")
                  << indent + QStringLiteral("when displaying the script. This is for display only and")
                  << indent + QStringLiteral("does not affect your executed or saved scripts.");
        }
        stage = 5;
        lines << QString() << kScriptBegin << QString();
        stage = 6;
        // Without a loader the server is unknown, so the header then gets neither USE nor the SET
        // batches.
        const bool sqlServer = Load && isSqlServer(serverType());
        if (sqlServer && FOptions) {
            const com::ComPtr<IDataCompareOptions> data = FOptions->DataCompareOptions();
            if (!data)
                throw com::ComError(com::E_Pointer, QStringLiteral("Data options not assigned"));
            // GO has to stand on a line of its own, hence the separate entries. Line breaks in the
            // database name are replaced so that USE stays on one line.
            if (data->AddUseinData())
                lines << QStringLiteral("USE ") + QuoteName(lineBreaksAsBlanks(Database)) << QStringLiteral("GO")
                      << QString();
        }
        stage = 7;
        QString text = joinLines(lines);
        stage = 8;
        // Each SET text is a batch of its own, ended by GO, ahead of the first statement of the
        // script.
        if (sqlServer)
            text += GetSetStatement(1) + ScriptLineTermination + QStringLiteral("GO") + CrLf + GetSetStatement(2) +
                    ScriptLineTermination + QStringLiteral("GO") + CrLf;
        return text;
    } catch (...) {
        ReportError(QStringLiteral("Error in Build Header: (") + QString::number(stage) + QStringLiteral(")  ") +
                        com::currentExceptionMessage(),
                    -200);
        // Ended by a line break, so that the script's first statement
        // does not become part of the comment.
        return QStringLiteral("-- Cannot interpret your header, check project options") + CrLf +
               QStringLiteral("-- Please ensure you backup before running any script") + CrLf + kScriptBegin + CrLf;
    }
}

// Takes the same path through tableStep and processRows as the live update, but with
// DontExecScript set, so that statements go to WriteToScript instead of the server. A negative
// MaxRows means no limit; otherwise it counts the rows read of each table, unselected ones
// included.
bool ScripterBase::BaseCreateDataUpdateScript(IDataOrderList *Order, IDataCompare *Compare, ILoad *Loader, int,
                                              int Direction, const QString &FileName, int MaxRows)
{
    bool success = true;
    bool ignoreErrors = false;
    bool connected = false;
    // Reads the exception being handled, so it may be called only inside a catch block.
    const auto reportSaveFailure = [this] {
        ReportError(QStringLiteral("Cannot Save Script Data##Please ensure you have sufficent disk space and the "
                                   "storage location is still available.|") +
                        com::currentExceptionMessage(),
                    -15);
    };
    // The rows of a table share their INSERT's head and their columns'
    // literal forms: worked out once a table while the script is written.
    useRowStatementCache(true);
    try {
        // Has to come first: it sets Load and DataCompare, which everything below uses, and its
        // false argument turns sending off.
        beginDataOperation(Compare, Loader, false, MaxRows);
        if (!Load->OpenConnection()) {
            success = false;
        } else {
            connected = true;
            const QString path = CheckScriptPath(FileName);
            // Has a handler of its own so that the user is told about the location. Script then
            // stays unset, the writing below is skipped, and the connection is still closed.
            try {
                Script = CreateFileStream(path, true);
                Encoding = sfUnicode;
            } catch (...) {
                ReportError(QStringLiteral("Script Creation Failure##Cannot create or write to the script file ") +
                                FileName +
                                QStringLiteral(". Please ensure you have write permission to the location. Use "
                                               "Global Options to set the location.|") +
                                com::currentExceptionMessage(),
                            -15);
                success = false;
            }
        }

        if (Script) {
            const int type = serverType();
            WriteToScript(BuildHeader(FOptions ? FOptions->GetColumnValue(QStringLiteral("DataScriptHeader"))
                                               : QString(),
                                      QStringLiteral("Not Defined"), Load->Database(), Load->Server(),
                                      QStringLiteral("Update Data"), MaxRows != -1));

            // The parts of all tables are dropped ahead of the first table and restored after the
            // last, whereas the live update does this for indexes, constraints and triggers inside
            // each table's transaction.
            if (!DropIndexesAndTriggers(false, ForeignKeys, Constraints, Triggers, false)) {
                success = false;
            } else {
                if (!ForeignKeys.isEmpty() || !Constraints.isEmpty() || !Triggers.isEmpty()) {
                    if (type != stOracle)
                        WriteToScript(BeginTransactionText(QString(), true));
                    // Foreign keys go first, as a key that one of them references cannot be
                    // dropped before it.
                    WriteToScript(WrapScriptLines(ForeignKeys) + WrapScriptLines(Constraints) +
                                  WrapScriptLines(Triggers) + WrapBatch(QString(), QString(), QString(), false));
                }

                const int count = Order ? Order->Count() : 0;
                for (int i = 0; i < count; ++i) {
                    // Gives nothing for an entry whose kind of row is not selected; such an entry
                    // leaves no text in the script.
                    const std::optional<TableStep> step =
                        tableStep(listEntry<IDataOrderItem>(Order, i).get(), Direction);
                    if (!step)
                        continue;
                    // Kept beside the SetDataFileName call because the row loop names this file
                    // when its rows cannot be read.
                    CurrentDataFile = step->item->Filename();
                    DataCompare->SetDataFileName(CurrentDataFile);
                    step->item->SetUpdated(com::WordFalse);

                    // The verdict names the table as database A has it,
                    // whichever database is changed.
                    com::ComPtr<IBaseObject> named = step->item->LeftItem();
                    if (!named)
                        named = step->item->RightItem();
                    // Stands inside the quoted PRINT texts below, so it passes through
                    // literalText. With square brackets as delimiters, owner dbo and table Orders
                    // give [dbo].[Orders].
                    const QString shown = literalText(delimitName(named->Owner(), LeftSquareBracket, RightSquareBracket) +
                                                   u'.' +
                                                   delimitName(named->Name(), LeftSquareBracket, RightSquareBracket));

                    step->item->SetUpdated(com::WordTrue);
                    // For Oracle, processRows writes the opening text of updates and inserts
                    // itself; written here as well, it would appear twice.
                    if (step->kind == DataRowKind::Delete || type != stOracle)
                        WriteToScript(BeginTransactionText(QString(), true));
                    bool tableSkipped = false;
                    // ignoreErrors is shared by all tables: once the user chooses to ignore
                    // errors, later tables do not ask either.
                    const bool done = processRows(step->kind, step->item.get(), step->table, step->leftRight, false,
                                                  tableSkipped, ignoreErrors);
                    WriteToScript(WrapBatch(QString(),
                                            QStringLiteral("   PRINT 'Data Update Of ") + shown +
                                                QStringLiteral(" Successfully Completed'"),
                                            QStringLiteral("   PRINT 'Data Update Of ") + shown +
                                                QStringLiteral(" Failed'"),
                                            false));
                    DataCompare->SetDataFileName(QString());
                    // Nothing is sent in a script run, so a skip is either the user's choice,
                    // which leaves success alone, or an exception in processRows, which sets
                    // TableFailed. In both cases the next table follows.
                    if (tableSkipped) {
                        success = success && !TableFailed;
                        continue;
                    }
                    // The run was cancelled. The restoring statements are still written below, but
                    // without success the file is not committed.
                    if (!done) {
                        success = false;
                        break;
                    }
                }

                // Indexes and constraints come back before the foreign keys
                // that may reference them.
                if (!RecreateIndexesAndTriggers(false, ForeignKeys, Constraints, Triggers, false)) {
                    success = false;
                } else if (!ForeignKeys.isEmpty() || !Constraints.isEmpty() || !Triggers.isEmpty()) {
                    WriteToScript(BeginTransactionText(QString(), true) + WrapScriptLines(Constraints) +
                                  WrapScriptLines(ForeignKeys) + WrapScriptLines(Triggers) +
                                  WrapBatch(QString(), QString(), QString(), true));
                } else if (type == stOracle) {
                    // With nothing to restore, Oracle still needs the closing batch, the one that
                    // passes true where the earlier ones pass false.
                    WriteToScript(WrapBatch(QString(), QString(), QString(), true));
                }
            }

            // The stream keeps a write error instead of raising it at once, so it is looked up
            // before the commit and raised here to reach the report below.
            if (Script->hasFailed())
                throw com::ComError(com::E_Fail, Script->errorString());
            // The script replaces the file's earlier one only when it is
            // whole and on the disk; a run that failed on the way leaves
            // that one as it was and no part of its own.
            if (success && !Script->commit())
                throw com::ComError(com::E_Fail, Script->errorString());
        }
    } catch (...) {
        reportSaveFailure();
        success = false;
    }

    // A failure while closing is reported but does not change the answer, as the script has been
    // committed or given up by now.
    try {
        if (DataCompare)
            DataCompare->SetDataFileName(QString());
        if (connected)
            Load->CloseConnection();
    } catch (...) {
        reportSaveFailure();
    }
    DontExecScript = false;
    // Also reached after a successful commit, so cancelWriting must leave a committed file as it
    // is.
    if (Script) {
        // Not committed: the partial script is thrown away.
        Script->cancelWriting();
        Script.reset();
    }
    // The function has no early return, so the cache is switched off and the lists are emptied
    // after failed runs too. Otherwise this run's statements and its last item would stay in the
    // scripter's members.
    useRowStatementCache(false);
    ForeignKeys.clear();
    Triggers.clear();
    Constraints.clear();
    LastRows = PreparedRows();
    SplitValue.clear();
    return success;
}

} // namespace tamzo::script
