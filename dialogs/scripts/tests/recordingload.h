#pragma once
// A loader double the script-running tests share: it records what a run
// asks of it (the connection, transactions, statements) and fails on demand.

#include "loadbase.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace tamzo::dialogs::testing {

// What a RecordingLoad was asked, and what it answers.
struct LoadRecord
{
    // In call order: "Open", "Close", "Begin", "Commit", "Rollback" and
    // "Exec " + the statement text.
    QStringList log;
    // ExecuteQuery calls (from 1) that fail, with their error text.
    QHash<int, QString> failBatches;
    // Statements holding this text fail with "failed: " + the text.
    QString failContaining;
    bool openFails = false;
    bool beginFails = false;
    bool commitFails = false;
    int batches = 0;

    // The texts sent, in order.
    QStringList sent() const;
    int count(const QString &Entry) const { return int(log.count(Entry)); }
};

// How a RecordingLoad holds its schema: by a reference, or without one
// where the schema holds the loader.
enum class SchemaHold { Reference, Borrowed };

class RecordingLoad final : public load::TLoad<ILoad>
{
public:
    RecordingLoad(std::shared_ptr<LoadRecord> Record, ISchema *Schema, SchemaHold Hold = SchemaHold::Reference);

    bool OpenConnection() override;
    bool CloseConnection() override;
    bool ExecuteQuery(const QString &SQL, com::WordBool ShowError, QString &ErrorText) override;
    bool BeginTransaction() override;
    bool CommitTransaction() override;
    bool RollbackTransaction() override;
    com::ComPtr<ISchema> Schema() override { return com::ComPtr<ISchema>(m_schema); }

private:
    std::shared_ptr<LoadRecord> m_record;
    ISchema *m_schema;
    com::ComPtr<ISchema> m_held; // the reference, when the load holds one
};

} // namespace tamzo::dialogs::testing
