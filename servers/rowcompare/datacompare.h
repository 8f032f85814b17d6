#pragma once
// The data comparison object (class DataCompare): its set-up, the
// comparison and working lists, the Save flags, the counters and the log
// (datacompare.cpp), and the row matching, value comparison and data files
// of a table (datacomparefiles.cpp).
//
// The members below the interface are the object's own operations, used
// by its comparison run (comparerun.cpp): they work on the two row sources
// of the current table (the record sets bound with useRecordsets, or
// sources given with useSources) and on the files attached with
// attachDataFiles.

#include "irowcompare.h"

#include "datafilereader.h"
#include "datafilewriter.h"
#include "rowmatch.h"
#include "rowsort.h"
#include "rowsource.h"
#include "tempstorage.h"
#include "valuetext.h"

#include "events/ievents.h"
#include "iload.h"
#include "ioptions.h"
#include "ischemadiff.h"

#include "com/unknown.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>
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
    bool ReadFailed() override { return FReadFailed; }
    int GetDataIndexProp(const QString &PropValue) override;

    // ---- the object's own operations ----

    // Appends Text to the data comparison log when the general options'
    // Logging is on; the first line of a new log is "Log Created: " and
    // the time. False when nothing was written. A failure is reported
    // once and switches Logging off.
    bool LogMessage(const QString &Text);

    // Compares one table pair (the item of the working list whose record
    // sets are open) into its data and index files; MaxRows is the larger
    // record count, which drives the progress only. True when the table
    // was compared to its end or is left on a skip or retry request
    // (BreakOut above 0); false (reported) when the run must stop.
    bool CompareDataForItem(IDataCompareItem *Item, int MaxRows);

    // Option "IgnoreDataCase" as the run read it.
    bool ignoreCase() const { return IgnoreCase; }
    void setIgnoreCase(bool Value);
    // The record sets whose current rows are matched (RSA, RSB); call it
    // once a table's record sets are open and bound.
    void useRecordsets(ILoad *A, ILoad *B);
    // Other row sources in their place (the object owns them).
    void useSources(std::unique_ptr<RowSource> A, std::unique_ptr<RowSource> B);
    RowSource *sourceA() const { return FSourceA.get(); }
    RowSource *sourceB() const { return FSourceB.get(); }

    // The key order of ColList's key columns over the two sources: side
    // A's field types, precisions and scales, the kinds from both columns'
    // declared types.
    KeyOrder keyOrderOf(IColumnList *ColList);
    // The compared columns of ColList as CompareFields reads them.
    std::vector<ComparedColumn> comparedColumnsOf(IColumnList *ColList);
    // The current rows' keys: 0 same key, 1 A's row first (only in A), 2
    // B's row first (only in B); 2 when A is at its end, else 1 when B is.
    // -2 when the keys cannot be compared (reported). Info is not read.
    // The key order is made once per column list and sources.
    int CompareKeyFields(IColumnList *ColList, TInfoArr &Info);
    // The same with the sources' ends already known (EndB is not read when
    // EndA is set).
    int compareCurrentKeys(IColumnList *ColList, bool EndA, bool EndB);
    // The number of compared columns that differ in the matched pair
    // (ModifiedColumns names them), their bits set in Info and Modified
    // set on SelColList's item at each position; -2 when the comparison
    // failed (reported). The columns are read once per column list and
    // sources.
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
    // The same for the current row of Source (nothing at its end).
    void saveRow(RowSource &Source, int Status, std::uint8_t Side);
    // The header total of Style, each category's total counted only when
    // its Save flag is set (low 32 bits of each).
    qint64 TotalSavedRows(const TDataHeader &Hdr, int Style) const;

    // The file system the run uses (TempStorage::system() unless a test
    // gives another), and the memory for rows the run sorts itself (per
    // side, about).
    void setStorage(std::shared_ptr<TempStorage> Storage) { FStorage = std::move(Storage); }
    void setSortMemory(qint64 Bytes) { FSortMemory = Bytes; }
    static constexpr qint64 DefaultSortMemory = qint64(64) << 20;
    // The temporary folder of the last run, and the pending skip request.
    QString tempPath() const { return TempPath; }
    int breakOut() const { return BreakOut; }
    // The tables of the last run that the engine had to sort itself.
    int sortedTables() const { return FSortedTables; }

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
    // The data comparison item at Index of a list; raises when there is none.
    static com::ComPtr<IDataCompareItem> itemAt(IComparisonList *List, int Index);
    // The data comparison items of a list, in order.
    static std::vector<com::ComPtr<IDataCompareItem>> itemsOf(IComparisonList *List);
    bool ReadIndexRecord(int Mode, int &CurRow);
    // Reports a key column that could not be compared (-15).
    void reportKeyFailure(const ColumnCompareError &Error);
    void reportKeyFailure(const QString &Message);
    // The key order of ColList over the sources, made once.
    const KeyOrder &keyOrderFor(IColumnList *ColList);

    // ---- the run (comparerun.cpp) ----
    struct TableRun;
    // How a pass over a table's rows ended: compared to the end, left on a
    // skip or retry request (BreakOut above 0), stopped (the run must
    // stop), or a side whose keys went down where that matters.
    enum class MergeEnd { Done, Left, Stopped, Unsorted };
    using Carry = std::optional<MergeEnd>; // empty: carry on
    // The tables of the working list, after the connections are open.
    bool compareTables();
    // Step 5 of the run: TempPath from the options, TEMP or HOMEPATH (may
    // ask); false when the run must end.
    bool chooseTempPath();
    bool compareTable(IDataCompareItem *Item, TableRun &Run);
    // The disk checks of a table; false (reported) when it must stop.
    bool checkDiskSpace();
    // Creates the table's two files under a name not taken yet and
    // attaches them; false (reported) when it cannot.
    bool createTableFiles(IDataCompareItem *Item, TableRun &Run);
    // Binds a loader's record set; false (reported) when none is bound.
    bool bindRecordset(ILoad *Load, bool Source);
    // The progress question of the row loop at Completed of Count.
    Carry progressCheck(const TableRun &Run, qint64 Step, qint64 Count);
    // After a failed move: the question, and what it leaves.
    Carry afterFailedMove(const TableRun &Run);
    // The sort-merge of the two sources into the files.
    MergeEnd mergeRows(IDataCompareItem *Item, TableRun &Run);
    // The table again into the same files, both sides sorted here.
    MergeEnd compareSorted(IDataCompareItem *Item, TableRun &Run);
    // Empties the table's files and counters for a new pass.
    bool restartTable(IDataCompareItem *Item, TableRun &Run);
    // Reads every row of Source into Sorter.
    Carry sortSide(RowSource &Source, RowSorter &Sorter, TableRun &Run);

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
    QString TempPath;
    int BreakOut = 0;
    bool NoCheckFields = false;
    com::ComPtr<ILoad> RSA;
    com::ComPtr<ILoad> RSB;
    std::unique_ptr<RowSource> FSourceA; // over RSA, or sorted rows
    std::unique_ptr<RowSource> FSourceB;
    std::unique_ptr<KeyOrder> FKeyOrder; // of FKeyOrderList over the sources
    com::ComPtr<IColumnList> FKeyOrderList;
    std::vector<ComparedColumn> FCompared; // of FComparedList over the sources
    ValueSettings FComparedSettings;
    com::ComPtr<IColumnList> FComparedList;
    std::shared_ptr<TempStorage> FStorage = TempStorage::system();
    qint64 FSortMemory = DefaultSortMemory;
    int FSortedTables = 0;
    rowcompare::ModifiedColumns FModified;
    DataErrors FDataErrors;
    std::unique_ptr<DataFileWriter> FWriter; // FS, FIS while writing
    bool FPairUnselected = false;            // the side A record of the current pair is not selected
    RowText FRowText;                        // the text of the row being written
    DataFileReader FReader;                  // FS, FIS while reading
    TIndexData IndexData;
    bool FReadFailed = false; // the last GetFileRow's 0 was a failed read
};

} // namespace tamzo::rowcompare
