#pragma once
// The data comparison object (class DataCompare): its set-up, the
// comparison and working lists, the Save flags, the counters and the log
// (datacompare.cpp), and the row matching, value comparison and data files
// of a table (datacomparefiles.cpp).
//
// The members below the interface are the object's own operations, used
// by its comparison run: they work on the record sets bound with
// useRecordsets and on the files attached with attachDataFiles.

#include "irowcompare.h"

#include "datafilereader.h"
#include "datafilewriter.h"
#include "rowmatch.h"
#include "valuetext.h"

#include "events/ievents.h"
#include "iload.h"
#include "ioptions.h"
#include "ischemadiff.h"

#include "com/unknown.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

namespace tamzo::rowcompare {

class TDataCompare final : public com::ComObject<IDataCompare>
{
public:
    // Empties and lets go both lists and closes the files.
    ~TDataCompare() override;

    void Initialise(IEvents *EventHandler, IOptions *CompareOptions, ISchema *SchemaDBA, ISchema *SchemaDBB,
                    ISchemaCompare *SchemaCompare, ILoad *LoaderA, ILoad *LoaderB) override;
    void Reinitialise(ISchema *SchemaDBA, ISchema *SchemaDBB, ISchemaCompare *SchemaCompare, ILoad *LoaderA,
                      ILoad *LoaderB) override;
    com::ComPtr<IComparisonList> ComparisonList() override { return FComparisonList; }
    com::ComPtr<IComparisonList> NewComparisonList() override { return FNewComparisonList; }
    void ClearNewCompList() override;

#define TAMZO_DATACOMPARE_FLAG_MEMBERS(Name)                                                        \
    com::WordBool Name() override { return F##Name; }                                               \
    void Set##Name(com::WordBool Value) override { F##Name = Value; }
    TAMZO_DATACOMPARE_SAVE_FLAGS(TAMZO_DATACOMPARE_FLAG_MEMBERS)
#undef TAMZO_DATACOMPARE_FLAG_MEMBERS
    int DatabaseType() override { return FDatabaseType; }
    void SetDatabaseType(int Value) override { FDatabaseType = Value; }
    com::ComPtr<ISchema> SchemaA() override { return FSchemaA; }
    com::ComPtr<ISchema> SchemaB() override { return FSchemaB; }

    bool CheckComparisonItems(IDisplayList *Items) override;
    bool CheckComparisonFilters(IDisplayList *Items, int &ItemIndex, QString &Filter) override;
    bool TestComparisonItems() override;
    bool CompareData() override;
    bool MoveRowComparisonItems() override;
    bool ResetCompareItemStatuses() override;
    void GetUpdateCounts(int &CountA, int &CountB) override;
    void GetStatusCounts(int &Tables, int &Equal, int &Modified, int &Added, int &Deleted) override;

    void SetDataFileName(const QString &Value) override;
    int GetFileRow(int Mode, int &CurRow, IFieldList *FieldList) override;
    int GetDataIndexProp(const QString &PropValue) override;

    // ---- the object's own operations ----

    // Appends Text to the data comparison log when the general options'
    // Logging is on; the first line of a new log is "Log Created: " and
    // the time. False when nothing was written. A failure is reported
    // once and switches Logging off.
    bool LogMessage(const QString &Text);

    // Option "IgnoreDataCase" as the run read it.
    bool ignoreCase() const { return IgnoreCase; }
    void setIgnoreCase(bool Value);
    // The record sets whose current rows are matched (RSA, RSB); call it
    // once a table's record sets are open.
    void useRecordsets(ILoad *A, ILoad *B);

    // The key order of ColList's key columns over the bound record sets:
    // side A's field types, precisions and scales, the kinds from both
    // columns' declared types.
    KeyOrder keyOrderOf(IColumnList *ColList);
    // The compared columns of ColList as CompareFields reads them.
    std::vector<ComparedColumn> comparedColumnsOf(IColumnList *ColList);
    // The current rows' keys: 0 same key, 1 A's row first (only in A), 2
    // B's row first (only in B); 2 when A is at its end, else 1 when B is.
    // -2 when the keys cannot be compared (reported). Info is not read.
    // The key order is made once per column list and record sets.
    int CompareKeyFields(IColumnList *ColList, TInfoArr &Info);
    // The number of compared columns that differ in the matched pair
    // (ModifiedColumns names them), their bits set in Info and Modified
    // set on SelColList's item at each position; -2 when the comparison
    // failed (reported).
    int CompareFields(IColumnList *ColList, TInfoArr &Info, IColumnList *SelColList);
    // The settings the value comparisons read.
    ValueSettings valueSettings();
    // The differing positions of the current pair (text(): the
    // "|p| " form).
    const rowcompare::ModifiedColumns &modifiedColumns() const { return FModified; }

    // The files the rows of the current table go to: writes the data
    // file's byte order mark; the links and first rows start afresh.
    void attachDataFiles(std::unique_ptr<QIODevice> Data, std::unique_ptr<QIODevice> Index);
    // Flushes and closes them; raises DataFileError.
    void closeDataFiles();
    // Writes Hdr at the start of the index file with the first rows of
    // this table; nothing without files. False (reported) when it fails.
    bool SaveHeader(const TDataHeader &Hdr);
    // Appends the current record of RSx (nothing at its end) with Status
    // and Side; RowNum and TotalBytesOut become the rows and bytes written.
    // A value that cannot be read is written "<Data Read Error>", sets the
    // data error and leaves the row (and its pair) not selected. Raises
    // DataFileError when a file fails.
    void SaveRow(ILoad *RSx, int Status, qint64 &RowNum, qint64 &TotalBytesOut, std::uint8_t Side);
    // The same for a row described by Fields.
    void saveRow(const std::vector<FieldInfo> &Fields, const FieldValues &Values, int Status, std::uint8_t Side);
    // The header total of Style, each category's total counted only when
    // its Save flag is set (low 32 bits of each).
    qint64 TotalSavedRows(const TDataHeader &Hdr, int Style) const;

    DataErrors &dataErrors() { return FDataErrors; }
    const TDataHeader &dataHeader() const { return FReader.header(); }
    const TIndexData &indexData() const { return IndexData; }
    const DataFileWriter *writer() const { return FWriter.get(); }

private:
    template <class Work>
    bool guarded(const char *Operation, Work &&work);
    void reportFailure(const QString &Message, int Code);
    // Opens both connections (A closed again when B fails).
    bool openConnections();
    void closeConnections();
    com::ComPtr<IComparisonList> newList();
    // The data comparison items of a list, in order.
    static std::vector<com::ComPtr<IDataCompareItem>> itemsOf(IComparisonList *List);
    bool ReadIndexRecord(int Mode, int &CurRow);

    com::ComPtr<IEvents> FEvents;
    com::ComPtr<IOptions> FOptions;
    com::ComPtr<ISchema> FSchemaA;
    com::ComPtr<ISchema> FSchemaB;
    com::ComPtr<ISchemaCompare> FSchemaDiff;
    com::ComPtr<ILoad> FLoadA;
    com::ComPtr<ILoad> FLoadB;
    com::ComPtr<IComparisonList> FComparisonList;
    com::ComPtr<IComparisonList> FNewComparisonList;
#define TAMZO_DATACOMPARE_FLAG_FIELD(Name) com::WordBool F##Name = com::WordTrue;
    TAMZO_DATACOMPARE_SAVE_FLAGS(TAMZO_DATACOMPARE_FLAG_FIELD)
#undef TAMZO_DATACOMPARE_FLAG_FIELD
    int FDatabaseType = 0;
    bool IgnoreCase = false;
    bool DiskSpaceIgnore50 = false;
    bool DiskSpaceIgnore20 = false;
    bool LogError = false;
    com::ComPtr<ILoad> RSA;
    com::ComPtr<ILoad> RSB;
    std::unique_ptr<KeyOrder> FKeyOrder; // of FKeyOrderList over RSA and RSB
    com::ComPtr<IColumnList> FKeyOrderList;
    rowcompare::ModifiedColumns FModified;
    DataErrors FDataErrors;
    std::unique_ptr<DataFileWriter> FWriter; // FS, FIS while writing
    bool FPairUnselected = false;            // the side A record of the current pair is not selected
    DataFileReader FReader;                  // FS, FIS while reading
    TIndexData IndexData;
};

} // namespace tamzo::rowcompare
