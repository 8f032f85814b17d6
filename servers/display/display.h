#pragma once
// The base of every display of one database.
//
// TDisplay<Interface> (Interface is IDisplay or an interface derived from
// it) keeps the events and options objects and answers every other member
// as not provided: false, its arguments untouched (DeleteReportFiles does
// nothing). A server version's display overrides the members it provides,
// running each in runOperation().

#include "displaybase.h"

namespace tamzo::display {

template <class Interface = IDisplay>
class TDisplay : public com::ComObject<Interface>, protected DisplayBase
{
public:
    void Initialise(IEvents *Events, IOptions *Options) override
    {
        FEvents = com::ComPtr<IEvents>(Events);
        FOptions = com::ComPtr<IOptions>(Options);
    }

    bool DisplaySchema(ISchema *, IDisplayList *, bool) override { return false; }
    bool DisplayColumns(ITable *, IDisplayList *) override { return false; }
    bool DisplayIndexes(ITable *, IDisplayList *) override { return false; }
    bool DisplayConstraints(ITable *, IDisplayList *) override { return false; }
    bool DisplayForeignKeys(ITable *, IDisplayList *) override { return false; }
    bool DisplayProperties(ITable *, IDisplayList *) override { return false; }
    bool DisplayPermissions(ITable *, IDisplayList *) override { return false; }
    bool DisplayFullTextColumns(ITable *, IDisplayList *) override { return false; }
    bool DisplayTableDefintion(ITable *, ISchema *, QString &) override { return false; }
    bool DisplayDefinition(IBaseObject *, int, QString &) override { return false; }
    bool DisplayCatalogDefinition(ICatalog *, QString &) override { return false; }
    bool DisplayDiagramProperties(IDiagram *, IDisplayList *) override { return false; }
    bool DisplayDatabaseProperties(IObjectList *, QString &) override { return false; }
    bool PrepareSchemaReportFiles(ISchema *, const QString &) override { return false; }
    void DeleteReportFiles() override {}
    bool PrepareSchemaReportItems(ISchema *, IDisplayList *, IObjectList *, IReportDetails *) override
    {
        return false;
    }
    bool DisplayDiagramDefinition(IDiagram *, QString &) override { return false; }
    bool SaveHTMLReport(ISchema *, IDisplayList *, const QString &, bool) override { return false; }
};

} // namespace tamzo::display
