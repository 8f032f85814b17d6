// Every settings kind the server serves, driven by the expected layers of
// settingstestsupport.cpp: defaults and identifiers, lookup, accessors,
// the merge, how SettingsB is asked for each layer's interface, and the
// failure texts.

#include "settingstestsupport.h"

#include <gtest/gtest.h>

using namespace settingstest;
using tamzo::com::ComPtr;
using tamzo::com::WordBool;
using tamzo::com::WordFalse;
using tamzo::com::WordTrue;
namespace com = tamzo::com;

namespace {

// Runs against one kind, described by the traits K. The vectors expected and accessors hold the
// same flags in the same order, so one index names a flag in both; the tests rely on that, and
// SetUp checks it before a test body starts.
template <class K>
class SettingsKind : public ::testing::Test
{
protected:
    using Leaf = typename K::Iface;
    using Arg = typename K::Arg;

    void SetUp() override
    {
        // GoogleTest skips the test body after a fatal failure in SetUp. That matters because the
        // bodies index accessors with positions counted over expected, and a shorter vector would
        // be read past its end.
        ASSERT_EQ(accessors.size(), expected.size()) << "flag count of " << K::name;
        for (std::size_t i = 0; i < accessors.size(); ++i)
            ASSERT_EQ(QString::fromLatin1(accessors[i].name).toLower(), expected[i].id) << K::name << " flag " << i;
    }

    // A new object through the class catalogue, as the master makes it.
    ComPtr<Leaf> create() { return com::createObject<Leaf>(K::classId); }
    // A new initialised object with every flag put to `value`.
    ComPtr<Leaf> filled(WordBool value)
    {
        ComPtr<Leaf> o = create();
        // Initialise has to run before setAll: it writes the defaults and would undo the values
        // just put.
        o->Initialise();
        setAll(o.get(), value);
        return o;
    }
    void setAll(Leaf *o, WordBool value)
    {
        for (const auto &a : accessors)
            (o->*a.set)(value);
    }
    // Layer numbers are positions in shape.layers, 0 being the root layer. Flags of other layers
    // keep their values, so a test can start from a filled object and change a single layer.
    void setLayer(Leaf *o, int layer, WordBool value)
    {
        for (std::size_t i = 0; i < accessors.size(); ++i)
            if (expected[i].layer == layer)
                (o->*accessors[i].set)(value);
    }
    WordBool get(Leaf *o, std::size_t i) { return (o->*accessors[i].get)(); }
    ComPtr<typename K::Counting> counting(WordBool value)
    {
        ComPtr<typename K::Counting> c = com::makeObject<typename K::Counting>();
        c->Initialise();
        setAll(c.get(), value);
        // Attached last so that Initialise and setAll leave no counts. The pointer leads to a
        // member of the fixture, so the object must not be used after its test has ended.
        c->reads = &reads;
        return c;
    }
    // Gives the interface pointer that MergeSettings accepts. A null object stays null instead of
    // being queried, which keeps an absent side absent.
    template <class T>
    static ComPtr<Arg> arg(T *p)
    {
        return p ? com::queryAs<Arg>(p) : ComPtr<Arg>();
    }
    bool merge(Leaf *target, Arg *a, Arg *b) { return target->MergeSettings(a, b, events->asEvents()); }
    QStringList messages() { return errorMessages(*events); }
    // Builds the failure text under the layer's own class name: TQueueSettings with "Interface not
    // supported" gives "Error in TQueueSettings.MergeSettings: Interface not supported".
    QString text(const LayerShape &layer, const char *message)
    {
        return QStringLiteral("Error in ") + QLatin1String(layer.className) + QStringLiteral(".MergeSettings: ")
            + QLatin1String(message);
    }

    const KindShape &shape = K::shape();
    const std::vector<ExpectedFlag> expected = expectedFlags(K::shape());
    const std::vector<Accessor<Leaf>> accessors = K::accessors();
    ComPtr<tamzo::testing::RecordingEvents> events = tamzo::testing::RecordingEvents::create();
    Reads reads;
};

// The kinds as a type list: Types<void, ColumnKind, ...> without the void.
template <class T>
struct DropFirst;
// Matches only a list that begins with void and hands back the rest. A list with another first
// type finds no definition and fails to compile.
template <class... Ts>
struct DropFirst<::testing::Types<void, Ts...>>
{
    using type = ::testing::Types<Ts...>;
};
// Each entry brings its own leading comma, so Trigger becomes ", TriggerTraits". The expansion
// therefore needs an element in front of it, and void fills that place until DropFirst removes it.
#define SETTINGSTEST_TYPE(Kind, Arg) , Kind##Traits
using AllKinds = DropFirst<::testing::Types<void SETTINGSTEST_KINDS(SETTINGSTEST_TYPE)>>::type;

class KindName
{
public:
    template <class K>
    static std::string GetName(int)
    {
        return K::name;
    }
};

// KindName makes GoogleTest print the kind's name after the suite name instead of the position of
// the type in the list.
TYPED_TEST_SUITE(SettingsKind, AllKinds, KindName);

// Uses create() and not filled(), since Initialise would already have put the defaults. The getter
// and the lookup by identifier are separate ways to a flag, so both are asked.
TYPED_TEST(SettingsKind, NewObjectAnswersFalseUntilInitialised)
{
    ComPtr<typename TestFixture::Leaf> o = this->create();
    for (std::size_t i = 0; i < this->expected.size(); ++i) {
        EXPECT_EQ(this->get(o.get(), i), WordFalse) << this->expected[i].id.toStdString();
        EXPECT_EQ(o->GetColumnBoolValue(this->expected[i].id), WordFalse) << this->expected[i].id.toStdString();
    }
}

// The second round starts with 1 in all flags. As the expected values are -1 or 0, a flag that a
// repeated Initialise left alone would show up as 1, whichever default it has.
TYPED_TEST(SettingsKind, InitialiseSetsEveryDefaultAgainAndAgain)
{
    ComPtr<typename TestFixture::Leaf> o = this->create();
    for (int round = 0; round < 2; ++round) {
        o->Initialise();
        for (std::size_t i = 0; i < this->expected.size(); ++i) {
            const ExpectedFlag &e = this->expected[i];
            const WordBool want = e.defaultValue ? WordTrue : WordFalse;
            EXPECT_EQ(this->get(o.get(), i), want) << e.id.toStdString() << " round " << round;
            EXPECT_EQ(o->GetColumnBoolValue(e.id), want) << e.id.toStdString() << " round " << round;
        }
        // Writes of every kind are undone by the next Initialise.
        this->setAll(o.get(), 1);
    }
}

TYPED_TEST(SettingsKind, LookupIgnoresCaseKeepsBlanksAndFindsOnlyItsOwnFlag)
{
    ComPtr<typename TestFixture::Leaf> o = this->create();
    o->Initialise();
    for (std::size_t i = 0; i < this->expected.size(); ++i) {
        const QString id = this->expected[i].id;
        // Clears what the previous turn of the loop set, so that flag i is the only one that can
        // answer True below.
        this->setAll(o.get(), WordFalse);
        (o.get()->*this->accessors[i].set)(WordTrue);
        // For "maxreaders", mixed becomes "Maxreaders" and inner becomes "maxre aders", the blank
        // going in at position 10 / 2 = 5.
        QString mixed = id;
        mixed[0] = mixed[0].toUpper();
        QString inner = id;
        inner.insert(id.size() / 2, QLatin1Char(' '));
        struct Case
        {
            QString text;
            WordBool answer;
        } cases[] = {
            {id, WordTrue},
            {id.toUpper(), WordTrue},
            {mixed, WordTrue},
            {QLatin1String(this->accessors[i].name), WordTrue},
            {QLatin1Char(' ') + id, WordFalse},
            {id + QLatin1Char(' '), WordFalse},
            {inner, WordFalse},
        };
        // The four spellings without blanks must find the flag. A blank before, after or inside
        // the identifier must not be trimmed or skipped, so those three answer False although the
        // flag is True.
        for (const Case &c : cases)
            EXPECT_EQ(o->GetColumnBoolValue(c.text), c.answer) << '"' << c.text.toStdString() << '"';
        // No other identifier answers for this flag.
        for (std::size_t j = 0; j < this->expected.size(); ++j) {
            if (j != i) {
                EXPECT_EQ(o->GetColumnBoolValue(this->expected[j].id), WordFalse)
                    << this->expected[j].id.toStdString() << " with only " << id.toStdString() << " set";
            }
        }
    }
    // With every flag set, texts that name no flag still answer False.
    this->setAll(o.get(), WordTrue);
    // SkipEmptyParts keeps doubled blanks in unknownIds, or a kind that lists nothing there, from
    // producing empty texts. The empty text and the single blank are added by hand, because the
    // split could not deliver them.
    QStringList unknown = QString::fromLatin1(this->shape.unknownIds).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    unknown << QString() << QStringLiteral("nosuchflag") << QStringLiteral(" ");
    for (const QString &id : unknown)
        EXPECT_EQ(o->GetColumnBoolValue(id), WordFalse) << '"' << id.toStdString() << '"';
    EXPECT_TRUE(this->messages().isEmpty());
}

// Writes 1 instead of WordTrue to show that a setter stores the value as given: a setter that
// turned it into -1 would fail here. The inner loop also catches a setter that reaches a
// neighbouring flag.
TYPED_TEST(SettingsKind, EveryGetterAnswersItsOwnSetterAsPut)
{
    ComPtr<typename TestFixture::Leaf> o = this->create();
    o->Initialise();
    for (std::size_t i = 0; i < this->expected.size(); ++i) {
        this->setAll(o.get(), WordFalse);
        (o.get()->*this->accessors[i].set)(1);
        for (std::size_t j = 0; j < this->expected.size(); ++j)
            EXPECT_EQ(this->get(o.get(), j), j == i ? 1 : 0) << this->expected[j].id.toStdString();
        EXPECT_EQ(o->GetColumnBoolValue(this->expected[i].id), 1) << this->expected[i].id.toStdString();
    }
}

TYPED_TEST(SettingsKind, MergeIsTheAndOfBothSidesAndReadsBOnlyWhereAIsTrue)
{
    for (std::size_t i = 0; i < this->expected.size(); ++i) {
        const std::string id = this->expected[i].id.toStdString();
        // A false: B's flag is never read.
        {
            auto a = this->filled(WordTrue);
            (a.get()->*this->accessors[i].set)(WordFalse);
            auto b = this->counting(WordTrue);
            // Converted before reads.clear() so that the query made for the conversion is not
            // counted as one of the merge.
            auto bArg = this->arg(b.get());
            this->reads.clear();
            // The target starts at 1, a value the merge does not produce: its results are -1 or 0.
            // A flag that the merge skipped would therefore still read 1 and fail both
            // expectations.
            auto target = this->filled(1);
            ASSERT_TRUE(this->merge(target.get(), this->arg(a.get()).get(), bArg.get())) << id;
            for (std::size_t j = 0; j < this->expected.size(); ++j) {
                EXPECT_EQ(this->get(target.get(), j), j == i ? WordFalse : WordTrue) << id << " / " << j;
                // One read for a flag True on side A, none for the flag that is False there. The
                // exact count also catches a merge that reads B twice.
                EXPECT_EQ(this->reads.getters[QLatin1String(this->accessors[j].name)], j == i ? 0 : 1)
                    << "reads of " << this->accessors[j].name << " with A's " << id << " false";
            }
        }
        // B false: the merged flag is false.
        {
            // Here A is True throughout, so the outcome for each flag rests on B alone.
            auto a = this->filled(WordTrue);
            auto b = this->filled(WordTrue);
            (b.get()->*this->accessors[i].set)(WordFalse);
            auto target = this->filled(1);
            ASSERT_TRUE(this->merge(target.get(), this->arg(a.get()).get(), this->arg(b.get()).get())) << id;
            for (std::size_t j = 0; j < this->expected.size(); ++j)
                EXPECT_EQ(this->get(target.get(), j), j == i ? WordFalse : WordTrue) << id << " / " << j;
        }
        // The receiving object may be SettingsA itself.
        {
            auto a = this->filled(WordTrue);
            (a.get()->*this->accessors[i].set)(WordFalse);
            auto b = this->filled(WordTrue);
            // Receiver and SettingsA are one object, so the merge overwrites its own input. This
            // works only while a flag of A is read before the same flag of the receiver is
            // written; clearing the receiver first would turn the whole result False.
            ASSERT_TRUE(this->merge(a.get(), this->arg(a.get()).get(), this->arg(b.get()).get())) << id;
            for (std::size_t j = 0; j < this->expected.size(); ++j)
                EXPECT_EQ(this->get(a.get(), j), j == i ? WordFalse : WordTrue) << id << " / " << j;
        }
    }
    // Non-canonical True on both sides merges to the canonical -1.
    auto a = this->filled(1);
    auto b = this->filled(1);
    // Left uninitialised, so its flags start at False and a True can only come from the merge. A
    // bitwise AND of 1 and 1 would leave 1, which the comparison with WordTrue rejects.
    auto target = this->create();
    ASSERT_TRUE(this->merge(target.get(), this->arg(a.get()).get(), this->arg(b.get()).get()));
    for (std::size_t j = 0; j < this->expected.size(); ++j)
        EXPECT_EQ(this->get(target.get(), j), WordTrue) << this->expected[j].id.toStdString();
    EXPECT_TRUE(this->messages().isEmpty()) << this->messages().join(QLatin1Char('\n')).toStdString();
}

// Counts how often the merge asks SettingsB for the interface of each layer, once with A all True
// and once with A all False. The two runs together tell a query per layer from a query per flag.
TYPED_TEST(SettingsKind, EachLayerAsksSideBForItsInterfaceAsItsClassSays)
{
    for (const WordBool aFlags : {WordTrue, WordFalse}) {
        auto a = this->filled(aFlags);
        auto b = this->counting(WordTrue);
        auto bArg = this->arg(b.get());
        this->reads.clear();
        auto target = this->filled(WordFalse);
        ASSERT_TRUE(this->merge(target.get(), this->arg(a.get()).get(), bArg.get()));
        for (const LayerShape &layer : this->shape.layers) {
            int flags = 0;
            // Adds 1 for each expected flag that belongs to this layer. The addresses can be
            // compared because layer is a reference into shape.layers and not a copy.
            for (const ExpectedFlag &e : this->expected)
                flags += &this->shape.layers[e.layer] == &layer;
            // For a layer of three flags, PerFlag wants 3 queries with A True and 0 with A False.
            // Once wants 1 in both runs, and AsPassed wants 0 because that layer works on the
            // pointer it was given.
            const int want = layer.mode == Query::AsPassed ? 0
                : layer.mode == Query::Once                ? 1
                : aFlags                                   ? flags
                                                           : 0;
            EXPECT_EQ(this->reads.queries[layer.iid], want)
                << layer.className << " with A's flags " << (aFlags ? "true" : "false");
        }
    }
}

TYPED_TEST(SettingsKind, EachLayerReportsAnAbsentSideBUnderItsOwnText)
{
    for (int l = 0; l < int(this->shape.layers.size()); ++l) {
        const LayerShape &layer = this->shape.layers[l];
        this->events->clearLog();
        auto a = this->filled(WordFalse);
        // Only layer l is True on side A. The layers below it have no reason to read the absent B,
        // so the merge gets as far as layer l and the report must carry that layer's name.
        this->setLayer(a.get(), l, WordTrue);
        auto target = this->filled(1);
        const bool ok = this->merge(target.get(), this->arg(a.get()).get(), nullptr);
        // A layer marked this way takes a null B as all False: the merge succeeds without a
        // message and the layer's flags become False.
        if (layer.absentArgumentClearsFlags) {
            EXPECT_TRUE(ok) << layer.className;
            EXPECT_TRUE(this->messages().isEmpty()) << layer.className;
        } else {
            EXPECT_FALSE(ok) << layer.className;
            EXPECT_EQ(this->messages(), QStringList{this->text(layer, "Settings object not assigned")});
        }
        // Layers below merged (A false there), this layer and those above
        // untouched, unless the absent argument clears them.
        for (std::size_t j = 0; j < this->expected.size(); ++j) {
            const int lj = this->expected[j].layer;
            // With l = 1, flags of layer 0 are False from A, and flags of layer 1 keep 1 if the
            // merge failed there or become False if the layer accepts the absent side. Any flag
            // above layer 1 is expected to keep 1.
            const WordBool want = lj < l || (lj == l && layer.absentArgumentClearsFlags) ? WordFalse : 1;
            EXPECT_EQ(this->get(target.get(), j), want) << layer.className << ": " << this->expected[j].id.toStdString();
        }
    }
    // An absent SettingsA fails at the first flag of the root layer.
    this->events->clearLog();
    // B is complete and True, so the null SettingsA is the only possible cause of the failure.
    auto b = this->filled(WordTrue);
    auto target = this->filled(1);
    EXPECT_FALSE(this->merge(target.get(), nullptr, this->arg(b.get()).get()));
    EXPECT_EQ(this->messages(), QStringList{this->text(this->shape.layers.front(), "Settings object not assigned")});
}

TYPED_TEST(SettingsKind, SideBWithoutALayersInterfaceFailsThatLayerOnly)
{
    for (int l = 0; l < int(this->shape.layers.size()); ++l) {
        const LayerShape &layer = this->shape.layers[l];
        // A layer without a factory for such a partial object is left out of this test.
        if (!layer.withoutLayer)
            continue;
        ComPtr<com::IUnknown> partial = layer.withoutLayer();
        // The partial object must still be accepted as an argument of the merge, yet refuse the
        // leaf interface. Without both conditions the failure below would say nothing about layer
        // l.
        auto bArg = this->arg(partial.get());
        ASSERT_TRUE(bArg) << layer.className;
        ASSERT_FALSE(partial.template query<typename TestFixture::Leaf>()) << layer.className;
        // Gives B its defaults, which the expected values of the lower layers are taken from.
        bArg->Initialise();

        // A true everywhere: the layers below merge, this one reports.
        this->events->clearLog();
        auto a = this->filled(WordTrue);
        auto target = this->filled(1);
        EXPECT_FALSE(this->merge(target.get(), this->arg(a.get()).get(), bArg.get())) << layer.className;
        EXPECT_EQ(this->messages(), QStringList{this->text(layer, "Interface not supported")});
        for (std::size_t j = 0; j < this->expected.size(); ++j) {
            const ExpectedFlag &e = this->expected[j];
            // A is True throughout, so a flag below layer l takes B's default: -1 where the
            // default is True, otherwise 0. Flags of layer l and above were not reached and keep
            // 1.
            const WordBool want = e.layer < l ? (e.defaultValue ? WordTrue : WordFalse) : 1;
            EXPECT_EQ(this->get(target.get(), j), want) << layer.className << ": " << e.id.toStdString();
        }

        // A false from this layer on: a layer that asks SettingsB once still
        // fails; one that asks per flag never asks and succeeds.
        this->events->clearLog();
        // Lower layers stay True on side A, so they still read B as before; only the reason to
        // read B from layer l upwards is taken away.
        for (int up = l; up < int(this->shape.layers.size()); ++up)
            this->setLayer(a.get(), up, WordFalse);
        // A fresh target, since the failed merge has already written the lower layers of the old
        // one.
        target = this->filled(1);
        const bool ok = this->merge(target.get(), this->arg(a.get()).get(), bArg.get());
        if (layer.mode == Query::PerFlag) {
            EXPECT_TRUE(ok) << layer.className;
            EXPECT_TRUE(this->messages().isEmpty()) << layer.className;
        } else {
            EXPECT_FALSE(ok) << layer.className;
            EXPECT_EQ(this->messages(), QStringList{this->text(layer, "Interface not supported")});
        }
    }
}

// Checks the answers of queryInterface in both directions: interfaces of the kind's chain must be
// found, and other settings interfaces of the two libraries must be refused.
TYPED_TEST(SettingsKind, AnswersExactlyItsInterfaceChainAsOneObject)
{
    using namespace tamzo::catalogue;
    ComPtr<typename TestFixture::Leaf> o = this->create();
    QStringList chain;
    // Starts at the leaf, ISQLTableSettings for the kind name Table, and follows related from one
    // interface to the next until the catalogue has no entry of that name.
    for (const Entry *e = find(EntryKind::Interface, (QByteArray("ISQL") + TypeParam::name + "Settings").constData());
         e; e = find(EntryKind::Interface, e->related))
        chain << QLatin1String(e->name);
    // Guards against a leaf name that the catalogue does not know, which would leave the chain
    // empty and hide the real cause behind many mismatches.
    ASSERT_GE(chain.size(), 1);
    for (const Entry &e : entries()) {
        if (e.kind != EntryKind::Interface)
            continue;
        const QLatin1String lib(e.library);
        if (lib != QLatin1String("BaseCompareRules") && lib != QLatin1String("MsSqlCompareRules"))
            continue;
        void *out = nullptr;
        const bool answers = com::succeeded(o->queryInterface(e.id, &out));
        EXPECT_EQ(answers, chain.contains(QLatin1String(e.name))) << e.name;
        // A successful query hands over a reference, which has to be released here. Starting out
        // at nullptr lets this test tell whether there is one.
        if (out) {
            EXPECT_TRUE(com::sameObject(static_cast<com::IUnknown *>(out), o.get())) << e.name;
            static_cast<com::IUnknown *>(out)->release();
        }
    }
    EXPECT_TRUE(com::sameObject(o.template query<com::IDispatch>().get(), o.get()));
}

// A settings object of another kind handed to a merge: the inherited flags
// merge, the query for the receiver's own interface fails, its own flags
// keep their values.
TEST(SettingsKindMix, ObjectOfAnotherKindFailsTheKindsOwnLayer)
{
    namespace catalogue = tamzo::catalogue;
    // The foreign object is side A in the first two cases and side B in the other three, so the
    // failing query is covered for both sides.
    struct Case
    {
        com::Guid receiver;
        com::Guid sideA;
        com::Guid sideB;
        const char *ownId;
        void (*putOwn)(tamzo::IBaseObjectSettings *receiver); // puts 1 into the own flag
        const char *message;
    } cases[] = {
        {catalogue::CLASS_SQLPartitionFunctionSettings, catalogue::CLASS_SQLPartitionSchemeSettings,
         catalogue::CLASS_SQLPartitionFunctionSettings, "rightboundary",
         [](tamzo::IBaseObjectSettings *r) { com::queryAs<tamzo::IPartitionFunctionSettings>(r)->SetRightBoundary(1); },
         "Error in TPartitionFunctionSettings.MergeSettings: Interface not supported"},
        {catalogue::CLASS_SQLQueueSettings, catalogue::CLASS_SQLServiceSettings, catalogue::CLASS_SQLQueueSettings,
         "maxreaders", [](tamzo::IBaseObjectSettings *r) { com::queryAs<tamzo::IQueueSettings>(r)->SetMaxReaders(1); },
         "Error in TQueueSettings.MergeSettings: Interface not supported"},
        {catalogue::CLASS_SQLDiagramSettings, catalogue::CLASS_SQLDiagramSettings, catalogue::CLASS_SQLCatalogSettings,
         "schemaguid", [](tamzo::IBaseObjectSettings *r) { com::queryAs<tamzo::IDiagramSettings>(r)->SetSchemaGUID(1); },
         "Error in TDiagramSettings.MergeSettings: Interface not supported"},
        {catalogue::CLASS_SQLUserSettings, catalogue::CLASS_SQLUserSettings, catalogue::CLASS_SQLRoleSettings,
         "login", [](tamzo::IBaseObjectSettings *r) { com::queryAs<tamzo::IUserSettings>(r)->SetLogin(1); },
         "Error in TUserSettings.MergeSettings: Interface not supported"},
        {catalogue::CLASS_SQLPlanGuideSettings, catalogue::CLASS_SQLPlanGuideSettings,
         catalogue::CLASS_SQLBrokerPrioritySettings, "query",
         [](tamzo::IBaseObjectSettings *r) { com::queryAs<tamzo::ISQLPlanGuideSettings>(r)->SetQuery(1); },
         "Error in TSQLPlanGuideSettings.MergeSettings: Interface not supported"},
    };
    for (const Case &c : cases) {
        auto events = tamzo::testing::RecordingEvents::create();
        auto receiver = com::createObject<tamzo::IBaseObjectSettings>(c.receiver);
        auto a = com::createObject<tamzo::IBaseObjectSettings>(c.sideA);
        auto b = com::createObject<tamzo::IBaseObjectSettings>(c.sideB);
        receiver->Initialise();
        a->Initialise();
        b->Initialise();
        // The receiver's name starts at 1 and B's is False, so a False afterwards proves that the
        // inherited layer was merged before the own layer failed. These writes must follow
        // Initialise, which would reset them.
        receiver->SetName(1);
        c.putOwn(receiver.get());
        b->SetName(WordFalse);
        EXPECT_FALSE(receiver->MergeSettings(a.get(), b.get(), events->asEvents())) << c.message;
        EXPECT_EQ(errorMessages(*events), QStringList{QLatin1String(c.message)});
        EXPECT_EQ(receiver->GetName(), WordFalse) << c.message << ": inherited flags merged";
        EXPECT_EQ(receiver->GetColumnBoolValue(QLatin1String(c.ownId)), 1) << c.message << ": own flag kept";
    }
}

} // namespace
