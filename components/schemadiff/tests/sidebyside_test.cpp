// The comparison of long lists side by side on worker threads gives what
// the run on the caller's thread alone gives: the same pairs in the same
// order with the same statuses, actions, column checks and sub-lists, and
// the same progress calls, made on the caller's thread.

#include "diffsupport.h"

#include "benchschema.h"
#include "comparer.h"
#include "converterclasses.h"
#include "iconverter.h"
#include "schemacompare.h"
#include "schemamodelserver.h"
#include "tamzoconstants.h"

#include "com/classes.h"

#include <QThread>

#include <mutex>
#include <set>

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

// A converter as seen by a caller that knows no batch: every member
// passed on to the converter given, IConverterBatch not answered, so the
// run reads the options afresh at each object and calls the converters on
// the caller's thread alone.
#define TAMZO_PLAIN_ARGS_Copy Object, NewObject
#define TAMZO_PLAIN_ARGS_Pair Object, OtherObject, NewObject
#define TAMZO_PLAIN_ARGS_Text Object, OtherObject, NewObject, ConvertOnly
#define TAMZO_PLAIN_ARGS_Owned Object, OtherObject, NewObject, ConvertOnly, OwnerMode
#define TAMZO_PLAIN_ARGS_CopyText Object, NewObject, ConvertOnly
#define TAMZO_PLAIN_ARGS_Rules
#define TAMZO_PLAIN_MEMBER(Form, Member, Type)                                                                        \
    bool Member(TAMZO_CONVERT_PARAMS(Form, Type)) override                                                            \
    {                                                                                                                 \
        seen();                                                                                                       \
        return m_inner->Member(TAMZO_PLAIN_ARGS_##Form);                                                              \
    }

template <class... Batch>
class ForwardingConverter : public com::ComObject<IConverter, Batch...>
{
public:
    explicit ForwardingConverter(com::ComPtr<IConverter> inner) : m_inner(std::move(inner)) {}
    void Initialise(IEvents *Events, IOptions *Options, ICompareSettings *Settings, ISchema *Schema) override
    {
        m_inner->Initialise(Events, Options, Settings, Schema);
    }
    TAMZO_CONVERTER_MEMBERS(TAMZO_PLAIN_MEMBER)

    // The threads the members were called on.
    std::size_t threadsSeen()
    {
        const std::lock_guard lock(m_lock);
        return m_threads.size();
    }

protected:
    com::ComPtr<IConverter> m_inner;

private:
    void seen()
    {
        const std::lock_guard lock(m_lock);
        m_threads.insert(QThread::currentThread());
    }
    std::mutex m_lock;
    std::set<QThread *> m_threads;
};

#undef TAMZO_PLAIN_MEMBER

using PlainConverter = ForwardingConverter<>;

// The converter given, its batch passed on too; it counts the threads.
class WatchedConverter final : public ForwardingConverter<IConverterBatch>
{
public:
    using ForwardingConverter::ForwardingConverter;
    void BeginBatch() override { batch()->BeginBatch(); }
    void EndBatch() override { batch()->EndBatch(); }
    bool ShareBatch(IConverterReports *Reports) override { return batch()->ShareBatch(Reports); }
    void SendReport(const QString &Msg) override { batch()->SendReport(Msg); }

private:
    com::ComPtr<IConverterBatch> batch() { return com::queryAs<IConverterBatch>(m_inner.get()); }
};

// The SQL 2008 converters of both sides as the program makes them, and
// the settings they set, merged.
struct Sql2008Pair
{
    com::ComPtr<IConverter> a, b;
    com::ComPtr<ISQLCompareSettings> merged;
};

Sql2008Pair sql2008Pair(IEvents *events, IOptions *options, ISchema *schemaA, ISchema *schemaB)
{
    com::registerClassesInProcess(convert::converterServerClasses("MsSql2008Converter"));
    Sql2008Pair pair{com::createObject<IConverter>(catalogue::CLASS_SQL2008Converter),
                     com::createObject<IConverter>(catalogue::CLASS_SQL2008Converter), CoSQLCompareSettings::Create()};
    const com::ComPtr<ISQLCompareSettings> settingsA = CoSQLCompareSettings::Create();
    const com::ComPtr<ISQLCompareSettings> settingsB = CoSQLCompareSettings::Create();
    settingsA->Initialise();
    settingsB->Initialise();
    pair.merged->Initialise();
    pair.a->Initialise(events, options, settingsA.get(), schemaA);
    pair.b->Initialise(events, options, settingsB.get(), schemaB);
    EXPECT_TRUE(pair.a->SetCompareRules());
    EXPECT_TRUE(pair.b->SetCompareRules());
    pair.merged->MergeSettings(settingsA.get(), settingsB.get(), nullptr);
    return pair;
}

// The generated schemas of the benchmark compared through the SQL 2008
// converters as the program runs them (the converters called on the
// workers too, their options read once) and as a caller that knows no
// batch gets it on its own thread (options read at each object): the same
// result pair for pair, and the same error reports at the same points of
// the progress calls - also when every procedure's conversion fails.
TEST_F(SideBySide, SameResultThroughTheConvertersAsOnTheCallersThreadAlone)
{
    const int tables = 300, procedures = 140;
    const com::ComPtr<ISQLSchema> schemaA = bench::generateSchema(tables, procedures);
    const com::ComPtr<ISQLSchema> schemaB = bench::generateSchema(tables, procedures);
    const bench::SchemaChanges made = bench::changeSchema(schemaB.get(), tables, procedures);
    ASSERT_GT(made.parts, 0);

    struct Case
    {
        const char *what;
        bool ignoreCase, ignoreSpaces, failProcedures;
    };
    const Case cases[] = {
        {"names without letter case", true, false, false},
        {"names with letter case, blanks ignored", false, true, false},
        {"procedures not convertible", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        options->GeneralOptions()->SetIgnoreObjectNameCase(c.ignoreCase ? com::WordTrue : com::WordFalse);
        options->DefinitionCompareOptions()->SetIgnoreSpaces(c.ignoreSpaces ? com::WordTrue : com::WordFalse);
        // Each run: the pairs, and at each progress call the objects done
        // and the reports made so far.
        struct Result
        {
            QStringList pairs;
            std::vector<std::pair<int, qsizetype>> progress;
            QStringList reports;
        };
        const auto run = [&](bool plain, int threads) {
            const Sql2008Pair converters = sql2008Pair(events->asEvents(), options.get(), schemaA.get(), schemaB.get());
            events->clearLog();
            if (c.failProcedures) // the class answers no object
                com::registerClassObject(catalogue::CLASS_SQLStoredProcedure,
                                         com::makeClassFactory([] { return com::ComPtr<com::IUnknown>(); }));
            com::ComPtr<IConverter> a, b;
            com::ComPtr<WatchedConverter> watched;
            if (plain) {
                a = com::makeObject<PlainConverter, IConverter>(converters.a);
                b = com::makeObject<PlainConverter, IConverter>(converters.b);
            } else {
                watched = com::makeObject<WatchedConverter>(converters.a);
                a = com::ComPtr<IConverter>(static_cast<IConverter *>(watched.get()));
                b = converters.b;
            }
            Result result;
            CompareInput input{options.get(), converters.merged.get(), {schemaA.get(), schemaB.get()},
                               {a.get(), b.get()}, nullptr};
            input.threads = threads;
            input.cancelled = [&](int done, int, const QString &) {
                result.progress.emplace_back(done, events->calls().size());
                return false;
            };
            EngineLists lists = emptyLists();
            EXPECT_TRUE(compareSchemas(input, lists));
            if (c.failProcedures)
                registerSchemaModelClassesInProcess();
            result.pairs = dump(lists);
            clear(lists);
            // The workers called the converters too.
            if (watched) {
                EXPECT_EQ(watched->threadsSeen() > 1, threads > 1);
            }

            for (const auto &call : events->callsOf(EventsMember::ErrorDetails))
                result.reports << call.args.join(QLatin1Char('|'));
            return result;
        };
        const Result expected = run(true, 1);
        ASSERT_GT(expected.pairs.size(), tables + procedures);
        EXPECT_GE(expected.progress.size(), std::size_t(5));
        // Both sides of every procedure pair (those added or dropped are
        // not converted).
        if (c.failProcedures) {
            EXPECT_GT(expected.reports.size(), procedures);
        } else {
            EXPECT_EQ(expected.reports, QStringList());
        }

        for (const int threads : {1, 4}) {
            SCOPED_TRACE(threads);
            const Result result = run(false, threads);
            EXPECT_EQ(result.pairs, expected.pairs);
            EXPECT_EQ(result.progress, expected.progress);
            EXPECT_EQ(result.reports, expected.reports);
        }

        // As the program runs it.
        if (c.failProcedures)
            continue;
        const Sql2008Pair converters = sql2008Pair(events->asEvents(), options.get(), schemaA.get(), schemaB.get());
        engine->Initialise(events->asEvents(), options.get(), converters.merged.get(), schemaA.get(), schemaB.get(),
                           converters.a.get(), converters.b.get());
        ASSERT_TRUE(engine->Compare(false));
        EXPECT_EQ(dump(engine.get()), expected.pairs);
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
