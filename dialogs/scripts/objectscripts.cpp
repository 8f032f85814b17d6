/*
 * Picks and calls the scripter member that writes an object's script, from a table indexed by the
 * object's kind. ScriptOfItem takes the kind and the compared pair from a script item and hands
 * them to ScriptOfKind, which reads the kind's row and switches on its form to decide how the
 * member is called. The text comes back through Result, which both functions empty first, so
 * nothing of an earlier object survives a throw. A missing argument that the chosen form needs
 * raises com::ComError, while a false from the scripter becomes ScriptAnswer::Failed.
 */
#include "objectscripts.h"

#include "displaycore/idisplaycore.h"
#include "isql2008scripter.h"
#include "tamzoconstants.h"

#include "com/errors.h"

#include <iterator>

namespace tamzo::dialogs {

namespace {

using ItemMember = bool (IScripter::*)(IBaseCompare *, QString &);
using LinesMember = bool (IScripter::*)(IBaseCompare *, QString &, int &, int &);
using Member2008 = bool (ISQL2008Scripter::*)(IBaseCompare *, QString &);

// One kind's way to its script.
struct KindScript
{
    // None comes first and is the default, so an empty row {} in the table means a kind without a
    // script.
    enum Form { None, Item, Lines, Of2008, Properties, Diagram };
    Form form = None;
    // At most one of the three pointers is set, the one that form names. Properties and Diagram
    // rows leave all three null, as ScriptOfKind calls their members directly.
    ItemMember item = nullptr;
    LinesMember lines = nullptr;
    Member2008 of2008 = nullptr;
};

// The three helpers set form and pointer together, so a row cannot name one signature and hold a
// pointer of another.
constexpr KindScript byItem(ItemMember M) { return {KindScript::Item, M, nullptr, nullptr}; }
constexpr KindScript byLines(LinesMember M) { return {KindScript::Lines, nullptr, M, nullptr}; }
constexpr KindScript by2008(Member2008 M) { return {KindScript::Of2008, nullptr, nullptr, M}; }

// Indexed by TObjectType, otTable to otBrokerPriority.
const KindScript kKindScripts[] = {
    byItem(&IScripter::CreateTableScript),                      // otTable
    byLines(&IScripter::CreateViewScript),                      // otView
    byLines(&IScripter::CreateProcedureScript),                 // otSP
    byLines(&IScripter::CreateTriggerScript),                   // otTrigger
    byLines(&IScripter::CreateFunctionScript),                  // otFunction
    byItem(&IScripter::CreateDefaultScript),                    // otDefault
    byItem(&IScripter::CreateRuleScript),                       // otRule
    byItem(&IScripter::CreateUDTScript),                        // otUDT
    byItem(&IScripter::CreateUserScript),                       // otUser
    byItem(&IScripter::CreateRoleScript),                       // otRole
    {KindScript::Properties},                                   // otDB
    byItem(&IScripter::CreateCatalogScript),                    // otCatalog
    {KindScript::Diagram},                                      // otDiagram
    byItem(&IScripter::CreateSynonymScript),                    // otSynonym
    byLines(&IScripter::CreateDDLTriggerScript),                // otDDLTrigger
    byItem(&IScripter::CreateAssemblyScript),                   // otAssembly
    byItem(&IScripter::CreateXMLSchemaCollectionScript),        // otXMLSchemaCollection
    byItem(&IScripter::CreateMessageTypeScript),                // otMessageType
    byItem(&IScripter::CreateContractScript),                   // otContract
    byItem(&IScripter::CreateQueueScript),                      // otQueue
    byItem(&IScripter::CreateServiceScript),                    // otService
    byItem(&IScripter::CreateRouteScript),                      // otRoute
    byItem(&IScripter::CreateRemoteServiceBindingScript),       // otRemoteServiceBinding
    byItem(&IScripter::CreateSchemaScript),                     // otSchema
    byItem(&IScripter::CreatePartitionFunctionScript),          // otPartitionFunction
    byItem(&IScripter::CreatePartitionSchemeScript),            // otPartitionScheme
    byItem(&IScripter::CreateCertificateScript),                // otCertificate
    byItem(&IScripter::CreateAsymmetricKeyScript),              // otAsymmetricKey
    byItem(&IScripter::CreateSymmetricKeyScript),               // otSymmetricKey
    byItem(&IScripter::CreateEventNotificationScript),          // otEventNotification
    {},                                                         // otSequence
    {},                                                         // otPackage
    by2008(&ISQL2008Scripter::CreateStoplistScript),            // otStoplist
    by2008(&ISQL2008Scripter::CreatePlanGuideScript),           // otPlanGuide
    by2008(&ISQL2008Scripter::CreateBrokerPriorityScript),      // otBrokerPriority
};
// Stops the build when a row is added or dropped without the enum following. It checks the count
// only: two rows swapped would still compile and give the wrong script.
static_assert(std::size(kKindScripts) == otBrokerPriority + 1);

// Throws E_Pointer with What as its text. It is called per form, just before the pointer is used,
// so a caller may pass null for what its kind does not need.
void require(bool Present, const char *What)
{
    if (!Present)
        throw com::ComError(com::E_Pointer, QLatin1StringView(What));
}

ScriptAnswer answer(bool Ok)
{
    return Ok ? ScriptAnswer::Written : ScriptAnswer::Failed;
}

} // namespace

// The form is looked up before any pointer is checked, so a kind without a script answers
// NoOperation even with a null Scripter.
ScriptAnswer ScriptOfKind(IScripter *Scripter, ISchemaCompare *SchemaCompare, int Kind, IBaseCompare *Pair,
                          ScriptUse Use, ObjectScript &Result)
{
    Result = ObjectScript();
    const int kind = kindOrdinal(Kind);
    // The table has 35 rows, 0 to 34. A kind such as 40 must leave here, before the row is read
    // past the end.
    if (kind >= int(std::size(kKindScripts)))
        return ScriptAnswer::NoOperation;
    const KindScript &row = kKindScripts[kind];
    switch (row.form) {
    case KindScript::None:
        return ScriptAnswer::NoOperation;
    case KindScript::Diagram:
        // Answered before the scripter is required, as the fixed line needs neither a scripter nor
        // a pair.
        if (Use == ScriptUse::UnattendedFile) {
            Result.Script = kDiagramFileText;
            return ScriptAnswer::Written;
        }
        if (Use != ScriptUse::View)
            return ScriptAnswer::NoOperation;
        require(Scripter, "No scripter");
        return answer(Scripter->CreateDiagramScript(Pair, Result.Script));
    case KindScript::Properties:
        require(Scripter, "No scripter");
        require(SchemaCompare, "No structure comparison for the database properties");
        return answer(Scripter->CreatePropertyScript(SchemaCompare->DatabaseFixStatus(),
                                                     SchemaCompare->DatabaseProperties().get(), Result.Script));
    case KindScript::Item:
        require(Scripter, "No scripter");
        return answer((Scripter->*row.item)(Pair, Result.Script));
    case KindScript::Lines: {
        require(Scripter, "No scripter");
        int lines = 0;
        // Starts at -1, the value ObjectScript uses for no range, in case the member leaves it
        // unset.
        int start = -1;
        const bool ok = (Scripter->*row.lines)(Pair, Result.Script, lines, start);
        // The range is copied whatever the member answered, so only a Written answer makes it
        // meaningful.
        Result.Lines = lines;
        Result.Start = start;
        return answer(ok);
    }
    case KindScript::Of2008: {
        require(Scripter, "No scripter");
        // The row's member belongs to ISQL2008Scripter and cannot be called through IScripter. The
        // ComPtr keeps the queried interface alive until the call has returned.
        const com::ComPtr<ISQL2008Scripter> scripter = com::queryAs<ISQL2008Scripter>(Scripter);
        if (!scripter)
            throw com::ComError(com::E_NoInterface, com::statusText(com::E_NoInterface));
        return answer((scripter.get()->*row.of2008)(Pair, Result.Script));
    }
    }
    return ScriptAnswer::NoOperation;
}

// Goes from the item to its order item and on to the compare item, asking for the needed interface
// at both steps. A null Item, or an order item without ISchemaOrderItem, gives a null pair instead
// of an exception.
com::ComPtr<IBaseCompare> PairOfItem(IScriptItem *Item)
{
    if (!Item)
        return {};
    const com::ComPtr<ISchemaOrderItem> order = Item->OrderItem().query<ISchemaOrderItem>();
    return order ? order->CompareItem().query<IBaseCompare>() : com::ComPtr<IBaseCompare>();
}

ScriptAnswer ScriptOfItem(IScripter *Scripter, ISchemaCompare *SchemaCompare, IScriptItem *Item, ScriptUse Use,
                          ObjectScript &Result)
{
    Result = ObjectScript();
    require(Item, "No script item");
    const int kind = kindOrdinal(Item->ObjectType());
    // The database properties are scripted from SchemaCompare, so for otDB the item is not asked
    // for a pair at all.
    const com::ComPtr<IBaseCompare> pair = kind == otDB ? com::ComPtr<IBaseCompare>() : PairOfItem(Item);
    return ScriptOfKind(Scripter, SchemaCompare, kind, pair.get(), Use, Result);
}

} // namespace tamzo::dialogs
