// Full-text catalog scripts byte for byte: creation with every option,
// the drop of a catalog that tables and indexed views use (names compared
// under "IgnoreObjectNameCase"), the comment of a changed catalog,
// conversions and their failure, and the sorting of compared full-text
// columns.

#include "sql2008testsupport.h"

#include "tamzoconstants.h"
#include "texthelpers.h"

#include <QRegularExpression>

namespace tamzo::script::testing {
namespace {

class CatalogsTest : public ScripterTest<TSQL2008Scripter>
{
protected:
    ComPtr<ICatalog> catalog(const QString &Name)
    {
        const ComPtr<ICatalog> c = newObject<ICatalog>(otCatalog);
        c->SetName(Name);
        labels->set(c, Name);
        return c;
    }

    // A table of Schema with a full-text index on Catalog over Columns.
    ComPtr<ITable> table(ISchema *Schema, const QString &Owner, const QString &Name, const QString &Catalog,
                         const QStringList &Columns)
    {
        const ComPtr<ITable> t = newObject<ITable>(otTable);
        t->SetOwner(Owner);
        t->SetName(Name);
        labels->set(t, Name);
        const ComPtr<IFullTextIndex> index = t->FullTextIndex();
        index->SetCatalog(Catalog);
        labels->set(index, "fti " + Name);
        for (const QString &column : Columns) {
            const ComPtr<IFullTextColumn> c = CoSQLFullTextColumn::Create<IFullTextColumn>();
            c->SetColName(column);
            labels->set(c, column);
            int i = 0;
            index->FullTextColumns()->Add(c.get(), i);
        }
        int i = 0;
        Schema->Tables()->Add(t.get(), i);
        return t;
    }

    // A view of Schema with a full-text index on Catalog.
    ComPtr<ISQLView> view(ISchema *Schema, const QString &Owner, const QString &Name, const QString &Catalog)
    {
        const ComPtr<ISQLView> v = newObject<ISQLView>(otView);
        v->SetOwner(Owner);
        v->SetName(Name);
        labels->set(v, Name);
        const ComPtr<IFullTextIndex> index = v->FullTextIndex();
        index->SetCatalog(Catalog);
        labels->set(index, "fti " + Name);
        int i = 0;
        Schema->Views()->Add(v.get(), i);
        return v;
    }

    void setIgnoreNameCase(bool Value)
    {
        options->GeneralOptions()->SetIgnoreObjectNameCase(Value ? com::WordTrue : com::WordFalse);
    }

    static QString catalogHeader(const QString &Action, const QString &Name, const QString &Database)
    {
        const QString word = Action == u"Create" ? "Creating" : "Deleting";
        return header(Action, "Full-Text Catalog", Name, Database) +
               crlf({"PRINT '" + word + " " + QuoteStr(Name) + " Full-Text Catalog'", "GO"});
    }
    static QString catalogFooter(const QString &Done, const QString &Name)
    {
        return crlf({"", "PRINT '" + QuoteStr(Name) + " Full-Text Catalog " + Done + " Successfully'", "GO"});
    }
};

const QString kEnable = QStringLiteral("\r\nIF (SELECT DATABASEPROPERTY(DB_NAME(), 'IsFullTextEnabled')) <> 1\r\n"
                                       "   exec sp_fulltext_database 'enable'\r\nGO\r\n\r\n");

TEST_F(CatalogsTest, CreatedWithEveryOption)
{
    const auto c = catalog("ft]c");
    c->SetFileGroup("FG]1");
    c->SetPath("C:\\ft\\it's\r\nDROP TABLE t");
    c->SetAccentSensitive(com::WordTrue);
    c->SetDefault(com::WordTrue);
    c->SetPrincipal("o]wner");
    const ComPtr<IPermission> permission = CoSQLPermission::Create<IPermission>();
    permission->SetUser("U");
    permission->SetActionName("REFERENCES");
    permission->SetOwnerClass("FULLTEXT CATALOG");
    permission->SetProtectType(205);
    labels->set(permission, "perm");
    int i = 0;
    c->Permissions()->Add(permission.get(), i);
    const ComPtr<IBaseCompare> item = newPair(otCatalog, nullptr, c.get(), fxAddLeft);

    QString script;
    ASSERT_TRUE(scripter->CreateCatalogScript(item.get(), script));
    EXPECT_SAME_TEXT(script, catalogHeader("Create", "ft]c", "SalesA") + kEnable +
                                 crlf({"CREATE FULLTEXT CATALOG [ft]]c]", "ON FILEGROUP [FG]]1]",
                                       "--IN PATH N'C:\\ft\\it''s DROP TABLE t'", "WITH ACCENT_SENSITIVITY = ON",
                                       "AS DEFAULT", "AUTHORIZATION [o]]wner]", "GO",
                                       "GRANT REFERENCES ON FULLTEXT CATALOG::[ft]]c] TO [U]", "GO"}) +
                                 catalogFooter("Added", "ft]c"));
    EXPECT_EQ(*conversions, (QStringList{"B ConvertCatalog(ft]c)", "B ConvertPermission(perm)"}));
    EXPECT_TRUE(events->calls().isEmpty());
}

TEST_F(CatalogsTest, CreatedWithNoOption)
{
    const auto c = catalog("ftc");
    QString script;
    ASSERT_TRUE(scripter->ScriptAdddedCatalog(script, c.get(), "DispB", nullptr));
    EXPECT_SAME_TEXT(script, catalogHeader("Create", "ftc", "SalesB") + kEnable +
                                 crlf({"CREATE FULLTEXT CATALOG [ftc]", "WITH ACCENT_SENSITIVITY = OFF", "GO"}) +
                                 catalogFooter("Added", "ftc"));
}

// Two tables use the catalog, one of them naming it in other letter case:
// each gets one column drop per indexed column, then its table drop,
// before DROP FULLTEXT CATALOG; the other case counts only under
// "IgnoreObjectNameCase".
TEST_F(CatalogsTest, DroppedWithTheIndexesThatUseIt)
{
    table(schemaA.get(), "dbo", "Orders", "ftc", {"Body", "Ti'tle"});
    table(schemaA.get(), "dbo", "Other", "other", {"Text"});
    table(schemaA.get(), "o'wn", "T]2", "FTC", {"Notes"});
    table(schemaA.get(), "dbo", "Plain", "", {});
    const auto c = catalog("ftc");
    const ComPtr<IBaseCompare> item = newPair(otCatalog, c.get(), nullptr, fxDeleteLeft);
    const QStringList orders = {"",
                                "sp_fulltext_column N'[dbo].[Orders]', N'Body', 'drop'",
                                "GO",
                                "",
                                "sp_fulltext_column N'[dbo].[Orders]', N'Ti''tle', 'drop'",
                                "GO",
                                "",
                                "sp_fulltext_table N'[dbo].[Orders]', 'drop'",
                                "GO"};
    const QStringList second = {"",
                                "sp_fulltext_column N'[o''wn].[T]]2]', N'Notes', 'drop'",
                                "GO",
                                "",
                                "sp_fulltext_table N'[o''wn].[T]]2]', 'drop'",
                                "GO"};
    const QStringList drop = {"", "DROP FULLTEXT CATALOG [ftc]", "GO"};
    for (const bool ignoreCase : {true, false}) {
        SCOPED_TRACE(ignoreCase);
        setIgnoreNameCase(ignoreCase);
        QString script;
        ASSERT_TRUE(scripter->CreateCatalogScript(item.get(), script));
        EXPECT_SAME_TEXT(script, catalogHeader("Delete", "ftc", "SalesA") +
                                     crlf(orders + (ignoreCase ? second : QStringList()) + drop) +
                                     catalogFooter("Deleted", "ftc"));
    }
    EXPECT_TRUE(conversions->isEmpty());
    EXPECT_TRUE(events->calls().isEmpty());
}

// Indexed views whose full-text index is on the catalog lose it too,
// after the tables' indexes and before DROP FULLTEXT CATALOG (SQL Server
// drops no catalog that an index is on); a view on another catalog or on
// none keeps its index, and one naming the catalog in other letter case
// counts only under "IgnoreObjectNameCase". Through a converter each view
// and its index are converted, the names written as converted.
TEST_F(CatalogsTest, DroppedWithTheViewIndexesThatUseIt)
{
    table(schemaA.get(), "dbo", "Orders", "ftc", {"Body"});
    view(schemaA.get(), "dbo", "vOrders", "ftc");
    view(schemaA.get(), "dbo", "vOther", "other");
    view(schemaA.get(), "dbo", "vPlain", "");
    view(schemaA.get(), "o'wn", "v]2", "FTC");
    const auto c = catalog("ftc");
    const ComPtr<IBaseCompare> item = newPair(otCatalog, c.get(), nullptr, fxDeleteLeft);
    const QStringList orders = {"", "sp_fulltext_column N'[dbo].[Orders]', N'Body', 'drop'", "GO", "",
                                "sp_fulltext_table N'[dbo].[Orders]', 'drop'", "GO"};
    const QStringList views = {"", "DROP FULLTEXT INDEX ON [dbo].[vOrders]", "GO"};
    const QStringList second = {"", "DROP FULLTEXT INDEX ON [o'wn].[v]]2]", "GO"};
    const QStringList drop = {"", "DROP FULLTEXT CATALOG [ftc]", "GO"};
    for (const bool ignoreCase : {true, false}) {
        SCOPED_TRACE(ignoreCase);
        setIgnoreNameCase(ignoreCase);
        QString script;
        ASSERT_TRUE(scripter->CreateCatalogScript(item.get(), script));
        EXPECT_SAME_TEXT(script, catalogHeader("Delete", "ftc", "SalesA") +
                                     crlf(orders + views + (ignoreCase ? second : QStringList()) + drop) +
                                     catalogFooter("Deleted", "ftc"));
    }
    EXPECT_TRUE(conversions->isEmpty());

    setIgnoreNameCase(false);
    QString script;
    ASSERT_TRUE(scripter->DropCatalogReferences(script, schemaA.get(), c.get(), converterA.get()));
    EXPECT_SAME_TEXT(script, crlf(orders + views));
    EXPECT_EQ(conversions->filter(QRegularExpression("View|fti v")),
              (QStringList{"A ConvertView(vOrders, -, 1, 1)", "A ConvertFullTextIndex(fti vOrders)",
                           "A ConvertView(vOther, -, 1, 1)", "A ConvertFullTextIndex(fti vOther)",
                           "A ConvertView(v]2, -, 1, 1)", "A ConvertFullTextIndex(fti v]2)"}));
    EXPECT_TRUE(events->calls().isEmpty());
}

// With a converter every table and its index are converted, the columns
// of the tables that use the catalog too; a failure ends the drop with
// false and keeps the text so far.
TEST_F(CatalogsTest, ReferencesThroughAConverter)
{
    table(schemaB.get(), "dbo", "A", "ftc", {"X", "Y"});
    table(schemaB.get(), "dbo", "B", "else", {"Z"});
    const auto c = catalog("ftc");
    QString script;
    ASSERT_TRUE(scripter->DropCatalogReferences(script, schemaB.get(), c.get(), converterB.get()));
    EXPECT_EQ(*conversions, (QStringList{"B ConvertTable(A)", "B ConvertFullTextIndex(fti A)",
                                         "B ConvertFullTextColumn(X)", "B ConvertFullTextColumn(Y)",
                                         "B ConvertTable(B)", "B ConvertFullTextIndex(fti B)"}));
    EXPECT_SAME_TEXT(script, crlf({"", "sp_fulltext_column N'[dbo].[A]', N'X', 'drop'", "GO", "",
                                   "sp_fulltext_column N'[dbo].[A]', N'Y', 'drop'", "GO", "",
                                   "sp_fulltext_table N'[dbo].[A]', 'drop'", "GO"}));

    converterB->failOnce = QStringLiteral("ConvertFullTextColumn");
    converterB->failAt = 2;
    script.clear();
    EXPECT_FALSE(scripter->DropCatalogReferences(script, schemaB.get(), c.get(), converterB.get()));
    EXPECT_SAME_TEXT(script, crlf({"", "sp_fulltext_column N'[dbo].[A]', N'X', 'drop'", "GO"}));

    // A catalog the converter cannot copy is neither created nor dropped.
    converterB->failOn = {QStringLiteral("ConvertCatalog")};
    script.clear();
    EXPECT_FALSE(scripter->ScriptDeletedCatalog(script, c.get(), "DispB", converterB.get(), schemaB.get()));
    EXPECT_FALSE(scripter->ScriptAdddedCatalog(script, c.get(), "DispB", converterB.get()));
    EXPECT_EQ(script, QString());
    EXPECT_TRUE(events->calls().isEmpty());
}

// A changed catalog gets only the comment, without header, footer or line
// end; a schema without tables drops nothing.
TEST_F(CatalogsTest, ChangedCatalogAndEmptySchema)
{
    const auto left = catalog("ftc");
    const auto right = catalog("ftc2");
    for (const int fix : {fxModifyLeft, fxModifyRight}) {
        QString script = QStringLiteral("old");
        ASSERT_TRUE(scripter->CreateCatalogScript(newPair(otCatalog, left.get(), right.get(), fix).get(), script));
        EXPECT_EQ(script, QStringLiteral("-- Changes to Catalogs cannot be be scripted"));
    }
    QString script;
    EXPECT_TRUE(scripter->DropCatalogReferences(script, schemaA.get(), left.get(), nullptr));
    EXPECT_EQ(script, QString());
}

TEST_F(CatalogsTest, FullTextColumnsSortedByAction)
{
    const auto comparisons =
        everyAction(otTable, [] { return CoSQLFullTextColumn::Create<IFullTextColumn>().query<com::IDispatch>(); });
    const auto added = newPropertyList({});
    const auto modifiedNew = newPropertyList({});
    const auto modifiedOld = newPropertyList({});
    const auto deleted = newPropertyList({});
    ASSERT_TRUE(scripter->DetermineFullTextColumnStatus(added.get(), modifiedNew.get(), modifiedOld.get(),
                                                        deleted.get(), comparisons.get()));
    EXPECT_EQ(labelsIn(added.get()), (QStringList{"R1", "L3"}));
    EXPECT_EQ(labelsIn(modifiedNew.get()), (QStringList{"R5", "L6", "R5h"}));
    EXPECT_EQ(labelsIn(modifiedOld.get()), (QStringList{"L5", "R6", "L5h"}));
    EXPECT_EQ(labelsIn(deleted.get()), (QStringList{"L2", "R4"}));
    EXPECT_FALSE(scripter->DetermineFullTextColumnStatus(added.get(), modifiedNew.get(), modifiedOld.get(),
                                                         deleted.get(), nullptr));
    EXPECT_TRUE(events->calls().isEmpty());
}

} // namespace
} // namespace tamzo::script::testing
