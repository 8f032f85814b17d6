// The structure script components: the class of each by the two servers'
// versions, the interface a failed creation names, the rest left unmade,
// and everything emptied on release.

#include "structurescriptset.h"

#include "dependencyengine.h"
#include "idisplay.h"
#include "iscripter.h"
#include "iwarnings.h"
#include "sql2008displayserver.h"
#include "sql2008server.h"
#include "tamzoconstants.h"
#include "versionchoice.h"
#include "warnings.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "com/server.h"
#include "dependency/idependency.h"
#include "schemamodel/ischemamodel.h"
#include "schemamodel/schemamodelserver.h"
#include "shared/ishared.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tamzo::dialogs {
namespace {

using com::ComPtr;

// Looks the id up in one server's class table and hands back that class's maker. registerRow calls
// it while registering, outside the factory, so an id missing from the table throws there and is
// not mistaken for a failed component creation.
com::ObjectMaker makerOf(std::span<const com::ServerClass> Classes, const com::Guid &ClassId)
{
    for (const com::ServerClass &c : Classes)
        if (c.classId == ClassId)
            return c.maker;
    throw std::logic_error("no such class");
}

// Fixture that makes the version choice visible without a real component for each version. Every
// versioned class id gets a factory that appends its class name to made and then builds the 2008
// component of the same kind, so a test reads from made which classes Create asked for, while the
// objects it gets really work.
class StructureScriptSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        com::registerClassesInProcess(warnings::warningsClasses());
        // Every versioned class records its name and is served by the 2008
        // component of its kind.
        for (const VersionedClass &row : versionedClasses())
            registerRow(row, nullptr);
        events = tamzo::testing::RecordingEvents::create();
    }
    // The factories registered by registerRow capture this fixture. Revoking them here keeps a
    // later creation from calling into a fixture that no longer exists.
    void TearDown() override
    {
        for (const VersionedClass &row : versionedClasses())
            com::revokeClassObject(row.ClassId);
    }

    // Registers Row's class as the 2008 component of its kind, or as a
    // creation that raises Failure.
    void registerRow(const VersionedClass &Row, const char *Failure)
    {
        com::ObjectMaker maker;
        // The kind alone picks the maker; the row's version only shows in the recorded name. For
        // example, the SQL2005Scripter row records "SQL2005Scripter" but builds a 2008 scripter.
        switch (Row.Component) {
        case VersionedComponent::DependencyEngine:
            maker = makerOf(dependency::sql2008DependencyClasses(), catalogue::CLASS_SQL2008DependencyEngine);
            break;
        case VersionedComponent::Display:
            maker = makerOf(display::sql2008DisplayClasses(), catalogue::CLASS_SQL2008Display);
            break;
        case VersionedComponent::CompareDisplay:
            maker = makerOf(display::sql2008DisplayClasses(), catalogue::CLASS_SQL2008CompareDisplay);
            break;
        case VersionedComponent::DataCompareDisplay:
            maker = makerOf(display::sql2008DisplayClasses(), catalogue::CLASS_SQL2008DataCompareDisplay);
            break;
        case VersionedComponent::Scripter:
            maker = makerOf(script::sql2008ScripterClasses(), catalogue::CLASS_SQL2008Scripter);
            break;
        }
        const QString name = QString::fromLatin1(Row.ClassName);
        // A null Failure becomes an empty string, which the factory takes to mean success. The
        // text is copied so that the factory owns it for as long as it stays registered.
        const QString failure = Failure ? QString::fromLatin1(Failure) : QString();
        com::registerClassObject(Row.ClassId, com::makeClassFactory([this, name, maker, failure] {
                                     // Throws before the name is recorded, so made lists only
                                     // classes whose creation got past this point.
                                     if (!failure.isEmpty())
                                         throw std::runtime_error(failure.toStdString());
                                     made << name;
                                     return maker();
                                 }));
    }

    // Makes a schema root that reports ServerVersion, the value the class choice depends on. It
    // uses events, so SetUp must have run.
    ComPtr<ISchema> schema(int ServerVersion)
    {
        ComPtr<ISchema> root = CoSQLSchema::Create<ISchema>();
        root->Initialise(events->asEvents(), nullptr, nullptr);
        root->SetServerVersion(ServerVersion);
        return root;
    }

    // Passes plain pointers, so the caller keeps both schemas in ComPtr variables while the set is
    // in use. Fields not set here keep their defaults.
    StructureScriptInputs inputs(ISchema *A, ISchema *B)
    {
        StructureScriptInputs in;
        in.Events = events->asEvents();
        in.SchemaA = A;
        in.SchemaB = B;
        return in;
    }

    tamzo::testing::ScopedRegistryFile registry; // no class registered on this machine counts
    ComPtr<tamzo::testing::RecordingEvents> events;
    // Class names in the order of creation, repeats included: two sides of the same version give
    // the same scripter name twice.
    QStringList made;
};

// Engine and displays follow the newer version, each scripter its own side.
TEST_F(StructureScriptSetTest, ComponentsByTheVersionsOfBothSides)
{
    struct Case
    {
        int versionA, versionB;
        QStringList made;
    };
    // Each expected list runs engine, display, comparison display, scripter of A, scripter of B.
    // With sv9 and sv10 the newer version is sv10, so the first three are 2008 classes, while A
    // gets SQL2005Scripter and B gets SQL2008Scripter. The sv10 and sv8 row has the newer server
    // on side A, which shows that the choice does not depend on the side.
    const Case cases[] = {
        {sv8, sv8, {"SQLDependencyEngine", "SQLDisplay", "SQLCompareDisplay", "SQLScripter", "SQLScripter"}},
        {sv9, sv10,
         {"SQL2008DependencyEngine", "SQL2008Display", "SQL2008CompareDisplay", "SQL2005Scripter", "SQL2008Scripter"}},
        {sv10, sv8,
         {"SQL2008DependencyEngine", "SQL2008Display", "SQL2008CompareDisplay", "SQL2008Scripter", "SQLScripter"}},
        {sv10, sv10,
         {"SQL2008DependencyEngine", "SQL2008Display", "SQL2008CompareDisplay", "SQL2008Scripter",
          "SQL2008Scripter"}},
        {sv9, sv9,
         {"SQL2005DependencyEngine", "SQL2005Display", "SQL2005CompareDisplay", "SQL2005Scripter", "SQL2005Scripter"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.versionA).arg(c.versionB).toStdString());
        // The list grows over the whole test, so names from the previous case must go before this
        // one is compared.
        made.clear();
        const ComPtr<ISchema> a = schema(c.versionA), b = schema(c.versionB);
        StructureScriptSet set;
        ASSERT_TRUE(set.Create(inputs(a.get(), b.get()))) << set.FailureMessage.toStdString();
        // Comparing whole lists checks the order and the number of creations as well as the
        // classes chosen.
        EXPECT_EQ(made, c.made);
        EXPECT_TRUE(set.ListA && set.ListB && set.SchemaOrder && set.Warnings && set.Display);
        EXPECT_TRUE(set.FailedInterface.isEmpty());
    }
}

// A class nobody registered ends the creations and is named by its
// interface in the registration message; another failure is no
// registration failure.
TEST_F(StructureScriptSetTest, AFailedCreationNamesItsInterface)
{
    struct Case
    {
        const char *name;
        int versionA, versionB;
        com::Guid missing;
        const char *raises; // nullptr: the class is not registered at all
        const char *interfaceName;
        bool registration;
        int scriptersMade;
    };
    // scriptersMade follows from the creation order. A missing comparison display stops Create
    // before either scripter, giving 0. In the third row side A is sv10 and gets its 2008
    // scripter, then side B needs the missing SQLScripter, giving 1.
    const Case cases[] = {
        {"2008 comparison display", sv10, sv10, catalogue::CLASS_SQL2008CompareDisplay, nullptr,
         "ISQL2008CompareDisplay", true, 0},
        {"2000 comparison display", sv8, sv8, catalogue::CLASS_SQLCompareDisplay, nullptr, "ISQLCompareDisplay", true,
         0},
        {"2000 scripter of side B", sv10, sv8, catalogue::CLASS_SQLScripter, nullptr, "ISQLScripter", true, 1},
        {"2005 engine raising", sv9, sv8, catalogue::CLASS_SQL2005DependencyEngine, "broken",
         "ISQL2005DependencyEngine", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const VersionedClass &row : versionedClasses())
            if (row.ClassId == c.missing) {
                // Raising keeps the class registered but makes its factory throw, which replaces
                // the factory from SetUp; revoking leaves the id with no factory at all.
                if (c.raises)
                    registerRow(row, c.raises);
                else
                    com::revokeClassObject(row.ClassId);
            }
        const ComPtr<ISchema> a = schema(c.versionA), b = schema(c.versionB);
        StructureScriptSet set;
        EXPECT_FALSE(set.Create(inputs(a.get(), b.get())));
        EXPECT_EQ(set.FailedInterface, QString::fromLatin1(c.interfaceName));
        EXPECT_EQ(set.RegistrationFailed(), c.registration) << set.FailureMessage.toStdString();
        EXPECT_EQ(int(bool(set.ScripterA)) + int(bool(set.ScripterB)), c.scriptersMade);
        EXPECT_FALSE(set.ScripterB) << "nothing after the failure is made";
        // This holds even when the engine fails, the first versioned class to be made, so the
        // lists are created ahead of it.
        EXPECT_TRUE(set.ListA && set.ListB) << "what was made before stays";
        if (c.registration) {
            EXPECT_TRUE(ScriptComponentRegistrationText(set.FailedInterface, set.FailureMessage)
                            .contains(QStringLiteral("install.<br><br>(") + QString::fromLatin1(c.interfaceName) +
                                      QStringLiteral(" Class not registered")));
        }
        // Ordering needs the lists, the engine, the order list and the
        // comparison display.
        if (!set.CompareDisplay) {
            EXPECT_THROW(set.Order(nullptr), com::ComError);
        }
        // Puts the class back in working order, since the registrations are shared by all the
        // cases in this loop.
        for (const VersionedClass &row : versionedClasses())
            if (row.ClassId == c.missing)
                registerRow(row, nullptr);
    }
}

// Release empties the lists, the warnings and the order list before they go.
TEST_F(StructureScriptSetTest, ReleaseEmptiesWhatItHeld)
{
    const ComPtr<ISchema> a = schema(sv10), b = schema(sv10);
    StructureScriptSet set;
    ASSERT_TRUE(set.Create(inputs(a.get(), b.get())));
    // These extra references keep the objects alive after the set drops its own, so their contents
    // can still be counted.
    const ComPtr<IDisplayList> listA = set.ListA, listB = set.ListB;
    const ComPtr<ISchemaOrderList> order = set.SchemaOrder;
    const ComPtr<IWarnings> warnings = set.Warnings;
    int index = 0;
    for (IDisplayList *list : {listA.get(), listB.get()})
        list->Add(CoDisplayList::Create<IDisplayList>().get());
    order->Add(CoSchemaOrderItem::Create<ISchemaOrderItem>().get(), index);
    warnings->AddWarning(nullptr);
    // Shows that a null warning is counted, so the zero expected after Release is a real change.
    ASSERT_EQ(warnings->WarningCount(), 1);

    set.Release();
    EXPECT_EQ(listA->Count(), 0);
    EXPECT_EQ(listB->Count(), 0);
    EXPECT_EQ(order->Count(), 0);
    EXPECT_EQ(warnings->WarningCount(), 0);
    // The joined test is false only if all nine pointers are null, so a single one left set fails
    // it.
    EXPECT_FALSE(set.ListA || set.ListB || set.DependencyEngine || set.SchemaOrder || set.Display ||
                 set.CompareDisplay || set.Warnings || set.ScripterA || set.ScripterB);
}

} // namespace
} // namespace tamzo::dialogs
