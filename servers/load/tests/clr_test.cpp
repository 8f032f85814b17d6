// The readers of CLR procedures, functions and aggregates, and triggers
// over the fixture databases (answers in clr.json): Sales2005 answers the
// type id form of the parameter queries, Sales2008 the named form.

#include "loadtestsupport.h"

#include "schemamodel/ischemamodel.h"

namespace tamzo::load::testing {

namespace {

class ClrTest : public LoadTest
{
protected:
    void use(const char *database)
    {
        loadFixture(database, "clr");
        useDatabase(database);
        l().CLRProcedures = 6;
        l().CLRFunctions = 3;
        l().CLRTriggers = 3;
    }
    TSQL2005Load &l() const { return *loaderObject(); }

    template <class I>
    com::ComPtr<I> named(const com::ComPtr<IObjectList> &list, const char *name) const
    {
        for (const auto &o : itemsOf<I>(list))
            if (o && o->Name() == QString::fromUtf8(name))
                return o;
        return {};
    }
    // A user type of the root, as the type reader leaves it.
    void addType(int id, const char *owner, const char *name)
    {
        const auto type = CoSQLUDT::Create();
        type->Initialise(events->asEvents(), options.get());
        type->SetID(id);
        type->SetOwner(QString::fromUtf8(owner));
        type->SetName(QString::fromUtf8(name));
        int index = 0;
        root()->UDTs()->Add(type.get(), index);
    }
};

TEST_F(ClrTest, ProceduresWithEveryParameterForm)
{
    use("db2005");
    // Type ids are looked up: with user types compared, the parameter
    // queries answer ids, and a user type is found in the root's list.
    l().UDTs = 1;
    setOption("CompareUDTs", -1);
    addType(257, "sales", "Money");
    ASSERT_TRUE(l().LoadCLRProcedures());

    // Every row without a name is reported, also one without an owner.
    const QString noName =
        QStringLiteral("-15|CLR Procedure Name is Unexpectedly Null##Procedure  does not have a required name "
                       "reference which may indicate a problem with the procedure definition. You may need to repair "
                       "the procedure.\\n\\nAlert! This procedure cannot be compared and has been ignored.");
    const QStringList expectedReports{
        QStringLiteral("-15|") + OwnerNullMessage(SQL2005Flavour, QStringLiteral("Procedure "), QStringLiteral("Lost")),
        noName, noName};
    EXPECT_EQ(reports(), expectedReports);

    const struct
    {
        const char *name;
        QString definition;
    } cases[] = {
        {"ImportOrders",
         lines({"CREATE PROCEDURE [sales].[ImportOrders]", "\t@name [nvarchar](max), ",
                "\t@code [nvarchar](50) = N'O''K', ", "\t@bin [varbinary](16), ", "\t@amount [decimal](10, 2) OUTPUT, ",
                "\t@at [time](3), ", "\t@n [int] = 5, ", "\t@when [datetime] = '2010-01-01'",
                " WITH EXECUTE AS CALLER", "AS", "EXTERNAL NAME [SalesClr].[Sales.Procs].[Import]"})},
        // No parameters: the line break follows the CREATE line at once.
        {"Ping", lines({"CREATE PROCEDURE [dbo].[Ping]", " WITH EXECUTE AS OWNER", "AS",
                        "EXTERNAL NAME [SalesClr].[Sales.Procs].[Ping]"})},
        {"AsUser", lines({"CREATE PROCEDURE [dbo].[AsUser]", "\t@amount [sales].[Money]",
                          " WITH EXECUTE AS N'app''User'", "AS", "EXTERNAL NAME [Sales]]Clr].[Sales.Procs].[AsUser]"})},
    };
    ASSERT_EQ(root()->Procedures()->Count(), 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto procedure = named<ISQLStoredProcedure>(root()->Procedures(), c.name);
        ASSERT_TRUE(procedure);
        EXPECT_EQ(procedure->Definition(), c.definition);
        EXPECT_EQ(procedure->ProcedureType(), ptCLR);
        EXPECT_FALSE(procedure->Encrypted());
    }
    EXPECT_EQ(named<ISQLStoredProcedure>(root()->Procedures(), "Ping")->Principal(), QStringLiteral("dbo"));
}

TEST_F(ClrTest, ProcedureParametersByTypeName)
{
    use("db2008");
    l().UDTs = 1;
    setOption("CompareUDTs", 0);
    ASSERT_TRUE(l().LoadCLRProcedures());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    const auto procedure = named<ISQLStoredProcedure>(root()->Procedures(), "ImportOrders");
    ASSERT_TRUE(procedure);
    // An alias type by its schema and name, without a length; datetime2
    // and datetimeoffset with their fractional-second precision.
    EXPECT_EQ(procedure->Definition(),
              lines({"CREATE PROCEDURE [sales].[ImportOrders]", "\t@name [nvarchar](50), ",
                     "\t@amount [sales].[Money] OUTPUT, ", "\t@stamp [datetime2](3), ", "\t@moment [datetimeoffset](5)",
                     " WITH EXECUTE AS CALLER", "AS",
                     "EXTERNAL NAME [SalesClr].[Sales.Procs].[Import]"}));
}

TEST_F(ClrTest, ScalarTableValuedFunctionsAndAggregates)
{
    use("db2005");
    ASSERT_TRUE(l().LoadCLRFunctions());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
    const struct
    {
        const char *name;
        int type;
        bool nullOnNull;
        QString definition;
    } cases[] = {
        {"Clean", ftCLRScalar, true,
         lines({"CREATE FUNCTION [dbo].[Clean](@text [nvarchar](100))",
                "RETURNS [nvarchar](max) WITH EXECUTE AS CALLER , RETURNS NULL ON NULL INPUT", "AS",
                "EXTERNAL NAME [SalesClr].[Sales.Funcs].[Clean]"})},
        {"Split", ftCLRTable, false,
         lines({"CREATE FUNCTION [dbo].[Split](@list [nvarchar](max), @sep [nchar](1) = N',')", "RETURNS TABLE (",
                "\t[Pos] [int],", "\t[Item]]] [nvarchar](10) COLLATE Latin1_General_CI_AS", ") WITH EXECUTE AS SELF",
                "AS", "EXTERNAL NAME [SalesClr].[Sales.Funcs].[Split]"})},
        // An aggregate: class only, no EXECUTE AS.
        {"Concat", ftAggregate, false,
         lines({"CREATE AGGREGATE [dbo].[Concat](@value [nvarchar](200))", "RETURNS [nvarchar](max)",
                "EXTERNAL NAME [SalesClr].[Sales.Concat]"})},
    };
    ASSERT_EQ(root()->Functions()->Count(), 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto function = named<ISQLUserFunction>(root()->Functions(), c.name);
        ASSERT_TRUE(function);
        EXPECT_EQ(function->Definition(), c.definition);
        EXPECT_EQ(function->FunctionType(), c.type);
        EXPECT_EQ(bool(function->NullOnNullInput()), c.nullOnNull);
    }
}

TEST_F(ClrTest, TriggersOnTablesAndOnTheDatabase)
{
    use("db2005");
    const auto table = CoSQLTable::Create();
    table->Initialise(events->asEvents(), options.get());
    table->SetID(101);
    table->SetOwner(QStringLiteral("sales"));
    table->SetName(QStringLiteral("Orders"));
    int index = 0;
    root()->Tables()->Add(table.get(), index);
    // A T-SQL trigger whose table is not loaded stays as it is.
    const auto sqlTrigger = CoSQLTrigger::Create();
    sqlTrigger->Initialise(events->asEvents(), options.get());
    sqlTrigger->SetID(650);
    sqlTrigger->SetParentID(101);
    sqlTrigger->SetTriggerType(ttSQL);
    root()->Triggers()->Add(sqlTrigger.get(), index);

    ASSERT_TRUE(l().LoadCLRTriggers());
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();

    // On the database: its DDL events after AFTER.
    ASSERT_EQ(root()->DDLTriggers()->Count(), 1);
    const auto ddl = itemsOf<ISQLTrigger>(root()->DDLTriggers())[0];
    EXPECT_EQ(ddl->Definition(), lines({"CREATE TRIGGER [AuditDDL] ON DATABASE", "WITH EXECUTE AS CALLER",
                                        "AFTER CREATE_TABLE, ALTER_TABLE", "AS",
                                        "EXTERNAL NAME [SalesClr].[Sales.Triggers].[Ddl]"}));
    EXPECT_EQ(ddl->TriggerOwner(), toDB);
    EXPECT_EQ(ddl->ObjectType(), otDDLTrigger);
    EXPECT_FALSE(ddl->Attached());

    const auto audit = named<ISQLTrigger>(root()->Triggers(), "OrdersAudit");
    ASSERT_TRUE(audit);
    EXPECT_EQ(audit->Definition(), lines({"CREATE TRIGGER [OrdersAudit] ON [sales].[Orders]", "WITH EXECUTE AS OWNER",
                                          "AFTER INSERT, DELETE", "AS",
                                          "EXTERNAL NAME [SalesClr].[Sales.Triggers].[Audit]"}));
    const auto update = named<ISQLTrigger>(root()->Triggers(), "OrdersUpd");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->Definition(), lines({"CREATE TRIGGER [OrdersUpd] ON [sales].[Orders]", "WITH EXECUTE AS CALLER",
                                           "INSTEAD OF UPDATE", "AS", "EXTERNAL NAME [SalesClr].[Sales.Triggers].[Upd]"}));
    EXPECT_FALSE(update->Enabled());
    EXPECT_EQ(update->TriggerType(), ttCLR);
    EXPECT_EQ(update->OwnerName(), QStringLiteral("Orders"));

    // The CLR triggers are attached to their table, the T-SQL one is passed by.
    EXPECT_TRUE(audit->Attached());
    EXPECT_EQ(table->Triggers()->Count(), 2);
    EXPECT_FALSE(sqlTrigger->Attached());
    EXPECT_EQ(progress().last(), QStringLiteral("Loading CLR Triggers, 3, 3, -1"));
}

TEST_F(ClrTest, ShippedObjectFiltersOfTheDetailQueries)
{
    // With extended properties not readable, every query ends its filter
    // in the short form; with system objects loaded, the column.
    use("db2005");
    root()->SetPropertiesFailed(com::WordTrue);
    source->setUnexpectedQueryHandler([](const QString &) {});
    EXPECT_FALSE(l().LoadCLRFunctions());
    ASSERT_FALSE(source->unexpectedQueries().isEmpty());
    const QString parameters = source->unexpectedQueries().first();
    EXPECT_TRUE(parameters.contains(QStringLiteral("Else 0 end AS bit) = 0\r\nOrder By f.object_id, p.is_output")))
        << parameters.toStdString();
}

TEST_F(ClrTest, TheDefinitionPassTakesTheBuiltTextsAsItsOwn)
{
    // The built texts go through the pass that follows a load like the
    // texts of T-SQL modules: the owner is cut out and its place noted.
    use("db2005");
    ASSERT_TRUE(l().LoadCLRFunctions());
    ASSERT_TRUE(l().UpdateDefinitions()) << reports().join('\n').toStdString();
    const auto clean = itemsOf<ISQLUserFunction>(root()->Functions())[0];
    EXPECT_TRUE(clean->QualifiedName());
    EXPECT_FALSE(clean->Definition().contains(QStringLiteral("[dbo].[Clean]"))) << clean->Definition().toStdString();
    ASSERT_TRUE(l().InsertOwnersIntoDefinitions());
    EXPECT_TRUE(clean->Definition().contains(QStringLiteral("CREATE FUNCTION [dbo].[Clean](@text")))
        << clean->Definition().toStdString();
}

} // namespace

} // namespace tamzo::load::testing
