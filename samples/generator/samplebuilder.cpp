/*
 * Builds a SQL Server database schema in memory, object by object, with no server behind it. Named
 * objects go through add(), which refuses duplicates, gives out the next identifier and puts the
 * object into its list under Root; a script is then composed from the object's fields or from the
 * text passed in. TableMaker and ColumnMaker go on to fill a table with columns, keys and indexes.
 * References are resolved by name at the moment of the call, so whatever is looked up has to be
 * made first, and a failed lookup throws std::runtime_error. Identifiers follow the order of
 * creation, so reordering calls changes the result.
 */
#include "samplebuilder.h"

#include "definitiontexts.h"
#include "tamzoconstants.h"
#include "texthelpers.h"

#include <stdexcept>

namespace tamzo::samples {

namespace {

// Besides ending script lines, this separates the entries of lists kept as one string: role
// members, service contracts and included index columns.
const QString CRLF = QStringLiteral("\r\n");

// The model's word-sized flags can be passed as well; a nonzero value counts as on.
QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// "[Owner].[Name]" with each "]" doubled.
QString twoPartName(const QString &owner, const QString &name)
{
    return QuoteName(owner) + u'.' + QuoteName(name);
}

void append(IPropertyList *list, com::IDispatch *item)
{
    // Add hands the position back through its second argument, which has to be a variable; nobody
    // here needs the value.
    int index = 0;
    list->Add(item, index);
}

void append(IObjectList *list, com::IDispatch *item)
{
    int index = 0;
    list->Add(item, index);
}

// The entries of a part list as interface I.
template <class I>
QList<com::ComPtr<I>> entriesOf(IPropertyList *list)
{
    QList<com::ComPtr<I>> out;
    // A null list counts as empty. The count is taken once, so the list must not change during the
    // loop.
    for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        // Entries that do not support the interface asked for are left out without an error.
        if (const auto entry = com::queryAs<I>(item.get()))
            out << entry;
    }
    return out;
}

// Marked noreturn so that a function such as propertyWords can end in it without returning a
// value.
[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// A type as written in a column: its name and what stands in parentheses.
struct TypeText
{
    QString name, argument;
};

// Splits at the first "(" and the last ")": "decimal(10, 2)" gives "decimal" and "10, 2", while
// "int" gives "int" and an empty argument. With the parentheses gone, column() can look for a dot
// in the name alone.
TypeText splitType(const QString &type)
{
    const qsizetype open = type.indexOf(u'(');
    if (open < 0)
        return {type.trimmed(), QString()};
    return {type.left(open).trimmed(), type.mid(open + 1, type.lastIndexOf(u')') - open - 1).trimmed()};
}

// The size text the loader keeps for a base type and its argument.
QString sizeText(const QString &base, const QString &argument)
{
    // Tested before the base type, so varchar(max) and varbinary(max) both end up as "-1". The
    // script writers turn that back into "(max)".
    if (argument.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("-1");
    // These types have a default precision of 7, which is written out when the type is given
    // without one.
    if (base == QLatin1String("datetime2") || base == QLatin1String("datetimeoffset") ||
        base == QLatin1String("time"))
        return argument.isEmpty() ? QStringLiteral("7") : argument;
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        // Brings precision and scale into one form: "10,2" becomes "10, 2", and a precision alone,
        // "10", becomes "10, 0".
        const QStringList parts = argument.split(u',');
        return parts.value(0).trimmed() + QStringLiteral(", ") + parts.value(1, QStringLiteral("0")).trimmed();
    }
    return argument;
}

// Columns of these types receive the database's collation in column(). The comparison is
// case-sensitive, so type names have to be given in lower case.
bool isCharacterType(const QString &base)
{
    static const QStringList types{"char", "varchar", "nchar", "nvarchar", "text", "ntext"};
    return types.contains(base);
}

// Unlike the character list, this one takes in the binary types and leaves out text and ntext. It
// decides the ANSI padding flag of a column.
bool isPaddedType(const QString &base)
{
    static const QStringList types{"char", "varchar", "nchar", "nvarchar", "binary", "varbinary"};
    return types.contains(base);
}

// The words a property of an object kind carries, and whether its owner's
// schema is named (ParentOwner).
struct PropertyWords
{
    // The word becomes the property's owner type, or its parent type when the property sits on a
    // part of the object. The desc is used only when the property sits on the object itself.
    const char *word;
    const char *desc;
    bool parentOwner;
};

// The two words differ for contracts and database triggers only. Table triggers are missing
// because property() deals with them before it gets here; any other unlisted kind throws.
PropertyWords propertyWords(int kind)
{
    switch (kind) {
    case otTable: return {"Table", "Table", true};
    case otView: return {"View", "View", true};
    case otSP: return {"Procedure", "Procedure", true};
    case otFunction: return {"Function", "Function", true};
    case otDefault: return {"Default", "Default", true};
    case otRule: return {"Rule", "Rule", true};
    case otSynonym: return {"Synonym", "Synonym", true};
    case otQueue: return {"Queue", "Queue", true};
    case otUDT: return {"Type", "Type", true};
    case otXMLSchemaCollection: return {"XML Schema Collection", "XML Schema Collection", true};
    case otSchema: return {"Schema", "Schema", false};
    // A role is described with the same words as a user.
    case otUser:
    case otRole: return {"User", "User", false};
    case otMessageType: return {"Message Type", "Message Type", false};
    case otContract: return {"Contract", "Service Contract", false};
    case otService: return {"Service", "Service", false};
    case otRoute: return {"Route", "Route", false};
    case otPartitionScheme: return {"Partition Scheme", "Partition Scheme", false};
    case otPartitionFunction: return {"Partition Function", "Partition Function", false};
    case otDDLTrigger: return {"Trigger", "DDL Trigger", false};
    default: fail(QStringLiteral("no property words for kind %1").arg(kind));
    }
}

// Where each kind's identifiers start in its catalog.
int firstId(int kind)
{
    // nextId passes the result of idSpace, so tables, views, procedures and the other kinds that
    // share object identifiers all arrive as otTable and take the default branch.
    switch (kind) {
    case otSchema: return 5;
    case otUser: return 5;
    case otRole: return 16390;
    case otLogin: return 259;
    case otUDT: return 257;
    case otCatalog: return 5;
    case otDiagram: return 1;
    case otXMLSchemaCollection:
    case otMessageType:
    case otContract:
    case otService:
    case otRoute:
    case otPartitionFunction: return 65536;
    case otPartitionScheme: return 65601;
    default: return 245575913; // object_id of sys.objects
    }
}

// One object_id space covers everything sys.objects lists.
int idSpace(int kind)
{
    // Kinds folded into otTable draw from one counter, so a view can never get the number of a
    // table. The remaining kinds count on their own, and their numbers may coincide with those of
    // another kind.
    switch (kind) {
    case otTable:
    case otView:
    case otSP:
    case otTrigger:
    case otFunction:
    case otDefault:
    case otRule:
    case otSynonym:
    case otQueue:
    case otDDLTrigger: return otTable;
    default: return kind;
    }
}

} // namespace

// ---- ColumnMaker ----------------------------------------------------------------------------

ColumnMaker &ColumnMaker::notNull()
{
    // column() makes every column nullable unless its alias type forbids nulls, so this call is
    // what turns an ordinary column into NOT NULL.
    m_column->SetNullable(com::WordFalse);
    return *this;
}

// Also clears the nullable flag, since SQL Server does not allow nulls in an identity column; a
// separate notNull() is not needed.
ColumnMaker &ColumnMaker::identity(const QString &Settings)
{
    m_column->SetIdentity(com::WordTrue);
    m_column->SetIdentitySettings(Settings);
    m_column->SetNullable(com::WordFalse);
    return *this;
}

// Text is stored as given, including any parentheses. The nullable flag keeps the value it had.
ColumnMaker &ColumnMaker::computed(const QString &Text, bool Persisted)
{
    m_column->SetComputed(com::WordTrue);
    m_column->SetComputedValue(Text);
    m_column->SetPersisted(Persisted ? com::WordTrue : com::WordFalse);
    return *this;
}

ColumnMaker &ColumnMaker::sparse()
{
    m_column->SetIsSparse(com::WordTrue);
    return *this;
}

ColumnMaker &ColumnMaker::rowGuid()
{
    m_column->SetGUIDCol(com::WordTrue);
    return *this;
}

ColumnMaker &ColumnMaker::collate(const QString &Collation)
{
    m_column->SetCollation(Collation);
    return *this;
}

// A default constraint is an object of its own in SQL Server, so it takes a number from the shared
// object counter. Adding or removing a default therefore shifts the identifiers of all objects
// made after it.
ColumnMaker &ColumnMaker::defaultsTo(const QString &Name, const QString &Text)
{
    m_column->SetDefaultID(m_db.nextId(otTable));
    m_column->SetDefaultName(Name);
    m_column->SetDefaultOwner(m_table->Owner());
    m_column->SetDefaultValue(Text);
    return *this;
}

// ---- SampleDatabase -------------------------------------------------------------------------

SampleDatabase::SampleDatabase(const QString &Collation, const QDateTime &Modified)
    : Root(CoSQLSchema::Create()), Collation(Collation), Modified(Modified)
{
    Root->Initialise(nullptr, nullptr, nullptr);
    Root->SetServerVersion(sv10);
}

// Pointers returned by the maker methods must not be used once this has run, because they carry no
// reference of their own.
SampleDatabase::~SampleDatabase()
{
    if (Root)
        Root->Clear();
}

// Gives out the current number of the kind's space and then advances it. The first table gets
// 245575913 and a procedure made next gets 247575916; schemas count 5, 6, 7. The counters belong
// to this database, so another one starts from the beginning. About 950 of the large steps fit
// into an int.
int SampleDatabase::nextId(int Kind)
{
    const int space = idSpace(Kind);
    auto found = m_ids.find(space);
    // A space gets its starting value on first use, so kinds that never occur leave no trace.
    if (found == m_ids.end())
        found = m_ids.insert(space, firstId(space));
    const int id = found.value();
    // object_ids grow in steps, as the server's do.
    found.value() += space == otTable ? 2000003 : 1;
    return id;
}

// Gives a null pointer when there is no such object; idOf is the variant that throws instead.
com::ComPtr<IBaseObject> SampleDatabase::find(int Kind, const QString &Owner, const QString &Name) const
{
    return Root->FindObject(Kind, Owner, Name, false);
}

// Used for references between objects. Because a missing target throws, the target has to be
// created before whatever refers to it.
int SampleDatabase::idOf(int Kind, const QString &Owner, const QString &Name) const
{
    const auto object = find(Kind, Owner, Name);
    if (!object)
        fail(QStringLiteral("no %1 %2.%3").arg(ObjectTypeName(Kind), Owner, Name));
    return object->ID();
}

// Removes the first object that matches, ignoring case in owner and name. Its number is not given
// out again, and identifiers already copied into other objects, such as dependencies, stay as they
// are.
void SampleDatabase::drop(int Kind, const QString &Owner, const QString &Name)
{
    const com::ComPtr<IObjectList> list = Root->List(Kind);
    for (int i = 0, n = list->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        const auto object = com::queryAs<IBaseObject>(item.get());
        if (object && object->Owner().compare(Owner, Qt::CaseInsensitive) == 0 &&
            object->Name().compare(Name, Qt::CaseInsensitive) == 0) {
            // The loop must end here: after the deletion the remaining entries have moved and n no
            // longer holds.
            list->Delete(i);
            return;
        }
    }
    fail(QStringLiteral("cannot drop %1 %2.%3: not there").arg(ObjectTypeName(Kind), Owner, Name));
}

// The one way into Root's lists for named objects. It sets the fields all kinds share, so callers
// add only what is particular to theirs. The definition sits in this source file, so only code
// here can instantiate it for a new type.
template <class I>
com::ComPtr<I> SampleDatabase::add(com::ComPtr<I> Object, int Kind, const QString &Owner, const QString &Name)
{
    // Checked before an identifier is drawn, so a refused duplicate does not move the counter. The
    // same name under another kind is accepted.
    if (find(Kind, Owner, Name))
        fail(QStringLiteral("%1 %2.%3 made twice").arg(ObjectTypeName(Kind), Owner, Name));
    Object->Initialise(nullptr, nullptr);
    Object->SetID(nextId(Kind));
    Object->SetName(Name);
    Object->SetOwner(Owner);
    Object->SetObjectType(Kind);
    Object->SetSystemObject(com::WordFalse);
    // The time comes from the constructor and not from the clock, which keeps repeated builds
    // identical.
    Object->SetModified(Modified);
    append(Root->List(Kind).get(), Object.get());
    return Object;
}

// ---- Schemas, principals ----

ISQLDBSchema *SampleDatabase::schema(const QString &Name, const QString &Authorization)
{
    // Schemas have no owner in the two-part sense, so the owner is empty; lookups for a schema
    // have to pass an empty owner too.
    const auto schema = add(CoSQLDBSchema::Create(), otSchema, QString(), Name);
    schema->SetPrincipal(Authorization);
    describeSchema(schema.get());
    return schema.get();
}

// Composes the script from the fields as they are now. The same goes for the other describe
// methods: the stored text does not follow later changes, so a caller that alters a field has to
// describe the object again.
void SampleDatabase::describeSchema(IDBSchema *Schema)
{
    Schema->SetDefinition(QStringLiteral("CREATE SCHEMA ") + QuoteName(Schema->Name()) +
                          QStringLiteral(" AUTHORIZATION ") + QuoteName(Schema->Principal()));
}

// Without a Login the LoginType argument is ignored and the user's login object stays without a
// name, which describeUser reads as WITHOUT LOGIN.
ISQLUser *SampleDatabase::user(const QString &Name, const QString &Login, int LoginType, const QString &DefaultSchema)
{
    const auto user = add(CoSQLUser::Create(), otUser, QString(), Name);
    user->SetHasDBAccess(com::WordTrue);
    user->SetUserType(Login.isEmpty() ? utSQL : LoginType);
    user->SetDefaultSchema(DefaultSchema);
    // The login belongs to the user and is not added to a list under Root, so the fields add()
    // would have set are filled in by hand here, with a number from the login space.
    const com::ComPtr<ILogin> login = user->Login();
    if (!Login.isEmpty()) {
        login->Initialise(nullptr, nullptr);
        login->SetID(nextId(otLogin));
        login->SetName(Login);
        login->SetObjectType(otLogin);
        login->SetSystemObject(com::WordFalse);
        login->SetModified(Modified);
        login->SetLoginType(LoginType);
        login->SetLanguage(QStringLiteral("us_english"));
        // Password policy applies to SQL Server logins only; Windows logins get the flag switched
        // off.
        login->SetPolicyChecked(LoginType == utSQL ? com::WordTrue : com::WordFalse);
    }
    describeUser(user.get());
    return user.get();
}

void SampleDatabase::describeUser(IUser *User)
{
    // As the loader writes a user's script; a SQL Server login's password
    // is never shown.
    const com::ComPtr<ILogin> login = User->Login();
    // A missing login object and one without a name come to the same thing: no login part in the
    // script.
    const QString loginName = login ? login->Name() : QString();
    QString text;
    if (!loginName.isEmpty()) {
        text += QStringLiteral("if not exists (select * from sys.server_principals where name = N'") +
                QuoteStr(loginName) + QStringLiteral("')");
        // Shared by both branches below, which differ in the comment ahead of it and the options
        // after it. The indent puts it under the "if not exists" line it depends on.
        const QString create = CRLF + QStringLiteral("   CREATE LOGIN ") + QuoteName(loginName);
        if (login->LoginType() == utSQL)
            text += CRLF + QStringLiteral("   /* For security reasons the login is created with a random password. */") +
                    create + QStringLiteral(" WITH PASSWORD = N'********', DEFAULT_LANGUAGE = ") +
                    QuoteName(login->Language()) + QStringLiteral(", CHECK_EXPIRATION = ") +
                    onOff(login->ExpirationChecked()) + QStringLiteral(", CHECK_POLICY = ") +
                    onOff(login->PolicyChecked());
        else
            text += create + QStringLiteral(" FROM WINDOWS WITH DEFAULT_LANGUAGE = ") + QuoteName(login->Language());
        // The login needs its own batch, followed by an empty line, before the user that refers to
        // it.
        text += CRLF + QStringLiteral("GO") + CRLF + CRLF;
    }
    // Ends in, for example, "CREATE USER [Ann] FOR LOGIN [Ann]", or "CREATE USER [Ann] WITHOUT
    // LOGIN" when there is no login name. The default schema is added only if one is set.
    text += QStringLiteral("CREATE USER ") + QuoteName(User->Name()) + u' ' +
            (loginName.isEmpty() ? QStringLiteral("WITHOUT LOGIN") : QStringLiteral("FOR LOGIN ") + QuoteName(loginName));
    if (!User->DefaultSchema().isEmpty())
        text += QStringLiteral(" WITH DEFAULT_SCHEMA = ") + QuoteName(User->DefaultSchema());
    User->SetDefinition(text + CRLF + QStringLiteral("GO"));
}

// Members are kept as one string with a name on each line and apostrophes doubled. The names are
// not compared with the users made so far, and describeRole leaves them out of the script.
ISQLRole *SampleDatabase::role(const QString &Name, const QString &Authorization, const QStringList &Members)
{
    const auto role = add(CoSQLRole::Create(), otRole, QString(), Name);
    role->SetPrincipal(Authorization);
    QStringList members;
    for (const QString &member : Members)
        members << QuoteStr(member);
    role->SetUsers(members.join(CRLF));
    describeRole(role.get());
    return role.get();
}

void SampleDatabase::describeRole(IRole *Role)
{
    QString text = QStringLiteral("CREATE ROLE ") + QuoteName(Role->Name());
    // Without a principal the AUTHORIZATION clause is dropped altogether instead of naming an
    // empty owner.
    if (!Role->Principal().isEmpty())
        text += QStringLiteral(" AUTHORIZATION ") + QuoteName(Role->Principal());
    Role->SetDefinition(text + CRLF + QStringLiteral("GO"));
}

// ---- Types ----

ISQLUDT *SampleDatabase::aliasType(const QString &Owner, const QString &Name, const QString &BaseType, bool Nullable)
{
    const auto type = add(CoSQLUDT::Create(), otUDT, Owner, Name);
    // For "nvarchar(25)" the base type is "nvarchar" and the size "25", which the script shows as
    // "[nvarchar](25)". "varchar(max)" is stored with size "-1" and written as "(max)".
    const TypeText base = splitType(BaseType);
    type->SetUDTType(utUserDefined);
    type->SetBaseType(base.name);
    type->SetSize(sizeText(base.name, base.argument));
    type->SetNullable(Nullable ? com::WordTrue : com::WordFalse);
    const QString size = type->Size();
    QString text = QStringLiteral("CREATE TYPE ") + twoPartName(Owner, Name) + QStringLiteral(" FROM ") +
                   QuoteName(base.name);
    if (!size.isEmpty())
        text += size == QLatin1String("-1") ? QStringLiteral("(max)") : u'(' + size + u')';
    text += Nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    type->SetDefinition(text + CRLF + QStringLiteral("GO"));
    return type.get();
}

// Leaves the definition empty, because the columns are added afterwards through the type's table.
// describeTableType has to be called once they are complete.
ISQLUDT *SampleDatabase::tableType(const QString &Owner, const QString &Name)
{
    const auto type = add(CoSQLUDT::Create(), otUDT, Owner, Name);
    type->SetUDTType(utTableType);
    type->SetNullable(com::WordFalse);
    // The type's table is named by the server: "TT_" and the type's name.
    if (!type->CreateTableType(nextId(otTable), QStringLiteral("TT_") + Name + QStringLiteral("_7E6CC920"), Owner))
        fail(QStringLiteral("table type %1 not made").arg(Name));
    // This inner table does not pass through add(), so its kind, system flag and time are set
    // here. Its identifier was drawn from the object space, separately from the type's own.
    type->Table()->SetObjectType(otTable);
    type->Table()->SetSystemObject(com::WordFalse);
    type->Table()->SetModified(Modified);
    return type.get();
}

// Reads the finished inner table and writes one line per column, key and check, joined by commas.
// It must run after the last change to the table, or that change will be missing from the script.
void SampleDatabase::describeTableType(ISQLUDT *Type)
{
    // As the loader writes a table type: columns, keys and checks.
    QStringList lines;
    const com::ComPtr<ISQLTable> table = Type->Table();
    for (const auto &column : entriesOf<IColumn>(table->Columns().get())) {
        QString line = QStringLiteral("   ") + QuoteName(column->ColName()) + u' ' + QuoteName(column->DataType());
        const QString size = column->Size();
        // The stored size "-1" stands for max. A decimal's "10, 2" goes between the parentheses
        // unchanged, and a type without a size gets none.
        if (!size.isEmpty())
            line += size == QLatin1String("-1") ? QStringLiteral(" (max)") : QStringLiteral(" (") + size + u')';
        if (!column->Collation().isEmpty())
            line += QStringLiteral(" COLLATE ") + column->Collation();
        line += column->Nullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        if (!column->DefaultValue().isEmpty())
            line += QStringLiteral(" DEFAULT ") + column->DefaultValue();
        lines << line;
    }
    // Each index of the inner table is written as a primary key without a name, so primaryKey() is
    // the only index method that suits a table type.
    for (const auto &index : entriesOf<IIndex>(table->Indexes().get()))
        lines << QStringLiteral("   PRIMARY KEY") +
                     (index->IsClustered() ? QStringLiteral(" CLUSTERED") : QStringLiteral(" NONCLUSTERED")) +
                     QStringLiteral(" (") + index->DisplayColumns() + QStringLiteral(") WITH (IGNORE_DUP_KEY = OFF)");
    // Whatever is not a check is written as a unique constraint. Constraint names do not appear,
    // as T-SQL does not allow them in a table type.
    for (const auto &constraint : entriesOf<IConstraint>(table->Constraints().get()))
        lines << (constraint->ConstraintType() == ctCheck
                      ? QStringLiteral("   CHECK ") + constraint->CheckClause()
                      : QStringLiteral("   UNIQUE NONCLUSTERED (") + constraint->DisplayColumns() +
                            QStringLiteral(") WITH (IGNORE_DUP_KEY = OFF)"));
    Type->SetDefinition(QStringLiteral("CREATE TYPE ") + twoPartName(Type->Owner(), Type->Name()) +
                        QStringLiteral(" AS TABLE (") + CRLF + lines.join(u',' + CRLF) + CRLF + u')' + CRLF +
                        QStringLiteral("GO"));
}

// ---- Tables ----

ISQLTable *SampleDatabase::table(const QString &Owner, const QString &Name)
{
    const auto table = add(CoSQLTable::Create(), otTable, Owner, Name);
    // The default file group; partitioned() replaces it with the partition scheme.
    table->SetFileGroup(QStringLiteral("PRIMARY"));
    table->SetLockEscalation(leTable);
    return table.get();
}

// ---- Code ----

void SampleDatabase::setModuleText(IComplexDefinition *Object, const QString &Text)
{
    namespace d = definitions;
    // All name findings are reset first, so the method can be called again on the same object with
    // a new text and nothing from the old one remains.
    Object->SetQualifiedName(com::WordFalse);
    Object->SetIncorrectName(com::WordFalse);
    Object->SetNameFixed(com::WordFalse);
    Object->SetBracketName(com::WordFalse);
    Object->SetQuoteName(com::WordFalse);
    // Minus one means that no position for the owner is known.
    Object->SetOwnerLine(-1);
    Object->SetOwnerPos(-1);
    QString text = d::trimmed(Text);
    // Finds where the statement names the object. Line, position and quoting style are kept so
    // that the owner can be put in front of the name in the same style at the end.
    const d::NamePlace place = d::findName(text, Object->Name());
    if (place.line >= 0) {
        Object->SetOwnerLine(place.line);
        Object->SetOwnerPos(place.pos);
        Object->SetBracketName(place.bracketed ? com::WordTrue : com::WordFalse);
        Object->SetQuoteName(place.quoted ? com::WordTrue : com::WordFalse);
        if (place.qualified) {
            Object->SetQualifiedName(com::WordTrue);
            // When the name already carries an owner, work goes on with the text that findName
            // returned, and the owner is inserted anew below.
            text = place.text;
        }
    } else {
        // The statement names the object otherwise (renamed on the server).
        Object->SetIncorrectName(com::WordTrue);
        Object->SetQualifiedName(com::WordTrue);
    }
    // Uses the object's ANSI_NULLS and QUOTED_IDENTIFIER flags, so moduleDefaults has to run
    // before this method.
    const d::Wrapped wrapped = d::wrapInSettings(d::trimmed(text), Object->AnsiNulls(), Object->Quoted());
    if (Object->OwnerLine() != -1)
        Object->SetOwnerLine(Object->OwnerLine() + wrapped.lineShift);
    // The wrapped text does not contain the owner yet, so the length of the prefix, brackets or
    // quotes included, is added to the position in advance.
    Object->SetSetPos(wrapped.setPos +
                      int(d::ownerPrefix(Object->Owner(), Object->BracketName(), Object->QuoteName()).size()));
    Object->SetDefinition(d::insertOwner(wrapped.text, Object->OwnerLine(), Object->OwnerPos(), Object->BracketName(),
                                         Object->QuoteName(), Object->Owner()));
}

// The variant for defaults and rules. It ends the text with GO in place of the surrounding SET
// statements, and it keeps no set position.
void SampleDatabase::setStandAloneText(IDefinition *Object, const QString &Text)
{
    namespace d = definitions;
    Object->SetQualifiedName(com::WordFalse);
    Object->SetIncorrectName(com::WordFalse);
    Object->SetNameFixed(com::WordFalse);
    Object->SetBracketName(com::WordFalse);
    Object->SetQuoteName(com::WordFalse);
    Object->SetOwnerLine(-1);
    Object->SetOwnerPos(-1);
    QString text = d::trimmed(d::trimmed(Text) + CRLF + QStringLiteral("GO"));
    const d::NamePlace place = d::findName(text, Object->Name());
    // Modules may carry another name in their text and are merely marked for it; here a name that
    // does not match is an error.
    if (place.line < 0)
        fail(QStringLiteral("%1 does not name %2").arg(Text, Object->Name()));
    Object->SetOwnerLine(place.line);
    Object->SetOwnerPos(place.pos);
    Object->SetBracketName(place.bracketed ? com::WordTrue : com::WordFalse);
    Object->SetQuoteName(place.quoted ? com::WordTrue : com::WordFalse);
    if (place.qualified) {
        Object->SetQualifiedName(com::WordTrue);
        text = place.text;
    }
    Object->SetDefinition(d::insertOwner(text, Object->OwnerLine(), Object->OwnerPos(), Object->BracketName(),
                                         Object->QuoteName(), Object->Owner()));
}

namespace {
// Has to come before setModuleText, which reads the quoted and ANSI nulls flags when it wraps the
// statement.
template <class I>
void moduleDefaults(I *object)
{
    object->SetQuoted(com::WordTrue);
    object->SetAnsiNulls(com::WordTrue);
    object->SetEncrypted(com::WordFalse);
}
} // namespace

ISQLView *SampleDatabase::view(const QString &Owner, const QString &Name, const QString &Text)
{
    const auto view = add(CoSQLView::Create(), otView, Owner, Name);
    moduleDefaults(view.get());
    // The view's flags are found by searching the statement. SCHEMABINDING and VIEW_METADATA have
    // to be in upper case, while WITH CHECK OPTION is found in any case.
    view->SetSchemaBound(Text.contains(QLatin1String("SCHEMABINDING")) ? com::WordTrue : com::WordFalse);
    view->SetViewMetadata(Text.contains(QLatin1String("VIEW_METADATA")) ? com::WordTrue : com::WordFalse);
    view->SetWithCheck(Text.contains(QLatin1String("WITH CHECK OPTION"), Qt::CaseInsensitive) ? com::WordTrue
                                                                                             : com::WordFalse);
    setModuleText(view.get(), Text);
    return view.get();
}

ISQLStoredProcedure *SampleDatabase::procedure(const QString &Owner, const QString &Name, const QString &Text)
{
    const auto procedure = add(CoSQLStoredProcedure::Create(), otSP, Owner, Name);
    // The flags go first here as well, as the wrapping of the text depends on them.
    moduleDefaults(procedure.get());
    procedure->SetProcedureType(ptSQL);
    setModuleText(procedure.get(), Text);
    return procedure.get();
}

ISQLUserFunction *SampleDatabase::function(const QString &Owner, const QString &Name, int FunctionType,
                                           const QString &Text)
{
    const auto function = add(CoSQLUserFunction::Create(), otFunction, Owner, Name);
    moduleDefaults(function.get());
    function->SetFunctionType(FunctionType);
    // Unlike in view(), the case of the word does not matter.
    function->SetSchemaBound(Text.contains(QLatin1String("SCHEMABINDING"), Qt::CaseInsensitive) ? com::WordTrue
                                                                                               : com::WordFalse);
    setModuleText(function.get(), Text);
    return function.get();
}

ISQLTrigger *SampleDatabase::trigger(int ParentKind, const QString &Owner, const QString &Parent, const QString &Name,
                                     const QString &Text, bool Enabled)
{
    // Looked up before the trigger is made, so an unknown parent throws without leaving a
    // half-finished trigger in the list or using up an identifier.
    const int parentId = idOf(ParentKind, Owner, Parent);
    const auto trigger = add(CoSQLTrigger::Create(), otTrigger, Owner, Name);
    moduleDefaults(trigger.get());
    trigger->SetParentID(parentId);
    trigger->SetTriggerType(ttSQL);
    // Any parent that is not a view is treated as a table.
    trigger->SetTriggerOwner(ParentKind == otView ? toView : toTable);
    trigger->SetEnabled(Enabled ? com::WordTrue : com::WordFalse);
    // Owner serves for both sides: the trigger and its parent are always in the same schema.
    // property() later reads these two fields to name the parent.
    trigger->SetOwnerOwner(Owner);
    trigger->SetOwnerName(Parent);
    setModuleText(trigger.get(), Text);
    // Records the parent as a dependency in addition to the parent identifier. It needs the
    // trigger's own number, which add() has already given out.
    dependsOn(trigger.get(), {{ParentKind, Owner, Parent}});
    return trigger.get();
}

// A trigger on the database itself has no owner, parent or dependency, and it is kept in its own
// list as otDDLTrigger. Its number still comes from the shared object counter.
ISQLTrigger *SampleDatabase::databaseTrigger(const QString &Name, const QString &Text)
{
    const auto trigger = add(CoSQLTrigger::Create(), otDDLTrigger, QString(), Name);
    moduleDefaults(trigger.get());
    trigger->SetTriggerType(ttSQL);
    trigger->SetTriggerOwner(toDB);
    trigger->SetEnabled(com::WordTrue);
    setModuleText(trigger.get(), Text);
    return trigger.get();
}

ISQLDefault *SampleDatabase::defaultObject(const QString &Owner, const QString &Name, const QString &Text)
{
    const auto object = add(CoSQLDefault::Create(), otDefault, Owner, Name);
    // The text must name the object as given in Name, or this throws. By then add() has already
    // put the object into the list.
    setStandAloneText(object.get(), Text);
    return object.get();
}

ISQLRule *SampleDatabase::rule(const QString &Owner, const QString &Name, const QString &Text)
{
    const auto object = add(CoSQLRule::Create(), otRule, Owner, Name);
    setStandAloneText(object.get(), Text);
    return object.get();
}

// Turns names into identifiers on the spot, so each referenced object has to exist by now. If one
// is missing, the entries ahead of it in the list have already been added.
void SampleDatabase::dependsOn(IComplexDefinition *Object, std::initializer_list<Ref> Referenced)
{
    const com::ComPtr<IPropertyList> list = Object->Dependencies();
    for (const Ref &ref : Referenced) {
        const auto dependency = CoSQLDependency::Create();
        dependency->Initialise(nullptr);
        dependency->SetParentID(Object->ID());
        dependency->SetDependencyID(idOf(ref.kind, ref.owner, ref.name));
        append(list.get(), dependency.get());
    }
}

// ---- Other kinds ----

ISQLSynonym *SampleDatabase::synonym(const QString &Owner, const QString &Name, const QString &Reference)
{
    const auto synonym = add(CoSQLSynonym::Create(), otSynonym, Owner, Name);
    // The target is kept as text and written into the script unchanged, so the caller supplies any
    // brackets. It is never looked up, and so it may name something outside this database.
    synonym->SetReference(Reference);
    synonym->SetReferenceID(0);
    describeSynonym(synonym.get());
    return synonym.get();
}

void SampleDatabase::describeSynonym(ISynonym *Synonym)
{
    Synonym->SetDefinition(QStringLiteral("CREATE SYNONYM ") + twoPartName(Synonym->Owner(), Synonym->Name()) +
                           QStringLiteral(" FOR ") + Synonym->Reference());
}

ISQLXMLSchemaCollection *SampleDatabase::xmlSchemaCollection(const QString &Owner, const QString &Name,
                                                             const QString &Content, const QString &Authorization)
{
    const auto collection = add(CoSQLXMLSchemaCollection::Create(), otXMLSchemaCollection, Owner, Name);
    collection->SetPrincipal(Authorization);
    collection->SetContent(Content);
    describeXmlSchemaCollection(collection.get());
    return collection.get();
}

void SampleDatabase::describeXmlSchemaCollection(IXMLSchemaCollection *Collection)
{
    const QString name = twoPartName(Collection->Owner(), Collection->Name());
    // The content is stored as it is; apostrophes are doubled only in the script, where it stands
    // inside an N'...' string.
    QString text = QStringLiteral("CREATE XML SCHEMA COLLECTION ") + name + QStringLiteral(" AS") + CRLF +
                   QStringLiteral("N'") + QuoteStr(Collection->Content()) + u'\'';
    // A principal is assigned in a second batch after GO. Without one the script is just the
    // CREATE statement.
    if (!Collection->Principal().isEmpty())
        text += CRLF + QStringLiteral("GO") + CRLF + CRLF + QStringLiteral("ALTER AUTHORIZATION ON XML Schema Collection::") +
                name + QStringLiteral(" To ") + QuoteName(Collection->Principal());
    Collection->SetDefinition(text);
}

// The collection is recorded by name without checking that it exists. It shows in the script only
// when Validation is vtXML.
ISQLMessageType *SampleDatabase::messageType(const QString &Name, int Validation, const QString &CollectionOwner,
                                             const QString &Collection)
{
    const auto type = add(CoSQLMessageType::Create(), otMessageType, QString(), Name);
    type->SetPrincipal(QStringLiteral("dbo"));
    type->SetValidation(Validation);
    type->SetCollectionOwner(CollectionOwner);
    type->SetCollectionName(Collection);
    describeMessageType(type.get());
    return type.get();
}

void SampleDatabase::describeMessageType(IMessageType *Type)
{
    QString text = QStringLiteral("CREATE MESSAGE TYPE ") + QuoteName(Type->Name()) + CRLF +
                   QStringLiteral("AUTHORIZATION ") + QuoteName(Type->Principal()) + CRLF +
                   QStringLiteral("VALIDATION = ");
    switch (Type->Validation()) {
    // One validation value covers two forms: without a collection the XML has only to be well
    // formed, with one it has to be valid against it.
    case vtXML:
        text += Type->CollectionName().isEmpty()
                    ? QStringLiteral("WELL_FORMED_XML")
                    : QStringLiteral("VALID_XML") + CRLF + QStringLiteral("WITH SCHEMA COLLECTION ") +
                          twoPartName(Type->CollectionOwner(), Type->CollectionName());
        break;
    case vtEmpty: text += QStringLiteral("EMPTY"); break;
    // Any value other than the two above is written as NONE.
    default: text += QStringLiteral("NONE"); break;
    }
    Type->SetDefinition(text);
}

ISQLContract *SampleDatabase::contract(const QString &Name, std::initializer_list<std::pair<QString, int>> Messages)
{
    const auto contract = add(CoSQLContract::Create(), otContract, QString(), Name);
    contract->SetPrincipal(QStringLiteral("dbo"));
    // Each pair is a message type name and a number for who may send it. The number serves as an
    // index in describeContract, so it has to be 0, 1 or 2.
    for (const auto &[name, sentBy] : Messages) {
        const auto message = CoSQLContractMessage::Create();
        message->Initialise(nullptr);
        message->SetName(name);
        message->SetSentBy(sentBy);
        append(contract->Messages().get(), message.get());
    }
    describeContract(contract.get());
    return contract.get();
}

void SampleDatabase::describeContract(IContract *Contract)
{
    // The order of the texts is tied to the sender numbers: 0 initiator, 1 target, 2 any.
    static const char *const sentBy[] = {" SENT BY INITIATOR", " SENT BY TARGET", " SENT BY ANY"};
    QStringList entries;
    for (const auto &message : entriesOf<IContractMessage>(Contract->Messages().get()))
        entries << QuoteName(message->Name()) + QLatin1String(sentBy[message->SentBy()]);
    // The second and later entries are indented by two spaces, which lines them up with the first
    // one after "( ".
    Contract->SetDefinition(QStringLiteral("CREATE CONTRACT ") + QuoteName(Contract->Name()) + CRLF +
                            QStringLiteral("AUTHORIZATION ") + QuoteName(Contract->Principal()) + CRLF +
                            QStringLiteral("( ") + entries.join(QStringLiteral(",") + CRLF + QStringLiteral("  ")) +
                            CRLF + u')');
}

ISQLQueue *SampleDatabase::queue(const QString &Owner, const QString &Name, const QString &ActivationProcedure,
                                 int MaxReaders)
{
    const auto queue = add(CoSQLQueue::Create(), otQueue, Owner, Name);
    queue->SetReceiveEnabled(com::WordTrue);
    queue->SetEnqueueEnabled(com::WordTrue);
    queue->SetRetentionEnabled(com::WordFalse);
    // An empty procedure name means a queue without activation: the flag goes off, EXECUTE AS
    // stays empty, and describeQueue leaves out the whole ACTIVATION block, MaxReaders with it.
    queue->SetActivationProcedure(ActivationProcedure);
    queue->SetActivationEnabled(ActivationProcedure.isEmpty() ? com::WordFalse : com::WordTrue);
    queue->SetMaxReaders(MaxReaders);
    queue->SetExecuteAs(ActivationProcedure.isEmpty() ? QString() : QStringLiteral("OWNER"));
    queue->SetFileGroup(QStringLiteral("PRIMARY"));
    describeQueue(queue.get());
    return queue.get();
}

void SampleDatabase::describeQueue(IQueue *Queue)
{
    // STATUS reflects the receive flag alone; the enqueue flag does not appear in the script.
    QString text = QStringLiteral("CREATE QUEUE ") + twoPartName(Queue->Owner(), Queue->Name()) + CRLF +
                   QStringLiteral("    WITH") + CRLF + QStringLiteral("      STATUS = ") + onOff(Queue->ReceiveEnabled()) +
                   CRLF + QStringLiteral("      RETENTION = ") + onOff(Queue->RetentionEnabled()) + CRLF;
    // The procedure name goes in as stored, without added brackets, so the caller has to pass it
    // the way T-SQL expects it.
    if (!Queue->ActivationProcedure().isEmpty())
        text += QStringLiteral("      ACTIVATION (") + CRLF + QStringLiteral("          STATUS = ") +
                onOff(Queue->ActivationEnabled()) + u',' + CRLF + QStringLiteral("          PROCEDURE_NAME = ") +
                Queue->ActivationProcedure() + u',' + CRLF + QStringLiteral("          MAX_QUEUE_READERS = ") +
                QString::number(Queue->MaxReaders()) + u',' + CRLF + QStringLiteral("          EXECUTE AS ") +
                Queue->ExecuteAs() + u')' + CRLF;
    text += QStringLiteral("    ON ") + QuoteName(Queue->FileGroup());
    Queue->SetDefinition(text);
}

ISQLService *SampleDatabase::service(const QString &Name, const QString &QueueOwner, const QString &Queue,
                                     const QStringList &Contracts)
{
    const auto service = add(CoSQLService::Create(), otService, QString(), Name);
    service->SetPrincipal(QStringLiteral("dbo"));
    service->SetQueueOwner(QueueOwner);
    service->SetQueueName(Queue);
    QString contracts;
    // Each name is followed by a line break, the last one too, so two contracts are stored as "A",
    // break, "B", break.
    for (const QString &contract : Contracts)
        contracts += contract + CRLF;
    service->SetContracts(contracts);
    describeService(service.get());
    return service.get();
}

void SampleDatabase::describeService(IService *Service)
{
    QString text = QStringLiteral("CREATE SERVICE ") + QuoteName(Service->Name()) + CRLF +
                   QStringLiteral("AUTHORIZATION ") + QuoteName(Service->Principal()) + CRLF +
                   QStringLiteral("ON QUEUE ") + twoPartName(Service->QueueOwner(), Service->QueueName()) + CRLF;
    QStringList names;
    // Skipping empty parts is what keeps the final line break from producing an empty contract
    // name.
    for (const QString &contract : Service->Contracts().split(CRLF, Qt::SkipEmptyParts))
        names << QuoteName(contract);
    // A service without contracts gets no parentheses, as an empty pair would not be valid T-SQL.
    if (!names.isEmpty())
        text += u'(' + names.join(QStringLiteral(",") + CRLF + QStringLiteral("  ")) + u')';
    Service->SetDefinition(text);
}

ISQLRoute *SampleDatabase::route(const QString &Name, const QString &ServiceName, const QString &Address)
{
    const auto route = add(CoSQLRoute::Create(), otRoute, QString(), Name);
    route->SetPrincipal(QStringLiteral("dbo"));
    route->SetServiceName(ServiceName);
    route->SetAddress(Address);
    // A route without a lifetime: the catalog's empty date.
    route->SetLifetime(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
    describeRoute(route.get());
    return route.get();
}

void SampleDatabase::describeRoute(IRoute *Route)
{
    QString text = QStringLiteral("CREATE ROUTE ") + QuoteName(Route->Name()) + CRLF + QStringLiteral("AUTHORIZATION ") +
                   QuoteName(Route->Principal()) + CRLF + QStringLiteral("WITH ADDRESS = N'") +
                   QuoteStr(Route->Address()) + u'\'';
    // The comma belongs to this optional part, so a route without a service name ends cleanly
    // after its address.
    if (!Route->ServiceName().isEmpty())
        text += u',' + CRLF + QStringLiteral("SERVICE_NAME = N'") + QuoteStr(Route->ServiceName()) + u'\'';
    Route->SetDefinition(text);
}

ISQLPartitionFunction *SampleDatabase::partitionFunction(const QString &Name, const QString &Type, bool Right,
                                                         const QStringList &Boundaries)
{
    // There is no describe method for partition functions: the script is written once, from the
    // arguments.
    const auto function = add(CoSQLPartitionFunction::Create(), otPartitionFunction, QString(), Name);
    function->SetRightBoundary(Right ? com::WordTrue : com::WordFalse);
    const TypeText type = splitType(Type);
    // The type name is bracketed apart from its argument, so "decimal(10, 2)" gives
    // "([decimal](10, 2))". Boundaries are joined as they come, so they have to be finished T-SQL
    // literals, quotes included.
    function->SetDefinition(QStringLiteral("CREATE PARTITION FUNCTION ") + QuoteName(Name) + u'(' +
                            QuoteName(type.name) + (type.argument.isEmpty() ? QString() : u'(' + type.argument + u')') +
                            u')' + CRLF + (Right ? QStringLiteral("AS RANGE RIGHT") : QStringLiteral("AS RANGE LEFT")) +
                            CRLF + QStringLiteral("FOR VALUES (") + Boundaries.join(QStringLiteral(", ")) + u')');
    return function.get();
}

ISQLPartitionScheme *SampleDatabase::partitionScheme(const QString &Name, const QString &Function,
                                                     const QStringList &Groups)
{
    const auto scheme = add(CoSQLPartitionScheme::Create(), otPartitionScheme, QString(), Name);
    // The function is recorded by name only and not looked up; its existence is up to the caller.
    // The groups are written in the order given, which decides the partition each one receives.
    scheme->SetFunctionName(Function);
    QStringList groups;
    for (const QString &group : Groups)
        groups << QuoteName(group);
    scheme->SetDefinition(QStringLiteral("CREATE PARTITION SCHEME ") + QuoteName(Name) + CRLF +
                          QStringLiteral("AS PARTITION ") + QuoteName(Function) + CRLF + QStringLiteral("TO (") +
                          groups.join(QStringLiteral(", ")) + u')');
    return scheme.get();
}

// Sets the catalog's fields only; no script is composed for this kind.
ISQLCatalog *SampleDatabase::catalog(const QString &Name, bool Default, bool AccentSensitive)
{
    const auto catalog = add(CoSQLCatalog::Create(), otCatalog, QString(), Name);
    catalog->SetPrincipal(QStringLiteral("dbo"));
    catalog->SetDefault(Default ? com::WordTrue : com::WordFalse);
    catalog->SetAccentSensitive(AccentSensitive ? com::WordTrue : com::WordFalse);
    catalog->SetFileGroup(QStringLiteral("PRIMARY"));
    return catalog.get();
}

ISQLDiagram *SampleDatabase::diagram(const QString &Name, const QByteArray &Definition)
{
    const auto diagram = add(CoSQLDiagram::Create(), otDiagram, QString(), Name);
    diagram->SetPrincipal(QStringLiteral("dbo"));
    diagram->SetVersion(QStringLiteral("1"));
    // The same content is kept twice, as raw bytes and as upper-case hex digits without a prefix:
    // the bytes 10 and 255 give "0AFF". A change to one has to be made to the other.
    diagram->SetDSRefBinary(Definition);
    diagram->SetDSRefData(QString::fromLatin1(Definition.toHex().toUpper()));
    // The loader keeps the diagram's principal_id here.
    diagram->SetSchemaBytes(QStringLiteral("1"));
    return diagram.get();
}

ISQLExtendedProperty *SampleDatabase::databaseProperty(const QString &Name, const QString &Value)
{
    const auto property = CoSQLExtendedProperty::Create();
    property->Initialise(nullptr);
    property->SetPropName(Name);
    // Stored with apostrophes doubled, as in property(), so the value can go into a quoted string
    // unchanged.
    property->SetPropValue(QuoteStr(Value));
    append(Root->Properties().get(), property.get());
    return property.get();
}

// ---- Parts of any object ----

ISQLExtendedProperty *SampleDatabase::property(IBaseObject *Object, const QString &Name, const QString &Value,
                                               const QString &Part, const QString &PartKind)
{
    const auto property = CoSQLExtendedProperty::Create();
    property->Initialise(nullptr);
    // Only the low seven bits of the object type tell the kind; higher bits are masked off before
    // comparing.
    const int kind = Object->ObjectType() & 0x7F;
    // Triggers go their own way because their parent is the table or view and not themselves. The
    // names come from the fields trigger() has set, and Part and PartKind have no effect here.
    if (kind == otTrigger) {
        // A trigger's property names its table or view.
        const auto trigger = com::queryAs<ITrigger>(Object);
        property->SetParent(trigger->OwnerName());
        property->SetParentType(trigger->TriggerOwner() == toView ? QStringLiteral("View") : QStringLiteral("Table"));
        property->SetParentOwner(trigger->OwnerOwner());
        property->SetOwnerName(Object->Name());
        property->SetOwnerType(QStringLiteral("Trigger"));
        property->SetTypeDesc(QStringLiteral("Trigger"));
    } else {
        // Throws for a kind without words. The property is attached only at the end, so nothing is
        // left on the object in that case.
        const PropertyWords words = propertyWords(kind);
        if (words.parentOwner)
            property->SetParentOwner(Object->Owner());
        // Without a Part the object itself is the owner of the property. With one the object moves
        // up to parent: for the column "Total" of the table "Orders", the parent is "Orders" of
        // type "Table" and the owner is "Total" with the PartKind given.
        if (Part.isEmpty()) {
            property->SetOwnerName(Object->Name());
            property->SetOwnerType(QLatin1String(words.word));
            property->SetTypeDesc(QLatin1String(words.desc));
        } else {
            property->SetParent(Object->Name());
            property->SetParentType(QLatin1String(words.word));
            property->SetOwnerName(Part);
            property->SetOwnerType(PartKind);
            property->SetTypeDesc(PartKind);
        }
    }
    property->SetPropName(Name);
    property->SetPropValue(QuoteStr(Value));
    append(Object->Properties().get(), property.get());
    return property.get();
}

ISQLPermission *SampleDatabase::permission(IBaseObject *Object, const QString &User, const QString &Action,
                                           int ProtectType, const QString &Column)
{
    const auto permission = CoSQLPermission::Create();
    permission->Initialise(nullptr);
    permission->SetUser(User);
    permission->SetActionName(Action);
    permission->SetProtectType(ProtectType);
    permission->SetColumn(Column);
    permission->SetDatabasePermission(com::WordFalse);
    const int kind = Object->ObjectType() & 0x7F;
    // Picks the class that a GRANT names before the object. Kinds that live in a schema also ask
    // for the owner to be included, while schemas and services stand alone. A kind not listed is
    // treated as an ordinary object.
    switch (kind) {
    case otSchema: permission->SetOwnerClass(QStringLiteral("SCHEMA")); break;
    case otUDT:
        permission->SetOwnerClass(QStringLiteral("TYPE"));
        permission->SetIncludeOwner(com::WordTrue);
        break;
    case otXMLSchemaCollection:
        permission->SetOwnerClass(QStringLiteral("XML SCHEMA COLLECTION"));
        permission->SetIncludeOwner(com::WordTrue);
        break;
    case otService: permission->SetOwnerClass(QStringLiteral("SERVICE")); break;
    default:
        permission->SetOwnerClass(QStringLiteral("OBJECT"));
        permission->SetIncludeOwner(com::WordTrue);
        break;
    }
    append(Object->Permissions().get(), permission.get());
    return permission.get();
}

// A permission on the whole database has no object to hang on, so it is kept with the user or role
// that receives it, whose name is also the grantee.
ISQLPermission *SampleDatabase::databasePermission(IBaseObject *Principal, const QString &Action, int ProtectType)
{
    const auto permission = CoSQLPermission::Create();
    permission->Initialise(nullptr);
    permission->SetUser(Principal->Name());
    permission->SetActionName(Action);
    permission->SetProtectType(ProtectType);
    permission->SetDatabasePermission(com::WordTrue);
    append(Principal->Permissions().get(), permission.get());
    return permission.get();
}

// ---- TableMaker -----------------------------------------------------------------------------

ColumnMaker TableMaker::column(const QString &Name, const QString &Type)
{
    const auto column = CoSQLColumn::Create();
    column->Initialise(nullptr);
    column->SetColName(Name);
    // Positions count from 1 and follow the order of the calls, so columns have to be added in
    // their final order.
    column->SetPos(m_table->Columns()->Count() + 1);
    column->SetNullable(com::WordTrue);
    column->SetUDTType(-1);
    TypeText type = splitType(Type);
    QString base = type.name;
    QString size;
    // A dot in the type name marks an alias type: "dbo.Phone" is the type "Phone" owned by "dbo".
    // The dot in an XML collection's name does not count, because splitType has moved it into the
    // argument.
    if (type.name.contains(u'.')) {
        // An alias type of the database.
        const QString owner = type.name.section(u'.', 0, 0);
        const QString name = type.name.section(u'.', 1);
        const auto alias = m_db.get<IUDT>(otUDT, owner, name);
        if (!alias)
            fail(QStringLiteral("no type %1").arg(type.name));
        column->SetDataType(name);
        column->SetUDTOwner(owner);
        column->SetUDTType(alias->ID());
        // Base type and size come from the alias, so padding and collation below are decided as
        // for a column declared with the base type directly.
        base = alias->BaseType();
        size = alias->Size();
        // An alias made NOT NULL passes that on to the column; a nullable one leaves the default
        // in place.
        if (!alias->Nullable())
            column->SetNullable(com::WordFalse);
    } else if (type.name == QLatin1String("xml") && !type.argument.isEmpty()) {
        // xml(CONTENT|DOCUMENT Owner.Collection)
        const QStringList words = type.argument.split(u' ', Qt::SkipEmptyParts);
        // For "xml(CONTENT Sales.Spec)" the words are "CONTENT" and "Sales.Spec", giving owner
        // "Sales" and name "Spec". The first word cannot be left out, since the collection is read
        // from the second.
        const QString owner = words.value(1).section(u'.', 0, 0);
        const QString name = words.value(1).section(u'.', 1);
        column->SetDataType(type.name);
        // Throws if the collection has not been made yet. The size stays empty in this branch.
        column->SetCollectionID(m_db.idOf(otXMLSchemaCollection, owner, name));
        column->SetCollectionOwner(owner);
        column->SetCollectionName(name);
        column->SetIsXMLDocument(words.value(0) == QLatin1String("DOCUMENT") ? com::WordTrue : com::WordFalse);
    } else {
        column->SetDataType(type.name);
        size = sizeText(type.name, type.argument);
    }
    column->SetBaseType(base);
    column->SetSize(size);
    column->SetAnsiPadded(isPaddedType(base) ? com::WordTrue : com::WordFalse);
    if (isCharacterType(base))
        column->SetCollation(m_db.Collation);
    // The column is already in the table when the maker is returned, so the chained calls change
    // it in place and need no closing call.
    append(m_table->Columns().get(), column.get());
    return ColumnMaker(m_db, m_table, column);
}

namespace {

// Key columns ("Name" or "Name DESC") into a part's column list.
void addKeyColumns(IPropertyList *list, const QStringList &columns, int ascending)
{
    int position = 0;
    for (const QString &text : columns) {
        // The suffix has to be a space and DESC in upper case, five characters in all: "Date DESC"
        // is stored as "Date", sorted descending. Other columns get the direction the caller
        // passes.
        const bool descending = text.endsWith(QLatin1String(" DESC"));
        const auto column = CoSQLConstraintCol::Create();
        column->Initialise(nullptr);
        column->SetColName(descending ? text.left(text.size() - 5) : text);
        column->SetColPos(++position);
        column->SetSortDir(descending ? sdDesc : ascending);
        append(list, column.get());
    }
}

// Makes the index with the settings shared by all kinds but attaches it to nothing. The caller
// adds the key columns and appends it to a table or view.
com::ComPtr<ISQLIndex> newIndex(const QString &name, int type, bool unique, bool clustered, const QString &group,
                                int id)
{
    const auto index = CoSQLIndex::Create();
    index->Initialise(nullptr);
    index->SetIndexName(name);
    index->SetIndexType(type);
    index->SetIsUnique(unique ? com::WordTrue : com::WordFalse);
    index->SetIsClustered(clustered ? com::WordTrue : com::WordFalse);
    index->SetIndexGroup(group);
    index->SetAllowRowLocks(com::WordTrue);
    index->SetAllowPageLocks(com::WordTrue);
    index->SetIndexID(id);
    return index;
}

} // namespace

void SampleDatabase::viewIndex(ISQLView *View, const QString &Name, const QStringList &Columns)
{
    // Always unique and clustered with number 1, as SQL Server demands of the first index on a
    // view. The method is therefore meant to be called once per view.
    const auto index = newIndex(Name, itIndex, true, true, QStringLiteral("PRIMARY"), 1);
    addKeyColumns(index->Columns().get(), Columns, sdAsc);
    append(View->Indexes().get(), index.get());
}

TableMaker &TableMaker::primaryKey(const QString &Name, const QStringList &Columns, bool Clustered)
{
    // A clustered index always has number 1; a nonclustered key takes the next number from the
    // counter it shares with index().
    const auto index = newIndex(Name, itPrimary, true, Clustered, m_group, Clustered ? 1 : ++m_indexId);
    // File group and partition column are read from the maker and the table now, so partitioned()
    // has to be called before this. A nonclustered key gets no partition column.
    if (Clustered && !m_table->PartitionCol().isEmpty())
        index->SetPartitionCol(m_table->PartitionCol());
    addKeyColumns(index->Columns().get(), Columns, sdAsc);
    append(m_table->Indexes().get(), index.get());
    return *this;
}

// Kept among the constraints and not among the indexes, so it uses no index number and does not
// influence the numbers xmlIndex() gives. It stays in PRIMARY even when the table is partitioned.
TableMaker &TableMaker::unique(const QString &Name, const QStringList &Columns)
{
    const auto constraint = CoSQLConstraint::Create();
    constraint->Initialise(nullptr);
    constraint->SetConstraintName(Name);
    constraint->SetConstraintType(ctUnique);
    constraint->SetIsClustered(com::WordFalse);
    constraint->SetConstraintGroup(QStringLiteral("PRIMARY"));
    constraint->SetAllowRowLocks(com::WordTrue);
    constraint->SetAllowPageLocks(com::WordTrue);
    addKeyColumns(constraint->Columns().get(), Columns, sdAsc);
    append(m_table->Constraints().get(), constraint.get());
    return *this;
}

TableMaker &TableMaker::check(const QString &Name, const QString &Clause)
{
    const auto constraint = CoSQLConstraint::Create();
    constraint->Initialise(nullptr);
    constraint->SetConstraintName(Name);
    constraint->SetConstraintType(ctCheck);
    constraint->SetIsClustered(com::WordFalse);
    // Taken over as written, parentheses included; describeTableType puts it directly after CHECK.
    constraint->SetCheckClause(Clause);
    append(m_table->Constraints().get(), constraint.get());
    return *this;
}

TableMaker &TableMaker::index(const QString &Name, const QStringList &Columns, const QStringList &Included,
                              const QString &Filter, bool Unique)
{
    const auto index =
        newIndex(Name, itIndex, Unique, false, QStringLiteral("PRIMARY"), ++m_indexId);
    addKeyColumns(index->Columns().get(), Columns, sdAsc);
    QString included;
    // Each included column is bracketed and followed by a line break, the last one too.
    for (const QString &column : Included)
        included += QuoteName(column) + CRLF;
    index->SetIncluded(included);
    index->SetFilterDefinition(Filter);
    append(m_table->Indexes().get(), index.get());
    return *this;
}

TableMaker &TableMaker::xmlIndex(const QString &Name, const QString &Column, const QString &Primary,
                                 const QString &SecondaryType)
{
    // Starts from 32000 plus the number of indexes of every kind already there, so with two
    // indexes present the next gets 32002. The result depends on calling this after the ordinary
    // indexes.
    const int id = 32000 + m_table->Indexes()->Count();
    const auto index = newIndex(Name, itXML, false, false, QStringLiteral("PRIMARY"), id);
    index->SetXMLPrimaryIndex(Primary);
    index->SetXMLSecondaryType(SecondaryType);
    addKeyColumns(index->Columns().get(), {Column}, sdAsc);
    append(m_table->Indexes().get(), index.get());
    return *this;
}

TableMaker &TableMaker::foreignKey(const QString &Name, const QStringList &Columns, const QString &RefOwner,
                                   const QString &RefTable, const QStringList &RefColumns, const QString &Key,
                                   int DeleteAction, int UpdateAction)
{
    // The referenced table has to exist before its key. A table may refer to itself, because
    // table() puts it under Root before any keys are added.
    const auto referenced = m_db.get<ITable>(otTable, RefOwner, RefTable);
    if (!referenced)
        fail(QStringLiteral("no table %1.%2 for %3").arg(RefOwner, RefTable, Name));
    const auto key = CoSQLForeignKey::Create();
    key->Initialise(nullptr);
    // Foreign keys draw no number from the shared counter, so adding one does not shift the
    // identifiers of later objects.
    key->SetID(0);
    key->SetKeyName(Name);
    key->SetIndex(Key);
    key->SetDeleteAction(DeleteAction);
    key->SetUpdateAction(UpdateAction);
    key->SetRefTableID(referenced->ID());
    // A foreign key has no sort order, hence sdNA on both sides. The two lists are numbered alike,
    // so the first column refers to the first referenced column, the second to the second.
    addKeyColumns(key->Columns().get(), Columns, sdNA);
    addKeyColumns(key->References().get(), RefColumns, sdNA);
    key->SetTable(m_table);
    key->SetRefTable(referenced.get());
    append(m_table->ForeignKeys().get(), key.get());
    return *this;
}

TableMaker &TableMaker::partitioned(const QString &Scheme, const QString &Column)
{
    // The scheme takes the place of the table's file group. m_group passes it on to primaryKey(),
    // so the call belongs before that one; index() and unique() keep PRIMARY.
    m_table->SetFileGroup(Scheme);
    m_table->SetPartitionCol(Column);
    m_group = Scheme;
    return *this;
}

TableMaker &TableMaker::fullText(const QString &Catalog, const QString &KeyIndex, const QStringList &Columns)
{
    // Fills in the index object the table already has, so a second call would overwrite the
    // catalog and key and add to the columns. The names of catalog, key and columns are not
    // checked.
    const com::ComPtr<IFullTextIndex> index = m_table->FullTextIndex();
    index->SetCatalog(Catalog);
    index->SetUniqueIndex(KeyIndex);
    index->SetActive(com::WordTrue);
    index->SetTrackChanges(tcAuto);
    for (const QString &name : Columns) {
        const auto column = CoSQLFullTextColumn::Create();
        column->Initialise(nullptr);
        column->SetColName(name);
        column->SetLanguage(1033);
        append(index->FullTextColumns().get(), column.get());
    }
    return *this;
}

} // namespace tamzo::samples
