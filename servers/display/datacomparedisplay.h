#pragma once
// The base of every display of a data comparison.
//
// TDataCompareDisplay<Interface> (Interface is IDataCompareDisplay or
// derived from it) keeps the six objects that Initialise hands it (four of
// them replaced again by SetComparisonObjects), writes the data
// comparison report file, makes the wizard's selected items ready for the
// comparison (UpdateItemList), writes the data comparison HTML report
// (SaveHTMLReport), and answers every other member as not
// provided: false with its arguments untouched; DeleteReportFiles does
// nothing. WriteText writes the report files' text
// in Encoding. A server version's display overrides the members it
// provides, running each in runOperation().

#include "comparereport.h"
#include "datacomparecolumns.h"
#include "datareport.h"
#include "displaybase.h"
#include "displaytext.h"
#include "htmlframe.h"

#include "irowcompare.h"
#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"

namespace tamzo::display {

template <class Interface = IDataCompareDisplay>
class TDataCompareDisplay : public com::ComObject<Interface>, protected DisplayBase
{
public:
    void Initialise(IEvents *Events, IOptions *Options, ISchema *SchemaA, ISchema *SchemaB,
                    ISchemaCompare *SchemaCompare, IDataCompare *DataCompare) override
    {
        FEvents = com::ComPtr<IEvents>(Events);
        FOptions = com::ComPtr<IOptions>(Options);
        TDataCompareDisplay::SetComparisonObjects(SchemaA, SchemaB, SchemaCompare, DataCompare);
    }
    void SetComparisonObjects(ISchema *SchemaA, ISchema *SchemaB, ISchemaCompare *SchemaCompare,
                              IDataCompare *DataCompare) override
    {
        FSchemaA = com::ComPtr<ISchema>(SchemaA);
        FSchemaB = com::ComPtr<ISchema>(SchemaB);
        FSchemaCompare = com::ComPtr<ISchemaCompare>(SchemaCompare);
        FDataCompare = com::ComPtr<IDataCompare>(DataCompare);
    }

    bool LoadItemList(IDisplayList *, IComparisonList *) override { return false; }
    // Every selected wizard item made ready for the comparison
    // (datacomparecolumns.h).
    bool UpdateItemList(IDisplayList *Items) override
    {
        return runOperation(QStringLiteral("Error in UpdateItemList: "), [&](DisplayOperation &) {
            datacompare::updateItemList(FOptions.get(), Items);
        });
    }
    bool DisplayDataCompare(IDisplayList *) override { return false; }
    bool SetUpdateStatus(IDataDisplayItem *, int) override { return false; }
    bool SetDisableTriggers(IDataDisplayItem *) override { return false; }
    bool SetDisableIndexesAndConstraints(IDataDisplayItem *) override { return false; }
    bool SetUpdateDirection(IDataDisplayItem *, int) override { return false; }
    bool MakeBEqualA(IDisplayList *) override { return false; }
    bool MakeAEqualB(IDisplayList *) override { return false; }
    bool IgnoreAll(IDisplayList *) override { return false; }
    bool IgnoreModified(IDisplayList *) override { return false; }
    bool IgnoreMissing(IDisplayList *) override { return false; }
    bool IgnoreAdded(IDisplayList *) override { return false; }
    bool DisplayScriptItems(IDataOrderList *, IDisplayList *, IDisplayList *) override { return false; }
    bool DisplayUpdateResults(IDisplayList *) override { return false; }
    bool DisplayExportItems(IDisplayList *) override { return false; }
    bool DisplaySelectColumns(com::IDispatch *, IDisplayList *) override { return false; }
    bool UpdateSelectedColumns(IDisplayList *) override { return false; }
    // The data comparison HTML report (datareport.h) of the selected
    // items, in the encoding "SaveFormat" chooses (kept in Encoding).
    bool SaveHTMLReport(IDisplayList *DataObjects, const QString &FileName,
                        const QString &StructureReportFileName) override
    {
        Encoding = HtmlReportEncoding(FOptions.get());
        return saveDataHtmlReport(FEvents.get(), FOptions.get(), FSchemaA.get(), FSchemaB.get(), FDataCompare.get(),
                                  DataObjects, FileName, StructureReportFileName);
    }
    // The data comparison report file (comparereport.h) of the selected
    // items, in the private report folder of "TempLocation"; a missing
    // folder or anything that fails is reported as "Error in
    // PrepareRowComparisonReportFiles: " and the message.
    bool PrepareRowComparisonReportFiles(IDisplayList *Items, const QString &Separator) override
    {
        return runOperation(QStringLiteral("Error in PrepareRowComparisonReportFiles: "), [&](DisplayOperation &) {
            Encoding = sfUnicode;
            writeRowComparisonReport(FOptions.get(), Items, Separator);
        });
    }
    void DeleteReportFiles() override {}
    bool AvailableColumns(bool, ITableCompare *, IColumnList *) override { return false; }
    bool CheckColumnNames(bool, IPropertyList *, IPropertyList *, IColumnList *, bool &) override { return false; }
    bool SetUpdateStatusCLV(IDisplayList *, const QString &, bool, bool, bool, bool, const QString &, bool, bool,
                            bool) override
    {
        return false;
    }
    bool DisableForeignKeys(IDataDisplayItem *) override { return false; }

    // Appends Text to Stream in Encoding (no byte-order mark); nothing for
    // a null stream or an empty text.
    void WriteText(QIODevice *Stream, const QString &Text) const { writeText(Stream, Text, Encoding); }

protected:
    com::ComPtr<ISchema> FSchemaA;               // the left schema
    com::ComPtr<ISchema> FSchemaB;               // the right schema
    com::ComPtr<ISchemaCompare> FSchemaCompare;  // whose table pairs feed the wizard list
    com::ComPtr<IDataCompare> FDataCompare;      // whose comparison list feeds the views
    TSaveFormat Encoding = sfUnicode;            // of WriteText; set by a file's writer
};

} // namespace tamzo::display
