// The SQL Server 2000 scripter's per-kind dispatch (its rows over the
// layer's routine), the members of the kinds SQL Server 2000 lacks and the
// diagram comment.

#include "sqlscripter.h"

#include "scripterdispatch.h"

#include "eventhelpers.h"
#include "tamzoconstants.h"

#include <array>

namespace tamzo::script {

namespace {

using dispatch::convertAs;
using TableWriters = dispatch::TableWriters<TSQLScripter>;
using CatalogWriters = dispatch::CatalogWriters<TSQLScripter>;
template <class T>
using DefinitionWriters = dispatch::DefinitionWriters<TSQLScripter, T>;

using dispatch::ownRow;

// Pasting Kind into the names ties each alias to three members of the scripter: User gives
// Writers_User over ScriptAddedUser, ScriptModifiedUser and ScriptDeletedUser. A kind put in the
// list without members of exactly these names does not compile.
#define TAMZO_KIND_WRITERS(Kind, Type, Compare)                                                          \
    using Writers_##Kind =                                                                              \
        dispatch::CommonWriters<TSQLScripter, Type, Compare, &TSQLScripter::ScriptAdded##Kind,           \
                                &TSQLScripter::ScriptModified##Kind, &TSQLScripter::ScriptDeleted##Kind>;
TAMZO_SQL2000_OBJECT_KINDS(TAMZO_KIND_WRITERS)
#undef TAMZO_KIND_WRITERS


// The rows of the kinds SQL Server 2000 has, in ScriptKind order.
constexpr std::array<KindDispatch, static_cast<int>(ScriptKind::Role) + 1> kRows = {
    ownRow<CatalogWriters>(ScriptKind::Catalog, "CreateCatalogScript"),
    ownRow<TableWriters>(ScriptKind::Table, "CreateTableScript"),
    TAMZO_DEFINITION_ROW(View, IView, ConvertView, "View", false),
    TAMZO_DEFINITION_ROW(Procedure, IStoredProcedure, ConvertProcedure, "Procedure", false),
    TAMZO_DEFINITION_ROW(Function, IUserFunction, ConvertFunction, "Function", true),
    TAMZO_DEFINITION_ROW(Trigger, ITrigger, ConvertTrigger, "Trigger", false),
    TAMZO_COMMON_ROW(Default, Default, IDefault, ConvertDefault),
    TAMZO_COMMON_ROW(Rule, Default, IRule, ConvertRule),
    // omLeave and no other object on both paths.
    TAMZO_COMMON_ROW(UDT, FixedOwner, IUDT, ConvertUDT),
    TAMZO_COMMON_ROW(User, OwnerByPath, IUser, ConvertUser),
    TAMZO_COMMON_ROW(Role, Role, IRole, ConvertRole),
};


// row() indexes kRows by kind without searching, so a row out of place would hand an item to
// another kind's writers. Leaving a row out of the middle is caught as well: without View, the
// Procedure row would stand at index 2 while its kind is 3.
constexpr bool rowsInKindOrder()
{
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<std::size_t>(kRows[i].kind) != i)
            return false;
    return true;
}
static_assert(rowsInKindOrder(), "the rows stand in ScriptKind order");

// Kind must not lie beyond ScriptKind::Role, the last kind with a row, as the index is not
// checked. The reference stays valid for the whole run, since kRows is a constant of static
// storage.
const KindDispatch &row(ScriptKind Kind)
{
    return kRows[static_cast<std::size_t>(Kind)];
}

} // namespace

TAMZO_COMMON_KIND_MEMBERS(TSQLScripter, row)

// ---- the kinds SQL Server 2000 lacks -----------------------------------------------

QString missingKindMessage(const char *Kind, const char *Plural)
{
    // Kind brings its own article and Plural begins the sentence after the marker: "a Queue" and
    // "Queues" give "Cannot Create a Queue##Queues are not supported on the selected database...".
    return QStringLiteral("Cannot Create ") + QLatin1StringView(Kind) + QStringLiteral("##") +
           QLatin1StringView(Plural) +
           QStringLiteral(" are not supported on the selected database and this problem is most likely caused by "
                          "a compatibility level set to 2000. Databases can have compatibility levels set to 2000 "
                          "when moved to SQL Server 2005.\\n\\nCheck the compatibility level of the database by "
                          "viewing the properties of the database, usually from within Management Studio.");
}

// Takes no script, so a refusal cannot change the caller's text. The constant false lets each
// generated member report and answer in one return statement.
bool TSQLScripter::RefuseKind(const char *Kind, const char *Plural)
{
    StoreErrorDetails(FEvents.get(), missingKindMessage(Kind, Plural), -15);
    return false;
}

#define TAMZO_MISSING_Item(Name, Kind, Plural)                                                          \
    bool TSQLScripter::Name(IBaseCompare *, QString &)                                                  \
    {                                                                                                   \
        return RefuseKind(Kind, Plural);                                                                \
    }
// Differs from the Item form only in the signature. The two line numbers are unnamed and never
// written, so the caller's values stay as they were.
#define TAMZO_MISSING_Lines(Name, Kind, Plural)                                                         \
    bool TSQLScripter::Name(IBaseCompare *, QString &, int &, int &)                                    \
    {                                                                                                   \
        return RefuseKind(Kind, Plural);                                                                \
    }
// The Form column of the list picks the body by token pasting: Lines for CreateDDLTriggerScript
// leads to TAMZO_MISSING_Lines, Item to TAMZO_MISSING_Item.
#define TAMZO_MISSING_MEMBER(Form, Name, Kind, Plural) TAMZO_MISSING_##Form(Name, Kind, Plural)
// The class declares its refusing members from this same list, so a kind added there gets its
// declaration and its definition together.
TAMZO_SQL2000_MISSING_KINDS(TAMZO_MISSING_MEMBER)
#undef TAMZO_MISSING_MEMBER
#undef TAMZO_MISSING_Item
#undef TAMZO_MISSING_Lines

// ---- diagrams ----------------------------------------------------------------------

QString TSQLScripter::DiagramComment(IDiagram *Diagram) const
{
    // Empty SchemaData is the sign of a diagram held only in the newer form. The null test comes
    // first because the diagram is read right after it; a null diagram gets the empty answer
    // below.
    if (Diagram && Diagram->SchemaData().isEmpty())
        return QStringLiteral(
            "/****** Cannot transfer SQL Server 2005 diagrams to SQL Server 7 or 2000 servers. ******/");
    return QString();
}

} // namespace tamzo::script
