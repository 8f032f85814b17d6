// Views, procedures, functions and triggers: created, dropped, and changed
// either by dropping and creating again or by turning the new text's
// CREATE into ALTER, each through the layer's definition batch
// (scripterdefinitions.cpp); and the check of an edited definition that
// must name its object correctly. Every SQL Server target writes them
// alike; the flavour says where "TOP (100) PERCENT" loses its
// parentheses, and a target with full-text indexes on views adds them
// (AddViewFullTextIndex). A changed view or function that schema-bound
// objects use is left as it is, with a comment and a warning: SQL Server
// neither alters nor drops it then. Nor does it a procedure, function or
// DML trigger that OBJECT plan guides name: each guide is taken off
// before the change and the source's guide of its name put back after
// it, in the same transaction; a module named by a guide that the source
// lacks (which the script may or may not drop on its own) is left as it
// is, with a comment and a warning. A changed view's triggers, dropped
// with it or each on its own after ALTER VIEW, have their guides taken
// off and put back alike; a trigger named by a guide the source lacks is
// left as it is after ALTER VIEW, and a view that would be dropped with
// it is left as it is.

#include "inuse.h"
#include "scripterlayer.h"
#include "sql2008helpers.h"

#include "definitiontexts.h"
#include "iconverter.h"
#include "scriptpieces.h"
#include "scripttext.h"

#include "ioptions.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::script {

namespace {

// Owner + "." + name, or the name alone without an owner.
QString objectName(IBaseObject *Object)
{
    return Object->Owner().isEmpty() ? Object->Name() : Object->Owner() + u'.' + Object->Name();
}

bool isKind(IBaseObject *Object, int Kind)
{
    return Object->ObjectType() == Kind;
}

bool isAggregate(IBaseObject *Object)
{
    const com::ComPtr<IUserFunction> function = com::queryAs<IUserFunction>(Object);
    return function && function->FunctionType() == ftAggregate;
}

// Whether Object is a view with at least one index.
bool indexedView(IComplexDefinition *Object)
{
    if (!isKind(Object, otView))
        return false;
    const com::ComPtr<IView> view = com::queryAs<IView>(Object);
    return view && countOf(view->Indexes().get()) > 0;
}

} // namespace

QString SqlScripterLayer::DropDefinitionStatement(IComplexDefinition *Object, const QString &KindWord)
{
    const QString word = isAggregate(Object) ? QStringLiteral("AGGREGATE") : KindWord.toUpper();
    QString statement = QStringLiteral("DROP ") + word + u' ';
    if (isKind(Object, otDDLTrigger)) {
        statement += QuoteName(Object->Name());
        const com::ComPtr<ITrigger> trigger = com::queryAs<ITrigger>(Object);
        if (trigger && trigger->TriggerOwner() == toDB)
            statement += QStringLiteral(" ON DATABASE");
        return statement;
    }
    return statement + objectTarget(Object->Owner(), Object->Name());
}

bool SqlScripterLayer::AddViewIndexes(QString &Script, IComplexDefinition *View, const QString &Owner,
                                      const QString &Name, IConverter *Converter, bool &HadIndexes)
{
    HadIndexes = false;
    if (!isKind(View, otView))
        return true;
    const com::ComPtr<IView> view = need<IView>(View, "The view");
    const com::ComPtr<IPropertyList> indexes = view->Indexes();
    if (countOf(indexes.get()) == 0)
        return true;
    HadIndexes = true;
    bool all = true;
    for (int i = 0; i < indexes->Count(); ++i) {
        const com::ComPtr<ISQLIndex> index = listEntry<ISQLIndex>(indexes.get(), i);
        if (!index)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Index %1 of the view is not an ISQLIndex").arg(i));
        all = AddIndex(Script, index.get(), Owner, Name, Converter) && all;
    }
    return all;
}

// ---- added and dropped -------------------------------------------------------------

bool SqlScripterLayer::ScriptAddedComplexDefinition(QString &Script, int &LineCount, int &StartLine,
                                                    IComplexDefinition *NewObject, IComplexDefinition *Object,
                                                    const QString &KindWord, const QString &DisplayName,
                                                    IConverter *Converter)
{
    Script.clear();
    return Guarded("ScriptAddedComplexDefinition", [&] {
        need<IComplexDefinition>(NewObject, "The converted object");
        need<IComplexDefinition>(Object, "The object");
        LineCount = BodyLineCount(NewObject->Definition(), Object);
        if (Object->Encrypted()) {
            Script += kEncryptedComment;
            return true;
        }
        const QString name = objectName(NewObject);
        if (!CreateScriptHeader(Script, QStringLiteral("Create"), KindWord, name, DisplayName, true, true))
            return false;
        // An added view loses the parentheses of TOP (100) PERCENT only
        // when it is indexed.
        const DefinitionRange range =
            AppendDefinitionBatch(Script, NewObject->Definition(), Object, indexedView(Object));
        StartLine = range.Start;
        LineCount = range.Lines;
        // A failed index does not stop the object's script.
        bool hadIndexes = false;
        AddViewIndexes(Script, Object, NewObject->Owner(), NewObject->Name(), Converter, hadIndexes);
        if (!hadIndexes)
            AppendDisableTrigger(Script, Object);
        AppendSettingsRestore(Script, Object);
        if (Object->Properties() &&
            !ScriptAddedProperties(Script, Object->Properties().get(), Converter, false, false, false))
            return false;
        if (Object->Permissions() && !ScriptAddedPermissions(Script, Object->Permissions().get(), NewObject->Owner(),
                                                             NewObject->Name(), Converter, false))
            return false;
        if (!AddViewFullTextIndex(Script, Object, Converter))
            return false;
        return CreateScriptFooter(Script, QStringLiteral("Added"), KindWord, name, true);
    });
}

bool SqlScripterLayer::ScriptDeletedDefinition(QString &Script, IComplexDefinition *Object, const QString &KindWord,
                                               const QString &DisplayName, ISchema *Schema)
{
    Script.clear();
    return Guarded("ScriptDeletedDefinition", [&] {
        need<IComplexDefinition>(Object, "The object");
        const QString name = objectName(Object);
        if (!CreateScriptHeader(Script, QStringLiteral("Delete"), KindWord, name, DisplayName, true, false))
            return false;
        // SQL Server drops no procedure, function or DML trigger while an
        // OBJECT plan guide names it, nor a view while one names a trigger
        // of it. Such a guide is the target's alone, and its own drop comes
        // later (the drops go by kind, plan guides after the modules): it
        // comes off here, while it is still there (the trigger's own drop
        // may have taken it off already).
        QList<inuse::GuideOnModule> guides = inuse::guidesOnModule(Object, nullptr, Schema, nullptr);
        if (const com::ComPtr<IView> view = com::queryAs<IView>(Object))
            guides << inuse::guidesOnTriggers(view->Triggers().get(), Schema);
        const QString drop = QStringLiteral("   ") + DropDefinitionStatement(Object, KindWord);
        Script += CrLf + (guides.isEmpty() ? batch(drop)
                                           : inuse::guidesTakenOff(guides) + kTransactionGuard + batch(drop));
        return CreateScriptFooter(Script, QStringLiteral("Deleted"), KindWord, name, true);
    });
}

// ---- changed -----------------------------------------------------------------------

bool SqlScripterLayer::ScriptModifiedComplexDefinition(QString &Script, int &LineCount, int &StartLine,
                                                       IComplexDefinition *NewTarget, IComplexDefinition *NewSource,
                                                       IComplexDefinition *Target, IComplexDefinition *Source,
                                                       IComplexCompare *CompareItem, const QString &KindWord,
                                                       const QString &DisplayName, IConverter *TargetConverter,
                                                       IConverter *SourceConverter, ISchema *TargetSchema,
                                                       ISchema *SourceSchema)
{
    Script.clear();
    return Guarded("ScriptModifiedComplexDefinition", [&] {
        need<IComplexDefinition>(NewTarget, "The converted target");
        need<IComplexDefinition>(NewSource, "The converted source");
        need<IComplexDefinition>(Target, "The target");
        need<IComplexDefinition>(Source, "The source");
        LineCount = BodyLineCount(NewSource->Definition(), Source);
        if (Source->Encrypted()) {
            Script += kEncryptedComment;
            return true;
        }
        const QString name = objectName(NewTarget);
        CreateScriptHeader(Script, QStringLiteral("Update"), KindWord, name, DisplayName, true, true);
        // The object's extended properties and permissions become the
        // source's: the target's are dropped before its new text and the
        // source's added after it.
        const auto dropParts = [&] {
            return (!Target->Properties() ||
                    ScriptDeletedProperties(Script, Target->Properties().get(), TargetConverter, false)) &&
                   (!Target->Permissions() || ScriptDeletedPermissions(Script, Target->Permissions().get(),
                                                                       NewTarget->Owner(), NewTarget->Name(),
                                                                       TargetConverter, false));
        };
        const auto addParts = [&] {
            return (countOf(Source->Properties().get()) == 0 ||
                    ScriptAddedProperties(Script, Source->Properties().get(), SourceConverter, false, false, false)) &&
                   (countOf(Source->Permissions().get()) == 0 ||
                    ScriptAddedPermissions(Script, Source->Permissions().get(), NewSource->Owner(), NewSource->Name(),
                                           SourceConverter, false));
        };
        // An object left as it is keeps its text; its properties and
        // permissions are still changed, where it stands.
        const auto leftAsItIs = [&] {
            return dropParts() && addParts() &&
                   CreateScriptFooter(Script, QStringLiteral("Updated"), KindWord, name, true);
        };
        // A view or function that schema-bound objects use (views,
        // functions, a table's computed column, check or default) can
        // neither be altered nor dropped: it is left as it is.
        if (isKind(NewTarget, otView) || isKind(NewTarget, otFunction)) {
            const QStringList users = inuse::schemaBoundUsers(TargetSchema, Target->ID()) +
                                      (isKind(NewTarget, otFunction)
                                           ? inuse::tablePartsCalling(TargetSchema, Target->Owner(), Target->Name())
                                           : QStringList());
            if (!users.isEmpty()) {
                LeaveInUse(Script, CompareItem,
                           KindWord + u' ' + qualifiedName(Target->Owner(), Target->Name()) +
                               QStringLiteral(" is left as it is: its definition changes, and SQL Server can "
                                              "neither alter nor drop it while ") +
                               inuse::listed(users) + u' ' + inuse::useVerb(users) +
                               QStringLiteral(" it with schema binding."));
                return leftAsItIs();
            }
        }
        // A procedure, function or DML trigger that OBJECT plan guides
        // name can neither be altered nor dropped while they do. A guide
        // that the source lacks is not taken off: whether the script
        // drops it is not known here.
        const QList<inuse::GuideOnModule> guides =
            inuse::guidesOnModule(Target, Source, TargetSchema, SourceSchema);
        if (const QStringList kept = inuse::guidesKept(guides); !kept.isEmpty()) {
            LeaveInUse(Script, CompareItem,
                       inuse::guidedLeftText(KindWord + u' ' + qualifiedName(Target->Owner(), Target->Name()),
                                             QStringLiteral("its definition changes"), kept));
            return leftAsItIs();
        }
        // An aggregate cannot be altered.
        const bool dropPath = (FOptions && FOptions->GetColumnBoolValue(QStringLiteral("DropAndRecreateObjects"))) ||
                              isAggregate(NewTarget);
        // A view that is dropped takes its triggers with it: the guides
        // that name them come off with the module's, and the view is left
        // as it is while one of them is a guide the source lacks.
        QList<inuse::GuideOnModule> triggerGuides;
        if (dropPath && isKind(NewTarget, otView)) {
            const com::ComPtr<IViewCompare> viewPair = need<IViewCompare>(CompareItem, "The view's comparison item");
            triggerGuides =
                GuidesOnTriggerPairs(viewPair->TriggerCompares().get(), viewPair.get(), TargetSchema, SourceSchema);
            if (LeftForTriggerGuides(Script, CompareItem,
                                     KindWord + u' ' + qualifiedName(Target->Owner(), Target->Name()),
                                     QStringLiteral("its definition changes"), triggerGuides))
                return leftAsItIs();
        }
        if (!dropParts())
            return false;
        if (isKind(NewTarget, otView) && !DropViewFullTextIndex(Script, Target))
            return false;

        // The guides come off first; the change then runs only while the
        // transaction is open, as the statements that took them off.
        const QList<inuse::GuideOnModule> takenOff = guides + triggerGuides;
        Script += inuse::guidesTakenOff(takenOff);
        QString definition;
        if (dropPath) {
            const QString drop = DropDefinitionStatement(NewTarget, KindWord);
            Script += (takenOff.isEmpty() ? batch(drop) : kTransactionGuard + batch(QStringLiteral("   ") + drop)) +
                      CrLf + kTransactionGuard;
            definition = NewSource->Definition();
        } else {
            if (!takenOff.isEmpty())
                Script += kTransactionGuard;
            QStringList lines = definitions::splitLines(NewSource->Definition());
            int position = -1;
            int lineIndex = -1;
            if (!LocateCreateStatement(lines, name, position, lineIndex))
                return false;
            lines[lineIndex].replace(position - 1, 6, QStringLiteral("ALTER"));
            definition = definitions::joinLines(lines);
        }

        const DefinitionRange range = AppendDefinitionBatch(Script, definition, Source, true);
        StartLine = range.Start;
        LineCount = range.Lines;
        bool hadIndexes = false;
        if (!AddViewIndexes(Script, Source, NewSource->Owner(), NewSource->Name(), SourceConverter, hadIndexes))
            return false;
        if (!hadIndexes)
            AppendDisableTrigger(Script, Source);
        AppendSettingsRestore(Script, Source);
        Script += inuse::guidesPutBack(guides);

        if (isKind(NewSource, otView) && !RecreateViewTriggers(Script, CompareItem, dropPath, TargetConverter,
                                                               SourceConverter, TargetSchema, SourceSchema))
            return false;
        Script += inuse::guidesPutBack(triggerGuides);

        if (!addParts())
            return false;
        if (isKind(NewSource, otView) && !AddViewFullTextIndex(Script, Source, SourceConverter))
            return false;
        return CreateScriptFooter(Script, QStringLiteral("Updated"), KindWord, name, true);
    });
}

bool SqlScripterLayer::AddViewFullTextIndex(QString &, IComplexDefinition *, IConverter *)
{
    return true;
}

bool SqlScripterLayer::DropViewFullTextIndex(QString &, IComplexDefinition *)
{
    return true;
}

bool SqlScripterLayer::RecreateViewTriggers(QString &Script, IComplexCompare *CompareItem, bool ViewDropped,
                                            IConverter *TargetConverter, IConverter *SourceConverter,
                                            ISchema *TargetSchema, ISchema *SourceSchema)
{
    const com::ComPtr<IViewCompare> viewPair = need<IViewCompare>(CompareItem, "The view's comparison item");
    const com::ComPtr<IComparisonList> pairs = viewPair->TriggerCompares();
    if (!pairs)
        return true;
    // A trigger changed in the same direction as the view comes from the
    // source; every other one is made again as the target has it.
    const int viewFix = viewPair->FixStatus() & 0x7F;
    const int sameDirection = viewFix == fxModifyRight ? fxModifyRight : fxModifyLeft;
    const bool sourceIsLeft = viewFix == fxModifyRight;
    for (int i = 0; i < pairs->Count(); ++i) {
        const com::ComPtr<IBaseCompare> pair = listEntry<IBaseCompare>(pairs.get(), i);
        if (!pair)
            continue;
        const int fix = pair->FixStatus() & 0x7F;
        if (fix == fxDeleteLeft || fix == fxDeleteRight)
            continue;
        const bool fromSource = fix == sameDirection;
        const bool left = fromSource == sourceIsLeft;
        const com::ComPtr<ITrigger> trigger =
            com::queryAs<ITrigger>((left ? pair->LeftItem() : pair->RightItem()).get());
        if (!trigger)
            continue;
        // An altered view keeps its triggers, and each is dropped here: the
        // OBJECT plan guides that name it come off around it, and it is
        // left as it is while one of them is a guide the source lacks.
        QList<inuse::GuideOnModule> guides;
        if (!ViewDropped) {
            guides = GuidesOnTriggerPair(pair.get(), !sourceIsLeft, TargetSchema, SourceSchema);
            if (const QStringList kept = inuse::guidesKept(guides); !kept.isEmpty()) {
                LeaveInUse(Script, CompareItem,
                           inuse::guidedLeftText(QStringLiteral("Trigger ") + guides.first().module,
                                                 QStringLiteral("its view changes"), kept));
                continue;
            }
        }
        IConverter *converter = fromSource ? SourceConverter : TargetConverter;
        com::ComPtr<ITrigger> newTrigger = trigger;
        if (converter && !converter->ConvertTrigger(trigger.get(), nullptr, newTrigger, true, 1))
            return false;
        if (!AppendViewTrigger(Script, newTrigger.get(), trigger.get(), !ViewDropped, converter, guides))
            return false;
    }
    return true;
}

bool SqlScripterLayer::AppendViewTrigger(QString &Script, ITrigger *NewTrigger, ITrigger *Trigger, bool DropFirst,
                                         IConverter *Converter, const QList<inuse::GuideOnModule> &Guides)
{
    // ALTER VIEW keeps the view's triggers: the old one goes first.
    if (DropFirst) {
        const QString target = objectTarget(NewTrigger->Owner(), NewTrigger->Name());
        Script += CrLf + inuse::guidesTakenOff(Guides) +
                  guardedStatement(batch(QStringLiteral("IF OBJECT_ID(") + nationalLiteral(target) +
                                         QStringLiteral(") IS NOT NULL DROP TRIGGER ") + target));
    }
    Script += CrLf + kTransactionGuard;
    AppendTriggerDefinition(Script, NewTrigger, Trigger);
    Script += inuse::guidesPutBack(Guides);
    return countOf(Trigger->Properties().get()) == 0 ||
           ScriptAddedProperties(Script, Trigger->Properties().get(), Converter, false, false, false);
}

// ---- the CREATE keyword and the correct-name check -----------------------------------

bool SqlScripterLayer::LocateCreateStatement(const QStringList &Definition, const QString &ObjectName, int &Position,
                                             int &LineIndex)
{
    Position = -1;
    LineIndex = -1;
    return Guarded("LocateCreateStatement", [&] {
        const definitions::KeywordPlace place = definitions::findKeyword(Definition, QStringLiteral("create"));
        if (place.line < 0)
            throw com::ComError(com::E_Fail,
                                QStringLiteral("Create statement could not be located in definition of: ") + ObjectName);
        LineIndex = place.line;
        Position = int(place.at) + 1;
        return true;
    });
}

bool SqlScripterLayer::StoreIncorrectNameDefinition(IDefinition *Item, const QString &Definition)
{
    return Guarded("SaveIncorrectNameDefinition", [&] {
        need<IDefinition>(Item, "The object");
        Item->SetQualifiedName(com::WordFalse);
        const definitions::NamePlace place = definitions::findName(Definition, Item->Name());
        if (place.line < 0)
            return false;
        if (place.qualified) {
            // Owners compare exactly.
            if (place.owner != Item->Owner())
                return false;
            Item->SetQualifiedName(com::WordTrue);
        }
        Item->SetDefinition(Definition);
        Item->SetNameFixed(com::WordTrue);
        return true;
    });
}

} // namespace tamzo::script
