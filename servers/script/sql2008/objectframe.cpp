// The per-object script frame (see objectframe.h): the three shapes, the
// parts scripted with them and the sorting of a pair's changed parts.

#include "objectframe.h"

namespace tamzo::script {

namespace {

const QString kNoGuard;

// An object the frame cannot do without; raises when it is missing.
template <class T>
T *need(T *Object, const char *What)
{
    if (!Object)
        throw com::ComError(com::E_Pointer, QStringLiteral("No ") + QLatin1StringView(What));
    return Object;
}

// The name in header and footer.
QString frameName(const FrameShape &Shape, IBaseObject *Obj)
{
    return Shape.name == NameForm::Name ? Obj->Name() : Obj->Owner() + u'.' + Obj->Name();
}

QString headerKind(const FrameShape &Shape, const char *Own)
{
    return QLatin1StringView(Own ? Own : Shape.kind);
}

// Each line of Statement indented by three blanks, as under the guard;
// a line that already begins with blanks is left as it is.
QString indented(const QString &Statement)
{
    QStringList lines = Statement.split(CrLf);
    for (QString &text : lines)
        if (!text.startsWith(u' '))
            text.prepend(QStringLiteral("   "));
    return lines.join(CrLf);
}

// The number of entries of a list that may be missing.
int entries(IPropertyList *List)
{
    return List ? List->Count() : 0;
}

} // namespace

const QString &frameGuard(const FrameShape &Shape)
{
    switch (Shape.guard) {
    case GuardForm::Full:
        return kTransactionGuard;
    case GuardForm::WithoutTest:
        return kTransactionGuardNoTest;
    case GuardForm::None:
        break;
    }
    return kNoGuard;
}

bool FrameCall::ignoreObjectNameCase() const
{
    if (!m_ignoreCase)
        m_ignoreCase = Scripter.IgnoreObjectNameCase();
    return *m_ignoreCase;
}

bool SqlScripterLayer::SortChangedParts(ChangedParts &Parts, ICompare *Comparison, int PropertyKind,
                                        int PermissionKind)
{
    need(Comparison, "comparison item");
    Parts.release();
    Parts.m_properties.emplace(PropertyKind, FEvents.get());
    if (!DeterminePropertyStatus(Parts.addedProperties(), Parts.modifiedProperties(), Parts.deletedProperties(),
                                 Comparison->Properties().get()))
        return false;
    if (PermissionKind < 0)
        return true;
    const com::ComPtr<IComplexCompare> complex = com::queryAs<IComplexCompare>(Comparison);
    if (!complex)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The comparison item compares no permissions"));
    Parts.m_permissions.emplace(PermissionKind, FEvents.get());
    return DeterminePermissionStatus(Parts.addedPermissions(), Parts.deletedPermissions(),
                                     complex->Permissions().get());
}

bool TSQL2008Scripter::WriteAddedParts(const FrameShape &Shape, QString &Script, IBaseObject *Source,
                                       IBaseObject *Securable, IConverter *Converter)
{
    const bool noGuard = Shape.guard == GuardForm::None;
    const com::ComPtr<IPropertyList> properties = Source->Properties();
    if (entries(properties.get()) > 0 &&
        !ScriptAddedProperties(Script, properties.get(), Converter, false, false, noGuard))
        return false;
    if (!Shape.permissions)
        return true;
    const com::ComPtr<IPropertyList> permissions = Source->Permissions();
    return entries(permissions.get()) == 0 ||
           ScriptAddedPermissions(Script, permissions.get(), Securable->Owner(), Securable->Name(), Converter,
                                  noGuard);
}

bool TSQL2008Scripter::WriteChangedParts(const FrameShape &Shape, const ChangedParts &Parts, QString &Script,
                                         IBaseObject *Current, IBaseObject *New, IConverter *Converter,
                                         FrameCall &Call, const std::function<bool(FrameCall &)> &Alter)
{
    const bool noGuard = Shape.guard == GuardForm::None;
    for (const InPlaceStep &step : Shape.inPlace) {
        IBaseObject *securable = step.securable == Securable::Current ? Current : New;
        bool written = true;
        switch (step.step) {
        case PartStep::DeletedProperties:
            if (entries(Parts.deletedProperties()) > 0)
                written = ScriptDeletedProperties(Script, Parts.deletedProperties(), Converter, noGuard);
            break;
        case PartStep::ModifiedProperties:
            if (entries(Parts.modifiedProperties()) > 0)
                written = ScriptModifiedProperties(Script, Parts.modifiedProperties(), Converter, false, false,
                                                   noGuard);
            break;
        case PartStep::AddedProperties:
            if (entries(Parts.addedProperties()) > 0)
                written = ScriptAddedProperties(Script, Parts.addedProperties(), Converter, false, false, noGuard);
            break;
        case PartStep::DeletedPermissions:
            if (Parts.hasPermissions() && entries(Parts.deletedPermissions()) > 0)
                written = ScriptDeletedPermissions(Script, Parts.deletedPermissions(), securable->Owner(),
                                                   securable->Name(), Converter, noGuard);
            break;
        case PartStep::AddedPermissions:
            if (Parts.hasPermissions() && entries(Parts.addedPermissions()) > 0)
                written = ScriptAddedPermissions(Script, Parts.addedPermissions(), securable->Owner(),
                                                 securable->Name(), Converter, noGuard);
            break;
        case PartStep::Statements:
            if (Alter)
                written = Alter(Call);
            break;
        }
        if (!written)
            return false;
    }
    return true;
}

bool TSQL2008Scripter::RunAddedFrame(const char *Operation, const FrameShape &Shape, QString &Script,
                                     IBaseObject *Obj, IBaseObject *Source, const QString &DisplayName,
                                     IConverter *Converter, const std::function<bool(FrameCall &)> &Create)
{
    Script.clear();
    return Guarded(Operation, [&] {
        need(Obj, "object to create");
        need(Source, "source object");
        FrameCall call(*this, Shape, Script, nullptr, Converter);
        call.Source = Source;
        const QString name = frameName(Shape, Obj);
        if (!CreateScriptHeader(Script, QLatin1StringView(Shape.createAction), headerKind(Shape, Shape.addedHeaderKind),
                                name, DisplayName, Shape.transaction, Shape.setOptions))
            return false;
        Script += CrLf + frameGuard(Shape);
        return Create(call) && WriteAddedParts(Shape, Script, Source, Obj, Converter) &&
               CreateScriptFooter(Script, QStringLiteral("Added"), QLatin1StringView(Shape.kind), name,
                                  Shape.transaction);
    });
}

bool TSQL2008Scripter::RunDeletedFrame(const char *Operation, const FrameShape &Shape, QString &Script,
                                       IBaseObject *Obj, const QString &DisplayName,
                                       const std::function<QString()> &Drop)
{
    Script.clear();
    return Guarded(Operation, [&] {
        need(Obj, "object to drop");
        const QString name = frameName(Shape, Obj);
        if (!CreateScriptHeader(Script, QStringLiteral("Delete"), headerKind(Shape, Shape.deletedHeaderKind), name,
                                DisplayName, Shape.transaction, Shape.setOptions))
            return false;
        Script += CrLf + batch(Drop());
        return CreateScriptFooter(Script, QStringLiteral("Deleted"), QLatin1StringView(Shape.kind), name,
                                  Shape.transaction);
    });
}

bool TSQL2008Scripter::RunModifiedFrame(const char *Operation, const FrameShape &Shape, QString &Script,
                                        IBaseObject *Current, IBaseObject *New, IBaseObject *Source,
                                        ICompare *Comparison, const QString &DisplayName,
                                        IConverter *SourceConverter, const ModifiedStatements &Statements)
{
    Script.clear();
    return Guarded(Operation, [&] {
        need(Current, "target object");
        need(New, "source object");
        need(Source, "source object as loaded");
        need(Comparison, "comparison item");
        FrameCall call(*this, Shape, Script, Comparison, SourceConverter);
        call.Source = Source;
        call.TargetSchema = Statements.targetSchema;
        call.SourceSchema = Statements.sourceSchema;
        const int permissionKind = Shape.permissions ? Shape.permissionListKind : -1;
        ChangedParts parts;
        if (Shape.workListsFirst && !SortChangedParts(parts, Comparison, Shape.propertyListKind, permissionKind))
            return false;
        const QString name = frameName(Shape, Current);
        if (!CreateScriptHeader(Script, QStringLiteral("Update"), headerKind(Shape, Shape.modifiedHeaderKind), name,
                                DisplayName, Shape.transaction, Shape.setOptions))
            return false;
        if (!Shape.workListsFirst && Statements.recreate && Statements.recreate(call)) {
            Script += CrLf;
            const QStringList takenOff = Statements.userBatches ? Statements.userBatches(call, true) : QStringList();
            for (const QString &text : takenOff)
                Script += text + CrLf;
            // Once others were taken off, the drop runs only while the
            // transaction is open, as the statements that took them off.
            if (!takenOff.isEmpty() && !frameGuard(Shape).isEmpty())
                Script += frameGuard(Shape) + batch(indented(Statements.drop()));
            else
                Script += batch(Statements.drop());
            if (Shape.emptyLineBeforeCreate)
                Script += CrLf;
            Script += frameGuard(Shape);
            if (!Statements.create(call))
                return false;
            if (Statements.userBatches)
                for (const QString &text : Statements.userBatches(call, false))
                    Script += CrLf + text;
            if (!WriteAddedParts(Shape, Script, Source, New, SourceConverter))
                return false;
        } else {
            if (!Shape.workListsFirst &&
                !SortChangedParts(parts, Comparison, Shape.propertyListKind, permissionKind))
                return false;
            if (!WriteChangedParts(Shape, parts, Script, Current, New, SourceConverter, call, Statements.alter))
                return false;
            parts.release();
        }
        return CreateScriptFooter(Script, QStringLiteral("Updated"), QLatin1StringView(Shape.kind), name,
                                  Shape.transaction);
    });
}

} // namespace tamzo::script
