/*
 * Adjusts a newly created object in place so that its text and settings can be compared with a
 * counterpart from the other side. For definitions, an adjuster fills a DefinitionArguments,
 * rewriteDefinition hands it with the object's text to prepareDefinition, and the result is stored
 * only on success. Column and constraint expressions are instead lowered, stripped of spaces and
 * aligned with the counterpart's text, as the options ask. The counterpart may be null wherever
 * one is taken. Definition failures are reported and answered as false; the column, constraint,
 * index and permission adjusters catch nothing, so an exception there reaches their caller.
 */
#include "conversions.h"

#include "textalignment.h"

#include "texthelpers.h"

#include <optional>

namespace tamzo::convert {

// The options are read inside the try, so a failure while reading one is reported like a failure
// of the preparation itself. Only exceptions derived from std::exception are turned into a report;
// others pass through.
bool prepareDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                       const QString &Definition, const DefinitionArguments &Arguments, QString &Result)
{
    const QString prefix = QLatin1String(converterClass.prepareError);
    try {
        DefinitionOptions options;
        options.IgnoreObjectNameCase = references.option(ConverterOption::IgnoreObjectNameCase);
        options.IgnoreCRLF = references.option(ConverterOption::IgnoreCRLF);
        options.IgnoreSETStatements = references.option(ConverterOption::IgnoreSETStatements);
        options.IgnoreCase = references.option(ConverterOption::IgnoreCase);
        options.IgnoreSpaces = references.option(ConverterOption::IgnoreSpaces);
        options.IgnoreTabs = references.option(ConverterOption::IgnoreTabs);
        options.IgnoreComments = references.option(ConverterOption::IgnoreComments);
        PreparedDefinition prepared = PrepareDefinition(Definition, Arguments, options);
        if (prepared.Success) {
            Result = std::move(prepared.Result);
            return true;
        }
        references.report(prefix + prepared.Error);
    } catch (const std::exception &) {
        references.report(prefix + com::currentExceptionMessage());
    }
    // Both failure paths meet here after their report, so a caller that gets false also gets an
    // empty Result and never a half-prepared text.
    Result.clear();
    return false;
}

namespace detail {

// The status is checked before the pointer is adopted, because out holds an object only after a
// successful creation. The cast relies on every COM interface deriving from IUnknown, which lets
// one return type serve all kinds.
com::ComPtr<com::IUnknown> createKindObject(const ConvertKind &kind)
{
    void *out = nullptr;
    com::checkStatus(com::createInstance(kind.classId, kind.interfaceId, &out), QString(), kind.classId);
    return com::ComPtr<com::IUnknown>::adopt(static_cast<com::IUnknown *>(out));
}

void raiseNoInterface(const com::Guid &classId)
{
    throw com::ComError(com::E_NoInterface, com::statusText(com::E_NoInterface), classId);
}

// Call it from inside a catch block: the message text is taken from the exception being handled at
// that moment.
void reportFailure(const ConverterReferences &references, const ConvertKind &kind)
{
    references.report(QStringLiteral("Error in ") + QLatin1String(kind.member) + QStringLiteral(": ")
                      + com::currentExceptionMessage());
}

namespace {

// Fills the owner arguments: the owners stay when "CompareOwners" is on
// and the two owners are the same (or there is no other object);
// otherwise they are rewritten as OwnerMode says, a request for the other
// object's owner falling back to no rewrite when there is no other object.
void setOwnerArguments(const ConverterReferences &references, IBaseObject *object, IBaseObject *other,
                       const ConvertRequest &request, bool lowerNames, DefinitionArguments &arguments)
{
    // Copied because the mode may fall back to omLeave below, while the caller's request has to
    // stay as it is.
    int ownerMode = request.OwnerMode;
    QString otherOwner;
    if (ownerMode == omReplace) {
        if (other)
            otherOwner = other->Owner();
        else
            ownerMode = omLeave;
    }
    // The owners' case is ignored only with lowerNames, so "DBO" and "dbo" then count as the same
    // owner and stay; spaces always count. With the option on and no counterpart, the owners stay
    // too.
    if (references.option(ConverterOption::CompareOwners)
        && (!other || Lower(object->Owner(), lowerNames, false) == Lower(other->Owner(), lowerNames, false))) {
        arguments.ReplaceOwner = false;
        arguments.OwnerMode = omCompare;
    } else {
        // otherOwner is filled only for omReplace with a counterpart; in the other modes an empty
        // text is passed on.
        arguments.ReplaceOwner = true;
        arguments.OtherOwner = otherOwner;
        arguments.OwnerMode = ownerMode;
    }
}

// Rewrites the new object's definition; false when the normalisation
// failed (the copied definition stays).
bool rewriteDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                       IBaseDefinition *created, const DefinitionArguments &arguments)
{
    QString result;
    if (!prepareDefinition(references, converterClass, created->Definition(), arguments, result))
        return false;
    created->SetDefinition(result);
    return true;
}

// The arguments of a definition without a header to fix.
DefinitionArguments headerlessArguments(const ConvertRequest &request)
{
    DefinitionArguments arguments;
    arguments.ConvertOnly = request.ConvertOnly;
    arguments.OwnerLine = 0;
    arguments.OwnerPos = 0;
    return arguments;
}

// The aligned text, when the alignment changed it and it is still the
// same expression; an empty optional otherwise.
std::optional<QString> alignedText(const QString &text, const QString &reference)
{
    // The alignment edits its argument, so it works on a copy: the unaligned text is still needed
    // to check that the expression kept its meaning.
    QString aligned = text;
    if (AlignParentheses(aligned, reference) && SameExpression(aligned, text))
        return aligned;
    return std::nullopt;
}

// Lower(text, toLower, removeSpaces), sharing the text itself when that
// would change nothing (no copy made).
QString lowered(const QString &text, bool toLower, bool removeSpaces)
{
    // Stops at the first character that would change: with removeSpaces, "a b" goes to Lower at
    // its space, while "ab" is returned as it is.
    for (const QChar c : text)
        if ((removeSpaces && c == u' ') || (toLower && LowerChar(c.unicode()) != c.unicode()))
            return Lower(text, toLower, removeSpaces);
    return text;
}

// Lowers only A to Z, by adding 32 ('A' is 65, 'a' is 97); accented and other letters keep their
// case. The text is taken by value, so the caller's string does not change.
QString lowerAToZ(QString text)
{
    for (QChar &c : text)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return text;
}

// Matches the letters anywhere, even inside a longer word; it only decides whether the closer NULL
// comparison is worth making.
bool containsNull(const QString &text)
{
    return lowerAToZ(text).contains(QStringLiteral("null"));
}

// Trims characters up to U+0020 at both ends.
QStringView trimmedControls(QStringView text)
{
    // Only the view shrinks and nothing is copied, so the viewed text must outlive the result. A
    // text of nothing but such characters ends up empty.
    while (!text.isEmpty() && text.front().unicode() <= 0x20)
        text = text.mid(1);
    while (!text.isEmpty() && text.back().unicode() <= 0x20)
        text.chop(1);
    return text;
}

} // namespace

// All arguments are collected before the rewrite, since they describe the header of the text that
// created holds now. Without a counterpart no delimiters are removed.
bool adjustNamedDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                           IDefinition *created, IDefinition *object, IDefinition *other,
                           const ConvertRequest &request, bool lowerNames)
{
    DefinitionArguments arguments;
    arguments.ConvertOnly = request.ConvertOnly;
    // The header loses its delimiters when this side writes them and the
    // other side does not.
    arguments.RemoveBrackets = other && created->BracketName() && !other->BracketName();
    arguments.RemoveQuotes = other && created->QuoteName() && !other->QuoteName();
    // The owners compared are those of object and other; the owner to be found in the text is
    // taken from created further down.
    setOwnerArguments(references, object, other, request, lowerNames, arguments);
    arguments.OwnerLine = created->OwnerLine();
    arguments.OwnerPos = created->OwnerPos();
    arguments.Name = created->Name();
    arguments.Owner = created->Owner();
    return rewriteDefinition(references, converterClass, created, arguments);
}

bool adjustDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                      IBaseDefinition *created, const ConvertRequest &request)
{
    return rewriteDefinition(references, converterClass, created, headerlessArguments(request));
}

// Combines the zero owner position of a headerless definition with the owner choice used for named
// ones. The present owner is passed only when it is to be rewritten.
bool adjustOwnedDefinition(const ConverterReferences &references, const ConverterClass &converterClass,
                           IBaseDefinition *created, IBaseObject *object, IBaseObject *other,
                           const ConvertRequest &request, bool lowerNames)
{
    DefinitionArguments arguments = headerlessArguments(request);
    setOwnerArguments(references, object, other, request, lowerNames, arguments);
    if (arguments.ReplaceOwner)
        arguments.Owner = created->Owner();
    return rewriteDefinition(references, converterClass, created, arguments);
}

void adjustColumn(const ConverterReferences &references, const ColumnForm &form, IColumn *created, IColumn *other)
{
    // The limits differ because nvarchar takes two bytes per character: 4000 characters and 8000
    // single bytes fill the same space. Other types keep "-1".
    if (form.size == SizeRule::Limited && created->Size() == u"-1") {
        const QString type = created->DataType();
        if (type == u"nvarchar")
            created->SetSize(QStringLiteral("4000"));
        else if (type == u"varbinary" || type == u"varchar")
            created->SetSize(QStringLiteral("8000"));
    }
    if (other) {
        // The reverse of the limiting above, made only when the counterpart has the same type and
        // size "-1". A varchar of "8000" then becomes "-1", while one of "500" stays and still
        // shows as a difference.
        if (form.size == SizeRule::Unlimited) {
            const QString type = other->DataType();
            if (created->DataType() == type && other->Size() == u"-1"
                && (type == u"nvarchar" || type == u"varbinary" || type == u"varchar")) {
                if (type == u"nvarchar" && created->Size() == u"4000")
                    created->SetSize(QStringLiteral("-1"));
                else if (created->Size() == u"8000")
                    created->SetSize(QStringLiteral("-1"));
            }
        }
        const bool lower = references.option(ConverterOption::IgnoreObjectNameCase);
        // Spaces are dropped only when both the form and the user's option allow it.
        const bool spaces = form.ignoreSpaces && references.option(ConverterOption::IgnoreSpaces);

        // A default only when both columns have one: aligning with an
        // empty text would leave a stray parenthesis or take one away.
        // (An empty text stays empty when lowered.)
        const QString defaultValue = created->DefaultValue();
        const QString otherDefault = other->DefaultValue();
        if (!defaultValue.isEmpty() && !otherDefault.isEmpty()) {
            // The lowered text is a working copy. It reaches the column only if the alignment
            // succeeds; otherwise the default keeps its original case and spaces.
            const QString text = lowered(defaultValue, lower, spaces);
            const QString reference = lowered(otherDefault, lower, spaces);
            // Tested for emptiness again because a default made only of spaces becomes empty once
            // they are removed.
            if (!text.isEmpty() && !reference.isEmpty() && text != reference)
                if (const auto aligned = alignedText(text, reference))
                    created->SetDefaultValue(*aligned);
        }

        if (created->Computed() && other->Computed()) {
            const QString computed = lowered(created->ComputedValue(), lower, spaces);
            const QString otherComputed = lowered(other->ComputedValue(), lower, spaces);
            if (computed != otherComputed)
                if (const auto aligned = alignedText(computed, otherComputed))
                    created->SetComputedValue(*aligned);
        }
    }
    // Applies with or without a counterpart, hence its place outside the block above.
    if (form.clearUDTOwner)
        created->SetUDTOwner(QString());
}

void adjustConstraint(const ConverterReferences &references, ConstraintForm form, IConstraint *created,
                      IConstraint *other)
{
    if (form == ConstraintForm::Copy)
        return;
    const bool prepared = form == ConstraintForm::AlignPrepared;
    // Set before the check for a counterpart, so a constraint that exists on one side only gets
    // these values as well.
    if (prepared) {
        created->SetAllowRowLocks(com::WordTrue);
        created->SetAllowPageLocks(com::WordTrue);
    }
    if (!other)
        return;
    QString text = created->CheckClause();
    QString reference = other->CheckClause();
    // The prepared form stores the lowered clause at once, the other form lowers only for the
    // comparison. With "(A>0)" against "(a>0)" and spaces not ignored, both compare equal, but the
    // prepared form ends with "(a>0)" and the other keeps "(A>0)".
    if (references.option(ConverterOption::IgnoreObjectNameCase)) {
        if (prepared) {
            text = lowerAToZ(text);
            reference = lowerAToZ(reference);
            created->SetCheckClause(text);
        } else {
            text = Lower(text, true, false);
            reference = Lower(reference, true, false);
        }
    }
    if (references.option(ConverterOption::IgnoreSpaces)) {
        text = Lower(text, false, true);
        reference = Lower(reference, false, true);
        // Stored before the comparison, so the clause loses its spaces even when both sides turn
        // out equal: "(a > 0)" becomes "(a>0)". Any lowering done above is stored with it, in
        // either form.
        created->SetCheckClause(text);
    }
    if (text == reference)
        return;
    // Clauses that differ only in the case of NULL, IS and NOT take the
    // other side's text; any others are aligned.
    if (containsNull(text) && containsNull(reference) && DifferOnlyInNullCase(text, reference))
        created->SetCheckClause(reference);
    else if (const auto aligned = alignedText(text, reference))
        created->SetCheckClause(*aligned);
}

// Without locks the index keeps the values it already has.
void adjustIndex(bool locks, IIndex *created)
{
    if (locks) {
        created->SetAllowRowLocks(com::WordTrue);
        created->SetAllowPageLocks(com::WordTrue);
    }
}

void adjustPermission(PermissionForm form, IPermission *created, IPermission *object)
{
    if (form == PermissionForm::Copy)
        return;
    // A name is looked up only when the present one is blank, and a code without a name leaves it
    // blank. The mask keeps the low byte of the action code: 0x1C1 is looked up as 0xC1, or 193.
    if (trimmedControls(created->ActionName()).isEmpty())
        if (const QString name = PermissionActionName(object->GetColumnIntValue(QStringLiteral("Action")) & 0xFF);
            !name.isEmpty())
            created->SetActionName(name);
    // These three values are fixed and overwrite whatever the permission held, whether or not a
    // name was filled in above.
    if (form == PermissionForm::ActionNameAndOwner) {
        created->SetDatabasePermission(com::WordFalse);
        created->SetOwnerClass(QStringLiteral("OBJECT"));
        created->SetIncludeOwner(com::WordTrue);
    }
}

} // namespace detail

} // namespace tamzo::convert
