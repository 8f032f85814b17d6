#pragma once
// What the engine compares beyond the kind table: the settings flags that
// the model spells apart, the values never compared, and the table
// comparison options, each written once as a table.

#include <QString>
#include <QStringView>

#include <span>

namespace tamzo::diff {

// A settings flag whose model field or sub-list has another name.
struct Rename
{
    const char *flag;  // as the settings object has it
    const char *model; // the model's field or sub-list
};
std::span<const Rename> renames();
// The model name a settings flag stands for (the flag itself when it is
// not renamed).
QString modelNameOf(QStringView flag);

// Values never compared: numbers local to one database (they never match
// across two) and positions, which give the order instead.
struct NeverCompared
{
    const char *kind; // a model class name, or null for every kind
    const char *field;
};
std::span<const NeverCompared> neverCompared();
bool isNeverCompared(QStringView kind, QStringView field);

// Settings flags the engine answers itself rather than through a model
// field: a table's or view's triggers (paired as their own kind and
// attached), a foreign key's referenced table (compared by name) and its
// own table (its owner's pair).
struct EngineFlag
{
    const char *kind;
    const char *flag;
};
std::span<const EngineFlag> engineFlags();

// The table comparison options, one row per effect.
enum class OptionEffect {
    Remove,      // the fields or sub-lists named are not compared
    Drop,        // entries whose field `names` is non-zero are left out
    DropValue,   // entries whose field `names` equals `value` are left out
    ByDefinition,// parts are paired by their compared values, not their names
    ColumnOrder, // a column order that differs counts as a modification
};
struct TableOption
{
    const char *option; // the option's identifier
    const char *kind;   // the model class name
    OptionEffect effect;
    const char *names;  // fields or sub-lists, separated by blanks
    int value = 0;
};
std::span<const TableOption> tableOptions();

} // namespace tamzo::diff
