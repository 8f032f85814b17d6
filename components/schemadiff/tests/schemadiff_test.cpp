// The comparison tree: the engine's pair class made for any comparison
// interface answers exactly the interfaces on that interface's path in the
// catalogue; the engine answers the SQL Server root's path.

#include "ischemadiff.h"
#include "pairs.h"
#include "schemacompare.h"

#include <QSet>
#include <QString>

#include <cstring>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

using namespace tamzo;

namespace {

struct Probe
{
    const char *name;
    com::Guid iid;
    com::ComPtr<com::IUnknown> (*make)();
};

template <class I>
com::ComPtr<com::IUnknown> makeProbe()
{
    if constexpr (std::is_base_of_v<ISchemaCompare, I>)
        return com::makeObject<diff::TSQLSchemaCompare, com::IUnknown>();
    else
        return com::queryAs<com::IUnknown>(diff::TPair<I>::make().object.get());
}

std::vector<Probe> probes()
{
    std::vector<Probe> all;
#define TAMZO_LIBRARY(Lib, G)
#define TAMZO_INTERFACE(Lib, I, P, G)                                                                  \
    TAMZO_DIFF_SELECT_##Lib(all.push_back({#I, catalogue::IID_##I, &makeProbe<I>});)
#define TAMZO_DISPINTERFACE(Lib, I, G)
#define TAMZO_CLASS(Lib, C, D, G)
#define TAMZO_CLASS_NOCREATOR(Lib, C, D, G)
#include "catalogue/catalogue.def"
#undef TAMZO_LIBRARY
#undef TAMZO_INTERFACE
#undef TAMZO_DISPINTERFACE
#undef TAMZO_CLASS
#undef TAMZO_CLASS_NOCREATOR
    return all;
}

// The interface names from `name` up to IDispatch, by the catalogue's parents.
QSet<QString> catalogPath(const char *name)
{
    QSet<QString> path;
    const catalogue::Entry *e = catalogue::find(catalogue::EntryKind::Interface, name);
    while (e) {
        path.insert(QString::fromLatin1(e->name));
        e = catalogue::find(catalogue::EntryKind::Interface, e->related);
    }
    return path;
}

} // namespace

// Stand-ins for the shapes the comparison library has: 44 + 45 interfaces
// (the SQL Server root adds one).
TEST(SchemaDiffTree, EveryInterfaceAnswersExactlyItsCataloguePath)
{
    const std::vector<Probe> all = probes();
    EXPECT_EQ(all.size(), 89u);
    for (const Probe &p : all) {
        com::ComPtr<com::IUnknown> obj = p.make();
        // The engine is the SQL Server root for both root interfaces.
        const bool root = std::strcmp(p.name, "ISchemaCompare") == 0;
        const QSet<QString> path = catalogPath(root ? "ISQLSchemaCompare" : p.name);
        for (const Probe &q : all) {
            void *out = nullptr;
            const bool answered = com::succeeded(obj->queryInterface(q.iid, &out));
            if (out)
                static_cast<com::IUnknown *>(out)->release();
            EXPECT_EQ(answered, path.contains(QString::fromLatin1(q.name))) << p.name << " asked for " << q.name;
        }
        void *out = nullptr;
        EXPECT_EQ(obj->queryInterface(com::IDispatch::iid, &out), com::S_Ok) << p.name;
        static_cast<com::IUnknown *>(out)->release();
    }
}

TEST(SchemaDiffTree, TellingPaths)
{
    struct Case
    {
        const char *iface;
        const char *ancestor;
        bool onPath;
    } cases[] = {
        {"ISQLTableCompare", "ITableCompare", true},
        {"ISQLTableCompare", "IComplexCompare", true},
        {"ISQLTableCompare", "IBaseCompare", true},
        {"ISQLColumnCompare", "IColumnCompare", true},
        {"ISQLColumnCompare", "ICompare", false},
        {"ISQLDefaultCompare", "IComplexCompare", false},
        {"ISQLDefaultCompare", "ICompare", true},
        {"ISQLSchemaCompare", "ISchemaCompare", true},
        {"ISQLSchemaCompare", "IBaseCompare", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalogPath(c.iface).contains(QString::fromLatin1(c.ancestor)), c.onPath)
            << c.iface << " / " << c.ancestor;
}

TEST(SchemaDiffTree, SqlRootCarriesTheCancelMember)
{
    com::ComPtr<ISQLSchemaCompare> engine = com::makeObject<diff::TSQLSchemaCompare, ISQLSchemaCompare>();
    com::ComPtr<ISchemaCompare> root = engine.query<ISchemaCompare>();
    ASSERT_TRUE(root);
    root->CancelCompare();
    // A cancelled engine without schemas still answers false from Compare.
    EXPECT_FALSE(root->Compare(false));
}
