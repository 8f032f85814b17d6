/*
 * Checks the star detection on bare SQL texts first, then the three name searches of a schema root
 * on a handful of objects. The fixture registers the shared and the model classes in process for
 * the whole suite, because the root and the result lists are created by class. Each test starts
 * with a fresh root, which add() fills and whose search results names() turns into plain names for
 * comparison.
 */
#include "namefinds.h"
#include "schemamodelserver.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "shared/sharedserver.h"

#include <gtest/gtest.h>

using namespace tamzo;
using com::ComPtr;

namespace {

TEST(SelectsStar, FindsTheStarOfASelectListOnly)
{
    // The false rows each hold a star that is no select list entry: a COUNT argument, a
    // multiplication, a comment, a string and a bracketed name.
    const struct
    {
        const char *text;
        bool star;
    } rows[] = {
        {"CREATE VIEW v AS SELECT * FROM t", true},
        {"create view v as select distinct top 5 * from t", true},
        {"CREATE VIEW v AS SELECT a.*, b.x FROM a JOIN b ON a.id = b.id", true},
        {"CREATE VIEW v AS SELECT x, t.* FROM t", true},
        {"CREATE VIEW v AS SELECT COUNT(*) AS n FROM t", false},
        {"CREATE VIEW v AS SELECT price * qty AS total FROM t", false},
        {"CREATE VIEW v AS SELECT 2*3 AS six", false},
        {"/* SELECT * FROM t */ CREATE VIEW v AS SELECT a FROM t", false},
        {"CREATE VIEW v AS SELECT a FROM t -- SELECT * FROM t", false},
        {"CREATE VIEW v AS SELECT '*' AS star, [*] FROM t", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(model::selectsStar(QString::fromLatin1(row.text)), row.star) << row.text;
}

class NameFinds : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
    }
    static void TearDownTestSuite()
    {
        revokeSchemaModelClassesInProcess();
        revokeSharedClassesInProcess();
    }

    void SetUp() override { schema = CoSQLSchema::Create(); }

    // Returns the object's definition face so that a test can set further flags after the object
    // is already in the schema.
    ComPtr<IDefinition> add(int kind, const QString &name, const QString &definition)
    {
        const ComPtr<IBaseObject> object = model::kindOfListType(kind)->make().query<IBaseObject>();
        // Set by hand because one class can serve two kinds, as SQLTrigger does for 3 and 14.
        object->SetObjectType(kind);
        object->SetOwner(QStringLiteral("dbo"));
        object->SetName(name);
        const auto code = object.query<IDefinition>();
        code->SetDefinition(definition);
        int at = 0;
        schema->List(kind)->Add(object.get(), at);
        return code;
    }

    // Keeps the list's order, so the comparisons also check the order of the findings.
    static QStringList names(IToolList *list)
    {
        QStringList out;
        for (int i = 0; i < list->Count(); ++i) {
            ComPtr<com::IDispatch> entry;
            list->GetItem(i, entry);
            const auto item = com::queryAs<IToolListItem>(entry.get());
            const auto object = com::queryAs<IBaseObject>(item->Item().get());
            out << object->Name();
        }
        return out;
    }

    static ComPtr<IToolList> newList()
    {
        auto list = com::createObject<IToolList>(catalogue::CLASS_ToolList);
        list->Initialise(nullptr);
        return list;
    }

    ComPtr<ISQLSchema> schema;
};

// A schema holding one object of each finding and one clean object of
// each kind: every search lists exactly its object, and appends to what
// the list held.
TEST_F(NameFinds, EachSearchListsItsOwnObjects)
{
    // The qualified flag is set by hand and keeps this view out of the unqualified search,
    // although its text alone would do for the star search.
    add(1, "StarView", "CREATE VIEW dbo.StarView AS SELECT * FROM dbo.T")->SetQualifiedName(com::WordTrue);
    add(1, "CleanView", "CREATE VIEW dbo.CleanView AS SELECT a FROM dbo.T")->SetQualifiedName(com::WordTrue);
    add(2, "Unqualified", "CREATE PROCEDURE Unqualified AS SELECT a FROM T");
    // An encrypted procedure has no text to judge, and it must not turn up as unqualified.
    const auto encrypted = add(2, "Secret", "");
    encrypted.query<IComplexDefinition>()->SetEncrypted(com::WordTrue);
    const auto renamed = add(4, "Renamed", "CREATE FUNCTION dbo.OldName() RETURNS int AS BEGIN RETURN 1 END");
    renamed->SetIncorrectName(com::WordTrue);
    renamed->SetQualifiedName(com::WordTrue);
    // Marked incorrect but also fixed, so the search for incorrect names has to pass it over.
    const auto fixedOne = add(6, "FixedRule", "CREATE RULE dbo.Other AS @v > 0");
    fixedOne->SetIncorrectName(com::WordTrue);
    fixedOne->SetNameFixed(com::WordTrue);
    // Has a star and an unqualified name, so only its system flag keeps it out of the results.
    const auto system = add(1, "SystemStar", "CREATE VIEW SystemStar AS SELECT * FROM T");
    system.query<IBaseObject>()->SetSystemObject(com::WordTrue);

    const auto stars = newList();
    ASSERT_TRUE(schema->FindStarViews(stars.get()));
    EXPECT_EQ(names(stars.get()), QStringList{"StarView"});
    const auto unqualified = newList();
    ASSERT_TRUE(schema->FindUnqualifiedNames(unqualified.get()));
    EXPECT_EQ(names(unqualified.get()), QStringList{"Unqualified"});
    const auto incorrect = newList();
    ASSERT_TRUE(schema->FindIncorrectNames(incorrect.get()));
    EXPECT_EQ(names(incorrect.get()), QStringList{"Renamed"});

    // The list already holds "Renamed"; a search that cleared it first would fail the next check.
    ASSERT_TRUE(schema->FindStarViews(incorrect.get()));
    EXPECT_EQ(names(incorrect.get()), (QStringList{"Renamed", "StarView"}));
    EXPECT_FALSE(schema->FindStarViews(nullptr));
}

// The result true means that the search ran, not that it found something.
TEST_F(NameFinds, AnEmptySchemaFindsNothing)
{
    const auto list = newList();
    EXPECT_TRUE(schema->FindStarViews(list.get()));
    EXPECT_TRUE(schema->FindUnqualifiedNames(list.get()));
    EXPECT_TRUE(schema->FindIncorrectNames(list.get()));
    EXPECT_EQ(list->Count(), 0);
}

} // namespace
