// The master settings object: its kind flags, the tree of settings objects
// that Initialise creates through the class catalogue, the merge kind by
// kind and how it stops, and a failed creation.

#include "settingstestsupport.h"

#include "settingsserver.h"

#include <gtest/gtest.h>

#include <functional>

using namespace settingstest;
using tamzo::com::ComPtr;
using tamzo::com::WordBool;
using tamzo::com::WordFalse;
using tamzo::com::WordTrue;
namespace com = tamzo::com;
namespace catalogue = tamzo::catalogue;

namespace {

// The 33 kind flags as the design gives them, in interface order.
const char kMasterFlags[] =
    "properties+ diagrams+ catalogs+ tables+ views+ procedures+ functions+ triggers+ defaults+ rules+ udts+ "
    "users+ roles+ synonyms- ddltriggers- assemblies- xmlschemacollections- messagetypes- contracts- queues- "
    "services- routes- remoteservicebindings- schemas- partitionfunctions- partitionschemes- certificates- "
    "asymmetrickeys- symmetrickeys- eventnotifications- stoplists- planguides- brokerpriorities-";

// The 45 settings objects in the order of creation, merge and release.
const char kMasterKinds[] =
    "Column ConstraintCol Constraint Index ForeignKey Permission ExtendedProperty Catalog Diagram Table UDT User "
    "Role Default Rule View StoredProcedure UserFunction Trigger FullTextColumn FullTextIndex Login Synonym "
    "Assembly AssemblyFile XMLSchemaCollection MessageType Contract ContractMessage Queue Service Route "
    "RemoteServiceBinding DBSchema PartitionFunction PartitionScheme Certificate AsymmetricKey SymmetricKey "
    "EventNotification Stoplist PlanGuide BrokerPriority TablePartition Stopword";

using Master = tamzo::ISQLCompareSettings;

// Makes an accessor from each flag of the two flag lists; Default is not used, as the expected
// defaults stand in kMasterFlags.
#define MASTERTEST_ACCESSOR(Name, Default) {#Name, &Master::Get##Name, &Master::Set##Name},
// The 30 flags of the common interface come first, then the three of the SQL Server one at
// positions 30 to 32. Several tests match these positions with the words of kMasterFlags.
const std::vector<Accessor<Master>> kFlagAccessors = {TAMZO_FLAGS_Compare(MASTERTEST_ACCESSOR, )
                                                          TAMZO_FLAGS_SQLCompare(MASTERTEST_ACCESSOR, )};

// Every flag of a kind's object through that kind's own interface.
template <class K>
void setAllOf(com::IUnknown *o, const std::function<WordBool(int index, int count)> &value)
{
    auto leaf = com::queryAs<typename K::Iface>(o);
    // The assertion returns from this helper only, and the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(leaf) << K::name;
    const auto accessors = K::accessors();
    for (int i = 0; i < int(accessors.size()); ++i)
        (leaf.get()->*accessors[i].set)(value(i, int(accessors.size())));
}
// Reads the flags in accessor order. An object without the kind's interface gives an empty vector,
// which shows up where the caller compares its size with the expected flag count.
template <class K>
std::vector<WordBool> allOf(com::IUnknown *o)
{
    std::vector<WordBool> out;
    auto leaf = com::queryAs<typename K::Iface>(o);
    if (!leaf)
        return out;
    for (const auto &a : K::accessors())
        out.push_back((leaf.get()->*a.get)());
    return out;
}

// One settings object of the master, reached by its getter.
struct Reference
{
    const char *kind;
    // Returns IUnknown so that references of unrelated interface types fit into one table and can
    // be handled in one loop.
    std::function<ComPtr<com::IUnknown>(Master *)> get;
    // This and the next member point to setAllOf and allOf instantiated for the kind, which is how
    // the loops over kReferences reach typed flags through an untyped object.
    void (*setAll)(com::IUnknown *, const std::function<WordBool(int, int)> &);
    std::vector<WordBool> (*all)(com::IUnknown *);
    std::function<void(Master *)> clear; // an empty reference through the setter (the 40 only)
};

// Place is accepted because the kind list supplies it, but it is not used here.
#define MASTERTEST_REFERENCE(Kind, Place)                                                          \
    {#Kind, [](Master *m) { return ComPtr<com::IUnknown>(m->Get##Kind##Settings()); },              \
     setAllOf<Kind##Traits>, allOf<Kind##Traits>, [](Master *m) { m->Set##Kind##Settings(nullptr); }},
// Leaves clear empty for the five kinds from Stoplist to Stopword. Calling an empty std::function
// throws, so clear may only be used with kinds of the first list.
#define MASTERTEST_SQL_REFERENCE(Kind)                                                             \
    {#Kind, [](Master *m) { return ComPtr<com::IUnknown>(m->Get##Kind##Settings()); },              \
     setAllOf<Kind##Traits>, allOf<Kind##Traits>, nullptr},
const std::vector<Reference> kReferences = {TAMZO_COMPARE_KINDS(MASTERTEST_REFERENCE)
                                                TAMZO_SQLCOMPARE_KINDS(MASTERTEST_SQL_REFERENCE)};

// Gives the position in creation order: "Index" is 3, "Table" 9 and "Stopword" 44. The callers use
// the result as an index without a check, so the name must be spelled as in kMasterKinds,
// including case.
int referenceIndex(const char *kind)
{
    for (int i = 0; i < int(kReferences.size()); ++i)
        if (QLatin1String(kReferences[i].kind) == QLatin1String(kind))
            return i;
    return -1;
}

// The master with every flag getter and interface query counted.
class CountingMaster : public tamzo::TSQLCompareSettings
{
    using Leaf = tamzo::TSQLCompareSettings;

public:
    // Stays null until a test attaches its counts, so queries made while the object is being
    // prepared are not recorded.
    Reads *reads = nullptr;
    TAMZO_FLAGS_Compare(SETTINGSTEST_COUNTING_GETTER, ) TAMZO_FLAGS_SQLCompare(SETTINGSTEST_COUNTING_GETTER, )
    com::HResult queryInterface(const com::Guid &id, void **out) override
    {
        // Counted before the call is passed on, so a query that is refused counts as well.
        if (reads)
            ++reads->queries[id];
        return Leaf::queryInterface(id, out);
    }
};

class MasterSettings : public ::testing::Test
{
protected:
    // A master straight from create() holds no settings objects, so merging into it concerns the
    // kind flags only. Tests of the kind objects use initialised() instead.
    static ComPtr<Master> create() { return com::createObject<Master>(catalogue::CLASS_SQLCompareSettings); }
    static ComPtr<Master> initialised()
    {
        ComPtr<Master> m = create();
        m->Initialise();
        return m;
    }
    static void setFlags(Master *m, WordBool value)
    {
        for (const auto &a : kFlagAccessors)
            (m->*a.set)(value);
    }
    // Puts every flag of every settings object the master holds.
    static void setObjects(Master *m, WordBool value)
    {
        // A kind whose reference is empty is passed over, so this also works on a master that
        // holds only some of the objects.
        for (const Reference &r : kReferences)
            if (ComPtr<com::IUnknown> o = r.get(m))
                r.setAll(o.get(), [value](int, int) { return value; });
    }
    bool merge(Master *target, Master *a, Master *b) { return target->MergeSettings(a, b, events->asEvents()); }
    QStringList messages() { return errorMessages(*events); }

    ComPtr<tamzo::testing::RecordingEvents> events = tamzo::testing::RecordingEvents::create();
};

// Secures the order that other tests build on. They pair kFlagAccessors with kMasterFlags by
// position and take the order of kReferences as the order of creation and merge. chopped(1)
// removes the sign, so "tables+" is compared as "tables".
TEST_F(MasterSettings, TablesOfFlagsAndKindsAreThoseOfTheDesign)
{
    ASSERT_EQ(kFlagAccessors.size(), std::size_t(33));
    const QStringList words = QString::fromLatin1(kMasterFlags).split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(QString::fromLatin1(kFlagAccessors[i].name).toLower(), words[i].chopped(1));
    QStringList kinds;
    for (const Reference &r : kReferences)
        kinds << QLatin1String(r.kind);
    EXPECT_EQ(kinds, QString::fromLatin1(kMasterKinds).split(QLatin1Char(' ')));
}

TEST_F(MasterSettings, NewMasterHoldsNothing)
{
    ComPtr<Master> m = create();
    for (const auto &a : kFlagAccessors) {
        EXPECT_EQ((m.get()->*a.get)(), WordFalse) << a.name;
        EXPECT_EQ(m->GetColumnBoolValue(QLatin1String(a.name)), WordFalse) << a.name;
    }
    // Without Initialise the getters hand out empty references, which convert to false.
    for (const Reference &r : kReferences)
        EXPECT_FALSE(r.get(m.get())) << r.kind;
}

TEST_F(MasterSettings, InitialiseSetsTheKindFlagsAndMakesEveryKindInitialised)
{
    ComPtr<Master> m = initialised();
    const QStringList words = QString::fromLatin1(kMasterFlags).split(QLatin1Char(' '));
    for (int i = 0; i < 33; ++i) {
        // The sign is the default: "tables+" wants -1 and "synonyms-" wants 0.
        const WordBool want = words[i].endsWith(QLatin1Char('+')) ? WordTrue : WordFalse;
        EXPECT_EQ((m.get()->*kFlagAccessors[i].get)(), want) << kFlagAccessors[i].name;
        EXPECT_EQ(m->GetColumnBoolValue(words[i].chopped(1)), want) << kFlagAccessors[i].name;
    }
    EXPECT_EQ(m->GetColumnBoolValue(QStringLiteral("Tables")), WordTrue);
    EXPECT_EQ(m->GetColumnBoolValue(QStringLiteral("tables")), WordTrue);
    // Synonyms, event notifications and stoplists are known flags that are off by default.
    // ColumnSettings names an object the master holds, and the lookup answers for flags only.
    for (const char *id : {"synonyms", "eventnotifications", "stoplists", "ColumnSettings", "columnsettings", ""})
        EXPECT_EQ(m->GetColumnBoolValue(QLatin1String(id)), WordFalse) << id;

    for (const Reference &r : kReferences) {
        ComPtr<com::IUnknown> o = r.get(m.get());
        ASSERT_TRUE(o) << r.kind;
        // The object of the kind's coclass, initialised.
        const auto *cls = catalogue::find(catalogue::EntryKind::Class,
                                          (QByteArray("SQL") + r.kind + "Settings").constData());
        ASSERT_TRUE(cls) << r.kind;
        // The related name of a class entry leads to its leaf interface, so an object of the wrong
        // coclass fails the query below.
        const auto *leaf = catalogue::find(catalogue::EntryKind::Interface, cls->related);
        ASSERT_TRUE(leaf) << r.kind;
        void *out = nullptr;
        ASSERT_EQ(o->queryInterface(leaf->id, &out), com::S_Ok) << r.kind;
        // The query handed over a reference. Only its success was of interest, so it is given back
        // at once.
        static_cast<com::IUnknown *>(out)->release();
        const std::vector<WordBool> flags = r.all(o.get());
        const std::vector<ExpectedFlag> expected = expectedFlags(shapeOf(r.kind));
        // Must hold before the loop, which uses one index for both vectors.
        ASSERT_EQ(flags.size(), expected.size()) << r.kind;
        for (std::size_t i = 0; i < flags.size(); ++i)
            EXPECT_EQ(flags[i], expected[i].defaultValue ? WordTrue : WordFalse)
                << r.kind << ": " << expected[i].id.toStdString();
    }
}

TEST_F(MasterSettings, SecondInitialiseReplacesEveryObjectAndLeavesTheOldOnesAlone)
{
    ComPtr<Master> m = initialised();
    // Holding the old objects keeps them alive through the second Initialise. Otherwise a new
    // object could be placed at a freed address and be taken for the old one.
    std::vector<ComPtr<com::IUnknown>> before;
    for (const Reference &r : kReferences)
        before.push_back(r.get(m.get()));
    // Position 0 is the column kind. Its flag differs from the default from here on, so the old
    // object can be told from its replacement: the old one must keep False while the new one
    // answers True.
    before[0].query<tamzo::IColumnSettings>()->SetColName(WordFalse);
    m->SetTables(WordFalse);

    m->Initialise();
    EXPECT_EQ(m->GetTables(), WordTrue);
    for (std::size_t i = 0; i < kReferences.size(); ++i) {
        ComPtr<com::IUnknown> now = kReferences[i].get(m.get());
        ASSERT_TRUE(now) << kReferences[i].kind;
        EXPECT_FALSE(com::sameObject(now.get(), before[i].get())) << kReferences[i].kind;
    }
    EXPECT_EQ(before[0].query<tamzo::IColumnSettings>()->GetColName(), WordFalse);
    EXPECT_EQ(m->GetColumnSettings()->GetColName(), WordTrue);
}

TEST_F(MasterSettings, ReleasingTheMasterReleasesWhatNobodyElseHolds)
{
    // Counts are compared with this starting value, since other objects of the module may be alive
    // already.
    const long before = com::moduleObjectCount();
    ComPtr<tamzo::IColumnSettings> kept;
    {
        ComPtr<Master> m = initialised();
        // The master and its 45 settings objects make 46.
        EXPECT_EQ(com::moduleObjectCount(), before + 46);
        kept = m->GetColumnSettings();
    }
    // The master is gone with the end of the block and has released its references. The column
    // settings survive through kept alone, still with their flags.
    EXPECT_EQ(com::moduleObjectCount(), before + 1);
    EXPECT_EQ(kept->GetColName(), WordTrue);
    kept.reset();
    EXPECT_EQ(com::moduleObjectCount(), before);
}

TEST_F(MasterSettings, SettersHoldTheGivenObjectOrNothing)
{
    ComPtr<Master> m = initialised();
    ComPtr<tamzo::ISQLColumnSettings> other = com::createObject<tamzo::ISQLColumnSettings>(
        catalogue::CLASS_SQLColumnSettings);
    m->SetColumnSettings(other.get());
    // Compares identity and not flag values, so a setter that stored a copy would fail.
    EXPECT_TRUE(com::sameObject(m->GetColumnSettings().get(), other.get()));
    m->SetColumnSettings(nullptr);
    EXPECT_FALSE(m->GetColumnSettings());
}

TEST_F(MasterSettings, MergeOfAnUninitialisedMasterMergesTheFlagsOnly)
{
    ComPtr<Master> a = initialised();
    ComPtr<Master> b = initialised();
    setFlags(a.get(), WordTrue);
    setFlags(b.get(), WordTrue);
    // One flag from the common 30 is False on side A, and one from the SQL Server three is False
    // on side B. Both groups and both sides are thus covered by a single merge.
    a->SetViews(WordFalse);
    b->SetStoplists(WordFalse);
    ComPtr<Master> merged = create();
    ASSERT_TRUE(merge(merged.get(), a.get(), b.get()));
    for (const auto &f : kFlagAccessors) {
        const QLatin1String name(f.name);
        const WordBool want = name == QLatin1String("Views") || name == QLatin1String("Stoplists") ? WordFalse
                                                                                                   : WordTrue;
        EXPECT_EQ((merged.get()->*f.get)(), want) << f.name;
    }
    // The sides hold all their objects, yet the merged master must not create or take over any of
    // them.
    for (const Reference &r : kReferences)
        EXPECT_FALSE(r.get(merged.get())) << r.kind;
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MasterSettings, MergeIsKindByKindIntoTheMergedObjectsOwnObjects)
{
    ComPtr<Master> a = initialised();
    ComPtr<Master> b = initialised();
    ComPtr<Master> merged = initialised();
    a->SetViews(WordFalse);
    b->SetViews(WordTrue);
    for (const Reference &r : kReferences) {
        // A false at the first flag, B false at the last, the merged object
        // put to 1 everywhere beforehand.
        r.setAll(r.get(a.get()).get(), [](int i, int) { return i == 0 ? WordFalse : WordTrue; });
        // For a kind with four flags A holds 0, -1, -1, -1 and B holds -1, -1, -1, 0, which merges
        // to 0, -1, -1, 0. A kind with one flag is False on both sides and merges to 0.
        r.setAll(r.get(b.get()).get(), [](int i, int n) { return i == n - 1 ? WordFalse : WordTrue; });
        r.setAll(r.get(merged.get()).get(), [](int, int) { return WordBool(1); });
    }
    // Taken before the merge, to show afterwards that the flags were written into these same
    // objects.
    std::vector<ComPtr<com::IUnknown>> own;
    for (const Reference &r : kReferences)
        own.push_back(r.get(merged.get()));

    ASSERT_TRUE(merge(merged.get(), a.get(), b.get()));
    EXPECT_EQ(merged->GetViews(), WordFalse);
    EXPECT_EQ(merged->GetTables(), WordTrue);
    for (std::size_t k = 0; k < kReferences.size(); ++k) {
        const Reference &r = kReferences[k];
        ComPtr<com::IUnknown> o = r.get(merged.get());
        EXPECT_TRUE(com::sameObject(o.get(), own[k].get())) << r.kind << ": references are never taken over";
        const std::vector<WordBool> flags = r.all(o.get());
        for (std::size_t i = 0; i < flags.size(); ++i)
            EXPECT_EQ(flags[i], i == 0 || i + 1 == flags.size() ? WordFalse : WordTrue) << r.kind << " flag " << i;
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MasterSettings, FailingKindStopsTheMergeWithItsOwnMessageOnly)
{
    ComPtr<Master> a = initialised();
    ComPtr<Master> b = initialised();
    ComPtr<Master> merged = initialised();
    setObjects(a.get(), WordTrue);
    setObjects(b.get(), WordTrue);
    // The value 1 marks what the merge has not reached: merged flags become -1 or 0. The next line
    // does the same for the kind flags.
    setObjects(merged.get(), 1);
    setFlags(merged.get(), 1);
    a->SetViews(WordFalse);
    // B's index settings lack the SQL Server interface.
    ComPtr<com::IUnknown> plainIndex = partialObject<tamzo::TIndexSettings, tamzo::IIndexSettings>();
    ComPtr<tamzo::IIndexSettings> plain = plainIndex.query<tamzo::IIndexSettings>();
    // Gives the replacement its defaults, which the merged index flags are compared with below.
    plain->Initialise();
    b->SetIndexSettings(plain.get());

    EXPECT_FALSE(merge(merged.get(), a.get(), b.get()));
    // A single message is expected: the kind reports under its own class name, and the master
    // returns False without adding a text.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Error in TSQLIndexSettings.MergeSettings: Interface not supported")});

    // The 30 kind flags are merged, the three SQL Server ones are not.
    const QStringList words = QString::fromLatin1(kMasterFlags).split(QLatin1Char(' '));
    for (int i = 0; i < 33; ++i) {
        // Neither side changed its kind flags apart from Views on side A, so the AND of the two
        // equals the default elsewhere.
        WordBool want = words[i].endsWith(QLatin1Char('+')) ? WordTrue : WordFalse;
        if (words[i] == QLatin1String("views+"))
            want = WordFalse;
        // The index kind failed before the SQL Server flags had their turn, so positions 30 to 32,
        // from stoplists to brokerpriorities, keep the 1 put beforehand.
        if (i >= 30)
            want = 1;
        EXPECT_EQ((merged.get()->*kFlagAccessors[i].get)(), want) << kFlagAccessors[i].name;
    }
    const int index = referenceIndex("Index");
    const std::vector<ExpectedFlag> indexFlags = expectedFlags(shapeOf("Index"));
    for (int k = 0; k < int(kReferences.size()); ++k) {
        const std::vector<WordBool> flags = kReferences[k].all(kReferences[k].get(merged.get()).get());
        for (std::size_t i = 0; i < flags.size(); ++i) {
            // Kinds 0 to 2 were merged from two True sides and read -1. ForeignKey and the kinds
            // after it were not reached and keep 1.
            WordBool want = k < index ? WordTrue : 1;
            // The index kind itself is merged halfway. Its root layer took B's defaults, while the
            // layer above it failed on the interface query and keeps 1.
            if (k == index && indexFlags[i].layer == 0)
                want = indexFlags[i].defaultValue ? WordTrue : WordFalse; // AND with B's defaults
            EXPECT_EQ(flags[i], want) << kReferences[k].kind << " flag " << i;
        }
    }
}

TEST_F(MasterSettings, KindsTheMergedObjectDoesNotHoldAreSkipped)
{
    ComPtr<Master> a = initialised();
    ComPtr<Master> b = initialised();
    ComPtr<Master> merged = initialised();
    merged->SetExtendedPropertySettings(nullptr);
    // Whatever the sides hold there is not looked at.
    a->SetExtendedPropertySettings(nullptr);
    // An absent SettingsA would fail a kind's merge, so success here shows that the merged
    // master's own reference is looked at first.
    EXPECT_TRUE(merge(merged.get(), a.get(), b.get()));
    EXPECT_FALSE(merged->GetExtendedPropertySettings());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MasterSettings, SideWithoutAKindObjectFailsThatKindsMerge)
{
    struct Case
    {
        const char *kind;
        const char *message;
    } cases[] = {
        {"Table", "Error in TBaseObjectSettings.MergeSettings: Settings object not assigned"},
        {"Column", "Error in TColumnSettings.MergeSettings: Settings object not assigned"},
    };
    // An absent SettingsA fails in the root layer of the kind. For tables that is the shared
    // TBaseObjectSettings, whereas TColumnSettings is a root layer itself and reports under its
    // own name.
    for (const Case &c : cases) {
        events->clearLog();
        ComPtr<Master> a = initialised();
        ComPtr<Master> b = initialised();
        ComPtr<Master> merged = initialised();
        // Empties the reference on side A only; side B and the merged master still hold theirs.
        kReferences[referenceIndex(c.kind)].clear(a.get());
        EXPECT_FALSE(merge(merged.get(), a.get(), b.get())) << c.kind;
        EXPECT_EQ(messages(), QStringList{QLatin1String(c.message)}) << c.kind;
    }
    // The trigger kind takes an absent side as all three of its flags False.
    events->clearLog();
    ComPtr<Master> a = initialised();
    ComPtr<Master> b = initialised();
    ComPtr<Master> merged = initialised();
    ComPtr<tamzo::ITriggerSettings> trigger = a->GetTriggerSettings();
    // Its inherited merge must succeed (no inherited flag of side A asks for
    // side B); its own three flags are True on side A.
    setAllOf<TriggerTraits>(trigger.get(), [](int i, int n) { return i >= n - 3 ? WordTrue : WordFalse; });
    b->SetTriggerSettings(nullptr);
    // Put to True so that the False expected below must have been written by the merge.
    merged->GetTriggerSettings()->SetEnabled(WordTrue);
    EXPECT_TRUE(merge(merged.get(), a.get(), b.get()));
    EXPECT_EQ(merged->GetTriggerSettings()->GetEnabled(), WordFalse);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MasterSettings, KindFlagsOfSideBAreReadOnlyWhereSideAIsTrue)
{
    for (std::size_t i = 0; i < kFlagAccessors.size(); ++i) {
        // Neither this object nor the merged one is initialised, so the merge passes over the
        // kinds and the counts come from the kind flags alone.
        ComPtr<Master> a = create();
        setFlags(a.get(), WordTrue);
        (a.get()->*kFlagAccessors[i].set)(WordFalse);
        ComPtr<CountingMaster> b = com::makeObject<CountingMaster>();
        setFlags(b.get(), WordTrue);
        Reads reads;
        // Attached after the flags are put and before the merge, so the counts belong to this one
        // merge.
        b->reads = &reads;
        ComPtr<Master> merged = create();
        ASSERT_TRUE(merge(merged.get(), a.get(), b.get()));
        for (std::size_t j = 0; j < kFlagAccessors.size(); ++j) {
            EXPECT_EQ((merged.get()->*kFlagAccessors[j].get)(), j == i ? WordFalse : WordTrue);
            // Position i is False on side A and must not be read on side B; the other 32 flags are
            // read exactly once.
            EXPECT_EQ(reads.getters[QLatin1String(kFlagAccessors[j].name)], j == i ? 0 : 1)
                << kFlagAccessors[j].name << " with A's " << kFlagAccessors[i].name << " false";
        }
    }
}

TEST_F(MasterSettings, SqlServerPartIsReadThroughItsOwnInterface)
{
    // A side that is only an ICompareSettings.
    using Plain = tamzo::TCompareSettings<com::ComObject<tamzo::ICompareSettings>>;
    ComPtr<tamzo::ICompareSettings> plain = com::makeObject<Plain, tamzo::ICompareSettings>();
    plain->Initialise();

    ComPtr<Master> a = initialised();
    // Holds no settings objects, so the results below depend on the kind flags only.
    ComPtr<Master> merged = create();
    EXPECT_TRUE(merged->MergeSettings(a.get(), plain.get(), events->asEvents())); // A's SQL Server flags are False
    EXPECT_TRUE(messages().isEmpty());

    // A single True among the SQL Server flags of side A is enough: the merge now needs that flag
    // from side B and asks for an interface the plain object does not have.
    a->SetPlanGuides(WordTrue);
    EXPECT_FALSE(merged->MergeSettings(a.get(), plain.get(), events->asEvents()));
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Error in TSQLCompareSettings.MergeSettings: Interface not supported")});

    // SettingsB asked once per flag read, and only where A is True.
    ComPtr<CountingMaster> b = com::makeObject<CountingMaster>();
    setFlags(b.get(), WordTrue);
    Reads reads;
    b->reads = &reads;
    setFlags(a.get(), WordTrue);
    EXPECT_TRUE(merge(merged.get(), a.get(), b.get()));
    // One query for each of the three SQL Server flags, all True on side A. The 30 common flags
    // need no query for this interface.
    EXPECT_EQ(reads.queries[catalogue::IID_ISQLCompareSettings], 3);
}

TEST_F(MasterSettings, AbsentSideFailsUnderTheMastersText)
{
    ComPtr<Master> b = initialised();
    ComPtr<Master> merged = initialised();
    // The kind flags are merged ahead of the objects, so a null SettingsA fails at the master's
    // own flags. If the objects came first, the text would name the column kind.
    EXPECT_FALSE(merge(merged.get(), nullptr, b.get()));
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Error in TCompareSettings.MergeSettings: Settings object not assigned")});
}

TEST_F(MasterSettings, UnregisteredKindFailsInitialiseAndLeavesTheLaterKindsEmpty)
{
    // Table, at position 9, has kinds on both sides of it; Stopword, at position 44, is the last
    // to be created.
    for (const char *missing : {"Table", "Stopword"}) {
        ComPtr<Master> m = initialised();
        std::vector<ComPtr<com::IUnknown>> before;
        for (const Reference &r : kReferences)
            before.push_back(r.get(m.get()));
        // Puts 1 everywhere so that the defaults checked later can only come from the Initialise
        // that fails.
        setFlags(m.get(), 1);

        // The identifier is needed twice, to revoke the class and to check that the error names
        // it.
        const com::Guid classId =
            catalogue::find(catalogue::EntryKind::Class, (QByteArray("SQL") + missing + "Settings").constData())->id;
        com::revokeClassObject(classId);
        try {
            m->Initialise();
            ADD_FAILURE() << missing << ": Initialise did not fail";
        } catch (const com::ComError &e) {
            EXPECT_EQ(e.status(), com::RegDB_E_ClassNotReg) << missing;
            EXPECT_EQ(e.classId(), classId) << missing;
        }
        // Done before the checks below, because a failing ASSERT leaves the test at once and later
        // tests would then run without the class.
        tamzo::com::registerClassesInProcess(tamzo::settings::settingsClasses());

        // Defaults are set; the kinds before the missing one are new, the
        // missing one and all after it are empty.
        EXPECT_EQ(m->GetTables(), WordTrue);
        EXPECT_EQ(m->GetSynonyms(), WordFalse);
        EXPECT_EQ(m->GetStoplists(), WordFalse);
        const int failed = referenceIndex(missing);
        // Without Table, positions 0 to 8 hold new objects and 9 to 44 are empty; without Stopword
        // only position 44 is empty. All of them were filled before, so an empty one shows that
        // the old object was dropped and not kept.
        for (int k = 0; k < int(kReferences.size()); ++k) {
            ComPtr<com::IUnknown> now = kReferences[k].get(m.get());
            if (k < failed) {
                ASSERT_TRUE(now) << missing << ": " << kReferences[k].kind;
                EXPECT_FALSE(com::sameObject(now.get(), before[k].get())) << kReferences[k].kind;
            } else {
                EXPECT_FALSE(now) << missing << ": " << kReferences[k].kind;
            }
        }
    }
}

} // namespace
