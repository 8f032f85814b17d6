// The display items: every kind's fields typed and by every name, the
// keys made from several fields, the wizard item's own lists, items freed
// with their display list, and the plug-in serving the item classes.

#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"
#include "schemamodel/ischemamodel.h"
#include "schemamodel/schemamodel.h"
#include "schemamodel/schemamodelserver.h"
#include "shared/sharedserver.h"
#include "testsupport/recordingevents.h"
#include "testsupport/scopedregistryfile.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"
#include "tamzoconstants.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace tamzo;
using tamzo::testing::RecordingEvents;

namespace {

using com::ComPtr;
using com::IDispatch;

// Registers the classes that the items depend on as well as the items: the data wizard item makes
// its lists through the Shared classes, and the columns, indexes and constraints put into it come
// from the schema model.
class DisplayItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerSharedClassesInProcess();
        registerSchemaModelClassesInProcess();
        display::registerDisplayCoreClassesInProcess();
    }
    // Undoes SetUp in reverse order, so that no class stays registered in the process for the
    // tests that follow.
    void TearDown() override
    {
        display::revokeDisplayCoreClassesInProcess();
        revokeSchemaModelClassesInProcess();
        revokeSharedClassesInProcess();
    }

    // googletest builds a new fixture for each test, so the recorder starts without calls and a
    // test can compare its whole record.
    ComPtr<RecordingEvents> events = RecordingEvents::create();
};

// An object to hold in an item; counts its destruction.
class Probe final : public com::ComObject<IDispatch>
{
public:
    // `destroyed` may be null for tests that need just an object with an identity of its own.
    explicit Probe(int *destroyed = nullptr) : m_destroyed(destroyed) {}
    ~Probe() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }

private:
    // Points at a counter of the test, which must outlive the probe; the tests declare the counter
    // ahead of everything that can hold one.
    int *m_destroyed;
};

// The same key with its letters in alternating case ("dIsPlAyNaMe").
QString mixedCase(const QString &key)
{
    QString out;
    bool upper = false;
    for (QChar c : key) {
        out += upper ? c.toUpper() : c.toLower();
        // Only a letter switches the case, so digits and signs do not disturb the pattern: "A1b"
        // becomes "a1B".
        if (c.isLetter())
            upper = !upper;
    }
    return out;
}

// ---- Every kind, every field ----------------------------------------------------------
//
// The typed half comes from the field lists: each field is set to a value
// of its own through its setter, read back through its getter and its
// aliases, and its by-name forms noted. The names come from the table
// below, written out by hand, so that a name missing from the field lists
// or given to the wrong field shows.

struct Expected
{
    // The default values are the answers of an object field, a list field or an unknown name, so a
    // plain `{}` describes all three.
    QString text;
    int integer = 0;
    bool flag = false;
};

using Expectations = std::map<QString, Expected>;

// Its methods are named after the field types so that the CHECK_FIELD macros can pick them. Each
// one stores a value, reads it back through the typed getter and notes in `expect` what the
// by-name getters must answer later.
struct TypedChecker
{
    Expectations &expect;
    // Keeps a second reference to every probe, so that no two probes of the test can share an
    // address and comparing pointers stays meaningful.
    std::vector<ComPtr<IDispatch>> &held;
    // Counts the fields of one kind. Texts and integers are built from it, so a getter wired to
    // another field of the same type returns a visibly different value.
    int slot = 0;

    template <class Set, class Get>
    void Text(const char *name, Set set, Get get)
    {
        // The leading space shows that a text is stored untrimmed. A field Name in slot 3 gets "
        // Name text 3", which is neither a number nor "true" and so reads as 0 and false.
        const QString value = QStringLiteral(" %1 text %2").arg(QString::fromLatin1(name)).arg(++slot);
        set(value);
        EXPECT_EQ(get(), value) << name;
        expect[name] = {value, 0, false};
    }
    template <class Set, class Get>
    void Integer(const char *name, Set set, Get get)
    {
        // Starting above 1000 keeps the value from being zero, so the flag form is true: slot 4
        // gives 1004, "1004" and true.
        const int value = 1000 + ++slot;
        set(value);
        EXPECT_EQ(get(), value) << name;
        expect[name] = {QString::number(value), value, true};
    }
    template <class Set, class Get>
    void Boolean(const char *name, Set set, Get get)
    {
        // Stored as put: a 1 reads back as 1, and by name as true.
        set(com::WordBool(1));
        EXPECT_EQ(get(), 1) << name;
        expect[name] = {"-1", -1, true};
        ++slot;
    }
    template <class Set, class Get>
    void DateTime(const char *name, Set set, Get get)
    {
        // The remainder is taken before the 1 is added, so the day stays within 1 to 28: slot 27
        // gives 28 and slot 28 gives 1. The 250 milliseconds show up a text form that drops them.
        const QDateTime value(QDate(2009, 3, 1 + ++slot % 28), QTime(13, 45, 7, 250));
        set(value);
        EXPECT_EQ(get(), value) << name;
        expect[name] = {model::dateTimeText(value), 0, false};
        // Compares with Qt's own ISO form as well, since the expectation above comes from the same
        // function that the item uses.
        EXPECT_EQ(expect[name].text, value.toString(Qt::ISODateWithMs)) << name;
    }
    template <class Set, class Get>
    void Object(const char *name, Set set, Get get)
    {
        const ComPtr<IDispatch> value(new Probe);
        held.push_back(value);
        set(value.get());
        // Compares the pointers, as the item must hand back the very object it was given.
        EXPECT_EQ(get().get(), value.get()) << name;
        expect[name] = {};
        ++slot;
    }
    template <class Get>
    void List(const char *name, Get get)
    {
        const auto list = get();
        // A fatal check leaves only this method. The field is then missing from `expect`, which
        // the comparison with the written table reports too.
        ASSERT_TRUE(list) << name;
        EXPECT_EQ(list->Count(), 0) << name;
        expect[name] = {};
        ++slot;
    }
};

// The generic parameter lets one lambda serve every field type. It captures `item` by reference,
// which suffices because the checker calls it at once.
#define CHECK_SETTER_Text(Name) [&](auto v) { item->Set##Name(v); }
#define CHECK_SETTER_Integer(Name) CHECK_SETTER_Text(Name)
#define CHECK_SETTER_Boolean(Name) CHECK_SETTER_Text(Name)
#define CHECK_SETTER_DateTime(Name) CHECK_SETTER_Text(Name)
#define CHECK_SETTER_Object(Name) CHECK_SETTER_Text(Name)
// `Name` is the macro's parameter here, so item->Name() turns into the getter of the field at
// hand, such as item->Owner(), and #Name into its text.
#define CHECK_FIELD_Text(Name) check.Text(#Name, CHECK_SETTER_Text(Name), [&] { return item->Name(); });
#define CHECK_FIELD_Integer(Name) check.Integer(#Name, CHECK_SETTER_Text(Name), [&] { return item->Name(); });
#define CHECK_FIELD_Boolean(Name) check.Boolean(#Name, CHECK_SETTER_Text(Name), [&] { return item->Name(); });
#define CHECK_FIELD_DateTime(Name) check.DateTime(#Name, CHECK_SETTER_Text(Name), [&] { return item->Name(); });
#define CHECK_FIELD_Object(Name) check.Object(#Name, CHECK_SETTER_Text(Name), [&] { return item->Name(); });
// Lists have no setter, so the check covers just the empty list that Initialise made.
#define CHECK_FIELD_ColumnList(Name) check.List(#Name, [&] { return item->Name(); });
#define CHECK_FIELD_PropertyList(Name) CHECK_FIELD_ColumnList(Name)
#define CHECK_FIELD(Type, Name) CHECK_FIELD_##Type(Name)
// Compares the alias with the field's own getter and not with a set value, so it holds wherever
// the alias stands in the field list. An alias without a getter would not compile.
#define CHECK_ALIAS(Name, Alias) EXPECT_TRUE(item->Alias() == item->Name()) << #Alias;
// Extra keys have no C++ member to call. They are covered by name through kNames.
#define CHECK_NO_KEY(Name, Key)

#define CALL_INITIALISE_Plain item->Initialise();
#define CALL_INITIALISE_Events item->Initialise(events->asEvents());

// Makes an item of each kind by class identifier, checks its fields typed
// and hands back the item and what each field must answer by name.
#define CHECK_KIND(Class, Interface, Init)                                                             \
    {                                                                                                  \
        SCOPED_TRACE(#Interface);                                                                      \
        const ComPtr<Interface> item = Co##Class::Create();                                            \
        ASSERT_TRUE(item);                                                                             \
        CALL_INITIALISE_##Init                                                                         \
        Expectations expect;                                                                           \
        TypedChecker check{expect, held};                                                              \
        TAMZO_DISPLAY_FIELDS_##Interface(CHECK_FIELD, CHECK_ALIAS, CHECK_NO_KEY)                       \
        CHECK_FIELD(Boolean, Selected)                                                                 \
        kinds[#Interface] = {ComPtr<IDispatch>(item.get()), expect, [item](const QString &key) {       \
                                 return Expected{item->GetColumnValue(key), item->GetColumnIntValue(key), \
                                                 item->GetColumnBoolValue(key) != 0};                  \
                             }};                                                                       \
    }

struct KindUnderTest
{
    ComPtr<IDispatch> item;
    // Filled by the typed checks, by field name, and read once all kinds have been made.
    Expectations expect;
    // The lambda holds a reference to the item through its own captured pointer, so it can be
    // called after the block that made the item has ended.
    std::function<Expected(const QString &key)> byName;
};

// Every name of every field, as callers spell them.
const std::map<QString, std::map<QString, QStringList>> kNames = {
    {"ISchemaItem",
     {{"ObjectType", {"ObjectType"}}, {"Item", {"Item", "SchemaObject"}}, {"Name", {"Name"}}, {"Owner", {"Owner"}},
      {"IncorrectName", {"IncorrectName"}}, {"FullName", {"FullName", "DisplayName"}}, {"Selected", {"Selected"}}}},
    {"ICompareItem",
     {{"ObjectType", {"ObjectType"}}, {"CompareObject", {"CompareObject", "Item"}}, {"Name", {"Name"}},
      {"Owner", {"Owner"}}, {"Status", {"Status"}}, {"StatusText", {"StatusText", "StatusDetails"}},
      {"FixStatus", {"FixStatus"}}, {"FixText", {"FixText", "FixStatusDetails"}},
      {"NameA", {"NameA", "LeftFullName", "DisplayNameA"}}, {"NameB", {"NameB", "RightFullName", "DisplayNameB"}},
      {"Summary", {"Summary", "Description", "TableSummary"}}, {"DateA", {"DateA", "LeftModified"}},
      {"DateB", {"DateB", "RightModified"}}, {"IncorrectName", {"IncorrectName"}}, {"Selected", {"Selected"}}}},
    {"IColumnItem",
     {{"Item", {"Item", "Column"}}, {"ColName", {"ColName", "Name"}}, {"DataType", {"DataType"}},
      {"Default", {"Default"}}, {"Rule", {"Rule"}}, {"OtherDetails", {"OtherDetails", "Attributes"}},
      {"Nullable", {"Nullable"}}, {"Pos", {"Pos", "Position"}}, {"Status", {"Status"}}, {"Selected", {"Selected"}}}},
    {"IIndexItem",
     {{"Item", {"Item", "Index"}}, {"IndexName", {"IndexName", "Name"}}, {"Columns", {"Columns"}},
      {"Unique", {"Unique", "IsUnique"}}, {"Clustered", {"Clustered", "IsClustered"}},
      {"OtherDetails", {"OtherDetails", "Attributes"}}, {"Pos", {"Pos", "SortKey", "Key"}}, {"Status", {"Status"}},
      {"Selected", {"Selected"}}}},
    {"IConstraintItem",
     {{"Item", {"Item", "Constraint"}}, {"ConstraintName", {"ConstraintName", "Name"}},
      {"Details", {"Details", "Definition"}}, {"OtherDetails", {"OtherDetails", "Attributes"}},
      {"Pos", {"Pos", "SortKey", "Key"}}, {"Status", {"Status"}}, {"FixStatus", {"FixStatus"}},
      {"Selected", {"Selected"}}}},
    {"IForeignKeyItem",
     {{"Item", {"Item", "ForeignKey"}}, {"KeyName", {"KeyName", "Name"}}, {"Columns", {"Columns"}},
      {"RefTable", {"RefTable"}}, {"RefColumns", {"RefColumns"}}, {"OtherDetails", {"OtherDetails", "Attributes"}},
      {"Pos", {"Pos", "SortKey", "Key"}}, {"Status", {"Status"}}, {"FixStatus", {"FixStatus"}},
      {"Selected", {"Selected"}}}},
    {"IPropertyItem",
     {{"Item", {"Item", "Property"}}, {"OwnerName", {"OwnerName"}}, {"OwnerType", {"OwnerType"}},
      {"PropertyName", {"PropertyName", "Name", "PropName"}},
      {"PropertyValue", {"PropertyValue", "Value", "PropValue"}}, {"Status", {"Status"}}, {"Selected", {"Selected"}}}},
    {"IPermissionItem",
     {{"Item", {"Item", "Permission"}}, {"Action", {"Action"}}, {"ProtectType", {"ProtectType"}},
      {"User", {"User"}}, {"Column", {"Column"}}, {"Status", {"Status"}}, {"Selected", {"Selected"}}}},
    {"IFullTextColumnItem",
     {{"Item", {"Item", "FullTextColumn"}}, {"ColName", {"ColName"}}, {"Language", {"Language"}},
      {"TypeCol", {"TypeCol"}}, {"Catalog", {"Catalog"}}, {"FullTextIndex", {"FullTextIndex", "UniqueIndex"}},
      {"Active", {"Active", "CatalogActive"}}, {"Status", {"Status"}}, {"Selected", {"Selected"}}}},
    {"IDiagramItem",
     {{"Item", {"Item"}}, {"PropertyName", {"PropertyName", "PropName"}},
      {"PropertyValue", {"PropertyValue", "PropValue"}}, {"Status", {"Status"}}, {"Selected", {"Selected"}}}},
    {"ISummaryItem",
     {{"ItemType", {"ItemType"}}, {"Same", {"Same"}}, {"Deleted", {"Deleted"}}, {"Added", {"Added"}},
      {"Modified", {"Modified"}}, {"Selected", {"Selected"}}}},
    {"IScriptItem",
     {{"ObjectType", {"ObjectType"}}, {"OrderItem", {"OrderItem", "Item"}}, {"Name", {"Name"}},
      {"Status", {"Status"}}, {"StatusText", {"StatusText", "StatusDetails"}}, {"FixStatus", {"FixStatus"}},
      {"FixText", {"FixText", "FixStatusDetails"}}, {"ScriptState", {"ScriptState", "UpdateStatus"}},
      {"Selected", {"Selected"}}}},
    {"IDataWizardItem",
     {{"CompareItem", {"CompareItem", "TableCompare"}}, {"Name", {"Name", "TableName"}}, {"OwnerA", {"OwnerA"}},
      {"OwnerB", {"OwnerB"}}, {"Owner", {"Owner"}}, {"SelectedKey", {"SelectedKey", "KeyObject", "Key"}},
      {"KeyType", {"KeyType"}}, {"InsertAll", {"InsertAll"}}, {"FilterA", {"FilterA"}}, {"FilterB", {"FilterB"}},
      {"Columns", {"Columns", "AvailableColumns", "AllColumns"}}, {"IndexKeys", {"IndexKeys", "Indexes"}},
      {"ConstraintKeys", {"ConstraintKeys", "Constraints"}}, {"KeyColumns", {"KeyColumns"}},
      {"CompareColumns", {"CompareColumns", "SelectColumns"}}, {"Selected", {"Selected"}}}},
    {"IDataDisplayItem",
     {{"DataCompareItem", {"DataCompareItem", "DataItem"}}, {"DisplayName", {"DisplayName"}},
      {"DisplayNameA", {"DisplayNameA"}}, {"DisplayNameB", {"DisplayNameB"}},
      {"IdenticalCount", {"IdenticalCount", "Identical"}}, {"ModifiedCount", {"ModifiedCount", "Modified"}},
      {"MissingCount", {"MissingCount", "Missing"}}, {"AddedCount", {"AddedCount", "Added"}},
      {"DisableTriggers", {"DisableTriggers"}}, {"DisableIndexesAndConstraints", {"DisableIndexesAndConstraints"}},
      {"Filename", {"Filename"}}, {"ModifiedUpdateable", {"ModifiedUpdateable"}},
      {"MissingUpdateable", {"MissingUpdateable"}}, {"AddedUpdateable", {"AddedUpdateable"}},
      {"UpdateModified", {"UpdateModified"}}, {"UpdateMissing", {"UpdateMissing"}},
      {"UpdateAdded", {"UpdateAdded"}}, {"Direction", {"Direction"}}, {"HasDifferences", {"HasDifferences"}},
      {"DisableForeignKeys", {"DisableForeignKeys"}}, {"Selected", {"Selected"}}}},
    {"IDataExportItem",
     {{"DataCompareItem", {"DataCompareItem"}}, {"DisplayName", {"DisplayName"}},
      {"IdenticalCount", {"IdenticalCount", "Identical"}}, {"ModifiedCount", {"ModifiedCount", "Modified"}},
      {"MissingCount", {"MissingCount", "Missing"}}, {"AddedCount", {"AddedCount", "Added"}},
      {"ModifiedUpdateable", {"ModifiedUpdateable", "ExportModified"}},
      {"MissingUpdateable", {"MissingUpdateable", "ExportMissing"}},
      {"AddedUpdateable", {"AddedUpdateable", "ExportAdded"}}, {"Exportable", {"Exportable", "ExportAll"}},
      {"Filename", {"Filename"}}, {"Selected", {"Selected"}}}},
    {"IDataScriptItem",
     {{"DataCompareItem", {"DataCompareItem", "CompareItem"}}, {"DisplayName", {"DisplayName"}},
      {"RowCount", {"RowCount", "Records"}}, {"RecordType", {"RecordType"}}, {"Filename", {"Filename"}},
      {"Visible", {"Visible"}}, {"Selected", {"Selected"}}}},
    {"IDataUpdateResult",
     {{"DisplayName", {"DisplayName"}}, {"Succeeded", {"Succeeded", "Updated"}}, {"Errors", {"Errors"}},
      {"RecordType", {"RecordType"}}, {"Selected", {"Selected"}}}},
    {"IColumnSelectionItem",
     {{"Column", {"Column"}}, {"ColName", {"ColName", "ColumnName"}}, {"DataType", {"DataType"}},
      {"Position", {"Position", "SelectionOrder", "Pos"}}, {"Enabled", {"Enabled"}}, {"Selected", {"Selected"}}}},
};

// Works in two halves: the macro first makes every kind and fills its fields, then the loops ask
// each item by name. An item is thus read with all its fields set, and a name that leads to the
// wrong field meets another value.
TEST_F(DisplayItemTest, EveryFieldAnswersTypedAndByEveryNameInAnyCase)
{
    std::vector<ComPtr<IDispatch>> held;
    std::map<QString, KindUnderTest> kinds;
    // Expands to one block per kind. The blocks use `held`, `kinds` and the fixture's `events` by
    // name, so these must keep their names.
    TAMZO_DISPLAY_ITEM_KINDS(CHECK_KIND)
    ASSERT_EQ(kinds.size(), 18u);
    // Checking both sizes catches a kind that was added to the field lists but not to the table,
    // or the other way round.
    ASSERT_EQ(kNames.size(), 18u);

    for (const auto &[kind, k] : kinds) {
        SCOPED_TRACE(kind.toStdString());
        const auto names = kNames.find(kind);
        ASSERT_NE(names, kNames.end());
        // The table names every field of the kind, and nothing else.
        QStringList fields;
        // Both maps are sorted by field name, so the two lists can be compared directly without
        // sorting.
        for (const auto &[field, e] : k.expect)
            fields << field;
        QStringList named;
        for (const auto &[field, keys] : names->second)
            named << field;
        EXPECT_EQ(fields, named);

        for (const auto &[field, keys] : names->second) {
            const auto e = k.expect.find(field);
            // The list comparison above has already reported such a field; going on lets the
            // remaining names be checked.
            if (e == k.expect.end())
                continue;
            for (const QString &key : keys) {
                for (const QString &spelling : {key, key.toUpper(), mixedCase(key)}) {
                    // SelectedKey of the wizard item is answered by its derived key even here.
                    // KeyType holds a number above 1000, so the name comes from KeyColumns, which
                    // is still empty, and the result is "" as for any object field.
                    const Expected got = k.byName(spelling);
                    EXPECT_EQ(got.text.toStdString(), e->second.text.toStdString()) << spelling.toStdString();
                    EXPECT_EQ(got.integer, e->second.integer) << spelling.toStdString();
                    EXPECT_EQ(got.flag, e->second.flag) << spelling.toStdString();
                }
            }
        }
        // The empty key and the key with a trailing space show that a name must match in full and
        // is not trimmed.
        for (const QString &unknown : {QString("NoSuchField"), QString(), QString("Name ")}) {
            const Expected got = k.byName(unknown);
            EXPECT_EQ(got.text.toStdString(), "") << unknown.toStdString();
            EXPECT_EQ(got.integer, 0) << unknown.toStdString();
            EXPECT_FALSE(got.flag) << unknown.toStdString();
        }
    }
}

TEST_F(DisplayItemTest, TextsReadAsNumbersAndFlagsByTheirValue)
{
    const ComPtr<IColumnItem> item = CoColumnItem::Create();
    item->Initialise();
    const struct
    {
        // Text, number and flag are judged apart: " 42 " keeps its spaces as text but is 42 as a
        // number, "TRUE" is 0 as a number yet true as a flag, and "12abc" yields no partial
        // number.
        QString text;
        int integer;
        bool flag;
    } cases[] = {
        {"", 0, false},        {" 42 ", 42, true},   {"-1", -1, true},   {"0", 0, false},
        {"TRUE", 0, true},     {"false", 0, false},  {"12abc", 0, false}, {"Yes", 0, false},
    };
    for (const auto &c : cases) {
        item->SetDataType(c.text);
        EXPECT_EQ(item->GetColumnValue("DataType"), c.text);
        // The key is spelled in another case than in the line before, so the lookup is exercised
        // along with the conversion.
        EXPECT_EQ(item->GetColumnIntValue("datatype"), c.integer) << c.text.toStdString();
        EXPECT_EQ(item->GetColumnBoolValue("DATATYPE") != 0, c.flag) << c.text.toStdString();
    }
    // Integers and flags by name in every form; the by-name aliases agree.
    item->SetPos(-7);
    item->SetNullable(com::WordFalse);
    EXPECT_EQ(item->GetText("Pos"), "-7");
    EXPECT_EQ(item->GetValue("Position"), "-7");
    EXPECT_EQ(item->GetPropertyValue("pos"), "-7");
    EXPECT_EQ(item->GetInteger("Pos"), -7);
    EXPECT_EQ(item->GetIntValue("Pos"), -7);
    // The flag form of -7 is exactly WordTrue, not the stored number.
    EXPECT_EQ(item->GetFlag("Pos"), com::WordTrue);
    EXPECT_EQ(item->GetBoolValue("Nullable"), com::WordFalse);
    EXPECT_EQ(item->GetColumnValue("Nullable"), "0");
    EXPECT_EQ(item->GetColumnIntValue("Nullable"), 0);
}

// The check over all kinds only reads through aliases; this one writes through them and reads the
// field under its own name.
TEST_F(DisplayItemTest, AliasSettersStoreIntoTheirField)
{
    const ComPtr<ISchemaItem> schemaItem = CoSchemaItem::Create();
    schemaItem->Initialise();
    const ComPtr<IDispatch> object(new Probe);
    schemaItem->SetSchemaObject(object.get());
    EXPECT_EQ(schemaItem->Item().get(), object.get());

    const ComPtr<IDataExportItem> exportItem = CoDataExportItem::Create();
    exportItem->Initialise();
    // ExportAll is merely another name for Exportable. It does not touch the three fields for
    // modified, missing and added rows, which is why ModifiedUpdateable is still false below.
    exportItem->SetExportAll(com::WordTrue);
    exportItem->SetExportMissing(com::WordTrue);
    EXPECT_EQ(exportItem->Exportable(), com::WordTrue);
    EXPECT_EQ(exportItem->MissingUpdateable(), com::WordTrue);
    EXPECT_EQ(exportItem->ModifiedUpdateable(), com::WordFalse);

    const ComPtr<ICompareItem> compareItem = CoCompareItem::Create();
    compareItem->Initialise();
    // The alias setter is a template that forwards its argument, so the string literal becomes a
    // QString only at the call of SetNameB.
    compareItem->SetDisplayNameB("B.dbo.T");
    compareItem->SetStatusDetails("dbo.T objects are different");
    EXPECT_EQ(compareItem->NameB(), "B.dbo.T");
    EXPECT_EQ(compareItem->GetValue("RightFullName"), "B.dbo.T");
    EXPECT_EQ(compareItem->StatusText(), "dbo.T objects are different");
}

TEST_F(DisplayItemTest, InitialiseEmptiesEveryField)
{
    const ComPtr<ICompareItem> item = CoCompareItem::Create();
    item->Initialise();
    // One field of each kind of value is set: text, integer, flag, date and object. Each has an
    // empty form of its own to return to.
    item->SetName("Orders");
    item->SetStatus(3);
    item->SetSelected(com::WordTrue);
    item->SetDateA(QDateTime(QDate(2010, 1, 2), QTime(3, 4)));
    // The temporary pointer drops its reference at the end of the statement, so from here on only
    // the item keeps the probe alive.
    item->SetCompareObject(ComPtr<IDispatch>(new Probe).get());
    item->Initialise();
    EXPECT_EQ(item->Name(), "");
    EXPECT_EQ(item->Status(), 0);
    EXPECT_EQ(item->Selected(), com::WordFalse);
    // The empty date is an invalid QDateTime, and by name it reads as "".
    EXPECT_FALSE(item->DateA().isValid());
    EXPECT_EQ(item->GetColumnValue("DateA"), "");
    EXPECT_FALSE(item->CompareObject());
}

// ---- Keys made from several fields ----------------------------------------------------

TEST_F(DisplayItemTest, DataDisplayItemAddsItsCountsAndNamesTheChangedSide)
{
    const ComPtr<IDataDisplayItem> item = CoDataDisplayItem::Create();
    item->Initialise();
    // With all counts at zero the sum is still a number and reads "0", not "".
    EXPECT_EQ(item->GetColumnValue("AllRecords"), "0");
    item->SetIdenticalCount(10);
    item->SetModifiedCount(3);
    item->SetMissingCount(2);
    item->SetAddedCount(1);
    // 10 + 3 + 2 + 1 gives 16. The key is in lower case to show that derived keys ignore letter
    // case as the ordinary ones do.
    EXPECT_EQ(item->GetColumnValue("allrecords"), "16");
    EXPECT_EQ(item->GetColumnIntValue("AllRecords"), 16);
    EXPECT_EQ(item->GetColumnBoolValue("AllRecords"), com::WordTrue);

    item->SetDisplayNameA("SalesA.dbo.Orders");
    item->SetDisplayNameB("SalesB.dbo.Orders");
    const struct
    {
        // The 9 stands for a direction outside the four named ones; it takes the same default
        // branch as mvSame and mvIgnore.
        int direction;
        QString action;
    } cases[] = {
        {mvSame, ""},
        {mvLeft, "Update SalesA.dbo.Orders"},
        {mvRight, "Update SalesB.dbo.Orders"},
        {mvIgnore, ""},
        {9, ""},
    };
    for (const auto &c : cases) {
        // Only the direction changes between the cases. Both display names stay set, so an empty
        // answer comes from the direction and not from a missing name.
        item->SetDirection(c.direction);
        EXPECT_EQ(item->GetColumnValue("ActionDetails"), c.action) << c.direction;
        EXPECT_EQ(item->GetValue("ACTIONDETAILS"), c.action) << c.direction;
    }
}

// Adds makers for the columns and column pairs that the wizard item's lists hold. Both go through
// the registered classes, so they need the fixture's SetUp.
class WizardKeyTest : public DisplayItemTest
{
protected:
    ComPtr<IColumn> column(const QString &name)
    {
        const ComPtr<IColumn> c = CoSQLColumn::Create().query<IColumn>();
        c->Initialise(events->asEvents());
        c->SetColName(name);
        return c;
    }
    ComPtr<IColumnListItem> pair(const QString &name)
    {
        const ComPtr<IColumnListItem> p = CoColumnListItem::Create();
        p->Initialise();
        // The column is a temporary that is gone after the statement, so the pair has to hold its
        // own reference for the name to be read later.
        p->SetColumnA(column(name).get());
        p->SetColumnB(column(name).get());
        return p;
    }
};

TEST_F(WizardKeyTest, SelectedKeyNamesTheChosenIndexConstraintOrKeyColumns)
{
    const ComPtr<IDataWizardItem> item = CoDataWizardItem::Create();
    item->Initialise(events->asEvents());
    // KeyType is 0 and KeyColumns is empty at this point, so the joined text is empty.
    EXPECT_EQ(item->GetColumnValue("SelectedKey"), "");

    // The bracket in "Line]No" shows that names are joined as they are, without quoting or
    // escaping.
    for (const char *name : {"Id", "Line]No"}) {
        int index = -1;
        item->KeyColumns()->Add(column(name).get(), index);
    }
    EXPECT_EQ(item->GetColumnValue("SelectedKey"), "Id, Line]No");
    EXPECT_EQ(item->GetColumnValue("keyobject"), "Id, Line]No");

    const ComPtr<IIndex> index = CoSQLIndex::Create().query<IIndex>();
    index->Initialise(events->asEvents());
    index->SetIndexName("PK_Orders");
    item->SetSelectedKey(index.get());
    // KeyColumns still holds its two names, so the answer "PK_Orders" shows that the key object is
    // used instead of the columns for this type.
    item->SetKeyType(2);
    EXPECT_EQ(item->GetColumnValue("SELECTEDKEY"), "PK_Orders");
    // The typed getter is not affected by the derived key: it hands back the object itself while
    // the by-name getter gives its name.
    EXPECT_EQ(item->SelectedKey().get(), static_cast<IDispatch *>(index.get()));

    const ComPtr<IConstraint> constraint = CoSQLConstraint::Create().query<IConstraint>();
    constraint->Initialise(events->asEvents());
    constraint->SetConstraintName("UQ_Orders_Number");
    // Replaces the index through the alias setter SetKey. The next checks read it back under the
    // names SelectedKey, key and KeyObject.
    item->SetKey(constraint.get());
    item->SetKeyType(1);
    EXPECT_EQ(item->GetColumnValue("SelectedKey"), "UQ_Orders_Number");
    EXPECT_EQ(item->GetColumnValue("key"), "UQ_Orders_Number");
    EXPECT_EQ(item->KeyObject().get(), static_cast<IDispatch *>(constraint.get()));

    // A key type 1 or 2 without a key object names nothing.
    item->SetSelectedKey(nullptr);
    // KeyColumns is still filled here, so the empty answer also shows that types 1 and 2 do not
    // fall back to the columns.
    EXPECT_EQ(item->GetColumnValue("SelectedKey"), "");
    EXPECT_EQ(item->GetColumnIntValue("SelectedKey"), 0);

    // A user-defined key names its columns even while a key object stays
    // set (a previous comparison's columns carried over).
    item->SetSelectedKey(index.get());
    item->SetKeyType(0);
    EXPECT_EQ(item->GetColumnValue("SelectedKey"), "Id, Line]No");
}

TEST_F(WizardKeyTest, ComparisonColumnDetailsListTheSideAColumns)
{
    const ComPtr<IDataWizardItem> item = CoDataWizardItem::Create();
    item->Initialise(events->asEvents());
    EXPECT_EQ(item->GetColumnValue("SelectedComparisonColumnDetails"), "");
    // The names come back in the order in which the pairs were added.
    for (const char *name : {"Id", "Total", "Note"})
        item->CompareColumns()->Add(pair(name).get());
    EXPECT_EQ(item->GetColumnValue("selectedcomparisoncolumndetails"), "Id, Total, Note");
    EXPECT_EQ(item->GetText("SelectedComparisonColumnDetails"), "Id, Total, Note");
}

// ---- Owned lists and ownership ---------------------------------------------------------

TEST_F(WizardKeyTest, WizardItemMakesItsOwnListsForTheEventsObject)
{
    const ComPtr<IDataWizardItem> item = CoDataWizardItem::Create();
    // A list slot is null until Initialise has run, and the getter answers a null pointer instead
    // of raising.
    EXPECT_FALSE(item->Columns());
    EXPECT_FALSE(item->KeyColumns());
    item->Initialise(events->asEvents());
    // Raw pointers are enough because the item keeps its lists alive; they are valid only until
    // the next Initialise or the release of the item.
    const std::vector<IDispatch *> lists = {item->Columns().get(), item->IndexKeys().get(),
                                            item->ConstraintKeys().get(), item->KeyColumns().get(),
                                            item->CompareColumns().get()};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        ASSERT_NE(lists[i], nullptr) << i;
        // Compares each list with those before it, ten pairs for the five lists, so two fields
        // that share one list would be found.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(lists[i], lists[j]) << i << " " << j;
    }
    // An alias must give the same list object and not a copy, or entries added through one name
    // would be missing under the other.
    EXPECT_EQ(item->AvailableColumns().get(), item->Columns().get());
    EXPECT_EQ(item->SelectColumns().get(), item->CompareColumns().get());
    EXPECT_EQ(item->Indexes().get(), item->IndexKeys().get());

    // The lists report to the item's events object.
    ComPtr<IDispatch> entry;
    // Index 0 is out of range in the empty list, so the call fails and reports the error to the
    // events object passed to Initialise.
    EXPECT_FALSE(item->IndexKeys()->GetItem(0, entry));
    // Compares the whole record, so it also shows that making the item and its lists reported
    // nothing.
    EXPECT_EQ(events->callTexts(), QStringList{"ErrorDetails(Error in GetItem: List index out of bounds (0), 0)"});

    // Initialise again: new, empty lists.
    item->Columns()->Add(pair("Id").get());
    // Keeps the old list alive over the second Initialise. The new list therefore cannot get the
    // same address, and the comparison of the pointers means something.
    const ComPtr<IColumnList> before = item->Columns();
    item->Initialise(events->asEvents());
    EXPECT_NE(item->Columns().get(), before.get());
    EXPECT_EQ(item->Columns()->Count(), 0);
    // The old list still has its pair: Initialise replaces the list and does not clear the one a
    // caller may be holding.
    EXPECT_EQ(before->Count(), 1);
}

TEST_F(DisplayItemTest, ItemsAndWhatTheyHoldAreFreedWithTheirDisplayList)
{
    // Taken before any item is made and compared at the very end, to find an object that is still
    // referenced after the lists are gone. The fixture's recorder exists at both times and cancels
    // out.
    const long before = com::moduleObjectCount();
    int destroyed = 0;
    {
        const ComPtr<IDisplayList> list = CoDisplayList::Create();
        list->Initialise(events->asEvents());
        {
            // Both items live in an inner scope so that their local pointers are gone before the
            // checks and the display list holds the last reference.
            const ComPtr<ISchemaItem> schemaItem = CoSchemaItem::Create();
            schemaItem->Initialise();
            schemaItem->SetItem(ComPtr<IDispatch>(new Probe(&destroyed)).get());
            list->Add(schemaItem.get());

            const ComPtr<IDataWizardItem> wizard = CoDataWizardItem::Create();
            wizard->Initialise(events->asEvents());
            wizard->SetCompareItem(ComPtr<IDispatch>(new Probe(&destroyed)).get());
            int index = -1;
            // This probe sits two levels down, in a list that the wizard item owns, so it is freed
            // only if releasing the item also releases its lists.
            wizard->IndexKeys()->Add(ComPtr<IDispatch>(new Probe(&destroyed)).get(), index);
            list->Add(wizard.get());
        }
        // The local pointers are gone, yet nothing has been destroyed, so the display list does
        // hold references of its own.
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(list->Count(), 2);
        EXPECT_TRUE(list->Clear());
        // Three probes go: the schema item's object, the wizard item's compare object and the
        // entry in its IndexKeys.
        EXPECT_EQ(destroyed, 3);

        const ComPtr<ICompareItem> compareItem = CoCompareItem::Create();
        compareItem->Initialise();
        compareItem->SetCompareObject(ComPtr<IDispatch>(new Probe(&destroyed)).get());
        // The list is not cleared this time. The item and its probe must go when the list itself
        // is released at the end of the scope, which brings the count from 3 to 4.
        list->Add(compareItem.get());
    }
    EXPECT_EQ(destroyed, 4);
    EXPECT_EQ(com::moduleObjectCount(), before);
}

// ---- The plug-in ------------------------------------------------------------------------

TEST(DisplayCoreServer, ServesTheEighteenItemClassesAndNoOther)
{
    // Declared first and so destroyed last, after the server has been unregistered below. The test
    // does not use the fixture, so it registers no display item classes in the process itself.
    tamzo::testing::ScopedRegistryFile registry;
    const QString path =
        QFileInfo(QDir(com::pluginFolder()).filePath(QStringLiteral("DisplayCore.so"))).absoluteFilePath();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    ASSERT_EQ(com::registerServer(path), com::S_Ok);
    int served = 0;
    // Goes by the catalogue and not by a list in the test, so a class entered there for this
    // library is tried without a change here.
    for (const catalogue::Entry &e : catalogue::entries()) {
        if (e.kind != catalogue::EntryKind::Class || std::string(e.library) != "DisplayCore")
            continue;
        SCOPED_TRACE(e.name);
        // `related` names the interface of the class; its identifier is needed to ask
        // createInstance for the right one.
        const catalogue::Entry *iface = catalogue::find(catalogue::EntryKind::Interface, e.related);
        ASSERT_NE(iface, nullptr);
        void *first = nullptr;
        const com::HResult hr = com::createInstance(e.id, iface->id, &first);
        const std::string name = e.name;
        // These four are in the catalogue under this library but are not served by the plug-in, so
        // creating them must fail with the code for an unregistered class. They are not counted in
        // `served`.
        if (name == "Display" || name == "CompareDisplay" || name == "DataCompareDisplay" || name == "DisplayDummy") {
            EXPECT_EQ(hr, com::RegDB_E_ClassNotReg);
            continue;
        }
        ASSERT_EQ(hr, com::S_Ok);
        void *second = nullptr;
        ASSERT_EQ(com::createInstance(e.id, iface->id, &second), com::S_Ok);
        // adopt takes over the reference that createInstance handed out without adding another, so
        // the object is released exactly once.
        const auto a = ComPtr<IDispatch>::adopt(static_cast<IDispatch *>(first));
        const auto b = ComPtr<IDispatch>::adopt(static_cast<IDispatch *>(second));
        // Two creations must give two objects, as each row of a display needs an item of its own.
        EXPECT_FALSE(com::sameObject(a.get(), b.get()));
        ++served;
    }
    // Also guards the loop itself: if the library name matched no entry, nothing above would fail,
    // but the count would be 0.
    EXPECT_EQ(served, 18);
    // An item made by the plug-in answers by name like the built-in one.
    {
        // The inner scope releases the items before the server is unregistered below.
        const ComPtr<ISummaryItem> summary = CoSummaryItem::Create();
        summary->Initialise();
        summary->SetItemType("Columns");
        summary->SetModified(2);
        EXPECT_EQ(summary->GetValue("itemtype"), "Columns");
        EXPECT_EQ(summary->GetValue("Modified"), "2");

        // Its wizard item makes its lists through the Shared classes.
        registerSharedClassesInProcess();
        const ComPtr<IDataWizardItem> wizard = CoDataWizardItem::Create();
        // Null is accepted as the events object; the lists are made all the same.
        wizard->Initialise(nullptr);
        EXPECT_TRUE(wizard->Columns() && wizard->KeyColumns());
        // The wizard item and its lists are still alive here. The registration was needed to
        // create the lists, not to keep or release them.
        revokeSharedClassesInProcess();
    }
    EXPECT_EQ(com::unregisterServer(path), com::S_Ok);
}

} // namespace
