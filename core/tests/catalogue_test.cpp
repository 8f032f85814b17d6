// The component catalogue as data: sizes, identifiers, interface trees and
// the default interfaces of the classes.

#include "catalogue/catalogue.h"

#include <QHash>
#include <QString>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace tamzo;
using catalogue::Entry;
using catalogue::EntryKind;

namespace {

// Takes in both class kinds, so the checks on classes also cover the one that has no creator.
bool isClass(const Entry &e) { return e.kind == EntryKind::Class || e.kind == EntryKind::ClassWithoutCreator; }
// The dispatch-only interface counts as an interface here; tests that need a full one compare the
// kind themselves.
bool isInterface(const Entry &e) { return e.kind == EntryKind::Interface || e.kind == EntryKind::DispInterface; }

// Counts by adding the comparison result, which is 1 for a row of the wanted kind and 0 for the
// others.
int countOf(EntryKind kind)
{
    int n = 0;
    for (const Entry &e : catalogue::entries())
        n += e.kind == kind;
    return n;
}

// These totals tie in with the other tests: the per-library class counts below add up to the same
// 374, and 374 less 373 leaves exactly one class without a creator. A new class, interface or
// library has to be entered here too.
TEST(Catalogue, HasTheSizeOfTheSystem)
{
    EXPECT_EQ(countOf(EntryKind::Library), 36);
    EXPECT_EQ(countOf(EntryKind::Class) + countOf(EntryKind::ClassWithoutCreator), 374);
    EXPECT_EQ(countOf(EntryKind::Class), 373);
    EXPECT_EQ(countOf(EntryKind::Interface), 374);
    EXPECT_EQ(countOf(EntryKind::DispInterface), 1);
}

// Tallies the table in one pass, classes by the library they name and library rows by their own
// name, then checks both tallies. A class moved between libraries leaves the totals of the size
// test unchanged but fails here.
TEST(Catalogue, LibrariesHoldTheirClasses)
{
    const std::map<std::string, int> expected = {
        {"TamzoEvents", 1}, {"Shared", 28}, {"CompareOptions", 9},
        {"BaseSchemaModel", 48}, {"SQLServerSchemaModel", 48},
        {"BaseSchemaDiff", 44}, {"SQLServerSchemaDiff", 45},
        {"BaseCompareRules", 45}, {"MsSqlCompareRules", 46},
        {"LoadCore", 2}, {"MsSql2005Load", 1}, {"MsSqlLoad", 1},
        {"ScripterCore", 2}, {"MsSql2008Scripter", 1}, {"MsSqlScripter", 1}, {"MsSql2005Scripter", 1},
        {"DisplayCore", 22}, {"MsSql2008Display", 3}, {"MsSql2005Display", 3}, {"MsSqlDisplay", 3},
        {"ConverterCore", 2}, {"MsSqlConverter", 1}, {"MsSql2005Converter", 1},
        {"MsSql2000To2005Converter", 1}, {"MsSql2000To2008Converter", 1}, {"MsSql2005To2000Converter", 1},
        {"MsSql2005To2008Converter", 1}, {"MsSql2008To2005Converter", 1}, {"MsSql2008Converter", 1},
        {"MsSql2008To2000Converter", 1}, {"RowComparison", 2}, {"WarningsAdvisor", 2},
        {"DependencyCore", 2}, {"MsSqlDependencyLoader", 1}, {"MsSql2005DependencyLoader", 1},
        {"MsSql2008DependencyLoader", 1},
    };
    std::map<std::string, int> classes;
    // Filled completely before it is read. Looking up a library that has no row yields 0, so a
    // misspelt library name shows up as 0 against 1, and a library entered twice as 2 against 1.
    std::map<std::string, int> libraryRows;
    for (const Entry &e : catalogue::entries()) {
        if (e.kind == EntryKind::Library)
            ++libraryRows[e.name];
        else if (isClass(e))
            ++classes[e.library];
    }
    // Comparing whole maps checks the keys as well as the counts: a library without classes, or
    // one that is not expected, fails even if all the other numbers agree.
    EXPECT_EQ(classes, expected);
    // Every row names a library that has exactly one row of its own.
    for (const Entry &e : catalogue::entries())
        EXPECT_EQ(libraryRows[e.library], 1) << e.name << " in " << e.library;
}

// Remembers each identifier with the entry that carries it, so that a clash can name both parties.
// One hash serves libraries, classes and interfaces together, because findById searches by
// identifier without being told a kind.
TEST(Catalogue, IdentifiersAreUnique)
{
    QHash<QUuid, const Entry *> seen;
    for (const Entry &e : catalogue::entries()) {
        // Entries without an identifier stay out of the hash, where they would count as sharing
        // one.
        if (e.id.isNull()) {
            // Only the scripter base class has no identifier.
            EXPECT_STREQ(e.name, "Scripter");
            continue;
        }
        const auto it = seen.constFind(e.id);
        EXPECT_TRUE(it == seen.constEnd())
            << e.name << " and " << (it == seen.constEnd() ? "" : (*it)->name) << " share "
            << qPrintable(com::guidToString(e.id));
        // Inserting replaces an earlier entry with the same identifier, so a third row with it is
        // reported against the second, not the first.
        seen.insert(e.id, &e);
    }
}

// A lookup by name is given a kind and a name, so a repeated name within a kind would be
// ambiguous. Classes and interfaces are counted apart and may share a name; library rows are not
// counted at all. The counter is raised before it is compared, so the first occurrence gives 1 and
// a repeat gives 2 and fails.
TEST(Catalogue, NamesAreUniquePerKind)
{
    std::map<std::string, int> classes, interfaces;
    for (const Entry &e : catalogue::entries()) {
        if (isClass(e)) {
            EXPECT_EQ(++classes[e.name], 1) << e.name;
        } else if (isInterface(e)) {
            EXPECT_EQ(++interfaces[e.name], 1) << e.name;
        }
    }
}

// Follows the parent names of each interface upwards. ISQLView, for example, takes seven steps to
// reach ISortableObject, whose parent is IDispatch, and the walk ends there.
TEST(Catalogue, EveryInterfaceReachesIDispatch)
{
    for (const Entry &e : catalogue::entries()) {
        if (!isInterface(e))
            continue;
        // Walk the parents; every interface is an automation interface, so
        // the chain ends at IDispatch, through interfaces of the table only.
        const Entry *at = &e;
        // Counts the steps so that parents referring to each other cannot keep the loop running
        // for ever.
        int depth = 0;
        // The walk stops on the parent's name, not on a row for it, so IDispatch is never looked
        // up. The names are C strings and have to be compared by content.
        while (std::strcmp(at->related, "IDispatch") != 0 && depth < 16) {
            ASSERT_STRNE(at->related, "IUnknown") << at->name << " is not an automation interface";
            // The asserts after this lookup end the test at once, which keeps a null parent from
            // being dereferenced in the next step.
            const Entry *parent = catalogue::find(EntryKind::Interface, at->related);
            ASSERT_NE(parent, nullptr) << at->name << " has the unknown parent " << at->related;
            ASSERT_EQ(parent->kind, EntryKind::Interface) << at->name << " derives from a dispatch-only interface";
            at = parent;
            ++depth;
        }
        // The loop gives up at 16 steps, so a cycle arrives here with exactly 16. A genuine chain
        // that long would fail as well, and the limit in both places would have to grow.
        EXPECT_LT(depth, 16) << e.name << " has a parent cycle";
    }
}

// Resolves the interface named by each class and checks that it is a full interface of the same
// library. The naming rule is then checked on the text alone, so a default that exists but belongs
// to another class is caught too.
TEST(Catalogue, EveryClassHasAnInterfaceOfTheTableAsDefault)
{
    for (const Entry &e : catalogue::entries()) {
        if (!isClass(e))
            continue;
        const Entry *def = catalogue::find(EntryKind::Interface, e.related);
        // Has to be an assert, because the checks that follow read through the pointer.
        ASSERT_NE(def, nullptr) << e.name << " has the unknown default interface " << e.related;
        EXPECT_EQ(def->kind, EntryKind::Interface) << e.name;
        EXPECT_STREQ(def->library, e.library) << e.name;
        // The default interface is I + the class name but for two classes.
        const std::string name = e.name;
        // IEvents drops the T of the class name, and ISQLStopWord has a capital W where the class
        // has a small one. The comparison is case-sensitive, so both need a branch of their own.
        if (name == "TEvents")
            EXPECT_STREQ(e.related, "IEvents");
        else if (name == "SQLStopword")
            EXPECT_STREQ(e.related, "ISQLStopWord");
        else
            EXPECT_EQ(std::string(e.related), "I" + name);
    }
}

// The identifiers are written out a second time as text, so a change to a constant is noticed even
// if the table changes with it. COM clients ask for a class or interface by this value, and a
// different value means a different class or interface to them.
TEST(Catalogue, TellingValues)
{
    struct Row
    {
        const char *name;
        com::Guid constant;
        const char *value;
    };
    const Row rows[] = {
        {"IEvents", catalogue::IID_IEvents, "{E57BEE02-6A14-4207-8742-2ACFFF7A3CAA}"},
        {"IEventsLink", catalogue::DIID_IEventsLink, "{6C20010E-5D3A-4BFE-8ACF-E93BC987F4AB}"},
        {"TEvents", catalogue::CLASS_TEvents, "{676BBA58-63EA-4C77-9075-1C03FB46DE2E}"},
        {"IObjectList", catalogue::IID_IObjectList, "{D3032262-68F1-4F1A-A4ED-E85D3C7479FD}"},
        {"ObjectList", catalogue::CLASS_ObjectList, "{833838EA-E2AC-4A9B-978F-846DCFA25E1B}"},
        {"ISchema", catalogue::IID_ISchema, "{D72FCD5E-673B-4CB0-BD19-138F23DD4A73}"},
        {"ISQLSchema", catalogue::IID_ISQLSchema, "{C97D27C6-FFA5-40B3-90DB-F01545E3EA7A}"},
        {"SQLSchema", catalogue::CLASS_SQLSchema, "{508C248D-49FC-4D8E-A880-46115AF16985}"},
        {"ISchemaCompare", catalogue::IID_ISchemaCompare, "{E4E67D9F-24D1-4BBF-9404-42D252637BAF}"},
        {"ISQLSchemaCompare", catalogue::IID_ISQLSchemaCompare, "{019AC6AB-FEBD-4E27-A032-8608FDC8867F}"},
        {"SQLSchemaCompare", catalogue::CLASS_SQLSchemaCompare, "{9F237D21-0770-40F6-B77C-39464C9A718A}"},
        {"IBaseCompare", catalogue::IID_IBaseCompare, "{3E671D8B-13D7-4B1D-A8B6-ADDCB084DA34}"},
        {"ILoad", catalogue::IID_ILoad, "{63C57F67-9AD0-4D26-BC64-4B3192EBE6D2}"},
        {"IScripter", catalogue::IID_IScripter, "{28A42DBD-6EE6-4A57-ABC2-1CE5A90C7201}"},
        {"Scripter", catalogue::CLASS_Scripter, "{00000000-0000-0000-0000-000000000000}"},
        {"CompareOptions", catalogue::LIBID_CompareOptions, "{E11B1FB4-79F8-4B65-8B4F-21C8E2BCE0B8}"},
        {"IOptions", catalogue::IID_IOptions, "{B924A1FA-9CF3-4A74-86BD-56767BF31F4D}"},
        {"Options", catalogue::CLASS_Options, "{868F2460-4288-45F7-81C7-D46AD8A3B9FC}"},
        {"ObjectFilters", catalogue::CLASS_ObjectFilters, "{01D92FD5-793B-4221-B0B1-8C88F6707588}"},
        {"ViewFilters", catalogue::CLASS_ViewFilters, "{0CB9824E-5F1F-4288-815F-2C14BD03F425}"},
        {"TableCompareOptions", catalogue::CLASS_TableCompareOptions, "{992327CD-A18A-4EEF-997A-9C0190D37A42}"},
        {"DefinitionCompareOptions", catalogue::CLASS_DefinitionCompareOptions,
         "{7D45AC9E-6D83-4766-BB54-F3E43C2267CD}"},
        {"DataCompareOptions", catalogue::CLASS_DataCompareOptions, "{D5E99964-9789-4ED7-849E-64839D73C963}"},
        {"OwnerOptions", catalogue::CLASS_OwnerOptions, "{98B960F6-67C8-460F-9691-6C56DC70DBFE}"},
        {"GeneralOptions", catalogue::CLASS_GeneralOptions, "{E446F55F-E82E-4078-9979-115BDBDFB1DC}"},
        {"ReportFilters", catalogue::CLASS_ReportFilters, "{C6D3AE49-DF84-4C74-B2B3-1A8B1FF51144}"},
    };
    // QUuid turns malformed text into the null identifier, so a typing slip in a row shows up as a
    // mismatch with a non-null constant.
    for (const Row &r : rows)
        EXPECT_EQ(r.constant, QUuid(QString::fromLatin1(r.value))) << r.name;
    // The dispatch-only interface has one identifier under both names.
    EXPECT_EQ(catalogue::IID_IEventsLink, catalogue::DIID_IEventsLink);
}

// The loop would also pass if no such row existed; that there is exactly one follows from the
// counts in the size test.
TEST(Catalogue, ScripterIsTheOnlyClassWithoutCreator)
{
    for (const Entry &e : catalogue::entries()) {
        if (e.kind == EntryKind::ClassWithoutCreator) {
            EXPECT_STREQ(e.name, "Scripter");
            EXPECT_STREQ(e.related, "IScripter");
            EXPECT_TRUE(e.id.isNull());
        }
    }
    // A dispatch-only interface is found under its own kind, and the entry returned must carry
    // that kind.
    const Entry *dispOnly = catalogue::find(EntryKind::DispInterface, "IEventsLink");
    ASSERT_NE(dispOnly, nullptr);
    EXPECT_EQ(dispOnly->kind, EntryKind::DispInterface);
    EXPECT_STREQ(dispOnly->library, "TamzoEvents");
}

// The interface paths that objects of the schema model, the comparison
// engine and the settings answer, leaf first.
TEST(Catalogue, InterfaceTreesOfThePerKindLibraries)
{
    // Unlike the walk to IDispatch above, which accepts any valid chain, these paths fix the exact
    // parents, so an interface hung under the wrong base is found here.
    const std::vector<std::vector<const char *>> paths = {
        {"ISQLTable", "ITable", "IBaseObject", "ISortableObject", "IDispatch"},
        {"ISQLColumn", "IColumn", "ISortableObject", "IDispatch"},
        {"ISQLStopWord", "ISortableObject", "IDispatch"},
        {"ISQLStopwordDictionary", "IDispatch"},
        {"ISQLView", "IView", "IComplexDefinition", "IDefinition", "IGeneralDefinition", "IBaseDefinition",
         "IBaseObject", "ISortableObject", "IDispatch"},
        {"ISQLStoplist", "IBaseDefinition", "IBaseObject", "ISortableObject", "IDispatch"},
        {"ISQLSchema", "ISchema", "IDispatch"},
        {"ISQLTableCompare", "ITableCompare", "IComplexCompare", "ICompare", "IBaseCompare", "IDispatch"},
        {"ISQLPlanGuideCompare", "ICompare", "IBaseCompare", "IDispatch"},
        {"ISQLSchemaCompare", "ISchemaCompare", "IDispatch"},
        {"ISQLUDTSettings", "IUDTSettings", "IGeneralDefinitionSettings", "IBaseDefinitionSettings",
         "IBaseObjectSettings", "IDispatch"},
        {"ISQLStopwordSettings", "IDispatch"},
        {"ISQLCompareSettings", "ICompareSettings", "IDispatch"},
        {"ISQL2005Load", "ILoad", "IDispatch"},
        {"ISQL2008Scripter", "IScripter", "IDispatch"},
        {"ISQLDataCompareDisplay", "IDataCompareDisplay", "IDispatch"},
        {"ISQL2008To2000Converter", "IConverter", "IDispatch"},
        {"ISQL2005DependencyEngine", "IDependencyEngine", "IDispatch"},
    };
    for (const auto &path : paths) {
        // Checks neighbouring pairs: a path of four names gives three lookups. The last name,
        // IDispatch, serves only as the expected parent and is not looked up itself.
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const Entry *e = catalogue::find(EntryKind::Interface, path[i]);
            ASSERT_NE(e, nullptr) << path[i];
            EXPECT_STREQ(e->related, path[i + 1]) << path[i];
        }
    }
    // Kinds that have no class in a library.
    for (const char *missing : {"ConstraintColCompare", "DependencyCompare", "DependencySettings",
                                "SQLDependencySettings", "SQLStopwordDictionaryCompare", "Stoplist",
                                "StoplistSettings", "SQLBaseObject", "SQLComplexCompare"})
        EXPECT_EQ(catalogue::find(EntryKind::Class, missing), nullptr) << missing;
}

// Covers both ways into the table, by kind and name and by identifier, each with a hit and a miss.
TEST(Catalogue, LookUpByNameAndIdentifier)
{
    const Entry *options = catalogue::find(EntryKind::Class, "Options");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->id, catalogue::CLASS_Options);
    EXPECT_STREQ(options->library, "CompareOptions");

    // This pair is a good probe because class and interface differ in the case of one letter, so
    // an answer from the wrong row would show in the name.
    const Entry *byId = catalogue::findById(catalogue::IID_ISQLStopWord);
    ASSERT_NE(byId, nullptr);
    EXPECT_STREQ(byId->name, "ISQLStopWord");
    // Wrapping the expected name in a std::string makes this a comparison of text; two plain C
    // strings would be compared by address.
    EXPECT_EQ(catalogue::findById(catalogue::CLASS_SQLStopword)->related, std::string("ISQLStopWord"));

    // IOptions is in the table, but as an interface. Asking for a class of that name must give
    // null, so the kind takes part in the search.
    EXPECT_EQ(catalogue::find(EntryKind::Class, "IOptions"), nullptr);
    // An identifier that no row carries gives null.
    EXPECT_EQ(catalogue::findById(com::guidFromString("{00020400-0000-0000-C000-000000000046}")), nullptr);
}

} // namespace
