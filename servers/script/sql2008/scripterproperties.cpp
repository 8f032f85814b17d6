// Extended property statements (sp_addextendedproperty,
// sp_updateextendedproperty, sp_dropextendedproperty) and the sorting of
// compared properties.

#include "scripterlayer.h"

#include "scriptpieces.h"
#include "statussort.h"
#include "worklists.h"

#include "iconverter.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

// The verb picks the procedure and decides whether a value is passed. SQL Server rejects adding a
// property that exists and updating or dropping one that does not, so a caller's lists must match
// the target's state.
enum class PropertyVerb { Add, Update, Drop };

// Which properties of a list are written.
struct PropertyFilter
{
    // The two flags are tested independently. With both false every property passes; with both
    // true none does, since each property fails one of the tests.
    bool skipForeignKey = false;
    bool foreignKeyOnly = false;
    QString ownerName;              // trimmed; empty keeps every part
    bool *headerWritten = nullptr;  // foreign-key forms: the heading once
};

// The statement of one property, without line end; Level0Type the
// target's type of the level-0 name ('Schema', 'User').
QString propertyStatement(const char *Level0Type, PropertyVerb Verb, IExtendedProperty *Property)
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
    // sp_dropextendedproperty takes no value. Its second argument is already the level-0 type, so
    // a value written here would shift every level after it.
    if (Verb != PropertyVerb::Drop)
        text += QStringLiteral(", N'") + heldLiteralText(Property->PropValue()) + u'\'';
    // From the outside in: owner, parent, then the object itself. For a property Caption with
    // value Key on column Id of table dbo.T, the arguments come out as Caption, Key, Schema, dbo,
    // Table, T, Column, Id.
    const struct
    {
        QString type;
        QString name;
    } levels[] = {
        {QString::fromLatin1(Level0Type), Property->ParentOwner()},
        {Property->ParentType(), Property->Parent()},
        {Property->OwnerType(), Property->OwnerName()},
    };
    // The arguments are positional, so a type is written only together with its name, and the
    // order of the array matters. When all three names are empty no level is written, which makes
    // the property one of the database itself.
    for (const auto &level : levels)
        if (!level.name.isEmpty())
            text += QStringLiteral(", ") + textLiteral(level.type) + QStringLiteral(", ") + nationalLiteral(level.name);
    return text;
}

// One walk for every form: each property of the list converted (when a
// converter is given), filtered and written in its own batch.
template <class List>
bool writeProperties(const char *Level0Type, QString &Script, List *Properties, IConverter *Converter,
                     PropertyVerb Verb, bool NoTransactions, const PropertyFilter &Filter)
{
    // A null list is treated as an empty one: nothing is written and the answer is true.
    const int count = Properties ? Properties->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IExtendedProperty> property =
            partAt(Properties, i, Converter, &IConverter::ConvertExtendedProperty);
        // A failed conversion ends the walk, but the statements of earlier properties are already
        // in Script. A caller has to discard the text when the answer is false.
        if (!property)
            return false;
        // The filters look at the converted property, not at the entry in the list, so a
        // converter's changes to the names or the flag count here.
        const bool foreignKey = property->ForeignKey();
        if ((Filter.skipForeignKey && foreignKey) || (Filter.foreignKeyOnly && !foreignKey))
            continue;
        // The comparison ignores case whatever the database's collation: a filter of "orders"
        // keeps a property whose owner name is "Orders". The owner name is that of the innermost
        // level, not the schema.
        if (!Filter.ownerName.isEmpty() &&
            Lower(property->OwnerName(), true, false) != Lower(Filter.ownerName, true, false))
            continue;
        // Written only when a property has passed the filters, so a list without foreign-key
        // properties leaves no bare heading. The flag belongs to the caller and outlives this
        // walk.
        if (Filter.headerWritten && !*Filter.headerWritten) {
            Script += CrLf + QStringLiteral("-- Adding Foreign Keys") + CrLf;
            *Filter.headerWritten = true;
        }
        Script +=
            CrLf + batch(guardedStatement(propertyStatement(Level0Type, Verb, property.get()), NoTransactions));
    }
    return true;
}

} // namespace

// The form for an object list has no owner name, so only the two foreign-key flags narrow what is
// written.
bool SqlScripterLayer::ScriptAddedProperties(QString &Script, IObjectList *Properties, IConverter *Converter,
                                             bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions)
{
    return Guarded("ScriptAddedProperties", [&] {
        return writeProperties(FFlavour.propertyLevel0Type, Script, Properties, Converter, PropertyVerb::Add,
                               NoTransactions, {SkipForeignKey, ForeignKeyOnly, {}, nullptr});
    });
}

// The owner name is trimmed here because the walk compares it as given. A name of blanks alone
// becomes empty and therefore filters nothing.
bool SqlScripterLayer::ScriptAddedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                             bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions,
                                             const QString &OwnerName)
{
    return Guarded("ScriptAddedProperties", [&] {
        return writeProperties(FFlavour.propertyLevel0Type, Script, Properties, Converter, PropertyVerb::Add,
                               NoTransactions, {SkipForeignKey, ForeignKeyOnly, OwnerName.trimmed(), nullptr});
    });
}

bool SqlScripterLayer::ScriptModifiedProperties(QString &Script, IObjectList *Properties, IConverter *Converter,
                                                bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions)
{
    return Guarded("ScriptModifiedProperties", [&] {
        return writeProperties(FFlavour.propertyLevel0Type, Script, Properties, Converter, PropertyVerb::Update,
                               NoTransactions, {SkipForeignKey, ForeignKeyOnly, {}, nullptr});
    });
}

bool SqlScripterLayer::ScriptModifiedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                                bool SkipForeignKey, bool ForeignKeyOnly, bool NoTransactions)
{
    return Guarded("ScriptModifiedProperties", [&] {
        return writeProperties(FFlavour.propertyLevel0Type, Script, Properties, Converter, PropertyVerb::Update,
                               NoTransactions, {SkipForeignKey, ForeignKeyOnly, {}, nullptr});
    });
}

// The empty filter lets every property through, so those of foreign keys are dropped along with
// the rest.
bool SqlScripterLayer::ScriptDeletedProperties(QString &Script, IObjectList *Properties, IConverter *Converter,
                                               bool NoTransactions)
{
    return Guarded("ScriptDeletedProperties", [&] {
        return writeProperties(FFlavour.propertyLevel0Type, Script, Properties, Converter, PropertyVerb::Drop,
                               NoTransactions, {});
    });
}

bool SqlScripterLayer::ScriptDeletedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                               bool NoTransactions)
{
    return Guarded("ScriptDeletedProperties", [&] {
        return writeProperties(FFlavour.propertyLevel0Type, Script, Properties, Converter, PropertyVerb::Drop,
                               NoTransactions, {});
    });
}

// Restricted to foreign-key properties. Passing the same HeaderWritten, false at first, to this
// method and to ScriptFKModifiedProperties gives one heading above the statements of both,
// whichever writes first.
bool SqlScripterLayer::ScriptFKAddedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                               bool NoTransactions, bool &HeaderWritten)
{
    return Guarded("ScriptFKAddedProperties", [&] {
        return writeProperties(FFlavour.propertyLevel0Type, Script, Properties, Converter, PropertyVerb::Add,
                               NoTransactions, {false, true, {}, &HeaderWritten});
    });
}

// Expects the flag as the previous foreign-key step left it; resetting it in between would repeat
// the heading.
bool SqlScripterLayer::ScriptFKModifiedProperties(QString &Script, IPropertyList *Properties, IConverter *Converter,
                                                  bool NoTransactions, bool &HeaderWritten)
{
    return Guarded("ScriptFKModifiedProperties", [&] {
        return writeProperties(FFlavour.propertyLevel0Type, Script, Properties, Converter, PropertyVerb::Update,
                               NoTransactions, {false, true, {}, &HeaderWritten});
    });
}

// The target lists are given by position and paired with kAddModifyDelete, so their order and that
// table have to change together.
bool SqlScripterLayer::DeterminePropertyStatus(IObjectList *Added, IObjectList *Modified, IObjectList *Deleted,
                                               IComparisonList *Comparisons)
{
    return Guarded("DeterminePropertyStatus", [&] {
        return sortByStatus<IObjectList>(Comparisons, {Added, Modified, Deleted}, kAddModifyDelete);
    });
}

bool SqlScripterLayer::DeterminePropertyStatus(IPropertyList *Added, IPropertyList *Modified,
                                               IPropertyList *Deleted, IComparisonList *Comparisons)
{
    return Guarded("DeterminePropertyStatus", [&] {
        return sortByStatus<IPropertyList>(Comparisons, {Added, Modified, Deleted}, kAddModifyDelete);
    });
}

} // namespace tamzo::script
