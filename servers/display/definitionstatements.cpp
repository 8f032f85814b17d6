// The statements of the definition texts (definitionstatements.h).

#include "definitionstatements.h"

#include "detailtexts.h"
#include "displaylists.h"

#include "texthelpers.h"

#include "com/errors.h"

namespace tamzo::display {

using namespace script::indexes;

namespace {

// "ALTER TABLE [Owner].[Table]".
QString alterTable(const QString &Owner, const QString &Table)
{
    // The text ends without a blank, so every clause put after it has to bring its own leading
    // one, as " ADD" and " NOCHECK CONSTRAINT " do.
    return QStringLiteral("ALTER TABLE ") + qualifiedName(Owner, Table);
}

// Appends Statement to Text, after CR LF unless Text is still empty.
void appendStatement(QString &Text, const QString &Statement)
{
    // The test looks at Text, not at Statement: an empty Statement still adds a line break to a
    // filled Text, while an empty one on an empty Text leaves it empty, and the next statement
    // then starts without a separator.
    if (!Text.isEmpty())
        Text += kCrLf;
    Text += Statement;
}

// The NOCHECK CONSTRAINT statement of a disabled check constraint or key,
// led by CR LF and followed by CR LF and "GO".
QString disabling(const QString &Owner, const QString &Table, const QString &Name, const char *Lead = "")
{
    // The leading CR LF is needed because the ADD statement before it comes out of withGo, which
    // ends at "GO" without a line break. Lead lands directly before "ALTER TABLE" and is the only
    // difference between the spellings of the server versions.
    return kCrLf + withGo(QLatin1StringView(Lead) + alterTable(Owner, Table) + QStringLiteral(" NOCHECK CONSTRAINT ") +
                          QuoteName(Name));
}

// The words of a referential action: 1 cascade, 2 set null, 3 set
// default, nothing for any other value.
QString referentialWords(int Action, const char *Verb)
{
    // The words start with a blank and carry none at the end, so the caller can join the update
    // and the delete clause directly, and a clause that is absent leaves no gap.
    const QString lead = QStringLiteral(" ON ") + QLatin1StringView(Verb);
    switch (Action) {
    case 1:
        return lead + QStringLiteral(" CASCADE");
    case 2:
        return lead + QStringLiteral(" SET NULL");
    case 3:
        return lead + QStringLiteral(" SET DEFAULT");
    default:
        return {};
    }
}

// The statements of each property of a list, as PropertyDefinitions.
template <class List>
QString propertyStatements(List *Properties)
{
    QString text;
    // The list is checked before Count is called on it, and the count is read once for the whole
    // loop. The pointer that entryAs returns is a temporary that lives until the end of the full
    // statement, so the raw pointer stays valid while the text is built.
    for (int i = 0, n = required(Properties, "Extended property list")->Count(); i < n; ++i)
        appendStatement(text, withGo(extendedPropertyStatement(
                                  entryAs<IExtendedProperty>(Properties, i, "extended property").get())));
    return text;
}

} // namespace

// ---- statements of any object ------------------------------------------------------

QString qualifiedName(const QString &Owner, const QString &Name)
{
    // Each part is quoted on its own, so a dot or bracket inside a name cannot be taken for the
    // separator: dbo and a]b give [dbo].[a]]b]. An empty Owner is not left out here;
    // permissionStatements, which may get none, tests for it first.
    return QuoteName(Owner) + u'.' + QuoteName(Name);
}

QString withGo(const QString &Statement)
{
    // No line break follows "GO"; whatever comes next supplies it, be it appendStatement or
    // disabling.
    return Statement + kCrLf + QStringLiteral("GO");
}

// The arguments of sp_addextendedproperty are positional, so the type and name pairs have to go
// from the outer level to the inner one: user, parent, owner. For a column c of table T the text
// ends in ", 'User', N'dbo', 'TABLE', N'T', 'COLUMN', N'c'". For a property of the table itself
// the last pair is missing when OwnerName is empty.
QString extendedPropertyStatement(IExtendedProperty *Property)
{
    // Everything that lands inside a literal goes through this helper, so the value It's is
    // written as N'It''s'. The tests for empty texts below read the raw value instead.
    const auto value = [&](const char *Id) { return QuoteStr(namedText(Property, Id)); };
    QString text = QStringLiteral("sp_addextendedproperty N'") + value("PropName") + QStringLiteral("', N'") +
                   value("PropValue") + u'\'';
    if (!namedText(Property, "ParentOwner").isEmpty())
        text += QStringLiteral(", 'User', N'") + value("ParentOwner") + u'\'';
    if (!namedText(Property, "Parent").isEmpty())
        text += QStringLiteral(", '") + value("ParentType") + QStringLiteral("', N'") + value("Parent") + u'\'';
    if (!namedText(Property, "OwnerName").isEmpty())
        text += QStringLiteral(", '") + value("OwnerType") + QStringLiteral("', N'") + value("OwnerName") + u'\'';
    return text;
}

QString PropertyDefinitions(IPropertyList *Properties)
{
    return propertyStatements(Properties);
}

QString DatabasePropertyDefinitions(IObjectList *Properties)
{
    return propertyStatements(Properties);
}

// Walks the list once, with i moved on by both loops: the outer one takes the permission that
// opens a statement, the inner one swallows the column permissions that can join it. Only
// neighbours are joined, so the order of the list decides how many statements come out.
PermissionStatements permissionStatements(IPropertyList *Permissions, const QString &Name, const QString &Owner)
{
    PermissionStatements texts;
    required(Permissions, "Permission list");
    const int count = Permissions->Count();
    const auto at = [&](int Index) { return entryAs<IPermission>(Permissions, Index, "permission"); };
    int i = 0;
    while (i < count) {
        // The index moves past this permission at once, so the inner loop below starts looking at
        // its successor.
        const com::ComPtr<IPermission> permission = at(i++);
        const QString user = namedText(permission.get(), "User");
        // The form passed here matters only for an Action text without a known name, where it
        // decides about upper case. The same form is used for the comparison with the next
        // permission, so equal actions compare equal.
        const QString action = permissionAction(permission.get(), kTableDetails);
        const int protect = namedInt(permission.get(), "ProtectType");
        QString ownerClass = namedText(permission.get(), "OwnerClass");
        // This has to be settled before the empty class is replaced by "OBJECT" below; afterwards
        // the test for an empty class could not succeed, and plain objects would lose their owner
        // unless IncludeOwner is set.
        const bool qualified = ownerClass.isEmpty() || permission->IncludeOwner();
        if (ownerClass.isEmpty())
            ownerClass = QStringLiteral("OBJECT");
        // Only 206 gives DENY. Every other protect type is written as a grant, including 204,
        // whose additional words follow at the end of the statement.
        QString statement = (protect == 206 ? QStringLiteral("DENY ") : QStringLiteral("GRANT ")) + action;
        const QString column = namedText(permission.get(), "Column");
        if (!column.isEmpty()) {
            statement += QStringLiteral(" (") + QuoteName(column);
            // The column permissions that follow with the same grantee,
            // action and protect type join this statement.
            while (i < count) {
                // The candidate is only looked at here; i moves on after it has been accepted.
                // With SELECT on a and b for user u and then on c for user v, the first two give
                // "GRANT SELECT ([a], [b]) ... TO [u]", and the third is left for the next round
                // of the outer loop.
                const com::ComPtr<IPermission> next = at(i);
                const QString nextColumn = namedText(next.get(), "Column");
                // An empty column ends the run too, because a permission on the whole object
                // cannot stand in a column list.
                if (nextColumn.isEmpty() || namedText(next.get(), "User") != user ||
                    permissionAction(next.get(), kTableDetails) != action || namedInt(next.get(), "ProtectType") != protect)
                    break;
                statement += QStringLiteral(", ") + QuoteName(nextColumn);
                ++i;
            }
            statement += u')';
        }
        if (Name != user) {
            statement += QStringLiteral(" ON ") + ownerClass + QStringLiteral("::");
            // The condition of the choice is the whole "and" expression: the owner is written only
            // when one was passed and the class allows it.
            statement += !Owner.isEmpty() && qualified ? qualifiedName(Owner, Name) : QuoteName(Name);
        }
        statement += QStringLiteral(" TO ") + QuoteName(user);
        // This can only be added after the grantee, since WITH GRANT OPTION closes a GRANT
        // statement in Transact-SQL.
        if (protect == 204)
            statement += QStringLiteral(" WITH GRANT OPTION");
        // The choice yields a reference to one of the two fields, so the statement is appended in
        // place, and each field keeps the list order of its own permissions. No "GO" is added.
        appendStatement(permission->DatabasePermission() ? texts.databaseLevel : texts.objectLevel, statement);
    }
    return texts;
}

QString PermissionDefinitions(IPropertyList *Permissions, const QString &Name, const QString &Owner)
{
    const PermissionStatements texts = permissionStatements(Permissions, Name, Owner);
    QString text;
    if (!texts.objectLevel.isEmpty())
        text = QStringLiteral("-- Permissions") + kCrLf + texts.objectLevel;
    if (!texts.databaseLevel.isEmpty()) {
        // The object statements end without a line break, so the first CR LF ends their last line
        // and the second leaves an empty line before the heading.
        if (!text.isEmpty())
            text += kCrLf + kCrLf;
        text += QStringLiteral("-- Database level permissions") + kCrLf + texts.databaseLevel;
    }
    return text;
}

// ---- statements of a table or view -----------------------------------------------------

bool DefinitionStatements::option(const char *Id) const
{
    // A null options object is not noticed in the constructor but at the first option read, where
    // optionFlag raises.
    return optionFlag(m_options, QLatin1StringView(Id));
}

void DefinitionStatements::addFillFactor(script::indexes::OptionList &Options, int FillFactor, bool Pad) const
{
    // The last argument asks for PAD_INDEX on its own and needs both the index's flag and the
    // version's permission. Under kSql2005Spacing it is false whatever Pad says.
    Options.addFillFactor(FillFactor, Pad, Pad && m_spacing.padOnly);
}

// Builds the statement from left to right: head, column list, then the tail that belongs to the
// index type. An empty result means that there is nothing to write for this index, and
// IndexDefinitions decides what becomes of its "GO".
QString DefinitionStatements::indexStatement(IIndex *Index, const QString &Table, const QString &Owner) const
{
    if (Index->IndexType() == itSpatial && !m_spacing.sql2008Indexes)
        return {};
    QString text = indexHead(Index, Owner, Table);
    if (text.isEmpty())
        return {};
    text += columnList(Index->DisplayColumns());
    const bool ignoreFillFactors = option("IgnoreFillFactors");
    // The options of a primary key or relational index, and its file
    // group.
    const auto keyOptions = [&](const OptionSpacing &Spacing, std::span<const FlagOption> Flags) {
        // This lambda appends to text directly, so it has to be called last in its case: the WITH
        // options and the file group follow the columns, INCLUDE and WHERE in Transact-SQL.
        // Spacing and flags come from the caller, because primary keys and relational indexes are
        // spelled differently.
        OptionList options(Spacing);
        if (!ignoreFillFactors)
            addFillFactor(options, namedInt(Index, "FillFactor"), namedFlag(Index, "PadIndex"));
        options.addFlags(Index, Flags);
        text += options.text();
        if (!option("IgnoreFileGroups"))
            text += fileGroupClause(Index, "IndexGroup");
    };
    switch (Index->IndexType()) {
    case itPrimary:
        keyOptions(m_spacing.primaryKey, m_spacing.primaryKeyOptions);
        break;
    case itIndex: {
        // Statistics leave the case here, before included columns, filter, fill factor and file
        // group; NORECOMPUTE is the only option written for them.
        if (Index->Statistic()) {
            if (Index->NoRecompute())
                text += QStringLiteral(" WITH NORECOMPUTE");
            break;
        }
        if (!Index->IncludedColumns().isEmpty())
            text += QStringLiteral(" INCLUDE") + columnList(Index->DisplayIncludedColumns());
        // An index that does not offer ISQLIndex is simply written without a filter. A spatial
        // index, in contrast, raises in that case, because its clause is built from that
        // interface.
        const com::ComPtr<ISQLIndex> sql = com::queryAs<ISQLIndex>(Index);
        const QString filter = sql && m_spacing.sql2008Indexes ? sql->FilterDefinition() : QString();
        if (!filter.isEmpty())
            text += QStringLiteral(" WHERE ") + filter;
        keyOptions(m_spacing.index, indexOptions());
        break;
    }
    case itXML: {
        // The USING words of a secondary XML index belong between the column list and the options.
        // No file group clause is written for this type.
        text += xmlIndexUsing(Index);
        OptionList options(m_spacing.xmlIndex);
        if (!ignoreFillFactors)
            addFillFactor(options, Index->FillFactor(), Index->PadIndex());
        options.addFlags(Index, m_spacing.xmlIndexOptions);
        text += options.text();
        break;
    }
    case itSpatial: {
        const com::ComPtr<ISQLIndex> sql = com::queryAs<ISQLIndex>(Index);
        if (!sql)
            throw com::ComError(com::E_NoInterface, QStringLiteral("The spatial index ") + Index->IndexName() +
                                                        QStringLiteral(" is not a SQL Server index"));
        text += spatialClause(sql.get(), ignoreFillFactors, m_spacing.index);
        break;
    }
    }
    return text;
}

QString DefinitionStatements::IndexDefinitions(IPropertyList *Indexes, const QString &Table, const QString &Owner) const
{
    QString text;
    for (int i = 0, n = required(Indexes, "Index list")->Count(); i < n; ++i) {
        const com::ComPtr<IIndex> index = entryAs<IIndex>(Indexes, i, "index");
        // Statistics that are left out must be skipped before anything is appended, or a lone "GO"
        // would remain in the text.
        if (statisticsLeftOut(index.get(), m_options))
            continue;
        const QString statement = indexStatement(index.get(), Table, Owner);
        // An empty statement still gets its "GO" under the 2008 spacing, but is passed on empty
        // under the 2005 one.
        appendStatement(text, statement.isEmpty() && !m_spacing.sql2008Indexes ? statement : withGo(statement));
    }
    return text;
}

QString DefinitionStatements::constraintStatement(IConstraint *Constraint, const QString &Table,
                                                  const QString &Owner) const
{
    const QString name = Constraint->ConstraintName();
    // Unique constraints are finished in this branch and return with their "GO"; everything below
    // treats the constraint as a check constraint, whatever other type it has.
    if (Constraint->ConstraintType() == ctUnique) {
        QString text = alterTable(Owner, Table) + QStringLiteral(" ADD CONSTRAINT ") + QuoteName(name) +
                       (Constraint->IsClustered() ? QStringLiteral(" UNIQUE CLUSTERED")
                                                  : QStringLiteral(" UNIQUE NONCLUSTERED")) +
                       columnList(Constraint->DisplayColumns());
        OptionList options(m_spacing.unique);
        if (!option("IgnoreFillFactors"))
            addFillFactor(options, namedInt(Constraint, "FillFactor"), namedFlag(Constraint, "PadIndex"));
        // The keyOptions called here is a function that supplies flag options, not the lambda of
        // the same name, which is local to indexStatement.
        options.addFlags(Constraint, keyOptions());
        text += options.text();
        if (!option("IgnoreFileGroups"))
            text += fileGroupClause(Constraint, "ConstraintGroup");
        return withGo(text);
    }
    // Where the spacing does not know forced trust, the value counts as 0, and the constraint's
    // own flags decide alone. Otherwise -1 means forced trusted and -2 forced untrusted.
    const int forced = m_spacing.forcedTrust ? Constraint->ForceTrusted() : 0;
    bool noCheck = false;
    if (forced != -1)
        noCheck = (Constraint->NotTrusted() && (Constraint->Disabled() || !option("IgnoreWithNoCheck"))) || forced == -2;
    // No parentheses are put around the check clause, so CheckClause has to contain the ones that
    // the syntax requires.
    QString text = withGo(alterTable(Owner, Table) + (noCheck ? QStringLiteral(" WITH NOCHECK ADD") : QStringLiteral(" ADD")) +
                          QStringLiteral(" CONSTRAINT ") + QuoteName(name) +
                          (Constraint->NotReplicated() ? QStringLiteral(" CHECK NOT FOR REPLICATION ")
                                                       : QStringLiteral(" CHECK ")) +
                          Constraint->CheckClause());
    // ADD leaves the new constraint enabled even WITH NOCHECK, which only spares the existing
    // rows, so the disabled state needs a statement of its own.
    if (Constraint->Disabled() && forced != -1)
        text += disabling(Owner, Table, name, m_spacing.disabledCheckLead);
    return text;
}

QString DefinitionStatements::ConstraintDefinitions(IPropertyList *Constraints, const QString &Table,
                                                    const QString &Excluded, const QString &Owner) const
{
    QString text;
    for (int i = 0, n = required(Constraints, "Constraint list")->Count(); i < n; ++i) {
        const com::ComPtr<IConstraint> constraint = entryAs<IConstraint>(Constraints, i, "constraint");
        // The excluded constraint is skipped before appendStatement, so it leaves no empty line
        // behind.
        if (constraint->ConstraintName() != Excluded)
            appendStatement(text, constraintStatement(constraint.get(), Table, Owner));
    }
    return text;
}

QString DefinitionStatements::foreignKeyStatement(IForeignKey *Key, const QString &Table, const QString &Owner) const
{
    // The same rule as for check constraints, but without forced trust, which is not considered
    // for keys here.
    const bool noCheck = namedFlag(Key, "NotTrusted") && (namedFlag(Key, "Disabled") || !option("IgnoreWithNoCheck"));
    const QString name = namedText(Key, "KeyName");
    QString text = alterTable(Owner, Table) + (noCheck ? QStringLiteral(" WITH NOCHECK ADD") : QStringLiteral(" ADD")) +
                   QStringLiteral(" CONSTRAINT ") + QuoteName(name) + QStringLiteral(" FOREIGN KEY") +
                   columnList(namedText(Key, "DisplayColumns")) + QStringLiteral(" REFERENCES ") +
                   qualifiedName(namedText(Key, "RefTableOwner"), namedText(Key, "RefTableName")) +
                   columnList(namedText(Key, "DisplayRefColumns")) +
                   referentialWords(referentialAction(Key, "UpdateAction"), "UPDATE") +
                   referentialWords(referentialAction(Key, "DeleteAction"), "DELETE");
    // This clause comes after the referential actions and still belongs to the ADD statement, so
    // "GO" can be put on only afterwards.
    if (namedFlag(Key, "NotReplicated"))
        text += QStringLiteral(" NOT FOR REPLICATION");
    text = withGo(text);
    if (namedFlag(Key, "Disabled"))
        text += disabling(Owner, Table, name);
    return text;
}

QString DefinitionStatements::ForeignKeyDefinitions(IPropertyList *Keys, const QString &Table,
                                                    const QString &Owner) const
{
    QString text;
    for (int i = 0, n = required(Keys, "Foreign key list")->Count(); i < n; ++i)
        appendStatement(text, foreignKeyStatement(entryAs<IForeignKey>(Keys, i, "foreign key").get(), Table, Owner));
    return text;
}

// Unlike the other routines this one writes into the caller's text, starts with a line break even
// when that text is empty, and ends with one. It is static because it depends on neither options
// nor spacing.
void DefinitionStatements::AppendFullTextIndex(QString &Text, const QString &Owner, const QString &Table,
                                               IFullTextIndex *Index)
{
    required(Index, "Full-text index");
    const QString table = qualifiedName(Owner, Table);
    Text += kCrLf + QStringLiteral("-- Full-Text Indexes") + kCrLf + QStringLiteral("CREATE FULLTEXT INDEX ON ") +
            table + kCrLf;
    const com::ComPtr<IPropertyList> columns = Index->FullTextColumns();
    const int count = required(columns.get(), "Full-text column list")->Count();
    // Without columns the whole parenthesised list is left out, not written as an empty pair.
    if (count > 0) {
        Text += QStringLiteral("   (");
        for (int i = 0; i < count; ++i) {
            const com::ComPtr<IFullTextColumn> column = entryAs<IFullTextColumn>(columns.get(), i, "full-text column");
            if (i > 0)
                Text += u',' + kCrLf + QStringLiteral("   ");
            Text += QuoteName(column->ColName());
            if (const QString typeColumn = column->TypeCol(); !typeColumn.isEmpty())
                Text += QStringLiteral(" TYPE COLUMN ") + QuoteName(typeColumn);
            // The language is written for every column as its number, also when that number is 0.
            Text += QStringLiteral(" LANGUAGE ") + QString::number(column->Language());
        }
        Text += u')' + kCrLf;
    }
    Text += QStringLiteral("   KEY INDEX ") + QuoteName(Index->UniqueIndex()) + kCrLf;
    Text += QStringLiteral("   ON ") + QuoteName(Index->Catalog()) + kCrLf;
    // The three cases leave their parenthesis open, because the stoplist option and the closing
    // parenthesis are written after the switch, as in "WITH (CHANGE_TRACKING AUTO, STOPLIST =
    // [s])".
    switch (Index->TrackChanges()) {
    case tcManual:
        Text += QStringLiteral("   WITH (CHANGE_TRACKING MANUAL");
        break;
    case tcAuto:
        Text += QStringLiteral("   WITH (CHANGE_TRACKING AUTO");
        break;
    case tcOff:
        Text += QStringLiteral("   WITH (CHANGE_TRACKING OFF");
        break;
    default:
        break;
    }
    // An index that does not offer ISQLFullTextIndex counts as one without a stoplist.
    const com::ComPtr<ISQLFullTextIndex> sql = com::queryAs<ISQLFullTextIndex>(Index);
    const QString stoplist = sql ? sql->Stoplist() : QString();
    Text += (stoplist.isEmpty() ? QString() : QStringLiteral(", STOPLIST = ") + QuoteName(stoplist)) + u')' + kCrLf;
    Text += QStringLiteral("GO") + kCrLf + kCrLf;
    Text += QStringLiteral("ALTER FULLTEXT INDEX ON ") + table +
            (Index->Active() ? QStringLiteral(" ENABLE") : QStringLiteral(" DISABLE")) + kCrLf + QStringLiteral("GO") +
            kCrLf;
}

} // namespace tamzo::display
