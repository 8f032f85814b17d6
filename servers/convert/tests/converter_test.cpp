// The converter base, the class table and the conversions of views,
// procedures, functions and triggers, with schema objects and an options
// object of the real servers made in process; messages are read from a
// recording events object.

#include "converter.h"
#include "converterclasses.h"
#include "iconverter.h"
#include "versionconverter.h"
#include "conversionfixture.h"
#include "qstringprinter.h"

#include "schemamodelserver.h"
#include "testsupport/recordingevents.h"

#include "catalogue/catalogue.h"
#include "com/classes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tamzo;
using namespace tamzo::convert;
using namespace tamzo::convert::testing;

namespace {

// Reads the count from what release() answers after a matching addRef(), so the object ends with
// the count it had: for one holder the count goes 1, 2, 1 and the answer is 1. The pointer is used
// unchecked, so it must not be null, and the caller must hold a reference.
std::uint32_t referenceCount(com::IUnknown *object)
{
    object->addRef();
    return object->release();
}

} // namespace

// Checks three things against each other for every row: the class table, the catalogue's entries
// and the object that the row's maker creates.
TEST(ConverterClasses, EightClassesEachAnsweringItsInterface)
{
    // Each text is the class name, a colon and the message prefix, in table order. The prefixes
    // keep their exact case and their trailing space, because the detail of a failure is appended
    // to them directly.
    const QStringList expected = {
        "SQL2008To2005Converter:Error in PrepareDefinition 2008 To 2005: ",
        "SQL2005To2000Converter:Error in PrepareDefinition 2005 to 2000: ",
        "SQL2005To2008Converter:Error in PrepareDefinition 2005 to 2008: ",
        "SQL2005Converter:Error in PrepareDefinition SQL 2005: ",
        "SQL2000To2005Converter:Error in PrepareDefinition 2000 to 2005: ",
        "SQL2000To2008Converter:Error in PrepareDefinition 2000 to 2008: ",
        "SQLConverter:Error in PrepareDefinition SQL Converter: ",
        "SQL2008Converter:Error in PrepareDefinition SQL 2008: ",
    };
    // The rows are collected and compared once after the loop, so a missing, extra or reordered
    // row fails as well as a changed text.
    QStringList rows;
    for (const ConverterClass &c : converterClasses()) {
        rows << QLatin1String(c.name) + u':' + QLatin1String(c.prepareError);
        // The catalogue's class of that name, with the row's interface as
        // its default interface, derived from IConverter.
        const catalogue::Entry *entry = catalogue::findById(c.classId);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(QLatin1String(entry->name), QLatin1String(c.name));
        // For a class entry `related` names its default interface, and for an interface entry it
        // names the parent. Two steps therefore lead from the class to "IConverter".
        const catalogue::Entry *iface = catalogue::find(catalogue::EntryKind::Interface, entry->related);
        ASSERT_TRUE(iface) << c.name;
        EXPECT_EQ(iface->id, c.interfaceId) << c.name;
        EXPECT_EQ(QLatin1String(iface->related), QLatin1String("IConverter")) << c.name;
        // Compares addresses: the lookup by interface must answer the table's own row, not a copy
        // of it.
        EXPECT_EQ(&converterClassOf(c.interfaceId), &c);

        const ComPtr<com::IUnknown> object = c.maker();
        ASSERT_TRUE(object) << c.name;
        for (const com::Guid &id : {c.interfaceId, catalogue::IID_IConverter, com::IDispatch::iid}) {
            // queryInterface hands out a counted reference through a raw pointer, so each
            // successful query needs its own release(); without it the object would outlive the
            // test.
            void *out = nullptr;
            ASSERT_EQ(object->queryInterface(id, &out), com::S_Ok) << c.name;
            EXPECT_TRUE(com::sameObject(static_cast<com::IUnknown *>(out), object.get()));
            static_cast<com::IUnknown *>(out)->release();
        }
        // Not another class's interface.
        void *out = nullptr;
        // This interface is known to the catalogue, but no row of the table has it. A refused
        // query gives no reference, so there is nothing to release here.
        EXPECT_EQ(object->queryInterface(catalogue::IID_ISQL2008To2000Converter, &out), com::E_NoInterface);
        EXPECT_FALSE(com::sameObject(object.get(), c.maker().get()));
    }
    EXPECT_EQ(rows, expected);
    // The function answers a reference to a row and so has no null to give for an unknown
    // interface; it throws instead.
    EXPECT_THROW(converterClassOf(catalogue::IID_ISQL2008To2000Converter), std::out_of_range);
}

// Every member of the base class answers false, creates nothing, leaves
// NewObject as it was and reports nothing.
TEST(ConverterBase, EveryMemberAnswersFalse)
{
    const auto events = RecordingEvents::create();
    const auto converter = com::makeObject<TConverter<>, IConverter>();
    converter->Initialise(events->asEvents(), nullptr, nullptr, nullptr);

// One macro for each shape of argument list in TAMZO_CONVERTER_MEMBERS. The objects passed are
// null, and `converter` and `made` are picked up from the place of expansion.
#define TAMZO_TEST_CALL_Copy(Member) converter->Member(nullptr, made)
#define TAMZO_TEST_CALL_Pair(Member) converter->Member(nullptr, nullptr, made)
#define TAMZO_TEST_CALL_Text(Member) converter->Member(nullptr, nullptr, made, true)
#define TAMZO_TEST_CALL_Owned(Member) converter->Member(nullptr, nullptr, made, false, omReplace)
#define TAMZO_TEST_CALL_CopyText(Member) converter->Member(nullptr, made, false)
// Each member gets a block of its own, so `made` can have that member's type and starts empty.
// #Member puts the member's name into the failure message.
#define TAMZO_TEST_MEMBER(Form, Member, Type)                                                      \
    {                                                                                              \
        ComPtr<Type> made;                                                                         \
        EXPECT_FALSE(TAMZO_TEST_CALL_##Form(Member)) << #Member;                                   \
        EXPECT_FALSE(made) << #Member;                                                             \
        ++members;                                                                                 \
    }
// Expands to nothing: the rules members take no arguments and create no object, so they are called
// by hand just below instead.
#define TAMZO_TEST_RULES_MEMBER(Form, Member, Type)
    int members = 2; // Initialise and SetCompareRules
    EXPECT_FALSE(converter->SetCompareRules());
    EXPECT_FALSE(converter->SetCmpRules());
// Pastes the form onto a macro name, so the list can treat its rules row differently while the
// other five forms share one check.
#define TAMZO_TEST_ANY_MEMBER(Form, Member, Type) TAMZO_TEST_MEMBER_##Form(Form, Member, Type)
#define TAMZO_TEST_MEMBER_Copy TAMZO_TEST_MEMBER
#define TAMZO_TEST_MEMBER_Pair TAMZO_TEST_MEMBER
#define TAMZO_TEST_MEMBER_Text TAMZO_TEST_MEMBER
#define TAMZO_TEST_MEMBER_Owned TAMZO_TEST_MEMBER
#define TAMZO_TEST_MEMBER_CopyText TAMZO_TEST_MEMBER
#define TAMZO_TEST_MEMBER_Rules TAMZO_TEST_RULES_MEMBER
    // The list expands to 45 checks, each adding one to `members`, which takes it from 2 to 47. A
    // member added to the list fails the count until the number is raised too.
    TAMZO_CONVERTER_MEMBERS(TAMZO_TEST_ANY_MEMBER)
    EXPECT_EQ(members, 47);
// The forms are this test's own (the files of a unity batch share macros).
#undef TAMZO_TEST_CALL_Copy
#undef TAMZO_TEST_CALL_Pair
#undef TAMZO_TEST_CALL_Text
#undef TAMZO_TEST_CALL_Owned
#undef TAMZO_TEST_CALL_CopyText
#undef TAMZO_TEST_MEMBER
#undef TAMZO_TEST_RULES_MEMBER
#undef TAMZO_TEST_ANY_MEMBER
#undef TAMZO_TEST_MEMBER_Copy
#undef TAMZO_TEST_MEMBER_Pair
#undef TAMZO_TEST_MEMBER_Text
#undef TAMZO_TEST_MEMBER_Owned
#undef TAMZO_TEST_MEMBER_CopyText
#undef TAMZO_TEST_MEMBER_Rules

    // A variable that held an object keeps it.
    const ComPtr<IView> given = CoSQLView::Create<IView>();
    // The checks above start with an empty variable and could not tell "left alone" from
    // "cleared", so this one starts with an object in it.
    ComPtr<IView> made = given;
    EXPECT_FALSE(converter->ConvertView(given.get(), nullptr, made, false, omCompare));
    EXPECT_EQ(made, given);
    // The log is not cleared in this test, so this also covers every member called through the
    // list.
    EXPECT_EQ(events->calls().size(), 0);
}

// Initialise keeps the four objects and replaces them on a second call,
// releasing the first ones.
TEST(ConverterBase, InitialiseKeepsAndReplacesItsReferences)
{
    // Made as the class itself rather than as IConverter, because references() is needed to look
    // at what it stores.
    const auto converter = com::makeObject<TSQL2005Converter>();
    const auto first = RecordingEvents::create();
    const auto second = RecordingEvents::create();
    const auto schema = CoSQLSchema::Create<ISchema>();
    // A baseline, so the checks below depend only on what the converter adds or drops, not on how
    // many references the recording object starts with.
    const std::uint32_t alone = referenceCount(first->asEvents());

    converter->Initialise(first->asEvents(), nullptr, nullptr, schema.get());
    EXPECT_EQ(converter->references().FEvents.get(), first->asEvents());
    EXPECT_EQ(converter->references().FSchema, schema);
    EXPECT_EQ(referenceCount(first->asEvents()), alone + 1);

    // The null schema matters: a second call must clear the stored schema, not keep the one from
    // the first call. The count of `first` falling back to the baseline shows that its reference
    // was released.
    converter->Initialise(second->asEvents(), nullptr, nullptr, nullptr);
    EXPECT_EQ(converter->references().FEvents.get(), second->asEvents());
    EXPECT_FALSE(converter->references().FSchema);
    EXPECT_EQ(referenceCount(first->asEvents()), alone);
}

namespace {

// One definition kind: its class, interface and member.
struct KindCase
{
    const char *name;
    com::Guid classId;
    com::Guid interfaceId;
    // `made` travels as IUnknown, which gives members with different object types one signature,
    // so that a single loop can run them all.
    std::function<bool(IConverter *, com::IDispatch *source, ComPtr<com::IUnknown> &made, bool convertOnly)> convert;
};

// Wraps a member in the common signature, with T deduced from the member pointer. There is no
// other object and the mode is omCompare. The member gets a fresh, empty `out`, so whatever `made`
// held before the call is replaced and never reaches the member.
template <class T>
auto memberCall(bool (IConverter::*member)(T *, T *, ComPtr<T> &, bool, int))
{
    return [member](IConverter *c, com::IDispatch *source, ComPtr<com::IUnknown> &made, bool convertOnly) {
        ComPtr<T> out;
        // The temporary pointer from queryAs lives until the end of this statement, which keeps
        // the source's interface valid for the whole call.
        const bool ok = (c->*member)(com::queryAs<T>(source).get(), nullptr, out, convertOnly, omCompare);
        made = out.template query<com::IUnknown>();
        return ok;
    };
}

const std::vector<KindCase> &kindCases()
{
    static const std::vector<KindCase> cases = {
        {"view", catalogue::CLASS_SQLView, catalogue::IID_ISQLView, memberCall(&IConverter::ConvertView)},
        {"procedure", catalogue::CLASS_SQLStoredProcedure, catalogue::IID_ISQLStoredProcedure,
         memberCall(&IConverter::ConvertProcedure)},
        {"function", catalogue::CLASS_SQLUserFunction, catalogue::IID_ISQLUserFunction,
         memberCall(&IConverter::ConvertFunction)},
        {"trigger", catalogue::CLASS_SQLTrigger, catalogue::IID_ISQLTrigger, memberCall(&IConverter::ConvertTrigger)},
    };
    return cases;
}

} // namespace

// Every class converts the four kinds alike: a new object of the kind's
// class, its definition normalised for comparison or for scripting, the
// source unchanged.
TEST_F(ConversionTest, EveryClassConvertsTheFourKinds)
{
    const QString text = QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\nCREATE VIEW [dbo].[Sales]\r\nAS SELECT TOP (100) PERCENT a -- x\r\nGO");
    for (const ConverterClass &c : converterClasses()) {
        const auto conv = converter(c);
        for (const KindCase &k : kindCases()) {
            SCOPED_TRACE(std::string(c.name) + " " + k.name);
            const auto source = definition<IDefinition>(k.classId, QStringLiteral("dbo"), text, 2, 13, true);
            ComPtr<com::IUnknown> made;
            ASSERT_TRUE(k.convert(conv.get(), source.get(), made, false));
            ASSERT_TRUE(made);
            EXPECT_FALSE(com::sameObject(made.get(), source.get()));
            void *out = nullptr;
            ASSERT_EQ(made->queryInterface(k.interfaceId, &out), com::S_Ok);
            static_cast<com::IUnknown *>(out)->release();
            const auto result = made.query<IDefinition>();
            // With all definition options on, the SET line and its GO are gone, letters are lower
            // case, and spaces, the comment and the parentheses of TOP (100) are removed. The last
            // GO stays and gains a line break. The header keeps its brackets because there is no
            // other object to follow.
            EXPECT_EQ(result->Definition(), QStringLiteral("createview[dbo].[sales]\r\nasselecttop100percenta\r\ngo\r\n"));
            EXPECT_EQ(result->Name(), QStringLiteral("Sales"));
            EXPECT_EQ(source->Definition(), text);

            // For scripting, the SET line, the case, the spacing and the comment all stay. Two
            // changes remain: TOP (100) becomes TOP 100, and the text ends with a line break.
            ASSERT_TRUE(k.convert(conv.get(), source.get(), made, true));
            EXPECT_EQ(made.query<IDefinition>()->Definition(),
                      QStringLiteral("SET ANSI_NULLS ON\r\nGO\r\nCREATE VIEW [dbo].[Sales]\r\nAS SELECT TOP 100 PERCENT a -- x\r\nGO\r\n"));
        }
    }
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

// What the owner qualifiers become, by "CompareOwners", the two owners and
// OwnerMode.
TEST_F(ConversionTest, OwnerTable)
{
    struct Row
    {
        bool compareOwners;
        bool ignoreNameCase;
        const char *other; // nullptr: no other object
        int mode;
        const char *expected;
    };
    // The source's owner is always dbo. omLeave keeps it. omCompare writes R when "CompareOwners"
    // is off, or when another object has a different owner. omReplace writes the other object's
    // owner if there is one and it differs, so dbo.t becomes sales.t. Whether DBO differs from dbo
    // is decided by "IgnoreObjectNameCase": when that is on they are equal and dbo stays.
    const Row rows[] = {
        {true, true, "dbo", omCompare, "dbo"},   {true, true, "dbo", omReplace, "dbo"},
        {true, true, nullptr, omCompare, "dbo"}, {true, true, nullptr, omReplace, "dbo"},
        {true, true, "sales", omCompare, "R"},   {true, true, "sales", omLeave, "dbo"},
        {true, true, "sales", omReplace, "sales"},
        {false, true, "sales", omCompare, "R"},  {false, true, "sales", omLeave, "dbo"},
        {false, true, "sales", omReplace, "sales"}, {false, true, "dbo", omCompare, "R"},
        {false, true, nullptr, omCompare, "R"},  {false, true, nullptr, omLeave, "dbo"},
        {false, true, nullptr, omReplace, "dbo"},
        // Owners that differ in case only.
        {true, true, "DBO", omReplace, "dbo"},   {true, false, "DBO", omReplace, "DBO"},
        {true, false, "DBO", omCompare, "R"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(int(r.compareOwners)).arg(int(r.ignoreNameCase)).arg(QLatin1String(r.other ? r.other : "-")).arg(r.mode).toStdString());
        // Set before converter() is called, so each row's converter is made and initialised with
        // that row's options already in place.
        setOptions(r.compareOwners, r.ignoreNameCase, true);
        const auto source = view(QStringLiteral("dbo"), QStringLiteral("SELECT a FROM dbo.t"));
        const auto other = r.other ? view(QLatin1String(r.other), QString()) : ComPtr<IView>();
        ComPtr<IView> made;
        // ConvertOnly is true, so the text is not folded for comparison: only the qualifier and
        // the added line break can differ from the source.
        ASSERT_TRUE(converter()->ConvertView(source.get(), other.get(), made, true, r.mode));
        EXPECT_EQ(made->Definition(), QStringLiteral("SELECT a FROM %1.t\r\n").arg(QLatin1String(r.expected)));
    }
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

// The header loses its brackets (quotes) only when this side writes them
// and the other side does not.
TEST_F(ConversionTest, HeaderDelimitersFollowTheOtherSide)
{
    struct Row
    {
        bool brackets, quotes;        // the source's
        int other;                    // -1 none, else 0 plain, 1 brackets, 2 quotes
        const char *text, *expected;
    };
    // Another kind of delimiter does not count as the same one: against a header in quotes,
    // [dbo].[Sales] becomes dbo.Sales. In the last row the name contains an escaped bracket and
    // needs its delimiters, so the whole header stays, [dbo] included.
    const Row rows[] = {
        {true, false, 0, "CREATE VIEW [dbo].[Sales]", "CREATE VIEW dbo.Sales"},
        {true, false, 1, "CREATE VIEW [dbo].[Sales]", "CREATE VIEW [dbo].[Sales]"},
        {true, false, -1, "CREATE VIEW [dbo].[Sales]", "CREATE VIEW [dbo].[Sales]"},
        {true, false, 2, "CREATE VIEW [dbo].[Sales]", "CREATE VIEW dbo.Sales"},
        {false, true, 0, "CREATE VIEW \"dbo\".\"Sales\"", "CREATE VIEW dbo.Sales"},
        {false, true, 2, "CREATE VIEW \"dbo\".\"Sales\"", "CREATE VIEW \"dbo\".\"Sales\""},
        {true, false, 0, "CREATE VIEW [dbo].[Sa]]les]", "CREATE VIEW [dbo].[Sa]]les]"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        const auto source = view(QStringLiteral("dbo"), QLatin1String(r.text), 0, 13, r.brackets, r.quotes);
        // Maps the row's number to the two flags: 1 gives brackets, 2 gives quotes, 0 neither, and
        // -1 passes no object at all. The other object's text is empty, so only its flags can
        // matter.
        const auto other = r.other < 0 ? ComPtr<IView>()
                                       : view(QStringLiteral("dbo"), QString(), 0, 13, r.other == 1, r.other == 2);
        ComPtr<IView> made;
        ASSERT_TRUE(converter()->ConvertView(source.get(), other.get(), made, true, omLeave));
        EXPECT_EQ(made->Definition(), QLatin1String(r.expected) + QStringLiteral("\r\n"));
    }
    // Not set by the loader: nothing to fix, no failure.
    const auto unset = view(QStringLiteral("dbo"), QStringLiteral("CREATE VIEW [dbo].[Sales]"), -1, -1, true);
    ComPtr<IView> made;
    // The same header and flags as the first row, except that line and position are -1. The
    // brackets therefore stay, although the other side writes none.
    EXPECT_TRUE(converter()->ConvertView(unset.get(), view(QStringLiteral("dbo"), QString()).get(), made, true, omLeave));
    EXPECT_EQ(made->Definition(), QStringLiteral("CREATE VIEW [dbo].[Sales]\r\n"));
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

// A failed PrepareDefinition: false, the class's one message, and the new
// object keeps the copied definition.
TEST_F(ConversionTest, FailedNormalisationKeepsTheCopiedText)
{
    const QString text = QStringLiteral("CREATE VIEW [dbo].[Sales] AS SELECT 1");
    for (const ConverterClass &c : converterClasses()) {
        // Each class reports under its own prefix and the list is compared whole, so the previous
        // class's message has to go first.
        m_events->clearLog();
        const auto source = view(QStringLiteral("dbo"), text, 3, 13, true);
        ComPtr<IView> made;
        EXPECT_FALSE(converter(c)->ConvertView(source.get(), view(QStringLiteral("dbo"), QString()).get(), made,
                                               false, omCompare));
        // An object is handed out although the call answered false, so callers must go by the
        // result and not by whether the variable is filled.
        ASSERT_TRUE(made) << c.name;
        EXPECT_FALSE(com::sameObject(made.get(), source.get()));
        EXPECT_EQ(made->Definition(), text);
        EXPECT_EQ(errorTexts(*m_events),
                  QStringList{QLatin1String(c.prepareError)
                              + QStringLiteral("Owner line 3 is not a line of the definition (1 lines)")});
    }
}

// A copy that answers no success ends the member silently; the variable
// holds the new, uncopied object.
TEST_F(ConversionTest, FailedCopyIsSilent)
{
    // The variable starts with an object so that the test can tell a replaced variable from an
    // untouched one.
    const ComPtr<IView> given = view(QStringLiteral("dbo"), QStringLiteral("x"));
    ComPtr<IView> made = given;
    EXPECT_FALSE(converter()->ConvertView(nullptr, nullptr, made, false, omCompare));
    ASSERT_TRUE(made);
    EXPECT_NE(made, given);
    EXPECT_TRUE(made.query<ISQLView>());
    EXPECT_EQ(made->Definition(), QString());
    // Counts calls of every events member, not just error texts. A null source is an unsuccessful
    // copy, not a raised error, which is why nothing is reported.
    EXPECT_EQ(m_events->calls().size(), 0);
}

// Raised errors are reported under the member's name.
TEST_F(ConversionTest, RaisedErrorsAreReportedByTheMember)
{
    const auto source = view(QStringLiteral("dbo"), QStringLiteral("x"));

    // No options object: nothing is created, the variable stays.
    ComPtr<IView> made = source;
    // The second argument leaves the options null. The options are needed before the new object is
    // made, so `made` still holds the source afterwards.
    EXPECT_FALSE(converter(converterClassOf(catalogue::IID_ISQLConverter), false)
                     ->ConvertView(source.get(), nullptr, made, false, omCompare));
    EXPECT_EQ(made, source);
    EXPECT_EQ(errorTexts(*m_events), QStringList{"Error in ConvertView: Options object not assigned"});

    // The class cannot be created: the variable is empty.
    m_events->clearLog();
    // Has to be made before the class is revoked, because definition() creates its object through
    // the same class registration.
    const auto function = definition<IUserFunction>(catalogue::CLASS_SQLUserFunction, QStringLiteral("dbo"), QString());
    com::revokeClassObject(catalogue::CLASS_SQLUserFunction);
    ComPtr<IUserFunction> newFunction = function;
    // The result is kept and checked only after the classes are registered again. The registration
    // is shared by the whole process, and later tests need it back.
    const bool converted = converter()->ConvertFunction(function.get(), nullptr, newFunction, false, omCompare);
    registerSchemaModelClassesInProcess();
    EXPECT_FALSE(converted);
    // Unlike the case without options, the variable is emptied here even though it held an object
    // before the call.
    EXPECT_FALSE(newFunction);
    EXPECT_EQ(errorTexts(*m_events),
              QStringList{"Error in ConvertUserFunction: Class not registered, ClassID: "
                          + com::guidToString(catalogue::CLASS_SQLUserFunction)});
}
