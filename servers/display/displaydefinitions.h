#pragma once
// The definition texts of one database's objects, as the definition views
// show them and the structure HTML report writes them: a table's CREATE
// TABLE text with the statements that complete it, the stored definition
// of any other object with what its catalog text lacks, a full-text
// catalog's statement, the database's extended properties and a diagram's
// values. Every display of one database writes them from here; its
// acting operations run them in their frame (displayoperation.h) with
// their own prefixes.
//
// CR LF ends every line; names between square brackets have "]" doubled,
// values inside N'...' literals their single quotes; stored definitions,
// default values, computed expressions and the like are written as held.
// The statements come from definitionstatements.h.
//
// Each routine writes into Text as it goes: on a failure (it raises, and
// reports nothing) Text holds what was written so far.

#include "definitionstatements.h"
#include "displayversion.h"

#include "events/ievents.h"

namespace tamzo::display {

// Text without the blanks and control characters (every character up to
// U+0020) at its start and end.
QString trimmedDefinition(const QString &Text);

// Text cut at SetPos: the head its first SetPos characters, the tail the
// rest. A SetPos beyond the text cuts at its end, one below 0 at its start.
struct DefinitionCut
{
    QString head;
    QString tail;
};
DefinitionCut cutDefinition(const QString &Text, int SetPos);

// The members of a role (its text "Users"), one a line, empty lines
// passed over.
QStringList roleMembers(const QString &Users);

// The lines of a full-text catalog's statement: CREATE FULLTEXT CATALOG,
// ON FILEGROUP, IN PATH (each when set), the accent sensitivity, AS
// DEFAULT (when it is the default), AUTHORIZATION (when a principal is
// set), "GO".
QStringList catalogStatementLines(ICatalog *Catalog);

// A diagram's six labelled lines ("Version: " ... "Schema Data: "), each
// value whole.
QStringList diagramLines(IDiagram *Diagram);

class DefinitionTexts
{
public:
    DefinitionTexts(IOptions *Options, IEvents *Events, const DisplayVersion &Version = kDisplay2008)
        : m_options(Options), m_events(Events), m_version(Version), m_statements(Options, Version.statements)
    {
    }

    // "-- Table Structure", CREATE TABLE with one line per column (in name
    // order under SortColsBy 1, the table's own list keeping its order),
    // the unique key on a row-guid column when the table has a FILESTREAM
    // column, the storage clauses, the data compression of its partitions,
    // "GO"; then change tracking, lock escalation, "-- Indexes &
    // Constraints", "-- Rules & Defaults" (bindings), "-- Extended
    // Properties" and the permissions (each unless Schema, the table's
    // schema, says they could not be read), the full-text index and "--
    // Foreign Keys", each section when there is something to write and
    // the options do not leave it out. Trimmed at the end.
    void TableDefinition(ITable *Table, ISchema *Schema, QString &Text) const;

    // The SQL Server 2005 form: "-- Table Structure", CREATE TABLE with
    // one line per column (in name order under SortColsBy 1), the storage
    // clause, "GO"; then "-- Indexes & Constraints", "-- Foreign Keys",
    // "-- Rules & Defaults" (bindings), "-- Extended Properties" and the
    // permissions (each unless Schema says they could not be read) and the
    // full-text index through sp_fulltext_table and sp_fulltext_column,
    // each section when there is something to write and the options do not
    // leave it out. Trimmed at the end.
    void TableDefinition2005(ITable *Table, ISchema *Schema, QString &Text) const;

    // "-- " + the kind's name (ObjectType, a TObjectType), then the stored
    // "Definition" with: a role's members (sp_addrolemember); a view's
    // indexes cut in at its "SetPos" (unless "IgnoreIndexesAndConstraints");
    // the DISABLE TRIGGER statement of a disabled trigger cut in at its
    // "SetPos"; the ALTER AUTHORIZATION of an object with an owner and a
    // principal of its own (ON Type:: for a type, ON XML Schema
    // Collection:: for a collection, ON Object:: for any other kind); its
    // extended properties, permissions and, where the version writes it,
    // a view's full-text index. Trimmed.
    void Definition(IBaseObject *Object, int ObjectType, QString &Text) const;

    // "-- Full-Text Catalog", CREATE FULLTEXT CATALOG with its file group,
    // path, accent sensitivity, default mark and principal, "GO", then its
    // permissions. Not trimmed.
    void CatalogDefinition(ICatalog *Catalog, QString &Text) const;

    // "-- Database Properties" + CR LF and the database's extended property
    // statements (ISchema::Properties).
    static void DatabaseProperties(IObjectList *Properties, QString &Text);

    // "-- Diagram" and the lines "Version: ", "Schema GUID: ", "Reference
    // Bytes: ", "Reference Data: ", "Schema Bytes: " and "Schema Data: "
    // with the diagram's values, whole; no line break at the end.
    static void DiagramDefinition(IDiagram *Diagram, QString &Text);

private:
    bool option(const char *Id) const;
    // "-- Indexes & Constraints", the statements of the table's indexes and
    // of Constraints but the one named Excluded, when there are any.
    void appendIndexesAndConstraints(QString &Text, ITable *Table, IPropertyList *Constraints,
                                     const QString &Excluded, const QString &Owner, const QString &Name) const;
    // "-- Foreign Keys" and their statements, when there are any.
    void appendForeignKeys(QString &Text, ITable *Table, const QString &Owner, const QString &Name) const;
    // "-- Rules & Defaults" and the bindings of the table's columns, unless
    // "IgnoreBindings".
    void appendBindings(QString &Text, ITable *Table, const QString &Owner, const QString &Name) const;
    // "-- Extended Properties" and the permissions, each unless Schema
    // says they could not be read.
    void appendPropertiesAndPermissions(QString &Text, ITable *Table, ISchema *Schema, const QString &Owner,
                                        const QString &Name) const;

    IOptions *m_options;
    IEvents *m_events;
    const DisplayVersion &m_version;
    DefinitionStatements m_statements;
};

} // namespace tamzo::display
