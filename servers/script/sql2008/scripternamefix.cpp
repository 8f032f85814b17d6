// The name-fixing scripts: an object re-created from the definition the
// model holds for it (unqualified names), a view from its own definition
// (SELECT * views) and an object from its corrected definition
// (incorrectly named objects; defaults and rules with their bindings).
//
// The three forms share one routine over a small row (the report's name,
// whether every object is a view, whether ALTER AUTHORIZATION follows).
// The definition is executed as exec(N'...') by the definition batch of
// the change scripts, which also tells where it lies: Start is the index
// of its exec line in the script as written and Lines its body's line
// count, so the fix-script runner (scriptbatches.h) sends those lines as
// they are. Defaults and rules have no protected range (-1).

#include "scripterlayer.h"
#include "sql2008helpers.h"

#include "definitiontexts.h"
#include "ioptions.h"
#include "scriptpieces.h"
#include "scripttext.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::script {

// One row of fixed settings for each name fix. WriteNameFixScript reads the two flags; the
// wrappers further down read operation and hand it to Guarded. A further fix of this shape needs a
// row and a wrapper, not another routine.
struct SqlScripterLayer::NameFixForm
{
    const char *operation;
    bool alwaysView;    // the kind is "View" whatever the object's type
    bool authorization; // ALTER AUTHORIZATION to the object's principal
};

namespace {

// Gives the word used in the header, the footer and the drop statement. A type outside these four
// yields an empty string; WriteIncorrectNameScript branches off defaults and rules before their
// kind is asked for here.
QString kindName(int ObjectType)
{
    switch (ObjectType) {
    case otView:
        return QStringLiteral("View");
    case otSP:
        return QStringLiteral("Procedure");
    case otTrigger:
        return QStringLiteral("Trigger");
    case otFunction:
        return QStringLiteral("Function");
    default:
        return {};
    }
}

const SqlScripterLayer::NameFixForm kQualifyName{"CreateQualifyNameScript", false, true};
const SqlScripterLayer::NameFixForm kStarView{"CreateStarViewScript", true, false};
const SqlScripterLayer::NameFixForm kIncorrectName{"CreateIncorrectNameScript", false, false};

} // namespace

// Takes off the properties and permissions, drops or alters the object, then puts everything back
// from the same Item, so no converter is passed. A false return can come after text was already
// added to Script, so the script counts only when the answer is true.
bool SqlScripterLayer::WriteNameFixScript(const NameFixForm &Form, const QString &DisplayName,
                                          IComplexDefinition *Item, QString &Script, int &Lines, int &Start)
{
    if (!Item)
        throw com::ComError(com::E_Pointer, QStringLiteral("The object is missing"));
    const QString stored = Item->Definition();
    // This count stands only for an encrypted object, where the routine ends just below with a
    // comment as the whole script. Otherwise it is replaced by the range AppendDefinitionBatch
    // reports.
    Lines = BodyLineCount(stored, Item);
    if (Item->Encrypted()) {
        Script = kEncryptedComment;
        return true;
    }
    const QString owner = Item->Owner();
    const QString name = Item->Name();
    // An empty owner must not leave a leading dot: "dbo" and "V" give "dbo.V", while "" and "V"
    // give "V". LocateCreateStatement gets this same text.
    const QString objectName = owner.isEmpty() ? name : owner + u'.' + name;
    const QString kind = Form.alwaysView ? QStringLiteral("View") : kindName(Item->ObjectType());
    const bool view = Form.alwaysView || Item->ObjectType() == otView;

    CreateScriptHeader(Script, QStringLiteral("Update"), kind, objectName, DisplayName, true, true);
    // On the ALTER path the object survives with its extended properties, and adding one that
    // exists is an error in SQL Server. Removing them first lets the same adding step at the end
    // serve both paths.
    if (Item->Properties() && !ScriptDeletedProperties(Script, Item->Properties().get(), nullptr, false))
        return false;
    if (Item->Permissions() && !ScriptDeletedPermissions(Script, Item->Permissions().get(), owner, name, nullptr, false))
        return false;

    // Without options the object is altered in place; dropping needs the option to be set.
    const bool dropPath = FOptions && FOptions->GetColumnBoolValue(QStringLiteral("DropAndRecreateObjects"));
    QString definition = stored;
    if (dropPath) {
        Script += batch(DropDefinitionStatement(Item, kind)) + CrLf + kTransactionGuard;
    } else {
        QStringList lines = definitions::splitLines(stored);
        int position = -1;
        int lineIndex = -1;
        if (!LocateCreateStatement(lines, objectName, position, lineIndex))
            return false;
        // The position counts from 1, and 6 is the length of CREATE. With "CREATE VIEW V" the
        // position is 1, so characters 0 to 5 are replaced and the line becomes "ALTER VIEW V".
        // The rest of the definition keeps its line breaks.
        lines[lineIndex].replace(position - 1, 6, QStringLiteral("ALTER"));
        definition = definitions::joinLines(lines);
    }
    const DefinitionRange range = AppendDefinitionBatch(Script, definition, Item);
    Start = range.Start;
    Lines = range.Lines;
    bool hadIndexes = false;
    // SQL Server discards a view's indexes on ALTER VIEW as well as on DROP VIEW, so they are
    // written again on both paths.
    if (view && !AddViewIndexes(Script, Item, owner, name, nullptr, hadIndexes))
        return false;
    // For anything but a view hadIndexes stays false, so this step runs; for a view it depends on
    // what AddViewIndexes found.
    if (!hadIndexes)
        AppendDisableTrigger(Script, Item);
    AppendSettingsRestore(Script, Item);

    if (view) {
        // An item that does not offer IView simply counts as having no triggers. The trigger step
        // is told whether the view was altered rather than dropped, because dropping a view takes
        // its triggers with it.
        const com::ComPtr<IView> asView = com::queryAs<IView>(Item);
        const com::ComPtr<IObjectList> triggers = asView ? asView->Triggers() : com::ComPtr<IObjectList>();
        const int count = triggers ? triggers->Count() : 0;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<ITrigger> trigger = listEntry<ITrigger>(triggers.get(), i);
            if (trigger && !AppendViewTrigger(Script, trigger.get(), trigger.get(), !dropPath, nullptr))
                return false;
        }
    }

    // A re-created object belongs to its schema's owner by default, so an explicit principal has
    // to be set again. This needs the form's flag, a flavour with the statement, and both an owner
    // and a principal.
    if (Form.authorization && FFlavour.alterAuthorization && !owner.isEmpty() && !Item->Principal().isEmpty())
        Script += CrLf + kTransactionGuard +
                  batch(QStringLiteral("   ALTER AUTHORIZATION ON Object::") + qualifiedName(owner, name) +
                        QStringLiteral(" TO ") + QuoteName(Item->Principal()));

    if (countOf(Item->Properties().get()) > 0 &&
        !ScriptAddedProperties(Script, Item->Properties().get(), nullptr, false, false, false))
        return false;
    if (countOf(Item->Permissions().get()) > 0 &&
        !ScriptAddedPermissions(Script, Item->Permissions().get(), owner, name, nullptr, false))
        return false;
    return CreateScriptFooter(Script, QStringLiteral("Updated"), kind, objectName, true);
}

bool SqlScripterLayer::WriteQualifyNameScript(const QString &DisplayName, IComplexDefinition *Item, QString &Script,
                                               int &Lines, int &Start)
{
    Script.clear();
    return Guarded(kQualifyName.operation,
                   [&] { return WriteNameFixScript(kQualifyName, DisplayName, Item, Script, Lines, Start); });
}

bool SqlScripterLayer::WriteStarViewScript(const QString &DisplayName, IView *Item, QString &Script, int &Lines,
                                            int &Start)
{
    Script.clear();
    return Guarded(kStarView.operation,
                   [&] { return WriteNameFixScript(kStarView, DisplayName, Item, Script, Lines, Start); });
}

bool SqlScripterLayer::WriteIncorrectNameScript(const QString &DisplayName, ISchema *Schema, IDefinition *Item,
                                                 QString &Script, int &Lines, int &Start)
{
    Script.clear();
    return Guarded(kIncorrectName.operation, [&] {
        if (!Item)
            throw com::ComError(com::E_Pointer, QStringLiteral("The object is missing"));
        // Defaults and rules must be sorted out before the query below: they are fixed together
        // with their bindings, whereas the shared routine works on an IComplexDefinition.
        const int type = Item->ObjectType();
        if (type == otDefault || type == otRule)
            return WriteBoundNameFixScript(DisplayName, Schema, Item, Script, Lines, Start);
        const com::ComPtr<IComplexDefinition> complex = com::queryAs<IComplexDefinition>(Item);
        if (!complex)
            throw com::ComError(com::E_NoInterface, QStringLiteral("The object has no definition settings"));
        return WriteNameFixScript(kIncorrectName, DisplayName, complex.get(), Script, Lines, Start);
    });
}

// The order is fixed by the server: a default or rule cannot be dropped while it is bound, and
// cannot be bound before it exists. Hence unbind, drop, create, rebind. The properties vanish with
// the dropped object, so they are only added, not removed first.
bool SqlScripterLayer::WriteBoundNameFixScript(const QString &DisplayName, ISchema *Schema, IDefinition *Item,
                                               QString &Script, int &Lines, int &Start)
{
    Lines = -1;
    Start = -1;
    const bool isDefault = Item->ObjectType() == otDefault;
    const QString kind = isDefault ? QStringLiteral("Default") : QStringLiteral("Rule");
    const QString owner = Item->Owner();
    const QString name = Item->Name();
    const QString objectName = owner + u'.' + name;
    const com::ComPtr<IDefault> asDefault = com::queryAs<IDefault>(Item);
    const com::ComPtr<IRule> asRule = com::queryAs<IRule>(Item);
    // Only the pointer matching the kind is checked; the other may be null, and the lambda below
    // does not touch it.
    if (isDefault ? !asDefault : !asRule)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The object is not a ") + kind.toLower());
    const auto bindings = [&](bool Drop) {
        if (isDefault)
            return Drop ? DropDefaultBindings(Script, Schema, asDefault.get())
                        : RebindDefaultBindings(Script, Schema, asDefault.get());
        return Drop ? DropRuleBindings(Script, Schema, asRule.get()) : RebindRuleBindings(Script, Schema, asRule.get());
    };

    if (!CreateScriptHeader(Script, QStringLiteral("Update"), kind, objectName, DisplayName, true, true))
        return false;
    if (!bindings(true))
        return false;
    Script += CrLf + kTransactionGuard +
              batch(QStringLiteral("   DROP ") + kind.toUpper() + u' ' + objectTarget(owner, name)) + CrLf +
              kTransactionGuard;
    // CREATE DEFAULT and CREATE RULE must stand alone in their batch, but the guard text precedes
    // them here. Running the definition through exec gives it a batch of its own, and QuoteStr
    // prepares it for the surrounding N'...' literal.
    Script += batch(QStringLiteral("   exec(N'") + QuoteStr(BoundDefinitionBody(Item->Definition())) + QStringLiteral("')")) + CrLf +
              kTransactionGuardNoTest;
    if (!bindings(false))
        return false;
    if (countOf(Item->Properties().get()) > 0 &&
        !ScriptAddedProperties(Script, Item->Properties().get(), nullptr, false, false, false))
        return false;
    return CreateScriptFooter(Script, QStringLiteral("Updated"), kind, objectName, true);
}

} // namespace tamzo::script
