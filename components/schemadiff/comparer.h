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
    // The threads a long list's pairs are compared on: 0 as many as the
    // machine has, 1 the caller's alone. Converters are called on the
    // workers only when each shares its batch (IConverterBatch), their
    // reports sent on the caller's thread in the order a run there alone
    // makes them; otherwise a run with one compares on the caller's
    // thread alone.
    int threads = 0;
};

// Fills `lists` (already empty) with the pairs of every compared kind,
// with their statuses and default actions (database B made like A). False
// when cancelled; raises on a failure.
//
// The pairs of a long list are compared side by side on worker threads
// (the two schemas are only read meanwhile); the lists, the progress and
// cancel calls (on the caller's thread, in order) and the first failure
// are as a run on the caller's thread alone gives them.
bool compareSchemas(const CompareInput &input, EngineLists &lists);

} // namespace tamzo::diff
