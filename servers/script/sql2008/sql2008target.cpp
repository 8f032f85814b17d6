// What a target lacks: the objects it cannot hold (a kind it does not
// have, a user-defined type it cannot make, a table with a part whose loss
// would change the table), the clauses left out of an object's script, and
// the warnings that say so.

#include "sql2008dispatch.h"
#include "sql2008helpers.h"
#include "sql2008scripter.h"
#include "scriptertableparts.h"

#include "iwarnings.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

namespace tamzo::script {

namespace {

// The kinds a target may lack as a whole.
constexpr struct
{
    // A row pairs a kind with the feature a server must have before objects of that kind are
    // scripted. A kind without a row passes this table and goes on to the checks of its contents.
    ScriptKind kind;
    TargetFeature feature;
} kKindFeatures[] = {
    {ScriptKind::Stoplist, TargetFeature::Stoplists},
    {ScriptKind::BrokerPriority, TargetFeature::BrokerPriorities},
};

// " (<what> [<name>])" after a missing feature or type: the part that has it.
QString partNamed(const char *What, const QString &Name)
{
    // The leading blank lets the result be appended straight to a feature or type text: "column"
    // and "Doc" give " (column [Doc])".
    return QStringLiteral(" (") + QLatin1StringView(What) + u' ' + QuoteName(Name) + u')';
}

// "data type [<type>]".
QString dataTypeText(const QString &Type)
{
    return QStringLiteral("data type ") + QuoteName(Type);
}

} // namespace

// Remembers a feature whose clause was dropped while an object's script was written. The test for
// duplicates makes the later warning name a feature once, however many clauses needed it.
// TakeLeftOut reads the list and empties it.
void TSQL2008Scripter::LeaveOut(TargetFeature Feature)
{
    if (!FLeftOut.contains(Feature))
        FLeftOut << Feature;
}

void TSQL2008Scripter::WarnTarget(IBaseCompare *Item, const QString &Text)
{
    AddItemWarning(Item, QStringLiteral("Target Version"), Text);
}

// The return value and Missing answer different questions. False means the check could not be
// carried out, because a column or index came back null. True with an empty Missing means nothing
// was found lacking, and true with a text names the first thing that is.
bool TSQL2008Scripter::MissingOnTarget(const KindDispatch &Row, com::IDispatch *Object, IConverter *Converter,
                                       bool KindOnly, QString &Missing)
{
    Missing.clear();
    for (const auto &kind : kKindFeatures)
        if (Row.kind == kind.kind && !TargetHas(kind.feature)) {
            Missing = featureText(kind.feature);
            return true;
        }
    // With KindOnly the contents are not looked into, so even a table with a column type the
    // target lacks leaves here with Missing empty.
    if (KindOnly)
        return true;
    // A type that is neither a table type nor an alias type matches neither test and passes with
    // Missing empty.
    if (Row.kind == ScriptKind::UDT) {
        const com::ComPtr<IUDT> type = need<IUDT>(Object, "The type");
        if (type->UDTType() == utTableType && !TargetHas(TargetFeature::TableTypes))
            Missing = featureText(TargetFeature::TableTypes);
        else if (type->UDTType() == utUserDefined && !FFlavour.hasType(type->BaseType()))
            Missing = dataTypeText(type->BaseType());
        return true;
    }
    if (Row.kind != ScriptKind::Table)
        return true;
    const com::ComPtr<ITable> table = need<ITable>(Object, "The table");
    const com::ComPtr<IPropertyList> columns = table->Columns();
    // Missing is part of the loop condition, so the search ends at the first obstacle and the
    // warning names one part even when several are affected.
    for (int i = 0, n = countOf(columns.get()); i < n && Missing.isEmpty(); ++i) {
        const com::ComPtr<IColumn> column = tableparts::columnAt(columns.get(), i, Converter);
        if (!column)
            return false;
        const com::ComPtr<ISQLColumn> sql = com::queryAs<ISQLColumn>(column.get());
        const QString name = column->ColName();
        // A system type is named by DataType; a column of an alias type
        // rests on the alias's BaseType.
        const QString owner = column->UDTOwner();
        // An alias column such as [dbo].[Phone] is not a system type, so its DataType is not
        // looked up; the last test judges it by its BaseType.
        const bool systemType = owner.isEmpty() || owner.compare(u"sys", Qt::CaseInsensitive) == 0;
        if (sql && sql->IsFilestream() && !TargetHas(TargetFeature::Filestream))
            Missing = featureText(TargetFeature::Filestream) + partNamed("column", name);
        else if (sql && sql->IsColumnSet() && !TargetHas(TargetFeature::SparseColumns))
            Missing = featureText(TargetFeature::SparseColumns) + partNamed("column set", name);
        else if (systemType && !FFlavour.hasType(column->DataType()))
            Missing = dataTypeText(column->DataType()) + partNamed("column", name);
        else if (!FFlavour.hasType(column->BaseType()))
            Missing = dataTypeText(column->BaseType()) + partNamed("column", name);
    }
    const com::ComPtr<IPropertyList> indexes = table->Indexes();
    // This loop is skipped when a column has already set Missing.
    for (int i = 0, n = countOf(indexes.get()); i < n && Missing.isEmpty(); ++i) {
        const com::ComPtr<IIndex> index = tableparts::indexAt(indexes.get(), i, Converter);
        if (!index)
            return false;
        // Without its filter a unique index would refuse rows the source
        // allows.
        const com::ComPtr<ISQLIndex> sql = com::queryAs<ISQLIndex>(index.get());
        // A filtered index that is not unique does not keep the table from being scripted.
        if (sql && index->IsUnique() && !sql->FilterDefinition().isEmpty() &&
            !TargetHas(TargetFeature::FilteredIndexes))
            Missing = featureText(TargetFeature::FilteredIndexes) + partNamed("unique index", index->IndexName());
    }
    return true;
}

QString TSQL2008Scripter::TargetObjectName(com::IDispatch *Object)
{
    const com::ComPtr<IBaseObject> named = com::queryAs<IBaseObject>(Object);
    if (!named)
        return QStringLiteral("Object");
    return ObjectTypeName(named->ObjectType()) + u' ' + objectTarget(named->Owner(), named->Name());
}

QString TSQL2008Scripter::NotScriptedText(com::IDispatch *Object, const QString &Missing) const
{
    return TargetObjectName(Object) + QStringLiteral(" is not scripted: ") +
           QLatin1StringView(FFlavour.serverName) + QStringLiteral(" has no ") + Missing + u'.';
}

// Emptying the list here makes the next object start without the features of this one.
QString TSQL2008Scripter::TakeLeftOut(com::IDispatch *Object)
{
    if (FLeftOut.isEmpty())
        return {};
    QStringList what;
    for (TargetFeature feature : std::as_const(FLeftOut))
        what << featureText(feature);
    FLeftOut.clear();
    return TargetObjectName(Object) + QStringLiteral(" is scripted without what ") +
           QLatin1StringView(FFlavour.serverName) + QStringLiteral(" does not have: ") +
           what.join(QStringLiteral(", ")) + u'.';
}

// Object is what gets checked, while Named supplies the name in the warning; the two may differ.
bool TSQL2008Scripter::RefuseOnTarget(const KindDispatch &Row, IBaseCompare *Item, com::IDispatch *Object,
                                      com::IDispatch *Named, IConverter *Converter, bool KindOnly, bool &Refused)
{
    QString missing;
    // Refused is not written on this path, so a caller has to look at the return value first.
    if (!MissingOnTarget(Row, Object, Converter, KindOnly, missing))
        return false;
    Refused = !missing.isEmpty();
    if (Refused)
        WarnTarget(Item, NotScriptedText(Named, missing));
    return true;
}

// The list is taken even when Done is false. Otherwise the features left out of a failed object
// would turn up in the warning of the next one.
bool TSQL2008Scripter::DispatchFinished(IBaseCompare *Item, bool Done, com::IDispatch *Named)
{
    const QString leftOut = TakeLeftOut(Named);
    if (Done && !leftOut.isEmpty())
        WarnTarget(Item, leftOut);
    return Done;
}

// The result is empty without a diagram or without schema data, so a caller can tell that there is
// nothing to say.
QString TSQL2008Scripter::DiagramComment(IDiagram *Diagram) const
{
    if (Diagram && !Diagram->SchemaData().isEmpty())
        return QStringLiteral("/****** Cannot transfer SQL Server 7 or 2000 diagrams to ") +
               QLatin1StringView(FFlavour.serverName) + QStringLiteral(" servers. ******/");
    return QString();
}

bool TSQL2008Scripter::CreateDiagramScript(IBaseCompare *Item, QString &Script)
{
    return WriteDiagramScript(Item, Script);
}

} // namespace tamzo::script
