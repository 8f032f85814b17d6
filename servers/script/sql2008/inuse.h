#pragma once
// What uses an object in a database, read from its schema as loaded: the
// objects that SQL Server will not let the object be dropped under
// (the schemes of a partition function, what is stored on a scheme, the
// services and broker priorities of a contract ...), and the words a
// script comment and a warning name them with.
//
// Every finder takes a schema that may be null (nothing uses anything
// then) and raises on a list entry of another kind. Names are compared
// as the server compares them: letter case aside for the objects of a
// database's collation (partition schemes, data spaces, tables, types),
// exactly for the Service Broker names, which the server compares byte
// for byte.

#include "schemamodel/ischemamodel.h"

#include "com/unknown.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tamzo::script::inuse {

// Whether two names of a database's collation are the same (letter case
// aside).
bool sameName(const QString &A, const QString &B);

// The partition function or scheme of Schema named Name; null when none.
com::ComPtr<IPartitionFunction> functionNamed(ISchema *Schema, const QString &Name);
com::ComPtr<IPartitionScheme> schemeNamed(ISchema *Schema, const QString &Name);
// The partition schemes of Schema built on the function Function, in list
// order.
QList<com::ComPtr<IPartitionScheme>> schemesOf(ISchema *Schema, const QString &Function);
// What is stored on the partition scheme Scheme: each table whose data,
// FILESTREAM data, an index or a key lives there, and each view with an
// index there ("table [Stock].[Movements]"), in list order, once each. A
// table partitioned on a data space the schema does not name (file groups
// not loaded) may be on any scheme: it counts too.
QStringList storedOn(ISchema *Schema, const QString &Scheme);

// The services of Schema whose contract list holds Contract (exactly).
QStringList servicesOf(ISchema *Schema, const QString &Contract);
// The broker priorities of Schema that name Contract (exactly).
QStringList prioritiesOf(ISchema *Schema, const QString &Contract);

// Whether Schema holds an object of the root list of Kind named Name:
// exactly when Exact, else letter case aside. False without a schema.
bool holds(ISchema *Schema, int Kind, const QString &Name, bool Exact);

// The transaction guard of a statement on an object that the source
// lacks, which may have been dropped earlier in the same script (the
// drops come first): its last line also asks that the object is still
// there, in the catalog view View ("sys.services") by name:
// "IF @@TRANCOUNT = 1 AND EXISTS (SELECT name FROM <View> WHERE name =
// N'<Name>')".
QString guardWhilePresent(const char *View, const QString &Name);

// Users as a sentence names them: "a", "a and b", "a, b and c".
QString listed(const QStringList &Users);
// "uses" for one user, "use" for more.
QString useVerb(const QStringList &Users);

} // namespace tamzo::script::inuse
