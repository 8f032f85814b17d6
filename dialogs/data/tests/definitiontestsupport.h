#pragma once
// What the data comparison definition tests share (and the road's data
// script tests reuse): tables of the schema model built in the test and the
// table items the wizard shows (WizardTables), a data display double that
// offers those items and lists data script items, a loader double that
// records what it is asked, SQL Server 2005 loaders over SQLite files, and
// a fixture with the classes registered, a recording events object and real
// options (temporary files in the test's own folder).

#include "datacomparedefinition.h"

#include "datacomparedisplay.h"
#include "displaycore/idisplaycore.h"
#include "iload.h"
#include "ioptions.h"
#include "irowcompare.h"
#include "ischemadiff.h"
#include "loadbase.h"

#include "schemamodel/ischemamodel.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <ostream>

namespace tamzo {
// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
} // namespace tamzo

namespace tamzo::datatest {

using com::ComPtr;

// One compared pair of tables, as the structure comparison hands it on.
class TablePair final : public com::ComObject<IBaseCompare>
{
public:
    TablePair(ITable *Left, ITable *Right) : m_left(Left), m_right(Right) {}
    int Status() override { return 0; }
    ComPtr<com::IDispatch> LeftItem() override { return com::queryAs<com::IDispatch>(m_left.get()); }
    ComPtr<com::IDispatch> RightItem() override { return com::queryAs<com::IDispatch>(m_right.get()); }
    int FixStatus() override { return 0; }
    bool SetFixStatus(int) override { return true; }
    int Difference() override { return 0; }
    QString GetValue(const QString &) override { return QString(); }

private:
    ComPtr<ITable> m_left, m_right;
};

// The data display as the definition uses it: LoadItemList hands the
// items `offer` makes (the tables paired by the test); UpdateItemList
// answers `updates`. Each call is logged ("LoadItemList(stored)" or
// "LoadItemList(none)", "UpdateItemList"). DisplayScriptItems makes one
// data script item per entry of the order list, selected and visible, in
// list B when its table's Direction is mvRight, else in list A.
class DisplayDouble final : public display::TDataCompareDisplay<>
{
public:
    std::function<void(IDisplayList *)> offer;
    bool loads = true;
    bool updates = true;
    QStringList log;
    ComPtr<IDisplayList> lastList;

    bool LoadItemList(IDisplayList *Items, IComparisonList *Previous) override;
    bool UpdateItemList(IDisplayList *Items) override;
    // One column item per column pair of the wizard item, in its order:
    // its side A column, name and data type; unticked, position 0, not
    // enabled. False when `selects` is false.
    bool DisplaySelectColumns(com::IDispatch *WizardItem, IDisplayList *Items) override;
    bool selects = true;
    bool DisplayScriptItems(IDataOrderList *Order, IDisplayList *ListA, IDisplayList *ListB) override;
};

// A loader that records what the definition asks of it (the calls as
// "OpenConnection", "CloseConnection", "CheckDataQuery(<statement>)") into
// a log it may share with the other side's, prefixed with its side letter.
// CheckDataQuery fails with `queryError` when the statement holds
// `failWhen`; OpenConnection answers `opens`.
class RecordingLoader final : public load::TLoad<ILoad>
{
public:
    RecordingLoader(QString Side, std::shared_ptr<QStringList> Log) : m_side(std::move(Side)), m_log(std::move(Log)) {}

    bool opens = true;
    QString failWhen;
    QString queryError = QStringLiteral("Invalid column name 'nope'.");

    bool OpenConnection() override;
    bool CloseConnection() override;
    bool CheckDataQuery(const QString &Query, com::WordBool ShowError, QString &ErrorText) override;
    bool AddColumnToQuery(IColumn *Column, QString &Query) override;
    bool AddOrderByColumnToQuery(IColumn *Column, QString &Query) override;

private:
    QString m_side;
    std::shared_ptr<QStringList> m_log;
};

// What one table item of the wizard holds.
struct WizardTable
{
    QString owner = QStringLiteral("main");
    QString name = QStringLiteral("orders");
    bool selected = true;
    // 0 the user's key columns (`key`), 1 a constraint, 2 an index (the
    // key object: `keyObject`).
    int keyType = 0;
    QStringList key{QStringLiteral("id")};
    ComPtr<com::IDispatch> keyObject{};
    QString filterA{}, filterB{};
    bool insertAll = false;
    // The right table's name ("" the same as the left one).
    QString rightName{};
    QString rightOwner{};
    // false: the item is never initialised, so it has no column lists.
    bool initialised = true;
    // The columns of both tables as name and data type (every one
    // compared); the default id int and txt nvarchar(50).
    QList<QPair<QString, QString>> columns{};
    // Candidate keys of the item: indexes and constraints of these names.
    QStringList indexes{}, constraints{};
};

// Tables of the schema model and the wizard's items over them.
class WizardTables
{
public:
    WizardTables(IEvents *Events, IOptions *Options) : m_events(Events), m_options(Options) {}

    ComPtr<IColumn> newColumn(const QString &Name, const QString &Type, const QString &Size = QString());
    // A table with the columns id int and txt nvarchar(50), or Columns
    // (name and data type).
    ComPtr<ITable> newTable(const QString &Owner, const QString &Name,
                            const QList<QPair<QString, QString>> &Columns = {});
    // The wizard's table item of Shape, paired with tables made here.
    ComPtr<IDataWizardItem> newTableItem(const WizardTable &Shape);
    // Display offers one item per shape.
    void offer(DisplayDouble &Display, const QList<WizardTable> &Shapes);

private:
    IEvents *m_events;
    IOptions *m_options;
};

// A SQL Server 2005 loader over the SQLite file File, which gets the table
// orders (id int primary key, txt nvarchar(50)) with Rows ("(1, 'one')"
// ...); its server type MySQL (names bare, no table hint). The connection
// is closed again.
ComPtr<ILoad> sqliteSide(IEvents *Events, IOptions *Options, const QString &File, const QStringList &Rows);

class DefinitionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    ComPtr<ITable> newTable(const QString &Owner, const QString &Name) { return tables().newTable(Owner, Name); }
    ComPtr<IDataWizardItem> newTableItem(const WizardTable &Shape) { return tables().newTableItem(Shape); }
    void offer(const QList<WizardTable> &Shapes) { tables().offer(*display, Shapes); }
    WizardTables tables() { return WizardTables(events->asEvents(), options.get()); }
    // A new engine over the two loaders.
    ComPtr<IDataCompare> newEngine(ILoad *A, ILoad *B);
    // The error reports so far as "code|text".
    QStringList reports() const;

    tamzo::testing::ScopedRegistryFile m_registry;
    QTemporaryDir temp;
    ComPtr<tamzo::testing::RecordingEvents> events;
    ComPtr<IOptions> options;
    ComPtr<DisplayDouble> display;
};

} // namespace tamzo::datatest
