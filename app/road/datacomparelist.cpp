// The data comparison list of a project: one data comparison item per
// table pair the project selects whose tables and structure comparison
// item are found, with its key, compared and read columns and settings.

#include "comparisonroad.h"
#include "datacomparelist.h"

#include "catalogue/catalogue.h"
#include "com/errors.h"
#include "eventhelpers.h"
#include "idisplay.h"
#include "iload.h"
#include "irowcompare.h"
#include "ischemadiff.h"
#include "project/projectrecords.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "shellcore.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include <optional>

namespace tamzo {

// Wizard mode gets its own rules and every other mode the refresh rules. Both tables are
// function-local statics, so the returned reference stays valid for the whole run and PairBuild
// can keep it without copying.
const DataListPolicy &dataListPolicy(DataListMode Mode)
{
    // The wizard set is the strict one: names must match exactly, the first matching table wins,
    // and a failed column check or a reported failure ends the build. The refresh set below
    // reverses each of these flags, so a new flag has to be given a value in both.
    static const DataListPolicy wizard{.ExactNames = true,
                                       .LastTableMatch = false,
                                       .SkipWithoutColumns = false,
                                       .CheckFailureEndsRun = true,
                                       .MismatchTriesNext = true,
                                       .EveryKeyColumnMatch = true,
                                       .ReadsKeyColumns = false,
                                       .PlacesListedColumns = true,
                                       .ReportsFailures = true};
    // The unattended build follows the refresh rules.
    static const DataListPolicy refresh{.ExactNames = false,
                                        .LastTableMatch = true,
                                        .SkipWithoutColumns = true,
                                        .CheckFailureEndsRun = false,
                                        .MismatchTriesNext = false,
                                        .EveryKeyColumnMatch = false,
                                        .ReadsKeyColumns = true,
                                        .PlacesListedColumns = false,
                                        .ReportsFailures = false};
    return Mode == DataListMode::Wizard ? wizard : refresh;
}

// Takes one pair of enclosing brackets off a trimmed name and folds each doubled closing bracket
// into one, so "[a]]b]" becomes "a]b". A name without both outer brackets is only trimmed, and
// "[]" gives an empty name.
QString unbracketedName(const QString &Text)
{
    const QString name = Text.trimmed();
    if (name.size() >= 2 && name.startsWith(u'[') && name.endsWith(u']'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    return name;
}

// Splits Text at the commas outside brackets, unbrackets each entry and wraps it in double quotes,
// doubling the quotes inside. "[a,b], c" becomes "\"a,b\",\"c\"": the first comma lies inside
// brackets and stays part of the name, the blank before c is trimmed.
QString quotedNameList(const QString &Text)
{
    // A leading quote marks a list that is already in the quoted form. Returning it untouched
    // makes the conversion repeatable, which matters because BuildDataCompareList writes the
    // result back into the project's pair and may meet it again on the next run.
    if (Text.isEmpty() || Text.startsWith(u'"'))
        return Text;
    QStringList items;
    QString item;
    bool inBracket = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (inBracket) {
            if (c == u']') {
                // A doubled closing bracket is an escaped one and does not end the name. Both
                // characters are kept because unbracketedName folds them later; in "[x]],y]" the
                // comma is therefore still inside the name, which comes out as "x],y".
                if (i + 1 < Text.size() && Text.at(i + 1) == u']') {
                    item += QStringLiteral("]]");
                    ++i;
                    continue;
                }
                // The closing bracket still falls through to the append below, since
                // unbracketedName needs both outer brackets to recognise a bracketed name.
                inBracket = false;
            }
        } else if (c == u'[') {
            inBracket = true;
        } else if (c == u',') {
            items << item;
            item.clear();
            continue;
        }
        item += c;
    }
    // The last entry has no comma behind it and is added here. A trailing comma thus yields an
    // empty last entry: "a," becomes "\"a\",\"\"".
    items << item;
    QStringList quoted;
    for (const QString &entry : items)
        quoted << u'"' + QString(unbracketedName(entry)).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return quoted.join(u',');
}

namespace {

// A failure the wizard build reports before the run ends.
struct ReportedFailure
{
};

// Fetches a list entry through its IDispatch and asks it for interface I. Callers test the result
// for null and pass over such an entry, so a list may hold entries of another kind.
template <class I, class List>
com::ComPtr<I> entryOf(List *Items, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    Items->GetItem(Index, entry);
    return entry.template query<I>();
}

template <class I>
com::ComPtr<I> sideOf(com::ComPtr<com::IDispatch> Item)
{
    return Item.query<I>();
}

// An entry that is no IColumn yields an empty name instead of a failure, so the comparison loops
// below can call this without a check of their own.
QString columnName(const com::ComPtr<com::IDispatch> &Column)
{
    const auto column = Column.query<IColumn>();
    return column ? column->ColName() : QString();
}

} // namespace

// Heading and body are joined by "##", the same form the load failure messages in
// BuildDataCompareList use.
QString missingObjectText(const QString &Heading, const QString &Object)
{
    return Heading + QStringLiteral("##") + Object +
           QStringLiteral(" object is unexpectedly empty and is required for the data compare. Please restart SQL "
                          "Tamzo and if the problem persists you may need to reinstall SQL Tamzo.");
}

// Names a single column, because firstMissing stops at the first one it cannot find; a key that
// lacks two columns is reported for the first in key order.
QString keyColumnMissingText(const QString &Owner, const QString &Table, const QString &Column)
{
    return QStringLiteral("Comparison Key Missing: [") + Owner + QStringLiteral("].[") + Table +
           QStringLiteral("] requires a comparison key, normally a primary key which is missing in this case. Its "
                          "stored comparison key names the column [") +
           Column + QStringLiteral("], which the table no longer has.");
}

namespace {

// One pair's build, under the mode's rules.
class PairBuild
{
public:
    // Policy is kept by reference and Events as a plain pointer, so both must outlive this object.
    // BuildDataCompareList passes a static policy and the events object held by the shell.
    PairBuild(const DataListPolicy &Policy, bool IgnoreCase, IEvents *Events)
        : m_policy(Policy), m_ignoreCase(IgnoreCase), m_events(Events)
    {
    }

    // The name test for tables, columns, indexes and constraints. Under ExactNames the run's case
    // setting has no influence; otherwise both names go through Lower with that setting before
    // they are compared.
    bool same(const QString &A, const QString &B) const
    {
        return m_policy.ExactNames ? A == B : Lower(A, m_ignoreCase, false) == Lower(B, m_ignoreCase, false);
    }
    // Follows the run's case setting even in the wizard build. It serves the places where the
    // exact rule must not apply: the choice of display name and the match against the pair's
    // stored names.
    bool sameByRule(const QString &A, const QString &B) const
    {
        return Lower(A, m_ignoreCase, false) == Lower(B, m_ignoreCase, false);
    }

    // Runs Step; in the wizard build an exception is reported as Heading
    // and ends the run.
    template <class Step>
    auto guarded(const QString &Heading, Step &&Action) -> decltype(Action())
    {
        // Without ReportsFailures the exception travels on unchanged, out of BuildDataCompareList
        // to its caller.
        if (!m_policy.ReportsFailures)
            return Action();
        try {
            return Action();
        } catch (const std::exception &e) {
            StoreErrorDetails(m_events, Heading + com::exceptionMessage(e), -15);
            // ReportedFailure has no std::exception base, so the handler above cannot catch it and
            // report it a second time. It reaches the catch in BuildDataCompareList, which turns
            // it into false.
            throw ReportedFailure{};
        }
    }

    // An object made by Make; in the wizard build a failure is reported as
    // Missing and ends the run.
    template <class I, class Make>
    com::ComPtr<I> created(Make &&Create, const QString &Missing)
    {
        // Only a ComError from the creation is handled here; any other exception passes through in
        // both builds.
        try {
            return Create();
        } catch (const com::ComError &) {
            // The refresh rules rethrow the original error, so the caller sees its code and text
            // rather than the Missing message.
            if (!m_policy.ReportsFailures)
                throw;
            StoreErrorDetails(m_events, Missing, -15);
            throw ReportedFailure{};
        }
    }

    // Scans the side's tables for one whose owner and name, joined by a dot, match Name; the
    // stored name must therefore have the form "dbo.Orders", without brackets. Returns null when
    // none matches, but raises when the side has no table list at all, so an unloaded side is not
    // mistaken for a missing table.
    com::ComPtr<ITable> findTable(ISchema *Schema, const QString &Name)
    {
        com::ComPtr<ITable> found;
        const com::ComPtr<IObjectList> tables = Schema ? Schema->Tables() : nullptr;
        if (!tables)
            throw com::ComError(com::E_Pointer, QStringLiteral("The side has no loaded tables"));
        for (int i = 0, n = tables->Count(); i < n; ++i) {
            const auto table = entryOf<ITable>(tables.get(), i);
            if (!table || !same(table->Owner() + u'.' + table->Name(), Name))
                continue;
            found = table;
            // Under LastTableMatch the scan goes on and a later match replaces the earlier one.
            // This matters when two names differ only in case and the run ignores case: the
            // refresh rules then end with the second table.
            if (!m_policy.LastTableMatch)
                break;
        }
        return found;
    }

    // Finds the structure comparison item that pairs the two tables and returns the first that
    // fits, or null, upon which the caller leaves the pair out.
    com::ComPtr<ITableCompare> findTableCompare(ISchemaCompare *Compare, ITable *Left, ITable *Right,
                                                const TSelectedData &Pair)
    {
        const com::ComPtr<IComparisonList> tables = Compare->Tables();
        if (!tables)
            throw com::ComError(com::E_Pointer, QStringLiteral("The structure comparison has no table list"));
        for (int i = 0, n = tables->Count(); i < n; ++i) {
            const auto item = entryOf<ITableCompare>(tables.get(), i);
            if (!item)
                continue;
            const int status = item->Status();
            // Items with any other status are passed over, so a table pair can be compared by its
            // data only if the structure comparison gave it one of these three.
            if (status != osSame && status != osModified && status != osColOrderDiffers)
                continue;
            const auto left = sideOf<ITable>(item->LeftItem());
            const auto right = sideOf<ITable>(item->RightItem());
            if (!left || !right)
                continue;
            // The exact rule compares owner and name separately with the tables already found; the
            // other rule compares the joined names with those stored in the pair, under the run's
            // case setting. Both sides have to match, as one table may be paired with different
            // partners.
            const bool match =
                m_policy.ExactNames
                    ? left->Owner() == Left->Owner() && left->Name() == Left->Name() &&
                          right->Owner() == Right->Owner() && right->Name() == Right->Name()
                    : sameByRule(left->Owner() + u'.' + left->Name(), Pair.LeftItemName) &&
                          sameByRule(right->Owner() + u'.' + right->Name(), Pair.RightItemName);
            if (match)
                return item;
        }
        return {};
    }

    // Builds a separate list item that refers to the same two columns as From. The entry in the
    // available list is left as it is, so one available column can serve the key, read and
    // compared lists with a different position in each.
    com::ComPtr<IColumnListItem> newItem(IColumnListItem *From, std::optional<int> Pos)
    {
        const auto item = CoColumnListItem::Create<IColumnListItem>();
        item->Initialise();
        item->SetColumnA(From->ColumnA().get());
        item->SetColumnB(From->ColumnB().get());
        // Without a position, both Pos and Flag keep what Initialise gave them.
        if (Pos) {
            item->SetPos(*Pos);
            item->SetFlag(com::WordFalse);
        }
        return item;
    }

    // Adds to Target a new item for the available columns named Name
    // (every match or the first, as Every says).
    void addNamed(IColumnList *Available, const QString &Name, bool Every, std::optional<int> Pos,
                  IColumnList *Target)
    {
        // The match is on the column name of side A. A name that no available column bears adds
        // nothing and raises nothing; callers that must know about it ask firstMissing beforehand.
        for (int c = 0, n = Available->Count(); c < n; ++c) {
            const auto column = entryOf<IColumnListItem>(Available, c);
            if (!column || !same(columnName(column->ColumnA()), Name))
                continue;
            Target->Add(newItem(column.get(), Pos).get());
            if (!Every)
                break;
        }
    }

    // The key of a unique index or constraint named Key (Indexes true: the
    // indexes). nullopt: the run ends.
    std::optional<bool> keyObject(bool Indexes, ITableCompare *Table, const QString &Key, IColumnList *Available,
                                  IDataCompareDisplay *Display, IDataCompareItem *Item)
    {
        // The result has three meanings: true when the key was taken over into Item, false when
        // this list gave no key and the caller should look further, and nullopt when the build
        // must stop. A missing list counts as empty and gives false.
        const com::ComPtr<IComparisonList> list = Indexes ? Table->Indexes() : Table->Constraints();
        for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
            const auto pair = entryOf<IBaseCompare>(list.get(), i);
            // An index or constraint present on one side only cannot identify rows on both, so it
            // is no candidate.
            if (!pair || pair->Status() == osAdded || pair->Status() == osDeleted)
                continue;
            com::ComPtr<IPropertyList> columnsA, columnsB;
            if (Indexes) {
                const auto left = sideOf<IIndex>(pair->LeftItem());
                const auto right = sideOf<IIndex>(pair->RightItem());
                // Uniqueness and name are read from the left side; whether the right side's
                // columns agree is left to CheckColumnNames below.
                if (!left || !right || !left->IsUnique() || !same(left->IndexName(), Key))
                    continue;
                columnsA = left->Columns();
                columnsB = right->Columns();
            } else {
                const auto left = sideOf<IConstraint>(pair->LeftItem());
                const auto right = sideOf<IConstraint>(pair->RightItem());
                if (!left || !right || left->ConstraintType() == ctCheck || !same(left->ConstraintName(), Key))
                    continue;
                columnsA = left->Columns();
                columnsB = right->Columns();
            }
            bool mismatch = false;
            // When the check itself fails, the wizard rules stop the whole build. The refresh
            // rules merely give up this list, so the caller goes on to the constraints and then to
            // reading the key as a column list.
            if (!Display->CheckColumnNames(m_ignoreCase, columnsA.get(), columnsB.get(), Available, mismatch)) {
                if (m_policy.CheckFailureEndsRun)
                    return std::nullopt;
                return false;
            }
            // Here the check ran but the columns of the two sides do not agree. The wizard rules
            // try the next entry of the same name, the refresh rules leave this list.
            if (mismatch) {
                if (m_policy.MismatchTriesNext)
                    continue;
                return false;
            }
            // Item is touched only after the columns were accepted, so a rejected candidate leaves
            // no index name or key columns behind. Each key column gets its place in the index as
            // position: for a key on Region and Id, Region gets 0 and Id 1.
            Item->SetIndexName(Key);
            const com::ComPtr<IColumnList> keys = Item->KeyCols();
            for (int m = 0, k = columnsA->Count(); m < k; ++m) {
                const auto column = entryOf<IConstraintCol>(columnsA.get(), m);
                if (column)
                    addNamed(Available, column->ColName(), m_policy.EveryKeyColumnMatch, m, keys.get());
            }
            return true;
        }
        return false;
    }

    // Compares side A names with the key list, so that list has to be complete before the read and
    // compared columns are chosen. With an empty key list no column counts as a key column.
    bool isKeyColumn(IColumnListItem *Column, IColumnList *Keys)
    {
        const QString name = columnName(Column->ColumnA());
        for (int k = 0, n = Keys->Count(); k < n; ++k) {
            const auto key = entryOf<IColumnListItem>(Keys, k);
            if (key && same(columnName(key->ColumnA()), name))
                return true;
        }
        return false;
    }

    // The available columns into Target (key columns too when WithKeys).
    void addAvailable(IColumnList *Available, IColumnList *Keys, bool WithKeys, IColumnList *Target)
    {
        // Items added here carry no position, unlike those that addListed places under the wizard
        // rules.
        for (int c = 0, n = Available->Count(); c < n; ++c) {
            const auto column = entryOf<IColumnListItem>(Available, c);
            if (column && (WithKeys || !isKeyColumn(column.get(), Keys)))
                Target->Add(newItem(column.get(), std::nullopt).get());
        }
    }

    // The first of Names that no available column bears; empty when all
    // are there.
    QString firstMissing(IColumnList *Available, const QStringList &Names)
    {
        for (const QString &name : Names) {
            bool found = false;
            for (int c = 0, n = Available->Count(); c < n && !found; ++c) {
                const auto column = entryOf<IColumnListItem>(Available, c);
                found = column && same(columnName(column->ColumnA()), name);
            }
            if (!found)
                return name;
        }
        return {};
    }

    // The columns a stored list names into Target.
    void addListed(IColumnList *Available, const QString &List, IColumnList *Target)
    {
        // List is expected in the quoted form of quotedNameList, so that a comma inside a name
        // does not split it.
        const QStringList names = CommaTextToList(List);
        // The position is the place in the stored list, not a count of the columns found. With the
        // names a, gone and c, where gone no longer exists, a gets 0 and c gets 2.
        for (int place = 0; place < names.size(); ++place)
            addNamed(Available, names.at(place), true,
                     m_policy.PlacesListedColumns ? std::optional<int>(place) : std::nullopt, Target);
    }

    const DataListPolicy &m_policy;
    bool m_ignoreCase;
    IEvents *m_events;
};

} // namespace

bool ComparisonRoad::BuildDataCompareList(DataListMode Mode, const TData &Data, bool IgnoreCase)
{
    const DataListPolicy &policy = dataListPolicy(Mode);
    IEvents *events = m_core.Events.get();
    PairBuild build(policy, IgnoreCase, events);
    // Checked before the first pair is touched, so a missing object raises without having changed
    // the project's pairs or the comparison list.
    if (!LoadA || !LoadB || !SchemaCompare || !DataCompare || !DataCompareDisplay)
        throw com::ComError(com::E_Pointer, QStringLiteral("The data comparison objects are not all made"));
    try {
        const com::ComPtr<ISchema> schemaA = LoadA->Schema();
        const com::ComPtr<ISchema> schemaB = LoadB->Schema();
        const com::ComPtr<IComparisonList> list = DataCompare->ComparisonList();
        // Data is const, but its entries are reached through pointers, so the rewritten name lists
        // below land in the caller's project. This happens before any lookup, so a pair that is
        // skipped later has its lists rewritten too.
        for (const auto &entry : Data.Selected) {
            TSelectedData &pair = *entry;
            pair.Columns = quotedNameList(pair.Columns);
            pair.SelectedColumns = quotedNameList(pair.SelectedColumns);

            const auto item = build.created<IDataCompareItem>(
                [] { return CoDataCompareItem::Create<IDataCompareItem>(); },
                missingObjectText(QStringLiteral("Unexpected missing object"), QStringLiteral("The Item Compare")));
            item->Initialise(events);

            const QString loadFailure =
                QStringLiteral(" table load failure##Cannot retrieve the table objects and an unexpected error was "
                               "returned.|");
            const com::ComPtr<ITable> left = build.guarded(QStringLiteral("Source") + loadFailure, [&] {
                return build.findTable(schemaA.get(), pair.LeftItemName);
            });
            const com::ComPtr<ITable> right = build.guarded(QStringLiteral("Target") + loadFailure, [&] {
                return build.findTable(schemaB.get(), pair.RightItemName);
            });
            // A pair whose table is gone on either side is left out without a message, and the run
            // continues with the next one. The item made above is simply dropped, as it has not
            // joined the list yet.
            if (!left || !right)
                continue;
            item->SetLeftItem(left.get());
            item->SetRightItem(right.get());
            // With owners that match under the case setting the name reads "dbo.Orders"; with dbo
            // on the left and sales on the right it reads "(dbo/sales).Orders". The table name
            // shown is the left one.
            item->SetDisplayName(build.sameByRule(left->Owner(), right->Owner())
                                     ? left->Owner() + u'.' + left->Name()
                                     : u'(' + left->Owner() + u'/' + right->Owner() + QStringLiteral(").") +
                                           left->Name());

            const com::ComPtr<ITableCompare> table = build.guarded(
                QStringLiteral("Table comparison load failure##Cannot retrieve the table comparison object and an "
                               "unexpected error was returned.|"),
                [&] { return build.findTableCompare(SchemaCompare.get(), left.get(), right.get(), pair); });
            if (!table)
                continue;

            const auto available = build.created<IColumnList>(
                [] { return CoColumnList::Create<IColumnList>(); },
                missingObjectText(QStringLiteral("Unexpected Column List object is undefined"),
                                  QStringLiteral("The Column List")));
            available->Initialise(events);
            // The call fills the available list in every mode, but its answer counts only under
            // SkipWithoutColumns. The wizard build keeps the pair and goes on with whatever the
            // list holds.
            if (!DataCompareDisplay->AvailableColumns(IgnoreCase, table.get(), available.get()) &&
                policy.SkipWithoutColumns)
                continue;

            // The key: a unique index, a unique constraint, or a list of columns.
            const com::ComPtr<IColumnList> keys = item->KeyCols();
            bool keyFound = false;
            // A comma marks the key as a column list, so no index is looked up. A single name is
            // ambiguous: it is tried as an index, then as a constraint, and last as the name of a
            // column.
            if (!pair.Key.contains(u',')) {
                const QString keyName = unbracketedName(pair.Key);
                for (const bool indexes : {true, false}) {
                    const std::optional<bool> found =
                        build.keyObject(indexes, table.get(), keyName, available.get(), DataCompareDisplay.get(),
                                        item.get());
                    if (!found)
                        return false;
                    // The assignment inside the condition is intended: it keeps the result for the
                    // test after the loop and ends the search once the indexes have supplied the
                    // key.
                    if ((keyFound = *found))
                        break;
                }
            }
            if (!keyFound) {
                // No index or constraint stands behind the key from here on. The pair's Key is
                // rewritten only in this branch, because a key that names an index must keep its
                // stored form to be found again.
                item->SetIndexName(QString());
                pair.Key = quotedNameList(pair.Key);
                const QStringList names = CommaTextToList(pair.Key);
                // A stored key of several columns that lacks one of them
                // (renamed or dropped since) is no key at all: rows matched
                // on the others could pair wrongly and updates land on the
                // wrong rows. The item stays without a key, so the wizard
                // asks for one; the unattended run stops here naming the
                // table and the column.
                const QString gone = names.size() > 1 ? build.firstMissing(available.get(), names) : QString();
                // A single name is not checked by firstMissing, so an unknown one lands here as
                // well, adds no column and leaves the item without a key. With a column missing
                // from a longer key, only the unattended mode stops; other modes continue with an
                // empty key list.
                if (gone.isEmpty()) {
                    for (int k = 0; k < names.size(); ++k)
                        build.addNamed(available.get(), names.at(k), policy.EveryKeyColumnMatch, k, keys.get());
                } else if (Mode == DataListMode::Unattended) {
                    StoreErrorDetails(events, keyColumnMissingText(left->Owner(), left->Name(), gone), 0);
                    return false;
                }
            }

            // The compared and the read columns.
            item->SetAllColumnsSelected(pair.AllColumnsSelected ? com::WordTrue : com::WordFalse);
            item->SetInsertAll(pair.InsertAll ? com::WordTrue : com::WordFalse);
            const com::ComPtr<IColumnList> compare = item->CompareCols();
            const com::ComPtr<IColumnList> select = item->SelectCols();
            // Take a table with key Id and columns Name and Price, and a stored Columns list of
            // just Name. AllColumnsSelected compares Name and Price; InsertAll reads the same
            // columns as that case but compares Name alone; otherwise both lists come from the
            // pair. Id is among the columns read in the first two cases only under
            // ReadsKeyColumns.
            if (item->AllColumnsSelected()) {
                build.addAvailable(available.get(), keys.get(), policy.ReadsKeyColumns, select.get());
                // Key columns are left out whatever the policy says: rows are paired by them, so
                // comparing them again would tell nothing.
                build.addAvailable(available.get(), keys.get(), false, compare.get());
            } else if (item->InsertAll()) {
                build.addAvailable(available.get(), keys.get(), policy.ReadsKeyColumns, select.get());
                build.addListed(available.get(), pair.Columns, compare.get());
            } else {
                build.addListed(available.get(), pair.SelectedColumns, select.get());
                build.addListed(available.get(), pair.Columns, compare.get());
            }

            item->SetFilterA(pair.FilterA);
            item->SetFilterB(pair.FilterB);
            item->SetDisableForeignKeys(pair.DisableForeignKeys ? com::WordTrue : com::WordFalse);
            item->SetDisableTriggers(pair.DisableTriggers ? com::WordTrue : com::WordFalse);
            item->SetDisableIndexesAndConstraints(pair.DisableIndexesAndConstraints ? com::WordTrue
                                                                                    : com::WordFalse);
            // Upper or lower case "a" gives 1; any other text, an empty one included, gives 2.
            item->SetDirection(pair.Direction.toLower() == u"a" ? 1 : 2);
            item->SetUpdateModified(pair.UpdateModified ? com::WordTrue : com::WordFalse);
            item->SetUpdateMissing(pair.UpdateMissing ? com::WordTrue : com::WordFalse);
            item->SetUpdateAdded(pair.UpdateAdded ? com::WordTrue : com::WordFalse);
            int index = -1;
            // The item joins the list last, once it is fully set, so none of the early exits above
            // can leave a half-built item in it.
            list->Add(item.get(), index);
        }
    } catch (const ReportedFailure &) {
        // The failure has already been reported where it arose. Items of earlier pairs stay in the
        // list, so a caller that gets false must not take the list for complete.
        return false;
    }
    // True means that the build ran to its end, not that each pair has an item; skipped pairs can
    // leave the list shorter than Data.Selected, or without a new item.
    return true;
}

} // namespace tamzo
