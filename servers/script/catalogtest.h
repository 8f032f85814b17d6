#pragma once
// The catalog test that stands before a drop or an add of one of a
// table's sub-objects (index, statistics, primary key, constraint,
// default, foreign key), in the scripts of every server version.
//
// The test is scoped to the table: a name looked up in the whole database
// would find a sub-object of that name on another table (or in another
// schema), so that a DROP under IF EXISTS fails, and an add under IF NOT
// EXISTS is skipped while the script reports success. sysindexes and
// sysobjects answer on SQL Server 2000 to 2008.
//
// Header only.

#include "scriptpieces.h"

#include <QString>

namespace tamzo::script {

// Where a sub-object's name is looked up: sysindexes (indexes and
// statistics, by the table's id) or sysobjects (primary keys, unique and
// check constraints, defaults and foreign keys, by their parent_obj).
enum class CatalogView { Indexes, Objects };

// "IF EXISTS (SELECT name FROM sysindexes WHERE name = N'<Name>' AND id =
// OBJECT_ID(N'[<Owner>].[<Table>]'))", or the sysobjects form with
// "parent_obj = OBJECT_ID(...)"; "IF NOT EXISTS" unless Exists. No
// indentation, no line end. The table's two-part name is bracketed with
// "]" doubled, then its quotes doubled inside the literal, as is Name.
inline QString tableCatalogTest(bool Exists, CatalogView View, const QString &Name, const QString &Owner,
                                const QString &Table)
{
    const bool indexes = View == CatalogView::Indexes;
    return (Exists ? QStringLiteral("IF EXISTS") : QStringLiteral("IF NOT EXISTS")) +
           (indexes ? QStringLiteral(" (SELECT name FROM sysindexes WHERE name = ")
                    : QStringLiteral(" (SELECT name FROM sysobjects WHERE name = ")) +
           nationalLiteral(Name) + (indexes ? QStringLiteral(" AND id = OBJECT_ID(") : QStringLiteral(" AND parent_obj = OBJECT_ID(")) +
           nationalLiteral(qualifiedName(Owner, Table)) + QStringLiteral("))");
}

} // namespace tamzo::script
