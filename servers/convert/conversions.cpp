#include "conversions.h"

#include "texthelpers.h"

namespace tamzo::convert {

bool prepareDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                       const QString &Definition, const DefinitionArguments &Arguments, QString &Result)
{
    const QString prefix = QLatin1String(converterClass.prepareError);
    try {
        DefinitionOptions options;
        options.IgnoreObjectNameCase = references.option("IgnoreObjectNameCase");
        options.IgnoreCRLF = references.option("IgnoreCRLF");
        options.IgnoreSETStatements = references.option("IgnoreSETStatements");
        options.IgnoreCase = references.option("IgnoreCase");
        options.IgnoreSpaces = references.option("IgnoreSpaces");
        options.IgnoreTabs = references.option("IgnoreTabs");
        options.IgnoreComments = references.option("IgnoreComments");
        PreparedDefinition prepared = PrepareDefinition(Definition, Arguments, options);
        if (prepared.Success) {
            Result = std::move(prepared.Result);
            return true;
        }
        references.report(prefix + prepared.Error);
    } catch (const std::exception &) {
        references.report(prefix + com::currentExceptionMessage());
    }
    Result.clear();
    return false;
}

namespace detail {

com::ComPtr<com::IUnknown> createKindObject(const ConvertKind &kind)
{
    void *out = nullptr;
    com::checkStatus(com::createInstance(kind.classId, kind.interfaceId, &out), QString(), kind.classId);
    return com::ComPtr<com::IUnknown>::adopt(static_cast<com::IUnknown *>(out));
}

bool adjustDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                      IDefinition *created, IDefinition *object, IDefinition *other, const ConvertRequest &request,
                      bool lowerNames)
{
    DefinitionArguments arguments;
    arguments.ConvertOnly = request.ConvertOnly;
    // The header loses its delimiters when this side writes them and the
    // other side does not.
    arguments.RemoveBrackets = other && created->BracketName() && !other->BracketName();
    arguments.RemoveQuotes = other && created->QuoteName() && !other->QuoteName();

    int ownerMode = request.OwnerMode;
    QString otherOwner;
    if (ownerMode == omReplace) {
        if (other)
            otherOwner = other->Owner();
        else
            ownerMode = omLeave;
    }
    // Owners compared and the same on both sides (or no other side): the
    // owners stay; otherwise they are rewritten as the mode says.
    if (references.option("CompareOwners")
        && (!other || Lower(object->Owner(), lowerNames, false) == Lower(other->Owner(), lowerNames, false))) {
        arguments.ReplaceOwner = false;
        arguments.OwnerMode = omCompare;
    } else {
        arguments.ReplaceOwner = true;
        arguments.OtherOwner = otherOwner;
        arguments.OwnerMode = ownerMode;
    }
    arguments.OwnerLine = created->OwnerLine();
    arguments.OwnerPos = created->OwnerPos();
    arguments.Name = created->Name();
    arguments.Owner = created->Owner();

    QString result;
    if (!prepareDefinition(references, converterClass, created->Definition(), arguments, result))
        return false;
    created->SetDefinition(result);
    return true;
}

void reportFailure(const ConverterReferences &references, const ConvertKind &kind)
{
    references.report(QStringLiteral("Error in ") + QLatin1String(kind.member) + QStringLiteral(": ")
                      + com::currentExceptionMessage());
}

} // namespace detail

} // namespace tamzo::convert
