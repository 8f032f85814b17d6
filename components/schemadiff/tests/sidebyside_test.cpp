// The comparison of long lists side by side on worker threads gives what
// the run on the caller's thread alone gives: the same pairs in the same
// order with the same statuses, actions, column checks and sub-lists, and
// the same progress calls, made on the caller's thread.

#include "diffsupport.h"

#include "benchschema.h"
#include "comparer.h"
#include "schemacompare.h"
#include "tamzoconstants.h"

#include <QThread>

namespace {

using namespace difftest;
using namespace tamzo;
using namespace tamzo::diff;

using SideBySide = DiffTest;

// A pair and everything under it, one line each: its place, names,
// status, action, own difference, column checks, compared lists, and
// which objects it holds.
void dump(PairState *pair, const QString &at, QStringList &out)
{
    if (!pair) {
        out << at + QStringLiteral(" (not the engine's)");
        return;
    }
    out << QStringLiteral("%1 %2.%3 s%4 f%5 o%6 c%7 l%8 %9 %10")
               .arg(at, pair->displayOwner(), pair->displayName())
               .arg(pair->status)
               .arg(pair->fix)
               .arg(int(pair->ownDiff))
               .arg(pair->columnChecks)
               .arg(pair->comparedLists)
               .arg(quintptr(pair->left.get()), 0, 16)
               .arg(quintptr(pair->right.get()), 0, 16);
    for (int slot = 0; slot < slCount; ++slot)
        if (PairList *list = pair->list(Slot(slot)))
            for (std::size_t i = 0; i < list->entries().size(); ++i)
                dump(list->entries()[i].pair, at + QStringLiteral("/%1:%2").arg(slot).arg(i), out);
    for (int single = 0; single < ssCount; ++single)
        if (pair->singles.at(std::size_t(single)).state)
            dump(pair->singles.at(std::size_t(single)).state, at + QStringLiteral("/s%1").arg(single), out);
}

QStringList dump(const EngineLists &lists)
{
    QStringList out;
    for (std::size_t type = 0; type < lists.size(); ++type)
        if (lists[type])
            for (std::size_t i = 0; i < lists[type]->entries().size(); ++i)
                dump(lists[type]->entries()[i].pair, QStringLiteral("%1:%2").arg(type).arg(i), out);
    return out;
}

QStringList dump(ISQLSchemaCompare *engine)
{
    QStringList out;
    for (int type = 0; type < 35; ++type) {
        const com::ComPtr<IComparisonList> list = type == otDB ? engine->DatabaseProperties() : engine->CompareList(type);
        for (int i = 0, n = list ? list->Count() : 0; i < n; ++i) {
            com::ComPtr<com::IDispatch> item;
            list->GetItem(i, item);
            dump(pairOf(item.get()), QStringLiteral("%1:%2").arg(type).arg(i), out);
        }
    }
    return out;
}

EngineLists emptyLists()
{
    EngineLists lists;
    for (std::size_t type = 0; type < lists.size(); ++type)
        if (type != 30 && type != 31)
            lists[type] = newPairList(int(type), nullptr);
    return lists;
}

void clear(EngineLists &lists)
{
    for (const com::ComPtr<PairList> &list : lists)
        if (list)
            list->clearPairs();
}

struct Progress
{
    int done, total;
    QString kind;
    bool onCaller;
    bool operator==(const Progress &) const = default;
};

// The generated schemas of the benchmark, one of them changed (objects
// and parts added, dropped and altered, foreign keys to other tables
// included), compared by the engine as the program runs it and on the
// caller's thread alone: the same result, pair for pair.
TEST_F(SideBySide, SameResultAsOnTheCallersThreadAlone)
{
    const int tables = 700, procedures = 140;
    const com::ComPtr<ISQLSchema> schemaA = bench::generateSchema(tables, procedures);
    const com::ComPtr<ISQLSchema> schemaB = bench::generateSchema(tables, procedures);
    const bench::SchemaChanges made = bench::changeSchema(schemaB.get(), tables, procedures);
    ASSERT_GT(made.parts, 0);

    for (const bool ignoreCase : {true, false}) {
        SCOPED_TRACE(ignoreCase ? "names without letter case" : "names with letter case");
        options->GeneralOptions()->SetIgnoreObjectNameCase(ignoreCase ? com::WordTrue : com::WordFalse);

        EngineLists alone = emptyLists();
        CompareInput input{options.get(), settings.get(), {schemaA.get(), schemaB.get()}, {nullptr, nullptr}, nullptr};
        input.threads = 1;
        ASSERT_TRUE(compareSchemas(input, alone));
        const QStringList expected = dump(alone);
        clear(alone);
        ASSERT_GT(expected.size(), tables + procedures);

        // Four workers whatever the machine has, and as the engine runs.
        EngineLists four = emptyLists();
        input.threads = 4;
        ASSERT_TRUE(compareSchemas(input, four));
        EXPECT_EQ(dump(four), expected);
        clear(four);

        engine->Initialise(events->asEvents(), options.get(), settings.get(), schemaA.get(), schemaB.get(), nullptr,
                           nullptr);
        ASSERT_TRUE(engine->Compare(false));
        EXPECT_EQ(dump(engine.get()), expected);
        EXPECT_EQ(engine->DifferenceCount(engine->Tables().get()), made.tables);
        EXPECT_EQ(engine->DifferenceCount(engine->Procedures().get()), made.procedures);
        engine->ClearComparison();
    }
    schemaA->Clear();
    schemaB->Clear();
}

// The progress and cancel calls come on the caller's thread in the same
// order with the same counts, and a cancel stops the run as it does alone.
TEST_F(SideBySide, ProgressAndCancelAsOnTheCallersThreadAlone)
{
    const int tables = 500;
    const com::ComPtr<ISQLSchema> schemaA = bench::generateSchema(tables, 0);
    const com::ComPtr<ISQLSchema> schemaB = bench::generateSchema(tables, 0);
    bench::changeSchema(schemaB.get(), tables, 0);
    QThread *caller = QThread::currentThread();

    for (const int stopAt : {-1, 0, 3}) {
        SCOPED_TRACE(stopAt);
        std::vector<Progress> calls[2];
        bool answered[2] = {};
        for (int run = 0; run < 2; ++run) {
            std::vector<Progress> &seen = calls[run];
            CompareInput input{options.get(), settings.get(), {schemaA.get(), schemaB.get()}, {nullptr, nullptr},
                               nullptr};
            input.threads = run == 0 ? 1 : 4;
            input.cancelled = [&](int done, int total, const QString &kind) {
                seen.push_back({done, total, kind, QThread::currentThread() == caller});
                return int(seen.size()) - 1 == stopAt;
            };
            EngineLists lists = emptyLists();
            answered[run] = compareSchemas(input, lists);
            clear(lists);
        }
        EXPECT_EQ(answered[0], stopAt < 0);
        EXPECT_EQ(answered[1], answered[0]);
        EXPECT_EQ(calls[1], calls[0]);
        EXPECT_GE(calls[0].size(), stopAt < 0 ? std::size_t(7) : std::size_t(stopAt + 1));
        for (const Progress &p : calls[1])
            EXPECT_TRUE(p.onCaller);
    }
    schemaA->Clear();
    schemaB->Clear();
}

// Names that differ in letter case only, or that are not ASCII, pair and
// sort as QString's own comparisons have them: without letter case first,
// then with it.
TEST_F(SideBySide, NamesPairAndSortByQStringsComparison)
{
    const QStringList names = {QStringLiteral("b"),      QStringLiteral("B"),      QStringLiteral("a_1"),
                               QStringLiteral("A_1"),    QStringLiteral("Ärger"),  QStringLiteral("ärger2"),
                               QStringLiteral("Zebra"),  QStringLiteral("zeb"),    QStringLiteral("Ωmega"),
                               QStringLiteral("ωMEGA2"), QStringLiteral("x\u00e9"), QStringLiteral("X\u00c9y"),
                               QStringLiteral("[x]"),    QStringLiteral("_x"),     QStringLiteral("a"),
                               QStringLiteral("A")};
    for (const QString &name : names) {
        table(a.get(), name);
        table(b.get(), name.toCaseFolded() == name ? name.toUpper() : name.toLower());
    }
    options->GeneralOptions()->SetIgnoreObjectNameCase(com::WordTrue);
    ASSERT_TRUE(compare());
    const com::ComPtr<IComparisonList> list = engine->Tables();

    // Each name of A pairs with its other-case twin of B, unless A has the
    // twin itself (b and B, a and A, a_1 and A_1 pair among themselves).
    QStringList shown;
    for (int i = 0; i < list->Count(); ++i)
        shown << item<IBaseCompare>(list.get(), i)->GetValue(QStringLiteral("Name"));
    QStringList expected = shown;
    std::stable_sort(expected.begin(), expected.end(), [](const QString &x, const QString &y) {
        const int c = QString::compare(x, y, Qt::CaseInsensitive);
        return (c ? c : QString::compare(x, y)) < 0;
    });
    EXPECT_EQ(shown, expected);
    int paired = 0;
    for (int i = 0; i < list->Count(); ++i)
        paired += item<IBaseCompare>(list.get(), i)->LeftItem() && item<IBaseCompare>(list.get(), i)->RightItem();
    EXPECT_EQ(paired, names.size());
}

} // namespace
