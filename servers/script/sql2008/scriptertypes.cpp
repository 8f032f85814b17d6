// The user-defined type scripts of every target: added, changed in place
// (bindings, owning principal, extended properties, permissions) or
// dropped and created again with the target's columns that use the type
// moved to its base type first and pointed back afterwards, and dropped;
// a type that something keeps which it cannot be taken off (a column that
// cannot be altered, a table type's column, a procedure's parameter) is
// left as it is with a comment and a warning instead of a drop that fails;
// the alias type's statements in the target's form (CREATE TYPE or
// sp_addtype), the column walk, the bindings of a type's default and rule
// and the test whether a changed type is created again. The definition of
// the other kinds of type is the scripter's own (AppendUDTDefinition).

#include "inuse.h"
#include "scripterlayer.h"
#include "sql2008helpers.h"
#include "worklists.h"

#include "tamzoconstants.h"
#include "typenamelists.h"

#include <functional>

namespace tamzo::script {

namespace {

// Calls Visit(table, column) for each column of Schema's tables whose
// type is Type by name, and by owner when ByOwner (lower-cased under
// IgnoreCase). A type without a base type (assembly and table types) has
// no column that could be moved to it: nothing is called.
template <class Step>
void walkTypeColumns(ISchema *Schema, IUDT *Type, bool IgnoreCase, bool ByOwner, Step &&Visit)
{
    if (!Schema)
        throw com::ComError(com::E_Pointer, QStringLiteral("No schema"));
    if (Type->BaseType().isEmpty())
        return;
    const QString name = Lower(Type->Name(), IgnoreCase, false);
    const QString owner = Lower(Type->Owner(), IgnoreCase, false);
    forEachTableColumn(Schema, [&](ITable *Table, IColumn *Column) {
        if (Lower(Column->DataType(), IgnoreCase, false) == name &&
            (!ByOwner || Lower(Column->UDTOwner(), IgnoreCase, false) == owner))
            Visit(Table, Column);
    });
}

// " NULL" or " NOT NULL" as Column has it.
QString columnNullability(IColumn *Column)
{
    return Column->Nullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
}

// The guarded ALTER COLUMN batch of a table known by its identifier.
QString typeColumnBatch(ITable *Table, IColumn *Column, const QString &TypeText)
{
    return CrLf + kTransactionGuard + QStringLiteral("   IF EXISTS (SELECT ID FROM sysobjects WHERE ID = ") +
           QString::number(Table->ID()) + line(QStringLiteral(")")) +
           batch(QStringLiteral("      ALTER TABLE ") + qualifiedName(Table->Owner(), Table->Name()) +
                 QStringLiteral(" ALTER COLUMN ") + QuoteName(Column->ColName()) + u' ' + TypeText);
}

const QString kTypeKind = QStringLiteral("User Defined Data Type");
// The Delete and Update headers have always named the kind so.
const QString kTypeHeaderKind = QStringLiteral("User Defined Type");

// Owner "." name, as header and footer name a type.
QString typeTitle(IUDT *Type)
{
    return Type->Owner() + u'.' + Type->Name();
}

// The guarded batch that gives Type to To (a bracketed principal or
// SCHEMA OWNER).
QString typeOwnerBatch(IUDT *Type, const QString &To)
{
    return guardedBatch(QStringLiteral("ALTER AUTHORIZATION ON Type::") + qualifiedName(Type->Owner(), Type->Name()) +
                        QStringLiteral(" TO ") + To);
}

// The default and the rule of an alias type, by their procedures.
struct TypeBinding
{
    const char *bind;
    const char *unbind;
    QString (IUDT::*name)();
    QString (IUDT::*owner)();
};
constexpr TypeBinding kTypeBindings[] = {
    {"sp_bindefault", "sp_unbindefault", &IUDT::DefaultName, &IUDT::DefaultOwner},
    {"sp_bindrule", "sp_unbindrule", &IUDT::RuleName, &IUDT::RuleOwner},
};

} // namespace

QString SqlScripterLayer::TypeSizePart(const QString &Type, const QString &Size, bool Blank, ColumnTypeForm Form)
{
    if (Size.isEmpty() || !typeInList(TypeList::Sized, Type))
        return {};
    const QString lead = Blank ? QStringLiteral(" (") : QStringLiteral("(");
    if (Size == u"-1" && typeInList(TypeList::TakesMax, Type)) {
        if (Form == ColumnTypeForm::Qualified)
            return lead + QStringLiteral("max)");
        return lead + (Type == u"nvarchar" ? QStringLiteral("4000)") : QStringLiteral("8000)"));
    }
    return lead + Size + u')';
}

QString SqlScripterLayer::AliasTypeStatement(IUDT *Type) const
{
    const QString base = Type->BaseType();
    const QString size = TypeSizePart(base, Type->Size(), false, FFlavour.columnTypes);
    if (FFlavour.aliasTypes == AliasTypeForm::SystemProcedures)
        return QStringLiteral("exec sp_addtype ") + nationalLiteral(Type->Name()) + QStringLiteral(", ") +
               textLiteral(base + size) + (Type->Nullable() ? QStringLiteral(", 'NULL'") : QStringLiteral(", 'NOT NULL'")) +
               QStringLiteral(", ") + nationalLiteral(Type->Owner());
    return QStringLiteral("CREATE TYPE ") + qualifiedName(Type->Owner(), Type->Name()) + QStringLiteral(" FROM ") +
           QuoteName(base) + size + (Type->Nullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
}

QString SqlScripterLayer::TypeDropStatement(IUDT *Type) const
{
    if (FFlavour.aliasTypes == AliasTypeForm::SystemProcedures)
        return QStringLiteral("exec sp_droptype ") + nationalLiteral(Type->Name());
    return QStringLiteral("DROP TYPE ") + qualifiedName(Type->Owner(), Type->Name());
}

QString SqlScripterLayer::UDTLiteral(IUDT *Type) const
{
    if (FFlavour.columnTypes == ColumnTypeForm::Plain)
        return nationalLiteral(Type->Name());
    return nationalLiteral(qualifiedName(Type->Owner(), Type->Name()));
}

bool SqlScripterLayer::DropUDTReferences(QString &Script, ISchema *Schema, IUDT *Type)
{
    return Guarded("DropUDTReferences", [&] {
        if (!Type)
            throw com::ComError(com::E_Pointer, QStringLiteral("No type"));
        const ColumnTypeForm form = FFlavour.columnTypes;
        // The column keeps its own nullability: ALTER COLUMN without one
        // would let a NOT NULL column take nulls, for good after a drop.
        walkTypeColumns(Schema, Type, IgnoreObjectNameCase(), form == ColumnTypeForm::Qualified,
                        [&](ITable *Table, IColumn *Column) {
                            Script += typeColumnBatch(Table, Column,
                                                      Type->BaseType() +
                                                          TypeSizePart(Column->BaseType(), Column->Size(), true, form) +
                                                          columnNullability(Column));
                        });
        return true;
    });
}

bool SqlScripterLayer::RecreateUDTReferences(QString &Script, ISchema *Schema, IUDT *Type)
{
    return Guarded("RecreateUDTReferences", [&] {
        if (!Type)
            throw com::ComError(com::E_Pointer, QStringLiteral("No type"));
        const bool qualified = FFlavour.columnTypes == ColumnTypeForm::Qualified;
        const QString typeText = qualified ? qualifiedName(Type->Owner(), Type->Name()) : QuoteName(Type->Name());
        walkTypeColumns(Schema, Type, IgnoreObjectNameCase(), qualified, [&](ITable *Table, IColumn *Column) {
            Script += typeColumnBatch(Table, Column, typeText + columnNullability(Column));
        });
        return true;
    });
}

void SqlScripterLayer::AppendUDTBindings(QString &Script, IUDT *Type, bool Bind, bool Default, bool Rule)
{
    const bool wanted[] = {Default, Rule};
    for (int row = 0; row < 2; ++row) {
        const TypeBinding &binding = kTypeBindings[row];
        if (!wanted[row] || (Type->*binding.name)().isEmpty())
            continue;
        const QString literal = UDTLiteral(Type);
        Script += guardedBatch(
            Bind ? QStringLiteral("exec ") + QLatin1StringView(binding.bind) + u' ' +
                       nationalLiteral(qualifiedName((Type->*binding.owner)(), (Type->*binding.name)())) +
                       QStringLiteral(", ") + literal + QStringLiteral(", futureonly")
                 : QStringLiteral("exec ") + QLatin1StringView(binding.unbind) + u' ' + literal);
    }
}

void SqlScripterLayer::AppendChangedUDTBindings(QString &Script, IUDT *Current, IUDT *New, bool IgnoreCase)
{
    for (int row = 0; row < 2; ++row) {
        const TypeBinding &binding = kTypeBindings[row];
        const bool changed = Lower((Current->*binding.name)(), IgnoreCase, false) !=
                                 Lower((New->*binding.name)(), IgnoreCase, false) ||
                             Lower((Current->*binding.owner)(), IgnoreCase, false) !=
                                 Lower((New->*binding.owner)(), IgnoreCase, false);
        if (!changed)
            continue;
        AppendUDTBindings(Script, Current, false, row == 0, row == 1);
        AppendUDTBindings(Script, New, true, row == 0, row == 1);
    }
}

bool SqlScripterLayer::AppendUDTDefinition(QString &Script, IUDT *Type, IUDT *, IConverter *)
{
    Script += line(QStringLiteral("   ") + AliasTypeStatement(Type));
    return true;
}

bool SqlScripterLayer::AppendUDTCreation(QString &Script, IUDT *Type, IUDT *Loaded, IConverter *Converter)
{
    Script += CrLf + kTransactionGuard;
    if (!AppendUDTDefinition(Script, Type, Loaded, Converter))
        return false;
    Script += kGoLine;
    // SQL Server 2000 has no principals owning a type.
    if (FFlavour.aliasTypes == AliasTypeForm::CreateType && !Type->Principal().isEmpty())
        Script += typeOwnerBatch(Type, QuoteName(Type->Principal()));
    if (Type->UDTType() == utUserDefined)
        AppendUDTBindings(Script, Type, true, true, true);
    return true;
}

bool SqlScripterLayer::AppendAddedUDTParts(QString &Script, IUDT *Source, IUDT *Securable, IConverter *Converter)
{
    const com::ComPtr<IPropertyList> properties = Source->Properties();
    if (properties && properties->Count() > 0 &&
        !ScriptAddedProperties(Script, properties.get(), Converter, false, false, false))
        return false;
    const com::ComPtr<IPropertyList> permissions = Source->Permissions();
    return !permissions || permissions->Count() == 0 ||
           ScriptAddedPermissions(Script, permissions.get(), Securable->Owner(), Securable->Name(), Converter, false);
}

bool SqlScripterLayer::WriteAddedUDT(QString &Script, IUDT *NewObject, IUDT *Object, const QString &DisplayName,
                                     IConverter *Converter)
{
    Script.clear();
    return Guarded("ScriptAddedUDT", [&] {
        if (!NewObject || !Object)
            throw com::ComError(com::E_Pointer, QStringLiteral("No type to create"));
        const QString title = typeTitle(NewObject);
        return CreateScriptHeader(Script, QStringLiteral("Create"), kTypeKind, title, DisplayName, true, true) &&
               AppendUDTCreation(Script, NewObject, Object, Converter) &&
               AppendAddedUDTParts(Script, Object, NewObject, Converter) &&
               CreateScriptFooter(Script, QStringLiteral("Added"), kTypeKind, title, true);
    });
}

bool SqlScripterLayer::WriteDeletedUDT(QString &Script, IUDT *Object, IUDT *SameObject, const QString &DisplayName,
                                       ISchema *Schema)
{
    Script.clear();
    return Guarded("ScriptDeletedUDT", [&] {
        if (!Object || !SameObject)
            throw com::ComError(com::E_Pointer, QStringLiteral("No type to drop"));
        const QString title = typeTitle(Object);
        if (!CreateScriptHeader(Script, QStringLiteral("Delete"), kTypeHeaderKind, title, DisplayName, true, true) ||
            !DropUDTReferences(Script, Schema, SameObject))
            return false;
        AppendUDTBindings(Script, Object, false, true, true);
        Script += guardedBatch(TypeDropStatement(Object));
        return CreateScriptFooter(Script, QStringLiteral("Deleted"), kTypeKind, title, true);
    });
}

bool SqlScripterLayer::WriteModifiedUDT(QString &Script, IUDT *NewTarget, IUDT *NewSource, IUDT *Target,
                                        IUDT *Source, IUDTCompare *CompareItem, const QString &DisplayName,
                                        IConverter *TargetConverter, IConverter *SourceConverter,
                                        ISchema *TargetSchema)
{
    Script.clear();
    ChangedParts parts;
    return Guarded(FFlavour.udtChangeOperation, [&] {
        if (!NewTarget || !NewSource || !Target || !Source || !CompareItem)
            throw com::ComError(com::E_Pointer, QStringLiteral("No type pair"));
        IUDT *current = NewTarget;
        IUDT *created = NewSource;
        const bool ignoreCase = IgnoreObjectNameCase();
        const QString title = typeTitle(current);
        if (!CreateScriptHeader(Script, QStringLiteral("Update"), kTypeHeaderKind, title, DisplayName, true, true))
            return false;
        const com::ComPtr<ISQLUDTCompare> typePair = com::queryAs<ISQLUDTCompare>(CompareItem);
        bool recreate = UDTRecreated(current, created, typePair.get(), ignoreCase);
        if (recreate) {
            // What the type cannot be taken off keeps it: it is left as it
            // is, its bindings, owner and parts changed where it stands.
            const QStringList users =
                inuse::typeUsersThatStay(TargetSchema, Target, FFlavour.columnTypes == ColumnTypeForm::Qualified);
            if (!users.isEmpty()) {
                LeaveInUse(Script, CompareItem,
                           inuse::leftText(QStringLiteral("User defined data type ") +
                                               objectTarget(current->Owner(), current->Name()),
                                           QStringLiteral("its definition changes"), users));
                recreate = false;
            }
        }
        if (recreate) {
            if (!DropUDTReferences(Script, TargetSchema, Target))
                return false;
            if (current->UDTType() == utUserDefined)
                AppendUDTBindings(Script, current, false, true, true);
            Script += guardedBatch(TypeDropStatement(current));
            if (!AppendUDTCreation(Script, created, Source, SourceConverter) ||
                !RecreateUDTReferences(Script, TargetSchema, Target) ||
                !AppendAddedUDTParts(Script, Source, created, SourceConverter))
                return false;
        } else {
            if (!SortChangedParts(parts, CompareItem, 5, 4))
                return false;
            if (!ScriptDeletedProperties(Script, parts.deletedProperties(), TargetConverter, false) ||
                !ScriptDeletedPermissions(Script, parts.deletedPermissions(), current->Owner(), current->Name(),
                                          TargetConverter, false))
                return false;
            if (current->UDTType() == utUserDefined)
                AppendChangedUDTBindings(Script, current, created, ignoreCase);
            // The owning principal: given to New's, or back to the schema's owner.
            if (FFlavour.aliasTypes == AliasTypeForm::CreateType &&
                Lower(current->Principal(), ignoreCase, false) != Lower(created->Principal(), ignoreCase, false))
                Script += typeOwnerBatch(current, created->Principal().isEmpty() ? QStringLiteral("SCHEMA OWNER")
                                                                                 : QuoteName(created->Principal()));
            if (!ScriptAddedProperties(Script, parts.addedProperties(), SourceConverter, false, false, false) ||
                !ScriptModifiedProperties(Script, parts.modifiedProperties(), SourceConverter, false, false, false) ||
                !ScriptAddedPermissions(Script, parts.addedPermissions(), created->Owner(), created->Name(),
                                        SourceConverter, false))
                return false;
            parts.release();
        }
        return CreateScriptFooter(Script, QStringLiteral("Updated"), kTypeKind, title, true);
    });
}

bool SqlScripterLayer::UDTRecreated(IUDT *Current, IUDT *New, ISQLUDTCompare *Comparison, bool IgnoreCase)
{
    const com::ComPtr<ITableCompare> tables = Comparison ? Comparison->TableCompare() : nullptr;
    // The tests in order; the first that holds decides.
    const std::function<bool()> tests[] = {
        [&] { return Lower(Current->Owner(), IgnoreCase, false) != Lower(New->Owner(), IgnoreCase, false); },
        [&] { return Current->BaseType() != New->BaseType(); },
        [&] { return Current->Size() != New->Size(); },
        [&] { return Current->Assembly() != New->Assembly(); },
        [&] { return Current->AssemblyClass() != New->AssemblyClass(); },
        [&] { return tables && tables->Status() != 0; },
        // An alias type cannot be altered to allow or refuse nulls.
        [&] { return Current->UDTType() == utUserDefined && bool(Current->Nullable()) != bool(New->Nullable()); },
    };
    for (const auto &test : tests)
        if (test())
            return true;
    return false;
}

} // namespace tamzo::script
