/*
 * Runs the comparison of two schemas and keeps its result: pair lists by object type, plus a
 * status and an action for the database as a whole. Initialise must supply schemas, settings and
 * options before Compare, which has compareSchemas fill the lists; the selection methods then
 * rewrite the pairs' actions and the counting methods read them. The otDB list is treated apart:
 * its pairs act as parts of the database action, so forEachPair and CompareList leave them out.
 */
#include "schemacompare.h"

#include "eventhelpers.h"
#include "iconverter.h"
#include "ioptions.h"
#include "isettings.h"

#include "com/errors.h"

namespace tamzo::diff {

TSQLSchemaCompare::TSQLSchemaCompare()
{
    for (std::size_t type = 0; type < m_lists.size(); ++type)
        if (type != 30 && type != 31)
            m_lists[type] = newPairList(int(type), nullptr);
}

TSQLSchemaCompare::~TSQLSchemaCompare()
{
    ClearComparison();
}

void TSQLSchemaCompare::Initialise(IEvents *Events, IOptions *Options, ICompareSettings *Settings, ISchema *SchemaA,
                                   ISchema *SchemaB, IConverter *ConverterA, IConverter *ConverterB)
{
    // Old pairs let go of their objects before the schemas are replaced.
    ClearComparison();
    FEvents = com::ComPtr<IEvents>(Events);
    FOptions = com::ComPtr<IOptions>(Options);
    FCompareSettings = com::ComPtr<ICompareSettings>(Settings);
    FSchemaA = com::ComPtr<ISchema>(SchemaA);
    FSchemaB = com::ComPtr<ISchema>(SchemaB);
    FConverterA = com::ComPtr<IConverter>(ConverterA);
    FConverterB = com::ComPtr<IConverter>(ConverterB);
    for (const com::ComPtr<PairList> &list : m_lists)
        if (list)
            list->Initialise(list->listType(), Events);
}

void TSQLSchemaCompare::report(const QString &message)
{
    StoreErrorDetails(FEvents.get(), QStringLiteral("Error in Compare: ") + message, 0);
}

bool TSQLSchemaCompare::Compare(bool Debug)
{
    Q_UNUSED(Debug);
    // Clearing comes before the checks, so a call that fails them leaves nothing of the previous
    // comparison behind.
    ClearComparison();
    m_cancelled = false;
    if (!FSchemaA || !FSchemaB) {
        report(QStringLiteral("both schemas are needed"));
        return false;
    }
    if (!FCompareSettings) {
        report(QStringLiteral("no comparison settings"));
        return false;
    }
    if (!FOptions) {
        report(QStringLiteral("no options"));
        return false;
    }
    CompareInput input{FOptions.get(), FCompareSettings.get(), {FSchemaA.get(), FSchemaB.get()},
                       {FConverterA.get(), FConverterB.get()}, nullptr};
    // Without an events receiver no progress is reported, but the flag is still answered. A true
    // result asks compareSchemas to stop.
    input.cancelled = [this](int done, int total, const QString &kind) {
        if (FEvents)
            CancelProcess(CommandLineMode, FEvents.get(), this, QStringLiteral("Comparing ") + kind, done, total, -1);
        return m_cancelled;
    };
    try {
        // A false return discards the pairs made so far, so a partial comparison is not left in
        // the lists; the exception path does the same.
        if (!compareSchemas(input, m_lists)) {
            ClearComparison();
            return false;
        }
    } catch (...) {
        ClearComparison();
        report(com::currentExceptionMessage());
        return false;
    }
    bool differs = false;
    // Any status but osSame counts as a difference here. The database itself is therefore osSame
    // or osModified after a comparison, not added or deleted.
    for (const PairList::Entry &e : m_lists[otDB]->entries())
        differs |= e.pair && e.pair->status != osSame;
    m_dbStatus = differs ? osModified : osSame;
    // The starting direction is B like A: fxModifyRight when something differs, otherwise fxSame,
    // which followParent turns into fxSame for the parts too.
    setDatabaseFix(PairState::actionBlikeA(m_dbStatus));
    return true;
}

// The list objects survive and are merely emptied, so the ones made in the constructor serve the
// next run. Schemas, settings and options are kept as well.
bool TSQLSchemaCompare::ClearComparison()
{
    for (const com::ComPtr<PairList> &list : m_lists)
        if (list)
            list->clearPairs();
    m_dbStatus = 0;
    m_dbFix = 0;
    return true;
}

bool TSQLSchemaCompare::setDatabaseFix(int value)
{
    if (value < fxSame || value > fxIgnore)
        return false;
    m_dbFix = value;
    // Each pair picks its own action from the direction: under fxModifyRight, one with osAdded
    // gets fxDeleteRight.
    for (const PairList::Entry &e : m_lists[otDB]->entries())
        if (e.pair)
            e.pair->followParent(value);
    return true;
}

bool TSQLSchemaCompare::SetDatabaseFixStatus(int Value)
{
    return setDatabaseFix(Value);
}

com::ComPtr<IComparisonList> TSQLSchemaCompare::CompareList(int Kind)
{
    // Only the low seven bits choose the type, so 0x85 reads as 5, and a negative Kind still gives
    // a number from 0 to 127.
    const int type = Kind & 0x7F;
    if (type == otDB || type >= int(m_lists.size()))
        return {};
    return listOf(type);
}

int TSQLSchemaCompare::ItemCount(int Kind)
{
    const com::ComPtr<IComparisonList> list = CompareList(Kind);
    return list ? list->Count() : 0;
}

// Visits top-level pairs only; their parts are reached through setFix. Items that are not the
// engine's own are passed over.
template <class Visit>
void TSQLSchemaCompare::forEachPair(Visit visit)
{
    for (std::size_t type = 0; type < m_lists.size(); ++type) {
        if (type == otDB || !m_lists[type])
            continue;
        for (const PairList::Entry &e : m_lists[type]->entries())
            if (e.pair)
                visit(*e.pair);
    }
}

bool TSQLSchemaCompare::makeLike(int (*action)(int status))
{
    forEachPair([action](PairState &p) {
        // A zero action is skipped, so a pair whose status asks for nothing keeps the action it
        // had, as do its parts.
        if (const int fix = action(p.status))
            p.setFix(fix);
    });
    if (const int fix = action(m_dbStatus))
        setDatabaseFix(fix);
    return true;
}

bool TSQLSchemaCompare::MakeAEqualB()
{
    return makeLike(&PairState::actionAlikeB);
}

bool TSQLSchemaCompare::MakeBEqualA()
{
    return makeLike(&PairState::actionBlikeA);
}

bool TSQLSchemaCompare::ClearSelection()
{
    forEachPair([](PairState &p) {
        // A pair at fxSame is left alone, so that having no action is not turned into being
        // ignored.
        if (p.fix != fxSame)
            p.setFix(fxIgnore);
    });
    if (m_dbFix != fxSame)
        setDatabaseFix(fxIgnore);
    return true;
}

// The status tested is that of the top-level pair; its differing parts become ignored along with
// it, whatever their own status.
bool TSQLSchemaCompare::ignoreStatus(int status)
{
    forEachPair([status](PairState &p) {
        if (p.status == status && p.fix != fxSame)
            p.setFix(fxIgnore);
    });
    if (m_dbStatus == status && m_dbFix != fxSame)
        setDatabaseFix(fxIgnore);
    return true;
}

bool TSQLSchemaCompare::SelectItem(const QString &Name, bool Update, const QString &Direction)
{
    const QString wanted = Name.trimmed();
    // Only "a", trimmed and in either case, means A like B; other text, even an empty one, means B
    // like A.
    const bool aLikeB = Direction.trimmed().compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
    bool found = false;
    forEachPair([&](PairState &p) {
        const QString name = p.displayName();
        const QString owner = p.displayOwner();
        // Both "Orders" and "dbo.Orders" find a pair with that name and owner. The search does not
        // stop at a match, so same-named objects of several kinds all change together.
        const bool matches = name.compare(wanted, Qt::CaseInsensitive) == 0 ||
                             (!owner.isEmpty() &&
                              (owner + QLatin1Char('.') + name).compare(wanted, Qt::CaseInsensitive) == 0);
        if (!matches)
            return;
        // Set before the action is chosen, so the result tells that the name exists, not that an
        // action changed.
        found = true;
        if (!Update) {
            if (p.fix != fxSame)
                p.setFix(fxIgnore);
        } else if (const int fix = aLikeB ? PairState::actionAlikeB(p.status) : PairState::actionBlikeA(p.status)) {
            p.setFix(fix);
        }
    });
    return found;
}

// Parts are not counted, but the database counts as one item. With pairs at fxAddLeft,
// fxModifyRight and fxIgnore and the database at fxModifyRight, CountA is 1 and CountB is 2.
bool TSQLSchemaCompare::UpdateCounts(int &CountA, int &CountB)
{
    CountA = CountB = 0;
    const auto count = [&](int fix) {
        if (fix == fxAddLeft || fix == fxDeleteLeft || fix == fxModifyLeft)
            ++CountA;
        else if (fix == fxAddRight || fix == fxDeleteRight || fix == fxModifyRight)
            ++CountB;
    };
    forEachPair([&](PairState &p) { count(p.fix); });
    count(m_dbFix);
    return true;
}

int TSQLSchemaCompare::UpdateCount()
{
    int a = 0, b = 0;
    UpdateCounts(a, b);
    return a + b;
}

int TSQLSchemaCompare::DifferenceCount(IComparisonList *List)
{
    int count = 0;
    if (!List)
        return 0;
    for (int i = 0, n = List->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        List->GetItem(i, item);
        const auto pair = com::queryAs<IBaseCompare>(item.get());
        // An item without IBaseCompare is taken as identical, so it adds nothing.
        const int status = pair ? pair->Status() : osSame;
        count += status == osAdded || status == osDeleted || status == osModified;
    }
    return count;
}

bool TSQLSchemaCompare::GetStatusCounts(IComparisonList *List, QString &Identical, QString &MissingFromA,
                                        QString &MissingFromB, QString &Modified)
{
    Identical = MissingFromA = MissingFromB = Modified = QString();
    // An empty or null list leaves the four texts empty, whereas a list with items writes "0" for
    // a group that has none.
    if (!List || List->Count() == 0)
        return true;
    int same = 0, onlyB = 0, onlyA = 0, modified = 0;
    for (int i = 0, n = List->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        List->GetItem(i, item);
        const auto pair = com::queryAs<IBaseCompare>(item.get());
        switch (pair ? pair->Status() : osSame) {
        // Added means present only in B, so this count is the one returned as MissingFromA;
        // deleted goes to MissingFromB in the same way.
        case osAdded: ++onlyB; break;
        case osDeleted: ++onlyA; break;
        case osModified: ++modified; break;
        default: ++same; break;
        }
    }
    Identical = QString::number(same);
    MissingFromA = QString::number(onlyB);
    MissingFromB = QString::number(onlyA);
    Modified = QString::number(modified);
    return true;
}

} // namespace tamzo::diff
