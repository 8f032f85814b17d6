// The server-version rule: the class of each component for one schema and
// for two, by the schemas' server versions.

#include "versionchoice.h"

#include "catalogue/catalogue.h"
#include "schemamodelserver.h"
#include "shared/sharedserver.h"
#include "tamzoconstants.h"

#include "schemamodel/ischemamodel.h"

#include <gtest/gtest.h>

#include <string>

using namespace tamzo;

namespace {

const char *componentName(VersionedComponent component)
{
    switch (component) {
    case VersionedComponent::Display:
        return "Display";
    case VersionedComponent::CompareDisplay:
        return "CompareDisplay";
    case VersionedComponent::DataCompareDisplay:
        return "DataCompareDisplay";
    case VersionedComponent::DependencyEngine:
        return "DependencyEngine";
    case VersionedComponent::Scripter:
        return "Scripter";
    }
    return "?";
}

// The interface every class of the component offers.
const char *commonInterface(VersionedComponent component)
{
    switch (component) {
    case VersionedComponent::Display:
        return "IDisplay";
    case VersionedComponent::CompareDisplay:
        return "ICompareDisplay";
    case VersionedComponent::DataCompareDisplay:
        return "IDataCompareDisplay";
    case VersionedComponent::DependencyEngine:
        return "IDependencyEngine";
    case VersionedComponent::Scripter:
        return "IScripter";
    }
    return "?";
}

} // namespace

// The classes by the version each serves, as written in the script
// manager's and the tools' tables; the interface named is the class's
// default interface in the catalogue and derives from the component's own.
TEST(VersionChoice, EveryComponentHasItsThreeClasses)
{
    struct Row
    {
        VersionedComponent component;
        const char *class2008, *class2005, *class2000;
    };
    const Row rows[] = {
        {VersionedComponent::Display, "SQL2008Display", "SQL2005Display", "SQLDisplay"},
        {VersionedComponent::CompareDisplay, "SQL2008CompareDisplay", "SQL2005CompareDisplay", "SQLCompareDisplay"},
        {VersionedComponent::DataCompareDisplay, "SQL2008DataCompareDisplay", "SQL2005DataCompareDisplay",
         "SQLDataCompareDisplay"},
        {VersionedComponent::DependencyEngine, "SQL2008DependencyEngine", "SQL2005DependencyEngine",
         "SQLDependencyEngine"},
        {VersionedComponent::Scripter, "SQL2008Scripter", "SQL2005Scripter", "SQLScripter"},
    };
    EXPECT_EQ(versionedClasses().size(), std::size(rows) * 3);
    for (const Row &r : rows) {
        SCOPED_TRACE(componentName(r.component));
        const std::pair<int, const char *> byVersion[] = {{sv10, r.class2008}, {sv9, r.class2005}, {sv8, r.class2000}};
        for (const auto &[version, name] : byVersion) {
            const VersionedClass &row = versionedClass(r.component, version);
            EXPECT_STREQ(row.ClassName, name);
            EXPECT_EQ(std::string(row.InterfaceName), std::string("I") + name);
            const catalogue::Entry *cls = catalogue::findById(row.ClassId);
            ASSERT_NE(cls, nullptr);
            EXPECT_STREQ(cls->name, name);
            EXPECT_STREQ(cls->related, row.InterfaceName);
            const catalogue::Entry *iface = catalogue::find(catalogue::EntryKind::Interface, row.InterfaceName);
            ASSERT_NE(iface, nullptr);
            EXPECT_EQ(iface->id, row.InterfaceId);
            EXPECT_STREQ(iface->related, commonInterface(r.component));
        }
    }
}

// One schema: 3 the 2008 class, 2 the 2005 class, anything else 2000.
// Two schemas: either 3, else either 2, else 2000.
TEST(VersionChoice, OneSchemaAndTwoSchemas)
{
    const std::pair<int, int> one[] = {{sv10, 3}, {sv9, 2}, {sv8, 1}, {sv7, 1}, {4, 1}, {-1, 1}, {11, 1}};
    for (const auto &[version, expected] : one)
        EXPECT_EQ(versionFor(version), expected) << version;

    struct Pair
    {
        int a, b, expected;
    };
    const Pair two[] = {
        {sv10, sv10, 3}, {sv10, sv9, 3}, {sv10, sv8, 3}, {sv8, sv10, 3}, {sv9, sv10, 3}, {-1, sv10, 3},
        {sv9, sv9, 2},   {sv9, sv8, 2},  {sv7, sv9, 2},  {sv9, -1, 2},   {sv8, sv8, 1},  {sv7, sv8, 1},
        {-1, -1, 1},     {4, 5, 1},
    };
    for (const Pair &p : two)
        EXPECT_EQ(versionFor(p.a, p.b), p.expected) << p.a << "/" << p.b;

    // A 2008 database A with a 2000 database B: the 2008 engine and
    // displays, a 2008 scripter for A and a 2000 scripter for B.
    EXPECT_STREQ(versionedClass(VersionedComponent::DependencyEngine, sv10, sv8).ClassName, "SQL2008DependencyEngine");
    EXPECT_STREQ(versionedClass(VersionedComponent::CompareDisplay, sv10, sv8).InterfaceName,
                 "ISQL2008CompareDisplay");
    EXPECT_STREQ(versionedClass(VersionedComponent::Scripter, sv10).ClassName, "SQL2008Scripter");
    EXPECT_STREQ(versionedClass(VersionedComponent::Scripter, sv8).ClassName, "SQLScripter");
}

// By schema: a missing side counts as neither version.
TEST(VersionChoice, BySchemaAMissingSideCountsAsNeither)
{
    registerSharedClassesInProcess();
    registerSchemaModelClassesInProcess();
    const auto a = CoSQLSchema::Create<ISchema>();
    const auto b = CoSQLSchema::Create<ISchema>();
    a->SetServerVersion(sv9);
    b->SetServerVersion(sv8);
    EXPECT_EQ(versionFor(a.get()), 2);
    EXPECT_EQ(versionFor(b.get()), 1);
    EXPECT_EQ(versionFor(a.get(), b.get()), 2);
    EXPECT_EQ(versionFor(nullptr, b.get()), 1);
    EXPECT_EQ(versionFor(a.get(), nullptr), 2);
    EXPECT_EQ(versionFor(static_cast<ISchema *>(nullptr)), 1);
    b->SetServerVersion(sv10);
    EXPECT_STREQ(versionedClass(VersionedComponent::DataCompareDisplay, a.get(), b.get()).ClassName,
                 "SQL2008DataCompareDisplay");
    EXPECT_STREQ(versionedClass(VersionedComponent::Display, a.get()).ClassName, "SQL2005Display");
    revokeSchemaModelClassesInProcess();
    revokeSharedClassesInProcess();
}
