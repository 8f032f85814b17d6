#pragma once
// The one display of a database that every server version's display class
// is: TDisplayCore does the work (the schema list, a table's detail lists,
// the definition texts, the structure report), reading every step that
// differs between versions from its DisplayVersion record; TVersionDisplay
// puts it under a version's interface, so that a version's class is its
// interface, its class row and its record.
//
// Every list operation empties the caller's list first (a list that
// refuses stops it silently, answering false), then adds one display item
// per entry it walks; on a failure it reports "Error in <operation>: "
// and the message to the events object and answers false, the items added
// so far staying in the list. Display items are made through the class
// catalogue (the DisplayCore classes must be registered), and lists the
// operation walks are never changed.

#include "displaybase.h"
#include "displaytext.h"
#include "displayversion.h"
#include "idisplay.h"

#include "tamzoconstants.h"

namespace tamzo::display {

class TDisplayCore : protected DisplayBase
{
public:
    explicit TDisplayCore(const DisplayVersion &Version) : m_version(Version) {}

    const DisplayVersion &version() const { return m_version; }

    // Writes Text in Encoding, without byte-order mark; nothing when
    // Stream is null or Text empty. The structure HTML report's writer.
    void WriteText(QIODevice *Stream, const QString &Text) const { writeText(Stream, Text, Encoding); }

protected:
    ~TDisplayCore() = default;

    void Initialise(IEvents *Events, IOptions *Options)
    {
        FEvents = com::ComPtr<IEvents>(Events);
        FOptions = com::ComPtr<IOptions>(Options);
    }

    // One schema item per object, kind by kind (displayschemalist.cpp):
    // the database's extended properties first (one item, when there are
    // any), a table's and a view's triggers right after it unless Flat,
    // a procedure's numbered procedures after it; the Triggers section
    // shows, unless Flat, only the database triggers and those whose
    // table or view kind is not compared.
    bool DisplaySchema(ISchema *Schema, IDisplayList *List, bool Flat);

    // The rows of a table's pages (displaydetaillists.cpp). With the
    // table option SortColsBy 1 the columns come in name order (the
    // table's own column list keeps its order); statistics are left out
    // under "IgnoreStatistics".
    bool DisplayColumns(ITable *Table, IDisplayList *List);
    bool DisplayIndexes(ITable *Table, IDisplayList *List);
    bool DisplayConstraints(ITable *Table, IDisplayList *List);
    bool DisplayForeignKeys(ITable *Table, IDisplayList *List);
    bool DisplayProperties(ITable *Table, IDisplayList *List);
    bool DisplayPermissions(ITable *Table, IDisplayList *List);
    bool DisplayFullTextColumns(ITable *Table, IDisplayList *List);
    // Six rows (Version, Schema GUID, DS Ref Bytes, DS Ref Data, Schema
    // Bytes, Schema Data), without names and values when Diagram is null.
    bool DisplayDiagramProperties(IDiagram *Diagram, IDisplayList *List);

    // The definition texts (displaydefinitiontexts.cpp), written by
    // displaydefinitions.h; a failure is reported as "Error in
    // <className>.<operation>: " and the message, Text then holding what
    // was written so far. Schema is the table's schema, whose flags say
    // whether its extended properties and permissions could be read.
    bool DisplayTableDefintion(ITable *Table, ISchema *Schema, QString &Text);
    bool DisplayDefinition(IBaseObject *Object, int ObjectType, QString &Text);
    bool DisplayCatalogDefinition(ICatalog *Catalog, QString &Text);
    bool DisplayDatabaseProperties(IObjectList *Properties, QString &Text);
    bool DisplayDiagramDefinition(IDiagram *Diagram, QString &Text);

    // The structure report (displaystructurereport.cpp). The nine report
    // data files (structurereport.h) of Schema, the first character of
    // DelimChar between fields, in the private report folder inside the
    // option "TempLocation" (reportfolder.h); a missing "TempLocation"
    // folder is reported with code -15 ("Cannot Save Report##...") and
    // nothing is written; an empty DelimChar fails before anything is
    // made. DeleteReportFiles removes them again, silently.
    bool PrepareSchemaReportFiles(ISchema *Schema, const QString &DelimChar);
    void DeleteReportFiles();
    // The schema objects of the selected items of DisplayList whose kind's
    // report option ("DisplayTables" ...) is on, into ObjectList (an empty
    // entry for the database properties; kinds without an option always),
    // their kinds' flags into ReportDetails. On a failure ObjectList is
    // emptied again; the flags set so far stay.
    bool PrepareSchemaReportItems(IDisplayList *DisplayList, IObjectList *ObjectList, IReportDetails *ReportDetails);
    // The structure HTML report of Schema (htmlreports.h) written through
    // Self (whose definition texts it takes) in the encoding "SaveFormat"
    // chooses, kept in Encoding.
    bool SaveHTMLReport(IDisplay *Self, ISchema *Schema, IDisplayList *List, const QString &FileName,
                        bool SummaryMode);

    // The encoding of the structure HTML report, which sets it from the
    // option "SaveFormat" before it writes.
    TSaveFormat Encoding = sfANSI;

private:
    // "Error in <className>.<Operation>: ".
    QString definitionPrefix(const char *Operation) const;

    const DisplayVersion &m_version;
};

// The display of one database under Interface (IDisplay or one derived
// from it), its work done by the core with Version's record.
template <class Interface>
class TVersionDisplay : public com::ComObject<Interface>, public TDisplayCore
{
public:
    explicit TVersionDisplay(const DisplayVersion &Version) : TDisplayCore(Version) {}

    void Initialise(IEvents *Events, IOptions *Options) override { TDisplayCore::Initialise(Events, Options); }
    bool DisplaySchema(ISchema *Schema, IDisplayList *List, bool Flat) override
    {
        return TDisplayCore::DisplaySchema(Schema, List, Flat);
    }
    bool DisplayColumns(ITable *Table, IDisplayList *List) override
    {
        return TDisplayCore::DisplayColumns(Table, List);
    }
    bool DisplayIndexes(ITable *Table, IDisplayList *List) override
    {
        return TDisplayCore::DisplayIndexes(Table, List);
    }
    bool DisplayConstraints(ITable *Table, IDisplayList *List) override
    {
        return TDisplayCore::DisplayConstraints(Table, List);
    }
    bool DisplayForeignKeys(ITable *Table, IDisplayList *List) override
    {
        return TDisplayCore::DisplayForeignKeys(Table, List);
    }
    bool DisplayProperties(ITable *Table, IDisplayList *List) override
    {
        return TDisplayCore::DisplayProperties(Table, List);
    }
    bool DisplayPermissions(ITable *Table, IDisplayList *List) override
    {
        return TDisplayCore::DisplayPermissions(Table, List);
    }
    bool DisplayFullTextColumns(ITable *Table, IDisplayList *List) override
    {
        return TDisplayCore::DisplayFullTextColumns(Table, List);
    }
    bool DisplayTableDefintion(ITable *Table, ISchema *Schema, QString &Text) override
    {
        return TDisplayCore::DisplayTableDefintion(Table, Schema, Text);
    }
    bool DisplayDefinition(IBaseObject *Object, int ObjectType, QString &Text) override
    {
        return TDisplayCore::DisplayDefinition(Object, ObjectType, Text);
    }
    bool DisplayCatalogDefinition(ICatalog *Catalog, QString &Text) override
    {
        return TDisplayCore::DisplayCatalogDefinition(Catalog, Text);
    }
    bool DisplayDiagramProperties(IDiagram *Diagram, IDisplayList *List) override
    {
        return TDisplayCore::DisplayDiagramProperties(Diagram, List);
    }
    bool DisplayDatabaseProperties(IObjectList *Properties, QString &Text) override
    {
        return TDisplayCore::DisplayDatabaseProperties(Properties, Text);
    }
    bool PrepareSchemaReportFiles(ISchema *Schema, const QString &DelimChar) override
    {
        return TDisplayCore::PrepareSchemaReportFiles(Schema, DelimChar);
    }
    void DeleteReportFiles() override { TDisplayCore::DeleteReportFiles(); }
    bool PrepareSchemaReportItems(ISchema *, IDisplayList *DisplayList, IObjectList *ObjectList,
                                  IReportDetails *ReportDetails) override
    {
        return TDisplayCore::PrepareSchemaReportItems(DisplayList, ObjectList, ReportDetails);
    }
    bool DisplayDiagramDefinition(IDiagram *Diagram, QString &Text) override
    {
        return TDisplayCore::DisplayDiagramDefinition(Diagram, Text);
    }
    bool SaveHTMLReport(ISchema *Schema, IDisplayList *List, const QString &FileName, bool SummaryMode) override
    {
        return TDisplayCore::SaveHTMLReport(this, Schema, List, FileName, SummaryMode);
    }
};

} // namespace tamzo::display
