#pragma once
// The schema snapshot file: a whole database schema in one XML file, so
// that a database can be compared later or elsewhere without its server.
//
// TDBxmlSchema works one object kind at a time. A load is StartLoad, then
// any readers (LoadTables ...; each replaces its kind's list), then the
// caller takes the lists it wants. A save is StartSave, the writers
// (SaveTables ...) in the order of the file, EndSave, ClearLists. The
// document itself shows no progress and asks nothing.
//
// File: UTF-8, root "Data", first child "Details" (Server, Database,
// ServerType, ServerVersion, Saved), then one collection element per kind
// that has objects ("Tables" of "Table" items ...). Every value is the
// text of an element of its own; an item holds its properties in the
// order of its kind's field table (components/schemamodel), then its
// sub-lists. Values: texts as they are (read back as one line, or with
// their line breaks as CR LF, or exactly, by the field's form), integers
// in decimal, flags "true"/"false" (read in any case or as a number),
// dates in ISO 8601 form (read also in the local short date and long time
// form that older files hold; a missing or unreadable date reads as the
// current time; so a user's login that holds nothing is not written).
// Passwords (of logins and application roles) only in their stored,
// enciphered form (passwords.h); an assembly file's hexadecimal lines on
// one line, each backslash-CR-LF end as backslash "n". A value that cannot be read takes its form's default (empty, 0,
// false, now); a file that is not well-formed XML is rejected by
// StartLoad as a whole.
//
// Elements are found by name without regard to case, depth first below
// the element that holds them: an element missing from an item is taken
// from the first of its sub-elements that has one.
//
// Errors: readers and writers report "Error in TDBxmlSchema.<operation>:
// <message>" with code 0 through StoreErrorDetails and answer false;
// StartLoad reports the invalid-file texts with code -15; EndSave raises
// ESnapshotError.
//
// Used on one thread at a time. A large file is read item by item (see
// outline.h), the items of a kind on several threads at once; the objects
// hold nothing of the threads that made them and are the caller's once a
// reader returns.

#include "events/ievents.h"
#include "schemamodel.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tamzo {

// Raised by EndSave when the file cannot be written.
class ESnapshotError : public std::runtime_error
{
public:
    explicit ESnapshotError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

namespace snapshot {
class Outline;
class TextCache;
class XmlOut;
struct KindRow;
struct Reader;
} // namespace snapshot

class TDBxmlSchema
{
public:
    TDBxmlSchema();
    ~TDBxmlSchema();
    TDBxmlSchema(const TDBxmlSchema &) = delete;
    TDBxmlSchema &operator=(const TDBxmlSchema &) = delete;

    // ---- Header ----
    QString Server() const { return FServer; }
    void SetServer(const QString &Value) { FServer = Value; }
    QString Database() const { return FDatabase; }
    void SetDatabase(const QString &Value) { FDatabase = Value; }
    // The save time as written in the file (not parsed).
    QString Saved() const { return FSaved; }
    void SetSaved(const QString &Value) { FSaved = Value; }
    int ServerType() const { return FServerType; }
    void SetServerType(int Value) { FServerType = Value; }
    int ServerVersion() const { return FServerVersion; }
    void SetServerVersion(int Value) { FServerVersion = Value; }
    // True when the server version code is 4 to 7: SQL Server-only
    // properties, sub-lists and classes are then neither read nor written.
    bool OracleServer = false;

    // ---- The lists read (null until a reader found objects of the kind) ----
    com::ComPtr<IObjectList> Tables() const { return FTables; }
    com::ComPtr<IObjectList> Views() const { return FViews; }
    com::ComPtr<IObjectList> Procedures() const { return FProcedures; }
    com::ComPtr<IObjectList> Defaults() const { return FDefaults; }
    com::ComPtr<IObjectList> Rules() const { return FRules; }
    com::ComPtr<IObjectList> Functions() const { return FFunctions; }
    com::ComPtr<IObjectList> Triggers() const { return FTriggers; }
    com::ComPtr<IObjectList> UDTs() const { return FUDTs; }
    com::ComPtr<IObjectList> Diagrams() const { return FDiagrams; }
    com::ComPtr<IObjectList> Properties() const { return FProperties; }
    com::ComPtr<IObjectList> Synonyms() const { return FSynonyms; }
    com::ComPtr<IObjectList> DDLTriggers() const { return FDDLTriggers; }
    com::ComPtr<IObjectList> Users() const { return FUsers; }
    com::ComPtr<IObjectList> Roles() const { return FRoles; }
    com::ComPtr<IObjectList> Catalogs() const { return FCatalogs; }
    com::ComPtr<IObjectList> Assemblies() const { return FAssemblies; }
    com::ComPtr<IObjectList> XMLSchemaCollections() const { return FXMLSchemaCollections; }
    com::ComPtr<IObjectList> MessageTypes() const { return FMessageTypes; }
    com::ComPtr<IObjectList> Contracts() const { return FContracts; }
    com::ComPtr<IObjectList> Queues() const { return FQueues; }
    com::ComPtr<IObjectList> Services() const { return FServices; }
    com::ComPtr<IObjectList> Routes() const { return FRoutes; }
    com::ComPtr<IObjectList> RemoteServiceBindings() const { return FRemoteServiceBindings; }
    com::ComPtr<IObjectList> Schemas() const { return FSchemas; }
    com::ComPtr<IObjectList> PartitionFunctions() const { return FPartitionFunctions; }
    com::ComPtr<IObjectList> PartitionSchemes() const { return FPartitionSchemes; }
    com::ComPtr<IObjectList> Certificates() const { return FCertificates; }
    com::ComPtr<IObjectList> AsymmetricKeys() const { return FAsymmetricKeys; }
    com::ComPtr<IObjectList> SymmetricKeys() const { return FSymmetricKeys; }
    com::ComPtr<IObjectList> EventNotifications() const { return FEventNotifications; }
    // Placeholder kinds: their lists never hold objects.
    com::ComPtr<IObjectList> Sequences() const { return FSequences; }
    com::ComPtr<IObjectList> Packages() const { return FPackages; }
    com::ComPtr<IObjectList> Stoplists() const { return FStoplists; }
    com::ComPtr<IObjectList> PlanGuides() const { return FPlanGuides; }
    com::ComPtr<IObjectList> BrokerPriorities() const { return FBrokerPriorities; }
    // The list of a kind by its TObjectType (10 for the database's
    // extended properties, 0 to 34).
    com::ComPtr<IObjectList> List(int ListType) const;

    // When set, each reader lets go of every item it has read (of a file
    // parsed whole, its elements, so that the document's memory goes back
    // while its objects are built). For callers that read each kind once
    // (as the main program does): a kind read a second time finds nothing.
    bool ReleaseReadItems = false;
    // The file opened last is read item by item from its outline (a file
    // of the plain form the writers make), not parsed whole.
    bool readsItemByItem() const { return bool(m_outline); }

    // ---- Loading ----
    // Opens the snapshot file and reads its header; true when it is a
    // snapshot (it has a "Server" value). Events receives the error
    // reports; Options is handed to every schema object created.
    bool StartLoad(const QString &Value, IEvents *EventHandler, com::IDispatch *ComparisionOptions);
    bool LoadTables();
    bool LoadViews();
    bool LoadProcedures();
    bool LoadTriggers();
    bool LoadFunctions();
    bool LoadDefaults();
    bool LoadRules();
    bool LoadUDTs();
    bool LoadDiagrams();
    bool LoadProperties();
    bool LoadSynonyms();
    bool LoadDDLTriggers();
    bool LoadUsers();
    bool LoadRoles();
    bool LoadCatalogs();
    bool LoadAssemblies();
    bool LoadXMLSchemaCollections();
    bool LoadMessageTypes();
    bool LoadContracts();
    bool LoadQueues();
    bool LoadServices();
    bool LoadRoutes();
    bool LoadRemoteServiceBindings();
    bool LoadSchemas();
    bool LoadPartitionFunctions();
    bool LoadPartitionSchemes();
    bool LoadCertificates();
    bool LoadAsymmetricKeys();
    bool LoadSymmetricKeys();
    bool LoadEventNotifications();
    // Sequences and packages: an empty list when the file names the kind
    // with a first item that has content; items are passed over.
    bool LoadSequences();
    bool LoadPackages();
    bool LoadStoplists();
    bool LoadPlanGuides();
    bool LoadBrokerPriorities();

    // ---- Saving ----
    // Starts a new document in memory with its header ("Saved" is now).
    void StartSave(IEvents *EventHandler, const QString &ServerName, const QString &DatabaseName, int ServerType,
                   int ServerVersion);
    bool SaveTables(IObjectList *List);
    bool SaveViews(IObjectList *List);
    bool SaveProcedures(IObjectList *List);
    bool SaveTriggers(IObjectList *List);
    bool SaveFunctions(IObjectList *List);
    bool SaveDefaults(IObjectList *List);
    bool SaveRules(IObjectList *List);
    bool SaveUDTs(IObjectList *List);
    bool SaveDiagrams(IObjectList *List);
    bool SaveProperties(IObjectList *List);
    bool SaveSynonyms(IObjectList *List);
    bool SaveDDLTriggers(IObjectList *List);
    bool SaveUsers(IObjectList *List);
    bool SaveRoles(IObjectList *List);
    bool SaveCatalogs(IObjectList *List);
    bool SaveAssemblies(IObjectList *List);
    bool SaveXMLSchemaCollections(IObjectList *List);
    bool SaveMessageTypes(IObjectList *List);
    bool SaveContracts(IObjectList *List);
    bool SaveQueues(IObjectList *List);
    bool SaveServices(IObjectList *List);
    bool SaveRoutes(IObjectList *List);
    bool SaveRemoteServiceBindings(IObjectList *List);
    bool SaveSchemas(IObjectList *List);
    bool SavePartitionFunctions(IObjectList *List);
    bool SavePartitionSchemes(IObjectList *List);
    bool SaveCertificates(IObjectList *List);
    bool SaveAsymmetricKeys(IObjectList *List);
    bool SaveSymmetricKeys(IObjectList *List);
    bool SaveEventNotifications(IObjectList *List);
    // Sequences and packages: an empty collection element for a list with
    // entries; the entries are not written.
    bool SaveSequences(IObjectList *List);
    bool SavePackages(IObjectList *List);
    bool SaveStoplists(IObjectList *List);
    bool SavePlanGuides(IObjectList *List);
    bool SaveBrokerPriorities(IObjectList *List);
    // The writers in the order of the file, with the kind of list each
    // takes; the last three (stoplists, plan guides, broker priorities)
    // only for a SQL Server 2008 database, from its 2008 root.
    struct SaveStep
    {
        bool (TDBxmlSchema::*Save)(IObjectList *);
        int Kind;
        bool Only2008;
    };
    static const std::vector<SaveStep> &SaveOrder();
    // Writes the document to FileName, replacing it only when every byte
    // reached the disk (SaveFile); raises ESnapshotError, ending in the
    // system's words, and keeps an earlier file whole when it cannot.
    void EndSave(const QString &FileName);
    // The document built so far (for callers that keep it in memory).
    QByteArray documentText() const;

    // Empties and releases every list held (the tables first initialised
    // again with nothing, so that their links are cut). Errors are
    // swallowed.
    void ClearLists();

    // ---- Sub-list helpers: readers take the element below which to read
    // and the list to fill; writers append below the current item. Errors
    // reach the kind's reader or writer. ----
    void LoadSubProperties(pugi::xml_node BaseNode, IPropertyList *Properties);
    void LoadSubPermissions(pugi::xml_node BaseNode, IPropertyList *Permissions);
    void LoadSubDependencies(pugi::xml_node BaseNode, IPropertyList *Dependencies);
    void LoadTableColumns(pugi::xml_node BaseNode, IPropertyList *Columns);
    void LoadSubIndexes(pugi::xml_node BaseNode, IPropertyList *Indexes);
    void LoadSubConstraints(pugi::xml_node BaseNode, IPropertyList *Constraints);
    void LoadSubConstraintCols(pugi::xml_node BaseNode, IPropertyList *ConstraintCols);
    void LoadForeignKeys(ITable *Table, pugi::xml_node BaseNode, IPropertyList *ForeignKeys);
    void LoadSubFullTextIndex(pugi::xml_node BaseNode, IFullTextIndex *FullTextIndex);
    void LoadTablePartitions(pugi::xml_node BaseNode, IPropertyList *Partitions);
    void LoadNumberedProcedures(pugi::xml_node BaseNode, IStoredProcedure *StoredProcedure);
    void LoadUDTTable(pugi::xml_node BaseNode, IUDT *UDT);
    void SaveSubProperties(IPropertyList *Properties);
    void SaveSubPermissions(IPropertyList *Permissions);
    void SaveSubDependencies(IPropertyList *Dependencies);
    // A user's login: filled (never created) from the first "Login" below
    // BaseNode when that has content; passwords come back from their
    // stored form.
    void LoadSubLogin(pugi::xml_node BaseNode, ILogin *Login);
    void LoadSubMessages(pugi::xml_node BaseNode, IPropertyList *Messages);
    void LoadSubFiles(pugi::xml_node BaseNode, IPropertyList *Files);
    void LoadSubStopwords(pugi::xml_node BaseNode, IPropertyList *Stopwords);
    void SaveSubMessages(IPropertyList *Messages);
    void SaveSubFiles(IPropertyList *Files);
    void SaveStopwords(IPropertyList *Stopwords);
    // An empty "AssignedRoles" or "Quotas" element below the current item
    // when the list has entries (the entries are not written).
    void SaveAssignedRoles(IPropertyList *AssignedRoles);
    void SaveQuotas(IPropertyList *Quotas);

private:
    friend struct snapshot::Reader;
    bool loadKind(const snapshot::KindRow &row);
    // The same from the outline (see snapshot::Outline).
    void loadOutlinedKind(const snapshot::KindRow &row);
    // Parses outline element Index as a document of its own; in place
    // (the file's text is changed) when it will not be read again.
    pugi::xml_node parseOutlined(int index, pugi::xml_document &document, bool inPlace);

    bool saveKind(const snapshot::KindRow &row, IObjectList *list);
    bool loadPlaceholder(const char *collection, const char *item, int listType, const char *words);
    bool savePlaceholder(const char *collection, IObjectList *list, const char *name);
    com::ComPtr<IObjectList> &listField(int listType);
    // The document being saved; raises std::logic_error before StartSave.
    snapshot::XmlOut &savingOut();
    pugi::xml_node rootElement() const;
    pugi::xml_node collectionElement(const char *name);
    void forgetCollectionsWithin(pugi::xml_node container, const QByteArray &itemName);

    QString FServer;
    QString FDatabase;
    QString FSaved;
    int FServerType = 0;
    int FServerVersion = 0;
    com::ComPtr<IObjectList> FTables, FViews, FProcedures, FDefaults, FRules, FRoles, FFunctions, FTriggers, FUsers,
        FUDTs, FCatalogs, FDiagrams, FProperties, FSynonyms, FDDLTriggers, FAssemblies, FXMLSchemaCollections,
        FMessageTypes, FContracts, FQueues, FServices, FRoutes, FRemoteServiceBindings, FSchemas, FPartitionFunctions,
        FPartitionSchemes, FCertificates, FAsymmetricKeys, FSymmetricKeys, FEventNotifications, FSequences, FPackages,
        FStoplists, FPlanGuides, FBrokerPriorities;
    com::ComPtr<IEvents> Events;
    com::ComPtr<com::IDispatch> Options;

    // A large file is read through its outline: then m_text holds the
    // file's text and m_outline its upper levels, and m_document is empty;
    // any other file is parsed whole into m_document.
    static void freeText(char *text);
    std::unique_ptr<char, void (*)(char *)> m_text{nullptr, &freeText};
    std::size_t m_textSize = 0;
    std::unique_ptr<snapshot::Outline> m_outline;
    pugi::xml_document m_document;
    // First element of each collection name below the root, found in one
    // walk on the first reader call after StartLoad.
    std::vector<pugi::xml_node> m_collections;
    bool m_collectionsFound = false;
    std::unique_ptr<snapshot::XmlOut> m_out;
    std::unique_ptr<snapshot::TextCache> m_texts;
};

// Date-times in the snapshot file: written in ISO 8601 form with
// milliseconds; read in that form or in the older local forms (short date
// and long time of the locale, US and day-first forms); `ok` false when
// the text is none of them.
QString snapshotDateText(const QDateTime &value);
QDateTime parseSnapshotDate(const QString &text, bool &ok);

} // namespace tamzo
