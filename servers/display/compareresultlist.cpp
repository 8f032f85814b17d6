// The result list of a structure comparison (compareresultlist.h): one
// comparison item per compared pair, walked kind by kind through one table
// of sections, and the refresh of the items' status and action fields
// after the actions changed.

#include "compareresultlist.h"

#include "detailtexts.h"
#include "displaylists.h"
#include "displaycore/idisplaycore.h"
#include "ischemadiff.h"
#include "schemamodel/ischemamodel.h"
#include "texthelpers.h"

#include <span>

namespace tamzo::display {

namespace {

using PairListOf = com::ComPtr<IComparisonList> (*)(ISchemaCompare *Compare);

template <com::ComPtr<IComparisonList> (diff::Members<diff::ISchemaCompareTag>::*List)()>
com::ComPtr<IComparisonList> engineList(ISchemaCompare *Compare)
{
    return (Compare->*List)();
}
template <com::ComPtr<IComparisonList> (diff::Members<diff::ISQLSchemaCompareTag>::*List)()>
com::ComPtr<IComparisonList> sqlEngineList(ISchemaCompare *Compare)
{
    const com::ComPtr<ISQLSchemaCompare> sql = com::queryAs<ISQLSchemaCompare>(Compare);
    if (!sql)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The comparison is not a SQL Server comparison"));
    return (sql.get()->*List)();
}

// What follows a pair of a section.
enum class PairFollow : quint8 {
    Nothing,
    TableTriggers,      // the table's trigger pairs, unless AllTriggers
    ViewTriggers,       // the view's trigger pairs, unless AllTriggers
    NumberedProcedures, // the procedure's numbered procedure pairs, always
};

// One section of the list: its kind (TObjectType), the engine's list,
// whether its items carry the objects' IncorrectName flag, the prefix of
// its error message as the users know it, what follows each pair.
struct PairSection
{
    int objectType;
    PairListOf list;
    bool incorrectName;
    const char *prefix;
    PairFollow follow;
};

using EngineMembers = diff::Members<diff::ISchemaCompareTag>;
using SQLEngineMembers = diff::Members<diff::ISQLSchemaCompareTag>;

const PairSection kPairSections[] = {
    {otTable, engineList<&EngineMembers::Tables>, false,
     "Error in DisplaySchemaCompare - Tables: ", PairFollow::TableTriggers},
    {otView, engineList<&EngineMembers::Views>, true,
     "Error in DisplaySchemaCompare - Views: ", PairFollow::ViewTriggers},
    {otSP, engineList<&EngineMembers::Procedures>, true,
     "Error in DisplaySchemaCompare - Procedures: ", PairFollow::NumberedProcedures},
    {otTrigger, engineList<&EngineMembers::Triggers>, true,
     "Error in DisplaySchemaCompare - Triggers: ", PairFollow::Nothing},
    {otFunction, engineList<&EngineMembers::Functions>, true,
     "Error in DisplaySchemaCompare - Functions: ", PairFollow::Nothing},
    {otDefault, engineList<&EngineMembers::Defaults>, true,
     "Error in DisplaySchemaCompare - Defaults: ", PairFollow::Nothing},
    {otRule, engineList<&EngineMembers::Rules>, true, "Error in DisplaySchemaCompare - Rules: ", PairFollow::Nothing},
    {otUDT, engineList<&EngineMembers::UDTs>, false, "Error in DisplaySchemaCompare - UDTs: ", PairFollow::Nothing},
    {otUser, engineList<&EngineMembers::Users>, false, "Error in DisplaySchemaCompare - Users: ", PairFollow::Nothing},
    {otRole, engineList<&EngineMembers::Roles>, false, "Error in DisplaySchemaCompare - Roles: ", PairFollow::Nothing},
    {otCatalog, engineList<&EngineMembers::Catalogs>, false,
     "Error in DisplaySchemaCompare - Catalogs: ", PairFollow::Nothing},
    {otDiagram, engineList<&EngineMembers::Diagrams>, false,
     "Error in DisplaySchemaCompare - Diagrams: ", PairFollow::Nothing},
    {otSynonym, engineList<&EngineMembers::Synonyms>, false,
     "Error in DisplaySchemaCompare - Synonyms: ", PairFollow::Nothing},
    // (the later sections' messages are spelt so)
    {otDDLTrigger, engineList<&EngineMembers::DDLTriggers>, true,
     "Error in DisplaySchemaCompareCompare - DDL Triggers: ", PairFollow::Nothing},
    {otAssembly, engineList<&EngineMembers::Assemblies>, false,
     "Error in DisplaySchemaCompareCompare - Assemblies: ", PairFollow::Nothing},
    {otXMLSchemaCollection, engineList<&EngineMembers::XMLSchemaCollections>, false,
     "Error in DisplaySchemaCompareCompare - XML SchemaCompare Collections: ", PairFollow::Nothing},
    {otMessageType, engineList<&EngineMembers::MessageTypes>, false,
     "Error in DisplaySchemaCompareCompare - Message Types: ", PairFollow::Nothing},
    {otContract, engineList<&EngineMembers::Contracts>, false,
     "Error in DisplaySchemaCompareCompare - Contracts: ", PairFollow::Nothing},
    {otQueue, engineList<&EngineMembers::Queues>, false,
     "Error in DisplaySchemaCompareCompare - Queues: ", PairFollow::Nothing},
    {otService, engineList<&EngineMembers::Services>, false,
     "Error in DisplaySchemaCompareCompare - Services: ", PairFollow::Nothing},
    {otRoute, engineList<&EngineMembers::Routes>, false,
     "Error in DisplaySchemaCompareCompare - Routes: ", PairFollow::Nothing},
    {otRemoteServiceBinding, engineList<&EngineMembers::RemoteServiceBindings>, false,
     "Error in DisplaySchemaCompareCompare - Remote Service Bindings: ", PairFollow::Nothing},
    {otSchema, engineList<&EngineMembers::Schemas>, false,
     "Error in DisplaySchemaCompareCompare - SchemaCompares: ", PairFollow::Nothing},
    {otPartitionFunction, engineList<&EngineMembers::PartitionFunctions>, false,
     "Error in DisplaySchemaCompareCompare - Partition Functions: ", PairFollow::Nothing},
    {otPartitionScheme, engineList<&EngineMembers::PartitionSchemes>, false,
     "Error in DisplaySchemaCompareCompare - Partition Schemes: ", PairFollow::Nothing},
    {otCertificate, engineList<&EngineMembers::Certificates>, false,
     "Error in DisplaySchemaCompareCompare - Certificates: ", PairFollow::Nothing},
    {otAsymmetricKey, engineList<&EngineMembers::AsymmetricKeys>, false,
     "Error in DisplaySchemaCompareCompare - Asymmetric Keys: ", PairFollow::Nothing},
    {otSymmetricKey, engineList<&EngineMembers::SymmetricKeys>, false,
     "Error in DisplaySchemaCompareCompare - Symmetric Keys: ", PairFollow::Nothing},
    {otEventNotification, engineList<&EngineMembers::EventNotifications>, false,
     "Error in DisplaySchemaCompareCompare - Event Notificitions: ", PairFollow::Nothing},
    {otStoplist, sqlEngineList<&SQLEngineMembers::Stoplists>, false,
     "Error in DisplaySchemaCompareCompare - Stoplists: ", PairFollow::Nothing},
    {otPlanGuide, sqlEngineList<&SQLEngineMembers::PlanGuides>, false,
     "Error in DisplaySchemaCompareCompare - Plan Guides: ", PairFollow::Nothing},
    {otBrokerPriority, sqlEngineList<&SQLEngineMembers::BrokerPriorities>, false,
     "Error in DisplaySchemaCompareCompare - Broker Priorities: ", PairFollow::Nothing},
};

const QString kTableTriggersPrefix = QStringLiteral("Error in DisplaySchemaCompare - Table Triggers: ");
const QString kViewTriggersPrefix = QStringLiteral("Error in DisplaySchemaCompare - View Triggers: ");

// The IncorrectName flag of a pair: the left object's when it is set,
// else the right one's; with one side, that side's.
bool eitherIncorrectName(IBaseObject *Left, IBaseObject *Right)
{
    const auto flag = [](IBaseObject *Object) {
        const com::ComPtr<IDefinition> definition = com::queryAs<IDefinition>(Object);
        return definition && definition->IncorrectName();
    };
    if (Left && flag(Left))
        return true;
    return Right && flag(Right);
}

// The kinds whose refreshed status sentence names the object alone.
bool nameAloneOnRefresh(int ObjectType)
{
    return ObjectType == otUser || ObjectType == otRole || ObjectType == otCatalog || ObjectType == otDiagram;
}

// Which trigger pairs the Triggers section lists (see DisplaySchemaCompare).
struct TriggerPairFilter
{
    bool allTriggers = true;
    bool compareTables = false;
    bool compareViews = false;
    bool databaseTriggers = false;

    bool listed(IBaseCompare *Pair) const
    {
        if (allTriggers)
            return true;
        const com::ComPtr<ITrigger> trigger = com::queryAs<ITrigger>(
            (Pair->Status() == osAdded ? Pair->RightItem() : Pair->LeftItem()).get());
        if (!trigger)
            throw com::ComError(com::E_NoInterface, QStringLiteral("A compared trigger is not a trigger"));
        switch (trigger->TriggerOwner()) {
        case toTable:
            return !compareTables;
        case toView:
            return !compareViews;
        case toDB:
            return databaseTriggers;
        default:
            return false;
        }
    }
};

// The name or owner (Id) of a numbered procedure: its own, or, as the
// model keeps them, that of the procedure it numbers (Parent, the same
// side's procedure).
QString numberedText(IBaseObject *Numbered, IBaseObject *Parent, const char *Id)
{
    const QString own = namedText(Numbered, Id);
    return own.isEmpty() && Parent ? namedText(Parent, Id) : own;
}

// After a procedure's item, one item (kind 2) per numbered procedure
// pair, made by addPair and then named as the numbered procedure: the
// name, "; " and the number (the object's ID), the names taken from the
// procedure where the numbered objects hold none; the status sentence
// names it without the number.
template <class AddPair>
void addNumberedProcedures(IBaseCompare *Procedure, const CompareLabels &Labels, bool IgnoreCase, AddPair &&addPair)
{
    const com::ComPtr<ISQLStoredProcedureCompare> sql = com::queryAs<ISQLStoredProcedureCompare>(Procedure);
    const com::ComPtr<IComparisonList> numbered = sql ? sql->NumberedProcedures() : nullptr;
    if (!numbered)
        return;
    const com::ComPtr<IBaseObject> parentLeft = compareSideAs<IBaseObject>(Procedure->LeftItem(), "schema object");
    const com::ComPtr<IBaseObject> parentRight = compareSideAs<IBaseObject>(Procedure->RightItem(), "schema object");
    for (int i = 0, n = numbered->Count(); i < n; ++i) {
        const com::ComPtr<IBaseCompare> pair = entryAs<IBaseCompare>(numbered.get(), i, "numbered procedure pair");
        const auto item = addPair(pair.get(), otSP, true);
        const com::ComPtr<IBaseObject> left = compareSideAs<IBaseObject>(pair->LeftItem(), "schema object");
        const com::ComPtr<IBaseObject> right = compareSideAs<IBaseObject>(pair->RightItem(), "schema object");
        if (!left && !right)
            continue;
        const auto text = [&](const com::ComPtr<IBaseObject> &Object, const char *Id) {
            return numberedText(Object.get(), Object == left ? parentLeft.get() : parentRight.get(), Id);
        };
        const auto number = [](const com::ComPtr<IBaseObject> &Object) {
            return QStringLiteral("; ") + QString::number(Object->ID());
        };
        const auto joined = [&](const char *Id) {
            if (left && right) {
                const QString a = text(left, Id);
                const QString b = text(right, Id);
                return Lower(a, IgnoreCase, false) != Lower(b, IgnoreCase, false) ? a + u'/' + b : a;
            }
            return text(left ? left : right, Id);
        };
        const QString plainName = joined("Name");
        const QString owner = joined("Owner");
        item->SetName(plainName + number(left ? left : right));
        item->SetOwner(owner);
        // The status sentence names the procedure without the number, as
        // every other row's does (written from the procedure's names where
        // the numbered objects hold none).
        item->SetStatusText(compareStatusText(pair->Status(), statusSubject(owner, plainName), Labels));
        const auto qualified = [&](const QString &Label, const com::ComPtr<IBaseObject> &Primary,
                                   const com::ComPtr<IBaseObject> &Other) {
            const com::ComPtr<IBaseObject> &object = Primary ? Primary : Other;
            return Label + u'.' + text(object, "Owner") + u'.' + text(object, "Name") + number(object);
        };
        item->SetNameA(qualified(Labels.a, left, right));
        item->SetNameB(qualified(Labels.b, right, left));
    }
}

// The name a status sentence gives Item: its Name, less the number
// ("; " and the ID) that addNumberedProcedures put after a numbered
// procedure's name (not part of the object's own name, which is mostly
// empty).
QString statusName(ICompareItem *Item, IBaseCompare *Pair)
{
    const QString name = Item->Name();
    if (Item->ObjectType() != otSP)
        return name;
    const com::ComPtr<IBaseObject> left = compareSideAs<IBaseObject>(Pair->LeftItem(), "schema object");
    const com::ComPtr<IBaseObject> object =
        left ? left : compareSideAs<IBaseObject>(Pair->RightItem(), "schema object");
    if (!object || namedText(object.get(), "Name") == name)
        return name;
    const QString number = QStringLiteral("; ") + QString::number(object->ID());
    return name.endsWith(number) ? name.chopped(number.size()) : name;
}

// Fills a comparison item from its pair: names and owners (both sides'
// joined by "/" when they differ, letter case aside under IgnoreCase),
// status and action with their sentences, each side's qualified name, a
// table's caption, the sides' dates (none for a missing side) and
// Selected (an action other than fxSame). ObjectType, CompareObject and
// IncorrectName are the caller's.
void fillCompareItem(ICompareItem *Item, IBaseCompare *Pair, const CompareLabels &Labels, bool IgnoreCase)
{
    const com::ComPtr<IBaseObject> left = compareSideAs<IBaseObject>(Pair->LeftItem(), "schema object");
    const com::ComPtr<IBaseObject> right = compareSideAs<IBaseObject>(Pair->RightItem(), "schema object");

    // Each side's name and owner, read once.
    struct Names
    {
        QString name, owner;
    };
    const auto namesOf = [](IBaseObject *Object) {
        return Object ? Names{namedText(Object, "Name"), namedText(Object, "Owner")} : Names{};
    };
    const Names a = namesOf(left.get());
    const Names b = namesOf(right.get());

    // Steps N and O: one side's value, or both joined by "/" when they
    // differ (letter case aside under IgnoreCase).
    const auto joined = [&](const QString &A, const QString &B) {
        if (left && right)
            return A == B || Lower(A, IgnoreCase, false) == Lower(B, IgnoreCase, false) ? A : A + u'/' + B;
        return left ? A : B;
    };
    const QString name = joined(a.name, b.name);
    const QString owner = joined(a.owner, b.owner);
    Item->SetName(name);
    Item->SetOwner(owner);

    const int status = Pair->Status();
    Item->SetStatus(status);
    Item->SetStatusText(compareStatusText(status, statusSubject(owner, name), Labels));
    const int fix = Pair->FixStatus();
    Item->SetFixStatus(fix);
    Item->SetFixText(compareFixText(fix, Labels));

    // Step Q: each side's own object, else the other one.
    const Names &onA = left ? a : b;
    const Names &onB = right ? b : a;
    Item->SetNameA(sideQualifiedName(Labels.a, onA.owner, onA.name));
    Item->SetNameB(sideQualifiedName(Labels.b, onB.owner, onB.name));

    const bool isTable = (left && left->ObjectType() == otTable) || (right && right->ObjectType() == otTable);
    Item->SetSummary(isTable ? tableSummaryText(status, owner + u'.' + name, Labels) : QString());

    Item->SetDateA(left ? left->Modified() : QDateTime());
    Item->SetDateB(right ? right->Modified() : QDateTime());
    Item->SetSelected(wordBool((fix & 0xFF) != fxSame));
}

} // namespace

void fillSchemaCompare(DisplayOperation &Op, const DisplayVersion &Version, IOptions *Options,
                   ISchemaCompare *Compare, const CompareLabels &Labels, IDisplayList *List, bool AllTriggers)
{
    const bool ignoreCase = optionFlag(Options, QStringLiteral("IgnoreObjectNameCase"));
    required(Compare, "Schema comparison");

    Op.setPrefix(QStringLiteral("Error in DisplaySchemaCompare - Properties: "));
    const com::ComPtr<IComparisonList> properties = Compare->Properties();
    if (properties && properties->Count() > 0) {
        const auto item = newItem<CoCompareItem>();
        const int status = Compare->PropertiesStatus();
        const int fix = Compare->PropertiesFixStatus();
        const QString name = QStringLiteral("Database Properties");
        item->SetObjectType(otDB);
        item->SetCompareObject(properties.get());
        item->SetName(name);
        item->SetOwner(QString());
        item->SetStatus(status);
        item->SetStatusText(compareStatusText(status, name, Labels));
        item->SetFixStatus(fix);
        item->SetFixText(compareFixText(fix, Labels));
        item->SetNameA(name);
        item->SetNameB(name);
        item->SetDateA(QDateTime());
        item->SetDateB(QDateTime());
        item->SetIncorrectName(com::WordFalse);
        item->SetSelected(wordBool((fix & 0xFF) != fxSame));
        appendItem(List, item);
    }

    // One item of kind Kind for Pair; the item for further changes.
    const auto addPair = [&](IBaseCompare *Pair, int Kind, bool IncorrectName) {
        const auto item = newItem<CoCompareItem>();
        item->SetObjectType(Kind);
        item->SetCompareObject(Pair);
        fillCompareItem(item.get(), Pair, Labels, ignoreCase);
        bool incorrect = false;
        if (IncorrectName) {
            const auto left = compareSideAs<IBaseObject>(Pair->LeftItem(), "schema object");
            const auto right = compareSideAs<IBaseObject>(Pair->RightItem(), "schema object");
            incorrect = eitherIncorrectName(left.get(), right.get());
        }
        item->SetIncorrectName(wordBool(incorrect));
        appendItem(List, item);
        return item;
    };
    const auto addTriggers = [&](const com::ComPtr<IComparisonList> &Triggers) {
        for (int i = 0, n = required(Triggers.get(), "Trigger comparison list")->Count(); i < n; ++i)
            addPair(entryAs<IBaseCompare>(Triggers.get(), i, "compared trigger").get(), otTrigger, true);
    };

    TriggerPairFilter triggers;
    triggers.allTriggers = AllTriggers;
    triggers.databaseTriggers = Version.databaseTriggersListed;
    for (const PairSection &section : std::span(kPairSections).first(Version.schemaKinds)) {
        const QString prefix = QLatin1StringView(section.prefix);
        Op.setPrefix(prefix);
        if (section.objectType == otTrigger) {
            triggers.compareTables = optionFlag(Options, QStringLiteral("CompareTables"));
            triggers.compareViews = optionFlag(Options, QStringLiteral("CompareViews"));
        }
        const com::ComPtr<IComparisonList> pairs = section.list(Compare);
        for (int i = 0, n = required(pairs.get(), "Comparison list")->Count(); i < n; ++i) {
            const com::ComPtr<IBaseCompare> pair = entryAs<IBaseCompare>(pairs.get(), i, "compared pair");
            if (section.objectType == otTrigger && !triggers.listed(pair.get()))
                continue;
            addPair(pair.get(), section.objectType, section.incorrectName);
            switch (section.follow) {
            case PairFollow::TableTriggers:
                if (!AllTriggers) {
                    Op.setPrefix(kTableTriggersPrefix);
                    const com::ComPtr<ITableCompare> table = com::queryAs<ITableCompare>(pair.get());
                    if (!table)
                        throw com::ComError(com::E_NoInterface, QStringLiteral("A table pair is not a table pair"));
                    addTriggers(table->TriggerCompares());
                    Op.setPrefix(prefix);
                }
                break;
            case PairFollow::ViewTriggers:
                if (!AllTriggers) {
                    Op.setPrefix(kViewTriggersPrefix);
                    const com::ComPtr<IViewCompare> view = com::queryAs<IViewCompare>(pair.get());
                    if (!view)
                        throw com::ComError(com::E_NoInterface, QStringLiteral("A view pair is not a view pair"));
                    addTriggers(view->TriggerCompares());
                    Op.setPrefix(prefix);
                }
                break;
            case PairFollow::NumberedProcedures:
                addNumberedProcedures(pair.get(), Labels, ignoreCase, addPair);
                break;
            case PairFollow::Nothing:
                break;
            }
        }
    }
}

void refreshCompareItem(ISchemaCompare *Compare, ICompareItem *Item, const CompareLabels &Labels)
{
    required(Compare, "Schema comparison");
    required(Item, "Item");
    if (Item->ObjectType() == otDB) {
        const int status = Compare->PropertiesStatus();
        const int fix = Compare->PropertiesFixStatus();
        Item->SetStatus(status);
        Item->SetStatusText(compareStatusText(status, QStringLiteral("Database Properties"), Labels));
        Item->SetFixStatus(fix);
        Item->SetFixText(compareFixText(fix, Labels));
        return;
    }
    const com::ComPtr<com::IDispatch> held = Item->CompareObject();
    const com::ComPtr<IBaseCompare> pair = held ? held.query<IBaseCompare>() : nullptr;
    if (!pair)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The item holds no compared pair"));
    const int status = pair->Status();
    const int fix = pair->FixStatus();
    // The subject as the list's build writes it: the name alone when
    // there is no owner, a numbered procedure's name without its number.
    const QString name = statusName(Item, pair.get());
    const QString subject = nameAloneOnRefresh(Item->ObjectType()) ? name : statusSubject(Item->Owner(), name);
    Item->SetStatus(status);
    Item->SetStatusText(compareStatusText(status, subject, Labels));
    Item->SetFixStatus(fix);
    Item->SetFixText(compareFixText(fix, Labels));
}

CompareLabels compareLabels(ISchema *SchemaA, ISchema *SchemaB)
{
    return {required(SchemaA, "Schema A")->DisplayName(), required(SchemaB, "Schema B")->DisplayName()};
}

// ---- the core's result list ----------------------------------------------------------------

bool TCompareCore::DisplaySchemaCompare(IDisplayList *List, bool AllTriggers)
{
    return runOperation(QStringLiteral("Error in DisplaySchemaCompare: "), [&](DisplayOperation &op) {
        op.clearList(List);
        required(FSchemaCompare.get(), "Schema comparison");
        fillSchemaCompare(op, m_version, FOptions.get(), FSchemaCompare.get(), labels(), List, AllTriggers);
    });
}

bool TCompareCore::RefreshSchemaCompareItem(ICompareItem *Item)
{
    return runOperation(QStringLiteral("Error in RefreshSchemaCompareItem: "), [&](DisplayOperation &) {
        required(FSchemaCompare.get(), "Schema comparison");
        refreshCompareItem(FSchemaCompare.get(), Item, labels());
    });
}

bool TCompareCore::RefreshSchemaCompareList(IDisplayList *List)
{
    return runOperation(QStringLiteral("Error in RefreshSchemaCompareList: "), [&](DisplayOperation &) {
        required(FSchemaCompare.get(), "Schema comparison");
        const CompareLabels names = labels();
        for (int i = 0, n = required(List, "List")->Count(); i < n; ++i)
            refreshCompareItem(FSchemaCompare.get(), entryAs<ICompareItem>(List, i, "comparison item").get(), names);
    });
}

CompareLabels TCompareCore::labels() const
{
    return compareLabels(FSchemaA.get(), FSchemaB.get());
}

QString TCompareCore::definitionPrefix(const char *Operation) const
{
    return QStringLiteral("Error in %1.%2: ")
        .arg(QLatin1StringView(m_version.compareClassName), QLatin1StringView(Operation));
}

} // namespace tamzo::display
