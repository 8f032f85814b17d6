/*
 * Turns the selected rows of a table list into data comparison items and starts the engine on
 * them. CompareSelected and ExecuteStored both work on the shared `grid`: the display updates it,
 * CheckComparisonItems builds the engine's new list from it, and only then do CompareData and
 * MoveRowComparisonItems run. ExecuteStored first fills the grid through LoadItems and tries the
 * filters, whereas CompareSelected expects a filled grid. Each check opens both connections for
 * itself and a scope guard closes them before the comparison starts. After Close the grid is null,
 * so nothing that loads or compares may be called again.
 */
#include "datacomparedefinition.h"

#include "displaycore/idisplaycore.h"
#include "eventhelpers.h"
#include "events/ievents.h"
#include "idisplay.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "ischemadiff.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

namespace tamzo::dialogs {

namespace {

// Opens nothing; closes both sides' connections when it goes (after both
// were opened).
class OpenSides
{
public:
    // Construct this only after openSides returned true, because the destructor closes both sides
    // without asking whether they are open. The pointers are borrowed; the definition's own
    // references keep the loaders alive for the guard's scope.
    OpenSides(ILoad *A, ILoad *B) : m_a(A), m_b(B) {}
    ~OpenSides()
    {
        m_a->CloseConnection();
        m_b->CloseConnection();
    }
    // A copy would close the same two connections a second time, and the first of the two to go
    // would close them while still in use.
    OpenSides(const OpenSides &) = delete;
    OpenSides &operator=(const OpenSides &) = delete;

private:
    ILoad *m_a;
    ILoad *m_b;
};

// Opens side A's connection, then side B's (A is closed again when B's
// fails). True when both are open.
bool openSides(ILoad *A, ILoad *B)
{
    // A missing loader raises, whereas a connection that will not open gives false with no report
    // from here.
    if (!A || !B)
        throw com::ComError(com::E_Pointer, QStringLiteral("No loader"));
    if (!A->OpenConnection())
        return false;
    // The caller makes its OpenSides guard only after success, so nothing else would close A if B
    // fails.
    if (!B->OpenConnection()) {
        A->CloseConnection();
        return false;
    }
    return true;
}

// Closes the progress window when it goes.
class ProgressShown
{
public:
    // Tying the window to a scope closes it on a normal return and also when the comparison
    // raises.
    explicit ProgressShown(IEvents *Events) : m_events(Events) { ShowProgress(m_events); }
    ~ProgressShown() { CloseProgress(m_events); }
    ProgressShown(const ProgressShown &) = delete;
    ProgressShown &operator=(const ProgressShown &) = delete;

private:
    IEvents *m_events;
};

// Raises instead of returning null, so callers can use the result unchecked. The two messages tell
// an entry that is not there from one that is there but is not a table item.
com::ComPtr<IDataWizardItem> wizardItemAt(IDisplayList *Items, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    if (!Items->GetItem(Index, entry) || !entry)
        throw com::ComError(com::E_InvalidArg, QStringLiteral("No table item %1").arg(Index));
    com::ComPtr<IDataWizardItem> item = entry.query<IDataWizardItem>();
    if (!item)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Item %1 is not a table item").arg(Index));
    return item;
}

// A loader without a schema gives an empty name, not an error.
QString schemaDisplayName(ILoad *Load)
{
    const com::ComPtr<ISchema> schema = Load->Schema();
    return schema ? schema->DisplayName() : QString();
}

// The data comparison item's database type for a side A server type:
// Oracle 1, MySQL 2, anything else SQL Server (0).
int databaseTypeOf(int ServerType)
{
    // The engine numbers databases differently from the server types: server type 6 (MySQL)
    // becomes 2, and a server type not named here becomes 0.
    if (ServerType == stOracle)
        return 1;
    if (ServerType == stMySQL)
        return 2;
    return 0;
}

} // namespace

// Only loader A is checked here, since its server type is needed at once. A missing loader B shows
// up later, when openSides raises. If this constructor raises, the destructor does not run and the
// members release what they hold.
DataCompareDefinition::DataCompareDefinition(IEvents *Events_, IOptions *Options_, IDataCompare *DataCompare_,
                                             IDataCompareDisplay *DataDisplay_, ILoad *LoadA_, ILoad *LoadB_)
    : Events(Events_), Options(Options_), DataCompare(DataCompare_), DataDisplay(DataDisplay_), LoadA(LoadA_),
      LoadB(LoadB_)
{
    grid = CoDisplayList::Create<IDisplayList>();
    grid->Initialise(Events.get());
    if (!LoadA)
        throw com::ComError(com::E_Pointer, QStringLiteral("No loader for database A"));
    const int serverType = LoadA->ServerType();
    // The bracket strings start empty and stay so for Oracle and MySQL. Side A alone decides, and
    // tableName then uses the same form for both sides.
    if (serverType != stOracle && serverType != stMySQL) {
        LeftSquareBracket = QStringLiteral("[");
        RightSquareBracket = QStringLiteral("]");
    }
}

DataCompareDefinition::~DataCompareDefinition()
{
    Close();
}

// Can run twice, as ExecuteStored closes the definition and the destructor closes it again; the
// second call finds `grid` null and skips Clear.
void DataCompareDefinition::Close()
{
    if (grid)
        grid->Clear();
    grid = {};
}

void DataCompareDefinition::ReadSaveFlags()
{
    SaveIdentical = DataCompare->SaveIdentical();
    SaveModified = DataCompare->SaveModified();
    SaveMissing = DataCompare->SaveMissing();
    SaveAdded = DataCompare->SaveAdded();
}

// Must run before the comparison, as the check boxes change only this object's fields until they
// are written to the engine here.
void DataCompareDefinition::WriteSaveFlags()
{
    DataCompare->SetSaveIdentical(SaveIdentical ? com::WordTrue : com::WordFalse);
    DataCompare->SetSaveModified(SaveModified ? com::WordTrue : com::WordFalse);
    DataCompare->SetSaveMissing(SaveMissing ? com::WordTrue : com::WordFalse);
    DataCompare->SetSaveAdded(SaveAdded ? com::WordTrue : com::WordFalse);
}

bool DataCompareDefinition::LoadItems(bool ReportMissing)
{
    // Rows of an earlier load go first, so loading again does not add to them. `grid` must not be
    // null, so this cannot follow Close.
    grid->Clear();
    const com::ComPtr<IComparisonList> stored = DataCompare->ComparisonList();
    if (!DataDisplay->LoadItemList(grid.get(), stored.get()))
        return false;
    // The display is given the list even when it is null, and a failure there returns first. The
    // missing list is therefore reported only after the display has accepted the call.
    if (!stored && ReportMissing) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Unable to Display Table List##The data wizard cannot extract the tables from "
                                         "the database schema at this time. Please restart SQL Tamzo and re-run the "
                                         "project."),
                          -15);
        return false;
    }
    return true;
}

// Counts from the items and not from what a window shows. An entry that cannot be fetched or is
// not a table item is skipped, where wizardItemAt would raise. Without a grid the answer is 0.
int DataCompareDefinition::NumTablesSelected() const
{
    if (!grid)
        return 0;
    int selected = 0;
    const int count = grid->Count();
    for (int i = 0; i < count; ++i) {
        com::ComPtr<com::IDispatch> entry;
        if (!grid->GetItem(i, entry))
            continue;
        if (const com::ComPtr<IDataWizardItem> item = entry.query<IDataWizardItem>(); item && item->Selected())
            ++selected;
    }
    return selected;
}

bool DataCompareDefinition::IsSysTable(com::IDispatch *Item)
{
    const com::ComPtr<IDataWizardItem> item = com::queryAs<IDataWizardItem>(Item);
    // The marker counts anywhere in the name, not just at its start: both "!#x" and "x!#y" match.
    return item && item->GetValue(QStringLiteral("Name")).contains(QLatin1String("!#"));
}

QString DataCompareDefinition::tableName(const QString &Owner, const QString &Name) const
{
    // With square brackets the names go through QuoteName instead of being wrapped by hand. With
    // empty bracket strings the second form leaves them bare: owner SCOTT and name EMP give
    // SCOTT.EMP.
    if (LeftSquareBracket == QLatin1String("[") && RightSquareBracket == QLatin1String("]"))
        return QuoteName(Owner) + u'.' + QuoteName(Name);
    return LeftSquareBracket + Owner + RightSquareBracket + u'.' + LeftSquareBracket + Name + RightSquareBracket;
}

bool DataCompareDefinition::CheckComparisonFilters(IDisplayList *Items, int &ItemIndex, QString &Side)
{
    // Cleared first so that a false result with ItemIndex still -1 means no particular filter
    // failed: a connection did not open or something raised before a filter was rejected.
    ItemIndex = -1;
    Side.clear();
    try {
        if (!openSides(LoadA.get(), LoadB.get()))
            return false;
        const OpenSides open(LoadA.get(), LoadB.get());
        const int count = Items->Count();
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IDataWizardItem> item = wizardItemAt(Items, i);
            if (!item->Selected())
                continue;
            // Pairs each side's filter with its own owner and loader, so one loop serves both. A
            // comes first, so when both filters of a table are bad, A is the one reported.
            const struct
            {
                QString filter, owner;
                ILoad *load;
                QLatin1StringView letter;
            } sides[] = {{item->FilterA(), item->OwnerA(), LoadA.get(), QLatin1StringView("A")},
                         {item->FilterB(), item->OwnerB(), LoadB.get(), QLatin1StringView("B")}};
            for (const auto &side : sides) {
                if (side.filter.isEmpty())
                    continue;
                // For owner SCOTT, table EMP and filter SAL > 1000 on Oracle this is Select
                // Count(*) From SCOTT.EMP Where SAL > 1000. The table name is shared by both
                // sides; only the owner differs.
                const QString statement = QStringLiteral("Select Count(*) From ") +
                                          tableName(side.owner, item->Name()) + QStringLiteral(" Where ") +
                                          side.filter;
                QString error;
                if (!side.load->CheckDataQuery(statement, com::WordFalse, error)) {
                    // Without an error text nothing is reported here, but the index and side are
                    // still set so that the caller can find the filter.
                    if (!error.isEmpty())
                        StoreErrorDetails(Events.get(), QStringLiteral("Error in Filter ") + side.letter + u'|' + error,
                                          100);
                    ItemIndex = i;
                    Side = side.letter;
                    return false;
                }
            }
        }
        return true;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(), QStringLiteral("Error in CheckComparisonFilters: ") + com::exceptionMessage(e),
                          0);
        return false;
    }
}

void DataCompareDefinition::CheckComparisonItems(IDisplayList *Items, bool &Success)
{
    // Stays false until the whole list has been walked, so the early returns below need not set
    // it.
    Success = false;
    // The step number goes into the error text. A table whose key index is missing, for example,
    // raises at step 9 and the report begins "Error in CheckComparisonItems: (9)".
    m_step = 1;
    try {
        if (!openSides(LoadA.get(), LoadB.get()))
            return;
        const OpenSides open(LoadA.get(), LoadB.get());
        m_step = 2;
        // Items left from an earlier run must go first, or they would be compared along with the
        // ones added below.
        DataCompare->ClearNewCompList();
        m_step = 3;
        // These three options are read once before the loop, so every item of one run gets the
        // same values.
        const bool disableForeignKeys = Options->GetColumnBoolValue(QStringLiteral("DisableForeignKeys"));
        const bool disableTriggers = Options->GetColumnBoolValue(QStringLiteral("DisableTriggers"));
        const bool disableIndexes = Options->GetColumnBoolValue(QStringLiteral("DisableIndexesAndConstraints"));
        m_step = 4;
        const com::ComPtr<IComparisonList> newList = DataCompare->NewComparisonList();
        const int count = Items->Count();
        for (int i = 0; i < count; ++i) {
            m_step = 5;
            const com::ComPtr<IDataWizardItem> table = wizardItemAt(Items, i);
            if (!table->Selected())
                continue;

            m_step = 6;
            const com::ComPtr<IDataCompareItem> item = CoDataCompareItem::Create<IDataCompareItem>();
            item->Initialise(Events.get());
            // The type comes from side A alone. It is also set on the engine at each selected
            // item, with the same value, so a list with no selected item leaves the engine's type
            // as it was.
            item->SetDatabaseType(databaseTypeOf(LoadA->ServerType()));
            DataCompare->SetDatabaseType(item->DatabaseType());

            m_step = 7;
            const com::ComPtr<IBaseCompare> pair = table->CompareItem().query<IBaseCompare>();
            if (!pair)
                throw com::ComError(com::E_Pointer, QStringLiteral("The table item has no compared pair"));
            item->SetLeftItem(pair->LeftItem().query<IBaseObject>().get());
            item->SetRightItem(pair->RightItem().query<IBaseObject>().get());

            m_step = 8;
            const com::ComPtr<IColumnList> allColumns = table->Columns();
            const com::ComPtr<IColumnList> compareColumns = table->CompareColumns();
            // Chooses the columns to fetch, apart from the columns to compare. With 5 columns of
            // which 3 are compared, InsertAll takes all 5 and otherwise just the 3 are taken.
            if (!item->CopySelectColumns(table->InsertAll() ? allColumns.get() : compareColumns.get()))
                return;

            m_step = 9;
            const int keyType = table->KeyType();
            // Key type 2 takes name and columns from an index, 1 from a constraint. Any other
            // value means a key made of the table item's own key columns, which has no index name
            // and goes through CopyKeyColumns instead.
            if (keyType == 2) {
                const com::ComPtr<IIndex> index = table->SelectedKey().query<IIndex>();
                if (!index)
                    throw com::ComError(com::E_Pointer, QStringLiteral("The table item has no key index"));
                item->SetIndexName(index->IndexName());
                if (!item->CopyConstraintColumns(index->Columns().get()))
                    return;
            } else if (keyType == 1) {
                const com::ComPtr<IConstraint> constraint = table->SelectedKey().query<IConstraint>();
                if (!constraint)
                    throw com::ComError(com::E_Pointer, QStringLiteral("The table item has no key constraint"));
                item->SetIndexName(constraint->ConstraintName());
                if (!item->CopyConstraintColumns(constraint->Columns().get()))
                    return;
            } else {
                item->SetIndexName(QString());
                if (!item->CopyKeyColumns(table->KeyColumns().get()))
                    return;
            }

            m_step = 10;
            if (!item->CopyCompareColumns(compareColumns.get()))
                return;

            m_step = 11;
            // Compares counts only, with a missing list counting as 0: 3 compared columns of 5
            // give false, 5 of 5 give true.
            item->SetAllColumnsSelected((compareColumns ? compareColumns->Count() : 0) ==
                                                (allColumns ? allColumns->Count() : 0)
                                            ? com::WordTrue
                                            : com::WordFalse);
            item->SetInsertAll(table->InsertAll());
            item->SetFilterA(table->FilterA());
            item->SetFilterB(table->FilterB());
            item->SetDisableForeignKeys(disableForeignKeys ? com::WordTrue : com::WordFalse);
            item->SetDisableTriggers(disableTriggers ? com::WordTrue : com::WordFalse);
            item->SetDisableIndexesAndConstraints(disableIndexes ? com::WordTrue : com::WordFalse);
            item->SetDisplayName(table->Owner() + u'.' + table->Name());
            item->SetDisplayNameA(schemaDisplayName(LoadA.get()));
            item->SetDisplayNameB(schemaDisplayName(LoadB.get()));

            // The trial run happens only when at least one side has a filter. CreateSelectQuery
            // gets just the loaders, so the columns, key and filters must be on the item before
            // this point.
            if (!item->FilterA().isEmpty() || !item->FilterB().isEmpty()) {
                m_step = 12;
                QString queryA, queryB;
                if (!item->CreateSelectQuery(LoadA.get(), LoadB.get(), queryA, queryB)) {
                    if (!item->IntErrorMsg().isEmpty())
                        StoreErrorDetails(Events.get(),
                                          QStringLiteral("Column Selection Error##A problem occured validating the "
                                                         "query for ") +
                                              item->DisplayName() + QStringLiteral(".|") + item->IntErrorMsg(),
                                          -15);
                    // Drops the whole new list, not just this table: if the third table fails, the
                    // two already added go as well.
                    DataCompare->ClearNewCompList();
                    return;
                }
                // Both sides' queries are tried; the first that fails stops
                // the item with its own side's text.
                m_step = 13;
                QString error;
                // B's query runs only if A's succeeded, so `error` holds the text of the side that
                // failed.
                const bool tried = LoadA->CheckDataQuery(queryA, com::WordFalse, error) &&
                                   LoadB->CheckDataQuery(queryB, com::WordFalse, error);
                if (!tried) {
                    if (!error.isEmpty()) {
                        const com::ComPtr<IBaseObject> left = item->LeftItem();
                        const QString leftName = left ? left->Name() : QString();
                        const bool bothFilters = !item->FilterA().isEmpty() && !item->FilterB().isEmpty();
                        StoreErrorDetails(Events.get(),
                                          bothFilters ? QStringLiteral("Data Query Failure##The data cannot be "
                                                                       "retrieved. Please ensure your filter is valid "
                                                                       "for table ") +
                                                            leftName + QStringLiteral(".|") + error
                                                      : QStringLiteral("Data Query Failure##The data cannot be "
                                                                       "retrieved for ") +
                                                            leftName +
                                                            QStringLiteral(". Please ensure you can access this table "
                                                                           "from other sources. To compare data you "
                                                                           "may need to deselect this table.|") +
                                                            error,
                                          -15);
                    }
                    DataCompare->ClearNewCompList();
                    return;
                }
            }

            m_step = 14;
            int index = 0;
            // Added only after every copy and check has passed, so the list never receives a
            // half-built item. The returned index is not needed.
            if (!newList->Add(item.get(), index))
                throw com::ComError(com::E_Fail, QStringLiteral("The item could not be added to the new list"));
            m_step = 15;
        }
        // Also reached when no item is selected, which leaves the new list empty. Callers have to
        // rule that case out themselves, as ExecuteStored does with its count.
        Success = true;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Error in CheckComparisonItems: (%1) ").arg(m_step) +
                              com::exceptionMessage(e),
                          0);
        // The guard has already closed both connections, since leaving the try block destroys it
        // before this handler runs. Clearing removes the tables added before the one that raised.
        if (DataCompare)
            DataCompare->ClearNewCompList();
        Success = false;
    }
}

// Does not try the filters by themselves or check that a table is selected; the caller does that
// beforehand.
bool DataCompareDefinition::CompareSelected()
{
    try {
        WriteSaveFlags();
        // The display must update the grid's items before CheckComparisonItems reads them.
        if (!DataDisplay->UpdateItemList(grid.get()))
            return false;
        bool checked = false;
        CheckComparisonItems(grid.get(), checked);
        if (!checked)
            return false;
        // Made after the checks, so a comparison that never starts shows no progress window. When
        // something raises, the window is closed before the handler below reports.
        const ProgressShown progress(Events.get());
        Events->CloseRowComparisonResults();
        // The new items are moved into place only after a successful comparison, and results are
        // shown only when both calls succeed. The return value is true either way, because it says
        // that the comparison was run.
        if (DataCompare->CompareData() && DataCompare->MoveRowComparisonItems())
            Events->DisplayRowComparisonResults();
        return true;
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Cannot Run Compare##There is an unexpected problem running the data "
                                         "compare.|") +
                              com::exceptionMessage(e),
                          0);
        return false;
    }
}

bool DataCompareDefinition::ExecuteStored()
{
    // Declared outside the try block so that it closes the definition last, after an error has
    // been reported. The grid is gone afterwards, so one definition serves for one call.
    struct Closing
    {
        DataCompareDefinition &definition;
        ~Closing() { definition.Close(); }
    } const closing{*this};
    try {
        ReadSaveFlags();
        // A missing stored list is not reported at this point. If it leaves no selected row, the
        // count below ends the run with code -11.
        if (!LoadItems(false))
            return false;
        int selected = 0;
        const int count = grid->Count();
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IDataWizardItem> item = wizardItemAt(grid.get(), i);
            if (!item->GetBoolValue(QStringLiteral("Selected")))
                continue;
            // One selected table without a key stops the entire run, even if the others could be
            // compared. Rows that are not selected may lack a key.
            if (item->GetValue(QStringLiteral("SelectedKey")).isEmpty()) {
                StoreErrorDetails(Events.get(),
                                  QStringLiteral("Comparison Key Missing: [") + item->GetValue(QStringLiteral("Owner")) +
                                      QStringLiteral("].[") + item->GetValue(QStringLiteral("Name")) +
                                      QStringLiteral("] requires a comparison key, normally a primary key which is "
                                                     "missing in this case."),
                                  0);
                return false;
            }
            ++selected;
        }
        // Needed because CheckComparisonItems reports success for a list with nothing selected,
        // and the engine would then be started on an empty list.
        if (selected == 0) {
            StoreErrorDetails(Events.get(),
                              QStringLiteral("Data Comparison Error##The compare process previously had a selection "
                                             "of tables and these tables are no longer available. There is nothing "
                                             "to compare."),
                              -11);
            return false;
        }
        if (!DataDisplay->UpdateItemList(grid.get()))
            return false;
        int itemIndex = -1;
        QString side;
        // Filters are tried before any item is built, so a bad one is reported with its side's
        // letter instead of as a general query failure.
        if (!CheckComparisonFilters(grid.get(), itemIndex, side) || itemIndex != -1)
            return false;
        bool checked = false;
        CheckComparisonItems(grid.get(), checked);
        if (!checked)
            return false;
        // Unlike CompareSelected, this answers whether the comparison succeeded, not just whether
        // it ran.
        return DataCompare->CompareData() && DataCompare->MoveRowComparisonItems();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events.get(),
                          QStringLiteral("Error occurred while executing Data Comparison: ") + com::exceptionMessage(e),
                          0);
        return false;
    }
}

bool ExecuteRowComparison(IEvents *Events, IOptions *Options, IDataCompare *DataCompare,
                          IDataCompareDisplay *DataDisplay, ILoad *LoadA, ILoad *LoadB)
{
    try {
        // Made inside the try block because the constructor can raise, for instance without loader
        // A. The report below uses the Events parameter, as the definition no longer exists by
        // then.
        DataCompareDefinition definition(Events, Options, DataCompare, DataDisplay, LoadA, LoadB);
        return definition.ExecuteStored();
    } catch (const std::exception &e) {
        StoreErrorDetails(Events,
                          QStringLiteral("Error occurred while executing Data Comparison: ") + com::exceptionMessage(e),
                          0);
        return false;
    }
}

} // namespace tamzo::dialogs
