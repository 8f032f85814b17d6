// Extended property statements (sp_addextendedproperty,
// sp_updateextendedproperty, sp_dropextendedproperty) and the sorting of
// compared properties.

#include "sql2008scripter.h"

#include "scriptpieces.h"
#include "statussort.h"
#include "worklists.h"

#include "iconverter.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

enum class PropertyVerb { Add, Update, Drop };

// Which properties of a list are written.
struct PropertyFilter
{
    bool skipForeignKey = false;
    bool foreignKeyOnly = false;
    QString ownerName;              // trimmed; empty keeps every part
    bool *headerWritten = nullptr;  // foreign-key forms: the heading once
};

// The statement of one property, without line end.
QString propertyStatement(PropertyVerb Verb, IExtendedProperty *Property)
{
    QString text;
    switch (Verb) {
    case PropertyVerb::Add:
        text = QStringLiteral("exec sp_addextendedproperty  ");
        break;
    case PropertyVerb::Update:
        text = QStringLiteral("exec sp_updateextendedproperty ");
        break;
    case PropertyVerb::Drop:
        text = QStringLiteral("exec sp_dropextendedproperty ");
        break;
    }
    text += nationalLiteral(Property->PropName());
    if (Verb != PropertyVerb::Drop)
        text += QStringLiteral(", N'") + heldLiteralText(Property->PropValue()) + u'\'';
    const struct
    {
        QString type;
        QString name;
    } levels[] = {
        {QStringLiteral("Schema"), Property->ParentOwner()},
        {Property->ParentType(), Property->Parent()},
        {Property->OwnerType(), Property->OwnerName()},
    };
    for (const auto &level : levels)
        if (!level.name.isEmpty())
            text += QStringLiteral(", ") + textLiteral(level.type) + QStringLiteral(", ") + nationalLiteral(level.name);
    return text;
}

// One walk for every form: each property of the list converted (when a
// converter is given), filtered and written in its own batch.
template <class List>
bool writeProperties(QString &Script, List *Properties, IConverter *Converter, PropertyVerb Verb,
                            bool NoTransactions, const PropertyFilter &Filter)
{
    const int count = Properties ? Properties->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IExtendedProperty> property =
            partAt(Properties, i, Converter, &IConverter::ConvertExtendedProperty);
        if (!property)
            return false;
        const bool foreignKey = property->ForeignKey();
        if ((Filter.skipForeignKey && foreignKey) || (Filter.foreignKeyOnly && !foreignKey))
            continue;
        if (!Filter.ownerName.isEmpty() &&
            Lower(property->OwnerName(), true, false) != Lower(Filter.ownerName, true, false))
            continue;
        if (Filter.headerWritten && !*Filter.headerWritten) {
            Script += CrLf + QStringLiteral("-- Adding Foreign Keys") + CrLf;
            *Filter.headerWritten = true;
        }
        Script += CrLf + batch(guardedStatement(propertyStatement(Verb, property.get()), NoTransactions));
    }
    return true;
}

} // namespace

bool TSQL2008Scripter::ScriptAddedProperties(QString &Script, IObjectList *Properties, IConverter *Converter,
                                             bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions)
{
    return Guarded("ScriptAddedProperties", [&] {
        return writeProperties(Script, Properties, Converter, PropertyVerb::Add, NoTransactions,
                               {SkipForeignKey, ForeignKeyOnly, {}, nullptr});
    });
}

bool TSQL2008Scripter::ScriptAddedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                             bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions,
                                             const QString &OwnerName)
{
    return Guarded("ScriptAddedProperties", [&] {
        return writeProperties(Script, Properties, Converter, PropertyVerb::Add, NoTransactions,
                               {SkipForeignKey, ForeignKeyOnly, OwnerName.trimmed(), nullptr});
    });
}

bool TSQL2008Scripter::ScriptModifiedProperties(QString &Script, IObjectList *Properties, IConverter *Converter,
                                                bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions)
{
    return Guarded("ScriptModifiedProperties", [&] {
        return writeProperties(Script, Properties, Converter, PropertyVerb::Update, NoTransactions,
                               {SkipForeignKey, ForeignKeyOnly, {}, nullptr});
    });
}

bool TSQL2008Scripter::ScriptModifiedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                                bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions)
{
    return Guarded("ScriptModifiedProperties", [&] {
        return writeProperties(Script, Properties, Converter, PropertyVerb::Update, NoTransactions,
                               {SkipForeignKey, ForeignKeyOnly, {}, nullptr});
    });
}

bool TSQL2008Scripter::ScriptDeletedProperties(QString &Script, IObjectList *Properties, IConverter *Converter,
                                               bool NoTransactions)
{
    return Guarded("ScriptDeletedProperties", [&] {
        return writeProperties(Script, Properties, Converter, PropertyVerb::Drop, NoTransactions, {});
    });
}

bool TSQL2008Scripter::ScriptDeletedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                               bool NoTransactions)
{
    return Guarded("ScriptDeletedProperties", [&] {
        return writeProperties(Script, Properties, Converter, PropertyVerb::Drop, NoTransactions, {});
    });
}

bool TSQL2008Scripter::ScriptFKAddedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                               bool NoTransactions, bool &HeaderWritten)
{
    return Guarded("ScriptFKAddedProperties", [&] {
        return writeProperties(Script, Properties, Converter, PropertyVerb::Add, NoTransactions,
                               {false, true, {}, &HeaderWritten});
    });
}

bool TSQL2008Scripter::ScriptFKModifiedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                                  bool NoTransactions, bool &HeaderWritten)
{
    return Guarded("ScriptFKModifiedProperties", [&] {
        return writeProperties(Script, Properties, Converter, PropertyVerb::Update, NoTransactions,
                               {false, true, {}, &HeaderWritten});
    });
}

bool TSQL2008Scripter::DeterminePropertyStatus(IObjectList *Added, IObjectList *Modified, IObjectList *Deleted,
                                               IComparisonList *Comparisons)
{
    return Guarded("DeterminePropertyStatus",
                   [&] { return sortByStatus<IObjectList>(Comparisons, {Added, Modified, Deleted}, kAddModifyDelete); });
}

bool TSQL2008Scripter::DeterminePropertyStatus(IPropertyList *Added, IPropertyList *Modified,
                                               IPropertyList *Deleted, IComparisonList *Comparisons)
{
    return Guarded("DeterminePropertyStatus",
                   [&] { return sortByStatus<IPropertyList>(Comparisons, {Added, Modified, Deleted}, kAddModifyDelete); });
}

} // namespace tamzo::script
