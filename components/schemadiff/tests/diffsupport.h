#pragma once
// What the engine tests share: a fixture with two empty schemas, the
// options and settings at their defaults, a recording events object and
// an engine; builders for small fixture schemas; readers of a comparison
// list as (name, status, action) rows.

#include "diffkinds.h"
#include "ischemadiff.h"
#include "ischemamodel.h"
#include "ioptions.h"
#include "isettings.h"

#include "testsupport/recordingevents.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace difftest {

using namespace tamzo;

// One pair of a list as "name status action" ("T 3 6").
QStringList rows(IComparisonList *list);
QString row(IBaseCompare *pair);

template <class I>
com::ComPtr<I> item(IComparisonList *list, int index)
{
    com::ComPtr<com::IDispatch> out;
    list->GetItem(index, out);
    return com::queryAs<I>(out.get());
}

void add(IObjectList *list, com::IDispatch *item);
void add(IPropertyList *list, com::IDispatch *item);

class DiffTest : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Initialise and Compare with the fixture's objects; the answer.
    bool compare(IConverter *converterA = nullptr, IConverter *converterB = nullptr);

    // Builders: objects added to a schema (owner "dbo" unless given).
    com::ComPtr<ISQLTable> table(ISQLSchema *schema, const QString &name, const QString &owner = QStringLiteral("dbo"));
    com::ComPtr<ISQLColumn> column(ITable *table, const QString &name, const QString &type = QStringLiteral("int"));
    com::ComPtr<ISQLIndex> index(ITable *table, const QString &name, const QStringList &columns);
    com::ComPtr<ISQLConstraint> constraint(ITable *table, const QString &name, int type, const QString &clause);
    com::ComPtr<ISQLForeignKey> foreignKey(ITable *table, const QString &name, int refTableID);
    com::ComPtr<ISQLView> view(ISQLSchema *schema, const QString &name, const QString &definition);
    com::ComPtr<ISQLTrigger> trigger(ISQLSchema *schema, const QString &name, ITable *parent);
    // An object of any list kind, by TObjectType, with a name and owner.
    com::ComPtr<IBaseObject> object(ISQLSchema *schema, int listType, const QString &name,
                                    const QString &owner = QStringLiteral("dbo"));

    // Every master kind flag on.
    void compareEveryKind();
    // Every table comparison option off (the defaults turn two on).
    void clearTableOptions();

    com::ComPtr<tamzo::testing::RecordingEvents> events;
    com::ComPtr<ISQLSchema> a, b;
    com::ComPtr<IOptions> options;
    com::ComPtr<ISQLCompareSettings> settings;
    com::ComPtr<ISQLSchemaCompare> engine;
};

} // namespace difftest
