/*
 * Keeps the saved database connections twice: as XML elements in one document and as a list of
 * records, each holding the node it was read from. Loading a file rebuilds both, and edits to a
 * connection are written to the record and its node before the document is saved whole. When
 * loading leaves no records, the servers are browsed for and the ones found become entries.
 * Connection tests share one loader, which GetDatabases and the database dialogs keep open for
 * their own work and then release through KillSchema. Errors caught here are reported to the event
 * handler, so callers see a plain result and no exception.
 */
#include "connectionmanager.h"

#include "catalogue/catalogue.h"
#include "eventhelpers.h"
#include "ioptions.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include "files/savefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace tamzo::projects {

namespace {

// The loader classes of the factory.
constexpr int SqlLoaderClass = 1;
// The default factory in the constructor gives this loader for any class number other than
// SqlLoaderClass. TestConnection uses 0 to mean that no loader fits the server type.
constexpr int Sql2005LoaderClass = 2;

// The order is tied to the Values array in CreateConnectionItem, which is matched to these names
// by index. Adding or moving a name here means doing the same there, or values land in the wrong
// elements.
const char *const ItemChildren[] = {"ConnectionName", "ServerType", "ServerName", "AuthenticationType", "UserName",
                                    "Password", "DatabaseName", "ServerOnly", "Pos", "Locked"};

QString Failure(const std::exception &E)
{
    return QString::fromUtf8(E.what());
}

// The value of a child that holds text; empty when missing or empty.
QString ChildText(pugi::xml_node Parent, const char *Name)
{
    // pugixml answers a missing child with a null node whose text is an empty string, so no check
    // is needed here. Callers that must tell a missing element from an empty one test child()
    // themselves, as LoadConnectionList does.
    return QString::fromUtf8(Parent.child(Name).text().get());
}

// Returns whether the text could be read, not the value itself. Empty text counts as a valid
// false, "TRUE" and "False" are taken in any case, and other text must be a whole number where
// nonzero means true: "-1" gives true, "0" gives false, and "yes" makes the function return false.
bool ConnectionBool(const QString &Text, bool &Value)
{
    const QString T = Text.trimmed();
    if (T.isEmpty()) {
        Value = false;
        return true;
    }
    if (T.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        T.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        Value = T.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        return true;
    }
    bool Ok = false;
    Value = T.toInt(&Ok) != 0;
    return Ok;
}

// Empty or blank text is a valid 0, so an entry with an empty Pos element still loads. Text such
// as "abc", or a number too large for an int, returns false, and ReadRecord then rejects the
// entry.
bool ConnectionInt(const QString &Text, int &Value)
{
    const QString T = Text.trimmed();
    if (T.isEmpty()) {
        Value = 0;
        return true;
    }
    bool Ok = false;
    Value = T.toInt(&Ok);
    return Ok;
}

// An empty value leaves an empty element ("<UserName />").
void SetElementText(pugi::xml_node Element, const QString &Value)
{
    // The old content goes first, so neither nested elements nor a second piece of text can
    // survive beside the new value.
    while (Element.first_child())
        Element.remove_child(Element.first_child());
    if (!Value.isEmpty())
        Element.text().set(Value.toUtf8().constData());
}

// A missing child is appended, so a value can also be stored in an entry whose file lacked that
// element.
void SetChild(pugi::xml_node Item, const char *Name, const QString &Value)
{
    pugi::xml_node Child = Item.child(Name);
    if (!Child)
        Child = Item.append_child(Name);
    SetElementText(Child, Value);
}

// A server of unknown type passes whatever filter is given, so it is not hidden from the lists
// while its type is still undetermined.
bool InFilter(const TFilter &Filter, int Type)
{
    return Type == stUnknown || Filter.contains(Type);
}

} // namespace

TConnectionManager::TConnectionManager()
{
    // Both factories are members that can be replaced or left empty; the code that uses them
    // checks for an empty one before calling.
    CreateLoader = [](int LoaderClass) -> com::ComPtr<ILoad> {
        if (LoaderClass == SqlLoaderClass)
            return CoSQLLoad::Create<ILoad>();
        return CoSQL2005Load::Create<ILoad>();
    };
    CreateServerList = [] { return CoServerList::Create<IServerList>(); };
    // Gives the document its root at once, so entries can be added before a file has been loaded.
    NewDocument();
}

TConnectionManager::~TConnectionManager()
{
    // An exception leaving a destructor would end the program, so a failure is reported here and
    // goes no further.
    try {
        ShutItDown();
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in Destroy (CM): 5, ") + Failure(E), -200);
    }
}

// The reset destroys the whole tree, and with it the nodes that records point to. Records must
// therefore be dropped before this is called, as LoadConnectionList does.
void TConnectionManager::NewDocument()
{
    xmlDocConList.reset();
    pugi::xml_node Decl = xmlDocConList.append_child(pugi::node_declaration);
    Decl.append_attribute("version") = "1.0";
    Decl.append_attribute("encoding") = "UTF-8";
    xmlDocConList.append_child("Connectionlist");
}

void TConnectionManager::Initialise(IEvents *EventHandler, IOptions *TheOptions)
{
    Events = com::ComPtr<IEvents>(EventHandler);
    Options = com::ComPtr<IOptions>(TheOptions);
    try {
        // The server list is created once and kept by later calls, which just replace the event
        // handler and options. A failure is reported but not returned; if no list could be
        // created, the next browse stops at its step 3.
        if (!ServerList && CreateServerList) {
            ServerList = CreateServerList();
            if (ServerList)
                ServerList->Initialise(EventHandler);
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Connection Manager Failure##Cannot initialise the Connection Manager|") +
                              Failure(E),
                          -15);
    }
}

// Fills the record as far as it gets and returns false for an entry without children, without a
// connection or server name, or with an unreadable number or flag. The checks at the end stop at
// the first bad value, so the fields after it keep what they had. Node is set before the names are
// checked.
bool TConnectionManager::ReadRecord(pugi::xml_node Element, TConnectionRecord &Record) const
{
    if (!Element.first_child())
        return false;
    Record.Node = Element;
    Record.ConnectionName = ChildText(Element, "ConnectionName");
    Record.ServerName = ChildText(Element, "ServerName");
    if (Record.ConnectionName.isEmpty() || Record.ServerName.isEmpty())
        return false;
    Record.UserName = ChildText(Element, "UserName");
    Record.Password = ChildText(Element, "Password");
    Record.DatabaseName = ChildText(Element, "DatabaseName");
    return ConnectionInt(ChildText(Element, "ServerType"), Record.ServerType) &&
           ConnectionInt(ChildText(Element, "AuthenticationType"), Record.AuthenticationType) &&
           ConnectionInt(ChildText(Element, "Pos"), Record.Pos) &&
           ConnectionBool(ChildText(Element, "ServerOnly"), Record.ServerOnly) &&
           ConnectionBool(ChildText(Element, "Locked"), Record.Locked);
}

// Compares the element with the records loaded so far, so of several equal entries the first one
// in the file wins. Server, user and database are compared without case, the authentication type
// as a number with empty text counting as 0. Entries without a database are not treated as
// duplicates.
bool TConnectionManager::IsDuplicate(pugi::xml_node Element) const
{
    const QString Database = ChildText(Element, "DatabaseName");
    if (Database.isEmpty())
        return false;
    const QString Server = ChildText(Element, "ServerName");
    const QString User = ChildText(Element, "UserName");
    bool AuthOk = false;
    const int Auth = ChildText(Element, "AuthenticationType").trimmed().toInt(&AuthOk);
    for (const auto &R : FConnectionList)
        if (R->ServerName.compare(Server, Qt::CaseInsensitive) == 0 && R->AuthenticationType == Auth &&
            R->UserName.compare(User, Qt::CaseInsensitive) == 0 &&
            R->DatabaseName.compare(Database, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Frees the existing records, so record pointers handed out earlier by FindServer, GetServerList
// or GetConnectionList must not be used after this call.
void TConnectionManager::LoadConnectionList(const QString &Filename)
{
    FConnectionManagerFile = Filename;
    FUnreadableFile = false;
    // The first two lists hold plain pointers into FConnectionList and the records hold nodes of
    // the document. They are emptied in this order so that nothing is left pointing at something
    // already freed.
    FFilteredConnectionList.clear();
    FServerList.clear();
    FConnectionList.clear();
    NewDocument();
    if (QFileInfo::exists(Filename)) {
        QFile File(Filename);
        QString Error;
        pugi::xml_document Loaded;
        if (File.open(QIODevice::ReadOnly)) {
            const QByteArray Bytes = File.readAll();
            // parse_default drops the XML declaration; parse_declaration keeps it as a node, so
            // that saving writes the file's own declaration back. The buffer is copied by the
            // parser, so Bytes need not outlive the call.
            const pugi::xml_parse_result Result = Loaded.load_buffer(
                Bytes.constData(), size_t(Bytes.size()), pugi::parse_default | pugi::parse_declaration);
            if (!Result)
                Error = QString::fromUtf8(Result.description());
        } else {
            Error = File.errorString();
        }
        if (!Error.isEmpty()) {
            StoreErrorDetails(Events.get(),
                              QStringLiteral("File Error##The file ") + Filename +
                                  QStringLiteral(" cannot be loaded at this time. The connection list is unstable "
                                                 "and you should restart SQL Tamzo.|") +
                                  Error,
                              -15);
            // Until a list is read again nothing is saved over the file.
            FUnreadableFile = true;
            // Leaving here also skips the browse at the end, so after a failed read the list stays
            // empty.
            return;
        }
        if (Loaded.document_element()) {
            // Makes a deep copy. The records must take their nodes from xmlDocConList, because
            // Loaded is gone at the end of this block.
            xmlDocConList.reset(Loaded);
            // An element that is skipped below gets no record but stays in the document, so the
            // next save writes it back to the file.
            for (pugi::xml_node E : xmlDocConList.document_element().children()) {
                if (E.type() != pugi::node_element ||
                    QString::fromUtf8(E.name()).toLower() != QLatin1String("connectionitem"))
                    continue;
                if (IsDuplicate(E))
                    continue;
                // An entry with a database lacking one of the login
                // elements is skipped.
                if (!ChildText(E, "DatabaseName").isEmpty() &&
                    (!E.child("ServerName") || !E.child("UserName") || !E.child("Password") ||
                     !E.child("AuthenticationType")))
                    continue;
                auto Record = std::make_unique<TConnectionRecord>();
                if (!ReadRecord(E, *Record))
                    continue;
                Record->ListIndex = int(FConnectionList.size());
                FConnectionList.push_back(std::move(Record));
            }
        }
    }
    // Reached with a missing file as well as with one that yields no usable entry. The browse may
    // add entries and save them to Filename; passing false means it removes none.
    if (FConnectionList.empty())
        RefreshServerList(false);
}

// Returns false without a report when the last load could not read the file, and with a report
// when writing fails. Callers here do not look at the result, so a change that could not be saved
// still stands in the document in memory.
bool TConnectionManager::SaveDocument()
{
    if (FUnreadableFile)
        return false;
    std::ostringstream Out;
    xmlDocConList.save(Out, "  ", pugi::format_indent, pugi::encoding_utf8);
    const std::string Text = Out.str();
    // Written whole or not at all: on a full disk the earlier list stays.
    QString Error;
    if (WriteFileWhole(FConnectionManagerFile, QByteArray(Text.data(), qsizetype(Text.size())), &Error))
        return true;
    // WriteFileWhole hands back its error as text, so a refused permission is recognised by
    // wording: either "access denied" in any case, or exactly the system's own message for EACCES
    // or EPERM. Those get advice about permissions; other failures show the error text itself.
    if (Error.toLower().contains(QLatin1String("access denied")) || Error == SystemErrorText(EACCES) ||
        Error == SystemErrorText(EPERM))
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Save Details Failure##The connection file cannot be saved due to access "
                                         "denied. Check the project location for permission or change the project "
                                         "location in options."),
                          -6);
    else
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Save Details Failure##The connection file cannot be saved. Check the "
                                         "project location in options and confirm its availability.|") +
                              Error,
                          -6);
    return false;
}

int TConnectionManager::GetServerList(QStringList &CurServerList, const TFilter &Filter, const QString &PreText,
                                      QList<PConnectionRecord> *Objects)
{
    CurServerList.clear();
    if (Objects)
        Objects->clear();
    int Count = 0;
    try {
        for (const auto &R : FConnectionList) {
            if (!InFilter(Filter, R->ServerType))
                continue;
            const QString Line = PreText + R->ServerName;
            if (CurServerList.contains(Line, Qt::CaseInsensitive))
                continue;
            CurServerList.append(Line);
            if (Objects)
                Objects->append(R.get());
            // The listed record takes over the first stored password of the same server and user.
            // If the server-only record of "srv1" and user "ann" has none but the one for database
            // "sales" does, the first gets that password. The names must match exactly here, case
            // included. The XML node is not touched, so this alone does not change what is saved.
            QString Password;
            for (const auto &O : FConnectionList)
                if (O->ServerName == R->ServerName && O->UserName == R->UserName && !O->Password.isEmpty()) {
                    Password = O->Password;
                    break;
                }
            R->Password = Password;
            ++Count;
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in Get Server List (CM): ") + Failure(E), 0);
    }
    return Count;
}

// Returns a pointer to a member list that the next call refills and a load empties, so callers
// should copy what they want to keep. Records without a database are left out.
const QList<PConnectionRecord> *TConnectionManager::GetConnectionList(const TFilter &Filter)
{
    FFilteredConnectionList.clear();
    for (const auto &R : FConnectionList) {
        if (R->DatabaseName.isEmpty() || !InFilter(Filter, R->ServerType))
            continue;
        // Gives records of one server the spelling of the first: with "SRV1" followed by "srv1",
        // both read "SRV1" afterwards. The search is sure to end in a match, since the record
        // itself is in the list. The name in the XML node stays as it was.
        for (const auto &First : FConnectionList)
            if (First->ServerName.compare(R->ServerName, Qt::CaseInsensitive) == 0) {
                R->ServerName = First->ServerName;
                break;
            }
        FFilteredConnectionList.append(R.get());
    }
    return &FFilteredConnectionList;
}

// Matches the server by the start of its name, ignoring case, so "db" finds "DB01". User and
// database must match exactly, but an empty one accepts any value. The first match in list order
// is returned, still owned by the manager, or null when there is none or the server name is empty.
PConnectionRecord TConnectionManager::FindServer(const QString &ServerName, int StartPos, const QString &UserName,
                                                 const QString &DatabaseName)
{
    if (ServerName.isEmpty() || FConnectionList.empty() || StartPos >= int(FConnectionList.size()))
        return nullptr;
    const QString Wanted = ServerName.toLower();
    for (size_t I = 0; I < FConnectionList.size(); ++I) {
        TConnectionRecord &R = *FConnectionList[I];
        if (!R.ServerName.toLower().startsWith(Wanted))
            continue;
        if (!UserName.isEmpty() && R.UserName != UserName)
            continue;
        if (!DatabaseName.isEmpty() && R.DatabaseName != DatabaseName)
            continue;
        // Refreshes the stored position, so callers can rely on ListIndex of the record they get.
        R.ListIndex = int(I);
        return &R;
    }
    return nullptr;
}

// Appends the entry to the document and the list without checking for an existing one and without
// saving; both are left to the caller. The returned record belongs to the list.
PConnectionRecord TConnectionManager::CreateConnectionItem(int ServerType, int AuthType, const QString &ServerName,
                                                           const QString &User, const QString &Password,
                                                           const QString &DatabaseName)
{
    pugi::xml_node Root = xmlDocConList.document_element();
    if (!Root)
        Root = xmlDocConList.append_child("Connectionlist");
    pugi::xml_node Item = Root.append_child("ConnectionItem");
    // A server entry is named after the server alone. With a database the name is made of three
    // parts, for example "srv1/sales/ann", which keeps the logins to one database apart when
    // RemoveServer looks entries up by name.
    const QString Name = DatabaseName.isEmpty()
                             ? ServerName
                             : ServerName + QLatin1Char('/') + DatabaseName + QLatin1Char('/') + User;
    const QString Values[] = {Name,
                              QString::number(ServerType),
                              ServerName,
                              QString::number(AuthType),
                              User,
                              Password,
                              DatabaseName,
                              DatabaseName.isEmpty() ? QStringLiteral("true") : QStringLiteral("false"),
                              QStringLiteral("0"),
                              QStringLiteral("false")};
    for (size_t I = 0; I < std::size(ItemChildren); ++I)
        SetElementText(Item.append_child(ItemChildren[I]), Values[I]);
    auto Record = std::make_unique<TConnectionRecord>();
    // The record is read back from the new element and not filled from the arguments, so it gets
    // its node and its values the same way as a loaded entry.
    ReadRecord(Item, *Record);
    Record->ListIndex = int(FConnectionList.size());
    FConnectionList.push_back(std::move(Record));
    return FConnectionList.back().get();
}

// Adds an entry if FindServer has no match, then brings the records of that server up to date, the
// new one included. Record and node are changed side by side, and the file is written at most
// once, after the loop. Without a file name the change stays in memory.
void TConnectionManager::CreateConnectionItemFromInput(int ServerType, int AuthType, const QString &ServerName,
                                                       const QString &User, const QString &Password,
                                                       const QString &DatabaseName)
{
    try {
        const QString Server = ServerName.trimmed();
        const QString Database = DatabaseName.trimmed();
        bool Changed = false;
        if (!FindServer(Server, 0, User, Database)) {
            CreateConnectionItem(ServerType, AuthType, Server, User, Password, Database);
            Changed = true;
        }
        for (const auto &R : FConnectionList) {
            if (R->ServerName.compare(Server, Qt::CaseInsensitive) != 0)
                continue;
            // The type belongs to the server, so it is set on its entries for other databases too,
            // before the login check below can skip them.
            if (R->ServerType != ServerType) {
                R->ServerType = ServerType;
                SetChild(R->Node, "ServerType", QString::number(ServerType));
                Changed = true;
            }
            // The login goes to the entry of this database, to server-only entries and to entries
            // whose authentication is still unknown. With "srv1" stored server-only, for "sales"
            // and for "hr" with a known login, input for "sales" updates the first two and leaves
            // "hr" with its own login.
            const bool Unknown = R->AuthenticationType == atUnknown;
            if (!Unknown && !R->ServerOnly && R->DatabaseName != Database)
                continue;
            if (R->AuthenticationType != AuthType) {
                R->AuthenticationType = AuthType;
                SetChild(R->Node, "AuthenticationType", QString::number(AuthType));
                Changed = true;
            }
            if (R->UserName != User) {
                R->UserName = User;
                SetChild(R->Node, "UserName", User);
                Changed = true;
            }
            if (R->Password != Password) {
                R->Password = Password;
                SetChild(R->Node, "Password", Password);
                Changed = true;
            }
        }
        if (Changed && !FConnectionManagerFile.isEmpty())
            SaveDocument();
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in Create cn from item (CM): ") + Failure(E), 0);
    }
}

// With All set, entries with the same server name as the given record are removed; otherwise those
// with the same connection name. The comparison is exact. The record passed in is freed by the
// reload, so the caller must not use it afterwards.
void TConnectionManager::RemoveServer(PConnectionRecord Server, bool All)
{
    if (!Server)
        return;
    try {
        const char *Key = All ? "ServerName" : "ConnectionName";
        if (!Server->Node.child(Key))
            return;
        const QString Value = ChildText(Server->Node, Key);
        pugi::xml_node Root = xmlDocConList.document_element();
        // The nodes are collected first, because removing one while walking the children would
        // break the iteration.
        std::vector<pugi::xml_node> Doomed;
        for (pugi::xml_node E : Root.children())
            if (QString::fromUtf8(E.name()).toLower() == QLatin1String("connectionitem") && ChildText(E, Key) == Value)
                Doomed.push_back(E);
        for (pugi::xml_node E : Doomed)
            Root.remove_child(E);
        SaveDocument();
        // Rebuilds the records from the file, so the list shows what is really stored there: if
        // the save failed, the removed entries appear again.
        LoadConnectionList(FConnectionManagerFile);
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in Remove Item (CM): ") + Failure(E), 0);
    }
}

int TConnectionManager::GetServerType(const QString &ServerName) const
{
    for (const PConnectionRecord R : FServerList)
        if (R->ServerName.compare(ServerName, Qt::CaseInsensitive) == 0)
            return R->ServerType;
    return stUnknown;
}

void TConnectionManager::UpdateServerType(const QString &Servername, int ServerType)
{
    try {
        bool Changed = false;
        for (const auto &R : FConnectionList) {
            if (R->ServerName.compare(Servername, Qt::CaseInsensitive) != 0 || R->ServerType == ServerType)
                continue;
            // Checked before the record is changed, so this entry keeps the same type in memory
            // and in the document. SetChild would otherwise add the missing element.
            if (!R->Node.child("ServerType"))
                throw std::runtime_error("the entry has no ServerType element");
            R->ServerType = ServerType;
            SetChild(R->Node, "ServerType", QString::number(ServerType));
            Changed = true;
        }
        if (Changed)
            SaveDocument();
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in Update Server Type (CM): ") + Failure(E), 0);
    }
}

// Runs the browse with a loader of its own and appends the servers to Found. A failure is reported
// and not thrown, and Found then holds what was collected up to that point.
void TConnectionManager::UpdateActiveServers(std::vector<com::ComPtr<IServerItem>> &Found)
{
    Load = nullptr;
    com::ComPtr<ILoad> Detector;
    // The step ends up in the error report, as in " :3", and tells where it failed: 1 creating the
    // loader, 2 initialising it, 3 preparing the server list, 4 detecting servers and reading the
    // results.
    int Step = 1;
    try {
        Detector = CreateLoader ? CreateLoader(Sql2005LoaderClass) : nullptr;
        if (!Detector)
            throw std::runtime_error("the loader cannot be created");
        Step = 2;
        Detector->Initialise(Events.get(), Options.get());
        Step = 3;
        if (!ServerList)
            throw std::runtime_error("there is no server list");
        ServerList->Clear();
        Step = 4;
        Detector->DetectServers(ServerList.get());
        for (int I = 0; I < ServerList->Count(); ++I) {
            com::ComPtr<com::IDispatch> Item;
            // List items come as a general interface; one that does not offer IServerItem is
            // passed over.
            if (ServerList->GetItem(I, Item) && Item)
                if (com::ComPtr<IServerItem> Server = Item.query<IServerItem>())
                    Found.push_back(Server);
        }
    } catch (const std::exception &E) {
        const QString Text = Failure(E);
        const QString StepText = QStringLiteral(" :") + QString::number(Step);
        // The wording of the error decides the advice: a message that mentions Microsoft Data
        // Access points to a missing driver, so the user is told to install one.
        if (Text.toLower().contains(QLatin1String("microsoft data access")))
            StoreErrorDetails(Events.get(),
                              QStringLiteral("Missing Data Access Component##Please install the SQL Server Native "
                                             "Client Driver set so you can access SQL Server. You can download this "
                                             "driver set from Microsoft free of charge. SQL Tamzo will not work until "
                                             "you have this or MDAC installed.|") +
                                  Text + StepText,
                              -15);
        else
            StoreErrorDetails(Events.get(),
                              QStringLiteral("Cannot obtain server list##An error occurred while trying to detect "
                                             "local SQL Servers. This error can indicate a problem with your system "
                                             "configuration or the installation of SQL Tamzo, generally a failure "
                                             "during detection should not cause an error.|") +
                                  Text + StepText,
                              -15);
    }
    KillSchema(Detector);
}

void TConnectionManager::UpdateServerList(bool DeleteNonFoundServers,
                                          const std::vector<com::ComPtr<IServerItem>> &Found)
{
    if (DeleteNonFoundServers && !FConnectionList.empty()) {
        // Only server-only entries of servers the browse did not find go;
        // saved connections with a database, their logins and stored
        // passwords stay.
        QSet<QString> FoundNames;
        // Names are trimmed and put in lower case, so that " SRV1 " from the browse matches a
        // stored "srv1" in the lookup below.
        for (const auto &Item : Found)
            FoundNames.insert(Item->ServerName().trimmed().toLower());
        pugi::xml_node Root = xmlDocConList.document_element();
        bool Removed = false;
        for (const auto &R : FConnectionList)
            if (R->ServerOnly && R->DatabaseName.isEmpty() && !FoundNames.contains(R->ServerName.toLower())) {
                Root.remove_child(R->Node);
                Removed = true;
            }
        if (Removed) {
            if (!FConnectionManagerFile.isEmpty())
                SaveDocument();
            const QString File = FConnectionManagerFile;
            // Re-read the document as it now stands (the file may not be
            // writable).
            std::vector<std::unique_ptr<TConnectionRecord>> Kept;
            // This list holds plain pointers to records that may be about to go, so it is emptied
            // before they do.
            FFilteredConnectionList.clear();
            for (auto &R : FConnectionList)
                if (R->Node.parent())
                    Kept.push_back(std::move(R));
            FConnectionList = std::move(Kept);
            // Positions shift when entries before them are gone, so ListIndex is numbered afresh.
            for (size_t I = 0; I < FConnectionList.size(); ++I)
                FConnectionList[I]->ListIndex = int(I);
        }
    }
    // A server already listed is left as it is. A new one is stored with atUnknown, which lets a
    // later CreateConnectionItemFromInput call with a real login fill that entry in.
    for (const auto &Item : Found) {
        const QString Name = Item->ServerName();
        if (!FindServer(Name, 0, Item->UserName(), QString()))
            CreateConnectionItemFromInput(Item->ServerType(), atUnknown, Name, Item->UserName(), Item->Password(),
                                          QString());
    }
}

void TConnectionManager::RefreshServerList(bool DeleteNonFoundServers)
{
    std::vector<com::ComPtr<IServerItem>> Found;
    UpdateActiveServers(Found);
    UpdateServerList(DeleteNonFoundServers, Found);
}

bool TConnectionManager::TestConnection(const QString &Server, const QString &User, const QString &Password,
                                        const QString &Database, int ServerType, int Port, int AuthMode,
                                        int &Version, QString &ErrorMsg, bool LeaveLoad)
{
    bool Result = false;
    try {
        // Keep is the type an existing loader must report to be used again, and Class is the kind
        // to create if there is none. An unknown type is treated like stSQLServer2005, and types
        // not named in the switch expect stSQLServer2008 with the same loader class. So a 2005
        // test after one that left a 2008 loader open releases it and creates a new one.
        int Keep = stSQLServer2008;
        int Class = Sql2005LoaderClass;
        switch (ServerType) {
        case stUnknown:
        case stSQLServer2005:
            Keep = stSQLServer2005;
            break;
        case stSQLServer:
            Keep = stSQLServer;
            Class = SqlLoaderClass;
            break;
        case stOracle:
        case stMySQL:
            Class = 0;
            Keep = ServerType;
            break;
        default:
            break;
        }
        if (Load && Load->ServerType() != Keep)
            KillSchema(Load);
        // For Oracle and MySQL the test ends here with false. A loader left over from another type
        // is already released, while Version and ErrorMsg stay as the caller set them.
        if (Class == 0)
            return false;
        if (!Load) {
            Load = CreateLoader ? CreateLoader(Class) : nullptr;
            if (!Load)
                throw std::runtime_error("the loader cannot be created");
            Load->Initialise(Events.get(), Options.get());
        }
        Version = ServerType;
        // The login is remembered whether or not the test succeeds, because RunDialog connects
        // again with it. RunDialog passes these same members in, so the assignments then change
        // nothing.
        UpdateServerName = Server;
        UpdateServerUser = User;
        UpdateServerPassword = Password;
        UpdServerType = ServerType;
        int Detected = 0;
        Result = Load->TestConnection(Server, Port, User, Password, Database, AuthMode, Detected, ErrorMsg);
        Version = Load->ServerType();
        // With LeaveLoad the connection stays open in Load for the caller, who must release it
        // with KillSchema, as GetDatabases and RunDialog do.
        if (!LeaveLoad) {
            Load->CloseConnection();
            KillSchema(Load);
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Connection Test Failure##SQL Tamzo cannot create a connection to your "
                                         "database. This error may be caused by an installation error or DLL "
                                         "registration error. Try running Check for Updates to ensure your files are "
                                         "valid.|") +
                              Failure(E),
                          -15);
        Result = false;
    }
    return Result;
}

// Returns the database list as text, or "Connection Failed" when no connection could be made.
// ServerType goes in as the expected type and comes back as the one the loader reported, but keeps
// its value if the connection fails.
QString TConnectionManager::GetDatabases(int &ServerType, const QString &User, const QString &Password,
                                         const QString &Servername, QString &ErrorMsg, const QString &,
                                         const QString &, int)
{
    QString Result = QStringLiteral("Connection Failed");
    int Step = 0;
    try {
        int Version = ServerType;
        const bool Ok =
            TestConnection(Servername, User, Password, QString(), ServerType, 0, 0, Version, ErrorMsg, true);
        Step = 1;
        if (Ok) {
            ServerType = Version;
            if (!Load) {
                StoreErrorDetails(Events.get(), QStringLiteral("Unexpected Load = Nil in Get Databases"), -200);
            } else {
                QString Databases;
                Load->LoadDatabases(Servername, 0, User, Password, 0, Databases);
                Result = Databases;
            }
        }
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Database List Failure##Cannot retrieve the database list at this time.|Code:") +
                              QString::number(Step) + QStringLiteral(" Error: ") + Failure(E),
                          -15);
    }
    KillSchema(Load);
    return Result;
}

// Connects with the login of the last TestConnection call, so one must have been made before. The
// result is empty when the connection fails, no dialog is set or the dialog throws.
QString TConnectionManager::RunDialog(const DatabaseDialog &Dialog, const QStringList &ExistingDatabases,
                                      bool Restore)
{
    QString Result;
    int Step = 0;
    try {
        int Version = UpdServerType;
        const bool Ok = TestConnection(UpdateServerName, UpdateServerUser, UpdateServerPassword, QString(),
                                       UpdServerType, 0, 0, Version, UpdErrorMsg, true);
        if (Ok && Load && Dialog) {
            // In an error report, 1 stands for a failure inside the create dialog and 2 for one
            // inside the restore dialog; the two flows number their steps differently.
            Step = Restore ? 2 : 1;
            Result = Dialog(Events.get(), Load.get(), ExistingDatabases);
        }
        Step = Restore ? 1 : 2;
    } catch (const std::exception &E) {
        // In the create message the failure text is filled in last, so a "%1" inside it is not
        // taken for a placeholder.
        if (Restore)
            StoreErrorDetails(Events.get(),
                              QStringLiteral("Error in Restore Database: Code:") + QString::number(Step) +
                                  QStringLiteral(" Error: ") + Failure(E),
                              0);
        else
            StoreErrorDetails(Events.get(),
                              QStringLiteral("Cannot Create Database##The database cannot be created at this time. "
                                             "Please ensure the server is still available.|Code:%1 Error: %2")
                                  .arg(Step)
                                  .arg(Failure(E)),
                              0);
    }
    KillSchema(Load);
    return Result;
}

QString TConnectionManager::CreateNewDatabase(const QStringList &ExistingDatabases)
{
    return RunDialog(NewDatabaseDialog, ExistingDatabases, false);
}

QString TConnectionManager::RestoreDatabase(const QStringList &ExistingDatabases)
{
    return RunDialog(RestoreDialog, ExistingDatabases, true);
}

// Takes a loader apart from the inside out: tables are detached, then the schema is cleared, then
// the loader loses its event handler and options and is released. The tables are reached through
// the schema, so clearing it first would leave none to detach. The caller's pointer is null
// afterwards, also when a step fails with a standard exception.
void TConnectionManager::KillSchema(com::ComPtr<ILoad> &WhichLoad)
{
    if (!WhichLoad)
        return;
    int Step = 1;
    try {
        if (com::ComPtr<ISchema> Schema = WhichLoad->Schema()) {
            Step = 2;
            if (com::ComPtr<IObjectList> Tables = Schema->Tables())
                for (int I = 0; I < Tables->Count(); ++I) {
                    com::ComPtr<com::IDispatch> Item;
                    if (Tables->GetItem(I, Item) && Item)
                        if (com::ComPtr<IBaseObject> Table = Item.query<IBaseObject>())
                            Table->Initialise(nullptr, nullptr);
                }
            Step = 3;
            // A failure to clear the schema is ignored, so that the loader is still detached and
            // released in the steps that follow.
            try {
                Schema->Clear();
            } catch (const std::exception &) {
            }
        }
        Step = 4;
        WhichLoad->Initialise(nullptr, nullptr);
        Step = 5;
        WhichLoad = nullptr;
    } catch (const std::exception &E) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Error in CMgr ShutDown (") + QString::number(Step) + QStringLiteral(") : ") +
                              Failure(E),
                          -200);
        WhichLoad = nullptr;
    }
}

// Can be called more than once: KillSchema leaves Load null and returns at once when it is.
void TConnectionManager::ShutItDown()
{
    KillSchema(Load);
}

} // namespace tamzo::projects
