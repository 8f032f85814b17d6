#pragma once
// The one table of what a schema object depends on.
//
// A rule says: an object of one of the kinds `from` depends on the object
// of one of the kinds `to` that the value of `field` names, the value read
// from the object itself or from the entries of the sub-objects and
// sub-lists of `path` (a trigger on its parent by ParentID, a table on the
// referenced tables of its ForeignKeys by RefTableID, a column's bound
// default by DefaultName and DefaultOwner ...). Values are read through
// the schema model's kind tables, so the rules name the model's own field
// and child names; what does not name anything (an empty text, an ID of 0
// or below) is passed over.
//
// Threading: the table is built once, on first use, and then only read.

#include "ischemamodel.h"

#include <QString>

#include <functional>
#include <span>

namespace tamzo::dependency {

// How a rule's value names the object depended on.
enum class Match : quint8 {
    ById,        // an integer: the object's ID
    ByName,      // a name; the owner from `ownerField` when the rule has one
    ByQualified, // one text "[owner].[name]", "owner.name" or a name alone
    ByNameLines, // names, one a line
};

// A set of TObjectType ordinals (0 to 63) as bits.
using KindSet = quint64;
constexpr KindSet kinds(std::initializer_list<int> types)
{
    KindSet set = 0;
    for (int type : types)
        set |= KindSet(1) << type;
    return set;
}
constexpr bool holds(KindSet set, int type) { return type >= 0 && type < 64 && (set >> type) & 1; }

struct Rule
{
    KindSet from;
    const char *path;       // sub-objects and sub-lists, "." between; "" the object itself
    const char *field;      // the value
    const char *ownerField; // ByName: the owner's field; null names without an owner
    KindSet to;
    Match match;
    // A circle through this rule is expected (table scripts add foreign
    // keys after every table) and broken here without a report.
    bool foreignKey = false;
};

std::span<const Rule> rules();

// One object named by a rule: by ID, or by name with or without an owner.
struct Target
{
    const Rule *rule = nullptr;
    int id = 0;
    bool hasOwner = false;
    QString owner;
    QString name;
};

// Calls `visit` for every object that `object`, of list kind `kind` (its
// TObjectType ordinal), names through the rules of its kind. An object
// that does not answer the model's interface of its kind names nothing.
void references(int kind, com::IDispatch *object, const std::function<void(const Target &)> &visit);

// Splits "[owner].[name]" (brackets optional, "]]" inside one standing
// for "]") into its last two names; a single name gives no owner.
void splitQualified(const QString &text, QString &owner, QString &name, bool &hasOwner);

} // namespace tamzo::dependency
