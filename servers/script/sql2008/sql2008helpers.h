#pragma once
// Small helpers the 2008 scripter's writers share: typed access to the
// model's objects, option flags and the names written into scripts.

#include "scripter.h"
#include "scriptpieces.h"

#include "ioptions.h"
#include "schemamodel/ischemamodel.h"

#include "com/errors.h"
#include "com/unknown.h"

#include <QString>

namespace tamzo::script {

// Object as interface T; raises naming What when it is missing or does
// not answer T.
template <class T>
com::ComPtr<T> need(com::IUnknown *Object, const char *What)
{
    com::ComPtr<T> typed = com::queryAs<T>(Object);
    if (!typed)
        throw com::ComError(com::E_Pointer, QLatin1StringView(What) + QStringLiteral(" is missing or not an ") +
                                                QLatin1StringView(T::interfaceName()));
    return typed;
}

// Calls Visit(table, column) for each column of each table of Schema, in
// list order; raises on an entry of another kind.
template <class Step>
void forEachTableColumn(ISchema *Schema, Step &&Visit)
{
    const com::ComPtr<IObjectList> tables = Schema->Tables();
    for (int t = 0; tables && t < tables->Count(); ++t) {
        const com::ComPtr<ITable> table = listEntry<ITable>(tables.get(), t);
        if (!table)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Table %1 is not an ITable").arg(t));
        const com::ComPtr<IPropertyList> columns = table->Columns();
        for (int c = 0; columns && c < columns->Count(); ++c) {
            const com::ComPtr<IColumn> column = listEntry<IColumn>(columns.get(), c);
            if (!column)
                throw com::ComError(com::E_NoInterface,
                                    QStringLiteral("Column %1 of %2 is not an IColumn").arg(c).arg(table->Name()));
            Visit(table.get(), column.get());
        }
    }
}

// The number of entries of a list; 0 without one.
inline int countOf(IPropertyList *List)
{
    return List ? List->Count() : 0;
}

// A flag of the options by name; false without options.
inline bool option(IOptions *Options, const char *Name)
{
    return Options && Options->GetColumnBoolValue(QLatin1StringView(Name));
}

// "ON" or "OFF".
inline QString onOff(bool On)
{
    return On ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// [owner].[name], or [name] alone without an owner.
inline QString objectTarget(const QString &Owner, const QString &Name)
{
    return Owner.isEmpty() ? QuoteName(Name) : qualifiedName(Owner, Name);
}

// Lines as a string list counts them: a final line break opens no line.
inline int lineCount(const QString &Text)
{
    return int(splitLines(Text).size());
}

// CREATE (Verb) or ALTER BROKER PRIORITY of Obj in its batch, the lines
// indented by three blanks; an empty contract or service stands for any.
QString brokerPriorityStatement(const char *Verb, ISQLBrokerPriority *Obj);

// The statements that create the plan guide Guide, indented by three
// blanks: sp_create_plan_guide in its batch and, for a disabled guide, an
// empty line, Guard and its DISABLE in a batch of its own.
QString planGuideCreation(ISQLPlanGuide *Guide, const QString &Guard);
// The statement that drops the plan guide Name, without its line end.
QString planGuideDrop(const QString &Name);

// The comment written instead of an encrypted object's script.
inline const QString kEncryptedComment =
    QStringLiteral("/****** Encrypted object is not transferable, and script can not be generated. ******/\r\n");

} // namespace tamzo::script
