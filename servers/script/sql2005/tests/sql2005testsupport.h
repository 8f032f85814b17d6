#pragma once
// What the 2005 scripter's tests share: the 2008 scripter's fixture with a
// 2005 scripter, a 2008 scripter over the same objects beside it and a
// warnings list for each, and small builders of tables, columns, indexes
// and the compared pairs of whole objects.

#include "sql2008testsupport.h"

#include "sql2005scripter.h"

#include "iwarnings.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace tamzo::script::testing {

class TargetTest : public ScripterTest<TSQL2005Scripter>
{
protected:
    void SetUp() override
    {
        ScripterTest::SetUp();
        scripter2008 = com::makeObject<TSQL2008Scripter>();
        warnings = newWarnings();
        warnings2008 = newWarnings();
        initialiseBoth(false);
    }

    ComPtr<IWarnings> newWarnings()
    {
        const ComPtr<IWarnings> list = CoWarnings::Create();
        list->Initialise(events->asEvents());
        return list;
    }

    // Both scripters over the fixture's options and schemas, each with its
    // warnings list, with both converters or none.
    void initialiseBoth(bool WithConverters)
    {
        IConverter *a = WithConverters ? converterA.get() : nullptr;
        IConverter *b = WithConverters ? converterB.get() : nullptr;
        scripter->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), nullptr, a, b,
                             warnings.get());
        scripter2008->Initialise(events->asEvents(), options.get(), schemaA.get(), schemaB.get(), nullptr, a, b,
                                 warnings2008.get());
    }

    void setTableOption(void (ITableCompareOptions::*Set)(com::WordBool), bool Value)
    {
        (options->TableCompareOptions().get()->*Set)(Value ? com::WordTrue : com::WordFalse);
    }

    // The messages of a warnings list, in order.
    static QStringList messages(IWarnings *List)
    {
        QStringList out;
        for (int i = 0; i < List->WarningCount(); ++i)
            out << List->GetWarning(i)->Message();
        return out;
    }

public:
    // ---- model objects (public: the tests' row builders take the
    // fixture) ----

    ComPtr<ISQLColumn> column(const QString &Name, const QString &Type, const QString &Size = {},
                              const std::function<void(ISQLColumn *)> &More = {})
    {
        const ComPtr<ISQLColumn> c = CoSQLColumn::Create<ISQLColumn>();
        c->SetColName(Name);
        c->SetDataType(Type);
        c->SetBaseType(Type);
        c->SetSize(Size);
        c->SetNullable(com::WordTrue);
        if (More)
            More(c.get());
        labels->set(c, Name);
        return c;
    }
    // A table of Schema's list (when given) holding Columns.
    ComPtr<ISQLTable> table(const QString &Owner, const QString &Name, const QList<ComPtr<ISQLColumn>> &Columns,
                            ISchema *Schema = nullptr)
    {
        const ComPtr<ISQLTable> t = CoSQLTable::Create<ISQLTable>();
        t->Initialise(events->asEvents(), options.get());
        t->SetObjectType(otTable);
        t->SetOwner(Owner);
        t->SetName(Name);
        for (const ComPtr<ISQLColumn> &c : Columns) {
            int at = 0;
            t->Columns()->Add(c.get(), at);
        }
        if (Schema) {
            int at = 0;
            Schema->Tables()->Add(t.get(), at);
        }
        labels->set(t, Owner + u'.' + Name);
        return t;
    }
    static void addPartition(ISQLTable *Table, int Number, int Compression)
    {
        const ComPtr<ISQLTablePartition> p = CoSQLTablePartition::Create<ISQLTablePartition>();
        p->SetPartition(Number);
        p->SetCompression(Compression);
        int at = 0;
        Table->TablePartitions()->Add(p.get(), at);
    }
    static void addKeyColumn(IPropertyList *List, const QString &Name)
    {
        const ComPtr<IConstraintCol> c = CoSQLConstraintCol::Create<IConstraintCol>();
        c->SetColName(Name);
        c->SetColPos(List->Count() + 1);
        c->SetSortDir(1);
        int at = 0;
        List->Add(c.get(), at);
    }
    // An index of Table as the loader makes it (row and page locks
    // allowed) on Columns.
    ComPtr<ISQLIndex> addIndex(ITable *Table, const QString &Name, int Type, const QStringList &Columns)
    {
        const ComPtr<ISQLIndex> i = CoSQLIndex::Create<ISQLIndex>();
        i->Initialise(events->asEvents());
        i->SetIndexName(Name);
        i->SetIndexType(Type);
        i->SetAllowRowLocks(com::WordTrue);
        i->SetAllowPageLocks(com::WordTrue);
        for (const QString &c : Columns)
            addKeyColumn(i->Columns().get(), c);
        int at = 0;
        Table->Indexes()->Add(i.get(), at);
        labels->set(i, Name);
        return i;
    }

    // ---- compared pairs ----

    // A column pair of the engine's class with its status, action and the
    // column checks the engine would have set.
    static ComPtr<IBaseCompare> columnPair(IColumn *Left, IColumn *Right, int Fix, int Status, quint8 Checks = 0)
    {
        const ComPtr<IBaseCompare> pair = newPartPair(Left, Right, Fix);
        diff::PairState *state = diff::pairOf(pair.get());
        state->status = quint8(Status);
        state->columnChecks = Checks;
        return pair;
    }
    // A table pair of Left (the target) and Right (the source), changed on
    // the left, with a pair of same columns for each column they share by
    // position.
    static ComPtr<IBaseCompare> changedTablePair(ITable *Left, ITable *Right)
    {
        const ComPtr<IBaseCompare> pair = newPair(otTable, Left, Right, fxModifyLeft);
        diff::pairOf(pair.get())->status = osModified;
        QList<ComPtr<IBaseCompare>> columns;
        const int count = std::min(Left->Columns()->Count(), Right->Columns()->Count());
        for (int i = 0; i < count; ++i)
            columns << columnPair(listEntry<IColumn>(Left->Columns().get(), i).get(),
                                  listEntry<IColumn>(Right->Columns().get(), i).get(), fxSame, osSame);
        addSubPairs(pair.get(), diff::slColumns, columns);
        addSubPairs(pair.get(), diff::slOrderedColumns, columns);
        return pair;
    }

    // ---- scripts through the interface ----

    // The script of Pair by Member of Scripter, which must answer true.
    template <class S>
    QString scriptOf(S *Scripter, bool (TSQL2008Scripter::*Member)(IBaseCompare *, QString &), IBaseCompare *Pair)
    {
        QString text;
        EXPECT_TRUE((Scripter->*Member)(Pair, text)) << reports().join(u'\n').toStdString();
        return text;
    }

    ComPtr<TSQL2008Scripter> scripter2008;
    ComPtr<IWarnings> warnings;     // the 2005 scripter's
    ComPtr<IWarnings> warnings2008; // the 2008 scripter's
};

} // namespace tamzo::script::testing
