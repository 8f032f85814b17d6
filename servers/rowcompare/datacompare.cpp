// The data comparison object: set-up, the comparison and working lists,
// the item checks, the counters and the log. The row matching and the
// data files are in datacomparefiles.cpp, the run in comparerun.cpp.

#include "datacompare.h"

#include "eventhelpers.h"
#include "project/datetimeformat.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "files/savefile.h"

#include <QDateTime>
#include <QFile>

namespace tamzo::rowcompare {

namespace {

// The list type of both lists (otUnknown).
constexpr int DataCompareListType = 35;

// Joined to the project list folder in LogMessage, and only when the general options name no log
// file.
const QString LogFileName = QStringLiteral("SQLTamzoLog.txt");

// A WordBool counts as true for each value other than WordFalse, so flags are tested against
// WordFalse here and not compared with WordTrue.
bool isSet(com::WordBool Flag)
{
    return Flag != com::WordFalse;
}

// Text as 7-bit ASCII: every other character becomes "?".
QByteArray asciiBytes(const QString &Text)
{
    QByteArray out;
    out.reserve(Text.size());
    for (QChar c : Text)
        out += c.unicode() < 0x80 ? char(c.unicode()) : '?';
    return out;
}

} // namespace

// Both lists are emptied and not just released, so whoever still holds one of them finds it empty
// afterwards. Exceptions are caught here because one that left a destructor would end the program.
TDataCompare::~TDataCompare()
{
    if (FComparisonList) {
        try {
            FComparisonList->Clear();
        } catch (const std::exception &) {
            // the list goes all the same
        }
    }
    ClearNewCompList();
    FComparisonList = nullptr;
    FNewComparisonList = nullptr;
}

// Runs Work and passes on its result. A std::exception becomes a report with code 0 that names
// Operation, and the result is false. A plain false from Work is passed on without a report, so
// Work must report that case itself if the user is to hear of it.
template <class Work>
bool TDataCompare::guarded(const char *Operation, Work &&work)
{
    try {
        return work();
    } catch (const std::exception &) {
        reportFailure(QStringLiteral("Error in ") + QLatin1String(Operation) + QStringLiteral(": ") +
                          com::currentExceptionMessage(),
                      0);
        return false;
    }
}

// The errors this object catches go to the event handler through here. FEvents is set by
// Initialise, so that has to run first.
void TDataCompare::reportFailure(const QString &Message, int Code)
{
    StoreErrorDetails(FEvents.get(), Message, Code);
}

// The list is given FEvents when it is made, which is why Initialise stores the event handler
// before it calls this.
com::ComPtr<IComparisonList> TDataCompare::newList()
{
    com::ComPtr<IComparisonList> list = CoComparisonList::Create();
    list->Initialise(DataCompareListType, FEvents.get());
    return list;
}

// The result is not null: an index the list refuses raises E_Fail, and an entry of another kind
// raises E_NoInterface. Callers can use the item without a test.
com::ComPtr<IDataCompareItem> TDataCompare::itemAt(IComparisonList *List, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    if (!List->GetItem(Index, entry))
        throw com::ComError(com::E_Fail, QStringLiteral("List index out of bounds (%1)").arg(Index));
    com::ComPtr<IDataCompareItem> item = entry.query<IDataCompareItem>();
    if (!item)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Item %1 is no data comparison item").arg(Index));
    return item;
}

// Returns a snapshot that holds its own references, so a loop over it does not depend on the list
// staying as it was. A null list, as before Initialise, raises E_Pointer, and one wrong entry
// fails the whole call.
std::vector<com::ComPtr<IDataCompareItem>> TDataCompare::itemsOf(IComparisonList *List)
{
    std::vector<com::ComPtr<IDataCompareItem>> items;
    if (!List)
        throw com::ComError(com::E_Pointer, QStringLiteral("The data comparison has not been initialised"));
    const int count = List->Count();
    // A negative count would turn into a huge size in the cast, so it is taken as 0. The loop
    // below then does not run either.
    items.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        items.push_back(itemAt(List, i));
    return items;
}

// Starts the object afresh: handler, options, schemas, loaders, two new lists and the default
// flags. Event handler and options come first because newList and LogMessage use them.
void TDataCompare::Initialise(IEvents *EventHandler, IOptions *CompareOptions, ISchema *SchemaDBA,
                              ISchema *SchemaDBB, ISchemaCompare *SchemaCompare, ILoad *LoaderA, ILoad *LoaderB)
{
    FEvents = com::ComPtr<IEvents>(EventHandler);
    FOptions = com::ComPtr<IOptions>(CompareOptions);
    Reinitialise(SchemaDBA, SchemaDBB, SchemaCompare, LoaderA, LoaderB);
    // Must be cleared before the LogMessage call at the end, so that a log problem in this
    // initialisation is reported even if an earlier one already was.
    LogError = false;

    // The lists of an earlier initialisation go to whoever still holds
    // them, unemptied.
    FComparisonList = newList();
    FNewComparisonList = newList();

// Expands to one assignment for each Save flag in the shared list, so a flag added to that list is
// switched on here without a further change.
#define TAMZO_DATACOMPARE_FLAG_ON(Name) F##Name = com::WordTrue;
    TAMZO_DATACOMPARE_SAVE_FLAGS(TAMZO_DATACOMPARE_FLAG_ON)
#undef TAMZO_DATACOMPARE_FLAG_ON
    FDatabaseType = 0;
    DiskSpaceIgnore50 = false;
    DiskSpaceIgnore20 = false;
    // An empty text makes LogMessage start a new log even if a file exists. The result is not
    // needed, as a failure there is reported by LogMessage itself.
    LogMessage(QString());
}

// Swaps schemas and loaders only. Lists, Save flags, options and the log state stay, and so do
// record sets already bound with useRecordsets.
void TDataCompare::Reinitialise(ISchema *SchemaDBA, ISchema *SchemaDBB, ISchemaCompare *SchemaCompare,
                                ILoad *LoaderA, ILoad *LoaderB)
{
    FSchemaA = com::ComPtr<ISchema>(SchemaDBA);
    FSchemaB = com::ComPtr<ISchema>(SchemaDBB);
    FSchemaDiff = com::ComPtr<ISchemaCompare>(SchemaCompare);
    FLoadA = com::ComPtr<ILoad>(LoaderA);
    FLoadB = com::ComPtr<ILoad>(LoaderB);
}

// Does nothing before Initialise and lets no std::exception out, so the destructor and the error
// handlers can call it.
void TDataCompare::ClearNewCompList()
{
    if (!FNewComparisonList)
        return;
    try {
        FNewComparisonList->Clear();
    } catch (const std::exception &) {
        // emptying the working list may fail silently
    }
}

// ---- connections and item checks ----------------------------------------------------

bool TDataCompare::openConnections()
{
    // Both loaders are tested before either is opened, so this error leaves no connection behind.
    if (!FLoadA || !FLoadB)
        throw com::ComError(com::E_Pointer, QStringLiteral("Loader not assigned"));
    if (!FLoadA->OpenConnection())
        return false;
    // A result of false means that neither connection is left open: when B does not open, A is
    // closed again. Callers therefore close only after true.
    if (!FLoadB->OpenConnection()) {
        FLoadA->CloseConnection();
        return false;
    }
    return true;
}

// Skips loaders that are not set and swallows errors of each close separately, so it can be called
// from a catch block, as TestComparisonItems does.
void TDataCompare::closeConnections()
{
    for (ILoad *load : {FLoadA.get(), FLoadB.get()}) {
        if (!load)
            continue;
        try {
            load->CloseConnection();
        } catch (const std::exception &) {
            // the other connection is closed all the same
        }
    }
}

bool TDataCompare::CheckComparisonItems(IDisplayList *)
{
    return true;
}

bool TDataCompare::CheckComparisonFilters(IDisplayList *, int &ItemIndex, QString &Filter)
{
    return guarded("CheckComparisonFilters", [&] {
        // Set before the connections are tried, so the caller gets defined values on failure too:
        // -1 for no item and an empty filter.
        ItemIndex = -1;
        Filter.clear();
        if (!openConnections())
            return false;
        closeConnections();
        return true;
    });
}

// Rebuilds the working list from the comparison list, one new item for each source item and in the
// same order. Once the connections are open, a failure leaves the working list empty, so a partly
// filled one is not left for later steps.
bool TDataCompare::TestComparisonItems()
{
    // Tells the handler whether the connections were opened, since the exception may come from
    // openConnections itself.
    bool opened = false;
    try {
        if (!openConnections())
            return false;
        opened = true;
        ClearNewCompList();
        const auto items = itemsOf(FComparisonList.get());
        for (const com::ComPtr<IDataCompareItem> &source : items) {
            com::ComPtr<IDataCompareItem> copy = CoDataCompareItem::Create();
            copy->Initialise(FEvents.get());
            copy->SetDatabaseType(FDatabaseType);
            if (!copy->Copy(source.get())) {
                // The copy failed: the item counts when its statements can
                // be built, or else when one side's statement runs.
                QString queryA;
                QString queryB;
                QString errorText;
                // The tests run in order and stop at the first success: if the statements can be
                // built, neither database is asked, and if A's statement runs, B's is not tried.
                // Only when all three fail is the item unusable.
                const bool usable = source->CreateSelectQuery(FLoadA.get(), FLoadB.get(), queryA, queryB) ||
                                    FLoadA->CheckDataQuery(queryA, com::WordFalse, errorText) ||
                                    FLoadB->CheckDataQuery(queryB, com::WordFalse, errorText);
                if (!usable) {
                    // Without an error text the method still returns false, but nothing is
                    // reported.
                    if (!errorText.isEmpty())
                        reportFailure(QStringLiteral("Error while checking items|") + errorText, 100);
                    ClearNewCompList();
                    closeConnections();
                    return false;
                }
            }
            int index = -1;
            if (!FNewComparisonList->Add(copy.get(), index))
                throw com::ComError(com::E_Fail, QStringLiteral("The working list refused an item"));
        }
        closeConnections();
        return true;
    } catch (const std::exception &) {
        reportFailure(QStringLiteral("Error in TestComparisonItems: ") + com::currentExceptionMessage(), 0);
        ClearNewCompList();
        if (opened)
            closeConnections();
        return false;
    }
}

// Replaces the content of the comparison list with the items of the working list, which keeps its
// own entries on success. An exception on the way empties both lists, so no mixture of old and new
// items remains.
bool TDataCompare::MoveRowComparisonItems()
{
    try {
        if (!FComparisonList || !FNewComparisonList)
            throw com::ComError(com::E_Pointer, QStringLiteral("The data comparison has not been initialised"));
        // If the list refuses to be emptied, nothing has been added yet and the working list is
        // left as it was.
        if (!FComparisonList->Clear())
            return false;
        for (const com::ComPtr<IDataCompareItem> &item : itemsOf(FNewComparisonList.get())) {
            int index = -1;
            if (!FComparisonList->Add(item.get(), index))
                throw com::ComError(com::E_Fail, QStringLiteral("The comparison list refused an item"));
        }
        return true;
    } catch (const std::exception &) {
        reportFailure(QStringLiteral("Error in MoveRowComparisonItems: ") + com::currentExceptionMessage(), 0);
        if (FComparisonList)
            FComparisonList->Clear();
        ClearNewCompList();
        return false;
    }
}

// Clears the selections, the updated mark and the error and skip counters of each item. The row
// counts that GetStatusCounts adds up are not touched. If an item raises, those before it have
// already been reset.
bool TDataCompare::ResetCompareItemStatuses()
{
    return guarded("ResetCompareItemStatuses", [&] {
        for (const com::ComPtr<IDataCompareItem> &item : itemsOf(FComparisonList.get())) {
            item->SetModifiedSelected(com::WordFalse);
            item->SetMissingSelected(com::WordFalse);
            item->SetAddedSelected(com::WordFalse);
            item->SetUpdated(com::WordFalse);
            item->SetModifiedErrors(0);
            item->SetMissingErrors(0);
            item->SetAddedErrors(0);
            item->SetModifiedSkipped(0);
            item->SetMissingSkipped(0);
            item->SetAddedSkipped(0);
        }
        return true;
    });
}

// Counts items, not rows. An item with several update flags counts once, and one whose direction
// is neither mvLeft nor mvRight counts on neither side. With a left item that updates modified and
// added rows, and a right item with no flag set, CountA is 1 and CountB is 0.
void TDataCompare::GetUpdateCounts(int &CountA, int &CountB)
{
    CountA = 0;
    CountB = 0;
    for (const com::ComPtr<IDataCompareItem> &item : itemsOf(FComparisonList.get())) {
        const bool update =
            isSet(item->UpdateModified()) || isSet(item->UpdateMissing()) || isSet(item->UpdateAdded());
        if (!update)
            continue;
        if (item->Direction() == mvLeft)
            ++CountA;
        else if (item->Direction() == mvRight)
            ++CountB;
    }
}

// Tables counts the items with at least one difference, while the other four are sums of rows over
// all items. Two items with 10 identical and 2 modified rows, and 5 identical rows, give Tables 1,
// Equal 15 and Modified 2. Before Initialise this raises, as there is no guard here.
void TDataCompare::GetStatusCounts(int &Tables, int &Equal, int &Modified, int &Added, int &Deleted)
{
    Tables = Equal = Modified = Added = Deleted = 0;
    for (const com::ComPtr<IDataCompareItem> &item : itemsOf(FComparisonList.get())) {
        if (item->ModifiedCount() > 0 || item->AddedCount() > 0 || item->MissingCount() > 0)
            ++Tables;
        Equal += item->IdenticalCount();
        Modified += item->ModifiedCount();
        Added += item->AddedCount();
        Deleted += item->MissingCount();
    }
}

// ---- the log --------------------------------------------------------------------------

bool TDataCompare::LogMessage(const QString &Text)
{
    // Declared outside the try block because the handler needs it to switch Logging off.
    com::ComPtr<IGeneralOptions> general;
    try {
        general = FOptions ? FOptions->GeneralOptions() : nullptr;
        if (!general || !isSet(general->Logging()))
            return false;
        QString name = general->LogFile();
        // A blank log file name falls back to the project list folder: "C:/lists" gives
        // "C:/lists/SQLTamzoLog.txt". With both blank there is nowhere to write, which is treated
        // as a log failure.
        if (name.trimmed().isEmpty()) {
            QString folder = general->ProjectListLocation();
            if (folder.trimmed().isEmpty())
                throw com::ComError(com::E_Fail,
                                    QStringLiteral("Neither a log file nor a project list folder is set"));
            if (!folder.endsWith(u'/'))
                folder += u'/';
            name = folder + LogFileName;
        }
        QFile file(name);
        QString error;
        // An empty text asks for a new log, and a missing file needs one. In the second case Text
        // is written right after the "Log Created" line in the same step, so it is not lost.
        if (Text.isEmpty() || !file.exists()) {
            // A fresh log replaces the earlier one whole, or not at all.
            const QByteArray out = asciiBytes(QStringLiteral("Log Created: ") +
                                              FormatDateTime(QStringLiteral("c"), QDateTime::currentDateTime()) +
                                              QStringLiteral("\r\n") + Text);
            if (!WriteFileWhole(name, out, &error))
                throw com::ComError(com::E_Fail, QStringLiteral("Cannot create %1: %2").arg(name, error));
            return true;
        }
        // Unbuffered, so that a line the disk cuts short can be taken off
        // again: the log keeps whole lines only.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw com::ComError(com::E_Fail, QStringLiteral("Cannot open %1: %2").arg(name, file.errorString()));
        // The size before the append is the point the file is cut back to if the write fails. Text
        // goes out without an added line break, so callers have to include their own.
        const qint64 before = file.size();
        if (!AppendChecked(file, asciiBytes(Text), &error)) {
            file.resize(before);
            throw com::ComError(com::E_Fail, QStringLiteral("Cannot write %1: %2").arg(name, error));
        }
        return true;
    } catch (const std::exception &) {
        // Only the first failure since Initialise is reported; later ones just return false.
        // LogError is set before the report, so a LogMessage call that fails while the event
        // handler is running does not report again.
        if (!LogError) {
            const QString message = com::currentExceptionMessage();
            LogError = true;
            reportFailure(QStringLiteral("Problem with Logging##Logging is swtiched on however there is a problem, "
                                         "possibly an error with the log file location or permissions writing the "
                                         "file.||") +
                              message,
                          -15);
            try {
                // With Logging off, later calls return early at the option test and do not try the
                // same bad file again.
                if (general)
                    general->SetLogging(com::WordFalse);
            } catch (const std::exception &) {
                // logging stays as it is
            }
        }
        return false;
    }
}

} // namespace tamzo::rowcompare
