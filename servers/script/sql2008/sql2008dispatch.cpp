// The per-kind dispatch: the rows of the kinds, the routine that walks a
// compared pair through a row, and the interface members that use it.

#include "sql2008dispatch.h"

#include "sql2008scripter.h"

#include "tamzoconstants.h"

#include <array>

namespace tamzo::script {

namespace {

using com::ComPtr;

// The object as the interface T; raises when it is missing or lacks T.
template <class T>
ComPtr<T> need(com::IDispatch *Object, const char *Role)
{
    ComPtr<T> typed = com::queryAs<T>(Object);
    if (!typed)
        throw com::ComError(com::E_NoInterface, QString::fromLatin1(Role) + QStringLiteral(" is not an ") +
                                                    QString::fromLatin1(T::interfaceName()));
    return typed;
}

// A converter member of one of the five forms, the object taken as T.
template <class T, auto Member, ConvertForm Form>
bool convertAs(IConverter *Converter, com::IDispatch *Object, com::IDispatch *Other, bool Modify,
               ComPtr<com::IDispatch> &NewObject)
{
    const ComPtr<T> object = need<T>(Object, "The object to convert");
    ComPtr<T> converted;
    bool done = false;
    if constexpr (Form == ConvertForm::Plain) {
        done = (Converter->*Member)(object.get(), converted);
    } else if constexpr (Form == ConvertForm::Role) {
        done = (Converter->*Member)(object.get(), converted, true);
    } else if constexpr (Form == ConvertForm::Default) {
        done = (Converter->*Member)(object.get(), nullptr, converted, true);
    } else if constexpr (Form == ConvertForm::FixedOwner) {
        done = (Converter->*Member)(object.get(), nullptr, converted, true, omLeave);
    } else {
        static_assert(Form == ConvertForm::OwnerByPath);
        const ComPtr<T> other = Modify ? need<T>(Other, "The opposite object") : ComPtr<T>();
        done = (Converter->*Member)(object.get(), other.get(), converted, true, Modify ? omReplace : omLeave);
    }
    if (!done)
        return false;
    NewObject = converted;
    return true;
}

// The writers of a kind with the common arguments.
template <class T, class C, auto Added, auto Modified, auto Deleted>
struct CommonWriters
{
    static bool added(TSQL2008Scripter &S, const WriterCall &W)
    {
        return (S.*Added)(W.Script, need<T>(W.NewSource, "The converted object").get(),
                          need<T>(W.Source, "The object").get(), W.DisplayName, W.SourceConverter);
    }
    static bool modified(TSQL2008Scripter &S, const WriterCall &W)
    {
        return (S.*Modified)(W.Script, need<T>(W.NewTarget, "The converted target").get(),
                             need<T>(W.NewSource, "The converted source").get(), need<T>(W.Target, "The target").get(),
                             need<T>(W.Source, "The source").get(), need<C>(W.Item, "The comparison item").get(),
                             W.DisplayName, W.TargetConverter, W.SourceConverter, W.TargetSchema, W.SourceSchema);
    }
    static bool deleted(TSQL2008Scripter &S, const WriterCall &W)
    {
        const ComPtr<T> object = need<T>(W.Target, "The object");
        return (S.*Deleted)(W.Script, object.get(), object.get(), W.DisplayName, W.TargetSchema);
    }
};

// The definition kinds' writers, shared by views, procedures, functions
// and triggers.
template <class T>
struct DefinitionWriters
{
    static bool added(TSQL2008Scripter &S, const WriterCall &W)
    {
        return S.ScriptAddedComplexDefinition(W.Script, *W.LineCount, *W.StartLine,
                                              need<IComplexDefinition>(W.NewSource, "The converted object").get(),
                                              need<T>(W.Source, "The object").get(), W.KindWord, W.DisplayName,
                                              W.SourceConverter);
    }
    static bool modified(TSQL2008Scripter &S, const WriterCall &W)
    {
        return S.ScriptModifiedComplexDefinition(
            W.Script, *W.LineCount, *W.StartLine, need<IComplexDefinition>(W.NewTarget, "The converted target").get(),
            need<IComplexDefinition>(W.NewSource, "The converted source").get(), need<T>(W.Target, "The target").get(),
            need<T>(W.Source, "The source").get(), need<IComplexCompare>(W.Item, "The comparison item").get(),
            W.KindWord, W.DisplayName, W.TargetConverter, W.SourceConverter, W.TargetSchema, W.SourceSchema);
    }
    static bool deleted(TSQL2008Scripter &S, const WriterCall &W)
    {
        return S.ScriptDeletedDefinition(W.Script, need<T>(W.Target, "The object").get(), W.KindWord,
                                         W.DisplayName);
    }
};

// Tables and catalogs: nothing converted here.
struct TableWriters
{
    static bool added(TSQL2008Scripter &S, const WriterCall &W)
    {
        return S.ScriptAddedTable(W.Script, need<ITable>(W.Source, "The table").get(), W.DisplayName,
                                  W.SourceConverter, W.SourceSchema);
    }
    static bool modified(TSQL2008Scripter &S, const WriterCall &W)
    {
        return S.ScriptModifiedTable(W.Script, need<ITable>(W.Target, "The target table").get(),
                                     need<ITable>(W.Source, "The source table").get(),
                                     need<ITableCompare>(W.Item, "The comparison item").get(), W.DisplayName,
                                     W.TargetConverter, W.SourceConverter, W.TargetSchema, W.SourceSchema);
    }
    static bool deleted(TSQL2008Scripter &S, const WriterCall &W)
    {
        return S.ScriptDeletedTable(W.Script, need<ITable>(W.Target, "The table").get(), W.DisplayName, nullptr,
                                    W.TargetSchema);
    }
};

struct CatalogWriters
{
    static bool added(TSQL2008Scripter &S, const WriterCall &W)
    {
        return S.ScriptAdddedCatalog(W.Script, need<ICatalog>(W.Source, "The catalog").get(), W.DisplayName,
                                     W.SourceConverter);
    }
    static bool modified(TSQL2008Scripter &S, const WriterCall &W)
    {
        return S.ScriptModifiedCatalog(W.Script, need<ICatalogCompare>(W.Item, "The comparison item").get(),
                                       W.DisplayName, W.SourceConverter, W.TargetSchema);
    }
    static bool deleted(TSQL2008Scripter &S, const WriterCall &W)
    {
        return S.ScriptDeletedCatalog(W.Script, need<ICatalog>(W.Target, "The catalog").get(), W.DisplayName, nullptr,
                                      W.TargetSchema);
    }
};

template <class Writers>
constexpr KindDispatch ownRow(ScriptKind Kind, const char *Member)
{
    return {Kind, Member, Member, ConvertForm::None, nullptr, nullptr, false, &Writers::added, &Writers::modified,
            &Writers::deleted};
}

// The writers of each common kind: Writers_<Kind>.
#define TAMZO_KIND_WRITERS(Kind, Type, Compare)                                                          \
    using Writers_##Kind = CommonWriters<Type, Compare, &TSQL2008Scripter::ScriptAdded##Kind,                \
                                         &TSQL2008Scripter::ScriptModified##Kind,                           \
                                         &TSQL2008Scripter::ScriptDeleted##Kind>;
TAMZO_SQL2008_OBJECT_KINDS(TAMZO_KIND_WRITERS)
#undef TAMZO_KIND_WRITERS

// A row of a common kind: its member's name comes from the kind, the
// name its error report gives may differ; then the writers' kind and the
// converter's form, object interface and member.
#define TAMZO_NAMED_ROW(Kind, ErrorName, WriterKind, Form, ConvertType, ConvertMember)                  \
    KindDispatch{ScriptKind::Kind,                                                                      \
                 "Create" #Kind "Script",                                                               \
                 ErrorName,                                                                             \
                 ConvertForm::Form,                                                                     \
                 &convertAs<ConvertType, &IConverter::ConvertMember, ConvertForm::Form>,                \
                 nullptr,                                                                               \
                 false,                                                                                 \
                 &Writers_##WriterKind::added,                                                          \
                 &Writers_##WriterKind::modified,                                                       \
                 &Writers_##WriterKind::deleted}
#define TAMZO_COMMON_ROW(Kind, Form, ConvertType, ConvertMember)                                        \
    TAMZO_NAMED_ROW(Kind, "Create" #Kind "Script", Kind, Form, ConvertType, ConvertMember)

// A row of a definition kind: converted with the owner by path, the
// shared writers, its kind word.
#define TAMZO_DEFINITION_ROW(Kind, Type, ConvertMember, Word, Aggregate)                                 \
    KindDispatch{ScriptKind::Kind,                                                                      \
                 "Create" #Kind "Script",                                                               \
                 "Create" #Kind "Script",                                                               \
                 ConvertForm::OwnerByPath,                                                              \
                 &convertAs<Type, &IConverter::ConvertMember, ConvertForm::OwnerByPath>,                \
                 Word,                                                                                  \
                 Aggregate,                                                                             \
                 &DefinitionWriters<Type>::added,                                                       \
                 &DefinitionWriters<Type>::modified,                                                    \
                 &DefinitionWriters<Type>::deleted}

constexpr std::array<KindDispatch, static_cast<int>(ScriptKind::Count)> kRows = {
    ownRow<CatalogWriters>(ScriptKind::Catalog, "CreateCatalogScript"),
    ownRow<TableWriters>(ScriptKind::Table, "CreateTableScript"),
    TAMZO_DEFINITION_ROW(View, IView, ConvertView, "View", false),
    TAMZO_DEFINITION_ROW(Procedure, IStoredProcedure, ConvertProcedure, "Procedure", false),
    TAMZO_DEFINITION_ROW(Function, IUserFunction, ConvertFunction, "Function", true),
    TAMZO_DEFINITION_ROW(Trigger, ITrigger, ConvertTrigger, "Trigger", false),
    TAMZO_COMMON_ROW(Default, Default, IDefault, ConvertDefault),
    TAMZO_COMMON_ROW(Rule, Default, IRule, ConvertRule),
    TAMZO_COMMON_ROW(UDT, FixedOwner, IUDT, ConvertUDT),
    TAMZO_COMMON_ROW(User, OwnerByPath, IUser, ConvertUser),
    TAMZO_COMMON_ROW(Role, Role, IRole, ConvertRole),
    TAMZO_COMMON_ROW(Synonym, Plain, ISynonym, ConvertSynonym),
    TAMZO_DEFINITION_ROW(DDLTrigger, ITrigger, ConvertTrigger, "Trigger", false),
    TAMZO_COMMON_ROW(Assembly, Plain, IAssembly, ConvertAssembly),
    TAMZO_NAMED_ROW(XMLSchemaCollection, "CreateXMLSchemaCollectioncript", XMLSchemaCollection, Plain,
                    IXMLSchemaCollection, ConvertXMLSchemaCollection),
    TAMZO_COMMON_ROW(MessageType, Plain, IMessageType, ConvertMessageType),
    TAMZO_COMMON_ROW(Contract, Plain, IContract, ConvertContract),
    TAMZO_COMMON_ROW(Queue, Plain, IQueue, ConvertQueue),
    TAMZO_COMMON_ROW(Service, Plain, IService, ConvertService),
    TAMZO_COMMON_ROW(Route, Plain, IRoute, ConvertRoute),
    TAMZO_COMMON_ROW(RemoteServiceBinding, Plain, IRemoteServiceBinding, ConvertRemoteServiceBinding),
    TAMZO_NAMED_ROW(Schema, "CreateSchemaScript", DBSchema, Plain, IDBSchema, ConvertDBSchema),
    TAMZO_COMMON_ROW(PartitionFunction, OwnerByPath, IPartitionFunction, ConvertPartitionFunction),
    TAMZO_COMMON_ROW(PartitionScheme, OwnerByPath, IPartitionScheme, ConvertPartitionScheme),
    TAMZO_COMMON_ROW(Certificate, Plain, ICertificate, ConvertCertificate),
    TAMZO_COMMON_ROW(AsymmetricKey, Plain, IAsymmetricKey, ConvertAsymmetricKey),
    TAMZO_COMMON_ROW(SymmetricKey, Plain, ISymmetricKey, ConvertSymmetricKey),
    TAMZO_COMMON_ROW(EventNotification, Plain, IEventNotification, ConvertEventNotification),
    // The converter takes these three kinds as IBaseObject.
    TAMZO_COMMON_ROW(Stoplist, Plain, IBaseObject, ConvertStoplist),
    TAMZO_COMMON_ROW(PlanGuide, Plain, IBaseObject, ConvertPlanGuide),
    TAMZO_COMMON_ROW(BrokerPriority, Plain, IBaseObject, ConvertBrokerPriority),
};

#undef TAMZO_NAMED_ROW
#undef TAMZO_COMMON_ROW
#undef TAMZO_DEFINITION_ROW

constexpr bool rowsInKindOrder()
{
    for (int i = 0; i < static_cast<int>(ScriptKind::Count); ++i)
        if (static_cast<int>(kRows[i].kind) != i)
            return false;
    return true;
}
static_assert(rowsInKindOrder(), "the rows stand in ScriptKind order");

} // namespace

std::span<const KindDispatch> kindDispatches()
{
    return kRows;
}

bool TSQL2008Scripter::DispatchKind(const KindDispatch &Row, IBaseCompare *Item, QString &Script, int *LineCount,
                                    int *StartLine)
{
    Script.clear();
    FLeftOut.clear();
    return Guarded(Row.errorName, [&] {
        if (!Item)
            throw com::ComError(com::E_Pointer, QStringLiteral("No comparison item"));
        const int fix = Item->FixStatus() & 0x7F;
        const bool leftTarget = fix == fxAddLeft || fix == fxDeleteLeft || fix == fxModifyLeft;
        ISchema *targetSchema = (leftTarget ? FSchemaA : FSchemaB).get();
        ISchema *sourceSchema = (leftTarget ? FSchemaB : FSchemaA).get();
        IConverter *targetConverter = (leftTarget ? FConverterA : FConverterB).get();
        IConverter *sourceConverter = (leftTarget ? FConverterB : FConverterA).get();
        const char *targetSide = leftTarget ? "A" : "B";
        const auto sideObject = [&](bool Left) {
            ComPtr<com::IDispatch> object = Left ? Item->LeftItem() : Item->RightItem();
            if (!object)
                throw com::ComError(com::E_Pointer, QStringLiteral("The comparison item holds no object of database ") +
                                                        QLatin1StringView(Left ? "A" : "B"));
            return object;
        };
        // The converted form of Object by Converter (Object itself without
        // one); false when the converter fails.
        const auto convert = [&](IConverter *Converter, const ComPtr<com::IDispatch> &Object,
                                 com::IDispatch *Other, bool Modify, ComPtr<com::IDispatch> &Converted) {
            if (!Converter || !Row.convert) {
                Converted = Object;
                return true;
            }
            return Row.convert(Converter, Object.get(), Other, Modify, Converted);
        };

        // Whether the target can hold Object (the object to create or
        // change to; a table as loaded, copied by the source side's
        // converter as its writers do): when it cannot, one warning naming
        // Named and no script. Refused is false when a copy failed.
        const auto refuse = [&](com::IDispatch *Object, com::IDispatch *Named, bool KindOnly, bool &Refused) {
            QString missing;
            if (!MissingOnTarget(Row, Object, Row.convert ? nullptr : sourceConverter, KindOnly, missing))
                return false;
            Refused = !missing.isEmpty();
            if (Refused)
                WarnTarget(Item, NotScriptedText(Named, missing));
            return true;
        };
        // A writer's answer; what its script left out is warned about once,
        // naming Named.
        const auto finished = [&](bool Done, com::IDispatch *Named) {
            const QString leftOut = TakeLeftOut(Named);
            if (Done && !leftOut.isEmpty())
                WarnTarget(Item, leftOut);
            return Done;
        };
        bool refused = false;

        WriterCall call(Script);
        call.LineCount = LineCount;
        call.StartLine = StartLine;
        call.Item = Item;
        call.KindWord = QString::fromLatin1(Row.kindWord);
        call.TargetConverter = targetConverter;
        call.SourceConverter = sourceConverter;
        call.TargetSchema = targetSchema;
        call.SourceSchema = sourceSchema;

        switch (fix) {
        case fxAddLeft:
        case fxAddRight: {
            const ComPtr<com::IDispatch> source = sideObject(!leftTarget);
            ComPtr<com::IDispatch> converted;
            if (!convert(sourceConverter, source, nullptr, false, converted))
                return false;
            if (!refuse(Row.convert ? converted.get() : source.get(), source.get(), false, refused))
                return false;
            if (refused)
                return true;
            call.NewSource = converted.get();
            call.Source = source.get();
            call.DisplayName = DisplayNameOf(targetSchema, targetSide);
            return finished(Row.added(*this, call), source.get());
        }
        case fxDeleteLeft:
        case fxDeleteRight: {
            const ComPtr<com::IDispatch> target = sideObject(leftTarget);
            if (Row.aggregateWord) {
                const ComPtr<IUserFunction> function = com::queryAs<IUserFunction>(target.get());
                if (function && function->FunctionType() == ftAggregate)
                    call.KindWord = QStringLiteral("Aggregate");
            }
            if (!refuse(target.get(), target.get(), true, refused))
                return false;
            if (refused)
                return true;
            call.Target = target.get();
            call.DisplayName = DisplayNameOf(targetSchema, targetSide);
            return finished(Row.deleted(*this, call), target.get());
        }
        case fxModifyLeft:
        case fxModifyRight: {
            const ComPtr<com::IDispatch> left = sideObject(true);
            const ComPtr<com::IDispatch> right = sideObject(false);
            ComPtr<com::IDispatch> newLeft;
            ComPtr<com::IDispatch> newRight;
            if (!convert(FConverterA.get(), left, right.get(), true, newLeft) ||
                !convert(FConverterB.get(), right, left.get(), true, newRight))
                return false;
            call.NewTarget = (leftTarget ? newLeft : newRight).get();
            call.NewSource = (leftTarget ? newRight : newLeft).get();
            call.Target = (leftTarget ? left : right).get();
            call.Source = (leftTarget ? right : left).get();
            if (!refuse(Row.convert ? call.NewSource : call.Source, call.Source, false, refused))
                return false;
            if (refused)
                return true;
            call.DisplayName = DisplayNameOf(targetSchema, targetSide);
            return finished(Row.modified(*this, call), call.Source);
        }
        default:
            return true;
        }
    });
}

// ---- the interface members served by the table ----

#define TAMZO_ITEM_MEMBER(Name, Kind)                                                                   \
    bool TSQL2008Scripter::Name(IBaseCompare *Item, QString &Script)                                    \
    {                                                                                                   \
        return DispatchKind(kindDispatch(ScriptKind::Kind), Item, Script);                              \
    }
#define TAMZO_LINES_MEMBER(Name, Kind)                                                                  \
    bool TSQL2008Scripter::Name(IBaseCompare *Item, QString &Script, int &LineCount, int &StartLine)   \
    {                                                                                                   \
        return DispatchKind(kindDispatch(ScriptKind::Kind), Item, Script, &LineCount, &StartLine);      \
    }

TAMZO_ITEM_MEMBER(CreateCatalogScript, Catalog)
TAMZO_ITEM_MEMBER(CreateTableScript, Table)
TAMZO_LINES_MEMBER(CreateViewScript, View)
TAMZO_LINES_MEMBER(CreateProcedureScript, Procedure)
TAMZO_LINES_MEMBER(CreateFunctionScript, Function)
TAMZO_LINES_MEMBER(CreateTriggerScript, Trigger)
TAMZO_ITEM_MEMBER(CreateDefaultScript, Default)
TAMZO_ITEM_MEMBER(CreateRuleScript, Rule)
TAMZO_ITEM_MEMBER(CreateUDTScript, UDT)
TAMZO_ITEM_MEMBER(CreateUserScript, User)
TAMZO_ITEM_MEMBER(CreateRoleScript, Role)
TAMZO_ITEM_MEMBER(CreateSynonymScript, Synonym)
TAMZO_LINES_MEMBER(CreateDDLTriggerScript, DDLTrigger)
TAMZO_ITEM_MEMBER(CreateAssemblyScript, Assembly)
TAMZO_ITEM_MEMBER(CreateXMLSchemaCollectionScript, XMLSchemaCollection)
TAMZO_ITEM_MEMBER(CreateMessageTypeScript, MessageType)
TAMZO_ITEM_MEMBER(CreateContractScript, Contract)
TAMZO_ITEM_MEMBER(CreateQueueScript, Queue)
TAMZO_ITEM_MEMBER(CreateServiceScript, Service)
TAMZO_ITEM_MEMBER(CreateRouteScript, Route)
TAMZO_ITEM_MEMBER(CreateRemoteServiceBindingScript, RemoteServiceBinding)
TAMZO_ITEM_MEMBER(CreateSchemaScript, Schema)
TAMZO_ITEM_MEMBER(CreatePartitionFunctionScript, PartitionFunction)
TAMZO_ITEM_MEMBER(CreatePartitionSchemeScript, PartitionScheme)
TAMZO_ITEM_MEMBER(CreateCertificateScript, Certificate)
TAMZO_ITEM_MEMBER(CreateAsymmetricKeyScript, AsymmetricKey)
TAMZO_ITEM_MEMBER(CreateSymmetricKeyScript, SymmetricKey)
TAMZO_ITEM_MEMBER(CreateEventNotificationScript, EventNotification)
TAMZO_ITEM_MEMBER(CreateStoplistScript, Stoplist)
TAMZO_ITEM_MEMBER(CreatePlanGuideScript, PlanGuide)
TAMZO_ITEM_MEMBER(CreateBrokerPriorityScript, BrokerPriority)

#undef TAMZO_ITEM_MEMBER
#undef TAMZO_LINES_MEMBER

} // namespace tamzo::script
