#pragma once
// The saved connections ("ConnectionList.xml" in the project list folder)
// that the project editor offers in its drop-downs, the SQL Servers a
// network browse finds, and the one place through which the project
// manager and the editor test a connection, read a server's databases,
// create a database and restore a backup. It holds at most one loader at a
// time: from a TestConnection with LeaveLoad until the caller's next step.
//
// Passwords are kept exactly as received (the stored form the editor
// passes, or empty); the manager never decodes them.
//
// Seams: the loaders, the server list object and the two dialogs come
// through replaceable functions, so the manager runs without a server or
// windows in tests.
//
// Threading: main thread only.

#include "iload.h"

#include "com/unknown.h"
#include "events/ievents.h"
#include "tamzoconstants.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace tamzo {
struct IOptions;
}

namespace tamzo::projects {

enum TAuthenticationType : std::uint8_t { atUnknown, atWindows, atSqlServer };

// Server types a list call returns (stUnknown entries always come too).
using TFilter = QSet<int>;

struct TConnectionRecord
{
    pugi::xml_node Node;
    int ListIndex = 0;
    QString ConnectionName;
    int ServerType = stUnknown;
    QString ServerName;
    int AuthenticationType = atUnknown;
    QString UserName;
    QString Password; // the stored form as received
    QString DatabaseName;
    bool ServerOnly = false;
    int Pos = 0;
    bool Locked = false;
    int ChildIndex = 0, ParentIndex = 0;
    bool DeleteThis = false;
};
using PConnectionRecord = TConnectionRecord *;

class TConnectionManager
{
public:
    // A new loader for a class: 1 the SQL Server 2000 loader, 2 the 2005
    // and later loader (null or a throw when it cannot be made).
    using LoaderFactory = std::function<com::ComPtr<ILoad>(int LoaderClass)>;
    using ServerListFactory = std::function<com::ComPtr<IServerList>()>;
    // The new-database and restore dialogs: the name made or restored, or
    // empty.
    using DatabaseDialog = std::function<QString(IEvents *, ILoad *, const QStringList &)>;

    TConnectionManager();
    ~TConnectionManager();
    TConnectionManager(const TConnectionManager &) = delete;
    TConnectionManager &operator=(const TConnectionManager &) = delete;

    LoaderFactory CreateLoader;
    ServerListFactory CreateServerList;
    DatabaseDialog NewDatabaseDialog;
    DatabaseDialog RestoreDialog;

    void Initialise(IEvents *EventHandler, IOptions *TheOptions);
    void LoadConnectionList(const QString &Filename);
    int GetServerList(QStringList &CurServerList, const TFilter &Filter, const QString &PreText,
                      QList<PConnectionRecord> *Objects = nullptr);
    // The entries with a database of the filter's types; owned by the
    // manager, valid until the next list call or reload.
    const QList<PConnectionRecord> *GetConnectionList(const TFilter &Filter);
    void RemoveServer(PConnectionRecord Server, bool All);
    QString GetDatabases(int &ServerType, const QString &User, const QString &Password, const QString &Servername,
                         QString &ErrorMsg, const QString &Port = QString(), const QString &Service = QString(),
                         int AuthMode = 0);
    void CreateConnectionItemFromInput(int ServerType, int AuthType, const QString &ServerName, const QString &User,
                                       const QString &Password, const QString &DatabaseName);
    int GetServerType(const QString &ServerName) const;
    void UpdateServerType(const QString &Servername, int ServerType);
    void RefreshServerList(bool DeleteNonFoundServers);
    QString CreateNewDatabase(const QStringList &ExistingDatabases);
    QString RestoreDatabase(const QStringList &ExistingDatabases);
    bool TestConnection(const QString &Server, const QString &User, const QString &Password,
                        const QString &Database, int ServerType, int Port, int AuthMode, int &Version,
                        QString &ErrorMsg, bool LeaveLoad);
    void KillSchema(com::ComPtr<ILoad> &WhichLoad);
    PConnectionRecord FindServer(const QString &ServerName, int StartPos, const QString &UserName,
                                 const QString &DatabaseName);
    void ShutItDown();

    const std::vector<std::unique_ptr<TConnectionRecord>> &TestGetConnectionList() const { return FConnectionList; }
    ILoad *HeldLoader() const { return Load.get(); }
    const pugi::xml_document &Document() const { return xmlDocConList; }

    // The last test's details (set before it runs).
    QString UpdateServerName, UpdateServerUser, UpdateServerPassword;
    int UpdServerType = stUnknown;
    QString UpdErrorMsg;

private:
    void NewDocument();
    bool ReadRecord(pugi::xml_node Element, TConnectionRecord &Record) const;
    bool IsDuplicate(pugi::xml_node Element) const;
    PConnectionRecord CreateConnectionItem(int ServerType, int AuthType, const QString &ServerName,
                                           const QString &User, const QString &Password,
                                           const QString &DatabaseName);
    bool SaveDocument();
    void UpdateActiveServers(std::vector<com::ComPtr<IServerItem>> &Found);
    void UpdateServerList(bool DeleteNonFoundServers, const std::vector<com::ComPtr<IServerItem>> &Found);
    QString RunDialog(const DatabaseDialog &Dialog, const QStringList &ExistingDatabases, bool Restore);

    pugi::xml_document xmlDocConList;
    std::vector<std::unique_ptr<TConnectionRecord>> FConnectionList;
    QList<PConnectionRecord> FFilteredConnectionList;
    QList<PConnectionRecord> FServerList; // nothing fills it
    com::ComPtr<ILoad> Load;
    com::ComPtr<IServerList> ServerList;
    QString FConnectionManagerFile;
    com::ComPtr<IEvents> Events;
    com::ComPtr<IOptions> Options;
    // The file could not be read: it is kept as it is (entries added
    // meanwhile live in memory only).
    bool FUnreadableFile = false;
};

} // namespace tamzo::projects
