#pragma once
// The comparison engine's one table of object kinds.
//
// A row names, for one kind that the engine pairs: the schema model's kind
// description (its fields and owned sub-lists, from which everything that
// is compared comes), the engine list that holds its pairs, the
// comparison class its pairs are made as, the master settings' kind flag,
// the kind's settings object with the flags it has, the converter member
// that copies an object of the kind for comparison, and the fields that
// pair two objects. Nothing else in the engine lists kinds.
//
// Rows with an object type are the top-level lists (the database's
// extended properties are the row of type 10); the others are parts,
// paired within their owner's pair. Constraint columns have no comparison
// class: an index's or key's columns compare as an ordered list of values.

#include "schemamodel.h"

#include <QString>

#include <functional>
#include <span>

namespace tamzo {
struct ICompareSettings;
struct IConverter;
} // namespace tamzo

namespace tamzo::diff {

class PairState;

// A new comparison object: its reference and its state.
struct NewPair
{
    com::ComPtr<com::IDispatch> object;
    PairState *state = nullptr;
};

// One flag of a kind's settings object by identifier (false when the
// master holds no settings object for the kind).
using FlagReader = std::function<bool(const QString &id)>;

// Copies `object` for comparison with `other` (may be null) through the
// converter member of the kind; null when the converter answers failure.
using ConvertMember = com::ComPtr<com::IDispatch> (*)(IConverter *converter, com::IDispatch *object,
                                                      com::IDispatch *other);

struct KindRow
{
    const char *name;  // the kind ("Table", "DDLTrigger")
    int objectType;    // the TObjectType of its engine list; -1 for parts
    const model::KindInfo &(*model)();
    const char *masterFlag;  // identifier of the master's kind flag; null for parts
    NewPair (*makePair)();   // the comparison class; null: compared as values only
    FlagReader (*settings)(ICompareSettings *master);
    std::span<const char *const> settingsFlags; // every flag of its settings object
    ConvertMember convert;
    // The fields that pair two parts, separated by blanks; null pairs a
    // schema object by owner and name. Never compared as values.
    const char *key;
};

std::span<const KindRow> kindRows();
// The row of an engine list by its TObjectType; null when none.
const KindRow *rowOfList(int objectType);
// The first row of a model kind (the Triggers row for triggers); null when
// none.
const KindRow *rowOfModel(const model::KindInfo &kind);

} // namespace tamzo::diff
