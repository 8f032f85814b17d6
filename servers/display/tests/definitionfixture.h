#pragma once
// What the tests of the definition texts share: the list fixture with
// every table option off, parts built the way the loader leaves them (row
// and page locks allowed) and whole texts compared byte for byte.

#include "listfixture.h"

#include "definitionstatements.h"
#include "displaydefinitions.h"
#include "displaylists.h"

#include "testsupport/sametext.h"

namespace tamzo::display::testing {

using tamzo::testing::sameText;

class DefinitionTest : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        clearTableOptions();
    }

    // An index or unique constraint that allows row and page locks, as
    // most do.
    ComPtr<ISQLIndex> lockingIndex(ITable *Table, const QString &Name, int Type)
    {
        const auto i = index(Table, Name, Type);
        i->SetAllowRowLocks(com::WordTrue);
        i->SetAllowPageLocks(com::WordTrue);
        return i;
    }
    ComPtr<ISQLConstraint> uniqueConstraint(ITable *Table, const QString &Name)
    {
        const auto c = constraint(Table, Name, ctUnique, QString());
        c->SetAllowRowLocks(com::WordTrue);
        c->SetAllowPageLocks(com::WordTrue);
        return c;
    }
    ComPtr<ISQLExtendedProperty> extendedProperty(IPropertyList *List, const QString &Name, const QString &Value)
    {
        auto p = CoSQLExtendedProperty::Create();
        p->Initialise(events->asEvents());
        p->SetPropName(Name);
        p->SetPropValue(Value);
        add(List, p.get());
        return p;
    }
    // A permission of ProtectType Protect on Column (empty: the whole
    // object).
    ComPtr<ISQLPermission> grant(IPropertyList *List, const QString &User, const QString &Action, int Protect,
                                 const QString &Column = QString())
    {
        auto p = CoSQLPermission::Create();
        p->Initialise(events->asEvents());
        p->SetUser(User);
        p->SetActionName(Action);
        p->SetProtectType(Protect);
        p->SetColumn(Column);
        add(List, p.get());
        return p;
    }

    // A column of Type and Size, nullable or not.
    ComPtr<ISQLColumn> col(ITable *T, const char *Name, const char *Type, const char *Size = "", bool Nullable = false)
    {
        const auto c = column(T, QLatin1StringView(Name), QLatin1StringView(Type));
        c->SetSize(QLatin1StringView(Size));
        c->SetNullable(Nullable ? com::WordTrue : com::WordFalse);
        return c;
    }
    // The columns every version writes alike but for its collation
    // option: Id (identity, not for replication), Phone (a user-defined
    // type), Notes (nvarchar max with a collation), Price (an inline
    // default), Doc and Page (xml of a schema collection as content and
    // as document).
    void addColumnForms(ITable *T)
    {
        const auto id = col(T, "Id", "int", "4");
        id->SetIdentity(com::WordTrue);
        id->SetIdentitySettings("(1, 1)");
        id->SetNotForReplication(com::WordTrue);
        col(T, "Phone", "Phone", "20", true)->SetUDTOwner("dbo");
        col(T, "Notes", "nvarchar", "-1", true)->SetCollation("Latin1_General_CI_AS");
        const auto price = col(T, "Price", "decimal", "18, 2");
        price->SetDefaultName("DF_T_Price");
        price->SetDefaultValue("((0))");
        for (const char *name : {"Doc", "Page"}) {
            const auto x = col(T, name, "xml", "-1", true);
            x->SetCollectionID(5);
            x->SetCollectionOwner("dbo");
            x->SetCollectionName("Sch]ema");
            x->SetIsXMLDocument(name == std::string_view("Page") ? com::WordTrue : com::WordFalse);
        }
    }
    // Table T of schema A with the int columns b and a, a's stand-in
    // raising when its DefaultValue is read by name.
    ComPtr<ISQLTable> tableFailingOnDefault()
    {
        const auto t = table(a.get(), QStringLiteral("T"));
        col(t.get(), "b", "int", "4");
        auto real = CoSQLColumn::Create();
        real->Initialise(events->asEvents());
        real->SetColName("a");
        real->SetDataType("int");
        const auto failing = com::makeObject<ColumnStandIn>(real.get());
        failing->failing = QStringLiteral("DefaultValue");
        add(t->Columns().get(), failing.get());
        return t;
    }
    void partition(ISQLTable *T, int Number, int Compression)
    {
        const ComPtr<ISQLTablePartition> p = CoSQLTablePartition::Create<ISQLTablePartition>();
        p->Initialise(events->asEvents());
        p->SetPartition(Number);
        p->SetCompression(Compression);
        add(T->TablePartitions().get(), p.get());
    }
    // An object of schema A's list of Kind, as I.
    template <class I>
    ComPtr<I> made(int Kind, const char *Name, const char *Owner = "dbo")
    {
        return com::queryAs<I>(object(a.get(), Kind, QString::fromUtf8(Name), QString::fromUtf8(Owner)).get());
    }

    DefinitionStatements statements() const { return DefinitionStatements(options.get()); }
    DefinitionTexts texts() const { return DefinitionTexts(options.get(), events->asEvents()); }
};

} // namespace tamzo::display::testing
