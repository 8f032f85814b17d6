#pragma once
// The conversion of one schema object, driven by a table of kinds: create
// a new object of the kind's SQL Server class, initialise it, copy the
// source into it, adjust it for the other side, and report a failure.
//
//   Error false first; NewObject is released and receives the new object
//   right after its creation. A copy that answers no success ends the
//   member silently (false; NewObject holds the new, uncopied object). A
//   raised error is reported as "Error in <member>: <message>" with code 0
//   and answers false; NewObject keeps what it held at that moment.
//
// The source and the other side's object are only read: every change is
// made to the new object.

#include "converter.h"
#include "converterclasses.h"
#include "preparedefinition.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/errors.h"

#include <stdexcept>
#include <type_traits>

namespace tamzo::convert {

// The kinds, one per Convert member, in interface order (KindId::ConvertView
// is the kind of ConvertView).
#define TAMZO_CONVERT_KIND_Copy(...) __VA_ARGS__
#define TAMZO_CONVERT_KIND_Pair(...) __VA_ARGS__
#define TAMZO_CONVERT_KIND_Text(...) __VA_ARGS__
#define TAMZO_CONVERT_KIND_Owned(...) __VA_ARGS__
#define TAMZO_CONVERT_KIND_CopyText(...) __VA_ARGS__
#define TAMZO_CONVERT_KIND_Rules(...)
#define TAMZO_CONVERT_KIND_ID(Form, Member, Type) TAMZO_CONVERT_KIND_##Form(Member, )
enum class KindId { TAMZO_CONVERTER_MEMBERS(TAMZO_CONVERT_KIND_ID) Count };
#undef TAMZO_CONVERT_KIND_ID

// How the new object is initialised and copied.
enum class CopyForm {
    // A part (on ISortableObject): Initialise(Events), CopyFrom(Source).
    Part,
    // A schema object (on IBaseObject): Initialise(Events, Options),
    // CopyFrom(Source, false).
    Object,
    // A part passed as ISortableObject: the new object and the source (when
    // given) are asked for the kind's interface, which raises when one does
    // not offer it, and then initialised and copied as a part.
    Cast,
};

// What follows the copy.
enum class Adjustment {
    None,
    // The definition rewritten by PrepareDefinition with its header fixed
    // and its owners handled by "CompareOwners" and OwnerMode (views,
    // procedures, functions, triggers).
    NamedDefinition,
    // The definition rewritten by PrepareDefinition, owners and header as
    // they are (defaults, rules, roles).
    Definition,
    // The definition rewritten by PrepareDefinition, owners handled as for
    // NamedDefinition, no header (users, partition functions and schemes).
    OwnedDefinition,
    // The forms of the converter class (converterclasses.h).
    Column,
    Constraint,
    Index,
    Permission,
};

struct ConvertKind
{
    KindId id;
    const char *member;    // as named in "Error in <member>: "
    com::Guid classId;     // the new object's class
    com::Guid interfaceId; // asked of it (and, for a cast, of the source)
    CopyForm copy;
    Adjustment adjustment;
    KindVersion version; // the server version that brought the kind
};

#define TAMZO_CONVERT_ROW(Member, Name, Class, Interface, Copy, Adjust, Version)                                 \
    ConvertKind{KindId::Member,           Name,           catalogue::CLASS_##Class, catalogue::IID_##Interface,     \
                CopyForm::Copy,           Adjustment::Adjust, KindVersion::Version}

inline constexpr ConvertKind convertKinds[] = {
    TAMZO_CONVERT_ROW(ConvertColumn, "ConvertColumn", SQLColumn, ISQLColumn, Part, Column, Sql2000),
    TAMZO_CONVERT_ROW(ConvertConstraintCol, "ConvertConstraintCol", SQLConstraintCol, ISQLConstraintCol, Part, None,
                      Sql2000),
    TAMZO_CONVERT_ROW(ConvertConstraint, "ConvertConstraint", SQLConstraint, ISQLConstraint, Part, Constraint, Sql2000),
    TAMZO_CONVERT_ROW(ConvertIndex, "ConvertIndex", SQLIndex, ISQLIndex, Part, Index, Sql2000),
    TAMZO_CONVERT_ROW(ConvertForeignKey, "ConvertForeignKey", SQLForeignKey, ISQLForeignKey, Part, None, Sql2000),
    TAMZO_CONVERT_ROW(ConvertPermission, "ConvertPermission", SQLPermission, ISQLPermission, Part, Permission, Sql2000),
    TAMZO_CONVERT_ROW(ConvertExtendedProperty, "ConvertExtendedProperty", SQLExtendedProperty, ISQLExtendedProperty,
                      Part, None, Sql2000),
    TAMZO_CONVERT_ROW(ConvertCatalog, "ConvertCatalog", SQLCatalog, ISQLCatalog, Object, None, Sql2000),
    TAMZO_CONVERT_ROW(ConvertDiagram, "ConvertDiagram", SQLDiagram, ISQLDiagram, Object, None, Sql2000),
    TAMZO_CONVERT_ROW(ConvertTable, "ConvertTable", SQLTable, ISQLTable, Object, None, Sql2000),
    TAMZO_CONVERT_ROW(ConvertView, "ConvertView", SQLView, ISQLView, Object, NamedDefinition, Sql2000),
    TAMZO_CONVERT_ROW(ConvertProcedure, "ConvertProcedure", SQLStoredProcedure, ISQLStoredProcedure, Object,
                      NamedDefinition, Sql2000),
    TAMZO_CONVERT_ROW(ConvertFunction, "ConvertUserFunction", SQLUserFunction, ISQLUserFunction, Object,
                      NamedDefinition, Sql2000),
    TAMZO_CONVERT_ROW(ConvertTrigger, "ConvertTrigger", SQLTrigger, ISQLTrigger, Object, NamedDefinition, Sql2000),
    TAMZO_CONVERT_ROW(ConvertDefault, "ConvertDefault", SQLDefault, ISQLDefault, Object, Definition, Sql2000),
    TAMZO_CONVERT_ROW(ConvertRule, "ConvertRule", SQLRule, ISQLRule, Object, Definition, Sql2000),
    TAMZO_CONVERT_ROW(ConvertUDT, "ConvertUDT", SQLUDT, ISQLUDT, Object, None, Sql2000),
    TAMZO_CONVERT_ROW(ConvertUser, "ConvertUser", SQLUser, ISQLUser, Object, OwnedDefinition, Sql2000),
    TAMZO_CONVERT_ROW(ConvertRole, "ConvertRole", SQLRole, ISQLRole, Object, Definition, Sql2000),
    TAMZO_CONVERT_ROW(ConvertFullTextColumn, "ConvertFullTextColumn", SQLFullTextColumn, ISQLFullTextColumn, Part,
                      None, Sql2000),
    TAMZO_CONVERT_ROW(ConvertFullTextIndex, "ConvertFullTextIndex", SQLFullTextIndex, ISQLFullTextIndex, Part, None,
                      Sql2000),
    TAMZO_CONVERT_ROW(ConvertLogin, "ConvertLogin", SQLLogin, ISQLLogin, Object, None, Sql2000),
    TAMZO_CONVERT_ROW(ConvertSynonym, "ConvertSynonym", SQLSynonym, ISQLSynonym, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertAssembly, "ConvertAssembly", SQLAssembly, ISQLAssembly, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertAssemblyFile, "ConvertAssemblyFile", SQLAssemblyFile, ISQLAssemblyFile, Part, None,
                      Sql2005),
    TAMZO_CONVERT_ROW(ConvertXMLSchemaCollection, "ConvertXMLSchemaCollection", SQLXMLSchemaCollection,
                      ISQLXMLSchemaCollection, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertMessageType, "ConvertMessageType", SQLMessageType, ISQLMessageType, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertContract, "ConvertContract", SQLContract, ISQLContract, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertContractMessage, "ConvertContractMessage", SQLContractMessage, ISQLContractMessage, Part,
                      None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertQueue, "ConvertQueue", SQLQueue, ISQLQueue, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertService, "ConvertService", SQLService, ISQLService, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertRoute, "ConvertRoute", SQLRoute, ISQLRoute, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertRemoteServiceBinding, "ConvertRemoteServiceBinding", SQLRemoteServiceBinding,
                      ISQLRemoteServiceBinding, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertDBSchema, "ConvertDBSchema", SQLDBSchema, ISQLDBSchema, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertPartitionFunction, "ConvertPartitionFunction", SQLPartitionFunction,
                      ISQLPartitionFunction, Object, OwnedDefinition, Sql2005),
    TAMZO_CONVERT_ROW(ConvertPartitionScheme, "ConvertPartitionScheme", SQLPartitionScheme, ISQLPartitionScheme, Object,
                      OwnedDefinition, Sql2005),
    TAMZO_CONVERT_ROW(ConvertCertificate, "ConvertCertificate", SQLCertificate, ISQLCertificate, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertAsymmetricKey, "ConvertAsymmetricKey", SQLAsymmetricKey, ISQLAsymmetricKey, Object, None,
                      Sql2005),
    TAMZO_CONVERT_ROW(ConvertSymmetricKey, "ConvertSymmetricKey", SQLSymmetricKey, ISQLSymmetricKey, Object, None,
                      Sql2005),
    TAMZO_CONVERT_ROW(ConvertEventNotification, "ConvertEventNotification", SQLEventNotification,
                      ISQLEventNotification, Object, None, Sql2005),
    TAMZO_CONVERT_ROW(ConvertStoplist, "ConvertStoplist", SQLStoplist, ISQLStoplist, Object, None, Sql2008),
    TAMZO_CONVERT_ROW(ConvertStopword, "ConvertStopword", SQLStopword, ISQLStopWord, Cast, None, Sql2008),
    TAMZO_CONVERT_ROW(ConvertTablePartition, "ConvertTablePartition", SQLTablePartition, ISQLTablePartition, Cast, None,
                      Sql2008),
    TAMZO_CONVERT_ROW(ConvertPlanGuide, "ConvertPlanGuide", SQLPlanGuide, ISQLPlanGuide, Object, None, Sql2008),
    TAMZO_CONVERT_ROW(ConvertBrokerPriority, "ConvertBrokerPriority", SQLBrokerPriority, ISQLBrokerPriority, Object,
                      None, Sql2008),
};

#undef TAMZO_CONVERT_ROW

constexpr bool kindTableInOrder()
{
    for (int i = 0; i < int(KindId::Count); ++i)
        if (convertKinds[i].id != KindId(i))
            return false;
    return std::size(convertKinds) == std::size_t(KindId::Count);
}
static_assert(kindTableInOrder(), "one row per kind, in the order of KindId");

constexpr const ConvertKind &convertKind(KindId id) { return convertKinds[int(id)]; }

// The interface a kind's new object and source are initialised and copied
// through: the member's own parameter type, or for a cast the kind's
// interface.
template <KindId K, class T>
struct WorkInterface
{
    using type = T;
};
template <class T>
struct WorkInterface<KindId::ConvertStopword, T>
{
    using type = ISQLStopWord;
};
template <class T>
struct WorkInterface<KindId::ConvertTablePartition, T>
{
    using type = ISQLTablePartition;
};

// The mode arguments of a member.
struct ConvertRequest
{
    bool ConvertOnly = false;
    int OwnerMode = omCompare;
};

// PrepareDefinition with the options read now from the converter's
// options object. On failure (its own, or the options object's) sends the
// class's prepareError followed by the message with code 0, empties
// Result and answers false.
bool prepareDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                       const QString &Definition, const DefinitionArguments &Arguments, QString &Result);

namespace detail {
// A new object of the kind's class, asked for its interface; raises
// com::ComError.
com::ComPtr<com::IUnknown> createKindObject(const ConvertKind &kind);
// Raises the error of an interface the object does not offer.
[[noreturn]] void raiseNoInterface(const com::Guid &classId);
// Sends "Error in <member>: " and the message of the error being handled.
void reportFailure(const ConverterReferences &references, const ConvertKind &kind);

// The adjustments. Those that rewrite a definition answer false when
// PrepareDefinition failed (it has reported; the copied definition
// stays); lowerNames is the option "IgnoreObjectNameCase" as read before
// the copy.
bool adjustNamedDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                           IDefinition *created, IDefinition *object, IDefinition *other,
                           const ConvertRequest &request, bool lowerNames);
bool adjustDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                      IBaseDefinition *created, const ConvertRequest &request);
bool adjustOwnedDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                           IBaseDefinition *created, IBaseObject *object, IBaseObject *other,
                           const ConvertRequest &request, bool lowerNames);
//
// Column: the size rule; then, with an other column, its default and
// computed texts (each lower-cased under "IgnoreObjectNameCase" and, where
// the form counts it, stripped of blanks under "IgnoreSpaces") are aligned
// with the other column's when they differ - the defaults only when both
// are there, the computed texts only when both columns are computed - and
// the aligned text is stored when the alignment changed it and it is the
// same expression as before (textalignment.h); last the type owner is
// cleared where the form says so.
void adjustColumn(const ConverterReferences &references, const ColumnForm &form, IColumn *created, IColumn *other);
// Constraint: with an other constraint, the check clause prepared the same
// way; two clauses that mention null and differ only in the letter case of
// NULL, IS and NOT give the other clause; any others are aligned and
// stored as columns are.
void adjustConstraint(const ConverterReferences &references, ConstraintForm form, IConstraint *created,
                      IConstraint *other);
void adjustIndex(bool locks, IIndex *created);
// Permission: an action name that is empty once blanks and control
// characters are trimmed becomes the name of the source's action code
// (its low byte), when the code has one.
void adjustPermission(PermissionForm form, IPermission *created, IPermission *object);

// The object as the work interface W: itself when W is its own type,
// otherwise asked for W, raising when it does not offer it.
template <class W, class T>
com::ComPtr<W> workAs(T *object, const com::Guid &classId)
{
    if constexpr (std::is_same_v<W, T>) {
        return com::ComPtr<W>(object);
    } else {
        com::ComPtr<W> work = com::queryAs<W>(object);
        if (!work)
            raiseNoInterface(classId);
        return work;
    }
}
} // namespace detail

template <KindId K, class T>
bool convertObject(const ConverterReferences &references, const ConverterClass &converterClass, T *object,
                   T *other, com::ComPtr<T> &newObject, const ConvertRequest &request)
{
    constexpr const ConvertKind &kind = convertKind(K);
    using W = typename WorkInterface<K, T>::type;
    static_assert((kind.copy == CopyForm::Cast) == !std::is_same_v<W, T>, "a cast kind names its interface");
    static_assert((kind.copy == CopyForm::Object) == std::is_base_of_v<IBaseObject, W>,
                  "schema objects and parts are initialised and copied each their way");
    constexpr bool ownerRules =
        kind.adjustment == Adjustment::NamedDefinition || kind.adjustment == Adjustment::OwnedDefinition;
    try {
        const bool lowerNames = ownerRules && references.option(ConverterOption::IgnoreObjectNameCase);
        newObject = nullptr;
        newObject = detail::createKindObject(kind).template query<T>();
        if (!newObject)
            detail::raiseNoInterface(kind.classId);
        const com::ComPtr<W> work = detail::workAs<W>(newObject.get(), kind.classId);
        const com::ComPtr<W> source = object ? detail::workAs<W>(object, kind.classId) : com::ComPtr<W>();
        if constexpr (kind.copy == CopyForm::Object) {
            work->Initialise(references.FEvents.get(), references.FOptions.get());
            if (!work->CopyFrom(source.get(), false))
                return false;
        } else {
            work->Initialise(references.FEvents.get());
            if (!work->CopyFrom(source.get()))
                return false;
        }

        T *const created = newObject.get();
        const ConverterForms &forms = converterClass.forms;
        if constexpr (kind.adjustment == Adjustment::NamedDefinition)
            return detail::adjustNamedDefinition(references, converterClass, created, object, other, request,
                                                 lowerNames);
        else if constexpr (kind.adjustment == Adjustment::Definition)
            return detail::adjustDefinition(references, converterClass, created, request);
        else if constexpr (kind.adjustment == Adjustment::OwnedDefinition)
            return detail::adjustOwnedDefinition(references, converterClass, created, object, other, request,
                                                 lowerNames);
        else if constexpr (kind.adjustment == Adjustment::Column)
            detail::adjustColumn(references, forms.column, created, other);
        else if constexpr (kind.adjustment == Adjustment::Constraint)
            detail::adjustConstraint(references, forms.constraint, created, other);
        else if constexpr (kind.adjustment == Adjustment::Index)
            detail::adjustIndex(forms.indexLocks, created);
        else if constexpr (kind.adjustment == Adjustment::Permission)
            detail::adjustPermission(forms.permission, created, object);
        return true;
    } catch (const std::exception &) {
        detail::reportFailure(references, kind);
        return false;
    }
}

} // namespace tamzo::convert
