#pragma once
// The statements that follow a CREATE statement in the displays'
// definition texts: a table's or view's indexes, primary keys and
// statistics, its unique and check constraints, its foreign keys, its
// full-text index, and the extended properties and permissions of any
// object. The table and object definitions (displaydefinitions.h) place
// them under their own comment headings; the report rows and the
// comparison display take the property and permission statements from
// here too.
//
// Each routine answers one text: its statements separated by CR LF, every
// statement but a permission statement followed by CR LF and "GO", no
// line break at the end; an empty list gives an empty text. Names placed
// between square brackets have every "]" doubled (QuoteName); values
// inside N'...' literals every single quote (QuoteStr); what the model
// holds in SQL form (column lists, filter and check clauses) is written
// as held. Owner and Table name the table or view the statements belong
// to, as the caller passes them.
//
// Values are read by name (GetColumnValue, GetColumnIntValue,
// GetColumnBoolValue) or through the members the statements name; the
// options by name, anew on every call. Nothing is caught: a failure (no
// options object, a list entry of another kind, an action text that is
// not an integer, an outside call that raises) raises, and the display
// operation that called reports it with its own prefix.

#include "sql2008indexes.h"

#include "ioptions.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"

#include <QString>

#include <span>

namespace tamzo::display {

inline const QString kCrLf = QStringLiteral("\r\n");

// "[Owner].[Name]".
QString qualifiedName(const QString &Owner, const QString &Name);
// Statement + CR LF + "GO".
QString withGo(const QString &Statement);

// How a server version spells the index, key and constraint statements
// of its definition texts.
struct StatementSpacing
{
    const script::indexes::OptionSpacing &index;      // relational and spatial indexes
    const script::indexes::OptionSpacing &primaryKey; // primary keys
    const script::indexes::OptionSpacing &unique;     // unique constraints, the unique key inside CREATE TABLE
    const script::indexes::OptionSpacing &xmlIndex;   // XML indexes
    std::span<const script::indexes::FlagOption> primaryKeyOptions;
    std::span<const script::indexes::FlagOption> xmlIndexOptions;
    // PAD_INDEX is written without a fill factor too.
    bool padOnly;
    // A check constraint's ForceTrusted decides its NOCHECK.
    bool forcedTrust;
    // Leads the NOCHECK CONSTRAINT statement of a disabled check
    // constraint ("" or " ").
    const char *disabledCheckLead;
    // Index filters and spatial indexes are written, and an index of an
    // unknown type keeps its "GO".
    bool sql2008Indexes;
};

// SQL Server 2005's primary keys: " WITH (FILLFACTOR = 80, PAD_INDEX = ON,
// STATISTICS_NORECOMPUTE = ON)", every option but the fill factor led by a
// blank, also right after the parenthesis.
inline constexpr script::indexes::OptionSpacing kSql2005PrimaryKeySpacing{" WITH (", "", ", PAD_INDEX = ON", "",
                                                                          ",", " ", ")"};
// SQL Server 2005's XML indexes, without parentheses: " WITH  FILLFACTOR =
// 80,  PAD_INDEX, STATISTICS_NORECOMPUTE", or " WITH STATISTICS_NORECOMPUTE".
inline constexpr script::indexes::OptionSpacing kSql2005XmlIndexSpacing{" WITH", "", ",  PAD_INDEX", "", ",", " ", "",
                                                                        " WITH  "};
inline constexpr script::indexes::FlagOption kSql2005XmlIndexOptions[] = {
    {"NoRecompute", true, "STATISTICS_NORECOMPUTE"},
};

// The SQL Server 2008 definition texts.
inline constexpr StatementSpacing kSql2008Spacing{script::indexes::kDefinitionIndexSpacing,
                                                  script::indexes::kDefinitionIndexSpacing,
                                                  script::indexes::kDefinitionUniqueSpacing,
                                                  script::indexes::kDefinitionXmlIndexSpacing,
                                                  script::indexes::kIndexOptions,
                                                  std::span(script::indexes::kIndexOptions).subspan(1),
                                                  true,
                                                  true,
                                                  "",
                                                  true};
// The SQL Server 2005 definition texts: no IGNORE_DUP_KEY on a primary key,
// no PAD_INDEX without a fill factor, no forced trust, a blank before the
// NOCHECK CONSTRAINT of a check constraint.
inline constexpr StatementSpacing kSql2005Spacing{script::indexes::kDefinitionIndexSpacing,
                                                  kSql2005PrimaryKeySpacing,
                                                  script::indexes::kDefinitionUniqueSpacing,
                                                  kSql2005XmlIndexSpacing,
                                                  std::span(script::indexes::kIndexOptions).subspan(1),
                                                  kSql2005XmlIndexOptions,
                                                  false,
                                                  false,
                                                  " ",
                                                  false};

// ---- statements of any object ------------------------------------------------------

// One extended property: "sp_addextendedproperty N'<PropName>',
// N'<PropValue>'", then ", 'User', N'<ParentOwner>'" when ParentOwner is
// set, ", '<ParentType>', N'<Parent>'" when Parent is set, ", '<OwnerType>',
// N'<OwnerName>'" when OwnerName is set; every value through QuoteStr; no
// "GO".
QString extendedPropertyStatement(IExtendedProperty *Property);

// The statement of each property of Properties (an object's list, or the
// database's list of the schema root) followed by CR LF and "GO", joined
// by CR LF.
QString PropertyDefinitions(IPropertyList *Properties);
QString DatabasePropertyDefinitions(IObjectList *Properties);

// The GRANT and DENY statements of a permission list, object permissions
// and database permissions (IPermission::DatabasePermission) apart, each
// joined by CR LF. A statement: "DENY " (ProtectType 206) or "GRANT ", the
// action (permissionAction: ActionName, the name of an action number, or
// Action upper-cased); for a
// column permission " ([<column>]" and the columns of the permissions
// right after it that are column permissions of the same grantee, action
// and protect type (", [<column>]", each taking no statement of its own),
// then ")"; unless the grantee ("User") is the object itself (Name),
// " ON <class>::" (OwnerClass, "OBJECT" when empty) and "[Owner].[Name]"
// (when Owner is set and OwnerClass is empty or IncludeOwner is set) or
// "[Name]"; " TO [<grantee>]"; " WITH GRANT OPTION" for ProtectType 204.
struct PermissionStatements
{
    QString objectLevel;
    QString databaseLevel;
};
PermissionStatements permissionStatements(IPropertyList *Permissions, const QString &Name, const QString &Owner);

// "-- Permissions" + CR LF + the object statements, when there are any;
// then the database statements, when there are any, after "-- Database
// level permissions" + CR LF and, when object statements stand before
// them, two line breaks.
QString PermissionDefinitions(IPropertyList *Permissions, const QString &Name, const QString &Owner);

// ---- statements of a table or view -----------------------------------------------------

class DefinitionStatements
{
public:
    explicit DefinitionStatements(IOptions *Options, const StatementSpacing &Spacing = kSql2008Spacing)
        : m_options(Options), m_spacing(Spacing)
    {
    }

    // The index of each entry of Indexes (ITable::Indexes, IView::Indexes),
    // statistics passed over under "IgnoreStatistics": by IndexType a
    // primary key (ALTER TABLE ... ADD CONSTRAINT ... PRIMARY KEY), a
    // relational index or statistics, a primary or secondary XML index, a
    // geometry or geography spatial index; the statement of any other type
    // is empty (its "GO" stays). Fill factor and padding unless
    // "IgnoreFillFactors", the file group clause of primary keys and
    // relational indexes unless "IgnoreFileGroups".
    QString IndexDefinitions(IPropertyList *Indexes, const QString &Table, const QString &Owner) const;

    // The unique and check constraints of Constraints but the one named
    // Excluded (written inside CREATE TABLE already; empty for none). A
    // check constraint is added WITH NOCHECK when it is forced untrusted,
    // or when it is not trusted and disabled or "IgnoreWithNoCheck" is
    // off, but never when it is forced trusted; a disabled one that is not
    // forced trusted is followed by its NOCHECK CONSTRAINT statement.
    QString ConstraintDefinitions(IPropertyList *Constraints, const QString &Table, const QString &Excluded,
                                  const QString &Owner) const;

    // The foreign keys of Keys, with their update and delete actions (the
    // texts "UpdateAction", "DeleteAction" read as integers); a disabled
    // key is followed by its NOCHECK CONSTRAINT statement.
    QString ForeignKeyDefinitions(IPropertyList *Keys, const QString &Table, const QString &Owner) const;

    // Appends the full-text index block of [Owner].[Table] to Text: CR LF,
    // "-- Full-Text Indexes", CREATE FULLTEXT INDEX with its columns (each
    // "[<column>] TYPE COLUMN [<type column>] LANGUAGE <n>" or "[<column>]
    // LANGUAGE <n>"), key index, catalog, change tracking and stoplist,
    // "GO", an empty line, ALTER FULLTEXT INDEX ... ENABLE or DISABLE and
    // "GO", each line ended.
    static void AppendFullTextIndex(QString &Text, const QString &Owner, const QString &Table, IFullTextIndex *Index);

    const StatementSpacing &spacing() const { return m_spacing; }

private:
    bool option(const char *Id) const;
    // The fill factor part, PAD_INDEX alone as the spacing allows.
    void addFillFactor(script::indexes::OptionList &Options, int FillFactor, bool Pad) const;
    QString indexStatement(IIndex *Index, const QString &Table, const QString &Owner) const;
    QString constraintStatement(IConstraint *Constraint, const QString &Table, const QString &Owner) const;
    QString foreignKeyStatement(IForeignKey *Key, const QString &Table, const QString &Owner) const;

    IOptions *m_options;
    const StatementSpacing &m_spacing;
};

} // namespace tamzo::display
