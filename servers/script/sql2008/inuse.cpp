// What uses an object in a database (see inuse.h).

#include "inuse.h"

#include "scripter.h"
#include "scriptpieces.h"
#include "tamzoconstants.h"

#include "com/errors.h"

namespace tamzo::script::inuse {

namespace {

// Calls Visit(entry) for each entry of List as T; raises on an entry of
// another kind.
template <class T, class ListType, class Visit>
void forEach(ListType *List, const char *What, Visit &&Step)
{
    const int count = List ? List->Count() : 0;
    for (int i = 0; i < count; ++i) {
        const com::ComPtr<T> entry = listEntry<T>(List, i);
        if (!entry)
            throw com::ComError(com::E_NoInterface, QStringLiteral("Entry %1 of the %2 is not an %3")
                                                        .arg(i)
                                                        .arg(QLatin1StringView(What),
                                                             QLatin1StringView(T::interfaceName())));
        Step(entry.get());
    }
}

template <class T>
com::ComPtr<T> rootNamed(ISchema *Schema, int Kind, const QString &Name)
{
    com::ComPtr<T> found;
    if (!Schema)
        return found;
    const com::ComPtr<IObjectList> list = Schema->List(Kind);
    forEach<T>(list.get(), "schema's list", [&](T *Entry) {
        if (!found && sameName(Entry->Name(), Name))
            found = com::ComPtr<T>(Entry);
    });
    return found;
}

// Whether the data space Space (a table's or part's, as loaded) may be
// the scheme Scheme.
bool onScheme(const QString &Space, const QString &Scheme)
{
    return sameName(Space, Scheme);
}

// Whether a part partitioned on the data space Space may be on Scheme:
// named so, or partitioned on a data space not loaded.
bool partOn(const QString &Space, const QString &PartitionCol, const QString &Scheme)
{
    return onScheme(Space, Scheme) || (Space.isEmpty() && !PartitionCol.isEmpty());
}

// Whether an index list holds an index on Scheme.
bool indexOn(IPropertyList *Indexes, const QString &Scheme)
{
    bool found = false;
    forEach<IIndex>(Indexes, "indexes", [&](IIndex *Index) {
        found = found || partOn(Index->IndexGroup(), Index->PartitionCol(), Scheme);
    });
    return found;
}

} // namespace

bool sameName(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

com::ComPtr<IPartitionFunction> functionNamed(ISchema *Schema, const QString &Name)
{
    return rootNamed<IPartitionFunction>(Schema, otPartitionFunction, Name);
}

com::ComPtr<IPartitionScheme> schemeNamed(ISchema *Schema, const QString &Name)
{
    return rootNamed<IPartitionScheme>(Schema, otPartitionScheme, Name);
}

QList<com::ComPtr<IPartitionScheme>> schemesOf(ISchema *Schema, const QString &Function)
{
    QList<com::ComPtr<IPartitionScheme>> schemes;
    if (!Schema)
        return schemes;
    const com::ComPtr<IObjectList> list = Schema->PartitionSchemes();
    forEach<IPartitionScheme>(list.get(), "partition schemes", [&](IPartitionScheme *Scheme) {
        if (sameName(Scheme->FunctionName(), Function))
            schemes << com::ComPtr<IPartitionScheme>(Scheme);
    });
    return schemes;
}

QStringList storedOn(ISchema *Schema, const QString &Scheme)
{
    QStringList users;
    if (!Schema)
        return users;
    const com::ComPtr<IObjectList> tables = Schema->Tables();
    forEach<ITable>(tables.get(), "tables", [&](ITable *Table) {
        const com::ComPtr<ISQLTable> sql = com::queryAs<ISQLTable>(Table);
        bool uses = partOn(Table->FileGroup(), Table->PartitionCol(), Scheme) ||
                    (sql && onScheme(sql->Filestream(), Scheme));
        uses = uses || indexOn(Table->Indexes().get(), Scheme);
        const com::ComPtr<IPropertyList> constraints = Table->Constraints();
        forEach<IConstraint>(constraints.get(), "constraints", [&](IConstraint *Constraint) {
            uses = uses || partOn(Constraint->ConstraintGroup(), Constraint->PartitionCol(), Scheme);
        });
        if (uses)
            users << QStringLiteral("table ") + qualifiedName(Table->Owner(), Table->Name());
    });
    const com::ComPtr<IObjectList> views = Schema->Views();
    forEach<IView>(views.get(), "views", [&](IView *View) {
        if (indexOn(View->Indexes().get(), Scheme))
            users << QStringLiteral("view ") + qualifiedName(View->Owner(), View->Name());
    });
    return users;
}

QStringList servicesOf(ISchema *Schema, const QString &Contract)
{
    QStringList services;
    if (!Schema)
        return services;
    const com::ComPtr<IObjectList> list = Schema->Services();
    forEach<IService>(list.get(), "services", [&](IService *Service) {
        if (Service->Contracts().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).contains(Contract))
            services << Service->Name();
    });
    return services;
}

QStringList prioritiesOf(ISchema *Schema, const QString &Contract)
{
    QStringList priorities;
    if (!Schema)
        return priorities;
    const com::ComPtr<IObjectList> list = Schema->List(otBrokerPriority);
    forEach<ISQLBrokerPriority>(list.get(), "broker priorities", [&](ISQLBrokerPriority *Priority) {
        if (Priority->ServiceContract() == Contract)
            priorities << Priority->Name();
    });
    return priorities;
}

bool holds(ISchema *Schema, int Kind, const QString &Name, bool Exact)
{
    bool found = false;
    if (!Schema)
        return found;
    const com::ComPtr<IObjectList> list = Schema->List(Kind);
    forEach<IBaseObject>(list.get(), "schema's list", [&](IBaseObject *Entry) {
        found = found || (Exact ? Entry->Name() == Name : sameName(Entry->Name(), Name));
    });
    return found;
}

QString guardWhilePresent(const char *View, const QString &Name)
{
    return kTransactionGuardNoTest + QStringLiteral("IF @@TRANCOUNT = 1 AND EXISTS (SELECT name FROM ") +
           QLatin1StringView(View) + QStringLiteral(" WHERE name = ") + nationalLiteral(Name) + u')' + CrLf;
}

QString listed(const QStringList &Users)
{
    if (Users.size() <= 1)
        return Users.value(0);
    return Users.mid(0, Users.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + Users.last();
}

QString useVerb(const QStringList &Users)
{
    return Users.size() == 1 ? QStringLiteral("uses") : QStringLiteral("use");
}

} // namespace tamzo::script::inuse
