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
// database's collation (partition schemes, data spaces, tables, types,
// plan guides and the modules they name), exactly for the Service Broker
// names, which the server compares byte for byte.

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

// The users of the user-defined type Type (of Schema, as loaded) that the
// type cannot be taken off while it is dropped and made again, each with
// why ("column [dbo].[T].[C] (used by computed column [X])"):
// - a column of a table that cannot be moved to the type's base type: the
//   type has none (an assembly or table type), or the column is used by a
//   computed column, index, statistic, key, check or foreign key of its
//   table, has a default constraint, is in its table's full-text index, or
//   its table is used by a schema-bound view or function (SQL Server
//   refuses ALTER COLUMN on such a column);
// - a column of a table type;
// - a procedure or function whose definition names the type with its
//   schema (a parameter or result of the type; the name looked for in any
//   letter case, also where it is part of a longer one).
// Columns are matched as the type's column walk matches them: by name,
// and by schema where the target names types with one (Qualified).
QStringList typeUsersThatStay(ISchema *Schema, IUDT *Type, bool Qualified);

// The schema-bound views and functions of Schema that depend on the
// object numbered ID ("view [dbo].[V]"): SQL Server refuses to drop that
// object, or to alter the columns of a table, while they do.
QStringList schemaBoundUsers(ISchema *Schema, int ID);

// The procedures and functions of Schema whose definitions name
// Owner.Name with its schema, in any of its bracketed forms and any letter
// case (also where it is part of a longer name): "procedure [dbo].[P]".
QStringList codeNaming(ISchema *Schema, const QString &Owner, const QString &Name);
// The xml columns of Schema's tables and table types typed by the XML
// schema collection Owner.Name: "column [dbo].[T].[C]", "column [C] of
// table type [dbo].[TT]".
QStringList typedColumns(ISchema *Schema, const QString &Owner, const QString &Name);
// The message types of Schema that validate against the collection
// Owner.Name.
QStringList messageTypesOf(ISchema *Schema, const QString &Owner, const QString &Name);
// The services of Schema on the queue Owner.Name.
QStringList servicesOnQueue(ISchema *Schema, const QString &Owner, const QString &Name);
// The tables and views of Schema whose full-text index uses the stoplist
// Stoplist.
struct FullTextUser
{
    QString owner;
    QString name;
};
QList<FullTextUser> fullTextIndexesOn(ISchema *Schema, const QString &Stoplist);

// What the database principal Principal owns in Schema, which SQL Server
// will not drop it while it does: with ByOwner (SQL Server 2000, where a
// user or role owns the objects named after it) every object whose owner
// it is, else every schema, role and other object whose principal it is;
// as "schema [Sales]", "table [dbo].[T]".
QStringList ownedBy(ISchema *Schema, const QString &Principal, bool ByOwner);
// The procedures, functions and triggers (table and database ones) of
// Schema whose CREATE names the user User in its WITH clause's EXECUTE
// AS (", EXECUTE AS N'User'" or "WITH EXEC AS 'User'", comments aside,
// keywords in any letter case), and its queues that activate as User:
// SQL Server will not drop a user while it is their execution context;
// as "procedure [dbo].[P] (EXECUTE AS)". SELF, which runs as whoever
// made the module, and OWNER name no user here.
QStringList executingAs(ISchema *Schema, const QString &User);

// The computed columns, check constraints and default constraints of
// Schema's tables that call the function Owner.Name (its bracketed
// qualified name in their texts, any letter case): "column
// [dbo].[T].[C]", "constraint [CK] of table [dbo].[T]".
QStringList tablePartsCalling(ISchema *Schema, const QString &Owner, const QString &Name);

// The text of an object left as it is: "<What> is left as it is:
// <Reason>, and SQL Server cannot drop it while <users> use(s) it."
QString leftText(const QString &What, const QString &Reason, const QStringList &Users);

// The text of a principal left as it is: "<What> is left as it is:
// <Reason>, and SQL Server cannot drop it while it owns <owned>." With
// RunAs (what executingAs finds), "... while it owns <owned> or is the
// execution context of <run as>.", either part alone when the other list
// is empty.
QString ownedText(const QString &What, const QString &Reason, const QStringList &Owned,
                  const QStringList &RunAs = {});

// Whether the plan guide Guide is an OBJECT guide whose module is the
// procedure, function or DML trigger Owner.Name: its scope object that
// name with its schema, in any of its bracketed forms, letter case aside.
bool guidesModule(ISQLPlanGuide *Guide, const QString &Owner, const QString &Name);
// The OBJECT plan guides of Schema whose module is Owner.Name (as
// guidesModule takes it), in list order: SQL Server neither alters nor
// drops the module while they name it, enabled or disabled.
QList<com::ComPtr<ISQLPlanGuide>> planGuidesOn(ISchema *Schema, const QString &Owner, const QString &Name);
// The plan guide of Schema named Name (letter case aside); null when none.
com::ComPtr<ISQLPlanGuide> planGuideNamed(ISchema *Schema, const QString &Name);

// An OBJECT plan guide of the target on a module that a script alters or
// drops (module: its [owner].[name]), and what is put back in its place
// once the module is made again: the source's guide of its name on the
// source's module; null when the source has none.
struct GuideOnModule
{
    com::ComPtr<ISQLPlanGuide> current;
    com::ComPtr<ISQLPlanGuide> replacement;
    QString module;
};
// The plan guides of TargetSchema on the procedure, function (not an
// aggregate) or DML trigger Target, each with its replacement from
// SourceSchema on Source (none without Source); none for another kind.
QList<GuideOnModule> guidesOnModule(IComplexDefinition *Target, IComplexDefinition *Source, ISchema *TargetSchema,
                                    ISchema *SourceSchema);
// The plan guides of TargetSchema on each DML trigger of Triggers (a
// table's or a view's), none with a replacement: what must come off
// before the table or view is dropped.
QList<GuideOnModule> guidesOnTriggers(IObjectList *Triggers, ISchema *TargetSchema);
// The guides of Guides without a replacement, as "plan guide [Name]".
QStringList guidesKept(const QList<GuideOnModule> &Guides);
// The text of a module left as it is for the guides Kept (guidesKept's):
// "<What> is left as it is: <Reason>, and SQL Server can neither alter
// nor drop it while <Kept> name(s) it, and the source has no plan guide
// of that name on it to put back."
QString guidedLeftText(const QString &What, const QString &Reason, const QStringList &Kept);
// The statements that take each guide of Guides off while it is still
// there, each in its batch after the failure check, an empty line after
// the last.
QString guidesTakenOff(const QList<GuideOnModule> &Guides);
// The statements that put each replacement of Guides back, each after an
// empty line and the transaction guard.
QString guidesPutBack(const QList<GuideOnModule> &Guides);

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
