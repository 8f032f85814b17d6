#pragma once
// What the data comparison item tests share: two SQL Server 2005 loaders
// over one recorded-result data source (their tables have different
// owners, so that every statement names its side), a recording events
// object, a real options object, and two tables of the schema model:
//
//   side A  [dbo].[Orders]    side B  [sales].[Orders]
//   columns Id int, Line smallint, Amount decimal(18,2), Note nvarchar(50),
//           Extra int; primary key PK_Orders (Id, Line)

#include "irowcompare.h"

#include "iload.h"

#include "dataaccess/fixture/datafixture.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

namespace tamzo {
// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
} // namespace tamzo

namespace tamzo::rowcompare::testing {

using com::ComPtr;

class ItemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();

    void SetUp() override;
    void TearDown() override;

    // A new item, initialised with the events object.
    ComPtr<IDataCompareItem> newItem();
    // The item's definition as the wizard makes it: select Id, Line,
    // Amount, Note; the primary key's columns as key; Amount and Note
    // compared; display name "dbo.Orders".
    void defineItem(IDataCompareItem *Item);

    // A column of the model.
    ComPtr<IColumn> newColumn(const QString &name, const QString &type, const QString &size = QString());
    // A table of the model with the five columns above and the key.
    ComPtr<ITable> newTable(const QString &owner, const QString &name);
    // The column of `table` with this name.
    static ComPtr<IColumn> columnOf(ITable *table, const QString &name);
    // A column list of the left and right columns of these names.
    ComPtr<IColumnList> pairs(const QStringList &names);
    // The primary key's columns (IConstraintCol) of a table.
    static ComPtr<IPropertyList> keyColumnsOf(ITable *table);

    // A column list as "name@FieldIndex" of each left column, in order.
    static QStringList describe(IColumnList *list);
    // The error reports so far as "code|text", in order.
    QStringList reports() const;

    tamzo::testing::ScopedRegistryFile m_registry;
    std::shared_ptr<data::FixtureSource> source;
    ComPtr<tamzo::testing::RecordingEvents> events;
    ComPtr<IOptions> options;
    ComPtr<ILoad> loaderA;
    ComPtr<ILoad> loaderB;
    ComPtr<ITable> left;
    ComPtr<ITable> right;
    ComPtr<IDataCompareItem> item;

private:
    ComPtr<ILoad> newLoader(const QString &database);
};

} // namespace tamzo::rowcompare::testing
