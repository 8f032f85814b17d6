// The display items: one generic store of field values, and per kind the
// class that answers the kind's interface over it, both made from the
// field lists of displayfields.h.

#include "displaycore/displaycoreserver.h"
#include "displaycore/idisplaycore.h"

#include "schemamodel/ischemamodel.h"
#include "schemamodel/schemamodel.h"

#include "catalogue/catalogue.h"
#include "tamzoconstants.h"

#include <QStringList>

#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace tamzo::display {

namespace {

using com::ComPtr;
using com::IDispatch;
using com::WordBool;

// The enumerators are spelled exactly like the type words in the field lists, because the macros
// below paste that word into FieldType::, get…, set…, Value… and Arg… names. A new type therefore
// needs an enumerator, a case in emptyValue, accessors in ItemValues and a setter macro, all under
// the same spelling.
enum class FieldType : quint8 { Text, Integer, Boolean, DateTime, Object, ColumnList, PropertyList };

struct ItemField
{
    const char *name;
    FieldType type;
};

// One spelling that names a field: its own name, an alias or an extra key.
struct ItemKey
{
    const char *key;
    // The slot of the field in ItemValues. A field with aliases has several keys that carry the
    // same number.
    int field;
};

// A stored value; lists are held as the list object's IDispatch.
using FieldValue = std::variant<QString, int, WordBool, QDateTime, ComPtr<IDispatch>>;

// Declared ahead because ItemKind::derived takes the values by reference, while ItemValues itself
// needs the complete ItemKind.
class ItemValues;

// One kind of display item as data.
struct ItemKind
{
    // Both spans only refer to the static arrays of the kind's Fields struct. The position of an
    // entry here is the slot number used everywhere else.
    std::span<const ItemField> fields; // in slot order, Selected last
    std::span<const ItemKey> keys;
    // A value made from several fields for `key` (`field` is the field the
    // key names, or -1); nothing when the key is an ordinary one.
    std::optional<FieldValue> (*derived)(const ItemValues &values, const QString &key, int field);

    // The field that `key` names (letter case ignored), or -1.
    int fieldIndex(const QString &key) const
    {
        // A linear scan in which the first match wins. Apart from letter case the key must match
        // whole: it is not trimmed, so "Name " with a trailing space finds nothing.
        for (const ItemKey &k : keys)
            if (key.compare(QLatin1StringView(k.key), Qt::CaseInsensitive) == 0)
                return k.field;
        return -1;
    }
};

// ---- Values and their forms by name -------------------------------------------------

template <class... F>
struct Overloaded : F...
{
    using F::operator()...;
};

// WordBool has a case of its own so that a flag reads as "-1" whatever non-zero value was stored:
// a flag set to 1 answers "-1", while an integer field holding 1 answers "1".
QString textOf(const FieldValue &value)
{
    return std::visit(Overloaded{
                          [](const QString &v) { return v; },
                          [](int v) { return QString::number(v); },
                          [](WordBool v) { return v ? QStringLiteral("-1") : QStringLiteral("0"); },
                          [](const QDateTime &v) { return model::dateTimeText(v); },
                          [](const ComPtr<IDispatch> &) { return QString(); },
                      },
                      value);
}

int integerOf(const FieldValue &value)
{
    // toInt answers 0 when the whole text is not a decimal int, so " 42 " gives 42 but "12abc"
    // gives 0, not 12.
    return std::visit(Overloaded{
                          [](const QString &v) { return v.trimmed().toInt(); },
                          [](int v) { return v; },
                          [](WordBool v) { return v ? -1 : 0; },
                          [](const QDateTime &) { return 0; },
                          [](const ComPtr<IDispatch> &) { return 0; },
                      },
                      value);
}

bool flagOf(const FieldValue &value)
{
    return std::visit(Overloaded{
                          [](const QString &v) {
                              // A word other than "true" counts only through its number: "-1" is
                              // true, while "0", "false" and "Yes" all end as 0 and so false.
                              const QString t = v.trimmed();
                              return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.toInt() != 0;
                          },
                          [](int v) { return v != 0; },
                          [](WordBool v) { return v != 0; },
                          [](const QDateTime &) { return false; },
                          [](const ComPtr<IDispatch> &) { return false; },
                      },
                      value);
}

// The alternative returned here settles what a slot holds from then on. The typed getters read it
// with std::get, which throws std::bad_variant_access on any other alternative, so each case must
// agree with the accessor of the same type.
FieldValue emptyValue(FieldType type)
{
    switch (type) {
    case FieldType::Text: return QString();
    case FieldType::Integer: return 0;
    case FieldType::Boolean: return com::WordFalse;
    case FieldType::DateTime: return QDateTime();
    case FieldType::Object:
    case FieldType::ColumnList:
    case FieldType::PropertyList: return ComPtr<IDispatch>();
    }
    return QString();
}

// The fields of one item. Not thread-safe: items belong to the main thread.
class ItemValues
{
public:
    // Keeps a reference to `kind`, which must outlive the item. List slots start as null pointers,
    // so the list getters answer null until resetValues has run.
    explicit ItemValues(const ItemKind &kind) : m_kind(kind)
    {
        m_values.reserve(kind.fields.size());
        for (const ItemField &f : kind.fields)
            m_values.push_back(emptyValue(f.type));
    }

    // The typed accessors do not check `f` or its type. They rely on the member macros, which take
    // the accessor and the slot from the same field list entry.
    QString getText(int f) const { return std::get<QString>(m_values[std::size_t(f)]); }
    void setText(int f, const QString &v) { m_values[std::size_t(f)] = v; }
    int getInteger(int f) const { return std::get<int>(m_values[std::size_t(f)]); }
    void setInteger(int f, int v) { m_values[std::size_t(f)] = v; }
    WordBool getBoolean(int f) const { return std::get<WordBool>(m_values[std::size_t(f)]); }
    void setBoolean(int f, WordBool v) { m_values[std::size_t(f)] = v; }
    QDateTime getDateTime(int f) const { return std::get<QDateTime>(m_values[std::size_t(f)]); }
    void setDateTime(int f, const QDateTime &v) { m_values[std::size_t(f)] = v; }
    ComPtr<IDispatch> getObject(int f) const { return std::get<ComPtr<IDispatch>>(m_values[std::size_t(f)]); }
    // Wraps the raw pointer so that the slot has a reference of its own; the object held before is
    // released by the assignment. A null `v` clears the field.
    void setObject(int f, IDispatch *v) { m_values[std::size_t(f)] = ComPtr<IDispatch>(v); }
    // Lists are stored as IDispatch, so the list interface is asked for anew on each call. A slot
    // that is still null gives a null pointer here.
    ComPtr<IColumnList> getColumnList(int f) const { return getObject(f).query<IColumnList>(); }
    ComPtr<IPropertyList> getPropertyList(int f) const { return getObject(f).query<IPropertyList>(); }

    // Every field back to its empty value, every list made anew and
    // initialised with `events`. Raises com::ComError when a list cannot
    // be made (the values are empty then).
    void resetValues(IEvents *events)
    {
        // Emptying is a pass of its own, ahead of any Create. If a list cannot be made and the
        // exception leaves the second loop, no slot still shows a value from before the call.
        for (std::size_t i = 0; i < m_values.size(); ++i)
            m_values[i] = emptyValue(m_kind.fields[i].type);
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            switch (m_kind.fields[i].type) {
            case FieldType::ColumnList: {
                const ComPtr<IColumnList> list = CoColumnList::Create();
                list->Initialise(events);
                // The slot gets the list only after its Initialise. A caller that still holds the
                // list of an earlier call keeps that one, entries included, since the item merely
                // drops its own reference.
                m_values[i] = ComPtr<IDispatch>(list.get());
                break;
            }
            case FieldType::PropertyList: {
                const ComPtr<IPropertyList> list = CoPropertyList::Create();
                list->Initialise(kFreeStandingList, events);
                m_values[i] = ComPtr<IDispatch>(list.get());
                break;
            }
            default:
                break;
            }
        }
    }

    QString columnValue(const QString &key) const
    {
        const std::optional<FieldValue> v = byName(key);
        return v ? textOf(*v) : QString();
    }
    int columnIntValue(const QString &key) const
    {
        const std::optional<FieldValue> v = byName(key);
        return v ? integerOf(*v) : 0;
    }
    // The answer is normalised to WordTrue or WordFalse, whereas the typed getter returns the flag
    // as it was stored.
    WordBool columnBoolValue(const QString &key) const
    {
        const std::optional<FieldValue> v = byName(key);
        return v && flagOf(*v) ? com::WordTrue : com::WordFalse;
    }

private:
    // The list type of the item's property lists: a free-standing list.
    static constexpr int kFreeStandingList = 10;

    // The common lookup behind the three by-name getters, which differ only in how they convert
    // the value and in what they answer for nothing.
    std::optional<FieldValue> byName(const QString &key) const
    {
        const int field = m_kind.fieldIndex(key);
        // The derived function goes first because it may replace the plain reading of a real
        // field: SelectedKey is an object field and would otherwise answer "". It also sees keys
        // that name no field, with `field` as -1. An empty text from it is still an answer and
        // ends the lookup.
        if (m_kind.derived)
            if (std::optional<FieldValue> v = m_kind.derived(*this, key, field))
                return v;
        // Must stay ahead of the indexing, where -1 cast to std::size_t would become a huge index.
        if (field < 0)
            return std::nullopt;
        return m_values[std::size_t(field)];
    }

    const ItemKind &m_kind;
    // One slot per field, indexed by the kind's enumeration. The setters and emptyValue keep the
    // alternative of each slot the same for the item's whole life.
    std::vector<FieldValue> m_values;
};

// ---- The field tables, one struct per kind ------------------------------------------
//
// <Interface>Fields holds the kind's field numbers (the enumeration, in slot
// order, Selected last), its field table and its key table.

#define TAMZO_DISPLAY_ENUM_FIELD(Type, Name) Name,
#define TAMZO_DISPLAY_TABLE_FIELD(Type, Name) ItemField{#Name, FieldType::Type},
// The second `Name` is the enumerator of the surrounding Fields struct, so this macro works only
// where that enumeration is in scope.
#define TAMZO_DISPLAY_KEY_FIELD(Type, Name) ItemKey{#Name, Name},
#define TAMZO_DISPLAY_KEY_ALIAS(Name, Alias) ItemKey{#Alias, Name},
// `Key` is already a string literal and is not stringised. An extra key thus exists by name only,
// without a C++ member.
#define TAMZO_DISPLAY_KEY_EXTRA(Name, Key) ItemKey{Key, Name},
#define TAMZO_DISPLAY_SKIP(Name, Other)

// Expands one field list three times, so that enumeration, field table and key table cannot drift
// apart. With two fields A and B the numbers are A = 0, B = 1 and Selected = 2, which are also
// their positions in `fields`. Selected is not in the lists and is added by hand to each of the
// three.
#define TAMZO_DISPLAY_FIELD_TABLES(Class, Interface, Init)                                             \
    struct Interface##Fields                                                                           \
    {                                                                                                  \
        enum : int {                                                                                   \
            TAMZO_DISPLAY_FIELDS_##Interface(TAMZO_DISPLAY_ENUM_FIELD, TAMZO_DISPLAY_SKIP,              \
                                             TAMZO_DISPLAY_SKIP) Selected                              \
        };                                                                                             \
        static constexpr ItemField fields[] = {TAMZO_DISPLAY_FIELDS_##Interface(                         \
            TAMZO_DISPLAY_TABLE_FIELD, TAMZO_DISPLAY_SKIP, TAMZO_DISPLAY_SKIP)                         \
                                                   ItemField{"Selected", FieldType::Boolean}};          \
        static constexpr ItemKey keys[] = {TAMZO_DISPLAY_FIELDS_##Interface(                             \
            TAMZO_DISPLAY_KEY_FIELD, TAMZO_DISPLAY_KEY_ALIAS, TAMZO_DISPLAY_KEY_EXTRA)                  \
                                               ItemKey{"Selected", Selected}};                          \
    };
TAMZO_DISPLAY_ITEM_KINDS(TAMZO_DISPLAY_FIELD_TABLES)
#undef TAMZO_DISPLAY_FIELD_TABLES

// ---- Keys made from several fields --------------------------------------------------

// Kinds without such keys.
template <class Interface>
std::optional<FieldValue> noDerivedKeys(const ItemValues &, const QString &, int)
{
    return std::nullopt;
}

bool isKey(const QString &key, const char *name)
{
    return key.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
}

// The field number is ignored because both keys are matched by their text. Anything else returns
// nothing and is then looked up as an ordinary field.
std::optional<FieldValue> dataDisplayKeys(const ItemValues &v, const QString &key, int)
{
    using F = IDataDisplayItemFields;
    // The sum is returned as an int, so it reads well in each form: counts of 10, 3, 2 and 1 give
    // "16", 16 and true.
    if (isKey(key, "AllRecords"))
        return v.getInteger(F::IdenticalCount) + v.getInteger(F::ModifiedCount) + v.getInteger(F::MissingCount)
            + v.getInteger(F::AddedCount);
    if (isKey(key, "ActionDetails")) {
        switch (v.getInteger(F::Direction)) {
        case mvLeft: return QStringLiteral("Update ") + v.getText(F::DisplayNameA);
        case mvRight: return QStringLiteral("Update ") + v.getText(F::DisplayNameB);
        default: return QString();
        }
    }
    return std::nullopt;
}

// The ColName of each column that `columnOf` finds in the entries of a
// list, joined by ", ".
template <class List, class ColumnOf>
QString joinedColumnNames(List *list, ColumnOf columnOf)
{
    QStringList names;
    if (!list)
        return {};
    // Entries for which `columnOf` finds no column are left out altogether, so they leave no empty
    // place between two commas.
    for (int i = 0, n = list->Count(); i < n; ++i) {
        ComPtr<IDispatch> entry;
        list->GetItem(i, entry);
        if (const ComPtr<IColumn> column = columnOf(entry))
            names << column->ColName();
    }
    return names.join(QStringLiteral(", "));
}

std::optional<FieldValue> dataWizardKeys(const ItemValues &v, const QString &key, int field)
{
    using F = IDataWizardItemFields;
    // Tested by field number and not by key text, so that every alias of SelectedKey takes the
    // same path.
    if (field == F::SelectedKey) {
        // KeyType is 0 after Initialise, so a fresh item takes the column branch and answers ""
        // from its empty KeyColumns. A key object that is still set has no say in this branch.
        const int keyType = v.getInteger(F::KeyType);
        if (keyType != 1 && keyType != 2)
            return joinedColumnNames(v.getPropertyList(F::KeyColumns).get(),
                                     [](const ComPtr<IDispatch> &e) { return e.query<IColumn>(); });
        // What the object turns out to be decides between index and constraint; whether KeyType is
        // 1 or 2 makes no difference here.
        const ComPtr<IDispatch> selected = v.getObject(F::SelectedKey);
        if (const ComPtr<IIndex> index = selected.query<IIndex>())
            return index->IndexName();
        if (const ComPtr<IConstraint> constraint = selected.query<IConstraint>())
            return constraint->ConstraintName();
        return QString();
    }
    if (isKey(key, "SelectedComparisonColumnDetails"))
        return joinedColumnNames(v.getColumnList(F::CompareColumns).get(), [](const ComPtr<IDispatch> &e) {
            // An entry that is no column pair gives a null column, which joinedColumnNames skips.
            const ComPtr<IColumnListItem> pair = e.query<IColumnListItem>();
            return pair ? pair->ColumnA().query<IColumn>() : ComPtr<IColumn>();
        });
    return std::nullopt;
}

// The default for every kind. The specialisations below have to stand before the item classes are
// expanded, since that is where derivedKeysOf is instantiated for each interface.
template <class Interface>
constexpr auto derivedKeysOf = &noDerivedKeys<Interface>;
template <>
constexpr auto derivedKeysOf<IDataDisplayItem> = &dataDisplayKeys;
template <>
constexpr auto derivedKeysOf<IDataWizardItem> = &dataWizardKeys;

// ---- The item classes ---------------------------------------------------------------

#define TAMZO_DISPLAY_IMPL_SETTER(Type, Name)                                                          \
    void Set##Name(Arg##Type Value) override { set##Type(Field::Name, Value); }
#define TAMZO_DISPLAY_IMPL_SETTER_Text(Name) TAMZO_DISPLAY_IMPL_SETTER(Text, Name)
#define TAMZO_DISPLAY_IMPL_SETTER_Integer(Name) TAMZO_DISPLAY_IMPL_SETTER(Integer, Name)
#define TAMZO_DISPLAY_IMPL_SETTER_Boolean(Name) TAMZO_DISPLAY_IMPL_SETTER(Boolean, Name)
#define TAMZO_DISPLAY_IMPL_SETTER_DateTime(Name) TAMZO_DISPLAY_IMPL_SETTER(DateTime, Name)
#define TAMZO_DISPLAY_IMPL_SETTER_Object(Name) TAMZO_DISPLAY_IMPL_SETTER(Object, Name)
// Lists have no setter: resetValues is what puts a list into its slot. The empty macro must exist
// all the same, as TAMZO_DISPLAY_IMPL_MEMBER pastes its name.
#define TAMZO_DISPLAY_IMPL_SETTER_ColumnList(Name)
#define TAMZO_DISPLAY_IMPL_SETTER_PropertyList(Name)

// Field:: is needed because inside the class the bare name means the getter being defined, not the
// slot number.
#define TAMZO_DISPLAY_IMPL_MEMBER(Type, Name)                                                          \
    Value##Type Name() override { return get##Type(Field::Name); }                                     \
    TAMZO_DISPLAY_IMPL_SETTER_##Type(Name)

// Null is passed as the events object, and it would also reach any list field of such a kind.
#define TAMZO_DISPLAY_IMPL_INITIALISE_Plain                                                            \
    void Initialise() override { resetValues(nullptr); }
#define TAMZO_DISPLAY_IMPL_INITIALISE_Events                                                           \
    void Initialise(IEvents *Events) override { resetValues(Events); }

// Defines one ItemKind per kind, shared by reference by all its items, and the class that joins
// the interface to ItemValues. The private base keeps the slot accessors out of reach of callers.
#define TAMZO_DISPLAY_ITEM_CLASS(Class, Interface, Init)                                               \
    const ItemKind kKind##Class{Interface##Fields::fields, Interface##Fields::keys,                    \
                                derivedKeysOf<Interface>};                                             \
    class T##Class final : public com::ComObject<Interface>, private ItemValues                        \
    {                                                                                                  \
        using Field = Interface##Fields;                                                               \
                                                                                                       \
    public:                                                                                            \
        T##Class() : ItemValues(kKind##Class) {}                                                       \
        TAMZO_DISPLAY_IMPL_INITIALISE_##Init                                                           \
        TAMZO_DISPLAY_FIELDS_##Interface(TAMZO_DISPLAY_IMPL_MEMBER, TAMZO_DISPLAY_SKIP,                 \
                                         TAMZO_DISPLAY_SKIP)                                           \
        TAMZO_DISPLAY_IMPL_MEMBER(Boolean, Selected)                                                   \
        QString GetColumnValue(const QString &Key) override { return columnValue(Key); }               \
        int GetColumnIntValue(const QString &Key) override { return columnIntValue(Key); }             \
        WordBool GetColumnBoolValue(const QString &Key) override { return columnBoolValue(Key); }      \
    };
TAMZO_DISPLAY_ITEM_KINDS(TAMZO_DISPLAY_ITEM_CLASS)
#undef TAMZO_DISPLAY_ITEM_CLASS

#define TAMZO_DISPLAY_CLASS_ROW(Class, Interface, Init)                                                \
    com::ServerClass{catalogue::CLASS_##Class, #Class, com::makerOf<T##Class>()},
const com::ServerClass kDisplayCoreClasses[] = {TAMZO_DISPLAY_ITEM_KINDS(TAMZO_DISPLAY_CLASS_ROW)};
#undef TAMZO_DISPLAY_CLASS_ROW

} // namespace

// The span refers to the static table and copies nothing. Registering and revoking both go through
// it, so they cover the same classes.
std::span<const com::ServerClass> displayCoreClasses()
{
    return kDisplayCoreClasses;
}

void registerDisplayCoreClassesInProcess()
{
    com::registerClassesInProcess(displayCoreClasses());
}

void revokeDisplayCoreClassesInProcess()
{
    com::revokeClassesInProcess(displayCoreClasses());
}

} // namespace tamzo::display
