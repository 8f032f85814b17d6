// The script header: the template of option "ScriptHeader" with its
// placeholders, the executable block, the USE block, the default restored
// for an empty template, and the fall-backs.

#include "scripttestsupport.h"

#include "tamzoconstants.h"

namespace tamzo::script::testing {

namespace {

class HeaderTest : public ScriptTest
{
protected:
    void setTemplate(const QString &Text) { options->DefinitionCompareOptions()->SetScriptHeader(Text); }

    ComPtr<ISchema> newSchema(const QString &DisplayName, const QString &Server, const QString &Database)
    {
        ComPtr<ISchema> schema = CoSQLSchema::Create<ISchema>();
        schema->Initialise(events->asEvents(), nullptr, nullptr);
        schema->SetDisplayName(DisplayName);
        schema->SetServerName(Server);
        schema->SetDatabaseName(Database);
        return schema;
    }

    void initialiseWith(ISchema *SchemaA, ISchema *SchemaB)
    {
        scripter->Initialise(events->asEvents(), options.get(), SchemaA, SchemaB, nullptr, nullptr, nullptr,
                             warnings.get());
    }
};

// The default template: every line a comment, the time stamp in its fixed
// English form; the header is appended to what the text held.
TEST_F(HeaderTest, DefaultTemplateBecomesCommentLines)
{
    QString header = QStringLiteral("X\r\n");
    EXPECT_TRUE(scripter->GenerateScriptHeader(header, "Create", "Table", "dbo.Orders", "SRV.Sales"));
    EXPECT_SAME_TEXT(header, golden("header_default.sql"));
    EXPECT_TRUE(events->calls().isEmpty());
}

// Placeholders ignore case; lines between %StartExecute% and %EndExecute%
// stay statements; a line break in a value becomes a blank, so it cannot
// end a comment line; the USE block brackets the database name.
TEST_F(HeaderTest, ExecuteBlockAndUseBlock)
{
    setTemplate(QStringLiteral("Header for %action% of %ObjectType% %OBJECTNAME% ** Script Begin **\r\n"
                               "%StartExecute%\r\nPRINT '%ApplyDatabase%'\r\n%EndExecute%\r\n"
                               "Stamp %TimeStamp%\n on %ApplyServer%"));
    options->DefinitionCompareOptions()->SetAddUseInSchema(com::WordTrue);
    const ComPtr<ISchema> left = newSchema("Left", "SRV", "Sal]es");
    initialiseWith(left.get(), nullptr);

    QString header;
    EXPECT_TRUE(scripter->GenerateScriptHeader(header, "Update", "Table", "dbo.Or]ders\r\nDROP TABLE x", "Left"));
    EXPECT_SAME_TEXT(header, golden("header_execute.sql"));
}

TEST_F(HeaderTest, ServerAndDatabaseComeFromTheSchemasOrTheDisplayName)
{
    setTemplate(QStringLiteral("%ApplyServer%|%ApplyDatabase%"));
    const ComPtr<ISchema> a = newSchema("Left", "SA", "DA");
    const ComPtr<ISchema> b = newSchema("Right", "SB", "DB");
    const struct
    {
        ISchema *schemaA;
        ISchema *schemaB;
        const char *displayName;
        const char *expected;
    } rows[] = {
        {a.get(), b.get(), "Left", "SA|DA"},
        // B is taken without looking at its name.
        {a.get(), b.get(), "Other", "SB|DB"},
        {nullptr, b.get(), "Left", "SB|DB"},
        {nullptr, nullptr, "MAIN.Sales.Archive", "MAIN|Sales.Archive"},
        {nullptr, nullptr, "Sales", "Sales|"},
    };
    for (const auto &row : rows) {
        initialiseWith(row.schemaA, row.schemaB);
        QString header;
        scripter->GenerateScriptHeader(header, "A", "T", "N", row.displayName);
        EXPECT_SAME_TEXT(header, QStringLiteral("-- ") + QString::fromLatin1(row.expected) +
                                     QStringLiteral("\r\n-- ** Script Begin **\r\n"));
    }
}

// An empty template is restored to the default once and read again.
TEST_F(HeaderTest, EmptyTemplateIsRestoredToTheDefault)
{
    setTemplate(QString());
    QString header = QStringLiteral("X\r\n");
    EXPECT_TRUE(scripter->GenerateScriptHeader(header, "Create", "Table", "dbo.Orders", "SRV.Sales"));
    EXPECT_SAME_TEXT(header, golden("header_default.sql"));
    EXPECT_FALSE(options->DefinitionCompareOptions()->ScriptHeader().isEmpty());
}

// Without an options object the header is exactly the begin line,
// whatever the text held; a template that cannot be read gives the two
// warning lines and a silent report.
TEST_F(HeaderTest, FallBacks)
{
    scripter->Initialise(events->asEvents(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, warnings.get());
    QString header = QStringLiteral("held before");
    EXPECT_TRUE(scripter->GenerateScriptHeader(header, "A", "T", "N", "S.D"));
    EXPECT_SAME_TEXT(header, QStringLiteral("-- ** Script Begin **"));

    // An options object that was never initialised raises on every lookup.
    const ComPtr<IOptions> unready = CoOptions::Create();
    scripter->Initialise(events->asEvents(), unready.get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                         warnings.get());
    header = QStringLiteral("X\r\n");
    EXPECT_TRUE(scripter->GenerateScriptHeader(header, "A", "T", "N", "S.D"));
    EXPECT_SAME_TEXT(header, QStringLiteral("X\r\n-- Cannot interpret your header, check project options\r\n"
                                            "-- Please ensure you backup before running any script\r\n"
                                            "-- ** Script Begin **"));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().first().startsWith(QStringLiteral("-200|Error in Header Generation: (0) ")))
        << reports().first().toStdString();
}

} // namespace

} // namespace tamzo::script::testing
