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

    DefinitionStatements statements() const { return DefinitionStatements(options.get()); }
    DefinitionTexts texts() const { return DefinitionTexts(options.get(), events->asEvents()); }
};

} // namespace tamzo::display::testing
