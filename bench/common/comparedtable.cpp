/*
 * Builds two one-table schemas in memory, runs the data comparison on them and leaves the result
 * in the public members. BenchRows computes each row from its key alone, so both sides agree on
 * the keys they share except where a change is made on purpose. newTable describes the table
 * inside a schema; the constructor then gives each side a loader, pairs the columns by position
 * and compares. The order matters: tables and loaders must exist before the item and the
 * comparison that refer to them.
 */
#include "comparedtable.h"

#include "ioptions.h"
#include "rowsloader.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "dataaccess/fixture/datafixture.h"
#include "dataaccess/recordset.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tamzo::bench {

using com::ComPtr;

namespace {

// Key k's place: 1 in 100 keys modified (k % 100 == 1), missing
// (== 2: only in A) and added (== 3: only in B).
bool inA(qint64 k) { return k % 100 != 3; }
bool inB(qint64 k) { return k % 100 != 2; }

// The generated rows of one side in key order, made as they are read.
class BenchRows final : public data::Rows
{
public:
    // moveNext runs once here, so a new reader already stands on its first row, or at the end when
    // Keys is 0. Values are stored as int(m_key), so Keys has to fit an int.
    BenchRows(bool SideB, qint64 Keys) : m_sideB(SideB), m_keys(Keys)
    {
        m_fields = {data::fixtureField(QStringLiteral("Id"), data::adInteger),
                    data::fixtureField(QStringLiteral("Txt"), data::adVarWChar),
                    data::fixtureField(QStringLiteral("Amount"), data::adVarWChar),
                    data::fixtureField(QStringLiteral("Opt"), data::adInteger)};
        m_values.resize(4);
        moveNext();
    }
    int fieldCount() const override { return int(m_fields.size()); }
    const data::FieldInfo &field(int index) const override
    {
        if (index < 0 || index >= m_fields.size())
            throwBadIndex(index);
        return m_fields[index];
    }
    bool eof() const override { return m_key > m_keys; }
    void moveNext() override
    {
        // m_key goes up before the test, so reading starts at key 1 and includes m_keys itself.
        // Side A steps from 102 to 104, side B from 101 to 103.
        while (++m_key <= m_keys) {
            if (m_sideB ? !inB(m_key) : !inA(m_key))
                continue;
            // A modified key differs in Txt alone: key 101 ends in "!" on side B, while Amount
            // (101.01) and Opt (101) are the same on both sides.
            const bool changed = m_sideB && m_key % 100 == 1;
            m_values[0] = data::Value(int(m_key));
            m_values[1] = data::Value(QStringLiteral("Customer <%1> & \"sons\"%2").arg(m_key).arg(changed ? "!" : ""));
            // The fraction is padded to two digits: key 234507 gives 34507.07.
            m_values[2] = data::Value(QStringLiteral("%1.%2").arg(m_key % 100000).arg(m_key % 100, 2, 10, QChar(u'0')));
            // Keys divisible by 7 get a null on both sides: 14 is null, 1016 gives 16.
            m_values[3] = m_key % 7 == 0 ? data::Value() : data::Value(int(m_key % 1000));
            return;
        }
    }
    // The reference points into m_values, which the next moveNext overwrites, so a caller that
    // needs the value longer must copy it.
    const data::Value &value(int index) const override
    {
        if (eof())
            throwAtEof();
        if (index < 0 || index >= m_values.size())
            throwBadIndex(index);
        return m_values[index];
    }

private:
    bool m_sideB;
    qint64 m_keys;
    qint64 m_key = 0;
    QList<data::FieldInfo> m_fields;
    QList<data::Value> m_values;
};

ComPtr<ITable> newTable(testing::RecordingEvents *Events, IOptions *Options, ISQLSchema *Schema)
{
    const ComPtr<ITable> made = CoSQLTable::Create<ITable>();
    made->Initialise(Events->asEvents(), Options);
    made->SetOwner(QStringLiteral("dbo"));
    made->SetName(QStringLiteral("Customers"));
    int index = 0;
    Schema->Tables()->Add(made.get(), index);
    const struct
    {
        const char *name, *type;
    } columns[] = {{"Id", "int"}, {"Txt", "nvarchar"}, {"Amount", "nvarchar"}, {"Opt", "int"}};
    for (const auto &c : columns) {
        const auto column = CoSQLColumn::Create();
        column->SetUDTType(-1);
        column->Initialise(Events->asEvents());
        column->SetColName(QString::fromLatin1(c.name));
        column->SetDataType(QString::fromLatin1(c.type));
        column->SetBaseType(QString::fromLatin1(c.type));
        column->SetSize(QStringLiteral("100"));
        // Count is read before the Add below, so positions run from 1 (Id) to 4 (Opt).
        column->SetPos(made->Columns()->Count() + 1);
        made->Columns()->Add(column.get(), index);
    }
    return made;
}

} // namespace

ComparedTable::ComparedTable(testing::RecordingEvents *Events, IOptions *Options, qint64 Keys)
{
    a = CoSQLSchema::Create();
    b = CoSQLSchema::Create();
    a->Initialise(Events->asEvents(), Options, nullptr);
    b->Initialise(Events->asEvents(), Options, nullptr);
    a->SetDisplayName(QStringLiteral("BENCH.A"));
    b->SetDisplayName(QStringLiteral("BENCH.B"));
    const ComPtr<ITable> sides[2] = {newTable(Events, Options, a.get()), newTable(Events, Options, b.get())};
    for (int side = 0; side < 2; ++side) {
        auto *served = new rowcompare::RowsLoader;
        m_loaders[side] = ComPtr<ILoad>(served);
        m_loaders[side]->Initialise(Events->asEvents(), Options);
        // The lambda captures by value because it outlives this loop; each call makes a new reader
        // that starts at the first row.
        served->serve([side, Keys] { return std::make_unique<BenchRows>(side == 1, Keys); }, int(Keys));
    }
    compare = CoDataCompare::Create();
    compare->Initialise(Events->asEvents(), Options, a.get(), b.get(), nullptr, m_loaders[0].get(),
                        m_loaders[1].get());
    item = CoDataCompareItem::Create();
    item->Initialise(Events->asEvents());
    item->SetLeftItem(sides[0].get());
    item->SetRightItem(sides[1].get());
    // Pairs the columns of equal index from From onwards, which relies on newTable adding them in
    // the same order on both sides. From 0 gives all four pairs; 1 leaves out the key Id.
    const auto pairs = [&](int From) {
        ComPtr<IColumnList> list = CoColumnList::Create();
        list->Initialise(Events->asEvents());
        for (int c = From; c < 4; ++c) {
            ComPtr<IColumnListItem> pair = CoColumnListItem::Create();
            pair->Initialise();
            ComPtr<com::IDispatch> left, right;
            sides[0]->Columns()->GetItem(c, left);
            sides[1]->Columns()->GetItem(c, right);
            pair->SetLeftColumn(left.get());
            pair->SetRightColumn(right.get());
            list->Add(pair.get());
        }
        return list;
    };
    item->CopySelectColumns(pairs(0).get());
    const ComPtr<IPropertyList> key = CoPropertyList::Create();
    key->Initialise(ptColumn, Events->asEvents());
    ComPtr<com::IDispatch> first;
    sides[0]->Columns()->GetItem(0, first);
    int index = 0;
    key->Add(first.get(), index);
    item->CopyKeyColumns(key.get());
    item->CopyCompareColumns(pairs(1).get());
    item->SetDisplayName(QStringLiteral("dbo.Customers"));
    item->SetDirection(mvRight);
    compare->NewComparisonList()->Add(item.get(), index);
    // A constructor that returns has therefore compared successfully.
    if (!compare->CompareData()) {
        for (const QString &call : Events->callTexts())
            std::fprintf(stderr, "%s\n", qPrintable(call));
        std::exit(1);
    }
    compare->ComparisonList()->Add(item.get(), index);
    item->SetIdenticalReportable(com::WordTrue);
}

ComparedTable::~ComparedTable()
{
    // The loaders were given the caller's events and options as plain pointers; these are replaced
    // by null before the members are released.
    for (ComPtr<ILoad> &loader : m_loaders)
        loader->Initialise(nullptr, nullptr);
}

} // namespace tamzo::bench
