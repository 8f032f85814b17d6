#pragma once
// What the option groups are built from: the description of one option
// (one row of a table in optiontables.h), the conversions between an
// option's value and a QVariant, the defaults that are texts or dates, and
// the reading and writing of one value in the registry.

#include "ioptions.h"

#include "automationdate.h"
#include "registry/registry.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>
#include <span>

namespace tamzo::options {

enum class OptionType { Flag, Int, Byte, Text, Date };
enum class OptionLookup { Std, BoolOnly, IntText, NoLookup };
enum class OptionStorage { Stored, Folder, ReadOnly, NotStored };

// Placeholders of the table columns.
struct NoDefault
{
};
inline constexpr NoDefault none{};
inline constexpr const char *SameName = nullptr;

// The structure script header template: six lines, each ended by CR LF
// (174 characters).
QString defaultScriptHeader();
// The data script header template: the structure one without
// "%ObjectName% " (161 characters).
QString defaultDataScriptHeader();
// Today at midnight less 300 days: a date that makes the update check due.
QDateTime defaultLastUpdateCheck();

// Automation dates (core's automationdate.h).
using ::tamzo::fromAutomationDate;
using ::tamzo::toAutomationDate;

// The date as the format "c" writes it: the locale's short date, then a
// blank and the long time, the time left out at midnight.
QString formatDateTimeC(const QDateTime &value);

// What the computed registry defaults need while LoadOptions runs.
class OptionLoadContext
{
public:
    // The load meets a key on which the options were never stored
    // ("IgnoreObjectNameCase" was missing before the general options).
    bool firstRun = false;
    // The group whose ProjLocationChanged the project list default sets.
    IGeneralOptions *general = nullptr;
    // The user's documents folder ("" when there is none).
    QString documentsFolder;

    // The default project list folder: documents folder + "SQL Tamzo/",
    // created when missing. Except on the first run, sets
    // ProjLocationChanged when the folder holds no project list.
    QString projectListLocation();
    // The system's temporary folder with a trailing separator; when it does
    // not exist (or is the file system's root), documents folder +
    // "SQL Tamzo/".
    QString tempLocation() const;

private:
    // documentsFolder + "SQL Tamzo/" (the home folder standing in for a
    // missing documents folder).
    QString productFolder() const;
};

// One option: a row of its group's table.
struct OptionInfo
{
    const char *name; // the property name
    OptionType type;
    OptionLookup lookup;
    OptionStorage storage;
    const char *registryName; // null: the property name
    QVariant (*ownDefault)();
    QVariant (*registryDefault)(OptionLoadContext &ctx);

    QString propertyName() const { return QString::fromLatin1(name); }
    // The lookup identifier: the property name in lower case.
    QString identifier() const { return propertyName().toLower(); }
    QString valueName() const { return QString::fromLatin1(registryName ? registryName : name); }
};

// A row bound to its group interface: the option read and written through
// the group's accessors, as a QVariant (Flag and Byte as int, Int as int,
// Text as QString, Date as QDateTime).
template <class I>
struct OptionRow
{
    OptionInfo info;
    QVariant (*get)(I *group);
    void (*set)(I *group, const QVariant &value);
};

// Per type: the value type of the interface, the field that keeps it, and
// the conversions.
template <OptionType T>
struct OptionTraits;

template <>
struct OptionTraits<OptionType::Flag>
{
    using Value = com::WordBool;
    using Field = com::WordBool;
    static Value fromDefault(bool value) { return value ? com::WordTrue : com::WordFalse; }
    static Field store(Value value) { return value; }
    static Value load(Field field) { return field; }
    static QVariant toVariant(Value value) { return QVariant(int(value)); }
    static Value fromVariant(const QVariant &value) { return Value(value.toInt()); }
};

template <>
struct OptionTraits<OptionType::Int>
{
    using Value = int;
    using Field = int;
    static Value fromDefault(int value) { return value; }
    static Field store(Value value) { return value; }
    static Value load(Field field) { return field; }
    static QVariant toVariant(Value value) { return QVariant(value); }
    static Value fromVariant(const QVariant &value) { return value.toInt(); }
};

// An enumeration kept in one byte: the low 8 bits of what is put.
template <>
struct OptionTraits<OptionType::Byte>
{
    using Value = int;
    using Field = quint8;
    static Value fromDefault(int value) { return value; }
    static Field store(Value value) { return Field(value & 0xFF); }
    static Value load(Field field) { return int(field); }
    static QVariant toVariant(Value value) { return QVariant(value); }
    static Value fromVariant(const QVariant &value) { return value.toInt(); }
};

template <>
struct OptionTraits<OptionType::Text>
{
    using Value = QString;
    using Field = QString;
    static Value fromDefault(const QString &value) { return value; }
    static Field store(const Value &value) { return value; }
    static Value load(const Field &field) { return field; }
    static QVariant toVariant(const Value &value) { return QVariant(value); }
    static Value fromVariant(const QVariant &value) { return value.toString(); }
};

template <>
struct OptionTraits<OptionType::Date>
{
    using Value = QDateTime;
    using Field = QDateTime;
    static Value fromDefault(const QDateTime &value) { return value; }
    static Field store(const Value &value) { return value; }
    static Value load(const Field &field) { return field; }
    static QVariant toVariant(const Value &value) { return QVariant(value); }
    static Value fromVariant(const QVariant &value) { return value.toDateTime(); }
};

// A default column as a QVariant of the row's type (`none`: invalid).
template <OptionType T, class V>
QVariant defaultVariant(const V &value)
{
    return OptionTraits<T>::toVariant(OptionTraits<T>::fromDefault(value));
}
template <OptionType T>
QVariant defaultVariant(NoDefault)
{
    return {};
}

// ---- registry values ------------------------------------------------------------
// Flags are 0/1 numbers (any non-zero number reads as true, -1), Int and
// Byte numbers, Text strings (an expandable string is read unexpanded),
// Date an 8-byte automation date (little-endian double).

// The value as the option's type, or nullopt when it is missing or of
// another type.
std::optional<QVariant> readStoredValue(const platform::Registry &reg, const QString &valueName, OptionType type);
// Raises platform::RegistryError when the value cannot be written.
void writeStoredValue(platform::Registry &reg, const QString &valueName, OptionType type, const QVariant &value);

// The value that LoadOptions gives an option of the open key: the stored
// value; or, when it is missing or of another type (or, for a Folder, an
// empty text), its registry default, which is then written in its place.
// A value that cannot be written is still used.
QVariant loadStoredOption(platform::Registry &reg, const OptionInfo &info, OptionLoadContext &ctx);

// Loads every stored option of a group from the open key.
template <class I>
void loadGroupOptions(platform::Registry &reg, I *group, std::span<const OptionRow<I>> rows,
                      OptionLoadContext &ctx)
{
    for (const OptionRow<I> &row : rows)
        if (row.info.storage != OptionStorage::NotStored)
            row.set(group, loadStoredOption(reg, row.info, ctx));
}

// Writes every option of a group that SaveOptions writes; raises
// platform::RegistryError when a value cannot be written.
template <class I>
void saveGroupOptions(platform::Registry &reg, I *group, std::span<const OptionRow<I>> rows)
{
    for (const OptionRow<I> &row : rows)
        if (row.info.storage == OptionStorage::Stored || row.info.storage == OptionStorage::Folder)
            writeStoredValue(reg, row.info.valueName(), row.info.type, row.get(group));
}

} // namespace tamzo::options

// ---- generating a group from its table ------------------------------------------

// A row of a group's table as an OptionRow<GroupInterface> (GroupInterface
// must name the group's interface where the table is expanded).
#define TAMZO_OPTION_ROW(Name, Type, Lookup, Own, Storage, RegName, RegDefault)                    \
    ::tamzo::options::OptionRow<GroupInterface>{                                                   \
        {#Name, ::tamzo::options::OptionType::Type, ::tamzo::options::OptionLookup::Lookup,        \
         ::tamzo::options::OptionStorage::Storage, RegName,                                        \
         []() { return ::tamzo::options::defaultVariant<::tamzo::options::OptionType::Type>(Own); }, \
         [](::tamzo::options::OptionLoadContext & ctx) {                                           \
             return ::tamzo::options::defaultVariant<::tamzo::options::OptionType::Type>(RegDefault); \
         }},                                                                                       \
        [](GroupInterface *group) {                                                                \
            return ::tamzo::options::OptionTraits<::tamzo::options::OptionType::Type>::toVariant(    \
                group->Name());                                                                    \
        },                                                                                         \
        [](GroupInterface *group, const QVariant &value) {                                        \
            group->Set##Name(                                                                      \
                ::tamzo::options::OptionTraits<::tamzo::options::OptionType::Type>::fromVariant(value)); \
        }},

// The field and the accessors of one option in a group class; a class may
// override an accessor (the fields are protected).
#define TAMZO_OPTION_MEMBERS(Name, Type, ...)                                                      \
public:                                                                                            \
    TAMZO_OPTION_TYPE(Type) Name() override                                                        \
    {                                                                                              \
        return ::tamzo::options::OptionTraits<::tamzo::options::OptionType::Type>::load(m_##Name); \
    }                                                                                              \
    void Set##Name(TAMZO_OPTION_TYPE(Type) Value) override                                         \
    {                                                                                              \
        m_##Name = ::tamzo::options::OptionTraits<::tamzo::options::OptionType::Type>::store(Value); \
    }                                                                                              \
                                                                                                   \
protected:                                                                                         \
    ::tamzo::options::OptionTraits<::tamzo::options::OptionType::Type>::Field m_##Name{};

#define TAMZO_OPTION_SET_OWN_DEFAULT(Name, Type, Lookup, Own, ...)                                 \
    Set##Name(::tamzo::options::OptionTraits<::tamzo::options::OptionType::Type>::fromDefault(Own));

#define TAMZO_OPTION_COPY_FROM_SOURCE(Name, ...) Set##Name(Source->Name());

// What a group class gets from its table: fields, accessors, and
//   void loadOwnDefaults()           every option to its own default
//   void copyOptionsFrom(I *Source)  every option from Source, in table
//                                    order, through its accessors
#define TAMZO_OPTION_GROUP_BODY(Interface, Table)                                                  \
    Table(TAMZO_OPTION_MEMBERS)                                                                    \
                                                                                                   \
protected:                                                                                         \
    void loadOwnDefaults()                                                                         \
    {                                                                                              \
        using namespace ::tamzo::options;                                                          \
        Table(TAMZO_OPTION_SET_OWN_DEFAULT)                                                        \
    }                                                                                              \
    void copyOptionsFrom(Interface *Source) { Table(TAMZO_OPTION_COPY_FROM_SOURCE) }
