// The data comparison object's row matching over the bound record sets,
// the data files a table's rows are written to, and the reading of those
// files for the scripts and reports.

#include "datacompare.h"

#include "columnlists.h"

#include "eventhelpers.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "files/savefile.h"

namespace tamzo::rowcompare {

namespace {

// Raised as an error by ReadIndexRecord, whereas the index text below is reported to the event
// handler and GetFileRow returns 0.
const QString FileUnreadable = QStringLiteral(
    "Data read error##The file holding your data from your comparison is corrupt or cannot be read. Re-run the "
    "comparison to correct this error or restart SQL Tamzo.");
const QString IndexUnreadable = QStringLiteral(
    "Data read error##The index of the file holding your data from your comparison is corrupt or cannot be read. "
    "Re-run the comparison to correct this error or restart SQL Tamzo.");
// Ends in "|" because SaveHeader appends the particular cause to it.
const QString HeaderWriteFailure = QStringLiteral(
    "Data Store Header Write Failure##Cannot write the data header to the temporary data file. This could be a file "
    "error so please check the temp file setting in options.|");

// The declared type of a pair's column ("" without one).
QString declaredType(const com::ComPtr<com::IDispatch> &Column)
{
    // Views and other entries that asColumn does not turn into a column give an empty type, so
    // keyKindOf is called in that case too.
    const com::ComPtr<IColumn> column = asColumn(Column);
    return column ? column->BaseType() : QString();
}

// The name of a pair's left column, or a null text when it has none.
QString nameOrNull(IColumnListItem *Pair)
{
    // An unreadable name must not stop the set-up, as it only serves messages. The null text,
    // unlike an empty one, can be told apart with isNull.
    try {
        return leftColumnName(Pair);
    } catch (const std::exception &) {
        return QString();
    }
}

// Called before the sources are dereferenced, so that unbound record sets raise an error, which
// the compare methods turn into -2.
void requireSources(RowSource *A, RowSource *B)
{
    if (!A || !B)
        throw com::ComError(com::E_Pointer, QStringLiteral("The record sets are not bound"));
}

// Field Index of Fields; a field the record set does not have reads as
// type 0 with no precision or scale.
const FieldInfo &fieldAt(const std::vector<FieldInfo> &Fields, int Index)
{
    // One static entry serves all misses, so the returned reference stays valid after the call.
    // Negative indexes end up here as well.
    static const FieldInfo none;
    return Index >= 0 && std::size_t(Index) < Fields.size() ? Fields[std::size_t(Index)] : none;
}

// What the key order and the field comparison read of each pair of a
// column list over the two sources.
struct PairField
{
    com::ComPtr<IColumnListItem> pair;
    int index = 0;
    int typeA = 0;
    int typeB = 0;
    int precision = 0; // side A's
    int scale = 0;
    QString name; // null when the pair has no left column
};

// Visits the pairs in list order and hands each to use, for both the key order and the compared
// columns. The pair's one FieldIndex is looked up in both sources, so a column must have the same
// position on either side. Precision and scale are taken from side A only. Missing sources or a
// missing list raise E_Pointer.
template <class Use>
void forEachPairField(IColumnList *ColList, RowSource *A, RowSource *B, Use use)
{
    requireSources(A, B);
    if (!ColList)
        throw com::ComError(com::E_Pointer, QStringLiteral("Column list not assigned"));
    const int count = ColList->Count();
    for (int i = 0; i < count; ++i) {
        PairField f;
        f.pair = columnPairAt(ColList, i);
        f.index = f.pair->FieldIndex();
        const FieldInfo &a = fieldAt(A->fields(), f.index);
        f.typeA = a.Type;
        f.typeB = fieldAt(B->fields(), f.index).Type;
        f.precision = a.Precision;
        f.scale = a.Scale;
        f.name = nameOrNull(f.pair.get());
        use(f);
    }
}

bool atEnd(ILoad *Load)
{
    // Starts as false, so if Eof leaves it unset the record set counts as not at its end.
    com::WordBool eof = com::WordFalse;
    Load->Eof(eof);
    return eof != com::WordFalse;
}

} // namespace

// ---- row matching ---------------------------------------------------------------------

void TDataCompare::useRecordsets(ILoad *A, ILoad *B)
{
    // The loaders are kept here as well as wrapped in row sources. A null loader gives a null
    // source, which shows up as an error at the first comparison and not here.
    RSA = com::ComPtr<ILoad>(A);
    RSB = com::ComPtr<ILoad>(B);
    useSources(A ? std::make_unique<LoaderRowSource>(A) : nullptr,
               B ? std::make_unique<LoaderRowSource>(B) : nullptr);
}

// The key order and the compared columns hold field types read from the old sources, so both
// caches are dropped. Without this, the same column list used on new sources would be compared
// with stale types.
void TDataCompare::useSources(std::unique_ptr<RowSource> A, std::unique_ptr<RowSource> B)
{
    FSourceA = std::move(A);
    FSourceB = std::move(B);
    FKeyOrder.reset();
    FKeyOrderList = nullptr;
    FCompared.clear();
    FComparedList = nullptr;
}

// KeyOrder and the cached value settings take in the case rule when they are made, so both have to
// be built again after a change.
void TDataCompare::setIgnoreCase(bool Value)
{
    IgnoreCase = Value;
    FKeyOrder.reset();
    FKeyOrderList = nullptr;
    FCompared.clear();
    FComparedList = nullptr;
}

ValueSettings TDataCompare::valueSettings()
{
    ValueSettings settings;
    settings.IgnoreCase = IgnoreCase;
    // The option is read when the function is called and not when the settings are made. The
    // capture holds its own reference to the options, and without options nulls do not match empty
    // strings.
    settings.MatchNullToEmptyString = [options = FOptions] {
        return options && options->GetColumnBoolValue(QStringLiteral("MatchNullToEmptyString")) != com::WordFalse;
    };
    return settings;
}

// Builds the key parts in the order of ColList, and their kinds from the declared types of both
// columns. The current IgnoreCase goes into the result, which is why setIgnoreCase discards the
// cached one.
KeyOrder TDataCompare::keyOrderOf(IColumnList *ColList)
{
    std::vector<KeyPart> parts;
    forEachPairField(ColList, FSourceA.get(), FSourceB.get(), [&](const PairField &f) {
        KeyPart part;
        part.FieldIndex = f.index;
        part.FieldType = f.typeA;
        part.Precision = f.precision;
        part.Scale = f.scale;
        part.Kind = keyKindOf(declaredType(f.pair->LeftColumn()), declaredType(f.pair->RightColumn()), f.typeA,
                              f.typeB);
        part.Name = f.name;
        parts.push_back(std::move(part));
    });
    return KeyOrder(std::move(parts), IgnoreCase);
}

std::vector<ComparedColumn> TDataCompare::comparedColumnsOf(IColumnList *ColList)
{
    std::vector<ComparedColumn> columns;
    forEachPairField(ColList, FSourceA.get(), FSourceB.get(), [&](const PairField &f) {
        columns.push_back(ComparedColumn{f.index, f.typeA, f.typeB, f.precision, f.scale, f.name});
    });
    return columns;
}

// The cache is recognised by the address of the list, and the reference held keeps that address
// from going to another list. Columns changed inside the same list are not noticed until
// useSources or setIgnoreCase drops the cache.
const KeyOrder &TDataCompare::keyOrderFor(IColumnList *ColList)
{
    if (!FKeyOrder || FKeyOrderList.get() != ColList) {
        FKeyOrder = std::make_unique<KeyOrder>(keyOrderOf(ColList));
        FKeyOrderList = com::ComPtr<IColumnList>(ColList);
    }
    return *FKeyOrder;
}

void TDataCompare::reportKeyFailure(const ColumnCompareError &Error)
{
    // Without a column name the advice to exclude the column would be of no use, so the general
    // message is sent instead.
    if (Error.column().isNull()) {
        reportKeyFailure(Error.message());
        return;
    }
    reportFailure(QStringLiteral("Cannot Compare a Key Column##A key column (name: ") + Error.column() +
                      QStringLiteral(") cannot be compared at this time. Try changing your key details "
                                     "to exclude this column.|") +
                      Error.message(),
                  -15);
}

void TDataCompare::reportKeyFailure(const QString &Message)
{
    reportFailure(QStringLiteral("Cannot Compare a Key Column##An internal problem is prevent the comparison.|") +
                      Message,
                  -15);
}

int TDataCompare::CompareKeyFields(IColumnList *ColList, TInfoArr &)
{
    try {
        requireSources(FSourceA.get(), FSourceB.get());
        // B is asked for its end only when A still has a row. With both at their end the result is
        // 2, so a 2 alone does not prove that B has a row left; a caller has to test for the
        // common end itself.
        const bool endA = FSourceA->atEnd();
        return compareCurrentKeys(ColList, endA, !endA && FSourceB->atEnd());
    } catch (const std::exception &) {
        reportKeyFailure(com::currentExceptionMessage());
        return -2;
    }
}

// For a caller that already knows the ends, which saves asking the sources again. The ends are
// handled before current() is read, so no key is taken from a side without a row.
int TDataCompare::compareCurrentKeys(IColumnList *ColList, bool EndA, bool EndB)
{
    try {
        requireSources(FSourceA.get(), FSourceB.get());
        if (EndA)
            return 2;
        if (EndB)
            return 1;
        return keyOrderFor(ColList).compare(FSourceA->current(), FSourceB->current());
    } catch (const ColumnCompareError &e) {
        reportKeyFailure(e);
        return -2;
    } catch (const std::exception &) {
        reportKeyFailure(com::currentExceptionMessage());
        return -2;
    }
}

// Compares the current rows of both sources column by column. The caller must have matched their
// keys first, as no key or end is tested here. The differing positions stay in FModified, where
// saveRow picks them up for the rows of the pair.
int TDataCompare::CompareFields(IColumnList *ColList, TInfoArr &Info, IColumnList *SelColList)
{
    const QString setupFailure = QStringLiteral(
        "Compare Failed##During setup or column acquisition the compare process failed. A possible cause is "
        "corrupted installation or internal error. Run Check for Updates to ensure you have the latest version of "
        "SQL Tamzo.|");
    try {
        // A null ColList would equal the null FComparedList of an empty cache and pass as cached.
        // The second test sends it into comparedColumnsOf, which raises, so the result is -2.
        if (FComparedList.get() != ColList || !ColList) {
            FCompared = comparedColumnsOf(ColList);
            FComparedSettings = valueSettings();
            // Set last, so that a set-up that raised is not taken for a finished one and the next
            // call tries again.
            FComparedList = com::ComPtr<IColumnList>(ColList);
        }
        const int count = compareFields(FCompared, FSourceA->current(), FSourceB->current(), FComparedSettings, Info,
                                        FModified);
        if (SelColList) {
            const int selected = SelColList->Count();
            for (int p : FModified.positions()) {
                // The selection list may be shorter than the compared one: with positions 1 and 4
                // and three items, only item 1 is marked. Marks are only set here and not cleared,
                // so they gather over the rows of a table.
                if (p < selected) {
                    if (const com::ComPtr<IColumnListItem> pair = columnPairOrNullAt(SelColList, p))
                        pair->SetModified(com::WordTrue);
                }
            }
        }
        return count;
    } catch (const ColumnCompareError &e) {
        // A named column gets a message about that column; without a name the failure is treated
        // as one of the set-up. Both end in -2, which cannot be confused with a count of
        // differences.
        if (!e.column().isNull())
            reportFailure(QStringLiteral("Compare Failed##Cannot compare data in ") + e.column() +
                              QStringLiteral(". The field type may not be supported or there is an internal "
                                             "error. Run check for updates to ensure you have the latest version "
                                             "of SQL Tamzo.|") +
                              e.message(),
                          -15);
        else
            reportFailure(setupFailure + e.message(), -15);
        return -2;
    } catch (const std::exception &) {
        reportFailure(setupFailure + com::currentExceptionMessage(), -15);
        return -2;
    }
}

// ---- writing a table's files ----------------------------------------------------------

void TDataCompare::attachDataFiles(std::unique_ptr<QIODevice> Data, std::unique_ptr<QIODevice> Index)
{
    // The old writer goes first, and the new one is stored only after its byte order mark is
    // written. If that raises, no writer is attached and saveRow refuses to write.
    FWriter.reset();
    FPairUnselected = false;
    auto writer = std::make_unique<DataFileWriter>(std::move(Data), std::move(Index));
    writer->writeByteOrderMark();
    FWriter = std::move(writer);
}

void TDataCompare::closeDataFiles()
{
    // The writer is moved out before it is closed, so FWriter is empty even when close raises, and
    // a second call does nothing.
    if (std::unique_ptr<DataFileWriter> writer = std::move(FWriter))
        writer->close();
}

bool TDataCompare::SaveHeader(const TDataHeader &Hdr)
{
    if (!FWriter)
        return true;
    try {
        FWriter->writeHeader(Hdr);
        return true;
    } catch (const DataFileError &e) {
        // For a write cut short the system's error code is the useful part. Its text is added in
        // brackets only if the code is not 0; other failures carry their own message.
        if (e.shortWrite()) {
            // The code, and the system's words for it.
            const QString words =
                e.osError() != 0 ? QStringLiteral(" (%1)").arg(SystemErrorText(e.osError())) : QString();
            reportFailure(HeaderWriteFailure + QStringLiteral("Error Code:") + QString::number(e.osError()) + words,
                          -15);
        } else {
            reportFailure(HeaderWriteFailure + e.message(), -15);
        }
    } catch (const std::exception &) {
        reportFailure(HeaderWriteFailure + com::currentExceptionMessage(), -15);
    }
    return false;
}

// Appends one row and keeps the selection of a modified pair in step. Status 3 is the first row of
// a pair and status 4 the second, and they must be written directly one after the other, since
// FPairUnselected and the step back to the first row rely on it.
void TDataCompare::saveRow(const std::vector<FieldInfo> &Fields, const FieldValues &Values, int Status,
                           std::uint8_t Side)
{
    if (!FWriter)
        throw DataFileError(QStringLiteral("No data file is open for writing"));
    const bool pair = Status == 3 || Status == 4;
    bool readFailed = false;
    FRowText.clear(); // its room is kept for the next row
    // Only the rows of a pair get the list of differing columns; for other statuses FModified may
    // still hold those of an earlier pair.
    appendStoredRowText(FRowText, Fields, Values, pair ? &FModified : nullptr, FDataErrors, readFailed);
    // A value that could not be read leaves its row, and the other row of
    // a modified pair, out of every update.
    const bool selected = !readFailed && !(Status == 4 && FPairUnselected);
    FWriter->appendRow(QStringView(FRowText.data(), qsizetype(FRowText.size())), Status, Side, selected);
    if (Status == 3) {
        FPairUnselected = readFailed;
    } else if (Status == 4) {
        // The first row is already written when the second turns out unreadable, so its record is
        // changed afterwards. With 8 rows written, the second has index 7 and the first 8 - 2 = 6.
        // If the first was unselected from the start, there is nothing to change.
        if (readFailed && !FPairUnselected && FWriter->rowCount() >= 2)
            FWriter->deselect(std::uint32_t(FWriter->rowCount() - 2));
        FPairUnselected = false;
    }
}

void TDataCompare::saveRow(RowSource &Source, int Status, std::uint8_t Side)
{
    if (!Source.atEnd())
        saveRow(Source.fields(), Source.current(), Status, Side);
}

void TDataCompare::SaveRow(ILoad *RSx, int Status, qint64 &RowNum, qint64 &TotalBytesOut, std::uint8_t Side)
{
    if (!RSx)
        throw com::ComError(com::E_Pointer, QStringLiteral("Loader not assigned"));
    // At the end of the record set nothing is written, and RowNum and TotalBytesOut keep the
    // caller's values.
    if (atEnd(RSx))
        return;
    saveRow(fieldsOf(RSx), LoaderValues(RSx), Status, Side);
    // FWriter is set here, because saveRow raises when there is none. Both values are running
    // totals of the table's files, not those of this row.
    RowNum = FWriter->rowCount();
    TotalBytesOut = FWriter->dataBytes();
}

qint64 TDataCompare::TotalSavedRows(const TDataHeader &Hdr, int Style) const
{
    // The positions match TotalRows: identical, missing, added, and two for modified, which share
    // one flag because each pair has a row on either side. Totals of 10, 2, 3, 4, 4 with
    // SaveIdentical off are counted as 0, 2, 3, 4, 4.
    const bool saved[5] = {FSaveIdentical != com::WordFalse, FSaveMissing != com::WordFalse,
                           FSaveAdded != com::WordFalse, FSaveModified != com::WordFalse,
                           FSaveModified != com::WordFalse};
    // Works on a copy, so the caller's header keeps its full totals. Going through uint32 drops
    // the high half and the sign: a stored -1 counts as 4294967295.
    TDataHeader counted = Hdr;
    for (int i = 0; i < 5; ++i)
        counted.TotalRows[std::size_t(i)] = saved[i] ? std::int64_t(std::uint32_t(Hdr.TotalRows[std::size_t(i)])) : 0;
    return TotalRows(counted, TCalcStyle(Style));
}

// ---- reading a table's files ----------------------------------------------------------

void TDataCompare::SetDataFileName(const QString &Value)
{
    // The earlier file is closed before the name is looked at, so an empty name is the way to
    // close without opening another.
    FReadFailed = false;
    FReader.close();
    if (Value.isEmpty())
        return;
    try {
        FReader.open(Value);
    } catch (const std::exception &e) {
        throw com::ComError(com::E_Fail, QString::fromUtf8(e.what()));
    }
}

// Moves to the next index record that fits Mode and loads it into IndexData. True means one was
// found. False means the end or an unreadable index, told apart by FReadFailed, while an exception
// from the reader is raised again as FileUnreadable.
bool TDataCompare::ReadIndexRecord(int Mode, int &CurRow)
{
    DataFileReader::Next next = DataFileReader::Next::End;
    try {
        if (!FReader.isOpen())
            throw DataFileError(QStringLiteral("No data file is open"));
        std::int64_t row = CurRow;
        // The total is worked out from the Save flags as they are now, so they should still be
        // those the file was written with.
        next = FReader.nextRecord(statusesOf(Mode), TotalSavedRows(FReader.header(), csAll), row, IndexData);
        CurRow = int(row);
    } catch (const std::exception &) {
        throw com::ComError(com::E_Fail, FileUnreadable);
    }
    if (next == DataFileReader::Next::Unreadable) {
        FReadFailed = true;
        reportFailure(IndexUnreadable, 100);
    }
    return next == DataFileReader::Next::Found;
}

// Returns 1 when FieldList holds the row, 3 when the record is not selected and the list stays
// empty, and 0 at the end or after a failed read, which ReadFailed tells apart. CurRow carries the
// position from call to call, so the caller must hand it back unchanged to go on.
int TDataCompare::GetFileRow(int Mode, int &CurRow, IFieldList *FieldList)
{
    if (!FieldList)
        throw com::ComError(com::E_Pointer, QStringLiteral("Internal error - Field List not created, cannot load data"));
    FReadFailed = false;
    FieldList->Clear();
    if (!ReadIndexRecord(Mode, CurRow))
        return 0;
    // The text of the row is not read in this case, but IndexData is loaded, so GetDataIndexProp
    // can still give its status and side.
    if (!IndexData.Selected)
        return 3;
    QString text;
    if (!FReader.rowText(IndexData, text)) {
        // The record points outside the data file.
        FReadFailed = true;
        reportFailure(IndexUnreadable, 100);
        return 0;
    }
    QStringList failures;
    const std::vector<StoredField> fields = parseStoredRow(text, failures);
    // A value that cannot be parsed is reported by itself; the fields that were returned are still
    // loaded and the result is still 1.
    for (const QString &failure : failures)
        reportFailure(failure, -15);
    for (const StoredField &field : fields) {
        const com::ComPtr<IFieldListItem> item = CoFieldListItem::Create();
        item->Initialise();
        item->SetValue(field.Value);
        item->SetDataLength(field.DataLength);
        item->SetModified(field.Modified ? 1 : 0);
        item->SetIsNull(field.IsNull ? com::WordTrue : com::WordFalse);
        if (!FieldList->Add(item.get()))
            throw com::ComError(com::E_Fail, QStringLiteral("The field list refused a value"));
    }
    return 1;
}

// Answers from the record GetFileRow read last, so that has to be called first. Names are matched
// without regard to case, and an unknown one raises E_InvalidArg.
int TDataCompare::GetDataIndexProp(const QString &PropValue)
{
    const QString name = PropValue.toLower();
    if (name == QLatin1String("status"))
        return IndexData.Status;
    if (name == QLatin1String("side"))
        return IndexData.Side;
    if (name == QLatin1String("selected"))
        return IndexData.Selected ? 1 : 0;
    throw com::ComError(com::E_InvalidArg, QStringLiteral("Invalid Index Property Request for Data Index"));
}

} // namespace tamzo::rowcompare
