#pragma once
// One run of the comparison: the options read once, a plan per kind (what
// the settings and options leave to compare), and the pairing of the two
// schemas kind by kind into the engine's lists.

#include "pairs.h"

#include <array>
#include <functional>

namespace tamzo {
struct IOptions;
struct ICompareSettings;
struct ISchema;
struct IConverter;
} // namespace tamzo

namespace tamzo::diff {

// The engine's lists by TObjectType 0 to 34 (the database's extended
// properties at 10; 30 and 31 unused).
using EngineLists = std::array<com::ComPtr<PairList>, 35>;

struct CompareInput
{
    IOptions *options;
    ICompareSettings *settings;
    std::array<ISchema *, 2> schemas;       // A, B
    std::array<IConverter *, 2> converters; // may be null
    // Called now and then with the top-level objects done and to do, and
    // the kind being compared; true stops the run.
    std::function<bool(int done, int total, const QString &kind)> cancelled;
};

// Fills `lists` (already empty) with the pairs of every compared kind,
// with their statuses and default actions (database B made like A). False
// when cancelled; raises on a failure.
bool compareSchemas(const CompareInput &input, EngineLists &lists);

} // namespace tamzo::diff
