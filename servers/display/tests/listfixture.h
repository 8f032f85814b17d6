#pragma once
// What the tests of the display lists share: the classes registered in
// process, the 2008 displays initialised with a recording events object
// and real options, builders of small schemas of the model, a comparison
// of two schemas by the real engine, display lists read back as rows of
// text, and stand-ins for model parts that fail on demand.

#include "sql2008display.h"

#include "display.h"

#include "displaycore/idisplaycore.h"
#include "ioptions.h"
#include "ischemadiff.h"
#include "isettings.h"
#include "schemamodel/ischemamodel.h"
#include "shared/ishared.h"
#include "testsupport/recordingevents.h"
// Before the printer below, whose name its own printers must not meet.
#include "testsupport/sametext.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tamzo::display::testing {

using com::ComPtr;

void add(IObjectList *List, com::IDispatch *Item);
void add(IPropertyList *List, com::IDispatch *Item);

// The items of a display list as I, in order.
template <class I>
QList<ComPtr<I>> itemsOf(IDisplayList *List)
{
    QList<ComPtr<I>> items;
    for (int i = 0, n = List->Count(); i < n; ++i) {
        ComPtr<com::IDispatch> entry;
        List->GetItem(i, entry);
        items << entry.query<I>();
    }
    return items;
}

// Rows as text, fields joined by "|", flags as 1 and 0.
QString schemaRow(ISchemaItem *Item);  // ObjectType|Name|Owner|IncorrectName|FullName
QString columnRow(IColumnItem *Item);  // ColName|DataType|Default|Rule|OtherDetails|Nullable|Pos
QString indexRow(IIndexItem *Item);    // Pos|IndexName|Columns|Unique|Clustered|OtherDetails
QString constraintRow(IConstraintItem *Item); // Pos|ConstraintName|Details|OtherDetails
QString foreignKeyRow(IForeignKeyItem *Item); // Pos|KeyName|Columns|RefTable|RefColumns|OtherDetails
QString propertyRow(IPropertyItem *Item);     // OwnerName|OwnerType|PropertyName|PropertyValue
QString permissionRow(IPermissionItem *Item); // Action|ProtectType|User|Column
QString fullTextRow(IFullTextColumnItem *Item); // ColName|Language|TypeCol|Catalog|FullTextIndex|Active

template <class I>
QStringList rowsOf(IDisplayList *List, QString (*Row)(I *))
{
    QStringList rows;
    for (const ComPtr<I> &item : itemsOf<I>(List))
        rows << (item ? Row(item.get()) : QStringLiteral("(not a row)"));
    return rows;
}

// A display list that refuses to be emptied.
class RefusingList final : public com::ComObject<IDisplayList>
{
public:
    void Initialise(IEvents *) override {}
    bool Add(com::IDispatch *) override
    {
        ++added;
        return true;
    }
    bool Delete(int) override { return false; }
    bool GetItem(int, ComPtr<com::IDispatch> &Item) override
    {
        Item = nullptr;
        return false;
    }
    int Count() override { return 0; }
    bool Clear() override { return false; }
    int added = 0;
};

// The fixture: every class in process, two empty SQL Server schemas A
// and B ("DB A", "DB B"), the options at their defaults, and the displays.
class ListTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ComPtr<IDisplayList> newList();

    // Builders (owner "dbo").
    ComPtr<ISQLTable> table(ISQLSchema *Schema, const QString &Name);
    ComPtr<ISQLColumn> column(ITable *Table, const QString &Name, const QString &Type = QStringLiteral("int"));
    ComPtr<ISQLIndex> index(ITable *Table, const QString &Name, int Type = itIndex);
    ComPtr<ISQLConstraint> constraint(ITable *Table, const QString &Name, int Type, const QString &Clause);
    ComPtr<ISQLForeignKey> foreignKey(ITable *Table, const QString &Name, ITable *RefTable);
    ComPtr<ISQLExtendedProperty> property(IBaseObject *Object, const QString &Name, const QString &Value);
    ComPtr<ISQLPermission> permission(IBaseObject *Object, const QString &User, int Action, const QString &ActionName);
    ComPtr<ISQLFullTextColumn> fullTextColumn(ITable *Table, const QString &Name, int Language);
    // An object of any root list kind (TObjectType).
    ComPtr<IBaseObject> object(ISQLSchema *Schema, int ListType, const QString &Name,
                               const QString &Owner = QStringLiteral("dbo"));

    // Compares A and B with the real engine (every kind compared) into
    // engine; false when the comparison fails.
    bool compareSchemas();
    // Compares A and B as compareSchemas; the table pair named Name.
    ComPtr<ITableCompare> compareTables(const QString &Name);
    // The table pair named Name of the comparison made.
    ComPtr<ITableCompare> tablePair(const QString &Name);

    // Every flag option of the table comparison group off.
    void clearTableOptions();
    void setOption(const char *Name, bool On);
    void setSortColsBy(int Value);

    ComPtr<tamzo::testing::RecordingEvents> events;
    ComPtr<IOptions> options;
    ComPtr<ISQLSchema> a, b;
    ComPtr<TSQL2008Display> display;
    ComPtr<TSQL2008CompareDisplay> compare;
    ComPtr<ISQLCompareSettings> settings;
    ComPtr<ISQLSchemaCompare> engine;
};

// A display of one side whose table and object texts are fixed (text),
// or that fails without touching them (fail); it keeps the schema each
// table text was asked with. Its diagram properties are two blank rows.
class FixedTextDisplay final : public TDisplay<IDisplay>
{
public:
    bool DisplayTableDefintion(ITable *, ISchema *Schema, QString &Text) override
    {
        schemas << Schema;
        return fixedText(Text);
    }
    bool DisplayDefinition(IBaseObject *, int, QString &Text) override { return fixedText(Text); }
    bool DisplayDiagramProperties(IDiagram *, IDisplayList *List) override;

    QString text;
    bool fail = false;
    QList<ISchema *> schemas;

private:
    bool fixedText(QString &Text) const
    {
        if (fail)
            return false;
        Text = text;
        return true;
    }
};

// ---- Parts that fail on demand --------------------------------------------------------
//
// A stand-in that answers every member as Real does, except that the
// by-name text getter answers Override(ID) for an ID it knows (a null text
// passes the call on) and raises std::runtime_error for the ID Failing.

#define TAMZO_TEST_FORWARD(Type, Name, Form)                                                           \
    ::tamzo::model::Value##Type Name() override { return m_real->Name(); }                             \
    void Set##Name(::tamzo::model::Arg##Type Value) override { m_real->Set##Name(Value); }

template <class I>
class PartStandIn : public com::ComObject<I>
{
public:
    explicit PartStandIn(I *Real) : m_real(Real) {}

    QString failing;                                      // this ID raises
    std::function<QString(const QString &ID)> overrideText; // a non-null answer replaces the real one

    void Initialise(IEvents *Events) override { m_real->Initialise(Events); }
    bool CopyFrom(com::IDispatch *Source) override { return m_real->CopyFrom(Source); }
    bool Assign(com::IDispatch *Source) override { return m_real->Assign(Source); }
    QString GetColumnValue(const QString &ID) override
    {
        check(ID);
        if (overrideText) {
            const QString text = overrideText(ID);
            if (!text.isNull())
                return text;
        }
        return m_real->GetColumnValue(ID);
    }
    int GetColumnIntValue(const QString &ID) override
    {
        check(ID);
        return m_real->GetColumnIntValue(ID);
    }
    com::WordBool GetColumnBoolValue(const QString &ID) override
    {
        check(ID);
        return m_real->GetColumnBoolValue(ID);
    }
    QVariant SortValue(const QString &FieldName) override { return m_real->SortValue(FieldName); }

protected:
    void check(const QString &ID) const
    {
        if (!failing.isEmpty() && ID.compare(failing, Qt::CaseInsensitive) == 0)
            throw std::runtime_error("cannot read " + ID.toStdString());
    }

    ComPtr<I> m_real;
};

class ColumnStandIn final : public PartStandIn<ISQLColumn>
{
public:
    using PartStandIn::PartStandIn;
    TAMZO_FIELDS_IColumn(TAMZO_TEST_FORWARD)
    TAMZO_FIELDS_ISQLColumn(TAMZO_TEST_FORWARD)
};

class ForeignKeyStandIn final : public PartStandIn<ISQLForeignKey>
{
public:
    using PartStandIn::PartStandIn;
    TAMZO_FIELDS_IForeignKey(TAMZO_TEST_FORWARD)
    ComPtr<IPropertyList> Columns() override { return m_real->Columns(); }
    ComPtr<IPropertyList> References() override { return m_real->References(); }
    ComPtr<ITable> Table() override { return m_real->Table(); }
    void SetTable(ITable *Value) override { m_real->SetTable(Value); }
    ComPtr<ITable> RefTable() override { return m_real->RefTable(); }
    void SetRefTable(ITable *Value) override { m_real->SetRefTable(Value); }
    QString DisplayColumns() override { return m_real->DisplayColumns(); }
    QString DisplayRefColumns() override { return m_real->DisplayRefColumns(); }
};

class PermissionStandIn final : public PartStandIn<ISQLPermission>
{
public:
    using PartStandIn::PartStandIn;
    TAMZO_FIELDS_IPermission(TAMZO_TEST_FORWARD)
};

} // namespace tamzo::display::testing
