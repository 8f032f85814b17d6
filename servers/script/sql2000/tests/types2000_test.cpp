// SQL Server 2000 user-defined data types as whole scripts: added with
// sp_addtype and its bindings (sizes of -1, unsized and nullable types, a
// quote in a name), dropped and made again with the columns of two tables
// moved to the base type and back (each keeping its NULL or NOT NULL),
// changed in place, dropped; what makes a type be made again (owner under
// "IgnoreObjectNameCase", base type, size, nullability); the columns
// found by name under the option; a failed sorting of the changed parts.

#include "golden2000.h"
#include "sqlscripter.h"
#include "sql2008testsupport.h"

#include "iwarnings.h"
#include "tamzoconstants.h"

namespace tamzo::script::testing {
namespace {

class Types2000Test : public ScripterTest<TSQLScripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        initialise(false);
    }

    void ignoreCase(bool Value)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(Value ? com::WordTrue : com::WordFalse);
    }

    ComPtr<IUDT> alias(const QString &Owner, const QString &Name, const QString &Base, const QString &Size,
                       bool Nullable)
    {
        const ComPtr<IUDT> t = newObject<IUDT>(otUDT);
        t->SetOwner(Owner);
        t->SetName(Name);
        t->SetBaseType(Base);
        t->SetSize(Size);
        t->SetNullable(Nullable ? com::WordTrue : com::WordFalse);
        labels->set(t, Owner + u'.' + Name);
        return t;
    }
    // A table of the target's schema with one column of the type TypeName
    // (its base type and size as the loader keeps them) and an int column.
    void usingTable(int ID, const QString &Name, const QString &Column, const QString &TypeName,
                    const QString &Base, const QString &Size, bool Nullable)
    {
        table(QStringLiteral("dbo"), Name,
              {{.name = "ID", .type = "int", .nullable = false},
               {.name = Column,
                .type = TypeName,
                .size = Size,
                .nullable = Nullable,
                .more = [Base](ISQLColumn *c) { c->SetBaseType(Base); }}},
              schemaA.get(), ID);
    }

    QString added(IUDT *Type)
    {
        QString text = QStringLiteral("old");
        ok = scripter->ScriptAddedUDT(text, Type, Type, QStringLiteral("SalesA"), nullptr);
        return text;
    }
    QString deleted(IUDT *Type)
    {
        QString text = QStringLiteral("old");
        ok = scripter->ScriptDeletedUDT(text, Type, Type, QStringLiteral("SalesA"), schemaA.get());
        return text;
    }
    QString modified(IUDT *Current, IUDT *New, const ComPtr<IBaseCompare> &Given = {})
    {
        const ComPtr<IBaseCompare> pair = Given ? Given : newPair(otUDT, Current, New, fxModifyLeft);
        QString text = QStringLiteral("old");
        ok = scripter->ScriptModifiedUDT(text, Current, New, Current, New, pair.query<IUDTCompare>().get(),
                                         QStringLiteral("SalesA"), nullptr, nullptr, schemaA.get(), schemaB.get());
        return text;
    }

    bool ok = false;
};

TEST_F(Types2000Test, TypeStatements)
{
    const struct
    {
        const char *what;
        QString base, size;
        bool nullable;
        QString expected;
    } rows[] = {
        {"sized", "varchar", "20", false, "exec sp_addtype N'Pho''ne', 'varchar(20)', 'NOT NULL', N'd''bo'"},
        {"-1 on nvarchar", "nvarchar", "-1", false, "exec sp_addtype N'Pho''ne', 'nvarchar(4000)', 'NOT NULL', N'd''bo'"},
        {"-1 on varbinary", "varbinary", "-1", true, "exec sp_addtype N'Pho''ne', 'varbinary(8000)', 'NULL', N'd''bo'"},
        {"-1 on varchar", "varchar", "-1", true, "exec sp_addtype N'Pho''ne', 'varchar(8000)', 'NULL', N'd''bo'"},
        {"a size on an unsized type", "int", "4", true, "exec sp_addtype N'Pho''ne', 'int', 'NULL', N'd''bo'"},
        {"precision and scale", "decimal", "9, 2", false, "exec sp_addtype N'Pho''ne', 'decimal(9, 2)', 'NOT NULL', N'd''bo'"},
        {"no size", "char", "", true, "exec sp_addtype N'Pho''ne', 'char', 'NULL', N'd''bo'"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ComPtr<IUDT> t = alias("d'bo", "Pho'ne", row.base, row.size, row.nullable);
        EXPECT_EQ(scripter->AliasTypeStatement(t.get()), row.expected);
    }
    const ComPtr<IUDT> t = alias("d'bo", "Pho'ne", "int", "", true);
    EXPECT_EQ(scripter->TypeDropStatement(t.get()), "exec sp_droptype N'Pho''ne'");
}

TEST_F(Types2000Test, AddedWithBindingsAndProperty)
{
    const ComPtr<IUDT> t = alias("dbo", "Pho'ne", "varchar", "20", false);
    t->SetRuleOwner(QStringLiteral("dbo"));
    t->SetRuleName(QStringLiteral("r_phone"));
    t->SetDefaultOwner(QStringLiteral("dbo"));
    t->SetDefaultName(QStringLiteral("No]ne"));
    addProperty(t.get(), QStringLiteral("TYPE"), QStringLiteral("MS_Description"), QStringLiteral("A phone"));
    EXPECT_SAME_TEXT(added(t.get()), goldenScript(QStringLiteral("udt_added.sql")));
    EXPECT_TRUE(ok);
}

// Size changed: both tables' columns moved to varchar (20) with their own
// NULL or NOT NULL, the bindings taken off, the type dropped and made
// again with its bindings, the columns pointed back; the column of
// another type is left alone.
TEST_F(Types2000Test, RecreatedWithTwoTables)
{
    usingTable(101, "Customers", "Tel", "Phone", "varchar", "20", false);
    usingTable(102, "Suppliers", "Fax", "Phone", "varchar", "20", true);
    usingTable(103, "Notes", "Code", "Code", "varchar", "20", false);
    const ComPtr<IUDT> current = alias("dbo", "Phone", "varchar", "20", false);
    const ComPtr<IUDT> wanted = alias("dbo", "Phone", "varchar", "30", false);
    for (IUDT *t : {current.get(), wanted.get()}) {
        t->SetRuleOwner(QStringLiteral("dbo"));
        t->SetRuleName(QStringLiteral("r_phone"));
        t->SetDefaultOwner(QStringLiteral("dbo"));
        t->SetDefaultName(QStringLiteral("d_phone"));
    }
    EXPECT_SAME_TEXT(modified(current.get(), wanted.get()), goldenScript(QStringLiteral("udt_recreated.sql")));
    EXPECT_TRUE(ok);
}

TEST_F(Types2000Test, WhatMakesTheTypeAgain)
{
    usingTable(101, "Customers", "Tel", "Phone", "varchar", "20", false);
    const struct
    {
        const char *what;
        QString owner, base, size;
        bool nullable;
        QString defaultName;
        bool ignoreCase;
        bool recreated;
    } rows[] = {
        {"nothing differs", "dbo", "varchar", "20", false, "", false, false},
        {"owner", "hr", "varchar", "20", false, "", false, true},
        {"owner in another case, case counting", "DBO", "varchar", "20", false, "", false, true},
        {"owner in another case, case ignored", "DBO", "varchar", "20", false, "", true, false},
        {"base type", "dbo", "char", "20", false, "", false, true},
        {"size", "dbo", "varchar", "21", false, "", false, true},
        {"nullability alone", "dbo", "varchar", "20", true, "", false, true},
        {"a default alone", "dbo", "varchar", "20", false, "d_phone", false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ignoreCase(row.ignoreCase);
        const ComPtr<IUDT> current = alias("dbo", "Phone", "varchar", "20", false);
        const ComPtr<IUDT> wanted = alias(row.owner, "Phone", row.base, row.size, row.nullable);
        wanted->SetDefaultOwner(QStringLiteral("dbo"));
        wanted->SetDefaultName(row.defaultName);
        const QString text = modified(current.get(), wanted.get());
        EXPECT_TRUE(ok);
        EXPECT_EQ(text.contains("exec sp_droptype N'Phone'"), row.recreated) << text.toStdString();
        EXPECT_EQ(text.contains("ALTER COLUMN [Tel] varchar (20) NOT NULL"), row.recreated);
        EXPECT_EQ(text.contains("ALTER COLUMN [Tel] [Phone] NOT NULL"), row.recreated);
        EXPECT_EQ(text.contains("exec sp_bindefault N'[dbo].[d_phone]', N'Phone', futureonly"),
                  !row.defaultName.isEmpty());
        EXPECT_TRUE(text.startsWith(QStringLiteral("-- Update User Defined Type dbo.Phone on SalesB\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("PRINT 'dbo.Phone User Defined Data Type Updated Successfully'")));
    }
}

TEST_F(Types2000Test, BindingsChangedInPlace)
{
    const ComPtr<IUDT> current = alias("dbo", "Phone", "varchar", "20", false);
    current->SetDefaultOwner(QStringLiteral("dbo"));
    current->SetDefaultName(QStringLiteral("d_old"));
    current->SetRuleOwner(QStringLiteral("dbo"));
    current->SetRuleName(QStringLiteral("r_phone"));
    const ComPtr<IUDT> wanted = alias("dbo", "Phone", "varchar", "20", false);
    wanted->SetDefaultOwner(QStringLiteral("dbo"));
    wanted->SetDefaultName(QStringLiteral("d_new"));
    wanted->SetRuleOwner(QStringLiteral("dbo"));
    wanted->SetRuleName(QStringLiteral("r_phone"));
    const QString text = modified(current.get(), wanted.get());
    EXPECT_TRUE(ok);
    const QString body = guardedAfterEmpty({"   exec sp_unbindefault N'Phone'"}).join(QStringLiteral("\r\n")) +
                         QStringLiteral("\r\n") +
                         guardedAfterEmpty({"   exec sp_bindefault N'[dbo].[d_new]', N'Phone', futureonly"})
                             .join(QStringLiteral("\r\n"));
    EXPECT_TRUE(text.contains(body)) << text.toStdString();
    EXPECT_FALSE(text.contains("rule"));
}

TEST_F(Types2000Test, DroppedAfterItsColumnsAreMoved)
{
    usingTable(101, "Customers", "Tel", "Phone", "nvarchar", "-1", false);
    const ComPtr<IUDT> t = alias("dbo", "Phone", "nvarchar", "-1", false);
    t->SetRuleOwner(QStringLiteral("dbo"));
    t->SetRuleName(QStringLiteral("r_phone"));
    EXPECT_SAME_TEXT(deleted(t.get()), goldenScript(QStringLiteral("udt_dropped.sql")));
    EXPECT_TRUE(ok);
}

// Columns are found by the type's name alone (SQL Server 2000 columns name
// no type owner), letter case by the option.
TEST_F(Types2000Test, ColumnsFoundByNameUnderTheOption)
{
    usingTable(101, "Customers", "Tel", "phone", "varchar", "20", false);
    table(QStringLiteral("dbo"), QStringLiteral("Others"),
          {{.name = "Alt", .type = "Phone", .size = "20", .nullable = true, .more = [](ISQLColumn *c) {
                c->SetBaseType(QStringLiteral("varchar"));
                c->SetUDTOwner(QStringLiteral("hr"));
            }}},
          schemaA.get(), 104);
    const ComPtr<IUDT> t = alias("dbo", "Phone", "varchar", "20", false);
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        ignoreCase(ignore);
        QString text;
        ASSERT_TRUE(scripter->RecreateUDTReferences(text, schemaA.get(), t.get()));
        EXPECT_EQ(text.contains("ALTER TABLE [dbo].[Customers] ALTER COLUMN [Tel] [Phone] NOT NULL"), ignore);
        EXPECT_TRUE(text.contains("ALTER TABLE [dbo].[Others] ALTER COLUMN [Alt] [Phone] NULL"));
    }
}

TEST_F(Types2000Test, FailedSortingEndsWithoutAReportOfItsOwn)
{
    WorkListWatch watch;
    watch.state().refuseAdds = true;
    const ComPtr<IUDT> current = alias("dbo", "Phone", "varchar", "20", false);
    const ComPtr<IUDT> wanted = alias("dbo", "Phone", "varchar", "20", false);
    const ComPtr<IExtendedProperty> old = addProperty(current.get(), "TYPE", "MS_Description", "old");
    const ComPtr<IExtendedProperty> now = addProperty(wanted.get(), "TYPE", "MS_Description", "new");
    const ComPtr<IBaseCompare> pair = newPair(otUDT, current.get(), wanted.get(), fxModifyLeft);
    addSubPairs(pair.get(), diff::slProperties, {newPair(otDB, old.get(), now.get(), fxModifyLeft)});
    modified(current.get(), wanted.get(), pair);
    EXPECT_FALSE(ok);
    EXPECT_EQ(reports(), QStringList{"0|Error in DeterminePropertyStatus 2000: A work list refused an entry"});
    EXPECT_EQ(watch.state().alive, 0);
    events->clearLog();
    QString text;
    EXPECT_FALSE(scripter->ScriptModifiedUDT(text, current.get(), wanted.get(), current.get(), wanted.get(), nullptr,
                                             QStringLiteral("SalesA"), nullptr, nullptr, schemaA.get(), nullptr));
    EXPECT_TRUE(reports().value(0).startsWith(QStringLiteral("0|Error in ScriptModifiedUDT - 2000 2000: ")));
}

// A type whose column is the key of its table's primary key, and that a
// procedure takes as a parameter: SQL Server 2000 can neither alter that
// column nor drop a type a parameter has, so the type is left as it is
// (a comment, a warning each time) and its changed bindings are written
// where it stands.
TEST_F(Types2000Test, ATypeThatCannotBeTakenOffIsLeftWithAWarning)
{
    const ComPtr<IWarnings> warnings = initialiseWithWarnings();
    usingTable(101, "Customers", "Tel", "Phone", "varchar", "20", false);
    const ComPtr<ITable> customers = listEntry<ITable>(schemaA->Tables().get(), 0);
    const ComPtr<IIndex> key = CoSQLIndex::Create<IIndex>();
    key->SetIndexName(QStringLiteral("PK_Customers"));
    const ComPtr<IConstraintCol> keyColumn = CoSQLConstraintCol::Create<IConstraintCol>();
    keyColumn->SetColName(QStringLiteral("Tel"));
    int at = 0;
    key->Columns()->Add(keyColumn.get(), at);
    customers->Indexes()->Add(key.get(), at);
    const ComPtr<IComplexDefinition> call =
        storedCode(otSP, "dbo", "CallCustomer", "CREATE PROCEDURE dbo.CallCustomer @Tel [dbo].[Phone]\r\nAS\r\nSELECT 1");
    schemaA->Procedures()->Add(call.get(), at);
    const ComPtr<IUDT> current = alias("dbo", "Phone", "varchar", "20", false);
    const ComPtr<IUDT> wanted = alias("dbo", "Phone", "varchar", "30", false);
    wanted->SetRuleOwner(QStringLiteral("dbo"));
    wanted->SetRuleName(QStringLiteral("r_phone"));
    EXPECT_SAME_TEXT(modified(current.get(), wanted.get()), goldenScript(QStringLiteral("udt_left_in_use.sql")));
    EXPECT_TRUE(ok);
    ASSERT_EQ(warnings->WarningCount(), 1);
    EXPECT_EQ(warnings->GetWarning(0)->Message(),
              QStringLiteral("In Use|User defined data type [dbo].[Phone] is left as it is: its definition changes, "
                             "and SQL Server cannot drop it while column [dbo].[Customers].[Tel] (in index "
                             "[PK_Customers]) and procedure [dbo].[CallCustomer] use it."));
}

} // namespace
} // namespace tamzo::script::testing
