// The data comparison run: CompareData walks the working list table by
// table; CompareDataForItem merges the two sides of one table by key into
// the table's data and index files.
//
// The merge reads each side through a RowSource and orders the keys by the
// one key order of the row matching (rowmatch.h), never by the server's:
// the two agree where the server's order is known, and where they may not
// (other collations, sql_variant keys, a side read unsorted) the merge
// watches each side's keys. A side whose key goes down at a point where
// that could hide a match (at or below the highest key already taken from
// the other side) makes the table be compared again, unasked and into the
// same files, with both sides sorted here (rowsort.h). Results therefore
// never depend on the server's order; only speed does.
//
// Both sides are read to their ends; the record counts taken before the
// queries opened drive the progress only.

#include "datacompare.h"

#include "columnlists.h"
#include "server.h"

#include "datafiles.h"
#include "eventhelpers.h"
#include "texthelpers.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>

namespace tamzo::rowcompare {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString DiskSpaceText = QStringLiteral("Calculating disk space...");
const QString ComparingText = QStringLiteral("Comparing data in ");
const QString AlertTitle = QStringLiteral("Data Compare Alert");
const QString DontShowAgain = QStringLiteral("Don't display this message again");
const QString ContinueOrCancel = QStringLiteral("Continue|Cancel Data Compare");

com::WordBool wordBool(bool Value)
{
    return Value ? com::WordTrue : com::WordFalse;
}

bool isSet(com::WordBool Flag)
{
    return Flag != com::WordFalse;
}

int clampToInt(qint64 Value)
{
    return int(std::clamp<qint64>(Value, INT_MIN, INT_MAX));
}

// The file that failed to be created, for the creation report.
QString creationFailure(const QString &File, const QString &Error)
{
    return QStringLiteral("Temporary Data Store Creation Failure##Cannot create the temporary data file  ") + File +
           QStringLiteral(". This could be a file write error so please check the temp file setting in options.|") +
           Error;
}

// The keys one side has given up so far: its last row's and its highest
// (the same until the side's keys once went down).
struct TakenKeys
{
    bool any = false;
    bool wentDown = false;
    QList<QVariant> last; // by field position; only the key positions are filled
    QList<QVariant> highest;
};

} // namespace

// One table of the run.
struct TDataCompare::TableRun
{
    QString name; // the item's display name
    QString fileName;
    int countA = 0; // the record counts, for the progress
    int countB = 0;
    int larger = 0;
    int interval = 1; // rows between two progress questions
    qint64 step = 1;
    TDataHeader header;
    com::ComPtr<IColumnList> keyCols;
    com::ComPtr<IColumnList> compareCols;
    com::ComPtr<IColumnList> selectCols;
    std::vector<com::WordBool> selectModified; // of the select pairs before the first pass
};

// ---- the run ---------------------------------------------------------------------------

bool TDataCompare::CompareData()
{
    FSortedTables = 0;
    if (DataCancelProcess(CommandLineMode, FEvents.get(), QStringLiteral("Checking connection..."), 0, 3, -7, false,
                          BreakOut))
        return false;
    bool opened = false;
    bool result = false;
    try {
        BreakOut = 0;
        DiskSpaceIgnore50 = false;
        DiskSpaceIgnore20 = false;
        if (!openConnections())
            return false;
        opened = true;
        result = compareTables();
    } catch (const std::exception &) {
        reportFailure(QStringLiteral("Error in CompareData: ") + com::currentExceptionMessage(), 0);
        ClearNewCompList();
        result = false;
    }
    useSources(nullptr, nullptr);
    if (opened)
        closeConnections();
    return result;
}

bool TDataCompare::chooseTempPath()
{
    // A blank location is no location (not the root folder).
    const QString location = FOptions ? FOptions->GetColumnValue(QStringLiteral("TempLocation")) : QString();
    TempPath = location.trimmed().isEmpty() ? QString() : withDelimiter(location);
    if (FStorage->folderExists(TempPath))
        return true;
    TempPath = withDelimiter(FStorage->tempFolder());
    if (FStorage->folderExists(TempPath))
        return true;
    const QString home = FStorage->homeFolder();
    const QString content = QStringLiteral("The Temp Path ") + TempPath +
                            QStringLiteral(" does not exist.\\n\\nYou can change your temp storage location through "
                                           "global options in the project tab.");
    if (!FStorage->folderExists(home)) {
        DisplayRespMsgDialog(FEvents.get(), AlertTitle, QStringLiteral("Temp Folder Unknown"), content, QString(),
                             DontShowAgain, QString(), QStringLiteral("Cancel Data Compare"), itQuestion, 0);
        return false;
    }
    const int answer = DisplayRespMsgDialog(
        FEvents.get(), AlertTitle, QStringLiteral("Temp Folder Unknown"),
        content + QStringLiteral("\\n\\nWould you like to use ") + home + QStringLiteral(" instead."), QString(),
        DontShowAgain, QString(), QStringLiteral("Yes|No - Cancel Data Compare"), itQuestion, 0);
    if (answer != 100)
        return false;
    TempPath = withDelimiter(home);
    return true;
}

bool TDataCompare::compareTables()
{
    if (!chooseTempPath())
        return false;
    setIgnoreCase(FOptions && isSet(FOptions->GetColumnBoolValue(QStringLiteral("IgnoreDataCase"))));
    IComparisonList *list = FNewComparisonList.get();
    if (!list)
        throw com::ComError(com::E_Pointer, QStringLiteral("The data comparison has not been initialised"));
    if (DataCancelProcess(CommandLineMode, FEvents.get(), QStringLiteral("Starting compare "), 0, list->Count(), -7,
                          false, BreakOut))
        return false;

    // Leaving a table once its record sets are asked for: the last
    // progress step of the table, then its record sets are closed.
    struct Leave
    {
        TDataCompare *self = nullptr;
        IDataCompareItem *item = nullptr;
        QString name;
        int larger = 0;
        bool done = true;
        bool operator()()
        {
            if (done)
                return true;
            done = true;
            DataCancelProcess(CommandLineMode, self->FEvents.get(), QStringLiteral("Cleaning up for ") + name, larger,
                              larger, -2, false, self->BreakOut);
            return item->CloseRecordSets(self->FLoadA.get(), self->FLoadB.get());
        }
        ~Leave()
        {
            try {
                (*this)();
            } catch (const std::exception &) {
                // the run is ending on the exception already
            }
        }
    };

    int i = 0;
    while (i < list->Count()) {
        if (BreakOut == 2) {
            while (list->Count() > i)
                list->Delete(list->Count() - 1);
            return list->Count() > 0;
        }
        if (BreakOut == 1) {
            list->Delete(i);
            BreakOut = 0;
            continue;
        }
        FDataErrors.reset();
        BreakOut = 0;
        const com::ComPtr<IDataCompareItem> item = itemAt(list, i);
        const QString name = item->DisplayName();
        auto ask = [&](const QString &text, int completed, int count) {
            return DataCancelProcess(CommandLineMode, FEvents.get(), text + name, completed, count, -1, true,
                                     BreakOut);
        };

        if (ask(QStringLiteral("Loading record counts for "), 0, 3))
            return false;
        if (BreakOut > 0)
            continue;
        if (!item->LoadRecordCounts(FLoadA.get(), FLoadB.get())) {
            const int answer = DisplayRespMsgDialog(
                FEvents.get(), QStringLiteral("Data Compare"), QStringLiteral("Continue Data Compare"),
                QStringLiteral("Would you like to continue comparing the rest of the tables?"), QString(), QString(),
                QString(), ContinueOrCancel, itQuestion, 0);
            if (answer == 101 || answer == 1101)
                return false;
            BreakOut = 1;
            continue;
        }
        if (ask(QStringLiteral("Preparing sources for "), 1, 3))
            return false;
        if (BreakOut > 0)
            continue;
        const int larger = std::max(item->RecordCountA(), item->RecordCountB());
        if (ask(QStringLiteral("Loading recordsets for "), 1, larger))
            return false;
        if (BreakOut > 0)
            continue;

        Leave leave;
        leave.self = this;
        leave.item = item.get();
        leave.name = name;
        leave.larger = larger;
        leave.done = false;
        if (!item->LoadRecordSets(FLoadA.get(), FLoadB.get())) {
            leave.done = true;
            const int answer = DisplayRespMsgDialog(
                FEvents.get(), AlertTitle, QStringLiteral("Cannot Load RecordSet"),
                QStringLiteral("The recordset query failed to complete. The error was ") + item->IntErrorMsg(),
                QString(), QString(), QString(), ContinueOrCancel, itQuestion, 0);
            reportFailure(item->IntErrorMsg(), -200);
            DataCancelProcess(CommandLineMode, FEvents.get(), QStringLiteral("Cleaning up for ") + name, 1, 5, -1,
                              false, BreakOut);
            if (!item->CloseRecordSets(FLoadA.get(), FLoadB.get()))
                return false;
            if (answer != 100)
                return false;
            BreakOut = 1;
            continue;
        }
        if (ask(QStringLiteral("Starting data compare for "), 0, larger))
            return false;
        if (BreakOut > 0)
            continue;
        if (!CompareDataForItem(item.get(), larger)) {
            if (BreakOut > 0)
                continue;
            return false;
        }
        if (FDataErrors.HasDataError)
            reportFailure(FDataErrors.DataErrorMessage, -200);
        if (BreakOut > 0)
            continue; // 3 compares the same table again
        const bool modified = isSet(FSaveModified) && item->ModifiedCount() > 0;
        const bool missing = isSet(FSaveMissing) && item->MissingCount() > 0;
        const bool added = isSet(FSaveAdded) && item->AddedCount() > 0;
        item->SetIdenticalReportable(wordBool(isSet(FSaveIdentical) && item->IdenticalCount() > 0));
        item->SetModifiedUpdateable(wordBool(modified));
        item->SetMissingUpdateable(wordBool(missing));
        item->SetAddedUpdateable(wordBool(added));
        item->SetUpdateModified(wordBool(modified));
        item->SetUpdateMissing(wordBool(missing));
        item->SetUpdateAdded(wordBool(added));
        item->SetDirection(modified || missing || added ? mvRight : mvSame);
        leave();
        ++i;
    }
    return true;
}

// ---- one table -------------------------------------------------------------------------

bool TDataCompare::CompareDataForItem(IDataCompareItem *Item, int MaxRows)
{
    TableRun run;
    run.larger = MaxRows;
    bool result = false;
    try {
        if (!Item)
            throw com::ComError(com::E_Pointer, QStringLiteral("No data comparison item"));
        result = compareTable(Item, run);
    } catch (const std::exception &) {
        reportFailure(QStringLiteral("Error in CompareDataForItem: ") + com::currentExceptionMessage(), 0);
        result = false;
    }
    // The files are closed on every way out; a file that cannot be
    // closed is incomplete, so the table has failed.
    try {
        closeDataFiles();
    } catch (const std::exception &) {
        reportFailure(QStringLiteral("Cannot Close Data Compare Storage##The temp data compare file could not be "
                                     "close which may indicate that your hard disk is full.|") +
                          com::currentExceptionMessage(),
                      -15);
        result = false;
    }
    // Rows sorted here go with their files.
    useSources(nullptr, nullptr);
    return result;
}

bool TDataCompare::compareTable(IDataCompareItem *Item, TableRun &Run)
{
    Run.name = Item->DisplayName();
    Run.countA = Item->RecordCountA();
    Run.countB = Item->RecordCountB();
    if (CancelProcess(CommandLineMode, FEvents.get(), DiskSpaceText, 3, 1, -1))
        return false;
    // A table compared again (a retry) counts afresh.
    Item->SetIdenticalCount(0);
    Item->SetModifiedCount(0);
    Item->SetMissingCount(0);
    Item->SetAddedCount(0);
    if (!checkDiskSpace())
        return false;
    if (CancelProcess(CommandLineMode, FEvents.get(), QStringLiteral("Creating data files for ") + Run.name, 0, 1,
                      -1))
        return false;
    if (!createTableFiles(Item, Run))
        return false;

    Run.header = TDataHeader{};
    Run.header.Info[0] = 99;
    if (!SaveHeader(Run.header))
        return false;

    QVariant fieldsA;
    QVariant fieldsB;
    QString fieldList;
    if (!Item->LoadColumnNames(FLoadA.get(), FLoadB.get(), fieldsA, fieldsB, fieldList))
        return false;
    NoCheckFields = fieldsA.toList().size() - 1 > 2000;
    if (NoCheckFields)
        Run.header.Info[0] = 2;
    LogMessage(QStringLiteral("Table Name: %1 - Recs A: %2; Recs B:%3;")
                   .arg(Run.name, QString::number(Run.countA), QString::number(Run.countB)) +
               CRLF + fieldList + CRLF);

    if (!bindRecordset(FLoadA.get(), true) || !bindRecordset(FLoadB.get(), false))
        return false;
    useRecordsets(FLoadA.get(), FLoadB.get());
    if (DataCancelProcess(CommandLineMode, FEvents.get(), ComparingText + Run.name, 1, 5, -1, true, BreakOut))
        return false;

    Run.interval = Run.larger <= 0 ? 1 : std::max(int(Run.larger * 0.01), 5);
    Run.step = 1;
    Run.keyCols = Item->KeyCols();
    Run.compareCols = Item->CompareCols();
    Run.selectCols = Item->SelectCols();
    if (Run.selectCols) {
        for (int i = 0, n = Run.selectCols->Count(); i < n; ++i) {
            const com::ComPtr<IColumnListItem> pair = columnPairOrNullAt(Run.selectCols.get(), i);
            Run.selectModified.push_back(pair ? pair->Modified() : com::WordFalse);
        }
    }

    MergeEnd end = mergeRows(Item, Run);
    if (end == MergeEnd::Unsorted)
        end = compareSorted(Item, Run);
    if (end == MergeEnd::Stopped)
        return false;
    if (end == MergeEnd::Left || BreakOut > 0)
        return true;

    if (DataCancelProcess(CommandLineMode, FEvents.get(), ComparingText + Run.name, Run.larger, Run.larger, -1, true,
                          BreakOut))
        return false;
    const int identical = Item->IdenticalCount();
    const int missing = Item->MissingCount();
    const int added = Item->AddedCount();
    const int modified = Item->ModifiedCount();
    if (missing + added + modified > 0)
        Run.header.Info[0] = 1;
    Run.header.TotalRows = {identical, missing, added, modified, modified};
    return SaveHeader(Run.header);
}

bool TDataCompare::checkDiskSpace()
{
    try {
        if (!FStorage->folderExists(TempPath)) {
            TempPath = withDelimiter(FStorage->tempFolder());
            if (!FStorage->folderExists(TempPath))
                TempPath = withDelimiter(FStorage->homeFolder());
            if (!FStorage->folderExists(TempPath)) {
                reportFailure(QStringLiteral("Path Not Defined##Data compare copies data to a temporary file and the "
                                             "path for this file is invalid. Please ensure the temporary location "
                                             "defined in Global Options is valid."),
                              -15);
                return false;
            }
        }
        if (CancelProcess(CommandLineMode, FEvents.get(), DiskSpaceText, 3, 2, -1))
            return false;
        qint64 megabytes = std::max<qint64>(FStorage->availableBytes(TempPath), 0) / 1024 / 1024;
        if (megabytes <= 1) {
            reportFailure(QStringLiteral("Disk Space Too Low##Data compare copies data to temp location ") + TempPath +
                              QStringLiteral(" and this location has no disk space left. The data compare process "
                                             "has been stopped, please free up some disk space."),
                          -15);
            return false;
        }
        // The warning below Limit megabytes; false when the user cancels.
        auto warn = [&](int Limit, const QString &Instruction, bool &Ignore) {
            const int answer = DisplayRespMsgDialog(
                FEvents.get(), AlertTitle, Instruction,
                QStringLiteral("Data compare copies data to a temporary file at ") + TempPath +
                    QStringLiteral(" and this location currently has less than %1mb of disk space available (only ")
                        .arg(Limit) +
                    QString::number(megabytes) +
                    QStringLiteral("mb free).\\n\\nYou can change your temp storage location through global options "
                                   "in the project tab."),
                QString(), DontShowAgain, QString(), ContinueOrCancel, itQuestion, 0);
            Ignore = answer > 999;
            if (answer == 101 || answer == 1101)
                return false;
            megabytes = -1; // the next check stays silent
            return true;
        };
        if (!DiskSpaceIgnore20 && megabytes < 20 && !warn(20, QStringLiteral("Disk Space Very Low"), DiskSpaceIgnore20))
            return false;
        if (CancelProcess(CommandLineMode, FEvents.get(), DiskSpaceText, 3, 3, -1))
            return false;
        if (!DiskSpaceIgnore50 && megabytes >= 0 && megabytes < 50 &&
            !warn(50, QStringLiteral("Disk Space Low"), DiskSpaceIgnore50))
            return false;
        return true;
    } catch (const std::exception &) {
        reportFailure(QStringLiteral("Disk Space Detection Failed##Cannot detect the amount of disk space on ") +
                          TempPath +
                          QStringLiteral(".  Please check the location exists and your have sufficient rights to "
                                         "access the path.|You must be running Windows 2000 or higher.\\n\\nError "
                                         "Message:") +
                          com::currentExceptionMessage(),
                      -15);
        return false;
    }
}

bool TDataCompare::createTableFiles(IDataCompareItem *Item, TableRun &Run)
{
    // "_Tamzo" + a number + "_" + the display name made fit for a file
    // name: the numbers 0 to 99 in random order, then the ones above, until
    // neither file of a name exists. Both files are created exclusively, so
    // a name taken meanwhile is drawn again; another failure is tried once
    // more under the next name.
    // A name too long for a file name (with "_Tamzo", the number and the
    // extension around it) is shortened with a short hash, so that two long
    // names still differ.
    const QString fileName = FixFileName(Run.name, QStringLiteral("_"));
    const QString base =
        QStringLiteral("_") + ShortFileNamePart(fileName, 230, fileName) + QStringLiteral(".Tmp");
    std::array<int, 100> drawn{};
    std::iota(drawn.begin(), drawn.end(), 0);
    std::shuffle(drawn.begin(), drawn.end(), *QRandomGenerator::global());
    constexpr int MostNames = 100000;
    int failures = 0;
    for (int k = 0; k < MostNames; ++k) {
        const QString name =
            TempPath + QStringLiteral("_Tamzo") + QString::number(k < 100 ? drawn[std::size_t(k)] : k) + base;
        const QString index = indexFileNameOf(name);
        if (FStorage->fileExists(name) || FStorage->fileExists(index))
            continue;
        QString error;
        std::unique_ptr<QIODevice> data = FStorage->openFile(name, true, error);
        const bool madeData = data != nullptr;
        std::unique_ptr<QIODevice> indexFile = madeData ? FStorage->openFile(index, true, error) : nullptr;
        const bool madeIndex = indexFile != nullptr;
        if (madeData && madeIndex) {
            try {
                attachDataFiles(std::move(data), std::move(indexFile));
                Item->SetFilename(name);
                if (Item->Filename().isEmpty()) {
                    reportFailure(QStringLiteral("Filename Not Defined##Data compare copies data to a temporary file "
                                                 "and the filename for this file is unexpectedly blank. Please "
                                                 "ensure the temporary location defined in Global Options is "
                                                 "valid."),
                                  -15);
                    return false;
                }
                Run.fileName = name;
                return true;
            } catch (const std::exception &) {
                error = com::currentExceptionMessage();
            }
        }
        data.reset();
        indexFile.reset();
        if (madeData)
            FStorage->removeFile(name);
        if (madeIndex)
            FStorage->removeFile(index);
        // Taken meanwhile: draw again.
        if ((!madeData && FStorage->fileExists(name)) || (!madeIndex && FStorage->fileExists(index)))
            continue;
        if (++failures >= 2) {
            reportFailure(creationFailure(name, error), -15);
            return false;
        }
    }
    reportFailure(creationFailure(TempPath + QStringLiteral("_Tamzo") + base, QStringLiteral("No free file name")),
                  -15);
    return false;
}

bool TDataCompare::bindRecordset(ILoad *Load, bool Source)
{
    const QString failure =
        QStringLiteral("Data Compare Connection Failure##The ") +
        (Source ? QStringLiteral("source") : QStringLiteral("target")) +
        QStringLiteral(" connection has unexpectedly failed. Given the state of the current process the connection "
                       "is not recoverable. Try running the process again.|");
    try {
        if (!Load)
            throw com::ComError(com::E_Pointer, QStringLiteral("Loader not assigned"));
        Load->SetupRecordset();
        // A loader binds nothing, silently, when it has no query open.
        int fields = -1;
        Load->GetFieldCount(fields);
        if (fields <= 0) {
            reportFailure(failure + QStringLiteral("No record set is open to bind"), -15);
            return false;
        }
        return true;
    } catch (const std::exception &) {
        reportFailure(failure + com::currentExceptionMessage(), -15);
        return false;
    }
}

// ---- the rows --------------------------------------------------------------------------

TDataCompare::Carry TDataCompare::progressCheck(const TableRun &Run, qint64 Step, qint64 Count)
{
    if (Step % Run.interval != 0)
        return std::nullopt;
    const qint64 completed = Count > 0 ? std::min(Step, Count) : Step;
    if (DataCancelProcess(CommandLineMode, FEvents.get(), ComparingText + Run.name, clampToInt(completed),
                          clampToInt(Count), -1, true, BreakOut))
        return MergeEnd::Stopped;
    if (BreakOut > 0)
        return MergeEnd::Left;
    return std::nullopt;
}

TDataCompare::Carry TDataCompare::afterFailedMove(const TableRun &Run)
{
    if (DataMoveNextFailureResponse(CommandLineMode, FEvents.get(), Run.name, 0, 0, 0, false, BreakOut))
        return MergeEnd::Stopped;
    // No retry, skip or cancel came back (the question failed): the rows
    // cannot go on, so the table fails.
    if (BreakOut <= 0)
        return MergeEnd::Stopped;
    return MergeEnd::Left;
}

TDataCompare::MergeEnd TDataCompare::mergeRows(IDataCompareItem *Item, TableRun &Run)
{
    RowSource &a = *FSourceA;
    RowSource &b = *FSourceB;
    const KeyOrder *order = nullptr;
    try {
        order = &keyOrderFor(Run.keyCols.get());
    } catch (const std::exception &) {
        reportKeyFailure(com::currentExceptionMessage());
        BreakOut = 2;
        return MergeEnd::Left;
    }
    const int width = int(std::max(a.fields().size(), b.fields().size()));
    TakenKeys takenA;
    TakenKeys takenB;
    for (TakenKeys *taken : {&takenA, &takenB}) {
        taken->last.resize(width);
        taken->highest.resize(width);
    }
    // The row of Source is taken: its key becomes the side's last (and
    // highest, unless the side's keys went down before).
    auto take = [&](TakenKeys &taken, RowSource &source) {
        const FieldValues &row = source.current();
        for (const KeyPart &part : order->parts())
            if (part.FieldIndex >= 0 && part.FieldIndex < width)
                taken.last[part.FieldIndex] = FieldValue(row, part.FieldIndex).get();
        if (taken.any && taken.wentDown &&
            order->compare(ListValues(taken.last), ListValues(taken.highest)) != 2)
            return;
        for (const KeyPart &part : order->parts())
            if (part.FieldIndex >= 0 && part.FieldIndex < width)
                taken.highest[part.FieldIndex] = taken.last[part.FieldIndex];
        taken.any = true;
    };
    // Whether each side is at its end, asked once per row of the side.
    std::optional<bool> endOfA;
    std::optional<bool> endOfB;
    auto ended = [](RowSource &source, std::optional<bool> &known) {
        if (!known)
            known = source.atEnd();
        return *known;
    };
    // Moves Source on; a key that went down at or below the highest key
    // taken from the other side could have had a partner there.
    auto advance = [&](RowSource &source, TakenKeys &taken, const TakenKeys &other) -> Carry {
        std::optional<bool> &known = &source == &a ? endOfA : endOfB;
        known.reset();
        if (!source.moveNext())
            if (Carry left = afterFailedMove(Run))
                return left;
        if (!taken.any || ended(source, known))
            return std::nullopt;
        if (order->compare(source.current(), ListValues(taken.last)) == 1) {
            taken.wentDown = true;
            if (other.any && order->compare(source.current(), ListValues(other.highest)) != 2)
                return MergeEnd::Unsorted;
        }
        return std::nullopt;
    };
    try {
        for (;;) {
            if (BreakOut > 0)
                return MergeEnd::Left;
            const bool endA = ended(a, endOfA);
            const bool endB = ended(b, endOfB);
            if (endA && endB)
                return MergeEnd::Done;
            if (Carry c = progressCheck(Run, Run.step, Run.larger))
                return *c;
            ++Run.step;
            FModified.clear();
            const int keys = compareCurrentKeys(Run.keyCols.get(), endA, endB);
            if (Carry c = progressCheck(Run, Run.step, Run.larger))
                return *c;
            if (keys == 0) {
                const int differing = CompareFields(Run.compareCols.get(), Run.header.Info, Run.selectCols.get());
                if (differing == -2)
                    return MergeEnd::Stopped;
                if (Carry c = progressCheck(Run, Run.step, Run.larger))
                    return *c;
                // Both rows are there (the keys matched): written without
                // asking for the ends again.
                if (differing == 0) {
                    if (isSet(FSaveIdentical))
                        saveRow(a.fields(), a.current(), 0, 0);
                    Item->SetIdenticalCount(Item->IdenticalCount() + 1);
                } else {
                    if (isSet(FSaveModified)) {
                        saveRow(a.fields(), a.current(), 3, 1);
                        saveRow(b.fields(), b.current(), 4, 2);
                    }
                    Item->SetModifiedCount(Item->ModifiedCount() + 1);
                }
                take(takenA, a);
                take(takenB, b);
                if (Carry c = advance(a, takenA, takenB))
                    return *c;
                if (Carry c = advance(b, takenB, takenA))
                    return *c;
            } else if (keys == 1 || keys == 2) {
                // Only in A (missing, status and side 1) or only in B
                // (added, 2).
                const bool inA = keys == 1;
                RowSource &source = inA ? a : b;
                TakenKeys &taken = inA ? takenA : takenB;
                if (isSet(inA ? FSaveMissing : FSaveAdded)) // the row is there (the other side's key is not)
                    saveRow(source.fields(), source.current(), keys, std::uint8_t(keys));
                if (inA)
                    Item->SetMissingCount(Item->MissingCount() + 1);
                else
                    Item->SetAddedCount(Item->AddedCount() + 1);
                take(taken, source);
                if (Carry c = advance(source, taken, inA ? takenB : takenA))
                    return *c;
            } else {
                BreakOut = 2; // the keys cannot be compared: this and every later table go
            }
        }
    } catch (const ColumnCompareError &e) {
        reportKeyFailure(e);
        BreakOut = 2;
        return MergeEnd::Left;
    }
}

bool TDataCompare::restartTable(IDataCompareItem *Item, TableRun &Run)
{
    try {
        closeDataFiles();
    } catch (const std::exception &) {
        reportFailure(QStringLiteral("Cannot Close Data Compare Storage##The temp data compare file could not be "
                                     "close which may indicate that your hard disk is full.|") +
                          com::currentExceptionMessage(),
                      -15);
        return false;
    }
    QString error;
    std::unique_ptr<QIODevice> data = FStorage->openFile(Run.fileName, false, error);
    std::unique_ptr<QIODevice> index = data ? FStorage->openFile(indexFileNameOf(Run.fileName), false, error) : nullptr;
    if (!data || !index) {
        reportFailure(creationFailure(Run.fileName, error), -15);
        return false;
    }
    attachDataFiles(std::move(data), std::move(index));
    Item->SetIdenticalCount(0);
    Item->SetModifiedCount(0);
    Item->SetMissingCount(0);
    Item->SetAddedCount(0);
    FDataErrors.reset();
    for (int i = 0, n = int(Run.selectModified.size()); i < n; ++i)
        if (const com::ComPtr<IColumnListItem> pair = columnPairOrNullAt(Run.selectCols.get(), i))
            pair->SetModified(Run.selectModified[std::size_t(i)]);
    TDataHeader first;
    first.Info[0] = 99;
    Run.header = first;
    if (NoCheckFields)
        Run.header.Info[0] = 2;
    Run.step = 1;
    return SaveHeader(first);
}

TDataCompare::Carry TDataCompare::sortSide(RowSource &Source, RowSorter &Sorter, TableRun &Run)
{
    const qint64 count = qint64(std::max(Run.countA, 0)) + std::max(Run.countB, 0);
    const int width = int(Source.fields().size());
    while (!Source.atEnd()) {
        if (BreakOut > 0)
            return MergeEnd::Left;
        if (Carry c = progressCheck(Run, Run.step, count))
            return c;
        ++Run.step;
        QList<QVariant> row;
        row.reserve(width);
        const FieldValues &values = Source.current();
        for (int p = 0; p < width; ++p)
            row.append(values.value(p));
        Sorter.add(std::move(row));
        if (!Source.moveNext())
            if (Carry left = afterFailedMove(Run))
                return left;
    }
    return std::nullopt;
}

TDataCompare::MergeEnd TDataCompare::compareSorted(IDataCompareItem *Item, TableRun &Run)
{
    ++FSortedTables;
    if (!restartTable(Item, Run))
        return MergeEnd::Stopped;
    // Both sides from their first rows again.
    useSources(nullptr, nullptr);
    if (!Item->CloseRecordSets(FLoadA.get(), FLoadB.get()))
        return MergeEnd::Stopped;
    if (!Item->LoadRecordSets(FLoadA.get(), FLoadB.get())) {
        if (!Item->IntErrorMsg().isEmpty())
            reportFailure(Item->IntErrorMsg(), -200);
        return MergeEnd::Stopped;
    }
    if (!bindRecordset(FLoadA.get(), true) || !bindRecordset(FLoadB.get(), false))
        return MergeEnd::Stopped;
    useRecordsets(FLoadA.get(), FLoadB.get());
    std::optional<KeyOrder> order;
    try {
        order.emplace(keyOrderFor(Run.keyCols.get()));
    } catch (const std::exception &) {
        reportKeyFailure(com::currentExceptionMessage());
        BreakOut = 2;
        return MergeEnd::Left;
    }
    try {
        RowSorter sortA(*order, TempPath, FSortMemory);
        RowSorter sortB(*order, TempPath, FSortMemory);
        // Side A is finished (its last load written out when it had runs)
        // before side B is read, so that one load is held at a time.
        if (Carry c = sortSide(*FSourceA, sortA, Run))
            return *c;
        std::unique_ptr<RowSource> sortedA = sortA.finish(FSourceA->fields());
        if (Carry c = sortSide(*FSourceB, sortB, Run))
            return *c;
        std::unique_ptr<RowSource> sortedB = sortB.finish(FSourceB->fields());
        useSources(std::move(sortedA), std::move(sortedB));
    } catch (const ColumnCompareError &e) {
        reportKeyFailure(e);
        BreakOut = 2;
        return MergeEnd::Left;
    }
    Run.step = 1;
    const MergeEnd end = mergeRows(Item, Run);
    if (end == MergeEnd::Unsorted)
        throw com::ComError(com::E_Fail, QStringLiteral("The sorted rows of %1 are out of key order").arg(Run.name));
    return end;
}

} // namespace tamzo::rowcompare
