// User-defined types of SQL Server 2005 and 2008: the definition of alias
// types (a system type with its size and nullability), assembly types (a
// class of a registered assembly) and table types (columns, primary key,
// unique and check constraints). The scripts that add, change and drop a
// type are the layer's (scriptertypes.cpp), which every target shares.

#include "objectframe.h"

#include "tamzoconstants.h"
#include "typenamelists.h"

namespace tamzo::script {

namespace {

// The size part of a type ("(max)" for -1 where the type takes it).
QString sizePart(const QString &Type, const QString &Size, bool Blank)
{
    return SqlScripterLayer::TypeSizePart(Type, Size, Blank, ColumnTypeForm::Qualified);
}

// "[owner].[name]" of a type.
QString typeName(IBaseObject *Type)
{
    return qualifiedName(Type->Owner(), Type->Name());
}

// A part of a table type as its converter copies it (the object itself
// without one); null when the conversion fails.
template <class T, class Convert>
com::ComPtr<T> convertedPart(IPropertyList *List, int Index, IConverter *Converter, Convert &&Run)
{
    // The two ways of failing differ: an entry without the expected interface raises, while a
    // conversion that reports failure gives null, which AppendUDTDefinition turns into a false
    // return.
    const com::ComPtr<T> entry = listEntry<T>(List, Index);
    if (!entry)
        throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 is not an %2")
                                                    .arg(Index)
                                                    .arg(QLatin1StringView(T::interfaceName())));
    if (!Converter)
        return entry;
    com::ComPtr<T> converted;
    if (!Run(entry.get(), converted))
        return {};
    return converted;
}

// Serves indexes and unique constraints alike, since both answer GetColumnBoolValue by name. The
// option is written out in either state, so the definition does not lean on the server's default.
template <class Part>
QString ignoreDupKeyPart(Part *Of)
{
    return Of->GetColumnBoolValue(QStringLiteral("IgnoreDupKey")) ? QStringLiteral(" WITH (IGNORE_DUP_KEY = ON)")
                                                                    : QStringLiteral(" WITH (IGNORE_DUP_KEY = OFF)");
}

} // namespace

// ---- the type definition text ---------------------------------------------------------

QString TSQL2008Scripter::UDTColumnLine(IColumn *Column)
{
    // Builds the line from left to right in the order the clauses are to appear, so a new clause
    // has to be put at its place in this sequence.
    QString text = QStringLiteral("      ") + QuoteName(Column->ColName());
    if (Column->Computed()) {
        text += QStringLiteral(" as ") + Column->ComputedValue();
        // SQL Server accepts NOT NULL on a computed column only together with PERSISTED, hence the
        // nesting. A computed column that is not persisted gets no nullability at all.
        if (Column->Persisted()) {
            text += QStringLiteral(" PERSISTED");
            if (!Column->Nullable())
                text += QStringLiteral(" NOT NULL");
        }
        // A computed column takes its type from its expression, so the type, identity, nullability
        // and default clauses below must not be reached.
        return text;
    }
    const QString dataType = Column->DataType();
    // An empty owner marks a type written by its bare name, such as [int]; with the owner dbo, the
    // type Phone becomes [dbo].[Phone].
    text += u' ' + (Column->UDTOwner().isEmpty() ? QuoteName(dataType) : qualifiedName(Column->UDTOwner(), dataType));
    text += sizePart(dataType, Column->Size(), true);
    // A collection ID of 0 leaves the xml column untyped. Otherwise the column is bound to its
    // collection, for example [xml] (CONTENT [sales].[Orders]).
    if (Column->CollectionID() != 0 && dataType == u"xml")
        text += (Column->IsXMLDocument() ? QStringLiteral(" (DOCUMENT ") : QStringLiteral(" (CONTENT ")) +
                qualifiedName(Column->CollectionOwner(), Column->CollectionName()) + u')';
    if (typeInList(TypeList::Collatable, dataType) && !Column->Collation().isEmpty())
        text += QStringLiteral(" COLLATE ") + Column->Collation();
    if (Column->Identity())
        text += QStringLiteral(" IDENTITY ") + Column->IdentitySettings();
    // With the option set, the clause is dropped even for a column that carries the flag.
    if (!OptionFlag(QStringLiteral("IgnoreReplicationSettings")) && Column->NotForReplication())
        text += QStringLiteral(" NOT FOR REPLICATION");
    if (Column->GUIDCol())
        text += QStringLiteral(" ROWGUIDCOL");
    text += Column->Nullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    const QString value = Column->DefaultValue();
    // A value that starts with "[" is not written as an inline default; an expression such as (0)
    // is.
    if (!value.isEmpty() && !value.startsWith(u'['))
        text += QStringLiteral(" DEFAULT ") + value;
    return text;
}

// Splits by the kind of type: alias types go to the layer, table types are built here from their
// parts, and any other kind is written as a class of an assembly. For a table type the name comes
// from Type and the contents from LoadedType, so the two objects may carry different names. A
// false return means that a part could not be converted.
bool TSQL2008Scripter::AppendUDTDefinition(QString &Script, IUDT *Type, IUDT *LoadedType, IConverter *Converter)
{
    const QString name = typeName(Type);
    const int kind = Type->UDTType();
    if (kind == utUserDefined)
        return SqlScripterLayer::AppendUDTDefinition(Script, Type, LoadedType, Converter);
    if (kind != utTableType) {
        Script += line(QStringLiteral("   CREATE TYPE ") + name);
        Script += line(QStringLiteral("      EXTERNAL NAME ") + qualifiedName(Type->Assembly(), Type->AssemblyClass()));
        return true;
    }
    // The loaded type is needed from here on, since the columns, indexes and constraints are read
    // from the table it holds. A missing table is raised as an error, because no definition could
    // be written from it.
    const com::ComPtr<ISQLUDT> Loaded = com::queryAs<ISQLUDT>(LoadedType);
    if (!Loaded)
        throw com::ComError(com::E_Pointer, QStringLiteral("No loaded table type"));
    const com::ComPtr<ISQLTable> table = Loaded->Table();
    if (!table)
        throw com::ComError(com::E_Pointer, QStringLiteral("The table type %1 holds no table").arg(Type->Name()));
    const com::ComPtr<IPropertyList> columns = table->Columns();
    const com::ComPtr<IPropertyList> indexes = table->Indexes();
    const com::ComPtr<IPropertyList> constraints = table->Constraints();
    const int columnCount = columns ? columns->Count() : 0;
    const int indexCount = indexes ? indexes->Count() : 0;
    const int constraintCount = constraints ? constraints->Count() : 0;
    // The position of the last element, counted across the three lists. Three columns, one index
    // and one constraint give 4: elements 0 to 3 get a comma and element 4 gets none.
    const int last = columnCount + indexCount + constraintCount - 1;
    // Each element line, a comma after all but the last of the three lists.
    QString text = line(QStringLiteral("   CREATE TYPE ") + name + QStringLiteral(" AS TABLE ("));
    int element = 0;
    // The counter runs on through the three loops, so the comma comes out right even when the
    // index or constraint list is empty. An element line that bypasses this helper would shift the
    // commas.
    const auto append = [&](const QString &Line) { text += line(element++ < last ? Line + u',' : Line); };
    for (int i = 0; i < columnCount; ++i) {
        const com::ComPtr<IColumn> column =
            convertedPart<IColumn>(columns.get(), i, Converter, [&](IColumn *C, com::ComPtr<IColumn> &Out) {
                return Converter->ConvertColumn(C, nullptr, Out);
            });
        // Script has not been touched yet, as the lines gather in the local text; a failed
        // conversion leaves no half definition behind.
        if (!column)
            return false;
        append(UDTColumnLine(column.get()));
    }
    for (int i = 0; i < indexCount; ++i) {
        const com::ComPtr<IIndex> index =
            convertedPart<IIndex>(indexes.get(), i, Converter, [&](IIndex *I, com::ComPtr<IIndex> &Out) {
                return Converter->ConvertIndex(I, Out);
            });
        if (!index)
            return false;
        // An entry of the index list becomes the PRIMARY KEY line; unique constraints come from
        // the constraint list below.
        append((index->IsClustered() ? QStringLiteral("      PRIMARY KEY CLUSTERED")
                                     : QStringLiteral("      PRIMARY KEY NONCLUSTERED")) +
               QStringLiteral(" (") + index->DisplayColumns() + u')' + ignoreDupKeyPart(index.get()));
    }
    for (int i = 0; i < constraintCount; ++i) {
        const com::ComPtr<IConstraint> constraint = convertedPart<IConstraint>(
            constraints.get(), i, Converter, [&](IConstraint *C, com::ComPtr<IConstraint> &Out) {
                return Converter->ConvertConstraint(C, nullptr, Out);
            });
        if (!constraint)
            return false;
        // Type 0 is written as a unique constraint with its columns, any other value as a check
        // with its clause.
        if (constraint->ConstraintType() != 0)
            append(QStringLiteral("   CHECK ") + constraint->CheckClause());
        else
            append((constraint->IsClustered() ? QStringLiteral("      UNIQUE CLUSTERED")
                                              : QStringLiteral("      UNIQUE NONCLUSTERED")) +
                   QStringLiteral(" (") + constraint->DisplayColumns() + u')' + ignoreDupKeyPart(constraint.get()));
    }
    // The finished text is added in one step, after the last conversion has succeeded.
    Script += text + line(QStringLiteral(")"));
    return true;
}

// ---- the three writers: the layer's ------------------------------------------------------

bool TSQL2008Scripter::ScriptAddedUDT(QString &Script, ISQLUDT *NewObject, ISQLUDT *Object,
                                      const QString &DisplayName, IConverter *Converter)
{
    return WriteAddedUDT(Script, NewObject, Object, DisplayName, Converter);
}

bool TSQL2008Scripter::ScriptDeletedUDT(QString &Script, ISQLUDT *Object, ISQLUDT *SameObject,
                                        const QString &DisplayName, ISchema *Schema)
{
    return WriteDeletedUDT(Script, Object, SameObject, DisplayName, Schema);
}

// The last parameter has no name and is not passed on: the shared writer gets the target's schema
// but not the source's.
bool TSQL2008Scripter::ScriptModifiedUDT(QString &Script, ISQLUDT *NewTarget, ISQLUDT *NewSource, ISQLUDT *Target,
                                         ISQLUDT *Source, IUDTCompare *CompareItem, const QString &DisplayName,
                                         IConverter *TargetConverter, IConverter *SourceConverter,
                                         ISchema *TargetSchema, ISchema *)
{
    return WriteModifiedUDT(Script, NewTarget, NewSource, Target, Source, CompareItem, DisplayName, TargetConverter,
                            SourceConverter, TargetSchema);
}

} // namespace tamzo::script
