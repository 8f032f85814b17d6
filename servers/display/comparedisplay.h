#pragma once
// The base of every display of a structure comparison.
//
// TCompareDisplay<Interface> (Interface is ICompareDisplay or derived from
// it) keeps the eight objects that Initialise hands it (in its Core) and
// answers every other member neutrally: the reserved members 0, "", false and a Null
// value; the acting members false with their arguments untouched;
// DeleteReportFiles nothing. A server version's display overrides the
// members it provides, running each in runOperation().

#include "displaybase.h"

#include "ischemadiff.h"
#include "isettings.h"
#include "schemamodel/ischemamodel.h"

#include <QVariant>

#include <utility>

namespace tamzo::display {

// The eight objects Initialise hands a comparison display.
class CompareDisplayFields : protected DisplayBase
{
protected:
    ~CompareDisplayFields() = default;

    void initialiseFields(IEvents *Events, IOptions *Options, ICompareSettings *CompareSettings,
                          ISchemaCompare *SchemaCompare, ISchema *SchemaA, ISchema *SchemaB, IDisplay *DisplayA,
                          IDisplay *DisplayB)
    {
        FEvents = com::ComPtr<IEvents>(Events);
        FOptions = com::ComPtr<IOptions>(Options);
        FCompareSettings = com::ComPtr<ICompareSettings>(CompareSettings);
        FSchemaCompare = com::ComPtr<ISchemaCompare>(SchemaCompare);
        FSchemaA = com::ComPtr<ISchema>(SchemaA);
        FSchemaB = com::ComPtr<ISchema>(SchemaB);
        FDisplayA = com::ComPtr<IDisplay>(DisplayA);
        FDisplayB = com::ComPtr<IDisplay>(DisplayB);
    }

    com::ComPtr<ICompareSettings> FCompareSettings; // kept for the display's life, not read
    com::ComPtr<ISchemaCompare> FSchemaCompare;     // the comparison result
    com::ComPtr<ISchema> FSchemaA;                  // the left (source) schema
    com::ComPtr<ISchema> FSchemaB;                  // the right (target) schema
    com::ComPtr<IDisplay> FDisplayA;                // the definition texts of side A
    com::ComPtr<IDisplay> FDisplayB;                // and of side B
};

// Core is CompareDisplayFields or a class derived from it that does the
// work of the members a version's display provides (compareresultlist.h).
template <class Interface = ICompareDisplay, class Core = CompareDisplayFields>
class TCompareDisplay : public com::ComObject<Interface>, protected Core
{
public:
    template <class... CoreArgs>
    explicit TCompareDisplay(CoreArgs &&...Args) : Core(std::forward<CoreArgs>(Args)...)
    {
    }

    void Initialise(IEvents *Events, IOptions *Options, ICompareSettings *CompareSettings,
                    ISchemaCompare *SchemaCompare, ISchema *SchemaA, ISchema *SchemaB, IDisplay *DisplayA,
                    IDisplay *DisplayB) override
    {
        this->initialiseFields(Events, Options, CompareSettings, SchemaCompare, SchemaA, SchemaB, DisplayA,
                               DisplayB);
    }

    bool DisplaySchemaCompare(IDisplayList *, bool) override { return false; }
    int ReservedCount(int) override { return 0; }
    bool RefreshSchemaCompareItem(ICompareItem *) override { return false; }
    bool RefreshSchemaCompareList(IDisplayList *) override { return false; }
    bool DisplayColumns(ITableCompare *, IDisplayList *, IDisplayList *) override { return false; }
    bool DisplayIndexes(ITableCompare *, IDisplayList *, IDisplayList *) override { return false; }
    bool DisplayConstraints(ITableCompare *, IDisplayList *, IDisplayList *) override { return false; }
    bool DisplayForeignKeys(ITableCompare *, IDisplayList *, IDisplayList *) override { return false; }
    bool DisplayProperties(ITableCompare *, IDisplayList *, IDisplayList *) override { return false; }
    bool DisplayPermissions(ITableCompare *, IDisplayList *, IDisplayList *) override { return false; }
    bool DisplayFullTextColumns(ITableCompare *, IDisplayList *, IDisplayList *) override { return false; }
    bool DisplayTableDefintion(ITableCompare *, QString &, QString &) override { return false; }
    bool DisplayDefinition(IBaseCompare *, int, QString &, QString &) override { return false; }
    bool DisplayCatalogDefinition(IBaseCompare *, QString &, QString &) override { return false; }
    bool DisplayDiagramProperties(IBaseCompare *, IDisplayList *, IDisplayList *) override { return false; }
    bool DisplayTableSummary(ITableCompare *, IDisplayList *) override { return false; }
    bool RefreshForeignKey(IForeignKeyItem *) override { return false; }
    bool RefreshConstriant(IConstraintItem *) override { return false; }
    QString ReservedText(int) override { return QString(); }
    bool ReservedFlag(int) override { return false; }
    QVariant ReservedValue(int) override { return QVariant::fromValue(nullptr); }
    bool DisplayDatabaseProperties(IComparisonList *, QString &, QString &) override { return false; }
    bool DisplayScriptItems(ISchemaOrderList *, IDisplayList *, IDisplayList *) override { return false; }
    bool PrepareSchemaDiffReportFiles(const QString &) override { return false; }
    void DeleteReportFiles() override {}
    bool SaveHTMLReport(IDisplayList *, const QString &, const QString &, bool) override { return false; }
    bool PrepareSchemaDiffReportItems(IDisplayList *, IDisplayList *, IReportDetails *) override { return false; }
    bool DisplayDiagramDefinition(IBaseCompare *, QString &, QString &) override { return false; }
};

} // namespace tamzo::display
