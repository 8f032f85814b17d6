// The layer's members for the column defaults and rules of a changed
// table: detaching them before the columns change and attaching them
// again afterwards, each statement in a guarded block (an empty line
// before it where the flavour asks for one). A default is either
// a default constraint (its value an expression) or a bound default object
// (its value "[owner].[name]", bound with sp_bindefault); a rule is always
// a bound object.

#include "scripterlayer.h"
#include "scriptertableparts.h"
#include "catalogtest.h"
#include "worklists.h"

#include "iconverter.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

// Runs Drop when Column's name is that of an entry of Columns (the first
// one); Dropped tells whether it ran. Drop's answer is not looked at.
template <class DropStep>
bool dropWhenListed(bool &Dropped, IColumn *Column, IPropertyList *Columns, bool IgnoreCase, DropStep &&Drop)
{
    // Cleared before the first check, so a flag left over from an earlier column cannot survive a
    // throw or an empty list.
    Dropped = false;
    if (!Column)
        throw com::ComError(com::E_Pointer, QStringLiteral("No column"));
    const int count = Columns ? Columns->Count() : 0;
    // An empty or null list is no failure: the answer is true and Dropped stays false. Callers
    // learn from Dropped, not from the return value, whether a statement was written.
    if (count == 0)
        return true;
    // Names are folded only when IgnoreCase is set: "ID" then matches "Id", otherwise the two are
    // different columns.
    const QString name = Lower(Column->ColName(), IgnoreCase, false);
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<IColumn> listed = listEntry<IColumn>(Columns, i);
        // An entry that is not a column is passed over here, whereas the adding methods below
        // raise an error for one.
        if (listed && Lower(listed->ColName(), IgnoreCase, false) == name) {
            Drop();
            Dropped = true;
            break;
        }
    }
    return true;
}

// A bound default's value begins with "[".
bool isBoundDefault(IColumn *Column)
{
    // A bound default reads like "[dbo].[Zero]". SQL Server keeps a constraint's expression in
    // parentheses, as in "((0))" or "(getdate())", so the first character tells the two apart.
    return Column->DefaultValue().startsWith(u'[');
}

} // namespace

// The whole three-part name goes into one string literal, as the bind and unbind procedures
// expect: dbo, T and Qty become the text [dbo].[T].[Qty]. Quoting each part keeps a dot inside a
// name from splitting it.
QString SqlScripterLayer::ColumnLiteral(const QString &Owner, const QString &Table, const QString &Column)
{
    return nationalLiteral(qualifiedName(Owner, Table) + u'.' + QuoteName(Column));
}

// The constraint's name is taken from Column itself; the entry in Columns serves only for the
// match. Use this for constraints and the next method for bound defaults, as neither checks which
// kind the column has.
bool SqlScripterLayer::DropDefaultIfColumnModified(QString &Script, bool &Dropped, IColumn *Column,
                                                   IPropertyList *Columns, const QString &Owner, const QString &Name,
                                                   bool IgnoreCase)
{
    return Guarded("DropDefaultIfColumnModified", [&] {
        return dropWhenListed(Dropped, Column, Columns, IgnoreCase,
                              [&] { DropDefault(Script, Column->DefaultName(), Owner, Name); });
    });
}

// Works by the column's name, not the default's, because unbinding addresses the column.
bool SqlScripterLayer::DropBoundDefaultIfColumnModified(QString &Script, bool &Dropped, IColumn *Column,
                                                        IPropertyList *Columns, const QString &Owner,
                                                        const QString &Name, bool IgnoreCase)
{
    return Guarded("DropBoundDefaultIfColumnModified", [&] {
        return dropWhenListed(Dropped, Column, Columns, IgnoreCase,
                              [&] { DropBoundDefault(Script, Column->ColName(), Owner, Name); });
    });
}

bool SqlScripterLayer::DropRuleIfColumnModified(QString &Script, bool &Dropped, IColumn *Column,
                                                IPropertyList *Columns, const QString &Owner, const QString &Name,
                                                bool IgnoreCase)
{
    return Guarded("DropRuleIfColumnModified", [&] {
        return dropWhenListed(Dropped, Column, Columns, IgnoreCase,
                              [&] { DropRule(Script, Column->ColName(), Owner, Name); });
    });
}

// A default constraint is removed by name like any other constraint of the table, hence the block
// shared with keys. It has to go before the column does, since SQL Server refuses to drop a column
// that a constraint depends on.
bool SqlScripterLayer::DropDefault(QString &Script, const QString &DefaultName, const QString &Owner,
                                   const QString &Name)
{
    return Guarded("DropDefault", [&] {
        Script += KeyDropBlock(DefaultName, Owner, Name);
        return true;
    });
}

// Only the binding is removed. The default object stays in the database, where other columns may
// still use it.
bool SqlScripterLayer::DropBoundDefault(QString &Script, const QString &ColumnName, const QString &Owner,
                                        const QString &Name)
{
    return Guarded("DropBoundDefault", [&] {
        Script += GuardedBlock((QStringLiteral("exec sp_unbindefault ") +
                                         ColumnLiteral(Owner, Name, ColumnName)));
        return true;
    });
}

// As with bound defaults, the rule object itself remains and can be bound again by
// AddRulesToUpdatedTable.
bool SqlScripterLayer::DropRule(QString &Script, const QString &ColumnName, const QString &Owner,
                                const QString &Name)
{
    return Guarded("DropRule", [&] {
        Script += GuardedBlock((QStringLiteral("exec sp_unbindrule ") +
                                         ColumnLiteral(Owner, Name, ColumnName)));
        return true;
    });
}

// Writes one block for each column with a default, in one of three forms: a binding, an unnamed
// constraint or a named one. Owner and Name are those of the table being changed, while a bound
// default's own owner comes from the column.
bool SqlScripterLayer::AddDefaultsToUpdatedTable(QString &Script, IPropertyList *Columns, IConverter *Converter,
                                                 const QString &Owner, const QString &Name, bool BoundOnly)
{
    return Guarded("AddDefaultsToUpdatedTable", [&] {
        const int count = Columns ? Columns->Count() : 0;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IColumn> column = tableparts::columnAt(Columns, i, Converter);
            // No column here means the converter failed, as columnAt raises an error for an entry
            // of the wrong kind. Blocks for earlier columns are already in Script by then.
            if (!column)
                return false;
            const QString value = column->DefaultValue();
            if (value.isEmpty())
                continue;
            const QString columnName = column->ColName();
            if (isBoundDefault(column.get())) {
                Script += GuardedBlock((
                    QStringLiteral("exec sp_bindefault ") +
                    nationalLiteral(qualifiedName(column->DefaultOwner(), column->DefaultName())) +
                    QStringLiteral(", ") + ColumnLiteral(Owner, Name, columnName) + QStringLiteral(", futureonly")));
                continue;
            }
            // Tested only after the bound branch, so BoundOnly leaves out the constraints and
            // nothing else.
            if (BoundOnly)
                continue;
            const QString table = qualifiedName(Owner, Name);
            const QString defaultName = column->DefaultName();
            // Without a name there is nothing to look up in the catalog, so the statement carries
            // no test and the server makes up the constraint's name.
            if (defaultName.isEmpty()) {
                Script += GuardedBlock((QStringLiteral("ALTER TABLE ") + table +
                                                 QStringLiteral(" ADD DEFAULT ") + value + QStringLiteral(" FOR ") +
                                                 QuoteName(columnName)));
                continue;
            }
            // The catalog test stands on the line before the ALTER TABLE and governs it. For
            // DF_Qty with value ((0)) on dbo.T, the statement reads ALTER TABLE [dbo].[T] ADD
            // CONSTRAINT [DF_Qty] DEFAULT ((0)) FOR [Qty].
            Script += GuardedBlock((tableCatalogTest(false, CatalogView::Objects, defaultName, Owner, Name) +
                                             CrLf +
                                             QStringLiteral("      ALTER TABLE ") + table +
                                             QStringLiteral(" ADD CONSTRAINT ") + QuoteName(defaultName) +
                                             QStringLiteral(" DEFAULT ") + value + QStringLiteral(" FOR ") +
                                             QuoteName(columnName)));
        }
        return true;
    });
}

// Rules have a single form, so an empty rule name is the only reason to pass over a column, and no
// flag like BoundOnly is needed.
bool SqlScripterLayer::AddRulesToUpdatedTable(QString &Script, IPropertyList *Columns, IConverter *Converter,
                                              const QString &Owner, const QString &Name)
{
    return Guarded("AddRulesToUpdatedTable", [&] {
        const int count = Columns ? Columns->Count() : 0;
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IColumn> column = tableparts::columnAt(Columns, i, Converter);
            if (!column)
                return false;
            const QString rule = column->RuleName();
            if (rule.isEmpty())
                continue;
            Script += GuardedBlock((QStringLiteral("exec sp_bindrule ") +
                                             nationalLiteral(qualifiedName(column->RuleOwner(), rule)) +
                                             QStringLiteral(", ") + ColumnLiteral(Owner, Name, column->ColName()) +
                                             QStringLiteral(", futureonly")));
        }
        return true;
    });
}

} // namespace tamzo::script

namespace tamzo::script::tableparts {

namespace {

// Raises an error instead of returning null. That keeps a wrong entry in the list distinct from a
// failed conversion, which pairedPartAt reports as an empty pointer.
template <class T>
com::ComPtr<T> entryAs(IPropertyList *List, int Index)
{
    const com::ComPtr<T> entry = listEntry<T>(List, Index);
    if (!entry)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 is not an %2")
                                                    .arg(Index)
                                                    .arg(QLatin1StringView(T::interfaceName())));
    return entry;
}

// Entry Index copied by a converter member taking another object (passed
// as none).
template <class T>
com::ComPtr<T> pairedPartAt(IPropertyList *List, int Index, IConverter *Converter,
                            bool (IConverter::*Convert)(T *, T *, com::ComPtr<T> &))
{
    const com::ComPtr<T> entry = entryAs<T>(List, Index);
    // Without a converter the caller gets the list's own entry, not a copy, so changing it would
    // change the model.
    if (!Converter)
        return entry;
    com::ComPtr<T> converted;
    if (!(Converter->*Convert)(entry.get(), nullptr, converted))
        return {};
    return converted;
}

} // namespace

// Callers must test the result: empty means the conversion failed.
com::ComPtr<IColumn> columnAt(IPropertyList *Columns, int Index, IConverter *Converter)
{
    return pairedPartAt<IColumn>(Columns, Index, Converter, &IConverter::ConvertColumn);
}

com::ComPtr<IConstraint> constraintAt(IPropertyList *Constraints, int Index, IConverter *Converter)
{
    return pairedPartAt<IConstraint>(Constraints, Index, Converter, &IConverter::ConvertConstraint);
}

// Uses the general partAt because ConvertIndex takes no second object, unlike the converters for
// columns and constraints.
com::ComPtr<IIndex> indexAt(IPropertyList *Indexes, int Index, IConverter *Converter)
{
    return partAt<IIndex>(Indexes, Index, Converter, &IConverter::ConvertIndex);
}

} // namespace tamzo::script::tableparts
