// The SQL Server 2000 forms of the shared statements byte for byte: the
// header and footer, extended properties (level-0 'User'), permissions
// (the column list after the securable, action numbers named) and the
// full-text catalog scripts with the removal of the indexes on a catalog.

#include "sqlscripter.h"
#include "sql2008testsupport.h"

#include "tamzoconstants.h"
#include "texthelpers.h"

namespace tamzo::script::testing {
namespace {

class Statements2000Test : public ScripterTest<TSQLScripter>
{
};

TEST_F(Statements2000Test, HeaderAndFooterByActionAndFlags)
{
    const struct
    {
        const char *action;
        const char *done;
        bool transaction;
        bool setOptions;
        QString name;
        QString progress;
        QString success;
        QString failure;
    } rows[] = {
        {"Create", "Added", true, true, "Orders", "Creating Orders View", "Orders View Added Successfully",
         "Failed To Add Orders View"},
        {"Delete", "Deleted", false, false, "O'B", "Deleting O''B View", "O''B View Deleted Successfully", ""},
        {"Update", "Updated", true, false, "a\r\nGO", "Updating a GO View", "a GO View Updated Successfully",
         "Failed To Update a GO View"},
        {"Rename", "Renamed", true, true, "", "Updating  View", " View Renamed Successfully", "Failed To Update  View"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.action);
        QString script;
        ASSERT_TRUE(scripter->CreateScriptHeader(script, row.action, "View", row.name, "DispA", row.transaction,
                                                 row.setOptions));
        ASSERT_TRUE(scripter->CreateScriptFooter(script, row.done, "View", row.name, row.transaction));
        QStringList lines = {"-- " + QString::fromLatin1(row.action) + " View " + row.name + " on SalesA",
                             "-- ** Script Begin **"};
        if (row.transaction)
            lines << kTransactionLines;
        lines << "PRINT '" + row.progress + u'\'' << "GO";
        if (row.setOptions)
            lines << kSetOptionLines;
        lines << footerLines(row.success, row.failure, row.transaction);
        // The header template holds the name as given.
        EXPECT_SAME_TEXT(script.mid(script.indexOf("-- ** Script Begin **")),
                         crlf(lines).mid(crlf(lines).indexOf("-- ** Script Begin **")));
    }
}

// ---- extended properties ----

struct Levels
{
    QString parentOwner, parentType, parent, ownerType, ownerName;
};

class Properties2000Test : public Statements2000Test
{
protected:
    ComPtr<IExtendedProperty> property(const QString &Name, const QString &Value, const Levels &L = {},
                                       bool ForeignKey = false)
    {
        const ComPtr<IExtendedProperty> p = newObject<IExtendedProperty>(otDB);
        p->SetPropName(Name);
        p->SetPropValue(Value);
        p->SetParentOwner(L.parentOwner);
        p->SetParentType(L.parentType);
        p->SetParent(L.parent);
        p->SetOwnerType(L.ownerType);
        p->SetOwnerName(L.ownerName);
        p->SetForeignKey(ForeignKey ? com::WordTrue : com::WordFalse);
        return p;
    }
    ComPtr<IPropertyList> list(const QList<ComPtr<IExtendedProperty>> &Properties)
    {
        QList<ComPtr<com::IDispatch>> items;
        for (const auto &p : Properties)
            items << ComPtr<com::IDispatch>(p);
        return newPropertyList(items);
    }
    static QString batch(const QString &Statement, bool NoErrorCheck = false)
    {
        return QStringLiteral("\r\n") + (NoErrorCheck ? QString() : kGuard + QStringLiteral("   ")) + Statement +
               QStringLiteral("\r\nGO\r\n");
    }
};

TEST_F(Properties2000Test, StatementsNameTheOwnerAsUser)
{
    const auto full = property("MS_Description", "It''s", {"dbo", "Table", "T", "Column", "C"});
    const auto none = property("P", "v");
    const auto levelTwoOnly = property("Q", "w", {"", "", "", "Column", "C"});
    const auto odd = property("R", "a'b"); // not as a loader holds it: an odd quote
    const auto properties = list({full, none, levelTwoOnly, odd});
    QString added, modified, dropped;
    ASSERT_TRUE(scripter->ScriptAddedProperties(added, properties.get(), nullptr, false, false, false));
    ASSERT_TRUE(scripter->ScriptModifiedProperties(modified, properties.get(), nullptr, false, false, true));
    ASSERT_TRUE(scripter->ScriptDeletedProperties(dropped, properties.get(), nullptr, false));
    EXPECT_SAME_TEXT(added, batch("exec sp_addextendedproperty  N'MS_Description', N'It''s', 'User', N'dbo', "
                                  "'Table', N'T', 'Column', N'C'") +
                                batch("exec sp_addextendedproperty  N'P', N'v'") +
                                batch("exec sp_addextendedproperty  N'Q', N'w', 'Column', N'C'") +
                                batch("exec sp_addextendedproperty  N'R', N'a''b'"));
    EXPECT_SAME_TEXT(modified, batch("exec sp_updateextendedproperty N'MS_Description', N'It''s', 'User', N'dbo', "
                                     "'Table', N'T', 'Column', N'C'",
                                     true) +
                                   batch("exec sp_updateextendedproperty N'P', N'v'", true) +
                                   batch("exec sp_updateextendedproperty N'Q', N'w', 'Column', N'C'", true) +
                                   batch("exec sp_updateextendedproperty N'R', N'a''b'", true));
    EXPECT_SAME_TEXT(dropped, batch("exec sp_dropextendedproperty N'MS_Description', 'User', N'dbo', 'Table', N'T', "
                                    "'Column', N'C'") +
                                  batch("exec sp_dropextendedproperty N'P'") +
                                  batch("exec sp_dropextendedproperty N'Q', 'Column', N'C'") +
                                  batch("exec sp_dropextendedproperty N'R'"));
    EXPECT_FALSE(added.contains("'Schema'") || modified.contains("'Schema'") || dropped.contains("'Schema'"));
}

TEST_F(Properties2000Test, FiltersAndTheForeignKeyHeading)
{
    const auto col1 = property("A", "1", {"dbo", "Table", "T", "Column", "col1"});
    const auto col1Upper = property("B", "2", {"dbo", "Table", "T", "Column", "COL1"});
    const auto col2 = property("C", "3", {"dbo", "Table", "T", "Column", "col2"});
    const auto key = property("K", "4", {"dbo", "Table", "T", "Constraint", "FK1"}, true);
    const auto properties = list({col1, col1Upper, col2, key});

    QString owned;
    ASSERT_TRUE(scripter->ScriptAddedProperties(owned, properties.get(), nullptr, true, false, true, "  Col1 "));
    EXPECT_SAME_TEXT(owned, batch("exec sp_addextendedproperty  N'A', N'1', 'User', N'dbo', 'Table', N'T', "
                                  "'Column', N'col1'",
                                  true) +
                                batch("exec sp_addextendedproperty  N'B', N'2', 'User', N'dbo', 'Table', N'T', "
                                      "'Column', N'COL1'",
                                      true));
    QString keysOnly;
    ASSERT_TRUE(scripter->ScriptAddedProperties(keysOnly, properties.get(), nullptr, false, true, true));
    EXPECT_SAME_TEXT(keysOnly, batch("exec sp_addextendedproperty  N'K', N'4', 'User', N'dbo', 'Table', N'T', "
                                     "'Constraint', N'FK1'",
                                     true));

    QString fk;
    bool headerWritten = false;
    ASSERT_TRUE(scripter->ScriptFKAddedProperties(fk, properties.get(), nullptr, true, headerWritten));
    ASSERT_TRUE(scripter->ScriptFKModifiedProperties(fk, properties.get(), nullptr, true, headerWritten));
    EXPECT_TRUE(headerWritten);
    EXPECT_EQ(fk.count("-- Adding Foreign Keys"), 1);
    EXPECT_SAME_TEXT(fk, "\r\n-- Adding Foreign Keys\r\n" +
                             batch("exec sp_addextendedproperty  N'K', N'4', 'User', N'dbo', 'Table', N'T', "
                                   "'Constraint', N'FK1'",
                                   true) +
                             batch("exec sp_updateextendedproperty N'K', N'4', 'User', N'dbo', 'Table', N'T', "
                                   "'Constraint', N'FK1'",
                                   true));
}

// ---- permissions ----

struct P
{
    QString user;
    QString action;
    QString column = {};
    int protect = 205;
    bool database = false;
    int actionCode = 0;
};

class Permissions2000Test : public Statements2000Test
{
protected:
    ComPtr<IPropertyList> list(const QList<P> &Permissions)
    {
        QList<ComPtr<com::IDispatch>> items;
        for (const P &p : Permissions) {
            const ComPtr<IPermission> permission = CoSQLPermission::Create<IPermission>();
            permission->SetUser(p.user);
            permission->SetActionName(p.action);
            permission->SetAction(p.actionCode);
            permission->SetColumn(p.column);
            permission->SetProtectType(p.protect);
            permission->SetDatabasePermission(p.database ? com::WordTrue : com::WordFalse);
            permission->SetIncludeOwner(com::WordTrue);
            items << ComPtr<com::IDispatch>(permission);
        }
        return newPropertyList(items);
    }
};

TEST_F(Permissions2000Test, StatementsPutColumnsAfterTheSecurable)
{
    const struct
    {
        const char *what;
        QList<P> permissions;
        QStringList added;
        QStringList revoked;
    } rows[] = {
        {"adjacent columns of one grantee, action and state merge",
         {{"u", "SELECT", "A"}, {"u", "SELECT", "B"}, {"u", "SELECT", "C]"}},
         {"GRANT SELECT ON [o].[t] ([A], [B], [C]]]) TO [u]", "GO"},
         {"REVOKE SELECT ON [o].[t] ([A], [B], [C]]]) TO [u]", "GO"}},
        {"only adjacent ones",
         {{"u", "SELECT", "A"}, {"v", "SELECT", "B"}, {"u", "SELECT", "C"}, {"u", "SELECT", "D", 206}},
         {"GRANT SELECT ON [o].[t] ([A]) TO [u]", "GO", "GRANT SELECT ON [o].[t] ([B]) TO [v]", "GO",
          "GRANT SELECT ON [o].[t] ([C]) TO [u]", "GO", "DENY SELECT ON [o].[t] ([D]) TO [u]", "GO"},
         {"REVOKE SELECT ON [o].[t] ([A]) TO [u]", "GO", "REVOKE SELECT ON [o].[t] ([B]) TO [v]", "GO",
          "REVOKE SELECT ON [o].[t] ([C]) TO [u]", "GO", "REVOKE SELECT ON [o].[t] ([D]) TO [u]", "GO"}},
        {"the grant option",
         {{"u", "UPDATE", "A", 204}},
         {"GRANT UPDATE ON [o].[t] ([A]) TO [u] WITH GRANT OPTION", "GO"},
         {"REVOKE GRANT OPTION FOR UPDATE ON [o].[t] ([A]) TO [u] CASCADE", "GO",
          "REVOKE UPDATE ON [o].[t] ([A]) TO [u]", "GO"}},
        {"database permissions last",
         {{"u", "CREATE TABLE", "", 205, true}, {"v", "DELETE"}},
         {"GRANT DELETE ON [o].[t] TO [v]", "GO", "GRANT CREATE TABLE ON [o].[t] TO [u]", "GO"},
         {"REVOKE DELETE ON [o].[t] TO [v]", "GO", "REVOKE CREATE TABLE ON [o].[t] TO [u]", "GO"}},
        {"the server's action number named",
         {{"u", "", "", 205, false, 193}, {"v", "", "", 206, false, 224}},
         {"GRANT SELECT ON [o].[t] TO [u]", "GO", "DENY EXECUTE ON [o].[t] TO [v]", "GO"},
         {"REVOKE SELECT ON [o].[t] TO [u]", "GO", "REVOKE EXECUTE ON [o].[t] TO [v]", "GO"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QString added, revoked;
        ASSERT_TRUE(scripter->ScriptAddedPermissions(added, list(row.permissions).get(), "o", "t", nullptr, true));
        ASSERT_TRUE(
            scripter->ScriptDeletedPermissions(revoked, list(row.permissions).get(), "o", "t", nullptr, false));
        EXPECT_SAME_TEXT(added, crlf(row.added));
        EXPECT_SAME_TEXT(revoked, crlf(row.revoked));
    }
    // With the error check, every GRANT stands after the guard.
    QString guarded;
    ASSERT_TRUE(scripter->ScriptAddedPermissions(guarded, list({{"u", "SELECT"}}).get(), "o", "t", nullptr, false));
    EXPECT_SAME_TEXT(guarded, crlf(guardedLines({"   GRANT SELECT ON [o].[t] TO [u]"})));
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(Permissions2000Test, AnUnknownActionNumberFailsWithNothingAppended)
{
    QString script = "before";
    EXPECT_FALSE(scripter->ScriptAddedPermissions(script, list({{"u", "SELECT"}, {"v", "", "", 205, false, 77}}).get(),
                                                  "o", "t", nullptr, true));
    EXPECT_EQ(script, "before");
    EXPECT_EQ(reports(), QStringList{"0|Error in ScriptAddedPermissions 2000: Unknown permission action 77"});
}

// ---- full-text catalogs ----

class Catalogs2000Test : public Statements2000Test
{
protected:
    ComPtr<ICatalog> catalog(const QString &Name)
    {
        const ComPtr<ICatalog> c = newObject<ICatalog>(otCatalog);
        c->SetName(Name);
        c->SetPath("C:\\ft");
        c->SetDefault(com::WordTrue);
        return c;
    }
    void table(ISchema *Schema, const QString &Owner, const QString &Name, const QString &Catalog,
               const QStringList &Columns)
    {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        t->SetOwner(Owner);
        t->SetName(Name);
        const ComPtr<IFullTextIndex> index = t->FullTextIndex();
        index->SetCatalog(Catalog);
        for (const QString &column : Columns) {
            const ComPtr<IFullTextColumn> c = CoSQLFullTextColumn::Create<IFullTextColumn>();
            c->SetColName(column);
            int i = 0;
            index->FullTextColumns()->Add(c.get(), i);
        }
        int i = 0;
        Schema->Tables()->Add(t.get(), i);
    }
    void setIgnoreNameCase(bool Value)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(Value ? com::WordTrue : com::WordFalse);
    }
    static QStringList head(const QString &Action, const QString &Progress, const QString &Name)
    {
        return {"-- " + Action + " Full-Text Catalog " + Name + " on SalesB", "-- ** Script Begin **",
                "PRINT '" + Progress + " " + QuoteStr(Name) + " Full-Text Catalog'", "GO"};
    }
    static QStringList foot(const QString &Done, const QString &Name)
    {
        return {"", "PRINT '" + QuoteStr(Name) + " Full-Text Catalog " + Done + " Successfully'", "GO"};
    }
};

TEST_F(Catalogs2000Test, AddedThroughSpFulltextCatalog)
{
    QString script;
    ASSERT_TRUE(scripter->ScriptAdddedCatalog(script, catalog("ft'c").get(), "DispB", nullptr));
    EXPECT_SAME_TEXT(script, crlf(head("Create", "Creating", "ft'c") +
                                  QStringList{"", "IF (SELECT DATABASEPROPERTY(DB_NAME(), 'IsFullTextEnabled')) <> 1",
                                              "   exec sp_fulltext_database 'enable'", "GO", "",
                                              "exec sp_fulltext_catalog N'ft''c', 'create'", "", "GO"} +
                                  foot("Added", "ft'c")));
}

TEST_F(Catalogs2000Test, DroppedAfterTheIndexesOnIt)
{
    const struct
    {
        const char *what;
        bool ignoreCase;
        QStringList references;
    } rows[] = {
        {"letter case ignored: both tables",
         true,
         {"", "sp_fulltext_column N'[dbo].[T''1]', N'a', 'drop'", "GO", "",
          "sp_fulltext_column N'[dbo].[T''1]', N'b', 'drop'", "GO", "", "sp_fulltext_table N'[dbo].[T''1]', 'drop'",
          "GO", "", "sp_fulltext_table N'[x].[U]', 'drop'", "GO"}},
        {"letter case compared: the exact name only",
         false,
         {"", "sp_fulltext_column N'[dbo].[T''1]', N'a', 'drop'", "GO", "",
          "sp_fulltext_column N'[dbo].[T''1]', N'b', 'drop'", "GO", "", "sp_fulltext_table N'[dbo].[T''1]', 'drop'",
          "GO"}},
    };
    table(schemaB.get(), "dbo", "T'1", "Cat", {"a", "b"});
    table(schemaB.get(), "x", "U", "CAT", {});
    table(schemaB.get(), "dbo", "V", "Other", {"c"});
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        setIgnoreNameCase(row.ignoreCase);
        QString script;
        ASSERT_TRUE(scripter->ScriptDeletedCatalog(script, catalog("Cat").get(), "DispB", nullptr, schemaB.get()));
        EXPECT_SAME_TEXT(script, crlf(head("Delete", "Deleting", "Cat") + row.references +
                                      QStringList{"", "exec sp_fulltext_catalog N'Cat', 'drop'", "GO"} +
                                      foot("Deleted", "Cat")));
    }
    // A catalog no table uses: header, drop and footer only.
    QString alone;
    ASSERT_TRUE(scripter->ScriptDeletedCatalog(alone, catalog("None").get(), "DispB", nullptr, schemaB.get()));
    EXPECT_SAME_TEXT(alone, crlf(head("Delete", "Deleting", "None") +
                                 QStringList{"", "exec sp_fulltext_catalog N'None', 'drop'", "GO"} +
                                 foot("Deleted", "None")));
}

} // namespace
} // namespace tamzo::script::testing
