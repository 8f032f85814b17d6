// The texts built from catalog values, and the readers of user-defined
// types and XML schema collections over the fixture databases (answers in
// types.json, keyed by the lines each query variant must send; the tables
// and their parts come from tables.json through the table readers).

#include "loadtestsupport.h"

#include "catalogtexts.h"
#include "schemamodelserver.h"

namespace tamzo::load::testing {

namespace {


// ---- texts ------------------------------------------------------------------------------

TEST(CatalogTexts, HexLinesBreakBeforeEvery128thByte)
{
    // 257 bytes are two full lines and one byte more, so both a break between full lines and a
    // short last line occur. The byte values count up, which makes the position of each break
    // readable in the text.
    QByteArray bytes;
    for (int i = 0; i < 257; ++i)
        bytes.append(char(i));
    const QString text = hexLines(bytes, 128);
    const QStringList lines = text.split(CRLF);
    ASSERT_EQ(lines.size(), 3);
    // 128 bytes at two digits each are 256 characters, and the backslash that continues the line
    // is the 257th.
    EXPECT_EQ(lines[0].size(), 257);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("7E7F\\")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("808182")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("FEFF\\")));
    // The last value is 256, which as a char wraps to 0.
    EXPECT_EQ(lines[2], QStringLiteral("00"));
    EXPECT_FALSE(hexLines(bytes.left(128), 128).contains(u'\\')) << "no break after the last byte";
    // Without a second argument short input stays on one line. Digits come out in upper case
    // whatever the input, and there is no 0x in front.
    EXPECT_EQ(hexLines(QByteArray::fromHex("0a1bff")), QStringLiteral("0A1BFF"));
    EXPECT_EQ(hexLines(QByteArray()), QString());
}

TEST(CatalogTexts, SchemaDocumentsAreLaidOutByDepth)
{
    // Space around the document goes, and so does space between tags, which is replaced by four
    // blanks for each level. A self-closing tag does not go a level deeper. An element without
    // content still gets its end tag on a line of its own. In the third row the element is never
    // closed, and its loose text is placed at the level it stands in.
    const struct
    {
        const char *source;
        const char *layout;
    } rows[] = {
        {" \r\n<root a=\"1\"><child><leaf x=\"y\"/></child></root>\t",
         "<root a=\"1\">\r\n    <child>\r\n        <leaf x=\"y\"/>\r\n    </child>\r\n</root>"},
        {"<a><b/><c></c></a>", "<a>\r\n    <b/>\r\n    <c>\r\n    </c>\r\n</a>"},
        {"<a>\r\n  <b/> tail", "<a>\r\n    <b/>\r\n    tail"},
        {"", ""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(schemaDocumentLayout(QString::fromUtf8(r.source)), QString::fromUtf8(r.layout)) << r.source;
}

TEST(CatalogTexts, BoundaryValuesKeepTheirExactValue)
{
    using data::Value;
    // The base type decides how a text value is written. With an empty base type the kind of the
    // value decides instead: a decimal or a number stays bare, bytes get 0x, and a date or a plain
    // text becomes an N'...' literal.
    const struct
    {
        // Dates and times: midnight drops the time, but only if the whole fraction is zero, so
        // 00:00:00.0000001 stays. Zeros at the end of a fraction are cut down to three digits,
        // .1200000 to .120, and a missing fraction is filled up to .000.
        Value value;
        const char *baseType;
        // Floats take the shortest form with the same value, 0.10000000000000001 becoming 0.1.
        // Decimal and money keep their digits, the zeros of 12.3400 included; the decimal with 29
        // digits would not survive a trip through a double. Hex text gets its 0x once, whether or
        // not the input has it.
        const char *literal;
    } rows[] = {
        {Value(), "int", "NULL"},
        {Value(QStringLiteral("1000")), "int", "1000"},
        {Value(QStringLiteral("A'B")), "nvarchar", "N'A''B'"},
        {Value(QStringLiteral("x")), "", "N'x'"},
        {Value(QStringLiteral("2009-01-01 00:00:00.000")), "datetime", "N'2009-01-01'"},
        {Value(QStringLiteral("2009-06-30 23:59:59.997")), "datetime", "N'2009-06-30 23:59:59.997'"},
        {Value(QStringLiteral("2009-01-01 10:11:12.1234567")), "datetime2", "N'2009-01-01 10:11:12.1234567'"},
        {Value(QStringLiteral("2009-01-01 10:11:12.1200000")), "datetime2", "N'2009-01-01 10:11:12.120'"},
        {Value(QStringLiteral("2009-01-01 00:00:00.0000001")), "datetime2", "N'2009-01-01 00:00:00.0000001'"},
        {Value(QStringLiteral("2009-01-01 10:11:00")), "smalldatetime", "N'2009-01-01 10:11:00.000'"},
        {Value(QStringLiteral("2010-05-01")), "date", "N'2010-05-01'"},
        {Value(QStringLiteral("10:00:00.1234567")), "time", "N'10:00:00.1234567'"},
        {Value(QStringLiteral("0.10000000000000001")), "float", "0.1"},
        {Value(QStringLiteral("0.30000001")), "real", "0.30000001"},
        {Value(QStringLiteral("1.7976931348623157e+308")), "float", "1.7976931348623157e+308"},
        {Value(QStringLiteral("00ff")), "varbinary", "0x00FF"},
        {Value(QStringLiteral("0xA0")), "binary", "0xA0"},
        {Value(QStringLiteral("12.3400")), "decimal", "12.3400"},
        {Value(QStringLiteral("-922337203685477.5808")), "money", "-922337203685477.5808"},
        {Value::fromDecimal(QStringLiteral("12345678901234567890.123456789")), "", "12345678901234567890.123456789"},
        {Value(0.1), "", "0.1"},
        {Value(qint64(-5)), "", "-5"},
        {Value(QByteArray::fromHex("0aff")), "", "0x0AFF"},
        {Value(QDateTime(QDate(2009, 1, 1), QTime(0, 0), Qt::UTC)), "", "N'2009-01-01'"},
        {Value(QDateTime(QDate(2009, 1, 1), QTime(1, 2, 3, 4), Qt::UTC)), "", "N'2009-01-01 01:02:03.004'"},
    };
    // The value and the base type are added to the message, since several rows share a literal and
    // the literal alone would not identify the row.
    for (const auto &r : rows)
        EXPECT_EQ(boundaryLiteral(r.value, QString::fromLatin1(r.baseType)), QString::fromUtf8(r.literal))
            << describe(r.value).toStdString() << " " << r.baseType;
}

// ---- readers -------------------------------------------------------------------------------

class TypesTest : public LoadTest
{
protected:
    // The fixture database with its tables, table types, columns, keys
    // and checks read, the counts as its count pass gives them, and the
    // type answers loaded.
    void use(const char *database)
    {
        // Answers and database come first, because the readers further down send their queries
        // straight away. Then the counts are set by hand, as no count pass runs, and the readers
        // fill the root in the order in which they build on each other: tables, table types,
        // columns, indexes, checks.
        loadFixture(database, "tables");
        loadFixture(database, "types");
        useDatabase(database);
        // A reference, so the counts are set on the loader the test will use later, not on a copy.
        TSQL2005Load &l = *loaderObject();
        const bool is2008 = QLatin1String(database) == QLatin1String("db2008");
        l.Tables = is2008 ? 4 : 3;
        l.Views = 1;
        l.UDTs = 1;
        l.UDTTypeTables = is2008 ? 1 : 0;
        l.Defaults = is2008 ? 0 : 1;
        l.ColDefaults = is2008 ? 0 : 1;
        l.Rules = is2008 ? 0 : 1;
        l.CheckConstraints = is2008 ? 2 : 5;
        // An ASSERT in a helper only leaves the helper. A test that must not go on after a failed
        // preparation has to wrap the call, as the test with the failing CLR types does.
        ASSERT_TRUE(l.LoadTables());
        if (is2008) {
            // Table types come before the columns, so that their tables are there to receive
            // columns, keys and checks, from which LoadUDTs later builds the definition.
            ASSERT_TRUE(l.LoadUDTTables());
        }
        ASSERT_TRUE(l.LoadColumns());
        ASSERT_TRUE(l.LoadIndexesAndConstraints());
        ASSERT_TRUE(l.LoadCheckConstraints());
        // The number of types the reader under test is to expect. It is the total in its progress
        // texts, such as the 6 in "Loading User Defined Data Types, 2, 6, -1".
        l.UDTs = is2008 ? 5 : 6;
        // Forgets what the preparation reported and sent. Tests can then count statements and
        // compare progress texts of their own reader from the start.
        events->clearLog();
        source->clearLog();
    }
    TSQL2005Load &l() const { return *loaderObject(); }

    // Empty when there is no such type; tests use that to show that a type was passed over.
    com::ComPtr<ISQLUDT> type(int id) const { return root()->FindObjectByID(otUDT, id).query<ISQLUDT>(); }
    // Looks a column up by its name within one table. It gives an empty pointer if the name is not
    // there, and most callers use the result directly, so the names have to match the fixture.
    com::ComPtr<ISQLColumn> column(int tableId, const QString &name) const
    {
        const auto table = root()->FindObjectByID(otTable, tableId).query<ISQLTable>();
        for (const auto &c : itemsOf<ISQLColumn>(table->Columns()))
            if (c->ColName() == name)
                return c;
        return {};
    }
    template <class Co>
    void addBound(IObjectList *list, int id, const QString &name)
    {
        // The object needs only an ID, a name and an owner: the reader of types matches a binding
        // by ID and copies the names from it.
        const auto object = Co::Create();
        object->Initialise(events->asEvents(), options.get());
        object->SetID(id);
        object->SetName(name);
        object->SetOwner(QStringLiteral("dbo"));
        int index = 0;
        list->Add(object.get(), index);
    }
};

TEST_F(TypesTest, AliasAndClrTypesOn2005)
{
    use("db2005");
    // Both must be in their lists before LoadUDTs, which resolves the bindings of type 260 while
    // it reads. The quote in Code'Rule shows up doubled in the sp_bindrule line.
    addBound<CoSQLDefault>(root()->Defaults().get(), 1002, QStringLiteral("ZeroDefault"));
    addBound<CoSQLRule>(root()->Rules().get(), 1003, QStringLiteral("Code'Rule"));
    ASSERT_TRUE(l().LoadUDTs());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    const QString go = CRLF + QStringLiteral("GO");
    // Only the ] is doubled. A dot or a space in a name needs nothing more than the brackets, and
    // the dot must not be taken for a separator between schema and name.
    const QString odd = QStringLiteral("[sales].[Odd]]Name.x y]");
    // Size -1 is written as (max), and an empty size gives no brackets. An ALTER AUTHORIZATION
    // part is added only for a type with a principal, as in 260 and 300, and it comes before the
    // rules and defaults. A CLR type names its assembly and class in place of a base type.
    const struct
    {
        int id;
        const char *name;
        const char *size;
        bool nullable;
        QString definition;
    } rows[] = {
        {257, "PhoneNumber", "20", true, QStringLiteral("CREATE TYPE [dbo].[PhoneNumber] FROM [varchar](20) NULL") + go},
        {259, "Memo", "-1", false, QStringLiteral("CREATE TYPE [dbo].[Memo] FROM [varchar](max) NOT NULL") + go},
        {260, "Odd]Name.x y", "50", true,
         QStringLiteral("CREATE TYPE ") + odd + QStringLiteral(" FROM [nvarchar](50) NULL") + go + CRLF + CRLF +
             QStringLiteral("-- Alter Authorization") + CRLF + QStringLiteral("ALTER AUTHORIZATION ON type::") + odd +
             QStringLiteral(" TO [salesadmin]") + go + CRLF + CRLF + QStringLiteral("-- Rules & Defaults") + CRLF +
             QStringLiteral("sp_bindefault N'[dbo].[ZeroDefault]', N'[sales].[Odd]]Name.x y]', futureonly") + go +
             CRLF + QStringLiteral("sp_bindrule N'[dbo].[Code''Rule]', N'[sales].[Odd]]Name.x y]', futureonly") + go},
        {261, "Money2", "18, 2", true, QStringLiteral("CREATE TYPE [sales].[Money2] FROM [decimal](18, 2) NULL") + go},
        // A bound default that is not in the list binds nothing.
        {262, "Counter", "", false, QStringLiteral("CREATE TYPE [dbo].[Counter] FROM [int] NOT NULL") + go},
        {300, "Point", "", false,
         QStringLiteral("CREATE TYPE [dbo].[Point]") + CRLF + QStringLiteral("EXTERNAL NAME [Geometry].[Geometry.Point]") +
             go + CRLF + CRLF + QStringLiteral("-- Alter Authorization") + CRLF +
             QStringLiteral("ALTER AUTHORIZATION ON type::[dbo].[Point] TO [salesadmin]") + go},
    };
    // The alias types and the CLR type end up in one list, though the CLR type comes from a query
    // of its own.
    ASSERT_EQ(root()->UDTs()->Count(), int(std::size(rows)));
    for (const auto &r : rows) {
        SCOPED_TRACE(r.id);
        const auto t = type(r.id);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Name(), QString::fromUtf8(r.name));
        EXPECT_EQ(t->Size(), QString::fromLatin1(r.size));
        EXPECT_EQ(t->Nullable() != 0, r.nullable);
        // 0 marks an alias type and 1 a CLR type.
        EXPECT_EQ(t->UDTType(), r.id == 300 ? 1 : 0);
        EXPECT_FALSE(t->SystemObject());
        EXPECT_EQ(t->Definition(), r.definition);
    }
    EXPECT_EQ(type(257)->BaseType(), QStringLiteral("varchar"));
    // No principal of its own, which is why the definition of 257 above has no authorization part.
    EXPECT_EQ(type(257)->Principal(), QString());
    EXPECT_EQ(type(260)->DefaultOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(type(262)->DefaultName(), QString());
    EXPECT_EQ(type(300)->Assembly(), QStringLiteral("Geometry"));
    EXPECT_EQ(type(300)->AssemblyClass(), QStringLiteral("Geometry.Point"));

    // The columns of a user-defined type carry its name and schema.
    const auto phone = column(101, QStringLiteral("Phone"));
    // The columns were read before the types, so LoadUDTs has to go back over them to fill in name
    // and schema. A column of a built-in type keeps its type and an empty schema.
    EXPECT_EQ(phone->DataType(), QStringLiteral("PhoneNumber"));
    EXPECT_EQ(phone->UDTOwner(), QStringLiteral("dbo"));
    EXPECT_EQ(column(101, QStringLiteral("CustomerID"))->DataType(), QStringLiteral("int"));
    EXPECT_EQ(column(101, QStringLiteral("CustomerID"))->UDTOwner(), QString());

    const QString loading = QStringLiteral("Loading User Defined Data Types, %1, 6, -1");
    EXPECT_EQ(progress(), (QStringList{"Locating User Defined Data Types, 0, 100, -2", loading.arg(2), loading.arg(4),
                                       loading.arg(6), loading.arg(6)}));
    EXPECT_FALSE(l().query()->Active());
}

TEST_F(TypesTest, TableTypesOn2008TakeTheirDefinitionFromTheirTable)
{
    use("db2008");
    // A column of an alias type, and a key that ignores duplicates.
    const auto typeTable = type(258)->Table();
    // The second column of the table type, Qty. It is given type 257 and no type name, so
    // [dbo].[Zip] can appear in the definition only if the reader fills in the names before it
    // writes the text.
    const auto qty = itemsOf<ISQLColumn>(typeTable->Columns()).at(1);
    qty->SetUDTType(257);
    qty->SetDataType(QString());
    // Changed on the first index alone, the primary key, so the text has to show ON there and OFF
    // at the unique key. It must happen before the load, which is when the definition is written.
    itemsOf<ISQLIndex>(typeTable->Indexes()).first()->SetIgnoreDupKey(com::WordTrue);
    ASSERT_TRUE(l().LoadUDTs());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    // The table type found again, the one the table-type reader did not
    // make passed over.
    EXPECT_EQ(root()->UDTs()->Count(), 4);
    // Of the five types counted for db2008 one is missing: 400 has no object from the table-type
    // reader, and LoadUDTs does not make one.
    EXPECT_FALSE(type(400));
    const auto lines = type(258);
    EXPECT_EQ(lines->Name(), QStringLiteral("OrderLineList"));
    EXPECT_EQ(lines->Principal(), QStringLiteral("salesadmin"));
    // Columns come first, then keys, then checks. Each line but the last ends in a comma, so the
    // check, being last, has none. Nullability is always written out, and the keys have no names.
    EXPECT_EQ(lines->Definition(),
              QStringLiteral("CREATE TYPE [dbo].[OrderLineList] AS TABLE (") + CRLF +
                  QStringLiteral("   [LineNo] [int] NOT NULL,") + CRLF +
                  QStringLiteral("   [Qty] [dbo].[Zip] NOT NULL,") + CRLF +
                  QStringLiteral("   [Price] [money] NULL,") + CRLF +
                  QStringLiteral("   PRIMARY KEY CLUSTERED ([LineNo]) WITH (IGNORE_DUP_KEY = ON),") + CRLF +
                  QStringLiteral("   UNIQUE NONCLUSTERED ([Price]) WITH (IGNORE_DUP_KEY = OFF),") + CRLF +
                  QStringLiteral("   CHECK ([Qty]>(0))") + CRLF + QStringLiteral(")") + CRLF + QStringLiteral("GO") +
                  CRLF + CRLF + QStringLiteral("-- Alter Authorization") + CRLF +
                  QStringLiteral("ALTER AUTHORIZATION ON type::[dbo].[OrderLineList] TO [salesadmin]") + CRLF +
                  QStringLiteral("GO"));
    EXPECT_EQ(type(257)->Definition(), QStringLiteral("CREATE TYPE [dbo].[Zip] FROM [char](5) NOT NULL\r\nGO"));
    // A fractional-second precision is kept.
    EXPECT_EQ(type(259)->Size(), QStringLiteral("3"));
    EXPECT_EQ(type(259)->Definition(), QStringLiteral("CREATE TYPE [dbo].[ShortTime] FROM [time](3) NULL\r\nGO"));
    EXPECT_EQ(type(300)->Definition(),
              QStringLiteral("CREATE TYPE [geo].[Point]\r\nEXTERNAL NAME [Geometry].[Geometry.Point]\r\nGO"));

    // A table type with one column and nothing else: no comma.
    root()->Clear();
    // After the Clear only the table types are read again, so the table of 258 has no columns,
    // keys or checks until one column is added by hand.
    ASSERT_TRUE(l().LoadUDTTables());
    const auto single = type(258)->Table();
    const auto only = CoSQLColumn::Create();
    only->Initialise(events->asEvents());
    only->SetColName(QStringLiteral("Id"));
    only->SetDataType(QStringLiteral("int"));
    // -1 means that the column has no user-defined type, so its data type is written without a
    // schema, as [int].
    only->SetUDTType(-1);
    only->SetNullable(com::WordTrue);
    int index = 0;
    single->Columns()->Add(only.get(), index);
    ASSERT_TRUE(l().LoadUDTs());
    // Only the beginning is compared: the case is about the list in brackets, and the part after
    // the first GO is checked above.
    EXPECT_TRUE(type(258)->Definition().startsWith(QStringLiteral("CREATE TYPE [dbo].[OrderLineList] AS TABLE (\r\n"
                                                                  "   [Id] [int] NULL\r\n)\r\nGO")))
        << type(258)->Definition().toStdString();
}

// The CLR types may fail alone: the types before them stay, the columns
// still get their type names and the reader goes on.
TEST_F(TypesTest, AFailureAmongTheClrTypesIsPassedOver)
{
    // The first run is there to learn the text of the CLR query, which is the last statement the
    // reader sends. The error can then be tied to that query without repeating its text here.
    use("db2005");
    ASSERT_TRUE(l().LoadUDTs());
    const QString clrQuery = lastStatement();
    root()->Clear();
    // The root was emptied, so tables and columns must be read again. The wrapper ends the test if
    // that fails, which the asserts inside use cannot do by themselves.
    ASSERT_NO_FATAL_FAILURE(use("db2005"));
    source->addError(clrQuery, 6522, QStringLiteral("A .NET Framework error occurred."));
    ASSERT_TRUE(l().LoadUDTs());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    // The five alias types of the six; only 300 came from the failed query.
    EXPECT_EQ(root()->UDTs()->Count(), 5);
    EXPECT_FALSE(type(300));
    // Naming the columns comes after the CLR types, so this shows that the reader went on past the
    // error and did not just return true.
    EXPECT_EQ(column(101, QStringLiteral("Phone"))->DataType(), QStringLiteral("PhoneNumber"));
    EXPECT_FALSE(l().query()->Active());
}

TEST_F(TypesTest, XmlSchemaCollectionsAreLaidOutAndNameTheirColumns)
{
    use("db2005");
    // A column whose collection is not in the list keeps an empty name.
    column(102, QStringLiteral("Memo"))->SetCollectionID(99999);
    ASSERT_TRUE(l().LoadXMLSchemaCollections());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    const auto collections = itemsOf<ISQLXMLSchemaCollection>(root()->XMLSchemaCollections());
    ASSERT_EQ(collections.size(), 2);
    // A collection without content still gives a complete statement with an empty literal. It has
    // no valid date and no principal, so neither a GO nor an authorization follows.
    const auto empty = collections[0];
    EXPECT_EQ(empty->Name(), QStringLiteral("Empty]Set"));
    EXPECT_EQ(empty->Content(), QString());
    EXPECT_FALSE(empty->Modified().isValid());
    EXPECT_EQ(empty->Definition(), QStringLiteral("CREATE XML SCHEMA COLLECTION [dbo].[Empty]]Set] AS\r\nN''"));

    const auto orders = collections[1];
    EXPECT_EQ(orders->ID(), 65536);
    EXPECT_EQ(orders->Owner(), QStringLiteral("sales"));
    EXPECT_EQ(orders->Principal(), QStringLiteral("salesadmin"));
    EXPECT_EQ(orders->Modified(), QDateTime(QDate(2009, 3, 5), QTime(8, 0), Qt::UTC));
    // One element with an apostrophe and with letters outside ASCII: the first must be doubled in
    // the definition only, the others must come through the reader unchanged.
    const QString note = QStringLiteral("<xsd:element name=\"Note\" type=\"xsd:string\" default=\"it's \u00e9t\u00e9 \u4e2d\"/>");
    // Four blanks for each level: the schema stands at 0, the element Order at 4, complexType at
    // 8, sequence at 12 and the note at 16.
    const QString content =
        QStringLiteral("<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:orders\">") +
        CRLF + QStringLiteral("    <xsd:element name=\"Order\">") + CRLF + QStringLiteral("        <xsd:complexType>") +
        CRLF + QStringLiteral("            <xsd:sequence>") + CRLF + QStringLiteral("                ") + note + CRLF +
        QStringLiteral("            </xsd:sequence>") + CRLF + QStringLiteral("        </xsd:complexType>") + CRLF +
        QStringLiteral("    </xsd:element>") + CRLF + QStringLiteral("</xsd:schema>");
    EXPECT_EQ(orders->Content(), content);
    // Content keeps the single quote, while the definition needs it doubled inside N'...'.
    // Deriving one from the other checks that nothing else differs between them.
    QString quoted = content;
    quoted.replace(u'\'', QStringLiteral("''"));
    EXPECT_EQ(orders->Definition(),
              QStringLiteral("CREATE XML SCHEMA COLLECTION [sales].[OrderSchemas] AS\r\nN'") + quoted +
                  QStringLiteral("'\r\nGO\r\n\r\nALTER AUTHORIZATION ON XML Schema Collection::[sales].[OrderSchemas] "
                                 "To [salesadmin]"));

    // The column held only the ID of its collection after the table readers; name and schema come
    // from the collection with that ID.
    const auto doc = column(102, QStringLiteral("Doc"));
    EXPECT_EQ(doc->CollectionName(), QStringLiteral("OrderSchemas"));
    EXPECT_EQ(doc->CollectionOwner(), QStringLiteral("sales"));
    EXPECT_EQ(column(102, QStringLiteral("Memo"))->CollectionName(), QString());

    EXPECT_EQ(progress(),
              (QStringList{"Locating XML Schema Collections, 0, 100, -2", "Loading XML Schema Collections, 2, 2, -1",
                           "Loading XML Schema Collections, 2, 2, -1"}));
    // One statement counts the collections and one reads them all, so the number does not grow
    // with the collections.
    EXPECT_EQ(source->statements().size(), 2);

    // None: the count alone.
    root()->Clear();
    source->clearLog();
    events->clearLog();
    // The same loader now asks the other database. Only its type answers are loaded, as the count
    // is the one statement expected.
    useDatabase("db2008");
    source->loadFile(QStringLiteral(TAMZO_LOAD_FIXTURES "/db2008/types.json"));
    ASSERT_TRUE(l().LoadXMLSchemaCollections());
    // With a count of 0 the reader returns true without asking for any rows, and no "Loading" text
    // follows.
    EXPECT_EQ(source->statements().size(), 1);
    EXPECT_EQ(progress(), QStringList{"Locating XML Schema Collections, 0, 100, -2"});
}

// A cancel in the alias loop ends the reader: no CLR types, no column
// names, no table type definitions.
TEST_F(TypesTest, CancelInTheFirstLoopStopsTheReader)
{
    use("db2008");
    // Answers are used up in the order of the calls: 0 lets the "Locating" text pass, and 1 then
    // cancels at the first "Loading" text.
    events->queueAnswer(EventsMember::UpdateProgress, 0);
    events->queueAnswer(EventsMember::UpdateProgress, 1); // at the second type
    EXPECT_FALSE(l().LoadUDTs());
    EXPECT_EQ(progress().size(), 2);
    // Only the query for the alias types was sent; the one for the CLR types, which comes after
    // the loop, was not reached.
    EXPECT_EQ(source->statements().size(), 1);
    EXPECT_EQ(root()->UDTs()->Count(), 0) << "the cancel empties the root";
    // The query has to be closed on this way out too, although the loop was left with rows still
    // unread.
    EXPECT_FALSE(l().query()->Active());
    // A cancel returns false like a failure does, but it is not reported as an error.
    EXPECT_TRUE(reports().isEmpty());
}

} // namespace

} // namespace tamzo::load::testing
