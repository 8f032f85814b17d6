/*
 * Turns the current record of a report query into the text lines that the structure report and the
 * comparison reports print: headings, object names, columns, indexes, constraints, foreign keys
 * and full-text entries. The functions share no state; a line depends only on the record's fields
 * and, where one is passed, the layout. The line functions that take a record first test atEnd and
 * return an empty string there, then append fragments in print order, so moving a statement moves
 * text in the report. The helpers in the unnamed namespace do not test atEnd and rely on their
 * callers having done so. Numeric codes from the data pick the wording, and a code without wording
 * mostly yields an empty string or leaves its clause out.
 */
#include "reportlines.h"

#include "texthelpers.h"

namespace tamzo::reports {

namespace {

QString fieldText(const ReportRecord &R, const char *Name) { return R.text(QLatin1String(Name)); }
// Set means that the text is not empty, so a field holding "0" counts as set. That is why fill
// factors and the full-text language are compared with "0" instead of going through this test.
bool fieldSet(const ReportRecord &R, const char *Name) { return !fieldText(R, Name).isEmpty(); }
bool fieldFlag(const ReportRecord &R, const char *Name) { return R.flag(QLatin1String(Name)); }
int fieldCode(const ReportRecord &R, const char *Name) { return R.integer(QLatin1String(Name)); }

// The option clause the index and constraint lines grow: each option
// joins with Joiner while the clause is empty, with "," after.
class OptionClause
{
public:
    explicit OptionClause(QString Joiner) : m_joiner(std::move(Joiner)) {}
    // Replaces whatever was collected, so it has to come before the first add. Once it has run the
    // clause is no longer empty, and later options join with a comma instead of the joiner.
    void start(const QString &Text) { m_text = Text; }
    // Options bring their own leading space. With joiner " WITH", adding " IGNORE_DUP_KEY" to an
    // empty clause gives " WITH IGNORE_DUP_KEY"; after a start with fill factor 80 it gives " WITH
    // FILLFACTOR = 80, IGNORE_DUP_KEY".
    void add(const QString &Option) { m_text += (m_text.isEmpty() ? m_joiner : QStringLiteral(",")) + Option; }
    const QString &text() const { return m_text; }

private:
    QString m_joiner;
    QString m_text;
};

// The fill factor start of an index's clause: ",  PAD_INDEX" (a comma and
// two spaces) follows it when PadIndex is on.
void startIndexClause(OptionClause &Clause, const ReportRecord &R)
{
    const QString fill = fieldText(R, "FillFactor");
    // A fill factor of "0" leaves the clause empty, and PadIndex is then not looked at, so the
    // first option added later brings the joiner.
    if (fill == QLatin1String("0"))
        return;
    Clause.start(QStringLiteral(" WITH FILLFACTOR = ") + fill +
                 (fieldFlag(R, "PadIndex") ? QStringLiteral(",  PAD_INDEX") : QString()));
}

// " ON " + the file group, followed in the 2005 layout by the partition
// column in parentheses when there is one.
QString fileGroup(const ReportRecord &R, const char *Group)
{
    const QString group = fieldText(R, Group);
    // Without a file group nothing is printed, even if a partition column is present. Group PS
    // with partition column Region gives " ON PS (Region)".
    if (group.isEmpty())
        return QString();
    const QString partition = fieldText(R, "PartitionCol");
    return QStringLiteral(" ON ") + group + (partition.isEmpty() ? QString() : QStringLiteral(" (") + partition + u')');
}

// Only a lock kind that is switched off is mentioned; with both allowed the clause stays as it
// was. With both off and an empty " WITH" clause the result is " WITH ALLOW_ROW_LOCKS OFF,
// ALLOW_PAGE_LOCKS OFF".
void addLockOptions(OptionClause &Clause, const ReportRecord &R)
{
    if (!fieldFlag(R, "AllowRowLocks"))
        Clause.add(QStringLiteral(" ALLOW_ROW_LOCKS OFF"));
    if (!fieldFlag(R, "AllowPageLocks"))
        Clause.add(QStringLiteral(" ALLOW_PAGE_LOCKS OFF"));
}

QString columnsPart(const ReportRecord &R) { return QStringLiteral(" (") + fieldText(R, "Columns") + u')'; }

// The combined case has to be tested before the single ones, or a unique clustered index would
// lose one of its words. Statistic is consulted only when the index is neither unique nor
// clustered.
QString indexKind(const ReportRecord &R)
{
    const bool unique = fieldFlag(R, "Unique");
    const bool clustered = fieldFlag(R, "Clustered");
    if (unique && clustered)
        return QStringLiteral(" UNIQUE CLUSTERED INDEX");
    if (unique)
        return QStringLiteral(" UNIQUE INDEX");
    if (clustered)
        return QStringLiteral(" CLUSTERED INDEX");
    return fieldFlag(R, "Statistic") ? QStringLiteral(" STATISTICS") : QStringLiteral(" INDEX");
}

// Type 0 is a primary key and type 1 an index or statistics; other types give an empty line. The
// primary key branch builds its text directly because the fill factor is its only option, while an
// index can have several and needs the clause to place the commas.
QString basicIndexLine(const ReportRecord &R, int Type)
{
    const QString name = fieldText(R, "Name");
    if (Type == 0) {
        QString line = name + (fieldFlag(R, "Clustered") ? QStringLiteral(" CLUSTERED PRIMARY KEY")
                                                    : QStringLiteral(" NONCLUSTERED PRIMARY KEY")) +
                       columnsPart(R);
        const QString fill = fieldText(R, "FillFactor");
        if (fill != QLatin1String("0"))
            line += QStringLiteral(" WITH FILLFACTOR = ") + fill;
        if (fieldSet(R, "IndexGroup"))
            line += QStringLiteral(" ON ") + fieldText(R, "IndexGroup");
        return line;
    }
    if (Type != 1)
        return QString();
    OptionClause clause(QStringLiteral(" WITH"));
    startIndexClause(clause, R);
    if (fieldFlag(R, "IgnoreDupKey"))
        clause.add(QStringLiteral(" IGNORE_DUP_KEY"));
    if (fieldFlag(R, "NoRecompute"))
        clause.add(QStringLiteral(" STATISTICS_NORECOMPUTE"));
    QString line = name + indexKind(R) + columnsPart(R) + clause.text();
    if (fieldSet(R, "IndexGroup"))
        line += QStringLiteral(" ON ") + fieldText(R, "IndexGroup");
    return line;
}

// The clause is started before the type is known, since all three types can use it, but each
// branch decides which further options join and whether the clause is printed. An unknown type
// drops it and returns an empty line.
QString index2005Line(const ReportRecord &R, int Type)
{
    const QString name = fieldText(R, "Name");
    OptionClause clause(QStringLiteral(" WITH"));
    startIndexClause(clause, R);
    switch (Type) {
    case 0: {
        if (fieldFlag(R, "NoRecompute"))
            clause.add(QStringLiteral(" STATISTICS_NORECOMPUTE"));
        addLockOptions(clause, R);
        return name +
               (fieldFlag(R, "Clustered") ? QStringLiteral(" CLUSTERED PRIMARY KEY")
                                     : QStringLiteral(" NONCLUSTERED PRIMARY KEY")) +
               columnsPart(R) + clause.text() + fileGroup(R, "IndexGroup");
    }
    case 1: {
        QString line = name + indexKind(R) + columnsPart(R);
        // Statistics leave here with at most NORECOMPUTE: the clause started above, the included
        // columns, the lock options and the file group are not printed for them.
        if (fieldFlag(R, "Statistic")) {
            if (fieldFlag(R, "NoRecompute"))
                line += QStringLiteral(" WITH NORECOMPUTE");
            return line;
        }
        // Included columns go onto the line itself, ahead of the option clause, so that INCLUDE
        // stands between the key columns and WITH.
        if (fieldSet(R, "Included"))
            line += QStringLiteral(" INCLUDE (") + fieldText(R, "Included") + u')';
        if (fieldFlag(R, "IgnoreDupKey"))
            clause.add(QStringLiteral(" IGNORE_DUP_KEY"));
        if (fieldFlag(R, "NoRecompute"))
            clause.add(QStringLiteral(" STATISTICS_NORECOMPUTE"));
        addLockOptions(clause, R);
        return line + clause.text() + fileGroup(R, "IndexGroup");
    }
    case 2: {
        // An XML index that names no primary index is itself the primary one. With XMLPrimaryIndex
        // PX_Doc and XMLSecondaryType PATH the line continues " XML INDEX (Doc) USING XML INDEX
        // PX_Doc FOR PATH" for a column Doc.
        const QString primary = fieldText(R, "XMLPrimaryIndex");
        QString line = name + (primary.isEmpty() ? QStringLiteral(" PRIMARY XML INDEX") : QStringLiteral(" XML INDEX")) +
                       columnsPart(R);
        if (!primary.isEmpty())
            line += QStringLiteral(" USING XML INDEX ") + primary + QStringLiteral(" FOR ") +
                    fieldText(R, "XMLSecondaryType");
        if (fieldFlag(R, "NoRecompute"))
            clause.add(QStringLiteral(" STATISTICS_NORECOMPUTE"));
        return line + clause.text();
    }
    default:
        return QString();
    }
}

} // namespace

StructureLayout structureLayoutFor(int ServerVersion)
{
    // Only the value 2 selects the 2005 layout; any other value, including an unexpected one,
    // falls back to Basic.
    return ServerVersion == 2 ? StructureLayout::Sql2005 : StructureLayout::Basic;
}

QString structureHeading(const QString &DisplayName) { return QStringLiteral("Database Structure of ") + DisplayName; }

QString structureKindText(const ReportRecord &Object)
{
    if (Object.atEnd())
        return QString();
    // The try covers both reading the code and looking up its name. Only ReportDataError is
    // absorbed here; other exceptions reach the caller.
    try {
        return ObjectTypeName(fieldCode(Object, "Type"));
    } catch (const ReportDataError &) {
        return QString(); // the kind heading of an unreadable kind stays empty
    }
}

QString structureObjectName(const ReportRecord &Object, StructureLayout Layout)
{
    if (Object.atEnd())
        return QString();
    const QString owner = fieldText(Object, "Owner");
    // The dot is added only together with an owner, so a name without one prints bare. Owner dbo,
    // name Orders and principal sales give "dbo.Orders   PRINCIPAL (sales)" in the 2005 layout and
    // "dbo.Orders" in Basic.
    QString name = owner.isEmpty() ? fieldText(Object, "Name") : owner + u'.' + fieldText(Object, "Name");
    if (Layout == StructureLayout::Sql2005 && fieldSet(Object, "Principal"))
        name += QStringLiteral("   PRINCIPAL (") + fieldText(Object, "Principal") + u')';
    return name;
}

QString columnLine(const ReportRecord &C, StructureLayout Layout)
{
    if (C.atEnd())
        return QString();
    const bool y2005 = Layout == StructureLayout::Sql2005;
    const QString defaultValue = fieldText(C, "DefaultValue");
    // A default value that begins with "[" marks a bound default. Its value is not printed, only
    // its name at the end of the line; any other non-empty value is an ordinary default, printed
    // with name and value.
    const bool bound = defaultValue.startsWith(u'[');
    QString line = fieldText(C, "Name");
    // A computed column shows its expression in place of data type, collation, identity and
    // ordinary default. Its nullability appears only in the 2005 layout and only as NOT NULL,
    // whereas an ordinary column states NULL or NOT NULL in either layout.
    if (fieldSet(C, "Computed")) {
        line += QStringLiteral(" AS ") + fieldText(C, "Computed");
        if (y2005 && fieldFlag(C, "Persisted"))
            line += QStringLiteral(" PERSISTED");
        if (y2005 && !fieldFlag(C, "Nullable"))
            line += QStringLiteral(" NOT NULL");
    } else {
        line += u' ' + fieldText(C, "DataType");
        if (y2005 && fieldSet(C, "Collection"))
            line += QStringLiteral(" CONTENT ") + fieldText(C, "Collection");
        if (fieldSet(C, "Collation"))
            line += QStringLiteral(" COLLATE ") + fieldText(C, "Collation");
        if (fieldSet(C, "Identity"))
            line += QStringLiteral(" IDENTITY ") + fieldText(C, "Identity");
        if (fieldFlag(C, "NotForReplication"))
            line += QStringLiteral(" NOT FOR REPLICATION");
        if (fieldFlag(C, "GUID"))
            line += QStringLiteral(" ROWGUIDCOL");
        line += fieldFlag(C, "Nullable") ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        // Column Qty of type int, not nullable, with value 0 and default name DF_Qty gives "Qty
        // int NOT NULL DEFAULT DF_Qty (0)". The bound test keeps a bound default from being
        // printed twice.
        if (!defaultValue.isEmpty() && !bound)
            line += QStringLiteral(" DEFAULT ") + fieldText(C, "DefaultName") + QStringLiteral(" (") + defaultValue + u')';
    }
    // Bound defaults and rules stand outside the branches above, so they are added to computed and
    // ordinary columns alike.
    if (bound)
        line += QStringLiteral(" BOUND DEFAULT ") + fieldText(C, "DefaultName");
    if (fieldSet(C, "Rule"))
        line += QStringLiteral(" BOUND RULE ") + fieldText(C, "Rule");
    return line;
}

QString indexLine(const ReportRecord &Index, StructureLayout Layout)
{
    if (Index.atEnd())
        return QString();
    // The type is read only after the atEnd test, and both layouts use the same codes 0 and 1;
    // type 2 has a line only in the 2005 layout.
    const int type = fieldCode(Index, "Type");
    return Layout == StructureLayout::Sql2005 ? index2005Line(Index, type) : basicIndexLine(Index, type);
}

QString constraintLine(const ReportRecord &C, StructureLayout Layout)
{
    if (C.atEnd())
        return QString();
    const QString name = fieldText(C, "Name");
    // Any type other than 0 is printed as a check constraint, the same way in both layouts; type 0
    // is a unique constraint and depends on the layout below.
    if (fieldCode(C, "Type") != 0) {
        const bool disabled = fieldFlag(C, "Disabled");
        // A disabled constraint reads NOCHECK even if it is not flagged as untrusted, and also
        // gets DISABLED at the end. An untrusted but enabled one reads NOCHECK alone.
        QString line = name + (fieldFlag(C, "NotTrusted") || disabled ? QStringLiteral(" NOCHECK CONSTRAINT")
                                                                 : QStringLiteral(" CHECK CONSTRAINT"));
        if (fieldFlag(C, "NotReplicated"))
            line += QStringLiteral(" NOT FOR REPLICATION ");
        line += u'(' + fieldText(C, "CheckClause") + u')';
        if (disabled)
            line += QStringLiteral(" DISABLED");
        return line;
    }
    QString line = name +
                   (fieldFlag(C, "Clustered") ? QStringLiteral(" UNIQUE CLUSTERED CONSTRAINT")
                                         : QStringLiteral(" UNIQUE NONCLUSTERED CONSTRAINT")) +
                   columnsPart(C);
    const QString fill = fieldText(C, "FillFactor");
    // Basic ends here with fill factor and file group. Padding, recompute, lock options and the
    // partition column belong to the 2005 layout only.
    if (Layout == StructureLayout::Basic) {
        if (fill != QLatin1String("0"))
            line += QStringLiteral(" WITH FILLFACTOR = ") + fill;
        if (fieldSet(C, "ConstraintGroup"))
            line += QStringLiteral(" ON ") + fieldText(C, "ConstraintGroup");
        return line;
    }
    OptionClause clause(QStringLiteral(" WITH "));
    if (fill != QLatin1String("0"))
        clause.start(QStringLiteral(" WITH FILLFACTOR = ") + fill +
                     (fieldFlag(C, "PadIndex") ? QStringLiteral(" PAD_INDEX") : QString()));
    if (fieldFlag(C, "NoRecompute"))
        clause.add(QStringLiteral(" STATISTICS_NORECOMPUTE"));
    addLockOptions(clause, C);
    return line + clause.text() + fileGroup(C, "ConstraintGroup");
}

QString foreignKeyLine(const ReportRecord &K)
{
    if (K.atEnd())
        return QString();
    const bool disabled = fieldFlag(K, "Disabled");
    QString line = fieldText(K, "Name") +
                   (fieldFlag(K, "NotTrusted") || disabled ? QStringLiteral(" NOCHECK FOREIGN KEY")
                                                      : QStringLiteral(" FOREIGN KEY")) +
                   columnsPart(K) + QStringLiteral(" REFERENCES ") + fieldText(K, "ReferenceOwner") + u'.' +
                   fieldText(K, "ReferenceName") + QStringLiteral(" (") + fieldText(K, "References") + u')';
    // The action code is the index into this table. Slot 0 is null and stands for no clause, so
    // the range tests below must start at 1: UpdateAction 1 gives " ON UPDATE CASCADE", while 0 or
    // 4 prints nothing.
    static const char *const actions[] = {nullptr, " CASCADE", " SET NULL", " SET DEFAULT"};
    const int update = fieldCode(K, "UpdateAction");
    if (update >= 1 && update <= 3)
        line += QStringLiteral(" ON UPDATE") + QLatin1String(actions[update]);
    const int remove = fieldCode(K, "DeleteAction");
    if (remove >= 1 && remove <= 3)
        line += QStringLiteral(" ON DELETE") + QLatin1String(actions[remove]);
    if (fieldFlag(K, "NotReplicated"))
        line += QStringLiteral(" NOT FOR REPLICATION");
    if (disabled)
        line += QStringLiteral(" DISABLED");
    return line;
}

QString fullTextIndexLine(const ReportRecord &F, StructureLayout Layout)
{
    // An empty catalog means there is no full-text index to describe, so the line stays empty as
    // it does at the end of the records.
    if (F.atEnd() || !fieldSet(F, "Catalog"))
        return QString();
    QString line = (fieldFlag(F, "Active") ? QStringLiteral("ACTIVATED") : QStringLiteral("DEACTIVATED")) +
                   QStringLiteral(" CATALOG ") + fieldText(F, "Catalog") + QStringLiteral(" KEY INDEX ") +
                   fieldText(F, "UniqueIndex");
    if (Layout == StructureLayout::Sql2005) {
        static const char *const tracking[] = {"MANUAL", "AUTO", "OFF"};
        const int mode = fieldCode(F, "TrackChanges");
        // Unlike the foreign key actions, code 0 has a text of its own here (MANUAL), so the
        // accepted range starts at 0. A code outside 0 to 2 drops the clause but keeps the rest of
        // the line.
        if (mode >= 0 && mode <= 2)
            line += QStringLiteral("   WITH CHANGE_TRACKING ") + QLatin1String(tracking[mode]);
    }
    return line;
}

QString fullTextColumnLine(const ReportRecord &F, StructureLayout Layout)
{
    if (F.atEnd() || !fieldSet(F, "Catalog"))
        return QString();
    const QString column = fieldText(F, "Column");
    const QString language = fieldText(F, "Language");
    const bool typed = fieldSet(F, "TypeCol");
    const QString typePart = typed ? QStringLiteral(" TYPE COLUMN ") + fieldText(F, "TypeCol") : QString();
    // Language "0" means that none is printed. Column Body with language 1033 and type column Ext
    // gives "Body LANGUAGE 1033 TYPE COLUMN Ext".
    if (language != QLatin1String("0"))
        return column + QStringLiteral(" LANGUAGE ") + language + typePart;
    return Layout == StructureLayout::Sql2005 ? column + typePart : column;
}

QString comparisonHeading(const QString &DisplayNameA, const QString &DisplayNameB)
{
    return QStringLiteral("Database Comparison of ") + DisplayNameA + QStringLiteral(" to ") + DisplayNameB;
}

QString comparisonKindText(int Type)
{
    // The position in this table is the type code, so entries must keep their order and new ones
    // go at the end: 0 is Tables, 11 is Full-Text Catalogs, and 12 or a negative code gives an
    // empty string.
    static const char *const names[] = {
        "Tables", "Views", "Procedures", "Triggers", "Functions", "Defaults", "Rules", "User Defined Data Types",
        "Users",  "Roles", "Database Properties", "Full-Text Catalogs",
    };
    return Type >= 0 && Type < int(std::size(names)) ? QString::fromLatin1(names[Type]) : QString();
}

QString comparisonObjectName(const ReportRecord &Object)
{
    if (Object.atEnd())
        return QString();
    // Same owner rule as in the structure report, but without a layout and so without the
    // principal.
    const QString owner = fieldText(Object, "Owner");
    return owner.isEmpty() ? fieldText(Object, "Name") : owner + u'.' + fieldText(Object, "Name");
}

QString comparisonStatusText(int Status)
{
    switch (Status) {
    // Two codes share one wording: a reader of the report cannot tell status 4 from status 0.
    case 0:
    case 4:
        return QStringLiteral("Equal");
    case 1:
        return QStringLiteral("Added");
    case 2:
        return QStringLiteral("Missing");
    case 3:
        return QStringLiteral("Different");
    default:
        return QString();
    }
}

QString comparisonActionText(int FixStatus, const QString &DisplayNameA, const QString &DisplayNameB)
{
    // The code carries both the action and the side it applies to: 1, 2 and 5 change database A,
    // while 3, 4 and 6 change database B. With B named Test, code 4 gives "Delete from Test".
    switch (FixStatus) {
    case 1:
        return QStringLiteral("Add to ") + DisplayNameA;
    case 2:
        return QStringLiteral("Delete from ") + DisplayNameA;
    case 3:
        return QStringLiteral("Add to ") + DisplayNameB;
    case 4:
        return QStringLiteral("Delete from ") + DisplayNameB;
    case 5:
        return QStringLiteral("Update on ") + DisplayNameA;
    case 6:
        return QStringLiteral("Update on ") + DisplayNameB;
    default: // 0 same, 7 ignore
        return QString();
    }
}

QString dataComparisonHeading(const QString &DisplayNameA, const QString &DisplayNameB)
{
    return QStringLiteral("Data Comparison of ") + DisplayNameA + QStringLiteral(" to ") + DisplayNameB;
}

} // namespace tamzo::reports
