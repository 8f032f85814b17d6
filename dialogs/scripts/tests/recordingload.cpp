/*
 * Calls to open, close, execute or handle a transaction append to the shared LoadRecord first and
 * then answer from its failure settings. A test keeps its own pointer to the record, so it can set
 * failures beforehand and read the log afterwards.
 */
#include "recordingload.h"

#include <gtest/gtest.h>

namespace tamzo::dialogs::testing {

QStringList LoadRecord::sent() const
{
    // Failed statements are included, because ExecuteQuery logs before it decides. mid(5) drops
    // the five characters of "Exec ".
    QStringList texts;
    for (const QString &entry : log)
        if (entry.startsWith(QLatin1StringView("Exec ")))
            texts << entry.mid(5);
    return texts;
}

RecordingLoad::RecordingLoad(std::shared_ptr<LoadRecord> Record, ISchema *Schema, SchemaHold Hold)
    : m_record(std::move(Record)), m_schema(Schema)
{
    // Under Borrowed only the raw pointer is kept, since a counted one would form a cycle with a
    // schema that holds the loader.
    if (Hold == SchemaHold::Reference)
        m_held = com::ComPtr<ISchema>(Schema);
}

bool RecordingLoad::OpenConnection()
{
    m_record->log << QStringLiteral("Open");
    return !m_record->openFails;
}

bool RecordingLoad::CloseConnection()
{
    m_record->log << QStringLiteral("Close");
    return true;
}

bool RecordingLoad::ExecuteQuery(const QString &SQL, com::WordBool ShowError, QString &ErrorText)
{
    EXPECT_EQ(ShowError, com::WordFalse);
    m_record->log << QStringLiteral("Exec ") + SQL;
    // Failing calls are counted too, and a numbered failure wins over failContaining.
    const int number = ++m_record->batches;
    if (m_record->failBatches.contains(number)) {
        ErrorText = m_record->failBatches.value(number);
        return false;
    }
    if (!m_record->failContaining.isEmpty() && SQL.contains(m_record->failContaining)) {
        ErrorText = QStringLiteral("failed: ") + m_record->failContaining;
        return false;
    }
    return true;
}

bool RecordingLoad::BeginTransaction()
{
    m_record->log << QStringLiteral("Begin");
    return !m_record->beginFails;
}

bool RecordingLoad::CommitTransaction()
{
    m_record->log << QStringLiteral("Commit");
    return !m_record->commitFails;
}

bool RecordingLoad::RollbackTransaction()
{
    m_record->log << QStringLiteral("Rollback");
    return true;
}

} // namespace tamzo::dialogs::testing
