// User-defined data types of SQL Server 2000 (alias types made with
// sp_addtype): added with their bound default and rule, changed in place
// (bindings, extended properties, permissions) or dropped and made again
// (owner, base type, size or nullability changed) with the columns that
// use them moved to the base type and back, and dropped. The column walk,
// the bindings and the re-create test are the layer's; every statement
// stands in its own batch after an empty line and the transaction guard.

#include "sqlscripter.h"

#include "worklists.h"

namespace tamzo::script {

namespace {

const QString kUDTKind = QStringLiteral("User Defined Data Type");
// The Delete and Update headers have always named the kind so.
const QString kUDTHeaderKind = QStringLiteral("User Defined Type");

// Owner "." name, as header and footer name a type.
QString udtTitle(IUDT *Type)
{
    return Type->Owner() + u'.' + Type->Name();
}

} // namespace

bool TSQLScripter::AppendUDTCreation(QString &Script, IUDT *Type)
{
    Script += guardedBatch(AliasTypeStatement(Type));
    AppendUDTBindings(Script, Type, true, true, true);
    return true;
}

bool TSQLScripter::AppendUDTParts(QString &Script, IUDT *Compared, IUDT *Securable, IConverter *Converter)
{
    const com::ComPtr<IPropertyList> properties = Compared->Properties();
    if (properties && properties->Count() > 0 &&
        !ScriptAddedProperties(Script, properties.get(), Converter, false, false, false))
        return false;
    const com::ComPtr<IPropertyList> permissions = Compared->Permissions();
    return !permissions || permissions->Count() == 0 ||
           ScriptAddedPermissions(Script, permissions.get(), Securable->Owner(), Securable->Name(), Converter, false);
}

bool TSQLScripter::ScriptAddedUDT(QString &Script, IUDT *NewObject, IUDT *Object, const QString &DisplayName,
                                  IConverter *Converter)
{
    Script.clear();
    return Guarded("ScriptAddedUDT", [&] {
        if (!NewObject || !Object)
            throw com::ComError(com::E_Pointer, QStringLiteral("No type to create"));
        const QString title = udtTitle(NewObject);
        return CreateScriptHeader(Script, QStringLiteral("Create"), kUDTKind, title, DisplayName, true, true) &&
               AppendUDTCreation(Script, NewObject) && AppendUDTParts(Script, Object, NewObject, Converter) &&
               CreateScriptFooter(Script, QStringLiteral("Added"), kUDTKind, title, true);
    });
}

bool TSQLScripter::ScriptModifiedUDT(QString &Script, IUDT *NewTarget, IUDT *NewSource, IUDT *Target, IUDT *Source,
                                     IUDTCompare *CompareItem, const QString &DisplayName,
                                     IConverter *TargetConverter, IConverter *SourceConverter, ISchema *TargetSchema,
                                     ISchema *)
{
    Script.clear();
    ChangedParts parts;
    return Guarded(FFlavour.udtChangeOperation, [&] {
        if (!NewTarget || !NewSource || !Target || !Source || !CompareItem)
            throw com::ComError(com::E_Pointer, QStringLiteral("No type pair"));
        const bool ignoreCase = IgnoreObjectNameCase();
        const QString title = udtTitle(NewTarget);
        if (!CreateScriptHeader(Script, QStringLiteral("Update"), kUDTHeaderKind, title, DisplayName, true, true))
            return false;
        // Nullability counts too: a type cannot be altered to allow or
        // refuse nulls, so a change of it alone would otherwise be lost.
        if (UDTRecreated(NewTarget, NewSource, nullptr, ignoreCase)) {
            if (!DropUDTReferences(Script, TargetSchema, Target))
                return false;
            AppendUDTBindings(Script, NewTarget, false, true, true);
            Script += guardedBatch(TypeDropStatement(NewTarget));
            if (!AppendUDTCreation(Script, NewSource) || !RecreateUDTReferences(Script, TargetSchema, Target) ||
                !AppendUDTParts(Script, Source, NewSource, SourceConverter))
                return false;
        } else {
            if (!SortChangedParts(parts, CompareItem, 5, 4))
                return false;
            if (!ScriptDeletedProperties(Script, parts.deletedProperties(), TargetConverter, false) ||
                !ScriptDeletedPermissions(Script, parts.deletedPermissions(), NewTarget->Owner(), NewTarget->Name(),
                                          TargetConverter, false))
                return false;
            AppendChangedUDTBindings(Script, NewTarget, NewSource, ignoreCase);
            if (!ScriptAddedProperties(Script, parts.addedProperties(), SourceConverter, false, false, false) ||
                !ScriptModifiedProperties(Script, parts.modifiedProperties(), SourceConverter, false, false, false) ||
                !ScriptAddedPermissions(Script, parts.addedPermissions(), NewSource->Owner(), NewSource->Name(),
                                        SourceConverter, false))
                return false;
            parts.release();
        }
        return CreateScriptFooter(Script, QStringLiteral("Updated"), kUDTKind, title, true);
    });
}

bool TSQLScripter::ScriptDeletedUDT(QString &Script, IUDT *Object, IUDT *SameObject, const QString &DisplayName,
                                    ISchema *Schema)
{
    Script.clear();
    return Guarded("ScriptDeletedUDT", [&] {
        if (!Object || !SameObject)
            throw com::ComError(com::E_Pointer, QStringLiteral("No type to drop"));
        const QString title = udtTitle(Object);
        if (!CreateScriptHeader(Script, QStringLiteral("Delete"), kUDTHeaderKind, title, DisplayName, true, true) ||
            !DropUDTReferences(Script, Schema, SameObject))
            return false;
        AppendUDTBindings(Script, Object, false, true, true);
        Script += guardedBatch(TypeDropStatement(Object));
        return CreateScriptFooter(Script, QStringLiteral("Deleted"), kUDTKind, title, true);
    });
}

} // namespace tamzo::script
