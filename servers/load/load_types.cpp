// The readers of full-text catalogs, XML schema collections, user-defined
// types, synonyms, assemblies, partition functions and schemes, and
// diagrams (users and roles: load_principals.cpp).
//
// Definitions built here are scripts with CR LF line breaks; names between
// square brackets have each "]" doubled, names and texts inside N'...'
// have each quote doubled.
//
// A connection serves one open reader at a time, so the detail rows of the
// partition readers are fetched whole before the main query opens on Q and
// are then walked forward alongside it.

#include "sql2005load.h"

#include "catalogtexts.h"
#include "tamzoconstants.h"
#include "texthelpers.h"
#include "typenamelists.h"

namespace tamzo::load {

namespace {

// The first object with that ID in a root list of the kind (TObjectType
// ordinal), as interface I; null when there is none.
template <class I>
com::ComPtr<I> objectWithId(ISchema *root, int kind, int id)
{
    const com::ComPtr<IBaseObject> object = root->FindObjectByID(kind, id);
    return object ? object.query<I>() : com::ComPtr<I>();
}

// The entries of a list that answer I, in list order.
template <class I, class List>
QList<com::ComPtr<I>> entriesOf(List *list)
{
    QList<com::ComPtr<I>> out;
    for (int i = 0, n = list->Count(); i < n; ++i) {
        com::ComPtr<com::IDispatch> item;
        list->GetItem(i, item);
        if (const com::ComPtr<I> entry = item.query<I>())
            out << entry;
    }
    return out;
}

// Every column of every table, then of every table type's table.
template <class Visit>
void forEachColumn(IObjectList *tables, IObjectList *types, Visit &&visit)
{
    // The owners are gathered first and visited afterwards. A type whose Table() is null, as one
    // that is no table type may be, adds no owner. LoadXMLSchemaCollections and LoadUDTs use this
    // to write names onto columns, so the tables and the table types must be in the schema before
    // those passes run.
    QList<com::ComPtr<ITable>> owners = entriesOf<ITable>(tables);
    for (const auto &type : entriesOf<ISQLUDT>(types))
        if (const com::ComPtr<ISQLTable> table = type->Table())
            owners << com::ComPtr<ITable>(table.get());
    for (const auto &table : owners)
        for (const auto &column : entriesOf<IColumn>(table->Columns().get()))
            visit(column.get());
}

// ---- user-defined types ------------------------------------------------------------

// The size text of an alias type by its base type.
QString aliasSize(const data::Rows &rows, const QString &baseType)
{
    // Columns 5, 6 and 7 are max_length, precision and scale in the select list of LoadUDTs. The
    // positions are fixed here, so a column put in front of them there would shift what is read.
    const int maxLength = intAt(rows, 5);
    // SQL Server stores a max_length of -1 for a type declared with (max). The text "-1" is kept
    // as the size, and aliasDefinition turns it into "(max)" when it writes the script.
    if (maxLength == -1 && inList(typeListText(TypeList::TakesMax), baseType))
        return QStringLiteral("-1");
    // A fractional-second precision belongs to datetime2 and
    // datetimeoffset as much as to time; without it they would be made with
    // the default of seven digits.
    if (inList(",time,datetime2,datetimeoffset,", baseType))
        return textAt(rows, 7);
    // The remaining types leave the choice between length, precision and scale to TypeSizeText. An
    // empty result means that the type is written without parentheses.
    return TypeSizeText(baseType, maxLength, textAt(rows, 6), textAt(rows, 7));
}

// The block that hands a type to its principal; empty without one.
QString typeAuthorization(IUDT *type)
{
    // The readers set a principal only when the catalog row names one. A type without one belongs
    // to the owner of its schema, so no ALTER AUTHORIZATION is needed to recreate it.
    if (type->Principal().isEmpty())
        return {};
    // The block opens with two line breaks because the callers append it directly behind a closing
    // GO. It ends with a GO of its own, so that more batches can follow, as the bind calls in
    // aliasDefinition do.
    return CRLF + CRLF + QStringLiteral("-- Alter Authorization") + CRLF + QStringLiteral("ALTER AUTHORIZATION ON type::") +
           objectName(type->Owner(), type->Name()) + QStringLiteral(" TO ") + QuoteName(type->Principal()) + CRLF +
           QStringLiteral("GO");
}

// Builds the script from the properties already set on the type, so base type, size, nullability,
// principal, default and rule must be in place before the call. For a type Phone in schema dbo
// over varchar with size 20 that refuses nulls, the first line is CREATE TYPE [dbo].[Phone] FROM
// [varchar](20) NOT NULL.
QString aliasDefinition(IUDT *type)
{
    QString text = QStringLiteral("CREATE TYPE ") + objectName(type->Owner(), type->Name()) +
                   QStringLiteral(" FROM ") + QuoteName(type->BaseType());
    // The size is bare text without parentheses: "20" becomes "(20)", "-1" becomes "(max)", and an
    // empty size adds nothing, since "()" would be a syntax error.
    const QString size = type->Size();
    if (!size.isEmpty())
        text += size == QLatin1String("-1") ? QStringLiteral("(max)") : u'(' + size + u')';
    text += type->Nullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    // The GO is needed before what follows: the bind procedures are called without EXEC, which
    // T-SQL accepts only for the first statement of a batch. For the same reason the default and
    // the rule below each get a batch of their own.
    text += CRLF + QStringLiteral("GO") + typeAuthorization(type);
    if (type->DefaultName().isEmpty() && type->RuleName().isEmpty())
        return text;
    // The type is named bracketed, so that a name holding a dot, a blank
    // or a bracket still names it.
    const QString typeName = QuoteStr(objectName(type->Owner(), type->Name()));
    text += CRLF + CRLF + QStringLiteral("-- Rules & Defaults");
    // The names are bracketed first and then have their quotes doubled, because they stand inside
    // N'...'. With futureonly the binding is not passed on to existing columns of the type.
    if (!type->DefaultName().isEmpty())
        text += CRLF + QStringLiteral("sp_bindefault N'") +
                QuoteStr(objectName(type->DefaultOwner(), type->DefaultName())) + QStringLiteral("', N'") + typeName +
                QStringLiteral("', futureonly") + CRLF + QStringLiteral("GO");
    if (!type->RuleName().isEmpty())
        text += CRLF + QStringLiteral("sp_bindrule N'") + QuoteStr(objectName(type->RuleOwner(), type->RuleName())) +
                QStringLiteral("', N'") + typeName + QStringLiteral("', futureonly") + CRLF + QStringLiteral("GO");
    return text;
}

// A column of a table type's definition.
QString tableTypeColumn(IColumn *column)
{
    // Writes one line without a trailing comma; tableTypeDefinition puts the commas between lines.
    // The clauses are appended in a fixed order, with type, size and collation ahead of identity,
    // nullability and default.
    QString line = QStringLiteral("   ") + QuoteName(column->ColName());
    // A computed column has an expression in place of a type, so it returns early and skips the
    // type, size, identity and default clauses below.
    if (column->Computed()) {
        line += QStringLiteral(" as ") + column->ComputedValue();
        // T-SQL accepts NOT NULL on a computed column only together with PERSISTED, which is why
        // nullability is looked at inside this branch and a plain computed column says nothing
        // about it.
        if (column->Persisted()) {
            line += QStringLiteral(" PERSISTED");
            if (!column->Nullable())
                line += QStringLiteral(" NOT NULL");
        }
        return line;
    }
    // For a column of a user-defined type, LoadUDTs has by now replaced DataType with the type's
    // name and filled UDTOwner, so the two give a name such as [dbo].[Phone]. Built-in types have
    // no owner and are written as one bracketed name.
    const QString type = column->DataType();
    line += u' ';
    if (!column->UDTOwner().isEmpty())
        line += QuoteName(column->UDTOwner()) + u'.';
    line += QuoteName(type);
    // The size is written just for types on the Sized list, so a column of an alias type, whose
    // size is part of the alias, does not get one through its own name. A "-1" becomes (max) if
    // the type is also on the TakesMax list.
    const QString size = column->Size();
    if (!size.isEmpty() && inList(typeListText(TypeList::Sized), type))
        line += size == QLatin1String("-1") && inList(typeListText(TypeList::TakesMax), type) ? QStringLiteral(" (max)")
                                                                                           : QStringLiteral(" (") + size + u')';
    // Both branches open the parenthesis that is closed after the collection name, for example
    // [xml] (CONTENT [dbo].[Orders]). A collection ID of 0 means untyped xml and adds nothing.
    if (column->CollectionID() != 0 && type == QLatin1String("xml"))
        line += (column->IsXMLDocument() ? QStringLiteral(" (DOCUMENT ") : QStringLiteral(" (CONTENT ")) +
                objectName(column->CollectionOwner(), column->CollectionName()) + u')';
    if (!column->Collation().isEmpty() && inList(typeListText(TypeList::Collatable), type))
        line += QStringLiteral(" COLLATE ") + column->Collation();
    if (column->Identity())
        line += QStringLiteral(" IDENTITY ") + column->IdentitySettings();
    if (column->NotForReplication())
        line += QStringLiteral(" NOT FOR REPLICATION");
    if (column->GUIDCol())
        line += QStringLiteral(" ROWGUIDCOL");
    line += column->Nullable() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    // An expression such as ((0)) is written as DEFAULT ((0)). A value that opens with a square
    // bracket is passed over, and so is an empty one.
    const QString defaultValue = column->DefaultValue();
    if (!defaultValue.isEmpty() && !defaultValue.startsWith(u'['))
        line += QStringLiteral(" DEFAULT ") + defaultValue;
    return line;
}

QString ignoreDupKey(bool on)
{
    return on ? QStringLiteral(" WITH (IGNORE_DUP_KEY = ON)") : QStringLiteral(" WITH (IGNORE_DUP_KEY = OFF)");
}

// The text starts with a blank, as the one from ignoreDupKey does, so both can be appended to a
// line without a separator.
QString clustered(bool on)
{
    return on ? QStringLiteral(" CLUSTERED") : QStringLiteral(" NONCLUSTERED");
}

// Collects columns, key and constraints as separate lines and joins them at the end. The columns'
// DataType, UDTOwner and collection names go into the text, so this must run after the pass that
// fills in the type names; LoadUDTs calls it last for that reason.
QString tableTypeDefinition(ISQLUDT *type)
{
    QStringList lines;
    if (const com::ComPtr<ISQLTable> table = type->Table()) {
        for (const auto &column : entriesOf<IColumn>(table->Columns().get()))
            lines << tableTypeColumn(column.get());
        for (const auto &index : entriesOf<IIndex>(table->Indexes().get()))
            lines << QStringLiteral("   PRIMARY KEY") + clustered(index->IsClustered()) + QStringLiteral(" (") +
                         index->DisplayColumns() + u')' +
                         ignoreDupKey(index->GetColumnBoolValue(QStringLiteral("IgnoreDupKey")));
        for (const auto &constraint : entriesOf<IConstraint>(table->Constraints().get())) {
            // Only ctUnique gets the key form with its columns and IGNORE_DUP_KEY. Whatever else
            // the list holds is written as a CHECK with its clause.
            if (constraint->ConstraintType() != ctUnique)
                lines << QStringLiteral("   CHECK ") + constraint->CheckClause();
            else
                lines << QStringLiteral("   UNIQUE") + clustered(constraint->IsClustered()) + QStringLiteral(" (") +
                             constraint->DisplayColumns() + u')' +
                             ignoreDupKey(constraint->GetColumnBoolValue(QStringLiteral("IgnoreDupKey")));
        }
    }
    // The lines are joined with a comma and a line break, so three lines carry two commas and the
    // last one ends without. With no lines the join and its closing break are both left out, and
    // the parentheses enclose just one line break.
    return QStringLiteral("CREATE TYPE ") + objectName(type->Owner(), type->Name()) + QStringLiteral(" AS TABLE (") +
           CRLF + (lines.isEmpty() ? QString() : lines.join(u',' + CRLF) + CRLF) + u')' + CRLF + QStringLiteral("GO") +
           typeAuthorization(type);
}

// ---- assemblies --------------------------------------------------------------------

QString assemblyDefinition(IAssembly *assembly)
{
    // Turns the files of an assembly into one CREATE ASSEMBLY and a further ALTER ASSEMBLY ... ADD
    // FILE batch per extra file. It relies on the files being in the order of their IDs, as
    // LoadAssemblies reads them.
    const QString name = QuoteName(assembly->Name());
    QString text;
    for (const auto &file : entriesOf<IAssemblyFile>(assembly->Files().get())) {
        // File 1 is the assembly itself, the file that SQL Server creates it from; the others are
        // attached to it and need it to exist first.
        if (file->ID() == 1) {
            // This assigns the text and does not append to it, so anything written for a file
            // ahead of file 1 would be lost. It is one more reason why file 1 has to come first.
            text = QStringLiteral("CREATE ASSEMBLY ") + name + CRLF + QStringLiteral("AUTHORIZATION ") +
                   QuoteName(assembly->Principal()) + CRLF + QStringLiteral("FROM 0x") + file->Content() + CRLF;
            // The levels run from 0 to 2, one below the catalog's permission_set, as
            // LoadAssemblies stores them. A value outside that range writes no WITH clause, and
            // the server then applies its default.
            switch (assembly->Access()) {
            case 0: text += QStringLiteral("WITH PERMISSION_SET = SAFE"); break;
            case 1: text += QStringLiteral("WITH PERMISSION_SET = EXTERNAL_ACCESS"); break;
            case 2: text += QStringLiteral("WITH PERMISSION_SET = UNSAFE"); break;
            default: break;
            }
        } else {
            // The GO goes in front of each added file and not behind it, because the statement
            // before it was left open-ended. The file's name stands in N'...' and has its quotes
            // doubled, while the assembly's name is bracketed.
            text += CRLF + QStringLiteral("GO") + CRLF + CRLF + QStringLiteral("ALTER ASSEMBLY ") + name + CRLF +
                    QStringLiteral("ADD FILE FROM 0x") + file->Content() + CRLF + QStringLiteral("AS N'") +
                    QuoteStr(file->Name()) + u'\'';
        }
    }
    // A new assembly is visible by default, so only a hidden one needs a statement. It comes last,
    // after the assembly and its files have been made.
    if (!assembly->Visible())
        text += CRLF + QStringLiteral("GO") + CRLF + CRLF + QStringLiteral("ALTER ASSEMBLY ") + name +
                QStringLiteral(" WITH VISIBILITY = OFF") + CRLF;
    return text;
}

// ---- partition functions -----------------------------------------------------------

// The size of a partition function parameter by its system type name.
QString parameterSize(const data::Rows &rows, const QString &type)
{
    // Columns 4, 5 and 6 are max_length, precision and scale in the parameter query of
    // LoadPartitionFunctions. Unlike aliasSize, this gives the text with its parentheses, ready to
    // stand behind the type name.
    const int maxLength = intAt(rows, 4);
    if (maxLength == -1 && inList(typeListText(TypeList::TakesMax), type))
        return QStringLiteral("(max)");
    // For these types the digits after the second are the scale, so a datetime2 with scale 3 gives
    // "(3)". Left out, the type would be made with seven digits.
    if (inList(",time,datetime2,datetimeoffset,", type))
        return u'(' + textAt(rows, 6) + u')';
    const QString size = TypeSizeText(type, maxLength, textAt(rows, 5), textAt(rows, 6));
    // An empty size has to stay empty: wrapped, it would put "()" behind a type such as int.
    return size.isEmpty() ? size : u'(' + size + u')';
}

} // namespace

// ---- full-text catalogs --------------------------------------------------------------

bool TSQL2005Load::LoadCatalogs()
{
    // The lambda does the reading and runReader gets the step's number and texts. False from the
    // lambda means that the load was cancelled, true that the step went through; the other readers
    // that use runReader keep to the same meaning.
    return runReader({42, "Locating Catalogs", "Error in LoadCatalogs: ", -150}, [this] {
        // The values are read by position, so the select list and the indexes below must change
        // together: owner is last in the list and therefore column 6, although it is read right
        // after the name. Both joins are left joins, so a catalog without a principal or a data
        // space is still read.
        data::Rows &rows = openQuery({"Select fc.fulltext_catalog_id, fc.name, fc.path,",
                                      "fc.is_default, fc.is_accent_sensitivity_on, ds.name as dataspace,",
                                      "dp.name as owner",
                                      "From sys.fulltext_catalogs fc WITH (NOLOCK)",
                                      "Left Join sys.database_principals dp WITH (NOLOCK)",
                                      "On fc.principal_id = dp.principal_id",
                                      "Left Join sys.data_spaces ds WITH (NOLOCK)",
                                      "On fc.data_space_id = ds.data_space_id",
                                      "Order By fc.name"});
        const QString loading = QStringLiteral("Loading Catalogs");
        const com::ComPtr<IObjectList> catalogs = rootList(&ISchema::Catalogs);
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, n, Catalogs))
                return false;
            ++n;
            const com::ComPtr<ISQLCatalog> catalog = CoSQLCatalog::Create();
            catalog->Initialise(FEvents.get(), FOptions.get());
            catalog->SetID(intAt(rows, 0));
            catalog->SetName(textAt(rows, 1));
            // A null leaves the property as Initialise set it. The same goes for the path and the
            // file group below.
            if (!nullAt(rows, 6))
                catalog->SetPrincipal(textAt(rows, 6));
            if (!nullAt(rows, 2))
                catalog->SetPath(textAt(rows, 2));
            catalog->SetDefault(flagAt(rows, 3));
            catalog->SetAccentSensitive(flagAt(rows, 4));
            if (!nullAt(rows, 5))
                catalog->SetFileGroup(textAt(rows, 5));
            addTo(catalogs.get(), catalog.get());
        }
        return !cancelled(loading, n, Catalogs, TotalProgress());
    });
}

// ---- XML schema collections ------------------------------------------------------------

bool TSQL2005Load::LoadXMLSchemaCollections()
{
    return runReader({53, "Locating XML Schema Collections", "Error in LoadXMLSchemaCollections: ", -150}, [this] {
        // The filter on schema_id repeats the one in the main query. The two must stay alike,
        // since the count is the total that the progress is measured against.
        const int total = directCount(
            *Q, *DB, QStringLiteral("Select Count(*) From sys.xml_schema_collections x WITH (NOLOCK) Where x.schema_id != 4"));
        // Having no collections is a success and not a failure. The pass over the columns is
        // skipped as well, as there would be no newly read collection to name.
        if (total == 0)
            return true;
        // The document is read as Unicode text, so that no character
        // outside the server's code page is lost.
        data::Rows &rows = openQuery({"Select x.xml_collection_id, x.name, s.name as owner,",
                                      "dp.name as principal, x.modify_date,",
                                      "Cast(XML_SCHEMA_NAMESPACE(s.name, x.name) as nvarchar(max)) as content",
                                      "From sys.xml_schema_collections x WITH (NOLOCK)",
                                      "Left Join sys.schemas s WITH (NOLOCK)",
                                      "On x.schema_id = s.schema_id",
                                      "Left Join sys.database_principals dp WITH (NOLOCK)",
                                      "On x.principal_id = dp.principal_id",
                                      "Where x.schema_id != 4",
                                      "Order By x.name"});
        const QString loading = QStringLiteral("Loading XML Schema Collections");
        const com::ComPtr<IObjectList> collections = rootList(&ISchema::XMLSchemaCollections);
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, n, total))
                return false;
            ++n;
            const com::ComPtr<ISQLXMLSchemaCollection> collection = CoSQLXMLSchemaCollection::Create();
            collection->Initialise(FEvents.get(), FOptions.get());
            collection->SetID(intAt(rows, 0));
            collection->SetName(textAt(rows, 1));
            collection->SetOwner(textAt(rows, 2));
            if (!nullAt(rows, 3))
                collection->SetPrincipal(textAt(rows, 3));
            setModifiedAt(rows, 4, collection.get());
            // The laid-out text is stored first and read back for the definition below, so that
            // Content and the script hold the same document.
            collection->SetContent(schemaDocumentLayout(textAt(rows, 5)));
            const QString name = objectName(collection->Owner(), collection->Name());
            // The document stands inside N'...', so its quotes are doubled: an annotation with
            // "it's" is written as "it''s". Content itself keeps the single quote.
            QString definition = QStringLiteral("CREATE XML SCHEMA COLLECTION ") + name + QStringLiteral(" AS") + CRLF +
                                 QStringLiteral("N'") + QuoteStr(collection->Content()) + u'\'';
            // The collection is named with its schema: without it the
            // statement would look in the default schema of whoever runs it.
            if (!collection->Principal().isEmpty())
                definition += CRLF + QStringLiteral("GO") + CRLF + CRLF +
                              QStringLiteral("ALTER AUTHORIZATION ON XML Schema Collection::") + name +
                              QStringLiteral(" To ") + QuoteName(collection->Principal());
            collection->SetDefinition(definition);
            addTo(collections.get(), collection.get());
        }
        // The rows are used up here and must not be read after this. What follows works on the
        // schema in memory and needs no open query.
        Q->Close();
        forEachColumn(rootList(&ISchema::Tables).get(), rootList(&ISchema::UDTs).get(), [this](IColumn *column) {
            // An ID of 0 or below means that the column has no collection, and a name already
            // filled in is kept. The lookup below can find only what is in the schema by now,
            // hence its place after the loop.
            if (column->CollectionID() <= 0 || !column->CollectionName().isEmpty())
                return;
            // A column whose collection was not read, for example because the filter on schema_id
            // left it out, keeps its empty name and does not stop the pass.
            if (const auto collection = objectWithId<IBaseObject>(FSchema.get(), otXMLSchemaCollection,
                                                                  column->CollectionID())) {
                column->SetCollectionName(collection->Name());
                column->SetCollectionOwner(collection->Owner());
            }
        });
        // Asks once more after the column pass, so a cancel made during it still makes the step
        // return false.
        return !cancelled(loading, total, total, -1);
    });
}

// ---- user-defined types -------------------------------------------------------------------

bool TSQL2005Load::LoadUDTs()
{
    return runReader({39, "Locating User Defined Data Types", "Error in LoadUDTs: ", -150}, [this] {
        // This flag governs the extra column, the filter, the table-type branch and the filter on
        // CLR types further down. They belong together: is_table_type is in the rows only when it
        // is set.
        const bool tableTypes = on2008();
        QStringList sql{"Select t.user_type_id, t.name, s.name as owner,", "dp.name as principal, t.system_type_id,",
                        "t.max_length, t.precision, t.scale,", "t.is_nullable, t.default_object_id, t.rule_object_id"};
        // The column goes in at the end of the select list, as number 11, so positions 0 to 10 are
        // the same on both kinds of server. The comma opens this piece because the one before it
        // ends without.
        if (tableTypes)
            sql << ", t.is_table_type";
        sql << "From sys.types t WITH (NOLOCK)"
            << "Left Join sys.schemas s WITH (NOLOCK)"
            << "On t.schema_id = s.schema_id"
            << "Left Join sys.database_principals dp WITH (NOLOCK)"
            << "On t.principal_id = dp.principal_id";
        // Both filters leave built-in types out. The first goes by the catalog's own flags and
        // drops assembly types, which a query of their own reads below. The second has no such
        // flags to use: a built-in type generally has the same ID as system type and as user type,
        // while an alias has two different ones.
        sql << (tableTypes ? "Where t.is_user_defined = 1 And t.is_assembly_type = 0"
                           : "Where t.schema_id != 4 and t.system_type_id != 240 and t.system_type_id != t.user_type_id");
        sql << "Order By t.user_type_id";

        const QString loading = QStringLiteral("Loading User Defined Data Types");
        const com::ComPtr<IObjectList> types = rootList(&ISchema::UDTs);
        // Table types wait here for their definitions. Their columns may be of alias or CLR types
        // that are read later in this method, so the text can be written only after the names have
        // been filled in.
        QList<com::ComPtr<ISQLUDT>> foundTableTypes;
        int n = 1;
        data::Rows &rows = openQuery(sql);
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, n, UDTs))
                return false;
            ++n;
            // The order of the test matters: column 11 is not in the select list unless tableTypes
            // is set, so the flag has to be checked before the value is read.
            if (tableTypes && rows.value(11).toBool()) {
                // Made by the table-type reader with its table; a type it
                // did not make is passed over.
                const auto type = objectWithId<ISQLUDT>(FSchema.get(), otUDT, intAt(rows, 0));
                if (!type)
                    continue;
                // The object was found in the schema and is completed in place. It is not passed
                // to addTo, which would enter it in the list a second time.
                type->SetID(intAt(rows, 0));
                type->SetName(textAt(rows, 1));
                type->SetOwner(textAt(rows, 2));
                if (!nullAt(rows, 3))
                    type->SetPrincipal(textAt(rows, 3));
                type->SetNullable(flagAt(rows, 8));
                foundTableTypes << type;
                continue;
            }
            const com::ComPtr<ISQLUDT> type = CoSQLUDT::Create();
            type->Initialise(FEvents.get(), FOptions.get());
            // Alias types are marked 0 and CLR types 1, see the second query below.
            type->SetUDTType(0);
            type->SetID(intAt(rows, 0));
            type->SetName(textAt(rows, 1));
            type->SetOwner(textAt(rows, 2));
            if (!nullAt(rows, 3))
                type->SetPrincipal(textAt(rows, 3));
            // The base type has to be known before the size, which depends on it, and both have to
            // be set before aliasDefinition reads them back.
            const QString baseType = GetTypeName(intAt(rows, 4));
            type->SetBaseType(baseType);
            type->SetSize(aliasSize(rows, baseType));
            type->SetNullable(flagAt(rows, 8));
            type->SetDefaultName(QString());
            // An ID of 0 means that nothing is bound. Otherwise the default must already be in the
            // schema; if it is not found, the name stays empty as set above, and aliasDefinition
            // writes no sp_bindefault for it. The rule below is handled in the same way.
            if (const int id = intAt(rows, 9); id != 0) {
                if (const auto bound = objectWithId<IBaseObject>(FSchema.get(), otDefault, id)) {
                    type->SetDefaultName(bound->Name());
                    type->SetDefaultOwner(bound->Owner());
                }
            }
            type->SetRuleName(QString());
            if (const int id = intAt(rows, 10); id != 0) {
                if (const auto bound = objectWithId<IBaseObject>(FSchema.get(), otRule, id)) {
                    type->SetRuleName(bound->Name());
                    type->SetRuleOwner(bound->Owner());
                }
            }
            type->SetDefinition(aliasDefinition(type.get()));
            type->SetSystemObject(com::WordFalse);
            addTo(types.get(), type.get());
        }

        // CLR types. A failure here is not the load's: the types read so
        // far stay, and the column names follow.
        try {
            // The first query has been read to its end by now, which matters because the
            // connection serves one open reader at a time. The inner join on the assemblies gives
            // each type the name that its EXTERNAL NAME clause needs.
            QStringList clrSql{"Select t.user_type_id, t.name, s.name as owner,",
                               "dp.name as principal, a.name as assembly,",
                               "t.assembly_class",
                               "From sys.assembly_types t WITH (NOLOCK)",
                               "Left Join sys.schemas s WITH (NOLOCK)",
                               "On t.schema_id = s.schema_id",
                               "Left Join sys.database_principals dp WITH (NOLOCK)",
                               "On t.principal_id = dp.principal_id",
                               "Inner Join sys.assemblies a WITH (NOLOCK)",
                               "On t.assembly_id = a.assembly_id"};
            // The filter keeps out the CLR types that come with the server from 2008 on, such as
            // geometry and hierarchyid. Without the flag no filter is added.
            if (tableTypes)
                clrSql << "Where t.is_user_defined = 1";
            clrSql << "Order By t.user_type_id";
            data::Rows &clr = openQuery(clrSql);
            for (; !clr.eof(); clr.moveNext()) {
                // The count n carries on from the loop above, so the progress moves on and does
                // not start again. A cancel here leaves the whole step, and the names on the
                // columns are not filled in.
                if (cancelledAt(loading, n, UDTs))
                    return false;
                ++n;
                const com::ComPtr<ISQLUDT> type = CoSQLUDT::Create();
                type->Initialise(FEvents.get(), FOptions.get());
                type->SetUDTType(1);
                type->SetID(intAt(clr, 0));
                type->SetName(textAt(clr, 1));
                type->SetOwner(textAt(clr, 2));
                if (!nullAt(clr, 3))
                    type->SetPrincipal(textAt(clr, 3));
                // A CLR type has neither a base type nor a size; its shape comes from the class in
                // the assembly, so these are set to empty and the definition names the class
                // instead.
                type->SetBaseType(QString());
                type->SetSize(QString());
                type->SetNullable(com::WordFalse);
                type->SetAssembly(textAt(clr, 4));
                type->SetAssemblyClass(textAt(clr, 5));
                // objectName serves here for the pair of assembly and class. A class within a
                // namespace remains one name in one pair of brackets, as in [Geo].[Shapes.Point],
                // which is the form EXTERNAL NAME asks for.
                type->SetDefinition(QStringLiteral("CREATE TYPE ") + objectName(type->Owner(), type->Name()) + CRLF +
                                    QStringLiteral("EXTERNAL NAME ") +
                                    objectName(type->Assembly(), type->AssemblyClass()) + CRLF +
                                    QStringLiteral("GO") + typeAuthorization(type.get()));
                type->SetSystemObject(com::WordFalse);
                addTo(types.get(), type.get());
            }
        } catch (const std::exception &) {
        }
        // Stands behind the try block so that the query is closed after a failure too, before the
        // columns are gone through.
        Q->Close();

        // The type's name and schema on every column of a user-defined type.
        forEachColumn(rootList(&ISchema::Tables).get(), types.get(), [this](IColumn *column) {
            // A negative UDTType marks a column of a built-in type, which keeps the DataType it
            // was loaded with.
            if (column->UDTType() < 0)
                return;
            if (const auto type = objectWithId<IBaseObject>(FSchema.get(), otUDT, column->UDTType())) {
                // Replaces the data type with the name of the user-defined type. From here on the
                // column is recognised as one of such a type by its UDTOwner, which
                // tableTypeColumn tests before it writes the schema name. If the type is not
                // found, both are left alone.
                column->SetDataType(type->Name());
                column->SetUDTOwner(type->Owner());
            }
        });
        // Comes after the pass above, since tableTypeDefinition copies the type names of the
        // columns into the text and would not follow a later change.
        for (const auto &type : foundTableTypes)
            type->SetDefinition(tableTypeDefinition(type.get()));
        return !cancelled(loading, UDTs, UDTs, -1);
    });
}

// ---- synonyms ---------------------------------------------------------------------------

bool TSQL2005Load::LoadSynonyms()
{
    return runReader({50, "Locating Synonyms", "Error in LoadSynonyms: ", -150}, [this] {
        // The count gives the total for the progress and spares the main query in a database
        // without synonyms.
        const int total = directCount(*Q, *DB, QStringLiteral("Select Count(*) From sys.synonyms WITH (NOLOCK)"));
        if (total == 0)
            return true;
        data::Rows &rows = openQuery({"Select s.object_id, s.name, ss.name as owner,",
                                      "s.modify_date, s.base_object_name",
                                      "From sys.synonyms s WITH (NOLOCK)",
                                      "Left Join sys.schemas ss WITH (NOLOCK)",
                                      "On s.schema_id = ss.schema_id",
                                      "Order By s.name"});
        const QString loading = QStringLiteral("Loading Synonyms");
        const com::ComPtr<IObjectList> synonyms = rootList(&ISchema::Synonyms);
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, n, total))
                return false;
            ++n;
            const com::ComPtr<ISQLSynonym> synonym = CoSQLSynonym::Create();
            synonym->Initialise(FEvents.get(), FOptions.get());
            synonym->SetID(intAt(rows, 0));
            synonym->SetName(textAt(rows, 1));
            synonym->SetOwner(textAt(rows, 2));
            setModifiedAt(rows, 3, synonym.get());
            if (!nullAt(rows, 4))
                synonym->SetReference(textAt(rows, 4));
            // The reference goes in as it is, without brackets. The catalog holds it as a name of
            // one or more parts, already quoted, such as [Sales].[dbo].[Orders]; bracketing the
            // whole would make a single name out of it.
            synonym->SetDefinition(QStringLiteral("CREATE SYNONYM ") + objectName(synonym->Owner(), synonym->Name()) +
                                   QStringLiteral(" FOR ") + synonym->Reference());
            addTo(synonyms.get(), synonym.get());
        }
        return !cancelled(loading, total, total, -1);
    });
}

// ---- assemblies -------------------------------------------------------------------------

bool TSQL2005Load::LoadAssemblies()
{
    return runReader({51, "Locating Assemblies", "Error in LoadAssemblies: ", -150}, [this] {
        const int total = directCount(*Q, *DB, QStringLiteral("Select Count(*) From sys.assemblies WITH (NOLOCK)"));
        if (total == 0)
            return true;
        // The join gives one row per file, with the columns of the assembly repeated in each. The
        // loops below fold these rows back into one object with a list of files.
        QStringList sql{"Select a.assembly_id, a.name, dp.name as owner,",
                        "a.modify_date, a.permission_set, a.is_visible, af.file_id,",
                        "af.name as file_name, af.content",
                        "From sys.assemblies a WITH (NOLOCK)",
                        "Left Join sys.database_principals dp WITH (NOLOCK)",
                        "On a.principal_id = dp.principal_id",
                        "Inner Join sys.assembly_files af WITH (NOLOCK)",
                        "On a.assembly_id = af.assembly_id"};
        if (on2008())
            sql << "Where a.assembly_id > 65535";
        // Both sort keys are needed. The name, which is unique in a database, keeps the rows of
        // one assembly together, and the file ID puts file 1 first, where assemblyDefinition needs
        // it.
        sql << "Order By a.name, af.file_id";
        data::Rows &rows = openQuery(sql);
        const QString loading = QStringLiteral("Loading Assemblies");
        const com::ComPtr<IObjectList> assemblies = rootList(&ISchema::Assemblies);
        int n = 1;
        // There is no moveNext in this loop: the inner one moves the rows on. It gets at least one
        // row further each time, because the row that supplied the ID matches it, so the outer
        // loop cannot stand still. The count n goes by assemblies and not by rows.
        while (!rows.eof()) {
            if (cancelledAt(loading, n, total))
                return false;
            ++n;
            const com::ComPtr<ISQLAssembly> assembly = CoSQLAssembly::Create();
            assembly->Initialise(FEvents.get(), FOptions.get());
            const int id = intAt(rows, 0);
            assembly->SetID(id);
            assembly->SetName(textAt(rows, 1));
            assembly->SetPrincipal(textAt(rows, 2));
            setModifiedAt(rows, 3, assembly.get());
            // The catalog counts the permission sets from 1 to 3 and Access from 0 to 2: a 3 is
            // stored as 2 and written as UNSAFE. Any other value leaves Access as it was after
            // Initialise.
            if (const int set = intAt(rows, 4); set >= 1 && set <= 3)
                assembly->SetAccess(set - 1);
            assembly->SetVisible(flagAt(rows, 5));
            const com::ComPtr<IPropertyList> files = assembly->Files();
            // Takes the rows up to the next assembly's first one, which is left for the outer
            // loop. The end is tested before the ID, so that no value is read past the last row.
            for (; !rows.eof() && intAt(rows, 0) == id; rows.moveNext()) {
                const com::ComPtr<ISQLAssemblyFile> file = CoSQLAssemblyFile::Create();
                file->Initialise(FEvents.get());
                file->SetID(intAt(rows, 6));
                file->SetName(textAt(rows, 7));
                // The bytes are kept twice: in binary form and as hexadecimal text. The text is
                // what assemblyDefinition puts behind 0x.
                const QByteArray content = rows.value(8).toBytes();
                file->SetContentBinary(content);
                file->SetContent(hexLines(content, 128));
                addTo(files.get(), file.get());
            }
            // Has to wait until the inner loop is done, as the script covers all the files in the
            // list.
            assembly->SetDefinition(assemblyDefinition(assembly.get()));
            addTo(assemblies.get(), assembly.get());
        }
        return !cancelled(loading, total, total, -1);
    });
}

// ---- partition functions and schemes ----------------------------------------------------------

bool TSQL2005Load::LoadPartitionFunctions()
{
    return runReader({61, "Locating Partition Functions", "Error in LoadPartitionFunctions: ", -150}, [this] {
        const int total =
            directCount(*Q, *DB, QStringLiteral("Select Count(*) From sys.partition_functions WITH (NOLOCK)"));
        if (total == 0)
            return true;
        // Decides what column 2 of the parameter rows holds: the name of the type from sys.types,
        // or its system type ID as text. Both forms of the query yield the same number of columns,
        // so the positions that parameterSize reads hold for either.
        const bool typeNames = UDTs > 0 && !boolOption(QStringLiteral("CompareUDTs"));
        QStringList parameterSql{"Select p.function_id, p.parameter_id,"};
        parameterSql << (typeNames ? "t.name as datatype, t.system_type_id,"
                                   : "p.system_type_id as datatype, p.system_type_id,");
        parameterSql << "p.max_length, p.precision, p.scale, p.collation_name"
                     << "From sys.partition_parameters p WITH (NOLOCK)";
        // The second condition picks the row of the system type itself. Aliases share its
        // system_type_id, so without it an int parameter in a database with two int aliases would
        // come back three times.
        if (typeNames)
            parameterSql << "Left Join sys.types t WITH (NOLOCK)"
                         << "On p.system_type_id = t.system_type_id"
                         << "And t.system_type_id = t.user_type_id";
        // The order by function ID must match that of the main query, as the two are walked
        // forward side by side. The parameter ID then keeps the parameters in their declared
        // order.
        parameterSql << "Order By p.function_id, p.parameter_id";
        // The base type comes with each value: the data layer reads a
        // sql_variant as text, which alone cannot tell a string from a
        // number or a date.
        const QStringList valueSql{"Select v.function_id, v.boundary_id, v.value,",
                                   "Cast(SQL_VARIANT_PROPERTY(v.value, 'BaseType') As sysname) As base_type",
                                   "From sys.partition_range_values v WITH (NOLOCK)",
                                   "Order By v.function_id, v.boundary_id"};
        const int timeout = intOption(QStringLiteral("CommandTimeout"));
        data::Recordset parameterRows = wholeQuery(*DB, parameterSql, timeout);
        data::Recordset valueRows = wholeQuery(*DB, valueSql, timeout);
        // Column 0 is the function ID in both sets, the key that skipTo and at are called with
        // below.
        OwnerMerge parameters(parameterRows, 0, -1);
        OwnerMerge values(valueRows, 0, -1);

        // Sorted by ID and not by name as the catalogs and synonyms are. Sorted by name, the IDs
        // could go down from one function to the next, and the walk through the detail rows cannot
        // turn back.
        data::Rows &rows = openQuery({"Select f.function_id, f.name, f.modify_date,",
                                      "f.boundary_value_on_right",
                                      "From sys.partition_functions f WITH (NOLOCK)",
                                      "Order By f.function_id"});
        const QString loading = QStringLiteral("Loading Partition Functions");
        const com::ComPtr<IObjectList> functions = rootList(&ISchema::PartitionFunctions);
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, n, total))
                return false;
            ++n;
            const com::ComPtr<ISQLPartitionFunction> function = CoSQLPartitionFunction::Create();
            function->Initialise(FEvents.get(), FOptions.get());
            const int id = intAt(rows, 0);
            function->SetID(id);
            function->SetName(textAt(rows, 1));
            setModifiedAt(rows, 2, function.get());
            function->SetRightBoundary(flagAt(rows, 3));

            QStringList parameterList;
            // Moves on to the first row of this function. With detail rows for IDs 3, 3 and 5, the
            // loop takes two rows for function 3 and stops at 5, where the next function finds
            // them. A function without rows gets an empty list.
            parameters.skipTo(id, 0);
            for (; parameters.at(id, 0); parameters.next()) {
                const data::Rows &p = parameters.rows();
                QString type;
                // The name comes back through the second argument. The size below goes by the
                // system type ID in column 3 instead, because column 2 may hold either a name or
                // an ID.
                GetDatatypeName(textAt(p, 2), type);
                type += parameterSize(p, GetTypeName(intAt(p, 3)));
                // The catalog has a collation only for character types; for the others it is null
                // and the clause is left out.
                if (!nullAt(p, 7))
                    type += QStringLiteral(" COLLATE ") + textAt(p, 7);
                parameterList << type;
            }
            QStringList boundaries;
            // The rows come in the order of boundary_id, which is the order of the boundaries in
            // the function. It must be kept, since the partitions are numbered by it.
            values.skipTo(id, 0);
            for (; values.at(id, 0); values.next())
                boundaries << boundaryLiteral(values.rows().value(2), textAt(values.rows(), 3));
            // RIGHT or LEFT says which side a boundary value itself belongs to. With boundaries 10
            // and 20, the value 10 falls into the second partition under RANGE RIGHT and into the
            // first under RANGE LEFT, so the wrong word would move rows. Without boundaries the
            // list is written as empty parentheses, which makes one partition.
            function->SetDefinition(QStringLiteral("CREATE PARTITION FUNCTION ") + QuoteName(function->Name()) + u'(' +
                                    parameterList.join(QStringLiteral(", ")) + u')' + CRLF +
                                    (function->RightBoundary() ? QStringLiteral("AS RANGE RIGHT")
                                                               : QStringLiteral("AS RANGE LEFT")) +
                                    CRLF + QStringLiteral("FOR VALUES (") + boundaries.join(QStringLiteral(", ")) +
                                    u')');
            addTo(functions.get(), function.get());
        }
        return !cancelled(loading, total, total, -1);
    });
}

// Works like LoadPartitionFunctions: the file groups of the schemes are fetched whole first and
// then merged with the schemes by ID.
bool TSQL2005Load::LoadPartitionSchemes()
{
    return runReader({62, "Locating Partition Schemes", "Error in LoadPartitionSchemes: ", -150}, [this] {
        const int total =
            directCount(*Q, *DB, QStringLiteral("Select Count(*) From sys.partition_schemes WITH (NOLOCK)"));
        if (total == 0)
            return true;
        // A scheme is itself a data space, so partition_scheme_id here and data_space_id in the
        // main query are the same number. That is what lets the two be merged, and both queries
        // must stay sorted by it.
        const QStringList destinationSql{"Select dds.partition_scheme_id, dds.destination_id,",
                                         "ds.name as data_space",
                                         "From sys.destination_data_spaces dds WITH (NOLOCK)",
                                         "Inner Join sys.data_spaces ds WITH (NOLOCK)",
                                         "On dds.data_space_id = ds.data_space_id",
                                         "Order By dds.partition_scheme_id, dds.destination_id"};
        data::Recordset destinationRows =
            wholeQuery(*DB, destinationSql, intOption(QStringLiteral("CommandTimeout")));
        OwnerMerge destinations(destinationRows, 0, -1);

        data::Rows &rows = openQuery({"Select s.data_space_id, s.name, f.name as function_name",
                                      "From sys.partition_schemes s WITH (NOLOCK)",
                                      "Inner Join sys.partition_functions f WITH (NOLOCK)",
                                      "On s.function_id = f.function_id",
                                      "Order By s.data_space_id"});
        const QString loading = QStringLiteral("Loading Partition Schemes");
        const com::ComPtr<IObjectList> schemes = rootList(&ISchema::PartitionSchemes);
        int n = 1;
        for (; !rows.eof(); rows.moveNext()) {
            if (cancelledAt(loading, n, total))
                return false;
            ++n;
            const com::ComPtr<ISQLPartitionScheme> scheme = CoSQLPartitionScheme::Create();
            scheme->Initialise(FEvents.get(), FOptions.get());
            const int id = intAt(rows, 0);
            scheme->SetID(id);
            scheme->SetName(textAt(rows, 1));
            scheme->SetFunctionName(textAt(rows, 2));
            QStringList spaces;
            // The spaces follow destination_id, which is the number of the partition. Repeated
            // names have to stay: three partitions on two file groups may give TO ([A], [A], [B]),
            // and dropping the second [A] would shift the third partition and leave one too few.
            destinations.skipTo(id, 0);
            for (; destinations.at(id, 0); destinations.next())
                spaces << QuoteName(textAt(destinations.rows(), 2));
            // The script refers to the function by name only, so the function has to exist before
            // the scheme is created.
            scheme->SetDefinition(QStringLiteral("CREATE PARTITION SCHEME ") + QuoteName(scheme->Name()) + CRLF +
                                  QStringLiteral("AS PARTITION ") + QuoteName(scheme->FunctionName()) + CRLF +
                                  QStringLiteral("TO (") + spaces.join(QStringLiteral(", ")) + u')');
            addTo(schemes.get(), scheme.get());
        }
        return !cancelled(loading, total, total, -1);
    });
}

// ---- diagrams -------------------------------------------------------------------------------

bool TSQL2005Load::LoadDiagrams()
{
    // A diagram failure never stops the load and is not reported: it
    // marks the schema, and the diagrams read before it stay.
    if (!CheckAssignment(43))
        return false;
    // This reader does not go through runReader, so it checks for a cancel, catches errors and
    // closes the query on its own.
    if (cancelled(QStringLiteral("Locating Diagrams"), 0, 100, TotalProgress()))
        return false;
    bool result = true;
    try {
        // The table sysdiagrams exists only in databases where diagram support has been set up.
        // Looking for it in the catalog first keeps the query below from failing on a missing
        // table, which would mark the schema as failed when there is simply nothing to read.
        const int tables = directCount(
            *Q, *DB, QStringLiteral("Select Count(*) From sys.all_objects o WITH (NOLOCK) Where o.name = N'sysdiagrams'"));
        if (tables > 0) {
            data::Rows &rows = openQuery({"Select sd.diagram_id, sd.name, dp.name as owner, sd.version, sd.definition, "
                                          "sd.principal_id",
                                          "From dbo.sysdiagrams sd",
                                          "Left Join sys.database_principals dp WITH (NOLOCK)",
                                          "On sd.principal_id = dp.principal_id",
                                          "Order By sd.name"});
            const QString loading = QStringLiteral("Loading Diagrams");
            const com::ComPtr<IObjectList> diagrams = rootList(&ISchema::Diagrams);
            int n = 1;
            for (; !rows.eof(); rows.moveNext()) {
                if (cancelledAt(loading, n, Diagrams)) {
                    // Leaves by a flag and a break, not by a return, so that the query is still
                    // closed at the end of the method.
                    result = false;
                    break;
                }
                ++n;
                const com::ComPtr<ISQLDiagram> diagram = CoSQLDiagram::Create();
                diagram->Initialise(FEvents.get(), FOptions.get());
                diagram->SetID(intAt(rows, 0));
                diagram->SetName(textAt(rows, 1));
                diagram->SetPrincipal(textAt(rows, 2));
                diagram->SetVersion(textAt(rows, 3));
                // As with the assembly files, the content is kept both as bytes and as hexadecimal
                // text.
                const QByteArray definition = rows.value(4).toBytes();
                diagram->SetDSRefBinary(definition);
                diagram->SetDSRefData(hexLines(definition));
                diagram->SetSchemaBytes(textAt(rows, 5));
                addTo(diagrams.get(), diagram.get());
            }
            // The check is made only when the loop ran to its end; after a cancel the answer is
            // already known.
            if (result && cancelled(loading, 100, 100, -1))
                result = false;
        }
    } catch (const std::exception &) {
        // The result stays true here, so the caller goes on with the load. The flag on the schema
        // is the one trace of the failure, and it is set only if there is a schema to hold it.
        if (FSchema)
            FSchema->SetDiagramsFailed(com::WordTrue);
    }
    // Placed behind the try block, so it is reached when the rows were read through, when the loop
    // was cancelled, and when an error was caught.
    Q->Close();
    return result;
}

} // namespace tamzo::load
