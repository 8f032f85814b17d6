// The definition texts of one database's objects (displaydefinitions.h).

#include "displaydefinitions.h"

#include "columntypes.h"
#include "detailtexts.h"
#include "displaylists.h"
#include "sql2008tablepieces.h"

#include "texthelpers.h"

#include "com/errors.h"

#include <QStringList>

namespace tamzo::display {

namespace {

// What the column lines of CREATE TABLE hand on: whether a FILESTREAM
// column came, and the row-guid columns, each "([<name>])".
struct ColumnWalk
{
    // Once columnLine sets this it stays set for the rest of the walk. TableDefinition reads it
    // straight after each column, to decide on the comma, and again after the loop, to look for
    // the inline key.
    bool filestream = false;
    // Filled by data type, uniqueidentifier, not by the GUIDCol flag. Columns Id and RowId give
    // "([Id])([RowId])"; the brackets and parentheses around each name let a search for "([Id])"
    // match that whole name only, not part of another.
    QString guidColumns;
};

// What the column lines of a version write: the replication and
// collation options, and SQL Server 2008's sparse, FILESTREAM and column
// set forms.
struct ColumnForm
{
    bool ignoreReplication;
    bool ignoreCollation;
    // When false the column is never asked for ISQLColumn, so the column set, SPARSE and
    // FILESTREAM pieces all drop out and the walk's filestream flag stays false.
    bool sql2008;
};

// The line of one column inside CREATE TABLE, without its comma.
QString columnLine(IColumn *Column, const ColumnForm &Form, ColumnWalk &Walk)
{
    const QString name = QuoteName(Column->ColName());
    // Null when the form is not SQL Server 2008's or the column does not support the interface.
    // Each later use has to test it first.
    const com::ComPtr<ISQLColumn> sql = Form.sql2008 ? com::queryAs<ISQLColumn>(Column) : nullptr;
    QString line = QStringLiteral("   ") + name;
    // A computed column ends here: its type comes from the expression, so no type, collation,
    // identity or default may follow. NOT NULL is written only after PERSISTED because SQL Server
    // accepts it on a computed column only in that combination.
    if (Column->Computed()) {
        line += QStringLiteral(" as ") + Column->ComputedValue();
        if (Column->Persisted()) {
            line += QStringLiteral(" PERSISTED");
            if (!Column->Nullable())
                line += QStringLiteral(" NOT NULL");
        }
        return line;
    }
    // A column set takes neither the type details nor the NULL and DEFAULT pieces below, so it has
    // to return before them.
    if (sql && sql->IsColumnSet())
        return line + QStringLiteral(" XML COLUMN_SET FOR ALL_SPARSE_COLUMNS");
    const QString type = Column->DataType();
    const QString udtOwner = Column->UDTOwner();
    line += u' ' + (udtOwner.isEmpty() ? QuoteName(type) : qualifiedName(udtOwner, type));
    const QString size = Column->Size();
    // Size is used only for types in kSized, so a size stored for another type is ignored. For
    // nvarchar, "50" gives " (50)" and "-1" gives " (max)"; "-1" on a sized type outside kMax
    // would be written as it stands.
    if (!size.isEmpty() && columntypes::listed(columntypes::kSized, type))
        line += size == QLatin1StringView("-1") && columntypes::listed(columntypes::kMax, type)
                    ? QStringLiteral(" (max)")
                    : QStringLiteral(" (") + size + u')';
    // A CollectionID of 0 means an untyped xml column, which gets no schema collection. Otherwise
    // IsXMLDocument picks between DOCUMENT and CONTENT ahead of the collection's qualified name.
    if (Column->CollectionID() != 0 && type == QLatin1StringView("xml"))
        line += (Column->IsXMLDocument() ? QStringLiteral(" (DOCUMENT ") : QStringLiteral(" (CONTENT ")) +
                qualifiedName(Column->CollectionOwner(), Column->CollectionName()) + u')';
    if (!Form.ignoreCollation && columntypes::listed(columntypes::kCollated, type) && !Column->Collation().isEmpty())
        line += QStringLiteral(" COLLATE ") + Column->Collation();
    if (sql && sql->IsSparse())
        line += QStringLiteral(" SPARSE");
    if (sql && sql->IsFilestream()) {
        line += QStringLiteral(" FILESTREAM");
        Walk.filestream = true;
    }
    if (Column->Identity())
        line += QStringLiteral(" IDENTITY ") + Column->IdentitySettings();
    if (!Form.ignoreReplication && Column->NotForReplication())
        line += QStringLiteral(" NOT FOR REPLICATION");
    if (Column->GUIDCol())
        line += QStringLiteral(" ROWGUIDCOL");
    line += Column->Nullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    // A default starting with "[" is a bound default object and not an expression, so it is left
    // for appendBindings, which makes the same test. A value such as "(0)" is written inline as "
    // CONSTRAINT [<name>] DEFAULT (0)". The two tests must stay in step, or a default is written
    // twice or not at all.
    const QString defaultValue = Column->DefaultValue();
    if (!defaultValue.isEmpty() && !defaultValue.startsWith(u'['))
        line += QStringLiteral(" CONSTRAINT ") + QuoteName(Column->DefaultName()) + QStringLiteral(" DEFAULT ") +
                defaultValue;
    if (type == QLatin1StringView("uniqueidentifier"))
        Walk.guidColumns += u'(' + name + u')';
    return line;
}

// "sp_bindefault" or "sp_bindrule" of the object [BoundOwner].[Bound] to
// the column [Owner].[Table].[Column], its lines ended.
QString bindingStatement(const char *Procedure, const QString &BoundOwner, const QString &Bound, const QString &Owner,
                         const QString &Table, const QString &Column)
{
    // The qualified names are put together first and then passed through QuoteStr as a whole,
    // because they stand inside N'...' literals.
    return withGo(QLatin1StringView(Procedure) + QStringLiteral(" N'") + QuoteStr(qualifiedName(BoundOwner, Bound)) +
                  QStringLiteral("', N'") + QuoteStr(qualifiedName(Owner, Table) + u'.' + QuoteName(Column)) +
                  QStringLiteral("', futureonly")) +
           kCrLf;
}

// The class an ALTER AUTHORIZATION statement names an object of kind
// ObjectType by.
QString authorizationClass(int ObjectType)
{
    // Only the low seven bits tell the kind, so 0x85 is treated as 0x05. Definition passes a value
    // that is already masked, which the second masking leaves unchanged.
    switch (ObjectType & 0x7F) {
    case otUDT:
        return QStringLiteral("Type");
    case otXMLSchemaCollection:
        return QStringLiteral("XML Schema Collection");
    default:
        return QStringLiteral("Object");
    }
}

// Unlike com::queryAs, which gives null for an object without the interface, this raises
// E_NoInterface with Noun at the end of the message, so callers can use the result without a test.
template <class I>
com::ComPtr<I> requiredAs(IBaseObject *Object, const char *Noun)
{
    const com::ComPtr<I> typed = com::queryAs<I>(Object);
    if (!typed)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The object is not a ") + QLatin1StringView(Noun));
    return typed;
}

// A null list counts as empty, so callers can skip a section without a separate null test. Where a
// missing list is an error they use required() instead.
int countOf(IPropertyList *List)
{
    return List ? List->Count() : 0;
}

// "-- Table Structure" and the head of CREATE TABLE Table, its lines ended.
QString tableHead(const QString &Table)
{
    return QStringLiteral("-- Table Structure") + kCrLf + QStringLiteral("CREATE TABLE ") + Table +
           QStringLiteral(" (") + kCrLf;
}

} // namespace

QStringList roleMembers(const QString &Users)
{
    QStringList members;
    // The copy by value lets the trailing carriage return be cut off. That happens before the
    // empty test, so blank lines drop out with either line ending: "u1\r\n\r\nu2\r\n" gives u1 and
    // u2.
    for (QString member : Users.split(u'\n')) {
        if (member.endsWith(u'\r'))
            member.chop(1);
        if (!member.isEmpty())
            members << member;
    }
    return members;
}

QString trimmedDefinition(const QString &Text)
{
    // Every character up to U+0020 counts as blank, control characters included, while a no-break
    // space (U+00A0) is kept. For "\r\n AB\t" start stops at 3 and end at 5, which leaves "AB". In
    // an all-blank text start meets end and the result is empty.
    qsizetype start = 0;
    qsizetype end = Text.size();
    while (start < end && Text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && Text.at(end - 1).unicode() <= 0x20)
        --end;
    return Text.mid(start, end - start);
}

DefinitionCut cutDefinition(const QString &Text, int SetPos)
{
    // The position is clamped to the text, so head and tail together always give back the whole of
    // it. "ABCDE" cut at 2 gives "AB" and "CDE"; at 9 the tail is empty, and at a negative
    // position the head is.
    const qsizetype at = qBound(qsizetype(0), qsizetype(SetPos), Text.size());
    return {Text.left(at), Text.mid(at)};
}

bool DefinitionTexts::option(const char *Id) const
{
    return optionFlag(m_options, QLatin1StringView(Id));
}

void DefinitionTexts::appendIndexesAndConstraints(QString &Text, ITable *Table, IPropertyList *Constraints,
                                                  const QString &Excluded, const QString &Owner,
                                                  const QString &Name) const
{
    const com::ComPtr<IPropertyList> indexes = Table->Indexes();
    // The heading depends on the two lists together, so a table with only indexes or only
    // constraints still gets it. Constraints comes from the caller; Excluded names a key that the
    // caller has already written inside CREATE TABLE.
    if (countOf(indexes.get()) + countOf(Constraints) == 0)
        return;
    Text += kCrLf + QStringLiteral("-- Indexes & Constraints") + kCrLf;
    // A filled list can still give an empty text, and then no blank line is added for it.
    if (const QString text = m_statements.IndexDefinitions(indexes.get(), Name, Owner); !text.isEmpty())
        Text += text + kCrLf;
    if (const QString text = m_statements.ConstraintDefinitions(Constraints, Name, Excluded, Owner); !text.isEmpty())
        Text += text + kCrLf;
}

void DefinitionTexts::appendForeignKeys(QString &Text, ITable *Table, const QString &Owner, const QString &Name) const
{
    if (const com::ComPtr<IPropertyList> keys = Table->ForeignKeys(); countOf(keys.get()) > 0)
        Text += kCrLf + QStringLiteral("-- Foreign Keys") + kCrLf +
                m_statements.ForeignKeyDefinitions(keys.get(), Name, Owner) + kCrLf;
}

void DefinitionTexts::appendBindings(QString &Text, ITable *Table, const QString &Owner, const QString &Name) const
{
    // Bound defaults and rules, the columns in the table's own order.
    if (option("IgnoreBindings"))
        return;
    const com::ComPtr<IPropertyList> own = Table->Columns();
    bool headed = false;
    // Written at the first binding found, so a table without bound defaults or rules gets no
    // heading. Every branch that adds a statement must call this first.
    const auto heading = [&] {
        if (!headed)
            Text += kCrLf + QStringLiteral("-- Rules & Defaults") + kCrLf;
        headed = true;
    };
    for (int i = 0, n = required(own.get(), "Column list")->Count(); i < n; ++i) {
        const com::ComPtr<IColumn> column = entryAs<IColumn>(own.get(), i, "column");
        const QString columnName = namedText(column.get(), "ColName");
        // The counterpart of the "[" test in columnLine: exactly the defaults left out there are
        // bound here. The rule test below is separate, so one column can produce both statements.
        if (namedText(column.get(), "DefaultValue").startsWith(u'[')) {
            heading();
            Text += bindingStatement("sp_bindefault", namedText(column.get(), "DefaultOwner"),
                                     namedText(column.get(), "DefaultName"), Owner, Name, columnName);
        }
        if (const QString rule = namedText(column.get(), "RuleName"); !rule.isEmpty()) {
            heading();
            Text += bindingStatement("sp_bindrule", namedText(column.get(), "RuleOwner"), rule, Owner, Name,
                                     columnName);
        }
    }
}

void DefinitionTexts::appendPropertiesAndPermissions(QString &Text, ITable *Table, ISchema *Schema,
                                                     const QString &Owner, const QString &Name) const
{
    // Entries in the list are not enough: when the schema marks its properties as unavailable the
    // section is left out. Permissions follow the same pattern with their own flag.
    if (const com::ComPtr<IPropertyList> properties = Table->Properties();
        !Schema->PropertiesUnavailable() && countOf(properties.get()) > 0)
        Text += kCrLf + QStringLiteral("-- Extended Properties") + kCrLf + PropertyDefinitions(properties.get()) +
                kCrLf;
    if (const com::ComPtr<IPropertyList> permissions = Table->Permissions();
        !Schema->PermissionsUnavailable() && countOf(permissions.get()) > 0)
        Text += kCrLf + PermissionDefinitions(permissions.get(), Name, Owner) + kCrLf;
}

// ---- tables ------------------------------------------------------------------------------

void DefinitionTexts::TableDefinition(ITable *Table, ISchema *Schema, QString &Text) const
{
    // These checks and the interface query come before Text is first assigned, so a null argument
    // or a table of another kind raises with the caller's text unchanged.
    required(Table, "Table");
    required(Schema, "Schema");
    const com::ComPtr<ISQLTable> sql = com::queryAs<ISQLTable>(Table);
    if (!sql)
        throw com::ComError(com::E_NoInterface, QStringLiteral("The table is not a SQL Server table"));
    const QString owner = Table->Owner();
    const QString name = Table->Name();
    const QString table = qualifiedName(owner, name);
    Text = tableHead(table);

    // The columns, in the order the table's page lists them.
    const com::ComPtr<IPropertyList> columns = columnsInDisplayOrder(Table->Columns().get(), m_options, m_events);
    // Collation is fixed to false here, so COLLATE is written whatever "IgnoreCollationOrder"
    // says; TableDefinition2005 does read that option.
    const ColumnForm form{option("IgnoreReplicationSettings"), false, true};
    ColumnWalk walk;
    for (int i = 0, n = columns->Count(); i < n; ++i) {
        QString line = columnLine(entryAs<IColumn>(columns.get(), i, "column").get(), form, walk);
        // Without a FILESTREAM column the commas go after every column but the last: of three,
        // after the first two. Once one has come the last column gets a comma too, because the
        // unique key line is to follow inside the same parentheses. columnLine must therefore run
        // before this test.
        if (walk.filestream || i < n - 1)
            line += u',';
        Text += line + kCrLf;
    }

    // A FILESTREAM column needs a unique key on a row-guid column: the
    // first unique constraint on one is written here.
    const bool ignoreFileGroups = option("IgnoreFileGroups");
    const com::ComPtr<IPropertyList> constraints = Table->Constraints();
    QString inlineKey;
    if (walk.filestream) {
        for (int i = 0, n = required(constraints.get(), "Constraint list")->Count(); i < n; ++i) {
            const com::ComPtr<IConstraint> constraint = entryAs<IConstraint>(constraints.get(), i, "constraint");
            // DisplayColumns is wrapped in parentheses to match the entries of guidColumns, so
            // "[Id]" finds "([Id])". A key over several columns matches no entry, since each entry
            // holds a single name.
            if (constraint->ConstraintType() != ctUnique ||
                !walk.guidColumns.contains(u'(' + constraint->DisplayColumns() + u')'))
                continue;
            Text += script::tables::uniqueKeyLine(constraint.get(), m_statements.spacing().unique,
                                                  option("IgnoreFillFactors"), ignoreFileGroups) +
                    kCrLf;
            // Remembered so that appendIndexesAndConstraints leaves this key out; otherwise the
            // script would create it a second time. The break keeps it to one inline key.
            inlineKey = constraint->ConstraintName();
            break;
        }
    }

    Text += u')' + (ignoreFileGroups ? QString() : script::tables::storageClauses(sql.get())) + kCrLf;
    // Compression is part of the CREATE TABLE statement, so it has to come after the storage
    // clause and before the GO that ends the batch.
    if (!option("IgnoreDataCompression")) {
        const QString compression =
            script::tables::dataCompressionClause(script::tables::partitionCompressions(sql->TablePartitions().get()));
        if (!compression.isEmpty())
            Text += compression + kCrLf;
    }
    Text += QStringLiteral("GO") + kCrLf;

    if (!option("IgnoreChangeTracking") && sql->TrackChanges())
        Text += kCrLf +
                withGo(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ENABLE CHANGE_TRACKING") +
                       (sql->TrackColumnChanges() ? QStringLiteral(" WITH (TRACK_COLUMNS_UPDATED = ON)")
                                                  : QStringLiteral(" WITH (TRACK_COLUMNS_UPDATED = OFF)"))) +
                kCrLf;
    // leNotSet writes nothing. leTable and leDisable are named explicitly, and any other value
    // falls through to AUTO, so a new escalation value would need its own branch here.
    if (const int escalation = sql->LockEscalation(); !option("IgnoreLockEscalation") && escalation != leNotSet)
        Text += kCrLf +
                withGo(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" SET (LOCK_ESCALATION = ") +
                       (escalation == leTable     ? QStringLiteral("TABLE)")
                        : escalation == leDisable ? QStringLiteral("DISABLE)")
                                                  : QStringLiteral("AUTO)"))) +
                kCrLf;

    appendIndexesAndConstraints(Text, Table, constraints.get(), inlineKey, owner, name);

    appendBindings(Text, Table, owner, name);
    appendPropertiesAndPermissions(Text, Table, Schema, owner, name);
    const com::ComPtr<IFullTextIndex> fullText = Table->FullTextIndex();
    // The full-text index object must exist even for a table without full-text search, where its
    // empty Catalog is what marks the absence. A null object raises.
    if (!namedText(required(fullText.get(), "Full-text index"), "Catalog").isEmpty())
        DefinitionStatements::AppendFullTextIndex(Text, owner, name, fullText.get());
    appendForeignKeys(Text, Table, owner, name);

    // Sections begin and end with their own line breaks, so the text is trimmed once at the end
    // and not piece by piece.
    Text = trimmedDefinition(Text);
}

void DefinitionTexts::TableDefinition2005(ITable *Table, ISchema *Schema, QString &Text) const
{
    // This version needs no ISQLTable: storage and full-text details are read by name, and
    // compression, change tracking and lock escalation are not written.
    required(Table, "Table");
    required(Schema, "Schema");
    const QString owner = Table->Owner();
    const QString name = Table->Name();
    const QString table = qualifiedName(owner, name);
    Text = tableHead(table);

    const com::ComPtr<IPropertyList> columns = columnsInDisplayOrder(Table->Columns().get(), m_options, m_events);
    const ColumnForm form{option("IgnoreReplicationSettings"), option("IgnoreCollationOrder"), false};
    ColumnWalk walk;
    for (int i = 0, n = columns->Count(); i < n; ++i)
        Text += columnLine(entryAs<IColumn>(columns.get(), i, "column").get(), form, walk) +
                (i < n - 1 ? QStringLiteral(",") : QString()) + kCrLf;

    // The storage clause: the file group with its partition column or its
    // text and image group, or either group alone.
    Text += u')';
    if (!option("IgnoreFileGroups")) {
        const QString group = namedText(Table, "FileGroup");
        const QString partition = namedText(Table, "PartitionCol");
        const QString textGroup = namedText(Table, "TextFileGroup");
        if (!group.isEmpty())
            Text += QStringLiteral(" ON ") + QuoteName(group);
        // The partition column and the text group exclude each other, and the partition column
        // wins, but it counts only together with a file group. Group G1 with text group T1 gives "
        // ON [G1] TEXTIMAGE_ON [T1]"; without a group, T1 is still written alone.
        if (!group.isEmpty() && !partition.isEmpty())
            Text += script::indexes::columnList(QuoteName(partition));
        else if (!textGroup.isEmpty())
            Text += QStringLiteral(" TEXTIMAGE_ON ") + QuoteName(textGroup);
    }
    Text += kCrLf + QStringLiteral("GO") + kCrLf;

    // No key is written inside CREATE TABLE in this version, so there is no name to exclude.
    appendIndexesAndConstraints(Text, Table, Table->Constraints().get(), QString(), owner, name);
    appendForeignKeys(Text, Table, owner, name);
    appendBindings(Text, Table, owner, name);
    appendPropertiesAndPermissions(Text, Table, Schema, owner, name);

    // The full-text index through the system procedures.
    const com::ComPtr<IFullTextIndex> fullText = Table->FullTextIndex();
    if (const QString catalog = namedText(required(fullText.get(), "Full-text index"), "Catalog");
        !catalog.isEmpty()) {
        // Already passed through QuoteStr for use inside N'...' and shared by all the calls below,
        // so it must not be quoted again.
        const QString quotedTable = QuoteStr(table);
        const auto statement = [&](const QString &Call) { Text += withGo(Call) + kCrLf; };
        Text += kCrLf + QStringLiteral("-- Full-Text Indexes") + kCrLf;
        // The order of the calls matters: the table has to be registered with its catalog and
        // unique index before columns can be added, and activation comes last, when the columns
        // are there.
        statement(QStringLiteral("sp_fulltext_table N'") + quotedTable + QStringLiteral("', 'create', N'") +
                  QuoteStr(catalog) + QStringLiteral("', N'") + QuoteStr(namedText(fullText.get(), "UniqueIndex")) +
                  u'\'');
        const bool ignoreLanguage = option("IgnoreCatalogLanguage");
        const com::ComPtr<IPropertyList> ftColumns = fullText->FullTextColumns();
        for (int i = 0, n = required(ftColumns.get(), "Full-text column list")->Count(); i < n; ++i) {
            const com::ComPtr<IFullTextColumn> column =
                entryAs<IFullTextColumn>(ftColumns.get(), i, "full-text column");
            QString call = QStringLiteral("sp_fulltext_column N'") + quotedTable + QStringLiteral("', N'") +
                           QuoteStr(namedText(column.get(), "ColName")) + QStringLiteral("', 'add'");
            // The procedure takes its arguments by position, with the language before the type
            // column. A type column can therefore only follow a language, and leaving out the
            // language leaves out both.
            if (!ignoreLanguage) {
                call += QStringLiteral(", ") + namedText(column.get(), "Language");
                if (const QString typeColumn = namedText(column.get(), "TypeCol"); !typeColumn.isEmpty())
                    call += QStringLiteral(", N'") + QuoteStr(typeColumn) + u'\'';
            }
            statement(call);
        }
        statement(QStringLiteral("sp_fulltext_table N'") + quotedTable +
                  (namedFlag(fullText.get(), "Active") ? QStringLiteral("', 'activate'")
                                                       : QStringLiteral("', 'deactivate'")));
    }

    Text = trimmedDefinition(Text);
}

// ---- other objects -----------------------------------------------------------------------

void DefinitionTexts::Definition(IBaseObject *Object, int ObjectType, QString &Text) const
{
    required(Object, "Object");
    // The masked kind is used for every comparison below, while the full ObjectType is kept for
    // the title line at the end.
    const int kind = ObjectType & 0x7F;
    Text = namedText(Object, "Definition");
    const QString name = namedText(Object, "Name");
    const QString owner = namedText(Object, "Owner");

    if (kind == otRole) {
        for (const QString &member : roleMembers(namedText(Object, "Users")))
            Text += kCrLf +
                    withGo(QStringLiteral("sp_addrolemember N'") + QuoteStr(name) + QStringLiteral("', N'") + member +
                           u'\'');
    }
    if (kind == otView && !option("IgnoreIndexesAndConstraints")) {
        const com::ComPtr<IPropertyList> indexes = requiredAs<IView>(Object, "view")->Indexes();
        if (countOf(indexes.get()) > 0) {
            // The indexes go in at SetPos, between the two parts of the stored definition, not
            // after it. SetPos counts from the start of that stored text, so nothing may be
            // inserted ahead of the cut. Role, view and trigger are separate kinds, so at most one
            // of these steps changes Text before the common sections.
            const DefinitionCut cut = cutDefinition(Text, namedInt(Object, "SetPos"));
            Text = cut.head + kCrLf + kCrLf + QStringLiteral("-- Indexes") + kCrLf +
                   m_statements.IndexDefinitions(indexes.get(), name, owner) + kCrLf + kCrLf + cut.tail;
        }
    }
    if (kind == otTrigger || kind == otDDLTrigger) {
        const com::ComPtr<ITrigger> trigger = requiredAs<ITrigger>(Object, "trigger");
        // Only a disabled trigger needs a statement. The trigger's name is qualified only when it
        // has an owner, and the target is DATABASE for a database trigger or else the qualified
        // name of the object it belongs to.
        if (!trigger->Enabled()) {
            const QString triggerOwner = Object->Owner();
            QString statement = QStringLiteral("DISABLE TRIGGER ") +
                                (triggerOwner.isEmpty() ? QuoteName(Object->Name())
                                                        : qualifiedName(triggerOwner, Object->Name())) +
                                QStringLiteral(" ON ");
            statement += trigger->TriggerOwner() == toDB
                             ? QStringLiteral("DATABASE")
                             : qualifiedName(trigger->OwnerOwner(), trigger->OwnerName());
            const DefinitionCut cut = cutDefinition(Text, namedInt(Object, "SetPos"));
            Text = cut.head + kCrLf + withGo(statement) + kCrLf + cut.tail;
        }
    }
    // Both an owner and a principal are needed: the statement names the object with its owner, and
    // an empty principal means there is nothing to assign. A user-defined type gives "ALTER
    // AUTHORIZATION ON Type::[<owner>].[<name>] TO [<principal>]".
    if (const QString principal = Object->Principal(); !Object->Owner().isEmpty() && !principal.isEmpty())
        Text += kCrLf + kCrLf + QStringLiteral("-- Alter Authorization") + kCrLf +
                withGo(QStringLiteral("ALTER AUTHORIZATION ON ") + authorizationClass(kind) + QStringLiteral("::") +
                       qualifiedName(Object->Owner(), Object->Name()) + QStringLiteral(" TO ") +
                       QuoteName(principal)) +
                kCrLf;
    if (const com::ComPtr<IPropertyList> properties = Object->Properties(); countOf(properties.get()) > 0)
        Text += kCrLf + QStringLiteral("-- Extended Properties") + kCrLf + PropertyDefinitions(properties.get());
    // The interface serves only as a marker here: objects without it get no permissions section,
    // even if their list has entries.
    if (com::queryAs<IGeneralDefinition>(Object)) {
        if (const com::ComPtr<IPropertyList> permissions = Object->Permissions(); countOf(permissions.get()) > 0)
            Text += kCrLf + kCrLf + PermissionDefinitions(permissions.get(), name, owner);
    }
    // The version is checked first, so a server version without full-text indexes on views never
    // queries for ISQLView. A null full-text index is accepted here, whereas the table texts raise
    // on one.
    if (const com::ComPtr<ISQLView> view = m_version.viewFullText ? com::queryAs<ISQLView>(Object) : nullptr) {
        const com::ComPtr<IFullTextIndex> fullText = view->FullTextIndex();
        if (fullText && !namedText(fullText.get(), "Catalog").isEmpty())
            DefinitionStatements::AppendFullTextIndex(Text, view->Owner(), view->Name(), fullText.get());
    }
    // The title is put on after trimming, so blank lines at the start of the stored definition
    // cannot separate it from the text.
    Text = QStringLiteral("-- ") + ObjectTypeName(ObjectType) + kCrLf + trimmedDefinition(Text);
}

QStringList catalogStatementLines(ICatalog *Catalog)
{
    required(Catalog, "Catalog");
    // The clauses follow the order CREATE FULLTEXT CATALOG prescribes, so a new one has to go in
    // at its place in the grammar. Empty values drop their clause, but accent sensitivity is
    // always written, as ON or OFF.
    QStringList lines{QStringLiteral("CREATE FULLTEXT CATALOG ") + QuoteName(namedText(Catalog, "Name"))};
    if (const QString group = namedText(Catalog, "FileGroup"); !group.isEmpty())
        lines << QStringLiteral("ON FILEGROUP ") + QuoteName(group);
    if (const QString path = namedText(Catalog, "Path"); !path.isEmpty())
        lines << QStringLiteral("IN PATH N'") + QuoteStr(path) + u'\'';
    lines << (namedFlag(Catalog, "AccentSensitive") ? QStringLiteral("WITH ACCENT_SENSITIVITY = ON")
                                                    : QStringLiteral("WITH ACCENT_SENSITIVITY = OFF"));
    if (namedFlag(Catalog, "Default"))
        lines << QStringLiteral("AS DEFAULT");
    if (const QString principal = namedText(Catalog, "Principal"); !principal.isEmpty())
        lines << QStringLiteral("AUTHORIZATION ") + QuoteName(principal);
    lines << QStringLiteral("GO");
    return lines;
}

void DefinitionTexts::CatalogDefinition(ICatalog *Catalog, QString &Text) const
{
    // catalogStatementLines raises on a null catalog before Text is assigned, which is also why
    // Catalog can be used without a test below.
    Text = QStringLiteral("-- Full-Text Catalog") + kCrLf + catalogStatementLines(Catalog).join(kCrLf);
    if (const com::ComPtr<IPropertyList> permissions = Catalog->Permissions(); countOf(permissions.get()) > 0)
        Text += kCrLf + kCrLf +
                PermissionDefinitions(permissions.get(), namedText(Catalog, "Name"), namedText(Catalog, "Owner"));
}

void DefinitionTexts::DatabaseProperties(IObjectList *Properties, QString &Text)
{
    Text = QStringLiteral("-- Database Properties") + kCrLf;
    Text += DatabasePropertyDefinitions(Properties);
}

QStringList diagramLines(IDiagram *Diagram)
{
    required(Diagram, "Diagram");
    struct Line
    {
        const char *label;
        const char *value;
    };
    // Each entry pairs the label shown with the name the value is read by, and the two differ:
    // "Reference Bytes: " reads "DSRefBytes". The order here is the order of the output, and an
    // empty value still gives its label, so the result always has six lines.
    static const Line kLines[] = {
        {"Version: ", "Version"},         {"Schema GUID: ", "SchemaGUID"},   {"Reference Bytes: ", "DSRefBytes"},
        {"Reference Data: ", "DSRefData"}, {"Schema Bytes: ", "SchemaBytes"}, {"Schema Data: ", "SchemaData"},
    };
    QStringList lines;
    for (const Line &line : kLines)
        lines << QLatin1StringView(line.label) + namedText(Diagram, line.value);
    return lines;
}

void DefinitionTexts::DiagramDefinition(IDiagram *Diagram, QString &Text)
{
    // diagramLines makes the null check, and it raises before Text is changed.
    Text = QStringLiteral("-- Diagram") + kCrLf + diagramLines(Diagram).join(kCrLf);
}

} // namespace tamzo::display
