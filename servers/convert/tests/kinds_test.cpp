// Every kind of the converter interface in every class: a new object of
// the kind's class with every value copied, the definition kinds
// normalised, the kinds newer than the class answered as the base answers,
// and the failures of copy, cast and creation. Sources are filled field by
// field through the model's own field tables.

#include "conversionfixture.h"
#include "conversions.h"
#include "converter.h"
#include "converterclasses.h"
#include "qstringprinter.h"

#include "schemamodel.h"

#include <gtest/gtest.h>

#include <array>

using namespace tamzo;
using namespace tamzo::convert;
using namespace tamzo::convert::testing;

namespace {

// Calls the member of a kind with the source (as IUnknown), no other
// object, ConvertOnly false and OwnerMode 0; `made` goes in and comes out
// as IUnknown.
using MemberCall = bool (*)(IConverter *converter, com::IUnknown *source, ComPtr<com::IUnknown> &made);

#define TAMZO_TEST_ARGS_Copy source.get(), out
#define TAMZO_TEST_ARGS_Pair source.get(), nullptr, out
#define TAMZO_TEST_ARGS_Text source.get(), nullptr, out, false
#define TAMZO_TEST_ARGS_Owned source.get(), nullptr, out, false, omCompare
#define TAMZO_TEST_ARGS_CopyText source.get(), out, false
#define TAMZO_TEST_CALL_Kind(Form, Member, Type)                                                                \
    [](IConverter *converter, com::IUnknown *object, ComPtr<com::IUnknown> &made) {                             \
        const ComPtr<Type> source = com::queryAs<Type>(object);                                                 \
        ComPtr<Type> out = made.query<Type>();                                                                  \
        const bool converted = converter->Member(TAMZO_TEST_ARGS_##Form);                                       \
        made = out.query<com::IUnknown>();                                                                      \
        return converted;                                                                                       \
    },
#define TAMZO_TEST_CALL_Copy TAMZO_TEST_CALL_Kind
#define TAMZO_TEST_CALL_Pair TAMZO_TEST_CALL_Kind
#define TAMZO_TEST_CALL_Text TAMZO_TEST_CALL_Kind
#define TAMZO_TEST_CALL_Owned TAMZO_TEST_CALL_Kind
#define TAMZO_TEST_CALL_CopyText TAMZO_TEST_CALL_Kind
#define TAMZO_TEST_CALL_Rules(Form, Member, Type)
#define TAMZO_TEST_CALL(Form, Member, Type) TAMZO_TEST_CALL_##Form(Form, Member, Type)

// In the order of the kinds (KindId).
const MemberCall memberCalls[] = {TAMZO_CONVERTER_MEMBERS(TAMZO_TEST_CALL)};
static_assert(std::size(memberCalls) == std::size_t(KindId::Count));

// The newest server version whose kinds each class converts, in the order
// of the class table: only 2008 to 2005 and 2008 with itself convert the
// five kinds of SQL Server 2008; the SQL Server 2000 converters none of
// 2005.
constexpr std::array<KindVersion, 8> newestKinds = {KindVersion::Sql2008, KindVersion::Sql2005, KindVersion::Sql2005,
                                                    KindVersion::Sql2005, KindVersion::Sql2000, KindVersion::Sql2000,
                                                    KindVersion::Sql2000, KindVersion::Sql2008};

// What each kind converts into, in the order of the kinds: the coclass of
// the new object, the server version that brought the kind, and whether
// its definition is normalised.
struct ExpectedKind
{
    const char *coclass;
    KindVersion since;
    bool definition;
};
constexpr KindVersion v2000 = KindVersion::Sql2000, v2005 = KindVersion::Sql2005, v2008 = KindVersion::Sql2008;
constexpr ExpectedKind expectedKinds[] = {
    {"SQLColumn", v2000, false},           {"SQLConstraintCol", v2000, false},  {"SQLConstraint", v2000, false},
    {"SQLIndex", v2000, false},            {"SQLForeignKey", v2000, false},     {"SQLPermission", v2000, false},
    {"SQLExtendedProperty", v2000, false}, {"SQLCatalog", v2000, false},        {"SQLDiagram", v2000, false},
    {"SQLTable", v2000, false},            {"SQLView", v2000, true},            {"SQLStoredProcedure", v2000, true},
    {"SQLUserFunction", v2000, true},      {"SQLTrigger", v2000, true},         {"SQLDefault", v2000, true},
    {"SQLRule", v2000, true},              {"SQLUDT", v2000, false},            {"SQLUser", v2000, true},
    {"SQLRole", v2000, true},              {"SQLFullTextColumn", v2000, false}, {"SQLFullTextIndex", v2000, false},
    {"SQLLogin", v2000, false},            {"SQLSynonym", v2005, false},        {"SQLAssembly", v2005, false},
    {"SQLAssemblyFile", v2005, false},     {"SQLXMLSchemaCollection", v2005, false},
    {"SQLMessageType", v2005, false},      {"SQLContract", v2005, false},       {"SQLContractMessage", v2005, false},
    {"SQLQueue", v2005, false},            {"SQLService", v2005, false},        {"SQLRoute", v2005, false},
    {"SQLRemoteServiceBinding", v2005, false}, {"SQLDBSchema", v2005, false},
    {"SQLPartitionFunction", v2005, true}, {"SQLPartitionScheme", v2005, true}, {"SQLCertificate", v2005, false},
    {"SQLAsymmetricKey", v2005, false},    {"SQLSymmetricKey", v2005, false},   {"SQLEventNotification", v2005, false},
    {"SQLStoplist", v2008, false},         {"SQLStopword", v2008, false},       {"SQLTablePartition", v2008, false},
    {"SQLPlanGuide", v2008, false},        {"SQLBrokerPriority", v2008, false},
};
static_assert(std::size(expectedKinds) == std::size_t(KindId::Count));

const QString definitionText = QStringLiteral(
    "SET ANSI_NULLS ON\r\nGO\r\nCREATE VIEW [dbo].[Sales]\r\nAS SELECT TOP (100) PERCENT a -- x\r\nGO");
const QString normalisedDefinition = QStringLiteral("createview[dbo].[sales]\r\nasselecttop100percenta\r\ngo\r\n");

// The values the class forms change on purpose (their own tests cover
// them): compared nowhere here.
bool adjustedByForm(const ConvertKind &kind, QLatin1String field)
{
    if (kind.id == KindId::ConvertColumn)
        return field == QLatin1String("UDTOwner");
    if (kind.id == KindId::ConvertPermission)
        return field == QLatin1String("DatabasePermission") || field == QLatin1String("OwnerClass")
            || field == QLatin1String("IncludeOwner");
    return false;
}

class KindTest : public ConversionTest
{
protected:
    // A new object of the kind with every value set: texts to the field's
    // name and "Value" (the definition to definitionText), numbers to
    // their position plus 10, flags true, dates to one moment.
    model::KindRef filled(const model::KindInfo &kind)
    {
        model::KindRef object = model::createKind(kind);
        kind.initialise(object.get(), m_events->asEvents(), m_options.get());
        for (std::size_t i = 0; i < kind.fields.size(); ++i) {
            const model::FieldDef &f = kind.fields[i];
            switch (f.type) {
            case model::FieldType::Text:
                f.set.Text(object.get(), QLatin1String(f.name) == QLatin1String("Definition")
                                             ? definitionText
                                             : QLatin1String(f.name) + QStringLiteral("Value"));
                break;
            case model::FieldType::Integer:
                f.set.Integer(object.get(), int(i) + 10);
                break;
            case model::FieldType::Boolean:
                f.set.Boolean(object.get(), true);
                break;
            case model::FieldType::DateTime:
                f.set.DateTime(object.get(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC));
                break;
            }
        }
        return object;
    }

    template <class T>
    using OwnedMember = bool (IConverter::*)(T *, T *, ComPtr<T> &, bool, int);

    // Converts for scripting a new object of the kind, owned by dbo,
    // against an other object (otherOwner nullptr: none) and answers the
    // new definition; checks that the source kept its own.
    template <class T>
    QString ownedDefinition(IConverter *conv, OwnedMember<T> member, const com::Guid &classId,
                            const char *otherOwner, int mode)
    {
        const QString text = QStringLiteral("PARTITION ON dbo.t");
        const auto source = definition<T>(classId, QStringLiteral("dbo"), text);
        const auto other = otherOwner ? definition<T>(classId, QLatin1String(otherOwner), QString()) : ComPtr<T>();
        ComPtr<T> made;
        EXPECT_TRUE((conv->*member)(source.get(), other.get(), made, true, mode));
        EXPECT_EQ(source->Definition(), text);
        return made ? made->Definition() : QString();
    }

    static QStringList values(const model::KindInfo &kind, void *object)
    {
        QStringList out;
        for (const model::FieldDef &f : kind.fields)
            out << QLatin1String(f.name) + u'=' + model::fieldText(f, object);
        return out;
    }
};

TEST_F(KindTest, EveryKindInEveryClass)
{
    for (std::size_t c = 0; c < converterClasses().size(); ++c) {
        const ConverterClass &converterClass = converterClasses()[c];
        const auto conv = converter(converterClass);
        for (const ConvertKind &kind : convertKinds) {
            SCOPED_TRACE(std::string(converterClass.name) + " " + kind.member);
            const ExpectedKind &expected = expectedKinds[int(kind.id)];
            const model::KindInfo *modelKind = model::kindNamed(QString::fromLatin1(expected.coclass));
            ASSERT_TRUE(modelKind);
            ASSERT_EQ(modelKind->classId, kind.classId);
            ASSERT_EQ(modelKind->iid, kind.interfaceId);
            const model::KindRef source = filled(*modelKind);
            const QStringList before = values(*modelKind, source.get());

            // The variable holds an object of the kind before the call.
            const model::KindRef held = model::createKind(*modelKind);
            ComPtr<com::IUnknown> made(held.unknown());
            const bool converted = memberCalls[int(kind.id)](conv.get(), source.unknown(), made);

            if (expected.since > newestKinds[c]) {
                // As the base answers: false, the variable as it was.
                ComPtr<com::IUnknown> baseMade(held.unknown());
                const auto base = com::makeObject<TConverter<>, IConverter>();
                EXPECT_EQ(memberCalls[int(kind.id)](base.get(), source.unknown(), baseMade), converted);
                EXPECT_FALSE(converted);
                EXPECT_EQ(made.get(), held.unknown());
                EXPECT_EQ(baseMade.get(), held.unknown());
            } else {
                EXPECT_TRUE(converted);
                ASSERT_TRUE(made);
                EXPECT_FALSE(com::sameObject(made.get(), held.unknown()));
                EXPECT_FALSE(com::sameObject(made.get(), source.unknown()));
                const model::KindRef result(made.get(), *modelKind);
                ASSERT_TRUE(result) << "not of the kind's class";
                const QStringList after = values(*modelKind, result.get());
                for (qsizetype i = 0; i < before.size(); ++i) {
                    const QLatin1String field(modelKind->fields[i].name);
                    if (field == QLatin1String("Definition") && expected.definition) {
                        EXPECT_EQ(after[i], QStringLiteral("Definition=") + normalisedDefinition);
                    } else if (!adjustedByForm(kind, field)) {
                        EXPECT_EQ(after[i], before[i]);
                    }
                }
            }
            EXPECT_EQ(values(*modelKind, source.get()), before) << "the source changed";
        }
    }
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

// A copy that answers no success (here: no source) ends every conversion
// silently with a new, uncopied object in the variable.
TEST_F(KindTest, FailedCopyIsSilentForEveryKind)
{
    const ConverterClass &converterClass = converterClassOf(catalogue::IID_ISQL2008To2005Converter);
    const auto conv = converter(converterClass);
    for (const ConvertKind &kind : convertKinds) {
        SCOPED_TRACE(kind.member);
        ComPtr<com::IUnknown> made;
        EXPECT_FALSE(memberCalls[int(kind.id)](conv.get(), nullptr, made));
        ASSERT_TRUE(made);
        void *out = nullptr;
        ASSERT_EQ(made->queryInterface(kind.interfaceId, &out), com::S_Ok);
        static_cast<com::IUnknown *>(out)->release();
    }
    EXPECT_EQ(m_events->calls().size(), 0);
}

// A source that does not offer the kind's interface fails the cast: the
// member's message, false, and the new object in the variable.
TEST_F(KindTest, FailedCastReportsItsMessage)
{
    const auto conv = converter(converterClassOf(catalogue::IID_ISQL2008To2005Converter));
    const auto partition = CoSQLTablePartition::Create<ISortableObject>();
    ComPtr<ISortableObject> made;
    EXPECT_FALSE(conv->ConvertStopword(partition.get(), made));
    EXPECT_TRUE(made.query<ISQLStopWord>());

    const auto stopword = CoSQLStopword::Create<ISortableObject>();
    EXPECT_FALSE(conv->ConvertTablePartition(stopword.get(), made));
    EXPECT_TRUE(made.query<ISQLTablePartition>());
    EXPECT_EQ(errorTexts(*m_events), (QStringList{"Error in ConvertStopword: No such interface supported",
                                                  "Error in ConvertTablePartition: No such interface supported"}));
}

// Defaults, rules and roles: the definition normalised for comparison or
// for scripting; never an owner rewrite, whatever the options.
TEST_F(KindTest, DefinitionsWithoutOwnerRules)
{
    setOptions(false, true, true);
    const QString text = QStringLiteral("CREATE DEFAULT dbo.Zero\r\nAS  0 -- none");
    const auto deflt = definition<IDefault>(catalogue::CLASS_SQLDefault, QStringLiteral("dbo"), text);
    const auto rule = definition<IRule>(catalogue::CLASS_SQLRule, QStringLiteral("dbo"), text);
    const auto role = definition<IRole>(catalogue::CLASS_SQLRole, QStringLiteral("dbo"), text);
    const auto other = definition<IDefault>(catalogue::CLASS_SQLDefault, QStringLiteral("sales"), text);
    for (const ConverterClass &c : converterClasses()) {
        SCOPED_TRACE(c.name);
        const auto conv = converter(c);
        for (const bool convertOnly : {false, true}) {
            const QString expected = convertOnly ? QStringLiteral("CREATE DEFAULT dbo.Zero\r\nAS  0 -- none\r\n")
                                                 : QStringLiteral("createdefaultdbo.zero\r\nas0\r\n");
            ComPtr<IDefault> newDefault;
            ASSERT_TRUE(conv->ConvertDefault(deflt.get(), other.get(), newDefault, convertOnly));
            EXPECT_EQ(newDefault->Definition(), expected);
            ComPtr<IRule> newRule;
            ASSERT_TRUE(conv->ConvertRule(rule.get(), nullptr, newRule, convertOnly));
            EXPECT_EQ(newRule->Definition(), expected);
            ComPtr<IRole> newRole;
            ASSERT_TRUE(conv->ConvertRole(role.get(), newRole, convertOnly));
            EXPECT_EQ(newRole->Definition(), expected);
        }
    }
    EXPECT_EQ(deflt->Definition(), text);
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

// Users, partition functions and partition schemes: the owner qualifiers
// by "CompareOwners", the two owners and OwnerMode, as for views.
TEST_F(KindTest, DefinitionsUnderTheOwnerRules)
{
    struct Row
    {
        bool compareOwners, ignoreNameCase;
        const char *other; // nullptr: no other object
        int mode;
        const char *expected;
    };
    const Row rows[] = {
        {true, true, "dbo", omCompare, "dbo"},     {true, true, nullptr, omCompare, "dbo"},
        {true, true, "sales", omCompare, "R"},     {true, true, "sales", omLeave, "dbo"},
        {true, true, "sales", omReplace, "sales"}, {false, true, "dbo", omCompare, "R"},
        {false, true, nullptr, omReplace, "dbo"},  {false, true, nullptr, omCompare, "R"},
        {true, true, "DBO", omReplace, "dbo"},     {true, false, "DBO", omReplace, "DBO"},
    };
    for (const ConverterClass &c : converterClasses()) {
        const auto conv = converter(c);
        const bool newKinds = newestKinds[std::size_t(&c - converterClasses().data())] != KindVersion::Sql2000;
        for (const Row &r : rows) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(QLatin1String(c.name))
                             .arg(int(r.compareOwners))
                             .arg(int(r.ignoreNameCase))
                             .arg(QLatin1String(r.other ? r.other : "-"))
                             .arg(r.mode)
                             .toStdString());
            setOptions(r.compareOwners, r.ignoreNameCase, true);
            const QString expected = QStringLiteral("PARTITION ON %1.t\r\n").arg(QLatin1String(r.expected));
            EXPECT_EQ(ownedDefinition<IUser>(conv.get(), &IConverter::ConvertUser, catalogue::CLASS_SQLUser, r.other,
                                             r.mode),
                      expected);
            if (!newKinds)
                continue;
            EXPECT_EQ(ownedDefinition<IPartitionFunction>(conv.get(), &IConverter::ConvertPartitionFunction,
                                                          catalogue::CLASS_SQLPartitionFunction, r.other, r.mode),
                      expected);
            EXPECT_EQ(ownedDefinition<IPartitionScheme>(conv.get(), &IConverter::ConvertPartitionScheme,
                                                        catalogue::CLASS_SQLPartitionScheme, r.other, r.mode),
                      expected);
        }
    }
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

} // namespace
