/*
 * Takes the rows handed to it one at a time, turns each into a script and runs it against the
 * database. Run drives the rest: LoadScript fills m_script, m_start and m_lines for one item,
 * ExecuteScript logs around the work, and ProcessScript sends the batches. Those three fields
 * describe just the current object, so ExecuteScript and ProcessScript need a LoadScript that
 * succeeded before them. The log count, the failure line numbers and the error texts instead
 * gather over all runs of the same FixScriptRun, and SaveErrors writes the texts out at the end.
 */
#include "fixscriptrun.h"

#include "definitiontexts.h"
#include "environment.h"
#include "eventhelpers.h"
#include "iload.h"
#include "ioptions.h"
#include "iscripter.h"
#include "scriptbatches.h"

#include "dialogservice.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include "com/errors.h"

namespace tamzo::dialogs {

bool CreateFixScript(IScripter *Scripter, FixKind Kind, const QString &DisplayName, ISchema *Schema,
                     com::IDispatch *Item, QString &Script, int &Lines, int &Start)
{
    // Each kind reads Item through a different interface. An Item without that interface gives a
    // null pointer, so the answer is false and the scripter is not called.
    switch (Kind) {
    case FixKind::QualifyName: {
        const auto object = com::queryAs<IComplexDefinition>(Item);
        return object && Scripter->CreateQualifyNameScript(DisplayName, object.get(), Script, Lines, Start);
    }
    case FixKind::StarView: {
        const auto object = com::queryAs<IView>(Item);
        return object && Scripter->CreateStarViewScript(DisplayName, object.get(), Script, Lines, Start);
    }
    case FixKind::IncorrectName: {
        const auto object = com::queryAs<IDefinition>(Item);
        return object && Scripter->CreateIncorrectNameScript(DisplayName, Schema, object.get(), Script, Lines, Start);
    }
    }
    return false;
}

FixScriptRun::FixScriptRun(const Setup &Values)
    : m_events(Values.Events), m_options(Values.Options), m_load(Values.Load), m_scripter(Values.Scripter),
      m_items(Values.Items), m_kind(Values.Kind), m_displayName(Values.DisplayName), m_log(Values.Log)
{
}

QString FixScriptRun::CompletionLine() const
{
    return QStringLiteral("   *** Script Completed For ") + m_displayName + QStringLiteral(" ***");
}

LogColour FixScriptRun::LineColour(int Number, const QString &Text) const
{
    if (Text == CompletionLine())
        return LogColour::Blue;
    return m_errorLines.contains(Number) ? LogColour::Red : LogColour::Plain;
}

void FixScriptRun::addLog(const QString &Text)
{
    // Counted even when there is no log, so the numbers kept in m_errorLines stay in step with the
    // lines reported.
    ++m_logCount;
    if (m_log)
        m_log->AddLine(Text);
}

QString FixScriptRun::tailText(int FromEnd, int Skip) const
{
    // A script shorter than FromEnd lines gives an empty line here, and so an empty text. The last
    // character is dropped as well as the first Skip: a line of 25 characters with Skip 10 gives
    // the 14 characters at positions 10 to 23.
    const QString line = m_script.value(m_script.size() - FromEnd);
    return line.mid(Skip, line.size() - Skip - 1);
}

bool FixScriptRun::Run(const QList<int> &Order)
{
    // The log may dispatch window events in the middle of a run, so a second call can arrive from
    // inside the loop below. It would overwrite m_script while its batches are being sent.
    if (m_running)
        return false;
    m_running = true;
    for (const int index : Order) {
        com::ComPtr<com::IDispatch> entry;
        if (!m_items || !m_items->GetItem(index, entry))
            continue;
        const auto item = com::queryAs<IToolListItem>(entry.get());
        if (!item || !item->Selected() || item->Fixed())
            continue;
        m_script.clear();
        if (LoadScript(item.get()) && m_script.size() > 2 && ExecuteScript())
            item->SetFixed(com::WordTrue);
        if (m_log)
            m_log->ItemVisited();
    }
    addLog(QString());
    addLog(QString());
    addLog(CompletionLine());
    addLog(QString());
    m_running = false;
    return true;
}

bool FixScriptRun::LoadScript(IToolListItem *Item)
{
    m_script.clear();
    m_start = -1;
    m_lines = 0;
    try {
        const com::ComPtr<ISchema> schema = m_load->Schema();
        if (!schema)
            throw com::ComError(com::E_Fail, QStringLiteral("The loader holds no schema"));
        // The scripter writes into locals, and the fields are set once it has succeeded, so a
        // refusal leaves the script empty and m_start at -1.
        QString text;
        int lines = 0, start = -1;
        if (!CreateFixScript(m_scripter.get(), m_kind, schema->DisplayName(), schema.get(), Item->Item().get(), text,
                             lines, start))
            return false;
        m_script = definitions::splitLines(text);
        m_start = start;
        m_lines = lines;
        return true;
    } catch (...) {
        StoreErrorDetails(m_events.get(), QStringLiteral("Error in LoadScript: ") + com::currentExceptionMessage(), 0);
        m_script.clear();
        return false;
    }
}

bool FixScriptRun::ExecuteScript()
{
    // The progress line: the first "PRINT '" line after the isolation level.
    const int isolation = m_script.indexOf(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"));
    for (int i = isolation < 0 ? 0 : isolation + 1; i < m_script.size(); ++i) {
        if (m_script[i].startsWith(QLatin1String("PRINT '"))) {
            // Drops the 7 characters of PRINT ' and the closing quote: a line of 11 characters,
            // PRINT 'abc', gives mid(7, 3), which is abc.
            addLog(m_script[i].mid(7, m_script[i].size() - 8));
            break;
        }
    }
    const bool ok = ProcessScript();
    if (ok) {
        addLog(tailText(7, 10));
    } else {
        // The number is that of the line about to be added. It has to be noted first, because
        // LineColour can be asked about the line while addLog is still appending it.
        m_errorLines << m_logCount + 1;
        addLog(tailText(3, 10).trimmed());
    }
    return ok;
}

bool FixScriptRun::ProcessScript()
{
    // A failed begin sends nothing (the batches would run outside any
    // transaction) and a failed commit fails the object like a failed batch.
    const bool begun = m_load->BeginTransaction();
    QString failure;
    if (!begun) {
        failure = QStringLiteral("The transaction could not be started.");
    } else {
        bool whole = true;
        const QStringList batches = ScriptBatches(m_script, m_start, m_lines, &whole);
        // An incomplete split sets the failure before the loop, so no batch is sent and the open
        // transaction is rolled back below.
        if (!whole)
            failure = QStringLiteral("The script ends inside a string, a name or a comment.");
        for (const QString &batch : batches) {
            if (!failure.isEmpty())
                break;
            if (m_log)
                m_log->BeforeBatch();
            QString error;
            if (!m_load->ExecuteQuery(batch, com::WordFalse, error))
                failure = error.isEmpty() ? QStringLiteral("The statement failed.") : error;
        }
        if (failure.isEmpty() && !m_load->CommitTransaction())
            failure = QStringLiteral("The transaction could not be committed.");
    }
    if (failure.isEmpty())
        return true;
    // After a failed begin there is no transaction of this run to roll back.
    if (begun)
        m_load->RollbackTransaction();
    m_errors << QStringLiteral("//**** ") + tailText(3, 10) + QStringLiteral(" ****//") << failure << QString();
    return false;
}

QString FixScriptRun::SaveErrors()
{
    if (m_errors.isEmpty())
        return QString();
    QString folder = m_options ? m_options->GetColumnValue(QStringLiteral("ProjectListLocation")) : QString();
    if (folder.isEmpty())
        folder = GetHomePath();
    const QString file = ErrorListFileName(folder);
    QString error;
    if (!SaveErrorList(folder, m_errors, &error)) {
        ShowErrorListNotSaved(file, error);
        return QString();
    }
    DialogService::instance().OpenDocument(file);
    return file;
}

} // namespace tamzo::dialogs
