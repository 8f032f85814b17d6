// Columns, constraints, indexes and permissions in every converter class:
// each table gives the expected result per class, in the order of the
// class table.

#include "conversionfixture.h"
#include "converterclasses.h"
#include "qstringprinter.h"

#include "schemamodelserver.h"

#include <gtest/gtest.h>

#include <array>

using namespace tamzo;
using namespace tamzo::convert;
using namespace tamzo::convert::testing;

namespace {

// The classes in table order: SQL2008To2005, SQL2005To2000, SQL2005To2008,
// SQL2005, SQL2000To2005, SQL2000To2008, SQLConverter, SQL2008 (columns
// and constraints as SQL2005).
constexpr std::size_t classCount = 8;
template <class T>
using PerClass = std::array<T, classCount>;

// Whether the class strips blanks from column texts under "IgnoreSpaces",
// and which constraint form it has.
constexpr PerClass<bool> countsBlanks = {false, true, false, true, true, true, true, true};
enum class Clause { Copy, Align, Prepared };
constexpr PerClass<Clause> clauseForm = {Clause::Align,    Clause::Align,    Clause::Align, Clause::Copy,
                                         Clause::Prepared, Clause::Prepared, Clause::Copy,  Clause::Copy};

struct ColumnSpec
{
    const char *type = "int";
    const char *size = "4";
    const char *defaultValue = "";
    bool computed = false;
    const char *computedValue = "";
};

class ColumnTest : public ConversionTest
{
protected:
    ComPtr<IColumn> column(const ColumnSpec &s)
    {
        const auto c = CoSQLColumn::Create<IColumn>();
        c->Initialise(m_events->asEvents());
        c->SetColName(QStringLiteral("Amount"));
        c->SetDataType(QLatin1String(s.type));
        c->SetSize(QLatin1String(s.size));
        c->SetDefaultValue(QString::fromUtf8(s.defaultValue));
        c->SetComputed(wordBool(s.computed));
        c->SetComputedValue(QString::fromUtf8(s.computedValue));
        c->SetUDTOwner(QStringLiteral("dbo"));
        return c;
    }

    // Converts `source` against `other` (may be null) with every class in
    // turn; answers the new columns and checks that each conversion
    // succeeded and left the source alone.
    PerClass<ComPtr<IColumn>> convertWithEveryClass(IColumn *source, IColumn *other)
    {
        PerClass<ComPtr<IColumn>> made;
        const QString before = source->DefaultValue() + u'|' + source->ComputedValue() + u'|' + source->Size()
            + u'|' + source->UDTOwner();
        for (std::size_t i = 0; i < classCount; ++i) {
            const ConverterClass &c = converterClasses()[i];
            EXPECT_TRUE(converter(c)->ConvertColumn(source, other, made[i])) << c.name;
            EXPECT_TRUE(made[i] && !com::sameObject(made[i].get(), source)) << c.name;
            if (!made[i])
                made[i] = column({});
        }
        EXPECT_EQ(source->DefaultValue() + u'|' + source->ComputedValue() + u'|' + source->Size() + u'|'
                      + source->UDTOwner(),
                  before);
        return made;
    }
};

// The size rules: 2005 to 2000 limits an unlimited size; the SQL Server
// 2000 to 200x converters take the other side's unlimited size over; type
// names count only as written in lower case. The type owner is cleared by
// those three classes, with or without an other column.
TEST_F(ColumnTest, SizeRulesAndTypeOwner)
{
    struct Row
    {
        const char *type, *size;
        const char *otherType, *otherSize; // nullptr: no other column
        PerClass<const char *> expected;
    };
    const Row rows[] = {
        {"nvarchar", "-1", nullptr, nullptr, {"-1", "4000", "-1", "-1", "-1", "-1", "-1", "-1"}},
        {"varchar", "-1", nullptr, nullptr, {"-1", "8000", "-1", "-1", "-1", "-1", "-1", "-1"}},
        {"varbinary", "-1", nullptr, nullptr, {"-1", "8000", "-1", "-1", "-1", "-1", "-1", "-1"}},
        {"VARCHAR", "-1", nullptr, nullptr, {"-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1"}},
        {"int", "-1", nullptr, nullptr, {"-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1"}},
        {"nvarchar", "-1", "nvarchar", "-1", {"-1", "4000", "-1", "-1", "-1", "-1", "-1", "-1"}},
        {"nvarchar", "4000", "nvarchar", "-1", {"4000", "4000", "4000", "4000", "-1", "-1", "4000", "4000"}},
        {"nvarchar", "4000", "nvarchar", "4000", {"4000", "4000", "4000", "4000", "4000", "4000", "4000", "4000"}},
        {"nvarchar", "8000", "nvarchar", "-1", {"8000", "8000", "8000", "8000", "-1", "-1", "8000", "8000"}},
        {"varchar", "8000", "varchar", "-1", {"8000", "8000", "8000", "8000", "-1", "-1", "8000", "8000"}},
        {"varbinary", "8000", "varbinary", "-1", {"8000", "8000", "8000", "8000", "-1", "-1", "8000", "8000"}},
        {"varchar", "4000", "varchar", "-1", {"4000", "4000", "4000", "4000", "4000", "4000", "4000", "4000"}},
        {"VARCHAR", "8000", "VARCHAR", "-1", {"8000", "8000", "8000", "8000", "8000", "8000", "8000", "8000"}},
        {"varchar", "8000", "nvarchar", "-1", {"8000", "8000", "8000", "8000", "8000", "8000", "8000", "8000"}},
        {"varchar", "8000", "varchar", "8000", {"8000", "8000", "8000", "8000", "8000", "8000", "8000", "8000"}},
    };
    const PerClass<const char *> typeOwner = {"dbo", "", "dbo", "dbo", "", "", "dbo", "dbo"};
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + r.size + " / " + (r.otherType ? r.otherType : "-"));
        const auto source = column({r.type, r.size});
        const auto other = r.otherType ? column({r.otherType, r.otherSize}) : ComPtr<IColumn>();
        const auto made = convertWithEveryClass(source.get(), other.get());
        for (std::size_t i = 0; i < classCount; ++i) {
            EXPECT_EQ(made[i]->Size(), QLatin1String(r.expected[i])) << converterClasses()[i].name;
            EXPECT_EQ(made[i]->UDTOwner(), QLatin1String(typeOwner[i])) << converterClasses()[i].name;
            EXPECT_EQ(made[i]->DataType(), QLatin1String(r.type));
        }
    }
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

// Default and computed texts take over the other side's parentheses and
// blanks, but only where the result is still the same expression, only
// when both defaults are there and only when both columns are computed.
TEST_F(ColumnTest, DefaultAndComputedTexts)
{
    struct Row
    {
        const char *what;
        ColumnSpec source;
        const ColumnSpec *other; // nullptr: no other column
        bool lower, spaces;
        // The default and the computed text in a class that keeps blanks
        // and in one that strips them under "IgnoreSpaces".
        const char *defaultKept, *defaultStripped;
        const char *computedKept, *computedStripped;
    };
    const auto def = [](const char *text) { return ColumnSpec{"int", "4", text}; };
    const auto comp = [](bool computed, const char *text) { return ColumnSpec{"int", "4", "", computed, text}; };
    const ColumnSpec d0 = def("((0))"), d0p = def("(0)"), dn = def("(n'abc')"), dnn = def("((N'ABC'))"),
                     d2 = def("(2)"), dEmpty = def(""), dRegroup = def("a+(b*c)"), dLiteral = def("(('ab'))"),
                     dCall = def("getdate()"), dCallLower = def("((getdate()))"),
                     c1 = comp(true, "([a]+[b])"), c0 = comp(false, "([a]+[b])"), cRegroup = comp(true, "[a]+([b]*[c])");
    const Row rows[] = {
        {"more parentheses", def("(0)"), &d0, false, false, "((0))", "((0))", "", ""},
        {"equal", def("(0)"), &d0p, false, false, "(0)", "(0)", "", ""},
        {"no other column", def("(0)"), nullptr, true, true, "(0)", "(0)", "", ""},
        {"equal once lower-cased, kept as copied", def("(N'ABC')"), &dn, true, false, "(N'ABC')", "(N'ABC')", "", ""},
        {"aligned and lower-cased", def("(N'ABC')"), &dnn, true, false, "((n'abc'))", "((n'abc'))", "", ""},
        {"blanks", def("( 0 )"), &d0p, false, true, "(0)", "( 0 )", "", ""},
        {"blanks and parentheses", def("( 0 )"), &d0, false, true, "((0))", "((0))", "", ""},
        {"blanks and parentheses, blanks counted", def("( 0 )"), &d0, false, false, "((0))", "((0))", "", ""},
        {"other digits", def("((1))"), &d2, false, false, "(1)", "(1)", "", ""},
        {"fewer parentheses", def("(getdate())"), &dCall, false, false, "getdate()", "getdate()", "", ""},
        {"lower-cased call", def("(GetDate())"), &dCallLower, true, false, "((getdate()))", "((getdate()))", "", ""},
        // Not taken over: an empty default on either side, a regrouping,
        // a changed blank inside a literal (unless the option strips
        // every blank).
        {"empty default", def(""), &d0p, false, false, "", "", "", ""},
        {"other default empty", def("(0)"), &dEmpty, false, false, "(0)", "(0)", "", ""},
        {"regrouping", def("(a+b)*c"), &dRegroup, false, false, "(a+b)*c", "(a+b)*c", "", ""},
        {"blank in a literal", def("('a b')"), &dLiteral, false, false, "('a b')", "('a b')", "", ""},
        {"blank in a literal, blanks ignored", def("('a b')"), &dLiteral, false, true, "('a b')", "(('ab'))", "", ""},
        // Computed texts.
        {"both computed", comp(true, "[a]+[b]"), &c1, false, false, "", "", "([a]+[b])", "([a]+[b])"},
        {"other not computed", comp(true, "[a]+[b]"), &c0, false, false, "", "", "[a]+[b]", "[a]+[b]"},
        {"source not computed", comp(false, "[a]+[b]"), &c1, false, false, "", "", "[a]+[b]", "[a]+[b]"},
        {"computed regrouping", comp(true, "([a]+[b])*[c]"), &cRegroup, false, false, "", "", "([a]+[b])*[c]",
         "([a]+[b])*[c]"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        setTextOptions(r.lower, r.spaces);
        const auto source = column(r.source);
        const auto other = r.other ? column(*r.other) : ComPtr<IColumn>();
        const auto made = convertWithEveryClass(source.get(), other.get());
        for (std::size_t i = 0; i < classCount; ++i) {
            SCOPED_TRACE(converterClasses()[i].name);
            EXPECT_EQ(made[i]->DefaultValue(), QString::fromUtf8(countsBlanks[i] ? r.defaultStripped : r.defaultKept));
            EXPECT_EQ(made[i]->ComputedValue(),
                      QString::fromUtf8(countsBlanks[i] ? r.computedStripped : r.computedKept));
        }
    }
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

namespace {

class ConstraintTest : public ConversionTest
{
protected:
    ComPtr<IConstraint> constraint(const char *clause)
    {
        const auto c = CoSQLConstraint::Create<IConstraint>();
        c->Initialise(m_events->asEvents());
        c->SetConstraintName(QStringLiteral("CK_Amount"));
        c->SetCheckClause(QString::fromUtf8(clause));
        c->SetAllowRowLocks(com::WordFalse);
        c->SetAllowPageLocks(com::WordFalse);
        return c;
    }
};

} // namespace

// The check clause in the three forms: copied (2005 and 2000 with
// themselves), aligned, and aligned as the SQL Server 2000 to 200x
// converters do it (lower-casing A to Z and writing the prepared clause at
// once, row and page locks allowed).
TEST_F(ConstraintTest, CheckClauseInEachForm)
{
    struct Row
    {
        const char *what, *clause;
        const char *other; // nullptr: no other constraint
        bool lower, spaces;
        const char *aligned, *prepared;
    };
    const Row rows[] = {
        {"parentheses", "[a] > 0", "([a] > (0))", false, false, "([a] > (0))", "([a] > (0))"},
        {"blanks ignored", "([a] > 0)", "([a]>(0))", false, true, "([a]>(0))", "([a]>(0))"},
        {"equal without blanks, still written", "([a] > (0))", "([a]>(0))", false, true, "([a]>(0))", "([a]>(0))"},
        {"equal once lower-cased", "([A]>(0))", "([a]>(0))", true, false, "([A]>(0))", "([a]>(0))"},
        {"lower-cased beyond A to Z", "([\xc3\x84]>0)", "([\xc3\xa4]>(0))", true, false, "([\xc3\xa4]>(0))",
         "([\xc3\x84]>(0))"},
        {"no other constraint", "[a] > 0", nullptr, true, true, "[a] > 0", "[a] > 0"},
        // NULL, IS and NOT in another case: the other clause is taken.
        {"case of null", "([a] IS NOT NULL)", "([a] is not null)", false, false, "([a] is not null)",
         "([a] is not null)"},
        // Different clauses that mention null are aligned as any others.
        {"null and more", "([a] IS NOT NULL)", "([a] is not null and [b]>(0))", false, false, "([a] IS NOT NULL)",
         "([a] IS NOT NULL)"},
        {"isnull", "(isnull([a],(0))=(1))", "(isnull([a],(0))=(2))", false, false, "(isnull([a],(0))=(1))",
         "(isnull([a],(0))=(1))"},
        {"a column named like null", "[NullCount]>0", "([NullCount]>(1))", false, false, "([NullCount]>(0))",
         "([NullCount]>(0))"},
        {"regrouping", "(([a]+[b])*[c]>(0))", "([a]+([b]*[c])>(0))", false, false, "(([a]+[b])*[c]>(0))",
         "(([a]+[b])*[c]>(0))"},
        // The forms of the two versions with blanks counted: SQL Server
        // 2000's blanks and bare numbers against the later parentheses,
        // either way round, and with the names' case.
        {"2005 form against 2000 form", "([a]>(0))", "([a] > 0)", false, false, "([a] > 0)", "([a] > 0)"},
        {"2000 form against 2005 form", "([a] > 0)", "([a]>(0))", false, false, "([a]>(0))", "([a]>(0))"},
        {"two comparisons, 2005 against 2000", "([Rating]>=(1) AND [Rating]<=(5))",
         "([Rating] >= 1 AND [Rating] <= 5)", false, false, "([Rating] >= 1 AND [Rating] <= 5)",
         "([Rating] >= 1 AND [Rating] <= 5)"},
        {"two comparisons, 2000 against 2005", "([Rating] >= 1 AND [Rating] <= 5)",
         "([Rating]>=(1) AND [Rating]<=(5))", false, false, "([Rating]>=(1) AND [Rating]<=(5))",
         "([Rating]>=(1) AND [Rating]<=(5))"},
        {"two comparisons, names' case ignored", "([Rating]>=(1) AND [Rating]<=(5))",
         "([rating] >= 1 and [rating] <= 5)", true, false, "([rating] >= 1 and [rating] <= 5)",
         "([rating] >= 1 and [rating] <= 5)"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        setTextOptions(r.lower, r.spaces);
        const auto source = constraint(r.clause);
        const auto other = r.other ? constraint(r.other) : ComPtr<IConstraint>();
        for (std::size_t i = 0; i < classCount; ++i) {
            const ConverterClass &c = converterClasses()[i];
            SCOPED_TRACE(c.name);
            ComPtr<IConstraint> made;
            ASSERT_TRUE(converter(c)->ConvertConstraint(source.get(), other.get(), made));
            ASSERT_FALSE(com::sameObject(made.get(), source.get()));
            const char *expected = clauseForm[i] == Clause::Copy      ? r.clause
                                 : clauseForm[i] == Clause::Align ? r.aligned
                                                                      : r.prepared;
            EXPECT_EQ(made->CheckClause(), QString::fromUtf8(expected));
            const com::WordBool locks = wordBool(clauseForm[i] == Clause::Prepared);
            EXPECT_EQ(made->AllowRowLocks(), locks);
            EXPECT_EQ(made->AllowPageLocks(), locks);
            EXPECT_EQ(made->ConstraintName(), QStringLiteral("CK_Amount"));
        }
        EXPECT_EQ(source->CheckClause(), QString::fromUtf8(r.clause));
        EXPECT_EQ(source->AllowRowLocks(), com::WordFalse);
    }
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

// An index is copied; the SQL Server 2000 to 200x converters allow row and
// page locks.
TEST_F(ConversionTest, IndexLocks)
{
    const PerClass<bool> locks = {false, false, false, false, true, true, false, false};
    const auto source = CoSQLIndex::Create<IIndex>();
    source->Initialise(m_events->asEvents());
    source->SetIndexName(QStringLiteral("IX_Amount"));
    source->SetFillFactor(80);
    for (std::size_t i = 0; i < classCount; ++i) {
        const ConverterClass &c = converterClasses()[i];
        ComPtr<IIndex> made;
        ASSERT_TRUE(converter(c)->ConvertIndex(source.get(), made)) << c.name;
        ASSERT_FALSE(com::sameObject(made.get(), source.get()));
        EXPECT_EQ(made->IndexName(), QStringLiteral("IX_Amount"));
        EXPECT_EQ(made->FillFactor(), 80);
        EXPECT_EQ(made->AllowRowLocks(), wordBool(locks[i])) << c.name;
        EXPECT_EQ(made->AllowPageLocks(), wordBool(locks[i])) << c.name;
    }
    EXPECT_EQ(source->AllowRowLocks(), com::WordFalse);
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

// An empty (or blank) action name is taken from the action code by the
// SQL Server 2000 converters; the 2000 to 200x ones also make the
// permission an object permission that includes its owner.
TEST_F(ConversionTest, PermissionActionNames)
{
    struct Row
    {
        const char *name;
        int code;
        const char *named;
    };
    const Row rows[] = {
        {"", 193, "SELECT"},         {"   ", 193, "SELECT"}, {"\t\r\n ", 224, "EXECUTE"},
        {"", 203, ""},               {"", 228, ""},          {"", 235, ""},
        {"", 193 + 256, "SELECT"},   {"Select", 193, "Select"}, {" Select ", 203, " Select "},
        {"", 26, "REFERENCES"},      {"", 178, "CREATE FUNCTION"}, {"", 195, "INSERT"},
        {"", 196, "DELETE"},         {"", 197, "UPDATE"},    {"", 198, "CREATE TABLE"},
        {"", 207, "CREATE VIEW"},    {"", 222, "CREATE PROCEDURE"}, {"", 233, "CREATE DEFAULT"},
        {"", 236, "CREATE RULE"},
    };
    enum Form { Copy, Named, NamedObject };
    const PerClass<Form> forms = {Copy, Copy, Copy, Copy, NamedObject, NamedObject, Named, Copy};
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string("\"") + r.name + "\" " + std::to_string(r.code));
        const auto source = CoSQLPermission::Create<IPermission>();
        source->Initialise(m_events->asEvents());
        source->SetUser(QStringLiteral("clerk"));
        source->SetActionName(QLatin1String(r.name));
        source->SetAction(r.code);
        source->SetDatabasePermission(com::WordTrue);
        source->SetOwnerClass(QStringLiteral("SCHEMA"));
        source->SetIncludeOwner(com::WordFalse);
        for (std::size_t i = 0; i < classCount; ++i) {
            const ConverterClass &c = converterClasses()[i];
            SCOPED_TRACE(c.name);
            ComPtr<IPermission> made = CoSQLPermission::Create<IPermission>();
            const ComPtr<IPermission> held = made;
            ASSERT_TRUE(converter(c)->ConvertPermission(source.get(), made));
            ASSERT_NE(made, held);
            ASSERT_FALSE(com::sameObject(made.get(), source.get()));
            EXPECT_EQ(made->User(), QStringLiteral("clerk"));
            EXPECT_EQ(made->Action(), r.code);
            EXPECT_EQ(made->ActionName(), QLatin1String(forms[i] == Copy ? r.name : r.named));
            EXPECT_EQ(made->DatabasePermission(), wordBool(forms[i] != NamedObject));
            EXPECT_EQ(made->OwnerClass(), QLatin1String(forms[i] == NamedObject ? "OBJECT" : "SCHEMA"));
            EXPECT_EQ(made->IncludeOwner(), wordBool(forms[i] == NamedObject));
        }
        EXPECT_EQ(source->ActionName(), QLatin1String(r.name));
        EXPECT_EQ(source->OwnerClass(), QStringLiteral("SCHEMA"));
    }
    EXPECT_EQ(errorTexts(*m_events), QStringList());
}

// Within a batch the options are those read when it opened (or at an
// Initialise within it); outside one, and after the last batch closes,
// each conversion reads them afresh. A batch opened without an options
// object reads nothing: each conversion fails as it does outside one.
TEST_F(ColumnTest, OptionsOfABatch)
{
    const auto batchOf = [](IConverter *c) { return com::queryAs<IConverterBatch>(c); };
    // A blank inside a literal is taken over only when blanks are ignored.
    const auto source = column({"int", "4", "('a b')"});
    const auto other = column({"int", "4", "(('ab'))"});
    const auto defaultMade = [&](IConverter *c) {
        ComPtr<IColumn> made;
        EXPECT_TRUE(c->ConvertColumn(source.get(), other.get(), made));
        return made ? made->DefaultValue() : QStringLiteral("(none)");
    };
    const ConverterClass &stripping = converterClassOf(catalogue::IID_ISQL2005To2000Converter);
    setTextOptions(false, true);
    const QString withSpaces = defaultMade(converter(stripping).get());
    setTextOptions(false, false);
    const QString withoutSpaces = defaultMade(converter(stripping).get());
    ASSERT_NE(withSpaces, withoutSpaces);

    const auto c = converter(stripping);
    const auto batch = batchOf(c.get());
    ASSERT_TRUE(batch);
    batch->BeginBatch(); // read now: blanks kept
    setTextOptions(false, true);
    EXPECT_EQ(defaultMade(c.get()), withoutSpaces);
    batch->BeginBatch();
    batch->EndBatch(); // the outer batch still open
    EXPECT_EQ(defaultMade(c.get()), withoutSpaces);
    c->Initialise(m_events->asEvents(), m_options.get(), nullptr, nullptr); // read again
    EXPECT_EQ(defaultMade(c.get()), withSpaces);
    setTextOptions(false, false);
    EXPECT_EQ(defaultMade(c.get()), withSpaces);
    batch->EndBatch();
    EXPECT_EQ(defaultMade(c.get()), withoutSpaces);
    batch->EndBatch(); // one too many: nothing
    setTextOptions(false, true);
    EXPECT_EQ(defaultMade(c.get()), withSpaces);
    EXPECT_EQ(errorTexts(*m_events), QStringList());

    const auto bare = converter(stripping, false);
    batchOf(bare.get())->BeginBatch();
    ComPtr<IColumn> made;
    EXPECT_FALSE(bare->ConvertColumn(source.get(), other.get(), made));
    batchOf(bare.get())->EndBatch();
    EXPECT_EQ(errorTexts(*m_events), QStringList{"Error in ConvertColumn: Options object not assigned"});
}

// Raised errors are reported under the member's name; the new object
// stays as far as it was filled.
TEST_F(ConversionTest, ColumnAndConstraintErrors)
{
    const auto column = CoSQLColumn::Create<IColumn>();
    column->Initialise(m_events->asEvents());
    const auto other = CoSQLColumn::Create<IColumn>();
    ComPtr<IColumn> made;
    EXPECT_FALSE(converter(converterClassOf(catalogue::IID_ISQL2005To2000Converter), false)
                     ->ConvertColumn(column.get(), other.get(), made));
    EXPECT_TRUE(made);
    EXPECT_EQ(errorTexts(*m_events), QStringList{"Error in ConvertColumn: Options object not assigned"});

    m_events->clearLog();
    const auto constraint = CoSQLConstraint::Create<IConstraint>();
    constraint->Initialise(m_events->asEvents());
    com::revokeClassObject(catalogue::CLASS_SQLConstraint);
    ComPtr<IConstraint> newConstraint = constraint;
    const bool converted = converter()->ConvertConstraint(constraint.get(), nullptr, newConstraint);
    registerSchemaModelClassesInProcess();
    EXPECT_FALSE(converted);
    EXPECT_FALSE(newConstraint);
    EXPECT_EQ(errorTexts(*m_events),
              QStringList{"Error in ConvertConstraint: Class not registered, ClassID: "
                          + com::guidToString(catalogue::CLASS_SQLConstraint)});
}

} // namespace
