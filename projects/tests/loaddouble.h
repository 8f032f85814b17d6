#pragma once
// A loader double for the connection manager: it answers connection
// tests, database lists and server searches from a shared script and logs
// what it was asked.

#include "loadbase.h"
#include "shared/ishared.h"
#include "shared/sharedserver.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tamzo::projects::testdoubles {

// What the loader doubles answer and what they were asked.
struct LoadScript
{
    bool ok = true;
    int detected = stSQLServer2005;
    QString databases = QStringLiteral("\"master\",\"Sales\"");
    QStringList servers; // detection answers
    QString failure = QStringLiteral("Login failed"); // the error text of a failed test
    // The password a test passes with (empty: any password, by ok).
    QString password;
    QStringList calls;
    // The statements run (the new-database and restore dialogs' work).
    QStringList executed;
};

class LoadDouble final : public load::TLoad<ILoad>
{
public:
    LoadDouble(int loaderClass, std::shared_ptr<LoadScript> script) : m_class(loaderClass), m_script(std::move(script))
    {
    }
    void Initialise(IEvents *Events, IOptions *) override
    {
        if (Events)
            m_script->calls << QStringLiteral("create %1").arg(m_class);
        else
            m_script->calls << QStringLiteral("release %1").arg(m_class);
    }
    bool TestConnection(const QString &Server, int, const QString &User, const QString &Password, const QString &,
                        int, int &ServerType, QString &ErrorText) override
    {
        m_script->calls << QStringLiteral("test %1 %2 %3").arg(m_class).arg(Server, User);
        m_type = m_script->detected;
        ServerType = m_type;
        const bool Ok = m_script->password.isEmpty() ? m_script->ok : Password == m_script->password;
        ErrorText = Ok ? QString() : m_script->failure;
        return Ok;
    }
    int ServerType() override { return m_type; }
    void LoadDatabases(const QString &, int, const QString &, const QString &, int, QString &Databases) override
    {
        Databases = m_script->databases;
    }
    bool DetectServers(IServerList *Servers) override
    {
        for (const QString &name : m_script->servers) {
            const auto item = CoServerItem::Create<IServerItem>();
            item->SetServerName(name);
            Servers->Add(0, item.get());
        }
        return true;
    }
    bool CloseConnection() override
    {
        m_script->calls << QStringLiteral("close %1").arg(m_class);
        return true;
    }
    com::ComPtr<ISchema> Schema() override { return nullptr; }
    bool ExecuteQuery(const QString &SQL, com::WordBool, QString &ErrorText) override
    {
        m_script->executed << SQL;
        ErrorText.clear();
        return true;
    }

private:
    int m_class;
    int m_type = 0;
    std::shared_ptr<LoadScript> m_script;
};

} // namespace tamzo::projects::testdoubles
