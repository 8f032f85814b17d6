// Defaults and rules (CREATE DEFAULT, CREATE RULE) with their bindings to
// table columns and alias types. A bound default or rule cannot be
// dropped, so a change unbinds it everywhere, drops it, creates the new
// one and binds it again where the changed side had it bound; a dropped
// one is unbound first. The two kinds are one design over a table of
// words, written alike for every SQL Server target (the flavour names a
// type as the target's sp_bindefault takes it: TypeLiteral).

#include "scripterlayer.h"
#include "sql2008helpers.h"

#include "scriptpieces.h"
#include "scripttext.h"

#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::script {

namespace {

// What tells the two kinds apart.
struct BindingKind
{
    const char *kind;        // the header's and footer's word
    const char *drop;        // "DROP DEFAULT "
    const char *unbind;      // "exec sp_unbindefault "
    const char *bind;        // "exec sp_bindefault "
    const char *added;       // the members' names in their reports
    const char *modified;
    const char *deleted;
    const char *dropBindings;
    const char *rebind;
    QString (*columnName)(IColumn *);
    QString (*columnOwner)(IColumn *);
    QString (*typeName)(IUDT *);
    QString (*typeOwner)(IUDT *);
};

constexpr BindingKind kDefault{
    "Default",
    "DROP DEFAULT ",
    "exec sp_unbindefault ",
    "exec sp_bindefault ",
    "ScriptAddedDefault",
    "ScriptModifiedDefault",
    "ScriptDeletedDefault",
    "DropDefaultBindings",
    "RebindDefaultBindings",
    [](IColumn *c) { return c->DefaultName(); },
    [](IColumn *c) { return c->DefaultOwner(); },
    [](IUDT *t) { return t->DefaultName(); },
    [](IUDT *t) { return t->DefaultOwner(); },
};

constexpr BindingKind kRule{
    "Rule",
    "DROP RULE ",
    "exec sp_unbindrule ",
    "exec sp_bindrule ",
    "ScriptAddedRule",
    "ScriptModifiedRule",
    "ScriptDeletedRule",
    "DropRuleBindings",
    "RebindRuleBindings",
    [](IColumn *c) { return c->RuleName(); },
    [](IColumn *c) { return c->RuleOwner(); },
    [](IUDT *t) { return t->RuleName(); },
    [](IUDT *t) { return t->RuleOwner(); },
};

// Owner + "." + name, the dot written also without an owner.
QString dottedName(IBaseObject *Object)
{
    return Object->Owner() + u'.' + Object->Name();
}

} // namespace

QString SqlScripterLayer::BoundDefinitionBody(const QString &Stored)
{
    QString body = trimText(Stored);
    for (const QLatin1StringView end : {QLatin1StringView("\r\nGO"), QLatin1StringView("\nGO")})
        if (body.endsWith(end)) {
            body.chop(end.size());
            break;
        }
    EscapeLineContinuations(body);
    return body;
}

namespace {

QString execLine(IBaseDefinition *Object)
{
    return QStringLiteral("exec(N'") + QuoteStr(SqlScripterLayer::BoundDefinitionBody(Object->Definition())) + QStringLiteral("')");
}

QString kindWord(const BindingKind &Kind)
{
    return QString::fromLatin1(Kind.kind);
}

} // namespace

QString SqlScripterLayer::TypeLiteral(const QString &Owner, const QString &Name) const
{
    return nationalLiteral(FFlavour.columnTypes == ColumnTypeForm::Plain ? QuoteName(Name)
                                                                          : qualifiedName(Owner, Name));
}

// ---- the binding walk ------------------------------------------------------------------

namespace {

// Calls Column(table, column) for each column of Schema's tables bound to
// Object, then Type(type) for each of its types so bound; names compared
// lower-cased under option "IgnoreObjectNameCase".
template <class ColumnStep, class TypeStep>
void walkBindings(const BindingKind &Kind, ISchema *Schema, IBaseObject *Object, bool IgnoreCase,
                  ColumnStep &&Column, TypeStep &&Type)
{
    const QString name = Lower(Object->Name(), IgnoreCase, false);
    const QString owner = Lower(Object->Owner(), IgnoreCase, false);
    const auto bound = [&](const QString &Name, const QString &Owner) {
        return Lower(Name, IgnoreCase, false) == name && Lower(Owner, IgnoreCase, false) == owner;
    };
    forEachTableColumn(Schema, [&](ITable *Table, IColumn *Bound) {
        if (bound(Kind.columnName(Bound), Kind.columnOwner(Bound)))
            Column(Table, Bound);
    });
    if (const com::ComPtr<IObjectList> types = Schema->UDTs()) {
        for (int u = 0; u < types->Count(); ++u) {
            const com::ComPtr<IUDT> type = listEntry<IUDT>(types.get(), u);
            if (!type)
                throw com::ComError(com::E_NoInterface, QStringLiteral("Type %1 is not an IUDT").arg(u));
            if (bound(Kind.typeName(type.get()), Kind.typeOwner(type.get())))
                Type(type.get());
        }
    }
}

} // namespace

// The steps shared by both kinds, over the word table.
struct DefaultsRules
{
    static bool dropBindings(SqlScripterLayer &S, const BindingKind &Kind, QString &Script, ISchema *Schema,
                             IBaseObject *Object, bool IgnoreCase)
    {
        const QString unbind = QStringLiteral("   ") + QLatin1StringView(Kind.unbind);
        walkBindings(
            Kind, Schema, Object, IgnoreCase,
            [&](ITable *Table, IColumn *Column) {
                Script += CrLf + kTransactionGuard +
                          batch(unbind + S.ColumnLiteral(Table->Owner(), Table->Name(), Column->ColName()));
            },
            [&](IUDT *Type) {
                Script += CrLf + kTransactionGuard + batch(unbind + S.TypeLiteral(Type->Owner(), Type->Name()));
            });
        return true;
    }

    static bool rebind(SqlScripterLayer &S, const BindingKind &Kind, QString &Script, ISchema *Schema,
                       IBaseObject *Object, bool IgnoreCase)
    {
        const QString bind = QStringLiteral("   ") + QLatin1StringView(Kind.bind) +
                             nationalLiteral(qualifiedName(Object->Owner(), Object->Name())) + QStringLiteral(", ");
        const QString futureOnly = QStringLiteral(", futureonly");
        walkBindings(
            Kind, Schema, Object, IgnoreCase,
            [&](ITable *Table, IColumn *Column) {
                Script += CrLf + kTransactionGuard +
                          batch(bind + S.ColumnLiteral(Table->Owner(), Table->Name(), Column->ColName()) + futureOnly);
            },
            [&](IUDT *Type) {
                Script +=
                    CrLf + kTransactionGuard + batch(bind + S.TypeLiteral(Type->Owner(), Type->Name()) + futureOnly);
            });
        return true;
    }

    static bool added(SqlScripterLayer &S, const BindingKind &Kind, QString &Script, IDefinition *NewObject,
                      IDefinition *Object, const QString &DisplayName, IConverter *Converter)
    {
        Script.clear();
        return S.Guarded(Kind.added, [&] {
            need<IDefinition>(NewObject, "The converted object");
            need<IDefinition>(Object, "The object");
            const QString name = dottedName(NewObject);
            if (!S.CreateScriptHeader(Script, QStringLiteral("Create"), kindWord(Kind), name, DisplayName, true,
                                      true))
                return false;
            Script += CrLf + batch(execLine(NewObject));
            const com::ComPtr<IPropertyList> properties = Object->Properties();
            if (properties && properties->Count() > 0 &&
                !S.ScriptAddedProperties(Script, properties.get(), Converter, false, false, false))
                return false;
            return S.CreateScriptFooter(Script, QStringLiteral("Added"), kindWord(Kind), name, true);
        });
    }

    static bool modified(SqlScripterLayer &S, const BindingKind &Kind, QString &Script, IDefinition *NewTarget,
                         IDefinition *NewSource, IDefinition *Target, IDefinition *Source,
                         const QString &DisplayName, IConverter *SourceConverter, ISchema *TargetSchema)
    {
        Script.clear();
        return S.Guarded(Kind.modified, [&] {
            need<IDefinition>(NewTarget, "The converted target");
            need<IDefinition>(NewSource, "The converted source");
            need<IDefinition>(Target, "The target");
            need<IDefinition>(Source, "The source");
            need<ISchema>(TargetSchema, "The target's schema");
            const QString name = dottedName(NewTarget);
            const bool ignoreCase = S.IgnoreObjectNameCase();
            if (!S.CreateScriptHeader(Script, QStringLiteral("Update"), kindWord(Kind), name, DisplayName, true,
                                      true) ||
                !dropBindings(S, Kind, Script, TargetSchema, Target, ignoreCase))
                return false;
            Script += CrLf + kTransactionGuard +
                      batch(QStringLiteral("   ") + QLatin1StringView(Kind.drop) +
                            qualifiedName(NewTarget->Owner(), NewTarget->Name()));
            Script += CrLf + kTransactionGuard + batch(QStringLiteral("   ") + execLine(NewSource)) + CrLf +
                      kTransactionGuardNoTest;
            // Bound again where the changed side had it bound.
            if (!rebind(S, Kind, Script, TargetSchema, Target, ignoreCase))
                return false;
            const com::ComPtr<IPropertyList> properties = Source->Properties();
            if (properties && properties->Count() > 0 &&
                !S.ScriptAddedProperties(Script, properties.get(), SourceConverter, false, false, false))
                return false;
            return S.CreateScriptFooter(Script, QStringLiteral("Updated"), kindWord(Kind), name, true);
        });
    }

    static bool deleted(SqlScripterLayer &S, const BindingKind &Kind, QString &Script, IDefinition *Object,
                        IDefinition *LoadedObject, const QString &DisplayName, ISchema *Schema)
    {
        Script.clear();
        return S.Guarded(Kind.deleted, [&] {
            need<IDefinition>(Object, "The object");
            need<IDefinition>(LoadedObject, "The object as loaded");
            need<ISchema>(Schema, "The schema");
            const QString name = dottedName(Object);
            if (!S.CreateScriptHeader(Script, QStringLiteral("Delete"), kindWord(Kind), name, DisplayName, true,
                                      true) ||
                !dropBindings(S, Kind, Script, Schema, LoadedObject, S.IgnoreObjectNameCase()))
                return false;
            Script += CrLf + kTransactionGuard +
                      batch(QStringLiteral("   ") + QLatin1StringView(Kind.drop) +
                            qualifiedName(Object->Owner(), Object->Name()));
            return S.CreateScriptFooter(Script, QStringLiteral("Deleted"), kindWord(Kind), name, true);
        });
    }

    static bool bindings(SqlScripterLayer &S, const BindingKind &Kind, bool Rebind, QString &Script, ISchema *Schema,
                         IBaseObject *Object)
    {
        return S.Guarded(Rebind ? Kind.rebind : Kind.dropBindings, [&] {
            need<ISchema>(Schema, "The schema");
            need<IBaseObject>(Object, "The object");
            return (Rebind ? rebind : dropBindings)(S, Kind, Script, Schema, Object, S.IgnoreObjectNameCase());
        });
    }
};

// ---- the members -------------------------------------------------------------------------

bool SqlScripterLayer::ScriptAddedDefault(QString &Script, IDefault *NewObject, IDefault *Object,
                                          const QString &DisplayName, IConverter *Converter)
{
    return DefaultsRules::added(*this, kDefault, Script, NewObject, Object, DisplayName, Converter);
}

bool SqlScripterLayer::ScriptModifiedDefault(QString &Script, IDefault *NewTarget, IDefault *NewSource,
                                             IDefault *Target, IDefault *Source, IDefaultCompare *,
                                             const QString &DisplayName, IConverter *, IConverter *SourceConverter,
                                             ISchema *TargetSchema, ISchema *)
{
    return DefaultsRules::modified(*this, kDefault, Script, NewTarget, NewSource, Target, Source, DisplayName,
                                   SourceConverter, TargetSchema);
}

bool SqlScripterLayer::ScriptDeletedDefault(QString &Script, IDefault *Object, IDefault *SameObject,
                                            const QString &DisplayName, ISchema *Schema)
{
    return DefaultsRules::deleted(*this, kDefault, Script, Object, SameObject, DisplayName, Schema);
}

bool SqlScripterLayer::ScriptAddedRule(QString &Script, IRule *NewObject, IRule *Object, const QString &DisplayName,
                                       IConverter *Converter)
{
    return DefaultsRules::added(*this, kRule, Script, NewObject, Object, DisplayName, Converter);
}

bool SqlScripterLayer::ScriptModifiedRule(QString &Script, IRule *NewTarget, IRule *NewSource, IRule *Target,
                                          IRule *Source, IRuleCompare *, const QString &DisplayName, IConverter *,
                                          IConverter *SourceConverter, ISchema *TargetSchema, ISchema *)
{
    return DefaultsRules::modified(*this, kRule, Script, NewTarget, NewSource, Target, Source, DisplayName,
                                   SourceConverter, TargetSchema);
}

bool SqlScripterLayer::ScriptDeletedRule(QString &Script, IRule *Object, IRule *SameObject,
                                         const QString &DisplayName, ISchema *Schema)
{
    return DefaultsRules::deleted(*this, kRule, Script, Object, SameObject, DisplayName, Schema);
}

bool SqlScripterLayer::DropDefaultBindings(QString &Script, ISchema *Schema, IDefault *Default)
{
    return DefaultsRules::bindings(*this, kDefault, false, Script, Schema, Default);
}

bool SqlScripterLayer::RebindDefaultBindings(QString &Script, ISchema *Schema, IDefault *Default)
{
    return DefaultsRules::bindings(*this, kDefault, true, Script, Schema, Default);
}

bool SqlScripterLayer::DropRuleBindings(QString &Script, ISchema *Schema, IRule *Rule)
{
    return DefaultsRules::bindings(*this, kRule, false, Script, Schema, Rule);
}

bool SqlScripterLayer::RebindRuleBindings(QString &Script, ISchema *Schema, IRule *Rule)
{
    return DefaultsRules::bindings(*this, kRule, true, Script, Schema, Rule);
}

} // namespace tamzo::script
