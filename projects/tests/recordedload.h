#pragma once
// A loader double answering data queries from recorded rows.

#include "loadbase.h"
#include "tamzoconstants.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

namespace tamzo::projects::testing {

// Rows by statement; a read past the last row is a test failure.
class RecordedLoad final : public load::TLoad<ILoad>
{
public:
    QMap<QString, QList<QVariantMap>> answers;
    QStringList sent;
    int readsPastEnd = 0;

    // Connections opened and closed; a refused one fails OpenConnection.
    int openedConnections = 0, closedConnections = 0;
    bool refuseConnection = false;
    bool OpenConnection() override
    {
        ++openedConnections;
        return !refuseConnection;
    }
    // Every connection test succeeds against a 2005 server.
    QStringList testedServers;
    bool TestConnection(const QString &Server, int, const QString &, const QString &, const QString &, int,
                        int &Type, QString &ErrorText) override
    {
        testedServers << Server;
        Type = stSQLServer2005;
        ErrorText.clear();
        return true;
    }
    int ServerType() override { return stSQLServer2005; }
    bool CloseConnection() override
    {
        ++closedConnections;
        return true;
    }
    bool OpenDataQuery(const QString &Query, const QString &) override
    {
        sent << Query;
        if (!answers.contains(Query))
            return false;
        m_rows = answers.value(Query);
        m_at = 0;
        return true;
    }
    void SetupRecordset() override {}
    void Eof(com::WordBool &AtEnd) override { AtEnd = m_at >= m_rows.size() ? com::WordTrue : com::WordFalse; }
    bool GetDataRecords(const QVariant &Fields, QVariant &Records) override
    {
        if (m_at >= m_rows.size()) {
            ++readsPastEnd;
            return false;
        }
        QVariantList block;
        for (const QString &name : Fields.toStringList())
            block << QVariant(QVariantList{m_rows[m_at].value(name)});
        ++m_at;
        Records = block;
        return true;
    }
    bool CloseDataQuery() override { return true; }

    // Statements run, and the error text of the failing ones.
    QStringList executed;
    QMap<QString, QString> failures;
    bool ExecuteQuery(const QString &SQL, com::WordBool, QString &ErrorText) override
    {
        executed << SQL;
        ErrorText = failures.value(SQL);
        return !failures.contains(SQL);
    }
    QString databaseList;
    void LoadDatabaseList(QString &Databases) override { Databases = databaseList; }

private:
    QList<QVariantMap> m_rows;
    int m_at = 0;
};

} // namespace tamzo::projects::testing
