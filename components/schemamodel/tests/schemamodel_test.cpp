#include "schemamodel.h"
#include "schemamodelserver.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tamzo;

namespace {

class SchemaModelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerSchemaModelClassesInProcess(); }
    static void TearDownTestSuite() { revokeSchemaModelClassesInProcess(); }
};

bool answers(com::IUnknown *object, const com::Guid &iid)
{
    void *out = nullptr;
    if (com::failed(object->queryInterface(iid, &out)))
        return false;
    static_cast<com::IUnknown *>(out)->release();
    return true;
}

const catalogue::Entry *interfaceNamed(const char *name)
{
    return catalogue::find(catalogue::EntryKind::Interface, name);
}

// Every SQL Server class of the model is created by its identifier and
// answers each interface on the catalogue's path from its default
// interface up to IDispatch.
TEST_F(SchemaModelTest, EveryClassAnswersItsInterfacePath)
{
    int classes = 0;
    for (const catalogue::Entry &entry : catalogue::entries()) {
        if (entry.kind != catalogue::EntryKind::Class || std::strcmp(entry.library, "SQLServerSchemaModel") != 0)
            continue;
        ++classes;
        SCOPED_TRACE(entry.name);
        const auto object = com::createObject<com::IUnknown>(entry.id);
        ASSERT_TRUE(object);
        int depth = 0;
        for (const char *name = entry.related; std::strcmp(name, "IDispatch") != 0; ++depth) {
            const catalogue::Entry *iface = interfaceNamed(name);
            ASSERT_NE(iface, nullptr) << name;
            EXPECT_TRUE(answers(object.get(), iface->id)) << name;
            name = iface->related;
        }
        EXPECT_TRUE(answers(object.get(), com::IDispatch::iid));
        EXPECT_GE(depth, 1);
    }
    EXPECT_EQ(classes, 48);
}

// The parts answer their interface and ISortableObject but not
// IBaseObject; the stopword dictionary answers neither.
TEST_F(SchemaModelTest, PartsAndDictionaryAreNotSchemaObjects)
{
    const struct
    {
        com::Guid classId;
        bool sortable;
        bool baseObject;
    } cases[] = {
        {catalogue::CLASS_SQLColumn, true, false},
        {catalogue::CLASS_SQLConstraintCol, true, false},
        {catalogue::CLASS_SQLIndex, true, false},
        {catalogue::CLASS_SQLForeignKey, true, false},
        {catalogue::CLASS_SQLDependency, true, false},
        {catalogue::CLASS_SQLStopword, true, false},
        {catalogue::CLASS_SQLTablePartition, true, false},
        {catalogue::CLASS_SQLTable, true, true},
        {catalogue::CLASS_SQLView, true, true},
        {catalogue::CLASS_SQLStopwordDictionary, false, false},
    };
    for (const auto &c : cases) {
        const auto object = com::createObject<com::IUnknown>(c.classId);
        EXPECT_EQ(answers(object.get(), ISortableObject::iid), c.sortable) << catalogue::findById(c.classId)->name;
        EXPECT_EQ(answers(object.get(), IBaseObject::iid), c.baseObject) << catalogue::findById(c.classId)->name;
    }
    const auto column = CoSQLColumn::Create();
    EXPECT_TRUE(column.query<IColumn>());
    EXPECT_FALSE(column.query<IBaseObject>());
}

} // namespace
