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
// How a kind is initialised and copied follows from its interface: a
// schema object (on IBaseObject) takes the events and options objects and
// is copied with CopyFrom(Source, false).

#include "converter.h"
#include "converterclasses.h"
#include "preparedefinition.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/errors.h"

#include <stdexcept>
#include <type_traits>

namespace tamzo::convert {

// What follows the copy.
enum class Adjustment {
    // The definition rewritten by PrepareDefinition with its header fixed
    // and its owners handled by "CompareOwners" and OwnerMode (views,
    // procedures, functions, triggers).
    NamedDefinition,
};

enum class KindId { View, Procedure, Function, Trigger };

struct ConvertKind
{
    KindId id;
    const char *member;    // as named in "Error in <member>: "
    com::Guid classId;     // the new object's class
    com::Guid interfaceId; // asked of it
    Adjustment adjustment;
};

inline constexpr ConvertKind convertKinds[] = {
    {KindId::View, "ConvertView", catalogue::CLASS_SQLView, catalogue::IID_ISQLView, Adjustment::NamedDefinition},
    {KindId::Procedure, "ConvertProcedure", catalogue::CLASS_SQLStoredProcedure, catalogue::IID_ISQLStoredProcedure,
     Adjustment::NamedDefinition},
    {KindId::Function, "ConvertUserFunction", catalogue::CLASS_SQLUserFunction, catalogue::IID_ISQLUserFunction,
     Adjustment::NamedDefinition},
    {KindId::Trigger, "ConvertTrigger", catalogue::CLASS_SQLTrigger, catalogue::IID_ISQLTrigger,
     Adjustment::NamedDefinition},
};

constexpr const ConvertKind &convertKind(KindId id) { return convertKinds[int(id)]; }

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
// A new object of the kind's class, asked for its interface and then for
// T; raises com::ComError.
com::ComPtr<com::IUnknown> createKindObject(const ConvertKind &kind);
// The adjustment of a definition kind; false when PrepareDefinition failed
// (it has reported; the copied definition stays).
bool adjustDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                      IDefinition *created, IDefinition *object, IDefinition *other, const ConvertRequest &request,
                      bool lowerNames);
// Sends "Error in <member>: " and the message of the error being handled.
void reportFailure(const ConverterReferences &references, const ConvertKind &kind);
} // namespace detail

template <class T>
bool convertObject(const ConverterReferences &references, const ConverterClass &converterClass,
                   const ConvertKind &kind, T *object, T *other, com::ComPtr<T> &newObject,
                   const ConvertRequest &request)
{
    static_assert(std::is_base_of_v<IDefinition, T>, "a definition kind");
    try {
        const bool lowerNames = references.option("IgnoreObjectNameCase");
        newObject = nullptr;
        newObject = detail::createKindObject(kind).template query<T>();
        if (!newObject)
            throw com::ComError(com::E_NoInterface, com::statusText(com::E_NoInterface), kind.classId);
        newObject->Initialise(references.FEvents.get(), references.FOptions.get());
        if (!newObject->CopyFrom(object, false))
            return false;
        switch (kind.adjustment) {
        case Adjustment::NamedDefinition:
            return detail::adjustDefinition(references, converterClass, newObject.get(), object, other, request,
                                            lowerNames);
        }
        return true;
    } catch (const std::exception &) {
        detail::reportFailure(references, kind);
        return false;
    }
}

} // namespace tamzo::convert
