// Recorded values as SQL literals: FormatFieldValue by field type code,
// the text literals, and values that are not of their kind's form.

#include "scripttestsupport.h"

#include "tamzoconstants.h"

#include "com/errors.h"

namespace tamzo::script::testing {

namespace {

class ValuesTest : public ScriptTest
{
protected:
    // FormatFieldValue of one value of a column "Na]me" of the given type
    // after the column text "x, "; checks the column text too.
    QString literal(int Code, const QString &Value, const QString &Type = QStringLiteral("int"),
                    const QString &BaseType = QString())
    {
        const ComPtr<IColumn> column = newColumn(QStringLiteral("Na]me"), Type);
        if (!BaseType.isEmpty())
            column->SetBaseType(BaseType);
        const ComPtr<IColumnListItem> pair = newPair(column.get(), 0, Code);
        QString columnText = QStringLiteral("x, ");
        QString result = QStringLiteral("stale");
        const bool isNull = Value == nullValue();
        scripter->FormatFieldValue(pair.get(), column.get(), columnText, isNull ? QString() : Value, isNull, result);
        EXPECT_EQ(columnText, QStringLiteral("x, ") + expectedName) << Code;
        return result;
    }

    QString expectedName = QStringLiteral("[Na]]me]");
};

// A text that may hold U+0000.
template <qsizetype N>
QString u(const char16_t (&Text)[N])
{
    return QString::fromUtf16(Text, N - 1);
}

// One row per field type code; values that are not of their kind's form
// go in as national text for the server to convert or refuse.
TEST_F(ValuesTest, LiteralsByFieldType)
{
    const QString date = QStringLiteral("3/7/2010 14:05:09.250");
    const struct
    {
        int code;
        QString value;
        const char *type;
        const char *baseType;
        QString expected;
    } rows[] = {
        {3, nullValue(), "int", "", "NULL"},
        {202, nullValue(), "nvarchar", "", "NULL"},
        // dates and times, read in the data files' one form
        {135, date, "datetime", "", "'20100307 14:05:09.250'"},
        {7, date, "datetime", "", "'20100307 14:05:09.250'"},
        {0, "12/31/1999", "datetime", "", "'19991231'"},
        {64, "1/2/2003 04:05", "datetime", "", "'20030102 04:05:00.000'"},
        {133, "3/7/2010", "date", "", "'20100307'"},
        {134, "12/30/1899 08:30:00.000", "time", "", "'18991230 08:30:00.000'"},
        // integers
        {3, "42", "int", "", "42"},
        {2, "-7", "smallint", "", "-7"},
        {20, "+9000000000", "bigint", "", "+9000000000"},
        {18, "1; DROP TABLE t", "int", "", "N'1; DROP TABLE t'"},
        {21, "", "int", "", "N''"},
        // numbers with a fraction
        {131, "12,5", "decimal", "", "12.5"},
        {6, "1234.5678", "money", "", "1234.5678"},
        {5, "1.5E20", "float", "", "1.5E20"},
        {4, "-.25", "real", "", "-.25"},
        {14, "1,2,3", "decimal", "", "N'1,2,3'"},
        {139, "0) OR (1=1", "decimal", "", "N'0) OR (1=1'"},
        // national and plain text
        {202, "O'Brien", "nvarchar", "", "N'O''Brien'"},
        {130, u(u"ab\u0000cd"), "nchar", "", "N'ab'+NCHAR(0)+N'cd'"},
        {8, u(u"ab\u0000"), "nvarchar", "", "N'ab'+NCHAR(0)+N''"},
        {200, "O'Brien", "varchar", "", "'O''Brien'"},
        {129, "a\\\r\nb", "char", "", "'a'+CHAR(92)+'\r\nb'"},
        {201, "text", "text", "", "'text'"},
        {145, "12:30:00.1234567", "time", "", "'12:30:00.1234567'"},
        // datetime2 and datetimeoffset arrive as the server's text: all
        // seven digits stay
        {200, "2010-03-07 14:05:09.1234567", "datetime2", "", "'2010-03-07 14:05:09.1234567'"},
        {200, "2010-03-07 14:05:09.1234567 +02:00", "datetimeoffset", "", "'2010-03-07 14:05:09.1234567 +02:00'"},
        // bit
        {11, "True", "bit", "", "1"},
        {11, "false", "bit", "", "0"},
        {11, "-1", "bit", "", "1"},
        {11, "0", "bit", "", "0"},
        {11, "1", "bit", "", "1"},
        {11, "2", "bit", "", "N'2'"},
        // tinyint
        {17, "-5", "tinyint", "", "5"},
        {17, "200", "tinyint", "", "200"},
        {17, "x", "tinyint", "", "N'x'"},
        // uniqueidentifier
        {72, "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "uniqueidentifier", "",
         "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}'"},
        {72, "a'b", "uniqueidentifier", "", "'a''b'"},
        // binary
        {204, "ABCD", "varbinary", "", "0xABCD"},
        {128, "0x0AFF", "binary", "", "0x0AFF"},
        {205, "", "image", "", "0x"},
        {204, "0xZZ", "varbinary", "", "N'0xZZ'"},
        {204, "12 OR 1=1", "varbinary", "", "N'12 OR 1=1'"},
        // as recorded
        {132, "abc", "udt", "", "abc"},
        // xml
        {141, "<a>it's</a>", "xml", "", "CONVERT(xml,N'<a>it''s</a>',1)"},
        {203, "<a/>", "xml", "xml", "CONVERT(xml,N'<a/>',1)"},
        {203, "long 'text'", "ntext", "ntext", "N'long ''text'''"},
        // a text marked as binary digits goes in bare only with nothing else
        {200, u(u"0x\u0004ABCD"), "varchar", "", "0xABCD"},
        {200, u(u"0x\u0004AB'; DROP TABLE t --"), "varchar", "", u(u"'0x\u0004AB''; DROP TABLE t --'")},
        {202, u(u"0x\u0004; DELETE t"), "nvarchar", "", u(u"N'0x\u0004; DELETE t'")},
        // sql_variant: a type digit after U+0005
        {12, u(u"\u0005042"), "sql_variant", "", "CAST(42 as int)"},
        {12, u(u"\u00051-3"), "sql_variant", "", "CAST(-3 as smallint)"},
        {12, u(u"\u000529"), "sql_variant", "", "CAST(9 as BigInt)"},
        {12, u(u"\u000531.5"), "sql_variant", "", "CAST(1.5 as real)"},
        {12, u(u"\u000542.75"), "sql_variant", "", "CAST(2.75 as float)"},
        {12, u(u"\u000551.2500"), "sql_variant", "", "CAST(1.2500 as money)"},
        {12, u(u"\u00056") + date, "sql_variant", "", "CAST('20100307 14:05:09.250' as DateTime)"},
        {12, u(u"\u00057it's"), "sql_variant", "", "CAST(N'it''s' as NVarChar(4))"},
        {12, u(u"\u00057"), "sql_variant", "", "CAST(N'' as NVarChar(1))"},
        {12, u(u"\u00058True"), "sql_variant", "", "CAST(1 as bit)"},
        {12, u(u"\u00058False"), "sql_variant", "", "CAST(0 as bit)"},
        {12, u(u"\u000590x0AFF01"), "sql_variant", "", "CAST(0x0AFF01 as VarBinary(3))"},
        {12, u(u"\u000590xABC"), "sql_variant", "", "CAST(0xABC as VarBinary(2))"},
        {12, u(u"\u000590x"), "sql_variant", "", "CAST(0x as VarBinary(1))"},
        {12, u(u"\u000501); DROP TABLE t; --"), "sql_variant", "", "CAST(N'1); DROP TABLE t; --' as int)"},
        {12, "plain", "sql_variant", "", "CAST(N'plain' as NVarChar(5))"},
    };
    for (const auto &row : rows) {
        EXPECT_SAME_TEXT(literal(row.code, row.value, QString::fromLatin1(row.type), QString::fromLatin1(row.baseType)),
                         row.expected)
            << row.code << " " << row.value.toStdString();
    }
    EXPECT_TRUE(events->calls().isEmpty());
}

// A value that cannot be written as its type fails the row, naming the
// column, instead of leaving an empty literal.
TEST_F(ValuesTest, UnreadableValuesFailTheRow)
{
    const struct
    {
        int code;
        QString value;
        const char *message;
    } rows[] = {
        {135, "not a date", "The value of column [Na]]me] cannot be read as a date and time"},
        {7, "2010-03-07 14:05:09", "The value of column [Na]]me] cannot be read as a date and time"},
        {133, "2/30/2010", "The value of column [Na]]me] cannot be read as a date and time"},
        {12, u(u"\u00056tomorrow"), "The value of column [Na]]me] cannot be read as a date and time"},
        {12, u(u"\u000590xZZ"), "The value of column [Na]]me] is no binary value"},
    };
    for (const auto &row : rows) {
        try {
            literal(row.code, row.value);
            ADD_FAILURE() << "no failure for " << row.value.toStdString();
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(row.message));
        }
    }
}

// "$IGNORE$" is replaced by the column's name; any other column text gets
// it appended.
TEST_F(ValuesTest, ColumnText)
{
    const ComPtr<IColumn> column = newColumn(QStringLiteral("Qty"), QStringLiteral("int"));
    const ComPtr<IColumnListItem> pair = newPair(column.get(), 0, 3);
    QString text = QStringLiteral("$IGNORE$");
    QString value;
    scripter->FormatFieldValue(pair.get(), column.get(), text, QStringLiteral("1"), false, value);
    EXPECT_EQ(text, QStringLiteral("[Qty]"));
    text.clear();
    scripter->FormatFieldValue(pair.get(), column.get(), text, QStringLiteral("1"), false, value);
    EXPECT_EQ(text, QStringLiteral("[Qty]"));
}

// Server type 3: the type comes from the left column's declared type.
TEST_F(ValuesTest, LiteralsOfOtherServers)
{
    setServerType(stOracle);
    scripter->SetServerDelimiters(true);
    expectedName = QStringLiteral("\"Na]me\"");
    EXPECT_SAME_TEXT(literal(3, "42", "number"), "42");
    EXPECT_SAME_TEXT(literal(3, "12,5", "number"), "12.5");
    EXPECT_SAME_TEXT(literal(200, "3/7/2010 14:05:09", "timestamp"),
                     "TO_TIMESTAMP('3/7/2010 14:05:09', 'DD/MM/YYYY HH24:MI:SSxFF')");
    EXPECT_SAME_TEXT(literal(200, "+02 03:04:05", "interval day to second"), "+02 03:04:05");
    EXPECT_SAME_TEXT(literal(7, "O'B", "varchar2"), "'O''B'");

    // Server type 6 writes names bare.
    setServerType(stMySQL);
    scripter->SetServerDelimiters(true);
    expectedName = QStringLiteral("Na]me");
    EXPECT_SAME_TEXT(literal(3, "42"), "42");
}

// Server type 3 cuts long values into pieces of 1,024 characters.
TEST_F(ValuesTest, LongValuesOfServerType3AreCut)
{
    const QString exact(1024, u'a');
    EXPECT_EQ(scripter->SplitLongValue(exact), exact);
    EXPECT_TRUE(scripter->SplitValue.isEmpty());
    const QString longer = QString(1024, u'a') + QString(1024, u'b') + QStringLiteral("c");
    EXPECT_EQ(scripter->SplitLongValue(longer), QString());
    EXPECT_EQ(scripter->SplitValue, (QStringList{QString(1024, u'a'), QString(1024, u'b'), QStringLiteral("c")}));
}

TEST_F(ValuesTest, TextLiterals)
{
    const struct
    {
        QString text;
        bool national;
        QString expected;
    } rows[] = {
        {"O'Brien", false, "'O''Brien'"},
        {"O'Brien", true, "N'O''Brien'"},
        {"", true, "N''"},
        {u(u"a\u0000\u0000b"), true, "N'a'+NCHAR(0)+N''+NCHAR(0)+N'b'"},
        {u(u"\u0000"), false, "''+CHAR(0)+''"},
        // a backslash right before a line break would be dropped by the server
        {"a\\\r\nb", true, "N'a'+NCHAR(92)+N'\r\nb'"},
        {"a\\\nb", false, "'a'+CHAR(92)+'\nb'"},
        {"a\\\rb", false, "'a'+CHAR(92)+'\rb'"},
        // no marker of ours stands for a line break: the text is kept as it is
        {"a\\<{CRLF}>b", false, "'a\\<{CRLF}>b'"},
        {"\\\r\n\\\n", true, "N''+NCHAR(92)+N'\r\n'+NCHAR(92)+N'\n'"},
        {"a\\b\\", true, "N'a\\b\\'"},
        {u(u"0x\u0004ABCD"), false, "0xABCD"},
        {u(u"0x\u0004"), false, u(u"'0x\u0004'")},
        {u(u"0x\u0004AB' OR 1=1"), true, u(u"N'0x\u0004AB'' OR 1=1'")},
    };
    for (const auto &row : rows)
        EXPECT_SAME_TEXT(TestScripter::QuoteTextValue(row.text, row.national), row.expected);
}

// Pieces joined by "+" make at most 4,000 national characters on the
// server unless one of them is of a max type: a longer value in pieces
// starts with an empty max-typed string, so nothing of it is cut off.
TEST_F(ValuesTest, LongValuesInPiecesAreJoinedAsMaxTypes)
{
    const QString half(2500, u'x');
    const QString nul = u(u"\u0000");
    const struct
    {
        QString text;
        bool national;
        QString expected;
    } rows[] = {
        {half + nul + half, true, "CAST(N'' AS NVarChar(max))+N'" + half + "'+NCHAR(0)+N'" + half + "'"},
        {half + "\\\r\n" + half, false, "CAST('' AS VarChar(max))+'" + half + "'+CHAR(92)+'\r\n" + half + "'"},
        // at the limit, and long values without pieces, stay as they were
        {QString(1999, u'x') + nul + QString(2000, u'x'), true,
         "N'" + QString(1999, u'x') + "'+NCHAR(0)+N'" + QString(2000, u'x') + "'"},
        {half + half, true, "N'" + half + half + "'"},
    };
    for (const auto &row : rows)
        EXPECT_SAME_TEXT(TestScripter::QuoteTextValue(row.text, row.national), row.expected);
}

} // namespace

} // namespace tamzo::script::testing
