// The structure step of a project run: the unattended comparison with the
// project's direction and selection, and the synchronisation scripts of
// both sides saved to the project's files and run on the sides it names.

#include "comparisonroad.h"

#include "roadrules.h"

#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "iload.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "iscripter.h"
#include "project/projectrecords.h"
#include "schemamodel/ischemamodel.h"
#include "scriptfile.h"
#include "scriptjoiner.h"
#include "scriptrunner.h"
#include "shared/ishared.h"
#include "folderreason.h"
#include "shellcore.h"
#include "structurescriptset.h"

#include "iwarnings.h"

#include "com/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <vector>

namespace tamzo {

namespace {

// The markup of a script file that could not be written: what, where and
// why (the folder's own problem when it is no folder: missing, or a file
// on the way to it).
QString writeFailureText(const QString &Title, const QString &FileName, const QString &FileError)
{
    // QFileInfo resolves a relative name against the current directory, so the report gives the
    // full path even when the project holds only a bare file name. A problem with the folder
    // replaces FileError instead of joining it, since a missing folder explains the failure better
    // than the failed open does.
    const QFileInfo file(FileName);
    const QString folder = file.absolutePath();
    const QString problem = FolderProblem(folder);
    const QString reason = problem.isEmpty() ? FileError
                                             : QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) +
                                                   u' ' + problem + u'.';
    return Title + QStringLiteral("##The script file ") + QDir::toNativeSeparators(file.absoluteFilePath()) +
           QStringLiteral(" cannot be written. Please ensure the location is still available with sufficient disk "
                          "space and you have permission to write to the location|") +
           reason;
}

// Every warning the scripters left in the list, once each, as the script
// tools show them: the text after the first "|", named by what precedes it.
QStringList warningLines(IWarnings *Warnings)
{
    // Lines keep the order in which the warnings were first met. A null list counts as empty and
    // gives no lines.
    QStringList lines;
    QSet<QString> seen;
    const int count = Warnings ? Warnings->WarningCount() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IWarning> warning = Warnings->GetWarning(i);
        if (!warning)
            continue;
        const QString message = warning->Message();
        // Duplicates are judged on the whole message, kind included, so the same text under two
        // kinds gives two lines.
        if (seen.contains(message))
            continue;
        seen.insert(message);
        // Only the first bar splits. "Data loss|Column X shrinks" becomes "Warning (Data loss):
        // Column X shrinks"; "Column X shrinks" without a bar, or with nothing before it, becomes
        // "Warning: Column X shrinks". Any later bar stays in the text.
        const qsizetype bar = message.indexOf(u'|');
        const QString kind = bar < 0 ? QString() : message.left(bar).trimmed();
        const QString text = bar < 0 ? message : message.mid(bar + 1);
        lines << (kind.isEmpty() ? QStringLiteral("Warning: ") : QStringLiteral("Warning (") + kind +
                                                                     QStringLiteral("): ")) +
                     text;
    }
    return lines;
}

// A missing loader gives a null schema instead of an error, so callers test the schema before they
// read its columns.
com::ComPtr<ISchema> schemaOfLoader(ILoad *Load)
{
    return Load ? Load->Schema() : com::ComPtr<ISchema>();
}

// The script items of a list, in list order.
std::vector<com::ComPtr<IScriptItem>> scriptItemsOf(IDisplayList *Items)
{
    // Items must not be null here; the caller checks it. The vector holds a reference to each
    // item, so the items stay alive while a join reads them by index.
    std::vector<com::ComPtr<IScriptItem>> items;
    const int count = Items->Count();
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> entry;
        Items->GetItem(i, entry);
        com::ComPtr<IScriptItem> item = entry ? entry.query<IScriptItem>() : com::ComPtr<IScriptItem>();
        // An empty entry ends here too. Throwing, where skipping would be possible, keeps a script
        // from being written with one of its changes silently left out.
        if (!item)
            throw com::ComError(com::E_NoInterface, QStringLiteral("The script list holds an item of another kind"));
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

// Compares, shapes the selection inside the comparison engine, counts what is left and only then
// makes scripts. Failures come back through Success and the event log; a std::exception does not
// leave the method.
void ComparisonRoad::ProcessStructureCompare(const TStructureComparison &StructureComparison, bool &Success)
{
    try {
        // The results are reset before the comparison starts, so a run that fails early does not
        // show the flags of an earlier one. NothingDone turns false later, once a script is
        // written or run.
        m_core.NothingDone = true;
        m_core.SchemaModifiedCount = 0;
        StructureCompared = false;
        StructureALoaded = false;
        StructureBLoaded = false;
        if (!RunStructureCompare(true)) {
            m_core.CommandLineError(QStringLiteral("Cannot compare structure "), m_core.ErrorMsg);
            // A comparison that did not run is no successful step, whatever
            // the caller's flag held before.
            Success = false;
            return;
        }
        ISchemaCompare *engine = SchemaCompare.get();
        if (!engine)
            throw com::ComError(com::E_Pointer, QStringLiteral("No structure comparison"));

        // The direction for the whole comparison is set first; the selection below then narrows
        // what that direction would update.
        if (updatesSideA(StructureComparison.Direction))
            engine->MakeAEqualB();
        else
            engine->MakeBEqualA();
        if (!StructureComparison.SelectAll)
            engine->ClearSelection();
        if (!StructureComparison.SelectModified)
            engine->IgnoreModified();
        if (!StructureComparison.SelectMissing)
            engine->IgnoreMissing();
        if (!StructureComparison.SelectAdded)
            engine->IgnoreAdded();
        // The items named one by one come last, so that neither the clearing nor the Ignore calls
        // above can undo them. Each brings its own update flag and direction.
        for (const auto &selected : StructureComparison.Selected)
            engine->SelectItem(selected->Name, selected->Update, selected->Direction);

        // The comparison itself counts as done from here: if making the scripts fails later,
        // Success turns false but these three flags stay true. Success has to be true before
        // CreateUpdateScript is called, because that method writes and runs scripts only while it
        // holds.
        StructureCompared = true;
        StructureALoaded = true;
        StructureBLoaded = true;
        Success = true;

        // Counted after the selection is final, so the numbers cover what this run would update
        // and not every difference found.
        m_core.SchemaModifiedCount = engine->UpdateCount();
        engine->UpdateCounts(m_core.SchemaModifiedCountA, m_core.SchemaModifiedCountB);
        // Joined with the old value, so changes already noted are not lost when this comparison
        // finds none.
        m_core.ChangesFound = m_core.ChangesFound || m_core.SchemaModifiedCount > 0;

        // One file name or one execute flag is enough. A project with none of the four ends with
        // the counts alone.
        if (!StructureComparison.Filename.isEmpty() || !StructureComparison.FilenameAlt.isEmpty() ||
            StructureComparison.Execute || StructureComparison.ExecuteAlt)
            CreateUpdateScript(StructureComparison, Success);
    } catch (const std::exception &e) {
        Success = false;
        StoreErrorDetails(m_core.Events.get(),
                          QStringLiteral("Cannot process the structure compare ") + com::exceptionMessage(e), 0);
    }
}

// Builds the scripters and item lists of both sides once, saves the files from them and then runs
// the sides from the same lists. Success is read as well as written: it must come in true for
// anything to be saved or run.
void ComparisonRoad::CreateUpdateScript(const TStructureComparison &StructureComparison, bool &Success)
{
    IEvents *events = m_core.Events.get();
    try {
        const com::ComPtr<ISchema> schemaA = schemaOfLoader(LoadA.get());
        const com::ComPtr<ISchema> schemaB = schemaOfLoader(LoadB.get());
        dialogs::StructureScriptInputs inputs;
        fillComparisonObjects(inputs, schemaA.get(), schemaB.get());

        // The set holds the lists, scripters and warnings that are handed on below as raw
        // pointers, so it has to outlive all of those calls.
        dialogs::StructureScriptSet set;
        if (!set.Create(inputs))
            throw com::ComError(com::E_Fail, QStringLiteral("(%1 %2)").arg(set.FailedInterface, set.FailureMessage));
        // A false answer ends the step before any file is written or any side is run.
        if (!set.Order(SchemaCompare.get())) {
            Success = false;
            return;
        }

        const bool hasA = set.ListA->Count() > 0;
        const bool hasB = set.ListB->Count() > 0;
        const bool sideA = updatesSideA(StructureComparison.Direction);

        if (Success && (!StructureComparison.Filename.isEmpty() || !StructureComparison.FilenameAlt.isEmpty())) {
            // Filename belongs to the side being updated and FilenameAlt to the other one. With
            // Filename "u.sql", no FilenameAlt and a direction that updates side B, fileOfB is
            // "u.sql" and fileOfA is empty, so only B's script is written.
            const QString &fileOfA = sideA ? StructureComparison.Filename : StructureComparison.FilenameAlt;
            const QString &fileOfB = sideA ? StructureComparison.FilenameAlt : StructureComparison.Filename;
            // Every file the project names gets this run's script, one
            // without statements when the side has nothing to change: a
            // job that runs the file never applies an earlier run's script.
            const QString nameA = schemaA ? schemaA->GetColumnValue(QStringLiteral("DisplayName")) : QString();
            const QString nameB = schemaB ? schemaB->GetColumnValue(QStringLiteral("DisplayName")) : QString();
            if (Success && !fileOfA.isEmpty()) {
                if (hasA)
                    SaveStructureScript(fileOfA, nameA, set.ListA.get(), set.ScripterA.get(), Success);
                else
                    SaveNoChangeScript(fileOfA, nameA, nameB, hasB, set.ScripterA.get(), Success);
            }
            // Success is tested again because saving A's file may have cleared it; B's file is
            // then not written, and the run below is skipped as well.
            if (Success && !fileOfB.isEmpty()) {
                if (hasB)
                    SaveStructureScript(fileOfB, nameB, set.ListB.get(), set.ScripterB.get(), Success);
                else
                    SaveNoChangeScript(fileOfB, nameB, nameA, hasA, set.ScripterB.get(), Success);
            }
        }

        // Running comes after saving and depends on it: no side is changed when a script the
        // project asked for could not be saved.
        if ((hasA || hasB) && Success && (StructureComparison.Execute || StructureComparison.ExecuteAlt)) {
            struct Run
            {
                bool wanted;
                bool sideA;
            };
            // The side to update first.
            const Run runs[] = {{StructureComparison.Execute, sideA}, {StructureComparison.ExecuteAlt, !sideA}};
            bool ran = false;
            // With both flags set and a direction that updates A, the rows are {true, true} and
            // {true, false}: A runs, then B. Success is tested on each pass, so a failure on the
            // first side keeps the second from being run.
            for (const Run &run : runs) {
                // A side without items is not run (nor connected to).
                if (!run.wanted || !Success || !(run.sideA ? hasA : hasB))
                    continue;
                ran = true;
                ILoad *load = run.sideA ? LoadA.get() : LoadB.get();
                if (!load)
                    throw com::ComError(com::E_Pointer, QStringLiteral("No loader for the side"));
                const com::ComPtr<ISchema> schema = run.sideA ? schemaA : schemaB;
                const QString database = schema ? schema->GetColumnValue(QStringLiteral("Database")) : QString();
                const QString displayName = schema ? schema->GetColumnValue(QStringLiteral("DisplayName")) : QString();
                // The side is run from its list and scripter, not from the saved file, so Execute
                // also works when no file name is given.
                Success = dialogs::ExecuteUpdateScript(events, m_core.Options.get(), load, database, displayName,
                                                       run.sideA ? set.ListA.get() : set.ListB.get(),
                                                       run.sideA ? set.ScripterA.get() : set.ScripterB.get(),
                                                       SchemaCompare.get());
            }
            // A run that failed still counts as something done, since it was attempted on the
            // side. As the loop stops running sides after a failure, Success here speaks for every
            // side that was run.
            if (ran) {
                m_core.ScriptExecuted = Success;
                m_core.NothingDone = false;
            }
        }
        // What the scripters warned about while scripting (a column change
        // that can lose data ...), in the run's log.
        LogScriptWarnings(set.Warnings.get());
    } catch (const std::exception &e) {
        // What could not be made or written fails the step.
        Success = false;
        StoreErrorDetails(events, QStringLiteral("Error in Create Update Script: ") + com::exceptionMessage(e), 0);
    }
}

// Writes the joined script of one side that has items. It only ever clears Success, so an earlier
// failure is not covered up by a file that saves well.
void ComparisonRoad::SaveStructureScript(const QString &FileName, const QString &DisplayName, IDisplayList *Items,
                                         IScripter *Scripter, bool &Success)
{
    (void)DisplayName;
    IEvents *events = m_core.Events.get();
    const auto writeFailed = [&](const QString &Title, const QString &Text) {
        // A script that did not reach the disk fails the step.
        Success = false;
        StoreErrorDetails(events, writeFailureText(Title, FileName, Text), -15);
    };
    try {
        if (!Items || !Scripter)
            throw com::ComError(com::E_Pointer, QStringLiteral("No script items or scripter for the side"));
        // All items are fetched before the file is opened, so a list with a wrong item throws
        // while an existing file is still untouched.
        const std::vector<com::ComPtr<IScriptItem>> items = scriptItemsOf(Items);
        IOptions *options = m_core.Options.get();
        const int format = options ? options->GetColumnIntValue(QStringLiteral("SaveFormat")) : 0;

        dialogs::JoinOptions joinOptions;
        joinOptions.Separators = dialogs::JoinSeparators::ByPosition;
        joinOptions.NoOperation = dialogs::JoinNoOperation::Fail;
        dialogs::ScriptJoiner joiner(joinOptions);
        // The two callbacks capture by reference and index the vector without a range check. They
        // are valid only within this method, for indexes from 0 to Count - 1.
        dialogs::JoinSource source;
        source.Count = int(items.size());
        source.Kind = [&](int Index) { return items[Index]->ObjectType(); };
        source.Script = [&](int Index, dialogs::ObjectScript &Result) {
            return dialogs::ScriptOfItem(Scripter, SchemaCompare.get(), items[Index].get(),
                                         dialogs::ScriptUse::UnattendedFile, Result);
        };
        QString fileError;
        const dialogs::JoinResult joined = dialogs::WriteJoinedScript(FileName, format, joiner, source, fileError);

        // Each end other than Done leaves Success false: a failed write through the lambda, which
        // also reports it, TooShort through the catch below, and the last two directly.
        switch (joined.End) {
        case dialogs::JoinEnd::Done:
            m_core.NothingDone = false;
            m_core.LogRunLine(QStringLiteral("Script written: ") +
                              QDir::toNativeSeparators(QFileInfo(FileName).absoluteFilePath()));
            return;
        case dialogs::JoinEnd::WriteFailed:
            writeFailed(joined.FailedPass == 2 ? QStringLiteral("Saving Table Elements Script Failed")
                                               : QStringLiteral("Saving Script Failed"),
                        fileError);
            return;
        case dialogs::JoinEnd::TooShort:
            throw com::ComError(com::E_Fail, joined.Message);
        case dialogs::JoinEnd::Failed:
        case dialogs::JoinEnd::Cancelled:
            // The scripter reported why; a kind without a script has no
            // report of its own.
            Success = false;
            return;
        }
    } catch (const std::exception &e) {
        Success = false;
        StoreErrorDetails(events,
                          QStringLiteral("Structure update script save failed with error: ") + com::exceptionMessage(e),
                          0);
    }
}

void ComparisonRoad::LogScriptWarnings(IWarnings *Warnings)
{
    try {
        for (const QString &line : warningLines(Warnings))
            m_core.LogRunLine(line);
    } catch (const std::exception &) {
        // A warning that cannot be read is no failure of the step.
    }
}

void ComparisonRoad::SaveNoChangeScript(const QString &FileName, const QString &DisplayName,
                                        const QString &OtherDisplayName, bool OtherSideChanges, IScripter *Scripter,
                                        bool &Success, NoChangeKind Kind)
{
    // True for each kind but Structure, so DataNotChosen also takes the data format and the data
    // wording in the log.
    const bool Data = Kind != NoChangeKind::Structure;
    IEvents *events = m_core.Events.get();
    try {
        IOptions *options = m_core.Options.get();
        // Data scripts are UTF-16, as the scripters write them.
        const int format = Data ? 1 : options ? options->GetColumnIntValue(QStringLiteral("SaveFormat")) : 0;
        QString header;
        // Without a scripter the file is still written, only without a header.
        if (Scripter)
            Scripter->GenerateScriptHeader(header, QStringLiteral("update"), QStringLiteral("Database"),
                                           QStringLiteral("nothing"), DisplayName);
        if (!header.isEmpty() && !header.endsWith(u'\n'))
            header += QStringLiteral("\r\n");
        // Why the script is empty: [data][the other side changes].
        static const char *const notes[2][2] = {
            {"-- No differences found: %1 already matches %2.\r\n",
             "-- Nothing to change in %1: this run's changes are all for %2.\r\n"},
            {"-- No data differences found: the rows of %1 already match %2.\r\n",
             "-- No data to change in %1: this run's data changes are all for %2.\r\n"}};
        // For a structure script where the other side changes, notes[0][1] is taken: with the
        // names "Shop" and "Stock" it reads "Nothing to change in Shop: this run's changes are all
        // for Stock." Both names go in with one arg call, so a "%2" inside the first name is not
        // replaced by the second.
        const QString note =
            Kind == NoChangeKind::DataNotChosen
                ? QStringLiteral("-- No data updates were chosen for %1 in this run.\r\n").arg(DisplayName)
                : QString::fromLatin1(notes[Data ? 1 : 0][OtherSideChanges ? 1 : 0]).arg(DisplayName, OtherDisplayName);
        const QString text = header + QStringLiteral("\r\n") + note +
                             QStringLiteral("-- This script holds no statements.\r\n");

        dialogs::ScriptFile file;
        // The steps stop at the first that fails, and the script counts as written only once
        // Commit succeeds. The error text is read before Cancel, so the report keeps the reason of
        // the failed step.
        if (!file.Open(FileName, format) || !file.Write(text) || !file.Commit()) {
            const QString error = file.ErrorString();
            file.Cancel();
            Success = false;
            StoreErrorDetails(events, writeFailureText(QStringLiteral("Saving Script Failed"), FileName, error), -15);
            return;
        }
        // A file without statements is still output of the run, so it clears NothingDone just as a
        // full script does.
        m_core.NothingDone = false;
        m_core.LogRunLine(QStringLiteral("Script written: ") +
                          QDir::toNativeSeparators(QFileInfo(FileName).absoluteFilePath()) +
                          (Data ? QStringLiteral(" (no statements: no data to change in ")
                                : QStringLiteral(" (no statements: nothing to change in ")) +
                          DisplayName + QStringLiteral(")"));
    } catch (const std::exception &e) {
        Success = false;
        StoreErrorDetails(events,
                          QStringLiteral("Structure update script save failed with error: ") + com::exceptionMessage(e),
                          0);
    }
}

} // namespace tamzo
