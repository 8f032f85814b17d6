#pragma once
// What the data comparison tests share: two schemas built in the test
// (tables, columns, unique indexes and constraints), compared by the
// structure comparison engine, on the road's two loaders (SQL Server 2005
// loaders, over SQLite files when rows are asked for), with a data
// comparison object and the 2008 data display, and a project's data part.
// DataCompareFixture adds them to a road test fixture (Base: RoadTest or
// one derived from it).

#include "roadtestsupport.h"

#include "definitiontestsupport.h"
#include "idisplay.h"
#include "irowcompare.h"
#include "isettings.h"
#include "project/projectrecords.h"
#include "schemamodel/ischemamodel.h"
#include "tamzoconstants.h"

#include "catalogue/catalogue.h"
#include "dataaccess/dataaccess.h"
#include "shared/ishared.h"

namespace tamzo::roadtest {

namespace datafixture {

template <class List>
void add(List *Items, com::IDispatch *Item)
{
    int index = -1;
    Items->Add(Item, index);
}

template <class I, class List>
com::ComPtr<I> entryAt(List *Items, int Index)
{
    com::ComPtr<com::IDispatch> entry;
    Items->GetItem(Index, entry);
    return entry.template query<I>();
}

// A column list as names, with "@Pos" when the item has a place and "!"
// for a set Flag, comma separated.
inline QString columnsText(IColumnList *Columns)
{
    QStringList names;
    for (int i = 0, n = Columns->Count(); i < n; ++i) {
        const auto item = entryAt<IColumnListItem>(Columns, i);
        const auto column = item->ColumnA().query<IColumn>();
        QString text = column ? column->ColName() : QStringLiteral("?");
        if (item->Pos() != 0)
            text += u'@' + QString::number(item->Pos());
        if (item->Flag())
            text += u'!';
        names << text;
    }
    return names.join(u',');
}

inline void addKeyColumns(IEvents *Events, IPropertyList *Keys, const QStringList &Columns)
{
    for (int i = 0; i < Columns.size(); ++i) {
        const auto key = CoSQLConstraintCol::Create<IConstraintCol>();
        key->Initialise(Events);
        key->SetColName(Columns.at(i));
        key->SetColPos(i + 1);
        add(Keys, key.get());
    }
}

} // namespace datafixture

template <class Base = RoadTest>
class DataCompareFixture : public Base
{
protected:
    using Base::events;
    using Base::options;
    using Base::road;
    using Base::path;

    void SetUp() override
    {
        Base::SetUp();
        data::DataSource::setCurrent(nullptr);
        options->GeneralOptions()->SetTempLocation(path(QString()) + u'/');
        for (com::ComPtr<ISchema> *schema : {&schemaA, &schemaB}) {
            *schema = CoSQLSchema::Create<ISchema>();
            (*schema)->Initialise(events->asEvents(), options.get(), nullptr);
            (*schema)->SetServerVersion(sv10);
        }
        schemaA->SetDisplayName(QStringLiteral("DB A"));
        schemaB->SetDisplayName(QStringLiteral("DB B"));
    }

    void TearDown() override
    {
        if (road) {
            if (road->SchemaCompare)
                road->SchemaCompare->ClearComparison();
            road->DataCompareDisplay = nullptr;
            road->DataCompare = nullptr;
            road->SchemaCompare = nullptr;
            for (com::ComPtr<ILoad> *loader : {&road->LoadA, &road->LoadB}) {
                if (*loader)
                    (*loader)->Initialise(nullptr, nullptr);
                *loader = nullptr;
            }
        }
        schemaA->Clear();
        schemaB->Clear();
        Base::TearDown();
    }

    // A table of schema A (Side 0) or B with these columns, in order: int,
    // or "nvarchar" (size 50) for those Text names.
    com::ComPtr<ITable> table(int Side, const QString &Owner, const QString &Name, const QStringList &Columns,
                              const QStringList &Text = {})
    {
        ISchema *schema = Side == 0 ? schemaA.get() : schemaB.get();
        const com::ComPtr<ITable> t = CoSQLTable::Create<ITable>();
        t->Initialise(events->asEvents(), options.get());
        t->SetID(schema->Tables()->Count() + 100);
        t->SetOwner(Owner);
        t->SetName(Name);
        for (const QString &name : Columns) {
            const com::ComPtr<IColumn> c = CoSQLColumn::Create<IColumn>();
            c->Initialise(events->asEvents());
            c->SetColName(name);
            c->SetUDTType(-1);
            const QString type = Text.contains(name) ? QStringLiteral("nvarchar") : QStringLiteral("int");
            c->SetDataType(type);
            c->SetBaseType(type);
            if (Text.contains(name))
                c->SetSize(QStringLiteral("50"));
            c->SetPos(t->Columns()->Count() + 1);
            datafixture::add(t->Columns().get(), c.get());
        }
        datafixture::add(schema->Tables().get(), t.get());
        return t;
    }

    // A unique (or not) index, or a unique (ctUnique) or check constraint,
    // over Columns.
    void index(ITable *Table, const QString &Name, bool Unique, const QStringList &Columns)
    {
        const auto i = CoSQLIndex::Create<IIndex>();
        i->Initialise(events->asEvents());
        i->SetIndexName(Name);
        i->SetIndexType(Unique ? 2 : 3);
        i->SetIsUnique(Unique);
        datafixture::addKeyColumns(events->asEvents(), i->Columns().get(), Columns);
        datafixture::add(Table->Indexes().get(), i.get());
    }
    void constraint(ITable *Table, const QString &Name, int Type, const QStringList &Columns)
    {
        const auto c = CoSQLConstraint::Create<IConstraint>();
        c->Initialise(events->asEvents());
        c->SetConstraintName(Name);
        c->SetConstraintType(Type);
        if (Type == ctCheck)
            c->SetCheckClause(QStringLiteral("(id > 0)"));
        datafixture::addKeyColumns(events->asEvents(), c->Columns().get(), Columns);
        datafixture::add(Table->Constraints().get(), c.get());
    }
    // The same table on both sides.
    std::pair<com::ComPtr<ITable>, com::ComPtr<ITable>> both(const QString &Owner, const QString &Name,
                                                             const QStringList &Columns, const QStringList &Text = {})
    {
        return {table(0, Owner, Name, Columns, Text), table(1, Owner, Name, Columns, Text)};
    }

    // main.orders (id, txt) on both sides with the unique index pk_orders
    // over id, and the SQLite files' rows of it: side B with one row
    // changed, one missing and one added.
    void keyedOrders()
    {
        const auto [a, b] = both(QStringLiteral("main"), QStringLiteral("orders"),
                                 {QStringLiteral("id"), QStringLiteral("txt")}, {QStringLiteral("txt")});
        for (ITable *t : {a.get(), b.get()})
            index(t, QStringLiteral("pk_orders"), true, {QStringLiteral("id")});
    }
    void differingOrderRows()
    {
        sqliteLoaders({QStringLiteral("(1, 'one')"), QStringLiteral("(2, 'two')"), QStringLiteral("(3, 'three')")},
                      {QStringLiteral("(1, 'one')"), QStringLiteral("(2, 'TWO')"), QStringLiteral("(4, 'four')")});
    }

    // Side loaders over the schemas (no database).
    void bareLoaders()
    {
        for (auto [loader, schema] :
             {std::pair{&road->LoadA, schemaA.get()}, std::pair{&road->LoadB, schemaB.get()}}) {
            *loader = CoSQL2005Load::Create<ILoad>();
            (*loader)->Initialise(events->asEvents(), options.get());
            (*loader)->SetSchema(schema);
        }
    }
    // Side loaders over SQLite files holding the table main.orders (id int
    // key, txt) with these rows.
    void sqliteLoaders(const QStringList &RowsA, const QStringList &RowsB)
    {
        road->LoadA = datatest::sqliteSide(events->asEvents(), options.get(), path(QStringLiteral("a.db")), RowsA);
        road->LoadB = datatest::sqliteSide(events->asEvents(), options.get(), path(QStringLiteral("b.db")), RowsB);
        road->LoadA->SetSchema(schemaA.get());
        road->LoadB->SetSchema(schemaB.get());
    }
    // Compares the two schemas (SchemaCompare) and makes the data
    // comparison object and the 2008 data display over them.
    void compareStructure()
    {
        const com::ComPtr<ICompareSettings> settings = CoSQLCompareSettings::Create<ICompareSettings>();
        settings->Initialise();
        road->SchemaCompare = CoSQLSchemaCompare::Create<ISchemaCompare>();
        road->SchemaCompare->Initialise(events->asEvents(), options.get(), settings.get(), schemaA.get(),
                                        schemaB.get(), nullptr, nullptr);
        ASSERT_TRUE(road->SchemaCompare->Compare(false));
        road->DataCompare = CoDataCompare::Create<IDataCompare>();
        road->DataCompare->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(),
                                      road->SchemaCompare.get(), road->LoadA.get(), road->LoadB.get());
        road->DataCompareDisplay = CoSQL2008DataCompareDisplay::Create<IDataCompareDisplay>();
        road->DataCompareDisplay->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(),
                                             road->SchemaCompare.get(), road->DataCompare.get());
    }

    // A pair of the project's data part.
    TSelectedData &pair(const QString &Left, const QString &Right = QString())
    {
        auto entry = std::make_unique<TSelectedData>();
        entry->LeftItemName = Left;
        entry->RightItemName = Right.isEmpty() ? Left : Right;
        data.Selected.push_back(std::move(entry));
        return *data.Selected.back();
    }

    // The items of the comparison list, one line each:
    // "DisplayName|IndexName|key columns|compared|read".
    QStringList builtItems() const
    {
        QStringList lines;
        const com::ComPtr<IComparisonList> list = road->DataCompare->ComparisonList();
        for (int i = 0, n = list->Count(); i < n; ++i) {
            const auto item = datafixture::entryAt<IDataCompareItem>(list.get(), i);
            lines << QStringList{item->DisplayName(), item->IndexName(),
                                 datafixture::columnsText(item->KeyCols().get()),
                                 datafixture::columnsText(item->CompareCols().get()),
                                 datafixture::columnsText(item->SelectCols().get())}
                         .join(u'|');
        }
        return lines;
    }

    com::ComPtr<ISchema> schemaA, schemaB;
    TData data;
};

using DataCompareRoadTest = DataCompareFixture<>;

} // namespace tamzo::roadtest
