#include "reportlines.h"

#include "texthelpers.h"

namespace tamzo::reports {

namespace {

QString field(const ReportRecord &R, const char *Name) { return R.text(QLatin1String(Name)); }
bool isSet(const ReportRecord &R, const char *Name) { return !field(R, Name).isEmpty(); }
bool flag(const ReportRecord &R, const char *Name) { return R.flag(QLatin1String(Name)); }
int code(const ReportRecord &R, const char *Name) { return R.integer(QLatin1String(Name)); }

// The option clause the index and constraint lines grow: each option
// joins with Joiner while the clause is empty, with "," after.
class OptionClause
{
public:
    explicit OptionClause(QString Joiner) : m_joiner(std::move(Joiner)) {}
    void start(const QString &Text) { m_text = Text; }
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
    const QString fill = field(R, "FillFactor");
    if (fill == QLatin1String("0"))
        return;
    Clause.start(QStringLiteral(" WITH FILLFACTOR = ") + fill +
                 (flag(R, "PadIndex") ? QStringLiteral(",  PAD_INDEX") : QString()));
}

// " ON " + the file group, followed in the 2005 layout by the partition
// column in parentheses when there is one.
QString fileGroup(const ReportRecord &R, const char *Group)
{
    const QString group = field(R, Group);
    if (group.isEmpty())
        return QString();
    const QString partition = field(R, "PartitionCol");
    return QStringLiteral(" ON ") + group + (partition.isEmpty() ? QString() : QStringLiteral(" (") + partition + u')');
}

void addLockOptions(OptionClause &Clause, const ReportRecord &R)
{
    if (!flag(R, "AllowRowLocks"))
        Clause.add(QStringLiteral(" ALLOW_ROW_LOCKS OFF"));
    if (!flag(R, "AllowPageLocks"))
        Clause.add(QStringLiteral(" ALLOW_PAGE_LOCKS OFF"));
}

QString columnsPart(const ReportRecord &R) { return QStringLiteral(" (") + field(R, "Columns") + u')'; }

QString indexKind(const ReportRecord &R)
{
    const bool unique = flag(R, "Unique");
    const bool clustered = flag(R, "Clustered");
    if (unique && clustered)
        return QStringLiteral(" UNIQUE CLUSTERED INDEX");
    if (unique)
        return QStringLiteral(" UNIQUE INDEX");
    if (clustered)
        return QStringLiteral(" CLUSTERED INDEX");
    return flag(R, "Statistic") ? QStringLiteral(" STATISTICS") : QStringLiteral(" INDEX");
}

QString basicIndexLine(const ReportRecord &R, int Type)
{
    const QString name = field(R, "Name");
    if (Type == 0) {
        QString line = name + (flag(R, "Clustered") ? QStringLiteral(" CLUSTERED PRIMARY KEY")
                                                    : QStringLiteral(" NONCLUSTERED PRIMARY KEY")) +
                       columnsPart(R);
        const QString fill = field(R, "FillFactor");
        if (fill != QLatin1String("0"))
            line += QStringLiteral(" WITH FILLFACTOR = ") + fill;
        if (isSet(R, "IndexGroup"))
            line += QStringLiteral(" ON ") + field(R, "IndexGroup");
        return line;
    }
    if (Type != 1)
        return QString();
    OptionClause clause(QStringLiteral(" WITH"));
    startIndexClause(clause, R);
    if (flag(R, "IgnoreDupKey"))
        clause.add(QStringLiteral(" IGNORE_DUP_KEY"));
    if (flag(R, "NoRecompute"))
        clause.add(QStringLiteral(" STATISTICS_NORECOMPUTE"));
    QString line = name + indexKind(R) + columnsPart(R) + clause.text();
    if (isSet(R, "IndexGroup"))
        line += QStringLiteral(" ON ") + field(R, "IndexGroup");
    return line;
}

QString index2005Line(const ReportRecord &R, int Type)
{
    const QString name = field(R, "Name");
    OptionClause clause(QStringLiteral(" WITH"));
    startIndexClause(clause, R);
    switch (Type) {
    case 0: {
        if (flag(R, "NoRecompute"))
            clause.add(QStringLiteral(" STATISTICS_NORECOMPUTE"));
        addLockOptions(clause, R);
        return name +
               (flag(R, "Clustered") ? QStringLiteral(" CLUSTERED PRIMARY KEY")
                                     : QStringLiteral(" NONCLUSTERED PRIMARY KEY")) +
               columnsPart(R) + clause.text() + fileGroup(R, "IndexGroup");
    }
    case 1: {
        QString line = name + indexKind(R) + columnsPart(R);
        if (flag(R, "Statistic")) {
            if (flag(R, "NoRecompute"))
                line += QStringLiteral(" WITH NORECOMPUTE");
            return line;
        }
        if (isSet(R, "Included"))
            line += QStringLiteral(" INCLUDE (") + field(R, "Included") + u')';
        if (flag(R, "IgnoreDupKey"))
            clause.add(QStringLiteral(" IGNORE_DUP_KEY"));
        if (flag(R, "NoRecompute"))
            clause.add(QStringLiteral(" STATISTICS_NORECOMPUTE"));
        addLockOptions(clause, R);
        return line + clause.text() + fileGroup(R, "IndexGroup");
    }
    case 2: {
        const QString primary = field(R, "XMLPrimaryIndex");
        QString line = name + (primary.isEmpty() ? QStringLiteral(" PRIMARY XML INDEX") : QStringLiteral(" XML INDEX")) +
                       columnsPart(R);
        if (!primary.isEmpty())
            line += QStringLiteral(" USING XML INDEX ") + primary + QStringLiteral(" FOR ") +
                    field(R, "XMLSecondaryType");
        if (flag(R, "NoRecompute"))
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
    return ServerVersion == 2 ? StructureLayout::Sql2005 : StructureLayout::Basic;
}

QString structureHeading(const QString &DisplayName) { return QStringLiteral("Database Structure of ") + DisplayName; }

QString structureKindText(const ReportRecord &Object)
{
    if (Object.atEnd())
        return QString();
    try {
        return ObjectTypeName(code(Object, "Type"));
    } catch (const ReportDataError &) {
        return QString(); // the kind heading of an unreadable kind stays empty
    }
}

QString structureObjectName(const ReportRecord &Object, StructureLayout Layout)
{
    if (Object.atEnd())
        return QString();
    const QString owner = field(Object, "Owner");
    QString name = owner.isEmpty() ? field(Object, "Name") : owner + u'.' + field(Object, "Name");
    if (Layout == StructureLayout::Sql2005 && isSet(Object, "Principal"))
        name += QStringLiteral("   PRINCIPAL (") + field(Object, "Principal") + u')';
    return name;
}

QString columnLine(const ReportRecord &C, StructureLayout Layout)
{
    if (C.atEnd())
        return QString();
    const bool y2005 = Layout == StructureLayout::Sql2005;
    const QString defaultValue = field(C, "DefaultValue");
    const bool bound = defaultValue.startsWith(u'[');
    QString line = field(C, "Name");
    if (isSet(C, "Computed")) {
        line += QStringLiteral(" AS ") + field(C, "Computed");
        if (y2005 && flag(C, "Persisted"))
            line += QStringLiteral(" PERSISTED");
        if (y2005 && !flag(C, "Nullable"))
            line += QStringLiteral(" NOT NULL");
    } else {
        line += u' ' + field(C, "DataType");
        if (y2005 && isSet(C, "Collection"))
            line += QStringLiteral(" CONTENT ") + field(C, "Collection");
        if (isSet(C, "Collation"))
            line += QStringLiteral(" COLLATE ") + field(C, "Collation");
        if (isSet(C, "Identity"))
            line += QStringLiteral(" IDENTITY ") + field(C, "Identity");
        if (flag(C, "NotForReplication"))
            line += QStringLiteral(" NOT FOR REPLICATION");
        if (flag(C, "GUID"))
            line += QStringLiteral(" ROWGUIDCOL");
        line += flag(C, "Nullable") ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        if (!defaultValue.isEmpty() && !bound)
            line += QStringLiteral(" DEFAULT ") + field(C, "DefaultName") + QStringLiteral(" (") + defaultValue + u')';
    }
    if (bound)
        line += QStringLiteral(" BOUND DEFAULT ") + field(C, "DefaultName");
    if (isSet(C, "Rule"))
        line += QStringLiteral(" BOUND RULE ") + field(C, "Rule");
    return line;
}

QString indexLine(const ReportRecord &Index, StructureLayout Layout)
{
    if (Index.atEnd())
        return QString();
    const int type = code(Index, "Type");
    return Layout == StructureLayout::Sql2005 ? index2005Line(Index, type) : basicIndexLine(Index, type);
}

QString constraintLine(const ReportRecord &C, StructureLayout Layout)
{
    if (C.atEnd())
        return QString();
    const QString name = field(C, "Name");
    if (code(C, "Type") != 0) {
        const bool disabled = flag(C, "Disabled");
        QString line = name + (flag(C, "NotTrusted") || disabled ? QStringLiteral(" NOCHECK CONSTRAINT")
                                                                 : QStringLiteral(" CHECK CONSTRAINT"));
        if (flag(C, "NotReplicated"))
            line += QStringLiteral(" NOT FOR REPLICATION ");
        line += u'(' + field(C, "CheckClause") + u')';
        if (disabled)
            line += QStringLiteral(" DISABLED");
        return line;
    }
    QString line = name +
                   (flag(C, "Clustered") ? QStringLiteral(" UNIQUE CLUSTERED CONSTRAINT")
                                         : QStringLiteral(" UNIQUE NONCLUSTERED CONSTRAINT")) +
                   columnsPart(C);
    const QString fill = field(C, "FillFactor");
    if (Layout == StructureLayout::Basic) {
        if (fill != QLatin1String("0"))
            line += QStringLiteral(" WITH FILLFACTOR = ") + fill;
        if (isSet(C, "ConstraintGroup"))
            line += QStringLiteral(" ON ") + field(C, "ConstraintGroup");
        return line;
    }
    OptionClause clause(QStringLiteral(" WITH "));
    if (fill != QLatin1String("0"))
        clause.start(QStringLiteral(" WITH FILLFACTOR = ") + fill +
                     (flag(C, "PadIndex") ? QStringLiteral(" PAD_INDEX") : QString()));
    if (flag(C, "NoRecompute"))
        clause.add(QStringLiteral(" STATISTICS_NORECOMPUTE"));
    addLockOptions(clause, C);
    return line + clause.text() + fileGroup(C, "ConstraintGroup");
}

QString foreignKeyLine(const ReportRecord &K)
{
    if (K.atEnd())
        return QString();
    const bool disabled = flag(K, "Disabled");
    QString line = field(K, "Name") +
                   (flag(K, "NotTrusted") || disabled ? QStringLiteral(" NOCHECK FOREIGN KEY")
                                                      : QStringLiteral(" FOREIGN KEY")) +
                   columnsPart(K) + QStringLiteral(" REFERENCES ") + field(K, "ReferenceOwner") + u'.' +
                   field(K, "ReferenceName") + QStringLiteral(" (") + field(K, "References") + u')';
    static const char *const actions[] = {nullptr, " CASCADE", " SET NULL", " SET DEFAULT"};
    const int update = code(K, "UpdateAction");
    if (update >= 1 && update <= 3)
        line += QStringLiteral(" ON UPDATE") + QLatin1String(actions[update]);
    const int remove = code(K, "DeleteAction");
    if (remove >= 1 && remove <= 3)
        line += QStringLiteral(" ON DELETE") + QLatin1String(actions[remove]);
    if (flag(K, "NotReplicated"))
        line += QStringLiteral(" NOT FOR REPLICATION");
    if (disabled)
        line += QStringLiteral(" DISABLED");
    return line;
}

QString fullTextIndexLine(const ReportRecord &F, StructureLayout Layout)
{
    if (F.atEnd() || !isSet(F, "Catalog"))
        return QString();
    QString line = (flag(F, "Active") ? QStringLiteral("ACTIVATED") : QStringLiteral("DEACTIVATED")) +
                   QStringLiteral(" CATALOG ") + field(F, "Catalog") + QStringLiteral(" KEY INDEX ") +
                   field(F, "UniqueIndex");
    if (Layout == StructureLayout::Sql2005) {
        static const char *const tracking[] = {"MANUAL", "AUTO", "OFF"};
        const int mode = code(F, "TrackChanges");
        if (mode >= 0 && mode <= 2)
            line += QStringLiteral("   WITH CHANGE_TRACKING ") + QLatin1String(tracking[mode]);
    }
    return line;
}

QString fullTextColumnLine(const ReportRecord &F, StructureLayout Layout)
{
    if (F.atEnd() || !isSet(F, "Catalog"))
        return QString();
    const QString column = field(F, "Column");
    const QString language = field(F, "Language");
    const bool typed = isSet(F, "TypeCol");
    const QString typePart = typed ? QStringLiteral(" TYPE COLUMN ") + field(F, "TypeCol") : QString();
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
    const QString owner = field(Object, "Owner");
    return owner.isEmpty() ? field(Object, "Name") : owner + u'.' + field(Object, "Name");
}

QString comparisonStatusText(int Status)
{
    switch (Status) {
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
